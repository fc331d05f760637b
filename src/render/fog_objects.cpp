/*
 * Remembers buildings and crates as the player last saw them, so that they can still be shown once
 * fog covers them. Three pieces of state must agree: the list of records, the views built from it
 * index for index, and the fog_object mark on each map hex. Records are added when something is
 * remembered or a saved game is loaded, and hex_revealed drops those covering a hex that comes
 * into sight. Records own their pictures through raw pointers, so they have to leave the list
 * through remove_fog_object. The install function connects all this to the sight, step, script and
 * world state hooks.
 */
#include "render/fog_objects.hpp"

#include <string>
#include <utility>

#include "base/log_channels.hpp"
#include "render/object_drawing.hpp"
#include "render/objects_pass.hpp"
#include "render/palettes.hpp"
#include "script/builtin_families.hpp"
#include "sim/sight.hpp"
#include "sim/step_setup.hpp"
#include "sim/unit_creation.hpp"
#include "world/ground_spots.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "zuve/engine_variables.hpp"

namespace vnta {

namespace {

// Positions are not stable: a removal moves the last record into the gap, so an index is good only
// until the next removal.
std::vector<fog_object> list;
// The command applicability's view of the list, index for index.
std::vector<tfogobject> views;

// One record, made on first use and shared by all callers, so it can stand for only one crate at a
// time.
tclovek& crate_record() {
    static tclovek crate;
    return crate;
}

void set_mark(int32_t x, int32_t y, uint8_t value) {
    // Without map geometry, or for a hex off the map, nothing is written. Footprints may therefore
    // reach over the edge without a check by the caller.
    if (map_geometry && !hex_outside_map(x, y)) hex_rows[y][x].fog_object = value;
}

// The views hold plain pointers to the building copies, so this has to run after each change of
// the list; otherwise a view could point to a freed building.
void rebuild_views() {
    views.clear();
    for (const fog_object& o : list) views.push_back(tfogobject{o.kind, o.x, o.y, o.building.get()});
}

// Returns nothing, which lets add_fog_object log and leave in one return statement.
void log_skipped(const std::string& what) { log_write(log_channel_engine, "add_fog_object: " + what + " skipped"); }

bool list_full() { return int32_t(list.size()) >= fog_object_limit; }

// Expects map positions, not offsets from a building's own hex; remember_building translates the
// shape before it calls this.
void mark_hexes(const tshape& hexes) {
    for (const tshapeitem& h : hexes.items) set_mark(h.x, h.y, 1);
}

// Every copyable value of the record; references to other records stay nil.
void copy_unit_values(const tclovek& b, tclovek& c) {
    // Copied value by value. The shapes, palettes and pictures are not in this list;
    // copy_building_for_fog makes separate ones. A value newly added to tclovek must be added here
    // too, or the remembered building keeps the default.
    c.id = b.id; c.ident = b.ident; c.kind = b.kind; c.side = b.side; c.nation = b.nation; c.placed = b.placed;
    c.dir = b.dir; c.x = b.x; c.y = b.y; c.hp = b.hp; c.pool = b.pool; c.footprint_kind = b.footprint_kind;
    c.max_hp = b.max_hp; c.plan_flag = b.plan_flag; c.nostop = b.nostop; c.plan = b.plan;
    c.expire_stops_to_attack = b.expire_stops_to_attack; c.unitmode = b.unitmode; c.mode_x = b.mode_x;
    c.mode_y = b.mode_y; c.remember_x = b.remember_x; c.remember_y = b.remember_y;
    c.remember_unit_id = b.remember_unit_id; c.mc_id = b.mc_id; c.action = b.action; c.action_par = b.action_par;
    c.action_started = b.action_started; c.action_duration = b.action_duration;
    c.action_progress = b.action_progress; c.anim_state = b.anim_state; c.dying = b.dying; c.amount = b.amount;
    c.arrival_tick = b.arrival_tick; c.anim_state2 = b.anim_state2; c.move_x = b.move_x; c.move_y = b.move_y;
    c.move_step = b.move_step; c.move_dir = b.move_dir; c.moving = b.moving; c.state = b.state;
    c.state_tick = b.state_tick; c.volley_left = b.volley_left; c.reload_left = b.reload_left;
    c.attack_anim = b.attack_anim; c.aim_dir = b.aim_dir; c.aiming = b.aiming;
    c.attack_cooldown = b.attack_cooldown; c.attack_target_id = b.attack_target_id; c.attack_x = b.attack_x;
    c.attack_y = b.attack_y; c.shot_mode = b.shot_mode; c.hit_info = b.hit_info; c.hit_side = b.hit_side;
    c.unsuitable = b.unsuitable; c.seen_by = b.seen_by; c.crate_type = b.crate_type; c.crate_dx = b.crate_dx;
    c.crate_dy = b.crate_dy; c.crate_variant = b.crate_variant; c.unloader_id = b.unloader_id;
    c.unloader_mark = b.unloader_mark; c.selected = b.selected; c.replay_selected = b.replay_selected;
    c.mark = b.mark; c.selection_value = b.selection_value; c.selection_a = b.selection_a;
    c.selection_b = b.selection_b; c.last_action = b.last_action; c.own_options = b.own_options;
    c.use_side_options = b.use_side_options; c.dead_unit = b.dead_unit; c.sort_num = b.sort_num;
    c.task_memo = b.task_memo; c.spare_words = b.spare_words; c.spare_longs = b.spare_longs;
    c.spare_byte_32 = b.spare_byte_32; c.spare_byte_255 = b.spare_byte_255;
    c.spare_long_minus_1000 = b.spare_long_minus_1000; c.sound_slots = b.sound_slots; c.spare_block = b.spare_block;
    c.idle_ticks = b.idle_ticks; c.stun_ticks = b.stun_ticks; c.placement_count = b.placement_count;
    c.time_frozen = b.time_frozen; c.guard_count = b.guard_count; c.failed_seeks = b.failed_seeks;
    c.gallop_state = b.gallop_state; c.display_number = b.display_number; c.speed = b.speed; c.armour = b.armour;
    c.sight_range = b.sight_range; c.stealth = b.stealth; c.attack = b.attack; c.fire_kind = b.fire_kind;
    c.fire_min_range = b.fire_min_range; c.fire_max_range = b.fire_max_range; c.work_value = b.work_value;
    c.lapser_field_x = b.lapser_field_x; c.lapser_field_y = b.lapser_field_y;
    c.action_allowance = b.action_allowance; c.name = b.name; c.sex = b.sex; c.class_ = b.class_;
    c.attributes = b.attributes; c.skills = b.skills; c.base_skills = b.base_skills; c.experience = b.experience;
    c.limits = b.limits; c.last_mission = b.last_mission; c.colors = b.colors; c.color_code = b.color_code;
    c.color_digit = b.color_digit; c.importance = b.importance; c.gallery_mode = b.gallery_mode;
    c.gallery = b.gallery; c.face = b.face; c.face_seed = b.face_seed; c.crawl = b.crawl;
    c.protection = b.protection; c.cargo_kind = b.cargo_kind; c.cargo_amount = b.cargo_amount;
    c.other_value = b.other_value; c.charge = b.charge; c.aggressivity = b.aggressivity;
    c.apeman_state = b.apeman_state; c.apeman_values = b.apeman_values; c.anim_legs = b.anim_legs;
    c.other_flag = b.other_flag; c.task_delay = b.task_delay; c.remote_count = b.remote_count;
    c.speaker = b.speaker; c.voice = b.voice; c.active_attack = b.active_attack; c.other_fourth = b.other_fourth;
    c.other_third = b.other_third; c.reserved_building_id = b.reserved_building_id; c.chassis = b.chassis;
    c.engine = b.engine; c.control = b.control; c.weapon = b.weapon; c.vehicle_type = b.vehicle_type;
    c.move_class = b.move_class; c.weapon_rotation = b.weapon_rotation; c.speed_constant = b.speed_constant;
    c.shown_chassis = b.shown_chassis; c.driver_tick = b.driver_tick; c.weapon_dest_dir = b.weapon_dest_dir;
    c.cargo = b.cargo; c.fuel = b.fuel; c.fuel_capacity = b.fuel_capacity; c.out_of_fuel = b.out_of_fuel;
    c.self_destructing = b.self_destructing; c.specs = b.specs; c.tree = b.tree; c.smoke_head = b.smoke_head;
    c.smoke_tail = b.smoke_tail; c.smoke_ring = b.smoke_ring; c.anim_values = b.anim_values; c.lean = b.lean;
    c.nerla_flag = b.nerla_flag; c.btype = b.btype; c.level = b.level; c.base = b.base;
    c.occupant_count = b.occupant_count; c.extension_kinds = b.extension_kinds; c.params = b.params;
    c.extension_flag = b.extension_flag; c.part_dirs = b.part_dirs;
    c.user_interface = b.user_interface; c.construct = b.construct; c.research = b.research; c.suspend = b.suspend;
    c.turret_weapon = b.turret_weapon; c.turret_loading = b.turret_loading; c.depot_materials = b.depot_materials;
    c.service_flag = b.service_flag; c.teleport_exit_x = b.teleport_exit_x; c.teleport_exit_y = b.teleport_exit_y;
    c.dismantle = b.dismantle; c.dismantle_threshold = b.dismantle_threshold; c.advantage = b.advantage;
    c.low_power_flag = b.low_power_flag; c.shown_hp = b.shown_hp; c.screen_x = b.screen_x; c.screen_y = b.screen_y;
    c.chassis_dir36 = b.chassis_dir36; c.from_x = b.from_x; c.from_y = b.from_y; c.from_dir = b.from_dir;
    c.to_x = b.to_x; c.to_y = b.to_y; c.to_dir = b.to_dir; c.from_screen_x = b.from_screen_x;
    c.from_screen_y = b.from_screen_y; c.to_screen_x = b.to_screen_x; c.to_screen_y = b.to_screen_y;
    c.fire_x = b.fire_x; c.fire_y = b.fire_y; c.fire_depth = b.fire_depth; c.screen_pos_tick = b.screen_pos_tick;
    c.palettes_changed = b.palettes_changed;
}

}  // namespace

const std::vector<fog_object>& fog_objects() { return list; }
int32_t fog_object_count() { return int32_t(list.size()); }
tclovek& scratch_crate() { return crate_record(); }
// The span looks straight into the views, so it must not be kept across a change of the list.
std::span<const tfogobject> fog_object_views() { return views; }

// Takes over the hexes and returns a record with its own palettes and pictures, independent of the
// live building. It should end in free_building_copy, which releases those before the record.
std::unique_ptr<tclovek> copy_building_for_fog(const tclovek& b, pshape hexes) {
    auto c = std::make_unique<tclovek>();
    // Has to come before the resets below, since it also copies id, selected, palettes_changed and
    // footprint_kind from the live building.
    copy_unit_values(b, *c);
    // Never in the unit table, never selected, no tasks or links: a picture of what was seen.
    c->id = 0;
    c->selected = 0;
    c->palettes_changed = 0;
    c->footprint_kind = 0;
    // These are map positions, while a live building's shape holds offsets from its x and y. Code
    // that reads the copy's shape must not add the position again; add_fog_object relies on this
    // when a saved copy comes back.
    c->shape = std::move(hexes);
    c->entrances = copy_shape(b.entrances.get());
    c->surroundings = copy_shape(b.surroundings.get());
    constexpr std::string_view tag = "fogobj - building";
    // Each pair is a source and a target. The palettes are duplicated, not shared, because
    // free_building_copy later frees the copy's palettes, which must not take the live building's
    // with them.
    for (auto [from, to] : {std::pair{&b.body_palette, &c->body_palette}, std::pair{&b.head_palette, &c->head_palette},
                            std::pair{&b.fall_palette, &c->fall_palette}, std::pair{&b.dummy_palette, &c->dummy_palette},
                            std::pair{&b.chassis_palette, &c->chassis_palette},
                            std::pair{&b.engine_palette, &c->engine_palette},
                            std::pair{&b.control_palette, &c->control_palette},
                            std::pair{&b.weapon_palette, &c->weapon_palette},
                            std::pair{&b.building_palette, &c->building_palette}})
        *to = copy_palette(from->get(), tag);
    for (size_t i = 0; i < c->anim_palettes.size(); ++i) c->anim_palettes[i] = copy_palette(b.anim_palettes[i].get(), tag);
    for (size_t i = 0; i < c->part_palettes.size(); ++i) c->part_palettes[i] = copy_palette(b.part_palettes[i].get(), tag);
    // Both pictures start as new objects, as the live building keeps its own.
    c->picture = new TRegPic("fogobj - budova");
    c->old_picture = new TRegPic("fogobj - budova");
    return c;
}

// Takes the owning pointer by reference and leaves it null, so a second call does nothing.
// Pictures and palettes go first, while the record that holds them still exists.
void free_building_copy(std::unique_ptr<tclovek>& copy) {
    if (!copy) return;
    free_object_pictures(copy->picture, copy->old_picture);
    for (tpalette16* p : {&copy->body_palette, &copy->head_palette, &copy->fall_palette, &copy->dummy_palette,
                          &copy->chassis_palette, &copy->engine_palette, &copy->control_palette, &copy->weapon_palette,
                          &copy->building_palette})
        free_palette(*p);
    for (auto& p : copy->anim_palettes) free_palette(p);
    for (auto& p : copy->part_palettes) free_palette(p);
    copy.reset();
}

void refresh_ground_spots_at(int32_t x, int32_t y) {
    if (!hex_outside_map(x, y)) lower_spot_fog_at(x, y);
}

bool fog_object_covers_hex(int32_t index, int32_t x, int32_t y) {
    // An index past the list is answered with false, so callers may probe without checking the
    // count.
    if (index < 0 || index >= fog_object_limit || index >= int32_t(list.size())) return false;
    if (hex_outside_map(x, y)) return false;
    const fog_object& o = list[size_t(index)];
    if (o.kind == fog_object_crate) return o.x == x && o.y == y;
    if (o.kind != fog_object_building || !o.hexes) return false;
    // The hexes are map positions, so they are compared directly. A building at (10, 20) whose
    // shape has the offset (1, 0) is stored with the hex (11, 20).
    for (const tshapeitem& h : o.hexes->items)
        if (h.x == x && h.y == y) return true;
    return false;
}

// Clears the marks, frees the pictures, closes the gap and rebuilds the views, in that order. The
// hexes are needed for the marks, so they are let go only afterwards.
void remove_fog_object(int32_t index) {
    if (index < 0 || index >= int32_t(list.size())) return;
    fog_object& o = list[size_t(index)];
    if (o.kind == fog_object_building) {
        if (o.hexes)
            for (const tshapeitem& h : o.hexes->items) set_mark(h.x, h.y, 0);
        o.hexes.reset();
        if (o.building) free_unit_pictures_pair(o.building->picture, o.building->old_picture);
        free_building_copy(o.building);
    } else {
        set_mark(o.x, o.y, 0);
    }
    free_unit_pictures_pair(o.picture, o.old_picture);
    // With five records, removing index 1 moves record 4 into its place and leaves four. The test
    // avoids moving the last record onto itself.
    if (size_t(index) + 1 != list.size()) o = std::move(list.back());
    list.pop_back();
    rebuild_views();
}

// The ground spots are refreshed even where nothing is remembered. The result tells whether the
// hex was marked; for a building, one revealed hex drops the whole record with the marks of all
// its hexes.
bool hex_revealed(int32_t x, int32_t y) {
    if (hex_outside_map(x, y)) return false;
    refresh_ground_spots_at(x, y);
    if (!hex_rows[y][x].fog_object) return false;
    // Runs from the end because a removal fills the gap with the last record. If index 2 of four
    // is removed, record 3 takes its place, and that one has already been tested, so none is
    // skipped.
    for (int32_t i = int32_t(list.size()) - 1; i >= 0; --i)
        if (fog_object_covers_hex(i, x, y)) remove_fog_object(i);
    return true;
}

// Works on a live unit, whose shape holds offsets: a unit at (10, 20) with the offset (1, -1)
// reveals (11, 19). Parts off the map are ignored by hex_revealed.
void mark_unit_shape_hexes(pjednotka unit) {
    if (!unit || !unit->shape) return;
    const int32_t x = unit->x, y = unit->y;
    for (const tshapeitem& h : unit->shape->items) hex_revealed(x + h.x, y + h.y);
}

// The records go one by one through remove_fog_object, so that their marks and pictures go with
// them. Taking the last one each time means no other record has to be moved.
void clear_fog_objects() {
    refresh_spot_fog_all();
    while (!list.empty()) remove_fog_object(int32_t(list.size()) - 1);
}

void remember_building(pjednotka b) {
    // With a full list this returns before anything is revealed, so the older records stay as they
    // are.
    if (!b || !b->shape || b->shape->items.empty() || list_full()) return;
    // Translated to map positions, the form that the marks and fog_object_covers_hex work with.
    pshape hexes = translate_shape(*b->shape, b->x, b->y);
    // The hexes are revealed before the record is added, so that they drop the older fog objects
    // there and not this one.
    for (const tshapeitem& h : hexes->items) hex_revealed(h.x, h.y);
    fog_object o;
    o.kind = fog_object_building;
    o.x = b->x;
    o.y = b->y;
    // The building gets its own copy of the shape, made before the original is moved into the
    // record on the next line.
    o.building = copy_building_for_fog(*b, copy_shape(hexes.get()));
    o.hexes = std::move(hexes);
    // Must follow the reveal above, which clears the marks of the records it removes.
    mark_hexes(*o.hexes);
    list.push_back(std::move(o));
    rebuild_views();
}

void remember_building_seen(pjednotka b) {
    if (!b) return;
    // Done before the building is remembered, so the older picture goes even if remember_building
    // then returns early. In a full list, the removal can also make the room that the new record
    // needs.
    mark_unit_shape_hexes(b);
    remember_building(b);
}

void remember_crate(pjednotka crate) {
    if (!crate || list_full()) return;
    // A crate off the map could never be revealed again; it is not remembered.
    if (hex_outside_map(crate->x, crate->y)) return;
    // Drops whatever was remembered on this hex, an older crate included, before the new record is
    // added and marked.
    hex_revealed(crate->x, crate->y);
    fog_object o;
    o.kind = fog_object_crate;
    o.x = crate->x;
    o.y = crate->y;
    // The crate's own pictures are not taken over; the record gets new ones, which
    // remove_fog_object frees.
    o.picture = new TRegPic("fogobj - bedna");
    o.old_picture = new TRegPic("fogobj - bedna");
    o.dir = crate->dir;
    o.amount = crate->amount;
    o.crate_kind = crate->crate_type;
    set_mark(o.x, o.y, 1);
    list.push_back(std::move(o));
    rebuild_views();
}

void remember_crate_seen(pjednotka crate) {
    if (!crate) return;
    // Called here as well as in remember_crate, because that one returns before its own reveal
    // when the list is full. With this call the old record is gone by then and may have left a
    // free place.
    hex_revealed(crate->x, crate->y);
    remember_crate(crate);
}

bool find_remembered_crate(int32_t x, int32_t y, int32_t& index) {
    // The mark answers for hexes without a remembered object, so the list is searched only where
    // there is one.
    if (hex_outside_map(x, y) || !hex_rows[y][x].fog_object) return false;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].kind == fog_object_crate && list[i].x == x && list[i].y == y) {
            // The index is written only on success; after false it still holds the caller's old
            // value.
            index = int32_t(i);
            return true;
        }
    }
    return false;
}

