// Composing a portrait against the 16.7 ms frame budget of one frame at 60 Hz (reported, never
// failed): TXichtPortret.GenerujPortret over the small face type of the tests (every kind drawn,
// masks, shadows, 16-bit parts and the shrink), in both pixel formats; the portrait's counter
// "budget_share" is the share of the frame one portrait takes.
#include <benchmark/benchmark.h>

#include "gfx/colour_packing.hpp"
#include "world/face_fixture.hpp"
#include "world/faces/portrait.hpp"

namespace {

using namespace vnta;

void BM_GenerujPortret(benchmark::State& state) {
    test::FaceFiles faces;
    faces.install();
    display_565 = state.range(0) != 0;
    set_random_stream_seed(13, 99);
    set_random_stream_seed(21, 98);
    TXichtPortret p(xicht_face_type("male"));
    p.SetNation(1);
    p.ChooseAll();
    p.ChooseClothing("sol");
    p.ChooseColoursWeighted();
    xicht_load_components(p);
    for (auto _ : state) {
        p.GenerujPortret();
        benchmark::DoNotOptimize(p.picture->pixels);
    }
    xicht_unload_components(p);
    state.counters["budget_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.0167, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GenerujPortret)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
