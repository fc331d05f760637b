/*
 * Works out figures and texts for display. Imagined units are built in reusable scratch records
 * and run through the normal stat updates, so a preview follows the same rules as a real unit.
 * side_strength scans the placed units and sums weighted strengths, leaving its
 * technology-dependent thresholds in shared tables. The hint functions look up blocks in a text
 * file and remember in bit masks which ones were shown, while the name functions read line pairs
 * from lists that are cached until the language setting changes.
 */
#include "sim/value_previews.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "base/language_state.hpp"
#include "base/settings_tree.hpp"
#include "base/wide_text.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "world/game_globals.hpp"
#include "sim/game_session.hpp"
#include "sim/game_strings.hpp"
#include "sim/side_statistics.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_vehicles.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

// Points at the scratch record chosen by the latest imagine_unit_properties call, or is nil when
// none was chosen. The next preview reuses the same records, so the contents last no longer than
// that.
pjednotka scratch_unit = nullptr;

// ---- Previews ----

namespace {

bool is_fighting_post_kind(int32_t k) { return k == b_armoury || k == b_barracks || k == b_breastwork || k == b_fort; }

int32_t attack_strength_of(pjednotka u, int32_t c) {
    switch (u->kind) {
        case kind_person: return human_attack_strength(u, c);
        case kind_vehicle: return vehicle_attack_strength(u, c);
        case kind_building: return building_attack_strength(u, c);
        default: return 0;
    }
}

void make_scratch(tclovek& r, uint8_t kind) {
    // A kind and max_hp that already fit mean the record was set up earlier; the fields are then
    // left alone.
    if (r.kind == kind && r.max_hp == 1000) return;
    r.kind = kind;
    r.hp = 1000;
    r.max_hp = 1000;
    if (kind == kind_person) r.active_attack = 1;
}

bool class_has_attacks(int32_t cls) {
    return cls >= 1 && cls <= def_classes_last && def_human.classes[static_cast<size_t>(cls)].attack_count > 0;
}

// The scratch person with the traits, outside any container.
pjednotka prepare_scratch_person(const tclovek& traits, int32_t class_override) {
    // The record is shared by all previews, so container, remote count, crawling and stun must be
    // reset. Values left from the last preview would otherwise enter the new figures. A
    // class_override of 0 keeps the class of the traits.
    tclovek& p = scratch_person;
    p.side = traits.side;
    p.nation = traits.nation;
    p.sex = traits.sex;
    p.class_ = static_cast<uint8_t>(class_override != 0 ? class_override : traits.class_);
    p.attributes = traits.attributes;
    p.skills = traits.skills;
    p.active_attack = traits.active_attack;
    p.inside = nullptr;
    p.remote_count = 0;
    p.crawl = 0;
    p.stun_ticks = 0;
    return &p;
}

// A class without attacks keeps the active_attack copied from the traits.
void default_attack_mode(pjednotka p) {
    if (class_has_attacks(p->class_)) p->active_attack = 1;
}

}  // namespace

tunitproperties get_unit_properties(pjednotka unit) {
    tunitproperties r;
    if (!unit || unit->kind < kind_person || unit->kind > kind_building) return r;
    r.speed = unit->speed;
    r.armour = unit->armour;
    r.sight = unit->sight_range;
    r.range = unit->fire_max_range;
    // Without a fire range the attack values keep their defaults.
    if (r.range != 0) {
        for (int32_t c = 1; c <= 3; ++c) r.attack[static_cast<size_t>(c)] = attack_strength_of(unit, c);
    }
    return r;
}

