// Built-ins over the sides' technologies and restrictions, the research and work progress of
// units, sight sources and the fog of war, the mission's objectives and hints, the change of a
// person's class and the jump to another map of a campaign. None of them issues a game string.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/data_files.hpp"
#include "base/language_texts.hpp"
#include "base/settings_tree.hpp"
#include "base/wide_text.hpp"
#include "platform/error.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "save/campaign.hpp"
#include "save/campaign_state.hpp"
#include "save/game_start.hpp"
#include "save/world_state.hpp"
#include "script/builtin_families.hpp"
#include "script/builtin_unit_args.hpp"
#include "script/campaign_screens.hpp"
#include "script/mission_objectives.hpp"
#include "sim/building_occupants.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "sim/game_session.hpp"
#include "world/mission_state.hpp"
#include "sim/side_statistics.hpp"
#include "world/side_tables.hpp"
#include "sim/sight.hpp"
#include "world/sim_globals.hpp"
#include "sim/unit_placement.hpp"
#include "sim/value_previews.hpp"
#include "world/def_techs.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

// The three hooks start out empty and are tested before they are called, so the built-ins work
// with no screen attached. What a script gets back does not depend on them: a hint still gives 1
// and a found objective block still gives true.
std::function<void(const std::vector<std::u16string>& lines)> objectives_dialog_hook;
std::function<void(const std::u16string& text, int32_t value)> script_hint_hook;
void (*clear_fog_objects_hook)() = nullptr;

namespace {

// Technologies count from 1 and sides from 0 to 8. This test has to pass before tech_of or
// tech_cost is called, because both index their tables unchecked.
bool valid_tech(int32_t t, int32_t side) { return t >= 1 && t <= side_tech_count && side >= 0 && side <= 8; }
// Gives a reference into the side's table, so assigning through it changes the technology itself
// and not a copy.
tsidetech& tech_of(int32_t t, int32_t side) { return side_techs[static_cast<size_t>(t)][static_cast<size_t>(side)]; }
int32_t tech_cost(int32_t t) { return def_techs[static_cast<size_t>(t)].time; }

void builtin_get_tech(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t t = args.i(1), side = args.i(2);
    int32_t state = 0;
    // The researched flag outranks the state flag: 2 means researched, 1 means state is set but
    // research is not finished. Invalid numbers give 0, which a script cannot tell from a
    // technology in state 0.
    if (valid_tech(t, side)) state = tech_of(t, side).researched ? 2 : tech_of(t, side).state ? 1 : 0;
    set_var_int(result, state);
}

void builtin_set_tech(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t t = args.i(1), side = args.i(2), state = args.i(3);
    bool changed = false;
    if (valid_tech(t, side) && state >= 0 && state <= 2) {
        tsidetech& st = tech_of(t, side);
        // The single script number is spread over two flags: 2 sets both state and researched, 1
        // sets state alone, 0 clears both. The available flag is dropped in all three cases, and
        // since builtin_can_be_researched demands it, a laboratory is refused until it is set
        // again.
        st.state = state >= 1 ? 1 : 0;
        st.researched = state == 2 ? 1 : 0;
        st.available = 0;
        changed = true;
        // These numbers bear on sight, so the side's sight is refreshed whether the technology was
        // given or taken away. The flags above must be stored first, as the refresh has to see the
        // new state.
        if (t >= 48 && t <= 68) refresh_sight_after_technology(t, side);
        if (t == tech_StimDrugs) update_all_unit_stats(true, false, false, side);
    }
    // Requested even when the arguments were rejected; the result alone tells whether something
    // changed.
    unit_panel_refresh_requested = true;
    set_var_bool(result, changed);
}

void builtin_get_restrict(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t r = args.i(1), side = args.i(2);
    // Restrictions count from 0, unlike technologies. The range tests stand before the table
    // access and stop the evaluation, so a bad number gives false without reading the table.
    set_var_bool(result, r >= 0 && r < side_restriction_count && side >= 0 && side <= 8 &&
                             side_restrictions[static_cast<size_t>(r)][static_cast<size_t>(side)] != 0);
}

void builtin_set_restrict(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t r = args.i(1), side = args.i(2);
    const bool ok = r >= 0 && r < side_restriction_count && side >= 0 && side <= 8;
    if (ok) side_restrictions[static_cast<size_t>(r)][static_cast<size_t>(side)] = args.b(3) ? 1 : 0;
    // The result says whether the numbers were valid, not what the restriction now is: lifting a
    // restriction also gives true.
    set_var_bool(result, ok);
}

void builtin_researched(tzuvevalue& result, const ZuveArguments& args) {
    // The side comes first here and the technology second, the reverse of the other technology
    // built-ins of this family.
    const int32_t side = args.i(1), t = args.i(2);
    set_var_bool(result, valid_tech(t, side) && tech_of(t, side).researched != 0);
}

void builtin_get_tech_progress(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t t = args.i(1), side = args.i(2);
    // Full research is 50 work per unit of time. With a time of 20 the whole is 1000, so a
    // progress of 250 gives 250 * 100 / 1000 = 25. The wide type keeps the multiplication by 100
    // from overflowing.
    int64_t percent = 0;
    // A technology without a cost counts as costing 1.
    if (valid_tech(t, side)) percent = int64_t(tech_of(t, side).progress) * 100 / (50 * std::max(tech_cost(t), 1));
    set_var_int(result, static_cast<int32_t>(percent));
}

void builtin_set_tech_progress(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t t = args.i(1), side = args.i(2);
    const bool ok = valid_tech(t, side);
    // Inverse of the reading above: 25 percent of a time of 20 is stored as 25 * 50 * 20 / 100 =
    // 250. Both directions cut fractions, so with a time of 1, 33 percent is stored as 16 and read
    // back as 32. Reaching 100 here does not set the researched flag.
    if (ok) tech_of(t, side).progress = std::clamp(args.i(3), 0, 100) * 50 * tech_cost(t) / 100;
    set_var_bool(result, ok);
}

// Besides skipping null and idle units, this guarantees a duration of at least 2. The percentage
// below divides by it, and the clamp in the setter needs an upper bound that is not below its
// lower bound of 1.
bool has_work(pjednotka u) { return u && u->action != 0 && u->action_duration > 1; }

void builtin_get_working_progress(tzuvevalue& result, const ZuveArguments& args) {
    int64_t sum = 0, n = 0;
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (!has_work(u)) return;
        // The percentages are averaged, not the raw work: 50 of 200 and 30 of 40 give 25 and 75,
        // hence 50. Units without work do not enter the count, and if none has work the result is
        // 0.
        sum += int64_t(u->action_progress) * 100 / u->action_duration;
        ++n;
    });
    set_var_int(result, n ? static_cast<int32_t>(sum / n) : 0);
}

