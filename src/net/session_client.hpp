#pragma once
// The session client `TMulti`: every player's side of a multiplayer session, one object for the
// whole run of the program (`multi`). It owns the player's socket thread `TClient`, joins a host
// (its own or a remote one), follows the host's lobby state into its copy of the game definition,
// keeps the queues the lobby, the chat and the game tick read, and reports a status every second.
// Its lockstep side (own commands, received ticks, the string channel, pause, lobby changes) is
// in net/lockstep.cpp.
//
// Threads: the client thread runs HandleDatagram and ClientTick; the main thread joins, leaves,
// sends and reads the queues. The six locks guard: ListLock the LAN list and the query answer,
// JoinLock the join's state, PlayerLock `def` (the session's copy of the game definition),
// ChangeLock the pending lobby changes, MessageLock the message items and strings, CommandLock
// Commands, MyCommands, CommandsHist, LastAddedTick and CommandSeq. Only SetJoined holds several,
// in the order MessageLock, CommandLock, ChangeLock. The main thread copies `def` into MultiDef
// with TakeDefinition, so the core reads MultiDef on the main thread only.
//
// Every datagram is outside input. The client checks what the host claims: a player list whose own
// index is not below its count or whose values lie outside the host's ranges is ignored, a status
// answer with a state the host never sends is ignored, and a host-lost notice counts only from the
// host or a player of the session.
//
// Sends go through a transport: the client's own socket thread, or a test's transport, with which
// the handlers run synchronously on the caller's thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages.hpp"
#include "net/session_containers.hpp"
#include "net/session_host.hpp"
#include "net/sock_thread.hpp"
#include "sim/game_strings.hpp"
#include "world/multi_def.hpp"

namespace vnta {

// The session's state, as the client follows it (the host sends 1, 3 and 4, and 0 and 6 during a
// host change).
enum class multi_state : uint8_t {
    Undef = 0,
    ChatRoom = 1,
    PeopleRoom = 2,
    Load = 3,
    Game = 4,
    NotConnected = 5,
    FindServer = 6,
    MasterWait = 7,
};

// The host's pause state, read by the game screen and the tick wait.
extern std::atomic<bool> multi_paused;
// Milliseconds per game tick as the host announces them: the game screen's tick timer.
extern std::atomic<int32_t> multi_tick_ms;

inline constexpr uint32_t client_tick_ms = 100;
inline constexpr uint64_t join_step_ms = 200;
inline constexpr int32_t join_tries_own_host = 1'000'000;
inline constexpr int32_t join_tries_typed = 150;
inline constexpr int32_t join_tries_lan = 20;
inline constexpr uint64_t lan_entry_life_ms = 2000;
inline constexpr uint64_t status_period_ms = 1000;
inline constexpr uint64_t lobby_silent_ms = 4000;
inline constexpr uint64_t lobby_lost_ms = 10000;
inline constexpr uint64_t game_silent_ms = 3000;
inline constexpr size_t chat_piece_max = 90;
// The client's lists are bounded whatever the host sends: at most this many LAN entries, message
// items and received commands held. A tick batch that would pass the bound is dropped and asked
// for again once the game has consumed what it holds.
inline constexpr size_t lan_list_max = 10000;
inline constexpr size_t message_items_max = 10000;
inline constexpr int32_t commands_held_max = 10000;

// One host of the LAN list.
struct tlanserver {
    tipv4address address;
    int32_t players = 0;
    int32_t most_players = 0;
    std::string name;  // at most 20 characters
    int32_t seed = 0;
    uint8_t has_password = 0;
    uint8_t dedicated = 0;
    std::string mod_name;     // at most 20 characters
    std::string mod_version;  // at most 10 characters
    uint64_t expiry = 0;      // net_clock_ms after which the entry goes
};

// One candidate of a host change.
struct thostcandidate {
    int32_t answered = 0;
    int32_t tick = 0;
    tipv4address address;
};

// Where the client's datagrams go in tests: sends, LAN broadcasts, and the pauses of a join's
// steps and of leaving. The transport seals the record.
class TClientTransport : public THostTransport {
public:
    virtual void broadcast(tmultidatagram& record) = 0;
};

class TMulti;

// What other parts of the program install into the session; each may stay empty.
struct tclienthooks {
    // Entering the load or the game state while the online lobby is in use, and the start request.
    std::function<void()> stop_irc_lobby;
    std::function<void()> stop_master_server;
    // In a league game: the result becomes due / the result report is sent before a drop.
    std::function<void()> league_result_due;
    std::function<void()> send_league_report;
    // A probe answer (type 39) for the master-server list.
    std::function<void(const tipv4address& sender, const tmultidatagram& record)> probe_answer;
    // LAN upkeep: probes the master-server list's hosts that are due; true when that list is empty.
    std::function<bool(uint64_t now)> master_list_upkeep;
    // The host asked for another mod (join code 6) and it is installed: activates it and joins again.
    std::function<void(const std::string& mod_name)> switch_to_server_mod;
    // The host change: a host-lost notice (type 32) from the host or a player; the datagrams of the
    // change while the host is lost (types 13, 16, 17, 28); the choice of a new host on the tick.
    std::function<void(TMulti& session, const tipv4address& sender)> host_lost;
    std::function<void(TMulti& session, const tipv4address& sender, const tmultidatagram& record)> host_change;
    std::function<void(TMulti& session)> host_choice;
};
extern tclienthooks client_hooks;

// Runs a join's steps: `step` is called once per frame and answers false when the join is over.
// The game installs its modal query dialog with the text; without it (tools, tests) the steps run
// in a loop with 200 ms pauses. Main thread.
using tjoinwait = std::function<void(const std::u16string& text, const std::function<bool()>& step)>;
extern tjoinwait join_wait_hook;

// The client's socket thread: checks each received record and hands it to the session.
class TClient : public TSockThread {
public:
    explicit TClient(TMulti& owner) : owner_(owner) {}
    ~TClient() override;

protected:
    void ReceiveDatagram(const tipv4address& sender, size_t length, const uint8_t* bytes) override;
    void DoTick() override;

private:
    TMulti& owner_;
};

class TMulti {
public:
    TMulti();
    ~TMulti();
    TMulti(const TMulti&) = delete;
    TMulti& operator=(const TMulti&) = delete;

