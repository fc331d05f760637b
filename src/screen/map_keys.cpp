/*
 * Turns key events on the map screen into orders, waiting commands, selection changes and
 * scrolling, and fills the factory_choices panel that the construction orders read. A key down is
 * sorted by input_mode first: in normal mode a command key goes through command_key to
 * command_without_info and, if that declines it and there is an info unit, to command_with_info;
 * other keys go on to general_key. A command that needs a target leaves input_mode and
 * pending_target_kind set, and a later press on the map finishes it. The panel works in two steps:
 * the lists are built, then the design is derived from the chosen positions.
 */
#include "screen/map_keys.hpp"

#include <functional>

#include "base/key_translation.hpp"
#include "base/language_texts.hpp"
#include "gfx/coloured_text.hpp"
#include "platform/text_encoding.hpp"
#include "save/game_start.hpp"
#include "save/world_state.hpp"
#include "screen/command_icons.hpp"
#include "screen/map_pointer.hpp"
#include "sim/cargo_drops.hpp"
#include "sim/order_encoders.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/selection.hpp"
#include "sim/unit_removal.hpp"
#include "sim/view_scroll.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_vehicles.hpp"
#include "world/definition_loader.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "world/input_state.hpp"
#include "world/multi_def.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

tpointerstate& ps = pointer_state;

// The unit whose orders the command icons give: the one they chose, else the info unit (the
// command panel that chooses command_unit may not be there); a breastwork with occupants acts
// through its first occupant. The same rule as the map pointer's.
pjednotka command_actor() {
    pjednotka u = command_unit ? command_unit : info_unit;
    // Occupants are numbered from 1, so occupants[1] is the first one; it is read only once
    // occupant_count is known to be above zero.
    if (u && unit_building_kind(u) == b_breastwork && u->occupant_count > 0) u = u->occupants[1];
    return u;
}

// The unit of the building-related icons: a person's building or vehicle, an extension's
// factory, else the info unit.
pjednotka acting_unit() {
    pjednotka u = info_unit;
    // This test comes first, so a person standing in an extension yields the extension itself, not
    // its factory. The step from extension to factory below applies when the extension is the info
    // unit.
    if (u && u->kind == kind_person && u->inside) return u->inside;
    if (is_building(u) && is_extension_kind(unit_building_kind(u)) && u->extensions[1]) return u->extensions[1];
    return u;
}

// The kind is the same number that command_at_target_unit checks and issue_command_at switches on
// in the map pointer, so a new kind needs a case there too. The uint8_t field limits it to 0 to
// 255.
void wait_for_target(int32_t kind) {
    input_mode = input_mode_target;
    pending_target_kind = static_cast<uint8_t>(kind);
}

void log_key(const char* what, uint16_t key, uint32_t shift) {
    if (!key_log_on) return;
    uint16_t code = 0;
    char16_t character = 0;
    translate_key(key, static_cast<tshiftstate>(shift), code, character);
    if (code == 581) return;
    key_log_tick(game_tick);
    key_log_word(what);
    key_log_int(key);
    key_log_value(static_cast<uint8_t>(shift));
    key_log_end_line();
}

void debug_text(const char* text) {
    if (map_definitions.mouse_texts && map_pointer_hooks.show_debug_text) map_pointer_hooks.show_debug_text(text, 100);
}

// The panel remembers its building by id, and id 0 stands for an empty panel. The unit is looked
// up afresh at each call instead of a pointer being kept between calls.
pjednotka panel_building() { return factory_choices.building_id > 0 ? unit_by_id(factory_choices.building_id) : nullptr; }

// The panel shows the unit, which is of one of the kinds.
bool panel_shows(pjednotka u, int32_t kind_a, int32_t kind_b) {
    const int32_t k = unit_building_kind(u);
    return u && panel_building() == u && (k == kind_a || k == kind_b);
}

