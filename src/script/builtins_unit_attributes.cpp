// Built-ins that read and change single attributes of units at once, in the script step:
// positions remembered, direction, health, side, skills, attributes, fuel, building level, the
// mark byte, teleport exits, hidden cameras, mission experience, and the getters of single
// units and of unit lists. Numbers that name no unit are skipped by the setters and give the
// getters their missing-unit value. Skills outside 1..4 and attributes outside 1..2 change
// nothing and read as 0.
#include <algorithm>
#include <cstdint>
#include <string>

#include "script/builtin_families.hpp"
#include "script/builtin_unit_args.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_debug.hpp"
#include "zuve/script_threads.hpp"
#include "sim/base_rules.hpp"
#include "sim/experience.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "world/map_marks.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "sim/sight.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "sim/tick_steps.hpp"
#include "sim/unit_placement.hpp"
#include "world/bases.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_grid.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

namespace {

// Index handed to upgrade_value together with the side; the value that comes back is used as the
// sight radius when a hidden camera is set up.
constexpr int32_t upgrade_camera_range = 35;

// Has to pass before a skill number is cast to size_t and used as an array index: a negative
// number would turn into a huge one.
bool valid_skill(int32_t s) { return s >= 1 && s <= 4; }
// The same guard for indexes into the attributes array of a person.
bool valid_attribute(int32_t a) { return a >= 1 && a <= 2; }
// Nine sides, with 0 among them. The test runs before the side is narrowed to a byte, so a number
// such as 256 is refused instead of turning into side 0.
bool valid_side(int32_t s) { return s >= 0 && s <= 8; }

// round(n / 100) for n >= 0, halves to even, in integers.
int32_t round_hundredths(int64_t n) {
    // Quotient and remainder decide the rounding without floating point: 251 gives 2 with
    // remainder 51 and becomes 3.
    int64_t q = n / 100;
    const int64_t r = n % 100;
    // An exact half goes up only from an odd quotient: 250 stays at 2, 350 becomes 4.
    if (r > 50 || (r == 50 && (q & 1) != 0)) ++q;
    return static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

// ---- Setters ----

void builtin_set_remembered_x(tzuvevalue& result, const ZuveArguments& args) {
    // The lookup gives null for a number that names no unit; the script then gets false and
    // nothing is written.
    const pjednotka u = named_unit(args.i(1));
    if (u) u->remember_x = args.i(2);
    set_var_bool(result, u != nullptr);
}

void builtin_set_remembered_y(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    if (u) u->remember_y = args.i(2);
    set_var_bool(result, u != nullptr);
}

void builtin_set_dir(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    // A placed unit is refused: it keeps its direction and the script gets false.
    const bool done = u && !u->placed;
    // The remainder in C++ takes the sign of the dividend, hence the second step: -1 gives -1,
    // then 5, and stays 5; 7 gives 1, then 7, then 1.
    if (done) u->dir = static_cast<uint8_t>(((int64_t(args.i(2)) % 6) + 6) % 6);
    set_var_bool(result, done);
}

// A vehicle leaving the red state is taken off the map, recomputed and entered again with its
// tasks dropped; scripts hear of it.
void vehicle_leaves_red(pjednotka v) {
    // Read before the unit is vacated, so the decision to enter it again does not depend on what
    // that call does to the flag.
    const bool on_map = v->placed != 0;
    if (on_map) vacate_hexes_at_position(v, true);
    // Cleared between leaving and entering the map, so that both the recomputed stats and
    // Place_unit work on a vehicle that is no longer dying.
    v->dying = 0;
    update_unit_and_container_stats(v);
    if (on_map) Place_unit(v, true);
    free_unit_tasks(v);
    // Raised last, when health, place and tasks already have their new state.
    raise_event_1(zuve_event::UnitGoesFromRed, v->id);
}

void builtin_set_lives(tzuvevalue&, const ZuveArguments& args) {
    // The editor reports a value that the clamp below changes.
    if (zuve_debug_enabled && (args.i(2) < 0 || args.i(2) > hranice_zdravi) && args.l(1))
        report_runtime_error(args.thread, "SetLives: first unit " + std::to_string(get_var_int(args.l(1)->value)) +
                                              ", value " + std::to_string(args.i(2)));
    // Clamped once for the whole list; every unit named in it gets the same health.
    const int32_t h = std::clamp(args.i(2), 0, hranice_zdravi);
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (!u) return;
        u->hp = h;
        // Buildings carry a second health number; both are set together so that they agree at
        // once.
        if (u->kind == kind_building) u->shown_hp = h;
        // The new health is already stored here, so the stats recomputed in vehicle_leaves_red are
        // based on it. The threshold is strict: a dying vehicle set to exactly hranice_umirani
        // stays red.
        if (u->kind == kind_vehicle && u->dying > 0 && h > hranice_umirani) vehicle_leaves_red(u);
    });
}

