#include "ui/program_profile.hpp"

#include <algorithm>
#include <cstdio>

#include "base/services.hpp"
#include "platform/program_dir.hpp"

namespace vnta {

namespace {
ProgramProfile current_profile = ProgramProfile::game;
}

ProgramProfile program_profile() { return current_profile; }
void set_program_profile(ProgramProfile profile) { current_profile = profile; }

const char* program_name(ProgramProfile profile) {
    switch (profile) {
        case ProgramProfile::game: return "VntaFull";
        case ProgramProfile::editor: return "vtedit";
        case ProgramProfile::server: return "VntaDedicated";
    }
    return "";
}

int handle_common_switches(ProgramProfile profile, std::vector<std::string>& args) {
    set_program_profile(profile);
    std::string error;
    if (!platform::take_program_dir_switch(args, error)) {
        std::fprintf(stderr, "%s: %s\n", program_name(profile), error.c_str());
        return 2;
    }
    auto it = std::find(args.begin(), args.end(), "--version");
    if (it != args.end()) {
        init_version_string();
        std::printf("%s %s\n", program_name(profile), program_version.c_str());
        return 0;
    }
    return -1;
}

}  // namespace vnta
