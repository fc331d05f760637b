#pragma once
// Environment elements on the map (trees, boulders and the like): small records of their own,
// not units, listed in `environment_objects` [1..1500]. The placement rules enter them into the
// hex cells (sim/unit_placement.hpp). Main thread only.
#include <array>
#include <cstdint>

namespace vnta {

class TRegPic;  // a registered picture of the map view (drawing)

inline constexpr int32_t max_environment_objects = 1500;

// Shape kinds of an element (its `type`): 0 the hexes of its picture's shape list, 1 a single
// hex with a ring, 3 the centre and its six neighbours; other values the centre only.
struct tenvironment_object {
    int32_t index = 0;     // 1-based place in environment_objects, 0 while not listed
    int32_t x = 0;
    int32_t y = 0;
    uint8_t set = 0;       // element number of the environment definitions (1..100)
    uint8_t variant = 0;   // picture of the element (1..count)
    uint8_t type = 0;      // shape kind
    uint8_t obstacle = 0;
    uint8_t spare_byte = 0;
    int16_t spare_word = 0;
    uint8_t spare_one = 1;
    // The element and picture whose shape put the object on its hexes (enter_env_object_hexes).
    // Burning changes `set` and `variant` in place, not which hexes name the object.
    uint8_t placed_set = 0;
    uint8_t placed_variant = 0;
    // The current and previous registered picture, owned by the drawing (freed through
    // creation_hooks.free_environment_pictures).
    TRegPic* picture = nullptr;
    TRegPic* old_picture = nullptr;
};

// environment_objects[1..environment_count] (index 0 unused); the records are owned by the list
// while listed.
extern std::array<tenvironment_object*, max_environment_objects + 1> environment_objects;
extern int32_t environment_count;

// The list's start values: empty (init_game_state).
void init_environment_objects();

}  // namespace vnta
