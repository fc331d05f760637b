// Fuzz target: compiles, links and prepares the input as a script (a form feed splits it into
// modules) and runs a few game ticks with a small step budget, so that the interpreter, the
// run-time values, the waits and the scheduler see whatever the compiler accepts. Compile and
// link errors are the only exceptions; run-time faults end their thread with a run-time error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zuve/lexer.hpp"
#include "script/script_runner.hpp"
#include "zuve/script_threads.hpp"
#include "script_modules.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    const std::vector<vnta::ZuveSourceModule> modules = vnta::fuzz::split_script_modules(source);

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
