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
#include <vector>

#include "base/random_streams.hpp"
#include "world/game_globals.hpp"
#include "sim/grass.hpp"
#include "sim/sight_cells.hpp"
#include "world/hex_heights.hpp"
#include "world/map_marks.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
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

// The slopes of a spread divide a rise by the fine distance d of every hex it reaches. Each ring
// cell keeps 1000 / d as a float, rounded up, instead, and a slope is the rise times it,
// truncated towards zero. A spread needs its slopes only up to -128 and 128 (further ones count
// as those): there the product is not below the quotient and stays below the next integer (its
// error, under 2^-15, is less than the 1/d > 2^-15 a quotient lies from any other integer), so
// it truncates to the quotient; a larger quotient stays at 128 or more. The sign does not change
// the product's magnitude. SightTables.SlopesByReciprocalEqualTheDivision tries every ring cell
// and every rise.
constexpr int32_t largest_rise = 263;  // the ground's 255 plus the eye's 8
constexpr int32_t largest_slope = 128;

float make_slope_factor(int32_t d) {
    float f = static_cast<float>(1000.0 / d);
    // A float times a d below 2^15 is exact in a double.
    if (static_cast<double>(f) * d < 1000.0) f = std::nextafter(f, 2000.0f);
    return f;
}

int32_t slope_by_factor(int32_t rise, float factor) { return static_cast<int32_t>(static_cast<float>(rise) * factor); }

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
// map's hexes were written (hex_heights_serial); the occupant's bits and stealth wherever
// `occupant` is written or the occupant's stealth changes (note_unit_cover), the object bit where
// the placement writes `env_object`. Whether an object blocks sight is read from its record, as
// burning changes it; the occupant's record only where it becomes seen or unseen, so a spread
// reads no hex record on its way.
struct tsightcell {
    uint8_t height;
    uint8_t top;  // hex_top
    uint8_t flags;
    uint8_t stealth;  // of the unit covering the hex, 0 for none; a cell is a 32-bit word, copied as such
};
static_assert(sizeof(tsightcell) == 4);
constexpr uint8_t cell_blocker = 1;     // a building that sight does not pass covers the hex
constexpr uint8_t cell_env_object = 2;  // an environment object lies on the hex
constexpr uint8_t cell_occupied = 4;    // a unit covers the hex
// The kind of the unit covering the hex (0 for none), in bits 4 to 6: with the stealth, what
// counting the hex's sight needs of its occupant, read from the cell instead of the records.
constexpr int32_t cell_kind_shift = 4;
constexpr uint8_t cell_kind_bits = 7 << cell_kind_shift;
static_assert(kind_crate < 8);
// The object blocks sight as its record says. A walk reads the record; this bit, written where
// objects are put on and taken off their hexes or change in place (burnt), and by every fill,
// tells whether what a walk read is unchanged (sight_obstacles_changed, which is not told where,
// leaves it behind: object_bits_stale).
constexpr uint8_t cell_env_blocks = 8;

std::vector<tsightcell> sight_cells;
uint32_t sight_cells_serial = 0;
bool sight_cells_filled = false;

// The fields of a packed cell a walk with obstacles looks at: height, top, the blocker and
// object bits.
constexpr uint32_t walked_cell_bits = 0xFFFFu | uint32_t{cell_blocker | cell_env_object | cell_env_blocks} << 16;

// The object bits of a hex with this object (none for none).
uint8_t env_flags(const tenvironment_object* obj) {
    return obj ? static_cast<uint8_t>(cell_env_object | (env_blocks_sight(obj) ? cell_env_blocks : 0)) : 0;
}

uint32_t cell_word(const tsightcell& c) {
    uint32_t w;
    std::memcpy(&w, &c, sizeof w);
    return w;
}

// The cells whose walked bits changed, by the count of such changes: a record of a walk made
// after change n - 1 knows that the cells it read have not changed unless one of the changes
// from n on lies within its rings. The last `kept` are kept.
struct tcellchanges {
    static constexpr uint64_t kept = 64;
    uint64_t count = 0;
    std::array<uint32_t, kept> cells{};  // sight_cell_index of change n at n % kept

    void note(size_t i) { cells[count++ % kept] = static_cast<uint32_t>(i); }
};
tcellchanges cell_changes;

// Since sight_obstacles_changed the object bits may not follow the objects' records (an object
// changed without notice) until the cells are filled again: no record is taken again meanwhile,
// and the fill makes every earlier record stale.
bool object_bits_stale = false;
// Raised by everything a walk reads but the packed cells (objects' records, the map, the world).
uint64_t sight_reads_serial = 1;

// Whether a script may have left steps on a hex (thex::script_sight) since sight was last reset.
// Until one does, every hex's steps are 0: a new map's hexes start so.
bool script_steps_written = false;

size_t sight_cell_index(int32_t x, int32_t y) { return hex_cell_index(x, y); }

bool building_blocks_sight_here(const tclovek* unit);

// The cell bits that follow from the unit covering a hex (none for no unit).
constexpr uint8_t occupant_bits = cell_blocker | cell_occupied | cell_kind_bits;
uint8_t occupant_flags(const tclovek* occupant) {
    if (!occupant) return 0;
    return static_cast<uint8_t>(cell_occupied | (building_blocks_sight_here(occupant) ? cell_blocker : 0) |
                                (occupant->kind & 7) << cell_kind_shift);
}
uint8_t occupant_stealth(const tclovek* occupant) { return occupant ? occupant->stealth : 0; }

