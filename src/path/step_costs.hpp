#pragma once
// Step costs of the path search: the traffic on a hex as the search prices it, the plain step
// cost (persons and one- and two-hex vehicles), the vehicle step cost (size classes 3 to 5), the
// reverse cost of ten-hex vehicles, and the moves the oriented and two-mode families make from
// one frontier entry with their costs, digits and new facings. The terrain part comes from
// world/move_costs.hpp. Main thread only; nothing here allocates.
//
// Traffic price of a destination hex by the hex traffic s (n: the searcher's nervousness):
//   0 -> 0; 1 (moving) or 3 (idle) -> + n; 2 (waiting) -> + 3n; 4 (busy) -> impassable, or
//   + 8n + 3000 for a searcher in a group Move command; -1 (several units, oriented families
//   only) -> as 4 when counter 4 is above 0, else + n * (counter 1 + counter 3 + 3 * counter 2).
// The plain family takes n as the low 16 bits of the nervousness and computes the whole step
// cost in 16 bits (unsigned), so a very nervous unit's cost wraps around (and a cost that wraps
// to 0 is impassable); the other families use the full int32 (wrapping likewise on overflow).
#include <array>
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// What the running search notes about its unit (kept by the search state).
struct tstepnotes {
    bool group_move = false;  // the unit belongs to an active group Move command
    bool crushing = false;    // the unit is a vehicle with weapon 12 (crushes objects)
};

// Occupant counters of the oriented traffic test, by traffic state 1..4 (index 0 unused).
using toccupantcounters = std::array<int32_t, 5>;

inline constexpr int32_t traffic_several = -1;
inline constexpr int32_t traffic_impassable = -1;

// Hex traffic of the plain family: the occupant's traffic state, 0 for none; an occupant in
// action 43 (hiding) counts as absent when its side's sight group differs from the searcher's.
int32_t hex_traffic_plain(pjednotka unit, int32_t col, int32_t row);
// Hex traffic of the oriented families, edge bits included: 0 without unit and edge bits; the
// occupant's state while the edge bits are clear; else, going through the directions whose
// edge bit is set, the first unit found gives the state and a second one makes the result -1
// with every unit met counted (the occupant's state first) in `counters`.
int32_t hex_traffic_oriented(int32_t col, int32_t row, toccupantcounters& counters);

// Traffic prices; traffic_impassable for a busy occupant outside a group Move command.
int32_t plain_traffic_price(int32_t traffic, int32_t nervousness, bool group_move);
int32_t oriented_traffic_price(int32_t traffic, const toccupantcounters& counters, int32_t nervousness, bool group_move);

// Cost of entering (col, row) in direction dir for the plain family, 0..65535; 0 impassable.
int32_t plain_step_cost(pjednotka unit, int32_t col, int32_t row, int32_t dir, const tstepnotes& notes);
// Cost of moving from (col, row) in direction dir (6: staying, for turns) facing `facing`:
// 0 for impassable terrain, -1 for a blocked destination (busy occupant). A behemoth takes the
// largest walker cost of its seven hexes (any impassable one or a hex off the map stops it)
// and pays the traffic of the seven destination hexes in the map.
int32_t vehicle_step_cost(pjednotka unit, int32_t col, int32_t row, int32_t dir, int32_t facing, const tstepnotes& notes);
// Reverse of a ten-hex vehicle: r1 = the step cost from the hex behind it in dir; when r1 > 0,
// r2 = the step cost from (col, row) straight back ((facing + 3) mod 6). (r1 + r2) div 2 when
// both are positive, else r2 when r1 > 0, else r1. The move itself always ends one hex straight
// back (col - dx[facing], row - dy[facing]).
int32_t long_vehicle_reverse_cost(pjednotka unit, int32_t col, int32_t row, int32_t kind, int32_t dir, int32_t facing,
                                  const tstepnotes& notes);

// The plain step's order of directions (digit = direction + 1).
inline constexpr std::array<int32_t, 6> plain_step_directions{0, 5, 1, 3, 2, 4};
// Move kinds of the oriented families in the order tried: 1 front-left, 2 ahead, 3 front-right,
// 4 back-right, 5 back, 6 back-left.
inline constexpr std::array<int32_t, 6> move_kind_order{2, 1, 3, 5, 4, 6};
// Direction of move kind k: oriented (facing + k + 4) mod 6; not oriented the absolute
// direction (5, 0, 1, 2, 3, 4)[k - 1].
int32_t move_kind_direction(int32_t kind, int32_t facing, bool oriented);
// A restricted vehicle (movement type Foot or a behemoth) moves only straight ahead and turns in
// place while oriented.
bool restricted_vehicle(const tclovek& unit);

// One frontier entry of the oriented or two-mode family.
struct tfamilyentry {
    int32_t x = 0;
    int32_t y = 0;
    int32_t layer = 6;      // facing 0..5, 6 none
    int32_t mode = 1;       // two-mode family: 1 wheels, 2 tracks
    bool oriented = true;   // the plan still takes facing-relative digits
};
// One move of an entry: the digit for the plan, the new cell and its cost (> 0).
struct tfamilymove {
    int32_t digit = 0;  // 1..6 move kinds, 7 / 8 turns left / right, 10 mode change
    int32_t x = 0;
    int32_t y = 0;
    int32_t layer = 6;
    int32_t mode = 0;
    int32_t cost = 0;
};
inline constexpr int32_t family_moves_max = 9;
// Asked before a move is costed in the mixed search (destination, the layer of the move's
// direction or 6, the mode): true skips the move.
struct tskiptest {
    bool (*skip)(const void* context, int32_t x, int32_t y, int32_t layer, int32_t mode) = nullptr;
    const void* context = nullptr;
};

// The moves of the oriented family from the entry, in the order to relax them: the move kinds in
// move_kind_order (restricted vehicles only kind 2 while oriented; kinds 4..6 left out for a
// vehicle out of fuel while oriented), a ten-hex vehicle reversing while oriented with the
// reverse cost; while oriented kinds 4..6 cost double and face the move's direction + 3, kinds
// other than 2 and 5 add 10; not oriented, the new cell lies in layer 6. Then, for restricted
// vehicles while oriented, the turns left (digit 7) and right (digit 8) at the direction-6 cost.
// Moves costing 0 or less are left out. Returns the number of moves.
int32_t oriented_family_moves(pjednotka unit, const tfamilyentry& entry, const tstepnotes& notes, tskiptest skip,
                              tfamilymove (&moves)[family_moves_max]);
// The same for the two-mode family: the unit's movement type is mode + 4 while costing (6 when
// not oriented; the mode is kept) and restored afterwards; no restricted vehicles and no turns;
// while oriented a last move changes the mode (same cell, 3 - mode, cost 30, digit 10).
int32_t two_mode_family_moves(pjednotka unit, const tfamilyentry& entry, const tstepnotes& notes, tskiptest skip,
                              tfamilymove (&moves)[family_moves_max]);

}  // namespace vnta
