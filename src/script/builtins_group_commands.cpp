// The script's front-end to the group commands: creating the Registry and Custom commands,
// changing Registry options, killing, querying and waiting for commands, and the membership
// built-ins. The other kinds' creating built-ins come with their kinds.
#include "groups/group_commands.hpp"
#include "groups/group_registry.hpp"
#include "platform/error.hpp"
#include "script/builtin_families.hpp"
#include "zuve/event_table.hpp"
#include "script/group_command_script.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {

// Lets scripts create group commands, end them, wait for them and edit their units, all by command
// id. An id becomes a slot of mc_pool through script_mc_slot, where kind 0 accepts any kind and -1
// makes the callers answer false or an empty list. Creation takes a slot with new_mc first, then
// fills in the data of the kind and returns the id. Plain membership bodies use unit list 0, while
// the _spec ones take the list number from the script and share the same helpers.
int32_t script_mc_slot(int32_t id, uint8_t kind) {
    const int32_t slot = mc_slot_of(id);
    if (slot < 0 || (kind != 0 && mc_pool[static_cast<size_t>(slot)].kind != kind)) return -1;
    return slot;
}

// Returns a reference into the pool with id, kind and priority set; the caller adds the rest. When
// no command can be had it throws, so callers need no check.
tmc& new_mc(uint8_t kind, int32_t priority) {
    const int32_t id = alloc_mc();
    if (id < 0) throw Exception("Mc error!");
    // The slot is the id modulo 256: id 600 lives in slot 88. Code that needs the slot of a new
    // command repeats this step.
    tmc& mc = mc_pool[static_cast<size_t>(id % 256)];
    mc.id = id;
    mc.kind = kind;
    // Only the low eight bits are kept, as a signed number: 100 stays 100, while 200 becomes -56.
    mc.priority = static_cast<int8_t>(priority);
    return mc;
}

// Replaces what result held and keeps the order and any duplicates.
void set_int_list(tzuvevalue& result, const std::vector<int32_t>& numbers) {
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    for (int32_t n : numbers) list_append_int(result, tail, n);
}

