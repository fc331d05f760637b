// The session client's side of the lockstep exchange: own commands go to the host until they come
// back in a tick; received ticks queue in Commands for the game's tick wait; strings (chat, pause)
// go through the string channel until the host has taken them; lobby changes repeat until
// confirmed.
#include "net/lockstep.hpp"

#include <algorithm>
#include <mutex>

#include "base/byte_order.hpp"
#include "net/session_client.hpp"
#include "platform/error.hpp"

namespace vnta {

namespace {

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}
std::string_view trim_left(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}
std::string_view trim(std::string_view s) { return trim_left(trim_right(s)); }

// Index 0 gives '0', 9 gives '9', and 10 and 11 run on into ':' and ';'. One character per player
// lets chat_recipients look for duplicates with a plain find.
char recipient_char(int32_t index) { return char('0' + index); }

}  // namespace

// ---- the pure parts ------------------------------------------------------------------------------

bool command_text_allowed(std::string_view text) {
    // The cast matters where char is signed: a byte from 128 up would otherwise be negative, count
    // as below 32 and refuse accented text.
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 32; });
}

// The search for the next join starts behind the 8 binary bytes of id and time. An id such as
// sequence 1 holds a byte 1 itself and must not be taken for a join.
bool split_tick_entry(std::string_view text, int32_t id, int32_t time, std::vector<tlockstepcommand>& out) {
    out.clear();
    size_t pos = 0;
    for (;;) {
        const size_t end = text.find('\x01', pos);
        out.push_back({id, time, std::string(text.substr(pos, end == std::string_view::npos ? text.size() - pos : end - pos))});
        if (end == std::string_view::npos) return true;
        // 9 is the joining byte plus id and time. For "AB", a join and "CD" the text has 13 bytes:
        // end is 2, 11 bytes remain, the id is read at 3, the time at 7, and the next text starts
        // at 11.
        if (text.size() - end < 9) return false;
        id = load_i32le(text.data() + end + 1);
        time = load_i32le(text.data() + end + 5);
        pos = end + 9;
    }
}

// `sequences` is changed in place even when the result is false, so a caller that may still drop
// the whole batch must pass a copy, as handle_tick_batch does.
bool read_tick_entry(const ttickentry& entry, std::array<int32_t, 12>& sequences,
                     std::vector<tlockstepcommand>& out) {
    out.clear();
    if (entry.text.empty()) {
        out.push_back({0, 0, {}});
        return true;
    }
    std::vector<tlockstepcommand> split;
    // A tail that is no whole join (a byte 1 without the 8 bytes behind it) is not read; the
    // commands before it are.
    bool whole = split_tick_entry(entry.text, entry.id, entry.time, split);
    for (tlockstepcommand& c : split) {
        // The top 4 bits hold the player number, the lower 28 the sequence. 0x30000005 is player 3
        // with sequence 5; it is taken only when sequences[2] is 4.
        const uint32_t player = uint32_t(c.id) >> 28;
        const int32_t sequence = int32_t(uint32_t(c.id) & 0x0FFFFFFFu);
        if (player < 1 || player > sequences.size() || int64_t(sequence) != int64_t(sequences[player - 1]) + 1 ||
            !command_text_allowed(c.text)) {
            whole = false;
            continue;
        }
        // Only a taken command advances the sequence, so the same id a second time, in this entry
        // or a later tick, is refused.
        sequences[player - 1] = sequence;
        out.push_back(std::move(c));
    }
    // A tick must leave at least one record, or it would be missing from Commands.
    if (out.empty()) out.push_back({0, 0, {}});
    return whole;
}

