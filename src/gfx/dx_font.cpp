/*
 * Parses font files into a glyph table and measures text against it. Loading goes through one
 * reader whether the bytes come from a data file or from memory, and damage leaves a usable font
 * with the glyphs read so far. All measuring adds the shared letter spacing after each character,
 * the last included, so a change of that spacing changes every later width. Wrapping is built on
 * the fit count and the text width, and positions in these methods are 1-based.
 */
#include "gfx/dx_font.hpp"

#include <algorithm>
#include <cstring>

#include "base/data_files.hpp"
#include "base/log_channels.hpp"

namespace vnta {

int32_t letter_spacing = 1;
std::array<std::unique_ptr<TDXFont>, 6> ui_fonts;

TDXFont* default_ui_font() { return ui_fonts[1].get(); }

namespace {

// Reads two bytes unchecked; the caller makes sure that both exist.
uint16_t u16_at(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

void log_font(std::string_view name, const std::string& what) {
    log_write(log_channel_graphics, "Font " + std::string(name) + ": " + what);
}

// Sums are kept in 64 bits and pinned here, so an extremely long text gives the largest int32_t
// instead of wrapping round.
int32_t clamp_to_int32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

TDXFont::TDXFont(std::string_view file_name) {
    if (file_name.empty()) return;
    const auto bytes = load_data_buffer2(file_name);
    if (!bytes) {
        log_font(file_name, "file not found, the font stays empty");
        return;
    }
    read(*bytes, file_name);
}

std::unique_ptr<TDXFont> TDXFont::from_bytes(std::string_view bytes, std::string_view name) {
    auto font = std::make_unique<TDXFont>();
    font->read(bytes, name);
    return font;
}

void TDXFont::read(std::string_view bytes, std::string_view name) {
    if (bytes.size() < header_size) {
        log_font(name, "the header is cut short, the font stays empty");
        return;
    }
    // The length is capped at 64 so that a name filling the whole field without a zero byte does
    // not run into the counts.
    Name.assign(bytes.data(), strnlen(bytes.data(), 64));
    const uint16_t count = u16_at(bytes, 64);
    Metric = u16_at(bytes, 66);
    Height = u16_at(bytes, 68);
    size_t at = header_size;
    for (uint32_t n = 0; n < count; ++n) {
        // The subtraction cannot wrap: at starts within the checked header and advances only past
        // bytes already found present.
        if (bytes.size() - at < record_size) {
            log_font(name, "glyph record " + std::to_string(n) + " of " + std::to_string(count) +
                               " is cut short; the glyphs before it are kept");
            return;
        }
        const uint16_t code = u16_at(bytes, at);
        const auto width = static_cast<int16_t>(u16_at(bytes, at + 2));
        const auto height = static_cast<int16_t>(u16_at(bytes, at + 4));
        const uint16_t source = u16_at(bytes, at + 6);
        // Must come before the size is computed, since a negative side cast to size_t would become
        // enormous.
        if (width < 0 || height < 0) {
            log_font(name, "glyph " + std::to_string(code) + " has a negative size; the glyphs before it are kept");
            return;
        }
        at += record_size;
        std::unique_ptr<uint8_t[]> bitmap;
        if (source == code) {
            const size_t size = size_t(width) * size_t(height);
            if (bytes.size() - at < size) {
                log_font(name, "the bitmap of glyph " + std::to_string(code) +
                                   " runs past the end of the file; the glyphs before it are kept");
                return;
            }
            if (size > 0) {
                bitmap = std::make_unique<uint8_t[]>(size);
                std::memcpy(bitmap.get(), bytes.data() + at, size);
            }
            at += size;
        }
        // The entry is touched only once the whole record has passed its checks, so a bad record
        // leaves no half-filled glyph. For a repeated code the move also frees the earlier bitmap.
        tdxglyph& glyph = Glyphs[code];
        glyph.Width = width;
        glyph.Height = height;
        glyph.Source = source;
        glyph.Bitmap = std::move(bitmap);
    }
}

int32_t TDXFont::TextWidth(std::u16string_view text) const {
    int64_t sum = 0;
    const tglyph_table& glyphs = Glyphs;
    for (char16_t c : text) sum += glyphs[c].Width + letter_spacing;
    return clamp_to_int32(sum);
}

// Adds widths until the sum exceeds the limit; an exact fit still counts. With glyphs 5 wide,
// spacing 1 and a limit of 20, the sums are 6, 12, 18 and 24, so 3 characters fit.
int32_t TDXFont::FitCount(std::u16string_view text, int32_t max_width, int32_t last, int32_t first) const {
    const auto length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    if (last == -1 || last > length) last = length;
    if (last < 0) last = 0;
    if (first == -1) first = 1;
    if (first > length) first = length;
    if (first < 1) first = 1;
    // Reached with an empty text too: last is 0 and first is 1, giving 0.
    if (last < first) return last - first + 1;
    int64_t sum = 0;
    for (int32_t i = first; i <= last; ++i) {
        sum += Glyphs[text[static_cast<size_t>(i - 1)]].Width + letter_spacing;
        if (sum > max_width) return i - first;
    }
    return last - first + 1;
}

std::u16string TDXFont::TruncateToWidth(std::u16string_view text, int32_t max_width) const {
    if (max_width < 0) return {};
    const int32_t n = FitCount(text, max_width, -1, -1);
    return std::u16string(text.substr(0, static_cast<size_t>(std::max(n, 0))));
}

void TDXFont::WrapText(std::u16string_view text, int32_t max_width, std::vector<ttext_line>* lines,
                       int32_t& line_count, int32_t& max_line_width) const {
    constexpr char16_t blank = 32;
    constexpr char16_t carriage_return = 13;
    const auto length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
    auto at = [&](int32_t pos) { return text[static_cast<size_t>(pos - 1)]; };  // 1-based
    if (lines) lines->clear();
    line_count = 0;
    max_line_width = 0;
    int32_t pos = 1;
    for (;;) {
        while (pos <= length && at(pos) == blank) ++pos;
        // Blanks were skipped first, so trailing blanks produce no line of their own.
        if (pos > length) return;
        int32_t n = FitCount(text, max_width, -1, pos);
        for (int32_t r = pos; r < pos + n; ++r) {  // the first carriage return within the fit ends the line
            if (at(r) == carriage_return) {
                n = r - pos;
                break;
            }
        }
        // Position of the first character after the fit, or of the carriage return that ended it.
        const int32_t cut = pos + n;
        if (cut <= length) {
            int32_t b = 0;
            // Searches backwards for a break and stops at the start of the first run found. When
            // four characters of "ab cd" fit, the cut is at d, the blank at 3 is found and the
            // line is "ab"; the next starts at c. A carriage return puts the break one past
            // itself, so it stays in the line, and an empty line has length 1.
            for (int32_t i = cut; i >= pos; --i) {
                if (at(i) == blank) {
                    b = i;
                } else if (at(i) == carriage_return) {
                    b = i + 1;
                } else if (b != 0) {
                    break;
                }
            }
            if (b != 0) n = b - pos;
        }
        // Without this the loop would never advance when the width is too small for the next
        // character.
        if (n <= 0) return;
        if (lines) lines->push_back(ttext_line{pos, n});
        max_line_width = std::max(max_line_width, TextWidth(text.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(n))));
        pos += n;
        ++line_count;
    }
}

}  // namespace vnta
