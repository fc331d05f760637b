/*
 * Applies one step of a worker's labour to the thing it works on: a vehicle or building under
 * repair, a building site, a laboratory, a factory or a trainee. Apart from training, a step turns
 * the worker's work value into hit points or action_progress, then settles the experience, and
 * resets the worker's idle_ticks. Construction, research and production return at once when
 * action_progress has reached action_duration, so their finishing announcements come only from the
 * step that crosses it.
 */
#include "sim/work_effects.hpp"

#include <algorithm>

#include "base/language_texts.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "sim/experience.hpp"
#include "world/game_globals.hpp"
#include "world/mission_state.hpp"
#include "world/multi_def.hpp"
#include "sim/side_statistics.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "sim/unit_actions.hpp"
#include "sim/unit_placement.hpp"
#include "world/def_buildings.hpp"
#include "world/def_vehicles.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

void (*mc_repair_check_unit_hook)(pjednotka worker, pjednotka vehicle) = nullptr;

namespace {

constexpr int32_t situation_work_done = 2;
constexpr int32_t reaction_building_finished = 10;
constexpr int32_t reaction_research_finished = 12;
constexpr int32_t reaction_production_finished = 13;
constexpr uint8_t jump_to_unit = 1;
constexpr int32_t upgrade_level_max = 10;

// nearest(n / d) for n >= 0, d > 0, halves to even, in integers.
int64_t nearest_ratio(int64_t n, int64_t d) {
    // A tie goes to the even neighbour: 5 / 2 has q = 2 and stays 2, while 7 / 2 has q = 3 and
    // becomes 4.
    const int64_t q = n / d, r = n % d;
    if (2 * r > d || (2 * r == d && (q & 1) != 0)) return q + 1;
    return q;
}

bool sides_friendly(int32_t a, int32_t b) {
    // Sides outside 0..8 count as not friendly, which also keeps the table index in range. The
    // attitude read is that of a towards b.
    if (a < 0 || a > 8 || b < 0 || b > 8) return false;
    return side_attitudes[static_cast<size_t>(a)][static_cast<size_t>(b)] == att_friend;
}

void say_reaction(pjednotka worker, int32_t type) {
    if (person_reaction_hook) person_reaction_hook(worker, situation_work_done, type);
}

// The experience balance of a repair of `amount` on the target; `gain` pays the worker.
template <class Gain>
void settle_repair(pjednotka worker, pjednotka target, int32_t amount, Gain gain) {
    // A negative pool is a debt worked off before the worker earns anything. With a pool of -30
    // and an amount of 50 it stops at 0; the surplus 20 is dropped and gain() waits for the next
    // repair. Repairs for a side that is not friendly only raise the pool and pay nothing.
    if (sides_friendly(worker->side, target->side)) {
        if (target->pool < 0) {
            target->pool = std::min(0, target->pool + amount);
        } else {
            gain();
        }
    } else {
        target->pool += amount;
    }
}

// Off the map, values recomputed (with its driver's), on the map again.
void refresh_vehicle(pjednotka v) {
    // Remembered before the hexes are vacated, so that a vehicle which was off the map is not put
    // on it.
    const bool placed = v->placed != 0;
    if (placed) vacate_unit_hexes(v, true);
    if (v->driver) update_human_stats(v->driver);
    update_vehicle_stats(v);
    if (placed) occupy_unit_hexes(v, true);
}

void finish_line(pjednotka about, int32_t text, uint8_t kind) {
    add_dialog_log_line(about, get_lang_text(text), kind, jump_to_unit, 0, 0);
}

}  // namespace

void repair_vehicle(pjednotka w, pjednotka v) {
    if (!w || !v || v->kind != kind_vehicle || v->dying < 0 || v->hp <= 0) return;
    const int32_t defend = v->chassis >= 1 && v->chassis <= def_chassis_last ? def_vehicles.chassis[v->chassis].defence : 0;
    // A chassis without DEFEND (a mod's data) repairs as with 1.
    const int32_t b = w->work_value / std::max(1, defend);
    // The division truncates: work 50 against defence 20 restores 2, and work 15 restores nothing,
    // though experience is still reckoned from the full work_value.
    v->hp = std::min(hranice_zdravi, v->hp + b);
    // Clearing dying makes this condition false on later steps, so the event is raised once per
    // recovery.
    if (v->hp > hranice_umirani && v->dying > 0) {
        v->dying = 0;
        refresh_vehicle(v);
        free_unit_tasks(v);
        raise_event_1(zuve_event::UnitGoesFromRed, v->id);
        if (w->mc_id != 0 && mc_repair_check_unit_hook) mc_repair_check_unit_hook(w, v);
    }
    settle_repair(w, v, b, [&] { gain_repair_experience(w, w->work_value); });
    w->idle_ticks = 0;
    // One repair step is enough to take over a driverless manual vehicle of another, unfriendly
    // side. The pool is settled before this, by the side the vehicle had while being repaired.
    if (!sides_friendly(w->side, v->side) && v->control == control_manual && !v->driver && v->side != w->side) {
        capture_unit(w, v);
        refresh_vehicle(v);
    }
}

