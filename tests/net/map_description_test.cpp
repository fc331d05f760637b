// The multiplayer map description: the parser and its settings page, the format errors and the
// host's map name as a checked data path.
#include "net/map_description.hpp"
#include "net/side_setup.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/language_texts.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "support/demo_data.hpp"

namespace vnta {
namespace {

// The file image of a description: UTF-16 little-endian after its byte-order mark.
std::string wri(std::string_view text) {
    // The two literal bytes are the mark U+FEFF, low byte first. Each code unit then adds its low
    // and its high byte in the same order, so "A" (0x0041) becomes 41 00.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : platform::utf8_to_utf16(text)) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// GoogleTest builds a new fixture for each test, so the description and the log of sent values
// start empty. The language texts live in a global and have to be removed again by the destructor.
class MapDescriptionTest : public ::testing::Test {
protected:
    MapDescriptionTest() {
        // Fixed texts for the numbers 483 and 484 let the tests compare check box items with "Yes"
        // and "No" without loading a language file.
        lang_overrides.items.push_back({483, u"Yes"});
        lang_overrides.items.push_back({484, u"No"});
        lang_overrides.items.push_back({843, u"Loading"});
        reset_map_description(d);
    }
    // Empties the whole override list, so texts that a test adds for itself do not reach later
    // tests either.
    ~MapDescriptionTest() override { lang_overrides.items.clear(); }

    // This helper neither resets the description nor clears the log of sent values. A test that
    // parses more than once has to do so first. The file name given here turns up in the "Expected
    // ..." messages that FormatErrors compares.
    void parse(std::string_view text) {
        parse_map_description(d, wri(text), "MultiDescTest.wri", layout,
                              [this](int32_t i, int32_t v) { sent.emplace_back(i, v); });
    }
    // Turns the outcome of a parse into one text for table checks. The reset comes first, so what
    // a case leaves behind when it throws halfway cannot affect the next one, and the result of
    // the last parse stays readable in the description.
    std::string error_of(std::string_view text) {
        reset_map_description(d);
        try {
            parse(text);
        } catch (const EMultiDescError& e) {
            return e.what();
        } catch (const Exception& e) {
            // The prefix keeps an exception of another type from passing for a format error, even
            // if its words are the same.
            return std::string("other: ") + e.what();
        }
        return "no error";
    }

    tmapdescription d;
    // FullColumnMovesToTheNextThird computes its places from these numbers: the first label stands
    // at 10, 40 and the next column at 10 + 600 / 3 - 20 = 190.
    tsettingslayout layout{10, 40, 600, 200, 20};
    // Index and value of each setting the parser sends, in the order of sending.
    std::vector<std::pair<int32_t, int32_t>> sent;
};

TEST_F(MapDescriptionTest, ReadsTheWholeGrammar) {
    // One text holds free text, quoted and bare words, a comment and a lower-case keyword, so a
    // reader that takes a word too many or too few spoils what follows. The TEAMS after GAMETYPE 3
    // stands outside the definition and must not swallow NUMEDIT.
    parse(R"(NAME "Two Rivers" { a comment }
description Two armies meet END_OF_DESCRIPTION
RULES Hold the ford END_OF_RULES
PLAYERS_MIN 2 PLAYERS_MAX 6 NUMBER_OF_TEAMS_MIN 1 NUMBER_OF_TEAMS_MAX 2
SIDES_PER_TEAM_MIN 1 SIDES_PER_TEAM_MAX 3 PLAYERS_PER_SIDE_MIN 1 PLAYERS_PER_SIDE_MAX 2
SHARED_VISION_DEFAULT TRUE SHARED_VISION_CHANGEABLE FALSE ADDCOMP_BUTTON TRUE CANSPECTATE TRUE
RANDOMNATIONS GAMETYPE 3 TEAMS
NUMEDIT 12 "Money" min 0 max 10 default 5 "How much"
CHECKBOX 4 "Fog" default TRUE "No fog" "Fog on"
LISTBOX 7 "Speed" count 3 items slow normal fast default 1 "Slow hint" "Normal hint" "Fast hint"
TEAMS_DEFINITION
  TEAMS 2 4
  TEAM 1 North PLAYERS 1 3 POSITION 1 "Hill" ur POSITION 2 Ford x
  TEAM 2 South PLAYERS 1 2 POSITION 3 Wood UAR POSITION 1 Hill a
END_TEAMS_DEFINITION)");
    EXPECT_EQ(d.game_name, u"Two Rivers");
    // The text starts right after the keyword and keeps its leading blank, while the blank before
    // END_OF_DESCRIPTION is dropped.
    EXPECT_EQ(d.description, u" Two armies meet");
    EXPECT_EQ(d.rules, u" Hold the ford");
    EXPECT_EQ(d.view_text, u" Two armies meet\r\n Hold the ford");
    EXPECT_EQ(d.players_min, 2);
    EXPECT_EQ(d.players_per_side_max, 2);
    EXPECT_TRUE(d.shared_vision_default);
    EXPECT_FALSE(d.shared_vision_changeable);
    EXPECT_TRUE(d.addcomp_button && d.can_spectate && d.random_nations);
    EXPECT_EQ(d.game_type, 3);
    // The largest index named by a control: 12 comes from the NUMEDIT, which counts here although
    // it makes no entry in the settings page.
    EXPECT_EQ(d.highest_index, 12);
    // The CHECKBOX default TRUE: item 0 ("Yes") shown, value 1 sent, on text as hint.
    ASSERT_EQ(d.entries.size(), 2u);
    const tsettingentry& fog = d.entries[0];
    EXPECT_EQ(fog.kind, settingkind::checkbox);
    EXPECT_EQ(fog.items, (std::vector<std::u16string>{u"Yes", u"No"}));
    EXPECT_EQ(fog.selected, 0);
    EXPECT_EQ(fog.hints.front(), u"Fog on");
    EXPECT_EQ(d.settings[4].value, 1);
    // Entries follow the order in the file. For a list box the default is the item index itself,
    // so default 1 selects "normal" and is also the value sent.
    const tsettingentry& speed = d.entries[1];
    EXPECT_EQ(speed.items.size(), 3u);
    EXPECT_EQ(speed.selected, 1);
    EXPECT_EQ(speed.hints[2], u"Fast hint");
    // Three controls were read but two values sent: the NUMEDIT sends nothing through the
    // callback.
    EXPECT_EQ(sent, (std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {7, 1}}));
    // Teams: TEAMS inside the definition sets the game-wide limits; team 0 reads "?" after loading.
    EXPECT_EQ(d.Teams[0].name, u"?");
    EXPECT_EQ(d.Teams[0].minimum, 2);
    EXPECT_EQ(d.Teams[0].maximum, 4);
    EXPECT_EQ(d.team_count, 2);
    // The sum of the teams' upper limits: PLAYERS 1 3 and PLAYERS 1 2 give 3 + 2 = 5.
    EXPECT_EQ(d.total_players, 5);
    EXPECT_EQ(d.Teams[2].name, u"South");
    EXPECT_TRUE(d.Teams[2].positions[1] && d.Teams[2].positions[3]);
    EXPECT_EQ(d.Teams[1].position_count, 2);
    // Position 1 named twice: one position, two entries; the later nations win.
    EXPECT_EQ(d.position_count, 3);
    EXPECT_EQ(d.position_entries, 4);
    // The first line for position 1 has "ur", which stands for nations 1 and 3, and the second has
    // "a" for nation 2. Only nation 2 is left, so the later line replaces the set and does not add
    // to it.
    EXPECT_TRUE(d.Positions[1].nations[2]);
    EXPECT_FALSE(d.Positions[1].nations[1]);
    // The letter x names no nation, so the position counts as having none given.
    EXPECT_FALSE(d.Positions[2].has_nations);
    EXPECT_TRUE(d.Positions[3].nations[1] && d.Positions[3].nations[2] && d.Positions[3].nations[3]);
}

TEST_F(MapDescriptionTest, NationLettersAndTeamsOutsideTheDefinition) {
    // If TEAMS took values here, it would consume TEAMS_DEFINITION and the positions would be read
    // outside their block.
    parse("TEAMS TEAMS_DEFINITION POSITION 1 A ur POSITION 2 B x END_TEAMS_DEFINITION");
    EXPECT_EQ(d.Teams[0].minimum, -1);  // TEAMS outside takes no value
    EXPECT_TRUE(d.Positions[1].nations[1]);
    EXPECT_FALSE(d.Positions[1].nations[2]);
    EXPECT_TRUE(d.Positions[1].nations[3]);
    EXPECT_TRUE(d.Positions[1].has_nations);
    EXPECT_FALSE(d.Positions[2].nations[1] || d.Positions[2].nations[2] || d.Positions[2].nations[3]);
    EXPECT_FALSE(d.Positions[2].has_nations);
    // Before the first TEAM, positions belong to team 0.
    EXPECT_TRUE(d.Teams[0].positions[1] && d.Teams[0].positions[2]);
}

TEST_F(MapDescriptionTest, CheckBoxChangesAndRefresh) {
    parse("CHECKBOX 2 Fog default FALSE off on LISTBOX 27 Pos count 2 items a b default 0 h1 h2");
    // Default FALSE selects item 1 ("No"), and the first of the two hint texts belongs to the off
    // state.
    EXPECT_EQ(d.entries[0].selected, 1);
    EXPECT_EQ(d.entries[0].hints.front(), u"off");
    std::vector<std::pair<int32_t, int32_t>> changes;
    auto send = [&](int32_t i, int32_t v) { changes.emplace_back(i, v); };
    // The argument is the item index, the value sent is its opposite: item 1 ("No") sends 0 and
    // item 0 ("Yes") sends 1. The return value is the hint for the new state. A list box sends its
    // item index unchanged.
    EXPECT_EQ(checkbox_changed(d, d.entries[0], 1, send), u"off");
    EXPECT_EQ(checkbox_changed(d, d.entries[0], 0, send), u"on");
    listbox_changed(d.entries[1], 1, send);
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, int32_t>>{{2, 0}, {2, 1}, {27, 1}}));

