#pragma once
// What the built-ins on single units, unit lists and areas share: the unit a number names, the
// walk over a unit list, the unit whose hex counts for a person inside something, and the walk
// over the hexes of an area that lie on the map. Main thread only.
#include <cstdint>

#include "script/named_unit.hpp"
#include "zuve/script_value.hpp"
#include "world/areas.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Calls op(unit) for every element of a unit list, nil for an element that names no unit.
template <class Op>
void for_each_list_unit(const tzuvelistitem* item, Op op) {
    for (; item; item = item->next) op(named_unit(get_var_int(item->value)));
}

// The unit whose hex counts for u: the vehicle or building a person is in, else u itself.
inline pjednotka position_holder(pjednotka u) {
    return u && u->kind == kind_person && u->inside ? u->inside : u;
}

// Whether n is the number of an area (1..area_count).
inline bool script_area_exists(int32_t n) { return area_by_number(n) != nullptr; }

// Calls op(x, y) for every hex of area n that lies on the map, row by row from the top and
// within a row from the left. Nothing for an unknown area.
template <class Op>
void for_each_area_hex(int32_t n, Op op) {
    const tarea* area = area_by_number(n);
    if (!area || !area->bitmap) return;
    const thexmask& mask = *area->bitmap;
    for (int32_t row = 0; row < mask.height; ++row) {
        for (int32_t col = 0; col < mask.width; ++col) {
            // A box from a mission file may lie anywhere; hexes beyond 32 bits are off the map.
            const int64_t x = int64_t(mask.left) + col;
            const int64_t y = int64_t(mask.top) + row;
            if (x > INT32_MAX || y > INT32_MAX) continue;
            const auto hx = static_cast<int32_t>(x), hy = static_cast<int32_t>(y);
            if ((mask.at(hx, hy) & 1) != 0 && !hex_outside_map(hx, hy)) op(hx, hy);
        }
    }
}

}  // namespace vnta