    // A test's transport: StartClient then starts no thread, and the handlers are called directly.
    void SetTransport(TClientTransport* transport) { transport_ = transport; }

    void StartClient();
    void StopClient();
    void CreateServer();
    // Joins the host at the address (typed: a typed or command-line address). True only when the
    // host asked for another mod that is installed and the program switched to it; whether the join
    // succeeded is `Joined`.
    bool Join(const tipv4address& address, bool typed = false);
    void Leave();
    void SearchServers();
    void QueryServer(const tipv4address& address);
    void RequestStart(uint8_t parameter);
    void DropWaiting(uint8_t state);
    void SetStatus(const std::u16string& text);
    bool IsHost() const { return Joined && Host; }
    void SetJoined(bool joined);
    void ClearQueues();
    void SendStatus();

    // The client thread's work (also called directly with a transport): a received record, checked
    // first, and the 100 ms tick.
    void HandleDatagram(const tipv4address& sender, size_t length, const uint8_t* bytes);
    void ClientTick();

    // Main thread: copies the session's definition into MultiDef under PlayerLock. The lobby's
    // own choices (the colours' lists and flags, the side counts) stay as the main thread set them.
    void TakeDefinition();

    // ---- lockstep (net/lockstep.cpp) ----
    void SendGameString(std::string_view text);
    void RequestTicks(int32_t tick);
    void SendStringItem(int32_t index);
    void Pause();
    void Unpause();
    void SendChatToAll(const std::string& text);
    // Chat to the own side, the sides whose flag is set and every spectator, in pieces (MultiDef,
    // main thread).
    void SendChat(const std::string& text);
    void SendToAllies(const std::string& text);
    void SendLobbyChange(uint8_t kind, int32_t a, int32_t b, int32_t c, const std::string& text);
    // Appends a string to the string channel and sends it at once.
    void QueueString(const std::string& text);

    // ---- state (the lobby reads it under the locks named) ----
    std::atomic<bool> Host{false};
    tipv4address last_sender;
    tmultidatagram last_datagram;

    TMutex ListLock;
    std::vector<tlanserver> lan_servers;
    std::string query_answer;  // the names of the host's players, each ended by a carriage return
    // The host's address: set by the join answer, cleared on leaving. Any thread.
    tipv4address ServerAddress() const;
    void SetServerAddress(const tipv4address& address);

    std::atomic<bool> OffLine{true};
    std::atomic<bool> OnLine{false};
    std::atomic<bool> Joined{false};

    TMutex JoinLock;
    bool join_pending = false;
    uint8_t join_result = 4;
    std::string host_mod_name;

    TMutex StatusLock;  // the status text
    std::u16string StatusText;
    std::function<void(void* data)> status_callback;
    void* status_data = nullptr;

