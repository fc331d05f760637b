/*
 * Moves a script-ordered group along numbered waypoints with a small state machine per member,
 * advanced by mc_move_step. The member records share their indexes with the command's unit list,
 * so an entry dropped during the survey is set to 0 rather than closed up. A step first surveys
 * the members, then deals with a stuck unit, then advances the states, and only after that removes
 * units that have finished. Between steps the unit movement calls in through two hooks: one reacts
 * to a blocker at once, the other leaves a unit number in stuck_unit for the next step. Saving and
 * loading carry the same records, so a loaded command resumes in the middle of its path.
 */
#include "groups/group_move.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "groups/group_attack.hpp"
#include "base/save_stream.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "sim/clear_way.hpp"
#include "world/game_globals.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_grid.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

tmc& record(int32_t slot) { return mc_pool[static_cast<size_t>(slot)]; }

tmcmovemember& member(tmc& mc, int32_t i) { return (*mc.move_members)[static_cast<size_t>(i)]; }

int32_t waypoint_count(const tmc& mc) { return static_cast<int32_t>(mc.waypoints.size()); }

// The hex of a waypoint number; numbers outside the list take the nearest end of it.
std::array<int16_t, 2> waypoint_hex(const tmc& mc, int32_t n) {
    // Waypoint numbers count from 1. With three waypoints, 0 gives index 0 and 5 gives index 2.
    // The inner max keeps the upper bound at 1 for an empty list, because std::clamp needs a low
    // bound that is not above the high one.
    const int32_t i = std::clamp(n, 1, std::max(waypoint_count(mc), 1)) - 1;
    return mc.waypoints.empty() ? std::array<int16_t, 2>{0, 0} : mc.waypoints[static_cast<size_t>(i)];
}

bool is_last_waypoint(const tmc& mc, int32_t n) { return n >= waypoint_count(mc); }

int16_t distance_to(const tmc& mc, const tclovek* u, int32_t n) {
    const auto [x, y] = waypoint_hex(mc, n);
    // The member record stores distances as int16_t, so a larger value is cut to the limit instead
    // of wrapping to a negative one.
    return static_cast<int16_t>(std::clamp(hex_distance(u->x, u->y, x, y), 0, static_cast<int32_t>(INT16_MAX)));
}

// Such a person travels with its vehicle. The step leaves it out of the survey and resets its
// record, so that it starts walking afresh after getting out.
bool person_in_vehicle(const tclovek* u) { return is_person(u) && u->inside && is_vehicle(u->inside); }

bool empty_manual_vehicle(const tclovek* u) { return is_vehicle(u) && u->control == control_manual && !u->driver; }

bool is_move_letter(uint8_t letter) { return letter == 'M' || letter == 'a'; }

// Only a unit on its way stops: its tasks become one stand task.
void stop_unit(pjednotka u) {
    // Only the first task is looked at. A unit with an attack or boarding task pushed in front of
    // its move therefore keeps its whole list.
    if (!u->tasks || !is_move_letter(u->tasks->letter)) return;
    ttasknode* t = set_single_task(u, 0);
    t->letter = '4';
    t->param1 = 0;
}

void append_move(const tmc& mc, pjednotka u, uint8_t letter, int32_t n) {
    const auto [x, y] = waypoint_hex(mc, n);
    ttasknode* t = append_task(u, 0);
    t->letter = letter;
    t->x = x;
    t->y = y;
}

// An aggressive move that the unit has turned into its target search still counts.
bool has_move_to(const tclovek* u, uint8_t letter, const tmc& mc, int32_t n) {
    // The target is compared by hex, not by waypoint number, so two waypoints on the same hex
    // count as one. Without this test a walking member would get another move task on each step.
    const auto [x, y] = waypoint_hex(mc, n);
    for (const ttasknode* t = u->tasks; t; t = t->next) {
        const bool same_letter = t->letter == letter || (letter == 'a' && t->letter == '^');
        if (same_letter && t->x == x && t->y == y) return true;
    }
    return false;
}

