/*
 * Fills the shared search_state with what a path search aims for: goal values per hex, of which
 * lower ones are preferred and no_goal means none, a target with its estimate weight, and the
 * start. mark_search_goals picks the plain or the oriented form by unit size. That form normally
 * resets the state, copies the target unit's place into the task, follows the task letter to a
 * marking rule and pushes the start last. Rules write mainly through mark, which only lowers, or
 * set_all, which overwrites. Some also tighten the plan limit near the target, so callers set it
 * beforehand.
 */
#include "path/search_goals.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "path/path_search.hpp"
#include "path/search_state.hpp"
#include "world/game_globals.hpp"
#include "world/move_costs.hpp"
#include "world/multi_def.hpp"
#include "world/sight_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "world/areas.hpp"
#include "world/def_buildings.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"
#include "world/def_tuning.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

// Empty hooks are allowed: every use tests the pointer first, and a task whose hook is missing
// simply gets no goals from it.
tjobgoalhooks job_goal_hooks;

pshape (*build_site_footprint)(pjednotka builder, const ttasknode& task) = nullptr;

namespace {

constexpr int32_t all_layers = -1;
// The layer after the six facings 0 to 5. Loops over all layers therefore run up to and including
// it, seven in all.
constexpr int32_t free_layer = 6;

tsearchstate& st() { return search_state; }
bool plain() { return st().family == tsearchfamily::plain; }

// The remainder of a negative number is negative in C++, hence the second addition: -1 becomes 5
// and 7 becomes 1. Callers can so write d - 1 or dir + d + 3 without reducing it themselves.
int32_t wrap6(int32_t d) { return ((d % 6) + 6) % 6; }
int32_t step_x(int32_t x, int32_t d, int32_t n = 1) { return x + hex_dx[static_cast<size_t>(wrap6(d))] * n; }
int32_t step_y(int32_t y, int32_t d, int32_t n = 1) { return y + hex_dy[static_cast<size_t>(wrap6(d))] * n; }

bool in_map(int32_t x, int32_t y) { return !hex_outside_map(x, y); }
pjednotka unit_at(int32_t x, int32_t y) { return in_map(x, y) ? hex_rows[y][x].occupant : nullptr; }

// Lowers the goal of a cell: plain family the hex; oriented layouts all layers (all_layers) or
// the facing layer and layer 6. Only cells inside the map are marked; mark_in_map is for a cell
// the caller has found inside.
[[gnu::always_inline]] inline void mark_in_map(int32_t x, int32_t y, int32_t layer, int32_t v) {
    if (v >= no_goal) return;
    bool lowered = false;
    if (plain()) {
        lowered = lower_search_goal(x, y, 0, v);
    } else if (layer == all_layers) {
        // The call stands before `|| lowered` on purpose: the other way round, the first layer
        // lowered would short-circuit the rest and leave them unmarked.
        for (int32_t l = 0; l <= free_layer; ++l) lowered = lower_search_goal(x, y, l, v) || lowered;
    } else {
        lowered = lower_search_goal(x, y, wrap6(layer), v);
        lowered = lower_search_goal(x, y, free_layer, v) || lowered;
    }
    // The flag is raised only when a value really dropped. The searches read it to give up early
    // when a task has produced no goal.
    if (lowered) st().goals_marked = 1;
}
void mark(int32_t x, int32_t y, int32_t layer, int32_t v) {
    if (in_map(x, y)) mark_in_map(x, y, layer, v);
}
void mark_all(int32_t x, int32_t y, int32_t v) { mark(x, y, all_layers, v); }

// Unlike mark, this also raises values, so it can take temporary goals away again by writing
// no_goal. Doing so does not clear goals_marked.
void set_all(int32_t x, int32_t y, int32_t v) {
    if (!in_map(x, y)) return;
    if (plain()) {
        set_search_goal(x, y, 0, v);
    } else {
        for (int32_t l = 0; l <= free_layer; ++l) set_search_goal(x, y, l, v);
    }
    if (v < no_goal) st().goals_marked = 1;
}

void set_target(int32_t x, int32_t y, int32_t weight) {
    st().target_x = x;
    st().target_y = y;
    st().estimate_weight = weight;
}

// A person or vehicle inside a container stands for it.
pjednotka container_of(pjednotka u) { return u && u->kind == kind_person && u->inside ? u->inside : u; }


// The hexes a unit covers, as absolute positions.
pshape footprint_of(const tclovek& u) {
    // Kind 0 with a shape of its own uses that shape unturned; kinds 1 to 5 take the common shape
    // turned to the unit's direction. Anything else, including a kind whose common shape is empty,
    // counts as the single hex it stands on, so the result is never empty for such a unit.
    if (u.footprint_kind == 0 && u.shape) return translate_shape(*u.shape, u.x, u.y);
    const int32_t k = u.footprint_kind;
    if (k >= 1 && k <= 5 && def_shapes[static_cast<size_t>(k)].count() > 0) {
        return translate_shape(*rotate_shape(def_shapes[static_cast<size_t>(k)], u.dir), u.x, u.y);
    }
    pshape one = new_shape(1);
    one->items[0] = {static_cast<int16_t>(u.x), static_cast<int16_t>(u.y)};
    return one;
}

bool shape_has(const tshape& s, int32_t x, int32_t y) {
    return std::any_of(s.items.begin(), s.items.end(), [&](const tshapeitem& i) { return i.x == x && i.y == y; });
}

// The ring at distance n (1..) about a footprint, as absolute positions.
pshape footprint_ring(const tshape& footprint, int32_t n) {
    // Grows a copy, so the caller's footprint is untouched. For n = 3 the border is taken, merged
    // in and taken again twice; the result holds only the hexes of the last ring, not the ones
    // between.
    pshape inside = copy_shape(&footprint);
    pshape ring = shape_border(*inside);
    for (int32_t k = 1; k < n; ++k) {
        inside = shape_union(*inside, *ring);
        ring = shape_border(*inside);
    }
    return ring;
}

int32_t subst_count() { return def_micrologic.searching.subst_target_count; }
int32_t subst_incr() { return def_micrologic.searching.subst_target_incr; }

void mark_subst_rings(int32_t cx, int32_t cy) {
    for (int32_t k = 1; k <= subst_count(); ++k) {
        // Ring k costs k times the increment, so nearer substitutes win: with an increment of 10,
        // rings 1, 2 and 3 get 10, 20 and 30. The product is formed in 64 bits because both
        // factors come from the definitions, and values that do not fit below no_goal are skipped.
        const int64_t v = int64_t{k} * subst_incr();
        if (v >= no_goal || v < 0) continue;
        for_hex_ring(cx, cy, k, [&](int32_t x, int32_t y, int32_t) { mark_all(x, y, static_cast<int32_t>(v)); });
    }
}

bool hex_cannot_be_entered(pjednotka unit, int32_t x, int32_t y) {
    if (!in_map(x, y)) return true;
    const thex& h = hex_rows[y][x];
    // A person is kept out only by an impassable hex, cost 0, or by an occupant in state 4.
    // Vehicles are stricter below: states 2 to 4 all block.
    if (unit->kind == kind_person) {
        if (hex_move_cost(x, y, 6) == 0) return true;
        return h.occupant && h.occupant->state == 4;
    }
    const int32_t cost = unit->footprint_kind == 5 ? wide_unit_area_cost(unit, x, y, 6, x, y) : unit_hex_move_cost(unit, x, y, 6, x, y);
    if (cost == 0) return true;
    const auto not_moving = [](const tclovek* u) { return u && u->state >= 2 && u->state <= 4; };
    if (not_moving(h.occupant)) return true;
    // A unit larger than one hex may reach onto this hex while standing on a neighbour. Each set
    // bit d in occupied_dirs points to that neighbour, whose state is then judged like that of a
    // direct occupant.
    for (int32_t d = 0; d < 6; ++d) {
        if ((h.occupied_dirs & (1u << d)) != 0 && not_moving(unit_at(step_x(x, d), step_y(y, d)))) return true;
    }
    return false;
}

// How far a vehicle's own hex lies from the hex it wants to reach with its end: one step for size
// 3, two for the larger ones.
int32_t vehicle_offset(const tclovek& unit) { return unit.footprint_kind == 3 ? 1 : 2; }

// This only tightens the plan limit and never loosens it. Several rules may call it in one
// marking, and one near position is enough.
void switch_when_near(const tclovek& unit, int32_t distance) {
    if (unit.kind == kind_vehicle && oriented_hysteresis(unit, distance)) st().plan_limit = oriented_plan_limit;
}

// ---- Plain and vehicle forms of single rules ----

void mark_exact_goal(int32_t x, int32_t y) { mark_all(x, y, 0); }

void mark_boarding_positions(pjednotka vehicle) {
    if (!vehicle) return;
    if (vehicle->footprint_kind == 1 || vehicle->footprint_kind == 2) {
        // A vehicle of one or two hexes is boarded from beside its own hex: the step onto it
        // gets in. The positions two hexes out would leave the person beside nothing.
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t x = step_x(vehicle->x, d);
            const int32_t y = step_y(vehicle->y, d);
            // A two-hex vehicle covers one of its own neighbours, which is no place to board from
            // and is left out.
            if (unit_at(x, y) != vehicle) mark_all(x, y, 0);
        }
        return;
    }
    const int32_t f = vehicle->dir;
    for (int32_t i = 0; i < 6; ++i) {
        // One step in direction f + i and one in the neighbouring direction lead to a hex two
        // away, between two of the straight lines. The six turns of i give one such position per
        // side.
        int32_t x = step_x(step_x(vehicle->x, f + i), f + i + 5);
        int32_t y = step_y(step_y(vehicle->y, f + i), f + i + 5);
        // Size 4 reaches further back, so its two rear positions, i = 3 and i = 4, move one more
        // hex to the rear.
        if (vehicle->footprint_kind == 4 && (i == 3 || i == 4)) {
            x = step_x(x, f + 3);
            y = step_y(y, f + 3);
        }
        mark_all(x, y, 0);
    }
}

