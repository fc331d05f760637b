/*
 * Keeps the set of units the local player has selected and everything that hangs on it: the info
 * unit, numbered groups, the undo history and the formation offsets. Clicks, boxes, group keys and
 * history steps change flags through set_unit_selected, which keeps the count and sends the select
 * message, while deselect_all and forget_info_unit write the flags directly. After the flags are
 * set, an info unit is chosen by set_info_unit or pick_main_selected_unit. Operations that change
 * the selection as a whole then end in selection_has_changed, which compares the flags with those
 * last shown and triggers sounds, the panel refresh and the construction lists.
 */
#include "sim/selection.hpp"

#include <algorithm>

#include "base/random_streams.hpp"
#include "platform/clock.hpp"
#include "sim/hits.hpp"
#include "sim/order_encoders.hpp"
#include "sim/view_scroll.hpp"
#include "world/bases.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "world/hex_geometry.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_predicates.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {

std::array<tselectiongroup, selection_group_count> selection_groups{};
// Recorded entries start at 1. Its current field is the entry in effect, 0 standing for the empty
// selection, and top is the last entry redo can reach.
tselectionhistory selection_history;
pjednotka last_info_unit = nullptr;
// The selected flag of each unit id as selection_has_changed last saw it, so that it reacts to
// changes and not to every call.
std::array<uint8_t, max_units + 1> shown_selection{};
// Id of the info unit whose selection sound was last handled, 0 for none; it keeps repeated calls
// from starting the sound again.
int16_t selection_spoken_unit = 0;
int32_t last_group_key = -1;
uint64_t last_group_key_ms = 0;
int32_t next_unit_cursor = 0;
tselectionhooks selection_hooks;

