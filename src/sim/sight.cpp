#include "sim/sight.hpp"

#include <algorithm>
#include <deque>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/random_streams.hpp"
#include "world/game_globals.hpp"
#include "sim/grass.hpp"
#include "sim/sight_cells.hpp"
#include "world/hex_heights.hpp"
#include "world/map_marks.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "sim/unit_placement.hpp"
#include "sim/weapon_links.hpp"
#include "world/def_buildings.hpp"
#include "world/def_environment.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/world_teardown.hpp"

namespace vnta {

tsighthooks sight_hooks;
std::deque<tsightsource> sight_sources;

namespace {

constexpr int32_t near_amount = 256;
constexpr int32_t far_amount = 1;
constexpr int32_t sight_source_upgrade = 35;

const tsighttables& tables() { return sight_tables(); }

int32_t table_distance(const tsighttables& t, int32_t dx, int32_t dy) {
    return t.hex_distances[static_cast<size_t>(dx + sight_max_ring)][static_cast<size_t>(dy + sight_max_ring)];
}

// The slopes of a spread divide a rise by the fine distance of every hex it reaches. Each ring
// cell keeps the reciprocal 2^34 / d rounded up instead: for the rises of the map's heights
// (|rise| * 1000 < 2^19) and the distances of the tables (d < 2^14) the product shifted back is the
// quotient exactly (the rounding error stays below 1/d), truncated towards zero as the division.
constexpr int32_t reciprocal_shift = 34;
constexpr int32_t largest_rise = 263;  // the ground's 255 plus the eye's 8

std::array<uint32_t, ring_cell_total> make_ring_reciprocals() {
    std::array<uint32_t, ring_cell_total> out{};
    const tsighttables& t = sight_tables();
    for (int32_t j = ring_start(1); j < ring_cell_total; ++j) {
        const tringcell& c = t.ring_cells[static_cast<size_t>(j)];
        const uint64_t d = static_cast<uint64_t>(table_distance(t, c.dx, c.dy));
        out[static_cast<size_t>(j)] = static_cast<uint32_t>(((uint64_t{1} << reciprocal_shift) + d - 1) / d);
    }
    return out;
}

const std::array<uint32_t, ring_cell_total>& ring_reciprocals() {
    static const std::array<uint32_t, ring_cell_total> table = make_ring_reciprocals();
    return table;
}

// The cell's reciprocal times 1000, so that a slope is one product: rise * 1000 / d truncated
// towards zero is the product shifted back, rounded up for a negative product (|product| < 2^46).
int64_t slope_factor(uint32_t reciprocal) { return int64_t{1000} * reciprocal; }

int32_t slope_by_factor(int32_t rise, int64_t factor) {
    const int64_t p = rise * factor;
    constexpr int64_t round_up = (int64_t{1} << reciprocal_shift) - 1;
    return static_cast<int32_t>((p + (p < 0 ? round_up : 0)) >> reciprocal_shift);
}

// Slopes are kept as signed bytes; larger ones stay at the ends rather than wrap around (an
// obstacle far above the eye would otherwise turn transparent).
int8_t saturated(int32_t slope) { return static_cast<int8_t>(std::clamp(slope, -128, 127)); }

thex* cell(int32_t x, int32_t y) { return hex_outside_map(x, y) ? nullptr : &hex_rows[y][x]; }

bool valid_side(int32_t side) { return side >= 0 && side <= 8; }

void add_sight_on_hex(int32_t x, int32_t y, size_t i, int32_t side, int32_t amount);


int32_t fog_side_of(int32_t side) { return valid_side(side) ? side_fog[static_cast<size_t>(side)] : -1; }

const tdefenviroment* env_def(const tenvironment_object* obj) {
    if (!obj || obj->set < 1 || obj->set > def_enviroments_last) return nullptr;
    return &def_enviroments.elements[obj->set];
}

bool env_blocks_sight(const tenvironment_object* obj) {
    const tdefenviroment* def = env_def(obj);
    return def && def->obstacle;
}



// Highest point of the hex: ground or water above it.
int32_t hex_top(const thex& h) { return std::max<int32_t>(h.height, h.water_level); }

// ---- The fields a spread reads ----

// A spread walks thousands of hexes and reads little of each: the hex records lie a row apart
// and are large, so those few fields are kept packed here, row-major (y * map_hex_columns + x),
// the whole map in a few hundred kilobytes. Heights and water levels are copied whenever the
// map's hexes were written (hex_heights_serial); the blocker and occupied bits are written
// wherever `occupant` is, the object bit where the placement writes `env_object`. Whether an
// object blocks sight is read from its record, as burning changes it; the occupant's record
// only where the occupied bit is set, so a spread over empty ground reads no hex record.
struct tsightcell {
    uint8_t height = 0;
    uint8_t top = 0;  // hex_top
    uint8_t flags = 0;
};
constexpr uint8_t cell_blocker = 1;     // a building that sight does not pass covers the hex
constexpr uint8_t cell_env_object = 2;  // an environment object lies on the hex
constexpr uint8_t cell_occupied = 4;    // a unit covers the hex

std::vector<tsightcell> sight_cells;
uint32_t sight_cells_serial = 0;
bool sight_cells_filled = false;

size_t sight_cell_index(int32_t x, int32_t y) { return hex_cell_index(x, y); }

bool building_blocks_sight_here(const tclovek* unit);

// The cell bits that follow from the unit covering a hex (none for no unit).
uint8_t occupant_flags(const tclovek* occupant) {
    return static_cast<uint8_t>((occupant ? cell_occupied : 0) | (building_blocks_sight_here(occupant) ? cell_blocker : 0));
}

// Copies every hex of the map; the blocker bits from the occupants, as the placement set them.
void fill_sight_cells() {
    sight_cells.assign(static_cast<size_t>(map_hex_rows) * map_hex_columns, tsightcell{});
    sight_cells_serial = hex_heights_serial;
    sight_cells_filled = true;
    const tmapgeometry* m = map_geometry;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        const size_t r = static_cast<size_t>(y);
        for (int32_t x = m->hex_first_col[r]; x <= m->hex_last_col[r]; ++x) {
            const thex& h = hex_rows[y][x];
            tsightcell& c = sight_cells[sight_cell_index(x, y)];
            c.height = h.height;
            c.top = static_cast<uint8_t>(hex_top(h));
            c.flags = static_cast<uint8_t>(occupant_flags(h.occupant) | (h.env_object ? cell_env_object : 0));
        }
    }
}

// The packed fields of the current map, filled again when its hexes were written since; false
// without a map.
bool sight_cells_ready() {
    if (!map_geometry) return false;
    if (!sight_cells_filled || sight_cells_serial != hex_heights_serial) fill_sight_cells();
    return true;
}

// Whether the packed fields of hex (x, y) of the map say what its record says (check mode).
bool sight_cell_matches(const tsightcell& c, const thex& h) {
    return c.height == h.height && c.top == hex_top(h) && ((c.flags & cell_env_object) != 0) == (h.env_object != nullptr) &&
           (c.flags & (cell_blocker | cell_occupied)) == occupant_flags(h.occupant);
}

// A map mark on the hex becomes detected by the side (spread_sight step 3).
void detect_map_mark(pjednotka viewer, const thex& h, int32_t x, int32_t y, int32_t level, int32_t side) {
    if (!viewer || h.mark_index == 0 || h.mark_index > map_mark_count) return;
    tmapmark& mark = map_marks[h.mark_index];
    if (mark.detection_level < 1 || mark.detection_level > level || mark.detected[static_cast<size_t>(side)]) return;
    const pjednotka b = is_building(h.occupant) ? h.occupant : nullptr;
    if (b) {
        const int32_t kind = unit_building_kind(b);
        if (fog_side_of(b->side) != side || kind == b_oil_mine || kind == b_xenorite_mine) return;
    }
    mark.detected[static_cast<size_t>(side)] = 1;
    if (viewer->side != your_side) return;
    if (sight_hooks.exclamation) sight_hooks.exclamation(viewer, mark.detection_level == 1 ? 24 : 25);
    if (sight_hooks.hint && game_tick >= 1) sight_hooks.hint(x, y, 382, 30000);
    if (sight_hooks.dialog_line) sight_hooks.dialog_line(x, y, 382);
}

bool local_fog(int32_t side) { return fog_mode == 0 && side == your_fog_side(); }

// A unit in transit counts its visibility from some of its hexes only.
bool counts_from(const tclovek& u, int32_t x, int32_t y) {
    if (!u.moving) return true;
    switch (u.footprint_kind) {
        case 1:
            return x != u.x || y != u.y;
        case 3:
        case 4:
            for (int32_t k = 2; k <= 4; ++k) {
                const size_t d = static_cast<size_t>((u.dir + k) % 6);
                if (x == u.x + hex_dx[d] && y == u.y + hex_dy[d]) return false;
            }
            return true;
        default:
            return true;
    }
}

// ---- Sight sources ----

int32_t near_radius(int32_t r) { return (2 * r + 2) / 3; }

// A timed source (disc) sees a plain disc; a permanent one sees with line of sight.
void apply_source(const tsightsource& s, bool adding, bool disc) {
    const int32_t sign = adding ? 1 : -1;
    auto apply_for = [&](int32_t side) {
        const int32_t fog = fog_side_of(side);
        if (!valid_side(fog)) return;
        if (disc) {
            add_sight_disc(s.x, s.y, std::abs(s.radius), sign * near_amount, fog);
        } else {
            spread_sight(nullptr, s.x, s.y, 0, sign * near_amount, sign * far_amount, fog, s.radius, near_radius(s.radius));
        }
    };
    if (s.side & sight_source_all_sides) {
        for (int32_t side = 1; side <= 8; ++side) apply_for(side);
    } else {
        apply_for(s.side);
    }
}

void apply_source(const tsightsource& s, bool adding) { apply_source(s, adding, s.duration > 0); }

// ---- Rebuilding all sight ----

bool enters_with_sight(const tclovek& u) {
    if (!u.placed) return false;
    if (u.kind == kind_person) return !u.inside;
    return u.kind == kind_vehicle || u.kind == kind_building;
}

void rebuild_unit_sight() {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        if (const pjednotka u = Jednotky[static_cast<size_t>(id)]; u && u->placed) u->seen_by.fill(0);
    }
    for (tunlistednode* n = unlisted_units; n; n = n->next) {
        if (n->unit) n->unit->seen_by.fill(0);
    }
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !enters_with_sight(*u)) continue;
        vacate_unit_hexes(u, false);
        occupy_unit_hexes(u, true);
        if (u->moving) {
            if (thex* h = cell(u->move_x, u->move_y)) h->anchor_flags &= static_cast<uint8_t>(~3u);
        }
    }
    for (auto it = sight_sources.rbegin(); it != sight_sources.rend(); ++it) apply_source(*it, true);
    redraw_fog_all();
}

