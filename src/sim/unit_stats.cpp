/*
 * Turns the definition tables, the side's upgrades and the skills of the people involved into the
 * values a unit carries: speed, armour, sight, stealth, attack and fire range. Values are rebuilt
 * from their base figures, so an update can be repeated without bonuses piling up. Changes travel
 * along links: a person's update renews the vehicles he steers remotely, and a building reads the
 * stored sight of its occupants, who must therefore be updated first. The person, vehicle and
 * building updates do nothing while world_loading is set. The strength functions at the end
 * compute ratings on demand and store nothing.
 */
#include "sim/unit_stats.hpp"

#include <algorithm>
#include <cmath>

#include "sim/base_rules.hpp"
#include "world/game_globals.hpp"
#include "world/mission_state.hpp"
#include "world/side_tables.hpp"
#include "sim/sight.hpp"
#include "world/sim_globals.hpp"
#include "sim/unit_placement.hpp"
#include "sim/weapon_links.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_techs.hpp"
#include "world/def_vehicles.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

using power_rows_t = std::array<std::array<double, power_exponent_max - power_exponent_min + 1>, power_rows + 1>;

// Row b holds the powers of 1 + 0.02 * b, with the column shifted so that negative exponents fit:
// row 1, exponent 2 is 1.02 squared, 1.0404. Row 0 is never filled and stays all zero, so callers
// that want "no change" for row 0 must handle it themselves, as custom_rate does.
power_rows_t make_power_table() {
    power_rows_t t{};
    for (int32_t b = 1; b <= power_rows; ++b) {
        const double base = 1.0 + 0.02 * b;
        for (int32_t n = power_exponent_min; n <= power_exponent_max; ++n) {
            t[static_cast<size_t>(b)][static_cast<size_t>(n - power_exponent_min)] = std::pow(base, static_cast<double>(n));
        }
    }
    return t;
}

// Under the default rounding mode a tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives
// 4. Values are rounded at each step rather than once at the end, which makes the order of the
// steps part of the result.
int32_t nearest(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

// value * upgrade_value(n, side) div 100.
int32_t pct(int32_t value, int32_t n, int32_t side) { return value * upgrade_value(n, side) / 100; }


// Weapon numbers start at 1. Null covers both a number outside the table and a row without an
// attack, so one check by the caller is enough.
const tdefattack* weapon_attack(int32_t weapon) {
    if (weapon < 1 || weapon > def_weapons_last) return nullptr;
    const tdefweapon& w = def_vehicles.weapons[static_cast<size_t>(weapon)];
    return w.has_attack ? &w.attack : nullptr;
}

}  // namespace

const tdefclass* class_def(int32_t cls) {
    return cls >= 1 && cls <= def_classes_last ? &def_human.classes[static_cast<size_t>(cls)] : nullptr;
}

// The attack list is 1-based, and the count from the definition is capped by the array's last
// index before active_attack is checked against it. An unknown class or a mode out of range gives
// null, which the update treats as unarmed.
const tdefattack* class_attack(const tclovek* p) {
    const tdefclass* c = class_def(p->class_);
    if (!c) return nullptr;
    const int32_t n = std::min(c->attack_count, class_attacks_last);
    if (p->active_attack < 1 || p->active_attack > n) return nullptr;
    return &c->attacks[static_cast<size_t>(p->active_attack)];
}

