// Built-ins on units' task lists, teleports, selection, target priorities, health, the shots a
// unit took, the artefact tables, side contacts, the people killed and the multiplayer scores.
// Numbers outside their tables give the failure result (0, -1 or false) and change nothing.
#include <algorithm>
#include <string>

#include "script/builtin_families.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/mission_variables.hpp"
#include "script/named_unit.hpp"
#include "script/script_orders.hpp"
#include "script/unit_filter.hpp"
#include "sim/hits.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/selection_state.hpp"
#include "sim/side_contacts.hpp"
#include "sim/side_statistics.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "sim/tick_steps.hpp"
#include "sim/unit_tasks.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/unit_grid.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// The answer 0 does not tell a missing or unplaced unit from one whose action is 0.
void builtin_get_unit_activity(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    set_var_int(result, u && u->placed ? u->action : 0);
}

// [letter, x, y, target, parameter 1, parameter 2, repeat mark] for each task in order.
void builtin_get_task_list(tzuvevalue& result, const ZuveArguments& args) {
    set_var_empty_list(result);
    const pjednotka u = named_unit(args.i(1));
    if (!u) return;
    tzuvelistitem* tail = nullptr;
    for (const ttasknode* node = u->tasks; node; node = node->next) {
        // Each task is built as a list of its own, copied into the result and then finalized, so
        // the result does not depend on this local. The pointer fields starts again at null for
        // each task because it follows the end of the inner list, while tail follows the outer
        // one.
        tzuvevalue task;
        clear_var(task);
        set_var_empty_list(task);
        tzuvelistitem* fields = nullptr;
        tzuvevalue letter;
        clear_var(letter);
        // The letter is handed over as a text of one character.
        set_var_text(letter, std::string(1, static_cast<char>(node->letter)));
        list_append_copy(task, fields, letter);
        finalize_var(letter);
        // The target is given by its unit number, with 0 for none, and the repeat mark is reduced
        // to 0 or 1. With the letter in front, each task has seven elements, also where a field is
        // unused.
        for (const int32_t v : {node->x, node->y, node->target ? static_cast<int32_t>(node->target->id) : 0,
                                node->param1, node->param2, node->cycle ? 1 : 0})
            list_append_int(task, fields, v);
        list_append_copy(result, tail, task);
        finalize_var(task);
    }
}

void builtin_set_task_list(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    // set_tasks_from_list adds to what the unit already has, as the next built-in relies on, so
    // replacing means freeing first. The old tasks are gone even if the new list is then refused.
    if (u) free_unit_tasks(u);
    set_var_bool(result, set_tasks_from_list(args.i(1), args.l(2)));
}

void builtin_add_task_list(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, set_tasks_from_list(args.i(1), args.l(2)));
}

// The target is the first argument and the source the second. If the source has no tasks, nothing
// is done and the target keeps its own tasks, even when the clearing variant was called.
void copy_unit_tasks(tzuvevalue& result, const ZuveArguments& args, bool clear) {
    const pjednotka target = named_unit(args.i(1));
    const pjednotka source = named_unit(args.i(2));
    const bool copied = target && source && source->tasks;
    if (copied) copy_tasks(source, target, clear);
    set_var_bool(result, copied);
}

void builtin_copy_tasks(tzuvevalue& result, const ZuveArguments& args) { copy_unit_tasks(result, args, true); }
void builtin_add_copy_tasks(tzuvevalue& result, const ZuveArguments& args) { copy_unit_tasks(result, args, false); }

// A number that names no unit makes the answer false but does not stop the loop, so the other
// units still lose their tasks. An empty list answers true.
void builtin_remove_tasks(tzuvevalue& result, const ZuveArguments& args) {
    bool all = true;
    for (const tzuvelistitem* item = args.l(1); item; item = item->next) {
        if (const pjednotka u = named_unit(get_var_int(item->value)))
            free_unit_tasks(u);
        else
            all = false;
    }
    set_var_bool(result, all);
}

// The letter of the order that makes a unit invisible whatever it does.
constexpr uint8_t force_invisible_letter = 0x8E;

void builtin_com_force_invisible(tzuvevalue&, const ZuveArguments& args) {
    encode_script_order(args.l(1), force_invisible_letter);
}

void builtin_add_com_force_invisible(tzuvevalue&, const ZuveArguments& args) {
    // com_queue is shared by the order code, so it is raised only for this call and then put back
    // to its earlier value rather than to false. A script that had already turned queueing on
    // keeps it on.
    const bool saved = com_queue;
    com_queue = true;
    encode_script_order(args.l(1), force_invisible_letter);
    com_queue = saved;
}

