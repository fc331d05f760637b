/*
 * Runs the player's side of a network game: it finds hosts on the LAN, joins one, keeps the lobby
 * and game state in step with it and leaves again. A TClient thread drives TMulti through
 * HandleDatagram for received datagrams and ClientTick for timed work, while other threads call in
 * through methods such as Join and SendStatus. Both sides meet in shared state that is split over
 * several locks, with Joined, GameState and ServerLost choosing which datagrams and tick steps
 * apply. StartClient must come before Join, and StopClient leaves the session before it stops the
 * thread. With a transport_ set, no thread is created and sends and waits go through that object.
 */
#include "net/session_client.hpp"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "base/language_texts.hpp"
#include "base/mod_state.hpp"
#include "platform/clock.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

// Follows the host: both a status answer and a pause_state datagram overwrite it.
std::atomic<bool> multi_paused{false};
// Stays 0 until the first accepted status answer, which stores a value from 1 to 10000.
std::atomic<int32_t> multi_tick_ms{0};
// An unset hook is skipped. A set one runs on the thread that reached the call, which for
// datagrams and ticks is the client's thread.
tclienthooks client_hooks;
// When set, it replaces the sleeping loop in Join: it gets the text to show and the step function,
// which it has to keep calling until that returns false.
tjoinwait join_wait_hook;
// Defined after the hooks on purpose of lifetime: globals of one source file are destroyed in
// reverse order, so the client thread is stopped by this destructor while the hooks it calls still
// exist.
TMulti multi;

