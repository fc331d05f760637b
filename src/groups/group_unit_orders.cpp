/*
 * Builds the tasks that group commands hand to units; a move is a plain targeted task whose
 * coordinates are then overwritten with the place's.
 */
#include "groups/group_unit_orders.hpp"

#include <string>

#include "base/save_stream.hpp"
#include "world/task_list.hpp"

namespace vnta {

ttasknode* give_task(pjednotka unit, uint8_t letter, pjednotka target, bool single) {
    if (!unit) return nullptr;
    ttasknode* t = single ? set_single_task(unit, 0) : append_task(unit, 0);
    t->letter = letter;
    t->target = target;
    if (target) {
        t->x = target->x;
        t->y = target->y;
    }
    return t;
}

ttasknode* give_move_to_place(pjednotka unit, const tplace& place, pjednotka target, bool single) {
    if (!unit || place.kind == place_none) return nullptr;
    ttasknode* t = give_task(unit, 'M', target, single);
    // give_task may already have copied the target's position, so both branches overwrite x and y
    // while the target itself stays set.
    if (place.kind == place_area) {
        t->x = 0;
        t->y = 0;
        t->param2 = place.area;
    } else {
        t->x = place.x;
        t->y = place.y;
    }
    return t;
}

}  // namespace vnta
