/*
 * Advances a unit's current action by one tick. run_action_work picks a work function by the
 * action code; that function moves action_progress, carries out its effect at a chosen progress
 * value and may put another action in place. Production, research and construction move when a
 * worker inside, or the builder, reaches a fixed point of its own progress count. Orders such as
 * pause or cancel arrive as the letter of the unit's head task. A true result tells the caller
 * that the unit's step ends here.
 */
#include "sim/action_ticks.hpp"

#include <array>
#include <cmath>
#include <initializer_list>

#include "zuve/event_table.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_threads.hpp"
#include "sim/action_completion.hpp"
#include "sim/base_rules.hpp"
#include "world/game_globals.hpp"
#include "sim/grass.hpp"
#include "sim/health.hpp"
#include "sim/hits.hpp"
#include "world/map_marks.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/unit_actions.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_removal.hpp"
#include "sim/unit_tasks.hpp"
#include "sim/weapon_links.hpp"
#include "sim/work_effects.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_techs.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_grid.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

void set_idle_state(pjednotka u) {
    if (is_building(u)) u->state = 4;
    else u->state = (u->unitmode && unit_can_act(u)) ? 3 : 4;
}

void end_action(pjednotka u) {
    u->action = 0;
    u->action_progress = 0;
    u->action_started = 1;
    set_idle_state(u);
}

void begin_action(pjednotka u, int32_t action, int32_t progress, int32_t duration) {
    u->action = action;
    u->action_progress = progress;
    u->action_duration = duration;
    u->action_started = 1;
}

// Does nothing for a null unit or when no hook is installed, so callers need not test for either.
void say(int32_t situation, pjednotka unit, int32_t number, int32_t value1, int32_t value2) {
    if (unit && unit_step_hooks.exclamation) unit_step_hooks.exclamation(situation, unit, number, value1, value2);
}

// A null unit gives 0 as well, so the result can be compared with a letter straight away.
uint8_t head_letter_of(pjednotka u) { return u && u->tasks ? u->tasks->letter : 0; }

void update_unit_base(pjednotka u) {
    if (u->base > 0) update_bases(u->base);
}

void release_waiting_occupants(pjednotka b) {
    // Occupant slots are numbered from 1. The loop stops at max_occupants even if occupant_count
    // says more, and empty slots are skipped.
    for (size_t i = 1; i <= b->occupant_count && i <= max_occupants; ++i) {
        pjednotka p = b->occupants[i];
        if (p && head_letter_of(p) == '[') drop_current_task(p, false);
    }
}

void refund_production(pjednotka f) {
    // At progress 300 of 600 the factor is 1 - 300 * 0.5 / 600 = 0.75, and a run that is nearly
    // done still returns about half. A duration of 0 gives the full refund and avoids the
    // division.
    const double factor = f->action_duration > 0 ? 1.0 - f->action_progress * 0.5 / f->action_duration : 1.0;
    const tmaterials5 parts = vehicle_cost_parts(f->construct[1], f->construct[2], f->construct[3], f->construct[4], factor);
    // Entries 1 to 3 of the cost fill the last three fields; the first field of the refund is
    // always 0.
    add_base_resources(f->base, tmaterials{0, parts[1], parts[2], parts[3]});
}

