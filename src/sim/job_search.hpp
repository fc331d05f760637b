#pragma once
// The job search of idle units: a unit without orders of its own ('^', '~', 'a', '/') marks the
// goals of every job it could take up (enemies to attack, buildings to help build or repair,
// vehicles to repair, wounded to heal, crates to carry, transport buildings to serve), each with
// its priority as goal value, so one limited search finds the cheapest job; when the unit already
// stands at a job, the job is chosen at once. The same marking chooses the crate of 'N', the
// depot of 'V', the crate or depot of 's' and the goal of a retreat '{'. Runs inside the goal
// marking of the path search; main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

struct ttasknode;

inline constexpr uint8_t no_found_letter = ' ';

// The job the unit can take up where it stands, left by the last job search: its letter (a
// blank when none, '{' a retreat) and its object. The caller blanks both before a search.
extern uint8_t search_found_letter;
extern pjednotka search_found_unit;
// The lowest goal value found at the unit's own cell (1000 persons, 255 vehicles at the start).
extern int32_t job_best;
// The best enemy of a wounded or frightened person, chosen without a search, and its value.
extern pjednotka attack_candidate;
extern int32_t attack_candidate_value;

// How worthwhile the target is for the attacker: -1 not worth attacking, else a cost-like value
// (lower is better) that grows with the distance.
int32_t target_priority(pjednotka attacker, pjednotka target);

// The markings, in the layout of the family in use.
void person_job_search(pjednotka unit);
void vehicle_job_search(pjednotka unit);
// The crate to take: the given one, one beside the unit, else the seen, arrived crates near the
// collection point (cx, cy); material 0 any but artefacts. Nil when none was marked.
pjednotka take_material(pjednotka unit, pjednotka given, int32_t value, bool scripted, int32_t material,
                        int32_t cx, int32_t cy);
// The depot to unload at: the given building, else the nearest own depot that takes the cargo.
pjednotka unload_target(pjednotka unit, pjednotka given, bool scripted);
// The retreat goal away from the threat point; false (nothing marked) for a threat at (0, 0) or
// when the escape vector has no length.
bool mark_retreat(pjednotka unit, int32_t threat_x, int32_t threat_y);

// While set (tests), every walk over the units near a searcher is checked against the walk of
// every filed number within reach, gathered and sorted: `job_search_walk_mismatches` counts the
// walks that differ from it otherwise than by units of kinds the walk was not asked for. The
// searcher then walks that whole sequence, as the search did before it passed cells over, so
// that a checked game's checksums equal an unchecked one's only when the units passed over never
// mattered.
extern bool job_search_walk_check;
extern int64_t job_search_walks_checked;
extern int64_t job_search_walk_mismatches;

// Installs the job search in the goal-marking hooks of the path search. Called at start-up.
void install_job_search();

}  // namespace vnta
