#pragma once
// The map's wind and the grass an impact blows away. Both run on every peer and in every
// program: the grass bytes feed the movement costs, and the wind draws random stream 5, which
// the sync checksum covers. Main thread only.
#include <array>
#include <cstdint>

namespace vnta {

// The wind eases from one random target to the next over segments of 10..99 ticks. The state is
// saved with the world ("RANDOMS": "WIND_TIME", "WIND_STRENGTH", "WIND_SCATTER").
struct twindstate {
    std::array<int32_t, 3> wind_time{};       // segment start S, wind tick T, segment end E
    std::array<double, 3> wind_strength{};    // previous target P, current wind W, next target N
    double wind_scatter = 0;                  // kept for the saved games only
};
extern twindstate wind_state;
// The largest wind tick a world state may hold (a game of years at 10 ticks a second).
inline constexpr int32_t wind_time_max = 1 << 30;
// The current wind W as a whole number: what the smoke drifts by.
extern int32_t wind;

// Where a game starts: no wind, the first segment begins at the first step. (Two games in one
// process, and two peers with different histories, must see the same wind.)
void init_wind();
// One wind step; the tick calls it once per simulation tick. At a new segment it draws five
// numbers from random stream 5: four random(100) (their least is c), then random(90);
// N := (c + P) / 2, E := Round((random(90) + 10) * (1 - N / 100) + S), at least S + 1. Then
// W := Round((P t + N u) / (t + u)) with t = ((E - T) / (E - S))^2, u = ((T - S) / (E - S))^2.
void wind_step();

// An impact at node (nx, ny): the node's grass level (low 4 bits of grass1) becomes 0 and its
// uprightness level (bits 6, 7 of grass2) is cleared; each of its six node neighbours on the grid
// has its grass level halved and its uprightness bit 7 moved to bit 6 (bit 6 dropped). Every
// changed node is marked dirty and refreshed. Nodes off the ground grid are left alone.
void blast_grass(int32_t nx, int32_t ny);

}  // namespace vnta
