// Fuzz target: the compiler and linker over arbitrary source bytes, as one module or split into
// two. A compile or link error is the only exception they may raise; the nesting limit keeps
// deep sources from exhausting the stack.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "script/lexer.hpp"
#include "script/script_runner.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    std::vector<vnta::ZuveSourceModule> modules;
    // A form feed splits the input into modules, so that exports and module prefixes are reached.
    size_t start = 0;
    for (size_t at = source.find('\f'); at != std::string::npos && modules.size() < 3; at = source.find('\f', start)) {
        modules.push_back({"m" + std::to_string(modules.size()), source.substr(start, at - start)});
        start = at + 1;
    }
    modules.push_back({"m" + std::to_string(modules.size()), source.substr(start)});
    vnta::ScriptRunner runner;
    try {
        runner.compile(modules);
        runner.prepare();
    } catch (const vnta::EZuveCompileError&) {
    } catch (const vnta::EZuveLinkError&) {
    }
    return 0;
}
