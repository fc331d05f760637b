#include "render/overlay.hpp"

#include <algorithm>
#include <string>

#include "gfx/colour_packing.hpp"
#include "gfx/coloured_text.hpp"
#include "gfx/time_meter.hpp"
#include "gfx/effect_options.hpp"
#include "render/explosions.hpp"
#include "render/graphics_sets.hpp"
#include "render/lasers_warps.hpp"
#include "render/map_view.hpp"
#include "render/placement_ghost.hpp"
#include "render/projectiles.hpp"
#include "render/smoke_wind.hpp"
#include "render/status_bars.hpp"
#include "render/terrain_sectors.hpp"
#include "render/water.hpp"
#include "save/game_start.hpp"
#include "save/world_state.hpp"
#include "screen/map_pointer.hpp"
#include "sim/game_session.hpp"
#include "sim/unit_info_texts.hpp"
#include "world/areas.hpp"
#include "world/def_buildings.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/local_fog.hpp"
#include "world/map_marks.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_record.hpp"

namespace vnta {

std::unique_ptr<TRegBack> overlay_register;
tlayer* overlay_layer = nullptr;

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

void overlay_named(int32_t x, int32_t y, std::string_view name, int32_t frame, int32_t depth) {
    const tgraphicset* s = shared_set(name);
    if (!s) return;
    if (depth < 0) {
        overlay_picture(x, y, s->set.get(), s->palette.get(), frame);
    } else {
        overlay_picture_at_depth(x, y, depth, s->palette.get(), frame, s->set.get());
    }
}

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
        if (!a || !a->bitmap || a->minimap == 0 || a->minimap >= area_styles.size()) continue;
        const tareastyle& style = area_styles[a->minimap];
        if (style.marker == 0 || !rects_overlap(a->bounds, view_rect)) continue;
        const std::string& name = markers[static_cast<size_t>(style.marker - 1)];
        const int32_t frames = overlay_frames(name);
        if (frames == 0) continue;
        const int32_t frame = (game_tick / 4) % frames + 1;
        const thexmask& mask = *a->bitmap;
        for (int32_t y = mask.top; y < mask.top + mask.height; ++y) {
            for (int32_t x = mask.left; x < mask.left + mask.width; ++x) {
                if ((mask.at(x, y) & 1) == 0 || hex_outside_map(x, y)) continue;
                if (style.border_only) {
                    bool edge = false;
                    for (size_t k = 0; k < 6 && !edge; ++k) {
                        const int32_t nx = x + hex_dx[k], ny = y + hex_dy[k];
                        edge = hex_outside_map(nx, ny) || (mask.at(nx, ny) & 1) == 0;
                    }
                    if (!edge) continue;
                }
                int32_t sx = 0, sy = 0;
                hex_screen_xy(x, y, sx, sy);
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
    const int32_t f = std::max(frames, 1);
    if (kind == -101) {
        out = {"logo_mina_remote", ((tick + 20) / 4) % f + 1, 0};
        return true;
    }
    if (kind >= -100 && kind <= 0) {
        out = {"logo_mina", (kind + 100) * 16 / 101 + 1, 0};
        return true;
    }
    if (kind < 1 || kind > 13) return false;
    const row& r = table[static_cast<size_t>(kind)];
    out = {r.name, (r.clock == 3 ? tick / 8 : (tick + 20) / 4) % f + 1, r.raise};
    return true;
}

namespace {

bool mine_on_hex(int32_t x, int32_t y) {
    const tclovek* u = unit_on_hex(x, y);
    if (!u || u->kind != kind_building) return false;
    const tdefbuilding* def = building_def(u->btype);
    return def && (def->kind == 29 || def->kind == 30);
}

}  // namespace

void draw_map_marks() {
    const int32_t side = your_fog_side();
    for (int32_t i = 1; i <= std::min(map_mark_count, max_map_marks); ++i) {
        const tmapmark& m = map_marks[static_cast<size_t>(i)];
        const bool seen = fog_mode != 0 || (side >= 0 && side <= 8 && m.seen_by[static_cast<size_t>(side)] != 0);
        if (!seen) continue;
        const int32_t kind = signed_mark_kind(m.kind);
        if (kind <= 2 && mine_on_hex(m.x, m.y)) continue;
        tmarkpicture p;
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

// ---- Status bars ----

namespace {

tbarvalues bar_values(const tclovek& u) {
    tbarvalues v;
    v.health = u.hp;
    v.maximum = u.max_hp;
    v.selected = (u.selected & 1) != 0;
    v.shown = v.selected;
    v.info_unit = info_unit == &u;
    v.enemy = your_side <= 8 && u.side <= 8 && side_attitudes[your_side][u.side] == 2 ? status_enemy_offset : 0;
    return v;
}

void register_bars(const std::vector<tbaritem>& items) {
    for (const tbaritem& b : items) overlay_named(b.x, b.y, b.set, b.frame, b.depth);
}

}  // namespace

void draw_unit_status_bars(pjednotka u) {
    if (!u) return;
    std::vector<tbaritem> items;
    const int32_t px = u->screen_x - view.x;
    const int32_t py = u->screen_y - view.y;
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
        vehicle_bars(b, px, py, items);
        display_number_digits(u->display_number, px, py, items);
    } else if (u->kind == kind_building) {
        tbuildingbars b;
        b.v = bar_values(*u);
        b.action = u->action;
        b.progress = u->action_progress;
        b.duration = u->action_duration;
        building_bars(b, px, py, items);
    }
    register_bars(items);
}

void draw_unit_extras_in_view() {
    static const std::array<std::string, 2> puffs = {"efects\\ohen\\obl1", "efects\\ohen\\obl2"};
    const int32_t first_row = view.y / 18 - 10;
    const int32_t rows = view.height2 / 18 + 16;
    std::vector<tsmokeitem> items;
    for (int32_t y = first_row; y < first_row + rows; ++y) {
        const int32_t first_col = (y + 1) / 2 + view.x / 28 - 10;
        const int32_t cols = view.width2 / 28 + 16;
        for (int32_t x = first_col; x < first_col + cols; ++x) {
            if (hex_outside_map(x, y)) continue;
            const tclovek* u = unit_on_hex(x, y);
            if (!u || u->x != x || u->y != y || u->kind != kind_vehicle || !u->placed) continue;
            if (fog_mode == 0 && hex_fog_state(x, y) != 0) continue;
            items.clear();
            draw_unit_smoke(unit_smoke(u->id), view.x, view.y, items);
            for (const tsmokeitem& p : items) {
                if (p.picture == 2 || p.picture == 3) overlay_named(p.x, p.y, puffs[static_cast<size_t>(p.picture - 2)], p.frame);
            }
        }
    }
}

void draw_status_bars_in_view() {
    const int32_t first_row = view.y / 18 - 2;
    const int32_t rows = view.height2 / 18 + 14;
    for (int32_t y = first_row; y < first_row + rows; ++y) {
        const int32_t first_col = (y + 1) / 2 + view.x / 28 - 5;
        const int32_t cols = view.width2 / 28 + 10;
        for (int32_t x = first_col; x < first_col + cols; ++x) {
            if (hex_outside_map(x, y)) continue;
            pjednotka u = unit_on_hex(x, y);
            if (u && u->x == x && u->y == y) draw_unit_status_bars(u);
        }
    }
}

// ---- Text layers ----

std::function<void(int32_t group, int32_t layer, bool shown, const std::u16string& text)> overlay_text_layer_hook;

std::vector<std::u16string> lay_out_text_layers(const std::vector<std::u16string>& lines, std::u16string_view prefix,
                                                int32_t max_width, int32_t count) {
    std::vector<std::u16string> layers;
    for (const std::u16string& line : lines) {
        if (static_cast<int32_t>(layers.size()) >= count) break;
        if (line.empty()) {
            layers.emplace_back();
            continue;
        }
        std::u16string text = std::u16string(prefix) + line;
        while (!text.empty() && static_cast<int32_t>(layers.size()) < count) {
            std::u16string rest;
            split_text_at_width(text, rest, max_width);
            if (text.empty()) break;  // a first word wider than the layer: the line ends there
            layers.push_back(std::move(text));
            text = std::move(rest);
        }
    }
    layers.resize(static_cast<size_t>(count));
    return layers;
}

namespace {

void write_layers(int32_t group, const std::vector<std::u16string>& layers) {
    if (!overlay_text_layer_hook) return;
    for (size_t i = 0; i < layers.size(); ++i)
        overlay_text_layer_hook(group, static_cast<int32_t>(i), !layers[i].empty(), layers[i]);
}

}  // namespace

void draw_text_layers() {
    write_layers(1, lay_out_text_layers({subtitle_name, subtitle_text}, u"", 550, title_text_layers));
    std::vector<std::u16string> lines(display_lines.begin(),
                                      display_lines.begin() + std::clamp(display_line_count, 0, display_lines_max));
    write_layers(0, lay_out_text_layers(lines, u"^FFFFFF", 400, script_text_layers));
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
}

void begin_overlay() {
    reset_water_waves();
    clear_unit_smoke();
    water_wave_count = std::clamp(map_definitions.wave_count, 0, max_water_waves);
}

void clear_overlay_effects() {
    reset_water_waves();
    clear_unit_smoke();
    clear_explosions();
    clear_laser_beams();
    clear_warp_animations();
}

void overlay_effects_step() {
    if (effect_options[eo_water_animations]) water_tick();
    // The projectiles step in the core's tick, right after this.
    explosions_step();
    lasers_step();
    warp_animations_step();
    vehicles_smoke_step();
}

void overlay_pass() {
    if (!overlay_register) overlay_register = std::make_unique<TRegBack>();
    overlay_layer = map_view_object_layer();
    // The map view restored last frame's background before the objects pass (its slot
    // restore_overlay_background); this frame's items start afresh.
    overlay_register->Clear();
    overlay_register->SetLayer(overlay_layer);
    if (!overlay_layer) return;
    trect r;
    get_view_rect(r);
    draw_unit_extras_in_view();
    draw_lasers();
    draw_projectiles();
    draw_explosions();
    draw_warp_animations();
    draw_area_markers(r);
    draw_map_marks();
    draw_placement_ghost();
    draw_text_layers();
    draw_status_bars_in_view();
    draw_mouse_cursor();
    overlay_register->SaveBackground();
    overlay_register->DrawItems();
}

void restore_overlay_background() {
    if (overlay_register) overlay_register->RestoreBackground();
}

int32_t overlay_item_count() { return overlay_register ? static_cast<int32_t>(overlay_register->items().size()) : 0; }

// ---- Hooks ----

namespace {

struct tsavedoverlay {
    bool installed = false;
    tmapviewpasses passes;
    tground_water_hooks water;
    std::function<void()> init_presentation, begin_presentation, clear_game_effects, close_presentation;
    decltype(map_pointer_hooks.overlay_line) box_line = nullptr;
};
tsavedoverlay saved;

void clear_register() {
    if (overlay_register) overlay_register->Clear();
}

}  // namespace

void install_overlay_hooks() {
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
        reset_water_waves();
        free_water_animation();
    };
    saved.init_presentation = game_start_hooks.init_presentation;
    saved.begin_presentation = game_start_hooks.begin_presentation;
    saved.clear_game_effects = game_start_hooks.clear_game_effects;
    game_start_hooks.init_presentation = [first = saved.init_presentation] {
        if (first) first();
        init_overlay();
    };
    game_start_hooks.begin_presentation = [first = saved.begin_presentation] {
        if (first) first();
        begin_overlay();
    };
    game_start_hooks.clear_game_effects = [first = saved.clear_game_effects] {
        if (first) first();
        clear_overlay_effects();
    };
    saved.close_presentation = game_start_hooks.close_presentation;
    game_start_hooks.close_presentation = [first = saved.close_presentation] {
        if (first) first();
        clear_overlay_effects();
    };
    install_explosion_hooks();
    saved.box_line = map_pointer_hooks.overlay_line;
    map_pointer_hooks.overlay_line = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        overlay_line(x1 - view.x, y1 - view.y, x2 - view.x, y2 - view.y, 0xFFFF);
    };
}

void clear_overlay_hooks() {
    if (!saved.installed) return;
    map_view_passes.overlay_pass = saved.passes.overlay_pass;
    map_view_passes.restore_overlay_background = saved.passes.restore_overlay_background;
    map_view_passes.clear_overlay_register = saved.passes.clear_overlay_register;
    map_view_passes.overlay_tick_effects = saved.passes.overlay_tick_effects;
    ground_water_hooks = std::move(saved.water);
    game_start_hooks.init_presentation = std::move(saved.init_presentation);
    game_start_hooks.begin_presentation = std::move(saved.begin_presentation);
    game_start_hooks.clear_game_effects = std::move(saved.clear_game_effects);
    game_start_hooks.close_presentation = std::move(saved.close_presentation);
    map_pointer_hooks.overlay_line = saved.box_line;
    clear_explosion_hooks();
    overlay_register.reset();
    overlay_layer = nullptr;
    free_ghost_pictures();
    reset_water_waves();
    free_water_animation();
    saved = tsavedoverlay{};
}

}  // namespace vnta
