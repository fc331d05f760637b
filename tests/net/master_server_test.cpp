// The master-server client against vtmaster, run as its own process: the forms' fields in order,
// DisableMaster, list replies that are probed or not, the checks of the probe answers, the game-id
// lookup and its wait, the retries of closed connections, the session client's upkeep of the
// list, and a game that a vtnet host announced in its own process appearing in this one's list.
// The games are small hosts of the test on 127.0.0.1 that answer status probes as told.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "backends/curl/curl_http.hpp"
#include "base/main_ini.hpp"
#include "base/mod_state.hpp"
#include "base/services.hpp"
#include "net/game_start.hpp"
#include "net/master_server.hpp"
#include "net/messages.hpp"
#include "net/session_client.hpp"
#include "support/vtmaster.hpp"

namespace vnta {
namespace {

using namespace std::chrono;

// Polls every 5 ms. Only the sleeps are counted, so a slow condition makes the real wait longer
// than timeout_ms. The last call after the loop catches a condition that became true during the
// final sleep.
bool wait_until(const std::function<bool()>& done, int timeout_ms = 8000) {
    for (int waited = 0; waited < timeout_ms; waited += 5) {
        if (done()) return true;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return done();
}

// A game host on a port of 127.0.0.1 that answers each status probe with its server info
// (optionally after a pause), or stays silent.
class GameHost : public TSockThread {
public:
    // Port 0 lets the system choose a free port, so several hosts can run at once. local_port()
    // gives the chosen one to text() and address().
    GameHost() { Create(false, 0, false, 1000); }
    // Stops the socket thread while lock_ and info_ still exist. In the base destructor it would
    // be too late, as ReceiveDatagram could then run on members already destroyed.
    ~GameHost() override { Stop(); }

    // Called from the test while the socket thread may be encoding an answer, hence the lock.
    void answer_with(const tserverinfo& info) {
        std::lock_guard guard(lock_);
        info_ = info;
    }
    std::string text() const { return "127.0.0.1:" + std::to_string(local_port()); }
    tipv4address address() const { return make_ipv4_address({platform::ipv4_loopback, local_port()}); }

    std::atomic<int> probes{0};
    std::atomic<bool> silent{false};
    std::atomic<int> answer_delay_ms{0};

protected:
    void ReceiveDatagram(const tipv4address& sender, size_t length, const uint8_t* bytes) override {
        tmultidatagram record;
        if (!datagram_from_bytes(bytes, length, record) || record.type() != uint8_t(msg::probe)) return;
        // Counted before the check for silence, so a test can see that a silent host was asked.
        ++probes;
        if (silent) return;
        // The pause holds up this host's receiving, so further probes wait behind it. The lock is
        // not held meanwhile, and answer_with can still go through.
        if (answer_delay_ms > 0) std::this_thread::sleep_for(milliseconds(answer_delay_ms.load()));
        tmultidatagram answer;
        {
            std::lock_guard guard(lock_);
            encode_server_info(info_, true, answer);
        }
        SendDatagram(sender, answer);
    }

private:
    std::mutex lock_;
    // These values pass the client's checks (protocol 65, 2 of at most 8 players), so a host that
    // was told nothing counts as a good game.
    tserverinfo info_{65, 2, 8, "ignored", 1234, 1, 0, "mod", "1.5", -1};
};

tserverinfo info_of(int32_t protocol, uint8_t players, uint8_t most) {
    tserverinfo info;
    info.protocol = protocol;
    info.players = players;
    info.most_players = most;
    // Differs from the names in the lists the tests use, so a check of the name shows which of the
    // two was kept.
    info.name = "host's own name";
    info.seed = 77;
    info.has_password = 1;
    info.dedicated = 1;
    info.mod_name = "TheMod";
    info.mod_version = "2.1";
    return info;
}

// The client reads its settings from globals. SetUp saves those it changes and gives known values,
// and TearDown puts them back so that other tests in the same program do not see them.
class MasterServer : public ::testing::Test {
protected:
    void SetUp() override {
        backends::install_curl_http_backend();
        saved_disabled_ = master_disabled;
        saved_url_ = master_server_url;
        saved_league_ = league_url;
        saved_port_ = server_port;
        saved_version_ = program_version;
        master_disabled = false;
        league_url.clear();
        // With -1 the list request leaves out its PORT field, as the form test shows.
        server_port = -1;
        program_version = "1.0.0.0";
        mod_folder_name.clear();
        // Answers to probes are ignored while this is false, so without it no game would get into
        // the list.
        multi_client_active = true;
        session_.StartClient();
    }
    void TearDown() override {
        // The thread is built on session_, so it has to end before the session is stopped.
        thread_.reset();
        client_hooks.probe_answer = {};
        session_.StopClient();
        multi_client_active = false;
        master_disabled = saved_disabled_;
        master_server_url = saved_url_;
        league_url = saved_league_;
        server_port = saved_port_;
        program_version = saved_version_;
        mod_folder_name.clear();
        allow_list_cb.reset();
        platform::set_http_backend({});
    }

    // The thread on the master's URL, its probe answers routed from the session client and
    // counted.
    TMasterServerThread& start_thread(const std::string& url) {
        master_server_url = url;
        // The assignment destroys the thread of an earlier call. References returned before are
        // invalid from here on, so a test must go on with the newest one.
        thread_ = std::make_unique<TMasterServerThread>(session_);
        client_hooks.probe_answer = [this](const tipv4address& sender, const tmultidatagram& record) {
            // The count goes up after the answer is handled. A test that sees the new count can
            // rely on the list having been updated, or the answer refused.
            thread_->HandleStatusAnswer(sender, record);
            ++answers_;
        };
        return *thread_;
    }
    bool idle() const { return thread_->state() == master_idle; }

    TMulti session_;
    std::unique_ptr<TMasterServerThread> thread_;
    std::atomic<int> answers_{0};

private:
    bool saved_disabled_ = false;
    std::string saved_url_, saved_league_, saved_version_;
    int32_t saved_port_ = -1;
};

// Gives -1 for an empty or overlong field, which fails the lower bounds of the checks. Nine
// characters at most keep the value within int. Text without a leading number makes stoi throw.
int number_of(const std::string& text) { return text.empty() || text.size() > 9 ? -1 : std::stoi(text); }

TEST_F(MasterServer, EachFormSendsItsFieldsInOrder) {
    test::VtMaster master;
    ASSERT_NE(master.port(), 0);
    // Both addresses lead to the same vtmaster, so the order between the league's request and the
    // list request shows in one log.
    league_url = master.url();
    server_port = 28000;
    mod_folder_name = "mymod";
    TMasterServerThread& t = start_thread(master.url());
    t.Start();
    auto requests = master.wait_requests(2);
    ASSERT_EQ(requests.size(), 2u);
    // The league's map list comes first, once per mod selection.
    EXPECT_EQ(requests[0].names(), (std::vector<std::string>{"ACTION", "PVER", "VER", "MOD", "KEEPALIVE"}));
    EXPECT_EQ(requests[0].field("ACTION"), "MAPS");
    EXPECT_EQ(requests[0].field("PVER"), "65");
    EXPECT_EQ(requests[0].field("VER"), "1.0.0.0");
    EXPECT_EQ(requests[0].field("MOD"), "mymod");
    EXPECT_GE(number_of(requests[0].field("KEEPALIVE")), 0);
    EXPECT_LE(number_of(requests[0].field("KEEPALIVE")), 99999);
    EXPECT_EQ(requests[1].names(),
              (std::vector<std::string>{"ACTION", "PVER", "VER", "GETTYPE", "SEED", "KEEPALIVE", "PORT"}));
    EXPECT_EQ(requests[1].field("ACTION"), "GETLIST");
    EXPECT_EQ(requests[1].field("GETTYPE"), "LIST");
    // The seed changes from request to request, so only its range of 4 to 13 can be checked.
    EXPECT_GE(number_of(requests[1].field("SEED")), 4);
    EXPECT_LE(number_of(requests[1].field("SEED")), 13);
    EXPECT_EQ(requests[1].field("PORT"), "28000");
    ASSERT_TRUE(wait_until([&] { return idle(); }));  // no games: nothing to probe
    // The fetched list replaces the league's allowlist on the main thread.
    EXPECT_TRUE(t.TakeLeagueMaps());
    ASSERT_TRUE(allow_list_cb);
    EXPECT_EQ(*allow_list_cb, (NameList{"LeagueHill"}));
    // The fetched list is handed over once. Another call without a new fetch changes nothing and
    // returns false.
    EXPECT_FALSE(t.TakeLeagueMaps());

    server_port = -1;
    t.Start();
    requests = master.wait_requests(3);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].field("ACTION"), "GETLIST");  // no second MAPS
    EXPECT_EQ(requests[2].field("PORT"), "<absent>");
    ASSERT_TRUE(wait_until([&] { return idle(); }));
    // Makes the next round ask for the maps again, so that round adds two requests: MAPS at index
    // 3 and the game list at index 4.
    t.MarkLeagueMapsStale();
    t.Start();
    requests = master.wait_requests(5);
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[3].field("ACTION"), "MAPS");
    ASSERT_TRUE(wait_until([&] { return idle(); }));

