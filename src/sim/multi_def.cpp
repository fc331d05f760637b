/*
 * Defines the multiplayer state at its start: no players, no game running.
 */
#include "sim/multi_def.hpp"

namespace vnta {

tmultidef MultiDef;
bool multiplayer = false;
tsessionhooks session_hooks;

}  // namespace vnta