// Target priorities a side gives a unit: 0 preferred, -1 normal, -2 never attacked.
void set_target_priority(tzuvevalue& result, const ZuveArguments& args, int16_t priority) {
    // The side and the unit are both checked before the write, because the side selects an entry
    // of the unit's presets. Side 0 is allowed, and the answer is the integer 1 or 0.
    const int32_t side = args.i(1);
    const pjednotka u = named_unit(args.i(2));
    const bool done = side >= 0 && side <= 8 && u;
    if (done) set_unit_preset(u, side, priority);
    set_var_int(result, done ? 1 : 0);
}

void builtin_priority_attack(tzuvevalue& r, const ZuveArguments& a) { set_target_priority(r, a, 0); }
void builtin_do_not_attack(tzuvevalue& r, const ZuveArguments& a) { set_target_priority(r, a, -2); }
void builtin_normal_attack(tzuvevalue& r, const ZuveArguments& a) { set_target_priority(r, a, -1); }

// The value -1 means that the number names no unit; otherwise the stored field is returned as it
// is.
void builtin_side_shoot(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    set_var_int(result, u ? u->hit_side : -1);
}

void builtin_unit_shoot(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    set_var_int(result, u ? u->hit_info[0] : -1);
}

// ---- Units ----

// The largest spread (percent per try) a script may ask for: far beyond any map, and small
// enough that the widening of a hundred tries stays an int32.
constexpr int32_t max_teleport_spread = 1000000;

// A person standing on the map by itself, or a vehicle, is teleported to the hex (or, with a
// spread, near it) and may play its teleport sound.
void builtin_teleport_unit(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    const int32_t x = args.i(2), y = args.i(3);
    // A negative spread is treated as 0, the exact hex.
    const int32_t spread = std::clamp(args.i(4), 0, max_teleport_spread);
    // A person inside a vehicle or building cannot be teleported separately from it. Buildings and
    // crates are refused by their kind.
    const bool movable = u && ((u->kind == kind_person && !u->inside) || u->kind == kind_vehicle);
    // start_teleport comes last in the chain, so it runs only for a movable unit and a hex on the
    // map. If it refuses, the answer is false and no sound is played.
    const bool done = movable && !hex_outside_map(x, y) && start_teleport(u, x, y, spread);
    if (done && args.b(5)) play_special_sound(u, 1);
    set_var_bool(result, done);
}

void builtin_effect_teleport(tzuvevalue& result, const ZuveArguments& args) {
    const bool on_map = hex_in_map(args.i(1), args.i(2));
    // The hook may be unset, in which case nothing is shown. The answer still tells only whether
    // the hex is on the map.
    if (on_map && presentation_hooks.show_teleport_effect) presentation_hooks.show_teleport_effect(args.i(1), args.i(2), 1);
    set_var_bool(result, on_map);
}

// The selection flag with the count and the single selected unit, until the player's selection
// installs its own service.
void keep_unit_selected(pjednotka u, bool on) {
    // A unit already in the wanted state is left alone. Without this, a number listed twice would
    // be counted twice and selection_count would no longer match the flags.
    if ((u->selected != 0) == on) return;
    u->selected = on ? 1 : 0;
    if (on) {
        // The count is tested before it is raised: the first unit selected becomes the main one,
        // and the second sets the main unit back to null, as it stands for a single selection.
        main_selected_unit = selection_count == 0 ? u : nullptr;
        ++selection_count;
    } else {
        // Deselecting clears the main unit even if exactly one unit stays selected. The built-ins
        // below therefore run the picking hook after their loop to settle it again.
        main_selected_unit = nullptr;
        selection_count = std::max(selection_count - 1, 0);
    }
}

void pick_main_unit() { pick_main_selected_unit(); }

// Goes through the hooks instead of calling keep_unit_selected, so an installed selection service
// gets the request. The main unit is picked once, after the whole list has been applied.
void builtin_select_units(tzuvevalue&, const ZuveArguments& args) {
    for (const tzuvelistitem* item = args.l(1); item; item = item->next)
        if (const pjednotka u = named_unit(get_var_int(item->value))) script_selection_hooks.set_unit_selected(u, true);
    script_selection_hooks.pick_main_selected_unit();
}

void builtin_deselect_units(tzuvevalue&, const ZuveArguments& args) {
    for (const tzuvelistitem* item = args.l(1); item; item = item->next) {
        const pjednotka u = named_unit(get_var_int(item->value));
        if (!u) continue;
        script_selection_hooks.set_unit_selected(u, false);
        // The unit shown as info_unit must not outlast its selection, so it is dropped together
        // with the flag. Other units leave info_unit alone.
        if (u == info_unit) info_unit = nullptr;
    }
    script_selection_hooks.pick_main_selected_unit();
}

