/*
 * Takes units out of the game and frees the whole world at its end. `destroy_unit` is the centre:
 * it settles drops, weapon fields and links while the record is still whole, takes the unit off
 * the map, frees what its kind owns, then the record. It can call itself for units that go along,
 * such as part vehicles or people who find no room outside a fallen building. Requests made while
 * script events run wait in a shared queue that `carry_out_deferred_destroys` empties. Remote
 * control links are made and cut here too, since cutting them is part of a removal.
 */
#include "sim/unit_removal.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "platform/error.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/map_marks.hpp"
#include "world/move_costs.hpp"
#include "world/selection_state.hpp"
#include "sim/sight.hpp"
#include "world/task_list.hpp"
#include "sim/unit_placement.hpp"
#include "world/unit_predicates.hpp"
#include "zuve/script_threads.hpp"
#include "sim/weapon_links.hpp"
#include "world/bases.hpp"
#include "world/battle_flags.hpp"
#include "world/corpses.hpp"
#include "world/def_tuning.hpp"
#include "world/environment_objects.hpp"
#include "world/ground_spots.hpp"
#include "world/world_teardown.hpp"
#include "sim/unit_stats.hpp"
#include "sim/unit_creation.hpp"

namespace vnta {

namespace {

// A null person counts as carrying nothing, so a vehicle's driver can be passed without a test.
bool carries_artefact(const tclovek* person) {
    return person && person->cargo_kind == mat_artefact && person->cargo_amount > 0;
}

}  // namespace

// Only footprint kind 0 reads its hexes from the unit's own shape list, so only then is the shape
// freed.
void release_common(pjednotka obj) {
    if (obj->footprint_kind == 0) free_shape(obj->shape);
    free_unit_tasks(obj);
}

// Besides what it owns, the person is struck from whatever still holds him. `take_off_map` may
// have cut one end of that link already, so each end is compared with `obj` before it is cleared.
void release_person(pjednotka obj) {
    release_common(obj);
    if (obj->charge > 0) remove_map_mark_entry(obj->charge);
    if (pjednotka c = obj->inside) {
        if (c->kind == kind_vehicle && c->driver == obj) c->driver = nullptr;
        if (c->kind == kind_building) remove_occupant(c, obj);
        if (c->driver == obj) c->driver = nullptr;  // a building's single place
    }
    obj->inside = nullptr;
    if (unit_hooks.free_unit_pictures) unit_hooks.free_unit_pictures(obj);
}

void release_vehicle(pjednotka obj) {
    release_common(obj);
    if (unit_hooks.free_unit_pictures) unit_hooks.free_unit_pictures(obj);
}

// Frees the entrance and surroundings lists, so it must come after `take_off_map`, which searches
// both for a hex to put the builder on.
void release_building(pjednotka obj) {
    release_common(obj);
    free_shape(obj->entrances);
    free_shape(obj->surroundings);
    if (unit_hooks.free_unit_pictures) unit_hooks.free_unit_pictures(obj);
}

// Works in three stages: ties to people inside are cut, the hexes are vacated, and only then are a
// building's occupants set down. Until the vacating, the building still covers the hexes they are
// to stand on.
void take_off_map(pjednotka obj) {
    if (!obj) return;
    std::vector<pjednotka> released;  // persons taken out of a building, placed last
    bool person_in_vehicle = false;
    if (obj->kind == kind_person) {
        if (pjednotka c = obj->inside) {
            if (c->kind == kind_vehicle) {
                // The vehicle stays where it is and only loses its driver, so the vacating further
                // down is skipped. `obj->inside` is left set here and is cleared in
                // `release_person`.
                person_in_vehicle = true;
                c->driver = nullptr;
                replace_unit_references(c, nullptr);
                recolor_unit_palettes(c);
                update_unit_stats(c);
                if (c->hp > hranice_umirani) c->dying = 0;
            } else if (c->kind == kind_building) {
                replace_unit_references(c, nullptr);
                remove_occupant(c, obj);
                obj->inside = nullptr;
            }
        }
    } else if (obj->kind == kind_vehicle) {
        // The driver is not destroyed with the vehicle: he is left unplaced and inside nothing.
        if (pjednotka d = obj->driver) {
            d->placed = 0;
            d->inside = nullptr;
            obj->driver = nullptr;
        }
    } else if (obj->kind == kind_building) {
        // Occupants are numbered from 1, so a count of 3 copies entries 1 to 3. The copy is needed
        // because the array is emptied before the loop, which may itself destroy units.
        std::vector<pjednotka> inside(obj->occupants.begin() + 1, obj->occupants.begin() + 1 + obj->occupant_count);
        obj->occupants.fill(nullptr);
        obj->occupant_count = 0;
        int32_t place = 0;
        for (pjednotka o : inside) {
            ++place;
            if (!o) continue;
            // Cleared before anything else, so that destroying this occupant does not lead back to
            // the building's list.
            o->inside = nullptr;
            if (o->kind != kind_person) {
                destroy_unit(o, true);
                continue;
            }
            // The place number picks one of six directions: the first occupant gets 1, the fifth
            // 5, the sixth 0, and the seventh 1 again. Empty places are counted too. Two people
            // can thus be given the same hex, which the placement test at the end sorts out.
            o->x = obj->x + hex_dx[static_cast<size_t>(place % 6)];
            o->y = obj->y + hex_dy[static_cast<size_t>(place % 6)];
            o->moving = 0;
            o->action = 0;
            released.push_back(o);
        }
        // The builder goes to the first hex with a positive move cost, trying the entrances before
        // the surroundings. If neither list offers one, he is destroyed with the building.
        if (pjednotka b = obj->builder) {
            obj->builder = nullptr;
            bool found = false;
            for (const tshape* list : {obj->entrances.get(), obj->surroundings.get()}) {
                if (!list || found) continue;
                for (const tshapeitem& item : list->items) {
                    const int32_t hx = obj->x + item.x, hy = obj->y + item.y;
                    if (hex_move_cost(hx, hy, 6) > 0) {
                        b->x = hx;
                        b->y = hy;
                        found = true;
                        break;
                    }
                }
            }
            if (!found) {
                destroy_unit(b, true);
            } else {
                if (b->plan_flag) {
                    // The planned position moves along with him, so it does not keep pointing at
                    // the old place.
                    b->mode_x = b->x;
                    b->mode_y = b->y;
                }
                b->inside = nullptr;
                b->action_started = 1;
                b->placed = 1;
                Place_unit(b, true);
                update_unit_stats(b);
            }
        }
        if (const tbase* base = base_by_number(obj->base); base && base->depot == obj && unit_hooks.depot_removed) {
            unit_hooks.depot_removed(obj);
        }
    }
    if (!person_in_vehicle) vacate_unit_hexes_with_surroundings(obj, true);
    for (pjednotka p : released) {
        // Losing the building costs each person 200 hit points, never going below 0: 700 becomes
        // 500 and 150 becomes 0.
        p->hp = std::max(0, p->hp - 200);
        update_unit_stats(p);
        p->action_started = 1;
        // Tested one by one, after the earlier people have been placed, so a person whose hex was
        // just taken by another does not fit and is destroyed.
        if (can_place_unit(p)) {
            p->placed = 1;
            Place_unit(p, true);
        } else {
            // With `placed` at 0, `destroy_unit` does not try to take him out of hexes he never
            // entered.
            p->placed = 0;
            destroy_unit(p, true);
        }
    }
    if (obj->kind == kind_building) request_panel_refresh(info_unit, true);
}

// The order of the steps matters: everything that reads the unit or its links comes before the
// record goes in step 16, and the later steps use only values copied beforehand. Null, and a
// record already released in a teardown, are ignored. The caller must not use `obj` afterwards.
void destroy_unit(pjednotka obj, bool create_dead_unit_record, bool /*force*/) {
    if (!obj || released_in_teardown(obj)) return;
    try {
        // 1. A dead-unit record is simply dropped.
        if (obj->dead_unit) {
            release_record(obj);
            return;
        }
        // 2. The unit being stepped goes when its step ends.
        if (obj->id != 0 && stepping_unit_id == obj->id) {
            // Only the number is noted and the record stays valid for the rest of the step. A
            // stepping number of 0 means no unit is being stepped, so units without a number never
            // end up here.
            deferred_destroy_id = obj->id;
            return;
        }
        // 3. The memorial of a fallen person; in multiplayer every peer skips the number the
        // owner gives it, so unit numbers stay the same everywhere.
        if (create_dead_unit_record && game_running && obj->kind == kind_person &&
            (obj->side == your_side || multiplayer)) {
            if (obj->side == your_side) {
                create_dead_unit(obj);
                if (unit_hooks.log_fallen_person) unit_hooks.log_fallen_person(obj);
            } else if (const int32_t skipped = take_next_unit_id(); skipped != 0) {
                Jednotky[static_cast<size_t>(skipped)] = nullptr;
            }
        }
        // 4. Pending order targets of the command panel.
        if ((your_side == 0 || obj->side == your_side) && unit_hooks.clear_order_targets) unit_hooks.clear_order_targets();
        // 5. What falls to the ground.
        const int32_t x0 = obj->x, y0 = obj->y;
        // Position and direction are copied because step 8 overwrites them for a moment and step
        // 17 needs the position after the record is gone.
        const uint8_t dir0 = obj->dir;
        int32_t artefact = 0;
        if (obj->kind == kind_person && carries_artefact(obj)) {
            artefact = 1;
        } else if (obj->kind == kind_vehicle) {
            // Ten units of cargo make one artefact, rounded down: 25 gives 2 and 7 gives 0. The
            // driver's own artefact counts only when the vehicle's cargo is exactly 0, and then as
            // 1 whatever the amount.
            artefact = obj->cargo[mat_artefact] / 10;
            if (obj->cargo[mat_artefact] == 0 && carries_artefact(obj->driver)) artefact = 1;
        }
        // 6. Weapon fields.
        if (has_double_laser(obj)) {
            unlink_double_laser(obj, nullptr, true);
        } else if (has_time_lapser(obj)) {
            remove_time_lapser_field(obj);
        }
        // 7. Links.
        if (obj->kind == kind_vehicle && obj->control == control_remote && obj->remote_driver) {
            // A placed vehicle is vacated and entered again by this call, so it has to come before
            // the unit is taken off the map.
            unlink_remote_vehicle(obj);
        } else if (obj->kind == kind_person && obj->remote_count > 0) {
            release_remote_vehicles(obj);
        } else if (is_teleport(obj) && obj->teleport_exit_x != 0) {
            remove_map_mark(obj->teleport_exit_x, obj->teleport_exit_y, mark_teleport_exit);
        } else if (obj->action == 52 || (obj->action == 29 && obj->suspend == 52)) {
            if (pjednotka other = obj->action_ref) {
                // The reference is dropped before the other unit is destroyed, and its `placed` is
                // zeroed so that its removal skips the map.
                obj->action_ref = nullptr;
                other->placed = 0;
                destroy_unit(other, false);
            }
        }
        // 8. A unit leaving its place half-way is vacated once more from where it started.
        if (obj->action == 45 && obj->action_progress < obj->action_duration / 2) {
            // Vacating works from the unit's own position, so the starting hex and direction are
            // put in for the call and the real ones restored after it. With a duration of 10 this
            // applies while progress is below 5.
            obj->x = obj->action_par[0];
            obj->y = obj->action_par[1];
            obj->dir = static_cast<uint8_t>(obj->action_par[2]);
            vacate_hexes_at_position(obj, false);
            obj->x = x0;
            obj->y = y0;
            obj->dir = dir0;
        }
        // 9. Selection.
        if (info_unit == obj) {
            request_panel_refresh(obj, true);
            if (main_selected_unit == obj) {
                main_selected_unit = nullptr;
                selection_count = 0;
            }
            info_unit = nullptr;
        }
        if (main_selected_unit == obj) {
            request_panel_refresh(obj, true);
            main_selected_unit = nullptr;
        }
        // 10. Its requests and tasks.
        clear_unit_task_owners(obj);
        free_unit_tasks(obj);
        // 11. A crate or resource heap.
        if (obj->kind == kind_crate) {
            // A crate takes this short way out: it was placed without sight, so it is vacated
            // without sight, and none of the later steps apply to it.
            replace_unit_references(obj, nullptr);
            if (obj->placed) vacate_hexes_at_position(obj, false);
            if (unit_hooks.free_unit_pictures) unit_hooks.free_unit_pictures(obj);
            release_record(obj);
            return;
        }
        // 12. Everything that refers to it.
        units_changed = true;
        // Called before the references are replaced, so the hook still finds them in place.
        if (unit_removed_hook) unit_removed_hook(obj);
        replace_unit_references(obj, nullptr);
        // Only a remote-controlled vehicle takes its part vehicles with it; the parts of a
        // behemoth (computer control) stay and lose their link to it.
        if (obj->kind == kind_vehicle && obj->control == control_remote) {
            for (size_t i = 1; i <= behemoth_parts; ++i) {
                if (pjednotka part = obj->parts[i]) {
                    // The slot is emptied before the part is destroyed, so the vehicle never holds
                    // a pointer to a freed part.
                    obj->parts[i] = nullptr;
                    destroy_unit(part, false);
                }
            }
        }
        // 13. Off the map.
        if (obj->placed) {
            take_off_map(obj);
        } else if (obj->kind == kind_person && obj->inside && obj->inside->kind == kind_vehicle) {
            // A person who is not placed himself may still sit in a placed vehicle. Its sight is
            // taken back while he is aboard, then both ends of the link are cut.
            pjednotka v = obj->inside;
            if (v->placed) unit_sight_both_hexes(v, false);
            if (v->driver == obj) v->driver = nullptr;
            obj->inside = nullptr;
        } else if (obj->kind == kind_vehicle && obj->driver) {
            obj->driver->inside = nullptr;
            obj->driver = nullptr;
        }
        // 14. Sounds.
        if (unit_hooks.cancel_unit_sounds) unit_hooks.cancel_unit_sounds(obj);
        // 15. Per kind.
        const bool building = obj->kind == kind_building;
        // The kind was copied into `building` beforehand because step 18 runs when the record no
        // longer exists.
        switch (obj->kind) {
            case kind_person: release_person(obj); break;
            case kind_vehicle: release_vehicle(obj); break;
            case kind_building: release_building(obj); break;
            default: break;
        }
        // 16. The record.
        destroy_unit_structure(obj);
        // 17. The dropped artefact.
        if (artefact > 0 && unit_hooks.drop_artefact) unit_hooks.drop_artefact(x0, y0, artefact);
        // 18. Factory extensions and base power.
        if (building && unit_hooks.building_removed) unit_hooks.building_removed();
    } catch (const std::exception& e) {
        // The message gets the procedure's heading in front. Steps already carried out are not
        // undone.
        throw Exception(
            std::string("procedure destroy_unit(obj:pjednotka; CreateDeadUnit: Boolean = True; Force: Boolean = False); ") +
            e.what());
    }
}

// Returns false and changes nothing when there is no link to cut. The controller's vehicles are
// counted again only after the pointer is cleared, so this one is no longer among them.
bool unlink_remote_vehicle(pjednotka vehicle) {
    if (!vehicle || vehicle->kind != kind_vehicle || vehicle->control != control_remote || !vehicle->remote_driver) {
        return false;
    }
    pjednotka former = vehicle->remote_driver;
    vehicle->remote_driver = nullptr;
    count_remote_vehicles(former);
    units_changed = true;
    if (vehicle->placed) {
        // The vehicle leaves the hexes before its stats change and returns after, so its sight is
        // taken back with the old stats and added with the new.
        vacate_unit_hexes(vehicle, true);
        update_unit_stats(vehicle);
        occupy_unit_hexes(vehicle, true);
    }
    return true;
}

// Goes through the numbered units, from 1 up, and unlinks the placed vehicles this person
// controls. Unlinking does not alter the table, so the loop can go on over it.
void release_remote_vehicles(pjednotka person) {
    if (!person) return;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka v = Jednotky[static_cast<size_t>(id)];
        if (v && v->kind == kind_vehicle && v->placed && v->remote_driver == person) unlink_remote_vehicle(v);
    }
}

