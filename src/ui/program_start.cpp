/*
 * Runs the shared switches first, outside the guard, then the start-up steps in a fixed order
 * inside run_guarded, so that an exception from any of those steps meets the crash path.
 */
#include "ui/program_start.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "base/log_channels.hpp"
#include "base/random_streams.hpp"
#include "base/services.hpp"
#include "base/settings_tree.hpp"
#include "platform/error.hpp"
#include "platform/program_dir.hpp"
#include "ui/crash_path.hpp"

namespace vnta {

namespace {
const char16_t* application_title_of(ProgramProfile profile) {
    switch (profile) {
        case ProgramProfile::game: return u"Vantorra";
        case ProgramProfile::editor: return u"Vantorra editor";
        case ProgramProfile::server: return u"Vantorra dedicated server";
    }
    return u"";
}
}  // namespace

int run_program(ProgramProfile profile, int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int code = handle_common_switches(profile, args);
    // 0 also ends the program here, as after "--version"; only a negative code goes on.
    if (code >= 0) return code;
    run_guarded([profile] {
        log_init();
        init_base_services(application_title_of(profile));
        // Thrown after the log and the base services are set up, so the requested failure happens
        // with both in place.
        if (start_failure_requested()) throw Exception("Start-up failure requested (--fail-start)");
        randomize_from_clock();
        // Takes its seed from the state randomize_from_clock has just set, so the two calls must
        // keep this order.
        init_random_streams(static_cast<int32_t>(random_state()));
        open_product_settings();
        std::printf("%s %s, program folder %s\n", program_name(profile), program_version.c_str(),
                    platform::program_dir().c_str());
    });
    return 0;
}

}  // namespace vnta
