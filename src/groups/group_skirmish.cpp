/*
 * Keeps one skirmish record per command slot: scripts configure it, a periodic step drives it,
 * hooks from the world update it, and it can be written to and read from a saved game. The
 * configuration calls turn script lists into building positions, vehicle and fortification
 * templates and a strategy. The step counts up to a planning period, hands over to
 * mc_skirmish_plan and reports changes in the need for crates through script events. New vehicles
 * are matched to a template and counted there, and crate hexes move between numbered lists as they
 * are seen, announced or released. Callers reach the record through skirmish_of, which yields nil
 * for a slot of another kind.
 */
#include "groups/group_skirmish.hpp"

#include <climits>
#include <memory>
#include <string>

#include "base/log_channels.hpp"
#include "groups/group_command_helpers.hpp"
#include "base/save_stream.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "world/game_globals.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// Steps between two planning steps.
constexpr int16_t planning_period = 15;
// Strategy items a saved game may hold.
constexpr int32_t saved_strategy_limit = 10000;

// The template lists are chains owned through plain pointers, so deleting the record alone would
// leak them. This has to run before the delete.
void free_template_lists(tmcskirmish& s) {
    for (tmcsvehicletemplate& t : s.vehicle_slots) {
        free_list_elements(t.chassis);
        free_list_elements(t.controls);
        free_list_elements(t.engines);
        free_list_elements(t.weapons);
    }
    for (tmcsforttemplate& f : s.fortifications) {
        free_list_elements(f.fort_kinds);
        free_list_elements(f.fort_weapons);
    }
}

// Takes the pointer by reference and sets it to nil, so the slot never keeps a dangling record and
// a second call does nothing.
void delete_record(tmcskirmish*& s) {
    if (!s) return;
    free_template_lists(*s);
    delete s;
    s = nullptr;
}

bool skirmish_has_specs(const tmc& mc) { return mc.skirmish != nullptr; }

// Writes nothing for a slot that is not of the skirmish kind or has no record.
void skirmish_save_specs(int32_t slot) {
    if (const tmcskirmish* s = skirmish_of(slot)) mc_skirmish_save(*s);
}

// The old record goes first and the slot is nil while the new one is read, so a load that ends in
// an exception leaves no stale pointer behind.
void skirmish_load_specs(int32_t slot) {
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    delete_record(mc.skirmish);
    mc.skirmish = mc_skirmish_load();
}

void skirmish_discard(tmc& mc) { delete_record(mc.skirmish); }

// The list element's value as a list: its first element, nil for a non-list or an empty list.
const tzuvelistitem* as_list(const tzuvevalue& v) { return v.type == zuve_list ? v.payload.first : nullptr; }

// The n-th element (1-based) of a chain, nil past the end.
const tzuvelistitem* nth(const tzuvelistitem* e, int32_t n) {
    // Any n of 1 or less gives back the starting element itself.
    for (int32_t i = 1; e && i < n; ++i) e = e->next;
    return e;
}

// Sides 0 to 8 are translated to their fog group, and sight is counted per group. Any other side
// keeps its own number, fails the range test below and so sees nothing.
bool hex_seen_by(int32_t side, int32_t x, int32_t y) {
    if (!hex_in_map(x, y) || !hex_rows) return false;
    const int32_t group = side >= 0 && side <= 8 ? side_fog[static_cast<size_t>(side)] : side;
    if (group < 0 || group > 8) return false;
    return hex_sight_count(x, y, static_cast<size_t>(group)) > 0;
}

// Looks only at the hex's occupant, so a hex held by a unit of another kind gives nil. The map
// test comes first because the coordinates index the rows directly.
pjednotka crate_at(int32_t x, int32_t y) {
    if (!hex_in_map(x, y) || !hex_rows) return nullptr;
    pjednotka u = hex_rows[y][x].occupant;
    return u && u->kind == kind_crate ? u : nullptr;
}

// The crate list that holds crates of an amount: 1..5, any other 6.
int32_t list_of_amount(int32_t amount) { return amount >= 1 && amount <= 5 ? amount : 6; }

// All four parts have to be listed, and a template that is switched off accepts nothing even while
// it still holds its lists. The vehicle must not be nil.
bool template_accepts(const tmcsvehicletemplate& t, const tclovek* v) {
    return t.used && list_contains_int(v->chassis, t.chassis) && list_contains_int(v->engine, t.engines) &&
           list_contains_int(v->control, t.controls) && list_contains_int(v->weapon, t.weapons);
}

}  // namespace

