/*
 * Keeps the group commands in a fixed pool of records, gives out their ids, moves units between
 * them, steps them each tick and saves and loads them. An id carries its slot in the low byte, and
 * mc_slot_of accepts it only while the record holds exactly that id, so an old id finds nothing
 * after its slot is reused. What differs between kinds sits in the rules table mc_kinds, whose
 * optional functions are tested before each call. A unit serves the command named by its mc_id;
 * commands that lost it to another, or could not get it, may remember it, and mc_release_unit
 * hands it to the most important of those. Script events can run handlers that end commands, so
 * ids and unit records are looked up again after them.
 */
#include "groups/group_commands.hpp"

#include <string>

#include "groups/group_attack.hpp"
#include "groups/group_base.hpp"
#include "groups/group_command_helpers.hpp"
#include "groups/group_defend.hpp"
#include "groups/group_move.hpp"
#include "groups/group_patrol.hpp"
#include "groups/group_registry.hpp"
#include "groups/group_repair.hpp"
#include "groups/group_skirmish.hpp"
#include "groups/group_withdraw.hpp"
#include "path/path_search.hpp"
#include "sim/group_command_hooks.hpp"
#include "sim/work_effects.hpp"
#include "base/save_stream.hpp"
#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "world/task_list.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

// A record with kind 0 is free, but it keeps its last id so that alloc_mc can derive the next one
// from it.
std::array<tmc, mc_pool_size> mc_pool;
// One past the highest slot used since the pool was cleared. mc_step_all and free_all_mc stop
// there, so code that fills a slot must raise it first.
int32_t mc_high_water = 0;
// The command whose members are being chosen anew, set by mc_begin_take and put back to -1 by
// mc_drop_released_units.
int32_t mc_setup_slot = -1;

namespace {

std::array<tmckindentry, mc_kind_max + 1> make_kinds() {
    std::array<tmckindentry, mc_kind_max + 1> kinds{};
    kinds[mc_kind_move] = {true, mc_move_rules()};
    kinds[mc_kind_base] = {true, mc_base_rules()};
    kinds[mc_kind_registry] = {true, mc_registry_rules()};
    kinds[mc_kind_skirmish] = {true, mc_skirmish_rules()};
    kinds[mc_kind_defend] = {true, mc_defend_rules()};
    kinds[mc_kind_repair] = {true, mc_repair_rules()};
    kinds[mc_kind_withdraw] = {true, mc_withdraw_rules()};
    kinds[mc_kind_attack] = {true, mc_attack_rules()};
    kinds[mc_kind_patrol] = {true, mc_patrol_rules()};
    kinds[mc_kind_custom] = {true, tmckind{}};  // member lists only, never stepped
    return kinds;
}

// Set while a record is being freed: it counts as gone, so that a script handler running inside
// the release cannot free it a second time.
std::array<bool, mc_pool_size> mc_freeing{};

// Works by the distance from the start of the pool, so the reference must be to a record inside
// mc_pool and not to a copy.
int32_t slot_of(const tmc& mc) { return static_cast<int32_t>(&mc - mc_pool.data()); }

// A kind that is out of range or not registered gets one shared empty rule set, so callers test
// single rules and never a missing table entry.
const tmckind& rules_of(uint8_t kind) {
    static const tmckind none{};
    return kind <= mc_kind_max && mc_kinds[kind].registered ? mc_kinds[kind].rules : none;
}

bool live_slot(int32_t slot) {
    return slot >= 0 && slot < mc_pool_size && mc_pool[static_cast<size_t>(slot)].kind != 0 &&
           !mc_freeing[static_cast<size_t>(slot)];
}

// The slot named by a unit's group-command id; the hooks from unit code check only the kind.
int32_t unit_slot(const tclovek* unit) {
    if (!unit || unit->mc_id <= 0) return -1;
    const int32_t slot = unit->mc_id % 256;
    return slot < mc_pool_size ? slot : -1;
}

int32_t find_number(const tunitidlist* list, int32_t count, int32_t number) {
    if (!list) return -1;
    for (int32_t i = 0; i < count; ++i)
        if ((*list)[static_cast<size_t>(i)] == number) return i;
    return -1;
}

// Appends to a unit-number list; a full list refuses the number.
bool append_number(tunitidlist* list, int16_t& count, int32_t number) {
    if (!list || count < 0 || count >= mc_unit_list_size) return false;
    (*list)[static_cast<size_t>(count++)] = static_cast<int16_t>(number);
    return true;
}

void erase_at(tunitidlist& list, int16_t& count, int32_t i) {
    // The loop moves the later numbers down and keeps their order; for the last position it moves
    // nothing and just the count drops. The caller must pass a position inside the list.
    for (int32_t k = i; k + 1 < count; ++k) list[static_cast<size_t>(k)] = list[static_cast<size_t>(k + 1)];
    --count;
}

// Takes a number out of the unit list as a detach does: blanked for Move, else the gap closes;
// then the kind cleans its own lists. False when the number is not there.
bool take_out_of_unit_list(tmc& mc, int32_t number) {
    const int32_t i = find_number(mc.units.get(), mc.unit_count, number);
    if (i < 0) return false;
    const tmckind& rules = rules_of(mc.kind);
    // A blank keeps the other members at their positions, which matters to data kept in parallel
    // such as move_members. mc_purge_units later closes such gaps in both lists together.
    if (rules.blanks_members) (*mc.units)[static_cast<size_t>(i)] = 0;
    else erase_at(*mc.units, mc.unit_count, i);
    if (rules.member_left) rules.member_left(slot_of(mc), number);
    return true;
}

void remove_remembered(tmc& mc, int32_t number) {
    const int32_t i = find_number(mc.remember.get(), mc.remember_count, number);
    if (i >= 0) erase_at(*mc.remember, mc.remember_count, i);
}

// The kind's own discard runs while the record is still filled, then everything but the id is
// wiped. Losing the id here would let alloc_mc give out the same one again.
void discard_record(tmc& mc) {
    if (mc.kind != 0) {
        const tmckind& rules = rules_of(mc.kind);
        if (rules.discard) rules.discard(mc);
    }
    const int32_t id = mc.id;
    mc = tmc{};
    mc.id = id;
}

// The order matters: members leave while the unit list still exists, the kind's release runs while
// kind still names its rules, and the record is wiped after that. The freeing mark goes last,
// since alloc_mc passes over the slot as long as it is set.
void free_slot(int32_t slot) {
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    mc_freeing[static_cast<size_t>(slot)] = true;
    mc.remember_count = 0;  // no member comes back here
    if (mc.units) {
        for (int32_t i = 0; i < mc.unit_count; ++i) {
            pjednotka u = unit_by_id((*mc.units)[static_cast<size_t>(i)]);
            // Only units that still name this command are released; one that has moved on to
            // another command keeps its place there.
            if (u && u->mc_id == mc.id) mc_release_unit(u);
        }
    }
    free_unit_id_list(mc.units);
    free_unit_id_list(mc.remember);
    mc.unit_count = 0;
    mc.base_buildings.clear();
    mc.base_bytes.clear();
    mc.waypoints.clear();
    const tmckind& rules = rules_of(mc.kind);
    if (rules.release) rules.release(slot);
    discard_record(mc);
    mc.kind = 0;
    mc_freeing[static_cast<size_t>(slot)] = false;
}

}  // namespace

