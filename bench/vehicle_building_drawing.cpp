// Vehicle and building drawing against the 16.7 ms frame budget: 500 driving and turning vehicles
// (wheels, tracks, engine and control animations, turret) and 200 buildings with running layers
// (a loop, a forth-and-back effect and a turret), each rebuilt through the object pass every
// frame. `frame_ratio` is the time of one frame of all of them over 16.7 ms; it reports and never
// fails.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/draw_buildings.hpp"
#include "render/draw_people.hpp"
#include "render/draw_turret.hpp"
#include "render/draw_vehicles.hpp"
#include "render/graphics_sets.hpp"
#include "render/object_drawing.hpp"
#include "support/temp_dir.hpp"
#include "world/def_buildings.hpp"
#include "world/def_vehicles.hpp"
#include "world/game_globals.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_constants.hpp"

namespace {

using namespace vnta;

// Slots of the global definition tables that this benchmark fills itself: chassis 80 and 81,
// weapon 30, building type 2. The picture sets below are stored under the same numbers, which is
// how a unit's fields and its pictures meet.
constexpr uint8_t wheeled = 80, tracked = 81, weapon = 30;
constexpr int32_t btype = 2;

// Builds a 24 x 18 test picture by arithmetic. One pixel in five is transparent, so each row mixes
// drawn and skipped pixels; colours run 1 to 100 and depths 0 to 8. Pixel 7, for example, is
// opaque with colour 8 and depth 7.
tpic_frame_source frame(const std::vector<int16_t>& anchors) {
    tpic_frame_source f;
    f.width = 24;
    f.height = 18;
    for (int i = 0; i < 24 * 18; ++i) {
        tpic_pixel p;
        p.opaque = i % 5 != 0;
        p.index = static_cast<uint8_t>(1 + i % 100);
        p.depth = static_cast<uint8_t>(i % 9);
        f.pixels.push_back(p);
    }
    f.anchors = anchors;
    return f;
}

// Encodes `frames` copies of one picture, writes them into the temporary folder and opens the file
// by its bare name, so names must resolve to that folder while sets are loaded. Since the frames
// are identical, their number matters only for the frame numbers a set can serve.
tgraphicset load(test::TempDir& dir, const std::string& name, int frames, const std::vector<int16_t>& anchors,
                 bool shadow = false) {
    dir.write(name + ".gmz", encode_picset('Z', std::vector<tpic_frame_source>(size_t(frames), frame(anchors))));
    tgraphicset g;
    g.set = std::make_unique<TPicSet>(name + ".gmz");
    // The companion has as many frames as the main set, so a frame number valid in one is valid in
    // the other. Its pixels all have depth 0 and it carries no anchors.
    if (shadow) {
        tpic_frame_source s = frame({});
        for (auto& p : s.pixels) p.depth = 0;
        dir.write(name + ".gms", encode_picset('S', std::vector<tpic_frame_source>(size_t(frames), s)));
        g.companion = std::make_unique<TPicSet>(name + ".gms");
    }
    return g;
}

// Makes one layer of a building animation through the record's field offsets. Only picture, play
// mode and rate vary; the pauses are 3 and 2 for each layer.
tbuildinganimitem item(int16_t picture, int16_t mode, int16_t rate) {
    tbuildinganimitem it;
    it.set_field(tbuildinganimitem::picture_offset, picture);
    it.set_field(tbuildinganimitem::play_mode_offset, mode);
    it.set_field(tbuildinganimitem::speed_offset, rate);
    it.set_field(tbuildinganimitem::pause_offset, 3);
    it.set_field(tbuildinganimitem::second_pause_offset, 2);
    return it;
}

// Fills global definitions and picture sets, builds the units by hand, times the drawing of them
// all and then undoes the set-up. The units are never placed on a map: the draw functions get them
// by pointer.
void BM_vehicles_and_buildings_every_frame(benchmark::State& state) {
    display_565 = true;
    init_effect_options();
    test::TempDir dir(true);
    const std::vector<int16_t> chassis_anchors = {2, -14, 3, 0, -10, 6, -9, 2, 1, 9, 2, 1, -9, -4, 1, 9, -4, 1, 0, 0, 0,
                                                  0, 0, 0, 4, -6, 2};
    // The definition tables are global, so what is written below would outlast this function. The
    // copies must be taken before the first write; the end of the function puts them back.
    const auto saved_vehicles = std::make_unique<tdefvehicles>(def_vehicles);
    const auto saved_buildings = std::make_unique<tdefbuildings>(def_buildings);
    const int32_t saved_slots = def_building_slots;
    def_vehicles.wheels[1] = {"wheel", 1, 10};
    def_vehicles.wheels[2] = {"track", 2, 10};
    wheel_sets[1] = load(dir, "wheel", 108, {1, 2, 1});
    wheel_sets[2] = load(dir, "track", 216, {1, 2, 1});
    // Wheel type 1 is the wheel and 2 the track, in the definitions as in `wheel_sets`. All four
    // wheel entries are filled for both chassis, though the tracked one counts only two.
    for (uint8_t c : {wheeled, tracked}) {
        tdefchassis& d = def_vehicles.chassis[c];
        d.movement_type = c == wheeled ? 1 : 2;
        d.vehicle_type = vehicle_type_combined;
        d.wheel_count = c == wheeled ? 4 : 2;
        for (size_t i = 1; i <= 4; ++i) d.wheels[i] = c == wheeled ? 1 : 2;
        d.anim_engine = {0, 3, 0, 0, 4, 0, 0};
        d.anim_control = {0, 0, 0, 2, 0, 0, 0, 0, 6, 0, 0};
        chassis_sets[c] = load(dir, "chassis" + std::to_string(c), 72, chassis_anchors, true);
        // The second indexes, 1 for the engine and 3 for the control, are the values each vehicle
        // gets below; change them together.
        engine_sets[c][1] = load(dir, "engine" + std::to_string(c), 216, {});
        control_sets[c][3] = load(dir, "control" + std::to_string(c), 216, {});
    }
    def_vehicles.weapons[weapon].rotate_type = rotate_free;
    weapon_sets[weapon] = load(dir, "gun", 72, {3, -2, 4});
    // The slot count is only ever raised here. The building list must hold index 2, so a list of
    // two or fewer grows to three, and the picture tables grow before `building_sets[btype]` is
    // filled. The reference `b` is taken after the resize, which could otherwise leave it
    // dangling.
    def_building_slots = std::max(def_building_slots, btype);
    if (def_buildings.buildings.size() <= size_t(btype)) def_buildings.buildings.resize(size_t(btype) + 1);
    grow_building_pictures(def_building_slots, true);
    tdefbuilding& b = def_buildings.buildings[btype];
    b.kind = 0;
    tbuildinganimframe ph;
    ph.stage = 1;
    ph.flag_m = true;
    ph.items[0] = {item(-1, 0, 700), item(1, 1, 500), item(-2, 2, 350)};
    b.anim.frames = {ph};
    def_buildings.effects[1] = {building_effect_k, "bench-smoke"};
    // The key ends in the name given to effect 1 above, so the two change together.
    shared_sets["buildings\\efects\\bench-smoke"] = load(dir, "smoke", 12, {});
    building_sets[btype].phases[0] = load(dir, "base", 1, {}, true);
    building_sets[btype].anims[0][1] = load(dir, "door", 10, {});
    building_sets[btype].anims[0][2] = load(dir, "turret", 36, {2, -20, 5});
    install_object_drawing_hooks();
    view = tview{0, 0, 32000, 32000, 32000, 32000};

    std::vector<std::unique_ptr<tclovek>> units;
    // Lays 700 units out 30 to a row: unit 699 stands at x 9, y 23, and ids start at 1. The first
    // 500 are vehicles, the other 200 buildings.
    for (int32_t i = 0; i < 700; ++i) {
        auto u = std::make_unique<tclovek>();
        u->id = static_cast<int16_t>(i + 1);
        u->x = i % 30;
        u->y = i / 30;
        u->side = 1;
        u->max_hp = 1000;
        u->hp = 1000;
        if (i < 500) {
            u->kind = kind_vehicle;
            u->chassis = i % 2 ? wheeled : tracked;
            u->engine = 1;
            u->control = 3;
            u->weapon = weapon;
            u->vehicle_type = vehicle_type_combined;
            u->move_class = def_vehicles.chassis[u->chassis].movement_type;
            u->footprint_kind = 3;
            // Every third vehicle gets action 8 and turns to the next direction; the rest keep
            // theirs. Vehicle 3 turns from 3 to 4, while vehicle 4 stays at 4.
            u->action = i % 3 == 0 ? 8 : 2;
            u->from_dir = static_cast<uint8_t>(i % 6);
            u->to_dir = static_cast<uint8_t>(u->action == 8 ? (i + 1) % 6 : i % 6);
            u->action_duration = 16;
            u->lean = {0, 0, static_cast<int8_t>(i % 3)};
            u->anim_values[0] = i % 256;
            // Needs x and y set above. The start of the move is the hex's own screen position and
            // its end lies 28 further right at the same height.
            hex_screen_xy_checked(u->x, u->y, u->from_screen_x, u->from_screen_y);
            u->to_screen_x = u->from_screen_x + 28;
            u->to_screen_y = u->from_screen_y;
        } else {
            u->kind = kind_building;
            u->btype = btype;
            u->turret_weapon = weapon;
            // `make_unique` zeroes the 512 entries of each palette.
            u->anim_palettes[1] = std::make_unique<uint16_t[]>(512);
            u->anim_palettes[2] = std::make_unique<uint16_t[]>(512);
        }
        units.push_back(std::move(u));
    }
    double seconds = 0;
    int64_t frames = 0;
    // Aim and progress change with each frame, so drawing cannot settle on one picture. The aim
    // runs 0 to 35 and the progress 1 to 16, the full `action_duration`: frame 15 has progress 16
    // and frame 16 starts again at 1. The pair repeats after 144 frames.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ++game_tick;
        for (auto& u : units) {
            u->aim_dir = static_cast<int8_t>(frames % 36);
            if (u->kind == kind_vehicle) {
                u->action_progress = int32_t(frames % 16) + 1;
                draw_vehicle_object(u.get(), object_visible);
            } else {
                draw_building_object(u.get(), object_visible);
            }
        }
        // Raised after the last unit, so all units of one frame are drawn with the same counter.
        ++animation_frame_counter;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
        // Nothing here reads the drawn pictures; this makes the compiler treat memory as used, so
        // their writes are not dropped.
        benchmark::ClobberMemory();
    }
    state.counters["ms_per_frame"] = frames > 0 ? seconds / double(frames) * 1000.0 : 0.0;
    state.counters["frame_ratio"] = frames > 0 ? (seconds / double(frames)) / (1.0 / 60.0) : 0.0;
    // The units' pictures are freed while the hooks and picture sets still stand; the units
    // themselves go when the vector leaves scope.
    for (auto& u : units) free_object_pictures(u->picture, u->old_picture);
    clear_object_drawing_hooks();
    // The global sets own their `TPicSet` objects. Emptying them here destroys those objects
    // before `dir` goes at the end of the function.
    for (auto& s : wheel_sets) s = {};
    for (uint8_t c : {wheeled, tracked}) {
        chassis_sets[c] = {};
        engine_sets[c][1] = {};
        control_sets[c][3] = {};
    }
    weapon_sets[weapon] = {};
    shared_sets.clear();
    def_vehicles = *saved_vehicles;
    def_buildings = *saved_buildings;
    def_building_slots = saved_slots;
    // Takes the restored slot count, so it must follow the line that puts it back.
    grow_building_pictures(def_building_slots, true);
}
BENCHMARK(BM_vehicles_and_buildings_every_frame)->Unit(benchmark::kMillisecond);

}  // namespace