// The command keys that need no info unit; false for an icon that is not among them.
bool command_without_info(int32_t icon, uint16_t key, uint32_t shift, bool append, bool main_only) {
    // An icon listed here returns true even when its conditions fail and no order goes out. That
    // keeps command_with_info from seeing it: icon 7 with an info unit does nothing at all, and is
    // still a used key.
    switch (icon) {
        case 7:  // AttackPrior
        case 8:  // AttackNo
            if (!info_unit && selection_count == 1 && main_selected_unit)
                encode_single_unit_order(icon == 7 ? '8' : '9', main_selected_unit->id, your_side, append);
            return true;
        case 9: encode_order('U', main_only, append); return true;  // ExitVehicle
        case 50:  // SelfDestruction
            encode_order('K', main_only, append);
            game_screen_key_up(key, shift);
            return true;
        case 51:
        case 52: encode_order('J', main_only, append); return true;  // CargoUnload, CargoUnload2
        case 55: selection_undo(); return true;
        case 56: selection_redo(); return true;
        case 211: wait_for_target(9); return true;  // LinkToCT
        case 212:  // UnLink
            encode_order('n', main_only, append);
            // The info unit is dropped after the order is encoded, and cancel_command then ends a
            // command that may still be waiting for its target.
            info_unit = nullptr;
            cancel_command();
            return true;
        case 213: wait_for_target(46); return true;  // CT_Link
        case 214: wait_for_target(47); return true;  // CT_UnLink
        case 237:  // Bury
            // A body removed on one machine alone would split a multiplayer game's lockstep.
            if (!multiplayer && selection_count == 1 && main_selected_unit && main_selected_unit->dead_unit) {
                destroy_unit(main_selected_unit, true, false);
                // The pointer is cleared straight after the removal, so that later tests of
                // main_selected_unit do not reach the destroyed body. The refresh request makes
                // the unit panel follow.
                main_selected_unit = nullptr;
                unit_panel_full_refresh_requested = true;
            }
            return true;
        default: return false;
    }
}

// The profession of a CP_ icon.
int32_t profession_of(int32_t icon) {
    switch (icon) {
        case 148: case 156: return 1;
        case 149: case 157: return 3;
        case 150: case 158: return 4;
        case 151: case 159: return 2;
        case 152: return 5;
        case 153: return 9;
        case 154: return 8;
        case 155: return 17;
        default: return 0;
    }
}