    EXPECT_EQ(t.RequestMyAddress(), "127.0.0.1");
    EXPECT_EQ(t.FindGameById(-5), nullptr);  // vtmaster knows no such game: "ERROR"
    requests = master.wait_requests(7);
    ASSERT_EQ(requests.size(), 7u);
    EXPECT_EQ(requests[5].names(), (std::vector<std::string>{"ACTION", "VER"}));
    EXPECT_EQ(requests[5].field("ACTION"), "GETMYIP");
    EXPECT_EQ(requests[6].names(), (std::vector<std::string>{"ACTION", "GETTYPE", "SEED", "GID", "VER"}));
    EXPECT_EQ(requests[6].field("GETTYPE"), "IP");
    // -5 becomes 4294967296 - 5.
    EXPECT_EQ(requests[6].field("GID"), "4294967291");  // the id as an unsigned number
}

TEST_F(MasterServer, DisabledOrWithoutAnEndpointNothingIsSent) {
    test::VtMaster master;
    ASSERT_NE(master.port(), 0);
    // The first pass has an address but is disabled, the second is enabled but has no address.
    // Either one alone must be enough to keep the client quiet.
    for (bool disabled : {true, false}) {
        master_disabled = disabled;
        TMasterServerThread& t = start_thread(disabled ? master.url() : "");
        EXPECT_TRUE(t.disabled());
        t.Start();
        EXPECT_EQ(t.state(), master_idle);
        EXPECT_EQ(t.RequestMyAddress(), "ERROR");
        EXPECT_EQ(t.FindGameById(1), nullptr);
        t.StopListing();
        EXPECT_EQ(t.state(), master_idle);
    }
    // Gives a request sent by mistake the time to reach vtmaster before its log is checked.
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_TRUE(master.requests().empty()) << master.output();
}

