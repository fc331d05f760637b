/*
 * Ends a unit's finished action and decides what follows. complete_unit_action picks a handler by
 * the action number, and the handler either calls end_action or starts a new round or follow-on
 * action with begin_action. Long jobs are therefore built from short rounds, with their progress
 * kept on the unit in nostop or action_par between calls. Handlers that change a unit's side take
 * it off the map first and put it back afterwards, then renew base links, factory links and
 * events. Releasing a newly built vehicle and placing a behemoth's parts are separate entry
 * points.
 */
#include "sim/action_completion.hpp"

#include <array>

#include "base/random_streams.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "sim/action_ticks.hpp"
#include "sim/animal_behaviour.hpp"
#include "sim/base_rules.hpp"
#include "sim/building_occupants.hpp"
#include "sim/clear_way.hpp"
#include "sim/experience.hpp"
#include "sim/group_command_hooks.hpp"
#include "world/game_globals.hpp"
#include "sim/health.hpp"
#include "sim/hits.hpp"
#include "world/map_marks.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/selection_state.hpp"
#include "sim/side_statistics.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/tick_steps.hpp"
#include "sim/unit_actions.hpp"
#include "sim/unit_creation.hpp"
#include "sim/sight.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_removal.hpp"
#include "sim/unit_tasks.hpp"
#include "sim/weapon_links.hpp"
#include "sim/work_effects.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_tuning.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_grid.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

