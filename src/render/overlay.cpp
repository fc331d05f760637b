/*
 * Draws what lies over the map objects: effects, area and map marks, the task path, status bars
 * and the input echo, and hands text and face layers to hooks. The drawing functions do not paint;
 * through the overlay_ helpers they put items in view coordinates into overlay_register.
 * overlay_pass empties the register, gathers the frame's items, saves the pixels beneath them and
 * then paints them, and restore_overlay_background puts those pixels back before the next objects
 * pass. Movement is kept apart from this: overlay_effects_step advances the effects by a game
 * tick. install_overlay_hooks ties the parts to the map view and the game start, and
 * clear_overlay_hooks restores what was there.
 */
#include "render/overlay.hpp"

#include <algorithm>
#include <string>

#include "base/random_streams.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/coloured_text.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/time_meter.hpp"
#include "platform/clock.hpp"
#include "platform/text_encoding.hpp"
#include "render/draw_people.hpp"
#include "render/explosions.hpp"
#include "render/object_drawing.hpp"
#include "render/graphics_sets.hpp"
#include "render/lasers_warps.hpp"
#include "render/map_effects.hpp"
#include "render/map_view.hpp"
#include "render/palettes.hpp"
#include "render/placement_ghost.hpp"
#include "render/projectiles.hpp"
#include "render/smoke_wind.hpp"
#include "render/status_bars.hpp"
#include "render/terrain_sectors.hpp"
#include "render/water.hpp"
#include "save/game_start.hpp"
#include "save/world_state.hpp"
#include "sim/game_session.hpp"
#include "sim/unit_info_texts.hpp"
#include "sim/value_previews.hpp"
#include "sound/game_sounds.hpp"
#include "world/areas.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_vehicles.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/input_state.hpp"
#include "world/local_fog.hpp"
#include "world/map_marks.hpp"
#include "world/screen_geometry.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {

// Made by init_overlay or by the first overlay_pass. While it is null the overlay_ helpers add
// nothing, so they may be called before a game has begun.
std::unique_ptr<TRegBack> overlay_register;
// Not owned: it points to the map view's object layer and is fetched anew in each overlay_pass.
tlayer* overlay_layer = nullptr;

// Indexed by an area's minimap value. The first number is the marker, 0 for none, and the second
// tells whether just the border hexes are marked: value 3 gives marker 2, which is logo_area_1, on
// the border.
const std::array<tareastyle, 12> area_styles = {{{0, false},
                                                  {1, true},
                                                  {1, false},
                                                  {2, true},
                                                  {2, false},
                                                  {3, true},
                                                  {3, false},
                                                  {4, true},
                                                  {4, false},
                                                  {5, true},
                                                  {5, false},
                                                  {1, true}}};

namespace {

void add(std::unique_ptr<TRegBackItem> item) {
    if (overlay_register) overlay_register->AddItem(std::move(item));
}

bool loaded(const TPicSet* picture) { return picture && picture->loaded; }

// Asks for the picture set's own loaded flag as well as the entry's, so callers can use set->set
// without a further test.
const tgraphicset* shared_set(std::string_view name) {
    const auto it = shared_sets.find(name);
    return it != shared_sets.end() && it->second.loaded() && it->second.set->loaded ? &it->second : nullptr;
}

}  // namespace

void overlay_picture(int32_t x, int32_t y, const TPicSet* picture, const uint16_t* palette, int32_t frame) {
    if (!overlay_register || !loaded(picture)) return;
    auto item = overlay_register->NewItem();
    item->InitPicture(x, y, picture, static_cast<int16_t>(frame), palette);
    add(std::move(item));
}

// The argument order differs from overlay_picture: here palette and frame come before the picture.
void overlay_picture_at_depth(int32_t x, int32_t y, int32_t depth, const uint16_t* palette, int32_t frame,
                              const TPicSet* picture) {
    if (!overlay_register || !loaded(picture)) return;
    auto item = overlay_register->NewItem();
    item->InitZPicture(x, y, depth, picture, static_cast<int16_t>(frame), palette);
    add(std::move(item));
}

void overlay_set_frame(int32_t x, int32_t y, const tgraphicset* set, int32_t frame) {
    if (!overlay_register || !set || !loaded(set->set.get())) return;
    auto item = overlay_register->NewItem();
    item->InitBackupPicture(x, y, set->set.get(), static_cast<int16_t>(frame));
    add(std::move(item));
}

void overlay_set_frame_palette(int32_t x, int32_t y, const tgraphicset* set, const uint16_t* palette, int32_t frame) {
    if (!overlay_register || !set || !loaded(set->set.get())) return;
    auto item = overlay_register->NewItem();
    item->InitHalfTransparent(x, y, set->set.get(), static_cast<int16_t>(frame), palette);
    add(std::move(item));
}

void overlay_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
    // A line whose two ends coincide is left out.
    if (!overlay_register || (x1 == x2 && y1 == y2)) return;
    auto item = overlay_register->NewItem();
    item->InitLine(x1, y1, x2, y2, colour);
    add(std::move(item));
}

void overlay_text(int32_t x, int32_t y, uint16_t colour, std::u16string_view text) {
    if (!overlay_register || text.empty()) return;
    auto item = overlay_register->NewItem();
    item->InitText(x, y, colour, text);
    add(std::move(item));
}

// The item carries the slot number in place of a picture. When the register paints it, the
// draw_animation hook set by install_overlay_hooks turns the slot back into a water wave.
void overlay_water_item(int32_t slot) {
    trect r;
    if (!overlay_register || !water_wave_rect(slot, overlay_layer, r)) return;
    auto item = overlay_register->NewItem();
    item->InitAnimation(slot, r);
    add(std::move(item));
}

