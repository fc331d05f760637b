/*
 * Puts units and environment objects on the hex map and takes them off again, keeping occupants,
 * anchor flags, direction marks and sight counts in step. A unit's footprint is worked out from
 * its kind, position and direction each time, so entering and leaving must see the same values,
 * and those may change only while the unit is off its hexes. Objects instead remember the set and
 * variant they entered with. Sight is changed in pairs: withdrawn under the old state, then added
 * under the new one. The later functions use the same pairing to rebuild sight for the whole map,
 * around one spot, or after a technology changes.
 */
#include "sim/unit_placement.hpp"

#include <algorithm>
#include <array>

#include "world/game_globals.hpp"
#include "base/random_streams.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/move_costs.hpp"
#include "world/side_tables.hpp"
#include "sim/sight.hpp"
#include "sim/sight_cells.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_predicates.hpp"
#include "world/world_teardown.hpp"
#include "sim/weapon_links.hpp"
#include "world/def_environment.hpp"
#include "world/def_techs.hpp"
#include "world/unit_grid.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

namespace {

// Sizes the row_met arrays. A shape hex outside these rows is still covered, but gets no row
// anchor bit.
constexpr int32_t shape_rows = 12;  // shape rows lie 0..11 rows below the main hex

// Null outside the map, so callers can let a footprint hang over the edge and skip the missing
// hexes.
thex* cell(int32_t x, int32_t y) { return hex_outside_map(x, y) ? nullptr : &hex_rows[y][x]; }

// Any dir is accepted and wrapped to 0..5, negative ones too, so callers write d + 3 freely: 5 + 3
// = 8 becomes 2. The count steps go in a straight line.
thexpos step(thexpos p, int32_t dir, int32_t count = 1) {
    const size_t d = static_cast<size_t>(((dir % 6) + 6) % 6);
    return {p.x + hex_dx[d] * count, p.y + hex_dy[d] * count};
}

// Wraps like step: k = 4 passed as k + 3 = 7 becomes direction 1, mask 2.
uint8_t bit(int32_t dir) { return static_cast<uint8_t>(1u << (((dir % 6) + 6) % 6)); }

// The ring hexes of kinds 1 to 5 (kind 0 is computed from the shape), each handed to `mark` with
// the bit of the direction from it back to a covered hex. No list is made: placement runs for
// every step of every unit.
template <class Mark>
void for_each_kind_ring_mark(int32_t kind, thexpos c, int32_t d, Mark mark) {
    // The hex behind the main one, which is the second centre of kinds 2 and 4.
    const thexpos b = step(c, d + 3);
    auto add = [&](thexpos from, int32_t k) { mark(step(from, k), bit(k + 3)); };
    // The hex beyond `from` in direction k + 1, with the bit of k + 3 (a corner of the ring).
    auto corner = [&](thexpos from, int32_t k) { mark(step(from, k + 1), bit(k + 3)); };
    switch (kind) {
        case 1:
            for (int32_t k = 0; k < 6; ++k) add(c, k);
            break;
        // Two hexes, eight around them. The two ring hexes touching both c and b are marked from
        // one side only: c + (d + 2) from c, and c + (d + 4), which is b + (d + 5), from b.
        case 2:
            for (int32_t k : {d, d + 1, d + 2, d + 5}) add(c, k);
            for (int32_t k : {d + 2, d + 3, d + 4, d + 5}) add(b, k);
            break;
        // Seven hexes covered, twelve around: for each k the hex two steps straight out and the
        // corner beside it. Both have a covered hex in direction k + 3.
        case 3:
            for (int32_t k = 0; k < 6; ++k) {
                add(step(c, k), k);
                corner(step(c, k), k);
            }
            break;
        // Two overlapping seven-hex discs cover ten hexes and have fourteen around them. The three
        // front directions are walked from c, the three rear ones from b, and the two single adds
        // close the gaps at the waist.
        case 4:
            for (int32_t f : {d, d + 1, d + 5}) {
                add(step(c, f), f);
                corner(step(c, f), f);
            }
            add(step(c, d + 2), d + 2);
            for (int32_t f : {d + 2, d + 3, d + 4}) {
                add(step(b, f), f);
                corner(step(b, f), f);
            }
            add(step(b, d + 5), d + 5);
            break;
        // The 18 hexes at distance 3: each of the six sides starts three steps out in k and runs
        // along k + 2. One step back in k + 3 lands at distance 2, which this kind covers.
        case 5:
            for (int32_t k = 0; k < 6; ++k) {
                for (int32_t j = 0; j < 3; ++j) mark(step(step(c, k, 3), k + 2, j), bit(k + 3));
            }
            break;
        default:
            break;
    }
}

// The hexes a unit covers, without a list on the heap: kinds 1 to 5 in a fixed array (19 at
// most), kind 0 read from its shape where it stands.
class tcoveredhexes {
public:
    // For kinds 1 to 5 element 0 is the main hex. Place_unit and vacate_hexes_at_position treat
    // element 0 apart and loop from 1, so a shape must list its main hex first as well. For kind 0
    // only a pointer to the shape's items is kept, so the shape must stay unchanged while this
    // object lives.
    tcoveredhexes(const tclovek& unit, int32_t x, int32_t y, int32_t dir) : x_(x), y_(y) {
        const thexpos c{x, y};
        const thexpos b = step(c, dir + 3);
        switch (unit.footprint_kind) {
            case 0:
                if (unit.shape && !unit.shape->items.empty()) {
                    items_ = unit.shape->items.data();
                    count_ = static_cast<int32_t>(unit.shape->items.size());
                } else {
                    // A unit of kind 0 with no shape, or an empty one, covers just its main hex.
                    push(c);
                }
                break;
            case 2:
                push(c);
                push(b);
                break;
            case 3:
                push(c);
                for (int32_t k = 0; k < 6; ++k) push(step(c, k));
                break;
            case 4:
                push(c);
                for (int32_t k = 0; k < 6; ++k) push(step(c, k));
                for (int32_t k : {dir + 2, dir + 3, dir + 4}) push(step(b, k));
                break;
            // The centre, six neighbours and twelve hexes at distance 2 make 1 + 6 + 12 = 19,
            // which fills the fixed array exactly.
            case 5:
                push(c);
                for (int32_t k = 0; k < 6; ++k) push(step(c, k));
                for (int32_t k = 0; k < 6; ++k) {
                    for (int32_t j = 0; j < 2; ++j) push(step(step(c, k, 2), k + 2, j));
                }
                break;
            default:
                push(c);
                break;
        }
    }
    int32_t size() const { return count_; }
    // Shape items are offsets from the main hex and become map positions here. The result may lie
    // outside the map.
    thexpos operator[](int32_t i) const {
        if (items_) return {x_ + items_[i].x, y_ + items_[i].y};
        return fixed_[static_cast<size_t>(i)];
    }
    bool contains(thexpos p) const {
        for (int32_t i = 0; i < count_; ++i) {
            if ((*this)[i] == p) return true;
        }
        return false;
    }

private:
    // Does no bounds check: a new kind covering more than 19 hexes needs a larger array first.
    void push(thexpos p) { fixed_[static_cast<size_t>(count_++)] = p; }

