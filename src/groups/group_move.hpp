#pragma once
// The Move group command (kind 2): leads its members along a list of waypoints. Every member
// walks from waypoint to waypoint; options keep the group together, make everyone wait at each
// waypoint, choose between plain and aggressive moves and decide what happens when a member's
// way is blocked (attack an enemy blocker, board an empty vehicle in the way, or halt the whole
// group). A member leaves when it has reached the last waypoint; the command ends with McDone
// when no member is left on the way. Its state lives in the pool record itself (waypoints,
// per-member records aligned with the unit list, `stuck_unit`, `furthest_waypoint`, `spread`).
#include <cstdint>

#include "groups/group_commands.hpp"
#include "zuve/script_value.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Member states.
inline constexpr uint8_t move_state_new = 0;
inline constexpr uint8_t move_state_walking = 1;
inline constexpr uint8_t move_state_at_last = 2;
inline constexpr uint8_t move_state_held = 3;
inline constexpr uint8_t move_state_waiting = 4;
inline constexpr uint8_t move_state_done = 10;

// At most this many waypoints are kept.
inline constexpr int32_t move_waypoint_capacity = 200;

// The kind's rules for the pool's kind table.
tmckind mc_move_rules();

// The waypoints from a script list of [x, y] lists (y -1 when missing; a plain value is [x]);
// entries past 200 are dropped.
void mc_set_waypoints(tmc& mc, const tzuvelistitem* list);

// The set-up after the record got its id, kind and priority: members with crews, waypoints,
// options (option 1 forces option 3), `stuck_unit` 0, and for a command with members the
// per-member records (waypoint 1, waiting) with every member's tasks freed.
void mc_move_create(int32_t slot, const tzuvelistitem* units, const tzuvelistitem* waypoints,
                    const tzuvelistitem* options);

// Sets up the per-member record of a member that joined at a 1-based position.
void mc_move_add_unit(tmc& mc, int32_t position);

void mc_move_step(int32_t slot);

// Every member that has no attack task on the blocker gets one in front of its list; the side
// of the first so ordered marks the blocker as its priority target.
void mc_move_attack(tmc& mc, pjednotka blocker);

// A member of the command `id` meets a standing unit (the unit movement reports it): a stand
// task for a friendly blocker, an attack on an enemy one, boarding of an empty manual vehicle.
void mc_move_unit_blocked(int32_t id, pjednotka unit, pjednotka blocker);

// The standing unit near a stuck member that the group blames: the member's own hex, then for
// each direction the hexes one to three steps out and, one and two steps out, their two side
// hexes; the first holding a unit in unit state 4 of another sight group. Nil when none.
pjednotka mc_move_find_blocker(pjednotka unit);

// Installs the hooks through which the unit movement reaches Move commands (blocked members,
// members stuck for long).
void install_mc_move_hooks();

}  // namespace vnta
