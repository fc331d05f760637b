// The Skirmish command's built-ins: creating it, configuring its position lists, vehicle and
// fortification templates, strategy and parking, reading a template's vehicles, and the strategy
// filter that puts the buildings an item needs in front of it.
#include <algorithm>
#include <vector>

#include "groups/group_skirmish.hpp"
#include "script/builtin_families.hpp"
#include "script/group_command_script.hpp"
#include "zuve/script_records.hpp"

namespace vnta {

namespace {

// Used while creating a command; config_error below serves the built-ins that change or read an
// existing one.
constexpr const char* options_error = "McSkirmish options list format error.";
constexpr const char* config_error = "McSkirmish config: macro not found.";

// The Skirmish slot of the script's id; reports the configuration error for any other id.
int32_t config_slot(const ZuveArguments& args) {
    // A negative slot is returned as well as reported, so callers have to test it before they
    // touch Skirmish data.
    const int32_t slot = script_mc_slot(args.i(1), mc_kind_skirmish);
    if (slot < 0) report_runtime_error(args.thread, config_error);
    return slot;
}

// Each option is a list [key, value]. Position lists and strategy need a list as value, parking
// takes a number, and any other shape or key is reported without stopping the loop.
void read_options(int32_t slot, const tzuvelistitem* options, const ZuveArguments& args) {
    for (const tzuvelistitem* e = options; e; e = e->next) {
        const tzuvelistitem* head = e->value.type == zuve_list ? e->value.payload.first : nullptr;
        const tzuvelistitem* second = head ? head->next : nullptr;
        // The key falls back to 0 when there is no head, which is why each branch tests head as
        // well: a constant equal to 0 must not match an entry that has no key.
        const int32_t key = head ? get_var_int(head->value) : 0;
        const bool list_value = second && second->value.type == zuve_list;
        // An empty list passes this test too, and the setter then receives a null first element.
        if (head && key == mcs_PosList && list_value) {
            mc_skirmish_set_position_lists(slot, second->value.payload.first);
        } else if (head && key == mcs_Strategy && list_value) {
            mc_skirmish_set_strategy(slot, second->value.payload.first);
        } else if (head && key == mcs_Parking && second) {
            mc_skirmish_set_parking(slot, get_var_int(second->value));
        } else {
            report_runtime_error(args.thread, options_error);
        }
    }
}

void builtin_mc_skirmish(tzuvevalue& result, const ZuveArguments& args) {
    tmc& mc = new_mc(mc_kind_skirmish, args.i(1));
    mc_set_units(mc, args.l(2), false);
    const int32_t slot = mc.id % 256;
    // The slot is created before the options are read, because the option setters work on that
    // slot. A rejected option still leaves the command created and its id returned.
    mc_skirmish_create(slot);
    read_options(slot, args.l(3), args);
    set_var_int(result, mc.id);
}

void builtin_set_pos_list(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t slot = config_slot(args);
    if (slot >= 0) mc_skirmish_set_position_lists(slot, args.l(2));
    // True says only that the id named a Skirmish command; it does not tell whether the lists
    // themselves were usable. The other built-ins returning a boolean here follow the same rule.
    set_var_bool(result, slot >= 0);
}

// The script gives weapons, chassis, engines, controls; the template keeps chassis, engines,
// controls, weapons.
void builtin_add_vehicles(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t slot = config_slot(args);
    // Template number 0 marks an addition, where builtin_change_vehicles passes the script's
    // number. The setter's result goes back to the script, and 0 stands for a bad id.
    set_var_int(result, slot < 0 ? 0 : mc_skirmish_set_vehicles(slot, 0, args.l(3), args.l(4), args.l(5), args.l(2), args.i(6)));
}

void builtin_change_vehicles(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t slot = config_slot(args);
    // The template number takes argument 2, so the part lists sit one place later than when
    // adding, with the weapons in argument 3 again passed last.
    if (slot >= 0) mc_skirmish_set_vehicles(slot, args.i(2), args.l(4), args.l(5), args.l(6), args.l(3), args.i(7));
    set_var_bool(result, slot >= 0);
}

void builtin_add_fortification(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t slot = config_slot(args);
    set_var_int(result, slot < 0 ? 0 : mc_skirmish_set_fortification(slot, 0, args.l(2), args.l(3)));
}

void builtin_change_fortification(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t slot = config_slot(args);
    if (slot >= 0) mc_skirmish_set_fortification(slot, args.i(2), args.l(3), args.l(4));
    set_var_bool(result, slot >= 0);
}

void builtin_set_strategy(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t slot = config_slot(args);
    if (slot >= 0) mc_skirmish_set_strategy(slot, args.l(2));
    set_var_bool(result, slot >= 0);
}

void builtin_get_veh_list(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t slot = config_slot(args);
    std::vector<int32_t> numbers;
    const int32_t t = args.i(2);
    // Template numbers start at 1; a number outside the range leaves the vector empty, so the
    // script gets a list without elements.
    if (const tmcskirmish* s = skirmish_of(slot); s && t >= 1 && t <= mcs_vehicle_templates) {
        const tintlist& built = s->vehicle_slots[static_cast<size_t>(t)].built;
        // The built list is 1-based: with a count of 3, values[1] to values[3] are read and
        // values[0] is left out.
        for (int32_t i = 1; i <= built.count; ++i) numbers.push_back(built.values[static_cast<size_t>(i)]);
    }
    set_int_list(result, numbers);
}

void builtin_parking(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t slot = config_slot(args);
    // One flag applies to all listed units, and an empty list parks nothing but still returns
    // true.
    if (slot >= 0)
        for (const tzuvelistitem* e = args.l(2); e; e = e->next) mc_skirmish_park_unit(slot, get_var_int(e->value), args.b(3));
    set_var_bool(result, slot >= 0);
}

// Appends the list [k, b, n] to result. The tail is passed by reference and shared with the
// caller's own appends, which keeps the elements in order.
void append_item(tzuvevalue& result, tzuvelistitem*& tail, int32_t k, int32_t b, int32_t n) {
    ZuveValueHolder item;
    set_var_empty_list(item.v);
    tzuvelistitem* item_tail = nullptr;
    list_append_int(item.v, item_tail, k);
    list_append_int(item.v, item_tail, b);
    list_append_int(item.v, item_tail, n);
    list_append_copy(result, tail, item.v);
}

// Counts from 1 and gives 0 past the end, so an item without a third element looks the same as one
// with an explicit 0.
int32_t int_at(const tzuvelistitem* e, int32_t n) {
    for (int32_t i = 1; e && i < n; ++i) e = e->next;
    return e ? get_var_int(e->value) : 0;
}

void builtin_conditional_strategy_filter(tzuvevalue& result, const ZuveArguments& args) {
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    std::vector<int32_t> lab_kinds;
    int32_t lab_count = 0;
    // The argument alternates condition and item, so the loop moves two elements at a time; a last
    // condition without an item is ignored. Items whose condition is 0 are left out.
    for (const tzuvelistitem* cond = args.l(1); cond && cond->next; cond = cond->next->next) {
        const tzuvevalue& item = cond->next->value;
        if (get_var_int(cond->value) == 0) continue;
        ZuveValueHolder as_list;
        if (item.type == zuve_list) {
            copy_var(as_list.v, item);
        } else {
            // A bare item is wrapped in a list of one, so the result holds only lists; 7 becomes
            // [7], with b and n read as 0.
            set_var_empty_list(as_list.v);
            tzuvelistitem* t = nullptr;
            list_append_copy(as_list.v, t, item);
        }
        const tzuvelistitem* first = as_list.v.payload.first;
        const int32_t k = int_at(first, 1), b = int_at(first, 2);
        int32_t n = int_at(first, 3);
        bool drop = false;
        if (k == mcs_Build && b >= 16 && b <= 25) {
            // One prerequisite pair is added for every five started: n of 1 to 5 gives 1, 6 gives
            // 2, and a missing n gives 1 because -1 / 5 truncates to 0. The added upgrade does not
            // pass through the branch below, so its Build 2 is added here by hand.
            append_item(result, tail, mcs_Build, 2, (n - 1) / 5 + 1);
            append_item(result, tail, mcs_Upgrade, 3, (n - 1) / 5 + 1);
        }
        if (k == mcs_Upgrade) {
            if (b == 5) append_item(result, tail, mcs_Build, 4, n);
            else if (b == 1) append_item(result, tail, mcs_Build, 0, n);
            else if (b == 3) append_item(result, tail, mcs_Build, 2, n);
            else if (b >= 9 && b <= 15) {
                if (n == 0) {
                    // With no count given, only the first item of each kind is kept and a repeat
                    // is dropped together with its prerequisite. Items with an explicit count are
                    // not remembered in lab_kinds.
                    if (std::find(lab_kinds.begin(), lab_kinds.end(), b) == lab_kinds.end()) {
                        lab_kinds.push_back(b);
                        ++lab_count;
                        // Two kinds share one prerequisite: the first and second new kinds give 1,
                        // the third and fourth give 2. Only the prerequisite uses this n; the item
                        // copied below keeps its own count.
                        n = (lab_count - 1) / 2 + 1;
                    } else {
                        drop = true;
                    }
                }
                if (!drop) append_item(result, tail, mcs_Build, 6, n);
            }
        }
        // The item follows whatever was appended for it, and items that match no rule pass through
        // unchanged.
        if (!drop) list_append_copy(result, tail, as_list.v);
    }
}

}  // namespace

void install_mc_skirmish_builtins(ZuveBuiltinBodies& bodies) {
    // Entries 405 to 412 act on an existing command through config_slot, while 413 only transforms
    // a list and needs no command.
    bodies[404] = builtin_mc_skirmish;
    bodies[405] = builtin_set_pos_list;
    bodies[406] = builtin_add_vehicles;
    bodies[407] = builtin_change_vehicles;
    bodies[408] = builtin_add_fortification;
    bodies[409] = builtin_change_fortification;
    bodies[410] = builtin_set_strategy;
    bodies[411] = builtin_get_veh_list;
    bodies[412] = builtin_parking;
    bodies[413] = builtin_conditional_strategy_filter;
}

}  // namespace vnta