// The survey uses this to keep an empty vehicle in the list for as long as somebody is still on
// the way to it.
bool some_member_boards(const tmc& mc, pjednotka vehicle) {
    for (int32_t i = 0; i < mc.unit_count; ++i) {
        pjednotka m = unit_by_id((*mc.units)[static_cast<size_t>(i)]);
        if (m && has_task(m, vehicle, 'E')) return true;
    }
    return false;
}

// A unit that leaves the command by the survey: its own command id goes (a boarded vehicle was
// never claimed, its id is left alone).
void drop_entry(tmc& mc, int32_t i, pjednotka u) {
    if (u && u->mc_id == mc.id) u->mc_id = 0;
    (*mc.units)[static_cast<size_t>(i)] = 0;
}

// Returns a 0-based index, or -1 when the number is not listed; mc_move_add_unit in contrast takes
// a 1-based position. Asking for 0 would find an entry that drop_entry has cleared.
int32_t position_of(const tmc& mc, int32_t number) {
    for (int32_t i = 0; i < mc.unit_count; ++i)
        if ((*mc.units)[static_cast<size_t>(i)] == number) return i;
    return -1;
}

// Allocates records for the full list size at once, so members that join later need no resizing.
// Existing records are left untouched; a caller that wants a fresh start has to reset the pointer
// first.
void ensure_members(tmc& mc) {
    if (mc.move_members) return;
    mc.move_members = std::make_unique<std::array<tmcmovemember, mc_unit_list_size>>();
    for (int32_t i = 0; i < mc.unit_count && i < mc_unit_list_size; ++i) {
        member(mc, i).waypoint = 1;
        member(mc, i).waiting = true;
    }
}

bool sight_groups_differ(const tclovek* a, const tclovek* b) {
    // Sides above 8 map to -1, so two units of such sides count as belonging to the same group.
    const auto group = [](const tclovek* u) { return u->side <= 8 ? side_fog[u->side] : -1; };
    return group(a) != group(b);
}

// The step's scratch list of units leaving: members and their drivers.
std::array<int32_t, 2 * mc_unit_list_size> leaving;

void move_release(int32_t slot) { record(slot).move_members.reset(); }

// Clears the waypoints as well as the records, which move_release does not; move_has_specs is
// false afterwards.
void move_discard(tmc& mc) {
    mc.move_members.reset();
    mc.waypoints.clear();
}

bool move_has_specs(const tmc& mc) { return mc.move_members || !mc.waypoints.empty(); }

void move_member_joined(int32_t slot, int32_t, int32_t position) { mc_move_add_unit(record(slot), position); }

void save_item(uint8_t keyword, int32_t value) {
    save_keyword(keyword);
    save_int(value);
}

// ACTIVE and DISTANCE are written with two meanings. Inside the UNITS block they are a member's
// waypoint and distance, at the outer level they are furthest_waypoint and spread. move_load tells
// them apart by the loop that reads them.
void move_save(int32_t slot) {
    const tmc& mc = record(slot);
    if (mc.move_members) {
        save_keyword(kw("UNITS"));
        save_int(mc.unit_count);
        save_newline();
        for (int32_t i = 0; i < mc.unit_count; ++i) {
            const tmcmovemember& m = (*mc.move_members)[static_cast<size_t>(i)];
            save_item(kw("ACTIVE"), m.waypoint);
            save_item(kw("STATE"), m.state);
            save_keyword(kw("POS"));
            save_bool(m.waiting);
            save_item(kw("DISTANCE"), m.distance);
            save_newline();
        }
    }
    save_keyword(kw("PATH"));
    save_int(waypoint_count(mc));
    save_newline();
    for (const auto& [x, y] : mc.waypoints) {
        save_int(x);
        save_int(y);
        save_newline();
    }
    save_item(kw("ACTIVE"), mc.furthest_waypoint);
    save_newline();
    save_item(kw("DISTANCE"), mc.spread);
    save_newline();
    if (mc.stuck_unit != 0) {
        save_item(kw("RESTRICTS"), mc.stuck_unit);
        save_newline();
    }
}

