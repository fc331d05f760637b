// Fuzz target: reads the input as a compiled-code cache file; a file that is taken is written
// back, and reading that gives the same bytes again (padding and repeated blocks or handlers are
// not kept, so the first writing may differ from the input); then its script runs a few ticks with
// a small step budget.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/error.hpp"
#include "zuve/code_cache.hpp"
#include "script/script_runner.hpp"
#include "zuve/script_threads.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vnta::zuve_thread_step_budget = 5000;
    vnta::ScriptRunner runner;
    try {
        vnta::load_code_bin_data(bytes);
    } catch (const vnta::EZuveLoadBinError&) {
        return 0;
    }
    const std::string written = vnta::code_bin_data();
    vnta::load_code_bin_data(written);
    if (vnta::code_bin_data() != written) std::abort();
    runner.prepare();
    // Code from a file may hold instructions that raise the interpreter's exceptions (compiled
    // code never does); they pass to the tick's caller.
    try {
        runner.run_ticks(3);
        vnta::raise_event(1 + static_cast<int32_t>(size % 62), {1, -2, 3, 40000});
    } catch (const vnta::Exception&) {
    }
    return 0;
}
