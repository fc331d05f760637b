// The commands of "&Files" and the mission dialogs' rules with scripted answers: opening, the new
// map of a new mission folder, the face seed, the saves and their mends, the restart of a
// campaign save, the open-mission and save-as browsers, and the wizard's new missions.
#include <gtest/gtest.h>

#include "editor/core/mission_browser.hpp"
#include "editor/core/mission_folder.hpp"
#include "editor/core/mission_names.hpp"
#include "mission_files_fixture.hpp"
#include "save/campaign.hpp"
#include "world/map_geometry.hpp"
#include "world/mission_state.hpp"
#include "world/sim_globals.hpp"

namespace vnta::editor::test {
namespace {

using FileCommands = EditorMissionFiles;
using MissionBrowser = EditorMissionFiles;
using WizardMission = EditorMissionFiles;

// "&Open" answering 100 as the dialog does after "&New" made the folder, then the new-map dialog
// with that size.
void open_new_map(const std::string& mission, int32_t width, int32_t height) {
    // The mission name is captured by value because the hook is kept after this function returns.
    // The string parameter stays unused: with the answer 100 the command goes by current_mission,
    // which is set here together with the folder.
    file_dialogs.open_mission = [mission](std::string&) {
        platform::create_folders(mission_disk_folder(mission));
        editor_state.current_mission = mission;
        return 100;
    };
    file_dialogs.new_map = [width, height](const std::string&, bool name_enabled) -> std::optional<tnewmapchoice> {
        // The folder already has its name, so the new-map dialog must not offer the name field,
        // and the choice returns an empty one.
        EXPECT_FALSE(name_enabled);
        return tnewmapchoice{width, height, u""};
    };
    open_mission_command();
}

TEST_F(FileCommands, OpeningATextOnlyMissionWarnsUntilItIsSaved) {
    copy_mission_folder("_default\\Editor1", "_default\\TextOnly");
    // Without the two binary files the copy can be opened from its text files alone.
    fs::remove(mission("_default", "TextOnly") / "map.bin");
    fs::remove(mission("_default", "TextOnly") / "code.bin");
    open("_default\\TextOnly");
    EXPECT_EQ(boxes_with("There is NO map.bin ! Please SAVE YOUR MAP NOW !!!"), 1);
    EXPECT_EQ(editor_state.current_mission, "_default\\TextOnly");
    EXPECT_EQ(mission_path, "_default\\TextOnly");
    EXPECT_EQ(fog_mode, 1);  // editing in the designer's fog; the map's own (0) is the save's choice
    EXPECT_EQ(editor_state.map_fog_choice, 0);
    EXPECT_EQ(editor_settings->ReadString("last_map", ""), "_default\\TextOnly");
    // stops and starts count the calls that halt and resume the timer. Equal counts mean that the
    // command left it running.
    EXPECT_EQ(stops, starts);
    // The save writes the missing map.bin. Afterwards the fog must be the designer's 1 again, not
    // the map's own 0.
    save_mission_command();
    EXPECT_EQ(fog_mode, 1);
    EXPECT_TRUE(fs::exists(mission("_default", "TextOnly") / "map.bin"));
    // Without this the box of the first opening would be counted again and hide whether the second
    // one is silent.
    boxes.clear();
    open("_default\\TextOnly");
    EXPECT_EQ(boxes_with("NO map.bin"), 0);
}

TEST_F(FileCommands, ANewMapOfANewFolderWarnsWhenItIsBigAndIsSavedAtOnce) {
    const struct {
        int32_t width, height;
        // The limits themselves are still allowed: 121 is over 120 and 161 over 160, so both warn,
        // while 120 by 160 does not.
        int warnings;
    } rows[] = {{121, 100, 1}, {120, 161, 1}, {120, 160, 0}};
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width * 1000 + row.height);
        boxes.clear();
        // Each row needs a name of its own, since the row before has already made its folder and
        // map.
        const std::string name = "_default\\New" + std::to_string(++n);
        open_new_map(name, row.width, row.height);
        EXPECT_EQ(boxes_with("WARNING: The map is rather big (widht>120 or height>160), "), row.warnings);
        ASSERT_NE(map_geometry, nullptr);
        // Both rows count, hence the + 1: rows 0 to 99 would be 100 rows.
        EXPECT_EQ(map_geometry->last_hex_row - map_geometry->first_hex_row + 1, row.height);
        EXPECT_TRUE(fs::exists(mission("_default", "New" + std::to_string(n)) / "map.bin"));
        EXPECT_EQ(fog_mode, 1);
        EXPECT_EQ(editor_state.map_fog_choice, 0);
        EXPECT_NE(editor_state.face_seed, 0u);
        EXPECT_EQ(editor_settings->ReadString("last_map", ""), name);
        EXPECT_TRUE(zuve_module_lists.modules.empty());
    }
    // After three rows there are 6 stops and 3 starts. The timer must therefore bear a second stop
    // while it is halted, and a single start has to be enough to resume it.
    EXPECT_EQ(stops, 2 * n);  // the open dialog's, then the new map's
    EXPECT_EQ(starts, n);
    // Cancelling the new-map dialog keeps the map.
    file_dialogs.new_map = [](const std::string&, bool) { return std::optional<tnewmapchoice>(); };
    // The pointer is compared, not the size, so a map that was freed and built anew would normally
    // be noticed.
    const tmapgeometry* before = map_geometry;
    // This answer leaves out the folder and the mission name, because the cancelled size dialog
    // should end the command before a new map is made.
    file_dialogs.open_mission = [](std::string&) { return 100; };
    open_mission_command();
    EXPECT_EQ(map_geometry, before);
}

