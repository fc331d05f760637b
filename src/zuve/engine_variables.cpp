/*
 * Gives scripts numbered access to engine state: a name is looked up once to a number, and that
 * number then selects a case in a read switch or a write switch. The name table, the read-only
 * table and both switches share the same numbering, which counts from 1, so they have to change
 * together. Reads produce a script value from game globals, from the pending unit, human, vehicle
 * and building requests, or from a multiplayer setup fetched through a hook. Writes convert the
 * script value to the type of the target, and some clamp it or trigger further work. The four
 * public functions at the end first offer the call to zuve_name_hooks, and reach the tables and
 * switches when the hook is empty.
 */
#include "zuve/engine_variables.hpp"

#include <algorithm>
#include <cstdint>

#include "base/random_streams.hpp"
#include "platform/text_encoding.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/name_hooks.hpp"
#include "zuve/script_threads.hpp"
#include "zuve/sorted_name_list.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "world/side_tables.hpp"
#include "world/local_fog.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// The position in this table is the variable's number: "tick" at index 0 is number 1, "your_side"
// at index 1 is number 2. Inserting or moving a name shifts the numbers after it, and the
// read-only list and the case labels below would then refer to the wrong variables. Scripts have
// to use the spelling given here.
const std::array<std::string_view, zuve_variable_count> zuve_variable_names = {
    "tick", "your_side", "all_units", "multiplayer", "multi_players", "mp_game_type",
    "mp_player_side", "mp_player_team", "mp_people", "mp_names", "mp_nations", "mp_teams",
    "mp_selectmsg", "mp_with_score", "mp_sides_teams", "mp_sides_nations", "mp_sides_positions",
    "mp_sides_players_counts", "mp_sides_players_names", "uc_side", "uc_nation", "uc_x", "uc_y",
    "uc_direction", "uc_placed", "hc_name", "hc_sex", "hc_class", "hc_attr", "hc_basic_skills",
    "hc_skills", "hc_importance", "hc_gallery", "hc_face_number", "hc_agressivity",
    "hc_last_mission", "vc_chassis", "vc_control", "vc_engine", "vc_weapon", "vc_fuel_battery",
    "bc_type", "bc_level", "bc_kind1", "bc_kind2", "bc_tread", "display_strings", "debug_strings",
    "com_queue", "disable_prediction", "enable_human_prediction", "ingame_video",
    "hide_interface_automaticaly", "interface_hidden", "stop_action", "stop_talking",
    "end_the_mission_allowed", "stored_tick", "dialogue_skipped", "mission_result",
    "gained_medals", "missing_medals", "end_of_mission", "max_undisplayed_ticks", "game_speed",
    "ZUVE_randseed", "difficulty", "mission_name", "campaign_id", "mission_number", "music_nat",
    "music_class", "holdfreemode", "autoenemy", "godmode", "hc_noskilllimit", "PauseMusic",
};

namespace {

// Builds the flags from numbers counted from 1, hence the n - 1 when indexing. The numbers listed
// are the ones write_variable has no case for, so making a variable writable takes two edits:
// removing it here and adding its case there.
constexpr std::array<bool, zuve_variable_count> make_read_only() {
    std::array<bool, zuve_variable_count> r{};
    for (int32_t n : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 63, 68, 69, 70, 73})
        r[static_cast<size_t>(n - 1)] = true;
    return r;
}

}  // namespace

// Entry n - 1 answers for number n. Go through engine_variable_read_only when the number may be
// out of range, since it checks the bounds before indexing.
const std::array<bool, zuve_variable_count> zuve_variable_read_only = make_read_only();

ZuveEngineVariableHooks zuve_engine_variable_hooks;
bool com_queue = false;
bool stop_talking = false;
bool end_the_mission_allowed = false;
// Script writes keep this within 1 to 3; see case 67 of write_variable.
uint8_t difficulty = 1;
int16_t music_nat = 0;
int16_t music_class = 0;
bool autoenemy = true;
bool godmode = false;
bool pause_music = false;