    std::array<thexpos, 19> fixed_{};
    const tshapeitem* items_ = nullptr;
    int32_t count_ = 0;
    int32_t x_ = 0;
    int32_t y_ = 0;
};

// The ring marks of the unit's footprint: kind 0, for every hex next to a shape hex and not
// covered, the bits pointing to shape hexes; kinds 1 to 5 by their fixed rings.
template <class Mark>
void for_each_ring_mark(const tclovek& unit, const tcoveredhexes& covered, int32_t dir, Mark mark) {
    if (unit.footprint_kind != 0) {
        for_each_kind_ring_mark(unit.footprint_kind, covered[0], dir, mark);
        return;
    }
    // A free hex touching several shape hexes is handed over once for each, with a different bit
    // every time, so the callback must combine the masks rather than assign them.
    for (int32_t i = 0; i < covered.size(); ++i) {
        for (int32_t k = 0; k < 6; ++k) {
            const thexpos r = step(covered[i], k);
            if (!covered.contains(r)) mark(r, bit(k + 3));
        }
    }
}

bool in_list(const std::vector<thexpos>& list, thexpos p) { return std::find(list.begin(), list.end(), p) != list.end(); }

// Adds one to each sight group's slot in which this hex is seen more strongly than the unit's
// stealth hides it. The slots must have been reset before the first covered hex.
void count_seen(pjednotka unit, int32_t x, int32_t y) {
    for (size_t s = 1; s <= 8; ++s) {
        if (hex_sight_count(x, y, s) > static_cast<int32_t>(unit->stealth)) ++unit->seen_by[s];
    }
}

// The shape of picture `variant` of element `set`: its hex list; nil for none.
const tshape* env_shape(uint8_t set, uint8_t variant) {
    // Sets and variants count from 1, so 0 means no picture and gives nil, as does a number past
    // the end.
    if (set < 1 || set > def_enviroments_last) return nullptr;
    const tdefenviroment& def = def_enviroments.elements[set];
    if (variant < 1 || variant >= def.pictures.size()) return nullptr;
    return &def.pictures[variant].shape;
}
// The shape of an environment object of shape kind 0 as it is now.
const tshape* env_object_shape(const tenvironment_object& obj) { return env_shape(obj.set, obj.variant); }

bool person_inside(const tclovek& u) { return u.kind == kind_person && u.inside; }

}  // namespace

