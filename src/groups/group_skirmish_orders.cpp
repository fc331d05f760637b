// The orders of a Skirmish planning step: the demands and their workers become unit tasks.
#include "groups/group_skirmish_planner.hpp"
#include "world/task_list.hpp"
#include "world/def_buildings.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// Tasks given by the computer opponent are not the player's orders.
constexpr int32_t plan = 0;

// Queues a task behind those the unit already has and returns the node so the caller can fill in
// coordinates and parameters. Callers that want a fresh start clear the list first.
ttasknode* append(pjednotka u, uint8_t letter, pjednotka target = nullptr) {
    ttasknode* t = append_task(u, plan);
    t->letter = letter;
    t->target = target;
    return t;
}

// Unlike append, leaves this as the unit's single task, so a call to append after it builds a
// sequence starting here.
ttasknode* replace(pjednotka u, uint8_t letter, pjednotka target = nullptr) {
    ttasknode* t = set_single_task(u, plan);
    t->letter = letter;
    t->target = target;
    return t;
}

// A move to an area: no hex, no unit, the area number.
void append_area_move(pjednotka u, int32_t area) { append(u, 'M')->param2 = area; }

// A demand need not come from a strategy item: an index outside the list gives nullptr, which
// is_fort_item answers with false and item_kind with 0.
const tmcsitem* item_of(const tmcskirmish& s, const tmcdemand& d) {
    return d.item >= 0 && d.item < static_cast<int32_t>(s.strategy.size()) ? &s.strategy[static_cast<size_t>(d.item)] : nullptr;
}

bool is_fort_item(const tmcsitem* it) {
    return it && (it->type == mcs_item_fort || it->type == mcs_item_fort_upgrade);
}

// The building kind an item builds: a building item's own, a fortification's from the definition.
int32_t item_kind(const tmcsitem* it, const tmcdemand& d) {
    if (!it) return 0;
    if (is_fort_item(it)) return building_kind(d.definition);
    return it->byte_value;
}

// Gives 0 for anything but a person, so callers can compare classes without first sorting out the
// vehicles.
int32_t worker_class(pjednotka u) { return is_person(u) ? u->class_ : 0; }

// What is ordered depends on the target's current action; in an action not listed here neither the
// target nor the workers get new tasks in this step.
void order_build_with_target(const tmcskirmish& s, tmcdemand& d) {
    const pjednotka target = d.target;
    const tmcsitem* it = item_of(s, d);
    switch (target->action) {
        case 0: {
            // A fortification is started by a letter of its own for bunker and turret; any other
            // kind just has its tasks cleared. Other items use 'b' with the building kind as
            // parameter.
            if (is_fort_item(it)) {
                const int32_t k = building_kind(d.definition);
                if (k == b_bunker) replace(target, '2');
                else if (k == b_turret) replace(target, '3');
                else free_unit_tasks(target);
            } else {
                replace(target, 'b')->param1 = item_kind(it, d);
            }
            for (int32_t i = 0; i < d.worker_count; ++i)
                if (pjednotka u = unit_by_id(d.workers[static_cast<size_t>(i)])) replace(u, 'M', target);
            return;
        }
        case 18: {
            const pjednotka building = d.building;
            for (int32_t i = 0; i < d.worker_count; ++i) {
                pjednotka u = unit_by_id(d.workers[static_cast<size_t>(i)]);
                if (!u) continue;
                const int32_t position = i + 1;
                // Counts from 1 because it is compared with a skill below: the first worker needs
                // skill 1, the third needs 3.
                const int32_t cls = worker_class(u);
                pjednotka stand = u;
                if (!is_person(u) || cls == 0 || cls == class_engineer || cls == class_apeman_engineer) {
                    free_unit_tasks(u);
                } else if (cls == class_apeman || cls == class_apeman_soldier || cls == class_apeman_kamikaze) {
                    // Asking for class_engineer is enough here, since mc_skirmish_retrain turns it
                    // into the apeman class for an apeman.
                    if (building) stand = mc_skirmish_retrain(u, building, class_engineer);
                    else free_unit_tasks(u);
                } else if (u->skills[2] >= position && target->action_progress < target->action_duration / 2 &&
                           building && unit_can_act(building)) {
                    stand = mc_skirmish_retrain(u, building, class_engineer);
                } else {
                    free_unit_tasks(u);
                }
                // Must go to stand, not u: a worker sitting in a vehicle may have been replaced by
                // that vehicle, whose list now holds the follow-up tasks.
                append(stand, 'h', target);
            }
            return;
        }
        case 26:
        case 30:
            // The 'x' has to stand ahead of the 'b', so replace comes first and append second.
            replace(target, 'x');
            append(target, 'b')->param1 = item_kind(it, d);
            for (int32_t i = 0; i < d.worker_count; ++i)
                if (pjednotka u = unit_by_id(d.workers[static_cast<size_t>(i)])) replace(u, 'M', target);
            return;
        default: return;
    }
}

