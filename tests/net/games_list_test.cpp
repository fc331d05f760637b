// The games list of the game room as data: the rows of the local and the listed games, the own
// game left out, the selection that follows its game; the mods that label and colour a row; and
// the map list and game types of the demo data through the real data layer.
#include "net/games_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "base/mod_state.hpp"
#include "net/map_description.hpp"
#include "platform/program_dir.hpp"
#include "platform/program_profile.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

tserverentry game(uint8_t last, int32_t seed, const char* name, uint32_t players = 2, const char* mod = "",
                  const char* version = "") {
    tserverentry e;
    e.address = make_ipv4_address(platform::Ipv4Endpoint{platform::make_ipv4(127, 0, 0, last), 27963});
    e.session_seed = seed;
    e.name = name;
    e.players = players;
    e.max_players = 4;
    e.mod_name = mod;
    e.mod_version = version;
    return e;
}

TEST(GamesList, RowsTheOwnGameAndTheSelection) {
    mod_list.clear();
    const std::vector<tserverentry> local = {game(2, 11, "Alpha's very long server name"), game(3, 99, "Own"),
                                             game(4, 12, "Gamma")};
    const std::vector<tserverentry> listed = {game(4, 12, "Gamma on the master server"), game(5, 13, "Delta")};
    const tipv4address none{};
    tgameslist list = build_games_list(local, listed, 99, none);
    // The own game (its session seed) has no row; the LAN game and the same game listed by the
    // master server are two rows.
    ASSERT_EQ(list.rows.size(), 4u);
    EXPECT_EQ(list.rows[0].text, "TCP/IP    Alpha's very lon  2/4");
    EXPECT_EQ(list.rows[1].text, "TCP/IP    Gamma  2/4");
    EXPECT_EQ(list.rows[2].text, "Internet       Gamma on the `s Game  2/4");
    EXPECT_EQ(list.rows[3].text, "Internet       Delta`s Game  2/4");
    EXPECT_EQ(list.rows[3].entry.address, listed[1].address);
    EXPECT_EQ(list.selection, -1);
    // The selection follows the remembered game across rebuilds: its place among all entries,
    // the skipped own game counted too.
    list = build_games_list(local, listed, 99, local[2].address);
    EXPECT_EQ(list.selection, 2);
    list = build_games_list({local[2]}, listed, 99, local[2].address);
    EXPECT_EQ(list.selection, 0);
    list = build_games_list(local, {listed[1]}, 99, listed[1].address);
    EXPECT_EQ(list.selection, 3);
    list = build_games_list({local[0]}, {}, 99, listed[1].address);
    EXPECT_EQ(list.selection, -1);
    // A game of the own session seed never shows, LAN or listed.
    list = build_games_list({game(6, 7, "Mine")}, {game(6, 7, "Mine")}, 7, none);
    EXPECT_TRUE(list.rows.empty());
}

TEST(GamesList, ModLabelsAndColours) {
    test::TempDir dir{true};
    dir.write("mods/Alpha.ini", "[Main]\nMod=Alpha Mod With A Long Name\nMod_Ver=2.1b\n");
    dir.write("mods/beta.ini", "[Main]\nMod=Beta\nMulti_Name=Beta Multiplayer Edition\n");
    dir.write("mods/gamma.txt", "[Main]\nMod=Not a mod\n");
    rebuild_mod_list();
    ASSERT_EQ(mod_list.size(), 2u);
    EXPECT_EQ(find_mod("alpha"), 0);
    EXPECT_EQ(find_mod("Alpha"), -1);  // the folder is kept in lower case and compared exactly
    EXPECT_EQ(find_mod("gamma"), -1);
    struct row {
        const char* folder;
        const char* version;
        const char* label;
        int32_t colour;
    };
    const row rows[] = {
        {"", "1.0", "", 0},
        {"alpha", "2.1b", "Alpha Mod With  v2.1b - ", 0},
        {"ALPHA", "2.1B", "Alpha Mod With  v2.1B - ", 0},  // case ignored in the folder and the version
        {"alpha", "2.0", "Alpha Mod With  v2.0 - ", 0xFF0000},
        {"beta", "1.0", "Beta Multiplaye v1.0 - ", 0},  // "Mod_Ver" defaults to "1.0"
        {"missing", "1.0", "missing v1.0 - ", 0xFF0000},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.folder);
        EXPECT_EQ(mod_label(r.folder, r.version), r.label);
        EXPECT_EQ(mod_colour(r.folder, r.version), r.colour);
    }
    // A row of a game of a missing mod is red.
    const tgameslist list = build_games_list({game(2, 1, "Modded", 1, "missing", "1.0")}, {}, 5, tipv4address{});
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].text, "TCP/IP   missing v1.0 -  Modded  1/4");
    EXPECT_EQ(list.rows[0].colour, 0xFF0000);
    mod_list.clear();
}