// A negative depth asks for a flat picture. From 0 upwards the picture is registered with that
// depth.
void overlay_named(int32_t x, int32_t y, std::string_view name, int32_t frame, int32_t depth) {
    const tgraphicset* s = shared_set(name);
    if (!s) return;
    if (depth < 0) {
        overlay_picture(x, y, s->set.get(), s->palette.get(), frame);
    } else {
        overlay_picture_at_depth(x, y, depth, s->palette.get(), frame, s->set.get());
    }
}

// Returns 0 for a set that is missing or not loaded. Callers test for it both to leave the drawing
// out and because they use the count as a divisor.
int32_t overlay_frames(std::string_view name) {
    const tgraphicset* s = shared_set(name);
    return s ? s->set->Count() : 0;
}

// ---- Area markers ----

void draw_area_markers(const trect& view_rect) {
    static const std::array<std::string, 5> markers = {"misc\\loga\\logo_area_0", "misc\\loga\\logo_area_1",
                                                       "misc\\loga\\logo_area_2", "misc\\loga\\logo_area_3",
                                                       "misc\\loga\\logo_area_4"};
    for (int32_t n = 1; n <= area_count; ++n) {
        const tarea* a = area_by_number(n);
        // Besides areas without a shape this leaves out minimap 0 and values past the end of
        // area_styles, which is indexed next.
        if (!a || !a->bitmap || a->minimap == 0 || a->minimap >= area_styles.size()) continue;
        const tareastyle& style = area_styles[a->minimap];
        if (style.marker == 0 || !rects_overlap(a->bounds, view_rect)) continue;
        const std::string& name = markers[static_cast<size_t>(style.marker - 1)];
        const int32_t frames = overlay_frames(name);
        if (frames == 0) continue;
        // A new frame every 4 ticks: at tick 41 with 6 frames this is 10 % 6 + 1 = 5. All hexes of
        // the area show the same frame.
        const int32_t frame = (game_tick / 4) % frames + 1;
        const thexmask& mask = *a->bitmap;
        for (int32_t y = mask.top; y < mask.top + mask.height; ++y) {
            for (int32_t x = mask.left; x < mask.left + mask.width; ++x) {
                if ((mask.at(x, y) & 1) == 0 || hex_outside_map(x, y)) continue;
                if (style.border_only) {
                    // A hex is on the border when at least one of its six neighbours is off the
                    // map or not in the mask. The map test comes first, so the mask is not asked
                    // about a hex outside the map.
                    bool edge = false;
                    for (size_t k = 0; k < 6 && !edge; ++k) {
                        const int32_t nx = x + hex_dx[k], ny = y + hex_dy[k];
                        edge = hex_outside_map(nx, ny) || (mask.at(nx, ny) & 1) == 0;
                    }
                    if (!edge) continue;
                }
                int32_t sx = 0, sy = 0;
                hex_screen_xy(x, y, sx, sy);
                // Odd map rows move down by one, 101 to 102, before the view's offset is taken
                // off.
                if (sy & 1) ++sy;
                overlay_named(sx - view.x, sy - view.y, name, frame);
            }
        }
    }
}

// ---- Map marks ----

bool map_mark_picture(int32_t kind, int32_t tick, int32_t frames, tmarkpicture& out) {
    struct row {
        std::string_view name;
        int32_t clock;  // 1: (tick + 20) div 4; 3: tick div 8
        int32_t raise;
    };
    static constexpr std::array<row, 14> table = {{{"", 0, 0},
                                                   {"logo_ropa", 1, 0},
                                                   {"logo_sib", 1, 0},
                                                   {"logo_power_0", 3, 30},
                                                   {"logo_power_1", 3, 30},
                                                   {"logo_power_2", 3, 30},
                                                   {"logo_power_3", 3, 30},
                                                   {"logo_lab", 1, 30},
                                                   {"logo_mech", 1, 30},
                                                   {"logo_exten", 1, 30},
                                                   {"logo_teleportexit", 1, 0},
                                                   {"logo_teleport", 1, 0},
                                                   {"logo_auto", 1, 30},
                                                   {"logo_ape", 1, 30}}};
    // At least 1, so the remainders below are defined even for a set without frames.
    const int32_t f = std::max(frames, 1);
    if (kind == -101) {
        out = {"logo_mina_remote", ((tick + 20) / 4) % f + 1, 0};
        return true;
    }
    if (kind >= -100 && kind <= 0) {
        // The frame shows the kind's place between -100 and 0 and does not depend on the tick:
        // -100 gives 1, -50 gives 50 * 16 / 101 + 1 = 8, and 0 gives 16.
        out = {"logo_mina", (kind + 100) * 16 / 101 + 1, 0};
        return true;
    }
    if (kind < 1 || kind > 13) return false;
    const row& r = table[static_cast<size_t>(kind)];
    // For kind 3 at tick 80 with 8 frames: the clock is 3, so 80 / 8 % 8 + 1 = 3, and the mark is
    // raised by 30.
    out = {r.name, (r.clock == 3 ? tick / 8 : (tick + 20) / 4) % f + 1, r.raise};
    return true;
}

namespace {

constexpr int32_t tech_xenorite_detection = 19;

bool mine_on_hex(int32_t x, int32_t y) {
    const tclovek* u = unit_on_hex(x, y);
    if (!u || u->kind != kind_building) return false;
    const tdefbuilding* def = building_def(u->btype);
    return def && (def->kind == 29 || def->kind == 30);
}

}  // namespace

