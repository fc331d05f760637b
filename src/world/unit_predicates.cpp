/*
 * Answers yes/no and lookup questions about units by combining kind tests, health thresholds, task
 * and action state, side attitudes and the definition tables. The small lookups at the bottom,
 * such as unit_building_kind and human_class_type, feed the ability and relation tests above them.
 * Ability tests decide by unit kind first and then apply the shared fitness test, while pusher_of
 * and remote_link_ok supply the vehicle exceptions. Side questions go through one range-checked
 * attitude lookup. The few functions that write must keep the cargo total, the occupant places and
 * the task list consistent with what the predicates read.
 */
#include "world/unit_predicates.hpp"

#include <algorithm>

#include "world/game_globals.hpp"
#include "platform/error.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_marks.hpp"
#include "world/side_tables.hpp"
#include "world/local_fog.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "platform/program_profile.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_vehicles.hpp"

namespace vnta {

// Starts null, so is_hackable_by tests the pointer before calling through it.
bool (*vehicle_limit_allows_hook)(int32_t side, int32_t control) = nullptr;


namespace {

// The comparison is strict: a unit exactly at hranice_umirani is fit only if stim_keeps_up holds
// for it.
bool fit(pjednotka u) { return u->hp > hranice_umirani || stim_keeps_up(u); }

// The control kinds that depend on somebody in `driver`; remote and computer control are judged by
// other tests.
bool manual_or_rider(const tclovek* v) { return v->control == control_manual || v->control == control_rider; }

// With one of these weapons unit_can_attack refuses a vehicle, and likewise a bunker or turret
// that has it mounted.
bool non_combat_weapon(uint8_t w) {
    switch (w) {
        case 1: case us_radar: case us_cargo_bay: case us_crane: case us_xenorium_rocket_remainder:
        case ar_radar: case ar_cargo_bay: case ru_time_lapser: case ru_cargo_bay: case ru_crane:
        case ru_xenorium_rocket_remainder:
            return true;
        default:
            return false;
    }
}

bool is_crane(const tclovek* u) { return is_vehicle(u) && (u->weapon == us_crane || u->weapon == ru_crane); }

// Row a is how side a regards side b, and the two directions may differ, so argument order
// matters. Sides outside 0..8 read as neutral instead of indexing past the table.
uint8_t attitude(int32_t a, int32_t b) {
    if (a < 0 || a > 8 || b < 0 || b > 8) return att_neutral;
    return side_attitudes[static_cast<size_t>(a)][static_cast<size_t>(b)];
}

const ttasknode* head_task(const tclovek* u) { return u ? u->tasks : nullptr; }

// Power of the base's pool that armed buildings and time lapsers need: the output of all its
// plants.
bool base_pool_has_power(int32_t base) {
    const tbase* b = base_by_number(base);
    // A missing base or a base without a pool counts as having no power.
    return b && b->pool && b->pool->power_capacity != 0;
}

// The caller passes the attitude in. A manual or rider vehicle with no driver is not an enemy by
// attitude alone, but it still falls through to the last test. There a unit of side 0 attacking a
// unit of side 3 is an enemy of side 3 whatever the attitude table says.
bool enemy_rule(uint8_t att, int32_t side, pjednotka other) {
    if (unit_building_kind(other) == b_eon) return false;
    if (att == att_enemy) {
        if (!is_vehicle(other) || !manual_or_rider(other) || other->driver) return true;
    }
    return other->side == 0 && other->attack_target && other->attack_target->side == side;
}

}  // namespace

// ---- Ability ----

bool stim_keeps_up(pjednotka u) {
    // Widens fitness downwards for some persons: with the technology, a nation 2 person of side 1
    // at 100 health still counts as fit, but at 0 health or while stunned does not.
    return is_person(u) && u->side != 0 && u->hp > 0 && (u->nation == 0 || u->nation == 2) &&
           side_has_tech(u->side, tech_StimDrugs) && u->stun_ticks <= 0;
}

bool remote_link_ok(pjednotka v) {
    if (v->control != control_remote) return true;
    const pjednotka op = v->remote_driver;
    // An operator inside a building needs that building's base to have power. An operator inside a
    // control vehicle skips the power test, because is_building fails for it.
    if (op && is_remote_operator(op)) {
        if (!is_building(op->inside) || !base_without_power(op->inside->base)) return true;
    }
    // With no working operator, the link still counts while somebody pushes the vehicle, which
    // pusher_of grants only when it is out of fuel.
    return pusher_of(v) != nullptr;
}

// Reads the kind at once, so the unit must not be null. A person inside anything cannot act, which
// is stricter than unit_can_fight and unit_is_ready.
bool unit_can_act(pjednotka u) {
    bool ok = true;
    switch (u->kind) {
        case kind_person:
            ok = !u->inside && u->stun_ticks <= 0;
            break;
        case kind_vehicle:
            if (u->out_of_fuel) {
                ok = false;
            } else if (u->control == control_manual) {
                ok = u->driver && fit(u->driver);
            } else if (u->control == control_remote) {
                ok = remote_link_ok(u);
            }
            // A pusher overrides the failures above, but pusher_of returns null for a vehicle that
            // has fuel, so a driverless manual vehicle with fuel stays unable to act.
            if (!ok) ok = pusher_of(u) != nullptr;
            break;
        case kind_building:
            ok = u->action != 18;
            break;
        default:
            break;
    }
    return ok && fit(u);
}

bool unit_can_act_crewed(pjednotka u) {
    if (!unit_can_act(u)) return false;
    if (is_building(u)) {
        // The crew rule applies only when the definition asks for persons; a building type without
        // a definition passes.
        const tdefbuilding* def = building_def(u->btype);
        if (def && def->persons != 0 && u->occupant_count == 0) return false;
    }
    return true;
}

// Looser than unit_can_act for persons and drivers: being inside something or lacking a manual
// driver does not matter. It is stricter on fuel, since an empty vehicle fails even while it is
// being pushed.
bool unit_can_fight(pjednotka u) {
    bool ok = true;
    switch (u->kind) {
        case kind_person:
            ok = u->stun_ticks <= 0;
            break;
        case kind_vehicle:
            ok = !u->out_of_fuel && (u->control != control_remote || remote_link_ok(u));
            break;
        case kind_building: {
            const int32_t k = unit_building_kind(u);
            ok = u->action != 18;
            // Only bunkers and turrets depend on base power here; other buildings need just to be
            // past action 18.
            if (ok && (k == b_bunker || k == b_turret)) ok = !base_without_power(u->base);
            break;
        }
        default:
            break;
    }
    return ok && fit(u);
}

// The strictest combat test: weapon, crew, power and fitness must all hold, and a hiding person is
// refused at the end.
bool unit_can_attack(pjednotka u) {
    bool ok = true;
    switch (u->kind) {
        case kind_vehicle:
            if (u->out_of_fuel || non_combat_weapon(u->weapon)) {
                ok = false;
            } else if (u->control == control_manual) {
                ok = u->driver && fit(u->driver);
            } else if (u->control == control_remote) {
                ok = remote_link_ok(u);
            }
            break;
        case kind_person: {
            const pjednotka c = u->inside;
            if (c) {
                // For a person inside a vehicle this kind is -1, so only the mastodont test can
                // let them attack from there.
                const int32_t k = unit_building_kind(c);
                const bool fighting_post = k == b_armoury || k == b_barracks || k == b_breastwork || k == b_fort;
                ok = fighting_post || is_mastodont(c);
            }
            ok = ok && u->stun_ticks <= 0;
            break;
        }
        case kind_building: {
            const int32_t k = unit_building_kind(u);
            if (k == b_armoury || k == b_barracks || k == b_breastwork || k == b_bunker || k == b_fort) {
                ok = u->occupant_count > 0;
            } else {
                ok = k == b_turret;
            }
            // A bunker passes the crew test first and then needs a combat weapon, a base and
            // power; a turret needs the same three but no occupants.
            if (ok && (k == b_bunker || k == b_turret)) {
                ok = !non_combat_weapon(u->turret_weapon) && u->base != 0 && base_pool_has_power(u->base);
            }
            break;
        }
        default:
            break;
    }
    return ok && fit(u) && !is_hiding(u);
}

bool unit_is_ready(pjednotka u) {
    // Unlike unit_can_act, a person inside a building still counts as ready; one inside a vehicle
    // does not.
    if (is_person(u)) return (!u->inside || is_building(u->inside)) && fit(u) && u->stun_ticks <= 0;
    return unit_can_act(u);
}

// With your_side 0 a unit of any side counts as the player's.
bool is_player_side_unit(pjednotka u) { return u && (your_side == 0 || your_side == u->side); }

bool unit_obeys_player(pjednotka u) {
    if (!is_player_side_unit(u)) return false;
    if (!is_vehicle(u)) return true;
    // An empty manual or rider vehicle takes orders only while it is being pushed.
    if (manual_or_rider(u) && !u->driver && !pusher_of(u)) return false;
    return remote_link_ok(u);
}

bool is_able_scientist(pjednotka u) {
    return is_person(u) && unit_can_act(u) && human_class_type(u) == classtype_scientist;
}

bool is_able_mechanic(pjednotka u) {
    return is_person(u) && unit_can_act(u) && human_class_type(u) == classtype_mechanic;
}

bool is_able_soldier(pjednotka u) {
    return is_person(u) && unit_can_act(u) && (u->class_ == class_soldier || u->class_ == 7);
}

bool can_lay_charge(pjednotka u) {
    if (!is_able_soldier(u) || u->nation != 2) return false;
    const ttasknode* t = head_task(u);
    // A head task with param1 0 is enough by itself; otherwise, or with no task at all, the
    // person's charge must be 0 or less.
    return (t && t->param1 == 0) || u->charge <= 0;
}

bool is_arabian_soldier(pjednotka u) {
    return is_person(u) && (u->class_ == class_soldier || u->class_ == 7) && u->nation == 2;
}

bool is_builder_kind(pjednotka u) { return (is_person(u) && u->class_ == class_engineer) || is_crane(u); }

bool is_ready_builder(pjednotka u, pjednotka target) {
    // A null target is allowed, since unit_building_kind gives -1 for it. Behemoth construction is
    // refused here and left to mechanics in is_ready_worker.
    if (!u || unit_building_kind(target) == b_behemoth) return false;
    const bool kind_ok = (is_person(u) && (u->class_ == class_engineer || u->class_ == class_apeman_engineer)) || is_crane(u);
    return kind_ok && unit_can_act(u);
}

bool is_ready_worker(pjednotka u, pjednotka target) {
    if (!u) return false;
    if (unit_building_kind(target) == b_behemoth) {
        return is_person(u) && u->class_ == class_mechanic && unit_can_act(u);
    }
    const bool kind_ok = (is_person(u) && (human_class_type(u) <= classtype_noble || u->class_ == class_apeman_engineer)) ||
                         is_crane(u);
    return kind_ok && unit_can_act(u);
}

bool building_needs_engineer(pjednotka building, pjednotka person) {
    if (!is_building(building)) return false;
    // An intact building of level 3 still needs a person whose skills[2] is 4, but not one at 3. A
    // null person leaves only the damage test.
    return building->hp < building->max_hp || (is_person(person) && person->skills[2] > building->level);
}

// Action 18 is also the state that makes unit_can_act and unit_can_fight refuse a building.
bool is_under_construction(pjednotka u) { return is_building(u) && u->action == 18; }

// ---- Relations ----

bool is_enemy_of(pjednotka u, pjednotka other) {
    if (unit_building_kind(other) == b_eon) return false;
    if (attitude(u->side, other->side) == att_enemy) {
        if (!is_vehicle(other) || !manual_or_rider(other) || other->driver) return true;
    }
    return other->side == 0 && other->attack_target && other->attack_target->side == u->side &&
           !(is_vehicle(u) && u->chassis == chassis_mastodont);
}

bool may_be_enemy_of_side(int32_t side, int32_t other_side) { return other_side == 0 || attitude(side, other_side) == att_enemy; }

bool is_enemy_of_side(int32_t side, pjednotka other) { return enemy_rule(attitude(side, other->side), side, other); }

bool is_friendly_to(pjednotka u, pjednotka other) {
    // Uses the attitude of u's side towards the other, not the reverse; an eon building is
    // friendly to everyone.
    return attitude(u->side, other->side) == att_friend || unit_building_kind(other) == b_eon;
}

bool friendly_unit_check(pjednotka u, pjednotka other) { return is_friendly_to(u, other) && fit(other); }

// Looks up how the unit's side regards the player, so it can differ from the player's own attitude
// to that side.
bool player_is_friend_of(pjednotka u) { return your_side == 0 || attitude(u->side, your_side) == att_friend; }

bool is_neutral_to(pjednotka u, pjednotka other) { return attitude(u->side, other->side) == att_neutral; }

// ---- Vehicles, cargo and healing ----

pjednotka pusher_of(pjednotka v) {
    // The fuel test comes first so that the scan of the unit table runs only for stranded
    // vehicles. If several units push, the lowest id is returned.
    if (!is_vehicle(v) || !v->out_of_fuel) return nullptr;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (u && u->placed && u->action == 38 && u->action_ref == v) return u;
    }
    return nullptr;
}

