/*
 * Puts tasks at the front of a unit's list and moves units outside their normal walking.
 * start_teleport tests a goal by really setting the unit there, records it for the action and then
 * puts the unit back; throw_unit calls it with spread 0 to test one landing hex after another. How
 * much both draw from random stream 6 depends on how many tries fail, so a change in the order of
 * tries or draws also changes what later users of that stream receive.
 */
#include "sim/unit_tasks.hpp"

#include <cstdlib>

#include "base/random_streams.hpp"
#include "world/multi_def.hpp"
#include "world/game_globals.hpp"
#include "zuve/script_threads.hpp"
#include "world/hex_geometry.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/task_list.hpp"
#include "sim/unit_actions.hpp"
#include "sim/unit_placement.hpp"
#include "world/unit_predicates.hpp"
#include "world/def_tuning.hpp"
#include "world/unit_grid.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

namespace {

constexpr int32_t action_teleport = 45;

bool is_mobile(const tclovek* u) { return u && (u->kind == kind_person || u->kind == kind_vehicle); }

void push_flee_task(pjednotka unit, int32_t col, int32_t row, int32_t radius) {
    if (unit->tasks && (unit->tasks->letter == 'M' || unit->tasks->letter == 'p')) return;
    ttasknode* node = push_task(unit, unit->plan_flag);
    node->letter = '+';
    node->x = col;
    node->y = row;
    node->param1 = radius;
}

}  // namespace

bool push_unload_task(pjednotka unit, bool force) {
    if (!is_cargo_carrier(unit)) return false;
    if (!force) {
        const bool loaded = unit->kind == kind_person
                                ? unit->cargo_amount > 0 && unit->cargo_kind != mat_artefact
                                : unit->kind == kind_vehicle && unit->cargo[0] >= vehicle_cargo_max;
        if (!loaded) return true;
    }
    // The search for a depot runs with the new task already in front, so the failing path has to
    // take out exactly this node to leave the list as it was.
    ttasknode* node = push_task(unit, unit->plan_flag);
    node->letter = 'V';
    const pjednotka depot = nearest_own_depot(unit);
    if (!depot) {
        remove_task_node(unit, node);
        return false;
    }
    node->x = depot->x;
    node->y = depot->y;
    return true;
}

bool push_approach_task(pjednotka unit) {
    if (!unit || !unit->tasks) return false;
    // The goal is read before the push, because afterwards unit->tasks is the new 'P' node and no
    // longer the task being approached. A distance of 2 counts as near enough, 3 does not.
    const ttasknode* task = unit->tasks;
    const int32_t gx = task->target ? task->target->x : task->x;
    const int32_t gy = task->target ? task->target->y : task->y;
    if (hex_distance(unit->x, unit->y, gx, gy) <= 2) return false;
    ttasknode* node = push_task(unit, unit->plan_flag);
    node->letter = 'P';
    node->x = gx;
    node->y = gy;
    return true;
}

void push_flee_tasks(pjednotka unit, int32_t col, int32_t row, int32_t radius) {
    if (!unit) return;
    push_flee_task(unit, col, row, radius);
    // Walks ring r from its corner in direction 4, with r steps along each of the six sides, which
    // gives 6 * r hexes. Radius 2 looks at 6 + 12 = 18 hexes; the centre hex itself is not looked
    // at.
    for (int32_t r = 1; r <= radius; ++r) {
        int32_t x = col + hex_dx[4] * r;
        int32_t y = row + hex_dy[4] * r;
        for (int32_t dir = 0; dir < 6; ++dir) {
            for (int32_t step = 0; step < r; ++step) {
                const pjednotka other = unit_on_hex(x, y);
                if (is_mobile(other) && other->unitmode && is_friendly_to(unit, other)) push_flee_task(other, col, row, radius);
                x += hex_dx[static_cast<size_t>(dir)];
                y += hex_dy[static_cast<size_t>(dir)];
            }
        }
    }
}