namespace {

constexpr int32_t exclamation_boarding = 15;

bool of_kind(pjednotka u, std::initializer_list<int32_t> kinds) {
    const int32_t k = unit_building_kind(u);
    for (int32_t x : kinds)
        if (k == x) return true;
    return false;
}

bool is_lab(pjednotka u) { return of_kind(u, {b_lab, b_lab_half, b_lab_full}); }
bool is_factory(pjednotka u) { return of_kind(u, {b_workshop, b_factory}); }

// Runs `work` for every occupant of the class type on the worker rhythm when it shows its turn.
template <class Work>
void worker_rhythm(pjednotka b, uint8_t class_type, Work work) {
    for (size_t i = 1; i <= b->occupant_count && i <= max_occupants; ++i) {
        pjednotka p = b->occupants[i];
        if (!p || human_class_type(p) != class_type) continue;
        // The reset comes before the test, so a worker's count runs through the 25 values 0 to 24.
        // idle_work advances it, as the person inside stays in action 0.
        if (p->action_progress > worker_rhythm_reset) p->action_progress = 0;
        if (p->action_progress == worker_rhythm_work) work(p);
    }
}

// A head task '_' (pause or resume) is dropped and the building switches to `action` with its
// bases updated; false when the head task is another.
bool switch_on_pause_task(pjednotka b, int32_t action) {
    // Callers pass 30 to pause and 23 or 26 to resume, and return at once on true, because the
    // action they were working on is no longer the current one.
    if (head_letter_of(b) != '_') return false;
    drop_current_task(b, false);
    b->action = action;
    update_unit_base(b);
    b->action_started = 1;
    return true;
}

// ---- 0: idle ----

void idle_work(pjednotka u) {
    if (is_building(u)) {
        u->state = 4;
        if (of_kind(u, {b_oil_mine, b_xenorite_mine})) {
            // A mine does not stay idle. It starts action 27 at progress 1, and the increment at
            // the end of this function already moves it to 2 on the same tick.
            begin_action(u, 27, 1, building_work_duration(u));
        } else if (of_kind(u, {b_armoury, b_barracks, b_breastwork, b_fort}) ||
                   (of_kind(u, {b_bunker}) && !base_without_power(u->base))) {
            // A bunker trains its occupants only while its base has power; the other four kinds
            // have no such condition here.
            for (size_t i = 1; i <= u->occupant_count && i <= max_occupants; ++i) {
                pjednotka p = u->occupants[i];
                // Adding the id spreads the training over the ticks: a person with id 30 trains at
                // progress 20, 45 and 70, one with id 31 a tick earlier.
                if (p && p->action == 0 && (p->action_progress + p->id) % 25 == 0) train_in_building(p, u);
            }
        }
    } else {
        set_idle_state(u);
    }
    ++u->action_progress;
}

// ---- 1..8, 33, 34: steps and turns ----

// The weapon direction (0..35) by one step.
void turn_weapon(pjednotka u, int32_t by) { u->weapon_dest_dir = static_cast<int16_t>(((u->weapon_dest_dir + by) % 36 + 36) % 36); }

// A vehicle whose attack cooldown is not 0 keeps its weapon direction during a step.
bool weapon_turns(pjednotka u) {
    const uint8_t r = u->weapon_rotation;
    return is_vehicle(u) && (r == 3 || r == 4 || r == 7) && u->attack_cooldown == 0;
}

// Whether the progress crossed a sixth of the duration on this tick.
bool crossed_sixth(pjednotka u) {
    // Must be asked before the progress is increased, as it compares p with p + 1. With a duration
    // of 30, p = 4 gives 30 / 30 = 1 against 24 / 30 = 0, a crossing. Below a duration of 6 one
    // tick can pass several sixths but still counts once. The products are 64 bits wide so that
    // they cannot overflow.
    const int64_t d = u->action_duration, p = u->action_progress;
    if (d <= 0) return false;
    return (p + 1) * 6 / d != p * 6 / d;
}

// The unit (and a pusher) moves from its hex into the one it steps to.
void enter_new_hex(pjednotka u) {
    // The hexes are given up while x, y and dir still describe the old place; Place_unit comes
    // after all three are new. Clearing `moving` keeps step_work from doing this twice in one
    // step.
    vacate_unit_hexes(u, true);
    u->moving = 0;
    set_unit_position(u, u->move_x, u->move_y);
    u->dir = u->move_dir;
    // A unit with plan_flag set takes its mode position along with it instead of keeping the old
    // one.
    if (u->plan_flag) {
        u->mode_x = u->x;
        u->mode_y = u->y;
    }
    trample_grass_under_unit(u, u->x, u->y, u->dir);
    Place_unit(u, true);
}

void step_work(pjednotka u) {
    u->state = 1;
    pjednotka pusher = is_vehicle(u) ? pusher_of(u) : nullptr;
    // The pusher takes over the vehicle's progress and duration, so both steps run in time and
    // both units change hex on the same tick.
    if (pusher) {
        pusher->action_progress = u->action_progress;
        pusher->action_duration = u->action_duration;
    }
    // A person stepping onto a hex with a driverless vehicle boards it. Such a person does not
    // enter the hex but stays on the old one until the last tick of the step.
    pjednotka boarding = nullptr;
    if (is_person(u) && hex_in_map(u->move_x, u->move_y)) {
        pjednotka on = unit_on_hex(u->move_x, u->move_y);
        if (on && on != u && is_vehicle(on) && !on->driver) boarding = on;
    }
    if (boarding) {
        if (u->action_progress + 1 == u->action_duration) {
            // plan_flag is saved first, so that the test after the call uses the value from before
            // boarding.
            const bool plan = u->plan_flag != 0;
            get_in_vehicle(u, boarding);
            if (plan) {
                // A mode_x of -1 means that mode_y holds a unit id and not a row; here it is the
                // vehicle's own id.
                boarding->mode_x = -1;
                boarding->mode_y = boarding->id;
            }
            say(2, u, exclamation_boarding, 0, 0);
            return;
        }
    } else if (u->moving && (u->action_duration + 1) / 2 < u->action_progress) {
        // With a duration of 30 the limit is 31 / 2 = 15, so the hex changes at progress 16, just
        // past the middle of the step.
        enter_new_hex(u);
        if (pusher && pusher->moving) enter_new_hex(pusher);
        if (is_behemoth(u) && u->action == 2) crush_environment_around(u);
    }
    // One hex direction equals six weapon directions, so six crossings swing the weapon by one hex
    // direction over the step.
    if (weapon_turns(u) && crossed_sixth(u)) {
        if (u->action == 1 || u->action == 4) turn_weapon(u, -1);
        if (u->action == 3 || u->action == 6) turn_weapon(u, 1);
    }
    ++u->action_progress;
}

void turn_work(pjednotka u) {
    u->state = 1;
    const bool left = u->action == 7 || u->action == 33;
    // The behemoth's weapon moves at progress 5, 11, 17 and so on, independent of the duration,
    // while the mastodont below uses sixths of the duration.
    if (is_behemoth(u) && u->attack_cooldown == 0 && u->action_progress % 6 == 5) {
        turn_weapon(u, left ? -1 : 1);
    }
    // The rider's weapon direction is changed here, not the animal's.
    if (is_mastodont(u) && u->driver && crossed_sixth(u)) turn_weapon(u->driver, left ? -1 : 1);
    // With a duration of 40 the turn happens at progress 21. Afterwards dir equals move_dir, so it
    // happens once. The hexes are vacated before dir changes, because the hexes covered can depend
    // on the direction.
    if (u->move_dir != u->dir && u->action_progress * 2 > u->action_duration) {
        vacate_hexes_at_position(u, false);
        u->dir = u->move_dir;
        Place_unit(u, false);
        trample_grass_under_unit(u, u->x, u->y, u->dir);
    }
    ++u->action_progress;
}

// ---- 11, 14, 15, 16, 18..20 ----

void animation_work(pjednotka u) {
    // Grass is eaten once, halfway through: with a duration of 60 at progress 29, on the hex two
    // steps ahead.
    if (u->anim_state == 10 && u->action_progress + 1 == u->action_duration / 2) {
        const int32_t d = u->dir;
        graze_hex(u->x + 2 * hex_dx[static_cast<size_t>(d)], u->y + 2 * hex_dy[static_cast<size_t>(d)]);
    }
    ++u->action_progress;
}

void heal_work(pjednotka u) {
    pjednotka patient = u->action_ref;
    // The whole effect falls on progress 0; later ticks just count. An action 14 begun at progress
    // 1 would therefore heal nobody.
    if (u->action_progress == 0 && patient) {
        heal_unit(u, patient);
        patient->healer = u;
        if (!patient->tasks && (u->tasks || patient->hp <= hranice_zraneni)) patient->plan = 0;
    }
    ++u->action_progress;
}

void stand_up_work(pjednotka u) {
    // Everything happens on the last tick. The old hexes are vacated while footprint_kind still
    // has its old value, and the unit is placed again with the new one.
    if (u->action_progress + 1 == u->action_duration) {
        vacate_unit_hexes(u, true);
        u->footprint_kind = 1;
        u->crawl = 0;
        const size_t d = u->move_step % 6;
        const int32_t x = u->x + hex_dx[d], y = u->y + hex_dy[d];
        // The unit then moves one hex in the direction of move_step, if that hex is free. Its own
        // hexes are already vacated, so they cannot be in its way. Otherwise it stands up where it
        // is.
        if (hex_in_map(x, y) && !hex_blocked(x, y) && !unit_on_hex(x, y)) {
            set_unit_position(u, x, y);
        }
        if (u->plan_flag) {
            u->mode_x = u->x;
            u->mode_y = u->y;
        }
        update_unit_stats(u);
        Place_unit(u, true);
        request_panel_refresh(u, false);
    }
    ++u->action_progress;
}

void building_site_work(pjednotka b) {
    pjednotka builder = b->builder;
    if (b->action_progress < b->action_duration && builder) {
        // The builder's progress is the clock: reset above 24 and effective at 1, it gives one
        // call in each 25 ticks. Without a builder the site stands still.
        if (builder->action_progress > worker_rhythm_reset) builder->action_progress = 0;
        if (builder->action_progress == 1) construct_building(builder, b);
    }
}

void repair_building_work(pjednotka u) {
    pjednotka b = u->action_ref;
    if (b) {
        const bool damaged = b->hp < b->max_hp;
        // A damaged building is repaired at the start of the action, an undamaged one gets the
        // call near the end: with a duration of 50 at progress 48.
        if ((damaged && u->action_progress == 0) || (!damaged && u->action_progress + 2 == u->action_duration)) {
            repair_building(u, b);
        }
    }
    ++u->action_progress;
}

// ---- 23: production ----

// The factory an extension is linked to: the link is kept both ways (the extension's first slot
// names its factory), so no search of the unit table is needed.
pjednotka factory_of_extension(pjednotka ext) {
    pjednotka f = ext->extensions[1];
    // The link must hold in both directions. If the factory does not list the extension in slots 1
    // to 5, the result is null and production_tick ends the extension's action.
    if (!f || !is_factory(f)) return nullptr;
    for (size_t i = 1; i <= 5; ++i)
        if (f->extensions[i] == ext) return f;
    return nullptr;
}

void cancel_production(pjednotka f) {
    pjednotka turret = f->action_ref;
    if (turret && turret->action == 37) {
        turret->action = 0;
        refund_production(f);
    } else {
        refund_production(f);
    }
    // The head task is dropped only if it is the cancel order, because production_tick also comes
    // here without one.
    if (head_letter_of(f) == 'x') drop_current_task(f, true);
    // The refund has to come before this point, since it is worked out from the progress that is
    // now set to 1.
    f->action = 0;
    f->action_progress = 1;
    update_unit_base(f);
    f->action_started = 1;
}

void production_tick(pjednotka f) {
    // An extension does no work of its own in action 23; it stays there only as long as its
    // factory does.
    if (!is_factory(f)) {
        pjednotka owner = factory_of_extension(f);
        if (!owner || owner->action != 23) {
            f->action = 0;
            f->action_started = 1;
            update_unit_base(f);
        }
        return;
    }
    pjednotka apeman = nullptr;
    bool searched = false;
    // A vehicle with apeman control needs an apeman inside during the first quarter. With a
    // duration of 400 the mechanics add nothing below progress 100 unless one is found.
    const int32_t quarter = f->action_duration / 4;
    if (f->construct[3] == control_apeman && f->action_progress < quarter) {
        searched = true;
        apeman = best_apeman_inside(f);
    }
    if (!searched || apeman) {
        worker_rhythm(f, classtype_mechanic, [&](pjednotka m) {
            if (building_is_working(f) && base_power_roll(f->base)) produce_step(m, f, f->action_ref != nullptr);
            m->idle_ticks = 0;
        });
    }
    // The progress is read again after the mechanics' work. The tick that crosses the quarter is
    // the one that uses up the apeman, as no search is made from the next tick on.
    if (apeman && f->action_progress >= quarter) {
        remove_occupant(f, apeman);
        apeman->inside = nullptr;
        apeman->placed = 0;
        say(2, apeman, 1, 0, 0);
        destroy_unit(apeman, false, false);
    }
    if (switch_on_pause_task(f, 30)) return;
    const uint8_t letter = head_letter_of(f);
    pjednotka turret = f->action_ref;
    // Besides the order 'x', production is cancelled when its turret has left action 37, or when
    // there is neither a turret nor a construct[1].
    if (letter == 'x' || (turret && turret->action != 37) || (!turret && f->construct[1] == 0)) cancel_production(f);
}

// ---- 24: a finished vehicle waiting to leave ----

void release_work(pjednotka f) {
    if (f->action_progress == f->action_duration - 2) refresh_map_marks();
    // The count stops at duration - 1, so the action cannot complete by waiting. Only a successful
    // release sets the full duration; with a duration of 20 the factory stays at 19 until then.
    if (f->action_progress < f->action_duration - 1) ++f->action_progress;
    if (game_tick % release_try_period == 0 && release_built_vehicle(f)) {
        f->action_progress = f->action_duration;
        refresh_map_marks();
    }
}

// ---- 26: research ----

int32_t percent_done(pjednotka lab) {
    if (lab->action_duration == 0) return 0;
    // Halves go to the even number in the default rounding mode: 1 of 8 is 12.5 and gives 12.
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(lab->action_progress) * 100.0 / lab->action_duration));
}

