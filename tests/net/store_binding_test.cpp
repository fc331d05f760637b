// The store library's binding and the achievements, with our stand-in libraries (tools/vtsteam):
// the shipped one, whose Init answers 0, and the test library the environment steers, with its
// variants that leave functions out. The test library logs every call it gets and keeps the
// unlocked achievements in a state file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/log_channels.hpp"
#include "base/mod_state.hpp"
#include "net/achievements.hpp"
#include "net/store_binding.hpp"
#include "platform/files.hpp"
#include "platform/program_profile.hpp"
#include "script/script_presentation.hpp"
#include "script/script_runner.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// Each case binds one library, steps steam_per_frame by hand in place of a game loop, and judges
// the outcome from the two files the library writes and from the achievement manager's own
// entries. The environment and the program arguments have to be set before binding where the start
// depends on them, since Init already runs inside bind_steam_library. Achievement requests made in
// between wait in the manager until a frame carries them to the library. The binding, the manager,
// the arguments and mod_active are shared by the whole process, so the fixture resets them around
// every case.
fs::path test_library(const std::string& variant = "") {
    return fs::read_symlink("/proc/self/exe").parent_path() / ("libVTSteamTest" + variant + ".so");
}
fs::path shipped_library() { return test::built_program("libVTSteam.so"); }

// Cleared before and after every case. A variable missing from this list would keep its value and
// steer the cases that run later in the same process.
const char* const steered[] = {"VTSTEAM_TEST_INIT", "VTSTEAM_TEST_USER", "VTSTEAM_TEST_PLAYERS",
                               "VTSTEAM_TEST_REFUSE", "VTSTEAM_TEST_STATE", "VTSTEAM_TEST_LOG"};

class StoreBinding : public ::testing::Test {
protected:
    // The clearing loop has to come first, as it would also remove the log and state paths set
    // after it.
    void SetUp() override {
        for (const char* name : steered) ::unsetenv(name);
        ::setenv("VTSTEAM_TEST_LOG", log_.c_str(), 1);
        ::setenv("VTSTEAM_TEST_STATE", state_.c_str(), 1);
        // Kept because the achclear case replaces the arguments of the whole process.
        saved_arguments_ = program_arguments();
        mod_active = false;
    }
    void TearDown() override {
        // A case that has already unbound comes here a second time, so unbinding with nothing
        // bound has to be accepted.
        unbind_steam_library();
        for (const char* name : steered) ::unsetenv(name);
        set_program_arguments(saved_arguments_);
        mod_active = false;
    }

