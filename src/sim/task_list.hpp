#pragma once
// Task lists of units and the references between units: the task node, the list operations the
// whole simulation shares, the clean-up of every reference to a unit that dies or turns into
// another, and the clear-way request records. Main thread only.
#include <cstdint>
#include <string_view>

#include "world/unit_record.hpp"

namespace vnta {

struct ttasknode {
    uint8_t letter = ' ';
    int32_t x = 0;
    int32_t y = 0;
    pjednotka target = nullptr;
    int32_t param1 = 0;
    int32_t param2 = 0;
    int32_t param3 = 0;    // an area or class field
    uint8_t cycle = 0;     // belongs to a repeating cycle
    ttasknode* next = nullptr;
};

// A new node: letter ' ', everything else zero. The caller links it or frees it (delete).
ttasknode* new_task_node();
// Frees every node of the unit's list; a vehicle's `tree` := 0.
void free_unit_tasks(pjednotka unit);
// Unlinks and frees the node; a vehicle whose first node it was gets `tree` := 0.
void remove_task_node(pjednotka unit, ttasknode* node);
// Removes the first node with that letter and target.
void remove_task_with_target(pjednotka unit, pjednotka target, uint8_t letter);
// A new node at the end of the list; an empty list sets `state` 1 (not for buildings).
// `plan_flag` := plan; plan 0 clears `nostop`.
ttasknode* append_task(pjednotka unit, int32_t plan);
// A new node in front; `plan_flag` := plan; plan 0 clears `nostop`; a vehicle's `tree` := 0.
ttasknode* push_task(pjednotka unit, int32_t plan);
// Whether some node has this letter and target.
bool has_task(pjednotka unit, pjednotka target, uint8_t letter);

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
