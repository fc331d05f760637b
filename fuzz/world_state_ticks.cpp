// Reads arbitrary bytes as a world state and, when the read succeeds, plays the world on for a
// few hundred ticks: what a file may hold must not only be read safely but also be run safely.
// The first byte chooses the form (even: binary, odd: keyword text). A damaged file ends in
// ESaveStreamError; a world that was read never throws out of the tick, never reads freed memory
// and never spends long in one tick (the script threads run under a small step budget).
//
// The definitions are those of the world_state target (person classes, chassis, one building
// type per kind, each building on three hexes with an entrance), so that units are created; the
// real owners stand behind the world state's hooks (pending hits, statistics, the projectiles, and
// the drawing's explosions and laser beams, which step and draw beside every tick).
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/save_stream.hpp"
#include "game/headless_run.hpp"
#include "render/explosions.hpp"
#include "render/lasers_warps.hpp"
#include "render/projectiles.hpp"
#include "save/world_state.hpp"
#include "sim/game_session.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_sounds.hpp"
#include "world/def_vehicles.hpp"
#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "zuve/script_threads.hpp"

namespace {

using namespace vnta;

constexpr int32_t ticks_per_input = 300;
constexpr int64_t step_budget = 20000;

void setup_definitions() {
    static bool done = false;
    if (done) return;
    done = true;
    def_classes_max = def_classes_last;
    for (int32_t c = 1; c <= def_classes_last; ++c) def_human.classes[static_cast<size_t>(c)].class_type = static_cast<uint8_t>(1 + c % 8);
    def_building_slots = 60;
    def_buildings.buildings.assign(61, tdefbuilding{});
    for (int32_t kind = 0; kind <= b_alien_tower; ++kind) {
        tdefbuilding& def = def_buildings.buildings[static_cast<size_t>(kind + 1)];
        def.kind = kind;
        def.nation = 1;
        def.shape.items = {{0, 0}, {1, 0}, {0, 1}};
        def.entrances.items = {{1, 1}};
    }
    def_buildings_max = b_alien_tower + 1;
    def_explosions_count = 3;
    for (size_t d = 1; d <= 3; ++d) def_explosions[d].types[d] = true;
    install_explosion_hooks();
    def_chassis_max = 40;
    for (int32_t c = 1; c <= 40; ++c) {
        tdefchassis& ch = def_vehicles.chassis[static_cast<size_t>(c)];
        ch.unit_size = static_cast<uint8_t>(1 + c % 5);
        ch.movement_type = 1;
        ch.vehicle_type = c == 20 ? vehicle_type_behemoth : vehicle_type_combined;
    }
}

// The terrain values the mission start derives for a world read: flat, bare ground.
void prepare_terrain() {
    const tmapgeometry* m = map_geometry;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
            thex& h = hex_rows[y][x];
            h.ground_mix = 0;
            h.blocking_flags = 0;
            h.vehicle_terrain.fill(4);
        }
    }
    update_side_visibility();
}

// Thrown by the world's set-up when the file was refused: nothing to play.
struct NotRead {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    if (size == 0) return 0;
    setup_definitions();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool binary = data[0] % 2 == 0;
    const theadlessscenario* scenario = find_headless_scenario("walk");
    if (!scenario) __builtin_trap();
    theadlessoptions options;
    options.seed = 1;
    options.ticks = ticks_per_input;
    int32_t first_tick = -1;
    options.restore_world = [&] {
        save_binary_mode = binary;
        try {
            read_world_state_data("", bytes);
        } catch (const ESaveStreamError&) {
            save_binary_mode = false;
            throw NotRead{};
        }
        save_binary_mode = false;
        if (!map_geometry) throw NotRead{};
        prepare_terrain();
        first_tick = game_tick;
    };
    options.before_tick = [&](int32_t tick) {
        if (tick == first_tick) first_tick_setup();  // the start of a loaded game
        explosions_step();
        lasers_step();
        draw_explosions();
        draw_lasers();
        draw_projectiles();
    };
    const int64_t budget = zuve_thread_step_budget;
    zuve_thread_step_budget = step_budget;
    try {
        run_headless(*scenario, options, nullptr);
    } catch (const NotRead&) {
    }
    zuve_thread_step_budget = budget;
    return 0;
}
