/*
 * Keeps three kinds of links between units: beams between pairs of double lasers, the slowing
 * fields of time lapsers, and the choice of a remote operator. Beams and fields are summed into
 * the map's hexes (laser_beams, lapser_value), while the units remember what they contributed, so
 * each contribution must be taken off the way it was put on. enemy_beam_on_unit reads the beam
 * counts, and time_lapse_allows_action turns the field values and time shifts into skipped
 * actions. The operator lookups change nothing and share one walk over the possible persons.
 */
#include "sim/weapon_links.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/side_tables.hpp"
#include "sim/sight.hpp"
#include "world/bases.hpp"
#include "world/def_techs.hpp"
#include "world/def_tuning.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

tlaserlinkhooks laser_link_hooks;
// While this is null, time_shift_at reports no shift anywhere.
std::span<const ttimeshifteffect> (*time_shift_effects_hook)() = nullptr;

namespace {

constexpr int32_t upgrade_time_shift = 37;
constexpr int32_t upgrade_lapser = 38;
constexpr int64_t lapser_scale = 73960;

// Null outside the map, so callers must test the result. The rows come first in the index.
thex* cell(int32_t x, int32_t y) { return hex_outside_map(x, y) ? nullptr : &hex_rows[y][x]; }


// ---- Double laser ----

void link_pair(pjednotka a, pjednotka b) {
    // A link is stored once, in a slot of the unit with the lower id. The unlinking code and the
    // hooks rely on this order.
    const pjednotka low = a->id < b->id ? a : b;
    const pjednotka high = low == a ? b : a;
    auto slot = std::find_if(low->laser_links.begin(), low->laser_links.end(),
                             [](const tlaserlink& l) { return l.partner == 0; });
    // With all slots of the lower unit taken, the pair stays unlinked.
    if (slot == low->laser_links.end()) return;
    slot->partner = high->id;
    auto beam = std::make_unique<tshape>();
    make_laser_beam(low->x, low->y, high->x, high->y, *beam);
    // Units with no hex between them stay linked through the partner number alone: no beam is
    // stored, no hex is counted and nothing is shown.
    if (beam->items.empty()) return;
    for (const tshapeitem& item : beam->items) {
        if (thex* h = cell(item.x, item.y); h && h->laser_beams < 255) ++h->laser_beams;
    }
    slot->beam = std::move(beam);
    if (laser_link_hooks.show) laser_link_hooks.show(low, high);
}

// Takes one slot's beam off the map; true when a beam count went down.
bool release_link(const tclovek& owner, tlaserlink& slot, bool hide) {
    bool lowered = false;
    if (slot.beam) {
        // Walks the stored hexes instead of computing the line again, since the units may have
        // moved since the beam was laid.
        for (const tshapeitem& item : slot.beam->items) {
            thex* h = cell(item.x, item.y);
            if (h && h->laser_beams > 0) {
                --h->laser_beams;
                lowered = true;
            }
        }
        if (hide && laser_link_hooks.hide) laser_link_hooks.hide(owner.id, slot.partner);
    }
    // Cleared only after the hide hook, which still needs the partner number.
    slot.beam.reset();
    slot.partner = 0;
    return lowered;
}

bool beam_covers(const tshape& beam, int32_t x, int32_t y) {
    for (const tshapeitem& item : beam.items) {
        if (item.x == 0) return false;  // a 0 x ends the list
        if (item.x == x && item.y == y) return true;
    }
    return false;
}

// ---- Time lapser ----

int32_t lapser_strength(int32_t side) {
    // The upgrade value acts as a percentage of the limit: 50 with a limit of 200 gives 100. The
    // product is formed in 64 bits before the division.
    const int64_t s = int64_t(upgrade_value(upgrade_lapser, side)) * def_game.timelapser_maxlimit / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
}

// Adds (sign 1) or takes off (sign -1) a field of strength s at (cx, cy): rings 2..R of the
// lapser weapon's range, ring 100 at most.
void lay_field(int32_t cx, int32_t cy, int32_t s, int32_t sign) {
    // Fields of several units add up in the same hexes. Taking one off cancels it exactly only
    // with the same centre, strength and range, because the rounded value of each hex must come
    // out equal.
    const tsighttables& t = sight_tables();
    const int32_t range = std::min(def_vehicles.weapons[ru_time_lapser].attack.max_range, sight_max_ring);
    const long double product = static_cast<long double>(int64_t(s) * lapser_scale);
    // With a range of 1 or less both bounds are ring_start(2) and nothing is laid.
    for (int32_t j = ring_start(2); j < ring_start(std::max(range, 1) + 1); ++j) {
        const tringcell& c = t.ring_cells[static_cast<size_t>(j)];
        thex* h = cell(cx + c.dx, cy + c.dy);
        if (!h) continue;
        const long double d = sight_distance(-c.dx, -c.dy);
        // The value falls with the square of the distance: s = 100 at a distance of 200 gives
        // 7396000 / 40000 = 184.9, rounded to 185.
        const int32_t value = static_cast<int32_t>(std::nearbyint(product / (d * d)));
        h->lapser_value = static_cast<int16_t>(h->lapser_value + sign * value);
    }
}

bool building_lacks_power(const tclovek& u) {
    if (u.kind != kind_building) return false;
    const tbase* b = base_by_number(u.base);
    // Only the capacity of the pool is tested; a building without a base or pool counts as
    // unpowered, and units of other kinds never do.
    return !b || !b->pool || b->pool->power_capacity == 0;
}

// The strongest time shift over the hex (0 when none reaches the minimum).
int32_t time_shift_at(int32_t x, int32_t y) {
    if (!time_shift_effects_hook) return 0;
    const tgamevalues& g = def_game;
    const int32_t range = g.timeshifting_range;
    int32_t best = 0;
    for (const ttimeshifteffect& e : time_shift_effects_hook()) {
        const int32_t distance = hex_distance(x, y, e.x, e.y);
        if (distance > range) continue;
        // f is the full duration for the side's upgrade, and the strength shrinks in proportion to
        // the time remaining. With a strength setting of 800 and half of f left it is 400; at
        // range 8 and distance 4 the shift is (8 - 2 + 1) * 400 / 9, rounded to 311, and at
        // distance 0 the full 400.
        const int64_t f = int64_t(upgrade_value(upgrade_time_shift, e.side)) * g.timeshifting_duration / 100;
        const long double strength = std::nearbyint(static_cast<long double>(int64_t(g.timeshifting_strength) * e.remaining) /
                                                    static_cast<long double>(std::max<int64_t>(f, 1)));
        const long double shift = std::nearbyint((range - std::sqrt(static_cast<long double>(distance)) + 1) * strength /
                                                 std::max<int32_t>(range + 1, 1));
        const int32_t value = static_cast<int32_t>(std::clamp<long double>(shift, INT32_MIN, INT32_MAX));
        // Effects do not add up; the largest one that reaches the minimum counts.
        if (value >= g.timeshifting_minlimit && value > best) best = value;
    }
    return best;
}

}  // namespace