bool vehicle_lacks_driver(pjednotka v) { return manual_or_rider(v) && !v->driver; }

bool vehicle_free_to_board(pjednotka v) {
    const bool control_ok = v->control == control_manual || (v->control == control_rider && v->side != 0);
    // driver_tick may lie at most 100 ticks ahead: at game_tick 1000 a value of 1100 passes and
    // 1101 is refused.
    return control_ok && !v->driver && v->driver_tick <= game_tick + 100;
}

bool can_board_vehicle(pjednotka v, pjednotka p) {
    if (v->driver || v->driver_tick > game_tick + 100) return false;
    if (v->control == control_manual) {
        const uint8_t t = human_class_type(p);
        return t >= classtype_soldier && t <= classtype_scientist;
    }
    // A rider vehicle takes only a desert warior, and only once it belongs to a side other than 0.
    if (v->control == control_rider) return v->side != 0 && is_person(p) && p->class_ == class_desert_warior;
    return false;
}

bool unit_can_board(pjednotka v, pjednotka p) { return is_vehicle(v) && can_board_vehicle(v, p); }

bool vehicle_out_of_fuel(pjednotka v) {
    // A pushed vehicle is not reported as out of fuel, even though its out_of_fuel flag is set.
    return v->engine == engine_combustion && v->out_of_fuel && !pusher_of(v);
}

