#pragma once
// The choice of a unit's next action: when the unit is idle, its head task is checked against
// what the unit can do now (task_fits_unit), tasks that no longer fit are dropped, and the head
// task is carried out at once (instant tasks), kept (standing tasks) or handed to the journey
// rules. Called by the unit step only. Main thread only.
//
// Task values come from orders of peers and from scripts: every value used as an index (an
// animation, a technology, a construct part, a script command entry, a weapon, a person class)
// is checked first; a task with a value out of range is dropped and nothing else changes.
#include <array>
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Whether the head task can be carried out by this unit now (true with no task). A timed '4'
// notes the tick it first came to the head in param2; 's' keeps its progress in param1/param2;
// '>' withdraws a request whose requester is done.
bool task_fits_unit(pjednotka unit);
// Turns the head task of an idle unit into its next action.
void choose_unit_action(pjednotka unit);

// Rules of the unit AI and the journeys that the choice hands over to, installed by their
// owners. Until then the unit's own reactions do nothing, the entrances are not cleared and
// journey tasks stay where they are.
struct tactionchoicehooks {
    void (*ai_step)(pjednotka unit) = nullptr;
    // Asks the units standing on the building's entrances to make way.
    void (*clear_entrances)(pjednotka building) = nullptr;
    void (*journey_step)(pjednotka unit) = nullptr;
    // Whether the unit's weapon reaches the hex from where it stands (nil: it does not).
    bool (*can_fire_at_hex)(pjednotka unit, int32_t col, int32_t row) = nullptr;
    // A carrier sets down what it carries onto the hexes next to it (nil: it keeps it).
    void (*drop_carried_material)(pjednotka unit) = nullptr;
    // The multiplayer limit of the side's vehicles of the control (2 remote, 3 computer),
    // negative for the highest level; only read for the refusal texts (nil: 0).
    int32_t (*vehicle_limit)(int32_t side, int32_t control) = nullptr;
    // The building's picture is redrawn (its redraw flag).
    void (*redraw_building)(pjednotka building) = nullptr;
};
extern tactionchoicehooks action_choice_hooks;

// Whether the letter is a standing task (kept at the head, nothing done).
bool is_standing_task(uint8_t letter);
// Whether the letter is a journey task (handed to the journey rules).
bool is_journey_task(uint8_t letter);

// The hit a self-destructing vehicle queues at its own hex for the next tick: damage triple and
// direction.
inline constexpr std::array<int32_t, 3> self_destruction_damage = {1500, 250, 187};
inline constexpr int32_t self_destruction_dir = 2;
inline constexpr int32_t hit_kind_self_destruction = 22;

}  // namespace vnta
