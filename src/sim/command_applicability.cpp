/*
 * Decides whether a unit can carry out a numbered command on a target unit or a hex, and which
 * command a plain click stands for. command_applies_at is the gate: apart from kind 9 it turns
 * away units that are not placed and a unit aimed at itself, then hands over to the target rules
 * or, without a target, to the hex rules. default_command_kind asks that gate about one kind after
 * another, so the order of its tests is the priority. The fog tests read the list behind
 * fog_objects_hook, and fog_object_at may move the coordinates it is given.
 */
#include "sim/command_applicability.hpp"

#include "world/game_globals.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "sim/weapon_links.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

// While this is null fog_object_at answers false, so kinds 43, 44 and 51 cannot apply.
std::span<const tfogobject> (*fog_objects_hook)() = nullptr;

namespace {

// Hex kinds that do not look at x and y, such as 16, 17 and 26, can still apply with these
// coordinates when command_applies gets no target.
constexpr int32_t no_hex = -1;

// Null counts as no kind, so the result of a lookup such as unit_on_hex can be passed in
// unchecked.
bool is_kind(pjednotka u, uint8_t kind) { return u && u->kind == kind; }

// Rows come first in hex_rows, so the index is [y][x], and the bounds test has to run before it.
const thex* hex_at(int32_t x, int32_t y) { return hex_outside_map(x, y) ? nullptr : &hex_rows[y][x]; }

// On the map and no environment object on it.
bool hex_free(int32_t x, int32_t y) {
    const thex* h = hex_at(x, y);
    return h && !h->env_object;
}

const tdefenviroment* env_definition(const tenvironment_object* obj) {
    // Valid sets run from 1 to def_enviroments_last inclusive; any other number, 0 included, has
    // no definition.
    if (!obj || obj->set < 1 || obj->set > def_enviroments_last) return nullptr;
    return &def_enviroments.elements[obj->set];
}

// The crate on the hex of the material (0: any material), nil when none.
bool crate_on_hex(int32_t x, int32_t y, int32_t material) {
    const pjednotka u = unit_on_hex(x, y);
    return is_kind(u, kind_crate) && (material == 0 || u->crate_type == material);
}

bool is_crate_of(pjednotka t, int32_t material) {
    return is_kind(t, kind_crate) && (material == 0 || t->crate_type == material);
}

int32_t crate_material_of_kind(int32_t kind) {
    switch (kind) {
        case 12: return mat_cans;
        case 13: return mat_oil;
        case 14: return mat_xenorit;
        default: return 0;  // 15: any
    }
}

bool building_can_hold_people(pjednotka b) {
    // btype is checked against the table size before it becomes an index, so a building without a
    // table entry holds nobody.
    if (!is_kind(b, kind_building) || b->btype >= def_buildings.buildings.size()) return false;
    return def_buildings.buildings[b->btype].persons > 0;
}

bool is_extension_building(pjednotka b) {
    const int32_t kind = unit_building_kind(b);
    return kind >= 16 && kind <= 25 && b->btype < def_buildings.buildings.size() &&
           def_buildings.buildings[b->btype].kind_16_to_25;
}

// A person is never held back by this test, which matters for kinds 24 and 31, where the carrier
// need not be a vehicle.
bool vehicle_without_fuel(pjednotka u) { return is_kind(u, kind_vehicle) && unit_out_of_fuel(u); }

bool person_of_class(pjednotka u, uint8_t cls) { return is_kind(u, kind_person) && u->class_ == cls; }

// The hex rules: the command at a hex without a target unit.
bool applies_at_hex(pjednotka u, int32_t x, int32_t y, int32_t kind) {
    switch (kind) {
        // A unit standing on the hex does not rule these out, as hex_free looks at the environment
        // object alone.
        case 1: case 2: case 7: case 8: return hex_free(x, y);
        case 10: return is_kind(u, kind_vehicle) && remote_operator_for(u);
        case 12: case 13: case 14: case 15: return is_cargo_carrier(u) && crate_on_hex(x, y, crate_material_of_kind(kind));
        case 16: case 17: return true;
        case 26: return person_of_class(u, class_scientistic);
        case 32: {
            const thex* h = hex_at(x, y);
            const tdefenviroment* def = h ? env_definition(h->env_object) : nullptr;
            return def && def->camera;
        }
        case 33: return is_arabian_scientist(u) && xenorium_deposit_visible_at(x, y, u->side);
        // x and y are this function's own copies, so a move made by fog_object_at is lost and the
        // caller gets just a yes or no.
        case 43: case 44: return fog_object_at(x, y, kind == 43 ? fog_object_building : fog_object_crate, u->side);
        case 45: {
            if (!hex_free(x, y)) return false;
            const int32_t group = side_fog[u->side % 9];
            // The group must lie in 0 to 8 before it becomes an index. A sight count of 0 is
            // enough; only a negative one refuses the hex.
            return group >= 0 && group <= 8 && hex_sight_count(x, y, static_cast<size_t>(group)) >= 0;
        }
        case 48: return artefact_target_type(u->side) == 3;
        case 51: return person_of_class(u, class_engineer) && fog_object_at(x, y, 51, u->side);
        default: return false;
    }
}

// Depot rules of the transport kinds 12 to 15: a friendly depot building other than U that is
// finished, or a crate of the material.
bool transport_target(pjednotka u, pjednotka t, int32_t material) {
    if (!is_cargo_carrier(u) && !is_depot_building(u)) return false;
    // A depot target is settled on this line and the material asked for plays no part; it matters
    // for crates only.
    if (is_depot_building(t)) return t != u && !is_under_construction(t) && is_friendly_to(u, t);
    return is_crate_of(t, material);
}

bool artefact_applies(pjednotka u, pjednotka t) {
    const int32_t type = artefact_target_type(u->side);
    if (type == 4) return true;
    // Types 5..7 and 13..15 name no target rule and never apply.
    if (type < 8 || type > 12 || !is_friendly_to(u, t)) return false;
    // Types 8 and 12 fall to the default and take any friendly unit.
    switch (type) {
        case 9: return is_kind(t, kind_person);
        case 10: return is_kind(t, kind_vehicle);
        case 11: return is_kind(t, kind_building);
        default: return true;
    }
}

// The target rules: U and T placed and different. `friendly` is the (F) mark: true unless
// friends only is asked and T is not friendly to U.
bool applies_to_target(pjednotka u, pjednotka t, bool inside, bool friends, int32_t kind) {
    const bool friendly = !friends || is_friendly_to(u, t);
    // Rules that end in the friendly mark loosen when friends is false. Those that call
    // is_friendly_to themselves, among them 24, 27, 31, 39 and 42, want a friendly target whatever
    // the flag says.
    switch (kind) {
        case 1: case 5: case 7: case 8: case 45: return true;
        case 2: return inside || !(is_kind(t, kind_person) && t->inside);
        case 3:
            // Tigers and mastodonts may be healed without being friendly, even with friends set.
            return is_able_scientist(u) && is_healable(t) &&
                   (!friends || is_friendly_to(u, t) || is_tiger(t) || is_mastodont(t));
        case 4: return is_able_mechanic(u) && is_repairable_machine(t) && friendly;
        case 6: return is_ready_builder(u, t) && building_needs_engineer(t, u) && friendly;
        // Kinds 11 and 25 share can_tame and split by target: apemen here, mastodonts and tigers
        // under 25.
        case 11: return can_tame(u, t) && human_class_type(t) == classtype_apeman;
        case 12: case 13: case 14: case 15: return transport_target(u, t, crate_material_of_kind(kind));
        case 16: case 17: return is_kind(t, kind_person) || is_kind(t, kind_vehicle);
        case 18: return carries_material(u, mat_oil) && vehicle_can_refuel(t) && t != u && friendly;
        case 19: return is_kind(u, kind_person) && human_class_type(u) == classtype_mechanic && unit_out_of_fuel(t);
        case 20:
            // Boarding works from outside or straight out of a building, but not out of another
            // vehicle. The target needs at least 251 hp, so 250 is refused.
            return is_kind(u, kind_person) && (!u->inside || is_kind(u->inside, kind_building)) &&
                   unit_can_board(t, u) && t->hp >= 251 && !is_under_construction(t);
        case 21: return is_ready_worker(u, t) && is_under_construction(t) && friendly;
        case 22:
            // A person takes an artefact crate only when its amount is exactly 1; other carriers,
            // and other materials, have no such limit.
            return is_cargo_carrier(u) && is_kind(t, kind_crate) &&
                   (t->crate_type != mat_artefact || !is_kind(u, kind_person) || t->amount == 1);
        case 23:
            // An enemy building can be entered only while it is empty. The unit is either a person
            // not already in it or a different building that has occupants.
            return building_can_hold_people(t) && t->hp > hranice_umirani &&
                   (!is_enemy_of(u, t) || t->occupant_count == 0) &&
                   ((is_kind(u, kind_person) && u->inside != t) ||
                    (is_kind(u, kind_building) && u->occupant_count > 0 && u != t));
        case 24:
            return has_cargo(u, false) && is_depot_building(t) && !is_under_construction(t) &&
                   t->hp > hranice_umirani && !vehicle_without_fuel(u) && is_friendly_to(u, t);
        case 25: return can_tame(u, t) && (is_mastodont(t) || is_tiger(t));
        case 27: return is_russian_scientist(u) && is_teleport(t) && is_friendly_to(u, t);
        case 28:
            return (is_kind(u, kind_person) || (is_kind(u, kind_vehicle) && u->vehicle_type != vehicle_type_behemoth)) &&
                   is_teleport(t);
        case 29: return can_hack(u) && is_hackable_by(t, u) && u->side != t->side;
        case 31:
            // Unlike kind 24 this asks for no cargo and no minimum hp, but the depot's
            // service_flag has to be set.
            return is_cargo_carrier(u) && is_depot_building(t) && t->service_flag && !vehicle_without_fuel(u) &&
                   !is_under_construction(t) && is_friendly_to(u, t);
        case 33: return is_arabian_scientist(u) && unit_building_kind(t) == b_xenorite_mine;
        case 34: return person_of_class(u, class_sniper) && (is_kind(t, kind_person) || unit_is_driven(t));
        case 35: {
            // The tank must lack more than 3333: with a capacity of 10000, a fuel of 6667 is
            // refused and 6666 passes.
            if (!vehicle_can_refuel(u) || u->fuel_capacity - u->fuel <= 3333) return false;
            const int32_t bk = unit_building_kind(t);
            // The range test relies on the numeric order of the building kinds, so a new kind
            // numbered between b_depot and b_factory would count as a station too.
            const bool station = (bk >= b_depot && bk <= b_factory) || bk == b_oil_mine || is_extension_building(t);
            if (station) return unit_can_act(t) && !is_under_construction(t) && friendly;
            return is_kind(t, kind_vehicle) && carries_material(t, mat_oil);
        }
        case 37: return person_of_class(u, class_engineer) && is_kind(t, kind_building);
        case 38: {
            const int32_t bk = unit_building_kind(t);
            return is_kind(u, kind_vehicle) && (bk == b_workshop || bk == b_factory) && !is_under_construction(t);
        }
        // The mirror of kind 27: the teleport is the acting unit and the scientist is the target.
        case 39: return is_teleport(u) && is_russian_scientist(t) && is_friendly_to(u, t);
        case 42:
            // Cargo can go to a friendly person of another side or to a friendly unit that is no
            // person, but not to a person of the giver's own side.
            return is_kind(u, kind_person) && has_cargo(u, false) && can_load_cargo(t, cargo_unit) &&
                   is_friendly_to(u, t) && !(is_kind(t, kind_person) && t->side == u->side);
        case 46:
            // Kind 46 wants a remote vehicle without an operator; 47 wants one already held, by u
            // or by an operator sitting inside u.
            return remote_operator_for(u) && is_kind(t, kind_vehicle) && t->control == control_remote &&
                   !t->remote_driver && friendly;
        case 47:
            return is_kind(t, kind_vehicle) && t->control == control_remote && t->remote_driver &&
                   (t->remote_driver == u || t->remote_driver->inside == u) && friendly;
        case 48: return artefact_applies(u, t);
        case 49: return is_kind(u, kind_building) && is_kind(t, kind_building) && can_attach_building_to_base(t, u->base);
        case 50: {
            const int32_t bk = unit_building_kind(t);
            // A building with a base passes only as a depot, warehouse or fort; with base 0 its
            // kind does not matter. It has to be empty in both cases.
            return is_kind(u, kind_person) && human_class_type(u) == classtype_engineer && u->side != t->side &&
                   is_kind(t, kind_building) && t->occupant_count == 0 &&
                   (t->base == 0 || bk == b_depot || bk == b_warehouse || bk == b_fort);
        }
        default: return false;
    }
}

// Without a target, or with a target that is not placed: 1 for a unit that can go there.
int32_t plain_move_kind(pjednotka u) { return !is_kind(u, kind_building) || u->occupant_count > 0 ? 1 : 0; }

}  // namespace

