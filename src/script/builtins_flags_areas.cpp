// Built-ins for battle flags, for moving, showing and listing scenario areas, for area matrices
// and for reading the map: what stands on a hex, which hexes of an area a side sees, where crates
// lie, the nearest of a list of points and the units near a unit.
#include <algorithm>
#include <cmath>

#include "script/area_matrix.hpp"
#include "script/builtin_families.hpp"
#include "script/builtin_unit_args.hpp"
#include "script/unit_filter.hpp"
#include "world/map_marks.hpp"
#include "sim/sight.hpp"
#include "world/sim_globals.hpp"
#include "world/battle_flags.hpp"
#include "world/map_geometry.hpp"

namespace vnta {

namespace {

// Carries out script calls on battle flags, areas and map hexes: a body reads its arguments by
// position, checks them and mostly answers through result. Flag bodies that are given an id first
// turn it into a slot of battle_flags, and both creation and later changes send their option lists
// through parse_battle_flag_options. Bodies that alter an area store the new values first and then
// call the routine that refreshes what depends on them. Queries gather hexes, marks or units into
// lists through a tail pointer that starts null with each empty list. The install function ties
// the bodies to their built-in numbers.
int16_t clamp_int16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// 10000 / (bonus + 100), rounded half to even. A bonus of -100 or below would divide by zero or
// give a negative factor; it counts as -99, the strongest factor.
int16_t defence_factor(int32_t bonus) {
    // The sum is made in 64 bits, so a bonus near the int32 limit cannot overflow. A bonus of 0
    // gives 100, 25 gives 80, 60 gives 62 (from 62.5), and -99 or less gives 10000.
    const int64_t divisor = std::max<int64_t>(static_cast<int64_t>(bonus) + 100, 1);
    return clamp_int16(static_cast<int64_t>(std::nearbyint(10000.0 / static_cast<double>(divisor))));
}

// The highest mode accepted, itself included.
constexpr int32_t max_area_display_mode = 10;

// The slot of the flag with that id, 0 for none.
int32_t battle_flag_slot(int32_t id) {
    // Slots count from 1, which leaves 0 free to mean that no flag has the id.
    for (int32_t n = 1; n <= battle_flag_count; ++n)
        if (battle_flags[static_cast<size_t>(n)].id == id) return n;
    return 0;
}

void apply_flag_options(tbattleflag& flag, const tzuvevalue& options) {
    // The flag's present values go in first, so options the list does not name come back
    // unchanged. The values are passed by position, so their order here matters.
    tbattleflag_options o{flag.defend_people, flag.defend_vehicles, flag.defend_buildings, flag.range, flag.height};
    parse_battle_flag_options(o, options);
    flag.defend_people = o.defend_people;
    flag.defend_vehicles = o.defend_vehicles;
    flag.defend_buildings = o.defend_buildings;
    flag.range = o.range;
    flag.height = o.height;
}

bool valid_side(int32_t side) { return side >= 0 && side < map_side_count; }

// ---- Battle flags ----

void builtin_set_battle_flag(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t side = args.i(1), x = args.i(2), y = args.i(3);
    int32_t id = 0;
    // All checks come before creation, so a refused call changes nothing and answers 0.
    if (valid_side(side) && !hex_outside_map(x, y) && battle_flag_count < max_battle_flags) {
        id = create_battle_flag(side, x, y);
        // The new flag is taken to be in the last slot, battle_flag_count. Its options are stored
        // before init_battle_flag, which therefore runs on the values the script chose.
        apply_flag_options(battle_flags[static_cast<size_t>(battle_flag_count)], args.value(4));
        init_battle_flag(battle_flag_count);
    }
    set_var_int(result, id);
}

void builtin_kill_battle_flag(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t n = battle_flag_slot(args.i(1));
    if (n) remove_battle_flag(n);
    set_var_bool(result, n != 0);
}

void builtin_find_battle_flag(tzuvevalue& result, const ZuveArguments& args) {
    // The value -1 means no flag on the hex and also keeps the loop going; the first match ends
    // it.
    int32_t found = -1;
    for (int32_t n = 1; n <= battle_flag_count && found < 0; ++n) {
        const tbattleflag& f = battle_flags[static_cast<size_t>(n)];
        if (f.x == args.i(1) && f.y == args.i(2)) found = n;
    }
    set_var_int(result, found);
}

void builtin_get_battle_flag_side(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t n = battle_flag_slot(args.i(1));
    set_var_int(result, n ? battle_flags[static_cast<size_t>(n)].side : 0);
}

// A side outside 0..8 would name no palette colour and no side table entry: refused.
void builtin_change_battle_flag_side(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t n = battle_flag_slot(args.i(1));
    const bool done = n != 0 && valid_side(args.i(2));
    if (done) {
        // The side is stored before the hook runs, so the hook can read the new one. The hook is
        // optional and may be null.
        battle_flags[static_cast<size_t>(n)].side = static_cast<int16_t>(args.i(2));
        if (battle_flag_hooks.prepare_palette) battle_flag_hooks.prepare_palette(n);
    }
    set_var_bool(result, done);
}

void builtin_change_battle_flag_options(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t n = battle_flag_slot(args.i(1));
    if (n) apply_flag_options(battle_flags[static_cast<size_t>(n)], args.value(2));
    set_var_bool(result, n != 0);
}

// ---- Areas ----

void builtin_set_area_map_show(tzuvevalue&, const ZuveArguments& args) {
    tarea* area = area_by_number(args.i(1));
    const int32_t mode = args.i(2);
    // The mode must be 0 to 10, so the cast to uint8_t below loses nothing. An unknown area or a
    // bad mode is ignored without an error.
    if (!area || mode < 0 || mode > max_area_display_mode) return;
    area->minimap = static_cast<uint8_t>(mode);
    stamp_area(args.i(1), true);
}

void builtin_move_area_xy(tzuvevalue&, const ZuveArguments& args) {
    tarea* area = area_by_number(args.i(1));
    // The position is kept in the bitmap, so an area without one cannot be moved.
    if (!area || !area->bitmap) return;
    area->bitmap->left = args.i(2);
    area->bitmap->top = args.i(3);
    // Needed after the corner changes, or the area's bounds would still describe the old place.
    update_area_bounds(args.i(1));
}

void builtin_area_to_matrix(tzuvevalue& result, const ZuveArguments& args) { area_to_matrix(args.i(1), result); }

void builtin_waypoints_from_matrix(tzuvevalue& result, const ZuveArguments& args) {
    waypoints_from_matrix(args.value(1), args.value(2), result);
}

// Two lists [xs, ys] that grow together.
struct txylists {
    ZuveValueHolder xs, ys;
    tzuvelistitem* x_tail = nullptr;
    tzuvelistitem* y_tail = nullptr;
    txylists() {
        set_var_empty_list(xs.v);
        set_var_empty_list(ys.v);
    }
    // Adds to both lists in one step, so the same position in xs and ys belongs to the same hex.
    void add(int32_t x, int32_t y) {
        list_append_int(xs.v, x_tail, x);
        list_append_int(ys.v, y_tail, y);
    }
    // The hexes (3,4) and (5,6) come out as [[3,5],[4,6]]. With nothing added the result is still
    // two lists, both empty.
    void put(tzuvevalue& result) {
        set_var_empty_list(result);
        tzuvelistitem* tail = nullptr;
        list_append_copy(result, tail, xs.v);
        list_append_copy(result, tail, ys.v);
    }
};

void builtin_area_to_list(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t n = args.i(1);
    const tarea* area = area_by_number(n);
    txylists lists;
    // Mode 0 lists the area's hexes and mode 1 the map marks in it. Another mode, an unknown area
    // or one without a bitmap gives two empty lists.
    if (area && area->bitmap && args.i(2) == 0) {
        for_each_area_hex(n, [&lists](int32_t x, int32_t y) { lists.add(x, y); });
    } else if (area && area->bitmap && args.i(2) == 1) {
        // Marks strictly inside the rectangle: its first and last column and row are left out.
        const thexmask& box = *area->bitmap;
        // Marks count from 1, and the second limit keeps the index within max_map_marks whatever
        // the count says.
        for (int32_t m = 1; m <= map_mark_count && m <= max_map_marks; ++m) {
            const tmapmark& mark = map_marks[static_cast<size_t>(m)];
            // Widened to 64 bits, as are the sums below, so that left + width cannot overflow.
            const int64_t x = mark.x, y = mark.y;
            if (x <= box.left || x >= int64_t(box.left) + box.width || y <= box.top || y >= int64_t(box.top) + box.height) continue;
            // The rectangle is only a first sieve: a mark inside it can still lie off the area's
            // own shape.
            if (hex_outside_map(mark.x, mark.y) || !hex_in_area(n, mark.x, mark.y)) continue;
            lists.add(mark.x, mark.y);
        }
    }
    lists.put(result);
}

// ---- Map queries ----

void builtin_hex_info(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2);
    int32_t info = 0;
    if (!hex_outside_map(x, y)) {
        const thex& h = hex_rows[y][x];
        // An occupant comes before an environment object: its id is given, else -1 for the object,
        // else 0. A hex outside the map also gives 0.
        info = h.occupant ? h.occupant->id : h.env_object ? -1 : 0;
    }
    set_var_int(result, info);
}

void builtin_get_unit_number(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = unit_on_hex(args.i(1), args.i(2));
    // A unit that is found but not placed is answered as 0, like an empty hex.
    set_var_int(result, u && u->placed ? u->id : 0);
}

void builtin_valid_hex(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2);
    // Gives 0 outside the map, 1 for a blocked hex and 2 for a free one. The map test comes first,
    // so hex_blocked is asked only about hexes on the map.
    set_var_int(result, hex_outside_map(x, y) ? 0 : hex_blocked(x, y) ? 1 : 2);
}