// ---- Grass display ----

// Amount, the two top uprightness (trample) bits and the flags but bit 0 as last drawn.
bool node_grass_drawn(const tnode& n) {
    tnode drawn;
    drawn.grass1 = n.drawn_grass1;
    drawn.grass2 = n.drawn_grass2;
    return node_grass_amount(n) == node_grass_amount(drawn) && node_uprightness_level(n) == node_uprightness_level(drawn) &&
           (n.grass_flags & ~1u) == (n.drawn_grass_flags & ~1u);
}

void refresh_node(int32_t nx, int32_t ny, bool visible) {
    if (node_outside_map(nx, ny)) return;
    tnode& n = node_rows[ny][nx];
    n.grass_flags &= static_cast<uint8_t>(~1u);
    if (node_grass_drawn(n) || !visible) return;
    n.drawn_grass1 = n.grass1;
    n.drawn_grass2 = n.grass2;
    n.drawn_grass_flags = static_cast<uint8_t>(n.grass_flags | 1u);
    if (sight_hooks.mark_node_dirty) sight_hooks.mark_node_dirty(nx, ny);
}

bool hex_open_to_player(int32_t x, int32_t y) {
    if (hex_outside_map(x, y) || fog_mode != 0) return true;
    const int32_t fog = your_fog_side();
    return valid_side(fog) && hex_sight_count(x, y, static_cast<size_t>(fog)) > 0;
}

}  // namespace

// ---- Units ----