tunitproperties imagine_unit_properties(pjednotka unit, const tclovek* traits, int32_t class_override) {
    make_scratch(scratch_person, kind_person);
    make_scratch(scratch_vehicle, kind_vehicle);
    make_scratch(scratch_building, kind_building);
    // The stat updates do nothing while world_loading is set, so the flag is cleared for the
    // preview. Both ways out below must put the old value back.
    const bool loading = world_loading;
    world_loading = false;

    pjednotka chosen = nullptr;
    pjednotka person = nullptr;
    if (unit && unit->kind == kind_vehicle) {
        tclovek& v = scratch_vehicle;
        v.side = unit->side;
        v.nation = unit->nation;
        v.chassis = unit->chassis;
        v.engine = unit->engine;
        v.control = unit->control;
        v.weapon = unit->weapon;
        v.vehicle_type = unit->vehicle_type;
        v.move_class = unit->move_class;
        v.active_attack = unit->active_attack;
        // Crew links are cleared before the traits are looked at, so a call without traits shows
        // the vehicle without driver or operator.
        v.driver = nullptr;
        v.remote_driver = nullptr;
        v.out_of_fuel = 0;
        if (traits) {
            person = prepare_scratch_person(*traits, class_override);
            v.side = person->side;
            // The control type decides how the person is tied to the vehicle: as remote operator
            // with one controlled vehicle, or as driver sitting inside. With other control types
            // he lends the vehicle just his side.
            if (v.control == control_remote) {
                v.remote_driver = person;
                person->remote_count = 1;
            } else if (v.control == control_manual || v.control == control_rider) {
                v.driver = person;
                person->inside = &v;
            }
        }
        chosen = &v;
    } else if (unit && unit->kind == kind_building) {
        tclovek& b = scratch_building;
        b.side = unit->side;
        b.nation = unit->nation;
        b.btype = unit->btype;
        b.level = unit->level;
        b.turret_weapon = unit->turret_weapon;
        b.active_attack = unit->active_attack;
        b.id = unit->id;
        // The scratch building belongs to no base and starts empty. The one possible occupant goes
        // into slot 1.
        b.base = 0;
        b.occupants.fill(nullptr);
        b.occupant_count = 0;
        if (traits) {
            person = prepare_scratch_person(*traits, class_override);
            b.occupants[1] = person;
            b.occupant_count = 1;
            person->inside = &b;
            person->x = unit->x;
            person->y = unit->y;
            default_attack_mode(person);
        }
        chosen = &b;
    } else if (!unit && traits) {
        // A person is previewed alone only when no unit is passed. A unit that is neither vehicle
        // nor building leaves `chosen` nil and gives the default result, even with traits.
        person = prepare_scratch_person(*traits, class_override);
        default_attack_mode(person);
        chosen = person;
    }
    scratch_unit = chosen;
    tunitproperties r;
    if (!chosen) {
        world_loading = loading;
        return r;
    }
    // The person comes first, so that the vehicle or building is computed with a crew member whose
    // own values are already up to date. The second test avoids computing a lone person twice.
    if (person) update_human_stats(person);
    if (chosen != person) update_unit_stats(chosen);
    r.speed = chosen->speed;
    r.armour = chosen->armour;
    r.sight = chosen->sight_range;
    r.range = chosen->fire_max_range;
    // In these kinds the occupant fights with his own weapon: range and attack come from him,
    // while speed, armour and sight stay those of the building.
    const bool post_with_person = chosen->kind == kind_building && person && is_fighting_post_kind(unit_building_kind(chosen));
    if (post_with_person) {
        r.range = person->fire_max_range;
        for (int32_t c = 1; c <= 3; ++c) r.attack[static_cast<size_t>(c)] = human_attack_strength(person, c);
    } else if (chosen->fire_max_range != 0) {
        for (int32_t c = 1; c <= 3; ++c) r.attack[static_cast<size_t>(c)] = attack_strength_of(chosen, c);
    }
    world_loading = loading;
    return r;
}

// ---- Side strength ----

std::array<int16_t, 4> strength_upper_threshold{0, 250, 250, 250};
// Both tables are indexed by nation. side_strength rewrites entries 2 and 3 on each call, so they
// reflect the side asked about last; entry 1 stays at 250 and 240.
std::array<int16_t, 4> strength_lower_threshold{0, 240, 240, 240};

