/*
 * Gives the shared multiplayer state its storage, starting outside any session.
 */
#include "world/multi_def.hpp"

namespace vnta {

tmultidef MultiDef;
bool multiplayer = false;
bool mp_selectmsg = false;
tsessionhooks session_hooks;

}  // namespace vnta
