// View scrolling: the glide to a point, the wheel, the screen edges and the game-screen keys.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "world/game_globals.hpp"
#include "zuve/mission_variables.hpp"
#include "script/script_runner.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/view_scroll.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

// Puts the shared scrolling state at known values, since requests, key values or wheel steps left
// by an earlier test would move the view. The destructor clears the hooks even when a failed
// assertion leaves the test early.
struct ScrollWorld {
    // Members are built before the constructor's body runs, so the view values set there are
    // applied to a finished world.
    test::TestWorld world{120, 120};
    ScrollWorld() {
        view.width2 = 640;
        view.height2 = 480;
        view.x = 200;
        view.y = 200;
        game_speed = 4;
        scroll_travelled = 0;
        wheel_accumulator = 0;
        scroll_keys_x = scroll_keys_y = edge_scroll_x = edge_scroll_y = 0;
        scroll_to_unit = 0;
        scroll_to_hex = {-1, -1};
    }
    ~ScrollWorld() { presentation_hooks = tpresentationhooks{}; }
};

// 1000 pixels to the right at 35 ticks a second: steps of 14, a jump to 40 short on the 15th
// call, then steps of 14 again until it stands on the target.
TEST(ViewScroll, GlideJumpsThenArrives) {
    ScrollWorld w;
    // The target is the point to be centred, so half the view is added: 1520 - 320 = 1200 for the
    // left edge. The vertical target equals the present centre, so only x changes.
    const int32_t tx = 200 + 320 + 1000, ty = 200 + 240;
    for (int32_t i = 1; i <= 14; ++i) {
        EXPECT_FALSE(glide_view_to(tx, ty));
        EXPECT_EQ(view.x, 200 + 14 * i);
    }
    EXPECT_FALSE(glide_view_to(tx, ty));
    EXPECT_EQ(view.x, 200 + 1000 - 40) << "the jump";
    // The jump starts the count of the distance again.
    EXPECT_EQ(scroll_travelled, 0);
    int32_t calls = 0;
    while (!glide_view_to(tx, ty) && calls < 10) ++calls;
    EXPECT_EQ(view.x, 1200);
    EXPECT_EQ(calls, 3) << "14 + 14 + 12, then the call that finds no movement";
    EXPECT_EQ(view.y, 200);
}

TEST(ViewScroll, RequestAtTheMapEdgeIsCleared) {
    ScrollWorld w;
    scroll_to_hex = {0, 0};
    // A view cannot be centred on the corner hex, so the request must also end when the view can
    // move no further. The limit on the loop turns an endless request into a failed check.
    for (int32_t i = 0; i < 100 && scroll_to_hex.x >= 0; ++i) scroll_view(29);
    EXPECT_EQ(scroll_to_hex.x, -1) << "the view stops at the edge and the request ends";
    pjednotka p = w.world.person(60, 60, 1);
    scroll_to_unit = p->id;
    for (int32_t i = 0; i < 200 && scroll_to_unit != 0; ++i) scroll_view(29);
    EXPECT_EQ(scroll_to_unit, 0);
}

TEST(ViewScroll, WheelNotchesAndCap) {
    ScrollWorld w;
    // Empties the accumulator and returns the ticks this took, so each following notch starts from
    // zero.
    const auto ticks_of_scrolling = [] {
        int32_t n = 0;
        while (wheel_accumulator != 0 && n < 50) {
            scroll_view(29);
            ++n;
        }
        return n;
    };
    nudge_view_by_wheel(0, 0, 0, -120);  // towards the user: down
    EXPECT_EQ(wheel_accumulator, 6);
    const int32_t y = view.y;
    EXPECT_EQ(ticks_of_scrolling(), 3);
    // Each tick uses up 2 of the 6 steps and moves the view 14 pixels for each: 28 a tick, 84 in
    // all.
    EXPECT_EQ(view.y, y + 3 * 2 * 14);
    nudge_view_by_wheel(0, 0, 0, -240);
    EXPECT_EQ(ticks_of_scrolling(), 6);
    nudge_view_by_wheel(0, 0, 0, -600);
    EXPECT_EQ(wheel_accumulator, 24) << "capped";
    EXPECT_EQ(ticks_of_scrolling(), 12);
    // Half a notch gives 3 steps: one tick takes 2, the next the remaining 1.
    nudge_view_by_wheel(0, 0, 0, -60);
    EXPECT_EQ(ticks_of_scrolling(), 2);
    interface_hidden = true;
    nudge_view_by_wheel(0, 0, 0, -120);
    const int32_t hidden_y = view.y;
    scroll_view(29);
    EXPECT_EQ(view.y, hidden_y) << "no scrolling while the interface is hidden";
    // The fixture does not reset this flag, so it is put back here.
    interface_hidden = false;
}

