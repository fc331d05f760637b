/*
 * Builds and frees 16-bit pixel layers, some with a z plane, and 8-bit layers, and moves pixels
 * between them, window rows and plain buffers. Creation runs through one size check, then adds
 * zeroed planes and enters the layer in a shared log, from which its destructor takes it out
 * again. Some routines address memory rows directly, while others treat the layer as a torus whose
 * origin is scroll_x, scroll_y and wrap at its edges, so the two kinds agree only while the scroll
 * is 0. Rectangles are widened to 64 bits before arithmetic. Bad arguments either throw
 * ELayerException or end the call quietly, depending on the routine.
 */
#include "gfx/layer.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "gfx/colour_packing.hpp"
#include "gfx/view_colour_tables.hpp"

namespace vnta {

// Both logs exist from program start until close_layer_logs sets the pointers to null, so code
// that touches them tests the pointer first.
TLlog* layer_log = new TLlog("layer");
TL256log* layer256_log = new TL256log("layer256");

void TLlog::LogObject(const void*) { log_write(log_channel_objects, name() + ": unknow"); }
void TL256log::LogObject(const void*) { log_write(log_channel_objects, name() + ": unknow"); }

// The remaining entries are written out before the logs go. Nulling the pointers matters: a layer
// destroyed later still has logged set, and its destructor skips Remove only because the pointer
// is null.
void close_layer_logs() {
    if (layer_log) layer_log->LogAll();
    if (layer256_log) layer256_log->LogAll();
    delete layer_log;
    delete layer256_log;
    layer_log = nullptr;
    layer256_log = nullptr;
}

// Sums the size fields of the logged layers and gives -1 once the logs are closed. The log holds
// untyped pointers, so the casts are right only while layer_log is given nothing but tlayer and
// layer256_log nothing but tlayer256.
int64_t all_layers_memory() {
    if (!layer_log || !layer256_log) return -1;
    int64_t sum = 0;
    for (const void* o : layer_log->objects()) sum += static_cast<const tlayer*>(o)->size;
    for (const void* o : layer256_log->objects()) sum += static_cast<const tlayer256*>(o)->size;
    return sum;
}

// Only a layer that was really added is removed. One built without make_layer keeps logged false
// and never touches the log.
tlayer::~tlayer() {
    if (logged && layer_log) {
        try {
            layer_log->Remove(this);
        } catch (...) {  // a destructor must not throw; the entry is gone either way
        }
    }
}

tlayer256::~tlayer256() {
    if (logged && layer256_log) {
        try {
            layer256_log->Remove(this);
        } catch (...) {
        }
    }
}

// ---- inner loops ----

void fill_pixel_pairs(uint32_t* destination, size_t n, uint16_t value) {
    // Both halves of the 32-bit word hold the same pixel, so byte order does not matter: 0x1234 is
    // written as 0x12341234. n counts pairs, not pixels.
    std::fill_n(destination, n, uint32_t(value) << 16 | value);
}

void copy_pixel_pairs(uint32_t* destination, const uint32_t* source, size_t n) {
    if (n) std::memmove(destination, source, n * 4);
}

// It has to be memmove: layer_scroll shifts a row within itself, where source and destination
// overlap. The test of n keeps a null pointer with a zero count away from the library call.
void copy_pixels(uint16_t* destination, const uint16_t* source, size_t n) {
    if (n) std::memmove(destination, source, n * 2);
}

void expand_zbytes(uint16_t* destination, const uint8_t* source, size_t n) {
    for (size_t i = 0; i < n; ++i) destination[i] = depth_byte_to_z(source[i]);
}

// n counts pixel pairs, hence the loop to 2 * n. The subtraction wraps modulo 65536, so a source
// value of 5 with k = 10 gives 65531.
void row_shifted(uint16_t* destination, const uint16_t* source, size_t n, uint16_t k) {
    for (size_t i = 0; i < 2 * n; ++i) destination[i] = static_cast<uint16_t>(source[i] - k);
}

// The pixel value itself is the index, so the table must cover every value that can occur in the
// source, up to 65536 entries. As above, n counts pairs.
void row_mapped(uint16_t* destination, const uint16_t* source, size_t n, const uint16_t* table) {
    for (size_t i = 0; i < 2 * n; ++i) destination[i] = table[source[i]];
}

// Turns each pixel into one byte from its low five bits and its top bit. With the top bit set the
// result is odd, from 93 (low bits 0) down to 31 (low bits 31). With it clear, one is added and
// bit 7 set: 0x0000 gives 94 | 128 = 222 and 0x001F gives 32 | 128 = 160.
void row_to_water_bytes(uint8_t* destination, const uint16_t* source, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint16_t v = source[i];
        uint32_t b = 31 + 2 * (31 - (v & 31u));
        if (!(v & 0x8000u)) b = (b + 1) | 128u;
        destination[i] = static_cast<uint8_t>(b);
    }
}

