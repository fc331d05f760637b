#pragma once
// The game adverts: a player who creates a game announces it to the master server (ADDGAME) so
// that others find it in their lists, and takes it back (DELETEGAME) when leaving the room or
// starting the game. One request function on the caller's (main) thread, over the shared web
// client (net/web_reply.hpp) to the "MasterServerURL" setting, with a retry counter of its own.
// Without an endpoint (an empty "MasterServerURL") nothing is sent and the result stays at its
// start, "Unknown Error".
#include <cstdint>
#include <optional>
#include <string>

namespace vnta {

inline constexpr int32_t advert_default_port = 27963;

// The password of the game to create (set by the server-settings dialog, at most 20 characters);
// the announce sends only whether it is empty. Main thread.
extern std::string session_password;

// What the caller sends as itself (the game "0" and the server name; the dedicated server its
// own), and the start-up's NOLISTING, which the caller passes from the switch table.
struct tadvertoptions {
    std::string dedicated = "0";       // DEDI
    std::optional<std::string> user2;  // USER2: the server name unless given here
    bool no_listing = false;           // NOLISTING: the game is not announced
};

// Announces the game (withdraw false) or takes it back (withdraw true; launch '1' when the game
// starts, '0' when the host leaves the room). result := "OK", else an error text: Error and the
// quoted reply after strip_markup, or the failure's message (error codes are not mapped here).
// With NOLISTING an announce sends nothing and gives "OK"; a withdrawal is always sent.
// The server name is `server_name`, or when empty the profile's "MultiPlayerName" (default the
// profile's name) cut to 20 characters, kept in `server_name` for the rest of the run.
void advertise_game(bool withdraw, char launch, std::string& result, const tadvertoptions& options = {});

}  // namespace vnta
