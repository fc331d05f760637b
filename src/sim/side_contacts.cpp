/*
 * Tracks how hostile each pair of sides has lately been, applies the ring-by-ring damage of a
 * rocket blast and draws random hexes. An attack goes through record_side_contact, which stamps
 * the pair's tick, raises the attacker's level and may set the combat flag; decay_side_contacts
 * then lowers the levels of flagged pairs until the flag falls, and the query functions read these
 * tables. A blast needs prepare_xenorite_rocket first and then xenorite_rocket_ring with rising
 * ring numbers, because rocket_pending lets a unit be hit only by the first ring that reaches it.
 */
#include "sim/side_contacts.hpp"

#include <algorithm>
#include <cstdint>

#include "base/random_streams.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "sim/hits.hpp"
#include "sim/sight.hpp"
#include "sim/unit_placement.hpp"
#include "sim/grass.hpp"
#include "world/sim_globals.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_removal.hpp"
#include "world/areas.hpp"
#include "world/def_environment.hpp"
#include "world/def_sides.hpp"
#include "world/environment_objects.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {

std::array<std::array<int32_t, contact_sides>, contact_sides> side_contact_tick{};
std::array<std::array<uint8_t, contact_sides>, contact_sides> side_contact_level{};
std::array<std::array<uint8_t, contact_sides>, contact_sides> side_combat{};

const std::array<int32_t, rocket_rings + 1> rocket_damage_person{0, -1, -1, 100, 100, 90, 80, 70, 60, 40, 20};
const std::array<int32_t, rocket_rings + 1> rocket_damage_vehicle{0, -1, 100, 95, 90, 80, 60, 45, 25, 5, 0};
const std::array<int32_t, rocket_rings + 1> rocket_damage_building{0, -1, -1, 100, 90, 75, 55, 35, 15, 0, 0};
const std::array<trocketgroundrow, rocket_rings + 1> rocket_ground_rows{{
    {0, 0, 0, 0},
    {1, 150, 400, 2},
    {2, 100, 360, 2},
    {3, 67, 320, 1},
    {4, 44, 280, 1},
    {5, 30, 240, 1},
    {6, 20, 200, 1},
    {7, 13, 160, 1},
    {8, 9, 120, 0},
    {9, 6, 80, 0},
    {10, 4, 40, 0},
}};
std::array<uint8_t, 2001> rocket_pending{};

namespace {

bool valid_side(int32_t s) { return s >= 0 && s < contact_sides; }
size_t at(int32_t s) { return static_cast<size_t>(s); }
// The cap keeps loops over the sides inside the contact tables, whose last index is 8.
int32_t last_side() { return std::min(def_sides_max, contact_sides - 1); }

}  // namespace

void clear_side_contacts() {
    for (auto& row : side_contact_tick) row.fill(0);
    for (auto& row : side_contact_level) row.fill(0);
    for (auto& row : side_combat) row.fill(0);
}

void record_side_contact(int32_t a, int32_t b) {
    if (!valid_side(a) || !valid_side(b)) return;
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    int32_t& stamp = side_contact_tick[at(lo)][at(hi)];
    // A stamp of 0 marks a pair that never met; the gap of 10000 then starts the level at 2 and
    // raises the Contact event.
    const int32_t elapsed = stamp == 0 ? 10000 : game_tick - stamp;
    stamp = game_tick;
    uint8_t& level = side_contact_level[at(a)][at(b)];
    // The level tops out at 11: from 9 a quick attack adds 2, and from 10 on nothing is added. The
    // stamp above is refreshed even then, which holds off the decay.
    if (level >= 10) return;
    if (elapsed >= 0 && elapsed <= 40) {
        level = static_cast<uint8_t>(level + 2);
    } else if (elapsed >= 41 && elapsed <= 100) {
        level = static_cast<uint8_t>(level + 1);
    } else if (elapsed < 101 || elapsed > 200) {
        // Reached with a gap above 200 ticks or a negative one, when game_tick is behind the
        // stamp. A gap of 101 to 200 matches no branch and leaves the level as it is.
        level = 2;
        if (elapsed >= 1000) raise_event_2(zuve_event::Contact, lo, hi);
    }
    // The product demands attacks from both sides: 11 against 0 gives 0 and no combat, while 6
    // against 8 gives 48 and sets the flag.
    if (int32_t(side_contact_level[at(a)][at(b)]) * side_contact_level[at(b)][at(a)] >= 48) side_combat[at(lo)][at(hi)] = 1;
}