void builtin_set_working_progress(tzuvevalue& result, const ZuveArguments& args) {
    bool changed = false;
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (!has_work(u)) return;
        // Work stays between 1 and the full duration: for a duration of 200, 50 percent gives 100,
        // 0 percent gives 1 and 150 percent gives 200. The result turns true as soon as one unit
        // of the list was changed.
        u->action_progress = std::clamp(round_ratio(int64_t(args.i(2)) * u->action_duration, 100), 1, u->action_duration);
        changed = true;
    });
    set_var_bool(result, changed);
}

// Sight reaches at most sight_max_ring rings; a side above 8 names no side (its byte would read
// as "every side").
void builtin_place_seeing(tzuvevalue&, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2), side = args.i(3);
    // The radius may be negative and keeps its sign; the clamp limits its size in both directions.
    const int32_t radius = std::clamp(args.i(4), -sight_max_ring, sight_max_ring);
    if (!hex_outside_map(x, y) && side <= 8) add_sight_source(side, x, y, true, 0, radius);
}

void builtin_remove_seeing(tzuvevalue&, const ZuveArguments& args) {
    // All negative sides are folded into -1, so a script's -5 acts the same as its -1.
    remove_sight_sources_at(args.i(3) < 0 ? -1 : args.i(3), args.i(1), args.i(2));
}

void builtin_reveal_fog_area(tzuvevalue&, const ZuveArguments& args) {
    const int32_t side = args.i(1);
    // Marks the hexes as explored without adding script sight, which is what sets it apart from
    // showing an area.
    for_each_area_hex(args.i(2), [side](int32_t x, int32_t y) { explore_hex(side, x, y); });
}

// One script step (hide -1, show +1) on the area's hexes for the side's fog side; hiding also
// forgets that the side explored the hexes.
void step_area_sight(int32_t side, int32_t area, int32_t step) {
    if (side < 0 || side > 8 || !script_area_exists(area)) return;
    // Sight is kept per fog side, not per side. If two sides have the same entry in side_fog, a
    // step made for one of them changes what both see.
    const int32_t fog = side_fog[static_cast<size_t>(side)];
    if (fog < 0 || fog >= map_side_count) return;
    const uint8_t mask = explored_mask(fog);
    for_each_area_hex(area, [&](int32_t x, int32_t y) {
        add_script_sight(x, y, fog, step);
        // Clears the bit of this fog side and leaves the others: a mask of 0x04 turns 0x0D into
        // 0x09.
        if (step < 0) hex_explored(x, y) = static_cast<uint8_t>(hex_explored(x, y) & ~mask);
    });
    // Done once after the loop, since the steps on the single hexes take effect together.
    recompute_sight();
}