// Same hexes in the same order as the placement uses, including those outside the map.
std::vector<thexpos> footprint_hexes(const tclovek& unit, int32_t x, int32_t y, int32_t dir) {
    const tcoveredhexes covered(unit, x, y, dir);
    std::vector<thexpos> out;
    out.reserve(static_cast<size_t>(covered.size()));
    for (int32_t i = 0; i < covered.size(); ++i) out.push_back(covered[i]);
    return out;
}

// Enters the unit at its present x, y only; occupy_unit_hexes also serves a moving unit's second
// position. The sight goes in before seen_by is counted, so the counts are read with the unit's
// own sight already entered.
void Place_unit(pjednotka unit, bool with_sight) {
    if (!unit || unit->action == action_off_map) return;
    // The unit grid follows the unit to where it is put, however its position was written.
    set_unit_position(unit, unit->x, unit->y);
    ++unit->placement_count;
    if (with_sight) unit_sight(unit, true);
    // The zero lapser_field_x keeps a field that is already in force from being applied again at
    // each placement.
    if (has_time_lapser(unit) && unit->lapser_field_x == 0) apply_time_lapser_field(unit);

    const tcoveredhexes covered(*unit, unit->x, unit->y, unit->dir);
    // A building may stand in the way of sight: the recorded sights of others no longer hold.
    if (unit->kind == kind_building) sight_blockers_changed();
    // Slots 1 to 8 end up as the number of covered hexes visible to that group. With stealth 0 and
    // sight counts 2, 0 and 1 on three hexes, the slot becomes 1 + 0 + 1 = 2.
    for (size_t s = 1; s <= 8; ++s) unit->seen_by[s] = 0;
    if (thex* own = cell(unit->x, unit->y)) {
        own->occupant = unit;
        note_hex_occupant(unit->x, unit->y);
        own->anchor_flags |= 3;
        for (size_t s = 1; s <= 8; ++s) {
            unit->seen_by[s] = hex_sight_count(unit->x, unit->y, s) > static_cast<int32_t>(unit->stealth) ? 1 : 0;
        }
    }
    // Bit 1 goes to the first listed hex of each lower shape row; row 0 belongs to the main hex,
    // which has both bits. For items (0,0), (1,0), (0,1), (1,1) the flags are 3 on the first, 1 on
    // the third and none on the others.
    std::array<bool, shape_rows> row_met{};
    row_met[0] = true;
    for (int32_t i = 1; i < covered.size(); ++i) {
        const thexpos p = covered[i];
        thex* h = cell(p.x, p.y);
        if (!h) continue;
        h->occupant = unit;
        note_hex_occupant(p.x, p.y);
        count_seen(unit, p.x, p.y);
        if (unit->footprint_kind == 0) {
            const int32_t row = p.y - unit->y;
            if (row >= 0 && row < shape_rows && !row_met[static_cast<size_t>(row)]) {
                row_met[static_cast<size_t>(row)] = true;
                h->anchor_flags |= 1;
            }
        }
    }
    for_each_ring_mark(*unit, covered, unit->dir, [](thexpos r, uint8_t mask) {
        if (thex* h = cell(r.x, r.y)) h->occupied_dirs |= mask;
    });
    // Plus one in the slot of the own side's sight group. Slots 1..8 were counted afresh above;
    // slot 0 is not, so it starts again here (else it would count placements and wrap).
    const int32_t group = unit->side <= 8 ? side_fog[unit->side] : -1;
    if (group == 0) unit->seen_by[0] = 0;
    if (group >= 0 && group <= 8) ++unit->seen_by[static_cast<size_t>(group)];
}

