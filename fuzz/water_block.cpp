// Fuzzes the water block of a ground image: the flow-line reader, then a few hundred wave steps
// over whatever lines it kept (positions, moves and restarts must stay inside the lines). Byte 0:
// the number of waves asked for (0..63); the rest is the block.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/random_streams.hpp"
#include "render/water.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    if (size < 1) return 0;
    init_random_streams(1);
    load_water_image(std::span<const uint8_t>(data + 1, size - 1));
    water_wave_count = data[0] & 63;
    for (int tick = 0; tick < 300; ++tick) {
        water_tick();
        for (int32_t slot = 1; slot <= water_running_waves; ++slot) {
            const twaterwave& w = water_waves[static_cast<size_t>(slot - 1)];
            if (w.line < 1) continue;
            const twaterflowline& line = water_flow_lines[static_cast<size_t>(w.line - 1)];
            if (w.start < 0 || w.end >= static_cast<int32_t>(line.steps.size()) || w.position < w.start ||
                w.position > w.end + 1)
                __builtin_trap();
        }
    }
    free_water_animation();
    reset_water_waves();
    return 0;
}