tsidetech* stored_research(pjednotka lab) {
    const int32_t t = lab->research;
    // A null result, as for research 0, sends research_tick to its second kind of research, the
    // one where action_ref is the lab itself.
    if (t < 1 || t > side_tech_count || lab->side > 8) return nullptr;
    return &side_techs[static_cast<size_t>(t)][lab->side];
}

void research_cancelled(pjednotka lab) {
    // Has to run before research_ends, which resets the progress that percent_done reads.
    if (lab->research != 0) raise_event_2(zuve_event::ResearchCancel, lab->research, lab->id);
    else raise_event_2(zuve_event::SpecResearchCancel, lab->id, percent_done(lab));
}

void research_ends(pjednotka lab) {
    lab->action = 0;
    lab->action_progress = 1;
    update_unit_base(lab);
    lab->action_started = 1;
}

void research_tick(pjednotka lab) {
    const uint8_t letter = head_letter_of(lab);
    tsidetech* stored = stored_research(lab);
    if (stored) {
        // The side's table holds the true progress. The lab loads it, lets its scientists raise
        // the copy and writes it back below, so several labs of a side on one technology add to a
        // single total.
        lab->action_progress = side_has_tech(lab->side, lab->research) ? lab->action_duration : stored->progress;
        const int32_t t = lab->research;
        worker_rhythm(lab, classtype_scientist, [&](pjednotka s) {
            // A technology whose lab value is 9 is researched without the power roll.
            if (building_is_working(lab) && (def_techs[static_cast<size_t>(t)].lab == 9 || base_power_roll(lab->base))) {
                research_step(s, lab);
            }
            s->idle_ticks = 0;
        });
        if (lab->action_progress < 1) lab->action_progress = 1;
        stored->progress = lab->action_progress;
    } else if (lab->action_ref == lab) {
        worker_rhythm(lab, classtype_scientist, [&](pjednotka s) {
            if (building_is_working(lab) && base_power_roll(lab->base)) research_step(s, lab);
        });
    }
    if (switch_on_pause_task(lab, 30)) return;
    if (letter == 'x') {
        drop_current_task(lab, false);
        research_cancelled(lab);
        research_ends(lab);
    }
}