namespace {

// The lookup list is built from the name table on the first call and reused afterwards. As a
// function-local static it does not depend on the initialisation order of other source files.
const SortedNameList& variable_list() {
    static const SortedNameList list = [] {
        SortedNameList l;
        for (int32_t n = 1; n <= zuve_variable_count; ++n) l.add(zuve_variable_names[static_cast<size_t>(n - 1)], n);
        return l;
    }();
    return list;
}

// Without a hook the result is a value-initialised setup, so the multiplayer variables can still
// be read. The setup is returned by value and the hook runs on every call, so a case that needs it
// for more than one expression keeps it in a local.
ZuveMultiplayerSetup multiplayer_setup() {
    return zuve_engine_variable_hooks.multiplayer_setup ? zuve_engine_variable_hooks.multiplayer_setup()
                                                        : ZuveMultiplayerSetup{};
}

// Replaces v with a list of the range's numbers in order; an empty range leaves an empty list. The
// tail starts null because the list has just been emptied, and the same variable is passed to each
// append.
template <typename Range>
void set_int_list(tzuvevalue& v, const Range& values) {
    set_var_empty_list(v);
    tzuvelistitem* tail = nullptr;
    for (auto x : values) list_append_int(v, tail, static_cast<int32_t>(x));
}

// Copies the leading elements of a list value into `out` (as many as both have).
template <size_t N>
void take_leading(std::array<int32_t, N>& out, const tzuvevalue& value, bool skills_over_basic = false) {
    // A value that is not a list changes nothing. With a shorter list the remaining elements of
    // out keep their old values, and surplus items are ignored: two items written to four elements
    // replace the first two.
    if (value.type != zuve_list) return;
    size_t k = 0;
    for (const tzuvelistitem* item = value.payload.first; item && k < N; item = item->next, ++k) {
        const int32_t v = get_var_int(item->value);
        // Skills are stored as the amount above the basic skill, while scripts give the total.
        // With a basic skill of 3, a total of 5 stores 2, and a total of 2 stores 0, which reads
        // back as 3. The subtraction is done in 64 bits so that extreme values cannot overflow
        // before the clamp.
        if (skills_over_basic)
            out[k] = static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} - hc_request.base_skills[k], 0, INT32_MAX));
        else
            out[k] = v;
    }
}

void set_local_side(int32_t a) {
    // Sides outside 0 to 8 are ignored. Writing the current side is ignored too, which spares the
    // fog redraw and the hook call when nothing changes.
    if (a < 0 || a > 8 || a == your_side) return;
    if (a > 0) {
        fog_mode = 0;
    } else {
        fog_mode = 2;
    }
    your_side = static_cast<uint8_t>(a);  // the fog side follows from side_fog of your_side
    // The redraw has to come after both fog_mode and your_side are set, or it would still show the
    // previous side. The hook runs last and so sees the finished change.
    redraw_fog_all();
    save_grass_state();
    if (zuve_engine_variable_hooks.local_side_changed) zuve_engine_variable_hooks.local_side_changed();
}