namespace {

constexpr int32_t text_hacked = 452;
constexpr int32_t text_building_done = 453;
constexpr int32_t text_upgrade_done = 454;
constexpr int32_t text_research_done = 462;
constexpr int32_t upgrade_hacking = 29;
constexpr int32_t upgrade_contamination = 25;
// Each round of action 55 adds 20 to nostop and the test is "greater than", so counting from 0 the
// rocket goes off on the ninth round, at 180; the eighth gives 160.
constexpr int32_t rocket_fire_count = 174;
// Compared with action_par[2] before 20 is added: starting from 0, the wait is renewed nine times
// (at 0, 20 up to 160) and given up when the count stands at 180.
constexpr int32_t site_wait_limit = 175;

// Both bounds are inclusive, so callers depend on the building kinds between lo and hi being
// numbered next to each other.
bool kind_in(pjednotka u, int32_t lo, int32_t hi) {
    const int32_t k = unit_building_kind(u);
    return is_building(u) && k >= lo && k <= hi;
}

void side_text(int32_t side, int32_t text, int32_t ms) { show_side_text_message(side, text, ms, 0); }

// Takes a building off the map, lets `change` act on it and puts it back with its values renewed.
template <class Change>
void replace_building(pjednotka b, Change change) {
    // The hexes are vacated before the change and occupied after it, so the map never holds an
    // entry made under the old side or values. A change made outside this bracket would leave the
    // surroundings counted for the old state.
    vacate_unit_hexes_with_surroundings(b, true);
    change();
    update_building_stats(b);
    occupy_unit_hexes_with_surroundings(b, true);
}

// ---- 1..6: a step ----

void step_done(pjednotka u) {
    // A vehicle that finished action 1, 2 or 3 also settles the unit pushing it: the pusher's
    // running action is set to progress 1 of 100, and it is cancelled outright when je_presne_za
    // does not hold for the pair.
    if (is_vehicle(u) && u->action <= 3) {
        if (pjednotka pusher = pusher_of(u)) {
            pusher->action_progress = 1;
            pusher->action_duration = 100;
            if (!je_presne_za(pusher, u)) pusher->action = 0;
        }
    }
    if (u->gallop_state == 2) u->gallop_state = 0;
    if (is_vehicle(u) && u->move_class == 7) u->arrival_tick = 1;
    // A wild tiger or class-21 creature without tasks may walk on at once instead of going idle.
    if (is_wild_creature(u) && !u->tasks && (u->class_ == class_tiger || u->class_ == class_21_creature)) {
        // The action is cleared first so that a nonzero value after the idle call can only mean
        // that a new action was started. In that case the function must return, because end_action
        // would end the action just begun.
        u->action = 0;
        if (u->class_ == class_tiger) {
            tiger_idle(u, tiger_idle_chance, true);
        } else {
            class21_idle(u, 10, true);
        }
        if (u->action != 0) return;
    }
    end_action(u);
}

// ---- 11: animations ----

void animation_done(pjednotka u) {
    // Sets anim_state together with its matching duration. The state is used directly as an index
    // into anim_11_durations, so it has to be a valid animation number.
    auto start = [u](int32_t anim, int32_t progress) {
        u->anim_state = anim;
        begin_action(u, 11, progress, anim_11_durations[static_cast<size_t>(anim)]);
    };
    // Animation 11 leads into 12, which repeats until there is a reason to leave it; 13 then plays
    // once and falls through to end_action. Any other animation ends after one run.
    if (u->anim_state == 11) {
        start(12, 0);
        return;
    }
    if (u->anim_state == 12) {
        if (head_letter_of(u) == 'U' && u->driver) {
            eject_driver(u);
            start(13, 0);
        } else if (u->tasks || u->driver) {
            // Tasks or a driver end the loop at once. Otherwise each round draws from the random
            // stream with a threshold of 20 in 1000; the draw is skipped when the earlier tests
            // succeed, so reordering the branches would change the sequence of numbers.
            start(13, 0);
        } else if (random_stream_6(1000) < 20) {
            start(13, 0);
        } else {
            start(12, 1);
        }
        return;
    }
    end_action(u);
}

// ---- 18: a building finished ----

void building_done(pjednotka b) {
    b->max_hp = hranice_zdravi;
    // The builder is unlinked from the site, taken off its hexes and moved inside. It gets the
    // building as its container and the building's position only if add_occupant accepts it;
    // otherwise it stays off the map with placed at 0.
    if (pjednotka builder = b->builder) {
        b->builder = nullptr;
        if (builder->placed) {
            vacate_unit_hexes(builder, true);
            builder->placed = 0;
        }
        if (add_occupant(b, builder)) {
            builder->inside = b;
            set_unit_position(builder, b->x, b->y);
            push_task(builder, 0)->letter = 'u';
        }
        request_panel_refresh(b, false);
    }
    // The construction action has to end before the kind-specific part below, since that part may
    // begin the building's first work action and a later end_action would cancel it.
    end_action(b);
    replace_building(b, [] {});
    units_changed = true;
    const int32_t k = unit_building_kind(b);
    if (k == b_behemoth) {
        begin_action(b, 53, 0, 1);
    } else {
        // The weapon chosen for the site is in action_par[2]. Values of 0 and 1 are treated as no
        // weapon here, and values above the weapon table's limit are ignored.
        if ((k == b_bunker || k == b_turret) && b->action_par[2] > 1 && b->action_par[2] <= def_weapons_max) {
            set_unit_weapon(b, b->action_par[2], false);
        }
        if (k == b_workshop || k == b_factory || is_extension_kind(k)) link_factory_extensions(b->side);
        if (k == b_warehouse && b->hp > hranice_umirani) {
            link_buildings_to_bases();
            update_bases(0);
        }
        if (k == b_depot && b->hp > hranice_umirani) relink_base_buildings(b->base);
        if (k >= b_oil_power && k <= b_xenorite_mine) {
            // Power plants work with action 28 and mines with 27, which relies on the plant kinds
            // being numbered before the mine kinds.
            const int32_t work = k <= b_xenorite_power ? 28 : 27;
            if (b->hp <= hranice_umirani) {
                // A building too damaged to work notes its work action in suspend and begins
                // action 29 instead, so the kind of work is not lost.
                b->suspend = work;
                begin_action(b, 29, 1, building_work_duration(b));
            } else {
                begin_action(b, work, 1, building_work_duration(b));
            }
        }
    }
    update_unit_base(b);
    const tdefbuilding* def = b->btype < def_buildings.buildings.size() ? &def_buildings.buildings[b->btype] : nullptr;
    // A building type outside the definition table counts as newly built, as does one that is not
    // an upgrade of another; this selects both the text and the event.
    const bool fresh = !def || def->upgraded_from == -1;
    side_text(b->side, fresh ? text_building_done : text_upgrade_done, 1500);
    raise_event_1(fresh ? zuve_event::BuildingComplete : zuve_event::UpgradeComplete, b->id);
    if (info_unit && is_building(info_unit)) request_panel_refresh(info_unit, false);
}

// ---- 23: production done ----

bool production_done(pjednotka f) {
    // A chassis in construct[1] means a vehicle was made. The factory goes to action 24 and the
    // result is true; the vehicle itself is created by release_built_vehicle. Without a chassis
    // the product is a weapon for the turret in action_ref.
    if (f->construct[1] != 0) {
        begin_action(f, 24, 1, 105);
        update_unit_base(f);
        release_waiting_occupants(f);
        return true;
    }
    if (pjednotka turret = f->action_ref) {
        // The turret's action is cleared even if the weapon number is out of range; in that case
        // it keeps the weapon it has, and the event is still raised.
        turret->action = 0;
        const int32_t w = f->construct[4];
        if (w >= 1 && w <= def_weapons_max) set_unit_weapon(turret, w, false);
        units_changed = true;
        update_unit_base(f);
        raise_event_2(zuve_event::WeaponPlaced, turret->id, f->id);
    }
    f->action_ref = nullptr;
    release_waiting_occupants(f);
    end_action(f);
    return false;
}

// ---- 26: research done ----

void research_done(pjednotka lab) {
    const int32_t t = lab->research;
    const int32_t side = lab->side;
    if (t >= 1 && t <= side_tech_count && side <= 8) {
        tsidetech& st = side_techs[static_cast<size_t>(t)][static_cast<size_t>(side)];
        // The effects, event, text and statistics run once per technology and side. A laboratory
        // that finishes something the side already knows just ends its action and lets its waiting
        // occupants go.
        if (!st.researched) {
            st.researched = 1;
            st.available = 0;
            if (t >= 48 && t <= 68) refresh_sight_after_technology(t, side);
            if (t == tech_StimDrugs) update_all_unit_stats(true, false, false, side);
            if (t == tech_SibDet) refresh_scientist_sight(side);
            if (t == 24) raise_event_1(zuve_event::ArtifactResearchComplete, lab->id);
            raise_event_2(zuve_event::ResearchComplete, t, lab->id);
            side_text(side, text_research_done, 1500);
            add_statistics_event(stat_research_finished, side, 0);
            request_panel_refresh(lab, true);
        }
        end_action(lab);
        update_unit_base(lab);
        release_waiting_occupants(lab);
        return;
    }
    raise_event_1(zuve_event::SpecResearchComplete, lab->id);
    lab->action_ref = nullptr;
    end_action(lab);
    update_unit_base(lab);
}

// ---- 35: taming ----

// The tamer goes on with the next animal in reach: facing it he tames on, else he turns to it.
bool tame_next(pjednotka u, pjednotka animal) {
    const pjednotka next = find_tameable(u, animal);
    if (!next || next->side == u->side || !unit_can_act(u)) return false;
    const int32_t want = hex_direction_to(u->x, u->y, next->x, next->y);
    if (want == u->dir % 6) {
        u->action_ref = next;
        begin_action(u, 35, 1, 40);
    } else {
        // Counts the turns from the current direction up to the wanted one, wrapped to 0..5. From
        // 4 to 5 it is 1, giving action 8 and next direction 5; from 4 to 1 it is 3, giving action
        // 7 and next direction 3. The added 6 keeps the remainder from being negative.
        const int32_t clockwise = ((want - u->dir) % 6 + 6) % 6;
        const int32_t turn = clockwise > 2 ? 7 : 8;
        u->move_step = static_cast<uint8_t>((u->dir + (turn == 7 ? 5 : 1)) % 6);
        begin_action(u, turn, 1, 5);
    }
    return true;
}

// With a 'T' task there are three outcomes: an own mastodont replaces the task by an 'E' task on
// that animal, a tiger tamed by this unit or no further animal drops the task, and otherwise
// tame_next has already begun an action, so the function returns without ending it.
void taming_done(pjednotka u) {
    pjednotka animal = u->action_ref;
    if (head_letter_of(u) == 'T') {
        if (is_mastodont(animal) && animal->side == u->side) {
            drop_current_task(u, false);
            ttasknode* ride = append_task(u, u->plan_flag);
            ride->letter = 'E';
            ride->target = animal;
        } else if ((is_tiger(animal) && animal->tamer == u) || !tame_next(u, animal)) {
            drop_current_task(u, false);
        } else {
            return;
        }
    }
    end_action(u);
}

// ---- 36: a building captured ----

bool capturable(pjednotka captor, pjednotka b) {
    if (!is_building(b) || b->side == captor->side || b->occupant_count != 0) return false;
    const int32_t k = unit_building_kind(b);
    // A building that belongs to a base cannot be captured by itself unless it is a depot,
    // warehouse or fort. An occupied building is refused whatever its kind.
    return b->base == 0 || k == b_depot || k == b_warehouse || k == b_fort;
}

// The link is stored on the factory's side, in slots 1 to 5, so all units are searched for a
// workshop or factory that names this extension.
bool extension_with_factory(pjednotka b) {
    if (!is_extension_kind(unit_building_kind(b))) return false;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        pjednotka f = Jednotky[static_cast<size_t>(id)];
        if (!f || !kind_in(f, b_workshop, b_factory)) continue;
        for (size_t i = 1; i <= 5; ++i)
            if (f->extensions[i] == b) return true;
    }
    return false;
}