// An earlier controller is dropped first and does not come back if the new link fails. The result
// is false for a wrong kind of vehicle or when the person cannot take one more.
bool link_vehicle_to_human(pjednotka vehicle, pjednotka person) {
    if (!vehicle || !person || vehicle->kind != kind_vehicle || vehicle->control != control_remote) return false;
    if (vehicle->remote_driver) unlink_remote_vehicle(vehicle);
    vehicle->remote_driver = person;
    bool linked = true;
    // The link is set before the count so that the new vehicle is included in it; a refusal takes
    // the link back.
    if (!count_remote_vehicles(person)) {
        vehicle->remote_driver = nullptr;
        linked = false;
    }
    if (vehicle->placed) {
        vacate_unit_hexes(vehicle, true);
        update_unit_stats(vehicle);
        occupy_unit_hexes(vehicle, true);
    }
    return linked;
}

namespace {
// Destructions asked for during event handlers: the id and the record it named then.
struct tdeferreddestroy {
    int32_t id;
    pjednotka unit;
    bool dead_unit_record;
};
// Filled by `defer_destroy_unit`, emptied by `carry_out_deferred_destroys`, and dropped
// unprocessed by `free_world`.
std::vector<tdeferreddestroy> deferred_destroys;
}  // namespace

// Null is ignored, and once the queue holds four times `max_units` entries further requests are
// dropped without notice.
void defer_destroy_unit(pjednotka unit, bool create_dead_unit_record) {
    // A second request for the same unit is skipped when it comes to it (the record is gone).
    if (unit && deferred_destroys.size() < static_cast<size_t>(max_units) * 4) {
        deferred_destroys.push_back({unit->id, unit, create_dead_unit_record});
    }
}

