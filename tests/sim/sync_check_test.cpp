// The synchronisation checksum, the sync log and the checksum records.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "base/log_channels.hpp"
#include "base/random_streams.hpp"
#include "platform/files.hpp"
#include "zuve/mission_variables.hpp"
#include "path/search_state.hpp"
#include "world/bases.hpp"
#include "world/map_marks.hpp"
#include "world/side_tables.hpp"
#include "world/game_globals.hpp"
#include "sim/game_string_interpreter.hpp"
#include "sim/game_strings.hpp"
#include "sim/step_setup.hpp"
#include "sim/sync_check.hpp"
#include "world/task_list.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"

namespace vnta {
namespace {

// A multiplayer session of `players` human players, the local one `own`; the sender rule off.
struct SessionFixture {
    // Players 0 to players - 1 are marked present, and records are judged complete against them.
    // The reset of the sync state comes last, so no records, log lines or loss from an earlier
    // test are carried into the session.
    explicit SessionFixture(int32_t players, int32_t own = 0) {
        multiplayer = true;
        MultiDef = tmultidef{};
        MultiDef.player_count = players;
        MultiDef.own_player = own;
        for (int32_t p = 0; p < players; ++p) MultiDef.players[static_cast<size_t>(p)].present = 1;
        init_sync_check();
    }
    // Everything here is global and would outlive the test. The hook matters most, as a test's
    // lambda may hold references to its locals. The mission result is emptied so that
    // mission_lost() starts from nothing in the next case. It must stand being run twice in a row,
    // since one test has two fixtures alive at once.
    ~SessionFixture() {
        multiplayer = false;
        MultiDef = tmultidef{};
        sender_side_rule = nullptr;
        send_game_string_hook = nullptr;
        init_sync_check();
        finalize_var(mission_result.v);
        clear_var(mission_result.v);
    }
};

// Builds the fixed-width text of one record, 6 + 1 + 4 + 1 + 10 = 22 characters. Tick 5 of player
// 1 with value 77 gives "000005,0001,0000000077"; a negative value appears as its unsigned 32-bit
// equivalent.
std::string record_text(int32_t tick, int32_t player, int32_t value) {
    return int_to_6digits(tick) + "," + int_to_4digits(player) + "," + int_to_10digits(value);
}

int32_t record_count() {
    int32_t n = 0;
    for (const tsyncrecord* r = sync_records; r; r = r->next) ++n;
    return n;
}

// Returns null when no record is kept for the tick, which the tests use to show that a string was
// refused or a record freed.
const tsyncrecord* find_record(int32_t tick) {
    for (const tsyncrecord* r = sync_records; r; r = r->next)
        if (r->tick == tick) return r;
    return nullptr;
}

// Lost means a list holding exactly one entry, the number 10. An empty result, another type or a
// second entry does not count.
bool mission_lost() {
    const tzuvevalue& v = mission_result.v;
    return v.type == zuve_list && v.payload.first && get_var_int(v.payload.first->value) == 10 &&
           !v.payload.first->next;
}

// Each value is multiplied by its weight and added modulo 2^32. The weight goes from 20 back to 1,
// so 21 ones give 210 + 1 = 211 and 22 ones give 213. Comparing as unsigned keeps the wrapped sums
// readable: INT_MAX * 1 + INT_MAX * 2 leaves 0x7FFFFFFD.
TEST(SyncChecksum, WeightsRunOneToTwentyAndStartAgain) {
    struct Case {
        std::vector<int32_t> values;
        uint32_t sum;
    };
    const std::vector<int32_t> ones21(21, 1);
    const std::vector<int32_t> ones22(22, 1);
    const Case cases[] = {
        {{}, 0},
        {{5}, 5},
        {{1, 1, 1}, 6},
        {ones21, 211},                        // 1 + ... + 20, then weight 1 again
        {ones22, 213},                        // then weight 2
        {{INT_MAX, INT_MAX}, 0x7FFFFFFDu},    // INT_MAX * 3 wraps
        {{-1}, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        tchecksum sum;
        for (int32_t v : c.values) checksum_add(sum, v);
        EXPECT_EQ(static_cast<uint32_t>(sum.result()), c.sum) << c.values.size() << " values";
    }
}

TEST(SyncChecksum, ShownSidesCountFromTickOneHundred) {
    test::TestWorld world;
    world.person(10, 10, 1);
    struct Case {
        int32_t tick;
        bool changes;
    };
    // Ticks 99 and 100 pin the border from both sides.
    for (const Case c : {Case{0, false}, Case{99, false}, Case{100, true}, Case{5000, true}}) {
        game_tick = c.tick;
        side_shown.fill(0);
        side_shown[1] = 1;
        const int32_t before = sync_checksum();
        // Side 3 has to be shown before its option is flipped, because the options are added only
        // for shown sides.
        side_shown[3] = 1;
        EXPECT_EQ(sync_checksum() != before, c.changes) << "shown side, tick " << c.tick;
        const int32_t shown = sync_checksum();
        stand_ground[3] = !stand_ground[3];
        EXPECT_EQ(sync_checksum() != shown, c.changes) << "side option, tick " << c.tick;
        // Flipped back because the option tables are global and the next tick must start from the
        // same state.
        stand_ground[3] = !stand_ground[3];
    }
}

// Whole checksums of worlds without units, worked out by hand: the 14 shared streams and the
// four counters are 0 and take weights 1 to 18, so the first shown side is added with weight 19
// and the option values go on with weight 20, then again from 1.
TEST(SyncChecksum, SideOptionValuesOfSmallWorlds) {
    // Each option adds one of two numbers, never 0, so an option that is off counts as well. Read
    // from the sums, off and on are 13 and 7 for stand_ground, 3 and 5 for wounded, 23 and 17 for
    // noncombat, 1 and 19 for vehicles. The sides go in by number: with sides 1 and 2 shown they
    // add 1 * 19 + 2 * 20, and the options start at weight 1.
    struct Case {
        int32_t tick;
        std::vector<int32_t> shown;
        std::array<uint8_t, 4> side1;  // stand_ground, run_away_wounded, _noncombat, _vehicles
        std::array<uint8_t, 4> side2;
        uint32_t sum;
    };
    const Case cases[] = {
        {100, {1}, {0, 0, 0, 0}, {}, 19 + 13 * 20 + 3 * 1 + 23 * 2 + 1 * 3},   // 331
        {100, {1}, {1, 1, 1, 1}, {}, 19 + 7 * 20 + 5 * 1 + 17 * 2 + 19 * 3},   // 255
        {100, {1}, {1, 0, 0, 0}, {}, 19 + 7 * 20 + 3 * 1 + 23 * 2 + 1 * 3},    // 211
        {100, {1}, {0, 0, 0, 1}, {}, 19 + 13 * 20 + 3 * 1 + 23 * 2 + 19 * 3},  // 385
        // Each group over both sides before the next group.
        {100, {1, 2}, {0, 0, 0, 0}, {1, 0, 0, 0}, 1 * 19 + 2 * 20 + 13 * 1 + 7 * 2 + 3 * 3 + 3 * 4 + 23 * 5 + 23 * 6 + 1 * 7 + 1 * 8},
        {99, {1}, {1, 1, 1, 1}, {}, 0},  // before tick 100: none of it
    };
    test::TestWorld world;
    for (const Case& c : cases) {
        // With the seeds and the four counters at 0, the first 18 weights contribute nothing, and
        // the sum holds only what the sides add.
        random_seeds.fill(0);
        search_credits = 0;
        first_stepped_unit = 0;
        map_mark_count = 0;
        base_count = 0;
        game_tick = c.tick;
        side_shown.fill(0);
        for (const int32_t s : c.shown) side_shown[static_cast<size_t>(s)] = 1;
        // The order of these pointers must match the columns of side1 and side2, since both are
        // indexed by r.
        std::array<std::array<uint8_t, 9>*, 4> rows = {&stand_ground, &run_away_wounded, &run_away_noncombat,
                                                        &run_away_vehicles};
        for (size_t r = 0; r < rows.size(); ++r) {
            rows[r]->fill(0);
            (*rows[r])[1] = c.side1[r];
            (*rows[r])[2] = c.side2[r];
        }
        EXPECT_EQ(static_cast<uint32_t>(sync_checksum()), c.sum) << "case with sum " << c.sum;
    }
    // These tables and the clock are not local to the test, so they are put back to zero by hand.
    for (auto* row : {&stand_ground, &run_away_wounded, &run_away_noncombat, &run_away_vehicles}) row->fill(0);
    side_shown.fill(0);
    game_tick = 0;
}

// Every value that goes into the sum must be equal on all machines, or players in step with each
// other would be reported as out of sync. The rows marked false guard that: local random streams,
// the selection, and the own position of a seated person, who is covered by the container instead.
TEST(SyncChecksum, ReadsStreamsAndUnitFieldsButNotLocalStreams) {
    test::TestWorld world;
    pjednotka p = world.person(10, 10, 1);
    pjednotka v = world.vehicle(20, 20, 0, 2);
    pjednotka driver = world.driver_for(v);
    driver->placed = 1;  // counted by its container's id and health
    const int32_t base = sync_checksum();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool changes;
    };
    const Case cases[] = {
        {"stream 1", [] { random_stream_1(10); }, true},
        {"stream 22", [] { random_stream_22(10); }, true},
        {"stream 2", [] { random_stream_2(10); }, false},
        {"stream 7", [] { random_stream_7(10); }, false},
        {"streams 17..20", [] { for (int s = 17; s <= 20; ++s) random_stream(s, 10); }, false},
        {"person hp", [&] { p->hp -= 1; }, true},
        {"person task", [&] { append_task(p, 1)->letter = 'M'; }, true},
        {"person nostop", [&] { p->nostop = 1; }, true},
        {"vehicle fuel", [&] { v->fuel -= 1; }, true},
        {"container hp", [&] { v->hp -= 1; }, true},
        {"seated person's own x", [&] { driver->x += 1; }, false},
        {"search credits", [] { search_credits += 1; }, true},
        {"first stepped unit", [] { first_stepped_unit += 1; }, true},
        {"selection", [&] { p->selected = 1; }, false},
    };
    for (const Case& c : cases) {
        // Only the seeds are restored after a case. The other changes pile up, which does no harm
        // because each case takes a new sum just before its own change.
        const auto seeds = random_seeds;
        const int32_t before = sync_checksum();
        c.change();
        EXPECT_EQ(sync_checksum() != before, c.changes) << c.what;
        random_seeds = seeds;
    }
    (void)base;
}

TEST(SyncChecksum, GoesOutOnTicksFiveMod20AndLogsEveryTick) {
    test::TestWorld world;
    SessionFixture session(2, 1);
    std::vector<std::string> sent;
    send_game_string_hook = [&](std::string_view text) { sent.emplace_back(text); };
    // Runs 61 ticks, 0 to 60. Those with remainder 5 modulo 20 are 5, 25 and 45, hence three
    // strings, while the log grows on every tick.
    for (game_tick = 0; game_tick <= 60; ++game_tick) sync_step();
    ASSERT_EQ(sent.size(), 3u);
    // Taken after the loop and still equal to the sum sent at tick 5: nothing in this world
    // changes, and all of the ticks lie below 100, where the sides begin to count.
    const int32_t sum = sync_checksum();
    // The string starts with the tick and ">:", and the record behind it repeats the tick and
    // names the local player, here 1.
    EXPECT_EQ(sent[0], "000005>:000005,0001," + int_to_10digits(sum));
    EXPECT_EQ(sent[1].substr(0, 20), "000025>:000025,0001,");
    EXPECT_EQ(sent[2].substr(0, 20), "000045>:000045,0001,");
    EXPECT_EQ(sync_log_next, 61 * 3);  // Rand, Searchcredits, LS: no units

    multiplayer = false;  // nothing at all outside multiplayer
    sent.clear();
    // 85 leaves remainder 5 modulo 20, so only the multiplayer switch can be what keeps the string
    // from going out.
    game_tick = 85;
    sync_step();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(sync_log_next, 61 * 3);
}

TEST(SyncRecords, ChecksumBitsSurviveTheUnsignedText) {
    SessionFixture session(2);
    game_tick = 1000;
    // The text is unsigned, so negative sums become large numbers that must turn back into the
    // same bits: -1 travels as 4294967295 and -123456789 as 4171510507. All 32-bit values fit into
    // ten digits.
    const int32_t values[] = {0, 1, -1, INT_MIN, INT_MAX, -123456789};
    int32_t tick = 5;
    for (int32_t v : values) {
        handle_sync_record(record_text(tick, 0, v), 0);
        const tsyncrecord* r = find_record(tick);
        ASSERT_NE(r, nullptr) << v;
        EXPECT_EQ(r->values[0], v);
        EXPECT_EQ(int_to_10digits(v).size(), 10u);
        // Each value gets its own checksum tick, so it opens a new record. Player 1 never answers,
        // which keeps the records in the list to be looked at.
        tick += 20;
    }
}

// Builds one unit of each kind with distinct numbers and compares the log line by line. Ids follow
// the order of creation, and the expected text contains them, so moving a unit up or down changes
// the lines.
TEST(SyncLog, GoldenLinesPerKind) {
    test::TestWorld world;
    game_tick = 42;
    init_random_streams(7);
    search_credits = -350;
    first_stepped_unit = 3;
    side_shown.fill(0);
    // Only shown sides appear: "LS 14" lists sides 1 and 4, and each group after it has one sign
    // per side in that order. Stand ground is set for side 4 alone and so reads "-+".
    side_shown[1] = side_shown[4] = 1;
    stand_ground.fill(0);
    stand_ground[4] = 1;
    run_away_wounded.fill(1);
    run_away_noncombat.fill(0);
    run_away_vehicles.fill(0);
    run_away_vehicles[1] = 1;

    pjednotka p = world.person(10, 10, 1, class_soldier);  // id 1
    // The log prints the sum of the skills, 3 + 4 + 5 + 6 = 18, next to the class.
    p->skills = {0, 3, 4, 5, 6};
    p->dir = 2;
    p->hp = 870;
    p->state = 1;
    p->action = 12;
    p->action_progress = 3;
    p->action_duration = 9;
    // The plan is printed as a decimal number and then by its hex digits from the lowest up: 0x1A3
    // is 419, followed by +3+10+1. The negative plan of the vehicle below shows only the number.
    p->plan = 0x1A3;
    p->nostop = 1;
    append_task(p, 1)->letter = 'M';
    append_task(p, 1)->letter = 'a';
    pjednotka v = world.vehicle(20, 12, 4, 2);  // id 2
    v->fuel = 5500;
    v->weapon = 7;
    v->hp = 640;
    v->plan = -5;
    v->state = 0;
    pjednotka d = world.driver_for(v);  // id 3
    // Being placed in the vehicle replaces the coordinates in the driver's line with "inside 2",
    // the id of the container.
    d->placed = 1;
    d->skills = {0, 1, 1, 1, 1};
    pjednotka b = world.building(30, 30, 1, 2, b_depot);  // id 4
    b->turret_weapon = 3;
    b->hp = 1000;
    b->state = 4;
    tunitcreate crate_request;  // a crate with a number of its own (id 5)
    crate_request.x = 8;
    crate_request.y = 8;
    crate_request.hp = 200;
    pjednotka c = create_unit_structure(crate_request, kind_crate, 0);
    ASSERT_NE(c, nullptr);
    c->footprint_kind = 1;
    test::TestWorld::put_on_map(c);

    // Local streams show a plus sign in place of their seed, so logs of different machines can be
    // compared line by line without false differences.
    std::string seeds;
    for (int s = 1; s <= 22; ++s)
        seeds += random_stream_is_local(s) ? " +" : " " + std::to_string(random_seeds[static_cast<size_t>(s)]);
    const std::vector<std::string> expected = {
        "42: Rand" + seeds,
        "42: Searchcredits -350, first 3,  specs 0,  bases 0",
        "42: LS 14 HF -+ RW ++ RN -- RV +-",
        "42: Human 1 (1;18) /1/1; XYS:10,10,2; L870 z1",
        "42:  12.3.9 P419 +3+10+1 Ma |1",
        "42: Vehicle 2 (5500;7) /2/1; XYS:20,12,4; L640 z0",
        "42:  0. P-5  |0",
        "42: Human 3 (" + std::to_string(class_mechanic) + ";4) /2/1; inside 2; L640",
        "42:  0.  |0",
        "42: Building 4 (" + std::to_string(b->btype) + ";3) /2/1; XYS:30,30,1 L1000 z4",
        "42:  0.  |0",
        "42: Crates 5; XY:8,8",
    };
    // Empties the ring first, so that the lines start at slot 0 and sync_log_next equals their
    // number.
    init_sync_check();
    log_sync_state();
    EXPECT_EQ(sync_log_next, static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(sync_log[i], expected[i]) << "line " << i;
    init_sync_check();
}

TEST(SyncLog, DumpWritesOldestFirstAndEmptiesTheRing) {
    test::TempDir dir(true);
    log_init();
    init_sync_check();
    const int32_t total = sync_log_size + 3;  // the first three lines are overwritten
    for (int32_t i = 0; i < total; ++i) sync_log_add("line " + std::to_string(i));
    EXPECT_EQ(sync_log_next, 3);
    dump_sync_log();
    EXPECT_EQ(sync_log_next, 0);
    EXPECT_TRUE(sync_log_dumped);
    for (const std::string& slot : sync_log) ASSERT_TRUE(slot.empty());
    // Written out before the file is read, since lines still held by the log would be missing from
    // the text.
    log_flush_all();

    const std::string text = platform::read_file(log_file_path(log_channel_script)).value_or("");
    std::vector<std::string> lines;
    // Splits at CR LF; a last piece without a line end would be left out.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    const std::string dashes(68, '-');
    // Six lines of heading, the full ring, and three closing lines: a rule and two empty ones.
    ASSERT_EQ(lines.size(), 6u + sync_log_size + 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], dashes);
    EXPECT_EQ(lines[3].substr(0, 8), "DUMPED: ");
    EXPECT_EQ(lines[4], dashes);
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "line 3");
    EXPECT_EQ(lines[6 + sync_log_size - 1], "line " + std::to_string(total - 1));
    EXPECT_EQ(lines[6 + sync_log_size], dashes);
    EXPECT_EQ(lines[6 + sync_log_size + 1], "");
    EXPECT_EQ(lines[6 + sync_log_size + 2], "");