// The command keys with an info unit.
void command_with_info(int32_t icon, uint16_t key, uint32_t shift, bool append, bool main_only) {
    // The encoders differ in the order of the two flags: encode_order and encode_upgrade_order
    // take main_only first, while encode_construct_order and encode_order_to_par take append
    // first. Both are bool, so a swapped pair still compiles.
    auto order = [&](uint8_t letter) { encode_order(letter, main_only, append); };
    switch (icon) {
        case 2: wait_for_target(1); return;
        case 3:
        case 4:
            order('S');
            game_screen_key_up(key, shift);
            return;
        case 5: wait_for_target(2); return;
        case 6: wait_for_target(45); return;
        case 10: order('F'); return;
        case 11: order('H'); return;
        case 12:  // StandGround
            // For a side with its stand_ground entry set, the unit's present mode picks the
            // letter: nonzero gives 'H', zero gives 'F', the same letters as icons 11 and 10. The
            // test for 8 comes first because it guards the table index.
            if (your_side <= 8 && stand_ground[your_side] != 0) order(info_unit->unitmode != 0 ? 'H' : 'F');
            else order('H');
            return;
        case 13: wait_for_target(34); return;
        case 16: wait_for_target(16); return;
        case 17: wait_for_target(17); return;
        case 18: order('W'); return;
        case 19: order('C'); return;
        case 20: wait_for_target(7); return;
        case 21: wait_for_target(8); return;
        case 22: order('*'); return;
        case 23: wait_for_target(4); return;
        case 24: wait_for_target(38); return;
        case 25: wait_for_target(37); return;
        case 26: wait_for_target(3); return;
        case 27: wait_for_target(11); return;
        case 28: wait_for_target(25); return;
        case 34: wait_for_target(29); return;
        case 35: wait_for_target(33); return;
        case 36:  // PlaceTeleportExit
            // With a single teleport there is nothing to choose, so its id is stored and the
            // command waits at once for the exit's hex (26). On 0 it waits for a teleport to be
            // picked (27); command_at_target_unit then stores the id and moves on to 26.
            if (const int32_t only = only_teleport_of(your_side); only != 0) {
                pending_command_choice = only;
                wait_for_target(26);
            } else {
                wait_for_target(27);
            }
            return;
        case 37:  // PlaceTeleportExit2
            // The same two ways as for the teleport: 40 waits for the hex with the scientist
            // already known, 39 waits for the scientist first.
            if (const int32_t only = only_exit_scientist_of(your_side); only != 0) {
                pending_command_choice = only;
                wait_for_target(40);
            } else {
                wait_for_target(39);
            }
            return;
        case 38:
        case 39: wait_for_target(6); return;
        case 41: wait_for_target(32); return;
        case 43:
        case 44: {  // UpgradeBuilding, UpgradeArmory
            const pjednotka b = acting_unit();
            // The btype range is checked before it indexes the definitions, and an upgraded_to of
            // -1 marks a building with no upgrade, for which no order is sent.
            if (is_building(b) && b->btype >= 1 && b->btype <= def_building_slots &&
                def_buildings.buildings[b->btype].upgraded_to != -1)
                encode_upgrade_order(255, main_only, append);
            return;
        }
        case 45: order(0x90); return;
        case 46: order('u'); return;
        case 47: {  // ConstructVehicle
            const pjednotka b = acting_unit();
            // The design holds definition numbers, not list positions: slot 1 is the chassis, 2
            // the engine, 3 the control and 4 the weapon.
            const auto& d = factory_choices.design;
            int32_t reason = 0;
            // The design belongs to the building the panel shows. Without panel_shows, a key
            // pressed while another building is active would order that building to construct a
            // vehicle picked from someone else's lists.
            if (panel_shows(b, b_workshop, b_factory) && vehicle_combination_allowed(d[1], d[2], d[3], d[4], reason))
                encode_construct_order(d[1], d[2], d[3], append, main_only, d[4]);
            return;
        }
        case 48: order('z'); return;
        case 49: order('Z'); return;
        case 53: order('J'); return;
        case 71:  // BuildBehemoth
            start_building_placement(b_behemoth);
            // start_building_placement sets kind 5 itself and returns early when there is no
            // acting unit. Command keys arrive here in normal mode, so target mode now means that
            // the placement has begun, and 41 must replace the 5 after the call, not before it.
            if (input_mode == input_mode_target) pending_target_kind = 41;
            return;
        case 72: order('2'); return;
        case 73: order('3'); return;
        case 176: wait_for_target(12); return;
        case 177: wait_for_target(13); return;
        case 178: wait_for_target(14); return;
        case 179:
        case 180: wait_for_target(15); return;
        case 181: order('y'); return;
        case 208:
        // Both flags are passed as false, so Shift and Ctrl make no difference to this order.
        case 209: encode_order('_', false, false); return;  // ActionPause, ActionResume
        case 210:
        case 218: order('x'); return;
        case 215: order('I'); return;
        case 216:
        case 217:  // PlaceWeapon, PlaceWeapon2
            // The weapon is read from design slot 4 although it was chosen in list 5;
            // apply_construction_choice copies it there for a bunker or turret.
            if (panel_shows(acting_unit(), b_bunker, b_turret)) encode_place_weapon(factory_choices.design[4], main_only, append);
            return;
        case 234:
        case 235: order('~'); return;
        case 236: wait_for_target(49); return;
        case 238: order(0x8D); return;
        default: break;
    }
    // The ranges are tested after the switch, so an icon with its own case never gets here. Icon
    // 71 lies just past the first range because it is placed with kind 41.
    if ((icon >= 57 && icon <= 70) || (icon >= 166 && icon <= 175)) {
        start_building_placement(icon_building_kind(icon, false));
    } else if (icon >= 74 && icon <= 147) {
        // The two rows without a technology (74, 147) research nothing.
        if (const int32_t tech = icon_technology(icon); tech != 0) encode_research_order(tech, main_only, append);
    } else if (const int32_t prof = profession_of(icon); prof != 0) {
        encode_profession_order(prof, main_only, append);
    } else if (icon >= 160 && icon <= 165) {
        encode_upgrade_order(icon_building_kind(icon, false), main_only, append);
    } else if (icon >= 219 && icon <= 233) {  // UseArtefact1..15
        // Icon 219 gives slot 1 and icon 233 gives slot 15.
        const int32_t n = icon - 218;
        const int32_t type = your_side <= 8 ? artefact_slots[your_side][static_cast<size_t>(n)][0] : 0;
        // Type 2 is used on the spot, with zeros for the target. Higher types keep the slot number
        // in pending_command_choice and wait for a target as kind 48; types 0 and 1 do nothing.
        if (type == 2) encode_order_to_par('7', 0, 0, append, main_only, n);
        else if (type > 1) {
            pending_command_choice = n;
            wait_for_target(48);
        }
    }
}

