/*
 * Records wanted achievement changes and delivers them to the store library, trying again until
 * they are accepted. Unlock and Lock only set an entry's state and its single pending operation,
 * and raise dirty_. ReadAll fetches the library's states and sets ready_; until then RunPending
 * returns at once. After that RunPending tries what is pending, and dirty_ stays raised as long as
 * an entry has something left.
 */
#include "net/achievements.hpp"

#include <algorithm>

#include "platform/program_profile.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

const std::vector<std::string_view> achievement_ids = {
    "ACH_EON", "ACH_GBA",  "ACH_FMR", "ACH_GOTA", "ACH_MOTRF", "ACH_POTA", "ACH_COM",  "ACH_PH",
    "ACH_OT",  "ACH_RAD",  "ACH_PAC", "ACH_MAD",  "ACH_CF",    "ACH_CMD",  "ACH_SAN",  "ACH_MER",
    "ACH_CAP", "ACH_APAT", "ACH_EMP", "ACH_MED",  "ACH_ADV",   "ACH_LS",   "ACH_MMB",  "ACH_ORL",
    "ACH_PRE", "ACH_PON",  "ACH_SC",  "ACH_GAME", "ACH_RPAT",  "ACH_PUR",  "ACH_CAD",  "ACH_FRWL",
};

TAchManager::TAchManager(tachievementcalls calls, bool clear_on_read)
    : calls_(std::move(calls)), clear_on_read_(clear_on_read) {
    for (std::string_view id : achievement_ids) Register(id);
}

int32_t TAchManager::Find(std::string_view id) const {
    for (size_t i = 0; i < achievements_.size(); ++i)
        if (achievements_[i].id == id) return int32_t(i);
    return -1;
}

void TAchManager::Register(std::string_view id) { achievements_.push_back({std::string(id), false, ach_none}); }

// An entry holds one pending operation, so the latest request wins: Lock followed by Unlock before
// the next RunPending sends just the unlock.
void TAchManager::Unlock(std::string_view id) {
    const int32_t i = Find(id);
    if (i < 0) return;
    achievements_[size_t(i)].unlocked = true;
    achievements_[size_t(i)].pending = ach_unlock;
    dirty_ = true;
}

void TAchManager::Lock(std::string_view id) {
    const int32_t i = Find(id);
    if (i < 0) return;
    achievements_[size_t(i)].unlocked = false;
    achievements_[size_t(i)].pending = ach_lock;
    dirty_ = true;
}

void TAchManager::read_entry(TAch& e) {
    bool unlocked = false;
    // A missing get call counts as a failed reading, so an entry with no change waiting goes to
    // ach_read and is asked again by RunPending.
    const bool read = calls_.get && calls_.get(e.id, unlocked);
    // An unlock or lock asked for before the reading is not lost to it: it still goes out.
    if (e.pending != ach_unlock && e.pending != ach_lock) {
        e.unlocked = read && unlocked;
        e.pending = read ? ach_none : ach_read;
    }
    // This also replaces an unlock that is still pending. Lock changes fields only and leaves the
    // vector's size alone, so the callers' loops over achievements_ stay valid.
    if (clear_on_read_) Lock(e.id);
}

bool TAchManager::any_pending() const {
    return std::any_of(achievements_.begin(), achievements_.end(), [](const TAch& e) { return e.pending != ach_none; });
}

void TAchManager::ReadAll() {
    for (TAch& e : achievements_) read_entry(e);
    dirty_ = any_pending();
    ready_ = true;
}

void TAchManager::RunPending() {
    if (!dirty_ || !ready_) return;
    dirty_ = false;
    for (TAch& e : achievements_) {
        switch (e.pending) {
            // With clear_on_read_ this leaves the entry at ach_lock; the switch has already chosen
            // its case, so the lock goes out on the next call.
            case ach_read: read_entry(e); break;
            case ach_unlock:
                if (calls_.set && calls_.set(e.id)) e.pending = ach_none;
                break;
            case ach_lock:
                if (calls_.clear && calls_.clear(e.id)) e.pending = ach_none;
                break;
            default: break;
        }
    }
    dirty_ = any_pending();
}

bool achievements_clear_requested() {
    const std::vector<std::string>& words = program_arguments();
    return std::any_of(words.begin(), words.end(),
                       [](const std::string& w) { return platform::iequals_ascii(w, "ACHCLEAR"); });
}

}  // namespace vnta
