#pragma once
// Goal marking of the path search: before every search the family of the unit resets the search
// state, marks the cells the head task wants the unit on (goal bytes: 0 the goal, 1..254 a
// substitute whose value costs five-fold, 255 none), sets the target the estimate counts to and
// its weight, and pushes the unit's own cell as the start. The oriented layouts mark a goal per
// facing layer: "all layers" is 0..6, "in facing d" layer d and layer 6 (the direction-free part
// of a mixed search). Marking only ever lowers a value unless a rule sets it. Main thread only.
//
// Shapes of the SHAPES definitions the marking reads: 1..5 the footprints of size classes 1..5;
// 6 and 7 the melee shapes about a vehicle of size class 4 and 5; 8, 9 and 10 the service
// patterns of searchers of size class 3, 4 and 5.
#include <cstdint>

#include "world/shape.hpp"
#include "world/unit_record.hpp"

namespace vnta {

struct ttasknode;

inline constexpr int32_t melee_shape_base = 2;    // melee shape of size class s: s + 2
inline constexpr int32_t service_shape_base = 5;  // service pattern of searcher size s: s + 5

// The goals of idle units, cargo drops and retreats, filled by the job search; empty hooks mark
// nothing. `vehicle` is true for the oriented families.
struct tjobgoalhooks {
    // '/', '^', '~': the job search; sets goals, the target, the job-ready flag as it finds.
    void (*job_search)(pjednotka unit, bool vehicle) = nullptr;
    // The letter of the job the last job search chose ('{' for a retreat); 0 for none.
    uint8_t (*chosen_job_letter)() = nullptr;
    void (*take_goal)(pjednotka unit, ttasknode& task, bool vehicle) = nullptr;     // 'N'
    void (*unload_goal)(pjednotka unit, ttasknode& task, bool vehicle) = nullptr;   // 'V'
    void (*collect_goal)(pjednotka unit, ttasknode& task, bool vehicle) = nullptr;  // 's'
    void (*retreat_goal)(pjednotka unit, ttasknode& task) = nullptr;                // '{'
};
extern tjobgoalhooks job_goal_hooks;

// The footprint the building placement check lays out for a build task ('B', 'f': building
// type, hex, direction), as absolute hexes, whether the site is usable or not; nil when the
// check did not get that far. The rules install the placement check's layout (install_job_search);
// nil marks no site. Tests may put their own in its place.
extern pshape (*build_site_footprint)(pjednotka builder, const ttasknode& task);

// The family's goal marking for the unit: size classes 1, 2 plain; 3..max_size oriented or, for
// movement types 5 and 6, two-mode. False (and nothing is touched) for other size classes.
bool mark_search_goals(pjednotka unit, int32_t max_size);
void mark_plain_goals(pjednotka unit);
void mark_oriented_goals(pjednotka unit, bool two_mode);

// Marking rules, in the layout of the family in use (value v).
void mark_hex_goal(pjednotka unit, int32_t x, int32_t y);
void mark_area_goal(int32_t area);
void mark_unit_border_goal(pjednotka target, int32_t v);
void mark_building_border_goal(pjednotka building, int32_t v);
void mark_building_entry_goal(pjednotka unit, pjednotka building, int32_t v);
void mark_adjacent_goal(pjednotka unit, int32_t x, int32_t y, int32_t v);
void mark_attack_positions(pjednotka unit, const ttasknode& task, int32_t v);
void mark_flight_goal(pjednotka unit, int32_t x, int32_t y, int32_t count);
void mark_step_aside_goal(pjednotka unit);
// The positions from which a vehicle serves (repairs, helps build) the target.
void mark_service_positions(const tclovek& unit, pjednotka target, int32_t v);

// Calls fn(x, y, side) for every hex of ring r (r >= 1) about (cx, cy): it starts r steps in
// direction 4 from the centre and walks r steps in each direction 0..5 (side), visiting each hex
// before the step.
template <class F>
void for_hex_ring(int32_t cx, int32_t cy, int32_t r, F&& fn);

}  // namespace vnta

#include "world/hex_geometry.hpp"

template <class F>
void vnta::for_hex_ring(int32_t cx, int32_t cy, int32_t r, F&& fn) {
    int32_t x = cx + hex_dx[4] * r;
    int32_t y = cy + hex_dy[4] * r;
    for (int32_t side = 0; side < 6; ++side) {
        for (int32_t k = 0; k < r; ++k) {
            fn(x, y, side);
            x += hex_dx[static_cast<size_t>(side)];
            y += hex_dy[static_cast<size_t>(side)];
        }
    }
}