// Expects r to be empty on entry, because the default case leaves it untouched; GetSystemVariable
// clears it beforehand.
void read_variable(int32_t number, tzuvevalue& r) {
    switch (number) {
        case 1: set_var_int(r, script_tick_count()); break;
        case 2: set_var_int(r, your_side); break;
        case 3: {
            set_var_empty_list(r);
            tzuvelistitem* tail = nullptr;
            // Unit ids count from 1, and the list comes out in ascending id order. Empty slots and
            // units that are not placed are left out, so if units 1, 2 and 4 exist and 2 is not
            // placed, the script gets 1 and 4.
            for (int32_t id = 1; id <= max_units; ++id) {
                const tclovek* u = Jednotky[static_cast<size_t>(id)];
                if (u && u->placed) list_append_int(r, tail, id);
            }
            break;
        }
        case 4: set_var_bool(r, multiplayer); break;
        case 5: {
            // One local copy supplies both begin and end; two separate calls would give iterators
            // into different objects. The result is the number of sides that have players: counts
            // of 2, 0 and 1 give 2.
            const ZuveMultiplayerSetup s = multiplayer_setup();
            set_var_int(r, static_cast<int32_t>(std::count_if(s.side_player_counts.begin(), s.side_player_counts.end(),
                                                              [](int32_t c) { return c > 0; })));
            break;
        }
        case 6: set_var_int(r, multiplayer_setup().game_type); break;
        case 7: set_var_int(r, multiplayer_setup().player_side); break;
        case 8: set_var_int(r, multiplayer_setup().player_team); break;
        case 9: set_var_int(r, multiplayer_setup().people); break;
        case 11: set_int_list(r, multiplayer_setup().nations); break;
        case 12: {
            // The local keeps the setup alive for the whole loop. The result is a list of lists,
            // one inner list per team, and the holder declared inside the loop gives each team a
            // fresh value.
            const ZuveMultiplayerSetup s = multiplayer_setup();
            set_var_empty_list(r);
            tzuvelistitem* tail = nullptr;
            for (const std::vector<int32_t>& team : s.teams) {
                ZuveValueHolder sides;
                set_int_list(sides.v, team);
                list_append_copy(r, tail, sides.v);
            }
            break;
        }
        case 13: set_var_bool(r, mp_selectmsg); break;
        case 14: set_var_bool(r, mp_with_score); break;
        case 15: set_int_list(r, multiplayer_setup().side_teams); break;
        case 16: set_int_list(r, multiplayer_setup().side_nations); break;
        case 17: set_int_list(r, multiplayer_setup().side_positions); break;
        case 18: set_int_list(r, multiplayer_setup().side_player_counts); break;
        case 19: {
            const ZuveMultiplayerSetup s = multiplayer_setup();
            set_var_empty_list(r);
            tzuvelistitem* tail = nullptr;
            for (const std::string& name : s.side_player_names) {
                ZuveValueHolder text;
                set_var_text(text.v, name);
                list_append_copy(r, tail, text.v);
            }
            break;
        }
        case 20: set_var_int(r, uc_request.side); break;
        case 21: set_var_int(r, uc_request.nation); break;
        case 22: set_var_int(r, uc_request.x); break;
        case 23: set_var_int(r, uc_request.y); break;
        case 24: set_var_int(r, uc_request.dir); break;
        case 25: set_var_bool(r, uc_request.place != 0); break;
        case 26: set_var_text(r, hc_request.name); break;
        case 27: set_var_int(r, hc_request.sex); break;
        case 28: set_var_int(r, hc_request.class_); break;
        case 29: set_int_list(r, hc_request.attributes); break;
        case 30: set_int_list(r, hc_request.base_skills); break;
        // The reverse of writing number 31: basic skill plus stored extra, so 3 and 2 read as 5.
        // The 64-bit sum is clamped to the 32-bit range instead of overflowing.
        case 31: {
            std::array<int32_t, 4> skills{};
            for (size_t k = 0; k < skills.size(); ++k)
                skills[k] = static_cast<int32_t>(std::clamp<int64_t>(int64_t{hc_request.base_skills[k]} + hc_request.skill_extra[k],
                                                                     INT32_MIN, INT32_MAX));
            set_int_list(r, skills);
            break;
        }
        case 32: set_var_int(r, hc_request.importance); break;
        case 33: set_var_text(r, hc_request.gallery); break;
        case 34: set_var_int(r, hc_request.face); break;
        case 35: set_var_int(r, hc_request.aggressivity); break;
        case 36: set_var_int(r, hc_request.last_mission); break;
        case 37: set_var_int(r, vc_request.chassis); break;
        case 38: set_var_int(r, vc_request.control); break;
        case 39: set_var_int(r, vc_request.engine); break;
        case 40: set_var_int(r, vc_request.weapon); break;
        case 41: set_var_int(r, vc_request.fuel); break;
        case 42: set_var_int(r, bc_request.btype); break;
        case 43: set_var_int(r, bc_request.level); break;
        case 44: set_var_int(r, bc_request.kind1); break;
        case 45: set_var_int(r, bc_request.kind2); break;
        case 46: set_var_bool(r, bc_request.tread != 0); break;
        case 47: copy_var(r, display_strings.v); break;
        case 48: copy_var(r, debug_strings.v); break;
        case 49: set_var_bool(r, com_queue); break;
        // The script variable has the opposite sense of the engine flag, so both the read and the
        // write negate it and a written value reads back unchanged.
        case 50: set_var_bool(r, !arrival_prediction); break;
        case 51: set_var_bool(r, enable_human_prediction); break;
        case 52: set_var_bool(r, ingame_video); break;
        case 53: set_var_bool(r, hide_interface_automaticaly); break;
        case 54: set_var_bool(r, interface_hidden); break;
        case 55: set_var_bool(r, stop_action); break;
        case 56: set_var_bool(r, stop_talking); break;
        case 57: set_var_bool(r, end_the_mission_allowed); break;
        case 58: set_var_int(r, stored_tick); break;
        case 59: set_var_bool(r, dialogue_skipped); break;
        case 60: copy_var(r, mission_result.v); break;
        case 61: copy_var(r, gained_medals.v); break;
        case 62: copy_var(r, missing_medals.v); break;
        case 63: set_var_int(r, end_of_mission); break;
        case 64: set_var_int(r, max_undisplayed_ticks); break;
        case 65: set_var_int(r, game_speed); break;
        // Reads the seed of stream 14, the same stream that a write to this number reseeds.
        case 66: set_var_int(r, static_cast<int32_t>(random_seeds[14])); break;
        case 67: set_var_int(r, difficulty); break;
        case 71: set_var_int(r, music_nat); break;
        case 72: set_var_int(r, music_class); break;
        // The range test stands before the index so that a side above 8 reads as false without
        // touching stand_ground.
        case 73: set_var_bool(r, your_side <= 8 && stand_ground[your_side] != 0); break;
        case 74: set_var_bool(r, autoenemy); break;
        case 75: set_var_bool(r, godmode); break;
        case 76: set_var_bool(r, hc_request.unlimited_skills != 0); break;
        case 77: set_var_bool(r, pause_music); break;
        default: break;  // 10, 68 to 70 and numbers outside the table read as empty
    }
}