void construct_building(pjednotka w, pjednotka b) {
    if (!w || !b || b->hp <= 0 || b->action_progress >= b->action_duration) return;
    int32_t amount = 0;
    if (is_person(w)) {
        if (unit_building_kind(b) == b_behemoth) {
            amount = mechanical_work(w);
            gain_behemoth_experience(w, amount);
        } else {
            amount = engineering_work(w);
            gain_construction_experience(w, amount);
        }
    } else {
        amount = vehicle_work(w);
        gain_vehicle_work_experience(w, amount);
    }
    const int64_t total = b->action_duration;
    const int64_t old_progress = b->action_progress;
    b->action_progress += amount;
    if (b->action_progress >= b->action_duration) {
        b->action_progress = b->action_duration;
        say_reaction(w, reaction_building_finished);
        add_statistics_event(stat_building_finished, b->side, 0);
        finish_line(b, text_building_finished, 4);
    }
    const int64_t progress = std::max<int64_t>(0, b->action_progress);
    if (total > 0) {
        // Adding the difference of two rounded totals keeps rounding errors from piling up, and
        // damage taken meanwhile is not undone. With a total of 300, steps of 100 add 333, 334 and
        // 333, which is 1000.
        b->hp += static_cast<int32_t>(nearest_ratio(1000 * progress, total) - nearest_ratio(1000 * std::max<int64_t>(0, old_progress), total));
    }
    const tdefbuilding* def = building_def(b->btype);
    // The ceiling grows with progress, 500 at the halfway point, except for a building upgraded
    // from another, which keeps its max_hp.
    if (total > 0 && (!def || def->upgraded_from == -1)) b->max_hp = static_cast<int16_t>(std::min<int64_t>(1000, nearest_ratio(1000 * progress, total)));
    // max_hp is bounded first because it is the upper limit of the next clamp, which needs it to
    // be at least 1.
    b->max_hp = static_cast<int16_t>(std::clamp<int32_t>(b->max_hp, 1, hranice_zdravi));
    b->hp = std::clamp<int32_t>(b->hp, 1, b->max_hp);
    request_panel_refresh(b, false);
    b->shown_hp = b->hp;
    w->idle_ticks = 0;
}

void repair_building(pjednotka w, pjednotka b) {
    if (!w || !b || b->hp <= 0) return;
    const tdefbuilding* def = building_def(b->btype);
    if (!def || def->defence < 1) return;
    // Only at full hit points does work raise the level, by one a call and never past the person's
    // skills[2]: a skill of 4 takes level 3 to 4 and stops.
    if (b->hp == b->max_hp && is_person(w) && b->level < upgrade_level_max && b->level < w->skills[2]) {
        ++b->level;
        update_building_stats(b);
        units_changed = true;
        request_panel_refresh(b, true);
    } else if (b->hp < b->max_hp) {
        const bool person = is_person(w);
        const int32_t r = person ? engineering_work(w) : vehicle_work(w);
        const int32_t amount = r * 35 / def->defence;
        b->hp += amount;
        // The amount is settled before the cap below, so work beyond max_hp still counts towards
        // the pool.
        settle_repair(w, b, amount, [&] {
            if (person)
                gain_construction_experience(w, r);
            else
                gain_vehicle_work_experience(w, r);
        });
        b->hp = std::clamp<int32_t>(b->hp, 1, std::max<int32_t>(1, b->max_hp));
        if (b->shown_hp < b->hp) b->shown_hp = b->hp;
    }
    request_panel_refresh(b, false);
    w->idle_ticks = 0;
}

void research_step(pjednotka s, pjednotka lab) {
    if (!s || !lab || lab->action_progress >= lab->action_duration) return;
    const int32_t a = research_work(s);
    // The bonus is rounded with ties to even, so 15 becomes 16 (from 16.5) and 25 becomes 28 (from
    // 27.5). Experience below uses the amount without it.
    const int32_t worked = multiplayer && s->nation == 1 ? static_cast<int32_t>(nearest_ratio(int64_t{a} * 11, 10)) : a;
    lab->action_progress += worked;
    if (lab->action_progress >= lab->action_duration) {
        lab->action_progress = lab->action_duration;
        say_reaction(s, reaction_research_finished);
        finish_line(lab, text_research_finished, 3);
    }
    request_panel_refresh(lab, false);
    gain_research_experience(s, a);
    s->idle_ticks = 0;
    lab->idle_ticks = 0;
}

void produce_step(pjednotka w, pjednotka f, bool quiet) {
    if (!w || !f || f->action_progress >= f->action_duration) return;
    const int32_t a = production_work(w);
    f->action_progress += a;
    if (f->action_progress >= f->action_duration) {
        f->action_progress = f->action_duration;
        // quiet drops the announcements and the statistics entry only; progress and experience are
        // the same.
        if (!quiet) {
            say_reaction(w, reaction_production_finished);
            add_statistics_event(stat_vehicle_produced, f->side, 0);
            finish_line(f, text_production_finished, 5);
        }
    }
    request_panel_refresh(f, false);
    gain_production_experience(w, a);
    w->idle_ticks = 0;
    f->idle_ticks = 0;
}

void train_in_building(pjednotka p, pjednotka /*building*/) {
    if (!p) return;
    // Single-player campaign missions give no experience here, but the trainee's idle time is
    // reset all the same.
    if (multiplayer || !campaign_mission()) gain_training_experience(p, 10);
    p->idle_ticks = 0;
}

}  // namespace vnta