// ---- Double laser ----

void link_double_lasers(pjednotka unit) {
    if (!has_double_laser(unit)) return;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka other = Jednotky[static_cast<size_t>(id)];
        if (!other || other == unit || !other->placed || other->side != unit->side || !has_double_laser(other)) continue;
        // The old link is dropped first, so a pair never fills two slots and its beam follows the
        // present positions. The hide hook is held back here and called below only if a beam came
        // off and the pair is not linked again.
        const bool removed = unlink_double_laser(unit, other, false);
        if (unit_distance(*unit, *other) <= laser_link_range && unit_can_act_crewed(unit) && unit_can_act_crewed(other)) {
            link_pair(unit, other);
        } else if (removed && laser_link_hooks.hide) {
            laser_link_hooks.hide(std::min(unit->id, other->id), std::max(unit->id, other->id));
        }
    }
}

bool unlink_double_laser(pjednotka unit, pjednotka other, bool hide) {
    if (!unit) return false;
    bool lowered = false;
    if (other) {
        const pjednotka low = unit->id < other->id ? unit : other;
        const int32_t high_id = low == unit ? other->id : unit->id;
        for (tlaserlink& slot : low->laser_links) {
            // The |= still calls release_link when lowered is already true, so no matching slot is
            // skipped.
            if (slot.partner == high_id) lowered |= release_link(*low, slot, hide);
        }
        return lowered;
    }
    for (tlaserlink& slot : unit->laser_links) {
        if (slot.partner != 0) lowered |= release_link(*unit, slot, hide);
    }
    // Links in which this unit has the higher id lie in its partners' slots, so the whole unit
    // table has to be searched.
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka v = Jednotky[static_cast<size_t>(id)];
        if (!v || v == unit || !v->placed || !has_double_laser(v)) continue;
        for (tlaserlink& slot : v->laser_links) {
            if (slot.partner == unit->id) lowered |= release_link(*v, slot, hide);
        }
    }
    return lowered;
}