namespace {

[[noreturn]] void fail(std::string message) { throw ELayerException(std::move(message)); }

// v mod m in 0..m-1 for any sign of v (m > 0).
int32_t wrap(int64_t v, int32_t m) {
    // The C++ remainder takes the sign of the dividend, so -1 % 10 is -1 and needs m added to
    // become 9. The argument is 64-bit so that callers can add a coordinate and a scroll offset
    // without overflow.
    int64_t r = v % m;
    return static_cast<int32_t>(r < 0 ? r + m : r);
}

// Planes exist and have at least one pixel.
bool drawable(const tlayer& l) { return l.pixels && l.width > 0 && l.height > 0 && l.pitch > 0; }

void require_pixels(const tlayer& l, const char* routine) {
    if (!l.pixels) fail(std::string(routine) + ": no pixels");
}

// pitch is in bytes while planes are addressed as 16-bit pixels, hence the halving.
size_t row_pixels(const tlayer& l) { return static_cast<size_t>(l.pitch) / 2; }

// Takes a memory row and neither wraps nor checks it: y must already lie in 0..height-1.
uint16_t* row_at(uint16_t* plane, const tlayer& l, int64_t y) { return plane + static_cast<size_t>(y) * row_pixels(l); }

// Runs of `count` items from a row that wraps at `swidth` into a row that wraps at `dwidth`,
// cut wherever either reaches its edge.
template <typename D, typename S, typename Op>
void copy_runs(D* drow, int64_t dcol, int64_t dwidth, const S* srow, int64_t scol, int64_t swidth, int64_t count,
               Op op) {
    // Needs scol < swidth and dcol < dwidth on entry, otherwise n is 0 or less and the loop does
    // not end. Example: count 10 from column 6 of a source 8 wide into column 0 of a row 10 wide
    // makes a run of 2, then one of 8 from source column 0. A dwidth of INT64_MAX turns wrapping
    // off for the destination.
    while (count > 0) {
        const int64_t n = std::min({count, swidth - scol, dwidth - dcol});
        op(drow + dcol, srow + scol, static_cast<size_t>(n));
        count -= n;
        scol += n;
        dcol += n;
        if (scol == swidth) scol = 0;
        if (dcol == dwidth) dcol = 0;
    }
}

// Fills the logical rectangle of one plane, wrapping; at most one full turn of the layer.
void fill_wrapped(uint16_t* plane, const tlayer& l, const trect& r, uint16_t value) {
    // The rectangle is not clipped to the layer but folded onto it: left -2, right 3 on a width of
    // 10 fills columns 8, 9, 0, 1 and 2. Capping w and h at the layer's size keeps any pixel from
    // being written twice.
    int64_t w = int64_t(r.right) - r.left;
    int64_t h = int64_t(r.bottom) - r.top;
    if (w <= 0 || h <= 0) return;
    w = std::min<int64_t>(w, l.width);
    h = std::min<int64_t>(h, l.height);
    const int32_t sx = wrap(int64_t(r.left) + l.scroll_x, l.width);
    int32_t sy = wrap(int64_t(r.top) + l.scroll_y, l.height);
    const int64_t first = l.width - sx;
    for (int64_t i = 0; i < h; ++i) {
        uint16_t* row = row_at(plane, l, sy);
        // first is the number of pixels from sx to the right edge; whatever exceeds it continues
        // at column 0 of the same memory row.
        if (w > first) {
            std::fill_n(row + sx, first, value);
            std::fill_n(row, w - first, value);
        } else {
            std::fill_n(row + sx, w, value);
        }
        if (++sy == l.height) sy = 0;
    }
}

// The part [first, end) of offsets 0..count-1 for which origin + offset lies in 0..size-1.
struct Span {
    // Half open, and end may be smaller than first or even negative when nothing overlaps, so test
    // empty() before using the difference as a length.
    int64_t first, end;
    bool empty() const { return first >= end; }
};

// Example: 10 pixels starting at -3 on a layer 5 wide give first 3 and end 8, the offsets that
// land on columns 0..4.
Span inside(int64_t count, int64_t origin, int64_t size) {
    return {std::max<int64_t>(0, -origin), std::min<int64_t>(count, size - origin)};
}

// One offset is used for both rectangles, so the parts cut off on either side are dropped from
// both and the remaining pixels stay paired.
Span both_inside(int64_t count, int64_t origin1, int64_t size1, int64_t origin2, int64_t size2) {
    const Span a = inside(count, origin1, size1), b = inside(count, origin2, size2);
    return {std::max(a.first, b.first), std::min(a.end, b.end)};
}

// The rectangles must be equal in size because the copies walk both with the same offset; nothing
// here scales.
void check_rect_pair(const trect& s, const tlayer* source, const trect& d, tlayer* destination) {
    if (!source) fail("paste_layer2layer_rect: srclayer=nil");
    if (!destination) fail("paste_layer2layer_rect: destlayer=nil");
    if (int64_t(s.right) - s.left != int64_t(d.right) - d.left || int64_t(s.bottom) - s.top != int64_t(d.bottom) - d.top)
        fail("!!!!!!!! a ze prej to nemuze nastat");
}

// Raw rectangle to raw rectangle, the part that lies in both layers; op(dst, src, n) per row.
template <typename Op>
void raw_rect_copy(const trect& s, const tlayer& source, const trect& d, tlayer& destination, Op op) {
    // Works on memory rows and ignores scroll and clip on both sides. Parts outside either layer
    // are left out, and an empty rectangle or a layer without pixels copies nothing.
    const int64_t w = int64_t(s.right) - s.left, h = int64_t(s.bottom) - s.top;
    if (w <= 0 || h <= 0 || !drawable(source) || !drawable(destination)) return;
    const Span xs = both_inside(w, s.left, source.width, d.left, destination.width);
    const Span ys = both_inside(h, s.top, source.height, d.top, destination.height);
    if (xs.empty() || ys.empty()) return;
    for (int64_t j = ys.first; j < ys.end; ++j)
        op(row_at(destination.pixels, destination, d.top + j) + d.left + xs.first,
           row_at(source.pixels, source, s.top + j) + s.left + xs.first, static_cast<size_t>(xs.end - xs.first));
}

std::unique_ptr<tlayer> make_layer(int32_t width, int32_t height, const char* routine) {
    // Rows are padded to an even number of pixels so that a row is a whole number of 32-bit pairs:
    // width 5 gives a pitch of 12 bytes.
    const int64_t pitch = (int64_t(width) + (width & 1)) * 2;
    // The limit counts two planes even when only one will be added, so that size and
    // zbuffer_offset, both computed later by the callers, fit in 32 bits.
    if (width < 1 || height < 1 || 2 * pitch * height + int64_t(sizeof(tlayer)) > INT32_MAX)
        fail(std::string(routine) + ": bad size " + std::to_string(width) + " x " + std::to_string(height));
    auto l = std::make_unique<tlayer>();
    l->width = width;
    l->height = height;
    l->pitch = static_cast<int32_t>(pitch);
    l->clip = trect{0, 0, width, height};
    l->is_565 = display_565;
    // Only the record is counted here; creators that report their plane memory add it afterwards.
    l->size = static_cast<int32_t>(sizeof(tlayer));
    // logged is set after Add returns, so if Add throws, the destructor does not try to remove an
    // entry that was not made.
    if (layer_log) {
        layer_log->Add(l.get());
        l->logged = true;
    }
    return l;
}

// Gives the layer `count` zeroed planes of pitch * height bytes.
void add_planes(tlayer& l, int count) {
    // The planes lie one behind the other in a single block, pixels first. plane counts 16-bit
    // pixels and zbuffer_offset counts bytes: a 5 x 4 layer has pitch 12, plane 24 and offset 48.
    // An offset of 0 is how the rest of the code recognises a layer without a z plane.
    const size_t plane = static_cast<size_t>(l.pitch) / 2 * static_cast<size_t>(l.height);
    l.planes = std::make_unique<uint16_t[]>(plane * static_cast<size_t>(count));
    l.pixels = l.planes.get();
    if (count == 2) l.zbuffer_offset = static_cast<int32_t>(plane * 2);
}

}  // namespace