// Undoes Place_unit and must run before x, y, dir or the shape change, or other hexes than the
// entered ones would be cleared. The seen_by counts stay as they were until the next placement.
void vacate_hexes_at_position(pjednotka unit, bool with_sight) {
    if (!unit || unit->action == action_off_map) return;
    --unit->placement_count;
    if (unit->kind == kind_building) sight_blockers_changed();
    // Hexes that name another unit by now are left alone, here and in the loop below.
    if (thex* own = cell(unit->x, unit->y); own && own->occupant == unit) {
        own->occupant = nullptr;
        note_hex_occupant(unit->x, unit->y);
        own->anchor_flags &= static_cast<uint8_t>(~3u);
    }
    const tcoveredhexes covered(*unit, unit->x, unit->y, unit->dir);
    // A direction bit stands for one single neighbour hex, so clearing this unit's bits leaves
    // those of an adjacent unit in place as long as their footprints do not overlap.
    for_each_ring_mark(*unit, covered, unit->dir, [](thexpos r, uint8_t mask) {
        if (thex* h = cell(r.x, r.y)) h->occupied_dirs &= static_cast<uint8_t>(~mask);
    });
    for (int32_t i = 1; i < covered.size(); ++i) {
        const thexpos p = covered[i];
        thex* h = cell(p.x, p.y);
        if (!h || h->occupant != unit) continue;
        h->occupant = nullptr;
        note_hex_occupant(p.x, p.y);
        if (unit->footprint_kind == 0) h->anchor_flags &= static_cast<uint8_t>(~1u);
    }
    if (with_sight) unit_sight(unit, false);
}

namespace {


}  // namespace

void occupy_unit_hexes(pjednotka unit, bool with_sight) {
    at_both_positions(unit, [&] { Place_unit(unit, with_sight); });
    // Placed at its move hex too: filed again where it stands.
    set_unit_position(unit, unit->x, unit->y);
}

void vacate_unit_hexes(pjednotka unit, bool with_sight) {
    at_both_positions(unit, [&] { vacate_hexes_at_position(unit, with_sight); });
}

// Reports the covered hexes again without changing them, skipping those where another unit is the
// occupant.
void note_unit_cover(pjednotka unit) {
    at_both_positions(unit, [&] {
        const tcoveredhexes covered(*unit, unit->x, unit->y, unit->dir);
        for (int32_t i = 0; i < covered.size(); ++i) {
            const thexpos p = covered[i];
            if (const thex* h = cell(p.x, p.y); h && h->occupant == unit) note_hex_occupant(p.x, p.y);
        }
    });
}

// For a building, the sight of units around it is withdrawn before its hexes fill and added after,
// so each half is worked out under one state of the map. The unit counts as not placed during the
// first half, which makes refresh_sight_around pass over it.
void occupy_unit_hexes_with_surroundings(pjednotka unit, bool with_sight) {
    if (!unit) return;
    const bool building = unit->kind == kind_building;
    unit->placed = 0;
    if (building) refresh_sight_around(nullptr, unit->x, unit->y, false, 4);
    unit->placed = 1;
    occupy_unit_hexes(unit, with_sight);
    if (building) refresh_sight_around(nullptr, unit->x, unit->y, true, 4);
}

