#pragma once
// What vtsim and vtnet share of their command lines: whole numbers in a range, and the orders file
// (lines "tick game-string", queued before that tick; "\xHH" stands for a byte).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/files.hpp"
#include "sim/game_strings.hpp"

namespace vnta::tools {

// A decimal number (an optional minus and up to 10 digits) within low..high.
inline bool parse_int(std::string_view text, int64_t low, int64_t high, int32_t& out) {
    if (text.empty() || text.size() > 11) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    if (text[0] == '-') value = -value;
    if (value < low || value > high) return false;
    out = static_cast<int32_t>(value);
    return true;
}

inline int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the orders file into tick → game string; an empty text on success, else the error naming
// the file and line.
inline std::string read_orders(const std::string& file, std::multimap<int32_t, std::string>& orders) {
    const auto text = platform::read_file(file);
    if (!text) return "cannot read the order file " + file;
    size_t at = 0;
    int line_number = 0;
    while (at < text->size()) {
        size_t end = text->find('\n', at);
        if (end == std::string::npos) end = text->size();
        std::string_view line(text->data() + at, end - at);
        at = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::string where = file + ":" + std::to_string(line_number) + ": ";
        const size_t blank = line.find(' ');
        int32_t tick = 0;
        if (blank == std::string_view::npos || !parse_int(line.substr(0, blank), 0, 999999, tick))
            return where + "expected \"tick game-string\"";
        std::string order;
        const std::string_view body = line.substr(blank + 1);
        for (size_t i = 0; i < body.size(); ++i) {
            if (body[i] == '\\' && i + 3 < body.size() && body[i + 1] == 'x' && hex_value(body[i + 2]) >= 0 &&
                hex_value(body[i + 3]) >= 0) {
                order += static_cast<char>(hex_value(body[i + 2]) * 16 + hex_value(body[i + 3]));
                i += 3;
            } else {
                order += body[i];
            }
        }
        if (order.empty() || order.size() > game_string_max) return where + "a game string has 1 to 255 bytes";
        orders.emplace(tick, std::move(order));
    }
    return {};
}

}  // namespace vnta::tools