// ---- creation ----

std::unique_ptr<tlayer> create_layer_header(int32_t width, int32_t height, std::string_view) {
    // The layer has no planes and pixels stays null, so routines that call require_pixels throw on
    // it until pixels are attached.
    return make_layer(width, height, "create_layer_header");
}

std::unique_ptr<tlayer> create_layer(int32_t width, int32_t height, std::string_view) {
    auto l = make_layer(width, height, "create_layer");
    add_planes(*l, 1);
    l->size += l->pitch * l->height;
    return l;
}

std::unique_ptr<tlayer> create_layer_zbuffer(int32_t width, int32_t height, std::string_view) {
    auto l = make_layer(width, height, "create_layer_zbuffer");
    add_planes(*l, 2);
    l->size += 2 * l->pitch * l->height;
    return l;
}

std::unique_ptr<tlayer> create_float_layer(int32_t width, int32_t height, std::string_view) {
    auto l = make_layer(width, height, "create_float_layer");
    add_planes(*l, 2);
    // The flag makes layer_scroll move the origin instead of the pixels, and makes routines that
    // hand out or copy plain memory rows refuse the layer.
    l->is_float = true;
    return l;
}

std::unique_ptr<tlayer256> create_layer256(int32_t width, int32_t height, std::string_view) {
    // Rows of the 8-bit layer are padded to a multiple of 4 bytes, so width 5 gives a pitch of 8.
    const int64_t pitch = (int64_t(width) + 3) / 4 * 4;
    if (width < 1 || height < 1 || pitch * height + int64_t(sizeof(tlayer256)) > INT32_MAX)
        fail("create_layer256: bad size " + std::to_string(width) + " x " + std::to_string(height));
    auto l = std::make_unique<tlayer256>();
    l->width = width;
    l->height = height;
    l->pitch = static_cast<int32_t>(pitch);
    l->plane = std::make_unique<uint8_t[]>(static_cast<size_t>(pitch * height));
    l->pixels = l->plane.get();
    l->size = static_cast<int32_t>(sizeof(tlayer256) + pitch * height);
    if (layer256_log) {
        layer256_log->Add(l.get());
        l->logged = true;
    }
    return l;
}

void free_layer(std::unique_ptr<tlayer>& layer) { layer.reset(); }

// While it is null, free_layer256 simply frees the palette itself.
void (*unregister_palette_hook)(std::unique_ptr<uint16_t[]>& palette) = nullptr;

void free_layer256(std::unique_ptr<tlayer256>& layer) {
    if (!layer) return;
    // The palette goes through the palette register, which drops its registrations and frees it.
    if (layer->palette && unregister_palette_hook) unregister_palette_hook(layer->palette);
    // Frees the palette when no hook is set; if the hook has already emptied the pointer, this
    // does nothing.
    layer->palette.reset();
    layer.reset();
}

// ---- pixel access ----

uint16_t layer_get_pixel(const tlayer* layer, int32_t x, int32_t y) {
    // x and y are memory coordinates without scroll. Outside the layer the answer is 0, which
    // cannot be told from a pixel of value 0; layer_outline_color relies on this for neighbours
    // beyond the edge.
    if (!layer || !layer->pixels || x < 0 || y < 0 || x >= layer->width || y >= layer->height) return 0;
    return row_at(layer->pixels, *layer, y)[x];
}

// Writes outside the layer are dropped, and the clip rectangle is not consulted.
void layer_put_pixel(tlayer* layer, int32_t x, int32_t y, uint16_t colour) {
    if (!layer || !layer->pixels || x < 0 || y < 0 || x >= layer->width || y >= layer->height) return;
    row_at(layer->pixels, *layer, y)[x] = colour;
}

uint16_t* layer_row(tlayer* layer, int32_t y) {
    if (!layer) return nullptr;
    // Once a float layer has scrolled, a memory row no longer matches a picture row, so a raw row
    // pointer would mislead. This test comes before the others and throws even for a row out of
    // range.
    if (layer->is_float) fail("set ground_fast_scroll:=false!!");
    if (!layer->pixels || y < 0 || y >= layer->height) return nullptr;
    return row_at(layer->pixels, *layer, y);
}

