#pragma once
// A time source for one test: the clocks stand still until the test moves them.
#include <atomic>
#include <cstdint>

#include "platform/clock.hpp"

namespace vnta::test {

class FakeClock {
public:
    explicit FakeClock(int64_t start_ns = 1'000'000'000'000) : ns_(start_ns) {
        platform::set_time_source([this] { return ns_.load(); });
    }
    ~FakeClock() { platform::set_time_source({}); }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void advance_ms(double ms) { ns_ += static_cast<int64_t>(ms * 1'000'000); }
    void set_ns(int64_t ns) { ns_ = ns; }
    int64_t ns() const { return ns_; }

private:
    std::atomic<int64_t> ns_;
};

}  // namespace vnta::test
