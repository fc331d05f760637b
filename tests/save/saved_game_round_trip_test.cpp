// The demo mission saved in the middle and loaded again continues as the uninterrupted game does
// (the same world hash every later tick), and a save of the loaded game holds what the first save
// held: units in many states, hits in flight, bases, group commands, waiting script threads, the
// dialog log and a campaign-state file.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "base/pak.hpp"
#include "base/settings_tree.hpp"
#include "groups/group_commands.hpp"
#include "groups/group_registry.hpp"
#include "platform/program_dir.hpp"
#include "save/campaign_state.hpp"
#include "save/world_state_hooks.hpp"
#include "save/game_start.hpp"
#include "save/saved_game_loader.hpp"
#include "save/saved_game_writer.hpp"
#include "script/group_command_script.hpp"
#include "sim/game_session.hpp"
#include "sim/hits.hpp"
#include "sim/side_statistics.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "game/headless_run.hpp"
#include "world/bases.hpp"
#include "world/definition_loader.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

constexpr int32_t save_tick = 700;
constexpr int32_t total_ticks = 1400;
constexpr int32_t command_tick = 300;

// The first unit of the side, in id order; nil when it has none.
pjednotka first_unit_of(uint8_t side, uint8_t kind) {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (u && u->side == side && u->kind == kind && !u->dead_unit) return u;
    }
    return nullptr;
}

// One maker per group-command kind; each makes a command that lives past the save.
const std::vector<std::function<void()>> group_command_makers = {
    [] {  // Registry: the side of the first person
        if (pjednotka u = first_unit_of(1, kind_person)) {
            tmc& mc = new_mc(mc_kind_registry, 128);
            mc_registry_create(mc.id % 256, u->side, nullptr);
        }
    },
    [] {  // Custom: the first person and vehicle of side 1
        ZuveValueHolder units;
        std::vector<int32_t> ids;
        for (uint8_t kind : {kind_person, kind_vehicle})
            if (pjednotka u = first_unit_of(1, kind)) ids.push_back(u->id);
        set_int_list(units.v, ids);
        tmc& mc = new_mc(mc_kind_custom, 5);
        mc_set_units(mc, units.v.payload.first, false);
    },
};

std::map<std::string, std::string> pack_entries(const fs::path& pack) {
    TPak pak("savepak", "", "|" + pack.string());
    std::map<std::string, std::string> entries;
    for (size_t i = 0; i < pak.directory_count(); ++i) {
        const std::string name = pak.directory_entry(i).name;
        entries[name] = pak.LoadFile(name).value_or("<unreadable>");
    }
    return entries;
}

class SavedGameRoundTrip : public ::testing::Test {
protected:
    SavedGameRoundTrip() : previous_(platform::program_dir()) {
        test::copy_demo_data(dir_.path());
        platform::set_program_dir(dir_.path());
        previous_profiles_ = user_profiles_dir;
        user_profiles_dir = dir_.path() / "UserProfiles";
    }
    ~SavedGameRoundTrip() override {
        user_profiles_dir = previous_profiles_;
        platform::set_program_dir(previous_);
    }
    static const theadlessscenario& demo() { return *find_headless_scenario("demo1"); }
    fs::path games() const { return dir_.path() / "UserProfiles" / "normal" / "Player" / "GameSaves"; }

    // The same changes in every run that passes the tick: the group commands, and shots at a
    // person of side 2 that are still in flight when the game is saved.
    static void before_tick(int32_t tick) {
        if (tick == command_tick)
            for (const auto& make : group_command_makers) make();
        if (tick == save_tick - 5) {
            pjednotka attacker = first_unit_of(1, kind_person);
            pjednotka target = first_unit_of(2, kind_person);
            if (attacker && target) {
                queue_hit_after(30, 1, attacker, tdamage{0, 40, 40, 40}, target->x, target->y, 6);
                queue_hit(tick + 40, 1, nullptr, tdamage{0, 10, 10, 10}, target->x, target->y, 6);
            }
        }
    }

    test::TempDir dir_;
    fs::path previous_;
    fs::path previous_profiles_;
};

