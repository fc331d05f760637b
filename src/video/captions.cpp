/*
 * Shows timed captions over a video. Load or LoadData turns the lines of a file into entries
 * through ParseLine, and Draw looks up the entry for a frame and pastes it near the bottom of the
 * target. The text is rendered into the object's own layer only when the entry changes; shown
 * holds the index of the entry in that layer, -1 for none, and rect the part of the layer to
 * paste.
 */
#include "video/captions.hpp"

#include <algorithm>
#include <charconv>

#include "base/data_files.hpp"
#include "base/unicode_string_list.hpp"
#include "gfx/coloured_text.hpp"
#include "gfx/colour_packing.hpp"

namespace vnta {

namespace {

constexpr int32_t caption_text_width = caption_width - 10;
constexpr uint16_t caption_white = 65535;

// A decimal integer (optional minus sign) making up the whole text.
bool parse_decimal(std::u16string_view text, int32_t& value) {
    std::string narrow;
    for (char16_t c : text) {
        // Refused before narrowing, since the cast would turn U+0131 into '1'.
        if (c > 127) return false;
        narrow += static_cast<char>(c);
    }
    if (narrow.empty()) return false;
    const auto r = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    // The whole text must be used up: "12x" stops early, and " 12" or "+12" fails at the first
    // character.
    return r.ec == std::errc() && r.ptr == narrow.data() + narrow.size();
}

}  // namespace

TCapVideo::TCapVideo() : layer(create_layer(caption_width, caption_height, "titulky")) { clear_layer(layer.get(), key); }

TCapVideo::~TCapVideo() = default;

void TCapVideo::Load(std::string_view path) {
    entries.clear();
    loaded = false;
    shown = -1;
    if (!data_file_exists(path)) return;
    LoadData(load_data_buffer(path).value_or(std::string()));
}

void TCapVideo::LoadData(std::string_view file) {
    entries.clear();
    // The layer may still hold an old caption, but with -1 Draw pastes nothing until it has
    // rendered anew.
    shown = -1;
    TUnicodeStringList lines;
    lines.LoadFromWriBytes(file);
    for (const TUniItem& item : lines.items()) {
        if (static_cast<int32_t>(entries.size()) >= caption_max_entries) break;
        entries.push_back(ParseLine(item.text));
    }
    loaded = true;
}

// "10,50:Hi: you" gives frames 10 to 49 and the text "Hi: you", as only the first colon divides.
tcaption TCapVideo::ParseLine(std::u16string_view line) {
    const size_t colon = line.find(u':');
    if (colon == std::u16string_view::npos) return tcaption{0, 0, u"ERROR"};
    tcaption c;
    c.text = std::u16string(line.substr(colon + 1));
    const std::u16string_view head = line.substr(0, colon);
    const size_t comma = head.find(u',');
    int32_t first = 0, end = 0;
    // Numbers that are not decimal integers leave the entry at 0, 0, which never shows.
    if (comma != std::u16string_view::npos && parse_decimal(head.substr(0, comma), first) &&
        parse_decimal(head.substr(comma + 1), end)) {
        c.first = first;
        c.end = end;
    }
    return c;
}

void TCapVideo::render(const tcaption& entry) {
    std::u16string remaining = entry.text;
    trect all = null_rect;
    bool any = false;
    for (int32_t line = 0; !remaining.empty() && line < caption_max_lines; ++line) {
        std::u16string part = remaining, rest;
        split_text_at_width(part, rest, caption_text_width);
        trect r;
        // Measured at 0, 0 for the width that centres the line, then again at its final place for
        // the bounds.
        measure_coloured_text(0, 0, part, r);
        const int32_t x = (caption_width - (r.right - r.left)) / 2, y = line * 15 + 2;
        draw_coloured_text(layer.get(), x, y, part, caption_white, false);
        measure_coloured_text(x, y, part, r);
        if (r.right > r.left) {
            all = trect{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                        std::max(all.bottom, r.bottom)};
            any = true;
        }
        remaining = rest;
    }
    if (!any) {
        rect = empty_rect;
        return;
    }
    // Two pixels are added on each side, which leaves the outline room around the text, and the
    // result is cut to the layer.
    rect = trect{std::max(all.left - 2, 0), std::max(all.top - 2, 0), std::min(all.right + 2, caption_width),
                 std::min(all.bottom + 2, caption_height)};
    layer_outline_color(layer.get(), key, rgb_to_color16(80, 80, 80), rect);
}

void TCapVideo::Draw(int32_t frame, tlayer* target) {
    int32_t now = -1;
    // The end is exclusive, and where entries overlap the first in file order wins.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].first <= frame && frame < entries[i].end) {
            now = static_cast<int32_t>(i);
            break;
        }
    if (now != shown) {
        kill_old_cliper(layer.get());
        clear_layer(layer.get(), key);
        rect = empty_rect;
        shown = now;
        if (now >= 0) render(entries[static_cast<size_t>(now)]);
    }
    if (shown < 0 || !target || rect.right <= rect.left) return;
    // Centred, with the layer's lower edge 5 pixels above the target's.
    const int32_t x = target->width / 2 - caption_width / 2, y = target->height - caption_height - 5;
    const trect to{x + rect.left, y + rect.top, x + rect.right, y + rect.bottom};
    paste_layer2layer_rect_key(rect, layer.get(), to, target, key);
}

}  // namespace vnta
