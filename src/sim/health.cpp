/*
 * Runs the injury, bleeding, death and recovery of placed units, and also handles healing, corpse
 * ageing and the step back of a unit. update_health visits the units by id and hands them to the
 * routine of their kind. These share the counter dying: 0 means up, above 0 it counts the ticks
 * spent down, and below 0 the unit is dead. A unit goes down when hp reaches hranice_umirani, and
 * heal_unit or the update routines bring it back. Derived values are renewed through refresh,
 * which takes the unit off the map and puts it back.
 */
#include "sim/cargo_drops.hpp"
#include "sim/health.hpp"

#include <algorithm>

#include "zuve/event_table.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_threads.hpp"
#include "sim/base_rules.hpp"
#include "sim/experience.hpp"
#include "world/game_globals.hpp"
#include "sim/hits.hpp"
#include "world/move_costs.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "sim/unit_actions.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_tasks.hpp"
#include "sim/weapon_links.hpp"
#include "world/bases.hpp"
#include "world/corpses.hpp"
#include "world/def_buildings.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_grid.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

namespace {

constexpr int32_t upg_tau_field = 36;
constexpr int32_t upg_teleport_throw = 40;
constexpr int32_t action_construction = 18;
constexpr int32_t action_suspended = 29;
constexpr int32_t text_depot_damaged = 387;

// Off the map with its sight, new derived values (its own and its container's), back on.
void refresh(pjednotka u) {
    // A person inside another unit holds no hex, so there is nothing to take off the map or put
    // back.
    const bool on_map = u->placed && !(u->kind == kind_person && u->inside);
    // The unit must leave the map while its old values still hold, because its sight is removed
    // with them and added again with the new ones.
    if (on_map) vacate_hexes_at_position(u, true);
    update_unit_and_container_stats(u);
    if (on_map) Place_unit(u, true);
}

void set_only_task(pjednotka u, uint8_t letter) { set_single_task(u, 0)->letter = letter; }

// Whether the tau field of the side slows this bleeding tick (counter `n`).
bool tau_field_skips(pjednotka u, int32_t n) {
    // Applies to nations 0 and 3 on a side other than 0 that has the technology.
    if (!(u->nation == 0 || u->nation == 3) || u->side == 0 || !side_has_tech(u->side, tech_TauField)) return false;
    // An undefined or over-large upgrade would give a divisor of 0.
    const int32_t upgrade = upgrade_value(upg_tau_field, u->side);
    // An upgrade of 25 gives 4, so three of four bleeding ticks are skipped. 100 or more gives 1
    // and skips none.
    const int32_t every = upgrade > 0 ? std::max(1, 100 / upgrade) : 1;
    return n % every != 0;
}

// Ends the downed state. update_person passes free_tasks as true after a recovery of hp or stun,
// and false when a stimulant gets the person up while hp is still low.
void stand_up(pjednotka u, bool free_tasks) {
    u->dying = 0;
    u->action = 0;
    u->action_started = 1;
    u->action_progress = 1;
    refresh(u);
    if (free_tasks) free_unit_tasks(u);
    raise_event_1(zuve_event::UnitGoesFromRed, u->id);
}

void person_falls(pjednotka u) {
    // A person who is stunned while hp is still above the limit raises the sleep event instead.
    raise_event_1(u->hp <= hranice_umirani ? zuve_event::UnitGoesToRed : zuve_event::UnitGoesToSleep, u->id);
    if (u->class_ == class_baggie) play_special_sound(u, 7);
    u->dying = 1;
    free_unit_tasks(u);
    replace_unit_references(u, nullptr, "l");
    clear_unit_task_owners(u);
    unload_cargo(u);
    if (!u->inside) fall_turn(u);
    if (u == info_unit) {
        // The panel refresh is requested while info_unit still names this person, and the pointer
        // is cleared afterwards.
        request_panel_refresh(u, false);
        info_unit = nullptr;
    }
    // This class attacks its own position as it falls, after its tasks and cargo are gone.
    if (u->class_ == class_apeman_kamikaze) perform_attack(u, nullptr, u->x, u->y, 1, u->fire_kind);
}

void update_person(pjednotka u) {
    // The bleeding interval in ticks. An attribute of 3 gives 6; a value below 1 counts as 1,
    // which also keeps the remainders below from dividing by 0.
    const int32_t e = 2 * std::max<int32_t>(1, u->attributes[1]);
    // Slow recovery of 1 hp per 20 ticks, in the band between the two limits only. Below it hp
    // does not come back by itself.
    if (u->hp > hranice_zraneni && u->hp < hranice_zdravi && game_tick % 20 == 0) ++u->hp;
    if (u->dying > 0 && u->hp > hranice_umirani) {
        // Enough hp, but still down: the counter goes on until the stun has run out.
        ++u->dying;
        if (u->stun_ticks > 0) return;
        stand_up(u, true);
        return;
    }
    if (u->dying > 0) {
        ++u->dying;
        // While the person inside is down, an intact vehicle loses its tasks again in each tick,
        // so new orders do not last.
        if (pjednotka v = u->inside; v && v->kind == kind_vehicle && v->dying == 0) {
            free_unit_tasks(v);
            replace_unit_references(v, nullptr);
            clear_unit_task_owners(v);
        }
        if (!stop_action && u->dying % e == 0) {
            if (u->hp > 2) {
                // The tau field gets the number of the bleeding tick, not the raw counter. With e
                // = 6, ticks 6, 12 and 18 are passed as 1, 2 and 3.
                if (!tau_field_skips(u, u->dying / e)) u->hp -= 2;
            } else {
                u->hp = 0;
                // Death needs 0 hp and more than 36 ticks down. With e = 6, someone who reaches 0
                // hp early is marked dead at tick 42, the first bleeding tick past 36.
                if (u->dying > 36) u->dying = -1;
            }
        }
        if (u->hp > 0 && stim_keeps_up(u)) stand_up(u, false);
        return;
    }
    // A dead person (dying below 0) waits for his removal.
    if (u->dying < 0 || u->action != 0) return;
    // From here on the person is up but has too little hp or is stunned. A running action
    // postpones the fall, because the line above returns first.
    if (u->hp > hranice_umirani && u->stun_ticks <= 0) return;
    const bool drugged = stim_keeps_up(u);
    // Inside another unit the person does not fall; the tasks are replaced by a single one whose
    // letter depends on the container.
    if (u->inside && !drugged) {
        set_only_task(u, u->inside->kind == kind_vehicle ? 'U' : 'u');
        // In a container with 0 hp the person is put at exactly 1 hp, whatever the value was.
        if (u->inside->hp == 0) u->hp = 1;
    } else if (!drugged) {
        person_falls(u);
    } else if (!stop_action && game_tick % e == 0 && !tau_field_skips(u, game_tick / e)) {
        u->hp = std::max(0, u->hp - 2);
    }
}

pjednotka nearest_placed_depot(pjednotka u) {
    pjednotka best = nullptr;
    int32_t best_distance = 0;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka b = Jednotky[static_cast<size_t>(id)];
        if (!b || !b->placed || b->side != u->side || !is_depot_building(b)) continue;
        const int32_t d = hex_distance(u->x, u->y, b->x, b->y);
        // The strict comparison keeps the lowest id among depots at equal distance.
        if (!best || d < best_distance) {
            best = b;
            best_distance = d;
        }
    }
    return best;
}

