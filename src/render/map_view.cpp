/*
 * Draws one frame of the map view by comparing the view's origin, size and options with those kept
 * from the last frame, collecting the rectangles to redraw and running the ground, object and
 * overlay passes over them. The order matters: rectangles are gathered before a pass runs, the
 * scroll delta is set before the overlay background is restored, and the previous origin and size
 * are stored after the passes. Parts drawn by other units are reached through the pointers in
 * map_view_passes. install_map_view_hooks wires the frame, the tick step and the game-start steps
 * into the hooks, and clear_map_view_hooks undoes that.
 */
#include "render/map_view.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "base/log_channels.hpp"
#include "gfx/change_list.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/rect_pools.hpp"
#include "gfx/view_colour_tables.hpp"
#include "platform/clock.hpp"
#include "render/draw_buildings.hpp"
#include "render/ground_pass.hpp"
#include "render/minimap.hpp"
#include "render/object_drawing.hpp"
#include "render/objects_pass.hpp"
#include "render/overlay.hpp"
#include "render/screen_sectors.hpp"
#include "save/game_start.hpp"
#include "save/world_state.hpp"
#include "sim/game_session.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/sight.hpp"
#include "world/game_globals.hpp"
#include "world/local_fog.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {

tviewswitches view_switches;
std::unique_ptr<TMeter> graphics_meter;
bool meters_hidden = false;
std::unique_ptr<TMeter> present_meter;
int32_t present_render_ms = 0;
tmapviewpasses map_view_passes;

namespace {

// What the last frame drew.
struct tpreviousframe {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::array<bool, effect_option_count> options{true, true, true, true, true, true, true, true, true};
    // Doubles as a request for the coming frame: request_view_redraw, begin_map_view and a change
    // of options set it, and the frame that honours it clears it.
    bool full_redraw = false;
    int32_t clock = -1;  // -1: no catch-up in the next frame
};
tpreviousframe previous;

// Most marker steps one frame may run. If the clock jumps from 1000 to 1250, 100 steps run and the
// other 150 are dropped, because the new clock is stored either way.
constexpr int32_t catch_up_limit = 100;

// Keeps a meter that already exists, so a repeated set-up does not lose its totals.
void make_meter(std::unique_ptr<TMeter>& meter) {
    if (!meter) meter = std::make_unique<TMeter>(150, 5, 50);
}

// The subtraction wraps modulo 2^32, so a span across the counter's wrap still comes out right.
int32_t elapsed_since(uint32_t t) { return int32_t(platform::tick_count() - t); }

}  // namespace

