/*
 * Reads the VEHICLES section into def_vehicles, decides whether four parts may form a vehicle, and
 * gives the attack values of weapons. read_vehicles_section passes each subsection to its own
 * reader, which runs until it has consumed its own end word. In the chassis, engine, control and
 * weapon readers a type keyword selects a numbered record and resets much of it, and the keywords
 * after it fill that record, so the type keyword has to come first. The combination check and the
 * attack lookup work on these tables and therefore need the section to be read before them.
 */
#include "world/def_vehicles.hpp"

#include <algorithm>
#include <string_view>
#include <type_traits>

#include "world/def_buildings.hpp"
#include "world/def_data_names.hpp"
#include "world/def_techs.hpp"
#include "world/unit_record.hpp"

namespace vnta {

tdefvehicles def_vehicles;
// These five hold the highest number met in the last reading of their subsection, not a count of
// entries: types 1 and 5 alone give 5. Record numbers start at 1, so 0 means that none was read.
int32_t def_wheels_max = 0;
int32_t def_chassis_max = 0;
int32_t def_engines_max = 0;
int32_t def_controls_max = 0;
int32_t def_weapons_max = 0;

namespace {

struct tenumword {
    std::string_view word;
    uint8_t value;
};

// Two words can share a value: Halftracked and Behemoth both give 3, so the word cannot be
// recovered from the number.
constexpr tenumword movement_words[] = {{"Wheeled", 1}, {"Tracked", 2},       {"Halftracked", 3},
                                        {"Behemoth", 3}, {"Foot", 4},         {"Special_Wheel", 5},
                                        {"Special_tracks", 6}, {"Hover", 7}};
constexpr tenumword vehicle_type_words[] = {{"Combined", 1}, {"Behemoth", 2}, {"Mastodont", 3}};
// The sizes are matched as words, and the stored value is a class, not the size itself: "7" gives
// 3 and "19" gives 5. CUSTOM gives 0, the same value a chassis has before any UNIT_SIZE.
constexpr tenumword unit_size_words[] = {{"1", 1}, {"2", 2}, {"7", 3}, {"10", 4}, {"19", 5}, {"CUSTOM", 0}};
constexpr tenumword trample_words[] = {{"Trike", 1}, {"Small", 2}, {"Big", 3},
                                       {"Behemoth", 4}, {"Hover", 5}, {"Mastodont", 6}};
constexpr tenumword rotate_words[] = {{"Firm", 1}, {"Limited", 2},   {"Free", 3}, {"Free_gyro", 4},
                                      {"Bulldozer", 5}, {"Head", 6}, {"Rotate", 7}};
constexpr tenumword discharge_words[] = {{"R2", 1}, {"R3", 2}, {"K6", 3}};

// Reads an enumeration word; another word fails with the message followed by the word.
template <size_t N>
uint8_t read_enum_word(const tenumword (&words)[N], std::string_view message) {
    const std::string word = gameinit_word();
    // The match respects case, so "wheeled" is refused where "Wheeled" gives 1.
    for (const tenumword& w : words)
        if (w.word == word) return w.value;
    // No value is returned after this call, so it relies on definition_error not returning.
    definition_error(std::string(message) + shown_word(word), gameinit_file.line);
}

void read_costs_word(std::string_view word, std::array<int32_t, 4>& costs) {
    // The caller must have tested the word with is_cost_word, because the last branch takes
    // whatever is neither CANS nor OIL. Elements 1 to 3 are used and element 0 is left alone.
    if (word == "CANS") costs[1] = gameinit_int();
    else if (word == "OIL") costs[2] = gameinit_int();
    else costs[3] = gameinit_int();  // XENORIUM
}

// Keep this in step with read_costs_word: a word added here alone would be stored as XENORIUM.
bool is_cost_word(std::string_view word) { return word == "CANS" || word == "OIL" || word == "XENORIUM"; }

int32_t read_produced_in(std::string_view section) {
    // The range starts at -1 because that is the value a record gets when its type keyword resets
    // it.
    return read_checked_int("PRODUCED_IN", section, -1, building_kind_last);
}

uint8_t read_technology(std::string_view section) {
    return static_cast<uint8_t>(read_checked_int("TECHNOLOGY", section, 0, def_techs_last));
}

// The allowed-chassis mask: a "+" at position k (from 1) allows chassis k.
void read_chassis_mask(std::array<bool, def_chassis_last + 1>& mask, std::string_view section) {
    const std::string word = gameinit_word();
    // The length is checked before the mask is touched, since a longer word would make the loop
    // write past its last element.
    if (word.size() > static_cast<size_t>(def_chassis_last))
        definition_error("CHASSIS mask of " + std::to_string(word.size()) + " characters in " + std::string(section),
                         gameinit_file.line);
    // Clearing first means that a short word forbids the chassis it does not reach: "+-+" allows 1
    // and 3 and leaves the rest false.
    mask = {};
    for (size_t k = 1; k <= word.size(); ++k) mask[k] = word[k - 1] == '+';
}

void read_wheels_subsection() {
    constexpr std::string_view section = "VEHICLES WHEELS AND TRACKS";
    // The counter restarts, but the wheel records do not: a number that this text leaves out keeps
    // its earlier contents.
    def_wheels_max = 0;
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_WHEELS_AND_TRACKS") return;
        int32_t kind = 0;
        if (word == "WHEEL") kind = 1;
        else if (word == "TRACK") kind = 2;
        else if (word == "SPEC") kind = 3;
        else if (word == "HOVER") kind = 4;
        else unexpected_identifier(word, section);
        // The kind word is followed by number, value and name, so "WHEEL 5 3 abc" sets record 5 to
        // kind 1, value 3 and name "abc". The number is checked before it serves as an index.
        const int32_t n = read_checked_int(word, section, 1, def_wheels_last);
        tdefwheel& wheel = def_vehicles.wheels[static_cast<size_t>(n)];
        def_wheels_max = std::max(def_wheels_max, n);
        wheel.kind = kind;
        wheel.value = gameinit_int();
        wheel.name = gameinit_word();
    }
}

void read_chassis_subsection() {
    constexpr std::string_view section = "VEHICLES CHASSIS";
    // Old names are wiped for the whole table, so a chassis that this text no longer lists ends up
    // without a name, though its other fields stay.
    for (size_t i = 1; i <= def_chassis_last; ++i) def_vehicles.chassis[i].name.clear();
    def_chassis_max = 0;
    // Keywords that come before the first CHASSIS_TYPE go to chassis 1.
    tdefchassis* c = &def_vehicles.chassis[1];
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_CHASSIS") return;
        if (word == "CHASSIS_LABEL") {
            def_vehicles.chassis_caption = gameinit_word();
        } else if (word == "CHASSIS_TYPE") {
            const int32_t n = gameinit_int();
            // A number above the limit gets its own message; the general check after it is then
            // left with numbers below 1.
            if (n > def_chassis_last) definition_error("cislo>maxchassis!", gameinit_file.line);
            check_def_range(n, "CHASSIS_TYPE", section, 1, def_chassis_last);
            c = &def_vehicles.chassis[static_cast<size_t>(n)];
            def_chassis_max = std::max(def_chassis_max, n);
            // The record restarts from defaults, so optional keywords may be left out. Fields not
            // reset here, such as speed, defence, build time and protection, keep what they held
            // until their keyword appears.
            c->name.clear();
            c->symbol.clear();
            c->nation = 255;
            c->movement_type = 0;
            c->wheel_count = 0;
            c->trample_type = 0;
            c->rider_symbol.clear();
            // This equals the word Combined, so VEHICLE_TYPE is needed just for the other types.
            c->vehicle_type = 1;
            c->unit_size = 0;
            c->weight = 0;
            c->costs = {};
            c->sound_name = "none";
            c->sound_cycles = false;
            c->produced_in = -1;
            c->technology = 0;
        } else if (word == "NAME") {
            c->name = gameinit_word();
        } else if (word == "SYMBOL") {
            c->symbol = read_data_name_word("SYMBOL", section);
        } else if (word == "RIDER_SYMBOL") {
            c->rider_symbol = read_data_name_word("RIDER_SYMBOL", section);
        } else if (word == "SOUND_NAME") {
            c->sound_name = read_data_name_word("SOUND_NAME", section);
        } else if (word == "NATION") {
            c->nation = read_nation_word();
        } else if (word == "MOVEMENT_TYPE") {
            c->movement_type = read_enum_word(movement_words, "unknow movement type! ");
        } else if (word == "VEHICLE_TYPE") {
            c->vehicle_type = read_enum_word(vehicle_type_words, "unknow vehicle type! ");
        } else if (word == "UNIT_SIZE") {
            c->unit_size = read_enum_word(unit_size_words, "unknow unit size! ");
        } else if (word == "WHEELS") {
            // The count is limited before the loop, which keeps wheels[k] inside the array.
            // "WHEELS 2 4 4" sets the count to 2 and elements 1 and 2 to wheel 4; element 0 is not
            // written.
            c->wheel_count = read_checked_int("WHEELS", section, 0, chassis_wheels_last);
            for (size_t k = 1; k <= static_cast<size_t>(c->wheel_count); ++k)
                c->wheels[k] = static_cast<uint8_t>(read_checked_int("WHEELS", section, 0, def_wheels_last));
        } else if (word == "TRAMPLE") {
            c->trample_type = read_enum_word(trample_words, "unknow trample type! ");
            // The four numbers are read in text order, but the second and third change places when
            // stored: 10 20 30 40 becomes {10, 30, 20, 40}.
            const int32_t a = gameinit_int();
            const int32_t b = gameinit_int();
            const int32_t cc = gameinit_int();
            const int32_t d = gameinit_int();
            c->trample = {a, cc, b, d};
        } else if (word == "WEIGHT") {
            // The cast keeps 0 to 255 unchanged. vehicle_combination_allowed compares this weight
            // with the limits of the other parts.
            c->weight = static_cast<uint8_t>(gameinit_int());
        } else if (word == "SPEED") {
            c->speed = gameinit_int();
        } else if (word == "DEFEND") {
            c->defence = gameinit_int();
        } else if (is_cost_word(word)) {
            read_costs_word(word, c->costs);
        } else if (word == "TIME") {
            c->build_time = gameinit_int();
        } else if (word == "PROTECTION") {
            c->protection = gameinit_int();
        } else if (word == "PRODUCED_IN") {
            c->produced_in = read_produced_in(section);
        } else if (word == "SOUND_TYPE") {
            // The number 1 turns this on and any other number turns it off.
            c->sound_cycles = gameinit_int() == 1;
        } else if (word == "TECHNOLOGY") {
            c->technology = read_technology(section);
        } else if (word == "SEL_XY") {
            c->sel_x = gameinit_int();
            c->sel_y = gameinit_int();
        } else if (word == "ANIM_ENGINE") {
            // No count stands in the text: exactly six numbers must follow here and ten after
            // ANIM_CONTROL. Both fill their arrays from element 1.
            for (size_t k = 1; k <= 6; ++k) c->anim_engine[k] = gameinit_int();
        } else if (word == "ANIM_CONTROL") {
            for (size_t k = 1; k <= 10; ++k) c->anim_control[k] = gameinit_int();
        } else {
            unexpected_identifier(word, section);
        }
    }
}