// A captured depot takes its base along: the base record and its resource pool change side, while
// the other buildings of that base get base 0 and keep their own side. Any other captured building
// leaves its base. The links are rebuilt afterwards from this new state.
void building_changes_side(pjednotka b, int32_t side) {
    const int32_t k = unit_building_kind(b);
    replace_building(b, [&] {
        set_unit_side(b, side);
        if (is_depot_kind(k) && b->base > 0) {
            const int32_t n = b->base;
            if (tbase* base = base_by_number(n)) {
                base->side = static_cast<uint8_t>(side);
                if (base->pool) base->pool->side = static_cast<uint8_t>(side);
            }
            for (int32_t id = 1; id <= jednotky_max_id; ++id) {
                pjednotka o = Jednotky[static_cast<size_t>(id)];
                if (o && o != b && is_building(o) && o->base == n) o->base = 0;
            }
        } else {
            b->base = 0;
        }
        free_unit_tasks(b);
        b->transport = nullptr;
        b->cargo_kind = 0;
    });
    // Extensions follow their factory, and each needs its own removal and return to the map
    // because it occupies hexes of its own.
    if (k == b_workshop || k == b_factory) {
        for (size_t i = 1; i <= 5; ++i) {
            pjednotka e = b->extensions[i];
            if (!e) continue;
            replace_building(e, [&] { set_unit_side(e, side); });
            recolor_unit_palettes(e);
        }
    }
    link_buildings_to_bases();
    recolor_unit_palettes(b);
    link_factory_extensions(0);
    update_bases(0);
}

