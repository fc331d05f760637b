/*
 * Turns mouse events on the map into selections, orders and building placements, and chooses and
 * draws the matching cursor. map_pointer_event stores position, modifiers and button changes in
 * pointer_state and hands the event to one of the press, release or double-click rules. Orders
 * from the map and the panels meet in issue_command_at, which encodes them and adds a click marker
 * for most kinds. The cursor and the right click ask default_command_kind the same question, so
 * the picture tells what the click will do. update_mouse_cursor has to run before
 * draw_mouse_cursor, which only reads the state it left.
 */
#include "screen/map_pointer.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "base/language_texts.hpp"
#include "base/random_streams.hpp"
#include "sound/game_sounds.hpp"
#include "platform/clock.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "render/graphics_sets.hpp"
#include "render/map_view.hpp"
#include "render/screen_sectors.hpp"
#include "save/game_start.hpp"
#include "save/world_state.hpp"
#include "script/builtin_families.hpp"
#include "sim/command_applicability.hpp"
#include "sim/hits.hpp"
#include "sim/order_encoders.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/selection.hpp"
#include "sim/side_statistics.hpp"
#include "sim/unit_creation.hpp"
#include "sim/cargo_drops.hpp"
#include "sim/view_scroll.hpp"
#include "sim/weapon_links.hpp"
#include "ui/main_window.hpp"
#include "ui/modal_loop.hpp"
#include "ui/mouse_cursor.hpp"
#include "ui/screen_modes.hpp"
#include "world/bases.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/local_fog.hpp"
#include "world/map_geometry.hpp"
#include "world/move_costs.hpp"
#include "world/screen_geometry.hpp"
#include "world/side_tables.hpp"
#include "world/task_list.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {


