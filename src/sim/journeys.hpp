#pragma once
// Journey tasks: the letters that send a unit somewhere before it can act. The choice of a unit's
// action hands them here; the unit plans a path within the search credits of the tick, starts
// the next step of its plan, and once its plan is used up runs the task's arrival check and
// starts the working action (attack, board, push, heal, repair, help build, enter, build,
// capture, deliver, take a crate, teleport, refuel, ...). Main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Failed searches of an ordinary task are given up after this many ticks since the first one.
inline constexpr int32_t journey_give_up_ticks = 140;

// One journey step of the unit (the second half of choose_unit_action).
void journey_step(pjednotka unit);
// The spoken reaction of a person setting off (random stream 7, about one start in twenty);
// only with a positive plan, judged by the cost of the path just found.
void say_task_start(pjednotka person);

// A vehicle sent away by a teleport: the pushing tasks ('t') aimed at it leave every unit's list.
void clear_push_tasks_aimed_at(pjednotka vehicle);

// Services of the unit AI the journeys call; empty until the AI installs them.
struct tjourneyhooks {
    // The units on the planned hexes are asked to make way.
    void (*clear_path_ahead)(pjednotka unit) = nullptr;
    // The units on the building site of the head task are asked to make way.
    void (*clear_building_site)(pjednotka unit) = nullptr;
    // A unit of a group command tells the command that its task failed.
    void (*group_task_failed)(pjednotka unit) = nullptr;
};
extern tjourneyhooks journey_hooks;

// Installs journey_step in the action choice. Called by the game-state start.
void install_journey_rules();

}  // namespace vnta
