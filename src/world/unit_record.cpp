#include "world/unit_record.hpp"

#include <algorithm>
#include <limits>
#include <new>
#include <sanitizer/asan_interface.h>  // its poisoning does nothing without the sanitizer
#include <unordered_set>
#include <vector>

#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "platform/error.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/map_marks.hpp"
#include "world/move_costs.hpp"
#include "world/selection_state.hpp"
#include "world/task_list.hpp"
#include "world/unit_grid.hpp"
#include "world/unit_predicates.hpp"
#include "world/bases.hpp"
#include "world/battle_flags.hpp"
#include "world/corpses.hpp"
#include "world/def_tuning.hpp"
#include "world/environment_objects.hpp"
#include "world/world_teardown.hpp"

namespace vnta {

std::array<pjednotka, max_units + 1> Jednotky{};
int32_t jednotky_max_id = 0;
tunlistednode* unlisted_units = nullptr;
bool units_changed = false;
bool creating_unit = false;
bool world_loading = false;
bool extension_preview = false;
int32_t stepping_unit_id = 0;
int32_t deferred_destroy_id = 0;
bool game_running = false;

namespace {

// A fresh record of the kind, as the scratch records start.
tclovek fresh_record(uint8_t kind) {
    tclovek record;
    record.kind = kind;
    return record;
}

}  // namespace

tclovek scratch_person = fresh_record(kind_person);
tclovek scratch_vehicle = fresh_record(kind_vehicle);
tclovek scratch_building = fresh_record(kind_building);
tunithooks unit_hooks;

void recolor_unit_palettes(pjednotka unit) {
    if (!unit) return;
    unit->palettes_changed = 1;
    if (unit_hooks.recolor_palettes) unit_hooks.recolor_palettes(unit);
}
void (*unit_removed_hook)(pjednotka unit) = nullptr;

namespace {

// The teardown's released records, freed when it ends.
bool teardown_running = false;
std::vector<pjednotka> teardown_released;
std::unordered_set<const tclovek*> teardown_released_set;

bool in_table(const tclovek* u) {
    return u && u->id >= 1 && u->id <= max_units && Jednotky[static_cast<size_t>(u->id)] == u;
}

void unlink_unlisted(pjednotka unit) {
    tunlistednode** link = &unlisted_units;
    while (*link && (*link)->unit != unit) link = &(*link)->next;
    if (!*link) return;
    tunlistednode* node = *link;
    *link = node->next;
    delete node;
}

// Clears one pointer field that still names the unit.
template <class T>
void forget(T*& field, const tclovek* unit) {
    if (field == unit) field = nullptr;
}

// Clears whatever in `other` still points at `unit`, so that no record keeps a pointer to a
// released one (the rules clear the references they know; this catches the rest).
void forget_in(pjednotka other, pjednotka unit) {
    if (!other || other == unit) return;
    forget(other->action_ref, unit);
    forget(other->attack_target, unit);
    forget(other->transport, unit);
    forget(other->healer, unit);
    forget(other->tamer, unit);
    forget(other->inside, unit);
    forget(other->driver, unit);
    forget(other->remote_driver, unit);
    forget(other->builder, unit);
    for (size_t i = 1; i <= behemoth_parts; ++i) forget(other->parts[i], unit);
    for (size_t i = 1; i < other->extensions.size(); ++i) forget(other->extensions[i], unit);
    remove_occupant(other, unit);
    ttasknode** link = &other->tasks;
    while (*link) {
        ttasknode* node = *link;
        if (node->target == unit) {
            *link = node->next;
            delete node;
        } else {
            link = &node->next;
        }
    }
}

void forget_unit_everywhere(pjednotka unit) {
    if (!teardown_running) {
        for (int32_t id = 1; id <= jednotky_max_id; ++id) forget_in(Jednotky[static_cast<size_t>(id)], unit);
        for (tunlistednode* n = unlisted_units; n; n = n->next) forget_in(n->unit, unit);
    }
    forget(info_unit, unit);
    forget(main_selected_unit, unit);
}

void free_unit_image(int32_t id) {
    if (unit_hooks.free_unit_image) unit_hooks.free_unit_image(id);
}

// The blocks of the records the last teardown freed, taken again by the next world's records: a
// saved game of thousands of units would otherwise hand them back to the heap and take them again
// one by one. At most max_units blocks are kept; under the address sanitizer a kept block stays
// poisoned until it is taken, so a pointer left to a freed record is still caught.
// The blocks go back to the heap when the program ends; a record freed after that is deleted.
static_assert(alignof(tclovek) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
bool spare_blocks_closed = false;
struct tspareblocks {
    std::vector<void*> list;
    ~tspareblocks() {
        spare_blocks_closed = true;
        for (void* block : list) {
            ASAN_UNPOISON_MEMORY_REGION(block, sizeof(tclovek));
            ::operator delete(block);
        }
    }
};
tspareblocks spare_record_blocks;

void keep_record_block(pjednotka u) {
    if (spare_blocks_closed) {
        delete u;
        return;
    }
    std::vector<void*>& list = spare_record_blocks.list;
    if (list.size() >= static_cast<size_t>(max_units)) {
        delete u;
        return;
    }
    list.reserve(static_cast<size_t>(max_units));
    u->~tclovek();
    ASAN_POISON_MEMORY_REGION(u, sizeof(tclovek));
    list.push_back(u);
}

// A fresh record: every field zero, nil or false. The member defaults of tclovek that are not
// zero are cleared here, so both creators start from the same zero-filled record.
pjednotka new_zeroed_record() {
    tclovek* u = nullptr;
    if (std::vector<void*>& list = spare_record_blocks.list; !spare_blocks_closed && !list.empty()) {
        void* block = list.back();
        list.pop_back();
        ASAN_UNPOISON_MEMORY_REGION(block, sizeof(tclovek));
        u = new (block) tclovek{};
    } else {
        u = new tclovek{};
    }
    u->footprint_kind = 0;
    u->sight_range = 0;
    u->arrival_tick = 0;
    u->action_allowance = 0.0f;
    return u;
}

}  // namespace

void release_record(pjednotka obj) {
    if (in_table(obj)) {
        Jednotky[static_cast<size_t>(obj->id)] = nullptr;
        forget_unit_number(obj->id);
        free_unit_image(obj->id);
    } else if (obj->id < 0) {
        unlink_unlisted(obj);
    }
    if (obj->portrait) {
        if (unit_hooks.free_portrait) unit_hooks.free_portrait(obj->portrait);
        obj->portrait = nullptr;
    }
    free_unit_tasks(obj);
    clear_unit_task_owners(obj);
    forget_unit_everywhere(obj);
    obj->id = 0;
    if (teardown_running) {
        teardown_released.push_back(obj);
        teardown_released_set.insert(obj);
        return;
    }
    delete obj;
}

bool tearing_down_world() { return teardown_running; }

void begin_world_teardown() { teardown_running = true; }

void end_world_teardown() {
    teardown_running = false;
    for (pjednotka u : teardown_released) keep_record_block(u);
    teardown_released.clear();
    teardown_released_set.clear();
}

bool released_in_teardown(const tclovek* unit) { return teardown_running && teardown_released_set.count(unit) != 0; }

pjednotka unit_by_id(int32_t id) {
    if (id < 1 || id > jednotky_max_id || id > max_units) return nullptr;
    return Jednotky[static_cast<size_t>(id)];
}

int32_t take_next_unit_id() {
    if (jednotky_max_id >= max_units) return 0;
    return ++jednotky_max_id;
}

bool add_occupant(pjednotka building, pjednotka unit) {
    if (!building || !unit || building->occupant_count >= max_occupants) return false;
    building->occupants[++building->occupant_count] = unit;
    return true;
}

bool remove_occupant(pjednotka building, pjednotka unit) {
    if (!building || !unit) return false;
    const size_t count = std::min<size_t>(building->occupant_count, max_occupants);
    for (size_t i = 1; i <= count; ++i) {
        if (building->occupants[i] != unit) continue;
        for (size_t j = i; j < count; ++j) building->occupants[j] = building->occupants[j + 1];
        building->occupants[count] = nullptr;
        building->occupant_count = static_cast<uint8_t>(count - 1);
        return true;
    }
    return false;
}

std::unique_ptr<tclovek> new_unit_record(const tunitcreate& request, uint8_t kind) {
    std::unique_ptr<tclovek> owned(new_zeroed_record());
    tclovek* u = owned.get();
    u->ident = request.ident.substr(0, 12);
    u->placed = request.place ? 1 : 0;
    u->kind = kind;
    u->side = request.side;
    u->nation = request.nation;
    u->dir = request.dir;
    u->x = request.x;
    u->y = request.y;
    u->hp = request.hp;
    u->plan_flag = 1;
    u->unitmode = 1;
    u->mode_x = u->x;
    u->mode_y = u->y;
    u->state = 4;
    u->action = 0;
    u->action_started = 1;
    u->action_duration = 1;
    u->action_progress = 1;
    u->move_x = u->x;
    u->move_y = u->y;
    u->move_step = 6;
    u->move_dir = u->dir;
    u->moving = 0;
    // The tuning constant, the same on every peer (a frame counter would break lockstep).
    u->state_tick = def_micrologic.nervousness.base;
    u->aim_dir = static_cast<int8_t>(u->dir * 6);
    u->unsuitable.fill(-1);
    u->hit_info = {-1, 0};
    u->hit_side = -1;
    u->task_memo = {-1, -1};
    u->spare_byte_32 = 32;
    u->spare_byte_255 = 255;
    u->spare_long_minus_1000 = -1000;
    u->sound_slots.fill(-1);
    return owned;
}

pjednotka create_unit_structure(const tunitcreate& request, int32_t kind, int32_t id) {
    units_changed = true;
    if (id == 0) {
        id = take_next_unit_id();
        if (id == 0) return nullptr;
    } else if (id > 0) {
        // A number beyond the table (from a mission or a save) is refused, never entered.
        if (id > max_units) return nullptr;
        if (id > jednotky_max_id) jednotky_max_id = id;
    } else if (id < std::numeric_limits<int16_t>::min()) {
        // The record keeps a 16-bit number: a lower one would turn positive and leave the
        // unlisted node pointing at a record that the table also owns.
        return nullptr;
    }
    if (id > 0 && Jednotky[static_cast<size_t>(id)]) return nullptr;
    if (kind < kind_person || kind > kind_crate) return nullptr;

    pjednotka u = new_unit_record(request, static_cast<uint8_t>(kind)).release();
    u->id = static_cast<int16_t>(id);
    if (id > 0) {
        Jednotky[static_cast<size_t>(id)] = u;
        file_unit_number(id);
    } else {
        unlisted_units = new tunlistednode{u, unlisted_units};
    }
    return u;
}

void destroy_unit_structure(pjednotka obj) {
    if (!obj) return;
    try {
        release_record(obj);
    } catch (const std::exception& e) {
        throw Exception(std::string("procedure destroy_unit_structure(obj:pjednotka); ") + e.what());
    }
}

pjednotka create_dead_unit(pjednotka person) {
    if (!person) return nullptr;
    const int32_t id = take_next_unit_id();
    if (id == 0) return nullptr;
    pjednotka d = new_zeroed_record();
    d->id = static_cast<int16_t>(id);
    d->kind = kind_person;
    d->dead_unit = 1;
    d->nostop = person->id;
    d->sort_num = person->sort_num;
    d->side = person->side;
    d->nation = person->nation;
    d->name = person->name;
    d->sex = person->sex;
    d->class_ = person->class_;
    d->max_hp = person->max_hp;
    d->x = person->x;
    d->y = person->y;
    d->skills = person->skills;
    d->base_skills = person->base_skills;
    d->experience = person->experience;
    d->limits = person->limits;
    d->attributes = person->attributes;
    d->active_attack = person->active_attack;
    d->importance = person->importance;
    d->last_mission = person->last_mission;
    d->colors = person->colors;
    d->color_code = person->color_code;
    d->color_digit = person->color_digit;
    d->gallery_mode = person->gallery_mode;
    d->gallery = person->gallery;
    d->face = person->face;
    d->face_seed = person->face_seed;
    d->speaker = person->speaker;
    d->voice = person->voice;
    d->spare_longs = person->spare_longs;
    d->spare_byte_32 = person->spare_byte_32;
    if (person->portrait && unit_hooks.copy_dead_portrait) d->portrait = unit_hooks.copy_dead_portrait(person->portrait);
    Jednotky[static_cast<size_t>(id)] = d;
    file_unit_number(id);
    return d;
}

void init_unit_table() {
    Jednotky.fill(nullptr);
    clear_unit_grid();
    jednotky_max_id = 0;
    unlisted_units = nullptr;
    units_changed = false;
    creating_unit = false;
    world_loading = false;
    extension_preview = false;
    stepping_unit_id = 0;
    deferred_destroy_id = 0;
    scratch_person = fresh_record(kind_person);
    scratch_vehicle = fresh_record(kind_vehicle);
    scratch_building = fresh_record(kind_building);
}

}  // namespace vnta