void vacate_unit_hexes_with_surroundings(pjednotka unit, bool with_sight) {
    if (!unit) return;
    const bool building = unit->kind == kind_building;
    // The leaving building is excepted in both halves, because vacate_unit_hexes deals with its
    // own sight.
    if (building) refresh_sight_around(unit, unit->x, unit->y, false, 4);
    vacate_unit_hexes(unit, with_sight);
    unit->placed = 0;
    if (building) refresh_sight_around(unit, unit->x, unit->y, true, 4);
    unit->placed = 1;
}

// Tries the present hex first, then random hexes in the square of r around it. For r = 3 that is
// up to 36 draws, each from 7 columns and 7 rows; r = 0 makes none. After a failure the unit
// stands at the last hex drawn, not where it began.
bool place_unit_near(pjednotka unit, int32_t r) {
    if (!unit) return false;
    auto place = [&] {
        unit->placed = 1;
        // Crates are the one kind entered without sight.
        Place_unit(unit, unit->kind != kind_crate);
        return true;
    };
    if (can_place_unit(unit)) return place();
    const int32_t x0 = unit->x, y0 = unit->y;
    const int32_t attempts = 4 * r * r;
    for (int32_t i = 0; i < attempts; ++i) {
        // Column first, then row: the draws keep their order.
        const int32_t x = x0 - r + random_stream_15(2 * r + 1);
        const int32_t y = y0 - r + random_stream_15(2 * r + 1);
        set_unit_position(unit, x, y);
        if (!hex_outside_map(unit->x, unit->y) && can_place_unit(unit)) return place();
    }
    return false;
}

bool hex_free_for_placement(int32_t col, int32_t row) {
    // This test comes first, so hex_rows is indexed only for a hex that is not blocked.
    if (hex_blocked(col, row)) return false;
    const thex& h = hex_rows[row][col];
    return !h.occupant && !h.env_object;
}

// Shapes (kind 0) only need free hexes, and no move cost is asked. Kinds 1 and 2 need free hexes
// with a positive cost, kinds 3 to 5 leave the whole decision to the area cost functions, and an
// unknown kind is refused.
bool can_place_unit(pjednotka unit) {
    if (!unit) return false;
    const thexpos c{unit->x, unit->y};
    const thexpos b = step(c, unit->dir + 3);
    switch (unit->footprint_kind) {
        case 0: {
            const tcoveredhexes covered(*unit, c.x, c.y, unit->dir);
            for (int32_t i = 0; i < covered.size(); ++i) {
                if (!hex_free_for_placement(covered[i].x, covered[i].y)) return false;
            }
            return true;
        }
        case 1:
            return hex_free_for_placement(c.x, c.y) && hex_move_cost(c.x, c.y, 6) > 0;
        case 2:
            return hex_free_for_placement(c.x, c.y) && hex_free_for_placement(b.x, b.y) &&
                   hex_move_cost(c.x, c.y, 6) > 0 && hex_move_cost(b.x, b.y, 6) > 0;
        case 3:
            return unit_hex_move_cost(unit, c.x, c.y, 6, c.x, c.y) > 0;
        case 4:
            return unit_hex_move_cost(unit, c.x, c.y, 6, c.x, c.y) > 0 && unit_hex_move_cost(unit, b.x, b.y, 6, b.x, b.y) > 0;
        case 5:
            return wide_unit_area_cost(unit, c.x, c.y, 6, c.x, c.y) > 0;
        default:
            return false;
    }
}

// ---- Environment objects ----

bool add_env_object(tenvironment_object* obj) {
    // A full table is refused before any hex is touched, so a false result leaves the map as it
    // was.
    if (!obj || environment_count >= max_environment_objects) return false;
    enter_env_object_hexes(obj);
    // Counted up before storing: objects take slots 1 to environment_count without gaps, and index
    // 0 means not in the table.
    ++environment_count;
    environment_objects[static_cast<size_t>(environment_count)] = obj;
    obj->index = environment_count;
    return true;
}