// With limit 8, "hello big world" gives "hello...", "big" and "world": the first head is "hello
// bi" and is cut at its space, then "big worl" is cut the same way, and "world" fits whole.
std::vector<std::string> chat_pieces(std::string_view text, size_t limit) {
    // A limit of 0 would never shorten the rest and the loop would not end.
    limit = std::max<size_t>(limit, 1);
    std::vector<std::string> pieces;
    std::string_view rest = text;
    bool cut_any = false;
    while (rest.size() > limit) {
        const std::string_view head = rest.substr(0, limit);
        const size_t space = head.rfind(' ');
        std::string_view piece;
        if (space != std::string_view::npos) {
            piece = trim_right(head.substr(0, space));
            rest = trim_left(rest.substr(space + 1));
        } else {
            piece = trim_right(head);
            rest = trim_left(rest.substr(limit));
        }
        // A head whose only space is its first character leaves nothing before the cut. The rest
        // has still lost that space, so the loop goes on without adding a piece.
        if (piece.empty()) continue;
        pieces.emplace_back(piece);
        if (!cut_any) pieces.back() += "...";
        cut_any = true;
    }
    rest = trim_right(rest);
    if (!rest.empty()) pieces.emplace_back(rest);
    return pieces;
}

// ---- senders (main thread) -----------------------------------------------------------------------

void TMulti::SendGameString(std::string_view text) {
    if (text.empty()) return;
    if (text.size() > game_string_max) throw Exception("Game message longer than 255 chars");
    {
        // The sequence number is drawn and the record added under one lock, so MyCommands stays in
        // sequence order, the order in which read_tick_entry demands a player's ids.
        std::lock_guard guard(CommandLock);
        ++CommandSeq;
        ttickrecord r;
        r.tick = 0;
        // PlayerBits fills the top bits, the sequence the lower 28. The id identifies the command
        // when it comes back in a tick.
        r.id = int32_t(uint32_t(PlayerBits.load()) | (uint32_t(CommandSeq) & 0x0FFFFFFFu));
        r.time = int32_t(uint32_t(net_clock_ms()));
        r.set_text(text);
        MyCommands.Add(r);
    }
    Wake();
}

// `tick` is the last tick held, not the first one missing: handle_tick_batch passes LastAddedTick.
void TMulti::RequestTicks(int32_t tick) {
    tmultidatagram record;
    encode_i32_body(msg::tick_request, tick, record);
    Send(ServerAddress(), record);
}

// Sends one queued string and leaves it in the queue, so send_strings can repeat it. The item's
// index is its position in `strings`, which therefore has to stay fixed.
void TMulti::SendStringItem(int32_t index) {
    tstringmsg s;
    s.index = index;
    {
        std::lock_guard guard(MessageLock);
        if (index < 0 || size_t(index) >= strings.size()) return;
        s.text = strings[size_t(index)].substr(0, string_text_field);
    }
    tmultidatagram record;
    encode_string(s, record);
    Send(ServerAddress(), record);
}

void TMulti::QueueString(const std::string& text) {
    int32_t index;
    {
        std::lock_guard guard(MessageLock);
        strings.push_back(text.substr(0, game_string_max));
        index = int32_t(strings.size()) - 1;
    }
    // SendStringItem takes MessageLock itself, so it is called only after the block above has
    // released it.
    SendStringItem(index);
}

void TMulti::Pause() { QueueString("#PAUSE#"); }
void TMulti::Unpause() { QueueString("#UNPAUSE#"); }

// The text is not cut into chat pieces here. With three players the string starts with "012" and
// the byte 1, which separates the recipients from the text.
void TMulti::SendChatToAll(const std::string& text) {
    std::string s;
    for (int32_t i = 0; i < MultiDef.player_count && i < multi_max_players; ++i) s.push_back(recipient_char(i));
    s.push_back('\x01');
    s += text;
    QueueString(s);
}

