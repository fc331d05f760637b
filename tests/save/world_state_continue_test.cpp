// A game written in the middle and read into a cleared world continues as the uninterrupted game
// does: the same synchronisation checksum at every later tick.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/save_stream.hpp"
#include "save/world_state.hpp"
#include "world/game_globals.hpp"
#include "world/sim_globals.hpp"
#include "support/temp_dir.hpp"
#include "sim/experience.hpp"
#include "sim/game_session.hpp"
#include "support/test_world.hpp"
#include "game/headless_run.hpp"
#include "world/def_people.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_record.hpp"
#include <cstdio>

namespace vnta {
namespace {

constexpr int32_t seed = 11;
constexpr int32_t total_ticks = 1000;
constexpr int32_t save_tick = 500;

// What the mission start derives after a read: the flat ground's terrain values of the built-in
// worlds, and the shown sides.
void prepare_loaded_world() {
    const tmapgeometry* m = map_geometry;
    ASSERT_NE(m, nullptr);
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
            thex& h = hex_rows[y][x];
            h.ground_mix = 0;
            h.blocking_flags = 0;
            h.vehicle_terrain.fill(4);
        }
    }
    update_side_visibility();
}

// The person classes a mission's definitions give, for both runs (the loader creates people
// through the creation checks); restored afterwards.
class ClassDefinitions {
public:
    ClassDefinitions() : saved_(std::make_unique<tdefhuman>(def_human)), saved_max_(def_classes_max) {
        def_classes_max = def_classes_last;
        for (int32_t c = 1; c <= def_classes_last; ++c)
            def_human.classes[static_cast<size_t>(c)].class_type = test::test_class_types[c];
    }
    ~ClassDefinitions() {
        def_human = *saved_;
        def_classes_max = saved_max_;
    }

private:
    std::unique_ptr<tdefhuman> saved_;
    int32_t saved_max_;
};

// The built-in world gives its people skill levels without the experience behind them; a saved
// person keeps its experience and its levels follow from it. Both runs start from such people.
void derive_skills(int32_t tick) {
    if (tick != 0) return;
    for (int32_t id = 1; id <= jednotky_max_id; ++id)
        if (pjednotka u = unit_by_id(id)) levels_from_experience(u);
}

TEST(WorldStateContinue, ContinuedGameMatchesTheUninterruptedOne) {
    const theadlessscenario* walk = find_headless_scenario("walk");
    ASSERT_NE(walk, nullptr);
    ClassDefinitions definitions;
    theadlessoptions whole;
    whole.before_tick = derive_skills;
    whole.seed = seed;
    whole.ticks = total_ticks;
    whole.state_lines = true;
    const std::vector<theadlesstick> reference = record_headless(*walk, whole);
    ASSERT_EQ(reference.size(), static_cast<size_t>(total_ticks));
    ASSERT_EQ(reference[save_tick - 1].tick, save_tick);
    const std::vector<theadlesstick> rest(reference.begin() + save_tick, reference.end());

    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        test::TempDir dir(true);
        const char* file = binary ? "map.bin" : "map.txt";
        theadlessoptions first;
        first.seed = seed;
        first.ticks = save_tick;
        first.save_at = save_tick;
        first.before_tick = derive_skills;
        first.save_world = [&](int32_t) {
            save_binary_mode = binary;
            write_world_state("", file);
            save_binary_mode = false;
        };
        record_headless(*walk, first);

        theadlessoptions second;
        second.seed = seed + 1;  // the streams come from the file
        second.ticks = total_ticks - save_tick;
        second.state_lines = true;
        second.restore_world = [&] {
            set_shipped_micrologic();  // definitions, not part of the saved world: as the first run had them
            save_binary_mode = binary;
            read_world_state("", file);
            save_binary_mode = false;
            prepare_loaded_world();
        };
        second.before_tick = [&](int32_t tick) {
            if (tick == save_tick) first_tick_setup();  // the start of a loaded game: the player's options
            walk->orders(tick);
        };
        const std::vector<theadlesstick> continued = record_headless(*walk, second);
        EXPECT_EQ(compare_headless_runs(rest, continued), "");
    }
}

}  // namespace
}  // namespace vnta