namespace {

// The hexes a spread reached, in its order, each with the amount it got: what removing the same
// sight from the same hex gives again while nothing a spread reads has changed since. Removal
// replays the list, negated, instead of spreading again. Anything that changes what a spread sees
// (heights, objects, blocking buildings, the map) starts a new generation, and lists of older
// generations are spread again.
struct tsightrecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t r = 0;
    int32_t e = 0;
    int32_t near = 0;
    int32_t far = 0;
    uint64_t generation = 0;  // 0: nothing recorded
    uint32_t heights_serial = 0;  // hex_heights_serial when recorded: a new map changes it
    std::vector<uint32_t> hexes;  // hex_cell_index * 2, plus 1 for the near amount
};

// A unit's sight is on the map from two hexes at most (its own and, in transit, the next one).
using tunitsightrecords = std::array<tsightrecord, 2>;

std::unordered_map<const tclovek*, tunitsightrecords> sight_records;
uint64_t sight_generation = 1;
tsightreplaystats replay_stats;

// A stale record of a freed unit only costs memory: the records are dropped when there are
// records for twice as many units as the world can hold.
constexpr size_t sight_records_limit = 2 * max_units;

uint32_t record_hex(int32_t x, int32_t y, bool near) {
    return static_cast<uint32_t>(hex_cell_index(x, y) << 1) | (near ? 1u : 0u);
}
// The hex of index hex_cell_index(x, y).
int32_t cell_x(size_t i) { return static_cast<int32_t>(i % map_hex_columns); }
int32_t cell_y(size_t i) { return static_cast<int32_t>(i / map_hex_columns); }

// Whether every cell of a ring around (x, y) lies on the map, so that the walk need not test
// each. Ring n lies within n columns and n rows of its centre; a ring that leaves the map is
// followed only by rings that leave it too.
class tringclip {
public:
    tringclip(int32_t x, int32_t y) : x_(x), y_(y) {}
    bool inside(int32_t ring) {
        if (!inside_) return false;
        const tmapgeometry* m = map_geometry;
        if (!m || y_ - ring < m->first_hex_row || y_ + ring > m->last_hex_row) return inside_ = false;
        // Every row of the ring's box: the rows checked for the last ring again with its width.
        for (int32_t row = y_ - ring; row <= y_ + ring; ++row) {
            const size_t r = static_cast<size_t>(row);
            if (x_ - ring < m->hex_first_col[r] || x_ + ring > m->hex_last_col[r]) return inside_ = false;
        }
        return true;
    }

private:
    int32_t x_;
    int32_t y_;
    bool inside_ = true;
};

// What a spread needs of ring cell j that depends on the cell alone, made once for all spreads:
// its offsets in the packed planes and in the codes, its fine distance and slope factor, and its
// lanes as two plain runs (from `first` to the last lane, then from lane 0 on).
struct tringstep {
    int64_t factor;  // slope_factor
    int32_t offset;  // hex_cell_index(x + dx, y + dy) - hex_cell_index(x, y)
    // record_hex(x + dx, y + dy, false) - record_hex(x, y, false), modulo 2^32.
    uint32_t code_offset;
    int16_t distance;
    int8_t dx;
    int8_t dy;
    uint8_t first;
    uint8_t first_run;
    uint8_t second_run;
};

std::vector<tringstep> make_ring_steps() {
    const tsighttables& t = sight_tables();
    const std::array<uint32_t, ring_cell_total>& reciprocals = ring_reciprocals();
    std::vector<tringstep> out(static_cast<size_t>(ring_cell_total));
    for (int32_t j = ring_start(1); j < ring_cell_total; ++j) {
        const tringcell& c = t.ring_cells[static_cast<size_t>(j)];
        tringstep& s = out[static_cast<size_t>(j)];
        s.factor = slope_factor(reciprocals[static_cast<size_t>(j)]);
        s.offset = c.dy * map_hex_columns + c.dx;
        s.code_offset = static_cast<uint32_t>(s.offset) * 2;
        s.distance = static_cast<int16_t>(table_distance(t, c.dx, c.dy));
        s.dx = c.dx;
        s.dy = c.dy;
        s.first = c.first;
        s.first_run = static_cast<uint8_t>(std::min<int32_t>(c.count, sight_lanes - c.first));
        s.second_run = static_cast<uint8_t>(c.count - s.first_run);
    }
    return out;
}

const tringstep* ring_steps() {
    static const std::vector<tringstep> table = make_ring_steps();
    return table.data();
}

// The horizon of a spread: in each lane the highest blocking slope met so far (-128 before any).
// The lanes are kept biased (slope + 128), so that byte order is slope order, with room behind
// the last lane for a window of 16 lanes from any lane on.
class thorizon {
public:
    thorizon() { lanes_.fill(0); }

    // The lowest slope of the cell's lanes before each is raised to `blocking` (127 for none).
    int32_t raise(const tringstep& c, int8_t blocking) {
        const uint8_t biased = static_cast<uint8_t>(blocking + 128);
#if defined(__SSE2__)
        // The run's lanes at once: the others of the window read as 127 and stay as they are.
        const __m128i raised = _mm_set1_epi32(static_cast<int32_t>(biased * 0x01010101u));
        if (c.second_run == 0 && c.first_run <= 4) {
            // The outer rings' few lanes: a window of 4.
            int32_t bits;
            std::memcpy(&bits, lanes_.data() + c.first, sizeof bits);
            int32_t run_bits;
            std::memcpy(&run_bits, window_masks.data() + window - c.first_run, sizeof run_bits);
            const __m128i run = _mm_cvtsi32_si128(run_bits);
            const __m128i h = _mm_cvtsi32_si128(bits);
            __m128i v = _mm_or_si128(h, _mm_xor_si128(run, _mm_set1_epi8(-1)));
            v = _mm_min_epu8(v, _mm_srli_si128(v, 2));
            v = _mm_min_epu8(v, _mm_srli_si128(v, 1));
            bits = _mm_cvtsi128_si32(_mm_max_epu8(h, _mm_and_si128(run, raised)));
            std::memcpy(lanes_.data() + c.first, &bits, sizeof bits);
            return (_mm_cvtsi128_si32(v) & 0xFF) - 128;
        }
        if (c.second_run == 0 && c.first_run <= window) {
            const __m128i run = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window_masks.data() + window - c.first_run));
            __m128i* at = reinterpret_cast<__m128i*>(lanes_.data() + c.first);
            const __m128i h = _mm_loadu_si128(at);
            __m128i v = _mm_or_si128(h, _mm_xor_si128(run, _mm_set1_epi8(-1)));
            v = _mm_min_epu8(v, _mm_srli_si128(v, 8));
            v = _mm_min_epu8(v, _mm_srli_si128(v, 4));
            v = _mm_min_epu8(v, _mm_srli_si128(v, 2));
            v = _mm_min_epu8(v, _mm_srli_si128(v, 1));
            _mm_storeu_si128(at, _mm_max_epu8(h, _mm_and_si128(run, raised)));
            return (_mm_cvtsi128_si32(v) & 0xFF) - 128;
        }
