#pragma once
// The removal of destroyed units, the last simulation step of the game tick. A listed unit whose
// health is 0 leaves the game once its dying countdown allows: a person at once (a body unless he
// was inside something), a vehicle 21 ticks after its destruction with an explosion (an animal
// at once, leaving a carcass), a building 21 ticks after its destruction, or at once when it is
// being taken down; a depot of a base scatters part of the base's materials as crates, a building
// taken down half its cans cost. The script hears of each removal (UnitDestroyed, HumanDestroyed,
// VehicleDestroyed). Crates and resource heaps leave 16 ticks after theirs. Main thread only.

namespace vnta {

void process_dead_units();

}  // namespace vnta