int32_t artefact_target_type(int32_t side) {
    // The 0 makes kind 48 fail on hexes and units alike, since the hex rule wants type 3 and the
    // unit rule wants 4 or 8 to 12.
    if (side < 0 || side > 8 || pending_command_choice < 1 || pending_command_choice > side_artefact_count) return 0;
    return artefact_slots[static_cast<size_t>(side)][static_cast<size_t>(pending_command_choice)][0];
}

bool command_applies(pjednotka unit, pjednotka target, int32_t kind, bool inside_allowed, bool friends_only) {
    // kind moves from third place to last in this call. bool and int32_t convert to each other
    // silently, so a mixed-up order would still compile.
    return command_applies_at(unit, target, no_hex, no_hex, inside_allowed, friends_only, kind);
}

bool command_applies_at(pjednotka u, pjednotka t, int32_t x, int32_t y, bool inside, bool friends, int32_t kind) {
    bool result = false;
    // Kind 9 can hold with no unit given, so it is tested before the null check on u.
    if (kind == 9 && t) {
        result = remote_operator_for(t) && (!u || (is_kind(u, kind_vehicle) && (!friends || is_friendly_to(u, t))));
    }
    if (!u || !u->placed || t == u || (t && !t->placed)) return result;
    return t ? applies_to_target(u, t, inside, friends, kind) : applies_at_hex(u, x, y, kind);
}

