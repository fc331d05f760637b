#pragma once
// Writing bitmaps as BMP files, and the depth conversions the exports make before they write.
//
// Files are uncompressed, rows bottom-up, each row padded to 4 bytes:
//   - 8 bits: the 256-entry colour table of the bitmap (entries it lacks are black);
//   - 16 bits: 5-6-5 with the bit-field masks when the bitmap's masks are 5-6-5, else 5-5-5 plain
//     (the form a BMP of 16 bits without masks has);
//   - 24 bits: blue, green, red bytes.
// The landed reader (decode_bitmap_file, image_files.hpp) reads all of them back. Main thread only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "gfx/bitmap.hpp"

namespace vnta {

class TPak;

// The bytes of the bitmap's file. A depth other than 8, 16 and 24 raises vnta::Exception.
std::string encode_bitmap_file(const Bitmap& bitmap);
// A 16-bit bitmap always with its bit-field masks, 5-6-5 or 5-5-5 as is_565 says (the
// screenshots' form).
std::string encode_bitmap16_file(const Bitmap& bitmap, bool is_565);
// Writes the file through a temporary file and a rename (missing folders are made); a failure
// raises EInOutError and leaves any older file as it was.
void save_bitmap_file(const std::filesystem::path& path, const Bitmap& bitmap);
// TPak.SaveBitmap: the file at the pak's local path of the name (TPak::LocalPath).
void save_bitmap_beside_pak(const TPak& pak, const Bitmap& bitmap, std::string_view name);

// A 24-bit copy: 8-bit pixels through the colour table, 16-bit pixels unpacked by their masks
// (5-6-5 when the masks say so, else 5-5-5) with the low bits 0, 24-bit pixels as they are. Same
// size and row order.
Bitmap to_24_bit(const Bitmap& source);
// An 8-bit copy over a fixed colour cube of 8 reds, 8 greens and 4 blues (entry 32r + 4g + b,
// levels spread evenly over 0..255), each pixel the nearest level of each channel: black stays
// entry 0 and white stays white (entry 255).
Bitmap to_8_bit(const Bitmap& source);
// The colour table of to_8_bit, as an 8-bit bitmap keeps it (blue in bits 0-7).
uint32_t colour_cube_entry(uint8_t index);

}  // namespace vnta