// Copies every hex of the map; the occupants' fields from their records for a new map.
void fill_sight_cells() {
    // Filled again for the same map, the changed cells are noted; a new map's cells are not
    // (records of another map are never taken again).
    const size_t size = static_cast<size_t>(map_hex_rows) * map_hex_columns;
    const bool same_map = sight_cells_filled && sight_cells_serial == hex_heights_serial && sight_cells.size() == size;
    if (!same_map) sight_cells.assign(size, tsightcell{});
    if (object_bits_stale) {
        ++sight_reads_serial;
        object_bits_stale = false;
    }
    sight_cells_serial = hex_heights_serial;
    sight_cells_filled = true;
    const tmapgeometry* m = map_geometry;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        const size_t r = static_cast<size_t>(y);
        for (int32_t x = m->hex_first_col[r]; x <= m->hex_last_col[r]; ++x) {
            const thex& h = hex_rows[y][x];
            const size_t i = sight_cell_index(x, y);
            tsightcell c{};
            c.height = h.height;
            c.top = static_cast<uint8_t>(hex_top(h));
            // The occupant's fields follow its record wherever `occupant` is written and where
            // its stealth changes (definitions do not change): filled again for the same map, a
            // cell keeps them without reading the record.
            const tsightcell was = same_map ? sight_cells[i] : tsightcell{};
            if (same_map) {
                c.flags = static_cast<uint8_t>(was.flags & occupant_bits);
                c.stealth = was.stealth;
            } else {
                c.flags = occupant_flags(h.occupant);
                c.stealth = occupant_stealth(h.occupant);
            }
            c.flags = static_cast<uint8_t>(c.flags | env_flags(h.env_object));
            if (same_map && ((cell_word(c) ^ cell_word(was)) & walked_cell_bits) != 0) cell_changes.note(i);
            sight_cells[i] = c;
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

// Whether the occupant's fields in the cell are those of the hex's occupant (check mode).
bool occupant_matches(const tsightcell& c, const thex& h) {
    return (c.flags & occupant_bits) == occupant_flags(h.occupant) && c.stealth == occupant_stealth(h.occupant);
}

// Whether the packed fields of hex (x, y) of the map say what its record says (check mode).
bool sight_cell_matches(const tsightcell& c, const thex& h) {
    return c.height == h.height && c.top == hex_top(h) && ((c.flags & cell_env_object) != 0) == (h.env_object != nullptr) &&
           occupant_matches(c, h);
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
    // What the walk read, for adding the same sight again without walking: the packed cells of
    // its rings in ring cell order (0 off the map; none for a walk without obstacles), the
    // centre's height and sight_reads_serial.
    std::vector<uint32_t> cells;
    uint8_t ground = 0;
    uint64_t reads_serial = 0;
    uint64_t cell_changes = 0;  // cell_changes.count when the cells were known to be those read
    uint64_t added = 0;  // sight_adds when last added (0: never)
};

// A unit's sight is on the map from two hexes at most (its own and, in transit, the next one).
using tunitsightrecords = std::array<tsightrecord, 2>;

// The units' records by tclovek::sight_slot - 1, each slot knowing its unit: a slot whose unit
// is not the one asking (a copied record, slots given again) is no slot of that unit. A world's
// end and the limit give every slot again, their lists keeping their room for the next units.
struct tsightslot {
    const tclovek* owner = nullptr;
    tunitsightrecords records;
};
std::vector<tsightslot> sight_slots;
std::vector<uint32_t> free_sight_slots;  // the slot numbers to give, the next one last
uint64_t sight_generation = 1;
tsightreplaystats replay_stats;
// Counts the sights added; a record keeps the count of its last adding.
uint64_t sight_adds = 0;

// A stale record of a freed unit only costs memory: every slot is given again when there are
// slots for twice as many units as the world can hold.
constexpr size_t sight_records_limit = 2 * max_units;

void free_sight_slots_all() {
    free_sight_slots.clear();
    for (size_t n = sight_slots.size(); n >= 1; --n) {
        sight_slots[n - 1].owner = nullptr;
        free_sight_slots.push_back(static_cast<uint32_t>(n));
    }
}

// The unit's records; nil when it has none.
tunitsightrecords* records_of(const tclovek* unit) {
    const uint32_t n = unit->sight_slot;
    if (n == 0 || n > sight_slots.size() || sight_slots[n - 1].owner != unit) return nullptr;
    return &sight_slots[n - 1].records;
}

// The unit's records, a slot of records that hold nothing given to it if it has none.
tunitsightrecords& records_for(tclovek* unit) {
    if (tunitsightrecords* own = records_of(unit)) return *own;
    if (free_sight_slots.empty() && sight_slots.size() >= sight_records_limit) free_sight_slots_all();
    uint32_t n;
    if (free_sight_slots.empty()) {
        sight_slots.emplace_back();
        n = static_cast<uint32_t>(sight_slots.size());
    } else {
        n = free_sight_slots.back();
        free_sight_slots.pop_back();
    }
    tsightslot& slot = sight_slots[n - 1];
    slot.owner = unit;
    for (tsightrecord& rec : slot.records) {
        rec.generation = 0;
        rec.added = 0;
        rec.hexes.clear();
        rec.cells.clear();
    }
    unit->sight_slot = n;
    return slot.records;
}

uint32_t record_hex(int32_t x, int32_t y, bool near) {
    return static_cast<uint32_t>(hex_cell_index(x, y) << 1) | (near ? 1u : 0u);
}
// The hex of index hex_cell_index(x, y).
int32_t cell_x(size_t i) { return static_cast<int32_t>(i % map_hex_columns); }
int32_t cell_y(size_t i) { return static_cast<int32_t>(i / map_hex_columns); }

// Whether every cell of a ring around (x, y) lies on the map, so that the walk need not test
// each. Ring n lies within n columns and n rows of its centre: it is on the map while every row
// within n rows is, with n columns to spare on either side of the centre. Asked for rings 1, 2,
// .. in turn.
class tringclip {
public:
    tringclip(int32_t x, int32_t y) : x_(x), y_(y), spare_(spare_columns(y)) {}
    bool inside(int32_t ring) {
        if (spare_ < ring) return false;
        spare_ = std::min({spare_, spare_columns(y_ - ring), spare_columns(y_ + ring)});
        return spare_ >= ring;
    }

private:
    // The columns the row has on either side of the centre's; -1 off the map.
    int32_t spare_columns(int32_t row) const {
        const tmapgeometry* m = map_geometry;
        if (!m || row < m->first_hex_row || row > m->last_hex_row) return -1;
        const size_t r = static_cast<size_t>(row);
        return std::min(x_ - m->hex_first_col[r], m->hex_last_col[r] - x_);
    }

    int32_t x_;
    int32_t y_;
    int32_t spare_;
};

// What a spread needs of the ring cells that depends on the cell alone, made once for all
// spreads, an array a field in ring cell order (and a group of cells more, read past the last
// ring): the cell's offset in the packed planes, its slope factor and fine distance, and where
// its lanes lie among a ring's lanes (tringlanes).
struct tringsteps {
    std::vector<float> factors;              // make_slope_factor of the fine distance
    std::vector<int32_t> offsets;            // hex_cell_index(x + dx, y + dy) - hex_cell_index(x, y)
    std::vector<int16_t> distances_below;    // the fine distance less 1
    std::vector<uint32_t> lane_masks;        // the lanes up to lane 119 among the 32 from 8 * lane_byte
    std::vector<uint8_t> lane_bytes;
    std::vector<uint8_t> store_lanes;        // where the cell's values go into the ring's lanes
    std::vector<int8_t> dxs;
    std::vector<int8_t> dys;
    // The first cell of each of the inner rings starts before lane 0, its lanes wrapping past
    // lane 119; every other cell's lanes follow the previous cell's. Such a first cell is written
    // at lane 0, before the others, and at its first lane after them. Its lanes from lane 0 on
    // are low_masks[ring] (0 when it does not wrap).
    std::array<uint32_t, sight_max_ring + 1> low_masks{};
    std::array<uint8_t, sight_max_ring + 1> wrap_lanes{};
};

// The lanes of a ring take a cell's values over 24 lanes from its store lane on for rings 1 and
// 2, over 8 for the others, whose cells cover 7 lanes at most; a cell that covers no lane writes
// behind the lanes. What spills past a cell's lanes is written over by the next cell's.
constexpr int32_t narrow_run = 8;
constexpr int32_t wide_run = 24;
constexpr int32_t wide_rings = 2;
constexpr uint8_t no_lane_store = 144;
constexpr int32_t lane_rows = no_lane_store + wide_run;
constexpr int32_t cell_group = 8;  // cells looked at together

tringsteps make_ring_steps() {
    const tsighttables& t = sight_tables();
    tringsteps out;
    const size_t size = static_cast<size_t>(ring_cell_total + cell_group);
    out.factors.assign(size, 0);
    out.offsets.assign(size, 0);
    out.distances_below.assign(size, 0);
    out.lane_masks.assign(size, 0);
    out.lane_bytes.assign(size, 0);
    out.store_lanes.assign(size, no_lane_store);
    out.dxs.assign(size, 0);
    out.dys.assign(size, 0);
    for (int32_t n = 1; n <= sight_max_ring; ++n) {
        for (int32_t j = ring_start(n); j < ring_start(n + 1); ++j) {
            const size_t i = static_cast<size_t>(j);
            const tringcell& c = t.ring_cells[i];
            const int32_t d = table_distance(t, c.dx, c.dy);
            out.factors[i] = make_slope_factor(d);
            out.offsets[i] = c.dy * map_hex_columns + c.dx;
            out.distances_below[i] = static_cast<int16_t>(d - 1);
            out.dxs[i] = c.dx;
            out.dys[i] = c.dy;
            const int32_t up_to_last = std::min<int32_t>(c.count, sight_lanes - c.first);
            out.lane_masks[i] = ((uint32_t{1} << up_to_last) - 1) << (c.first % 8);
            out.lane_bytes[i] = static_cast<uint8_t>(c.first / 8);
            out.store_lanes[i] = c.count == 0 ? no_lane_store : c.first;
            if (up_to_last < c.count) {
                out.low_masks[static_cast<size_t>(n)] = (uint32_t{1} << (c.count - up_to_last)) - 1;
                out.wrap_lanes[static_cast<size_t>(n)] = c.first;
                out.store_lanes[i] = 0;
            }
        }
    }
    return out;
}

const tringsteps& ring_steps() {
    static const tringsteps table = make_ring_steps();
    return table;
}

// A spread keeps in each lane the highest blocking slope met so far (-128 before any), biased
// (slope + 128) so that byte order is slope order. A ring is a partition of the lanes, so what
// each of its cells finds does not depend on the others: every cell writes over its lanes the
// highest lane value that still sees its top and the value it blocks (`pairs`, the two bytes of
// a lane), then all lanes are compared and raised at once, giving a bit per lane that sees its
// cell.
struct tringlanes {
    alignas(16) std::array<uint16_t, lane_rows> pairs;  // seeing | blocking << 8
    alignas(16) std::array<uint8_t, 128> horizon;       // lanes 120.. are spare
    std::array<uint8_t, 24> seen;                       // bit (lane % 8) of byte lane / 8

    template <int32_t run>
    void write(uint8_t lane, uint16_t pair) {
        const uint64_t four = pair * uint64_t{0x0001000100010001};
        for (int32_t i = 0; i < run; i += 4) std::memcpy(pairs.data() + lane + i, &four, sizeof four);
    }
#if defined(__SSE2__)
    // `eight` holds the pair in each of its eight 16-bit lanes.
    template <int32_t run>
    void write(uint8_t lane, __m128i eight) {
        for (int32_t i = 0; i < run; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs.data() + lane + i), eight);
    }
#endif

    // Compares every lane with what its cell needs and raises it by what its cell blocks.
    void pass(bool plain) {
#if defined(__SSE2__)
        if (!plain) {
            const __m128i low = _mm_set1_epi16(0xFF);
            for (size_t v = 0; v < horizon.size(); v += 16) {
                const __m128i p0 = _mm_load_si128(reinterpret_cast<const __m128i*>(pairs.data() + v));
                const __m128i p1 = _mm_load_si128(reinterpret_cast<const __m128i*>(pairs.data() + v + 8));
                const __m128i seeing = _mm_packus_epi16(_mm_and_si128(p0, low), _mm_and_si128(p1, low));
                const __m128i blocking = _mm_packus_epi16(_mm_srli_epi16(p0, 8), _mm_srli_epi16(p1, 8));
                auto* at = reinterpret_cast<__m128i*>(horizon.data() + v);
                const __m128i h = _mm_load_si128(at);
                const auto bits = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(h, seeing), seeing)));
                std::memcpy(seen.data() + v / 8, &bits, sizeof bits);
                _mm_store_si128(at, _mm_max_epu8(h, blocking));
            }
            return;
        }
