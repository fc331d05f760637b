/*
 * Runs the game list as a small state machine on a worker thread: Start wakes it, one round posts
 * the list request, the following rounds each send one probe, and the last probe or a bad reply
 * puts it back to sleep. Answers come back on another thread, are matched against the probe list,
 * and end up in the shared server list. That list is kept fresh by the upkeep call, which
 * re-probes and drops entries. State moves through atomics, while settings, HTTP client, probe
 * list and league maps each have their own mutex. The free functions at the end publish one shared
 * thread object to the rest of the program.
 */
#include "net/master_server.hpp"

#include <algorithm>
#include <charconv>
#include <exception>
#include <unordered_set>

#include "base/main_ini.hpp"
#include "base/mod_state.hpp"
#include "base/services.hpp"
#include "base/thread_error_slots.hpp"
#include "net/game_start.hpp"
#include "net/messages.hpp"
#include "net/session_client.hpp"
#include "net/session_host.hpp"
#include "platform/error.hpp"
#include "world/game_globals.hpp"

namespace vnta {

// ---- TMSServers ----------------------------------------------------------------------------------

std::unique_ptr<tserverentry> TMSServers::Delete(size_t index) {
    // Takes no lock itself, so the caller must already hold the write lock; UpkeepList calls it
    // that way. An index past the end gives a null pointer and leaves the list alone.
    if (index >= entries_.size()) return nullptr;
    std::unique_ptr<tserverentry> entry = std::move(entries_[index]);
    entries_.erase(entries_.begin() + std::ptrdiff_t(index));
    return entry;
}

bool TMSServers::Add(std::unique_ptr<tserverentry> entry) {
    std::unique_lock guard(lock_);
    // A null entry is refused because Get, Copy and AddOrUpdate dereference every element without
    // checking.
    if (!entry || entries_.size() >= master_servers_max) return false;
    entries_.push_back(std::move(entry));
    return true;
}

// Expects the write lock to be held. Clearing probe_sent is what tells UpkeepList that the probe
// was answered; without it the entry would be dropped once the grace time ran out.
void TMSServers::update_locked(tserverentry& e, uint32_t max_players, uint32_t players, uint64_t now) {
    e.max_players = max_players;
    e.players = players;
    e.expiry = now + master_entry_life_ms;
    // Without a pending probe the old round trip stays. The difference is capped before the cast
    // so that a very long wait cannot turn into a negative number.
    if (e.probe_sent != 0) e.round_trip = int32_t(std::min<uint64_t>(now - e.probe_sent, INT32_MAX));
    e.probe_sent = 0;
}

void TMSServers::Update(size_t index, uint32_t max_players, uint32_t players, uint64_t now) {
    std::unique_lock guard(lock_);
    if (index < entries_.size()) update_locked(*entries_[index], max_players, players, now);
}

// Entries are compared by their text with the port, so two games on one machine with different
// ports stay separate. For a known game just the counts, expiry and probe state are refreshed; its
// name, mod and password fields keep their first values, and the new entry is discarded. A new
// game is silently dropped when the list is full.
void TMSServers::AddOrUpdate(std::unique_ptr<tserverentry> entry, uint64_t now) {
    if (!entry) return;
    std::unique_lock guard(lock_);
    const std::string key = address_to_text(entry->address, true);
    for (auto& e : entries_) {
        if (address_to_text(e->address, true) == key) {
            update_locked(*e, entry->max_players, entry->players, now);
            return;
        }
    }
    if (entries_.size() < master_servers_max) entries_.push_back(std::move(entry));
}

// The copies are made under the shared lock and stay valid after entries are later deleted or
// cleared.
std::vector<tserverentry> TMSServers::Copy() const {
    std::shared_lock guard(lock_);
    std::vector<tserverentry> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(*e);
    return out;
}

void TMSServers::Clear() {
    std::unique_lock guard(lock_);
    entries_.clear();
}

// ---- the thread ----------------------------------------------------------------------------------

TMasterServerThread::TMasterServerThread(TMulti& session)
    : session_(session),
      disabled_(master_disabled || master_server_url.empty()),
      client_(platform::make_http_client({master_http_timeout_ms, master_http_timeout_ms, false})),
      generator_(std::random_device{}()) {
    // The settings are filled in before the thread exists, so its first read needs no lock here.
    // The thread is started last, when every member it uses is built.
    settings_ = settings_now();
    thread_ = std::thread([this] { Execute(); });
}

TMasterServerThread::~TMasterServerThread() { Terminate(); }

void TMasterServerThread::Terminate() {
    {
        // The flag is set under the mutex that the idle wait uses. Otherwise it could change
        // between the thread's check and its sleep, the notification would be lost, and the join
        // would never return.
        std::lock_guard guard(state_mutex_);
        terminate_ = true;
    }
    wake_.notify_all();
    // A second call finds the thread no longer joinable and does nothing. The id check keeps the
    // thread from joining itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

TMasterServerThread::trequestsettings TMasterServerThread::settings_now() const {
    trequestsettings s;
    s.master_url = master_server_url;
    s.league_url = league_url;
    s.version = program_version;
    s.mod_folder = mod_folder_name;
    s.server_port = server_port;
    return s;
}

void TMasterServerThread::Start() {
    if (disabled_) return;
    // Start is called repeatedly on the main thread, which makes it the place to hand over a map
    // list that the worker has fetched meanwhile.
    TakeLeagueMaps();
    {
        std::lock_guard guard(state_mutex_);
        settings_ = settings_now();
        // Nothing else clears probing_. Left set from the previous round, it would make Execute go
        // on probing the old list instead of requesting a new one.
        probing_ = false;
        state_ = master_active;
    }
    wake_.notify_all();
}

void TMasterServerThread::StopListing() {
    if (disabled_) return;
    uint8_t active = master_active;
    // The exchange succeeds only from the active state, so an idle thread is not woken just to
    // stop again. The expected value needs a variable because a failed exchange overwrites it.
    state_.compare_exchange_strong(active, master_stop);
}

void TMasterServerThread::Execute() {
    if (disabled_) return;
    try {
        while (!terminate_) {
            {
                // State 0: the thread suspends itself until Start or Terminate.
                std::unique_lock guard(state_mutex_);
                wake_.wait(guard, [this] { return terminate_ || state_ != master_idle; });
            }
            if (terminate_) break;
            uint8_t stop = master_stop;
            // Stop is checked before probing, since probing_ is still set after the last probe.
            // The exchange goes to idle only if the state is still stop, so a Start that has just
            // made it active is not lost.
            if (state_.compare_exchange_strong(stop, master_idle)) {
                // the round ends here
            } else if (probing_) {
                ProbeNextEntry();
            } else {
                RequestList();
            }
            // One tick of sleep per round spaces the probes out instead of sending the whole list
            // in a burst.
            sleep_tick();
        }
    } catch (const std::exception& error) {
        // An exception ends the thread for good; its text is left in the slot for this thread.
        thread_error_texts.set(ErrorSlot::master_server_thread, error.what());
    }
}

// Gives 4 to 13. The generator is shared between threads, so callers of both draw functions hold
// client_mutex_.
int32_t TMasterServerThread::draw_seed() {
    std::uniform_int_distribution<int32_t> d(0, 9);
    return 4 + d(generator_);
}

uint32_t TMasterServerThread::draw_keepalive() {
    std::uniform_int_distribution<uint32_t> d(0, 99999);
    return d(generator_);
}

tpostresult TMasterServerThread::PostForm(const std::string& url, const platform::HttpForm& form) {
    // The mutex is not recursive: callers that draw a seed or keepalive must release it before
    // they get here. A request on one thread also waits for a request running on another.
    std::lock_guard guard(client_mutex_);
    return post_with_retries(*client_, url, form, retry_count_);
}

void TMasterServerThread::RequestLeagueMaps(const trequestsettings& s) {
    uint32_t keepalive;
    {
        std::lock_guard guard(client_mutex_);
        keepalive = draw_keepalive();
    }
    const platform::HttpForm form = {{"ACTION", "MAPS"},
                                     {"PVER", std::to_string(protocol_number)},
                                     {"VER", s.version},
                                     {"MOD", s.mod_folder},
                                     {"KEEPALIVE", std::to_string(keepalive)}};
    const tpostresult r = PostForm(s.league_url, form);
    // On failure league_maps_fetched_ stays false, so the next list request tries again.
    if (r.failed || !is_ok_reply(r.reply)) return;
    std::vector<std::string> maps;
    split_reply_list(reply_payload(r.reply), maps);
    {
        // The list is parked here instead of going straight into allow_list_cb, which
        // TakeLeagueMaps replaces on the main thread.
        std::lock_guard guard(league_maps_mutex_);
        league_maps_ = std::move(maps);
        league_maps_ready_ = true;
    }
    league_maps_fetched_ = true;
}

bool TMasterServerThread::TakeLeagueMaps() {
    std::lock_guard guard(league_maps_mutex_);
    if (!league_maps_ready_) return false;
    league_maps_ready_ = false;
    allow_list_cb = std::make_unique<NameList>(std::move(league_maps_));
    league_maps_.clear();
    return true;
}

void TMasterServerThread::RequestList() {
    trequestsettings s;
    {
        std::lock_guard guard(state_mutex_);
        // Works on a copy, so the lock is not held during the slow requests and Start can change
        // the settings meanwhile.
        s = settings_;
    }
    if (!league_maps_fetched_ && !s.league_url.empty()) RequestLeagueMaps(s);
    int32_t seed;
    uint32_t keepalive;
    {
        std::lock_guard guard(client_mutex_);
        seed = draw_seed();
        keepalive = draw_keepalive();
    }
    platform::HttpForm form = {{"ACTION", "GETLIST"},
                               {"PVER", std::to_string(protocol_number)},
                               {"VER", s.version},
                               {"GETTYPE", "LIST"},
                               {"SEED", std::to_string(seed)},
                               {"KEEPALIVE", std::to_string(keepalive)}};
    // A port of -1 means none is set, and the field is then left out.
    if (s.server_port != -1) form.push_back({"PORT", std::to_string(s.server_port)});
    const tpostresult r = PostForm(s.master_url, form);
    // The seed sent with the request is also the one that decodes the reply, so it is passed
    // along.
    ReadListReply(r.failed ? std::string() : r.reply, seed);
}

void TMasterServerThread::ReadListReply(const std::string& reply, int32_t seed) {
    if (!is_ok_reply(reply)) {
        state_ = master_stop;
        return;
    }
    std::lock_guard guard(probe_lock_);
    try {
        split_reply_list(digit_scramble(reply_payload(reply), seed, true), probe_list_);
        // The games already known stay in the probe list, so that their answers still match.
        std::unordered_set<std::string> listed;
        // The list alternates address and name, so the even positions are the addresses.
        for (size_t i = 0; i < probe_list_.size(); i += 2) listed.insert(probe_list_[i]);
        servers.LockRead();
        try {
            for (size_t i = 0; i < servers.Count(); ++i) {
                const tserverentry& e = servers.Get(i);
                std::string text = address_to_text(e.address, true);
                // The insert reports true only for an address not yet listed, which avoids probing
                // it twice. Two listed games and one further known game give six strings and a
                // probe_total_ of 3.
                if (listed.insert(text).second) {
                    probe_list_.push_back(std::move(text));
                    probe_list_.push_back(e.name);
                }
            }
        } catch (...) {
            // The read lock is taken by hand, so it must also be released by hand before the
            // exception goes on; otherwise later writers would block forever.
            servers.UnlockRead();
            throw;
        }
        servers.UnlockRead();
        // An odd count means an address without its name, so the pairs cannot be relied on. The
        // known games are added in twos and cannot hide this.
        if (probe_list_.empty() || probe_list_.size() % 2 != 0) {
            state_ = master_stop;
        } else {
            probe_index_ = 0;
            probe_total_ = probe_list_.size() / 2;
            probe_start_ = net_clock_ms();
            probing_ = true;
        }
    } catch (const Exception&) {
        state_ = master_stop;
    }
}

void TMasterServerThread::ProbeNextEntry() {
    std::lock_guard guard(probe_lock_);
    // Entry n has its address at position 2n. With three entries, indexes 0, 1 and 2 are probed,
    // and the third call raises the index to 3 and stops the round.
    if (probe_index_ < probe_total_ && 2 * probe_index_ < probe_list_.size())
        SendStatusProbe(ParseAddress(probe_list_[2 * probe_index_]));
    ++probe_index_;
    if (probe_index_ >= probe_total_) state_ = master_stop;
}

void TMasterServerThread::SendStatusProbe(const tipv4address& address) {
    tmultidatagram record;
    encode_empty(msg::probe, record);
    session_.Send(address, record);
}

std::vector<std::string> TMasterServerThread::ProbeList() const {
    std::lock_guard guard(probe_lock_);
    return probe_list_;
}

void TMasterServerThread::HandleStatusAnswer(const tipv4address& sender, const tmultidatagram& record) {
    if (!multi_client_active) return;
    if (awaiting_answer_) {
        // The lookup waits for the game it probed; another game's answer does not end the wait.
        std::lock_guard guard(awaited_mutex_);
        // The awaited answer ends here and is not added to the server list; clearing the flag
        // releases the loop in FindGameById.
        if (same_address(sender, awaited_address_)) {
            awaiting_answer_ = false;
            return;
        }
    }
    tserverinfo info;
    if (!decode_server_info(record.body(), body_length(record), true, info)) return;
    // Drops answers of another protocol, with more players than places, or with more than 12
    // places.
    if (info.protocol != protocol_number || info.most_players < info.players || info.most_players > master_most_players)
        return;
    const uint64_t now = net_clock_ms();
    std::unique_ptr<tserverentry> entry;
    {
        std::lock_guard guard(probe_lock_);
        const std::string bare = address_to_text(sender, false), with_port = address_to_text(sender, true);
        if (bare.empty()) return;
        for (size_t i = 0; i + 1 < probe_list_.size(); i += 2) {
            // A listed address may come with or without its port, so both forms are tried. A
            // sender that matches no listed address leaves entry null and is ignored.
            if (probe_list_[i] != bare && probe_list_[i] != with_port) continue;
            entry = std::make_unique<tserverentry>();
            entry->address = sender;
            entry->players = info.players;
            entry->max_players = info.most_players;
            entry->name = probe_list_[i + 1].substr(0, server_name_field);
            entry->session_seed = info.seed;
            entry->has_password = info.has_password;
            entry->dedicated = info.dedicated;
            entry->mod_name = info.mod_name;
            entry->mod_version = info.mod_version;
            entry->round_trip = int32_t(std::min<uint64_t>(now - probe_start_, INT32_MAX));
            entry->probe_sent = 0;
            entry->expiry = now + master_entry_life_ms;
            break;
        }
    }
    // Done after probe_lock_ is released, so the two locks are not held together on this path.
    if (entry) servers.AddOrUpdate(std::move(entry), now);
}

bool TMasterServerThread::UpkeepList(uint64_t now) {
    servers.LockWrite();
    std::vector<tipv4address> due;
    // Runs backwards because Delete shifts the later entries down; those still to be visited keep
    // their index.
    for (size_t i = servers.Count(); i-- > 0;) {
        tserverentry& e = servers.Get(i);
        // For an answer at time 0 the expiry is 4000: the first tick after that sends a probe, and
        // without an answer the entry goes on a tick after 5000.
        if (e.probe_sent == 0 && now > e.expiry) {
            e.probe_sent = now;
            due.push_back(e.address);
        } else if (e.probe_sent != 0 && now > e.expiry + master_entry_grace_ms) {
            servers.Delete(i);
        }
    }
    const bool empty = servers.Count() == 0;
    servers.UnlockWrite();
    // The probes are sent after the unlock, so network calls do not hold up readers of the list.
    for (const tipv4address& address : due) SendStatusProbe(address);
    return empty;
}

std::string TMasterServerThread::RequestMyAddress() {
    if (disabled_) return "ERROR";
    const tpostresult r = PostForm(master_server_url, {{"ACTION", "GETMYIP"}, {"VER", program_version}});
    if (r.failed || !is_ok_reply(r.reply)) return "ERROR";
    return std::string(reply_payload(r.reply));
}

// Blocks the caller for the request and then for up to 2000 ms. The returned entry carries just
// the address; its other fields keep their defaults.
std::unique_ptr<tserverentry> TMasterServerThread::FindGameById(int32_t id) {
    if (disabled_) return nullptr;
    int32_t seed;
    {
        std::lock_guard guard(client_mutex_);
        seed = draw_seed();
    }
    const platform::HttpForm form = {{"ACTION", "GETLIST"},
                                     {"GETTYPE", "IP"},
                                     {"SEED", std::to_string(seed)},
                                     {"GID", std::to_string(uint32_t(id))},
                                     {"VER", program_version}};
    const tpostresult r = PostForm(master_server_url, form);
    std::string text = "ERROR";
    if (!r.failed && is_ok_reply(r.reply)) {
        try {
            text = digit_scramble(reply_payload(r.reply), seed, true);
        } catch (const Exception&) {
            text = "ERROR";
        }
    }
    if (text == "ERROR" || text == "TIMEOUT") return nullptr;
    const tipv4address address = ParseAddress(text);
    {
        std::lock_guard guard(awaited_mutex_);
        // The address is stored before the flag is raised, and the flag before the probe is sent.
        // In another order a quick answer could be compared with an old address or not be
        // recognised at all.
        awaited_address_ = address;
    }
    awaiting_answer_ = true;
    const uint64_t start = net_clock_ms();
    SendStatusProbe(address);
    while (awaiting_answer_) {
        if (net_clock_ms() - start >= master_lookup_wait_ms) {
            awaiting_answer_ = false;
            return nullptr;
        }
        sleep_tick();
    }
    auto entry = std::make_unique<tserverentry>();
    entry->address = address;
    return entry;
}

namespace {

// A decimal number of at most five digits, else nothing (a byte's and a port's width).
bool read_number(std::string_view text, uint32_t& value) {
    // Five digits reach at most 99999, so the conversion cannot overflow. The end check refuses
    // trailing characters, as in "12a".
    if (text.empty() || text.size() > 5) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

tipv4address TMasterServerThread::ParseAddress(std::string_view text) {
    std::string_view numbers = text;
    uint32_t port = default_game_port;
    if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
        numbers = text.substr(0, colon);
        if (!read_number(text.substr(colon + 1), port) || port > 65535) port = default_game_port;
    }
    std::array<uint8_t, 4> bytes{};
    for (size_t i = 0; i < 4; ++i) {
        const size_t dot = numbers.find('.');
        // Without a further dot the position is npos and substr takes the whole rest; any missing
        // parts are then empty and count as 0.
        const std::string_view item = numbers.substr(0, dot);
        numbers = dot == std::string_view::npos ? std::string_view() : numbers.substr(dot + 1);
        uint32_t value = 0;
        // Reset on failure because the conversion may already have stored the leading digits.
        if (!read_number(item, value)) value = 0;
        bytes[i] = uint8_t(value);
    }
    const tipv4address parsed = make_ipv4_address(
        {platform::make_ipv4(bytes[0], bytes[1], bytes[2], bytes[3]), uint16_t(port)});
    if (address_to_text(parsed, false) == text || address_to_text(parsed, true) == text) return parsed;
    return {};
}

// ---- the program's thread ------------------------------------------------------------------------

namespace {
std::mutex program_thread_lock;
std::shared_ptr<TMasterServerThread> program_thread;
}  // namespace

std::unique_ptr<tserverentry> link_entry;

// Returns a shared pointer taken under the lock, so the object stays alive for a caller even if
// the program's pointer is dropped meanwhile.
std::shared_ptr<TMasterServerThread> master_server() {
    std::lock_guard guard(program_thread_lock);
    return program_thread;
}

void start_master_server_thread() {
    std::lock_guard guard(program_thread_lock);
    if (!program_thread) program_thread = std::make_shared<TMasterServerThread>(multi);
}

void stop_master_server_thread() {
    std::shared_ptr<TMasterServerThread> thread;
    {
        std::lock_guard guard(program_thread_lock);
        // The pointer is moved out under the lock, so new callers see no thread at once. The join
        // happens outside it, as it may take as long as a running request and would block every
        // caller of master_server.
        thread = std::move(program_thread);
    }
    if (thread) thread->Terminate();
}

bool find_master_game(int32_t game_id) {
    const std::shared_ptr<TMasterServerThread> thread = master_server();
    if (!thread) return false;
    // A failed lookup clears the entry of an earlier one; without a thread the old entry is left
    // as it was.
    link_entry = thread->FindGameById(game_id);
    return link_entry != nullptr;
}

void mark_league_map_list_stale() {
    if (const std::shared_ptr<TMasterServerThread> thread = master_server()) thread->MarkLeagueMapsStale();
}

void install_master_server_client_hooks() {
    // Each hook fetches the pointer when it is called instead of capturing it, so the hooks can be
    // installed before the thread is made and remain usable after it ends.
    client_hooks.probe_answer = [](const tipv4address& sender, const tmultidatagram& record) {
        if (const std::shared_ptr<TMasterServerThread> thread = master_server()) thread->HandleStatusAnswer(sender, record);
    };
    client_hooks.master_list_upkeep = [](uint64_t now) {
        const std::shared_ptr<TMasterServerThread> thread = master_server();
        // With no thread the list counts as empty.
        return thread ? thread->UpkeepList(now) : true;
    };
    client_hooks.stop_master_server = [] {
        if (const std::shared_ptr<TMasterServerThread> thread = master_server()) thread->StopListing();
    };
}

}  // namespace vnta
