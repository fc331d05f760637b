#pragma once
// Pixel rectangles: four signed 32-bit coordinates Left, Top, Right, Bottom, with Right and
// Bottom exclusive. Rectangles are never normalised: a narrowed rectangle may keep Right < Left
// or Bottom < Top, and each test below says how it treats one. Everything works on the caller's
// records; nothing is allocated or retained.
#include <cstdint>
#include <cstdlib>

namespace vnta {

struct trect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend constexpr bool operator==(const trect&, const trect&) = default;
};

// The start value of a union: its union with any rectangle is that rectangle.
inline constexpr trect null_rect{100000000, 100000000, -100000000, -100000000};
// The value for "no rectangle".
inline constexpr trect empty_rect{0, 0, -1, -1};
// Coordinates beyond +-rect_coord_limit are out of range.
inline constexpr int32_t rect_coord_limit = 100000;

// |(Bottom - Top) * (Right - Left)|, computed in 64 bits so huge rectangles cannot overflow.
constexpr int64_t rect_area(const trect& r) {
    const int64_t a = (int64_t(r.bottom) - r.top) * (int64_t(r.right) - r.left);
    return a < 0 ? -a : a;
}

constexpr bool rect_is_null(const trect& r) { return r == null_rect; }
constexpr bool rect_is_empty(const trect& r) { return r == empty_rect; }
constexpr bool rects_equal(const trect& a, const trect& b) { return a == b; }

constexpr bool rect_out_of_range(const trect& r) {
    auto out = [](int32_t v) { return v > rect_coord_limit || v < -rect_coord_limit; };
    return out(r.left) || out(r.top) || out(r.right) || out(r.bottom);
}

// Only the horizontal order is checked for validity; a rectangle with Bottom < Top fails the
// vertical comparisons unless the other one reaches across it.
constexpr bool rects_overlap(const trect& a, const trect& b) {
    return a.right >= a.left && b.right >= b.left && a.top < b.bottom && a.left < b.right &&
           b.left < a.right && b.top < a.bottom;
}

// a lies inside b.
constexpr bool rect_inside(const trect& a, const trect& b) {
    return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

constexpr bool point_in_rect(int32_t x, int32_t y, const trect& r) {
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

// In place: r narrowed to c (may leave r inverted).
constexpr void rect_clip_to(trect& r, const trect& c) {
    if (c.left > r.left) r.left = c.left;
    if (c.right < r.right) r.right = c.right;
    if (c.top > r.top) r.top = c.top;
    if (c.bottom < r.bottom) r.bottom = c.bottom;
}

constexpr void rect_union(const trect& a, const trect& b, trect& out) {
    out = trect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// Writes the union into out; true when the two areas together are at least the union's area,
// the condition under which the rectangle pools merge two rectangles.
constexpr bool rect_union_is_economical(const trect& a, const trect& b, trect& out) {
    rect_union(a, b, out);
    return rect_area(a) + rect_area(b) >= rect_area(out);
}

// In place: grows r to hold the pixel (x, y).
constexpr void rect_include_point(trect& r, int32_t x, int32_t y) {
    if (x < r.left) r.left = x;
    if (x + 1 > r.right) r.right = x + 1;
    if (y < r.top) r.top = y;
    if (y + 1 > r.bottom) r.bottom = y + 1;
}

constexpr void rect_offset(trect& r, int32_t dx, int32_t dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

constexpr void rect_offset_to(const trect& r, int32_t dx, int32_t dy, trect& out) {
    out = trect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

constexpr void rect_inflate(trect& r, int32_t n) {
    r.left -= n;
    r.top -= n;
    r.right += n;
    r.bottom += n;
}

// Quarter q of r: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; any other q leaves
// out unchanged.
constexpr void rect_quarter(const trect& r, int q, trect& out) {
    const int32_t hw = (r.right - r.left) / 2;
    const int32_t hh = (r.bottom - r.top) / 2;
    switch (q) {
        case 0: out = trect{r.left, r.top, r.left + hw, r.top + hh}; break;
        case 1: out = trect{r.left + hw, r.top, r.right, r.top + hh}; break;
        case 2: out = trect{r.left, r.top + hh, r.left + hw, r.bottom}; break;
        case 3: out = trect{r.left + hw, r.top + hh, r.right, r.bottom}; break;
        default: break;
    }
}

// In place: odd Left/Top move up by one, odd Right/Bottom down by one (odd by the lowest bit,
// negative values included).
constexpr void rect_make_even(trect& r) {
    if (r.left & 1) ++r.left;
    if (r.top & 1) ++r.top;
    if (r.right & 1) --r.right;
    if (r.bottom & 1) --r.bottom;
}

}  // namespace vnta