// Takes a unit out of the player's selection; true when it was the info unit.
bool deselect_for_side_change(pjednotka u) {
    if (!u->selected) return false;
    u->selected = 0;
    // The test keeps the counter from going below zero.
    if (selection_count > 0) --selection_count;
    // No replacement is chosen here. The caller does that once its whole list has been handled.
    if (main_selected_unit == u) main_selected_unit = nullptr;
    selection_changed = true;
    if (info_unit != u) return false;
    info_unit = nullptr;
    return true;
}

// The unit's new side: the per-side values start again, the values and colours follow it.
void give_side(pjednotka u, int32_t side) {
    // The side comes first because the recomputed stats and the palettes are to follow the new
    // one.
    set_unit_side(u, side);
    clear_unit_presets(u);
    update_unit_stats(u);
    recolor_unit_palettes(u);
    // The hook may be unset, so it is tested before the call; it is used for persons only.
    if (u->kind == kind_person && unit_hooks.free_unit_image) unit_hooks.free_unit_image(u->id);
    unit_panel_refresh_requested = true;
}

// A building that changes side leaves its base; a depot takes its base and pool along and
// the other buildings of the base leave it.
void building_leaves_base(pjednotka b, int32_t side) {
    // A base number that leads to no base is reset to 0, so the building does not keep a dead
    // reference.
    tbase* base = base_by_number(b->base);
    if (!base) {
        b->base = 0;
        return;
    }
    // An ordinary building just drops its membership; the base keeps its side, its pool and its
    // other buildings.
    if (base->depot != b) {
        b->base = 0;
        return;
    }
    // From here on the building is the depot, which keeps its base number while the base and its
    // pool change side.
    base->side = static_cast<uint8_t>(side);
    if (base->pool) base->pool->side = static_cast<uint8_t>(side);
    // Unit numbers start at 1 and slots may be empty. The depot itself is left out, since its base
    // number is what the others are compared with and must stay unchanged during the loop.
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka o = Jednotky[static_cast<size_t>(id)];
        if (o && o != b && o->kind == kind_building && o->placed && o->base == b->base) o->base = 0;
    }
}

// Rebuilds the links after buildings have changed side: first buildings to bases, then extensions
// to factories, then the bases themselves. Both callers run it once after their loop, not once per
// building.
void relink_bases() {
    link_buildings_to_bases();
    link_factory_extensions(0);
    update_bases(0);
}

void builtin_set_side(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t side = args.i(2);
    // An invalid side ends the call before any unit is touched; with a valid one the result is
    // true whatever the list holds.
    if (!valid_side(side)) {
        set_var_bool(result, false);
        return;
    }
    bool pick_again = false;
    bool buildings_moved = false;
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (!u) return;
        // Only units that hold hexes themselves are vacated and occupied again. A person inside
        // something does not, so only the side and what depends on it change.
        const bool taken = u->placed && !(u->kind == kind_person && u->inside);
        // The hexes are given up under the old side and taken again under the new one, so
        // give_side has to stand between the two calls.
        if (taken) vacate_unit_hexes(u, true);
        give_side(u, side);
        if (deselect_for_side_change(u)) pick_again = true;
        if (taken) occupy_unit_hexes(u, true);
        // Base membership is settled after the building has its new side and its hexes back; the
        // links are only noted as stale here.
        if (taken && u->kind == kind_building) {
            building_leaves_base(u, side);
            buildings_moved = true;
        }
        set_unit_timestamp(u);
    });
    // Waits until the list is done, so the new main unit is not one that a later entry would
    // deselect again.
    if (pick_again) pick_main_selected_unit();
    if (buildings_moved) relink_bases();
    set_var_bool(result, true);
}

