/*
 * Keeps the mark table packed in entries 1..map_mark_count, so inserting or removing an entry
 * shifts its neighbours. A mark's number is also stored outside the table, in hex cells for
 * permanent marks and in a person's charge for a planted charge. Code that shifts entries
 * therefore calls renumber_marks for the hexes, and the charge paths walk Jednotky to correct the
 * links. Building warnings sit at the tail and are cut off and rebuilt through the hook when a
 * permanent mark is added.
 */
#include "world/map_marks.hpp"

#include "world/game_globals.hpp"
#include "platform/error.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "platform/program_profile.hpp"

namespace vnta {

std::array<tmapmark, max_map_marks + 1> map_marks{};
int32_t map_mark_count = 0;
void (*refresh_map_marks_hook)() = nullptr;

namespace {

// Under the editor profile a broken charge rule raises an Exception; under other profiles the same
// call gives up quietly.
bool editor_checks() { return program_profile() == ProgramProfile::editor; }

// Null for a position outside the map, so hex_rows is indexed only with coordinates on it.
thex* cell(int32_t x, int32_t y) { return hex_outside_map(x, y) ? nullptr : &hex_rows[y][x]; }

// Writes each permanent mark's number into its hex (when the hex holds one).
void renumber_marks() {
    for (int32_t n = 1; n <= map_mark_count; ++n) {
        const tmapmark& m = map_marks[static_cast<size_t>(n)];
        if (!is_permanent_mark(m.kind)) continue;
        thex* h = cell(m.x, m.y);
        // A hex holding 0 stays at 0: this pass corrects existing numbers and never links a hex
        // anew.
        if (h && h->mark_index != 0) h->mark_index = static_cast<uint8_t>(n);
    }
}

// Whether moving every entry up by one keeps each indexed permanent mark at 255 or below.
bool room_to_shift_up() {
    // Only entries from 255 up matter: number 255 would become 256, which a byte stores as 0, the
    // value for no mark.
    for (int32_t n = max_indexed_mark; n <= map_mark_count; ++n) {
        const tmapmark& m = map_marks[static_cast<size_t>(n)];
        const thex* h = cell(m.x, m.y);
        if (is_permanent_mark(m.kind) && h && h->mark_index != 0) return false;
    }
    return true;
}

bool insert_charge(int32_t col, int32_t row, int32_t side, uint8_t kind, bool test_duplicate) {
    if (map_mark_count >= max_map_marks) {
        if (editor_checks()) throw Exception("Charges: Out of specs.");
        return false;
    }
    if (test_duplicate) {
        // The scan ends at the first kind that is not negative as a signed byte. Kind 156 reads as
        // -100 and continues the run, while a charge that has reached 0 ends it.
        for (int32_t n = 1; n <= map_mark_count && signed_mark_kind(map_marks[static_cast<size_t>(n)].kind) < 0; ++n) {
            if (map_marks[static_cast<size_t>(n)].x == col && map_marks[static_cast<size_t>(n)].y == row) return false;
        }
    }
    if (!room_to_shift_up()) return false;
    // Copies from the back so that no entry is overwritten before it has moved; with 399 marks the
    // last one lands in slot 400.
    for (int32_t n = map_mark_count; n >= 1; --n) map_marks[static_cast<size_t>(n + 1)] = map_marks[static_cast<size_t>(n)];
    ++map_mark_count;
    tmapmark& m = map_marks[1];
    m = tmapmark{};
    m.x = col;
    m.y = row;
    m.kind = kind;
    m.seen_by[0] = 1;
    if (side >= 0 && side <= 8) {
        const int32_t group = side_fog[static_cast<size_t>(side)];
        if (group >= 0 && group <= 8) m.seen_by[static_cast<size_t>(group)] = 1;
    }
    renumber_marks();
    // A charge link is a list number, so with the new entry at 1 a person linked to 4 must now
    // point to 5. Links of 0 mean no charge and stay.
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (u && u->kind == kind_person && u->charge > 0) ++u->charge;
    }
    return true;
}

void remove_entry(int32_t n) {
    for (int32_t i = n; i < map_mark_count; ++i) map_marks[static_cast<size_t>(i)] = map_marks[static_cast<size_t>(i + 1)];
    map_marks[static_cast<size_t>(map_mark_count)] = tmapmark{};
    --map_mark_count;
}

}  // namespace

bool add_timed_charge_mark(int32_t col, int32_t row, int32_t side, uint8_t kind) {
    return insert_charge(col, row, side, kind, true);
}

bool add_remote_charge_mark(int32_t col, int32_t row, int32_t side) {
    return insert_charge(col, row, side, mark_remote_charge, false);
}

