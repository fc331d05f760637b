// Built-ins that create people, vehicles, buildings, crates and resource heaps from the creation
// parameters (the uc_, hc_, vc_ and bc_ engine variables), put units on the map at a hex, in an
// area, near a hex or anywhere, seat a person in a vehicle or building, link a remote vehicle,
// mark and unmark deposits, and take units off the map, destroy or kill them. They act on the
// world at once, on every peer alike: random positions come from stream 12, crate directions and
// arrival offsets from stream 15.
#include <algorithm>
#include <utility>

#include "base/random_streams.hpp"
#include "script/builtin_families.hpp"
#include "zuve/mission_variables.hpp"
#include "script/unit_map_presence.hpp"
#include "sim/base_rules.hpp"
#include "sim/grass.hpp"
#include "world/map_marks.hpp"
#include "world/multi_def.hpp"
#include "sim/side_contacts.hpp"
#include "world/sim_globals.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_removal.hpp"
#include "world/areas.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_grid.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

namespace {

// The random positions are drawn this often; only the first tries - 1 are tested, the last one is
// stored untested.
constexpr int32_t placement_draws = 100;
// Ticks until an announced person arrives, and the materialisation's length.
constexpr int32_t human_arrival_delay = 525;
constexpr int32_t materialization_action = 21;
constexpr int32_t materialization_ticks = 30;

// Workshops, factories and their extensions: a new one relinks the extensions of its side.
bool links_extensions(int32_t kind) { return kind == b_workshop || kind == b_factory || is_extension_kind(kind); }

// A person inside his container is not on the hex map himself.
bool inside_container(const tclovek* u) { return u->kind == kind_person && u->inside; }

}  // namespace

// ---- On and off the map ----

void place_unit_on_map(pjednotka u, bool materialize) {
    // The hex is not tested here: the caller has set the position and asked can_place_unit first.
    // A unit that is already placed, or a person inside a container, is left alone.
    if (!u || u->placed || inside_container(u)) return;
    u->moving = 0;
    update_unit_and_container_stats(u);
    u->mode_x = u->x;
    u->mode_y = u->y;
    // An announced person is only given his arrival tick and offset. He occupies no hex and placed
    // stays 0 on return, although the placing built-ins already answer true.
    if (materialize && u->kind == kind_person && enable_human_prediction) {
        u->arrival_tick = game_tick + human_arrival_delay;
        draw_arrival_offset(u);
        return;
    }
    occupy_unit_hexes_with_surroundings(u, true);
    units_changed = true;
    u->placed = 1;
    // The driver has no hexes of his own but shares the vehicle's placed flag; removal clears both
    // together.
    if (u->kind == kind_vehicle && u->driver) u->driver->placed = 1;
    u->action_started = 1;
    if (materialize) {
        u->action = materialization_action;
        u->action_duration = materialization_ticks;
        u->action_progress = 0;
        if (unit_step_hooks.materialization_effect) unit_step_hooks.materialization_effect(u->x, u->y, true);
    } else {
        u->action = 0;
        u->action_ref = nullptr;
        u->action_duration = 2;
        u->action_progress = 1;
    }
    // A depot's base has to exist before buildings are linked to bases, and the bases are updated
    // only after the links are made. Other kinds drop their old base number first, so that the
    // linking finds a base for their present position.
    if (u->kind == kind_building) {
        trample_grass_under_unit(u, u->x, u->y, u->dir);
        const int32_t kind = building_kind(u->btype);
        if (!is_depot_kind(kind)) {
            u->base = 0;
        } else if (u->base < 1) {
            create_base(u);
        }
        link_buildings_to_bases();
        if (links_extensions(kind)) link_factory_extensions(u->side);
        update_bases(0);
    } else if (u->kind == kind_vehicle) {
        trample_grass_under_unit(u, u->x, u->y, u->dir);
    }
    set_unit_timestamp(u);
}