// ENGINES and CONTROLS share their keywords; engines also have a sound.
template <class Part, size_t N>
void read_part_subsection(std::string_view end, std::string_view label, std::string& caption,
                          std::string_view selector, std::array<Part, N>& parts, int32_t& counter,
                          std::string_view section) {
    // Engines and controls are separate types, and the sound fields are touched just for engines.
    // Code that uses them sits under if constexpr, so it is dropped when Part is the control type.
    constexpr bool is_engine = std::is_same_v<Part, tdefengine>;
    // The limit follows from the array size: N elements allow the numbers 1 to N - 1.
    constexpr auto last = static_cast<int32_t>(N) - 1;
    // This is a reference to def_engines_max or def_controls_max, so the caller's global changes
    // directly.
    counter = 0;
    Part* p = &parts[1];
    for (;;) {
        std::string word = gameinit_word();
        if (word == end) return;
        if (word == label) {
            caption = gameinit_word();
        } else if (word == selector) {
            const int32_t n = read_checked_int(selector, section, 1, last);
            p = &parts[static_cast<size_t>(n)];
            counter = std::max(counter, n);
            // Weight limits, build time and the chassis mask are not reset here and stay until
            // their keywords replace them.
            p->name.clear();
            p->symbol.clear();
            p->produced_in = -1;
            p->technology = 0;
            p->costs = {};
            if constexpr (is_engine) {
                p->sound_name = "none";
                p->sound_cycles = false;
            }
        } else if (word == "NAME") {
            p->name = gameinit_word();
        } else if (word == "SYMBOL") {
            p->symbol = read_data_name_word("SYMBOL", section);
        } else if (is_engine && word == "SOUND_NAME") {
            // The outer test sends SOUND_NAME among the controls on to unexpected_identifier; the
            // inner one lets this line compile for them.
            if constexpr (is_engine) p->sound_name = read_data_name_word("SOUND_NAME", section);
        } else if (is_engine && word == "SOUND_TYPE") {
            if constexpr (is_engine) p->sound_cycles = gameinit_int() == 1;
        } else if (is_cost_word(word)) {
            read_costs_word(word, p->costs);
        } else if (word == "TIME") {
            p->build_time = gameinit_int();
        } else if (word == "PRODUCED_IN") {
            p->produced_in = read_produced_in(section);
        } else if (word == "TECHNOLOGY") {
            p->technology = read_technology(section);
        } else if (word == "WEIGHT") {
            // The lower limit comes first. Both limits are inclusive when
            // vehicle_combination_allowed compares them with the chassis weight.
            p->weight_min = gameinit_int();
            p->weight_max = gameinit_int();
        } else if (word == "CHASSIS") {
            read_chassis_mask(p->chassis, section);
        } else {
            unexpected_identifier(word, section);
        }
    }
}