void builtin_get_list_of_crates_in_area(tzuvevalue& result, const ZuveArguments& args) {
    // The result is one flat list x1, y1, x2, y2, unlike the two lists of builtin_area_to_list.
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    for_each_area_hex(args.i(1), [&](int32_t x, int32_t y) {
        const pjednotka u = unit_on_hex(x, y);
        // A crate whose arrival tick is still ahead is left out; one that arrives on this very
        // tick is listed.
        if (!u || u->kind != kind_crate || u->arrival_tick > game_tick) return;
        list_append_int(result, tail, x);
        list_append_int(result, tail, y);
    });
}

void builtin_see_grey_area(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t side = args.i(1);
    int32_t count = 0;
    for_each_area_hex(args.i(2), [&](int32_t x, int32_t y) {
        // The side is checked before it becomes an index. With an invalid side no hex counts as
        // seen, and only the fog state below decides.
        const bool seen = valid_side(side) && hex_sight_count(x, y, static_cast<size_t>(side)) > 0;
        if (seen || hex_fog_state(x, y) != 2) ++count;
    });
    set_var_int(result, count);
}

void builtin_find_nearest_point(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(2), y = args.i(3);
    bool found = false;
    int32_t best = 0, best_x = 0, best_y = 0;
    // The list is read as x, y pairs, so a single number left at the end is ignored.
    for (const tzuvelistitem* p = args.l(1); p && p->next; p = p->next->next) {
        const int32_t px = get_var_int(p->value), py = get_var_int(p->next->value);
        const int32_t d = hex_distance(px, py, x, y);
        // The found flag is needed because best starts at 0, which no distance could beat. On a
        // tie the earlier point stays: distances 5, 3, 3 pick the second.
        if (!found || d < best) {
            found = true;
            best = d;
            best_x = px;
            best_y = py;
        }
    }
    set_var_empty_list(result);
    if (!found) return;
    tzuvelistitem* tail = nullptr;
    list_append_int(result, tail, best_x);
    list_append_int(result, tail, best_y);
}