namespace {

bool is_gun(int32_t w) { return w == 3 || w == 5 || w == 6 || w == 23 || w == 27 || w == 44 || w == 46; }
bool is_laser(int32_t w) { return w == 9 || w == 10; }
bool is_rocket_launcher(int32_t w) { return w == 7 || w == 28 || w == 45; }
bool is_xenorite_rocket(int32_t w) { return w == 8 || w == 48; }

// The fire ranges are stored in bytes; without the clamp a range of 260 would wrap to 4.
uint8_t range_byte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Bonus tables: index 0 in a campaign mission, 1 otherwise.
int32_t bonus(int32_t campaign_value, int32_t other_value) { return campaign_mission() ? campaign_value : other_value; }
int32_t post_range_bonus() { return bonus(4, 2); }
int32_t post_sight_bonus() { return 1; }
int32_t turret_range_bonus() { return bonus(3, 1); }
int32_t turret_sight_bonus() { return 1; }

// A person's protection follows only his own container, so one person (or one building's
// occupants) is renewed where the whole list would give the same result.
void update_inside_flag(pjednotka p) {
    const int32_t k = unit_building_kind(p->inside);
    p->protection = k == b_breastwork ? 1 : (k == b_armoury || k == b_barracks || k == b_fort) ? 2 : 0;
}

bool is_fighting_post(int32_t k) { return k == b_armoury || k == b_barracks || k == b_breastwork || k == b_fort; }

// The crew factor of a vehicle's values in the row (F102 speed, F106 armour and attack); 1 for an
// exponent of 0, and nothing (-1) when the value stays as it is.
struct CrewScale {
    // False means the value is left alone. That differs from a scaled value with a negative
    // exponent, which is lowered.
    bool scaled = false;
    int32_t exponent = 0;
};

// Manual and remote control count only while the person is there; otherwise the result is unscaled
// and the callers deal with the empty seat.
CrewScale ordinary_crew(pjednotka v) {
    switch (v->control) {
        case control_manual:
            if (v->driver) return {true, effective_skill(v->driver, 3)};
            return {};
        case control_remote:
            if (v->remote_driver) {
                // Each vehicle beyond the first costs the operator two levels on all of them: with
                // skill 6, an upgrade value of 0 and three vehicles the exponent is 0 + 6 - 4 = 2.
                // It may go below zero, which makes the vehicles worse than their base values.
                return {true, upgrade_value(32, v->side) + effective_skill(v->remote_driver, 3) - 2 * (v->remote_driver->remote_count - 1)};
            }
            return {};
        case control_computer: return {true, upgrade_value(27, v->side)};
        case control_apeman: return {true, upgrade_value(43, v->side)};
        default: return {};
    }
}

CrewScale animal_crew(pjednotka v) {
    if (v->control == control_computer) return {true, 0};
    if (v->control == control_rider && v->driver) return {true, effective_skill(v->driver, 4)};
    return {};
}

// Moves a sight value away from zero so that an upgrade cannot give sight to a blind unit: with an
// upgrade of 2, 9 becomes 11, 0 stays 0 and -1 becomes -3.
int32_t sight_away_from_zero(int32_t value, int32_t by) { return value > 0 ? value + by : value < 0 ? value - by : 0; }

// Runs op with the level raised by the upgrade and then puts the stored level back, so the bonus
// never accumulates. Whatever op calls sees the raised level; work that needs the real one belongs
// after this call.
void with_building_level(pjednotka b, int32_t add, auto op) {
    const uint8_t level = b->level;
    b->level = static_cast<uint8_t>(std::clamp(level + add, 0, 255));
    op();
    b->level = level;
}

// A double laser renews its beam links, a time lapser its slowing field.
void refresh_weapon_links(pjednotka u) {
    if (!u->placed) return;
    if (has_double_laser(u))
        link_double_lasers(u);
    else if (has_time_lapser(u))
        apply_time_lapser_field(u);
}

// The weapon's bonus in percent, where 0 means none. The first two cases weigh an upgrade by the
// two frequency figures; the gun and laser upgrades are then added as points, not multiplied.
int32_t strength_bonus(int32_t weapon, const tdefattack& w, int32_t side) {
    int32_t d = 0;
    const int32_t f = w.frequency[1], e = w.frequency[2];
    // Keeps the divisions below valid when both frequencies are zero.
    const int32_t sum = std::max(1, e + f);
    // A lower upgrade value gives a higher bonus here. With f = 20, e = 10 and an upgrade value of
    // 80, the cycle shrinks from 30 to 28, 2800 / 30 is 93, and d is 7. Weapon 46 is also a gun,
    // as is 6, so the gun points come on top.
    if (weapon == 6 || weapon == 46) d = 100 - (f + e * upgrade_value(14, side) / 100) * 100 / sum;
    // Here a higher upgrade value raises the bonus: f = 20, e = 10 and 150 give (10 + 30) * 100 /
    // 30 = 133, so d is 33.
    if (weapon == 2 || weapon == 24 || weapon == 42) d = (e + f * upgrade_value(11, side) / 100) * 100 / sum - 100;
    if (is_gun(weapon)) d += upgrade_value(12, side) - 100;
    if (is_laser(weapon)) d += upgrade_value(34, side) - 100;
    return d;
}

// The fire values of a vehicle's or turret's weapon row (all 0 without one): the maximum range
// with the side's range upgrades and, when positive, the bonus of the post.
void set_weapon_ranges(pjednotka u, const tdefattack* w, int32_t weapon, int32_t post_bonus) {
    if (!w) {
        u->fire_kind = 0;
        u->fire_min_range = 0;
        u->fire_max_range = 0;
        return;
    }
    int32_t max_range = w->max_range;
    if (is_rocket_launcher(weapon)) max_range += upgrade_value(13, u->side);
    if (is_xenorite_rocket(weapon)) max_range = pct(max_range, 48, u->side);
    // The order matters: the post bonus comes after the percentage upgrade and is not enlarged by
    // it, and a weapon with no range gets none. The laser upgrade is added last, without that
    // condition.
    if (max_range > 0) max_range += post_bonus;
    if (is_laser(weapon)) max_range += upgrade_value(49, u->side);
    u->fire_min_range = range_byte(w->min_range);
    u->fire_max_range = range_byte(max_range);
    u->fire_kind = w->anim[2];
}

int32_t eff_sum(const tdefattack* a) { return a ? a->eff[1] + a->eff[2] + a->eff[3] : 0; }

}  // namespace