void teleport_rescue(pjednotka u) {
    if (u->side == 0 || !side_has_tech(u->side, tech_LimTeleport) || u->nation != 3 || is_mastodont(u) ||
        u->control == control_remote || u->hp <= 0) {
        return;
    }
    const pjednotka depot = nearest_placed_depot(u);
    const int32_t r = upgrade_value(upg_teleport_throw, u->side);
    // Half the throw range is an integer division: with a range of 15, a depot closer than 7 hexes
    // stops the rescue.
    if (!depot || hex_distance(u->x, u->y, depot->x, depot->y) < r / 2) return;
    throw_unit(u, r, hex_direction_to(u->x, u->y, depot->x, depot->y));
    raise_event_1(zuve_event::SpontaneousTeleported, u->id);
    play_special_sound(u, 2);
}

void update_vehicle(pjednotka u) {
    if (u->dying < 0) {
        // Counts the ticks since death downwards: -1, -2 and so on.
        --u->dying;
        return;
    }
    if (u->dying > 0 && u->hp <= hranice_umirani) {
        ++u->dying;
        const int32_t defence = u->chassis <= def_chassis_last ? def_vehicles.chassis[u->chassis].defence : 0;
        // The bleeding interval grows with the defence of the chassis: a defence of 6 gives 4, so
        // 3 hp are lost in every fourth tick.
        const int32_t p = std::max(1, defence / 2 + 1);
        if (!stop_action && u->hp > 0 && u->dying % p == 0) u->hp = u->hp > 3 ? u->hp - 3 : 0;
        // Tested outside the bleeding step, so a vehicle at 0 hp is marked dead even while
        // stop_action holds back the loss.
        if (u->hp <= 0) u->dying = -1;
        // Repeated in each tick, which overrides orders given to the driver in the meantime.
        if (u->driver) set_only_task(u, 'U');
        return;
    }
    // An unfinished action postpones the breakdown. A vehicle that is already down gets no second
    // breakdown; heal_unit sets dying back to 0 once hp is above the limit.
    if (u->dying != 0 || u->hp > hranice_umirani || u->action != 0) return;
    u->dying = 1;
    raise_event_1(zuve_event::UnitGoesToRed, u->id);
    free_unit_tasks(u);
    replace_unit_references(u, nullptr, "k");
    clear_unit_task_owners(u);
    refresh(u);
    if (has_double_laser(u)) unlink_double_laser(u, nullptr, true);
    if (has_time_lapser(u)) remove_time_lapser_field(u);
    if (u->driver) {
        set_only_task(u, 'U');
    } else if (u->vehicle_type == vehicle_type_mastodont) {
        step_back(u);
    }
    // Comes after the step back, so the distance to the depot is measured from the final position.
    teleport_rescue(u);
    if (u == info_unit) request_panel_refresh(u, false);
}