// Numbers without a case are ignored. The value is converted according to the target: whole
// numbers, truth values, text, list elements or a full copy.
void write_variable(int32_t number, const tzuvevalue& v) {
    // Keeps just the low eight bits, without clamping: 300 becomes 44 and -1 becomes 255.
    const auto byte = [&v] { return static_cast<uint8_t>(get_var_int(v)); };
    switch (number) {
        case 1:
            // Game time itself is not changed; the offset between script time and game_tick is
            // stored instead. Writing 100 at game_tick 500 stores -400. The subtraction is
            // unsigned because it may wrap, which would be undefined for signed numbers.
            tick_offset = static_cast<int32_t>(static_cast<uint32_t>(get_var_int(v)) - static_cast<uint32_t>(game_tick));
            break;
        case 2: set_local_side(get_var_int(v)); break;
        case 13: mp_selectmsg = var_truth(v); break;
        case 14: mp_with_score = var_truth(v); break;
        case 20: uc_request.side = byte(); break;
        case 21: uc_request.nation = byte(); break;
        case 22: uc_request.x = get_var_int(v); break;
        case 23: uc_request.y = get_var_int(v); break;
        case 24: uc_request.dir = byte(); break;
        case 25: uc_request.place = var_truth(v) ? 1 : 0; break;
        case 26: hc_request.name = var_to_text(v); break;
        case 27: hc_request.sex = byte(); break;
        case 28: hc_request.class_ = byte(); break;
        case 29: take_leading(hc_request.attributes, v); break;
        case 30: take_leading(hc_request.base_skills, v); break;
        case 31:
            // The extras are computed against the basic skills in force at this moment, so a
            // script has to set number 30 before number 31. Changing the basic skills later shifts
            // the totals that are read back.
            take_leading(hc_request.skill_extra, v, true);
            hc_request.experience = 0;
            break;
        case 32: hc_request.importance = byte(); break;
        case 33: hc_request.gallery = var_to_text(v); break;
        case 34: hc_request.face = get_var_int(v); break;
        case 35: hc_request.aggressivity = get_var_int(v); break;
        case 36: hc_request.last_mission = byte(); break;
        case 37: vc_request.chassis = get_var_int(v); break;
        case 38: vc_request.control = get_var_int(v); break;
        case 39: vc_request.engine = get_var_int(v); break;
        case 40: vc_request.weapon = get_var_int(v); break;
        case 41: vc_request.fuel = get_var_int(v); break;
        case 42: bc_request.btype = get_var_int(v); break;
        case 43: bc_request.level = byte(); break;
        case 44: bc_request.kind1 = byte(); break;
        case 45: bc_request.kind2 = byte(); break;
        case 46: bc_request.tread = var_truth(v) ? 1 : 0; break;
        case 47: copy_var(display_strings.v, v); break;
        case 48: copy_var(debug_strings.v, v); break;
        case 49: com_queue = var_truth(v); break;
        case 50: arrival_prediction = !var_truth(v); break;
        case 51: enable_human_prediction = var_truth(v); break;
        case 52: ingame_video = var_truth(v); break;
        case 53: hide_interface_automaticaly = var_truth(v); break;
        case 54: interface_hidden = var_truth(v); break;
        case 55: stop_action = var_truth(v); break;
        case 56: stop_talking = var_truth(v); break;
        case 57: end_the_mission_allowed = var_truth(v); break;
        case 58: stored_tick = get_var_int(v); break;
        case 59: dialogue_skipped = var_truth(v); break;
        case 60: copy_var(mission_result.v, v); break;
        case 61: copy_var(gained_medals.v, v); break;
        case 62: copy_var(missing_medals.v, v); break;
        case 64: max_undisplayed_ticks = get_var_int(v); break;
        case 65: game_speed = get_var_int(v); break;
        case 66: set_random_stream_seed(14, get_var_int(v)); break;
        case 67: {
            const uint8_t d = byte();
            // The limits apply to the low byte, not to the full number: 0 becomes 1, 7 becomes 3,
            // 256 has a low byte of 0 and becomes 1, and -1 becomes 255 and then 3.
            difficulty = d > 3 ? 3 : d == 0 ? 1 : d;
            break;
        }
        case 71: music_nat = static_cast<int16_t>(get_var_int(v)); break;
        case 72: music_class = static_cast<int16_t>(get_var_int(v)); break;
        case 74: autoenemy = var_truth(v); break;
        case 75: godmode = var_truth(v); break;
        case 76: hc_request.unlimited_skills = var_truth(v) ? 1 : 0; break;
        case 77: pause_music = var_truth(v); break;
        default: break;  // read-only numbers and numbers outside the table
    }
}

}  // namespace

