// vtfont: builds bitmap font files from a hand-drawn glyph sheet.
//
//   vtfont SHEET OUTPUT_FOLDER
//
// The sheet is a text file (UTF-8). Outside a glyph, empty lines and lines beginning with "#" are
// skipped and each line is a keyword with its values:
//   name TEXT          the font name stored in the file (at most 63 characters)
//   height N           the line height; metric N the second header value (the height when absent)
//   files NAME...      the files written into OUTPUT_FOLDER, each the same font
//   glyph C            a glyph follows: C is one character or U+XXXX; the rows of the glyph follow
//                      on the next lines, "#" for ink and "." for empty, all of one width, and an
//                      empty line (or the end of the sheet) ends it
//   same C S           character C drawn with the bitmap of glyph S (its width and height)
// A character given twice is an error, as is a "same" whose source is no drawn glyph.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/files.hpp"
#include "tools/tool_main.hpp"

namespace {

using vnta::Exception;

struct Glyph {
    uint16_t code = 0;
    uint16_t source = 0;
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;
};

struct Sheet {
    std::string name;
    int height = -1;
    int metric = -1;
    std::vector<std::string> files;
    std::map<uint16_t, Glyph> glyphs;
};

[[noreturn]] void fail(int line, const std::string& what) {
    throw Exception("line " + std::to_string(line) + ": " + what);
}

// One character in UTF-8 (up to three bytes: the 16-bit codes) or U+XXXX.
uint16_t parse_char(const std::string& word, int line) {
    if (word.size() > 2 && (word[0] == 'U' || word[0] == 'u') && word[1] == '+') {
        size_t used = 0;
        unsigned long v = 0;
        try {
            v = std::stoul(word.substr(2), &used, 16);
        } catch (const std::exception&) {
            fail(line, "no character code: " + word);
        }
        if (used != word.size() - 2 || v > 0xFFFF) fail(line, "no 16-bit character code: " + word);
        return static_cast<uint16_t>(v);
    }
    const auto b = [&](size_t i) { return static_cast<uint8_t>(word[i]); };
    if (word.size() == 1 && b(0) < 0x80) return b(0);
    if (word.size() == 2 && (b(0) & 0xE0) == 0xC0 && (b(1) & 0xC0) == 0x80)
        return static_cast<uint16_t>((b(0) & 0x1F) << 6 | (b(1) & 0x3F));
    if (word.size() == 3 && (b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80)
        return static_cast<uint16_t>((b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F));
    fail(line, "not one character: " + word);
}

int parse_number(const std::string& word, int line) {
    size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(word, &used);
    } catch (const std::exception&) {
        fail(line, "no number: " + word);
    }
    if (used != word.size() || v < 0 || v > 0x7FFF) fail(line, "no number from 0 to 32767: " + word);
    return v;
}

Sheet read_sheet(const std::string& text) {
    Sheet sheet;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    std::vector<std::pair<Glyph, int>> shared;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i + 1);
        if (lines[i].empty() || lines[i][0] == '#') continue;
        std::istringstream words(lines[i]);
        std::string key;
        words >> key;
        std::vector<std::string> values;
        for (std::string w; words >> w;) values.push_back(w);
        if (key == "name" && !values.empty()) {
            sheet.name = lines[i].substr(lines[i].find_first_not_of(' ', 4));
            if (sheet.name.size() > 63) fail(line, "the name is longer than 63 characters");
        } else if (key == "height" && values.size() == 1) {
            sheet.height = parse_number(values[0], line);
        } else if (key == "metric" && values.size() == 1) {
            sheet.metric = parse_number(values[0], line);
        } else if (key == "files" && !values.empty()) {
            for (const auto& f : values)
                if (f.find('/') != std::string::npos || f == "." || f == "..") fail(line, "not a plain file name: " + f);
            sheet.files = values;
        } else if (key == "glyph" && values.size() == 1) {
            Glyph g;
            g.code = g.source = parse_char(values[0], line);
            while (i + 1 < lines.size() && !lines[i + 1].empty()) {
                const std::string& row = lines[++i];
                if (row.find_first_not_of("#.") != std::string::npos) fail(int(i + 1), "a glyph row holds only # and .");
                if (!g.rows.empty() && row.size() != g.rows[0].size()) fail(int(i + 1), "the rows differ in width");
                g.rows.push_back(row);
            }
            g.height = static_cast<int>(g.rows.size());
            g.width = g.rows.empty() ? 0 : static_cast<int>(g.rows[0].size());
            if (!sheet.glyphs.emplace(g.code, g).second) fail(line, "the character is given twice: " + values[0]);
        } else if (key == "same" && values.size() == 2) {
            Glyph g;
            g.code = parse_char(values[0], line);
            g.source = parse_char(values[1], line);
            shared.emplace_back(g, line);
        } else {
            fail(line, "unknown line: " + lines[i]);
        }
    }
    for (auto& [g, line] : shared) {
        const auto source = sheet.glyphs.find(g.source);
        if (source == sheet.glyphs.end() || source->second.source != g.source) fail(line, "the source is no drawn glyph");
        g.width = source->second.width;
        g.height = source->second.height;
        if (!sheet.glyphs.emplace(g.code, g).second) fail(line, "the character is given twice");
    }
    if (sheet.height < 0) throw Exception("the sheet gives no height");
    if (sheet.files.empty()) throw Exception("the sheet names no files");
    if (sheet.glyphs.size() > 0xFFFF) throw Exception("too many glyphs");
    if (sheet.metric < 0) sheet.metric = sheet.height;
    return sheet;
}

void put_u16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}

std::string font_bytes(const Sheet& sheet) {
    std::string out = sheet.name;
    out.resize(64, '\0');
    put_u16(out, static_cast<uint32_t>(sheet.glyphs.size()));
    put_u16(out, static_cast<uint32_t>(sheet.metric));
    put_u16(out, static_cast<uint32_t>(sheet.height));
    for (const auto& [code, g] : sheet.glyphs) {
        put_u16(out, code);
        put_u16(out, static_cast<uint32_t>(g.width));
        put_u16(out, static_cast<uint32_t>(g.height));
        put_u16(out, g.source);
        if (g.source != code) continue;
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
        const Sheet sheet = read_sheet(*text);
        const std::string bytes = font_bytes(sheet);
        const std::filesystem::path folder = argv[2];
        std::filesystem::create_directories(folder);
        for (const auto& f : sheet.files) vnta::platform::write_file_atomic(folder / f, bytes);
        return 0;
    });
}