void builtin_set_side_base(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t n = args.i(1);
    const int32_t side = args.i(2);
    if (!valid_side(side)) {
        set_var_bool(result, false);
        return;
    }
    // Unlike the side change of single units, this keeps the base together: the buildings stay
    // members and change side along with the base and its pool. A number without a base changes
    // nothing and still gives true.
    if (tbase* base = base_by_number(n)) {
        base->side = static_cast<uint8_t>(side);
        if (base->pool) base->pool->side = static_cast<uint8_t>(side);
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka b = Jednotky[static_cast<size_t>(id)];
            // Only placed buildings that belong to this base are moved; people and vehicles keep
            // their side.
            if (!b || b->kind != kind_building || !b->placed || b->base != n) continue;
            // Leaving the hexes comes before the side change and occupying them after it, as in
            // builtin_set_side.
            vacate_unit_hexes(b, true);
            set_unit_side(b, side);
            update_unit_stats(b);
            recolor_unit_palettes(b);
            occupy_unit_hexes(b, true);
        }
        relink_bases();
    }
    set_var_bool(result, true);
}

void builtin_set_skill(tzuvevalue&, const ZuveArguments& args) {
    const int32_t s = args.i(2);
    if (!valid_skill(s)) return;
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (!is_person(u)) return;
        u->skills[static_cast<size_t>(s)] = static_cast<uint8_t>(args.i(3));
        experience_from_level(u, s);  // raises the level to its floor, draws the experience
        // Runs after experience_from_level, which may still raise the level, so the stats rest on
        // the final one.
        update_human_stats(u);
    });
}

void builtin_give_skill_bonus(tzuvevalue&, const ZuveArguments& args) {
    const int32_t s = args.i(2);
    if (!valid_skill(s)) return;
    // Widened so that adding a very large bonus to a level cannot overflow before the clamp.
    const int64_t n = args.i(3);
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (!is_person(u)) return;
        const auto i = static_cast<size_t>(s);
        // A negative bonus lowers the level, but not below 0. Current and base level are clamped
        // separately, so the gap between them can shrink: levels 3 and 2 with a bonus of -3 both
        // end at 0.
        u->skills[i] = static_cast<uint8_t>(std::clamp<int64_t>(u->skills[i] + n, 0, skill_level_max));
        u->base_skills[i] = static_cast<uint8_t>(std::clamp<int64_t>(u->base_skills[i] + n, 0, skill_level_max));
        update_human_stats(u);
        // The panel needs a refresh only when it is showing this person.
        if (u == info_unit) unit_panel_refresh_requested = true;
    });
}

void builtin_set_attr(tzuvevalue&, const ZuveArguments& args) {
    const int32_t a = args.i(2);
    // Checked before the loop because the number is used directly as an array index there.
    if (!valid_attribute(a)) return;
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (is_person(u)) u->attributes[static_cast<size_t>(a)] = static_cast<int16_t>(args.i(3));
    });
}

// Accepts null, so list entries can be passed in unchecked. Vehicles with any other engine count
// as having no tank.
bool has_fuel_tank(const tclovek* u) {
    return u && u->kind == kind_vehicle && (u->engine == engine_combustion || u->engine == engine_solar);
}

