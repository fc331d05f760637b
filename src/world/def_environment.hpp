#pragma once
// Environment elements and hex shapes. ENVIROMENTS (spelt so in all its keywords) defines the map
// objects that belong to no side, such as trees and boulders: their pictures, the hexes each
// picture covers and their flags, in `def_enviroments`, with up to 100 element sets. SHAPES
// defines up to 10 hex shapes, `def_shapes`, used by the path search and the double-laser pairing.
// Read-only after the loader.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/shape.hpp"

namespace vnta {

inline constexpr int32_t def_enviroments_last = 100;  // elements 1..100
inline constexpr int32_t env_sets_last = 100;         // element sets 1..100
inline constexpr int32_t env_pictures_last = 400;     // pictures 1..400 per element
inline constexpr int32_t def_shapes_last = 10;        // hex shapes 1..10

// Element types.
inline constexpr uint8_t env_type_single_tree = 2;
inline constexpr uint8_t env_type_boulder = 3;

// One picture of an element: the hexes it covers and its pixel offset.
struct tenvpicture {
    tshape shape;
    int32_t x_off = 0;
    int32_t y_off = 0;
};

struct tdefenviroment {
    std::string name;
    std::string symbol;
    std::string ident;
    uint8_t set = 0;   // element-set number
    uint8_t type = 0;  // 2 single tree, 3 boulder, 0 otherwise
    int32_t count = 0;
    int32_t anim_count = 0;
    bool zbuffer = false;
    bool ground = false;
    bool obstacle = false;
    bool destroy = false;
    bool camera = false;
    int32_t branch_firmness_min = 0;
    int32_t branch_firmness_max = 0;
    int32_t firmness_min = 0;
    int32_t firmness_max = 0;
    // Pictures 1..400 (element 0 unused).
    std::vector<tenvpicture> pictures = std::vector<tenvpicture>(env_pictures_last + 1);
};

struct tdefenviroments {
    // The first two are filled by ENVIROMENT_LABEL and ENVIROMENT_SYMBOL; no keyword fills the
    // other three.
    std::array<std::string, 5> captions;
    std::array<tdefenviroment, def_enviroments_last + 1> elements;  // element 0 unused
    std::array<std::string, env_sets_last + 1> set_names;           // element 0 unused
};

extern tdefenviroments def_enviroments;
// The highest element number named by ENVIROMENT_TYPE.
extern int32_t def_enviroments_max;

// Hex shapes 1..10 (element 0 unused).
extern std::array<tshape, def_shapes_last + 1> def_shapes;

// The element table, its captions and set names back to their start as far as
// read_enviroments_section filled them since the last call (cheap; elements filled by other
// code need a full reset of def_enviroments).
void clear_read_enviroments();

// Section readers, called after their keyword.
void read_enviroments_section();
void read_shapes_section();

}  // namespace vnta
