#pragma once
// Skills and experience. Every person has four skills (1 combat, 2 engineering, 3 mechanical,
// 4 scientistic), each with a level 0..10, a basic level below which it never falls, an
// experience count and, in a campaign mission, a limit on what it may still gain there. Actions
// earn experience in the skill they exercise (the gain operations below); a level rises when the
// experience passes the threshold of the next relative level (level - basic level). Experience is
// kept 30 times (campaign missions) or 10 times (multiplayer games and missions on their own)
// the value shown. Main thread only.
#include <array>
#include <cstdint>
#include <utility>

#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t skill_level_max = 10;
inline constexpr int32_t mission_table_last = 20;

// G[0..10]: the level steps; the player is shown G[1..10].
inline constexpr std::array<int32_t, 11> experience_levels{0,     1000,  3000,  7000,   11000, 20000,
                                                           35000, 55000, 90000, 150000, 240000};
// experience_thresholds[mode][k]: 30 * G[k] (mode 0) or, in a multiplayer game (mode 1), 10 * G[k].
extern const std::array<std::array<int32_t, 11>, 2> experience_thresholds;
// The base experience of a finished mission 1..20 (element 0 unused).
extern const std::array<int32_t, mission_table_last + 1> mission_exp_base;
// Set by a level rise during one gain operation (1..4).
extern std::array<bool, 5> skill_increased;

// ---- Services of other parts of the game; each is empty until its owner installs it ----
// The person says a reaction of the situation and type (skill rise: situation 5, types 20..23).
extern void (*person_reaction_hook)(pjednotka person, int32_t situation, int32_t type);
// The dialog log gets language text `text` + ": " + the person's name, the person speaking, of
// the kind (skill rise: text 384, kind 7).
extern void (*dialog_log_person_hook)(pjednotka person, int32_t text, int32_t kind);

// ---- Gains ----
// Adds a to skill s and raises the level while the experience is above the next threshold. With
// `limited`, in a campaign mission, a is cut to the skill's limit and the limit drops by it.
void add_skill_experience(pjednotka person, int32_t s, int32_t a, bool limited);
// The general entry: by class type (apemen and nobles keep their skills tied), then announces a
// rise and recomputes the person's values and those of his vehicle or building.
void add_experience(pjednotka person, int32_t s, int32_t a);
// Skill s gains a, the others a div 4, without limits; then as add_experience.
void add_experience_all(pjednotka person, int32_t s, int32_t a);
// The reaction and dialog line of the lowest risen skill; false when none rose.
bool announce_skill_increases(pjednotka person);

struct tskillpreview {
    std::array<uint8_t, 5> levels{};
    std::array<int32_t, 5> experience{};
};
// The levels and experience that add_experience_all(person, s, a) would leave, the person
// unchanged.
tskillpreview recompute_unit_skill_levels(pjednotka person, int32_t s, int32_t a);
// 1..4: level plus progress to the next level plus a draw of random stream 15 below 1.5; a later
// skill wins only when strictly larger.
int32_t choose_favoured_skill(pjednotka person);
// The experience of a finished mission n (outside 1..20: the nearest entry).
void grant_mission_experience(pjednotka person, int32_t n);

// ---- Conversions ----
void levels_from_experience(pjednotka person);
void experience_from_level(pjednotka person, int32_t s);
void experience_from_levels(pjednotka person);
void settle_experience(pjednotka person);
int32_t experience_shown(pjednotka person, int32_t s);
int32_t next_threshold_shown(pjednotka person, int32_t s);
// The two neighbouring entries of G around the value (the top entry twice above it).
std::pair<int32_t, int32_t> level_bracket(int32_t value);

// ---- Gain operations: the acting unit and an amount; nothing without a unit ----
void gain_combat_experience(pjednotka attacker, pjednotka target, int32_t a);
void gain_healing_experience(pjednotka healer, int32_t a, bool stood_up);
void gain_repair_experience(pjednotka worker, int32_t a);
void gain_construction_experience(pjednotka worker, int32_t a);
void gain_behemoth_experience(pjednotka worker, int32_t a);
void gain_vehicle_work_experience(pjednotka vehicle, int32_t a);
void gain_research_experience(pjednotka scientist, int32_t a);
void gain_production_experience(pjednotka worker, int32_t a);
void gain_taming_experience(pjednotka person, int32_t a);
void gain_engineering_action_experience(pjednotka person, int32_t a);
void gain_driving_experience(pjednotka vehicle, int32_t a);
void gain_engineering_completion_experience(pjednotka person, int32_t a);
void gain_science_completion_experience(pjednotka person, int32_t a);
void gain_capture_experience(pjednotka person, int32_t a);
void gain_training_experience(pjednotka person, int32_t a);
void gain_script_experience(pjednotka person, int32_t s, int32_t a);

}  // namespace vnta
