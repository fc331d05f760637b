/*
 * Adds orders to a unit's task list or replaces them, and holds the small helpers that write and
 * check the fields of the group-command save section.
 */
#include "path/group_unit_orders.hpp"

#include <string>

#include "save/save_stream.hpp"
#include "sim/task_list.hpp"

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
    if (place.kind == place_area) {
        // An area order drops the coordinates give_task copied from the target: the goal marking
        // looks at param2 first, and a value above 0 makes it mark the whole area without reading
        // x and y.
        t->x = 0;
        t->y = 0;
        t->param2 = place.area;
    } else {
        t->x = place.x;
        t->y = place.y;
    }
    return t;
}

void save_int_line(uint8_t keyword, int32_t value) {
    save_keyword(keyword);
    save_int(value);
    save_newline();
}

void refuse_specs_keyword(uint8_t keyword) {
    if (keyword == keyword_unknown) raise_unknown_keyword();
    if (keyword == keyword_end) raise_load_error("Group-command section ends early");
    raise_unexpected_keyword(keyword);
}

// The range is checked before narrowing, so 40000 is refused with its number in the message
// instead of wrapping to -25536.
int16_t load_int16_value() {
    const int32_t v = load_int();
    if (v < INT16_MIN || v > INT16_MAX) raise_load_error("Value " + std::to_string(v) + " outside 16 bits");
    return static_cast<int16_t>(v);
}

}  // namespace vnta