void builtin_set_fuel(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t percent = std::clamp(args.i(2), 0, 100);
    bool changed = false;
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (!has_fuel_tank(u)) return;
        // The percentage becomes an amount, with halves going to the even number: 25 percent of 50
        // is 12.5 and gives 12, 75 percent is 37.5 and gives 38.
        u->fuel = round_hundredths(int64_t(percent) * u->fuel_capacity);
        // Taken from the rounded amount, not from the percentage: 50 percent of a capacity of 1
        // rounds to 0 and marks the vehicle as out of fuel.
        u->out_of_fuel = u->fuel == 0 ? 1 : 0;
        update_vehicle_stats(u);
        // One vehicle with a tank is enough for a true result, even if its fuel was already at
        // that amount.
        changed = true;
    });
    set_var_bool(result, changed);
}

void builtin_set_b_level(tzuvevalue& result, const ZuveArguments& args) {
    const auto level = static_cast<uint8_t>(std::clamp(args.i(2), 0, 10));
    bool all = true;
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        // An entry that is no building makes the result false, but the buildings before and after
        // it still get the level.
        if (!is_building(u)) {
            all = false;
            return;
        }
        u->level = level;
        update_building_stats(u);
    });
    set_var_bool(result, all);
}

void builtin_set_mark(tzuvevalue& result, const ZuveArguments& args) {
    // Starts true, so only an entry without a unit turns the result false; the remaining units are
    // marked all the same.
    bool all = true;
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (u)
            u->mark = static_cast<uint8_t>(args.i(2));
        else
            all = false;
    });
    set_var_bool(result, all);
}

void builtin_teleport_exit(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka tp = named_unit(args.i(1));
    const int32_t x = args.i(2), y = args.i(3);
    bool done = false;
    // The target must lie on the map before any mark is touched.
    if (is_teleport(tp) && !hex_outside_map(x, y)) {
        // An x of 0 stands for no exit set so far, so there is no old mark to take away.
        if (tp->teleport_exit_x != 0) remove_map_mark(tp->teleport_exit_x, tp->teleport_exit_y, mark_teleport_exit);
        // The exit is stored, and true returned, only when the map accepted the mark. The mark
        // carries the side the teleport has at this moment.
        if (add_map_mark(x, y, mark_teleport_exit, tp->side)) {
            tp->teleport_exit_x = x;
            tp->teleport_exit_y = y;
            done = true;
        }
    }
    set_var_bool(result, done);
}

void builtin_hidden_camera(tzuvevalue&, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2), side = args.i(3);
    // The order matters: the bounds test protects the lookup in hex_rows, which is indexed by row
    // first. A hex without an environment object gets no camera.
    if (!valid_side(side) || hex_outside_map(x, y) || !hex_rows[y][x].env_object) return;
    // Never expires; its radius follows the side's camera upgrade.
    add_sight_source(side, x, y, false, -1, upgrade_value(upgrade_camera_range, side));
}

void builtin_set_last_mission(tzuvevalue&, const ZuveArguments& args) {
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (is_person(u)) u->last_mission = static_cast<uint8_t>(args.i(2));
    });
}

void builtin_give_mission_experience(tzuvevalue&, const ZuveArguments& args) {
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (is_person(u)) grant_mission_experience(u, args.i(2));
    });
}

// ---- Getters of single units ----

// The built-in's value of an existing unit, or `missing` for a number that names none.
template <class Get>
void unit_value(tzuvevalue& result, const ZuveArguments& args, int32_t missing, Get get) {
    // The getter runs only for a unit that was found, so the lambdas passed in can use their
    // reference without a null test.
    const pjednotka u = named_unit(args.i(1));
    set_var_int(result, u ? get(*u) : missing);
}

void builtin_get_type(tzuvevalue& r, const ZuveArguments& a) {
    unit_value(r, a, 0, [](const tclovek& u) { return int32_t(u.kind); });
}
void builtin_get_nation(tzuvevalue& r, const ZuveArguments& a) {
    unit_value(r, a, 0, [](const tclovek& u) { return int32_t(u.nation); });
}

void builtin_get_ident(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    // A missing unit reads as empty text, the same as a unit whose ident is empty.
    set_var_text(result, u ? u->ident : std::string());
}