// ---- 27..31, 49: mines and power plants ----

bool base_has_oil(pjednotka b) {
    const tpool* p = base_pool(b->base);
    return p && p->oil > 0;
}

void mine_work(pjednotka b) {
    // With a duration of 50 the progress runs from 1 to 49 and starts over, which yields one unit
    // every 49 ticks. It never reaches the duration.
    if (b->action_progress + 1 < b->action_duration) {
        ++b->action_progress;
        return;
    }
    b->action_progress = 1;
    tpool* p = base_pool(b->base);
    if (!p) {
        // Action 49 waits until the base has a pool again; no_supply_work then returns the mine to
        // action 27.
        begin_action(b, 49, b->action_progress, b->action_duration);
        return;
    }
    if (unit_building_kind(b) == b_oil_mine) ++p->oil;
    else ++p->xenorium;
}

void plant_work(pjednotka b) {
    if (switch_on_pause_task(b, 30)) return;
    ++b->action_progress;
    if (b->action_progress >= b->action_duration) b->action_progress = 1;
    // An oil plant pays one unit of oil per cycle, on the step from 1 to 2.
    if (b->action_progress == 2 && unit_building_kind(b) == b_oil_power) {
        tpool* p = base_pool(b->base);
        if (p && p->oil > 0) {
            --p->oil;
        } else {
            // Going back to 1 makes the first tick after a restart reach 2 again, so the plant has
            // to pay before it runs on.
            b->action_progress = 1;
            b->action = 49;
            update_unit_base(b);
        }
    }
}

