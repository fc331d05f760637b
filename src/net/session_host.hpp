#pragma once
// The session host `TServer`: the authority of one multiplayer session. It accepts joins, keeps
// the participants and the game settings, applies lobby changes, relays chat and strings, and in
// the game places every player's commands into ticks and publishes them (lockstep). It is a
// socket thread: all its work runs on that thread, driven by received datagrams and its tick
// (150 ms). The program that creates a game runs one host beside its own client, which joins it
// through the loopback address; the dedicated server runs the same host. One host per program at
// most, kept in `multi_server`.
//
// Every datagram is outside input. The host checks what a participant claims: only the host's
// own player (participant 0, joined first and from 127.0.0.0/8) has the host's rights; a command must carry
// its sender's player bits; indices and lobby values are range-checked before they are stored.
//
// Sends go through a transport: the host's own socket, or a test's transport, with which the
// handlers run synchronously on the caller's thread (`HandleDatagram`, `HandleTick`).
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "net/messages.hpp"
#include "net/session_containers.hpp"
#include "net/sock_thread.hpp"

namespace vnta {

// The session's millisecond clock: monotonic, the platform time source (tests replace it).
uint64_t net_clock_ms();

// Host states, as they travel in the status answer.
enum host_state : uint8_t {
    host_stopped = 0,    // a losing candidate host being stopped
    host_chat_room = 1,  // the lobby
    host_load = 3,       // the players load the map
    host_game = 4,
    host_find_server = 6,  // a new host collects the players
};

// Kinds of message items (type 15).
enum message_kind : uint8_t {
    message_chat = 0,
    message_joined = 1,
    message_left = 2,
    message_removed = 3,
    message_timed_out = 4,
    message_dropped = 5,
    message_new_host = 6,
};

// Join answer codes, in the order the host tests them (0 accepted).
enum join_code : uint8_t {
    join_accepted = 0,
    join_not_lobby = 3,
    join_full = 1,
    join_locked = 2,
    join_protocol = 5,
    join_build = 9,
    join_mod_name = 6,
    join_mod_version = 7,
    join_mod_crc = 8,
    join_password = 10,
};

inline constexpr uint32_t host_tick_ms = 150;
inline constexpr int32_t host_start_tick_rate = 35;
inline constexpr uint64_t lobby_timeout_ms = 5000;
inline constexpr uint64_t game_wait_ms = 3000;
inline constexpr uint64_t drop_wait_ms = 10000;
// The host keeps at most this many message items per participant; older ones are forgotten (the
// item indices go on counting), so a chatty participant cannot grow the host without bound.
inline constexpr size_t host_message_items_max = 1000;
// The history never runs further ahead of what the host has published than this many ticks: a
// command that would need a record beyond is not taken (its sender repeats it), so no record that
// nobody has received is ever overwritten by the ring.
inline constexpr int32_t unpublished_ticks_max = 64;
// The text (with the joins) one player may have in ticks not yet published. A burst of commands
// waits for the next publication instead of filling the ticks ahead, so a player's flood delays
// the other players' orders by a few ticks at most.
inline constexpr int32_t unpublished_bytes_per_player = 2 * 255;
// A player that reports a full queue (the lag limit) holds the others back out of a budget of
// this many milliseconds, which refills at a tenth of the time it does not.
inline constexpr int64_t lag_budget_max_ms = 5000;

// One participant on the host.
struct TClientInfo {
    uint8_t active = 0;
    uint8_t left = 0;
    std::string address_text;
    tipv4address address;
    tipv4address public_address;
    uint64_t last_heard = 0;
    std::string name;  // at most 20 characters
    int16_t id = 0;
    uint8_t nation = 0, team = 0, side = 0, position = 0, colour = 0, extra = 0;
    int32_t players_version_held = 0, settings_version_held = 0, players_version_shown = 0;
    uint8_t ready = 0, closed_side = 0;
    uint8_t loaded = 0, team_chosen = 0;
    int32_t commands_taken = 0;
    // Its commands in ticks not yet published: (tick, bytes of text and joins), oldest first.
    std::deque<std::pair<int32_t, int32_t>> unpublished;
    int32_t lobby_sequence = 0;
    // The message items sent to it: item i (counted from 0 over the whole session) is
    // messages[i - messages_first].
    std::deque<tmessageitem> messages;
    int32_t messages_first = 0;
    int32_t strings_taken = 0;
    uint8_t closing_confirmed = 0, answered = 0, confirmed = 0;
    // After a host change: it has sent this host a status, so it follows it (until then the new
    // host goes on offering itself to it).
    uint8_t following = 0;
    int32_t commands_held = 0;
    // What is left of the time it may hold the game back with a full queue.
    int64_t lag_budget_ms = lag_budget_max_ms;
    std::string league_session;  // at most 32 characters
    int32_t league_user = 0;
    std::array<uint8_t, avatar_size> avatar{};
    uint8_t avatar_sex = 0;
    uint8_t spectator = 0;
    uint8_t computer = 0;
    uint8_t host_player = 0;  // the host's own player: the first participant, joined from loopback