TEST_F(FileCommands, AStoredFaceSeedOfZeroGetsANewOneThatReachesTheFolderOnlyWithASave) {
    start_mission("_default\\Editor1");
    editor_state.current_mission = "_default\\Editor1";
    editor_state.face_seed = 0;
    // The folder is copied first so that the target has the mission's other files; the save then
    // writes its map with the seed 0 set above.
    copy_mission_folder("_default\\Editor1", "_default\\Seed0");
    save_current_mission_as("_default\\Seed0");
    const fs::path map = mission("_default", "Seed0") / "map.txt";
    // The rest of the test means something only if the file really holds a 0, so it stops here
    // otherwise.
    ASSERT_NE(text_of(map).find("RANDOM_SEED 22 0\r\n"), std::string::npos);
    // Taken before the opening, since making a new seed may use the general generator, whose state
    // is compared afterwards.
    const uint32_t general = random_state();
    open("_default\\Seed0");
    const uint32_t seed = editor_state.face_seed;
    EXPECT_NE(seed, 0u);
    EXPECT_LT(seed, 2147483647u);
    // The seed lives in two places, the editor's state and slot 22 of the engine's seeds, and they
    // have to agree.
    EXPECT_EQ(random_seeds[22], seed);
    EXPECT_EQ(random_state(), general);  // the general generator's state is put back
    EXPECT_EQ(boxes_with("Randomseed for faces changed from 0 to " + std::to_string(seed) +
                         ", please save your map.\nThis ensures that faces will be unique in all missions."),
              1);
    // Opening changes the seed in memory alone. Until the save below the file still says 0, which
    // is why the box asks for one.
    EXPECT_NE(text_of(map).find("RANDOM_SEED 22 0\r\n"), std::string::npos);
    save_mission_command();
    EXPECT_NE(text_of(map).find("RANDOM_SEED 22 " + std::to_string(seed) + "\r\n"), std::string::npos);
    // A seed that is not 0 stays.
    boxes.clear();
    ensure_face_seed(true);
    EXPECT_EQ(editor_state.face_seed, seed);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FileCommands, SaveAsMovesTheCurrentMissionAndSaveACopyLeavesIt) {
    open("_default\\Editor1");
    int captions = 0;
    // Counts how often the command asks for a new caption; the checks want at least one call, not
    // an exact number.
    editor_entries.update_caption = [&] { ++captions; };
    file_dialogs.save_as = [] { return std::optional<std::string>("__AM\\Copied"); };
    // true saves a copy: the files go to the new folder, but the editor goes on with the old
    // mission. With false below, the new one becomes current.
    save_mission_as_command(true);
    EXPECT_EQ(editor_state.current_mission, "_default\\Editor1");
    EXPECT_GT(captions, 0);
    EXPECT_TRUE(fs::exists(mission("__AM", "Copied") / "main.src"));  // copied first, then saved
    EXPECT_TRUE(fs::exists(mission("__AM", "Copied") / "description.txt"));
    file_dialogs.save_as = [] { return std::optional<std::string>("__AM\\Moved"); };
    save_mission_as_command(false);
    EXPECT_EQ(editor_state.current_mission, "__AM\\Moved");
    // Three commands so far, the opening and two saves, each with one stop and one start.
    EXPECT_EQ(stops, 3);
    EXPECT_EQ(starts, 3);
    // Cancel: nothing changes, the timer runs again.
    file_dialogs.save_as = [] { return std::optional<std::string>(); };
    save_mission_as_command(false);
    EXPECT_EQ(editor_state.current_mission, "__AM\\Moved");
    // The cancelled command must resume the timer too, although it returns without saving.
    EXPECT_EQ(stops, starts);
}