#endif
        return std::min(raise_run(c.first, c.first_run, biased), raise_run(0, c.second_run, biased)) - 128;
    }

private:
    static constexpr int32_t window = 16;
    // window_masks[window - n ...] starts with n set bytes.
    static constexpr std::array<uint8_t, 2 * window> window_masks = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

    int32_t raise_run(int32_t first, int32_t n, uint8_t biased) {
        uint8_t lowest = 255;
        for (int32_t i = first; i < first + n; ++i) {
            lowest = std::min(lowest, lanes_[static_cast<size_t>(i)]);
            lanes_[static_cast<size_t>(i)] = std::max(lanes_[static_cast<size_t>(i)], biased);
        }
        return lowest;
    }

    std::array<uint8_t, sight_lanes + window> lanes_;
};

// The rings of a spread from (x, y) with obstacles or without, the centre's code already in `out`.
template <bool obstacles, bool check>
void walk_rings(int32_t x, int32_t y, int32_t near, int32_t far, int32_t r, int32_t e, std::vector<uint32_t>& out) {
    const tsightcell* cells = sight_cells.data();
    const tringstep* steps = ring_steps();
    const int32_t far_reach = std::abs(r) * sight_step + 30;
    const int32_t near_reach = std::abs(e) * sight_step + 15;
    const int32_t ground = hex_rows[y][x].height;
    const int32_t eye = ground + 8;
    const size_t centre_index = sight_cell_index(x, y);
    const uint32_t centre_code = record_hex(x, y, false);
    thorizon horizon;
    tringclip clip(x, y);
    size_t n = out.size();
    for (int32_t ring = 1; ring <= sight_max_ring; ++ring) {
        // Room for every cell of the ring: the codes are written in place, the size set after.
        out.resize(n + static_cast<size_t>(6 * ring));
        uint32_t* const ring_codes = out.data() + n;
        uint32_t* codes = ring_codes;
        const bool inside = clip.inside(ring);
        const tringstep* const end = steps + ring_start(ring + 1);
        for (const tringstep* step = steps + ring_start(ring); step != end; ++step) {
            const tringstep& c = *step;
            if (!inside && hex_outside_map(x + c.dx, y + c.dy)) continue;
            const tsightcell sc = cells[centre_index + static_cast<size_t>(static_cast<ptrdiff_t>(c.offset))];
            // What the hex would get if seen: 0 nothing, 1 the far amount, 2 the near amount.
            const int32_t dh = std::max(0, ground - sc.height);
            uint32_t reach = 0;
            if (near_reach + dh * 12 >= c.distance) {
                reach = near != 0 ? 2 : 0;
            } else if (far_reach + dh * 24 >= c.distance) {
                reach = far != 0 ? 1 : 0;
            }
            if constexpr (obstacles) {
                if constexpr (check) {
                    if (!sight_cell_matches(sc, hex_rows[y + c.dy][x + c.dx])) ++replay_stats.mismatches;
                }
                const bool blocked = (sc.flags & cell_blocker) ||
                                     (ring > 2 && (sc.flags & cell_env_object) &&
                                      env_blocks_sight(hex_rows[y + c.dy][x + c.dx].env_object));
                const int8_t blocking = blocked ? int8_t{127} : saturated(slope_by_factor(sc.height - eye, c.factor));
                // The horizon rises whether or not the hex gets an amount.
                const int32_t lowest = horizon.raise(c, blocking);
                if (reach == 0 || lowest >= slope_by_factor(sc.top - eye + 8, c.factor)) continue;
            } else if (reach == 0) {
                continue;
            }
            *codes++ = (centre_code + c.code_offset) | (reach - 1);
        }
        n += static_cast<size_t>(codes - ring_codes);
        if (codes == ring_codes) break;
    }
    out.resize(n);
}

// Appends to `out` the code (record_hex) of every hex the spread from (x, y) gives an amount to,
// in order, the centre first, with the near bit for the near amount. Reads the map only.
void walk_sight(int32_t x, int32_t y, int32_t near, int32_t far, int32_t r, int32_t e, std::vector<uint32_t>& out) {
    if (hex_outside_map(x, y) || !sight_cells_ready()) return;
    out.push_back(record_hex(x, y, true));
    if (r < -1) {
        walk_rings<false, false>(x, y, near, far, r, e, out);
    } else if (replay_stats.check) {
        walk_rings<true, true>(x, y, near, far, r, e, out);
    } else {
        walk_rings<true, false>(x, y, near, far, r, e, out);
    }
}

// Gives every hex of the codes its amount for the (valid) side, in order, and calls then(i,
// amount) after each, i its hex_cell_index. The codes of a walk lie on the map; `recorded` codes
// are tested, as they may come from an earlier map.
template <bool recorded, class Then>
void apply_sight_codes(const std::vector<uint32_t>& codes, int32_t side, int32_t near, int32_t far, Then then) {
    const size_t s = static_cast<size_t>(side);
    const uint8_t mask = explored_mask(side);
    int32_t* const counts = hex_sight.count[s].data();
    uint8_t* const kinds = hex_sight.seen_kind[s].data();
    uint8_t* const explored = hex_sight.explored.data();
    const bool check = replay_stats.check;
    // The hooks of a visit reach the presentation, which never spreads sight: the list stays.
    const uint32_t* const end = codes.data() + codes.size();
    for (const uint32_t* at = codes.data(); at != end; ++at) {
        const uint32_t code = *at;
        const size_t i = code >> 1;
        if (recorded && hex_outside_map(cell_x(i), cell_y(i))) continue;
        const int32_t amount = (code & 1) ? near : far;
        // The common case as add_sight_on_hex would write it: no unit on the hex, the local
        // player's fog unchanged, not checking.
        const int32_t before = counts[i];
        const int32_t after = before + amount;
        if ((sight_cells[i].flags & cell_occupied) || check || ((before <= 0) != (after <= 0) && local_fog(side))) {
            add_sight_on_hex(cell_x(i), cell_y(i), i, side, amount);
        } else {
            counts[i] = after;
            if (after >= 0) explored[i] |= mask;
            if (after > 0) kinds[i] = 0;
        }
        then(i, amount);
    }
}