// The map list, the game types and the description loader on the demo data, without and with
// the demo mod (whose plain deny list leaves the league map out).
class DemoMapList : public ::testing::Test {
protected:
    DemoMapList() : previous_(platform::program_dir()) { platform::set_program_dir(test::demo_data_folder()); }
    ~DemoMapList() override {
        set_program_arguments({});
        free_data_files();
        clear_mod_state();
        platform::set_program_dir(previous_);
    }
    void open(std::vector<std::string> words) {
        set_program_arguments(std::move(words));
        open_data_paks();
    }
    std::filesystem::path previous_;
};

TEST_F(DemoMapList, TheThreeMapsTheirGameTypesAndADescription) {
    open({});
    EXPECT_EQ(build_map_list(false), (std::vector<std::string>{"LeagueHill", "OpenField", "TwoRivers"}));
    EXPECT_EQ(build_map_list(true), std::vector<std::string>{"LeagueHill"});
    EXPECT_EQ(fill_game_types("TwoRivers", false).raw, std::vector<std::string>{"Duel"});
    EXPECT_EQ(fill_game_types("OpenField", false).raw, std::vector<std::string>{"Skirmish"});
    EXPECT_EQ(fill_game_types("LeagueHill", true).raw, std::vector<std::string>{"League"});
    EXPECT_EQ(fill_game_types("TwoRivers", false).shown.size(), 1u);
    EXPECT_EQ(first_game_type("OpenField", false), "Skirmish");
    EXPECT_THROW(fill_game_types("LeagueHill", false), Exception);
    // The loader's path for a valid name: the file of the folder and type, its teams and settings.
    tmapdescription d;
    std::vector<std::pair<int32_t, int32_t>> sent;
    const std::vector<std::string> folders = build_map_list(false);
    ASSERT_TRUE(load_map_description(d, "TwoRivers\\Duel", false, folders, {},
                                     [&](int32_t i, int32_t v) { sent.emplace_back(i, v); }));
    EXPECT_TRUE(d.error.empty());
    EXPECT_EQ(d.game_name, u"Two Rivers");
    EXPECT_EQ(d.game_type, 1);
    EXPECT_EQ(d.team_count, 2);
    EXPECT_EQ(d.position_count, 4);
    EXPECT_EQ(sent, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 1}, {27, 0}, {28, 0}, {29, 0}}));
    // A name of another case finds the same folder; an unknown folder or a path does not load.
    EXPECT_TRUE(load_map_description(d, "tworivers\\Duel", false, folders, {}, {}));
    EXPECT_FALSE(load_map_description(d, "Nowhere\\Duel", false, folders, {}, {}));
    EXPECT_FALSE(load_map_description(d, "..\\TwoRivers\\Duel", false, folders, {}, {}));
    EXPECT_TRUE(load_map_description(d, "LeagueHill\\League", true, build_map_list(true), {}, {}));
}

TEST_F(DemoMapList, UnderTheModTheLeagueMapIsOnlyInTheLeagueList) {
    open({"mod", "testmod"});
    ASSERT_TRUE(mod_active);
    EXPECT_EQ(build_map_list(false), (std::vector<std::string>{"OpenField", "TwoRivers"}));
    EXPECT_EQ(build_map_list(true), std::vector<std::string>{"LeagueHill"});
}

}  // namespace
}  // namespace vnta