bool unit_out_of_fuel(pjednotka u) { return is_vehicle(u) && vehicle_out_of_fuel(u); }

bool vehicle_can_refuel(pjednotka v) {
    return is_vehicle(v) && v->engine == engine_combustion && v->fuel < v->fuel_capacity;
}

bool vehicle_is_driven(pjednotka v) { return manual_or_rider(v) && v->driver; }

bool unit_is_driven(pjednotka u) { return is_vehicle(u) && vehicle_is_driven(u); }

bool is_human_or_mastodont(pjednotka u) {
    // Tests vehicle_type, whereas is_mastodont tests the chassis; the two predicates read
    // different fields.
    return is_person(u) || (is_vehicle(u) && u->vehicle_type == vehicle_type_mastodont);
}

bool is_wounded_living(pjednotka u) { return is_human_or_mastodont(u) && u->hp <= hranice_zraneni; }

bool is_healable(pjednotka u) {
    // A person inside something is not healable by this test, while a mastodont has no such
    // restriction.
    return is_human_or_mastodont(u) && u->hp < hranice_zdravi && !(is_person(u) && u->inside);
}

bool is_machine(pjednotka u) { return is_vehicle(u) && u->vehicle_type != vehicle_type_mastodont; }

bool is_damaged_machine(pjednotka u) { return is_machine(u) && u->hp <= hranice_zraneni; }