#endif
        (void)plain;
        for (size_t v = 0; v < horizon.size(); v += 8) {
            uint32_t bits = 0;
            for (size_t i = v; i < v + 8; ++i) {
                const auto seeing = static_cast<uint8_t>(pairs[i] & 0xFF);
                const auto blocking = static_cast<uint8_t>(pairs[i] >> 8);
                bits |= (horizon[i] <= seeing ? 1u : 0u) << (i - v);
                horizon[i] = std::max(horizon[i], blocking);
            }
            seen[v / 8] = static_cast<uint8_t>(bits);
        }
    }

    // The lane bits from lane 8 * byte on.
    uint32_t seen_from(uint8_t byte) const {
        uint32_t bits;
        std::memcpy(&bits, seen.data() + byte, sizeof bits);
        return bits;
    }
};

// A hex that gets an amount whatever the horizon (its top lies above every slope) wants this bit,
// which every lane word has.
constexpr uint32_t seen_above = 0x80000000u;

// One spread with obstacles from (x, y). For each ring it looks at the cells (a group at a time
// with vector instructions): their lane values, and for each the lanes that must see it to give
// it an amount (`wants`, none for no amount) and its code. The ring's lanes are then compared,
// and the codes of the cells seen are listed.
template <bool check>
class tringwalk {
public:
    tringwalk(int32_t x, int32_t y, int32_t near, int32_t far, int32_t r, int32_t e)
        : x_(x), y_(y), near_(near), far_(far), ground_(hex_rows[y][x].height),
          far_reach_(std::abs(r) * sight_step + 30), near_reach_(std::abs(e) * sight_step + 15),
          centre_index_(sight_cell_index(x, y)), centre_code_(record_hex(x, y, false)) {
        lanes_.horizon.fill(0);
        lanes_.seen.fill(0);
        // Lanes 120.. are compared too (for nothing): not left unwritten.
        std::fill(lanes_.pairs.begin() + sight_lanes, lanes_.pairs.end(), uint16_t{0});
#if defined(__SSE2__)
        eye_ = _mm_set1_epi32(ground_ + 8);
        ground32_ = _mm_set1_epi32(ground_);
        ground16_ = _mm_set1_epi16(static_cast<int16_t>(ground_));
        // The reaches in saturated sums: a distance is below 2^15.
        near_reach16_ = _mm_set1_epi16(static_cast<int16_t>(std::clamp<int32_t>(near_reach_, INT16_MIN, INT16_MAX)));
        far_reach16_ = _mm_set1_epi16(static_cast<int16_t>(std::clamp<int32_t>(far_reach_, INT16_MIN, INT16_MAX)));
        near_gives_ = _mm_set1_epi16(near_ != 0 ? -1 : 0);
        far_gives_ = _mm_set1_epi16(far_ != 0 ? -1 : 0);
        centre_ = _mm_set1_epi32(static_cast<int32_t>(centre_code_));
#endif
    }