uint16_t layer_get_z(const tlayer* layer, int32_t x, int32_t y) {
    // A layer without a z plane and a position outside it both read as 0.
    if (!layer || !layer->pixels || !layer->zbuffer_offset || x < 0 || y < 0 || x >= layer->width ||
        y >= layer->height)
        return 0;
    return row_at(layer->zplane(), *layer, y)[x];
}

// Unlike layer_row, this accepts a float layer and returns the memory row with no scroll applied.
uint16_t* layer_zrow(tlayer* layer, int32_t y) {
    if (!layer || !layer->pixels || !layer->zbuffer_offset || y < 0 || y >= layer->height) return nullptr;
    return row_at(layer->zplane(), *layer, y);
}

// ---- clip rectangle ----

void kill_old_cliper(tlayer* layer) {
    if (!layer) fail("kill_old_cliper: layer=nil");
    layer->clip = trect{0, 0, layer->width, layer->height};
}

void layer_get_clip_as_rect(const tlayer* layer, trect& rect) {
    if (!layer) fail("layer_get_clip_as_rect: layer=nil");
    rect = layer->clip;
}

// The rectangle is stored as given and may reach past the layer. Call layer_cliper_is_valid to
// trim it; the fills would wrap the overhang instead of cutting it.
void set_new_cliper_r(tlayer* layer, const trect& rect) {
    if (!layer) fail("set_new_cliper_r: layer=nil");
    layer->clip = rect;
}

// Not a pure test: it trims the stored clip. On a 100 x 100 layer {-5, 0, 120, 50} becomes {0, 0,
// 100, 50} and passes, while {150, 0, 200, 50} becomes {150, 0, 100, 50}, which stays stored and
// fails.
bool layer_cliper_is_valid(tlayer* layer) {
    if (!layer) fail("layer_cliper_is_valid: layer=nil");
    trect& c = layer->clip;
    if (c.bottom > layer->height) c.bottom = layer->height;
    if (c.right > layer->width) c.right = layer->width;
    if (c.left < 0) c.left = 0;
    if (c.top < 0) c.top = 0;
    return c.top < c.bottom && c.left < c.right;
}

bool layer_clip_is_full(const tlayer* layer) {
    return layer && layer->clip == trect{0, 0, layer->width, layer->height};
}

// ---- fills ----

void clear_layer(tlayer* layer, uint16_t colour) {
    if (!layer) fail("clear_layer: layer=nil");
    // The clip is in logical coordinates, so the fill follows the scroll. A layer without pixels
    // is passed over without an error.
    if (drawable(*layer)) fill_wrapped(layer->pixels, *layer, layer->clip, colour);
}

void clear_layer_rect(const trect& rect, tlayer* layer, uint16_t colour) {
    if (!layer) fail("clear_layer_rect: layer=nil");
    if (drawable(*layer)) fill_wrapped(layer->pixels, *layer, rect, colour);
}

void clear_layer_zbuffer(tlayer* layer, uint16_t value) {
    if (!layer) fail("clear_layer_zbuffer: layer=nil");
    if (!layer->zbuffer_offset || !layer->pixels) fail("clear_layer_zbuffer: no zbuffer");
    if (!drawable(*layer)) return;
    // When everything is cleared the scroll position makes no difference, so the plane can be
    // filled in one go, pitch / 4 pairs a row: 3 pairs for a width of 5 and a pitch of 12.
    if (layer_clip_is_full(layer))  // the whole plane, the padding of odd widths included
        fill_pixel_pairs(reinterpret_cast<uint32_t*>(layer->zplane()),
                         static_cast<size_t>(layer->pitch) / 4 * static_cast<size_t>(layer->height), value);
    else
        fill_wrapped(layer->zplane(), *layer, layer->clip, value);
}

// ---- copies ----

void paste_layer2layer(const tlayer* source, tlayer* destination) {
    if (!source) fail("paste_layer2layer: layer1=nil");
    if (!destination) fail("paste_layer2layer: layer2=nil");
    require_pixels(*source, "paste_layer2layer");
    require_pixels(*destination, "paste_layer2layer");
    if (!drawable(*source) || !drawable(*destination)) return;
    const tlayer& s = *source;
    tlayer& d = *destination;
    // Depth moves along only when both layers have a z plane; otherwise the destination's depth,
    // if it has one, is left as it was.
    const bool z = s.zbuffer_offset && d.zbuffer_offset;
    int32_t sx = wrap(s.scroll_x, s.width), sy = wrap(s.scroll_y, s.height);
    const int32_t dx = wrap(d.scroll_x, d.width);
    int32_t dy = wrap(d.scroll_y, d.height);
    // The pitches must match too, because a block copy takes the row padding with it and would
    // shift every later row if the strides differed.
    if (sx == 0 && sy == 0 && dx == 0 && dy == 0 && s.width == d.width && s.height == d.height && s.pitch == d.pitch) {
        const size_t n = row_pixels(s) * static_cast<size_t>(s.height);  // one block per plane
        copy_pixels(d.pixels, s.pixels, n);
        if (z) copy_pixels(d.zplane(), s.zplane(), n);
        return;
    }
    // The whole destination is covered, whatever the source size: a smaller source repeats like a
    // tile. A source 4 wide on a destination 10 wide gives runs of 4, 4 and 2. Both row counters
    // start at their own scroll offset and wrap separately.
    for (int32_t i = 0; i < d.height; ++i) {
        copy_runs(row_at(d.pixels, d, dy), dx, d.width, row_at(s.pixels, s, sy), sx, s.width, d.width, copy_pixels);
        if (z)
            copy_runs(row_at(d.zplane(), d, dy), dx, d.width, row_at(s.zplane(), s, sy), sx, s.width, d.width,
                      copy_pixels);
        if (++sy == s.height) sy = 0;
        if (++dy == d.height) dy = 0;
    }
}