TEST_F(SavedGameRoundTrip, LoadedGameContinuesAsTheUninterruptedOne) {
    ASSERT_TRUE(find_headless_scenario("demo1"));
    struct Seen {
        int32_t commands = 0;
        int32_t hits = 0;
        int32_t bases = 0;
        size_t dialog_lines = 0;
    } at_save;
    // The game that saves goes on: a save carries the generator's state into stream 1 of the
    // running game as well, so this is the game the loaded one must follow.
    theadlessoptions first;
    first.ticks = total_ticks;
    first.state_lines = true;
    first.save_at = save_tick;
    first.before_tick = before_tick;
    first.save_world = [&](int32_t) {
        select_profile(u"Player");
        for (int32_t s = 0; s < mc_pool_size; ++s) at_save.commands += mc_pool[static_cast<size_t>(s)].kind != 0;
        pending_hit_list().each([&](const tsavedhit&) { ++at_save.hits; });
        at_save.bases = base_count;
        dialog_log.push_back(TDialogLog{u"Saved here", 4, 2, 5, 6});
        at_save.dialog_lines = dialog_log.size();
        // A campaign-state file goes with the save.
        campaign_state_file = (dir_.path() / "state.txt").string();
        ZuveValueHolder value;
        set_var_int(value.v, 7);
        save_campaign_variable("carried", value.v, 0);
        ASSERT_TRUE(WriteSaveGame("Round"));
    };
    const std::vector<theadlesstick> reference = record_headless(demo(), first);
    ASSERT_EQ(reference.size(), static_cast<size_t>(total_ticks));
    const std::vector<theadlesstick> rest(reference.begin() + save_tick, reference.end());
    EXPECT_EQ(at_save.commands, static_cast<int32_t>(group_command_makers.size()));
    EXPECT_GT(at_save.bases, 0);
    EXPECT_EQ(at_save.hits, 2);

    bool opened_paks = false;
    theadlessoptions second;
    second.seed = 99;  // the streams come from the save
    second.ticks = total_ticks - save_tick;
    second.state_lines = true;
    second.restore_world = [&] {
        opened_paks = !game_pak;
        if (opened_paks) open_data_paks();
        clear_game_definitions();
        load_game_definitions();
        select_profile(u"Player");
        install_game_start_hooks();
        start_saved_game("Round");
        EXPECT_EQ(dialog_log.size(), at_save.dialog_lines);
        EXPECT_TRUE(campaign_variable_exists("carried", 1) || campaign_variable_exists("carried", 0));
        // Saved again at once, the loaded game gives the same files (the second save records that
        // the game was loaded).
        ASSERT_TRUE(WriteSaveGame("Again"));
        auto once = pack_entries(games() / "Round");
        auto twice = pack_entries(games() / "Again");
        std::string& description = twice["description.txt"];
        const size_t loaded = description.find("SAVED_AND_LOADED ");
        ASSERT_NE(loaded, std::string::npos);
        description.erase(loaded, 17);
        for (const auto& [name, data] : once) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(twice.count(name));
            EXPECT_TRUE(twice[name] == data);
        }
        EXPECT_EQ(once.size(), twice.size());
    };
    second.before_tick = [&](int32_t tick) {
        if (tick == save_tick) first_tick_setup();  // the start of a loaded game: the player's options
        demo().orders(tick);
    };
    const std::vector<theadlesstick> continued = record_headless(demo(), second);
    if (opened_paks) free_data_files();
    EXPECT_EQ(compare_headless_runs(rest, continued), "");
}

// The Battle mission saved at several ticks (a turret in its volley, shots in the air, units on
// guard and in a gallop) continues as the uninterrupted game for the next ticks.
TEST_F(SavedGameRoundTrip, BattleContinuesFromEverySaveTick) {
    const theadlessscenario* battle = find_headless_scenario("battle");
    ASSERT_NE(battle, nullptr);
    constexpr int32_t after = 200;
    for (const int32_t at : {200, 400, 700, 1000}) {
        SCOPED_TRACE(at);
        const std::string name = "Battle" + std::to_string(at);
        theadlessoptions first;
        first.ticks = at + after;
        first.state_lines = true;
        first.save_at = at;
        first.save_world = [&](int32_t) {
            select_profile(u"Player");
            ASSERT_TRUE(WriteSaveGame(name));
        };
        const std::vector<theadlesstick> reference = record_headless(*battle, first);
        ASSERT_EQ(reference.size(), static_cast<size_t>(at + after));
        const std::vector<theadlesstick> rest(reference.begin() + at, reference.end());

        bool opened_paks = false;
        theadlessoptions second;
        second.seed = 99;  // the streams come from the save
        second.ticks = after;
        second.state_lines = true;
        second.restore_world = [&] {
            opened_paks = !game_pak;
            if (opened_paks) open_data_paks();
            clear_game_definitions();
            load_game_definitions();
            select_profile(u"Player");
            install_game_start_hooks();
            start_saved_game(name);
        };
        second.before_tick = [&](int32_t tick) {
            if (tick == at) first_tick_setup();
            battle->orders(tick);
        };
        const std::vector<theadlesstick> continued = record_headless(*battle, second);
        if (opened_paks) free_data_files();
        EXPECT_EQ(compare_headless_runs(rest, continued), "");
    }
}

}  // namespace
}  // namespace vnta
