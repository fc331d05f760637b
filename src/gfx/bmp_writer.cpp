/*
 * Turns an in-memory bitmap into the bytes of a BMP file and converts bitmaps to 24 or 8 bits. The
 * two encode_bitmap functions pick the compression value and the table that suit the depth, then
 * leave the layout to encode. Both converters read their source through pixel_rgb, which also
 * takes 32 bits. encode_bitmap_file does not, so a 32-bit bitmap has to pass through to_24_bit or
 * to_8_bit before it is saved. No state is kept between calls.
 */
#include "gfx/bmp_writer.hpp"

#include <array>
#include <cstring>

#include "base/byte_order.hpp"
#include "base/pak.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"

namespace vnta {

namespace {

constexpr size_t file_header_size = 14;
constexpr size_t info_header_size = 40;
constexpr uint32_t bi_rgb = 0;
constexpr uint32_t bi_bitfields = 3;
constexpr std::array<uint32_t, 3> masks_565{0xF800, 0x07E0, 0x001F};

// The match is exact: any other masks, all zeros included, count as 5-5-5.
bool is_565(const Bitmap& bitmap) { return bitmap.masks == masks_565; }

// Headers, table, then the rows bottom-up as the bitmap holds them.
std::string encode(const Bitmap& bitmap, uint32_t compression, const std::string& table) {
    // The stride already includes the 4-byte padding a BMP row needs, so rows are copied whole: 3
    // pixels of 24 bits take 9 bytes and are stored as 12.
    const size_t stride = bitmap.stride();
    const size_t pixels_size = stride * size_t(bitmap.height());
    // The pixels start right behind the table: at 54 without one, 66 after three masks, 1078 after
    // 256 colours.
    const size_t offset = file_header_size + info_header_size + table.size();
    std::string file;
    file.reserve(offset + pixels_size);
    file += "BM";
    append_u32le(file, static_cast<uint32_t>(offset + pixels_size));
    append_u32le(file, 0);  // reserved
    append_u32le(file, static_cast<uint32_t>(offset));
    append_u32le(file, info_header_size);
    append_u32le(file, static_cast<uint32_t>(bitmap.width()));
    append_u32le(file, static_cast<uint32_t>(bitmap.height()));  // positive: bottom-up
    append_u16le(file, 1);                                         // planes
    append_u16le(file, static_cast<uint16_t>(bitmap.bits_per_pixel()));
    append_u32le(file, compression);
    append_u32le(file, static_cast<uint32_t>(pixels_size));
    append_u32le(file, 0);  // pixels per metre, both ways
    append_u32le(file, 0);
    append_u32le(file, bitmap.bits_per_pixel() == 8 ? 256 : 0);  // colours used
    append_u32le(file, 0);                                        // important colours
    file += table;
    // scan_line counts from the top whatever the storage order, so counting y down writes a
    // top-down bitmap correctly too.
    for (int32_t y = bitmap.height() - 1; y >= 0; --y)
        file.append(reinterpret_cast<const char*>(bitmap.scan_line(y)), stride);
    return file;
}

// Red, green, blue is the order a bit-field BMP expects directly after its info header.
std::string mask_table(bool five_six_five) {
    std::string table;
    append_u32le(table, five_six_five ? 0xF800 : 0x7C00);
    append_u32le(table, five_six_five ? 0x07E0 : 0x03E0);
    append_u32le(table, 0x001F);
    return table;
}

// The red, green and blue of pixel x of row y.
void pixel_rgb(const Bitmap& bitmap, int32_t x, int32_t y, uint8_t& r, uint8_t& g, uint8_t& b) {
    const uint8_t* row = bitmap.scan_line(y);
    switch (bitmap.bits_per_pixel()) {
        case 8: {
            const uint8_t index = row[x];
            // An index past the end of the table reads as black, matching the zero entries
            // encode_bitmap_file writes for missing colours.
            const uint32_t c = index < bitmap.palette.size() ? bitmap.palette[index] : 0;
            b = static_cast<uint8_t>(c);
            g = static_cast<uint8_t>(c >> 8);
            r = static_cast<uint8_t>(c >> 16);
            return;
        }
        case 16: {
            const uint16_t p = static_cast<uint16_t>(row[2 * x] | row[2 * x + 1] << 8);
            if (is_565(bitmap)) {
                // Shifting without filling the low bits means full red, 31, becomes 248 and full
                // green, 63, becomes 252, not 255.
                r = static_cast<uint8_t>((p >> 11) << 3);
                g = static_cast<uint8_t>(((p >> 5) & 0x3F) << 2);
            } else {
                // Bit 15 is unused in 5-5-5, so the mask is needed to keep it out of red.
                r = static_cast<uint8_t>(((p >> 10) & 0x1F) << 3);
                g = static_cast<uint8_t>(((p >> 5) & 0x1F) << 3);
            }
            b = static_cast<uint8_t>((p & 0x1F) << 3);
            return;
        }
        case 24:
            b = row[3 * x];
            g = row[3 * x + 1];
            r = row[3 * x + 2];
            return;
        // The fourth byte of each pixel is ignored.
        case 32:
            b = row[4 * x];
            g = row[4 * x + 1];
            r = row[4 * x + 2];
            return;
        default:
            throw Exception("to_24_bit: a bitmap of " + std::to_string(bitmap.bits_per_pixel()) + " bits");
    }
}

// The nearest of `levels` evenly spread levels of 0..255.
uint8_t nearest_level(uint8_t v, int32_t levels) {
    // Adding 127 before the division rounds to the nearest level. With 8 levels, 18 gives 253 /
    // 255 = 0 and 19 gives 260 / 255 = 1; 248, the brightest 5-bit value unpacked, still reaches
    // level 7.
    return static_cast<uint8_t>((int32_t(v) * (levels - 1) + 127) / 255);
}

}  // namespace

std::string encode_bitmap_file(const Bitmap& bitmap) {
    switch (bitmap.bits_per_pixel()) {
        case 8: {
            std::string table;
            // Always 256 entries, because encode states that count for 8 bits; the mask clears
            // each entry's reserved top byte.
            for (size_t i = 0; i < 256; ++i) append_u32le(table, i < bitmap.palette.size() ? bitmap.palette[i] & 0xFFFFFFu : 0);
            return encode(bitmap, bi_rgb, table);
        }
        case 16:
            if (is_565(bitmap)) return encode(bitmap, bi_bitfields, mask_table(true));
            return encode(bitmap, bi_rgb, {});
        case 24:
            return encode(bitmap, bi_rgb, {});
        default:
            throw Exception("encode_bitmap_file: a bitmap of " + std::to_string(bitmap.bits_per_pixel()) + " bits");
    }
}

// The flag alone picks the masks; the bitmap's own are not consulted and no pixel is converted, so
// the flag must describe how the pixels are really packed.
std::string encode_bitmap16_file(const Bitmap& bitmap, bool is_565) {
    if (bitmap.bits_per_pixel() != 16) throw Exception("encode_bitmap16_file: not a 16-bit bitmap");
    return encode(bitmap, bi_bitfields, mask_table(is_565));
}

void save_bitmap_file(const std::filesystem::path& path, const Bitmap& bitmap) {
    platform::write_file_atomic(path, encode_bitmap_file(bitmap));
}

void save_bitmap_beside_pak(const TPak& pak, const Bitmap& bitmap, std::string_view name) {
    save_bitmap_file(pak.LocalPath(name), bitmap);
}

// An unsupported depth raises from pixel_rgb at the first pixel, so a bitmap with no pixels never
// raises.
Bitmap to_24_bit(const Bitmap& source) {
    Bitmap out(source.width(), source.height(), 24, source.bottom_up());
    for (int32_t y = 0; y < source.height(); ++y) {
        uint8_t* row = out.scan_line(y);
        // The references are passed as bytes 2, 1, 0 because a 24-bit pixel is stored blue first.
        for (int32_t x = 0; x < source.width(); ++x) pixel_rgb(source, x, y, row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    return out;
}

// The index holds red in its top three bits, green in the next three and blue in the low two.
// Entry 147 is red 4, green 4, blue 3, which gives 145, 145, 255.
uint32_t colour_cube_entry(uint8_t index) {
    const uint32_t r = uint32_t(index >> 5) * 255 / 7;
    const uint32_t g = uint32_t((index >> 2) & 7) * 255 / 7;
    const uint32_t b = uint32_t(index & 3) * 255 / 3;
    return b | g << 8 | r << 16;
}

Bitmap to_8_bit(const Bitmap& source) {
    Bitmap out(source.width(), source.height(), 8, source.bottom_up());
    out.palette.resize(256);
    for (size_t i = 0; i < 256; ++i) out.palette[i] = colour_cube_entry(static_cast<uint8_t>(i));
    for (int32_t y = 0; y < source.height(); ++y) {
        uint8_t* row = out.scan_line(y);
        for (int32_t x = 0; x < source.width(); ++x) {
            uint8_t r = 0, g = 0, b = 0;
            pixel_rgb(source, x, y, r, g, b);
            // The bit layout must stay that of colour_cube_entry, or pixels would point at the
            // wrong colours. Red 200, green 100, blue 50 become levels 5, 3 and 1: 160 + 12 + 1 =
            // entry 173.
            row[x] = static_cast<uint8_t>(nearest_level(r, 8) << 5 | nearest_level(g, 8) << 2 | nearest_level(b, 4));
        }
    }
    return out;
}

}  // namespace vnta
