// Built-ins that fill the person creation request behind the hc_ variables with random values
// shaped by a skill level, pick persons by skill, copy skills, add experience and load a stored
// campaign character. Every random value comes from random stream 14, in the order written here.
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/random_streams.hpp"
#include "save/campaign_state.hpp"
#include "script/builtin_families.hpp"
#include "script/builtin_unit_args.hpp"
#include "zuve/mission_variables.hpp"
#include "sim/experience.hpp"
#include "world/multi_def.hpp"
#include "world/def_people.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

// Sets experience and level together, so that each skill's experience stands exactly at the
// threshold of its top level. Multiplayer has its own row of thresholds. The arrays are used from
// 1 to 4, and the stats are recomputed once, after all four are set.
void set_perfect_experience(pjednotka person) {
    if (!is_person(person)) return;
    const int32_t top = experience_thresholds[multiplayer ? 1 : 0][skill_level_max];
    for (size_t s = 1; s <= 4; ++s) {
        person->experience[s] = top;
        person->skills[s] = static_cast<uint8_t>(skill_level_max);
    }
    update_unit_and_container_stats(person);
}

namespace {

// The callers count on values from 0 to n - 1, as in draw(4) + 1 for a class from 1 to 4.
int32_t draw(int32_t n) { return random_stream_14(n); }

// Round (r * |level| / 100), halves to even.
int32_t round_percent(int32_t r, int32_t level) { return round_ratio(int64_t(r) * std::abs(int64_t(level)), 100); }

// Both attributes start at 10. With 0 favoured each ends in 8 to 12; otherwise the favoured one
// ends in 9 to 12 and the other in 8 to 11. Every draw is a statement of its own because the order
// of calls within one expression is not fixed in C++, and another order would change the result.
void prepare_attr(int32_t favoured) {
    for (int32_t i = 1; i <= 2; ++i) {
        int32_t a = 10;
        if (favoured == 0) {
            a -= draw(3);
            a += draw(3);
        } else if (favoured == i) {
            a -= draw(2);
            a += draw(2);
            a += draw(2);
        } else {
            a -= draw(2);
            a += draw(2);
            a -= draw(2);
        }
        hc_request.attributes[static_cast<size_t>(i - 1)] = a;
    }
}

// A class without a definition gives 0, which matches none of the skills 1 to 4, so all of them
// are then treated as side skills.
int32_t main_skill_of(int32_t class_) {
    return class_ >= 1 && class_ <= def_classes_last ? def_human.classes[static_cast<size_t>(class_)].class_type : 0;
}

// Rolls a basic level and an extra part for each skill. For the main skill at level 10, a first
// roll of 50 gives basic 1, and a second of 40 gives 110 percent of 10 = 11, leaving an extra of
// 10.
void prepare_class_skills(int32_t class_, int32_t level) {
    const int32_t main = main_skill_of(class_);
    for (int32_t i = 1; i <= 4; ++i) {
        // Drawn even when a level above 10 discards the basic value. Such a call takes four values
        // from the stream, any other takes eight.
        const int32_t r = draw(100);
        int32_t basic = 0;
        if (i == main) basic = level < 0 ? (r < 10 ? 3 : r < 80 ? 2 : 1) : (r < 10 ? 2 : r < 80 ? 1 : 0);
        else basic = level < 0 ? (r < 10 ? 1 : 0) : (r < 10 ? 2 : r < 40 ? 1 : 0);
        int32_t increment = 0;
        if (level > 10) {
            // Above 10 the level is no longer a scale for the rolls but the exact extra given to
            // every skill.
            increment = level;
            basic = 0;
        } else {
            const int32_t r2 = draw(70);
            // The main skill gets 70 to 139 percent of the level's size, the others 0 to 69
            // percent.
            increment = round_percent(i == main ? r2 + 70 : r2, level);
        }
        hc_request.base_skills[static_cast<size_t>(i - 1)] = basic;
        hc_request.skill_extra[static_cast<size_t>(i - 1)] = std::max(increment - basic, 0);
    }
    hc_request.experience = 0;
}

// A sex or class of 0 is drawn: sex 1 in 70 of 100 cases, and a class from 1 to 4. Given values
// take no draw, so they shift all later ones. The sex also serves as the favoured attribute.
void prepare_human(int32_t sex, int32_t class_, int32_t level) {
    if (sex == 0) sex = draw(100) >= 30 ? 1 : 2;
    if (class_ == 0) class_ = draw(4) + 1;
    hc_request.sex = static_cast<uint8_t>(sex);
    hc_request.class_ = static_cast<uint8_t>(class_);
    prepare_attr(sex);
    prepare_class_skills(class_, level);
}

void builtin_prepare_attr(tzuvevalue&, const ZuveArguments& args) { prepare_attr(args.i(1)); }
void builtin_prepare_class_skills(tzuvevalue&, const ZuveArguments& args) { prepare_class_skills(args.i(1), args.i(2)); }
// The class is a template argument because the table needs a separate function for each class,
// with the same signature as the rest.
template <int32_t Class>
void builtin_prepare_skills_of(tzuvevalue&, const ZuveArguments& args) {
    prepare_class_skills(Class, args.i(1));
}

// Takes up to four levels, one per skill; missing ones count as 0 and give 0 for both parts. A
// negative level raises the basic value but scales by its size: for -5, a roll of 30 gives 100
// percent of 5, and with basic 2 the extra is 3.
void builtin_prepare_custom_skills(tzuvevalue&, const ZuveArguments& args) {
    const tzuvelistitem* item = args.l(1);
    for (size_t i = 0; i < 4; ++i) {
        const int32_t level = item ? get_var_int(item->value) : 0;
        if (item) item = item->next;
        int32_t basic = 0;
        if (level < 0) basic = draw(100) < 70 ? 2 : 1;
        else if (level > 0) basic = draw(100) < 30 ? 1 : 0;
        // Drawn for level 0 as well, so a zero skill uses one value from the stream and any other
        // uses two.
        const int32_t increment = round_percent(draw(70) + 70, level);
        hc_request.base_skills[i] = basic;
        hc_request.skill_extra[i] = std::max(increment - basic, 0);
    }
    hc_request.experience = 0;
}

void builtin_prepare_human(tzuvevalue&, const ZuveArguments& args) { prepare_human(args.i(1), args.i(2), args.i(3)); }
template <int32_t Class>
void builtin_prepare_person_of(tzuvevalue&, const ZuveArguments& args) {
    prepare_human(args.i(1), Class, args.i(2));
}

int32_t level_sum(pjednotka u) { return u->skills[1] + u->skills[2] + u->skills[3] + u->skills[4]; }

// The listed person with the highest (or lowest) level in skill s; ties by the sum of levels,
// then the earlier in the list. 0 for a skill outside 1..4 or when no person qualifies.
int32_t find_by_skill(const tzuvelistitem* list, int32_t s, bool highest, bool placed_only) {
    // The number comes from a script and indexes the skills below, where the four levels start at
    // 1.
    if (s < 1 || s > 4) return 0;
    pjednotka best = nullptr;
    for_each_list_unit(list, [&](pjednotka u) {
        if (!u || !is_person(u) || (placed_only && !u->placed)) return;
        if (!best) {
            best = u;
            return;
        }
        const int32_t a = u->skills[static_cast<size_t>(s)], b = best->skills[static_cast<size_t>(s)];
        const int32_t sa = level_sum(u), sb = level_sum(best);
        // Strict comparisons keep the earlier person on a full tie. With equal levels of 5, a sum
        // of 12 beats 9 for the highest and 9 beats 12 for the lowest.
        const bool better = highest ? (a > b || (a == b && sa > sb)) : (a < b || (a == b && sa < sb));
        if (better) best = u;
    });
    return best ? best->id : 0;
}

void builtin_find_max_skill(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, find_by_skill(args.l(1), args.i(2), true, true));
}
// Unlike the two other searches, this one also considers people who are off the map.
void builtin_find_max_skill2(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, find_by_skill(args.l(1), args.i(2), true, false));
}
void builtin_find_min_skill(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, find_by_skill(args.l(1), args.i(2), false, true));
}

