#pragma once
// The chat lobby's server settings. They have no built-in values: the program's ini file
// ("IRCChannelName", "IRCHostName" in section Main) sets them, and the lobby is not used without.
// Main thread only.
#include <string>

namespace vnta {

extern std::string irc_channel_name;
extern std::string irc_host_name;

}  // namespace vnta
