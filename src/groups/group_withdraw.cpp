/*
 * Pulls hurt units out of service and holds them in an area until they are healthy again. The pool
 * slot owns one heap record, which creation or loading installs and discarding frees. A working
 * pass of the step drops vanished and recovered units from the withdrawn list, adds candidates
 * below the low limit, takes those it may and then gives them orders. Taking a unit can run event
 * handlers that end the command, so the record is looked up again before the orders go out. Save
 * and load exchange the record as keyword blocks.
 */
#include "groups/group_withdraw.hpp"

#include <string>

#include "groups/group_repair.hpp"
#include "groups/group_unit_orders.hpp"
#include "base/save_stream.hpp"
#include "zuve/event_table.hpp"
#include "world/task_list.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

tmcwithdraw* withdraw_of(int32_t slot) {
    if (slot < 0 || slot >= mc_pool_size) return nullptr;
    return mc_pool[static_cast<size_t>(slot)].withdraw;
}

// A withdrawn unit has recovered: gone, neither a person nor a vehicle, or at its high limit.
bool recovered(const tmcwithdraw& w, pjednotka u) {
    // A null unit counts as recovered, so the caller drops it. The gap between the two limits
    // stops units from swinging in and out: with the defaults a person withdrawn at 399 stays
    // until 800.
    if (!u || !(is_person(u) || is_vehicle(u))) return true;
    return u->hp >= (is_person(u) ? w.people_high : w.vehicle_high);
}

bool below_low(const tmcwithdraw& w, pjednotka u) {
    // The comparison is strict: at the default limit a person with 400 stays in service and one
    // with 399 is withdrawn.
    if (is_person(u)) return u->hp < w.people_low;
    if (is_vehicle(u)) return u->hp < w.vehicle_low;
    return false;
}

tplace area_place(int32_t area) { return area >= 0 ? tplace{place_area, area, 0, 0, 0} : tplace{}; }

// Runs again for the handled units at every working pass. Its tasks replace the unit's whole list,
// so repeated orders do not pile up. For a person already in the area and sitting in a vehicle,
// the vehicle gets the task, not the person.
void order(const tmcwithdraw& w, pjednotka u) {
    if (is_person(u)) {
        if (!unit_in_place(u, w.people_area)) {
            give_move_to_place(u, w.people_area, nullptr, true);
        } else if (is_vehicle(u->inside)) {
            give_task(u->inside, 'U', nullptr, true);
        } else if (is_building(u->inside)) {
            give_task(u, 'u', nullptr, true);
        } else {
            free_unit_tasks(u);
        }
    } else if (is_vehicle(u)) {
        if (!unit_in_place(u, w.vehicle_area)) give_move_to_place(u, w.vehicle_area, nullptr, true);
        else if (u->driver) give_task(u, 'U', nullptr, true);
        else free_unit_tasks(u);
    }
}

tzuvelistitem** withdraw_candidates(tmc& mc, int32_t) { return mc.withdraw ? &mc.withdraw->candidates : nullptr; }

void withdraw_candidate_removing(tmc& mc, int32_t unit_number) {
    // A unit that stops being a candidate must leave this list too, or the step would go on taking
    // and ordering it.
    if (mc.withdraw) intlist_remove(unit_number, mc.withdraw->withdrawn);
}

void withdraw_discard(tmc& mc) {
    if (!mc.withdraw) return;
    // The elements go first, because the only pointer to them is lost with the record. The null
    // set afterwards makes a second call do nothing.
    free_list_elements(mc.withdraw->candidates);
    delete mc.withdraw;
    mc.withdraw = nullptr;
}

bool withdraw_has_specs(const tmc& mc) { return mc.withdraw != nullptr; }

void withdraw_save_specs(int32_t slot) {
    if (const tmcwithdraw* w = withdraw_of(slot)) mc_withdraw_save(*w);
}

void withdraw_load_specs(int32_t slot) {
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    // The old record goes before reading starts, so a load that throws leaves the slot with none.
    withdraw_discard(mc);
    mc.withdraw = mc_withdraw_load();
}

}  // namespace