// Copies levels, basic levels and experience together so that they keep agreeing, then recomputes
// the target's stats from them. The class is not copied. If either number names no person, nothing
// changes.
void builtin_copy_skills(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka from = named_unit(args.i(1));
    const pjednotka to = named_unit(args.i(2));
    if (!from || !to || !is_person(from) || !is_person(to)) {
        set_var_bool(result, false);
        return;
    }
    to->skills = from->skills;
    to->base_skills = from->base_skills;
    to->experience = from->experience;
    update_human_stats(to);
    set_var_bool(result, true);
}

void builtin_add_experience(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    const int32_t s = args.i(2);
    const bool ok = u && is_person(u) && s >= 1 && s <= 4;
    if (ok) gain_script_experience(u, s, args.i(3));
    set_var_bool(result, ok);
}

void builtin_set_perfect_experience(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    const bool ok = u && is_person(u);
    if (ok) set_perfect_experience(u);
    set_var_bool(result, ok);
}

// A name absent from the running slot brings the starting character, with class and index ignored.
// With fewer than two entries the first is used whatever the index. In a larger set, index 0 or
// below creates everyone and returns a list, while index 2 returns the second person's number.
void builtin_load_character(tzuvevalue& result, const ZuveArguments& args) {
    const std::string& name = args.s(1);
    const int32_t class_ = args.i(2), index = args.i(3);
    if (!campaign_character_exists(name, 0)) set_var_int(result, create_campaign_character_from_start(name));
    else if (campaign_character_count(name, 0) < 2) set_var_int(result, create_campaign_character(name, 1, class_ > 0 ? class_ : 0));
    else if (index <= 0) create_character_set(result, name);
    else set_var_int(result, create_campaign_character(name, index, class_ > 0 ? class_ : 0));
}

}  // namespace

// The numbers are scattered, but each must stay with its body, since nothing else connects the
// two.
void install_character_prep_builtins(ZuveBuiltinBodies& bodies) {
    bodies[373] = builtin_prepare_attr;
    bodies[374] = builtin_prepare_class_skills;
    bodies[375] = builtin_prepare_skills_of<1>;
    bodies[376] = builtin_prepare_skills_of<2>;
    bodies[377] = builtin_prepare_skills_of<3>;
    bodies[378] = builtin_prepare_skills_of<4>;
    bodies[379] = builtin_prepare_custom_skills;
    bodies[380] = builtin_prepare_human;
    bodies[381] = builtin_prepare_person_of<1>;
    bodies[382] = builtin_prepare_person_of<2>;
    bodies[383] = builtin_prepare_person_of<3>;
    bodies[384] = builtin_prepare_person_of<4>;
    bodies[433] = builtin_find_max_skill;
    bodies[434] = builtin_find_max_skill2;
    bodies[443] = builtin_find_min_skill;
    bodies[492] = builtin_add_experience;
    bodies[510] = builtin_copy_skills;
    bodies[527] = builtin_load_character;
    bodies[542] = builtin_set_perfect_experience;
}

}  // namespace vnta
