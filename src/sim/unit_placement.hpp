#pragma once
// Putting units on and off the hex map: the only writer of a unit's presence in the hex cells.
// Placing a unit writes it into every hex its footprint covers, marks the ring of hexes around
// the footprint (`occupied_dirs`), sets the drawing anchors, adds its sight and works out which
// sides see it (`seen_by`); vacating undoes it. Also the entering of environment objects into
// the hexes, the placement tests, and the sight refreshes other rules call when something on
// the map changes what units can see. Hexes outside the map are skipped throughout. Main thread
// only.
//
// Footprints (footprint_kind), with c the unit's hex, d its direction, v[k] the neighbour step
// of direction k (mod 6) and b = c - v[d]: 0 the offsets of its own shape list (first entry c);
// 1 c; 2 c and b; 3 c and its six neighbours; 4 those and b + v[d+2], b + v[d+3], b + v[d+4];
// 5 c, c + v[k] and c + 2 v[k] + j v[k+2] (j = 0, 1), nineteen hexes.
#include <cstdint>
#include <vector>

#include "world/environment_objects.hpp"
#include "world/unit_record.hpp"

namespace vnta {

struct thexpos {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const thexpos&, const thexpos&) = default;
};

// The hexes the unit covers at (x, y) facing dir, own hex first (hexes outside the map too).
std::vector<thexpos> footprint_hexes(const tclovek& unit, int32_t x, int32_t y, int32_t dir);

// Enters the unit at its own hex and direction; nothing for a unit waiting off the map (action
// 59). With sight, its sight is added first, so `seen_by` counts it.
void Place_unit(pjednotka unit, bool with_sight);
// Takes the unit out of the hexes it covers at its own hex and direction; with sight, its sight
// goes last. `seen_by` stays; the next placement recomputes it. A hex another unit holds is left
// to that unit.
void vacate_hexes_at_position(pjednotka unit, bool with_sight);
// The same at the unit's hex and, while it is between two hexes, at (move_x, move_y, move_dir).
void occupy_unit_hexes(pjednotka unit, bool with_sight);
void vacate_unit_hexes(pjednotka unit, bool with_sight);
// As above, a building also refreshing the sight of the units around it (so they see again with
// the building in or out of the way). These two set `placed` as the rules say.
void occupy_unit_hexes_with_surroundings(pjednotka unit, bool with_sight);
void vacate_unit_hexes_with_surroundings(pjednotka unit, bool with_sight);
// The hexes the unit covers (at both positions) are noted again (note_hex_occupant): its record
// changed a field that sight keeps beside the hexes (stealth).
void note_unit_cover(pjednotka unit);
// Places the unit at its position when it fits, else at up to (2r)^2 random hexes within r
// (random stream 15, column first); a crate gets no sight. False when all fail: the unit stays
// unplaced with the position of the last attempt.
bool place_unit_near(pjednotka unit, int32_t r);
// Not blocked, no unit, no environment object.
bool hex_free_for_placement(int32_t col, int32_t row);
// Whether the unit's footprint fits at its position.
bool can_place_unit(pjednotka unit);

// Environment objects. add_env_object enters the object into the hexes and appends it to
// environment_objects (false and nothing done when 1500 are listed); remove_env_object takes it
// out of the hexes and the list (the last entry fills the gap). The list does not free records.
bool add_env_object(tenvironment_object* obj);
void remove_env_object(tenvironment_object* obj);
void enter_env_object_hexes(tenvironment_object* obj);
// `object_ground` marks stay.
void clear_env_object_hexes(tenvironment_object* obj);
// The object's element changed in place: the sight's record of its hexes follows.
void env_object_changed_in_place(tenvironment_object* obj);
// Takes back (add false) or adds again the sights that may see the object's hexes.
void refresh_sight_around_env_object(tenvironment_object* obj, bool add);
// Changes the object's element in place by change() (burnt), which may let sight through: the
// sights that may see its hexes are taken back before and added again after, and the sight's
// record of its hexes follows.
template <class Change>
void change_env_object_in_place(tenvironment_object* obj, Change change) {
    refresh_sight_around_env_object(obj, false);
    change();
    env_object_changed_in_place(obj);
    refresh_sight_around_env_object(obj, true);
}

// Sight refreshes.
// Forgets what every side has seen and explored and what scripts hid or showed, then enters every
// unit and sight source again.
void reset_sight();
// Every counter from scratch on top of the script's steps (hidden hexes stay hidden, shown ones
// shown, explored bits stay): the seen counters become 0, every person not inside anything, every
// vehicle and building is entered again with its sight, and every sight source is applied again.
void recompute_sight();
void refresh_sight_around(pjednotka excepted_unit, int32_t col, int32_t row, bool add, int32_t extra);
void refresh_sight_after_technology(int32_t tech, int32_t side);
void refresh_scientist_sight(int32_t side);

// sort_num := game_tick, minus importance for a person.
void set_unit_timestamp(pjednotka unit);

}  // namespace vnta
