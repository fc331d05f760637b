#pragma once
// An in-memory bitmap as the image loaders and the window records see it: width, height, bits
// per pixel and scan lines. Rows are stored 4-byte aligned, bottom-up (the last row first, as in
// BMP files) unless made top-down.
#include <array>
#include <cstdint>
#include <vector>

namespace vnta {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int32_t width, int32_t height, int32_t bits_per_pixel, bool bottom_up = true) {
        resize(width, height, bits_per_pixel, bottom_up);
    }

    // Negative sizes count as 0. The bits are cleared.
    void resize(int32_t width, int32_t height, int32_t bits_per_pixel, bool bottom_up = true) {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        bits_per_pixel_ = bits_per_pixel;
        bottom_up_ = bottom_up;
        stride_ = static_cast<size_t>((int64_t(width_) * bits_per_pixel_ + 31) / 32 * 4);
        bits_.assign(stride_ * static_cast<size_t>(height_), 0);
    }

    // The colour table of an 8-bit bitmap, as a BMP file stores it: blue in bits 0-7, green in
    // bits 8-15, red in bits 16-23. Empty for other depths.
    std::vector<uint32_t> palette;
    // The red, green and blue masks of a 16-bit bitmap (5-6-5 or 5-5-5), as its file gives them.
    std::array<uint32_t, 3> masks{};

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t bits_per_pixel() const { return bits_per_pixel_; }
    bool bottom_up() const { return bottom_up_; }
    size_t stride() const { return stride_; }  // bytes per stored row

    // The address of row y (0 the top row); y must lie in 0..height-1.
    uint8_t* scan_line(int32_t y) {
        const auto stored = static_cast<size_t>(bottom_up_ ? height_ - 1 - y : y);
        return bits_.data() + stored * stride_;
    }
    const uint8_t* scan_line(int32_t y) const {
        const auto stored = static_cast<size_t>(bottom_up_ ? height_ - 1 - y : y);
        return bits_.data() + stored * stride_;
    }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bits_per_pixel_ = 0;
    bool bottom_up_ = true;
    size_t stride_ = 0;
    std::vector<uint8_t> bits_;
};

}  // namespace vnta