// Uses the first worker only and relies on mc_skirmish_orders having skipped demands without
// workers. A person who is not an engineer is sent for retraining and gets no 'B' in this step.
void order_build_site(const tmcskirmish& s, tmcdemand& d) {
    pjednotka u = unit_by_id(d.workers[0]);
    if (!u) return;
    const tmcsitem* it = item_of(s, d);
    if (is_vehicle(u) || worker_class(u) == class_engineer) {
        int32_t def = d.definition;
        if (!is_fort_item(it) && it) {
            const int32_t kind = it->byte_value;
            // Kinds 9 to 15 share the definition of kind 6, so 12 looks up 6 while 8 and 16 look
            // up themselves. Fortifications and demands without an item keep the demand's own
            // definition.
            def = find_building_def(kind >= 9 && kind <= 15 ? 6 : kind, u->nation);
        }
        def = base_building_def(def, u->nation);
        pjednotka stand = mc_skirmish_free_worker(u);
        ttasknode* t = append(stand, 'B');
        t->x = d.x;
        t->y = d.y;
        t->param1 = def;
        t->param2 = d.direction;
    } else if (is_person(u) && d.building) {
        mc_skirmish_retrain(u, d.building, class_engineer);
    }
}

void order_factory(const tmcskirmish& s, tmcdemand& d) {
    const pjednotka f = d.building;
    if (!f) return;
    bool noted = false;
    for (int32_t i = 0; i < d.worker_count; ++i) {
        pjednotka u = unit_by_id(d.workers[static_cast<size_t>(i)]);
        if (!u) continue;
        // Apemen keep their class and are only sent inside; one already there is left alone, so
        // his tasks are not restarted.
        if (human_class_type(u) == classtype_apeman) {
            if (u->inside != f) append(mc_skirmish_free_worker(u), 'e', f);
        } else {
            mc_skirmish_retrain(u, f, class_mechanic);
            // Retraining only queues tasks, so this tells whether the worker is in the factory
            // now. He counts even if his class change is still waiting in the queue.
            if (u->inside == f) noted = true;
        }
    }
    free_unit_tasks(f);
    if (!noted) return;
    // Packs four values into two parameters, the first of each pair in the low part, which must
    // stay below 256. With x 3 and y 2 param1 is 515; with direction 4 and definition 1 param2 is
    // 260.
    const auto produce = [&d](pjednotka unit) {
        ttasknode* t = append(unit, 'j');
        t->param1 = d.x + 256 * d.y;
        t->param2 = d.direction + 256 * d.definition;
    };
    const tmcsitem* it = item_of(s, d);
    if (f->action == 30) {
        append(f, 'x');
        produce(f);
    } else if (f->action == 23) {
        // Already producing.
    } else if (is_fort_item(it)) {
        // For a fortification the order goes to the target, pointing at the factory, and the
        // factory itself gets no 'j'. The low part of param2 stays 0.
        if (d.target) replace(d.target, 'W', f)->param2 = 256 * d.definition;
    } else {
        produce(f);
    }
}

// The demand's x carries the technology number here, not a coordinate.
void order_lab(tmcdemand& d) {
    const pjednotka lab = d.building;
    if (!lab) return;
    free_unit_tasks(lab);
    if (lab->action != 26) {
        append(lab, 'i')->param1 = d.x;
    } else if (lab->research != d.x) {
        // Reached only when the lab is busy with another technology. If it already researches the
        // wanted one, nothing is queued and the work runs on.
        append(lab, 'x');
        append(lab, 'i')->param1 = d.x;
    }
    for (int32_t i = 0; i < d.worker_count; ++i) {
        pjednotka u = unit_by_id(d.workers[static_cast<size_t>(i)]);
        if (!u) continue;
        if (human_class_type(u) == classtype_apeman) {
            if (u->inside != lab) append(mc_skirmish_free_worker(u), 'e', lab);
        } else {
            mc_skirmish_retrain(u, lab, class_scientistic);
        }
    }
}

