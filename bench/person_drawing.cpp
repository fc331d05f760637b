// People drawing against the 16.7 ms frame budget: 1,000 walking, aiming and working soldiers whose
// frames change every frame, each rebuilt through the object pass (picture pair, frame choice,
// anchors, head, flash, comparison). `frame_ratio` is the time of one frame of all of them over
// 16.7 ms; it reports and never fails.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/draw_people.hpp"
#include "render/graphics_sets.hpp"
#include "render/object_drawing.hpp"
#include "support/temp_dir.hpp"
#include "world/def_people.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace {

using namespace vnta;

// Sizes the body set (6 * 88 = 528 frames) and is also the soldier's anim_count, so the file and
// the definition stay in step.
constexpr int32_t frames_per_facing = 88;

tpic_frame_source frame(bool anchors) {
    tpic_frame_source f;
    f.width = 12;
    f.height = 24;
    for (int i = 0; i < 12 * 24; ++i) {
        tpic_pixel p;
        // Every seventh pixel is a hole. The width of 12 is no multiple of 7, so the holes shift
        // from row to row and break the rows into short runs.
        p.opaque = i % 7 != 0;
        // Gives 1 to 100 and never 0: pixel 99 gets 100, pixel 100 gets 1 again.
        p.index = static_cast<uint8_t>(1 + i % 100);
        p.depth = static_cast<uint8_t>(i % 9);
        f.pixels.push_back(p);
    }
    if (anchors) f.anchors = {0, -20, 4, 6, -12, 3, -4, -10, 2};
    return f;
}

void BM_people_changing_every_frame(benchmark::State& state) {
    display_565 = true;
    init_effect_options();
    test::TempDir dir(true);
    // All frames of a set are copies of one picture; only the frame chosen changes while drawing,
    // not its pixels.
    std::vector<tpic_frame_source> body(6 * frames_per_facing, frame(true)), heads(72, frame(false));
    dir.write("body.gmz", encode_picset('Z', body));
    dir.write("head.gmz", encode_picset('Z', heads));
    tdefclass& soldier = def_human.classes[1];
    soldier.class_type = 1;
    soldier.anim_count = frames_per_facing;
    soldier.attack_count = 1;
    // Index 1 is the attack that active_attack selects for each person below.
    soldier.attacks[1].anim = {0, 1, 1, 1};
    tgraphicset& b = person_body_sets[1][1][1];
    b.set = std::make_unique<TPicSet>("body.gmz");
    person_head_sets[1][1].set = std::make_unique<TPicSet>("head.gmz");
    install_object_drawing_hooks();
    std::vector<std::unique_ptr<tclovek>> people;
    for (int32_t i = 0; i < 1000; ++i) {
        auto p = std::make_unique<tclovek>();
        // Ids run from 1 to 1000, so no person has id 0.
        p->id = static_cast<int16_t>(i + 1);
        p->kind = kind_person;
        p->class_ = 1;
        p->nation = 1;
        p->sex = 1;
        p->color_digit = 1;
        p->active_attack = 1;
        // Rows of 40 people: person 999 stands at x 39, y 24.
        p->x = i % 40;
        p->y = i / 40;
        p->dir = static_cast<uint8_t>(i % 6);
        // Three actions in turn; only those with action 9 aim. As the facing is i % 6, each action
        // meets just two facings, for example action 2 with facings 0 and 3.
        p->action = i % 3 == 0 ? 2 : i % 3 == 1 ? 9 : 19;
        p->aiming = i % 3 == 1;
        p->attack_anim = 1;
        p->action_duration = 16;
        p->body_palette = std::make_unique<uint16_t[]>(512);
        p->head_palette = std::make_unique<uint16_t[]>(512);
        // Writes from_screen_x and from_screen_y, from which the next lines derive the end of the
        // step, so it must come first.
        hex_screen_xy_checked(p->x, p->y, p->from_screen_x, p->from_screen_y);
        p->to_screen_x = p->from_screen_x + 28;
        p->to_screen_y = p->from_screen_y;
        people.push_back(std::move(p));
    }
    double seconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (auto& p : people) {
            // Runs from 1 to 16 to match action_duration: frame 15 gives 16, frame 16 starts again
            // at 1. With the 36 aim directions the combination repeats after 144 frames.
            p->action_progress = int32_t(frames % 16) + 1;
            p->aim_dir = static_cast<int8_t>(frames % 36);
            draw_person_object(p.get(), object_visible);
        }
        // Advanced once all people are drawn, so everyone in a frame sees the same counter value.
        ++animation_frame_counter;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
        benchmark::ClobberMemory();
    }
    state.counters["ms_per_frame"] = frames > 0 ? seconds / double(frames) * 1000.0 : 0.0;
    // Time per frame over 1/60 s: 5 ms gives 0.3.
    state.counters["frame_ratio"] = frames > 0 ? (seconds / double(frames)) / (1.0 / 60.0) : 0.0;
    // The pictures are freed explicitly while the people who hold them still exist and the drawing
    // hooks are still installed.
    for (auto& p : people) free_object_pictures(p->picture, p->old_picture);
    clear_object_drawing_hooks();
    // The sets are globals that outlive this function; emptying them here drops them before dir is
    // destroyed on return.
    b = {};
    person_head_sets[1][1] = {};
}
BENCHMARK(BM_people_changing_every_frame)->Unit(benchmark::kMillisecond);

}  // namespace