// Connects this command kind to the general command machinery. Release works on a slot number,
// discard directly on the pool entry; both end in delete_record.
tmckind mc_skirmish_rules() {
    tmckind k;
    k.step = mc_skirmish_step;
    k.release = mc_skirmish_free;
    k.discard = skirmish_discard;
    k.has_specs = skirmish_has_specs;
    k.save_specs = skirmish_save_specs;
    k.load_specs = skirmish_load_specs;
    k.unit_task_started = mc_skirmish_release_position;
    return k;
}

// The kind is tested before the record is handed out, so a skirmish call on a slot of another
// command does nothing. The result can be nil even for the right kind, before a record has been
// made.
tmcskirmish* skirmish_of(int32_t slot) {
    if (slot < 0 || slot >= mc_pool_size) return nullptr;
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    return mc.kind == mc_kind_skirmish ? mc.skirmish : nullptr;
}

std::function<void(std::string_view, int32_t)> mc_skirmish_error_hook;

// Maps a kind to a zero-based list number, with related kinds sharing one list: 26 to 28 all give
// 4, while 29 stands alone and gives 7. Kind 35 and numbers outside 0 to 37 give -1, which must be
// ruled out before the result is used as an index.
int32_t mcs_list_of_kind(int32_t kind) {
    if (kind == 0 || kind == 1) return 0;
    if (kind == 4 || kind == 5) return 1;
    if (kind == 2 || kind == 3) return 2;
    if (kind >= 6 && kind <= 15) return 3;
    if (kind >= 26 && kind <= 28) return 4;
    if (kind >= 31 && kind <= 33) return 5;
    if (kind >= 16 && kind <= 25) return 6;
    if (kind == 29) return 7;
    if (kind == 30) return 8;
    if (kind == 34) return 9;
    if (kind == 36) return 10;
    if (kind == 37) return 11;
    return -1;
}

// A vehicle's template can have its own parking place, which goes before the common one. The
// pointer returned leads into the record and is valid only as long as the record is; nil means
// neither place is set.
const tplace* mc_skirmish_parking_area(const tmcskirmish& s, const tclovek* v) {
    for (int32_t t = 1; t <= mcs_vehicle_templates; ++t) {
        const tmcsvehicletemplate& tp = s.vehicle_slots[static_cast<size_t>(t)];
        if (intlist_contains(v->id, tp.built)) {
            if (tp.slot_parking.kind != place_none) return &tp.slot_parking;
            // The first template that lists the vehicle decides. If it has no parking of its own,
            // the search ends and the common place is used.
            break;
        }
    }
    return s.parking.kind != place_none ? &s.parking : nullptr;
}

// ---- Configuration ----

int32_t mc_skirmish_create(int32_t slot) {
    // The slot number must be valid, as it is not checked here. Any earlier record is dropped, so
    // creating again starts from defaults. The slot's kind is not set here, and skirmish_of
    // answers nil until it is mc_kind_skirmish.
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    delete_record(mc.skirmish);
    mc.skirmish = new tmcskirmish;
    mc.skirmish->id = static_cast<uint32_t>(mc.id);
    return mc.id;
}

// A negative area clears the common parking place.
void mc_skirmish_set_parking(int32_t slot, int32_t area) {
    tmcskirmish* s = skirmish_of(slot);
    if (!s) return;
    s->parking = area < 0 ? tplace{} : tplace{place_area, area, 0, 0, 0};
}

// Each element is a list of a code from 1 up followed by triples of x, y and direction. With (3
// (10 20 1) (11 22 0)), list index 2 gets its positions 0 and 1. The first malformed element or
// triple ends the reading, and what was stored before it stays.
void mc_skirmish_set_position_lists(int32_t slot, const tzuvelistitem* elements) {
    tmcskirmish* s = skirmish_of(slot);
    if (!s) return;
    // Every list is emptied first, so a code missing from the new elements ends up with no
    // positions.
    for (auto& list : s->positions) list.fill(tmcsposition{});
    for (const tzuvelistitem* e = elements; e; e = e->next) {
        if (e->value.type != zuve_list || !e->value.payload.first) return;
        const tzuvelistitem* entry = e->value.payload.first;
        const int32_t code = get_var_int(entry->value);
        if (code < 1 || code > mcs_position_lists) return;
        auto& list = s->positions[static_cast<size_t>(code - 1)];
        int32_t n = 0;
        // Triples beyond the capacity of a list are ignored without ending the reading of later
        // elements.
        for (const tzuvelistitem* p = entry->next; p && n < mcs_positions; p = p->next) {
            const tzuvelistitem* v = as_list(p->value);
            if (p->value.type != zuve_list || list_length(v) != 3) return;
            list[static_cast<size_t>(n++)] = {static_cast<int16_t>(get_var_int(v->value)),
                                              static_cast<int16_t>(get_var_int(v->next->value)),
                                              static_cast<int16_t>(get_var_int(v->next->next->value))};
        }
    }
}

