#pragma once
// The world's fixed vocabulary from the definition files: the editor's captions for map objects
// (OBJECTS), the nine sides with their colours (SIDES), the ground types (GROUNDS), the grass
// types with their pictures (GRASS) and the nations (NATIONS). Filled by the definition loader
// (world/definition_loader.hpp) and read-only afterwards. Colours are 0x00BBGGRR.
//
// Each section resets its highest-number counter when it begins; entries a section does not name
// keep their earlier contents.
#include <array>
#include <cstdint>
#include <string>

namespace vnta {

// Captions of the editor's unit property panel, in this order.
struct tdefobjects {
    std::string object;
    std::string xcoord;
    std::string ycoord;
    std::string direction;
    std::string frame;
    std::string random;
};
extern tdefobjects def_objects;

inline constexpr int32_t def_sides_last = 8;  // sides 0..8

struct tdefside {
    std::string name;
    int32_t color = 0;
    int32_t minimap_color = 0;
    int32_t light_minimap_color = 0;  // computed from minimap_color
    int32_t default_nation = 0;       // -1 none
};
struct tdefsides {
    std::string caption;
    std::array<tdefside, def_sides_last + 1> sides;
};
extern tdefsides def_sides;
extern int32_t def_sides_max;  // the highest side number a "SIDE" named

inline constexpr int32_t def_grounds_last = 20;  // ground types 1..20
inline constexpr int32_t default_dummy_color = 0x507090;

struct tdefground {
    std::string name;
    int32_t dummy_color = 0;  // the ground's colour when its picture is not drawn
    int32_t actions = 0;      // no keyword fills it
};
struct tdefgrounds {
    std::string caption;
    std::array<tdefground, def_grounds_last + 1> grounds;  // element 0 unused
};
extern tdefgrounds def_grounds;
extern int32_t def_grounds_max;

inline constexpr int32_t def_grass_last = 10;         // grass types 1..10
inline constexpr int32_t grass_pictures_max = 16;     // pictures 0..15 per list
inline constexpr size_t grass_picture_name_max = 16;  // characters kept of a picture name

struct tdefgrasstype {
    std::string name;
    uint8_t untrampled_count = 0;
    uint8_t trampled_count = 0;
    std::array<std::string, grass_pictures_max> untrampled;
    std::array<std::string, grass_pictures_max> trampled;
};
struct tdefgrass {
    std::array<tdefgrasstype, def_grass_last + 1> types;  // element 0 unused
};
extern tdefgrass def_grass;
extern int32_t def_grass_max;  // the number of grass types

inline constexpr int32_t def_nations_last = 3;  // 0 nature, 1 American, 2 Arabian, 3 Russian

struct tdefnation {
    std::string name;  // a letter, "(", the name, ")": E(Americans)
    std::string symbol;
};
struct tdefnations {
    std::string caption;
    std::array<tdefnation, def_nations_last + 1> nations;
};
extern tdefnations def_nations;
extern int32_t def_nations_max;

// The light minimap colour: each colour byte c becomes c + 0.7 * (255 - c), rounded to the
// nearest integer with halves to the even neighbour, in exact integers (0 gives 178, 10 gives 182).
int32_t light_minimap_colour(int32_t colour);
// The colour code texts embed: "^" and the six lowest hexadecimal digits of the colour, most
// significant first, in upper case.
std::string colour_code(int32_t colour);
// "^FFFFFF" for a side outside 0..8, else the colour code of its light minimap colour.
std::string side_colour_code(int32_t side);

// Section readers, called after their keyword.
void read_objects_section();
void read_sides_section();
void read_grounds_section();
void read_grass_section();
void read_nations_section();

}  // namespace vnta