void command_key(int32_t icon, uint16_t key, uint32_t shift) {
    // The three modifier bits of the key replace those of the last mouse event, because the map
    // pointer's code reads them from pointer_state. The other bits stay, since map_pointer_event
    // compares them with the next event to find presses and releases.
    ps.flags = (ps.flags & ~uint32_t{7}) | (shift & 7);
    ps.shift = (shift & input_shift) != 0;
    ps.alt = (shift & input_alt) != 0;
    ps.ctrl = (shift & input_ctrl) != 0;
    const bool append = (shift & input_shift) != 0, main_only = (shift & input_ctrl) != 0;
    if (!command_without_info(icon, key, shift, append, main_only) && info_unit)
        command_with_info(icon, key, shift, append, main_only);
}

// The next placed idle unit of your_side (any side for 0) after the cursor, wrapping.
void next_idle_unit() {
    const int32_t last = jednotky_max_id;
    for (int32_t step = 1; step <= last; ++step) {
        // Ids run from 1 to last, hence the shift by one around the remainder. With last 10 and
        // the cursor at 9, step 1 gives 10, step 2 gives 1 and step 10 gives 9 again, so the
        // current unit is tried last. With last 0 the loop does not run and nothing is divided.
        const int32_t id = (next_unit_cursor + step - 1) % last + 1;
        const pjednotka u = unit_by_id(id);
        if (!u || !u->placed || (your_side != 0 && u->side != your_side) || unit_idle_state(u) == 0) continue;
        next_unit_cursor = id;
        select_unit(u, 0, false);
        // A unit inside another is not shown on the map by itself, so the view scrolls to the one
        // that holds it.
        scroll_to_unit = u->inside ? u->inside->id : u->id;
        return;
    }
}

