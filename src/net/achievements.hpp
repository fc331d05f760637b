#pragma once
// The achievements: `TAchManager` keeps the game's achievement ids with their unlocked state and
// a pending operation each, and carries the operations out through the store library once per
// frame, each again on the next frame until the library accepts it. Scripts unlock one with the
// built-in "SetAchievement" (not while a mod is active).
//
// The manager is not ready until the library's first reading of the states (its first callback);
// operations asked for before wait and go out on the first frame after that reading. With the
// command-line word ACHCLEAR (any case) every reading locks every achievement again.
//
// The library's calls come in as `tachievementcalls` (the store binding's), so that the manager
// knows no library. Main thread only: scripts run in the game tick, the readings come from inside
// the library's per-frame call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

// The operations of an entry.
enum ach_pending : uint8_t { ach_none = 0, ach_read = 1, ach_unlock = 2, ach_lock = 3 };

struct TAch {
    std::string id;
    bool unlocked = false;
    uint8_t pending = ach_none;
};

// The library's three achievement calls; each answers whether the library did it.
struct tachievementcalls {
    std::function<bool(const std::string& id, bool& unlocked)> get;
    std::function<bool(const std::string& id)> set;
    std::function<bool(const std::string& id)> clear;
};

// The 32 ids, registered in this order.
extern const std::vector<std::string_view> achievement_ids;

class TAchManager {
public:
    // Registers the 32 ids; `clear_on_read` is ACHCLEAR.
    TAchManager(tachievementcalls calls, bool clear_on_read);

    int32_t Find(std::string_view id) const;  // the first exact match, or -1
    void Register(std::string_view id);
    // Unknown ids are ignored.
    void Unlock(std::string_view id);
    void Lock(std::string_view id);
    // Every entry's state asked of the library: read, or to be read again; a change asked for
    // before stays pending. With ACHCLEAR each entry is locked after its reading. Then ready.
    void ReadAll();
    // Once per frame: nothing unless dirty and ready; each pending operation is tried once.
    void RunPending();

    bool ready() const { return ready_; }
    bool dirty() const { return dirty_; }
    const std::vector<TAch>& entries() const { return achievements_; }

private:
    void read_entry(TAch& entry);
    bool any_pending() const;

    tachievementcalls calls_;
    bool clear_on_read_;
    bool ready_ = false;
    bool dirty_ = false;
    std::vector<TAch> achievements_;
};

// ACHCLEAR among the program's command-line words (any case).
bool achievements_clear_requested();

}  // namespace vnta