tmckind mc_withdraw_rules() {
    tmckind k;
    k.step = mc_withdraw_step;
    k.release = mc_withdraw_free;
    k.discard = withdraw_discard;
    k.has_specs = withdraw_has_specs;
    k.save_specs = withdraw_save_specs;
    k.load_specs = withdraw_load_specs;
    k.candidates = withdraw_candidates;
    k.candidate_removing = withdraw_candidate_removing;
    k.take_event = zuve_event::McWithdrawTakesUnit;
    k.return_event = zuve_event::McWithdrawReturnsUnit;
    k.has_remember = false;
    return k;
}

void mc_withdraw_create(int32_t slot, const tzuvelistitem* units, int32_t repair_id) {
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    withdraw_discard(mc);
    auto* w = new tmcwithdraw;
    w->id = mc.id;
    copy_list_as_ints(units, w->candidates);
    // The id's remainder by 256 has to be a valid pool slot: 515 gives 3. The link is stored even
    // if no such Repair is live; the first working pass then resets it to 0.
    if (repair_id > 0 && repair_id % 256 < mc_pool_size) w->repair_id = repair_id;
    mc.withdraw = w;
    // The areas are copied once, so later changes to the Repair command's areas do not reach this
    // record.
    if (const tmcrepair* r = w->repair_id > 0 ? live_repair(w->repair_id) : nullptr) {
        w->people_area = area_place(r->people_area);
        w->vehicle_area = area_place(r->vehicle_area);
        w->keep_area = area_place(r->repair_vehicle_area);
    }
}

void mc_withdraw_step(int32_t slot) {
    tmcwithdraw* w = withdraw_of(slot);
    if (!w) return;
    ++w->step_counter;
    // Four calls out of five end here. From a counter of 0, calls one to four return and the fifth
    // does the work and starts again at 0.
    if (w->step_counter % 5 != 0) return;
    w->step_counter = 0;
    mc_begin_take(slot);
    // Clean up: vanished units, a Repair that has gone.
    for (int32_t i = w->withdrawn.count; i >= 1; --i)
        if (!unit_by_id(w->withdrawn.values[static_cast<size_t>(i)])) intlist_delete_at(i, w->withdrawn);
    if (w->repair_id >= 1 && !live_repair(w->repair_id)) w->repair_id = 0;
    // A slot of -1 switches off the handing over to Repair for the whole pass.
    const int32_t repair_slot = w->repair_id > 0 ? mc_slot_of(w->repair_id) : -1;

    static tintlist handled;
    // The static list keeps its contents between calls, so it has to be emptied before each pass.
    intlist_clear(handled);
    // The list counts from 1. Going down from the end means a deletion moves only entries that
    // were already visited.
    for (int32_t i = w->withdrawn.count; i >= 1; --i) {
        const int32_t n = w->withdrawn.values[static_cast<size_t>(i)];
        pjednotka u = unit_by_id(n);
        if (recovered(*w, u) || (!unit_in_place(u, w->keep_area) && !unit_is_ready(u))) {
            intlist_delete_at(i, w->withdrawn);
            if (repair_slot >= 0) mc_remove_unit(repair_slot, n, 2);
        } else if (mc_can_take_unit(w->id, u)) {
            // A withdrawn unit that may not be taken now stays on the withdrawn list but gets no
            // order in this pass.
            intlist_add(handled, n);
        }
    }
    for (const tzuvelistitem* e = w->candidates; e; e = e->next) {
        const int32_t n = get_var_int(e->value);
        pjednotka u = unit_by_id(n);
        if (!u || intlist_contains(n, w->withdrawn) || !below_low(*w, u)) continue;
        if (!(unit_in_place(u, w->keep_area) || unit_is_ready(u)) || !mc_can_take_unit(w->id, u)) continue;
        // Both lists need room before either is changed, so a unit is not recorded as withdrawn
        // without also being handled.
        if (w->withdrawn.count >= intlist_capacity || handled.count >= intlist_capacity) continue;
        intlist_add(w->withdrawn, n);
        intlist_add(handled, n);
        if (repair_slot >= 0) mc_add_unit(repair_slot, n, 2);
    }
    // The id is copied because a handler run by mc_take_unit may free the record; the loop
    // condition uses the copy to check, before each unit, that the command still owns the slot.
    const int32_t own_id = w->id;
    for (int32_t i = 1; i <= handled.count && mc_slot_of(own_id) == slot; ++i) {
        pjednotka u = unit_by_id(handled.values[static_cast<size_t>(i)]);
        if (!u) continue;
        mc_take_unit(u);
        pjednotka driver = is_vehicle(u) ? u->driver : nullptr;
        // The driver comes along with the vehicle, except when he is handled himself and so gets
        // his own turn in this loop.
        if (driver && !intlist_contains(driver->id, handled) && mc_can_take_unit(own_id, driver)) mc_take_unit(driver);
    }
    // A handler of the take events may have ended the command.
    if (mc_slot_of(own_id) == slot && (w = withdraw_of(slot)) != nullptr) {
        for (int32_t i = 1; i <= handled.count; ++i)
            if (pjednotka u = unit_by_id(handled.values[static_cast<size_t>(i)])) order(*w, u);
    }
    // Reached even when the command ended during the take loop, so the pass opened by
    // mc_begin_take is always followed by this call.
    mc_drop_released_units(slot);
}

