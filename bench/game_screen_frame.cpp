// The in-game screen's frame hook without the map view and without the simulation: one tick due
// per frame (a tick that does nothing), the game frame left out, four message lines and the
// command hint shown, against the 16.7 ms frame budget. Reports ms per frame and the share of a
// 60 Hz frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gfx/surface.hpp"
#include "gfx/ui_definitions.hpp"
#include "platform/clock.hpp"
#include "screen/game_screen.hpp"
#include "screen/game_window.hpp"
#include "support/font_file.hpp"
#include "support/temp_dir.hpp"
#include "ui/control.hpp"
#include "ui/screen_modes.hpp"
#include "ui/ui_fonts.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_record.hpp"
#include "zuve/mission_variables.hpp"

namespace {

using namespace vnta;

std::string bench_font() {
    std::vector<test::FontGlyph> glyphs;
    for (uint16_t c = 32; c < 127; ++c) {
        std::vector<std::string> rows;
        for (int y = 0; y < 12; ++y) rows.push_back((c + y) % 3 == 0 ? "#.#.#.#" : ".#.#.#.");
        glyphs.push_back(test::drawn_glyph(c, rows));
    }
    return test::font_file_bytes("bench font", 12, 12, glyphs);
}

void empty_tick() { ++game_tick; }
void no_frame() {}
void no_scroll(int32_t) {}
void no_sleep(uint32_t) {}

void game_screen_frame_hook(benchmark::State& state) {
    test::TempDir dir(true);
    dir.write("fonts/tahoma_bold_10", bench_font());
    list_font_files();
    init_surfaces();
    std::vector<uint16_t> memory(1024 * 768);
    TSurf back("BackSurface");
    back.WrapDisplaySurface(memory.data(), 1024, 768, 1024 * 2, tsurface_role::back);
    back_surface = &back;
    screen_width = 1024;
    screen_height = 768;
    screen_modes.modes[3] = {1024, 768};
    create_desktop(1024, 768);
    const tgamescreensteps saved = game_screen_steps;
    game_screen_steps.game_tick = empty_tick;
    game_screen_steps.game_frame = no_frame;
    game_screen_steps.scroll_view = no_scroll;
    game_screen_steps.sleep = no_sleep;
    auto* screen = TDXControl::Create<TGameScreen>(desktop, 0, 0, 1024, 768, u"GameScreen");
    screen->Show();
    game_running = true;
    game_tick = 100;
    for (int k = 0; k < 4; ++k) screen->AddMessageLine(u"A message line of the log, long enough to wrap once or twice", 21 + k);
    show_command_hint(u"The command hint", 0);
    for (auto _ : state) {
        frame_schedule.next_tick_due = platform::tick_count();  // exactly one tick due
        screen->FrameTick();
        benchmark::DoNotOptimize(game_tick);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] =
        benchmark::Counter(iterations / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["share_of_60hz_frame"] =
        benchmark::Counter(iterations / 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    game_running = false;
    game_tick = 0;
    screen->Destroy();
    game_screen_steps = saved;
    free_desktop();
    back_surface = nullptr;
    close_surfaces();
    free_ui_fonts();
}
BENCHMARK(game_screen_frame_hook)->Unit(benchmark::kMicrosecond);

}  // namespace
