// vtanim: compiles the building animations of the demo data.
//
//   vtanim <buildings_anim.txt> <buildings_anim.bin>
//
// The source is the BUILDINGS_ANIM section of the definition file "buildings_anim.txt" (its
// grammar: world/building_anim_file.hpp); the game skips that text and reads the binary file this
// tool writes. The output is replaced only by a complete file; errors name the source and end with
// exit code 2.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/files.hpp"
#include "world/building_anim_file.hpp"
#include "tools/tool_main.hpp"

using namespace vnta;

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = tools::help_or_version("vtanim", args, "usage: vtanim <buildings_anim.txt> <buildings_anim.bin>\n"
                                                           "       vtanim --help | --version\n"))
        return *code;
    if (args.size() != 2) return tools::usage_error("vtanim", "a source and an output file are required");
    const std::string source = argv[1];
    return tools::run_tool("vtanim", [&] {
        try {
            std::optional<std::string> text = platform::read_file(source);
            if (!text) throw EInOutError("file not found");
            const std::vector<tbuildinganimation> buildings = read_building_anim_source(std::move(*text));
            platform::write_file_atomic(argv[2], write_building_anim_file(buildings));
        } catch (const Exception& e) {
            throw Exception(source + ": " + e.what());  // the source named
        }
        return 0;
    });
}