bool is_repairable_machine(pjednotka u) { return is_machine(u) && u->hp < hranice_zdravi; }

bool is_cargo_carrier(pjednotka u) {
    if (is_person(u)) return human_class_type(u) == classtype_engineer || u->class_ == class_apeman_engineer;
    return is_vehicle(u) && (u->weapon == us_cargo_bay || u->weapon == ar_cargo_bay || u->weapon == ru_cargo_bay);
}

bool carries_material(pjednotka u, int32_t material) {
    if (!is_cargo_carrier(u)) return false;
    if (is_person(u)) return u->cargo_kind == material;
    // A vehicle keeps an amount per material in slots 1 to 4. The range test keeps other values
    // away from the array, including slot 0, which holds the total.
    return material >= 1 && material <= 4 && u->cargo[static_cast<size_t>(material)] > 0;
}

bool has_cargo(pjednotka u, bool any) {
    if (!is_cargo_carrier(u)) return false;
    if (is_person(u)) return u->cargo_kind != mat_none && (any || u->cargo_kind != mat_artefact);
    // With `any` false, artefacts do not count: a total of 30 with 30 artefacts gives false, and
    // 30 with 20 artefacts gives true.
    return u->cargo[0] > 0 && (any || u->cargo[mat_artefact] < u->cargo[0]);
}

