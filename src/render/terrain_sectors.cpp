/*
 * Loads the ground picture, a grid of palette-indexed sectors, draws it into layers and loads the
 * numbered frames of animated ground. The world-state hooks at the end start it: the image name
 * goes through select_ground_image to load_grsec_data, which fills the shared grsec, and
 * map_animgrounds_read fills the animation slots. draw_ground_rect then cuts a screen rectangle
 * into sector pieces for draw_sector_part, which writes colours and, where the layer has one, the
 * z plane. Drawing and lookups do nothing until grsec has both grid and palette. The palette is
 * registered elsewhere by pointer, so reset_grsec unregisters it before letting it go.
 */
#include "render/terrain_sectors.hpp"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "base/log_channels.hpp"
#include "base/pak.hpp"
#include "gfx/bitmap.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/image_files.hpp"
#include "gfx/palette_register.hpp"
#include "platform/error.hpp"
#include "platform/paths.hpp"
#include "save/world_state.hpp"
#include "world/game_globals.hpp"
#include "world/screen_geometry.hpp"

namespace vnta {

tgrsec grsec;
tground_water_hooks ground_water_hooks;
std::array<std::unique_ptr<tanimground>, animground_slots> animgrounds;

namespace {

// Five 32-bit values: the number 1, sector width, sector height, columns and rows.
constexpr size_t header_size = 20;
// 256 colours of two bytes each, stored as 565.
constexpr size_t palette_bytes = 512;
// Empty whenever select_ground_image has no loaded picture to its name.
std::string loaded_ground_image;

void refuse(std::string_view name, std::string_view why) {
    log_write(13, "Terrain file " + std::string(name) + " refused: " + std::string(why));
}

}  // namespace

// Bytes of data after the kind byte. Kinds 129 to 131 are 1 to 3 with the high bit set and add a
// second plane, which has full size even beside a reduced picture. Unknown kinds give -1: the
// encoder refuses them, while the loader counts them as 0 bytes and keeps an entry without a
// picture.
int32_t grsec_kind_size(uint8_t kind) {
    switch (kind) {
        case 1: return sector_pixels;
        case 2: return sector_pixels / 2;
        case 3: return sector_pixels / 4;
        case 4: return 2;
        case 129: return 2 * sector_pixels;
        case 130: return sector_pixels / 2 + sector_pixels;
        case 131: return sector_pixels / 4 + sector_pixels;
        default: return -1;
    }
}

std::string encode_grsec_file(int32_t columns, int32_t rows, std::span<const uint16_t> palette565,
                              std::span<const tgrsec_source_sector> sectors, std::string_view water_table) {
    // The product is taken in 64 bits, so large column and row counts cannot overflow past the
    // limit check.
    if (columns < 1 || rows < 1 || int64_t(columns) * rows > max_grsec_sectors ||
        sectors.size() != size_t(columns) * size_t(rows) || palette565.size() != 256)
        throw Exception("encode_grsec_file: bad sector counts");
    std::string f;
    for (int32_t v : {1, sector_width, sector_height, columns, rows}) append_u32le(f, uint32_t(v));
    for (uint16_t c : palette565) append_u16le(f, c);
    for (const tgrsec_source_sector& s : sectors) {
        const int32_t size = grsec_kind_size(s.kind);
        std::string data = s.data;
        // A reference sector may come with its number only; its two data bytes are made here,
        // before the size check that they have to pass.
        if (s.kind == grsec_kind_reference && data.empty()) append_u16le(data, uint16_t(s.reference));
        if (size < 0 || data.size() != size_t(size)) throw Exception("encode_grsec_file: bad sector data");
        f += char(s.kind);
        f += data;
        append_u32le(f, uint32_t(grsec_record_marker));
    }
    append_u32le(f, uint32_t(grsec_end_marker));
    // Has no length of its own: the loader takes everything after the end marker as the water
    // table.
    f += water_table;
    return f;
}

bool load_grsec(std::string_view name) {
    const std::string full = "groundbi\\" + std::string(name);
    const auto file = load_data_buffer(full);
    if (!file) return false;
    return load_grsec_data(*file, full);
}

bool load_grsec_data(std::string_view file, std::string_view name) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    const size_t size = file.size();
    if (size < header_size) return false;
    // A file with another leading number or sector size is turned down without a log line, unlike
    // the damage found further on.
    if (load_i32le(bytes) != 1 || load_i32le(bytes + 4) != sector_width || load_i32le(bytes + 8) != sector_height)
        return false;
    const int32_t columns = load_i32le(bytes + 12);
    const int32_t rows = load_i32le(bytes + 16);
    if (columns < 1 || rows < 1 || int64_t(columns) * rows > max_grsec_sectors) {
        refuse(name, "bad sector count " + std::to_string(columns) + " x " + std::to_string(rows));
        return false;
    }
    const size_t count = size_t(columns) * size_t(rows);
    // Walk the records once before anything changes, so a damaged file leaves the terrain alone.
    size_t at = header_size + palette_bytes;
    if (at > size) {
        refuse(name, "no palette");
        return false;
    }
    for (size_t s = 0; s < count; ++s) {
        if (at + 1 > size) {
            refuse(name, "sector " + std::to_string(s) + " past the end");
            return false;
        }
        // This size rule must match the one in the second walk below, which reads without bounds
        // checks because this walk has proved them.
        const int32_t data = std::max(grsec_kind_size(bytes[at]), 0);
        at += 1 + size_t(data);
        // The marker's four bytes must lie inside the file before they are read. Since at grows by
        // one record between checks, it cannot run far past size.
        if (at + 4 > size) {
            refuse(name, "sector " + std::to_string(s) + " past the end");
            return false;
        }
        if (load_i32le(bytes + at) != grsec_record_marker) {
            refuse(name, "bad marker after sector " + std::to_string(s));
            return false;
        }
        at += 4;
    }
    if (at + 4 > size) {
        refuse(name, "end marker past the end");
        return false;
    }
    if (load_i32le(bytes + at) != grsec_end_marker) {
        refuse(name, "bad end marker");
        return false;
    }

