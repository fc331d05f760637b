// Layer-to-layer copies of a 1024 x 768 16-bit layer against memcpy of the same bytes, the limit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/layer.hpp"

namespace {

constexpr int32_t width = 1024;
constexpr int32_t height = 768;
constexpr size_t bytes = size_t(width) * height * 2;

void BM_memcpy(benchmark::State& state) {
    std::vector<uint16_t> a(bytes / 2, 1), b(bytes / 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_memcpy);

// Both scroll origins at 0: the planes are copied as one block.
void BM_paste_layer2layer(benchmark::State& state) {
    auto a = vnta::create_layer(width, height, "a");
    auto b = vnta::create_layer(width, height, "b");
    for (auto _ : state) {
        vnta::paste_layer2layer(a.get(), b.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_paste_layer2layer);

// Scrolled origins: every row is cut into runs at both layers' edges.
void BM_paste_layer2layer_scrolled(benchmark::State& state) {
    auto a = vnta::create_layer(width, height, "a");
    auto b = vnta::create_layer(width, height, "b");
    a->scroll_x = 300;
    a->scroll_y = 100;
    b->scroll_x = 700;
    b->scroll_y = 500;
    for (auto _ : state) {
        vnta::paste_layer2layer(a.get(), b.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_paste_layer2layer_scrolled);

// The map view's pass: a full-layer rectangle from a scrolled float layer, mode 1.
void BM_paste_layer2layer_rect(benchmark::State& state) {
    auto a = vnta::create_float_layer(width, height, "ground");
    auto b = vnta::create_layer(width, height, "obj");
    a->scroll_x = 300;
    a->scroll_y = 100;
    const vnta::trect r{0, 0, width, height};
    for (auto _ : state) {
        vnta::paste_layer2layer_rect(r, a.get(), r, b.get(), vnta::paste_pixels, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_paste_layer2layer_rect);

}  // namespace