void keep_within(pjednotka b, int32_t lo, int32_t hi) {
    if (b->action_progress < lo) b->action_progress = lo;
    // The upper limit is applied last and wins if the two limits cross.
    if (b->action_progress > hi) b->action_progress = hi;
}

void suspended_work(pjednotka b) {
    // At least 2, so that the range 1 to duration - 1 is never empty. The progress stays below the
    // duration and the suspended action cannot complete.
    if (b->action_duration < 2) b->action_duration = 2;
    keep_within(b, 1, b->action_duration - 1);
}

void work_loop(pjednotka b) {
    if (switch_on_pause_task(b, 30)) return;
    ++b->action_progress;
    if (b->action_progress >= b->action_duration) b->action_progress = 1;
}

void no_supply_work(pjednotka b) {
    if (unit_building_kind(b) == b_oil_power) {
        // The pause order goes before the check for oil, so a plant without supply can be paused
        // too.
        if (head_letter_of(b) == '_') {
            drop_current_task(b, false);
            b->action = 30;
            b->action_started = 1;
        } else if (base_has_oil(b)) {
            b->action = 28;
            update_unit_base(b);
        }
    } else if (of_kind(b, {b_oil_mine, b_xenorite_mine}) && base_pool(b->base)) {
        b->action = 27;
        b->action_started = 1;
        b->action_progress = 1;
    }
}

