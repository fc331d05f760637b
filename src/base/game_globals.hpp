#pragma once
// Game-state globals shared by the world, the simulation and the drawing: the map-view window,
// the local player's side and the sight group of every side. Main thread only.
#include <array>
#include <cstdint>

namespace vnta {

struct trect;

// The map-view window: the map pixel shown at its top-left corner and two width/height pairs,
// one per screen layout; the second pair is the size in use.
struct tview {
    int32_t x = 0;
    int32_t y = 0;
    int16_t width1 = 0;
    int16_t height1 = 0;
    int16_t width2 = 0;
    int16_t height2 = 0;
};

extern tview view;
// The side of the local player.
extern uint8_t your_side;
// For each side 0..8, the side whose sight it uses (each its own at the start).
extern std::array<int32_t, 9> side_fog;

// (view.x, view.y, view.x + width2, view.y + height2).
void get_view_rect(trect& out);

}  // namespace vnta
