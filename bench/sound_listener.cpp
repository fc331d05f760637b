// The sound listener's update with 2,000 units on the map, half of them with a sound in slot A
// or B, and four area sounds, against the 16.7 ms frame budget (it runs at most every 300 ms).
// The sound system has no device; its thread counts as running, so every move is queued as a
// command, and the queue is emptied after each update as the mixing thread would.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <vector>

#include "base/random_streams.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "support/box_area.hpp"
#include "support/test_world.hpp"

namespace {

using namespace vnta;

constexpr double frame_budget = 0.0167;  // seconds

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_UpdateSoundListener2000Units(benchmark::State& state) {
    test::TestWorld world(120, 120);
    init_random_streams(3);
    sound_system = std::make_unique<TSoundSystem>();
    std::vector<pjednotka> units;
    while (units.size() < 2000) {
        const int32_t y = 2 + random_draw(116);
        const int32_t x = map_geometry->hex_first_col[static_cast<size_t>(y)] + 2 + random_draw(116);
        if (hex_rows[y][x].occupant) continue;
        pjednotka u = world.person(x, y, 1);
        if (units.size() % 2 == 0) u->sound_slots[sound_slot_a] = static_cast<int32_t>(units.size() + 1);
        units.push_back(u);
    }
    test::make_box_area(40, 40, 20, 20);
    for (int32_t i = 0; i < 4; ++i) area_sounds.emplace_back(5000 + i, 1);
    view = {1000, 800, 800, 600, 800, 600};
    sound_system->thread_running = true;
    double seconds = 0;
    for (auto _ : state) {
        const double start = thread_seconds();
        update_sound_listener(false);
        seconds += thread_seconds() - start;
        std::lock_guard lock(sound_system->command_mutex);
        sound_system->commands.clear();
    }
    const double per_iteration = seconds / static_cast<double>(state.iterations());
    state.counters["ms"] = per_iteration * 1000;
    state.counters["budget_ratio"] = per_iteration / frame_budget;  // below 1 fits
    sound_system->thread_running = false;
    area_sounds.clear();
    for (pjednotka u : units) u->sound_slots.fill(-1);
    sound_system.reset();
}
BENCHMARK(BM_UpdateSoundListener2000Units)->Unit(benchmark::kMillisecond);

}  // namespace
