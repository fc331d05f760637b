// init_game_state gives every owner's globals their start values, also after a game spoiled them.
#include "game/game_state_start.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gfx/effect_options.hpp"
#include "zuve/mission_variables.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "sim/game_session.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

// Every value set to something a game could leave behind.
void spoil_start_values(tclovek& some_unit) {
    // Each entry is the opposite of the start value the test expects (true, true, false, true,
    // false), so a reset that skips even one entry fails; the values below differ from their
    // expected ones for the same reason.
    game_options = {0, 0, 1, 0, 1};
    paused_game_speed = 7;
    for (auto& kind : side_restrictions) kind.fill(0);
    allied_victory.fill(0);
    // Points at the test's local record, so init_game_state must clear it before that record goes
    // out of scope.
    command_unit = &some_unit;
    world_loading = true;
    extension_preview = true;
    for (tclovek* scratch : {&scratch_person, &scratch_vehicle, &scratch_building}) {
        // A crate is none of the three kinds expected afterwards, so each scratch record has to
        // get its own kind back.
        scratch->kind = kind_crate;
        scratch->hp = 640;
        scratch->side = 3;
        scratch->ident = "leftover";
    }
    effect_options.fill(false);
    placement_cursor = tplacementcursor{5, 6, 3, true};
}

TEST(GameStateStart, GivesEveryOwnersStartValues) {
    tclovek some_unit;
    spoil_start_values(some_unit);
    init_game_state();

    // The value is a function, read only in the final loop, and int64_t lets flags, counts and the
    // null check share one table.
    struct Case {
        const char* global;
        std::function<int64_t()> value;
        int64_t expected;
    };
    // The expected paused speed of 4 is the current game_speed, which init_game_state copies, so
    // this case needs game_speed to be 4 when the test runs.
    std::vector<Case> cases{
        {"command_unit", [] { return command_unit == nullptr; }, 1},
        {"world_loading", [] { return world_loading; }, 0},
        {"extension_preview", [] { return extension_preview; }, 0},
        {"paused_game_speed", [] { return paused_game_speed; }, 4},
        {"placement_cursor.column", [] { return placement_cursor.column; }, 30},
        {"placement_cursor.row", [] { return placement_cursor.row; }, 40},
        {"placement_cursor.dir", [] { return placement_cursor.dir; }, 0},
        {"placement_cursor.shown", [] { return placement_cursor.shown; }, 0},
    };
    const bool game_option_start[5] = {true, true, false, true, false};
    for (size_t i = 0; i < 5; ++i) {
        // The index is captured by value because the lambda runs after this loop has ended.
        cases.push_back({"game_options", [i] { return game_options[i] != 0; }, game_option_start[i]});
    }
    for (size_t s = 0; s < 9; ++s) {
        cases.push_back({"allied_victory", [s] { return allied_victory[s]; }, 1});
        for (size_t kind = 0; kind < side_restriction_count; ++kind) {
            cases.push_back({"side_restrictions", [kind, s] { return side_restrictions[kind][s]; }, 1});
        }
    }
    for (size_t i = 0; i < effect_option_count; ++i) {
        cases.push_back({"effect_options", [i] { return effect_options[i]; }, 1});
    }
    const struct {
        const tclovek* record;
        uint8_t kind;
    } scratches[] = {{&scratch_person, kind_person}, {&scratch_vehicle, kind_vehicle}, {&scratch_building, kind_building}};
    for (const auto& scratch : scratches) {
        // A plain pointer to the global record, so the lambdas can copy it and read the record
        // later.
        const tclovek* r = scratch.record;
        cases.push_back({"scratch kind", [r] { return r->kind; }, scratch.kind});
        cases.push_back({"scratch hp", [r] { return r->hp; }, 0});
        cases.push_back({"scratch side", [r] { return r->side; }, 0});
        cases.push_back({"scratch ident", [r] { return static_cast<int64_t>(r->ident.size()); }, 0});
    }
    // Many cases share a name, so the index tells them apart: the table starts with 8 cases, so
    // case 10 is game_options[2]. EXPECT_EQ goes on after a failure, so one run reports all wrong
    // values.
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].value(), cases[i].expected) << cases[i].global << " (case " << i << ")";
    }
}

TEST(GameStateStart, KeepsTheCurrentGameSpeedForThePause) {
    const int32_t saved = game_speed;
    // 6 differs from the 4 expected above, so a fixed start value could not pass.
    game_speed = 6;
    init_game_state();
    EXPECT_EQ(paused_game_speed, 6);
    game_speed = saved;
    // Run again so that paused_game_speed also returns to the restored speed and no 6 is left for
    // later tests.
    init_game_state();
    EXPECT_EQ(paused_game_speed, saved);
}

}  // namespace
}  // namespace vnta