void mark_pushing_position(pjednotka vehicle) {
    if (!vehicle) return;
    const int32_t f = vehicle->dir;
    // The goal is straight behind the vehicle, three hexes from its centre for size 4 and two for
    // the others. The hexes diagonally forward of that place are allowed too, but at 50, so they
    // are chosen only when the straight one costs clearly more to reach.
    const int32_t n = vehicle->footprint_kind == 4 ? 3 : 2;
    const int32_t x = step_x(vehicle->x, f + 3, n);
    const int32_t y = step_y(vehicle->y, f + 3, n);
    mark_all(x, y, 0);
    mark_all(step_x(x, f + 1), step_y(y, f + 1), 50);
    mark_all(step_x(x, f + 5), step_y(y, f + 5), 50);
}

void mark_taming_goal(pjednotka target) {
    // Any hex within eight of the target is a full goal, and the ninth ring is accepted at 10. The
    // target must not be null; the caller tests it.
    for (int32_t r = 1; r <= 9; ++r) {
        for_hex_ring(target->x, target->y, r, [&](int32_t x, int32_t y, int32_t) { mark_all(x, y, r == 9 ? 10 : 0); });
    }
}

void mark_teleport_positions(pjednotka teleport, int32_t v) {
    // The position lies two hexes from the teleport against d and is marked in layer d, so the
    // vehicle ends up facing it.
    for (int32_t d = 0; d < 6; ++d) mark(step_x(teleport->x, d + 3, 2), step_y(teleport->y, d + 3, 2), d, v);
}

void mark_recycling_positions(const tclovek& unit, pjednotka target, int32_t v) {
    const int32_t f = target->dir;
    // Both positions lie in front of the target on its axis. In the first the vehicle faces the
    // target, direction f + 3; in the second it has its rear to it, direction f, and size 4 then
    // stands one hex further out.
    mark(step_x(target->x, f, 4), step_y(target->y, f, 4), f + 3, v);
    const int32_t n = unit.footprint_kind == 4 ? 5 : 4;
    mark(step_x(target->x, f, n), step_y(target->y, f, n), f, v);
}

// Vehicle positions about a footprint: hexes H of the ring at distance `ring` about it and
// directions d such that the hex `reach` steps from H against d (rear to the footprint), or
// along d with `facing_it`, lies on the footprint; layer d. `own_shape` leaves out positions
// where the vehicle's own shape laid at H overlaps the footprint.
void mark_rear_positions(const tclovek& unit, const tshape& footprint, int32_t ring_distance, int32_t reach, int32_t v,
                         bool own_shape, bool facing_it = false) {
    pshape ring = footprint_ring(footprint, ring_distance);
    pshape own;
    const int32_t size = unit.footprint_kind;
    if (own_shape && size >= 1 && size <= 5) own = rotate_shape(def_shapes[static_cast<size_t>(size)], unit.dir);
    // The smallest distance to a usable position decides whether the vehicle is near enough for
    // fully oriented planning. 1 << 30 means no position was found, and the plan limit then stays
    // as it is.
    int32_t nearest = 1 << 30;
    for (const tshapeitem& h : ring->items) {
        bool any = false;
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t toward = facing_it ? d : d + 3;
            // With reach 2 and d = 0 the tested hex lies two steps in direction 3 from the
            // position, so the footprint is right behind the vehicle. One ring hex can pass for
            // several directions and is then marked in several layers.
            if (!shape_has(footprint, step_x(h.x, toward, reach), step_y(h.y, toward, reach))) continue;
            if (own) {
                const bool overlaps = std::any_of(own->items.begin(), own->items.end(), [&](const tshapeitem& o) {
                    return shape_has(footprint, h.x + o.x, h.y + o.y);
                });
                if (overlaps) continue;
            }
            mark(h.x, h.y, d, v);
            any = true;
        }
        if (any) nearest = std::min(nearest, hex_distance(unit.x, unit.y, h.x, h.y));
    }
    if (nearest != (1 << 30)) switch_when_near(unit, nearest);
}

}  // namespace

