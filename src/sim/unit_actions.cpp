/*
 * Turns the decisions of unit orders into changes on unit records: boarding, capture and leaving
 * of vehicles, work actions, attacks, cargo delivery, small turns and steps, and falls. A starter
 * writes the action code, its duration and its target, and the work itself is left to later ticks.
 * Boarding and leaving run in a fixed order, with sight taken off first, then the driver link,
 * side, references, tasks and selection moved, then sight put back. Both directions share
 * info_unit, the selected flags and selection_changed with the panels. Directions are numbers 0 to
 * 5, and differences between them are wrapped into that range before a turn is chosen.
 */
#include "sim/unit_actions.hpp"

#include <algorithm>
#include <string_view>

#include "base/random_streams.hpp"
#include "platform/error.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "sim/action_ticks.hpp"
#include "sim/experience.hpp"
#include "sim/group_command_hooks.hpp"
#include "world/game_globals.hpp"
#include "world/unit_grid.hpp"
#include "world/move_costs.hpp"
#include "world/selection_state.hpp"
#include "sim/side_statistics.hpp"
#include "world/side_tables.hpp"
#include "sim/sight.hpp"
#include "sim/step_setup.hpp"
#include "world/task_list.hpp"
#include "sim/tick_steps.hpp"
#include "sim/unit_placement.hpp"
#include "world/bases.hpp"
#include "world/def_people.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

tunitactionhooks unit_action_hooks;

namespace {

constexpr int32_t action_heal = 14;
constexpr int32_t action_repair_vehicle = 15;
constexpr int32_t action_help_build = 19;
constexpr int32_t action_repair_building = 20;
constexpr int32_t action_capture = 36;
constexpr int32_t action_follow = 38;
constexpr int32_t action_attack = 32;
constexpr int32_t action_wait = 9;
constexpr int32_t action_anim = 11;

// The second addition is needed because % keeps the sign of a negative number in C++: for -4 the
// remainder is -4, and adding 6 gives 2.
int32_t wrap6(int32_t d) { return ((d % 6) + 6) % 6; }

void recolor(pjednotka unit) {
    recolor_unit_palettes(unit);
}

// An action started as the action starters do: begin_action, and the unit busy (state 4).
void begin_busy_action(pjednotka unit, int32_t action, int32_t progress, int32_t duration) {
    begin_action(unit, action, progress, duration);
    unit->state = 4;
}

void face(pjednotka unit, int32_t col, int32_t row) {
    unit->dir = static_cast<uint8_t>(hex_direction_to(unit->x, unit->y, col, row));
}

void face(pjednotka unit, const tclovek* target) { face(unit, target->x, target->y); }

bool is_vehicle_unit(const tclovek* u) { return u && u->kind == kind_vehicle; }

// With your_side 0 the vehicle counts as a friend whatever its side. Otherwise both sides must be
// at most 8 before they index the attitude table, and the attitude is read from the vehicle's side
// towards the local one.
bool local_side_is_friend_of(const tclovek* vehicle) {
    return your_side == 0 || (vehicle->side <= 8 && your_side <= 8 && side_attitudes[vehicle->side][your_side] == att_friend);
}

// The vehicle takes the person's place as the unit the panels show.
void vehicle_takes_info_place(pjednotka person, pjednotka vehicle) {
    if (info_unit == person) {
        info_unit = vehicle;
    } else if (!info_unit && vehicle->selected && local_side_is_friend_of(vehicle)) {
        // Reached when the panels show no unit at all. A different unit already shown there keeps
        // its place.
        info_unit = vehicle;
    }
}

// The selection is cleared and the unit selected alone.
void select_alone(pjednotka unit) {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        // Numbers can have empty table entries, for example after a vehicle was renumbered, so
        // each entry is tested before use.
        if (const pjednotka u = Jednotky[static_cast<size_t>(id)]) u->selected = 0;
    }
    unit->selected = 1;
    selection_count = 1;
    selection_changed = true;
}

