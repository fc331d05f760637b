#pragma once
// Technologies and upgrades: TECHNOLOGIES fills `def_techs` (what the sides research, in which
// lab, after which other technologies, for how long), UPGRADES fills `def_upgrades` (parameters
// whose value rises with the technologies a side has). The per-side research state is kept with
// the game state; these tables hold the fixed data only and are read-only after the loader.
//
// Upgrade values are read as the file gives them; a level the file never sets is 0, as is every
// level of an upgrade the file leaves out. Several upgrades are divisors (mine and power-plant
// periods, build and research durations): callers divide only by upgrade_divisor(value).
#include <array>
#include <concepts>
#include <cstdint>
#include <string>

namespace vnta {

inline constexpr int32_t def_techs_last = 72;     // technologies 1..72
inline constexpr int32_t def_upgrades_last = 50;  // upgrades 1..50
inline constexpr int32_t upgrade_levels_last = 3; // levels 0..3

struct tdeftech {
    std::string name;
    std::string second_name;  // no keyword fills it
    std::array<bool, 4> nations{};     // nations 1..3; element 0 unused
    uint8_t lab = 0;                   // the building kind that researches it
    std::array<uint8_t, 3> required{};  // technologies 1 and 2, 0 none; element 0 unused
    int16_t time = 0;                  // research time
    uint8_t order = 0;  // position of its "TECHNOLOGY" keyword in the section, from 1
};

extern std::array<tdeftech, def_techs_last + 1> def_techs;  // element 0 unused
// The highest technology number named: the number of technologies.
extern uint8_t def_techs_max;

struct tdefupgrade {
    std::array<int32_t, upgrade_levels_last + 1> levels{};  // level values 0..3
    int32_t spare = 0;
    std::array<int32_t, upgrade_levels_last + 1> techs{};   // technologies of levels 1..3; element 0 unused
    bool people = false;     // "UHP": a change refreshes the side's people
    bool vehicles = false;   // "UVP": ... its vehicles
    bool buildings = false;  // "UBP": ... its buildings
    bool sight = false;      // "LOS": ... and their sight
};

extern std::array<tdefupgrade, def_upgrades_last + 1> def_upgrades;  // element 0 unused
extern int32_t def_upgrades_max;

// Level value `level` (0..3) of upgrade n; 0 for a number or level outside the table.
int32_t upgrade_level_value(int32_t n, int32_t level);

// The value of upgrade n for a side that has researched the technologies for which
// `researched(t)` holds: the value of the highest level (3, then 2, then 1) whose technology is
// researched, else level value 0. A level whose technology is 0 or outside 1..72 never counts.
// (upgrade_value, n and side, asks this with the side's research state for sides 1..8 and gives
// level value 0 for other sides.)
template <std::predicate<int32_t> Researched>
int32_t upgrade_value_by_research(int32_t n, Researched&& researched) {
    if (n < 1 || n > def_upgrades_last) return 0;
    const tdefupgrade& u = def_upgrades[static_cast<size_t>(n)];
    for (int32_t level = upgrade_levels_last; level >= 1; --level) {
        const int32_t t = u.techs[static_cast<size_t>(level)];
        if (t >= 1 && t <= def_techs_last && researched(t)) return u.levels[static_cast<size_t>(level)];
    }
    return u.levels[0];
}

// An upgrade value as a divisor: the value, or 1 when it is 0 or less (an upgrade the data leaves
// undefined must not stop the game with a division by zero).
inline int32_t upgrade_divisor(int32_t value) { return value > 0 ? value : 1; }

// Section readers, called after their keyword.
void read_technologies_section();
void read_upgrades_section();

}  // namespace vnta