    // From here on nothing fails, so the old terrain can go. Freeing it also empties the grid, so
    // the resize below yields fresh entries with no data left from the last map.
    free_grsec();
    grsec.columns = columns;
    grsec.rows = rows;
    grsec.grid.resize(count);
    // Zero-filled by make_unique; the file supplies only the first 256 entries.
    grsec.palette = std::make_unique<uint16_t[]>(tpalette16_entries);
    for (size_t i = 0; i < 256; ++i) {
        const uint16_t c = load_u16le(bytes + header_size + 2 * i);
        grsec.palette[i] = display_565 ? c : color565_to_555(c);
    }
    register_palette(grsec.palette.get(), palette_kind_terrain, 0, "Terrain", 0);
    at = header_size + palette_bytes;
    for (tgrsec_entry& e : grsec.grid) {
        e.kind = bytes[at++];
        const int32_t data = std::max(grsec_kind_size(e.kind), 0);
        if (e.kind == grsec_kind_reference) {
            // The number is stored unchecked; shown_sector tests it against the grid at each use.
            e.reference = load_i16le(bytes + at);
        } else if (data > 0) {
            e.data = std::make_unique<uint8_t[]>(size_t(data));
            std::memcpy(e.data.get(), bytes + at, size_t(data));
        }
        at += size_t(data) + 4;
    }
    at += 4;
    // The span points into the caller's file buffer, which load_grsec releases on return, so the
    // hook has to copy whatever it keeps.
    if (ground_water_hooks.load_water_image) ground_water_hooks.load_water_image(std::span<const uint8_t>(bytes + at, size - at));
    return true;
}

void reset_grsec() {
    grsec.grid.clear();
    grsec.grid.shrink_to_fit();
    if (grsec.palette) unregister_palette(grsec.palette);
    grsec.palette.reset();
    grsec.columns = 0;
    grsec.rows = 0;
}

// Also drops the water animation, which reset_grsec leaves running.
void free_grsec() {
    reset_grsec();
    if (ground_water_hooks.free_water_animation) ground_water_hooks.free_water_animation();
}

bool grsec_ready() { return !grsec.grid.empty() && grsec.palette; }

