/*
 * Defines the one shared hook table; each hook starts empty.
 */
#include "menus/multiplayer_menu_hooks.hpp"

namespace vnta {

tmultiplayer_menu_hooks multiplayer_menu_hooks;

}  // namespace vnta