// Turns one record of a saved game into a fog object. A full list drops it silently, while a
// record that fails the checks is logged and left out, and loading can go on with the next.
void add_fog_object(const tsavedfogobject& saved) {
    if (list_full()) return;
    if (saved.kind == fog_object_building) {
        if (!saved.new_building || !*saved.new_building) return;
        // Ownership leaves the saved record here, so a building rejected by the checks below is
        // destroyed on return.
        std::unique_ptr<tclovek> b = std::move(*saved.new_building);
        // Saved games are outside input: a building off the map, or one without hexes, would
        // mark nothing and could never be revealed again.
        if (hex_outside_map(b->x, b->y)) return log_skipped("building off the map at " + std::to_string(b->x) + " " + std::to_string(b->y));
        if (!b->shape || b->shape->items.empty()) return log_skipped("building without hexes");
        // Runs only if the record has no building palette yet, and while it still carries its
        // loaded id, which is cleared below.
        if (!b->building_palette && creation_hooks.prepare_unit_pictures) creation_hooks.prepare_unit_pictures(b.get());
        fog_object o;
        o.kind = fog_object_building;
        o.x = b->x;
        o.y = b->y;
        // Taken as it is, without translation, because copy_building_for_fog stored map positions
        // in the shape that was saved.
        o.hexes = copy_shape(b->shape.get());
        b->id = 0;
        b->footprint_kind = 0;
        b->palettes_changed = 0;
        // Fills in only what is missing, so pictures that the record already has are neither
        // replaced nor lost.
        if (!b->picture) b->picture = new TRegPic("fogobj - budova");
        if (!b->old_picture) b->old_picture = new TRegPic("fogobj - budova");
        // From here b is empty; what is needed from it has to be read above.
        o.building = std::move(b);
        mark_hexes(*o.hexes);
        list.push_back(std::move(o));
        rebuild_views();
        return;
    }
    if (saved.kind != fog_object_crate) return log_skipped("record of kind " + std::to_string(saved.kind));
    if (hex_outside_map(saved.x, saved.y)) return log_skipped("crate off the map at " + std::to_string(saved.x) + " " + std::to_string(saved.y));
    // Kinds 1 to 4 are accepted; 0 and 5, for example, are logged and dropped.
    if (saved.crate_type < 1 || saved.crate_type > 4) return log_skipped("crate of kind " + std::to_string(saved.crate_type));
    fog_object o;
    o.kind = fog_object_crate;
    o.x = saved.x;
    o.y = saved.y;
    o.dir = saved.dir;
    o.amount = saved.amount;
    o.crate_kind = saved.crate_type;
    o.picture = new TRegPic("fogobj - bedna");
    o.old_picture = new TRegPic("fogobj - bedna");
    set_mark(o.x, o.y, 1);
    list.push_back(std::move(o));
    rebuild_views();
}