namespace {

// Visits the units in ascending id order and skips empty slots. Callers depend on that order: it
// breaks the last tie in pick_main_selected_unit and fixes the order of group ids and formation
// entries.
template <class F>
void for_each_unit(F&& f) {
    for (int32_t id = 1; id <= jednotky_max_id && id <= max_units; ++id)
        if (pjednotka u = Jednotky[static_cast<size_t>(id)]) f(u);
}

// Tests bit 0 alone, because add_selection_to_group briefly uses bit 1 as a membership mark. Code
// that compares selected with 1 is stricter and skips a unit carrying that mark.
bool is_selected(const tclovek* u) { return u && (u->selected & 1) != 0; }
bool inside_something(const tclovek* u) { return u->kind == kind_person && u->inside; }
bool is_fortification(pjednotka u) {
    // The range test needs the building kinds from b_breastwork to b_turret to stay contiguous in
    // their enumeration.
    const int32_t k = unit_building_kind(u);
    return k >= b_breastwork && k <= b_turret;
}

// The selection exclamation of a unit (situation 0, kind 7) through the sound hook.
void speak_selection(pjednotka u) {
    if (hit_hooks.reaction) hit_hooks.reaction(u, 0, 7, false);
}

// The unit a building passes its flag to: an extension's factory; nil for the others.
pjednotka linked_unit(pjednotka b) {
    if (!is_building(b) || !is_extension_kind(unit_building_kind(b))) return nullptr;
    // Slot 1 of an extension refers to its factory, whereas the slots of a factory from 1 on refer
    // to its extensions. The result may be nil for an extension too, so callers check it.
    return b->extensions[1];
}

// Weapon families of the double click: the number of the family, 0 for a weapon in none.
int32_t weapon_family(int32_t weapon) {
    switch (weapon) {
        case 3: case 5: case 6: case 9: case 23: case 27: case 44: case 46: return 1;  // guns
        case 2: case 4: case 24: case 25: case 26: case 42: case 43: return 2;  // machine guns
        case 7: case 28: case 45: case 47: return 3;  // rockets
        case 12: case 32: case 51: return 4;  // cargo bays
        case 11: case 30: return 5;  // radars
        case 13: case 52: return 6;  // cranes
        case 14: case 53: return 7;  // bulldozers
        case 10: return 8;
        case 49: return 9;
        case 29: return 10;
        case 8: case 48: return 11;  // xenorium rockets (never reached: such candidates are refused)
        default: return 0;
    }
}

bool is_group(int32_t n) { return n >= 0 && n < selection_group_count; }

// The unit of a stored id when it is still the same record and placed.
pjednotka same_placed(int32_t id, pjednotka record) {
    // Both the id and the record must match, since an id may by now belong to another unit. The
    // stored pointer is compared but not read, so it may outlive its unit.
    const pjednotka u = unit_by_id(id);
    return u && u == record && u->placed ? u : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Flags, info unit and its choice

void set_unit_selected(pjednotka unit, bool value) {
    // Returning when nothing changes keeps selection_count exact and sends no second message. It
    // also lets callers pass nil slots, such as an empty driver or extension.
    if (!unit || is_selected(unit) == value) return;
    unit->selected = value ? 1 : 0;
    if (value) {
        // The main unit is the first one put into an empty selection, and any later change clears
        // it. Selecting A gives main A and count 1; adding B gives nil and 2; dropping B gives
        // count 1, with main still nil.
        main_selected_unit = selection_count == 0 ? unit : nullptr;
        ++selection_count;
    } else {
        main_selected_unit = nullptr;
        selection_count = std::max(selection_count - 1, 0);
        if (unit->kind == kind_building && selection_hooks.reset_sound_slots) selection_hooks.reset_sound_slots(unit);
        if (unit->replay_selected == 1) unit->replay_selected = 0;
    }
    send_select_message(unit, value);
}

void deselect_all() {
    // The pending command is cancelled first, while the units it was meant for are still selected.
    cancel_command();
    for_each_unit([](pjednotka u) {
        // Dead bodies are included because select_unit can select them. Clearing info_tick also
        // wipes the memory of which unit was last the info unit.
        if (u->placed || u->dead_unit) {
            u->selected = 0;
            u->info_tick = 0;
        }
    });
    info_unit = nullptr;
    main_selected_unit = nullptr;
    selection_count = 0;
    for (tselectiongroup& g : selection_groups) g.active = false;
    // With info_unit already nil, this call stops the old selection sound and resets
    // selection_spoken_unit, so choosing the same unit again speaks again.
    selection_has_changed();
}

void set_info_unit(pjednotka unit) {
    // A nil unit or one that does not obey the player never becomes the info unit here; the choice
    // falls to the best unit already selected.
    if (unit && unit_obeys_player(unit)) {
        info_unit = unit;
        // The tick makes this unit win later ties against units of equal priority that were the
        // info unit earlier.
        unit->info_tick = game_tick;
    } else {
        pick_main_selected_unit();
    }
}

// Ranks who leads a mixed selection; higher wins. An ordinary vehicle gives 10000, a person
// normally the importance, a person of class type 6 with importance 0 gives -1, a vehicle with one
// of the listed weapons -2, and a building or crate -10. So that person leads ahead of a vehicle
// with weapon 12.
int32_t command_priority(pjednotka unit) {
    if (!unit || unit->kind == kind_building || unit->kind == kind_crate) return -10;
    if (unit->kind == kind_person) {
        if (human_class_type(unit) == 6 && unit->importance == 0) return -1;
        return unit->importance;
    }
    switch (unit->weapon) {
        case 1: case 11: case 12: case 13: case 15: case 30: case 32: case 49: case 51: case 52: case 55: return -2;
        default: return 10000;
    }
}

void pick_main_selected_unit() {
    // Cleared before the search, so the info unit ends up nil when no selected unit is placed,
    // obeys and can act.
    info_unit = nullptr;
    pjednotka pick = nullptr;
    int32_t pick_priority = 0;
    for_each_unit([&](pjednotka u) {
        if (!u->placed || u->selected != 1 || !unit_obeys_player(u) || !unit_can_act(u)) return;
        const int32_t priority = command_priority(u);
        // The first candidate is taken whatever its priority, which lets a building at -10 be
        // chosen when nothing better is selected. Equal priorities go to the later info_tick, and
        // equal ticks to the lower id.
        if (!pick || priority > pick_priority || (priority == pick_priority && u->info_tick > pick->info_tick)) {
            pick = u;
            pick_priority = priority;
        }
    });
    if (pick) {
        info_unit = pick;
        pick->info_tick = game_tick;
    }
}

// ---------------------------------------------------------------------------------------------
// Clicks, double clicks and boxes

bool foreign_side_selected(int32_t side) {
    bool found = false;
    for_each_unit([&](pjednotka u) { found = found || (u->placed && u->selected == 1 && u->side != side); });
    return found;
}

bool mixed_sides_selected() {
    int32_t first = -1;
    bool mixed = false;
    for_each_unit([&](pjednotka u) {
        if (!u->placed || u->selected != 1 || mixed) return;
        if (first < 0) first = u->side;
        else if (u->side != first) mixed = true;
    });
    return mixed;
}

void select_unit(pjednotka u, uint32_t flags, bool all_of_map) {
    if (!u) return;
    const bool shift = (flags & input_shift) != 0;
    const bool ctrl = (flags & input_ctrl) != 0;
    // 1. A dead body is selected alone.
    if (u->dead_unit) {
        // The whole selection is dropped without looking at shift or ctrl, so a body never joins
        // living units.
        deselect_all();
        set_unit_selected(u, true);
        return;
    }
    // 2. Units of two sides are never selected together.
    if ((shift && (foreign_side_selected(your_side) || u->side != your_side)) || mixed_sides_selected() ||
        (info_unit && info_unit->side != u->side) || (main_selected_unit && main_selected_unit->side != u->side))
        deselect_all();
    // 3. The double click.
    if ((flags & input_double) && info_unit) {
        // The test above needs an info unit, normally left by the first click. If step 2 has just
        // cleared it, the double click goes on as a single one.
        if (!shift) deselect_all();
        select_similar_on_screen(u, all_of_map);
        return;
    }
    // 4.
    const bool obeys = unit_obeys_player(u);
    if (shift && !obeys) return;
    // Ctrl works on units already selected: the selection stays whole, and step 6 merely makes the
    // clicked unit the info unit.
    if (ctrl && !is_selected(u)) return;
    if (shift && u->kind == kind_building && !is_fortification(u)) return;
    // 5.
    if ((!shift && !ctrl) ||
        (is_building(info_unit) && u->kind == kind_person && u->inside != info_unit))
        deselect_all();
    // 6.
    if (obeys) {
        if (!shift) {
            set_unit_selected(u, true);
            set_info_unit(u);
        } else {
            set_unit_selected(u, !is_selected(u));
            // A shift click may have removed the info unit itself, so a new one is picked from
            // what remains.
            if (!info_unit || !is_selected(info_unit)) pick_main_selected_unit();
        }
    } else if (!shift && !ctrl) {
        if (is_tiger(u)) play_special_sound(u, 4);
        else if (is_baggie(u)) play_special_sound(u, 6);
        // A unit that does not obey is selected for viewing but does not become the info unit.
        set_unit_selected(u, true);
    }
    // 7.
    if (u->side == your_side && player_is_friend_of(u)) {
        // Runs after the clicked unit has its final flag, because that flag is what is passed on
        // to vehicle, driver or building.
        propagate_selection(u, true, shift);
        if (!info_unit || !is_selected(info_unit)) pick_main_selected_unit();
    }
    // 8.
    selection_has_changed();
}

bool units_similar(pjednotka u, pjednotka c) {
    // The test is not symmetric: the ability to act and the refused weapons are checked on the
    // candidate c, not on the clicked unit u.
    if (!u || !c || u->kind != c->kind) return false;
    switch (u->kind) {
        case kind_person: return u->class_ == c->class_;
        case kind_vehicle: {
            if (!unit_can_act(c)) return false;
            // Vehicles with a xenorium rocket are never taken along by a double click.
            if (c->weapon == 8 || c->weapon == 48) return false;
            // A weapon in a family matches that family alone: 3 and 44 are both in family 1 and
            // match, 3 and 2 do not. For a weapon in none, it is enough that both vehicles have a
            // firing range or both lack one.
            if (const int32_t family = weapon_family(u->weapon)) return weapon_family(c->weapon) == family;
            return (u->fire_max_range > 0) == (c->fire_max_range > 0);
        }
        case kind_building:
            return is_fortification(u) && unit_building_kind(c) == unit_building_kind(u);
        default: return false;
    }
}

void select_similar_on_screen(pjednotka u, bool all_of_map) {
    if (!u || u->side != your_side || (main_selected_unit && main_selected_unit->side != your_side)) return;
    // The mute flag is raised for the loop and put back to its earlier value rather than to 0, so
    // a caller that had already muted stays muted.
    const uint8_t saved_mute = bulk_mute_flag;
    bulk_mute_flag = 1;
    const int32_t x1 = view.x, y1 = view.y, x2 = view.x + view.width2, y2 = view.y + view.height2;
    const bool building = u->kind == kind_building;
    for_each_unit([&](pjednotka c) {
        if (!c->placed || c->side != your_side || !units_similar(u, c) || !unit_obeys_player(c)) return;
        // Someone inside a unit does not count as on screen, and the edges are exclusive. With
        // all_of_map neither matters.
        const bool on_screen = !inside_something(c) && c->screen_x > x1 && c->screen_x < x2 && c->screen_y > y1 &&
                               c->screen_y < y2;
        if (!all_of_map && !on_screen) return;
        set_unit_selected(c, true);
        propagate_selection(c, building, false);
    });
    bulk_mute_flag = saved_mute;
    if (!pointer_state.shift) {
        // The clicked unit is selected explicitly because the loop can pass it over, for instance
        // a vehicle with weapon 8, which units_similar refuses as a candidate.
        set_unit_selected(u, true);
        if (unit_obeys_player(u)) set_info_unit(u);
    }
    selection_has_changed();
}

void box_select() {
    // The corners are sorted because the box may be dragged in any direction.
    const int32_t x1 = std::min(pointer_state.box_x1, pointer_state.box_x2);
    const int32_t x2 = std::max(pointer_state.box_x1, pointer_state.box_x2);
    const int32_t y1 = std::min(pointer_state.box_y1, pointer_state.box_y2);
    const int32_t y2 = std::max(pointer_state.box_y1, pointer_state.box_y2);
    for_each_unit([&](pjednotka u) {
        // People inside something are skipped, so a driver is not toggled once on his own and
        // again with his vehicle.
        if (!u->placed || u->kind == kind_building || inside_something(u) || !unit_obeys_player(u)) return;
        // All four edges are exclusive, so a box of zero width or height takes nothing.
        if (u->screen_x <= x1 || u->screen_x >= x2 || u->screen_y <= y1 || u->screen_y >= y2) return;
        // The box toggles instead of replacing: units already selected that lie inside it are
        // dropped. The driver then copies the vehicle's new flag.
        set_unit_selected(u, !is_selected(u));
        if (u->kind == kind_vehicle && u->driver) set_unit_selected(u->driver, is_selected(u));
    });
    pick_main_selected_unit();
    selection_has_changed();
}

// Keeps people and what they are in consistent after one flag has changed. The flags are set one
// by one through set_unit_selected, which does not propagate further, so there is no endless
// passing back and forth.
void propagate_selection(pjednotka u, bool selecting, bool append) {
    if (!u) return;
    if (u->kind == kind_person) {
        pjednotka c = u->inside;
        if (!c) return;
        if (c->kind == kind_vehicle) {
            // A vehicle follows its person both ways, on and off. A building is merely switched on
            // by a selected person; if the building alone is selected, the person is switched on
            // instead, unless appending.
            set_unit_selected(c, is_selected(u));
        } else if (is_selected(u)) {
            set_unit_selected(c, true);
        } else if (is_selected(c) && !append) {
            set_unit_selected(u, true);
        }
        return;
    }
    if (u->kind == kind_vehicle) {
        // One way only: an unselected vehicle leaves its driver's flag alone.
        if (is_selected(u) && u->driver) set_unit_selected(u->driver, true);
        return;
    }
    if (u->kind != kind_building || append) return;
    if (selecting) {
        // The people of an extension are looked up in its factory. With no link, the building's
        // own people are used.
        pjednotka source = linked_unit(u);
        if (!source) source = u;
        const bool flag = is_selected(u);
        // Occupants are numbered from 1, and the second bound guards the array if the count
        // exceeds it.
        for (size_t i = 1; i <= source->occupant_count && i < source->occupants.size(); ++i)
            set_unit_selected(source->occupants[i], flag);
        set_unit_selected(source->driver, flag);
    }
    // Now the flag goes the other way, from the people to the building. A building with nobody
    // selected inside loses its flag only if some other unit is the info unit, so a building
    // chosen for itself stays selected.
    bool any = is_selected(u->driver);
    for (size_t i = 1; i <= u->occupant_count && i < u->occupants.size(); ++i) any = any || is_selected(u->occupants[i]);
    if (any) set_unit_selected(u, true);
    else if (info_unit && info_unit != u) set_unit_selected(u, false);
    propagate_building_selection(u);
}

void propagate_building_selection(pjednotka b) {
    if (!is_building(b)) return;
    const bool flag = is_selected(b);
    if (pjednotka linked = linked_unit(b)) {
        // An extension hands its flag to the factory and switches the sibling extensions off, so
        // one extension at a time is shown with its factory. A factory hands its flag to all its
        // extensions.
        set_unit_selected(linked, flag);
        for (size_t i = 1; i < linked->extensions.size(); ++i)
            if (linked->extensions[i] && linked->extensions[i] != b) set_unit_selected(linked->extensions[i], false);
    } else if (unit_building_kind(b) == b_factory) {
        for (size_t i = 1; i < b->extensions.size(); ++i) set_unit_selected(b->extensions[i], flag);
    }
}

// ---------------------------------------------------------------------------------------------
// Groups

void assign_group(int32_t n) {
    if (!is_group(n)) return;
    tselectiongroup& g = selection_groups[static_cast<size_t>(n)];
    // The old members go first, so assigning without an info unit leaves the group empty.
    g.ids.clear();
    g.active = true;
    if (!info_unit) return;
    const bool building = info_unit->kind == kind_building;
    // The info unit goes to the front because select_group tries the front id first as info unit.
    // The rest must match it in being a building or not, so the two never mix in an assigned
    // group.
    g.ids.push_back(static_cast<uint16_t>(info_unit->id));
    for_each_unit([&](pjednotka u) {
        if (u != info_unit && u->placed && u->selected == 1 && (u->kind == kind_building) == building)
            g.ids.push_back(static_cast<uint16_t>(u->id));
    });
}

void add_selection_to_group(int32_t n) {
    if (!is_group(n) || !info_unit) return;
    tselectiongroup& g = selection_groups[static_cast<size_t>(n)];
    if (g.ids.empty()) {
        assign_group(n);
        return;
    }
    // Bit 1 marks the old members, so one pass collects the union without duplicates. With group
    // 5, 9 and units 9, 12 selected, the flags become 2, 3 and 1, and the new list is 5, 9, 12.
    for (uint16_t id : g.ids)
        if (pjednotka u = unit_by_id(id)) u->selected |= 2;
    pjednotka first = unit_by_id(g.ids.front());
    if (!first) first = info_unit;
    std::vector<uint16_t> ids{static_cast<uint16_t>(first->id)};
    for_each_unit([&](pjednotka u) {
        if (u->selected == 0) return;
        if (u != first && u->placed) ids.push_back(static_cast<uint16_t>(u->id));
        // Clears the mark on every marked unit, including the first and those not placed, and
        // leaves the real selection in bit 0. A mark left behind would make comparisons of
        // selected with 1 fail.
        u->selected &= 1;
    });
    g.ids = std::move(ids);
}

void select_group(int32_t n) {
    if (!is_group(n)) return;
    // The group is added to the current selection; that selection is cleared beforehand only if it
    // holds a foreign side or a mixture of sides.
    if (foreign_side_selected(your_side) || mixed_sides_selected()) deselect_all();
    tselectiongroup& g = selection_groups[static_cast<size_t>(n)];
    if (!g.ids.empty()) {
        g.active = true;
        for (uint16_t id : g.ids) {
            pjednotka u = unit_by_id(id);
            if (!u) continue;
            if (u->side == your_side) set_unit_selected(u, true);
            if (u->side == your_side || player_is_friend_of(u)) {
                propagate_selection(u, true, false);
            }
        }
        // An existing info unit is kept. Otherwise the front member is preferred if it can act,
        // and failing that the priorities decide.
        if (!info_unit) {
            pjednotka first = unit_by_id(g.ids.front());
            if (first && first->side == your_side && unit_can_act(first)) set_info_unit(first);
            else pick_main_selected_unit();
        }
    }
    selection_has_changed();
}

void deselect_group(int32_t n) {
    if (!is_group(n)) return;
    tselectiongroup& g = selection_groups[static_cast<size_t>(n)];
    // The group becomes inactive but keeps its ids, so its key can select it again.
    g.active = false;
    for (uint16_t id : g.ids) set_unit_selected(unit_by_id(id), false);
    if (!info_unit || !is_selected(info_unit)) pick_main_selected_unit();
    selection_has_changed();
}

void centre_on_group(int32_t n) {
    if (!is_group(n)) return;
    // Sums in 64 bits, then an integer mean: members at x 10 and 13 give 23 / 2 = 11. Ids without
    // a unit are not counted, and a count of 0 returns before the division.
    int64_t sx = 0, sy = 0, count = 0;
    for (uint16_t id : selection_groups[static_cast<size_t>(n)].ids) {
        if (pjednotka u = unit_by_id(id)) {
            sx += u->x;
            sy += u->y;
            ++count;
        }
    }
    if (count == 0) return;
    const int32_t x = static_cast<int32_t>(sx / count), y = static_cast<int32_t>(sy / count);
    if (hex_outside_map(x, y)) return;
    scroll_to_hex = thexpos{x, y};
}

void group_key(int32_t n) {
    if (!is_group(n)) return;
    const uint64_t now = platform::monotonic_ms();
    // Two presses count as double when less than 500 ms apart; exactly 500 does not. The time is
    // renewed on each press, so a third quick press centres again. The initial key -1 matches no
    // group.
    const bool twice = last_group_key == n && now - last_group_key_ms < 500;
    select_group(n);
    if (twice) centre_on_group(n);
    last_group_key = n;
    last_group_key_ms = now;
}

// ---------------------------------------------------------------------------------------------
// History

void record_selection() {
    // Without a main unit neither the history nor the event below is touched.
    if (!main_selected_unit) return;
    const bool info_building = info_unit && info_unit->kind == kind_building;
    auto counts = [&](pjednotka u) {
        return u->placed && u->selected == 1 && (!info_unit || (u->kind == kind_building) == info_building);
    };
    tselectionhistory& h = selection_history;
    bool differs = h.current == 0;
    if (!differs) {
        const tselectionentry& e = h.entries[static_cast<size_t>(h.current)];
        // A selection is new if the info unit changed, a recorded unit is gone or no longer
        // selected, or a counted unit is absent from the entry. A fully restored selection
        // therefore is not recorded a second time.
        differs = e.info != info_unit;
        for (const auto& [id, record] : e.units) {
            const pjednotka u = same_placed(id, record);
            differs = differs || !u || u->selected != 1;
        }
        for_each_unit([&](pjednotka u) {
            if (differs || !counts(u)) return;
            differs = std::none_of(e.units.begin(), e.units.end(), [&](const auto& p) { return p.second == u; });
        });
    }
    if (differs) {
        tselectionentry entry;
        for_each_unit([&](pjednotka u) {
            if (counts(u) && entry.units.size() < selection_entry_max) entry.units.emplace_back(u->id, u);
        });
        if (!entry.units.empty()) {
            entry.info = info_unit;
            entry.info_id = info_unit ? info_unit->id : 0;
            // When full, entry 1 is dropped and the others move down one place, leaving the last
            // place for the new entry. Entry 0 is not part of the shift and stays the empty
            // selection.
            if (h.current >= selection_history_size) {
                for (int32_t i = 1; i < selection_history_size; ++i)
                    h.entries[static_cast<size_t>(i)] = std::move(h.entries[static_cast<size_t>(i + 1)]);
                h.current = selection_history_size - 1;
            }
            ++h.current;
            h.entries[static_cast<size_t>(h.current)] = std::move(entry);
            // Recording after an undo discards the redo branch: with current 2 of top 5, the new
            // entry is 3 and top becomes 3.
            h.top = h.current;
        }
    }
    if (info_unit != last_info_unit) {
        if (info_unit) raise_event_1(zuve_event::ActiveUnitChanged, info_unit->id);
        // Remembered even when nil, so returning to the same unit after having none raises the
        // event again.
        last_info_unit = info_unit;
    }
}

void restore_selection(int32_t index) {
    // Entry 0 is the empty selection before the first one recorded.
    if (index < 0 || index > selection_history_size) return;
    const tselectionentry entry = selection_history.entries[static_cast<size_t>(index)];
    deselect_all();
    // Units that have since been removed or are not placed are silently left out.
    for (const auto& [id, record] : entry.units)
        if (pjednotka u = same_placed(id, record)) set_unit_selected(u, true);
    const pjednotka info = same_placed(entry.info_id, entry.info);
    if (info && unit_obeys_player(info) && info->side == your_side) set_info_unit(info);
    else pick_main_selected_unit();
    selection_has_changed();
}

void selection_undo() {
    tselectionhistory& h = selection_history;
    if (h.current <= 0) return;
    // With a main unit present, undo goes one entry back. Without one it brings back the current
    // entry: at current 3 it restores 2 in the first case and 3 in the second.
    if (main_selected_unit) --h.current;
    restore_selection(h.current);
}

void selection_redo() {
    tselectionhistory& h = selection_history;
    if (h.current >= h.top) return;
    ++h.current;
    restore_selection(h.current);
}

// ---------------------------------------------------------------------------------------------
// After a change

void selection_has_changed() {
    // Propagation comes first, so the comparison below sees the final flags of the info unit's
    // vehicle, driver or building.
    propagate_selection(info_unit, false, false);
    for_each_unit([](pjednotka u) {
        if (!u->placed || u->id <= 0) return;
        uint8_t& shown = shown_selection[static_cast<size_t>(u->id)];
        const uint8_t now = is_selected(u) ? 1 : 0;
        if (now == shown) return;
        // The draw stands last in the condition, so the stream advances only for the player's own
        // people who are newly selected. Moving it forward would change the number of draws.
        if (now && u->side == your_side && u->kind == kind_person && random_stream_7(100) < 7) speak_selection(u);
        shown = now;
        unit_panel_refresh_requested = true;
    });
    const int16_t info_id = info_unit ? info_unit->id : 0;
    if (info_unit && info_id != selection_spoken_unit) {
        // The previous unit's sound is stopped before the new one starts; people have no such
        // sound to stop, as they speak through the reaction hook.
        if (pjednotka old = unit_by_id(selection_spoken_unit); old && old->kind != kind_person &&
                                                              selection_hooks.stop_selection_sound)
            selection_hooks.stop_selection_sound(old);
        selection_spoken_unit = info_id;
        if (info_unit->kind == kind_person) {
            if (human_class_type(info_unit) != 8 && random_stream_7(100) < 80) speak_selection(info_unit);
        } else if (selection_hooks.play_selection_sound) {
            selection_hooks.play_selection_sound(info_unit);
        }
    } else if (!info_unit && selection_spoken_unit != 0) {
        pjednotka old = unit_by_id(selection_spoken_unit);
        if (old && old->kind != kind_person && selection_hooks.stop_selection_sound) selection_hooks.stop_selection_sound(old);
        selection_spoken_unit = 0;
    }
    unit_panel_refresh_requested = true;
    if (selection_hooks.build_construction_lists) {
        // The lists belong to the place where things are built: a person inside stands for what he
        // is in, and an extension for its factory. The hook is called with nil when there is no
        // info unit.
        pjednotka source = info_unit;
        if (source && source->kind == kind_person && source->inside) source = source->inside;
        else if (is_building(source) && is_extension_kind(unit_building_kind(source))) source = linked_unit(source);
        selection_hooks.build_construction_lists(source);
    }
}

// ---------------------------------------------------------------------------------------------
// Formation

void build_formation() {
    formation.clear();
    if (!info_unit) return;
    // Entry 0 is the info unit with offset 0, 0, and the other offsets are hex differences from
    // it. Others inside something are left out.
    formation.push_back({info_unit, 0, 0});
    for_each_unit([](pjednotka u) {
        if (u == info_unit || !u->placed || u->selected != 1 || inside_something(u)) return;
        formation.push_back({u, u->x - info_unit->x, u->y - info_unit->y});
    });
}

void rotate_formation(int32_t steps) {
    if (formation.size() < 2) return;
    for (size_t i = 1; i < formation.size(); ++i) {
        tformationentry& e = formation[i];
        // Both old values are copied because each new one may need them. Only the sign of steps
        // matters, one sixth of a turn per call. For a positive step 1, 0 becomes 1, 1, then 0, 1,
        // then -1, 0, and after six calls it is 1, 0 again; a negative step is the exact inverse.
        const int32_t dx = e.dx, dy = e.dy;
        if (steps > 0) {
            e.dx = dx - dy;
            e.dy = dx;
        } else if (steps < 0) {
            e.dx = dy;
            e.dy = dy - dx;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void forget_info_unit(pjednotka unit) {
    if (!unit) return;
    // Runs inside the unit's removal, so no select string goes out: the flag is dropped quietly.
    if (is_selected(unit)) {
        unit->selected = 0;
        main_selected_unit = nullptr;
        selection_count = std::max(selection_count - 1, 0);
    }
    // The flag is already cleared above, so the new choice cannot fall on the unit being removed,
    // even if it is still in the table.
    if (info_unit == unit) info_unit = nullptr;
    if (!info_unit) pick_main_selected_unit();
    // Resets the id's shown state, so a later unit with the same id starts as unselected.
    if (unit->id > 0 && unit->id <= max_units) shown_selection[static_cast<size_t>(unit->id)] = 0;
    if (selection_spoken_unit == unit->id) selection_spoken_unit = 0;
    if (last_info_unit == unit) last_info_unit = nullptr;
}

void init_selection_groups() {
    // Resets groups, history and the sound and key memory. The installed hooks, the info unit and
    // the flags on the units are left as they are.
    for (tselectiongroup& g : selection_groups) g = tselectiongroup{};
    selection_history = tselectionhistory{};
    last_info_unit = nullptr;
    shown_selection.fill(0);
    selection_spoken_unit = 0;
    last_group_key = -1;
    last_group_key_ms = 0;
    next_unit_cursor = 0;
}

void free_selection_groups() {
    init_selection_groups();
    info_unit = nullptr;
}

}  // namespace vnta