// Fills or switches off one vehicle template and returns its number, or 0 when none was set. The
// vehicles already counted under the template are left alone, so they still count against the
// strategy after a change of parts.
int32_t mc_skirmish_set_vehicles(int32_t slot, int32_t number, const tzuvelistitem* chassis,
                                 const tzuvelistitem* engines, const tzuvelistitem* controls,
                                 const tzuvelistitem* weapons, int32_t parking_area) {
    tmcskirmish* s = skirmish_of(slot);
    if (!s) return 0;
    // Number 0 asks for the first unused template. If all are in use, number stays 0 and the range
    // test below rejects it.
    if (number == 0) {
        for (int32_t t = 1; t <= mcs_vehicle_templates && number == 0; ++t)
            if (!s->vehicle_slots[static_cast<size_t>(t)].used) number = t;
    }
    if (number < 1 || number > mcs_vehicle_templates) return 0;
    tmcsvehicletemplate& t = s->vehicle_slots[static_cast<size_t>(number)];
    // One missing list is enough to switch the template off. Its stored lists and parking stay in
    // the record, but template_accepts ignores them.
    if (!chassis || !engines || !controls || !weapons) {
        t.used = false;
        return 0;
    }
    copy_list_as_ints(chassis, t.chassis);
    copy_list_as_ints(engines, t.engines);
    copy_list_as_ints(controls, t.controls);
    copy_list_as_ints(weapons, t.weapons);
    t.slot_parking = parking_area < 0 ? tplace{} : tplace{place_area, parking_area, 0, 0, 0};
    t.used = true;
    return number;
}

// Works like the vehicle templates, except that there is no used flag: a template counts as free
// while its list of kinds is nil.
int32_t mc_skirmish_set_fortification(int32_t slot, int32_t number, const tzuvelistitem* kinds,
                                      const tzuvelistitem* weapons) {
    tmcskirmish* s = skirmish_of(slot);
    if (!s) return 0;
    if (number == 0) {
        for (int32_t f = 1; f <= mcs_fort_templates && number == 0; ++f)
            if (!s->fortifications[static_cast<size_t>(f)].fort_kinds) number = f;
    }
    if (number < 1 || number > mcs_fort_templates) return 0;
    tmcsforttemplate& f = s->fortifications[static_cast<size_t>(number)];
    copy_list_as_ints(kinds, f.fort_kinds);
    copy_list_as_ints(weapons, f.fort_weapons);
    return number;
}