// Handles three cases: a unit standing on its own hexes, a person in a vehicle and a person in a
// building. Only the first frees hexes for good. Afterwards the unit still exists and can be
// placed again.
void remove_unit_from_map(pjednotka u) {
    if (!u || !u->placed) return;
    free_unit_tasks(u);
    const pjednotka container = u->kind == kind_person ? u->inside : nullptr;
    if (!container) {
        // A depot hands its base on (or the base goes) before it leaves, so that no base keeps
        // a depot that is off the map.
        if (u->kind == kind_building) remove_base(u);
        vacate_unit_hexes_with_surroundings(u, true);
    } else if (container->kind == kind_vehicle) {
        // The seat is emptied only if this person holds it; his own link to the vehicle is cut in
        // either case.
        if (container->driver == u) container->driver = nullptr;
        u->inside = nullptr;
    } else {
        const bool on_map = container->placed != 0;
        // The building's hexes are released before the occupants change and taken again
        // afterwards, so both steps bracket the change. A building off the map holds none and
        // skips both.
        if (on_map) vacate_unit_hexes(container, true);
        // Occupants are stored from index 1, so the search runs over 1 to occupant_count and
        // leaves element 0 out.
        const auto first = container->occupants.begin() + 1;
        const bool listed = std::find(first, first + container->occupant_count, u) != first + container->occupant_count;
        // leave_building is used only when the building really knows the person, as occupant or
        // driver; otherwise only his own link is cut.
        if (listed || container->driver == u) {
            leave_building(container, u);
        } else {
            u->inside = nullptr;
        }
        if (on_map) occupy_unit_hexes(container, true);
    }
    units_changed = true;
    u->placed = 0;
    u->action = 0;
    u->moving = 0;
    // People inside leave the map with their container but stay seated in it.
    if (u->kind == kind_vehicle && u->driver) u->driver->placed = 0;
    if (u->kind == kind_building) {
        for (int32_t i = 1; i <= u->occupant_count; ++i) {
            if (const pjednotka o = u->occupants[static_cast<size_t>(i)]) o->placed = 0;
        }
        if (u->driver) u->driver->placed = 0;
        // With the number cleared, a depot that is placed again gets a new base.
        u->base = 0;
    }
    // The hooks may be unset, in which case the removal goes on without them.
    if (unit_hooks.free_unit_pictures) unit_hooks.free_unit_pictures(u);
    if (u->kind == kind_vehicle && unit_hooks.cancel_unit_sounds) unit_hooks.cancel_unit_sounds(u);
}

