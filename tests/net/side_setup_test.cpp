// The side set-up: lobby choices to sides, the checks in their order, the draws from stream 22
// and the players panel data.
#include "net/side_setup.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "base/language_texts.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {
namespace {

// Builds the bytes of a UTF-16 file with the low byte first: the mark FF FE, then two bytes for
// each code unit, so "A" becomes 41 00. A character that needs a surrogate pair takes two units
// and therefore four bytes.
std::string wri(std::string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : platform::utf8_to_utf16(text)) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Two map teams of two positions each; every nation everywhere.
const char* const two_teams =
    "TEAMS_DEFINITION TEAMS 1 2 TEAM 1 North PLAYERS 1 2 POSITION 1 P1 uar POSITION 2 P2 uar "
    "TEAM 2 South PLAYERS 1 2 POSITION 3 P3 uar POSITION 4 P4 uar END_TEAMS_DEFINITION";
// The same without game-wide limits.
const char* const two_teams_open =
    "TEAMS_DEFINITION TEAM 1 North POSITION 1 P1 uar POSITION 2 P2 uar "
    "TEAM 2 South POSITION 3 P3 uar POSITION 4 P4 uar END_TEAMS_DEFINITION";
// No teams, eight positions, spectators allowed.
const char* const open_map =
    "CANSPECTATE TRUE TEAMS_DEFINITION TEAMS 1 8 POSITION 1 A uar POSITION 2 B uar POSITION 3 C uar "
    "POSITION 4 D uar POSITION 5 E uar POSITION 6 F uar POSITION 7 G uar POSITION 8 H uar END_TEAMS_DEFINITION";
// No teams, two positions.
const char* const small_map =
    "CANSPECTATE TRUE TEAMS_DEFINITION TEAMS 1 2 POSITION 1 A u POSITION 2 B r END_TEAMS_DEFINITION";
// The second position allows no nation.
const char* const no_nation_map = "TEAMS_DEFINITION POSITION 1 A u POSITION 2 B x END_TEAMS_DEFINITION";

// One player's lobby choices, filled by position, so the field order matters to every table below.
// {"Cid", 0, 2, 1, 0, 0, true, true} is team 0, side 2, position 1, no chosen nation or colour,
// ready, and a spectator. A 0 in position, nation or colour leaves the choice open.
struct pl {
    const char* name;
    int32_t team = 0, side = 0, position = 0, nation = 0, colour = 0;
    bool ready = true, spectator = false;
};

// One row of the table in the Scenarios test. The error is compared whole, arguments included, so
// a row fixes which check speaks first as well as whether the set-up is refused.
struct scenario {
    const char* what;
    const char* map;
    std::vector<pl> players;
    std::vector<std::pair<int32_t, int32_t>> map_team;  // lobby team, map team
    tsideboxes boxes;
    std::u16string error;  // empty: valid
    std::vector<int32_t> colours;  // the colours expected in use, when valid (empty: not checked)
};

class SideSetupTest : public ::testing::Test {
protected:
    // Gives each text its own number as its wording, so an expected error such as "T896 1 South"
    // shows which message was chosen and which arguments went in, whatever the real language texts
    // say.
    SideSetupTest() {
        const std::vector<std::pair<int32_t, const char16_t*>> texts = {
            {810, u"American"}, {811, u"Arabian"}, {812, u"Russian"}, {864, u"T864 %s %s"}, {865, u"T865 %s"},
            {866, u"T866 %s %s"}, {867, u"T867 %s"}, {868, u"T868 %s %s"}, {869, u"T869"}, {870, u"T870"},
            {871, u"T871"}, {872, u"T872"}, {875, u"T875"}, {882, u"T882"}, {894, u"T894 %d"},
            {895, u"T895 %d"}, {896, u"T896 %d %s"}, {897, u"T897 %d %s"}, {898, u"T898 %d"}, {899, u"T899 %d"},
            {1113, u"Spectator"}, {824, u"Join"}, {825, u"Leave"}, {830, u"Team"}, {841, u"Share"},
            {844, u"Alone"}};
        for (const auto& [n, t] : texts) lang_overrides.items.push_back({n, t});
    }
    // The overrides live outside the fixture, so they have to be emptied here or they would still
    // be in force in the next test.
    ~SideSetupTest() override { lang_overrides.items.clear(); }