void make_laser_beam(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tshape& list) {
    list.items.clear();
    // The end with the smaller x first; on equal x the second end.
    const bool first_end_leads = x1 < x2;
    const int64_t xa = first_end_leads ? x1 : x2, ya = first_end_leads ? y1 : y2;
    const int64_t xb = first_end_leads ? x2 : x1, yb = first_end_leads ? y2 : y1;
    const int64_t dy = yb - ya;
    // For growing y the row offset is taken out of dx here and added back to x in the loop, so a
    // diagonal such as (2,3) to (5,6) has dx = 0 and yields (3,4) and (4,5).
    const int64_t dx = dy > 0 ? xb - xa - dy : xb - xa;
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    int64_t px = 0, py = 0;  // the last hex put into the list
    auto put = [&](int64_t x, int64_t y) {
        // Once laser_beam_max hexes are stored, further ones are dropped without notice, at the
        // end away from the leading one.
        if (list.items.size() >= static_cast<size_t>(laser_beam_max)) return;
        list.items.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
        px = x;
        py = y;
    };
    // Runs from 1 to n - 1, so neither end is listed and neighbouring units get an empty beam.
    for (int64_t k = 1; k < n; ++k) {
        const int64_t y = ya + dy * k / n;
        const int64_t x = xa + dx * k / n + (y >= ya ? y - ya : 0);
        // Where the last hex put does not lead straight on to (x, y), the hex to its left is put
        // in between. From (2,4) to (6,1) the list is (3,4), (3,3), (4,3), (4,2), (5,2), with
        // (3,3) and (4,2) as such fillers.
        if (y < ya) {
            if (!(px == x && py == y + 1) && !(px == x - 1 && py == y)) put(x - 1, y);
        } else if (y > ya && y - ya < x - xa) {
            if (!(px == x - 1 && py == y - 1) && !(px == x - 1 && py == y)) put(x - 1, y);
        }
        put(x, y);
    }
    // Built from the leading end; it runs from the first end unless that one has the larger x.
    if (x1 > x2) std::reverse(list.items.begin(), list.items.end());
}

tbeamunits beam_at_hex(int32_t x, int32_t y, int32_t side, pjednotka unit) {
    tbeamunits found;
    if (!unit) return found;
    for (int32_t s = 1; s <= 8; ++s) {
        if (s == side || !is_enemy_of_side(s, unit)) continue;
        const tsidestate& st = side_state[static_cast<size_t>(s)];
        // The list of lasers starts at element 1; the clamp keeps a count outside the range from
        // reading past it.
        const int32_t count = std::clamp(st.double_laser_count, 0, side_double_lasers_max);
        for (int32_t i = 1; i <= count; ++i) {
            const pjednotka laser = st.double_lasers[static_cast<size_t>(i)];
            if (!laser) continue;
            for (const tlaserlink& slot : laser->laser_links) {
                if (slot.partner != 0 && slot.beam && beam_covers(*slot.beam, x, y)) {
                    // The search goes on after a match, so with several enemy beams over the hex
                    // the last one found is returned.
                    found = {laser, unit_by_id(slot.partner)};
                }
            }
        }
    }
    return found;
}

