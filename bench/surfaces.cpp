// Surface blits, layer copies and TGA decoding of 1024 x 768 pixels against memcpy of the same
// bytes, and the 32-bit reduction of 1024 x 768 to 200 x 150 (time per call).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/downscale.hpp"
#include "gfx/image_files.hpp"
#include "gfx/layer.hpp"
#include "gfx/surface.hpp"
#include "support/tga_fixtures.hpp"

namespace {

// Times five ways of moving or converting one 1024 x 768 picture. The memcpy, the keyed draw, the
// layer draw and the TGA decoding all report their rate over the same constant, 1,572,864 bytes of
// 16-bit pixels, so those rates compare directly. The downscale works on 32-bit pixels and reports
// only time. Buffers and surfaces are prepared before each loop.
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

// A keyed copy between two surfaces (the destination without backup), a quarter of the pixels key.
void BM_surface_draw_keyed(benchmark::State& state) {
    vnta::TSurf src("src"), dst("dst");
    src.SetSize(width, height, true);
    src.colour_key = 0xFF00FF;
    dst.SetSize(width, height, true);
    src.Activate();
    // The flat index takes the rows as lying back to back. As the width is a multiple of 4, the
    // key pixels fall in columns 0, 4, 8 and so on of each row, so runs of three copied pixels
    // alternate with one skipped.
    for (int32_t i = 0; i < width * height; i += 4) src.surface->bits[i] = src.surface->key;
    for (auto _ : state) {
        dst.Draw(0, 0, &src, 0, 0, width, height, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_surface_draw_keyed);

void BM_surface_draw_layer(benchmark::State& state) {
    vnta::TSurf dst("dst");
    dst.SetSize(width, height, true);
    auto layer = vnta::create_layer(width, height, "l");
    // Locked once around the loop, so the cost of locking is not part of the time per draw.
    dst.Lock();
    for (auto _ : state) {
        dst.DrawLayer(0, 0, layer.get(), 0, 0, width, height, 0, 0);
        benchmark::ClobberMemory();
    }
    dst.Unlock();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_surface_draw_layer);

void BM_tga_decode_24(benchmark::State& state) {
    vnta::init_software_gamma(100, 0);
    std::vector<uint32_t> pixels(size_t(width) * height);
    // Multiplying by an odd number and keeping the low 32 bits gives each pixel a different value,
    // so the picture has no flat areas.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 2654435761u);
    const std::string file = vnta::test::tga_true_colour(width, height, pixels, 24);
    std::vector<uint16_t> out(bytes / 2);
    for (auto _ : state) {
        vnta::tga_to_color16(file, out.data(), width * 2, nullptr);
        benchmark::ClobberMemory();
    }
    // Counts the 16-bit output, two bytes a pixel, not the three bytes a pixel read from the file.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_tga_decode_24);

void BM_downscale_1024x768_to_200x150(benchmark::State& state) {
    std::vector<uint8_t> src(size_t(width) * height * 4, 0x5A), dst(200 * 150 * 4);
    for (auto _ : state) {
        vnta::downscale_image32(dst.data(), 200, 150, 800, src.data(), width, height, width * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_downscale_1024x768_to_200x150)->Unit(benchmark::kMillisecond);

}  // namespace
