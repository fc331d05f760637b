#pragma once
// Running the simulation without a screen: the determinism harness. run_headless makes a world
// through a scenario's set-up and runs GameTick back to back (no frame pacing), reporting after
// every tick the tick number and the synchronisation checksum, and on demand the tick's state
// lines (the sync log's lines). Two runs of one scenario with one seed must report the same
// sequence; the tool vtsim prints it and the tests compare it. Main thread only; the world is the
// process's one world, so one run at a time.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vnta {

// Makes a map of width x height hexes (create_map) with flat bare ground everywhere, so that every
// unit can cross every hex: the ground of the built-in worlds and of the tests' small world.
void make_flat_map(int32_t width, int32_t height);
// Sets def_micrologic to the behaviour values of single units that the demo data ships (its
// MICROLOGIC section): the built-in worlds read no data. A world that continues one of them from a
// saved game sets them as its set-up did (they are definitions, not part of the saved world).
void set_shipped_micrologic();

// A built-in world: `setup` makes it (map, units) after the game state got its start values and
// the random streams their seed; `orders` queues the scenario's game strings due at a tick (called
// with game_tick before each GameTick, first with 0); `teardown`, when set, releases what the
// set-up took beyond the world (a mission's script, definitions, paks) after the run.
struct theadlessscenario {
    std::string_view name;
    void (*setup)();
    void (*orders)(int32_t tick);
    void (*teardown)() = nullptr;
};
std::span<const theadlessscenario> headless_scenarios();
// Nil for an unknown name.
const theadlessscenario* find_headless_scenario(std::string_view name);
// Any mission folder of the data ("Missions\" + name), started as "demo1" starts Demo1, with the
// orders of its "orders.txt" when it has one. The name must be a mission name
// (require_mission_name). The scenario holds the last name given: one at a time.
const theadlessscenario& mission_scenario(std::string_view mission);
// The saved game `save` (a plain name) of the profile `profile` (selected in the run's own
// settings home), loaded as the game loads it and continued with the orders of its mission's
// "orders.txt" that are due from its tick on.
const theadlessscenario& saved_game_scenario(std::string_view save, std::u16string_view profile);
// What the computer player of the running world (its first Skirmish command) has come to: its
// side's finished buildings by kind, the technologies the side has researched, the vehicles each
// used vehicle template holds and how many of them stand in their parking area.
struct tskirmishsummary {
    bool found = false;  // the world has a Skirmish command
    int32_t side = 0;
    std::map<int32_t, int32_t> buildings;             // building kind -> count
    std::vector<int32_t> technologies;
    std::vector<std::pair<int32_t, int32_t>> vehicles;  // template -> vehicles it holds
    int32_t parked = 0;
    int32_t vehicle_count() const;
    // One line for people to read.
    std::string text() const;
};
tskirmishsummary skirmish_summary();

struct theadlessoptions {
    int32_t seed = 0;
    int32_t ticks = 0;
    // Collect the state lines of every tick for the observer.
    bool state_lines = false;
    // Called with game_tick before each GameTick, after the scenario's orders (a test injects a
    // change here; vtsim queues the orders of its order file).
    std::function<void(int32_t tick)> before_tick;
    // Left for the saved games: after the tick equal to save_at, save_world is called with it;
    // with restore_world set it makes the world in place of the scenario's set-up.
    int32_t save_at = -1;
    std::function<void(int32_t tick)> save_world;
    std::function<void()> restore_world;
    // The run ends at the tick the mission ends on (won or lost); the tick that only took the
    // end is not reported, so the reported ticks are those the world moved on.
    bool stop_at_mission_end = false;
    // The presentation hooks installed before the run stay for it, as in the game: the drawn
    // run of the determinism checks, which draws a frame from its observer after every tick.
    bool keep_presentation = false;
};

// How a run ended: the ticks reported and, when the mission ended, the end state (positive:
// won, negative: lost; see sim/mission_end.hpp) and the game tick it ended on.
struct theadlessresult {
    int32_t ticks_run = 0;
    int32_t end_state = 0;
    int32_t end_tick = 0;
};

// After each tick: the tick (game_tick), sync_checksum, and the state lines when asked for (else
// empty).
using headless_observer = std::function<void(int32_t tick, int32_t checksum, const std::vector<std::string>& lines)>;

// Runs the scenario headless: no display and no sound (the presentation hooks are empty for the
// run unless keep_presentation), a private empty settings home (so the player's game options are their defaults), the
// game state's start values, init_random_streams(seed), the scenario's set-up and then `ticks`
// game ticks. The world is freed and the hooks restored afterwards, also when a step throws.
theadlessresult run_headless(const theadlessscenario& scenario, const theadlessoptions& options,
                             const headless_observer& observer);

// One recorded run: per tick the checksum and (when asked for) the state lines.
struct theadlesstick {
    int32_t tick = 0;
    int32_t checksum = 0;
    std::vector<std::string> lines;
};
std::vector<theadlesstick> record_headless(const theadlessscenario& scenario, const theadlessoptions& options);

// Compares two recorded runs tick by tick. Empty when they agree; otherwise a report naming the
// first tick whose checksum differs (or the first missing tick) followed by that tick's state
// lines that differ, "- " from the first run and "+ " from the second.
std::string compare_headless_runs(const std::vector<theadlesstick>& first, const std::vector<theadlesstick>& second);

}  // namespace vnta
