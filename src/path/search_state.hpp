#pragma once
// The state of the unit path search: one preallocated record (`search_state`) with the frontier
// of two stacks, the best goal found, the target the estimate counts to, the flags of the
// running search and the per-cell goal bytes and best costs in the layout of the search family
// in use; the passes, the taking of entries, the family steps and the relaxing of a cell.
// Nothing here allocates after start-up; main thread only. The entry points live in
// path/path_search.hpp, the goal marking in path/search_goals.hpp.
//
// Frontier: entries 1..96000. The low stack grows upwards from entry 1 (its counter is the next
// free entry), the high stack downwards from entry 96000 (its counter is the next free entry
// below it). The selector says which stack the running pass takes from (1: the low one); an
// entry pushed with "within the pass" goes onto the current stack, else onto the other. Taking
// an entry takes the first of the current stack (entry 1 or 96000) and moves the last into its
// place; an entry whose cost is not the best cost of its cell is stale and dropped, but when
// the stack runs empty while dropping, the last dropped entry is handed out all the same.
//
// Layouts of the per-cell arrays (after a reset every goal reads 255 and every best cost 32767):
//   plain     goal and best per hex, index col * 200 + row;
//   oriented  goal and best per hex and facing layer 0..6 (6: no facing), index hex * 7 + layer;
//   two-mode  goal per hex and layer as oriented, best per hex, layer and mode 1..2, index
//             hex * 14 + layer * 2 + mode - 1.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "path/step_costs.hpp"
#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t frontier_size = 96000;
inline constexpr int32_t search_columns = 261;
inline constexpr int32_t search_rows = 200;
inline constexpr int32_t search_hexes = search_columns * search_rows;
inline constexpr int32_t search_layers = 7;
inline constexpr int32_t no_goal = 255;
inline constexpr int32_t unreached = 32767;
inline constexpr int32_t nothing_found = 32767;
inline constexpr int32_t work_limit = 36000;
inline constexpr int32_t cheapest_step = 25;
inline constexpr int32_t mixed_plan_limit = 16777216;
inline constexpr int32_t oriented_plan_limit = 2147483647;

enum class tsearchfamily : uint8_t { plain, oriented, two_mode };

struct tfrontierentry {
    int16_t x = 0;
    int16_t y = 0;
    uint8_t layer = 0;
    uint8_t mode = 0;
    int32_t plan = 0;
    int32_t cost = 0;
};

// A cell of the goal or best-cost array with the search generation that last wrote it. A reset
// starts a new generation instead of filling the arrays: a cell stamped by an older one reads
// as "no goal" / "unreached". Only when the generation counter wraps are the stamps cleared.
template <typename T, int32_t fresh>
struct tstampedcell {
    T value = 0;
    uint16_t stamp = 0;
};
using tgoalcell = tstampedcell<uint8_t, no_goal>;
using tbestcell = tstampedcell<int16_t, unreached>;

struct tsearchstate {
    std::array<tfrontierentry, frontier_size + 1> frontier{};  // 1..96000
    int32_t low_next = 1;
    int32_t high_next = frontier_size;
    uint8_t selector = 1;  // 1: the low stack is current
    int32_t best_score = nothing_found;
    int32_t best_plan = 0;
    int32_t target_x = 0;  // kept by the resets
    int32_t target_y = 0;
    int32_t estimate_weight = 0;  // 25 or 0
    uint8_t stop = 0;
    uint8_t goals_marked = 0;
    uint8_t group_move = 0;
    uint8_t job_ready = 0;
    uint8_t weapon_note = 0;  // the searching vehicle has weapon type 12
    int32_t work = 0;
    int32_t plan_limit = mixed_plan_limit;
    tsearchfamily family = tsearchfamily::plain;
    // The shared block of the three layouts; read and written through the accessors below.
    std::array<tgoalcell, search_hexes * search_layers> goal{};
    std::array<tbestcell, search_hexes * search_layers * 2> best{};
    // The generation of the running search (0 until the first reset: the zeroed arrays count).
    uint16_t generation = 0;

    int32_t goal_at(size_t i) const { return goal[i].stamp == generation ? goal[i].value : no_goal; }
    int32_t best_at(size_t i) const { return best[i].stamp == generation ? best[i].value : unreached; }
    // The cell for writing, brought into the running generation first.
    uint8_t& goal_ref(size_t i) { return fresh_cell<uint8_t, no_goal>(goal[i]); }
    int16_t& best_ref(size_t i) { return fresh_cell<int16_t, unreached>(best[i]); }
    // Starts a new generation: every goal reads 255 and every best cost 32767 again.
    void new_generation();

private:
    template <typename T, int32_t fresh>
    T& fresh_cell(tstampedcell<T, fresh>& c) {
        if (c.stamp != generation) {
            c.stamp = generation;
            c.value = static_cast<T>(fresh);
        }
        return c.value;
    }

public:
    // Millisecond clock at the start of the last entry point's passes (statistics only).
    int64_t started_ms = 0;
};