void decay_side_contacts() {
    const int32_t last = last_side();
    for (int32_t i = 0; i <= last; ++i) {
        for (int32_t j = i; j <= last; ++j) {
            if (!side_combat[at(i)][at(j)]) continue;
            const int32_t e = game_tick - side_contact_tick[at(i)][at(j)];
            // The levels drop only at these distances from the last attack. Run once per tick,
            // levels 8 and 6 become 7 and 5 at tick 10, then 2 and 0 after ticks 50 to 54, so
            // combat ends at 54. Even 11 against 11 is down to 1 and 1 at tick 103.
            if (!(e == 10 || (e >= 50 && e <= 54) || (e >= 100 && e <= 104) || (e >= 150 && e <= 200))) continue;
            uint8_t& ij = side_contact_level[at(i)][at(j)];
            uint8_t& ji = side_contact_level[at(j)][at(i)];
            if (ij > 0) --ij;
            if (ji > 0) --ji;  // for i = j the same entry drops twice
            // Once the flag falls the pair is skipped above, so its remaining levels stay until
            // the next attack or a clearing of the tables.
            if (int32_t(ij) * ji <= 1) side_combat[at(i)][at(j)] = 0;
        }
    }
}

int32_t ticks_since_contact(int32_t a, int32_t b) {
    if (!valid_side(a) || !valid_side(b)) return no_contact_ticks;
    const int32_t stamp = side_contact_tick[at(std::min(a, b))][at(std::max(a, b))];
    return stamp == 0 ? no_contact_ticks : game_tick - stamp;
}

int32_t ticks_since_any_contact(int32_t a) {
    int32_t best = no_contact_ticks;
    for (int32_t i = 0; i <= last_side(); ++i) {
        if (i != a) best = std::min(best, ticks_since_contact(a, i));
    }
    return best;
}

bool sides_in_combat(int32_t a, int32_t b) {
    if (!valid_side(a) || !valid_side(b)) return false;
    return side_combat[at(std::min(a, b))][at(std::max(a, b))] != 0;
}

bool side_has_contact(int32_t a) {
    for (int32_t i = 0; i <= last_side(); ++i) {
        if (i != a && sides_in_combat(a, i)) return true;
    }
    return false;
}

// ---- Xenorite rocket blast ----

int32_t rocket_band(int32_t dcol, int32_t drow) { return hex_euclid_distance(dcol, drow) / 258 + 1; }

int32_t burned_element_type(int32_t type) {
    switch (type) {
        case 2: return 33;
        case 3: return 34;
        case 27: return 30;
        case 28: return 31;
        case 29: return 32;
        default: return type;
    }
}

// Only slots filled at this moment are marked, so a unit created later in a slot that was empty
// here is spared by the blast.
void prepare_xenorite_rocket() {
    rocket_pending.fill(0);
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        if (Jednotky[static_cast<size_t>(id)]) rocket_pending[static_cast<size_t>(id)] = 1;
    }
}

void xenorite_rocket_units(int32_t col, int32_t row, int32_t ring) {
    // The tables cover rings 1..10; another ring reaches nobody.
    if (ring < 1 || ring > rocket_rings) return;
    const size_t r = static_cast<size_t>(ring);
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        // A unit that is not placed is passed over but stays pending, so a later ring can still
        // hit it once it is placed.
        if (!u || !rocket_pending[static_cast<size_t>(id)] || !u->placed) continue;
        // All bands up to ring count, not just the equal one. A person first reached by ring 4
        // takes 100 * 10 = 1000 points; one that moves into reach only for ring 5 takes 900.
        if (rocket_band(u->x - col, u->y - row) > ring) continue;
        rocket_pending[static_cast<size_t>(id)] = 0;
        int32_t v = 0;
        switch (u->kind) {
            case kind_person: v = rocket_damage_person[r]; break;
            case kind_vehicle: v = rocket_damage_vehicle[r]; break;
            case kind_building: v = rocket_damage_building[r]; break;
            default: continue;  // crates take nothing
        }
        if (v == -1) {
            destroy_unit(u, true, false);
        } else {
            // A table value of 0, as for buildings in rings 9 and 10, still reaches apply_damage,
            // with 0 points.
            apply_damage(u, v * 10, 0, false);
        }
    }
}

namespace {

void rocket_element_effect(int32_t x, int32_t y, int32_t effect) {
    // The hex must lie on the map because hex_rows is indexed unchecked; xenorite_rocket_ground
    // tests this before calling.
    tenvironment_object* e = hex_rows[y][x].env_object;
    if (!e || effect == 0) return;
    if (effect == 2) {
        destroy_environment(e);
        return;
    }
    const int32_t burned = burned_element_type(e->set);
    // Types without a burned form and elements already burned map to themselves: 2 becomes 33, and
    // 33 stays 33 when a later ring call comes by.
    if (burned == e->set) return;
    change_env_object_in_place(e, [&] { e->set = static_cast<uint8_t>(burned); });
    if (creation_hooks.load_environment_pictures) creation_hooks.load_environment_pictures(e);
}

}  // namespace