// The driver's place, his side's link and the vehicle's values, shared by both ways of boarding.
void take_driver_seat(pjednotka person, pjednotka vehicle) {
    person->inside = vehicle;
    vehicle->driver = person;
    vehicle->driver_tick = 0;
}

void after_boarding(pjednotka person) {
    // The person's own action ends here, since from now on the vehicle acts for him.
    person->plan = 0;
    person->action = 0;
    person->action_started = 1;
}

// Capture durations above 49 by building kind row (0 depot, 1 warehouse, 2 factory or barracks,
// 3 any other) and skill 0..10.
constexpr std::array<std::array<int32_t, 11>, 4> capture_table = {{
    {5, 4, 4, 3, 3, 3, 2, 2, 2, 2, 2},
    {13, 12, 11, 10, 10, 9, 9, 8, 8, 8, 7},
    {3, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1},
    {2, 2, 2, 2, 1, 1, 1, 1, 1, -20, -20},
}};

// A person turns to face the target before he attacks; true when a turn started.
bool turn_to_attack(pjednotka unit, int32_t col, int32_t row) {
    const int32_t d = hex_direction_to(unit->x, unit->y, col, row);
    // Vehicles and crawling persons are not turned here, so for them the caller goes straight on
    // to the strike check.
    if (unit->kind != kind_person || d == unit->dir || unit->crawl) return false;
    // The difference picks the shorter way round. From dir 5 to direction 1 it is -4, wrapped to
    // 2, which gives action 34; from dir 0 to direction 5 it is 5, which gives 33. A target
    // straight behind (3) takes 33.
    const int32_t k = wrap6(d - unit->dir);
    unit->action = k > 2 ? 33 : 34;
    start_step(unit);
    // Progress and duration are written after start_step so that these values stand, whatever the
    // step set-up puts there.
    unit->action_progress = 1;
    unit->action_duration = 4;
    return true;
}

// Tigers are handled by both attack starters before this test. A unit that fails it gets no
// action, and its record stays as it was.
bool can_strike(const tclovek* unit) {
    return (unit->kind == kind_person && human_class_type(const_cast<pjednotka>(unit)) != classtype_apeman) ||
           (unit->kind == kind_vehicle && !is_mastodont(const_cast<pjednotka>(unit)));
}

// The amount is added to the current stock. A material other than these three leaves the pool
// unchanged.
void add_to_pool(tpool& pool, int32_t material, int32_t amount) {
    switch (material) {
        case mat_cans: pool.cans += amount; break;
        case mat_oil: pool.oil += amount; break;
        case mat_xenorit: pool.xenorium += amount; break;
        default: break;
    }
}

// The new task carries the unit's current plan_flag. The node is returned so that the caller can
// fill in the target or hex that the letter needs.
ttasknode* push_found_task(pjednotka unit, uint8_t letter) {
    ttasknode* node = push_task(unit, unit->plan_flag);
    node->letter = letter;
    return node;
}

}  // namespace

// ---- Vehicles ----

void renumber_vehicle(pjednotka vehicle) {
    const int32_t old_id = vehicle->id;
    const int32_t new_id = take_next_unit_id();
    // Leaves before anything is changed, so with a full table the old number, table entry and
    // image stay together.
    if (new_id == 0) return;
    // The old entry is cleared only if it still holds this vehicle, so another unit found under
    // that number is not lost.
    if (old_id >= 1 && old_id <= max_units && Jednotky[static_cast<size_t>(old_id)] == vehicle) {
        Jednotky[static_cast<size_t>(old_id)] = nullptr;
    }
    Jednotky[static_cast<size_t>(new_id)] = vehicle;
    vehicle->id = static_cast<int16_t>(new_id);
    // Both numbers are filed after the table and the id agree again: the old one without the
    // vehicle, the new one with it.
    file_unit_number(old_id);
    file_unit_number(new_id);
    if (unit_action_hooks.move_unit_image) unit_action_hooks.move_unit_image(old_id, new_id);
}