int16_t load_int16(const char* what) {
    const int32_t v = load_int();
    // The check comes before the cast: 40000 would otherwise turn silently into -25536.
    if (v < INT16_MIN || v > INT16_MAX) raise_load_error(std::string(what) + " " + std::to_string(v) + " out of range");
    return static_cast<int16_t>(v);
}

void move_load(int32_t slot) {
    tmc& mc = record(slot);
    // The records must exist before member() dereferences them, and both this call and the UNITS
    // loop rely on a unit_count that is already set.
    ensure_members(mc);
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_SPECS")) return;
        if (k == kw("UNITS")) {
            load_int();  // the count: the unit list read before gives it
            for (int32_t i = 0; i < mc.unit_count; ++i) {
                tmcmovemember& m = member(mc, i);
                // Each member has exactly four items, accepted in any order. The inner loop counts
                // keywords and not distinct names, so an item added to move_save needs this number
                // raised too.
                for (int32_t item = 0; item < 4; ++item) {
                    const uint8_t f = load_keyword();
                    if (f == kw("POS")) {
                        m.waiting = load_bool();
                    } else if (f == kw("STATE")) {
                        const int32_t s = load_int();
                        if (s < 0 || s > 255) raise_load_error("Member state " + std::to_string(s) + " out of range");
                        m.state = static_cast<uint8_t>(s);
                    } else if (f == kw("ACTIVE")) {
                        m.waypoint = load_int16("Waypoint");
                    } else if (f == kw("DISTANCE")) {
                        m.distance = load_int16("Distance");
                    } else {
                        refuse_specs_keyword(f);
                    }
                }
            }
        } else if (k == kw("PATH")) {
            const int32_t n = load_int();
            if (n < 0 || n > move_waypoint_capacity)
                raise_load_error("Waypoint count " + std::to_string(n) + " outside 0.." + std::to_string(move_waypoint_capacity));
            // A PATH block replaces the list instead of adding to it.
            mc.waypoints.clear();
            for (int32_t i = 0; i < n; ++i) {
                const int16_t x = load_int16("Waypoint column");
                const int16_t y = load_int16("Waypoint row");
                mc.waypoints.push_back({x, y});
            }
        } else if (k == kw("ACTIVE")) {
            mc.furthest_waypoint = load_int16("Waypoint");
        } else if (k == kw("DISTANCE")) {
            mc.spread = load_int16("Spread");
        } else if (k == kw("RESTRICTS")) {
            mc.stuck_unit = load_int();
        } else {
            refuse_specs_keyword(k);
        }
    }
}

// The unit movement's report of a member blocked for long: the first one is kept until the
// command's next step.
void note_stuck_unit(pjednotka unit) {
    // The remainder of a command id by 256 is its pool slot; id 517, for example, leads to slot 5.
    const int32_t slot = unit->mc_id % 256;
    if (slot < 0 || slot >= mc_pool_size) return;
    tmc& mc = record(slot);
    if (mc.kind == mc_kind_move && mc.stuck_unit == 0) mc.stuck_unit = unit->id;
}

}  // namespace

// Fills the callback table through which the pool reaches the functions above, which are local to
// this source.
tmckind mc_move_rules() {
    tmckind k;
    k.step = mc_move_step;
    k.release = move_release;
    k.discard = move_discard;
    k.has_specs = move_has_specs;
    k.save_specs = move_save;
    k.load_specs = move_load;
    k.member_joined = move_member_joined;
    k.blanks_members = true;
    return k;
}

// note_stuck_unit is local here and is reached through this hook alone, so stuck_unit stays 0
// during play until the hooks are installed.
void install_mc_move_hooks() {
    mc_report_blocker = mc_move_unit_blocked;
    group_blocked_unit_hook = note_stuck_unit;
}

void mc_set_waypoints(tmc& mc, const tzuvelistitem* list) {
    mc.waypoints.clear();
    for (; list && waypoint_count(mc) < move_waypoint_capacity; list = list->next) {
        // For a plain value the item itself serves as the first element, and y is then not looked
        // for, since the next item is another waypoint. The script list [[5, 7], [9], 3] gives (5,
        // 7), (9, -1) and (3, -1); an empty inner list gives (0, -1).
        const tzuvelistitem* first = list->value.type == zuve_list ? list->value.payload.first : list;
        const int32_t x = first ? get_var_int(first->value) : 0;
        const int32_t y = list->value.type == zuve_list && first && first->next ? get_var_int(first->next->value) : -1;
        mc.waypoints.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    }
}