void paste_layer2win(const tlayer* layer, twindow* window) {
    if (!layer) fail("paste_layer2win: layer=nil");
    if (!window) fail("paste_layer2win: win=nil");
    // Whole pairs are copied, so an odd common width loses its last column: 7 gives 3 pairs, or 6
    // pixels.
    const int32_t pairs = std::min<int32_t>(layer->width, window->width16) / 2;
    if (pairs < 1) fail("paste_layer2win: len=0");
    require_pixels(*layer, "paste_layer2win");
    // The row count is also bounded by the window's row table, since each row is reached through
    // its own pointer and the rows need not be adjacent.
    const int64_t rows = std::min<int64_t>({layer->height, window->height16, int64_t(window->rows.size())});
    for (int64_t i = 0; i < rows; ++i)
        copy_pixels(window->rows[static_cast<size_t>(i)], row_at(layer->pixels, *layer, i), size_t(pairs) * 2);
}

void paste_win2layer(const twindow* window, tlayer* layer) {
    if (!layer) fail("paste_winlayer2: layer=nil");
    if (!window) fail("paste_win2layer: win=nil");
    // The reverse of paste_layer2win with the same limits. Rows go to memory rows of the layer,
    // with its scroll and clip ignored.
    const int32_t pairs = std::min<int32_t>(layer->width, window->width16) / 2;
    if (pairs < 1) fail("paste_win2layer: len=0");
    require_pixels(*layer, "paste_win2layer");
    const int64_t rows = std::min<int64_t>({layer->height, window->height16, int64_t(window->rows.size())});
    for (int64_t i = 0; i < rows; ++i)
        copy_pixels(row_at(layer->pixels, *layer, i), window->rows[static_cast<size_t>(i)], size_t(pairs) * 2);
}

void paste_win2layer_bytes(const twindow* window, tlayer* layer) {
    if (!layer) fail("paste_winlayer2: layer=nil");
    if (!window) fail("paste_win2layer: win=nil");
    // One window pixel becomes one byte, so a layer row of width pixels takes up to width * 2 of
    // them: a layer 100 wide and a window 640 wide give 200. This is the packing that
    // paste_layer2layer_clipxy_zbuffer reads.
    const int64_t count = std::min<int64_t>(int64_t(layer->width) * 2, window->width16);
    if (count < 1) fail("paste_win2layer: len=0");
    require_pixels(*layer, "paste_win2layer");
    const int64_t rows = std::min<int64_t>({layer->height, window->height16, int64_t(window->rows.size())});
    for (int64_t i = 0; i < rows; ++i)
        row_to_water_bytes(reinterpret_cast<uint8_t*>(row_at(layer->pixels, *layer, i)), window->rows[size_t(i)],
                           size_t(count));
}

namespace {

// The rows and pairs of paste_layer2win for a copy of the z-plane; every check before a pixel moves.
template <typename Row>
void paste_layer_z(const tlayer* layer, twindow* window, Row row) {
    if (!layer) fail("paste_layer2win: layer=nil");
    if (!window) fail("paste_layer2win: win=nil");
    const int32_t pairs = std::min<int32_t>(layer->width, window->width16) / 2;
    if (pairs < 1) fail("paste_layer2win: len=0");
    require_pixels(*layer, "paste_layer2win");
    // Without this test zplane() would have no second plane to refer to.
    if (!layer->zbuffer_offset) fail("paste_layer2win: no z-buffer");
    const int64_t rows = std::min<int64_t>({layer->height, window->height16, int64_t(window->rows.size())});
    for (int64_t i = 0; i < rows; ++i) row(window->rows[size_t(i)], row_at(layer->zplane(), *layer, i), size_t(pairs));
}

}  // namespace

// The lambda passes on the pair count it receives; row_shifted doubles it to pixels.
void paste_layer_z_shifted(const tlayer* layer, twindow* window, uint16_t k) {
    paste_layer_z(layer, window, [k](uint16_t* d, const uint16_t* s, size_t n) { row_shifted(d, s, n, k); });
}

void paste_layer_z_mapped(const tlayer* layer, twindow* window, const uint16_t* table) {
    // Tested here because paste_layer_z does not know about the table and the row loop would read
    // through it.
    if (!table) fail("paste_layer2win: table=nil");
    paste_layer_z(layer, window, [table](uint16_t* d, const uint16_t* s, size_t n) { row_mapped(d, s, n, table); });
}

void paste_layer2linear_clip(const tlayer* layer, const trect& rect, std::span<uint16_t> buffer) {
    if (!layer) fail("paste_layer2linear_clip: layer=nil");
    if (!buffer.data()) fail("paste_layer2linear_clip: backup=nil");
    // The copy reads memory rows without the scroll, which would give the wrong part of a float
    // layer.
    if (layer->is_float) fail("paste_layer2linear_manclip: float begin not implemented!");
    const int64_t w = int64_t(rect.right) - rect.left, h = int64_t(rect.bottom) - rect.top;
    if (w <= 0 || h <= 0) return;
    // Both factors are below 2^32, so the unsigned 64-bit product cannot overflow. The buffer must
    // hold the full rectangle, even the part outside the layer.
    if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > buffer.size())
        fail("paste_layer2linear_clip: backup too small");
    if (!drawable(*layer)) return;
    // The buffer keeps the stride of the unclipped rectangle. With a left edge of -2 and a width
    // of 10, row j is written from j * 10 + 2, and the two entries before it keep their old
    // contents.
    const Span xs = inside(w, rect.left, layer->width), ys = inside(h, rect.top, layer->height);
    if (xs.empty() || ys.empty()) return;
    for (int64_t j = ys.first; j < ys.end; ++j)
        copy_pixels(buffer.data() + j * w + xs.first, row_at(layer->pixels, *layer, rect.top + j) + rect.left + xs.first,
                    static_cast<size_t>(xs.end - xs.first));
}

