// Fuzzes the picture-set reader, the alias table and the palette reader, and draws what loads.
// Input: byte 0 holds flags (bit 0: 5-5-5 display; bit 1: the set is also loaded with an alias
// table; bit 2: the input is also read as a palette); byte 1 is the length of the alias table in
// 16-bit entries, whose bytes follow; the rest is the picture file. Every frame of the set is then
// drawn with every drawing entry into a small z-layer and a wrap-around z-layer, at clips and
// positions drawn from a generator seeded by the input. Expected failures are vnta::Exception.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset.hpp"
#include "platform/program_dir.hpp"

namespace {

using namespace vnta;

struct generator {
    uint32_t s;
    uint32_t next(uint32_t n) {
        s = s * 1664525u + 1013904223u;
        return n ? (s >> 8) % n : 0;
    }
};

void draw_all(const TPicSet& set, tlayer* layer, const uint16_t* palette, generator& g) {
    // Every frame of a set of up to 300 frames; beyond that (unloaded frames mostly, as the file
    // cannot hold them) the first 300 and the last index.
    const int32_t count = set.Count();
    const int32_t last = std::min(count + 1, 300);
    for (int32_t i = 0; i <= last; ++i) {
        const TPic* p = set.GetPic(static_cast<uint16_t>(i == last ? 65535 : i));
        if (!p) continue;
        const int32_t l = static_cast<int32_t>(g.next(layer->width + 8)) - 4;
        const int32_t t = static_cast<int32_t>(g.next(layer->height + 8)) - 4;
        set_new_cliper_r(layer, trect{l, t, l + static_cast<int32_t>(g.next(80)), t + static_cast<int32_t>(g.next(80))});
        if (g.next(4) == 0) kill_old_cliper(layer);
        if (layer->is_float) {
            layer->scroll_x = static_cast<int32_t>(g.next(layer->width));
            layer->scroll_y = static_cast<int32_t>(g.next(layer->height));
        }
        const int32_t x = static_cast<int32_t>(g.next(160)) - 40, y = static_cast<int32_t>(g.next(160)) - 40;
        const int32_t z = static_cast<int32_t>(g.next(1024)) - 512;
        int32_t drawn = 0, hidden = 0;
        p->Draw(layer, x, y, palette);
        set_water_see_through(g.next(2) != 0);
        p->DrawZ(layer, x, y, palette, z);
        p->DrawZ(layer, x, y, palette, -z);
        p->DrawZEffect(layer, x, y, palette, z, static_cast<uint16_t>(g.next(300)), static_cast<int32_t>(g.next(5)));
        p->MeasureZ(layer, x, y, palette, z, drawn, hidden);
        p->DrawHalfTransparent(layer, x, y, palette);
        p->DrawZWrapped(layer, x, y, palette, z);
        p->DrawWithBackup(layer, x, y);
        set.MeasureZ(layer, x, y, static_cast<uint16_t>(i == last ? 65535 : i), palette, z, drawn, hidden);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        std::filesystem::create_directories(fuzz::temp_folder() / "program");
        platform::set_program_dir(fuzz::temp_folder() / "program");
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;
    const uint8_t flags = data[0];
    const size_t alias_bytes = std::min<size_t>(2 * size_t(data[1]), size - 2);
    const std::string_view alias(reinterpret_cast<const char*>(data) + 2, alias_bytes);
    const std::string_view picture(reinterpret_cast<const char*>(data) + 2 + alias_bytes, size - 2 - alias_bytes);
    fuzz::write_temp_file("program/f.gmz", picture);
    fuzz::write_temp_file("program/f.fst", alias);
    uint32_t seed = 2166136261u;
    for (size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 16777619u;
    generator g{seed};
    try {
        // The gamma tables follow the pixel format; building them is slow, so only on a change.
        static int tables_for = -1;
        display_565 = (flags & 1) == 0;
        if (tables_for != int(display_565)) {
            init_software_gamma(100, 0);
            tables_for = int(display_565);
        }
        uint16_t palette[256];
        for (uint16_t& c : palette) c = static_cast<uint16_t>(g.next(65536));
        tpalette16 loaded;
        if (flags & 4) {
            loaded = load_palette16("f.gmz");
            if (!loaded) __builtin_trap();
        }
        static std::unique_ptr<tlayer> plain = create_layer_zbuffer(48, 40, "fuzz");
        static std::unique_ptr<tlayer> wrapped = [] {
            auto l = create_layer_zbuffer(40, 32, "fuzz wrap");
            l->is_float = true;
            return l;
        }();
        for (int pass = 0; pass < ((flags & 2) ? 2 : 1); ++pass) {
            const TPicSet set("f.gmz", pass ? "f.fst" : "");
            if (!set.loaded) break;
            draw_all(set, plain.get(), loaded ? loaded.get() : palette, g);
            draw_all(set, wrapped.get(), palette, g);
        }
    } catch (const vnta::Exception&) {
    }
    return 0;
}