namespace {

// The figures are kept as unsigned 16-bit samples: -1 only from 65,536 on.
int32_t figure(int64_t sum, int64_t divisor) {
    // Whole-number division: with divisor 200 a sum of 13,107,199 still gives 65,535, and one more
    // gives 65,536 and therefore -1.
    const int64_t v = sum / divisor;
    return v < 0 || v > std::numeric_limits<uint16_t>::max() ? -1 : static_cast<int32_t>(v);
}

// The level class_strength scales a person by: the skill of his class type, combat for classes
// without a working skill.
int32_t class_level(pjednotka p) {
    const int32_t t = human_class_type(p);
    return p->skills[static_cast<size_t>(t >= 1 && t <= 4 ? t : 1)];
}

void thresholds_of(int32_t nation, int32_t& upper, int32_t& lower) {
    if (nation >= 1 && nation <= 3) {
        upper = strength_upper_threshold[static_cast<size_t>(nation)];
        lower = strength_lower_threshold[static_cast<size_t>(nation)];
    } else {
        upper = hranice_umirani;
        lower = 240;
    }
}

// A chassis number outside the table has protection 0, so its vehicle adds nothing through the
// product in side_strength.
int32_t chassis_value(pjednotka v) {
    return v->chassis >= 1 && v->chassis <= def_chassis_last ? def_vehicles.chassis[v->chassis].protection : 0;
}

}  // namespace

tsidestrength side_strength(int32_t side) {
    const bool t5 = side_has_tech(side, tech_StimDrugs);
    // With this technology persons of nation 2 count from 2 health points on, and the lower bound
    // of -5 raises their weight: at 100 points the factor is 105, where they would otherwise be
    // left out.
    strength_upper_threshold[2] = t5 ? 1 : 250;
    strength_lower_threshold[2] = t5 ? -5 : 240;
    strength_upper_threshold[3] = 250;
    strength_lower_threshold[3] = side_has_tech(side, 30) ? 230 : 240;
    // A percentage that later becomes a divisor: 115 turns the 256 for soldiers of nation 2 into
    // 25600 / 115 = 222, so they weigh more. Technology 18 takes precedence over 42.
    const int64_t b = side_has_tech(side, 18) ? 115 : side_has_tech(side, 42) ? 110 : 100;
    const int64_t d = side_has_tech(side, 13) ? 115 : 100;
    const int64_t e = side_has_tech(side, 43) ? 195 : 0;

    int64_t people = 0, vehicles = 0, buildings = 0;
    bool double_laser_met = false;
    // A double laser counts once per pair: the first one met is left out.
    auto skip_double_laser = [&](int32_t weapon) {
        if (weapon != us_double_laser || double_laser_met) return false;
        double_laser_met = true;
        return true;
    };
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed) continue;
        int32_t upper = 0, lower = 0;
        thresholds_of(u->nation, upper, lower);
        switch (u->kind) {
            case kind_person: {
                int64_t q = 0;
                if (u->side == side) {
                    // Being counted and being weighted use different bounds: with 250 and 240, a
                    // person with 250 points is left out and one with 251 enters with the factor
                    // 11.
                    if (u->hp <= upper) break;
                    // A smaller q means a greater weight. Strength 10, armour 10 and 1000 points
                    // give 10 * 10 * 760 / 256 = 296, but 387 with q = 196.
                    q = u->class_ == class_desert_warior                    ? 196
                        : u->class_ == class_soldier && u->nation == 2 && b != 100 ? 25600 / b
                        : u->class_ == class_sniper && d != 100                 ? 25600 / d
                                                                                : 256;
                } else if (u->side == 0 && u->class_ == class_tiger && u->tamer && u->tamer->side == side) {
                    if (u->hp <= upper) break;
                    q = 365;
                } else {
                    break;
                }
                const int64_t l = class_strength(u->class_, class_level(u));
                people += l * u->armour * (u->hp - lower) / q;
                break;
            }
            case kind_vehicle: {
                if (u->side != side || u->hp < 251 || u->out_of_fuel) break;
                const int64_t g = vehicle_strength(u);
                if (g <= 0 || skip_double_laser(u->weapon)) break;
                vehicles += g * chassis_value(u) * (u->hp - 240) / 256;
                // A flat addition per counted vehicle of nation 2, whatever its health, and 0
                // without technology 43.
                if (u->nation == 2) vehicles += e;
                break;
            }
            case kind_building: {
                if (u->side != side || u->hp <= 250) break;
                const int32_t k = unit_building_kind(u);
                if ((k == b_bunker || k == b_turret) && u->base != 0) {
                    const tpool* pool = base_pool(u->base);
                    const int64_t c = pool ? pool->power_percent : 0;
                    // At 100 percent power and above the percentage is used as it is. Below that a
                    // square root softens the loss: 24 percent gives 10 * 5 = 50, and no power or
                    // no pool still gives 10, so an unpowered turret keeps a tenth of its
                    // strength.
                    const int64_t v = c >= 100 ? c : 10 * static_cast<int64_t>(std::nearbyint(std::sqrt(static_cast<double>(c + 1))));
                    const int64_t vg = v * building_strength(u) / 100;
                    if (vg > 0 && !skip_double_laser(u->turret_weapon)) buildings += vg * u->armour * (u->hp - 235) / 256;
                } else if (is_fighting_post_kind(k)) {
                    const tdefbuilding* def = building_def(u->btype);
                    const int64_t kb = def ? def->persons : 0;
                    // Uses the persons value of the definition, not the present occupants. With
                    // 1000 points, armour 10 and 6 persons this gives 765 * 10 * 7 * 10 / 256 =
                    // 2091; the + 1 lets a building without a definition count too.
                    buildings += (u->hp - 235) * static_cast<int64_t>(u->armour) * (kb + 1) * 10 / 256;
                }
                break;
            }
            default:
                break;
        }
    }
    return {figure(people, 200), figure(vehicles, 260), figure(buildings, 330)};
}