bool start_teleport(pjednotka unit, int32_t col, int32_t row, int32_t spread) {
    if (!unit || col == 0 || row == 0 || unit->hp == 0) return false;
    // The unit leaves its hexes first, so that its own body does not block a goal that overlaps
    // its present place. From here on each way out must go through restore().
    vacate_unit_hexes(unit, false);
    const int32_t old_x = unit->x, old_y = unit->y;
    const uint8_t old_dir = unit->dir;
    const auto restore = [&] {
        set_unit_position(unit, old_x, old_y);
        unit->dir = old_dir;
        occupy_unit_hexes(unit, false);
    };
    for (int32_t i = 0;; ++i) {
        if (i == 0) {
            set_unit_position(unit, col, row);
            unit->dir = old_dir;
        } else {
            // The square around the goal widens with the tries. With spread 5, try 40 has g = 2
            // and offsets from -2 to 2, while the tries below 20 have g = 0 and vary just the
            // direction on the goal hex itself.
            const int32_t g = spread * i / 100;
            const int32_t dx = random_stream_6(2 * g + 1);
            const int32_t dy = random_stream_6(2 * g + 1);
            const int32_t dir = random_stream_6(6);
            set_unit_position(unit, col + dx - g, row + dy - g);
            unit->dir = static_cast<uint8_t>(dir);
        }
        if (is_mobile(unit) && can_place_unit(unit)) break;
        // With spread 0 the exact hex is the single try. Otherwise 100 random tries follow it
        // before the unit is put back and the call fails.
        if (spread == 0 || i >= 100) {
            restore();
            return false;
        }
    }
    Place_unit(unit, false);
    unit->action = action_teleport;
    // The goal is taken from the unit's present position and direction, so this and the effects
    // below must come before restore() returns the unit to its old hex.
    unit->action_par = {unit->x, unit->y, unit->dir};
    unit->action_started = 1;
    unit->action_progress = 1;
    unit->action_duration = def_game.teleportdelay;
    if (presentation_hooks.show_teleport_effect) {
        presentation_hooks.show_teleport_effect(old_x, old_y, 1);
        presentation_hooks.show_teleport_effect(unit->x, unit->y, 2);
    }
    restore();
    return true;
}

void throw_unit(pjednotka unit, int32_t strength, int32_t dir) {
    if (!unit || unit->kind == kind_building || unit->kind == kind_crate) return;
    if (unit->kind == kind_person && unit->inside) return;
    if (unit->vehicle_type == vehicle_type_behemoth && unit->kind == kind_vehicle) return;
    // A teleport under way keeps its goal in action_par; a throw would overwrite it.
    if (unit->action == action_teleport) return;
    // Brings any direction into 0..5, negative ones too: -1 becomes 5.
    dir = ((dir % 6) + 6) % 6;
    for (int32_t i = 0; i <= 40; ++i) {
        // k sets the scatter and grows by up to 3 over the 41 tries. With strength 8 the first try
        // has k = 2, so back is -8 or -7 and the unit flies 8 or 7 hexes forward, shifted by -2 to
        // 1 sideways.
        const int32_t k = i * 3 / 40 + strength / 4;
        const int32_t back = random_stream_6(k) - strength;
        const int32_t side = random_stream_6(i * 3 / 40 + strength / 2) - k;
        int32_t x = unit->x - back * hex_dx[static_cast<size_t>(dir)];
        int32_t y = unit->y - back * hex_dy[static_cast<size_t>(dir)];
        // dir + 1 and dir + 4 are opposite directions, so the sign of side picks the side and its
        // absolute value the number of hexes.
        const size_t side_dir = static_cast<size_t>(side >= 0 ? (dir + 1) % 6 : (dir + 4) % 6);
        x += std::abs(side) * hex_dx[side_dir];
        y += std::abs(side) * hex_dy[side_dir];
        if (start_teleport(unit, x, y, 0)) return;
    }
}

void eject_driver(pjednotka vehicle) {
    if (!vehicle || !vehicle->driver) return;
    int32_t x = 0, y = 0;
    // Without a free exit hex nothing has been changed yet and the driver stays in.
    if (!find_exit_hex(vehicle, x, y)) return;
    const pjednotka driver = vehicle->driver;
    const bool crawled = driver->crawl != 0;
    // A crawling driver gets out with crawl cleared; the 'c' task pushed further down goes in
    // front of whatever tasks he has by then.
    if (crawled) {
        driver->crawl = 0;
        driver->footprint_kind = 1;
    }
    get_out_of_vehicle(driver, x, y);
    // The driver's binding is set once he is out: getting out hands every reference to the
    // vehicle over to him, a binding to the vehicle set before would become one to himself.
    if (vehicle->plan_flag || (!multiplayer && vehicle->side != your_side)) {
        driver->mode_x = x;
        driver->mode_y = y;
    } else {
        driver->mode_x = -1;
        driver->mode_y = vehicle->id;
    }
    if (crawled) push_task(driver, 1)->letter = 'c';
    if (is_mastodont(vehicle)) start_anim_13(vehicle);
    // Someone who also controls vehicles remotely has them counted and recomputed now that he sits
    // elsewhere.
    if (driver->remote_count > 0) count_remote_vehicles(driver);
    if (vehicle->dying != 0) raise_event_2(zuve_event::EvacuateVehicle, driver->id, vehicle->id);
}

}  // namespace vnta