void render_map_view() {
    // 1. Meters and timing.
    if (present_meter) {
        present_meter->NextColumn();
        present_meter->AddValue(0, 0);
        present_meter->AddValue(present_render_ms, 1);
    }
    uint32_t t = platform::tick_count();
    if (graphics_meter) graphics_meter->NextColumn();
    // 2. The idle animations stand while the game does.
    if (!game_paused && !stop_action) ++animation_frame_counter;
    // 3. Click markers catch up with the animation clock.
    if (previous.clock != -1 && animation_clock > previous.clock) {
        // Subtracting in 64 bits keeps two distant clock values from overflowing before the limit
        // is applied.
        const int32_t n = int32_t(std::min<int64_t>(int64_t(animation_clock) - previous.clock, catch_up_limit));
        for (int32_t i = 0; i < n; ++i) {
            if (map_view_passes.click_marker_step) map_view_passes.click_marker_step();
        }
    }
    previous.clock = animation_clock;
    // 4. The drawn size is the requested one (the view has no scale other than 1).
    view.width2 = view.width1;
    view.height2 = view.height1;
    // 5. Changed options redraw everything once.
    if (effect_options != previous.options) {
        // Step 10 of this same frame consumes the flag, so the new options show at once.
        previous.full_redraw = true;
        previous.options = effect_options;
    }
    // 6.
    clamp_view_origin();
    // The origin is clamped by now, so the view rectangle and the scroll delta below describe the
    // position the passes will draw.
    reset_gr_rects();
    trect v;
    get_view_rect(v);
    // 7. A resize: everything, with new layers.
    if (view.width2 != previous.width || view.height2 != previous.height) {
        add_full_gr_rect(v);
        recreate_ground_layer();
        if (map_view_passes.recreate_object_layer) map_view_passes.recreate_object_layer();
        if (map_view_passes.clear_overlay_register) map_view_passes.clear_overlay_register();
    }
    // 8. A scroll of four fifths of the view or more redraws it whole; a shorter one shifts the
    // layers and redraws the uncovered strips.
    const int32_t dx = previous.x - view.x, dy = previous.y - view.y;
    view_scroll_delta = tview_scroll_delta{dx, dy, false};
    if (dx != 0 || dy != 0) {
        // The test is 4/5 in whole numbers, with 64-bit products against overflow. In a view 1000
        // wide a shift of 800 gives 4000 >= 4000 and redraws everything, while 799 gives 3995 and
        // scrolls.
        if (5 * int64_t(std::abs(dx)) >= 4 * int64_t(view.width2) || 5 * int64_t(std::abs(dy)) >= 4 * int64_t(view.height2)) {
            add_full_gr_rect(v);
        } else {
            scroll_gr_rects(dx, dy, view.x, view.y, view.width2, view.height2);
            // Must be set before step 11, whose background restore shifts by this delta; step 14
            // reads it again to pass the shift to the change list.
            view_scroll_delta.scrolled = true;
        }
    }
    // 9.
    chlist_next_frame();
    // 10.
    const bool full_redraw = previous.full_redraw;
    if (previous.full_redraw) {
        add_gr_rect(v);
        // Cleared before the passes run, so a request made during one of them is kept for the next
        // frame.
        previous.full_redraw = false;
    }
    // 11.
    if (map_view_passes.restore_overlay_background) map_view_passes.restore_overlay_background();
    sync_object_draw_area();
    // 12.
    if (graphics_meter) graphics_meter->AddValue(elapsed_since(t), 0);
    // The timer restarts after each section. The meter's series are 0 preparation, 1 ground, 2
    // objects, 3 overlay with the change list's scroll, and 4 minimap.
    t = platform::tick_count();
    // 13. The passes.
    redraw_ground_layer();
    if (graphics_meter) graphics_meter->AddValue(elapsed_since(t), 1);
    t = platform::tick_count();
    if (map_view_passes.objects_pass) {
        map_view_passes.objects_pass();
    } else {
        trect r;
        while (get_or_rect(r)) {
        }
    }
    if (graphics_meter) graphics_meter->AddValue(elapsed_since(t), 2);
    t = platform::tick_count();
    if (map_view_passes.overlay_pass) map_view_passes.overlay_pass();
    // 14.
    if (view_scroll_delta.scrolled) chlist_set_scroll(dx, dy);
    // 15.
    previous.x = view.x;
    previous.y = view.y;
    previous.width = view.width2;
    previous.height = view.height2;
    if (graphics_meter) graphics_meter->AddValue(elapsed_since(t), 3);
    t = platform::tick_count();
    // 16.
    if (map_view_passes.update_minimap) map_view_passes.update_minimap(false);
    if (graphics_meter) graphics_meter->AddValue(elapsed_since(t), 4);
    // 17.
    if (map_view_passes.end_of_frame) map_view_passes.end_of_frame(full_redraw);
}

void request_view_redraw() { previous.full_redraw = true; }

void init_map_view() {
    // Matching the copy to the current options keeps step 5 from taking them for a change.
    previous.options = effect_options;
    previous.full_redraw = false;
    // The drawn size comes first because the change list and the object drawing area are sized
    // from it.
    view.width2 = view.width1;
    view.height2 = view.height1;
    chlist_reset(view.width2, view.height2);
    set_object_draw_area(view.width2, view.height2);
    init_ground_layers();
    if (map_view_passes.init_passes) map_view_passes.init_passes();
    make_meter(graphics_meter);
    make_meter(tick_meter);
    make_meter(present_meter);
    build_view_colour_tables();
    previous.clock = -1;
}

void begin_map_view() {
    begin_ground();
    clear_building_drawing_log();
    if (map_view_passes.begin_passes) map_view_passes.begin_passes();
    previous.full_redraw = true;
    // Without this the first frame could play marker steps for clock time that passed before the
    // game began.
    previous.clock = -1;
}

void clear_map_view_state() {
    clear_ground_selection();
    if (map_view_passes.clear_passes) map_view_passes.clear_passes();
}

void close_map_view() {
    close_ground();
    free_screen_sectors();
    if (map_view_passes.close_passes) map_view_passes.close_passes();
}

void view_tick_step() {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[size_t(id)];
        // Ids start at 1 and may have gaps, so empty slots are skipped along with units that are
        // not on the map. Kinds other than person and vehicle get no step.
        if (!u || !u->placed) continue;
        if (u->kind == kind_person) {
            if (map_view_passes.person_animation_step) map_view_passes.person_animation_step(u);
        } else if (u->kind == kind_vehicle) {
            if (map_view_passes.vehicle_animation_step) map_view_passes.vehicle_animation_step(u);
        }
    }
    if (map_view_passes.overlay_tick_effects) map_view_passes.overlay_tick_effects();
}

