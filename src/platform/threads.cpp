/*
 * Provides an event that stays set and lets waiters through until reset() clears it, plus small
 * thread ids handed out on first request.
 */
#include "platform/threads.hpp"

#include <atomic>
#include <chrono>

namespace vnta::platform {

void Event::set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    cond_.notify_all();
}

void Event::reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool Event::wait(uint32_t timeout_ms) {
    std::unique_lock lock(mutex_);
    // Testing the flag absorbs spurious wake-ups and makes a timeout of 0 a plain poll.
    return cond_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return set_; });
}

void Event::wait() {
    std::unique_lock lock(mutex_);
    cond_.wait(lock, [this] { return set_; });
}

bool Event::is_set() const {
    std::lock_guard lock(mutex_);
    return set_;
}

uint32_t current_thread_id() {
    static std::atomic<uint32_t> next{1};
    thread_local uint32_t id = next++;
    return id;
}

}  // namespace vnta::platform