    // Writes the code of each hex that gets an amount, in ring order, to `codes` (room for every
    // ring cell) and returns their count. With `read`, the packed cells of the rings walked go
    // there by ring cell index (room for every ring cell), and their count to `read_count`.
    size_t walk(uint32_t* const codes, uint32_t* const read = nullptr, size_t* const read_count = nullptr) {
        tringclip clip(x_, y_);
        const bool plain = replay_stats.plain_lanes;
        uint32_t* at = codes;
        for (int32_t ring = 1; ring <= sight_max_ring; ++ring) {
            const bool inside = clip.inside(ring);
            const size_t first = static_cast<size_t>(ring_start(ring));
            const size_t count = static_cast<size_t>(6 * ring);
            const int32_t lowest = inside ? gather<true>(ring, first, count) : gather<false>(ring, first, count);
            if (read) {
                std::memcpy(read + first, cells_.data(), count * sizeof(uint32_t));
                *read_count = first + count;
            }
            // A ring whose every cell lies beyond the reaches even from its lowest hex gives
            // nothing, which ends the walk: it ends before looking at it.
            if (beyond_reach(ring, ground_ - lowest)) break;
            if (ring <= wide_rings) {
                look<wide_run>(ring, first, count, inside, plain);
            } else {
                look<narrow_run>(ring, first, count, inside, plain);
            }
            lanes_.pass(plain);
            // The codes in ring order; the first cell also with its lanes from lane 0 on.
            uint32_t* const ring_codes = at;
            const bool low = (lanes_.seen_from(0) & t_.low_masks[static_cast<size_t>(ring)]) != 0;
            const uint8_t* const bytes = t_.lane_bytes.data() + first;
            *at = codes_[0];
            at += wants_[0] != 0 && (low || ((lanes_.seen_from(bytes[0]) | seen_above) & wants_[0]) != 0);
            if (static_cast<int32_t>(count) <= sight_lanes) {
                // Every cell has a lane, and a top above every slope is seen by all of them.
#pragma GCC unroll 4
                for (size_t k = 1; k < count; ++k) {
                    *at = codes_[k];
                    at += (lanes_.seen_from(bytes[k]) & wants_[k]) != 0;
                }
            } else {
                for (size_t k = 1; k < count; ++k) {
                    *at = codes_[k];
                    at += ((lanes_.seen_from(bytes[k]) | seen_above) & wants_[k]) != 0;
                }
            }
            if (at == ring_codes) break;
        }
        return static_cast<size_t>(at - codes);
    }

private:
    // Whether no cell of the ring gets an amount, the centre standing at most `above` over each.
    bool beyond_reach(int32_t ring, int32_t above) const {
        const int32_t dh = std::max(0, above);
        const int32_t below = ring_least_[static_cast<size_t>(ring)] - 1;
        return (near_ == 0 || near_reach_ + dh * 12 <= below) && (far_ == 0 || far_reach_ + dh * 24 <= below);
    }

    // The packed fields of the ring's cells; off the map (`on_map_` 0, for a ring not inside)
    // nothing. Returns the least height of those on the map (255 for none).
    template <bool inside>
    int32_t gather(int32_t ring, size_t first, size_t count) {
        const tsightcell* const cells = sight_cells.data() + centre_index_;
        const int32_t* const offsets = t_.offsets.data() + first;
        if constexpr (!inside) know_rows(ring);
        uint32_t lowest = 255;
        for (size_t k = 0; k < count; ++k) {
            if constexpr (!inside) {
                // hex_outside_map by the rows' columns
                const size_t row = static_cast<size_t>(t_.dys[first + k] + sight_max_ring);
                const int32_t dx = t_.dxs[first + k];
                const bool on = dx >= first_dx_[row] && dx <= last_dx_[row];
                on_map_[k] = on ? 0xFFFF : 0;
                if (!on) {
                    cells_[k] = 0;
                    continue;
                }
            }
            std::memcpy(&cells_[k], cells + offsets[k], sizeof cells_[k]);
            lowest = std::min(lowest, cells_[k] & 0xFFu);
            if constexpr (check) {
                if (!sight_cell_matches(cells[offsets[k]], hex_rows[y_ + t_.dys[first + k]][x_ + t_.dxs[first + k]])) {
                    ++replay_stats.mismatches;
                }
            }
        }
        // The rest of the last group: nothing.
        for (size_t k = count; k % cell_group != 0; ++k) {
            cells_[k] = 0;
            on_map_[k] = 0;
        }
        return static_cast<int32_t>(lowest);
    }

    // The map's columns in the rows up to `ring` rows from the centre's, as offsets from its
    // column (none, first after last, for a row off the map).
    void know_rows(int32_t ring) {
        const tmapgeometry* m = map_geometry;
        for (; rows_known_ < ring; ++rows_known_) {
            const int32_t n = rows_known_ + 1;
            for (const int32_t dy : {-n, n}) {
                const int32_t row = y_ + dy;
                const size_t at = static_cast<size_t>(dy + sight_max_ring);
                const bool on = row >= m->first_hex_row && row <= m->last_hex_row;
                first_dx_[at] = static_cast<int16_t>(on ? m->hex_first_col[static_cast<size_t>(row)] - x_ : 1);
                last_dx_[at] = static_cast<int16_t>(on ? m->hex_last_col[static_cast<size_t>(row)] - x_ : 0);
            }
        }
    }

    // An object blocks sight beyond ring 2; whether it does is read from its record.
    bool object_blocks(int32_t ring, size_t j) const {
        return ring > 2 && env_blocks_sight(hex_rows[y_ + t_.dys[j]][x_ + t_.dxs[j]].env_object);
    }