namespace {

// ---- Creating ----

void builtin_create_human(tzuvevalue& result, const ZuveArguments&) {
    // A reference to the request behind the hc_ variables, not a copy, so what is changed here
    // remains for the script's next creation.
    thumancreate& request = hc_request;
    // Takes number, side, place and the other head values from the uc_ variables, replacing any
    // head an earlier call or a loaded character left behind.
    request.head = uc_request;
    request.gallery_mode = request.gallery.empty() ? 0 : 1;
    request.face_seed = 0;
    // The check runs also for an unplaced person: it finds no hex then, but refuses a class
    // without a definition, and it clears the vehicle a former placed request found.
    bool refused = !can_create_human(request);
    if (!request.head.place) request.vehicle = nullptr;
    const bool animal = request.class_ >= 12 && request.class_ <= 21;
    // In multiplayer side 0 may only receive classes 12 to 21; a person of any other class is
    // refused there.
    if (multiplayer && request.head.side == 0 && !animal) refused = true;
    pjednotka p = refused ? nullptr : create_human(request);
    // Holds for one creation only. It is cleared after a refusal too, so it cannot pass to the
    // next person.
    request.unlimited_skills = 0;
    set_var_int(result, p ? p->id : 0);
}

void builtin_create_vehicle(tzuvevalue& result, const ZuveArguments&) {
    tvehiclecreate& request = vc_request;
    request.head = uc_request;
    request.driver = nullptr;  // only a passing check names a driver
    pjednotka v = nullptr;
    // The check runs only for a vehicle that goes on the map; an unplaced one is created directly,
    // with no driver.
    if (!request.head.place || can_create_vehicle(request)) v = create_vehicle(request);
    set_var_int(result, v ? v->id : 0);
}

// The request holds building kinds as the script wrote them, but creation wants the definition
// numbers of the nation. The function swaps these in, creates, and puts the kinds back, so that a
// script can repeat the call. The result is the new number, or 0.
int32_t create_building_from_request(bool at_position, int32_t x, int32_t y, int32_t dir) {
    tbuildingcreate& request = bc_request;
    request.head = uc_request;
    if (at_position) {
        request.head.place = 1;
        request.head.x = x;
        request.head.y = y;
        // Brings any direction into 0 to 5. The remainder of a negative number is negative in C++,
        // hence the added 6: -1 becomes 5 and 7 becomes 1.
        request.head.dir = static_cast<uint8_t>(((dir % 6) + 6) % 6);
    }
    const int32_t kind = request.btype;
    const uint8_t kind1 = request.kind1, kind2 = request.kind2;
    int32_t number = 0;
    // Without a definition for this nation nothing is created, but the restoring below still runs.
    if (const int32_t def = find_building_def(kind, request.head.nation); def != 0) {
        request.btype = def;
        // A lab also carries two kinds of its own that need translating; one without a definition
        // for the nation falls back to the basic lab.
        if (kind >= b_lab && kind <= b_lab_full) {
            auto lab_def = [&](uint8_t k) {
                const int32_t d = find_building_def(k, request.head.nation);
                return static_cast<uint8_t>(d != 0 ? d : find_building_def(b_lab_basic, request.head.nation));
            };
            request.kind1 = lab_def(kind1);
            request.kind2 = lab_def(kind2);
        }
        int32_t code = 0;
        if (can_create_building(request, true, code, true)) {
            if (const pjednotka b = create_building(request)) {
                trample_grass_under_unit(b, b->x, b->y, b->dir);
                number = b->id;
                // Uses the saved kind, because request.btype now holds a definition number that
                // the test would misread.
                if (links_extensions(kind)) link_factory_extensions(request.head.side);
                if (b->base > 0) update_bases(b->base);
            }
        }
    }
    // Runs on every path, success or not. Leaving the definition number here would make the next
    // call look it up as if it were a kind.
    request.btype = kind;
    request.kind1 = kind1;
    request.kind2 = kind2;
    // Only the form with a position has switched place on, so only that form switches it off.
    if (at_position) request.head.place = 0;
    return number;
}

void builtin_create_building(tzuvevalue& result, const ZuveArguments&) {
    set_var_int(result, create_building_from_request(false, 0, 0, 0));
}

void builtin_create_and_place_building(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, create_building_from_request(true, args.i(1), args.i(2), args.i(3)));
}

// ---- Placing ----

// The unit of a placing built-in: it exists and is not placed.
pjednotka unplaced_unit(int32_t n) {
    // Null stands for both an unknown number and a unit already on the map, and the placing
    // built-ins answer false to either.
    const pjednotka u = unit_by_id(n);
    return u && !u->placed ? u : nullptr;
}

// The hexes of a building's parts follow from its position, so they are recomputed with every
// move, before can_place_unit looks at them.
void move_to(pjednotka u, int32_t x, int32_t y) {
    set_unit_position(u, x, y);
    if (u->kind == kind_building) set_building_part_hexes(u);
}

template <class Draw>
bool place_at_drawn_hex(pjednotka u, bool materialize, Draw draw) {
    for (int32_t k = 1; k <= placement_draws; ++k) {
        // A draw is made in the last round as well. A unit that fits at the third hex uses three
        // draws; a failed call uses all 100 and leaves the unit, still unplaced, at the last
        // position.
        const auto [x, y] = draw();
        move_to(u, x, y);
        if (k == placement_draws) break;
        if (can_place_unit(u)) {
            place_unit_on_map(u, materialize);
            return true;
        }
    }
    return false;
}

// The unit is moved before the test, so a refused hex still becomes its position while it stays
// off the map.
void builtin_place_unit_xy(tzuvevalue& result, const ZuveArguments& args) {
    bool placed = false;
    if (const pjednotka u = unplaced_unit(args.i(1))) {
        move_to(u, args.i(2), args.i(3));
        placed = can_place_unit(u);
        if (placed) place_unit_on_map(u, args.b(4));
    }
    set_var_bool(result, placed);
}