// The hex a unit stands on (a person inside something: its container's); -1 when not placed.
void unit_hex_value(tzuvevalue& result, const ZuveArguments& args, bool column) {
    // Both coordinates go through the same holder, so the x and y read for a passenger always
    // belong to one position.
    const pjednotka holder = position_holder(named_unit(args.i(1)));
    set_var_int(result, holder && holder->placed ? (column ? holder->x : holder->y) : -1);
}

void builtin_get_x(tzuvevalue& r, const ZuveArguments& a) { unit_hex_value(r, a, true); }
void builtin_get_y(tzuvevalue& r, const ZuveArguments& a) { unit_hex_value(r, a, false); }
void builtin_get_remembered_x(tzuvevalue& r, const ZuveArguments& a) {
    unit_value(r, a, -1, [](const tclovek& u) { return u.remember_x; });
}
void builtin_get_remembered_y(tzuvevalue& r, const ZuveArguments& a) {
    unit_value(r, a, -1, [](const tclovek& u) { return u.remember_y; });
}
// Direction 0 is a valid one, so a missing unit is reported as -1.
void builtin_get_dir(tzuvevalue& r, const ZuveArguments& a) {
    unit_value(r, a, -1, [](const tclovek& u) { return int32_t(u.dir); });
}
// Side 0 is valid as well, hence -1 for a missing unit.
void builtin_get_side(tzuvevalue& r, const ZuveArguments& a) {
    unit_value(r, a, -1, [](const tclovek& u) { return int32_t(u.side); });
}

// A value of one kind of unit, `other` for the other kinds, 0 for a missing unit.
template <class Get>
void kind_value(tzuvevalue& result, const ZuveArguments& args, uint8_t kind, int32_t other, int32_t missing, Get get) {
    // Two fallbacks are nested: unit_value deals with the missing unit, this lambda with a unit of
    // the wrong kind. The getter thus sees only the kind whose fields it reads.
    unit_value(result, args, missing, [&](const tclovek& u) { return u.kind == kind ? int32_t(get(u)) : other; });
}

void builtin_get_class(tzuvevalue& r, const ZuveArguments& a) {
    kind_value(r, a, kind_person, 0, 0, [](const tclovek& u) { return u.class_; });
}
void builtin_get_sex(tzuvevalue& r, const ZuveArguments& a) {
    kind_value(r, a, kind_person, 0, 0, [](const tclovek& u) { return u.sex; });
}
void builtin_get_engine(tzuvevalue& r, const ZuveArguments& a) {
    kind_value(r, a, kind_vehicle, 0, 0, [](const tclovek& u) { return u.engine; });
}
void builtin_get_control(tzuvevalue& r, const ZuveArguments& a) {
    kind_value(r, a, kind_vehicle, 0, 0, [](const tclovek& u) { return u.control; });
}
void builtin_get_weapon(tzuvevalue& r, const ZuveArguments& a) {
    kind_value(r, a, kind_vehicle, 0, 0, [](const tclovek& u) { return u.weapon; });
}
void builtin_get_chassis(tzuvevalue& r, const ZuveArguments& a) {
    kind_value(r, a, kind_vehicle, 0, 0, [](const tclovek& u) { return u.chassis; });
}
void builtin_get_b_type(tzuvevalue& r, const ZuveArguments& a) {
    kind_value(r, a, kind_building, -1, -1, [](const tclovek& u) { return building_kind(u.btype); });
}
// Level 0 can be set by a script, so -1 tells "no building" apart from a building at level 0.
void builtin_get_b_level(tzuvevalue& r, const ZuveArguments& a) {
    kind_value(r, a, kind_building, -1, -1, [](const tclovek& u) { return u.level; });
}
void builtin_get_b_weapon(tzuvevalue& r, const ZuveArguments& a) {
    kind_value(r, a, kind_building, 0, 0, [](const tclovek& u) { return u.turret_weapon; });
}

