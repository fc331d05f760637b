#pragma once
// The games a multiplayer screen lists: the server entries (tserverentry, net/master_server) of
// the games found on the local network and listed by the master server, the installed mods that label and colour a row,
// and the rows of the game room's games list as plain data (the room's list box shows them; the
// dedicated server may build the same rows). Main thread only; the callers copy the session's
// lists under its locks first.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/master_server.hpp"
#include "net/session_client.hpp"
#include "net/sock_thread.hpp"

namespace vnta {

// The entry of a game the LAN search found.
tserverentry server_entry_of(const tlanserver& lan);

// One installed mod: "mods\" + folder + ".ini".
struct tmodrecord {
    std::string folder;   // lower case
    std::string version;  // "Mod_Ver", default "1.0"
    std::string title;    // "Multi_Name", else "Mod", else the folder; at most 15 characters
};
extern std::vector<tmodrecord> mod_list;

// Reads every "mods\*.ini" of the program folder into mod_list anew.
void rebuild_mod_list();
// The index of the record of that lower-case folder; -1 when none.
int32_t find_mod(std::string_view folder);
// "" without a folder; else the installed title (or the folder) + " v" + version + " - ".
std::string mod_label(std::string_view folder, std::string_view version);
// 0 without a folder; red ($FF0000) when the mod is not installed or its version differs (case
// ignored); else 0.
int32_t mod_colour(std::string_view folder, std::string_view version);

// One row of the games list.
struct tgamesrow {
    std::string text;
    int32_t colour = 0;
    tserverentry entry;
};
struct tgameslist {
    std::vector<tgamesrow> rows;
    // The position of the remembered game among all entries (the local ones first, then the
    // listed ones, each counted whether or not it got a row); -1 when it is gone.
    int32_t selection = -1;
};
// The games list: the local games, then the master server's, without the own game (its session
// seed); the selection follows the remembered address (16 zero bytes: none).
tgameslist build_games_list(const std::vector<tserverentry>& local, const std::vector<tserverentry>& listed,
                            int64_t own_seed, const tipv4address& remembered);

}  // namespace vnta