bool general_key(uint16_t key, uint32_t shift) {
    uint16_t code = 0;
    char16_t character = 0;
    // Bits other than the three modifiers are masked off before the translation, so that mouse
    // button bits cannot alter the code.
    translate_key(key, static_cast<tshiftstate>(shift & (ss_shift | ss_alt | ss_ctrl)), code, character);
    switch (code) {
        case 33: selection_redo(); return true;
        case 34: selection_undo(); return true;
        case 190: next_idle_unit(); return true;
        default: break;
    }
    const uint16_t arrow = code & ~key_shift_offset;  // Shift does not change an arrow
    if (arrow >= 37 && arrow <= 40) {
        // Each arrow sets its own axis and leaves the other as it was, so Left and Up held
        // together scroll diagonally. With Ctrl, below, the step is 2 instead of 1.
        scroll_keys_x = arrow == 37 ? -1 : arrow == 39 ? 1 : scroll_keys_x;
        scroll_keys_y = arrow == 38 ? -1 : arrow == 40 ? 1 : scroll_keys_y;
        return true;
    }
    // The last condition leaves out a code that also carries the Shift offset: the offset was
    // removed from arrow but is still in code.
    if (arrow >= 37 + key_ctrl_offset && arrow <= 40 + key_ctrl_offset && code < key_shift_offset) {
        const uint16_t a = static_cast<uint16_t>(arrow - key_ctrl_offset);
        scroll_keys_x = a == 37 ? -2 : a == 39 ? 2 : scroll_keys_x;
        scroll_keys_y = a == 38 ? -2 : a == 40 ? 2 : scroll_keys_y;
        return true;
    }
    // The four digit ranges are the codes 48 to 57 with 0, 512, 1024 and 1536 added, so
    // subtracting the start of a range gives the group number: 563 assigns group 3. The plain
    // digit clears the selection first, while the third range switches one group on or off and
    // leaves the others.
    if (code >= 48 && code <= 57) {
        deselect_all();
        group_key(code - 48);
        return true;
    }
    if (code >= 560 && code <= 569) {
        assign_group(code - 560);
        return true;
    }
    if (code >= 1072 && code <= 1081) {
        const int32_t n = code - 1072;
        if (selection_groups[static_cast<size_t>(n)].active) deselect_group(n);
        else select_group(n);
        return true;
    }
    if (code >= 1584 && code <= 1593) {
        add_selection_to_group(code - 1584);
        return true;
    }
    return false;
}

bool is_arrow_code(uint16_t key) { return key >= 37 && key <= 40; }

}  // namespace

bool game_screen_key_down(uint16_t key, uint32_t shift) {
    log_key("D", key, shift);
    // A placement belongs to the unit that began it. If the acting unit has changed since, the
    // placement is cancelled before the key is looked at, so that the key is then handled in the
    // mode that remains.
    if (input_mode == input_mode_target && (pending_target_kind == 5 || pending_target_kind == 41) &&
        ghost_state.builder != command_actor())
        cancel_command();
    const bool command = is_command_key(key);
    // The low byte is the icon: 0xBB32 gives 50.
    const int32_t icon = key & 0xFF;
    if (input_mode == input_mode_normal) {
        if (key == 18) {
            debug_text("a");
            build_formation();
            // With nothing to form up, the mode stays normal, but the key still counts as used.
            if (!formation.empty()) input_mode = input_mode_formation;
            return true;
        }
        if (key == 88) return true;
        if (command) {
            command_key(icon, key, shift);
            return true;
        }
    } else if (input_mode == input_mode_target) {
        if (key == 27) {
            cancel_command();
            return true;
        }
        if (command) {
            // While a target is awaited, a command key starts nothing new: icons 3 and 4 drop the
            // waiting command, and the others are taken without effect.
            if (icon == 3 || icon == 4) cancel_command();
            return true;
        }
    }
    return general_key(key, shift);
}

bool game_screen_key_up(uint16_t key, uint32_t shift) {
    log_key("U", key, shift);
    if (is_arrow_code(key)) {
        // The whole axis stops, whichever of its two arrows was released. The result is false
        // although the scrolling changed.
        if (key == 37 || key == 39) scroll_keys_x = 0;
        else scroll_keys_y = 0;
        return false;
    }
    if (input_mode == input_mode_formation && key == 18) {
        debug_text("");
        formation.clear();
        formation_markers.clear();
        input_mode = input_mode_normal;
        return true;
    }
    return false;
}

// ---- The construction panel ----

