// Built-ins that carry people and values from one mission of a campaign to the next: campaign
// variables, character sets saved from and re-created as units, the campaign file beside the
// mission folders, the squad-selection screen and the experience handed out after a mission.
// Names of variables and sets are compared without regard to letter case. Slot 0 of the campaign
// state is the running one; NewCharacter and PrepareNewCharacter take the campaign's starting
// characters of slot 1.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "platform/error.hpp"
#include "platform/paths.hpp"
#include "save/campaign_state.hpp"
#include "save/saved_game_writer.hpp"
#include "script/builtin_families.hpp"
#include "script/builtin_unit_args.hpp"
#include "script/campaign_screens.hpp"
#include "zuve/mission_variables.hpp"
#include "sim/experience.hpp"
#include "world/mission_state.hpp"
#include "sim/unit_creation.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

// CharacterSelection passes its filled screen here by reference and reads the panels back after
// the call, so moving a person between panels is how a choice reaches the script. With no hook
// set, the panels stay as the script's list filled them.
std::function<void(tteamselection& screen)> team_selection_hook;
// Receives the people to be rewarded, each with chosen_skill 0, and may write a skill number 1 to
// 4 into each. With no hook set the people still get their experience, with no skill chosen.
std::function<void(tskillsscreen& screen)> skills_screen_hook;
// Raised and lowered by RewardPeople alone in this file, around the call of the skills screen and
// the awards that follow it.
bool skills_screen_active = false;

// Resets all that limits the choice: empty panels, no class marked, and bounds 0 to 1000 for the
// squad and for every class. A class that a script marks without bounds keeps these values. The
// title is not touched here.
void tteamselection::ClearSelection() {
    for (auto& p : panels) p.clear();
    class_marked.fill(false);
    class_minimum.fill(0);
    class_maximum.fill(1000);
    minimum = 0;
    maximum = 1000;
}

namespace {

constexpr int32_t running_slot = 0;
// Only read in this file: saving, deleting and the campaign file all work on the running slot.
constexpr int32_t start_slot = 1;

// Experience of a finished mission 1..20 (element 0 unused): the lowest and the highest award.
constexpr std::array<int32_t, 21> reward_lowest = {0,    400,  500,  600,  800,  1000, 1200, 1500, 1900, 2400, 3000,
                                                   3700, 4700, 5800, 7300, 9100, 4700, 5800, 7300, 9100, 4700};
// Must pair row by row with reward_lowest, since the award is interpolated between the two.
// Mission 1 gives 400, 500, 600 or 700 for 0 to 3 medals. Rows 16 to 19 repeat rows 12 to 15, and
// row 20 repeats row 12.
constexpr std::array<int32_t, 21> reward_highest = {0,    700,  900,   1100,  1400,  1700, 2100,
                                                    2700, 3300, 4200,  5200,  6500,  8100, 10200,
                                                    12700, 15900, 8100, 10200, 12700, 15900, 8100};

// The n-th living entry of the set as a new person off the map, with the class given when
// `with_class` is above 0; the new unit's number, or 0.
int32_t create_character(const std::string& name, int32_t n, int32_t slot, int32_t with_class) {
    // Entries are counted from 1. In a set of three, n from 1 to 3 goes on, while 0, a negative
    // number and 4 all give 0. Script numbers arrive here unchecked, so this test stands for the
    // callers' own.
    if (n <= 0 || campaign_character_count(name, slot) < n) return 0;
    thumancreate request;
    // The side is the one the script has put in the uc_ variables, so saved people can join
    // whichever side the new mission assigns.
    request.head.side = uc_request.side;
    if (!get_campaign_character(name, request, n, slot)) return 0;
    // The person is made off the map; a placing or seating built-in, which both want an unplaced
    // unit, brings him into play later.
    request.head.place = 0;
    // Set after the stored entry has been read and before the check, so that the given class is
    // the one that is checked and created.
    if (with_class > 0) request.class_ = static_cast<uint8_t>(with_class);
    if (!can_create_human(request)) return 0;
    // An unplaced person enters no vehicle at creation, whatever the check may have noted in the
    // request. CreateHuman clears the field for the same case.
    request.vehicle = nullptr;
    const pjednotka p = create_human(request);
    return p ? p->id : 0;
}

// The quick-restart state is a saved game of its own; the restart is offered only once it is
// written.
void builtin_save_for_quick_restart(tzuvevalue&, const ZuveArguments&) {
    // A failed write leaves the flag as it was, so a restart offered earlier stays on offer.
    if (WriteSaveGame("___tmp")) restart_save_available = true;
}

// Accepted from scripts but without effect: neither the result nor the campaign state changes, and
// SaveCampaignFile needs no open before it.
void builtin_open_campaign_file(tzuvevalue&, const ZuveArguments&) {}

// A name from a script that becomes a file beside the mission folders: one plain component.
bool plain_file_name(const std::string& name) {
    // The two dot names hold no separator, so the search below would let them pass although they
    // name folders.
    if (name.empty() || name == "." || name == "..") return false;
    // The length 4 is given because the last character is a zero byte, at which a plain literal
    // would end. Names such as a/b, a\b or c:a are refused, while a.b is accepted.
    return name.find_first_of(std::string("\\/:\0", 4)) == std::string::npos;
}

// Writes the running slot to a text file named by the script. A refused name and a failed write
// both end as a runtime error of the calling thread, so no Exception from the path or the writing
// leaves this function.
void builtin_save_campaign_file(tzuvevalue&, const ZuveArguments& args) {
    const std::string& name = args.s(1);
    if (!plain_file_name(name)) {
        report_runtime_error(args.thread, "SaveCampaignFile: invalid file name '" + name + "'");
        return;
    }
    try {
        // Beside the mission folders: the mission's folder with its last component dropped.
        std::vector<std::string> parts = platform::split_data_name(mission_path);
        // With a mission path of two components A and 1 and the name camp, the parts become
        // Missions, A, camp.txt. An empty path has nothing to drop and gives Missions, camp.txt.
        if (!parts.empty()) parts.pop_back();
        parts.insert(parts.begin(), "Missions");
        parts.push_back(name + ".txt");
        write_campaign_state(local_data_path(platform::join_data_name(parts)), running_slot, true);
    } catch (const Exception& e) {
        report_runtime_error(args.thread, std::string("SaveCampaignFile: ") + e.what());
    }
}

// Takes the first entry of the set and keeps its stored class. The result is the new unit's
// number, or 0 when no unit was made.
void builtin_new_character(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, create_character(args.s(1), 1, start_slot, 0));
}