void draw_map_marks() {
    const int32_t side = your_fog_side();
    // The test of your_side comes first because the value indexes side_state at the end of the
    // condition.
    const bool sib_detection = your_side <= 8 && side_has_tech(your_side, tech_xenorite_detection) &&
                               side_state[your_side].has_xenorium_lab != 0;
    for (int32_t i = 1; i <= std::min(map_mark_count, max_map_marks); ++i) {
        const tmapmark& m = map_marks[static_cast<size_t>(i)];
        const bool seen = fog_mode != 0 || (side >= 0 && side <= 8 && m.seen_by[static_cast<size_t>(side)] != 0);
        const int32_t kind = signed_mark_kind(m.kind);
        if (!seen) {
            // A xenorite deposit out of sight, found by the side's detection.
            if (!sib_detection || kind != 2 || mine_on_hex(m.x, m.y)) continue;
            const int32_t frames = overlay_frames("misc\\loga\\logo_sibdetect");
            if (frames == 0) continue;
            int32_t sx = 0, sy = 0;
            hex_screen_xy(m.x, m.y, sx, sy);
            overlay_named(sx - view.x, sy - view.y - 10, "misc\\loga\\logo_sibdetect", ((game_tick + 20) / 4) % frames + 1);
            continue;
        }
        // Kinds up to 2, the negative ones included, are not shown under a building of the two
        // kinds that mine_on_hex accepts. Higher kinds are drawn regardless of the building.
        if (kind <= 2 && mine_on_hex(m.x, m.y)) continue;
        tmarkpicture p;
        // The frame count is found through the name, and the name comes from this function. The
        // first call, with a count of 1, is there for the name; the second, once the frames are
        // counted, gives the animated frame.
        if (!map_mark_picture(kind, game_tick, 1, p)) continue;
        const std::string name = std::string("misc\\loga\\") + std::string(p.name);
        const int32_t frames = overlay_frames(name);
        if (frames == 0) continue;
        map_mark_picture(kind, game_tick, frames, p);
        int32_t sx = 0, sy = 0;
        hex_screen_xy(m.x, m.y, sx, sy);
        overlay_named(sx - view.x, sy - view.y - p.raise, name, p.frame);
    }
}

// ---- Task path ----

void draw_task_path() {
    // Entry 0 holds the command unit, entries 1 to own its own path, and those from own + 1 to
    // count the paths of the other units. The clamps keep a wrong count from reading past the
    // table.
    const int32_t count = std::clamp(task_path_count, 0, task_path_max);
    if (count == 0) return;
    const int32_t own = std::clamp(task_path_own_count, 0, count);
    const int32_t flag_frames = overlay_frames("misc\\vlajka");
    // 0 means that the flag set is not loaded; the lines are drawn all the same.
    const int32_t flag_frame = flag_frames > 0 ? (animation_frame_counter / 4) % flag_frames + 1 : 0;
    static const uint16_t green = rgb_to_color16(0, 255, 0);
    static const uint16_t grey = rgb_to_color16(127, 127, 127);
    static const uint16_t white = rgb_to_color16(255, 255, 255);
    // These variables are shared by the two lambdas below: point continues from the last position
    // in the current colour, and walk resets position and colour where a new run begins.
    bool has_previous = false;
    bool broken = false;
    int32_t px = 0, py = 0;
    uint16_t colour = white;
    // Joins the hex to the previous point, if there is one, plants a flag on it and makes it the
    // new previous point.
    auto point = [&](int32_t hx, int32_t hy) {
        int32_t sx = 0, sy = 0;
        hex_screen_xy(hx, hy, sx, sy);
        sx -= view.x;
        sy -= view.y;
        if (has_previous) overlay_line(px, py, sx, sy, colour);
        if (flag_frame > 0) overlay_named(sx, sy, "misc\\vlajka", flag_frame);
        px = sx;
        py = sy;
        has_previous = true;
    };
    auto walk = [&](int32_t first, int32_t last) {
        for (int32_t i = first; i <= last; ++i) {
            const ttaskpathitem& item = task_path[static_cast<size_t>(i)];
            // The first number of an entry tells its meaning. -1 is a unit as target, shown at its
            // present hex; -2 and -3 open the run of the unit with that id in green or grey; other
            // values are the hex x, with y in the second number.
            if (item.a == -1) {
                const tclovek* u = unit_by_id(item.b);
                if (!broken && u) point(u->x, u->y);
            } else if (item.a == -2 || item.a == -3) {
                const tclovek* u = unit_by_id(item.b);
                broken = u == nullptr;
                if (u) {
                    // A run starts from the unit's own screen point, without a flag and without a
                    // line from the run before.
                    px = u->screen_x - view.x;
                    py = u->screen_y - view.y;
                    has_previous = true;
                    colour = item.a == -2 ? green : grey;
                }
            } else {
                point(item.a, item.b);
            }
        }
    };
    // The other units' runs first, then the command unit's own from its position in white.
    walk(own + 1, count);
    const tclovek* first = task_path[0].a == -1 ? unit_by_id(task_path[0].b) : nullptr;
    if (own > 0 && first) {
        int32_t sx = 0, sy = 0;
        hex_screen_xy(first->x, first->y, sx, sy);
        px = sx - view.x;
        py = sy - view.y;
        // The walk over the other units leaves its last point, colour and broken flag behind, so
        // these are set afresh before the command unit's own path.
        has_previous = true;
        broken = false;
        colour = white;
        walk(1, own);
    }
}

// ---- Input echo ----

tinputecho input_echo;

// A character without a picture of its own repeats the frame given in previous, which is the one
// drawn just before it.
int32_t input_echo_frame(char letter, int32_t previous) {
    switch (letter) {
        case 'L': return 1;
        case 'D': return 2;
        case 'R': return 3;
        case 's': return 4;
        case 'c': return 5;
        case 'a': return 6;
        default: return previous;
    }
}

void draw_input_echo() {
    if (input_echo.ticks <= 0) return;
    // Counted in drawn frames, not game ticks, since this runs once in each overlay pass. The echo
    // drifts one pixel right and two up every time.
    --input_echo.ticks;
    input_echo.x += 1;
    input_echo.y -= 2;
    int32_t frame = 0;
    int32_t y = input_echo.y - view.y;
    // Read from the end, so the last character is lowest and each earlier one stands 10 pixels
    // higher. Characters met before the first known letter have frame 0 and are not drawn, but
    // still take up their row.
    for (auto it = input_echo.text.rbegin(); it != input_echo.text.rend(); ++it) {
        frame = input_echo_frame(*it, frame);
        if (frame > 0) overlay_named(input_echo.x - view.x, y, "misc\\textiky", frame);
        y -= 10;
    }
}

