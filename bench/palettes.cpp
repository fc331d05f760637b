// The side-coloured palettes against the 16.7 ms frame budget of one frame at 60 Hz (reported,
// never failed): prepare_all_object_palettes over a full unit table of 2000 units (persons,
// vehicles and buildings in turn, every source palette present) and prepare_grass_palettes over
// ten grass kinds with four variants in each state.
#include <benchmark/benchmark.h>

#include <chrono>

#include "gfx/colour_packing.hpp"
#include "gfx/palette_register.hpp"
#include "render/graphics_sets.hpp"
#include "render/palettes.hpp"
#include "world/def_people.hpp"
#include "world/def_sides.hpp"
#include "world/unit_record.hpp"

namespace {

using namespace vnta;

// Returns a newly allocated grey ramp: entry i has red, green and blue all equal to i, so entry
// 128 is mid grey.
tpalette16 neutral() {
    // The empty parentheses zero the array, so entries from 256 on are 0 and not indeterminate.
    tpalette16 p(new uint16_t[tpalette16_entries]());
    for (size_t i = 0; i < 256; ++i) p[i] = rgb_to_color16(uint8_t(i), uint8_t(i), uint8_t(i));
    return p;
}

// Fills the definitions and source palettes first, then the units that refer to them. The numbers
// given to the units must match the slots filled here: chassis 4 with engine 1 goes with
// engine_sets[4][1], btype 2 with building_sets[2].
void fill_units() {
    init_unit_table();
    for (int32_t s = 0; s <= 8; ++s) def_sides.sides[size_t(s)].color = 0x203040 * (s + 1);
    // Types run from 1 to 8 and repeat: class 7 gets 8, class 8 gets 1. Class 3, which the units
    // use, gets 4.
    for (int32_t c = 1; c <= 21; ++c) def_human.classes[size_t(c)].class_type = c % 8 + 1;
    person_body_sets[1][3][1].palette = neutral();
    person_fall_sets[1][3][1].palette = neutral();
    person_head_sets[1][3].palette = neutral();
    person_dummy_palette = neutral();
    chassis_sets[4].palette = neutral();
    engine_sets[4][1].palette = neutral();
    control_sets[4][1].palette = neutral();
    grow_building_pictures(10, true);
    building_sets[2].phases[1].palette = neutral();
    for (int32_t i = 0; i < max_units; ++i) {
        tunitcreate head;
        // Nine sides and three kinds advance together, so a side always meets the same kind: side
        // 4 gets units 4, 13, 22 and so on, all of kind 2.
        head.side = uint8_t(i % 9);
        head.nation = 1;
        head.dir = 1;
        const uint8_t kind = uint8_t(1 + i % 3);
        const pjednotka u = create_unit_structure(head, kind, 0);
        // Stops at the first unit that cannot be created; the table then holds fewer units and the
        // measured load is smaller.
        if (!u) break;
        u->class_ = 3;
        u->sex = 1;
        u->color_code = "3BYM";
        u->color_digit = 3;
        u->chassis = 4;
        u->engine = 1;
        u->control = 1;
        u->vehicle_type = 1;
        u->btype = 2;
    }
}

// The share of one 16.7 ms frame that one call takes, in per cent.
void report_budget(benchmark::State& state, double seconds) {
    // Without iterations there is nothing to divide by, and the counter is left out. Example: 0.5
    // s over 100 iterations is 5 ms each, about 30 per cent.
    if (state.iterations() > 0)
        state.counters["frame budget %"] = seconds / double(state.iterations()) / 16.7e-3 * 100.0;
}

void BM_prepare_all_object_palettes(benchmark::State& state) {
    // The library may call this function several times while it looks for an iteration count, so
    // each call sets up its own data and frees the graphics at the end.
    fill_units();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Nothing is reset between iterations: from the second one on, the call meets units that
        // it has already prepared.
        prepare_all_object_palettes();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report_budget(state, seconds);
    free_game_graphics();
}
BENCHMARK(BM_prepare_all_object_palettes)->Unit(benchmark::kMillisecond);

void BM_prepare_grass_palettes(benchmark::State& state) {
    def_grass_max = 10;
    for (int32_t g = 1; g <= 10; ++g) {
        auto& def = def_grass.types[size_t(g)];
        def.name = "E(Grass " + std::to_string(g) + ")";
        def.untrampled_count = 4;
        def.trampled_count = 4;
        for (int32_t k = 0; k < 4; ++k) {
            def.untrampled[size_t(k)] = "g" + std::to_string(k);
            def.trampled[size_t(k)] = "t" + std::to_string(k);
            for (int32_t st = 1; st <= 2; ++st) {
                // One source palette for each kind, state and variant, 10 * 2 * 4 = 80 in all,
                // each in slot [4][4] of its group.
                auto& base = grass_palettes[size_t(g)][size_t(st)][size_t(k)][4][4];
                base = neutral();
                // Comes after the assignment, because base.get() has to be the address of the
                // palette that the table now holds.
                register_palette(base.get(), palette_kind_grass, k, "grass", 4);
            }
        }
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        prepare_grass_palettes();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    report_budget(state, seconds);
    free_game_graphics();
}
BENCHMARK(BM_prepare_grass_palettes)->Unit(benchmark::kMillisecond);

}  // namespace
