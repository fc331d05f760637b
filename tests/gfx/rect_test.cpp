/*
 * Pins down the rectangle helpers that the drawing code builds on: union, overlap, containment,
 * clipping, splitting and moving. Rectangles are half open, with right and bottom excluded. Two
 * special values are recognised by their exact fields: null_rect, an inverted box that acts as the
 * neutral start of a union, and empty_rect. Inverted rectangles are not repaired, and several
 * checks fix what they give.
 */
#include "gfx/rect.hpp"

#include <gtest/gtest.h>

namespace vnta {
namespace {

TEST(Rect, NullAndEmpty) {
    trect u;
    rect_union(null_rect, trect{10, 20, 30, 40}, u);
    EXPECT_EQ(u, (trect{10, 20, 30, 40}));
    rect_union(null_rect, null_rect, u);
    EXPECT_TRUE(rect_is_null(u));
    // Being inverted is not enough to be null: this differs from null_rect by 1 in the last field.
    EXPECT_FALSE(rect_is_null(trect{100000000, 100000000, -100000000, -100000001}));
    EXPECT_TRUE(rect_is_empty(trect{0, 0, -1, -1}));
    EXPECT_FALSE(rect_is_empty(trect{0, 0, 0, -1}));
    EXPECT_TRUE(rects_equal(empty_rect, empty_rect));
    // A union built up from null_rect is the bounding box of its parts.
    trect acc = null_rect;
    const trect parts[] = {{5, 5, 6, 6}, {-3, 8, 0, 9}, {2, -7, 4, 1}};
    // The accumulator is both input and output, so rect_union must cope with its result
    // overwriting an operand.
    for (const trect& p : parts) rect_union(acc, p, acc);
    EXPECT_EQ(acc, (trect{-3, -7, 6, 9}));
}

TEST(Rect, Tests) {
    const trect r{10, 20, 30, 40};
    EXPECT_TRUE(point_in_rect(10, 20, r));
    EXPECT_FALSE(point_in_rect(30, 20, r));  // right edge exclusive
    EXPECT_FALSE(point_in_rect(10, 40, r));  // bottom edge exclusive
    EXPECT_TRUE(point_in_rect(29, 39, r));

    struct Overlap {
        trect a, b;
        bool overlap;
    };
    const Overlap cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false},   // touching along an edge
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
        {{0, 0, 10, 10}, {9, 9, 20, 20}, true},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true},       // inside
        {{5, 0, 4, 10}, {0, 0, 10, 10}, false},     // Right < Left overlaps nothing
        {{0, 0, 10, 10}, {5, 0, 4, 10}, false},
        {{0, 8, 10, 2}, {0, 0, 10, 10}, true},      // Bottom < Top is not rejected: the other reaches across
        {{0, 8, 10, 2}, {0, 0, 10, 5}, false},
    };
    for (const Overlap& c : cases) {
        EXPECT_EQ(rects_overlap(c.a, c.b), c.overlap) << c.a.left << "," << c.a.top << " / " << c.b.left;
        // Overlap must not depend on the order of the arguments, also for inverted rectangles.
        EXPECT_EQ(rects_overlap(c.b, c.a), c.overlap);
    }

    EXPECT_TRUE(rect_inside(trect{10, 20, 30, 40}, r));
    EXPECT_FALSE(rect_inside(trect{9, 20, 30, 40}, r));
    // The limit itself, 100000 either way, is still in range; one more is not.
    EXPECT_FALSE(rect_out_of_range(trect{-100000, 0, 100000, 5}));
    EXPECT_TRUE(rect_out_of_range(trect{0, 0, 100001, 5}));
    EXPECT_TRUE(rect_out_of_range(trect{0, -100001, 1, 5}));
    EXPECT_TRUE(rect_out_of_range(null_rect));
}

TEST(Rect, Arithmetic) {
    trect out;
    EXPECT_TRUE(rect_union_is_economical(trect{0, 0, 10, 10}, trect{10, 0, 20, 10}, out));
    EXPECT_EQ(out, (trect{0, 0, 20, 10}));
    EXPECT_FALSE(rect_union_is_economical(trect{0, 0, 10, 10}, trect{20, 20, 30, 30}, out));
    // A negative height counts by its size, 10 x 5 = 50. Null is 200,000,000 on a side, so its
    // area needs 64 bits.
    EXPECT_EQ(rect_area(trect{0, 0, 10, -5}), 50);
    EXPECT_EQ(rect_area(null_rect), 40000000000000000LL);  // no overflow

    trect r{5, 5, 6, 6};
    // The right edge is exclusive, so it must become 9 to contain x = 8. Starting from null, one
    // point gives a box of one pixel.
    rect_include_point(r, 8, 3);
    EXPECT_EQ(r, (trect{5, 3, 9, 6}));
    r = null_rect;
    rect_include_point(r, -4, 7);
    EXPECT_EQ(r, (trect{-4, 7, -3, 8}));

    r = trect{-3, 3, 7, -5};
    // Left and top go up to even and right and bottom go down, for negative values too: -3 becomes
    // -2 and -5 becomes -6.
    rect_make_even(r);
    EXPECT_EQ(r, (trect{-2, 4, 6, -6}));

    const trect q{0, 0, 7, 5};
    // The split falls at 7 / 2 = 3 and 5 / 2 = 2, and the odd pixel goes to the right and lower
    // parts.
    const trect quarters[4] = {{0, 0, 3, 2}, {3, 0, 7, 2}, {0, 2, 3, 5}, {3, 2, 7, 5}};
    for (int i = 0; i < 4; ++i) {
        rect_quarter(q, i, out);
        EXPECT_EQ(out, quarters[i]) << i;
    }
    out = trect{1, 2, 3, 4};
    // Quarters are numbered 0 to 3; another index leaves the output untouched.
    rect_quarter(q, 4, out);
    EXPECT_EQ(out, (trect{1, 2, 3, 4}));

    r = trect{0, 0, 100, 50};
    rect_clip_to(r, trect{60, 10, 200, 40});
    EXPECT_EQ(r, (trect{60, 10, 100, 40}));
    rect_clip_to(r, trect{0, 0, 50, 50});  // narrowed past itself: stays inverted
    EXPECT_EQ(r, (trect{60, 10, 50, 40}));

    r = trect{1, 2, 3, 4};
    rect_offset(r, 10, -2);
    EXPECT_EQ(r, (trect{11, 0, 13, 2}));
    rect_offset_to(r, -11, 0, out);
    EXPECT_EQ(out, (trect{0, 0, 2, 2}));
    rect_inflate(out, 3);
    EXPECT_EQ(out, (trect{-3, -3, 5, 5}));
}

}  // namespace
}  // namespace vnta
