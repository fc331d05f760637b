/*
 * Runs the host's side of a session: it answers the players' datagrams and drives the phases
 * lobby, load and game from a timer tick. A datagram passes from ReceiveDatagram to `handle`,
 * which picks the handler by record type, known sender and phase; DoTick picks the tick function
 * by phase. Both hold `lock`, and the handlers and helpers they call rely on that. Lobby changes
 * raise `players_version` or `settings_version`, and the game starts once the humans report the
 * current ones. In the game, commands gather in the history ring and game_tick publishes five
 * ticks at a time.
 */
#include "net/session_host.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/byte_order.hpp"
#include "base/main_ini.hpp"
#include "base/mod_state.hpp"
#include "base/settings_tree.hpp"
#include "net/lockstep.hpp"
#include "platform/clock.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

uint64_t net_clock_ms() { return platform::monotonic_ms(); }

thostbuild host_build;

void install_dedicated_host_build() {
    host_build.dedicated_flag = 1;
    host_build.name_from_profile = false;
}

std::unique_ptr<TServer> multi_server;
std::atomic<uint16_t> server_local_port{0};
tipv4address server_loopback_address;

namespace {

// Lobby-change kinds only the host's own player may send: 4, 10..14, 16 and above 18.
bool host_only_kind(uint8_t kind) { return kind == 4 || (kind >= 10 && kind <= 14) || kind == 16 || kind > 18; }

// Byte 4 is the first byte of the IPv4 address, so the whole 127.x.x.x range counts as this
// machine.
bool is_loopback(const tipv4address& a) { return address_is_ipv4(a) && a.bytes[4] == 127; }

std::string cut(std::string_view text, size_t n) { return std::string(text.substr(0, std::min(text.size(), n))); }

// A byte field takes 0..255; the lobby's table fields have tighter ranges.
bool in_range(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The 14 avatar bytes of "n;n;...": a part that is no decimal number gives 0, a missing one -1.
std::array<uint8_t, avatar_size> parse_avatar(std::string_view text) {
    // "5;x;7" gives 5, 0, 7 and then eleven times 255, the byte value of -1. An empty text still
    // has one empty part, so it gives a single 0 followed by 255s.
    std::array<uint8_t, avatar_size> avatar;
    avatar.fill(uint8_t(-1));
    size_t start = 0;
    for (size_t i = 0; i < avatar_size && start <= text.size(); ++i) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view part = text.substr(start, end - start);
        int32_t value = 0;
        const char* first = part.data();
        const char* last = part.data() + part.size();
        // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over
        // here.
        if (!part.empty() && *first == '+') ++first;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (part.empty() || ec != std::errc() || ptr != last) value = 0;
        avatar[i] = uint8_t(value);
        start = end + 1;
    }
    return avatar;
}

// Builds the public view of one participant. A computer player has no address to hand out and
// counts as ready whatever its field says.
tplayerentry player_entry(const TClientInfo& c) {
    tplayerentry e;
    if (!c.computer) e.address = c.public_address;
    e.name = c.name;
    e.id = c.id;
    e.nation = c.nation;
    e.team = c.team;
    e.side = c.side;
    e.position = c.position;
    e.colour = c.colour;
    e.extra = c.extra;
    e.closed_side = c.closed_side;
    e.ready = c.computer ? 1 : c.ready;
    e.computer = c.computer;
    return e;
}

}  // namespace

// ---- set-up --------------------------------------------------------------------------------------

TServer::TServer(THostTransport* transport) : transport_(transport) {}

TServer::~TServer() { Stop(); }

// Gives the milliseconds for five game ticks at `rate` ticks per second, rounded to nearest with
// ties to the even number. Rate 300 gives 16 remainder 200, and 400 > 300 rounds up to 17; rate 80
// gives 62 remainder 40, a tie, and stays at 62.
uint32_t TServer::interval_for_rate(int32_t rate) {
    if (rate <= 0) return host_tick_ms;
    const int32_t q = 5000 / rate, r = 5000 % rate;
    if (2 * r > rate || (2 * r == rate && (q & 1))) return uint32_t(q + 1);
    return uint32_t(q);
}

void TServer::DoStart() {
    std::lock_guard guard(lock);
    participants.clear();
    computers.clear();
    // The history and both tick numbers are reset together, because a record's tick is
    // `first_tick` plus its position in the ring.
    history.Clear();
    first_tick = 0;
    next_tick = 0;
    // The session's own generator: the game's streams belong to the main thread.
    generator_.seed(std::random_device{}());
    seed = int32_t(generator_());
    settings_version = 1;
    reserved1 = 1;
    reserved2 = 0;
    state = host_chat_room;
}

void TServer::DoStop() {
    std::lock_guard guard(lock);
    // Closing a lobby tells the players with code 0, four times 100 ms apart, since a datagram can
    // get lost. The lock is held throughout, so other users of it wait about 300 ms. The game
    // phase has its own farewell in stop_server.
    if (state == host_chat_room) {
        for (int round = 0; round < 4; ++round) {
            if (round > 0) {
                if (transport_)
                    transport_->wait_ms(100);
                else
                    platform::sleep_ms(100);
            }
            for (const TClientInfo& c : participants) send_code0(c.address);
        }
    }
    history.Clear();
    participants.clear();
    computers.clear();
}

void TServer::Send(const tipv4address& to, tmultidatagram& record) {
    if (transport_)
        transport_->send(to, record);
    else
        SendDatagram(to, record);
}

void TServer::send_to_humans(tmultidatagram& record) {
    for (const TClientInfo& c : participants)
        if (!c.left) Send(c.address, record);
}

// The host's rights hang on the entry at index 0 and its flag, not on the index alone. If the
// host's player is erased in the lobby, the next human moves to index 0 without the flag and gains
// no rights.
bool TServer::is_host_player(int32_t index) const {
    return index == 0 && !participants.empty() && participants.front().host_player;
}