bool relinks_extensions(pjednotka b) {
    const int32_t k = unit_building_kind(b);
    return k == b_workshop || k == b_factory || is_extension_kind(k);
}

void building_work_changed(pjednotka b) {
    if (relinks_extensions(b)) link_factory_extensions(b->side);
    update_bases(b->base);
    if (b->selected && hit_hooks.building_sounds) hit_hooks.building_sounds(b);
}

void update_building(pjednotka u) {
    if (u->hp < 0) u->hp = 0;
    const int32_t kind = unit_building_kind(u);
    // Runs before the test for a destroyed building, so its occupants are still dealt with. The
    // slots count from 1.
    if (u->occupant_count > 0 && (u->hp <= hranice_umirani || u->action == action_construction)) {
        for (size_t i = 1; i <= u->occupant_count && i <= max_occupants; ++i) {
            const pjednotka o = u->occupants[i];
            if (!o) continue;
            if (!o->tasks) o->plan_flag = 0;
            // The task is pushed only when it is not already in front, otherwise it would pile up
            // tick after tick.
            if (!(o->tasks && o->tasks->letter == 'u')) push_task(o, 0)->letter = 'u';
            // At 0 building hp an occupant loses 20 hp per tick but keeps at least 1, so 15
            // becomes 1.
            if (u->hp == 0) o->hp = std::max(1, o->hp - 20);
        }
    }
    if (u->dying < 0) {
        --u->dying;
        return;
    }
    const bool upgrade = u->btype < def_buildings.buildings.size() && def_buildings.buildings[u->btype].upgraded_from >= 0;
    // A new building starts with low hp, so it is not treated as damaged while it is being built.
    // An upgrade gets no such exception, and neither does a site with 0 hp.
    const bool growing = u->action == action_construction && u->hp > 0 && !upgrade;
    const bool damaged = u->hp <= hranice_umirani && u->dismantle <= 0 && !growing;
    if (damaged) {
        if (u->dying == 0) {
            u->dying = 1;
            if (kind == b_turret || u->occupant_count > 0) refresh(u);
            raise_event_1(zuve_event::UnitGoesToRed, u->id);
            replace_unit_references(u, nullptr, "Y");
            if (is_depot_kind(kind)) {
                detach_base_buildings(u->base);
                if (u->side == your_side && presentation_hooks.add_hint_message) {
                    presentation_hooks.add_hint_message(u, text_depot_damaged, 2, 30000, 0);
                }
            }
        }
        // Tested in each tick, not just the first, so an action begun while damaged is suspended
        // too. Without the test, suspend would be overwritten by action_suspended and the saved
        // action lost.
        if (u->action != action_suspended) {
            u->suspend = u->action;
            if (u->action == 0) {
                u->action_progress = 1;
                u->action_duration = 2;
            }
            u->action = action_suspended;
            building_work_changed(u);
        }
    } else {
        bool came_back = false;
        if (u->dying != 0) {
            u->dying = 0;
            came_back = true;
            if (kind == b_turret) refresh(u);
            raise_event_1(zuve_event::UnitGoesFromRed, u->id);
        }
        if (u->action == action_suspended) {
            u->action = u->suspend;
            if (u->action == 0) u->action_duration = 1;
            building_work_changed(u);
        }
        // The counterpart of detach_base_buildings above, run once the suspended action is back.
        if (came_back && is_depot_kind(kind)) relink_base_buildings(u->base);
    }
    if (u->dying > 0) {
        ++u->dying;
        // An armour of 6 gives 4, so 4 hp are lost whenever dying is a multiple of 4. The counter
        // was raised just above, so the tick of the damage already ends at 2.
        const int32_t p = std::max(1, u->armour / 2 + 1);
        if (!stop_action && u->hp > 0 && u->dying % p == 0) u->hp = u->hp > 4 ? u->hp - 4 : 0;
        if (u->hp <= 0) u->dying = -1;
    }
}

}  // namespace

