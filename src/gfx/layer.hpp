#pragma once
// Drawing layers: rectangular buffers of 16-bit pixels in the display's format, optionally with a
// z-plane of 16-bit depth values, a clip rectangle and a scroll origin at which the stored image
// wraps around; and 8-bit layers with a palette.
//
// Raw coordinates address the stored pixels (column 0..width-1, row 0..height-1). Logical (x, y)
// lies at raw ((x + scroll x) mod width, (y + scroll y) mod height). The clip rectangle is
// logical, right and bottom exclusive. Routines described as wrapping use logical coordinates,
// the others raw ones.
//
// Every routine stays inside the planes whatever rectangle it is given: wrapping routines cover
// at most one full turn of the layer, raw routines work on the part of a rectangle that lies in
// the layer (trimming source and destination alike), and empty or inverted rectangles do
// nothing. Errors are ELayerException with a message naming the routine; no state changes before
// a check. Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "base/log_channels.hpp"
#include "gfx/draw_errors.hpp"
#include "gfx/pixel_window.hpp"
#include "gfx/rect.hpp"

namespace vnta {

struct tlayer {
    int32_t width = 0;
    int32_t height = 0;
    int32_t scroll_x = 0;  // raw column of logical column 0, kept in 0..width-1
    int32_t scroll_y = 0;  // raw row of logical row 0, kept in 0..height-1
    // A float layer scrolls by moving its origin only; routines that need plain rows refuse it.
    bool is_float = false;
    // Bytes per row: the width rounded up to an even number of pixels, times 2, so rows start on
    // 4-byte boundaries (records lent by surfaces and images may differ).
    int32_t pitch = 0;
    // Bytes from the first pixel to the first z value (the z-plane follows the pixel plane with the
    // same pitch and height); 0 means no z-buffer.
    int32_t zbuffer_offset = 0;
    uint16_t* pixels = nullptr;
    trect clip;
    // A block that holds the planes as part of a larger allocation; none for the layers made here.
    bool owns_base = false;
    std::shared_ptr<void> base_block;
    bool is_565 = true;  // display_565 when the layer was made
    int32_t size = 0;    // bytes held: the record and the planes allocated with it

    std::unique_ptr<uint16_t[]> planes;  // the planes allocated by the creators
    bool logged = false;                 // listed in layer_log

    tlayer() = default;
    ~tlayer();
    tlayer(const tlayer&) = delete;
    tlayer& operator=(const tlayer&) = delete;

    uint16_t* zplane() const {
        return zbuffer_offset ? reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) + zbuffer_offset)
                              : nullptr;
    }
};

struct tlayer256 {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;  // bytes per row: the width rounded up to a multiple of 4
    uint8_t* pixels = nullptr;
    std::unique_ptr<uint16_t[]> palette;  // 256 colours, set by the creator's caller
    int32_t size = 0;

    std::unique_ptr<uint8_t[]> plane;
    bool logged = false;  // listed in layer256_log

    tlayer256() = default;
    ~tlayer256();
    tlayer256(const tlayer256&) = delete;
    tlayer256& operator=(const tlayer256&) = delete;
};

// Registries of the live layers; each lists its survivors as "<name>: unknow" on channel 9.
class TLlog : public TObjLog {
public:
    using TObjLog::TObjLog;
    void LogObject(const void* object) override;
};

class TL256log : public TObjLog {
public:
    using TObjLog::TObjLog;
    void LogObject(const void* object) override;
};

extern TLlog* layer_log;        // "layer"
extern TL256log* layer256_log;  // "layer256"
// At program end: writes both registries in full to channel 9 and frees them.
void close_layer_logs();
// The bytes held by every listed layer of both kinds; -1 once either registry is gone.
int64_t all_layers_memory();