bool can_load_cargo(pjednotka u, int32_t amount) {
    if (!is_cargo_carrier(u)) return false;
    // A person holds a single load, so they must be empty-handed and the amount must fit in one
    // cargo_unit.
    if (is_person(u)) return u->cargo_kind == mat_none && amount <= cargo_unit;
    // Relies on cargo[0] being the current sum, which recount_cargo restores after slots change.
    return u->cargo[0] + amount <= vehicle_cargo_max;
}

// An empty vehicle carrier also passes, because only the presence of artefacts is tested.
bool cargo_is_ordinary(pjednotka u) {
    if (!is_cargo_carrier(u)) return false;
    if (is_person(u)) return u->cargo_kind != mat_artefact;
    return u->cargo[mat_artefact] == 0;
}

bool is_mastodont(pjednotka u) { return is_vehicle(u) && u->chassis == chassis_mastodont; }

bool is_bulldozer(pjednotka u) {
    // The weapon number indexes the definitions below, so 0 and numbers past the last weapon are
    // rejected first.
    if (!is_vehicle(u) || u->weapon < 1 || u->weapon > def_weapons_last) return false;
    const tdefweapon& w = def_vehicles.weapons[u->weapon];
    return w.has_attack && w.attack.anim[2] == 12;
}

bool has_chassis_look_12(pjednotka u) { return is_vehicle(u) && u->shown_chassis == 12; }

bool is_teleport(pjednotka u) { return unit_building_kind(u) == b_teleport; }

bool is_depot_building(pjednotka u) {
    const int32_t k = unit_building_kind(u);
    return k == b_depot || k == b_warehouse || k == b_fort;
}

// ---- Special persons ----

bool is_remote_operator(pjednotka u) {
    // The mechanic must be seated in a control tower or in a vehicle carrying one; the class alone
    // is not enough.
    if (!is_person(u) || u->class_ != class_mechanic || !u->inside) return false;
    const pjednotka c = u->inside;
    return unit_building_kind(c) == b_control_tower || (is_vehicle(c) && c->weapon == ar_control_tower);
}

bool is_remote_operator_with_room(pjednotka u) {
    // skills[3] is the limit on controlled vehicles: with skill 4, a remote_count of 3 leaves room
    // and 4 does not.
    return is_remote_operator(u) && u->remote_count < u->skills[3];
}

bool can_hack(pjednotka u) { return is_person(u) && u->class_ == class_scientistic && side_has_tech(u->side, tech_Virus); }

bool is_hackable_by(pjednotka v, pjednotka other) {
    if (!is_vehicle(v) || v->control != control_computer || is_behemoth(v)) return false;
    // Friendship must hold in both directions. If either side is not friendly the vehicle is
    // hackable at once, and the limit hook is never asked.
    const bool mutual_friends = attitude(v->side, other->side) == att_friend && attitude(other->side, v->side) == att_friend;
    if (!mutual_friends) return true;
    return !vehicle_limit_allows_hook || vehicle_limit_allows_hook(other->side, control_computer);
}

bool is_arabian_scientist(pjednotka u) { return is_person(u) && u->class_ == class_scientistic && u->nation == 2; }

