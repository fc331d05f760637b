#pragma once
// The Attack group command (kind 5): leads units of one side against the enemies its Registry
// reports. It acts only on the tick on which the Registry has just finished a scan: while no
// enemy has been reported it sweeps the Registry's guarded place with aggressive moves; once
// enemies are known it scores each of them, writes the side's target priority into their unit
// records (which the units' own target choice reads) and sends its fighters to the first
// reported enemy. It ends itself (McAttackDone) when the enemies are gone, when none of its
// units can fight, or when its Registry no longer exists.
#include <cstdint>
#include <functional>
#include <utility>

#include "groups/group_command_helpers.hpp"
#include "groups/group_commands.hpp"
#include "groups/group_unit_orders.hpp"
#include "zuve/script_value.hpp"

namespace vnta {

// The settings that Attack and Patrol commands share: the place not to leave, the retreat healths
// and places of people and vehicles, and the fuel limit.
struct tmcfightsettings {
    tplace area;  // kept and saved, not used by the steps
    int32_t people_retreat_health = 250;
    int32_t vehicle_retreat_health = 250;
    tplace people_retreat_area;
    tplace vehicle_retreat_area;
    int32_t fuel_limit = -1;  // -1 off
};
// An option pair [option, value]: 2, 7 and 8 places, 5 and 6 retreat healths, 9 the fuel limit;
// a pair without a value and other options change nothing.
void apply_fight_setting(tmcfightsettings& settings, const tzuvelistitem* pair);
// "AREA_DONT_LEAVE", "AREA_RETREAT_PEOPLE", "AREA_RETREAT_VEHICLES", one line each.
void save_fight_places(const tmcfightsettings& settings);
// "OUT_OF_FUEL", "RETREAT_LIVES_PEOPLE", "RETREAT_LIVES_VEHICLES", one line each.
void save_fight_limits(const tmcfightsettings& settings);
// Reads the item of one of those keywords; false for any other keyword.
bool load_fight_setting(tmcfightsettings& settings, uint8_t keyword);

// The Registry record of a live Registry command with that id; nil for none.
tmcregistry* live_registry(int32_t id);
// After a load: the Registry record already read for that id (not counted again), nil for none.
tmcregistry* loaded_registry(int32_t id);

struct tmcattack {
    tstrength own_strength;
    tmcregistry* registry = nullptr;  // its attack_users count includes this command
    int32_t id = 0;
    int32_t side = 0;
    int32_t registry_id = 0;
    tzuvelistitem* attackers = nullptr;  // unit numbers led by the command
    tzuvelistitem* targets = nullptr;    // enemies whose target priority this command set
    uint8_t approaching = 1;
    uint8_t no_stop = 0;
    uint8_t murder = 0;
    tmcfightsettings settings;

    tmcattack() = default;
    tmcattack(const tmcattack&) = delete;
    tmcattack& operator=(const tmcattack&) = delete;
    ~tmcattack();
};

// At most this many reported enemies are scored on a pass.
inline constexpr int32_t attack_score_capacity = 200;

tmckind mc_attack_rules();

// Whether a unit may be sent to the hex: on the map, nobody standing there, no environment
// object and no blocking flags.
bool hex_free_for_move(int32_t x, int32_t y);
// Up to 100 random hexes of the place (stream 12); the first free for a move, else (-1, -1).
std::pair<int32_t, int32_t> random_free_hex_in_place(const tplace& place);

// The set-up after the record got its id, kind, priority and members; the registry id names a
// live Registry (the caller checked it).
void mc_attack_create(int32_t slot, const tzuvelistitem* units, int32_t registry_id, const tzuvelistitem* options);
// Told when mc_attack_create takes a side outside 0 to 8 from its Registry; empty in the game, the
// editor warns. The command is made all the same.
extern std::function<void(int32_t side)> mc_attack_side_warning_hook;
// Ids of the list that are above 0, name a placed unit of the side and are members already: their
// tasks are freed and they are appended to the list, in order.
void mc_attack_take_units(int32_t slot, int32_t side, const tzuvelistitem* units, tzuvelistitem*& list);
void mc_attack_set_options(tmcattack& attack, const tzuvelistitem* options);
void mc_attack_step(int32_t slot);
// One action pass (the Registry has just scanned).
void mc_attack_act(int32_t slot);

}  // namespace vnta
