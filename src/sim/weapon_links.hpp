#pragma once
// Weapon-linked mechanics that change the map around a unit: the beams between double lasers of
// one side (weapon 10), the slowing fields of time lapsers (weapon 49) and the time slowing they
// cause, remote control, the apeman choice among occupants, and the upgrade values by research.
//
// A beam is kept in the laser link slots (`tclovek::laser_links`) of the partner with the lower
// id, with the hexes under it (each counted in `thex::laser_beams`). A lapser field adds its
// strength to `thex::lapser_value` around the hex stored in `lapser_field_x/y` (x 0: none).
// Main thread only.
#include <cstdint>
#include <span>

#include "world/side_tables.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// The side's upgrade values (`upgrade_value`) are in world/side_tables.hpp.

// ---- Double laser ----

inline constexpr int32_t laser_link_range = 35;  // hexes
inline constexpr int32_t laser_beam_max = 50;    // hexes kept in a beam list

// The link effect of a pair on the screen (drawing only); optional.
struct tlaserlinkhooks {
    void (*show)(pjednotka laser, pjednotka partner) = nullptr;
    void (*hide)(int32_t laser_id, int32_t partner_id) = nullptr;
};
extern tlaserlinkhooks laser_link_hooks;

// Refreshes all beams of a double-laser unit with the other placed double lasers of its side,
// in table order: a pair is linked within 35 hexes while both can act with their crew.
void link_double_lasers(pjednotka unit);
// Removes the beam between the two units, or every beam of the unit when `other` is nil; true
// when a beam count on some hex went down. With `hide` the link effects go too.
bool unlink_double_laser(pjednotka unit, pjednotka other, bool hide);
// The hexes strictly between (x1, y1) and (x2, y2) on a straight line, with joining hexes so
// that consecutive hexes touch; at most 50. It runs from the first end to the second, except on
// equal x (then from the second to the first). Replaces the list's items.
void make_laser_beam(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tshape& list);

// A beam found over a hex: the double laser that keeps it and its partner.
struct tbeamunits {
    pjednotka laser = nullptr;
    pjednotka partner = nullptr;
};
// The beam over (x, y) of a side other than `side` that counts the unit as its enemy; the last
// match wins. Empty (laser nil) when none. Reads the sides' double-laser lists of side_state.
tbeamunits beam_at_hex(int32_t x, int32_t y, int32_t side, pjednotka unit);
// The enemy beam over the first hex of the unit that has a beam on it.
tbeamunits enemy_beam_on_unit(pjednotka unit);

// ---- Time lapser ----

// Moves the unit's slowing field to its hex (remembered in lapser_field_x / lapser_field_y);
// only while it can act with its crew (a building also needs a powered base).
void apply_time_lapser_field(pjednotka unit);
// Takes the unit's slowing field back from where it was laid and forgets that position.
void remove_time_lapser_field(pjednotka unit);
// A placed unit's field is taken back and, while it can act, laid again at its hex.
void Process_TimeLapser(pjednotka unit);
// Clears every hex's slowing value and lays the field of every time-lapser unit again.
void rebuild_time_lapser_fields();

// An active time-shift effect of the map effects (kind 21): its hex, side and remaining value.
struct ttimeshifteffect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t side = 0;
    int32_t remaining = 0;
};
// The active time-shift effects (the pending kind-21 hits), installed by sim/hits.cpp; nil: none.
extern std::span<const ttimeshifteffect> (*time_shift_effects_hook)();

// Whether the unit may act on this tick. With `advance` (once a tick) the allowance first drops
// by 1 when it is at least 1 and then grows by (1000 - slowing) / 1000, or becomes 1 without
// slowing; without it nothing changes.
bool time_lapse_allows_action(pjednotka unit, bool advance);

// ---- Remote control and occupants ----

// The person that may take over one more vehicle through the unit: a remote operator himself,
// the driver of a control vehicle, or the best occupant of a control tower; nil when none.
pjednotka remote_operator_for(pjednotka unit);
// The same walk for a person who already controls a vehicle.
pjednotka active_remote_operator(pjednotka unit);

}  // namespace vnta