void capture_unit(pjednotka person, pjednotka vehicle) {
    if (!person || !vehicle) return;
    if (person->side != vehicle->side) {
        units_changed = true;
        // The old side and number are kept here because set_unit_side and renumber_vehicle
        // overwrite them, while the experience, the statistics and the script event below still
        // need them.
        const int32_t old_side = vehicle->side;
        const int32_t old_id = vehicle->id;
        vehicle->unitmode = 1;
        set_unit_side(vehicle, person->side);
        // References are cleared while the vehicle still has its old number, so that units
        // following it by number fall back to their own hex.
        replace_unit_references(vehicle, nullptr);
        renumber_vehicle(vehicle);
        // Experience is given for a vehicle taken from an enemy side, judged by the attitude of
        // the person's side towards the old one. Both sides are checked against 8 first, as they
        // index the table.
        if (person->side <= 8 && old_side <= 8 && side_attitudes[person->side][static_cast<size_t>(old_side)] == att_enemy) {
            gain_capture_experience(person, 1000);
        }
        // vehicle->side is already the new side at this point, so the two events record the same
        // capture from the loser's and the taker's view.
        add_statistics_event(stat_unit_lost_to, old_side, vehicle->side);
        add_statistics_event(stat_unit_taken_from, vehicle->side, old_side);
        vehicle->mc_id = 0;
        free_unit_tasks(vehicle);
        raise_event_4(zuve_event::VehicleCaptured, vehicle->id, old_id, person->id, old_side);
        clear_unit_presets(vehicle);
        if (person->mc_id != 0 && group_command_hooks.repair_unit_done) group_command_hooks.repair_unit_done(person, vehicle);
    }
    recolor(vehicle);
}

void get_in_vehicle(pjednotka person, pjednotka vehicle) {
    if (!person || !vehicle) return;
    selection_changed = true;
    // Sight is taken off before the driver and side change and put back at the end, so that it is
    // removed with the values it was added with.
    unit_sight(vehicle, false);
    vacate_hexes_at_position(person, true);
    person->placed = 0;
    take_driver_seat(person, vehicle);
    // The order to board this vehicle is finished now. It is dropped before move_tasks, or the
    // vehicle would inherit a task that tells it to get into itself.
    if (person->tasks && (person->tasks->letter == 'E' || person->tasks->target == vehicle)) drop_current_task(person, true);
    // The capture must come before the person's references are moved. It clears every reference to
    // the vehicle, and would wipe out those just passed on from the driver.
    capture_unit(person, vehicle);
    replace_unit_references(person, vehicle);
    after_boarding(person);
    if (person->selected) vehicle->selected = person->selected;
    vehicle_takes_info_place(person, vehicle);
    update_vehicle_stats(vehicle);
    if (person->remote_count > 0) count_remote_vehicles(person);
    // The vehicle's old tasks go first, so that its list holds just what the driver brings along.
    free_unit_tasks(vehicle);
    move_tasks(person, vehicle);
    unit_sight(vehicle, true);
    // A selected vehicle that is not of the local side may not stay in a group selection, so it
    // becomes the sole selected unit.
    if (vehicle->selected && vehicle->side != your_side) select_alone(vehicle);
}

void board_vehicle_in_place(pjednotka person, pjednotka vehicle) {
    if (!person || !vehicle) return;
    selection_changed = true;
    unit_sight(vehicle, false);
    take_driver_seat(person, vehicle);
    replace_unit_references(person, vehicle);
    after_boarding(person);
    // The side is set directly, without capture_unit: no new number, statistics or script event
    // come from this way of boarding.
    set_unit_side(vehicle, person->side);
    recolor(vehicle);
    if (person->selected) {
        vehicle->selected = 1;
        // The selection is moved rather than copied here, so the person's own flag is cleared.
        person->selected = 0;
    }
    vehicle_takes_info_place(person, vehicle);
    // The vehicle keeps its selection only if it is also the unit the panels show; otherwise the
    // flag it just took over is removed again.
    if (vehicle->selected && info_unit != vehicle) vehicle->selected = 0;
    update_vehicle_stats(vehicle);
    if (person->remote_count > 0) count_remote_vehicles(person);
    unit_sight(vehicle, true);
}