    template <int32_t run>
    void look(int32_t ring, size_t first, size_t count, bool inside, bool plain) {
        const uint8_t* const lanes = t_.store_lanes.data() + first;
#if defined(__SSE2__)
        if (!plain) {
            size_t k = 0;
            for (; k + cell_group <= count; k += cell_group) {
                const __m128i pairs = look_at_group(ring, first, k, inside);
                // Each pair spread over a vector: its half doubled, then its 32 bits repeated.
                const __m128i low = _mm_unpacklo_epi16(pairs, pairs);
                const __m128i high = _mm_unpackhi_epi16(pairs, pairs);
                lanes_.write<run>(lanes[k], _mm_shuffle_epi32(low, 0x00));
                lanes_.write<run>(lanes[k + 1], _mm_shuffle_epi32(low, 0x55));
                lanes_.write<run>(lanes[k + 2], _mm_shuffle_epi32(low, 0xAA));
                lanes_.write<run>(lanes[k + 3], _mm_shuffle_epi32(low, 0xFF));
                lanes_.write<run>(lanes[k + 4], _mm_shuffle_epi32(high, 0x00));
                lanes_.write<run>(lanes[k + 5], _mm_shuffle_epi32(high, 0x55));
                lanes_.write<run>(lanes[k + 6], _mm_shuffle_epi32(high, 0xAA));
                lanes_.write<run>(lanes[k + 7], _mm_shuffle_epi32(high, 0xFF));
            }
            if (k < count) {
                look_at_group(ring, first, k, inside);
                for (; k < count; ++k) lanes_.write<run>(lanes[k], pairs_[k]);
            }
        } else
#endif
        {
            for (size_t k = 0; k < count; ++k) {
                look_at_cell(ring, first, k, inside);
                lanes_.write<run>(lanes[k], pairs_[k]);
            }
        }
        (void)inside;
        (void)plain;
        if (t_.low_masks[static_cast<size_t>(ring)] != 0) lanes_.write<run>(t_.wrap_lanes[static_cast<size_t>(ring)], pairs_[0]);
    }

    void look_at_cell(int32_t ring, size_t first, size_t k, bool inside) {
        const size_t j = first + k;
        tsightcell c;
        std::memcpy(&c, &cells_[k], sizeof c);
        const bool on = inside || on_map_[k] != 0;
        const int32_t dh = std::max(0, ground_ - c.height);
        // What the hex gets if seen: the near amount (and the code's near bit), the far one.
        const bool near = near_reach_ + dh * 12 > t_.distances_below[j];
        const bool far = !near && far_reach_ + dh * 24 > t_.distances_below[j];
        bool amount = on && ((near && near_ != 0) || (far && far_ != 0));
        const bool blocked = (c.flags & cell_blocker) || ((c.flags & cell_env_object) && object_blocks(ring, j));
        // The horizon rises whether or not the hex gets an amount.
        const int32_t blocking = !on ? 0 : blocked ? 255 : saturated(slope_by_factor(c.height - ground_ - 8, t_.factors[j])) + 128;
        // A lane sees the hex while its slope lies below the top's: biased, up to top + 127.
        const int32_t seeing = std::clamp(slope_by_factor(c.top - ground_, t_.factors[j]), -largest_slope, largest_slope) + 127;
        if (seeing < 0) amount = false;
        pairs_[k] = static_cast<uint16_t>(std::clamp(seeing, 0, 255) | blocking << 8);
        wants_[k] = !amount ? 0 : t_.lane_masks[j] | (seeing >= 255 ? seen_above : 0);
        codes_[k] = (centre_code_ + static_cast<uint32_t>(t_.offsets[j]) * 2) | (near ? 1u : 0u);
    }

#if defined(__SSE2__)
    // look_at_cell for cells k..k + 7 (past the ring's last cell for nothing); returns the pairs.
    [[gnu::always_inline]] __m128i look_at_group(int32_t ring, size_t first, size_t k, bool inside) {
        const size_t j = first + k;
        const __m128i zero = _mm_setzero_si128();
        const __m128i byte = _mm_set1_epi32(0xFF);
        __m128i fields[2];
        std::memcpy(fields, cells_.data() + k, sizeof fields);
        const __m128i heights32[2] = {_mm_and_si128(fields[0], byte), _mm_and_si128(fields[1], byte)};
        const __m128i tops32[2] = {_mm_and_si128(_mm_srli_epi32(fields[0], 8), byte), _mm_and_si128(_mm_srli_epi32(fields[1], 8), byte)};
        const __m128i heights = _mm_packs_epi32(heights32[0], heights32[1]);
        const __m128i flags = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(fields[0], 16), byte), _mm_and_si128(_mm_srli_epi32(fields[1], 16), byte));
        // The slopes of the ground and of the top, clamped to -128..128 (the factors' range).
        __m128i ground_slopes[2], top_slopes[2];
        for (size_t h = 0; h < 2; ++h) {
            const __m128 factors = _mm_loadu_ps(t_.factors.data() + j + 4 * h);
            ground_slopes[h] = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(heights32[h], eye_)), factors));
            top_slopes[h] = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(tops32[h], ground32_)), factors));
        }
        const __m128i limit = _mm_set1_epi16(largest_slope);
        const __m128i ground_slope = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(ground_slopes[0], ground_slopes[1]), _mm_set1_epi16(-128)), _mm_set1_epi16(127));
        const __m128i top_slope = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(top_slopes[0], top_slopes[1]), _mm_sub_epi16(zero, limit)), limit);
        const __m128i on = inside ? _mm_set1_epi16(-1) : _mm_load_si128(reinterpret_cast<const __m128i*>(on_map_.data() + k));
        const __m128i blocked = _mm_cmpeq_epi16(_mm_and_si128(flags, _mm_set1_epi16(cell_blocker)), _mm_set1_epi16(cell_blocker));
        __m128i blocking = _mm_and_si128(on, _mm_or_si128(_mm_add_epi16(ground_slope, _mm_set1_epi16(128)), _mm_and_si128(blocked, _mm_set1_epi16(255))));
        const __m128i seeing = _mm_add_epi16(top_slope, _mm_set1_epi16(127));
        const __m128i dh = _mm_max_epi16(_mm_sub_epi16(ground16_, heights), zero);
        const __m128i dh12 = _mm_mullo_epi16(dh, _mm_set1_epi16(12));
        const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t_.distances_below.data() + j));
        const __m128i near = _mm_cmpgt_epi16(_mm_adds_epi16(near_reach16_, dh12), below);
        const __m128i far = _mm_cmpgt_epi16(_mm_adds_epi16(far_reach16_, _mm_add_epi16(dh12, dh12)), below);
        __m128i amount = _mm_or_si128(_mm_and_si128(near, near_gives_), _mm_andnot_si128(near, _mm_and_si128(far, far_gives_)));
        amount = _mm_and_si128(_mm_andnot_si128(_mm_cmpgt_epi16(zero, seeing), amount), on);
        const __m128i above = _mm_cmpgt_epi16(seeing, _mm_set1_epi16(254));
        // Objects that may block: looked up one by one.
        const int32_t objects = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(flags, _mm_set1_epi16(cell_env_object)), _mm_set1_epi16(cell_env_object)));
        if (ring > 2 && objects != 0) {
            alignas(16) std::array<uint16_t, cell_group> b;
            _mm_store_si128(reinterpret_cast<__m128i*>(b.data()), blocking);
            for (size_t i = 0; i < cell_group; ++i) {
                if ((objects >> (2 * i) & 1) && object_blocks(ring, j + i)) b[i] = 255;
            }
            blocking = _mm_load_si128(reinterpret_cast<const __m128i*>(b.data()));
        }
        const __m128i pairs = _mm_or_si128(_mm_min_epi16(_mm_max_epi16(seeing, zero), _mm_set1_epi16(255)), _mm_slli_epi16(blocking, 8));
        _mm_store_si128(reinterpret_cast<__m128i*>(pairs_.data() + k), pairs);
        // The wants and codes, four cells at a time.
        const __m128i near_bit = _mm_srli_epi16(near, 15);
        for (size_t h = 0; h < 2; ++h) {
            const __m128i gives = h == 0 ? _mm_unpacklo_epi16(amount, amount) : _mm_unpackhi_epi16(amount, amount);
            const __m128i high = h == 0 ? _mm_unpacklo_epi16(above, above) : _mm_unpackhi_epi16(above, above);
            const __m128i masks = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t_.lane_masks.data() + j + 4 * h));
            const __m128i wants = _mm_and_si128(gives, _mm_or_si128(masks, _mm_and_si128(high, _mm_set1_epi32(static_cast<int32_t>(seen_above)))));
            _mm_store_si128(reinterpret_cast<__m128i*>(wants_.data() + k + 4 * h), wants);
            const __m128i offsets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t_.offsets.data() + j + 4 * h));
            const __m128i bits = h == 0 ? _mm_unpacklo_epi16(near_bit, zero) : _mm_unpackhi_epi16(near_bit, zero);
            _mm_store_si128(reinterpret_cast<__m128i*>(codes_.data() + k + 4 * h), _mm_or_si128(_mm_add_epi32(centre_, _mm_slli_epi32(offsets, 1)), bits));
        }
        return pairs;
    }
