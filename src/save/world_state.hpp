#pragma once
// The world-state file: the whole mutable state of a running or prepared mission (map, terrain,
// environment objects, ...) as one sequence of sections in the save stream, in either of its
// encodings. One writer and one reader serve mission maps and saved games alike; a mission map is
// a world state written at tick 0.
//
// Every byte read is outside input: each load error is an ESaveStreamError for the caller to
// report, after which the world (units, map, environment objects) is cleared again, so nothing
// is left half-loaded. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

// The map-wide definitions of the "MAIN_DEFINITIONS" section that no other module keeps yet.
struct tanimground_item {
    bool present = false;
    std::string picture;  // picture base name (a plain relative name)
    int32_t value1 = 0;
    int32_t value2 = 0;
};

struct tmap_definitions {
    bool mouse_texts = false;
    std::string ground_image;  // "MAP_GBI": the map's ground image name, empty for none
    std::array<int32_t, 4> muchy_rect{};
    bool muchy_rect_on = false;  // on when the third and fourth values are both non-zero
    int32_t bird_count = 0;
    int32_t bird_second_kind_percent = 0;
    int32_t wave_count = 0;  // at most 50
    uint16_t water_colour = 0;  // 16-bit pixel
    int32_t water_number1 = 3;
    uint32_t water_colour2 = 0;  // 0x00BBGGRR
    int32_t water_number2 = 3;
    uint32_t water_colour3 = 0;
    bool small_version = false;
    std::array<tanimground_item, 9> animground{};
};

extern tmap_definitions map_definitions;

// The wind of the "RANDOMS" section is the wind's own state (wind_state, sim/grass_blast.hpp).

// The local player's interface state of "USER_INTERFACE" that no other module keeps yet: two
// interface flags. The numbered groups it also holds are the selection's (selection_groups).
struct tinterface_extra {
    std::array<bool, 2> flags{};
};
extern tinterface_extra interface_extra;

// The mission objectives of "MISSION_OBJECTIVES_FULL" as the list that no other module keeps yet,
// and the displayed lines built from it: a heading ("T" + the kind's caption) wherever the kind
// changes, then the objective's state letter followed by its text.
struct tobjective {
    std::u16string text;
    int32_t kind = 0;   // 1, 2 or 3
    std::string param;
    char state = 'N';
    int32_t data = 0;   // 79 for an objective of the older entry
};
inline constexpr int32_t max_objectives = 1000;
extern std::vector<tobjective> mission_objectives;
extern std::vector<std::u16string> objective_lines;
void rebuild_objective_lines();


// The reader's reset of the section: everything off or empty, the water colours to their
// defaults.
void reset_map_definitions();

// Called when "MAP_GBI" names the map's ground image: (name, multiplayer). The presentation
// installs it to link the pak of the image's data and select "groundbi\" + name; nil does nothing.
extern void (*map_ground_image_hook)(const std::string& name, bool multiplayer);
// Called when "MAIN_DEFINITIONS" has been read, so that the presentation replaces its animated
// ground items with those of `map_definitions.animground` (placed with the section's
// `small_version`, wherever in the section that stands); nil does nothing.
extern void (*map_animground_hook)();
// Called once the sections of a world state are read, before its units' sight is entered: the
// map view builds its screen sectors for the map just read (loading phase 428). Nil in the
// server.
extern void (*screen_sectors_hook)();


// Set by the mission loader while a world state starts a new mission (not a saved game that
// continues): the times the file holds relative to its tick (a crate's end, a driver's timer)
// then count from tick 0.
extern bool world_state_new_mission;

// Writes the world state into folder + file name with the form `save_binary_mode` chooses, and
// `nodes.bin` into the same folder. `folder` is a data folder name ending in a separator or
// empty. Raises what the stream or the node writer raise.
void write_world_state(std::string_view folder, std::string_view file_name);

// Reads a world state into the live world; the caller has cleared the previous world and sets
// `save_binary_mode` for a binary file. On a load error the world is cleared and the error
// (ESaveStreamError) is raised again.
void read_world_state(std::string_view folder, std::string_view file_name);
// The same over a stream held in memory; `folder` is where "EXTERNAL_NODES" finds its file.
void read_world_state_data(std::string_view folder, std::string data);

// `nodes.bin`: u16 12, "VySvOdT1T2Oj", u16 first and last node row, then 8 bytes for each node of
// the current map in row and column order. "Cannot write to file. Disk full ?" when the file
// cannot be written whole.
std::string nodes_bin_bytes();
void write_nodes_bin(std::string_view folder);
// Copies the node bytes into the current map. False (and nothing changed) when the data is not a
// `nodes.bin`, is shorter than the current map needs, or no map exists.
bool apply_nodes_bin(std::string_view data);

}  // namespace vnta
