// Saved games: what the writer puts into a save pack (description layout, quick-restart copy, the
// kinds of save names), how it fails without losing the previous save, and what the loader
// restores (quick-restart state, campaign context, flags, files of a packed or unpacked save).
#include "save/saved_game_writer.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "base/pak.hpp"
#include "campaign_fixture.hpp"
#include "platform/files.hpp"
#include "save/dialog_log_file.hpp"
#include "save/game_start.hpp"
#include "save/saved_game_loader.hpp"
#include "zuve/unit_identifiers.hpp"
#include "world/mission_state.hpp"
#include "sim/side_statistics.hpp"
#include "sim/unit_removal.hpp"
#include "support/test_world.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, std::string>;

// Every entry of a pack (path without ".vtp") with its decoded data.
Entries pack_entries(const fs::path& pack) {
    TPak pak("savepak", "", "|" + pack.string());
    Entries entries;
    for (size_t i = 0; i < pak.directory_count(); ++i) {
        const std::string name = pak.directory_entry(i).name;
        // An entry that cannot be decoded keeps its name and gets a marker text as data, so a
        // comparison with the expected data fails there without stopping the helper.
        entries[name] = pak.LoadFile(name).value_or("<unreadable>");
    }
    return entries;
}

// The names come out in the byte order of the map's keys, not in the order of the pack's
// directory, so the expected lists in the tests have to be written sorted.
std::vector<std::string> names_of(const Entries& entries) {
    std::vector<std::string> names;
    for (const auto& [name, data] : entries) names.push_back(name);
    return names;
}

// Fixture that sets up a small world with two units, a mission "Tiny" in a temporary program
// folder, and a game_pak reading from that folder. Writer and loader work on global variables, so
// each test starts and ends with those reset.
class SavedGames : public test::CampaignFolder {
protected:
    void SetUp() override {
        world_ = std::make_unique<test::TestWorld>(12, 12);
        CampaignFolder::SetUp();
        world_->person(3, 3, 1);
        world_->person(5, 4, 2);
        dir_.write("Missions/Tiny/description.txt", "MISSION END_OF_MISSION");
        mission_path = "Tiny";
        // The pack set up before is parked and put back in TearDown, because game_pak is global
        // and this one reads from the test's own folder.
        old_game_pak_ = std::move(game_pak);
        game_pak = std::make_unique<TPak>("test", dir_.path().string(), "");
        reset_flags();
    }
    void TearDown() override {
        reset_flags();
        game_start_hooks = {};
        game_pak = std::move(old_game_pak_);
        world_.reset();
        CampaignFolder::TearDown();
    }
    // Clears the globals that a save records or a load sets. Tests call it between saving and
    // loading, so that a value found afterwards came from the save. It leaves mission_path and
    // campaign_answer alone: a test that depends on those sets them itself.
    static void reset_flags() {
        restart_save_available = false;
        saved_and_loaded = false;
        game_was_paused = false;
        saved_game_paused = false;
        dialog_log.clear();
        free_unit_identifiers();
        campaign_state_file.clear();
        campaign_output_file.clear();
        current_campaign_save = nullptr;
    }
    fs::path games() const { return dir_.path() / "UserProfiles" / "normal" / "Player" / "GameSaves"; }
    // Saves whose name starts with "@" land here without that sign: "@x" becomes x.vtp.
    fs::path temps() const { return dir_.path() / "UserProfiles" / "normal" / "Player" / "TempSaves"; }
    // A pack without a description gives an empty string here, so a search in it finds nothing and
    // the calling check fails.
    std::string description(const fs::path& pack) { return pack_entries(pack)["description.txt"]; }
    // Whether a save's work folder was left behind in `folder`.
    static bool work_folder_left(const fs::path& folder) {
        // Only "temp" followed by a digit counts, such as "temp7". A plain "temp" folder, which
        // one test creates itself, does not. The length is tested first so that the fifth
        // character exists, and the cast keeps isdigit from getting a negative value.
        for (const platform::DirEntry& e : platform::list_folder(folder))
            if (e.is_folder && e.name.size() > 4 && e.name.starts_with("temp") && std::isdigit(static_cast<unsigned char>(e.name[4])))
                return true;
        return false;
    }
    // A quick-restart save as SaveForQuickRestart leaves it.
    void write_quick_restart() {
        // The extra line makes the dialogs.bin of ___tmp differ from that of the saves written
        // after it, where the log is empty again, so a copy can be told from the save's own file.
        dialog_log.push_back(TDialogLog{u"quick", 1, 0, 0, 0});
        // A failed ASSERT leaves only this helper, not the test that called it. The flag below
        // then stays clear.
        ASSERT_TRUE(WriteSaveGame("___tmp"));
        dialog_log.clear();
        // Raised only after ___tmp is written, so ___tmp holds no QuickSave entries of its own.
        // Later saves see the flag and take the copy along.
        restart_save_available = true;
    }

