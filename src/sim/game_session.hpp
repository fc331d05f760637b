#pragma once
// The running game as a whole: GameTick, the fixed-step simulation tick that every participant
// runs in the same order with the same inputs, and game_frame, the per-frame work that belongs
// to the game but not to the simulation; the game speed; the player's game options that feed
// the per-side behaviour options; and the text lines the in-game screen shows for the script.
//
// The script-visible control variables the tick reads (stop_action, ingame_video,
// dialogue_skipped, end_of_mission, game_speed) are the script runtime's
// (zuve/mission_variables.hpp); the tick counter is game_tick (world/sim_globals.hpp). The tick
// calls the rules of other parts through their entry points (sim/tick_steps.hpp for those not
// built yet) and the presentation through presentation_hooks. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gfx/time_meter.hpp"
#include "world/sim_globals.hpp"
#include "base/unicode_string_list.hpp"

namespace vnta {

// round(1000 / game_speed_tps[game_speed]); speed 4 for a game_speed outside 0..7.
int32_t game_tick_length_ms();

// While positive lowered by one per tick; the tick reaching 0 restarts the music by force.
extern int16_t music_restart_countdown;
// Milliseconds of the last input step (which runs at most once per 50 ms).
extern int64_t last_input_step_time;
// The millisecond clock div 30, set at the start of every frame.
extern int32_t animation_clock;

// The local player's game options (registry values "GO_AutoMissionObjectives",
// "GO_PermanentStandGround", "GO_RunAwayWounded", "GO_RunAwayNonCombat", "GO_RunAwayVehicles").
inline constexpr size_t game_option_count = 5;
extern std::array<uint8_t, game_option_count> game_options;
extern int16_t common_hints_shown;
extern std::array<int16_t, 5> weapon_hints_shown;
// Reads the options and the hint masks from registry_settings (defaults without it).
void load_game_options();
// Writes the five game options back.
void save_game_options();
// Only while game_running: passes game options 2..5 to the four side-option setters.
void first_tick_setup();

// The script's text lines, rebuilt at the end of every tick.
inline constexpr int32_t display_lines_max = 15;
extern std::array<std::u16string, display_lines_max> display_lines;
extern int32_t display_line_count;
// Texts\Counters.wri: a key line followed by its format line (loaded by the program set-up).
extern TUnicodeStringList counter_texts;
void update_display_strings();
// The time text of a tick count (35 ticks a second whatever the speed): "m:ss" or "h:mm:ss",
// "-" in front of a negative count.
std::u16string tick_count_text(int32_t ticks);

// The tick's time meter (150 columns, four series): script and group-command time, the rest of
// the tick, and the two path-search shares. Nil until the program's meters are made.
extern std::unique_ptr<TMeter> tick_meter;
// The two path-search time accumulators the unit action choice fills during a tick (ms).
extern std::array<int32_t, 2> path_search_ms;
// The millisecond clock the meters and the input throttle read (never the simulation);
// platform::monotonic_ms unless a test replaces it.
extern std::function<int64_t()> session_clock_ms;

// The steps GameTick and game_frame call beside their own work, in slots so that a test can watch
// their order; each slot holds its owner's entry point.
struct tticksteps {
    void (*script_tick)();
    void (*mc_step_all)();
    int32_t (*check_mission_end)();
    void (*end_mission)();
    void (*execute_queued_game_strings)();
    void (*regrow_grass)();
    void (*step_all_units)();
    void (*update_charges)();
    void (*process_pending_hits)();
    void (*update_health)();
    void (*age_corpses)();
    // The starts of the moves of the units whose action began this tick (sim/object_moves.hpp),
    // in every program, right before the map view's own tick step, and again after the last
    // step that may start an action.
    void (*start_object_moves)();
    void (*decay_side_contacts)();
    void (*expire_sight_sources)();
    void (*process_dead_units)();
    // The anchor points every unit is drawn at, last (sim/object_moves.hpp).
    void (*update_object_anchors)();
    void (*sync_step)();
    void (*check_out_of_sync)();
};
extern tticksteps tick_steps;
// The slots' entry points (tests restore them with it).
tticksteps default_tick_steps();

// The session's start values (the values before the first game): the counters and options
// above, empty display lines, an empty command queue and no select messages. Called by
// init_game_state.
void init_game_session();

// One simulation tick. Never re-entered.
void GameTick();
// The per-frame work of the in-game screen, after the frame's ticks.
void game_frame();

}  // namespace vnta