uint16_t* terrain_palette() { return grsec.palette.get(); }

// Gives the half-open range of sectors that r touches. C++ division rounds toward zero, so
// negative values need their own branch: for a size of 100, floor takes -1 to -1 and -101 to -2,
// while ceil takes -1 to 0 and 101 to 2. The 64-bit steps keep negation and the added d - 1 from
// overflowing.
void sector_range_of_rect(const trect& r, trect& b) {
    auto floor_div = [](int32_t v, int32_t d) { return v >= 0 ? v / d : -((-int64_t(v) + d - 1) / d); };
    auto ceil_div = [](int32_t v, int32_t d) { return v >= 0 ? (int64_t(v) + d - 1) / d : -(-int64_t(v) / d); };
    b.left = static_cast<int32_t>(floor_div(r.left, sector_width));
    b.top = static_cast<int32_t>(floor_div(r.top, sector_height));
    b.right = static_cast<int32_t>(ceil_div(r.right, sector_width));
    b.bottom = static_cast<int32_t>(ceil_div(r.bottom, sector_height));
}

void sector_rect(int32_t column, int32_t row, trect& r) {
    r = trect{column * sector_width, row * sector_height, column * sector_width + sector_width,
              row * sector_height + sector_height};
}

void draw_ground_rect(tlayer* layer, trect r) {
    // The limits on the rectangle and on the view keep the offset sums below within 32 bits.
    if (!layer || !grsec_ready() || rect_out_of_range(r)) return;
    const int32_t vx = view.x, vy = view.y;
    if (vx < -rect_coord_limit || vx > rect_coord_limit || vy < -rect_coord_limit || vy > rect_coord_limit) return;
    trect p = r;
    rect_offset(p, vx + terrain_origin_x, vy + terrain_origin_y);
    trect range;
    sector_range_of_rect(p, range);
    // Cuts the range to the grid, so a rectangle partly off the map draws only the sectors that
    // exist.
    const int32_t c0 = std::max(range.left, 0), c1 = std::min(range.right, grsec.columns);
    const int32_t r0 = std::max(range.top, 0), r1 = std::min(range.bottom, grsec.rows);
    for (int32_t row = r0; row < r1; ++row) {
        for (int32_t column = c0; column < c1; ++column) {
            trect target;
            sector_rect(column, row, target);
            rect_offset(target, -vx - terrain_origin_x, -vy - terrain_origin_y);
            // Clipping to r before source is derived keeps both rectangles the same size, as
            // draw_sector_part demands. If the view plus origin is 5 pixels into column 2, that
            // sector starts at -5 on the screen; clipped to a left edge of 0, its source starts at
            // 5.
            rect_clip_to(target, r);
            if (target.left >= target.right || target.top >= target.bottom) continue;
            trect source = target;
            rect_offset(source, vx - column * sector_width + terrain_origin_x, vy - row * sector_height + terrain_origin_y);
            draw_sector_part(layer, column, row, target, source);
        }
    }
}

namespace {

// The picture of sector s after one level of kind-4 reference; nil when it has none to draw.
const tgrsec_entry* shown_sector(size_t s) {
    const tgrsec_entry* e = &grsec.grid[s];
    if (e->kind == grsec_kind_reference) {
        const int32_t to = e->reference;
        if (to < 0 || size_t(to) >= grsec.grid.size()) return nullptr;
        e = &grsec.grid[size_t(to)];
        // Following one level only means that a sector referring to itself or round in a circle
        // ends here.
        if (e->kind == grsec_kind_reference) return nullptr;
    }
    return e->data ? e : nullptr;
}

// One run of n pixels from sector indices: one index a pixel at full resolution; at half
// resolution one index for two pixels. A half-resolution run that begins on the second pixel of a
// pair (`odd`) writes its first index once; an odd run ends with a single pixel.
inline void run_pixels(uint16_t* to, const uint8_t* from, int32_t n, bool half, bool odd, const uint16_t* palette) {
    if (!half) {
        for (int32_t i = 0; i < n; ++i) to[i] = palette[from[i]];
        return;
    }
    int32_t i = 0, k = 0;
    // For an odd run of 5 the indices land as 0, 1, 1, 2, 2; for an even start as 0, 0, 1, 1, 2,
    // the last written by the single-pixel line at the end.
    if (odd && n > 0) to[i++] = palette[from[k++]];
    for (; i + 1 < n; i += 2, ++k) {
        const uint16_t c = palette[from[k]];
        to[i] = c;
        to[i + 1] = c;
    }
    if (i < n) to[i] = palette[from[k]];
}

inline void run_zvalues(uint16_t* to, const uint8_t* extra, int32_t n) {
    // Ground without an extra plane still overwrites the z row, with the same value throughout, so
    // no older depth shows through.
    if (!extra) {
        std::fill_n(to, n, uint16_t(32));
        return;
    }
    for (int32_t i = 0; i < n; ++i) to[i] = depth_byte_to_z(extra[i]);
}

}  // namespace