    std::unique_ptr<test::TestWorld> world_;
    std::unique_ptr<TPak> old_game_pak_;
};

TEST_F(SavedGames, DescriptionLayout) {
    insert_campaign_save(4, {0}, 'A');
    // The save's name is made by the campaign code, so it is read back here and built into the
    // expected texts.
    const std::string save = campaign_save_root->first_child->name;
    struct Case {
        const char* what;
        bool campaign;
        int32_t answer;
        bool identifiers, input, loaded, paused;
        std::string expected;
    };
    // The texts are compared byte for byte, line ends and indents included. They also fix when
    // ANSWER appears: with a campaign, answer 1 is left out and answer 3 is written, on the same
    // line as CAMPAIGN.
    const std::vector<Case> cases = {
        {"plain", false, 1, false, false, false, false,
         "SAVE\r\n  MISSION Tiny\r\n  MAP map.txt\r\n  ZUVE zuve.txt\r\n  DIALOGS dialogs.bin\r\nEND_OF_SAVE\r\n"},
        // No campaign save: no CAMPAIGN line, whatever the answer.
        {"answer alone", false, 3, false, false, false, false,
         "SAVE\r\n  MISSION Tiny\r\n  MAP map.txt\r\n  ZUVE zuve.txt\r\n  DIALOGS dialogs.bin\r\nEND_OF_SAVE\r\n"},
        {"campaign", true, 1, false, false, false, false,
         "SAVE\r\n  CAMPAIGN Am " + save + "\r\n  MISSION Tiny\r\n  MAP map.txt\r\n  ZUVE zuve.txt\r\n"
         "  DIALOGS dialogs.bin\r\nEND_OF_SAVE\r\n"},
        {"everything", true, 3, true, true, true, true,
         "SAVE\r\n  ANSWER 3 CAMPAIGN Am " + save + "\r\n  MISSION Tiny\r\n  UNIT_IDENTIFIERS unit_idents.txt\r\n"
         "  INPUT_FILE input.txt MAP map.txt\r\n  ZUVE zuve.txt\r\n  SAVED_AND_LOADED DIALOGS dialogs.bin\r\n"
         "  GAMEWASPAUSED\r\nEND_OF_SAVE\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_flags();
        current_campaign_save = c.campaign ? find_campaign_save(save) : nullptr;
        campaign_answer = c.answer;
        if (c.identifiers) build_unit_identifiers();
        // The save stores the state under the fixed name input.txt, whatever the file is called
        // here.
        if (c.input) campaign_state_file = (dir_.path() / "in.txt").string();
        saved_and_loaded = c.loaded;
        game_was_paused = c.paused;
        // All cases write the same name, so each one replaces the pack of the case before. An
        // optional file carried over from an earlier case would show in the list of names.
        ASSERT_TRUE(WriteSaveGame("Layout"));
        const Entries entries = pack_entries(games() / "Layout");
        EXPECT_EQ(entries.at("description.txt"), c.expected);
        std::vector<std::string> expected_names = {"description.txt", "dialogs.bin", "map.bin", "nodes.bin", "zuve.txt"};
        // The insert positions keep the list sorted: input.txt goes third, between dialogs.bin and
        // map.bin, and unit_idents.txt goes just before the last name, zuve.txt. With both there
        // are seven names.
        if (c.input) expected_names.insert(expected_names.begin() + 2, "input.txt");
        if (c.identifiers) expected_names.insert(expected_names.end() - 1, "unit_idents.txt");
        EXPECT_EQ(names_of(entries), expected_names);
        // The working folder is gone.
        EXPECT_FALSE(work_folder_left(games()));
    }
}

TEST_F(SavedGames, EmptyDialogLogIsTheHeader) {
    ASSERT_TRUE(WriteSaveGame("Empty"));
    const std::string bytes = pack_entries(games() / "Empty")["dialogs.bin"];
    // The header is a length byte of 15 and the 15 characters of the title, 16 bytes together,
    // then a four-byte line count of 0. The literal is split after \x0f because the D that follows
    // is a hex digit and would be read as part of the escape. The explicit lengths keep the zero
    // bytes.
    EXPECT_EQ(bytes, std::string("\x0f" "Dialogs Log 1.0", 16) + std::string(4, '\0'));
}

TEST_F(SavedGames, SavingTwiceKeepsTheSecondState) {
    mission_path = "First";
    ASSERT_TRUE(WriteSaveGame("Twice"));
    mission_path = "Tiny";
    ASSERT_TRUE(WriteSaveGame("Twice"));
    EXPECT_NE(description(games() / "Twice").find("MISSION Tiny"), std::string::npos);
    int packs = 0;
    // Counts by extension alone, so a second pack left under any other name would be noticed too.
    for (const auto& e : fs::directory_iterator(games())) packs += e.path().extension() == ".vtp";
    EXPECT_EQ(packs, 1);
}

TEST_F(SavedGames, QuickRestartCopy) {
    // While the flag is clear no save carries QuickSave entries.
    ASSERT_TRUE(WriteSaveGame("NoQuick"));
    for (const auto& [name, data] : pack_entries(games() / "NoQuick")) EXPECT_EQ(name.find("QuickSave"), std::string::npos) << name;

    write_quick_restart();
    ASSERT_TRUE(WriteSaveGame("WithQuick"));
    const Entries quick_entries = pack_entries(games() / "___tmp");
    Entries entries = pack_entries(games() / "WithQuick");
    for (const auto& [name, data] : quick_entries) {
        SCOPED_TRACE(name);
        // Checked before the lookup below, because operator[] would add a missing entry as an
        // empty string. Names inside a pack use backslashes, also on this platform.
        ASSERT_TRUE(entries.count("QuickSave\\" + name));
        EXPECT_EQ(entries["QuickSave\\" + name], data);
    }

    // From an unpacked ___tmp folder; a missing file fails the save and keeps the older pack.
    const fs::path folder = games() / "___tmp";
    fs::create_directories(folder);
    // The entry names of ___tmp are flat, since it was written with the flag clear, so they serve
    // directly as file names.
    for (const auto& [name, data] : quick_entries) platform::write_file_atomic(folder / name, data);
    // With the pack gone, the folder is the only place the copy can come from.
    fs::remove(games() / "___tmp.vtp");
    ASSERT_TRUE(WriteSaveGame("FromFolder"));
    EXPECT_EQ(pack_entries(games() / "FromFolder")["QuickSave\\map.bin"], quick_entries.at("map.bin"));
    fs::remove(folder / "zuve.txt");
    // A different mission makes an overwritten pack recognisable: the description checked below
    // must still say Tiny.
    mission_path = "Changed";
    EXPECT_FALSE(WriteSaveGame("FromFolder"));
    EXPECT_NE(description(games() / "FromFolder").find("MISSION Tiny"), std::string::npos);
    EXPECT_FALSE(work_folder_left(games()));
}

TEST_F(SavedGames, TempSaveSetsTheFlagWithoutCopy) {
    write_quick_restart();
    // Cleared by hand so that the flag found set afterwards can only come from the "@x" save
    // itself. It also means ___tmp exists but is not to be copied.
    restart_save_available = false;
    ASSERT_TRUE(WriteSaveGame("@x"));
    EXPECT_TRUE(restart_save_available);
    EXPECT_TRUE(fs::exists(temps() / "x.vtp"));
    EXPECT_FALSE(fs::exists(games() / "x.vtp"));
    EXPECT_EQ(pack_entries(temps() / "x").count("QuickSave\\map.bin"), 0u);
}

// Without a quick-restart state, the flag an "@" save raises copies nothing: later saves succeed.
TEST_F(SavedGames, TempSaveWithoutQuickRestartStateKeepsSavesWorking) {
    ASSERT_TRUE(WriteSaveGame("@x"));
    EXPECT_TRUE(restart_save_available);
    ASSERT_TRUE(WriteSaveGame("Later"));
    for (const auto& [name, data] : pack_entries(games() / "Later")) EXPECT_EQ(name.find("QuickSave"), std::string::npos) << name;
}

TEST_F(SavedGames, AutoSaveRemovesItsOldFolder) {
    // An unpacked save of the same name, which would otherwise stand beside the new pack.
    dir_.write("UserProfiles/normal/Player/GameSaves/AutoSave/old.txt", "x");
    ASSERT_TRUE(WriteSaveGame("AutoSave"));
    EXPECT_FALSE(fs::exists(games() / "AutoSave"));
    EXPECT_TRUE(fs::exists(games() / "AutoSave.vtp"));
}

TEST_F(SavedGames, RefusedNamesWriteNothing) {
    // The names cover nothing at all, nothing after the "@", parent folders, both kinds of slash,
    // rooted paths and a drive letter, since the name becomes part of a path.
    for (const char* name : {"", "@", "..", "@..", "a/b", "a\\b", "/abs", "\\abs", "C:save", "../up", "@../up"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(WriteSaveGame(name));
    }
    EXPECT_FALSE(fs::exists(dir_.path() / "UserProfiles" / "normal" / "up.vtp"));
    EXPECT_FALSE(work_folder_left(games()));
    // The list holds "@" names as well, so this shows that a refused one does not raise the flag
    // that a successful "@" save raises.
    EXPECT_FALSE(restart_save_available);
}

TEST_F(SavedGames, FailedWriteKeepsThePreviousPack) {
    ASSERT_TRUE(WriteSaveGame("Kept"));
    // The whole pack is kept, names and data, so that any change made by the failing saves below
    // shows in one comparison.
    const Entries before = pack_entries(games() / "Kept");
    // Left over by an earlier write: never enters a save.
    dir_.write("UserProfiles/normal/Player/GameSaves/temp/stale.txt", "stale");
    mission_path = "Changed";

    // A preview that is not there fails after the files were written.
    EXPECT_FALSE(WriteSaveGame("Kept", (dir_.path() / "missing.tga").string()));
    EXPECT_EQ(pack_entries(games() / "Kept"), before);
    EXPECT_FALSE(work_folder_left(games()));

    // A preview the packer cannot take (a link to a folder) fails the packing.
    fs::create_directories(dir_.path() / "somewhere");
    fs::create_directory_symlink(dir_.path() / "somewhere", dir_.path() / "linked.tga");
    EXPECT_FALSE(WriteSaveGame("Kept", (dir_.path() / "linked.tga").string()));
    EXPECT_EQ(pack_entries(games() / "Kept"), before);

    // The preview is moved in.
    dir_.write("shot.tga", "picture");
    ASSERT_TRUE(WriteSaveGame("Kept", (dir_.path() / "shot.tga").string()));
    const Entries after = pack_entries(games() / "Kept");
    EXPECT_EQ(after.at("Preview.tga"), "picture");
    EXPECT_EQ(after.count("stale.txt"), 0u);
    // The picture is taken out of its old place, not copied, so a caller cannot use the file after
    // a successful save.
    EXPECT_FALSE(fs::exists(dir_.path() / "shot.tga"));
}

// Two programs on one program folder saving at the same time: each save reported written holds
// all its files and loads.
TEST_F(SavedGames, TwoProgramsSavingAtOnce) {
    constexpr int rounds = 15;
    // The child gets its own copy of all globals but works in the same folder on disk. Its change
    // of mission_path does not reach the parent, and the two meet only in GameSaves.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        mission_path = "Other";
        // Test checks made in the child would not be reported by the parent, so failures are
        // counted and handed over as the exit code. At most 15 are possible, which fits the eight
        // bits an exit code has. Leaving by _exit also keeps the child from running TearDown and
        // the tests that follow.
        int failed = 0;
        for (int i = 0; i < rounds; ++i) failed += !WriteSaveGame("Theirs");
        ::_exit(failed);
    }
    int failed = 0;
    for (int i = 0; i < rounds; ++i) {
        if (!WriteSaveGame("Mine")) {
            ++failed;
            continue;
        }
        // Read at once: the other program may replace its own pack, never this one.
        EXPECT_NE(description(games() / "Mine").find("MISSION Tiny"), std::string::npos);
    }
    int status = 0;
    // The child has to be finished before its pack and the folder are examined, otherwise a save
    // still in progress could be taken for a leftover.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code below has a meaning only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves of the other program failed";
    EXPECT_EQ(failed, 0);
    std::vector<std::string> expected = {"description.txt", "dialogs.bin", "map.bin", "nodes.bin", "zuve.txt"};
    EXPECT_EQ(names_of(pack_entries(games() / "Mine")), expected);
    EXPECT_EQ(names_of(pack_entries(games() / "Theirs")), expected);
    EXPECT_NE(description(games() / "Theirs").find("MISSION Other"), std::string::npos);
    EXPECT_FALSE(work_folder_left(games()));
    for (const platform::DirEntry& e : platform::list_folder(games())) EXPECT_EQ(e.name.find(".new"), std::string::npos) << e.name;
}

TEST_F(SavedGames, FolderOperations) {
    EXPECT_TRUE(force_directories(""));
    EXPECT_TRUE(force_directories("ab"));
    // Creates every missing folder on the way, not just the last one.
    EXPECT_TRUE(force_directories(dir_.path() / "a" / "b" / "c"));
    EXPECT_TRUE(directory_exists(dir_.path() / "a" / "b" / "c"));
    dir_.write("file", "x");
    EXPECT_FALSE(directory_exists(dir_.path() / "file"));
    // A file stands where a folder is needed, so nothing can be created below it and the call
    // reports failure.
    EXPECT_FALSE(force_directories(dir_.path() / "file" / "below"));
}

// ---- loading ----

TEST_F(SavedGames, LoadRestoresTheSavedState) {
    build_unit_identifiers();
    ASSERT_TRUE(unit_identifiers);
    dialog_log.push_back(TDialogLog{u"line one", 2, 3, -1, 1});
    // An empty text and a negative x are included, so both have to survive the way through the
    // file.
    dialog_log.push_back(TDialogLog{u"", 4, 0, 7, 8});
    game_was_paused = true;
    saved_and_loaded = true;
    // Copies, because reset_flags empties the log and frees the identifiers before they are
    // compared.
    const std::vector<TDialogLog> log = dialog_log;
    const std::vector<SortedNameList::Entry> identifiers = unit_identifiers->entries();
    ASSERT_TRUE(WriteSaveGame("Full"));
    const int32_t units = jednotky_max_id;
    reset_flags();
    free_world();

    start_saved_game("Full");
    EXPECT_EQ(mission_path, "Tiny");
    EXPECT_EQ(jednotky_max_id, units);
    ASSERT_EQ(dialog_log.size(), log.size());
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(dialog_log[i].text, log[i].text);
        EXPECT_EQ(dialog_log[i].kind, log[i].kind);
        EXPECT_EQ(dialog_log[i].jump, log[i].jump);
        EXPECT_EQ(dialog_log[i].x, log[i].x);
        EXPECT_EQ(dialog_log[i].y, log[i].y);
    }
    ASSERT_TRUE(unit_identifiers);
    ASSERT_EQ(unit_identifiers->size(), identifiers.size());
    EXPECT_TRUE(game_was_paused);
    EXPECT_TRUE(saved_game_paused);
    EXPECT_TRUE(saved_and_loaded);
    EXPECT_TRUE(script_state_loaded);
    // No INPUT_FILE: no state file.
    EXPECT_TRUE(campaign_state_file.empty());
    // The save was written with the flag clear and so has no QuickSave part.
    EXPECT_FALSE(restart_save_available);
}

