#pragma once
// Script threads, triggers and events: the definitions of the compiled script (blocks,
// triggers, event handlers), the scheduler that runs the threads once per game tick, the wait
// ends, and the raising of script events. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "zuve/event_table.hpp"
#include "zuve/script_records.hpp"

namespace vnta {

// The trigger definitions in source order, linked through `next`.
extern tzuvetrigger* zuve_trigger_list;
// The event-handler table: entry n (1 to 62) the handler of event n or none; entry 0 unused.
extern std::array<tzuvetrigger*, zuve_event_count + 1> zuve_triggers;
extern tzuvetrigger* zuve_starting_block;
extern tzuvetrigger* zuve_final_block;
// The thread that alone may run, or none.
extern tzuvethread* exclusive_thread;
// The thread at which a restored script state stopped, or none. It is let go once it waits or
// ends, so that the triggers and waits of the other threads go on.
extern tzuvethread* stopped_thread;
// Added to `game_tick` to give the script tick.
extern int32_t tick_offset;
extern bool script_loaded;
extern bool script_started;
// Ticks a thread keeps waiting after a spoken line has ended.
extern int16_t post_speech_delay;

// Instructions one thread may run in one tick without waiting; past that the thread is ended
// with a runtime error, so that a script loop that never waits cannot hang the game (about a
// second of running; tests lower it).
extern int64_t zuve_thread_step_budget;

// What ends waits for a spoken line (kind 2) and for a group command (kind 4). Without a hook the
// sound counts as not playing and the group command is looked up through zuve_group_command_exists.
// In a multiplayer game the sound always counts as not playing (a sound plays on one peer only).
struct ZuveWaitHooks {
    std::function<bool(int32_t sound)> sound_playing;
    std::function<bool(int32_t mc)> mc_exists;
};
extern ZuveWaitHooks zuve_wait_hooks;
// Whether the group command with this id exists: the pool installs mc_exists here
// (install_group_command_hooks); without the pool no group command exists.
extern bool (*zuve_group_command_exists)(int32_t mc);

// `game_tick` + `tick_offset`.
int32_t script_tick_count();

// Once per game tick: starts the 'starting' block at the first tick, fires the triggers, ends
// waits and runs the threads, then frees the finished ones.
void script_tick();
void fire_triggers();
void resume_waiting_threads();
// Runs the threads from `first` to the end of the list (threads appended meanwhile included),
// each until it waits or ends. While the editor's build is on, editor_run_script_threads
// (zuve/script_debug.hpp) runs them instead, stopping at breakpoints.
void run_script_threads(tzuvethread* first);

// Raises event n (1 to 62) with integer values: when a script is loaded and the event has an
// enabled handler, starts a thread at the handler with the values as its first locals and runs
// it at once.
void raise_event(int32_t event, std::initializer_list<int32_t> values);
// How many raised events have their handlers running now (nested raises count each). The code
// that raised an event may go on using the units it names once the handler returns, so the
// built-ins that free a unit wait while this is above 0 (sim/unit_removal.hpp).
extern int32_t zuve_event_depth;
inline void raise_event_0(int32_t e) { raise_event(e, {}); }
inline void raise_event_1(int32_t e, int32_t a) { raise_event(e, {a}); }
inline void raise_event_2(int32_t e, int32_t a, int32_t b) { raise_event(e, {a, b}); }
inline void raise_event_3(int32_t e, int32_t a, int32_t b, int32_t c) { raise_event(e, {a, b, c}); }
inline void raise_event_4(int32_t e, int32_t a, int32_t b, int32_t c, int32_t d) { raise_event(e, {a, b, c, d}); }
inline void raise_event_5(int32_t e, int32_t a, int32_t b, int32_t c, int32_t d, int32_t f) {
    raise_event(e, {a, b, c, d, f});
}
inline void raise_event_8(int32_t e, int32_t a, int32_t b, int32_t c, int32_t d, int32_t f, int32_t g, int32_t h,
                          int32_t i) {
    raise_event(e, {a, b, c, d, f, g, h, i});
}
inline void raise_event_10(int32_t e, int32_t a, int32_t b, int32_t c, int32_t d, int32_t f, int32_t g, int32_t h,
                           int32_t i, int32_t j, int32_t k) {
    raise_event(e, {a, b, c, d, f, g, h, i, j, k});
}

// Sets the enabled flag of every trigger and event handler.
void enable_all_definitions();
// Frees both blocks, every trigger and every handler.
void free_definitions();
// Appends a trigger definition (period 1, offset 0, mark 0) at the end of the trigger list.
tzuvetrigger* add_trigger(int32_t code_position);

}  // namespace vnta