    int32_t message_count() const { return messages_first + int32_t(messages.size()); }
};

// Where the host's datagrams go. The transport seals the record.
class THostTransport {
public:
    virtual ~THostTransport() = default;
    virtual void send(const tipv4address& to, tmultidatagram& record) = 0;
    // The pauses between repeated sends at closing.
    virtual void wait_ms(uint32_t ms) = 0;
};

// What differs in the dedicated server's host, installed by its front end: the server info's
// dedicated flag, whether the announced name falls back to the profile's "MultiPlayerName"
// (the game) or straight to the first participant's name (the server), and a hook after a join
// is accepted (on the host thread, with the new participant's id).
struct thostbuild {
    uint8_t dedicated_flag = 0;
    bool name_from_profile = true;
    std::function<void(int16_t id)> join_accepted;
};
extern thostbuild host_build;
void install_dedicated_host_build();

class TServer : public TSockThread {
public:
    // Without a transport the host sends through its own socket.
    explicit TServer(THostTransport* transport = nullptr);
    ~TServer() override;

    // The synchronous form: DoStart, a received datagram, a tick, DoStop on the caller's thread.
    // Used with a transport by tests and the fuzz target, never together with the thread.
    void StartDetached() { DoStart(); }
    void HandleDatagram(const tipv4address& sender, size_t length, const uint8_t* bytes) {
        ReceiveDatagram(sender, length, bytes);
    }
    void HandleTick() { DoTick(); }
    void StopDetached() { DoStop(); }

    // Sends one of the host's records to an address (the transport, or the socket).
    void Send(const tipv4address& to, tmultidatagram& record);
    // Item to every human (kind 0: to those in the text's recipient list).
    void Deliver(uint8_t kind, const std::string& text, int32_t value);
    // Ticks a..b of the history to the participant, in batches of at most 350 bytes of entries.
    void SendTicks(int32_t a, int32_t b, const TClientInfo& to);

    // The name the server info announces.
    std::string announced_name() const;
    // The smallest side s >= 0 that no participant of the team holds.
    uint8_t lowest_free_side(uint8_t team) const;
    int32_t participant_count() const { return int32_t(participants.size() + computers.size()); }
    // Participant i over humans, then computer players; null outside.
    TClientInfo* participant(int32_t index);
    // True for the host's own player: participant 0, the one that joined first from loopback. When
    // it has gone, nobody has the host's rights (the next participant is a guest).
    bool is_host_player(int32_t index) const;
    // Human index of the address; -1 when it is none.
    int32_t find_human(const tipv4address& address) const;
    // 5000 / TickRate ms, rounded half to even.
    static uint32_t interval_for_rate(int32_t rate);