void get_out_of_vehicle(pjednotka person, int32_t col, int32_t row) {
    // The test also turns away a person who is inside something other than a vehicle, such as a
    // building.
    if (!person || !is_vehicle_unit(person->inside)) return;
    const pjednotka vehicle = person->inside;
    unit_sight_both_hexes(vehicle, false);
    // The direction is taken from the vehicle's hex to the exit hex, so he comes out with his back
    // to the vehicle.
    person->dir = static_cast<uint8_t>(hex_direction_to(vehicle->x, vehicle->y, col, row));
    set_unit_position(person, col, row);
    person->action = 0;
    person->action_started = 1;
    // Both ends of the driver link are cut before the stats are updated, so each is computed for a
    // person on foot and a vehicle without a driver.
    person->inside = nullptr;
    vehicle->driver = nullptr;
    update_unit_stats(person);
    update_vehicle_stats(vehicle);
    person->placed = 1;
    Place_unit(person, true);
    // The vehicle's current task is dropped before the list is looked at, so the head read below
    // is the task that follows it.
    if (vehicle->tasks) drop_current_task(vehicle, false);
    replace_unit_references(vehicle, person);
    // The person's own list is emptied first, so that what he receives below is all he has to do.
    free_unit_tasks(person);
    ttasknode* head = vehicle->tasks;
    if (head && (head->letter == ',' || head->letter == 't') && head->target == person) {
        ttasknode* task = append_task(person, vehicle->plan_flag);
        task->letter = head->letter;
        task->x = head->x;
        task->y = head->y;
        task->target = vehicle;
        task->param1 = head->param1;
        task->param2 = head->param2;
        // The node is removed after its fields were copied, as they can no longer be read from it
        // afterwards.
        remove_task_node(vehicle, head);
    } else {
        move_tasks(vehicle, person);
    }
    person->selected = vehicle->selected;
    // The flag goes to the person before it is cleared on the vehicle; in the other order the
    // selection would be lost.
    vehicle->selected = 0;
    if (info_unit == vehicle) info_unit = person;
    selection_changed = true;
    recolor(vehicle);
    unit_sight_both_hexes(vehicle, true);
}

// ---- Action starters ----

void start_heal(pjednotka unit, pjednotka patient) {
    if (!unit || !patient) return;
    face(unit, patient);
    // A heal time of 0 would never end (the first tick already counts one).
    begin_busy_action(unit, action_heal, 0, std::max(upgrade_value(46, unit->side), 1));
    unit->action_ref = patient;
    unit->action_par[0] = patient->crawl != 0 || patient->dying != 0 ? 1 : 0;
}

void start_repair_vehicle(pjednotka unit, pjednotka vehicle) {
    if (!unit || !vehicle) return;
    face(unit, vehicle);
    begin_busy_action(unit, action_repair_vehicle, 0, 40);
    unit->action_ref = vehicle;  // the work of the action's first tick acts on it
}

void start_repair_building(pjednotka unit, pjednotka building) {
    if (!unit || !building) return;
    if (unit->kind == kind_person) face(unit, building);
    begin_busy_action(unit, action_repair_building, 0, 50);
    unit->action_ref = building;  // the work of the action's first tick acts on it
}

void start_help_build(pjednotka unit, pjednotka building) {
    // The worker test comes before any change, so a unit that is not ready keeps its present
    // action and direction.
    if (!unit || !building || !is_ready_worker(unit, building)) return;
    if (unit->kind == kind_person) face(unit, building);
    begin_busy_action(unit, action_help_build, 0, 50);
    unit->action_ref = building;  // the work of the action's first tick acts on it
}

