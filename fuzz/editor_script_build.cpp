// Fuzz target: the editor's build of the script runtime over arbitrary sources. The input, split
// into modules at form feeds, becomes a mission's module files (the last of two or more a library)
// that the editor's compile driver reads from disk, going on after lexical errors; what compiles
// runs a few ticks under the breakpoint runner with marks on some of its words, and the break
// thread is traced. A source that cannot be read is the only exception the driver may raise.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/error.hpp"
#include "platform/program_dir.hpp"
#include "script/script_runner.hpp"
#include "script_modules.hpp"
#include "world/mission_state.hpp"
#include "zuve/compile_driver.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/lexer.hpp"
#include "zuve/script_debug.hpp"
#include "zuve/script_threads.hpp"

namespace {

int32_t reports = 0;

void install() {
    vnta::platform::set_program_dir(vnta::fuzz::temp_folder());
    std::filesystem::create_directories(vnta::fuzz::temp_folder() / "Missions" / "F");
    std::filesystem::create_directories(vnta::fuzz::temp_folder() / "ZUVE" / "Libraries");
    vnta::set_zuve_debug_enabled(true);
    vnta::zuve_compile_hooks.report_error = [](const std::string&, const std::string&, int32_t) { ++reports; };
    vnta::mission_path = "F";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (install(), true);
    (void)installed;
    const std::string source(reinterpret_cast<const char*>(data), size);
    std::vector<vnta::ZuveSourceModule> modules = vnta::fuzz::split_script_modules(source);
    vnta::ZuveModuleLists lists;
    const size_t library_count = modules.size() > 1 ? 1 : 0;
    for (size_t i = 0; i < modules.size(); ++i) {
        if (i + library_count < modules.size()) {
            vnta::fuzz::write_temp_file("Missions/F/" + modules[i].name + ".src", modules[i].text);
            // A module list whose entries are all left out compiles the libraries alone.
            lists.modules.push_back((size % 7 == 3 ? "-" : "+") + modules[i].name);
        } else {
            vnta::fuzz::write_temp_file("ZUVE/Libraries/" + modules[i].name + ".src", modules[i].text);
            lists.libraries.push_back(modules[i].name);
        }
    }

    vnta::zuve_thread_step_budget = 5000;
    vnta::ScriptRunner runner;
    vnta::zuve_module_lists = lists;
    reports = 0;
    bool compiled = false;
    try {
        compiled = vnta::editor_compile_mission_scripts();
    } catch (const vnta::EInOutError&) {
    }
    if (!compiled) return 0;
    // Marks on some words, breakpoints and temporary stops.
    for (int32_t p = static_cast<int32_t>(size % 5); p < vnta::zuve_code_count; p += 11)
        vnta::zuve_breakpoints[static_cast<size_t>(p)] = static_cast<uint8_t>(1 + p % 2);
    vnta::mark_code_stop(0, static_cast<int32_t>(size % 40), vnta::zuve_mark_temporary);
    for (int round = 0; round < 4; ++round) {
        runner.run_ticks(2);
        vnta::raise_event(1 + static_cast<int32_t>((size + round) % 62), {1, -2, 3, 40000});
        vnta::zuve_trace_source = round % 2 == 0;
        for (int k = 0; k < 5 && vnta::trace_step(); ++k) {
        }
    }
    vnta::reset_zuve_debug_state();
    return 0;
}