void mark_service_positions(const tclovek& unit, pjednotka target, int32_t v) {
    if (!target) return;
    const int32_t size = unit.footprint_kind;
    if (is_building(target)) {
        // Size 3 stands in ring 2 and reaches two hexes back; size 4 stands in ring 3 and reaches
        // three. The rule handles the plan limit itself, hence the early return.
        mark_rear_positions(unit, *footprint_of(*target), size == 4 ? 3 : 2, size == 3 ? 2 : 3, v, false);
        return;
    }
    if (target->kind == kind_vehicle && target->footprint_kind == 4) {
        // For a size 4 target the places come from a ready pattern chosen by the serving unit's
        // size. A size whose pattern would lie past the end of the table marks nothing.
        const size_t shape = static_cast<size_t>(size + service_shape_base);
        if (shape > static_cast<size_t>(def_shapes_last)) return;
        pshape pattern = translate_shape(*rotate_shape(def_shapes[shape], target->dir), target->x, target->y);
        // One layer serves the whole pattern: the direction opposite to the one from the unit to
        // the target, judged from where the unit stands now.
        const int32_t layer = wrap6(hex_direction_to(unit.x, unit.y, target->x, target->y) + 3);
        for (const tshapeitem& h : pattern->items) mark(h.x, h.y, layer, v);
    } else {
        // The distance joins both sizes: a size 4 unit serving a size 3 vehicle stands 3 + 1 = 4
        // hexes away. Layer d points away from the target, so the unit has its rear to it.
        const int32_t s = (size == 3 ? 2 : 3) + (target->kind == kind_vehicle && target->footprint_kind == 3 ? 1 : 0);
        for (int32_t d = 0; d < 6; ++d) mark(step_x(target->x, d, s), step_y(target->y, d, s), d, v);
    }
    switch_when_near(unit, hex_distance(unit.x, unit.y, target->x, target->y));
}