// Replaces the whole strategy. An unknown code, an empty list or a missing argument ends the
// reading and keeps the items before it, while an item with a bad position is only skipped.
void mc_skirmish_set_strategy(int32_t slot, const tzuvelistitem* elements) {
    tmcskirmish* s = skirmish_of(slot);
    if (!s) return;
    s->strategy.clear();
    for (const tzuvelistitem* e = elements; e; e = e->next) {
        // No more than a saved game holds: the rest is left out, so the strategy reads back.
        if (static_cast<int32_t>(s->strategy.size()) >= saved_strategy_limit) {
            log_write(log_channel_script, "Skirmish strategy cut at " + std::to_string(saved_strategy_limit) + " items");
            return;
        }
        // A single value is an item of its code alone.
        const tzuvelistitem* item = e->value.type == zuve_list ? e->value.payload.first : e;
        if (!item) return;
        const int32_t code = get_var_int(item->value);
        // For a bare value, item is the outer element itself, and the next element in that chain
        // is the next strategy item. The arguments are therefore nil here, so that it is not taken
        // for one.
        const tzuvelistitem* v1 = e->value.type == zuve_list ? nth(item, 2) : nullptr;
        const tzuvelistitem* v2 = v1 ? v1->next : nullptr;
        tmcsitem it;
        bool position_ok = true;
        if (code == mcs_Build || code == mcs_Upgrade || code == mcs_Fort || code == mcs_Fort_Upgrade ||
            code == mcs_Veh) {
            if (!v1 || !v2) return;
            const int32_t a = get_var_int(v1->value);
            const int32_t b = get_var_int(v2->value);
            if (code == mcs_Build || code == mcs_Upgrade) {
                it.type = mcs_item_building;
                // Only the low 8 bits of the first value are kept, so 300 would be stored as 44.
                it.byte_value = static_cast<uint8_t>(a);
                it.int16_value = static_cast<int16_t>(b);
            } else {
                it.type = code == mcs_Veh ? mcs_item_vehicles : code == mcs_Fort ? mcs_item_fort : mcs_item_fort_upgrade;
                it.int32_value = a;
                it.int16_value2 = static_cast<int16_t>(b);
            }
            // A site outside the 15 positions of a list names nothing.
            if (code != mcs_Veh) position_ok = b >= 1 && b <= mcs_positions;
        } else if (code == mcs_Tech) {
            if (!v1) return;
            it.type = mcs_item_research;
            it.int16_value = static_cast<int16_t>(get_var_int(v1->value));
        } else if (code == mcs_Mat) {
            if (!v1) return;
            it.type = mcs_item_reserve;
            it.int32_value = get_var_int(v1->value);
        } else if (code == mcs_Blank) {
            it.type = mcs_item_lower;
            // One less than the script's value; the smallest value stays (no wrap to the largest).
            const int32_t given = v1 ? get_var_int(v1->value) : 1;
            // Without an argument the value counts as 1 and 0 is stored; a given 5 is stored as 4.
            it.int32_value = given == INT32_MIN ? INT32_MIN : given - 1;
        } else {
            return;
        }
        // The position was tested as a full integer, before narrowing. A value of 65537 is
        // therefore refused, although its 16-bit form would be 1.
        if (position_ok) s->strategy.push_back(it);
    }
}

// Adding a unit that is already parked changes nothing, so each number appears once however often
// the script repeats the call.
void mc_skirmish_park_unit(int32_t slot, int32_t unit_number, bool add) {
    tmcskirmish* s = skirmish_of(slot);
    if (!s) return;
    if (add) intlist_add_unique(unit_number, s->parked);
    else intlist_remove(unit_number, s->parked);
}

// ---- Hooks ----

void mc_skirmish_vehicle_built(pjednotka v) {
    // Gives a new vehicle to one command of its side, the one with the nearest depot, then to one
    // of that command's templates. If no template accepts it, nothing is recorded, the vehicle is
    // not parked and no event is raised.
    if (!is_vehicle(v)) return;
    tmcskirmish* best = nullptr;
    int32_t best_distance = 0;
    for (int32_t slot = 0; slot < mc_high_water && slot < mc_pool_size; ++slot) {
        tmcskirmish* s = skirmish_of(slot);
        if (!s || s->side != v->side || !mc_exists(mc_pool[static_cast<size_t>(slot)].id)) continue;
        const pjednotka depot = s->depot > 0 ? unit_by_id(s->depot) : nullptr;
        // A command without a depot counts as 1000 hexes away. It loses to one whose depot is
        // nearer than that, but still takes the vehicle when it is the only candidate. On equal
        // distances the lower slot keeps it.
        const int32_t d = depot ? hex_distance(depot->x, depot->y, v->x, v->y) : 1000;
        if (!best || d < best_distance) {
            best = s;
            best_distance = d;
        }
    }
    if (!best) return;
    int32_t chosen = 0;
    // The strategy goes first, in its own order: an item asking for 3 vehicles of template 2 takes
    // this one while fewer than 3 are counted there. Once the count is 3, later items get their
    // turn.
    for (const tmcsitem& it : best->strategy) {
        // The template number comes from the script or a saved game without a range test, so it is
        // tested here before it indexes the templates.
        if (it.type != mcs_item_vehicles || it.int32_value < 1 || it.int32_value > mcs_vehicle_templates) continue;
        const tmcsvehicletemplate& t = best->vehicle_slots[static_cast<size_t>(it.int32_value)];
        if (t.built.count < it.int16_value2 && template_accepts(t, v)) {
            chosen = it.int32_value;
            break;
        }
    }
    // With no open strategy item, the lowest-numbered template that accepts the vehicle takes it,
    // even if its wanted count is already reached.
    for (int32_t n = 1; n <= mcs_vehicle_templates && chosen == 0; ++n)
        if (template_accepts(best->vehicle_slots[static_cast<size_t>(n)], v)) chosen = n;
    if (chosen == 0) return;
    tmcsvehicletemplate& t = best->vehicle_slots[static_cast<size_t>(chosen)];
    // The vehicle is added before the event is raised, so the count sent to the script includes
    // it.
    intlist_add(t.built, v->id);
    intlist_add_unique(v->id, best->parked);
    raise_event_4(zuve_event::McSVehicleAdded, v->id, static_cast<int32_t>(best->id), t.built.count, chosen);
}