// Indexes count the humans first, then the computers, as the player list and the status mask do.
// With 3 humans and 2 computers, index 3 is the first computer and 5 gives null.
TClientInfo* TServer::participant(int32_t index) {
    if (index < 0) return nullptr;
    if (size_t(index) < participants.size()) return &participants[size_t(index)];
    const size_t c = size_t(index) - participants.size();
    return c < computers.size() ? &computers[c] : nullptr;
}

// An entry without an IPv4 address never matches. `drop` clears the address, so a dropped player
// is a stranger from then on and gets code 0 from `handle`.
int32_t TServer::find_human(const tipv4address& address) const {
    for (size_t i = 0; i < participants.size(); ++i)
        if (address_is_ipv4(participants[i].address) && same_address(participants[i].address, address))
            return int32_t(i);
    return -1;
}

// Sides are counted within one team, over humans and computers: sides 0, 1 and 3 taken give 2. The
// participant about to be moved counts too, so asking for a free side in its own team never
// returns the side it already has.
uint8_t TServer::lowest_free_side(uint8_t team) const {
    for (int s = 0; s < 255; ++s) {
        bool used = false;
        for (const auto* list : {&participants, &computers})
            for (const TClientInfo& c : *list)
                if (c.team == team && c.side == s) used = true;
        if (!used) return uint8_t(s);
    }
    return 255;  // not reached: at most 12 participants
}

std::string TServer::announced_name() const {
    if (!name_setting.empty()) return name_setting;
    if (host_build.name_from_profile && !profile_name.empty()) return profile_name;
    return participants.empty() ? std::string() : participants.front().name;
}

// ---- sending -------------------------------------------------------------------------------------

void TServer::send_server_info(const tipv4address& to, bool probe_answer) {
    tserverinfo info;
    // The two numbers change meaning with the phase. In the lobby they are the participants and
    // the limit; afterwards they are those still active and all entries. Four players of whom one
    // dropped are announced as 3 of 4.
    if (state == host_chat_room) {
        info.players = uint8_t(participant_count());
        info.most_players = uint8_t(max_participants);
    } else {
        int active = 0;
        for (const auto* list : {&participants, &computers})
            for (const TClientInfo& c : *list) active += c.active ? 1 : 0;
        info.players = uint8_t(active);
        info.most_players = uint8_t(participant_count());
    }
    info.name = announced_name();
    info.seed = seed;
    info.has_password = password.empty() ? 0 : 1;
    info.dedicated = host_build.dedicated_flag;
    info.mod_name = host_mod_name;
    info.mod_version = host_mod_version;
    info.port = port_setting;
    tmultidatagram record;
    encode_server_info(info, probe_answer, record);
    Send(to, record);
}

void TServer::send_names(const tipv4address& to) {
    tnames names;
    for (const TClientInfo& c : participants) names.text += c.name + "\r";
    tmultidatagram record;
    encode_names(names, record);  // cut at 255 characters
    Send(to, record);
}

void TServer::send_code0(const tipv4address& to) {
    tmultidatagram record;
    encode_status_answer({}, record);
    Send(to, record);
}

void TServer::send_player_list(const TClientInfo& to, int32_t index) {
    tplayerlist list;
    list.version = players_version;
    list.own_index = uint8_t(index);
    // The order of this loop defines the player indexes that `own_index`, the status mask and the
    // two lobby data parts refer to. Changing it in one place would attach values to the wrong
    // player.
    for (const auto* l : {&participants, &computers})
        for (const TClientInfo& c : *l) list.entries.push_back(player_entry(c));
    tmultidatagram record;
    encode_player_list(list, record);
    Send(to.address, record);
}

void TServer::send_settings(const tipv4address& to) {
    tsettings s;
    s.version = settings_version;
    s.map_name = map_name;
    s.seed = seed;
    s.reserved1 = reserved1;
    s.reserved2 = reserved2;
    s.locked = locked;
    for (size_t i = 0; i < map_param_count; ++i) s.params[i] = uint8_t(map_params[i]);
    s.map_team = map_team;
    s.league = league;
    tmultidatagram record;
    encode_settings(s, record);
    Send(to, record);
}

void TServer::send_lobby_data1(const tipv4address& to) {
    tlobbydata1 d;
    d.version = players_version;
    // `i` runs on from the humans into the computers, so a slot belongs to the player list's entry
    // of the same index. handle_join and lobby change 14 keep the sum of both lists within
    // `max_participants`.
    int32_t i = 0;
    for (const auto* l : {&participants, &computers})
        for (const TClientInfo& c : *l) {
            d.session_ids[size_t(i)] = c.league_session;
            d.user_ids[size_t(i)] = c.league_user;
            ++i;
        }
    tmultidatagram record;
    encode_lobby_data1(d, record);
    Send(to, record);
}

void TServer::send_lobby_data2(const tipv4address& to) {
    tlobbydata2 d;
    d.version = players_version;
    int32_t i = 0;
    for (const auto* l : {&participants, &computers})
        for (const TClientInfo& c : *l) {
            d.entries[size_t(i)] = {c.avatar, c.avatar_sex, c.spectator};
            ++i;
        }
    tmultidatagram record;
    encode_lobby_data2(d, record);
    Send(to, record);
}