void builtin_place_unit_area(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = unplaced_unit(args.i(1));
    const int32_t area = args.i(2);
    // The area is tested before any draw, so an unknown unit or area takes nothing from the random
    // stream.
    const bool placed = u && area_by_number(area) &&
                        place_at_drawn_hex(u, args.b(3), [area] { return random_hex_in_area(area); });
    set_var_bool(result, placed);
}

void builtin_place_unit_xyr(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = unplaced_unit(args.i(1));
    const int32_t x = args.i(2), y = args.i(3), r = args.i(4);
    const bool placed = u && place_at_drawn_hex(u, args.b(5), [=] { return random_hex_near(x, y, r); });
    set_var_bool(result, placed);
}

void builtin_place_unit_anywhere(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = unplaced_unit(args.i(1));
    set_var_bool(result, u && place_at_drawn_hex(u, args.b(2), [] { return random_map_hex(); }));
}

// Seats a person as driver if the container lets him board, otherwise as an occupant of a building
// with room. Both ways release the container's hexes first and take them again last. A refusal
// changes nothing.
bool seat_person(pjednotka person, pjednotka container) {
    // A person already inside another (unplaced) container stays where he is: he cannot sit in
    // two places at once.
    if (!container || !person || person->kind != kind_person || person->placed || person->inside) return false;
    const bool on_map = container->placed != 0;
    // The person takes over the container's placed flag and position, so seating him in an
    // unplaced container keeps him off the map. In mode_x and mode_y he carries -1 and the
    // container's number, where place_unit_on_map writes hex coordinates.
    auto take_seat = [&] {
        person->inside = container;
        person->placed = container->placed;
        set_unit_position(person, container->x, container->y);
        person->mode_x = -1;
        person->mode_y = container->id;
    };
    // Tried first, so a building that accepts him this way gets him as driver rather than in its
    // occupant list.
    if (unit_can_board(container, person)) {
        if (on_map) vacate_unit_hexes(container, true);
        take_seat();
        container->driver = person;
        recolor_unit_palettes(container);
        update_unit_stats(person);
        free_unit_tasks(person);
        update_unit_and_container_stats(container);
        if (on_map) occupy_unit_hexes(container, true);
        return true;
    }
    // The building type must be tested before it indexes the definitions, so the order of the
    // conditions matters. Room is limited twice: by the definition's number of persons and by the
    // size of the occupant list.
    if (container->kind != kind_building || container->btype > def_buildings_max ||
        container->occupant_count >= def_buildings.buildings[container->btype].persons ||
        container->occupant_count >= max_occupants) {
        return false;
    }
    if (on_map) vacate_hexes_at_position(container, true);
    take_seat();
    // The person's stats are updated only once he is in the list, and the container's after his.
    add_occupant(container, person);
    update_unit_stats(person);
    update_unit_and_container_stats(container);
    free_unit_tasks(person);
    if (on_map) Place_unit(container, true);
    return true;
}

// The person comes first and the container second; LinkVehicleToHuman takes the vehicle first.
void builtin_place_human_in_unit(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, seat_person(unit_by_id(args.i(1)), unit_by_id(args.i(2))));
}

void builtin_link_vehicle_to_human(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka vehicle = unit_by_id(args.i(1));
    const pjednotka person = unit_by_id(args.i(2));
    set_var_bool(result, vehicle && person && link_vehicle_to_human(vehicle, person));
}

// ---- Crates and resources ----

// The request of a crate or heap; its direction is drawn before any position.
tcratecreate crate_request(int32_t material, int32_t amount, bool drop) {
    tcratecreate request;
    request.head.id = -1;
    request.head.place = 1;
    // Every call takes one value from stream 15 here, whether or not a crate is made later.
    request.head.dir = static_cast<uint8_t>(random_stream_15(6));
    request.amount = amount;
    request.delayed = drop ? 1 : 0;
    // A material beyond the byte is refused by the check like any unknown crate type.
    request.crate_type = static_cast<uint8_t>(material >= 0 && material <= 255 ? material : 255);
    // The arrival prediction setting alone decides this, for crates that drop and for those that
    // do not.
    request.long_delay = arrival_prediction ? 1 : 0;
    return request;
}

