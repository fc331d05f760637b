/*
 * Holds the shared editor_view_state and sets its overlay redraw flag.
 */
#include "editor/core/editor_view_state.hpp"

namespace vnta::editor {

teditorviewstate editor_view_state;

void request_editor_overlay_redraw() { editor_view_state.overlay_redraw_requested = true; }

}  // namespace vnta::editor