    // The description is reset before parsing, so a keyword that the text leaves out has its reset
    // value. The text goes through wri because the parser is handed file bytes, not a UTF-8
    // string.
    static tmapdescription map(const char* text) {
        tmapdescription d;
        reset_map_description(d);
        parse_map_description(d, wri(text), "test.wri", {}, {});
        return d;
    }
    // The seed is the same unless a test passes another, so two rooms made from the same list
    // start with the same input to the draws. The map_team entries are left alone; tests that need
    // them set them afterwards.
    static tmultidef room(const std::vector<pl>& players, int64_t seed = 1234) {
        tmultidef def;
        def.seed = seed;
        def.player_count = static_cast<int32_t>(players.size());
        for (size_t i = 0; i < players.size(); ++i) {
            tmultiplayer& p = def.players[i];
            p.name = players[i].name;
            p.team = players[i].team;
            p.side = players[i].side;
            p.position = players[i].position;
            p.nation = players[i].nation;
            p.colour = players[i].colour;
            p.ready = players[i].ready;
            p.spectator = players[i].spectator;
        }
        return def;
    }
};

// Puts each player on a side of their own in team 0, with nothing else chosen. The name table has
// twelve entries, so n must not exceed 12.
std::vector<pl> own_sides(int n) {
    static const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
    std::vector<pl> v;
    for (int i = 0; i < n; ++i) v.push_back({names[i], 0, i});
    return v;
}

TEST_F(SideSetupTest, Scenarios) {
    std::vector<pl> ten = own_sides(10);
    std::vector<pl> eight_and_spectators = own_sides(10);
    // Indexes 8 and 9 are the last two of ten, which leaves eight playing sides, as many as there
    // are colours, and two spectators beyond them.
    eight_and_spectators[8].spectator = eight_and_spectators[9].spectator = true;
    // Error arguments come from the map text. In "T897 2 North" the 2 is the maximum from PLAYERS
    // 1 2, broken by three sides of lobby team 1; in "T896 1 South" the 1 is the minimum of a map
    // team that no lobby team was given. In a map_team pair the lobby team comes first.
    const std::vector<scenario> cases = {
        {"two players share a side", open_map, {{"Ann", 0, 0}, {"Bob", 0, 0}}, {}, {}, u"", {}},
        {"a spectator blocks no position and counts in no limit", small_map,
         {{"Ann", 0, 0}, {"Bob", 0, 1}, {"Cid", 0, 2, 1, 0, 0, true, true}}, {}, {}, u"", {}},
        {"random colours are distinct", open_map, own_sides(6), {}, {true, true, false}, u"", {}},
        {"set colours are kept", open_map, {{"Ann", 0, 0, 0, 0, 5}, {"Bob", 0, 1, 0, 0, 2}}, {}, {}, u"", {2, 5}},
        {"a map team with a minimum and no lobby team", two_teams, {{"Ann", 1, 0}, {"Bob", 1, 1}}, {{1, 1}}, {},
         u"T896 1 South", {}},
        {"too many sides in a map team", two_teams,
         {{"Ann", 1, 0}, {"Bob", 1, 1}, {"Cid", 1, 2}, {"Dan", 2, 0}}, {{1, 1}, {2, 2}}, {}, u"T897 2 North", {}},
        {"too few teams", two_teams, {{"Ann", 0, 0}, {"Bob", 0, 1}}, {}, {}, u"T898 1", {}},
        {"too many sides on a map without teams", small_map, {{"Ann", 0, 0}, {"Bob", 0, 1}, {"Cid", 0, 2}}, {}, {},
         u"T882", {}},
        {"one player", open_map, {{"Ann"}}, {}, {}, u"T875", {}},
        {"a player not ready", open_map, {{"Ann"}, {"Bob", 0, 1, 0, 0, 0, false}}, {}, {}, u"T871", {}},
        {"ten sides on eight positions", open_map, ten, {}, {}, u"T882", {}},
        {"spectators past eight colours end without hanging", open_map, eight_and_spectators, {}, {true, false, false},
         u"T882", {}},
        {"a third lobby team on a two-team map", two_teams_open, {{"Ann", 1, 0}, {"Bob", 2, 0}, {"Cid", 3, 0}}, {}, {},
         u"T899 2", {}},
        {"a position without nations", no_nation_map, {{"Ann", 0, 0, 1}, {"Bob", 0, 1, 2}}, {}, {}, u"T868 ? B", {}},
        {"a nation the position excludes", small_map, {{"Ann", 0, 0, 1, 3}, {"Bob", 0, 1}}, {}, {},
         u"T868 Russian A", {}},
        {"no free position for a nation", small_map, {{"Ann", 0, 0, 0, 2}, {"Bob", 0, 1}}, {}, {},
         u"T864 Ann Arabian", {}},
        {"the same colour twice", open_map, {{"Ann", 0, 0, 0, 0, 3}, {"Bob", 0, 1, 0, 0, 3}}, {}, {}, u"T869", {}},
        {"two lobby teams on one map team", two_teams, {{"Ann", 1, 0}, {"Bob", 2, 0}}, {{1, 2}, {2, 2}}, {}, u"T870",
         {}},
        {"a position of the other team", two_teams, {{"Ann", 1, 0, 3}, {"Bob", 2, 0}}, {{1, 1}, {2, 2}}, {},
         u"T866 P3 North", {}},
        {"a position chosen twice", open_map, {{"Ann", 0, 0, 4}, {"Bob", 0, 1, 4}}, {}, {}, u"T867 D", {}},
        {"lobby teams drawn onto map teams", two_teams_open, {{"Ann", 1, 0}, {"Bob", 2, 0}}, {}, {}, u"", {}},
    };
    for (const scenario& c : cases) {
        SCOPED_TRACE(c.what);
        // Description and definition are built afresh for each row, because build_sides writes
        // into the definition it is given.
        tmapdescription d = map(c.map);
        tmultidef def = room(c.players);
        for (auto [t, m] : c.map_team) def.map_team[static_cast<size_t>(t)] = static_cast<uint8_t>(m);
        // The last argument is the index of the local player, here the first one in each row.
        tsidesetup r = build_sides(def, d, c.boxes, 0);
        EXPECT_EQ(platform::utf16_to_utf8(r.error), platform::utf16_to_utf8(c.error));
        EXPECT_EQ(r.ok, c.error.empty());
        // A refused set-up must leave no half-built sides behind: all eight colours stay empty and
        // there is no notice. The checks further down apply only to an accepted set-up.
        if (!r.ok) {
            EXPECT_TRUE(r.notice.empty());
            for (size_t k = 1; k <= 8; ++k) EXPECT_EQ(def.Colors[k].player_count, 0);
            continue;
        }
        EXPECT_EQ(r.notice, u"T872");
        // Every player is in exactly one side; the sides' colours are distinct, in 1..8.
        std::set<int32_t> seen;
        // Filled in rising order of k, so an expected list must be sorted too: Ann's 5 and Bob's 2
        // are written {2, 5}.
        std::vector<int32_t> colours;
        for (int32_t k = 1; k <= 8; ++k) {
            const tmulticolour& s = def.Colors[static_cast<size_t>(k)];
            if (s.player_count == 0) continue;
            colours.push_back(k);
            EXPECT_GE(s.position, 1);
            // The side's first player tells whether it is a spectator's side; such a side need not
            // have a nation, while its position is still checked above.
            if (!def.players[static_cast<size_t>(s.players[0])].spectator) {
                EXPECT_GE(s.nation, 1);
            }
            // The insert reports false when the player is already in another side. Together with
            // the size check after the loop this proves that each player is placed exactly once.
            for (int32_t j = 0; j < s.player_count; ++j) EXPECT_TRUE(seen.insert(s.players[static_cast<size_t>(j)]).second);
        }
        EXPECT_EQ(seen.size(), c.players.size());
        if (!c.colours.empty()) {
            EXPECT_EQ(colours, c.colours);
        }
        // -1 would mean that the local player was found in no side.
        EXPECT_NE(r.local_colour, -1);
        // The result carries its own Colors, which must agree with those written into the
        // definition.
        for (size_t k = 1; k <= 8; ++k) {
            EXPECT_EQ(r.Colors[k].names, def.Colors[k].names);
            EXPECT_EQ(r.Colors[k].players, def.Colors[k].players);
        }
    }
}

TEST_F(SideSetupTest, SharedSideAndSpectatorDetails) {
    tmapdescription d = map(open_map);
    // Ann and Bob have the same team and side numbers and so form one side. Bob chose nothing, and
    // the side is expected to take Ann's position 2, nation 1 and colour 4.
    tmultidef def = room({{"Ann", 0, 0, 2, 1, 4}, {"Bob", 0, 0}, {"Cid", 0, 1}});
    tsidesetup r = build_sides(def, d, {false, false, true}, 1);
    // This has to be an ASSERT: the lines below index into the teams and rows, which must be
    // there.
    ASSERT_TRUE(r.ok) << platform::utf16_to_utf8(r.error);
    EXPECT_EQ(def.Colors[4].names, "Ann Bob");
    EXPECT_EQ(def.Colors[4].player_count, 2);
    EXPECT_EQ(def.Colors[4].position, 2);
    EXPECT_EQ(def.Colors[4].nation, 1);
    EXPECT_EQ(r.local_colour, 4);
    // The panel: team 0 only (no map teams), two rows; Bob's own row offers to leave the shared side.
    ASSERT_EQ(r.teams.size(), 1u);
    ASSERT_EQ(r.teams[0].rows.size(), 2u);
    const tsiderow& shared = r.teams[0].rows[0];
    EXPECT_EQ(shared.names, "Ann Bob");
    EXPECT_TRUE(shared.own);
    EXPECT_EQ(shared.button_caption, u"Alone");
    EXPECT_EQ(shared.button_command, 100000);
    EXPECT_TRUE(shared.button_shown);
    EXPECT_EQ(shared.status_icon, 1);
    EXPECT_EQ(shared.colour_items.size(), 9u);
    // Eight positions on this map and one entry for leaving the choice open make nine.
    EXPECT_EQ(shared.position_items.size(), 9u);
    // The three nations have the values 1 to 3, so the spectator entry follows them as 4. It is in
    // the list on a map that allows spectators.
    EXPECT_EQ(shared.nation_items.back(), (tboxitem{u"Spectator", 4}));
    EXPECT_FALSE(shared.closed_enabled);  // Ann, not Bob, is its first player
    const tsiderow& other = r.teams[0].rows[1];
    EXPECT_EQ(other.button_command, 200001);
    EXPECT_TRUE(other.button_shown);
    // Cid's row is not the local player's, so it gets no colours to choose from.
    EXPECT_TRUE(other.colour_items.empty());
    EXPECT_EQ(other.status_icon, 2);
    // The counter counts sides, not players: three players on two sides, against the maximum of 8
    // from TEAMS 1 8.
    EXPECT_EQ(r.counter, u"2/8");
}

TEST_F(SideSetupTest, TeamPanels) {
    tmapdescription d = map(two_teams);
    // Bob is not ready, and he is also the local player in the calls below. This makes the set-up
    // fail while the panel still has to be complete.
    tmultidef def = room({{"Ann", 1, 0}, {"Bob", 2, 0, 0, 0, 0, false}});
    def.map_team[1] = 1;
    def.map_team[2] = 2;
    tsidesetup r = build_sides(def, d, {}, 1);
    // The error does not stop the panel data from being filled in; everything checked after this
    // line comes from a refused set-up.
    EXPECT_EQ(r.error, u"T871");
    // Index 0 stands for players without a team, so lobby teams 1 and 2 are found at their own
    // numbers.
    ASSERT_EQ(r.teams.size(), 3u);
    EXPECT_EQ(r.teams[1].join_caption, u"Join");
    EXPECT_EQ(r.teams[1].join_command, 100001);
    EXPECT_EQ(r.teams[2].join_caption, u"Leave");
    EXPECT_EQ(r.teams[2].join_command, 100000);
    EXPECT_TRUE(r.teams[2].map_team_enabled);
    EXPECT_FALSE(r.teams[1].map_team_enabled);
    EXPECT_EQ(r.teams[1].label, u"Team 1");
    // One side is present, and the 2 is the maximum of the map team that lobby team 1 was given.
    EXPECT_EQ(r.teams[1].count_label, u"1/2");
    EXPECT_EQ(r.teams[2].rows[0].status_icon, 3);
    // Own row's positions: those of its map team.
    EXPECT_EQ(r.teams[2].rows[0].position_items,
              (std::vector<tboxitem>{{u"?", 0}, {u"P3", 3}, {u"P4", 4}}));
    // Random positions clear the team map in the local definition.
    r = build_sides(def, d, {true, false, false}, 1);
    EXPECT_EQ(def.map_team[1], 0);
    EXPECT_EQ(def.map_team[2], 0);
    EXPECT_FALSE(r.teams[1].map_team_shown);
}

// What a run writes, as bytes.
std::string outcome(tmultidef& def) {
    // Fields are written one by one instead of copying the structs whole, since a string member
    // holds a pointer that says nothing about its text and padding bytes may differ.
    std::string bytes;
    auto put = [&](int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (const tmulticolour& c : def.Colors) {
        put(c.nation);
        put(c.team);
        put(c.position);
        put(c.player_count);
        // The bar marks where the name, whose length varies, ends and the binary player numbers
        // begin.
        bytes += c.names + '|';
        for (int32_t p : c.players) put(p);
    }
    for (const auto& s : def.SideCount)
        for (int32_t v : s) put(v);
    return bytes;
}

// Takes no argument and builds everything itself, so each call starts from the same input,
// whichever process makes it.
std::string random_run() {
    tmapdescription d;
    reset_map_description(d);
    parse_map_description(d, wri(two_teams_open), "test.wri", {}, {});
    tmultidef def;
    def.seed = 987654321;
    def.player_count = 4;
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        def.players[static_cast<size_t>(i)].name = names[i];
        // The four players get teams 1, 2, 1, 2 and sides 0, 0, 1, 1. Side numbers count within a
        // team, so this makes four separate sides, two in each team, enough to fill all four
        // positions.
        def.players[static_cast<size_t>(i)].team = 1 + i % 2;
        def.players[static_cast<size_t>(i)].side = i / 2;
        def.players[static_cast<size_t>(i)].ready = 1;
    }
    tsidesetup r = build_sides(def, d, {true, true, false}, 0);
    // The leading word lets the caller tell a real result from two runs that failed in the same
    // way.
    return (r.ok ? "ok" : "failed") + outcome(def);
}

TEST_F(SideSetupTest, TwoProcessesComputeTheSameSides) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The fork comes before either process has called random_run in this test, so the child does
    // not inherit a result.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        const std::string bytes = random_run();
        size_t done = 0;
        // A write to a pipe may take fewer bytes than asked, so the loop goes on from where the
        // last one stopped.
        while (done < bytes.size()) {
            const ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) _exit(1);
            done += static_cast<size_t>(n);
        }
        // The child must leave by _exit; returning would let it run the rest of the test program
        // as a second copy.
        _exit(0);
    }
    // The parent's copy of the write end has to be closed, or read would never see the end of the
    // data and the loop below would hang.
    close(fds[1]);
    std::string theirs;
    char buffer[4096];
    // The pipe is drained before waitpid, because a child blocked on a full pipe could not exit.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) theirs.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string mine = random_run();
    EXPECT_EQ(mine.substr(0, 2), "ok");
    EXPECT_EQ(theirs, mine);
    // The draws depend on the seed alone, not on what the stream drew before.
    EXPECT_EQ(random_run(), mine);
}

}  // namespace
}  // namespace vnta

