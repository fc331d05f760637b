#pragma once
// The script fuzz targets' reading of an input as modules: a form feed splits it (at most four
// modules), so that exports and module prefixes are reached.
#include <string>
#include <vector>

#include "script/script_runner.hpp"

namespace vnta::fuzz {

inline std::vector<ZuveSourceModule> split_script_modules(const std::string& source) {
    std::vector<ZuveSourceModule> modules;
    size_t start = 0;
    for (size_t at = source.find('\f'); at != std::string::npos && modules.size() < 3; at = source.find('\f', start)) {
        modules.push_back({"m" + std::to_string(modules.size()), source.substr(start, at - start)});
        start = at + 1;
    }
    modules.push_back({"m" + std::to_string(modules.size()), source.substr(start)});
    return modules;
}

}  // namespace vnta::fuzz