// ---- Status bars ----

namespace {

constexpr int32_t action_building_work = 18;  // under construction
constexpr int32_t action_upgrade = 37;
constexpr int32_t action_remote_pause = 25;

bool seen_locally(const tclovek& u) {
    const int32_t side = your_fog_side();
    return fog_mode != 0 || (side >= 0 && side <= 8 && u.seen_by[static_cast<size_t>(side)] != 0);
}

// A side outside 0..8 on either end gives 0, so the table is not read out of range. The callers
// here give a meaning to 1 and 2.
uint8_t attitude_to(int32_t side) {
    return your_side <= 8 && side >= 0 && side <= 8 ? side_attitudes[your_side][static_cast<size_t>(side)] : 0;
}

tbarvalues bar_values(const tclovek& u) {
    tbarvalues v;
    v.health = u.hp;
    v.maximum = u.max_hp;
    v.selected = (u.selected & 1) != 0;
    // A stamp of 0 stands for no hit. Otherwise the hit counts for status_hit_display_ms
    // milliseconds from the stamp, in real time and not in game ticks.
    const bool hit_display = u.hit_stamp != 0 && platform::tick_count() - u.hit_stamp < status_hit_display_ms;
    // True when the hit came from the local side or from a side with attitude 1.
    const bool friend_hit = u.hit_side == your_side || attitude_to(u.hit_side) == 1;
    v.shown = status_bars_shown(v.selected, hit_display, seen_locally(u), u.side == your_side, friend_hit);
    v.info_unit = info_unit == &u;
    v.enemy = attitude_to(u.side) == 2 ? status_enemy_offset : 0;
    v.partners = u.replay_selected;
    return v;
}

tlogoframes logo_frames() {
    tlogoframes f;
    f.tick = game_tick;
    f.power = overlay_frames("misc\\loga\\logo_power_3");
    f.benzin = overlay_frames("misc\\loga\\logo_benzin");
    f.remote = overlay_frames("misc\\loga\\logo_remote");
    f.weapon = overlay_frames("misc\\loga\\logo_weapon");
    return f;
}

// The bar point P of a unit: its screen point plus the definitions' bar offsets, in view
// coordinates.
void bar_point(const tclovek& u, int32_t& px, int32_t& py) {
    px = u.screen_x - view.x;
    py = u.screen_y - view.y;
    if (u.kind == kind_person) {
        if (u.class_ >= 1 && u.class_ <= def_classes_last) {
            px += def_human.classes[u.class_].sel_x;
            py += def_human.classes[u.class_].sel_y;
        }
    } else if (u.kind == kind_vehicle) {
        // Chassis and weapon both add their offsets, and each number is checked on its own, so a
        // vehicle without a weapon still gets the chassis offset.
        if (u.chassis >= 1 && u.chassis <= def_chassis_last) {
            px += def_vehicles.chassis[u.chassis].sel_x;
            py += def_vehicles.chassis[u.chassis].sel_y;
        }
        if (u.weapon >= 1 && u.weapon <= def_weapons_last) {
            px += def_vehicles.weapons[u.weapon].sel_x;
            py += def_vehicles.weapons[u.weapon].sel_y;
        }
        if (u.vehicle_type == 3 && u.driver) py -= ridden_mount_raise;
    } else if (const tdefbuilding* def = building_def(u.btype)) {
        px += def->sel_x;
        py += def->sel_y;
    }
}

// The selected people inside a building, by ascending id.
std::vector<tbarvalues> selected_occupants(const tclovek& b) {
    std::vector<const tclovek*> people;
    for (int32_t i = 1; i <= std::min<int32_t>(b.occupant_count, max_occupants); ++i) {
        const tclovek* p = b.occupants[static_cast<size_t>(i)];
        if (p && (p->selected & 1) != 0) people.push_back(p);
    }
    // The driver may also stand in the occupants list; the search keeps him from getting two bars.
    if (b.driver && (b.driver->selected & 1) != 0 && std::find(people.begin(), people.end(), b.driver) == people.end())
        people.push_back(b.driver);
    // A fixed order by id: sorted by the order of entry, the bars would change places as people
    // come and go.
    std::sort(people.begin(), people.end(), [](const tclovek* a, const tclovek* c) { return a->id < c->id; });
    std::vector<tbarvalues> out;
    for (const tclovek* p : people) {
        tbarvalues v = bar_values(*p);
        // Set by hand because these people are selected, whatever status_bars_shown gave for them.
        v.shown = true;
        out.push_back(v);
    }
    return out;
}

// 0 when the set or the frame is not loaded.
int32_t frame_width(std::string_view name, int32_t frame) {
    const tgraphicset* s = shared_set(name);
    const TPic* pic = s ? s->set->GetPic(static_cast<uint16_t>(frame)) : nullptr;
    return pic && pic->loaded ? pic->width : 0;
}

// The bar builders put plain records into a list, and this turns them into overlay items, each
// with the depth its record carries.
void register_bars(const std::vector<tbaritem>& items) {
    for (const tbaritem& b : items) overlay_named(b.x, b.y, b.set, b.frame, b.depth);
}

}  // namespace

