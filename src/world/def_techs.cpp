/*
 * Fills the technology and upgrade tables from their sections and gives bounds-checked access to
 * an upgrade's level values. In both readers a numbering keyword selects the record that the
 * following keywords fill; before the first one they go to the unused element 0. The technologies
 * an upgrade names per level are what upgrade_value_by_research later tests to choose among the
 * level values stored here.
 */
#include "world/def_techs.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

#include "world/definition_loader.hpp"

namespace vnta {

std::array<tdeftech, def_techs_last + 1> def_techs;
uint8_t def_techs_max = 0;
std::array<tdefupgrade, def_upgrades_last + 1> def_upgrades;
int32_t def_upgrades_max = 0;

// A number out of range gives 0, the same as a level that was never set, so callers cannot tell
// the two apart.
int32_t upgrade_level_value(int32_t n, int32_t level) {
    if (n < 1 || n > def_upgrades_last || level < 0 || level > upgrade_levels_last) return 0;
    return def_upgrades[static_cast<size_t>(n)].levels[static_cast<size_t>(level)];
}

void read_technologies_section() {
    constexpr std::string_view section = "TECHNOLOGIES";
    def_techs_max = 0;
    uint8_t order = 0;
    int32_t current = 0;
    tdeftech* tech = &def_techs[0];
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_TECHNOLOGIES") return;
        if (word == "TECHNOLOGY") {
            current = read_checked_int("TECHNOLOGY", section, 1, def_techs_last);
            tech = &def_techs[static_cast<size_t>(current)];
            // The cast gives std::max two arguments of one type, without which its template would
            // not compile.
            def_techs_max = std::max(def_techs_max, static_cast<uint8_t>(current));
            // Technologies are at most 72, so the order fits its byte.
            tech->order = ++order;
        } else if (word == "NAME") {
            tech->name = gameinit_word();
        } else if (word == "LAB") {
            tech->lab = static_cast<uint8_t>(gameinit_int());
        } else if (word == "NATIONS") {
            // Three values are always read, one per nation, and any value above 0 counts as yes.
            for (size_t nation = 1; nation <= 3; ++nation) tech->nations[nation] = gameinit_int() > 0;
        } else if (word == "REQUIRES") {
            const int32_t k = gameinit_int();
            // `required` has slots 1 and 2 only, and k bounds the loop that writes them.
            if (k < 0 || k > 2)
                definition_error("TECHNOLOGY " + std::to_string(current) + " requires too much", gameinit_file.line);
            // Both slots are cleared so that a shorter list leaves nothing behind: REQUIRES 1 7
            // gives 7 and 0.
            tech->required[1] = 0;
            tech->required[2] = 0;
            for (int32_t i = 1; i <= k; ++i)
                tech->required[static_cast<size_t>(i)] =
                    static_cast<uint8_t>(read_checked_int("REQUIRES", section, 0, def_techs_last));
        } else if (word == "TIME") {
            tech->time = static_cast<int16_t>(gameinit_int());
        } else {
            unexpected_identifier(word, section);
        }
    }
}

void read_upgrades_section() {
    constexpr std::string_view section = "UPGRADES";
    def_upgrades_max = 0;
    tdefupgrade* upgrade = &def_upgrades[0];
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_UPGRADES") return;
        if (word == "UPGRADE") {
            const int32_t n = read_checked_int("UPGRADE", section, 1, def_upgrades_last);
            upgrade = &def_upgrades[static_cast<size_t>(n)];
            // Only a number above the highest seen clears its record: upgrades come in rising order.
            if (n > def_upgrades_max) {
                def_upgrades_max = n;
                *upgrade = tdefupgrade{};
            }
        } else if (word == "LEVEL") {
            // No real upper limit: a level above 3 is accepted, but the loop below then stores
            // nothing.
            const int32_t level = read_checked_int("LEVEL", section, 0, std::numeric_limits<int32_t>::max());
            // Read even when the level is not stored, so that the next word is a keyword again.
            // LEVEL 0 10 followed by LEVEL 2 15 gives 10, 10, 15, 15; in the opposite order the 10
            // would overwrite all four.
            const int32_t value = gameinit_int();
            // A value given for a level holds for the higher levels until they are given.
            for (int32_t l = level; l <= upgrade_levels_last; ++l) upgrade->levels[static_cast<size_t>(l)] = value;
        } else if (word == "TECH") {
            // Takes one number for each of levels 1 to 3. A level without a technology needs an
            // explicit 0, which upgrade_value_by_research passes over.
            for (size_t level = 1; level <= upgrade_levels_last; ++level)
                upgrade->techs[level] = read_checked_int("TECH", section, 0, def_techs_last);
        } else if (word == "UHP") {
            // This flag and the three below are only ever switched on; they go off only when
            // UPGRADE resets the record.
            upgrade->people = true;
        } else if (word == "UVP") {
            upgrade->vehicles = true;
        } else if (word == "UBP") {
            upgrade->buildings = true;
        } else if (word == "LOS") {
            upgrade->sight = true;
        } else {
            unexpected_identifier(word, section);
        }
    }
}

}  // namespace vnta
