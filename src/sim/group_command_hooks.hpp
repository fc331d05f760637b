#pragma once
// How the rules reach the group commands, which stand above them: the pool installs these hooks
// (install_group_command_hooks, groups/group_commands.hpp). Without the pool there are no group
// commands, and the empty hooks do nothing. Main thread only.
#include "world/unit_record.hpp"

namespace vnta {

struct tgroupcommandhooks {
    // Once a tick, every group command steps (mc_step_all).
    void (*step_all)() = nullptr;
    // A unit of a group command captured or finished work on `other` (mc_repair_unit_done).
    void (*repair_unit_done)(pjednotka unit, pjednotka other) = nullptr;
    // A factory finished a vehicle (mc_skirmish_vehicle_built).
    void (*skirmish_vehicle_built)(pjednotka vehicle) = nullptr;
};
extern tgroupcommandhooks group_command_hooks;

// The tick's step of the group commands: group_command_hooks.step_all when installed.
void step_group_commands();

}  // namespace vnta
