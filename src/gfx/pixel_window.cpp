/*
 * Builds tables of row pointers over 16-bit pixels and copies pixels through them. The rows may
 * lie in a bitmap, in a fresh block or in another window; copy_window reads and writes through the
 * table alone, so it works on any mix of them. Only create_window gives a window pixels of its
 * own. The other windows borrow theirs, so the bitmap or source window must outlive them and keep
 * its pixel storage in place.
 */
#include "gfx/pixel_window.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "gfx/colour_packing.hpp"
#include "platform/error.hpp"

namespace vnta {

namespace {

void set_size(twindow& w, int32_t width, int32_t height) {
    w.width = width;
    w.height = height;
    // The 16-bit copies equal the 32-bit sizes only up to 32767, so a caller has to keep within
    // that limit.
    w.width16 = static_cast<int16_t>(width);
    w.height16 = static_cast<int16_t>(height);
}

}  // namespace

// row_stride stays 0 here even if the scan lines are evenly spaced; window_row_stride computes the
// distance on request.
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
    // make_unique zeroes the block, so a new window starts with every pixel 0.
    w->pixels = std::make_unique<uint16_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height));
    w->rows.resize(static_cast<size_t>(height));
    for (int32_t i = 0; i < height; ++i) w->rows[static_cast<size_t>(i)] = w->pixels.get() + size_t(i) * size_t(width);
    w->row_stride = window_row_stride(*w);
    return w;
}

void free_window(std::unique_ptr<twindow>& window) { window.reset(); }

void release_window(std::unique_ptr<twindow>& window) {
    if (!window) throw Exception("release_window: window=nil");
    window.reset();
}

void copy_words(const uint16_t* source, uint16_t* destination, size_t count) {
    // memmove rather than memcpy, because the ranges may overlap.
    if (count > 0) std::memmove(destination, source, count * sizeof(uint16_t));
}

void copy_window(twindow& destination, const twindow& source) {
    // Bounded by the row tables as well as the heights, so no missing row pointer is read. A 10 x
    // 10 destination and a 6 x 20 source give 10 rows of 6 pixels.
    const int64_t rows = std::min<int64_t>({destination.height, int64_t(destination.rows.size()), source.height,
                                            int64_t(source.rows.size())});
    const int64_t columns = std::min<int64_t>(destination.width, source.width);
    // A negative width would turn into a huge count in the size_t cast below.
    if (columns <= 0) return;
    for (int64_t i = 0; i < rows; ++i)
        copy_words(source.rows[size_t(i)], destination.rows[size_t(i)], size_t(columns));
}

std::unique_ptr<twindow> sub_window(const twindow& source, int32_t x, int32_t y, int32_t width, int32_t height) {
    const int64_t source_rows = std::min<int64_t>(source.height, int64_t(source.rows.size()));
    // The sums are made in 64 bits, so a large x plus width cannot wrap round and pass the test.
    if (x < 0 || y < 0 || width < 0 || height < 0 || int64_t(x) + width > source.width ||
        int64_t(y) + height > source_rows)
        throw Exception("sub_window: " + std::to_string(width) + " x " + std::to_string(height) + " at " +
                        std::to_string(x) + ", " + std::to_string(y) + " outside the window");
    auto w = std::make_unique<twindow>();
    set_size(*w, width, height);
    w->rows.resize(static_cast<size_t>(height));
    // Adding x to a uint16_t pointer steps in pixels, not bytes.
    for (int32_t i = 0; i < height; ++i) w->rows[size_t(i)] = source.rows[size_t(y + i)] + x;
    w->row_stride = window_row_stride(*w);
    return w;
}

std::unique_ptr<Bitmap> create_screen_bitmap(int32_t width, int32_t height) {
    auto bitmap = std::make_unique<Bitmap>(width, height, 16, false);
    bitmap->masks = display_565 ? std::array<uint32_t, 3>{0xF800, 0x07E0, 0x001F}
                                : std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F};
    return bitmap;
}

// Bytes, not pixels: a window 100 pixels wide from create_window gives 200, and a part of it 10
// pixels wide with several rows still gives 200. Falling row addresses give a negative result.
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