// Queues a message for each recipient and sends it at once. Text before the first \x01 names the
// recipients of a chat, one character per participant, '0' plus its index: "02\x01hi" brings "hi"
// to participants 0 and 2. A chat without that byte reaches nobody. Other kinds go to all humans,
// and their prefix is merely cut off.
void TServer::Deliver(uint8_t kind, const std::string& whole, int32_t value) {
    const std::string text = cut(whole, message_text_field);
    std::string recipients;
    std::string body = text;
    const size_t split = text.find('\x01');
    if (split != std::string::npos) {
        recipients = text.substr(0, split);
        body = text.substr(split + 1);
    }
    for (size_t i = 0; i < participants.size(); ++i) {
        TClientInfo& c = participants[i];
        if (kind == message_chat && recipients.find(char('0' + i)) == std::string::npos) continue;
        tmessageframe frame;
        frame.item = {kind, value, 0, body};
        // The index is taken before the item is appended, so it is the number this item gets. When
        // the oldest item goes, `messages_first` rises by one and the remaining items keep their
        // numbers.
        frame.index = c.message_count();
        c.messages.push_back(frame.item);
        if (c.messages.size() > host_message_items_max) {
            c.messages.pop_front();
            ++c.messages_first;
        }
        tmultidatagram record;
        encode_message_item(frame, record);
        Send(c.address, record);
    }
}

// Sends the ticks a to b, both included, in as many batches as their size needs. The 64-bit
// counter lets the loop pass b even when b is the largest 32-bit number.
void TServer::SendTicks(int32_t a, int32_t b, const TClientInfo& to) {
    int64_t tick = a;
    while (tick <= b) {
        ttickbatch batch;
        batch.first_tick = int32_t(tick);
        size_t bytes = 0;
        while (tick <= b) {
            const int64_t at = tick - first_tick;
            if (at < 0 || at >= history.Count()) {
                // Lowering b also ends the outer loop, after the ticks collected so far have been
                // sent.
                b = int32_t(tick - 1);  // not in the history: nothing more to send
                break;
            }
            ttickrecord& r = history.Get(int32_t(at));
            const size_t need = tick_entry_size(r.text_length);
            if (bytes + need > tick_batch_max) break;
            // Marks the record as published. handle_command then adds nothing to it, which keeps
            // the tick the same for players who received it earlier and those who ask for it
            // again.
            r.sent = 1;
            batch.entries.push_back({std::string(r.text()), r.text_length ? r.id : 0, r.text_length ? r.time : 0});
            bytes += need;
            ++tick;
        }
        // An empty batch means that the first tick wanted is not in the history or does not fit;
        // without this return the outer loop would repeat forever.
        if (batch.entries.empty()) return;
        tmultidatagram record;
        encode_tick_batch(batch, record);
        Send(to.address, record);
    }
}

// ---- dispatch ------------------------------------------------------------------------------------

void TServer::ReceiveDatagram(const tipv4address& sender, size_t length, const uint8_t* bytes) {
    if (length > 613) return;
    tmultidatagram record;
    // Length and form are checked before the lock is taken, so a malformed record neither waits
    // for the lock nor holds up the tick.
    if (!datagram_from_bytes(bytes, length, record)) return;
    std::lock_guard guard(lock);
    handle(sender, record);
}

void TServer::handle(const tipv4address& sender, const tmultidatagram& record) {
    const uint8_t* body = record.body();
    const size_t length = body_length(record);
    switch (msg(record.type())) {
        // These four types are answered for any sender, since a program that is not in the session
        // yet has to be able to find, query and join it.
        case msg::search: send_server_info(sender, false); return;
        case msg::join_request: handle_join(sender, body, length); return;
        case msg::query: send_names(sender); return;
        case msg::probe: send_server_info(sender, true); return;
        default: break;
    }
    const int32_t index = find_human(sender);
    if (index < 0) {
        // Code 0 tells a sender that it is not in this session. It also answers a repeated leave
        // request whose first answer was lost.
        send_code0(sender);
        return;
    }
    TClientInfo& c = participants[size_t(index)];
    // Any datagram from a known player counts as a sign of life, even one that is ignored below.
    // lobby_tick, game_tick and handle_drop_waited measure silence from this time.
    c.last_heard = net_clock_ms();
    const uint8_t s = state;
    if (s == host_chat_room) {
        switch (msg(record.type())) {
            case msg::player_list_request: send_player_list(c, index); return;
            case msg::settings_request: send_settings(c.address); return;
            case msg::start_request: handle_start(index, body, length); return;
            case msg::lobby_change: handle_lobby_change(index, body, length); return;
            case msg::lobby_data1_request: send_lobby_data1(c.address); return;
            case msg::lobby_data2_request: send_lobby_data2(c.address); return;
            default: break;
        }
    }
    if (s == host_game) {
        switch (msg(record.type())) {
            case msg::tick_request: handle_tick_request(index, body, length); return;
            case msg::own_command: handle_command(index, body, length); return;
            case msg::speed_step: handle_speed_step(index, body, length); return;
            default: break;
        }
    }
    // State 6 takes the host change's answers (27, 29).
    if (s == host_find_server) {
        switch (msg(record.type())) {
            case msg::offer_answer: handle_offer_answer(index, body, length); return;
            case msg::host_confirm: handle_host_confirm(index, body, length); return;
            default: return;
        }
    }
    // Reached in the lobby, load and game phases for the types that the phase's own switch did not
    // take. A type that belongs to another phase, such as a tick request in the lobby, ends in the
    // default and is ignored.
    switch (msg(record.type())) {
        case msg::status: handle_status(index, body, length); return;
        case msg::message_request: handle_message_request(index, body, length); return;
        case msg::leave: handle_leave(index); return;
        case msg::drop_waited: handle_drop_waited(body, length); return;
        case msg::string: handle_string(index, body, length); return;
        default: return;
    }
}

// ---- joins, status, leaving ----------------------------------------------------------------------

