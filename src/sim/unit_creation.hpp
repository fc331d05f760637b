#pragma once
// Creating map objects: every person, vehicle, building, crate and environment element comes into
// being through a check (can_create_*) that tests a request against the map and the rules and
// says why it refuses, and a creator (create_*) that builds the record from the request. Mission
// loading, saves, script built-ins, production and the simulation's own spawning all go through
// these pairs. A caller runs the check first and calls the creator only when it passes; the
// creators do not repeat the checks (a creator called without a passing check creates anyway).
// The text of the last refusal is kept in `last_placement_error`; a passing check empties it.
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "world/environment_objects.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// The text of the last refused creation check; empty after a passing one.
extern std::string last_placement_error;

// Crate request: the common head, then the crate's own fields.
struct tcratecreate {
    tunitcreate head;         // head.id is normally -1 (crates are unlisted)
    int32_t amount = 0;
    int32_t arrival = 0;      // kept with the request; the arrival comes from the flags
    uint8_t delayed = 0;      // lands later (65 ticks; 525 with long_delay)
    uint8_t crate_type = 0;   // 0..3 materials, 4 artefact
    uint8_t long_delay = 0;   // with `delayed`: lands after 525 ticks and stays unplaced until then
};
inline constexpr int32_t crate_type_last = 4;
inline constexpr uint8_t crate_artefact = 4;

// Environment element request. `type` and `obstacle` are outputs of the check.
struct tenvironmentcreate {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t set = 0;            // element number 1..100
    uint8_t variant = 0;        // picture of the element
    uint8_t check_variant = 0;  // the picture count must reach this
    uint8_t type = 0;
    uint8_t obstacle = 0;
};

// Drawing services the creators call; each is skipped while empty (the server and the tests run
// without them).
struct tcreationhooks {
    // Composes a person's portrait from the given record, else from its gallery mode, gallery,
    // face, side and class; a generated face draws from random streams 13 and 21. May set
    // `colors`, `color_code` and `voice`. Installed by install_creation_hooks (the face choice).
    void (*init_portrait)(pjednotka person, const tportretrecord* given) = nullptr;
    // Loads a unit's pictures and palettes (after creation, a type change or a weapon change).
    void (*prepare_unit_pictures)(pjednotka unit) = nullptr;
    // Registers and loads the two pictures of an environment element; frees them again.
    void (*load_environment_pictures)(tenvironment_object* element) = nullptr;
    void (*free_environment_pictures)(tenvironment_object* element) = nullptr;
};
extern tcreationhooks creation_hooks;

// Installs the creators' services in the unit table (the artefact crate a removed unit drops).
// Called by the game-state start.
void install_creation_hooks();

// An empty identifier passes; otherwise no unit of the table may carry it (compared in upper
// case), else "Identifier '<id>' already used". Passing empties last_placement_error.
bool check_unit_identifier(const tunitcreate& head);

// ---- Persons ----
// Refuses a class outside the definitions, a blocked hex ("Coordinates out of map!"), a hex held
// by anything but an enterable vehicle, and a ridden animal for anyone but a desert warrior. A
// driverless vehicle on the hex becomes request.vehicle; one with a driver leaves it nil (the
// person is then created on the map).
bool can_create_human(thumancreate& request);
// Builds the person (see the steps in the code). `dead` makes a dead-unit record. Nil when the
// unit table refuses the number.
pjednotka create_human(thumancreate& request, bool dead = false);

// ---- Crates ----
// The arrival offset of a crate or an announced person (where its arrival is shown ahead): two
// draws of random stream 15, each 0..10 minus 10, column first; both negated when the unit's hex
// moved by them lies outside the map.
void draw_arrival_offset(pjednotka unit);
bool can_create_crates(const tcratecreate& request);
pjednotka create_crates(const tcratecreate& request);

// ---- Vehicles ----
// Chassis 0 is refused without a text. Other refusals: part numbers outside the tables, the hex
// or a neighbour blocked, and for the rings the chassis size asks for (3 for size 4, 2 for size
// 5, else 1): environment elements, units other than persons, persons who may not drive it and
// a second person. The first person found becomes request.driver.
bool can_create_vehicle(tvehiclecreate& request);
// Nil for chassis 0 or when the unit table refuses the number.
pjednotka create_vehicle(const tvehiclecreate& request);
// A wild mastodont (chassis 25, nation 3, computer control) at the hex when it fits; else nil.
pjednotka create_riderless_animal(int32_t x, int32_t y, int32_t dir, int32_t side);

// ---- Buildings ----
// `code` is 444 when an extension's factory already has one of its kind, else 0. With
// `keep_shape` the rotated footprint stays in request.shape; `strict` refuses unexplored hexes
// (fog on, the local player's fog side). A site held only by units that may move away returns
// false with no text, request.tread set and the footprint kept in the request. Only the
// placement preview passes `preview_builder` (the unit whose order it shows; without
// `keep_shape` it does not hold the site): the same check in the tick must not depend on what
// the local player has selected.
bool can_create_building(tbuildingcreate& request, bool keep_shape, int32_t& code, bool strict,
                         pjednotka preview_builder = nullptr);
// The footprint can_create_building lays out for the request, as absolute hexes, whether the
// placement then passes or not: turned to the request's direction at its hex, or where the check
// moves an extension or a mine. Nil when the check refuses before laying it out. The request
// may move; last_placement_error is left as it was.
pshape building_footprint_layout(tbuildingcreate& request);
// Builds the building; takes request.shape when the check left one. Nil (with the text in
// last_placement_error) for a building number outside the definitions or when the unit table
// refuses the number. Units standing on the footprint are destroyed.
pjednotka create_building(tbuildingcreate& request);
// The two part hexes of a building (a laboratory's extension places), kept in params[1..4] as
// (x1, y1, x2, y2): one step along dir + 1 and one along dir + 2 (facing dir + 3), and one step
// along dir + 4 and one along dir + 5 (facing dir), from its position and direction; the
// facings go to part_dirs[1..2].
void set_building_part_hexes(pjednotka building);
// A building record for the fog memory of a side: id 0, never in Jednotky nor on the map; nil for
// a bad building number.
std::unique_ptr<tclovek> create_fog_building(const tbuildingcreate& request);
// The building turns into the next kind of its definition (a laboratory into `lab_kind` when
// given) and starts its construction (action 18). Nothing when there is no next kind.
void upgrade_building(pjednotka building, int32_t lab_kind = -1);
// The same with a given building number; a bunker's or turret's weapon is kept as the first
// action parameter.
void convert_building(pjednotka building, int32_t btype);
// Ten times the amounts of the material crates (types 0..3) on the request's footprint turned to
// its direction, by crate type into out[type + 1]; out[0] the total.
void crates_on_site(const tbuildingcreate& request, std::array<int32_t, 5>& out);

// ---- Weapons ----
// Gives a vehicle its weapon or a building its turret weapon; unless `keep_on_map` the unit is
// taken off the map first and put back after.
void set_unit_weapon(pjednotka unit, int32_t weapon, bool keep_on_map);

// ---- Environment ----
bool can_create_environment(tenvironmentcreate& request);
// Nil when all 1500 places are in use.
tenvironment_object* create_environment(const tenvironmentcreate& request);
// Removes the element from the map and the list and frees it; nothing for nil.
void destroy_environment(tenvironment_object* element);
// A destructible element on the hex is removed with the sight and terrain around it refreshed.
void crush_environment_at(int32_t x, int32_t y);
// crush_environment_at on every hex of the rings 1 and 2 around the unit.
void crush_environment_around(pjednotka unit);

}  // namespace vnta
