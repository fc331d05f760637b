#include "world/unit_record.hpp"

namespace vnta {

std::array<pjednotka, max_units + 1> Jednotky{};
int32_t jednotky_max_id = 0;

}  // namespace vnta