TEST_F(SavedGames, QuickRestartStateOfALoad) {
    write_quick_restart();
    const Entries quick = pack_entries(games() / "___tmp");
    ASSERT_TRUE(WriteSaveGame("Carrier"));
    // The flag decides whether a save carries the copy: "Carrier" above was written with it set,
    // "Plain" below with it clear, while ___tmp exists for both.
    restart_save_available = false;
    ASSERT_TRUE(WriteSaveGame("Plain"));

    // Loading ___tmp sets the flag and copies nothing.
    const auto stamp = fs::last_write_time(games() / "___tmp.vtp");
    start_saved_game("___tmp");
    EXPECT_TRUE(restart_save_available);
    // The time is compared as well as the flag, since a rewrite with the same contents would not
    // show in the data.
    EXPECT_EQ(fs::last_write_time(games() / "___tmp.vtp"), stamp);

    // A save without QuickSave clears the flag and leaves ___tmp alone.
    start_saved_game("Plain");
    EXPECT_FALSE(restart_save_available);
    EXPECT_EQ(pack_entries(games() / "___tmp"), quick);

    // A packed save's QuickSave becomes ___tmp.vtp again; the working folder goes.
    fs::remove(games() / "___tmp.vtp");
    // ___tmp.vtp was just deleted, so the pack compared below must have been built from the
    // entries in "Carrier".
    start_saved_game("Carrier");
    EXPECT_TRUE(restart_save_available);
    EXPECT_EQ(pack_entries(games() / "___tmp"), quick);
    EXPECT_FALSE(fs::exists(games() / "___tmp"));

    // An unpacked save rebuilds the ___tmp folder, which stays a folder.
    fs::remove(games() / "___tmp.vtp");
    const fs::path unpacked = games() / "Unpacked";
    for (const auto& [name, data] : pack_entries(games() / "Carrier")) {
        std::string path = name;
        // Turns "QuickSave\map.bin" into "QuickSave/map.bin". Without this the file system here
        // would take the backslash as part of a file name and no QuickSave folder would come
        // about.
        std::replace(path.begin(), path.end(), '\\', '/');
        fs::create_directories((unpacked / path).parent_path());
        platform::write_file_atomic(unpacked / path, data);
    }
    start_saved_game("Unpacked");
    EXPECT_TRUE(restart_save_available);
    EXPECT_EQ(mission_path, "Tiny");
    EXPECT_FALSE(fs::exists(games() / "___tmp.vtp"));
    EXPECT_EQ(platform::read_file(games() / "___tmp" / "map.bin").value_or(""), quick.at("map.bin"));
}