// Fills a record for the unit's kind, lets person_bars, vehicle_bars or building_bars lay out the
// items from the unit's bar point, and registers them at the end. The layout itself thus works on
// plain values, not on the unit.
void draw_unit_status_bars(pjednotka u) {
    if (!u) return;
    std::vector<tbaritem> items;
    int32_t px = 0, py = 0;
    bar_point(*u, px, py);
    if (u->kind == kind_person) {
        tpersonbars p;
        p.v = bar_values(*u);
        p.stunned = u->stun_ticks > 0;
        p.speaking = speaking_unit == u->id;
        p.animation_clock = game_tick;
        p.talk_frames = overlay_frames("misc\\talk");
        person_bars(p, px, py, items);
    } else if (u->kind == kind_vehicle) {
        tvehiclebars b;
        b.v = bar_values(*u);
        b.logos = logo_frames();
        b.cargo_weapon = u->weapon == 12 || u->weapon == 32 || u->weapon == 51;
        b.energy = u->fuel;
        b.maximum_energy = u->fuel_capacity;
        b.engine = u->engine;
        if (u->driver) {
            b.has_driver = true;
            b.driver_health = u->driver->hp;
            b.driver_maximum = u->driver->max_hp;
        }
        b.cargo = u->cargo;
        // Shown for the player's own vehicles, and with your_side 0 for those of other sides too,
        // as long as the vehicle is seen and its engine is 1 or 2.
        if (u->out_of_fuel != 0 && seen_locally(*u) && (your_side == 0 || u->side == your_side) &&
            (u->engine == 1 || u->engine == 2))
            b.out_of_energy = u->engine;
        // A vehicle with control 2 but no remote driver counts as lost, except while its action is
        // action_remote_pause.
        b.remote_lost = u->control == 2 && !u->remote_driver && u->side == your_side && u->action != action_remote_pause;
        b.display_number = u->display_number;
        vehicle_bars(b, px, py, items);
    } else if (u->kind == kind_building) {
        tbuildingbars b;
        b.v = bar_values(*u);
        b.logos = logo_frames();
        b.action = u->action;
        b.progress = u->action_progress;
        b.duration = u->action_duration;
        // The list of occupants and the frame width are gathered just for a building whose bars
        // are shown.
        if (b.v.shown) {
            b.occupants = selected_occupants(*u);
            b.frame_width = frame_width("misc\\selekce\\ramecky", 1);
        }
        const tdefbuilding* def = building_def(u->btype);
        const int32_t kind = def ? def->kind : 0;
        // Marks an own bunker or turret that has no weapon yet. During construction or an upgrade
        // the mark is held back.
        b.weapon_logo = (kind == b_bunker || kind == b_turret) && u->side == your_side && u->turret_weapon == 0 &&
                        u->action != action_building_work && u->action != action_upgrade;
        building_bars(b, px, py, items);
        if (!u->advantage.empty() && seen_locally(*u)) {
            std::u16string name = bname_text(platform::ansi_to_wide(u->advantage));
            // Where no text belongs to the name, the raw name is shown.
            if (name.empty()) name = platform::ansi_to_wide(u->advantage);
            const uint32_t c = side_colour(u->side);
            overlay_text(px, py, tcolor_to_color16(c), name);
        }
    }
    register_bars(items);
}

void draw_unit_extras(const tclovek& u) {
    static const std::array<std::string, 2> puffs = {"efects\\ohen\\obl1", "efects\\ohen\\obl2"};
    static const std::array<std::string, 2> detection = {"misc\\loga\\logo_biodetect", "misc\\loga\\logo_sibdetect"};
    const int32_t ax = u.screen_x - view.x;
    const int32_t ay = u.screen_y - view.y;
    const bool seen = seen_locally(u);
    // The detection mark is for units out of sight under the fog; once the unit is seen or the fog
    // is off it disappears. Value 1 picks the first name of the table and 2 the second.
    if (!seen && fog_mode == 0 && (u.detection == 1 || u.detection == 2)) {
        const std::string& name = detection[u.detection - 1u];
        const int32_t frames = overlay_frames(name);
        if (frames > 0) overlay_named(ax, ay - 10, name, ((game_tick + 20) / 4) % frames + 1);
    }
    if (u.kind == kind_vehicle) {
        // Flames and smoke need a vehicle that is placed and seen, so neither gives away one in
        // the fog.
        if (!u.placed || hex_outside_map(u.x, u.y) || !seen) return;
        if (u.vehicle_type != 3 && u.dying != 0 && u.hp <= hranice_umirani) {
            const int32_t frames = overlay_frames("efects\\ohen\\plamen");
            if (frames > 0) {
                // The sign of dying is dropped in 64 bits, where even the smallest 32-bit value
                // has a positive counterpart. With 45 and 10 frames the flame shows 45 / 3 % 10 +
                // 1 = 6.
                const int64_t burning = u.dying < 0 ? -static_cast<int64_t>(u.dying) : u.dying;
                overlay_named(ax, ay - 45, "efects\\ohen\\plamen", static_cast<int32_t>((burning / 3) % frames) + 1);
            }
        }
        std::vector<tsmokeitem> items;
        if (const tsmokeblock* smoke = find_unit_smoke(u.id)) draw_unit_smoke(*smoke, view.x, view.y, items);
        for (const tsmokeitem& p : items) {
            // Pictures 2 and 3 are the two puffs of the table above; items with another number are
            // skipped.
            if (p.picture == 2 || p.picture == 3) overlay_named(p.x, p.y, puffs[static_cast<size_t>(p.picture - 2)], p.frame);
        }
    } else if (u.kind == kind_building && u.picture && u.picture->leave_out_alpha) {
        // The animation items the objects pass left out: drawn over everything at their depth.
        for (const auto& part : u.picture->parts) {
            // Just the parts of type 'A' are added, at their own depth. Part positions are map
            // coordinates, so the view's offset is taken off.
            if (part->type == 'A')
                overlay_picture_at_depth(part->x - view.x, part->y - view.y, part->depth, part->palette, part->frame,
                                         part->set);
        }
    }
}

