// The map view's ground: draw_ground_rect of a whole 1024 x 768 view from a terrain of full,
// half-resolution, referenced and extra-plane sectors, into a plain z-layer and a wrapping one,
// reported as bytes written per second (pixel and z words) beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "render/terrain_sectors.hpp"
#include "world/game_globals.hpp"

namespace {

using namespace vnta;

constexpr int32_t width = 1024, height = 768;
constexpr int64_t bytes_per_view = int64_t(width) * height * 4;

// A terrain of 24 x 20 sectors, kinds in a repeating mix.
void load_bench_terrain() {
    std::vector<uint16_t> palette(256);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint16_t(i * 257);
    std::vector<tgrsec_source_sector> sectors;
    for (int32_t n = 0; n < 24 * 20; ++n) {
        tgrsec_source_sector s;
        switch (n % 5) {
            case 0: s.kind = 1; s.data.assign(size_t(sector_pixels), char(n)); break;
            case 1: s.kind = 2; s.data.assign(size_t(sector_pixels / 2), char(n)); break;
            case 2: s.kind = 3; s.data.assign(size_t(sector_pixels / 4), char(n)); break;
            case 3: s.kind = 4; s.reference = 0; break;
            default: s.kind = 129; s.data.assign(size_t(2 * sector_pixels), char(n)); break;
        }
        sectors.push_back(std::move(s));
    }
    display_565 = true;
    load_grsec_data(encode_grsec_file(24, 20, palette, sectors), "bench");
}

void BM_memcpy_same_bytes(benchmark::State& state) {
    std::vector<uint8_t> a(static_cast<size_t>(bytes_per_view), 1), b(static_cast<size_t>(bytes_per_view));
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), b.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes_per_view);
}
BENCHMARK(BM_memcpy_same_bytes);

void BM_ground_view(benchmark::State& state) {
    load_bench_terrain();
    const bool wrapping = state.range(0) != 0;
    auto layer = wrapping ? create_float_layer(width, height, "ground") : create_layer_zbuffer(width, height, "ground");
    layer->scroll_x = wrapping ? 300 : 0;
    layer->scroll_y = wrapping ? 200 : 0;
    view.x = 2;
    view.y = 4;
    for (auto _ : state) {
        draw_ground_rect(layer.get(), trect{0, 0, width, height});
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes_per_view);
    free_grsec();
}
BENCHMARK(BM_ground_view)->Arg(0)->Arg(1);

}  // namespace