#endif

    const tringsteps& t_ = ring_steps();
    const std::array<int16_t, sight_max_ring + 1>& ring_least_ = tables().ring_least_distances;
    int32_t x_, y_, near_, far_, ground_;
    int32_t far_reach_, near_reach_;
    size_t centre_index_;
    uint32_t centre_code_;
#if defined(__SSE2__)
    __m128i eye_, ground32_, ground16_, near_reach16_, far_reach16_, near_gives_, far_gives_, centre_;
#endif
    tringlanes lanes_;
    // know_rows: rows_known_ rows either side of the centre's, by dy + 100.
    int32_t rows_known_ = -1;
    std::array<int16_t, 2 * sight_max_ring + 1> first_dx_;
    std::array<int16_t, 2 * sight_max_ring + 1> last_dx_;
    static constexpr size_t ring_room = 6 * sight_max_ring + cell_group;
    // Of each cell of the ring being walked (its tsightcell's bytes); written before read.
    alignas(16) std::array<uint32_t, ring_room> cells_;
    alignas(16) std::array<uint16_t, ring_room> on_map_;
    alignas(16) std::array<uint16_t, ring_room> pairs_;
    alignas(16) std::array<uint32_t, ring_room> wants_;
    alignas(16) std::array<uint32_t, ring_room> codes_;
};

// The rings of a spread without obstacles from (x, y), as tringwalk::walk.
size_t walk_open_rings(int32_t x, int32_t y, int32_t near, int32_t far, int32_t r, int32_t e, uint32_t* const codes) {
    const tsightcell* cells = sight_cells.data();
    const tringsteps& t = ring_steps();
    const int32_t far_reach = std::abs(r) * sight_step + 30;
    const int32_t near_reach = std::abs(e) * sight_step + 15;
    const int32_t ground = hex_rows[y][x].height;
    const size_t centre_index = sight_cell_index(x, y);
    const uint32_t centre_code = record_hex(x, y, false);
    tringclip clip(x, y);
    uint32_t* at = codes;
    for (int32_t ring = 1; ring <= sight_max_ring; ++ring) {
        uint32_t* const ring_codes = at;
        const bool inside = clip.inside(ring);
        for (size_t j = static_cast<size_t>(ring_start(ring)); j < static_cast<size_t>(ring_start(ring + 1)); ++j) {
            if (!inside && hex_outside_map(x + t.dxs[j], y + t.dys[j])) continue;
            const int32_t dh = std::max(0, ground - cells[centre_index + static_cast<size_t>(static_cast<ptrdiff_t>(t.offsets[j]))].height);
            const bool near_reached = near_reach + dh * 12 > t.distances_below[j];
            const int32_t amount = near_reached ? near : far_reach + dh * 24 > t.distances_below[j] ? far : 0;
            *at = (centre_code + static_cast<uint32_t>(t.offsets[j]) * 2) | (near_reached ? 1u : 0u);
            at += amount != 0;
        }
        if (at == ring_codes) break;
    }
    return static_cast<size_t>(at - codes);
}

// Appends to `out` the code (record_hex) of every hex the spread from (x, y) gives an amount to,
// in order, the centre first, with the near bit for the near amount. Reads the map only. With
// `read`, what a walk with obstacles read of the packed cells goes there (tsightrecord::cells;
// nothing for one without).
void walk_sight(int32_t x, int32_t y, int32_t near, int32_t far, int32_t r, int32_t e, std::vector<uint32_t>& out,
                std::vector<uint32_t>* read = nullptr) {
    if (read) read->clear();
    if (hex_outside_map(x, y) || !sight_cells_ready()) return;
    // The walk writes to room for every hex a spread may reach, the list takes what it wrote.
    static std::vector<uint32_t> room(1 + static_cast<size_t>(ring_cell_total));
    static std::vector<uint32_t> read_room(static_cast<size_t>(ring_cell_total));
    uint32_t* const codes = room.data();
    uint32_t* const cells = read ? read_room.data() : nullptr;
    size_t read_count = 0;
    codes[0] = record_hex(x, y, true);
    size_t n = 1;
    if (r < -1) {
        n += walk_open_rings(x, y, near, far, r, e, codes + 1);
    } else if (replay_stats.check) {
        n += tringwalk<true>(x, y, near, far, r, e).walk(codes + 1, cells, &read_count);
    } else {
        n += tringwalk<false>(x, y, near, far, r, e).walk(codes + 1, cells, &read_count);
    }
    out.insert(out.end(), codes, codes + n);
    if (read) read->assign(read_room.data(), read_room.data() + read_count);
}