bool is_russian_scientist(pjednotka u) { return is_person(u) && u->class_ == class_scientistic && u->nation == 3; }

bool can_place_hidden_camera(pjednotka u) {
    return is_person(u) && u->class_ == class_engineer && u->nation == 2 && side_has_tech(u->side, tech_HidCam);
}

bool can_tame(pjednotka tamer, pjednotka creature) {
    if (!is_person(tamer) || (tamer->class_ != class_scientistic && tamer->class_ != class_desert_warior)) return false;
    // A null creature asks only whether this person's class can tame at all.
    if (!creature) return true;
    if (creature->hp <= hranice_umirani) return false;
    if (tamer->class_ == class_scientistic) {
        return side_has_tech(tamer->side, tech_ApeLang) && is_person(creature) &&
               human_class_type(creature) == classtype_apeman && creature->side == 0;
    }
    // A mastodont can be taken from any side but the tamer's own; a tiger must have no tamer yet.
    return (is_mastodont(creature) && creature->side != tamer->side) || (is_tiger(creature) && !creature->tamer);
}

// Three separate routes: a side-wide effect from the laboratory flag plus technology, a head task
// 'I' with param1 1, or action 43 with its first parameter 1. Persons of side 0 and apemen are
// excluded from all three.
bool is_invisible_person(pjednotka u) {
    if (!is_person(u) || u->side == 0 || human_class_type(u) == classtype_apeman) return false;
    // The upper bound must be tested before side_state is indexed.
    if (u->side <= 8 && side_state[u->side].has_opto_lab && side_has_tech(u->side, tech_PartInvis)) return true;
    const ttasknode* t = head_task(u);
    if (t && t->letter == 'I' && t->param1 == 1) return true;
    return u->action == 43 && u->action_par[0] == 1;
}


bool visible_to_player(pjednotka u) {
    if (!u) return false;
    if (u->side == your_side) return true;
    // Comes after the own-side test so that players see their own hidden persons, and before the
    // fog test so that fog_mode cannot reveal those of others.
    if (is_hiding(u)) return false;
    const int32_t fog_side = your_fog_side();
    const bool seen = fog_side >= 0 && fog_side <= 8 && u->seen_by[static_cast<size_t>(fog_side)] > 0;
    return seen || fog_mode != 0;
}

bool is_wild_creature(pjednotka u) {
    if (!is_person(u) || u->side != 0) return false;
    switch (u->class_) {
        case class_apeman: case class_baggie: case class_tiger: case class_phororhacos: case class_fish: case 21:
            return true;
        default:
            return false;
    }
}

bool is_tiger(pjednotka u) { return is_person(u) && u->class_ == class_tiger; }
bool is_baggie(pjednotka u) { return is_person(u) && u->class_ == class_baggie; }
bool is_phororhacos(pjednotka u) { return is_person(u) && u->class_ == class_phororhacos; }
bool is_class_21_creature(pjednotka u) { return is_person(u) && u->class_ == 21; }

bool xenorium_deposit_visible_at(int32_t x, int32_t y, int32_t side) { return map_mark_kind_at(x, y, side) == 2; }

// ---- Classification and lookups ----

int32_t unit_body_class(pjednotka u) {
    if (is_person(u) || (is_vehicle(u) && u->vehicle_type == vehicle_type_mastodont)) return 1;
    if (is_vehicle(u)) return 2;
    if (is_building(u)) return 3;
    // Only the editor profile treats a null unit or an unknown kind as an error; other profiles
    // get 0.
    if (program_profile() == ProgramProfile::editor) throw Exception("Assertion failure");
    return 0;
}

uint8_t human_class(pjednotka u) { return is_person(u) ? u->class_ : 0; }

uint8_t human_class_type(pjednotka u) {
    // Classes outside the definition table give 0 rather than reading past it.
    if (!is_person(u) || u->class_ < 1 || u->class_ > def_classes_last) return 0;
    return static_cast<uint8_t>(def_human.classes[u->class_].class_type);
}

int32_t building_kind(int32_t btype) {
    const tdefbuilding* def = building_def(btype);
    return def ? def->kind : -1;
}