void draw_sector_part(tlayer* layer, int32_t column, int32_t row, const trect& target, const trect& source) {
    if (!layer || !layer->pixels || !grsec_ready() || column < 0 || row < 0) return;
    if (column >= grsec.columns || row >= grsec.rows) return;
    const int32_t width = source.right - source.left, height = source.bottom - source.top;
    // The callers keep these; they are checked in every build since a breach would read outside
    // the sector.
    const bool fits = width > 0 && height > 0 && target.right - target.left == width &&
                      target.bottom - target.top == height && source.left >= 0 && source.top >= 0 &&
                      source.right <= sector_width && source.bottom <= sector_height;
    // A debug build stops here; a release build skips the sector.
    assert(fits);
    if (!fits) return;
    const tgrsec_entry* e = shown_sector(size_t(row) * size_t(grsec.columns) + size_t(column));
    if (!e) return;
    // The low seven bits give the resolution: 1 is full, 2 halves the columns, 3 halves columns
    // and rows. The high bit marks the extra plane.
    const int32_t resolution = e->kind & 0x7F;
    if (resolution < 1 || resolution > 3) return;
    const bool extra_plane = (e->kind & grsec_kind_extra) != 0;
    if (extra_plane && resolution != 1) return;  // only kind 129 carries a drawable extra plane
    const uint8_t* indices = e->data.get();
    // The extra plane follows the full index plane in the same buffer.
    const uint8_t* extras = extra_plane ? indices + sector_pixels : nullptr;
    const int32_t stride = resolution == 1 ? sector_width : sector_width / 2;
    const uint16_t* palette = grsec.palette.get();
    const bool half = resolution != 1;
    // The first index of a run that starts k pixels into a target row drawn from source row sy:
    // at half resolution the row's first index is that of source.Left div 2, each written twice
    // from the row's start.
    auto index_at = [&](int32_t k, int32_t sy) {
        // Halves source.left and k separately, so pairs count from the target's own start: left 5
        // and k 3 read index 2 + 1 = 3, not 4. A run that starts at an odd k must therefore pass
        // odd to run_pixels.
        return indices + size_t(resolution == 3 ? sy / 2 : sy) * size_t(stride) +
               size_t(half ? source.left / 2 + k / 2 : source.left + k);
    };
    uint16_t* zplane = layer->zplane();
    // The pitch is in bytes and rows are stepped in 16-bit pixels; the z plane uses the same step.
    const int32_t words = layer->pitch / 2;
    const int32_t lw = layer->width, lh = layer->height;
    if (layer->is_float) {
        // Wrapping layer: the target moves to raw coordinates; a row passing the right edge is
        // drawn in two runs, the second from column 0 continuing in the source, and rows passing
        // the bottom continue at the top. At most one turn of the layer is drawn.
        auto wrap = [](int64_t v, int32_t m) { return int32_t(((v % m) + m) % m); };
        const int32_t x0 = wrap(int64_t(target.left) + layer->scroll_x, lw);
        const int32_t y0 = wrap(int64_t(target.top) + layer->scroll_y, lh);
        const int32_t n = std::min(width, lw), rows = std::min(height, lh);
        // On a layer 100 wide, x0 90 and n 30 give 10 pixels at the right edge and 20 from column
        // 0.
        const int32_t first = std::min(n, lw - x0), second = n - first;
        for (int32_t i = 0; i < rows; ++i) {
            const int32_t sy = source.top + i;
            // One subtraction is enough, since y0 is below lh and at most lh rows are drawn.
            const int32_t ty = y0 + i < lh ? y0 + i : y0 + i - lh;
            uint16_t* pixel_row = layer->pixels + size_t(ty) * size_t(words);
            run_pixels(pixel_row + x0, index_at(0, sy), first, half, false, palette);
            if (second > 0) run_pixels(pixel_row, index_at(first, sy), second, half, (first & 1) != 0, palette);
            if (zplane) {
                uint16_t* z_row = zplane + size_t(ty) * size_t(words);
                const uint8_t* ex = extras ? extras + size_t(sy) * sector_width + size_t(source.left) : nullptr;
                run_zvalues(z_row + x0, ex, first);
                if (second > 0) run_zvalues(z_row, ex ? ex + first : nullptr, second);
            }
        }
        return;
    }
    // Other layers: the part of the target inside the layer, the source trimmed alike.
    trect t = target;
    rect_clip_to(t, trect{0, 0, lw, lh});
    if (t.left >= t.right || t.top >= t.bottom) return;
    // Columns cut off at the left: a target starting at -3 gives k 3, so the run begins on the
    // second pixel of a pair at half resolution.
    const int32_t k = t.left - target.left;
    const int32_t sx = source.left + k;
    const int32_t n = t.right - t.left;
    for (int32_t ty = t.top; ty < t.bottom; ++ty) {
        // Counted from the unclipped target top, so rows cut off above are skipped in the source
        // as well.
        const int32_t sy = source.top + (ty - target.top);
        run_pixels(layer->pixels + size_t(ty) * size_t(words) + size_t(t.left), index_at(k, sy), n, half, (k & 1) != 0, palette);
        if (zplane)
            run_zvalues(zplane + size_t(ty) * size_t(words) + size_t(t.left),
                        extras ? extras + size_t(sy) * sector_width + size_t(sx) : nullptr, n);
    }
}

