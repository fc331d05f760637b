#pragma once
// The Registry group command (kind 3): watches the enemies of one side. Every refresh period it
// scans all units, keeps the enemy units that count as a threat with an expiry time each, sums
// their strength and raises McRegistryResultChanges when the result changed. It has no members;
// the Attack, Defend and Patrol commands built on it read its result and end with it.
#include <array>
#include <cstdint>

#include "groups/group_command_helpers.hpp"
#include "groups/group_commands.hpp"

namespace vnta {

struct tmcregistry {
    int32_t id = 0;
    int32_t side = 0;  // a side outside 0..8 finds nothing
    int32_t defend_users = 0;
    int32_t attack_users = 0;
    int32_t patrol_users = 0;
    int32_t refresh_counter = 0;
    int32_t refresh_time = 0;
    tplace area_to_guard;
    tplace area_to_protect;
    tintlist dead_units;
    tintlist units_to_protect;
    int32_t expire_stops_to_attack = 0;
    int32_t expire_leaves_area = 0;
    bool ignore_fog = false;
    bool only_important = false;
    bool count_buildings = false;
    std::array<int32_t, max_units + 1> expiry{};  // by unit number 1..2000
    tstrength strength;
    int32_t found_count = 0;
    std::array<int32_t, max_units> found{};  // ascending unit numbers
    int32_t last_sum = 0;
    int32_t last_count = 0;
};

// The kind's rules for the pool's kind table.
tmckind mc_registry_rules();

// Makes the record with its defaults, applies the options and sets the counter to the period, so
// that the first step scans; returns the period.
int32_t mc_registry_create(int32_t slot, int32_t side, const tzuvelistitem* options);
void mc_registry_change_options(tmcregistry& registry, const tzuvelistitem* options);
void mc_registry_step(int32_t slot);
// Whether the result changed.
bool mc_registry_scan(tmcregistry& registry);
// Ends every Defend, Attack and Patrol command built on the Registry (McDone -2 each, in slot
// order), then frees its record.
void mc_registry_free(int32_t slot);
void mc_registry_save(const tmcregistry& registry);
// Reads the kind block through "END_OF_SPECS" into a new record.
tmcregistry* mc_registry_load();

}  // namespace vnta
