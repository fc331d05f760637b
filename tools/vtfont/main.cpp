// vtfont: builds bitmap font files from a hand-drawn glyph sheet.
//
//   vtfont SHEET OUTPUT_FOLDER
//
// The sheet's format: tools/glyph_sheet.hpp.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/files.hpp"
#include "tools/glyph_sheet.hpp"
#include "tools/tool_main.hpp"

namespace {

using vnta::Exception;
using vnta::tools::Sheet;
using vnta::tools::read_sheet;

// Low byte first: 0x1234 becomes 34 12. Bits above the sixteenth are dropped, so a value must lie
// within 0..65535 to be stored whole.
void put_u16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}

std::string font_bytes(const Sheet& sheet) {
    std::string out = sheet.name;
    // Cuts or zero-pads the name to exactly 64 bytes, which puts the glyph count at offset 64 and
    // the first glyph record at 70. A name of 64 bytes or more has no closing zero.
    out.resize(64, '\0');
    put_u16(out, static_cast<uint32_t>(sheet.glyphs.size()));
    put_u16(out, static_cast<uint32_t>(sheet.metric));
    put_u16(out, static_cast<uint32_t>(sheet.height));
    for (const auto& [code, g] : sheet.glyphs) {
        put_u16(out, code);
        put_u16(out, static_cast<uint32_t>(g.width));
        put_u16(out, static_cast<uint32_t>(g.height));
        put_u16(out, g.source);
        // The source field decides whether pixels follow: a glyph naming another code ends after
        // these eight bytes.
        if (g.source != code) continue;
        // One byte a pixel, without row padding: 7 rows of 5 characters add 35 bytes.
        for (const auto& row : g.rows)
            for (char c : row) out += c == '#' ? '\x01' : '\0';
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = vnta::tools::help_or_version("vtfont", args, "usage: vtfont SHEET OUTPUT_FOLDER\n"
                                                                 "       vtfont --help | --version\n"))
        return *code;
    if (args.size() != 2) return vnta::tools::usage_error("vtfont", "a sheet and an output folder are required");
    return vnta::tools::run_tool("vtfont", [&] {
        const auto text = vnta::platform::read_file(argv[1]);
        if (!text) throw Exception(std::string("cannot read ") + argv[1]);
        // Parsing and building come before the folder is made, so a sheet that throws here leaves
        // no output.
        const Sheet sheet = read_sheet(*text);
        const std::string bytes = font_bytes(sheet);
        const std::filesystem::path folder = argv[2];
        std::filesystem::create_directories(folder);
        for (const auto& f : sheet.files) vnta::platform::write_file_atomic(folder / f, bytes);
        return 0;
    });
}
