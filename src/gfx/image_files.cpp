/*
 * Decodes two picture formats from memory and offers loaders that fetch the file first. The TGA
 * path checks the header, then converts each row to 16-bit pixels in the display's current layout
 * and applies the software gamma, so its result depends on the display mode at load time. The BMP
 * path keeps the file's own depth, palette and row order in a Bitmap and applies no gamma. Both
 * check the claimed size against the bytes present before allocating or copying pixels.
 */
#include "gfx/image_files.hpp"

#include <cstring>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "gfx/colour_packing.hpp"

namespace vnta {

namespace {

// These readers do not check bounds; each caller tests the size of the data first.
uint32_t u8_at(std::string_view s, size_t at) { return static_cast<uint8_t>(s[at]); }
uint32_t u16_at(std::string_view s, size_t at) { return u8_at(s, at) | (u8_at(s, at + 1) << 8); }
uint32_t u32_at(std::string_view s, size_t at) { return u16_at(s, at) | (u16_at(s, at + 2) << 16); }

// Drops the low bits of each channel. Blue 255, green 128, red 64 become 0x441F in 5-6-5 and
// 0x221F in 5-5-5.
uint16_t pack_bgr(uint32_t b, uint32_t g, uint32_t r) {
    if (display_565) return static_cast<uint16_t>(((r >> 3) << 11) + ((g >> 2) << 5) + (b >> 3));
    return static_cast<uint16_t>(((r >> 3) << 10) + ((g >> 3) << 5) + (b >> 3));
}

int32_t tga_bytes_per_pixel(int32_t depth) {
    switch (depth) {
        case 8: return 1;
        case 16: return 2;
        case 24: return 3;
        case 32: return 4;
        default: return 0;  // read nothing; the rows stay 0
    }
}

}  // namespace

// A leading bar is stripped and the rest, at most 254 characters, is used as it stands. Drive and
// network paths pass unchanged; any other name, even an empty one, goes under the interface
// folder.
std::string image_path(std::string_view name) {
    if (!name.empty() && name[0] == '|') return std::string(name.substr(1, 254));
    if (name.size() >= 3 && name[1] == ':' && name[2] == '\\') return std::string(name);
    if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') return std::string(name);
    return "interface\\" + std::string(name);
}

// Fills info only after every check has passed, so on failure it holds the default values.
bool read_tga_info(std::string_view image, ttga_info& info) {
    info = {};
    if (image.size() < 18) return false;
    const uint32_t id_length = u8_at(image, 0);
    const uint32_t map_type = u8_at(image, 1);
    const uint32_t type = u8_at(image, 2);
    const uint32_t map_first = u16_at(image, 3);
    const uint32_t map_length = u16_at(image, 5);
    const uint32_t map_entry_bits = u8_at(image, 7);
    const int32_t width = static_cast<int32_t>(u16_at(image, 12));
    const int32_t height = static_cast<int32_t>(u16_at(image, 14));
    const int32_t depth = static_cast<int32_t>(u8_at(image, 16));
    // With no identification field, the palette or the pixels begin right at byte 18;
    // tga_to_color16 relies on this for its palette.
    if (id_length != 0) return false;
    if (width < 1 || width > image_max_side || height < 1 || height > image_max_side) return false;
    size_t offset = 18;
    if (type == 1) {
        if (map_type != 1 || map_first != 0 || map_length != 256 || map_entry_bits != 24 || depth != 8) return false;
        // 256 palette entries of 3 bytes each.
        offset += 768;
    } else if (type == 2) {
        if (map_type != 0 || map_length != 0 || depth == 8) return false;
    } else {
        return false;
    }
    // Computed in 64 bits. A 100 x 50 picture of 24 bits needs 18 + 15000 = 15018 bytes; a depth
    // that counts as 0 bytes per pixel needs only the header.
    const uint64_t needed = offset + uint64_t(width) * uint64_t(height) * uint64_t(tga_bytes_per_pixel(depth));
    if (image.size() < needed) return false;
    info.width = width;
    info.height = height;
    info.depth = depth;
    info.data_offset = offset;
    return true;
}

// The destination must hold height rows of pitch bytes, and alpha, if given, width * height bytes
// without padding. Alpha is written only for 32-bit pictures; for other depths its old content
// stays.
bool tga_to_color16(std::string_view image, uint16_t* destination, int32_t pitch, uint8_t* alpha) {
    ttga_info info;
    if (!destination || !read_tga_info(image, info) || pitch < info.width * 2) return false;
    const int32_t w = info.width, h = info.height;
    const int32_t bpp = tga_bytes_per_pixel(info.depth);
    const auto* data = reinterpret_cast<const uint8_t*>(image.data());
    const uint8_t* palette = data + 18;
    for (int32_t i = 0; i < h; ++i) {
        auto* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(destination) + int64_t(pitch) * i);
        // Clears the whole pitch, so padding beyond the width is 0 as well.
        std::memset(row, 0, static_cast<size_t>(pitch));
        if (bpp == 0) {
            for (int32_t x = 0; x < w; ++x) apply_software_gamma(row[x]);
            continue;
        }
        // The file's rows are taken as bottom-up: output row 0 reads the last stored row.
        const uint8_t* src = data + info.data_offset + size_t(h - 1 - i) * size_t(w) * size_t(bpp);
        for (int32_t x = 0; x < w; ++x) {
            uint16_t p = 0;
            switch (info.depth) {
                case 8: {
                    const uint8_t* e = palette + 3 * size_t(src[x]);
                    p = pack_bgr(e[0], e[1], e[2]);
                    break;
                }
                case 16: {
                    const uint32_t v = src[2 * x] | (uint32_t(src[2 * x + 1]) << 8);
                    // Moves red and green up one bit to make room for the sixth green bit, which
                    // stays 0: 0x7FFF becomes 0xFFDF. The unused top bit of the file's pixel is
                    // lost in the cast.
                    p = display_565 ? static_cast<uint16_t>(((v >> 5) << 6) + (v & 0x1F)) : static_cast<uint16_t>(v);
                    break;
                }
                case 24: {
                    const uint8_t* e = src + 3 * size_t(x);
                    p = pack_bgr(e[0], e[1], e[2]);
                    break;
                }
                case 32: {
                    const uint8_t* e = src + 4 * size_t(x);
                    p = pack_bgr(e[0], e[1], e[2]);
                    if (alpha) alpha[size_t(i) * size_t(w) + size_t(x)] = e[3];
                    break;
                }
            }
            row[x] = p;
        }
        // Runs once per pixel, after conversion, because it works on the packed value in place.
        for (int32_t x = 0; x < w; ++x) apply_software_gamma(row[x]);
    }
    return true;
}