void TServer::handle_join(const tipv4address& sender, const uint8_t* body, size_t length) {
    tjoinrequest join;
    if (!decode_join_request(body, length, join)) return;
    // The first participant is the host's own player, and only a player on this machine can be
    // that: a remote peer that claimed it would get the host's rights.
    if (participants.empty() && (!join.own_player || !is_loopback(sender))) return;
    tjoinanswer answer;
    // The first test that applies decides the answer, so their order matters. A player already in
    // the lobby is accepted again without a second entry, because its first answer may have been
    // lost; testing the room or the lock first would refuse it.
    if (state == host_chat_room && find_human(sender) >= 0) {
        answer.code = join_accepted;
    } else if (join.protocol != protocol_number) {
        answer.code = join_protocol;
    } else if (join.build != 0) {
        answer.code = join_build;
    } else if (join.mod_name != host_mod_name) {
        answer.code = join_mod_name;
        // The host's mod name goes along so that the player can switch to that mod and join again.
        answer.mod_name = host_mod_name;
    } else if (join.mod_version != host_mod_version_value) {
        answer.code = join_mod_version;
    } else if (uint32_t(join.mod_crc) != host_mod_crc) {
        answer.code = join_mod_crc;
    } else if (state != host_chat_room) {
        answer.code = join_not_lobby;
    } else if (participant_count() >= max_participants) {
        answer.code = join_full;
    } else if (locked) {
        answer.code = join_locked;
    } else if (join.password != password) {
        answer.code = join_password;
    } else {
        ++join_count;
        TClientInfo c;
        c.active = 1;
        c.address = sender;
        c.public_address = sender;
        c.address_text = address_to_text(sender, false);
        c.last_heard = net_clock_ms();
        c.name = join.name;
        // The id comes from a running count shared with the computer players, not from the
        // position. It stays with the player when entries before it are erased, and lobby changes
        // 3 and 13 use it to name their target.
        c.id = int16_t(join_count & 0xFFFF);
        c.host_player = participants.empty() ? 1 : 0;
        c.team = 0;
        c.side = lowest_free_side(0);
        participants.push_back(std::move(c));
        // The host's own player joined over loopback, an address that other machines cannot use.
        // Its public address therefore takes the four IPv4 bytes from a newcomer's request, while
        // the port stays. player_entry hands this address to the players.
        if (participants.size() > 1 && is_host_player(0) && address_is_ipv4(participants.front().address))
            std::memcpy(participants.front().public_address.bytes.data() + 4, join.host_address.bytes.data() + 4, 4);
        // The newcomer is already in the list, so it gets its own join message too.
        Deliver(message_joined, join.name, 0);
        ++players_version;
        tmultidatagram record;
        encode_join_answer(answer, record);
        Send(sender, record);
        if (host_build.join_accepted) host_build.join_accepted(participants.back().id);
        return;
    }
    tmultidatagram record;
    encode_join_answer(answer, record);
    Send(sender, record);
}

// Stores what the player reports and answers with the host's state and counters. From the versions
// and counts in the answer a player can tell what it lacks and ask for it, which makes up for lost
// datagrams.
void TServer::handle_status(int32_t index, const uint8_t* body, size_t length) {
    tstatus s;
    if (!decode_status(body, length, s)) return;
    TClientInfo& c = participants[size_t(index)];
    c.players_version_held = s.players_version;
    c.settings_version_held = s.settings_version;
    c.players_version_shown = s.shown_version;
    c.loaded = s.loaded;
    c.team_chosen = s.team_chosen;
    c.commands_held = s.commands_held;
    if (state == host_game) c.following = 1;
    // The player confirms that the host is closing. Once all who have not left confirmed it,
    // `all_closed` ends the waiting loop in stop_server early.
    if (s.host_lost) {
        c.closing_confirmed = 1;
        bool all = true;
        for (const TClientInfo& h : participants)
            if (!h.left && !h.closing_confirmed) all = false;
        if (all) all_closed = true;
    }
    tstatusanswer a;
    a.code = 1;
    a.state = state;
    a.players_version = players_version;
    a.settings_version = settings_version;
    // The interval covers five ticks, so a fifth of it is one tick: at rate 50 it is 100 ms, which
    // gives 20 ms.
    a.tick_ms = int32_t(tick_interval_ms / 5);
    int32_t i = 0;
    for (const auto* l : {&participants, &computers})
        for (const TClientInfo& p : *l) {
            // Bit i stands for player index i, computers after the humans. With three humans of
            // whom the second has dropped, the mask is binary 101.
            if (p.active) a.active_mask = uint16_t(a.active_mask | (1u << i));
            ++i;
        }
    a.lobby_sequence = c.lobby_sequence;
    a.message_count = c.message_count();
    a.strings_taken = c.strings_taken;
    a.paused = paused ? 1 : 0;
    tmultidatagram record;
    encode_status_answer(a, record);
    Send(c.address, record);
}

void TServer::remove_human(size_t index) { participants.erase(participants.begin() + ptrdiff_t(index)); }

// Takes a player out of a running session but keeps its entry, because command ids, flags and
// masks refer to players by index and erasing would shift them. The message goes out before the
// address is cleared, so the player dropped is told as well.
void TServer::drop(TClientInfo& client, uint8_t kind) {
    Deliver(kind, client.name, client.id);
    client.active = 0;
    client.left = 1;
    client.address = {};
}

void TServer::handle_leave(int32_t index) {
    // The address is copied first, because the lobby branch erases the entry and `drop` clears its
    // address, and the confirmation below still needs it.
    const tipv4address sender = participants[size_t(index)].address;
    if (state == host_chat_room) {
        const TClientInfo& c = participants[size_t(index)];
        Deliver(message_left, c.name, c.id);
        remove_human(size_t(index));
        ++players_version;
    } else if (state == host_load || state == host_game) {
        // In the Load phase as in the game: the player is left, and the phase goes on without it.
        drop(participants[size_t(index)], message_left);
    }
    send_code0(sender);
}

// ---- lobby changes -------------------------------------------------------------------------------