void read_weapons_subsection() {
    constexpr std::string_view section = "VEHICLES WEAPONS";
    def_weapons_max = 0;
    tdefweapon* w = &def_vehicles.weapons[1];
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_WEAPONS") return;
        if (word == "WEAPON_LABEL") {
            def_vehicles.weapons_caption = gameinit_word();
        } else if (word == "FIRE_SYMBOL") {
            // Fire symbols have their own numbering and do not belong to the current weapon, so
            // this leaves w unchanged.
            const int32_t k = read_checked_int("FIRE_SYMBOL", section, 1, fire_symbols_last);
            def_vehicles.fire_symbols[static_cast<size_t>(k)] = gameinit_word();
        } else if (word == "WEAPON_TYPE") {
            const int32_t n = read_checked_int("WEAPON_TYPE", section, 1, def_weapons_last);
            w = &def_vehicles.weapons[static_cast<size_t>(n)];
            def_weapons_max = std::max(def_weapons_max, n);
            w->name.clear();
            w->symbol.clear();
            // Without a later ATTACK row this stays false, and vehicle_attack_value then gives 0
            // instead of values left from an earlier reading.
            w->has_attack = false;
            w->modify_chassis = false;
            w->rotate_type = 0;
            w->costs = {};
            w->weight_min = 0;
            w->weight_max = 0;
            w->sound_name = "none";
            w->sound_cycles = false;
            w->produced_in = -1;
            w->technology = 0;
        } else if (word == "NAME") {
            w->name = gameinit_word();
        } else if (word == "SYMBOL") {
            w->symbol = read_data_name_word("SYMBOL", section);
        } else if (word == "SOUND_NAME") {
            w->sound_name = read_data_name_word("SOUND_NAME", section);
        } else if (word == "NATION") {
            w->nation = read_nation_word();
        } else if (word == "ROTATE_TYPE") {
            w->rotate_type = read_enum_word(rotate_words, "unknow rotate type! ");
        } else if (word == "DISCHARGE") {
            w->discharge_type = read_enum_word(discharge_words, "unknow discharge type! ");
        } else if (word == "SIGHT") {
            w->sight = gameinit_int();
        } else if (is_cost_word(word)) {
            read_costs_word(word, w->costs);
        } else if (word == "TIME") {
            w->build_time = gameinit_int();
        } else if (word == "PRODUCED_IN") {
            w->produced_in = read_produced_in(section);
        } else if (word == "TECHNOLOGY") {
            w->technology = read_technology(section);
        } else if (word == "MODIFY_CHASSIS") {
            w->modify_chassis = gameinit_int() == 1;
        } else if (word == "SOUND_TYPE") {
            w->sound_cycles = gameinit_int() == 1;
        } else if (word == "WEIGHT") {
            w->weight_min = gameinit_int();
            w->weight_max = gameinit_int();
        } else if (word == "SEL_XY") {
            w->sel_x = gameinit_int();
            w->sel_y = gameinit_int();
        } else if (word == "ATTACK") {
            w->has_attack = true;
            read_attack_row(w->attack, section);
        } else {
            unexpected_identifier(word, section);
        }
    }
}

}  // namespace