std::array<tmckindentry, mc_kind_max + 1> mc_kinds = make_kinds();

void register_mc_kind(uint8_t kind, const tmckind& rules) {
    // Replaces the whole rule set of the kind; numbers outside 1..mc_kind_max are ignored.
    if (kind >= 1 && kind <= mc_kind_max) mc_kinds[kind] = {true, rules};
}

// ---- Pool ----

void clear_mc_pool() {
    // Unlike free_slot this releases no members and clears no unit's mc_id; it also forgets the
    // ids, so numbering starts over. It suits a world that is being replaced, whereas free_all_mc
    // ends commands inside a running one.
    for (tmc& mc : mc_pool) {
        discard_record(mc);
        mc = tmc{};
    }
    mc_freeing.fill(false);
    mc_high_water = 0;
}

// These are plain assignments, so running them once at program start and again from init_mc_pool
// gives the same result.
void install_group_command_hooks() {
    group_command_hooks.step_all = &mc_step_all;
    group_command_hooks.repair_unit_done = &mc_repair_unit_done;
    group_command_hooks.skirmish_vehicle_built = &mc_skirmish_vehicle_built;
    mc_repair_check_unit_hook = &mc_repair_check_unit;  // a member's repair saved a vehicle from red
    zuve_group_command_exists = &mc_exists;
}

namespace {

// Before any game runs, so that the tick and the script threads find the pool in every program
// and test that links it.
const bool group_command_hooks_installed = (install_group_command_hooks(), true);

}  // namespace

void init_mc_pool() {
    clear_mc_pool();
    mc_setup_slot = -1;
    install_group_command_hooks();
    // The searches ask the pool which kind of command a unit belongs to.
    search_hooks.group_command_kind = [](int32_t slot) {
        return slot >= 0 && slot < mc_pool_size ? static_cast<int32_t>(mc_pool[static_cast<size_t>(slot)].kind) : 0;
    };
}

