// Entry of the game program; the engine does the work under the game profile.
#include <cstdio>
#include <string>
#include <vector>

#include "base/random_streams.hpp"
#include "base/services.hpp"
#include "platform/program_dir.hpp"
#include "ui/program_profile.hpp"

int main(int argc, char** argv) {
    using namespace vnta;
    std::vector<std::string> args(argv + 1, argv + argc);
    int code = handle_common_switches(ProgramProfile::game, args);
    if (code >= 0) return code;
    init_base_services(u"Vantorra");
    randomize_from_clock();
    init_random_streams(static_cast<int32_t>(random_state()));
    std::printf("%s %s, program folder %s\n", program_name(program_profile()),
                program_version.c_str(), platform::program_dir().c_str());
    return 0;
}