    // The table has 30 settings, indices 0 to 29, which is why FormatErrors sees index 30 refused.
    // Index 28 is filled although this description has no control for it.
    std::array<int32_t, 30> settings{};
    settings[2] = 1;
    settings[27] = 1;
    settings[28] = 5;
    tsettingsrefresh r = refresh_settings_controls(d, settings, false, false, -1, false, true);
    // The values are turned back into captions: setting 2 is 1, which is item 0 "Yes" of the check
    // box, and setting 27 is 1, which is item "b" of the list.
    EXPECT_EQ(r.captions, (std::vector<std::u16string>{u"Yes", u"b"}));
    EXPECT_TRUE(r.random_positions && r.random_colours);
    EXPECT_FALSE(r.shared_sides);
    EXPECT_TRUE(r.rebuild_sides);
    EXPECT_FALSE(r.league_mode_changed);
    // An item index the list does not hold leaves the box's own choice shown.
    settings[27] = 9;
    r = refresh_settings_controls(d, settings, true, false, 0, true, false);
    // The list holds items 0 and 1, so 9 matches none. Seeing "a" also shows that neither
    // listbox_changed with item 1 nor the first refresh moved the entry's own choice.
    EXPECT_EQ(r.captions[1], u"a");
    EXPECT_FALSE(r.rebuild_sides);
    EXPECT_TRUE(r.league_mode_changed);
    EXPECT_EQ(r.league_mode, 1);
}

