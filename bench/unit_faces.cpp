// Faces of units (reported, never failed): random_face over the small face type of the tests in
// microseconds, and 200 unit images scaled to width 52, first made and then taken from the cache,
// against a memcpy of the same 52 x 65 16-bit pixels per image.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "render/unit_faces.hpp"
#include "world/face_fixture.hpp"
#include "world/faces/face_choice.hpp"

namespace {

using namespace vnta;

void BM_random_face(benchmark::State& state) {
    test::FaceFiles faces;
    faces.install();
    set_random_stream_seed(13, 99);
    set_random_stream_seed(21, 98);
    for (auto _ : state) {
        auto p = random_face(1, 0, 1, 1, 0x0000FF, false, 1);
        benchmark::DoNotOptimize(p.get());
    }
}
BENCHMARK(BM_random_face)->Unit(benchmark::kMicrosecond);

constexpr int32_t images = 200;
constexpr int32_t width = 52;
constexpr int32_t height = 65;

std::vector<tunitimage> face_images() {
    std::vector<uint16_t> pixels(80 * 100);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 37);
    std::vector<tunitimage> out(images);
    for (tunitimage& image : out) set_unit_image(image, pixels.data(), 80, 100);
    return out;
}

// state.range(0): 1 the copies are made anew every round (the first request), 0 taken from the cache.
void BM_scaled_unit_images(benchmark::State& state) {
    display_565 = true;
    std::vector<tunitimage> faces = face_images();
    const bool first = state.range(0) != 0;
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            for (tunitimage& image : faces) image.scaled[width].clear();
            state.ResumeTiming();
        }
        for (tunitimage& image : faces) {
            tlayer layer{};
            get_unit_image_scaled(image, width, height, layer);
            benchmark::DoNotOptimize(layer.pixels);
        }
    }
    state.SetBytesProcessed(state.iterations() * images * width * height * 2);
}
BENCHMARK(BM_scaled_unit_images)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_memcpy_same_bytes(benchmark::State& state) {
    std::vector<uint16_t> from(size_t(images) * width * height, 0x1234), to(from.size());
    for (auto _ : state) {
        for (int32_t i = 0; i < images; ++i) {
            const size_t at = size_t(i) * width * height;
            std::memcpy(to.data() + at, from.data() + at, size_t(width) * height * 2);
        }
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(state.iterations() * images * width * height * 2);
}
BENCHMARK(BM_memcpy_same_bytes)->Unit(benchmark::kMicrosecond);

}  // namespace