namespace {

void mark_build_site(pjednotka unit, const ttasknode& task) {
    // Without the hook, or with an empty site, no goal is marked and the build task finds no way.
    if (!build_site_footprint) return;
    pshape site = build_site_footprint(unit, task);
    if (!site || site->count() == 0) return;
    if (plain()) {
        // Persons may build from any hex that touches the site.
        pshape ring = shape_border(*site);
        for (const tshapeitem& h : ring->items) mark_all(h.x, h.y, 0);
        return;
    }
    // Vehicles stand with their rear to the site, two hexes out for size 3 and three for the
    // others. Positions where the vehicle's own shape would cover part of the site are left out.
    const int32_t n = unit->footprint_kind == 3 ? 2 : 3;
    mark_rear_positions(*unit, *site, n, n, 0, true);
}

// ---- Attack positions ----

struct tlarge_position {
    // dx and dy are offsets from the target's hex before turning; first and second are facings
    // relative to the target's. A second value of 6 means there is no second facing.
    int8_t dx, dy, first, second;
};
// Positions about a ten-hex vehicle facing 0 with the layers a vehicle attacks it from.
constexpr std::array<tlarge_position, 20> large_target_positions{{
    {0, -3, 3, 6}, {1, -2, 3, 4}, {2, -1, 3, 4}, {3, 0, 4, 6},   {3, 1, 4, 5},   {3, 2, 4, 5},   {3, 3, 4, 5},
    {3, 4, 5, 6},  {2, 4, 5, 0},  {1, 4, 5, 0},  {0, 4, 0, 6},   {-1, 3, 0, 1},  {-2, 2, 0, 1},  {-3, 1, 1, 6},
    {-3, 0, 1, 2}, {-3, -1, 1, 2}, {-3, -2, 1, 2}, {-3, -3, 2, 6}, {-2, -3, 2, 3}, {-1, -3, 2, 3},
}};

void mark_melee_building_person(pjednotka building, int32_t v);

void mark_melee_person(pjednotka target, int32_t tx, int32_t ty, int32_t v) {
    if (target && target->kind == kind_vehicle && target->footprint_kind == 3) {
        // A size 3 vehicle covers the hexes around its centre, so its attackers stand in ring 2.
        // Sizes 4 and 5 are not round enough for a ring and use prepared shapes below.
        for_hex_ring(target->x, target->y, 2, [&](int32_t x, int32_t y, int32_t) { mark_all(x, y, v); });
    } else if (target && target->kind == kind_vehicle && (target->footprint_kind == 4 || target->footprint_kind == 5)) {
        const size_t shape = static_cast<size_t>(target->footprint_kind + melee_shape_base);
        pshape melee = translate_shape(*rotate_shape(def_shapes[shape], target->dir), target->x, target->y);
        for (const tshapeitem& h : melee->items) mark_all(h.x, h.y, v);
    } else {
        // On an empty hex the attacker may step onto it, and its neighbours are only second best
        // at 20 more. When something stands there the hex itself is no goal and the neighbours get
        // the full value.
        const bool empty = !unit_at(tx, ty);
        if (empty) mark_all(tx, ty, v);
        for (int32_t d = 0; d < 6; ++d) mark_all(step_x(tx, d), step_y(ty, d), empty ? v + 20 : v);
    }
}

void mark_melee_building_person(pjednotka building, int32_t v) {
    if (!building->surroundings) return;
    // The surroundings are offsets from the building's hex. Entrance hexes cost 5 more, so
    // attackers take other places first when these are about as near.
    for (const tshapeitem& o : building->surroundings->items) {
        const int32_t x = building->x + o.x;
        const int32_t y = building->y + o.y;
        const bool entrance = building->entrances && in_shape(pack_hex(o.x, o.y), building->entrances.get());
        mark_all(x, y, entrance ? v + 5 : v);
    }
}

void mark_melee_vehicle(const tclovek& unit, pjednotka target, int32_t tx, int32_t ty, int32_t v) {
    const bool mastodont = unit.vehicle_type == vehicle_type_mastodont;
    // An order given on a hex still finds whoever stands there. The centre then moves to that
    // unit's own hex, which for a large unit may differ from the hex that was ordered.
    if (!target) target = unit_at(tx, ty);
    if (target) {
        tx = target->x;
        ty = target->y;
    }
    switch_when_near(unit, hex_distance(unit.x, unit.y, tx, ty));
    if (is_building(target)) {
        mark_rear_positions(unit, *footprint_of(*target), 2, 2, v, false, true);
        return;
    }
    if (target && target->kind == kind_vehicle && target->footprint_kind == 4) {
        for (const tlarge_position& p : large_target_positions) {
            pshape one = new_shape(1);
            one->items[0] = {p.dx, p.dy};
            // Offset and facings are turned together with the target. For the entry {1, -2, 3, 4}
            // and a target facing 1, the layers become 4 and 5; a mastodont gets only the first.
            const pshape turned = rotate_shape(*one, target->dir);
            const int32_t x = tx + turned->items[0].x;
            const int32_t y = ty + turned->items[0].y;
            mark(x, y, p.first + target->dir, v);
            if (p.second < 6 && !mastodont) mark(x, y, p.second + target->dir, v);
        }
        return;
    }
    if (target && target->kind == kind_vehicle && target->footprint_kind == 5) {
        // A size 5 target is attacked from ring 4, each hex marked in the layer that faces the
        // centre.
        for_hex_ring(tx, ty, 4, [&](int32_t x, int32_t y, int32_t) { mark(x, y, hex_direction_to(x, y, tx, ty), v); });
        return;
    }
    const bool large = target && target->kind == kind_vehicle && target->footprint_kind == 3;
    // With neither a unit nor an object on it, the hex itself is a goal in all layers, and each
    // neighbour is one in the direction leading outward.
    if (!large && !target && !(in_map(tx, ty) && hex_rows[ty][tx].env_object)) {
        mark_all(tx, ty, v);
        for (int32_t d = 0; d < 6; ++d) mark(step_x(tx, d), step_y(ty, d), d, v);
        return;
    }
    const int32_t n = large ? 3 : 2;
    // The places beside the straight line are offered at 10 more against a size 3 target and at 5
    // more otherwise. A mastodont or a crushing vehicle gets only the straight approach, unless
    // the target is large.
    const bool beside = large || !(mastodont || crushes_objects(unit));
    const int32_t extra = large ? 10 : 5;
    for (int32_t d = 0; d < 6; ++d) {
        const int32_t x = step_x(tx, d + 3, n);
        const int32_t y = step_y(ty, d + 3, n);
        mark(x, y, d, v);
        if (beside) {
            mark(step_x(x, d + 1), step_y(y, d + 1), d, v + extra);
            mark(step_x(x, d + 5), step_y(y, d + 5), d, v + extra);
        }
    }
}

bool env_obstacle(const tenvironment_object* obj) {
    // The set number is checked before it indexes the definitions, so an object with an unknown
    // set counts as no obstacle.
    if (!obj || obj->set < 1 || obj->set > def_enviroments_last) return false;
    return def_enviroments.elements[obj->set].obstacle;
}

bool building_blocks_fire(const tclovek* u) {
    if (!is_building(u)) return false;
    // A building without a definition does not block fire, and neither does a passable one.
    const tdefbuilding* def = building_def(u->btype);
    return def && !def->passable;
}

bool needs_clear_line(int32_t fire_kind) {
    return fire_kind == 1 || fire_kind == 2 || fire_kind == 3 || fire_kind == 5 || fire_kind == 8;
}

// The ring cells as the firing-position walk reads them: the offset, the fine distance, and the
// lanes, split where they run past the last lane into lanes from..to-1 and 0..wrapped-1.
struct tfirecell {
    int8_t dx = 0;
    int8_t dy = 0;
    uint8_t from = 0;
    uint8_t to = 0;
    uint8_t wrapped = 0;
    int16_t g = 0;
};
struct tfirerings {
    std::array<tfirecell, ring_cell_total> cells{};
};

const tfirerings& fire_rings() {
    // Built once, at the first call, and shared by all later searches. The cells keep the index
    // order of the sight tables, so ring_start(n) finds ring n in both.
    static const std::unique_ptr<tfirerings> built = [] {
        const tsighttables& t = sight_tables();
        auto rings = std::make_unique<tfirerings>();
        for (int32_t n = 1; n <= sight_max_ring; ++n) {
            for (int32_t c = ring_start(n); c < ring_start(n) + 6 * n; ++c) {
                const tringcell& rc = t.ring_cells[static_cast<size_t>(c)];
                tfirecell& f = rings->cells[static_cast<size_t>(c)];
                f.dx = rc.dx;
                f.dy = rc.dy;
                // A cell covers fewer lanes than the full turn, so no lane is named twice.
                const int32_t end = rc.first + std::min<int32_t>(rc.count, sight_lanes);
                f.from = rc.first;
                f.to = static_cast<uint8_t>(std::min(end, sight_lanes));
                f.wrapped = static_cast<uint8_t>(std::max(0, end - sight_lanes));
                f.g = static_cast<int16_t>(sight_distance(rc.dx, rc.dy));
            }
        }
        return rings;
    }();
    return *built;
}

// Firing positions ring by ring about the target, with the line-of-fire horizon: a ring is
// walked while it holds a hex inside the minimum range or a marked one.
void mark_firing_positions(const tclovek& unit, pjednotka target, int32_t tx, int32_t ty, int32_t v) {
    // Units other than vehicles may fire in any direction and mark all layers. A vehicle's
    // weapon_rotation decides between its facing layer and all of them.
    int32_t rotation_layers = 2;  // 1 the facing layer, 2 all layers, 0 none (vehicles)
    if (unit.kind == kind_vehicle) {
        const int32_t r = unit.weapon_rotation;
        rotation_layers = (r == 1 || r == 2 || r == 5 || r == 6) ? 1 : (r == 3 || r == 4) ? 2 : 0;
    }
    // A gun that cannot turn marks nothing, however far the rings run.
    if (rotation_layers == 0) return;
    const tfirerings& rings = fire_rings();
    const std::array<int16_t, sight_max_ring + 1>& ring_least = sight_tables().ring_least_distances;
    const tmapgeometry& map = *map_geometry;  // in_map(tx, ty) held
    const thex& aim = hex_rows[ty][tx];
    const int32_t target_height = aim.height;
    // Slopes are measured from the target's ground or water surface, whichever is higher, plus 8.
    // The firing hex is raised by the same 8 in the test below, so on level dry ground the line
    // has slope 0.
    const int32_t reference = std::max<int32_t>(aim.height, aim.water_level) + 8;
    const int32_t reach_fine = unit.fire_max_range * sight_step + 30;
    const int32_t min_fine = unit.fire_min_range * sight_step;
    const bool clear_line = needs_clear_line(unit.fire_kind);
    // Positions at the very edge of the range cost 5 more, so a unit prefers to stand somewhat
    // inside it. Against a building the edge is as good as any other place.
    const int32_t near_value = is_building(target) ? v : v + 5;
    thex* const* const rows = hex_rows;
    const auto inside = [&](int32_t x, int32_t y) {
        return y >= map.first_hex_row && y <= map.last_hex_row && x >= map.hex_first_col[static_cast<size_t>(y)] &&
               x <= map.hex_last_col[static_cast<size_t>(y)];
    };
    // Whether ring n lies wholly inside the map: the hexes of row dy within distance n of the
    // target run from dx = max(-n, dy - n) to min(n, dy + n), and a row of the map is one run.
    const auto ring_inside = [&](int32_t n) {
        if (ty - n < map.first_hex_row || ty + n > map.last_hex_row) return false;
        for (int32_t dy = -n; dy <= n; ++dy) {
            const auto y = static_cast<size_t>(ty + dy);
            // Only the two ends of each row need testing, because a map row has no gaps.
            if (tx + std::max(-n, dy - n) < map.hex_first_col[y] || tx + std::min(n, dy + n) > map.hex_last_col[y]) return false;
        }
        return true;
    };
    // Once a ring sticks out of the map all wider ones do too, so the ring test is not repeated
    // after its first failure. While it holds, the test of each single cell is saved.
    bool whole = true;  // every ring so far lay wholly inside the map
    // Per lane, the steepest slope met so far, times 1000, going outward from the target. -128 is
    // the lowest value it can take and stands for an open lane.
    std::array<int32_t, sight_lanes> horizon;
    std::array<int32_t, sight_lanes> obstacle{};
    horizon.fill(-128);
    bool obstacles = false;  // an obstacle has been met: `obstacle` holds more than zeros
    for (int32_t n = 1; n <= sight_max_ring; ++n) {
        const int32_t i = n - 1;
        const int32_t first = ring_start(n);
        const int32_t last = first + 6 * n;
        // A ring beyond the level reach, and wholly outside the minimum range, is walked only
        // when one of its hexes stands high enough above the target to be in reach: else it
        // would mark nothing and end the walk.
        const int32_t nearest = ring_least[static_cast<size_t>(n)];
        if (nearest > reach_fine && nearest >= min_fine) {
            bool high_enough = false;
            for (int32_t c = first; c < last && !high_enough; ++c) {
                const tfirecell& rc = rings.cells[static_cast<size_t>(c)];
                const int32_t x = tx + rc.dx;
                const int32_t y = ty + rc.dy;
                // Each level above the target adds 24 to the reach. With a reach of 500, a cell at
                // fine distance 560 needs (height difference) * 24 >= 60, so three levels are
                // enough and two are not.
                high_enough = inside(x, y) && (rows[y][x].height - target_height) * 24 >= rc.g - reach_fine;
            }
            if (!high_enough) break;
        }
        // A lane behind an obstacle two rings back is blocked from here on.
        const int32_t blocked_from = i - 2 > 0 && obstacles ? i - 2 : -1;
        bool inside_min = false;
        bool marked = false;
        whole = whole && ring_inside(n);
        for (int32_t c = first; c < last; ++c) {
            const tfirecell& rc = rings.cells[static_cast<size_t>(c)];
            const int32_t x = tx + rc.dx;
            const int32_t y = ty + rc.dy;
            if (!whole && !inside(x, y)) continue;
            const thex& h = rows[y][x];
            const int32_t g = rc.g;
            // Even a ring without a usable place must not end the walk while it still lies inside
            // the minimum range; the usable rings come after it.
            if (g < min_fine) inside_min = true;
            const pjednotka there = h.occupant;
            // Horizons are kept as signed bytes: steeper ones stay at the ends.
            const int32_t own = there && there != &unit && there != target && building_blocks_fire(there)
                                    ? 127
                                    : std::clamp((h.height - reference) * 1000 / g, -128, 127);
            const bool obstacle_here = env_obstacle(h.env_object);
            // Each lane of the cell: the horizon the cell is seen over, then the cell's own.
            int32_t lowest = 127;
            const auto lanes = [&](auto&& lane) {
                for (size_t l = rc.from; l < rc.to; ++l) lane(horizon[l], obstacle[l]);
                for (size_t l = 0; l < rc.wrapped; ++l) lane(horizon[l], obstacle[l]);
            };
            // The common case without obstacles skips the bookkeeping. Both branches take the
            // horizon before raising it, since a cell must be judged by what lies nearer to the
            // target and not by its own height.
            if (blocked_from < 0 && !obstacle_here) {
                lanes([&](int32_t& hz, int32_t) {
                    // The lowest horizon among the cell's lanes counts: one open lane is enough
                    // for a clear shot.
                    lowest = std::min(lowest, hz);
                    hz = std::max(hz, own);
                });
            } else {
                lanes([&](int32_t& hz, int32_t& behind) {
                    if (behind == blocked_from) hz = 127;
                    lowest = std::min(lowest, hz);
                    hz = std::max(hz, own);
                    if (obstacle_here) behind = i + 1;
                });
            }
            obstacles = obstacles || obstacle_here;
            // What is left of the reach at this cell. Standing above the target lengthens the
            // reach, but standing below does not shorten it.
            const int32_t margin = reach_fine + std::max(0, h.height - target_height) * 24 - g;
            if (g >= min_fine && margin >= 0 && (!clear_line || lowest < (h.height + 8 - reference) * 1000 / g)) {
                const int32_t value = margin < sight_step ? near_value : v;
                // hex_direction_to gives the facing from the position to the target, needed when
                // the gun turns too little to fire from every facing.
                mark_in_map(x, y, rotation_layers == 1 ? hex_direction_to(x, y, tx, ty) : all_layers, value);
                marked = true;
            }
        }
        if (!inside_min && !marked) break;
    }
}

bool target_unseen(const tclovek& unit, const tclovek* target) {
    // The question only arises with fog_mode 0, for units of your side or in multiplayer. In all
    // other cases the target counts as seen.
    if (!target || fog_mode != 0) return false;
    if (!(multiplayer || unit.side == your_side)) return false;
    // A side without a valid fog group, outside 0 to 8, has seen nothing. The check also keeps the
    // index into seen_by in range.
    const int32_t group = unit.side <= 8 ? side_fog[unit.side] : -1;
    return group < 0 || group > 8 || target->seen_by[static_cast<size_t>(group)] == 0;
}

}  // namespace

