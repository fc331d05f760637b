// Writing and reading the world state of a 200-row map with 2000 units (1700 people walking or
// standing, 300 vehicles), in the binary and the keyword text form. A saved game writes and a
// loaded one reads the binary form; missions are read from either. The counter "of_10ms" is the
// time against one tick's budget, so the figures read as "the game pauses for N ticks".
// BM_FreeWorld: the teardown of that world alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "base/save_stream.hpp"
#include "save/world_state.hpp"
#include "world/game_globals.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_removal.hpp"
#include "game/game_state_start.hpp"
#include "game/headless_run.hpp"
#include "world/def_people.hpp"
#include "world/def_vehicles.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"

namespace {

using namespace vnta;

// The map must have room for all 2000 units at the spacing used in `build_world`; its loops simply
// stop at the last row, and the benchmarks check the count.
constexpr int32_t map_width = 120;
constexpr int32_t map_rows = 200;
constexpr int32_t people = 1700;
constexpr int32_t vehicles = 300;

// Creates a unit without placing it. The caller fills in the fields of its kind first and then
// calls `Place_unit`.
pjednotka make_unit(uint8_t kind, int32_t x, int32_t y, uint8_t side) {
    tunitcreate r;
    r.x = x;
    r.y = y;
    r.side = side;
    r.nation = 1;
    r.hp = 1000;
    r.place = 1;
    pjednotka u = create_unit_structure(r, kind, 0);
    u->max_hp = 1000;
    return u;
}

// Starts from a fresh game state, so it can be called again over an existing world. Definitions
// come first, then the map, whose geometry the unit loops read, then the units.
void build_world() {
    init_game_state();
    def_classes_max = def_classes_last;
    for (int32_t c = 1; c <= def_classes_last; ++c) def_human.classes[static_cast<size_t>(c)].class_type = 1;
    def_chassis_max = 31;
    for (int32_t c = 1; c <= 31; ++c) {
        def_vehicles.chassis[static_cast<size_t>(c)].unit_size = 1;
        def_vehicles.chassis[static_cast<size_t>(c)].vehicle_type = vehicle_type_combined;
    }
    make_flat_map(map_width, map_rows);
    const tmapgeometry& g = *map_geometry;
    int32_t made = 0;
    // Units stand on every second row and every third column, at least two hexes inside the edges.
    // The column limits are read for each row. Both loops test `made`, so the count stops at
    // exactly 2000 in the middle of a row.
    for (int32_t y = g.first_hex_row + 2; y <= g.last_hex_row - 2 && made < people + vehicles; y += 2) {
        for (int32_t x = g.hex_first_col[static_cast<size_t>(y)] + 2;
             x <= g.hex_last_col[static_cast<size_t>(y)] - 2 && made < people + vehicles; x += 3, ++made) {
            const uint8_t side = static_cast<uint8_t>(1 + made % 2);
            pjednotka u = nullptr;
            if (made < people) {
                u = make_unit(kind_person, x, y, side);
                u->class_ = 1;
                u->sex = 1;
                u->name = "Person " + std::to_string(made);
                u->limits.fill(-1);
                u->experience = {0, 100, 200, 300, 400};
                // Every third person, 567 of the 1700, walks one column on. That hex is free,
                // because the next unit in the row stands three columns away, and it lies inside
                // the map, because x ends two columns before the edge.
                if (made % 3 == 0) {
                    u->moving = 1;
                    u->move_x = x + 1;
                    u->move_y = y;
                }
            } else {
                u = make_unit(kind_vehicle, x, y, side);
                // Vehicles cycle through chassis 1 to 20, within the 31 defined above: unit 1700
                // gets 1 and unit 1719 gets 20.
                u->chassis = static_cast<uint8_t>(1 + made % 20);
                u->engine = engine_combustion;
                u->control = control_manual;
                u->fuel_capacity = 100000;
                u->fuel = 50000;
            }
            Place_unit(u, true);
        }
    }
}

// Holds the saved world in both forms for the benchmarks to share. The program folder is set
// before anything is written, as the files are written by bare name and read back from `folder`.
// The process id in the folder's name keeps runs at the same time apart.
struct World {
    std::filesystem::path folder;
    std::string text;
    std::string binary;
    World() {
        folder = std::filesystem::temp_directory_path() / ("vnta_bench_world_state_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        platform::set_program_dir(folder);
        build_world();
        for (bool b : {false, true}) {
            save_binary_mode = b;
            write_world_state("", b ? "map.bin" : "map.txt");
        }
        save_binary_mode = false;
        // A file that cannot be read gives an empty string here, not an error.
        text = platform::read_file(folder / "map.txt").value_or("");
        binary = platform::read_file(folder / "map.bin").value_or("");
    }
    // The `error_code` form does not throw; an exception leaving a destructor would end the
    // program.
    ~World() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Built on the first call, which each benchmark makes before its timed loop, and kept until the
// program exits.
World& world() {
    static World w;
    return w;
}

// The rate divides iterations x 0.01 by the measured seconds, and the inversion turns it over. Ten
// iterations of 30 ms give 0.1 / 0.3, inverted 3: three ticks each.
void report(benchmark::State& state, size_t bytes) {
    state.counters["of_10ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-2,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void write_form(benchmark::State& state, bool binary) {
    World& w = world();
    // Rebuilt because an earlier benchmark may have left the world freed or reloaded. `w` supplies
    // only the byte count.
    build_world();
    if (jednotky_max_id != people + vehicles) state.SkipWithError("the world lacks units");
    for (auto _ : state) {
        save_binary_mode = binary;
        write_world_state("", binary ? "map.bin" : "map.txt");
        // The mode is global, so it goes back to false after each use.
        save_binary_mode = false;
    }
    report(state, binary ? w.binary.size() : w.text.size());
}

void read_form(benchmark::State& state, bool binary) {
    World& w = world();
    for (auto _ : state) {
        state.PauseTiming();
        // The old world is freed off the clock, so only the reading is timed. The data comes from
        // memory, which keeps reading the file out of the figure.
        free_world();
        state.ResumeTiming();
        save_binary_mode = binary;
        read_world_state_data("", binary ? w.binary : w.text);
        save_binary_mode = false;
    }
    // Checks the result of the last read only; an error set after the loop still marks the run as
    // failed.
    if (jednotky_max_id != people + vehicles) state.SkipWithError("the units did not come back");
    report(state, binary ? w.binary.size() : w.text.size());
}

// Tearing down the world of 2000 units (free_world), as every load and every new game does first.
void BM_FreeWorld(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        state.PauseTiming();
        // Clears whatever world is there, then loads a full one from the binary form, all off the
        // clock; only the second `free_world` is timed.
        free_world();
        save_binary_mode = true;
        read_world_state_data("", w.binary);
        save_binary_mode = false;
        if (jednotky_max_id != people + vehicles) state.SkipWithError("the world lacks units");
        state.ResumeTiming();
        free_world();
    }
    // A teardown handles no data, hence 0 bytes; only `of_10ms` tells something here.
    report(state, 0);
}

// A registered benchmark takes just the state, so these wrappers fix the form.
void BM_WorldStateWriteBinary(benchmark::State& state) { write_form(state, true); }
void BM_WorldStateWriteText(benchmark::State& state) { write_form(state, false); }
void BM_WorldStateReadBinary(benchmark::State& state) { read_form(state, true); }
void BM_WorldStateReadText(benchmark::State& state) { read_form(state, false); }
BENCHMARK(BM_WorldStateWriteBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldStateWriteText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldStateReadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldStateReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeWorld)->Unit(benchmark::kMillisecond);

}  // namespace