    // The calls the library got since the last look, a line each.
    std::vector<std::string> calls() {
        const std::vector<std::string> all = test::lines_of(platform::read_file(log_).value_or(""));
        // With three lines seen and five in the log, the last two are returned. The min keeps the
        // start inside the list should the log be shorter than at the last look.
        std::vector<std::string> fresh(all.begin() + std::ptrdiff_t(std::min(seen_, all.size())), all.end());
        seen_ = all.size();
        return fresh;
    }
    static size_t count(const std::vector<std::string>& lines, const std::string& prefix) {
        size_t n = 0;
        // A search limited to position 0 matches at the start of the line alone. Callers end the
        // prefix with a space, so that a longer function name is not counted with it.
        for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    // A state file that does not exist yet reads as no achievements unlocked.
    std::vector<std::string> unlocked() const {
        return test::lines_of(platform::read_file(state_).value_or(""));
    }
    // Pending readings, unlocks and the library's callbacks move on through these calls, so a test
    // decides exactly how many frames pass between two looks at the log.
    void frames(int n) {
        for (int i = 0; i < n; ++i) steam_per_frame();
    }

    // Has to stay above the two paths: members are initialised in the order of their declaration,
    // and both are built from this folder.
    test::TempDir dir_;
    fs::path log_ = dir_.path() / "calls.txt";
    fs::path state_ = dir_.path() / "state.txt";
    // The number of log lines calls() has already handed out.
    size_t seen_ = 0;
    std::vector<std::string> saved_arguments_;
};

TEST_F(StoreBinding, AnInactiveStoreRegistersNothingAndIsNeverAsked) {
    ::setenv("VTSTEAM_TEST_INIT", "0", 1);
    bind_steam_library(test_library());
    EXPECT_FALSE(steam_active);
    EXPECT_EQ(calls(), (std::vector<std::string>{"Init"}));
    // The hook may be used while the store is off. The request must not reach the library, which
    // the empty log after five frames shows.
    zuve_presentation_hooks.set_achievement("ACH_EON");
    frames(5);
    EXPECT_TRUE(calls().empty());  // no callback, no reading, no unlock
    EXPECT_FALSE(achievement_manager->ready());
    unbind_steam_library();
    EXPECT_TRUE(calls().empty());  // no shutdown either

    // The shipped library: off, and quiet.
    bind_steam_library(shipped_library());
    EXPECT_FALSE(steam_active);
    EXPECT_EQ(steam_user_name(), u"");
    // Starts as true, so that false afterwards proves the failing call still writes its output.
    bool state = true;
    EXPECT_FALSE(steam_get_achievement("ACH_EON", state));
    EXPECT_FALSE(state);
    EXPECT_FALSE(steam_set_achievement("ACH_EON"));
    frames(3);
    EXPECT_FALSE(achievement_manager->ready());
}

TEST_F(StoreBinding, AnUnlockBeforeTheFirstCallbackGoesOutOnTheFirstFrameAfterIt) {
    ::setenv("VTSTEAM_TEST_PLAYERS", "42", 1);
    bind_steam_library(test_library());
    EXPECT_TRUE(steam_active);
    // Both callbacks are registered while binding, before any frame. Number 0 starts the reading
    // of the achievements, number 1 brings the count of players.
    EXPECT_EQ(calls(), (std::vector<std::string>{"Init", "SetCallback 0", "SetCallback 1"}));
    zuve_presentation_hooks.set_achievement("ACH_CAP");
    zuve_presentation_hooks.set_achievement("ACH_UNKNOWN");  // not in the list: ignored
    EXPECT_EQ(achievement_manager->Find("ACH_UNKNOWN"), -1);
    EXPECT_FALSE(achievement_manager->ready());
    frames(1);
    const std::vector<std::string> first = calls();
    // One frame does everything in a fixed order: it asks for the 32 registered ids from the first
    // on, requests the players' number, and sends the waiting unlock last.
    EXPECT_EQ(count(first, "GetAchievement "), 32u);
    EXPECT_EQ(first.front(), "GetAchievement ACH_EON");
    EXPECT_EQ(count(first, "RequestNumberOfCurrentPlayers"), 1u);
    EXPECT_EQ(first.back(), "SetAchievement ACH_CAP");
    EXPECT_EQ(count(first, "SetAchievement "), 1u);
    EXPECT_EQ(unlocked(), (std::vector<std::string>{"ACH_CAP"}));
    EXPECT_EQ(current_players_text, "42");
    EXPECT_TRUE(achievement_manager->ready());
    // Not dirty means that no entry is waiting for a reading or an unlock, so later frames have
    // nothing to send.
    EXPECT_FALSE(achievement_manager->dirty());
    // The players' number asked for comes with callback 1 on the next frame.
    ::setenv("VTSTEAM_TEST_PLAYERS", "43", 1);
    frames(1);
    EXPECT_EQ(current_players_text, "43");
    frames(3);
    EXPECT_TRUE(calls().empty());  // nothing pending: nothing asked
    unbind_steam_library();
    EXPECT_EQ(calls(), (std::vector<std::string>{"Shutdown"}));
    EXPECT_FALSE(steam_active);
    EXPECT_EQ(current_players_text, "");
}

TEST_F(StoreBinding, ARefusedUnlockIsTriedEveryFrameUntilAccepted) {
    ::setenv("VTSTEAM_TEST_REFUSE", "3", 1);
    bind_steam_library(test_library());
    frames(1);  // the reading
    // The result is dropped on purpose: the call moves seen_ past the lines of the start and the
    // reading.
    calls();
    achievement_manager->Unlock("ACH_EON");
    frames(6);
    // Three refusals and one acceptance make four calls. Six frames leave room for more, so a
    // fifth line would show an accepted unlock being sent again.
    EXPECT_EQ(calls(), std::vector<std::string>(4, "SetAchievement ACH_EON"));
    EXPECT_EQ(unlocked(), (std::vector<std::string>{"ACH_EON"}));
    EXPECT_TRUE(achievement_manager->entries()[0].unlocked);
    EXPECT_EQ(achievement_manager->entries()[0].pending, ach_none);
}

TEST_F(StoreBinding, WithAchclearEveryReadingLocksEverything) {
    // The word is found in second place and in mixed case. The arguments are set before binding,
    // and the second half of the case binds anew after changing them.
    set_program_arguments({"LOG", "achClear"});
    platform::write_file_atomic(state_, "ACH_EON\nACH_FRWL\n");
    bind_steam_library(test_library());
    frames(1);
    std::vector<std::string> got = calls();
    // One call for every entry, though the state file held just two unlocked ones: the clearing
    // does not look at the state first.
    EXPECT_EQ(count(got, "ClearAchievement "), 32u);
    EXPECT_TRUE(unlocked().empty());
    // Clearing belongs to the reading, so an unlock made after it holds until the next reading.
    achievement_manager->Unlock("ACH_MED");
    frames(1);
    EXPECT_EQ(unlocked(), (std::vector<std::string>{"ACH_MED"}));
    // The next reading locks it again, with all the others.
    achievement_manager->ReadAll();
    frames(1);
    got = calls();
    EXPECT_EQ(count(got, "ClearAchievement "), 32u);
    EXPECT_TRUE(unlocked().empty());
    // The manager's own copies have to agree with the emptied state file.
    for (const TAch& a : achievement_manager->entries()) EXPECT_FALSE(a.unlocked) << a.id;

    // Without the word a reading takes the library's states.
    unbind_steam_library();
    set_program_arguments({"LOG"});
    platform::write_file_atomic(state_, "ACH_FRWL\n");
    bind_steam_library(test_library());
    frames(1);
    EXPECT_EQ(count(calls(), "ClearAchievement "), 0u);
    // ACH_FRWL is the last of the 32 entries and ACH_EON the first, so one unlocked and one locked
    // state are both seen to be taken over.
    EXPECT_TRUE(achievement_manager->entries().back().unlocked);
    EXPECT_FALSE(achievement_manager->entries().front().unlocked);
}

TEST_F(StoreBinding, WithoutSetCallbackTheAchievementsAreNeverRead) {
    bind_steam_library(test_library("NoCallback"));
    // Init alone decides whether the store is active. Without the callback the manager does not
    // become ready, and the unlock below stays held back.
    EXPECT_TRUE(steam_active);
    EXPECT_EQ(calls(), (std::vector<std::string>{"Init"}));
    achievement_manager->Unlock("ACH_EON");
    frames(5);
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(achievement_manager->ready());
    EXPECT_TRUE(unlocked().empty());
}

TEST_F(StoreBinding, TheUserNameIsDecodedAndEmptyWithoutOne) {
    ::setenv("VTSTEAM_TEST_USER", "Spieler \xC3\x84", 1);
    bind_steam_library(test_library());
    // The two bytes C3 84 are UTF-8 for the single character U+00C4.
    EXPECT_EQ(steam_user_name(), u"Spieler \u00C4");
    ::unsetenv("VTSTEAM_TEST_USER");
    // The name is asked for at every call and not kept from the binding, so the change shows while
    // the library stays bound.
    EXPECT_EQ(steam_user_name(), u"");  // the library gives null
    unbind_steam_library();
    // An inactive store is still asked for the name.
    ::setenv("VTSTEAM_TEST_INIT", "0", 1);
    ::setenv("VTSTEAM_TEST_USER", "Offline", 1);
    bind_steam_library(test_library());
    EXPECT_EQ(steam_user_name(), u"Offline");
    unbind_steam_library();
    ::unsetenv("VTSTEAM_TEST_INIT");
    bind_steam_library(test_library("NoUserName"));
    EXPECT_EQ(steam_user_name(), u"");
}

TEST_F(StoreBinding, ThePlayersTextIsMinusOneWithoutTheFunction) {
    bind_steam_library(test_library("NoPlayers"));
    frames(1);  // the first callback reads the achievements, then the players
    // The missing function must not hold up the achievements, which are read in the same callback.
    EXPECT_TRUE(achievement_manager->ready());
    EXPECT_EQ(current_players_text, "-1");
    EXPECT_EQ(read_current_players(), -1);
}

TEST_F(StoreBinding, TheScriptsBuiltInUnlocksOnlyWithoutAMod) {
    bind_steam_library(test_library());
    frames(1);
    calls();
    // The two runs use different ids and the log is compared after both, so an unlock let through
    // under the mod would show by its name, even if it went out a frame late.
    for (const bool with_mod : {true, false}) {
        mod_active = with_mod;
        ScriptRunner runner;
        runner.load(std::string("starting begin SetAchievement('") + (with_mod ? "ACH_MOTRF" : "ACH_GOTA") + "'); end;");
        runner.run_ticks(1);
        frames(1);
    }
    EXPECT_EQ(calls(), (std::vector<std::string>{"SetAchievement ACH_GOTA"}));
    EXPECT_EQ(unlocked(), (std::vector<std::string>{"ACH_GOTA"}));
}

TEST_F(StoreBinding, TheManagerKnowsItsIdsInOrder) {
    // A manager of its own, without library calls, independent of the bound one.
    TAchManager manager({}, false);
    ASSERT_EQ(manager.entries().size(), 32u);
    EXPECT_EQ(manager.Find("ACH_EON"), 0);
    EXPECT_EQ(manager.Find("ACH_GAME"), 27);
    EXPECT_EQ(manager.Find("ACH_FRWL"), 31);
    EXPECT_EQ(manager.Find("ach_eon"), -1);  // exact
    manager.Register("ACH_EON");
    // With the id registered twice, Find gives the lower index.
    EXPECT_EQ(manager.Find("ACH_EON"), 0);  // the first
    manager.Unlock("ACH_NONE");
    EXPECT_FALSE(manager.dirty());
    // Without calls every reading fails: each entry waits to be read again.
    manager.ReadAll();
    // Ready tells that a reading was made, not that it succeeded. The failed entries keep the
    // manager dirty.
    EXPECT_TRUE(manager.ready());
    EXPECT_TRUE(manager.dirty());
    EXPECT_EQ(manager.entries()[5].pending, ach_read);
}

// The exit check runs the call in a child process, so the test program itself goes on, and matches
// the message against the child's error output. The suite has a name of its own because TEST and
// TEST_F cannot share one.
TEST(StoreBindingExit, AMissingLibraryEndsTheProgram) {
    EXPECT_EXIT(bind_steam_library("/nonexistent/libVTSteam.so"), ::testing::ExitedWithCode(fatal_exit_code),
                "Cannot load VTSteam.dll");
}

}  // namespace
}  // namespace vnta
