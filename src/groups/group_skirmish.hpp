#pragma once
// The Skirmish group command (kind 7): the computer opponent of a side. Its members are the side's
// people and vehicles; every fifteenth tick it plans the whole economy of a base (building at
// prepared positions, research, vehicle production from templates, fortifications, crates) and
// gives its workers and buildings their tasks (group_skirmish_planner.cpp). Here the record, the
// configuration the script gives it, the crate and vehicle bookkeeping, its two hooks, its step
// cadence and its saved form. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "groups/group_command_helpers.hpp"
#include "groups/group_commands.hpp"

namespace vnta {

// Script codes of the strategy items, position lists and options, compared by value.
inline constexpr int32_t mcs_Build = 1;
inline constexpr int32_t mcs_Upgrade = 2;
inline constexpr int32_t mcs_Tech = 3;
inline constexpr int32_t mcs_Veh = 4;
inline constexpr int32_t mcs_Fort = 5;
inline constexpr int32_t mcs_Fort_Upgrade = 6;
inline constexpr int32_t mcs_Mat = 7;
inline constexpr int32_t mcs_Blank = 8;
inline constexpr int32_t mcs_PosList = 1;
inline constexpr int32_t mcs_Strategy = 2;
inline constexpr int32_t mcs_Parking = 3;
// Position-list codes 1..12 (mcs_depot_pos .. mcs_behemoth_pos) name lists 0..11.

inline constexpr int32_t mcs_position_lists = 12;
inline constexpr int32_t mcs_positions = 15;
inline constexpr int32_t mcs_vehicle_templates = 20;
inline constexpr int32_t mcs_fort_templates = 10;
inline constexpr int32_t mcs_crate_lists = 7;
inline constexpr int16_t mcs_skip_direction = -99;

// Strategy item types.
inline constexpr uint8_t mcs_item_building = 0;
inline constexpr uint8_t mcs_item_fort = 1;
inline constexpr uint8_t mcs_item_fort_upgrade = 2;
inline constexpr uint8_t mcs_item_vehicles = 3;
inline constexpr uint8_t mcs_item_research = 4;
inline constexpr uint8_t mcs_item_reserve = 5;
inline constexpr uint8_t mcs_item_lower = 6;

struct tmcsposition {
    int16_t x = 0;
    int16_t y = 0;
    int16_t direction = 0;
    bool empty() const { return x == 0 && y == 0 && direction == 0; }
};

struct tmcsvehicletemplate {
    tzuvelistitem* chassis = nullptr;
    tzuvelistitem* controls = nullptr;
    tzuvelistitem* engines = nullptr;
    tzuvelistitem* weapons = nullptr;
    tplace slot_parking;
    tintlist built;
    bool used = false;
};

struct tmcsforttemplate {
    tzuvelistitem* fort_kinds = nullptr;
    tzuvelistitem* fort_weapons = nullptr;
};

// One strategy item; the meaning of the values depends on the type:
// building: byte_value kind, int16_value position; fortification (upgrade): int32_value template,
// int16_value2 position; vehicles: int32_value template, int16_value2 count; research:
// int16_value technology; reserve: int32_value amount; lower: int32_value n - 1.
struct tmcsitem {
    uint8_t type = 0;
    uint8_t byte_value = 0;
    int16_t int16_value = 0;
    int32_t int32_value = 0;
    int16_t int16_value2 = 0;
};

struct tmcskirmish {
    uint32_t id = 0;
    int16_t side = 0;
    int16_t nation = 0;
    int16_t depot = 0;
    int16_t tick_counter = 0;
    std::array<std::array<tmcsposition, mcs_positions>, mcs_position_lists> positions{};
    std::array<tmcsvehicletemplate, mcs_vehicle_templates + 1> vehicle_slots{};  // 1..20
    std::array<tmcsforttemplate, mcs_fort_templates + 1> fortifications{};       // 1..10
    std::vector<tmcsitem> strategy;
    tintlist parked;
    tplace parking;
    std::array<tintlist, mcs_crate_lists + 1> crate_lists{};  // 1..7
    bool need_crates = false;
};

// The kind's rules for the pool's kind table.
tmckind mc_skirmish_rules();

// The record of a live Skirmish slot, nil for any other.
tmcskirmish* skirmish_of(int32_t slot);

// ---- Configuration ----
// A zeroed record with the command's id; returns the id.
int32_t mc_skirmish_create(int32_t slot);
void mc_skirmish_set_parking(int32_t slot, int32_t area);
// Clears all lists, then reads [code, [x, y, direction], ...] entries.
void mc_skirmish_set_position_lists(int32_t slot, const tzuvelistitem* elements);
// template 0: the first one not in use. The template number used, 0 for none or for a missing
// (empty) list, which also marks the template as not in use.
int32_t mc_skirmish_set_vehicles(int32_t slot, int32_t number, const tzuvelistitem* chassis,
                                 const tzuvelistitem* engines, const tzuvelistitem* controls,
                                 const tzuvelistitem* weapons, int32_t parking_area);
// number 0: the first template whose kind list is empty. The number used, 0 for none.
int32_t mc_skirmish_set_fortification(int32_t slot, int32_t number, const tzuvelistitem* kinds,
                                      const tzuvelistitem* weapons);
void mc_skirmish_set_strategy(int32_t slot, const tzuvelistitem* elements);
void mc_skirmish_park_unit(int32_t slot, int32_t unit_number, bool add);

// ---- Hooks ----
void mc_skirmish_vehicle_built(pjednotka vehicle);
void mc_skirmish_release_position(int32_t slot, pjednotka unit);

// ---- Step, release, saved form ----
void mc_skirmish_step(int32_t slot);
// The crate bookkeeping and the `built` clean-up of a planning step (side already set).
void mc_skirmish_crate_bookkeeping(tmcskirmish& s);
void mc_skirmish_free(int32_t slot);
void mc_skirmish_save(const tmcskirmish& s);
// Reads the kind block through "END_OF_SPECS" into a new record.
tmcskirmish* mc_skirmish_load();

// The parking area of a vehicle: its template's own (the template whose `built` list holds it)
// when that has one, else the general one; nil for none.
const tplace* mc_skirmish_parking_area(const tmcskirmish& s, const tclovek* v);

// The position list (0..11) holding sites of a building kind; -1 for none.
int32_t mcs_list_of_kind(int32_t kind);
// Told of an error of the main list that the planning step passes over ("Out of building position
// list.", "Totally out of building position list.", "Unsupported kind of building.") with the
// 1-based number of the main-list entry; empty in the game, the editor shows it.
extern std::function<void(std::string_view message, int32_t entry)> mc_skirmish_error_hook;
// A hex code x + 1024 * y.
constexpr int32_t mcs_hex_code(int32_t x, int32_t y) { return x + 1024 * y; }

// ---- Planner (group_skirmish_planner.cpp) ----
// The planning step; false when no member belongs to a worker pool or its side is 0. `crate_worker`
// becomes the unit number of the first worker of the depot's crate work (0 none).
bool mc_skirmish_plan(int32_t slot, int32_t& crate_worker);
// 1.25 ^ (100 - rank), the same on every peer.
double mcs_rank_priority(int32_t rank);

}  // namespace vnta