void builtin_units_linked(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    // Only people have a count here; other kinds, and numbers that name no unit, give 0.
    set_var_int(result, u && u->kind == kind_person ? u->remote_count : 0);
}

void builtin_set_unit_display_number(tzuvevalue&, const ZuveArguments& args) {
    // The number is stored in 16 bits, so it keeps its value within -32768..32767.
    if (const pjednotka u = named_unit(args.i(1))) u->display_number = static_cast<int16_t>(args.i(2));
}

// Health grows by the amount without a bound; it stops at the ends of its integer range.
void regenerate(pjednotka u, int32_t amount) {
    // Adding in 64 bits avoids signed overflow before the clamp: health 2147483600 plus 100 ends
    // at 2147483647. A negative amount lowers health through the same path.
    const int64_t hp = static_cast<int64_t>(u->hp) + amount;
    u->hp = static_cast<int32_t>(std::clamp<int64_t>(hp, INT32_MIN, INT32_MAX));
}

void builtin_regenerate_area(tzuvevalue&, const ZuveArguments& args) {
    // The amount is the first argument, before the area and the filter. It is read once and
    // captured by value, so each matching unit gets the same change.
    const int32_t amount = args.i(1);
    filter_units_in_area(args.i(2), args.l(3), [amount](pjednotka u) { regenerate(u, amount); });
}

void builtin_regenerate_units(tzuvevalue&, const ZuveArguments& args) {
    const int32_t amount = args.i(1);
    // Same effect as for an area, but the filter is the second argument since there is no area
    // number.
    filter_all_units(args.l(2), [amount](pjednotka u) { regenerate(u, amount); });
}

// ---- Artefacts ----

bool table_side(int32_t side) { return side >= 0 && side <= 8; }

// The flag is stored as exactly 1 or 0, and a side outside the table is refused before it is used
// as an index.
void builtin_set_artifact_res(tzuvevalue& result, const ZuveArguments& args) {
    const bool done = table_side(args.i(1));
    if (done) side_artefact_flag[static_cast<size_t>(args.i(1))] = args.b(2) ? 1 : 0;
    set_var_bool(result, done);
}

void builtin_set_artifact_use(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t side = args.i(1), slot = args.i(2);
    // Slots count from 1 up to and including side_artefact_count, so slot 0 is refused although
    // sides start at 0.
    const bool done = table_side(side) && slot >= 1 && slot <= side_artefact_count;
    if (done)
        artefact_slots[static_cast<size_t>(side)][static_cast<size_t>(slot)] = {static_cast<int16_t>(args.i(3)),
                                                                                static_cast<int16_t>(args.i(4))};
    set_var_bool(result, done);
}

// A person carrying an artefact (artefact 1 only), a vehicle carrying artefact n, or an artefact
// crate of number n.
bool holds_artefact(const tclovek& u, int32_t n) {
    // Material 4 marks artefacts in all three cases, but the number is kept in different places. A
    // person's load has no number, so it can only match artefact 1; a vehicle whose cargo[4] is 2
    // holds artefact 2; a crate of type 4 with amount 3 is artefact 3.
    switch (u.kind) {
        case kind_person: return n == 1 && u.cargo_kind == 4;
        case kind_vehicle: return u.cargo[4] == n;
        case kind_crate: return u.crate_type == 4 && u.amount == n;
        default: return false;
    }
}

void builtin_find_artifact(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t n = args.i(1);
    const tclovek* holder = nullptr;
    // The lower bound is needed because a vehicle without an artefact has 0 in cargo[4] and would
    // otherwise match a search for number 0.
    if (n >= 1) {
        // Unlisted units are searched first and without a placed test. The first match ends this
        // loop and also keeps the next one from starting.
        for (const tunlistednode* node = unlisted_units; node && !holder; node = node->next)
            if (node->unit && holds_artefact(*node->unit, n)) holder = node->unit;
        // Both limits are checked, the highest unit number and the size of the table. Among
        // several placed holders the lowest number wins.
        for (int32_t id = 1; id <= jednotky_max_id && id <= max_units && !holder; ++id) {
            const pjednotka u = Jednotky[static_cast<size_t>(id)];
            if (u && u->placed && holds_artefact(*u, n)) holder = u;
        }
    }
    // The result changes its type: false if nobody holds the artefact, otherwise the list [x, y]
    // of the holder's own position.
    if (!holder) {
        set_var_bool(result, false);
        return;
    }
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    list_append_int(result, tail, holder->x);
    list_append_int(result, tail, holder->y);
}

// ---- Sides ----

