#pragma once
// Map marks: deposits, teleport exits, placed charges and building warnings, in a fixed table of
// 400 entries (1..400) of which the first map_mark_count are in use. Main thread only.
#include <array>
#include <cstdint>

namespace vnta {

inline constexpr int32_t max_map_marks = 400;

struct tmapmark {
    int32_t x = 0;  // hex column
    int32_t y = 0;  // hex row
    // 1 oil, 2 xenorium, 10 teleport exit; 3..9 and 11..127 building warnings; 155 a remote
    // charge; 156..255 and 0 a timed charge. Read as a signed byte by the list rules.
    uint8_t kind = 0;
    std::array<uint8_t, 9> seen_by{};  // 1 where side s may see the mark
    int16_t owner_id = 0;              // the unit that placed a charge
};

// Entries 1..400 (index 0 unused).
extern std::array<tmapmark, max_map_marks + 1> map_marks;
extern int32_t map_mark_count;

}  // namespace vnta