void mc_move_create(int32_t slot, const tzuvelistitem* units, const tzuvelistitem* waypoints,
                    const tzuvelistitem* options) {
    tmc& mc = record(slot);
    mc_set_units(mc, units, true);
    mc_set_waypoints(mc, waypoints);
    mc_set_flags(mc, options);
    mc.stuck_unit = 0;
    // Keeping together implies waiting for each other at the waypoints, so this has to follow
    // mc_set_flags, which reads the options.
    if (mc.params[1] > 0) mc.params[3] = 1;
    // A command without members gets no records; its first step raises McDone with 0 and frees it.
    if (mc.unit_count <= 0) return;
    // ensure_members returns early when records exist, so old ones have to go first or the new
    // members would inherit them.
    mc.move_members.reset();
    ensure_members(mc);
    for (int32_t i = 0; i < mc.unit_count; ++i) free_unit_tasks(unit_by_id((*mc.units)[static_cast<size_t>(i)]));
}

void mc_move_add_unit(tmc& mc, int32_t position) {
    if (position < 1 || position > mc_unit_list_size || !mc.units) return;
    ensure_members(mc);
    tmcmovemember& m = member(mc, position - 1);
    // The position may have served an earlier member, so the whole record is blanked before it is
    // filled.
    m = tmcmovemember{};
    m.waiting = true;
    if (mc.unit_count <= 0 || mc.waypoints.empty()) return;
    if (mc.params[3] > 0) {
        // With mutual waiting the newcomer takes the first member's waypoint, so that the group
        // still advances in step. A newcomer at position 1 has nobody ahead to copy and starts at
        // 1.
        m.waypoint = position == 1 ? 1 : member(mc, 0).waypoint;
        return;
    }
    // Without mutual waiting the newcomer heads for the highest waypoint in use instead of walking
    // the path from its start: with others at 2, 4 and 3 it gets 4. Passengers and empty vehicles
    // are left out because the step does not advance them. If nobody counts, it gets 1.
    int16_t highest = 0;
    for (int32_t i = 0; i < mc.unit_count; ++i) {
        if (i == position - 1) continue;
        const tclovek* u = unit_by_id((*mc.units)[static_cast<size_t>(i)]);
        if (!u || person_in_vehicle(u) || empty_manual_vehicle(u)) continue;
        highest = std::max(highest, member(mc, i).waypoint);
    }
    m.waypoint = highest > 0 ? highest : 1;
}

// The first hit wins, and directions are finished one after another, so a unit three steps out in
// direction 0 is returned before one standing next to the member in direction 1.
pjednotka mc_move_find_blocker(pjednotka unit) {
    const auto blocker_at = [unit](int32_t x, int32_t y) -> pjednotka {
        if (hex_outside_map(x, y)) return nullptr;
        pjednotka b = unit_on_hex(x, y);
        return b && b->state == 4 && sight_groups_differ(b, unit) ? b : nullptr;
    };
    if (pjednotka b = blocker_at(unit->x, unit->y)) return b;
    for (int32_t k = 0; k < 6; ++k) {
        const auto dk = static_cast<size_t>(k);
        // Adding 5 modulo 6 is one direction back without going negative: for k = 0 the side
        // directions are 5 and 1.
        const auto left = static_cast<size_t>((k + 5) % 6);
        const auto right = static_cast<size_t>((k + 1) % 6);
        for (int32_t l = 1; l <= 3; ++l) {
            const int32_t x = unit->x + l * hex_dx[dk];
            const int32_t y = unit->y + l * hex_dy[dk];
            if (pjednotka b = blocker_at(x, y)) return b;
            // The third step tests the straight hex alone, which makes seven probes per direction
            // and 43 with the member's own hex. Some hexes are probed twice, which changes nothing
            // in the result.
            if (l > 2) continue;
            if (pjednotka b = blocker_at(x + hex_dx[left], y + hex_dy[left])) return b;
            if (pjednotka b = blocker_at(x + hex_dx[right], y + hex_dy[right])) return b;
        }
    }
    return nullptr;
}