// Creation and release. Width and height are at least 1; the name is not stored.
std::unique_ptr<tlayer> create_layer_header(int32_t width, int32_t height, std::string_view name);
std::unique_ptr<tlayer> create_layer(int32_t width, int32_t height, std::string_view name);
std::unique_ptr<tlayer> create_layer_zbuffer(int32_t width, int32_t height, std::string_view name);
std::unique_ptr<tlayer> create_float_layer(int32_t width, int32_t height, std::string_view name);
std::unique_ptr<tlayer256> create_layer256(int32_t width, int32_t height, std::string_view name);
void free_layer(std::unique_ptr<tlayer>& layer);
// Frees an 8-bit layer; its palette is handed to unregister_palette_hook first.
void free_layer256(std::unique_ptr<tlayer256>& layer);
// The palette register's unregister_palette: removes every registration of the palette, frees it
// and leaves the pointer nil. Installed by the palette register; until then a layer's palette is
// simply freed.
extern void (*unregister_palette_hook)(std::unique_ptr<uint16_t[]>& palette);

// Pixel access in raw coordinates, no clip.
uint16_t layer_get_pixel(const tlayer* layer, int32_t x, int32_t y);  // 0 for nil or outside
uint16_t layer_get_z(const tlayer* layer, int32_t x, int32_t y);      // 0 for nil, outside or no z-plane
void layer_put_pixel(tlayer* layer, int32_t x, int32_t y, uint16_t colour);
uint16_t* layer_row(tlayer* layer, int32_t y);   // nil for nil or outside; a float layer raises
uint16_t* layer_zrow(tlayer* layer, int32_t y);  // nil for nil, outside or no z-buffer

// Clip rectangle.
void kill_old_cliper(tlayer* layer);                     // the whole layer
void set_new_cliper_r(tlayer* layer, const trect& rect);  // as given
bool layer_cliper_is_valid(tlayer* layer);                // limits the clip to the layer; not empty?
bool layer_clip_is_full(const tlayer* layer);
void layer_get_clip_as_rect(const tlayer* layer, trect& rect);

// Fills (wrapping).
void clear_layer(tlayer* layer, uint16_t colour);                      // the clip rectangle
void clear_layer_rect(const trect& rect, tlayer* layer, uint16_t colour);
void clear_layer_zbuffer(tlayer* layer, uint16_t value);               // the clip in the z-plane

// Copies.
// Every logical pixel of the destination := the same logical pixel of the source (z values too
// when both have a z-buffer).
void paste_layer2layer(const tlayer* source, tlayer* destination);
// Raw rows 0..min(heights)-1, min(widths) div 2 pairs of pixels each (an odd last pixel stays).
void paste_layer2win(const tlayer* layer, twindow* window);
void paste_win2layer(const twindow* window, tlayer* layer);
// The editor's byte-plane form of paste_win2layer: raw rows 0..min(heights)-1, each window row's
// first min(window width, 2 * layer width) values turned into bytes by row_to_water_bytes and
// stored from the start of the layer's row (the water image keeps one byte per map pixel).
void paste_win2layer_bytes(const twindow* window, tlayer* layer);
// The editor's depth views: the window receives the layer's z-plane over the rows and pairs
// paste_layer2win copies, each value less k (wrapping at 16 bits) or mapped through a table of
// 65,536 colours. The errors are paste_layer2win's; a layer without a z-plane raises too.
void paste_layer_z_shifted(const tlayer* layer, twindow* window, uint16_t k);
void paste_layer_z_mapped(const tlayer* layer, twindow* window, const uint16_t* table);
// The raw rectangle, row after row, into a buffer of its width * height pixels.
void paste_layer2linear_clip(const tlayer* layer, const trect& rect, std::span<uint16_t> buffer);
// Every logical pixel (X, Y) of the destination's clip := palette[source byte at raw
// (X + x, Y + y)]; pixels whose source lies outside the source stay. Nil arguments: nothing.
void paste_layer2562layer_clipxy(int32_t x, int32_t y, const tlayer256* source, tlayer* destination,
                                 const uint16_t* palette);