int32_t default_command_kind(pjednotka u, pjednotka t, int32_t x, int32_t y, bool inside) {
    if (!u || !u->placed) return 0;
    auto applies = [&](int32_t kind) { return command_applies_at(u, t, x, y, inside, true, kind); };
    if (!t) {
        // fog_object_at takes its coordinates by reference, so it gets copies and the tests below
        // still see the clicked hex.
        int32_t fx = x, fy = y;
        if (is_cargo_carrier(u) && fog_object_at(fx, fy, fog_object_crate, u->side)) return 22;
        // hex_blocked has to stay ahead of the lookup, because hex_rows is indexed here without
        // the bounds test of hex_at.
        if (has_chassis_look_12(u) && !hex_blocked(x, y)) {
            const tdefenviroment* def = env_definition(hex_rows[y][x].env_object);
            if (def && def->destroy) return 2;
        }
        // An engineer gets 51 ahead of 43 when both hold for a remembered building.
        if (applies(51)) return 51;
        if (applies(43)) return 43;
        return plain_move_kind(u);
    }
    if (t == u) return 0;
    if (!t->placed) return plain_move_kind(u);

    // A hiding unit of another side gives 30 before any rule is asked.
    if (is_hiding(t) && t->side != u->side) return 30;
    // The first kind that applies wins, so the order is the priority: a carrier for which both 24
    // and 31 hold gets 24.
    static constexpr int32_t ladder[] = {18, 19, 3, 42, 20, 4, 21, 22, 11, 25, 24, 35, 31};
    for (const int32_t kind : ladder) {
        if (applies(kind)) return kind;
    }
    // Kind 6 gives way to entering once the building has 250 hp: at 249 it wins, at 250 it wins
    // only if the unit cannot go in.
    if (applies(6) && (t->hp < 250 || !applies(23))) return 6;
    // Kind 50 serves as a test only; the click is answered with 23.
    if (applies(50)) return 23;
    if (applies(28)) return 28;
    if (is_enemy_of(u, t)) {
        // Hacking is preferred to attacking only when the enemy's hp is down to hranice_umirani or
        // less.
        if (t->hp <= hranice_umirani && applies(29)) return 29;
        if (unit_can_attack(u)) return 2;
        return is_kind(u, kind_building) ? 0 : 1;
    }
    if (applies(23)) return 23;
    if (unit_can_attack(u) && !is_kind(t, kind_crate) && (t->side == 0 || is_neutral_to(u, t))) return 2;
    // The ladder has already refused kind 4, and the mechanic and machine tests hold here, so what
    // failed was friendship. A driverless manual machine of a hostile side that is_enemy_of does
    // not count as an enemy is still answered with 4.
    if (side_attitudes[u->side % 9][t->side % 9] == att_enemy && is_able_mechanic(u) && is_repairable_machine(t) &&
        t->control == control_manual && !t->driver) {
        return 4;
    }
    return is_kind(t, kind_person) && t->inside ? 0 : 1;
}