// Filled at run time during static initialisation, so static initialisers in other source files
// must not depend on it.
const power_rows_t power_table = make_power_table();

// Row and exponent are clamped rather than rejected, so very high or low skill sums settle at the
// edge of the table.
double power_factor(int32_t b, int32_t n) {
    b = std::clamp(b, 0, power_rows);
    n = std::clamp(n, power_exponent_min, power_exponent_max);
    return power_table[static_cast<size_t>(b)][static_cast<size_t>(n - power_exponent_min)];
}

int32_t scale_by_power(int32_t value, int32_t b, int32_t n) { return nearest(value * power_factor(b, n)); }

// Row 0 and below mean a rate of 1 here. The result is clamped while still a double, because
// converting a value outside the int32_t range would be undefined.
int32_t custom_rate(int32_t value, int32_t row, int32_t column) {
    const double rate = std::clamp(row, 0, power_rows) == 0 ? 1.0 : power_factor(row, column);
    const double scaled = std::nearbyint(static_cast<double>(value) * rate);
    return static_cast<int32_t>(std::clamp(scaled, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// A skill counts double when it matches the person's own class type: level 4 gives 8 for his own
// skill and 4 for another. Anything that is not a person, or a skill outside 1 to 4, gives 0.
int32_t effective_skill(pjednotka p, int32_t s) {
    if (!is_person(p) || s < 1 || s > 4) return 0;
    const int32_t level = p->skills[static_cast<size_t>(s)];
    return human_class_type(p) == s ? 2 * level : level;
}

int32_t effective_skill_sum(pjednotka p) {
    int32_t sum = 0;
    for (int32_t s = 1; s <= 4; ++s) sum += effective_skill(p, s);
    return sum;
}

// ---- Recomputing ----

void update_human_stats(pjednotka p) {
    if (!is_person(p) || world_loading) return;
    request_panel_refresh(p, false);
    const tdefclass* c = class_def(p->class_);
    // An unknown class is replaced by a default definition, so the bonuses below can be read
    // without further null checks.
    const tdefclass none{};
    const tdefclass& cls = c ? *c : none;
    const tdefattack* r = class_attack(p);
    const int32_t side = p->side;
    const int32_t fk = r ? r->anim[2] : 0;
    p->fire_kind = static_cast<uint8_t>(fk);
    p->speed = std::max(1, p->attributes[2] + cls.speed_bonus);
    int32_t stamina = p->attributes[1];
    if (p->nation == 2 && side > 0 && side_has_tech(side, tech_StimDrugs)) stamina = pct(stamina, 44, side);
    // The skill sum is capped at 50 before it becomes an exponent, and the class bonus is added
    // after the scaling, so skills do not enlarge it.
    p->armour = nearest(stamina * F104(std::min(effective_skill_sum(p), 50))) + cls.armor_bonus;
    // A stunned person, or a dying one whom stim does not keep up, gets -1. A building that takes
    // its sight from occupants relies on this value.
    if ((p->hp <= hranice_umirani && !stim_keeps_up(p)) || p->stun_ticks > 0) {
        p->sight_range = -1;
    } else {
        p->sight_range = upgrade_value(30, side) + cls.sight_bonus;
        if (fk == 3) p->sight_range += upgrade_value(20, side);
        if (fk == 4) p->sight_range += upgrade_value(18, side);
    }
    const uint8_t stealth = p->stealth;
    // Cleared and set again so that the comparison after it reports a change of cover only when
    // crawling really started or ended.
    p->stealth = 0;
    if (p->crawl) {
        p->stealth = 255;
        // Only a range above 2 is shortened, so crawling leaves at least 1 (3 becomes 1, while 2
        // stays 2) and does not touch the -1 of a blind person.
        if (p->sight_range > 2) p->sight_range -= 2;
    }
    if (p->stealth != stealth) note_unit_cover(p);
    const int32_t attack_skill = effective_skill(p, fk == 26 ? 2 : 1);
    for (size_t k = 1; k <= 3; ++k) {
        int32_t a = r ? nearest(r->damage[k] * F108(attack_skill)) : 0;
        if (fk == 19) a = pct(a, 16, side);
        // This upgrade leaves damage component 1 alone and raises only 2 and 3.
        if ((fk == 1 || fk == 5) && k >= 2) a = pct(a, 10, side);
        p->attack[k] = a;
    }
    switch (human_class_type(p)) {
        case classtype_engineer: p->work_value = engineering_work(p); break;
        case classtype_mechanic: p->work_value = nearest(F108(effective_skill(p, 3)) * 245); break;
        case classtype_scientist: p->work_value = nearest(F108(effective_skill(p, 4)) * 12); break;
        default: p->work_value = 1; break;
    }
    // fire_kind was already set from the same row; here the ranges are cleared too, so an earlier
    // weapon's reach does not remain.
    if (!r) {
        p->fire_kind = 0;
        p->fire_min_range = 0;
        p->fire_max_range = 0;
    } else {
        int32_t max_range = r->max_range;
        if (fk == 3) max_range += upgrade_value(20, side);
        if (fk == 4) max_range += upgrade_value(18, side);
        if (fk == 1 || fk == 5) max_range += upgrade_value(9, side);
        if (p->inside && is_fighting_post(unit_building_kind(p->inside))) max_range += post_range_bonus();
        p->fire_min_range = range_byte(r->min_range);
        p->fire_max_range = range_byte(max_range);
    }
    update_inside_flag(p);
    // The person's skill is part of the crew exponent of his remote vehicles, so their values must
    // follow his. The vehicle update does not call back into this one, so the chain ends there.
    if (p->remote_count > 0) refresh_remote_vehicles(p);
    if (p->class_ == class_tiger && p->tamer) request_panel_refresh(p->tamer, false);
}

// A behemoth takes only its upgrade and a mastodont only its crew factor. For the others the steps
// run engine, crew, then move class, with rounding or truncation after each, so swapping them can
// change the result by a point or more.
int32_t vehicle_speed(pjednotka v) {
    const int32_t ch = v->chassis;
    int32_t s = ch >= 1 && ch <= def_chassis_last ? def_vehicles.chassis[static_cast<size_t>(ch)].speed : 0;
    const int32_t side = v->side;
    if (v->vehicle_type == vehicle_type_behemoth) return pct(s, 21, side);
    if (v->vehicle_type == vehicle_type_mastodont) {
        const CrewScale crew = animal_crew(v);
        return crew.scaled ? nearest(s * F102(crew.exponent)) : s;
    }
    if (v->engine == engine_combustion) s = pct(s, 5, side);
    else if (v->engine == engine_solar) s = pct(s, 4, side);
    else if (v->engine == engine_xenorite) s = pct(s, 21, side);
    const CrewScale crew = ordinary_crew(v);
    if (crew.scaled) s = nearest(s * F102(crew.exponent));
    if (v->move_class == 5 || v->move_class == 6) s = pct(s, 28, side);
    return s;
}

int32_t vehicle_armour(pjednotka v) {
    const int32_t ch = v->chassis;
    const int32_t defend = ch >= 1 && ch <= def_chassis_last ? def_vehicles.chassis[static_cast<size_t>(ch)].defence : 0;
    const int32_t side = v->side;
    if (v->vehicle_type == vehicle_type_behemoth) return nearest(defend * F106(upgrade_value(27, side)));
    if (v->vehicle_type == vehicle_type_mastodont) {
        const CrewScale crew = animal_crew(v);
        return crew.scaled ? nearest(defend * F106(crew.exponent)) : defend;
    }
    // An empty driver's seat halves the armour and skips the upgrade as well: a defence of 45
    // gives 22.
    if (v->control == control_manual && !v->driver) return defend / 2;
    int32_t a = defend;
    if (v->move_class == 5 || v->move_class == 6) a = pct(a, 17, side);
    const CrewScale crew = ordinary_crew(v);
    return crew.scaled ? nearest(a * F106(crew.exponent)) : a;
}

void update_vehicle_stats(pjednotka v) {
    if (!v || v->kind != kind_vehicle || world_loading) return;
    request_panel_refresh(v, false);
    const int32_t side = v->side;
    const int32_t weapon = v->weapon;
    const tdefattack* w = weapon_attack(weapon);
    const bool fuel = !v->out_of_fuel;
    // Without fuel the fire kind and ranges become 0, but the attack values further down are still
    // computed from the weapon row.
    const bool armed = w && fuel;
    v->fire_kind = armed ? w->anim[2] : 0;
    if (!fuel) {
        v->speed = v->footprint_kind == 3 ? 5 : v->footprint_kind == 4 ? 3 : 0;
    } else {
        v->speed = vehicle_speed(v);
    }
    v->armour = vehicle_armour(v);

    int32_t sight = 9;
    if (weapon >= 2 && weapon <= def_weapons_last) sight = def_vehicles.weapons[static_cast<size_t>(weapon)].sight;
    if (weapon >= 2 && weapon > def_weapons_last) sight = 0;
    // A table value below -1 is not a range but a marker that the side's upgrade value 31 is to be
    // used. Exactly -1 is kept as blind.
    if (sight < -1) sight = upgrade_value(31, side);
    // Set before the control cases, which keep a negative value negative, so no driver or upgrade
    // gives a dying vehicle its sight back.
    if (v->hp <= hranice_umirani) sight = -1;
    if (v->vehicle_type == vehicle_type_combined) {
        if (v->control == control_manual) sight = v->driver ? sight : -1;
        else if (v->control == control_remote)
            sight = v->remote_driver && remote_link_ok(v) ? sight_away_from_zero(sight, upgrade_value(33, side)) : -1;
        else if (v->control == control_computer) sight = sight_away_from_zero(sight, upgrade_value(26, side));
    } else if (v->vehicle_type == vehicle_type_mastodont && v->control == control_rider) {
        sight = v->driver ? sight : -1;
    }
    v->sight_range = sight;
    v->stealth = 0;

    const CrewScale crew = v->vehicle_type == vehicle_type_mastodont ? animal_crew(v)
                           : v->vehicle_type == vehicle_type_combined ? ordinary_crew(v)
                                                                      : CrewScale{};
    // ordinary_crew reports an empty seat as unscaled, which would leave full damage, so this case
    // is singled out and set to 0.
    const bool driverless = v->vehicle_type == vehicle_type_combined && v->control == control_manual && !v->driver;
    const int32_t fk = w ? w->anim[2] : 0;
    for (size_t k = 1; k <= 3; ++k) {
        int32_t a = w ? w->damage[k] : 0;
        if (driverless) a = 0;
        else if (crew.scaled) a = nearest(a * F106(crew.exponent));
        if (fk == 19 || fk == 22) a = pct(a, 16, side);
        if (v->vehicle_type == vehicle_type_behemoth) a = pct(a, 15, side);
        if (is_gun(weapon)) a = pct(a, 12, side);
        if (is_laser(weapon)) a = pct(a, 34, side);
        v->attack[k] = a;
    }
    set_weapon_ranges(v, armed ? w : nullptr, weapon, 0);
    // The beams of a double laser are renewed by the unit step when it moves on.
    refresh_weapon_links(v);
}

// For power plants and mines the duration falls as the upgrade divisor rises: a divisor of 125
// gives 80 for an oil mine and 320 for a xenorite mine. The range check needs the power plant
// kinds to stay consecutive in the enumeration. Other buildings keep their present duration.
int32_t building_work_duration(pjednotka b) {
    const int32_t k = unit_building_kind(b);
    const int32_t side = b->side;
    if (k >= b_oil_power && k <= b_xenorite_power) {
        return nearest(upgrade_level_value(3, 0) * 100.0 / upgrade_divisor(upgrade_value(3, side)));
    }
    if (k == b_oil_mine) return nearest(10000.0 / upgrade_divisor(upgrade_value(1, side)));
    if (k == b_xenorite_mine) return nearest(40000.0 / upgrade_divisor(upgrade_value(22, side)));
    return b->action_duration;
}

void update_building_stats(pjednotka b) {
    if (!b || b->kind != kind_building || world_loading) return;
    request_panel_refresh(b, false);
    const int32_t side = b->side;
    // The level upgrade applies to everything in this block and reaches the armour through
    // b->level.
    with_building_level(b, upgrade_value(7, side), [&] {
        const tdefbuilding* def = building_def(b->btype);
        const int32_t k = unit_building_kind(b);
        const bool post = k == b_bunker || k == b_turret;
        const int32_t tw = post ? b->turret_weapon : 0;
        const tdefattack* w = tw != 0 ? weapon_attack(tw) : nullptr;
        const int32_t fk = w ? w->anim[2] : 0;
        b->fire_kind = static_cast<uint8_t>(fk);
        b->speed = 0;
        b->armour = nearest((def ? def->defence : 0) * F108(b->level));

        int32_t sight = 0;
        if (b->action == 56) {
            sight = 3;
        } else if (!post) {
            // An ordinary building sees only while occupied and with at least 251 hit points. A
            // turret in the next branch needs no occupant, a bunker does.
            sight = b->occupant_count > 0 && b->hp >= 251 ? 7 : 0;
        } else if ((b->occupant_count > 0 || (k == b_turret && b->action != 18)) && b->hp > hranice_umirani) {
            if (tw >= 2) {
                sight = tw <= def_weapons_last ? def_vehicles.weapons[static_cast<size_t>(tw)].sight : 0;
                if (sight < -1) sight = upgrade_value(31, side);
                if (sight > 0) sight += turret_sight_bonus();
            } else {
                sight = 5;
            }
        }
        // For these kinds the occupants' sight replaces the value found above, under the looser
        // limit on hit points.
        if (b->action != 56 && b->occupant_count > 0 && b->hp > hranice_umirani) {
            if (k == b_armoury || k == b_barracks || k == b_fort) {
                int32_t best = -1;
                for (size_t i = 1; i <= b->occupant_count && i <= max_occupants; ++i) {
                    if (is_person(b->occupants[i])) best = std::max(best, b->occupants[i]->sight_range);
                }
                // The best occupant decides: ranges of 6 and 8 give 9. If all of them are blind,
                // -1 plus 1 gives 0.
                sight = best + post_sight_bonus();
            } else if (k == b_breastwork && b->occupants[1]) {
                sight = post_sight_bonus() + b->occupants[1]->sight_range;
            }
        }
        b->sight_range = sight;
        for (size_t i = 1; i <= b->occupant_count && i <= max_occupants; ++i) {
            if (is_person(b->occupants[i])) update_inside_flag(b->occupants[i]);
        }

        for (size_t c = 1; c <= 3; ++c) {
            int32_t a = 0;
            if (w) {
                a = w->damage[c];
                if (k == b_bunker) {
                    // A bunker fires with the skill of its first occupant and has no attack when
                    // empty; a turret uses the side's upgrade in place of a crew.
                    a = b->occupants[1] && b->occupant_count > 0 ? nearest(a * F106(effective_skill(b->occupants[1], 1))) : 0;
                } else {
                    a = nearest(a * F106(upgrade_value(27, side)));
                }
            }
            if (is_gun(tw)) a = pct(a, 12, side);
            if (is_laser(tw)) a = pct(a, 34, side);
            b->attack[c] = a;
        }
        b->stealth = 0;
        // The weapon row counts only when the building's definition exists and has no attack of
        // its own. Otherwise the ranges and the fire_kind set earlier are cleared.
        set_weapon_ranges(b, def && !def->has_attack ? w : nullptr, tw, turret_range_bonus());
        if (k >= b_oil_power && k <= b_xenorite_mine && b->action != 18) b->action_duration = building_work_duration(b);
    });
    // Runs after the stored level is back, so the base is worked out from the real level and not
    // the raised one.
    if (b->base != 0) update_bases(b->base);
    refresh_weapon_links(b);
}

void update_unit_stats(pjednotka unit) {
    if (!unit) return;
    switch (unit->kind) {
        case kind_person: update_human_stats(unit); break;
        case kind_vehicle: update_vehicle_stats(unit); break;
        case kind_building: update_building_stats(unit); break;
        default: break;
    }
}

// The person comes first because an armoury, barracks, fort or breastwork reads his stored
// sight_range; the other order would give the building his old value.
void update_unit_and_container_stats(pjednotka unit) {
    update_unit_stats(unit);
    if (is_person(unit) && unit->inside) update_unit_stats(unit->inside);
}

// A side of -1 selects all sides. Units are taken in order of id, not occupants before buildings.
void update_all_unit_stats(bool persons, bool vehicles, bool buildings, int32_t side) {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || (side != -1 && u->side != side)) continue;
        if ((u->kind == kind_person && persons) || (u->kind == kind_vehicle && vehicles) ||
            (u->kind == kind_building && buildings)) {
            update_unit_stats(u);
        }
    }
}

// ---- Crews and remote control ----

void set_human_attack_mode_quiet(pjednotka p, int32_t mode) {
    const tdefclass* c = is_person(p) ? class_def(p->class_) : nullptr;
    if (!c || mode <= 0 || mode > c->attack_count || mode == p->active_attack) return;
    p->active_attack = mode;
    update_human_stats(p);
}

void set_human_attack_mode(pjednotka p, int32_t mode) {
    const tdefclass* c = is_person(p) ? class_def(p->class_) : nullptr;
    if (!c || mode <= 0 || mode > c->attack_count || mode == p->active_attack) return;
    p->active_attack = mode;
    // The counters belong to the old attack, so they are cleared and the new mode starts afresh.
    p->volley_left = 0;
    p->reload_left = 0;
    p->attack_anim = 0;
    const bool on_map = !p->inside && p->placed;
    // The person leaves his hexes with the old values and returns with the new ones, so the update
    // must stay between the two calls. Someone inside a container or not placed holds no hexes and
    // skips both.
    if (on_map) vacate_unit_hexes(p, true);
    update_human_stats(p);
    if (on_map) occupy_unit_hexes(p, true);
}

// Recounts the links from the vehicles themselves. A person who is no longer a remote operator
// counts as 0, which releases all his vehicles if he had any before. The return value tells
// whether he is an operator, not whether anything changed.
bool count_remote_vehicles(pjednotka person) {
    if (!person) return false;
    const bool operator_ok = is_remote_operator(person);
    const uint8_t before = person->remote_count;
    int32_t count = 0;
    if (operator_ok) {
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka v = Jednotky[static_cast<size_t>(id)];
            if (v && v->kind == kind_vehicle && v->placed && v->remote_driver == person) ++count;
        }
    }
    // Stored before the second pass, because each vehicle's crew exponent reads remote_count. The
    // count stops at 255 instead of wrapping to 0, which would cut the links.
    person->remote_count = static_cast<uint8_t>(count > 255 ? 255 : count);
    if (person->remote_count != before || person->remote_count != 0) {
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka v = Jednotky[static_cast<size_t>(id)];
            if (!v || v->kind != kind_vehicle || v->remote_driver != person) continue;
            // The link is cut before the check for placement, so vehicles off the map are released
            // too, though they were not counted.
            if (person->remote_count == 0) v->remote_driver = nullptr;
            if (!v->placed) continue;
            vacate_unit_hexes(v, true);
            update_unit_stats(v);
            occupy_unit_hexes(v, true);
        }
    }
    return operator_ok;
}

