/*
 * Keeps one message per worker thread behind a single lock, together with a constant table of the
 * texts that go with each slot. A slot's enum value indexes both arrays, so the table rows must
 * keep the order of ErrorSlot.
 */
#include "base/thread_error_slots.hpp"

namespace vnta {

ThreadErrorSlots thread_error_texts;

namespace {
struct SlotNames {
    std::string_view prefix;
    std::string_view report_name;
};
constexpr std::array<SlotNames, error_slot_count> slot_names{{
    {"WndProc: ", "WndProc"},
    {"Mouse thread error:  ", "Mouse thread"},
    {"Sound thread error:  ", "Sound thread"},
    {"Music thread error:  ", "Music thread"},
    {"MasterServer thread error:  ", "Master Server thread"},
    {"", ""},
    {"Multiplayer fatal error:  ", "Multiplayer"},
}};
}  // namespace

std::string_view error_slot_prefix(ErrorSlot slot) {
    return slot_names[static_cast<size_t>(slot)].prefix;
}

std::string_view error_slot_report_name(ErrorSlot slot) {
    return slot_names[static_cast<size_t>(slot)].report_name;
}

// The copy is made before the lock is taken, and after the swap it holds the old text, which is
// freed once the lock is released.
void ThreadErrorSlots::set(ErrorSlot slot, std::string_view message) {
    std::string copy(message);
    std::lock_guard lock(mutex_);
    texts_[static_cast<size_t>(slot)].swap(copy);
}

std::string ThreadErrorSlots::text(ErrorSlot slot) const {
    std::lock_guard lock(mutex_);
    return texts_[static_cast<size_t>(slot)];
}

void ThreadErrorSlots::clear() {
    std::lock_guard lock(mutex_);
    for (std::string& t : texts_) t.clear();
}

// The lowest slot wins: with sound and music both set, the sound message is returned.
std::optional<std::string> ThreadErrorSlots::first_error() const {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < error_slot_count; ++i)
        if (!texts_[i].empty()) return std::string(slot_names[i].prefix) + texts_[i];
    return std::nullopt;
}

}  // namespace vnta