uint8_t terrain_extra_at(int32_t x, int32_t y) {
    if (!grsec_ready()) return 0;
    const int64_t px = int64_t(x) + terrain_origin_x, py = int64_t(y) + terrain_origin_y;
    // Must come before the division, which would round a small negative position to column or row
    // 0.
    if (px < 0 || py < 0) return 0;
    const int64_t column = px / sector_width, row = py / sector_height;
    if (column >= grsec.columns || row >= grsec.rows) return 0;
    const tgrsec_entry* e = shown_sector(size_t(row) * size_t(grsec.columns) + size_t(column));
    // The exact kind is required because the offset below assumes a full index plane in front.
    // Other kinds and places off the map give 0.
    if (!e || e->kind != (grsec_kind_full | grsec_kind_extra)) return 0;
    return e->data[size_t(sector_pixels) + size_t(py % sector_height) * sector_width + size_t(px % sector_width)];
}

// Set by select_ground_image even when the load fails, and left set by free_ground_image.
bool ground_image_chosen = false;

// The same name is loaded once while its terrain is in place. Otherwise the old terrain goes
// first, so a failed load leaves no ground and an empty name, and the next call with that name
// tries again.
void select_ground_image(std::string_view name) {
    ground_image_chosen = true;
    if (grsec_ready() && name == loaded_ground_image) return;
    free_grsec();
    loaded_ground_image.clear();
    if (load_grsec(name)) loaded_ground_image = std::string(name);
}

const std::string& ground_image_name() { return loaded_ground_image; }

void free_ground_image() {
    free_grsec();
    loaded_ground_image.clear();
}

// ---- animated ground ----

void free_animground(int32_t slot) {
    if (slot < 0 || slot >= animground_slots) return;
    auto& item = animgrounds[size_t(slot)];
    if (!item) return;
    for (auto& f : item->frames) free_layer256(f);
    for (auto& f : item->frame_layers) free_layer(f);
    item.reset();
}

void free_all_animgrounds() {
    for (int32_t s = 0; s < animground_slots; ++s) free_animground(s);
}