int32_t building_capture_duration(int32_t kind, int32_t skill) {
    // Traced: a depot with skill 0 gives 49 + 5 = 54 ticks, a warehouse with skill 12 is capped at
    // 10 and gives 49 + 7 = 56, and a building of the last row with skill 9 gives 49 - 20 = 29.
    const size_t row = kind == b_depot ? 0 : kind == b_warehouse ? 1 : (kind == b_factory || kind == b_barracks) ? 2 : 3;
    return 49 + capture_table[row][static_cast<size_t>(std::clamp(skill, 0, 10))];
}

void start_building_capture(pjednotka engineer, pjednotka building) {
    if (!engineer || !building) return;
    face(engineer, building);
    begin_busy_action(engineer, action_capture, 0, building_capture_duration(unit_building_kind(building), engineer->skills[2]));
    engineer->action_ref = building;
}

void start_follow_into(pjednotka unit, pjednotka other) {
    if (!unit || !other) return;
    unit->dir = other->dir;
    const size_t d = other->dir % 6;
    // The goal hex is one step from the unit's own hex, not from the other unit's, so the two are
    // expected to stand in line when this starts.
    unit->move_x = unit->x + hex_dx[d];
    unit->move_y = unit->y + hex_dy[d];
    unit->move_dir = static_cast<uint8_t>(d);
    begin_busy_action(unit, action_follow, 1, 100);
    unit->action_ref = other;
}

void start_attack(pjednotka unit, pjednotka target) {
    if (!unit || !target) return;
    if (is_tiger(unit)) {
        begin_busy_action(unit, action_wait, 1, 2);
        return;
    }
    if (turn_to_attack(unit, target->x, target->y)) {
        // The target is remembered during the turn as well, although the attack itself has not
        // begun. The strike needs another call once the unit faces the target.
        unit->action_ref = target;
        return;
    }
    if (can_strike(unit)) {
        begin_busy_action(unit, action_attack, 1, 2);
        unit->action_ref = target;
    }
}

bool start_attack_hex(pjednotka unit, int32_t col, int32_t row) {
    if (!unit) return false;
    if (is_tiger(unit)) {
        begin_busy_action(unit, action_wait, 1, 2);
        return false;
    }
    if (turn_to_attack(unit, col, row)) {
        // Clears a target left from an earlier action, so that neither the turn nor the strike on
        // a hex is taken as aimed at a unit.
        unit->action_ref = nullptr;
        return false;
    }
    if (!can_strike(unit)) return false;
    begin_busy_action(unit, action_attack, 1, 2);
    unit->action_ref = nullptr;
    return true;
}

void deliver_cargo(pjednotka person, pjednotka building) {
    if (!person) return;
    if (building && person->cargo_kind != mat_artefact) {
        // The load is cleared only once a pool has taken it. Without one the person keeps his
        // cargo and loses just the transport link.
        if (tpool* pool = base_pool(building->base)) {
            add_to_pool(*pool, person->cargo_kind, person->cargo_amount);
            person->cargo_kind = mat_none;
            person->cargo_amount = 0;
        }
    }
    person->transport = nullptr;
}

void drop_vehicle_cargo(pjednotka vehicle, pjednotka depot) {
    if (!vehicle || !depot) return;
    tpool* pool = base_pool(depot->base);
    if (!pool) {
        // A base without a pool takes nothing: the vehicle keeps its load, as a carrier does.
        vehicle->transport = nullptr;
        return;
    }
    // The material number is also the index into the cargo array. Each load is set to 0 as it is
    // added, so a second call adds nothing, and the total is recounted after the loop.
    for (int32_t m = mat_cans; m <= mat_xenorit; ++m) {
        add_to_pool(*pool, m, vehicle->cargo[static_cast<size_t>(m)]);
        vehicle->cargo[static_cast<size_t>(m)] = 0;
    }
    vehicle->transport = nullptr;
    recount_cargo(vehicle);
}

