#pragma once
// The in-game screen's skin: the folders of the ten interface styles and the layout helpers of
// TGameScreen::LoadSkin (defined here), which loads the style's pictures, sizes the panels from
// them and places the small controls from the ui layout's entries ("ToolBarButton1".."5",
// "PauseBtn", "Speed", "SelectionUndo", "SelectionRedo", "LogButton", "HintPanel", "gamescreen").
// An entry the layout lacks leaves its control where it is. Main thread only.
#include <cstdint>
#include <string_view>

namespace vnta {

class TGameScreen;

// The folders of a style: 0 the alien style (no picture folder), 1..9 a side (American, Russian,
// Arabian) at a width (1024, 800, 640). Styles outside 0..9 take style 1's.
struct tstylefolders {
    std::string_view side;
    std::string_view pictures;
};
tstylefolders interface_style_folders(int32_t style);

// Styles 3, 6 and 9.
bool arabian_style(int32_t style);

// The sides' decorations "USPanel1", "RusPanel1" and "ArabPanel1" in the screen, hidden until a
// skin shows its side's.
void create_side_decorations(TGameScreen& screen);

// The toolbar buttons from "ToolBarButton1".."5" and the pause button from "PauseBtn".
void place_toolbar_buttons(TGameScreen& screen);
// The speed bar, the selection buttons and the log button; the log button moves down by
// H - 768 above a width of 1024, and 7 more for the Arabian styles at 1024 or more.
void place_speed_and_selection_buttons(TGameScreen& screen);
// The hint panel's bounds from "HintPanel", moved down as the log button (9 more for the
// Arabian styles).
void place_hint_panel(TGameScreen& screen);

}  // namespace vnta