// Whether a cell may have changed within the rings the record read since it knew them: one of
// the changes since lies there (the centre counted in), or more of them than are kept.
bool changed_within(const tsightrecord& rec) {
    if (cell_changes.count - rec.cell_changes > tcellchanges::kept) return true;
    const tsighttables& t = tables();
    for (uint64_t n = rec.cell_changes; n < cell_changes.count; ++n) {
        const size_t i = cell_changes.cells[n % tcellchanges::kept];
        const int32_t dx = cell_x(i) - rec.x, dy = cell_y(i) - rec.y;
        if (std::abs(dx) > sight_max_ring || std::abs(dy) > sight_max_ring) continue;
        const size_t j = t.cell_of_offset[static_cast<size_t>(dx + sight_max_ring)][static_cast<size_t>(dy + sight_max_ring)];
        if (j == 0 || j < rec.cells.size()) return true;
    }
    return false;
}

// Whether the cells the record's walk read hold what they held then (their walked bits).
bool cells_as_recorded(const tsightrecord& rec) {
    const tsightcell* const cells = sight_cells.data() + sight_cell_index(rec.x, rec.y);
    const tringsteps& t = ring_steps();
    const int32_t* const offsets = t.offsets.data();
    const uint32_t* const recorded = rec.cells.data();
    auto word = [&](size_t j) {
        uint32_t w;
        std::memcpy(&w, cells + offsets[j], sizeof w);
        return w;
    };
    tringclip clip(rec.x, rec.y);
    const size_t total = rec.cells.size();
    for (int32_t ring = 1; static_cast<size_t>(ring_start(ring)) < total; ++ring) {
        const size_t begin = static_cast<size_t>(ring_start(ring));
        const size_t end = std::min(total, static_cast<size_t>(ring_start(ring + 1)));
        uint32_t differ = 0;
        if (clip.inside(ring)) {
            for (size_t j = begin; j < end; ++j) differ |= word(j) ^ recorded[j];
        } else {
            for (size_t j = begin; j < end; ++j) {
                differ |= (hex_outside_map(rec.x + t.dxs[j], rec.y + t.dys[j]) ? 0 : word(j)) ^ recorded[j];
            }
        }
        if ((differ & walked_cell_bits) != 0) return false;
    }
    return true;
}

// Whether a walk from the record's hex would read what the record's walk read: then it would
// list the same hexes. Known so, the record needs no comparing until a cell changes again.
bool reads_as_recorded(tsightrecord& rec) {
    if (rec.cells.empty() || object_bits_stale || rec.reads_serial != sight_reads_serial || rec.heights_serial != hex_heights_serial ||
        hex_rows[rec.y][rec.x].height != rec.ground) {
        return false;
    }
    if (changed_within(rec) && !cells_as_recorded(rec)) return false;
    rec.cell_changes = cell_changes.count;
    return true;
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
    const tsightcell* const cells = sight_cells.data();
    const int32_t amounts[2] = {far, near};
    // A visit changes neither whose fog is shown nor the checking; its hooks reach the
    // presentation, which never spreads sight: the list stays.
    const bool local = local_fog(side);
    const bool check = replay_stats.check;
    const uint32_t* const end = codes.data() + codes.size();
    // `watched`: the local player's fog or the checking may need add_sight_on_hex.
    auto visit = [&]<bool watched>() {
#pragma GCC unroll 2
        for (const uint32_t* at = codes.data(); at != end; ++at) {
            const uint32_t code = *at;
            const size_t i = code >> 1;
            if (recorded && hex_outside_map(cell_x(i), cell_y(i))) continue;
            const int32_t amount = amounts[code & 1];
            // The common case as add_sight_on_hex would write it: no unit on the hex changes
            // between seen and unseen, the local player's fog unchanged, not checking.
            const int32_t before = counts[i];
            const int32_t after = before + amount;
            const tsightcell c = cells[i];
            const bool flips = (c.flags & cell_occupied) && (c.stealth < before) != (c.stealth < after);
            if (flips || (watched && (check || (local && (before <= 0) != (after <= 0))))) [[unlikely]] {
                add_sight_on_hex(cell_x(i), cell_y(i), i, side, amount);
            } else {
                counts[i] = after;
                explored[i] |= after >= 0 ? mask : 0;
                if (after > 0) kinds[i] = static_cast<uint8_t>((c.flags & cell_kind_bits) >> cell_kind_shift);
            }
            then(i, amount);
        }
    };
    if (local || check) {
        visit.template operator()<true>();
    } else {
        visit.template operator()<false>();
    }
}

// The record of the unit's sight from (x, y) with these parameters, if it is still exact.
tsightrecord* matching_record(const tclovek* unit, int32_t x, int32_t y, int32_t near, int32_t far, int32_t r,
                              int32_t e) {
    tunitsightrecords* const slots = records_of(unit);
    if (!slots) return nullptr;
    for (tsightrecord& rec : *slots) {
        if (rec.generation == sight_generation && rec.x == x && rec.y == y && rec.r == r && rec.e == e &&
            rec.near == near && rec.far == far) {
            return &rec;
        }
    }
    return nullptr;
}

// Of a unit's records, one of its sight from (x, y) with these parameters that a walk now would
// give again (reads_as_recorded), whether or not it was taken back since.
tsightrecord* readable_record(tunitsightrecords& slots, int32_t x, int32_t y, int32_t near, int32_t far, int32_t r, int32_t e) {
    for (tsightrecord& rec : slots) {
        if (rec.x == x && rec.y == y && rec.r == r && rec.e == e && rec.near == near && rec.far == far &&
            reads_as_recorded(rec)) {
            return &rec;
        }
    }
    return nullptr;
}