// The one search state, made at start-up and never freed.
extern tsearchstate& search_state;

// Path-search work allowed in this tick (each search takes its work + 1000); saved with a game.
// The step of all units (sim/step_setup.hpp) refills it every tick.
extern int32_t search_credits;

// Cell indices of the layouts; the hex must lie in the arrays (col 0..260, row 0..199).
constexpr int32_t plain_index(int32_t x, int32_t y) { return x * search_rows + y; }
constexpr int32_t oriented_index(int32_t x, int32_t y, int32_t layer) { return plain_index(x, y) * search_layers + layer; }
constexpr int32_t two_mode_index(int32_t x, int32_t y, int32_t layer, int32_t mode) {
    return plain_index(x, y) * 14 + layer * 2 + mode - 1;
}
// The goal byte's index of a cell in the current family's layout.
inline int32_t search_goal_index(int32_t x, int32_t y, int32_t layer) {
    return search_state.family == tsearchfamily::plain ? plain_index(x, y) : oriented_index(x, y, layer);
}
inline bool search_cell_in_arrays(int32_t x, int32_t y) { return x >= 0 && x < search_columns && y >= 0 && y < search_rows; }

// Resets of the three families: empty frontier, selector 1, best score 32767, stop flag and work
// 0, every goal 255 and best cost 32767 in the family's layout. The plain reset also sets the
// goals-marked flag.
void reset_plain_search();
void reset_oriented_search();
void reset_two_mode_search();

// Goal byte and best cost of a cell in the current family's layout (the plain family ignores
// layer and mode; the oriented family ignores mode).
int32_t search_goal(int32_t x, int32_t y, int32_t layer);
int32_t search_best(int32_t x, int32_t y, int32_t layer, int32_t mode);
// Lowers the goal byte of a cell to g (never raises it); the plain family ignores the layer.
// Cells outside the arrays are ignored. Returns true when the value went down. Inline: the goal
// marking lowers every cell of its rings.
inline bool lower_search_goal(int32_t x, int32_t y, int32_t layer, int32_t g) {
    if (!search_cell_in_arrays(x, y) || layer < 0 || layer > 6) return false;
    uint8_t& cell = search_state.goal_ref(static_cast<size_t>(search_goal_index(x, y, layer)));
    if (g >= cell) return false;
    cell = static_cast<uint8_t>(std::clamp(g, 0, 255));
    return true;
}
// Sets the goal byte of a cell.
void set_search_goal(int32_t x, int32_t y, int32_t layer, int32_t g);

// Relaxes a cell with the new cost, appending the digit to the plan (digit 0 leaves the plan as
// it is: the start). `within` puts the entry onto the current stack, else onto the other.
void relax_cell(int32_t x, int32_t y, int32_t layer, int32_t mode, int32_t cost, int32_t digit, int32_t plan, bool within);
// Pushes the searching unit's own cell as the start: cost 0, empty plan, in the family's layer
// (the unit's facing) and mode (movement type 5 -> 1, 6 -> 2).
void push_search_start(pjednotka unit);

// Whether the current stack is empty.
bool current_stack_empty();
// One pass with the cost limit, with or without the estimate; flips the selector afterwards.
void run_search_pass(pjednotka unit, int32_t limit, bool estimate);

// The plan extended by the digit under the bound of the running search.
int32_t extend_plan(int32_t plan, int32_t digit);

// Installs the debug display's view of the search state (sim/terrain_data.hpp).
void install_search_debug_hooks();

// What the debug display reads of the path search, installed by the search; empty hooks show
// nothing.
struct tsearchdebughooks {
    // Plain layout: goal byte and best cost of the hex.
    int32_t (*plain_goal)(int32_t x, int32_t y) = nullptr;
    int32_t (*plain_best)(int32_t x, int32_t y) = nullptr;
    // Oriented layouts: goal byte of the hex and layer 0..6; best cost in the two-mode layout
    // for the mode (1, 2).
    int32_t (*oriented_goal)(int32_t x, int32_t y, int32_t layer) = nullptr;
    int32_t (*oriented_best)(int32_t x, int32_t y, int32_t layer, int32_t mode) = nullptr;
};
extern tsearchdebughooks search_debug_hooks;

}  // namespace vnta