// The conditions are tested again at the end of the round, since the building may have gained
// occupants or changed side meanwhile. The 'e' task is dropped before the extension test, so a
// refused extension does not leave the captor trying again.
void capture_done(pjednotka captor) {
    pjednotka b = captor->action_ref;
    if (!b || !capturable(captor, b) || captor->action_duration > capture_last_round) {
        end_action(captor);
        return;
    }
    if (captor->tasks && captor->tasks->letter == 'e' && captor->tasks->target == b) drop_current_task(captor, false);
    // Kept now because the building's side is overwritten below, while the attitude test, the
    // event and both statistics entries need the former owner.
    const int32_t old_side = b->side;
    // Links are renewed first so that extension_with_factory reads current slots; an extension
    // attached to a factory cannot be taken separately.
    link_factory_extensions(old_side);
    if (extension_with_factory(b)) {
        end_action(captor);
        return;
    }
    const int32_t k = unit_building_kind(b);
    building_changes_side(b, captor->side);
    if (is_person(captor) && captor->side <= 8 && old_side <= 8 &&
        side_attitudes[captor->side][static_cast<size_t>(old_side)] == att_enemy) {
        add_experience(captor, 2, is_depot_kind(k) ? 5000 : 1000);
    }
    raise_event_3(zuve_event::BuildingCaptured, b->id, old_side, captor->id);
    say(2, captor, 8, 0, 0);
    add_statistics_event(stat_building_lost_to, old_side, captor->side);
    add_statistics_event(stat_building_taken_from, captor->side, old_side);
    units_changed = true;
    clear_unit_presets(b);
    b->suspend = 0;
    if (k == b_workshop || k == b_factory || (k >= b_lab && k <= b_lab_full)) append_task(b, 0)->letter = 'x';
    replace_unit_references(b, nullptr, "x");
    captor->action_ref = nullptr;
    end_action(captor);
}