// Loads a stored entry into the hc_ request without creating anyone, so the script can still alter
// the values before CreateHuman. That call replaces the request's head with the uc_ one, so side
// and place come from there. For n of 0 or less the request stays as it is and the result is
// false.
void prepare_character(tzuvevalue& result, const std::string& name, int32_t n, int32_t slot) {
    set_var_bool(result, n > 0 && get_campaign_character(name, hc_request, n, slot));
}

void builtin_prepare_new_character(tzuvevalue& result, const ZuveArguments& args) {
    prepare_character(result, args.s(1), 1, start_slot);
}

void builtin_test_variable(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, campaign_variable_exists(args.s(1), running_slot));
}

void builtin_test_characters(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, campaign_character_exists(args.s(1), running_slot));
}

void builtin_check_character_set(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, campaign_character_count(args.s(1), running_slot));
}

// The stored value is loaded straight into the result; only when that fails is the second argument
// copied there as the default.
void builtin_load_variable(tzuvevalue& result, const ZuveArguments& args) {
    if (!load_campaign_variable(args.s(1), result, running_slot)) copy_var(result, args.value(2));
}

}  // namespace

// Creates every entry of the set in order and lists the new numbers. An entry that gives no unit
// is left out, so the list can be shorter than the set: if the second of three fails, the third
// person stands second in the list.
void create_character_set(tzuvevalue& result, const std::string& name) {
    set_var_empty_list(result);
    // Carried from one append to the next; null goes with the list that was just emptied.
    tzuvelistitem* tail = nullptr;
    const int32_t count = campaign_character_count(name, running_slot);
    for (int32_t n = 1; n <= count; ++n) {
        if (const int32_t id = create_character(name, n, running_slot, 0)) list_append_int(result, tail, id);
    }
}

// Opens the running slot to other sources, such as LoadCharacter. A with_class of 0 or below keeps
// the stored class.
int32_t create_campaign_character(const std::string& name, int32_t n, int32_t with_class) {
    return create_character(name, n, running_slot, with_class);
}

int32_t create_campaign_character_from_start(const std::string& name) { return create_character(name, 1, start_slot, 0); }

namespace {

void builtin_create_character_set(tzuvevalue& result, const ZuveArguments& args) { create_character_set(result, args.s(1)); }

void builtin_create_one_from_set(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, create_character(args.s(1), args.i(2), running_slot, 0));
}

void builtin_create_one_from_set_with_class(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, create_character(args.s(1), args.i(2), running_slot, args.i(3)));
}

void builtin_create_character(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, create_character(args.s(1), 1, running_slot, 0));
}

void builtin_create_character_with_class(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, create_character(args.s(1), 1, running_slot, args.i(2)));
}

