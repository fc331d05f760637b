#pragma once
// Tables that copy the heights and water levels of the map's hexes (the sight spread's packed
// fields) copy them again when this serial differs from the one they copied at. create_map and
// the readers of a map's hexes raise it.
#include <cstdint>

namespace vnta {

extern uint32_t hex_heights_serial;
// Heights or water levels of the current map were written.
void hex_heights_changed();

}  // namespace vnta