void start_found_action(pjednotka unit, uint8_t letter, pjednotka target) {
    if (!unit || !target) return;
    const bool person = unit->kind == kind_person;
    if (!person && unit->kind != kind_vehicle) return;
    // The letter decides between acting at once and queueing a task. Attacks, work and a person's
    // delivery start immediately, while '<', 'v' for a vehicle and 'C' without a carried load
    // become tasks for later ticks. An unknown letter does nothing.
    switch (letter) {
        case '<': {
            ttasknode* node = push_found_task(unit, '<');
            node->target = target;
            node->param1 = 0;
            break;
        }
        case 'A':
            start_attack(unit, target);
            break;
        case 'C':
            // A person who already carries something delivers it to the target. Anyone else gets a
            // task that keeps the target's hex, not the unit.
            if (!person || unit->cargo_kind < 1) {
                ttasknode* node = push_found_task(unit, 'C');
                node->x = target->x;
                node->y = target->y;
            } else {
                deliver_cargo(unit, target);
            }
            break;
        case 'v':
            if (person) {
                deliver_cargo(unit, target);
            } else {
                push_found_task(unit, 'v')->target = target;
            }
            break;
        case 'h':
            start_help_build(unit, target);
            break;
        case 'o':
            start_repair_building(unit, target);
            break;
        case 'l':
            if (person) start_heal(unit, target);
            break;
        case 'r':
            if (person) start_repair_vehicle(unit, target);
            break;
        default:
            break;
    }
}

// ---- Movement ----

bool turn_to_unit(pjednotka unit, pjednotka other, int32_t duration) {
    if (!unit || !other) return false;
    const int32_t d = hex_direction_to(unit->x, unit->y, other->x, other->y);
    // Meant to be called again until it returns true: false covers a turn just started, one still
    // running and a unit busy with something else.
    if (d == unit->dir) return true;
    if (unit->action != 0) return false;
    const int32_t k = wrap6(d - unit->dir);
    if (is_tiger(unit)) {
        // A tiger's action is an absolute direction plus 1. With dir 0 and the other unit in
        // direction 4, k is 4, so the action is 6, a step in direction 5.
        unit->action = k > 2 ? (unit->dir + 5) % 6 + 1 : (unit->dir + 1) % 6 + 1;
    } else {
        unit->action = k > 2 ? 7 : 8;
    }
    start_step(unit);
    unit->action_duration = duration;
    unit->action_progress = 0;
    return false;
}

void start_step_back(pjednotka unit) {
    if (!unit) return;
    vacate_hexes_at_position(unit, false);
    // One- and two-hex units take the absolute direction + 1, the bigger ones the relative code.
    unit->action = unit->footprint_kind == 1 || unit->footprint_kind == 2 ? (unit->dir + 3) % 6 + 1 : 5;
    start_step(unit);
    Place_unit(unit, false);
}

// Looks at six hexes, each reached by adding two neighbouring directions, so they lie two steps
// from the vehicle's centre and not in the ring around it. The cheapest one wins, and on a tie the
// one tried first. x and y are left untouched when nothing is found.
bool find_exit_hex(pjednotka vehicle, int32_t& x, int32_t& y) {
    if (!vehicle) return false;
    int32_t best = 250;
    bool found = false;
    for (int32_t i = 0; i < 6; ++i) {
        const size_t e = static_cast<size_t>(wrap6(vehicle->dir + i));
        const size_t before = static_cast<size_t>(wrap6(static_cast<int32_t>(e) - 1));
        const int32_t hx = vehicle->x + hex_dx[e] + hex_dx[before];
        const int32_t hy = vehicle->y + hex_dy[e] + hex_dy[before];
        int32_t cost = hex_move_cost(hx, hy, static_cast<int32_t>(before));
        if (cost <= 0) continue;
        // The weighting prefers the sides at i 2 and 5 by halving their cost, then adds up to 3 by
        // absolute direction. A cost of 10 at i 2 with e 3 counts as 5 + 0 = 5, while the same
        // cost at i 0 with e 1 counts as 10 + 2 = 12.
        if (i == 2 || i == 5) cost /= 2;
        cost += e == 0 ? 3 : (e == 1 || e == 5) ? 2 : (e == 2 || e == 4) ? 1 : 0;
        if (cost < best) {
            best = cost;
            x = hx;
            y = hy;
            found = true;
        }
    }
    return found;
}