TEST_F(MasterServer, AnEmptyOrOddListIsNotProbed) {
    GameHost host;
    // The second list holds three parts: an address, its name and one part too many. Parts come in
    // pairs, so an odd count rejects the whole list, even the complete first pair.
    for (const std::string& list : {std::string(""), host.text() + ";a game;stray"}) {
        test::VtMaster master("GETLIST/LIST list " + list + "\n");
        TMasterServerThread& t = start_thread(master.url());
        t.Start();
        ASSERT_EQ(master.wait_requests(1).size(), 1u);
        ASSERT_TRUE(wait_until([&] { return idle(); })) << list;
        EXPECT_FALSE(t.probing()) << list;
        // The parts are kept even when the list is not probed: three for the odd list, none for
        // the empty one.
        EXPECT_EQ(t.ProbeList().size(), list.empty() ? 0u : 3u);
        std::this_thread::sleep_for(milliseconds(100));
        EXPECT_EQ(host.probes, 0) << list;
        EXPECT_EQ(t.servers.Copy().size(), 0u);
    }
}

TEST_F(MasterServer, AddressTextsStandOnlyWhenTheyReadBackTheSame) {
    struct Case {
        const char* text;
        const char* parsed;  // written back with the port; "" for all zero
    };
    for (const Case& c : std::vector<Case>{{"10.0.0.1", "10.0.0.1:27963"},
                                          {"10.0.0.1:28000", "10.0.0.1:28000"},
                                          {"127.0.0.1:0", "127.0.0.1:0"},
                                          {"10.0.0.01", ""},
                                          {"10.0.0.1:", ""},
                                          {"10.0.0.1:028000", ""},
                                          {"10.0.0.1:65536", ""},
                                          {"256.0.0.1", ""},
                                          {"10.0.0", ""},
                                          {"10.0.0.1.2", ""},
                                          {" 10.0.0.1", ""},
                                          {"a.b.c.d", ""},
                                          {"-1.0.0.1", ""},
                                          {"", ""}}) {
        const tipv4address a = TMasterServerThread::ParseAddress(c.text);
        // An empty expected text stands for a refused address, which is the all-zero one.
        if (*c.parsed == 0)
            EXPECT_EQ(a, tipv4address{}) << c.text;
        else
            EXPECT_EQ(address_to_text(a, true), c.parsed) << c.text;
    }
}

