#pragma once
// The working area of a Skirmish planning step: the worker pools, the demands (jobs the base
// offers), the crate candidates and the budget. It is rebuilt at every planning step and reused,
// so a step allocates nothing; only the Skirmish record carries over. Main thread only.
#include <array>
#include <cstdint>

#include "groups/group_skirmish.hpp"
#include "world/bases.hpp"

namespace vnta {

inline constexpr uint8_t mcs_demand_build = 0;
inline constexpr uint8_t mcs_demand_factory = 1;
inline constexpr uint8_t mcs_demand_lab = 2;
inline constexpr uint8_t mcs_demand_crates = 3;
inline constexpr uint8_t mcs_demand_site_visit = 4;
inline constexpr uint8_t mcs_demand_parking = 5;

inline constexpr uint8_t mcs_offered = 0;
inline constexpr uint8_t mcs_taken = 1;
inline constexpr uint8_t mcs_reserved = 2;

// Room for every demand a survey can make: one crate demand, (3 * 200 + 100 + 200) / 6 build
// demands, one more, the factories and labs below 20 and the parking demand.
inline constexpr int32_t mcs_max_demands = 192;
inline constexpr int32_t mcs_max_candidates = 10;

struct tmcdemand {
    uint8_t kind = 0;
    pjednotka building = nullptr;
    uint8_t state = mcs_offered;
    double priority = 0;
    pjednotka target = nullptr;
    int32_t item = -1;  // index of the strategy item that took it
    int32_t needed = 0;
    int32_t planned = 0;
    std::array<int32_t, 5> pool_planned{};  // pools 1..4
    int32_t worker_count = 0;
    std::array<int16_t, mc_unit_list_size> workers{};
    // Build: site, direction, definition. Research: the technology in x. Production: chassis,
    // engine, control and weapon in x, y, direction, definition.
    int16_t x = 0;
    int16_t y = 0;
    int16_t direction = 0;
    int16_t definition = 0;
};

struct tmcscandidate {
    int32_t hex = 0;
    int32_t key = 0;
    int32_t weight = 0;
};

struct tmcsworkarea {
    std::array<std::array<int16_t, mc_unit_list_size>, 5> pool{};  // pools 1..4
    std::array<int32_t, 5> pool_count{};
    std::array<tmcdemand, mcs_max_demands> demands;
    int32_t demand_count = 0;
    std::array<tmcscandidate, mcs_max_candidates> candidates{};
    int32_t candidate_count = 0;
    tmaterials budget{};
    int32_t base = 0;
    pjednotka depot = nullptr;
    bool has_oil_mine = false;
    bool has_xenorite_mine = false;
    int32_t crate_worker = 0;
};

// The working area of the last planning step (tests and the benchmark read it).
const tmcsworkarea& mcs_work_area();

// The orders of a planning step (the last step of mc_skirmish_plan).
void mc_skirmish_orders(tmcskirmish& s, tmcsworkarea& w);
// Frees a worker's tasks; the unit that takes its further tasks (its vehicle when inside one).
pjednotka mc_skirmish_free_worker(pjednotka worker);
// Retrains a person at a building as a class; the unit that takes its further tasks.
pjednotka mc_skirmish_retrain(pjednotka person, pjednotka building, int32_t new_class);

}  // namespace vnta
