#pragma once
// What changes bases and pools in a game: bases made and removed as depots come and go, buildings
// linked to bases and extensions to factories, payments from pools, the power balance of each
// pool (switching power plants on and off) and the building warnings among the map marks. The
// records and the plain questions are in world/bases.hpp. Main thread only.
//
// Errors of the base table ("Too many bases!", "Depot with no base.") are logged, not raised:
// they come from mission data and scripts inside the tick, and the table stays as it was.
#include <cstdint>

#include "world/bases.hpp"

namespace vnta {

// ---- Services of other parts of the game; each is empty until its owner installs it ----
// The player's side met a building warning of this kind (the common hint of that kind).
extern void (*common_hint_hook)(int32_t kind);
// The disconnection count the unit step keeps for a remote vehicle (above 0: out of contact);
// 0 without the hook.
extern int32_t (*remote_disconnection_count_hook)(pjednotka vehicle);

// Installs the bases' own services in the unit table and the map marks (removing a depot, the
// relinking after a building is removed, the building warnings). Called by the game-state start.
void install_base_hooks();

// ---- Bases ----
// Makes the base of a depot-kind building (see the rules in the code) and links the buildings.
void create_base(pjednotka building);
// The depot is about to leave the map: its base goes (or, with one_base_per_depot off, another
// depot of the base takes over); an unused pool goes too; later bases and pools move down.
void remove_base(pjednotka building);
// Every placed building without a base gets base_for_building.
void link_buildings_to_bases();
void relink_base_buildings(int32_t base);
void detach_base_buildings(int32_t base);
// Base 0 nothing; else the pool of base n gains the three amounts.
void add_base_resources(int32_t base, const tmaterials& amounts);

// ---- Factory extensions and deposits ----
// The nearest slot of the nearest placed factory of the nation (and side unless 0) within 10
// hexes: the position and direction become the slot's. False when none is near enough.
bool snap_to_extension_slot(int32_t& col, int32_t& row, int32_t& dir, pjednotka& factory, int32_t nation, int32_t side);
// Relinks every factory's five slots to the extensions standing there (side 0: all sides).
void link_factory_extensions(int32_t side);
// The nearest oil (xenorium) deposit mark the side's sight group sees (any for a negative side)
// within 4 hexes: the position moves onto it.
bool snap_to_oil_deposit(int32_t& col, int32_t& row, int32_t side);
bool snap_to_xenorium_deposit(int32_t& col, int32_t& row, int32_t side);

// ---- Payments ----
bool pay_vehicle(int32_t chassis, int32_t engine, int32_t control, int32_t base, int32_t weapon);
bool pay_weapon(int32_t weapon, int32_t base);
// Whether the pool and the material on the site together cover the building; with `pay` the
// site's material is used first and the rest taken from the pool.
bool try_pay_building(int32_t btype, int32_t base, tmaterials& site, bool pay);
bool pay_building(int32_t btype, int32_t base, tmaterials& site);

// ---- Power ----
// The power the building takes now; with `apply` the factory's extensions are switched on and
// off to match what it makes (only update_base_power applies).
int32_t building_power_demand(pjednotka building, bool apply = false);
int32_t factory_power_demand(pjednotka factory, bool apply = false);
void stop_factory_extensions(pjednotka factory);
bool building_is_operational(pjednotka building);
void update_base_power(tpool* pool);
// Base n's pool (0: every pool once), the time-lapser fields, then the map marks. Nothing while
// the world is loading or for n above base_count.
void update_bases(int32_t base);
// Whether a powered action of the base succeeds now: never at 0 %, always at 100 % (no draw),
// else a draw of random stream 6.
bool base_power_roll(int32_t base);
// The building warnings of the map marks (the body of refresh_map_marks).
void add_building_warning_marks();

}  // namespace vnta