// ---- 30: paused ----

void paused_work(pjednotka b) {
    const uint8_t letter = head_letter_of(b);
    if (is_factory(b)) {
        if (switch_on_pause_task(b, 23)) return;
        if (letter == 'x') {
            cancel_production(b);
        }
        return;
    }
    if (is_lab(b) || unit_building_kind(b) == b_alien_tower) {
        if (switch_on_pause_task(b, 26)) return;
        // A paused lab also ends its research when the progress has reached the duration; in that
        // case no cancel event is raised and the task stays.
        if (letter == 'x' || b->action_progress == b->action_duration) {
            const bool finished = b->action_progress == b->action_duration;
            if (!finished) {
                drop_current_task(b, false);
                research_cancelled(b);
            }
            research_ends(b);
        } else if (tsidetech* stored = stored_research(b)) {
            // Another lab of the side may go on with the same technology, so the progress is
            // copied while paused and the test above can notice its end.
            b->action_progress = stored->progress;
        }
        return;
    }
    if (unit_building_kind(b) == b_oil_power && letter == '_') {
        drop_current_task(b, false);
        const bool supplied = base_has_oil(b);
        b->action = supplied ? 28 : 49;
        b->action_started = 1;
    }
}

// ---- 37, 38: a turret waiting for its weapon; pushing ----

