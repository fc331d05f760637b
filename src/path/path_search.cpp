/*
 * Turns a unit's head task, or an idle unit's wish for a job, into a plan of first steps. Each
 * search prepares the shared search_state, has mark_search_goals lay the goals and push the start,
 * and then runs passes under a rising cost limit. Plan limit and target are set back before the
 * marking, because the marking may tighten the one and fill in the other. The full and the limited
 * search record in unit->tree whether they planned fully oriented, which oriented_hysteresis reads
 * next time; the short search leaves that flag alone.
 */
#include "path/path_search.hpp"

#include "path/search_goals.hpp"
#include "path/search_state.hpp"
#include "platform/clock.hpp"
#include "world/game_globals.hpp"
#include "world/move_costs.hpp"
#include "world/multi_def.hpp"
#include "world/task_list.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {

tsearchhooks search_hooks;
int32_t search_job_radius = 0;
int32_t search_attack_radius = 0;

namespace {

constexpr int32_t group_kind_move = 2;
constexpr int32_t busy_state = 4;

tsearchstate& st() { return search_state; }

bool in_group_move(const tclovek& unit) {
    if (unit.mc_id <= 0 || !search_hooks.group_command_kind) return false;
    return search_hooks.group_command_kind(unit.mc_id % 256) == group_kind_move;
}

void note_crushing(const tclovek& unit) { st().weapon_note = unit.kind == kind_vehicle && crushes_objects(unit) ? 1 : 0; }

// Called after mark_search_goals, since it depends on the family for which the marking has set up
// the state.
void switch_noted_vehicle() {
    if (st().weapon_note && st().family != tsearchfamily::plain) st().plan_limit = oriented_plan_limit;
}

void start_clock() { st().started_ms = static_cast<int64_t>(platform::monotonic_ms()); }

int32_t low_16_bits(int32_t plan) { return plan & 0xFFFF; }

// Every search starts from the same target and estimate weight (none): what the goal marking
// does not set then never comes from an earlier search of another unit, of another game, or of
// the game before it was saved (the search state is not saved).
void clear_search_target(tsearchstate& s) {
    s.target_x = 0;
    s.target_y = 0;
    s.estimate_weight = 0;
}

// A move target that another unit holds: busy there, going there itself, or remembering it.
bool crowded_move_target(const ttasknode& task) {
    if (task.letter != 'M' || hex_outside_map(task.x, task.y)) return false;
    const pjednotka there = hex_rows[task.y][task.x].occupant;
    if (!there) return false;
    if (there->state == busy_state) return true;
    if (there->tasks && there->tasks->letter == 'M' && there->tasks->x == task.x && there->tasks->y == task.y) return true;
    return there->remember_x == task.x && there->remember_y == task.y;
}

}  // namespace

bool oriented_hysteresis(const tclovek& unit, int32_t distance) {
    return distance <= near_oriented_distance || (distance <= far_oriented_distance && unit.tree != 0);
}

int32_t search_path(pjednotka unit, int32_t end_limit) {
    if (!unit) return -1;
    install_search_debug_hooks();
    tsearchstate& s = st();
    s.goals_marked = 0;
    s.group_move = 0;
    s.plan_limit = mixed_plan_limit;
    clear_search_target(s);
    note_crushing(*unit);
    s.group_move = in_group_move(*unit) ? 1 : 0;
    if (!mark_search_goals(unit, 5)) return -1;
    switch_noted_vehicle();
    const ttasknode* task = unit->tasks;
    const uint8_t letter = task ? task->letter : 0;
    if (task) {
        // The oriented marking aims an 'A' task at the unit's own hex. The real target takes its
        // place here, so that the first limit and the closed-hex test below refer to where the
        // enemy stands.
        if ((letter == 'A' || letter == 'E') && task->target) {
            s.target_x = task->target->x;
            s.target_y = task->target->y;
        } else if (letter == 'Q' || letter == 's' || letter == '|') {
            s.target_x = task->x;
            s.target_y = task->y;
        } else if (letter == '{') {
            end_limit = retreat_end_limit;
            // No threat point was found and an earlier search left (0, 0): nothing can be planned.
            if (s.target_x == 0 && s.target_y == 0) return -1;
        }
    }
    const int32_t target_distance = hex_distance(unit->x, unit->y, s.target_x, s.target_y);
    if (s.group_move && unit->kind == kind_vehicle && oriented_hysteresis(*unit, target_distance)) {
        s.plan_limit = oriented_plan_limit;
    }
    if (hex_outside_map(s.target_x, s.target_y) || hex_rows[s.target_y][s.target_x].closed) return -1;
    if (!s.goals_marked && (letter == 'C' || letter == 'N' || letter == 's')) return -1;

    start_clock();
    int32_t limit = cheapest_step * (target_distance + 1);
    if (limit > end_limit) limit = end_limit;
    for (;;) {
        run_search_pass(unit, limit, true);
        if (s.best_score <= limit) break;
        // With end_limit 750 and a first limit of 600, passes run at 600 and 675; the next step
        // gives 750 and ends the loop. Only the first pass can therefore run at end_limit itself.
        limit += 75;
        if (current_stack_empty() || limit >= end_limit || s.stop) break;
    }
    // A way dearer than the last limit is still accepted here, while search_path_limited drops it.
    int32_t result = s.best_score == nothing_found ? -1 : s.best_plan;
    search_credits -= s.work + 1000;
    if (result != -1) result = low_16_bits(result);

    // A single unit whose move target is held by another settles for being near: within 4 hexes
    // for a person, 6 otherwise, the plan becomes 0, nothing to walk. This also turns a -1 into 0,
    // so a blocked target close by counts as reached.
    if (result != 0 && !s.group_move && (multiplayer || unit->side == your_side || your_side == 0) && task &&
        crowded_move_target(*task)) {
        const int32_t near = unit->kind == kind_person ? 4 : 6;
        if (hex_distance(unit->x, unit->y, task->x, task->y) <= near) result = 0;
    }
    unit->tree = s.plan_limit == oriented_plan_limit ? 1 : 0;
    return result;
}

