#pragma once
// Error slots of the worker threads: a thread that fails leaves its message in its own slot and
// stops; the main loop raises the first message it finds as an exception on the main thread, and
// the error report names the slot. Any thread may write a slot; a lock keeps each text whole.
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vnta {

// In the order in which the main loop looks at them.
enum class ErrorSlot : uint8_t {
    window_procedure,
    mouse_thread,
    sound_thread,
    music_thread,
    master_server_thread,
    unnamed,
    multiplayer,
};
inline constexpr size_t error_slot_count = 7;

// The text the main loop puts in front of a slot's message ("WndProc: ", "Mouse thread error:  ",
// ...; none for the unnamed slot).
std::string_view error_slot_prefix(ErrorSlot slot);
// The slot's name in the error report ("WndProc", "Mouse thread", ...; empty for the unnamed slot,
// which the report does not name).
std::string_view error_slot_report_name(ErrorSlot slot);

class ThreadErrorSlots {
public:
    // Stores a copy of the message; an empty message empties the slot.
    void set(ErrorSlot slot, std::string_view message);
    std::string text(ErrorSlot slot) const;  // empty when the thread is well
    void clear();                            // empties every slot (a new run, tests)
    // The first slot holding a message, as the main loop raises it: prefix + message.
    std::optional<std::string> first_error() const;

private:
    mutable std::mutex mutex_;
    std::array<std::string, error_slot_count> texts_;
};

extern ThreadErrorSlots thread_error_texts;

// Some worker left a message in its slot (the editor's exit then writes an error report).
inline bool any_error_slot_set() { return thread_error_texts.first_error().has_value(); }

}  // namespace vnta