// Gives an id but does not take the slot: until the caller sets id and kind in the record, a
// second call returns the same id. The answer is -1 when no slot is free.
int32_t alloc_mc() {
    for (int32_t slot = 0; slot < mc_pool_size; ++slot) {
        tmc& mc = mc_pool[static_cast<size_t>(slot)];
        if (mc.kind != 0 || mc_freeing[static_cast<size_t>(slot)]) continue;
        discard_record(mc);
        if (slot >= mc_high_water) mc_high_water = slot + 1;
        // Old id + 256 keeps the slot in the low byte; past the int32 range the slot starts again.
        int32_t id = mc.id != 0 && mc.id <= INT32_MAX - 256 ? mc.id + 256 : slot;
        // Id 0 means no command, so slot 0 starts at 256. Slot 5 gives 5, then 261, then 517, each
        // with 5 in the low byte.
        if (id == 0) id = 256;
        return id;
    }
    return -1;
}

int32_t mc_slot_of(int32_t id) {
    if (id <= 0) return -1;
    const int32_t slot = id % 256;
    // Once slot 5 holds id 517, a caller still keeping 261 reaches the same slot but fails this
    // comparison and gets -1.
    if (!live_slot(slot) || mc_pool[static_cast<size_t>(slot)].id != id) return -1;
    return slot;
}

bool mc_exists(int32_t id) { return mc_slot_of(id) >= 0; }

// Nil covers a unit without a command as well as one whose mc_id names a command that has ended.
tmc* mc_of_unit(const tclovek* unit) {
    if (!unit) return nullptr;
    const int32_t slot = mc_slot_of(unit->mc_id);
    return slot < 0 ? nullptr : &mc_pool[static_cast<size_t>(slot)];
}

bool free_mc(int32_t id) {
    const int32_t slot = mc_slot_of(id);
    if (slot < 0) return false;
    free_slot(slot);
    return true;
}

void free_all_mc() {
    for (int32_t slot = 0; slot < mc_high_water && slot < mc_pool_size; ++slot)
        if (live_slot(slot)) free_slot(slot);
}

// Builds the whole order first and steps afterwards, so a priority changed by one command's step
// takes effect in the next tick.
void mc_step_all() {
    // (slot, key) in ascending key order, run from the end; no allocation per tick.
    static std::array<int32_t, mc_pool_size> order_slot;
    static std::array<int32_t, mc_pool_size> order_key;
    int32_t n = 0;
    for (int32_t slot = 0; slot < mc_high_water && slot < mc_pool_size; ++slot) {
        const tmc& mc = mc_pool[static_cast<size_t>(slot)];
        if (mc.kind == 0 || mc.kind == mc_kind_custom || mc.kind > mc_kind_max) continue;
        // A registry command skips the search and is appended, and since other keys are at most
        // 127 it stays behind them and runs first. With priority 5 in slot 1, a registry in slot
        // 2, priority 5 in slot 3 and -1 in slot 4, the order becomes 4, 1, 3, 2 and the steps run
        // 2, 3, 1, 4. Among equal priorities the higher slot therefore goes first.
        const int32_t key = mc.kind == mc_kind_registry ? 257 : mc.priority;
        int32_t at = n;
        if (mc.kind != mc_kind_registry) {
            at = 0;
            while (at < n && order_key[static_cast<size_t>(at)] <= key) ++at;
            for (int32_t k = n; k > at; --k) {
                order_slot[static_cast<size_t>(k)] = order_slot[static_cast<size_t>(k - 1)];
                order_key[static_cast<size_t>(k)] = order_key[static_cast<size_t>(k - 1)];
            }
        }
        order_slot[static_cast<size_t>(at)] = slot;
        order_key[static_cast<size_t>(at)] = key;
        ++n;
    }
    for (int32_t i = n - 1; i >= 0; --i) {
        const int32_t slot = order_slot[static_cast<size_t>(i)];
        if (!live_slot(slot)) continue;  // freed earlier in this pass
        const tmckind& rules = rules_of(mc_pool[static_cast<size_t>(slot)].kind);
        if (rules.step) rules.step(slot);
    }
}

// ---- Lists ----

void alloc_unit_id_list(std::unique_ptr<tunitidlist>& list) { list = std::make_unique<tunitidlist>(); }

void free_unit_id_list(std::unique_ptr<tunitidlist>& list) { list.reset(); }

