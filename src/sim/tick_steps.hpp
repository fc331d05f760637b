#pragma once
// The steps of the game tick that belong to rules not built yet. Each is declared under its
// owner's name with an empty body in tick_steps.cpp; the owner fills it in (moving the body to
// its own file and its declaration to its own header), so GameTick needs no change:
//   StepAllUnits                              the step of all units
// Dead units are removed in sim/dead_units.hpp, the end of the mission is checked in
// sim/mission_end.hpp; the timed sight sources expire in sim/sight.hpp, the group commands
// step in groups/group_commands.hpp; charges and pending hits are in sim/hits.hpp, health and
// corpses in sim/health.hpp, side contacts in sim/side_contacts.hpp.
// The choice of the info unit that the step calls is the selection's (sim/selection.hpp).
// The weapon steps it calls are in sim/weapon_use.hpp.
// Main thread only.
#include <cstdint>

#include "sim/dead_units.hpp"
#include "sim/health.hpp"
#include "sim/hits.hpp"
#include "sim/mission_end.hpp"
#include "sim/side_contacts.hpp"
#include "sim/sight.hpp"
#include "sim/selection.hpp"
#include "sim/unit_step.hpp"
#include "world/unit_record.hpp"

namespace vnta {

void StepAllUnits();

// The rules StepAllUnits calls, in slots so that a test can watch them; each holds its owner's
// entry point.
struct tallunitsteps {
    void (*step_unit)(pjednotka unit);
    void (*choose_attack)(pjednotka unit, int32_t mode);
    bool (*can_attack_target)(pjednotka unit, pjednotka target);
    void (*perform_attack)(pjednotka attacker, pjednotka target, int32_t col, int32_t row, int32_t count, int32_t kind);
    void (*person_weapon_step)(pjednotka unit);
    void (*vehicle_weapon_step)(pjednotka unit);
    void (*building_weapon_step)(pjednotka unit);
    void (*behemoth_step)(pjednotka unit, int32_t as_part);
};
extern tallunitsteps all_unit_steps;
// The slots' entry points (tests restore them with it).
tallunitsteps default_all_unit_steps();

}  // namespace vnta
