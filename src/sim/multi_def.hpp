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
};

extern tmultidef MultiDef;
// A multiplayer game runs.
extern bool multiplayer;

}  // namespace vnta
