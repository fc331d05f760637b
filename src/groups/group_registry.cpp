/*
 * Finds which enemies threaten a guarded or protected place and remembers them for a while after
 * the threat ends. Each step advances a counter; when the period is up, the scan ages every unit's
 * expiry, renews it for units that are a threat now, and rebuilds the found list and strength from
 * those still above 0. The result is compared with the previous one to decide whether the event is
 * raised. Options can be changed while the command runs, since the scan reads them afresh each
 * time. Freeing the record first ends the commands that hold a pointer to it, so that none is left
 * pointing at freed memory.
 */
#include "groups/group_registry.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "groups/group_command_helpers.hpp"
#include "base/save_stream.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "world/game_globals.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// Null for a slot outside the pool as well as for a slot without a Registry record, so callers
// need a single test.
tmcregistry* registry_of(int32_t slot) {
    if (slot < 0 || slot >= mc_pool_size) return nullptr;
    return mc_pool[static_cast<size_t>(slot)].registry;
}

// A value taken as a list of at most 200 unit numbers (a single value is a one-element list).
void units_from_value(tintlist& list, const tzuvevalue& value) {
    // The new value replaces the old list; an empty script list therefore clears it.
    intlist_clear(list);
    if (value.type != zuve_list) {
        intlist_add(list, get_var_int(value));
        return;
    }
    for (const tzuvelistitem* e = value.payload.first; e; e = e->next) intlist_add(list, get_var_int(e->value));
}

// The scan subtracts the period from an expiry in 64 bits and brings the result back here, since
// both numbers can come from script options and could overflow 32 bits.
int32_t clamp_to_int32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool registry_has_specs(const tmc& mc) { return mc.registry != nullptr; }

void registry_save_specs(int32_t slot) {
    if (const tmcregistry* r = registry_of(slot)) mc_registry_save(*r);
}

void registry_load_specs(int32_t slot) {
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    delete mc.registry;
    // Cleared before the load, so that a load left by an exception does not leave the slot
    // pointing at the deleted record.
    mc.registry = nullptr;
    mc.registry = mc_registry_load();
}

// Drops the record alone. Unlike mc_registry_free it does not end the commands that depend on it.
void registry_discard(tmc& mc) {
    delete mc.registry;
    mc.registry = nullptr;
}

}  // namespace

tmckind mc_registry_rules() {
    tmckind k;
    k.step = mc_registry_step;
    k.release = mc_registry_free;
    k.discard = registry_discard;
    k.has_specs = registry_has_specs;
    k.save_specs = registry_save_specs;
    k.load_specs = registry_load_specs;
    k.has_unit_list = false;
    k.has_remember = false;
    return k;
}

int32_t mc_registry_create(int32_t slot, int32_t side, const tzuvelistitem* options) {
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    delete mc.registry;
    auto* r = new tmcregistry;
    r->id = mc.id;
    r->side = side;
    r->refresh_time = 35;
    r->expire_stops_to_attack = 105;
    r->expire_leaves_area = 70;
    // The defaults are in place before the options are read, so an option overrides its default
    // and an omitted one keeps it.
    mc.registry = r;
    mc_registry_change_options(*r, options);
    // Must follow the options, because option 1 may have replaced the period: with a period of 50
    // the counter starts at 50, not at 35.
    r->refresh_counter = r->refresh_time;
    return r->refresh_time;
}

// An entry is either a list of option number and value, or a bare number that switches a flag: 7
// turns ignore_fog on and -7 turns it off. Options not named keep their value, and unknown numbers
// are skipped. The running counter is left alone, so a shorter period acts at once: with the
// counter at 20 and the period cut from 35 to 10, the next step scans.
void mc_registry_change_options(tmcregistry& r, const tzuvelistitem* options) {
    for (const tzuvelistitem* e = options; e; e = e->next) {
        if (e->value.type == zuve_list) {
            const tzuvelistitem* first = e->value.payload.first;
            if (!first || !first->next) continue;  // no value
            const tzuvevalue& value = first->next->value;
            switch (get_var_int(first->value)) {
                case 1: r.refresh_time = get_var_int(value); break;
                case 2: place_from_var(r.area_to_guard, value); break;
                case 3: place_from_var(r.area_to_protect, value); break;
                case 4: units_from_value(r.units_to_protect, value); break;
                case 5: r.expire_stops_to_attack = get_var_int(value); break;
                case 6: r.expire_leaves_area = get_var_int(value); break;
                case 10: units_from_value(r.dead_units, value); break;
                default: break;
            }
            continue;
        }
        switch (get_var_int(e->value)) {
            case 7: r.ignore_fog = true; break;
            case -7: r.ignore_fog = false; break;
            case 8: r.only_important = true; break;
            case -8: r.only_important = false; break;
            case 9: r.count_buildings = true; break;
            case -9: r.count_buildings = false; break;
            default: break;
        }
    }
}

