#pragma once
// What the editor's hex overlay and view read besides the map: whether the info and water overlays
// are hidden (two of the seven layer switches; the other five are the engine's view switches),
// whether the grid, the selection and the slope marks are drawn, the debug display, the depth view,
// the develop window's two "show all" marks, test play's overlay switch and the request to rebuild
// the overlay. Main thread only.
#include <cstdint>

namespace vnta::editor {

struct teditorviewstate {
    bool hide_info_overlay = false;
    bool hide_water_overlay = true;
    bool grid_hidden = false;     // "&Grid Visible" unchecked
    bool selection_shown = true;  // "&Hide" / "S&how" of the Selection menu
    bool slope_marks = true;
    // -1 off; else the hexes' debug values are written, bit 0: zeros too, bit 1: hexadecimal.
    int32_t debug_display_mode = -1;
    bool zbuffer_view = false;  // "&Z-Buffer View": the view shows its depth plane
    bool show_all_occupied = false;
    bool show_all_working = false;
    // The in-game screen's hex overlay during test play (its key I).
    bool test_play_overlay = false;
    // Set by a request and by every full view redraw request; in edit mode the overlay is rebuilt
    // every frame while it is set, and only test play's drawing of the overlay clears it.
    bool overlay_redraw_requested = false;
};
extern teditorviewstate editor_view_state;

void request_editor_overlay_redraw();

}  // namespace vnta::editor
