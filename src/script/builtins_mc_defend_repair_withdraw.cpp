// The script's creating built-ins of the Defend, Repair and Withdraw group commands, with the
// option lists of Repair and Withdraw. Option keys are compared with the named constants' current
// values.
#include <climits>
#include <string_view>

#include "groups/group_defend.hpp"
#include "groups/group_repair.hpp"
#include "groups/group_withdraw.hpp"
#include "script/builtin_families.hpp"
#include "script/group_command_script.hpp"
#include "zuve/named_constants.hpp"
#include "zuve/script_records.hpp"

namespace vnta {

namespace {

// The current value of a named constant; a value no key equals when the name is missing.
int32_t constant(std::string_view name) {
    int32_t value = 0;
    return find_named_constant(name, value) ? value : INT32_MIN;
}

// The second element of a non-empty list element, nil when missing.
const tzuvelistitem* second_of(const tzuvelistitem* element) {
    // A non-null result also proves that the element is a list with a first item, so
    // apply_withdraw_options can read payload.first without its own test.
    if (element->value.type != zuve_list || !element->value.payload.first) return nullptr;
    return element->value.payload.first->next;
}

bool is_number(const tzuvevalue& v) { return v.type == zuve_integer || v.type == zuve_real; }

// An entry is either the bare number of the area-only switch or a list [key, value]. A malformed
// or unknown entry is reported and skipped while the rest still apply, and when a key is repeated
// the last entry wins.
void apply_repair_options(tmcrepair& r, const tzuvelistitem* options, const tzuvethread* thread) {
    const auto error = [thread] { report_runtime_error(thread, "McRepair options list format error."); };
    const int32_t area_only = constant("mcr_area_only");
    for (const tzuvelistitem* e = options; e; e = e->next) {
        // An empty list counts as no list here, and since it is no number either, it ends in the
        // error branch.
        const bool list = e->value.type == zuve_list && e->value.payload.first;
        if (!list && !is_number(e->value)) {
            error();
            continue;
        }
        const int32_t key = get_var_int(list ? e->value.payload.first->value : e->value);
        // The sign carries the setting: the constant itself turns area_only on and its negative
        // turns it off. This has to come before the test for a second element, because the switch
        // needs no value.
        if (key == area_only || key == -area_only) {
            r.area_only = key == area_only;
            continue;
        }
        // A bare number that is not the switch gets no second element and is reported as an error.
        const tzuvelistitem* second = list ? second_of(e) : nullptr;
        if (!second) {
            error();
            continue;
        }
        const int32_t v = get_var_int(second->value);
        // The value is narrowed to 16 bits, so 70000 is stored as 4464; safety keeps only the low
        // 8 bits of v instead.
        const auto v16 = static_cast<int16_t>(v);
        if (key == constant("mcr_hum_area")) r.people_area = v16;
        else if (key == constant("mcr_veh_area")) r.vehicle_area = v16;
        else if (key == constant("mcr_hum_limit")) r.people_limit = v16;
        else if (key == constant("mcr_veh_limit")) r.vehicle_limit = v16;
        else if (key == constant("mcr_bui_limit")) r.building_limit = v16;
        else if (key == constant("mcr_safety")) r.safety = static_cast<uint8_t>(v);
        else if (key == constant("mcr_repv_area")) r.repair_vehicle_area = v16;
        else if (key == constant("mcr_capv_area")) r.capture_vehicle_area = v16;
        else if (key == constant("mcr_repb_area")) r.repair_building_area = v16;
        else if (key == constant("mcr_capb_area")) r.capture_building_area = v16;
        else error();
    }
}

// Unlike the Repair options, each entry must be a list of at least two elements; a bare number is
// an error here.
void apply_withdraw_options(tmcwithdraw& w, const tzuvelistitem* options, const tzuvethread* thread) {
    for (const tzuvelistitem* e = options; e; e = e->next) {
        const tzuvelistitem* second = second_of(e);
        if (!second) {
            report_runtime_error(thread, "McWithdraw options list format error.");
            continue;
        }
        const int32_t key = get_var_int(e->value.payload.first->value);
        // The three area keys ignore this number and hand the script value itself to
        // place_from_var.
        const auto v16 = static_cast<int16_t>(get_var_int(second->value));
        if (key == constant("mcw_hum_lo")) w.people_low = v16;
        else if (key == constant("mcw_hum_hi")) w.people_high = v16;
        else if (key == constant("mcw_veh_lo")) w.vehicle_low = v16;
        else if (key == constant("mcw_veh_hi")) w.vehicle_high = v16;
        else if (key == constant("mcw_hum_area")) place_from_var(w.people_area, second->value);
        else if (key == constant("mcw_veh_area")) place_from_var(w.vehicle_area, second->value);
        else if (key == constant("mcw_corpse_area")) place_from_var(w.keep_area, second->value);
        else report_runtime_error(thread, "McWithdraw options list format error.");
    }
}

void builtin_mc_defend(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t registry_id = args.i(2);
    // The registry is checked before new_mc, so a bad id returns -1 without leaving a half-built
    // command behind.
    if (script_mc_slot(registry_id, mc_kind_registry) < 0) {
        set_var_int(result, -1);
        return;
    }
    tmc& mc = new_mc(mc_kind_defend, args.i(1));
    alloc_unit_id_list(mc.units);
    // The create functions take the slot, the id modulo 256, while the script receives the full
    // id: id 515 works on slot 3 and returns 515.
    mc_defend_create(mc.id % 256, args.l(3), registry_id, args.l(4));
    set_var_int(result, mc.id);
}

void builtin_mc_repair(tzuvevalue& result, const ZuveArguments& args) {
    tmc& mc = new_mc(mc_kind_repair, args.i(1));
    alloc_unit_id_list(mc.units);
    mc_repair_create(mc.id % 256, args.l(2), args.l(3));
    // The options are written through mc.repair, which is dereferenced unchecked, so
    // mc_repair_create has to run first. Bad options do not undo the command; its id is returned
    // all the same.
    apply_repair_options(*mc.repair, args.l(4), args.thread);
    set_var_int(result, mc.id);
}

void builtin_mc_withdraw(tzuvevalue& result, const ZuveArguments& args) {
    tmc& mc = new_mc(mc_kind_withdraw, args.i(1));
    alloc_unit_id_list(mc.units);
    // Script argument 3 goes in ahead of argument 2, so the order differs from the script's. As
    // with Repair, the options must follow the create call because they write through mc.withdraw.
    mc_withdraw_create(mc.id % 256, args.l(3), args.i(2));
    apply_withdraw_options(*mc.withdraw, args.l(4), args.thread);
    set_var_int(result, mc.id);
}

}  // namespace

void install_mc_defend_repair_withdraw_builtins(ZuveBuiltinBodies& bodies) {
    // Each index must stay unique across the installers, since a second assignment would replace
    // the first body. Entries 402 to 413 between these are filled by the Attack, Patrol and
    // Skirmish installers.
    bodies[401] = builtin_mc_defend;
    bodies[414] = builtin_mc_repair;
    bodies[415] = builtin_mc_withdraw;
}

}  // namespace vnta
