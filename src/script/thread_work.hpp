#pragma once
// Work a built-in does in one call on behalf of the running thread, charged to its step budget.
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "zuve/script_threads.hpp"
#include "zuve/script_value.hpp"

namespace vnta {

// The product of counts of work, saturated far above any budget.
inline int64_t work_units(std::initializer_list<int64_t> factors) {
    constexpr int64_t cap = int64_t{1} << 40;
    int64_t units = 1;
    for (int64_t f : factors) {
        f = std::clamp<int64_t>(f, 0, cap);
        units = f != 0 && units > cap / f ? cap : units * f;
    }
    return units;
}

// Charges `units` to the running thread's step budget, as the value operations charge theirs.
// False when that alone is more than a whole budget: the built-in then does none of the work, and
// the thread is ended as running too long right after the call.
inline bool charge_thread_work(int64_t units) {
    const int64_t charged = std::min(units, zuve_thread_step_budget + 1);
    zuve_value_work += charged;
    return units <= zuve_thread_step_budget;
}

}  // namespace vnta
