#pragma once
// Builds small video files for tests and fuzz seeds: ZibX videos (".ZBX"), ASCII-art frame files
// (".FRM") and UTF-16 subtitle lists (".wri").
#include <cstdint>
#include <string>
#include <vector>

#include "base/byte_order.hpp"

namespace vnta::test {

struct ZbxFrame {
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t encoding = 0;
    int32_t items = 0;
    std::string data;
};

// Palette entry i: red i, green 3i mod 256, blue 255 - i.
inline std::string zbx_file(const std::vector<ZbxFrame>& frames, bool with_trailer = true) {
    std::string out;
    append_u32le(out, static_cast<uint32_t>(frames.size()));
    for (int i = 0; i < 256; ++i) {
        out += static_cast<char>(i);
        out += static_cast<char>((i * 3) & 255);
        out += static_cast<char>(255 - i);
        out += '\0';
    }
    for (const ZbxFrame& f : frames) {
        append_u32le(out, static_cast<uint32_t>(20 + f.data.size()));
        append_u16le(out, 0);
        append_u16le(out, 0);
        append_u16le(out, f.width);
        append_u16le(out, f.height);
        append_u16le(out, f.encoding);
        append_u16le(out, 0);
        append_u32le(out, static_cast<uint32_t>(f.items));
        append_u32le(out, static_cast<uint32_t>(f.data.size()));
        out += f.data;
    }
    if (with_trailer) append_u32le(out, 0);
    return out;
}

inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}
inline std::string u16s(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) append_u16le(out, static_cast<uint16_t>(v));
    return out;
}

struct FrmFrame {
    uint16_t width = 0;
    uint16_t height = 0;
    std::string data;  // the coded character stream
};

inline std::string frm_file(const std::vector<FrmFrame>& frames) {
    std::string out;
    append_u32le(out, static_cast<uint32_t>(frames.size()));
    for (const FrmFrame& f : frames) {
        append_u32le(out, 0);
        out += '\0';
        append_u16le(out, f.width);
        append_u16le(out, f.height);
        append_u32le(out, static_cast<uint32_t>(f.data.size()));
        out += f.data;
        append_u32le(out, 0);
    }
    append_u32le(out, 0);
    return out;
}

// A UTF-16 list with a byte-order mark and CR LF after every line (ASCII lines).
inline std::string wri_lines(const std::vector<std::string>& lines) {
    std::string out("\xFF\xFE", 2);
    for (const std::string& line : lines) {
        for (char c : line) append_u16le(out, static_cast<uint8_t>(c));
        append_u16le(out, '\r');
        append_u16le(out, '\n');
    }
    return out;
}

}  // namespace vnta::test