bool vehicle_combination_allowed(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, int32_t& reason) {
    // The result and reason go together: 0 with false means that a part is missing or its number
    // is outside the tables, 471 comes with true, and 472 to 482 tell which rule refused the
    // vehicle. The rules run in a fixed order and the first one broken decides the reason.
    reason = 0;
    // Zero stands for a part not yet chosen, so this is refused without a rule being named.
    if (chassis == 0 || engine == 0 || control == 0 || weapon == 0) return false;
    // Numbers beyond the tables name no part.
    if (chassis < 1 || chassis > def_chassis_last || engine > def_engines_last || control < 1 ||
        control > def_controls_last || weapon > def_weapons_last)
        return false;
    // From here on 471 also serves as the mark that no rule has been broken yet; the later tests
    // compare against it.
    reason = 471;
    // The range check lets negative engines through so that they get their own reason. They must
    // be refused here, before the number is used as an index.
    if (engine < 0) {
        reason = 472;
        return false;
    }
    const tdefchassis& c = def_vehicles.chassis[static_cast<size_t>(chassis)];
    const tdefengine& e = def_vehicles.engines[static_cast<size_t>(engine)];
    const tdefcontrol& k = def_vehicles.controls[static_cast<size_t>(control)];
    // The chassis weight must lie within the limits of each other part, ends included. With weight
    // 4, an engine for 5 to 9 gives 473, one for 1 to 3 gives 474, and one for 4 to 9 passes on to
    // the control.
    const int32_t w = c.weight;
    if (e.weight_min > w) reason = 473;
    else if (e.weight_max < w) reason = 474;
    else if (k.weight_min > w) reason = 475;
    else if (k.weight_max < w) reason = 476;
    // Leaving here keeps the weapon test from replacing an engine or control reason.
    if (reason != 471) return false;
    // A negative weapon number means a vehicle without a weapon. Zero was refused above, so here
    // it is the negative numbers that give a null pointer, and the weight and nation tests of the
    // weapon are then skipped.
    const tdefweapon* arms = weapon > 0 ? &def_vehicles.weapons[static_cast<size_t>(weapon)] : nullptr;
    if (arms) {
        if (arms->weight_min > w) reason = 477;
        else if (arms->weight_max < w) reason = 478;
        if (reason != 471) return false;
    }
    // For nation 2, weapon 31 goes with control 1 and no other control.
    if (c.nation == 2 && weapon == 31 && control != 1) {
        reason = 479;
        return false;
    }
    if (c.nation == 3 && control == 2) {
        reason = 480;
        return false;
    }
    if (c.nation == 3 && engine == 2) {
        reason = 481;
        return false;
    }
    // The weapon must carry the same nation value as the chassis. A vehicle without a weapon
    // passes, provided the rules above did not refuse it.
    if (arms && arms->nation != c.nation) {
        reason = 482;
        return false;
    }
    return true;
}