TEST_F(FileCommands, AFailedSaveGivesTheFogAndTheTimerBack) {
    open("_default\\Editor1");
    // The fog is switched to the map's choice for the time of a save. 0 differs from the editor's
    // 1, so a failed save that did not switch back would be seen below.
    editor_state.map_fog_choice = 0;
    ASSERT_EQ(fog_mode, 1);
    // A folder stands where the file map.txt should go, so the write must fail.
    platform::create_folders(mission("_default", "Broken") / "map.txt");
    file_dialogs.save_as = [] { return std::optional<std::string>("_default\\Broken"); };
    // The error still reaches the caller, so fog and timer have to be put back on the way out and
    // not just after a success. The current mission may change only once the save has worked.
    EXPECT_THROW(save_mission_as_command(false), EInOutError);
    EXPECT_EQ(fog_mode, 1);
    EXPECT_EQ(stops, starts);
    EXPECT_EQ(editor_state.current_mission, "_default\\Editor1");
    // A name that is no mission folder is refused before anything is written.
    file_dialogs.save_as = [] { return std::optional<std::string>("_default\\..\\..\\x"); };
    // Another exception type than above: the name is refused as a path, not by a failed write. The
    // timer has to run again in this case as well.
    EXPECT_THROW(save_mission_as_command(false), EPathError);
    EXPECT_EQ(stops, starts);
}

TEST_F(FileCommands, ANumberedBackupIsWrittenWithTheSaveFog) {
    open("_default\\Editor1");
    // 2 differs from the editor's fog 1, so the check after the backup shows that the fog was
    // switched back.
    editor_state.map_fog_choice = 2;
    create_backup_command();
    EXPECT_EQ(fog_mode, 1);
    // The first backup gets the number 00. The path below BackupData repeats the one below the
    // mod, with group and mission as two folders.
    EXPECT_TRUE(fs::exists(dir_.path() / "mods" / "BackupData" / "Missions" / "_default" / "Editor1" / "Version 00" /
                           "map.txt"));
}

TEST_F(FileCommands, RestartStartsTheSelectedCampaignSaveElseTheMission) {
    open("_default\\Editor1");
    // No campaign save is chosen yet, so the mission being edited starts again.
    restart_mission_command();
    EXPECT_EQ(mission_path, "_default\\Editor1");
    EXPECT_EQ(stops, starts);
    // The campaign's missions and the list of saves are loaded before a save is chosen, because
    // the restart has to find it by name and mission number.
    load_campaign_missions("Am");
    list_campaign_saves();
    editor_state.campaign_save_name = "Am";
    editor_state.campaign_save_mission = 1;
    restart_mission_command();
    // "Am" and mission 1 give "__Am\01" as the mission that runs. The editor's own mission stays
    // Editor1, so the two names may differ after a restart.
    EXPECT_EQ(mission_path, "__Am\\01");
    EXPECT_EQ(editor_state.current_mission, "_default\\Editor1");
    // The list made by list_campaign_saves is global, so it is freed here and not left to the next
    // test.
    free_campaign_saves();
}

TEST_F(FileCommands, AMissionThatCannotBeLoadedLeavesTheEmptyMapOfTheStartUp) {
    platform::create_folders(mission("_default", "Empty"));
    EXPECT_THROW(open("_default\\Empty"), EMissionLoadError);
    // The name is cleared, so a later save cannot write the empty replacement map into the folder
    // that failed to load.
    EXPECT_EQ(editor_state.current_mission, "");
    ASSERT_NE(map_geometry, nullptr);
    // The replacement is a real map of 60 rows, so code that reads map_geometry still finds one
    // after the error.
    EXPECT_EQ(map_geometry->last_hex_row - map_geometry->first_hex_row + 1, 60);
    EXPECT_EQ(stops, starts);
}