void refresh_remote_vehicles(pjednotka person) {
    if (!person) return;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka v = Jednotky[static_cast<size_t>(id)];
        if (!v || v->kind != kind_vehicle || !v->placed || v->remote_driver != person) continue;
        vacate_unit_hexes(v, false);
        update_unit_stats(v);
        occupy_unit_hexes(v, false);
    }
}

void update_inside_flags() {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka p = Jednotky[static_cast<size_t>(id)];
        if (is_person(p)) update_inside_flag(p);
    }
}

void rebuild_bases() {
    const bool loading = world_loading;
    // The update functions return at once while the world is loading, so the flag is lowered for
    // this rebuild and restored to its earlier value, whichever that was. Buildings are linked to
    // their bases before the bases are updated.
    world_loading = false;
    link_buildings_to_bases();
    link_factory_extensions(0);
    update_bases(0);
    update_inside_flags();
    recompute_sight();
    world_loading = loading;
    units_changed = true;
}

// ---- Work amounts and damage ----

int32_t engineering_work(pjednotka p) { return nearest(F108(effective_skill(p, 2)) * 10); }
int32_t mechanical_work(pjednotka p) { return nearest(F108(effective_skill(p, 3)) * 10); }
int32_t vehicle_work(pjednotka v) { return nearest(F108(vehicle_operator_level(v)) * 30); }
int32_t research_work(pjednotka p) { return nearest(F108(effective_skill(p, 4)) * 5); }
int32_t production_work(pjednotka p) { return nearest(F108(effective_skill(p, 3)) * 5); }
// Uses the plain skill level, without the doubling for a matching class that effective_skill
// applies.
double skill4_level_factor(pjednotka p) { return F108(is_person(p) ? p->skills[4] : 0); }