void paste_layer2562layer_clipxy(int32_t x, int32_t y, const tlayer256* source, tlayer* destination,
                                 const uint16_t* palette) {
    if (!source || !destination || !palette || !source->pixels || !drawable(*destination)) return;
    const tlayer& d = *destination;
    const trect& c = d.clip;
    const int64_t w = std::min<int64_t>(int64_t(c.right) - c.left, d.width);
    const int64_t h = std::min<int64_t>(int64_t(c.bottom) - c.top, d.height);
    if (w <= 0 || h <= 0) return;
    const int64_t tx = wrap(int64_t(c.left) + d.scroll_x, d.width);
    int32_t ty = wrap(int64_t(c.top) + d.scroll_y, d.height);
    // x and y name the source pixel that belongs to logical position 0, 0 of the destination, so
    // the clip's corner is added to reach the first pixel drawn.
    const int64_t sx = int64_t(x) + c.left, sy = int64_t(y) + c.top;
    const Span xs = inside(w, sx, source->width);  // pixels whose source lies outside stay
    // ty advances in the loop header so that a row skipped by continue still moves the destination
    // on.
    for (int64_t j = 0; j < h; ++j, ty = ty + 1 == d.height ? 0 : ty + 1) {
        const int64_t sr = sy + j;
        if (xs.empty() || sr < 0 || sr >= source->height) continue;
        const uint8_t* src = source->pixels + sr * source->pitch + sx;
        uint16_t* row = row_at(d.pixels, d, ty);
        // Example: width 10 and tx 7 give cut 3, so offsets 0..2 land on columns 7..9 and offset 3
        // on column 0. The two loops below split the span there, sparing a wrap test per pixel.
        const int64_t cut = d.width - tx;  // offsets from here on land at column offset - cut
        for (int64_t k = xs.first; k < std::min(xs.end, cut); ++k) row[tx + k] = palette[src[k]];
        for (int64_t k = std::max(xs.first, cut); k < xs.end; ++k) row[k - cut] = palette[src[k]];
    }
}

void paste_layer2562layer(const tlayer256* source, tlayer* destination, const uint16_t* palette) {
    if (!source) fail("paste_layer2562layer_clipxy: layer1=nil");
    if (!destination) fail("paste_layer2562layer_clipxy: layer2=nil");
    if (!palette) fail("paste_layer2562layer: palette=nil");
    if (!source->pixels || !drawable(*destination)) return;
    // Top-left corners are aligned and the common size is drawn; clip and scroll of the
    // destination play no part.
    const int32_t w = std::min(source->width, destination->width);
    const int32_t h = std::min(source->height, destination->height);
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* src = source->pixels + int64_t(r) * source->pitch;
        uint16_t* row = row_at(destination->pixels, *destination, r);
        for (int32_t c = 0; c < w; ++c) row[c] = palette[src[c]];
    }
}

void paste_layer2layer_rect_copy(const trect& source_rect, const tlayer* source, const trect& destination_rect,
                                 tlayer* destination) {
    // Must come first, since the next line dereferences both layers.
    check_rect_pair(source_rect, source, destination_rect, destination);
    raw_rect_copy(source_rect, *source, destination_rect, *destination, copy_pixels);
}

void paste_layer2layer_rect_key(const trect& source_rect, const tlayer* source, const trect& destination_rect,
                                tlayer* destination, uint16_t key) {
    check_rect_pair(source_rect, source, destination_rect, destination);
    // Source pixels equal to key are skipped and leave the destination pixel standing; the
    // comparison is on the raw 16-bit value, so key must be in the layer's own pixel format.
    raw_rect_copy(source_rect, *source, destination_rect, *destination,
                  [key](uint16_t* d, const uint16_t* s, size_t n) {
                      for (size_t i = 0; i < n; ++i)
                          if (s[i] != key) d[i] = s[i];
                  });
}

