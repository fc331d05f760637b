// The unit values a world-state file may hold, swept: every number of one unit entry of each demo
// mission's world set to 0, -1, the 32-bit extremes and one past the ranges the reader documents,
// read and played on for 300 ticks. Each ends in a load error or a clean run; under the
// sanitizers a counter carried past its 32 bits stops the test.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/data_files.hpp"
#include "base/pak.hpp"
#include "base/save_stream.hpp"
#include "game/headless_run.hpp"
#include "save/world_state.hpp"
#include "save/world_state_sections.hpp"
#include "sim/game_session.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "world/definition_loader.hpp"
#include "world/game_globals.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_record.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {
namespace {

constexpr int32_t ticks = 300;

// The lines of the file, and the first and last line of the first unit entry of the kind.
struct UnitEntry {
    std::vector<std::string> lines;
    size_t first = 0, last = 0;
};

std::optional<UnitEntry> find_unit(const std::string& text, const std::string& kind) {
    UnitEntry e;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        e.lines.push_back(line);
    }
    for (size_t i = 0; i < e.lines.size(); ++i) {
        const std::string& l = e.lines[i];
        if (l.rfind("  UNIT ", 0) != 0 || l.size() < kind.size() || l.compare(l.size() - kind.size(), kind.size(), kind) != 0)
            continue;
        for (size_t j = i; j < e.lines.size(); ++j) {
            if (e.lines[j].find("END_OF_GAME_STATE") == std::string::npos) continue;
            e.first = i;
            e.last = j;
            return e;
        }
    }
    return std::nullopt;
}

// The words of a line, split at blanks (the demo worlds quote no numbers).
std::vector<std::string> words_of(const std::string& line, std::string& indent) {
    const size_t start = line.find_first_not_of(' ');
    indent = line.substr(0, start == std::string::npos ? line.size() : start);
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool is_number(const std::string& w) {
    size_t i = w[0] == '-' ? 1 : 0;
    if (i == w.size()) return false;
    for (; i < w.size(); ++i)
        if (w[i] < '0' || w[i] > '9') return false;
    return true;
}

// The values each number is set to: 0, -1, the extremes, and one past each range the reader
// documents (an 8-bit and a 16-bit value, a coordinate, the health, a unit's running values).
std::vector<int64_t> sweep_values() {
    const int64_t bound = world_state_detail::unit_value_bound;
    return {0, -1, INT32_MIN, INT32_MAX, 256, -129, 32768, 100001, hranice_zdravi + 1, bound + 1, -bound - 1};
}

// The flat terrain values the mission start derives for a world read (as the load-then-tick fuzz
// target does), and the shown sides.
void prepare_loaded_world() {
    const tmapgeometry* m = map_geometry;
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
            thex& h = hex_rows[y][x];
            h.ground_mix = 0;
            h.blocking_flags = 0;
            h.vehicle_terrain.fill(4);
        }
    }
    update_side_visibility();
}

// Reads the text as the world and plays it on; false when the read refused it.
bool load_and_run(const std::string& folder, const std::string& text) {
    const theadlessscenario* walk = find_headless_scenario("walk");
    bool read = false;
    int32_t first_tick = -1;
    theadlessoptions options;
    options.seed = 3;
    options.ticks = ticks;
    options.restore_world = [&] {
        try {
            read_world_state_data(folder, text);
        } catch (const ESaveStreamError&) {
            return;
        }
        if (!map_geometry) return;
        read = true;
        prepare_loaded_world();
        first_tick = game_tick;
    };
    options.before_tick = [&](int32_t tick) {
        if (!read) throw ESaveStreamError("not read");  // nothing to play
        if (tick == first_tick) first_tick_setup();
    };
    try {
        run_headless(*walk, options, nullptr);
    } catch (const ESaveStreamError&) {
        EXPECT_FALSE(read) << "a read world stopped with a load error";
    }
    return read;
}

TEST(UnitValueSweep, EveryNumberOfAUnitEntryEndsInALoadErrorOrACleanRun) {
    test::TempDir dir(true);
    test::copy_demo_data(dir.path());
    open_data_paks();
    clear_game_definitions();
    load_game_definitions();
    const int64_t budget = zuve_thread_step_budget;
    zuve_thread_step_budget = 20000;
    struct World {
        const char* mission;
        const char* kind;  // the kind of the unit entry swept
    };
    const World worlds[] = {{"Demo1", "HUMAN"}, {"Battle", "VEHICLE"}, {"Skirmish", "BUILDING"}};
    for (const World& w : worlds) {
        SCOPED_TRACE(w.mission);
        const std::string folder = std::string("Missions\\") + w.mission + "\\";
        const std::optional<std::string> text = load_data_file(folder + "map.txt");
        ASSERT_TRUE(text);
        const std::optional<UnitEntry> entry = find_unit(*text, w.kind);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(load_and_run(folder, *text)) << "the world as made must load";
        int32_t refused = 0, played = 0;
        for (size_t l = entry->first; l <= entry->last; ++l) {
            std::string indent;
            const std::vector<std::string> words = words_of(entry->lines[l], indent);
            for (size_t k = 0; k < words.size(); ++k) {
                if (!is_number(words[k])) continue;
                for (const int64_t value : sweep_values()) {
                    if (std::to_string(value) == words[k]) continue;
                    std::string line = indent;
                    for (size_t i = 0; i < words.size(); ++i)
                        line += (i ? " " : "") + (i == k ? std::to_string(value) : words[i]);
                    std::string changed;
                    for (size_t i = 0; i < entry->lines.size(); ++i) changed += (i == l ? line : entry->lines[i]) + "\r\n";
                    SCOPED_TRACE(line);
                    (load_and_run(folder, changed) ? played : refused) += 1;
                }
            }
        }
        // Both ends are reached: the sweep is no sweep of refusals only.
        EXPECT_GT(refused, 0);
        EXPECT_GT(played, 0);
    }
    zuve_thread_step_budget = budget;
    clear_game_definitions();
    free_data_files();
}

}  // namespace
}  // namespace vnta