// ---- 39, 41..43 ----

void reload_done(pjednotka u) {
    const int32_t w = is_building(u) ? u->turret_weapon : u->weapon;
    // A weapon number outside the table gives a duration of 1, so the reload still passes on to
    // action 40.
    const int32_t d = w >= 1 && w <= def_weapons_last ? def_vehicles.weapons[static_cast<size_t>(w)].attack.frequency[2] : 1;
    begin_action(u, 40, 1, d);
}

void charge_done(pjednotka u) {
    const ttasknode* t = u->tasks;
    if (t && t->letter == 'p') {
        // A param1 of 1 places a remote charge and the unit stays; any other value places a timed
        // one and adds tasks to flee from the unit's present hex.
        if (t->param1 == 1) {
            place_remote_charge(u);
        } else {
            place_timed_charge(u);
            push_flee_tasks(u, u->x, u->y, 4);
        }
        say(2, u, 3, 0, 0);
    }
    end_action(u);
}

// Looks at the six neighbouring hexes, skipping those off the map. Buildings, units of nation 0
// and friendly units do not count as hostile.
bool hostile_beside(pjednotka u) {
    for (size_t d = 0; d < 6; ++d) {
        const int32_t x = u->x + hex_dx[d], y = u->y + hex_dy[d];
        if (!hex_in_map(x, y)) continue;
        pjednotka o = unit_on_hex(x, y);
        if (o && o != u && (is_person(o) || is_vehicle(o)) && o->nation != 0 && !is_friendly_to(u, o)) return true;
    }
    return false;
}

// Invisibility lasts in rounds of 10 for as long as no hostile unit is adjacent, no task is
// waiting and the unit can act. When one of these fails, the event is raised and action_par[0] is
// cleared.
void invisible_done(pjednotka u) {
    if (!hostile_beside(u) && !u->tasks && unit_can_act(u) && is_invisible_person(u)) {
        begin_action(u, 43, 0, 10);
        return;
    }
    raise_event_1(zuve_event::Deinvisibled, u->id);
    u->action_par[0] = 0;
    end_action(u);
}

// ---- 44: hacking ----

void take_over_vehicle(pjednotka hacker, pjednotka v) {
    // Side and number are both replaced during the takeover, so the old values are saved for the
    // capture event and the statistics.
    const int32_t old_side = v->side;
    const int32_t old_id = v->id;
    v->selected = 0;
    vacate_unit_hexes(v, true);
    set_unit_side(v, hacker->side);
    v->unitmode = 1;
    v->state = 3;
    // References to the vehicle are cleared before renumber_vehicle, so units that were dealing
    // with it under its former owner do not carry on with it afterwards.
    replace_unit_references(v, nullptr);
    renumber_vehicle(v);
    recolor_unit_palettes(v);
    update_unit_stats(v);
    Place_unit(v, true);
    free_unit_tasks(v);
    units_changed = true;
    side_text(hacker->side, text_hacked, 3000);
    if (head_letter_of(hacker) == 'k') drop_current_task(hacker, false);
    v->mc_id = 0;
    raise_event_4(zuve_event::VehicleCaptured, v->id, old_id, old_side, hacker->id);
    if (hacker->mc_id != 0 && group_command_hooks.repair_unit_done) group_command_hooks.repair_unit_done(hacker, v);
    say(2, hacker, 9, 0, 0);
    add_experience(hacker, 4, 1000);
    add_statistics_event(stat_unit_lost_to, old_side, hacker->side);
    add_statistics_event(stat_unit_taken_from, hacker->side, old_side);
    clear_unit_presets(v);
    // The computer vehicle count of the hacker's side rises only if each side holds the other as a
    // friend; both directions are checked because attitudes need not be mutual.
    if (hacker->side <= 8 && old_side <= 8 && side_attitudes[hacker->side][static_cast<size_t>(old_side)] == att_friend &&
        side_attitudes[static_cast<size_t>(old_side)][hacker->side] == att_friend) {
        ++side_state[hacker->side].computer_vehicles;
    }
}

