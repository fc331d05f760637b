/*
 * Defines the chat lobby's two server settings, both empty at start.
 */
#include "base/lobby_settings.hpp"

namespace vnta {

std::string irc_channel_name;
std::string irc_host_name;

}  // namespace vnta