TEST_F(MissionBrowser, ShowsTheCurrentGroupOrTheGroupsAndTheButtonsFollow) {
    tmissionbrowser b;
    browser_show(b, "_default\\Editor1");
    // Level 1 is inside a group, level 0 the list of groups. The mission name passed in just picks
    // the group: nothing is selected, which -1 stands for.
    EXPECT_EQ(b.level, 1);
    EXPECT_EQ(b.group, "_default\\");
    EXPECT_EQ(b.entries, (std::vector<std::string>{"..", "Editor1"}));
    EXPECT_EQ(b.selected, -1);
    topenbuttons buttons = open_mission_buttons(b);
    EXPECT_EQ(buttons.open_caption, u"&Open");
    // Open, remove and duplicate need a selected entry; "new" and "up" need just a group.
    EXPECT_FALSE(buttons.open || buttons.remove || buttons.duplicate);
    EXPECT_TRUE(buttons.new_mission && buttons.up);
    EXPECT_EQ(buttons.label, u"Directory: _default\\");
    // A group folder that is gone: the groups.
    browser_show(b, "_gone\\Map");
    EXPECT_EQ(b.level, 0);
    // The order is by character code: M comes before the underscore, and that before the small
    // letters, so "_Multiplayer" stands before "__AM" and "_default" after "__RU".
    EXPECT_EQ(b.entries, (std::vector<std::string>{"_Multiplayer", "__AM", "__AR", "__RU", "_default", "_skirmish"}));
    buttons = open_mission_buttons(b);
    EXPECT_EQ(buttons.open_caption, u"&ChDir");
    EXPECT_FALSE(buttons.open || buttons.new_mission || buttons.up || buttons.remove);
    EXPECT_EQ(buttons.label, u"Directory: None Selected");
    // "&ChDir", then ".." (Up) and "&Open".
    b.selected = 4;
    std::string result;
    // false means that the dialog stays open: entry 4, "_default", is a group, so the browser goes
    // into it and no mission is returned.
    EXPECT_FALSE(open_mission_open(b, result));
    EXPECT_EQ(b.group, "_default\\");
    b.selected = 0;
    EXPECT_FALSE(open_mission_open(b, result));
    EXPECT_EQ(b.level, 0);
    EXPECT_EQ(b.selected_entry(), "_default");  // the group left is chosen again
    // Entering works here without a new selection, because leaving the group has selected it in
    // the list.
    browser_enter(b);
    b.selected = 0;
    buttons = open_mission_buttons(b);
    // ".." can be opened, since that is the way up, but the buttons that need a mission stay off.
    EXPECT_TRUE(buttons.open);
    EXPECT_FALSE(buttons.remove || buttons.duplicate);  // ".." is no mission
    b.selected = 1;
    buttons = open_mission_buttons(b);
    EXPECT_TRUE(buttons.open && buttons.remove && buttons.duplicate);
    EXPECT_TRUE(open_mission_open(b, result));
    EXPECT_EQ(result, "_default\\Editor1");
}

TEST_F(MissionBrowser, NewFiltersTheNameAndAsksAgainForATakenOne) {
    tmissionbrowser b;
    browser_show(b, "_default\\Editor1");
    // The filter drops the leading blanks, the # and the dot, so "abc" remains and is taken
    // without asking again.
    answer_inputs({u"  a#b.c"});
    EXPECT_TRUE(open_mission_new(b));
    EXPECT_TRUE(fs::is_directory(mission("_default", "abc")));
    EXPECT_EQ(editor_state.current_mission, "_default\\abc");
    EXPECT_EQ(prompts, (std::vector<std::string>{"Mission Name: _default\\"}));
    // "EDITOR1" beside "Editor1", then a name the filter empties, then a free one.
    prompts.clear();
    // "EDITOR1" counts as taken beside "Editor1", so the comparison ignores case. "#." filters to
    // nothing and "Map2" is free, which makes three prompts in all.
    answer_inputs({u"EDITOR1", u"#.", u"Map2"});
    EXPECT_TRUE(open_mission_new(b));
    EXPECT_EQ(prompts.size(), 3u);
    EXPECT_TRUE(fs::is_directory(mission("_default", "Map2")));
    // No answers are left, which the input dialog reports as a cancel.
    answer_inputs({});  // cancel
    EXPECT_FALSE(open_mission_new(b));
}