// Called when a unit starts a task. If its first task has the letter 's', the target hex leaves
// crate lists 1 to 6 and goes to list 7. The bookkeeping does not file a hex again while list 7
// holds it, so the crate there is no longer counted as available.
void mc_skirmish_release_position(int32_t slot, pjednotka unit) {
    tmcskirmish* s = skirmish_of(slot);
    if (!s || !unit || !unit->tasks || unit->tasks->letter != 's') return;
    const int32_t code = mcs_hex_code(unit->tasks->x, unit->tasks->y);
    // Removal is repeated until nothing is found, so a hex filed twice in a list disappears from
    // it completely.
    for (int32_t l = 1; l <= 6; ++l)
        while (intlist_remove(code, s->crate_lists[static_cast<size_t>(l)])) {
        }
    intlist_add_unique(code, s->crate_lists[7]);
}

// ---- Step ----

void mc_skirmish_crate_bookkeeping(tmcskirmish& s) {
    // Brings the crate lists and the vehicle counts in line with the world in three passes. Known
    // hexes are corrected before new crates are added, so the second pass works on lists already
    // cleared of crates seen to be gone.
    const int32_t side = s.side;
    // 1. Known hexes are filed again by what stands there now.
    for (int32_t l = 1; l <= 6; ++l) {
        tintlist& list = s.crate_lists[static_cast<size_t>(l)];
        // Lists 1 to 5 expect a crate whose amount equals the list number. A hex in list 3 whose
        // crate now holds 2 moves to list 2.
        const int32_t own = l == 6 ? 14 : l;
        // Runs from the end because entries are deleted on the way: a deletion shifts only entries
        // already visited.
        for (int32_t i = list.count; i >= 1; --i) {
            if (i > list.count) continue;
            const int32_t code = list.values[static_cast<size_t>(i)];
            // A hex code holds the column in its low 1024 values and the row above them: 3077 is x
            // 5, y 3.
            const int32_t x = code % 1024, y = code / 1024;
            // A hex out of sight keeps its last known filing, so the side does not learn of a
            // change it cannot see.
            if (!hex_seen_by(side, x, y)) continue;
            const pjednotka crate = crate_at(x, y);
            if (!crate) {
                intlist_delete_at(i, list);
            } else if (crate->amount != own) {
                intlist_add_unique(code, s.crate_lists[static_cast<size_t>(list_of_amount(crate->amount))]);
                intlist_delete_at(i, list);
            }
        }
    }
    // 2. Crates seen or announced.
    const int32_t group = side >= 0 && side <= 8 ? side_fog[static_cast<size_t>(side)] : -1;
    for (const tunlistednode* n = unlisted_units; n; n = n->next) {
        const pjednotka c = n->unit;
        if (!c || c->kind != kind_crate) continue;
        const int32_t code = mcs_hex_code(c->x, c->y);
        if (group >= 0 && group <= 8 && c->placed && c->seen_by[static_cast<size_t>(group)] > 0) {
            // A hex in list 7 has been released to a unit's task and stays there, even though its
            // crate is in plain sight.
            if (!intlist_contains(code, s.crate_lists[7])) {
                intlist_add_unique(code, s.crate_lists[static_cast<size_t>(list_of_amount(c->amount))]);
                // A crate that was only announced waits in list 6. Once it is seen with an amount
                // from 1 to 5 it has its proper list, and the entry in 6 has to go or the hex
                // would be counted twice.
                while (intlist_remove(code, s.crate_lists[6])) {
                }
            }
            continue;
        }
        // Technology 9 tells of crates even before they are placed, technology 7 only of placed
        // ones.
        const bool told = side_has_tech(side, 9) || (c->placed && side_has_tech(side, 7));
        // An arrival still to come counts, and so does one less than 90 ticks ago. At tick 1000 an
        // arrival at 911 is recent and one at 910 is not.
        const bool recent = c->arrival_tick > game_tick || (c->arrival_tick >= 0 && game_tick - c->arrival_tick < 90);
        if (!told || !recent) continue;
        bool known = false;
        // List 7 is searched too, so an announcement cannot bring back a hex already released to a
        // task.
        for (int32_t l = 1; l <= 7 && !known; ++l) known = intlist_contains(code, s.crate_lists[static_cast<size_t>(l)]);
        if (!known) intlist_add(s.crate_lists[6], code);
    }
    // 3. Vehicles gone from the templates.
    for (int32_t t = 1; t <= mcs_vehicle_templates; ++t) {
        tmcsvehicletemplate& tp = s.vehicle_slots[static_cast<size_t>(t)];
        if (!tp.used) continue;
        // A vehicle that no longer exists or is not placed leaves the count, which opens its
        // strategy item for a replacement. The loop runs backwards because of the deletions.
        for (int32_t i = tp.built.count; i >= 1; --i) {
            const pjednotka v = unit_by_id(tp.built.values[static_cast<size_t>(i)]);
            if (!v || !v->placed) intlist_delete_at(i, tp.built);
        }
    }
}

