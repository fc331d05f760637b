#pragma once
// Unit actions from tasks: getting into and out of vehicles and the action starters. Not built
// yet: the entry points the order interpreter and the unit task operations call have empty
// bodies until the actions are filled in here. Main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// A free hex next to the vehicle where its driver can get out; false when there is none.
bool find_exit_hex(pjednotka vehicle, int32_t& x, int32_t& y);
// The person gets out of his vehicle onto (col, row); nothing when he is in no vehicle.
void get_out_of_vehicle(pjednotka person, int32_t col, int32_t row);
// A kneeling mastodont rises.
void start_anim_13(pjednotka unit);

}  // namespace vnta
