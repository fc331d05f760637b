#pragma once
// The unit record shared by persons, vehicles, buildings and crates, and the unit table.
// So far it carries the fields that the hex geometry tests read; the remaining fields of the
// common and per-kind parts are added here in place.
#include <array>
#include <cstdint>
#include <memory>

#include "world/shape.hpp"

namespace vnta {

inline constexpr uint8_t kind_person = 1;
inline constexpr uint8_t kind_vehicle = 2;
inline constexpr uint8_t kind_building = 3;
inline constexpr uint8_t kind_crate = 4;

struct tclovek {
    // Common part.
    int16_t id = 0;
    uint8_t kind = 0;   // 1 person, 2 vehicle, 3 building, 4 crate
    uint8_t side = 0;
    uint8_t dir = 0;    // facing 0..5
    int32_t x = 0;      // hex column
    int32_t y = 0;      // hex row
    // Unit size class 1..5 (1, 2, 7, 10, 19 hexes); a vehicle's comes from its chassis.
    uint8_t unit_size = 1;
    // Footprint hex list, offsets from the unit's hex (a building's, rotated to its direction).
    std::unique_ptr<tshape> shape;
    // Tick at which an arriving crate lands and may be picked up; -1 none.
    int32_t arrival_tick = -1;
    uint8_t crate_type = 0;  // material of a crate

    // Building part: entrance hexes, offsets from the building's hex.
    std::unique_ptr<tshape> entrances;
};

using pjednotka = tclovek*;

inline constexpr int32_t max_units = 2000;

// The unit table, indexed by unit number 1..2000 (index 0 unused); nil for a free number.
extern std::array<pjednotka, max_units + 1> Jednotky;
// The highest unit number in use; scans run over 1..jednotky_max_id.
extern int32_t jednotky_max_id;

}  // namespace vnta
