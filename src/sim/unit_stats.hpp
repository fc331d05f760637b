#pragma once
// Derived unit values: speed, armour, sight range, hiding level, attack values and fire ranges,
// recomputed whenever something they depend on changes; the factor tables that turn skill levels
// into multipliers, the work amounts, charge damage and the attack strengths the AI and panels
// compare; and the crew and remote-control upkeep around them. Nothing is recomputed while
// world_loading is set. Main thread only.
//
// Every "nearest" rounds halves to even; F1xx(n) is power_table row base^n with n clamped to
// -10..50.
#include <array>
#include <cstdint>

#include "world/def_people.hpp"
#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t power_exponent_min = -10;
inline constexpr int32_t power_exponent_max = 50;
inline constexpr int32_t power_rows = 6;  // bases 1.02, 1.04, 1.06, 1.08, 1.10, 1.12

// power_table[b][n - power_exponent_min]: base_b ^ n for rows 1..6; row 0 is 0.
extern const std::array<std::array<double, power_exponent_max - power_exponent_min + 1>, power_rows + 1> power_table;
// The table entry with b clamped to 0..6 and n to -10..50.
double power_factor(int32_t b, int32_t n);
// nearest(value * power_factor(b, n)).
int32_t scale_by_power(int32_t value, int32_t b, int32_t n);
// Round(value * rate) from the custom-rate table: row 0 the factor 1.0, rows 1..6 the rows of
// power_table; the row clamped to 0..6 and the column to -10..50; results beyond int32 are
// clamped to it.
int32_t custom_rate(int32_t value, int32_t row, int32_t column);
inline double F102(int32_t n) { return power_factor(1, n); }
inline double F104(int32_t n) { return power_factor(2, n); }
inline double F106(int32_t n) { return power_factor(3, n); }
inline double F108(int32_t n) { return power_factor(4, n); }

// The definition of person class `cls` (nil outside 1..21) and the row of a person's active
// attack (nil when the class has no such attack).
const tdefclass* class_def(int32_t cls);
const tdefattack* class_attack(const tclovek* person);

// A person's level in skill s (1..4), doubled in the skill of his class type (types 1..4).
int32_t effective_skill(pjednotka person, int32_t s);
int32_t effective_skill_sum(pjednotka person);

// ---- Recomputing ----
void update_human_stats(pjednotka person);
void update_vehicle_stats(pjednotka vehicle);
void update_building_stats(pjednotka building);
// The work cycle of a power plant (kinds 26..28) or mine (29, 30) by the side's upgrades; other
// buildings keep their duration.
int32_t building_work_duration(pjednotka building);
// By kind.
void update_unit_stats(pjednotka unit);
// update_unit_stats, and for a person also his vehicle or building.
void update_unit_and_container_stats(pjednotka unit);
// Every listed unit of the chosen kinds and side (-1: all sides).
void update_all_unit_stats(bool persons, bool vehicles, bool buildings, int32_t side);
int32_t vehicle_speed(pjednotka vehicle);
int32_t vehicle_armour(pjednotka vehicle);

// ---- Crews and remote control ----
// Ignored for a mode <= 0, above the class's attacks or equal to the current one.
void set_human_attack_mode(pjednotka person, int32_t mode);
void set_human_attack_mode_quiet(pjednotka person, int32_t mode);
// For a remote operator: remote_count := the placed vehicles he controls (true); otherwise 0
// (false). When the count changed or is not 0, each of his vehicles is taken off the map,
// recomputed and entered again; with a count of 0 their remote_driver is cleared.
bool count_remote_vehicles(pjednotka person);
// Every placed vehicle the person controls is taken off the map without sight changes,
// recomputed and entered again.
void refresh_remote_vehicles(pjednotka person);
// Every listed person's protection: 1 in a breastwork, 2 in an armoury, barracks or fort, else 0.
void update_inside_flags();
// After loading: bases, extensions and power linked again, the inside flags renewed, all sight
// applied again.
void rebuild_bases();

// ---- Work amounts and damage ----
int32_t engineering_work(pjednotka person);
int32_t mechanical_work(pjednotka person);
int32_t vehicle_work(pjednotka vehicle);
int32_t research_work(pjednotka person);
int32_t production_work(pjednotka person);
double skill4_level_factor(pjednotka person);
// [1..3]: nearest(1000 * F104(effective combat)) for a person, 1000 for other units.
std::array<int32_t, 4> charge_damage(pjednotka unit);
int32_t vehicle_operator_level(pjednotka vehicle);
int32_t building_operator_level(pjednotka building);

// ---- Strengths for comparisons ----
int32_t human_attack_strength(pjednotka person, int32_t c);
// The percentage d a weapon's attack strength gains before the crew (heavy and machine guns by
// their frequencies, guns and lasers by their upgrades); 0 without an attack row.
int32_t weapon_strength_bonus(int32_t weapon, int32_t side);
int32_t vehicle_attack_strength(pjednotka vehicle, int32_t c);
int32_t building_attack_strength(pjednotka building, int32_t c);
int32_t vehicle_weapon_damage(pjednotka vehicle, int32_t c);
int32_t turret_weapon_damage(pjednotka building, int32_t c);
int32_t vehicle_strength(pjednotka vehicle);
int32_t building_strength(pjednotka building);
int32_t class_strength(int32_t cls, int32_t level);

}  // namespace vnta