TEST_F(SavedGames, CampaignContext) {
    insert_campaign_save(4, {0}, 'A');
    tcampsave* save = campaign_save_root->first_child;
    current_campaign_save = save;
    campaign_answer = 2;
    ASSERT_TRUE(WriteSaveGame("Camp"));
    reset_flags();
    // Differs from the 2 in the save, so the check below shows that the load brought the answer
    // back.
    campaign_answer = 1;
    // The table of the same code is not loaded again (there is no missions.dat to load).
    start_saved_game("Camp");
    // Compares pointers: the load has to find the existing entry in the campaign tree again, not
    // make another with the same name.
    EXPECT_EQ(current_campaign_save, save);
    EXPECT_EQ(campaign_answer, 2);
    // Another code loads its table: here it is missing, and the load fails.
    campaign_code = "Ar";
    EXPECT_THROW(start_saved_game("Camp"), ECampaignError);
}

TEST_F(SavedGames, CampaignStateFilesOfASave) {
    clear_campaign_state(0);
    ZuveValueHolder value;
    set_var_int(value.v, 42);
    save_campaign_variable("kept", value.v, 0);
    campaign_state_file = (dir_.path() / "in.txt").string();
    // The output file as the starter names it for the mission "Tiny": beside the mission folders.
    campaign_output_file = (dir_.path() / "Missions" / "out.txt").string();
    ASSERT_TRUE(WriteSaveGame("States"));
    // The output file is stored relative to the program folder and with backslashes, although it
    // was set as a full path. The load below turns it back into the full path.
    EXPECT_NE(description(games() / "States").find("INPUT_FILE input.txt OUTPUT_FILE Missions\\out.txt MAP"),
              std::string::npos);
    reset_flags();
    // Empties the state in memory, so the variable "kept" can only return from the input file
    // inside the save.
    clear_campaign_state(0);
    start_saved_game("States");
    // After a load this is the name inside the save, no longer the path the state was first read
    // from.
    EXPECT_EQ(campaign_state_file, "input.txt");
    EXPECT_EQ(fs::path(campaign_output_file), dir_.path() / "Missions" / "out.txt");
    EXPECT_TRUE(campaign_variable_exists("kept", 0));
}

