#pragma once
// Task lists of units and the references between units: the task node, the list operations the
// whole simulation shares (the order interpreter, the unit step, the group commands, the script
// built-ins and the AI), the clean-up of every reference to a unit that dies or turns into
// another, and the clear-way request records. A unit's list starts at its `tasks` field; the
// first node is the task it works on. The list operations take a plan value (0 or 1; orders pass
// 1) that becomes the unit's `plan_flag`. Main thread only.
#include <cstdint>
#include <string_view>

#include "world/unit_record.hpp"

namespace vnta {

// One task of a unit. What each letter makes the unit do belongs to the unit step.
struct ttasknode {
    uint8_t letter = ' ';
    int32_t x = 0;              // a target hex (column, row) or other values
    int32_t y = 0;
    pjednotka target = nullptr;
    int32_t param1 = 0;
    int32_t param2 = 0;
    ttasknode* next = nullptr;
    // Belongs to a repeating cycle: a finished task moves to the end of the list instead of
    // being freed.
    uint8_t cycle = 0;
};

// A new node: letter ' ', everything else zero. The caller links it or frees it (delete).
ttasknode* new_task_node();
// Frees every node of the unit's list; a vehicle's `tree` := 0.
void free_unit_tasks(pjednotka unit);
// Unlinks and frees the node; a vehicle whose first node it was gets `tree` := 0.
void remove_task_node(pjednotka unit, ttasknode* node);
// The unit is done with its current task: with `force`, for a task outside a cycle and for the
// one-shot letters '^', '_', 'x' and '~' the first node is freed; a task of a cycle moves to the
// end of the list (it stays when it is alone). Then the nervousness returns to its base, both
// task memo words become -1 and a vehicle's `tree` := 0. Nothing without tasks.
void drop_current_task(pjednotka unit, bool force);
// Removes the first node with that letter and target.
void remove_task_with_target(pjednotka unit, pjednotka target, uint8_t letter);
// The most tasks a unit's list takes from outside (orders appended with '+', the script's task
// lists and copies): past it an append is refused, so that no string or script grows a list, and
// the walks along it, without a bound.
inline constexpr int32_t unit_task_max = 1000;
// The number of nodes of the unit's list, counted up to `limit` (the walk stops there).
int32_t task_count(const tclovek* unit, int32_t limit = unit_task_max);
// Whether the list holds unit_task_max nodes or more.
inline bool task_list_full(const tclovek* unit) { return task_count(unit) >= unit_task_max; }
// A new node at the end of the list; an empty list sets `state` 1 (not for buildings).
// `plan_flag` := plan; plan 0 clears `nostop`.
ttasknode* append_task(pjednotka unit, int32_t plan);
// The last node of the unit's list (nil for an empty list).
ttasknode* last_task(pjednotka unit);
// append_task where the caller knows the list's last node (nil for an empty list): no walk.
ttasknode* append_task_after(pjednotka unit, ttasknode* last, int32_t plan);
// A new node in front; `plan_flag` := plan; plan 0 clears `nostop`; a vehicle's `tree` := 0.
ttasknode* push_task(pjednotka unit, int32_t plan);
// Whether some node has this letter and target.
bool has_task(pjednotka unit, pjednotka target, uint8_t letter);
// Replaces the whole list by one new node and returns it: `plan` := 0, `state` := 1 (not for
// buildings), `plan_flag` := plan, plan 0 clears `nostop`, an attack action (32..34) is reset, a
// vehicle's `tree` := 0. A lie-down ('c') or stand-up ('w') task that was first stays first, in
// front of the new node.
ttasknode* set_single_task(pjednotka unit, int32_t plan);
// Appends to the destination a copy of every node of the source (letter, x, y, target, param1,
// param2; `cycle` clear) with the source's `plan_flag`; with `clear` the destination's list is
// freed first. Nothing when either is nil. The copy is of the source's list as it was before
// the call: a unit copied onto itself doubles its list once (or, with `clear`, keeps it). The
// destination takes no more than unit_task_max nodes; false when copies were left out for it.
bool copy_tasks(pjednotka source, pjednotka destination, bool clear);
// Moves the source's tasks one by one to the end of the destination's list. Nothing when either
// is nil or the source has no tasks.
void move_tasks(pjednotka source, pjednotka destination);
// Clears or sets `cycle` in every node; set_task_cycles leaves a person inside a building alone.
void clear_task_cycles(pjednotka unit);
void set_task_cycles(pjednotka unit);
// The loop check after a task was appended in "+" mode: a move ('M' or 'a') to a place the list
// already holds turns that stretch into a patrol of 'a' tasks (true); appending to a patrol ends
// it (all marks cleared). A node matches when its target is the unit of `attack_target_id` (not
// 0) or, with x not 0, its hex is (x, y), and its letter equals `letter` ('M' and 'a' count as
// one). With `only_older` the new last node is left out of the search.
bool close_waypoint_cycle(pjednotka unit, int32_t x, bool only_older, uint8_t letter, int32_t y,
                          int32_t attack_target_id = 0);

// Replaces every reference to `old_unit` in the units of the table (and their tasks) by
// `new_unit`, or clears it when new_unit is nil; without a new unit, task nodes aimed at the old
// one are removed unless their letter is in `keep_letters`. Nothing when old is nil or equal.
void replace_unit_references(pjednotka old_unit, pjednotka new_unit, std::string_view keep_letters = {});

// Clear-way requests.
tclearwayrequest* new_request(pjednotka owner);
// The unit stops serving its request; the last holder of an ownerless request frees it.
void release_request(pjednotka unit);
// Unlinks the request from its owner's list; frees it, or only clears its owner.
void free_request(tclearwayrequest* request, bool free);
// For a unit being destroyed: its requests lose their owner (freed at once when nobody holds
// them), its list becomes empty, and it releases the request it serves.
void clear_unit_task_owners(pjednotka unit);

}  // namespace vnta