// Fills in the hex and creates only after the check accepts it. On false the request keeps the
// refused position, which the next attempt overwrites.
bool create_crates_at(tcratecreate& request, int32_t x, int32_t y) {
    request.head.x = x;
    request.head.y = y;
    if (!can_create_crates(request)) return false;
    create_crates(request);
    return true;
}

template <class Draw>
bool create_crates_at_drawn_hex(tcratecreate& request, Draw draw) {
    // Tests at most 99 hexes. The hundredth is drawn and dropped, so a failed call uses the same
    // 100 draws as the placing of a unit.
    for (int32_t k = 1; k <= placement_draws; ++k) {
        const auto [x, y] = draw();
        if (k < placement_draws && create_crates_at(request, x, y)) return true;
    }
    return false;
}

// The forms by where the heap goes; `material` is mat_cans for the crate built-ins.
void crates_xy(tzuvevalue& result, int32_t material, int32_t amount, int32_t x, int32_t y, bool drop) {
    tcratecreate request = crate_request(material, amount, drop);
    // This form answers with a truth value, the three others with the number 1 or 0.
    set_var_bool(result, create_crates_at(request, x, y));
}

void crates_area(tzuvevalue& result, int32_t material, int32_t amount, int32_t area, bool drop) {
    tcratecreate request = crate_request(material, amount, drop);
    // The request above has already drawn its direction, so an unknown area costs one value of
    // stream 15 but no position.
    const bool made = area_by_number(area) &&
                      create_crates_at_drawn_hex(request, [area] { return random_hex_in_area(area); });
    set_var_int(result, made ? 1 : 0);
}

void crates_xyr(tzuvevalue& result, int32_t material, int32_t amount, int32_t x, int32_t y, int32_t r, bool drop) {
    tcratecreate request = crate_request(material, amount, drop);
    set_var_int(result, create_crates_at_drawn_hex(request, [=] { return random_hex_near(x, y, r); }) ? 1 : 0);
}

void crates_anywhere(tzuvevalue& result, int32_t material, int32_t amount, bool drop) {
    tcratecreate request = crate_request(material, amount, drop);
    set_var_int(result, create_crates_at_drawn_hex(request, [] { return random_map_hex(); }) ? 1 : 0);
}

// The crate forms have no material argument: the amount comes first, and all later arguments stand
// one place earlier than in the resource forms.
void builtin_create_crates_xy(tzuvevalue& r, const ZuveArguments& a) { crates_xy(r, mat_cans, a.i(1), a.i(2), a.i(3), a.b(4)); }
void builtin_create_crates_area(tzuvevalue& r, const ZuveArguments& a) {
    // Only this form bounds the amount, to 0 to 5, so 9 becomes 5. The others pass the script's
    // number on unchanged.
    crates_area(r, mat_cans, std::clamp(a.i(1), 0, 5), a.i(2), a.b(3));
}
void builtin_create_crates_xyr(tzuvevalue& r, const ZuveArguments& a) {
    crates_xyr(r, mat_cans, a.i(1), a.i(2), a.i(3), a.i(4), a.b(5));
}
void builtin_create_crates_anywhere(tzuvevalue& r, const ZuveArguments& a) { crates_anywhere(r, mat_cans, a.i(1), a.b(2)); }
void builtin_create_resources_xy(tzuvevalue& r, const ZuveArguments& a) {
    crates_xy(r, a.i(1), a.i(2), a.i(3), a.i(4), a.b(5));
}
void builtin_create_resources_area(tzuvevalue& r, const ZuveArguments& a) { crates_area(r, a.i(1), a.i(2), a.i(3), a.b(4)); }
void builtin_create_resources_xyr(tzuvevalue& r, const ZuveArguments& a) {
    crates_xyr(r, a.i(1), a.i(2), a.i(3), a.i(4), a.i(5), a.b(6));
}
void builtin_create_resources_anywhere(tzuvevalue& r, const ZuveArguments& a) {
    crates_anywhere(r, a.i(1), a.i(2), a.b(3));
}

// ---- Deposits ----