namespace {

bool tech_ok(int32_t side, int32_t tech) { return tech == 0 || side_has_tech(side, tech); }

tconstructionentry entry_of(const std::string& name, int32_t def) {
    return {platform::ansi_to_wide(bracketed_def_name(name)), def};
}

// The position (1-based) of the definition in the list, 1 when it is not there.
int32_t position_of(const std::vector<tconstructionentry>& list, int32_t def) {
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k].def == def) return static_cast<int32_t>(k) + 1;
    return 1;
}

// Resetting factory_choices first drops the lists, choices and design of the building shown
// before. Lists 1 to 4 hold chassis, engines, controls and weapons in definition order; chassis
// and weapons must match the factory's nation, while an engine is tested for technology and
// extension alone.
void factory_lists(pjednotka f) {
    tfactorychoices& c = factory_choices;
    c = tfactorychoices{};
    c.building_id = f->id;
    const int32_t side = f->side;
    // Technology 0 needs no research, and a negative produced_in needs no extension; otherwise
    // this very factory must have the extension.
    auto part_ok = [&](int32_t tech, int32_t produced_in) {
        return tech_ok(side, tech) && (produced_in < 0 || factory_has_extension(f, produced_in));
    };
    for (int32_t k = 1; k <= std::min(def_chassis_max, def_chassis_last); ++k) {
        const tdefchassis& d = def_vehicles.chassis[static_cast<size_t>(k)];
        if (d.nation == f->nation && part_ok(d.technology, d.produced_in)) c.lists[1].push_back(entry_of(d.name, k));
    }
    for (int32_t k = 1; k <= std::min(def_engines_max, def_engines_last); ++k) {
        const tdefengine& d = def_vehicles.engines[static_cast<size_t>(k)];
        if (part_ok(d.technology, d.produced_in)) c.lists[2].push_back(entry_of(d.name, k));
    }
    // An empty engine list gets one line of text with definition -1, so that the design then
    // carries -1 for the engine, distinct from the 0 that chosen_def gives for an empty list.
    if (c.lists[2].empty()) c.lists[2].push_back({get_lang_text(359), -1});
    for (int32_t k = 1; k <= std::min(def_controls_max, def_controls_last); ++k) {
        const tdefcontrol& d = def_vehicles.controls[static_cast<size_t>(k)];
        if (d.technology == 3 && f->nation != 2) continue;
        if (part_ok(d.technology, d.produced_in)) c.lists[3].push_back(entry_of(d.name, k));
    }
    for (int32_t k = 1; k <= std::min(def_weapons_max, def_weapons_last); ++k) {
        const tdefweapon& d = def_vehicles.weapons[static_cast<size_t>(k)];
        if (d.nation != f->nation || !part_ok(d.technology, d.produced_in)) continue;
        if (d.technology == 25 && !factory_has_extension(f, 18)) continue;
        c.lists[4].push_back(entry_of(d.name, k));
    }
    // The choice starts at what the factory's construct field names. A part that is no longer in
    // the list falls back to position 1.
    for (size_t l = 1; l <= 4; ++l) c.chosen[l] = position_of(c.lists[l], f->construct[l]);
}

void bunker_list(pjednotka b) {
    tfactorychoices& c = factory_choices;
    c = tfactorychoices{};
    c.building_id = b->id;
    for (int32_t k = 1; k <= std::min(def_weapons_max, def_weapons_last); ++k) {
        const tdefweapon& d = def_vehicles.weapons[static_cast<size_t>(k)];
        // A weapon is listed if it can attack at a range above 1, or if its sight is negative.
        if (d.nation != b->nation || !((d.has_attack && d.attack.max_range > 1) || d.sight < 0)) continue;
        if (!tech_ok(b->side, d.technology)) continue;
        // Here the extension may stand at any factory of the base, since the bunker has none of
        // its own.
        if (d.produced_in >= 0 && !base_has_factory_extension(b->base, d.produced_in, b->nation)) continue;
        c.lists[5].push_back(entry_of(d.name, k));
    }
    c.chosen[5] = position_of(c.lists[5], b->turret_weapon);
}