void builtin_get_units_near_unit(tzuvevalue& result, const ZuveArguments& args) {
    const tzuvelistitem* filter = make_var_list(args.value(1));
    set_var_empty_list(result);
    const pjednotka unit = named_unit(args.i(2));
    if (!unit) return;
    // Distances run from the holder, which may be another unit than the one named. Only the named
    // unit is left out below, so such a holder can itself be listed, at distance 0.
    const pjednotka from = position_holder(unit);
    const int32_t distance = args.i(3);
    tzuvelistitem* tail = nullptr;
    filter_all_units(filter, [&](pjednotka u) {
        if (u == unit || !u->placed || (u->kind == kind_person && u->inside)) return;
        // The limit is inclusive, and a negative distance lists nothing.
        if (hex_distance(u->x, u->y, from->x, from->y) <= distance) list_append_int(result, tail, u->id);
    });
}

}  // namespace

// The index is the built-in's number, so a body must stay under its own.
void install_flag_area_builtins(ZuveBuiltinBodies& bodies) {
    bodies[418] = builtin_set_battle_flag;
    bodies[419] = builtin_kill_battle_flag;
    bodies[420] = builtin_find_battle_flag;
    bodies[421] = builtin_get_battle_flag_side;
    bodies[422] = builtin_change_battle_flag_side;
    bodies[423] = builtin_change_battle_flag_options;
    bodies[424] = builtin_set_area_map_show;
    bodies[425] = builtin_move_area_xy;
    bodies[428] = builtin_hex_info;
    bodies[435] = builtin_get_list_of_crates_in_area;
    bodies[438] = builtin_get_unit_number;
    bodies[439] = builtin_find_nearest_point;
    bodies[452] = builtin_see_grey_area;
    bodies[488] = builtin_valid_hex;
    bodies[501] = builtin_area_to_matrix;
    bodies[502] = builtin_waypoints_from_matrix;
    bodies[517] = builtin_area_to_list;
    bodies[541] = builtin_get_units_near_unit;
}

