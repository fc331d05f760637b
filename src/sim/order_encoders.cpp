/*
 * Turns player orders into game strings and passes them to the game-string queue. A writer builds
 * its order's fields as a headless part, and encode_selection_order joins that part to a unit list
 * cut from the selection, once per chunk. The finished string goes through queue_written_order,
 * which queues it or logs a refusal. The selection is read from info_unit and Jednotky at the
 * moment of the call, so it must already be up to date. Formation and single-unit orders name
 * their units directly and bypass the selection.
 */
#include "sim/order_encoders.hpp"

#include <algorithm>
#include <utility>

#include "base/log_channels.hpp"
#include "zuve/mission_variables.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "sim/game_strings.hpp"
#include "world/selection_state.hpp"

namespace vnta {


// Only this constructor writes the head, so a writer that goes to queue_written_order has to start
// here; default-constructed ones are meant for append().
tgamestringwriter::tgamestringwriter(char mode, uint8_t letter) : text_(game_string_tick_field()) {
    text_.reserve(game_string_max);
    text_ += mode;
    text_ += static_cast<char>(letter);
}

tgamestringwriter& tgamestringwriter::text(std::string_view part) {
    text_ += part;
    return *this;
}

// The fit flag is sticky: once a part has failed, nothing appended later can set it back to true.
tgamestringwriter& tgamestringwriter::append(const tgamestringwriter& part) {
    text_ += part.text_;
    fits_ = fits_ && part.fits_;
    return *this;
}

// Relies on int_to_4digits giving an empty string for a value it cannot write. The text keeps its
// separators, so the logged refusal shows which field is blank: pair4(12, 10000) leaves "0012, ".
tgamestringwriter& tgamestringwriter::digits4(int32_t value) {
    const std::string digits = int_to_4digits(value);
    if (digits.empty()) fits_ = false;
    text_ += digits;
    return *this;
}

bool queue_written_order(const tgamestringwriter& writer, uint8_t log_channel) {
    if (!writer.fits()) {
        log_write(log_channel, "Order refused, a value does not fit its field: \"" + writer.str() + "\"");
        return false;
    }
    queue_game_string(writer.str());
    return true;
}

namespace {

// Appends one id of a unit list: ':' before the first, ',' before the others.
void append_list_id(std::string& ids, int32_t& count, int32_t id) {
    // The separator depends on the count before this id, so the increment has to stay last.
    ids += count == 0 ? ':' : ',';
    ids += int_to_4digits(id);
    ++count;
}

// The ids already begin with ':', so two units 5 and 9 give "0002:0005,0009". Zero units give an
// empty string, which encode_selection_order takes as the sign to stop.
std::string counted_list(int32_t count, const std::string& ids) {
    return count == 0 ? std::string() : int_to_4digits(count) + ids;
}

}  // namespace

// `start` is a cursor the caller hands back unchanged to get the next chunk. Unit numbers are
// counted again on each call, so chunks join without gaps or repeats only while the selection
// stays the same between calls.
std::string selection_unit_list(bool main_only, int32_t& start, int32_t max_count) {
    if (start < 0) return {};
    std::string ids;
    int32_t count = 0;
    if (main_only) {
        // Set before the test of info_unit, so a caller looping until -1 also ends when there is
        // no info unit.
        start = -1;
        if (!info_unit) return {};
        append_list_id(ids, count, info_unit->id);
        return counted_list(count, ids);
    }
    // Tested before an id is added. Each id takes five characters with its separator, so 40 ids
    // make 200 and the count limit acts first; the text limit of 220 matters only when max_count
    // is above 44.
    auto full = [&] { return count >= max_count || ids.size() >= unit_list_text_limit; };
    int32_t number = 0;
    int32_t last_written = 0;
    // The info unit is listed without the placed and selected tests below. Without one, number
    // stays 0 and the first selected unit becomes number 1.
    if (info_unit) {
        number = 1;
        if (start <= 1 && !full()) {
            append_list_id(ids, count, info_unit->id);
            last_written = number;
        }
    }
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        // The info unit is skipped here because it already holds number 1; otherwise it would be
        // listed twice.
        if (!u || u == info_unit || !u->placed || u->selected != 1) continue;
        // Units before `start` are counted too, which keeps the numbering equal in every chunk.
        ++number;
        if (number < start) continue;
        // Reached only when a further unit is waiting. With 40 units and a limit of 40 the loop
        // runs out and start becomes -1; with 41 the last one finds the list full, start becomes
        // 41 and the next call writes it.
        if (full()) {
            start = last_written + 1;
            return counted_list(count, ids);
        }
        append_list_id(ids, count, id);
        last_written = number;
    }
    start = -1;
    return counted_list(count, ids);
}

