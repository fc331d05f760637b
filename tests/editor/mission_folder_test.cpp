// The mission folder writer on the test mod's copy of "_default\Editor1": the files a save
// writes, a round trip through the game's mission loader, the backup tree, the names' rules and
// the atomic saves.
#include <gtest/gtest.h>

#include <chrono>

#include "editor/core/mission_folder.hpp"
#include "editor/core/mission_names.hpp"
#include "mission_files_fixture.hpp"
#include "platform/program_dir.hpp"
#include "sim/sync_check.hpp"
#include "world/mission_state.hpp"
#include "world/sim_globals.hpp"

namespace vnta::editor::test {
namespace {

constexpr const char* editor1_description =
    "MISSION\r\n  MAP map.txt\r\n  TEXTS texts.txt\r\n  SOURCES sources.txt\r\n  LIBARYSOURCES libarysources.txt\r\n"
    "  CAMPAIGN 0 0\r\n  AUTOR \"Editor team\"\r\n  DISABLED_INPUT_OUTPUT editor_in editor_out\r\nEND_OF_MISSION\r\n";
constexpr const char* editor1_sources =
    "SOURCE_CODES\r\n  ENABLED main\r\n  DISABLED \"old tests\"\r\nEND_OF_SOURCE_CODES\r\n";
constexpr const char* editor1_libraries = "SOURCE_CODES\r\n  ENABLED editorlib\r\nEND_OF_SOURCE_CODES\r\n";

// The names of a folder's entries, with "/" after the folders'.
std::vector<std::string> entries_of(const fs::path& folder) {
    std::vector<std::string> names;
    for (const platform::DirEntry& e : platform::list_folder(folder)) names.push_back(e.name + (e.is_folder ? "/" : ""));
    return names;
}

using MissionFolder = EditorMissionFiles;

TEST(MissionNames, TheFilterAndTheSplit) {
    const std::pair<std::u16string, std::string> filtered[] = {
        {u"  a#b.c", "abc"}, {u"Map 1!", "Map 1!"}, {u"..\\..\\x", "x"}, {u"a/b:c", "abc"},
        {u"   ", ""},        {u"_Multi-1", "_Multi-1"}, {u"\u00e9t\u00e9", "t"}, {u" x y ", "x y "},
    };
    for (const auto& [typed, name] : filtered) EXPECT_EQ(filtered_mission_name(typed), name) << name;
    EXPECT_EQ(split_mod_path("Map1"), (tmodpath{"default", "Map1"}));
    EXPECT_EQ(split_mod_path("_default\\Map1"), (tmodpath{"_default\\", "Map1"}));
    EXPECT_EQ(split_mod_path("a\\b\\c"), (tmodpath{"a\\", "b\\c"}));
    EXPECT_TRUE(list_holds_name({"..", "Map1"}, "MAP1"));
    EXPECT_FALSE(list_holds_name({"Map1"}, "Map2"));
}

TEST_F(MissionFolder, SavingEditor1UnderANewPathWritesItsDescriptionAndLists) {
    start_mission("_default\\Editor1");
    ASSERT_EQ(zuve_module_lists.modules, (std::vector<std::string>{"+main", "-old tests"}));
    save_mission("_default\\Golden", false);
    const fs::path golden = mission("_default", "Golden");
    EXPECT_EQ(text_of(golden / "description.txt"), editor1_description);
    EXPECT_EQ(text_of(golden / "sources.txt"), editor1_sources);
    EXPECT_EQ(text_of(golden / "libarysources.txt"), editor1_libraries);
    EXPECT_EQ(entries_of(golden), (std::vector<std::string>{"description.txt", "libarysources.txt", "map.bin", "map.txt",
                                                           "nodes.bin", "sources.txt"}));
    EXPECT_TRUE(boxes.empty()) << boxes.front();  // Editor1 keeps the fog on (mode 0)

    // Without libraries: no LIBARYSOURCES line, and the older list stays in the folder.
    zuve_module_lists.libraries.clear();
    fog_mode = 2;
    save_mission("_default\\Golden", true);
    EXPECT_EQ(text_of(golden / "description.txt").find("LIBARYSOURCES"), std::string::npos);
    EXPECT_EQ(text_of(golden / "libarysources.txt"), editor1_libraries);
    EXPECT_TRUE(boxes.empty()) << "the map was left out: no fog warning";
    save_mission("_default\\Golden", false);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Warning! Saved with open fog!"}));
}

TEST_F(MissionFolder, TheSavedFolderLoadsAgainAndItsTextAndBinaryMapsGiveOneWorld) {
    start_mission("_default\\Editor1");
    const int32_t original = sync_checksum();
    mission_campaign = 3;
    mission_number = 7;
    mission_author = "Some One";
    mission_io_enabled = true;
    mission_input_name = "in";
    mission_output_name = "out";
    const auto modules = zuve_module_lists.modules;
    const auto libraries = zuve_module_lists.libraries;
    save_mission("_default\\Round", false);
    // Script sources are the script module save's; the copy takes Editor1's own for the load.
    for (const char* source : {"main.src", "editorlib.src"})
        fs::copy_file(mission("_default", "Editor1") / source, mission("_default", "Round") / source);
    close_game();
    mission_author.clear();
    LoadMission("_default\\Round", false);
    EXPECT_EQ(zuve_module_lists.modules, modules);
    EXPECT_EQ(zuve_module_lists.libraries, libraries);
    EXPECT_EQ(mission_campaign, 3);
    EXPECT_EQ(mission_number, 7);
    EXPECT_EQ(mission_author, "Some One");
    EXPECT_TRUE(mission_io_enabled);
    EXPECT_EQ(mission_input_name, "in");
    EXPECT_EQ(mission_output_name, "out");
    // map.bin first; then, without it, map.txt.
    start_mission("_default\\Round");
    EXPECT_EQ(sync_checksum(), original);
    close_game();
    fs::remove(mission("_default", "Round") / "map.bin");
    start_mission("_default\\Round");
    EXPECT_EQ(sync_checksum(), original);
}

TEST_F(MissionFolder, AMissionWithoutWorkingFilesLoadsWithItsTwoEmptyNames) {
    start_mission("_default\\Editor1");
    mission_input_name.clear();
    mission_output_name.clear();
    save_mission("_default\\NoIo", true);
    EXPECT_NE(text_of(mission("_default", "NoIo") / "description.txt").find("  DISABLED_INPUT_OUTPUT \"\" \"\"\r\n"),
              std::string::npos);
    mission_input_name = "x";
    LoadMission("_default\\NoIo", false);
    EXPECT_EQ(mission_input_name, "");
    EXPECT_EQ(mission_output_name, "");
}

TEST_F(MissionFolder, TheBackupRootLiesBesideTheModsFolderAndNeverAboveTheProgramFolder) {
    const fs::path program = platform::program_dir();
    EXPECT_EQ(backup_missions_folder(), program / "mods" / "BackupData" / "Missions");
    set_data_write_root({});
    EXPECT_EQ(backup_missions_folder(), program / "BackupData" / "Missions");
    set_data_write_root(program / "mods" / "testmod" / "");
    EXPECT_EQ(backup_missions_folder(), program / "mods" / "BackupData" / "Missions");
    set_data_write_root(program.parent_path());
    EXPECT_EQ(backup_missions_folder(), program / "BackupData" / "Missions");
}

TEST_F(MissionFolder, BackupsNumberedAutomaticAndRemoved) {
    const fs::path backups = dir_.path() / "mods" / "BackupData" / "Missions" / "_default";
    editor_state.current_mission = "_default\\Editor1";
    // Numbered: "Version 00" first; with 00 to 09 and "Version x" present, "Version 10".
    backup_mission(true);
    EXPECT_EQ(entries_of(backups / "Editor1"), (std::vector<std::string>{"Version 00/"}));
    EXPECT_EQ(entries_of(backups / "Editor1" / "Version 00"), entries_of(mission("_default", "Editor1")));
    for (const char* name : {"Version 01", "version 02", "Version 03", "Version 04", "Version 05", "Version 06",
                             "Version 07", "Version 08", "Version 09", "Version x", "Versions 20"})
        fs::create_directories(backups / "Editor1" / name);
    backup_mission(true);
    EXPECT_TRUE(fs::is_directory(backups / "Editor1" / "Version 10"));

    // Automatic: the first save of a new folder makes no backup; the second keeps the first's
    // files, with their dates, in BACKUP.
    start_mission("_default\\Editor1");
    editor_state.current_mission = "_default\\B";
    save_mission_folder("_default\\B");
    EXPECT_FALSE(fs::exists(backups / "B"));
    const fs::path saved = mission("_default", "B");
    const auto old_date = fs::last_write_time(saved / "description.txt") - std::chrono::hours(50);
    fs::last_write_time(saved / "description.txt", old_date);
    const std::string first = text_of(saved / "description.txt");
    mission_author = "Second";
    save_mission_folder("_default\\B");
    EXPECT_EQ(entries_of(backups / "B"), (std::vector<std::string>{"BACKUP/"}));
    EXPECT_EQ(text_of(backups / "B" / "BACKUP" / "description.txt"), first);
    EXPECT_EQ(fs::last_write_time(backups / "B" / "BACKUP" / "description.txt"), old_date);
    EXPECT_NE(text_of(saved / "description.txt").find("AUTOR Second"), std::string::npos);
    // A third save empties BACKUP first: a file that left the folder leaves BACKUP too.
    platform::write_file_atomic(backups / "B" / "BACKUP" / "stale.txt", "x");
    save_mission_folder("_default\\B");
    EXPECT_FALSE(fs::exists(backups / "B" / "BACKUP" / "stale.txt"));

    // Removed: the files move to REMOVED, the folder goes; the next removal replaces them.
    platform::write_file_atomic(saved / "extra.txt", "x");
    move_mission_to_removed("_default\\B");
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_TRUE(fs::exists(backups / "B" / "REMOVED" / "extra.txt"));
    EXPECT_TRUE(fs::exists(backups / "B" / "REMOVED" / "map.bin"));
    save_mission("_default\\B", true);
    move_mission_to_removed("_default\\B");
    EXPECT_FALSE(fs::exists(backups / "B" / "REMOVED" / "extra.txt"));
    EXPECT_EQ(entries_of(backups / "B" / "REMOVED"),
              (std::vector<std::string>{"description.txt", "libarysources.txt", "sources.txt"}));
    // A folder that keeps a sub-folder cannot go: the error, and its files stay moved.
    save_mission("_default\\B", true);
    fs::create_directories(saved / "keep");
    EXPECT_THROW(move_mission_to_removed("_default\\B"), EInOutError);
    EXPECT_EQ(entries_of(saved), (std::vector<std::string>{"keep/"}));
    EXPECT_TRUE(fs::exists(backups / "B" / "REMOVED" / "description.txt"));
}

TEST_F(MissionFolder, CopiesKeepTheFilesAndTheirDatesAndNamesStayInsideTheirFolders) {
    const fs::path from = mission("_default", "Editor1");
    copy_mission_folder("_default\\Editor1", "__AM\\Copy");
    const fs::path to = mission("__AM", "Copy");
    EXPECT_EQ(entries_of(to), entries_of(from));
    EXPECT_EQ(fs::last_write_time(to / "map.txt"), fs::last_write_time(from / "map.txt"));
    copy_mission_folder("_default\\Editor1", "_DEFAULT\\editor1");  // the same folder: nothing
    EXPECT_EQ(text_of(from / "map.txt"), text_of(to / "map.txt"));
    for (const char* bad : {"..\\x", "_default\\..\\..\\x", "a\\b\\c", "", "\\x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(save_mission(bad, true), EPathError);
        EXPECT_THROW(copy_mission_folder("_default\\Editor1", bad), EPathError);
        EXPECT_THROW(move_mission_to_removed(bad), EPathError);
    }
    EXPECT_FALSE(fs::exists(dir_.path() / "mods" / "x"));
    EXPECT_FALSE(fs::exists(dir_.path() / "x"));
}

// The saves' files are replaced whole: a save whose second file cannot be written leaves the
// description that was there, and no temporary file behind.
TEST_F(MissionFolder, ASaveThatFailsOnTheWayKeepsTheOldFiles) {
    start_mission("_default\\Editor1");
    save_mission("_default\\Atomic", false);
    const fs::path folder = mission("_default", "Atomic");
    const std::string before = text_of(folder / "description.txt");
    fs::remove(folder / "map.txt");
    fs::create_directories(folder / "map.txt");  // the world state cannot take its place
    mission_author = "Changed";
    EXPECT_THROW(save_mission("_default\\Atomic", false), EInOutError);
    EXPECT_EQ(text_of(folder / "description.txt"), before);
    for (const std::string& name : entries_of(folder)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

}  // namespace
}  // namespace vnta::editor::test
