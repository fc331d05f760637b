/*
 * Defines the shared game state and builds the view rectangle from position and second size.
 */
#include "base/game_globals.hpp"

#include "gfx/rect.hpp"

namespace vnta {

tview view;
uint8_t your_side = 0;
std::array<int32_t, 9> side_fog{0, 1, 2, 3, 4, 5, 6, 7, 8};

void get_view_rect(trect& out) {
    out = trect{view.x, view.y, view.x + view.width2, view.y + view.height2};
}

}  // namespace vnta