int32_t vehicle_attack_value(int32_t weapon, int32_t c) {
    // A negative weapon number, which vehicle_combination_allowed may accept, gives 0 here. The
    // bounds on c keep the index into eff within 1 to 3.
    if (weapon < 1 || weapon > def_weapons_last || c < 1 || c > 3) return 0;
    const tdefweapon& w = def_vehicles.weapons[static_cast<size_t>(weapon)];
    return w.has_attack ? w.attack.eff[static_cast<size_t>(c)] : 0;
}

int32_t vehicle_attack_value(const tclovek& vehicle, int32_t c) {
    // The kind is tested first, so the weapon field counts for vehicles and other units give 0.
    return vehicle.kind == kind_vehicle ? vehicle_attack_value(vehicle.weapon, c) : 0;
}

void read_vehicles_section() {
    constexpr std::string_view section = "VEHICLES";
    // Subsections may come in any order. Each reader consumes its own end word, so after
    // "END_OF_CHASSIS" the next word seen here is a keyword of this level again.
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_VEHICLES") return;
        if (word == "VEHICLES_LABEL") def_vehicles.vehicles_caption = gameinit_word();
        else if (word == "SPEED_LABEL") def_vehicles.speed_caption = gameinit_word();
        else if (word == "CHASSIS") read_chassis_subsection();
        else if (word == "WHEELS_AND_TRACKS") read_wheels_subsection();
        else if (word == "ENGINES")
            read_part_subsection("END_OF_ENGINES", "ENGINES_LABEL", def_vehicles.engines_caption, "ENGINE_TYPE",
                                 def_vehicles.engines, def_engines_max, "VEHICLES ENGINES");
        else if (word == "CONTROLS")
            read_part_subsection("END_OF_CONTROLS", "CONTROLS_LABEL", def_vehicles.controls_caption, "CONTROL_TYPE",
                                 def_vehicles.controls, def_controls_max, "VEHICLES CONTROLS");
        else if (word == "WEAPONS") read_weapons_subsection();
        else unexpected_identifier(word, section);
    }
}

}  // namespace vnta