// The record of the unit's sight from (x, y) with these parameters, if it is still exact.
tsightrecord* matching_record(const tclovek* unit, int32_t x, int32_t y, int32_t near, int32_t far, int32_t r,
                              int32_t e) {
    const auto it = sight_records.find(unit);
    if (it == sight_records.end()) return nullptr;
    for (tsightrecord& rec : it->second) {
        if (rec.generation == sight_generation && rec.x == x && rec.y == y && rec.r == r && rec.e == e &&
            rec.near == near && rec.far == far) {
            return &rec;
        }
    }
    return nullptr;
}

// Where the unit's sight from (x, y) is recorded: the record of that hex, else a free or stale
// one, else the other hex's.
tsightrecord& record_for(const tclovek* unit, int32_t x, int32_t y) {
    if (sight_records.size() >= sight_records_limit) sight_records.clear();
    tunitsightrecords& slots = sight_records[unit];
    for (tsightrecord& rec : slots) {
        if (rec.generation == sight_generation && rec.x == x && rec.y == y) return rec;
    }
    for (tsightrecord& rec : slots) {
        if (rec.generation != sight_generation) return rec;
    }
    return slots[0];
}

void replay_check(const tsightrecord& rec, int32_t x, int32_t y, int32_t near, int32_t far, int32_t r, int32_t e) {
    std::vector<uint32_t> spread;
    walk_sight(x, y, near, far, r, e, spread);
    if (spread != rec.hexes) ++replay_stats.mismatches;
}

// unit_sight from (x, y). The record keeps its own position meanwhile: the seen counters of a
// unit in transit are counted from its own position.
void unit_sight_at(pjednotka unit, int32_t x, int32_t y, bool adding) {
    // A world being torn down frees its map: nothing is left to take the sight back from.
    if (!unit || unit->sight_range == -1 || tearing_down_world()) return;
    const int32_t side = fog_side_of(unit->side);
    if (!valid_side(side) || !cell(x, y) || !sight_cells_ready()) return;
    int32_t level = 0;
    if (adding && unit->kind == kind_person && unit->class_ == class_scientistic) {
        level = side_has_tech(unit->side, tech_SibDet) ? 2 : 1;
    }
    const int32_t sign = adding ? 1 : -1;
    const int32_t near = sign * near_amount, far = sign * far_amount;
    const int32_t r = unit->sight_range, e = near_radius(unit->sight_range);
    if (!adding) {
        if (tsightrecord* rec = matching_record(unit, x, y, -near, -far, r, e)) {
            if (replay_stats.check) replay_check(*rec, x, y, near, far, r, e);
            ++replay_stats.replays;
            rec->generation = 0;
            // The hexes were on the map when recorded; while it is the same map, they still are.
            if (rec->heights_serial == hex_heights_serial) {
                apply_sight_codes<false>(rec->hexes, side, near, far, [](size_t, int32_t) {});
            } else {
                apply_sight_codes<true>(rec->hexes, side, near, far, [](size_t, int32_t) {});
            }
            return;
        }
        ++replay_stats.spreads;
        spread_sight(unit, x, y, level, near, far, side, r, e);
        return;
    }
    tsightrecord& rec = record_for(unit, x, y);
    rec.x = x;
    rec.y = y;
    rec.r = r;
    rec.e = e;
    rec.near = near;
    rec.far = far;
    rec.generation = sight_generation;
    rec.heights_serial = hex_heights_serial;
    rec.hexes.clear();
    const bool obstacles = r >= -1;
    walk_sight(x, y, near, far, r, e, rec.hexes);
    // Without obstacles there is no horizon to see a deposit over: nothing is detected.
    if (level == 0 || !obstacles) {
        apply_sight_codes<false>(rec.hexes, side, near, far, [](size_t, int32_t) {});
        return;
    }
    apply_sight_codes<false>(rec.hexes, side, near, far, [&](size_t i, int32_t amount) {
        const int32_t hx = cell_x(i), hy = cell_y(i);
        if (amount > 0 && (hx != x || hy != y)) detect_map_mark(unit, hex_rows[hy][hx], hx, hy, level, side);
    });
}

}  // namespace

void unit_sight(pjednotka unit, bool adding) {
    if (unit) unit_sight_at(unit, unit->x, unit->y, adding);
}

void unit_sight_both_hexes(pjednotka unit, bool adding) {
    if (!unit) return;
    unit_sight_at(unit, unit->x, unit->y, adding);
    if (unit->moving) unit_sight_at(unit, unit->move_x, unit->move_y, adding);
}

bool building_blocks_sight(const tclovek* unit) { return building_blocks_sight_here(unit); }

void note_hex_occupant(int32_t x, int32_t y) {
    if (hex_outside_map(x, y) || !sight_cells_ready()) return;
    uint8_t& flags = sight_cells[sight_cell_index(x, y)].flags;
    flags = static_cast<uint8_t>((flags & ~(cell_blocker | cell_occupied)) | occupant_flags(hex_rows[y][x].occupant));
}

void note_hex_env_object(int32_t x, int32_t y) {
    if (hex_outside_map(x, y) || !sight_cells_ready()) return;
    uint8_t& flags = sight_cells[sight_cell_index(x, y)].flags;
    flags = static_cast<uint8_t>(hex_rows[y][x].env_object ? flags | cell_env_object : flags & ~cell_env_object);
}

namespace {

bool building_blocks_sight_here(const tclovek* unit) {
    if (!is_building(unit)) return false;
    const tdefbuilding* def = building_def(unit->btype);
    return def && !def->passable;
}

}  // namespace

void sight_obstacles_changed() {
    // Older records are only passed over (and filled again in place); the world's end drops them.
    ++sight_generation;
    if (tearing_down_world() && !sight_records.empty()) sight_records.clear();
}

