#pragma once
// What a person inside a building does with its head task: change class, fire out of the
// building, get out through the first free entrance, link a remote vehicle, or get out first for
// any task that needs the map. Main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// The most specialists (classes 5, 8 and 9) a side may train at a time; a negative limit reads
// as its absolute value with the other refusal text. 100 until the multiplayer options set it.
extern int32_t (*special_soldier_limit_hook)(int32_t side);
int32_t special_soldier_limit(int32_t side);

// The drawing's part of a class change, installed by the drawing (nil on the server and in the
// tests): the person's pictures, palettes and portrait are rebuilt for the new class.
struct tclasschangehooks {
    void (*rebuild_person_pictures)(pjednotka person) = nullptr;
};
extern tclasschangehooks class_change_hooks;

void choose_action_in_building(pjednotka person);
// The person takes the class: its weapons state is reset, the base of the building it sits in is
// updated, and its values (and those of the vehicle or building it sits in) are recomputed.
void change_human_class(pjednotka person, int32_t new_class);

}  // namespace vnta
