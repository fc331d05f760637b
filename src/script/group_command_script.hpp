// What the group-command built-ins share: finding a script's command and making a new one.
#pragma once

#include <cstdint>
#include <vector>

#include "groups/group_commands.hpp"
#include "zuve/script_value.hpp"

namespace vnta {

// The slot of a script's group-command id: id mod 256 in 0..127, the slot's id equal to it and its
// kind not 0 (and equal to `kind` when one is asked for); -1 otherwise.
int32_t script_mc_slot(int32_t id, uint8_t kind = 0);

// A new record for a creating built-in; "Mc error!" when the pool is full.
tmc& new_mc(uint8_t kind, int32_t priority);

// The result becomes a list of the numbers, in order.
void set_int_list(tzuvevalue& result, const std::vector<int32_t>& numbers);

}  // namespace vnta
