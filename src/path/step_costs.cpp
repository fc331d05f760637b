/*
 * Prices single moves by adding a traffic price to a terrain cost, and builds from these prices
 * the list of moves that a frontier entry offers. The traffic functions read the map's occupants,
 * the price functions turn the result into cost, and the step functions combine both; kind_moves
 * then applies surcharges and new facings for the two family functions. Results of 0 and -1 both
 * mean no move, so callers must test the sign before using a cost. Nothing is remembered between
 * calls, but the two-mode family changes the unit's movement type while it works.
 */
#include "path/step_costs.hpp"

#include "world/game_globals.hpp"
#include "world/move_costs.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"

namespace vnta {

namespace {

constexpr int32_t action_hiding = 43;
constexpr std::array<int32_t, 6> absolute_kind_directions{5, 0, 1, 2, 3, 4};

pjednotka unit_on(int32_t x, int32_t y) { return hex_outside_map(x, y) ? nullptr : hex_rows[y][x].occupant; }

// A side outside 0..8 has no table entry and forms a group of its own.
int32_t sight_group(int32_t side) { return side >= 0 && side <= 8 ? side_fog[static_cast<size_t>(side)] : side; }

// States outside 1..4 are dropped, which keeps the index inside the counters.
void count_state(toccupantcounters& counters, int32_t state) {
    if (state >= 1 && state <= 4) ++counters[static_cast<size_t>(state)];
}

// int32 arithmetic that wraps like the original instead of overflowing.
int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// The oriented traffic price of a hex for the unit.
int32_t oriented_hex_price(pjednotka unit, int32_t x, int32_t y, const tstepnotes& notes) {
    toccupantcounters counters{};
    const int32_t traffic = hex_traffic_oriented(x, y, counters);
    return oriented_traffic_price(traffic, counters, unit->state_tick, notes.group_move);
}

// Restores the unit's movement type when it goes out of scope.
class tmovetypeswap {
public:
    tmovetypeswap(tclovek& unit, int32_t move_type) : unit_(unit), saved_(unit.move_class) {
        unit_.move_class = static_cast<uint8_t>(move_type);
    }
    ~tmovetypeswap() { unit_.move_class = saved_; }
    tmovetypeswap(const tmovetypeswap&) = delete;
    tmovetypeswap& operator=(const tmovetypeswap&) = delete;

private:
    tclovek& unit_;
    uint8_t saved_;
};

// The move kinds of an entry (shared by both families); returns the number of moves added.
int32_t kind_moves(pjednotka unit, const tfamilyentry& e, const tstepnotes& notes, tskiptest skip, bool restricted,
                   int32_t mode, tfamilymove (&moves)[family_moves_max], int32_t count) {
    const int32_t f = e.layer;
    const bool reversing_long = unit->footprint_kind == 4;
    for (int32_t kind : move_kind_order) {
        if (e.oriented && restricted && kind != 2) continue;
        const bool backwards = kind >= 4;
        if (backwards && e.oriented && unit->out_of_fuel) continue;
        const int32_t dir = move_kind_direction(kind, f, e.oriented);
        int32_t x = 0;
        int32_t y = 0;
        // Such a vehicle ends one hex straight back whichever backward kind it uses; the kind
        // changes the price and the new facing. The range check on f guards the table index.
        const bool reverse = backwards && e.oriented && reversing_long && f >= 0 && f <= 5;
        if (reverse) {
            x = e.x - hex_dx[static_cast<size_t>(f)];
            y = e.y - hex_dy[static_cast<size_t>(f)];
        } else {
            x = e.x + hex_dx[static_cast<size_t>(dir)];
            y = e.y + hex_dy[static_cast<size_t>(dir)];
        }
        // Runs before the costing, as its purpose is to spare that work. It gets the direction of
        // travel as layer, which for backward kinds differs from the facing stored below.
        if (skip.skip && skip.skip(skip.context, x, y, e.oriented ? dir : 6, mode)) continue;
        int32_t cost = reverse ? long_vehicle_reverse_cost(unit, e.x, e.y, kind, dir, f, notes)
                               : vehicle_step_cost(unit, e.x, e.y, dir, f, notes);
        if (cost <= 0) continue;
        int32_t layer = dir;
        if (e.oriented) {
            if (backwards) {
                cost = wrap(int64_t{cost} * 2);
                // The vehicle travels in dir but looks the opposite way. From facing 0, kind 5
                // travels in 3 and keeps facing 0, while kind 4 travels in 2 and ends facing 5.
                layer = (dir + 3) % 6;
            }
            // Charged for a change of facing, after the doubling: a step cost of 50 becomes 110
            // for kind 4 and 100 for kind 5.
            if (kind != 2 && kind != 5) cost = wrap(int64_t{cost} + 10);
        } else {
            layer = 6;
        }
        moves[count++] = {kind, x, y, layer, mode, cost};
    }
    return count;
}

}  // namespace

int32_t hex_traffic_plain(pjednotka unit, int32_t col, int32_t row) {
    const pjednotka occupant = unit_on(col, row);
    if (!occupant) return 0;
    // Groups are compared, not sides, so a hiding unit of another side in the same group still
    // counts as traffic.
    if (occupant->action == action_hiding && unit && sight_group(occupant->side) != sight_group(unit->side)) return 0;
    return occupant->state;
}

int32_t hex_traffic_oriented(int32_t col, int32_t row, toccupantcounters& counters) {
    if (hex_outside_map(col, row)) return 0;
    const thex& h = hex_rows[row][col];
    if (!h.occupant && h.occupied_dirs == 0) return 0;
    // The test above has ruled out an empty hex without edge bits, so the occupant is not null
    // here.
    if (h.occupied_dirs == 0) return h.occupant->state;
    int32_t s = h.occupant ? h.occupant->state : 0;
    for (size_t d = 0; d < 6; ++d) {
        if ((h.occupied_dirs & (1u << d)) == 0) continue;
        const pjednotka u = unit_on(col + hex_dx[d], row + hex_dy[d]);
        if (!u) continue;
        if (s == 0) {
            s = u->state;
            continue;
        }
        // On the second unit the first one's state moves into the counters before s is
        // overwritten. An occupant waiting (2) and an idle neighbour (3) leave counters 2 and 3 at
        // 1 each.
        if (s != traffic_several) {
            for (size_t k = 1; k <= 4; ++k) counters[k] = 0;
            count_state(counters, s);
            s = traffic_several;
        }
        count_state(counters, u->state);
    }
    return s;
}

int32_t plain_traffic_price(int32_t traffic, int32_t nervousness, bool group_move) {
    const uint16_t n = static_cast<uint16_t>(nervousness);
    switch (traffic) {
        case 1:
        case 3: return n;
        // Reduced to 16 bits: n = 30000 gives 90000 - 65536 = 24464. Prices stay in 0..65535 and
        // cannot be mistaken for traffic_impassable.
        case 2: return static_cast<uint16_t>(3 * n);
        case 4: return group_move ? static_cast<uint16_t>(8 * n + 3000) : traffic_impassable;
        default: return 0;
    }
}

int32_t oriented_traffic_price(int32_t traffic, const toccupantcounters& counters, int32_t nervousness, bool group_move) {
    const int64_t n = nervousness;
    if (traffic == traffic_several) {
        if (counters[4] > 0) {
            // One busy unit decides for the whole hex: the price is that of a single busy
            // occupant, and the other units add nothing.
            traffic = 4;
        } else {
            // With n = 10, one waiting and one idle unit cost 10 * (0 + 1 + 3) = 40.
            return wrap(n * (int64_t{counters[1]} + counters[3] + 3 * int64_t{counters[2]}));
        }
    }
    switch (traffic) {
        case 1:
        case 3: return wrap(n);
        case 2: return wrap(3 * n);
        case 4: return group_move ? wrap(8 * n + 3000) : traffic_impassable;
        default: return 0;
    }
}

// Here (col, row) is the hex being entered, whereas vehicle_step_cost takes the hex being left.
int32_t plain_step_cost(pjednotka unit, int32_t col, int32_t row, int32_t dir, const tstepnotes& notes) {
    if (!unit || hex_outside_map(col, row)) return 0;
    const int32_t c = hex_terrain_cost(col, row, dir);
    if (c == 0) return 0;
    const int32_t price = plain_traffic_price(hex_traffic_plain(unit, col, row), unit->state_tick, notes.group_move);
    // Must come before the sum: -1 added to a terrain cost of 60 would pass as an ordinary cost of
    // 59.
    if (price == traffic_impassable) return 0;
    return static_cast<uint16_t>(c + price);
}

int32_t vehicle_step_cost(pjednotka unit, int32_t col, int32_t row, int32_t dir, int32_t facing, const tstepnotes& notes) {
    if (!unit || hex_outside_map(col, row)) return 0;
    // A direction outside the table is treated as staying on the hex.
    if (dir < 0 || dir > 6) dir = 6;
    const int32_t t = unit->move_class;
    const int32_t dx = col + hex_dx[static_cast<size_t>(dir)];
    const int32_t dy = row + hex_dy[static_cast<size_t>(dir)];
    if (unit->vehicle_type != vehicle_type_behemoth) {
        // Terrain is asked for the hex being left and the direction, traffic for the hex being
        // entered.
        const int32_t c = notes.crushing ? crushing_terrain_cost(unit, col, row, t, facing, dir) : vehicle_terrain_cost(col, row, dir, t);
        if (c == 0) return 0;
        const int32_t price = oriented_hex_price(unit, dx, dy, notes);
        if (price == traffic_impassable) return -1;
        return wrap(int64_t{c} + price);
    }
    int32_t c = walker_terrain_cost(unit, col, row, t, dir);
    if (c <= 0) return 0;
    // Checks the six hexes around the centre. With 40 under the centre and 70 as the largest
    // neighbour the terrain part is 70, not a sum.
    for (size_t k = 0; k < 6; ++k) {
        const int32_t nx = col + hex_dx[k];
        const int32_t ny = row + hex_dy[k];
        if (hex_outside_map(nx, ny)) return 0;
        const int32_t ck = walker_terrain_cost(unit, nx, ny, t, dir);
        if (ck <= 0) return 0;
        c = imax(c, ck);
    }
    int64_t cost = c;
    for (size_t k = 0; k < 7; ++k) {
        const int32_t fx = dx + hex_dx[k];
        const int32_t fy = dy + hex_dy[k];
        // A destination hex off the map adds no traffic, while a hex off the map around the
        // present position has already ended the call with 0.
        if (hex_outside_map(fx, fy)) continue;
        const int32_t price = oriented_hex_price(unit, fx, fy, notes);
        if (price == traffic_impassable) return -1;
        cost += price;
    }
    return wrap(cost);
}

int32_t long_vehicle_reverse_cost(pjednotka unit, int32_t col, int32_t row, int32_t /*kind*/, int32_t dir, int32_t facing,
                                  const tstepnotes& notes) {
    // Brings a negative or large facing into 0..5 before it indexes the tables.
    const size_t f = static_cast<size_t>(((facing % 6) + 6) % 6);
    const int32_t r1 = vehicle_step_cost(unit, col - hex_dx[f], row - hex_dy[f], dir, facing, notes);
    // Passes 0 or -1 on unchanged, so the caller still sees which kind of obstacle it was.
    if (r1 <= 0) return r1;
    const int32_t r2 = vehicle_step_cost(unit, col, row, static_cast<int32_t>((f + 3) % 6), facing, notes);
    // The mean is rounded down: 50 and 31 give 40.
    return r2 > 0 ? wrap((int64_t{r1} + r2) / 2) : r2;
}

int32_t move_kind_direction(int32_t kind, int32_t facing, bool oriented) {
    if (!oriented) return absolute_kind_directions[static_cast<size_t>((kind - 1 + 6) % 6)];
    // Facing 5 with kind 3 gives 12 mod 6 = 0. The second reduction covers negative facings: -7
    // with kind 2 gives -1 and then 5.
    return ((facing + kind + 4) % 6 + 6) % 6;
}

bool restricted_vehicle(const tclovek& unit) {
    return unit.move_class == move_foot || unit.vehicle_type == vehicle_type_behemoth;
}

int32_t oriented_family_moves(pjednotka unit, const tfamilyentry& entry, const tstepnotes& notes, tskiptest skip,
                              tfamilymove (&moves)[family_moves_max]) {
    if (!unit) return 0;
    const bool restricted = restricted_vehicle(*unit);
    int32_t count = kind_moves(unit, entry, notes, skip, restricted, 0, moves, 0);
    if (restricted && entry.oriented) {
        const int32_t f = entry.layer;
        // Both turns share this one cost, and the skip test is not asked for them. From facing 0
        // they lead to facings 5 and 1.
        const int32_t cost = vehicle_step_cost(unit, entry.x, entry.y, 6, f, notes);
        if (cost > 0) {
            moves[count++] = {7, entry.x, entry.y, (f + 5) % 6, 0, cost};
            moves[count++] = {8, entry.x, entry.y, (f + 1) % 6, 0, cost};
        }
    }
    return count;
}

int32_t two_mode_family_moves(pjednotka unit, const tfamilyentry& entry, const tstepnotes& notes, tskiptest skip,
                              tfamilymove (&moves)[family_moves_max]) {
    if (!unit) return 0;
    int32_t count = 0;
    {
        // The inner block ends the swap as soon as the moves are costed, so the unit has its own
        // movement type back before the function returns.
        const tmovetypeswap swap(*unit, entry.oriented ? entry.mode + 4 : move_special_tracks);
        count = kind_moves(unit, entry, notes, skip, false, entry.mode, moves, 0);
    }
    // Added without costing or skip test, so an oriented entry has this move even when each step
    // around it is blocked. With six kinds before it, at most seven of the nine slots are used.
    if (entry.oriented) moves[count++] = {10, entry.x, entry.y, entry.layer, 3 - entry.mode, 30};
    return count;
}

}  // namespace vnta