// A won mission writes the campaign state to the save's output file: only a name of the form the
// starter builds for the save's mission is taken, so that a save cannot name another file.
TEST_F(SavedGames, OutputFileOnlyBesideTheMission) {
    dir_.write("Data1.vtp", "pack");
    // For the mission "Tiny" the form is a .txt file directly in Missions, such as
    // Missions\out.txt. Each name here departs from it: no folder, one folder too deep, another
    // mission's folder, another extension, no name before the extension, another top folder.
    for (const char* name : {"Data1.vtp", "Missions\\Tiny\\out.txt", "Missions\\Other\\out.txt", "Missions\\out.vtp",
                             "Missions\\.txt", "Other\\out.txt"}) {
        SCOPED_TRACE(name);
        dir_.write("UserProfiles/normal/Player/GameSaves/Bad/description.txt",
                   std::string("SAVE MISSION Tiny OUTPUT_FILE ") + name + " MAP map.txt END_OF_SAVE");
        reset_flags();
        EXPECT_THROW(start_saved_game("Bad"), ESavedGameError);
        // The global must stay empty too, because it is what a later write of the campaign state
        // would go by.
        EXPECT_EQ(campaign_output_file, "");
    }
    EXPECT_EQ(platform::read_file(dir_.path() / "Data1.vtp").value_or(""), "pack");
}