// ---- Marking rules ----

void mark_hex_goal(pjednotka unit, int32_t x, int32_t y) {
    // The hex stays a goal even when it is blocked; the substitute rings are added beside it. A
    // hex outside the map cannot be marked, but it counts as blocked, so rings around it that
    // reach into the map still give goals.
    set_all(x, y, 0);
    if (hex_cannot_be_entered(unit, x, y)) mark_subst_rings(x, y);
}

void mark_area_goal(int32_t area) {
    // Every hex of the map is tested for the area, so the cost grows with the map and not with the
    // area. Without a map nothing is marked.
    if (!map_geometry) return;
    for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row; ++y) {
        for (int32_t x = map_geometry->hex_first_col[static_cast<size_t>(y)]; x <= map_geometry->hex_last_col[static_cast<size_t>(y)]; ++x) {
            if (hex_in_area(area, x, y)) mark_all(x, y, 0);
        }
    }
}

void mark_unit_border_goal(pjednotka target, int32_t v) {
    // Walks outward from the target's hex over all hexes it occupies and marks the free side of
    // its outline. This follows the real occupation, whatever the unit's size or direction.
    // Someone inside a vehicle is replaced by that vehicle first.
    target = container_of(target);
    if (!target || !in_map(target->x, target->y)) return;
    constexpr int32_t queue_size = 200;
    std::array<tshapeitem, queue_size> queue{};
    std::array<tshapeitem, queue_size> visited{};
    int32_t visited_count = 0;
    int32_t head = 0;
    int32_t count = 0;
    const auto visit = [&](int32_t x, int32_t y) {
        // Both lists hold 200 hexes. Beyond that further hexes are not entered, so an unusually
        // large target gets an incomplete border, but nothing is written past the arrays and the
        // walk still ends.
        if (count >= queue_size || visited_count >= queue_size) return;
        if (plain()) {
            // The plain search has no spare layer, so 0 in its best array serves as the visited
            // sign. The oriented layouts use goal values in layer 6: 254 for queued and 253 for
            // done.
            st().best_ref(static_cast<size_t>(plain_index(x, y))) = 0;
        } else {
            set_search_goal(x, y, free_layer, 254);
        }
        visited[static_cast<size_t>(visited_count++)] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
        queue[static_cast<size_t>((head + count++) % queue_size)] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    };
    const auto seen = [&](int32_t x, int32_t y) {
        return plain() ? st().best_at(static_cast<size_t>(plain_index(x, y))) == 0 : search_goal(x, y, free_layer) >= 253 &&
                                                                                      search_goal(x, y, free_layer) <= 254;
    };
    visit(target->x, target->y);
    while (count > 0) {
        const tshapeitem c = queue[static_cast<size_t>(head)];
        head = (head + 1) % queue_size;
        --count;
        if (!plain()) set_search_goal(c.x, c.y, free_layer, 253);
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t x = step_x(c.x, d);
            const int32_t y = step_y(c.y, d);
            if (!in_map(x, y) || seen(x, y)) continue;
            if (hex_rows[y][x].occupant == target) {
                visit(x, y);
            } else if (plain()) {
                mark_all(x, y, v);
            } else {
                // The border values are written outright, not lowered, so they replace what was
                // marked on these hexes before.
                for (int32_t l = 0; l <= free_layer; ++l) set_search_goal(x, y, l, v);
                st().goals_marked = 1;
            }
        }
    }
    // The visited signs must go before the search starts: a 0 left in the best array would look
    // like a hex already reached for nothing, and 253 or 254 in layer 6 would look like a goal.
    for (int32_t k = 0; k < visited_count; ++k) {
        const tshapeitem c = visited[static_cast<size_t>(k)];
        if (plain()) {
            st().best_ref(static_cast<size_t>(plain_index(c.x, c.y))) = unreached;
        } else {
            set_search_goal(c.x, c.y, free_layer, no_goal);
        }
    }
}

