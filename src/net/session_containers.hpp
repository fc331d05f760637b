#pragma once
// The small containers of the multiplayer session: the lock `TMutex`, the slot list `TStaticList`
// with the tick list `TTickList`, and the ring `TTickHist`. They hold fixed-size records by value
// and are not thread-safe themselves: each shared instance is guarded by one of the session's
// `TMutex` objects.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/error.hpp"

namespace vnta {

// A failed index check of a session container.
class ESessionListError : public Exception {
public:
    using Exception::Exception;
};

// Names of the session's instances (in error messages).
inline constexpr std::string_view commands_list_name = "Commands";
inline constexpr std::string_view my_commands_list_name = "MyCommands";
inline constexpr std::string_view start_commands_list_name = "Cmds";
inline constexpr std::string_view commands_history_name = "CommandsHist";
inline constexpr std::string_view server_history_name = "ServerTickHistory";

inline constexpr int32_t tick_list_capacity = 200;
inline constexpr int32_t tick_history_capacity = 2000;
inline constexpr size_t tick_text_max = 255;

// One command or one tick of the lockstep exchange.
struct ttickrecord {
    int32_t tick = 0;  // 0 while a command is not yet placed in a tick
    int32_t id = 0;    // player index + 1 in the top 4 bits, the player's sequence below; 0: empty tick
    int32_t time = 0;  // the sender's millisecond counter when the command was queued
    uint8_t sent = 0;  // host history: the tick went out in a batch
    uint8_t text_length = 0;
    std::array<char, tick_text_max> text_chars{};

    std::string_view text() const { return {text_chars.data(), text_length}; }
    // Keeps the first 255 characters.
    void set_text(std::string_view text);
};

// A recursive lock for data shared with the socket threads. It counts its owner's nested locks and
// stays locked until the outermost Unlock. Unlock by a thread that does not hold it is a
// programming error (vnta::Exception "Assertion failure"). Also usable with std::lock_guard.
class TMutex {
public:
    void Lock();
    void Unlock();
    bool Locked() const { return depth_.load() > 0; }

    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    std::atomic<int32_t> depth_{0};
};

// Items by value in slots that never move until a delete or a growth; `order` keeps the
// positions in insertion order. Capacity doubles when full (0 at creation means 16).
template <class T>
class TStaticList {
    static_assert(std::is_trivially_copyable_v<T>, "list items are copied as bytes");

public:
    TStaticList(std::string name, int32_t capacity = 0) : name_(std::move(name)) {
        SetCapacity(capacity <= 0 ? 16 : capacity);
    }

    void Add(const T& item) {
        if (count_ == capacity_) SetCapacity(2 * capacity_);
        int32_t slot = 0;
        while (slot < capacity_ && used_[size_t(slot)]) ++slot;
        if (slot >= capacity_) throw Exception("Assertion failure: " + name_ + ": no free slot");
        used_[size_t(slot)] = 1;
        order_[size_t(count_)] = slot;
        std::memcpy(&storage_[size_t(slot)], &item, sizeof(T));
        ++count_;
    }

    T& Get(int32_t position) {
        check(position, " in GET");
        return storage_[size_t(order_[size_t(position)])];
    }
    const T& Get(int32_t position) const {
        check(position, " in GET");
        return storage_[size_t(order_[size_t(position)])];
    }

    void Delete(int32_t position) {
        check(position, " in DELETE");
        const int32_t slot = order_[size_t(position)];
        if (!used_[size_t(slot)]) throw Exception("Assertion failure: " + name_ + ": slot not in use");
        used_[size_t(slot)] = 0;
        for (int32_t i = position; i + 1 < count_; ++i) order_[size_t(i)] = order_[size_t(i + 1)];
        --count_;
    }

    void Clear() {
        count_ = 0;
        std::fill(used_.begin(), used_.end(), uint8_t(0));
    }

    // Resizes the slots; a used slot must not lie beyond the new capacity.
    void SetCapacity(int32_t capacity) {
        if (capacity < count_ || capacity <= 0)
            throw Exception("Assertion failure: " + name_ + ": capacity " + std::to_string(capacity));
        for (int32_t s = capacity; s < capacity_; ++s)
            if (used_[size_t(s)]) throw Exception("Assertion failure: " + name_ + ": shrinking over a used slot");
        storage_.resize(size_t(capacity));
        order_.resize(size_t(capacity));
        used_.resize(size_t(capacity), 0);
        capacity_ = capacity;
    }

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    const std::string& Name() const { return name_; }

private:
    void check(int32_t position, const char* where) const {
        if (position < 0 || position >= count_)
            throw ESessionListError(name_ + ": Invalid index : " + std::to_string(position) + where);
    }

    std::string name_;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
    std::vector<T> storage_;
    std::vector<int32_t> order_;
    std::vector<uint8_t> used_;
};

// The session's lists of commands ("Commands", "MyCommands", "Cmds").
class TTickList : public TStaticList<ttickrecord> {
public:
    explicit TTickList(std::string name) : TStaticList(std::move(name), tick_list_capacity) {}
};

// A ring of the last `capacity` tick records ("CommandsHist", "ServerTickHistory").
class TTickHist {
public:
    TTickHist(int32_t capacity, std::string_view name);

    // Appends a record (sent flag 0); true when the ring was full and the oldest was overwritten.
    bool Add(int32_t tick, int32_t id, int32_t time, std::string_view text);
    // The record at position i counted from the oldest.
    ttickrecord& Get(int32_t i);
    const ttickrecord& Get(int32_t i) const;
    void Clear();

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }

private:
    size_t ring_index(int32_t i) const;

    int32_t start_ = 0;
    std::vector<ttickrecord> records_;
    std::string name_;  // at most 255 characters
    int32_t capacity_;
    int32_t count_ = 0;
};

}  // namespace vnta
