// A screen of 'Z', 'A' and 'S' sprites drawn with depth into a 1024 x 768 z-layer, reported as
// bytes written per second (pixel and depth words of the drawn pixels) beside memcpy of the same
// number of bytes in the same process.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/layer.hpp"
#include "gfx/picset.hpp"
#include "gfx/picset_encoder.hpp"

namespace {

using namespace vnta;

// Builds a scene of coded sprites and times drawing it against a plain copy. sprite() makes an
// uncoded picture; tscene encodes it, loads the record back into TPic frames and counts their
// opaque pixels, and BM_sprite_screen draws those frames in order. BM_memcpy_same_bytes takes its
// byte count from a scene built the same way, so the two rates can be set side by side. The scenes
// are function statics, built before the timed loop and kept when the library calls the function
// again with another iteration count.
constexpr int32_t width = 1024, height = 768;

tpic_frame_source sprite(char letter, uint16_t w, uint16_t h) {
    tpic_frame_source f;
    f.width = w;
    f.height = h;
    // The hot point is the middle of the bottom edge: a 48 x 64 sprite gets (-24, -64).
    f.hot_x = static_cast<int16_t>(-w / 2);
    f.hot_y = static_cast<int16_t>(-h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Pixel centres are scaled to -1..1 on both axes, so the opaque pixels form an ellipse
            // that fills the frame and leaves its corners empty.
            const double dx = (x + 0.5) / w * 2 - 1, dy = (y + 0.5) / h * 2 - 1;
            tpic_pixel p;
            p.opaque = dx * dx + dy * dy < 1;
            p.index = static_cast<uint8_t>(1 + (x + y) % 250);
            p.depth = static_cast<uint8_t>(10 + y / 4);
            p.level = static_cast<uint8_t>(letter == 'A' ? 8 - (x + y) % 3 : 8);
            p.colour = static_cast<uint16_t>(0x8410 + x);
            f.pixels.push_back(p);
        }
    return f;
}

// Coded frames, drawn straight through the decoders' entries.
struct tscene {
    std::vector<TPic> frames;
    int64_t pixels_per_screen = 0;
    tscene() {
        const struct {
            char letter;
            uint16_t w, h;
            int count;
        } kinds[] = {{'Z', 48, 64, 120}, {'A', 40, 40, 60}, {'S', 56, 20, 120}};
        for (const auto& k : kinds) {
            const tpic_frame_source src = sprite(k.letter, k.w, k.h);
            std::string record = encode_pic_record(k.letter, src);
            for (int i = 0; i < k.count; ++i) {
                TPic p;
                size_t pos = 0;
                p.LoadFrame(record, pos, false);
                p.type_letter = k.letter;
                frames.push_back(std::move(p));
                for (const tpic_pixel& px : src.pixels) pixels_per_screen += px.opaque;
            }
        }
    }
};

void BM_memcpy_same_bytes(benchmark::State& state) {
    static tscene scene;
    const size_t bytes = size_t(scene.pixels_per_screen) * 4;
    std::vector<uint8_t> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_memcpy_same_bytes);

void BM_sprite_screen(benchmark::State& state) {
    static tscene scene;
    auto layer = create_layer_zbuffer(width, height, "bench");
    std::vector<uint16_t> palette(256);
    // Repeats the index in both bytes of the word; the last entry, 255 * 257 = 65535, still fits
    // 16 bits.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint16_t>(i * 257);
    for (auto _ : state) {
        state.PauseTiming();
        clear_layer_zbuffer(layer.get(), 0);  // the same depths every round, not timed
        state.ResumeTiming();
        for (size_t i = 0; i < scene.frames.size(); ++i) {
            // x runs from 30 to 993 and y from 70 to 757, which leaves room for half the widest
            // sprite (28) at the sides and the tallest (64) above. For i = 10, 970 % 964 = 6 gives
            // x = 36.
            const int32_t x = 30 + static_cast<int32_t>((i * 97) % (width - 60));
            const int32_t y = 70 + static_cast<int32_t>((i * 61) % (height - 80));
            scene.frames[i].DrawZ(layer.get(), x, y, palette.data(), static_cast<int32_t>(i % 40));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * scene.pixels_per_screen * 4);
}
BENCHMARK(BM_sprite_screen);

}  // namespace