TEST_F(MasterServer, OnlyValidAnswersOfListedGamesAreKept) {
    // The first three hosts break one rule each: 13 as the largest number of players, 5 players
    // where 4 fit, and protocol 64 in place of 65.
    GameHost too_many, more_players, old_protocol, good;
    too_many.answer_with(info_of(65, 2, 13));
    more_players.answer_with(info_of(65, 5, 4));
    old_protocol.answer_with(info_of(64, 2, 8));
    good.answer_with(info_of(65, 2, 8));
    test::VtMaster master("GETLIST/LIST list " + too_many.text() + ";a;" + more_players.text() + ";b;" +
                          old_protocol.text() + ";c;" + good.text() + ";A name longer than twenty\n");
    TMasterServerThread& t = start_thread(master.url());
    t.Start();
    // The hook counts refused answers too. Waiting for all four makes sure that the single entry
    // found below is not just the first to arrive.
    ASSERT_TRUE(wait_until([&] { return answers_ >= 4; }));
    ASSERT_TRUE(wait_until([&] { return idle(); }));
    std::vector<tserverentry> kept = t.servers.Copy();
    ASSERT_EQ(kept.size(), 1u);
    const tserverentry& e = kept[0];
    EXPECT_EQ(e.address, good.address());
    EXPECT_EQ(e.name, "A name longer than t");  // the list's name, cut to 20
    EXPECT_EQ(e.players, 2u);
    EXPECT_EQ(e.max_players, 8u);
    EXPECT_EQ(e.session_seed, 77);
    EXPECT_EQ(e.has_password, 1);
    EXPECT_EQ(e.dedicated, 1);
    EXPECT_EQ(e.mod_name, "TheMod");
    EXPECT_EQ(e.mod_version, "2.1");
    // Zero means that no probe is waiting for an answer.
    EXPECT_EQ(e.probe_sent, 0u);
    EXPECT_GE(e.round_trip, 0);
    EXPECT_GT(e.expiry, net_clock_ms());
    // The expiry was set from an earlier clock reading, so it cannot lie further ahead than one
    // full life from now.
    EXPECT_LE(e.expiry, net_clock_ms() + master_entry_life_ms);

    // A second answer updates the entry instead of adding one.
    good.answer_with(info_of(65, 3, 8));
    t.Start();
    // The second round probes all four hosts again, which brings the total to eight.
    ASSERT_TRUE(wait_until([&] { return answers_ >= 8; }));
    ASSERT_TRUE(wait_until([&] { return t.servers.Copy().at(0).players == 3; }));
    EXPECT_EQ(t.servers.Copy().size(), 1u);

    // An answer from a host listed without its port matches the bare address; one from an
    // unlisted host adds nothing.
    test::VtMaster bare("GETLIST/LIST list 127.0.0.1;bare\n");
    TMasterServerThread& u = start_thread(bare.url());
    u.Start();
    ASSERT_TRUE(wait_until([&] { return idle(); }));
    tmultidatagram answer;
    encode_server_info(info_of(65, 1, 4), true, answer);
    // This answer is handed over directly and never passes through SendDatagram, so the test seals
    // it itself.
    seal_datagram(answer);
    // The bare address in the list was read with the default port 27963, so this sender matches
    // it. The next sender has the same port but another address.
    u.HandleStatusAnswer(make_ipv4_address({platform::ipv4_loopback, 27963}), answer);
    u.HandleStatusAnswer(make_ipv4_address({platform::make_ipv4(127, 0, 0, 2), 27963}), answer);
    kept = u.servers.Copy();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, "bare");
    // Outside the multiplayer screens answers are not looked at.
    multi_client_active = false;
    // The list of probed addresses is unchanged and the same answer was accepted before, so only
    // the flag can keep the cleared list empty.
    u.servers.Clear();
    u.HandleStatusAnswer(make_ipv4_address({platform::ipv4_loopback, 27963}), answer);
    EXPECT_TRUE(u.servers.Copy().empty());
}

