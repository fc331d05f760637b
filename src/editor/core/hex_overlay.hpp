#pragma once
// The editor's hex overlay: what the map view shows over the rendered map while the designer
// edits — the hex grid with slope marks, the water surface, the selection, the scenario areas'
// colours, the unit tool's range preview, the unreachable marks, the debug numbers and "NO BASE"
// over buildings without a base. All of it is drawn into one overlay bitmap, rebuilt only when
// asked, and copied over the view picture with pixel 0 (black) transparent. The same drawing makes
// the information bitmap of the exports.
//
// The overlay bitmap is (view width + 80) x (view height + 200) pixels of the display's format;
// map pixel (mx, my) lies at overlay pixel (mx - view x + 40, my - view y + 100), and the inner
// window (the view's size at (40, 100)) is what is copied. The map view's frame ends with the
// overlay's frame step (map_view_passes.end_of_frame, installed by install_editor_overlay), which
// rebuilds the overlay while it is asked for (editor_view_state) and either the editor is in edit
// mode with the info or the water layer shown, or test play shows the overlay; in edit mode the
// request stays, so the overlay follows every frame once asked for. Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>

#include "gfx/bitmap.hpp"
#include "gfx/pixel_window.hpp"

namespace vnta::editor {

// The overlay bitmap and its two windows; empty until init_editor_overlay.
struct thexoverlay {
    std::unique_ptr<Bitmap> bitmap;
    std::unique_ptr<twindow> window;  // the whole bitmap
    std::unique_ptr<twindow> inner;   // the view's part
};
extern thexoverlay hex_overlay;

inline constexpr int32_t overlay_margin_x = 40;
inline constexpr int32_t overlay_margin_y = 100;

// When the view frame is set up: the debug display off (-1) and the overlay made for the view size.
void init_editor_overlay();
void free_editor_overlay();
// The rebuild: the bitmap follows the view's size, is cleared and drawn in its passes over the
// visible hexes. `force_grid` draws the grid even while it is hidden (the information export).
void draw_editor_hex_view(bool force_grid = false);
// The inner window over the target, row by row over the smaller size, leaving the target's
// pixels where the overlay's are 0.
void copy_overlay_over(twindow& target);
// The editor's final copy of the view into the target (nil: nothing): the view layer's z-plane
// through the depth colours while the z-buffer view is on, else its pixels; then, in edit mode
// with the info or the water layer shown, the overlay.
void present_editor_view(twindow* target);
// The information bitmap of the whole map: the view set to the map's pixel bounds, the overlay
// drawn with the grid, made 24-bit, marked with red registration lines (a cross at (20, 20), two
// lines of 100 pixels from the top-left corner and two from the bottom-right corner) and saved
// beside the data's pak at the path; then the view and the overlay as they were. Nothing without
// a map; a write failure raises EInOutError.
void export_info_bitmap(std::string_view path);
// The picture export_info_bitmap saves (tests).
Bitmap render_info_bitmap();

// The overlay's frame step (see the header comment).
void editor_overlay_frame(bool full_redraw);
// Installs the overlay's frame step, its set-up with the view frame's and the textured ground
// preview into the map view's passes, and the ground textures' preparation after the game's
// pictures (game_start_hooks.init_presentation); clear takes them out again and frees the overlay
// and the texture bank.
void install_editor_overlay();
void clear_editor_overlay();

}  // namespace vnta::editor
