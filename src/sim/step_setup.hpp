#pragma once
// Step and turn set-up: whoever decides that a unit should step, turn or change its movement
// mode writes the action code and calls start_step, which works out the hex to enter, the new
// facing, the cost and so the duration of the step, or a wait when the way is blocked. Also the
// per-tick state of the step of all units (the path-search credits, the unit stepped first) and
// the fuel use of vehicles, which that step runs. Main thread only.
//
// Action codes: 1..6 a step (for one- and two-hex units the caller writes the absolute direction
// + 1, rewritten here into a code relative to the facing; for the bigger footprints the code is
// relative already: 1..3 the forward directions dir - 1, dir, dir + 1, 4..6 the backward ones
// dir + 2, dir + 3, dir + 4); 7 and 33 turn left, 8 and 34 turn right (33, 34: to attack);
// 9 wait; 10 switch a vehicle's movement class between 5 and 6.
#include <cstdint>

#include "path/search_state.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// The unit id at which the rotating order of unit steps starts (1..2000); saved with a game.
extern int32_t first_stepped_unit;
// The first unit of the running pass that wanted a path search while the credits were negative;
// 0 none. The journey rules set it; the step of all units makes it the next first_stepped_unit.
extern int32_t credits_out_unit;
// Some side has a placed double-laser unit in this tick (rebuilt by the step of all units).
extern bool any_double_laser;

// search_credits := 0, first_stepped_unit := 1 (a game begins).
void reset_unit_stepping();
// The unit stepped first: first_stepped_unit, or 1 when it lies outside 1..2000 (a value read
// from a save).
int32_t first_stepped_unit_checked();

// Sets up the action the unit holds (see above); other codes are left alone. Afterwards `action`
// is the step or turn, 0 (nothing to do) or 9 (a wait). A step that can start enters the unit at
// its target hex at once (Place_unit), so no two units start into one hex. A unit of speed 0
// waits (CANNOT) instead of stepping.
void start_step(pjednotka unit);

// The fuel use of a moving vehicle, the out-of-fuel orders ('U', then a mechanic driver's 't' in
// front of it) and the solar recharge; called by the step of all units.
void vehicle_fuel_step(pjednotka vehicle);

// The environment object a bulldozer meets: the one on the hex ahead of it, or the nearest one
// within `radius` rings (the first found on a tie); false when none. (col, row) is its hex.
bool find_object_ahead(pjednotka vehicle, int32_t& col, int32_t& row);
bool find_object_nearby(pjednotka vehicle, int32_t radius, int32_t& col, int32_t& row);

// What the step of all units and the fuel use show and sound; each is empty until the in-game
// screen and the sound install it (the server and the tests run without them), and none may
// change the simulated world.
struct tunitstephooks {
    // The unit says exclamation `number` of the situation (6 an arrival, 9 fuel).
    void (*exclamation)(int32_t situation, pjednotka unit, int32_t number, int32_t value1, int32_t value2) = nullptr;
    // An arrival materialises at the hex, shown to the local player when `visible`.
    void (*materialization_effect)(int32_t col, int32_t row, bool visible) = nullptr;
    // A fog-of-war picture of the arriving unit.
    void (*fog_object)(pjednotka unit) = nullptr;
    // The detection sound of an arrival seen coming.
    void (*detection_sound)() = nullptr;
    // A dialog-log line of language text `text` with its kind, jump mode and hex.
    void (*dialog_log_line)(int32_t text, int32_t kind, int32_t jump, int32_t col, int32_t row) = nullptr;
};
extern tunitstephooks unit_step_hooks;

// A unit of a group command that has been blocked long enough (nervousness above 100) is noted
// by the group command; installed by the group commands, nil until then.
extern void (*group_blocked_unit_hook)(pjednotka unit);

}  // namespace vnta
