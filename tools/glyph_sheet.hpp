#pragma once
// The hand-drawn glyph sheet of a bitmap font (data/fonts/*.txt), as vtfont builds font files
// from it and vtskin draws text with it. The sheet is a text file (UTF-8). Outside a glyph, empty
// lines and lines beginning with "#" are skipped and each line is a keyword with its values:
//   name TEXT          the font name stored in the file (at most 63 characters)
//   height N           the line height; metric N the second header value (the height when absent)
//   files NAME...      the files written into OUTPUT_FOLDER, each the same font
//   glyph C            a glyph follows: C is one character or U+XXXX; the rows of the glyph follow
//                      on the next lines, "#" for ink and "." for empty, all of one width, and an
//                      empty line (or the end of the sheet) ends it
//   same C S           character C drawn with the bitmap of glyph S (its width and height)
// A character given twice is an error, as is a "same" whose source is no drawn glyph. Errors name
// the line.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.hpp"

namespace vnta::tools {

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

[[noreturn]] inline void sheet_fail(int line, const std::string& what) {
    throw vnta::Exception("line " + std::to_string(line) + ": " + what);
}

// One character in UTF-8 (up to three bytes: the 16-bit codes) or U+XXXX.
inline uint16_t parse_char(const std::string& word, int line) {
    if (word.size() > 2 && (word[0] == 'U' || word[0] == 'u') && word[1] == '+') {
        size_t used = 0;
        unsigned long v = 0;
        try {
            v = std::stoul(word.substr(2), &used, 16);
        } catch (const std::exception&) {
            sheet_fail(line, "no character code: " + word);
        }
        if (used != word.size() - 2 || v > 0xFFFF) sheet_fail(line, "no 16-bit character code: " + word);
        return static_cast<uint16_t>(v);
    }
    const auto b = [&](size_t i) { return static_cast<uint8_t>(word[i]); };
    if (word.size() == 1 && b(0) < 0x80) return b(0);
    if (word.size() == 2 && (b(0) & 0xE0) == 0xC0 && (b(1) & 0xC0) == 0x80)
        return static_cast<uint16_t>((b(0) & 0x1F) << 6 | (b(1) & 0x3F));
    if (word.size() == 3 && (b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80)
        return static_cast<uint16_t>((b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F));
    sheet_fail(line, "not one character: " + word);
}

inline int parse_number(const std::string& word, int line) {
    size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(word, &used);
    } catch (const std::exception&) {
        sheet_fail(line, "no number: " + word);
    }
    if (used != word.size() || v < 0 || v > 0x7FFF) sheet_fail(line, "no number from 0 to 32767: " + word);
    return v;
}

inline Sheet read_sheet(const std::string& text) {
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
            if (sheet.name.size() > 63) sheet_fail(line, "the name is longer than 63 characters");
        } else if (key == "height" && values.size() == 1) {
            sheet.height = parse_number(values[0], line);
        } else if (key == "metric" && values.size() == 1) {
            sheet.metric = parse_number(values[0], line);
        } else if (key == "files" && !values.empty()) {
            for (const auto& f : values)
                if (f.find('/') != std::string::npos || f == "." || f == "..") sheet_fail(line, "not a plain file name: " + f);
            sheet.files = values;
        } else if (key == "glyph" && values.size() == 1) {
            Glyph g;
            g.code = g.source = parse_char(values[0], line);
            while (i + 1 < lines.size() && !lines[i + 1].empty()) {
                const std::string& row = lines[++i];
                if (row.find_first_not_of("#.") != std::string::npos) sheet_fail(int(i + 1), "a glyph row holds only # and .");
                if (!g.rows.empty() && row.size() != g.rows[0].size()) sheet_fail(int(i + 1), "the rows differ in width");
                g.rows.push_back(row);
            }
            g.height = static_cast<int>(g.rows.size());
            g.width = g.rows.empty() ? 0 : static_cast<int>(g.rows[0].size());
            if (!sheet.glyphs.emplace(g.code, g).second) sheet_fail(line, "the character is given twice: " + values[0]);
        } else if (key == "same" && values.size() == 2) {
            Glyph g;
            g.code = parse_char(values[0], line);
            g.source = parse_char(values[1], line);
            shared.emplace_back(g, line);
        } else {
            sheet_fail(line, "unknown line: " + lines[i]);
        }
    }
    for (auto& [g, line] : shared) {
        const auto source = sheet.glyphs.find(g.source);
        if (source == sheet.glyphs.end() || source->second.source != g.source) sheet_fail(line, "the source is no drawn glyph");
        g.width = source->second.width;
        g.height = source->second.height;
        if (!sheet.glyphs.emplace(g.code, g).second) sheet_fail(line, "the character is given twice");
    }
    if (sheet.height < 0) throw vnta::Exception("the sheet gives no height");
    if (sheet.files.empty()) throw vnta::Exception("the sheet names no files");
    if (sheet.glyphs.size() > 0xFFFF) throw vnta::Exception("too many glyphs");
    if (sheet.metric < 0) sheet.metric = sheet.height;
    return sheet;
}

// The rows of the glyph that draws character c: its own, or those of its "same" source; nullptr
// when the sheet has no such character.
inline const Glyph* drawn_glyph(const Sheet& sheet, uint16_t c) {
    const auto it = sheet.glyphs.find(c);
    if (it == sheet.glyphs.end()) return nullptr;
    const auto source = sheet.glyphs.find(it->second.source);
    return source == sheet.glyphs.end() ? nullptr : &source->second;
}

}  // namespace vnta::tools