void builtin_hide_area(tzuvevalue&, const ZuveArguments& args) { step_area_sight(args.i(1), args.i(2), -1); }
void builtin_show_area(tzuvevalue&, const ZuveArguments& args) { step_area_sight(args.i(1), args.i(2), 1); }
void builtin_reset_fog(tzuvevalue&, const ZuveArguments&) { reset_sight(); }

void builtin_set_class(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t c = args.i(2);
    // A class outside 1 to 21 is refused before the list is walked, so no unit is touched.
    if (c < 1 || c > 21) {
        set_var_bool(result, false);
        return;
    }
    bool all_persons = true;
    // Entries that are no persons turn the result to false but do not stop the walk; the persons
    // before and after them still change class. An empty list gives true.
    for_each_list_unit(args.l(1), [&](pjednotka u) {
        if (u && is_person(u)) change_human_class(u, c);
        else all_persons = false;
    });
    set_var_bool(result, all_persons);
}

void builtin_change_mission_objectives(tzuvevalue& result, const ZuveArguments& args) {
    // Applies the named block of the mission texts to mission_objectives and passes its error
    // messages to the script's thread. When the block is not found, the displayed lines are left
    // as they were.
    const tobjectiveblockresult block = apply_objective_block(
        mission_texts, args.s(1), mission_objectives, [&](const std::string& e) { report_runtime_error(args.thread, e); });
    if (!block.found) {
        set_var_bool(result, false);
        return;
    }
    // The dialog receives objective_lines, so they must be rebuilt from the changed objectives
    // before the hook runs.
    rebuild_objective_lines();
    if (block.show && game_options[0] != 0 && objectives_dialog_hook) objectives_dialog_hook(objective_lines);
    rebuild_objective_lines();
    set_var_bool(result, true);
}

// The key must already be trimmed and in upper case, because just the lines of the text are
// normalised here. With duplicates the first line wins; -1 means no match.
int32_t find_hint_line(const std::u16string& key) {
    for (int32_t i = 0; i < hints_text.Count(); ++i) {
        if (wide_upper_case(wide_trim(hints_text.GetString(i))) == key) return i;
    }
    return -1;
}

void hint_spec(tzuvevalue& result, const std::string& name, int32_t value, const tzuvethread* thread) {
    // Keeps the index into camp_names within the campaigns 1 to 4.
    if (mission_campaign < 1 || mission_campaign > 4) return;
    std::string number = std::to_string(mission_number);
    // Mission numbers are written with at least two digits: 7 becomes "07", 12 stays. A campaign
    // name "Camp", mission 7 and hint "start" lead to the key "CAMP07 HINT X START".
    if (number.size() < 2) number.insert(0, "0");
    const std::u16string key = wide_upper_case(
        wide_trim(platform::ansi_to_wide(std::string(camp_names[mission_campaign]) + number + " HINT X " + name)));
    if (find_hint_line(key) < 0) {
        report_runtime_error(thread, "Hint not found: " + platform::wide_to_ansi(key));
        set_var_int(result, 0);
        return;
    }
    std::u16string text = hint_block_text(hints_text, key);
    // Drops leading carriage returns. If the text holds nothing else, the search gives npos and
    // the minimum turns it into the text's length, so the whole text is erased.
    text.erase(0, std::min(text.find_first_not_of(u'\r'), text.size()));
    if (script_hint_hook) script_hint_hook(text, value);
    // The hint goes into the dialog log whether or not a hook displayed it.
    add_dialog_log_line(nullptr, get_lang_text(379) + u": " + text, 1, 4, 0, 0);
    set_var_int(result, 1);
}

void builtin_hint_spec(tzuvevalue& result, const ZuveArguments& args) { hint_spec(result, args.s(1), args.i(2), args.thread); }
void builtin_hint(tzuvevalue& result, const ZuveArguments& args) { hint_spec(result, args.s(1), 0, args.thread); }

void builtin_change_map(tzuvevalue&, const ZuveArguments& args) {
    std::string map = args.s(2);
    // A leading % stands for mission_path: "%two" becomes that path followed by "two". The name is
    // tested after this replacement, so the test covers the path that will be used.
    if (map.starts_with('%')) map = mission_path + map.substr(1);
    if (!platform::is_plain_relative_name(map)) {
        report_runtime_error(args.thread, "ChangeMap: invalid map name '" + map + "'");
        return;
    }
    try {
        // The campaign state is written before the change is announced. If a step throws, the
        // error is reported and the function returns with no map change pending, so the current
        // mission goes on.
        const std::string profile = platform::utf16_to_utf8(current_profile_path());
        platform::require_plain_relative_name(profile, "profile");
        write_campaign_state(platform::resolve_path(user_profiles_dir, profile + "\\TempSaves\\tmp.txt"), 0, true);
    } catch (const Exception& e) {
        report_runtime_error(args.thread, std::string("ChangeMap: ") + e.what());
        return;
    }
    // Nothing is loaded here: these variables merely announce the change to the code that acts on
    // map_change_pending. Without a current campaign save, the save name is left empty.
    next_mission_name = map;
    map_change_pending = true;
    pending_campaign_save_name = current_campaign_save ? current_campaign_save->name : std::string();
}

