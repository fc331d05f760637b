// The side and interface sections of the world-state file: "RANDOMS" and "AREAS".
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "base/random_streams.hpp"
#include "base/save_stream.hpp"
#include "save/world_state.hpp"
#include "save/world_state_sections.hpp"
#include "base/language_texts.hpp"
#include "platform/text_encoding.hpp"
#include "world/game_globals.hpp"
#include "world/map_marks.hpp"
#include "sim/grass_blast.hpp"
#include "sim/selection.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "sim/step_setup.hpp"
#include "world/battle_flags.hpp"
#include "world/areas.hpp"
#include "world/bases.hpp"
#include "world/def_sides.hpp"
#include "world/screen_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {

tinterface_extra interface_extra;
std::vector<tobjective> mission_objectives;
std::vector<std::u16string> objective_lines;

// Builds the display lines from the objectives in list order, putting a caption line in front of
// each run of equal kinds. The first character of a line tells what it is: 'T' for a caption,
// otherwise the objective's state. Kinds 1, 1, 3 give five lines: caption 625, two objectives,
// caption 626, one objective. A kind that comes back after another gets its caption again, so the
// order of the list matters.
void rebuild_objective_lines() {
    objective_lines.clear();
    // Not one of the kinds 1..3 that read_objectives accepts, so the first objective read there
    // gets a caption.
    int32_t previous_kind = -1;
    for (tobjective& o : mission_objectives) {
        if (o.kind != previous_kind) {
            const int32_t caption = o.kind == 1 ? 625 : o.kind == 2 ? 627 : 626;
            objective_lines.push_back(u"T" + get_lang_text(caption));
            previous_kind = o.kind;
        }
        // The cast through uint8_t keeps a state character above 127 from being sign-extended into
        // a different 16-bit code.
        objective_lines.push_back(std::u16string(1, static_cast<char16_t>(static_cast<uint8_t>(o.state))) + o.text);
        // Done after the line is built: this rebuild still shows 'N', and the next one shows 'O'.
        // Calling the function twice therefore changes the lines even when the objectives did not
        // change.
        if (o.state == 'N') o.state = 'O';
    }
}

