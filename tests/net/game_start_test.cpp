// The game start and the lockstep hooks, against the program's session object filled by hand: the
// tick wait, the fetch and send of game strings with their sender, the sender rule through the
// whole drain, colour codes, the start's core fills and the end's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/game_start.hpp"
#include "net/session_client.hpp"
#include "platform/error.hpp"
#include "platform/net_socket.hpp"
#include "save/game_start.hpp"
#include "sim/game_string_interpreter.hpp"
#include "sim/game_strings.hpp"
#include "sim/sync_check.hpp"
#include "support/fake_clock.hpp"
#include "support/test_world.hpp"
#include "world/multi_def.hpp"
#include "world/sim_globals.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {
namespace {

// The top four bits hold the player plus one, so zero there means no player, and the low 28 bits
// hold the sequence: player 2 with sequence 7 gives 0x30000007. The shift is done unsigned because
// players from 7 up reach the sign bit.
int32_t command_id(int32_t player, int32_t sequence) { return int32_t((uint32_t(player + 1) << 28) | uint32_t(sequence)); }

ttickrecord tick_record(int32_t tick, int32_t id, std::string_view text) {
    ttickrecord r;
    r.tick = tick;
    r.id = id;
    r.set_text(text);
    return r;
}

// Resets what the hooks and the session object hold before and after each test.
class GameStart : public ::testing::Test {
protected:
    GameStart() { reset(); }
    ~GameStart() override { reset(); }

    // These are globals that outlive a test, and some hooks capture a test's locals or the fixture
    // itself. The destructor body runs this before the fixture's members go, so no hook is left
    // pointing at them.
    static void reset() {
        multi.ClearQueues();
        multi.WaitNoResponse = false;
        multi.ServerLost = false;
        multi.leave_failed = false;
        multi_paused = false;
        multi.GameState = multi_state::NotConnected;
        tick_commands.Clear();
        multi_game_hooks = {};
        multiplayer = false;
        game_tick = 0;
        MultiDef = tmultidef{};
        sender_side_rule = nullptr;
        send_game_string_hook = nullptr;
        fetch_game_string_hook = nullptr;
        wait_for_tick_hook = nullptr;
        multi_key_hook = nullptr;
        multi_frame_hook = nullptr;
        after_game_hook = nullptr;
        multiplayer_start_hook = nullptr;
        session_hooks = {};
        zuve_engine_variable_hooks.multiplayer_setup = nullptr;
        local_player_number = 0;
        // The list a test may have put in the result is finalized before the variable is cleared;
        // a result left behind would end the next test's wait at once.
        finalize_var(mission_result.v);
        clear_var(mission_result.v);
        init_sync_check();
    }

    // The queue is shared state under CommandLock, so adding here and counting in held() both take
    // the lock. Records keep the order of the list, which the wait depends on.
    void queue(std::initializer_list<ttickrecord> records) {
        std::lock_guard guard(multi.CommandLock);
        for (const ttickrecord& r : records) multi.Commands.Add(r);
    }
    int32_t held() {
        std::lock_guard guard(multi.CommandLock);
        return multi.Commands.Count();
    }

