#pragma once
// The frame of every tool's main function: any exception, the project's own or another (such as
// running out of memory), becomes one line on stderr, "tool: message", and exit code 2.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace vnta::tools {

inline std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

template <class Body>
int run_tool(const char* name, Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", name);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, one_line(e.what()).c_str());
    } catch (...) {
        std::fprintf(stderr, "%s: unknown error\n", name);
    }
    return 2;
}

}  // namespace vnta::tools