tsightreplaystats& sight_replay_stats() { return replay_stats; }

void spread_sight(pjednotka viewer, int32_t x, int32_t y, int32_t level, int32_t near, int32_t far, int32_t side,
                  int32_t r, int32_t e) {
    if (!cell(x, y) || !valid_side(side)) return;
    const bool obstacles = r >= -1;
    std::vector<uint32_t> codes;
    walk_sight(x, y, near, far, r, e, codes);
    apply_sight_codes<false>(codes, side, near, far, [&](size_t i, int32_t amount) {
        const int32_t hx = cell_x(i), hy = cell_y(i);
        // Without obstacles there is no horizon to see a deposit over: nothing is detected.
        if (level > 0 && amount > 0 && obstacles && (hx != x || hy != y)) {
            detect_map_mark(viewer, hex_rows[hy][hx], hx, hy, level, side);
        }
    });
}

int32_t ring_cell_slope(int32_t rise, int32_t j) {
    if (j < ring_start(1) || j >= ring_cell_total || rise < -largest_rise || rise > largest_rise) return 0;
    return slope_by_factor(rise, ring_steps()[j].factor);
}

void add_hex_sight(int32_t x, int32_t y, int32_t side, int32_t amount) {
    if (hex_outside_map(x, y) || !valid_side(side) || !sight_cells_ready()) return;
    add_sight_on_hex(x, y, hex_cell_index(x, y), side, amount);
}

namespace {

// add_hex_sight on hex (x, y) of the map, i = hex_cell_index(x, y), for a valid side, the packed
// cells ready.
void add_sight_on_hex(int32_t x, int32_t y, size_t i, int32_t side, int32_t amount) {
    const size_t s = static_cast<size_t>(side);
    // The hex record is read only where a unit covers the hex.
    const bool occupied = (sight_cells[i].flags & cell_occupied) != 0;
    const pjednotka u = occupied ? hex_rows[y][x].occupant : nullptr;
    if (replay_stats.check && !occupied && hex_rows[y][x].occupant) ++replay_stats.mismatches;
    int32_t& count = hex_sight.count[s][i];
    const int32_t before = count;
    const bool seen_before = u && u->stealth < before;
    const int32_t after = before + amount;
    count = after;
    if (after >= 0) hex_sight.explored[i] |= explored_mask(side);
    bool had_fog_images = false;
    if (local_fog(side)) {
        if (before <= 0 && after > 0) {
            store_hex_fog(x, y, fog_open | fog_redraw);
            if (sight_hooks.drop_fog_images) had_fog_images = sight_hooks.drop_fog_images(x, y);
            refresh_hex_nodes(x, y);
        } else if (before > 0 && after <= 0) {
            store_hex_fog(x, y, fog_grey | fog_redraw);
            if (sight_hooks.update_fog_images) sight_hooks.update_fog_images(x, y);
            refresh_hex_nodes(x, y);
        }
    }
    const bool seen_now = u && u->stealth < after;
    if (seen_now != seen_before) update_unit_seen(side, x, y, had_fog_images, seen_now ? 1 : -1);
    if (after > 0) hex_sight.seen_kind[s][i] = u ? u->kind : 0;
}

}  // namespace

void add_sight_disc(int32_t x, int32_t y, int32_t radius, int32_t amount, int32_t side) {
    add_hex_sight(x, y, side, amount);
    const tsighttables& t = tables();
    const int32_t last = std::min(radius, sight_max_ring);
    for (int32_t j = ring_start(1); j < ring_start(last + 1); ++j) {
        const tringcell& c = t.ring_cells[static_cast<size_t>(j)];
        add_hex_sight(x + c.dx, y + c.dy, side, amount);
    }
}

void update_unit_seen(int32_t side, int32_t x, int32_t y, bool had_fog_images, int32_t change) {
    const thex* h = cell(x, y);
    if (!h || !h->occupant || !valid_side(side)) return;
    const pjednotka u = h->occupant;
    if (!counts_from(*u, x, y)) return;
    uint8_t& seen = u->seen_by[static_cast<size_t>(side)];
    seen = static_cast<uint8_t>(seen + change);
    if (!local_fog(side) || !((change > 0 && seen == 1) || seen == 0)) return;
    const bool became_seen = seen > 0;
    switch (u->kind) {
        case kind_person:
        case kind_vehicle:
            if (became_seen && u->side != your_side && x == u->x && y == u->y && is_enemy_of_side(your_side, u) &&
                unit_can_act(u) && sight_hooks.exclamation) {
                if (const pjednotka speaker = nearest_speaker(x, y, your_side)) sight_hooks.exclamation(speaker, 27);
            }
            break;
        case kind_building:
            if (sight_hooks.building_fog_image) sight_hooks.building_fog_image(u, !became_seen);
            break;
        case kind_crate:
            if (!became_seen) {
                if (sight_hooks.crate_fog_image) sight_hooks.crate_fog_image(u);
            } else if (!had_fog_images && u->crate_type != mat_artefact) {
                if (sight_hooks.exclamation) {
                    if (const pjednotka speaker = nearest_speaker(x, y, your_side)) sight_hooks.exclamation(speaker, 26);
                }
                if (sight_hooks.dialog_line) sight_hooks.dialog_line(x, y, 381);
            }
            break;
        default:
            break;
    }
}

void explore_hex(int32_t side, int32_t x, int32_t y) {
    thex* h = cell(x, y);
    const int32_t fog = fog_side_of(side);
    if (!h || !valid_side(fog)) return;
    const uint8_t mask = explored_mask(fog);
    uint8_t& explored = hex_explored(x, y);
    if (mask == 0 || (explored & mask)) return;
    explored |= mask;
    if (fog != your_fog_side()) return;
    store_hex_fog(x, y, fog_grey | fog_redraw);
    refresh_hex_nodes(x, y);
    const pjednotka b = h->occupant;
    if (is_building(b) && fog_mode == 0 && b->seen_by[static_cast<size_t>(fog)] == 0 && sight_hooks.building_fog_image) {
        sight_hooks.building_fog_image(b, true);
    }
}

void reset_sight() {
    sight_obstacles_changed();
    if (map_geometry) fill_sight_cells();
    for_each_map_hex([](thex& h) { h.script_sight.fill(0); });
    for (auto& plane : hex_sight.count) plane.fill(0);
    for (auto& plane : hex_sight.seen_kind) plane.fill(255);
    hex_sight.explored.fill(0);
    if (sight_hooks.drop_all_fog_images) sight_hooks.drop_all_fog_images();
    rebuild_unit_sight();
}

