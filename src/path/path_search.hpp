#pragma once
// The unit path search: the three entry points the unit step calls (an ordinary task, the job
// search of an idle unit, a short step aside). Each chooses the family by the unit's size class
// (1, 2 plain; 3 to 5 oriented, or two-mode for movement types 5 and 6), lets the family's goal
// marking (path/search_goals.hpp) set up the state, runs cost-banded passes and hands back the
// first steps of the cheapest way as a plan of 4-bit digits (at most four), 0 when there is
// nothing to walk, or -1 when no goal can be reached. Every search charges its work + 1000 to
// `search_credits`. No random numbers; the clock value stored is for statistics only. Main
// thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t task_end_limit = 32000;
inline constexpr int32_t retreat_end_limit = 750;
inline constexpr int32_t near_oriented_distance = 12;  // a group-Move vehicle turns fully oriented
inline constexpr int32_t far_oriented_distance = 29;   // ... and stays so up to this distance

// Services of the group commands the search asks; empty until the pool exists.
struct tsearchhooks {
    // The kind of the group command in pool slot `slot` (id mod 256); 0 for none.
    int32_t (*group_command_kind)(int32_t slot) = nullptr;
};
extern tsearchhooks search_hooks;

// Radii the job marking of idle units reads (set by search_path_limited).
extern int32_t search_job_radius;
extern int32_t search_attack_radius;

// Search for the unit's head task with the end limit (the task interpreter passes 32000).
int32_t search_path(pjednotka unit, int32_t end_limit);
// The job search of an idle unit with the cost limit (the caller passes MAX_JOB).
int32_t search_path_limited(pjednotka unit, int32_t limit);
// The short search of the step aside; 0 when nothing is found. Like the others it starts from
// the unit's own flags (group move, crushing vehicle), the mixed plan limit and no target, so
// that no value of an earlier search carries into it.
int32_t search_path_short(pjednotka unit, int32_t limit);

// The hysteresis between 12 and 29 hexes: a vehicle within 12 hexes, or within 29 while its
// precise-plan flag is set, searches fully oriented.
bool oriented_hysteresis(const tclovek& unit, int32_t distance);

}  // namespace vnta
