#pragma once
// `twindow`: a table of row addresses of 16-bit pixels, over the scan lines of a bitmap or over
// one pixel block of its own. The layer copies paste_layer2win and paste_win2layer use it.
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
int32_t window_row_stride(const twindow& window);

}  // namespace vnta