// Builds the list of player characters that stands before the byte 1. With spectator_rule, a
// spectator writes to everyone, and a player writes to the players of the chosen colours and to
// all spectators. Without it, only membership in a colour counts and spectators get no special
// treatment.
std::string TMulti::chat_recipients(bool spectator_rule) const {
    const int32_t count = std::clamp(MultiDef.player_count, 0, multi_max_players);
    const int32_t own = MultiDef.own_player;
    const bool own_valid = own >= 0 && own < count;
    std::string r;
    auto add = [&](int32_t i) {
        // Out-of-range indices and repeats are dropped here, so the loops below may offer a player
        // more than once.
        if (i >= 0 && i < count && r.find(recipient_char(i)) == std::string::npos) r.push_back(recipient_char(i));
    };
    if (spectator_rule && own_valid && MultiDef.players[size_t(own)].spectator) {
        for (int32_t i = 0; i < count; ++i) add(i);
        return r;
    }
    // -1 matches none of the colours 1..8, so without a valid own player only flagged colours are
    // chosen.
    const int32_t own_side = own_valid ? MultiDef.players[size_t(own)].colour : -1;
    for (int32_t c = 1; c <= 8; ++c) {
        const tmulticolour& colour = MultiDef.Colors[size_t(c)];
        if (colour.player_count <= 0 || !(colour.flag || c == own_side)) continue;
        const int32_t n = std::min(colour.player_count, multi_max_players);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t p = colour.players[size_t(k)];
            if (p < 0 || p >= count) continue;
            if (!spectator_rule || !MultiDef.players[size_t(p)].spectator) add(p);
        }
    }
    if (spectator_rule)
        for (int32_t i = 0; i < count; ++i)
            if (MultiDef.players[size_t(i)].spectator) add(i);
    return r;
}

void TMulti::SendChat(const std::string& text) {
    const int32_t own = MultiDef.own_player;
    // Nothing is sent unless the own player's entry is in range and is marked present or as a
    // spectator.
    if (own < 0 || own >= multi_max_players) return;
    const tmultiplayer& me = MultiDef.players[size_t(own)];
    if (!me.present && !me.spectator) return;
    std::string name = player_name.substr(0, player_name_field);
    std::erase(name, '\r');
    const std::string prefix = chat_recipients(true) + '\x01' + "[" + name + "#0]  ";
    // Each piece must fit the string channel whole, with the first piece's "...": a long prefix
    // shortens the pieces instead of losing their ends.
    const size_t room = string_text_field > prefix.size() + 3 ? string_text_field - prefix.size() - 3 : 1;
    for (const std::string& piece : chat_pieces(text, std::min(chat_piece_max, room))) {
        const std::string_view p = trim(piece);
        if (p.empty()) continue;
        QueueString((prefix + std::string(p)).substr(0, game_string_max));
    }
}

void TMulti::SendToAllies(const std::string& text) {
    std::string s = chat_recipients(false);
    s.push_back('\x01');
    s += text;
    QueueString(s);
}

void TMulti::SendLobbyChange(uint8_t kind, int32_t a, int32_t b, int32_t c, const std::string& text) {
    {
        // As with commands, the number and the queue entry are made under one lock, so the list
        // stays in LobbySeq order.
        std::lock_guard guard(ChangeLock);
        ++LobbySeq;
        pending_changes.push_back({kind, LobbySeq, a, b, c, text.substr(0, game_string_max)});
    }
    Wake();
}

// ---- the client thread's sends -------------------------------------------------------------------

void TMulti::send_own_commands() {
    // The commands are copied under the lock and sent after it is released, so the network call
    // does not hold up SendGameString. Each call sends everything still in MyCommands;
    // handle_tick_batch removes a command when it returns in a tick.
    std::vector<towncommand> out;
    {
        std::lock_guard guard(CommandLock);
        out.reserve(size_t(MyCommands.Count()));
        for (int32_t i = 0; i < MyCommands.Count(); ++i) {
            const ttickrecord& r = MyCommands.Get(i);
            out.push_back({r.id, r.time, std::string(r.text())});
        }
    }
    for (const towncommand& c : out) {
        tmultidatagram record;
        encode_own_command(c, record);
        Send(ServerAddress(), record);
    }
}

void TMulti::send_strings() {
    int32_t first, count;
    {
        std::lock_guard guard(MessageLock);
        // StringsAcked is the index of the first string to repeat. With 5 strings and a value of
        // 3, items 3 and 4 go out again.
        first = StringsAcked;
        count = int32_t(strings.size());
    }
    for (int32_t i = first; i < count; ++i) SendStringItem(i);
}

