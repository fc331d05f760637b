#pragma once
// The building placement ghost: the see-through picture of the building being placed, green
// where the placement check allows it and red where it refuses, with a marker on every hex of
// its footprint, a laboratory's two extension ghosts and, for a factory, the exit area and the
// five extension places. The map pointer keeps the state (world/input_state.hpp, the hex and
// direction in placement_cursor); this draws it as one step of the overlay pass. Main thread
// only.
#include <cstdint>
#include <string>
#include <vector>

namespace vnta {

struct tgraphicset;

// "buildings\place\" + the BUILDINGS section's symbol + "-" + the definition's name.
std::string ghost_picture_name(int32_t def);
// The definition's ghost picture with its palette turned into the red / green pair
// (build_entrance_palette), loaded once; "misc\b-dummy" in the same tints when it is missing.
// Nil when neither is there.
const tgraphicset* ghost_picture(int32_t def);
// Every loaded ghost picture goes (a game's close).
void free_ghost_pictures();

// One registration of the ghost: a picture of a set (the ghost, or "misc\b-enter" frame 1 for a
// marker) at a view point, green or red.
struct tghostitem {
    const tgraphicset* set = nullptr;
    int32_t frame = 0;
    int32_t x = 0;
    int32_t y = 0;
    bool green = false;
    bool marker = false;
    int32_t hex_x = 0;  // the hex it stands for
    int32_t hex_y = 0;
};
// The ghost's items in drawing order: nothing without a ghost, with the main hex off the map, or
// with a laboratory extra off the map; the extra behind first (for a main direction below 3 the
// second of ghost_lab_extras, else the first), the main ghost, the other extra, the footprint
// markers (the definition's footprint turned by rotate_shape; red on an environment element or
// a building), a factory's exit area (green while
// ghost_exit_free) and its extension places (green when usable). Frame = direction + 1.
void placement_ghost_items(std::vector<tghostitem>& out);
// placement_ghost_items registered with overlay_set_frame_palette.
void draw_placement_ghost();

}  // namespace vnta