void TServer::handle_lobby_change(int32_t index, const uint8_t* body, size_t length) {
    tlobbychange change;
    if (!decode_lobby_change(body, length, change)) return;
    TClientInfo& c = participants[size_t(index)];
    // Takes exactly the next change. With 4 taken, a repeated 4 and an early 6 are both ignored
    // and only 5 passes. The 64-bit sum cannot overflow at the largest sequence.
    if (int64_t(change.sequence) != int64_t(c.lobby_sequence) + 1) return;
    // The sequence advances before the rights are checked. A refused change thus counts as dealt
    // with and does not block the sender's later changes.
    c.lobby_sequence = change.sequence;
    if (!is_host_player(index) && host_only_kind(change.kind)) return;
    const int32_t players_before = players_version, settings_before = settings_version;
    // Applying the change can erase entries and shift the rest, which leaves `c` and `index`
    // unreliable. The sender is therefore looked up again by this copy of its address.
    const tipv4address address = c.address;
    apply_lobby_change(index, change);
    // The host may have removed itself (kind 13 naming its own id).
    const int32_t sender = find_human(address);
    if (sender < 0) return;
    TClientInfo& me = participants[size_t(sender)];
    if (settings_version != settings_before) send_settings(me.address);
    if (players_version != players_before) {
        // Everybody of one side shares nation, position, colour and the extra value.
        const bool take_over = change.kind == 3 && change.c == -1;
        for (size_t i = 0; i < participants.size(); ++i) {
            TClientInfo& mate = participants[i];
            if (int32_t(i) == sender || mate.team != me.team || mate.side != me.side) continue;
            // Normally the sender's values go to the others on its side. After a move with c = -1
            // the sender instead takes the values of the first mate found, and one is enough
            // because the mates already share them.
            TClientInfo& from = take_over ? mate : me;
            TClientInfo& to = take_over ? me : mate;
            to.nation = from.nation;
            to.position = from.position;
            to.colour = from.colour;
            to.extra = from.extra;
            if (take_over) break;
        }
        // Only the sender gets the new data at once. The others see the raised version in their
        // next status answer and can request it.
        send_player_list(me, sender);
        send_lobby_data1(me.address);
        send_lobby_data2(me.address);
    }
}

// Carries out one change whose order and rights handle_lobby_change has checked. Values out of
// range are ignored, and a version goes up so that players fetch the new data and handle_start
// waits for them.
void TServer::apply_lobby_change(int32_t index, const tlobbychange& change) {
    TClientInfo& c = participants[size_t(index)];
    const int32_t a = change.a, b = change.b;
    // Sets a byte field when the value is one it can hold; raises the players version on a change.
    auto set_byte = [&](uint8_t& field, int32_t value, int32_t high) {
        if (!in_range(value, 0, high) || field == uint8_t(value)) return;
        field = uint8_t(value);
        ++players_version;
    };
    switch (change.kind) {
        case 0: {
            const std::string name = cut(change.text, player_name_field);
            if (name != c.name) {
                c.name = name;
                ++players_version;
            }
            return;
        }
        case 1: set_byte(c.nation, a, 3); return;
        case 2: set_byte(c.position, a, 8); return;
        case 3: {
            TClientInfo* target = &c;
            // c = 0 and c = -1 both mean the sender itself; any other value is a participant's id,
            // which may also be a computer's.
            if (change.c != 0 && change.c != -1) {
                target = nullptr;
                for (int32_t i = 0; i < participant_count(); ++i)
                    if (participant(i)->id == change.c) target = participant(i);
                if (!target) return;
                // Only the host moves other players.
                if (!is_host_player(index) && target != &c) return;
            }
            // The masks turn -1 into 255, and side 255 asks for the lowest free side of the team.
            const int32_t team = a & 0xFF, side = b & 0xFF;
            if (team > 8 || (side > 11 && side != 255)) return;
            const uint8_t new_side = side == 255 ? lowest_free_side(uint8_t(team)) : uint8_t(side);
            if (target->team != team || target->side != new_side) {
                target->team = uint8_t(team);
                target->side = new_side;
                ++players_version;
            }
            return;
        }
        case 5: set_byte(c.colour, a, 8); return;
        case 6: set_byte(c.extra, a, 255); return;
        case 7: set_byte(c.closed_side, a, 255); return;
        case 8: set_byte(c.ready, a, 255); return;
        case 9: {
            // `a` is a team from 1 to 8 stored at a - 1, so a = 3, b = 5 writes 5 to
            // `map_team[2]`. Team 0 has no entry here.
            if (!in_range(a, 1, 8) || !in_range(b, 0, 8)) return;
            bool changed = map_team[size_t(a - 1)] != uint8_t(b);
            map_team[size_t(a - 1)] = uint8_t(b);
            for (TClientInfo& h : participants)
                if (h.team == a && (h.nation != 0 || h.position != 0)) {
                    h.nation = 0;
                    h.position = 0;
                    changed = true;
                }
            if (changed) {
                // Both versions rise, because `map_team` travels with the settings while nation
                // and position travel with the player list.
                ++players_version;
                ++settings_version;
            }
            return;
        }
        case 10: {
            if (change.text == map_name) return;
            // With a new map each human returns to team 0 and takes its own index as side, so no
            // two humans share one.
            for (size_t i = 0; i < participants.size(); ++i) {
                participants[i].team = 0;
                participants[i].side = uint8_t(i);
                participants[i].position = 0;
            }
            map_name = change.text;
            ++players_version;
            ++settings_version;
            return;
        }
        case 11: {
            if (!in_range(a, 0, int32_t(map_param_count) - 1) || map_params[size_t(a)] == b) return;
            map_params[size_t(a)] = b;
            ++settings_version;
            // These two parameters also raise the players version, so a start has to wait until
            // the players have shown the list again.
            if (a == 27 || a == 28) ++players_version;
            return;
        }
        case 12:
            if (in_range(a, 0, 255) && locked != uint8_t(a)) {
                locked = uint8_t(a);
                ++settings_version;
            }
            return;
        case 13: {
            for (size_t i = 0; i < participants.size(); ++i)
                if (participants[i].id == a) {
                    // The message goes out before the entry is erased, so the removed player
                    // receives it too. The loop must end after the erase, since the later indexes
                    // have shifted.
                    Deliver(message_removed, participants[i].name, 0);
                    remove_human(i);
                    ++players_version;
                    return;
                }
            for (size_t i = 0; i < computers.size(); ++i)
                if (computers[i].id == a) {
                    computers.erase(computers.begin() + ptrdiff_t(i));
                    ++players_version;
                    return;
                }
            return;
        }
        case 14: {
            if (!in_range(a, 0, 8) || participant_count() >= max_participants) return;
            ++join_count;
            TClientInfo comp;
            comp.name = "COMP" + std::to_string(computers.size());
            comp.id = int16_t(join_count & 0xFFFF);
            comp.team = uint8_t(a);
            // The side is chosen before the entry joins the list, so the new computer does not
            // count against itself. It gets no address, and humans and computers share one limit.
            comp.side = lowest_free_side(uint8_t(a));
            comp.closed_side = 1;
            comp.active = 1;
            comp.ready = 1;
            comp.computer = 1;
            computers.push_back(std::move(comp));
            ++players_version;
            return;
        }
        case 15: {
            const std::string id = cut(change.text, league_session_field);
            if (id != c.league_session || a != c.league_user || a < 0) {
                c.league_session = id;
                c.league_user = a;
                ++players_version;
            }
            return;
        }
        case 16:
            if (in_range(a, 0, 255) && league != uint8_t(a)) {
                league = uint8_t(a);
                ++settings_version;
            }
            return;
        case 17:
            if (!in_range(a, 0, 255)) return;
            c.avatar = parse_avatar(change.text);
            c.avatar_sex = uint8_t(a);
            ++players_version;
            return;
        case 18: set_byte(c.spectator, a, 255); return;
        default: return;  // kind 4 and the unknown kinds
    }
}

