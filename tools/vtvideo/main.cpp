// vtvideo: makes the demo data's videos of the game's own formats.
//
//   vtvideo zbx <out.zbx>                      a generated 640 x 480 ZibX video
//   vtvideo frm <out.frm> <frame.txt>...       an ASCII-art video, one text file a frame
//   vtvideo font <glyphs.txt> <out.bmp>        the ASCII-art font picture
//   vtvideo avi <out> <width> <height> <frames> <rate>
//                                              an uncompressed 24-bit AVI of generated frames
//
// zbx: 40 frames at 25 frames a second; frame 0 is a whole picture (colour bands), the others
// change it by every encoding in turn (single pixels, 2 x 2 blocks, 4 x 4 blocks, a rectangle,
// runs) and every tenth frame is one of the encodings that change nothing. The palette is a
// gradient through blue, green and red.
// frm: each line of a text file is a row of character codes (the bytes as they stand); the frame
// is as wide as its longest line, shorter lines filled with blanks. Four or more equal codes in a
// row become a run.
// font: blocks "glyph CODE" (0..223) followed by 15 rows of 8 characters, '#' ink and '.' paper;
// the picture is 128 x 210 pixels, 16 x 14 glyphs, ink green on black, written as a 16-bit
// bitmap.
// avi: frames at rate frames a second (scale 1), 1..4096 pixels a side, 1..10000 frames; every
// pixel a function of its place and the frame number (media/avi_writer.hpp). The output name is
// taken as it is: the intro files of a test program folder are AVIs named "data4.vtp" and so on,
// since the decoder goes by the content. Errors end with exit code 2 and write nothing.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_order.hpp"
#include "gfx/bitmap.hpp"
#include "gfx/screenshots.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "tools/tool_main.hpp"
#include "video/avi_writer.hpp"

using namespace vnta;

namespace {

constexpr int zbx_width = 640, zbx_height = 480, zbx_frames = 40;

void add_frame(std::string& out, uint16_t encoding, int32_t items, const std::string& data) {
    append_u32le(out, static_cast<uint32_t>(20 + data.size()));
    append_u16le(out, 0);
    append_u16le(out, 0);
    append_u16le(out, zbx_width);
    append_u16le(out, zbx_height);
    append_u16le(out, encoding);
    append_u16le(out, 0);
    append_u32le(out, static_cast<uint32_t>(items));
    append_u32le(out, static_cast<uint32_t>(data.size()));
    out += data;
}

std::string make_zbx() {
    std::string out;
    append_u32le(out, zbx_frames);
    for (int i = 0; i < 256; ++i) {
        out += static_cast<char>(i < 128 ? 0 : (i - 128) * 2);
        out += static_cast<char>(i < 128 ? i * 2 : 255 - (i - 128) * 2);
        out += static_cast<char>(i < 128 ? 255 - i * 2 : 0);
        out += '\0';
    }
    std::string whole;
    for (int y = 0; y < zbx_height; ++y)
        for (int x = 0; x < zbx_width; ++x) whole += static_cast<char>((x / 5 + y / 15) & 255);
    add_frame(out, 0, 0, whole);
    for (int f = 1; f < zbx_frames; ++f) {
        std::string d;
        int32_t items = 0;
        uint16_t encoding = 0;
        if (f % 10 == 0) {
            encoding = static_cast<uint16_t>(f % 20 == 0 ? 5 : 1);  // changes nothing
            d = "none";
            items = 1;
        } else {
            switch (f % 5) {
            case 1:  // a diagonal of single pixels
                encoding = 2;
                for (int i = 0; i < 400; ++i) {
                    const uint32_t offset = uint32_t((i + f * 7) % zbx_height) * zbx_width + uint32_t((i * 3 + f) % zbx_width);
                    append_u32le(d, offset << 8 | uint32_t((f * 20 + i) & 255));
                    ++items;
                }
                break;
            case 2:  // 2 x 2 blocks along a row
                encoding = 3;
                for (int i = 0; i < 150; ++i) {
                    const uint32_t offset = uint32_t(40 + f * 10) * zbx_width + uint32_t(i * 4);
                    d += static_cast<char>(offset & 255);
                    d += static_cast<char>(offset >> 8 & 255);
                    d += static_cast<char>(offset >> 16 & 255);
                    for (int k = 0; k < 4; ++k) d += static_cast<char>(255 - f * 3 - k);
                    ++items;
                }
                break;
            case 3:  // 4 x 4 blocks down a column
                encoding = 4;
                for (int by = 0; by < zbx_height / 4; ++by) {
                    d += static_cast<char>(f * 3);
                    d += static_cast<char>(by);
                    for (int k = 0; k < 16; ++k) d += static_cast<char>((by + k + f) & 255);
                    ++items;
                }
                break;
            case 4: {  // a moving rectangle
                encoding = 8;
                items = 1;
                const int x0 = f * 12, y0 = f * 9;
                append_u16le(d, uint16_t(x0));
                append_u16le(d, uint16_t(y0));
                append_u16le(d, uint16_t(x0 + 64));
                append_u16le(d, uint16_t(y0 + 32));
                for (int y = 0; y < 32; ++y)
                    for (int x = 0; x < 64; ++x) d += static_cast<char>(128 + ((x ^ y) & 63));
                break;
            }
            default:  // runs: a line every 16 rows
                encoding = 9;
                for (int row = f % 16; row < zbx_height; row += 16) {
                    append_u16le(d, uint16_t(row));
                    append_u16le(d, uint16_t(f * 5));
                    append_u16le(d, 200);
                    d += std::string(200, static_cast<char>(200 + f));
                    ++items;
                }
                break;
            }
        }
        add_frame(out, encoding, items, d);
    }
    append_u32le(out, 0);
    return out;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string make_frm(const std::vector<std::string>& files) {
    std::string out;
    append_u32le(out, static_cast<uint32_t>(files.size()));
    for (const std::string& file : files) {
        const std::optional<std::string> text = platform::read_file(file);
        if (!text) throw Exception(file + ": no such file");
        std::vector<std::string> rows = lines_of(*text);
        size_t width = 0;
        for (const std::string& r : rows) width = std::max(width, r.size());
        if (width == 0 || width > 200 || rows.size() > 200) throw Exception(file + ": a frame is 1..200 characters each way");
        std::string codes;
        for (std::string& r : rows) {
            r.resize(width, ' ');
            codes += r;
        }
        for (char c : codes)
            if (static_cast<uint8_t>(c) >= 224) throw Exception(file + ": codes above 223 have no glyph");
        std::string data;
        for (size_t i = 0; i < codes.size();) {
            size_t n = 1;
            while (i + n < codes.size() && codes[i + n] == codes[i] && n < 255) ++n;
            if (n >= 4) {
                data += '\xFF';
                data += static_cast<char>(n);
                data += codes[i];
            } else {
                data += codes.substr(i, n);
            }
            i += n;
        }
        append_u32le(out, 0);
        out += '\0';
        append_u16le(out, static_cast<uint16_t>(width));
        append_u16le(out, static_cast<uint16_t>(rows.size()));
        append_u32le(out, static_cast<uint32_t>(data.size()));
        out += data;
        append_u32le(out, 0);
    }
    append_u32le(out, 0);
    return out;
}

std::string make_font(const std::string& source) {
    Bitmap bitmap(128, 210, 16);
    const std::vector<std::string> lines = lines_of(source);
    const uint16_t ink = 0x06E0;  // green, a little dimmed, as 5-6-5
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.empty() || l[0] == '#') continue;
        if (l.rfind("glyph ", 0) != 0) throw Exception("line " + std::to_string(i + 1) + ": \"glyph CODE\" expected");
        const int code = std::stoi(l.substr(6));
        if (code < 0 || code > 223) throw Exception("line " + std::to_string(i + 1) + ": codes are 0..223");
        if (i + 15 >= lines.size()) throw Exception("line " + std::to_string(i + 1) + ": 15 rows expected");
        for (int r = 0; r < 15; ++r) {
            const std::string& row = lines[i + 1 + size_t(r)];
            if (row.size() != 8 || row.find_first_not_of("#.") != std::string::npos)
                throw Exception("line " + std::to_string(i + 2 + r) + ": 8 characters of '#' and '.' expected");
            auto* pixels = reinterpret_cast<uint16_t*>(bitmap.scan_line(code / 16 * 15 + r));
            for (int x = 0; x < 8; ++x)
                if (row[size_t(x)] == '#') store_u16le(&pixels[code % 16 * 8 + x], ink);
        }
        i += 15;
    }
    return encode_bitmap16_file(bitmap, true);
}