    test::FakeClock clock;
    std::vector<uint32_t> sleeps;
    // The hook moves the fake clock by the time asked for, so a wait on an empty queue reaches its
    // limit without real delay. A hook that only recorded the sleep would leave the clock standing
    // still.
    void count_sleeps() {
        multi_game_hooks.sleep = [this](uint32_t ms) {
            sleeps.push_back(ms);
            clock.advance_ms(ms);
        };
    }
};

TEST_F(GameStart, WaitTakesTheCurrentTickOnly) {
    count_sleeps();
    game_tick = 5;
    // The two records of tick 5 move to tick_commands and the one of tick 6 stays, which is the 1
    // in both tick_queue_length and the debug text.
    queue({tick_record(5, command_id(0, 1), ">a"), tick_record(5, command_id(1, 1), ">b"), tick_record(6, 0, "")});
    EXPECT_TRUE(MultiWaitForTick());
    EXPECT_EQ(tick_commands.Count(), 2);
    EXPECT_EQ(held(), 1);
    EXPECT_EQ(tick_queue_length, 1);
    EXPECT_EQ(network_debug_text, " TickQueue: 1, CmdsToSend: 0");
    EXPECT_TRUE(sleeps.empty());
    // tick_commands still holds the first wait's two records. Taking more would mix two ticks, so
    // the wait raises until they have been drained.
    EXPECT_THROW(MultiWaitForTick(), Exception) << "the tick's commands were not run";
}

TEST_F(GameStart, WaitRaisesOnAForeignTick) {
    game_tick = 5;
    // The queue's first record is for neither the current tick nor an earlier one that may be
    // taken, so waiting longer could not help; the wait raises and moves nothing.
    queue({tick_record(9, 0, "")});
    try {
        MultiWaitForTick();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Multiplayer: Expected tick 5, queue contains tick 9");
    }
    EXPECT_EQ(tick_commands.Count(), 0);
}

TEST_F(GameStart, WaitTakesTickZeroAtTheFirstTick) {
    count_sleeps();
    game_tick = 1;
    // Tick 0 has no wait of its own here: at game tick 1 its record is taken together with that of
    // tick 1, and tick 2 stays queued.
    queue({tick_record(0, 0, ""), tick_record(1, 0, ""), tick_record(2, 0, "")});
    EXPECT_TRUE(MultiWaitForTick());
    EXPECT_EQ(tick_commands.Count(), 2);
    EXPECT_EQ(held(), 1);
}

// Paused, silent players, a lost host and a mission result end the wait without sleeping; an
// empty queue gives up after 2000 ms in 50 ms steps.
TEST_F(GameStart, WaitGivesUp) {
    count_sleeps();
    // The queue is empty for the whole test, so each early false comes from the one condition set
    // just before it. Each is put back before the next, or it would hide the one that follows.
    game_tick = 3;
    multi_paused = true;
    EXPECT_FALSE(MultiWaitForTick());
    multi_paused = false;
    multi.WaitNoResponse = true;
    EXPECT_FALSE(MultiWaitForTick());
    multi.WaitNoResponse = false;
    multi.ServerLost = true;
    EXPECT_FALSE(MultiWaitForTick());
    multi.ServerLost = false;
    tzuvelistitem* tail = nullptr;
    set_var_empty_list(mission_result.v);
    list_append_int(mission_result.v, tail, 11);
    EXPECT_FALSE(MultiWaitForTick());
    // The result has to go before the last wait, which would otherwise return at once and never
    // reach the time limit.
    finalize_var(mission_result.v);
    clear_var(mission_result.v);
    EXPECT_TRUE(sleeps.empty());

    EXPECT_FALSE(MultiWaitForTick());
    // The limit has to be passed, not just reached: 40 sleeps make exactly 2000 ms, and the 41st
    // brings the clock to 2050.
    EXPECT_EQ(sleeps.size(), 41u);
    for (uint32_t ms : sleeps) EXPECT_EQ(ms, 50u);
}

// An empty tick runs and executes nothing; fetch gives "000000" + text, cut, and the sender.
TEST_F(GameStart, FetchGivesTextAndSender) {
    tick_commands.Add(tick_record(4, command_id(2, 7), ">M0001:0001 to:0010,0011 "));
    tick_commands.Add(tick_record(4, 0, ""));
    std::string text;
    // A value no record can give, so the checks below show that fetch writes the sender itself.
    int32_t sender = 99;
    // The limit of 12 counts the six zeros too, which leaves room for six characters of the
    // command: "000000" and ">M0001".
    ASSERT_TRUE(fetch_game_string(text, 12, sender));
    EXPECT_EQ(text, "000000>M0001");
    EXPECT_EQ(sender, 2);
    // An empty record still returns true, with empty text and no zeros in front. False means that
    // no record is left, so a caller must not take empty text for the end.
    ASSERT_TRUE(fetch_game_string(text, 255, sender));
    EXPECT_EQ(text, "");
    EXPECT_EQ(sender, game_string_sender_unknown);
    EXPECT_FALSE(fetch_game_string(text, 255, sender));

    // The sender is the top four bits less one, accepted from 0 to 11. 0xC gives 11, 0xD would
    // give 12 and is unknown, and a plain 5 has zero in those bits and names nobody.
    const std::vector<std::pair<int32_t, int32_t>> ids = {
        {0, game_string_sender_unknown}, {int32_t(0x10000005), 0}, {int32_t(0xC0000001), 11},
        {int32_t(0xD0000001), game_string_sender_unknown}, {int32_t(0xF0000000), game_string_sender_unknown},
        {5, game_string_sender_unknown}};
    for (const auto& [id, expected] : ids) EXPECT_EQ(command_sender(id), expected) << id;

    test::TestWorld world;
    multiplayer = true;
    fetch_game_string_hook = fetch_game_string;
    game_tick = 4;
    tick_commands.Add(tick_record(4, 0, ""));
    execute_queued_game_strings();
    EXPECT_EQ(tick_commands.Count(), 0);
}

TEST_F(GameStart, SendStripsEveryLeadingDigit) {
    // The player bits are joined to the id of each command sent, which is how the queued record
    // names player 1 as its sender below.
    multi.PlayerBits = command_id(1, 0);
    // Seven digits go here, one more than the six zeros fetch puts in front, so the strip runs to
    // the first non-digit and is not a fixed cut. Digits after the '>' stay.
    send_game_string("0012345>M0001:0001 to:0010,0011 ");
    send_game_string("000000");  // nothing left to send
    std::lock_guard guard(multi.CommandLock);
    ASSERT_EQ(multi.MyCommands.Count(), 1);
    EXPECT_EQ(multi.MyCommands.Get(0).text(), ">M0001:0001 to:0010,0011 ");
    EXPECT_EQ(command_sender(multi.MyCommands.Get(0).id), 1);
}

TEST_F(GameStart, StripColourCodes) {
    // A '#' is removed with the digits that directly follow it; other text and other digits stay.
    // In "##5" the first '#' has no digits and goes alone, and the second takes the 5 with it.
    const std::vector<std::pair<std::u16string, std::u16string>> rows = {
        {u"#12ab#c", u"abc"}, {u"#0[Bob#0]  hi", u"[Bob]  hi"}, {u"##5", u""}, {u"a#", u"a"}, {u"5#x9", u"5x9"}, {u"", u""}};
    for (const auto& [in, out] : rows) EXPECT_EQ(strip_colour_codes(in), out);
}

// The host's rule through the whole drain: player 1 commands side 2, player 0 side 3, the
// computer player side 4; side 5 is the scripts'.
TEST_F(GameStart, SenderRuleTable) {
    tmultidef def;
    def.player_count = 3;
    for (size_t p = 0; p < 3; ++p) def.players[p].present = 1;
    def.players[0].colour = 3;
    def.players[1].colour = 2;
    def.players[2].colour = 4;
    def.players[2].computer = 1;
    // It runs again for every new world, because the rule and the fetch hook are set only once the
    // world exists.
    const auto start = [&def] {  // what the start does after the world was made
        MultiDef = def;
        multiplayer = true;
        sender_side_rule = make_sender_side_rule(MultiDef);
        fetch_game_string_hook = fetch_game_string;
    };
    struct Row {
        int32_t sender;
        uint8_t side;
        bool executed;
    };
    // A player is refused only a side that belongs to another human player. The computer's side 4
    // and side 5, which no player has, are open to all, and an unknown sender (-1) may command
    // just those.
    const std::vector<Row> rows = {
        {1, 2, true}, {1, 3, false}, {1, 4, true}, {1, 5, true}, {0, 3, true}, {-1, 2, false}, {-1, 4, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE("sender " + std::to_string(row.sender) + " side " + std::to_string(row.side));
        test::TestWorld world;
        start();
        pjednotka unit = world.person(5, 5, row.side);
        // An id of 1 has zero in the player bits, so command_sender reports it as unknown;
        // command_id cannot be used for this row because it always names a player.
        tick_commands.Add(tick_record(0, row.sender < 0 ? 0x0000001 : command_id(row.sender, 1),
                                      ">M0001:0001 to:0010,0011 "));
        execute_queued_game_strings();
        // A new unit has no tasks, so a task after the drain shows that the order passed the rule.
        EXPECT_EQ(unit->tasks != nullptr, row.executed);
    }

    // A checksum record naming player 0 that player 1 sent is dropped; player 0's own is taken.
    test::TestWorld world;
    start();
    // This empties the checksum records, so the null check below can only fail through the record
    // queued here.
    init_sync_check();
    game_tick = 100;
    // The second field is the player the record speaks for, 0 here. The text is the same in both
    // sends, so only the sender in the id decides whether it is taken.
    const std::string record = ">:" + int_to_6digits(85) + "," + int_to_4digits(0) + "," + int_to_10digits(4);
    tick_commands.Add(tick_record(100, command_id(1, 2), record));
    execute_queued_game_strings();
    EXPECT_EQ(sync_records, nullptr);
    tick_commands.Add(tick_record(100, command_id(0, 2), record));
    execute_queued_game_strings();
    ASSERT_NE(sync_records, nullptr);
    EXPECT_TRUE(sync_records->received[0]);
}

// The normal start: hooks, colours from the sides, the mission's map, seed and side, the core's
// session slots and the scripts' set-up; the end takes the sender rule away again.
TEST_F(GameStart, StartFillsTheCore) {
    MultiDef.player_count = 3;
    MultiDef.own_player = 1;
    // Only the low 32 bits reach the core: 0x1234567800000042 becomes 0x42.
    MultiDef.seed = int64_t(0x1234567800000042LL);
    MultiDef.MapName = "TwoRivers\\Duel";
    // Each used colour lists its players, and the start writes the colour back to them: player 1
    // gets 2, players 0 and 2 share 5.
    MultiDef.Colors[2].player_count = 1;
    MultiDef.Colors[2].players[0] = 1;
    MultiDef.Colors[2].team = 1;
    MultiDef.Colors[2].names = "Bob";
    MultiDef.Colors[5].player_count = 2;
    MultiDef.Colors[5].players[0] = 0;
    MultiDef.Colors[5].players[1] = 2;
    MultiDef.Colors[5].team = 2;
    MultiDef.SideCount[1][0] = 1;
    MultiDef.SideCount[1][9] = 2;
    MultiDef.SideCount[2][0] = 1;
    MultiDef.SideCount[2][9] = 5;
    tmultistart started;
    // The screen asks for the start data while it opens, so multiplayer_start_hook must already be
    // set when this hook is called.
    multi_game_hooks.start_game_screen = [&] { started = multiplayer_start_hook(); };
    // A value other than zero, so the check for tick 0 shows that the start resets it.
    game_tick = 77;
    start_multiplayer_game(false, 3);

    EXPECT_TRUE(multiplayer);
    EXPECT_TRUE(game_start_pending);
    EXPECT_EQ(game_tick, 0);
    EXPECT_TRUE(send_game_string_hook && fetch_game_string_hook && wait_for_tick_hook && multi_key_hook &&
                multi_frame_hook && after_game_hook);
    EXPECT_EQ(MultiDef.players[0].colour, 5);
    EXPECT_EQ(MultiDef.players[1].colour, 2);
    EXPECT_EQ(MultiDef.players[2].colour, 5);
    EXPECT_EQ(started.map_path, "TwoRivers\\Duel");
    EXPECT_EQ(started.seed, 0x42);
    EXPECT_EQ(started.side, 2);
    EXPECT_EQ(local_player_number.load(), 1);
    ASSERT_NE(session_hooks.is_host, nullptr);
    EXPECT_FALSE(session_hooks.is_host());
    ASSERT_TRUE(zuve_engine_variable_hooks.multiplayer_setup);
    const ZuveMultiplayerSetup setup = zuve_engine_variable_hooks.multiplayer_setup();
    EXPECT_EQ(setup.game_type, 3);
    EXPECT_EQ(setup.player_side, 2);
    EXPECT_EQ(setup.player_team, 1);
    // The per-side arrays count from zero, so index 4 is side 5 with its two players, and index 1
    // below is side 2 with Bob.
    EXPECT_EQ(setup.side_player_counts[4], 2);
    EXPECT_EQ(setup.side_player_names[1], "Bob");
    EXPECT_EQ(setup.teams, (std::vector<std::vector<int32_t>>{{2}, {5}}));
    ASSERT_TRUE(sender_side_rule);
    EXPECT_TRUE(sender_side_rule(1, 2));
    EXPECT_FALSE(sender_side_rule(1, 5));

    multi_game_ended();
    EXPECT_FALSE(sender_side_rule);
    EXPECT_FALSE(multi_key_hook);
}

// The end: leave, stop the client, the debriefing with the won flag, then the main menu.
TEST_F(GameStart, EndRunsItsStepsInOrder) {
    // Leave messages in a row count as one event, so the test fixes when the client leaves and not
    // how often it sends the message.
    struct Recorder : TClientTransport {
        std::vector<std::string>* events;
        void send(const tipv4address&, tmultidatagram& record) override {
            if (msg(record.type()) == msg::leave && (events->empty() || events->back() != "leave"))
                events->push_back("leave");
        }
        void broadcast(tmultidatagram&) override {}
        void wait_ms(uint32_t) override {}
    };
    std::vector<std::string> events;
    Recorder transport;
    transport.events = &events;
    multi.SetTransport(&transport);
    multi.StartClient();
    multi.SetServerAddress(make_ipv4_address({platform::make_ipv4(10, 0, 0, 1), 27963}));
    multi.Joined = true;
    multi_client_active = true;
    tzuvelistitem* tail = nullptr;
    set_var_empty_list(mission_result.v);
    // The 11 in the result is what makes the debriefing come out as won.
    list_append_int(mission_result.v, tail, 11);
    multi_game_hooks.show_debriefing = [&](bool won) {
        // Stopping the client raises no event of its own, so the hook records it by finding OnLine
        // already false when the debriefing opens.
        if (!multi.OnLine) events.push_back("stopped");
        events.push_back(won ? "debriefing won" : "debriefing lost");
    };
    multi_game_hooks.show_main_menu = [&] { events.push_back("menu"); };
    multi_game_ended();
    // The session object is global and the transport is a local, so it must be detached before the
    // test returns.
    multi.SetTransport(nullptr);
    EXPECT_FALSE(multi_client_active);
    EXPECT_EQ(events, (std::vector<std::string>{"leave", "stopped", "debriefing won", "menu"}));
}

}  // namespace
}  // namespace vnta