// Each call walks the whole blast area in hexagonal rings of growing r: from r columns left of the
// centre it takes r steps in each of the six directions. The grass changes only where the band's
// table row names this ring, while the element effect runs on every call.
void xenorite_rocket_ground(int32_t col, int32_t row, int32_t ring) {
    for (int32_t r = 1;; ++r) {
        bool reached = false;
        int32_t x = col - r, y = row;
        for (int32_t d = 0; d < 6; ++d) {
            for (int32_t s = 0; s < r; ++s) {
                if (!hex_outside_map(x, y)) {
                    const int32_t k = rocket_band(x - col, y - row);
                    if (k <= rocket_rings) {
                        const trocketgroundrow& g = rocket_ground_rows[static_cast<size_t>(k)];
                        if (g.ring == ring) {
                            hex_grass_effect_a(x, y, g.grass_burn);
                            hex_grass_effect_c(x, y, g.node_level);
                        }
                        rocket_element_effect(x, y, g.element_effect);
                        reached = true;
                    }
                }
                x += hex_dx[static_cast<size_t>(d)];
                y += hex_dy[static_cast<size_t>(d)];
            }
        }
        // Ends the otherwise unbounded walk at the first r with no hex that is both on the map and
        // within ten bands.
        if (!reached) break;
    }
}

void xenorite_rocket_ring(int32_t col, int32_t row, int32_t ring) {
    xenorite_rocket_units(col, row, ring);
    xenorite_rocket_ground(col, row, ring);
}

// ---- Random hexes ----

std::pair<int32_t, int32_t> random_hex_near(int32_t col, int32_t row, int32_t radius) {
    // Wide: the largest radius and the farthest hexes stay within the numbers.
    const int32_t a = random_stream_12(static_cast<int32_t>(std::min<int64_t>(int64_t{std::max(radius, 0)} + 1, INT32_MAX)));
    // The centre costs one draw and any other hex three, in the order distance, direction, steps;
    // changing the order or the count would shift what later users of stream 12 receive.
    if (a == 0) return {col, row};
    const int32_t p = random_stream_12(6);
    const int32_t b = random_stream_12(a);
    // The hex lies a steps along direction p, then b steps, fewer than a, along the direction two
    // further on; p = 5 gives q = 1. Six directions with a values of b cover the 6a hexes of ring
    // a once each.
    const size_t q = static_cast<size_t>((p + 2) % 6);
    const auto clamped = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {clamped(int64_t{col} + int64_t{a} * hex_dx[static_cast<size_t>(p)] + int64_t{b} * hex_dx[q]),
            clamped(int64_t{row} + int64_t{a} * hex_dy[static_cast<size_t>(p)] + int64_t{b} * hex_dy[q])};
}

// With rows 0 to 9 the row draw is over 8 values and gives rows 1 to 8; the column is then drawn
// the same way between that row's own ends.
std::pair<int32_t, int32_t> random_map_hex() {
    const tmapgeometry* m = map_geometry;
    if (!m || m->last_hex_row < m->first_hex_row) return {-1, -1};
    // A map of fewer than three rows, or a row of fewer than three hexes, draws Random(0).
    const int32_t y = m->first_hex_row + 1 + random_stream_12(std::max(0, m->last_hex_row - m->first_hex_row - 1));
    // On a map of a single row y lies past last_hex_row, so the column tables are not read and
    // both ends become 0.
    const int32_t first = y <= m->last_hex_row ? m->hex_first_col[static_cast<size_t>(y)] : 0;
    const int32_t last = y <= m->last_hex_row ? m->hex_last_col[static_cast<size_t>(y)] : 0;
    const int32_t x = first + 1 + random_stream_12(std::max(0, last - first - 1));
    return {x, y};
}

std::pair<int32_t, int32_t> random_hex_in_area(int32_t area) {
    const tarea* a = area_by_number(area);
    if (!a || !a->bitmap) return {-1, -1};
    const thexmask& m = *a->bitmap;
    if (m.width <= 0 || m.height <= 0) return {-1, -1};
    // Without a single hex of the area the draws would never end.
    bool any = false;
    for (int32_t r = 0; r < m.height && !any; ++r) {
        for (int32_t c = 0; c < m.width && !any; ++c) any = (m.at(m.left + c, m.top + r) & 1) != 0;
    }
    if (!any) return {-1, -1};
    // Draws a column and a row in the bounding rectangle until bit 0 is set there, which makes
    // each hex of the area equally likely. The number of draws depends on how much of the
    // rectangle the area fills.
    for (;;) {
        const int32_t c = random_stream_12(m.width);
        const int32_t r = random_stream_12(m.height);
        if (m.at(m.left + c, m.top + r) & 1) return {m.left + c, m.top + r};
    }
}

}  // namespace vnta
