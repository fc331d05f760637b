#pragma once
// Bitmap fonts: a glyph per 16-bit character code, read from a font file, with the text
// measuring and line breaking the widgets and the surface text use. Main thread only.
//
// Font file (little-endian): a 64-byte name ended by a zero byte; uint16 glyph count N, Metric
// and Height; then N records of uint16 code, int16 Width, int16 Height and uint16 Source, each
// followed by its Width x Height bitmap bytes (rows top to bottom, 0 empty, else ink) only when
// Source equals the code. A character draws the bitmap of its Source glyph; a code given twice
// takes the last record. Fonts come from mods: a record with a negative size or a bitmap that
// runs past the end of the file ends the read, keeping what was read before, and a line goes to
// the graphics log.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

// The pixels between characters beside each glyph's width: 0 at a screen width of 640, else 1.
// The display sets it.
extern int32_t letter_spacing;

class TDXFont;
// The five user-interface fonts, [1] the smallest to [5] the largest ([0] unused); loaded at
// start-up by the interface fonts (load_ui_fonts), empty before.
extern std::array<std::unique_ptr<TDXFont>, 6> ui_fonts;
// Font 1, the font every new surface gets; nil while the fonts are not loaded.
TDXFont* default_ui_font();

struct tdxglyph {
    int16_t Width = 0;
    int16_t Height = 0;
    uint16_t Source = 0;                // the code whose bitmap this character draws
    std::unique_ptr<uint8_t[]> Bitmap;  // Width x Height bytes; nil when drawn from another glyph
};

// The 65,536 glyph entries, indexed by character code; entries the file did not give are all
// zero. Kept in pages of 256 made on first write, so a font holds only the ranges it covers.
class tglyph_table {
public:
    static constexpr size_t page_size = 256;
    static constexpr size_t page_count = 256;
    size_t size() const { return page_size * page_count; }
    const tdxglyph& operator[](char16_t code) const {
        const auto& page = pages_[code >> 8];
        return page ? (*page)[code & 0xFF] : empty_glyph();
    }
    tdxglyph& operator[](char16_t code) {
        auto& page = pages_[code >> 8];
        if (!page) page = std::make_unique<std::array<tdxglyph, page_size>>();
        return (*page)[code & 0xFF];
    }

private:
    static const tdxglyph& empty_glyph() {
        static const tdxglyph empty;
        return empty;
    }
    std::array<std::unique_ptr<std::array<tdxglyph, page_size>>, page_count> pages_;
};

// A line of wrapped text: its first character (1-based) and its length.
struct ttext_line {
    int32_t start = 0;
    int32_t length = 0;
    friend bool operator==(const ttext_line&, const ttext_line&) = default;
};

class TDXFont {
public:
    static constexpr size_t glyph_count = 65536;
    static constexpr size_t header_size = 70;
    static constexpr size_t record_size = 8;

    // The font of the data file of that name; an empty name gives an empty font (no glyphs,
    // height 0), and so does a file no data layer holds (with a log line).
    explicit TDXFont(std::string_view file_name = {});
    // The font read from the bytes of a font file; `name` is for the log.
    static std::unique_ptr<TDXFont> from_bytes(std::string_view bytes, std::string_view name);

    std::string Name;
    int32_t Metric = 0;
    int32_t Height = 0;
    tglyph_table Glyphs;

    // The glyph a character is drawn with (its Source's entry).
    const tdxglyph& source_glyph(char16_t c) const { return Glyphs[Glyphs[c].Source]; }

    // The sum of each character's own glyph width + letter_spacing.
    int32_t TextWidth(std::u16string_view text) const;
    // How many of the characters First..Last (1-based; -1 for Last is the end, -1 for First is 1)
    // fit into MaxWidth; Last - First + 1 when Last < First.
    int32_t FitCount(std::u16string_view text, int32_t max_width, int32_t last, int32_t first) const;
    // The characters that fit; empty for a negative width.
    std::u16string TruncateToWidth(std::u16string_view text, int32_t max_width) const;
    // Breaks the text into lines no wider than MaxWidth: before the run of blanks that ends at or
    // before the first character that does not fit; a carriage return ends its line and belongs to
    // it; a word wider than the width is cut at the width; wrapping stops when not even one
    // character fits. `lines` may be nil.
    void WrapText(std::u16string_view text, int32_t max_width, std::vector<ttext_line>* lines, int32_t& line_count,
                  int32_t& max_line_width) const;

private:
    void read(std::string_view bytes, std::string_view name);
};

}  // namespace vnta
