/*
 * Keeps the per-side arrays and answers research questions from side_techs. Both
 * first_missing_requirement and upgrade_value go through side_has_tech, which does the range
 * checks. The static values of some tables differ from the start values (side_attitudes is all
 * neutral, stand_ground all 0), so init_side_tables must run before the tables are used.
 */
#include "world/side_tables.hpp"

#include "world/def_techs.hpp"

namespace vnta {

std::array<std::array<uint8_t, 9>, 9> side_attitudes{};
std::array<std::array<tsidetech, 9>, side_tech_count + 1> side_techs{};
namespace {

// Every building kind allowed to every side.
std::array<std::array<uint8_t, 9>, side_restriction_count> all_kinds_allowed() {
    std::array<std::array<uint8_t, 9>, side_restriction_count> table{};
    for (auto& kind : table) kind.fill(1);
    return table;
}

}  // namespace

std::array<std::array<uint8_t, 9>, side_restriction_count> side_restrictions = all_kinds_allowed();
std::array<uint8_t, 9> allied_victory{1, 1, 1, 1, 1, 1, 1, 1, 1};
std::array<uint8_t, 9> stand_ground{};
std::array<uint8_t, 9> run_away_wounded{};
std::array<uint8_t, 9> run_away_noncombat{};
std::array<uint8_t, 9> run_away_vehicles{};
std::array<std::array<uint8_t, side_unit_option_count>, 9> side_unit_options{};
std::array<std::array<std::array<int16_t, 2>, side_artefact_count + 1>, 9> artefact_slots{};
std::array<uint8_t, 9> side_artefact_flag{};
std::array<tsidestate, 9> side_state{};

bool side_has_tech(int32_t side, int32_t t) {
    // An id outside the table counts as not researched, so callers may pass requirement numbers
    // unchecked.
    if (side < 0 || side > 8 || t < 1 || t > side_tech_count) return false;
    return side_techs[static_cast<size_t>(t)][static_cast<size_t>(side)].researched != 0;
}

int32_t first_missing_requirement(int32_t side, int32_t t) {
    // If technology 10 requires 4 and 4 requires 2, with neither researched, t goes 10, 4, 2 and 2
    // is returned. A requirement beyond def_techs_last ends the walk and is returned itself.
    for (int32_t steps = 0; steps < def_techs_last && t >= 1 && t <= def_techs_last; ++steps) {
        const tdeftech& tech = def_techs[static_cast<size_t>(t)];
        const uint8_t first = tech.required[1];
        const uint8_t second = tech.required[2];
        if (first > 0 && !side_has_tech(side, first)) {
            t = first;
        } else if (second > 0 && !side_has_tech(side, second)) {
            t = second;
        } else {
            break;
        }
    }
    return t;
}

int32_t upgrade_value(int32_t n, int32_t side) {
    // side_has_tech would accept side 0, so nature is turned away here and gets level value 0.
    if (side < 1 || side > 8) return upgrade_level_value(n, 0);
    return upgrade_value_by_research(n, [side](int32_t t) { return side_has_tech(side, t); });
}

void init_side_tables() {
    for (size_t a = 0; a < 9; ++a) {
        for (size_t b = 0; b < 9; ++b) {
            // Equality is tested first, which makes side 0 a friend to itself; 2 towards 5 is
            // enemy, 0 towards 3 neutral.
            side_attitudes[a][b] = a == b ? att_friend : (a > 0 && b > 0) ? att_enemy : att_neutral;
        }
    }
    allied_victory.fill(1);
    for (size_t t = 1; t <= side_tech_count; ++t) {
        for (size_t s = 0; s < 9; ++s) side_techs[t][s] = tsidetech{static_cast<uint8_t>(s > 0), 1, 0, 0};
    }
    side_restrictions = all_kinds_allowed();
    stand_ground.fill(1);
    run_away_wounded.fill(0);
    run_away_noncombat.fill(0);
    run_away_vehicles.fill(0);
    for (auto& row : side_unit_options) row.fill(0);
    artefact_slots = {};
    side_artefact_flag = {};
    side_state.fill(tsidestate{});
}

}  // namespace vnta
