#pragma once
// Face images of units for the panels of the in-game screen: one image per unit id, made on
// demand, kept at full size in 16 and 32 bits, with copies scaled to the widths the panels ask
// for cached by width. Presentation only; the server keeps none of this. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/layer.hpp"

namespace vnta {

inline constexpr int32_t unit_image_max_scaled_width = 100;

struct tunitimage {
    std::unique_ptr<uint16_t[]> pixels;    // width x height in the display's format
    std::unique_ptr<uint32_t[]> pixels32;  // the same as 32-bit pixels
    int32_t width = 0;
    int32_t height = 0;
    // The copy scaled to each width 0..100 (its height is the one first asked for that width).
    std::array<std::unique_ptr<uint16_t[]>, unit_image_max_scaled_width + 1> scaled;
};

// JednotkyFaces: the face image of every unit id 1..2000 (element 0 unused).
std::vector<tunitimage>& unit_faces();

// Releases every picture of the record and clears it.
void free_unit_image(tunitimage& image);
// Moves the record of one unit id to another and clears the source; ids outside the table are
// ignored.
void move_unit_image(int32_t from_id, int32_t to_id);
// Fills the record's pixels from 16-bit pixels of the display's format and makes the 32-bit copy.
void set_unit_image(tunitimage& image, const uint16_t* pixels, int32_t width, int32_t height);

// The image scaled to w x h as a layer record lent from the cache (pitch 2 w) into `result`, a
// fresh record. The record stays zeroed when w or h exceeds the image, w exceeds 100, or the image
// has no 32-bit copy. The copy for a width is made once and reused.
void get_unit_image_scaled(tunitimage& image, int32_t w, int32_t h, tlayer& result);

struct timagegrid {
    int32_t width = 0;
    int32_t height = 0;
    int32_t columns = 0;
    int32_t rows = 0;
};
// The largest size at which `count` images of at most image_width x image_height fit into the
// area with the gaps, and its columns and rows (among equal widths the larger column count).
timagegrid fit_image_grid(int32_t count, int32_t area_width, int32_t area_height, int32_t image_width,
                          int32_t image_height, int32_t gap_x, int32_t gap_y);

// Installs the release and move of unit images into the unit hooks.
void install_unit_face_hooks();
void clear_unit_face_hooks();

}  // namespace vnta