// ---- strings and messages ------------------------------------------------------------------------

void TServer::handle_string(int32_t index, const uint8_t* body, size_t length) {
    tstringmsg s;
    if (!decode_string(body, length, s)) return;
    TClientInfo& c = participants[size_t(index)];
    // Strings are taken strictly in order, each once. A repeat whose index is already behind the
    // count is ignored, and the status answer's `strings_taken` tells the sender how far the host
    // has got.
    if (s.index != c.strings_taken) return;
    // Counted before the text is looked at, so a pause request that changes nothing is still taken
    // and does not block the strings after it.
    ++c.strings_taken;
    if (s.text == "#PAUSE#") {
        if (paused) return;
        paused = true;
    } else if (s.text == "#UNPAUSE#") {
        if (!paused) return;
        paused = false;
    } else {
        // The text still carries its recipient prefix, which Deliver splits off; the value passed
        // along is the sender's index.
        Deliver(message_chat, s.text, index);
        return;
    }
    // The notice goes out once per change. Status answers carry the pause state as well, so a
    // player that misses it still learns of the pause.
    tmultidatagram record;
    encode_u8_body(msg::pause_state, paused ? 1 : 0, record);
    send_to_humans(record);
}

void TServer::handle_message_request(int32_t index, const uint8_t* body, size_t length) {
    int32_t first = 0;
    if (!decode_i32_body(body, length, first)) return;
    TClientInfo& c = participants[size_t(index)];
    if (first < 0 || first > c.message_count()) return;
    // Items already discarded are skipped: with `messages_first` 100 and a count of 150, a request
    // from 90 sends 100 to 149. A request that equals the count is valid and sends nothing.
    for (int32_t i = std::max(first, c.messages_first); i < c.message_count(); ++i) {
        tmessageframe frame{i, c.messages[size_t(i - c.messages_first)]};
        tmultidatagram record;
        encode_message_item(frame, record);
        Send(c.address, record);
    }
}

// ---- start, load, drops --------------------------------------------------------------------------

void TServer::handle_start(int32_t index, const uint8_t* body, size_t length) {
    uint8_t parameter = 0;
    if (!decode_u8_body(body, length, parameter)) return;
    // Starting the game is the host's own player's right.
    if (!is_host_player(index)) return;
    for (TClientInfo& h : participants) h.loaded = 0;
    // All humans must hold both current versions and have shown the current player list. With
    // `players_version` 7 and one player still at 6, the request has no effect and must be sent
    // again later.
    for (const TClientInfo& h : participants)
        if (h.players_version_held != players_version || h.players_version_shown != players_version ||
            h.settings_version_held != settings_version)
            return;
    // A parameter other than 0 skips the load phase and goes straight to the game.
    state = parameter != 0 ? host_game : host_load;
    tick_rate = host_start_tick_rate;
}

void TServer::handle_drop_waited(const uint8_t* body, size_t length) {
    uint8_t meant = 0;
    // The request names the phase it was meant for. One sent during loading that arrives after the
    // game has begun is ignored, so it cannot drop players under the game's rule.
    if (!decode_u8_body(body, length, meant) || meant != state) return;
    const uint64_t now = net_clock_ms();
    for (TClientInfo& h : participants) {
        if (h.left) continue;
        // Loading drops those who have not finished; the game drops only those silent for longer
        // than `drop_wait_ms`. A player that is merely slow to take ticks stays in.
        if ((state == host_load && !h.loaded) || (state == host_game && now - h.last_heard > drop_wait_ms))
            drop(h, message_dropped);
    }
}

// ---- the game ------------------------------------------------------------------------------------

