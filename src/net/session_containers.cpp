/*
 * Implements the record text, the recursive lock and the ring of tick records. The ring maps a
 * position counted from the oldest record to a slot through `start_`, so appending to a full ring
 * moves no record.
 */
#include "net/session_containers.hpp"

#include <algorithm>

namespace vnta {

void ttickrecord::set_text(std::string_view text) {
    text_length = static_cast<uint8_t>(std::min(text.size(), tick_text_max));
    if (text_length > 0) std::memcpy(text_chars.data(), text.data(), text_length);
    // The tail is zeroed because ring slots are reused and would otherwise keep the end of an
    // older text.
    std::fill(text_chars.begin() + text_length, text_chars.end(), '\0');
}

void TMutex::Lock() {
    mutex_.lock();
    owner_.store(std::this_thread::get_id());
    depth_.fetch_add(1);
}

void TMutex::Unlock() {
    if (depth_.load() <= 0 || owner_.load() != std::this_thread::get_id())
        throw Exception("Assertion failure: TMutex.Unlock of a mutex this thread does not hold");
    // The owner is cleared before the mutex is released; afterwards the store could wipe the next
    // holder's id.
    if (depth_.fetch_sub(1) == 1) owner_.store(std::thread::id());
    mutex_.unlock();
}

TTickHist::TTickHist(int32_t capacity, std::string_view name)
    : name_(name.substr(0, 255)), capacity_(capacity) {
    if (capacity <= 0) throw Exception("Assertion failure: tick history capacity " + std::to_string(capacity));
    records_.resize(size_t(capacity));
}

size_t TTickHist::ring_index(int32_t i) const { return size_t((int64_t(start_) + i) % capacity_); }

bool TTickHist::Add(int32_t tick, int32_t id, int32_t time, std::string_view text) {
    // When full, the index wraps to the oldest slot: capacity 3, start 1 gives (1 + 3) % 3 = 1.
    ttickrecord& r = records_[ring_index(count_ < capacity_ ? count_ : capacity_)];
    r.tick = tick;
    r.id = id;
    r.time = time;
    r.sent = 0;
    r.set_text(text);
    if (count_ < capacity_) {
        ++count_;
        return false;
    }
    start_ = (start_ + 1) % capacity_;
    return true;
}

ttickrecord& TTickHist::Get(int32_t i) {
    if (i < 0 || i >= count_) throw ESessionListError(name_ + ": Invalid GetItem index.");
    return records_[ring_index(i)];
}

const ttickrecord& TTickHist::Get(int32_t i) const {
    if (i < 0 || i >= count_) throw ESessionListError(name_ + ": Invalid GetItem index.");
    return records_[ring_index(i)];
}

void TTickHist::Clear() {
    start_ = 0;
    count_ = 0;
}

}  // namespace vnta
