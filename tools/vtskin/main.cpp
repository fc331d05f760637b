// vtskin: renders an interface picture from a text description as a PNG.
//
//   vtskin <skin.txt> <out.png>
//
// The description is lines of words ('#' starts a comment line); colours are six hexadecimal
// digits RRGGBB, coordinates whole pixels, a rectangle x0 y0 x1 y1 covers x0..x1-1, y0..y1-1:
//   size W H                       the picture (1..4096 each), first; it starts filled with 0000FF,
//                                  the interface pictures' transparent colour
//   fill RRGGBB                    every pixel
//   rect x0 y0 x1 y1 RRGGBB        a filled rectangle
//   frame x0 y0 x1 y1 RRGGBB       the rectangle's one-pixel outline
//   bevel x0 y0 x1 y1 LIGHT DARK   a raised edge: light top and left, dark bottom and right
//   gradient x0 y0 x1 y1 TOP BOTTOM   a filled rectangle shaded from top to bottom
//   polygon RRGGBB x y x y x y ... a filled polygon (pixel centres inside, even-odd rule)
//   outline RRGGBB x y x y x y ... the polygon's edges, one pixel wide
//   font PATH                      the glyph sheet (tools/glyph_sheet.hpp) of the text lines below,
//                                  PATH relative to the description's folder
//   text x0 y0 x1 y1 RRGGBB WORDS  the words, one blank between them, in the sheet's glyphs with one
//                                  empty column after each, centred in the rectangle (a caption)
// Errors name the file and line and end with exit code 2.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/files.hpp"
#include "tools/glyph_sheet.hpp"
#include "tools/tool_main.hpp"

using namespace vnta;

namespace {

constexpr int max_side = 4096;

struct canvas {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    void put(int x, int y, uint32_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = colour;
    }
    void rect(int x0, int y0, int x1, int y1, uint32_t colour) {
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) put(x, y, colour);
    }
    void line(int x0, int y0, int x1, int y1, uint32_t colour) {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int k = 0; k <= steps; ++k) {
            const double t = steps ? double(k) / steps : 0.0;
            put(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)),
                colour);
        }
    }
};

uint32_t mix(uint32_t a, uint32_t b, int k, int n) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<uint32_t>(ca + (cb - ca) * k / std::max(1, n)) << shift;
    }
    return out;
}

struct line_reader {
    std::string file;
    int number = 0;
    std::istringstream words;
    [[noreturn]] void fail(const std::string& what) const {
        throw Exception(file + ":" + std::to_string(number) + ": " + what);
    }
    int integer() {
        std::string word;
        if (!(words >> word)) fail("a number is missing");
        return number_of(word);
    }
    int number_of(const std::string& word) const {
        int value = 0;
        size_t used = 0;
        try {
            value = std::stoi(word, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != word.size() || value < -max_side || value > 2 * max_side) fail("bad number " + word);
        return value;
    }
    uint32_t colour() {
        std::string word;
        if (!(words >> word)) fail("a colour is missing");
        if (word.size() != 6 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            fail("bad colour " + word + " (RRGGBB)");
        return static_cast<uint32_t>(std::stoul(word, nullptr, 16));
    }
    bool at_end() {
        std::string rest;
        return !(words >> rest);
    }
};

void polygon(canvas& c, const std::vector<int>& xy, uint32_t colour) {
    const size_t n = xy.size() / 2;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            bool inside = false;
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
            }
            if (inside) c.put(x, y, colour);
        }
}

// The characters of a UTF-8 text up to U+FFFF; a byte that starts no character is taken alone.
std::vector<uint16_t> characters(const std::string& text) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
        if ((b(i) & 0xE0) == 0xC0 && i + 1 < text.size()) {
            out.push_back(static_cast<uint16_t>((b(i) & 0x1F) << 6 | (b(i + 1) & 0x3F)));
            i += 2;
        } else if ((b(i) & 0xF0) == 0xE0 && i + 2 < text.size()) {
            out.push_back(static_cast<uint16_t>((b(i) & 0x0F) << 12 | (b(i + 1) & 0x3F) << 6 | (b(i + 2) & 0x3F)));
            i += 3;
        } else {
            out.push_back(b(i++));
        }
    }
    return out;
}

// The caption in the sheet's glyphs, centred in the rectangle; a character the sheet lacks fails.
void caption(canvas& c, const tools::Sheet& sheet, int x0, int y0, int x1, int y1, uint32_t colour,
             const std::string& text, line_reader& in) {
    std::vector<const tools::Glyph*> glyphs;
    int width = 0;
    for (uint16_t ch : characters(text)) {
        const tools::Glyph* g = tools::drawn_glyph(sheet, ch);
        if (!g) in.fail("the font has no glyph for U+" + std::to_string(ch));
        glyphs.push_back(g);
        width += g->width + 1;
    }
    if (width > 0) --width;  // no empty column after the last
    int x = x0 + (x1 - x0 - width) / 2;
    const int y = y0 + (y1 - y0 - sheet.height) / 2;
    for (const tools::Glyph* g : glyphs) {
        for (int row = 0; row < g->height; ++row)
            for (int col = 0; col < g->width; ++col)
                if (g->rows[static_cast<size_t>(row)][static_cast<size_t>(col)] == '#') c.put(x + col, y + row, colour);
        x += g->width + 1;
    }
}