namespace {

// Limits a text to the n bytes its field in a datagram holds; a shorter text comes back whole.
std::string cut(std::string_view text, size_t n) { return std::string(text.substr(0, std::min(text.size(), n))); }

// Widens char by char, one UTF-16 unit each, so it is right for ASCII text only.
std::u16string ascii16(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// "Connecting to: " and the address without its port, cut behind its first "." ("192.***").
std::u16string connecting_text(const tipv4address& address) {
    std::string shown = address_to_text(address, false);
    const size_t dot = shown.find('.');
    if (dot != std::string::npos) shown = shown.substr(0, dot + 1);
    return ascii16("Connecting to: " + shown + "***");
}

// The values the host stores for a player (its lobby-change ranges): a list outside them is a
// lying or broken host's, and the side set-up indexes its tables with these values.
bool entry_in_host_ranges(const tplayerentry& e) {
    return e.nation <= 3 && e.team <= 8 && e.side <= 11 && e.position <= 8 && e.colour <= 8;
}

// Guards the cast to multi_state in handle_status_answer: 5 and everything above 7 are refused
// there.
bool valid_host_state(uint8_t state) { return state <= 4 || state == 6 || state == 7; }

}  // namespace

// ---- the socket thread ---------------------------------------------------------------------------

TClient::~TClient() { Stop(); }

// Runs on the socket thread, so whatever HandleDatagram touches is shared with the threads that
// call TMulti directly.
void TClient::ReceiveDatagram(const tipv4address& sender, size_t length, const uint8_t* bytes) {
    owner_.HandleDatagram(sender, length, bytes);
}

void TClient::DoTick() { owner_.ClientTick(); }

// ---- creation and the thread ---------------------------------------------------------------------

TMulti::TMulti() {
    lan_servers.reserve(16);
    message_items.reserve(16);
}

TMulti::~TMulti() {
    // The thread calls back into this object, so it has to end before the members it uses are
    // destroyed.
    if (client_) client_->Stop();
}

// The lock keeps client_ alive for the length of the send, as StopClient may take it away from
// another thread. With no client, or a failed one, the record is dropped silently; callers rely on
// repeating their requests.
void TMulti::Send(const tipv4address& to, tmultidatagram& record) {
    if (transport_) {
        transport_->send(to, record);
        return;
    }
    std::lock_guard guard(client_lock_);
    if (client_ && !client_->failed()) client_->SendDatagram(to, record);
}

void TMulti::broadcast(tmultidatagram& record) {
    if (transport_) {
        transport_->broadcast(record);
        return;
    }
    std::lock_guard guard(client_lock_);
    if (client_ && !client_->failed()) client_->BroadcastDatagram(record);
}

// Blocks the calling thread; through transport_ the wait is left to that object instead of the
// system clock.
void TMulti::pause_ms(uint32_t ms) {
    if (transport_)
        transport_->wait_ms(ms);
    else
        platform::sleep_ms(ms);
}

tsocktraffic TMulti::ClientTraffic() const { return client_ ? client_->traffic() : tsocktraffic{}; }

// Returns a copy taken under the lock, so a caller never sees an address half replaced by
// SetServerAddress.
tipv4address TMulti::ServerAddress() const {
    std::lock_guard guard(address_lock_);
    return server_address_;
}

void TMulti::SetServerAddress(const tipv4address& address) {
    std::lock_guard guard(address_lock_);
    server_address_ = address;
}

void TMulti::Wake() {
    std::lock_guard guard(client_lock_);
    if (client_) client_->Wake();
}

void TMulti::StartClient() {
    if (OnLine) return;
    if (!transport_) {
        auto client = std::make_unique<TClient>(*this);
        // The client is created before it is published in client_. Until the move below, a send
        // made by an early tick finds no client and is dropped.
        client->Create(false, 0, false, client_tick_ms);
        std::lock_guard guard(client_lock_);
        client_ = std::move(client);
    }
    OnLine = true;
    OffLine = false;
    GameState = multi_state::NotConnected;
}

void TMulti::StopClient() {
    // Leave comes first because its datagrams still need the client that is taken away further
    // down.
    Leave();
    ClearQueues();
    OnLine = false;
    OffLine = true;
    // Sends from other threads (the master-server thread's probes) see the client or none; the
    // thread is stopped outside the lock, since its own sends take it.
    std::unique_ptr<TClient> client;
    {
        std::lock_guard guard(client_lock_);
        client = std::move(client_);
    }
    if (client) client->Stop();
    {
        std::lock_guard guard(ListLock);
        lan_servers.clear();
    }
    // Covers a Leave that got no answer: the tick that would have ended the session no longer runs
    // once the thread is stopped.
    if (Joined) SetJoined(false);
}

void TMulti::CreateServer() {
    if (OffLine) return;
    if (!create_server()) {
        SetStatus(u"Unable to create server");
        return;
    }
    // Set before Join, which reads it to mark the request as the host's own player and to pick the
    // number of tries.
    Host = true;
    Join(server_loopback_address);
    // Join's return value does not tell success, so Joined is tested. Leave then stops the server
    // just created and clears Host.
    if (!Joined) Leave();
}

// The callback is copied under StatusLock and called after its release, so it may read the status
// or set a new one without blocking on this lock. It runs on the caller's thread.
void TMulti::SetStatus(const std::u16string& text) {
    std::function<void(void*)> callback;
    void* data = nullptr;
    {
        std::lock_guard guard(StatusLock);
        StatusText = text;
        callback = status_callback;
        data = status_data;
    }
    if (callback) callback(data);
}

// ---- joining and leaving -------------------------------------------------------------------------

bool TMulti::Join(const tipv4address& address, bool typed) {
    // Blocks until the host answers or the tries run out. The result is true only when the switch
    // to the host's mod was handed to the hook; a successful join returns false, so callers have
    // to look at Joined.
    if (OffLine || Joined) return false;
    tjoinrequest request;
    request.name = cut(player_name, player_name_field);
    request.host_address = address;
    request.own_player = Host ? 1 : 0;
    request.mod_name = mod_active ? cut(mod_name, mod_name_field) : std::string();
    request.mod_version = mod_version_single;
    request.mod_crc = int32_t(mod_pak_crc);
    request.build = 0;
    request.password = cut(password, password_field);
    {
        std::lock_guard guard(JoinLock);
        join_pending = true;
        // 4 stands for "no answer yet" and keeps the loop going. It is set together with
        // join_pending before the first request, so a fast answer is neither refused nor
        // overwritten.
        join_result = 4;
    }
    int32_t tries = Host ? join_tries_own_host : typed ? join_tries_typed : join_tries_lan;
    SetStatus(get_lang_text(883));
    uint64_t next_step = net_clock_ms();
    // One step per 200 ms: the counter goes down and the request goes out while it is above 0.
    auto step = [&]() -> bool {
        const uint64_t now = net_clock_ms();
        if (now >= next_step) {
            next_step = now + join_step_ms;
            // Counts before sending, so n tries send n - 1 requests. With 5 tries, four steps send
            // one each, and the fifth reaches 0 and ends the wait, which gives the last request a
            // full step to be answered.
            --tries;
            if (tries > 0) {
                tmultidatagram record;
                encode_join_request(request, record);
                Send(address, record);
            }
        }
        uint8_t result;
        {
            std::lock_guard guard(JoinLock);
            result = join_result;
        }
        // Read afresh on each call, since the answer arrives on the client's thread through
        // handle_join_answer.
        return tries > 0 && result == 4 && !Joined;
    };
    const std::u16string text = connecting_text(address);
    if (join_wait_hook) {
        join_wait_hook(text, step);
    } else {
        while (step()) pause_ms(uint32_t(join_step_ms));
    }
    uint8_t result;
    std::string asked_mod;
    {
        std::lock_guard guard(JoinLock);
        // Closes the window for answers: handle_join_answer ignores any that come later, so a late
        // one cannot join a session the caller has given up.
        join_pending = false;
        result = join_result;
        asked_mod = host_mod_name;
    }
    if (Joined) {
        SetStatus(u"");
        return false;
    }
    switch (result) {
        case 1: SetStatus(get_lang_text(879)); break;
        case 2: SetStatus(get_lang_text(880)); break;
        case 3: SetStatus(get_lang_text(881)); break;
        case 4: SetStatus(get_lang_text(883)); break;
        case 5: SetStatus(get_lang_text(884)); break;
        case 6: {
            // The host's mod name becomes a path: only a plain folder name is looked for.
            std::error_code ec;
            // An empty name needs no folder and counts as installed. The name test runs before the
            // path is built, and the error_code form of exists reports a file system error as
            // false instead of throwing.
            const bool installed = asked_mod.empty() ||
                                   (is_mod_folder_name(asked_mod) && std::filesystem::exists(mod_ini_path(asked_mod), ec));
            if (installed && client_hooks.switch_to_server_mod) {
                client_hooks.switch_to_server_mod(asked_mod);
                return true;
            }
            SetStatus(get_lang_text(1021));
            break;
        }
        case 7: SetStatus(get_lang_text(1021)); break;
        case 8: SetStatus(get_lang_text(1023)); break;
        case 9: SetStatus(u"Error: vnta dll different"); break;
        case 10: SetStatus(get_lang_text(1039)); break;
        default: break;
    }
    return false;
}

// Stops the own server, then repeats the leave datagram until an answer clears Joined. With the
// first pause and nine more between ten sends, the caller is blocked for about a second at worst,
// and for 100 ms even when no session is open.
void TMulti::Leave() {
    Host = false;
    stop_server();
    pause_ms(100);
    for (int i = 0; i < 10 && Joined; ++i) {
        if (i > 0) pause_ms(100);
        if (!Joined) break;
        tmultidatagram record;
        encode_empty(msg::leave, record);
        Send(ServerAddress(), record);
    }
    // No answer came, so the next ClientTick ends the session from this side.
    if (Joined) leave_failed = true;
}

void TMulti::SetJoined(bool joined) {
    // Only a real change does work, so a repeated call cannot reset the versions and counters of a
    // running session.
    if (Joined == joined) return;
    if (joined) {
        {
            // Locks are taken in the order message, command, change. Code that needs several of
            // them has to keep this order or it can deadlock with a join.
            std::lock_guard message_guard(MessageLock);
            std::lock_guard command_guard(CommandLock);
            std::lock_guard change_guard(ChangeLock);
            // Versions of 0 make the first status answer with higher ones trigger requests for the
            // whole lobby state.
            PlayersVersion = 0;
            MapVersion = 0;
            shown_version = 0;
            LastAddedTick = -1;
            CommandSeq = 0;
            tick_sequences = {};
            commands_refused = 0;
            LobbySeq = 0;
            Commands.Clear();
            locked = 0;
            GameState = multi_state::ChatRoom;
            Loaded = 0;
            team_chosen = 0;
            start_requested = false;
            StringsAcked = 0;
            // Takes the same three locks again on this thread, so they have to be of a recursive
            // kind.
            ClearQueues();
        }
        {
            std::lock_guard player_guard(PlayerLock);
            list_version = data1_version = data2_version = 0;
            // A new session's commands count from 1 again.
            for (tmultiplayer& p : def.players) p.last_command_seq = 0;
        }
        host_silent = false;
        ChatConnLost = false;
        leave_failed = false;
        ServerLost = false;
        WaitNoResponse = false;
        ServerPlayer = 0;
    } else {
        GameState = multi_state::NotConnected;
        {
            std::lock_guard guard(PlayerLock);
            def.seed = no_session_seed;
        }
        SetServerAddress({});
    }
    // Set last, so the session state is already reset when HandleDatagram and ClientTick start to
    // act on the new value.
    Joined = joined;
}

// Each queue is emptied under its own lock, one after the other; the three are not cleared as a
// single step for other threads.
void TMulti::ClearQueues() {
    {
        std::lock_guard guard(ChangeLock);
        pending_changes.clear();
    }
    {
        std::lock_guard guard(MessageLock);
        message_items.clear();
        strings.clear();
    }
    std::lock_guard guard(CommandLock);
    CommandsHist.Clear();
    Commands.Clear();
    MyCommands.Clear();
}

void TMulti::SearchServers() {
    if (OffLine) return;
    tmultidatagram record;
    encode_empty(msg::search, record);
    broadcast(record);
}

// The answer comes back as a names datagram, whose text HandleDatagram stores in query_answer.
void TMulti::QueryServer(const tipv4address& address) {
    tmultidatagram record;
    encode_empty(msg::query, record);
    Send(address, record);
}

// Only leaves a note for ClientTick, which sends the request in the ChatRoom state. A due status
// and the Wake make that tick come at once instead of after the usual wait.
void TMulti::RequestStart(uint8_t parameter) {
    if (!IsHost()) return;
    start_requested = true;
    start_parameter = parameter;
    next_status_time = 0;
    Wake();
}

void TMulti::DropWaiting(uint8_t state) {
    bool league = false;
    {
        std::lock_guard guard(PlayerLock);
        // Copied under the lock so that the hook below runs without PlayerLock held.
        league = def.league != 0;
    }
    if (league && client_hooks.send_league_report) client_hooks.send_league_report();
    tmultidatagram record;
    encode_u8_body(msg::drop_waited, state, record);
    Send(ServerAddress(), record);
}

void TMulti::SendStatus() {
    tstatus s;
    {
        std::lock_guard guard(CommandLock);
        // The next status is scheduled from this send, so a status sent out of turn also moves the
        // regular one back by a full period.
        next_status_time = net_clock_ms() + status_period_ms;
        s.players_version = PlayersVersion;
        s.settings_version = MapVersion;
        s.shown_version = shown_version;
        s.loaded = Loaded;
        s.team_chosen = team_chosen;
        s.host_lost = ServerLost ? 1 : 0;
        s.commands_held = Commands.Count();
    }
    tmultidatagram record;
    encode_status(s, record);
    Send(ServerAddress(), record);
}

// Copies the lobby's definition to MultiDef in one go under PlayerLock. Player lists and settings
// that arrive later change def but leave this copy alone until the next call.
void TMulti::TakeDefinition() {
    std::lock_guard guard(PlayerLock);
    MultiDef.seed = def.seed;
    MultiDef.player_count = def.player_count;
    MultiDef.own_player = def.own_player;
    MultiDef.MapName = def.MapName;
    MultiDef.reserved = def.reserved;
    MultiDef.players = def.players;
    MultiDef.settings = def.settings;
    MultiDef.map_team = def.map_team;
    MultiDef.league = def.league;
}

// ---- received datagrams --------------------------------------------------------------------------

void TMulti::HandleDatagram(const tipv4address& sender, size_t length, const uint8_t* bytes) {
    // A datagram passes stages, and their order matters: types that need no session, then only
    // host-change types while ServerLost is set, then host_lost from any session member, and last
    // everything that only the current server may send.
    if (length > 613) return;
    tmultidatagram record;
    if (!datagram_from_bytes(bytes, length, record)) return;
    last_sender = sender;
    last_datagram = record;
    const uint8_t* body = record.body();
    const size_t n = body_length(record);
    switch (msg(record.type())) {
        case msg::server_info: handle_server_info(sender, body, n); return;
        case msg::join_answer: handle_join_answer(sender, body, n); return;
        case msg::names: {
            tnames names;
            if (!decode_names(body, n, names)) return;
            std::lock_guard guard(ListLock);
            query_answer = names.text;
            return;
        }
        case msg::probe_answer:
            if (client_hooks.probe_answer) client_hooks.probe_answer(sender, record);
            return;
        default: break;
    }
    if (!Joined) return;
    // Tested before the sender check below, because during a host change these datagrams may come
    // from a player who is not the stored server.
    if (ServerLost) {
        switch (msg(record.type())) {
            case msg::tick_batch:
            case msg::phase_notice:
            case msg::host_closing:
            case msg::host_offer:
                if (client_hooks.host_change) client_hooks.host_change(*this, sender, record);
                return;
            default: return;
        }
    }
    if (msg(record.type()) == msg::host_lost) {
        // Only the host or a player of the session may start a host change: any other sender on
        // the network could otherwise force every player into one.
        if (from_session_member(sender) && client_hooks.host_lost) client_hooks.host_lost(*this, sender);
        return;
    }
    if (!same_address(sender, ServerAddress())) return;
    // Reached only for the server's own datagrams, so other traffic cannot hide the silence that
    // ClientTick measures in the Game state.
    LastServerTime = net_clock_ms();
    switch (msg(record.type())) {
        case msg::status_answer: handle_status_answer(body, n); return;
        case msg::player_list: handle_player_list(body, n); return;
        case msg::settings: handle_settings(body, n); return;
        case msg::tick_batch: handle_tick_batch(body, n); return;
        case msg::message_item: handle_message_item(body, n); return;
        case msg::phase_notice: handle_phase_notice(body, n); return;
        case msg::host_closing:
            if (client_hooks.host_change) client_hooks.host_change(*this, sender, record);
            return;
        case msg::pause_state: {
            uint8_t paused = 0;
            if (decode_u8_body(body, n, paused)) multi_paused = paused != 0;
            return;
        }
        case msg::lobby_data1: handle_lobby_data1(body, n); return;
        case msg::lobby_data2: handle_lobby_data2(body, n); return;
        default: return;
    }
}

bool TMulti::from_session_member(const tipv4address& sender) {
    const tipv4address host = ServerAddress();
    // The IPv4 test keeps a server or player entry without a usable address from matching a
    // sender.
    if (address_is_ipv4(host) && same_address(sender, host)) return true;
    std::lock_guard guard(PlayerLock);
    for (int32_t i = 0; i < def.player_count && i < multi_max_players; ++i) {
        tipv4address a;
        a.bytes = def.players[size_t(i)].address;
        if (address_is_ipv4(a) && same_address(a, sender)) return true;
    }
    return false;
}

// Adds the sender to the LAN list or refreshes its entry, found by address. A full list takes no
// new host but still refreshes the known ones.
void TMulti::handle_server_info(const tipv4address& sender, const uint8_t* body, size_t length) {
    tserverinfo info;
    if (!decode_server_info(body, length, false, info) || info.protocol != protocol_number) return;
    std::lock_guard guard(ListLock);
    auto it = std::find_if(lan_servers.begin(), lan_servers.end(),
                           [&](const tlanserver& e) { return same_address(e.address, sender); });
    if (it == lan_servers.end()) {
        if (lan_servers.size() >= lan_list_max) return;
        lan_servers.push_back({});
        // The iterator is fetched again because push_back may move the elements.
        it = lan_servers.end() - 1;
        it->address = sender;
    }
    it->players = info.players;
    it->most_players = info.most_players;
    it->name = info.name;
    it->seed = info.seed;
    it->has_password = info.has_password;
    it->dedicated = info.dedicated;
    it->mod_name = info.mod_name;
    it->mod_version = info.mod_version;
    // Each answer extends the life of the entry; lan_upkeep removes hosts that have stopped
    // answering.
    it->expiry = net_clock_ms() + lan_entry_life_ms;
}

void TMulti::handle_join_answer(const tipv4address& sender, const uint8_t* body, size_t length) {
    tjoinanswer answer;
    if (!decode_join_answer(body, length, answer)) return;
    // Held through SetJoined, which takes the message, command, change and player locks. Code
    // holding one of those must not wait for JoinLock.
    std::lock_guard guard(JoinLock);
    if (!join_pending) return;
    // Set before SetJoined, so the address is in place when Joined lets the server's datagrams
    // through.
    SetServerAddress(sender);
    join_result = answer.code;
    host_mod_name = answer.mod_name;
    SetJoined(answer.code == 0);
    last_answer_time = net_clock_ms();
    LastServerTime = net_clock_ms();
}

// Compares the host's versions and counts with what is held here and requests what is missing.
// Lost datagrams need no timer of their own: the next status answer shows the same gap and the
// request goes out again.
void TMulti::handle_status_answer(const uint8_t* body, size_t length) {
    tstatusanswer a;
    if (!decode_status_answer(body, length, a)) return;
    // The host no longer counts this player in, which is also what ends the repeated sends in
    // Leave.
    if (a.code == 0) {
        last_answer_time = 0;
        SetJoined(false);
        return;
    }
    if (a.code != 1 || !valid_host_state(a.state)) return;
    last_answer_time = net_clock_ms();
    bool empty;
    {
        std::lock_guard guard(PlayerLock);
        empty = def.player_count == 0;
    }
    // PlayersVersion is the lowest of three part versions, so all three parts are requested until
    // the last has arrived.
    if (PlayersVersion < a.players_version || empty) {
        for (msg type : {msg::player_list_request, msg::lobby_data1_request, msg::lobby_data2_request}) {
            tmultidatagram record;
            encode_empty(type, record);
            Send(ServerAddress(), record);
        }
    }
    if (MapVersion < a.settings_version || empty) {
        tmultidatagram record;
        encode_empty(msg::settings_request, record);
        Send(ServerAddress(), record);
    }
    {
        std::lock_guard guard(MessageLock);
        // The count held is also the index of the next item wanted: with 3 items here and 5 at the
        // host, the request carries 3.
        if (int64_t(message_items.size()) < int64_t(a.message_count)) {
            tmultidatagram record;
            encode_i32_body(msg::message_request, int32_t(message_items.size()), record);
            Send(ServerAddress(), record);
        }
        StringsAcked = std::max(a.strings_taken, 0);
    }
    multi_paused = a.paused != 0;
    const multi_state before = GameState;
    const multi_state now_state = multi_state(a.state);
    // Runs only on a change of state, yet a session going through Load into Game makes two such
    // changes, so the hooks have to bear a second call.
    if (before != now_state && (now_state == multi_state::Load || now_state == multi_state::Game)) entering_game();
    GameState = now_state;
    // The game screen's timer divides by it: a host's 0 or nonsense keeps it in a sane range.
    multi_tick_ms = std::clamp(a.tick_ms, 1, 10000);
    {
        std::lock_guard guard(PlayerLock);
        // Bit i belongs to player i: a mask of 5 marks players 0 and 2 present and clears the
        // rest.
        for (size_t i = 0; i < size_t(multi_max_players); ++i)
            def.players[i].present = (a.active_mask >> i) & 1 ? 1 : 0;
    }
    // Drops the lobby changes the host has confirmed; the others stay for resend_changes. This
    // relies on ascending sequences: with 6, 7 and 8 waiting, an answer of 7 leaves 8.
    std::lock_guard guard(ChangeLock);
    while (!pending_changes.empty() && pending_changes.front().sequence <= a.lobby_sequence) pending_changes.pop_front();
}

void TMulti::entering_game() {
    bool league;
    {
        std::lock_guard guard(PlayerLock);
        league = def.league != 0;
    }
    if (online_lobby) {
        if (client_hooks.stop_irc_lobby) client_hooks.stop_irc_lobby();
        if (client_hooks.stop_master_server) client_hooks.stop_master_server();
    }
    if (league && client_hooks.league_result_due) client_hooks.league_result_due();
}

void TMulti::handle_player_list(const uint8_t* body, size_t length) {
    tplayerlist list;
    if (!decode_player_list(body, length, list)) return;
    // A list the host could not have sent: its own index must name one of its entries and its
    // values must lie in the host's ranges.
    if (list.own_index >= list.entries.size()) return;
    for (const tplayerentry& e : list.entries)
        if (!entry_in_host_ranges(e)) return;
    {
        std::lock_guard guard(PlayerLock);
        // An old or repeated list is ignored, unless no players are known yet.
        if (list_version >= list.version && def.player_count != 0) return;
        def.player_count = int32_t(list.entries.size());
        def.own_player = list.own_index;
        // Puts the own index plus one in the top four bits: index 2 gives 0x30000000. The shift is
        // done unsigned because index 7 reaches the sign bit.
        PlayerBits = int32_t(uint32_t(list.own_index + 1) << 28);
        for (size_t i = 0; i < list.entries.size(); ++i) {
            const tplayerentry& e = list.entries[i];
            // Fields not assigned here, such as the avatar and the league ids, come from the lobby
            // data datagrams and keep their values.
            tmultiplayer& p = def.players[i];
            p.present = 1;
            p.computer = e.computer;
            p.name = e.name;
            p.id = e.id;
            p.nation = e.nation;
            p.team = e.team;
            p.side = e.side;
            p.position = e.position;
            p.colour = e.colour;
            p.extra = e.extra;
            p.ready = e.ready;
            p.closed_side = e.closed_side;
            p.address = e.address.bytes;
            p.loaded = 0;
            p.team_chosen = 0;
            p.NoResponse = 0;
        }
        WaitNoResponse = false;
        list_version = list.entries.empty() ? -1 : list.version;
        // Rises only when all three parts have: with the list and first data at 5 and the second
        // still at 4 the result is 4, and the next status answer asks again.
        PlayersVersion = std::min({list_version, data1_version, data2_version});
    }
}

void TMulti::handle_settings(const uint8_t* body, size_t length) {
    tsettings s;
    if (!decode_settings(body, length, s)) return;
    std::lock_guard guard(PlayerLock);
    if (s.version <= MapVersion) return;
    MapVersion = s.version;
    def.seed = s.seed;
    def.reserved = s.reserved2;
    def.MapName = s.map_name;
    locked = s.locked;
    def.league = s.league;
    // The bytes are signed: 255 arrives as -1.
    for (size_t i = 0; i < map_param_count; ++i) def.settings[i] = int32_t(int8_t(s.params[i]));
    // The eight values fill entries 1 to 8; entry 0 is not touched.
    for (size_t t = 0; t < 8; ++t) def.map_team[t + 1] = s.map_team[t];
}

void TMulti::handle_message_item(const uint8_t* body, size_t length) {
    tmessageframe frame;
    if (!decode_message_item(body, length, frame)) return;
    std::lock_guard guard(MessageLock);
    // Accepts only the item that comes next, so the list has no gaps or doubles. With 3 items
    // held, index 3 is taken, while a repeated 2 or an early 4 is dropped.
    if (int64_t(frame.index) != int64_t(message_items.size()) || message_items.size() >= message_items_max) return;
    message_items.push_back(frame.item);
}

// Kind 3 carries the loaded flags and kind 4 the players who do not respond. WaitNoResponse
// changes with kind 4 alone and is set when at least one flag is.
void TMulti::handle_phase_notice(const uint8_t* body, size_t length) {
    tphasenotice notice;
    if (!decode_phase_notice(body, length, notice)) return;
    bool waiting = false;
    {
        std::lock_guard guard(PlayerLock);
        for (size_t i = 0; i < size_t(multi_max_players); ++i) {
            if (notice.kind == 3) def.players[i].loaded = notice.flags[i];
            if (notice.kind == 4) {
                def.players[i].NoResponse = notice.flags[i];
                waiting = waiting || notice.flags[i] != 0;
            }
        }
    }
    if (notice.kind == 4) WaitNoResponse = waiting;
}

void TMulti::handle_lobby_data1(const uint8_t* body, size_t length) {
    tlobbydata1 d;
    if (!decode_lobby_data1(body, length, d)) return;
    std::lock_guard guard(PlayerLock);
    // Unlike the player list, data of the same version is taken again; only older data is dropped.
    if (d.version < data1_version) return;
    for (size_t i = 0; i < size_t(multi_max_players); ++i) {
        def.players[i].league_session_id = d.session_ids[i];
        def.players[i].league_user_id = d.user_ids[i];
    }
    WaitNoResponse = false;
    data1_version = d.version;
    PlayersVersion = std::min({list_version, data1_version, data2_version});
}

void TMulti::handle_lobby_data2(const uint8_t* body, size_t length) {
    tlobbydata2 d;
    if (!decode_lobby_data2(body, length, d)) return;
    std::lock_guard guard(PlayerLock);
    if (d.version < data2_version) return;
    for (size_t i = 0; i < size_t(multi_max_players); ++i) {
        def.players[i].avatar = d.entries[i].avatar;
        def.players[i].avatar_sex = d.entries[i].sex;
        def.players[i].spectator = d.entries[i].spectator;
    }
    WaitNoResponse = false;
    data2_version = d.version;
    PlayersVersion = std::min({list_version, data1_version, data2_version});
}

// ---- the tick ------------------------------------------------------------------------------------

void TMulti::lan_upkeep(uint64_t now) {
    std::lock_guard guard(ListLock);
    std::erase_if(lan_servers, [&](const tlanserver& e) { return e.expiry < now; });
    // Called with ListLock held. Without the hook, the master list counts as empty.
    const bool master_empty = client_hooks.master_list_upkeep ? client_hooks.master_list_upkeep(now) : true;
    if (lan_servers.empty() && master_empty) query_answer.clear();
}

// One pass of the timed work. Without a session only the LAN list is kept up; a failed leave or a
// lost host each replaces the normal steps for that tick.
void TMulti::ClientTick() {
    const uint64_t now = net_clock_ms();
    if (!Joined) {
        lan_upkeep(now);
        leave_failed = false;
        return;
    }
    if (leave_failed) {
        leave_failed = false;
        SetJoined(false);
        return;
    }
    if (ServerLost) {
        if (client_hooks.host_choice) client_hooks.host_choice(*this);
        return;
    }
    if (now >= next_status_time) SendStatus();
    send_strings();
    switch (GameState.load()) {
        case multi_state::ChatRoom: {
            const uint64_t answered = last_answer_time;
            // The limits are added to the answer time because the times are unsigned: subtracting
            // an answer newer than now would wrap to a huge silence.
            if (now > answered + lobby_lost_ms) {
                // Outlives the session, since only the next successful join clears it.
                ChatConnLost = true;
                Leave();
                return;
            }
            host_silent = now > answered + lobby_silent_ms;
            lan_upkeep(now);
            resend_changes();
            if (IsHost() && start_requested) {
                start_requested = false;
                tmultidatagram record;
                encode_u8_body(msg::start_request, start_parameter, record);
                Send(ServerAddress(), record);
                bool league;
                {
                    std::lock_guard guard(PlayerLock);
                    league = def.league != 0;
                }
                if (client_hooks.stop_irc_lobby) client_hooks.stop_irc_lobby();
                if (client_hooks.stop_master_server) client_hooks.stop_master_server();
                if (league && client_hooks.league_result_due) client_hooks.league_result_due();
                // Sent at once after the start request, without waiting for the period to pass.
                SendStatus();
            }
            break;
        }
        case multi_state::Game: {
            // Here any datagram from the server counts as a sign of life, while the lobby counts
            // status answers. Silence only marks the host as not responding; the session goes on
            // and own commands are still sent.
            if (now > LastServerTime + game_silent_ms) {
                {
                    std::lock_guard guard(PlayerLock);
                    const int32_t host = ServerPlayer;
                    if (host >= 0 && host < multi_max_players) def.players[size_t(host)].NoResponse = 1;
                }
                WaitNoResponse = true;
            }
            send_own_commands();
            break;
        }
        default: break;
    }
}

}  // namespace vnta