void place_timed_charge(pjednotka person) {
    if (!person) return;
    // A successful insertion puts the new charge at entry 1, which is why the owner is written
    // there.
    if (add_timed_charge_mark(person->x, person->y, person->side, mark_timed_charge)) map_marks[1].owner_id = person->id;
}

void place_remote_charge(pjednotka person) {
    if (!person) return;
    if (person->charge > 0) {
        if (editor_checks()) throw Exception("Charges: Internal error.");
        return;
    }
    if (add_remote_charge_mark(person->x, person->y, person->side)) {
        // Set after the insertion, whose pass over the persons would otherwise raise this link to
        // 2.
        person->charge = 1;
        map_marks[1].owner_id = person->id;
    }
}

void remove_map_mark_entry(int32_t n) {
    if (n < 1 || n > map_mark_count || signed_mark_kind(map_marks[static_cast<size_t>(n)].kind) > 0) {
        if (editor_checks()) throw Exception("Charge: Remove error.");
        return;
    }
    remove_entry(n);
    renumber_marks();
    // Removing entry 3 clears a link to 3, turns a link to 5 into 4 and leaves a link to 2 alone.
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || u->kind != kind_person) continue;
        if (u->charge == n) {
            u->charge = 0;
        } else if (u->charge > n) {
            --u->charge;
        }
    }
}

bool add_map_mark(int32_t col, int32_t row, uint8_t kind, int32_t side) {
    thex* h = cell(col, row);
    if (!h || h->mark_index != 0 || h->occupant) return false;
    // Warnings go first so that the new permanent mark lands ahead of them; refresh_map_marks
    // below has them added again behind it.
    drop_transient_map_marks();
    if (map_mark_count >= max_map_marks || map_mark_count >= max_indexed_mark) return false;
    const int32_t n = ++map_mark_count;
    tmapmark& m = map_marks[static_cast<size_t>(n)];
    m = tmapmark{};
    m.x = col;
    m.y = row;
    m.kind = kind;
    // Deposits wait to be detected by a scientist's sight: oil at level 1, xenorium at level 2.
    m.detection_level = kind == mark_oil ? 1 : kind == mark_xenorium ? 2 : 0;
    if (side < 0) {
        m.seen_by.fill(1);
    } else if (side <= 8) {
        const int32_t group = side_fog[static_cast<size_t>(side)];
        if (group >= 0 && group <= 8) m.seen_by[static_cast<size_t>(group)] = 1;
    }
    h->mark_index = static_cast<uint8_t>(n);
    refresh_map_marks();
    return true;
}

void remove_map_mark(int32_t col, int32_t row, uint8_t kind) {
    for (int32_t n = 1; n <= map_mark_count; ++n) {
        const tmapmark& m = map_marks[static_cast<size_t>(n)];
        if (m.x != col || m.y != row || m.kind != kind) continue;
        remove_entry(n);
        // Cleared before renumbering, which skips hexes holding 0.
        if (thex* h = cell(col, row)) h->mark_index = 0;
        renumber_marks();
        return;
    }
}

void drop_transient_map_marks() {
    for (int32_t n = 1; n <= map_mark_count; ++n) {
        const int8_t k = signed_mark_kind(map_marks[static_cast<size_t>(n)].kind);
        if (k >= 3 && k != static_cast<int8_t>(mark_teleport_exit)) {
            // Shortening the count is enough: the dropped entries keep their old contents, so code
            // that reuses a slot resets it first.
            map_mark_count = n - 1;
            return;
        }
    }
}

void refresh_map_marks() {
    drop_transient_map_marks();
    if (refresh_map_marks_hook) refresh_map_marks_hook();
}

// A negative side skips the visibility test. The kind is returned unsigned, 0..255, so -1 cannot
// be mistaken for one, and where marks share a hex the lower number wins.
int32_t map_mark_kind_at(int32_t col, int32_t row, int32_t side) {
    int32_t group = -1;
    if (side >= 0) {
        if (side > 8) return -1;
        group = side_fog[static_cast<size_t>(side)];
        if (group < 0 || group > 8) return -1;
    }
    for (int32_t n = 1; n <= map_mark_count; ++n) {
        const tmapmark& m = map_marks[static_cast<size_t>(n)];
        if (m.x != col || m.y != row) continue;
        if (group >= 0 && !m.seen_by[static_cast<size_t>(group)]) continue;
        return m.kind;
    }
    return -1;
}

void clear_marked_hexes() {
    map_marks.fill(tmapmark{});
    map_mark_count = 0;
}

}  // namespace vnta