void turret_wait_work(pjednotka t) {
    pjednotka f = t->action_ref;
    if (head_letter_of(t) == 'x') {
        // The order to fit this turret is taken from the factory as well, otherwise it would still
        // be waiting there.
        if (f) remove_task_with_target(f, t, 'j');
        t->action = 0;
        drop_current_task(t, false);
        return;
    }
    if (f && f->action == 23 && f->action_ref == t) {
        t->action_progress = f->action_progress;
        t->action_duration = f->action_duration;
        return;
    }
    // A paused factory, or one with a task 'j' for this turret, keeps it waiting; anything else
    // sets it free.
    if (!f || (f->action != 30 && !has_task(f, t, 'j'))) t->action = 0;
}

void push_work(pjednotka u) {
    pjednotka v = u->action_ref;
    bool go_on = v && unit_by_id(v->id) == v && vehicle_out_of_fuel(v) && unit_can_act(u) &&
                 !(v->action == 51 && v->action_progress > 4);
    // The task is looked at only at progress 1, so a push already under way does not depend on it.
    // The progress is not counted here: step_work writes it into the pusher.
    if (go_on && u->action_progress == 1) {
        const ttasknode* t = u->tasks;
        go_on = t && (t->letter == ',' || t->letter == 't') && t->target == v;
    }
    if (!go_on) {
        u->action_ref = nullptr;
        u->action = 0;
        u->action_started = 1;
        u->action_progress = 1;
    }
}

// ---- 45, 46: teleporting ----

void teleport_work(pjednotka u) {
    // The jump falls in the middle of the action: with a duration of 40 at progress 19.
    if (u->action_progress + 1 == u->action_duration / 2) {
        vacate_unit_hexes(u, true);
        if (unit_hooks.free_unit_pictures) unit_hooks.free_unit_pictures(u);
        set_unit_position(u, u->action_par[0], u->action_par[1]);
        // The remainder of a negative number is negative in C++, so 6 is added: -1 gives direction
        // 5.
        u->dir = static_cast<uint8_t>(((u->action_par[2] % 6) + 6) % 6);
        u->mode_x = u->x;
        u->mode_y = u->y;
        u->moving = 0;
        u->action_started = 1;
        if (is_vehicle(u)) u->weapon_dest_dir = static_cast<int16_t>(u->dir * 6);
        Place_unit(u, true);
    }
    ++u->action_progress;
}

// ---- 51, 52: recycling ----

bool recycling_vehicle_work(pjednotka v) {
    // Counts up to duration - 2; with a duration of 100 the rest runs once, at progress 98.
    if (v->action_progress + 1 < v->action_duration - 1) {
        ++v->action_progress;
        return false;
    }
    pjednotka b = v->action_ref;
    if (pjednotka d = v->driver) {
        // An unknown building type counts as having no room, so the driver is put out instead of
        // moved inside.
        const int32_t room = b && b->btype < def_buildings.buildings.size() ? def_buildings.buildings[b->btype].persons : 0;
        if (b && b->occupant_count < room) {
            // A person inside a building takes part in the unit steps (its worker rhythm).
            v->driver = nullptr;
            d->placed = 1;
            add_occupant(b, d);
            set_unit_position(d, b->x, b->y);
            d->inside = b;
            update_unit_stats(d);
            vacate_unit_hexes(b, false);
            Place_unit(b, false);
        } else {
            eject_driver(v);
        }
        v->driver = nullptr;
        update_unit_stats(v);
    }
    if (b) {
        // The building keeps a reference to the vehicle, which leaves the map but stays as a unit
        // in action_off_map while its recycling runs.
        b->action_ref = v;
        begin_action(b, 52, 0, 300);
    }
    vacate_unit_hexes(v, true);
    begin_action(v, action_off_map, 1, 20);
    refresh_map_marks();
    return true;
}

void recycling_building_work(pjednotka b) {
    // Unlike in production, neither the state of the building nor its power is asked for.
    worker_rhythm(b, classtype_mechanic, [&](pjednotka m) { produce_step(m, b, true); });
}

