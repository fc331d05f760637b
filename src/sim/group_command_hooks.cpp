/*
 * Runs the installed group command step, or does nothing without one.
 */
#include "sim/group_command_hooks.hpp"

namespace vnta {

tgroupcommandhooks group_command_hooks;

void step_group_commands() {
    if (group_command_hooks.step_all) group_command_hooks.step_all();
}

}  // namespace vnta
