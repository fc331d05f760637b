/*
 * Runs a path search over the map in cost-limited passes on one shared state record. A search
 * begins with a family reset, because that fixes the cell layout and discards old goals; goals
 * must be in place before the start is pushed, since a cell is scored at the moment it is relaxed.
 * A pass takes entries from the current stack until it is empty or the stop flag is set, puts
 * entries beyond its limit on the other stack and then swaps the two. The outcome is the best
 * score and plan left in the state.
 */
#include "path/search_state.hpp"

#include <algorithm>

#include "world/def_tuning.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {

int32_t search_credits = 0;
tsearchdebughooks search_debug_hooks;

namespace {

// Made once at start-up: several megabytes, never on the stack.
tsearchstate& make_search_state() {
    static const std::unique_ptr<tsearchstate> state = std::make_unique<tsearchstate>();
    return *state;
}

// What the running pass needs in the family steps.
struct tpasscontext {
    pjednotka unit = nullptr;
    int32_t limit = 0;
    bool estimate = false;
};
// The steps read these values as globals, so passes cannot nest: an inner pass would overwrite the
// outer one's unit and limit and then clear them.
tpasscontext pass;

tsearchstate& st() { return search_state; }

// For hex number 1000, layer 2 and mode 1 the three layouts give 1000, 7002 and 14004, so an index
// must not be kept across a change of family.
int32_t best_index(int32_t x, int32_t y, int32_t layer, int32_t mode) {
    switch (st().family) {
        case tsearchfamily::plain: return plain_index(x, y);
        case tsearchfamily::oriented: return oriented_index(x, y, layer);
        case tsearchfamily::two_mode: return two_mode_index(x, y, layer, mode);
    }
    return 0;
}

// Plan limit, estimate weight and the notes about the unit carry over from the previous search
// unless the caller sets them.
void reset_common(tsearchfamily family) {
    tsearchstate& s = st();
    s.family = family;
    s.low_next = 1;
    s.high_next = frontier_size;
    s.selector = 1;
    s.best_score = nothing_found;
    s.best_plan = 0;
    s.stop = 0;
    s.work = 0;
    s.new_generation();
}

// Pushes onto the low or high stack. When no free entry is left the stacks would meet: the push
// is refused and the stop flag ends the search as the work limit does.
bool push_entry(const tfrontierentry& e, bool low) {
    tsearchstate& s = st();
    // Equal counters still leave one free entry, so the stacks are full once the counters have
    // crossed. The step in progress goes on with its other moves; the next count_work ends the
    // pass.
    if (s.low_next > s.high_next) {
        s.stop = 1;
        return false;
    }
    if (low) {
        s.frontier[static_cast<size_t>(s.low_next++)] = e;
    } else {
        s.frontier[static_cast<size_t>(s.high_next--)] = e;
    }
    return true;
}

// Takes the first entry of the current stack, moving the last one into its place.
bool pop_first(tfrontierentry& e) {
    tsearchstate& s = st();
    if (s.selector == 1) {
        if (s.low_next <= 1) return false;
        e = s.frontier[1];
        --s.low_next;
        // With A, B, C in entries 1 to 3 the counter drops from 4 to 3 and C lands in entry 1,
        // leaving C, B. Entries are therefore not taken in order of cost, and a cell can be
        // expanded again after it improves.
        s.frontier[1] = s.frontier[static_cast<size_t>(s.low_next)];
    } else {
        if (s.high_next >= frontier_size) return false;
        e = s.frontier[frontier_size];
        ++s.high_next;
        s.frontier[frontier_size] = s.frontier[static_cast<size_t>(s.high_next)];
    }
    return true;
}

// Takes the next entry to expand: stale entries are dropped, but the last one dropped is handed
// out when the stack runs empty behind it.
bool take_entry(tfrontierentry& e) {
    bool dropped = false;
    tfrontierentry last{};
    for (;;) {
        tfrontierentry t{};
        if (!pop_first(t)) {
            if (!dropped) return false;
            e = last;
            return true;
        }
        // An improved cell gets a new entry while the old one stays on its stack; the cost
        // mismatch is what tells them apart.
        if (t.cost == st().best_at(static_cast<size_t>(best_index(t.x, t.y, t.layer, t.mode)))) {
            e = t;
            return true;
        }
        dropped = true;
        last = t;
    }
}

// Step 1 of every family step: count the work, end the pass at the work limit.
bool count_work() {
    tsearchstate& s = st();
    ++s.work;
    // Step 36000 still runs and step 36001 sets the flag. It stays set until a reset, so later
    // passes of the same search end at their first step.
    if (s.work > work_limit || s.stop) {
        s.stop = 1;
        return false;
    }
    return true;
}

// Affects the choice of stack, not the stored cost: with weight 25 and 4 hexes to go, a cost of
// 100 counts as 200 against the limit.
int32_t estimate_of(int32_t x, int32_t y) {
    if (!pass.estimate) return 0;
    return hex_distance(x, y, st().target_x, st().target_y) * st().estimate_weight;
}

// Filled by position: weapon_note becomes the crushing flag, which selects the crushing terrain
// costs.
tstepnotes step_notes() { return {st().group_move != 0, st().weapon_note != 0}; }

bool plain_step() {
    if (!count_work()) return false;
    tfrontierentry e{};
    if (!take_entry(e)) return false;
    const tstepnotes notes = step_notes();
    for (int32_t d : plain_step_directions) {
        const int32_t nx = e.x + hex_dx[static_cast<size_t>(d)];
        const int32_t ny = e.y + hex_dy[static_cast<size_t>(d)];
        if (hex_outside_map(nx, ny)) continue;  // costs 0: impassable
        // Spares the costing when even a step at cheapest_step would not improve the neighbour:
        // from cost 100, a best cost of 125 or less rules it out.
        if (st().best_at(static_cast<size_t>(plain_index(nx, ny))) <= e.cost + cheapest_step) continue;
        const int32_t c = plain_step_cost(pass.unit, nx, ny, d, notes);
        if (c == 0) continue;
        const int32_t cost = e.cost + c;
        relax_cell(nx, ny, 0, 0, cost, d + 1, e.plan, cost + estimate_of(nx, ny) <= pass.limit);
    }
    return true;
}

// The mixed search skips a move whose destination's best cost in the move's layer (and the
// entry's mode) is already below the entry's cost + 25.
struct tskipcontext {
    int32_t threshold = 0;
};
bool skip_dear_move(const void* context, int32_t x, int32_t y, int32_t layer, int32_t mode) {
    // Such a cell has no valid index here, so it is not skipped and the costing decides.
    if (!search_cell_in_arrays(x, y) || hex_outside_map(x, y)) return false;
    const int32_t threshold = static_cast<const tskipcontext*>(context)->threshold;
    return st().best_at(static_cast<size_t>(best_index(x, y, layer, mode))) < threshold;
}

bool family_step() {
    if (!count_work()) return false;
    tfrontierentry e{};
    if (!take_entry(e)) return false;
    const bool fully = st().plan_limit == oriented_plan_limit;
    // With the limit 16777216 (16 to the 6th) plans of up to six digits are oriented; after the
    // seventh, moves use absolute directions.
    tfamilyentry fe{e.x, e.y, e.layer, e.mode, e.plan < st().plan_limit};
    const tskipcontext context{e.cost + cheapest_step};
    tskiptest skip{};
    if (!fully) skip = {skip_dear_move, &context};
    tfamilymove moves[family_moves_max];
    const tstepnotes notes = step_notes();
    const int32_t n = st().family == tsearchfamily::two_mode ? two_mode_family_moves(pass.unit, fe, notes, skip, moves)
                                                              : oriented_family_moves(pass.unit, fe, notes, skip, moves);
    for (int32_t i = 0; i < n; ++i) {
        const tfamilymove& m = moves[i];
        if (!search_cell_in_arrays(m.x, m.y)) continue;
        const int64_t sum = int64_t{e.cost} + m.cost;
        // The 64-bit sum cannot overflow, and a cost capped at 32767 is turned down by relax_cell
        // even for an unreached cell.
        const int32_t cost = sum > unreached ? unreached : static_cast<int32_t>(sum);
        const int32_t mode = st().family == tsearchfamily::two_mode ? m.mode : 0;
        relax_cell(m.x, m.y, m.layer, mode, cost, m.digit, e.plan, cost + estimate_of(m.x, m.y) <= pass.limit);
    }
    return true;
}

int32_t debug_plain_goal(int32_t x, int32_t y) {
    return search_cell_in_arrays(x, y) ? st().goal_at(static_cast<size_t>(plain_index(x, y))) : no_goal;
}
int32_t debug_plain_best(int32_t x, int32_t y) {
    return search_cell_in_arrays(x, y) ? st().best_at(static_cast<size_t>(plain_index(x, y))) : unreached;
}
int32_t debug_oriented_goal(int32_t x, int32_t y, int32_t layer) {
    if (!search_cell_in_arrays(x, y) || layer < 0 || layer > 6) return no_goal;
    return st().goal_at(static_cast<size_t>(oriented_index(x, y, layer)));
}
int32_t debug_oriented_best(int32_t x, int32_t y, int32_t layer, int32_t mode) {
    if (!search_cell_in_arrays(x, y) || layer < 0 || layer > 6 || mode < 1 || mode > 2) return unreached;
    if (st().family == tsearchfamily::two_mode) return st().best_at(static_cast<size_t>(two_mode_index(x, y, layer, mode)));
    return st().best_at(static_cast<size_t>(oriented_index(x, y, layer)));
}

}  // namespace

