/*
 * Runs a table of named cases against two global rectangle pools and the change list that decides
 * what is copied to the display. The pools collect rectangles, merge them when the union costs no
 * extra area, and hand them back last first. The change list works by frame: rectangles are added,
 * chlist_prepare combines them with those of the frame before, chlist_get hands out the result,
 * and chlist_next_frame moves on. All this state is global, so each case begins by initialising
 * what it uses.
 */
#include "gfx/change_list.hpp"
#include "gfx/draw_errors.hpp"
#include "gfx/rect_pools.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vnta {
namespace {

// Taking a rectangle also removes it, so the pool is empty afterwards and the result runs from
// newest to oldest.
std::vector<trect> drain_gr() {
    std::vector<trect> out;
    trect r;
    while (get_gr_rect(r)) out.push_back(r);
    return out;
}

std::vector<trect> drain_or() {
    std::vector<trect> out;
    trect r;
    while (get_or_rect(r)) out.push_back(r);
    return out;
}

// One frame's copy to the display: prepare, then every rectangle chlist_get hands out.
std::vector<trect> copy_frame() {
    // Without this call chlist_get would not see rectangles added since the last copy.
    chlist_prepare();
    std::vector<trect> out;
    trect r;
    while (chlist_get(r)) out.push_back(r);
    return out;
}

// Start-up state, with the whole-screen copy of the first frame already taken.
void start_chlist(int32_t w, int32_t h) {
    init_chlist();
    chlist_reset(w, h);
    trect r;
    // A failed ASSERT leaves just this helper, and the calling case would still go on. The same
    // holds inside the case lambdas, where it ends one case and not the whole test.
    ASSERT_TRUE(chlist_get(r));
    ASSERT_EQ(r, (trect{0, 0, w, h}));
}

// Turns an ERectException into its message so that cases can compare texts. Other exception types
// pass through.
std::string raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const ERectException& e) {
        return e.what();
    }
    return "";
}