void builtin_create_deposit_xy(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2), material = args.i(3);
    bool made = false;
    if ((material == mat_oil || material == mat_xenorit) && !hex_outside_map(x, y) &&
        hex_rows[y][x].mark_index == 0 && map_mark_count < max_map_marks) {
        // Transient marks go first so that they do not use up the numbers a hex can store; the
        // count is then tested again against that smaller limit.
        drop_transient_map_marks();
        // The hex keeps the mark's number in one byte.
        if (map_mark_count < max_indexed_mark) {
            // Marks are numbered from 1, because 0 in a hex means that it has none.
            const int32_t n = ++map_mark_count;
            tmapmark& mark = map_marks[static_cast<size_t>(n)];
            // The slot may still hold an earlier mark, so all fields are reset before the new ones
            // are set.
            mark = tmapmark{};
            mark.x = x;
            mark.y = y;
            mark.kind = material == mat_oil ? mark_oil : mark_xenorium;
            // Deposits wait to be detected by a scientist's sight: oil at level 1, xenorium at 2.
            mark.detection_level = mark.kind;
            hex_rows[y][x].mark_index = static_cast<uint8_t>(n);
            made = true;
        }
        // Also needed when no deposit was added, since the transient marks have been dropped by
        // then.
        refresh_map_marks();
    }
    set_var_bool(result, made);
}

void builtin_remove_deposit_xy(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2);
    bool removed = false;
    if (!hex_outside_map(x, y)) {
        // Searches the marks themselves and passes over those of other kinds on the same hex. The
        // loop ends with the first removal, so the list is not read on after it has changed.
        for (int32_t n = 1; n <= map_mark_count && !removed; ++n) {
            const tmapmark& mark = map_marks[static_cast<size_t>(n)];
            if (mark.x != x || mark.y != y || (mark.kind != mark_oil && mark.kind != mark_xenorium)) continue;
            remove_map_mark(x, y, mark.kind);
            removed = true;
        }
    }
    set_var_bool(result, removed);
}

// ---- Removing ----

void builtin_remove_unit(tzuvevalue& result, const ZuveArguments& args) {
    // The answer is false for an unknown number and for a unit already off the map; only a placed
    // unit is removed.
    const pjednotka u = unit_by_id(args.i(1));
    const bool removed = u && u->placed;
    if (removed) remove_unit_from_map(u);
    set_var_bool(result, removed);
}

void builtin_destroy_unit(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = unit_by_id(args.i(1));
    destroy_unit_for_script(u, false);
    // The result tells only that the number names a unit, not whether that unit was on the map.
    set_var_bool(result, u != nullptr);
}

// Sets health to 0 and returns what it was. The unit is neither removed nor destroyed here, and a
// second call on it at once returns 0. An unknown number gives 0 too.
void builtin_kill_unit(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = unit_by_id(args.i(1));
    int32_t health = 0;
    if (u) {
        health = u->hp;
        u->hp = 0;
    }
    set_var_int(result, health);
}

}  // namespace

// Numbers 44 to 66 follow on from the campaign built-ins without a gap, and each must keep its
// body.
void install_creation_builtins(ZuveBuiltinBodies& bodies) {
    bodies[44] = builtin_create_human;
    bodies[45] = builtin_create_vehicle;
    bodies[46] = builtin_create_building;
    bodies[47] = builtin_create_and_place_building;
    bodies[48] = builtin_place_unit_xy;
    bodies[49] = builtin_place_unit_area;
    bodies[50] = builtin_place_unit_xyr;
    bodies[51] = builtin_place_unit_anywhere;
    bodies[52] = builtin_place_human_in_unit;
    bodies[53] = builtin_link_vehicle_to_human;
    bodies[54] = builtin_create_crates_xy;
    bodies[55] = builtin_create_crates_area;
    bodies[56] = builtin_create_crates_xyr;
    bodies[57] = builtin_create_crates_anywhere;
    bodies[58] = builtin_create_resources_xy;
    bodies[59] = builtin_create_resources_area;
    bodies[60] = builtin_create_resources_xyr;
    bodies[61] = builtin_create_resources_anywhere;
    bodies[62] = builtin_create_deposit_xy;
    bodies[63] = builtin_remove_deposit_xy;
    bodies[64] = builtin_remove_unit;
    bodies[65] = builtin_destroy_unit;
    bodies[66] = builtin_kill_unit;
}

}  // namespace vnta
