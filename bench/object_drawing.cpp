// The object pass of one steady frame against the 16.7 ms frame budget (reported, never failed):
// 2,000 environment elements (trees with their shadows) and 300 crates that neither move nor
// animate, each turned into its registered picture and compared with the frame before. Time per
// frame in ms; "budget_share" is the share of the frame budget the pass takes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/graphics_sets.hpp"
#include "render/object_drawing.hpp"
#include "support/temp_dir.hpp"
#include "world/def_environment.hpp"
#include "world/game_globals.hpp"

namespace {

using namespace vnta;

std::string picset(test::TempDir& dir, const std::string& file, char letter, int frames) {
    std::vector<tpic_frame_source> sources;
    for (int n = 0; n < frames; ++n) {
        tpic_frame_source f;
        f.width = 24;
        f.height = 40;
        for (int i = 0; i < 24 * 40; ++i) {
            tpic_pixel p;
            p.opaque = (i % 7) != 0;
            p.index = static_cast<uint8_t>(1 + i % 60);
            p.level = 8;
            p.depth = 10;
            f.pixels.push_back(p);
        }
        sources.push_back(f);
    }
    dir.write(file, encode_picset(letter, sources));
    return file;
}

void BM_steady_object_pass(benchmark::State& state) {
    display_565 = true;
    init_effect_options();
    test::TempDir dir(true);
    tgraphicset& trees = environment_sets[7];
    trees.set = std::make_unique<TPicSet>(picset(dir, "tree.gmz", 'Z', 12));
    trees.companion = std::make_unique<TPicSet>(picset(dir, "tree.gms", 'S', 12));
    trees.palette = std::make_unique<uint16_t[]>(512);
    tgraphicset& boxes = shared_sets["misc\\box1"];
    boxes.set = std::make_unique<TPicSet>(picset(dir, "box1.gmz", 'Z', 12));
    boxes.palette = std::make_unique<uint16_t[]>(512);
    tdefenviroment& def = def_enviroments.elements[7];
    const tdefenviroment saved_def = def;
    def.type = env_type_single_tree;
    def.anim_count = 1;
    const tview saved_view = view;
    // A large view over the whole scene, so every object passes its view box and is drawn.
    view = tview{0, 0, 4000, 3000, 4000, 3000};

    std::vector<tenvironment_object> elements(2000);
    for (size_t i = 0; i < elements.size(); ++i) {
        tenvironment_object& e = elements[i];
        e.set = 7;
        e.variant = static_cast<uint8_t>(1 + i % 2);
        e.x = static_cast<int32_t>(i % 80) + static_cast<int32_t>(i / 80) / 2 + 2;
        e.y = static_cast<int32_t>(i / 80) * 4 + 2;
    }
    std::vector<tclovek> crates(300);
    for (size_t i = 0; i < crates.size(); ++i) {
        tclovek& c = crates[i];
        c.kind = kind_crate;
        c.crate_type = 1;
        c.amount = static_cast<int32_t>(1 + i % 5);
        c.dir = static_cast<uint8_t>(i % 2);
        c.x = static_cast<int32_t>(i % 60) + 3;
        c.y = static_cast<int32_t>(i / 60) * 4 + 4;
    }
    size_t changed = 0;
    for (auto _ : state) {
        changed = 0;
        for (tenvironment_object& e : elements) {
            draw_environment_object(&e, object_visible);
            changed += e.picture->changed;
        }
        for (tclovek& c : crates) {
            draw_crate_object(&c, object_visible);
            changed += c.picture->changed;
        }
        benchmark::DoNotOptimize(changed);
    }
    state.counters["changed_after_last_frame"] = static_cast<double>(changed);
    state.counters["budget_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.0167, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (tenvironment_object& e : elements) free_object_pictures(e.picture, e.old_picture);
    for (tclovek& c : crates) free_object_pictures(c.picture, c.old_picture);
    trees = {};
    shared_sets.erase("misc\\box1");
    def = saved_def;
    view = saved_view;
}
BENCHMARK(BM_steady_object_pass)->Unit(benchmark::kMillisecond);

}  // namespace