// The last object fills the gap, so order is not kept. With five objects, removing number 2 moves
// number 5 into slot 2 and leaves four. The opening check makes a second removal do nothing.
void remove_env_object(tenvironment_object* obj) {
    if (!obj || obj->index < 1 || obj->index > environment_count ||
        environment_objects[static_cast<size_t>(obj->index)] != obj) {
        return;
    }
    clear_env_object_hexes(obj);
    const int32_t n = obj->index;
    tenvironment_object* last = environment_objects[static_cast<size_t>(environment_count)];
    environment_objects[static_cast<size_t>(n)] = last;
    last->index = n;
    environment_objects[static_cast<size_t>(environment_count)] = nullptr;
    --environment_count;
    // Comes last because, when the object is itself the last one, last->index = n above has just
    // written to it.
    obj->index = 0;
}

void enter_env_object_hexes(tenvironment_object* obj) {
    if (!obj) return;
    sight_blockers_changed();
    // Kept for for_each_env_object_hex: set and variant may change while the object stands, and
    // its hexes must still be found by the shape it entered with.
    obj->placed_set = obj->set;
    obj->placed_variant = obj->variant;
    const thexpos c{obj->x, obj->y};
    if (thex* h = cell(c.x, c.y)) {
        h->env_object = obj;
        note_hex_env_object(c.x, c.y);
        h->anchor_flags |= 12;
        h->object_ground |= 10;
    }
    if (obj->type == 0) {
        const tshape* shape = env_object_shape(*obj);
        // Without a shape the object holds just its own hex, already entered above.
        if (!shape) return;
        std::vector<thexpos> covered;
        for (const tshapeitem& item : shape->items) covered.push_back({c.x + item.x, c.y + item.y});
        std::array<bool, shape_rows> row_met{};
        row_met[0] = true;
        for (const thexpos& p : covered) {
            thex* h = cell(p.x, p.y);
            if (!h) continue;
            h->env_object = obj;
            note_hex_env_object(p.x, p.y);
            h->object_ground |= 10;
            const int32_t row = p.y - c.y;
            // The first hex listed in each lower row gets bit 4, by the same rule as bit 1 for
            // units.
            if (row >= 0 && row < shape_rows && !row_met[static_cast<size_t>(row)]) {
                row_met[static_cast<size_t>(row)] = true;
                h->anchor_flags |= 4;
            }
        }
        for (const thexpos& p : covered) {
            for (int32_t k = 0; k < 6; ++k) {
                const thexpos r = step(p, k);
                thex* h = cell(r.x, r.y);
                // The object's own hex is tested separately, since a shape need not list it.
                if (h && r != c && !in_list(covered, r)) h->object_ground |= 2;
            }
        }
    } else if (obj->type == 1) {
        // Holds one hex; the six neighbours get the ground mark but do not name the object.
        for (int32_t k = 0; k < 6; ++k) {
            const thexpos r = step(c, k);
            if (thex* h = cell(r.x, r.y)) h->object_ground |= 2;
        }
    } else if (obj->type == 3) {
        // Seven hexes name the object. The twelve at distance 2 get the ground mark: six straight
        // out and six between neighbouring directions.
        for (int32_t k = 0; k < 6; ++k) {
            const thexpos r = step(c, k);
            if (thex* h = cell(r.x, r.y)) {
                h->env_object = obj;
                note_hex_env_object(r.x, r.y);
            }
            const thexpos far = step(c, k, 2);
            if (thex* h = cell(far.x, far.y)) h->object_ground |= 2;
            const thexpos side = step(step(c, k), k + 1);
            if (thex* h = cell(side.x, side.y)) h->object_ground |= 2;
        }
    }
}