bool faces(pjednotka u, pjednotka target) { return hex_direction_to(u->x, u->y, target->x, target->y) == u->dir; }

void hacking_done(pjednotka u) {
    pjednotka v = u->action_ref;
    if (v && is_vehicle(v) && unit_beside_unit(u, v)) {
        // Progress counts only in rounds where the hacker faces the vehicle. If he does not, the
        // restart below turns him, so the next round can count.
        if (faces(u, v)) u->nostop += 10;
        // The upgrade value works as a percentage of the delay: with 80 and a hackdelay of 200 the
        // threshold is 160, reached after 16 facing rounds of 10. Multiplying before dividing
        // keeps the precision.
        if (u->nostop >= upgrade_value(upgrade_hacking, u->side) * def_game.hackdelay / 100) {
            u->nostop = 0;
            take_over_vehicle(u, v);
            end_action(u);
            return;
        }
    }
    const ttasknode* t = u->tasks;
    if (t && t->letter == 'k' && t->target && unit_can_act(u)) {
        u->dir = static_cast<uint8_t>(hex_direction_to(u->x, u->y, t->target->x, t->target->y));
        u->action_ref = t->target;
        u->state = 4;
        begin_action(u, 44, 0, 10);
        return;
    }
    end_action(u);
}

// ---- 47: contaminating ----

void contamination_done(pjednotka u) {
    const ttasknode* t = u->tasks;
    // A unit at or below the dying threshold may go on while it still has health and stim_keeps_up
    // holds.
    const bool fit = u->hp > hranice_umirani || (u->hp > 0 && stim_keeps_up(u));
    if (!t || t->letter != 'G' || !fit) {
        end_action(u);
        return;
    }
    u->nostop += 20;
    if (u->nostop >= def_game.contaminatedelay) {
        const int32_t up = upgrade_value(upgrade_contamination, u->side);
        tdamage damage{};
        // Damage slots run from 1 to 3 while the definition table starts at 0, hence the shift by
        // one; slot 0 stays zero. A base value of 200 with an upgrade value of 150 gives 300.
        for (size_t i = 0; i < 3; ++i) damage[i + 1] = def_game.contamination_damage[i] * up / 100;
        // The hex is copied out of the task because drop_current_task below removes that task,
        // after which t must not be read.
        const int32_t x = t->x, y = t->y;
        queue_hit(def_game.contamination_duration, 20, nullptr, damage, x, y, 0);
        raise_event_3(zuve_event::SibDepositContaminated, u->id, x, y);
        drop_current_task(u, false);
        say(2, u, 3, 0, 0);
        u->spare_byte_32 = contaminated_mark;
        u->nostop = 0;
        end_action(u);
        return;
    }
    if (unit_can_act(u)) {
        u->state = 4;
        begin_action(u, 47, 0, 20);
        return;
    }
    end_action(u);
}

// ---- 50, 52, 54, 55, 56 ----

void dismantle_done(pjednotka u) {
    // Takes back this unit's share in the target's count of dismantlers. A unit with another 'Y'
    // task at its head keeps its mode; otherwise it returns to attack mode 1.
    if (pjednotka target = u->action_ref) --target->dismantle;
    if (head_letter_of(u) != 'Y') {
        set_human_attack_mode(u, 1);
        request_panel_refresh(u, false);
    }
    end_action(u);
}

void recycling_done(pjednotka b) {
    pjednotka v = b->action_ref;
    if (v && is_vehicle(v)) {
        // The cost is computed with a factor of 0.5 while the vehicle still exists, as
        // destroy_unit follows. Combustion vehicles also return their remaining fuel, converted
        // into units of material slot 2.
        const tmaterials5 parts = vehicle_cost_parts(v->chassis, v->engine, v->control, v->weapon, 0.5);
        tmaterials back{0, parts[1], parts[2], parts[3]};
        if (v->engine == engine_combustion) back[2] += v->fuel / fuel_per_resource_unit;
        add_base_resources(b->base, back);
        v->placed = 0;
        destroy_unit(v, false, false);
        units_changed = true;
        request_panel_refresh(b, false);
    }
    b->action_ref = nullptr;
    end_action(b);
}

