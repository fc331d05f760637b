// The moves of people start in the tick itself: the demo mission run as the server and vtsim run
// it (no presentation) and as the game runs it (the map view's tick step starting the moves of
// the people it draws, and drawing them) gives the same checksum on every tick; started only
// behind the map view's hook, the moves would draw stream 4 in the game alone and the two would
// part.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/headless_run.hpp"
#include "platform/program_dir.hpp"
#include "render/draw_people.hpp"
#include "render/graphics_sets.hpp"
#include "render/object_drawing.hpp"
#include "sim/game_session.hpp"
#include "sim/object_moves.hpp"
#include "sim/presentation_hooks.hpp"
#include "support/demo_data.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

constexpr int32_t run_ticks = 1200;

// What the map view does every tick: start the move of each placed person whose action started
// and was not started yet (the drawing's own call).
void view_starts_moves() {
    for (int32_t id = 1; id <= jednotky_max_id && id <= max_units; ++id) {
        pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (u && u->placed && u->kind == kind_person && u->action_started) start_person_move(u);
    }
}

// The same, then every placed person drawn with the demo pictures (the object pass: its move,
// progress, aiming and parts), its pictures dropped again.
void view_draws_people() {
    view_starts_moves();
    for (int32_t id = 1; id <= jednotky_max_id && id <= max_units; ++id) {
        pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u->kind != kind_person) continue;
        load_person_pictures(u);
        draw_person_object(u, object_visible);
        ++animation_frame_counter;
        free_object_pictures(u->picture, u->old_picture);
    }
}

class ObjectMovesHeadless : public ::testing::Test {
protected:
    ObjectMovesHeadless() : previous_(platform::program_dir()) {
        platform::set_program_dir(test::demo_data_folder());
    }
    ~ObjectMovesHeadless() override {
        tick_steps = default_tick_steps();
        platform::set_program_dir(previous_);
    }
    std::vector<theadlesstick> run(bool with_view, bool drawing = false) {
        const theadlessscenario* s = find_headless_scenario("demo1");
        EXPECT_TRUE(s);
        theadlessoptions options;
        options.ticks = run_ticks;
        options.state_lines = true;
        options.before_tick = [with_view, drawing](int32_t tick) {
            if (with_view) presentation_hooks.view_tick_step = drawing ? &view_draws_people : &view_starts_moves;
            // The mission's people rarely rest: now and then the first of them kneels (an
            // animation action, whose variant comes from stream 4), the same in both runs.
            if (tick % 150 != 100) return;
            for (int32_t id = 1; id <= jednotky_max_id && id <= max_units; ++id) {
                pjednotka u = Jednotky[static_cast<size_t>(id)];
                if (u && u->placed && u->kind == kind_person && u->hp > 0 && !u->dying) {
                    u->action = 15;
                    u->action_started = 1;
                    u->action_progress = 0;
                    u->action_duration = 12;
                    break;
                }
            }
        };
        return s ? record_headless(*s, options) : std::vector<theadlesstick>{};
    }
    std::filesystem::path previous_;
};

TEST_F(ObjectMovesHeadless, GameAndServerAgreeOnEveryTick) {
    const auto server = run(false);
    const auto game = run(true);
    ASSERT_EQ(server.size(), static_cast<size_t>(run_ticks));
    EXPECT_EQ(compare_headless_runs(server, game), "");

    // Drawing the people changes nothing the checksum sees.
    install_object_drawing_hooks();
    const auto drawn = run(true, true);
    clear_object_drawing_hooks();
    free_game_graphics();
    EXPECT_EQ(compare_headless_runs(server, drawn), "");

    // The same moves started behind the hook alone: the game's draws part it from the server.
    tick_steps.start_object_moves = [] {};
    const auto server_without = run(false);
    const auto game_without = run(true);
    EXPECT_NE(compare_headless_runs(server_without, game_without), "");
}

}  // namespace
}  // namespace vnta