void TMulti::resend_changes() {
    // Changes go out in queue order and stay in pending_changes, so the next call repeats them.
    std::vector<tlobbychange> out;
    {
        std::lock_guard guard(ChangeLock);
        out.assign(pending_changes.begin(), pending_changes.end());
    }
    for (const tlobbychange& c : out) {
        tmultidatagram record;
        encode_lobby_change(c, record);
        Send(ServerAddress(), record);
    }
}

// ---- received ticks ------------------------------------------------------------------------------

void TMulti::handle_tick_batch(const uint8_t* body, size_t length) {
    ttickbatch batch;
    if (!decode_tick_batch(body, length, batch)) return;
    // This bound keeps every `first_tick + i` below within int32.
    if (int64_t(batch.first_tick) + int64_t(batch.entries.size()) > int64_t(INT32_MAX)) return;
    std::vector<std::pair<int32_t, int32_t>> sequences;  // player index, sequence
    int32_t request = 0;
    bool gap = false;
    {
        std::lock_guard guard(CommandLock);
        const int32_t before = LastAddedTick;
        // Ticks are taken only without a hole. If 10 is the last one held, a batch from 12 is
        // dropped and 10 is requested, while one from 9 is used from tick 11 on.
        if (int64_t(before) + 1 < int64_t(batch.first_tick)) {
            gap = true;
            request = before;
        } else {
            // Every peer reads a tick the same way: what it cannot read, or what the host cannot
            // have joined there (an id out of its player's sequence), is left out and counted; the
            // tick itself is always taken.
            std::array<int32_t, 12> taken = tick_sequences;
            // Reading everything before storing anything lets the size check below refuse the
            // batch as a whole; `taken` is a copy for the same reason.
            std::vector<std::vector<tlockstepcommand>> ticks(batch.entries.size());
            int32_t refused = 0;
            size_t total = 0;
            for (size_t i = 0; i < batch.entries.size(); ++i) {
                if (batch.first_tick + int32_t(i) <= before) continue;  // a tick already held is skipped whole
                // Counts ticks with something left out, not single commands.
                if (!read_tick_entry(batch.entries[i], taken, ticks[i])) ++refused;
                total += ticks[i].size();
            }
            if (int64_t(Commands.Count()) + int64_t(total) > commands_held_max)
                return;  // the game has not consumed what it holds; the next batch asks again
            tick_sequences = taken;
            commands_refused += refused;
            for (size_t i = 0; i < ticks.size(); ++i) {
                const int32_t t = batch.first_tick + int32_t(i);
                if (t <= before) continue;
                const ttickentry& e = batch.entries[i];
                LastAddedTick = t;
                for (const tlockstepcommand& c : ticks[i]) {
                    if (c.id != 0) sequences.emplace_back(int32_t((uint32_t(c.id) >> 28) - 1), int32_t(uint32_t(c.id) & 0x0FFFFFFFu));
                    ttickrecord r;
                    r.tick = t;
                    r.id = c.id;
                    r.time = c.time;
                    r.set_text(c.text);
                    Commands.Add(r);
                    // The own command has come back in a tick, so it leaves the resend list. An id
                    // of 0 marks the empty tick and matches nothing.
                    if (c.id != 0)
                        for (int32_t k = 0; k < MyCommands.Count(); ++k)
                            if (MyCommands.Get(k).id == c.id) {
                                MyCommands.Delete(k);
                                break;
                            }
                }
                // The whole tick, all its commands, for a new host to publish again.
                CommandsHist.Add(t, e.text.empty() ? 0 : e.id, e.text.empty() ? 0 : e.time, e.text);
            }
        }
    }
    if (gap) {
        // The request is sent after CommandLock is released.
        RequestTicks(request);
        return;
    }
    // PlayerLock is taken only after CommandLock is released, so the two are not nested here.
    // Sequences were collected in tick order, so a player's last one stands. A batch with no new
    // tick still resets NoResponse.
    std::lock_guard guard(PlayerLock);
    for (const auto& [player, sequence] : sequences) def.players[size_t(player)].last_command_seq = sequence;
    for (tmultiplayer& p : def.players) p.NoResponse = 0;
    WaitNoResponse = false;
}

}  // namespace vnta