void paste_layer2layer_rect(const trect& source_rect, const tlayer* source, const trect& destination_rect,
                            tlayer* destination, uint32_t mode, uint16_t colour, std::span<const uint8_t> mask) {
    // These two tests are needed ahead of check_rect_pair because destination->is_float is read
    // before it runs.
    if (!source) fail("paste_layer2layer_rect: srclayer=nil");
    if (!destination) fail("paste_layer2layer_rect: destlayer=nil");
    if (destination->is_float) fail("paste_layer2layer_rect: destlayer is floatign!");
    check_rect_pair(source_rect, source, destination_rect, destination);
    const int64_t w = int64_t(source_rect.right) - source_rect.left, h = int64_t(source_rect.bottom) - source_rect.top;
    if (w <= 0 || h <= 0) return;

    // If several colour flags are set, plain pixels win over dimmed and dimmed over masked. The z
    // flag may accompany any of them, whereas z alone and fill are recognised only when mode
    // equals that value exactly.
    const bool pixels = mode & paste_pixels;
    const bool dimmed = !pixels && (mode & paste_dimmed);
    const bool masked = !pixels && !dimmed && (mode & paste_masked);
    const bool colours = pixels || dimmed || masked;
    const bool zvalues = (colours && (mode & paste_zvalues)) || mode == paste_zvalues;
    const bool fill = mode == paste_fill;
    if (!colours && !zvalues && !fill) return;
    // The mask holds one byte per pixel of the whole rectangle, including what is clipped away
    // later, because it is indexed with the stride w.
    if (masked && (!mask.data() || mask.size() < static_cast<uint64_t>(w) * static_cast<uint64_t>(h)))
        fail("paste_layer2layer_rect: mask=nil");
    if (zvalues && (!source->zbuffer_offset || !destination->zbuffer_offset))
        fail("paste_layer2layer_rect: no zbuffer");
    require_pixels(*destination, "paste_layer2layer_rect");
    // A fill reads no source pixels, so the source may lack them, though it must still be
    // non-null.
    if (!fill) require_pixels(*source, "paste_layer2layer_rect");
    if (!drawable(*destination) || (!fill && !drawable(*source))) return;

    // The destination is raw and does not wrap: work on the part of the rectangle inside it.
    const tlayer& s = *source;
    tlayer& d = *destination;
    const Span xs = inside(w, destination_rect.left, d.width), ys = inside(h, destination_rect.top, d.height);
    if (xs.empty() || ys.empty()) return;
    const int64_t n = xs.end - xs.first;
    if (fill) {
        for (int64_t j = ys.first; j < ys.end; ++j)
            std::fill_n(row_at(d.pixels, d, destination_rect.top + j) + destination_rect.left + xs.first, n, colour);
        return;
    }
    // Pixels cut off at the destination's left or top are skipped in the source as well. With
    // destination left -3, source left 10 and no scroll, xs.first is 3, so reading starts at
    // column 13 and writing at column 0.
    const int32_t sx = wrap(int64_t(source_rect.left) + s.scroll_x + xs.first, s.width);
    int32_t sy = wrap(int64_t(source_rect.top) + s.scroll_y + ys.first, s.height);
    const int64_t dcol = int64_t(destination_rect.left) + xs.first;
    for (int64_t j = ys.first; j < ys.end; ++j, sy = sy + 1 == s.height ? 0 : sy + 1) {
        const int64_t drow = destination_rect.top + j;
        if (colours) {
            uint16_t* out = row_at(d.pixels, d, drow) + dcol;
            const uint16_t* in = row_at(s.pixels, s, sy);
            const uint8_t* m = masked ? mask.data() + j * w + xs.first : nullptr;
            // The destination part already lies inside the layer, so only the source may wrap, and
            // the callback can run more than once per row.
            copy_runs(out, 0, INT64_MAX, in, sx, s.width, n, [&](uint16_t* o, const uint16_t* i, size_t count) {
                if (pixels) {
                    copy_pixels(o, i, count);
                } else if (dimmed) {
                    for (size_t k = 0; k < count; ++k) o[k] = dim_table[i[k]];
                } else {
                    // The mask comes in runs (a fog cell's pixels share it): each run filled, dimmed
                    // or copied whole.
                    for (size_t k = 0; k < count;) {
                        const uint8_t kind = m[k];
                        size_t end = k + 1;
                        while (end < count && m[end] == kind) ++end;
                        // Bit 2 is tested first and wins: a mask byte of 3 gives colour, 1 gives
                        // the dimmed source, and 0 or 4 a plain copy.
                        if (kind & 2)
                            std::fill(o + k, o + end, colour);
                        else if (kind & 1)
                            for (size_t q = k; q < end; ++q) o[q] = dim_table[i[q]];
                        else
                            copy_pixels(o + k, i + k, end - k);
                        k = end;
                    }
                    // m is captured by reference and moved on so that, after the source wraps, the
                    // next run continues in the mask where this one stopped.
                    m += count;
                }
            });
        }
        // Depth is copied for every pixel of the span, including those the mask filled or dimmed.
        if (zvalues)
            copy_runs(row_at(d.zplane(), d, drow) + dcol, 0, INT64_MAX, row_at(s.zplane(), s, sy), sx, s.width, n,
                      copy_pixels);
    }
}

void paste_layer2layer_clipxy_zbuffer(int32_t x, int32_t y, const tlayer* source, tlayer* destination) {
    if (!source) fail("paste_layer2layer_clipxy_zbuffer: layer1=nil");
    if (!destination) fail("paste_layer2layer_clipxy_zbuffer: layer2=nil");
    // Here the source's pixel plane is the depth data, packed one byte per value, so only the
    // destination needs a z plane.
    if (!destination->zbuffer_offset || !destination->pixels) fail("paste_layer2layer_clipxy_zbuffer: layer2 no zbuffer");
    require_pixels(*source, "paste_layer2layer_clipxy_zbuffer");
    if (!drawable(*source) || !drawable(*destination)) return;
    const tlayer& s = *source;
    tlayer& d = *destination;
    const trect& c = d.clip;
    const int64_t w = std::min<int64_t>(int64_t(c.right) - c.left, d.width);
    const int64_t h = std::min<int64_t>(int64_t(c.bottom) - c.top, d.height);
    if (w <= 0 || h <= 0) return;
    // Columns of the source are therefore bytes, and x counts bytes too. The wrap comes at width *
    // 2, not at the pitch, which keeps row padding out of the picture.
    const int32_t source_bytes = s.width * 2;  // depth bytes per source row
    const int32_t scol = wrap(int64_t(x) + s.scroll_x + c.left, source_bytes);
    int32_t srow = wrap(int64_t(y) + s.scroll_y + c.top, s.height);
    const int32_t dcol = wrap(int64_t(c.left) + d.scroll_x, d.width);
    int32_t drow = wrap(int64_t(c.top) + d.scroll_y, d.height);
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.pixels);
    for (int64_t j = 0; j < h; ++j) {
        // Each source byte yields one 16-bit depth value. A source 100 wide holds 200 values a
        // row, so from column 0 a destination 640 wide is covered by runs of 200, 200, 200 and 40.
        copy_runs(row_at(d.zplane(), d, drow), dcol, d.width, bytes + int64_t(srow) * s.pitch, scol, source_bytes, w,
                  expand_zbytes);
        if (++srow == s.height) srow = 0;
        if (++drow == d.height) drow = 0;
    }
}

// ---- scrolling, recolouring, lines ----