// Changes only the options the list names, so the caller fills slot beforehand. The list
// [[1,25],[10,6]] sets defend_people to 80 and range to 6; if an option appears twice, the later
// one wins.
void parse_battle_flag_options(tbattleflag_options& slot, const tzuvevalue& list) {
    const tzuvelistitem* element = list.type == zuve_list ? list.payload.first : nullptr;
    // Declared outside the if because element may point into it until the loop ends.
    ZuveValueHolder single;
    if (list.type != zuve_list && list.type != zuve_empty) {  // a non-list counts as a one-element list
        copy_var(single.v, list);
        element = make_var_list(single.v);
    }
    for (; element; element = element->next) {
        const tzuvevalue& pair = element->value;
        const tzuvelistitem* first = pair.type == zuve_list ? pair.payload.first : nullptr;
        if (!first || !first->next) {
            // A bad element is reported and skipped, and those after it still apply. A lone number
            // such as 5 ends up here too, since its one-element list holds no pair.
            report_runtime_error(calling_thread, "BFoptions list format error.");
            continue;
        }
        const int32_t option = get_var_int(first->value);
        const int32_t value = get_var_int(first->next->value);
        switch (option) {
            case 1: slot.defend_people = defence_factor(value); break;
            case 2: slot.defend_vehicles = defence_factor(value); break;
            case 3: slot.defend_buildings = defence_factor(value); break;
            case 10: slot.range = clamp_int16(value); break;
            case 20: slot.height = clamp_int16(value); break;
            default:
                report_runtime_error(calling_thread, "BFoptions unknown option " + std::to_string(option) + ".");
                break;
        }
    }
    // Runs even when no height was given. A height of 40000 is first cut to 32767 and then to 100,
    // and -5 becomes 0.
    slot.height = std::clamp<int16_t>(slot.height, 0, 100);
}

}  // namespace vnta