// ---- Orders ----

std::string plus_game_string(int32_t tick, int32_t a, int32_t b, int32_t c) {
    char text[64];
    // The tick is cut to six digits, and the double remainder keeps it non-negative. Tick 1234567
    // with 5, 12, 0 gives "234567>+0005 0012 0000 ", including the space at the end.
    std::snprintf(text, sizeof text, "%06d>+%04d %04d %04d ", ((tick % 1000000) + 1000000) % 1000000, a, b, c);
    return text;
}

void queue_plus_game_string(int32_t a, int32_t b, int32_t c) { queue_game_string(plus_game_string(game_tick, a, b, c)); }

// ---- Hints ----

const std::array<std::u16string_view, common_hint_count + 1> common_hint_names = {
    u"",           u"-OilDeposit", u"-SibDeposit",       u"+Power",           u"+Power",
    u"LowPower",   u"NoPower",     u"ScientistRequired", u"MechanicRequired", u"NoExtension",
    u"OutOfFuel",  u"NoTeleportExit", u"NoSpace",        u"NoApeman",         u"Restart",
    u"Turret"};

TUnicodeStringList hints_text;
bool hints_text_loaded = false;
void (*show_hint_text_hook)(const std::u16string& text) = nullptr;

void load_hints_text() {
    // The flag turns true only after a complete read. On an exception the list is emptied and the
    // hint functions return without showing or marking anything.
    hints_text_loaded = false;
    try {
        hints_text.LoadFromFile(resolve_data_path("Campaigns\\hints.wri"));
        hints_text_loaded = true;
    } catch (const std::exception&) {
        hints_text.Clear();
    }
}