namespace vnta {
namespace {

// Random positions leave every lobby team without its map team until the map teams are drawn; the
// map teams' minimums are checked on the drawn teams, so such a game can start, with the same
// sides on every peer.
TEST_F(SideSetupTest, RandomPositionsOnAMapWithTeamMinimumsDrawTheMapTeamsFirst) {
    const tmapdescription d = map(two_teams);
    const tsideboxes boxes{true, true, false};
    tmultidef host = room({{"Ann", 1, 0}, {"Bob", 2, 0}, {"Cid", 2, 1}});
    host.map_team[1] = 1;  // set before, and cleared by the random positions
    const tsidesetup first = build_sides(host, d, boxes, 0);
    ASSERT_TRUE(first.ok) << platform::utf16_to_utf8(first.error);
    // This room lacks the map team that the host had set, and the next call names another local
    // player. Equal sides therefore show that neither of these influences the draws.
    tmultidef guest = room({{"Ann", 1, 0}, {"Bob", 2, 0}, {"Cid", 2, 1}});
    const tsidesetup second = build_sides(guest, d, boxes, 2);
    ASSERT_TRUE(second.ok);
    std::set<int32_t> positions;
    for (size_t k = 1; k <= 8; ++k) {
        EXPECT_EQ(host.Colors[k].names, guest.Colors[k].names);
        EXPECT_EQ(host.Colors[k].position, guest.Colors[k].position);
        EXPECT_EQ(host.Colors[k].nation, guest.Colors[k].nation);
        // Unused colours are left out, so the set should hold one position for each of the three
        // sides.
        if (host.Colors[k].player_count > 0) positions.insert(host.Colors[k].position);
    }
    EXPECT_EQ(positions.size(), 3u);
    // Team 2's two sides stand at the positions of one map team, Ann's at the other's.
    auto team_of = [](int32_t p) { return p <= 2 ? 1 : 2; };
    int32_t ann = 0, bob = 0, cid = 0;
    // Colours are drawn, so a side is found by its names and not by a fixed index. Positions 1 and
    // 2 belong to North, 3 and 4 to South.
    for (size_t k = 1; k <= 8; ++k) {
        if (host.Colors[k].names == "Ann") ann = host.Colors[k].position;
        if (host.Colors[k].names == "Bob") bob = host.Colors[k].position;
        if (host.Colors[k].names == "Cid") cid = host.Colors[k].position;
    }
    EXPECT_EQ(team_of(bob), team_of(cid));
    EXPECT_NE(team_of(ann), team_of(bob));
    // A drawing that breaks a map team's maximum is drawn again, never accepted: three sides in
    // one lobby team fit no map team of at most two.
    tmultidef crowded = room({{"Ann", 1, 0}, {"Bob", 1, 1}, {"Cid", 1, 2}, {"Dan", 2, 0}});
    const tsidesetup refused = build_sides(crowded, d, boxes, 0);
    EXPECT_FALSE(refused.ok);
    // Only the first seven characters are compared, since the map team's name that follows depends
    // on the draw.
    EXPECT_EQ(platform::utf16_to_utf8(refused.error).substr(0, 7), "T897 2 ");
}

}  // namespace
}  // namespace vnta
