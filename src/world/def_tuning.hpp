#pragma once
// Tuning values of the simulation from the definition files: MICROLOGIC (the behaviour of single
// units: nervousness, homesickness, path search, waiting) and GAME (durations, ranges and damages
// of special weapons and actions, experience limits per mission). The sections overwrite only the
// values they name; nothing resets them. Durations and delays count game ticks, ranges hexes.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vnta {

// MICROLOGIC values, zero until a section sets them; named after their keywords.
struct tmicrologic {
    struct {
        int32_t base = 0;  // starting nervousness and the value it returns to
        int32_t incr = 0;  // added each time a unit's way is blocked
        int32_t koef_moving = 0;
        int32_t koef_free = 0;
        int32_t koef_waiting = 0;
    } nervousness;
    struct {
        int32_t distance = 0;
        int32_t delay = 0;
    } homesickness;
    struct {
        int32_t subst_target_count = 0;
        int32_t subst_target_incr = 0;
        int32_t min_plan = 0;
        int32_t max_job = 0;
    } searching;
    struct {
        int32_t cannot = 0;
        int32_t someone = 0;
        int32_t attack = 0;
        int32_t follow = 0;
    } waiting;
    // Accepted and kept; nothing in the game reads them.
    struct {
        int32_t attacker = 0;
        int32_t victim = 0;
        int32_t att_incr = 0;
        int32_t att_max = 0;
        int32_t lightly_wounded = 0;
        int32_t seriously_wounded = 0;
        int32_t dying = 0;
        int32_t wound_decr_interval = 0;
        int32_t lightly_damaged = 0;
        int32_t seriously_damaged = 0;
        int32_t burning = 0;
        int32_t damage_decr_interval = 0;
        int32_t lightly_destroyed = 0;
        int32_t seriously_destroyed = 0;
        int32_t falling = 0;
        int32_t destroying_decr_interval = 0;
    } jobs_registring;
};
extern tmicrologic def_micrologic;

inline constexpr int32_t mission_exp_limit_count = 20;

// GAME values with their defaults; named after their (case-insensitive) keywords. Three-value
// damages are indexed 0..2.
struct tgamevalues {
    int32_t invisibledelay = 50;
    int32_t teleportdelay = 60;
    int32_t hackdelay = 175;
    int32_t contaminatedelay = 300;
    int32_t timelapser_intensity = 700;
    int32_t timelapser_maxlimit = 1000;
    int32_t timelapser_minlimit = 150;
    int32_t timeshifting_strength = 900;
    int32_t timeshifting_duration = 200;
    int32_t timeshifting_range = 5;
    int32_t timeshifting_minlimit = 50;
    int32_t contamination_duration = 6000;
    int32_t contamination_range = 10;
    int32_t contamination_period = 10;
    std::array<int32_t, 3> contamination_damage{10, 10, 0};
    std::array<int32_t, 3> contamination_explosiondamage{1500, 1200, 900};
    int32_t xenoriterocket_range = 25;
    int32_t xenoriterocket_ruinrange = 20;
    int32_t xenoriteexplosion_totaldestroyrange = 4;
    int32_t xenoriteexplosion_duration = 125;
    std::array<int32_t, 3> xenoriteexplosion_damage{2000, 20000, 17000};
    int32_t xenoriteexplosion_contamination_duration = 6000;
    int32_t xenoriteexplosion_contamination_range = 20;
    int32_t xenoriteexplosion_contamination_period = 10;
    std::array<int32_t, 3> xenoriteexplosion_contamination_damage{2000, 2000, 0};
    // Experience limit per mission number 1..20 (element 0 unused).
    std::array<int32_t, mission_exp_limit_count + 1> mission_exp_limits{
        0,    1250, 1500, 1750, 2000,  2250,  2500, 2750, 3000,  3500,  4000,
        4500, 5500, 7500, 10000, 20000, 5500, 7500, 10000, 20000, 5500};
};
extern tgamevalues def_game;

// One keyword of a tuning section and the values it fills, in order.
struct ttuningkey {
    std::string_view keyword;
    int32_t* values;
    int32_t count;
};
// The MICROLOGIC subsections and their keywords.
struct tmicrologicsubsection {
    std::string_view keyword;  // the subsection ends with "END_OF_" + keyword
    std::span<const ttuningkey> keys;
};
std::span<const tmicrologicsubsection> micrologic_subsections();
// The GAME keywords (lower case).
std::span<const ttuningkey> game_value_keys();

// Section readers, called after their keyword.
void read_micrologic_section();
void read_game_section();

}  // namespace vnta