// Dresses the shared crate record as this fog object, so that code written for units can work on
// it. Nothing changes if the index is not a crate. The pictures are lent, not copied: until
// store_crate_view_pictures runs, the record and the list entry point to the same objects.
void crate_view_of_fog_object(int32_t index) {
    if (index < 0 || index >= int32_t(list.size()) || list[size_t(index)].kind != fog_object_crate) return;
    const fog_object& o = list[size_t(index)];
    tclovek& c = crate_record();
    c.kind = kind_crate;
    c.placed = 1;
    c.x = o.x;
    c.y = o.y;
    c.dir = o.dir;
    c.amount = o.amount;
    c.crate_type = uint8_t(o.crate_kind);
    c.arrival_tick = -1;
    c.picture = o.picture;
    c.old_picture = o.old_picture;
}

// The second half of the loan begun by crate_view_of_fog_object. It writes the pointers back, in
// case they were replaced meanwhile, and clears them in the shared record so that it keeps no
// claim on them. The index must be the same one, with no removal in between, since a removal can
// put another object there.
void store_crate_view_pictures(int32_t index) {
    tclovek& c = crate_record();
    if (index >= 0 && index < int32_t(list.size()) && list[size_t(index)].kind == fog_object_crate) {
        list[size_t(index)].picture = c.picture;
        list[size_t(index)].old_picture = c.old_picture;
    }
    c.picture = nullptr;
    c.old_picture = nullptr;
}