TEST_F(SavedGames, RefusedDescriptions) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The cases fall into two groups: descriptions with a missing or unusable part, and file names
    // that would lead out of the folder they belong to, by "..", a leading slash of either kind or
    // a drive letter.
    const std::vector<Case> cases = {
        {"cut short", "SAVE MISSION Tiny MAP map.txt"},
        {"no map", "SAVE MISSION Tiny END_OF_SAVE"},
        {"no mission", "SAVE MAP map.txt END_OF_SAVE"},
        {"mission up", "SAVE MISSION ..\\x MAP map.txt END_OF_SAVE"},
        {"map rooted", "SAVE MISSION Tiny MAP \\map.txt END_OF_SAVE"},
        {"zuve up", "SAVE MISSION Tiny MAP map.txt ZUVE ..\\zuve.txt END_OF_SAVE"},
        {"dialogs absolute", "SAVE MISSION Tiny MAP map.txt DIALOGS /etc/passwd END_OF_SAVE"},
        {"identifiers up", "SAVE MISSION Tiny UNIT_IDENTIFIERS ../u MAP map.txt END_OF_SAVE"},
        {"input drive", "SAVE MISSION Tiny INPUT_FILE C:\\in.txt MAP map.txt END_OF_SAVE"},
        {"output up", "SAVE MISSION Tiny OUTPUT_FILE ..\\..\\out.txt MAP map.txt END_OF_SAVE"},
        {"unknown campaign", "SAVE CAMPAIGN Xy save MISSION Tiny MAP map.txt END_OF_SAVE"},
        {"answer no number", "SAVE ANSWER x MISSION Tiny MAP map.txt END_OF_SAVE"},
        {"keyword without value", "SAVE MISSION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The common base class is expected, so the test fixes that parsing fails but not which
        // kind of error each case raises.
        EXPECT_THROW(parse_save_description(c.text), Exception);
    }
    // Unknown words are passed over.
    const tsavedescription d = parse_save_description("SAVE NEWER_WORD MISSION Tiny MAP map.txt ZUVE zuve.txt END_OF_SAVE");
    EXPECT_EQ(d.mission, "Tiny");
    EXPECT_EQ(d.zuve, "zuve.txt");
    // A part the description does not name comes back as an empty string and is no error, unlike a
    // missing mission or map.
    EXPECT_TRUE(d.dialogs.empty());
}

