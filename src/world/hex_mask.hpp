#pragma once
// A box of the hex map with one byte per hex: the hex bitmap of a scenario area and the
// editor's masks. The byte of hex (x, y) is at (y - top) * width + (x - left).
#include <cstdint>
#include <vector>

namespace vnta {

struct thexmask {
    int32_t left = 0;    // first hex column of the box
    int32_t top = 0;     // first hex row of the box
    int32_t width = 0;   // columns
    int32_t height = 0;  // rows
    std::vector<uint8_t> data;  // width * height bytes; empty when the box is empty

    // The byte of hex (x, y); 0 outside the box or when the data does not cover it.
    uint8_t at(int32_t x, int32_t y) const {
        const int64_t col = int64_t(x) - left;
        const int64_t row = int64_t(y) - top;
        if (col < 0 || row < 0 || col >= width || row >= height) return 0;
        const uint64_t i = uint64_t(row) * uint64_t(width) + uint64_t(col);
        return i < data.size() ? data[i] : 0;
    }
};

}  // namespace vnta