namespace {

// Each unit standing at its own hex in the scan range of the view: the rows from view y div 18
// - row_margin (view height div 18 + row_extra of them) and, in each, the columns from
// (row + 1) div 2 + view x div 28 - col_margin (view width div 28 + col_extra of them).
template <class Visit>
void for_units_in_view(int32_t row_margin, int32_t row_extra, int32_t col_margin, int32_t col_extra, Visit visit) {
    // With view.y = 360 and a margin of 10 the scan starts at row 20 - 10 = 10; a view 600 high
    // and an extra of 16 give 33 + 16 = 49 rows. The extra has to exceed the margin for the scan
    // to reach beyond the lower edge.
    const int32_t first_row = view.y / 18 - row_margin;
    const int32_t rows = view.height2 / 18 + row_extra;
    const int32_t cols = view.width2 / 28 + col_extra;
    for (int32_t y = first_row; y < first_row + rows; ++y) {
        // The first column moves right by one for every two rows, since the map's rows are set off
        // against each other. For row 10, view.x = 560 and a margin of 10 it is 5 + 20 - 10 = 15.
        const int32_t first_col = (y + 1) / 2 + view.x / 28 - col_margin;
        for (int32_t x = first_col; x < first_col + cols; ++x) {
            if (hex_outside_map(x, y)) continue;
            const pjednotka u = unit_on_hex(x, y);
            // A unit can occupy several hexes. Comparing with its own hex makes the scan visit it
            // once, which keeps its bars and effects from being registered repeatedly.
            if (u && u->x == x && u->y == y) visit(u);
        }
    }
}

}  // namespace

void draw_unit_extras_in_view() {
    // The margins are wider than those of the status bars, because smoke and flames of a unit
    // outside the view can still reach into it.
    for_units_in_view(10, 16, 10, 16, [](pjednotka u) { draw_unit_extras(*u); });
}

void draw_status_bars_in_view() {
    for_units_in_view(2, 14, 5, 10, [](pjednotka u) { draw_unit_status_bars(u); });
}

// ---- Text layers ----

std::function<void(int32_t group, int32_t layer, bool shown, const std::u16string& text)> overlay_text_layer_hook;

// Returns exactly count layers. Long lines are split at max_width, lines that no longer fit are
// dropped, and unused layers are empty. With count 3, the short lines A, empty and B fill the
// three layers, and a fourth line would be lost.
std::vector<std::u16string> lay_out_text_layers(const std::vector<std::u16string>& lines, std::u16string_view prefix,
                                                int32_t max_width, int32_t count) {
    std::vector<std::u16string> layers;
    for (const std::u16string& line : lines) {
        if (static_cast<int32_t>(layers.size()) >= count) break;
        if (line.empty()) {
            // An empty line keeps a layer of its own, so the spacing between lines survives.
            layers.emplace_back();
            continue;
        }
        // The prefix is put in front of the line once, before the splitting; its continuation
        // layers do not receive it again here.
        std::u16string text = std::u16string(prefix) + line;
        while (!text.empty() && static_cast<int32_t>(layers.size()) < count) {
            std::u16string rest;
            // Leaves in text the part that fits and puts the remainder in rest, which becomes the
            // text of the next turn.
            split_text_at_width(text, rest, max_width);
            if (text.empty()) break;  // a first word wider than the layer: the line ends there
            layers.push_back(std::move(text));
            text = std::move(rest);
        }
    }
    // Padding with empty layers lets write_layers switch off those that held text before.
    layers.resize(static_cast<size_t>(count));
    return layers;
}

namespace {

void write_layers(int32_t group, const std::vector<std::u16string>& layers) {
    if (!overlay_text_layer_hook) return;
    // Empty layers are reported too, with shown false; without that an old text would stay on the
    // screen after its line is gone.
    for (size_t i = 0; i < layers.size(); ++i)
        overlay_text_layer_hook(group, static_cast<int32_t>(i), !layers[i].empty(), layers[i]);
}

}  // namespace

// The first argument of the hook is the group: 0 for the script's lines, 1 for name and text of
// the subtitle, 2 for the hint lines.
void draw_text_layers() {
    write_layers(1, lay_out_text_layers({subtitle_name, subtitle_text}, u"", 550, title_text_layers));
    if (overlay_face_layer_hook) {
        // Without a speaker, or with one that is not a person, the hook still gets the default
        // record, so the last face does not remain.
        tfacelayer face;
        const tclovek* speaker = speaking_unit >= 1 ? unit_by_id(speaking_unit) : nullptr;
        if (speaker && speaker->kind == kind_person) {
            face = {true, speaking_unit, face_state_a, face_state_b, face_mouth, last_title_radio};
        }
        overlay_face_layer_hook(face);
    }
    // The count is limited to the size of the array before it forms the end of the range.
    std::vector<std::u16string> lines(display_lines.begin(),
                                      display_lines.begin() + std::clamp(display_line_count, 0, display_lines_max));
    write_layers(0, lay_out_text_layers(lines, u"^FFFFFF", 400, script_text_layers));
    if (overlay_text_layer_hook) {
        for (size_t k = 0; k < overlay_hint_lines.size(); ++k)
            overlay_text_layer_hook(2, static_cast<int32_t>(k), overlay_hint_lines[k].shown, overlay_hint_lines[k].text);
    }
}

// Written by the hint_line_hook set below, read by draw_text_layers in every pass, and emptied
// when a game begins and when the hooks are cleared.
std::array<thintline, hint_text_layers> overlay_hint_lines;
std::function<void(const tfacelayer& face)> overlay_face_layer_hook;
// Called in each overlay_pass with whether the meters are shown, and before the layer is looked
// up, so it is told even when there is no layer.
std::function<void(bool shown)> overlay_meter_layers_hook;