void site_wait_done(pjednotka u) {
    const ttasknode* t = u->tasks;
    if (t && (t->letter == 'B' || t->letter == 'f')) {
        pjednotka on = hex_in_map(t->x, t->y) ? unit_on_hex(t->x, t->y) : nullptr;
        // Waiting goes on while no building stands on the task's hex and the limit is not reached.
        // Once either changes, the 'B' or 'f' task is dropped so the unit does not wait for the
        // same site again.
        if (u->action_par[2] < site_wait_limit && !is_building(on)) {
            u->action_par[2] += 20;
            begin_action(u, 54, 1, 20);
            return;
        }
        drop_current_task(u, false);
    }
    end_action(u);
}

void rocket_done(pjednotka u) {
    u->nostop += 20;
    if (u->nostop > rocket_fire_count) {
        // The attack has no target unit; the two action parameters are passed in its place.
        // Afterwards the launcher's weapon is exchanged for its remainder, so the rocket cannot be
        // fired twice.
        all_unit_steps.perform_attack(u, nullptr, u->action_par[0], u->action_par[1], 1, 0);
        const int32_t w = is_building(u) ? u->turret_weapon : u->weapon;
        set_unit_weapon(u, w == 8 ? us_xenorium_rocket_remainder : ru_xenorium_rocket_remainder, false);
        u->nostop = 0;
        end_action(u);
        return;
    }
    if (unit_can_act(u)) {
        begin_action(u, 55, 1, 20);
        return;
    }
    end_action(u);
}

void materialised(pjednotka u) {
    say(9, u, 35, 0, 0);
    pjednotka speaker = nearest_speaker(u->x, u->y, u->side);
    if (speaker && speaker != u) say(6, speaker, 28, 0, 0);
    end_action(u);
}

}  // namespace

// Returns the first chassis of the behemoth type, whatever the nation, or 0 if the tables have
// none. Callers must treat 0 as no chassis.
int32_t behemoth_chassis(int32_t /*nation*/) {
    for (int32_t c = 1; c <= def_chassis_max && c <= def_chassis_last; ++c) {
        if (def_vehicles.chassis[static_cast<size_t>(c)].vehicle_type == vehicle_type_behemoth) return c;
    }
    return 0;
}

// The result is true only for action 23 when a vehicle was produced and the factory has moved to
// action 24. Action numbers without a case of their own simply end.
bool complete_unit_action(pjednotka u) {
    switch (u->action) {
        case 1: case 2: case 3: case 4: case 5: case 6: step_done(u); break;
        case 11: animation_done(u); break;
        case 12:
            u->arrival_tick = 1;
            end_action(u);
            break;
        case 13:
            u->arrival_tick = 0;
            end_action(u);
            break;
        case 18: building_done(u); break;
        case 21: materialised(u); break;
        case 22:
            change_human_class(u, u->other_value);
            end_action(u);
            break;
        case 23: return production_done(u);
        case 26: research_done(u); break;
        case 33:
        case 34: {
            // The target is read before end_action and the attack begins after it, so ending the
            // aiming action can neither lose the target nor stop the new attack.
            pjednotka target = u->action_ref;
            end_action(u);
            if (target) start_attack(u, target);
            break;
        }
        case 35: taming_done(u); break;
        case 36: capture_done(u); break;
        case 39: reload_done(u); break;
        case 41: charge_done(u); break;
        case 42:
            if (unit_can_act(u)) begin_action(u, 43, 0, 10);
            else end_action(u);
            break;
        case 43: invisible_done(u); break;
        case 44: hacking_done(u); break;
        case 46:
            if (has_double_laser(u)) link_double_lasers(u);
            end_action(u);
            break;
        case 47: contamination_done(u); break;
        case 48:
            request_panel_refresh(u, false);
            end_action(u);
            break;
        case 50: dismantle_done(u); break;
        case 52: recycling_done(u); break;
        case 54: site_wait_done(u); break;
        case 55: rocket_done(u); break;
        case 56:
            end_action(u);
            replace_building(u, [] {});
            break;
        // Restarts itself in rounds of 20 without a condition, so a unit in this action stays in
        // it until something else changes the action.
        case action_off_map: begin_action(u, action_off_map, 1, 20); break;
        default: end_action(u); break;
    }
    return false;
}