TEST_F(MissionBrowser, DuplicateSelectsTheCopyAndRemoveAsksFirst) {
    tmissionbrowser b;
    browser_show(b, "_default\\Editor1");
    b.selected = 1;
    // The first name belongs to the original itself, so the duplicate has to ask a second time.
    answer_inputs({u"Editor1", u"Editor2"});
    open_mission_duplicate(b, "_default\\Editor1");
    EXPECT_EQ(b.selected_entry(), "Editor2");
    EXPECT_TRUE(fs::exists(mission("_default", "Editor2") / "map.bin"));
    std::vector<std::string> questions;
    // The hook captures this by reference, so changing it further down changes the reply of the
    // hook already installed. 0 is Yes and 1 is No, which is also the default.
    int answer = 1;  // No
    platform::set_query_hook([&](std::u16string_view text, std::u16string_view caption,
                                 const std::vector<std::u16string>& answers, int default_answer) {
        questions.push_back(platform::utf16_to_utf8(caption) + ": " + platform::utf16_to_utf8(text));
        EXPECT_EQ(answers.size(), 2u);
        EXPECT_EQ(default_answer, 1);
        return answer;
    });
    // The question names Editor2 although Editor1 is passed: what is removed follows the selection
    // in the browser, not this argument.
    open_mission_remove(b, "_default\\Editor1");
    EXPECT_EQ(questions, (std::vector<std::string>{"Question: Really remove misson _default\\Editor2 ?"}));
    EXPECT_TRUE(fs::exists(mission("_default", "Editor2")));
    answer = 0;  // Yes
    open_mission_remove(b, "_default\\Editor1");
    EXPECT_FALSE(fs::exists(mission("_default", "Editor2")));
    // A removed mission remains as a backup in a folder "REMOVED", binary map included.
    EXPECT_TRUE(fs::exists(dir_.path() / "mods" / "BackupData" / "Missions" / "_default" / "Editor2" / "REMOVED" /
                           "map.bin"));
    EXPECT_EQ(b.entries, (std::vector<std::string>{"..", "Editor1"}));
    b.selected = 0;  // ".." is no mission: nothing is asked
    open_mission_remove(b, "_default\\Editor1");
    // Still the two questions from before.
    EXPECT_EQ(questions.size(), 2u);
}

TEST_F(MissionBrowser, SaveAsRefusesNamesTheFilterChangesAndNewDirectoriesStayInMissions) {
    tmissionbrowser b;
    browser_show(b, "_default\\Editor1");
    std::u16string name = u"..\\x";
    // The name is passed by reference and comes back filtered. "..\x" becomes "x", and because
    // that differs from what was typed the save is refused, so the user sees the new name before
    // agreeing to it.
    EXPECT_EQ(save_as_target(b, name), std::nullopt);
    EXPECT_EQ(name, u"x");
    name = u"";
    // The filter changes nothing here, but an empty name would mean the group folder itself.
    EXPECT_EQ(save_as_target(b, name), std::nullopt);
    EXPECT_FALSE(save_as_buttons(b, u"").save);
    name = u"Copy 1";
    EXPECT_EQ(save_as_target(b, name), "_default\\Copy 1");
    tsaveasbuttons buttons = save_as_buttons(b, u"Copy 1");
    EXPECT_TRUE(buttons.save && buttons.up);
    // The two buttons exclude each other: a mission is saved inside a group, and a new directory
    // is made in the list of groups.
    EXPECT_FALSE(buttons.new_directory);
    EXPECT_EQ(buttons.directory, "_default\\");
    browser_up(b);
    buttons = save_as_buttons(b, u"Copy 1");
    EXPECT_FALSE(buttons.save || buttons.up);
    EXPECT_TRUE(buttons.new_directory);
    // Here the filtered name is used at once, unlike in save_as_target: "..\..\evil" becomes
    // "evil" and lands directly in the missions folder.
    answer_inputs({u"..\\..\\evil"});
    save_as_new_directory(b);
    EXPECT_TRUE(fs::is_directory(missions() / "evil"));
    EXPECT_FALSE(fs::exists(dir_.path() / "evil"));
    EXPECT_TRUE(list_holds_name(b.entries, "evil"));
    answer_inputs({u"..."});
    save_as_new_directory(b);  // nothing left of the name: nothing made
    // One prompt for each call: a name that filters to nothing ends the command, where
    // open_mission_new would ask again.
    EXPECT_EQ(prompts, (std::vector<std::string>{"New directory: ", "New directory: "}));
}

