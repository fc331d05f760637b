/*
 * Keeps a fixed table of running explosions and turns requests into sounds, craters and animated
 * slots. create_explosion makes its choices first and fills a slot only if the explosion is to be
 * seen. explosions_step then moves the frame on until it frees the slot, and draw_explosions reads
 * the same table without changing it. Saved games read and refill the table through the lists
 * built here. install_explosion_hooks connects all this to the simulation, and
 * clear_explosion_hooks puts the earlier hooks back and empties the display state.
 */
#include "render/explosions.hpp"

#include <algorithm>
#include <cstdio>

#include "base/file_list.hpp"
#include "base/pak.hpp"
#include "base/random_streams.hpp"
#include "platform/text_encoding.hpp"
#include "render/graphics_sets.hpp"
#include "render/lasers_warps.hpp"
#include "render/overlay.hpp"
#include "render/projectiles.hpp"
#include "save/world_state_hooks.hpp"
#include "sim/hits.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/step_setup.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "world/def_sounds.hpp"
#include "world/game_globals.hpp"
#include "world/ground_spots.hpp"
#include "world/hex_geometry.hpp"
#include "world/local_fog.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_record.hpp"

namespace vnta {

std::array<texplosionslot, explosion_slots> explosion_table;

const std::array<const char*, 14> explosion_sound_folders = {
    "",          "VehicleExpl", "GunHit",       "MortarHit", "Materialization", "MineExpl", "Other",
    "SibRocketHit", "BuildingExpl", "MortarHit", "BuildingExpl", "VehicleExpl", "MineExpl", "MortarHit"};
std::array<std::vector<std::string>, 14> explosion_sounds;

namespace {

// Per type: the definition kind (its water kind, 0 none), the crater kind (0 none, not on water
// for the kinds with a water kind), the depth mode the type forces (-1 the caller's; for the
// kinds with a water kind 0 on water).
struct ttyperow {
    int32_t kind;
    int32_t water_kind;
    int32_t crater;
    int32_t depth;
};
// The index is the explosion type. Type 2, for example, has the row {2, 3, 1, 1}: on land it uses
// kind 2, leaves crater kind 1 and takes depth mode 1; on water it uses kind 3, leaves no crater
// and takes depth mode 0.
constexpr std::array<ttyperow, 14> type_table = {{{0, 0, 0, -1},
                                                  {1, 0, 2, -1},
                                                  {2, 3, 1, 1},
                                                  {4, 5, 1, 1},
                                                  {6, 0, 0, -1},
                                                  {1, 0, 2, 0},
                                                  {0, 0, 0, -1},
                                                  {0, 0, 4, -1},
                                                  {8, 0, 4, -1},
                                                  {9, 0, 0, 0},
                                                  {10, 0, 3, -1},
                                                  {11, 0, 2, 0},
                                                  {12, 0, 2, 0},
                                                  {13, 0, 0, 0}}};

// Indexes the map directly, row first, so the hex must already be known to be on the map;
// create_explosion checks that before it calls.
bool on_water(int32_t col, int32_t row) {
    const uint8_t ground = hex_rows[row][col].ground_type;
    return ground == 4 || ground == 5;
}

int32_t choose_definition(int32_t kind) {
    // The clamp keeps the index inside the definition table when the count is larger, and turns a
    // negative count into 0, which returns before anything is drawn from the stream.
    const int32_t n = std::clamp(def_explosions_count, 0, def_explosions_last);
    if (n == 0) return 1;
    const int32_t b = random_stream_17(n);
    for (int32_t i = 1; i <= n; ++i) {
        // The n steps wrap around the table and try each definition once. With n = 5 and b = 3 the
        // order is 5, 1, 2, 3, 4.
        const int32_t d = (b + i) % n + 1;
        if (def_explosions[static_cast<size_t>(d)].types[static_cast<size_t>(kind)]) return d;
    }
    return 1;
}

// A missing unit or a side outside 0..8 counts as not seen, so a hex's occupant can be passed
// without a test for null.
bool unit_seen_locally(const tclovek* u) {
    const int32_t side = your_fog_side();
    return u && side >= 0 && side <= 8 && u->seen_by[static_cast<size_t>(side)] > 0;
}

// Null stands for an index out of range, a set that is not in shared_sets and one not loaded yet.
// The callers treat these alike: no frames, nothing drawn.
const tgraphicset* definition_set(int32_t definition) {
    if (definition < 1 || definition > std::min(def_explosions_count, def_explosions_last)) return nullptr;
    const auto it = shared_sets.find("efects\\explosions\\" + def_explosions[static_cast<size_t>(definition)].name);
    return it != shared_sets.end() && it->second.loaded() && it->second.set->loaded ? &it->second : nullptr;
}

const TPicSet* xenorite_set(int32_t n) {
    char name[40];
    // The number is padded to two digits, so 7 gives "efects\sib\sib_new_07.gma".
    std::snprintf(name, sizeof name, "efects\\sib\\sib_new_%02d.gma", n);
    const auto it = shared_sets.find(std::string_view(name));
    return it != shared_sets.end() && it->second.loaded() ? it->second.set.get() : nullptr;
}

int32_t definition_speed(int32_t definition) {
    if (definition < 1 || definition > def_explosions_last) return 1;
    // explosions_step divides the tick by this value, so it must not be 0.
    return std::max(def_explosions[static_cast<size_t>(definition)].speed, 1);  // a speed below 1 counts as 1
}

// Finds the lowest inactive slot but does not reserve it. The slot counts as taken once a record
// with active set is written to it, so a caller may give up without releasing anything.
texplosionslot* free_slot() {
    for (texplosionslot& s : explosion_table)
        if (!s.active) return &s;
    return nullptr;
}

void explosion_point(const texplosionslot& s, int32_t& x, int32_t& y) {
    int32_t nx = 0, ny = 0;
    hex_to_node_with_dir(s.col, s.row, s.dir, nx, ny);
    // The node beside a hex on the map's edge can lie outside the map; the explosion is then
    // placed by its hex instead.
    if (node_in_map(nx, ny)) {
        node_screen_xy(nx, ny, x, y);
    } else {
        hex_screen_xy_checked(s.col, s.row, x, y);
    }
}

}  // namespace

void load_explosion_sounds() {
    // Emptied first, so that loading again does not double the names and a missing sound pak
    // leaves no old ones.
    for (auto& list : explosion_sounds) list.clear();
    if (!sound_pak) return;
    for (size_t t = 1; t <= 13; ++t) {
        TFileList files;
        // Type 2 reads "Effects\Explosions\GunHit". Types 3, 9 and 13 name the same folder and
        // each get a list of their own.
        sound_pak->ListFiles(std::string("Effects\\Explosions\\") + explosion_sound_folders[t], "*.wav", "", files, true);
        for (const TFileInfo& f : files.items()) {
            // The length test keeps the subtraction from wrapping below zero and leaves out a file
            // called just ".wav".
            if (f.name.size() > 4 && platform::iequals_ascii(std::string_view(f.name).substr(f.name.size() - 4), ".wav"))
                explosion_sounds[t].push_back(f.name);
        }
    }
}

void create_explosion(int32_t col, int32_t row, int32_t dir, int32_t type, int32_t depth_mode, int32_t first_frame,
                      bool forced) {
    // Looked up before the sound is played, so a full table also silences the request.
    texplosionslot* slot = free_slot();
    if (!slot || !hex_in_map(col, row)) return;
    if (type >= 1 && type <= 13 && !explosion_sounds[static_cast<size_t>(type)].empty()) {
        const auto& list = explosion_sounds[static_cast<size_t>(type)];
        const std::string& file = list[static_cast<size_t>(random_stream_19(static_cast<int32_t>(list.size())))];
        int32_t x = 0, y = 0;
        hex_screen_xy(col, row, x, y);
        play_explosion_sound(std::string(explosion_sound_folders[static_cast<size_t>(type)]) + "\\" + file, x, y, type != 4);
    }
    if (type < 1 || type > 13 || type == 6) return;
    // A direction outside 0..6 falls back to the hex centre: 9 becomes 6.
    const int32_t d = dir >= 0 && dir <= 6 ? dir : 6;
    // The explosion is built in a local copy, so the table stays untouched until the visibility
    // test at the end.
    texplosionslot s;
    s.active = 1;
    s.col = col;
    s.row = row;
    s.dir = d;
    s.depth_mode = static_cast<uint8_t>(std::clamp(depth_mode, 0, 2));
    s.frame = static_cast<uint8_t>(std::clamp(first_frame, 0, 255));
    // A placeholder that both branches below replace.
    s.definition = -2;
    const ttyperow& t = type_table[static_cast<size_t>(type)];
    const bool water = t.water_kind != 0 && on_water(col, row);
    if (type == 7) {
        s.definition = xenorite_definition;
    } else {
        s.definition = choose_definition(water ? t.water_kind : t.kind);
    }
    // A depth of -1 in the table keeps the caller's clamped mode; any other value replaces it.
    if (t.depth >= 0) s.depth_mode = static_cast<uint8_t>(water ? 0 : t.depth);
    // The crater comes before the visibility test, so an explosion that is not shown still changes
    // the ground, and it has made its random draws as well.
    if (t.crater != 0 && !water) create_ground_spot(col, row, d, t.crater);
    const bool shown = forced || hex_fog_state(col, row) == 0 || fog_mode == 2 ||
                       unit_seen_locally(hex_rows[row][col].occupant);
    // The copy carries active = 1, and this is what takes the slot.
    if (shown) *slot = s;
}

void create_materialization_effect(int32_t col, int32_t row, bool forced) { create_explosion(col, row, 6, 4, 0, 0, forced); }

void show_teleport_effect(int32_t col, int32_t row, int32_t /*kind*/) {
    if (!hex_in_map(col, row) || (hex_fog_state(col, row) != 0 && fog_mode == 0)) return;
    int32_t x = 0, y = 0;
    hex_screen_xy(col, row, x, y);
    add_warp_animation(x, y - 30, 0, 50);
}

int32_t explosion_frames(int32_t definition) {
    const tgraphicset* s = definition_set(definition);
    // The slot's frame is a byte. With the cap at 255 the frame stops there and the slot is freed,
    // where a higher count would let it wrap to 0.
    return s ? std::min(s->set->Count(), 255) : 0;
}

void explosions_step() {
    for (size_t i = 0; i < explosion_table.size(); ++i) {
        texplosionslot& s = explosion_table[i];
        if (!s.active) continue;
        if (s.definition == xenorite_definition) {
            if (s.frame < xenorite_frames) {
                // From frame 0 the blast needs 30 such ticks, about 120 ticks in all; the next
                // step finds frame 30 and frees the slot.
                if (game_tick % 4 == 0) ++s.frame;
            } else {
                s.active = 0;
            }
            continue;
        }
        // Adding the slot number spreads the work over three ticks. Slot 4 is handled on ticks 2,
        // 5, 8 and so on; with a speed of 2 its frame moves on ticks 2, 8 and 14.
        if ((static_cast<int64_t>(i) + game_tick) % 3 != 0) continue;
        // A picture that is not loaded counts 0 frames, so its explosion is freed here at once.
        const int32_t frames = explosion_frames(s.definition);
        if (s.frame < frames) {
            if (game_tick % definition_speed(s.definition) == 0) ++s.frame;
        } else {
            s.active = 0;
        }
    }
}

void draw_explosions() {
    // The index is unsigned, so it is tested before it is lowered; the loop runs from 99 to 0 and
    // ends without wrapping.
    for (size_t n = explosion_table.size(); n-- > 0;) {
        const texplosionslot& s = explosion_table[n];
        if (!s.active || s.frame == 0) continue;
        int32_t x = 0, y = 0;
        explosion_point(s, x, y);
        x -= view.x;
        y -= view.y;
        if (s.definition == xenorite_definition) {
            // Frames 29 and 30 draw nothing and only hold the slot until explosions_step frees it.
            if (s.frame >= 29) continue;
            if (const TPicSet* set = xenorite_set(s.frame)) {
                // Here the frame has chosen the set, and all its pictures are drawn together; for
                // the other explosions the frame chooses one picture of one set.
                for (int32_t f = 1; f <= set->Count(); ++f) overlay_picture(x, y, set, nullptr, f);
            }
            continue;
        }
        const tgraphicset* set = definition_set(s.definition);
        if (!set) continue;
        if (s.depth_mode == 0) {
            overlay_picture(x, y, set->set.get(), nullptr, s.frame);
        } else {
            overlay_picture_at_depth(x, y, s.depth_mode == 1 ? 40 : -40, nullptr, s.frame, set->set.get());
        }
    }
}

void clear_explosions() {
    // The other fields may keep old values, because the readers of the table test active first.
    for (texplosionslot& s : explosion_table) s.active = 0;
}

bool next_explosion(int32_t& slot, texplosionslot& out) {
    for (int32_t i = std::max(slot, 0); i < explosion_slots; ++i) {
        if (explosion_table[static_cast<size_t>(i)].active) {
            // A find in element 4 leaves 5 here: its 1-based number and also the index where the
            // next search starts. When nothing is found, slot and out stay unchanged.
            slot = i + 1;
            out = explosion_table[static_cast<size_t>(i)];
            return true;
        }
    }
    return false;
}

bool first_explosion(int32_t& slot, texplosionslot& out) {
    slot = 0;
    return next_explosion(slot, out);
}

void restore_explosion(const texplosionslot& e) {
    const bool definition_ok = e.definition == xenorite_definition ||
                               (e.definition >= 1 && e.definition <= std::min(def_explosions_count, def_explosions_last));
    if (!hex_in_map(e.col, e.row) || e.dir < 0 || e.dir > 6 || !definition_ok || e.depth_mode > 2) return;
    texplosionslot* slot = free_slot();
    if (!slot) return;
    *slot = e;
    // The records that explosion_list builds leave active at 0; without this line the restored
    // slot would still count as free.
    slot->active = 1;
}

namespace {

// What the hooks held before installation, kept so that clear_explosion_hooks can put it back.
struct tsavedhooks {
    bool installed = false;
    decltype(hit_hooks.create_explosion) create = nullptr;
    decltype(unit_step_hooks.materialization_effect) materialization = nullptr;
    decltype(presentation_hooks.show_teleport_effect) teleport = nullptr;
    tworldstatelist<tsavedexplosion> explosions;
    tworldstatelist<tsavedlasereffect> lasers;
};
tsavedhooks saved_hooks;

tworldstatelist<tsavedexplosion> explosion_list() {
    tworldstatelist<tsavedexplosion> l;
    l.each = [](const std::function<void(const tsavedexplosion&)>& visit) {
        int32_t slot = 0;
        texplosionslot e;
        for (bool more = first_explosion(slot, e); more; more = next_explosion(slot, e))
            visit(tsavedexplosion{e.col, e.row, static_cast<uint8_t>(e.dir), e.definition, e.frame, e.depth_mode});
    };
    l.clear = [] { clear_explosions(); };
    // Undoes the packing in each above: value1 is the column, value2 the row, byte1 the direction,
    // value3 the definition, byte2 the frame and byte3 the depth mode. The two must change
    // together.
    l.add = [](const tsavedexplosion& s) {
        texplosionslot e;
        e.col = s.value1;
        e.row = s.value2;
        e.dir = s.byte1;
        e.definition = s.value3;
        e.frame = s.byte2;
        e.depth_mode = s.byte3;
        restore_explosion(e);
    };
    return l;
}

tworldstatelist<tsavedlasereffect> laser_list() {
    tworldstatelist<tsavedlasereffect> l;
    l.each = [](const std::function<void(const tsavedlasereffect&)>& visit) {
        tlaserbeam b;
        for (int32_t i = 0; get_laser_beam(i, b); ++i)
            visit(tsavedlasereffect{{b.start_x, b.start_y, b.start_z, b.end_x, b.end_y, b.value77, b.duration, b.shooter_id,
                                     b.age, b.type}});
    };
    l.clear = [] { clear_laser_beams(); };
    // The ten values go by position, v[0] being start_x and v[9] the type as each writes them, so
    // a change of order there has to be made here too.
    l.add = [](const tsavedlasereffect& s) {
        const auto& v = s.values;
        restore_laser_beam(tlaserbeam{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
    };
    return l;
}

}  // namespace

void install_explosion_hooks() {
    // A second run would save this code's own functions as the earlier ones, and clearing could no
    // longer restore the real ones.
    if (saved_hooks.installed) return;
    saved_hooks.installed = true;
    saved_hooks.create = hit_hooks.create_explosion;
    saved_hooks.materialization = unit_step_hooks.materialization_effect;
    saved_hooks.teleport = presentation_hooks.show_teleport_effect;
    saved_hooks.explosions = world_state_hooks.explosions;
    saved_hooks.lasers = world_state_hooks.laser_effects;
    // The hook carries no first frame; 0 makes the explosion start undrawn until its first step.
    hit_hooks.create_explosion = [](int32_t x, int32_t y, int32_t sub, int32_t type, int32_t depth_mode, bool forced) {
        create_explosion(x, y, sub, type, depth_mode, 0, forced);
    };
    unit_step_hooks.materialization_effect = &create_materialization_effect;
    presentation_hooks.show_teleport_effect = &show_teleport_effect;
    world_state_hooks.explosions = explosion_list();
    world_state_hooks.laser_effects = laser_list();
    install_projectile_hooks();
}

void clear_explosion_hooks() {
    if (!saved_hooks.installed) return;
    hit_hooks.create_explosion = saved_hooks.create;
    unit_step_hooks.materialization_effect = saved_hooks.materialization;
    presentation_hooks.show_teleport_effect = saved_hooks.teleport;
    world_state_hooks.explosions = std::move(saved_hooks.explosions);
    world_state_hooks.laser_effects = std::move(saved_hooks.lasers);
    clear_projectile_hooks();
    // Also resets installed, so the hooks can be installed again later.
    saved_hooks = tsavedhooks{};
    clear_explosions();
    clear_laser_beams();
    clear_warp_animations();
    free_laser_pictures();
}

}  // namespace vnta