// Accepts null, so callers can compare the result with a kind without checking the unit first.
int32_t unit_building_kind(pjednotka u) { return is_building(u) ? building_kind(u->btype) : -1; }

int32_t lab_extension_kind(const tclovek& b, int32_t n) {
    return n == 1 || n == 2 ? building_kind(b.extension_kinds[size_t(n)]) : -1;
}

int32_t find_building_def(int32_t kind, int32_t nation) {
    // Only the buildings the definitions gave: the table's blank entries beyond them read as
    // kind 0 of nation 0.
    const int32_t count = std::min(def_buildings_max, def_building_slots);
    for (int32_t i = 1; i <= count; ++i) {
        const tdefbuilding& def = def_buildings.buildings[static_cast<size_t>(i)];
        if (def.kind == kind && def.nation == nation) return i;
    }
    return 0;
}

int32_t building_def_index(int32_t kind, int32_t nation) { return find_building_def(kind, nation); }

int32_t base_building_def(int32_t def, int32_t nation) {
    const int32_t count = std::min(def_buildings_max, def_building_slots);
    for (int32_t steps = 0; def >= 1 && def <= count; ++steps) {
        // upgraded_from holds a kind, not a table index, hence the lookup for the nation. For
        // example, if definition 12 names kind 5 and the nation's definition of kind 5 is 4, the
        // walk moves to 4 and returns it if its own value is negative. A failed lookup gives 0,
        // which ends the loop.
        const int32_t from = def_buildings.buildings[static_cast<size_t>(def)].upgraded_from;
        if (from < 0 || steps == count) return def;
        def = find_building_def(from, nation);
    }
    return 0;
}

pjednotka nearest_own_depot(pjednotka u) {
    pjednotka best = nullptr;
    int32_t best_distance = 0;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka b = Jednotky[static_cast<size_t>(id)];
        if (!b || b->side != u->side || !is_depot_building(b)) continue;
        const int32_t d = unit_distance(*u, *b);
        // The `!best` test admits the first candidate, so the initial best_distance of 0 is never
        // compared.
        if (!best || d < best_distance) {
            best = b;
            best_distance = d;
        }
    }
    return best;
}

int32_t unit_idle_state(pjednotka u) {
    if (!u) return 0;
    const ttasknode* t = head_task(u);
    // Tested before the stand-ground rule, so an idle unit with unitmode set gives 1 even when its
    // side holds its ground.
    if (u->idle_ticks > 30 && (!t || t->letter == '[') && u->action >= 0 && u->action <= 8) return u->unitmode ? 1 : 2;
    const bool holds = u->side <= 8 && stand_ground[u->side] != 0;
    return holds && !u->unitmode ? 2 : 0;
}

bool predicate_true(pjednotka) { return true; }
bool predicate_true_2(pjednotka) { return true; }