TEST_F(SavedGames, MissingSaveFails) { EXPECT_THROW(start_saved_game("Nothing"), ESavedGameError); }


// ---- the save's own files ----

std::string dialog_header(int32_t count) {
    std::string b("\x0f" "Dialogs Log 1.0", 16);
    // Writes the count with its lowest byte first: 1000000, which is 0x000F4240, becomes 40 42 0F
    // 00. The count is made unsigned before shifting, so -1 gives four bytes of FF.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((static_cast<uint32_t>(count) >> (8 * i)) & 0xff));
    return b;
}

TEST(DialogLogFile, LinesComeBackAndLongLinesAreCut) {
    std::u16string long_line(40000, u'a');
    // The first half of the pair is the last character that would fit and the second half is the
    // first that would not. Cutting exactly at the limit would leave half a pair, so the text read
    // back is one shorter than the limit.
    long_line[dialog_log_max_line - 1] = 0xD83D;  // a pair across the cut goes whole
    long_line[dialog_log_max_line] = 0xDE00;
    const std::vector<TDialogLog> log = {{u"first", 0, 0, 0, 0}, {u"\U0001F600 x", 255, 3, -1, 2000}, {long_line, 12, 2, 5, -7}};
    std::vector<TDialogLog> back;
    ASSERT_TRUE(parse_dialog_log(dialog_log_bytes(log), back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].text, log[1].text);
    EXPECT_EQ(back[1].kind, 255);
    EXPECT_EQ(back[1].y, 2000);
    EXPECT_EQ(back[2].text, long_line.substr(0, dialog_log_max_line - 1));
    // The numbers stand behind the text in the file, so they come back right only if the stored
    // length is that of the cut text.
    EXPECT_EQ(back[2].x, 5);
    EXPECT_EQ(back[2].y, -7);
}