TEST_F(WizardMission, ANewArabianMissionGetsItsFolderFilesAndAnEmptyColourProfile) {
    file_dialogs.new_map = [](const std::string&, bool name_enabled) -> std::optional<tnewmapchoice> {
        // The wizard has no folder yet, so the dialog must let the user type the name; it is added
        // to the group "__AR\" passed below.
        EXPECT_TRUE(name_enabled);
        return tnewmapchoice{60, 80, u"test"};
    };
    EXPECT_TRUE(create_wizard_mission("__AR\\", 2));
    EXPECT_EQ(editor_state.current_mission, "__AR\\test");
    const fs::path folder = mission("__AR", "test");
    for (const char* file : {"description.txt", "map.txt", "map.bin", "nodes.bin", "sources.txt"})
        EXPECT_TRUE(fs::exists(folder / file)) << file;
    EXPECT_EQ(text_of(folder / "colors.txt"), "begin\r\nend\r\n");
    // The 2 passed to the wizard ends up as the campaign number in the description.
    EXPECT_NE(text_of(folder / "description.txt").find("  CAMPAIGN 2 "), std::string::npos);
    // The file gets the map's own fog 0, while the editor goes on with 1, so the save has to
    // switch the fog and put it back.
    EXPECT_NE(text_of(folder / "map.txt").find("FOG_TYPE 0"), std::string::npos);
    EXPECT_EQ(fog_mode, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(stops, starts);
    // An existing colour profile stays.
    platform::write_file_atomic(mission("__AR", "kept") / "colors.txt", "begin\r\n  mine\r\nend\r\n");
    file_dialogs.new_map = [](const std::string&, bool) { return std::optional<tnewmapchoice>({60, 80, u"kept"}); };
    // The folder exists already, which does not stop the wizard. colors.txt is written only if it
    // is missing, so the user's line survives.
    EXPECT_TRUE(create_wizard_mission("__AR\\", 2));
    EXPECT_EQ(text_of(mission("__AR", "kept") / "colors.txt"), "begin\r\n  mine\r\nend\r\n");
}

TEST_F(WizardMission, BigMapsWarnOnceCancelMakesNothingAndNamesAreFiltered) {
    // Width 130 is over 120, which is enough for the warning although height 100 is within its
    // limit.
    file_dialogs.new_map = [](const std::string&, bool) { return std::optional<tnewmapchoice>({130, 100, u"Big"}); };
    EXPECT_TRUE(create_wizard_mission("_Multiplayer\\", 0));
    EXPECT_EQ(boxes_with("WARNING: The map is rather big (width>120 or height>160), \r\nso 'Export Bitmaps' might "
                         "work ONLY under Windows NT or 2000. \r\nExpect a crash under Windows 95/98 !"),
              1);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(fs::exists(mission("_Multiplayer", "Big") / "map.bin"));
    EXPECT_NE(text_of(mission("_Multiplayer", "Big") / "description.txt").find("  CAMPAIGN 0 "), std::string::npos);

    // Taken before the cancelled dialog, to show that no folder appears in the group.
    const auto before = platform::list_folder(missions() / "__AM");
    file_dialogs.new_map = [](const std::string&, bool) { return std::optional<tnewmapchoice>(); };
    EXPECT_FALSE(create_wizard_mission("__AM\\", 1));
    EXPECT_EQ(platform::list_folder(missions() / "__AM").size(), before.size());
    // A cancel also leaves the current mission alone, which is still the one made above.
    EXPECT_EQ(editor_state.current_mission, "_Multiplayer\\Big");

    // The name is filtered before the folder is made: "..\evil" becomes "evil" inside "__AM" and
    // does not climb to the missions folder.
    file_dialogs.new_map = [](const std::string&, bool) { return std::optional<tnewmapchoice>({60, 80, u"..\\evil"}); };
    EXPECT_TRUE(create_wizard_mission("__AM\\", 1));
    EXPECT_EQ(editor_state.current_mission, "__AM\\evil");
    EXPECT_TRUE(fs::exists(mission("__AM", "evil") / "map.txt"));
    EXPECT_FALSE(fs::exists(missions() / "evil"));
    EXPECT_EQ(stops, starts);
}

}  // namespace
}  // namespace vnta::editor::test
