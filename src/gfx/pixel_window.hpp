#pragma once
// `twindow`: a table of row addresses of 16-bit pixels, over the scan lines of a bitmap, over one
// pixel block of its own or over a part of another window. The layer copies paste_layer2win and
// paste_win2layer use it, and so do the editor's overlay and view pictures.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/bitmap.hpp"

namespace vnta {

struct twindow {
    int32_t x = 0;  // origin, always 0
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int16_t width16 = 0;  // width and height again
    int16_t height16 = 0;
    // The common distance in bytes between consecutive rows; 0 when the rows are not evenly
    // spaced or there are fewer than two. Filled by create_window only.
    int32_t row_stride = 0;
    std::vector<uint16_t*> rows;         // row 0 first
    std::unique_ptr<uint16_t[]> pixels;  // the block of a window made by create_window
};

// A window over the bitmap's scan lines (a bottom-up bitmap gives falling row addresses). The
// bitmap must hold 16-bit pixels and at most 32767 rows and columns; it keeps its scan lines.
std::unique_ptr<twindow> bitmap_to_window(Bitmap& bitmap);
// A window with a pixel block of its own, width * height pixels, row i at block + i * width.
std::unique_ptr<twindow> create_window(int16_t width, int16_t height);
// Releases the window; the variable becomes empty. Nothing for an empty variable.
void free_window(std::unique_ptr<twindow>& window);
// The same for a variable that must hold a window: an empty one raises vnta::Exception.
void release_window(std::unique_ptr<twindow>& window);
int32_t window_row_stride(const twindow& window);

// Moves count 16-bit values; the two ranges may overlap.
void copy_words(const uint16_t* source, uint16_t* destination, size_t count);
// Row i of the destination := the first pixels of row i of the source, for the destination's
// rows and columns. Where the source is smaller, only the part it covers is copied.
void copy_window(twindow& destination, const twindow& source);
// A window over the rectangle (x, y, width, height) of the source: its row i points at pixel x of
// the source's row y + i. It owns its row table only; the source must outlive it. A rectangle
// that does not lie inside the source raises vnta::Exception.
std::unique_ptr<twindow> sub_window(const twindow& source, int32_t x, int32_t y, int32_t width, int32_t height);

// A top-down 16-bit bitmap of the display's pixel format (display_565): masks 5-6-5 or 5-5-5.
// Its rows are 4-byte aligned, so a front end can show them in place.
std::unique_ptr<Bitmap> create_screen_bitmap(int32_t width, int32_t height);

}  // namespace vnta