    std::atomic<uint64_t> next_status_time{0};
    std::atomic<uint64_t> last_answer_time{0};
    std::string player_name = "asdf";
    std::string password;  // sent with a join, at most 25 characters

    TMutex PlayerLock;
    tmultidef def;  // the session's copy of the game definition
    // The players' version the session holds: the lowest of the versions of the player list and
    // of the two lobby data parts taken (PlayerLock), so that a part that came late or was lost is
    // asked for again.
    std::atomic<int32_t> PlayersVersion{0};
    int32_t list_version = 0, data1_version = 0, data2_version = 0;
    std::atomic<int32_t> MapVersion{0};
    std::atomic<int32_t> shown_version{0};  // the player-list version the lobby has shown

    TMutex ChangeLock;
    std::deque<tlobbychange> pending_changes;
    int32_t LobbySeq = 0;

    std::atomic<bool> start_requested{false};
    std::atomic<uint8_t> start_parameter{0};

    TMutex MessageLock;
    std::vector<tmessageitem> message_items;  // index = position
    std::vector<std::string> strings;
    int32_t StringsAcked = 0;

    std::atomic<uint8_t> locked{0};
    std::atomic<multi_state> GameState{multi_state::NotConnected};

    TMutex CommandLock;
    TTickList Commands{std::string(commands_list_name)};
    TTickHist CommandsHist{tick_history_capacity, commands_history_name};
    TTickList MyCommands{std::string(my_commands_list_name)};
    int32_t LastAddedTick = -1;
    int32_t CommandSeq = 0;
    // Per player, the sequence of its last command taken from a tick (the host's commands taken,
    // as the ticks received tell it); a new host continues from it.
    std::array<int32_t, 12> tick_sequences{};
    // Commands of received ticks left out as unreadable or not the host's (read_tick_entry).
    int32_t commands_refused = 0;
    std::atomic<int32_t> PlayerBits{0};

    std::atomic<bool> host_silent{false};
    std::atomic<bool> ChatConnLost{false};
    std::atomic<bool> leave_failed{false};
    std::atomic<uint8_t> Loaded{0};
    std::atomic<uint8_t> team_chosen{0};
    std::atomic<bool> WaitNoResponse{false};
    // The online lobby (master server, IRC) is in use: its activity stops when a game starts.
    std::atomic<bool> online_lobby{false};

    // The host change (filled by it).
    std::atomic<bool> ServerLost{false};
    std::array<thostcandidate, 12> candidates{};
    std::atomic<int32_t> BestServer{-1};  // written by the client thread, shown by the statistics window
    uint64_t choice_time = 0;
    std::atomic<int32_t> ServerPlayer{0};
    std::atomic<uint64_t> LastServerTime{0};

    // Sends a record to an address through the transport or the client's socket. Any thread.
    void Send(const tipv4address& to, tmultidatagram& record);
    // What the client's socket has sent and received so far (zero without one).
    tsocktraffic ClientTraffic() const;
    // Wakes the client thread (nothing with a transport).
    void Wake();

private:
    void broadcast(tmultidatagram& record);
    void pause_ms(uint32_t ms);
    void lan_upkeep(uint64_t now);
    void handle_server_info(const tipv4address& sender, const uint8_t* body, size_t length);
    void handle_join_answer(const tipv4address& sender, const uint8_t* body, size_t length);
    void handle_status_answer(const uint8_t* body, size_t length);
    void handle_player_list(const uint8_t* body, size_t length);
    void handle_settings(const uint8_t* body, size_t length);
    void handle_message_item(const uint8_t* body, size_t length);
    void handle_phase_notice(const uint8_t* body, size_t length);
    void handle_lobby_data1(const uint8_t* body, size_t length);
    void handle_lobby_data2(const uint8_t* body, size_t length);
    void handle_tick_batch(const uint8_t* body, size_t length);
    bool from_session_member(const tipv4address& sender);
    void entering_game();
    void send_own_commands();
    void send_strings();
    void resend_changes();
    // The recipient characters of the chat to the sides chosen (MultiDef, main thread).
    std::string chat_recipients(bool spectator_rule) const;

    mutable std::mutex address_lock_;
    tipv4address server_address_;
    TClientTransport* transport_ = nullptr;
    // Guards the pointer: the main thread starts and stops the client while the client thread and
    // the master-server thread send through it.
    std::mutex client_lock_;
    std::unique_ptr<TClient> client_;
};

// The program's session object.
extern TMulti multi;

}  // namespace vnta
