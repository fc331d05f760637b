#include "world/bases.hpp"

namespace vnta {

std::array<std::unique_ptr<tbase>, max_bases + 1> bases;
int16_t base_count = 0;
std::array<std::unique_ptr<tpool>, max_bases + 1> pools;
int16_t pool_count = 0;
bool one_base_per_depot = true;
bool one_pool_per_base = true;

tbase* base_by_number(int32_t n) {
    if (n < 1 || n > base_count || n > max_bases) return nullptr;
    return bases[static_cast<size_t>(n)].get();
}

bool base_without_power(int32_t n) {
    const tbase* base = base_by_number(n);
    return !base || !base->pool || base->pool->power_percent == 0;
}

void clear_bases() {
    for (auto& b : bases) b.reset();
    for (auto& p : pools) p.reset();
    base_count = 0;
    pool_count = 0;
}

void init_bases() {
    clear_bases();
    one_base_per_depot = true;
    one_pool_per_base = true;
}

}  // namespace vnta
