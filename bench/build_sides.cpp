// The side set-up of the game room with twelve players on an eight-position map without teams,
// random colours and random positions, two players sharing each of six sides. The counter
// `frame_ratio` is its time per run over a 60 Hz frame (16.7 ms); it reports and never fails.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "net/map_description.hpp"
#include "net/side_setup.hpp"

namespace {

using namespace vnta;

std::string wri(std::string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

void BM_build_sides_12_players(benchmark::State& state) {
    tmapdescription d;
    reset_map_description(d);
    parse_map_description(d,
                          wri("CANSPECTATE TRUE TEAMS_DEFINITION TEAMS 1 8 POSITION 1 A uar POSITION 2 B uar "
                              "POSITION 3 C uar POSITION 4 D uar POSITION 5 E uar POSITION 6 F ua POSITION 7 G r "
                              "POSITION 8 H u END_TEAMS_DEFINITION"),
                          "bench.wri", {}, {});
    tmultidef def;
    def.seed = 424242;
    def.player_count = 12;
    for (int i = 0; i < 12; ++i) {
        tmultiplayer& p = def.players[static_cast<size_t>(i)];
        p.name = "Player" + std::to_string(i);
        p.side = i / 2;
        p.ready = 1;
    }
    const tsideboxes boxes{true, true, true};
    double seconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tsidesetup r = build_sides(def, d, boxes, 3);
        benchmark::DoNotOptimize(r.ok);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["frame_ratio"] = runs > 0 ? (seconds / static_cast<double>(runs)) / (1.0 / 60.0) : 0.0;
}
BENCHMARK(BM_build_sides_12_players);

}  // namespace
