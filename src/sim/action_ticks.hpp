#pragma once
// The per-tick work of a unit's current action (the action machine of the unit step): one
// function per group of action codes, with the production, research, paused and recycling steps
// of buildings and the worker rhythm of the persons inside them. Called by step_unit only, after
// the completion and the choice. Main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// A worker inside a building stays idle, so its progress counts up once a tick; the building
// resets it above worker_rhythm_reset and lets it contribute when it shows worker_rhythm_work,
// so each worker contributes once every 25 ticks.
inline constexpr int32_t worker_rhythm_reset = 24;
inline constexpr int32_t worker_rhythm_work = 20;
inline constexpr int32_t remote_disconnection_limit = 140;
inline constexpr int32_t release_try_period = 10;
inline constexpr int32_t capture_last_round = 50;

// Runs the work of the unit's action for this tick; an action above 60 is reset. True when the
// step ends here (the unit went off the map or was replaced).
bool run_action_work(pjednotka unit);

// The ordinary end of an action: action 0, progress 0, started, and the idle state.
void end_action(pjednotka unit);
// `state` of an idle unit: a building 4; another unit 3 when it is in free mode and can act,
// else 4.
void set_idle_state(pjednotka unit);
// Starts an action with its progress and duration (started set).
void begin_action(pjednotka unit, int32_t action, int32_t progress, int32_t duration);
// The unit says exclamation `number` of the situation (through the unit step's hooks).
void say(int32_t situation, pjednotka unit, int32_t number, int32_t value1, int32_t value2);
// Occupants of the building whose head task is '[' (wait for work) drop it.
void release_waiting_occupants(pjednotka building);
// The refund of a cancelled production run into the building's base: the turret's weapon, or
// the parts of the vehicle, at 1 - progress * 0.5 / duration.
void refund_production(pjednotka factory);
// The head task letter, 0 without tasks.
uint8_t head_letter_of(pjednotka unit);
// Bases updated (base 0 nothing).
void update_unit_base(pjednotka unit);

}  // namespace vnta