// Fourteen calls out of fifteen only count; the fifteenth resets the counter and plans.
void mc_skirmish_step(int32_t slot) {
    tmcskirmish* s = skirmish_of(slot);
    if (!s) return;
    if (++s->tick_counter < planning_period) return;
    s->tick_counter = 0;
    // Kept from before planning, because the plan may change the flag and events are raised only
    // on a change, not at every planning step.
    const bool before = s->need_crates;
    int32_t crate_worker = 0;
    // When planning reports false the step ends without comparing the flag, so no event is raised.
    if (!mc_skirmish_plan(slot, crate_worker)) return;
    s = skirmish_of(slot);  // a script event cannot have run, but stay safe
    if (!s) return;
    if (before && !s->need_crates) {
        raise_event_2(zuve_event::McSNeedCrates, static_cast<int32_t>(s->id), 0);
    } else if (!before && s->need_crates) {
        // The need is announced only if there is a worker to name. Otherwise the flag is taken
        // back, so that a later planning step sees the need as new and can announce it then.
        if (crate_worker > 0) raise_event_2(zuve_event::McSNeedCrates, static_cast<int32_t>(s->id), crate_worker);
        else s->need_crates = false;
    }
}

// Goes to the pool entry directly and not through skirmish_of, so a record is freed whatever kind
// the slot has at that moment.
void mc_skirmish_free(int32_t slot) {
    if (slot < 0 || slot >= mc_pool_size) return;
    delete_record(mc_pool[static_cast<size_t>(slot)].skirmish);
}

// ---- Saved form ----