TEST_F(MasterServer, TheGameIdLookupWaitsForTheProbedGameOnly) {
    GameHost silent, other, found;
    silent.silent = true;
    other.answer_delay_ms = 400;  // its answer comes while the lookup waits
    // vtmaster answers the two kinds of request differently: the game list names the slow host,
    // the lookup by id the silent one.
    test::VtMaster master("GETLIST/LIST list " + other.text() + ";other\nGETLIST/IP list " + silent.text() + "\n");
    TMasterServerThread& t = start_thread(master.url());
    t.Start();
    // The slow host has been asked but pauses for 400 ms, so its answer arrives during the lookup
    // below.
    ASSERT_TRUE(wait_until([&] { return other.probes >= 1; }));
    const auto start = steady_clock::now();
    EXPECT_EQ(t.FindGameById(7), nullptr);
    const auto waited = duration_cast<milliseconds>(steady_clock::now() - start).count();
    // The lookup gives up after about two seconds. An answer from the wrong host at 400 ms must
    // not end it sooner.
    EXPECT_GE(waited, 2000);
    EXPECT_LT(waited, 3500);
    EXPECT_EQ(silent.probes, 1);
    // The other game's answer came in the wait and went to the list.
    EXPECT_GE(answers_, 1);
    EXPECT_EQ(t.servers.Copy().size(), 1u);

    test::VtMaster lookup("GETLIST/IP list " + found.text() + "\n");
    TMasterServerThread& u = start_thread(lookup.url());
    const std::unique_ptr<tserverentry> entry = u.FindGameById(3);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->address, found.address());
    // A reply that is no success, and one that decodes to "TIMEOUT", give none at once.
    test::VtMaster failing("GETLIST/IP reply ERR500\n");
    TMasterServerThread& v = start_thread(failing.url());
    EXPECT_EQ(v.FindGameById(3), nullptr);
    test::VtMaster timeout("GETLIST/IP list TIMEOUT\n");
    TMasterServerThread& w = start_thread(timeout.url());
    const auto quick = steady_clock::now();
    EXPECT_EQ(w.FindGameById(3), nullptr);
    // Well below the two seconds of a real wait, so the lookup must have given up without waiting
    // for a host.
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - quick).count(), 1500);
}