void mark_building_border_goal(pjednotka building, int32_t v) {
    if (!is_building(building) || !building->surroundings) return;
    for (const tshapeitem& o : building->surroundings->items) {
        const bool entrance = building->entrances && building->entrances->count() > 0 &&
                              in_shape(pack_hex(o.x, o.y), building->entrances.get());
        // Entrances cost 10 more than the rest of the border, so units going to the building tend
        // to leave them free.
        mark_all(building->x + o.x, building->y + o.y, entrance ? v + 10 : v);
    }
}

void mark_building_entry_goal(pjednotka unit, pjednotka building, int32_t v) {
    if (!is_building(building)) return;
    // A building without entrances can be entered from any hex around it.
    const tshape* entries = building->entrances && building->entrances->count() > 0 ? building->entrances.get()
                                                                                     : building->surroundings.get();
    if (!entries) return;
    const bool vehicle_form = !plain() && (st().family == tsearchfamily::two_mode || unit->footprint_kind == 3 ||
                                           unit->footprint_kind == 4);
    if (vehicle_form) {
        const int32_t s = vehicle_offset(*unit);
        int32_t nearest = 1 << 30;
        for (const tshapeitem& o : entries->items) {
            const int32_t ex = building->x + o.x;
            const int32_t ey = building->y + o.y;
            if (!in_map(ex, ey)) continue;
            nearest = std::min(nearest, hex_distance(unit->x, unit->y, ex, ey));
            // An entrance the vehicle could not drive onto offers no positions. Its distance has
            // already counted for the plan limit, which depends only on how near the building is.
            if (unit_hex_move_cost(unit, ex, ey, 6, ex, ey) == 0) continue;
            // The vehicle's own hex lies s steps out from the entrance in direction d, and layer d
            // turns its rear towards the entrance.
            for (int32_t d = 0; d < 6; ++d) mark(step_x(ex, d, s), step_y(ey, d, s), d, v);
        }
        if (nearest != (1 << 30)) switch_when_near(*unit, nearest);
        return;
    }
    // As the game has it, an occupied entrance is judged by the unit on the building's own hex.
    const pjednotka keeper = unit_at(building->x, building->y);
    bool any = false;
    for (const tshapeitem& o : entries->items) {
        const int32_t ex = building->x + o.x;
        const int32_t ey = building->y + o.y;
        if (!in_map(ex, ey)) continue;
        const bool occupied = hex_rows[ey][ex].occupant != nullptr;
        if (hex_move_cost(ex, ey, 6) != 0 || (occupied && !(keeper && keeper->state == 1))) {
            mark_all(ex, ey, 0);
            any = true;
        }
    }
    // When no entrance is usable the unit is sent near the building instead of being left without
    // a goal.
    if (!any) mark_subst_rings(building->x, building->y);
}

void mark_adjacent_goal(pjednotka unit, int32_t x, int32_t y, int32_t v) {
    if (plain() || !unit || unit->kind != kind_vehicle) {
        for (int32_t d = 0; d < 6; ++d) mark_all(step_x(x, d), step_y(y, d), v);
        return;
    }
    const int32_t s = vehicle_offset(*unit);
    for (int32_t i = 0; i < 6; ++i) {
        // All three places lie s + 1 steps from the hex, with the vehicle's rear towards it. For
        // size 3 the straight one is two steps along i; the other two go one step along i and one
        // aside, and cost 10 more.
        mark(step_x(x, i, s + 1), step_y(y, i, s + 1), i, v);
        const int32_t rx = step_x(x, i, s);
        const int32_t ry = step_y(y, i, s);
        mark(step_x(rx, i - 1), step_y(ry, i - 1), i, v + 10);
        mark(step_x(rx, i + 1), step_y(ry, i + 1), i, v + 10);
    }
}

namespace {

// The farthest ring about (x, y) that still holds a hex of the map's rectangle: the hex distance
// is a norm, so its largest value over the rectangle is at one of the corners. 0 for a centre so
// far off the map that no ring a task could sensibly ask for reaches it (nor would the walk's
// coordinates stay in range).
int32_t rings_reaching_the_map(int32_t x, int32_t y) {
    constexpr int32_t span = map_hex_columns + map_hex_rows;
    if (x < -span || x > map_hex_columns + span || y < -span || y > map_hex_rows + span) return 0;
    int32_t farthest = 0;
    for (const int32_t cx : {0, map_hex_columns - 1}) {
        for (const int32_t cy : {0, map_hex_rows - 1}) farthest = std::max(farthest, hex_distance(x, y, cx, cy));
    }
    return farthest;
}

}  // namespace

