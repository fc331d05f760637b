#pragma once
// The master-server client: `TMasterServerThread`, one worker thread made when the main window is
// created and ended when it closes. While the multiplayer screens are shown they call Start every
// 3000 ms; the thread then posts a list request, decodes the list into pairs of game address and
// host name, probes one listed game per round with a status datagram (type 38) through the
// session client's socket and keeps the games that answer (type 39) in `TMSServers`. The session
// client probes the kept entries again when they expire and drops those that stay silent. The
// thread also finds a game's address by its id (the start-up's VTLINK), tells the player's public
// address, and fetches the league's map list once per mod selection.
//
// Every request is a multipart POST (platform/http_client.hpp) to the "MasterServerURL" setting;
// the league's map list goes to "ClanbaseURL". There is no built-in endpoint: with an empty
// "MasterServerURL", as with "DisableMaster", nothing is ever sent (the thread ends at once, the
// lookups give none and "ERROR", Start and StopListing do nothing); with an empty "ClanbaseURL"
// the map list is not asked for.
//
// Threads: the thread body, the list requests, the probes and the map list run on the thread;
// HandleStatusAnswer on the client's socket thread; Start, StopListing, RequestMyAddress and
// FindGameById on the main thread, which also hands the thread the settings (at Start) and takes
// the fetched map list into allow_list_cb (TakeLeagueMaps). One mutex covers every use of the
// thread's HTTP client. The probe list has its own lock, taken before the lock of TMSServers when
// both are needed and never held while an answer takes that of TMSServers. Replies, lists and
// addresses are outside input: the reply is bounded by the HTTP layer, every address text is
// checked by reading it back, and TMSServers holds at most master_servers_max entries.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/datagram.hpp"
#include "net/sock_thread.hpp"
#include "net/web_reply.hpp"
#include "platform/http_client.hpp"

namespace vnta {

class TMulti;

inline constexpr uint32_t master_http_timeout_ms = 500;
inline constexpr uint64_t master_entry_life_ms = 4000;   // an answer's entry is probed again after
inline constexpr uint64_t master_entry_grace_ms = 1000;  // and dropped this long after, unanswered
inline constexpr uint64_t master_lookup_wait_ms = 2000;  // FindGameById's wait for the answer
inline constexpr int32_t master_most_players = 12;
inline constexpr size_t master_servers_max = 10000;

// One game of a server list: the answer of its host to a status probe.
struct tserverentry {
    tipv4address address;     // the identity of the game
    uint64_t expiry = 0;      // net_clock_ms after which the entry is probed again
    uint32_t players = 0;
    uint32_t max_players = 0;
    std::string name;         // the host name from the master server's list, at most 20 characters
    int32_t session_seed = 0;
    uint8_t has_password = 0;
    uint8_t dedicated = 0;
    std::string mod_name;     // at most 20 characters; empty without a mod
    std::string mod_version;  // at most 10 characters
    int32_t round_trip = 0;   // ms
    uint64_t probe_sent = 0;  // net_clock_ms of the pending probe; 0 when none is pending
};

// The games that answered, guarded by a read/write lock. Count, Get and Delete are called inside
// LockRead/LockWrite by the caller; Add, Update, AddOrUpdate and Copy take the lock themselves.
class TMSServers {
public:
    size_t Count() const { return entries_.size(); }
    tserverentry& Get(size_t index) { return *entries_.at(index); }
    // Removes the entry and hands it to the caller.
    std::unique_ptr<tserverentry> Delete(size_t index);
    // Appends the entry; false (and the entry dropped) when the list is full.
    bool Add(std::unique_ptr<tserverentry> entry);
    // A new answer for the entry: its counts, expiry := now + 4000, the round trip of a pending
    // probe, no probe pending.
    void Update(size_t index, uint32_t max_players, uint32_t players, uint64_t now);
    // An answer's entry: updates the entry of the same address and port, else adds it.
    void AddOrUpdate(std::unique_ptr<tserverentry> entry, uint64_t now);
    // Copies of every entry (what the screens show).
    std::vector<tserverentry> Copy() const;
    void Clear();

    void LockRead() const { lock_.lock_shared(); }
    void UnlockRead() const { lock_.unlock_shared(); }
    void LockWrite() { lock_.lock(); }
    void UnlockWrite() { lock_.unlock(); }

private:
    void update_locked(tserverentry& e, uint32_t max_players, uint32_t players, uint64_t now);

    mutable std::shared_mutex lock_;
    std::vector<std::unique_ptr<tserverentry>> entries_;
};

// The thread's states.
enum master_state : uint8_t { master_idle = 0, master_active = 1, master_stop = 2 };

class TMasterServerThread {
public:
    // Makes the HTTP client (500 ms time-outs, no cookies) and starts the thread, which idles.
    // Reads the settings' DisableMaster and MasterServerURL once (main thread).
    explicit TMasterServerThread(TMulti& session);
    // Terminate.
    ~TMasterServerThread();
    TMasterServerThread(const TMasterServerThread&) = delete;
    TMasterServerThread& operator=(const TMasterServerThread&) = delete;