namespace {

// Calls f(x, y, h, anchor_bits) for each hex that names the object, as enter_env_object_hexes
// put it there: its own hex (anchor bits 12), the hexes of its shape when it was put there (4),
// or its ring (0).
template <class F>
void for_each_env_object_hex(tenvironment_object* obj, F f) {
    auto visit = [&](int32_t x, int32_t y, uint8_t anchor_bits) {
        thex* h = cell(x, y);
        // Hexes taken over by another object are skipped. When f clears env_object, this also
        // keeps the own hex from being handled again if the shape lists it.
        if (h && h->env_object == obj) f(x, y, *h, anchor_bits);
    };
    visit(obj->x, obj->y, 12);
    if (obj->type == 0) {
        if (const tshape* shape = env_shape(obj->placed_set, obj->placed_variant)) {
            for (const tshapeitem& item : shape->items) visit(obj->x + item.x, obj->y + item.y, 4);
        }
    } else if (obj->type == 3) {
        for (int32_t k = 0; k < 6; ++k) {
            const thexpos r = step({obj->x, obj->y}, k);
            visit(r.x, r.y, 0);
        }
    }
}

}  // namespace

// Takes back the object's name and its anchor bits; object_ground stays as it is.
void clear_env_object_hexes(tenvironment_object* obj) {
    if (!obj) return;
    sight_blockers_changed();
    for_each_env_object_hex(obj, [](int32_t x, int32_t y, thex& h, uint8_t anchor_bits) {
        h.env_object = nullptr;
        note_hex_env_object(x, y);
        h.anchor_flags &= static_cast<uint8_t>(~anchor_bits);
    });
}

// For a change of looks without a move: the hexes keep their object and are only reported again.
void env_object_changed_in_place(tenvironment_object* obj) {
    if (!obj) return;
    sight_blockers_changed();
    for_each_env_object_hex(obj, [](int32_t x, int32_t y, thex&, uint8_t) { note_hex_env_object(x, y); });
}

// The extent is the distance to the farthest hex naming the object, so units seeing only its edge
// are refreshed too. The object must be on its hexes at the time of the call, otherwise the extent
// is 0.
void refresh_sight_around_env_object(tenvironment_object* obj, bool add) {
    if (!obj) return;
    int32_t extent = 0;
    for_each_env_object_hex(obj, [&](int32_t x, int32_t y, thex&, uint8_t) {
        extent = std::max(extent, hex_distance(obj->x, obj->y, x, y));
    });
    refresh_sight_around(nullptr, obj->x, obj->y, add, extent);
}

// ---- Sight refreshes ----


namespace {

// Whether a placed unit enters the map with its sight: a person not inside anything, a vehicle
// or a building.
bool enters_with_sight(const tclovek& u) {
    if (!u.placed) return false;
    if (u.kind == kind_person) return !u.inside;
    return u.kind == kind_vehicle || u.kind == kind_building;
}

// Every unit that has sight enters its hexes again with it, between the sight's start and end of
// the rebuild.
void rebuild_unit_sight() {
    begin_unit_sight_rebuild();
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !enters_with_sight(*u)) continue;
        // Vacated without sight because the counters have already been started afresh, so there is
        // nothing of this unit left to subtract.
        vacate_unit_hexes(u, false);
        occupy_unit_hexes(u, true);
        if (u->moving) {
            // Occupying both positions put anchor bits on the move hex as well; they are removed
            // so that only the hex where the unit stands keeps them.
            if (thex* h = cell(u->move_x, u->move_y)) h->anchor_flags &= static_cast<uint8_t>(~3u);
        }
    }
    end_unit_sight_rebuild();
}

}  // namespace

void reset_sight() {
    // The counters must be renewed before the units add their sight, here and in recompute_sight.
    reset_sight_counters();
    rebuild_unit_sight();
}

void recompute_sight() {
    recompute_sight_counters();
    rebuild_unit_sight();
}