void mark_flight_goal(pjednotka unit, int32_t x, int32_t y, int32_t count) {
    // Far rings would fall below 1 and wrap in the goal byte; they keep the value 1. Rings that
    // lie wholly off the map mark nothing, so the count stops at the last one that reaches it.
    const auto ring_value = [](int32_t k) { return std::max(1, 250 - 20 * k); };
    mark_all(x, y, 250);
    count = std::min(count, rings_reaching_the_map(x, y));
    if (plain()) {
        for (int32_t k = 1; k <= count; ++k) for_hex_ring(x, y, k, [&](int32_t hx, int32_t hy, int32_t) { mark_all(hx, hy, ring_value(k)); });
        return;
    }
    // Vehicles get one or two rings more than asked for, according to size. The layer is the side
    // of the ring on which the hex lies.
    const int32_t rings = count + (unit->footprint_kind == 3 ? 1 : 2);
    for (int32_t k = 1; k <= rings; ++k) {
        for_hex_ring(x, y, k, [&](int32_t hx, int32_t hy, int32_t side) { mark(hx, hy, side, ring_value(k)); });
    }
}

void mark_attack_positions(pjednotka unit, const ttasknode& task, int32_t v) {
    pjednotka target = task.target;
    int32_t tx = target ? target->x : task.x;
    int32_t ty = target ? target->y : task.y;
    if (!in_map(tx, ty)) return;
    // A longest range of 1 means melee, where the attacker must stand against the target; the rule
    // depends on who attacks and what is attacked.
    if (unit->fire_max_range == 1) {
        if (unit->kind == kind_vehicle) {
            mark_melee_vehicle(*unit, target, tx, ty, v);
        } else if (is_building(target)) {
            mark_melee_building_person(target, v);
        } else {
            mark_melee_person(target, tx, ty, v);
        }
        return;
    }
    // A target the side cannot see is approached as if it were a place to walk to, with goals
    // right beside it, because no line of fire is worked out for it.
    if (target_unseen(*unit, target)) {
        mark_unit_border_goal(target, 0);
        return;
    }
    mark_firing_positions(*unit, target, tx, ty, v);
}

void mark_step_aside_goal(pjednotka unit) {
    const tclearwayrequest* request = unit->serve_for;
    // The request lists the hexes another unit wants to have clear. Without one, or with an empty
    // list, there is nowhere to step.
    if (!request || request->values.empty()) return;
    const int32_t owner_size = request->owner ? request->owner->footprint_kind : 1;
    const auto& listed = request->values;
    const auto for_listed = [&](auto&& fn) {
        for (const auto& [x, y] : listed) fn(x, y);
    };
    // A temporary value on the listed hexes keeps them from being taken for free ones: the rings
    // below touch only hexes that still hold no_goal.
    for_listed([&](int32_t x, int32_t y) { set_all(x, y, 1); });
    int32_t away = 1;
    if (unit->kind == kind_vehicle) {
        // The distance grows with both units. A size 3 vehicle clearing the way for a size 4 owner
        // goes 2 + 1 = 3 hexes away, and a size 4 vehicle for a size 5 owner 3 + 2 = 5. A person
        // goes one hex for a small owner.
        away = unit->footprint_kind == 3 ? 2 : 3;
        if (owner_size == 3 || owner_size == 4) away += 1;
        if (owner_size == 5) away += 2;
    } else if (owner_size >= 3) {
        away = owner_size == 5 ? 3 : 2;
    }
    // Rings in between are marked 1 (persons: 2 and 3 by distance), the ring `away` becomes 0.
    std::vector<tshapeitem> between;
    for (int32_t ring = 1; ring < away; ++ring) {
        const int32_t value = unit->kind == kind_vehicle ? 1 : ring + 1;
        std::vector<tshapeitem> next;
        for_listed([&](int32_t lx, int32_t ly) {
            for_hex_ring(lx, ly, ring, [&](int32_t x, int32_t y, int32_t) {
                // Rings of neighbouring listed hexes overlap. Since a marked hex is skipped, each
                // one is recorded once, and a hex too near to one listed hex cannot become a goal
                // through another.
                if (in_map(x, y) && search_goal(x, y, plain() ? 0 : free_layer) == no_goal) {
                    set_all(x, y, value);
                    next.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
                }
            });
        });
        between.insert(between.end(), next.begin(), next.end());
    }
    for_listed([&](int32_t lx, int32_t ly) {
        for_hex_ring(lx, ly, away, [&](int32_t x, int32_t y, int32_t) {
            if (!in_map(x, y) || search_goal(x, y, plain() ? 0 : free_layer) != no_goal) return;
            // A place held by somebody else is no goal. The unit's own hex is allowed, so a unit
            // that is already far enough away can stay where it is.
            if (unit_at(x, y) && unit_at(x, y) != unit) return;
            set_all(x, y, 0);
        });
    });
    // The helping values must be taken back, or the unit could stop on the very hexes it should
    // leave. Only the zeros of the outer ring remain.
    for_listed([&](int32_t x, int32_t y) { set_all(x, y, no_goal); });
    for (const tshapeitem& h : between) set_all(h.x, h.y, no_goal);
}

// ---- Marking by task letter ----

namespace {

// The goal of going somewhere: area N > 0 the area (the target stays as it is: false); no target
// unit the hex; a building its border (plain family; else as any unit); another unit its border.
bool mark_place_goal(pjednotka unit, const ttasknode& task, bool building_border) {
    // An area goes first, even when the task names a target unit as well. The false result keeps
    // the caller from aiming the estimate at the task's coordinates, which mean nothing for an
    // area.
    if (task.param2 > 0) {
        mark_area_goal(task.param2);
        return false;
    }
    if (!task.target) {
        mark_hex_goal(unit, task.x, task.y);
    } else if (building_border && is_building(task.target)) {
        mark_building_border_goal(task.target, 0);
    } else {
        mark_unit_border_goal(task.target, 0);
    }
    return true;
}

// A task with a target unit aims at where that unit stands now.
void aim_at_target(ttasknode& task) {
    if (!task.target) return;
    // The place is written into the task itself, so the marking rules and, after them, search_path
    // all work with the same current position.
    task.x = task.target->x;
    task.y = task.target->y;
}

}  // namespace