// Spreads the workers over the crate candidates by lowering a candidate's weight with each worker
// sent, so later workers move on once it is used up.
void order_crates(const tmcskirmish& s, tmcsworkarea& w, tmcdemand& d) {
    if (s.need_crates && d.worker_count > 0) w.crate_worker = d.workers[0];
    const pjednotka depot = d.building;
    int32_t k = 0;
    // Keeps k on the first candidate with weight left. It only moves forward, and k equal to
    // candidate_count means there is nothing more to fetch.
    const auto skip_spent = [&w, &k] {
        while (k < w.candidate_count && w.candidates[static_cast<size_t>(k)].weight < 1) ++k;
    };
    skip_spent();
    for (int32_t i = 0; i < d.worker_count; ++i) {
        pjednotka u = unit_by_id(d.workers[static_cast<size_t>(i)]);
        if (!u) continue;
        const int32_t cls = worker_class(u);
        if (is_vehicle(u) || cls == class_engineer || cls == class_apeman_engineer) {
            // A vehicle counts for its free room, a person for 1. With a weight of 150, a vehicle
            // carrying 20 lowers it to 70; an empty one then brings it to -30 and the candidate is
            // skipped.
            const int32_t lowering = is_vehicle(u) ? 100 - u->cargo[0] : 1;
            if (k < w.candidate_count && can_load_cargo(u, 10)) {
                int32_t kept = -1;
                // A worker whose first task already leads to a candidate with weight left keeps
                // it, so repeated planning does not restart his trip. The weight is still lowered
                // for him.
                const ttasknode* head = u->tasks;
                if (head && (head->letter == 'P' || head->letter == 's')) {
                    const int32_t code = mcs_hex_code(head->x, head->y);
                    for (int32_t c = 0; c < w.candidate_count && kept < 0; ++c)
                        if (w.candidates[static_cast<size_t>(c)].hex == code && w.candidates[static_cast<size_t>(c)].weight >= 1)
                            kept = c;
                }
                if (kept >= 0) {
                    w.candidates[static_cast<size_t>(kept)].weight -= lowering;
                } else {
                    const tmcscandidate& c = w.candidates[static_cast<size_t>(k)];
                    ttasknode* t = append(mc_skirmish_free_worker(u), 's');
                    // Undoes mcs_hex_code: 2053 gives x 5 and y 2.
                    t->x = c.hex % 1024;
                    t->y = c.hex / 1024;
                    w.candidates[static_cast<size_t>(k)].weight -= lowering;
                }
                skip_spent();
            } else if (has_cargo(u, true)) {
                pjednotka stand = u;
                if (is_person(u)) {
                    stand = mc_skirmish_free_worker(u);
                } else if (depot && has_task(u, depot, 'v')) {
                    continue;  // already on its way to unload
                } else if (u->engine == engine_combustion && u->fuel < u->fuel_capacity / 3 && depot && depot->base > 0) {
                    // The 'X' is queued before the 'v', and only when the base has more than 10
                    // oil. With a capacity of 90, fuel 29 qualifies and 30 does not.
                    const tpool* pool = base_pool(depot->base);
                    if (pool && pool->oil > 10) append(u, 'X', depot);
                }
                if (depot) append(stand, 'v', depot);
            }
        } else if (is_person(u) && depot && (i == 0 || k < w.candidate_count)) {
            mc_skirmish_retrain(u, depot, class_engineer);
        }
    }
}

void order_site_visit(tmcdemand& d) {
    pjednotka u = unit_by_id(d.workers[0]);
    if (!is_person(u)) return;
    if (u->class_ == class_scientistic) {
        ttasknode* t = append(mc_skirmish_free_worker(u), 'M');
        t->x = d.x;
        t->y = d.y;
    } else if (d.target) {
        mc_skirmish_retrain(u, d.target, class_scientistic);
    }
}

// Takes the worker at index i out of the demand's list.
void drop_worker(tmcdemand& d, int32_t i) {
    // Closes the gap and keeps the order, so the next free worker is always at index 0.
    for (int32_t k = i; k + 1 < d.worker_count; ++k) d.workers[static_cast<size_t>(k)] = d.workers[static_cast<size_t>(k + 1)];
    --d.worker_count;
}

int32_t worker_index(const tmcdemand& d, const tclovek* u) {
    for (int32_t i = 0; u && i < d.worker_count; ++i)
        if (d.workers[static_cast<size_t>(i)] == u->id) return i;
    return -1;
}

