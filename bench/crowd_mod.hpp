#pragma once
// The crowd of the frame and program benchmarks: vtmission's mission "Crowd" (Battle's map and
// units with 600 soldiers of a neutral third side, no fog, so every unit is drawn) made in a copy
// of the build's staging folder of the demo data and put into a copy of the demo data as the mod
// "crowd": the game plays it with the words "mod crowd --start-mission Crowd". Its script does
// nothing, so the mission never ends while a benchmark measures it.
#include <filesystem>
#include <string>

#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta::bench {

// The build folder of the running benchmark (build/bench/..).
inline std::filesystem::path build_folder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// Makes the mod in `game` (a copy of the demo data); "" on success, else what failed.
inline std::string make_crowd_mod(const std::filesystem::path& game) {
    namespace fs = std::filesystem;
    test::TempDir scratch;
    const fs::path stage = scratch.path() / "stage";
    std::error_code error;
    fs::copy(build_folder() / "data" / "stage" / "Data1", stage, fs::copy_options::recursive, error);
    if (error) return "cannot copy the staging folder: " + error.message();
    const fs::path mission = stage / "Missions" / "Crowd";
    fs::create_directories(mission);
    const auto write = [&](const char* name, const std::string& text) {
        platform::write_file_atomic(mission / name, text);
    };
    write("description.txt",
          "MISSION\n  MAP map.txt\n  TEXTS texts.txt\n  SOURCES sources.txt\n  CAMPAIGN 0 0\n  AUTOR \"Bench\"\n"
          "END_OF_MISSION\n");
    write("sources.txt", "SOURCE_CODES\n  ENABLED main\nEND_OF_SOURCE_CODES\n");
    write("texts.txt", "| title\nThe crowd\n");
    write("main.src", "// The crowd stands still.\nvar quiet;\n\nstarting\nbegin\n  quiet := true;\nend;\n");
    const fs::path config = scratch.path() / "config";
    for (const char* command : {"map", "bin", "compile"}) {
        const test::ProgramRun run =
            test::run_built_program("vtmission", {"--program-dir", stage.string(), command, "Crowd"}, config, scratch.path());
        if (run.exit_code != 0) return std::string("vtmission ") + command + " Crowd: " + run.err;
    }
    const fs::path mod = game / "mods" / "crowd";
    fs::create_directories(mod / "Missions");
    fs::copy(mission, mod / "Missions" / "Crowd", fs::copy_options::recursive, error);
    if (error) return "cannot copy the mission: " + error.message();
    platform::write_file_atomic(game / "mods" / "crowd.ini", "[Main]\nMod=Crowd\nMod_Ver=1.0\nReq_Ver=1.09\n");
    return "";
}

}  // namespace vnta::bench