TEST(DialogLogFile, DamagedOrOtherFilesGiveAnEmptyLog) {
    // One complete line: a two-byte length of 2, the letter a in two bytes, and 16 bytes of 1 for
    // the numbers. The literal is split before the a because it is a hex digit and would otherwise
    // join the escape.
    const std::string one_line = dialog_header(1) + std::string("\x02\x00" "a\x00", 4) + std::string(16, '\x01');
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"other version", std::string("\x0f" "Dialogs Log 2.0", 16) + std::string(4, '\0')},
        {"count beyond the file", dialog_header(1000000)},
        {"negative count", dialog_header(-1)},
        {"cut inside a line", one_line.substr(0, one_line.size() - 3)},
        {"text beyond the file", dialog_header(1) + std::string("\xff\xff", 2) + std::string(16, '\0')},
    };
    // The undamaged line has to be accepted first; otherwise the case that cuts three bytes off it
    // would prove nothing.
    ASSERT_TRUE([&] {
        std::vector<TDialogLog> log;
        return parse_dialog_log(one_line, log) && log.size() == 1 && log[0].kind == 1 && log[0].x == 0x01010101;
    }());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with an old line in it, so the checks show that a failed parse empties the log
        // and does not leave earlier contents standing.
        std::vector<TDialogLog> log = {{u"old", 0, 0, 0, 0}};
        EXPECT_FALSE(parse_dialog_log(c.bytes, log));
        EXPECT_TRUE(log.empty());
    }
}

TEST(UnitIdentifierFile, ReadsSortedAndSkipsForeignNumbers) {
    // Numbers from 1 to 2000 are kept, so 0 and 2001 drop out while 2000 stays. The names are
    // deliberately out of order in the text and must come back sorted.
    read_unit_identifiers_text(
        "UNIT_IDENTIFIERS\r\n  zulu 3\r\n  Alpha 1\r\n  ghost 2001\r\n  none 0\r\n  last 2000\r\nEND_OF_UNIT_IDENTIFIERS\r\n");
    ASSERT_TRUE(unit_identifiers);
    std::vector<std::string> names;
    for (const auto& e : unit_identifiers->entries()) names.push_back(e.name + "=" + std::to_string(e.value));
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha=1", "last=2000", "zulu=3"}));
    // A file cut short between entries ends the list; inside an entry it is an error.
    EXPECT_THROW(read_unit_identifiers_text("UNIT_IDENTIFIERS one 1 two"), EConvertError);
    EXPECT_THROW(read_unit_identifiers_text("UNIT_IDENTIFIERS one x END_OF_UNIT_IDENTIFIERS"), EConvertError);
    read_unit_identifiers_text("UNIT_IDENTIFIERS one 1");
    ASSERT_TRUE(unit_identifiers);
    // Just the one entry: each read replaces the list, so the three names read at the start are
    // gone.
    EXPECT_EQ(unit_identifiers->size(), 1u);
    // This test has no fixture to clean up, so the global list is released here.
    free_unit_identifiers();
}

}  // namespace
}  // namespace vnta