// Element 0 is filler, so the three damage components keep the indices 1 to 3 used elsewhere.
std::array<int32_t, 4> charge_damage(pjednotka unit) {
    const double x = is_person(unit) ? F104(effective_skill(unit, 1)) : 1.0;
    const int32_t d = nearest(x * 1000);
    return {0, d, d, d};
}

// The same remote formula as in ordinary_crew: with two vehicles, -2 * 2 + 2 takes two levels off.
// An empty seat gives level 0 here, not "unscaled".
int32_t vehicle_operator_level(pjednotka v) {
    if (!v || v->kind != kind_vehicle) return 0;
    switch (v->control) {
        case control_manual: return v->driver ? effective_skill(v->driver, 3) : 0;
        case control_remote:
            return v->remote_driver ? upgrade_value(32, v->side) + effective_skill(v->remote_driver, 3) -
                                          2 * v->remote_driver->remote_count + 2
                                    : 0;
        case control_computer: return upgrade_value(27, v->side);
        case control_rider: return v->driver ? effective_skill(v->driver, 4) : 0;
        case control_apeman: return upgrade_value(43, v->side);
        default: return 0;
    }
}

int32_t building_operator_level(pjednotka b) {
    const int32_t k = unit_building_kind(b);
    if (k == b_bunker && b->occupant_count > 0) return effective_skill(b->occupants[1], 1);
    if (k == b_turret) return upgrade_value(27, b->side);
    return 0;
}