TEST_F(MapDescriptionTest, FullColumnMovesToTheNextThird) {
    // Each check box takes 23 + 20 + 10 = 53 pixels; from 40 the third starts past 150.
    parse("CHECKBOX 0 a default TRUE x y CHECKBOX 1 b default TRUE x y CHECKBOX 2 c default TRUE x y "
          "CHECKBOX 3 d default TRUE x y");
    ASSERT_EQ(d.entries.size(), 4u);
    EXPECT_EQ(d.entries[0].label_x, 10);
    EXPECT_EQ(d.entries[0].label_y, 40);
    // The box stands 23 below its label: 40 + 23 = 63. The next label comes 53 below the previous
    // one, at 93 and then 146.
    EXPECT_EQ(d.entries[0].box_y, 63);
    EXPECT_EQ(d.entries[1].label_y, 93);
    EXPECT_EQ(d.entries[2].label_y, 146);
    EXPECT_EQ(d.entries[2].label_x, 10);
    EXPECT_EQ(d.entries[3].label_x, 10 + 600 / 3 - 20);
    // Another step down would put the fourth label at 146 + 53 = 199. It starts the next column at
    // the top instead.
    EXPECT_EQ(d.entries[3].label_y, 40);
}

TEST_F(MapDescriptionTest, FormatErrors) {
    // The numbers 0 and 1 at the end are valid team indices, so only the count of TEAM lines can
    // refuse this text, not the index check.
    const std::string ten_teams =
        "TEAMS_DEFINITION TEAM 1 a TEAM 2 b TEAM 3 c TEAM 4 d TEAM 5 e TEAM 6 f TEAM 7 g TEAM 8 h TEAM 0 i "
        "TEAM 1 j END_TEAMS_DEFINITION";
    // Messages are compared letter for letter, and the misspelt keywords in the inputs are
    // intended. The cases at the edges fix the ranges: settings up to 29, positions 1 to 8, list
    // items 1 to 128. A count is refused before any item is read.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DESCRIPTION words without end", "Missing END_OF_DESCRIPTION"},
        {"RULES words without end", "Missing END_OF_RULES"},
        {"NAME x BOGUS", "Unexpected identifier in MultiDesc: \"BOGUS\""},
        {"CHECKBOX 1 Fog defualt TRUE a b", "Expected 'default', but found 'defualt in 'MultiDescTest.wri'"},
        {"NUMEDIT 1 x mn 0", "Expected 'min', but found 'mn in 'MultiDescTest.wri'"},
        {"LISTBOX 1 x number 2", "Expected 'count', but found 'number in 'MultiDescTest.wri'"},
        {"LISTBOX 1 x count 1 item a", "Expected 'items', but found 'item in 'MultiDescTest.wri'"},
        {ten_teams, "Prekrocen pocet tymu na mape !"},
        // Indices from the file never reach past the tables.
        {"CHECKBOX 30 x default TRUE a b", "Index out of range in MultiDesc: 30"},
        {"LISTBOX -1 x count 1 items a default 0 h", "Index out of range in MultiDesc: -1"},
        {"TEAMS_DEFINITION TEAM 9 x END_TEAMS_DEFINITION", "Index out of range in MultiDesc: 9"},
        {"TEAMS_DEFINITION POSITION 0 x u END_TEAMS_DEFINITION", "Index out of range in MultiDesc: 0"},
        {"TEAMS_DEFINITION POSITION 9 x u END_TEAMS_DEFINITION", "Index out of range in MultiDesc: 9"},
        {"LISTBOX 1 x count 129 items", "Item count out of range in MultiDesc: 129"},
        {"LISTBOX 1 x count 0 items", "Item count out of range in MultiDesc: 0"},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(error_of(text), message) << text;
    // Eight TEAM lines are allowed; a ninth would let the side set-up draw a map team past the
    // table.
    EXPECT_EQ(error_of("TEAMS_DEFINITION TEAM 1 a TEAM 2 b TEAM 3 c TEAM 4 d TEAM 5 e TEAM 6 f TEAM 7 g "
                       "TEAM 8 h END_TEAMS_DEFINITION"),
              "no error");
    // Still the result of the parse just made, because error_of resets the description only at its
    // start.
    EXPECT_EQ(d.team_count, map_team_count);
    EXPECT_EQ(error_of("TEAMS_DEFINITION TEAM 1 a TEAM 2 b TEAM 3 c TEAM 4 d TEAM 5 e TEAM 6 f TEAM 7 g "
                       "TEAM 8 h TEAM 0 i END_TEAMS_DEFINITION"),
              "Prekrocen pocet tymu na mape !");
    // A bad number or flag is the tokenizer's error, still no crash.
    EXPECT_NE(error_of("PLAYERS_MIN many"), "no error");
    EXPECT_NE(error_of("CANSPECTATE maybe"), "no error");
    // The largest list is read in full.
    std::string big = "LISTBOX 3 x count 128 items";
    // Each item needs a word here and a hint word below, 128 of each. The default 127 is the last
    // index such a list has.
    for (int i = 0; i < 128; ++i) big += " i";
    big += " default 127";
    for (int i = 0; i < 128; ++i) big += " h";
    EXPECT_EQ(error_of(big), "no error");
    EXPECT_EQ(d.entries.at(0).items.size(), 128u);
}