bool fog_object_at(int32_t& x, int32_t& y, int32_t kind, int32_t side) {
    const thex* h = hex_at(x, y);
    if (!h || !h->fog_object || !fog_objects_hook) return false;
    auto covers = [&](const tfogobject& obj) {
        // Hexes more than 3 away from the building's position never count as covered, whatever its
        // shape lists.
        if (obj.kind != fog_object_building || !obj.building || hex_distance(obj.x, obj.y, x, y) > 3) return false;
        if (!obj.building->shape) return obj.x == x && obj.y == y;
        for (const tshapeitem& item : obj.building->shape->items) {
            // Shape items are offsets from the building's position: a building at (10, 12) with an
            // item (1, -1) covers (11, 11).
            if (obj.x + item.x == x && obj.y + item.y == y) return true;
        }
        return false;
    };
    bool result = false;
    for (const tfogobject& obj : fog_objects_hook()) {
        if (kind == 51) {
            if (!covers(obj)) continue;
            // The position moves before the side and kind are tested, so a caller can find x and y
            // changed even when the answer is false.
            x = obj.x;
            y = obj.y;
            const int32_t bk = unit_building_kind(obj.building);
            result = obj.building->side != side && bk != b_breastwork && bk != b_bunker;
        } else if (kind == fog_object_building) {
            // side is checked for 0 to 8 before it indexes the attitude table; covers comes first
            // because it proves obj.building is not null.
            if (!covers(obj) || side < 0 || side > 8 ||
                side_attitudes[static_cast<size_t>(side)][obj.building->side % 9] != att_enemy) {
                continue;
            }
            x = obj.x;
            y = obj.y;
            result = true;
        } else if (kind == fog_object_crate && obj.kind == fog_object_crate && obj.x == x && obj.y == y) {
            return true;
        }
    }
    return result;
}

int32_t hex_content(int32_t x, int32_t y) {
    const thex* h = hex_at(x, y);
    if (!h) return 0;
    // A unit hides an environment object on the same hex, so 2 means there is an object and no
    // unit.
    if (h->occupant) return 1;
    return h->env_object ? 2 : 0;
}

}  // namespace vnta
