#pragma once
// Thread helpers: a manual-reset event and a per-thread id.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vnta::platform {

// A manual-reset event: stays set until reset; wait returns at once while it is set.
class Event {
public:
    explicit Event(bool initially_set = false) : set_(initially_set) {}
    void set();
    void reset();
    // Waits until the event is set or `timeout_ms` passed; true when it is set.
    bool wait(uint32_t timeout_ms);
    void wait();
    bool is_set() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cond_;
    bool set_;
};

// A small number that names the calling thread for the life of the process (1 for the first
// thread that asks, usually the main thread).
uint32_t current_thread_id();

}  // namespace vnta::platform