void TServer::handle_command(int32_t index, const uint8_t* body, size_t length) {
    towncommand cmd;
    if (!decode_own_command(body, length, cmd)) return;
    TClientInfo& c = participants[size_t(index)];
    // A player's command ids carry its player index + 1 in the top 4 bits.
    if (int32_t((uint32_t(cmd.id) >> 28) & 0xF) != index + 1) return;
    // Takes only the player's next command, so repeats and gaps are ignored. Id 0x30000005 is
    // command 5 of player index 2 and passes only while `commands_taken` is 4.
    if (int64_t(cmd.id & 0x0FFFFFFF) != int64_t(c.commands_taken) + 1) return;
    // The joins of a tick's record are the only control bytes the players read in it: a text
    // with one (no order of the game has any) could forge further commands, under any id.
    if (!command_text_allowed(cmd.text)) return;
    // Where it would go: behind the newest record while that is unpublished and has room, else a
    // record of its own. A command that finds no room in the ticks ahead, or whose sender has its
    // share of them filled, is not taken now: its sender repeats it until it is.
    const int32_t count = history.Count();
    // Joining a command to a record costs 9 bytes besides its text, and a record holds 255. With
    // 200 bytes present, a command of 45 makes 254 and fits; one of 46 starts a new record instead
    // of being cut by `set_text`.
    const bool own_record = count == 0 || history.Get(count - 1).sent ||
                            size_t(history.Get(count - 1).text_length) + cmd.text.size() >= 246;
    // With `first_tick` 100 and 20 records the newest tick is 119, so a record of its own becomes
    // tick 120.
    const int32_t tick = first_tick + count - (own_record ? 0 : 1);
    if (own_record && int64_t(tick) - next_tick >= unpublished_ticks_max) return;
    while (!c.unpublished.empty() && c.unpublished.front().first < next_tick) c.unpublished.pop_front();
    // Entries for published ticks were removed just above, so this sums only what the player still
    // has waiting. The limit keeps one player from filling the ticks ahead for everybody.
    int32_t held = 0;
    for (const auto& [t, bytes] : c.unpublished) held += bytes;
    const int32_t cost = int32_t(cmd.text.size()) + (own_record ? 0 : 9);
    if (held + cost > unpublished_bytes_per_player) return;
    // Counted only after all the tests have passed, so a command refused for lack of room can come
    // again under the same number.
    ++c.commands_taken;
    c.unpublished.emplace_back(tick, cost);
    if (own_record) {
        // Add returns true when it overwrote the oldest record. `first_tick` must then move up by
        // one, or every position in the ring would stand for the wrong tick.
        if (history.Add(tick, cmd.id, cmd.time, cmd.text)) ++first_tick;
        return;
    }
    ttickrecord& r = history.Get(count - 1);
    // A joined command is the byte \x01, then id and time as four little-endian bytes each, then
    // its text. The first command's id and time stay in the record's own fields.
    std::string text(r.text());
    text.push_back('\x01');
    char number[8];
    store_u32le(number, uint32_t(cmd.id));
    store_u32le(number + 4, uint32_t(cmd.time));
    text.append(number, 8);
    text += cmd.text;
    r.set_text(text);
}

void TServer::handle_tick_request(int32_t index, const uint8_t* body, size_t length) {
    int32_t t = 0;
    if (!decode_i32_body(body, length, t)) return;
    // `t` is the last tick the player holds, so -1 asks from the beginning. With `next_tick` 50, a
    // request of 44 sends 45 to 49 and one of 49 sends nothing. Ticks already overwritten in the
    // ring cannot be sent again.
    const int64_t from = int64_t(t) + 1;
    if (history.Count() == 0 || from < first_tick || from > int64_t(next_tick) - 1) return;
    SendTicks(int32_t(from), next_tick - 1, participants[size_t(index)]);
}

void TServer::handle_speed_step(int32_t index, const uint8_t* body, size_t length) {
    uint8_t byte = 0;
    if (!decode_u8_body(body, length, byte)) return;
    // The game's speed is the host's own player's to set.
    if (!is_host_player(index)) return;
    // The byte is a signed number of steps of 10: at rate 100, byte 254 is -2 and gives 80. The
    // clamp keeps the interval between 500 and 5 ms.
    tick_rate = std::clamp(tick_rate + 10 * int32_t(int8_t(byte)), 10, 1000);
    tick_interval_ms = interval_for_rate(tick_rate);
    SetTickInterval(tick_interval_ms);
}

// ---- ticks ---------------------------------------------------------------------------------------

void TServer::DoTick() {
    std::lock_guard guard(lock);
    switch (state.load()) {
        case host_chat_room: lobby_tick(); break;
        case host_load: load_tick(); break;
        case host_game: game_tick(); break;
        case host_find_server: candidate_tick(); break;
        default: break;
    }
}

void TServer::lobby_tick() {
    const uint64_t now = net_clock_ms();
    for (size_t i = 0; i < participants.size();) {
        if (now - participants[i].last_heard > lobby_timeout_ms) {
            // The name is copied because the entry is gone when the message is sent. Removing
            // first also means that only the remaining players get the message.
            const std::string name = participants[i].name;
            remove_human(i);
            ++players_version;
            Deliver(message_timed_out, name, 0);
        } else {
            // The index advances only when nothing was removed; after a removal the next entry has
            // moved into this place.
            ++i;
        }
    }
}

// Tells the players on every tick who has finished loading, so a lost notice is made good by the
// next one. Players who left count as finished, otherwise the game would never start without them.
void TServer::load_tick() {
    tphasenotice notice;
    notice.kind = 3;
    bool all = true;
    for (size_t i = 0; i < participants.size(); ++i) {
        const bool done = participants[i].loaded || participants[i].left;
        notice.flags[i] = done ? 1 : 0;
        all = all && done;
    }
    tmultidatagram record;
    encode_phase_notice(notice, record);
    send_to_humans(record);
    if (all) state = host_game;
}

