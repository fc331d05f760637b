#pragma once
// Bases and resource pools: a base is the part of a side's buildings served by one depot; each
// base draws on a pool holding the side's three materials and the power balance of its
// buildings. So far the records and the lookups the simulation reads; making, linking and
// powering bases join them here. Main thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t max_bases = 50;

struct tpool {
    uint8_t side = 0;
    int32_t cans = 0;
    int32_t oil = 0;
    int32_t xenorium = 0;
    int32_t power_demand = 0;    // power the consumers take now
    int32_t power_need = 0;      // nominal power of the consumers
    int32_t power_supply = 0;    // output of the plants switched on
    int32_t power_capacity = 0;  // output of all plants, on or off
    uint8_t power_percent = 0;   // supply * 100 / demand, 100 when covered
};

struct tbase {
    uint8_t side = 0;
    tpool* pool = nullptr;
    pjednotka depot = nullptr;
};

// bases[1..base_count] and pools[1..pool_count] (index 0 unused), numbered without gaps.
extern std::array<std::unique_ptr<tbase>, max_bases + 1> bases;
extern int16_t base_count;
extern std::array<std::unique_ptr<tpool>, max_bases + 1> pools;
extern int16_t pool_count;
extern bool one_base_per_depot;
extern bool one_pool_per_base;

// The base numbered n, nil outside 1..base_count.
tbase* base_by_number(int32_t n);
// True for a number outside 1..base_count or a base whose pool has a power percentage of 0.
bool base_without_power(int32_t n);
// Removes every base and pool (the counts become 0).
void clear_bases();

// The bases' start values: none, one base per depot and one pool per base (init_game_state).
void init_bases();

}  // namespace vnta
