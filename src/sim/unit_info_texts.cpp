/*
 * Builds the label and value texts that describe a person, vehicle or building, picks their status
 * icons, lists production and research queues, and keeps the subtitle and face state of the
 * current speech. The row functions fill a small grid: the row picks speed, armour or one of three
 * attack kinds, column 1 holds the base value, columns 2 and 3 the influences and column 4 the
 * result, and an empty row means there is nothing to show. Small helpers turn table numbers
 * outside their range into null, 0 or empty text, so the row and line functions need few checks of
 * their own. The speech part works on variables shared at namespace level: update_speech_subtitle
 * reads speech_sound, speech_speaker and speech_text, which must be set before it, and derives the
 * subtitle and face from them.
 */
#include "sim/unit_info_texts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/language_texts.hpp"
#include "base/random_streams.hpp"
#include "base/settings_tree.hpp"
#include "gfx/effect_options.hpp"
#include "platform/text_encoding.hpp"
#include "sim/game_session.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "sim/value_previews.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_sides.hpp"
#include "world/def_techs.hpp"
#include "world/def_texts.hpp"
#include "world/def_vehicles.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"
#include "sim/experience.hpp"

namespace vnta {

namespace {

std::u16string num(int64_t n) { return platform::ansi_to_wide(std::to_string(n)); }
std::u16string L(int32_t n) { return get_lang_text(n); }

tinforow make_row(std::u16string label, std::u16string value) { return {std::move(label), std::move(value)}; }

tinforow percent_row(std::u16string label, double x) {
    tinforow r;
    set_info_row_percent(r, std::move(label), x);
    return r;
}

tinforow signed_row(std::u16string label, int32_t n) {
    tinforow r;
    set_info_row_signed(r, std::move(label), n);
    return r;
}

tinforow plain_row(std::u16string label, int32_t n) {
    tinforow r;
    set_info_row(r, std::move(label), n);
    return r;
}

// Classes count from 1, so class 0 and numbers past the table give null. Callers must handle null;
// the info rows replace it with a default class.
const tdefclass* class_of(pjednotka p) {
    return p && p->class_ >= 1 && p->class_ <= def_classes_last ? &def_human.classes[p->class_] : nullptr;
}

// active_attack counts from 1. It is held against both the class's own attack count and the size
// of the attack array, so a too large count in the definitions cannot lead the index past the
// array. Null ends up as effect 0 through eff_of.
const tdefattack* person_attack(pjednotka p) {
    const tdefclass* c = class_of(p);
    if (!c || p->active_attack < 1 || p->active_attack > std::min(c->attack_count, class_attacks_last)) return nullptr;
    return &c->attacks[static_cast<size_t>(p->active_attack)];
}

// Null means no weapon, a number outside the table, or a weapon whose definition has no attack.
// All three then show 0 through eff_of.
const tdefattack* weapon_row(int32_t weapon) {
    if (weapon < 1 || weapon > def_weapons_last) return nullptr;
    const tdefweapon& w = def_vehicles.weapons[static_cast<size_t>(weapon)];
    return w.has_attack ? &w.attack : nullptr;
}

int32_t eff_of(const tdefattack* a, int32_t c) { return a && c >= 1 && c <= 3 ? a->eff[static_cast<size_t>(c)] : 0; }

// Unlike class_of this does not test the unit for null, so callers check the vehicle first.
const tdefchassis* chassis_of(pjednotka v) {
    return v->chassis >= 1 && v->chassis <= def_chassis_last ? &def_vehicles.chassis[v->chassis] : nullptr;
}
int32_t chassis_speed(pjednotka v) { return chassis_of(v) ? chassis_of(v)->speed : 0; }
int32_t chassis_defend(pjednotka v) { return chassis_of(v) ? chassis_of(v)->defence : 0; }

std::u16string bonus_text(uint8_t n) { return n <= def_bonus_texts_last ? def_bonus_texts[n] : std::u16string(); }

// Only the text number n is checked. `part` must be a valid first index; the callers here pass 0
// for the chassis, 1 for the engine and 3 for the weapon.
std::u16string vehicle_part_text(size_t part, int32_t n) {
    return n >= 0 && n <= def_vehicle_texts_last ? def_vehicle_texts[part][static_cast<size_t>(n)] : std::u16string();
}

// The stamina that the armour starts from (raised by the drug technology for nation 2).
int32_t armour_stamina(pjednotka p) {
    int32_t stamina = p->attributes[1];
    // The upgrade value is a percentage and the product is divided last, so the fraction is cut:
    // stamina 15 at 125 gives 1875 / 100 = 18.
    if (p->nation == 2 && p->side > 0 && side_has_tech(p->side, tech_StimDrugs)) stamina = stamina * upgrade_value(44, p->side) / 100;
    return stamina;
}

// The level of skill s; "2x" in front when the class doubles it (class 1 combat, 3 mechanical).
std::u16string crew_level_text(pjednotka p, int32_t s) {
    const bool doubled = (s == 1 && p->class_ == class_soldier) || (s == 3 && p->class_ == class_mechanic);
    return (doubled ? u"2x" : u"") + num(p->skills[static_cast<size_t>(s)]);
}

// Text 353 stands in when the localized name comes out empty, so callers get a name to print
// without checking for it.
std::u16string person_name(pjednotka p) {
    std::u16string name = localize_person_name(platform::ansi_to_wide(p->name));
    return name.empty() ? L(353) : name;
}

// Attack kinds 1, 2 and 3 take the texts 350, 351 and 352; callers keep c in that range.
std::u16string attack_label(int32_t c) { return L(350 + c - 1); }

// The attack bonus column of a weapon row: d > 0 as a percent change, else empty.
tinforow weapon_bonus_row(int32_t weapon, int32_t side, bool behemoth) {
    // d counts percent points above normal. A behemoth adds what its upgrade value has over 100: a
    // weapon bonus of 10 and an upgrade value of 130 give d = 40, which becomes factor 1.4 and is
    // shown as +40%.
    int32_t d = weapon_strength_bonus(weapon, side);
    if (behemoth) d += upgrade_value(15, side) - 100;
    return d > 0 ? percent_row(L(349), (d + 100) / 100.0) : tinforow{};
}

// Used for persons and vehicles as well as buildings: hit points above the hranice_umirani limit,
// or stim_keeps_up holding for the unit.
bool building_able(pjednotka u) { return u->hp > hranice_umirani || stim_keeps_up(u); }

bool is_work_building(int32_t k) {
    return k == b_workshop || k == b_factory || k == b_lab || k == b_lab_half || k == b_lab_full;
}

}  // namespace

std::u16string signed_number_text(int32_t n) {
    // Widened to 64 bits before the sign is turned, because the lowest int32_t value has no
    // positive counterpart. Zero counts as positive and gives "+0".
    return n >= 0 ? u"+" + num(n) : u"-" + num(-static_cast<int64_t>(n));
}

// Meant to follow another number in a sum, hence the spaces around the sign: 40 followed by the
// term for -5 reads "40 - 5".
std::u16string signed_term_text(int32_t n) {
    return n >= 0 ? u" + " + num(n) : u" - " + num(-static_cast<int64_t>(n));
}

void set_info_row(tinforow& row, std::u16string label, int32_t n) {
    row.label = std::move(label);
    row.value = num(n);
}

void set_info_row_signed(tinforow& row, std::u16string label, int32_t n) {
    row.label = std::move(label);
    row.value = signed_number_text(n);
}

void set_info_row_percent(tinforow& row, std::u16string label, double x) {
    // x is a factor, not a percentage: 1.25 gives "+25%" and 0.8 gives "-20%". The size is rounded
    // without its sign and the sign is taken from x itself, so exactly 1.0 reads "+0%".
    const auto p = static_cast<int64_t>(std::nearbyint(std::fabs(x - 1.0) * 100.0));
    row.label = std::move(label);
    row.value = (x >= 1.0 ? u"+" : u"-") + num(p) + u"%";
}

// ---- Rows ----

tinforow human_info_row(pjednotka p, int32_t row, int32_t column) {
    if (!is_person(p)) return {};
    const tdefclass none{};
    // The default class lets the rows read bonuses without a null test. It must stay a named
    // local, because cls is a reference to it when the person has no valid class.
    const tdefclass& cls = class_of(p) ? *class_of(p) : none;
    switch (row) {
        case 1:
            switch (column) {
                case 1: return plain_row(L(311), p->attributes[2]);
                case 2: return cls.speed_bonus != 0 ? signed_row(bonus_text(cls.speed_bonus_text), cls.speed_bonus) : tinforow{};
                case 4: return plain_row(L(312), p->speed);
                default: return {};
            }
        case 2:
            switch (column) {
                case 1: return plain_row(L(313), armour_stamina(p));
                case 2: {
                    const int32_t sum = effective_skill_sum(p);
                    // The label shows the full skill sum while the factor stops growing at 50: a
                    // sum of 63 is printed as 63 but gives the percentage of 50.
                    return percent_row(L(314) + u" " + num(sum), power_factor(2, std::min(sum, 50)));
                }
                case 3:
                    return cls.armor_bonus != 0 ? signed_row(bonus_text(cls.armor_bonus_text), std::min(cls.armor_bonus, 50)) : tinforow{};
                case 4: return plain_row(L(315), p->armour);
                default: return {};
            }
        case 3:
        case 4:
        case 5: {
            // Rows 3, 4 and 5 stand for attack kinds 1, 2 and 3.
            const int32_t c = row - 2;
            const int32_t combat = effective_skill(p, 1);
            switch (column) {
                case 1: return plain_row(L(316), eff_of(person_attack(p), c));
                case 2: {
                    const int32_t level = p->skills[1];
                    // The mark comes from comparing the effective skill with the plain level, not
                    // from the class as in crew_level_text. Level 4 with an effective skill of 8
                    // reads "2x4", and the factor is taken from 8.
                    const std::u16string level_text = (combat != level ? u"2x" : u"") + num(level);
                    return percent_row(L(317) + u" " + level_text, power_factor(4, std::min(combat, 50)));
                }
                case 3: {
                    const int32_t u10 = upgrade_value(10, p->side);
                    // Upgrade 10 is listed for attack kinds 2 and 3 only, and only once it exceeds
                    // 100, so an upgrade without effect leaves the column empty.
                    return c >= 2 && u10 > 100 ? percent_row(L(325), u10 / 100.0) : tinforow{};
                }
                case 4: return plain_row(attack_label(c), human_attack_strength(p, c));
                default: return {};
            }
        }
        default:
            return {};
    }
}

tinforow human_skill_info_row(pjednotka p, int32_t s, int32_t column) {
    if (!is_person(p) || s < 1 || s > 4) return {};
    const int32_t level = p->skills[static_cast<size_t>(s)];
    switch (column) {
        case 1: return plain_row(L(318 + s - 1), level);
        // A person at exactly skill_level_max still shows experience but no next threshold, since
        // column 3 asks for a level below the maximum. Above the maximum both columns are empty.
        case 2: return level <= skill_level_max ? plain_row(L(322) + u":", experience_shown(p, s)) : tinforow{};
        case 3: return level < skill_level_max ? plain_row(L(323) + u":", next_threshold_shown(p, s)) : tinforow{};
        case 4: return p->limits[static_cast<size_t>(s)] == 0 ? make_row(L(396), u"") : tinforow{};
        default: return {};
    }
}

tinforow vehicle_crew_factor_row(pjednotka v, int32_t power_row) {
    if (!v || v->kind != kind_vehicle) return {};
    // Worked out before the control mode is looked at, so vehicle_operator_level is also called
    // for a vehicle without driver or operator; the factor is then dropped and the row stays
    // empty.
    const double factor = power_factor(power_row, vehicle_operator_level(v));
    switch (v->control) {
        case control_manual:
            return v->driver ? percent_row(L(327) + u" " + crew_level_text(v->driver, 3), factor) : tinforow{};
        case control_remote: {
            const pjednotka op = v->remote_driver;
            if (!op) return {};
            std::u16string label = L(329) + u" " + crew_level_text(op, 3) + u" " + num(upgrade_value(32, v->side));
            // An operator with several vehicles gets a deduction shown after the upgrade value: 2
            // vehicles give -2 and 3 give -4. The count is cast to a signed type first so that the
            // result can go below zero.
            if (op->remote_count > 1) label += u" " + num(2 - 2 * static_cast<int32_t>(op->remote_count));
            return percent_row(std::move(label), factor);
        }
        case control_computer: return percent_row(L(331) + u" " + num(upgrade_value(27, v->side)), factor);
        case control_rider: return v->driver ? percent_row(L(328) + u" ", factor) : tinforow{};
        case control_apeman: return percent_row(L(332) + u" " + num(upgrade_value(43, v->side)), factor);
        default: return {};
    }
}

tinforow building_crew_factor_row(pjednotka b, int32_t power_row) {
    if (!is_building(b)) return {};
    const int32_t k = unit_building_kind(b);
    if (k == b_bunker) {
        // Occupants are read from index 1; that person's effective combat skill sets the factor
        // for the whole bunker. An empty bunker has no crew row.
        if (b->occupant_count == 0 || !b->occupants[1]) return {};
        const pjednotka p = b->occupants[1];
        return percent_row(L(326) + u" " + crew_level_text(p, 1), power_factor(power_row, effective_skill(p, 1)));
    }
    if (k == b_turret) {
        // A turret has no person to take a skill from, so upgrade 27 serves as its level, the same
        // value that a computer-controlled vehicle shows.
        const int32_t u27 = upgrade_value(27, b->side);
        return percent_row(L(331) + u" " + num(u27), power_factor(power_row, u27));
    }
    return {};
}

tinforow vehicle_info_row(pjednotka v, int32_t row, int32_t column) {
    if (!v || v->kind != kind_vehicle || column < 1 || column > 4) return {};
    // For a mastodont only the result in column 4 is shown for speed and armour; the attack rows
    // are filled as for other vehicles.
    if (is_mastodont(v) && (row == 1 || row == 2) && column <= 3) return {};
    switch (row) {
        case 1: {
            // The engine's share of the speed in percent. 100 means no engine bonus and decides
            // below which column the crew factor takes.
            const int32_t e = v->engine == engine_combustion ? upgrade_value(5, v->side)
                              : v->engine == engine_solar     ? upgrade_value(4, v->side)
                              : v->engine == engine_xenorite  ? upgrade_value(21, v->side)
                                                              : 100;
            const int32_t speed = chassis_speed(v);
            if (column == 1) return plain_row(L(333), speed);
            if (column == 4) return plain_row(L(334), vehicle_speed(v));
            // Packs the influences to the left. Without an engine bonus (e is 100) the crew factor
            // goes to column 2 and column 3 stays empty; with one, the bonus takes column 2 and
            // the crew factor moves to column 3.
            if ((column == 2) == (e == 100)) return vehicle_crew_factor_row(v, 1);
            // The bonus is shown in speed points, not percent: speed 40 with e at 115 gives 46 -
            // 40, shown as +6.
            return column == 2 ? signed_row(L(337), speed * e / 100 - speed) : tinforow{};
        }
        case 2: {
            // Only move classes 5 and 6 get the armour upgrade. The columns are then packed as in
            // the speed row, with this e in place of the engine's.
            const int32_t e = v->move_class == 5 || v->move_class == 6 ? upgrade_value(17, v->side) : 100;
            if (column == 1) return plain_row(L(333), chassis_defend(v));
            if (column == 4) return plain_row(L(335), vehicle_armour(v));
            if ((column == 2) == (e == 100)) return vehicle_crew_factor_row(v, 3);
            return column == 2 ? percent_row(L(338), e / 100.0) : tinforow{};
        }
        case 3:
        case 4:
        case 5: {
            const int32_t c = row - 2;
            switch (column) {
                // Out of fuel shows a base of 0 whatever the weapon; the other columns do not test
                // the fuel here.
                case 1: return plain_row(L(336), v->out_of_fuel ? 0 : eff_of(weapon_row(v->weapon), c));
                case 2: return vehicle_crew_factor_row(v, 3);
                case 3: return weapon_bonus_row(v->weapon, v->side, v->vehicle_type == vehicle_type_behemoth);
                default: return plain_row(attack_label(c), vehicle_attack_strength(v, c));
            }
        }
        default:
            return {};
    }
}

tinforow building_info_row(pjednotka b, int32_t row, int32_t column) {
    // Buildings have attack rows only, but under the same row numbers 3 to 5 as persons and
    // vehicles, so one grid layout can serve all three.
    if (!is_building(b) || row < 3 || row > 5) return {};
    const int32_t c = row - 2;
    switch (column) {
        case 1: return plain_row(L(336), eff_of(weapon_row(b->turret_weapon), c));
        case 2: return building_crew_factor_row(b, 3);
        case 3: return weapon_bonus_row(b->turret_weapon, b->side, false);
        case 4: return plain_row(attack_label(c), building_attack_strength(b, c));
        default: return {};
    }
}

// ---- Lines ----

std::u16string unit_info_header_text(pjednotka p, int32_t row) {
    if (!is_person(p)) return u"???";
    const tdefclass none{};
    const tdefclass& cls = class_of(p) ? *class_of(p) : none;
    switch (row) {
        case 1: {
            std::u16string t = L(311) + u" " + num(p->attributes[2]);
            // Only a positive class bonus adds its text here, and without the number; the grid
            // rows also list negative bonuses.
            if (cls.speed_bonus > 0) t += u", " + bonus_text(cls.speed_bonus_text);
            return t;
        }
        case 2: {
            std::u16string t = L(313) + u" " + num(p->attributes[1]) + u", " + L(314) + u" " + signed_number_text(effective_skill_sum(p));
            if (cls.armor_bonus > 0) t += u", " + bonus_text(cls.armor_bonus_text);
            return t;
        }
        case 3:
        case 4:
        case 5: return L(318) + u" " + signed_number_text(effective_skill(p, 1));
        default: return u"???";
    }
}

std::u16string unit_info_value_text(pjednotka p) {
    if (!is_person(p)) return {};
    const tdefclass* cls = class_of(p);
    return L(312) + u": " + num(p->attributes[2]) + signed_term_text(cls ? cls->speed_bonus : 0);
}

std::u16string unit_info_line_text(pjednotka p) {
    if (!is_person(p)) return {};
    const tdefclass* cls = class_of(p);
    const int32_t bonus = cls ? cls->armor_bonus : 0;
    const int32_t stamina = armour_stamina(p);
    // The middle term is whatever is left of the armour after stamina and class bonus, so it needs
    // no knowledge of how the armour was computed. Armour 30 with stamina 12 and bonus 5 reads "12
    // + 13 + 5".
    std::u16string t = L(315) + u": " + num(stamina) + signed_term_text(p->armour - bonus - stamina);
    if (bonus > 0) t += signed_term_text(bonus);
    return t;
}

std::u16string human_attack_text(pjednotka p, int32_t c) {
    if (!is_person(p) || c < 1 || c > 3) return {};
    const int32_t e = eff_of(person_attack(p), c);
    // The second number is the difference between the final strength and the weapon effect, so
    // both terms add up to the strength: effect 20 and strength 26 read "20 + 6".
    return attack_label(c) + u": " + num(e) + signed_term_text(human_attack_strength(p, c) - e);
}

std::u16string human_name_text(pjednotka p) { return is_person(p) ? person_name(p) : std::u16string(); }

std::u16string human_class_text(pjednotka p) {
    if (!is_person(p)) return {};
    std::u16string t = p->class_ <= def_class_texts_last ? def_class_texts[p->class_] : std::u16string();
    if (!is_wild_creature(p)) {
        const int32_t type = human_class_type(p);
        // Wild creatures get the class name alone. For others the level is the plain skill that
        // belongs to the class type, and a type outside 1 to 4 shows 0 instead of reading a wrong
        // skill.
        t += u" " + L(354) + u" " + num(type >= 1 && type <= 4 ? p->skills[static_cast<size_t>(type)] : 0);
    }
    return t;
}

std::u16string vehicle_speed_text(pjednotka v) {
    if (!v || v->kind != kind_vehicle) return {};
    // Column 1 and column 4 of the grid's speed row folded into one line, the second term being
    // all influences together: chassis speed 40 and final speed 46 read "40 + 6".
    return L(334) + u": " + num(chassis_speed(v)) + signed_term_text(vehicle_speed(v) - chassis_speed(v));
}

std::u16string vehicle_armour_text(pjednotka v) {
    if (!v || v->kind != kind_vehicle) return {};
    return L(335) + u": " + num(chassis_defend(v)) + signed_term_text(vehicle_armour(v) - chassis_defend(v));
}

std::u16string vehicle_attack_text(pjednotka v, int32_t c) {
    if (!v || v->kind != kind_vehicle || c < 1 || c > 3) return {};
    const int32_t e = eff_of(weapon_row(v->weapon), c);
    return attack_label(c) + u": " + num(e) + u" + " + num(vehicle_attack_strength(v, c) - e);
}

std::u16string building_attack_text(pjednotka b, int32_t c) {
    if (!is_building(b) || c < 1 || c > 3) return {};
    const int32_t e = eff_of(weapon_row(b->turret_weapon), c);
    return attack_label(c) + u": " + num(e) + u" + " + num(building_attack_strength(b, c) - e);
}

std::u16string chassis_name_text(pjednotka v) { return v ? vehicle_part_text(0, v->chassis) : std::u16string(); }

std::u16string engine_name_text(pjednotka v) {
    if (!v || is_mastodont(v)) return {};
    return apply_nation_word_variant(vehicle_part_text(1, v->engine));
}

std::u16string weapon_name_text(pjednotka v) {
    if (!v || v->weapon == 0) return {};
    std::u16string t = apply_nation_word_variant(vehicle_part_text(3, v->weapon));
    // For these three weapons the first cargo amount is added to the name as a percentage.
    if (v->weapon == 12 || v->weapon == 32 || v->weapon == 51) t += u" (" + num(v->cargo[0]) + u"%)";
    return t;
}

std::u16string control_mode_text(pjednotka v) {
    if (!v || v->kind != kind_vehicle) return {};
    switch (v->control) {
        case control_manual: return L(v->driver ? 340 : 343);
        case control_remote:
            if (!v->remote_driver) return L(345);
            // A remote-controlled vehicle has three outcomes: no operator, an operator that passes
            // is_remote_operator, or any other one. Each has its own text.
            return L(is_remote_operator(v->remote_driver) ? 341 : 342);
        case control_computer: return L(341);
        case control_rider: return v->driver ? std::u16string() : L(344);
        case control_apeman: return L(340);
        default: return {};
    }
}

std::u16string vehicle_crew_text(pjednotka v) {
    if (!v || v->kind != kind_vehicle) return {};
    switch (v->control) {
        case control_manual: return v->driver ? L(346) + u" " + signed_number_text(effective_skill(v->driver, 3)) : L(343);
        case control_remote:
            return v->remote_driver
                       ? L(347) + u" " + signed_number_text(upgrade_value(32, v->side) + effective_skill(v->remote_driver, 3))
                       : L(345);
        case control_computer: return L(339);
        case control_rider: return v->driver ? std::u16string() : L(344);
        default: return {};
    }
}

std::u16string operator_name_text(pjednotka v) {
    if (!v || v->kind != kind_vehicle) return {};
    // The level in brackets is the effective mechanical skill, so a class that doubles it shows
    // the doubled number. Riders get the name alone, since no level is added in their case.
    auto with_level = [](pjednotka p) { return person_name(p) + u" (" + num(effective_skill(p, 3)) + u")"; };
    switch (v->control) {
        case control_manual: return v->driver ? with_level(v->driver) : std::u16string();
        case control_remote: return v->remote_driver ? with_level(v->remote_driver) : std::u16string();
        case control_computer: return L(330) + u" " + num(upgrade_value(27, v->side));
        case control_rider: return v->driver ? localize_person_name(platform::ansi_to_wide(v->driver->name)) : std::u16string();
        case control_apeman: return L(332) + u" " + num(upgrade_value(43, v->side));
        default: return {};
    }
}

std::u16string building_name_text(pjednotka b) {
    const int32_t k = unit_building_kind(b);
    if (!is_building(b) || k < 0 || k > def_building_texts_last) return {};
    return apply_nation_word_variant(def_building_texts[static_cast<size_t>(k)]);
}

std::u16string turret_weapon_name_text(pjednotka b) {
    if (!b) return {};
    return b->turret_weapon != 0 ? vehicle_part_text(3, b->turret_weapon) : L(357);
}

std::u16string building_crew_text(pjednotka b) {
    if (!is_building(b)) return {};
    // The count and the pointer are both tested before the first occupant is read. With nobody
    // inside, the "empty" text 358 appears only if the definition gives the building room for
    // persons.
    if (b->occupant_count > 0 && b->occupants[1]) {
        const pjednotka p = b->occupants[1];
        return person_name(p) + u" (" + num(effective_skill(p, 1)) + u")";
    }
    const tdefbuilding* def = building_def(b->btype);
    return def && def->persons != 0 ? L(358) : std::u16string();
}

// ---- Icons ----

std::pair<int32_t, int32_t> unit_status_icons(pjednotka u) {
    // -1 stands for no icon. State and place are found separately and put in order only at the
    // end.
    int32_t state = -1, place = -1;
    if (!u) return {-1, -1};
    const bool able = building_able(u);
    switch (u->kind) {
        case kind_person: {
            const int32_t idle = unit_idle_state(u);
            const bool in_building = is_building(u->inside);
            // Order matters: the two idle states come first, and more than 50 idle ticks inside a
            // building gives icon 0 only when neither of them matched.
            if (able && idle == 1)
                state = 0;
            else if (unit_can_act(u) && idle == 2)
                state = 1;
            else if (u->idle_ticks > 50 && in_building)
                state = 0;
            place = in_building ? 2 : is_vehicle(u->inside) ? 3 : -1;
            break;
        }
        case kind_vehicle: {
            const int32_t idle = unit_idle_state(u);
            static constexpr std::array<uint8_t, 11> idle_weapons{1, 11, 12, 13, 15, 30, 32, 49, 51, 52, 55};
            // Idle state 1 gives a vehicle an icon only with one of the listed weapons; with
            // others it passes without one. Idle state 2 is shown whatever the weapon.
            const bool idle_weapon = std::find(idle_weapons.begin(), idle_weapons.end(), u->weapon) != idle_weapons.end();
            // Lack of fuel is tested first, so it hides the idle icons.
            if (u->out_of_fuel)
                state = 7;
            else if (unit_can_act(u) && idle == 1 && idle_weapon)
                state = 0;
            else if (unit_can_act(u) && idle == 2)
                state = 1;
            if (u->control == control_manual) {
                // A missing driver is marked only while the vehicle passes building_able;
                // otherwise the place stays empty.
                place = u->driver ? 3 : able ? 4 : -1;
            } else if (u->control == control_remote) {
                place = u->remote_driver ? 9 : 8;
            }
            break;
        }
        case kind_building: {
            // A building under construction or upgrade (action 18) shows neither icon, whatever
            // its power, weapon or crew.
            if (u->action == 18) break;
            const int32_t k = unit_building_kind(u);
            if (able && u->action == 30)
                state = 10;
            else if ((k == b_bunker || k == b_turret) && (u->turret_weapon == 0 || u->turret_weapon == 1))
                state = 5;
            else if (able && (u->action == 0 || u->action == 24) && is_work_building(k))
                state = 0;
            // One place icon at most: low power goes before idling, and idling before an empty
            // bunker. The idle test leaves out actions 0, 24 and 30, since the state icon above
            // already covers those for a work building.
            if (able && u->low_power_flag)
                place = 6;
            else if (able && u->idle_ticks > 50 && u->action != 0 && u->action != 24 && u->action != 30 && is_work_building(k))
                place = 4;
            else if (able && k == b_bunker && u->occupant_count == 0)
                place = 4;
            break;
        }
        default:
            break;
    }
    // A lone icon goes to the second slot. State 7 with place 9 returns {7, 9}, state 0 without a
    // place returns {-1, 0}, and nothing at all returns {-1, -1}.
    return place != -1 ? std::pair{state, place} : std::pair{-1, state};
}

// ---- Queues ----

tproductionqueue production_queue(pjednotka f) {
    tproductionqueue q;
    if (!f) return q;
    // The item being worked on comes first and takes one of the info_queue_max places; the waiting
    // tasks follow in list order until the places are full.
    if (f->action == 23 || f->action == 30) q.entries[static_cast<size_t>(q.count++)] = {f->construct[1], f->construct[2], f->construct[3], f->construct[4]};
    for (const ttasknode* t = f->tasks; t && q.count < info_queue_max; t = t->next) {
        if (t->letter != 'j') continue;
        // Each parameter packs two values, the first in the low byte and the second above it: 770
        // is 3 * 256 + 2 and unpacks to 2 and 3. Code that queues 'j' tasks must pack them the
        // same way.
        q.entries[static_cast<size_t>(q.count++)] = {t->param1 & 0xFF, t->param1 / 256, t->param2 & 0xFF, t->param2 / 256};
    }
    return q;
}

tresearchqueue research_queue(pjednotka lab) {
    tresearchqueue q;
    if (!lab) return q;
    // Running research comes first, as in production_queue. Waiting 'i' tasks carry a plain
    // technology number, so nothing is unpacked.
    if (lab->action == 26 || lab->action == 30) q.techs[static_cast<size_t>(q.count++)] = lab->research;
    for (const ttasknode* t = lab->tasks; t && q.count < info_queue_max; t = t->next) {
        if (t->letter == 'i') q.techs[static_cast<size_t>(q.count++)] = t->param1;
    }
    return q;
}

// ---- Speech subtitle ----

int32_t speech_sound = -1;
int32_t speech_speaker = 0;
std::u16string speech_text;
std::u16string subtitle_name;
std::u16string subtitle_text;
int32_t speaking_unit = 0;
int32_t face_state_a = 0;
int32_t face_state_b = 0;
int32_t face_mouth = 1;
// Counted in steps of 30 ms of the session clock, not in milliseconds.
int64_t face_changed_at = 0;
// While this is empty, update_speech_subtitle treats every speech as finished and clears the
// subtitle.
bool (*speech_playing_hook)(int32_t sound) = nullptr;

namespace {

// Both face parts and the mouth draw from this one stream, so changing the order or number of
// draws changes all later faces.
constexpr int face_stream = 19;

int32_t face_draw() { return random_stream(face_stream, 100); }

// One face part: from 0 with a draw below `start` to 1 or 2 (a second draw), from 1 with a draw
// below `from1` back to 0, from 2 with a draw below `from2` back to 0.
void step_face(int32_t& state, int32_t start, int32_t from1, int32_t from2) {
    // States 1 and 2 never change into each other; a part passes through 0 first. One draw is used
    // per step, and a second only when a part leaves 0.
    switch (state) {
        case 0:
            if (face_draw() < start) state = face_draw() < 50 ? 1 : 2;
            break;
        case 1:
            if (face_draw() < from1) state = 0;
            break;
        case 2:
            if (face_draw() < from2) state = 0;
            break;
        default:
            break;
    }
}

bool subtitles_on() {
    // The stored setting wins when the settings tree is there; the effect option is its default
    // value, and the only source without a tree.
    return registry_settings ? registry_settings->ReadBool("EO_Subtitles", effect_options[eo_subtitles])
                             : effect_options[eo_subtitles];
}

}  // namespace

void update_speech_subtitle() {
    const pjednotka speaker = unit_by_id(speech_speaker);
    if (speech_sound == -1 || !speaker || !speech_playing_hook || !speech_playing_hook(speech_sound)) {
        // Resetting the sound makes later calls end at the first test until a new speech is set.
        // speech_text and the face states are left as they are.
        speech_sound = -1;
        subtitle_name.clear();
        subtitle_text.clear();
        speaking_unit = 0;
        return;
    }
    const bool on = subtitles_on();
    if (is_person(speaker) && !speaker->name.empty() && speaker->name != " ") {
        subtitle_name = platform::ansi_to_wide(side_colour_code(speaker->side)) +
                        localize_person_name(platform::ansi_to_wide(speaker->name));
        // The colon is added only when the spoken text follows; with subtitles off the speaker's
        // name stands alone.
        if (on) subtitle_name += u":";
    }
    subtitle_text = on ? speech_text : std::u16string();
    const int64_t now = session_clock_ms() / 30;
    // The face moves at most once in 4 steps, about 120 ms, however often this is called: after a
    // change at 100, step 103 does nothing and 104 moves it. The absolute difference keeps the
    // face moving when the session clock jumps back, where a plain one would stay negative until
    // it caught up.
    if (std::llabs(now - face_changed_at) > 3) {
        face_changed_at = now;
        // The limits give each part its own rhythm: part a leaves state 1 on a draw below 8, part
        // b on one below 50, so part b drops out of it much sooner.
        step_face(face_state_a, 2, 8, 3);
        face_mouth = 1 + random_stream(face_stream, 4);
        step_face(face_state_b, 3, 50, 4);
    }
    // Set on each call while the sound plays and back to 0 when it ends, so it tells whether a
    // unit is speaking now, which speech_speaker does not.
    speaking_unit = speech_speaker;
}

}  // namespace vnta
