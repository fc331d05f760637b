#pragma once
// Taking the whole world down at once (free_world). Every unit goes, so scrubbing a removed
// unit's references out of every other unit, and taking its sight back from a map about to be
// freed, would only cost time (quadratic in the units). While the teardown runs both are
// skipped; the records it releases stay allocated until it ends, so a reference left in another
// unit never points to freed memory, and a released record is never taken down twice. Main
// thread only.
#include "world/unit_record.hpp"

namespace vnta {

// Whether free_world is taking the world down.
bool tearing_down_world();
void begin_world_teardown();
// Frees every record released during the teardown and ends it.
void end_world_teardown();
// Whether the record was released during the running teardown (and awaits its freeing).
bool released_in_teardown(const tclovek* unit);

}  // namespace vnta