// A test may stand in its own table through zuve_name_hooks; otherwise the table above answers.

bool find_engine_variable(std::string_view name, int32_t& number) {
    if (zuve_name_hooks.find_engine_variable) return zuve_name_hooks.find_engine_variable(name, number);
    return variable_list().find(name, number);
}

// Numbers outside the table count as read-only. The range tests come first and short-circuit, so
// the array is never indexed with a number such as 0.
bool engine_variable_read_only(int32_t number) {
    if (zuve_name_hooks.engine_variable_read_only) return zuve_name_hooks.engine_variable_read_only(number);
    return number < 1 || number > zuve_variable_count || zuve_variable_read_only[static_cast<size_t>(number - 1)];
}

// The old content of result is released first, so it has to be an initialised value. This is also
// what makes numbers without a read case come back empty.
void GetSystemVariable(int32_t number, tzuvevalue& result) {
    finalize_var(result);
    if (zuve_name_hooks.get_system_variable)
        zuve_name_hooks.get_system_variable(number, result);
    else
        read_variable(number, result);
}

// An installed hook receives every write, including those to read-only numbers, since it is asked
// before the check. Without one, a write to a read-only or unknown number is dropped silently.
void SetSystemVariable(int32_t number, const tzuvevalue& value) {
    if (zuve_name_hooks.set_system_variable) {
        zuve_name_hooks.set_system_variable(number, value);
        return;
    }
    if (engine_variable_read_only(number)) return;
    write_variable(number, value);
}

}  // namespace vnta