void mc_registry_step(int32_t slot) {
    tmcregistry* r = registry_of(slot);
    if (!r) return;
    if (r->refresh_counter < r->refresh_time) {
        ++r->refresh_counter;
        return;
    }
    // Restarting at 1 rather than 0 makes the distance between scans equal to the period: with 35,
    // the counter needs 34 steps to get from 1 to 35 and the next step scans. A period of 1 or
    // less scans on every step.
    r->refresh_counter = 1;
    if (mc_registry_scan(*r))
        raise_event_3(zuve_event::McRegistryResultChanges, r->id, r->found_count, r->strength.sum);
}

bool mc_registry_scan(tmcregistry& r) {
    r.found_count = 0;
    clear_strength(r.strength);
    const bool side_ok = r.side >= 0 && r.side <= 8;
    // The index into a unit's seen_by counters; -1 makes every unit count as unseen.
    const int32_t group = side_ok ? side_fog[static_cast<size_t>(r.side)] : -1;
    const int32_t last = std::min(jednotky_max_id, max_units);
    for (int32_t i = 1; i <= last; ++i) {
        pjednotka u = Jednotky[static_cast<size_t>(i)];
        int32_t& expiry = r.expiry[static_cast<size_t>(i)];
        const bool counts = side_ok && u && u->placed && is_enemy_of_side(r.side, u) &&
                            (unit_can_attack(u) || (r.count_buildings && is_building(u)));
        if (!counts) {
            // Forgets a unit that is gone, no longer an enemy or no longer able to attack, so a
            // later unit with the same number does not inherit its remaining time.
            expiry = 0;
            continue;
        }
        // The expiry falls by one whole period per scan and stops at 0. With a period of 35 and
        // expire_leaves_area at 70, an enemy that leaves the guarded area is still found at the
        // next scan with 35 left and is dropped at the one after.
        expiry = std::max(0, clamp_to_int32(static_cast<int64_t>(expiry) - r.refresh_time));
        const bool seen = group >= 0 && group <= 8 && u->seen_by[static_cast<size_t>(group)] > 0;
        // Fog only prevents renewal. An unseen enemy stays in the result until its remaining time
        // runs out.
        if (seen || r.ignore_fog) {
            int32_t threat = 0;
            const tclovek* target = u->attack_target;
            if (target && (intlist_contains(target->id, r.units_to_protect) || unit_in_place(target, r.area_to_protect)))
                threat = r.expire_stops_to_attack;
            // A unit listed in dead_units is rated like one inside the guarded area, wherever it
            // stands. When both reasons apply, the longer time wins.
            if (intlist_contains(i, r.dead_units) || unit_in_place(u, r.area_to_guard))
                threat = std::max(threat, r.expire_leaves_area);
            // The time is only ever raised here, so a weaker threat does not shorten what an
            // earlier, stronger one left.
            if (expiry < threat) expiry = threat;
        }
        if (expiry > 0) {
            r.found[static_cast<size_t>(r.found_count++)] = i;
            add_unit_strength(r.strength, u);
        }
    }
    const int32_t sum = r.strength.sum;
    // With only_important a change means that the strength or the count passed between zero and
    // nonzero: going from three enemies to two reports nothing, going from one to none does.
    const bool changed = r.only_important
                             ? (sum != 0) != (r.last_sum != 0) || (r.found_count != 0) != (r.last_count != 0)
                             : sum != r.last_sum || r.found_count != r.last_count;
    // Stored even when nothing is reported, so the next scan compares with this one and not with
    // the last reported result.
    r.last_count = r.found_count;
    r.last_sum = sum;
    return changed;
}

void mc_registry_free(int32_t slot) {
    tmcregistry* r = registry_of(slot);
    if (!r) return;
    for (int32_t s = 0; s < mc_high_water && s < mc_pool_size; ++s) {
        // The pool is read anew for each slot, because the event handlers run inside this loop.
        tmc& d = mc_pool[static_cast<size_t>(s)];
        if (d.kind != mc_kind_defend && d.kind != mc_kind_attack && d.kind != mc_kind_patrol) continue;
        const tmckind& rules = mc_kinds[d.kind].rules;
        tmcregistry** link = rules.registry_link ? rules.registry_link(d) : nullptr;
        if (!link || *link != r) continue;
        *link = nullptr;  // the dependant does not lower this Registry's user count
        // The id is copied first, as the event needs it after free_mc has released the command.
        const int32_t dependant = d.id;
        if (free_mc(dependant)) raise_event_2(zuve_event::McDone, dependant, -2);
    }
    mc_pool[static_cast<size_t>(slot)].registry = nullptr;
    delete r;
}