void mc_skirmish_save(const tmcskirmish& s) {
    // The loader accepts the blocks in any order, but the values within a block only in the order
    // written here. A change to a block has to be made in mc_skirmish_load as well.
    save_int_line(kw("IDENT"), static_cast<int32_t>(s.id));
    save_int_line(kw("SIDE"), s.side);
    save_int_line(kw("NATION"), s.nation);
    save_int_line(kw("BASE"), s.depot);
    save_int_line(kw("SEQ_REC"), s.tick_counter);
    for (int32_t l = 0; l < mcs_position_lists; ++l) {
        const auto& list = s.positions[static_cast<size_t>(l)];
        // The count reaches to the last filled position and includes gaps before it, because
        // strategy items refer to positions by number. With positions 0 and 4 filled, five are
        // written.
        int32_t n = 0;
        for (int32_t p = 0; p < mcs_positions; ++p)
            if (!list[static_cast<size_t>(p)].empty()) n = p + 1;
        if (n == 0) continue;
        save_keyword(kw("BUILDING"));
        save_int(l);
        save_int(n);
        save_newline();
        save_indent();
        for (int32_t p = 0; p < n; ++p) {
            save_int(list[static_cast<size_t>(p)].x);
            save_int(list[static_cast<size_t>(p)].y);
            save_int(list[static_cast<size_t>(p)].direction);
            save_newline();
        }
        save_unindent();
    }
    for (int32_t t = 1; t <= mcs_vehicle_templates; ++t) {
        const tmcsvehicletemplate& tp = s.vehicle_slots[static_cast<size_t>(t)];
        // Only a template with nothing in it is left out. One that is switched off but still has
        // lists, parking or counted vehicles is saved with mark 2.
        if (!tp.chassis && !tp.controls && !tp.engines && !tp.weapons && tp.slot_parking.kind == place_none &&
            tp.built.count == 0 && !tp.used)
            continue;
        save_keyword(kw("VEHICLE"));
        save_int(t);
        save_int(tp.used ? 1 : 2);
        save_newline();
        save_indent();
        save_list(tp.chassis);
        save_list(tp.controls);
        save_list(tp.engines);
        save_list(tp.weapons);
        save_place(tp.slot_parking);
        save_newline();
        save_intlist(tp.built);
        save_unindent();
    }
    for (int32_t f = 1; f <= mcs_fort_templates; ++f) {
        const tmcsforttemplate& ft = s.fortifications[static_cast<size_t>(f)];
        if (!ft.fort_kinds && !ft.fort_weapons) continue;
        save_keyword(kw("TURRET_WEAPON"));
        save_int(f);
        // The loader reads this number and drops it, but it must be present for the lists after it
        // to be read correctly.
        save_int(2);
        save_newline();
        save_indent();
        save_list(ft.fort_kinds);
        save_list(ft.fort_weapons);
        save_unindent();
    }
    // The strategy reuses keywords such as BUILDING and VEHICLE with other contents. It therefore
    // has its own block with an end keyword, read by load_strategy.
    if (!s.strategy.empty()) {
        save_keyword(kw("TASKS"));
        save_newline();
        save_indent();
        for (const tmcsitem& it : s.strategy) {
            switch (it.type) {
                case mcs_item_building:
                    save_keyword(kw("BUILDING"));
                    save_int(it.byte_value);
                    save_int(it.int16_value);
                    break;
                case mcs_item_fort:
                case mcs_item_fort_upgrade:
                case mcs_item_vehicles:
                    save_keyword(it.type == mcs_item_fort ? kw("TURRET_WEAPON")
                                 : it.type == mcs_item_fort_upgrade ? kw("ADVANTAGE")
                                                                    : kw("VEHICLE"));
                    save_int(it.int32_value);
                    save_int(it.int16_value2);
                    break;
                case mcs_item_research:
                    save_keyword(kw("RESEARCH"));
                    save_int(it.int16_value);
                    break;
                case mcs_item_reserve:
                    save_keyword(kw("CRATE"));
                    save_int(it.int32_value);
                    break;
                default:
                    save_keyword(kw("LINES"));
                    save_int(it.int32_value);
                    break;
            }
            save_newline();
        }
        save_unindent();
        save_keyword(kw("END_OF_TASKS"));
    }
    if (s.parked.count > 0) {
        save_keyword(kw("UNITS"));
        save_int(0);
        save_newline();
        save_indent();
        save_intlist(s.parked);
        save_unindent();
    }
    // Written even when no parking place is set, unlike the optional blocks around it.
    save_keyword(kw("AREA"));
    save_int(0);
    save_place(s.parking);
    save_newline();
    for (int32_t l = 1; l <= mcs_crate_lists; ++l) {
        const tintlist& list = s.crate_lists[static_cast<size_t>(l)];
        if (list.count == 0) continue;
        save_keyword(kw("CRATE"));
        save_int(l);
        save_newline();
        save_indent();
        save_intlist(list);
        save_unindent();
    }
    // The keyword has no value; its presence alone sets the flag on loading.
    if (s.need_crates) save_keyword_line(kw("CRATERS"));
}

