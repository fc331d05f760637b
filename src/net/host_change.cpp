#include "net/host_change.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "base/log_channels.hpp"
#include "net/messages.hpp"
#include "net/session_host.hpp"
#include "platform/error.hpp"

namespace vnta {

namespace {

bool same_host_ip(const tipv4address& a, const tipv4address& b) {
    return address_is_ipv4(a) && address_is_ipv4(b) && address_endpoint(a).address == address_endpoint(b).address;
}

// The player's answer to an offer: the ticks it holds, the strings the old host confirmed and the
// message items it holds.
void answer_offer(TMulti& m, const tipv4address& to) {
    tofferanswer a;
    {
        std::lock_guard guard(m.CommandLock);
        a.last_tick = m.LastAddedTick;
    }
    {
        std::lock_guard guard(m.MessageLock);
        a.strings_confirmed = m.StringsAcked;
        a.items_held = int32_t(m.message_items.size());
    }
    tmultidatagram record;
    encode_offer_answer(a, record);
    m.Send(to, record);
}

void take_offer(TMulti& m, const tipv4address& sender, const tmultidatagram& record) {
    thostoffer offer;
    if (!decode_host_offer(record.body(), body_length(record), offer)) return;
    if (offer.candidate_index < 0 || offer.candidate_index >= multi_max_players) return;
    {
        std::lock_guard guard(m.PlayerLock);
        if (offer.candidate_index >= m.def.player_count) return;
        tipv4address named;
        named.bytes = m.def.players[size_t(offer.candidate_index)].address;
        if (!same_host_ip(named, sender)) return;
    }
    thostcandidate& c = m.candidates[size_t(offer.candidate_index)];
    c.answered = offer.answered;
    c.tick = offer.next_tick;
    c.address = sender;
    answer_offer(m, sender);
}

// A batch or notice from the chosen candidate: it is the host now.
void adopt_winner(TMulti& m, const tipv4address& sender) {
    const int32_t best = m.BestServer;
    if (best < 0 || best >= multi_max_players || !same_address(sender, m.candidates[size_t(best)].address)) return;
    m.SetServerAddress(sender);
    m.ServerPlayer = best;
    if (multi_server) {
        multi_server->state = host_stopped;
        stop_server();
    }
    m.LastServerTime = net_clock_ms();
    m.ServerLost = false;
}

}  // namespace

void install_host_change() {
    client_hooks.host_lost = [](TMulti& m, const tipv4address&) {
        if (m.ServerLost) return;  // a second notice during the change
        LoseHost(m, false);
        AnnounceHostLost(m);
    };
    client_hooks.host_change = host_change_datagram;
    client_hooks.host_choice = host_choice_tick;
}

void LoseHost(TMulti& m, bool closing) {
    if (m.ServerLost) {
        m.SendStatus();
        return;
    }
    const int32_t own = [&] {
        std::lock_guard guard(m.PlayerLock);
        return m.def.own_player;
    }();
    const int32_t old_host = m.ServerPlayer;
    if (closing && own == old_host) {
        m.SetJoined(false);
        return;
    }
    if (multi_server && own != old_host) {
        // Only the host's own player's program runs a host in a game.
        log_write(log_channel_multi, "Host change: a local host while player " + std::to_string(own) +
                                         " is not the host's player " + std::to_string(old_host));
        return;
    }
    m.candidates = {};
    if (closing && old_host >= 0 && old_host < multi_max_players) {
        std::lock_guard guard(m.PlayerLock);
        m.def.players[size_t(old_host)].present = 0;
        m.def.players[size_t(old_host)].address = {};
    }
    m.choice_time = net_clock_ms();
    m.BestServer = -1;
    m.ServerLost = true;
    m.SendStatus();
    if (multi_server) {
        // This program hosts the game: its host becomes a candidate of this change, with nothing
        // left of an earlier one (a first change adopted it).
        TServer& host = *multi_server;
        std::lock_guard guard(host.lock);
        host.adopted = false;
        host.host_dropped = closing;
        host.old_host_index = old_host;
        for (TClientInfo& c : host.participants) c.answered = c.confirmed = c.following = 0;
        host.state = host_find_server;
    } else if (create_host_change_server()) {
        BecomeHost(m, closing);
    }
}

void AnnounceHostLost(TMulti& m) {
    bool league;
    std::vector<tipv4address> to;
    {
        std::lock_guard guard(m.PlayerLock);
        league = m.def.league != 0;
        for (int32_t i = 0; i < m.def.player_count && i < multi_max_players; ++i) {
            tipv4address a;
            a.bytes = m.def.players[size_t(i)].address;
            if (address_is_ipv4(a)) to.push_back(a);
        }
    }
    if (league && client_hooks.send_league_report) client_hooks.send_league_report();
    for (const tipv4address& a : to) {
        tmultidatagram record;
        encode_empty(msg::host_lost, record);
        m.Send(a, record);
    }
}

bool create_host_change_server() {
    if (multi_server) return true;
    auto host = std::make_unique<TServer>();
    host->Create(false, 0, true, host_tick_ms);
    multi_server = std::move(host);
    if (multi_server->failed()) {
        multi_server.reset();
        return false;
    }
    server_local_port = multi_server->local_port();
    server_loopback_address = multi_server->loopback_address();
    return true;
}

void BecomeHost(TMulti& m, bool closing) {
    if (!multi_server) return;
    TServer& host = *multi_server;
    std::lock_guard host_guard(host.lock);
    host.tick_rate = host_start_tick_rate;
    host.tick_interval_ms = TServer::interval_for_rate(host.tick_rate);
    host.SetTickInterval(host.tick_interval_ms);
    std::array<int32_t, 12> sequences{};
    {
        std::lock_guard guard(m.CommandLock);
        sequences = m.tick_sequences;
        const int32_t count = m.CommandsHist.Count();
        host.first_tick = m.LastAddedTick - count + 1;
        host.next_tick = m.LastAddedTick;
        host.host_dropped = closing;
        host.history.Clear();
        for (int32_t i = 0; i < count; ++i) {
            const ttickrecord& r = m.CommandsHist.Get(i);
            if (i == 0 && r.tick != host.first_tick) throw Exception("Assertion failure: host change history");
            host.history.Add(r.tick, r.id, r.time, r.text());
            // Published already: a command goes into a tick of its own, never into one that
            // players may hold (they would skip it).
            host.history.Get(host.history.Count() - 1).sent = 1;
        }
        if (count == 0) host.first_tick = host.next_tick = std::max(m.LastAddedTick, 0);
    }
    {
        std::lock_guard guard(m.PlayerLock);
        host.participants.clear();
        const int32_t count = std::clamp(m.def.player_count, 0, multi_max_players);
        for (int32_t i = 0; i < count; ++i) {
            const tmultiplayer& p = m.def.players[size_t(i)];
            TClientInfo c;
            // A computer player sends nothing: it counts as left, so the tick never waits for it.
            c.active = p.present && !p.computer ? 1 : 0;
            c.left = c.active ? 0 : 1;
            c.address.bytes = p.address;
            c.public_address = c.address;
            c.last_heard = net_clock_ms();
            // Every player's commands continue where the published ticks left them.
            c.commands_taken = sequences[size_t(i)];
            c.name = p.name;
            c.id = p.id;
            c.computer = p.computer;
            host.participants.push_back(std::move(c));
        }
        host.own_index = m.def.own_player;
    }
    host.old_host_index = m.ServerPlayer;
    host.adopted = false;
    host.state = host_find_server;
    host.receiving = true;
    host.ticking = true;
}

int32_t choose_host(const std::array<thostcandidate, 12>& candidates) {
    int32_t best = -1;
    for (int32_t i = 0; i < int32_t(candidates.size()); ++i) {
        const thostcandidate& c = candidates[size_t(i)];
        if (c.answered <= 0) continue;
        if (best < 0 || c.tick > candidates[size_t(best)].tick) best = i;
    }
    return best;
}

void host_choice_tick(TMulti& m) {
    const uint64_t now = net_clock_ms();
    const int32_t best = choose_host(m.candidates);
    if (best != m.BestServer) {
        m.BestServer = best;
        m.choice_time = now;
        return;
    }
    int32_t own, players = 0;
    {
        std::lock_guard guard(m.PlayerLock);
        own = m.def.own_player;
        for (int32_t i = 0; i < m.def.player_count && i < multi_max_players; ++i)
            if (m.def.players[size_t(i)].present && !m.def.players[size_t(i)].computer) ++players;
    }
    if (best < 0 || best != own || now - m.choice_time <= host_choice_hold_ms || !multi_server) return;
    // Every player still in the game must have answered the own candidate: until then a player
    // whose candidate holds more ticks may not have been heard yet (a slow program), and two
    // candidates would each adopt themselves. A player that never answers (its program has gone)
    // holds the choice up for a while only.
    if (m.candidates[size_t(best)].answered < players && now - m.choice_time <= host_choice_wait_ms) return;
    multi_server->adopted = true;
    m.SetServerAddress(m.candidates[size_t(best)].address);
    m.ServerPlayer = best;
    m.LastServerTime = now;
    m.ServerLost = false;
}

void host_change_datagram(TMulti& m, const tipv4address& sender, const tmultidatagram& record) {
    const msg type = msg(record.type());
    if (!m.ServerLost) {
        if (type == msg::host_closing) LoseHost(m, true);
        return;
    }
    switch (type) {
        case msg::tick_batch:
        case msg::phase_notice: adopt_winner(m, sender); return;
        case msg::host_closing: m.SendStatus(); return;
        case msg::host_offer: take_offer(m, sender, record); return;
        default: return;
    }
}

// ---- the candidate host (TServer state 6) --------------------------------------------------------

void TServer::candidate_tick() {
    if (adopted) {
        if (host_dropped) {
            const TClientInfo* old = participant(old_host_index);
            Deliver(message_left, old ? old->name : std::string(), old ? old->id : 0);
        }
        const TClientInfo* own = participant(own_index);
        Deliver(message_new_host, own ? own->name : std::string(), own ? own->id : 0);
        for (TClientInfo& c : participants) c.following = 0;
        state = host_game;
        return;
    }
    send_host_offers(false);
}

void TServer::send_host_offers(bool adopted_host) {
    thostoffer offer;
    offer.candidate_index = own_index;
    for (const TClientInfo& c : participants) offer.answered += c.answered ? 1 : 0;
    offer.next_tick = next_tick;
    for (const TClientInfo& c : participants) {
        if (c.left || !address_is_ipv4(c.address) || (adopted_host && c.following)) continue;
        tmultidatagram record;
        encode_host_offer(offer, record);
        Send(c.address, record);
    }
}

void TServer::handle_offer_answer(int32_t index, const uint8_t* body, size_t length) {
    tofferanswer a;
    if (!decode_offer_answer(body, length, a)) return;
    TClientInfo& c = participants[size_t(index)];
    if (c.answered) return;
    c.answered = 1;
    c.confirmed = 1;
    c.strings_taken = std::max(a.strings_confirmed, 0);
    // The player's message list continues at the count it holds: new items keep the indices it
    // expects. The places before are never sent again, so they are not kept.
    if (a.items_held >= 0 && a.items_held <= 65535 && c.message_count() < a.items_held) {
        c.messages.clear();
        c.messages_first = a.items_held;
    }
}

void TServer::handle_host_confirm(int32_t index, const uint8_t* body, size_t length) {
    int32_t host_index = 0;
    if (!decode_host_confirm(body, length, host_index)) return;
    TClientInfo& c = participants[size_t(index)];
    if (c.answered) c.confirmed = host_index == own_index ? 1 : 0;
}

}  // namespace vnta
