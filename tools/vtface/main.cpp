// vtface: draws the component pictures of the demo face data from a text shape file.
//
//   vtface <shapes.txt> <output folder>
//
// The shape file is a keyword text (braces enclose comments) of picture blocks:
//   PICTURE <name> <bits 8 or 16> <width> <height>
//     FILL v                       every pixel := v
//     RECT x0 y0 x1 y1 v           the pixels x0..x1-1, y0..y1-1 := v
//     ELLIPSE cx cy rx ry v        the pixels inside the ellipse := v
//   END
//   END_OF_SHAPES
// An 8-bit value is a colour-ramp index (0 transparent; v div 64 picks the colour of the kind,
// v mod 64 its shade); a 16-bit value is a 5-6-5 pixel, 0x07E0 (pure green) being transparent.
// Hexadecimal values start with 0x. Each picture is written as <output folder>/<name> (a plain
// relative name; backslashes are folder separators) in the face picture format: bits, u16 width,
// u16 height, then the pixels row by row. Errors name the shape file and end with exit code 2.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text_file.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "tools/tool_main.hpp"

using namespace vnta;

namespace {

int32_t value_of(const std::string& word) {
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        int32_t v = 0;
        for (size_t i = 2; i < word.size(); ++i) {
            const char c = word[i];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0 || v > 0xFFFFF) throw EConvertError("bad value " + word);
            v = v * 16 + d;
        }
        return v;
    }
    return text_to_int(word);
}

struct Picture {
    int32_t bits = 8, width = 0, height = 0;
    std::vector<uint16_t> pixels;
    void set(int32_t x, int32_t y, int32_t v) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * size_t(width) + size_t(x)] = static_cast<uint16_t>(v);
    }
    std::string bytes() const {
        std::string s;
        s += static_cast<char>(bits);
        s += static_cast<char>(width & 0xFF);
        s += static_cast<char>(width >> 8);
        s += static_cast<char>(height & 0xFF);
        s += static_cast<char>(height >> 8);
        for (uint16_t p : pixels) {
            s += static_cast<char>(p & 0xFF);
            if (bits == 16) s += static_cast<char>(p >> 8);
        }
        return s;
    }
};

void draw_shapes(const std::string& source, const std::string& out_dir) {
    std::optional<std::string> text = platform::read_file(source);
    if (!text) throw EInOutError("file not found");
    tsoubor f;
    soubor_open_text(f, std::move(*text));
    auto word = [&] {
        std::string w = soubor_read_word(f);
        if (is_end_word(w)) w.clear();
        return w;
    };
    auto number = [&] { return value_of(word()); };
    for (;;) {
        const std::string w = word();
        if (w == "END_OF_SHAPES") break;
        if (w != "PICTURE") throw Exception("line " + std::to_string(f.word_line) + ": PICTURE expected instead of " + w);
        const std::string name = word();
        std::string path = name;
        for (char& c : path)
            if (c == '\\') c = '/';
        platform::require_plain_relative_name(path, "picture name");
        Picture p;
        p.bits = number();
        p.width = number();
        p.height = number();
        if (p.bits != 8 && p.bits != 16) throw Exception(name + ": bits must be 8 or 16");
        if (p.width < 1 || p.height < 1 || p.width * p.height > 128000) throw Exception(name + ": size outside 1..128,000 pixels");
        const int32_t top = p.bits == 8 ? 255 : 65535;
        p.pixels.assign(size_t(p.width) * size_t(p.height), 0);
        for (;;) {
            const std::string op = word();
            if (op == "END") break;
            if (op == "FILL") {
                const int32_t v = number();
                if (v < 0 || v > top) throw Exception(name + ": value out of range");
                for (auto& px : p.pixels) px = static_cast<uint16_t>(v);
            } else if (op == "RECT") {
                const int32_t x0 = number(), y0 = number(), x1 = number(), y1 = number(), v = number();
                if (v < 0 || v > top) throw Exception(name + ": value out of range");
                for (int32_t y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
                    for (int32_t x = std::max(x0, 0); x < std::min(x1, p.width); ++x) p.set(x, y, v);
            } else if (op == "ELLIPSE") {
                const int32_t cx = number(), cy = number(), rx = number(), ry = number(), v = number();
                if (v < 0 || v > top || rx < 1 || ry < 1) throw Exception(name + ": bad ellipse");
                for (int32_t y = 0; y < p.height; ++y)
                    for (int32_t x = 0; x < p.width; ++x) {
                        const double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
                        if (dx * dx + dy * dy <= 1.0) p.set(x, y, v);
                    }
            } else {
                throw Exception("line " + std::to_string(f.word_line) + ": END expected instead of " + op);
            }
        }
        const std::filesystem::path target = std::filesystem::path(out_dir) / path;
        std::filesystem::create_directories(target.parent_path());
        platform::write_file_atomic(target, p.bytes());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = tools::help_or_version("vtface", args, "usage: vtface <shapes.txt> <output folder>\n"
                                                           "       vtface --help | --version\n"))
        return *code;
    if (args.size() != 2) return tools::usage_error("vtface", "a shape file and an output folder are required");
    return tools::run_tool("vtface", [&] {
        try {
            draw_shapes(args[0], args[1]);
        } catch (const Exception& e) {
            throw Exception(args[0] + ": " + e.what());
        }
        return 0;
    });
}