    // A second dump of the empty ring writes only the frame.
    dump_sync_log();
    log_flush_all();
    const std::string again = platform::read_file(log_file_path(log_channel_script)).value_or("");
    // The search starts at the old length of the file, so it sees only what the second dump
    // appended.
    EXPECT_EQ(again.find("line", text.size()), std::string::npos);
    EXPECT_NE(again.find("DUMPED: ", text.size()), std::string::npos);
    init_sync_check();
}

// A record is judged when the last present player has reported, in whatever order the reports
// come. Agreement frees it; a difference turns it into sync_loss.
TEST(SyncRecords, AgreeingRecordsAreFreedAndAMismatchIsLost) {
    test::TempDir dir(true);
    log_init();
    SessionFixture session(3);
    game_tick = 30;
    // Everybody agrees: freed once the last arrives.
    handle_sync_record(record_text(5, 0, 77), 0);
    handle_sync_record(record_text(5, 2, 77), 2);
    EXPECT_EQ(record_count(), 1);
    handle_sync_record(record_text(5, 1, 77), 1);
    EXPECT_EQ(record_count(), 0);
    EXPECT_EQ(sync_loss, nullptr);
    // A mismatch waits for the last player, then is lost and dumped.
    handle_sync_record(record_text(25, 0, 1), 0);
    // The values 1 and 2 already differ here, but nothing is decided while player 2 is missing.
    // All the votes are needed later to find the majority.
    handle_sync_record(record_text(25, 1, 2), 1);
    EXPECT_EQ(sync_loss, nullptr);
    handle_sync_record(record_text(25, 2, 1), 2);
    ASSERT_NE(sync_loss, nullptr);
    EXPECT_EQ(sync_loss->tick, 25);
    EXPECT_TRUE(sync_log_dumped);
    EXPECT_FALSE(log_switch);  // forced only for the dump
    // Further strings are ignored while lost.
    game_tick = 50;
    // Tick 45 would be a valid checksum tick at game tick 50, so its absence shows that the loss
    // itself shuts out new records.
    handle_sync_record(record_text(45, 0, 1), 0);
    EXPECT_EQ(find_record(45), nullptr);
}

TEST(SyncRecords, OverdueCountsAsAFailure) {
    test::TempDir dir(true);
    log_init();
    struct Case {
        int32_t arrival_tick;
        bool lost;
    };
    // A record may stay open for 2100 ticks. For tick 5 that is up to and including 2105; at 2106
    // it is overdue, even though the values that did arrive agree.
    for (const Case c : {Case{2105, false}, Case{2106, true}}) {
        SessionFixture session(3);
        game_tick = 5;
        handle_sync_record(record_text(5, 0, 9), 0);
        // The arriving string triggers the check. Player 1 is still missing, so the record is not
        // complete and only its age can cause the loss.
        game_tick = c.arrival_tick;  // player 1 never sends; player 2's arrives late
        handle_sync_record(record_text(5, 2, 9), 2);
        EXPECT_EQ(sync_loss != nullptr, c.lost) << c.arrival_tick;
    }
}

// The tick field holds six digits: past tick 1,000,000 a record still names the latest tick
// that ends in them, so records keep being compared (and a mismatch found).
TEST(SyncRecords, TicksPastAMillionKeepTheirRecords) {
    test::TempDir dir(true);
    log_init();
    SessionFixture session(2);
    // The text says 000005, and the latest tick not after 1,000,010 with those last digits is
    // 1,000,005.
    game_tick = 1000010;
    handle_sync_record(record_text(5, 0, 1), 0);  // tick 1,000,005
    ASSERT_NE(find_record(1000005), nullptr);
    handle_sync_record(record_text(5, 1, 2), 1);
    ASSERT_NE(sync_loss, nullptr) << "the mismatch is seen";
    EXPECT_EQ(sync_loss->tick, 1000005);

    // Resets the sync state while the first fixture is still alive. Without it the loss found
    // above would make every further string ignored.
    SessionFixture again(2);
    // Adding 999,985 to the current 2,000,000 would give a tick in the future, so the record
    // belongs one million earlier.
    game_tick = 2000003;  // "999985" is the tick 1,999,985, not one in the future
    handle_sync_record(record_text(999985, 0, 1), 0);
    EXPECT_NE(find_record(1999985), nullptr);
    handle_sync_record(record_text(999985, 1, 1), 1);
    EXPECT_EQ(record_count(), 0);
    EXPECT_EQ(sync_loss, nullptr);
}

// A player who never sends is found overdue by the tick step itself, with no string arriving.
TEST(SyncRecords, ASilentPlayerIsFoundOverdue) {
    test::TempDir dir(true);
    log_init();
    SessionFixture session(2);
    game_tick = 5;
    handle_sync_record(record_text(5, 0, 9), 0);  // player 1 stays silent
    // Checked after every step, so a loss reported too early stops the test at the tick where it
    // happened. 2105 is the last tick in time, as with a late string.
    for (game_tick = 6; game_tick <= 2105; ++game_tick) {
        sync_step();
        ASSERT_EQ(sync_loss, nullptr) << game_tick;
    }
    game_tick = 2106;
    sync_step();
    ASSERT_NE(sync_loss, nullptr);
    EXPECT_EQ(sync_loss->tick, 5);
    clear_game_strings();
}

// After a loss the players' values are counted and the most frequent one wins; in a tie it is the
// one that appears first in player order. With 3, 1, 1, 3 both values have two votes and 3 wins,
// so player 3 plays on. With three different values only player 0 does.
TEST(SyncRecords, VoteKeepsTheMajorityAndTheFirstOfATie) {
    test::TempDir dir(true);
    log_init();
    struct Case {
        std::vector<int32_t> values;
        int32_t own;
        bool goes_on;
    };
    const Case cases[] = {
        {{1, 1, 2}, 0, true},  {{1, 1, 2}, 2, false}, {{2, 1, 1}, 0, false},
        {{1, 2}, 0, true},     {{1, 2}, 1, false},    // a tie: the first player's value
        {{1, 2, 3}, 2, false}, {{3, 1, 1, 3}, 3, true},  // 2:2, the first value wins
    };
    for (const Case& c : cases) {
        SessionFixture session(static_cast<int32_t>(c.values.size()), c.own);
        game_tick = 10;
        for (size_t p = 0; p < c.values.size(); ++p)
            handle_sync_record(record_text(5, static_cast<int32_t>(p), c.values[p]), static_cast<int32_t>(p));
        ASSERT_NE(sync_loss, nullptr);
        // The vote is held only once more than 100 ticks have passed since the tick of the record.
        // At 105 the call must leave both the loss and the mission untouched.
        game_tick = 105;  // not yet: 5 + 100
        check_out_of_sync();
        EXPECT_NE(sync_loss, nullptr);
        EXPECT_FALSE(mission_lost());
        game_tick = 106;
        check_out_of_sync();
        EXPECT_EQ(sync_loss == nullptr, c.goes_on) << "own " << c.own;
        EXPECT_EQ(mission_lost(), !c.goes_on) << "own " << c.own;
        // For the winning side the loss is wiped as if it had not happened: the dump flag and the
        // records are cleared too, so a later mismatch can be found and dumped again.
        if (c.goes_on) {
            EXPECT_FALSE(sync_log_dumped);
            EXPECT_EQ(record_count(), 0);
        }
    }
}

TEST(SyncRecords, BadRecordsAreDropped) {
    SessionFixture session(2);
    game_tick = 500;
    const std::string bad[] = {
        "",
        "000005,0000,12345",               // short
        "00x005,0000,0000000001",          // digits
        "000005,00a0,0000000001",
        "000005,0000,00000000-1",
        "000005,0008,0000000001",          // player 8
        "009999,0000,0000000001",          // not a checksum tick
        "000505,0000,0000000001",          // after game_tick
        "000006,0000,0000000001",
    };
    // Nothing is opened for a refused string, not even an empty record, so a single count after
    // all of them is enough.
    for (const std::string& text : bad) handle_sync_record(text, 0);
    EXPECT_EQ(record_count(), 0);
    // Through the interpreter as a whole string, too.
    execute_game_string("000000>:" + record_text(5, 9, 1), 0);
    // The valid record goes through the same path as the refused one before it. It shows that
    // player 9 was turned away for its number and not because the wrapped string was misread.
    execute_game_string("000000>:" + record_text(5, 0, 1), 0);
    EXPECT_EQ(record_count(), 1);
}

TEST(SyncRecords, SenderRuleDropsAForgedPlayer) {
    SessionFixture session(3);
    game_tick = 100;
    handle_sync_record(record_text(5, 1, 4), 0);  // rule off: accepted
    EXPECT_NE(find_record(5), nullptr);
    // Returning true stands for the rule being in force. The player named in a record must then be
    // its sender, and an unknown sender matches nobody.
    sender_side_rule = [](int32_t, int32_t) { return true; };
    handle_sync_record(record_text(25, 1, 4), 0);                          // player 1 from player 0
    handle_sync_record(record_text(25, 2, 4), game_string_sender_unknown);  // from nobody known
    EXPECT_EQ(find_record(25), nullptr);
    // The same tick is accepted from the right sender, so the refused strings have not used it up.
    handle_sync_record(record_text(25, 1, 4), 1);
    ASSERT_NE(find_record(25), nullptr);
    EXPECT_TRUE(find_record(25)->received[1]);
}

// Memory must not grow with the number of strings received. A record is opened only for a checksum
// tick that has been reached, and repeats go into the record already there.
TEST(SyncRecords, FloodsAndDuplicatesStayBounded) {
    SessionFixture session(3);
    // Player 2 never sends, so no record is settled.
    for (game_tick = 0; game_tick <= 2000; ++game_tick) {
        // Players 0 and 1 send the same value, so the open records hold no mismatch. The loop ends
        // at tick 2000, before the oldest record could be overdue at 2106.
        if (game_tick % 20 == 5) {
            handle_sync_record(record_text(game_tick, 0, 1), 0);
            handle_sync_record(record_text(game_tick, 1, 1), 1);
        }
        // A flood of every other tick, of repeats and of ticks from the future.
        for (int32_t t = 0; t < 3000; t += 7) handle_sync_record(record_text(t, 0, 1), 0);
        handle_sync_record(record_text(5, 1, 1), 1);
    }
    // From 5 to 1985 in steps of 20 there are 1980 / 20 + 1 = 100 ticks, whatever the flood sent.
    EXPECT_EQ(record_count(), 100);  // one per checksum tick 5..1985
    // A duplicate of a settled tick reopens nothing.
    init_sync_check();
    game_tick = 100;
    for (int32_t p = 0; p < 3; ++p) handle_sync_record(record_text(5, p, 1), p);
    EXPECT_EQ(record_count(), 0);
    for (int32_t p = 0; p < 3; ++p) handle_sync_record(record_text(5, p, 1), p);
    EXPECT_EQ(record_count(), 0);
    // Tick 5 is far past its time limit by now. Had the late strings opened a record again, the
    // first of them would have been overdue and caused a loss.
    game_tick = 5000;
    for (int32_t p = 0; p < 3; ++p) handle_sync_record(record_text(5, p, 2), p);
    EXPECT_EQ(sync_loss, nullptr);
}

}  // namespace
}  // namespace vnta
