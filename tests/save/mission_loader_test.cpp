// The module and library lists of a mission folder, and the mission loader: description keywords,
// the map's binary twin, the mission texts, the error texts and the names it refuses.
#include "save/mission_loader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/language_state.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "save/mission_sources.hpp"
#include "base/save_stream.hpp"
#include "save/world_state.hpp"
#include "zuve/lexer.hpp"
#include "world/mission_state.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/map_geometry.hpp"
#include "sim/unit_removal.hpp"

namespace vnta {
namespace {

using test::TempDir;
using Names = std::vector<std::string>;

// A UTF-16 ".wri" image (BOM, CR LF line ends) of Latin-1 lines.
std::string wri_file(const std::vector<std::string>& lines) {
    // The length is passed explicitly and covers just the two bytes of the little-endian byte
    // order mark.
    std::string out("\xFF\xFE", 2);
    for (const std::string& line : lines) {
        for (char c : line + "\r\n") {
            // Low byte first, then a zero: 'A' becomes 41 00. This holds for characters up to
            // 0xFF, so the helper can't write other text.
            out.push_back(c);
            out.push_back('\0');
        }
    }
    return out;
}

// Flattens the global text list to narrow strings, so that a whole list can be compared in one
// check and a failure prints it readably.
std::vector<std::string> texts() {
    std::vector<std::string> lines;
    for (const TUniItem& item : mission_texts.items()) lines.push_back(platform::wide_to_ansi(item.text));
    return lines;
}

// Clears the loader's globals on both sides of a test. The constructor guards against what other
// tests left, the destructor against passing on names, numbers and language folders. Tests that
// set save_binary_mode have to put it back themselves.
class MissionFolder : public ::testing::Test {
protected:
    MissionFolder() {
        zuve_module_lists = {};
        mission_texts.Clear();
    }
    ~MissionFolder() override {
        zuve_module_lists = {};
        mission_texts.Clear();
        mission_campaign = 0;
        mission_number = 0;
        mission_path.clear();
        language_folder.clear();
        fallback_language_folder.clear();
    }
    // Takes the name by value because it is rewritten: "__Ru\\07" becomes
    // Missions/__Ru/07/description.txt. A second call with the same name replaces the description,
    // which the tables below use.
    void mission(std::string name, const std::string& description) {
        for (char& c : name)
            if (c == '\\') c = '/';
        dir_.write("Missions/" + name + "/description.txt", description);
    }
    // The message of the error LoadMission raises.
    std::string load_error(const std::string& name) {
        try {
            // False leaves the map unread, so these errors come from the description, its lists
            // and its texts.
            LoadMission(name, false);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }
    // Like load_error, but the map file is read as well, so its errors can surface. A load that
    // succeeds returns "no error", which makes a failed comparison easy to read.
    std::string load_error_with_map(const std::string& name) {
        try {
            LoadMission(name, true);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }
    TempDir dir_{true};
};

TEST_F(MissionFolder, SourceListsReadTheirEntriesOrEmpty) {
    struct Case {
        const char* content;
        Names modules;
        Names libraries;
    };
    // A module name carries '+' for ENABLED and '-' for DISABLED, while the library list holds
    // both kinds without a sign. So "DISABLED old" gives "-old" in one and "old" in the other.
    // Quotes allow a name with a blank, and words after the end keyword are ignored.
    const std::vector<Case> cases = {
        {"", {}, {}},  // an empty list
        {"{ nothing but a comment }", {}, {}},
        {"SOURCE_CODES\n  ENABLED main\n  DISABLED old\n  ENABLED \"two words\"\nEND_OF_SOURCE_CODES\n",
         {"+main", "-old", "+two words"},
         {"main", "old", "two words"}},
        {"SOURCE_CODES END_OF_SOURCE_CODES trailing words", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        std::filesystem::remove_all(dir_.path() / "Missions");
        dir_.write("Missions/M/list.txt", c.content);
        // Old entries in both lists show that a read replaces its own list, even with an empty
        // one, and leaves the other alone.
        zuve_module_lists = {{"+stale"}, {"stale"}};
        read_module_list("Missions\\M\\list.txt");
        EXPECT_EQ(zuve_module_lists.modules, c.modules);
        EXPECT_EQ(zuve_module_lists.libraries, Names{"stale"});
        read_library_list("Missions\\M\\list.txt");
        EXPECT_EQ(zuve_module_lists.libraries, c.libraries);
    }
}

// A list that cannot be read is an error naming the file and the line, never a mission without
// its script.
TEST_F(MissionFolder, SourceListErrorsNameTheFileWordAndLine) {
    struct Case {
        const char* content;  // nullptr: no file
        const char* message;
    };
    const std::vector<Case> cases = {
        {nullptr, "Missions\\M\\list.txt not found"},
        // Lines end with CR LF as the editor writes them, and with LF as our data sources do.
        {"SOURCE_CODES\r\n  ENABLED a\r\n  ENABLE b\r\nEND_OF_SOURCE_CODES",
         "Missions\\M\\list.txt:3: END_OF_SOURCE_CODES expected but 'ENABLE' found"},
        {"SOURCE_CODES\n  ENABLED a\n  ENABLE b\nEND_OF_SOURCE_CODES",
         "Missions\\M\\list.txt:3: END_OF_SOURCE_CODES expected but 'ENABLE' found"},
        {"SOURCE_CODES\r\n  ENABLED a\r\n", "Missions\\M\\list.txt:3: END_OF_SOURCE_CODES expected but '' found"},
        {"\n{ no list } SOURCE_LIST ENABLED a END_OF_SOURCE_CODES",
         "Missions\\M\\list.txt:2: SOURCE_CODES expected but 'SOURCE_LIST' found"},
        {"\x89\x01\xfe\x03garbage", "Missions\\M\\list.txt:1: SOURCE_CODES expected but"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(missing)");
        // Without this the file of the round before would still be there, and the row that wants
        // no file would not get its error.
        std::filesystem::remove_all(dir_.path() / "Missions");
        if (c.content) dir_.write("Missions/M/list.txt", c.content);
        // Both readers must fail with the same words on the same file.
        for (bool modules : {true, false}) {
            try {
                if (modules)
                    read_module_list("Missions\\M\\list.txt");
                else
                    read_library_list("Missions\\M\\list.txt");
                // Reached only when the reader accepted a broken list.
                ADD_FAILURE() << "no error";
            } catch (const EMissionLoadError& e) {
                // Only this type is caught; any other exception would leave the loop and fail the
                // test.
                const std::string text = e.what();
                // Compares just the beginning, because the garbage row leaves open which word is
                // quoted.
                EXPECT_EQ(text.rfind(c.message, 0), 0u) << text;
            }
        }
    }
}

TEST_F(MissionFolder, ErrorsAndTheResetBeforeThem) {
    // Values of an earlier mission. They have to be gone even though the load fails at its first
    // file, so the reset must come before the description is read.
    mission_campaign = 3;
    mission_number = 7;
    zuve_module_lists.modules = {"+old"};
    EXPECT_EQ(load_error("Nope"), "Missions\\Nope\\description.txt is empty or doesn`t exist");
    EXPECT_EQ(mission_campaign, 0);
    EXPECT_EQ(mission_number, 0);
    EXPECT_TRUE(zuve_module_lists.modules.empty());

    // An empty description is treated like a missing one, down to the same message.
    mission("Empty", "");
    EXPECT_EQ(load_error("Empty"), "Missions\\Empty\\description.txt is empty or doesn`t exist");

    struct Case {
        const char* description;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"MISSION\r\n  AUTOR me\r\n  BOGUS 1\r\nEND_OF_MISSION",
         "Missions\\Bad\\description.txt:3: END_OF_MISSION expected but 'BOGUS' found"},
        {"MISSION\n  AUTOR me\n  BOGUS 1\nEND_OF_MISSION",
         "Missions\\Bad\\description.txt:3: END_OF_MISSION expected but 'BOGUS' found"},
        {"MISSION\r\n  AUTOR me\r\n", "Missions\\Bad\\description.txt:3: END_OF_MISSION expected but '' found"},
        {"MISSION SOURCE_CODES ENABLED a MAP x END_OF_SOURCE_CODES END_OF_MISSION",
         "Missions\\Bad\\description.txt:1: END_OF_SOURCE_CODES expected but 'MAP' found"},
        {"MISSION SOURCES nolist.txt END_OF_MISSION", "Missions\\Bad\\nolist.txt not found"},
        {"MISSION CAMPAIGN 5 1 END_OF_MISSION", "CAMPAIGN 5 1 is no campaign mission"},
        {"MISSION CAMPAIGN -1 1 END_OF_MISSION", "CAMPAIGN -1 1 is no campaign mission"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        mission("Bad", c.description);
        const std::string text = load_error("Bad");
        // Searches anywhere in the message, so text around the expected part is allowed here,
        // unlike in the list test.
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

TEST_F(MissionFolder, UnsafeNamesAreRefused) {
    // In order: a parent folder, an absolute path, three levels, an empty part between separators,
    // a trailing separator and no name at all. Two levels such as "__Ru\\07" are accepted.
    const std::vector<std::string> missions = {"..\\Up", "/abs", "A\\B\\C", "A\\\\B", "A\\", ""};
    for (const std::string& name : missions) {
        SCOPED_TRACE(name);
        EXPECT_THROW(LoadMission(name, false), EPathError);
    }
    // Each entry is the only one in its description, so a refusal can't come from its neighbour.
    // Both slash directions appear, and in the input/output pairs one bad name is enough,
    // whichever of the two it is.
    const std::vector<std::string> descriptions = {
        "MAP ..\\..\\map.txt",          "TEXTS \\texts.txt",
        "SOURCES ..\\s.txt",             "LIBARYSOURCES /etc/l.txt",
        "ENABLED_INPUT_OUTPUT ..\\in out", "ENABLED_INPUT_OUTPUT in sub\\out",
        "DISABLED_INPUT_OUTPUT in ../out", "SOURCE_CODES ENABLED ..\\..\\x END_OF_SOURCE_CODES",
    };
    for (const std::string& entry : descriptions) {
        SCOPED_TRACE(entry);
        mission("M", "MISSION " + entry + " END_OF_MISSION");
        // None of these files exists, so the error type matters: the name has to be refused before
        // a "not found" error can arise.
        EXPECT_THROW(LoadMission("M", true), EPathError);
    }
    // The check also covers names inside a separate list file, which the description mentions only
    // by its harmless file name.
    dir_.write("Missions/M/s.txt", "SOURCE_CODES ENABLED ../../x END_OF_SOURCE_CODES");
    mission("M", "MISSION SOURCES s.txt END_OF_MISSION");
    EXPECT_THROW(LoadMission("M", false), EPathError);
}

TEST_F(MissionFolder, PakNames) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"__Am\\05_cont", "am05"},  {"__Ru\\12", "ru12"},       {"Demo1", "demo1"},
        {"_Multiplayer\\Hills", "multiplayerhills"}, {"A_cont_cont", "a_cont"}, {"___", ""},
    };
    // Leading underscores and the separator go, letters become small, and one "_cont" is cut from
    // the end. "A_cont_cont" therefore keeps its first one and becomes "a_cont", which also shows
    // that inner underscores stay.
    for (const auto& [name, pak] : cases) EXPECT_EQ(mission_pak_name_of(name), pak) << name;
}

TEST_F(MissionFolder, TextsFromTheFolderOrTheCampaignByLanguage) {
    // Blanks, tabs and control characters at the end of a line are dropped, so "last\x01" is read
    // as "last". The next file is spelled with a small t, and both spellings are found.
    dir_.write("Missions/Solo/Texts.txt", "| key\nThe text  \t\r\nlast\x01\n");
    dir_.write("Missions/Lower/texts.txt", "lower\n");
    // Mission 7 of campaign 3 has a text in the base folder and one for #GER. Campaign 1 has the
    // base text alone, which makes its #GER case test the fallback.
    dir_.write("Campaigns/Ru/Txt07.wri", wri_file({"ru 7 english"}));
    dir_.write("Campaigns/Ru/#GER/Txt07.wri", wri_file({"ru 7 german  "}));
    dir_.write("Campaigns/Am/Txt12.wri", wri_file({"am 12"}));
    // CAMPAIGN 0 0 counts as no campaign, so the mission is standalone and reads the text from its
    // own folder.
    mission("Solo", "MISSION CAMPAIGN 0 0 END_OF_MISSION");
    mission("Lower", "MISSION END_OF_MISSION");
    mission("__Ru\\07", "MISSION CAMPAIGN 3 7 END_OF_MISSION");
    mission("__Am\\12", "MISSION CAMPAIGN 1 12 END_OF_MISSION");
    mission("None", "MISSION TEXTS texts.txt END_OF_MISSION");
    mission("Keep", "MISSION END_OF_MISSION");

    struct Case {
        const char* mission;
        const char* language;
        std::vector<std::string> lines;
        bool standalone;
    };
    // The order matters. "Keep" expects the lines that "Solo" loaded just before it, and "None"
    // must follow a mission with texts to show that a TEXTS entry empties the list when its file
    // is missing.
    const std::vector<Case> cases = {
        {"Solo", "", {"| key", "The text", "last"}, true},
        {"Keep", "", {"| key", "The text", "last"}, true},  // no text file: the list stays
        {"Lower", "", {"lower"}, true},
        {"__Ru\\07", "", {"ru 7 english"}, false},
        {"__Ru\\07", "#GER", {"ru 7 german"}, false},
        {"__Am\\12", "#GER", {"am 12"}, false},
        {"None", "", {}, true},  // TEXTS empties the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mission) + " " + c.language);
        language_folder = c.language;
        LoadMission(c.mission, false);
        EXPECT_EQ(texts(), c.lines);
        EXPECT_EQ(mission_standalone, c.standalone);
    }
    // The last case had no CAMPAIGN entry, so the numbers of the campaign missions before it must
    // be gone.
    EXPECT_EQ(mission_campaign, 0);
    LoadMission("__Ru\\07", false);
    EXPECT_EQ(mission_campaign, 3);
    EXPECT_EQ(mission_number, 7);
}

TEST_F(MissionFolder, TheMapPrefersItsBinaryTwin) {
    {
        // The text map gets 4 rows and the binary one 5, so the last row index, 3 or 4, tells
        // which file a load has read.
        test::TestWorld world(6, 4);
        write_world_state("Missions\\Map\\", "map.txt");
        free_world();
        make_flat_map(6, 5);
        // The flag selects the format for writing and is global, so it goes back to false at once.
        // The load below must not leave it on either.
        save_binary_mode = true;
        write_world_state("Missions\\Map\\", "map.bin");
        save_binary_mode = false;
    }
    mission("Map", "MISSION MAP map.txt END_OF_MISSION");
    test::TestWorld world(1, 1);
    LoadMission("Map", true);
    ASSERT_TRUE(map_geometry);
    EXPECT_EQ(map_geometry->last_hex_row, 4);
    EXPECT_FALSE(save_binary_mode);

    // A damaged map names its file, and its line or byte.
    const std::string whole = platform::read_file(dir_.path() / "Missions" / "Map" / "map.bin").value_or("");
    // Makes sure that half of the file is a real, cut-off map and not next to nothing.
    ASSERT_GT(whole.size(), 100u);
    dir_.write("Missions/Map/map.bin", whole.substr(0, whole.size() / 2));
    std::string error = load_error_with_map("Map");
    EXPECT_EQ(error.rfind("Missions\\Map\\map.bin: ", 0), 0u) << error;
    EXPECT_NE(error.find(" at byte "), std::string::npos) << error;
    std::filesystem::remove(dir_.path() / "Missions" / "Map" / "map.bin");
    // With the binary file gone the same MAP entry falls back to the text file, hence the last row
    // 3.
    LoadMission("Map", true);
    ASSERT_TRUE(map_geometry);
    EXPECT_EQ(map_geometry->last_hex_row, 3);

    // Without load_map the name is only checked.
    free_world();
    LoadMission("Map", false);
    EXPECT_FALSE(map_geometry);

    dir_.write("Missions/Map/map.txt", "\n\nNO_SUCH_SECTION\n");
    const std::string error_txt = load_error_with_map("Map");
    EXPECT_EQ(error_txt.rfind("Missions\\Map\\map.txt: ", 0), 0u) << error_txt;
    EXPECT_NE(error_txt.find(" at line 3"), std::string::npos) << error_txt;

    // Neither twin there (or a MAP naming a file that is not there): no empty world that plays on.
    std::filesystem::remove(dir_.path() / "Missions" / "Map" / "map.txt");
    // The message gives the name from the MAP entry, although the binary name was missing as well.
    EXPECT_EQ(load_error_with_map("Map"), "map file Missions\\Map\\map.txt not found");
    mission("Map", "MISSION MAP other.txt END_OF_MISSION");
    EXPECT_EQ(load_error_with_map("Map"), "map file Missions\\Map\\other.txt not found");
    EXPECT_FALSE(map_geometry);
}

}  // namespace
}  // namespace vnta