void recompute_sight() {
    // Called after the map or its obstacles changed under the units (a loaded world among them).
    sight_obstacles_changed();
    if (map_geometry) fill_sight_cells();
    if (const tmapgeometry* m = map_geometry) {
        for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
            const size_t row = static_cast<size_t>(y);
            for (int32_t x = m->hex_first_col[row]; x <= m->hex_last_col[row]; ++x) {
                const std::array<int8_t, map_side_count>& steps = hex_rows[y][x].script_sight;
                for (size_t s = 0; s < steps.size(); ++s) hex_sight_count(x, y, s) = script_sight_bias(steps[s]);
            }
        }
    }
    rebuild_unit_sight();
}

void add_script_sight(int32_t x, int32_t y, int32_t side, int32_t steps) {
    thex* h = cell(x, y);
    if (!h || !valid_side(side)) return;
    int8_t& count = h->script_sight[static_cast<size_t>(side)];
    const int32_t before = script_sight_bias(count);
    count = static_cast<int8_t>(std::clamp<int32_t>(count + steps, INT8_MIN + 1, INT8_MAX));
    add_hex_sight(x, y, side, script_sight_bias(count) - before);
}

// ---- Sight sources ----

void add_sight_source(int32_t side, int32_t x, int32_t y, bool fixed, int32_t duration, int32_t radius) {
    tsightsource s;
    s.side = side < 0 ? static_cast<uint8_t>(0xFF) : static_cast<uint8_t>(side);
    s.x = x;
    s.y = y;
    s.radius = radius;
    s.duration = duration;
    s.fixed = fixed ? 1 : 0;
    sight_sources.push_front(s);
    apply_source(s, true);
}

// Sources leave in one pass, front to back, the kept ones closing up in their order: a tick with
// many expiring sources costs one walk of the list, not one shift per source.
template <class Gone>
void remove_sight_sources_if(Gone gone) {
    auto kept = sight_sources.begin();
    for (auto it = sight_sources.begin(); it != sight_sources.end(); ++it) {
        if (gone(*it)) continue;
        if (kept != it) *kept = *it;
        ++kept;
    }
    sight_sources.erase(kept, sight_sources.end());
}

void remove_sight_sources_at(int32_t side, int32_t x, int32_t y) {
    remove_sight_sources_if([&](const tsightsource& s) {
        if (s.x != x || s.y != y || (side >= 0 && s.side != side)) return false;
        apply_source(s, false);
        return true;
    });
}

void expire_sight_sources() {
    remove_sight_sources_if([](tsightsource& s) {
        if (s.duration <= 0 || --s.duration != 0) return false;
        apply_source(s, false, true);
        return true;
    });
}

void refresh_sight_source_radii() {
    for (tsightsource& s : sight_sources) {
        if (s.duration >= 0 || s.fixed) continue;
        apply_source(s, false);
        s.radius = upgrade_value(sight_source_upgrade, s.side);
        apply_source(s, true);
    }
}

void reapply_sight_sources_near(int32_t x, int32_t y, int32_t distance, bool adding) {
    for (auto it = sight_sources.rbegin(); it != sight_sources.rend(); ++it) {
        if (it->duration > 0) continue;
        const int32_t d = hex_distance(x, y, it->x, it->y);
        if (d >= 1 && d <= distance) apply_source(*it, adding);
    }
}

void clear_sight_sources() { sight_sources.clear(); }

// ---- Fire ----

bool in_fire_range(pjednotka shooter, int32_t x, int32_t y, int32_t range, int32_t min_range) {
    if (!shooter) return false;
    const int64_t dx = int64_t(x) - shooter->x, dy = int64_t(y) - shooter->y;
    const int32_t cdx = static_cast<int32_t>(std::clamp<int64_t>(dx, -1000, 1000));
    const int32_t cdy = static_cast<int32_t>(std::clamp<int64_t>(dy, -1000, 1000));
    // The table covers 100 hexes each way; farther offsets are measured.
    const bool in_table = cdx >= -sight_max_ring && cdx <= sight_max_ring && cdy >= -sight_max_ring && cdy <= sight_max_ring;
    const int32_t d = in_table ? sight_distance(cdx, cdy) : hex_euclid_distance(cdx, cdy);
    if (d < int64_t(min_range) * sight_step) return false;
    const thex* own = cell(shooter->x, shooter->y);
    const thex* target = cell(x, y);
    const int32_t climb = std::max(0, (own ? own->height : 0) - (target ? target->height : 0));
    return int64_t(range) * sight_step + climb * 24 + 30 >= d;
}