void mark_plain_goals(pjednotka unit) {
    ttasknode* task = unit->tasks;
    const uint8_t letter = task ? task->letter : 0;
    // For the job letters the preparation is left to the job_search hook. When there is no hook,
    // their case below resets the state itself, so values of an earlier search cannot remain.
    if (letter != '/' && letter != '^' && letter != '~') reset_plain_search();
    if (!task) return;
    aim_at_target(*task);
    const pjednotka target = task->target;
    bool start = true;
    int32_t weight = 25;
    bool set_task_target = true;
    switch (letter) {
        case '%':
        case '&':
        case 'A':
        case 'n':
        case '|': mark_attack_positions(unit, *task, 0); break;
        case '+': mark_flight_goal(unit, task->x, task->y, task->param1); break;
        case ',':
        case 't': mark_pushing_position(target); break;
        case '/':
        case '^':
        case '~':
            if (job_goal_hooks.job_search) {
                job_goal_hooks.job_search(unit, false);
            } else {
                reset_plain_search();
                st().goals_marked = 0;
            }
            // A job search that marked nothing pushes no start, so the passes have nothing to
            // expand.
            start = st().goals_marked != 0;
            set_task_target = false;
            // The hook has chosen the weight. It is read back here because the common ending
            // writes the local value into the state again.
            weight = st().estimate_weight;
            break;
        case '5':
        case '6':
        case 'L':
        case 'M':
        case 'P':
        case 'Y':
        case 'a':
        case 'g':
        case 'h':
        case 'k':
        case 'l':
        case 'o':
        case 'p':
        case 'r':
        case '}':
            set_task_target = mark_place_goal(unit, *task, true);
            break;
        case '<':
        case 'e':
        case 'q':
        case 'v': mark_building_entry_goal(unit, target, 0); break;
        case '>':
            mark_step_aside_goal(unit);
            // The unit has no destination when stepping aside, only places to avoid. Weight 0 with
            // its own hex as target leaves the search without a pull in any direction.
            set_target(unit->x, unit->y, 0);
            set_task_target = false;
            weight = 0;
            break;
        case 'B':
        case 'f': mark_build_site(unit, *task); break;
        case 'C': mark_adjacent_goal(unit, task->x, task->y, 0); break;
        case 'E':
        case 'O': mark_boarding_positions(target); break;
        case 'G':
            // A target that is not a building gets no goal here, yet the start is still pushed;
            // the search then ends without a way.
            if (!target) {
                mark_adjacent_goal(unit, task->x, task->y, 0);
            } else if (is_building(target)) {
                mark_building_border_goal(target, 0);
            }
            break;
        case 'N':
            if (job_goal_hooks.take_goal) job_goal_hooks.take_goal(unit, *task, false);
            break;
        case 'R': mark_exact_goal(task->x, task->y); break;
        case 'T':
            if (target) {
                mark_taming_goal(target);
            } else {
                mark_hex_goal(unit, task->x, task->y);
            }
            break;
        case 'V':
            if (job_goal_hooks.unload_goal) job_goal_hooks.unload_goal(unit, *task, false);
            break;
        case 's':
            if (job_goal_hooks.collect_goal) job_goal_hooks.collect_goal(unit, *task, false);
            // The target is not set here for 's'; search_path fills it in from the task after the
            // marking.
            set_task_target = false;
            st().estimate_weight = 25;
            weight = 25;
            break;
        case '{':
            if (job_goal_hooks.retreat_goal) job_goal_hooks.retreat_goal(unit, *task);
            // The retreat hook provides the target. If it sets none, the cleared (0, 0) remains,
            // which search_path takes as a sign to give up.
            set_task_target = false;
            weight = 25;
            break;
        default: return;  // no start: the search finds nothing
    }
    if (set_task_target) set_target(task->x, task->y, weight);
    // Repeated for the letters that did not go through set_target, so the weight cannot differ
    // from the one chosen in the switch.
    st().estimate_weight = weight;
    if (start) push_search_start(unit);
}

void mark_oriented_goals(pjednotka unit, bool two_mode) {
    ttasknode* task = unit->tasks;
    const uint8_t letter = task ? task->letter : 0;
    // As in the plain form, the job letters leave the reset to the hook or to their case below.
    // '/' is not among them here: it resets the state and then falls to the default.
    if (letter != '^' && letter != '~') {
        if (two_mode) {
            reset_two_mode_search();
        } else {
            reset_oriented_search();
        }
    }
    if (!task) return;
    aim_at_target(*task);
    const pjednotka target = task->target;
    bool set_task_target = true;
    int32_t weight = 25;
    switch (letter) {
        case '+': mark_flight_goal(unit, task->x, task->y, task->param1); break;
        case '6':
        case 'M':
        case 'P':
        case 'X':
        case 'a':
            set_task_target = mark_place_goal(unit, *task, false);
            break;
        case '<':
        case 'v':
            // Other sizes outside the two-mode family get no entry goal, so the search for such a
            // task ends without a way.
            if (two_mode || unit->footprint_kind == 3 || unit->footprint_kind == 4) mark_building_entry_goal(unit, target, 0);
            break;
        case '>':
            mark_step_aside_goal(unit);
            set_target(unit->x, unit->y, 0);
            set_task_target = false;
            weight = 0;
            break;
        case 'A':
        case '|':
            mark_attack_positions(unit, *task, 0);
            // Firing places may lie on any side of the target, so the estimate is tied to the
            // unit's own hex. search_path replaces the coordinates afterwards, but the goals stay
            // as marked.
            set_target(unit->x, unit->y, 25);
            set_task_target = false;
            break;
        case 'B':
        case 'f': mark_build_site(unit, *task); break;
        case 'C': mark_adjacent_goal(unit, task->x, task->y, 0); break;
        case 'N':
            if (job_goal_hooks.take_goal) job_goal_hooks.take_goal(unit, *task, true);
            break;
        case 'O':
        case 'h':
        case 'o': mark_service_positions(*unit, target, 0); break;
        case 'Q':
            // Without a target there is no place to mark. Returning here also skips the start,
            // unlike the letters whose rules only mark nothing.
            if (!target) return;
            mark_recycling_positions(*unit, target, 0);
            set_target(target->x, target->y, 25);
            set_task_target = false;
            break;
        case 'V':
            if (job_goal_hooks.unload_goal) job_goal_hooks.unload_goal(unit, *task, true);
            break;
        case '^':
        case '~':
            if (job_goal_hooks.job_search) {
                job_goal_hooks.job_search(unit, true);
            } else if (two_mode) {
                reset_two_mode_search();
            } else {
                reset_oriented_search();
            }
            set_task_target = false;
            weight = st().estimate_weight;
            break;
        case 'q':
            if (!target) return;
            mark_teleport_positions(target, 0);
            set_target(target->x, target->y, 25);
            set_task_target = false;
            break;
        case 's':
            // The target is set before the hook runs, so a place the hook chooses is not
            // overwritten; the weight is set to 25 again at the end in any case.
            set_target(task->x, task->y, 25);
            if (job_goal_hooks.collect_goal) job_goal_hooks.collect_goal(unit, *task, true);
            set_task_target = false;
            break;
        default: return;  // no start
    }
    if (set_task_target) set_target(task->x, task->y, weight);
    st().estimate_weight = weight;
    push_search_start(unit);
}

bool mark_search_goals(pjednotka unit, int32_t max_size) {
    const int32_t size = unit->footprint_kind;
    if (size == 1 || size == 2) {
        mark_plain_goals(unit);
        return true;
    }
    // Size 0 and sizes above max_size are refused before anything is reset, so the caller must not
    // read the state after false. The short search passes 4 and so never moves a size 5 unit
    // aside.
    if (size < 3 || size > max_size) return false;
    mark_oriented_goals(unit, unit->move_class == 5 || unit->move_class == 6);
    return true;
}

}  // namespace vnta