    // Main thread. Start: the thread becomes active and asks for a new list (also while probing);
    // the settings the requests send are taken now. StopListing: an active thread goes idle once
    // its round ends.
    void Start();
    void StopListing();
    // GETMYIP on the caller's thread: the public address, or "ERROR".
    std::string RequestMyAddress();
    // The game-id lookup on the caller's thread: an entry with the game's address once its host
    // answered a probe (from that address) within 2000 ms; none otherwise. Needs the running
    // session client.
    std::unique_ptr<tserverentry> FindGameById(int32_t id);
    // A status answer (type 39) from the client's socket thread; only while multi_client_active.
    void HandleStatusAnswer(const tipv4address& sender, const tmultidatagram& record);
    // The session client's upkeep of the list (its thread, each tick while not in a game): an
    // expired entry without a pending probe is probed again; one whose probe has gone unanswered
    // for 1000 ms past its expiry is dropped. True when the list is empty.
    bool UpkeepList(uint64_t now);

    // The list request's reply (a failed POST as an empty reply): decoded with the seed into the
    // probe list, the known games merged in; probing starts, or the thread stops for an empty or
    // odd list and for any other reply. The thread's step, open for tests and the fuzz target.
    void ReadListReply(const std::string& reply, int32_t seed);

    // One POST on the thread's client with its retries (any thread; serialised).
    tpostresult PostForm(const std::string& url, const platform::HttpForm& form);

    // The map list is asked for again at the next list request (every mod selection). Any thread.
    void MarkLeagueMapsStale() { league_maps_fetched_ = false; }
    // Main thread: a map list fetched since the last call replaces allow_list_cb; true when it did.
    bool TakeLeagueMaps();

    // Ends the thread: terminate, resume, wait without limit. Main thread; idempotent.
    void Terminate();

    // A dotted address "a.b.c.d", optionally ":port" (27963 without one): the address, family 2,
    // only when writing it back gives the same text (without or with the port); else all zero.
    static tipv4address ParseAddress(std::string_view text);

    uint8_t state() const { return state_; }
    bool probing() const { return probing_; }
    bool disabled() const { return disabled_; }
    std::vector<std::string> ProbeList() const;

    TMSServers servers;

private:
    struct trequestsettings {
        std::string master_url;
        std::string league_url;
        std::string version;
        std::string mod_folder;
        int32_t server_port = -1;
    };

    void Execute();
    void RequestList();
    void RequestLeagueMaps(const trequestsettings& settings);
    void ProbeNextEntry();
    void SendStatusProbe(const tipv4address& address);
    int32_t draw_seed();
    uint32_t draw_keepalive();
    trequestsettings settings_now() const;  // main thread: from the settings

    TMulti& session_;
    const bool disabled_;
    std::atomic<uint8_t> state_{master_idle};
    std::atomic<bool> probing_{false};
    std::atomic<bool> terminate_{false};
    std::mutex state_mutex_;  // the suspend and resume, and settings_
    std::condition_variable wake_;
    trequestsettings settings_;

    std::mutex client_mutex_;  // every use of client_, retry_count_ and generator_
    std::unique_ptr<platform::HttpClient> client_;
    uint8_t retry_count_ = 0;
    std::mt19937 generator_;

    mutable std::mutex probe_lock_;  // the probe list and its counters
    std::vector<std::string> probe_list_;
    size_t probe_index_ = 0;
    size_t probe_total_ = 0;
    uint64_t probe_start_ = 0;

    std::atomic<bool> awaiting_answer_{false};
    std::mutex awaited_mutex_;
    tipv4address awaited_address_;

    std::atomic<bool> league_maps_fetched_{false};
    std::mutex league_maps_mutex_;
    bool league_maps_ready_ = false;
    std::vector<std::string> league_maps_;

    std::thread thread_;
};

// The program's thread, made and ended through the main window's hooks. Any thread may hold the
// pointer it gets; the object lives until the last holder lets it go.
std::shared_ptr<TMasterServerThread> master_server();
void start_master_server_thread();  // main window creation: makes the thread (once)
void stop_master_server_thread();   // WM_CLOSE ("MSThread"): ends and frees it
// The start-up's VTLINK: FindGameById; the found game is kept in link_entry for the create and
// join form. False without a thread or when the game was not found.
bool find_master_game(int32_t game_id);
extern std::unique_ptr<tserverentry> link_entry;
// The mod switch: the league's map list is fetched again at the next list request.
void mark_league_map_list_stale();
// Fills the session client's hooks (the probe answers, the list upkeep, the stop when a game
// starts) with the program's thread; each does nothing while there is none.
void install_master_server_client_hooks();

}  // namespace vnta