namespace {

// Limits the redirects followed in one lookup, so blocks that point at each other in a circle
// still come to an end.
constexpr int32_t hint_redirect_hops = 16;

// Keys and lines are both trimmed and put in upper case before comparing, so neither case nor
// outer spaces matter. The first matching line wins.
std::u16string hint_key(std::u16string_view text) { return wide_upper_case(wide_trim(text)); }

int32_t find_hint_key(const TUnicodeStringList& text, const std::u16string& key) {
    for (int32_t i = 0; i < text.Count(); ++i) {
        if (hint_key(text.GetString(i)) == key) return i;
    }
    return -1;
}

void show_hint(std::u16string_view key) {
    // Common and weapon hints share this prefix; what follows is the hint's name or the weapon's
    // name.
    const std::u16string text = hint_block_text(hints_text, std::u16string(u"COMMON HINT X ") + std::u16string(key));
    if (show_hint_text_hook) show_hint_text_hook(text);
    add_dialog_log_line(nullptr, text, 1, 4, 0, 0);
}

}  // namespace

std::u16string hint_block_text(const TUnicodeStringList& text, std::u16string_view key) {
    std::u16string out;
    int32_t joined = 0;
    int32_t at = find_hint_key(text, hint_key(key));
    // One round per block. The lines after the key are collected up to "---" or the end of the
    // list, and a redirect line starts the next round at another key. Text gathered before a
    // redirect is kept and the new block is added to it.
    for (int32_t hops = 0; at >= 0;) {
        int32_t next = -1;
        for (int32_t i = at + 1; i < text.Count(); ++i) {
            const std::u16string& line = text.GetString(i);
            if (wide_trim(line) == u"---") break;
            if (line.starts_with(u"[") || line.starts_with(u"$")) continue;
            if (line.starts_with(u"//")) {
                // The key of a redirect starts at the seventh character of the line, so the
                // slashes and the four characters after them are dropped.
                if (++hops <= hint_redirect_hops) next = find_hint_key(text, hint_key(line.size() > 6 ? std::u16string_view(line).substr(6) : u""));
                break;
            }
            // The second line gets a double break, which sets the first one apart like a title: A,
            // B, C become "\\rA\\r\\rB\\rC". The count runs on across redirects, so the gap
            // appears once. An empty line becomes a space.
            out += ++joined == 2 ? u"\r\r" : u"\r";
            out += line.empty() ? std::u16string(u" ") : line;
        }
        at = next;
    }
    return out;
}

// A name with '+' passes on to the next entry: hints 3 and 4 both end at 5, "LowPower", and share
// its mark, so seeing one of them settles all three. A name with '-' is never shown and not marked
// either.
void show_common_hint(int32_t n) {
    if (!hints_text_loaded || n < 1 || n > common_hint_count) return;
    while (n < common_hint_count && common_hint_names[static_cast<size_t>(n)].starts_with(u'+')) ++n;
    const std::u16string_view name = common_hint_names[static_cast<size_t>(n)];
    // Hint n owns bit n - 1, so hint 5 has the mask 16. Moving an entry in the name table would
    // make masks already stored refer to other hints.
    const auto mask = static_cast<int16_t>(1u << (n - 1));
    if ((common_hints_shown & mask) != 0 || name.starts_with(u'-')) return;
    common_hints_shown = static_cast<int16_t>(common_hints_shown | mask);
    if (registry_settings) registry_settings->WriteInteger("GO_CommonHints", common_hints_shown);
    show_hint(name);
}

void show_weapon_hint(int32_t w) {
    if (!hints_text_loaded || w < 0) return;
    // The marks are spread over several 16-bit words: the quotient picks the word, the remainder
    // the bit. The stored setting counts from 1, so group 0 is saved as "GO_WeaponHints1".
    const int32_t group = w / weapon_hint_group_size;  // 0-based
    if (group >= static_cast<int32_t>(weapon_hints_shown.size())) return;
    int16_t& shown = weapon_hints_shown[static_cast<size_t>(group)];
    const auto mask = static_cast<int16_t>(1u << (w % weapon_hint_group_size));
    if ((shown & mask) != 0) return;
    shown = static_cast<int16_t>(shown | mask);
    if (registry_settings) registry_settings->WriteInteger("GO_WeaponHints" + std::to_string(group + 1), shown);
    const std::string name = w <= def_weapons_last ? def_vehicles.weapons[static_cast<size_t>(w)].name : std::string();
    show_hint(platform::ansi_to_wide(name));
}