// While an event handler is running, the unit must outlive the call because the handler may still
// use it, so the request is queued. Otherwise the unit goes at once.
void destroy_unit_for_script(pjednotka unit, bool create_dead_unit_record) {
    if (!unit) return;
    if (zuve_event_depth > 0) {
        defer_destroy_unit(unit, create_dead_unit_record);
    } else {
        destroy_unit(unit, create_dead_unit_record, false);
    }
}

void carry_out_deferred_destroys() {
    // A destruction may raise events whose handlers ask for more: taken round by round until none
    // is left, with a bound for handlers that keep asking.
    for (int32_t round = 0; round < max_units && !deferred_destroys.empty(); ++round) {
        // The queue is moved into a local list because `destroy_unit` may add to it during the
        // loop, which would upset the iteration. New requests are taken in the next round.
        const auto list = std::move(deferred_destroys);
        deferred_destroys.clear();
        for (const tdeferreddestroy& d : list) {
            // The stored pointer may be stale, so it is only compared with the table entry for its
            // number and not followed until they match. A unit with number 0 is passed over.
            if (d.id > 0 && d.id <= jednotky_max_id && d.id <= max_units && Jednotky[static_cast<size_t>(d.id)] == d.unit) {
                destroy_unit(d.unit, d.dead_unit_record, false);
            }
        }
    }
    // Whatever is left when the bound on rounds is reached is thrown away.
    deferred_destroys.clear();
}