void builtin_get_lab_kind(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    const int32_t n = args.i(2);
    if (!u) {
        set_var_int(result, 0);
        return;
    }
    // Any other slot number leaves the result as it was handed in, while a missing unit writes 0.
    if (n != 1 && n != 2) return;
    const int32_t kind = unit_building_kind(u);
    // The range test needs the lab kinds to stay next to each other in the enumeration, from b_lab
    // to b_lab_full.
    set_var_int(result, kind >= b_lab && kind <= b_lab_full ? lab_extension_kind(*u, n) : 0);
}

void builtin_get_ext_positions(tzuvevalue& result, const ZuveArguments& args) {
    // Written first, so every early return leaves an empty list.
    set_var_empty_list(result);
    const pjednotka u = named_unit(args.i(1));
    // The loop below reads the unit's position, so this check also has to stop a missing unit.
    if (unit_building_kind(u) != b_factory) return;
    tzuvelistitem* tail = nullptr;
    for (int32_t slot = 1; slot <= 5; ++slot) {
        // Fresh copies for each slot: extension_position turns them in place from the factory's
        // position into that of the extension.
        int32_t x = u->x, y = u->y, dir = u->dir;
        extension_position(x, y, dir, slot);
        // The pair lives for one pass only and is appended as a copy. The script receives five
        // lists of x and y, in slot order.
        ZuveValueHolder pair;
        set_var_empty_list(pair.v);
        tzuvelistitem* pair_tail = nullptr;
        list_append_int(pair.v, pair_tail, x);
        list_append_int(pair.v, pair_tail, y);
        list_append_copy(result, tail, pair.v);
    }
}

void builtin_get_mark(tzuvevalue& result, const ZuveArguments& args) {
    // Without a unit the result is left as it was handed in.
    if (const pjednotka u = named_unit(args.i(1))) set_var_int(result, u->mark);
}

void builtin_get_base(tzuvevalue& r, const ZuveArguments& a) {
    // 0 covers a missing unit, one that is no building, a building not placed and a building
    // without a base; the script cannot tell them apart.
    unit_value(r, a, 0, [](const tclovek& u) { return u.kind == kind_building && u.placed ? int32_t(u.base) : 0; });
}

// ---- Getters over unit lists: integer averages, 0 for an empty selection ----

struct Average {
    // 64 bits, so that adding up many 32-bit values does not overflow.
    int64_t sum = 0;
    int64_t count = 0;
    void add(int64_t v) {
        sum += v;
        ++count;
    }
    // The division drops the fraction: 10, 20 and 25 add up to 55 and give 18. The test for zero
    // keeps an empty selection from dividing by zero.
    int32_t value() const { return count == 0 ? 0 : static_cast<int32_t>(sum / count); }
};

void builtin_get_lives(tzuvevalue& result, const ZuveArguments& args) {
    Average avg;
    // An entry without a unit counts as health 0 and pulls the average down: 100 and a missing
    // unit give 50. The skill, attribute and fuel getters leave such entries out.
    for_each_list_unit(args.l(1), [&](pjednotka u) { avg.add(u ? u->hp : 0); });
    set_var_int(result, avg.value());
}

// The average over the persons of the list of the value at index k of their array `field`;
// 0 when k is not `valid`.
template <class Array>
void person_average(tzuvevalue& result, const ZuveArguments& args, bool valid, Array tclovek::*field) {
    Average avg;
    // The cast may produce nonsense for a negative number; the index is used only when `valid`
    // holds.
    const auto k = static_cast<size_t>(args.i(2));
    if (valid)
        for_each_list_unit(args.l(1), [&](pjednotka u) {
            // Entries that are no persons add neither to the sum nor to the count.
            if (is_person(u)) avg.add((u->*field)[k]);
        });
    set_var_int(result, avg.value());
}

// The check and the index in person_average read the same argument, so the range tested is the
// range used.
void builtin_get_skill(tzuvevalue& r, const ZuveArguments& a) {
    person_average(r, a, valid_skill(a.i(2)), &tclovek::skills);
}
void builtin_get_attr(tzuvevalue& r, const ZuveArguments& a) {
    person_average(r, a, valid_attribute(a.i(2)), &tclovek::attributes);
}

