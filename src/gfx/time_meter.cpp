/*
 * Keeps the last few columns of stacked values per series and paints them as a bar picture. New
 * values go into the rightmost column, NextColumn shifts all series left to open the next one, and
 * Draw picks a scale from the tallest stack and repaints the whole surface. The statistics run
 * apart from the columns: a value shifted out at the left still counts in the totals and the
 * average.
 */
#include "gfx/time_meter.hpp"

#include <algorithm>
#include <string>

#include "gfx/colour_packing.hpp"
#include "platform/error.hpp"

namespace vnta {

namespace {
constexpr uint16_t white = 0xFFFF;
constexpr std::array<std::array<uint8_t, 3>, TMeter::max_series> series_rgb{{
    {0, 50, 255}, {30, 255, 30}, {255, 0, 130}, {255, 30, 255}, {255, 255, 255}, {255, 255, 0}}};
}  // namespace

TMeter::TMeter(int32_t width, int32_t series_count, int32_t height)
    : width_(width), height_(height), series_count_(series_count) {
    // A width of at least 1 is what lets AddValue and NextColumn use the last column without
    // testing for an empty vector.
    if (width < 1 || height < 1 || series_count < 1 || series_count > max_series)
        throw Exception("TMeter: invalid size " + std::to_string(width) + "x" + std::to_string(height) +
                        " with " + std::to_string(series_count) + " series");
    surface_ = create_layer(width + 3, height, "drawmeter");
    clear_layer(surface_.get(), 0);
    for (int32_t k = 0; k < max_series; ++k) {
        const auto& c = series_rgb[static_cast<size_t>(k)];
        colours_[static_cast<size_t>(k)] = rgb_to_color16(c[0], c[1], c[2]);
    }
    for (int32_t k = 0; k < series_count_; ++k) columns_[static_cast<size_t>(k)].assign(static_cast<size_t>(width), 0);
}

TMeter::~TMeter() { free_layer(surface_); }

// The column is overwritten but the statistics add up: 30 and then 50 in the same step leave 50 in
// the column and 80 in the total.
void TMeter::AddValue(int32_t value, int32_t series) {
    if (series < 0 || series >= series_count_)
        throw Exception("TMeter: no series " + std::to_string(series));
    value = std::clamp(value, 0, max_value);
    const auto k = static_cast<size_t>(series);
    columns_[k].back() = value;
    ++counts_[k];
    totals_[k] += value;
    overall_total_ += value;
}

void TMeter::NextColumn() {
    for (int32_t k = 0; k < series_count_; ++k) {
        auto& column = columns_[static_cast<size_t>(k)];
        std::move(column.begin() + 1, column.end(), column.begin());
        column.back() = 0;
    }
    ++overall_count_;
}

// Values added since the last NextColumn are already in the total, although their step is not yet
// counted.
int32_t TMeter::Average() const {
    if (overall_count_ == 0) return -1;
    return static_cast<int32_t>(std::min<int64_t>(overall_total_ / overall_count_, INT32_MAX));
}

int32_t TMeter::value(int32_t series, int32_t column) const {
    if (series < 0 || series >= series_count_ || column < 0 || column >= width_) return 0;
    return columns_[static_cast<size_t>(series)][static_cast<size_t>(column)];
}

tlayer* TMeter::Draw() {
    int64_t largest = 0;
    for (int32_t j = 0; j < width_; ++j) {
        int64_t sum = 0;
        for (int32_t k = 0; k < series_count_; ++k) sum += columns_[static_cast<size_t>(k)][static_cast<size_t>(j)];
        largest = std::max(largest, sum);
    }
    // The number of value units per pixel row. With height 100 a largest sum of 250 gives 250 /
    // 100 + 1 = 3, so the stack takes 84 rows and fits.
    scale_ = largest < height_ ? 1 : static_cast<int32_t>(largest / height_ + 1);

    tlayer* layer = surface_.get();
    kill_old_cliper(layer);
    clear_layer(layer, 0);
    // The ruler: bands of ten value units, white and black by turns.
    for (int32_t b = 0; b < height_; ++b)
        layer_put_pixel(layer, width_ + 1, b, (int64_t{b} * scale_ / 10) % 2 == 0 ? white : 0);
    // The columns, each series stacked on the ones before it.
    for (int32_t j = 0; j < width_; ++j) {
        int64_t below = 0;
        for (int32_t k = 0; k < series_count_; ++k) {
            const int32_t v = columns_[static_cast<size_t>(k)][static_cast<size_t>(j)];
            if (v > 0) {
                // Rows count upwards from the bottom one. With height 100 and scale 3, a first
                // value of 7 fills rows 97 to 99; a second of 5 fills 96 to 97, so the later
                // series takes the shared row.
                const int64_t top = height_ - 1 - (below + v - 1) / scale_;
                const int64_t bottom = height_ - 1 - below / scale_;
                for (int64_t row = std::max<int64_t>(top, 0); row <= bottom; ++row)
                    layer_put_pixel(layer, j, static_cast<int32_t>(row), colours_[static_cast<size_t>(k)]);
            }
            below += v;
        }
    }
    // The height line.
    const int32_t line = std::min(height_ - height_ / scale_, height_ - 1);
    for (int32_t x = 0; x < width_; ++x) layer_put_pixel(layer, x, line, white);
    return layer;
}

}  // namespace vnta
