#include "gfx/pixel_window.hpp"

#include <string>

#include "platform/error.hpp"

namespace vnta {

namespace {

void set_size(twindow& w, int32_t width, int32_t height) {
    w.width = width;
    w.height = height;
    w.width16 = static_cast<int16_t>(width);
    w.height16 = static_cast<int16_t>(height);
}

}  // namespace

std::unique_ptr<twindow> bitmap_to_window(Bitmap& bitmap) {
    if (bitmap.bits_per_pixel() != 16 || bitmap.width() > 32767 || bitmap.height() > 32767)
        throw Exception("bitmap_to_window: not a 16-bit bitmap of at most 32767 x 32767 pixels");
    auto w = std::make_unique<twindow>();
    set_size(*w, bitmap.width(), bitmap.height());
    w->rows.resize(static_cast<size_t>(bitmap.height()));
    for (int32_t y = 0; y < bitmap.height(); ++y)
        w->rows[static_cast<size_t>(y)] = reinterpret_cast<uint16_t*>(bitmap.scan_line(y));
    return w;
}

std::unique_ptr<twindow> create_window(int16_t width, int16_t height) {
    if (width < 0 || height < 0)
        throw Exception("create_window: negative size " + std::to_string(width) + " x " + std::to_string(height));
    auto w = std::make_unique<twindow>();
    set_size(*w, width, height);
    w->pixels = std::make_unique<uint16_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height));
    w->rows.resize(static_cast<size_t>(height));
    for (int32_t i = 0; i < height; ++i) w->rows[static_cast<size_t>(i)] = w->pixels.get() + size_t(i) * size_t(width);
    w->row_stride = window_row_stride(*w);
    return w;
}

void free_window(std::unique_ptr<twindow>& window) { window.reset(); }

int32_t window_row_stride(const twindow& window) {
    int64_t stride = 0;
    for (size_t i = 0; i + 1 < window.rows.size(); ++i) {
        const int64_t d = reinterpret_cast<intptr_t>(window.rows[i + 1]) - reinterpret_cast<intptr_t>(window.rows[i]);
        if (stride != 0 && d != stride) return 0;
        stride = d;
    }
    return static_cast<int32_t>(stride);
}

}  // namespace vnta
