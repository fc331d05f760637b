#pragma once
// The unit a script names by number: only 1..2000 with an entry in Jednotky name a unit.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

inline pjednotka named_unit(int32_t n) {
    return n >= 1 && n <= max_units ? Jednotky[static_cast<size_t>(n)] : nullptr;
}

}  // namespace vnta
