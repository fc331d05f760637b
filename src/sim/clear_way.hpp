#pragma once
// Making way: a unit that needs room (a moving unit, a building whose exit or entrances must be
// free, a builder whose site is taken) asks the units standing there to step aside. Each asker
// shares one clear-way request (tclearwayrequest) among all the units it asks; a unit that takes
// the request serves it (`serve_for`) until the AI step turns it into a '>' task and the unit has
// moved. Units that may not be asked are reported to the asker's group command. Main thread only.
#include <cstdint>
#include <span>
#include <utility>

#include "world/unit_record.hpp"

namespace vnta {

struct ttasknode;

// At most this many hexes after the reference hex are copied into a request.
inline constexpr int32_t request_hex_limit = 30;

// The hexes to be cleared: the asker's reference hex first, then the hexes.
using thexlist = std::span<const std::pair<int32_t, int32_t>>;

// Asks whoever stands on (col, row) to make way for the asker. `hexes` is the asker's list
// (reference hex first), copied into the request when it is created here; `request` is the
// request the asker shares among this batch (nil: made on first use). With `nature_too`, units
// of nation 0 are asked even when busy.
void ask_to_clear_hex(pjednotka asker, int32_t col, int32_t row, bool nature_too, thexlist hexes,
                      tclearwayrequest*& request);
// The hexes of the unit's planned path are cleared.
void clear_path_ahead(pjednotka unit);
// A building's entrances, or those of the building a person is in, are cleared. Raises an error
// for a vehicle.
void clear_entrances(pjednotka unit);
// The lane three hexes wide and `length` long that begins two hexes in front of the building.
// Raises an error for anything but a building.
void clear_exit_lane(pjednotka building, int32_t length);
// The first 30 hexes of the footprint that the build order (x, y, building type in param1,
// direction in param2) would cover.
void clear_building_site(pjednotka unit, const ttasknode& order);

// The group command `mc_id` of `unit` learns that `blocker` stands in its way; installed by the
// group commands (nil: nobody is told).
extern void (*mc_report_blocker)(int32_t mc_id, pjednotka unit, pjednotka blocker);

}  // namespace vnta
