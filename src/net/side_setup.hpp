#pragma once
// The side set-up of the game room: turns the players' lobby choices (team, side, position,
// nation, colour) into the sides of the coming game, checks them against the map description,
// fills every choice left open by draws from random stream 22 seeded with the session seed (so
// every player's program computes the same sides) and, when all is valid, writes MultiDef's
// Colors and SideCount. It also gives the players panel as plain data (the room makes its
// controls from it). Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "net/map_description.hpp"
#include "world/multi_def.hpp"

namespace vnta {

// The room's three check boxes.
struct tsideboxes {
    bool random_positions = false;
    bool random_colours = false;
    bool shared_sides = false;
};

// A box item: its text and its data.
using tboxitem = std::pair<std::u16string, int32_t>;

// One row of the players panel: one side and its players.
struct tsiderow {
    int32_t team = 0;
    int32_t side = 0;
    std::string names;  // the players' names joined by " "
    bool own = false;   // holds the local player
    int32_t first_player = 0;
    std::vector<tboxitem> colour_items;
    std::u16string colour_caption;
    int32_t colour = 0;
    bool colour_editable = false;
    bool colour_shown = true;
    std::vector<tboxitem> position_items;
    std::u16string position_caption;
    bool position_editable = false;
    std::vector<tboxitem> nation_items;
    std::u16string nation_caption;
    bool nation_editable = false;
    bool nation_shown = true;
    std::u16string button_caption;
    int32_t button_command = 0;
    bool button_shown = false;
    bool closed_checked = false;
    bool closed_enabled = false;
    bool closed_shown = true;
    int32_t status_icon = 3;  // 1 the host's row, 2 all ready, 3 otherwise
};

// One team panel (team 0 has no panel of its own; its rows stand in the players panel).
struct tteampanel {
    int32_t team = 0;
    std::u16string join_caption;
    int32_t join_command = 0;
    bool add_computer_shown = false;
    std::u16string label;
    std::vector<tboxitem> map_team_items;
    int32_t map_team = 0;
    bool map_team_enabled = false;
    bool map_team_shown = true;
    std::u16string count_label;
    std::vector<tsiderow> rows;
};

struct tsidesetup {
    bool ok = false;
    std::u16string error;   // the first problem found (the status line)
    std::u16string notice;  // text 872 when the set-up is valid
    std::array<tmulticolour, 9> Colors;
    std::array<std::array<int32_t, 17>, 9> SideCount{};
    int32_t local_colour = -1;
    std::vector<tteampanel> teams;  // teams 0..8 that have a name, in order
    std::u16string counter;         // rows shown "/" places
};

// Runs the set-up over `def` (the local MultiDef): with random positions the team map of every
// team is set to 0 there; when the result is valid its Colors and SideCount are written.
tsidesetup build_sides(tmultidef& def, const tmapdescription& desc, const tsideboxes& boxes, int32_t local);

}  // namespace vnta
