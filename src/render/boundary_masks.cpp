/*
 * Turns height differences between a tile's centre and its neighbours into curved regions and
 * stamps them into the tile's byte grid. apply_boundary_masks picks the flagged sides and their
 * curve ends, build_boundary_mask walks each curve into the shared boundary_mask, and
 * apply_mask_cell copies the result cell by cell. Each build wipes the mask, so a side must be
 * stamped before the next one is built.
 */
#include "render/boundary_masks.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vnta {

std::array<uint8_t, boundary_mask_rows * boundary_mask_columns> boundary_mask;

namespace {

constexpr double inner_weight = 0.25;

// Round to the nearest integer, halves to even (the default rounding mode).
int64_t round_even(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

void set_cell(int64_t x, int64_t y) {
    // Mirrored and overlong rows may fall off the table; they are dropped here. Cell (0, 0) lands
    // at 7 * 26 + 13 = 195.
    if (x < -7 || x > 6 || y < -13 || y > 12) return;
    boundary_mask[size_t(x + 7) * boundary_mask_columns + size_t(y + 13)] = boundary_mask_inside;
}

// Row x from curve point y upwards while Y <= bound, into the type's cell.
void fill_row(int32_t type, int64_t x, int64_t y, int64_t bound) {
    // Only Y in -13..13 can reach the table (directly or mirrored as -Y), so the loop stays short
    // whatever the bound.
    const int64_t from = std::max<int64_t>(y, -13), to = std::min<int64_t>(bound, 13);
    for (int64_t Y = from; Y <= to; ++Y) {
        // Types 1 and 5 mirror X with -1 - x, which maps rows 0..6 onto -1..-7; types 1, 2 and 3
        // mirror Y as well or instead.
        switch (type) {
            case 0: set_cell(x, Y); break;
            case 1: set_cell(-1 - x, -Y); break;
            case 2: set_cell(x, -Y); break;
            case 3: set_cell(x, -Y); break;
            case 4: set_cell(x, Y); break;
            case 5: set_cell(-1 - x, Y); break;
            default: break;
        }
    }
}

}  // namespace

uint8_t boundary_mask_at(int32_t x, int32_t y) {
    if (x < -7 || x > 6 || y < -13 || y > 12) return boundary_mask_outside;
    return boundary_mask[size_t(x + 7) * boundary_mask_columns + size_t(y + 13)];
}

void build_boundary_mask(int32_t a, int32_t b, int32_t type) {
    boundary_mask.fill(boundary_mask_outside);
    if (type < 0 || type > 5) return;
    const double da = a, db = b;
    double p[4][2];
    if (type == 0 || type == 3) {
        p[0][0] = -7;
        p[0][1] = da;
        p[1][0] = -2;
        p[1][1] = double(round_even(da * inner_weight));
    } else {
        // The first two points share X = 0, so the curve leaves the start vertically. With a = 8
        // and b = 4 the points are (0, 8), (0, 6), (2, 1) and (6, 4).
        p[0][0] = 0;
        p[0][1] = da;
        p[1][0] = 0;
        p[1][1] = double(round_even(da * (1 - inner_weight)));
    }
    p[2][0] = 2;
    p[2][1] = double(round_even(db * inner_weight));
    p[3][0] = 6;
    p[3][1] = db;
    const int64_t bound = (type == 0 || type == 3) ? std::max(a, b) : a;
    const int64_t last_x = int64_t(p[3][0]);

    auto point = [&](double t, int64_t& x, int64_t& y) {
        const double u = 1 - t;
        const double w0 = u * u * u, w1 = 3 * t * u * u, w2 = 3 * t * t * u, w3 = t * t * t;
        x = round_even(w0 * p[0][0] + w1 * p[1][0] + w2 * p[2][0] + w3 * p[3][0]);
        y = round_even(w0 * p[0][1] + w1 * p[1][1] + w2 * p[2][1] + w3 * p[3][1]);
    };

    enum class phase { start, running, end } ph = phase::start;
    double t = 0, s = 0.000025;
    int64_t d = int64_t(p[0][0]);
    // The x coordinate is monotone in t and the step adapts, so the walk ends within a few
    // hundred points; the cap only guards against a floating-point surprise.
    for (int32_t guard = 0; guard < 1000000; ++guard) {
        int64_t x, y;
        point(t, x, y);
        // A point counts only when it lies exactly one row past the last filled row d. If x has
        // not moved on, the step doubles; if it jumped a row, the step halves and t backs up. So
        // no row is skipped or filled twice.
        if (ph != phase::start && ph != phase::end) {
            if (x <= d) {
                s *= 2;
                t += s;
                continue;
            }
            if (x > d + 1) {
                s /= 2;
                t -= s;
                continue;
            }
        }
        fill_row(type, x, y, bound);
        if (ph == phase::end) return;
        d = x;
        t += s;
        if (ph == phase::start) ph = phase::running;
        // After row 5 the walk jumps to t = 1, which gives row 6 at the exact end point and skips
        // the step test.
        if (x == last_x - 1) {
            t = 1;
            ph = phase::end;
        }
    }
}

void apply_mask_cell(tground_tile& tile, int32_t x, int32_t y, uint8_t m, uint8_t inside, uint8_t outside, bool fill) {
    if (!point_in_rect(x, y, tile.rect)) return;
    uint8_t value;
    if (m == boundary_mask_inside) value = inside;
    else if (m == boundary_mask_outside && fill) value = outside;
    else return;
    // For a rectangle starting at (-7, -13), cell (0, 0) is byte 7 * 51 + 13 = 370. The grid may
    // be shorter than the rectangle suggests, hence the check on its size.
    const int64_t at = (int64_t(x) - tile.rect.left) * ground_tile_stride + (int64_t(y) - tile.rect.top);
    if (at < 0 || at >= int64_t(tile.grid.size())) return;
    tile.grid[size_t(at)] = value;
}

void apply_boundary_masks(tground_tile& tile, uint8_t inside, uint8_t outside, bool fill) {
    // This changes the tile: a second call on the same kind-2 tile would move the cleared flags up
    // and lose its sides, so the flags must be set anew before each call.
    if (tile.kind == 2) {
        for (size_t i = 0; i < 3; ++i) {
            tile.sides[i + 3] = tile.sides[i];
            tile.sides[i] = 0;
        }
    } else {
        for (size_t i = 3; i < 6; ++i) tile.sides[i] = 0;
    }
    if (fill) {
        // Only rows and columns that address the grid can change it, which keeps the walk short
        // for any rectangle.
        const int64_t size = int64_t(tile.grid.size());
        const int64_t x_end = std::min<int64_t>(tile.rect.right, int64_t(tile.rect.left) + size / ground_tile_stride + 1);
        const int64_t y_end = std::min<int64_t>(tile.rect.bottom, int64_t(tile.rect.top) + size);
        for (int64_t x = tile.rect.left; x < x_end; ++x)
            for (int64_t y = tile.rect.top; y < y_end; ++y)
                apply_mask_cell(tile, int32_t(x), int32_t(y), boundary_mask_outside, inside, outside, fill);
    }
    if (tile.kind == 4) return;
    // Subtracts in 64 bits and clamps, since two far-apart int32 values would overflow.
    auto diff = [](int32_t p, int32_t q) {
        const int64_t v = int64_t(p) - q;
        return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    const int32_t c = tile.c, n1 = tile.n1, n2 = tile.n2, n3 = tile.n3;
    for (int32_t side : {4, 5, 3, 0, 1, 2}) {
        if (!tile.sides[size_t(side)]) continue;
        int32_t a = 0, b = 0;
        // Sides 1, 2 and 3 subtract the neighbour from the centre because fill_row writes them at
        // -Y; the others subtract the centre. With c = 10, n3 = 14 and n2 = 7, side 4 gets a = 4,
        // b = -3.
        switch (side) {
            case 0: a = diff(n1, c), b = diff(n2, c); break;
            case 1: a = diff(c, n3), b = diff(c, n1); break;
            case 2: a = diff(c, n3), b = diff(c, n2); break;
            case 3: a = diff(c, n1), b = diff(c, n2); break;
            case 4: a = diff(n3, c), b = diff(n2, c); break;
            case 5: a = diff(n3, c), b = diff(n1, c); break;
        }
        build_boundary_mask(a, b, side);
        // With fill on, a side writes both values over its 14 x 26 cells, so the last flagged side
        // decides them; with fill off, the inside regions add up.
        for (int32_t x = -7; x <= 6; ++x)
            for (int32_t y = -13; y <= 12; ++y) apply_mask_cell(tile, x, y, boundary_mask_at(x, y), inside, outside, fill);
    }
}

}  // namespace vnta
