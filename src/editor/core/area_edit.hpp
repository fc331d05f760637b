#pragma once
// The editor's side of the scenario areas (world/areas.hpp): their colours mixed into the hexes
// for the overlay, their hexes moved to and from the selection, their shortcuts, the creation of
// an area from the selection with a random colour, and the rules of the areas page and the Areas
// menu over them. An area's hexes are the cells of its bitmap whose bit 0 is set. Main thread only.
#include <cstdint>

#include "world/areas.hpp"
#include "world/hex_mask.hpp"

namespace vnta::editor {

// No area, none current, no shortcut taken, the creation counter 0 (part of init_edit_state).
void reset_area_state();
// Every hex of the map: the sums and count of the colours of the visible areas covering it, and
// their mean as a pixel of the display's format (0 where no visible area lies); then the overlay's
// rebuild request and the after-edit hook.
void mix_area_colours();
// Every member cell of the mask whose hex lies on the map gets set_hex_selection (hex, mode).
void apply_area_to_hexes(const thexmask& mask, int32_t mode);
// The areas' memory: width x height + 52 bytes for each.
int64_t area_memory();
// After every change of the area list: the hexes' area display values cleared and stamped again
// (update_all_areas), and the colours mixed.
void refresh_area_marks();

// The colour of a new area: area_color_for (random_stream_2 (240)).
uint32_t random_area_color();
// Step a (0..239) of a circle of saturated colours walking red, green, blue: the main component
// k = a div 80 + 1, the next one k + 1 (1 after 3); with b = a mod 80, for b < 40 the main one is
// 255 and the next b * 6.375, else the main one (80 - b) * 6.375 and the next 255 (rounded, halves
// to even); the third is 0. A colour value 0x00BBGGRR.
uint32_t area_color_for(int32_t a);

// Appends an area made of the selection: "Area" and the creation counter in at least two digits,
// a random colour, minimap 0, visible, the first free shortcut of '1'..'9', '0'; it becomes the
// current area. Returns its number; 0 when 50 areas exist already.
int32_t new_area();
// The area's shortcut becomes the character ('0'..'9', or a blank for none); an area that held
// the character loses it, so at most one area holds each. The same character changes nothing.
void set_area_shortcut(int32_t area, char character);
void clear_area_shortcut(int32_t area);

// The current area into the selection (Select Area and its variants; the page's "Select"): the
// selection undo step "Select Area"; replace clears the selection first; the area's hexes get the
// mode; the mirror. Nothing without a current area.
void select_area_into_selection(int32_t mode);
// The selection into the current area (Redefine Area and its variants; the page's "Modify"):
// replace makes the area the selection; the other modes combine the area's hexes with the
// selection in the mode and leave the selection as it was. The area's bounds are recomputed. No
// undo step. Nothing without a current area.
void combine_selection_with_area(int32_t mode);
// Removes the current area; a current number beyond the new count drops by one.
void delete_current_area();
// The eye of area n: toggles its visibility; solo (Alt) shows only it, or all areas when it alone
// was shown.
void toggle_area_visibility(int32_t n, bool solo);
void show_all_areas(bool shown);

}  // namespace vnta::editor