// Builds the vehicle described in construct[1] to construct[4] in front of the factory. False
// means nothing was created; construct is left as it was, so the call can be repeated once the
// lane is free.
bool release_built_vehicle(pjednotka f) {
    const int32_t chassis = f->construct[1];
    if (chassis < 1 || chassis > def_chassis_max || chassis > def_chassis_last) return false;
    tvehiclecreate request;
    // The new vehicle's centre lies 4 hexes ahead for a chassis of size 3 and 5 hexes for other
    // sizes. For a size 3 chassis in direction d, that is the factory's position plus 4 times the
    // step of d.
    const int32_t ahead = def_vehicles.chassis[static_cast<size_t>(chassis)].unit_size == 3 ? 4 : 5;
    const size_t d = f->dir % 6;
    request.head.x = f->x + ahead * hex_dx[d];
    request.head.y = f->y + ahead * hex_dy[d];
    request.head.dir = f->dir;
    request.head.side = f->side;
    request.head.nation = f->nation;
    request.head.hp = 1000;
    request.head.place = 1;
    request.chassis = chassis;
    request.engine = f->construct[2];
    request.control = f->construct[3];
    request.weapon = f->construct[4];
    request.fuel = request.engine == engine_solar ? 50 : 100;
    // The lane out of the factory is cleared up to one hex past the new vehicle's.
    clear_exit_lane(f, ahead);
    if (!can_create_vehicle(request)) return false;
    pjednotka v = create_vehicle(request);
    if (!v) return false;
    if (v->control == control_manual) {
        pjednotka driver = nullptr;
        // The first pass takes the first occupant, in slot order, of class type 1, 2 or 4. Class
        // type 3 is accepted only in the second pass, when nobody else fits. If no one is found,
        // the vehicle is released without a driver.
        for (size_t pass = 0; pass < 2 && !driver; ++pass) {
            for (size_t i = 1; i <= f->occupant_count && i <= max_occupants && !driver; ++i) {
                pjednotka p = f->occupants[i];
                const uint8_t ct = p ? human_class_type(p) : 0;
                const bool fits = pass == 0 ? (ct == 1 || ct == 2 || ct == 4) : (ct >= 1 && ct <= 4);
                if (fits) driver = p;
            }
        }
        if (driver) {
            remove_occupant(f, driver);
            driver->inside = nullptr;
            vacate_hexes_at_position(f, false);
            Place_unit(f, false);
            board_vehicle_in_place(driver, v);
            free_unit_tasks(driver);
            driver->mode_x = -1;
            driver->mode_y = v->id;
            request_panel_refresh(f, false);
        }
    }
    update_unit_stats(v);
    begin_action(v, 25, 1, 150);
    // The destination is set to the vehicle's own hex, so it does not start with a leftover or
    // zero goal.
    v->move_x = v->x;
    v->move_y = v->y;
    raise_event_2(zuve_event::VehicleConstructed, v->id, f->id);
    if (group_command_hooks.skirmish_vehicle_built) group_command_hooks.skirmish_vehicle_built(v);
    return true;
}

// Puts each part at an offset from the body, measured backwards and along the direction two steps
// round from the heading. Specs of 32 and 2 give two hexes back and one sideways. It has to run
// again whenever the body moves or turns, because parts hold absolute positions; empty part slots
// are skipped.
void move_behemoth_parts(pjednotka v) {
    if (!v || v->vehicle_type != vehicle_type_behemoth) return;
    v->weapon_dest_dir = static_cast<int16_t>(v->dir * 6);
    const size_t back = (v->dir + 3u) % 6, side = (v->dir + 2u) % 6;
    for (size_t i = 1; i <= behemoth_parts; ++i) {
        pjednotka p = v->parts[i];
        if (!p) continue;
        const int32_t a = p->specs[0] / 16, b = p->specs[1] / 2;
        set_unit_position(p, v->x + a * hex_dx[back] + b * hex_dx[side], v->y + a * hex_dy[back] + b * hex_dy[side]);
        p->dir = v->dir;
        p->weapon_dest_dir = v->weapon_dest_dir;
    }
}

}  // namespace vnta
