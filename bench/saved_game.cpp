// Saving and loading a full game: 2000 units (people and vehicles of two sides), 128 group
// commands and a dialog log of 2000 lines, written as a save pack and started again from it as
// the player does. The counter "of_10ms" is the time against one tick's budget, so the figures
// read as "the game pauses for N ticks".
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "base/data_files.hpp"
#include "base/pak.hpp"
#include "base/settings_tree.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "save/game_start.hpp"
#include "save/saved_game_writer.hpp"
#include "script/group_command_script.hpp"
#include "world/mission_state.hpp"
#include "sim/side_statistics.hpp"
#include "sim/unit_placement.hpp"
#include "game/game_state_start.hpp"
#include "game/headless_run.hpp"
#include "world/def_people.hpp"
#include "world/def_vehicles.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"

namespace {

using namespace vnta;

// Builds a crowded world in the game's global state and times writing it to a save and starting it
// again. A folder object made on first use supplies the mission, the profile directory and the
// pack that both benchmarks need, so each calls folder() before make_game(). Both then check the
// global unit count, and the load benchmark also the dialog log, so that a world that came out too
// small or did not return fails the run rather than giving a good time.
constexpr int32_t units = 2000;
constexpr int32_t dialog_lines = 2000;

void make_game() {
    init_game_state();
    mission_path = "Bench";
    def_classes_max = def_classes_last;
    for (int32_t c = 1; c <= def_classes_last; ++c) def_human.classes[static_cast<size_t>(c)].class_type = 1;
    def_chassis_max = 31;
    for (auto& chassis : def_vehicles.chassis) {
        chassis.unit_size = 1;
        chassis.vehicle_type = vehicle_type_combined;
    }
    make_flat_map(110, 120);
    const tmapgeometry& g = *map_geometry;
    int32_t made = 0;
    // Units stand on every second row and column, two hexes in from the edges. Both loops also
    // stop at the wanted count; a map too small for it would leave fewer units, which the
    // benchmarks notice through jednotky_max_id.
    for (int32_t y = g.first_hex_row + 2; y <= g.last_hex_row - 2 && made < units; y += 2) {
        const auto row = static_cast<size_t>(y);
        for (int32_t x = g.hex_first_col[row] + 2; x <= g.hex_last_col[row] - 2 && made < units; x += 2, ++made) {
            tunitcreate r;
            r.x = x;
            r.y = y;
            r.side = static_cast<uint8_t>(1 + made % 2);
            r.nation = 1;
            r.hp = 1000;
            r.place = 1;
            // Every fifth unit is a vehicle, which makes 400 vehicles and 1600 people, and both
            // kinds occur on both sides.
            const bool person = made % 5 != 0;
            pjednotka u = create_unit_structure(r, person ? kind_person : kind_vehicle, 0);
            u->max_hp = 1000;
            if (person) {
                u->class_ = 1;
                u->sex = 1;
                u->limits.fill(-1);
                u->name = "Unit " + std::to_string(made);
            } else {
                // Vehicles come only at multiples of 5, so this yields just chassis 1, 6, 11 and
                // 16.
                u->chassis = static_cast<uint8_t>(1 + made % 20);
                u->engine = engine_combustion;
                u->control = control_manual;
                u->fuel_capacity = 100000;
                u->fuel = 60000;
            }
            Place_unit(u, false);
        }
    }
    for (int32_t c = 0; c < mc_pool_size; ++c) {
        ZuveValueHolder members;
        // Command 0 takes units 1, 2 and 3, command 1 takes 11, 12 and 13, so no unit is listed in
        // two commands.
        set_int_list(members.v, {1 + c * 10, 2 + c * 10, 3 + c * 10});
        mc_set_units(new_mc(mc_kind_custom, 5), members.v.payload.first, false);
    }
    dialog_log.clear();
    for (int32_t i = 0; i < dialog_lines; ++i)
        dialog_log.push_back(TDialogLog{u"Line " + std::u16string(60, u'x'), static_cast<uint8_t>(i % 13), 3, -1, 1 + i % units});
}

struct Folder {
    std::filesystem::path path;
    Folder() {
        // The process id in the name keeps two runs at the same time out of each other's folder.
        path = std::filesystem::temp_directory_path() / ("vnta_bench_saved_game_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path / "Missions" / "Bench");
        platform::write_file_atomic(path / "Missions" / "Bench" / "description.txt", "MISSION END_OF_MISSION");
        ::setenv("VNTA_CONFIG_HOME", (path / "config").c_str(), 1);
        platform::set_program_dir(path);
        user_profiles_dir = path / "UserProfiles";
        select_profile(u"Bench");
        game_pak = std::make_unique<TPak>("bench", path.string(), "");
    }
    ~Folder() {
        // The pack over this folder is let go before the folder is deleted. The error_code form of
        // remove_all reports a failure without throwing out of the destructor.
        game_pak.reset();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

void report(benchmark::State& state) {
    // The inverted rate is the elapsed time divided by 0.01 s per round: 100 rounds in 5 s give 1
    // / 5 = 0.2, inverted 5, so one save costs five ticks.
    state.counters["of_10ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-2,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SaveFullGame(benchmark::State& state) {
    folder();
    make_game();
    if (jednotky_max_id != units) state.SkipWithError("the world lacks units");
    for (auto _ : state)
        if (!WriteSaveGame("Bench")) state.SkipWithError("not saved");
    report(state);
}

void BM_LoadFullGame(benchmark::State& state) {
    folder();
    make_game();
    if (!WriteSaveGame("Bench")) state.SkipWithError("not saved");
    for (auto _ : state) start_saved_game("Bench");
    // Checked once after the loop, so it judges the state left by the last load.
    if (jednotky_max_id != units || dialog_log.size() != dialog_lines) state.SkipWithError("the game did not come back");
    report(state);
}

BENCHMARK(BM_SaveFullGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFullGame)->Unit(benchmark::kMillisecond);

}  // namespace