// Works in two stages: the person's class type and the technologies decide whether the class is
// open at all, then the building kind must suit it. Nation and technology come from the building
// and its side, not from the person.
bool can_change_class_in(pjednotka person, pjednotka building, int32_t& new_class) {
    if (!is_person(person) || !is_building(building) || new_class == person->class_) return false;
    const int32_t k = unit_building_kind(building);
    const int32_t n = building->nation;
    const int32_t s = building->side;
    const uint8_t t = human_class_type(person);
    if (t >= classtype_soldier && t <= classtype_scientist) {
        const bool ok = (new_class >= 1 && new_class <= 4) ||
                        (new_class == class_sniper && n == 1 && side_has_tech(s, tech_LasSight)) ||
                        (new_class == class_mortar && n == 2 && side_has_tech(s, tech_Mortar)) ||
                        (new_class == class_bazooker && n == 3 && side_has_tech(s, tech_Bazooka));
        if (!ok) return false;
    } else if (t == classtype_apeman) {
        // An apeman soldier asking for class_soldier would be rewritten to the class it already
        // has. The equality test at the top cannot catch that, because it runs before the rewrite.
        if (person->class_ == class_apeman_soldier && new_class == class_soldier) return false;
        if (person->class_ == class_apeman_engineer && new_class == class_engineer) return false;
        // Writes through the caller's reference before the technology tests, so the caller may see
        // the rewritten class even when the answer is false.
        if (new_class == class_soldier) new_class = class_apeman_soldier;
        if (new_class == class_engineer) new_class = class_apeman_engineer;
        switch (new_class) {
            case class_apeman:
                break;
            case class_apeman_soldier:
                if (!side_has_tech(s, tech_ApeAgres) || n == 1) return false;
                break;
            case class_apeman_engineer:
                if (!side_has_tech(s, tech_ApePsych) || n == 2) return false;
                break;
            case class_apeman_kamikaze:
                if (!side_has_tech(s, tech_ApeBrain) || n != 2) return false;
                break;
            default:
                return false;
        }
    } else {
        return false;
    }
    switch (new_class) {
        case class_soldier: case class_sniper: case class_mortar: case class_bazooker:
        case class_apeman_soldier: case class_apeman_kamikaze:
            return k == b_armoury || k == b_barracks;
        case class_engineer: case class_apeman_engineer:
            return k == b_depot || k == b_warehouse || k == b_fort;
        case class_mechanic:
            return k == b_workshop || k == b_factory;
        case class_scientistic:
            return k == b_lab || k == b_lab_half || k == b_lab_full;
        default:
            // A change to plain class_apeman ends here, so any kind of building will do for it.
            return true;
    }
}

// ---- Changes ----

void recount_cargo(pjednotka v) {
    if (!is_vehicle(v)) return;
    // Slot 0 is the total that has_cargo and can_load_cargo read, so this must run after any
    // change to slots 1 to 4.
    v->cargo[0] = v->cargo[1] + v->cargo[2] + v->cargo[3] + v->cargo[4];
    request_panel_refresh(v, false);
}

void purge_enter_tasks(pjednotka u) {
    // While anyone is still inside, the tasks are left alone.
    if (!u || u->occupant_count != 0) return;
    // Walking by the address of the link lets the head node be removed like any other, without a
    // special case.
    ttasknode** link = &u->tasks;
    while (*link) {
        ttasknode* node = *link;
        if (node->letter == 'M' || node->letter == 'e') {
            *link = node->next;
            // The link already points at the next node by now and does not advance, so two
            // matching tasks in a row are both removed.
            delete node;
        } else {
            link = &node->next;
        }
    }
}

void leave_building(pjednotka carrier, pjednotka unit) {
    if (!remove_occupant(carrier, unit)) {
        // The occupant list was tried first, so only the driver place remains. The throw happens
        // before `inside` or the driver field is changed here.
        if (!carrier || !unit || carrier->driver != unit) throw Exception("Leave building error!");
        carrier->driver = nullptr;
    }
    unit->inside = nullptr;
    request_panel_refresh(carrier, false);
    // Must follow the removal, since purge_enter_tasks does nothing while the occupant count is
    // above zero.
    purge_enter_tasks(carrier);
}

pjednotka best_apeman_inside(pjednotka unit) {
    if (!unit) return nullptr;
    std::array<pjednotka, max_occupants + 1> inside{};
    size_t count = 0;
    if (unit->kind == kind_building) {
        // Occupants are numbered from 1, and clamping the count keeps the reads and the local
        // array within max_occupants.
        const size_t n = std::min<size_t>(unit->occupant_count, max_occupants);
        for (size_t i = 1; i <= n; ++i) inside[count++] = unit->occupants[i];
    } else if (unit->driver) {
        // Units other than buildings offer only their driver as a candidate.
        inside[count++] = unit->driver;
    }
    for (size_t i = 0; i < count; ++i) {
        if (inside[i] && inside[i]->class_ == class_apeman) return inside[i];
    }
    // The outer loop runs over classes, so class outranks place: with a soldier in place 1 and an
    // engineer in place 2, the engineer is returned.
    for (uint8_t cls : {class_apeman_engineer, class_apeman_soldier, class_apeman_kamikaze}) {
        for (size_t i = 0; i < count; ++i) {
            if (inside[i] && inside[i]->class_ == cls) return inside[i];
        }
    }
    return nullptr;
}

}  // namespace vnta
