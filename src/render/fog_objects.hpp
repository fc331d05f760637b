#pragma once
// Fog objects: what the local player last saw of buildings and crates that are now under the fog
// of war. Each is a frozen copy (a building's whole record with its own palettes and pictures, or
// a crate's look) kept in a list of at most 1000 and drawn dimmed by the objects pass. A fog
// object goes as soon as one of its hexes comes into sight again, or when the fog situation
// changes as a whole. The copies never enter the unit table or any list of the simulation, and
// no tick code reads them: they are the local player's. Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "render/registered_pictures.hpp"
#include "save/world_state_hooks.hpp"
#include "sim/command_applicability.hpp"
#include "world/shape.hpp"
#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t fog_object_limit = 1000;

struct fog_object {
    int32_t kind = 0;  // fog_object_building or fog_object_crate
    int32_t x = 0;
    int32_t y = 0;
    // Building: the footprint laid at (x, y) and the frozen copy (its shape is that list).
    pshape hexes;
    std::unique_ptr<tclovek> building;
    // Crate: its two pictures and look.
    TRegPic* picture = nullptr;
    TRegPic* old_picture = nullptr;
    uint8_t dir = 0;
    int32_t amount = 0;
    int32_t crate_kind = 0;  // 1..4
};

// The list in order (a removal moves the last record into the freed slot).
const std::vector<fog_object>& fog_objects();
int32_t fog_object_count();
// The scratch crate through which a remembered crate is drawn (never listed, never placed).
tclovek& scratch_crate();

// The sight code's reports, for your_fog_side while the fog is on.
void remember_building_seen(pjednotka building);
void remember_crate_seen(pjednotka crate);
void remember_building(pjednotka building);
void remember_crate(pjednotka crate);
// A hex came into sight: its ground spots refresh their fog and every fog object covering it is
// removed (last first). True when the hex had the fog-object mark.
bool hex_revealed(int32_t x, int32_t y);
void mark_unit_shape_hexes(pjednotka unit);
void refresh_ground_spots_at(int32_t x, int32_t y);
void remove_fog_object(int32_t index);
void clear_fog_objects();
// A remembered crate at the hex (searched only when the hex has the mark): true with its index.
bool find_remembered_crate(int32_t x, int32_t y, int32_t& index);
bool fog_object_covers_hex(int32_t index, int32_t x, int32_t y);
// From a saved game: kind 1 takes over the loader's building copy, kind 2 its fields. A hex off
// the map or a crate kind outside 1..4 is skipped with a log line, as is any other kind; nothing
// when the list is full.
void add_fog_object(const tsavedfogobject& saved);
// The scratch crate from a remembered crate, and the pictures copied back after drawing.
void crate_view_of_fog_object(int32_t index);
void store_crate_view_pictures(int32_t index);
// A frozen copy of a building for the fog: palettes copied, footprint := hexes, tasks, links and
// repaint mark cleared, two new pictures. Never placed, never listed.
std::unique_ptr<tclovek> copy_building_for_fog(const tclovek& building, pshape hexes);
void free_building_copy(std::unique_ptr<tclovek>& copy);

// The remembered objects as the command applicability reads them.
std::span<const tfogobject> fog_object_views();

// The sight, step, script and engine-variable hooks, the command applicability's list and the
// saved game's fog section; and their removal.
void install_fog_object_hooks();
void clear_fog_object_hooks();

}  // namespace vnta
