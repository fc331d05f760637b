#pragma once
// Command applicability: whether a unit can carry out a command kind on a target unit or hex, and
// which command kind a plain right click on a target means. The command kinds are the numbering
// shared by the command icons, the pending command and the game strings. The answers read only
// the world state, so they are the same on every participant. Main thread only.
#include <cstdint>
#include <span>

#include "world/unit_record.hpp"

namespace vnta {

// A remembered object of the fog of war: kind 1 a building (its position, and a copy of its
// record whose shape lists the hexes it covered), kind 2 a crate at its position.
struct tfogobject {
    int32_t kind = 0;
    int32_t x = 0;
    int32_t y = 0;
    pjednotka building = nullptr;
};
inline constexpr int32_t fog_object_building = 1;
inline constexpr int32_t fog_object_crate = 2;
// The remembered objects in list order, installed by the map view that keeps them; while it is
// empty no object is remembered.
extern std::span<const tfogobject> (*fog_objects_hook)();

// Whether command kind `kind` applies for the unit at the target unit: command_applies_at with
// the hex (-1, -1).
bool command_applies(pjednotka unit, pjednotka target, int32_t kind, bool inside_allowed, bool friends_only);
// Whether command kind `kind` applies for the unit at the target unit, or at the hex when there
// is no target. Inside allowed lets an attack reach a person inside a building or vehicle;
// friends only makes the friendly kinds require a friendly target.
bool command_applies_at(pjednotka unit, pjednotka target, int32_t x, int32_t y, bool inside_allowed,
                        bool friends_only, int32_t kind);
// The command kind a plain right click on the target (or on the hex with no target) means; 0
// for none. Every test is made with friends only.
int32_t default_command_kind(pjednotka unit, pjednotka target, int32_t x, int32_t y, bool inside_allowed);

// The remembered-object tests of the fog at (x, y) for `side`: kind 1 a remembered building of a
// side hostile to `side` covering the hex (x, y move to its position), kind 2 a remembered crate
// exactly there, kind 51 a remembered building of another side that is no breastwork or bunker
// (x, y move to its position). False off the map or without the hex's fog-object mark.
bool fog_object_at(int32_t& x, int32_t& y, int32_t kind, int32_t side);

// 1 when a unit stands on the hex, 2 when an environment object lies on it, else 0.
int32_t hex_content(int32_t x, int32_t y);
// -1, 0 or 1.
constexpr int32_t sign(int32_t n) { return n < 0 ? -1 : n > 0 ? 1 : 0; }

// The target type of the artefact chosen for the pending command, for the side (the kind of its artefact_slots entry);
// 0 when none is chosen.
int32_t artefact_target_type(int32_t side);

}  // namespace vnta
