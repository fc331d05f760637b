#pragma once
// Command applicability: whether a unit can carry out a command kind on a target, and which
// command kind a plain right click on a target means. The command kinds are the numbering shared
// by the command icons, the pending command and the game strings. The answers read only the world
// state, so they are the same on every participant.
//
// Not built yet: the bodies are empty (no kind applies; the default kind is 0) until the rules
// are filled in here. The order interpreter calls them for the orders 'D' and 'm'. Main thread
// only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Whether the unit can carry out command kind `kind` on the target unit. Inside allowed lets an
// attack reach a person inside a building or vehicle; friends only makes the friendly kinds
// require a friendly target.
bool command_applies(pjednotka unit, pjednotka target, int32_t kind, bool inside_allowed, bool friends_only);
// The command kind a plain right click on the target (or on the hex with no target) means; 0
// for none.
int32_t default_command_kind(pjednotka unit, pjednotka target, int32_t x, int32_t y, bool inside_allowed);

}  // namespace vnta
