// The built-in worlds of the determinism harness. Each makes its map and units after the random
// streams got the run's seed and gives its orders as game strings, as players would; later rules
// add their own scenarios to the table at the end.
#include <array>
#include <string>

#include "base/random_streams.hpp"
#include "sim/game_globals.hpp"
#include "sim/game_strings.hpp"
#include "sim/task_list.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_placement.hpp"
#include "ui/headless_run.hpp"
#include "world/def_tuning.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"

namespace vnta {

namespace {

// A placed person of the side (nation 1, full health, the class's skills).
pjednotka place_person(int32_t x, int32_t y, uint8_t side, uint8_t cls) {
    tunitcreate request;
    request.x = x;
    request.y = y;
    request.dir = static_cast<uint8_t>(random_stream_1(6));
    request.side = side;
    request.nation = 1;
    request.hp = 1000;
    pjednotka u = create_unit_structure(request, kind_person, 0);
    if (!u) return nullptr;
    u->max_hp = 1000;
    u->class_ = cls;
    u->sex = 1;
    u->footprint_kind = 1;
    u->limits.fill(-1);
    for (size_t s = 1; s <= 4; ++s) u->skills[s] = static_cast<uint8_t>(1 + random_stream_1(10));
    u->placed = 1;
    Place_unit(u, true);
    return u;
}

// A hex of the map's row y, `k` columns from its first column.
int32_t column_of(int32_t y, int32_t k) { return map_geometry->hex_first_col[static_cast<size_t>(y)] + k; }

// "walk": 200 persons of two sides on a 60 x 60 map, in groups of ten that are sent to new places
// every 150 ticks (a move, then an appended waypoint).
constexpr int32_t walk_size = 60;
constexpr int32_t walk_units = 200;
constexpr int32_t walk_group = 10;
constexpr int32_t walk_period = 150;

void walk_setup() {
    make_flat_map(walk_size, walk_size);
    your_side = 1;
    update_side_visibility();
    for (int32_t i = 0; i < walk_units; ++i) {
        const int32_t y = 4 + 2 * (i / 20) + static_cast<int32_t>(random_stream_1(2));
        const int32_t k = 5 + 2 * (i % 20);
        place_person(column_of(y, k), y, static_cast<uint8_t>(1 + i % 2), static_cast<uint8_t>(1 + i % 4));
    }
}

std::string move_string(int32_t tick, char mode, int32_t first_id, int32_t count, int32_t x, int32_t y) {
    std::string s = int_to_6digits(tick % 1000000) + mode + "M" + int_to_4digits(count);
    for (int32_t i = 0; i < count; ++i) s += (i == 0 ? ":" : ",") + int_to_4digits(first_id + i);
    return s + " to:" + int_to_4digits(x) + "," + int_to_4digits(y);
}

void walk_orders(int32_t tick) {
    if (tick % walk_period != 0) return;
    // The places follow from the tick and the group, so that each seed and period differs.
    for (int32_t group = 0; group * walk_group < walk_units && group * walk_group < jednotky_max_id; ++group) {
        const uint32_t h = static_cast<uint32_t>(tick / walk_period * 7919 + group * 104729) * 2654435761u;
        const int32_t y = 2 + static_cast<int32_t>(h % (walk_size - 4));
        const int32_t k = 2 + static_cast<int32_t>((h >> 12) % (walk_size - 4));
        const int32_t y2 = 2 + static_cast<int32_t>((h >> 20) % (walk_size - 4));
        queue_game_string(move_string(tick, '>', 1 + group * walk_group, walk_group, column_of(y, k), y));
        queue_game_string(move_string(tick, '+', 1 + group * walk_group, walk_group, column_of(y2, k / 2 + 1), y2));
    }
}

// "jobs": 100 persons of two sides that look for work by themselves: soldiers seek enemies,
// engineers carry the crates lying between the camps, scientists heal the wounded; every 300
// ticks the soldiers of one side are sent across the map.
constexpr int32_t jobs_size = 50;
constexpr int32_t jobs_units = 100;
constexpr int32_t jobs_period = 300;

void jobs_setup() {
    make_flat_map(jobs_size, jobs_size);
    your_side = 1;
    update_side_visibility();
    tmicrologic& m = def_micrologic;
    m.searching.subst_target_count = 3;
    m.searching.subst_target_incr = 6;
    m.searching.min_plan = 65536;
    m.searching.max_job = 250;
    m.waiting.cannot = 20;
    m.waiting.attack = 15;
    m.waiting.follow = 30;
    static constexpr uint8_t classes[5] = {class_soldier, class_soldier, class_engineer, class_scientistic, class_soldier};
    for (int32_t i = 0; i < jobs_units; ++i) {
        const auto side = static_cast<uint8_t>(1 + i % 2);
        const int32_t y = side == 1 ? 4 + (i / 20) * 2 : jobs_size - 6 - (i / 20) * 2;
        const int32_t k = 4 + (i % 20) * 2;
        pjednotka u = place_person(column_of(y, k), y, side, classes[(i / 2) % 5]);
        if (!u) continue;
        u->speed = 10;
        if (u->class_ == class_soldier) {
            u->fire_max_range = 4;
            u->attack = {0, 60, 20, 10};
            if (i % 7 == 0) u->hp = 400;
        }
        ttasknode* t = append_task(u, 1);
        t->letter = u->class_ == class_soldier ? 'a' : '~';
        t->y = jobs_size / 2;
        t->x = column_of(t->y, 4 + random_stream_1(jobs_size - 8));
    }
    for (int32_t i = 0; i < 20; ++i) {
        tcratecreate crate;
        crate.head.id = -1;
        crate.head.place = 1;
        crate.head.hp = 200;
        crate.head.y = jobs_size / 2 - 6 + random_stream_1(12);
        crate.head.x = column_of(crate.head.y, 2 + random_stream_1(jobs_size - 4));
        crate.amount = 1 + random_stream_1(5);
        crate.crate_type = static_cast<uint8_t>(1 + random_stream_1(3));
        if (can_create_crates(crate)) create_crates(crate);
    }
}

void jobs_orders(int32_t tick) {
    if (tick == 0 || tick % jobs_period != 0) return;
    const int32_t side = 1 + (tick / jobs_period) % 2;
    const int32_t y = side == 1 ? jobs_size - 8 : 8;
    for (int32_t i = side - 1; i < jobs_units; i += 10) {
        const pjednotka u = unit_by_id(1 + i);
        if (!u || u->class_ != class_soldier) continue;
        queue_game_string(move_string(tick, '>', u->id, 1, column_of(y, 4 + i % 40), y));
    }
}

constexpr std::array<theadlessscenario, 2> scenarios = {{
    {"walk", &walk_setup, &walk_orders},
    {"jobs", &jobs_setup, &jobs_orders},
}};

}  // namespace

void make_flat_map(int32_t width, int32_t height) {
    const tmapgeometry* m = create_map(width, height);
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
            thex& h = hex_rows[y][x];
            h.ground_type = 1;
            h.ground_mix = 0;
            h.blocking_flags = 0;
            h.slope = 0;
            h.vehicle_terrain.fill(4);
        }
    }
}

std::span<const theadlessscenario> headless_scenarios() { return scenarios; }

const theadlessscenario* find_headless_scenario(std::string_view name) {
    for (const theadlessscenario& s : scenarios) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

}  // namespace vnta
