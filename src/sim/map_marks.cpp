/*
 * Storage for the map mark table, which starts with no entries in use.
 */
#include "sim/map_marks.hpp"

namespace vnta {

std::array<tmapmark, max_map_marks + 1> map_marks{};
int32_t map_mark_count = 0;

}  // namespace vnta