// Raw pixel (c, r) of the destination := palette[source byte (c, r)].
void paste_layer2562layer(const tlayer256* source, tlayer* destination, const uint16_t* palette);
// Raw rectangle to raw rectangle of the same size; the _key form leaves the destination where
// the source pixel equals the key.
void paste_layer2layer_rect_copy(const trect& source_rect, const tlayer* source, const trect& destination_rect,
                                 tlayer* destination);
void paste_layer2layer_rect_key(const trect& source_rect, const tlayer* source, const trect& destination_rect,
                                tlayer* destination, uint16_t key);

// Modes of paste_layer2layer_rect, tested in this order: 1 the source pixels; else 2
// dim_table[source]; else 4 per mask byte (bit 1: the colour, else bit 0: dim_table[source], else
// the source); with any of these, 8 also copies the z values. Exactly 8: only the z values;
// exactly 16: the destination rectangle := the colour, the source is not read. Others: nothing.
enum : uint32_t {
    paste_pixels = 1,
    paste_dimmed = 2,
    paste_masked = 4,
    paste_zvalues = 8,
    paste_fill = 16,
};
// The source rectangle is read in logical coordinates (wrapping), the destination written in raw
// ones. The mask holds one byte per pixel of the rectangle, row by row.
void paste_layer2layer_rect(const trect& source_rect, const tlayer* source, const trect& destination_rect,
                            tlayer* destination, uint32_t mode, uint16_t colour,
                            std::span<const uint8_t> mask = {});
// The z values of the destination's clip := z values made from a plane of depth bytes stored in
// the source's pixel plane (2 * width bytes a row), seen at offset (x, y); both wrap.
void paste_layer2layer_clipxy_zbuffer(int32_t x, int32_t y, const tlayer* source, tlayer* destination);
// The z value of a depth byte: the top two bits to bits 14-15, the low six bits plus 32 below.
constexpr uint16_t depth_byte_to_z(uint8_t b) { return static_cast<uint16_t>(((b & 0xC0) << 8) | ((b & 0x3F) + 32)); }

// Moves the image by dx columns right and dy rows down. A float layer moves its origin only;
// other layers move their pixels (and z values), zeroing the columns uncovered in moved rows.
void layer_scroll(tlayer* layer, int32_t dx, int32_t dy);
// Inside the rectangle's one-pixel border: a pixel of colour a next to a colour that is neither a
// nor b becomes b.
void layer_outline_color(tlayer* layer, uint16_t a, uint16_t b, const trect& rect);
// A horizontal or vertical line in raw coordinates, clamped to the layer, the far end left out.
void layer_line_hv(tlayer* layer, uint16_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Every raw pixel := grey_table[pixel].
void layer_apply_table(tlayer* layer);
// 5-6-5 pixels to 5-5-5 in place: blue kept, bits 6-15 moved down by one.
void convert_565_to_555(std::span<uint16_t> pixels);
// The same for one pixel.
constexpr uint16_t color565_to_555(uint16_t pixel) {
    return static_cast<uint16_t>((pixel & 0x1F) | ((pixel & 0xFFC0) >> 1));
}

// Inner loops; each does nothing for n = 0.
void fill_pixel_pairs(uint32_t* destination, size_t n, uint16_t value);  // value in both halves
void copy_pixel_pairs(uint32_t* destination, const uint32_t* source, size_t n);
void copy_pixels(uint16_t* destination, const uint16_t* source, size_t n);
void expand_zbytes(uint16_t* destination, const uint8_t* source, size_t n);
// n pairs of values (2n words): each less k, or through the table.
void row_shifted(uint16_t* destination, const uint16_t* source, size_t n, uint16_t k);
void row_mapped(uint16_t* destination, const uint16_t* source, size_t n, const uint16_t* table);
// n values to n bytes: b = 31 + 2 * (31 - (v and 31)); with bit 15 of v clear, b := (b + 1) or 128.
void row_to_water_bytes(uint8_t* destination, const uint16_t* source, size_t n);

}  // namespace vnta