// The scroll keys move the view by their value times the tick's step (14 pixels at 29 ms).
TEST(ViewScroll, ScrollKeysMoveByTheirValue) {
    ScrollWorld w;
    const std::vector<std::array<int32_t, 4>> rows = {{1, 0, 14, 0}, {-1, 1, -14, 14}, {2, 0, 28, 0}, {0, -2, 0, -28}};
    for (const auto& [kx, ky, dx, dy] : rows) {
        scroll_keys_x = kx;
        scroll_keys_y = ky;
        // The view is not moved back between rows, so each row measures from where the last one
        // ended.
        const int32_t x = view.x, y = view.y;
        scroll_view(29);
        EXPECT_EQ(view.x - x, dx) << kx << " " << ky;
        EXPECT_EQ(view.y - y, dy) << kx << " " << ky;
    }
}

TEST(ViewScroll, EdgesKeepAnAxisUntilTheMouseLeavesEveryEdge) {
    ScrollWorld w;
    static int32_t mx = 0, my = 0;
    presentation_hooks.mouse_screen_position = [](int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
        x = mx;
        y = my;
        width = 800;
        height = 600;
        return true;
    };
    static int32_t moved_x = 0;
    presentation_hooks.view_scrolled = [](int32_t dx, int32_t) { moved_x += dx; };
    mx = 0, my = 0;
    update_edge_scroll();
    EXPECT_EQ(edge_scroll_x, -1);
    EXPECT_EQ(edge_scroll_y, -1);
    my = 300;  // down the left edge: the vertical scrolling stays
    update_edge_scroll();
    EXPECT_EQ(edge_scroll_x, -1);
    EXPECT_EQ(edge_scroll_y, -1);
    // In a window 800 wide, column 799 is the last one and counts as the right edge.
    mx = 799;
    update_edge_scroll();
    EXPECT_EQ(edge_scroll_x, 1);
    mx = 400;
    update_edge_scroll();
    EXPECT_EQ(edge_scroll_x, 0);
    EXPECT_EQ(edge_scroll_y, 0);
    mx = 0;
    const int32_t x = view.x;
    // Both edge values were just cleared, yet the view moves: the tick reads the mouse position
    // itself, without a separate call of update_edge_scroll.
    scroll_view(29);
    EXPECT_EQ(view.x, x - 14);
    EXPECT_EQ(moved_x, -14) << "the input side's mouse position moves along";
}

TEST(ViewScroll, BackspaceSkipsTheDialogue) {
    ScrollWorld w;
    ScriptRunner runner;
    runner.load("var skipped;\non DialogueSkipped(a) do skipped := a;\n");
    static int32_t stops = 0;
    presentation_hooks.stop_current_speech = [] { ++stops; };
    // The key handler receives the key by reference and sets it to 0 when this hook reports it as
    // used; here that is only 'A'.
    presentation_hooks.map_key_down = [](uint16_t key, uint32_t) { return key == 'A'; };
    dialogue_skipped = false;
    uint16_t key = 8;
    game_key_down(key, 0);
    EXPECT_TRUE(dialogue_skipped);
    // The script's event has run, with 1 as its argument.
    EXPECT_EQ(runner.integer("skipped"), 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(key, 8) << "not used by the input side";
    key = 13;
    game_key_down(key, 0);
    // Enter stops the speech as well, once for each press.
    EXPECT_EQ(stops, 2);
    key = 'A';
    game_key_down(key, 0);
    EXPECT_EQ(key, 0) << "used by the input side";
    dialogue_skipped = false;
}

}  // namespace
}  // namespace vnta