TEST_F(MasterServer, ClosedConnectionsAreTriedElevenTimes) {
    // One post makes a first try and ten retries, which uses up 11 of the 12 closes. The twelfth
    // is left for the next call, whose second try is the 13th request and gets the answer.
    test::VtMaster master("GETMYIP close 12\n");
    TMasterServerThread& t = start_thread(master.url());
    const tpostresult r = t.PostForm(master.url(), {{"ACTION", "GETMYIP"}, {"VER", program_version}});
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.reply, "POST - Out of Retry`s");
    auto requests = master.wait_requests(11);
    EXPECT_EQ(requests.size(), 11u);
    for (const auto& q : requests) EXPECT_TRUE(q.closed);
    // The count started again: the twelfth close is retried and the next try answers.
    EXPECT_EQ(t.RequestMyAddress(), "127.0.0.1");
    requests = master.wait_requests(13);
    ASSERT_EQ(requests.size(), 13u);
    EXPECT_TRUE(requests[11].closed);
    EXPECT_FALSE(requests[12].closed);
}

TEST_F(MasterServer, TheUpkeepProbesExpiredEntriesAndDropsSilentOnes) {
    GameHost host;
    test::VtMaster master("GETLIST/LIST list " + host.text() + ";kept\n");
    TMasterServerThread& t = start_thread(master.url());
    t.Start();
    ASSERT_TRUE(wait_until([&] { return t.servers.Copy().size() == 1; }));
    const tserverentry first = t.servers.Copy()[0];
    const int probes = host.probes;
    // The upkeep gets its time as an argument, so the test moves on without waiting. At the exact
    // expiry the entry still counts as fresh, one millisecond later it is probed.
    EXPECT_FALSE(t.UpkeepList(first.expiry));  // not expired yet: nothing sent
    EXPECT_FALSE(t.UpkeepList(first.expiry + 1));
    ASSERT_TRUE(wait_until([&] { return host.probes == probes + 1; }));
    // The answer clears the mark of the open probe and moves the expiry on, so the entry stays.
    ASSERT_TRUE(wait_until([&] { return t.servers.Copy()[0].probe_sent == 0; }));
    EXPECT_GT(t.servers.Copy()[0].expiry, first.expiry);

    host.silent = true;
    const tserverentry second = t.servers.Copy()[0];
    EXPECT_FALSE(t.UpkeepList(second.expiry + 1));
    // The mark holds the time that was passed in, not a reading of the clock.
    EXPECT_EQ(t.servers.Copy()[0].probe_sent, second.expiry + 1);
    EXPECT_FALSE(t.UpkeepList(second.expiry + master_entry_grace_ms));  // still within its grace
    // The entry survives up to expiry + master_entry_grace_ms and goes one millisecond later. The
    // result is true here because an entry was dropped, whereas sending a probe alone gives false.
    EXPECT_TRUE(t.UpkeepList(second.expiry + master_entry_grace_ms + 1));
    EXPECT_TRUE(t.servers.Copy().empty());
}

TEST_F(MasterServer, StopListingEndsAnActiveRound) {
    // The delay keeps the request open long enough to see the round active and then stopping.
    test::VtMaster master("GETLIST delay 400\n");
    TMasterServerThread& t = start_thread(master.url());
    t.StopListing();
    EXPECT_EQ(t.state(), master_idle);  // an idle thread stays idle
    t.Start();
    EXPECT_EQ(t.state(), master_active);
    t.StopListing();
    // StopListing only asks for the end. The thread goes back to idle by itself once it notices,
    // so the test waits for that.
    EXPECT_EQ(t.state(), master_stop);
    ASSERT_TRUE(wait_until([&] { return idle(); }));
}

