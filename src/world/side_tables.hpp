#pragma once
// Per-side tables of the simulation: attitudes between sides, the research state of every
// technology, the behaviour options each side's player chose, and the per-side state that the
// all-units step rebuilds every tick. Sides are 0..8, side 0 being nature. Main thread only.
#include <array>
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t att_neutral = 0;
inline constexpr int32_t att_friend = 1;
inline constexpr int32_t att_enemy = 2;

inline constexpr int32_t side_tech_count = 72;  // technologies 1..72

// side_attitudes[a][b]: the attitude of side a to side b.
extern std::array<std::array<uint8_t, 9>, 9> side_attitudes;
// allied_victory[s]: side s wins together with its allies (1 for every side at the start).
extern std::array<uint8_t, 9> allied_victory;

struct tsidetech {
    uint8_t available = 0;
    uint8_t state = 0;
    uint8_t researched = 0;  // non-zero once the side owns the technology
    int32_t progress = 0;
};
// side_techs[t][side] for technologies 1..72 (index 0 unused).
extern std::array<std::array<tsidetech, 9>, side_tech_count + 1> side_techs;

// Whether the side (0..8) has researched technology t (1..72); false outside the tables.
bool side_has_tech(int32_t side, int32_t t);
// The technology the side must research first on the way to t: while one of the technology's two
// requirements (the first one first) is above 0 and not researched, that requirement instead. The
// walk takes at most as many steps as there are technologies, so a cycle in a mod's definitions
// ends; t itself when nothing is missing.
int32_t first_missing_requirement(int32_t side, int32_t t);
// The value of upgrade n (1..50) for the side: for sides 1..8 the level value of the highest level
// whose technology the side has researched, else (and for other sides) level value 0.
int32_t upgrade_value(int32_t n, int32_t side);

inline constexpr int32_t side_restriction_count = 41;  // building kinds 0..40
// side_restrictions[kind][side]: 1 when the side may have buildings of that kind (0..40).
extern std::array<std::array<uint8_t, 9>, side_restriction_count> side_restrictions;

// The behaviour options of each side (written by the side-option game strings): hold the ground
// (the script's "holdfreemode"), wounded units run away, non-combat units run away, vehicles run
// away.
extern std::array<uint8_t, 9> stand_ground;
extern std::array<uint8_t, 9> run_away_wounded;
extern std::array<uint8_t, 9> run_away_noncombat;
extern std::array<uint8_t, 9> run_away_vehicles;

// The behaviour options of the command panel per side (14 a side), which units with
// `use_side_options` set follow.
inline constexpr int32_t side_unit_option_count = 14;
extern std::array<std::array<uint8_t, side_unit_option_count>, 9> side_unit_options;

// The artefact tables of every side, saved with the game. artefact_slots[side][n] for artefacts
// n = 1..15 holds two values: [0] the kind, how the artefact picks its target (0 none, 1 not
// usable; 2 no target, 3 a hex, 4 any unit, 8..12 a friendly unit: 9 a person, 10 a vehicle,
// 11 a building, 8 and 12 any), and [1] the place (above 0 a building id, 0 any laboratory,
// below 0 minus the laboratory kind that must be installed). side_artefact_flag[side] must be
// set before the side can research technology 24.
inline constexpr int32_t side_artefact_count = 15;
extern std::array<std::array<std::array<int16_t, 2>, side_artefact_count + 1>, 9> artefact_slots;
extern std::array<uint8_t, 9> side_artefact_flag;

inline constexpr int32_t side_double_lasers_max = 50;

// What the all-units step gathers per side every tick.
struct tsidestate {
    uint8_t has_opto_lab = 0;  // also the side's partial-invisibility flag
    uint8_t has_computer_lab = 0;
    uint8_t has_xenorium_lab = 0;
    uint8_t has_biological_lab = 0;
    uint8_t has_factory = 0;
    uint8_t selected_mode_clear = 0;
    uint8_t selected_mode_set = 0;
    uint8_t arrival_seen = 0;
    uint8_t hit24_pending = 0;
    int32_t computer_vehicles = 0;
    int32_t remote_vehicles = 0;
    int32_t specialists = 0;
    std::array<uint8_t, 4> nations_present{};
    int32_t double_laser_count = 0;
    std::array<pjednotka, side_double_lasers_max + 1> double_lasers{};  // 1..count
    // Alarms of the side, raised when one of its units is hurt by an enemy (general, civilian,
    // vehicle); 0 until the unit AI sets them.
    uint8_t side_alarm = 0;
    uint8_t side_civil_alarm = 0;
    uint8_t side_vehicle_alarm = 0;
};
extern std::array<tsidestate, 9> side_state;

// The start values of all of the above (before the first game): attitudes friend to itself, enemy
// between sides 1..8, neutral with side 0; technologies available for sides above 0, state 1,
// nothing researched; every building kind allowed to every side; allied victory for every side;
// every side holds its ground; the per-side state cleared.
void init_side_tables();

}  // namespace vnta