// Publishes the next five ticks unless the host has to wait for a player, a lagging queue, a pause
// or its own closing. While it waits `next_tick` stands still, and so does the game on all
// machines.
void TServer::game_tick() {
    const uint64_t now = net_clock_ms();
    // The first call charges no time, and a long gap between two calls counts as one second at
    // most, so it cannot use up a player's whole budget at once.
    const uint64_t elapsed = last_game_tick_ms == 0 ? 0 : std::min<uint64_t>(now - last_game_tick_ms, 1000);
    last_game_tick_ms = now;
    tphasenotice notice;
    notice.kind = 4;
    bool waiting = false, lagging = false;
    for (size_t i = 0; i < participants.size(); ++i) {
        TClientInfo& h = participants[i];
        if (h.left) continue;
        if (now - h.last_heard >= game_wait_ms) {
            notice.flags[i] = 1;
            waiting = true;
        }
        // A full queue empties within a few frames once no ticks come. The time a player holds
        // the others back this way comes out of its budget, which the time it does not refills
        // at a tenth: a player that claims a full queue (or no longer takes ticks) can slow the
        // game by a tenth at most, never stop it.
        if (h.commands_held >= tick_rate * 3 / 2 && h.lag_budget_ms > 0) {
            // The threshold is one and a half seconds of ticks: at rate 100, a player that holds
            // 150 commands counts as lagging.
            lagging = true;
            h.lag_budget_ms -= int64_t(elapsed);
        } else {
            h.lag_budget_ms = std::min<int64_t>(lag_budget_max_ms, h.lag_budget_ms + int64_t(elapsed / 10));
        }
    }
    // One more notice goes out after the waiting ends, with no flag set, so the players learn that
    // nobody is waited for any more.
    if (waiting || was_waiting) {
        tmultidatagram record;
        encode_phase_notice(notice, record);
        send_to_humans(record);
    }
    was_waiting = waiting;
    if (waiting || lagging || paused || closing) return;
    const int64_t last = int64_t(next_tick) + 4;
    // Commands may have filled some of the five ticks already; the rest become empty records. With
    // `next_tick` 100 and records up to 102, this adds 103 and 104. A player gets a record for
    // every tick, so it can tell an empty tick from a lost one.
    while (int64_t(first_tick) + history.Count() - 1 < last)
        if (history.Add(first_tick + history.Count(), 0, 0, {})) ++first_tick;
    for (const TClientInfo& h : participants)
        if (!h.left) SendTicks(next_tick, next_tick + 4, h);
    next_tick += 5;
    // A host that took over in a host change offers itself to the players that do not follow it
    // yet: a player whose own change began late chooses it by its ticks, which outgrow any
    // candidate's.
    if (adopted) send_host_offers(true);
}

// ---- the program's host --------------------------------------------------------------------------

bool create_server() {
    return create_server_on_port(server_port > 0 && server_port <= 65535 ? uint16_t(server_port) : default_game_port);
}

bool create_server_on_port(uint16_t port) {
    // A host that is already running is kept, whatever port is asked for.
    if (multi_server) return true;
    auto host = std::make_unique<TServer>();
    host->name_setting = cut(server_name, server_name_field);
    const std::string profile = platform::wide_to_ansi(current_profile_name());
    host->profile_name = cut(registry_settings ? registry_settings->ReadString("MultiPlayerName", profile) : profile,
                             server_name_field);
    host->host_mod_name = mod_active ? mod_name : std::string();
    host->host_mod_version = mod_active ? mod_version_text : std::string();
    host->host_mod_version_value = mod_version_single;
    host->host_mod_crc = mod_pak_crc;
    host->port_setting = server_port;
    host->Create(true, port, false, host_tick_ms);
    multi_server = std::move(host);
    // The object is stored before this test, so stop_server can clear up a failed start. It skips
    // the farewell to the players when the host has failed.
    if (multi_server->failed()) {
        stop_server();
        return false;
    }
    server_local_port = multi_server->local_port();
    server_loopback_address = multi_server->loopback_address();
    return true;
}

void stop_server() {
    if (!multi_server) return;
    TServer& host = *multi_server;
    int active = 0;
    {
        std::lock_guard guard(host.lock);
        for (const TClientInfo& c : host.participants) active += c.active ? 1 : 0;
        // Only a running game with another active participant besides the host's own player needs
        // a farewell. The host's player is marked as confirmed at once, since the loop below waits
        // for all who have not left.
        if (!host.failed() && active > 1 && host.state == host_game && size_t(host.own_index) < host.participants.size()) {
            host.participants[size_t(host.own_index)].closing_confirmed = 1;
            // From here on no tick goes out: the players choose the new host from what they hold.
            host.closing = true;
        } else {
            active = 0;
        }
    }
    if (active > 1) {
        // Repeats the notice for up to 20 rounds of 100 ms, about two seconds, and stops as soon
        // as all players have confirmed.
        for (int round = 0; round < 20 && !host.all_closed; ++round) {
            // The addresses are copied under the lock, but sending and sleeping happen without it.
            // The confirmations arrive through ReceiveDatagram, which needs the same lock, so
            // holding it here would keep `all_closed` from being set.
            std::vector<tipv4address> to;
            {
                std::lock_guard guard(host.lock);
                for (const TClientInfo& c : host.participants)
                    if (!c.left) to.push_back(c.address);
            }
            for (const tipv4address& a : to) {
                tmultidatagram record;
                encode_empty(msg::host_closing, record);
                host.Send(a, record);
            }
            for (int wait = 0; wait < 2 && !host.all_closed; ++wait) platform::sleep_ms(50);
        }
    }
    // `host` refers to the object that `multi_server` owns, so it must not be used after the reset
    // below.
    host.Stop();
    multi_server.reset();
    server_local_port = 0;
    server_loopback_address = {};
}

}  // namespace vnta