// Bound during dynamic initialisation, whose order across source files C++ leaves open, so
// initialisers of globals elsewhere must not use it.
tsearchstate& search_state = make_search_state();

void tsearchstate::new_generation() {
    if (++generation != 0) return;
    // The counter wrapped: stamps of 65535 generations ago would read as current.
    for (tgoalcell& c : goal) c.stamp = 0;
    for (tbestcell& c : best) c.stamp = 0;
    // The cells now carry stamp 0, so the running generation must differ from 0 or their leftover
    // values would read as current.
    generation = 1;
}

void reset_plain_search() {
    reset_common(tsearchfamily::plain);
    st().goals_marked = 1;
}

void reset_oriented_search() { reset_common(tsearchfamily::oriented); }

void reset_two_mode_search() { reset_common(tsearchfamily::two_mode); }

int32_t search_goal(int32_t x, int32_t y, int32_t layer) {
    if (!search_cell_in_arrays(x, y)) return no_goal;
    return st().goal_at(static_cast<size_t>(search_goal_index(x, y, layer)));
}

int32_t search_best(int32_t x, int32_t y, int32_t layer, int32_t mode) {
    if (!search_cell_in_arrays(x, y)) return unreached;
    return st().best_at(static_cast<size_t>(best_index(x, y, layer, mode)));
}

