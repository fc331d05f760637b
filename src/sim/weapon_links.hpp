#pragma once
// Weapon-linked mechanics that change the map around a unit: the beams between double lasers
// and the slowing fields of time lapsers. Main thread only.
#include "world/unit_record.hpp"

namespace vnta {

// Removes the beam between the two units, or every beam of the unit when `other` is nil; true
// when a beam count on some hex went down.
bool unlink_double_laser(pjednotka unit, pjednotka other, bool hide);
// Moves the unit's slowing field to its hex (remembered in lapser_field_x / lapser_field_y).
void apply_time_lapser_field(pjednotka unit);
// Takes the unit's slowing field back from where it stands and forgets that position.
void remove_time_lapser_field(pjednotka unit);
// Clears every hex's slowing value and lays the field of every time-lapser unit again.
void rebuild_time_lapser_fields();

}  // namespace vnta