// Call it with add false before a change at the hex and with add true after it, using the same hex
// and extra, so that the same surroundings are covered both times.
void refresh_sight_around(pjednotka excepted_unit, int32_t col, int32_t row, bool add, int32_t extra) {
    if (tearing_down_world()) return;  // no sight is kept while the world goes
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u->sight_range <= 0 || u == excepted_unit || person_inside(*u)) continue;
        // The distance test comes first to spare most units the exact one: with extra 4, a unit 34
        // or more hexes away is passed over.
        if (hex_distance(u->x, u->y, col, row) >= extra + 30 || !sight_reaches_hex(u, col, row, extra)) continue;
        // A building is taken off and put back in both halves: the first removes it with its sight
        // and returns it without, the second does the reverse. It thus stands on its hexes between
        // the two calls, with seen_by counted anew.
        if (u->kind == kind_building) {
            vacate_hexes_at_position(u, !add);
            Place_unit(u, add);
        } else {
            // Other units stay on their hexes; only their sight changes.
            unit_sight_both_hexes(u, add);
        }
    }
}

void refresh_scientist_sight(int32_t side) {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u->kind != kind_person || u->class_ != class_scientistic || u->inside) continue;
        // A side of 0 or below refreshes the scientists of all sides.
        if (side > 0 && u->side != side) continue;
        unit_sight(u, false);
        unit_sight(u, true);
    }
}

void refresh_sight_after_technology(int32_t tech, int32_t side) {
    bool people = false, vehicles = false, buildings = false;
    bool people_sight = false, vehicles_sight = false, buildings_sight = false;
    bool upgrade_3 = false, upgrade_6 = false;
    const bool researched = side_has_tech(side, tech);
    for (int32_t n = 1; n <= def_upgrades_last; ++n) {
        const tdefupgrade& u = def_upgrades[static_cast<size_t>(n)];
        bool affected = false;
        for (size_t j = 1; j <= 3; ++j) {
            // A researched technology matters only where its step changes the level. With levels
            // 0, 1, 1, 2 the second technology changes nothing and the third does. If the side
            // does not have the technology, every upgrade naming it counts as affected.
            if (u.techs[j] == tech && (u.levels[j] != u.levels[j - 1] || !researched)) affected = true;
        }
        if (!affected) continue;
        people |= u.people;
        vehicles |= u.vehicles;
        buildings |= u.buildings;
        people_sight |= u.sight && u.people;
        vehicles_sight |= u.sight && u.vehicles;
        buildings_sight |= u.sight && u.buildings;
        upgrade_3 |= n == 3;
        upgrade_6 |= n == 6;
    }
    if (people || vehicles || buildings) {
        // People go first, so that every person has new stats before a vehicle or building is
        // worked out, whatever their ids.
        for (int32_t pass = 1; pass <= 2; ++pass) {
            for (int32_t id = 1; id <= jednotky_max_id; ++id) {
                const pjednotka u = Jednotky[static_cast<size_t>(id)];
                if (!u || !u->placed || u->side != side) continue;
                bool kind_affected = false, sight_affected = false;
                if (pass == 1 && u->kind == kind_person) {
                    kind_affected = people;
                    sight_affected = people_sight;
                } else if (pass == 2 && u->kind == kind_vehicle) {
                    kind_affected = vehicles;
                    sight_affected = vehicles_sight;
                } else if (pass == 2 && u->kind == kind_building) {
                    kind_affected = buildings;
                    sight_affected = buildings_sight;
                }
                if (!kind_affected) continue;
                const bool refresh = sight_affected && !person_inside(*u);
                // The sight is withdrawn with the old stats and entered again with the new ones;
                // updating first would withdraw something other than what was added.
                if (refresh) vacate_unit_hexes(u, true);
                update_unit_stats(u);
                if (refresh) occupy_unit_hexes(u, true);
            }
        }
    }
    // These two run once, after the stats are done, even if no unit of the side was updated.
    if (upgrade_3) refresh_sight_source_radii();
    if (upgrade_6) rebuild_time_lapser_fields();
}


void set_unit_timestamp(pjednotka unit) {
    if (!unit) return;
    // Importance makes a person's stamp older: at tick 5000 with importance 20 it is 4980, while a
    // vehicle gets 5000.
    unit->sort_num = game_tick - (unit->kind == kind_person ? unit->importance : 0);
}

}  // namespace vnta
