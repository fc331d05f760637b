#pragma once
// The frame of every tool's main function: any exception, the project's own or another (such as
// running out of memory), becomes one line on stderr, "tool: message", and exit code 2.
//
// Every tool follows the programs' rule: "--help" prints the usage on stdout and exits 0,
// "--version" prints the tool's name and version and exits 0, a usage error prints one line
// naming what was wrong (and where to find the usage) on stderr and exits 2.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/services.hpp"

namespace vnta::tools {

inline std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// "--help" or "--version" among the arguments: prints what they ask for and gives exit code 0;
// nothing otherwise.
inline std::optional<int> help_or_version(const char* name, const std::vector<std::string>& args, const char* usage) {
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (std::find(args.begin(), args.end(), "--version") != args.end()) {
        const std::string version = exe_file_version();
        std::printf("%s %s\n", name, version.empty() ? "0" : version.c_str());
        return 0;
    }
    return std::nullopt;
}

// A usage error: one line on stderr and exit code 2.
inline int usage_error(const char* name, const std::string& what) {
    std::fprintf(stderr, "%s: %s (--help shows the usage)\n", name, one_line(what).c_str());
    return 2;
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