// Unlike lower_search_goal this can also raise the byte; 255 takes the goal away.
void set_search_goal(int32_t x, int32_t y, int32_t layer, int32_t g) {
    if (!search_cell_in_arrays(x, y) || layer < 0 || layer > 6) return;
    st().goal_ref(static_cast<size_t>(search_goal_index(x, y, layer))) = static_cast<uint8_t>(std::clamp(g, 0, 255));
}

// Packs moves as base-16 digits, first move lowest, and finds the next place from the plan's size,
// which needs nonzero move digits. Plan 33 (digits 1, 2) plus digit 3 gives 33 + 3 * 256 = 801. A
// full plan comes back unchanged, so it keeps the opening moves while the path grows on.
int32_t extend_plan(int32_t plan, int32_t digit) {
    const tsearchstate& s = st();
    const bool mixed = s.family != tsearchfamily::plain && s.plan_limit != oriented_plan_limit;
    const int32_t bound = mixed ? mixed_plan_limit : def_micrologic.searching.min_plan;
    if (plan >= bound) return plan;
    if (plan == 0) return digit;
    if (plan <= 15) return plan + digit * 16;
    if (plan < 256) return plan + digit * 256;
    if (plan < 4096) return plan + digit * 4096;
    // Four digits are the most outside the mixed search; the mixed one goes on to seven.
    if (!mixed) return plan;
    if (plan < 65536) return plan + digit * 65536;
    if (plan < 1048576) return plan + digit * 1048576;
    if (plan < 16777216) return plan + digit * 16777216;
    return plan;
}

void relax_cell(int32_t x, int32_t y, int32_t layer, int32_t mode, int32_t cost, int32_t digit, int32_t plan, bool within) {
    tsearchstate& s = st();
    const int32_t extended = extend_plan(plan, digit);
    int16_t& best = s.best_ref(static_cast<size_t>(best_index(x, y, layer, mode)));
    // Also turns down costs of 32767 and more, so the cost stored below fits its 16 bits.
    if (cost >= best) return;
    const int32_t g = s.goal_at(static_cast<size_t>(search_goal_index(x, y, layer)));
    if (g != no_goal) {
        // A cell reached at 200 with goal byte 10 scores 250 and beats a cell with goal byte 0
        // reached at 260.
        const int32_t score = cost + 5 * g;
        if (score < s.best_score) {
            s.best_score = score;
            s.best_plan = extended;
        }
        // The path ends here: the cell is neither pushed nor given a best cost, so a later arrival
        // is judged by its score again.
        if (g == 0) return;
    }
    const tfrontierentry e{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint8_t>(layer),
                           static_cast<uint8_t>(mode), extended, cost};
    // Within the limit, selector 1 gives the low stack and selector 0 the high one; beyond the
    // limit it is the reverse.
    const bool low = (s.selector == 1) == within;
    if (push_entry(e, low)) best = static_cast<int16_t>(cost);
}

// The start can itself be the result: after a reset, goal byte 3 on it scores 15 with an empty
// plan, and goal byte 0 pushes nothing, so the passes find no entry.
void push_search_start(pjednotka unit) {
    if (!unit || !search_cell_in_arrays(unit->x, unit->y)) return;
    int32_t layer = 0;
    int32_t mode = 0;
    if (st().family != tsearchfamily::plain) layer = unit->dir % 6;
    if (st().family == tsearchfamily::two_mode) mode = unit->move_class == 6 ? 2 : 1;
    relax_cell(unit->x, unit->y, layer, mode, 0, 0, 0, true);
}

// Asked after a pass, when the selector has flipped, this tells whether entries were put off for
// the next one.
bool current_stack_empty() {
    const tsearchstate& s = st();
    return s.selector == 1 ? s.low_next <= 1 : s.high_next >= frontier_size;
}

void run_search_pass(pjednotka unit, int32_t limit, bool estimate) {
    pass = {unit, limit, estimate};
    if (st().family == tsearchfamily::plain) {
        while (plain_step()) {
        }
    } else {
        while (family_step()) {
        }
    }
    pass = {};
    st().selector = st().selector == 1 ? 0 : 1;
}

void install_search_debug_hooks() {
    search_debug_hooks.plain_goal = debug_plain_goal;
    search_debug_hooks.plain_best = debug_plain_best;
    search_debug_hooks.oriented_goal = debug_oriented_goal;
    search_debug_hooks.oriented_best = debug_oriented_best;
}

}  // namespace vnta