void layer_scroll(tlayer* layer, int32_t dx, int32_t dy) {
    if (!layer) fail("layer_scroll: layer=nil");
    tlayer& l = *layer;
    if (l.width <= 0 || l.height <= 0) return;
    // Widened so that negating the most negative 32-bit value below stays in range.
    int64_t mx = dx, my = dy;
    // Shifts of a full turn or more are reduced and keep their sign: on a width of 100, 250
    // becomes 50, -250 becomes -50 and 100 becomes 0. The row and column counts further down rely
    // on |mx| < width and |my| < height.
    if (mx >= l.width) mx %= l.width;
    else if (mx <= -l.width) mx = -((-mx) % l.width);
    if (my >= l.height) my %= l.height;
    else if (my <= -l.height) my = -((-my) % l.height);
    // Moving the origin back moves the picture forward: with width 100 and scroll 0, dx = 10 gives
    // scroll 90, and logical column 10 now reads memory column 0. No pixel is touched, so what
    // leaves on one side reappears on the other.
    if (l.is_float) {
        l.scroll_x = wrap(l.scroll_x - mx, l.width);
        l.scroll_y = wrap(l.scroll_y - my, l.height);
        return;
    }
    require_pixels(l, "layer_scroll");
    const int64_t w = l.width;
    auto move_plane = [&](uint16_t* plane) {
        auto move_row = [&](int64_t r) {
            uint16_t* to = row_at(plane, l, r);
            const uint16_t* from = row_at(plane, l, r - my);
            // The copy must precede the fill: with my = 0 both pointers name the same row, and
            // zeroing first would destroy pixels still to be moved. Uncovered columns become 0.
            if (mx >= 0) {
                copy_pixels(to + mx, from, static_cast<size_t>(w - mx));
                std::fill_n(to, mx, uint16_t(0));
            } else {
                copy_pixels(to, from - mx, static_cast<size_t>(w + mx));
                std::fill_n(to + w + mx, -mx, uint16_t(0));
            }
        };
        // Moving down, rows are handled from the bottom up, and moving up from the top down, so
        // each source row is read before it is overwritten. Rows uncovered at the top or bottom
        // are not written and keep their old contents.
        if (my >= 0)
            for (int64_t r = l.height - 1; r >= my; --r) move_row(r);
        else
            for (int64_t r = 0; r <= l.height - 1 + my; ++r) move_row(r);
    };
    move_plane(l.pixels);
    // Depth has to shift with the pixels, or the two planes would no longer describe the same
    // picture.
    if (l.zbuffer_offset) move_plane(l.zplane());
}

void layer_outline_color(tlayer* layer, uint16_t a, uint16_t b, const trect& rect) {
    if (!layer || !drawable(*layer)) return;
    // The outermost row and column of the rectangle on each side are left alone, though they are
    // still read as neighbours of the pixels inside.
    const int64_t x0 = std::max<int64_t>(int64_t(rect.left) + 1, 0), x1 = std::min<int64_t>(int64_t(rect.right) - 1, layer->width);
    const int64_t y0 = std::max<int64_t>(int64_t(rect.top) + 1, 0), y1 = std::min<int64_t>(int64_t(rect.bottom) - 1, layer->height);
    for (int64_t y = y0; y < y1; ++y) {
        uint16_t* row = row_at(layer->pixels, *layer, y);
        for (int64_t x = x0; x < x1; ++x) {
            if (row[x] != a || a == b) continue;
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    if (dx == 0 && dy == 0) continue;
                    const uint16_t n = layer_get_pixel(layer, int32_t(x + dx), int32_t(y + dy));
                    // Neighbours of colour b do not count, so pixels recoloured earlier in the
                    // same pass cannot trigger more: the outline stays one pixel thick although
                    // the work is done in place. Neighbours outside the layer read as 0 and make
                    // an edge unless a or b is 0.
                    edge = n != a && n != b;
                }
            if (edge) row[x] = b;
        }
    }
}

void layer_line_hv(tlayer* layer, uint16_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!layer || !drawable(*layer)) return;
    const int32_t w = layer->width, h = layer->height;
    // Ends are half open whichever way the line is given: y from 2 to 5 or from 5 to 2 draws rows
    // 2, 3 and 4. Equal end points draw nothing, and neither does a slanted line, which matches no
    // branch.
    if (x1 == x2) {
        if (x1 < 0 || x1 >= w) return;
        y1 = std::clamp(y1, 0, h - 1);
        y2 = std::clamp(y2, 0, h - 1);
        for (int32_t y = std::min(y1, y2); y < std::max(y1, y2); ++y) row_at(layer->pixels, *layer, y)[x1] = colour;
    }
    if (y1 == y2) {
        if (y1 < 0 || y1 >= h) return;
        x1 = std::clamp(x1, 0, w - 1);
        x2 = std::clamp(x2, 0, w - 1);
        std::fill(row_at(layer->pixels, *layer, y1) + std::min(x1, x2), row_at(layer->pixels, *layer, y1) + std::max(x1, x2),
                  colour);
    }
}

void layer_apply_table(tlayer* layer) {
    if (!layer || !drawable(*layer)) return;
    // Every visible pixel is replaced, whatever the clip or scroll, and row padding is left out.
    // The pixel value is the table index.
    for (int32_t y = 0; y < layer->height; ++y) {
        uint16_t* row = row_at(layer->pixels, *layer, y);
        for (int32_t x = 0; x < layer->width; ++x) row[x] = grey_table[row[x]];
    }
}

// Converts in place. The span carries no record of its format, so the caller must know that the
// pixels are still 5-6-5.
void convert_565_to_555(std::span<uint16_t> pixels) {
    for (uint16_t& p : pixels) p = color565_to_555(p);
}

}  // namespace vnta