namespace {

// The numbers of mc_unit_ids whose unit exists.
std::vector<int32_t> existing_unit_ids(int32_t slot, int32_t which) {
    std::vector<int32_t> ids = mc_unit_ids(slot, which);
    std::erase_if(ids, [](int32_t n) { return unit_by_id(n) == nullptr; });
    return ids;
}

void builtin_wait_for_mc(tzuvevalue&, const ZuveArguments& args) {
    // Only marks the thread as waiting for this id and returns at once; whether the command exists
    // is not checked here.
    args.thread->wait_kind = 4;
    args.thread->wait_object = args.i(1);
}

void builtin_exist_mc(tzuvevalue& result, const ZuveArguments& args) { set_var_bool(result, mc_exists(args.i(1))); }

void builtin_kill_mc(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t id = args.i(1);
    const bool freed = free_mc(id);
    // The event is raised only if a command was really freed, and after it is gone. Killing an id
    // that no longer exists gives false and no event.
    if (freed) raise_event_2(zuve_event::McDone, id, -1);
    set_var_bool(result, freed);
}

void builtin_get_unit_mc(tzuvevalue& result, const ZuveArguments& args) {
    const tclovek* u = unit_by_id(args.i(1));
    set_var_int(result, u ? u->mc_id : 0);
}

void get_units(tzuvevalue& result, int32_t id, int32_t which) {
    const int32_t slot = script_mc_slot(id);
    // An unknown command gives an empty list, just like a command without units.
    set_int_list(result, slot < 0 ? std::vector<int32_t>{} : existing_unit_ids(slot, which));
}

void builtin_get_mc_units(tzuvevalue& result, const ZuveArguments& args) { get_units(result, args.i(1), 0); }
void builtin_get_mc_units_spec(tzuvevalue& result, const ZuveArguments& args) {
    // The cast keeps the low eight bits, so 257 asks for list 1.
    get_units(result, args.i(1), static_cast<uint8_t>(args.i(2)));
}

// Adds each listed number that names a placed unit; stops at the first failing add.
bool add_units(int32_t slot, const tzuvelistitem* list, int32_t which) {
    for (; list; list = list->next) {
        const int32_t n = get_var_int(list->value);
        const tclovek* u = unit_by_id(n);
        if (!u || !u->placed) continue;
        if (!mc_add_unit(slot, n, which)) return false;
    }
    return true;
}

// Removes each number that names a unit, placed or not; stops at the first failing remove.
template <typename Numbers>
bool remove_units(int32_t slot, const Numbers& numbers, int32_t which) {
    for (int32_t n : numbers) {
        if (!unit_by_id(n)) continue;
        if (!mc_remove_unit(slot, n, which)) return false;
    }
    return true;
}

std::vector<int32_t> list_numbers(const tzuvelistitem* list) {
    std::vector<int32_t> numbers;
    for (; list; list = list->next) numbers.push_back(get_var_int(list->value));
    return numbers;
}

void builtin_add_mc_units(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t slot = script_mc_slot(args.i(1));
    // The slot is tested first, so add_units never sees -1; the three bodies below rely on the
    // same order.
    set_var_bool(result, slot >= 0 && add_units(slot, args.l(2), 0));
}
void builtin_add_mc_units_spec(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t slot = script_mc_slot(args.i(1));
    set_var_bool(result, slot >= 0 && add_units(slot, args.l(2), args.i(3)));
}
void builtin_remove_mc_units(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t slot = script_mc_slot(args.i(1));
    set_var_bool(result, slot >= 0 && remove_units(slot, list_numbers(args.l(2)), 0));
}
void builtin_remove_mc_units_spec(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t slot = script_mc_slot(args.i(1));
    set_var_bool(result, slot >= 0 && remove_units(slot, list_numbers(args.l(2)), args.i(3)));
}

void clear_units(tzuvevalue& result, int32_t id, int32_t which) {
    const int32_t slot = script_mc_slot(id);
    if (slot < 0) {
        set_var_bool(result, false);
        return;
    }
    // The ids are a separate copy, taken before the first removal. The outcome of the removals is
    // not passed on: true tells only that the command was found.
    remove_units(slot, existing_unit_ids(slot, which), which);
    set_var_bool(result, true);
}
void builtin_clear_mc_units(tzuvevalue& result, const ZuveArguments& args) { clear_units(result, args.i(1), 0); }
void builtin_clear_mc_units_spec(tzuvevalue& result, const ZuveArguments& args) {
    clear_units(result, args.i(1), static_cast<uint8_t>(args.i(2)));
}

void builtin_mc_registry(tzuvevalue& result, const ZuveArguments& args) {
    tmc& mc = new_mc(mc_kind_registry, 128);
    // The registry is built by slot, while the script gets the full id.
    mc_registry_create(mc.id % 256, args.i(1), args.l(2));
    set_var_int(result, mc.id);
}

void builtin_mc_registry_change_options(tzuvevalue& result, const ZuveArguments& args) {
    // Asking for the kind makes the id of another kind of command count as unknown, so its data is
    // not touched and the answer is false.
    const int32_t slot = script_mc_slot(args.i(1), mc_kind_registry);
    tmcregistry* r = slot < 0 ? nullptr : mc_pool[static_cast<size_t>(slot)].registry;
    if (r) mc_registry_change_options(*r, args.l(2));
    set_var_bool(result, r != nullptr);
}

void builtin_mc_custom(tzuvevalue& result, const ZuveArguments& args) {
    // The script chooses the priority here, and new_mc narrows it to eight bits.
    tmc& mc = new_mc(mc_kind_custom, args.i(1));
    mc_set_units(mc, args.l(2), false);
    set_var_int(result, mc.id);
}

}  // namespace

// Each index is a built-in number and must keep its own body; the numbers are not continuous.
void install_group_command_builtins(ZuveBuiltinBodies& bodies) {
    bodies[385] = builtin_wait_for_mc;
    bodies[386] = builtin_exist_mc;
    bodies[387] = builtin_kill_mc;
    bodies[388] = builtin_get_unit_mc;
    bodies[389] = builtin_get_mc_units;
    bodies[390] = builtin_add_mc_units;
    bodies[391] = builtin_remove_mc_units;
    bodies[392] = builtin_clear_mc_units;
    bodies[393] = builtin_get_mc_units_spec;
    bodies[394] = builtin_add_mc_units_spec;
    bodies[395] = builtin_remove_mc_units_spec;
    bodies[396] = builtin_clear_mc_units_spec;
    bodies[399] = builtin_mc_registry;
    bodies[400] = builtin_mc_registry_change_options;
    bodies[416] = builtin_mc_custom;
}

}  // namespace vnta