int32_t search_path_limited(pjednotka unit, int32_t limit) {
    if (!unit) return -1;
    install_search_debug_hooks();
    tsearchstate& s = st();
    s.goals_marked = 0;
    s.weapon_note = 0;
    s.plan_limit = mixed_plan_limit;
    s.group_move = in_group_move(*unit) ? 1 : 0;  // the unit's own, never the last search's
    clear_search_target(s);
    // The radii must stand before the marking, which reads them. A limit of 500 gives a job radius
    // of 20; a ranged unit at height 10 then adds (18 * 24 + 30) / 86 = 5 hexes to its attack
    // radius.
    search_job_radius = limit / 25;
    search_attack_radius = unit->fire_max_range + search_job_radius;
    if (unit->fire_max_range > 1 && !hex_outside_map(unit->x, unit->y)) {
        search_attack_radius += ((hex_rows[unit->y][unit->x].height + 8) * 24 + 30) / 86;
    }
    if (!mark_search_goals(unit, 5)) return -1;
    switch_noted_vehicle();
    // The marking found the job ready where the unit stands. The flag is used up here and no pass
    // is run.
    if (s.job_ready) {
        s.job_ready = 0;
        return 0;
    }
    if (!s.goals_marked) return -1;
    if (job_goal_hooks.chosen_job_letter && job_goal_hooks.chosen_job_letter() == '{') limit = retreat_end_limit;

    start_clock();
    int32_t pass_limit = 0;
    for (int32_t k = 1;; ++k) {
        // A limit of 750 is searched at 150, 300, 450, 600 and 750. The loop does not stop at the
        // first way found, only when the stack is empty or the full limit has been searched.
        pass_limit = limit * k / 5;
        run_search_pass(unit, pass_limit, false);
        if (current_stack_empty() || pass_limit >= limit) break;
    }
    int32_t result = s.best_score <= pass_limit ? low_16_bits(s.best_plan) : -1;
    search_credits -= s.work + 1000;
    unit->tree = s.plan_limit == oriented_plan_limit ? 1 : 0;
    return result;
}

int32_t search_path_short(pjednotka unit, int32_t limit) {
    if (!unit) return 0;
    install_search_debug_hooks();
    tsearchstate& s = st();
    // The flags and the plan limit are the searching unit's own, as for the full search, never
    // those the last search (of any unit) left.
    s.plan_limit = mixed_plan_limit;
    note_crushing(*unit);
    s.group_move = in_group_move(*unit) ? 1 : 0;
    clear_search_target(s);
    if (!mark_search_goals(unit, 4)) return 0;
    switch_noted_vehicle();
    start_clock();
    for (int32_t k = 1;; ++k) {
        const int32_t pass_limit = limit * k / 3;
        run_search_pass(unit, pass_limit, false);
        if (s.best_score <= pass_limit || current_stack_empty() || pass_limit >= limit) break;
    }
    int32_t result = s.best_score == nothing_found ? 0 : s.best_plan;
    // Nothing found and nothing to walk both give 0 here, so the caller cannot tell them apart.
    if (result > 0) result = low_16_bits(result);
    search_credits -= s.work + 1000;
    return result;
}

}  // namespace vnta