void update_health() {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed) continue;
        if (u->amount > 0) --u->amount;
        switch (u->kind) {
            case kind_person: update_person(u); break;
            case kind_vehicle: update_vehicle(u); break;
            case kind_building: update_building(u); break;
            default: break;
        }
    }
}

void age_corpses() {
    for (tcorpse* c = corpses; c; c = c->next) {
        if (++c->age >= corpse_lifetime) {
            // The walk ends with the destroyed corpse, whose next pointer must not be read any
            // more. At most one corpse goes per call, and those behind it in the list do not age
            // in that call.
            destroy_corpse(c);
            return;
        }
    }
}

void heal_unit(pjednotka h, pjednotka p) {
    // The dead, units at 0 hp and units already at full health are refused, and the healer's
    // idle_ticks then stay untouched.
    if (!h || !p || p->dying < 0 || p->hp <= 0 || p->hp >= hranice_zdravi) return;
    const int32_t work = h->work_value;
    p->hp += work;
    unit_values_changed = true;
    if (p->hp >= hranice_zdravi) {
        p->hp = hranice_zdravi;
        if (hit_hooks.reaction) hit_hooks.reaction(h, 2, 14, false);
    }
    bool stood_up = false;
    if (p->hp > hranice_umirani && p->dying > 0) {
        p->dying = 0;
        p->action_started = 1;
        p->action_progress = 1;
        p->action = 0;
        refresh(p);
        free_unit_tasks(p);
        p->healer = h;
        stood_up = true;
    }
    // A side above 8 lies outside the attitude table and counts as not friendly.
    const bool friendly = h->side <= 8 && p->side <= 8 && side_attitudes[h->side][p->side] == att_friend;
    if (!friendly) {
        p->pool += work;
    } else if (p->pool < 0) {
        // A negative pool is paid off before healing brings experience: with -30 and a work of 50
        // it becomes 0 and this call gives none, the next one does.
        p->pool = std::min(0, p->pool + work);
    } else {
        gain_healing_experience(h, work, stood_up);
    }
    h->idle_ticks = 0;
}

void step_back(pjednotka u) {
    if (!u) return;
    // The direct opposite would be dir + 3; this is the direction next to it, so a unit facing 3
    // steps towards 1.
    const int32_t d = (u->dir + 4) % 6;
    vacate_hexes_at_position(u, true);
    const int32_t nx = u->x + hex_dx[static_cast<size_t>(d)], ny = u->y + hex_dy[static_cast<size_t>(d)];
    // The unit is off the map at this point, so its own hexes do not count as occupied. A cost of
    // 0 or less means no step.
    if (unit_hex_move_cost(u, u->x, u->y, d, nx, ny) > 0) {
        set_unit_position(u, nx, ny);
        u->move_step = static_cast<uint8_t>(d);
    } else {
        // 6 lies outside the directions 0..5 and marks that no step was made.
        u->move_step = 6;
    }
    Place_unit(u, true);
}

}  // namespace vnta