// Each worker matched to a vehicle is taken out of the demand, so he cannot be assigned to a
// second one. The parked list counts from 1. Vehicles held by a group command, without an area or
// already inside it are passed over.
void order_parking(const tmcskirmish& s, tmcdemand& d) {
    for (int32_t n = 1; n <= s.parked.count; ++n) {
        pjednotka v = unit_by_id(s.parked.values[static_cast<size_t>(n)]);
        if (!is_vehicle(v) || v->side != s.side || mc_of_unit(v)) continue;
        const tplace* area = mc_skirmish_parking_area(s, v);
        if (!area || unit_in_place(v, *area)) continue;
        const int32_t number = area->area;
        if (v->control == control_manual) {
            if (v->driver) {
                // A driver from the demand drives the vehicle himself; one who is not in it is
                // ordered out with 'U', leaving the vehicle to be manned in a later step.
                const int32_t i = worker_index(d, v->driver);
                if (i >= 0) {
                    drop_worker(d, i);
                    const ttasknode* head = v->tasks;
                    // Skips the order when the same area move is already first in the list, so
                    // planning again does not restart the drive.
                    if (!(head && head->letter == 'M' && !head->target && head->x == 0 && head->y == 0 && head->param2 == number))
                        replace(v, 'M')->param2 = number;
                } else {
                    replace(v, 'U');
                }
                continue;
            }
            // A worker already on his way to board this vehicle is preferred and keeps his tasks;
            // otherwise the first free one is sent.
            int32_t boarding = -1;
            for (int32_t i = 0; i < d.worker_count && boarding < 0; ++i) {
                const pjednotka u = unit_by_id(d.workers[static_cast<size_t>(i)]);
                if (u && u->tasks && u->tasks->letter == 'E' && u->tasks->target == v) boarding = i;
            }
            if (boarding >= 0) {
                drop_worker(d, boarding);
            } else if (d.worker_count > 0) {
                pjednotka u = unit_by_id(d.workers[0]);
                drop_worker(d, 0);
                if (u) {
                    pjednotka stand = mc_skirmish_free_worker(u);
                    append(stand, 'E', v);
                    append_area_move(stand, number);
                }
            }
        } else if (v->control == control_computer || v->control == control_apeman) {
            // Needs no worker, so this also works when the demand has none.
            replace(v, 'M')->param2 = number;
        }
    }
}

}  // namespace

// Clears the worker and gets him out of whatever he is in. The caller must append further tasks to
// the returned unit: in a vehicle that is the vehicle, whose list now starts with 'U'.
pjednotka mc_skirmish_free_worker(pjednotka u) {
    free_unit_tasks(u);
    if (is_person(u) && u->inside) {
        if (u->inside->kind == kind_vehicle) {
            replace(u->inside, 'U');
            return u->inside;
        }
        append(u, 'u');
    }
    return u;
}

// Sends the person into b and changes his class to c there. Someone in another building gets 'u',
// 'e', '!' in that order; someone already in b gets at most the '!'. Returns the unit that holds
// the tasks, as mc_skirmish_free_worker does.
pjednotka mc_skirmish_retrain(pjednotka u, pjednotka b, int32_t c) {
    if (human_class_type(u) == classtype_apeman) {
        if (c == class_soldier) c = class_apeman_soldier;
        else if (c == class_engineer) c = class_apeman_engineer;
    }
    free_unit_tasks(u);
    pjednotka stand = u;
    if (u->inside && u->inside->kind == kind_vehicle) {
        replace(u->inside, 'U');
        stand = u->inside;
    } else if (u->inside && u->inside != b) {
        append(u, 'u');
    }
    if (u->inside != b) append(stand, 'e', b);
    // No class change is queued when he already has the class or while his action is 22.
    if (u->class_ != c && u->action != 22) append(stand, '!')->param1 = c;
    return stand;
}

void mc_skirmish_orders(tmcskirmish& s, tmcsworkarea& w) {
    for (int32_t i = 0; i < w.demand_count; ++i) {
        tmcdemand& d = w.demands[static_cast<size_t>(i)];
        // Handled before the check for workers, because parking also has orders for vehicles that
        // need none.
        if (d.kind == mcs_demand_parking) {
            order_parking(s, d);
            continue;
        }
        if (d.worker_count == 0) continue;
        switch (d.kind) {
            case mcs_demand_build:
                if (d.target) order_build_with_target(s, d);
                else order_build_site(s, d);
                break;
            case mcs_demand_factory: order_factory(s, d); break;
            case mcs_demand_lab: order_lab(d); break;
            case mcs_demand_crates: order_crates(s, w, d); break;
            case mcs_demand_site_visit: order_site_visit(d); break;
            default: break;
        }
    }
}

}  // namespace vnta
