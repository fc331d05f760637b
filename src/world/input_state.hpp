#pragma once
// The map pointer's shared state. Main thread only.

namespace vnta {

// The mouse is over a control or form that covers the map, not over the map itself: the in-game
// screen's mouse preview sets it for every mouse event, the map window clears it when the event
// reaches the map.
extern bool mouse_off_map;

}  // namespace vnta