    // Everything below belongs to the host thread (or the synchronous caller); `lock` guards it
    // for the other threads.
    TMutex lock;
    std::vector<TClientInfo> participants;  // humans, in joining order
    std::vector<TClientInfo> computers;
    TTickHist history{tick_history_capacity, server_history_name};
    int32_t first_tick = 0;
    int32_t next_tick = 0;
    std::atomic<uint8_t> state{host_chat_room};
    int32_t own_index = 0;
    int32_t old_host_index = 0;
    std::atomic<bool> all_closed{false};
    std::atomic<bool> adopted{false};
    // Set when the host starts to close a game: it publishes no more ticks, so the ticks the
    // players hold when they choose a new host are all the old host gave out.
    std::atomic<bool> closing{false};
    bool host_dropped = false;
    int32_t tick_rate = host_start_tick_rate;
    uint8_t league = 0;
    int32_t players_version = 0;
    int32_t settings_version = 1;
    std::string map_name;  // at most 255 characters
    int32_t seed = 0;
    int32_t reserved1 = 1;
    int32_t reserved2 = 0;
    uint8_t locked = 0;
    std::array<int32_t, map_param_count> map_params{};
    std::array<uint8_t, 8> map_team{};
    int32_t join_count = 0;
    bool paused = false;
    bool was_waiting = false;
    uint64_t last_game_tick_ms = 0;  // when the previous game tick ran (0: none yet)
    uint32_t tick_interval_ms = host_tick_ms;

    // Set before the host starts (by create_server from the settings and the active mod).
    std::string password;         // at most 25 characters
    std::string name_setting;     // the server-name setting
    std::string profile_name;     // "MultiPlayerName" of the profile, or the profile's name
    std::string host_mod_name;    // empty without a mod
    std::string host_mod_version; // the mod's version text
    float host_mod_version_value = 0;
    uint32_t host_mod_crc = 0;
    int32_t port_setting = -1;

protected:
    void ReceiveDatagram(const tipv4address& sender, size_t length, const uint8_t* bytes) override;
    void DoTick() override;
    void DoStart() override;
    void DoStop() override;

private:
    void handle(const tipv4address& sender, const tmultidatagram& record);
    void send_server_info(const tipv4address& to, bool probe_answer);
    void send_names(const tipv4address& to);
    void send_code0(const tipv4address& to);
    void send_player_list(const TClientInfo& to, int32_t index);
    void send_settings(const tipv4address& to);
    void send_lobby_data1(const tipv4address& to);
    void send_lobby_data2(const tipv4address& to);
    void send_to_humans(tmultidatagram& record);
    void handle_join(const tipv4address& sender, const uint8_t* body, size_t length);
    void handle_status(int32_t index, const uint8_t* body, size_t length);
    void handle_leave(int32_t index);
    void handle_lobby_change(int32_t index, const uint8_t* body, size_t length);
    void apply_lobby_change(int32_t index, const tlobbychange& change);
    void handle_string(int32_t index, const uint8_t* body, size_t length);
    void handle_start(int32_t index, const uint8_t* body, size_t length);
    void handle_drop_waited(const uint8_t* body, size_t length);
    void handle_command(int32_t index, const uint8_t* body, size_t length);
    void handle_tick_request(int32_t index, const uint8_t* body, size_t length);
    void handle_message_request(int32_t index, const uint8_t* body, size_t length);
    void handle_speed_step(int32_t index, const uint8_t* body, size_t length);
    void drop(TClientInfo& client, uint8_t kind);
    void remove_human(size_t index);
    void lobby_tick();
    void load_tick();
    void game_tick();
    // The host change (net/host_change.cpp): a candidate's tick (state 6) and the players'
    // answers (type 27) and confirmations (type 29).
    void candidate_tick();
    void handle_offer_answer(int32_t index, const uint8_t* body, size_t length);
    // The offer (type 28) to every participant still in the game; a host that was adopted sends
    // it only to those that do not follow it yet.
    void send_host_offers(bool adopted_host);
    void handle_host_confirm(int32_t index, const uint8_t* body, size_t length);

    THostTransport* transport_;
    std::mt19937 generator_;
};

// The program's host, null when none runs.
extern std::unique_ptr<TServer> multi_server;
// The running host's local port and loopback address, for the session object.
extern std::atomic<uint16_t> server_local_port;
extern tipv4address server_loopback_address;

// Creates and starts the host when none runs (port: the server-port setting, 27963 when it is -1
// or no port; tick 150 ms). True when a host runs; false, and nothing left, when its socket failed.
bool create_server();
// The same on the given port (0: any port the system chooses).
bool create_server_on_port(uint16_t port);
// Stops the host: in a game with more than one active participant, first the closing message
// (type 17) up to 20 times, 100 ms apart, until all have confirmed. Then stops and frees it.
void stop_server();

}  // namespace vnta