void builtin_exit_game(tzuvevalue&, const ZuveArguments&) {}

void builtin_get_side_fog(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t side = args.i(1);
    // Side 0 also gives 0 here, although the area built-ins accept it.
    set_var_int(result, side >= 1 && side <= 8 ? side_fog[static_cast<size_t>(side)] : 0);
}

// What the local player's view needs after its fog changed as a whole.
void refresh_local_fog() {
    if (clear_fog_objects_hook) clear_fog_objects_hook();
    redraw_fog_all();
    save_grass_state();
}

void builtin_change_side_fog(tzuvevalue&, const ZuveArguments& args) {
    const int32_t side = args.i(1), fog = args.i(2);
    // Setting the fog a side already has ends here, which spares the local player a full redraw
    // and the loss of the selection.
    if (side < 1 || side > 8 || fog < 1 || fog > 8 || side_fog[static_cast<size_t>(side)] == fog) return;
    side_fog[static_cast<size_t>(side)] = fog;
    if (side == your_side) {
        refresh_local_fog();
        // The selection was made under the old fog, so the local player's units are deselected
        // through the hook. With no hook set, the selection stays.
        if (script_selection_hooks.set_unit_selected) {
            for (int32_t id = 1; id <= max_units; ++id) {
                const pjednotka u = Jednotky[static_cast<size_t>(id)];
                if (u && u->selected) script_selection_hooks.set_unit_selected(u, false);
            }
        }
        unit_panel_refresh_requested = true;
    }
    recompute_sight();
}

void builtin_fog_off(tzuvevalue&, const ZuveArguments& args) {
    const uint8_t mode = args.b(1) ? 2 : 0;
    // Mode 2 switches the fog off and 0 switches it on; asking for the current mode skips the
    // redraw.
    if (fog_mode == mode) return;
    fog_mode = mode;
    refresh_local_fog();
    unit_panel_refresh_requested = true;
}

void builtin_buildings_in_progress(tzuvevalue& result, const ZuveArguments& args) {
    bool any = false;
    for (int32_t id = 1; id <= max_units && !any; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        // Action 18 is construction. The loop ends at the first match, since one such building of
        // the side settles the answer.
        any = u && u->placed && u->side == args.i(1) && u->action == 18;
    }
    set_var_bool(result, any);
}

void builtin_clear_all_fog_for_side(tzuvevalue&, const ZuveArguments& args) {
    const tmapgeometry* m = map_geometry;
    if (!m) return;
    // Rows have their own first and last column, so the bounds are looked up per row and not taken
    // from one rectangle. Without a loaded map nothing happens.
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x)
            explore_hex(args.i(1), x, y);
    }
}

}  // namespace

// The index is the number under which a script reaches the body, so swapping two entries would
// make existing scripts run the wrong function.
void install_tech_fog_mission_builtins(ZuveBuiltinBodies& bodies) {
    bodies[321] = builtin_get_tech;
    bodies[322] = builtin_set_tech;
    bodies[323] = builtin_get_restrict;
    bodies[324] = builtin_set_restrict;
    bodies[325] = builtin_researched;
    bodies[326] = builtin_get_tech_progress;
    bodies[327] = builtin_set_tech_progress;
    bodies[328] = builtin_get_working_progress;
    bodies[329] = builtin_set_working_progress;
    bodies[330] = builtin_place_seeing;
    bodies[331] = builtin_remove_seeing;
    bodies[332] = builtin_reveal_fog_area;
    bodies[333] = builtin_hide_area;
    bodies[334] = builtin_show_area;
    bodies[335] = builtin_reset_fog;
    bodies[336] = builtin_set_class;
    bodies[337] = builtin_change_mission_objectives;
    bodies[338] = builtin_hint_spec;
    bodies[339] = builtin_hint;
    bodies[340] = builtin_change_map;
    bodies[341] = builtin_exit_game;
    bodies[342] = builtin_get_side_fog;
    bodies[343] = builtin_change_side_fog;
    bodies[344] = builtin_fog_off;
    bodies[345] = builtin_buildings_in_progress;
    bodies[520] = builtin_clear_all_fog_for_side;
}

}  // namespace vnta
