#pragma once
// Hex lists: footprints, entrances and surroundings of units, as (x, y) offsets or positions.
// Only the record lives here so far; the shape operations join it later.
#include <cstdint>
#include <vector>

namespace vnta {

struct tshapeitem {
    int16_t x = 0;
    int16_t y = 0;
};

struct tshape {
    std::vector<tshapeitem> items;

    int32_t count() const { return static_cast<int32_t>(items.size()); }
};

}  // namespace vnta
