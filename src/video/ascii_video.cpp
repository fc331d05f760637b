/*
 * Draws pictures made of character cells: a bitmap font is cut into glyphs, a frame file is split
 * into run-length coded frames, and drawing a frame copies one glyph into each visible cell.
 * TAsciiVideo loads the font when constructed and the frames in Open, then either passes a draw on
 * to its TAsciiPlayer or blackens the target. Font and frames are independent and may be loaded in
 * either order, but until both are there no cell is drawn. Glyphs are stored in the display's
 * pixel format at load time, so they follow the format in force when LoadFont ran.
 */
#include "video/ascii_video.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/image_files.hpp"

namespace vnta {

namespace {

// The grid has 16 x 14 = 224 cells; ascii_glyph_count must not exceed that, or LoadFont would read
// rows below the layer.
constexpr int32_t font_columns = 16;
constexpr int32_t font_rows = 14;

// One pixel of a loaded bitmap in the display's format.
uint16_t bitmap_pixel(Bitmap& b, int32_t x, int32_t y) {
    const uint8_t* row = b.scan_line(y);
    switch (b.bits_per_pixel()) {
    case 8: {
        const uint8_t i = row[x];
        // An index past the end of the palette gives black.
        const uint32_t c = i < b.palette.size() ? b.palette[i] : 0;
        return rgb_to_color16(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
    }
    case 16: {
        const uint16_t p = load_u16le(row + size_t(x) * 2);
        // A green mask of 0x07E0 means six bits of green; other masks are read as 555. Both go
        // through 565 before the display's own format is chosen.
        const bool is565 = b.masks[1] == 0x07E0;
        const uint16_t as565 = is565 ? p : pixel_555_to_565(p);
        return display_565 ? as565 : pixel_565_to_555(as565);
    }
    case 24:
        // The bytes of a pixel lie in the order blue, green, red.
        return rgb_to_color16(row[size_t(x) * 3 + 2], row[size_t(x) * 3 + 1], row[size_t(x) * 3]);
    case 32:
        return rgb_to_color16(row[size_t(x) * 4 + 2], row[size_t(x) * 4 + 1], row[size_t(x) * 4]);
    default:
        return 0;
    }
}

}  // namespace

TAsciiPlayer::TAsciiPlayer(std::string font) : font_name(std::move(font)) {}

void TAsciiPlayer::LoadFont(std::string_view name) {
    // Emptied first, so after a failed load DrawChar finds no glyphs and draws nothing.
    glyphs.clear();
    font_name = std::string(name);
    std::unique_ptr<Bitmap> bitmap = load_data_bitmap("intro\\" + font_name);
    const int32_t need_w = font_columns * ascii_glyph_width, need_h = font_rows * ascii_glyph_height;
    // A larger picture is accepted, and only its top left part is used.
    if (!bitmap || bitmap->width() < need_w || bitmap->height() < need_h) return;
    // The grid part of the picture, converted, in a temporary layer.
    auto layer = create_layer(need_w, need_h, "tmp asciiintro layer");
    for (int32_t y = 0; y < need_h; ++y) {
        uint16_t* row = layer_row(layer.get(), y);
        for (int32_t x = 0; x < need_w; ++x) row[x] = bitmap_pixel(*bitmap, x, y);
    }
    // Glyphs lie one after another, each with its rows together, so row r of glyph c starts at (c
    // * height + r) * width.
    glyphs.resize(size_t(ascii_glyph_count) * ascii_glyph_height * ascii_glyph_width);
    for (int32_t c = 0; c < ascii_glyph_count; ++c) {
        // Codes run along the rows of the grid: code 35 sits in column 3 of row 2.
        const int32_t gx = (c % font_columns) * ascii_glyph_width, gy = (c / font_columns) * ascii_glyph_height;
        for (int32_t r = 0; r < ascii_glyph_height; ++r)
            std::memcpy(&glyphs[(size_t(c) * ascii_glyph_height + size_t(r)) * ascii_glyph_width],
                        layer_row(layer.get(), gy + r) + gx, ascii_glyph_width * sizeof(uint16_t));
    }
    free_layer(layer);
}

void TAsciiPlayer::LoadFrames(std::string_view name) {
    frames.clear();
    file_name = std::string(name);
    if (auto file = load_data_buffer(name)) LoadFramesData(*file);
}

void TAsciiPlayer::LoadFramesData(std::string_view file) {
    frames.clear();
    if (file.size() < 4) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    // Only an upper limit: nothing is reserved from it, and the loop ends as soon as the file runs
    // short.
    const uint32_t count = load_u32le(bytes);
    size_t at = 4;
    // A frame head is 13 bytes: a word that is skipped, a reserved byte, width, height and data
    // length. With its closing word, a frame of 10 data bytes takes 13 + 10 + 4 = 27.
    constexpr size_t head = 4 + 1 + 2 + 2 + 4;
    for (uint32_t i = 0; i < count; ++i) {
        // The offset never passes the end of the file, so the subtraction cannot wrap. An
        // incomplete frame ends the reading, and the frames before it are kept.
        if (file.size() - at < head) break;
        tasciiframe f;
        f.reserved = bytes[at + 4];
        f.width = load_u16le(bytes + at + 5);
        f.height = load_u16le(bytes + at + 7);
        f.data_length = load_u32le(bytes + at + 9);
        // The data and the closing reserved word must lie in the file.
        if (file.size() - at - head < uint64_t(f.data_length) + 4) break;
        f.data.assign(file.data() + at + head, f.data_length);
        frames.push_back(std::move(f));
        at += head + f.data_length + 4;
    }
}

void TAsciiPlayer::DrawChar(uint8_t code, int32_t x, tlayer* target, int32_t y) const {
    if (code >= ascii_glyph_count || glyphs.empty() || !target || !target->pixels) return;
    // A glyph that does not fit whole is left out, not clipped; the sums are 64-bit so that a
    // large position cannot overflow.
    if (x < 0 || y < 0 || int64_t(x) + ascii_glyph_width > target->width ||
        int64_t(y) + ascii_glyph_height > target->height)
        return;
    for (int32_t r = 0; r < ascii_glyph_height; ++r)
        std::memcpy(layer_row(target, y + r) + x,
                    &glyphs[(size_t(code) * ascii_glyph_height + size_t(r)) * ascii_glyph_width],
                    ascii_glyph_width * sizeof(uint16_t));
}

void TAsciiPlayer::DrawFrame(int32_t index, tlayer* target) const {
    if (frames.empty() || !target) return;
    // An index outside the range shows the nearest frame: -1 the first, one past the end the last.
    const tasciiframe& f = frames[static_cast<size_t>(std::clamp(index, 0, FrameCount() - 1))];
    const int64_t w = f.width, total = int64_t(f.width) * f.height;
    // Also keeps a width of 0 away from the divisions in draw_cells.
    if (total == 0) return;
    // Cells that could fit the target; the others are passed over without visiting them.
    const int64_t columns = std::min<int64_t>(w, target->width / ascii_glyph_width);
    const int64_t rows = std::min<int64_t>(f.height, target->height / ascii_glyph_height);
    auto draw_cells = [&](int64_t from, int64_t n, uint8_t code) {
        // Cells from..from+n-1 (row by row), only those in the visible part.
        int64_t pos = from;
        // A run that goes beyond the last cell is cut there.
        const int64_t end = std::min(from + n, total);
        while (pos < end) {
            const int64_t r = pos / w, c = pos % w;
            // Later cells lie lower still, so the rest of the run can be dropped.
            if (r >= rows) return;
            const int64_t row_end = std::min(end, (r + 1) * w);
            // With 80 cells a row and 40 visible, a run of 30 from cell 70 draws nothing in its
            // first row, then columns 0 to 19 of the next.
            for (int64_t cc = c; cc < std::min<int64_t>(columns, c + (row_end - pos)); ++cc)
                DrawChar(code, static_cast<int32_t>(cc * ascii_glyph_width), target,
                         static_cast<int32_t>(r * ascii_glyph_height));
            pos = row_end;
        }
    };
    const auto* d = reinterpret_cast<const uint8_t*>(f.data.data());
    const size_t length = f.data.size();
    int64_t pos = 0;
    // Cells the data does not reach keep what the target held before.
    for (size_t i = 0; i < length && pos < total;) {
        // 255 opens a run of three bytes, any other byte is one cell: 65, 255, 5, 32 gives one
        // cell of code 65 and five of code 32.
        if (d[i] != 255) {
            draw_cells(pos, 1, d[i]);
            ++pos;
            ++i;
            continue;
        }
        if (i + 2 >= length) break;  // a run cut short by the end of the data
        const uint8_t n = d[i + 1], code = d[i + 2];
        // A count of 0 fills the rest of the frame: at cell 1500 of 2000 it stands for 500 cells.
        const int64_t count = n == 0 ? total - pos : n;
        draw_cells(pos, count, code);
        pos += count;
        i += 3;
    }
}

void clear_video_target(tlayer* target) {
    if (!target || !target->pixels) return;
    // Each row is found through layer_row, so nothing is assumed about gaps between rows.
    for (int32_t y = 0; y < target->height; ++y) std::fill_n(layer_row(target, y), target->width, uint16_t{0});
}

// The player's constructor only stores the name; the glyphs come from the LoadFont call.
TAsciiVideo::TAsciiVideo() : player("font.bmp") { player.LoadFont("font.bmp"); }

void TAsciiVideo::Open(std::string_view name) {
    player.LoadFrames(name);
    // Worked out anew on each Open, so after a failed one DrawFrame gives black and not the frames
    // of the previous file.
    loaded = player.FrameCount() > 0;
}

void TAsciiVideo::DrawFrame(int32_t index, tlayer* target) {
    if (loaded) {
        player.DrawFrame(index, target);
    } else {
        clear_video_target(target);
    }
}

}  // namespace vnta
