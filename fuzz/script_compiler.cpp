// Fuzz target: the compiler and linker over arbitrary source bytes, as one module or split into
// two. A compile or link error is the only exception they may raise; the nesting limit keeps
// deep sources from exhausting the stack.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "zuve/lexer.hpp"
#include "script/script_runner.hpp"
#include "script_modules.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    const std::vector<vnta::ZuveSourceModule> modules = vnta::fuzz::split_script_modules(source);
    vnta::ScriptRunner runner;
    try {
        runner.compile(modules);
        runner.prepare();
    } catch (const vnta::EZuveCompileError&) {
    } catch (const vnta::EZuveLinkError&) {
    }
    return 0;
}