void mc_move_attack(tmc& mc, pjednotka blocker) {
    if (!blocker || !mc.units) return;
    int32_t first_side = -1;
    for (int32_t i = 0; i < mc.unit_count; ++i) {
        pjednotka u = unit_by_id((*mc.units)[static_cast<size_t>(i)]);
        // Both the blocked report and the stuck handling can come here repeatedly for the same
        // blocker; the task test keeps the orders from piling up.
        if (!u || u == blocker || has_task(u, blocker, 'A')) continue;
        ttasknode* t = push_task(u, 0);
        t->letter = 'A';
        t->target = blocker;
        t->x = blocker->x;
        t->y = blocker->y;
        // Only members that got a new order count here. When all of them were already attacking,
        // first_side stays -1 and the blocker's preset is not set again.
        if (first_side < 0) first_side = u->side;
    }
    if (first_side >= 0 && first_side <= 8) set_unit_preset(blocker, first_side, 0);
}

void mc_move_unit_blocked(int32_t id, pjednotka unit, pjednotka blocker) {
    const int32_t slot = mc_slot_of(id);
    if (slot < 0 || !unit || !blocker) return;
    tmc& mc = record(slot);
    // Units of the same command are no obstacle to act on. The test uses the blocker's own command
    // id, so a vehicle that was listed without being claimed does not match it.
    if (mc.kind != mc_kind_move || !mc.units || blocker->mc_id == id) return;
    if (!empty_manual_vehicle(blocker)) {
        // Being in the same sight group is enough for the stand order, even if the friendly check
        // fails. What remains is an enemy, which is attacked unless params[4] is positive.
        if (!sight_groups_differ(unit, blocker) || friendly_unit_check(unit, blocker)) {
            ttasknode* t = push_task(blocker, 0);
            t->letter = '4';
            t->param1 = 0;
        } else if (mc.params[4] <= 0) {
            mc_move_attack(mc, blocker);
        }
        return;
    }
    // A positive params[5] leaves empty vehicles alone.
    if (mc.params[5] > 0) return;
    int32_t chosen_at = -1;
    // Takes the first suitable person in list order, not the nearest one. Anyone already inside
    // something is passed over, and so are apemen.
    for (int32_t i = 0; i < mc.unit_count && chosen_at < 0; ++i) {
        pjednotka u = unit_by_id((*mc.units)[static_cast<size_t>(i)]);
        if (is_person(u) && !u->inside && human_class_type(u) != classtype_apeman) chosen_at = i;
    }
    if (chosen_at < 0) {
        mc_move_attack(mc, blocker);
        return;
    }
    pjednotka chosen = unit_by_id((*mc.units)[static_cast<size_t>(chosen_at)]);
    // A repeated report about the same vehicle ends here, so the person keeps a single boarding
    // task.
    if (has_task(chosen, blocker, 'E')) return;
    ttasknode* t = push_task(chosen, 0);
    t->letter = 'E';
    t->target = blocker;
    t->x = blocker->x;
    t->y = blocker->y;
    // The vehicle joins the list (not claimed: its command id stays) while there is room.
    if (position_of(mc, blocker->id) >= 0 || mc.unit_count >= mc_unit_list_size) return;
    ensure_members(mc);
    // The vehicle takes over the waypoint of the person sent to it, so that it continues from that
    // point of the path once it is manned.
    const int16_t waypoint = member(mc, chosen_at).waypoint;
    (*mc.units)[static_cast<size_t>(mc.unit_count)] = blocker->id;
    tmcmovemember& m = member(mc, mc.unit_count);
    ++mc.unit_count;
    m = tmcmovemember{};
    m.waypoint = waypoint;
    m.waiting = true;
}