// The demo maps' descriptions as the demo data holds them (vtwri's UTF-16 output, staged beside
// build/gamedata).
TEST_F(MapDescriptionTest, DemoMaps) {
    const std::filesystem::path maps = test::demo_data_folder().parent_path() / "data" / "stage" / "Data1" /
                                       "Missions" / "_Multiplayer";
    // The files are UTF-16 already, so their bytes go to the parser without wri. A missing file is
    // recorded as a failure and only ends this lambda: the test goes on with the description
    // loaded before.
    auto load = [&](const char* file) {
        const std::optional<std::string> bytes = platform::read_file(maps / file);
        if (!bytes) {
            ADD_FAILURE() << "build the demo data first: " << file;
            return;
        }
        reset_map_description(d);
        sent.clear();
        parse_map_description(d, *bytes, file, layout, [this](int32_t i, int32_t v) { sent.emplace_back(i, v); });
    };
    load("TwoRivers/MultiDescDuel.wri");
    EXPECT_EQ(d.game_name, u"Two Rivers");
    EXPECT_EQ(d.team_count, 2);
    EXPECT_EQ(d.position_count, 4);
    EXPECT_EQ(d.Teams[0].minimum, 2);
    EXPECT_TRUE(d.Positions[4].nations[2] && !d.Positions[4].nations[1]);
    EXPECT_EQ(d.entries.size(), 5u);
    EXPECT_EQ(sent.front(), (std::pair<int32_t, int32_t>{0, 1}));
    // One player on each bank makes a valid set-up.
    tmultidef def;
    def.seed = 7;
    def.player_count = 2;
    def.players[0].name = "A";
    def.players[1].name = "B";
    def.players[0].team = 1;
    def.players[1].team = 2;
    def.players[0].ready = def.players[1].ready = 1;
    def.map_team[1] = 1;
    def.map_team[2] = 2;
    const tsidesetup sides = build_sides(def, d, {}, 0);
    EXPECT_TRUE(sides.ok) << platform::utf16_to_utf8(sides.error);
    // The test never sets SideCount: build_sides takes the definition by reference and fills it
    // in.
    EXPECT_EQ(def.SideCount[1][0], 1);
    EXPECT_EQ(def.SideCount[2][0], 1);
    load("OpenField/MultiDescSkirmish.wri");
    // Zero after the two teams of the map before shows that nothing is carried over from one load
    // to the next.
    EXPECT_EQ(d.team_count, 0);
    EXPECT_EQ(d.position_count, 8);
    EXPECT_TRUE(d.random_nations && d.can_spectate);
    EXPECT_EQ(d.highest_index, 28);
    load("LeagueHill/CB_MultiDescLeague.wri");
    EXPECT_EQ(d.game_name, u"League Hill");
    EXPECT_EQ(d.position_count, 2);
}

