#pragma once
// Image files of the user interface: the image-name rule, the TGA decoder that writes straight into
// 16-bit memory of the display's format, the loader of an image into a layer, and the BMP loader of
// the data files (terrain frames, the ASCII font).
//
// TGA and BMP files come from mods and are checked before a byte of pixel data is read. A TGA is
// accepted when it has no image ID, is uncompressed colour-mapped (type 1: a map of exactly 256
// entries of 24 bits starting at entry 0, 8-bit indices) or uncompressed true-colour (type 2, no
// colour map), measures 1..8192 pixels each way and holds every byte its depth reads. Depths other
// than 8, 16, 24 and 32 are accepted and read nothing: their rows stay 0. A file that fails the
// check counts as missing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gfx/bitmap.hpp"
#include "gfx/layer.hpp"

namespace vnta {

inline constexpr int32_t image_max_side = 8192;

// "|" + rest -> the rest (at most 254 characters of it); "X:\..." and "\\..." unchanged; any
// other name "interface\" + name.
std::string image_path(std::string_view name);

struct ttga_info {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;     // bits per pixel as the header says
    size_t data_offset = 0;  // first pixel byte (after the palette of an 8-bit file)
};

// Checks the header and the file size (see the header comment); false for a refused file.
bool read_tga_info(std::string_view image, ttga_info& info);

// Decodes the whole file held in `image` into `destination` (the top row; rows `pitch` bytes
// apart, pitch at least width * 2) in the format of display_565, then passes every pixel through
// apply_software_gamma. `alpha` is nil or width * height bytes that receive the alpha values of a
// 32-bit image, rows top-down. Each destination row is cleared over `pitch` bytes first. False (and
// nothing written) for a refused file.
bool tga_to_color16(std::string_view image, uint16_t* destination, int32_t pitch, uint8_t* alpha);

// An image layer: width and height of the image, pitch width * 2, pixels owned by the record,
// 565 flag display_565, every other field 0; not listed in the layer log. A missing or refused
// file gives an empty 0 x 0 layer without pixels.
std::unique_ptr<tlayer> load_image_layer(std::string_view name);

// Reads an uncompressed BMP data file (8 bits with its palette, 24 or 32 bits, 16 bits with the
// bit-field masks of 5-6-5 or 5-5-5, as the screenshots are written, or 16 bits plain, which is
// 5-5-5 and gets those masks) through the data layer
// into a bitmap of the same depth; rows bottom-up unless the file stores them top-down.
// Nothing for a missing file or one whose sizes or offsets do not fit.
std::unique_ptr<Bitmap> load_data_bitmap(std::string_view name);
// The same from a file held in memory.
std::unique_ptr<Bitmap> decode_bitmap_file(std::string_view file);

}  // namespace vnta
