/*
 * Reads a weighted table of sound names for one map section and, on each step, turns the
 * configured rate into a number of random hexes around the view. A hex gets a kind from its
 * object, ground or grass, a name of that kind is drawn by weight, and the sound plays at the
 * hex's screen position. Loading replaces the shared env_sounds table, which the step only reads.
 */
#include "sound/environment_sounds.hpp"

#include <algorithm>

#include "base/random_streams.hpp"
#include "base/text_file.hpp"
#include "platform/text_encoding.hpp"
#include "sim/cargo_drops.hpp"
#include "sound/game_sounds.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

tesounds env_sounds;

namespace {

int32_t kind_of_word(const std::string& word) {
    if (word == "WATER") return env_kind_water;
    if (word == "SWAMP") return env_kind_swamp;
    if (word == "GRASS") return env_kind_grass;
    if (word == "TREE") return env_kind_tree;
    return 0;
}

// Reads up to the word after "MAP" that names the section (upper-case compare); false at the end.
bool find_section(tsoubor& f, std::string_view section) {
    const std::string wanted = platform::ascii_upper(section);
    std::string word = soubor_read_word(f);
    for (;;) {
        if (is_end_word(word)) return false;
        if (word != "MAP") {
            word = soubor_read_word(f);
            continue;
        }
        word = soubor_read_word(f);
        // A name that does not match stays in `word`; the loop tests it once more and then goes on
        // to the next MAP.
        if (!is_end_word(word) && platform::ascii_upper(word) == wanted) return true;
    }
}

void read_table(tsoubor& f, std::string_view section) {
    if (!find_section(f, section)) return;
    for (;;) {
        const std::string word = soubor_read_word(f);
        if (is_end_word(word) || word == "MAP") return;
        if (word == "PER_10_SEC") {
            env_sounds.per_10_sec = soubor_read_int(f);
            continue;
        }
        const int32_t kind = kind_of_word(word);
        if (kind == 0) continue;  // other words are skipped
        tesoundkind& k = env_sounds.kinds[static_cast<size_t>(kind)];
        soubor_read_int(f);  // present, without effect
        for (;;) {
            const int32_t weight = soubor_read_int(f);
            if (weight < 0) break;
            std::string name = soubor_read_word(f);
            // The name is already read at this point, so the reader still stands on the next
            // weight when the kind is full.
            if (k.count >= env_sounds_per_kind) continue;  // read and dropped
            k.names[static_cast<size_t>(k.count)] = std::move(name);
            k.weights[static_cast<size_t>(k.count)] = weight;
            ++k.count;
            // Adding in 64 bits and capping keeps large weights from turning the total negative,
            // which would silence the kind.
            k.total = static_cast<int32_t>(std::min<int64_t>(int64_t(k.total) + weight, INT32_MAX));
        }
    }
}

void reset_table() {
    env_sounds.per_10_sec = 0;
    for (tesoundkind& k : env_sounds.kinds) {
        // Old names and weights stay in the arrays, but a count of 0 puts them out of reach.
        k.count = 0;
        k.total = 0;
    }
}

}  // namespace

void load_environment_sounds(std::string_view section) {
    reset_table();
    if (section.empty()) return;
    tsoubor f;
    soubor_open(f, "data\\env_sounds.txt");
    read_table(f, section);
}

void load_environment_sounds_text(std::string text, std::string_view section) {
    reset_table();
    if (section.empty()) return;
    tsoubor f;
    soubor_open_text(f, std::move(text));
    read_table(f, section);
}

int64_t environment_sounds_due(int64_t tick, int32_t rate) {
    // The difference of two running totals carries fractions from tick to tick. At rate 10, ticks
    // 0 to 33 give 0 and tick 34 gives 350 / 350 - 340 / 350 = 1 - 0 = 1.
    return (tick + 1) * rate / 350 - tick * rate / 350;
}

int32_t environment_sound_kind(int32_t x, int32_t y) {
    if (hex_outside_map(x, y)) return 0;
    const thex& h = hex_rows[y][x];
    if (h.env_object) {
        const int32_t element = h.env_object->set;
        // The range test must come before the table access. An object that is not a single tree
        // falls through to the ground tests.
        if (element >= 1 && element <= def_enviroments_last &&
            def_enviroments.elements[static_cast<size_t>(element)].type == env_type_single_tree) {
            return env_kind_tree;
        }
    }
    if (h.ground_type == 4 || h.ground_type == 5) return env_kind_water;
    if (h.ground_type == 8) return env_kind_swamp;
    const int32_t g = hex_node_sum(x, y);
    // Below a node sum of 28 no number is drawn. From there the chance is g in 405, so a sum of 81
    // gives one in five.
    if (g >= 28 && random_stream_18(405) < g) return env_kind_grass;
    return 0;
}

std::string pick_environment_sound(int32_t kind) {
    if (kind < 1 || kind > 4) return {};
    const tesoundkind& k = env_sounds.kinds[static_cast<size_t>(kind)];
    if (k.total < 1) return {};
    // Weights 5, 3 and 2 give a draw from 0 to 9. A draw of 6 passes the first (6 - 5 = 1) and
    // stops at the second, since 3 > 1.
    int32_t v = random_stream_18(k.total);
    for (int32_t i = 0; i < k.count; ++i) {
        const int32_t w = k.weights[static_cast<size_t>(i)];
        if (w > v) return k.names[static_cast<size_t>(i)];
        v -= w;
    }
    return {};
}

void environment_sound_step() {
    const int32_t r = env_sounds.per_10_sec;
    if (r <= 0 || !map_geometry) return;
    const int64_t due = std::min(environment_sounds_due(game_tick, r), env_sounds_per_tick_max);
    const int32_t x0 = view.x / 28, y0 = view.y / 18;
    const int32_t columns = view.width2 / 28 + 1, rows = view.height2 / 18 + 1;
    for (int64_t n = 0; n < due; ++n) {
        const int32_t row = y0 + random_stream_18(rows + 1);
        // Hex columns are slanted against the screen: the left edge moves one column right every
        // two rows, for example (7 + 1) / 2 = 4 columns in row 7.
        const int32_t col = x0 + (row + 1) / 2 + random_stream_18(columns + 1);
        // A draw beside the map is lost and not repeated, so a view at the map's edge gives fewer
        // sounds.
        if (hex_outside_map(col, row)) continue;
        const std::string name = pick_environment_sound(environment_sound_kind(col, row));
        if (name.empty()) continue;
        int32_t sx = 0, sy = 0;
        hex_screen_xy(col, row, sx, sy);
        play_sound_at(sx, sy, "Effects\\Environment\\" + name + ".wav");
    }
}

}  // namespace vnta
