// Fuzzes the terrain sector file: the reader (counts, kinds, records, markers, the palette and
// the water flow-line table handed on), then the drawing of the loaded sectors into a small
// wrapping z-layer and a plain one under random view rectangles, and the extra-plane lookup.
// Byte 0: bit 0 a 5-5-5 display; bytes 1..12 choose the view origin, four rectangles and the
// layers' scroll origin; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "render/terrain_sectors.hpp"
#include "world/game_globals.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    if (size < 13) return 0;
    display_565 = (data[0] & 1) == 0;
    size_t water_bytes = 0;
    ground_water_hooks.load_water_image = [&](std::span<const uint8_t> t) {
        for (uint8_t b : t) water_bytes += b;  // the table must be readable to its end
    };
    const std::string_view file(reinterpret_cast<const char*>(data) + 13, size - 13);
    if (load_grsec_data(file, "fuzz")) {
        static std::unique_ptr<tlayer> wrapped = create_float_layer(90, 70, "wrapped");
        static std::unique_ptr<tlayer> plain = create_layer_zbuffer(90, 70, "plain");
        wrapped->scroll_x = data[11] % 90;
        wrapped->scroll_y = data[12] % 70;
        for (int i = 0; i < 4; ++i) {
            // View origins around the picture, rectangles up to the layer and a little beyond.
            view.x = int32_t(int8_t(data[1])) * 8 - 56 + i * 17;
            view.y = int32_t(int8_t(data[2])) * 8 - 96 + i * 13;
            const int32_t l = data[3 + i] % 100 - 5, t = data[7 + i] % 80 - 5;
            const trect r{l, t, l + data[3 + (i + 1) % 4] % 90 + 1, t + data[7 + (i + 1) % 4] % 70 + 1};
            draw_ground_rect(wrapped.get(), r);
            draw_ground_rect(plain.get(), r);
        }
        volatile uint32_t sum = 0;
        for (int i = 0; i < 64; ++i)
            sum = sum + terrain_extra_at(int32_t(data[1 + i % 12]) * 7 - 60 + i, int32_t(data[12 - i % 12]) * 5 - 100 - i);
        (void)sum;
    }
    free_grsec();
    ground_water_hooks = {};
    return 0;
}