// ---- Strengths ----

int32_t human_attack_strength(pjednotka p, int32_t c) {
    if (!is_person(p) || c < 1 || c > 3) return 0;
    const tdefattack* r = class_attack(p);
    int32_t e = r ? r->eff[static_cast<size_t>(c)] : 0;
    if (c != 1) e = pct(e, 10, p->side);
    return nearest(F108(effective_skill(p, 1)) * e);
}

namespace {

int32_t attack_strength(int32_t weapon, int32_t c, int32_t side, bool behemoth, int32_t operator_level) {
    const tdefattack* w = weapon_attack(weapon);
    if (!w || c < 1 || c > 3) return 0;
    const int32_t e = w->eff[static_cast<size_t>(c)];
    int32_t d = behemoth ? upgrade_value(15, side) - 100 : strength_bonus(weapon, *w, side);
    // The operator's factor is turned into percentage points and added to the weapon bonus, not
    // multiplied with it: a factor of 1.25 and a bonus of 10 turn 200 into 200 * 135 / 100 = 270.
    // Effects above 700 get nothing from the operator.
    if (e > 0 && e <= 700) d += nearest((F106(operator_level) - 1) * 100);
    return e * (d + 100) / 100;
}

}  // namespace

int32_t weapon_strength_bonus(int32_t weapon, int32_t side) {
    const tdefattack* w = weapon_attack(weapon);
    return w ? strength_bonus(weapon, *w, side) : 0;
}

