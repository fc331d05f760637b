#pragma once
// The multiplayer game definition shared by the session, the lobby and the game, and the flag of
// a running multiplayer game. Main thread only: the session's client thread writes its own copy
// under the session's player lock, and the main thread takes that copy in at fixed points
// (TMulti::TakeDefinition).
#include <array>
#include <cstdint>
#include <string>

namespace vnta {

inline constexpr int32_t multi_max_players = 12;

// One player of the session, in participant order. The session fills it from the host's player
// list and lobby data.
struct tmultiplayer {
    std::string name;               // at most 20 characters
    uint8_t present = 0;
    uint8_t computer = 0;           // a computer player
    int32_t nation = 0;
    int32_t team = 0;               // 1..8; 0 none
    int32_t side = 0;               // the player's place within its team
    int32_t position = 0;           // the start position chosen, 0 none
    int32_t colour = -1;            // the game side 1..8 the player commands
    int32_t extra = 0;              // the extra side value
    uint8_t ready = 0;              // the ready mark
    std::array<uint8_t, 16> address{};  // the player's public socket address
    uint8_t closed_side = 0;        // the closed-side mark
    uint8_t loaded = 0;             // has loaded the map
    uint8_t team_chosen = 0;
    uint8_t NoResponse = 0;         // the host waits for this player (or, for the host's player, the host is silent)
    int32_t last_command_seq = 0;   // the low 28 bits of the player's last command id seen in a tick
    int16_t id = 0;
    std::string league_session_id;  // at most 32 characters
    int32_t league_user_id = 0;
    std::array<uint8_t, 14> avatar{};
    uint8_t avatar_sex = 0;
    uint8_t spectator = 0;          // the spectator mark
    uint8_t excluded = 0;           // left out of the team counts (enemies, friends, teams)
};

// One game side (colour) and the players who command it.
struct tmulticolour {
    std::string names;  // the names of its players, as the lobby shows them
    int32_t nation = 0;
    int32_t team = 0;
    int32_t position = 0;
    int32_t extra = 0;
    int32_t player_count = 0;
    std::array<int32_t, multi_max_players> players{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    uint8_t flag = 1;  // chat goes to this side too (the message-to flag of the diplomacy dialog)
};

// While the program is in no session the session seed holds this value.
inline constexpr int64_t no_session_seed = INT64_MIN;

struct tmultidef {
    int64_t seed = no_session_seed;  // the session seed
    int32_t player_count = 0;        // players in use, 0..12
    int32_t own_player = 0;          // the local player's index
    std::string MapName;             // the map chosen in the lobby
    int32_t reserved = 0;            // the reserved integer of the settings
    std::array<tmultiplayer, multi_max_players> players;
    // The game's settings, 0..29, each sign-extended from the byte the settings message carries.
    std::array<int32_t, 30> settings{};
    std::array<tmulticolour, 9> Colors;  // sides 1..8 (index 0 unused)
    std::array<uint8_t, 9> map_team{};   // teams 1..8 (index 0 unused)
    // Per side 1..8 (index 0 unused): [0] the count, [1..8] positions, [9..16] colours.
    std::array<std::array<int32_t, 17>, 9> SideCount{};
    uint8_t league = 0;  // a league game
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