void builtin_prepare_one_from_set(tzuvevalue& result, const ZuveArguments& args) {
    prepare_character(result, args.s(1), args.i(2), running_slot);
}

void builtin_prepare_character(tzuvevalue& result, const ZuveArguments& args) {
    prepare_character(result, args.s(1), 1, running_slot);
}

// The list of units comes first and the name second. The numbers are passed on as they stand,
// duplicates and an empty list included, and the result is what the saving reports.
void builtin_save_characters(tzuvevalue& result, const ZuveArguments& args) {
    std::vector<int32_t> units;
    for (const tzuvelistitem* e = args.l(1); e; e = e->next) units.push_back(get_var_int(e->value));
    set_var_bool(result, save_campaign_characters(args.s(2), units, running_slot));
}

// Takes the value first and the name second, while LoadVariable takes the name first. A refused
// value leaves the variable as it was.
void builtin_save_variable(tzuvevalue& result, const ZuveArguments& args) {
    // A value the state file cannot hold would stop the mission's end from writing it.
    if (!campaign_value_storable(args.value(1))) {
        report_runtime_error(args.thread, "SaveVariable: lists nested deeper than 256 levels");
        set_var_bool(result, false);
        return;
    }
    set_var_bool(result, save_campaign_variable(args.s(2), args.value(1), running_slot));
}

void builtin_delete_characters(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, delete_campaign_characters(args.s(1), running_slot));
}

void builtin_delete_variable(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, delete_campaign_variable(args.s(1), running_slot));
}

// ---- The squad-selection screen ----

constexpr int32_t sel_hired = -1;
// These codes stand in the same list as unit numbers, hence negative. Each one holds for the units
// after it until its opposite appears.
constexpr int32_t sel_not_hired = -2;
constexpr int32_t sel_changeable = -3;
constexpr int32_t sel_not_changeable = -4;
constexpr int32_t sel_change_class = -5;
constexpr int32_t sel_dont_change_class = -6;

// Sorts the listed people into four panels by the switches in force when each is met. The list 10,
// -2, 11, -3, 12 puts 10 among the hired fixed, 11 among the not hired fixed and 12 among the not
// hired changeable.
void fill_selection_units(tteamselection& screen, const tzuvelistitem* item) {
    bool hired = true, changeable = false, change_class = false;
    for (; item; item = item->next) {
        const int32_t v = get_var_int(item->value);
        switch (v) {
            // Inside the switch, continue goes on with the surrounding loop, so a code never
            // reaches the unit lookup below.
            case sel_hired: hired = true; continue;
            case sel_not_hired: hired = false; continue;
            case sel_changeable: changeable = true; continue;
            case sel_not_changeable: changeable = false; continue;
            case sel_change_class: change_class = true; continue;
            case sel_dont_change_class: change_class = false; continue;
            default: break;
        }
        const pjednotka u = named_unit(v);
        if (!u || !is_person(u)) continue;
        const int32_t panel = hired ? (changeable ? tteamselection::hired_changeable : tteamselection::hired_fixed)
                                    : (changeable ? tteamselection::not_hired_changeable : tteamselection::not_hired_fixed);
        screen.panels[static_cast<size_t>(panel)].push_back({v, changeable, change_class});
    }
}

// An item is either a class number or a list of class, minimum and maximum, the last two optional.
// The item 3 marks class 3 with bounds 0 to 1000, {3, 1} raises the minimum to 1, and {3, 1, 2}
// also lowers the maximum to 2. Numbers outside 1 to 21 are skipped, as they index the arrays.
void fill_selection_classes(tteamselection& screen, const tzuvelistitem* item) {
    for (; item; item = item->next) {
        const tzuvevalue& v = item->value;
        if (v.type != zuve_list) {
            const int32_t c = get_var_int(v);
            if (c >= 1 && c <= 21) screen.class_marked[static_cast<size_t>(c)] = true;
            continue;
        }
        const tzuvelistitem* part = v.payload.first;
        if (!part) continue;
        const int32_t c = get_var_int(part->value);
        if (c < 1 || c > 21) continue;
        const auto k = static_cast<size_t>(c);
        screen.class_marked[k] = true;
        // Each condition steps to the next part and tests it, so a maximum can only be given after
        // a minimum.
        if ((part = part->next)) {
            screen.class_minimum[k] = get_var_int(part->value);
            if ((part = part->next)) screen.class_maximum[k] = get_var_int(part->value);
        }
    }
}

