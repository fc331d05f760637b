#pragma once
// Bases and resource pools: a base is the part of a side's buildings served by one depot; each
// base draws on a pool holding the side's three materials and the power balance of its
// buildings. Here the records and every plain question asked of them: which base a building
// belongs to, the factory extensions a building has, what vehicles and buildings cost, whether a
// building is manned, working and powered. What changes bases, pools and power in a game
// (making and removing bases, payments, the power balance, the warning marks) is in
// sim/base_rules.hpp. Main thread only.
//
// Materials are always used in the order cans, oil, xenorium (index 1..3; where five values are
// given, index 0 holds their total).
#include <array>
#include <cstdint>
#include <memory>

#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t max_bases = 50;
// Hexes a building may stand from its base's depot: it belongs to the base below this distance.
inline constexpr int32_t base_reach = 27;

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
// Every depot makes a base of its own (else a side has one base and further depots join it).
extern bool one_base_per_depot;
// Every new base gets a pool of its own (else the bases of a side share its last pool).
extern bool one_pool_per_base;

using tmaterials = std::array<int32_t, 4>;  // 1..3: cans, oil, xenorium
using tmaterials5 = std::array<int32_t, 5>; // 0 total, 1..3 as above, 4 unused

// The base numbered n, nil outside 1..base_count.
tbase* base_by_number(int32_t n);
// The pool of base n, nil when there is none.
tpool* base_pool(int32_t n);
// True for a number outside 1..base_count or a base whose pool has a power percentage of 0.
bool base_without_power(int32_t n);
// Removes every base and pool (the counts become 0).
void clear_bases();

// The bases' start values: none, one base per depot and one pool per base (init_game_state).
void init_bases();

// Depot kinds: depot, warehouse, fort.
bool is_depot_kind(int32_t kind);
// Factory extensions: kinds 16..25.
bool is_extension_kind(int32_t kind);

// The highest-numbered base (pool) of the side, 0 when none.
int32_t last_base_of_side(int32_t side);
int32_t last_pool_of_side(int32_t side);
// The pool's number; raises Exception("Pool error.") for a pool not in the table.
int32_t pool_index(const tpool* pool);

// ---- Which base a building belongs to ----
// 999 unless the depot has health above 250 and is not being built (or its definition is an
// upgrade of another kind); else the hex distance, 8 less for a working warehouse.
int32_t depot_distance(pjednotka depot, int32_t col, int32_t row);
// The side's base for the hex: see the rules in the code. 0 when out of reach or none.
int32_t nearest_base(int32_t side, int32_t col, int32_t row);
// An extension: the base of the building two steps ahead (0 outside the map or without one);
// other kinds: nearest_base.
int32_t base_number_at_hex(int32_t btype, int32_t dir, int32_t side, int32_t row, int32_t col);
// base_number_at_hex for a building, 0 for other units.
int32_t base_for_building(pjednotka unit);
bool can_attach_building_to_base(pjednotka building, int32_t base);
bool building_can_change_base(pjednotka building);
// The smallest hex distance to a depot of the side's bases; 9999 without a base.
int32_t nearest_depot_distance(int32_t side, int32_t col, int32_t row);

// ---- Factory extensions ----
// Moves the position to the slot (1..5) of a factory at (col, row) facing dir and turns dir to
// the extension's direction.
void extension_position(int32_t& col, int32_t& row, int32_t& dir, int32_t slot);
// A workshop or factory: kinds 0, 2 and its own kind are always there; another kind when a
// linked extension of that kind is not being built.
bool factory_has_extension(pjednotka building, int32_t kind);
bool base_has_factory_extension(int32_t base, int32_t kind, int32_t nation);
// The first placed, able workshop or factory of the building's base and nation with the
// extension the weapon needs; nil when none (or the building has no base).
pjednotka find_weapon_factory(pjednotka building, int32_t weapon);
bool factory_can_produce(pjednotka factory, int32_t chassis, int32_t engine, int32_t control, int32_t weapon);

// ---- Costs ----
tmaterials vehicle_cost(int32_t chassis, int32_t engine, int32_t control, int32_t weapon);
// Values 1..3 the cost, 0 their sum; values 1 and 3 then scaled by the factor (halves to even).
tmaterials5 vehicle_cost_parts(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, double factor);
tmaterials building_cost(int32_t btype);
// What taking the building down gives back: only cans remain (values 2 and 3 are 0).
tmaterials5 building_refund_value(pjednotka building, double factor);
bool can_afford_vehicle(int32_t chassis, int32_t engine, int32_t control, int32_t base, int32_t weapon);

// ---- Power ----
bool building_is_manned(pjednotka building);
bool building_is_working(pjednotka building);
int32_t building_power_consumption(pjednotka building);
int32_t building_power_production(pjednotka building);
// building_power_production while the plant is switched on (action 28), else 0.
int32_t building_power_output(pjednotka building);
// False for nil; true for units other than buildings; a building: its base's pool has capacity.
bool unit_has_power(pjednotka unit);

}  // namespace vnta