// The record needs its id and priority beforehand, because claiming writes the id into each unit
// and compares priorities with the command it serves. Units held by an equal or more important
// command end up in the remember list.
void mc_set_units(tmc& mc, const tzuvelistitem* list, bool with_crews) {
    mc.unit_count = 0;
    mc.remember_count = 0;
    alloc_unit_id_list(mc.units);
    alloc_unit_id_list(mc.remember);
    const auto claim = [&mc, with_crews](pjednotka u) {
        if (!u) return;
        // With crews counted, a manually controlled vehicle without a driver is left out.
        if (with_crews && is_vehicle(u) && u->control == control_manual && !u->driver) return;
        // A crew can arrive twice, once by its own number and once through its vehicle or driver.
        // Without this test a remembered unit would be entered again.
        if (mc_holds_unit(mc, u)) return;
        mc_claim_unit(u, mc);
    };
    for (; list; list = list->next) {
        pjednotka u = unit_by_id(get_var_int(list->value));
        if (!u) continue;
        claim(u);
        if (!with_crews) continue;
        // Either half of a crew brings the other: a vehicle its driver, and a person at the wheel
        // the vehicle.
        if (is_vehicle(u) && u->control == control_manual && u->driver) claim(u->driver);
        if (is_person(u) && u->inside && is_vehicle(u->inside) && u->inside->driver == u) claim(u->inside);
    }
}

void mc_set_flags(tmc& mc, const tzuvelistitem* list) {
    // The list replaces the earlier options completely; those it does not name end at 0.
    mc.params.fill(0);
    for (; list; list = list->next) {
        // An element is a list [option, value]; a plain value counts as [option].
        const tzuvelistitem* first = list->value.type == zuve_list ? list->value.payload.first : list;
        // An empty inner list names no option and is passed over. A list such as [[3, 2], 7] sets
        // option 3 to 2 and option 7 to 1.
        if (!first) continue;
        const int32_t option = get_var_int(first->value);
        const bool has_value = list->value.type == zuve_list && first->next;
        const int32_t value = has_value ? get_var_int(first->next->value) : 1;
        if (option >= 1 && option <= 10) mc.params[static_cast<size_t>(option)] = static_cast<int8_t>(value);
    }
}

bool mc_has_unit(int32_t id, int32_t unit_number) {
    const int32_t slot = mc_slot_of(id);
    if (slot < 0) return false;
    const tmc& mc = mc_pool[static_cast<size_t>(slot)];
    // Looks at the members alone, so a remembered unit gives false here although mc_holds_unit
    // answers true for it.
    return find_number(mc.units.get(), mc.unit_count, unit_number) >= 0;
}

bool mc_holds_unit(const tmc& mc, const tclovek* unit) {
    if (!unit) return false;
    const auto holds = [unit](const tunitidlist* list, int32_t count) {
        if (!list) return false;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t n = (*list)[static_cast<size_t>(i)];
            // Blanked places are skipped, and the comparison is by record, so a number that no
            // longer leads to this unit does not count.
            if (n != 0 && unit_by_id(n) == unit) return true;
        }
        return false;
    };
    return holds(mc.units.get(), mc.unit_count) || holds(mc.remember.get(), mc.remember_count);
}

std::vector<int32_t> mc_unit_ids(int32_t slot, int32_t which) {
    std::vector<int32_t> ids;
    if (slot < 0 || slot >= mc_pool_size) return ids;
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    if (mc.kind == 0) return ids;
    const tmckind& rules = rules_of(mc.kind);
    if (rules.candidates) {
        // For kinds with candidate lists, which picks the list, and the members are not reported.
        tzuvelistitem** head = rules.candidates(mc, which);
        if (!head) return ids;
        for (const tzuvelistitem* e = *head; e && ids.size() < mc_unit_list_size; e = e->next)
            ids.push_back(get_var_int(e->value));
        return ids;
    }
    // Members, then the remembered units (both lists together may hold more than 200).
    const auto add = [&ids](const tunitidlist* list, int32_t count) {
        if (!list) return;
        for (int32_t i = 0; i < count; ++i)
            if ((*list)[static_cast<size_t>(i)] > 0) ids.push_back((*list)[static_cast<size_t>(i)]);
    };
    add(mc.units.get(), mc.unit_count);
    add(mc.remember.get(), mc.remember_count);
    return ids;
}

// ---- Membership ----

bool mc_can_take_unit(int32_t id, const tclovek* unit) {
    const int32_t slot = mc_slot_of(id);
    if (slot < 0) return false;
    const tmc* old = mc_of_unit(unit);
    // The new command must be strictly more important: a unit at priority 5 can go to 6 but not to
    // another 5. A unit in no live command can always be taken.
    return !old || old->priority < mc_pool[static_cast<size_t>(slot)].priority;
}

