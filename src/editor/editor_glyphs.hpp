#pragma once
// The editor's own pictures, drawn in code: the wizard's top bar that the dialogs' headers copy,
// the tool buttons' glyphs, the layer panel's eye and current-layer marks and the mod list's icon.
#include <QIcon>
#include <QPixmap>

namespace vnta::editor {

// The header picture of the wizard and the dialogs that copy it ("TopBarImage").
QPixmap top_bar_image(int width = 400, int height = 56);
// The glyph of tool button 1..16 (24 x 24).
QIcon tool_glyph(int tool);
// The visibility mark of a layer: an open eye while the layer is shown, a struck one while hidden.
QPixmap eye_glyph(bool open);
// The mark beside the current layer's box ("ImActive").
QPixmap active_layer_glyph();
// Image 1 of the mod picker's image list, shown beside every mod.
QIcon mod_glyph();

}  // namespace vnta::editor