bool check_line_of_fire(pjednotka shooter, pjednotka target, int32_t min_range, int32_t range) {
    if (!shooter || !target) return false;
    const int32_t n = hex_distance(shooter->x, shooter->y, target->x, target->y);
    if (n > sight_max_ring) return false;
    const tsighttables& t = tables();
    const int32_t ox = shooter->x - target->x, oy = shooter->y - target->y;
    const int32_t d = table_distance(t, ox, oy);
    if (d < int64_t(min_range) * sight_step) return false;
    const thex* own = cell(shooter->x, shooter->y);
    const thex* aim = cell(target->x, target->y);
    const int32_t shooter_ground = own ? own->height : 0;
    const int32_t target_ground = aim ? aim->height : 0;
    const int32_t g = aim ? hex_top(*aim) : 0;
    if (int64_t(range) * sight_step + std::max(0, shooter_ground - target_ground) * 24 + 30 < d) return false;
    if (n < 2) return true;
    const int32_t slope = (shooter_ground - g) * 1000 / d;
    // Each ring between the two needs a hex of the beam whose slope, as a signed byte (a blocked
    // hex 127), lies below the shooter's; a ring with none stops the shot. Above 127 every ring
    // has one (the byte is at most 127), at -128 or below none has.
    if (slope > 127) return true;
    if (slope <= -128) return false;
    const tringcell& beam = t.ring_cells[t.cell_of_offset[static_cast<size_t>(ox + sight_max_ring)]
                                                         [static_cast<size_t>(oy + sight_max_ring)]];
    for (int32_t u = 1; u < n; ++u) {
        // The ring lets the shot pass at its first such hex. Within -128 < slope <= 127 the byte
        // lies below the slope exactly when the quotient does: rise * 1000 / distance, truncated
        // towards zero, is below the slope when rise * 1000 < slope * distance (rise >= 0) or
        // rise * 1000 <= (slope - 1) * distance (rise < 0).
        bool passes = false;
        int32_t previous = -1;
        for (int32_t i = 0, lane = beam.first; i < beam.count && !passes; ++i, lane = lane + 1 == sight_lanes ? 0 : lane + 1) {
            const int32_t j = t.lane_cells[static_cast<size_t>(u)][static_cast<size_t>(lane)];
            if (j == previous) continue;
            previous = j;
            const tringcell& c = t.ring_cells[static_cast<size_t>(j)];
            const int32_t hx = target->x + c.dx, hy = target->y + c.dy;
            const thex* h = cell(hx, hy);
            if (!h) continue;
            const int64_t rise = int64_t(h->height - g - 8) * 1000;
            const int64_t distance = table_distance(t, c.dx, c.dy);
            if (rise >= 0 ? rise >= slope * distance : rise > (slope - 1) * distance) continue;
            const pjednotka b = h->occupant;
            const bool blocked = (env_blocks_sight(h->env_object) && n - u > 2) ||
                                 (building_blocks_sight(b) && b != shooter && b != target &&
                                  !(hx == shooter->x && hy == shooter->y));
            passes = !blocked;
        }
        if (!passes) return false;
    }
    return true;
}

// ---- Close range ----

namespace {

struct thexstep {
    int32_t x;
    int32_t y;
};

thexstep ahead(thexstep p, int32_t dir, int32_t count = 1) {
    const size_t d = static_cast<size_t>(((dir % 6) + 6) % 6);
    return {p.x + hex_dx[d] * count, p.y + hex_dy[d] * count};
}

// The target counts as reached on a reach hex: (x, y) itself, or (with `through_unit` only) a
// hex the unit standing on (x, y) also covers.
bool reaches(thexstep reach, int32_t x, int32_t y, bool through_unit) {
    const thex* h = cell(reach.x, reach.y);
    if (!h) return false;
    if (!through_unit && reach.x == x && reach.y == y) return true;
    const thex* target = cell(x, y);
    return target && target->occupant && h->occupant == target->occupant;
}

}  // namespace

bool in_close_reach(pjednotka unit, int32_t x, int32_t y) {
    if (!unit) return false;
    switch (unit->action) {
        case 0: case 9: case 11: case 32: case 39: case 40: case 50:
            break;
        default:
            return false;
    }
    const thexstep own{unit->x, unit->y};
    const int32_t f = unit->dir % 6;
    if (unit->kind == kind_person) {
        if (is_tiger(unit)) {
            for (int32_t k : {-2, -1, 0, 1}) {
                if (reaches(ahead(own, f + k), x, y, false)) return true;
            }
            const thexstep side = ahead(own, f + 2);
            if (side.x == x && side.y == y && (unit->action == 0 || unit->action == 9)) {
                vacate_unit_hexes(unit, true);
                unit->action = (f + 3) % 6 + 1;
                occupy_unit_hexes(unit, true);
                unit->action_progress = 1;
            }
            return false;
        }
        if (reaches(own, x, y, false)) return true;
        for (int32_t k = 0; k < 6; ++k) {
            if (reaches(ahead(own, k), x, y, false)) return true;
        }
        return false;
    }
    if (unit->kind != kind_vehicle) return false;
    if (is_mastodont(unit)) return reaches(ahead(own, f, 2), x, y, false);
    const thexstep front = ahead(own, f);
    if (has_chassis_look_12(unit)) {
        return reaches(own, x, y, false) || reaches(ahead(front, f - 1), x, y, false) ||
               reaches(ahead(front, f), x, y, false) || reaches(ahead(front, f + 1), x, y, false);
    }
    if (reaches(own, x, y, false)) return true;
    if (reaches(front, x, y, true)) return true;
    for (int32_t k = 0; k < 6; ++k) {
        if (reaches(ahead(front, k), x, y, true)) return true;
    }
    return false;
}

tenvironment_object* object_in_front(pjednotka vehicle) {
    if (!vehicle) return nullptr;
    const int32_t f = vehicle->dir % 6;
    const thexstep front = ahead({vehicle->x, vehicle->y}, f);
    for (int32_t k : {-1, 0, 1}) {
        const thexstep p = ahead(front, f + k);
        if (const thex* h = cell(p.x, p.y); h && h->env_object) return h->env_object;
    }
    return nullptr;
}

tenvironment_object* random_object_nearby(pjednotka vehicle, int32_t radius) {
    if (!vehicle) return nullptr;
    const tsighttables& t = tables();
    const int32_t last = std::min(radius, sight_max_ring);
    for (int32_t j = ring_start(2); j < ring_start(last + 1); ++j) {
        const tringcell& c = t.ring_cells[static_cast<size_t>(j)];
        const thex* h = cell(vehicle->x + c.dx, vehicle->y + c.dy);
        if (!h || !h->env_object) continue;
        const tdefenviroment* def = env_def(h->env_object);
        if (def && def->destroy && random_stream_6(100) > 70) return h->env_object;
    }
    return nullptr;
}

// ---- Grass display ----

void refresh_node_cell(int32_t node_x, int32_t node_y) {
    int32_t x = 0, y = 0;
    node_to_hex_rounded(node_x, node_y, x, y);
    refresh_node(node_x, node_y, hex_open_to_player(x, y));
}

void refresh_hex_nodes(int32_t x, int32_t y) {
    const thex* h = cell(x, y);
    const int32_t fog = your_fog_side();
    const bool visible = hex_open_to_player(x, y) ||
                         (h->occupant && valid_side(fog) && h->occupant->seen_by[static_cast<size_t>(fog)] > 0);
    int32_t nx = 0, ny = 0;
    hex_to_node(x, y, nx, ny);
    refresh_node(nx, ny, visible);
    for (int32_t k = 0; k < 6; ++k) refresh_node(nx + hex_dx[static_cast<size_t>(k)], ny + hex_dy[static_cast<size_t>(k)], visible);
}


}  // namespace vnta