namespace {

void load_strategy(tmcskirmish& s) {
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_TASKS")) return;
        // Tested after the end keyword, so a strategy of exactly 10000 items loads and only one
        // more raises the error.
        if (static_cast<int32_t>(s.strategy.size()) >= saved_strategy_limit)
            raise_load_error("More than " + std::to_string(saved_strategy_limit) + " strategy items");
        tmcsitem it;
        if (k == kw("BUILDING")) {
            it.type = mcs_item_building;
            it.byte_value = static_cast<uint8_t>(load_int());
            it.int16_value = static_cast<int16_t>(load_int());
        } else if (k == kw("TURRET_WEAPON") || k == kw("ADVANTAGE") || k == kw("VEHICLE")) {
            it.type = k == kw("TURRET_WEAPON") ? mcs_item_fort : k == kw("ADVANTAGE") ? mcs_item_fort_upgrade
                                                                                      : mcs_item_vehicles;
            it.int32_value = load_int();
            it.int16_value2 = static_cast<int16_t>(load_int());
        } else if (k == kw("RESEARCH")) {
            it.type = mcs_item_research;
            it.int16_value = static_cast<int16_t>(load_int());
        } else if (k == kw("CRATE")) {
            it.type = mcs_item_reserve;
            it.int32_value = load_int();
        } else if (k == kw("LINES")) {
            it.type = mcs_item_lower;
            it.int32_value = load_int();
        } else {
            refuse_specs_keyword(k);
        }
        s.strategy.push_back(it);
    }
}

}  // namespace

tmcskirmish* mc_skirmish_load() {
    // The record is held with a deleter that also frees the template lists. If reading ends in an
    // exception, the half-filled record and its chains are released.
    auto owner = std::unique_ptr<tmcskirmish, void (*)(tmcskirmish*)>(new tmcskirmish, [](tmcskirmish* p) {
        delete_record(p);
    });
    tmcskirmish& s = *owner;
    for (;;) {
        const uint8_t k = load_keyword();
        // The end keyword is the only normal way out, and from here on the caller owns the record.
        if (k == kw("END_OF_SPECS")) return owner.release();
        if (k == kw("IDENT")) {
            s.id = static_cast<uint32_t>(load_int());
        } else if (k == kw("SIDE")) {
            s.side = static_cast<int16_t>(load_int());
        } else if (k == kw("NATION")) {
            s.nation = static_cast<int16_t>(load_int());
        } else if (k == kw("BASE")) {
            s.depot = static_cast<int16_t>(load_int());
        } else if (k == kw("SEQ_REC")) {
            s.tick_counter = static_cast<int16_t>(load_int());
        } else if (k == kw("BUILDING")) {
            // List number and count are both range-checked because they index fixed arrays. The
            // list number is zero-based here, while scripts give it from 1.
            const int32_t l = load_int_within("Position list", 0, mcs_position_lists - 1);
            const int32_t n = load_int_within("Position count", 0, mcs_positions);
            auto& list = s.positions[static_cast<size_t>(l)];
            for (int32_t p = 0; p < n; ++p) {
                list[static_cast<size_t>(p)].x = static_cast<int16_t>(load_int());
                list[static_cast<size_t>(p)].y = static_cast<int16_t>(load_int());
                list[static_cast<size_t>(p)].direction = static_cast<int16_t>(load_int());
            }
        } else if (k == kw("VEHICLE")) {
            const int32_t t = load_int_within("Vehicle template", 1, mcs_vehicle_templates);
            tmcsvehicletemplate& tp = s.vehicle_slots[static_cast<size_t>(t)];
            const int32_t mark = load_int();
            if (mark == 1) tp.used = true;
            else if (mark == 2) tp.used = false;
            // The order is that of the save, with controls before engines;
            // mc_skirmish_set_vehicles takes engines first.
            load_list(tp.chassis);
            load_list(tp.controls);
            load_list(tp.engines);
            load_list(tp.weapons);
            load_place(tp.slot_parking);
            load_intlist(tp.built);
        } else if (k == kw("TURRET_WEAPON")) {
            const int32_t f = load_int_within("Fortification template", 1, mcs_fort_templates);
            load_int();
            load_list(s.fortifications[static_cast<size_t>(f)].fort_kinds);
            load_list(s.fortifications[static_cast<size_t>(f)].fort_weapons);
        } else if (k == kw("TASKS")) {
            load_strategy(s);
        } else if (k == kw("UNITS")) {
            if (load_int() == 0) load_intlist(s.parked);
        } else if (k == kw("AREA")) {
            if (load_int() == 0) load_place(s.parking);
        } else if (k == kw("CRATE")) {
            const int32_t l = load_int();
            if (l >= 1 && l <= mcs_crate_lists) load_intlist(s.crate_lists[static_cast<size_t>(l)]);
        } else if (k == kw("CRATERS")) {
            s.need_crates = true;
        } else {
            refuse_specs_keyword(k);
        }
    }
}

}  // namespace vnta