// ---- Named texts ----

namespace {

tnametexts name_lists;

// A list that cannot be read counts as empty.
void load_list(TUnicodeStringList& list, std::string_view name) {
    try {
        list.LoadFromFile(name);
    } catch (const std::exception&) {
        list.Clear();
    }
}

}  // namespace

tnametexts& name_texts() {
    // Reloads on first use, after reset_name_texts and when the language setting has changed. The
    // whole structure is replaced, so no Japanese lists linger after a switch. `loaded` is set
    // before reading, so a missing file is not tried again on each call.
    if (!name_lists.loaded || name_lists.japanese != japanese_texts) {
        name_lists = tnametexts{};
        name_lists.loaded = true;
        name_lists.japanese = japanese_texts;
        load_list(name_lists.bnames, "Texts\\BNames.wri");
        load_list(name_lists.char_names, "Texts\\CharName.wri");
        load_list(name_lists.multi_desc, "Texts\\MultiDesc.wri");
        if (japanese_texts) {
            load_list(name_lists.surnames, "Texts\\AllSurName.wri");
            load_list(name_lists.male_names, "Texts\\AllMaleName.wri");
            load_list(name_lists.female_names, "Texts\\AllFemaleName.wri");
        }
    }
    return name_lists;
}

namespace {

// The line after the key; false when the key is missing or is the last line.
bool line_after(const TUnicodeStringList& list, std::u16string_view key, std::u16string& out) {
    // An empty key is refused before the search, so that a blank line is not taken for a match.
    if (key.empty()) return false;
    const int32_t at = list.IndexOf(key);
    if (at < 0 || at + 1 >= list.Count()) return false;
    out = list.GetString(at + 1);
    return true;
}

}  // namespace

void reset_name_texts() { name_lists = tnametexts{}; }

std::u16string bname_text(std::u16string_view key) {
    // "@" with one digit stands for a player: "@3" returns the name of side 3's player without
    // touching the lists.
    if (key.size() == 2 && key[0] == u'@' && key[1] >= u'0' && key[1] <= u'9') {
        return platform::ansi_to_wide(side_player_names(key[1] - u'0'));
    }
    std::u16string text;
    if (!line_after(name_texts().bnames, key, text)) return {};
    // The explicit length 5 keeps the NUL in the set of skipped characters; without it the literal
    // would end before the NUL. Trailing characters are not trimmed.
    const size_t first = text.find_first_not_of(std::u16string_view(u" \t\r\n\0", 5));
    return first == std::u16string::npos ? std::u16string() : text.substr(first);
}

std::u16string localize_person_name(std::u16string_view name) {
    tnametexts& l = name_texts();
    std::u16string text;
    // An entry for the full name takes precedence over translating its parts. Outside Japanese a
    // name without an entry is returned unchanged.
    if (line_after(l.char_names, name, text)) return text;
    if (!l.japanese) return std::u16string(name);
    // The first space divides the name, so "A B C" has the first name "A" and the surname "B C". A
    // name without a space is treated as a surname.
    const size_t space = name.find(u' ');
    const std::u16string_view first = space == std::u16string_view::npos ? std::u16string_view() : name.substr(0, space);
    const std::u16string_view surname = space == std::u16string_view::npos ? name : name.substr(space + 1);
    std::u16string out;
    // The male list is asked before the female one, so a name found in both takes the male form. A
    // first name missing from both adds neither text nor the middle dot.
    if (!first.empty() && (line_after(l.male_names, first, text) || line_after(l.female_names, first, text))) {
        out = text + u"\uFF65";
    }
    out += line_after(l.surnames, surname, text) ? text : std::u16string(name);
    return out;
}

std::u16string lookup_translated_text(std::u16string_view key) {
    std::u16string text;
    // A missing entry returns the key itself, so the caller has the untranslated text to show.
    return line_after(name_texts().multi_desc, key, text) ? text : std::u16string(key);
}

}  // namespace vnta