// Disturbs a picture in place in two passes: first the rows are pulled to the left by uneven
// amounts, then short runs of greyish noise are laid over them. The pitch is counted in pixels,
// not bytes.
void add_radio_noise(uint16_t* pixels, int32_t width, int32_t height, int32_t pitch) {
    if (!pixels || width <= 0 || height <= 0 || pitch < width) return;
    int32_t s = 0;
    // On rare calls the whole picture gets a common extra shift; the draw inside the loop then
    // adds a little to it for each row.
    if (random_stream_18(100) < 1) s = 2 + random_stream_18(3);
    for (int32_t y = 0; y < height; ++y) {
        uint16_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        // Limited to the width, so that the source of the copy does not start beyond the end of
        // the row.
        const int32_t shift = std::min(s + random_stream_18(4), width);
        // The copy runs from left to right into a place before its source, which std::copy permits
        // for overlapping ranges. The last pixels of the row, as many as the shift, keep their old
        // values.
        std::copy(row + shift, row + width, row);
    }
    for (int32_t y = 0; y < height; ++y) {
        uint16_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        // Declared within the row, so a run stops at the right edge and does not go on in the next
        // row.
        int32_t left = 0;  // pixels of the current run still to lay
        for (int32_t x = 0; x < width; ++x) {
            if (left == 0) {
                if (random_stream_18(100) >= 5) continue;
                // Two draws are added, which makes middle lengths more frequent than the shortest
                // and longest. The 1 makes sure that a run has at least one pixel.
                left = random_stream_18(4) + random_stream_18(4) + 1;
            }
            --left;
            // The three channels share this brightness and each adds a small draw of its own: 100
            // with draws of 3, 9 and 0 gives 103, 109 and 100, a slightly tinted grey.
            const int32_t e = 80 + random_stream_18(64);
            const int32_t r = e + random_stream_18(16);
            const int32_t g = e + random_stream_18(16);
            const int32_t b = e + random_stream_18(16);
            row[x] = rgb_to_color16(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
        }
    }
}

// ---- Schedule ----

void init_overlay() {
    if (!overlay_register) overlay_register = std::make_unique<TRegBack>();
    load_laser_pictures();
    load_explosion_sounds();
    clear_warp_animations();
    // The map view made the meters (150 columns, 5 series, 50 pixels); the tick's four series in
    // the tick meter's own colours.
    if (!tick_meter) return;
    static constexpr std::array<std::array<uint8_t, 3>, 4> tick_colours = {
        {{255, 255, 255}, {0, 180, 20}, {210, 20, 100}, {0, 100, 250}}};
    for (size_t k = 0; k < tick_colours.size(); ++k)
        tick_meter->set_colour(static_cast<int32_t>(k), rgb_to_color16(tick_colours[k][0], tick_colours[k][1], tick_colours[k][2]));
    init_map_effects();
}

void prepare_overlay() { clear_unit_smoke(); }

// Puts the overlay's own state back to the start of a map and takes over the water settings of
// map_definitions.
void begin_overlay() {
    reset_water_waves();
    overlay_hint_lines = {};
    input_echo = {};
    // The map's number is limited to the wave slots there are.
    water_wave_count = std::clamp(map_definitions.wave_count, 0, max_water_waves);
    // "WATER_COLORS": the water colour, then the first wave colour's number and colour: the
    // number divides the waves' strength.
    water_wave_colour = map_definitions.water_colour2 & 0xFFFFFF;
    water_wave_divisor = map_definitions.water_number1;
    begin_map_effects();
}

void clear_overlay_effects() {
    reset_water_waves();
    clear_map_effects();
    clear_explosions();
    clear_laser_beams();
    clear_warp_animations();
}

void overlay_effects_step() {
    // Water and birds are tested with the same options in overlay_pass, so when switched off they
    // neither move nor are drawn.
    if (effect_options[eo_water_animations]) water_tick();
    if (effect_options[eo_flies]) flyers_step();
    explosions_step();
    // The projectiles step in the core's tick, right after this.
    lasers_step();
    time_lapse_step();
    contamination_step();
    links_step();
    warp_animations_step();
    vehicles_smoke_step();
    if (effect_options[eo_birds]) birds_step();
}

void overlay_pass() {
    if (overlay_meter_layers_hook) overlay_meter_layers_hook(!meters_hidden);
    if (!overlay_register) overlay_register = std::make_unique<TRegBack>();
    // Asked for in each frame because the object layer can be recreated, which makes the former
    // pointer invalid.
    overlay_layer = map_view_object_layer();
    // The map view restored last frame's background before the objects pass (its slot
    // restore_overlay_background); this frame's items start afresh.
    overlay_register->Clear();
    overlay_register->SetLayer(overlay_layer);
    // The rectangles the objects pass redrew go to the change list (and the list is emptied).
    flush_object_draw_rects(overlay_layer);
    // The return comes after the flush, so the noted rectangles are passed on even when there is
    // no layer to draw on.
    if (!overlay_layer) return;
    trect r;
    get_view_rect(r);
    // From here to the pointer hook the calls gather items for the register; the layer's pixels
    // change with DrawItems at the end.
    if (effect_options[eo_water_animations]) water_draw();
    draw_unit_extras_in_view();
    draw_lasers();
    draw_links();
    draw_projectiles();
    draw_explosions();
    draw_time_lapse();
    draw_contamination();
    draw_warp_animations();
    draw_area_markers(r);
    if (effect_options[eo_birds]) draw_birds();
    // The map overlays.
    draw_click_markers();
    draw_map_marks();
    draw_task_path();
    draw_placement_ghost();
    draw_text_layers();
    draw_status_bars_in_view();
    draw_input_echo();
    if (pointer_overlay_hook) pointer_overlay_hook();
    // Has to run after the last item is added and before DrawItems. Saved later, the background
    // would already contain the items, and restoring it would leave them on the layer.
    overlay_register->SaveBackground();
    overlay_register->DrawItems();
}

void restore_overlay_background() {
    if (overlay_register) overlay_register->RestoreBackground();
}

int32_t overlay_item_count() { return overlay_register ? static_cast<int32_t>(overlay_register->items().size()) : 0; }

// ---- Hooks ----

namespace {

// What the hooks held before the install, kept so that clear_overlay_hooks can put it back. The
// installed flag guards both functions.
struct tsavedoverlay {
    bool installed = false;
    tmapviewpasses passes;
    tground_water_hooks water;
    std::function<void()> init_presentation, prepare_presentation, begin_presentation, clear_game_effects,
        close_presentation;
    decltype(map_pointer_hooks.overlay_line) box_line = nullptr;
    decltype(map_pointer_hooks.show_debug_text) debug_text = nullptr;
    std::function<void(int32_t, bool, const std::string&)> hint_line;
    std::function<void(tlayer*, int32_t)> draw_animation;
};
tsavedoverlay saved;

void clear_register() {
    if (overlay_register) overlay_register->Clear();
}

}  // namespace

void install_overlay_hooks() {
    // A second run would save this unit's own wrappers as the former hooks, and the originals
    // would be lost for the clearing.
    if (saved.installed) return;
    saved.installed = true;
    saved.passes = map_view_passes;
    // The pass draws the input's overlay itself: it takes the map pointer's stand-in's place.
    map_view_passes.overlay_pass = overlay_pass;
    map_view_passes.restore_overlay_background = restore_overlay_background;
    map_view_passes.clear_overlay_register = clear_register;
    map_view_passes.overlay_tick_effects = overlay_effects_step;
    saved.water = ground_water_hooks;
    ground_water_hooks.load_water_image = [](std::span<const uint8_t> block) { load_water_image(block); };
    ground_water_hooks.free_water_animation = [] {
        // The waves are reset before the animation they are drawn from is freed.
        reset_water_waves();
        free_water_animation();
    };
    saved.init_presentation = game_start_hooks.init_presentation;
    saved.prepare_presentation = game_start_hooks.prepare_presentation;
    saved.begin_presentation = game_start_hooks.begin_presentation;
    saved.clear_game_effects = game_start_hooks.clear_game_effects;
    // The wrapper keeps a copy of the former hook and runs it ahead of its own step; an empty one
    // is skipped. The three wrappers after it and the one for close_presentation follow the same
    // pattern.
    game_start_hooks.init_presentation = [first = saved.init_presentation] {
        if (first) first();
        init_overlay();
    };
    game_start_hooks.prepare_presentation = [first = saved.prepare_presentation] {
        if (first) first();
        prepare_overlay();
    };
    game_start_hooks.begin_presentation = [first = saved.begin_presentation] {
        if (first) first();
        begin_overlay();
    };
    game_start_hooks.clear_game_effects = [first = saved.clear_game_effects] {
        if (first) first();
        clear_overlay_effects();
    };
    install_smoke_save_hooks();
    saved.debug_text = map_pointer_hooks.show_debug_text;
    map_pointer_hooks.show_debug_text = [](const std::string& text, int32_t frames) {
        // The echo starts at the pointer's map position. draw_input_echo subtracts the view, so
        // the text stays with the map while the view scrolls.
        input_echo = {text, frames, pointer_state.map_x, pointer_state.map_y};
    };
    saved.hint_line = hint_line_hook;
    hint_line_hook = [](int32_t line, bool shown, const std::string& text) {
        // Line numbers outside the hint layers are ignored. The former hook is saved for restoring
        // but is not called from here.
        if (line >= 0 && line < hint_text_layers)
            overlay_hint_lines[static_cast<size_t>(line)] = {shown, platform::ansi_to_wide(text)};
    };
    // The register's animation items are the water waves.
    saved.draw_animation = regback_hooks.draw_animation;
    // The hook passes the layer first, whereas draw_water_wave takes the slot first.
    regback_hooks.draw_animation = [](tlayer* layer, int32_t slot) { draw_water_wave(slot, layer); };
    saved.close_presentation = game_start_hooks.close_presentation;
    game_start_hooks.close_presentation = [first = saved.close_presentation] {
        if (first) first();
        clear_overlay_effects();
    };
    install_explosion_hooks();
    saved.box_line = map_pointer_hooks.overlay_line;
    map_pointer_hooks.overlay_line = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        // The pointer gives map coordinates and overlay_line takes view coordinates. 0xFFFF has
        // all bits of a 16-bit colour set, which is white.
        overlay_line(x1 - view.x, y1 - view.y, x2 - view.x, y2 - view.y, 0xFFFF);
    };
    install_map_effects_hooks();
}