// Where the unit's sight from (x, y) is recorded: the record of that hex, else the one not in
// use added longest ago (a unit stepping back to the hex it came from finds that one's record
// kept), else the other hex's.
tsightrecord& record_for(tunitsightrecords& slots, int32_t x, int32_t y) {
    for (tsightrecord& rec : slots) {
        if (rec.generation == sight_generation && rec.x == x && rec.y == y) return rec;
    }
    tsightrecord* oldest = nullptr;
    for (tsightrecord& rec : slots) {
        if (rec.generation != sight_generation && (!oldest || rec.added < oldest->added)) oldest = &rec;
    }
    return oldest ? *oldest : slots[0];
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
    const bool obstacles = r >= -1;
    tunitsightrecords& slots = records_for(unit);
    tsightrecord* kept = readable_record(slots, x, y, near, far, r, e);
    if (kept) {
        // The same sight added again where nothing it reads has changed: the recorded list.
        if (replay_stats.check) replay_check(*kept, x, y, near, far, r, e);
        ++replay_stats.rereads;
        kept->generation = sight_generation;
        kept->added = ++sight_adds;
    } else {
        tsightrecord& rec = record_for(slots, x, y);
        rec.x = x;
        rec.y = y;
        rec.r = r;
        rec.e = e;
        rec.near = near;
        rec.far = far;
        rec.generation = sight_generation;
        rec.added = ++sight_adds;
        rec.heights_serial = hex_heights_serial;
        rec.reads_serial = sight_reads_serial;
        rec.cell_changes = cell_changes.count;
        rec.ground = hex_rows[y][x].height;
        rec.hexes.clear();
        walk_sight(x, y, near, far, r, e, rec.hexes, &rec.cells);
        kept = &rec;
    }
    const tsightrecord& rec = *kept;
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
    const size_t i = sight_cell_index(x, y);
    uint8_t& flags = sight_cells[i].flags;
    const uint8_t before = flags;
    const pjednotka occupant = hex_rows[y][x].occupant;
    flags = static_cast<uint8_t>((flags & ~occupant_bits) | occupant_flags(occupant));
    sight_cells[i].stealth = occupant_stealth(occupant);
    if ((before ^ flags) & cell_blocker) cell_changes.note(i);
}

void note_hex_env_object(int32_t x, int32_t y) {
    if (hex_outside_map(x, y) || !sight_cells_ready()) return;
    const size_t i = sight_cell_index(x, y);
    uint8_t& flags = sight_cells[i].flags;
    const uint8_t before = flags;
    flags = static_cast<uint8_t>((flags & ~(cell_env_object | cell_env_blocks)) | env_flags(hex_rows[y][x].env_object));
    if ((before ^ flags) & (cell_env_object | cell_env_blocks)) cell_changes.note(i);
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
    ++sight_reads_serial;
    // An object may have changed without notice: its bits may no longer say what its record says.
    object_bits_stale = true;
    if (tearing_down_world() && free_sight_slots.size() != sight_slots.size()) free_sight_slots_all();
}

void sight_blockers_changed() { ++sight_generation; }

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
    return std::clamp(slope_by_factor(rise, ring_steps().factors[static_cast<size_t>(j)]), -largest_slope, largest_slope);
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
    // The occupant's fields come from the cell; its record is read only where it changes between
    // seen and unseen.
    const tsightcell c = sight_cells[i];
    const bool occupied = (c.flags & cell_occupied) != 0;
    if (replay_stats.check && !occupant_matches(c, hex_rows[y][x])) ++replay_stats.mismatches;
    int32_t& count = hex_sight.count[s][i];
    const int32_t before = count;
    const bool seen_before = occupied && c.stealth < before;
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
    const bool seen_now = occupied && c.stealth < after;
    if (seen_now != seen_before) update_unit_seen(side, x, y, had_fog_images, seen_now ? 1 : -1);
    if (after > 0) hex_sight.seen_kind[s][i] = static_cast<uint8_t>((c.flags & cell_kind_bits) >> cell_kind_shift);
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

void reset_sight_counters() {
    sight_obstacles_changed();
    if (map_geometry) fill_sight_cells();
    for_each_map_hex([](thex& h) { h.script_sight.fill(0); });
    script_steps_written = false;
    for (auto& plane : hex_sight.count) plane.fill(0);
    for (auto& plane : hex_sight.seen_kind) plane.fill(255);
    hex_sight.explored.fill(0);
    if (sight_hooks.drop_all_fog_images) sight_hooks.drop_all_fog_images();
}

void recompute_sight_counters() {
    // Called after the map or its obstacles changed under the units (a loaded world among them).
    // The packed fields are copied again; a unit's sight is walked again unless what its record
    // read of them is unchanged.
    sight_blockers_changed();
    if (map_geometry) fill_sight_cells();
    if (const tmapgeometry* m = map_geometry) {
        for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
            const size_t row = static_cast<size_t>(y);
            if (!script_steps_written) {
                // No hex has steps: every counter starts from nothing.
                const size_t from = hex_cell_index(m->hex_first_col[row], y);
                const auto cells = static_cast<size_t>(m->hex_last_col[row] - m->hex_first_col[row] + 1);
                for (auto& plane : hex_sight.count) std::fill_n(plane.begin() + static_cast<ptrdiff_t>(from), cells, script_sight_bias(0));
                continue;
            }
            for (int32_t x = m->hex_first_col[row]; x <= m->hex_last_col[row]; ++x) {
                const std::array<int8_t, map_side_count>& steps = hex_rows[y][x].script_sight;
                for (size_t s = 0; s < steps.size(); ++s) hex_sight_count(x, y, s) = script_sight_bias(steps[s]);
            }
        }
    }
}

void begin_unit_sight_rebuild() {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        if (const pjednotka u = Jednotky[static_cast<size_t>(id)]; u && u->placed) u->seen_by.fill(0);
    }
    for (tunlistednode* n = unlisted_units; n; n = n->next) {
        if (n->unit) n->unit->seen_by.fill(0);
    }
}

void end_unit_sight_rebuild() {
    for (auto it = sight_sources.rbegin(); it != sight_sources.rend(); ++it) apply_source(*it, true);
    redraw_fog_all();
}

void add_script_sight(int32_t x, int32_t y, int32_t side, int32_t steps) {
    thex* h = cell(x, y);
    if (!h || !valid_side(side)) return;
    int8_t& count = h->script_sight[static_cast<size_t>(side)];
    const int32_t before = script_sight_bias(count);
    count = static_cast<int8_t>(std::clamp<int32_t>(count + steps, INT8_MIN + 1, INT8_MAX));
    if (count != 0) script_steps_written = true;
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

// ---- Who sees a hex ----

bool sight_reaches_hex(pjednotka unit, int32_t col, int32_t row, int32_t extra) {
    const int64_t dx = int64_t(col) - unit->x;
    const int64_t dy = int64_t(row) - unit->y;
    if (dx > 100 || dx < -100 || dy > 100 || dy < -100) return false;
    const int32_t d = hex_euclid_distance(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
    const thex* own = cell(unit->x, unit->y);
    const thex* target = cell(col, row);
    const int32_t h = std::max(0, (own ? own->height : 0) - (target ? target->height : 0));
    return (int64_t(extra) + unit->sight_range) * 86 + h * 24 + 30 >= d;
}

pjednotka nearest_speaker(int32_t col, int32_t row, int32_t side) {
    pjednotka best = nullptr;
    int32_t best_distance = 0;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u->kind != kind_person || u->side != side || u->hp <= 0 || u->inside) continue;
        const int32_t d = hex_distance(u->x, u->y, col, row);
        if (d >= 20 || !sight_reaches_hex(u, col, row, 0)) continue;
        if (!best || d < best_distance) {
            best = u;
            best_distance = d;
        }
    }
    return best;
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