// ---- 53: the behemoth comes out ----

void behemoth_out(pjednotka b) {
    tvehiclecreate request;
    request.head.x = b->x;
    request.head.y = b->y;
    request.head.dir = b->dir;
    request.head.side = b->side;
    request.head.nation = b->nation;
    request.head.hp = 1000;
    request.head.place = 1;
    request.chassis = behemoth_chassis(b->nation);
    request.engine = engine_xenorite;
    request.control = control_computer;
    request.fuel = 100;
    // All values of the building are already copied into the request, as it is destroyed before
    // the vehicle is created on its place.
    stepping_unit_id = 0;
    destroy_unit(b, false, false);
    // Without a chassis the building is gone all the same and nothing takes its place.
    if (request.chassis == 0) return;
    pjednotka v = create_vehicle(request);
    if (!v) return;
    raise_event_1(zuve_event::BehemothConstructed, v->id);
    begin_action(v, 57, 1, 35);
}

bool counts_only_while_running(int32_t a) {
    return a == 22 || a == 35 || a == 36 || a == 44 || a == 47 || a == 48 || a == 56;
}

void capture_round(pjednotka u) {
    if (!stop_action) ++u->action_progress;
    // Each round is a tick shorter than the last while the head task is 'e': from 53 the durations
    // are 53, 52, 51 and 50. At 50 the progress stays at the duration and the action can complete.
    if (u->action_progress == u->action_duration && u->action_duration > capture_last_round && unit_can_act(u) &&
        head_letter_of(u) == 'e') {
        u->action_progress = 1;
        --u->action_duration;
        u->action_started = 1;
    }
}

}  // namespace

bool run_action_work(pjednotka u) {
    const int32_t a = u->action;
    if (a > 60 || a < 0) {
        u->action = 0;
        u->action_progress = 0;
        return false;
    }
    switch (a) {
        case 0: idle_work(u); break;
        case 1: case 2: case 3: case 4: case 5: case 6: step_work(u); break;
        case 7: case 8: case 33: case 34: turn_work(u); break;
        case 10: u->state = 1; ++u->action_progress; break;
        case 11: animation_work(u); break;
        case 14: heal_work(u); break;
        case 15:
            if (u->action_progress == 0 && u->action_ref) repair_vehicle(u, u->action_ref);
            ++u->action_progress;
            break;
        case 16: stand_up_work(u); break;
        case 18: building_site_work(u); break;
        case 19:
            if (u->action_progress == 0 && u->action_ref) construct_building(u, u->action_ref);
            ++u->action_progress;
            break;
        case 20: repair_building_work(u); break;
        case 21: u->state = 4; ++u->action_progress; break;
        case 23: production_tick(u); break;
        case 24: release_work(u); break;
        case 26: research_tick(u); break;
        case 27: mine_work(u); break;
        case 28: plant_work(u); break;
        case 29: suspended_work(u); break;
        case 30: paused_work(u); break;
        case 31: work_loop(u); break;
        case 32: break;
        case 36: capture_round(u); break;
        case 37: turret_wait_work(u); break;
        case 38: push_work(u); break;
        case 45: case 46: teleport_work(u); break;
        case 49: no_supply_work(u); break;
        case 51: return recycling_vehicle_work(u);
        case 52: recycling_building_work(u); break;
        // The building no longer exists after this, so the caller must not go on with the unit.
        case 53: behemoth_out(u); return true;
        case 58:
            ++u->action_progress;
            // Holds the progress at the duration instead of letting it run past.
            keep_within(u, 1, u->action_duration);
            break;
        case 60:
            if (head_letter_of(u) == 'x') {
                free_unit_tasks(u);
                begin_action(u, 0, 1, u->action_duration);
                request_panel_refresh(u, false);
            } else {
                ++u->action_progress;
            }
            break;
        default:
            // The listed actions stand still while stop_action is set; the others handled here
            // count on.
            if (!counts_only_while_running(a) || !stop_action) ++u->action_progress;
            break;
    }
    return false;
}

}  // namespace vnta