TEST_F(MasterServer, TheProgramsHooksDoNothingWithoutTheThread) {
    install_master_server_client_hooks();
    // The calls that follow test the case of no thread, so the test must not go on if one exists.
    ASSERT_EQ(master_server(), nullptr);
    EXPECT_TRUE(client_hooks.master_list_upkeep(123));
    tmultidatagram answer;
    client_hooks.probe_answer({}, answer);
    client_hooks.stop_master_server();
    EXPECT_FALSE(find_master_game(5));
    mark_league_map_list_stale();
    // Made and ended as the main window does it.
    test::VtMaster master;
    master_server_url = master.url();
    start_master_server_thread();
    const std::shared_ptr<TMasterServerThread> made = master_server();
    ASSERT_NE(made, nullptr);
    start_master_server_thread();
    EXPECT_EQ(master_server(), made);  // once
    EXPECT_FALSE(find_master_game(5));
    EXPECT_EQ(link_entry, nullptr);
    stop_master_server_thread();
    EXPECT_EQ(master_server(), nullptr);
    // TearDown empties only probe_answer. The hooks are global, so the other two installed here
    // have to be cleared by this test.
    client_hooks.probe_answer = {};
    client_hooks.master_list_upkeep = {};
    client_hooks.stop_master_server = {};
}

TEST_F(MasterServer, AGameAnnouncedByAHostProcessIsListedHere) {
    test::VtMaster master;
    ASSERT_NE(master.port(), 0);
    test::TempDir dir;
    test::copy_demo_data(dir.path() / "data");
    const std::filesystem::path exe = test::built_program("vtnet");
    const pid_t pid = test::start_program(
        exe,
        {exe.string(), "--program-dir", (dir.path() / "data").string(), "host", "--map",
         "TwoRivers\\Duel", "--players", "2", "--port", "0", "--name", "Announcing host", "--master", master.url()},
        dir.path(), dir.path() / "out.txt", dir.path() / "err.txt");
    // Must stop before the Reaper is made: kill with 0 or -1 as the process id signals whole
    // groups of processes instead of one.
    ASSERT_GT(pid, 0);
    // Ends the host however the test is left, including by a failed ASSERT. It is declared after
    // dir and so destroyed first, which means the process is gone before its folder is removed.
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } reaper{pid};
    auto requests = master.wait_requests(1, 60000);
    ASSERT_EQ(requests.size(), 1u) << platform::read_file(dir.path() / "err.txt").value_or("");
    // Skips the first five characters of the host's output. What remains is the port with its line
    // end, which is why the comparisons below add "\n". The host has to print it before it
    // announces the game.
    const std::string port = platform::read_file(dir.path() / "out.txt").value_or("").substr(5);
    EXPECT_EQ(requests[0].names(), (std::vector<std::string>{"ACTION", "USER", "USER2", "VER", "PVER", "PW", "DEDI",
                                                            "LANG", "PORT", "3PS"}));
    EXPECT_EQ(requests[0].field("ACTION"), "ADDGAME");
    EXPECT_EQ(requests[0].field("USER"), "Announcing host");
    EXPECT_EQ(requests[0].field("PORT") + "\n", port);

    TMasterServerThread& t = start_thread(master.url());
    t.Start();
    // The entry appears only after the host process has answered this process's probe, so the test
    // covers the announcement, the list and the probe together.
    ASSERT_TRUE(wait_until([&] { return t.servers.Copy().size() == 1; }, 10000)) << master.output();
    const tserverentry e = t.servers.Copy()[0];
    EXPECT_EQ(e.name, "Announcing host");
    EXPECT_EQ(address_to_text(e.address, true) + "\n", "127.0.0.1:" + port);
    EXPECT_EQ(e.players, 1u);
    EXPECT_GE(e.max_players, 2u);
    EXPECT_LE(e.max_players, 12u);
}

}  // namespace
}  // namespace vnta
