#pragma once
// TMeter: a rolling stacked-column meter of up to six series, drawn into a 16-bit picture
// ("drawmeter", (width + 3) x height pixels). Each column stacks the series' values in order; the
// oldest column is at the left. Sums are kept in 64 bits. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/layer.hpp"

namespace vnta {

class TMeter {
public:
    static constexpr int32_t max_series = 6;
    static constexpr int32_t max_value = 100000;

    // Width and height at least 1, series count 1..6; Exception otherwise. The surface starts
    // cleared; columns and statistics start at 0.
    TMeter(int32_t width, int32_t series_count, int32_t height);
    ~TMeter();
    TMeter(const TMeter&) = delete;
    TMeter& operator=(const TMeter&) = delete;

    // Stores the value, clamped to 0..100000, in the last column of series 0..count-1 and adds it
    // to the series' and the overall statistics. Exception for another series.
    void AddValue(int32_t value, int32_t series);
    // Moves every series one column to the left; the last column becomes 0; one more step.
    void NextColumn();
    // -1 before the first step; else the overall total div the steps.
    int32_t Average() const;
    // Draws the columns, the scale ruler and the height line; returns the surface.
    tlayer* Draw();

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t scale() const { return scale_; }
    int32_t series_count() const { return series_count_; }
    int32_t value(int32_t series, int32_t column) const;
    int32_t series_steps(int32_t series) const { return counts_.at(static_cast<size_t>(series)); }
    int64_t series_total(int32_t series) const { return totals_.at(static_cast<size_t>(series)); }
    int32_t steps() const { return overall_count_; }
    int64_t total() const { return overall_total_; }
    uint16_t colour(int32_t series) const { return colours_.at(static_cast<size_t>(series)); }
    // The colour series 0..5 is drawn in; std::out_of_range for another series.
    void set_colour(int32_t series, uint16_t colour) { colours_.at(static_cast<size_t>(series)) = colour; }
    tlayer* surface() const { return surface_.get(); }

private:
    int32_t width_;
    int32_t height_;
    int32_t scale_ = 1;
    int32_t series_count_;
    std::unique_ptr<tlayer> surface_;
    std::array<uint16_t, max_series> colours_{};
    std::array<std::vector<int32_t>, max_series> columns_;
    std::array<int32_t, max_series> counts_{};
    std::array<int64_t, max_series> totals_{};
    int32_t overall_count_ = 0;
    int64_t overall_total_ = 0;
};

}  // namespace vnta