int32_t chosen_def(size_t list) {
    const tfactorychoices& c = factory_choices;
    const int32_t p = c.chosen[list];
    // Positions count from 1, so position 2 reads element 1. An empty list still has position 1
    // from position_of, which fails the size test and gives 0.
    return p >= 1 && p <= static_cast<int32_t>(c.lists[list].size()) ? c.lists[list][static_cast<size_t>(p - 1)].def : 0;
}

struct tsavedkeyhooks {
    bool installed = false;
    bool (*key_down)(uint16_t, uint32_t) = nullptr;
    bool (*key_up)(uint16_t, uint32_t) = nullptr;
    void (*construction_lists)(pjednotka) = nullptr;
    std::function<void()> begin_presentation;
    std::function<void()> close_presentation;
};
tsavedkeyhooks saved;

void empty_panel() { factory_choices = tfactorychoices{}; }

// The former hook is captured by value, so saved keeps its own copy for clear_map_keys. It runs
// before the panel is emptied and may be empty itself.
std::function<void()> then_empty_panel(std::function<void()> first) {
    return [first = std::move(first)] {
        if (first) first();
        empty_panel();
    };
}

}  // namespace

void build_construction_lists(pjednotka unit) {
    const int32_t kind = unit_building_kind(unit);
    if (kind == b_workshop || kind == b_factory) {
        // A factory already shown keeps its lists, so the player's choices survive a repeated
        // call. A bunker or turret is rebuilt each time and returns to its turret_weapon.
        if (panel_building() == unit) return;
        factory_lists(unit);
    } else if (kind == b_bunker || kind == b_turret) {
        bunker_list(unit);
    } else {
        empty_panel();
        return;
    }
    apply_construction_choice();
}

void apply_construction_choice() {
    tfactorychoices& c = factory_choices;
    const pjednotka b = panel_building();
    // The design is cleared before the building is looked up, so a panel without a building cannot
    // leave an old design to be ordered.
    c.design = {};
    if (!b) return;
    const int32_t kind = unit_building_kind(b);
    if (kind == b_workshop || kind == b_factory) {
        for (size_t l = 1; l <= 4; ++l) c.design[l] = chosen_def(l);
    } else if (kind == b_bunker || kind == b_turret) {
        c.design[4] = chosen_def(5);
    }
}

void install_map_keys() {
    // A second install would save these functions as the former ones, and clearing could then no
    // longer restore what was there before.
    if (saved.installed) return;
    saved.installed = true;
    saved.key_down = presentation_hooks.map_key_down;
    saved.key_up = presentation_hooks.map_key_up;
    saved.construction_lists = selection_hooks.build_construction_lists;
    presentation_hooks.map_key_down = game_screen_key_down;
    presentation_hooks.map_key_up = game_screen_key_up;
    selection_hooks.build_construction_lists = build_construction_lists;
    saved.begin_presentation = game_start_hooks.begin_presentation;
    saved.close_presentation = game_start_hooks.close_presentation;
    game_start_hooks.begin_presentation = then_empty_panel(saved.begin_presentation);
    game_start_hooks.close_presentation = then_empty_panel(saved.close_presentation);
}

void clear_map_keys() {
    if (!saved.installed) return;
    presentation_hooks.map_key_down = saved.key_down;
    presentation_hooks.map_key_up = saved.key_up;
    selection_hooks.build_construction_lists = saved.construction_lists;
    game_start_hooks.begin_presentation = std::move(saved.begin_presentation);
    game_start_hooks.close_presentation = std::move(saved.close_presentation);
    // This comes last because it drops the saved hooks and clears installed, which allows a new
    // install. The hooks go back as they were at install time, so sets of hooks layered on the
    // same fields have to be cleared in reverse order.
    saved = tsavedkeyhooks{};
    empty_panel();
}

}  // namespace vnta
