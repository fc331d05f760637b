#pragma once
// Where the demo data's menus put their controls at 1024 x 768 (the game started with SAMERES),
// from the alien skin (data/Data1/Interface/UIDlgAlien.txt) and the American campaign screen: the
// points a test clicks in the game's window, checked against the controls by the menus' own
// test on the memory window. The pointer rests at `rest` while a screen is compared, and the
// corner it covers is left out of the comparison.
#include <cstdint>

namespace vnta::test::demo_menu {

struct tpoint {
    int32_t x, y;
};

inline constexpr tpoint rest{4, 4};
// The corner blanked in a compared picture: what the pointer's pictures cover at rest (their hot
// spot at (17, 17); the busy one's hourglass reaches 31 pixels right of it and 37 below).
inline constexpr int32_t pointer_corner_width = 40, pointer_corner_height = 44;

// The main menu: a 260 x 360 window centred in the alien view (rows 100 to 768), buttons of
// 208 x 24 at (29, 24 + 42 k) in it, k the row in the skin: 0 the player, 1 campaign, 2
// skirmish, 3 multiplayer, 4 mods, 5 options, 6 credits, 7 quit.
inline constexpr int32_t menu_left = (1024 - 260) / 2, menu_top = (768 - 100 - 360) / 2 + 100;
inline constexpr tpoint menu_button(int32_t row) { return {menu_left + 29 + 104, menu_top + 24 + 42 * row + 12}; }

// The side choice: 800 x 600 in the middle of the screen, its American button 224 x 24 at
// (60, 120).
inline constexpr tpoint american{1024 / 2 - 400 + 60 + 112, 768 / 2 - 300 + 120 + 12};

// The American campaign screen at (0, 0): its cancel button 80 x 24 at (640, 550).
inline constexpr tpoint campaign_cancel{640 + 40, 550 + 12};

// The skirmish list: a 320 x 240 window centred in the view, its list at (32, 16) with the first
// row 6 pixels down, the OK button 96 x 24 at (32, 196).
inline constexpr int32_t skirmish_left = (1024 - 320) / 2, skirmish_top = (768 - 100 - 240) / 2 + 100;
inline constexpr tpoint skirmish_first_row{skirmish_left + 32 + 20, skirmish_top + 16 + 10};
inline constexpr tpoint skirmish_ok{skirmish_left + 32 + 48, skirmish_top + 196 + 12};

// The in-game load form (500 x 300) and file menu (180 x 230 with seven buttons) of the American
// skin, centred in the American view band; a test compares these rectangles of the window.
struct tbox {
    int32_t left, top, width, height;
    friend bool operator==(const tbox&, const tbox&) = default;
};
inline constexpr tbox load_form_box{262, 149, 500, 300};
inline constexpr tbox file_menu_box{422, 184, 180, 230};
// The save form's caption strip (no caret in it): the sign that the form shows.
inline constexpr tbox save_caption_box{load_form_box.left, load_form_box.top, load_form_box.width, 30};

}  // namespace vnta::test::demo_menu
