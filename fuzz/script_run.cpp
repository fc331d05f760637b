// Fuzz target: compiles, links and prepares the input as a script (a form feed splits it into
// modules) and runs a few game ticks with a small step budget, so that the interpreter, the
// run-time values, the waits and the scheduler see whatever the compiler accepts. Compile and
// link errors are the only exceptions; run-time faults end their thread with a run-time error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/lexer.hpp"
#include "script/script_runner.hpp"
#include "script/script_threads.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    std::vector<vnta::ZuveSourceModule> modules;
    size_t start = 0;
    for (size_t at = source.find('\f'); at != std::string::npos && modules.size() < 3; at = source.find('\f', start)) {
        modules.push_back({"m" + std::to_string(modules.size()), source.substr(start, at - start)});
        start = at + 1;
    }
    modules.push_back({"m" + std::to_string(modules.size()), source.substr(start)});

    // A loop that never waits ends with a run-time error after this many instructions.
    vnta::zuve_thread_step_budget = 5000;
    vnta::ScriptRunner runner;
    try {
        runner.compile(modules);
        runner.prepare();
    } catch (const vnta::EZuveCompileError&) {
        return 0;
    } catch (const vnta::EZuveLinkError&) {
        return 0;
    }
    runner.run_ticks(3);
    // An event handler, when the script has one for this event, runs at once.
    vnta::raise_event(1 + static_cast<int32_t>(size % 62), {1, -2, 3, 40000});
    runner.run_ticks(3);
    return 0;
}