// Returns the unit's 1-based place in the list, or 0 when it did not become a member. Zero covers
// a unit already here, one held by an equal or higher priority and thus only remembered, and a
// full list.
int32_t mc_claim_unit(pjednotka unit, tmc& mc) {
    if (!unit || !mc.units) return 0;
    tmc* old = mc_of_unit(unit);
    if (old == &mc) return 0;
    if (old && old->priority >= mc.priority) {
        append_number(mc.remember.get(), mc.remember_count, unit->id);
        return 0;
    }
    // This test must come before the detach, or the unit would lose its old command without
    // gaining a new one.
    if (mc.unit_count >= mc_unit_list_size) return 0;  // a full list takes no 201st member
    if (old) mc_detach_unit(unit, *old);
    unit->mc_id = mc.id;
    append_number(mc.units.get(), mc.unit_count, unit->id);
    // Tasks handed out before the change of command are dropped, so the new command starts with an
    // idle unit.
    free_unit_tasks(unit);
    return mc.unit_count;
}

// Touches only the lists: the unit's mc_id and tasks are left to the caller. Where the kind has a
// remember list the number moves there, which is how the unit can return later.
void mc_detach_unit(pjednotka unit, tmc& mc) {
    if (!unit || !take_out_of_unit_list(mc, unit->id)) return;
    if (rules_of(mc.kind).has_remember) append_number(mc.remember.get(), mc.remember_count, unit->id);
}

void mc_purge_units(tmc& mc) {
    if (!mc.units) return;
    // Below 100 entries only blanks are removed and the numbers of vanished units stay; from 100
    // on those go too, which makes room before the list reaches its limit.
    const bool drop_gone = mc.unit_count >= 100;
    int32_t write = 0;
    for (int32_t read = 0; read < mc.unit_count; ++read) {
        const int32_t n = (*mc.units)[static_cast<size_t>(read)];
        if (n <= 0 || (drop_gone && !unit_by_id(n))) continue;
        (*mc.units)[static_cast<size_t>(write)] = static_cast<int16_t>(n);
        // The parallel entry moves with its number, otherwise later members would take over
        // another unit's data. Writing never overtakes reading, so the lists can be packed in
        // place.
        if (mc.move_members) (*mc.move_members)[static_cast<size_t>(write)] = (*mc.move_members)[static_cast<size_t>(read)];
        ++write;
    }
    mc.unit_count = static_cast<int16_t>(write);
}

// Ends the unit's service and offers it to the commands that remember it. The caller must have
// taken it out of its old unit list already, because this function leaves that list alone.
void mc_release_unit(pjednotka unit) {
    if (!unit) return;
    const int32_t number = unit->id;
    int32_t best = -1;
    int32_t best_priority = -128;  // a command of priority -128 never gets units back
    for (int32_t slot = 0; slot < mc_pool_size; ++slot) {
        const tmc& mc = mc_pool[static_cast<size_t>(slot)];
        if (!live_slot(slot) || !rules_of(mc.kind).has_remember) continue;
        // The comparison is strict, so if slots 2 and 7 both remember the unit at priority 3, slot
        // 2 gets it.
        if (mc.priority > best_priority && find_number(mc.remember.get(), mc.remember_count, number) >= 0) {
            best = slot;
            best_priority = mc.priority;
        }
    }
    unit->mc_id = 0;
    if (best >= 0) {
        tmc& mc = mc_pool[static_cast<size_t>(best)];
        // Packing first can free a place for the returning unit. If the list is still full, the
        // unit stays without a command, and this command no longer remembers it.
        mc_purge_units(mc);
        remove_remembered(mc, number);
        if (append_number(mc.units.get(), mc.unit_count, number)) {
            unit->mc_id = mc.id;
            const tmckind& rules = rules_of(mc.kind);
            if (rules.member_joined) rules.member_joined(best, number, mc.unit_count);
        }
    }
    // Runs whether or not a command took the unit, and after member_joined, so tasks which that
    // rule gave the unit would be lost here.
    free_unit_tasks(unit);
}

bool mc_add_unit(int32_t slot, int32_t unit_number, int32_t which) {
    if (!live_slot(slot)) return false;
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    pjednotka u = unit_by_id(unit_number);
    if (!u) return false;
    if (mc_holds_unit(mc, u)) return true;
    mc_purge_units(mc);
    const tmckind& rules = rules_of(mc.kind);
    if (rules.candidates) {
        if (tzuvelistitem** head = rules.candidates(mc, which)) {
            // Taking the number out before the length test lets a number already in a full list
            // pass, and it moves to the front instead of appearing twice.
            list_remove_int(unit_number, *head);
            // A full list takes no more, so that it reads back from a saved game.
            if (list_length(*head) >= list_capacity) return false;
            list_push_int(unit_number, *head);
        }
        return true;
    }
    if (!rules.has_unit_list) return false;
    const int32_t position = mc_claim_unit(u, mc);
    // Position 0 means the unit was at most remembered, so the kind is told only about real
    // members, while the caller gets true either way.
    if (position > 0 && rules.member_joined) rules.member_joined(slot, unit_number, position);
    return true;
}