// ---- hooks ----

namespace {

// Only the local side hook is kept for restoring; the others are simply emptied when the hooks are
// cleared.
struct tsavedfoghooks {
    bool installed = false;
    std::function<void()> local_side_changed;
};
tsavedfoghooks saved_hooks;

}  // namespace

void install_fog_object_hooks() {
    // A second run would save the function installed below as the earlier one, and clearing would
    // then leave it in place.
    if (saved_hooks.installed) return;
    saved_hooks.installed = true;
    sight_hooks.drop_fog_images = hex_revealed;
    sight_hooks.update_fog_images = refresh_ground_spots_at;
    sight_hooks.drop_all_fog_images = clear_fog_objects;
    // With make false, the building's hexes are only revealed, which drops what was remembered
    // there and adds nothing.
    sight_hooks.building_fog_image = [](pjednotka building, bool make) {
        if (make) remember_building_seen(building);
        else mark_unit_shape_hexes(building);
    };
    sight_hooks.crate_fog_image = remember_crate;
    // The step hook uses the variant that reveals the hex first, while the sight hook above takes
    // the plain one.
    unit_step_hooks.fog_object = remember_crate_seen;
    clear_fog_objects_hook = clear_fog_objects;
    fog_objects_hook = fog_object_views;
    // A new local side drops what the old one remembered; then what was installed before runs
    // (the selection deselects and refreshes the panels).
    saved_hooks.local_side_changed = zuve_engine_variable_hooks.local_side_changed;
    // The lambda holds its own copy of the earlier function, so it does not depend on saved_hooks
    // later.
    zuve_engine_variable_hooks.local_side_changed = [before = saved_hooks.local_side_changed] {
        clear_fog_objects();
        if (before) before();
    };
    tworldstatelist<tsavedfogobject>& saved = world_state_hooks.fog_objects;
    saved.each = [](const std::function<void(const tsavedfogobject&)>& visit) {
        for (const fog_object& o : list) {
            tsavedfogobject f;
            f.kind = o.kind;
            f.x = o.x;
            f.y = o.y;
            f.dir = o.dir;
            f.amount = o.amount;
            f.crate_type = uint8_t(o.crate_kind);
            // Only lent for the visit; the list keeps ownership. The hexes are not passed
            // separately, because the building's shape holds the same map positions.
            f.building = o.building.get();
            visit(f);
        }
    };
    saved.clear = clear_fog_objects;
    saved.add = add_fog_object;
}

void clear_fog_object_hooks() {
    if (!saved_hooks.installed) return;
    // Comes first, so that marks and pictures are gone before the hooks are emptied. It does
    // nothing if the hooks were not installed, because of the test above.
    clear_fog_objects();
    sight_hooks.drop_fog_images = nullptr;
    sight_hooks.update_fog_images = nullptr;
    sight_hooks.drop_all_fog_images = nullptr;
    sight_hooks.building_fog_image = nullptr;
    sight_hooks.crate_fog_image = nullptr;
    unit_step_hooks.fog_object = nullptr;
    clear_fog_objects_hook = nullptr;
    fog_objects_hook = nullptr;
    // Puts back the function that was there before, possibly an empty one.
    zuve_engine_variable_hooks.local_side_changed = std::move(saved_hooks.local_side_changed);
    world_state_hooks.fog_objects = {};
    // Sets installed back to false, so that a later install starts afresh.
    saved_hooks = tsavedfoghooks{};
}

}  // namespace vnta
