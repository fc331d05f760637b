// The editor's state beside its main window: the start-up switches, the caption, the settings the
// main window reads and writes, the error bar, the menus' model, the selection scan and the stored
// place of a tool window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/settings_tree.hpp"
#include "editor/core/editor_menus.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/core/form_bounds.hpp"
#include "platform/text_encoding.hpp"
#include "support/temp_dir.hpp"
#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"

namespace vnta::editor {
namespace {

// A private settings store for one test.
class PrivateSettings {
public:
    // The variable has to point into the temporary folder before open_editor_settings runs, or the
    // store could open elsewhere. setenv copies the text, so the temporary path string may go at
    // the end of the line. The reset drops a store that an earlier test may have left.
    PrivateSettings() {
        ::setenv("VNTA_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
        editor_settings.reset();
        open_editor_settings();
    }
    // The body of a destructor runs before the members are destroyed, so the store is let go while
    // its temporary folder still exists.
    ~PrivateSettings() { editor_settings.reset(); }

private:
    test::TempDir dir_;
};

TEST(EditorSwitches, DashLettersSetTheGameWindowAndTheSound) {
    struct Case {
        std::vector<std::string> args;
        int32_t width, height;
        bool windowed, sound_off;
    };
    // Columns: arguments, width, height, windowed, sound off. In the row {"-1", "-2fws", "-x?"}
    // the 1 sets 800x600, the 2 goes back to 1024x768, f leaves the window, w returns to it and s
    // turns the sound off; x and ? change nothing.
    const Case cases[] = {
        {{}, 1024, 768, true, false},
        {{"-1F"}, 800, 600, false, false},
        {{"-S"}, 1024, 768, true, true},
        {{"map.txt", "1F", "S"}, 1024, 768, true, false},  // without a dash: nothing
        {{"-1", "-2fws", "-x?"}, 1024, 768, true, true},   // letter by letter, the last one counts
        {{"-f1"}, 800, 600, false, false},
    };
    for (const Case& c : cases) {
        // The row without arguments has no args[0] to read, so its trace is blank.
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        // A fresh state for each row, because a switch changes just the fields it names and would
        // otherwise carry over into the next row.
        teditorstate state;
        read_editor_switches(c.args, state);
        EXPECT_EQ(state.game_width, c.width);
        EXPECT_EQ(state.game_height, c.height);
        EXPECT_EQ(state.windowed, c.windowed);
        EXPECT_EQ(state.sound_off, c.sound_off);
    }
    // At width 800 the result is 4 although 1 was passed; at 1024 the passed 1 comes back.
    EXPECT_EQ(editor_interface_style(800, 1), 4);
    EXPECT_EQ(editor_interface_style(1024, 1), 1);
}

TEST(EditorCaption, NamesModProfileCampaignDifficultyAndMission) {
    teditorstate state;
    // The state is untouched here, so "Am", "medium" and the missing mod, shown as "None", are its
    // initial values. The missions folder is passed too, but it stays out of the caption while no
    // mission is named.
    EXPECT_EQ(platform::utf16_to_utf8(editor_caption(state, "1.0.0.0", u"normal\\Commander", "/p/Missions/")),
              " Vantorra Ed v1.0.0.0 - [Mod: None Profile: normal\\Commander - Am medium: No Map Loaded]");
    state.selected_mod = "testmod";
    state.campaign_letters = "Ru";
    state.difficulty = 3;
    state.current_mission = "__RU\\02";
    EXPECT_EQ(platform::utf16_to_utf8(editor_caption(state, "1.2", u"Test Mod\\Zo\u00EB", "/p/mods/testmod/Missions/")),
              " Vantorra Ed v1.2 - [Mod: testmod Profile: Test Mod\\Zo\xC3\xAB - Ru hard: "
              "/p/mods/testmod/Missions/__RU\\02]");
    state.difficulty = 1;
    state.current_mission.clear();
    // Clearing the mission is enough to bring "No Map Loaded" back while mod and campaign stay
    // set. Difficulty 1 reads "easy", after "medium" for the untouched state and "hard" for 3.
    EXPECT_NE(platform::utf16_to_utf8(editor_caption(state, "1.2", u"p", "")).find(" - Ru easy: No Map Loaded]"),
              std::string::npos);
}

TEST(EditorSettings, DefaultsAndTheFiveValuesWrittenAtClose) {
    PrivateSettings settings;
    teditorstate state;
    state.difficulty = 2;
    read_main_window_settings(state);
    // The store is still empty, so these are the values a first start works with: minimap shown,
    // grass window hidden, autosave time 0.
    EXPECT_EQ(state.difficulty, 2);
    EXPECT_EQ(state.campaign_letters, "Am");
    EXPECT_TRUE(state.win_minimap);
    EXPECT_FALSE(state.win_grass);
    EXPECT_EQ(state.autosave_time, 0);
    // Values that are no numbers give the defaults.
    editor_settings->WriteString("game_difficulty", "hard");
    // The values are written as text and read back as numbers and flags: "600" becomes 600, "0"
    // false and "1" true. That is why a text such as "hard" can stand where a number is expected.
    editor_settings->WriteString("autosavetime", "600");
    editor_settings->WriteString("IWinMiniMap", "0");
    editor_settings->WriteString("IWinDevelop", "1");
    read_main_window_settings(state);
    EXPECT_EQ(state.difficulty, 2);
    EXPECT_EQ(state.autosave_time, 600);
    EXPECT_FALSE(state.win_minimap);
    EXPECT_TRUE(state.win_develop);

    // Each field gets a value that differs from what was read above, so a value that was not
    // written would show up in the checks below.
    state.export_folder = "/tmp/exports";
    state.current_mission = "__AM\\01";
    state.difficulty = 3;
    state.campaign_letters = "Ar";
    write_main_window_settings(state);
    EXPECT_EQ(editor_settings->ReadString("export_bitmaps_path", "?"), "/tmp/exports");
    EXPECT_EQ(editor_settings->ReadString("last_map", "?"), "__AM\\01");
    EXPECT_EQ(editor_settings->ReadInteger("game_difficulty", 0), 3);
    EXPECT_EQ(editor_settings->ReadString("akt_camp", "?"), "Ar");
    // The profile is no field set in this test: the write takes it from current_profile_path() and
    // stores it as a wide string.
    EXPECT_EQ(editor_settings->ReadStringW("profile", u"?"), current_profile_path());
    // A second, fresh state proves the way through the store; reading into the old one would pass
    // even if nothing came back.
    teditorstate again;
    read_main_window_settings(again);
    EXPECT_EQ(again.difficulty, 3);
    EXPECT_EQ(again.campaign_letters, "Ar");
    EXPECT_EQ(again.export_folder, "/tmp/exports");
}

TEST(EditorErrorBar, ARefusalBlinksTenTimesAndStaysAnEmptyTextClearsIt) {
    terrorbar bar;
    // The shared string is the mailbox between the checks and the bar. "nil" means no news: the
    // bar keeps its text and colour, which at the start are "None" and not red.
    std::string shared = "nil";
    bar.step(shared);
    EXPECT_EQ(bar.text(), "Last Error: None");
    EXPECT_FALSE(bar.red);
    shared = "Cannot create on another object!";
    std::vector<bool> colours;
    // Just the first step finds a message. It takes the text and leaves "nil" behind, so the other
    // 13 steps must go on blinking from the text and the count the bar holds itself.
    for (int tick = 0; tick < 14; ++tick) {
        bar.step(shared);
        colours.push_back(bar.red);
        EXPECT_EQ(shared, "nil");  // taken
        EXPECT_EQ(bar.text(), "Last Error: Cannot create on another object!");
    }
    // Red and the button face in turn, ten times, then the face colour stays.
    EXPECT_EQ(colours, (std::vector<bool>{true, false, true, false, true, false, true, false, true, false, false,
                                          false, false, false}));
    // Steps 1 to 10 are counted, red on the odd ones and the face colour on the even ones. Steps
    // 11 to 14 leave the count at 10, and because the tenth ended on the face colour the bar stays
    // that way.
    EXPECT_EQ(bar.blinks, 10);
    // A new text sets the count back, so it goes from 10 to 1 and the first step is red again.
    shared = "Coordinates out of map!";  // a new refusal blinks anew
    bar.step(shared);
    EXPECT_TRUE(bar.red);
    EXPECT_EQ(bar.blinks, 1);
    // Empty is not the same as "nil": it is news that clears the bar. It is also left as it is,
    // where a refusal is replaced by "nil".
    shared.clear();  // a passing check
    bar.step(shared);
    EXPECT_EQ(bar.text(), "Last Error: None");
    EXPECT_FALSE(bar.red);
    EXPECT_EQ(shared, "");
}

// Searches depth first: an entry is compared before its own items, and those before the next
// entry. The pointer leads into the vector passed in, so it holds only as long as that vector
// lives unchanged. An unknown name gives nullptr, which the callers have to check before they read
// it.
const tmenuentry* find_entry(const std::vector<tmenuentry>& entries, const std::string& name) {
    for (const tmenuentry& e : entries) {
        if (e.name == name) return &e;
        if (const tmenuentry* inner = find_entry(e.items, name)) return inner;
    }
    return nullptr;
}

TEST(EditorMenus, TheBarOffersTheMenusInOrderWithTheirShortcuts) {
    std::vector<std::string> captions;
    for (const tmenuentry& menu : editor_menu_bar()) captions.push_back(platform::utf16_to_utf8(menu.caption));
    EXPECT_EQ(captions, (std::vector<std::string>{"&Files", "&Testing", "&Mode", "&Edit", "&Selection", "&Tools",
                                                  "&Layers", "&Areas", "M&odify", "Zu&ve Support", "&View",
                                                  "&Windows", "Missio&n", "Panels", "Help", "&Hidden"}));
    struct Row {
        const char* name;
        const char16_t* caption;
        const char* shortcut;
    };
    // Captions are compared letter for letter, with the & of the access key and the double space
    // in "&Map  Preferences". An empty shortcut means the item has none.
    const Row rows[] = {
        {"IOpen", u"&Open", "Ctrl+O"},          {"IExit", u"E&xit VT", "Alt+X"},
        {"IMapPreferences", u"&Map  Preferences", "Ctrl+J"},
        {"IUndo", u"&Undo", "Alt+Backspace"},   {"IRedo", u"&Redo", "Shift+Alt+Backspace"},
        {"ILayer7", u"&Water Layer", "F7"},     {"ILayerVisibility4", u"Enviroment Layer Visibility", "Shift+F4"},
        {"IShowAll", u"Show &All", "Shift+F12"}, {"ICreateArea", u"&Create New Area", "Alt+Ins"},
        {"IWinZuve", u"Zuve &Editor Visible", "Shift+Ctrl+`"}, {"IWinMinimap", u"Minimap Visible", "Shift+Ctrl+-"},
        {"IEscape", u"Escape", "Esc"},          {"IFocusHex", u"&Focus hex", "Ctrl+H"},
        {"ISaveModule", u"&Save Module", "F2"}, {"IDifficultyHard", u"&Master Strategist (Hard)", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const tmenuentry* e = find_entry(editor_menu_bar(), row.name);
        // An item that is missing from the bar may belong to a popup menu. The ASSERT after both
        // searches stops the test before a null pointer is read.
        if (!e) e = find_entry(editor_popup_menus(), row.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->caption, row.caption);
        EXPECT_EQ(e->shortcut, row.shortcut);
    }
    // Layers 1 to 6 are radio items; the water item is none, so it is never shown checked.
    EXPECT_EQ(find_entry(editor_menu_bar(), "ILayer1")->radio_group, "layers");
    EXPECT_FALSE(find_entry(editor_menu_bar(), "ILayer7")->checkable);
    // Every item name is one of its own.
    std::set<std::string> names;
    // A std::function, because the lambda has to call itself by name for the inner items. Entries
    // with an empty name are skipped, since several of them may exist; for the others
    // insert().second is false when the name was there before.
    std::function<void(const std::vector<tmenuentry>&)> walk = [&](const std::vector<tmenuentry>& entries) {
        for (const tmenuentry& e : entries) {
            if (!e.name.empty()) EXPECT_TRUE(names.insert(e.name).second) << e.name;
            walk(e.items);
        }
    };
    // Both walks fill the same set, so a name used once in the bar and once in a popup menu counts
    // as a duplicate too.
    walk(editor_menu_bar());
    walk(editor_popup_menus());
}

TEST(EditorMenus, ModelRows) {
    teditorstate state;
    reset_editor_state();
    // The test changes a copy, so the global state keeps its reset values.
    state = editor_state;
    tmenufacts facts;
    // Right after start-up: no mission.
    tmenumodel model = editor_menu_model(state, facts);
    // The fields of a model row are optionals. Reading one with * needs a value in it, so these
    // checks also rely on the model setting it.
    for (const char* hidden : {"MTesting", "MZuveSupport", "MView", "MMission", "MMode", "MEdit", "MWindows", "MHidden"})
        EXPECT_FALSE(*model[hidden].visible) << hidden;
    EXPECT_TRUE(*model["MFiles"].visible);
    EXPECT_FALSE(*model["ISave"].enabled);
    EXPECT_FALSE(*model["IExportBitmaps"].enabled);
    // The caption names the mode the item leads to, not the current one: with edit_mode false it
    // offers edit mode, and further down the other way round.
    EXPECT_EQ(*model["IGameMode"].caption, u"Go to &Edit Mode");
    // A mission in edit mode with the whole map selected.
    facts.mission_loaded = true;
    state.edit_mode = true;
    facts.some_selected = facts.all_selected = true;
    // The model is a snapshot of state and facts. It has to be built again after each change, or
    // the checks would read old rows.
    model = editor_menu_model(state, facts);
    for (const char* shown : {"MTesting", "MMode", "MEdit", "MSelection", "MWindows", "MView"})
        EXPECT_TRUE(*model[shown].visible) << shown;
    EXPECT_TRUE(*model["ISave"].enabled);
    EXPECT_EQ(*model["IGameMode"].caption, u"Go to Gam&e Mode");
    // With all hexes selected there is nothing left to add, so "select all" is off, while the
    // items that work on a selection are on. With nothing selected it is the other way round.
    EXPECT_FALSE(*model["ISelectAll"].enabled);
    for (const char* on : {"ISelectNone", "ISelectExpand", "ISelectContract", "ICreateArea"})
        EXPECT_TRUE(*model[on].enabled) << on;
    facts.all_selected = false;
    facts.some_selected = false;
    model = editor_menu_model(state, facts);
    EXPECT_TRUE(*model["ISelectAll"].enabled);
    EXPECT_FALSE(*model["ISelectNone"].enabled);
    EXPECT_FALSE(*model["ICreateArea"].enabled);
    // Undo: "&Undo " and the step's name, never over 26 characters.
    facts.undo_step = std::string(20, 'h');
    facts.redo_step = "Paste";
    model = editor_menu_model(state, facts);
    // "&Undo " has 6 characters, so with a name of 20 the caption reaches 26 exactly and nothing
    // is cut.
    EXPECT_EQ(*model["IUndo"].caption, u"&Undo " + std::u16string(20, u'h'));
    EXPECT_TRUE(*model["IUndo"].enabled);
    EXPECT_EQ(*model["IRedo"].caption, u"&Redo Paste");
    facts.undo_step = std::string(30, 'x');
    // 6 + 30 would be 36, so the caption is cut to 26 and 20 of the 30 letters remain.
    EXPECT_EQ(editor_menu_model(state, facts)["IUndo"].caption->size(), 26u);
    facts.undo_step.reset();
    model = editor_menu_model(state, facts);
    // Without a step the caption also loses the space that separates it from the name.
    EXPECT_EQ(*model["IUndo"].caption, u"&Undo");
    EXPECT_FALSE(*model["IUndo"].enabled);
    // The water layer current and visible: no layer item checked, the water item never touched.
    state.current_layer = layer_water;
    state.layer_visible[layer_water] = true;
    model = editor_menu_model(state, facts);
    for (int32_t layer = 1; layer <= 6; ++layer) EXPECT_FALSE(*model[layer_item_name(layer)].checked);
    EXPECT_FALSE(model["ILayer7"].checked.has_value());
    // The reset state hides the water layer, so showing it above completed the set. Hiding one
    // layer below is enough to enable the item again.
    EXPECT_FALSE(*model["IShowAll"].enabled);  // every layer shown
    state.layer_visible[layer_height] = false;
    EXPECT_TRUE(*editor_menu_model(state, facts)["IShowAll"].enabled);
    // The tools 1..6 follow the current tool, the hide item the selection's drawing.
    state.current_tool = 5;
    facts.selection_drawn = false;
    model = editor_menu_model(state, facts);
    EXPECT_TRUE(*model["ICreateUnit"].checked);
    EXPECT_FALSE(*model["IHandSelection"].checked);
    EXPECT_EQ(*model["ISelectHide"].caption, u"S&how");
    // Test play: the editing menus go.
    state.edit_mode = false;
    // The mission is still loaded, so the mode menu stays, while the edit menu needs edit mode as
    // well.
    model = editor_menu_model(state, facts);
    EXPECT_FALSE(*model["MEdit"].visible);
    EXPECT_TRUE(*model["MMode"].visible);
}

TEST(EditorSelectionScan, SomeAndEveryHexOfTheMap) {
    // This relies on no earlier test having left a map behind; without one the scan reports
    // nothing selected.
    EXPECT_FALSE(scan_hex_selection().some_selected);  // no map
    tmapgeometry* map = create_map(5, 4);
    ASSERT_NE(map, nullptr);
    tselectionscan scan = scan_hex_selection();
    EXPECT_FALSE(scan.some_selected);
    EXPECT_FALSE(scan.all_selected);
    // The columns of a row begin at that row's own hex_first_col, which need not be 0, so the hex
    // is addressed from there.
    hex_rows[2][map->hex_first_col[2] + 1].selection = 1;
    scan = scan_hex_selection();
    EXPECT_TRUE(scan.some_selected);
    EXPECT_FALSE(scan.all_selected);
    // First and last are both part of the map, for the rows and for the columns of each row. With
    // < in place of <= some hexes would stay unselected and all_selected would be false.
    for (int32_t y = map->first_hex_row; y <= map->last_hex_row; ++y)
        for (int32_t x = map->hex_first_col[y]; x <= map->hex_last_col[y]; ++x) hex_rows[y][x].selection = 1;
    scan = scan_hex_selection();
    EXPECT_TRUE(scan.some_selected);
    EXPECT_TRUE(scan.all_selected);
    // Frees the map this test made, so a later test that expects none finds none.
    free_map(map);
}

TEST(EditorFormBounds, TheMinus10000RuleAndEachValueAlone) {
    PrivateSettings settings;
    const tformbounds form{10, 20, 300, 200};
    EXPECT_EQ(restored_form_bounds(*editor_settings, "FMinimap", form), form);  // nothing stored
    editor_settings->WriteInteger("FMinimapLeft", -10000);
    // Top 5 and width 99 would be usable by themselves. They are stored to show that a left of
    // -10000 discards them too and the form keeps 10, 20, 300, 200.
    editor_settings->WriteInteger("FMinimapTop", 5);
    editor_settings->WriteInteger("FMinimapWidth", 99);
    EXPECT_EQ(restored_form_bounds(*editor_settings, "FMinimap", form), form);  // -10000 ignores the rest
    // The keys are the form's name plus the value's name, so the entries of FMinimap have no
    // effect on FDevelop. Left comes from the store, the other three from the current bounds.
    editor_settings->WriteInteger("FDevelopLeft", 400);
    EXPECT_EQ(restored_form_bounds(*editor_settings, "FDevelop", form), (tformbounds{400, 20, 300, 200}));
    editor_settings->WriteInteger("FDevelopHeight", 77);
    editor_settings->WriteString("FDevelopWidth", "wide");  // no number: the current width
    EXPECT_EQ(restored_form_bounds(*editor_settings, "FDevelop", form), (tformbounds{400, 20, 300, 77}));
}

TEST(EditorState, EditModeIsTheEnginesToo) {
    reset_editor_state();
    EXPECT_FALSE(editor_state.edit_mode);
    // Wanting edit mode and being in it are two flags: after a reset the wish is there, the mode
    // itself is not on yet.
    EXPECT_TRUE(editor_state.edit_wanted);
    EXPECT_EQ(editor_state.current_layer, layer_terrain);
    EXPECT_FALSE(editor_state.layer_visible[layer_water]);
    EXPECT_TRUE(editor_state.layer_visible[layer_height]);
    set_edit_mode(true);
    EXPECT_TRUE(editor_edit_mode);
    // Switching off is checked as well, and it leaves the engine's flag off for the tests that
    // follow.
    set_edit_mode(false);
    EXPECT_FALSE(editor_edit_mode);
}

}  // namespace
}  // namespace vnta::editor