tlayer* map_view_object_layer() {
    return map_view_passes.object_layer ? map_view_passes.object_layer() : nullptr;
}

void log_view_statistics() {
    // A missing meter is logged with an average of -1 and sums of 0.
    const int32_t a = graphics_meter ? graphics_meter->Average() : -1;
    const int32_t b = tick_meter ? tick_meter->Average() : -1;
    const int64_t n = tick_meter ? tick_meter->steps() : 0;
    const int64_t sg = graphics_meter ? graphics_meter->total() : 0;
    const int64_t st = tick_meter ? tick_meter->total() : 0;
    log_write(12, "ticks:" + std::to_string(n));
    log_write(12, "av tick gr/mc/tot (ms):" + std::to_string(a) + " / " + std::to_string(b) + " / " +
                      std::to_string(int64_t(a) + b));
    // Both sums are cut to whole seconds before they are added, so the printed total equals the
    // two printed parts.
    log_write(12, "sum gr/mc/tot (sec):" + std::to_string(sg / 1000) + " / " + std::to_string(st / 1000) + " / " +
                      std::to_string(st / 1000 + sg / 1000));
    // Averages of 12 and 8 ms give 1000 / 20 = 50. The test also keeps a zero total out of the
    // division.
    if (int64_t(a) + b > 0) log_write(12, "av fps:" + std::to_string(1000 / (int64_t(a) + b)));
}

// ---- hooks ----

namespace {

// The game-start handlers found at installation, kept so that removal can put them back.
struct tsavedhooks {
    bool installed = false;
    std::function<void()> init_presentation, prepare_presentation, begin_presentation, close_presentation;
};
tsavedhooks saved;

// Builds a handler that runs the earlier one, if there is one, and then its own step. The earlier
// handler is held by value, so the chain does not depend on the saved copy.
std::function<void()> after(std::function<void()> first, void (*then)()) {
    return [first = std::move(first), then] {
        if (first) first();
        then();
    };
}

void init_view_presentation() {
    // Options are read first because init_map_view copies them as the last frame's options.
    read_effect_options();
    init_map_view();
}

void begin_view_presentation() {
    set_dummy_ground_mode(false);
    begin_map_view();
    request_view_redraw();
}

}  // namespace

void install_map_view_hooks() {
    // A second installation would save this unit's own chained handlers as the earlier ones, and
    // removal could no longer restore the originals.
    if (saved.installed) return;
    saved.installed = true;
    presentation_hooks.map_view_frame = render_map_view;
    presentation_hooks.view_tick_step = view_tick_step;
    sight_hooks.mark_node_dirty = mark_node_ground_dirty;
    hex_fog_state_hook = set_hex_fog_state;
    screen_sectors_hook = rebuild_screen_sectors;
    saved.init_presentation = game_start_hooks.init_presentation;
    saved.prepare_presentation = game_start_hooks.prepare_presentation;
    saved.begin_presentation = game_start_hooks.begin_presentation;
    saved.close_presentation = game_start_hooks.close_presentation;
    game_start_hooks.init_presentation = after(saved.init_presentation, init_view_presentation);
    game_start_hooks.prepare_presentation = after(saved.prepare_presentation, clear_map_view_state);
    game_start_hooks.begin_presentation = after(saved.begin_presentation, begin_view_presentation);
    game_start_hooks.close_presentation = after(saved.close_presentation, close_map_view);
    // These come last because they chain too: the minimap wraps the game-start handlers set above,
    // so its layer is initialised after the view.
    install_objects_pass_hooks();
    install_minimap_hooks();
    install_overlay_hooks();
}

void clear_map_view_hooks() {
    if (!saved.installed) return;
    // Removed in the reverse order of installation, so each unit puts back the handlers it found
    // before the ones beneath are replaced.
    clear_overlay_hooks();
    clear_minimap_hooks();
    clear_objects_pass_hooks();
    presentation_hooks.map_view_frame = nullptr;
    presentation_hooks.view_tick_step = nullptr;
    sight_hooks.mark_node_dirty = nullptr;
    hex_fog_state_hook = nullptr;
    screen_sectors_hook = nullptr;
    game_start_hooks.init_presentation = std::move(saved.init_presentation);
    game_start_hooks.prepare_presentation = std::move(saved.prepare_presentation);
    game_start_hooks.begin_presentation = std::move(saved.begin_presentation);
    game_start_hooks.close_presentation = std::move(saved.close_presentation);
    saved = tsavedhooks{};
}

}  // namespace vnta