bool mc_remove_unit(int32_t slot, int32_t unit_number, int32_t which) {
    if (!live_slot(slot)) return false;
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    pjednotka u = unit_by_id(unit_number);
    const tmckind& rules = rules_of(mc.kind);
    if (rules.candidates) {
        tzuvelistitem** head = rules.candidates(mc, which);
        if (!head) return false;
        // Runs before the number leaves the list, so the kind can still find it there, and also
        // when the number turns out not to be listed.
        if (rules.candidate_removing) rules.candidate_removing(mc, unit_number);
        const bool found = list_remove_int_found(unit_number, *head);
        // A candidate can be a member too. It then leaves the unit list as well and is released,
        // which may pass it on to another command that remembers it.
        if (found && u && u->mc_id == mc.id) {
            const int32_t i = find_number(mc.units.get(), mc.unit_count, unit_number);
            if (i >= 0) {
                erase_at(*mc.units, mc.unit_count, i);
                mc_release_unit(u);
            }
        }
        return found;
    }
    // A nil unit fails mc_holds_unit, so the unit can be used without a further test below.
    if (!rules.has_unit_list || !mc_holds_unit(mc, u)) return false;
    // The unit is serving elsewhere, so forgetting its number is enough and its present command
    // and tasks stay as they are.
    if (u->mc_id != mc.id) {
        remove_remembered(mc, unit_number);
        return true;
    }
    // mc_detach_unit would not do here: it could put the unit into this command's remember list,
    // and the release that follows could bring it straight back.
    take_out_of_unit_list(mc, unit_number);
    mc_release_unit(u);
    return true;
}

// Starts a new choice of members by setting the mc_id of the present ones to 0 while their numbers
// stay in the list. mc_take_unit then marks those to keep, and mc_drop_released_units must follow
// to let the others go and close the setup.
void mc_begin_take(int32_t slot) {
    mc_setup_slot = slot;
    if (!live_slot(slot)) return;
    const tmc& mc = mc_pool[static_cast<size_t>(slot)];
    if (!mc.units) return;
    for (int32_t i = 0; i < mc.unit_count; ++i)
        if (pjednotka u = unit_by_id((*mc.units)[static_cast<size_t>(i)])) u->mc_id = 0;
}

void mc_take_unit(pjednotka unit) {
    if (!unit || !live_slot(mc_setup_slot)) return;
    tmc& mc = mc_pool[static_cast<size_t>(mc_setup_slot)];
    // The id is copied now because the event below may run a handler that ends this command and
    // wipes or reuses the record.
    const int32_t id = mc.id;
    // A unit already in the list only gets its mark back, keeping its place and its tasks and
    // raising no event.
    if (find_number(mc.units.get(), mc.unit_count, unit->id) < 0) {
        if (!mc.units || mc.unit_count >= mc_unit_list_size) return;  // no room: the unit stays where it is
        if (tmc* old = mc_of_unit(unit)) {
            mc_detach_unit(unit, *old);
            free_unit_tasks(unit);
        }
        const int32_t event = rules_of(mc.kind).take_event;
        if (event) raise_event_2(event, id, unit->id);
        if (mc_slot_of(id) < 0) return;  // a handler ended the command
        append_number(mc.units.get(), mc.unit_count, unit->id);
    }
    unit->mc_id = id;
}

void mc_drop_released_units(int32_t slot) {
    if (!live_slot(slot) || !mc_pool[static_cast<size_t>(slot)].units) {
        mc_setup_slot = -1;
        return;
    }
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    const int32_t id = mc.id;
    const int32_t event = rules_of(mc.kind).return_event;
    // Leavers are collected first and released after the list is packed, because a release can
    // append to unit lists and an event handler can change them during the walk.
    static std::array<int16_t, mc_unit_list_size> leaving;
    int32_t leaving_count = 0;
    int32_t write = 0;
    for (int32_t read = 0; read < mc.unit_count; ++read) {
        const int16_t n = (*mc.units)[static_cast<size_t>(read)];
        pjednotka u = unit_by_id(n);
        // A positive mc_id means the unit was taken again. Existing units with 0 leave, and
        // numbers without a unit are dropped silently.
        if (u && u->mc_id > 0) {
            (*mc.units)[static_cast<size_t>(write++)] = n;
        } else if (u) {
            leaving[static_cast<size_t>(leaving_count++)] = n;
        }
    }
    mc.unit_count = static_cast<int16_t>(write);
    for (int32_t i = 0; i < leaving_count; ++i) {
        // Looked up again, since the handler of an earlier leaver's event may have removed this
        // unit.
        pjednotka u = unit_by_id(leaving[static_cast<size_t>(i)]);
        if (!u) continue;
        mc_release_unit(u);
        if (event) raise_event_2(event, id, u->id);
    }
    mc_setup_slot = -1;
}

