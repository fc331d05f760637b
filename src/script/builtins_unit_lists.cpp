// Built-ins that make lists of unit numbers (all units, the units of an area, those outside it, a
// given list) through a unit filter, find the unit of a list nearest to a hex or a unit, and sort
// a list, or pick its best or worst element, by the integer values of a second list. The order of
// the lists they return is what scripts observe: ascending numbers, or map order for an area.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "script/builtin_families.hpp"
#include "script/unit_filter.hpp"
#include "world/areas.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {

namespace {

// Distances from here on do not count as near.
constexpr int32_t no_distance = 100000;

bool inside_container(const tclovek& u) { return u.kind == kind_person && u.inside; }

// A listed unit (1..2000) that is placed.
pjednotka placed_unit(int32_t n) {
    const pjednotka u = unit_by_id(n);
    return u && u->placed ? u : nullptr;
}

void builtin_filter_all_units(tzuvevalue& result, const ZuveArguments& args) {
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    filter_all_units(args.l(1), [&](pjednotka u) { list_append_int(result, tail, u->id); });
}

// Rows from the top, columns from the left (filter_units_in_area).
void builtin_filter_units_in_area(tzuvevalue& result, const ZuveArguments& args) {
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    filter_units_in_area(args.i(1), args.l(2), [&](pjednotka u) { list_append_int(result, tail, u->id); });
}

void builtin_filter_units_except_area(tzuvevalue& result, const ZuveArguments& args) {
    set_var_empty_list(result);
    const int32_t area = args.i(1);
    if (!area_by_number(area)) return;
    tzuvelistitem* tail = nullptr;
    for (int32_t n = 1; n <= jednotky_max_id; ++n) {
        const pjednotka u = placed_unit(n);
        if (u && !hex_in_area(area, u->x, u->y) && unit_matches_filter(*u, args.l(2))) list_append_int(result, tail, n);
    }
}

// Placed or not.
void builtin_unit_filter(tzuvevalue& result, const ZuveArguments& args) {
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    for (const tzuvelistitem* item = args.l(1); item; item = item->next) {
        const int32_t n = get_var_int(item->value);
        const pjednotka u = unit_by_id(n);
        if (u && unit_matches_filter(*u, args.l(2))) list_append_int(result, tail, n);
    }
}

// The listed unit nearest to (x, y) by hex distance; the earlier element wins a tie. With
// `containers`, people inside a vehicle or building count at their container's hex; without,
// they are left out.
int32_t nearest_listed_unit(const tzuvelistitem* list, int32_t x, int32_t y, bool containers) {
    int32_t best = 0;
    int32_t best_distance = no_distance;
    for (const tzuvelistitem* item = list; item; item = item->next) {
        const int32_t n = get_var_int(item->value);
        const pjednotka u = placed_unit(n);
        if (!u || (!containers && inside_container(*u))) continue;
        const tclovek& at = inside_container(*u) ? *u->inside : *u;
        const int32_t d = hex_distance(at.x, at.y, x, y);
        if (d < best_distance) {
            best_distance = d;
            best = n;
        }
    }
    return best;
}

void builtin_nearest_unit_to_xy(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, nearest_listed_unit(args.l(1), args.i(2), args.i(3), false));
}

void nearest_to_unit(tzuvevalue& result, const ZuveArguments& args, bool containers) {
    const pjednotka u = placed_unit(args.i(2));
    const bool on_map = u && !inside_container(*u);
    set_var_int(result, on_map ? nearest_listed_unit(args.l(1), u->x, u->y, containers) : 0);
}

void builtin_nearest_unit_to_unit(tzuvevalue& r, const ZuveArguments& a) { nearest_to_unit(r, a, false); }
void builtin_all_nearest_unit_to_unit(tzuvevalue& r, const ZuveArguments& a) { nearest_to_unit(r, a, true); }

// The first `count` elements of `list` paired with the first `count` keys, each key multiplied by
// `sign`. With `pick` the result is a copy of the element of the first pair with the smallest key;
// else a new list of copies of the elements by ascending key, equal keys in list order.
void sort_by_keys(tzuvevalue& result, const tzuvelistitem* list, const tzuvelistitem* keys, bool pick, int32_t sign,
                  int32_t count) {
    struct tkeyed {
        const tzuvelistitem* element;
        int64_t key;
    };
    std::vector<tkeyed> pairs;
    pairs.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count && list && keys; ++i, list = list->next, keys = keys->next) {
        pairs.push_back({list, int64_t{sign} * get_var_int(keys->value)});
    }
    if (pairs.empty()) {
        set_var_int(result, 0);
        return;
    }
    if (pick) {
        const auto smallest = std::min_element(pairs.begin(), pairs.end(),
                                               [](const tkeyed& a, const tkeyed& b) { return a.key < b.key; });
        copy_var(result, smallest->element->value);
        return;
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const tkeyed& a, const tkeyed& b) { return a.key < b.key; });
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    for (const tkeyed& p : pairs) list_append_copy(result, tail, p.element->value);
}

int32_t list_length(const tzuvelistitem* item) {
    int32_t n = 0;
    for (; item; item = item->next) ++n;
    return n;
}

// Both arguments are taken as lists (a single value as a list of one).
void sort_builtin(tzuvevalue& result, const ZuveArguments& args, bool pick, int32_t sign) {
    const tzuvelistitem* list = make_var_list(args.value(1));
    const tzuvelistitem* keys = make_var_list(args.value(2));
    const int32_t count = std::min(list_length(list), list_length(keys));
    if (count == 0) {
        set_var_int(result, 0);
        return;
    }
    sort_by_keys(result, list, keys, pick, sign, count);
}

void builtin_sort_list_by_list_asc(tzuvevalue& r, const ZuveArguments& a) { sort_builtin(r, a, false, 1); }
void builtin_sort_list_by_list_desc(tzuvevalue& r, const ZuveArguments& a) { sort_builtin(r, a, false, -1); }
void builtin_worst_from_list_by_list(tzuvevalue& r, const ZuveArguments& a) { sort_builtin(r, a, true, 1); }
void builtin_best_from_list_by_list(tzuvevalue& r, const ZuveArguments& a) { sort_builtin(r, a, true, -1); }

}  // namespace

void install_unit_list_builtins(ZuveBuiltinBodies& bodies) {
    bodies[69] = builtin_filter_all_units;
    bodies[70] = builtin_filter_units_in_area;
    bodies[71] = builtin_filter_units_except_area;
    bodies[72] = builtin_unit_filter;
    bodies[73] = builtin_nearest_unit_to_xy;
    bodies[74] = builtin_nearest_unit_to_unit;
    bodies[75] = builtin_all_nearest_unit_to_unit;
    bodies[76] = builtin_sort_list_by_list_asc;
    bodies[77] = builtin_sort_list_by_list_desc;
    bodies[78] = builtin_worst_from_list_by_list;
    bodies[79] = builtin_best_from_list_by_list;
}

}  // namespace vnta