int32_t find_free_direction(pjednotka unit) {
    if (!unit) return -1;
    // The result is an absolute direction, not an offset. With dir 0 the order tried is 0, 5, 1,
    // 4, 2, 3.
    for (const int32_t offset : {0, -1, 1, -2, 2, 3}) {
        const int32_t d = wrap6(unit->dir + offset);
        if (hex_move_cost(unit->x + hex_dx[static_cast<size_t>(d)], unit->y + hex_dy[static_cast<size_t>(d)], d) > 0) return d;
    }
    return -1;
}

void fall_turn(pjednotka person) {
    if (!person || person->class_ < 1 || person->class_ > def_classes_last) return;
    const tdefclass& cls = def_human.classes[person->class_];
    const size_t nation = std::min<size_t>(person->nation, 3);
    const size_t sex = std::min<size_t>(person->sex, def_genders_last);
    const int32_t f = cls.fall_directions[nation][sex];
    // The value 6 means that this class does not slide: the person stays on his hex with his
    // direction unchanged, and no random number is drawn.
    if (f == 6) {
        person->move_step = 6;
        return;
    }
    // He is taken off the map before the search, so that his own hexes are free while the
    // neighbours are tested, and placed again at the end.
    vacate_hexes_at_position(person, true);
    update_unit_and_container_stats(person);
    person->dir = static_cast<uint8_t>(wrap6(person->dir + f));
    // A draw of 0 gives -1 and a draw of 1 gives 1. This mirrors the search order, so neither side
    // is favoured when the straight fall is blocked.
    const int32_t d = random_stream_6(2) * 2 - 1;
    int32_t found = -1;
    for (const int32_t k : {0, 1, -1, 2, -2, 3}) {
        const int32_t t = wrap6(person->dir + k * d);
        const size_t ts = static_cast<size_t>(t);
        if (hex_move_cost(person->x + hex_dx[ts], person->y + hex_dy[ts], t) >= 1) {
            found = t;
            break;
        }
    }
    if (found < 0) {
        person->dir = static_cast<uint8_t>(wrap6(person->dir + 3));
        person->move_step = 6;
    } else {
        person->move_step = static_cast<uint8_t>(found);
    }
    // Undoes the turn made for the search. With dir 4 and f 3 he searches from direction 1, may
    // slide that way, and faces 4 again. If no side was free, the half turn added above remains
    // and he ends up facing 1.
    person->dir = static_cast<uint8_t>(wrap6(person->dir - f));
    // The path without a free side arrives here with move_step 6, so the offset tables are read at
    // index 6 as well.
    set_unit_position(person, person->x + hex_dx[person->move_step], person->y + hex_dy[person->move_step]);
    Place_unit(person, true);
}

// ---- Animations of action 11 ----

namespace {
bool in_anim_11(const tclovek* unit) { return unit->action == action_anim && (unit->anim_state == 11 || unit->anim_state == 12); }
}  // namespace

void start_anim_11(pjednotka unit) {
    if (!unit || in_anim_11(unit)) return;
    // Replaces whatever action the unit had, without start_step and without touching its state. A
    // unit already in anim_state 13 starts again from 11.
    unit->action = action_anim;
    unit->anim_state = 11;
    unit->action_duration = anim_11_durations[11];
    unit->action_progress = 1;
}

void start_anim_13(pjednotka unit) {
    // Works only as the sequel to start_anim_11. Once anim_state is 13 a repeated call fails this
    // test, so the running animation is not restarted.
    if (!unit || !in_anim_11(unit)) return;
    unit->anim_state = 13;
    unit->action_duration = anim_11_durations[13];
    unit->action_progress = 1;
}

}  // namespace vnta