TEST(RectPools, Cases) {
    struct Case {
        const char* name;
        // The lambdas capture the local a by reference, so they must run while the test body is
        // active, as the loop at the end does.
        std::function<void()> run;
    };
    const trect a{0, 0, 10, 10};
    const Case cases[] = {
        {"ground pool takes 10,001 rectangles, the next raises",
         [&] {
             init_rect_pools();
             // Each rectangle gets its own left edge, so the one taken out below can be recognised
             // as the last one stored, with i = 10000.
             for (int32_t i = 0; i < rect_pool_slots; ++i) add_gr_rect(trect{i, 0, i + 1, 1});
             EXPECT_EQ(gr_rect_pool.count, 10001);
             EXPECT_EQ(raised([] { add_gr_rect(trect{0, 0, 1, 1}); }), "out of free gr_rect!");
             // The failed add must not change the count.
             EXPECT_EQ(gr_rect_pool.count, 10001);
             trect r;
             ASSERT_TRUE(get_gr_rect(r));
             EXPECT_EQ(r, (trect{10000, 0, 10001, 1}));
         }},
        {"object pool takes 10,001 rectangles, the next raises",
         [&] {
             init_rect_pools();
             // The same rectangle fills all the slots: adding does not look for duplicates, and
             // merging waits for the optimize call.
             for (int32_t i = 0; i < rect_pool_slots; ++i) add_or_rect(a);
             EXPECT_EQ(raised([&] { add_or_rect(a); }), "out of free or_rect!");
             EXPECT_EQ(or_rect_pool.count, 10001);
         }},
        {"whole-view flag drops rectangles silently, even when full",
         [&] {
             init_rect_pools();
             // This stores the given rectangle and also sets the flag, after which ordinary adds
             // are ignored.
             add_full_gr_rect(trect{0, 0, 640, 400});
             EXPECT_TRUE(gr_rects_full());
             add_gr_rect(a);
             EXPECT_EQ(drain_gr(), (std::vector<trect>{{0, 0, 640, 400}}));
         }},
        {"whole-view flag set on a full pool: nothing raised",
         [&] {
             init_rect_pools();
             for (int32_t i = 0; i < rect_pool_slots; ++i) add_gr_rect(a);
             gr_rect_pool.whole_view = true;
             // The flag has to be tested before the capacity. In the other order this add would
             // raise, since no slot is free.
             EXPECT_EQ(raised([&] { add_gr_rect(a); }), "");
             EXPECT_EQ(gr_rect_pool.count, 10001);
             reset_gr_rects();
             EXPECT_FALSE(gr_rects_full());
             EXPECT_TRUE(has_gr_rects());  // reset leaves the pool itself
         }},
        {"rectangles come out last first",
         [&] {
             init_rect_pools();
             add_gr_rect(trect{1, 1, 2, 2});
             add_gr_rect(trect{3, 3, 4, 4});
             add_gr_rect(trect{5, 5, 6, 6});
             EXPECT_EQ(drain_gr(), (std::vector<trect>{{5, 5, 6, 6}, {3, 3, 4, 4}, {1, 1, 2, 2}}));
             EXPECT_FALSE(has_gr_rects());
             trect r;
             EXPECT_FALSE(get_gr_rect(r));
             add_or_rect(trect{1, 1, 2, 2});
             add_or_rect(trect{3, 3, 4, 4});
             EXPECT_EQ(drain_or(), (std::vector<trect>{{3, 3, 4, 4}, {1, 1, 2, 2}}));
         }},
        {"a clip overlapping nothing empties the pool",
         [&] {
             init_rect_pools();
             add_gr_rect(a);
             add_gr_rect(trect{20, 20, 30, 30});
             // Right and bottom edges are exclusive, so the first rectangle ends at pixel (9, 9)
             // and the second starts at (20, 20), both outside the clip.
             optimize_gr_rects(trect{10, 10, 20, 20});  // touches both at a corner only
             EXPECT_FALSE(has_gr_rects());
         }},
        {"disjoint uneconomical rectangles keep their order and count",
         [&] {
             init_rect_pools();
             // The nearest pair, first and third, would need a union of 10 x 21 = 210 pixels
             // against 200 for the two apart, so it is not merged.
             const std::vector<trect> in{{0, 0, 10, 10}, {50, 50, 60, 60}, {0, 11, 10, 21}};
             for (const trect& r : in) add_or_rect(r);
             optimize_or_rects(trect{-100, -100, 100, 100});
             EXPECT_EQ(drain_or(), (std::vector<trect>{in[2], in[1], in[0]}));
         }},
        {"adjacent rectangles merge in the pools; a one-pixel gap does not",
         [&] {
             init_rect_pools();
             add_gr_rect(a);
             add_gr_rect(trect{10, 0, 20, 10});
             // Here the union is 20 x 10 = 200 pixels, exactly the sum of both areas, and that is
             // still cheap enough to merge.
             optimize_gr_rects(trect{0, 0, 100, 100});
             EXPECT_EQ(drain_gr(), (std::vector<trect>{{0, 0, 20, 10}}));
             add_or_rect(a);
             add_or_rect(trect{0, 11, 10, 21});
             optimize_or_rects(trect{0, 0, 100, 100});
             EXPECT_EQ(or_rect_pool.count, 2);
         }},
        {"merging repeats passes and keeps growing the first entry",
         [&] {
             init_rect_pools();
             // (0..10) and (20..30) only merge once (10..20) has joined the first.
             add_or_rect(trect{0, 0, 10, 10});
             // Joined with the first entry this would cover 300 pixels for 200 of content, so the
             // first try fails. Once the entry below has made the first one 200 pixels large, the
             // union of 300 equals 200 + 100 and a later pass accepts it.
             add_or_rect(trect{20, 0, 30, 10});
             add_or_rect(trect{10, 0, 20, 10});
             add_or_rect(trect{500, 500, 501, 501});  // outside the clip: dropped
             optimize_or_rects(trect{0, 0, 100, 100});
             EXPECT_EQ(drain_or(), (std::vector<trect>{{0, 0, 30, 10}}));
         }},
        {"scroll strips are one pixel wider and moved by the view origin",
         [&] {
             init_rect_pools();
             reset_gr_rects();
             // A scroll by 3 exposes three columns; the strip takes four, x 0 to 4, and the view
             // origin (100, 50) moves it to x 100 to 104 and y 50 to 450.
             scroll_gr_rects(3, 0, 100, 50, 640, 400);
             EXPECT_EQ(drain_gr(), (std::vector<trect>{{100, 50, 104, 450}}));
             int32_t dx = 0, dy = 0;
             EXPECT_TRUE(get_scroll_delta(dx, dy));
             EXPECT_EQ(dx, 3);
             EXPECT_EQ(dy, 0);
             // This clears the stored scroll but not the pool, which the drain above has already
             // emptied.
             reset_gr_rects();
             // Negative scrolls expose the opposite edges: 640 - 4 = 636 on the right and 400 - 3
             // = 397 at the bottom. The side strip is added first and therefore comes out last.
             scroll_gr_rects(-3, -2, 0, 0, 640, 400);
             EXPECT_EQ(drain_gr(), (std::vector<trect>{{0, 397, 640, 400}, {636, 0, 640, 400}}));
             reset_gr_rects();
             scroll_gr_rects(0, 5, 0, 0, 640, 400);
             EXPECT_EQ(drain_gr(), (std::vector<trect>{{0, 0, 640, 6}}));
             reset_gr_rects();
             EXPECT_FALSE(get_scroll_delta(dx, dy));
         }},
        {"a scroll while the whole view is marked does nothing",
         [&] {
             init_rect_pools();
             add_full_gr_rect(trect{0, 0, 640, 400});
             // Neither strips nor a scroll delta are recorded, as the view is to be redrawn
             // completely anyway.
             scroll_gr_rects(3, 4, 0, 0, 640, 400);
             int32_t dx = 0, dy = 0;
             EXPECT_FALSE(get_scroll_delta(dx, dy));
             EXPECT_EQ(gr_rect_pool.count, 1);
         }},
        {"the whole screen comes first after start-up, once",
         [&] {
             init_chlist();
             chlist_reset(640, 400);
             chlist_add(a);
             // The whole screen stands in for a in this copy, but a stays in the frame's list and
             // is carried into the next one.
             EXPECT_EQ(copy_frame(), (std::vector<trect>{{0, 0, 640, 400}}));
             chlist_next_frame();
             EXPECT_EQ(copy_frame(), (std::vector<trect>{a}));  // a carried from the frame before
             // A rectangle is carried over once, so by the third frame nothing is left.
             chlist_next_frame();
             EXPECT_EQ(copy_frame(), (std::vector<trect>{}));
         }},
        {"last frame's rectangles come again, moved by this frame's scroll",
         [&] {
             start_chlist(640, 400);
             chlist_next_frame();
             chlist_add(trect{10, 10, 20, 20});
             EXPECT_EQ(copy_frame(), (std::vector<trect>{{10, 10, 20, 20}}));
             chlist_next_frame();
             chlist_add(trect{100, 100, 110, 110});
             chlist_set_scroll(4, 0);
             // This frame's own rectangle comes first and is not moved. The carried one is shifted
             // by the scroll of 4, from x 10 to x 14.
             EXPECT_EQ(copy_frame(), (std::vector<trect>{{100, 100, 110, 110}, {14, 10, 24, 20}}));
             int32_t dx = 0, dy = 0;
             EXPECT_TRUE(chlist_scroll_this(dx, dy));
             EXPECT_EQ(dx, 4);
             chlist_next_frame();
             chlist_set_scroll(0, 2);
             // The total adds the scroll of the frame before to this one, (4, 0) + (0, 2), while
             // chlist_scroll_this reports just the latter.
             EXPECT_TRUE(chlist_scroll_total(dx, dy));
             EXPECT_EQ(dx, 4);
             EXPECT_EQ(dy, 2);
             EXPECT_TRUE(chlist_scroll_this(dx, dy));
             EXPECT_EQ(dx, 0);
             EXPECT_EQ(dy, 2);
             // The carried scroll is not applied to the carried rectangles.
             EXPECT_EQ(copy_frame(), (std::vector<trect>{{100, 102, 110, 112}}));
             chlist_next_frame();
             // Two steps are needed before the total is gone, because after the first one the
             // scroll (0, 2) still counts as the previous frame's.
             chlist_next_frame();
             EXPECT_FALSE(chlist_scroll_total(dx, dy));
         }},
        {"a rectangle added in two frames at one place comes out once",
         [&] {
             start_chlist(640, 400);
             chlist_add(trect{10, 10, 20, 20});
             chlist_next_frame();
             chlist_add(trect{10, 10, 20, 20});
             EXPECT_EQ(copy_frame(), (std::vector<trect>{{10, 10, 20, 20}}));
         }},
        {"the change list merges across a one-pixel gap",
         [&] {
             start_chlist(640, 400);
             chlist_add(a);
             // The pools keep this same pair apart, since 210 pixels exceed 200. The change list
             // has a looser rule, so the two are not interchangeable.
             chlist_add(trect{0, 11, 10, 21});
             EXPECT_EQ(copy_frame(), (std::vector<trect>{{0, 0, 10, 21}}));
         }},
        {"a rectangle on the screen's edge is kept; one beyond is not",
         [&] {
             start_chlist(640, 400);
             // Unlike in the pools, the test against the screen includes the border: a left edge
             // equal to the width 640 passes and 641 does not. The survivors come out in the order
             // they were added.
             chlist_add(trect{640, 10, 650, 20});
             chlist_add(trect{10, 400, 20, 410});
             chlist_add(trect{641, 10, 650, 20});
             chlist_add(trect{-20, -20, -1, -1});
             EXPECT_EQ(copy_frame(), (std::vector<trect>{{640, 10, 650, 20}, {10, 400, 20, 410}}));
         }},
        {"the 501st entry collapses the frame list to the screen",
         [&] {
             start_chlist(640, 400);
             for (int32_t i = 0; i < chlist_capacity; ++i) {
                 // One-pixel rectangles on a 25 by 20 grid with a step of 20 lie too far apart to
                 // merge, so all 500 entries stay. The last, i = 499, starts at (480, 380) and is
                 // still on the screen.
                 chlist_add(trect{(i % 25) * 20, (i / 25) * 20, (i % 25) * 20 + 1, (i / 25) * 20 + 1});
             }
             EXPECT_EQ(chlist.buffers[chlist.current].frame.count, 500);
             // With no room left, the list is replaced by one rectangle for the whole screen, so
             // nothing that changed is lost.
             chlist_add(trect{630, 390, 631, 391});
             EXPECT_EQ(chlist.buffers[chlist.current].frame.count, 1);
             EXPECT_EQ(copy_frame(), (std::vector<trect>{{0, 0, 640, 400}}));
             // Later rectangles merge into the screen rectangle.
             chlist_add(trect{5, 5, 6, 6});
             EXPECT_EQ(chlist.buffers[chlist.current].frame.count, 1);
         }},
        {"the output list collapses too when frame and carried lists overflow it",
         [&] {
             start_chlist(2000, 2000);
             // The two-pixel gaps prevent merging. Each frame's list is exactly full without
             // collapsing, and only the 1,000 entries of both together exceed the output list.
             for (int32_t i = 0; i < chlist_capacity; ++i) chlist_add(trect{i * 3, 0, i * 3 + 1, 1});
             chlist_next_frame();
             for (int32_t i = 0; i < chlist_capacity; ++i) chlist_add(trect{i * 3, 100, i * 3 + 1, 101});
             EXPECT_EQ(copy_frame(), (std::vector<trect>{{0, 0, 2000, 2000}}));
         }},
        {"chlist_reset empties the lists but keeps the buffer and whole-screen flag",
         [&] {
             start_chlist(640, 400);
             chlist_next_frame();
             chlist_add(a);
             chlist_set_scroll(1, 1);
             const int32_t cur = chlist.current;
             // A new size does not by itself bring back the whole-screen copy. The flag was
             // already used up in start_chlist, so the copy below is empty.
             chlist_reset(320, 240);
             EXPECT_EQ(chlist.current, cur);
             int32_t dx = 0, dy = 0;
             EXPECT_FALSE(chlist_scroll_this(dx, dy));
             EXPECT_EQ(copy_frame(), (std::vector<trect>{}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
    // Puts the global pools and the change list back to their start state for tests that run later
    // in this program.
    init_rect_pools();
    init_chlist();
}

}  // namespace
}  // namespace vnta