int32_t vehicle_attack_strength(pjednotka v, int32_t c) {
    if (!v || v->kind != kind_vehicle) return 0;
    return attack_strength(v->weapon, c, v->side, v->vehicle_type == vehicle_type_behemoth, vehicle_operator_level(v));
}

int32_t building_attack_strength(pjednotka b, int32_t c) {
    if (!b || b->kind != kind_building) return 0;
    return attack_strength(b->turret_weapon, c, b->side, false, building_operator_level(b));
}

int32_t vehicle_weapon_damage(pjednotka v, int32_t c) {
    const tdefattack* w = v && v->kind == kind_vehicle ? weapon_attack(v->weapon) : nullptr;
    return w && c >= 1 && c <= 3 ? w->damage[static_cast<size_t>(c)] : 0;
}

int32_t turret_weapon_damage(pjednotka b, int32_t c) {
    const tdefattack* w = b && b->kind == kind_building ? weapon_attack(b->turret_weapon) : nullptr;
    return w && c >= 1 && c <= 3 ? w->damage[static_cast<size_t>(c)] : 0;
}

// A single rating from the sum of the three effects. The operator counts only under computer or
// apeman control, and a sum of 2100 or more is quartered instead, so 2400 rates 600. Halving for
// the double laser comes last and applies in either case.
int32_t vehicle_strength(pjednotka v) {
    if (!v || v->kind != kind_vehicle) return 0;
    int32_t s = eff_sum(weapon_attack(v->weapon));
    if (s > 0 && s < 2100) {
        if (v->control == control_computer || v->control == control_apeman) s = nearest(s * F106(vehicle_operator_level(v)));
        if (v->weapon == 29) s /= 2;
    } else if (s >= 2100) {
        s /= 4;
    }
    if (v->weapon == us_double_laser) s /= 2;
    return s;
}

int32_t building_strength(pjednotka b) {
    if (!b || b->kind != kind_building) return 0;
    int32_t s = eff_sum(weapon_attack(b->turret_weapon));
    if (s > 0 && s < 2100) {
        if (unit_building_kind(b) == b_turret) s = nearest(s * F106(building_operator_level(b)));
    } else if (s >= 2100) {
        s /= 4;
    }
    if (b->turret_weapon == us_double_laser) s /= 2;
    return s;
}

// Rates a class without a particular person, from its first attack. The level is doubled as
// effective_skill does for a matching class, so level 5 counts as 10.
int32_t class_strength(int32_t cls, int32_t level) {
    const tdefclass* c = class_def(cls);
    if (!c) return 0;
    const int32_t s = nearest(eff_sum(&c->attacks[1]) * F108(2 * level));
    return cls == class_apeman_kamikaze ? s / 2 : s;
}

}  // namespace vnta