std::string selection_unit_list_first(bool main_only) {
    int32_t start = 1;
    return selection_unit_list(main_only, start, order_chunk_ids);
}

std::string unit_list_text(std::span<const int32_t> ids) {
    std::string text;
    int32_t count = 0;
    for (const int32_t id : ids) {
        if (id < 0 || id > max_units) continue;
        // Only ids that passed the range test count: 42 of them are accepted, and a 43rd empties
        // the result.
        if (count == script_unit_list_max) return {};
        append_list_id(text, count, id);
    }
    // Unlike counted_list, no ids at all still give the count field, so the result differs from
    // the empty string of an oversized list.
    return int_to_4digits(count) + text;
}

namespace {

enum class tchunks { all, first };

// Writes the order for the selection, chunk by chunk, each chunk followed by the same fields.
// Nothing is queued when a field does not fit (the first chunk's refusal is logged).
void encode_selection_order(uint8_t letter, bool main_only, bool append, tchunks chunks,
                            const tgamestringwriter& fields = {}) {
    int32_t start = 1;
    do {
        // This call also moves start forward, which is what ends the loop.
        const std::string list = selection_unit_list(main_only, start, order_chunk_ids);
        if (list.empty()) return;
        tgamestringwriter w(order_mode_char(append), letter);
        w.text(list).append(fields);
        if (!queue_written_order(w, log_channel_multi)) return;
    } while (chunks == tchunks::all && start != -1);
}

// The chained calls return a reference to the temporary writer; the move takes its text into the
// returned value before the temporary dies. value4 ends with a blank and the next field starts
// with one, so unit 5 with a hex (7, 8) reads " unit:0005  to:0007,0008 " with two blanks in the
// middle.
tgamestringwriter unit_field(int32_t unit) { return std::move(tgamestringwriter().text(" unit:").value4(unit)); }
tgamestringwriter to_field(int32_t x, int32_t y) { return std::move(tgamestringwriter().text(" to:").pair4(x, y)); }
tgamestringwriter par_field(int32_t par) { return std::move(tgamestringwriter().text(" par:").value4(par)); }

}  // namespace

void encode_order(uint8_t letter, bool main_only, bool append) {
    if (ingame_video) return;
    encode_selection_order(letter, main_only, append, tchunks::all);
}

void encode_order_unit(uint8_t letter, int32_t unit, bool main_only, bool append) {
    encode_selection_order(letter, main_only, append, tchunks::all, unit_field(unit));
}

// Here append comes before main_only and y is last, while encode_order takes main_only first. Both
// flags are bool, so swapped arguments compile without complaint.
void encode_order_unit_to(uint8_t letter, int32_t unit, int32_t x, bool append, bool main_only, int32_t y) {
    encode_selection_order(letter, main_only, append, tchunks::all, unit_field(unit).append(to_field(x, y)));
}

void encode_order_unit_par(uint8_t letter, int32_t unit, int32_t par, bool append, bool main_only) {
    encode_selection_order(letter, main_only, append, tchunks::all, unit_field(unit).append(par_field(par)));
}

void encode_order_to(uint8_t letter, int32_t x, int32_t y, bool append, bool main_only) {
    encode_selection_order(letter, main_only, append, tchunks::all, to_field(x, y));
}

void encode_order_to_par(uint8_t letter, int32_t x, int32_t y, bool append, bool main_only, int32_t par) {
    encode_selection_order(letter, main_only, append, tchunks::all, to_field(x, y).append(par_field(par)));
}

// The count is the fixed "0001", and the selection is never consulted.
void encode_single_unit_order(uint8_t letter, int32_t unit, int32_t par, bool append) {
    tgamestringwriter w(order_mode_char(append), letter);
    w.text("0001:").digits4(unit).append(par_field(par));
    queue_written_order(w, log_channel_multi);
}

void encode_move_order(int32_t x, int32_t y, bool main_only, bool append) {
    encode_order_to('M', x, y, append, main_only);
}