void mc_registry_save(const tmcregistry& r) {
    save_int_line(kw("IDENT"), r.id);
    save_int_line(kw("SIDE"), r.side);
    save_int_line(kw("DEFEND"), r.defend_users);
    save_int_line(kw("ATTACK"), r.attack_users);
    save_int_line(kw("PATROL"), r.patrol_users);
    save_keyword(kw("REFRESH_TIME"));
    save_int(r.refresh_counter);
    save_int(r.refresh_time);
    save_newline();
    save_place_kw(kw("AREA_TO_GUARD"), r.area_to_guard);
    save_newline();
    save_place_kw(kw("AREA_TO_PROTECT"), r.area_to_protect);
    save_newline();
    save_bool_line(kw("IGNORE_FOG"), r.ignore_fog);
    save_bool_line(kw("ONLY_IMPORTANT"), r.only_important);
    save_strength(r.strength);
    save_int_line(kw("EXPIRE_STOPS_TO_ATTACK"), r.expire_stops_to_attack);
    save_int_line(kw("EXPIRE_LEAVES_AREA"), r.expire_leaves_area);
    if (r.units_to_protect.count > 0) {
        save_keyword(kw("UNITS_TO_PROTECT"));
        save_intlist(r.units_to_protect);
    }
    if (r.dead_units.count > 0) {
        save_keyword(kw("DEADUNIT"));
        save_intlist(r.dead_units);
    }
    // Only found units have their expiry written. The scan leaves the others it visits at 0, which
    // is also what a new record holds on load.
    if (r.found_count > 0) {
        save_keyword(kw("UNITS"));
        save_int(r.found_count);
        save_newline();
        for (int32_t i = 0; i < r.found_count; ++i) {
            if (i > 0 && i % 20 == 0) save_newline();
            save_int(r.found[static_cast<size_t>(i)]);
        }
        // All unit numbers come first and then all expiry times in the same order; the loader
        // reads them in two passes for that reason.
        save_newline();
        for (int32_t i = 0; i < r.found_count; ++i) {
            if (i > 0 && i % 20 == 0) save_newline();
            save_int(r.expiry[static_cast<size_t>(r.found[static_cast<size_t>(i)])]);
        }
        save_newline();
    }
    save_keyword(kw("LAST"));
    save_int(r.last_count);
    save_int(r.last_sum);
    save_newline();
    save_bool_line(kw("BUILDING"), r.count_buildings);
}

tmcregistry* mc_registry_load() {
    // The smart pointer frees the half-read record if reading ends in an exception; release hands
    // it to the caller once the end keyword is met.
    auto r = std::make_unique<tmcregistry>();
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_SPECS")) return r.release();
        if (k == kw("IDENT")) {
            r->id = load_int();
        } else if (k == kw("SIDE")) {
            r->side = load_int();
        } else if (k == kw("DEFEND")) {
            r->defend_users = load_int();
        } else if (k == kw("ATTACK")) {
            r->attack_users = load_int();
        } else if (k == kw("PATROL")) {
            r->patrol_users = load_int();
        } else if (k == kw("REFRESH_TIME")) {
            r->refresh_counter = load_int();
            r->refresh_time = load_int();
        } else if (k == kw("AREA_TO_GUARD")) {
            load_place(r->area_to_guard);
        } else if (k == kw("AREA_TO_PROTECT")) {
            load_place(r->area_to_protect);
        } else if (k == kw("IGNORE_FOG")) {
            r->ignore_fog = load_bool();
        } else if (k == kw("ONLY_IMPORTANT")) {
            r->only_important = load_bool();
        } else if (k == kw("STRENGTH")) {
            load_strength(r->strength);
        } else if (k == kw("EXPIRE_STOPS_TO_ATTACK")) {
            r->expire_stops_to_attack = load_int();
        } else if (k == kw("EXPIRE_LEAVES_AREA")) {
            r->expire_leaves_area = load_int();
        } else if (k == kw("UNITS_TO_PROTECT")) {
            load_intlist(r->units_to_protect);
        } else if (k == kw("DEADUNIT")) {
            load_intlist(r->dead_units);
        } else if (k == kw("UNITS")) {
            const int32_t count = load_int();
            // Checked before anything is stored, because the count bounds the writes into found.
            // Each unit number is checked as well, since it becomes an index into expiry.
            if (count < 0 || count > max_units)
                raise_load_error("Registered unit count " + std::to_string(count) + " outside 0.." + std::to_string(max_units));
            r->found_count = 0;
            for (int32_t i = 0; i < count; ++i) {
                const int32_t n = load_int();
                if (n < 1 || n > max_units)
                    raise_load_error("Registered unit " + std::to_string(n) + " outside 1.." + std::to_string(max_units));
                r->found[static_cast<size_t>(i)] = n;
            }
            for (int32_t i = 0; i < count; ++i) r->expiry[static_cast<size_t>(r->found[static_cast<size_t>(i)])] = load_int();
            r->found_count = count;
        } else if (k == kw("LAST")) {
            r->last_count = load_int();
            r->last_sum = load_int();
        } else if (k == kw("BUILDING")) {
            r->count_buildings = load_bool();
        } else {
            refuse_specs_keyword(k);
        }
    }
}

}  // namespace vnta