namespace world_state_detail {

namespace {

// The highest side of the game definitions, which the side tables are written up to.
int32_t highest_side() { return std::clamp(def_sides_max, 0, 8); }

// Returns the highest side index, not a number of sides: callers loop up to and including it, so 8
// stands for nine values. The limit keeps those loops inside the side tables, whose indices here
// run from 0 to 8.
int32_t load_side_count() {
    const int32_t h = load_int();
    if (h < 0 || h > 8) raise_load_error("Highest side " + std::to_string(h) + " out of range");
    return h;
}

// The side tables hold their flags as bytes, so a flag read from the file is stored as exactly 0
// or 1.
uint8_t load_byte_bool() { return load_bool() ? 1 : 0; }

}  // namespace

// Each table is preceded by the highest side it was written for, so that the reader knows its size
// without line breaks. With a highest side of 2, PARAMS is followed by 3 x 3 = 9 attitudes and
// FLAG by three flags.
void write_attitudes() {
    const int32_t h = highest_side();
    save_keyword_line(kw("ATTITUDES"));
    save_indent();
    save_keyword(kw("PARAMS"));
    save_int(h);
    save_newline();
    save_indent();
    for (int32_t a = 0; a <= h; ++a) {
        for (int32_t b = 0; b <= h; ++b) save_int(side_attitudes[static_cast<size_t>(a)][static_cast<size_t>(b)]);
        save_newline();
    }
    save_unindent();
    save_keyword(kw("FLAG"));
    save_int(h);
    save_newline();
    save_indent();
    for (int32_t s = 0; s <= h; ++s) save_bool(allied_victory[static_cast<size_t>(s)] != 0);
    save_newline();
    save_unindent();
    save_unindent();
    save_keyword_line(kw("END_OF_ATTITUDES"));
}

// Entries may come in any order until the end keyword. Only the sides up to the file's highest
// side are overwritten; cells beyond it keep the values they had before the read.
void read_attitudes() {
    for (;;) {
        const uint8_t k = load_keyword();
        switch (k) {
            case kw("END_OF_ATTITUDES"): return;
            case kw("PARAMS"): {
                const int32_t h = load_side_count();
                for (int32_t a = 0; a <= h; ++a)
                    for (int32_t b = 0; b <= h; ++b) {
                        const int32_t v = load_int();
                        // Checked before the value is narrowed to a byte, where 256 would turn
                        // into 0.
                        if (v < 0 || v > 255) raise_load_error("Attitude " + std::to_string(v) + " out of range");
                        side_attitudes[static_cast<size_t>(a)][static_cast<size_t>(b)] = static_cast<uint8_t>(v);
                    }
                break;
            }
            case kw("FLAG"): {
                const int32_t h = load_side_count();
                for (int32_t s = 0; s <= h; ++s) allied_victory[static_cast<size_t>(s)] = load_byte_bool();
                break;
            }
            // There is no break here or in the default case, because both calls raise a load error
            // and so leave the reader.
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
}

// Writes the three flags of every technology and side as a full table, then progress and artefact
// flags as single entries for the pairs and sides that have them. Technologies are numbered from
// 1, sides from 0.
void write_techs() {
    const int32_t h = highest_side();
    save_keyword_line(kw("TECHS"));
    save_indent();
    save_keyword(kw("PARAMS"));
    save_int(side_tech_count);
    save_int(h);
    save_newline();
    save_indent();
    for (int32_t t = 1; t <= side_tech_count; ++t) {
        for (int32_t s = 0; s <= h; ++s) {
            const tsidetech& st = side_techs[static_cast<size_t>(t)][static_cast<size_t>(s)];
            save_bool(st.available != 0);
            save_bool(st.state != 0);
            save_bool(st.researched != 0);
        }
        save_newline();
    }
    save_unindent();
    for (int32_t t = 1; t <= side_tech_count; ++t) {
        for (int32_t s = 0; s <= h; ++s) {
            const int32_t progress = side_techs[static_cast<size_t>(t)][static_cast<size_t>(s)].progress;
            // Only positive progress gets an entry. The reader changes progress solely through
            // these entries, so a pair without one keeps the value it held before the read.
            if (progress <= 0) continue;
            save_keyword(kw("RESEARCH"));
            save_int(t);
            save_int(s);
            save_int(progress);
            save_newline();
        }
    }
    for (int32_t s = 0; s <= h; ++s) {
        if (side_artefact_flag[static_cast<size_t>(s)] == 0) continue;
        save_keyword(kw("ARTIFACT"));
        // The leading false selects the form with a single side number; after true the reader
        // expects two numbers instead.
        save_bool(false);
        save_int(s);
        save_newline();
    }
    save_unindent();
    save_keyword_line(kw("END_OF_TECHS"));
}

void read_techs() {
    // The file names only the sides whose flag is set, so the flags must be cleared first or an
    // old one would survive the load.
    side_artefact_flag = {};
    for (;;) {
        const uint8_t k = load_keyword();
        switch (k) {
            case kw("END_OF_TECHS"): return;
            case kw("PARAMS"): {
                const int32_t n = load_int();
                // A file with fewer technologies than the current definitions is accepted and
                // fills the first n rows, leaving the later ones as they are. One with more is
                // refused, since its rows would have no place in the table.
                if (n < 0 || n > side_tech_count) raise_load_error("Technology count " + std::to_string(n) + " out of range");
                const int32_t h = load_side_count();
                for (int32_t t = 1; t <= n; ++t)
                    for (int32_t s = 0; s <= h; ++s) {
                        tsidetech& st = side_techs[static_cast<size_t>(t)][static_cast<size_t>(s)];
                        st.available = load_byte_bool();
                        st.state = load_byte_bool();
                        st.researched = load_byte_bool();
                    }
                break;
            }
            case kw("RESEARCH"): {
                const int32_t t = load_int();
                const int32_t s = load_int();
                const int32_t progress = load_int();
                // Both indices are checked before the table is touched. The progress value itself
                // is stored as read, without a range of its own.
                if (t < 1 || t > side_tech_count || s < 0 || s > 8)
                    raise_load_error("RESEARCH " + std::to_string(t) + " " + std::to_string(s) + " out of range");
                side_techs[static_cast<size_t>(t)][static_cast<size_t>(s)].progress = progress;
                break;
            }
            case kw("ARTIFACT"): {
                // The two numbers of this form have no use here, but they must be consumed so that
                // the next load_keyword starts at an entry and not in the middle of this one.
                if (load_bool()) {
                    load_int();
                    load_int();
                    break;
                }
                const int32_t s = load_int();
                if (s < 0 || s > 8) raise_load_error("ARTIFACT side " + std::to_string(s) + " out of range");
                side_artefact_flag[static_cast<size_t>(s)] = 1;
                break;
            }
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
}

// Writes the restriction flags as a full table over entries and sides, then the artefact slots
// that hold something. The slots go through all sides 0..8, not just up to the highest side of the
// definitions as the table does.
void write_restricts() {
    const int32_t h = highest_side();
    save_keyword_line(kw("RESTRICTS"));
    save_indent();
    save_keyword(kw("PARAMS"));
    save_int(0);
    // The entry range is written as first and last index, both inclusive and counted from 0. Five
    // entries give "0 4", and an empty table gives "0 -1", which the reader takes as no rows.
    save_int(side_restriction_count - 1);
    save_int(h);
    save_newline();
    save_indent();
    for (int32_t e = 0; e < side_restriction_count; ++e) {
        for (int32_t s = 0; s <= h; ++s) save_bool(side_restrictions[static_cast<size_t>(e)][static_cast<size_t>(s)] != 0);
        save_newline();
    }
    save_unindent();
    for (int32_t s = 0; s <= 8; ++s) {
        for (int32_t k = 1; k <= side_artefact_count; ++k) {
            const auto& pair = artefact_slots[static_cast<size_t>(s)][static_cast<size_t>(k)];
            // A pair of zeros can be left out because read_restricts clears all slots before it
            // reads. A pair with one zero must still be written.
            if (pair[0] == 0 && pair[1] == 0) continue;
            save_keyword(kw("ARTIFACT"));
            save_int(s);
            save_int(k);
            save_int(2);
            save_int(pair[0]);
            save_int(pair[1]);
            save_newline();
        }
    }
    save_unindent();
    save_keyword_line(kw("END_OF_RESTRICTS"));
}

void read_restricts() {
    // Slots without an ARTIFACT entry must read as a pair of zeros, so the old contents go first.
    artefact_slots = {};
    for (;;) {
        const uint8_t k = load_keyword();
        switch (k) {
            case kw("END_OF_RESTRICTS"): return;
            case kw("PARAMS"): {
                const int32_t first = load_int();
                const int32_t last = load_int();
                const int32_t h = load_side_count();
                // Only the outer limits need a check: a last index below the first one makes the
                // loop run zero times.
                if (first < 0 || last >= side_restriction_count)
                    raise_load_error("Restriction entries " + std::to_string(first) + ".." + std::to_string(last) + " out of range");
                for (int32_t e = first; e <= last; ++e)
                    for (int32_t s = 0; s <= h; ++s)
                        side_restrictions[static_cast<size_t>(e)][static_cast<size_t>(s)] = load_byte_bool();
                break;
            }
            case kw("ARTIFACT"): {
                const int32_t s = load_int();
                const int32_t a = load_int();
                load_int();  // the count of values, always 2
                const int32_t first = load_int();
                const int32_t second = load_int();
                if (s < 0 || s > 8 || a < 1 || a > side_artefact_count)
                    raise_load_error("ARTIFACT " + std::to_string(s) + " " + std::to_string(a) + " out of range");
                artefact_slots[static_cast<size_t>(s)][static_cast<size_t>(a)] = {static_cast<int16_t>(first),
                                                                                  static_cast<int16_t>(second)};
                break;
            }
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
}

// Writes the map marks, the owners of some of them, the battle flags and at the end the flag id
// counter. The owners follow the marks because the reader checks their number against the marks
// already read.
void write_specs() {
    save_keyword_line(kw("SPECS"));
    save_indent();
    save_keyword(kw("PARAMS"));
    save_int(map_mark_count);
    // The highest side index of the seen_by flags, so the reader takes nine flags for each mark.
    save_int(8);
    save_newline();
    save_indent();
    int32_t last_charge = 0;
    for (int32_t i = 1; i <= map_mark_count; ++i) {
        const tmapmark& m = map_marks[static_cast<size_t>(i)];
        save_int(m.x);
        save_int(m.y);
        save_int(signed_mark_kind(m.kind));
        save_newline();
        for (uint8_t v : m.seen_by) save_bool(v != 0);
        save_newline();
        // Remembers the last mark whose signed kind is zero or negative. Owner ids are then
        // written for every mark up to it, whatever the kind, so that position alone tells whose
        // id it is. Signed kinds 3, -2, 4, 0, 6 give last_charge 4 and four ids; the fifth mark's
        // owner is not saved.
        if (signed_mark_kind(m.kind) <= 0) last_charge = i;
    }
    save_unindent();
    if (last_charge > 0) {
        save_keyword(kw("UNITS"));
        save_int(last_charge);
        save_newline();
        save_indent();
        for (int32_t i = 1; i <= last_charge; ++i) save_int(map_marks[static_cast<size_t>(i)].owner_id);
        save_newline();
        save_unindent();
    }
    for (int32_t j = 1; j <= battle_flag_count; ++j) {
        const tbattleflag& f = battle_flags[static_cast<size_t>(j)];
        save_keyword(kw("FLAG"));
        save_int(j);
        save_newline();
        save_indent();
        save_int(f.x);
        save_int(f.y);
        save_int(f.side);
        save_int(f.id);
        save_newline();
        save_int(f.defend_people);
        save_int(f.defend_vehicles);
        save_int(f.defend_buildings);
        save_int(f.range);
        save_newline();
        save_int(f.height);
        save_newline();
        save_unindent();
    }
    // Battle flags are numbered from 1, which leaves 0 free to mark the entry that carries the id
    // counter. It is written even when there are no flags.
    save_keyword(kw("FLAG"));
    save_int(0);
    save_int(battle_flag_id_counter);
    save_newline();
    save_unindent();
    save_keyword_line(kw("END_OF_SPECS"));
}

namespace {

// For fields stored in 16 bits: a value that does not fit raises a load error instead of wrapping
// to another number.
int16_t load_int16() {
    const int32_t v = load_int();
    if (v < INT16_MIN || v > INT16_MAX) raise_load_error("Value " + std::to_string(v) + " out of range");
    return static_cast<int16_t>(v);
}

}  // namespace

// Fills the mark and flag tables in place. PARAMS needs the map, because marks are checked against
// it and entered into its hexes, and UNITS needs PARAMS before it, because its count may not
// exceed the marks read.
void read_specs() {
    for (;;) {
        const uint8_t k = load_keyword();
        switch (k) {
            case kw("END_OF_SPECS"): return;
            case kw("PARAMS"): {
                require_map("SPECS");
                const int32_t m = load_int();
                const int32_t sides = load_int();
                if (m < 0 || m > max_map_marks || sides < 0 || sides > 8)
                    raise_load_error("Map marks " + std::to_string(m) + " " + std::to_string(sides) + " out of range");
                // The count starts at zero and grows after each mark is complete, so a load error
                // halfway leaves it covering only marks that were fully read.
                map_mark_count = 0;
                for (int32_t i = 1; i <= m; ++i) {
                    tmapmark& mark = map_marks[static_cast<size_t>(i)];
                    mark = tmapmark{};
                    mark.x = load_int();
                    mark.y = load_int();
                    const int32_t kind = load_int();
                    // The kind is accepted both as a signed and as an unsigned byte: -2 and 254
                    // end up as the same stored value 254. The position must pass hex_in_map here,
                    // as it is used below to index hex_rows.
                    if (kind < -128 || kind > 255 || !hex_in_map(mark.x, mark.y))
                        raise_load_error("Map mark " + std::to_string(i) + " out of range");
                    mark.kind = static_cast<uint8_t>(kind);
                    for (int32_t s = 0; s <= sides; ++s) mark.seen_by[static_cast<size_t>(s)] = load_byte_bool();
                    map_mark_count = i;
                    // The hex keeps the mark's number in a single byte, so only permanent marks
                    // numbered up to max_indexed_mark are entered there.
                    if (is_permanent_mark(mark.kind) && i <= max_indexed_mark)
                        hex_rows[mark.y][mark.x].mark_index = static_cast<uint8_t>(i);
                }
                break;
            }
            case kw("UNITS"): {
                const int32_t c = load_int();
                if (c < 0 || c > map_mark_count) raise_load_error("Map mark owners " + std::to_string(c) + " out of range");
                for (int32_t i = 1; i <= c; ++i) map_marks[static_cast<size_t>(i)].owner_id = load_int16();
                break;
            }
            case kw("FLAG"): {
                const int32_t j = load_int();
                if (j < 0 || j > max_battle_flags) raise_load_error("Battle flag " + std::to_string(j) + " out of range");
                // Number 0 is not a flag but the id counter, so it must be handled before the flag
                // table is indexed.
                if (j == 0) {
                    battle_flag_id_counter = load_int();
                    break;
                }
                tbattleflag& f = battle_flags[static_cast<size_t>(j)];
                f.x = load_int();
                f.y = load_int();
                f.side = load_int16();
                f.id = load_int16();
                f.defend_people = load_int16();
                f.defend_vehicles = load_int16();
                f.defend_buildings = load_int16();
                f.range = load_int16();
                f.height = load_int16();
                // Flags may come in any order, so the count follows the highest number seen:
                // entries 3 and then 1 leave it at 3. init_battle_flag runs last, when the fields
                // are filled and the count covers the flag.
                battle_flag_count = std::max(battle_flag_count, j);
                init_battle_flag(j);
                break;
            }
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
}

// This section has no end keyword; the count in front is what tells the reader where it stops. The
// state goes out as a string of one character, which read_objectives takes back with load_char.
void write_objectives() {
    save_keyword(kw("MISSION_OBJECTIVES_FULL"));
    save_int(static_cast<int32_t>(mission_objectives.size()));
    save_newline();
    save_indent();
    for (const tobjective& o : mission_objectives) {
        save_string(platform::wide_to_ansi(o.text));
        save_int(o.kind);
        save_string(o.param);
        save_string(std::string(1, o.state));
        save_newline();
    }
    save_unindent();
}

namespace {

// Shared by both objective readers, so neither can be made to loop over more than max_objectives
// entries.
int32_t load_objective_count() {
    const int32_t n = load_int();
    if (n < 0 || n > max_objectives) raise_load_error("Objective count " + std::to_string(n) + " out of range");
    return n;
}

}  // namespace

// Replaces the whole list. The count is read and checked before the list is cleared, so a bad
// count raises its error with the old objectives still in place. The display lines are rebuilt at
// the end, which also turns each 'N' state into 'O' in the list.
void read_objectives() {
    const int32_t n = load_objective_count();
    mission_objectives.clear();
    for (int32_t i = 0; i < n; ++i) {
        tobjective o;
        o.text = platform::ansi_to_wide(load_string());
        o.kind = load_int();
        if (o.kind < 1 || o.kind > 3) raise_load_error("Objective kind " + std::to_string(o.kind) + " out of range");
        o.param = load_string();
        o.state = load_char();
        mission_objectives.push_back(std::move(o));
    }
    rebuild_objective_lines();
}

// Reads the form that holds nothing but texts. It appends to the list instead of clearing it,
// leaves kind, param and state as a new tobjective has them, and does not rebuild the display
// lines.
void read_older_objectives() {
    const int32_t n = load_objective_count();
    for (int32_t i = 0; i < n && mission_objectives.size() < max_objectives; ++i) {
        tobjective o;
        o.text = platform::ansi_to_wide(load_string());
        o.data = 79;
        mission_objectives.push_back(std::move(o));
    }
}

// Writes pools before bases, an order the reader depends on: POOL_NUM is looked up at once among
// the pools already read, and the first POOL entry is what tells this form from the older one.
void write_bases() {
    save_keyword_line(kw("BASES"));
    save_indent();
    save_keyword(kw("PARAMS"));
    save_bool(one_base_per_depot);
    save_bool(one_pool_per_base);
    save_newline();
    save_newline();
    for (int32_t p = 1; p <= pool_count; ++p) {
        const tpool& pool = *pools[static_cast<size_t>(p)];
        save_keyword(kw("POOL"));
        save_int(p);
        save_newline();
        save_indent();
        const std::pair<uint8_t, int32_t> amounts[] = {{kw("CANS"), pool.cans}, {kw("OIL"), pool.oil}, {kw("XENORIUM"), pool.xenorium}};
        for (const auto& [keyword, amount] : amounts) {
            // An amount of zero has no entry; the reader starts each pool from a fresh tpool and
            // changes only the amounts it finds.
            if (amount == 0) continue;
            save_keyword(keyword);
            save_int(amount);
            save_newline();
        }
        save_unindent();
        save_newline();
    }
    for (int32_t b = 1; b <= base_count; ++b) {
        const tbase& base = *bases[static_cast<size_t>(b)];
        save_keyword(kw("BASE"));
        save_int(b);
        save_newline();
        save_indent();
        save_keyword(kw("POOL_NUM"));
        // The pool link is saved as the pool's number in the table. It comes before SIDE because
        // the reader passes the side on to the pool the base has at that moment.
        save_int(pool_index(base.pool));  // "Pool error." for a pool not in the table
        save_newline();
        save_keyword(kw("SIDE"));
        save_int(base.side);
        save_newline();
        if (base.depot) {
            save_keyword(kw("UNIT"));
            save_unit_reference(base.depot);
            save_newline();
        }
        save_unindent();
    }
    save_unindent();
    save_keyword_line(kw("END_OF_BASES"));
}

namespace {

// Reads a number counted from 1 for use as a table index; pools and bases share the limit
// max_bases. The caller's word goes into the error text.
int32_t load_base_number(const char* what) {
    const int32_t n = load_int();
    if (n < 1 || n > max_bases) raise_load_error(std::string(what) + " " + std::to_string(n) + " out of range");
    return n;
}

// Makes pool p ready with fresh contents and creates every pool missing below it, so that
// 1..pool_count never has an empty slot. With two pools present, p = 5 creates 3, 4 and 5. For a
// number already present the object stays and only its contents are reset, so pointers to it
// remain valid. The table keeps ownership; the caller gets a plain pointer.
tpool* make_pool(int32_t p) {
    for (int32_t n = pool_count + 1; n <= p; ++n) pools[static_cast<size_t>(n)] = std::make_unique<tpool>();
    pool_count = static_cast<int16_t>(std::max<int32_t>(pool_count, p));
    *pools[static_cast<size_t>(p)] = tpool{};
    return pools[static_cast<size_t>(p)].get();
}

}  // namespace

// Works with a current pool and a current base, set by POOL and BASE; the entries that follow
// apply to them until the next one. In the older form BASE sets both, so amounts listed after a
// base land in its own pool.
void read_bases() {
    clear_bases();
    // The values for a file without a PARAMS entry.
    one_base_per_depot = true;
    one_pool_per_base = true;
    bool older_form = true;  // until a "POOL" entry: every base brings its own pool
    tpool* pool = nullptr;
    tbase* base = nullptr;
    for (;;) {
        const uint8_t k = load_keyword();
        switch (k) {
            // Checked only at the end, since a base gets its pool from a later POOL_NUM entry.
            // This also catches base numbers the file skipped, which were created just to fill the
            // table and have no pool.
            case kw("END_OF_BASES"):
                // Every delivery and payment goes through a base's pool.
                for (int32_t n = 1; n <= base_count; ++n)
                    if (!bases[static_cast<size_t>(n)]->pool) raise_load_error("Base " + std::to_string(n) + " without a pool");
                return;
            case kw("PARAMS"):
                one_base_per_depot = load_bool();
                one_pool_per_base = load_bool();
                break;
            case kw("POOL"):
                pool = make_pool(load_base_number("Pool"));
                older_form = false;
                break;
            case kw("BASE"): {
                const int32_t b = load_base_number("Base");
                // Fills the gap up to b, as make_pool does for pools, because later loops go
                // through 1..base_count and dereference each entry.
                for (int32_t n = base_count + 1; n <= b; ++n) bases[static_cast<size_t>(n)] = std::make_unique<tbase>();
                base_count = static_cast<int16_t>(std::max<int32_t>(base_count, b));
                base = bases[static_cast<size_t>(b)].get();
                *base = tbase{};
                // Without any POOL entry so far, the base gets the pool of its own number: base 3
                // uses pool 3.
                if (older_form) {
                    pool = make_pool(b);
                    base->pool = pool;
                }
                break;
            }
            case kw("CANS"):
            case kw("OIL"):
            case kw("XENORIUM"): {
                // Within the bound of a unit's values: the planner of a computer player takes
                // many costs from the amount in one tick.
                const int32_t amount = load_int();
                if (amount < -unit_value_bound || amount > unit_value_bound)
                    raise_load_error("Resource amount " + std::to_string(amount) + " out of range");
                // Amounts name no pool themselves, so one must have been opened by POOL or, in the
                // older form, by BASE.
                if (!pool) raise_load_error("Resource amount before POOL");
                (k == kw("CANS") ? pool->cans : k == kw("OIL") ? pool->oil : pool->xenorium) = amount;
                break;
            }
            case kw("POOL_NUM"): {
                const int32_t p = load_int();
                if (!base) raise_load_error("POOL_NUM before BASE");
                // A number below 1 leaves the base's pool as it is. If that is none, the check at
                // END_OF_BASES raises the error.
                if (p >= 1) {
                    if (p > pool_count) raise_load_error("Pool " + std::to_string(p) + " out of range");
                    base->pool = pools[static_cast<size_t>(p)].get();
                }
                break;
            }
            case kw("SIDE"): {
                const int32_t s = load_int();
                if (!base) raise_load_error("SIDE before BASE");
                if (s < 0 || s > 8) raise_load_error("Side " + std::to_string(s) + " out of range");
                base->side = static_cast<uint8_t>(s);
                // The pool takes the side of the base that uses it, which works only once the base
                // is linked to it. When several bases share a pool, the last one read decides.
                if (base->pool) base->pool->side = static_cast<uint8_t>(s);
                break;
            }
            case kw("UNIT"):
                if (!base) raise_load_error("UNIT before BASE");
                // Units may not exist yet, so the address of the depot field is noted and filled
                // in later. Each base is allocated on its own, so that address stays good while
                // further bases are added.
                load_unit_reference(base->depot);
                break;
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
}

// Saves the selected unit, the numbered groups, the view and two interface flags. An absent
// selected unit and empty groups simply have no entry.
void write_user_interface() {
    save_keyword_line(kw("USER_INTERFACE"));
    save_indent();
    if (main_selected_unit) {
        save_keyword(kw("ACTIVE_UNIT"));
        save_unit_reference(main_selected_unit);
        save_newline();
    }
    for (int32_t g = 0; g < 10; ++g) {
        const tselectiongroup& group = selection_groups[static_cast<size_t>(g)];
        if (group.ids.empty()) continue;
        save_keyword(kw("NUMBERED_GROUP"));
        save_int(g);
        save_int(static_cast<int32_t>(group.ids.size()));
        save_bool(group.active);
        save_newline();
        save_indent();
        for (uint16_t id : group.ids) save_int(id);
        save_newline();
        save_unindent();
    }
    save_keyword(kw("VIEW"));
    save_int(view.x);
    save_int(view.y);
    // The view's size and the closing 0 are written to complete the entry; the reader skips all
    // three.
    save_int(static_cast<uint16_t>(view.width2));
    save_int(static_cast<uint16_t>(view.height2));
    save_int(0);
    save_newline();
    save_keyword(kw("NERLA_FLAG"));
    save_int(2);
    for (bool f : interface_extra.flags) save_bool(f);
    save_newline();
    save_unindent();
    save_keyword_line(kw("END_OF_USER_INTERFACE"));
}

// Restores the interface state entry by entry. Only the selected unit is cleared beforehand; a
// numbered group without an entry keeps its contents.
void read_user_interface() {
    // A file saved with nothing selected has no ACTIVE_UNIT entry, so the old pointer must go
    // before reading.
    main_selected_unit = nullptr;
    for (;;) {
        const uint8_t k = load_keyword();
        switch (k) {
            case kw("END_OF_USER_INTERFACE"): return;
            case kw("ACTIVE_UNIT"): load_unit_reference(main_selected_unit); break;
            case kw("NUMBERED_GROUP"): {
                const int32_t g = load_int();
                const int32_t count = load_int();
                if (g < 0 || g > 9 || count < 0 || count > max_units)
                    raise_load_error("NUMBERED_GROUP " + std::to_string(g) + " " + std::to_string(count) + " out of range");
                tselectiongroup& group = selection_groups[static_cast<size_t>(g)];
                group.active = load_bool();
                group.ids.clear();
                for (int32_t i = 0; i < count; ++i) {
                    const int32_t id = load_int();
                    // Group members are kept as plain 16-bit ids, not as unit references. The
                    // range is checked, but whether such a unit exists is not decided here.
                    if (id < 0 || id > UINT16_MAX) raise_load_error("Unit id " + std::to_string(id) + " out of range");
                    group.ids.push_back(static_cast<uint16_t>(id));
                }
                break;
            }
            case kw("VIEW"): {
                int32_t x = load_int();
                int32_t y = load_int();
                if (std::abs(x) > 1000000 || std::abs(y) > 1000000) raise_load_error("VIEW out of range");
                // Runs on the checked coordinates and may change both in place, so the view is set
                // only afterwards.
                upscale_small_position(x, y, map_definitions.small_version);
                view.x = x;
                view.y = y;
                // Drops the width, the height and the closing number: the view keeps its present
                // size, and only its position comes from the file.
                for (int32_t i = 0; i < 3; ++i) load_int();
                break;
            }
            case kw("NERLA_FLAG"):
                // The flags are read into a fixed set, so any other count would leave values
                // behind to be taken for keywords.
                if (load_int() != 2) raise_load_error("Load error. (Excl.)");
                for (bool& f : interface_extra.flags) f = load_bool();
                break;
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
}

void write_randoms() {
    save_keyword_line(kw("RANDOMS"));
    save_indent();
    save_keyword(kw("MICROLOGIC"));
    save_int(2);
    save_int(search_credits);
    save_int(first_stepped_unit);
    save_newline();
    // The streams are written as they stand. The shared generator state is not copied into stream
    // 1 first: it holds the state of whichever stream drew last, so the copy would change the
    // saving game's stream 1 (and the loaded game's) against the game that never saved.
    for (int32_t i = 1; i <= random_stream_count; ++i) {
        save_keyword(kw("RANDOM_SEED"));
        save_int(i);
        // Seeds are unsigned but the file holds signed numbers, so the upper half of the range
        // appears negative: 4294967295 is written as -1.
        save_int(static_cast<int32_t>(random_seeds[static_cast<size_t>(i)]));
        save_newline();
    }
    save_keyword(kw("WIND_TIME"));
    for (int32_t v : wind_state.wind_time) save_int(v);
    save_newline();
    save_keyword(kw("WIND_STRENGTH"));
    for (double v : wind_state.wind_strength) save_real(v);
    save_newline();
    save_keyword(kw("WIND_SCATTER"));
    save_real(wind_state.wind_scatter);
    save_newline();
    save_unindent();
    save_keyword_line(kw("END_OF_RANDOMS"));
}

namespace {

// A copy of all stream seeds and of the shared generator state, taken when the section ends. It is
// kept aside so that random draws during the rest of the load cannot shift the streams. The array
// has one element more than there are streams, as they are numbered from 1.
struct LoadedStreams {
    std::array<uint32_t, random_stream_count + 1> seeds{};
    uint32_t state = 0;
    bool read = false;
};
LoadedStreams loaded_streams;

}  // namespace

// Meant to be called after the last step of the load that may draw random numbers; an earlier call
// would let later draws move the streams on.
void restore_loaded_random_streams() {
    if (loaded_streams.read) {
        random_seeds = loaded_streams.seeds;
        set_random_state(loaded_streams.state);
    }
    // Cleared in either case, so a second call, or a later file without this section, does not
    // bring back old streams.
    loaded_streams = {};
}

void read_randoms() {
    for (;;) {
        const uint8_t k = load_keyword();
        switch (k) {
            case kw("END_OF_RANDOMS"):
                // Comes before the copy is taken, so that the copy holds the seeds and the state
                // as this call leaves them.
                restore_random_stream();
                loaded_streams = {random_seeds, random_state(), true};
                return;
            case kw("MICROLOGIC"): {
                const int32_t count = load_int();
                // Only the first two values are used; further ones, up to 64 in all, are read and
                // dropped to stay in step with the file. With a smaller count the missing
                // variables keep their values.
                if (count < 0 || count > 64) raise_load_error("MICROLOGIC count " + std::to_string(count) + " out of range");
                for (int32_t i = 0; i < count; ++i) {
                    const int32_t v = load_int();
                    if (i == 0) search_credits = v;
                    if (i == 1) first_stepped_unit = v;  // checked where it is used
                }
                break;
            }
            case kw("RANDOM_SEED"): {
                const int32_t i = load_int();
                const int32_t seed = load_int();
                if (i < 1 || i > random_stream_count)
                    raise_load_error("Random stream " + std::to_string(i) + " out of range");
                set_random_stream_seed(i, seed);
                break;
            }
            case kw("WIND_TIME"): {
                // S <= T <= E, as every wind step leaves them; another order would divide by a
                // segment of no length.
                std::array<int32_t, 3> t{};
                // Read into a local array first, so wind_time changes only after all three values
                // have passed the check together.
                for (int32_t& v : t) v = load_int();
                if (t[0] < 0 || t[0] > t[1] || t[1] > t[2] || t[2] > wind_time_max)
                    raise_load_error("WIND_TIME out of range");
                wind_state.wind_time = t;
                break;
            }
            case kw("WIND_STRENGTH"):
                // The values as written, so that a loaded game's wind (and stream 5) goes on as in
                // the game that was saved.
                for (double& v : wind_state.wind_strength) {
                    v = load_real();
                    // Written as a negated range test so that NaN is refused too: every comparison
                    // with it is false, and "v < 0 || v > 100" would let it through.
                    if (!(v >= 0 && v <= 100)) raise_load_error("WIND_STRENGTH out of range");
                }
                break;
            case kw("WIND_SCATTER"):
                wind_state.wind_scatter = load_real();
                if (!std::isfinite(wind_state.wind_scatter)) raise_load_error("WIND_SCATTER not finite");
                break;
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
}

// Writes each area with its optional entries only where they differ from the plain case: no
// COLOR_MINIMAP for 0, no SHORTCUT for a blank, and VISIBLE as a bare keyword whose presence is
// the value.
void write_areas() {
    save_keyword_line(kw("AREAS"));
    save_indent();
    save_keyword(kw("ACTIVE"));
    save_int(active_area);
    save_newline();
    save_keyword(kw("LAST"));
    save_int(last_area);
    save_newline();
    for (int32_t a = 1; a <= area_count; ++a) {
        const tarea& area = *areas[static_cast<size_t>(a)];
        save_keyword(kw("AREA"));
        save_int(a);
        save_newline();
        save_indent();
        save_keyword(kw("NAME"));
        save_string(area.name);
        save_newline();
        save_keyword(kw("COLOR"));
        save_hex(static_cast<int32_t>(area.colour), 6);
        save_newline();
        if (area.minimap != 0) {
            save_keyword(kw("COLOR_MINIMAP"));
            save_int(area.minimap);
            save_newline();
        }
        if (area.visible) save_keyword_line(kw("VISIBLE"));
        if (area.shortcut != ' ') {
            save_keyword(kw("SHORTCUT"));
            save_string(std::string(1, area.shortcut));
            save_newline();
        }
        const thexmask* m = area.bitmap.get();
        // An area may have no bitmap or one without any hexes. Both are written as a LINES entry
        // of size 0 x 0 with no rows after it, which the reader turns into no bitmap.
        const bool rows = m && m->width > 0 && m->height > 0;
        save_keyword(kw("LINES"));
        save_int(m ? m->left : 0);
        save_int(m ? m->top : 0);
        save_int(rows ? m->width : 0);
        save_int(rows ? m->height : 0);
        save_newline();
        if (rows) {
            save_indent();
            // One string for each row, with '+' where the lowest bit of the cell is set and '-'
            // elsewhere; other bits are not saved. A row four wide with its middle two cells set
            // reads "-++-".
            for (int32_t y = 0; y < m->height; ++y) {
                std::string row(static_cast<size_t>(m->width), '-');
                for (int32_t x = 0; x < m->width; ++x)
                    if (m->at(m->left + x, m->top + y) & 1) row[static_cast<size_t>(x)] = '+';
                save_string(row);
                save_newline();
            }
            save_unindent();
        }
        save_unindent();
    }
    save_unindent();
    save_keyword_line(kw("END_OF_AREAS"));
}

namespace {

// A bitmap box no larger than the map's tables.
std::unique_ptr<thexmask> load_area_box() {
    // Reads position and size but leaves the cells unallocated, as an empty box needs none. The
    // corner may be negative, so a box can reach over the map's edge. The size limits also bound
    // the memory the caller then allocates.
    auto m = std::make_unique<thexmask>();
    m->left = load_int();
    m->top = load_int();
    m->width = load_int();
    m->height = load_int();
    if (m->left < -map_hex_columns || m->left > map_hex_columns || m->top < -map_hex_rows || m->top > map_hex_rows ||
        m->width < 0 || m->width > map_hex_columns || m->height < 0 || m->height > map_hex_rows)
        raise_load_error("Area bitmap " + std::to_string(m->width) + " x " + std::to_string(m->height) + " out of range");
    return m;
}

// Sets one row of the box from the part of the word that starts at "from". A word that is too
// short leaves the remaining cells at the zeros they were given, and extra characters are ignored.
// In a DATA word for a box four wide, row 2 starts at character 8, and its second cell goes to
// index 2 * 4 + 1 = 9.
void fill_area_row(thexmask& m, int32_t row, const std::string& word, size_t from) {
    for (int32_t x = 0; x < m.width && from + static_cast<size_t>(x) < word.size(); ++x)
        m.data[static_cast<size_t>(row * m.width + x)] = word[from + static_cast<size_t>(x)] == '+' ? 1 : 0;
}

}  // namespace

// Deletes the present areas, reads the new ones, and then rebuilds what depends on them. Entries
// such as NAME or LINES belong to the AREA entry last read, so they may not come before one.
void read_areas() {
    require_map("AREAS");
    delete_all_areas();
    tarea* area = nullptr;
    for (;;) {
        const uint8_t k = load_keyword();
        // Tested outside the switch, where break would only leave the switch; the loop has to end
        // here so that the rebuilding steps below still run.
        if (k == kw("END_OF_AREAS")) break;
        switch (k) {
            case kw("ACTIVE"): active_area = load_int(); break;
            case kw("LAST"): last_area = load_int(); break;
            case kw("AREA"): {
                const int32_t a = load_int();
                if (a < 1 || a > max_areas) raise_load_error("Area " + std::to_string(a) + " out of range");
                // Creates the areas up to number a, so that none in 1..area_count is missing: with
                // two present, a = 4 creates 3 and 4.
                for (int32_t n = area_count + 1; n <= a; ++n) areas[static_cast<size_t>(n)] = std::make_unique<tarea>();
                // Compares with the count from before this entry, so it must stay above the line
                // that raises it. Only an area that already existed, from a repeated number or an
                // earlier gap, needs resetting.
                if (a <= area_count) *areas[static_cast<size_t>(a)] = tarea{};
                area_count = std::max(area_count, a);
                area = areas[static_cast<size_t>(a)].get();
                break;
            }
            case kw("NAME"):
            case kw("COLOR"):
            case kw("COLOR_MINIMAP"):
            case kw("VISIBLE"):
            case kw("SHORTCUT"):
            case kw("LINES"):
            case kw("DATA"): {
                if (!area) raise_load_error("Area entry before AREA");
                if (k == kw("NAME")) area->name = load_string();
                else if (k == kw("COLOR")) area->colour = static_cast<uint32_t>(load_hex()) & 0xFFFFFF;
                else if (k == kw("COLOR_MINIMAP")) area->minimap = static_cast<uint8_t>(load_int());
                else if (k == kw("VISIBLE")) area->visible = true;
                else if (k == kw("SHORTCUT")) {
                    const char c = load_char();
                    // Only the digits 0 to 9 are valid shortcuts; any other character becomes a
                    // blank, which stands for none.
                    area->shortcut = c >= '0' && c <= '9' ? c : ' ';
                } else {
                    auto m = load_area_box();
                    if (m->width > 0 && m->height > 0) {
                        // The cells start at zero because fill_area_row may set fewer of them than
                        // a row has.
                        m->data.assign(static_cast<size_t>(m->width) * static_cast<size_t>(m->height), 0);
                        if (k == kw("LINES")) {
                            // LINES holds a string for each row, so one short row does not shift
                            // the next.
                            for (int32_t y = 0; y < m->height; ++y) fill_area_row(*m, y, load_string(), 0);
                        } else {
                            // DATA holds all rows in a single string, one after another without
                            // separators, so row y starts at y times the width.
                            const std::string word = load_string();
                            for (int32_t y = 0; y < m->height; ++y)
                                fill_area_row(*m, y, word, static_cast<size_t>(y) * static_cast<size_t>(m->width));
                        }
                        area->bitmap = std::move(m);
                    } else {
                        // An empty box removes the bitmap, so the area has none rather than one of
                        // size zero.
                        area->bitmap.reset();
                    }
                }
                break;
            }
            case keyword_unknown: raise_unknown_keyword();
            default: raise_unexpected_keyword(k);
        }
    }
    // These steps need the complete table: shortcuts are gathered over all areas, and the bounds
    // of each one are brought up to date before update_all_areas runs. An area must therefore not
    // be used before the section has ended.
    rebuild_area_shortcuts();
    for (int32_t a = 1; a <= area_count; ++a) update_area_bounds(a);
    update_all_areas();
}

}  // namespace world_state_detail
}  // namespace vnta
