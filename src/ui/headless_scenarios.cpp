// The built-in worlds of the determinism harness. Each makes its map and units after the random
// streams got the run's seed and gives its orders as game strings, as players would; later rules
// add their own scenarios to the table at the end.
#include <array>
#include <string>

#include "base/random_streams.hpp"
#include "sim/game_globals.hpp"
#include "sim/game_strings.hpp"
#include "sim/hits.hpp"
#include "sim/unit_placement.hpp"
#include "ui/headless_run.hpp"
#include "world/hex_geometry.hpp"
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

// "skirmish": two squads of 20 persons facing each other across a 40 x 40 map shoot at the
// nearest living enemy through perform_attack, with the fire kinds of rifles, guns, mortars,
// volleys and rockets, for 500 ticks.
constexpr int32_t skirmish_size = 40;
constexpr int32_t skirmish_squad = 20;
constexpr int32_t skirmish_ticks = 500;
constexpr std::array<uint8_t, 5> skirmish_fire_kinds = {1, 2, 6, 9, 10};

void skirmish_setup() {
    make_flat_map(skirmish_size, skirmish_size);
    your_side = 1;
    update_side_visibility();
    for (int32_t i = 0; i < 2 * skirmish_squad; ++i) {
        const int32_t side = 1 + i / skirmish_squad;
        const int32_t y = 10 + 2 * (i % 10) + static_cast<int32_t>(random_stream_1(2));
        const int32_t k = (side == 1 ? 6 : 26) + 2 * ((i % skirmish_squad) / 10);
        place_person(column_of(y, k), y, static_cast<uint8_t>(side), class_soldier);
    }
}

pjednotka nearest_enemy(pjednotka u) {
    pjednotka best = nullptr;
    int32_t best_distance = 0;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka t = Jednotky[static_cast<size_t>(id)];
        if (!t || !t->placed || t->side == u->side || t->hp <= 250 || t->dying != 0) continue;
        const int32_t d = hex_distance(u->x, u->y, t->x, t->y);
        if (!best || d < best_distance) {
            best = t;
            best_distance = d;
        }
    }
    return best;
}

void skirmish_orders(int32_t tick) {
    if (tick >= skirmish_ticks) return;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u->hp <= 250 || u->dying != 0 || (id + tick) % 8 != 0) continue;
        const pjednotka target = nearest_enemy(u);
        if (!target) continue;
        u->fire_kind = skirmish_fire_kinds[static_cast<size_t>(id) % skirmish_fire_kinds.size()];
        u->attack = {0, 3, 2, 1};
        u->armour = 1;
        perform_attack(u, target, target->x, target->y, 1, 0);
    }
}

constexpr std::array<theadlessscenario, 2> scenarios = {{
    {"walk", &walk_setup, &walk_orders},
    {"skirmish", &skirmish_setup, &skirmish_orders},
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