// Never returns nil: a missing or rejected file gives a layer without pixels, so callers must look
// at the layer's content to notice a failure.
std::unique_ptr<tlayer> load_image_layer(std::string_view name) {
    auto layer = std::make_unique<tlayer>();
    layer->is_565 = display_565;
    const auto file = load_data_buffer2(image_path(name));
    ttga_info info;
    if (!file || !read_tga_info(*file, info)) return layer;
    const size_t count = size_t(info.width) * size_t(info.height);
    layer->planes = std::make_unique<uint16_t[]>(count);
    // Points into the buffer that planes owns, so it is valid only as long as that buffer.
    layer->pixels = layer->planes.get();
    layer->width = info.width;
    layer->height = info.height;
    layer->pitch = info.width * 2;
    tga_to_color16(*file, layer->pixels, layer->pitch, nullptr);
    return layer;
}

// Returns nil for anything it does not support. The first size check covers every fixed header
// field read below, the last of which ends at byte 50.
std::unique_ptr<Bitmap> decode_bitmap_file(std::string_view file) {
    // File header (14 bytes), then an information header of at least 40 bytes.
    if (file.size() < 14 + 40 || file[0] != 'B' || file[1] != 'M') return nullptr;
    const uint32_t bits_offset = u32_at(file, 10);
    const uint32_t info_size = u32_at(file, 14);
    // The subtraction is possible because at least 54 bytes are present.
    if (info_size < 40 || info_size > file.size() - 14) return nullptr;
    const int32_t width = static_cast<int32_t>(u32_at(file, 18));
    const int32_t stored_height = static_cast<int32_t>(u32_at(file, 22));
    const uint32_t planes = u16_at(file, 26);
    const int32_t depth = static_cast<int32_t>(u16_at(file, 28));
    const uint32_t compression = u32_at(file, 30);
    uint32_t colours_used = u32_at(file, 46);
    if (planes != 1) return nullptr;
    // 16 bits uncompressed (5-5-5) or with bit fields (the screenshots), every other depth only
    // uncompressed.
    if (depth == 16 ? compression != 3 && compression != 0 : compression != 0) return nullptr;
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return nullptr;
    // This value has no positive counterpart in 32 bits, so negating it below would overflow.
    if (stored_height == INT32_MIN) return nullptr;
    const bool top_down = stored_height < 0;
    const int32_t height = top_down ? -stored_height : stored_height;
    if (width < 1 || width > image_max_side || height < 1 || height > image_max_side) return nullptr;
    // The file must hold every row before the bitmap is made: a short file claiming a large
    // picture costs nothing.
    const uint64_t stride = (uint64_t(width) * uint64_t(depth) + 31) / 32 * 4;
    // Stored rows are padded to 4 bytes: 3 pixels of 24 bits take 9 bytes, stored as 12. The
    // pixels must also start after the headers.
    if (bits_offset < 14ull + info_size || uint64_t(bits_offset) + stride * uint64_t(height) > file.size())
        return nullptr;

    auto bitmap = std::make_unique<Bitmap>(width, height, depth, !top_down);
    if (depth == 8) {
        // A count of 0 in the header stands for the full 256 colours.
        if (colours_used == 0) colours_used = 256;
        if (colours_used > 256) return nullptr;
        const uint64_t table = 14ull + info_size;
        // The colour table must end before the pixels begin, not merely within the file.
        if (table + 4ull * colours_used > file.size() || table + 4ull * colours_used > bits_offset) return nullptr;
        // Always 256 entries, so a pixel index beyond the file's colours finds 0 instead of
        // running off the table.
        bitmap->palette.assign(256, 0);
        for (uint32_t i = 0; i < colours_used; ++i) bitmap->palette[i] = u32_at(file, size_t(table + 4 * i)) & 0xFFFFFFu;
    }
    if (depth == 16 && compression == 0) bitmap->masks = {0x7C00, 0x03E0, 0x001F};
    if (depth == 16 && compression == 3) {
        // The three masks follow the 40 bytes of the plain information header (longer headers
        // hold them in the same place).
        const uint64_t masks = 14ull + 40;
        if (masks + 12 > file.size() || masks + 12 > bits_offset) return nullptr;
        // The masks decide the layout, and only the two checked below are accepted; a file with
        // other masks is refused after the bitmap was made, which the unique_ptr then frees.
        for (size_t i = 0; i < 3; ++i) bitmap->masks[i] = u32_at(file, size_t(masks + 4 * i));
        const bool is_565 = bitmap->masks == std::array<uint32_t, 3>{0xF800, 0x07E0, 0x001F};
        const bool is_555 = bitmap->masks == std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F};
        if (!is_565 && !is_555) return nullptr;
    }
    // The file's rows lie in the order the bitmap keeps them: copy them as they stand.
    for (int32_t stored = 0; stored < height; ++stored) {
        // Translates the stored row to a picture row counted from the top: in a bottom-up file of
        // height 10, stored row 0 is row 9.
        const int32_t y = top_down ? stored : height - 1 - stored;
        std::memcpy(bitmap->scan_line(y), file.data() + bits_offset + size_t(stored) * size_t(stride), size_t(stride));
    }
    return bitmap;
}

// Unlike load_image_layer, uses the name without adding a folder and returns nil both for a
// missing file and for one that cannot be decoded.
std::unique_ptr<Bitmap> load_data_bitmap(std::string_view name) {
    const auto file = load_data_buffer(name);
    if (!file) return nullptr;
    return decode_bitmap_file(*file);
}

}  // namespace vnta