namespace {

tpointerstate& ps = pointer_state;
// Exists from create_cursor_layer to free_cursor_layer; outside that span it is null and the
// drawing functions return early.
std::unique_ptr<tlayer> mouse_layer;

// The unit that carries out a click's order: the one the command icons chose, else the info
// unit; a breastwork with occupants acts through its first occupant.
pjednotka acting_unit() {
    pjednotka u = command_unit ? command_unit : info_unit;
    if (u && unit_building_kind(u) == b_breastwork && u->occupant_count > 0) u = u->occupants[1];
    return u;
}

// The unit a mode-2 command is tested for: a person inside a building acts through it, except
// for the remote links.
pjednotka target_command_unit(int32_t kind) {
    pjednotka u = command_unit ? command_unit : info_unit;
    // Kinds 46 and 47 keep the person as the actor, because issue_command_at compares remote
    // operators, which are units and not the building around them.
    if (u && u->kind == kind_person && is_building(u->inside) && kind != 46 && kind != 47) u = u->inside;
    return u;
}

// The rows come first in hex_rows. The bounds are tested before the access, so a caller may pass a
// hex beyond the edge, such as a neighbour, and gets null.
const thex* hex_at(int32_t x, int32_t y) { return hex_outside_map(x, y) ? nullptr : &hex_rows[y][x]; }

int32_t unit_id_of(pjednotka u) { return u ? u->id : 0; }
// Reads ps.flags and not ps.shift: tclickmodifiers changes only the flags, so a panel click would
// be missed if the bool were used here.
bool append_flag() { return (ps.flags & input_shift) != 0; }
bool main_only_flag() { return (ps.flags & input_ctrl) != 0; }

void marker(int32_t kind, int32_t col, int32_t row, pjednotka unit) {
    // The marker starts at the pointer's exact map position and is tied to the hex or the unit. A
    // kind of 0 or less asks for none.
    if (kind > 0 && map_pointer_hooks.add_click_marker)
        map_pointer_hooks.add_click_marker(ps.map_x, ps.map_y, col, row, unit, kind);
}

// A crate of the material (any for 0) on the hex.
pjednotka crate_at(int32_t x, int32_t y, int32_t material) {
    pjednotka u = unit_on_hex(x, y);
    return u && u->kind == kind_crate && (material == 0 || u->crate_type == material) ? u : nullptr;
}

// The relation colour of the acting side to the target: 1 none, 2 friend, 3 enemy, 4 neutral.
int32_t relation_colour(pjednotka actor, pjednotka target) {
    if (!target) return 1;
    // Crates and side 0 are settled before the sides are compared, so they show as neutral even to
    // an actor of side 0.
    if (target->kind == kind_crate || target->side == 0) return 4;
    const int32_t side = actor ? actor->side : your_side;
    if (target->side == side) return 2;
    // Guards the index into side_attitudes, which is read for sides 0 to 8.
    if (side < 0 || side > 8) return 4;
    const uint8_t a = side_attitudes[static_cast<size_t>(side)][target->side];
    return a == att_friend ? 2 : a == att_enemy ? 3 : 4;
}

bool cannot_enter(pjednotka u, int32_t x, int32_t y) {
    // A cost below 1 means that the hex cannot be entered, and no unit at all counts the same. A
    // person is asked with 6 in place of a direction, other units with the way they face.
    return !u || unit_terrain_cost(u, x, y, u->kind == kind_person ? 6 : u->dir) < 1;
}

// Whether the hex or the unit is a point of the unit's task path (the unit first, then each
// task's target unit or hex, at most 100 points); a path of one point does not count.
bool on_task_path(pjednotka u, int32_t x, int32_t y, pjednotka target) {
    if (!u) return false;
    struct point { pjednotka unit; int32_t x, y; };
    std::array<point, 100> points{};
    size_t n = 0;
    points[n++] = {u, u->x, u->y};
    // The array's size ends the walk, so a longer task list is cut off at 100 points, the unit
    // itself being the first of them.
    for (const ttasknode* t = u->tasks; t && n < points.size(); t = t->next) points[n++] = {t->target, t->x, t->y};
    if (n < 2) return false;
    for (size_t i = 0; i < n; ++i) {
        // A point with a unit matches only that unit, never its hex; a point without one matches
        // by hex. The unit's own place therefore counts only when the unit itself is the target.
        if (points[i].unit ? (target && points[i].unit == target) : (points[i].x == x && points[i].y == y)) return true;
    }
    return false;
}

bool is_moving_body(pjednotka u) { return u && (u->kind == kind_person || u->kind == kind_vehicle); }

// An environment object whose definition lets vehicles of displayed chassis 12 attack it.
bool destructible(const tenvironment_object* object) {
    return object && object->set >= 1 && object->set <= def_enviroments_last &&
           def_enviroments.elements[object->set].destroy;
}

// Language text n with its number filled in; a text whose placeholders do not fit gets the number
// after it.
std::u16string filled_text(int32_t n, int32_t value) {
    try {
        return format_lang_text(n, {value});
    } catch (const Exception&) {
        return get_lang_text(n) + u" " + platform::utf8_to_utf16(std::to_string(value));
    }
}

// The cursor picture set of each cursor state (by the name of the set), nil for none.
tcursorentry* cursor_entry(int32_t state) {
    static constexpr std::array<std::pair<int32_t, std::string_view>, 50> names = {{
        {1, "default"}, {2, "attack"}, {3, "move"}, {4, "heal"}, {5, "RepairVehicle"}, {6, "StandBy"},
        {7, "build"}, {8, "LayMine"}, {9, "RepairBuilding"}, {10, "tame"}, {11, "refuel"}, {12, "Enter"},
        {14, "infect"}, {15, "TameAnimal"}, {16, "Patrol"}, {17, "PushVehicle"}, {18, "Collect"},
        {19, "Move-UnpassableTerrain"}, {20, "SelectTarget"}, {21, "PlaceTeleportExit"}, {22, "EnterTeleport"},
        {23, "FollowUnit"}, {24, "ZkazXenorit"}, {25, "PlaceHCamera"}, {26, "Select"}, {27, "SelectBuilding"},
        {28, "SelectVehicle"}, {29, "SelectHuman"}, {30, "SelectMaterial"}, {52, "attack-default"},
        {53, "Move-default"}, {54, "heal-default"}, {55, "RepairVehicle-default"}, {57, "build-default"},
        {59, "RepairBuilding-default"}, {60, "Tame-default"}, {61, "refuel-default"}, {62, "Enter-default"},
        {65, "TameAnimal-default"}, {66, "Patrol-default"}, {67, "PushVehicle-default"}, {68, "Collect-default"},
        {72, "EnterTeleport-default"}, {73, "FollowUnit-default"}, {74, "Default-CenterOnUnit"},
        {81, "Load-Default"}, {82, "Unload-Default"}, {83, "Transport-Default"},
        {84, "UnpassableTerrain-Default"}, {85, "Clock"},
    }};
    for (const auto& [s, name] : names) {
        if (s != state) continue;
        for (size_t i = 1; i < cursor_names.size(); ++i) {
            const std::string_view full = cursor_names[i];
            // When there is no backslash, find gives npos, and adding 1 wraps it to 0, so the
            // whole name is compared.
            const std::string_view tail = full.substr(full.find('\\') + 1);
            if (tail.size() == name.size() &&
                std::equal(tail.begin(), tail.end(), name.begin(), [](char a, char b) {
                    // Setting bit 0x20 makes ASCII letters lower case and leaves the hyphen as it
                    // is, since it already has that bit. Names that differ only in case therefore
                    // match.
                    return (a | 0x20) == (b | 0x20);
                }))
                return &cursor_table[i];
        }
    }
    return nullptr;
}

// ---- Placement ----

void compute_lab_extras() {
    const tplacementcursor& p = placement_cursor;
    const int32_t a = p.dir;
    // Brings an index into 0 to 5, negative ones included: 7 becomes 1 and -1 becomes 5.
    auto d = [](int32_t i) { return static_cast<size_t>(((i % 6) + 6) % 6); };
    // Each extra lies two hex steps from the centre, on opposite sides. With direction 2 the first
    // goes by steps 3 and 4 and faces 5, the second by steps 0 and 1 and faces 2. Their
    // definitions are set in start_building_placement and are not touched here.
    ghost_lab_extras[0].x = p.column + hex_dx[d(a + 1)] + hex_dx[d(a + 2)];
    ghost_lab_extras[0].y = p.row + hex_dy[d(a + 1)] + hex_dy[d(a + 2)];
    ghost_lab_extras[0].dir = static_cast<uint8_t>((a + 3) % 6);
    ghost_lab_extras[1].x = p.column + hex_dx[d(a + 4)] + hex_dx[d(a + 5)];
    ghost_lab_extras[1].y = p.row + hex_dy[d(a + 4)] + hex_dy[d(a + 5)];
    ghost_lab_extras[1].dir = static_cast<uint8_t>(a % 6);
}

// The factory-extension slots of a factory placed at the placement's hex and direction, and
// the exit site ahead of it.
void compute_slots() {
    const tplacementcursor& p = placement_cursor;
    // Cleared for each kind of building, so slots from an earlier position or definition do not
    // linger when the building is no factory.
    ghost_state.slots = {};
    if (building_kind(ghost_state.def) == b_factory) {
        const int32_t ext_def = building_def_index(16, 1);
        for (int32_t s = 1; s <= 5; ++s) {
            int32_t x = p.column, y = p.row, d = p.dir;
            // The call turns the factory's hex and direction into those of slot s, so x, y and d
            // must be reset from the placement in each round.
            extension_position(x, y, d, s);
            tghostslot& slot = ghost_state.slots[static_cast<size_t>(s - 1)];
            slot.x = x;
            slot.y = y;
            slot.noted = !hex_outside_map(x, y);
            if (!slot.noted) continue;
            pjednotka there = unit_on_hex(x, y);
            // An extension already standing there fits only if its own hex and direction are
            // exactly the slot's; otherwise the slot is tested like a new building.
            if (there && there->x == x && there->y == y && there->dir == d && is_extension_kind(unit_building_kind(there))) {
                slot.usable = true;
            } else if (ext_def > 0) {
                tbuildingcreate request;
                request.head.x = x;
                request.head.y = y;
                request.head.dir = static_cast<uint8_t>(d);
                request.head.side = static_cast<uint8_t>(ghost_state.side);
                // Nation 1 goes with the definition looked up above for nation 1; the slot is
                // tested with it whatever nation is building.
                request.head.nation = 1;
                request.btype = ext_def;
                int32_t code = 0;
                slot.usable = can_create_building(request, false, code, true, ghost_state.builder);
            }
        }
    }
    ghost_exit_free = !hex_outside_map(p.column, p.row) && extension_site_usable(p.column, p.row, p.dir);
}

void placement_update(int32_t hx, int32_t hy, bool inside_map, pjednotka actor) {
    // The ghost belongs to one builder. If that unit is gone or another one has become the actor,
    // the placement ends instead of passing to the new actor.
    if (!ghost_state.builder || ghost_state.builder != actor) {
        cancel_command();
        return;
    }
    tplacementcursor& p = placement_cursor;
    p.column = hx;
    p.row = hy;
    p.shown = true;
    tbuildingcreate request;
    request.head.x = hx;
    request.head.y = hy;
    request.head.dir = p.dir;
    request.head.side = static_cast<uint8_t>(ghost_state.side);
    request.head.nation = static_cast<uint8_t>(ghost_state.nation);
    request.btype = ghost_state.def;
    request.builder = ghost_state.builder;
    int32_t code = 0;
    const bool allowed = inside_map && can_create_building(request, false, code, true, ghost_state.builder);
    // State 1 marks a position where the building may stand, 2 a refused one. The two base rules
    // below can still turn 1 into 2.
    ghost_state.state = allowed ? 1 : 2;
    compute_lab_extras();
    compute_slots();
    ps.refusal_text = 0;
    if (allowed) {
        const int32_t kind = building_kind(ghost_state.def);
        if (kind == b_depot || kind == b_warehouse || kind == b_fort) {
            // A depot, warehouse or fort needs distance from the side's nearest one: 25 is
            // refused, 26 is allowed. Other buildings must instead fall within a base, and base
            // number 0 means there is none. base_number_at_hex takes the row before the column.
            if (nearest_depot_distance(ghost_state.side, hx, hy) < 26) ps.refusal_text = 458;
        } else if (base_number_at_hex(ghost_state.def, p.dir, ghost_state.side, hy, hx) == 0) {
            ps.refusal_text = 459;
        }
    }
    if (ps.refusal_text != 0) {
        ghost_state.state = 2;
        show_side_text_message(ghost_state.side, ps.refusal_text, 200, 0);
    }
    // Colour 0 makes draw_mouse_cursor use the set's own palette instead of a relation colour.
    ps.colour = 0;
}

// ---- The rules of the pointer event ----

void press_rule() {
    int32_t hx = 0, hy = 0;
    if (input_mode == input_mode_normal) {
        if (ps.right_pressed && info_unit && !ingame_video) {
            pjednotka target = unit_under_pointer(ps.map_x, ps.map_y, hx, hy);
            // A unit the player cannot see is dropped, so the click acts on the bare hex and does
            // not give the unit away.
            if (target && !visible_to_player(target)) target = nullptr;
            pjednotka actor = acting_unit();
            issue_command_at(default_command_kind(actor, target, hx, hy, false), target, hx, hy);
        } else if (ps.left_pressed) {
            // A left press in normal mode does nothing yet; clearing consumed lets the release
            // decide between a click and a selection box.
            ps.consumed = false;
        }
        return;
    }
    if (input_mode == input_mode_target) {
        // The command may be finished by this press, leaving normal mode by the time the button is
        // released. With consumed set, release_rule does not also select the unit under the
        // pointer.
        ps.consumed = true;
        if (!info_unit && selection_count != 1) return;
        if (ps.right_pressed && (pending_target_kind == 5 || pending_target_kind == 41)) {
            // While a building is being placed, the right button turns it one step, from 5 back to
            // 0, and does not cancel as it does for other commands.
            placement_cursor.dir = static_cast<uint8_t>((placement_cursor.dir + 1) % 6);
            return;
        }
        pjednotka target = unit_under_pointer(ps.map_x, ps.map_y, hx, hy);
        if (target && !visible_to_player(target)) target = nullptr;
        command_at_target_unit(target, hx, hy);
        // A right press tries the command and then ends it in any case. A left press on an
        // unsuitable target leaves it waiting for another try.
        if (ps.right_pressed) cancel_command();
        return;
    }
    if (input_mode == input_mode_formation) {
        if (ps.right_pressed) {
            rotate_formation(ps.shift ? -1 : 1);
        } else if (ps.left_pressed && info_unit && !ingame_video) {
            map_pixel_to_hex(ps.map_x, ps.map_y, hx, hy);
            std::vector<tformationmember> members;
            // The offsets dx and dy are relative to the hex under the pointer, the same ones
            // draw_mouse_cursor used to draw the markers.
            for (const tformationentry& e : formation) members.push_back({e.unit, e.dx, e.dy});
            encode_formation_move(hx, hy, members, ps.shift);
            // From where each member's target was drawn to that target's hex.
            if (map_pointer_hooks.add_click_marker)
                for (size_t i = 0; i < formation_markers.size() && i < formation.size(); ++i)
                    map_pointer_hooks.add_click_marker(formation_markers[i][0], formation_markers[i][1],
                                                       hx + formation[i].dx, hy + formation[i].dy, nullptr, 1);
        }
    }
}

void release_rule() {
    if (input_mode != input_mode_normal) return;
    if (ps.left_released && ps.dragging) {
        // The box replaces the selection unless Shift is held and the info unit is not a building,
        // in which case the units in the box are added to it.
        if (!(ps.shift && info_unit && info_unit->kind != kind_building)) deselect_all();
        box_select();
        record_selection();
        ps.dragging = false;
        return;
    }
    // A plain click selects on release, not on press, because only then is it certain that no box
    // was drawn. The drag case above has already returned.
    if (ps.left_released && !ps.consumed && !interface_hidden) {
        ps.frame = 2;
        int32_t hx = 0, hy = 0;
        pjednotka u = unit_under_pointer(ps.map_x, ps.map_y, hx, hy);
        if (u && visible_to_player(u)) {
            select_unit(u, ps.flags, false);
            record_selection();
            if ((u->selected & 1) && random_stream_7(100) < 80 && hit_hooks.reaction) hit_hooks.reaction(u, 0, 7, false);
        }
    } else if (ps.right_released && !ps.consumed && !interface_hidden && map_definitions.mouse_texts) {
        show_input_flags();
    }
}

void double_click_rule() {
    if (input_mode != input_mode_target) {
        int32_t hx = 0, hy = 0;
        pjednotka u = unit_under_pointer(ps.map_x, ps.map_y, hx, hy);
        if (u && visible_to_player(u)) {
            select_unit(u, ps.flags, false);
            record_selection();
        }
    }
    // The release that follows the double click would otherwise select the unit a second time.
    ps.consumed = true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Events

void map_pointer_event(int32_t x, int32_t y, uint32_t flags) {
    // The event gives a position within the view; adding the view's origin makes it a map
    // position, in which the rules, the box and the picking work.
    ps.map_x = view.x + x;
    ps.map_y = view.y + y;
    const uint32_t old = ps.flags;
    ps.flags = flags;
    ps.shift = (flags & input_shift) != 0;
    ps.alt = (flags & input_alt) != 0;
    ps.ctrl = (flags & input_ctrl) != 0;
    // A press is a button bit that was off in the last event and is on now, a release the reverse.
    // This is why whoever alters ps.flags must leave the button bits alone.
    ps.left_pressed = !(old & input_left) && (flags & input_left);
    ps.left_released = (old & input_left) && !(flags & input_left);
    ps.right_pressed = !(old & input_right) && (flags & input_right);
    ps.right_released = (old & input_right) && !(flags & input_right);
    if (ps.left_pressed) {
        ps.box_x1 = ps.box_x2 = ps.map_x;
        ps.box_y1 = ps.box_y2 = ps.map_y;
        ps.pressed_in_map = true;
        ps.dragging = false;
    } else if ((flags & input_left) && input_mode == input_mode_normal && ps.pressed_in_map) {
        ps.box_x2 = ps.map_x;
        ps.box_y2 = ps.map_y;
        // The distance is the sum of both axes: 6 and 4 pixels make 10 and are still a click, 6
        // and 5 make 11 and start the box. Once set, dragging stays on even if the pointer comes
        // back.
        if (std::abs(ps.box_x2 - ps.box_x1) + std::abs(ps.box_y2 - ps.box_y1) > 10) ps.dragging = true;
    }
    // At most one rule runs per event. A double click goes ahead of the left press it arrives
    // with, but a right press in the same event goes to press_rule.
    if ((flags & input_double) && !ps.right_pressed) double_click_rule();
    else if (ps.left_pressed || ps.right_pressed) press_rule();
    else if (ps.left_released || ps.right_released) release_rule();
    if (ps.left_released) ps.pressed_in_map = false;
}

// map_x and map_y are map positions, so they shift with the view when it scrolls under a mouse at
// rest; otherwise the cursor would be chosen for the old place until the next mouse event.
void pointer_view_scrolled(int32_t dx, int32_t dy) {
    ps.map_x += dx;
    ps.map_y += dy;
    ps.box_x1 += dx;
    ps.box_y1 += dy;
}

bool issue_command(int32_t kind, int32_t unit_id, int32_t x, int32_t y) {
    return issue_command_at(kind, unit_id > 0 ? unit_by_id(unit_id) : nullptr, x, y);
}

// Returns true when an order was encoded, and false for an unknown kind, a missing or unsuitable
// target, or during an ingame video. The order letters take either a unit's id or a hex, and the
// flags come from ps.flags, so those must be up to date before the call.
bool issue_command_at(int32_t kind, pjednotka t, int32_t x, int32_t y) {
    if (ingame_video || kind <= 0) return false;
    const bool append = append_flag(), main_only = main_only_flag();
    const auto mark = [&](int32_t kind_of_marker) { marker(kind_of_marker, x, y, t); };
    // For commands that need a unit: without one nothing is encoded and no marker appears. The
    // tests before the calls below short-circuit, so an unsuitable unit gives false in the same
    // way.
    auto unit_order = [&](uint8_t letter, int32_t mark_kind) {
        if (!t) return false;
        encode_order_unit(letter, t->id, main_only, append);
        mark(mark_kind);
        return true;
    };
    switch (kind) {
        case 1:
        case 30:
            if (t && t->kind == kind_crate) {
                // The crate's own hex is sent instead of the clicked one, since the pointer can
                // pick a crate from a neighbouring hex.
                encode_order_to('c', t->x, t->y, append, main_only);
                mark(3);
            } else if (t) {
                encode_order_unit(0x82, t->id, main_only, append);
                mark(3);
            } else {
                encode_move_order(x, y, main_only, append);
                mark(1);
            }
            return true;
        case 2:
            if (t) {
                encode_order_unit('A', t->id, main_only, append);
            } else {
                // With no unit as target, the content of the hex picks the letter: '|' if
                // something is there, 'a' if it is empty.
                encode_order_to(hex_content(x, y) != 0 ? '|' : 'a', x, y, append, main_only);
            }
            mark(2);
            return true;
        case 3: return is_human_or_mastodont(t) && unit_order('L', 3);
        case 4: return is_machine(t) && unit_order('R', 3);
        case 5:
            encode_build_order(x, y, main_only, append, ghost_state.def, placement_cursor.dir);
            mark(2);
            return true;
        case 6: return is_building(t) && unit_order('r', 3);
        case 7:
        case 8: {
            const pjednotka there = unit_on_hex(x, y);
            // The hex is looked up again instead of using t, because t may have been picked from
            // beside it. A crate counts as nothing there and gives id 0.
            const int32_t id = there && there->kind != kind_crate ? there->id : 0;
            encode_place_charge(kind == 8, id, x, append, main_only, y);
            mark(2);
            return true;
        }
        case 9: {
            if (!t) return false;
            const pjednotka op = remote_operator_for(t);
            encode_order_unit_par('l', t->id, unit_id_of(op), append, main_only);
            return true;
        }
        case 11:
        case 25:
            if (is_human_or_mastodont(t)) {
                encode_order_unit_to('T', t->id, 0, append, main_only, 0);
                mark(3);
            } else {
                encode_order_unit_to('T', 0, x, append, main_only, y);
                mark(1);
            }
            return true;
        case 12: case 13: case 14: case 15: {
            // A building gets 1, 2, 3 or 5 for the kinds 12 to 15. For crates, 12 to 14 give the
            // material as kind - 11, so 14 looks for material 3, while 15 takes any crate.
            static constexpr std::array<int32_t, 4> pars{1, 2, 3, 5};
            if (is_building(t)) {
                encode_order_unit_par('<', t->id, pars[static_cast<size_t>(kind - 12)], append, main_only);
                mark(3);
                return true;
            }
            const pjednotka crate = crate_at(x, y, kind == 15 ? 0 : kind - 11);
            if (!crate) return false;
            encode_order_to('N', crate->x, crate->y, append, main_only);
            mark(3);
            return true;
        }
        case 16:
        case 17:
            encode_order_to(kind == 16 ? '%' : '&', x, y, append, main_only);
            mark(2);
            return true;
        case 18: return unit_order('O', 3);
        case 19: return unit_order(0x84, 3);
        case 20: return unit_order('E', 3);
        case 21: return unit_order(0x86, 3);
        case 22:
            encode_order_to('c', x, y, append, main_only);
            mark(3);
            return true;
        case 23: return unit_order(0x87, 3);
        case 24: return unit_order(0x88, 1);
        case 26:
            encode_order_to_par('e', x, y, append, main_only, pending_command_choice);
            mark(2);
            return true;
        case 28: return unit_order(0x89, 3);
        case 29: return is_vehicle(t) && unit_order('h', 2);
        case 31:
            if (!t) return false;
            // From a building the order names the cargo kind it holds; other units get 5, the same
            // number kind 15 sends.
            encode_order_unit_par('<', t->id, is_building(t) ? t->cargo_kind : 5, append, main_only);
            mark(3);
            return true;
        case 32:
            if (!object_at_hex(x, y)) return false;
            encode_order_to('g', x, y, append, main_only);
            mark(2);
            return true;
        case 33:
            if (!info_unit) return false;
            if (t && unit_building_kind(t) == 30) {
                encode_order_to('G', t->x, t->y, append, main_only);
            } else {
                const int32_t gx = t ? t->x : x, gy = t ? t->y : y;
                // Away from a building of kind 30 the order is given only where the info unit's
                // side can see a deposit, so the order does not reveal a hidden one.
                if (!xenorium_deposit_visible_at(gx, gy, info_unit->side)) return false;
                encode_order_to('G', gx, gy, append, main_only);
            }
            mark(2);
            return true;
        case 34: return (is_person(t) || unit_is_driven(t)) && unit_order('t', 2);
        case 35: return unit_order(0x8A, 3);
        case 37: return is_building(t) && unit_order('Y', 2);
        case 38: return is_building(t) && unit_order('Q', 2);
        case 40:
            encode_order_to_par('q', x, y, append, main_only, pending_command_choice);
            mark(2);
            return true;
        case 41:
            encode_order_to_par('X', x, y, append, main_only, placement_cursor.dir);
            mark(2);
            return true;
        case 42: return unit_order(0x8B, 3);
        case 43:
        case 44:
        case 51: {
            if (!info_unit) return false;
            int32_t fx = x, fy = y;
            // Works on something remembered in the fog: the search is for a crate with kind 44 and
            // for a building with 43 and 51. The order takes fx and fy, while the marker stays
            // with the clicked hex.
            if (!fog_object_at(fx, fy, kind == 44 ? fog_object_crate : fog_object_building, info_unit->side)) return false;
            if (kind == 51) encode_order_to_par(0x8C, fx, fy, append, main_only, 3);
            else encode_order_to_par('V', fx, fy, append, main_only, kind == 43 ? 3 : 4);
            mark(2);
            return true;
        }
        case 45:
            encode_order_to('|', x, y, append, main_only);
            mark(2);
            return true;
        case 46: {
            if (!is_vehicle(t) || !info_unit) return false;
            const pjednotka actor = target_command_unit(kind);
            const pjednotka op = remote_operator_for(info_unit);
            // If the info unit is itself the operator of the actor, a separate order links the
            // vehicle; otherwise '5' carries the operator found for the info unit, or 0 when there
            // is none.
            if (actor && remote_operator_for(actor) == info_unit) encode_order_unit(0x8F, t->id, main_only, append);
            else encode_order_unit_par('5', t->id, unit_id_of(op), append, main_only);
            return true;
        }
        case 47:
            if (!is_vehicle(t)) return false;
            encode_order_unit('6', t->id, main_only, append);
            return true;
        case 48: {
            const int32_t n = pending_command_choice;
            const int32_t type = artefact_target_type(info_unit ? info_unit->side : your_side);
            // Types 4 and 8 to 15 are used on a unit and type 3 on a hex. What remains, including
            // those types without a unit, is sent with zeros, and the slot number n goes along in
            // each case.
            if (t && (type == 4 || (type >= 8 && type <= 15))) encode_order_to_par('7', t->id, 0, append, main_only, n);
            else if (type == 3) encode_order_to_par('7', x, y, append, main_only, n);
            else encode_order_to_par('7', 0, 0, append, main_only, n);
            mark(3);
            return true;
        }
        case 49: return is_building(t) && unit_order(']', 1);
        default: return false;
    }
}

void command_at_target(int32_t unit_id, int32_t x, int32_t y) {
    command_at_target_unit(unit_id > 0 ? unit_by_id(unit_id) : nullptr, x, y);
}

void command_at_target_unit(pjednotka t, int32_t x, int32_t y) {
    const int32_t kind = pending_target_kind;
    const pjednotka actor = target_command_unit(kind);
    // Without an actor of the player's own side nothing is issued, and the command goes on
    // waiting.
    if (!actor || actor->side != your_side) return;
    bool valid = true;
    switch (kind) {
        case 3: case 4: case 6: case 37:
            valid = t && command_applies(actor, t, kind, false, false);
            break;
        case 9: case 38: case 46: case 47: case 49:
            valid = t && command_applies(actor, t, kind, false, true);
            break;
        case 12: case 13: case 14: case 15:
            valid = t && (t->kind == kind_building || t->kind == kind_crate) && command_applies(actor, t, kind, false, true);
            break;
        // First of two steps: a suitable unit changes the waiting kind from 27 to 26, or from 39
        // to 40, and keeps its id as the choice. The mode is not cancelled here, so the next press
        // supplies the hex.
        case 27:
        case 39:
            // The teleport or scientist is chosen; the command waits for the exit's hex.
            if (t && command_applies(actor, t, kind, false, true)) {
                pending_target_kind = static_cast<uint8_t>(kind == 27 ? 26 : 40);
                pending_command_choice = t->id;
            }
            return;
        case 45:
            valid = command_applies_at(actor, nullptr, x, y, false, false, 45);
            break;
        case 48:
            // A unit that the artefact cannot be used on is set aside, and the hex under it is
            // tried instead.
            if (t && !command_applies(actor, t, 48, false, false)) t = nullptr;
            if (!t) valid = command_applies_at(actor, nullptr, x, y, false, false, 48);
            break;
        default: break;
    }
    // Returning before cancel_command keeps the command waiting, so the player can point at
    // another target.
    if (!valid) return;
    // A waiting move over a unit becomes the default command for it: with default_kind 2 the click
    // attacks. update_mouse_cursor stores 0 there when there is no target, so a click on empty
    // ground stays a move.
    const int32_t issued = kind == 1 && ps.default_kind != 0 ? ps.default_kind : kind;
    issue_command_at(issued, t, x, y);
    cancel_command();
}

namespace {

// An order from a panel's click takes that click's Shift and Ctrl, not the map's last event's.
class tclickmodifiers {
public:
    explicit tclickmodifiers(uint32_t flags) : saved_(ps.flags) {
        constexpr uint32_t modifiers = input_shift | input_ctrl;
        ps.flags = (ps.flags & ~modifiers) | (flags & modifiers);
    }
    ~tclickmodifiers() { ps.flags = saved_; }
    // A copy would restore the flags a second time, possibly after they had changed again.
    tclickmodifiers(const tclickmodifiers&) = delete;
    tclickmodifiers& operator=(const tclickmodifiers&) = delete;

private:
    uint32_t saved_;
};

}  // namespace

// The counterpart of the map's rules for a unit shown in a panel. There is no hex under the
// pointer, so the unit's own position is passed on with it.
void click_unit(pjednotka unit, uint32_t flags) {
    if (!unit) return;
    const tclickmodifiers modifiers(flags);
    if (input_mode == input_mode_normal) {
        if (flags & input_left) {
            select_unit(unit, flags, true);
            if ((unit->selected & 1) && random_stream_7(100) < 80 && hit_hooks.reaction) hit_hooks.reaction(unit, 0, 7, false);
            return;
        }
        // The unit counts as the player's present one if it is the info unit, the single selected
        // unit, or a person inside the info unit. A right click then scrolls to it instead of
        // ordering the unit to act on itself.
        const bool own = unit == info_unit || (selection_count == 1 && unit == main_selected_unit) ||
                         (info_unit && unit->kind == kind_person && unit->inside == info_unit);
        if ((flags & input_right) && own) {
            scroll_to_unit = unit->id;
        } else if (info_unit) {
            issue_command_at(default_command_kind(acting_unit(), unit, unit->x, unit->y, false), unit, unit->x, unit->y);
        }
    } else if (input_mode == input_mode_target) {
        command_at_target_unit(unit, unit->x, unit->y);
    }
}

// Gives 0 when no command waiting for a unit is active, 1 when this unit does not suit it and 2
// when it does. A missing actor or unit gives 1.
int32_t command_target_state(pjednotka unit) {
    if (input_mode != input_mode_target) return 0;
    const int32_t k = pending_target_kind;
    const bool takes_unit = k == 3 || k == 4 || k == 6 || k == 9 || (k >= 12 && k <= 15) || k == 27 ||
                            (k >= 37 && k <= 39) || (k >= 46 && k <= 49);
    if (!takes_unit) return 0;
    const pjednotka actor = target_command_unit(k);
    if (!actor || !unit) return 1;
    return command_applies(actor, unit, k, false, true) ? 2 : 1;
}

void reset_pointer_state() {
    ps = tpointerstate{};
    input_mode = input_mode_normal;
    pending_target_kind = 0;
    pending_command_choice = 0;
    ghost_state.state = 0;
    formation.clear();
    formation_markers.clear();
}

void start_building_placement(int32_t kind) {
    const pjednotka actor = acting_unit();
    if (!actor) return;
    input_mode = input_mode_target;
    pending_target_kind = 5;
    ghost_state = tghoststate{};
    ghost_state.def = building_def_index(kind, actor->nation);
    ghost_state.nation = actor->nation;
    ghost_state.side = actor->side;
    ghost_state.builder = actor;
    int32_t hx = 0, hy = 0;
    // The placement starts under the pointer's last known position, as a key or an icon brings
    // none of its own.
    const bool inside = map_pixel_to_hex(ps.map_x, ps.map_y, hx, hy);
    placement_cursor.column = hx;
    placement_cursor.row = hy;
    // The definitions carry no fixed-direction flag: every building starts facing direction 2.
    placement_cursor.dir = 2;
    ghost_lab_extras = {};
    // Only lab kinds get definitions for the two extras. Since ghost_lab_extras was just cleared,
    // the definitions stay 0 for other buildings, although compute_lab_extras still fills in their
    // positions.
    if (kind >= b_lab && kind <= b_lab_full) {
        const int32_t ext = building_def_index(9, actor->nation);
        ghost_lab_extras[0].def = ghost_lab_extras[1].def = ext;
    }
    // Runs once right away, so the ghost has its state and slots before the mouse moves. The
    // builder was just set to this actor, so the call does not cancel.
    placement_update(hx, hy, inside, actor);
}

// ---------------------------------------------------------------------------------------------
// The cursor

void update_mouse_cursor() {
    if (interface_hidden) return;
    if (busy_cursor.load()) {
        // While busy, a clock cursor (85) that is already set is kept; another becomes the default
        // one.
        if (ps.cursor != 85) ps.cursor = 1;
        return;
    }
    ps.cursor = 1;
    ps.colour = 1;
    bool animate = true;
    int32_t hx = 0, hy = 0;
    const bool inside_map = map_pixel_to_hex(ps.map_x, ps.map_y, hx, hy) && !mouse_off_map;
    // A portrait under the pointer stands for its unit and goes before whatever the map has at
    // that place; a negative id means no portrait.
    pjednotka face = face_pointer_unit >= 0 ? unit_by_id(face_pointer_unit) : nullptr;
    pjednotka target = face ? face : unit_under_pointer(ps.map_x, ps.map_y, hx, hy);
    tenvironment_object* object = target ? nullptr : object_at_hex(hx, hy);
    if (target && !visible_to_player(target)) target = nullptr;
    const pjednotka actor = acting_unit();
    bool fogged = false;
    if (fog_mode == 0 && inside_map &&
        ((!target && hex_fog_state(hx, hy) != 0) ||
         (target && target->seen_by[static_cast<size_t>(std::clamp(your_fog_side(), 0, 8))] == 0))) {
        fogged = true;
        // With the target dropped, neither the cursor nor its colour shows that an unseen unit
        // stands in the fog. The side is clamped to 0 to 8 for the seen_by index.
        target = nullptr;
        if (actor) ps.cursor = 53;
    }
    ps.colour = relation_colour(actor, target);
    bool valid = false;
    int32_t dk = 0;
    if (input_mode == input_mode_normal) {
        // The same question press_rule asks on a right press, with the same actor rule, so a
        // change to one has to be made in the other too.
        dk = actor && inside_map ? default_command_kind(actor, target, hx, hy, false) : 0;
        ps.default_kind = dk;
        valid = dk != 0;
        switch (dk) {
            case 1: case 30: ps.cursor = 53; break;
            case 2: ps.cursor = 52; break;
            case 3: ps.cursor = 54; break;
            case 4: ps.cursor = 55; break;
            case 6: ps.cursor = 59; break;
            case 11: ps.cursor = 60; break;
            case 18: case 35: ps.cursor = 61; break;
            case 19: ps.cursor = 67; break;
            case 20: case 23: ps.cursor = 62; break;
            case 21: ps.cursor = 57; break;
            case 22: ps.cursor = 68; break;
            case 24: case 42: ps.cursor = 82; break;
            case 25: ps.cursor = 65; break;
            case 28: ps.cursor = 72; break;
            case 31: ps.cursor = 83; break;
            // In the fog a command without its own case keeps the move cursor set above, which the
            // block below then refines for 43, 44 and 51.
            default: ps.cursor = fogged && actor && dk != 0 ? ps.cursor : 1; break;
        }
        if (fogged) {
            if (dk == 0) ps.cursor = 1;
            else if (dk == 43 || dk == 44) ps.cursor = 52, ps.colour = 3;
            else if (dk == 51) ps.cursor = 62;
        }
        // These steps run in order and each looks at what the one before left. Impassable ground
        // first turns 53 into 84; only a cursor that is still 53 can become the patrol cursor 66,
        // and then the follow cursor 73.
        if (dk != 30 && inside_map && actor) {
            if (ps.cursor == 53) {
                if (actor->kind != kind_building) {
                    // For a building it is the first occupant that would walk out, so the ground
                    // is tested for that one; an empty building shows the default cursor.
                    if (cannot_enter(actor, hx, hy)) ps.cursor = 84;
                } else if (actor->occupant_count == 0 || cannot_enter(actor->occupants[1], hx, hy)) {
                    ps.cursor = 1;
                }
            }
            if (ps.cursor == 52 && object) ps.colour = 4;
            if (ps.cursor == 53 && on_task_path(actor, hx, hy, target)) ps.cursor = 66;
            if (ps.cursor == 53 && target && target != actor && unit_can_act(target) && is_moving_body(target) && !fogged)
                ps.cursor = 73;
        }
    } else if (input_mode == input_mode_target) {
        const int32_t k = pending_target_kind;
        valid = actor && command_applies_at(actor, target, hx, hy, false, false, k);
        if (!valid) ps.colour = 1;
        const bool building_actor = actor && actor->kind == kind_building;
        switch (k) {
            case 1: {
                dk = actor && inside_map ? default_command_kind(actor, target, hx, hy, false) : 0;
                // Kept only over a target, as command_at_target_unit uses it to replace a waiting
                // move.
                ps.default_kind = target ? dk : 0;
                ps.cursor = 3;
                // Over a unit that would be followed rather than fought the cursor says so.
                if (target && target != actor && unit_can_act(target) && is_moving_body(target) && !is_enemy_of(actor, target))
                    ps.cursor = 23;
                break;
            }
            case 2:
            case 34:
                ps.cursor = 2;
                if (object && actor && has_chassis_look_12(actor) && destructible(object)) {
                    ps.colour = 4;
                    valid = true;
                }
                break;
            case 3: ps.cursor = 4; break;
            case 4: ps.cursor = 5; break;
            case 5:
            case 41:
                ps.cursor = 7;
                // The placement is brought up to date with each cursor update, so the ghost
                // follows the view as well as the mouse. It also sets the colour to 0.
                placement_update(hx, hy, inside_map, actor);
                break;
            case 6: ps.cursor = 9; break;
            case 7: case 8: ps.cursor = valid ? 8 : 19; break;
            case 9: ps.cursor = valid ? 26 : 29; break;
            case 11: ps.cursor = 10; break;
            case 12: case 13: case 14: case 15: case 49: ps.cursor = valid ? 26 : building_actor ? 27 : 26; break;
            case 16: case 17: ps.cursor = 2, ps.colour = 4; break;
            case 25: ps.cursor = 15; break;
            case 26: case 40: ps.cursor = target && target->state != 3 ? 19 : 21; break;
            case 27: case 38: ps.cursor = valid ? 26 : 27; break;
            case 29: ps.cursor = 14; break;
            case 32:
                ps.cursor = 25;
                if (!valid || fogged) animate = false;
                if (valid) ps.colour = 4;
                break;
            case 33:
                ps.cursor = 24;
                if (valid && !target) ps.colour = 4;
                break;
            case 37:
                ps.cursor = valid ? 26 : 27;
                if (valid && target) {
                    const int32_t value = building_refund_value(target, 0.5)[1];
                    // The refund is rounded to the nearest ten by integer division: 44 gives 49 /
                    // 10 * 10 = 40, and 45 gives 50.
                    show_side_message(actor->side, filled_text(371, (value + 5) / 10 * 10), 100, 0);
                }
                break;
            case 39: ps.cursor = valid ? 26 : 29; break;
            case 43: case 44: ps.cursor = 2, ps.colour = 3; break;
            case 45: ps.cursor = 2, ps.colour = 1; break;
            case 46: case 47: ps.cursor = valid ? 26 : 28; break;
            case 48: {
                const int32_t type = artefact_target_type(actor ? actor->side : your_side);
                // A type 3 artefact aims at ground, so it takes the move cursor. For the others an
                // unsuitable target shows what is wanted: a person, a vehicle or a building, by
                // type.
                if (type == 3) ps.cursor = 3;
                else if (valid) ps.cursor = 26;
                else if (type == 5 || type == 9 || type == 13) ps.cursor = 29;
                else if (type == 6 || type == 10 || type == 14) ps.cursor = 28;
                else if (type == 7 || type == 11 || type == 15) ps.cursor = 27;
                else ps.cursor = 26;
                break;
            }
            case 51: ps.cursor = 12, ps.colour = 3; break;
            default: break;
        }
        if (k != 32 && ps.cursor == 3 && actor && !building_actor && inside_map) {
            // default_kind 30 is left out because that command does not enter the hex as a plain
            // move does; a unit in state 4 does not excuse impassable ground either.
            if (cannot_enter(actor, hx, hy) && (!target || target->state == 4) && ps.default_kind != 30) ps.cursor = 19;
            else if (on_task_path(actor, hx, hy, target)) ps.cursor = 16;
        }
    }
    if (mouse_off_map) {
        if (ps.cursor == 53) ps.cursor = 1;
        if (input_mode == input_mode_normal) {
            // Marks the cases in which a right click on the portrait makes click_unit scroll to
            // the unit.
            if (face && (face == actor || (face->kind == kind_person && face->inside && face->inside == actor) ||
                         (selection_count == 1 && face == main_selected_unit)))
                ps.cursor = 74;
        } else if (input_mode == input_mode_target) {
            const int32_t c = ps.cursor;
            const bool kept = c == 20 || (c >= 26 && c <= 29) || c == 85;
            // Off the map, pictures that would point at ground make no sense, so they go back to
            // the default. The selecting cursors, the clock and a valid target under a portrait
            // keep theirs.
            if (!kept && !(face && valid)) ps.cursor = 1;
        }
    }
    const int32_t c = ps.cursor;
    // Colour 1 means no target, so the cursor then moves only for a valid command. The listed
    // states move regardless, even where animate was switched off above.
    ps.animate = (animate && (ps.colour != 1 || valid)) || c == 3 || c == 8 || c == 20 || c == 21 || c == 27 ||
                 c == 28 || c == 29;
}

void draw_mouse_cursor() {
    if (ps.dragging && input_mode == input_mode_normal && map_pointer_hooks.overlay_line) {
        const int32_t x1 = ps.box_x1, y1 = ps.box_y1, x2 = ps.box_x2, y2 = ps.box_y2;
        map_pointer_hooks.overlay_line(x1, y1, x2, y1);
        map_pointer_hooks.overlay_line(x2, y1, x2, y2);
        map_pointer_hooks.overlay_line(x2, y2, x1, y2);
        map_pointer_hooks.overlay_line(x1, y2, x1, y1);
    }
    if (input_mode == input_mode_normal && (ps.flags & input_left)) {
        ps.frame = 1;
    } else if (ps.animate) {
        // Each frame lasts 160 ms, so 480 ms gives frame 4. Frame 1 is kept for the cursor at rest
        // and is replaced by 2, which makes the cycle 2, 2, 3, 4, 5, 6.
        ps.frame = 1 + static_cast<int32_t>(platform::monotonic_ms() / 160 % 6);
        if (ps.frame == 1) ps.frame = 2;
    } else {
        ps.frame = 1;
    }
    if (input_mode == input_mode_formation) {
        // Rebuilt at each drawing, as press_rule starts the click markers from these points. The
        // list may end up shorter than the formation because of its limit, so readers have to
        // check both sizes.
        formation_markers.clear();
        int32_t hx = 0, hy = 0;
        map_pixel_to_hex(ps.map_x, ps.map_y, hx, hy);
        for (const tformationentry& e : formation) {
            if (formation_markers.size() >= formation_marker_max) break;
            const int32_t tx = hx + e.dx, ty = hy + e.dy;
            int32_t sx = 0, sy = 0;
            hex_screen_xy_flat(tx, ty, sx, sy);
            // The flat position is raised by 3 pixels for each step of the hex's height; a hex
            // outside the map stays flat.
            if (const thex* h = hex_at(tx, ty)) sy -= 3 * h->height;
            formation_markers.push_back({sx, sy});
            if (map_pointer_hooks.draw_map_cursor) map_pointer_hooks.draw_map_cursor(3, ps.colour, ps.frame, sx, sy);
        }
    }
    if (!mouse_layer || interface_hidden) return;
    // Cleared before the picture is looked up, so a state without a picture leaves an empty layer
    // and not the last cursor.
    clear_layer(mouse_layer.get(), 0);
    tcursorentry* entry = cursor_entry(ps.cursor);
    if (!entry || !entry->set) return;
    int32_t frame = ps.frame;
    // Sets can have fewer than six frames; beyond their count the first is shown.
    if (frame > entry->set->Count()) frame = 1;
    const size_t colour = static_cast<size_t>(std::clamp(ps.colour, 0, 4));
    // Colours 1 to 4 use their own variant if the set has one, and otherwise the plain palette.
    const uint16_t* palette = colour > 0 && entry->variants[colour] ? entry->variants[colour].get() : entry->palette.get();
    if (palette) entry->set->Draw(mouse_layer.get(), 31, 31, static_cast<uint16_t>(frame), palette);
}

void draw_plain_cursor() {
    if (!mouse_layer) return;
    clear_layer(mouse_layer.get(), 0);
    tcursorentry* entry = cursor_entry(1);
    if (entry && entry->set && entry->palette) entry->set->Draw(mouse_layer.get(), 31, 31, 1, entry->palette.get());
}

void create_cursor_layer() {
    mouse_layer = create_layer(cursor_size, cursor_size, "mouse");
    cursor_layer_hook = [] { return static_cast<const tlayer*>(mouse_layer.get()); };
    draw_plain_cursor();
}

void free_cursor_layer() {
    if (!mouse_layer) return;
    // The hook hands out a pointer to the layer, so it is taken away before the layer is freed.
    cursor_layer_hook = nullptr;
    mouse_layer.reset();
    // The menus after the game show the mouse thread's arrow again, not the game's last cursor.
    std::lock_guard<std::recursive_mutex> guard(surface_mutex);
    set_cursor_image(0);
}

const tlayer* cursor_layer() { return mouse_layer.get(); }

void show_input_flags() {
    std::string text;
    if (ps.shift) text += 's';
    if (ps.ctrl) text += 'c';
    if (ps.alt) text += 'a';
    if (ps.flags & input_left) text += 'L';
    if (ps.flags & input_right) text += 'R';
    if (ps.dragging) text += 'D';
    if (map_pointer_hooks.show_debug_text) map_pointer_hooks.show_debug_text(text, 20);
}

// ---------------------------------------------------------------------------------------------
// Picking

namespace {

bool pickable(pjednotka u) { return u && (u->kind == kind_crate || (u->action != 51 && u->action != action_off_map)); }

bool hit_by_size(pjednotka u, int32_t dx, int32_t dy, int32_t d) {
    // d is a squared distance, so 900, 1600 and 2500 are radii of 30, 40 and 50 pixels. The
    // smallest size also takes a box 39 pixels high above its foot: at dx 0 and dy -39 the
    // adjusted d is 27 * 27 = 729, too far for the circle, but the box accepts it.
    switch (u->kind == kind_person ? 1 : u->footprint_kind) {
        case 1: return d < 170 || (dx >= -13 && dx <= 13 && dy >= -39 && dy <= 0);
        case 2: return d < 325;
        case 3: return d <= 900;
        case 4: return d <= 1600;
        case 5: return d <= 2500;
        default: return false;
    }
}

}  // namespace

pjednotka unit_under_pointer(int32_t x, int32_t y, int32_t& hx, int32_t& hy) {
    // hx and hy are filled in even if a unit is found, so callers get the hex under the pointer,
    // which need not be the unit's own hex.
    map_pixel_to_hex(x, y, hx, hy);
    if (face_pointer_unit >= 0) return unit_by_id(face_pointer_unit);
    const size_t fog_side = static_cast<size_t>(std::clamp(your_fog_side(), 0, 8));
    pjednotka best = nullptr;
    for (int32_t id = 1; id <= jednotky_max_id && id <= max_units; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u->action == 51 || u->action == action_off_map) continue;
        if (fog_mode == 0 && u->seen_by[fog_side] == 0) continue;
        if (u->kind == kind_person && u->inside) continue;
        const int32_t dx = x - u->screen_x, dy = y - u->screen_y;
        // A pointer a little above the unit counts as level with it; higher up, the unit is
        // taken to stand 12 pixels higher.
        const int32_t ey = dy < 0 && dy > -32 ? 0 : dy <= -32 ? dy + 12 : dy;
        const int32_t d = dx * dx + ey * ey;
        if (!hit_by_size(u, dx, dy, d)) continue;
        // Of overlapping units the one lowest on the screen wins, as it stands in front. On equal
        // height the lower id stays.
        if (!best || u->screen_y > best->screen_y) best = u;
    }
    if (best) return best;
    if (hex_outside_map(hx, hy)) return nullptr;
    // No unit was near enough, so the hexes are tried: the pointer's own first, then two in the
    // next row, whose units can reach up over it. A crate counts here only on the pointer's own
    // hex.
    for (const auto& [ox, oy] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
        const pjednotka u = unit_on_hex(hx + ox, hy + oy);
        if (u && u->kind != kind_crate && pickable(u)) return u;
        if (u && u->kind == kind_crate && ox == 0 && oy == 0) return u;
    }
    // A building two rows down reaches up over the hex, unless it is an extension or a building
    // of seven hexes (but for nation 1's xenorite power plant).
    if (const pjednotka b = unit_on_hex(hx + 1, hy + 2); b && b->kind == kind_building && pickable(b)) {
        const int32_t k = unit_building_kind(b);
        const bool seven = b->shape && b->shape->count() == 7;
        if (!is_extension_kind(k) && (!seven || (k == b_xenorite_power && b->nation == 1))) return b;
    }
    for (const auto& [ox, oy] : {std::pair{0, 1}, std::pair{1, 1}}) {
        if (const pjednotka c = crate_at(hx + ox, hy + oy, 0)) {
            // A crate in a lower hex is the last resort, and the returned hex moves to it, so the
            // command is judged and given for the crate's place.
            hx += ox;
            hy += oy;
            return c;
        }
    }
    return nullptr;
}

tenvironment_object* object_at_hex(int32_t x, int32_t y) {
    const thex* h = hex_at(x, y);
    return h ? h->env_object : nullptr;
}

bool map_pixel_to_hex(int32_t x, int32_t y, int32_t& col, int32_t& row) {
    if (pixel_to_nearest_hex(x, y, col, row)) return true;
    // Outside the map the result is a hex one row past the last, not the caller's old values, so
    // that a later bounds test refuses it.
    col = 0;
    row = map_geometry ? map_geometry->last_hex_row + 1 : 0;
    return false;
}

bool map_pixel_to_corner(int32_t x, int32_t y, int32_t& col, int32_t& row, int32_t& node) {
    node = 0;
    if (!map_pixel_to_hex(x, y, col, row)) return false;
    int32_t nc = 0, nr = 0;
    hex_center_node(col, row, nc, nr);
    // Node 0 is the centre and 1 to 6 are the nodes around it; the returned number is the index in
    // this table, so its order is part of the result.
    static constexpr std::array<std::array<int32_t, 2>, 7> steps{{{0, 0}, {0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}}};
    int64_t best = -1;
    for (size_t i = 0; i < steps.size(); ++i) {
        const int32_t c = nc + steps[i][0], r = nr + steps[i][1];
        if (node_outside_map(c, r)) continue;
        int32_t sx = 0, sy = 0;
        node_screen_xy(c, r, sx, sy);
        // Computed in 64 bits, since the square of a large pixel distance can exceed 32 bits. On a
        // tie the earlier node is kept.
        const int64_t d = int64_t{sx - x} * (sx - x) + int64_t{sy - y} * (sy - y);
        if (best < 0 || d < best) {
            best = d;
            node = static_cast<int32_t>(i);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Installation

namespace {

struct tsavedpointerhooks {
    bool installed = false;
    void (*unit_removed)(pjednotka) = nullptr;
    tscriptselectionhooks script{};
    void (*select_only)(pjednotka) = nullptr;
    std::function<void()> local_side_changed;
    std::function<void()> init_presentation, prepare_presentation, begin_presentation, close_presentation;
    tselectionhooks selection{};
    std::function<void()> draw_cursor_layer;
    void (*pointer_overlay)() = nullptr;
    bool overlay_pass = false;  // the input's overlay stands in for the map view's overlay pass
};
tsavedpointerhooks saved;

// The former hook runs first and may be empty. It is held by value, so the copy in saved remains
// for clear_map_pointer_hooks.
std::function<void()> after(std::function<void()> first, void (*then)()) {
    return [first = std::move(first), then] {
        if (first) first();
        then();
    };
}

bool mouse_screen_position(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    // Before the window and the display are ready the outputs are left untouched, so the caller
    // must look at the result first.
    if (!main_window || !display_ready.load()) return false;
    main_window->mouse_position(x, y);
    width = screen_width;
    height = screen_height;
    return true;
}

void select_only(pjednotka unit) {
    deselect_all();
    select_unit(unit, 0, true);
}

void stop_selection_sound(pjednotka unit) { stop_select_sounds(unit); }
void play_selection_sound(pjednotka unit) {
    if (unit->kind == kind_vehicle) play_vehicle_select_sound(unit);
    else if (unit->kind == kind_building) play_building_sound(unit);
}

void close_pointer() {
    free_selection_groups();
    free_cursor_layer();
    cancel_command();
}

}  // namespace

void install_map_pointer_hooks() {
    // Installing twice would save this code's own hooks as the former ones and chain them to
    // themselves.
    if (saved.installed) return;
    saved.installed = true;
    presentation_hooks.map_mouse = map_pointer_event;
    presentation_hooks.mouse_screen_position = mouse_screen_position;
    presentation_hooks.view_scrolled = pointer_view_scrolled;
    presentation_hooks.update_mouse_cursor = update_mouse_cursor;
    saved.unit_removed = unit_removed_hook;
    unit_removed_hook = forget_info_unit;
    saved.script = script_selection_hooks;
    script_selection_hooks.set_unit_selected = set_unit_selected;
    script_selection_hooks.pick_main_selected_unit = pick_main_selected_unit;
    saved.select_only = dialog_log_hooks.select_only;
    dialog_log_hooks.select_only = select_only;
    saved.local_side_changed = zuve_engine_variable_hooks.local_side_changed;
    zuve_engine_variable_hooks.local_side_changed = after(saved.local_side_changed, deselect_all);
    // The whole set is saved although three of its members are replaced, because clearing puts it
    // back as a whole.
    saved.selection = selection_hooks;
    selection_hooks.play_selection_sound = play_selection_sound;
    selection_hooks.stop_selection_sound = stop_selection_sound;
    selection_hooks.reset_sound_slots = reset_unit_sound_slots;
    saved.init_presentation = game_start_hooks.init_presentation;
    saved.prepare_presentation = game_start_hooks.prepare_presentation;
    saved.begin_presentation = game_start_hooks.begin_presentation;
    saved.close_presentation = game_start_hooks.close_presentation;
    game_start_hooks.init_presentation = after(saved.init_presentation, create_cursor_layer);
    game_start_hooks.prepare_presentation = after(saved.prepare_presentation, init_selection_groups);
    // The pointer state is reset at each start of a game, so a waiting command, a formation or a
    // held button from the last game does not carry over.
    game_start_hooks.begin_presentation = after(saved.begin_presentation, reset_pointer_state);
    game_start_hooks.close_presentation = after(saved.close_presentation, close_pointer);
    saved.draw_cursor_layer = draw_cursor_layer;
    draw_cursor_layer = draw_plain_cursor;
    saved.pointer_overlay = pointer_overlay_hook;
    pointer_overlay_hook = draw_mouse_cursor;
    // The overlay pass draws the input's overlay among its items; until a pass is installed the
    // map view's overlay step draws the input's overlay alone.
    if (!map_view_passes.overlay_pass) {
        map_view_passes.overlay_pass = draw_mouse_cursor;
        saved.overlay_pass = true;
    }
}

void clear_map_pointer_hooks() {
    if (!saved.installed) return;
    presentation_hooks.map_mouse = nullptr;
    presentation_hooks.mouse_screen_position = nullptr;
    presentation_hooks.view_scrolled = nullptr;
    presentation_hooks.update_mouse_cursor = nullptr;
    unit_removed_hook = saved.unit_removed;
    script_selection_hooks = saved.script;
    dialog_log_hooks.select_only = saved.select_only;
    zuve_engine_variable_hooks.local_side_changed = std::move(saved.local_side_changed);
    // Puts back also those members that were changed after the install, such as
    // build_construction_lists by install_map_keys. Hooks installed later must therefore be
    // cleared first.
    selection_hooks = saved.selection;
    game_start_hooks.init_presentation = std::move(saved.init_presentation);
    game_start_hooks.prepare_presentation = std::move(saved.prepare_presentation);
    game_start_hooks.begin_presentation = std::move(saved.begin_presentation);
    game_start_hooks.close_presentation = std::move(saved.close_presentation);
    draw_cursor_layer = std::move(saved.draw_cursor_layer);
    pointer_overlay_hook = saved.pointer_overlay;
    // Taken out only if it was put in here and is still in place, so a pass installed since then
    // is left alone.
    if (saved.overlay_pass && map_view_passes.overlay_pass == draw_mouse_cursor) map_view_passes.overlay_pass = nullptr;
    free_cursor_layer();
    // Comes after the hooks have been moved out of saved. It also clears installed, so the hooks
    // can be installed again.
    saved = tsavedpointerhooks{};
}

}  // namespace vnta