canvas render(const std::string& name, const std::string& text) {
    canvas c;
    tools::Sheet font;
    bool font_read = false;
    std::istringstream lines(text);
    line_reader in{name, 0, {}};
    std::string line;
    while (std::getline(lines, line)) {
        ++in.number;
        in.words = std::istringstream(line);
        std::string word;
        if (!(in.words >> word) || word[0] == '#') continue;
        if (word == "size") {
            if (c.width) in.fail("a second size");
            c.width = in.integer();
            c.height = in.integer();
            if (c.width < 1 || c.height < 1 || c.width > max_side || c.height > max_side) in.fail("bad size");
            c.pixels.assign(static_cast<size_t>(c.width) * c.height, 0x0000FF);
        } else if (!c.width) {
            in.fail("size must come first");
        } else if (word == "fill") {
            c.rect(0, 0, c.width, c.height, in.colour());
        } else if (word == "rect" || word == "frame" || word == "bevel" || word == "gradient") {
            const int x0 = in.integer(), y0 = in.integer(), x1 = in.integer(), y1 = in.integer();
            const uint32_t first = in.colour();
            if (word == "rect") {
                c.rect(x0, y0, x1, y1, first);
            } else if (word == "frame") {
                c.rect(x0, y0, x1, y0 + 1, first);
                c.rect(x0, y1 - 1, x1, y1, first);
                c.rect(x0, y0, x0 + 1, y1, first);
                c.rect(x1 - 1, y0, x1, y1, first);
            } else {
                const uint32_t second = in.colour();
                if (word == "bevel") {
                    c.rect(x0, y1 - 1, x1, y1, second);
                    c.rect(x1 - 1, y0, x1, y1, second);
                    c.rect(x0, y0, x1 - 1, y0 + 1, first);
                    c.rect(x0, y0, x0 + 1, y1 - 1, first);
                } else {
                    for (int y = y0; y < y1; ++y) c.rect(x0, y, x1, y + 1, mix(first, second, y - y0, y1 - y0 - 1));
                }
            }
        } else if (word == "polygon" || word == "outline") {
            const uint32_t colour = in.colour();
            std::vector<int> xy;
            std::string number;
            while (in.words >> number) {
                xy.push_back(in.number_of(number));
                if (xy.size() > 256) in.fail("too many points");
            }
            if (xy.size() < 6 || xy.size() % 2) in.fail("a polygon needs three points or more");
            if (word == "polygon") {
                polygon(c, xy, colour);
            } else {
                const size_t n = xy.size() / 2;
                for (size_t i = 0; i < n; ++i) {
                    const size_t j = (i + 1) % n;
                    c.line(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], colour);
                }
            }
            continue;
        } else if (word == "font") {
            std::string path;
            if (!(in.words >> path)) in.fail("a font needs its sheet");
            const std::filesystem::path file = std::filesystem::path(name).parent_path() / path;
            const std::optional<std::string> sheet = platform::read_file(file);
            if (!sheet) in.fail("cannot read the font " + file.string());
            try {
                font = tools::read_sheet(*sheet);
            } catch (const Exception& error) {
                in.fail(file.string() + ": " + error.what());
            }
            font_read = true;
        } else if (word == "text") {
            const int x0 = in.integer(), y0 = in.integer(), x1 = in.integer(), y1 = in.integer();
            const uint32_t colour = in.colour();
            if (!font_read) in.fail("a text needs a font first");
            std::string words, w;
            while (in.words >> w) words += (words.empty() ? "" : " ") + w;
            if (words.empty()) in.fail("a text needs its words");
            caption(c, font, x0, y0, x1, y1, colour, words, in);
            continue;
        } else {
            in.fail("unknown word " + word);
        }
        if (!in.at_end()) in.fail("too many words");
    }
    if (!c.width) throw Exception(name + ": no size");
    return c;
}

void write_png(const std::filesystem::path& file, const canvas& c) {
    std::vector<uint8_t> rgb;
    rgb.reserve(c.pixels.size() * 3);
    for (uint32_t p : c.pixels) {
        rgb.push_back(static_cast<uint8_t>(p >> 16));
        rgb.push_back(static_cast<uint8_t>(p >> 8));
        rgb.push_back(static_cast<uint8_t>(p));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(c.width);
    image.height = static_cast<png_uint_32>(c.height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr))
        throw Exception("cannot write " + file.string() + ": " + image.message);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = tools::help_or_version("vtskin", args, "usage: vtskin <skin.txt> <out.png>\n")) return *code;
    if (args.size() != 2) return tools::usage_error("vtskin", "a skin file and a PNG file are needed");
    return tools::run_tool("vtskin", [&] {
        const std::filesystem::path source = args[0];
        if (std::filesystem::exists(source) && std::filesystem::file_size(source) > 1'000'000)
            throw Exception(source.string() + ": too large for a skin description");
        const std::optional<std::string> text = platform::read_file(source);
        if (!text) throw Exception("cannot read " + source.string());
        write_png(args[1], render(source.string(), *text));
        return 0;
    });
}
