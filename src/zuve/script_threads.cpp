#include "zuve/script_threads.hpp"

#include <algorithm>

#include "zuve/interpreter.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_debug.hpp"
#include "zuve/unit_identifiers.hpp"
#include "world/multi_def.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

tzuvetrigger* zuve_trigger_list = nullptr;
std::array<tzuvetrigger*, zuve_event_count + 1> zuve_triggers{};
tzuvetrigger* zuve_starting_block = nullptr;
tzuvetrigger* zuve_final_block = nullptr;
tzuvethread* exclusive_thread = nullptr;
tzuvethread* stopped_thread = nullptr;
int32_t tick_offset = 0;
bool script_loaded = false;
int32_t zuve_event_depth = 0;
bool script_started = false;
int16_t post_speech_delay = 0;
int64_t zuve_thread_step_budget = 200'000'000;
ZuveWaitHooks zuve_wait_hooks;
bool (*zuve_group_command_exists)(int32_t mc) = nullptr;

namespace {

tzuvetrigger* last_trigger = nullptr;

// Whether a stopped thread is still ready to run; one that waits or has ended is let go.
bool stopped_thread_ready() {
    if (stopped_thread && (stopped_thread->wait_kind != 0 || !stopped_thread->active)) stopped_thread = nullptr;
    return stopped_thread != nullptr;
}

// Whether a wait ends this tick; sets the kind that follows it.
void resume_thread(tzuvethread& t) {
    switch (t.wait_kind) {
        case 1:
            if (--t.wait_counter <= 0) t.wait_kind = 0;
            break;
        case 2:
            // In a multiplayer game a sound playing on one peer only must not hold this peer's
            // script back: the speech counts as ended at once on every peer.
            if (!multiplayer && zuve_wait_hooks.sound_playing && zuve_wait_hooks.sound_playing(t.wait_object)) break;
            if (post_speech_delay > 0) {
                t.wait_kind = 1;
                t.wait_counter = post_speech_delay;
            } else {
                t.wait_kind = 0;
            }
            break;
        case 3:
            if (dialogue_skipped || --t.wait_counter <= 0) t.wait_kind = 2;
            break;
        case 4:
            if (!(zuve_wait_hooks.mc_exists ? zuve_wait_hooks.mc_exists(t.wait_object)
                                           : zuve_group_command_exists && zuve_group_command_exists(t.wait_object)))
                t.wait_kind = 0;
            break;
        case 5:
            if (dialogue_skipped || --t.wait_counter <= 0) t.wait_kind = 0;
            break;
        default: break;
    }
}

}  // namespace

int32_t script_tick_count() {
    return static_cast<int32_t>(static_cast<uint32_t>(game_tick) + static_cast<uint32_t>(tick_offset));
}

void script_tick() {
    if (!script_loaded) return;
    if (!script_started) {
        script_started = true;
        build_unit_identifiers();
        if (zuve_starting_block) start_zuve_thread(*new_zuve_thread(), *zuve_starting_block);
    }
    if (!stopped_thread_ready()) {
        if (game_tick != 0) fire_triggers();
        resume_waiting_threads();
        run_script_threads(zuve_threads);
    } else {
        run_script_threads(stopped_thread);
    }
    if (exclusive_thread && !exclusive_thread->active) exclusive_thread = nullptr;
    refresh_hint_lines();
    if (!stopped_thread_ready()) {
        current_thread = nullptr;  // it may be freed now
        free_finished_threads();
    }
}

void fire_triggers() {
    if (exclusive_thread) return;
    const int64_t t = script_tick_count();
    for (tzuvetrigger* d = zuve_trigger_list; d; d = d->next) {
        if (!d->enabled) continue;
        // A period of 0 or below (every 0) is tested as every tick.
        const int64_t period = std::max<int32_t>(d->period, 1);
        if (t > d->offset && (t - d->offset) % period == 0) start_zuve_thread(*new_zuve_thread(), *d);
    }
}

void resume_waiting_threads() {
    if (exclusive_thread) {
        resume_thread(*exclusive_thread);
        return;
    }
    for (tzuvethread* t = zuve_threads; t; t = t->next) resume_thread(*t);
}

void run_script_threads(tzuvethread* first) {
    // The editor's build runs single steps that stop at breakpoints.
    if (zuve_debug_enabled) return editor_run_script_threads(first);
    for (tzuvethread* t = first; t; t = t->next) {
        if (!t->active || (exclusive_thread && exclusive_thread != t)) continue;
        if (t->wait_kind != 0) continue;
        run_thread(*t, zuve_thread_step_budget);
        if (t->active && t->wait_kind == 0) {
            report_runtime_error(t, "thread ran too long without waiting, thread ended");
            t->active = 0;
        }
    }
}

void raise_event(int32_t event, std::initializer_list<int32_t> values) {
    if (!script_loaded || event < 1 || event > zuve_event_count) return;
    tzuvetrigger* handler = zuve_triggers[static_cast<size_t>(event)];
    if (!handler || !handler->enabled) return;
    tzuvethread* t = new_zuve_thread();
    start_zuve_thread(*t, *handler);
    for (int32_t value : values) {
        if (t->parameter_depth >= zuve_stack_size) break;
        set_var_int(t->parameter_stack[static_cast<size_t>(t->parameter_depth++)], value);
    }
    // A handler's parameters are its first locals. Events raised with fewer values than the
    // handler declares (EndTheMissionRaised, EvacuateVehicle) leave the missing parameters empty,
    // so that the handler's further locals still take their own slots.
    const int32_t declared = zuve_event_param_counts[static_cast<size_t>(event - 1)];
    while (t->parameter_depth < declared) clear_var(t->parameter_stack[static_cast<size_t>(t->parameter_depth++)]);
    struct DepthGuard {
        DepthGuard() { ++zuve_event_depth; }
        ~DepthGuard() { --zuve_event_depth; }
    } in_handler;
    run_script_threads(t);
}

void enable_all_definitions() {
    for (tzuvetrigger* d = zuve_trigger_list; d; d = d->next) d->enabled = 1;
    for (tzuvetrigger* d : zuve_triggers)
        if (d) d->enabled = 1;
}

void free_definitions() {
    delete zuve_starting_block;
    zuve_starting_block = nullptr;
    delete zuve_final_block;
    zuve_final_block = nullptr;
    while (tzuvetrigger* d = zuve_trigger_list) {
        zuve_trigger_list = d->next;
        delete d;
    }
    last_trigger = nullptr;
    for (tzuvetrigger*& d : zuve_triggers) {
        delete d;
        d = nullptr;
    }
}

tzuvetrigger* add_trigger(int32_t code_position) {
    auto* d = new tzuvetrigger;
    d->code_position = code_position;
    d->period = 1;
    if (last_trigger)
        last_trigger->next = d;
    else
        zuve_trigger_list = d;
    last_trigger = d;
    return d;
}

}  // namespace vnta