tbeamunits enemy_beam_on_unit(pjednotka unit) {
    if (!unit) return {};
    // The count covers beams of every side, so it only tells cheaply that a search is worthwhile;
    // beam_at_hex then decides whether an enemy owns one.
    auto beam_over = [](int32_t x, int32_t y) {
        const thex* h = cell(x, y);
        return h && h->laser_beams > 0;
    };
    switch (unit->kind) {
        case kind_person:
        case kind_crate:
            // A person inside another unit is not reached by beams.
            if (is_person(unit) && unit->inside) return {};
            if (beam_over(unit->x, unit->y)) return beam_at_hex(unit->x, unit->y, unit->side, unit);
            return {};
        case kind_vehicle: {
            if (unit->footprint_kind != 3 && unit->footprint_kind != 4) return {};
            // The footprint: the hex, its six neighbours and, for size 4, three hexes behind.
            const int32_t f = unit->dir % 6;
            std::array<int32_t, 10> xs{}, ys{};
            size_t n = 0;
            xs[n] = unit->x;
            ys[n++] = unit->y;
            for (size_t k = 0; k < 6; ++k) {
                xs[n] = unit->x + hex_dx[k];
                ys[n++] = unit->y + hex_dy[k];
            }
            if (unit->footprint_kind == 4) {
                // The hex behind the unit and its neighbours in the three directions facing
                // backwards: with f = 1, back is 4 and d runs over 3, 4 and 5. Together with the
                // first seven hexes this fills the ten elements exactly.
                const size_t back = static_cast<size_t>((f + 3) % 6);
                for (int32_t k = 2; k <= 4; ++k) {
                    const size_t d = static_cast<size_t>((f + k) % 6);
                    xs[n] = unit->x + hex_dx[back] + hex_dx[d];
                    ys[n++] = unit->y + hex_dy[back] + hex_dy[d];
                }
            }
            for (size_t i = 0; i < n; ++i) {
                if (beam_over(xs[i], ys[i])) return beam_at_hex(xs[i], ys[i], unit->side, unit);
            }
            return {};
        }
        case kind_building:
            if (!unit->shape) return {};
            for (const tshapeitem& item : unit->shape->items) {
                const int32_t x = unit->x + item.x, y = unit->y + item.y;
                if (beam_over(x, y)) return beam_at_hex(x, y, unit->side, unit);
            }
            return {};
        default:
            return {};
    }
}

// ---- Time lapser ----

void apply_time_lapser_field(pjednotka unit) {
    if (!unit || !unit_can_act_crewed(unit) || building_lacks_power(*unit)) return;
    // A unit still on the hex of its field keeps it as laid, so a changed strength takes effect
    // only after the field has been removed.
    if (unit->lapser_field_x == unit->x && unit->lapser_field_y == unit->y) return;
    const int32_t s = lapser_strength(unit->side);
    // An x of 0 means that no field is laid.
    if (unit->lapser_field_x != 0) lay_field(unit->lapser_field_x, unit->lapser_field_y, s, -1);
    lay_field(unit->x, unit->y, s, 1);
    unit->lapser_field_x = unit->x;
    unit->lapser_field_y = unit->y;
}

void remove_time_lapser_field(pjednotka unit) {
    if (!unit) return;
    if (unit->lapser_field_x != 0) lay_field(unit->lapser_field_x, unit->lapser_field_y, lapser_strength(unit->side), -1);
    unit->lapser_field_x = 0;
    unit->lapser_field_y = 0;
}

void Process_TimeLapser(pjednotka unit) {
    if (!unit || !unit->placed) return;
    // Removing first resets the remembered hex, without which apply_time_lapser_field would return
    // early for a unit that has not moved. A unit unable to act is left without a field.
    remove_time_lapser_field(unit);
    if (unit_can_act(unit)) apply_time_lapser_field(unit);
}