TEST(MapNameTest, HostMapNameIsACheckedPath) {
    const std::vector<std::string> folders = {"TwoRivers", "Open"};
    std::string folder, type;
    EXPECT_TRUE(split_map_name("TwoRivers\\Duel", folders, folder, type));
    EXPECT_EQ(folder, "TwoRivers");
    EXPECT_EQ(type, "Duel");
    // The folder is matched without regard to case, and a name without a backslash has no type.
    // The variable still held "Duel", so the function must empty it itself.
    EXPECT_TRUE(split_map_name("open", folders, folder, type));
    EXPECT_EQ(type, "");
    // A known folder is not enough. It has to be the first part, and neither part may hold a slash
    // or go up a level: "..\TwoRivers\Duel" fails on its first part, "TwoRivers\.." on its second.
    for (std::string_view name : {"..\\x\\MultiDesc", "..\\TwoRivers\\Duel", "Other\\Duel", "TwoRivers\\..",
                                  "TwoRivers/x\\Duel", "TwoRivers\\a/b", "\\Duel", "", "/etc\\x"})
        EXPECT_FALSE(split_map_name(name, folders, folder, type)) << name;
    EXPECT_EQ(map_description_file("TwoRivers", "Duel", false), "Missions\\_multiplayer\\TwoRivers\\MultiDescDuel.wri");
    EXPECT_EQ(map_description_file("TwoRivers", "Duel", true),
              "Missions\\_multiplayer\\TwoRivers\\CB_MultiDescDuel.wri");
    // A refused name counts as a missing description: nothing loaded, no error, no settings.
    tmapdescription d;
    int sends = 0;
    EXPECT_FALSE(load_map_description(d, "..\\x\\MultiDesc", false, folders, {}, [&](int32_t, int32_t) { ++sends; }));
    EXPECT_FALSE(d.loaded);
    EXPECT_TRUE(d.error.empty());
    EXPECT_EQ(sends, 0);
}

}  // namespace
}  // namespace vnta