void builtin_character_selection(tzuvevalue& result, const ZuveArguments& args) {
    tteamselection screen;
    screen.ClearSelection();
    screen.title = args.s(1);
    screen.minimum = args.i(2);
    screen.maximum = args.i(3);
    fill_selection_units(screen, args.l(4));
    fill_selection_classes(screen, args.l(5));
    if (team_selection_hook) team_selection_hook(screen);
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    // Only the hired changeable people are returned. A script that also needs the hired fixed ones
    // has to remember them itself.
    for (const auto& m : screen.panels[tteamselection::hired_changeable]) list_append_int(result, tail, m.unit);
    // People left at home miss this mission: their last mission counts one lower (never below 0).
    for (const int32_t panel : {tteamselection::not_hired_changeable, tteamselection::not_hired_fixed}) {
        for (const auto& m : screen.panels[static_cast<size_t>(panel)]) {
            // The panels hold numbers, so each unit is looked up afresh after the screen and
            // skipped if it is no longer a person.
            const pjednotka u = named_unit(m.unit);
            if (u && is_person(u) && u->last_mission > 0) --u->last_mission;
        }
    }
}

// ---- Experience after a mission ----

int32_t medal_count() {
    const tzuvevalue& medals = gained_medals.v;
    const int32_t m = medals.type == zuve_list ? medals.word : get_var_int(medals);
    // The bounds keep the award between the table's two rows: 0 medals give the lowest, 3 the
    // highest.
    return std::clamp(m, 0, 3);
}

// Computes one award for all, lets the player choose a skill for each person, then hands out the
// experience. In mission 0 nothing happens and the flag is never raised.
void builtin_reward_people(tzuvevalue&, const ZuveArguments& args) {
    if (mission_number == 0) return;
    // The destructor lowers the flag on every way out of the function, an exception from the hook
    // included.
    struct ActiveFlag {
        ActiveFlag() { skills_screen_active = true; }
        ~ActiveFlag() { skills_screen_active = false; }
    } active;
    // Missions beyond the table take its last row.
    const auto k = static_cast<size_t>(std::min<int32_t>(mission_number, 20));
    // Multiplying before dividing keeps the thirds exact to the unit. Mission 2 with one medal
    // gives 1 * 400 / 3 = 133, plus 500 is 633, times 30 is 18990. The text divides by 30 again
    // and shows 633.
    const int32_t e = (medal_count() * (reward_highest[k] - reward_lowest[k]) / 3 + reward_lowest[k]) * 30;
    tskillsscreen screen;
    screen.experience = e;
    screen.text = "You gained " + std::to_string(e / 30) + " experience points for each of your characters. " + "\r\r" +
                  "Select a character and then select skill you want to add experience to. " +
                  "Even if the skill does not increase (no yellow bar appears), experience isn't lost; it makes next "
                  "level-up closer. " +
                  "\r" + "When you go through all your characters, click OK.";
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (u && is_person(u)) screen.people.push_back({u->id, 0});
    });
    if (skills_screen_hook) skills_screen_hook(screen);
    for (const auto& p : screen.people) {
        const pjednotka u = named_unit(p.unit);
        // A choice outside 1 to 4 becomes 0, so a person whose skill was not chosen is still
        // passed on with the full award.
        if (u && is_person(u)) add_experience_all(u, p.chosen_skill >= 1 && p.chosen_skill <= 4 ? p.chosen_skill : 0, e);
    }
}

}  // namespace

// The index alone ties a built-in to its body, so the lines may change order but not their
// numbers. The range 22 to 43 has no gap, and the creation built-ins follow at 44.
void install_campaign_character_builtins(ZuveBuiltinBodies& bodies) {
    bodies[22] = builtin_save_for_quick_restart;
    bodies[23] = builtin_open_campaign_file;
    bodies[24] = builtin_save_campaign_file;
    bodies[25] = builtin_new_character;
    bodies[26] = builtin_prepare_new_character;
    bodies[27] = builtin_test_variable;
    bodies[28] = builtin_test_characters;
    bodies[29] = builtin_check_character_set;
    bodies[30] = builtin_load_variable;
    bodies[31] = builtin_create_character_set;
    bodies[32] = builtin_create_one_from_set;
    bodies[33] = builtin_create_one_from_set_with_class;
    bodies[34] = builtin_create_character;
    bodies[35] = builtin_create_character_with_class;
    bodies[36] = builtin_prepare_one_from_set;
    bodies[37] = builtin_prepare_character;
    bodies[38] = builtin_save_characters;
    bodies[39] = builtin_save_variable;
    bodies[40] = builtin_delete_characters;
    bodies[41] = builtin_delete_variable;
    bodies[42] = builtin_character_selection;
    bodies[43] = builtin_reward_people;
}

}  // namespace vnta