// ---- Hooks called from unit code ----

void mc_unit_task_check(pjednotka unit) {
    const int32_t slot = unit_slot(unit);
    if (slot < 0) return;
    const tmckind& rules = rules_of(mc_pool[static_cast<size_t>(slot)].kind);
    if (rules.unit_task_started) rules.unit_task_started(slot, unit);
}

void mc_repair_unit_done(pjednotka unit, pjednotka other) {
    const int32_t slot = unit_slot(unit);
    // Testing the slot first also covers units without a command, and the kind test keeps the
    // event to members of Repair commands.
    if (slot < 0 || mc_pool[static_cast<size_t>(slot)].kind != mc_kind_repair) return;
    raise_event_2(zuve_event::McRepairCapturedVehicle, mc_pool[static_cast<size_t>(slot)].id, other ? other->id : 0);
}

void mc_repair_check_unit(pjednotka unit, pjednotka other) {
    const int32_t slot = unit_slot(unit);
    if (slot < 0 || !other) return;
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    if (mc.kind != mc_kind_repair) return;
    const tmckind& rules = rules_of(mc.kind);
    // List 1 of the Repair command holds units for which no event is raised; a kind without that
    // list raises it for each vehicle.
    tzuvelistitem** second = rules.candidates ? rules.candidates(mc, 1) : nullptr;
    if (second && list_contains_int(other->id, *second)) return;
    raise_event_2(zuve_event::McRepairSavedVehicle, mc.id, other->id);
}

// ---- The group-command section ----

namespace {

void save_numbers(const tunitidlist& list, int32_t count) {
    save_int(count);
    save_newline();
    for (int32_t i = 0; i < count; ++i) save_int(list[static_cast<size_t>(i)]);
    save_newline();
}

void load_numbers(tunitidlist* list, int16_t& count, uint8_t keyword) {
    // load_mc makes the list only for kinds that have one, so this keyword in another kind's entry
    // is refused as out of place.
    if (!list) refuse_specs_keyword(keyword);
    const int32_t n = load_int();
    if (n < 0 || n > mc_unit_list_size)
        raise_load_error("Unit count " + std::to_string(n) + " outside 0.." + std::to_string(mc_unit_list_size));
    // The count stays 0 until each number has been checked, so a load error cannot leave the list
    // claiming unread entries.
    count = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t number = load_int();
        if (number < 0 || number > max_units)
            raise_load_error("Unit number " + std::to_string(number) + " outside 0.." + std::to_string(max_units));
        (*list)[static_cast<size_t>(i)] = static_cast<int16_t>(number);
    }
    count = static_cast<int16_t>(n);
}

void write_entry(int32_t slot) {
    const tmc& mc = mc_pool[static_cast<size_t>(slot)];
    save_keyword(kw("IDENT"));
    save_int(mc.id);
    save_int(mc.kind);
    save_newline();
    // A free slot is written as its IDENT line alone, with kind 0 and no LAST, and
    // read_mc_commands accordingly calls load_mc just for kinds above 0.
    if (mc.kind > 0) save_mc(slot);
}

}  // namespace

// Parts still at their start value are left out, which works because the loader fills a freshly
// cleared record.
void save_mc(int32_t slot) {
    const tmc& mc = mc_pool[static_cast<size_t>(slot)];
    if (mc.priority != 0) {
        save_keyword(kw("IMPORTANCE"));
        save_int(mc.priority);
        save_newline();
    }
    if (mc.units && mc.unit_count > 0) {
        save_keyword(kw("UNITS"));
        save_numbers(*mc.units, mc.unit_count);
    }
    if (mc.remember && mc.remember_count > 0) {
        save_keyword(kw("REMEMBER"));
        save_numbers(*mc.remember, mc.remember_count);
    }
    // Options are written up to the last one that is not 0. With only 2 and 5 set, five values go
    // out, zeros for 1, 3 and 4 included, and after loading 6 to 10 are 0 again.
    int32_t last_option = 0;
    for (int32_t o = 1; o <= 10; ++o)
        if (mc.params[static_cast<size_t>(o)] != 0) last_option = o;
    if (last_option > 0) {
        save_keyword(kw("PARAMS"));
        save_int(last_option);
        save_newline();
        for (int32_t o = 1; o <= last_option; ++o) save_int(mc.params[static_cast<size_t>(o)]);
        save_newline();
    }
    const tmckind& rules = rules_of(mc.kind);
    if (rules.has_specs && rules.save_specs && rules.has_specs(mc)) {
        save_keyword(kw("SPECS"));
        save_newline();
        save_indent();
        rules.save_specs(slot);
        save_unindent();
        save_keyword_line(kw("END_OF_SPECS"));
    }
    save_keyword_line(kw("LAST"));
}

