#pragma once
// The multiplayer game definition shared by the session, the lobby and the game, and the flag of
// a running multiplayer game. So far the fields the game-state lookups read; the session and the
// lobby fill them. Main thread only (the session writes under its player lock).
#include <array>
#include <cstdint>
#include <string>

namespace vnta {

inline constexpr int32_t multi_max_players = 12;

// One player of the session, in participant order.
struct tmultiplayer {
    std::string name;               // at most 20 characters
    uint8_t present = 0;
    uint8_t computer = 0;           // a computer player
    int32_t colour = -1;            // the game side 1..8 the player commands
    std::string league_session_id;  // at most 32 characters
    uint8_t avatar_sex = 0;
    uint8_t spectator = 0;          // the spectator mark
    int32_t team = 0;               // 1..8; 0 none
    uint8_t excluded = 0;           // left out of the team counts (enemies, friends, teams)
};

// One game side (colour) and the players who command it.
struct tmulticolour {
    int32_t player_count = 0;
    std::array<int32_t, multi_max_players> players{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    uint8_t flag = 1;
};

struct tmultidef {
    int32_t player_count = 0;  // players in use, 0..12
    int32_t own_player = 0;    // the local player's index
    std::array<tmultiplayer, multi_max_players> players;
    std::array<tmulticolour, 9> Colors;  // sides 1..8 (index 0 unused)
    std::array<int32_t, 30> settings{};  // the game's settings, 0..29
};

extern tmultidef MultiDef;
// A multiplayer game runs.
extern bool multiplayer;
// While set (a multiplayer game that shows the players each other's selections), every change
// of a unit's selected flag is sent as a select message (send_select_message).
extern bool mp_selectmsg;

// What the running session answers beyond MultiDef; the session installs them, and without them
// the program hosts nothing and sends no chat.
struct tsessionhooks {
    // Joined and hosting the session.
    bool (*is_host)() = nullptr;
    // Sends a chat text to every player of every side.
    void (*send_chat_to_all)(const std::string& text) = nullptr;
};
extern tsessionhooks session_hooks;

}  // namespace vnta