// The sides of a [a] or [a, b] argument: false for another shape or a side outside 0..8.
bool contact_sides_of(const tzuvelistitem* list, int32_t& a, int32_t& b, bool& pair) {
    // Rejects an empty list and one of three or more elements, so exactly one or two remain. The
    // list [3] gives a = 3, b = 0 and no pair; [3, 5] gives both sides.
    if (!list || (list->next && list->next->next)) return false;
    a = get_var_int(list->value);
    pair = list->next != nullptr;
    b = pair ? get_var_int(list->next->value) : 0;
    // The second side is checked only for a pair; with one side, b is a filler that the callers do
    // not use.
    return table_side(a) && (!pair || table_side(b));
}

// One side asks about contact with anybody, two sides about contact between them. A refused
// argument gives -1.
void builtin_contact_time(tzuvevalue& result, const ZuveArguments& args) {
    int32_t a = 0, b = 0;
    bool pair = false;
    if (!contact_sides_of(args.l(1), a, b, pair))
        set_var_int(result, -1);
    else
        set_var_int(result, pair ? ticks_since_contact(a, b) : ticks_since_any_contact(a));
}

// Takes the same argument as the contact time, but a refused one gives false, so it looks the same
// as a side at peace.
void builtin_in_battle(tzuvevalue& result, const ZuveArguments& args) {
    int32_t a = 0, b = 0;
    bool pair = false;
    if (!contact_sides_of(args.l(1), a, b, pair))
        set_var_bool(result, false);
    else
        set_var_bool(result, pair ? sides_in_combat(a, b) : side_has_contact(a));
}

void builtin_get_humans_killed(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, table_side(args.i(1)) ? persons_killed_by[static_cast<size_t>(args.i(1))] : -1);
}

// Clears the counters of all sides at once; there is no way here to clear a single one.
void builtin_clear_humans_killed(tzuvevalue&, const ZuveArguments&) { persons_killed_by.fill(0); }

// Scores start at side 1, unlike the other side tables here, which accept side 0 as well.
bool score_side(int32_t side) { return side >= 1 && side <= 8; }

void builtin_set_multi_score(tzuvevalue&, const ZuveArguments& args) {
    if (score_side(args.i(1))) multi_scores[static_cast<size_t>(args.i(1))] = args.i(2);
}

void builtin_get_multi_score(tzuvevalue& result, const ZuveArguments& args) {
    // A side without a score gives 0, the same answer as a score of 0.
    set_var_int(result, score_side(args.i(1)) ? multi_scores[static_cast<size_t>(args.i(1))] : 0);
}

void builtin_reset_multi_score(tzuvevalue&, const ZuveArguments&) {
    // Starts at 1 to match score_side, so entry 0 of the table is left untouched.
    for (int32_t side = 1; side <= 8; ++side) multi_scores[static_cast<size_t>(side)] = 0;
}

}  // namespace

// Defined outside the unnamed namespace so that other code can replace the entries. Both must stay
// set, because the selection built-ins call them without a null test.
tscriptselectionhooks script_selection_hooks{keep_unit_selected, pick_main_unit};

// The numbers have gaps, and only the slots named here are written; the others stay as they were.
// Each index is the number of its built-in and has to match the body beside it.
void install_unit_side_builtins(ZuveBuiltinBodies& bodies) {
    bodies[432] = builtin_units_linked;
    bodies[436] = builtin_get_unit_activity;
    bodies[437] = builtin_get_task_list;
    bodies[444] = builtin_copy_tasks;
    bodies[445] = builtin_add_copy_tasks;
    bodies[446] = builtin_set_task_list;
    bodies[447] = builtin_add_task_list;
    bodies[462] = builtin_contact_time;
    bodies[463] = builtin_in_battle;
    bodies[467] = builtin_set_artifact_res;
    bodies[468] = builtin_set_artifact_use;
    bodies[469] = builtin_find_artifact;
    bodies[470] = builtin_priority_attack;
    bodies[471] = builtin_do_not_attack;
    bodies[472] = builtin_normal_attack;
    bodies[483] = builtin_teleport_unit;
    bodies[490] = builtin_select_units;
    bodies[491] = builtin_deselect_units;
    bodies[493] = builtin_remove_tasks;
    bodies[494] = builtin_effect_teleport;
    bodies[496] = builtin_com_force_invisible;
    bodies[497] = builtin_add_com_force_invisible;
    bodies[503] = builtin_side_shoot;
    bodies[504] = builtin_unit_shoot;
    bodies[505] = builtin_set_unit_display_number;
    bodies[506] = builtin_set_multi_score;
    bodies[507] = builtin_get_multi_score;
    bodies[508] = builtin_reset_multi_score;
    bodies[515] = builtin_get_humans_killed;
    bodies[516] = builtin_clear_humans_killed;
    bodies[528] = builtin_regenerate_area;
    bodies[529] = builtin_regenerate_units;
}

}  // namespace vnta