// Runs one step of the command. Early returns follow each McDone, because the record is freed
// there and must not be used any more.
void mc_move_step(int32_t slot) {
    tmc& mc = record(slot);
    // The id is copied because the record can be freed during the step, by an event handler or by
    // the removal of the last units; the copy then tells whether the slot still holds this
    // command.
    const int32_t id = mc.id;
    const uint8_t letter = mc.params[6] > 0 ? 'a' : 'M';
    const bool together = mc.params[1] > 0;
    // A value of 1 stands for the default gap of 4 hexes; larger values are the gap itself, so 6
    // means 6.
    if (together) mc.spread = mc.params[1] == 1 ? 4 : mc.params[1];
    if (mc.waypoints.empty() || mc.unit_count <= 0 || !mc.units) {
        raise_event_2(zuve_event::McDone, id, 0);
        free_mc(id);
        return;
    }
    ensure_members(mc);
    tunitidlist& units = *mc.units;

    // Survey.
    bool all_waiting = true;
    bool all_done = true;
    bool all_held = true;
    // Becomes the largest distance to a waypoint among the counted members. It is the yardstick
    // for holding back those who are ahead.
    int32_t max = -1;
    for (int32_t i = 0; i < mc.unit_count; ++i) {
        const int32_t n = units[static_cast<size_t>(i)];
        if (n == 0) continue;
        pjednotka u = unit_by_id(n);
        if (!u || !unit_can_fight(u)) {
            drop_entry(mc, i, u);
            continue;
        }
        if (person_in_vehicle(u)) continue;
        if (empty_manual_vehicle(u)) {
            if (!some_member_boards(mc, u)) drop_entry(mc, i, u);
            continue;
        }
        tmcmovemember& m = member(mc, i);
        all_waiting = all_waiting && m.waiting;
        all_done = all_done && m.state == move_state_done;
        // Only members on the way are measured anew. The others keep their last distance, which
        // still enters the maximum below.
        if (m.state == move_state_walking || m.state == move_state_held) m.distance = distance_to(mc, u, m.waypoint);
        all_held = all_held && (m.state == move_state_held || m.state == move_state_waiting);
        max = std::max<int32_t>(max, m.distance);
    }
    if (together && max < 0) all_done = true;
    if (all_done) {
        raise_event_2(zuve_event::McDone, id, mc.unit_count > 0 ? 1 : 0);
        free_mc(id);
        return;
    }

    // A member stuck for long: attack what blocks it, or halt the group at its waypoint.
    if (mc.stuck_unit != 0) {
        pjednotka stuck = unit_by_id(mc.stuck_unit);
        const int32_t at = stuck ? position_of(mc, stuck->id) : -1;
        if (at >= 0) {
            pjednotka blocker = mc_move_find_blocker(stuck);
            if (blocker && !friendly_unit_check(stuck, blocker)) {
                mc_move_attack(mc, blocker);
            } else if (blocker || mc.params[7] <= 0) {
                tmcmovemember& s = member(mc, at);
                if (is_last_waypoint(mc, s.waypoint)) {
                    // This state is copied to the whole group below, so the state loop of this
                    // same step marks the members as done and lets them leave.
                    s.state = move_state_at_last;
                } else {
                    s.state = move_state_waiting;
                    s.waiting = true;
                    stop_unit(stuck);
                }
                // The waypoint can go backwards here. If the stuck member was heading for 2 while
                // others had got to 4, all are treated as having reached 2 and go on to 3.
                mc.furthest_waypoint = s.waypoint;
                // A copy, because the loop writes over the records and the stuck member's own is
                // among them.
                const tmcmovemember halt = s;
                for (int32_t i = 0; i < mc.unit_count; ++i) {
                    pjednotka u = unit_by_id(units[static_cast<size_t>(i)]);
                    if (!u || units[static_cast<size_t>(i)] == 0) continue;
                    tmcmovemember& m = member(mc, i);
                    m.state = halt.state;
                    m.waiting = halt.waiting;
                    if (m.state != move_state_at_last) stop_unit(u);
                    m.waypoint = mc.furthest_waypoint;
                }
            }
        }
    }

    // Members by state.
    int32_t leaving_count = 0;
    // Removal waits until the loop is over, since it may change the list being walked. A vehicle
    // brings its driver along, so a member can add two numbers, which is why the scratch array has
    // twice the list size.
    const auto note_leaving = [&leaving_count](pjednotka u) {
        leaving[static_cast<size_t>(leaving_count++)] = u->id;
        if (is_vehicle(u) && u->driver) leaving[static_cast<size_t>(leaving_count++)] = u->driver->id;
    };
    for (int32_t i = 0; i < mc.unit_count; ++i) {
        const int32_t n = units[static_cast<size_t>(i)];
        if (n == 0) continue;
        pjednotka u = unit_by_id(n);
        if (!u) continue;
        tmcmovemember& m = member(mc, i);
        if (person_in_vehicle(u)) {
            // With state new and the furthest waypoint, a person who gets out later walks to where
            // the group is heading, not back to its own old target.
            m.state = move_state_new;
            m.waypoint = mc.furthest_waypoint;
            m.waiting = false;
            continue;
        }
        if (empty_manual_vehicle(u)) continue;
        const bool last = is_last_waypoint(mc, m.waypoint);
        const auto arrive = [&] {
            if (last) {
                m.state = move_state_at_last;
            } else {
                m.state = move_state_waiting;
                m.waiting = true;
                stop_unit(u);
            }
        };
        switch (m.state) {
            case move_state_new:
                m.state = move_state_walking;
                m.waiting = false;
                m.distance = distance_to(mc, u, m.waypoint);
                append_move(mc, u, letter, m.waypoint);
                break;
            case move_state_walking: {
                // Those ahead wait for those behind. With a spread of 4 and the last member 12
                // hexes away, a member at 7 is held (12 - 7 = 5) and one at 8 walks on.
                if (together && max - m.distance > mc.spread) {
                    m.state = move_state_held;
                    stop_unit(u);
                    break;
                }
                // A positive params[2] demands the exact hex. Otherwise vehicles arrive within 5
                // hexes and others within 3, so a crowd need not fight over one hex.
                const bool arrived = mc.params[2] > 0 ? m.distance == 0 : m.distance < (is_vehicle(u) ? 6 : 4);
                if (arrived) arrive();
                else if (!has_move_to(u, letter, mc, m.waypoint)) append_move(mc, u, letter, m.waypoint);
                break;
            }
            case move_state_at_last:
                m.state = move_state_done;
                note_leaving(u);
                break;
            case move_state_held:
                // If all counted members are held or waiting, nobody walks and the gap can't
                // close. The first held member is then taken as arrived; clearing the flag limits
                // this to one member per step.
                if (all_held) {
                    m.distance = static_cast<int16_t>(max);
                    all_held = false;
                    arrive();
                } else if (max - m.distance <= 1) {
                    // Walking resumes at a gap of 1 or less, well below the limit that stopped it,
                    // so members don't switch back and forth. stop_unit replaced the old move,
                    // hence the new task.
                    m.state = move_state_walking;
                    append_move(mc, u, letter, m.waypoint);
                }
                break;
            case move_state_waiting:
                // all_waiting comes from the survey, so the arrival of the last member opens the
                // way on the next step and not within this one.
                if (mc.params[3] > 0 && !all_waiting) break;
                m.state = move_state_walking;
                m.waiting = false;
                // arrive and the stuck handling choose the waiting state only short of the last
                // waypoint, so there is a next one to go to.
                ++m.waypoint;
                m.distance = distance_to(mc, u, m.waypoint);
                append_move(mc, u, letter, m.waypoint);
                if (mc.furthest_waypoint < m.waypoint) mc.furthest_waypoint = m.waypoint;
                break;
            case move_state_done:
                note_leaving(u);
                break;
            default:
                break;
        }
    }
    for (int32_t i = 0; i < leaving_count; ++i) mc_remove_unit(slot, leaving[static_cast<size_t>(i)], 0);
    // Removing units may have ended the command, and the slot must then not be written. Clearing
    // the number lets the movement report a new stuck unit.
    if (mc_slot_of(id) == slot) mc.stuck_unit = 0;
}

}  // namespace vnta