void mc_withdraw_free(int32_t slot) {
    if (slot < 0 || slot >= mc_pool_size) return;
    withdraw_discard(mc_pool[static_cast<size_t>(slot)]);
}

void mc_withdraw_save(const tmcwithdraw& w) {
    save_int_line(kw("IDENT"), w.id);
    save_int_line(kw("REGID"), w.repair_id);
    // Saving the counter keeps the five-step rhythm: a record saved at 3 works on the second step
    // after loading.
    save_int_line(kw("SEQ_REC"), w.step_counter);
    // Empty lists are left out, since a newly made record starts with them empty. The number after
    // the keyword, 0 or 1, tells the loader which list follows.
    if (w.candidates) {
        save_keyword(kw("UNITS"));
        save_int(0);
        save_list(w.candidates);
    }
    if (w.withdrawn.count > 0) {
        save_keyword(kw("UNITS"));
        save_int(1);
        save_intlist(w.withdrawn);
    }
    save_keyword(kw("LIMITS"));
    save_int(4);
    save_int(w.people_high);
    save_int(w.people_low);
    save_int(w.vehicle_high);
    save_int(w.vehicle_low);
    save_newline();
    // The numbers must match those in mc_withdraw_load; the order of the blocks does not matter
    // there.
    const std::pair<int32_t, const tplace*> areas[] = {{1, &w.people_area}, {2, &w.vehicle_area}, {0, &w.keep_area}};
    for (const auto& [which, place] : areas) {
        save_keyword(kw("AREA"));
        save_int(which);
        save_place(*place);
        save_newline();
    }
}

tmcwithdraw* mc_withdraw_load() {
    // Frees the half-read record and its candidates if a read throws. At END_OF_SPECS the pointer
    // is taken out first, so the destructor leaves the finished record to the caller.
    struct Owner {
        tmcwithdraw* w = new tmcwithdraw;
        ~Owner() {
            if (!w) return;
            free_list_elements(w->candidates);
            delete w;
        }
    } owner;
    tmcwithdraw& w = *owner.w;
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("END_OF_SPECS")) {
            tmcwithdraw* done = owner.w;
            owner.w = nullptr;
            return done;
        }
        if (k == kw("IDENT")) {
            w.id = load_int();
        } else if (k == kw("REGID")) {
            w.repair_id = load_int();
        } else if (k == kw("SEQ_REC")) {
            w.step_counter = load_int16_value();
        } else if (k == kw("UNITS")) {
            const int32_t which = load_int();
            if (which == 0) load_list(w.candidates);
            else if (which == 1) load_intlist(w.withdrawn);
            else raise_load_error("Withdraw list " + std::to_string(which) + " outside 0..1");
        } else if (k == kw("LIMITS")) {
            if (load_int() == 4) {
                // The order is high before low and people before vehicles, as in mc_withdraw_save;
                // swapping two reads would silently exchange limits.
                w.people_high = load_int16_value();
                w.people_low = load_int16_value();
                w.vehicle_high = load_int16_value();
                w.vehicle_low = load_int16_value();
            }
        } else if (k == kw("AREA")) {
            const int32_t which = load_int();
            if (which == 0) load_place(w.keep_area);
            else if (which == 1) load_place(w.people_area);
            else if (which == 2) load_place(w.vehicle_area);
            else raise_load_error("Withdraw area " + std::to_string(which) + " outside 0..2");
        } else {
            refuse_specs_keyword(k);
        }
    }
}

}  // namespace vnta