void rebuild_time_lapser_fields() {
    if (const tmapgeometry* m = map_geometry) {
        for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
            for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
                hex_rows[y][x].lapser_value = 0;
            }
        }
    }
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !has_time_lapser(u)) continue;
        // The hexes are already zeroed, so the remembered position is forgotten first; otherwise
        // Process_TimeLapser would subtract a field that is no longer there.
        u->lapser_field_x = 0;
        u->lapser_field_y = 0;
        Process_TimeLapser(u);
    }
}

bool time_lapse_allows_action(pjednotka unit, bool advance) {
    if (!unit) return false;
    // The allowance is a running credit: an action costs 1 and each advancing call earns (1000 -
    // slowing) / 1000. Starting from 1 with a slowing of 250 it goes 0.75, 1.5, 1.25, 1.0, so
    // three calls in four allow the action. Without advance it is only tested, and asking again
    // costs nothing.
    float& allowance = unit->action_allowance;
    if (advance) {
        if (allowance >= 1) allowance -= 1;
        // A person inside another unit is slowed by the hex of that unit, but the technologies
        // tested are those of the person's own side.
        const pjednotka at = is_person(unit) && unit->inside ? unit->inside : unit;
        const thex* h = cell(at->x, at->y);
        int32_t slowing = 0;
        // The hex first: most lie in no field, and the side's research is read only for one that does.
        if (h && h->lapser_value >= def_game.timelapser_minlimit && !side_has_tech(unit->side, tech_Lapser)) {
            slowing = def_game.timelapser_intensity;
        }
        if (h && h->time_shift && !side_has_tech(unit->side, tech_TauRad)) {
            const int32_t shift = time_shift_at(at->x, at->y);
            // The stronger of the two effects counts, not their sum.
            if (shift > slowing) slowing = shift;
        }
        if (slowing != 0) {
            allowance = static_cast<float>(static_cast<long double>(allowance) + (1000 - slowing) / 1000.0L);
        } else {
            // Outside every effect the credit is set to exactly 1, so neither a debt nor a surplus
            // is carried over.
            allowance = 1;
        }
    }
    return allowance >= 1;
}

// ---- Remote control and occupants ----

namespace {

// The walk of the remote-operator lookups: `fits` says whether a person may be taken; a control
// tower takes the occupant with the best score, the first of equals.
template <class Fits, class Score>
pjednotka find_operator(pjednotka unit, Fits fits, Score score) {
    if (!unit) return nullptr;
    if (is_person(unit)) return fits(unit) ? unit : nullptr;
    if (is_vehicle(unit) && unit->weapon == ar_control_tower) return unit->driver && fits(unit->driver) ? unit->driver : nullptr;
    if (unit_building_kind(unit) != b_control_tower) return nullptr;
    pjednotka best = nullptr;
    int32_t best_score = 0;
    // Occupants are stored from element 1, and the count is limited to the size of the array.
    const size_t count = std::min<size_t>(unit->occupant_count, max_occupants);
    for (size_t i = 1; i <= count; ++i) {
        const pjednotka p = unit->occupants[i];
        if (!p || !fits(p)) continue;
        const int32_t s = score(*p);
        // The first fitting person is taken whatever the score, since scores can be negative;
        // after that only a higher one replaces it.
        if (!best || s > best_score) {
            best = p;
            best_score = s;
        }
    }
    return best;
}

int32_t mechanical_skill(const tclovek& p) { return p.skills[3]; }

}  // namespace

pjednotka remote_operator_for(pjednotka unit) {
    // Each unit already controlled costs two skill points, which spreads the work: skill 8 with
    // two units scores 4 and loses to skill 5 with none.
    return find_operator(unit, is_remote_operator_with_room,
                         [](const tclovek& p) { return mechanical_skill(p) - 2 * p.remote_count; });
}

pjednotka active_remote_operator(pjednotka unit) {
    // Takes only operators who already control something, ranked by skill alone.
    return find_operator(unit, [](pjednotka p) { return is_remote_operator(p) && p->remote_count >= 1; },
                         mechanical_skill);
}

}  // namespace vnta