int32_t number_in(const std::string& text, int32_t low, int32_t high, const char* what) {
    int32_t value = 0;
    size_t used = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || value < low || value > high)
        throw Exception(std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                        std::to_string(high) + ": " + text);
    return value;
}

std::string make_avi(const std::string& w, const std::string& h, const std::string& n, const std::string& r) {
    const int32_t width = number_in(w, 1, 4096, "width"), height = number_in(h, 1, 4096, "height");
    const int32_t count = number_in(n, 1, 10000, "frames"), rate = number_in(r, 1, 1000, "rate");
    if (int64_t{width} * height * 3 * count > (int64_t{1} << 31)) throw Exception("the video would exceed 2 GB");
    std::vector<std::vector<uint8_t>> frames;
    for (int32_t i = 0; i < count; ++i) frames.push_back(generated_video_frame(width, height, i));
    return make_uncompressed_avi(width, height, static_cast<uint32_t>(rate), 1, frames);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = tools::help_or_version("vtvideo", args,
                                           "usage: vtvideo zbx <out.zbx>\n"
                                           "       vtvideo frm <out.frm> <frame.txt>...\n"
                                           "       vtvideo font <glyphs.txt> <out.bmp>\n"
                                           "       vtvideo avi <out> <width> <height> <frames> <rate>\n"
                                           "       vtvideo --help | --version\n"))
        return *code;
    if (args.empty()) return tools::usage_error("vtvideo", "a command is required");
    return tools::run_tool("vtvideo", [&] {
        if (args[0] == "zbx" && args.size() == 2) {
            platform::write_file_atomic(args[1], make_zbx());
        } else if (args[0] == "frm" && args.size() >= 3) {
            platform::write_file_atomic(args[1], make_frm(std::vector<std::string>(args.begin() + 2, args.end())));
        } else if (args[0] == "font" && args.size() == 3) {
            const std::optional<std::string> source = platform::read_file(args[1]);
            if (!source) throw Exception(args[1] + ": no such file");
            platform::write_file_atomic(args[2], make_font(*source));
        } else if (args[0] == "avi" && args.size() == 6) {
            platform::write_file_atomic(args[1], make_avi(args[2], args[3], args[4], args[5]));
        } else {
            throw Exception("unknown command or wrong number of arguments (see --help)");
        }
        return 0;
    });
}