void encode_build_order(int32_t x, int32_t y, bool main_only, bool append, int32_t building_def, int32_t direction) {
    // The blank behind the row is the one of " unitcr:" (the reader skips 8 characters there).
    tgamestringwriter fields;
    // Hex (12, 34), definition 5 and direction 2 give " to:0012,0034 unitcr:0005,0002 "; pair4 for
    // the hex would put a second blank before "unitcr".
    fields.text(" to:").digits4(x).text(",").digits4(y).text(" unitcr:").pair4(building_def, direction);
    encode_selection_order('B', main_only, append, tchunks::first, fields);
}

void encode_upgrade_order(int32_t kind, bool main_only, bool append) {
    if (ingame_video) return;
    encode_selection_order('b', main_only, append, tchunks::first, tgamestringwriter().text(" unitcr:").value4(kind));
}

void encode_profession_order(int32_t person_class, bool main_only, bool append) {
    if (ingame_video) return;
    encode_selection_order('P', main_only, append, tchunks::first,
                           tgamestringwriter().text(" prof:").value4(person_class));
}

void encode_construct_order(int32_t chassis, int32_t engine, int32_t control, bool append, bool main_only,
                            int32_t weapon) {
    if (ingame_video) return;
    tgamestringwriter fields;
    fields.text(" comb:").value4(chassis).value4(engine).value4(control).value4(weapon);
    encode_selection_order('j', main_only, append, tchunks::first, fields);
}

void encode_research_order(int32_t technology, bool main_only, bool append) {
    if (ingame_video) return;
    encode_selection_order('i', main_only, append, tchunks::first, tgamestringwriter().text(" tech:").value4(technology));
}

void encode_place_charge(bool explosive, int32_t unit, int32_t x, bool append, bool main_only, int32_t y) {
    tgamestringwriter fields = unit_field(unit);
    // The blank written by value4 separates y from the flag: " x:0012  y:0034 1 ".
    fields.text(" x:").value4(x).text(" y:").value4(y).text(explosive ? "1 " : "0 ");
    encode_selection_order('p', main_only, append, tchunks::first, fields);
}

void encode_order_on_target(int32_t option, int32_t value, bool main_only, bool append) {
    encode_selection_order('o', main_only, append, tchunks::first, tgamestringwriter().text(" on:").pair4(option, value));
}

void encode_place_weapon(int32_t weapon, bool main_only, bool append) {
    if (ingame_video) return;
    encode_selection_order('w', main_only, append, tchunks::first, tgamestringwriter().text(" weapon:").value4(weapon));
}

// `next` runs through the whole formation across strings, so 30 members that all fit go out as 14,
// 14 and 2.
void encode_formation_move(int32_t x, int32_t y, std::span<const tformationmember> formation, bool shift_held) {
    // A member whose hex does not fit the four-digit fields (off the map's numbers) is left out
    // and logged; the others still get their strings.
    size_t next = 0;
    while (next < formation.size()) {
        tgamestringwriter members;
        int32_t count = 0;
        // A left-out member advances next but not count, so one string may use up more than 14
        // entries.
        for (; next < formation.size() && count < formation_members_per_string; ++next) {
            const tformationmember& m = formation[next];
            tgamestringwriter member;
            // An entry without a unit is written with id 0 and keeps its place.
            member.digits4(m.unit ? m.unit->id : 0).text("(").digits4(x + m.dx).text(",").digits4(y + m.dy).text(")");
            if (!member.fits()) {
                log_write(log_channel_multi, "Formation member left out, its hex does not fit: \"" + member.str() + "\"");
                continue;
            }
            // The comma is added only once the new member is known to fit, so a left-out one
            // leaves no stray separator.
            if (count > 0) members.text(",");
            members.append(member);
            ++count;
        }
        // Count is 0 only when the rest of the formation was left out; next is then at the end and
        // the outer loop stops.
        if (count == 0) continue;
        tgamestringwriter w(order_mode_char(shift_held), 'f');
        w.digits4(count).text(":").append(members);
        if (!queue_written_order(w, log_channel_multi)) return;
    }
}

// Goes through encode_single_unit_order because a unit just deselected would no longer appear in a
// list built from the selection.
void send_select_message(pjednotka unit, bool selected) {
    if (!mp_selectmsg || !unit) return;
    encode_single_unit_order(selected ? '1' : '0', unit->id, your_side, false);
}

}  // namespace vnta
