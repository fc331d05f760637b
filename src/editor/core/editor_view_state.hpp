#pragma once
// What the editor's hex overlay reads besides the map: whether the info and water overlays are
// hidden (two of the seven layer switches; the other five are the engine's view switches), whether
// the selection is drawn, and the request to rebuild the overlay at its next paint. Main thread only.

namespace vnta::editor {

struct teditorviewstate {
    bool hide_info_overlay = false;
    bool hide_water_overlay = true;
    bool selection_shown = true;  // "&Hide" / "S&how" of the Selection menu
    bool overlay_redraw_requested = false;
};
extern teditorviewstate editor_view_state;

// The overlay is rebuilt at its next paint (the overlay clears the request when it has).
void request_editor_overlay_redraw();

}  // namespace vnta::editor