void builtin_get_fuel(tzuvevalue& result, const ZuveArguments& args) {
    // Each vehicle's percentage is cut to a whole number before averaging, so a value set by
    // script may read back lower: 25 percent of a capacity of 50 is stored as 12 and reads as 24.
    Average avg;
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        // A tank of no capacity has no fill level.
        if (has_fuel_tank(u) && u->fuel_capacity > 0) avg.add(int64_t(u->fuel) * 100 / u->fuel_capacity);
    });
    set_var_int(result, avg.value());
}

// ---- Position arithmetic ----

// v + n * d[dir], kept to 32 bits; dir outside 0..6 leaves v.
int32_t shift_coordinate(int32_t v, int32_t dir, int32_t n, const std::array<int32_t, 7>& d) {
    // The tables have seven entries, so 6 is still a valid index; a negative direction must not
    // reach the cast.
    if (dir < 0 || dir > 6) return v;
    // The sum is formed in 64 bits and then cut to its low 32, so it wraps instead of overflowing:
    // 2147483647 plus 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(int64_t(v) + int64_t(n) * d[static_cast<size_t>(dir)]));
}

void builtin_shift_x(tzuvevalue& result, const ZuveArguments& args) {
    // Arguments are the coordinate, the direction and the number of steps. The x step depends on
    // the direction alone, so y is not needed.
    set_var_int(result, shift_coordinate(args.i(1), args.i(2), args.i(3), hex_dx));
}

void builtin_shift_y(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, shift_coordinate(args.i(1), args.i(2), args.i(3), hex_dy));
}

}  // namespace

// Binds the functions above to their fixed slots, 231 to 274 without a gap. The number alone
// decides which body a slot runs, so a swapped pair would still compile, as all bodies share one
// signature.
void install_unit_attribute_builtins(ZuveBuiltinBodies& bodies) {
    bodies[231] = builtin_set_remembered_x;
    bodies[232] = builtin_set_remembered_y;
    bodies[233] = builtin_set_dir;
    bodies[234] = builtin_set_lives;
    bodies[235] = builtin_set_side;
    bodies[236] = builtin_set_side_base;
    bodies[237] = builtin_set_skill;
    bodies[238] = builtin_give_skill_bonus;
    bodies[239] = builtin_set_attr;
    bodies[240] = builtin_set_fuel;
    bodies[241] = builtin_set_b_level;
    bodies[242] = builtin_set_mark;
    bodies[243] = builtin_teleport_exit;
    bodies[244] = builtin_hidden_camera;
    bodies[245] = builtin_set_last_mission;
    bodies[246] = builtin_give_mission_experience;
    bodies[247] = builtin_get_type;
    bodies[248] = builtin_get_nation;
    bodies[249] = builtin_get_ident;
    bodies[250] = builtin_get_x;
    bodies[251] = builtin_get_y;
    bodies[252] = builtin_get_remembered_x;
    bodies[253] = builtin_get_remembered_y;
    bodies[254] = builtin_get_dir;
    bodies[255] = builtin_get_side;
    bodies[256] = builtin_get_lives;
    bodies[257] = builtin_get_class;
    bodies[258] = builtin_get_sex;
    bodies[259] = builtin_get_skill;
    bodies[260] = builtin_get_attr;
    bodies[261] = builtin_get_fuel;
    bodies[262] = builtin_get_engine;
    bodies[263] = builtin_get_control;
    bodies[264] = builtin_get_weapon;
    bodies[265] = builtin_get_chassis;
    bodies[266] = builtin_get_b_type;
    bodies[267] = builtin_get_b_level;
    bodies[268] = builtin_get_lab_kind;
    bodies[269] = builtin_get_b_weapon;
    bodies[270] = builtin_get_ext_positions;
    bodies[271] = builtin_get_mark;
    bodies[272] = builtin_shift_x;
    bodies[273] = builtin_shift_y;
    bodies[274] = builtin_get_base;
}

}  // namespace vnta