void clear_overlay_hooks() {
    if (!saved.installed) return;
    // The map effects' hooks were installed last and are taken off first.
    clear_map_effects_hooks();
    // Four slots are put back one at a time, because the objects pass and others keep their own
    // entries in the same table.
    map_view_passes.overlay_pass = saved.passes.overlay_pass;
    map_view_passes.restore_overlay_background = saved.passes.restore_overlay_background;
    map_view_passes.clear_overlay_register = saved.passes.clear_overlay_register;
    map_view_passes.overlay_tick_effects = saved.passes.overlay_tick_effects;
    ground_water_hooks = std::move(saved.water);
    game_start_hooks.init_presentation = std::move(saved.init_presentation);
    game_start_hooks.prepare_presentation = std::move(saved.prepare_presentation);
    game_start_hooks.begin_presentation = std::move(saved.begin_presentation);
    game_start_hooks.clear_game_effects = std::move(saved.clear_game_effects);
    game_start_hooks.close_presentation = std::move(saved.close_presentation);
    map_pointer_hooks.overlay_line = saved.box_line;
    map_pointer_hooks.show_debug_text = saved.debug_text;
    hint_line_hook = std::move(saved.hint_line);
    regback_hooks.draw_animation = std::move(saved.draw_animation);
    input_echo = {};
    overlay_hint_lines = {};
    clear_smoke_save_hooks();
    clear_unit_smoke();
    clear_explosion_hooks();
    // Once the register is gone the overlay_ helpers do nothing, so a late call causes no drawing.
    overlay_register.reset();
    overlay_layer = nullptr;
    free_ghost_pictures();
    reset_water_waves();
    free_water_animation();
    // Resets the installed flag as well, so the hooks can be installed again.
    saved = tsavedoverlay{};
}

}  // namespace vnta