void load_animground(int32_t slot, std::string_view name, int32_t x, int32_t y) {
    if (slot < 0 || slot >= animground_slots) return;
    upscale_small_position(x, y, map_definitions.small_version);
    free_animground(slot);
    auto& item = animgrounds[size_t(slot)];
    // The item is created before the checks, so a refused or missing animation still keeps its
    // name and scaled position, with no frames.
    item = std::make_unique<tanimground>();
    item->file_name = std::string(name);
    item->x = x;
    item->y = y;
    // The name comes from world states and saves: only plain names below the data folders.
    if (!platform::is_plain_relative_name(name)) {
        log_write(13, "Animated ground " + std::string(name) + " refused: not a plain relative name");
        return;
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return;
    const std::string extension(name.substr(dot + 1));
    // Drops the four characters before the dot as the frame number: "lake0000.bmp" gives the
    // prefix "lake" and frames lake0000.bmp, lake0001.bmp and so on. Counting starts at 0 whatever
    // number the name holds.
    const std::string prefix(name.substr(0, dot >= 4 ? dot - 4 : 0));
    for (int32_t n = 0; n < animground_max_frames; ++n) {
        char digits[12];  // room for any int
        std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(n));
        const std::string frame = prefix + digits + "." + extension;
        // The first gap in the numbering ends the animation without a message; only a file that
        // exists but cannot be read is logged.
        if (!data_file_exists(frame)) break;
        auto bitmap = load_data_bitmap(frame);
        if (!bitmap) {
            log_write(13, "Animated ground frame " + frame + " refused");
            break;
        }
        // Leaves through the exception with the earlier frames still in the slot;
        // map_animgrounds_read catches it.
        if (bitmap->bits_per_pixel() != 8) throw Exception("not 8 bits bmp!");
        auto layer = create_layer256(bitmap->width(), bitmap->height(), "animground item");
        // Copied row by row, because the layer's pitch may be larger than its width.
        for (int32_t r = 0; r < bitmap->height(); ++r)
            std::memcpy(layer->pixels + size_t(r) * size_t(layer->pitch), bitmap->scan_line(r), size_t(bitmap->width()));
        if (n == 0) {
            item->width = layer->width;
            item->height = layer->height;
        }
        free_layer256(item->frames[size_t(n)]);
        item->frames[size_t(n)] = std::move(layer);
        // Raised only after the frame is stored, so the count is right however the loop ends.
        item->frame_count = n + 1;
    }
}

// ---- hooks of the world-state reader ----

namespace {

void ground_image_named(const std::string& name, bool multiplayer) {
    // The map's data may come in a pak of its own: the image's name without its last four
    // characters (the extension) and "_data". A map without one is usual, so a missing pak says
    // nothing.
    if (!multiplayer && game_pak && name.size() > 4) {
        const std::string pak = name.substr(0, name.size() - 4) + "_data";
        // Has to precede select_ground_image, so that a picture inside this pak can be found. The
        // image "hill.abc" looks for "hill_data".
        if (platform::is_plain_relative_name(pak)) AddPakFile(*game_pak, pak, true, 1);
    }
    select_ground_image(name);
}

void map_animgrounds_read() {
    // Slots the new map does not use would otherwise go on showing the last map's animations.
    free_all_animgrounds();
    for (size_t slot = 0; slot < map_definitions.animground.size(); ++slot) {
        const tanimground_item& item = map_definitions.animground[slot];
        if (!item.present) continue;
        try {
            load_animground(static_cast<int32_t>(slot), item.picture, item.value1, item.value2);
        } catch (const Exception& e) {
            // A bad frame costs the map its animation, not the whole world state.
            log_write(13, "Animated ground " + item.picture + ": " + e.what());
        }
    }
}

}  // namespace

// Assigns both hooks outright; clear_terrain_hooks sets them to null and does not bring back
// earlier ones.
void install_terrain_hooks() {
    map_ground_image_hook = ground_image_named;
    map_animground_hook = map_animgrounds_read;
}

void clear_terrain_hooks() {
    map_ground_image_hook = nullptr;
    map_animground_hook = nullptr;
}

}  // namespace vnta