void load_mc(int32_t slot) {
    tmc& mc = mc_pool[static_cast<size_t>(slot)];
    // The kind must already be in the record, as it decides which lists exist and whether SPECS is
    // accepted. The lists are made before the loop because UNITS and REMEMBER are read straight
    // into them.
    const tmckind& rules = rules_of(mc.kind);
    if (rules.has_unit_list) alloc_unit_id_list(mc.units);
    if (rules.has_remember) alloc_unit_id_list(mc.remember);
    for (;;) {
        const uint8_t k = load_keyword();
        if (k == kw("LAST")) return;
        if (k == kw("IMPORTANCE")) {
            const int32_t p = load_int();
            if (p < -128 || p > 128) raise_load_error("Priority " + std::to_string(p) + " outside -128..127");
            mc.priority = static_cast<int8_t>(p);
        } else if (k == kw("UNITS")) {
            load_numbers(mc.units.get(), mc.unit_count, k);
        } else if (k == kw("REMEMBER")) {
            load_numbers(mc.remember.get(), mc.remember_count, k);
        } else if (k == kw("PARAMS")) {
            const int32_t n = load_int();
            if (n < 0 || n > 10) raise_load_error("Option count " + std::to_string(n) + " outside 0..10");
            for (int32_t o = 1; o <= n; ++o) mc.params[static_cast<size_t>(o)] = static_cast<int8_t>(load_int());
        } else if (k == kw("SPECS") && rules.load_specs) {
            rules.load_specs(slot);
        } else {
            refuse_specs_keyword(k);
        }
    }
}

void write_mc_commands() {
    save_keyword_line(kw("MC_COMMANDS"));
    save_indent();
    for (int32_t slot = 0; slot < mc_pool_size; ++slot)
        if (mc_pool[static_cast<size_t>(slot)].kind == mc_kind_registry) write_entry(slot);
    for (int32_t slot = 0; slot < mc_pool_size; ++slot) {
        const tmc& mc = mc_pool[static_cast<size_t>(slot)];
        // Free slots that were once used are written too, so their ids live on. If slot 5 last
        // held 261, the first command there after a load gets 517 and not an id that an old
        // reference might still name.
        if (mc.kind != mc_kind_registry && (mc.kind > 0 || mc.id > 0)) write_entry(slot);
    }
    save_unindent();
    save_keyword_line(kw("END_OF_MC_COMMANDS"));
}

void read_mc_commands() {
    clear_mc_pool();
    try {
        for (;;) {
            const uint8_t k = load_keyword();
            if (k == kw("END_OF_MC_COMMANDS")) return;
            if (k != kw("IDENT")) refuse_specs_keyword(k);
            const int32_t id = load_int();
            const int32_t kind = load_int();
            // The low byte must name an existing slot, because it becomes the index into the pool
            // below.
            if (id < 0 || (id & 0xFF) >= mc_pool_size)
                raise_load_error("Group command id " + std::to_string(id) + " names no slot");
            if (kind < 0 || kind > mc_kind_max || (kind > 0 && !mc_kinds[static_cast<size_t>(kind)].registered))
                raise_load_error("Group command kind " + std::to_string(kind) + " unknown");
            if (kind > 0 && id == 0) raise_load_error("Group command without an id");
            const int32_t slot = id & 0xFF;
            tmc& mc = mc_pool[static_cast<size_t>(slot)];
            // The pool was cleared at the start, so a record with an id or kind here was filled by
            // an earlier entry of the same section.
            if (mc.kind != 0 || mc.id != 0) raise_load_error("Group command slot " + std::to_string(slot) + " given twice");
            mc.id = id;
            mc.kind = static_cast<uint8_t>(kind);
            // Without this the loaded command would lie beyond the mark and mc_step_all would
            // never reach it.
            if (slot >= mc_high_water) mc_high_water = slot + 1;
            if (kind > 0) load_mc(slot);
        }
    } catch (...) {
        // A failed load leaves an empty pool and not a part of the commands, and the error still
        // reaches the caller.
        clear_mc_pool();
        throw;
    }
}

}  // namespace vnta
