/*
 * Turns work and combat into experience points, points into skill levels, and levels back into
 * points. The gain operations weight an amount and pass it to add_experience, which adds the
 * points, raises levels, refreshes the panels and, after a rise, announces it and recomputes the
 * stats. skill_increased is shared scratch state: a gain clears it, add_skill_experience marks the
 * skills that rose, and announce_skill_increases reads it. Thresholds count from a person's basic
 * level, so the same points mean a higher level for someone who starts higher.
 */
#include "sim/experience.hpp"

#include <algorithm>
#include <cmath>

#include "base/random_streams.hpp"
#include "world/game_globals.hpp"
#include "world/mission_state.hpp"
#include "world/multi_def.hpp"
#include "world/def_tuning.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

namespace {

std::array<std::array<int32_t, 11>, 2> make_thresholds() {
    std::array<std::array<int32_t, 11>, 2> t{};
    for (size_t k = 0; k < 11; ++k) {
        // Stored points are the shown points times 30, or times 10 in multiplayer: a table entry
        // of 100 becomes 3000 or 1000.
        t[0][k] = 30 * experience_levels[k];
        t[1][k] = 10 * experience_levels[k];
    }
    return t;
}


const std::array<int32_t, 11>& thresholds() { return experience_thresholds[multiplayer ? 1 : 0]; }

int32_t basic_level(const tclovek* p, int32_t s) {
    // The cap keeps skill_level_max - basic from going negative where it is used as a table index.
    return std::min<int32_t>(p->base_skills[static_cast<size_t>(s)], skill_level_max);
}

// The relative level (level - basic), 0 when the basic level is above the level.
int32_t relative_level(const tclovek* p, int32_t s) {
    return std::clamp(p->skills[static_cast<size_t>(s)] - basic_level(p, s), 0, skill_level_max);
}

// The level the experience reaches from `level` by rises only (strictly above each threshold).
int32_t risen_level(int32_t level, int32_t basic, int32_t experience) {
    // The table is indexed by levels above basic: with basic 2 and level 3, the rise to 4 needs
    // more than t[2]. The clamp to 9 keeps the index within the 11 entries.
    const auto& t = thresholds();
    while (level < skill_level_max && experience > t[static_cast<size_t>(std::clamp(level - basic, 0, 9) + 1)]) ++level;
    return level;
}

int32_t nearest(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

void recompute_after_gain(pjednotka p) {
    update_human_stats(p);
    if (p->inside) update_unit_stats(p->inside);
}

void p(pjednotka person, int32_t s, int32_t a) {
    // The gain operations hand over a driver, operator or worker without testing who it is;
    // whatever is_person refuses gets nothing.
    if (is_person(person)) add_experience(person, s, a);
}

// The person working a vehicle: its driver, else its remote operator.
pjednotka vehicle_worker(pjednotka v) { return v->driver ? v->driver : v->remote_driver; }

}  // namespace

const std::array<std::array<int32_t, 11>, 2> experience_thresholds = make_thresholds();
// Indexed by mission number and scaled by 30 when granted: mission 3 gives 600 * 30 = 18000. Entry
// 0 is not reached, as grant_mission_experience clamps the number to at least 1.
const std::array<int32_t, mission_table_last + 1> mission_exp_base{
    0, 400, 500, 600, 800, 1000, 1200, 1500, 1900, 2400, 3000, 3700, 4700, 5800, 7300, 9100, 4700, 5800, 7300, 9100, 4700};
// Indexed by skill 1 to 4; slot 0 stays unused.
std::array<bool, 5> skill_increased{};

// Both hooks are optional. Announcing skips a null one and still reports the rise, so the stats
// are recomputed either way.
void (*person_reaction_hook)(pjednotka person, int32_t situation, int32_t type) = nullptr;
void (*dialog_log_person_hook)(pjednotka person, int32_t text, int32_t kind) = nullptr;

// ---- Gains ----

void add_skill_experience(pjednotka person, int32_t s, int32_t a, bool limited) {
    if (!is_person(person) || s < 1 || s > 4) return;
    const size_t i = static_cast<size_t>(s);
    // A negative limit means no cap. Otherwise the gain is cut to what is left and uses it up:
    // with a limit of 100, a gain of 150 adds 100 and leaves 0, and later gains add nothing.
    if (limited && campaign_mission() && person->limits[i] >= 0) {
        a = std::min(a, person->limits[i]);
        person->limits[i] = std::max(0, person->limits[i] - a);
    }
    person->experience[i] += a;
    const int32_t level = risen_level(person->skills[i], basic_level(person, s), person->experience[i]);
    // Levels only rise here. The mark is set but not announced, so the caller has to clear
    // skill_increased first and announce afterwards.
    if (level > person->skills[i]) {
        person->skills[i] = static_cast<uint8_t>(level);
        skill_increased[i] = true;
    }
}

void add_experience(pjednotka person, int32_t s, int32_t a) {
    if (!is_person(person)) return;
    skill_increased.fill(false);
    // Apemen and nobles ignore s: their gain goes to skill 1 and the other skills follow from it.
    switch (human_class_type(person)) {
        case classtype_apeman:
            add_skill_experience(person, 1, a / 2, true);
            person->experience[2] = person->experience[1];
            // A gain of 0 adds no points and uses up no limit; it just runs the level check on the
            // points copied from skill 1.
            add_skill_experience(person, 2, 0, true);
            person->experience[3] = 0;
            person->experience[4] = 0;
            break;
        case classtype_noble:
            add_skill_experience(person, 1, a, true);
            for (size_t i = 2; i <= 4; ++i) person->experience[i] = person->experience[1];
            break;
        default:
            add_skill_experience(person, s, a, true);
            break;
    }
    request_panel_refresh(person, false);
    if (person->inside) request_panel_refresh(person->inside, false);
    // Stats are recomputed only after a rise, since points alone change no level.
    if (announce_skill_increases(person)) recompute_after_gain(person);
}

void add_experience_all(pjednotka person, int32_t s, int32_t a) {
    if (!is_person(person)) return;
    skill_increased.fill(false);
    // The other three skills get a quarter in integer division, so 1000 gives them 250 each and 3
    // gives them 0. Personal limits are neither applied nor used up.
    for (int32_t i = 1; i <= 4; ++i) add_skill_experience(person, i, i == s ? a : a / 4, false);
    if (announce_skill_increases(person)) recompute_after_gain(person);
}

bool announce_skill_increases(pjednotka person) {
    for (int32_t s = 1; s <= 4; ++s) {
        if (!skill_increased[static_cast<size_t>(s)]) continue;
        if (person_reaction_hook) person_reaction_hook(person, 5, 19 + s);
        if (dialog_log_person_hook) dialog_log_person_hook(person, 384, 7);
        // One rise is announced per call, that of the lowest numbered skill; others that rose with
        // it get no reaction or log entry of their own.
        return true;
    }
    return false;
}

tskillpreview recompute_unit_skill_levels(pjednotka person, int32_t s, int32_t a) {
    tskillpreview r;
    if (!is_person(person)) return r;
    for (int32_t i = 1; i <= 4; ++i) {
        const size_t k = static_cast<size_t>(i);
        // The split matches add_experience_all, and nothing is written to the person. A change to
        // the shares there has to be made here as well.
        r.experience[k] = person->experience[k] + (i == s ? a : a / 4);
        r.levels[k] = static_cast<uint8_t>(std::max<int32_t>(person->skills[k], risen_level(person->skills[k], basic_level(person, i), r.experience[k])));
    }
    return r;
}

int32_t choose_favoured_skill(pjednotka person) {
    int32_t best = 1;
    double best_v = 0;
    const auto& t = thresholds();
    for (int32_t s = 1; s <= 4; ++s) {
        const size_t i = static_cast<size_t>(s);
        double v = person->skills[i];
        if (person->skills[i] < skill_level_max) {
            // k stops at 9 so that k + 1 is still a valid entry of the table.
            const int32_t k = std::min(relative_level(person, s), 9);
            const int32_t gap = t[static_cast<size_t>(k + 1)] - t[static_cast<size_t>(k)];
            if (gap > 0) v += static_cast<double>(person->experience[i]) / gap;
        }
        // The draw is made for each skill, even one at the top level, so a call takes four numbers
        // from the random stream whatever the person's state.
        v += random_stream_15(150) / 100.0;
        // Skill 1 sets the mark to beat, and an equal value does not replace an earlier skill.
        if (s == 1 || v > best_v) {
            best = s;
            best_v = v;
        }
    }
    return best;
}

void grant_mission_experience(pjednotka person, int32_t n) {
    if (!is_person(person)) return;
    n = std::clamp(n, 1, mission_table_last);
    // The favoured skill is chosen once, before any points are added, so both awards below favour
    // the same one.
    const int32_t a = choose_favoured_skill(person);
    add_experience_all(person, a, mission_exp_base[static_cast<size_t>(n)] * 30);
    const int32_t limit = def_game.mission_exp_limits[static_cast<size_t>(n)];
    // This second award is subject to the personal limits and the class rules. A table limit of
    // 1000 gives 18000 points to the favoured skill and 6000 to each other one; rounding absorbs
    // the inexact 0.6 and 0.2.
    for (int32_t i = 1; i <= 4; ++i) add_experience(person, i, nearest(limit * (i == a ? 0.6 : 0.2) * 30));
}

// ---- Conversions ----

void levels_from_experience(pjednotka person) {
    if (!is_person(person)) return;
    const auto& t = thresholds();
    for (int32_t s = 1; s <= 4; ++s) {
        const size_t i = static_cast<size_t>(s);
        const int32_t basic = basic_level(person, s);
        int32_t j = 0;
        while (basic + j < skill_level_max && person->experience[i] >= t[static_cast<size_t>(j + 1)]) ++j;
        person->skills[i] = static_cast<uint8_t>(basic + j);
        // Points beyond the top level are cut back to its threshold.
        if (basic + j >= skill_level_max) person->experience[i] = t[static_cast<size_t>(skill_level_max - basic)];
    }
}

void experience_from_level(pjednotka person, int32_t s) {
    if (!is_person(person) || s < 1 || s > 4) return;
    const size_t i = static_cast<size_t>(s);
    const auto& t = thresholds();
    const int32_t basic = basic_level(person, s);
    // std::clamp needs its lower bound not above the upper one, which the cap in basic_level
    // ensures.
    person->skills[i] = static_cast<uint8_t>(std::clamp<int32_t>(person->skills[i], basic, skill_level_max));
    if (person->skills[i] >= skill_level_max) {
        person->experience[i] = t[static_cast<size_t>(skill_level_max - basic)];
        return;
    }
    const int32_t rel = person->skills[i] - basic;
    const int32_t k = std::min(rel, skill_level_max);
    const int32_t k1 = std::min(rel + 1, skill_level_max);
    // The points land in the lower part of the level's bracket, clear of the next threshold:
    // between 3000 and 6000 the spread is 2700, drawn on top of 3000.
    const int32_t spread = nearest((t[static_cast<size_t>(k1)] - t[static_cast<size_t>(k)]) * 0.9);
    person->experience[i] = t[static_cast<size_t>(k)] + random_stream_15(spread);
}

void experience_from_levels(pjednotka person) {
    for (int32_t s = 1; s <= 4; ++s) experience_from_level(person, s);
}

void settle_experience(pjednotka person) {
    if (!is_person(person)) return;
    const auto& t = thresholds();
    skill_increased.fill(false);
    for (int32_t s = 1; s <= 4; ++s) {
        const size_t i = static_cast<size_t>(s);
        const int32_t basic = basic_level(person, s);
        if (person->skills[i] < basic) person->skills[i] = static_cast<uint8_t>(basic);
        // Basic 0 is handled apart because the index would be skill_level_max + 1; from basic 1
        // upwards it is at most skill_level_max.
        person->experience[i] = basic == 0 ? 0 : t[static_cast<size_t>(skill_level_max + 1 - basic)];
    }
    announce_skill_increases(person);
    recompute_after_gain(person);
}

int32_t experience_shown(pjednotka person, int32_t s) {
    if (!is_person(person) || s < 1 || s > 4) return 0;
    // Undoes the table's scale in integer division: in a campaign mission 4499 stored points show
    // as 149.
    return person->experience[static_cast<size_t>(s)] / (campaign_mission() ? 30 : 10);
}

int32_t next_threshold_shown(pjednotka person, int32_t s) {
    if (!is_person(person) || s < 1 || s > 4) return 0;
    // Taken from the unscaled table, so it compares directly with experience_shown. At the top it
    // stays on the last level's entry.
    return experience_levels[static_cast<size_t>(std::min(relative_level(person, s) + 1, skill_level_max))];
}

std::pair<int32_t, int32_t> level_bracket(int32_t value) {
    for (size_t k = 1; k < experience_levels.size(); ++k) {
        // The upper bound is exclusive, so a value equal to an entry belongs to the bracket that
        // starts there. From the last entry on both ends are equal, and a caller dividing by the
        // width has to allow for 0.
        if (value < experience_levels[k]) return {experience_levels[k - 1], experience_levels[k]};
    }
    return {experience_levels[10], experience_levels[10]};
}

// ---- Gain operations ----

void gain_combat_experience(pjednotka attacker, pjednotka target, int32_t a) {
    if (!attacker || !target) return;
    if (unit_building_kind(target) == b_eon || is_friendly_to(attacker, target)) return;
    // Large amounts count less in two steps: 1800 becomes 1400, while 4000 becomes 2500 and then
    // 2250. The order matters, as the second step works on the result of the first.
    if (a > 1000) a = 1000 + (a - 1000) / 2;
    if (a > 2000) a = 2000 + (a - 2000) / 2;
    switch (attacker->kind) {
        case kind_person:
            // An engineer with active_attack 2 is credited in skill 2; any other attack by a
            // person counts for skill 1.
            p(attacker, human_class_type(attacker) == classtype_engineer && attacker->active_attack == 2 ? 2 : 1, 12 * a);
            break;
        case kind_vehicle:
            if (attacker->control == control_manual) p(attacker->driver, 3, 6 * a);
            else if (attacker->control == control_remote) p(attacker->remote_driver, 3, 2 * a);
            break;
        case kind_building: {
            const int32_t k = unit_building_kind(attacker);
            // Only the occupant in slot 1 gets the points, and the count is tested before that
            // slot is read.
            if ((k == b_bunker || k == b_turret) && attacker->occupant_count > 0) p(attacker->occupants[1], 1, 6 * a);
            break;
        }
        default:
            break;
    }
}

// A patient who stands up adds a flat 1000: healing 50 gives 1500, or 2500 with it.
void gain_healing_experience(pjednotka healer, int32_t a, bool stood_up) { p(healer, 4, 30 * a + (stood_up ? 1000 : 0)); }
// Multiplying before dividing keeps small amounts alive: 5 gives 3, where 7 / 10 alone would be 0.
void gain_repair_experience(pjednotka worker, int32_t a) { p(worker, 3, a * 7 / 10); }
void gain_construction_experience(pjednotka worker, int32_t a) { p(worker, 2, 20 * a); }
void gain_behemoth_experience(pjednotka worker, int32_t a) { p(worker, 3, 10 * a); }
void gain_vehicle_work_experience(pjednotka vehicle, int32_t a) {
    if (vehicle) p(vehicle_worker(vehicle), 3, 4 * a);
}
void gain_research_experience(pjednotka scientist, int32_t a) { p(scientist, 4, 13 * a); }
void gain_production_experience(pjednotka worker, int32_t a) { p(worker, 3, 15 * a); }
void gain_taming_experience(pjednotka person, int32_t a) { p(person, 4, 3 * a); }
void gain_engineering_action_experience(pjednotka person, int32_t a) { p(person, 2, a); }
void gain_driving_experience(pjednotka vehicle, int32_t a) {
    if (!vehicle) return;
    // A driver earns half and a remote operator a third, rounded down, so an amount of 10 gives 5
    // or 3 and an amount of 1 gives nothing.
    if (vehicle->driver) p(vehicle->driver, 3, a / 2);
    else p(vehicle->remote_driver, 3, a / 3);
}
void gain_engineering_completion_experience(pjednotka person, int32_t a) { p(person, 2, 5 * a); }
void gain_science_completion_experience(pjednotka person, int32_t a) { p(person, 4, 9 * a); }
void gain_capture_experience(pjednotka person, int32_t a) { p(person, 3, 3 * a); }
void gain_training_experience(pjednotka person, int32_t a) { p(person, 1, 10 * a); }
// The script's amount is in shown points: 5 adds 150 stored points in a campaign mission and 50
// elsewhere, before any personal limit.
void gain_script_experience(pjednotka person, int32_t s, int32_t a) { p(person, s, (campaign_mission() ? 30 : 10) * a); }

}  // namespace vnta