void free_world() {
    // Every record goes: references between them are left as they are (world/world_teardown.hpp).
    struct tteardown {
        // Tied to a local object so that the teardown state ends even when something below throws.
        tteardown() { begin_world_teardown(); }
        ~tteardown() { end_world_teardown(); }
    } teardown;
    sight_obstacles_changed();  // the recorded sights name records and hexes that go
    // Must be 0 before the loop below, or `destroy_unit` would merely postpone the unit that was
    // being stepped.
    stepping_unit_id = 0;
    deferred_destroy_id = 0;
    deferred_destroys.clear();
    free_all_ground_spots();
    destroy_all_corpses();
    for (int32_t id = 1; id <= jednotky_max_id && id <= max_units; ++id) {
        if (pjednotka u = Jednotky[static_cast<size_t>(id)]) destroy_unit(u, false);
    }
    while (unlisted_units) destroy_unit(unlisted_units->unit, true);
    // Objects are numbered from 1, so the count is also the index of the last one. Taking the last
    // leaves no gap to fill, and the record is deleted here because the list does not free it.
    while (environment_count > 0) {
        tenvironment_object* obj = environment_objects[static_cast<size_t>(environment_count)];
        if (creation_hooks.free_environment_pictures) creation_hooks.free_environment_pictures(obj);
        remove_env_object(obj);
        delete obj;
    }
    for (int32_t n = battle_flag_count; n >= 1; --n) remove_battle_flag(n);
    Jednotky.fill(nullptr);
    jednotky_max_id = 0;
    clear_bases();
    // The map goes last, since removing units and objects above still works on its hexes.
    free_map(map_geometry);
}

}  // namespace vnta
