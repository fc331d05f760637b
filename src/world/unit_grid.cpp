/*
 * Keeps three tables in step: the entries of each cell, a bit mask summing up each cell, and the
 * cell each unit number is filed in. The setters write the unit record first and then refile it,
 * because filing reads position, side and presets back from the record. Refiling updates the entry
 * in place while the cell stays the same, and otherwise takes it out and inserts it in the new
 * cell. A separate check compares all three tables with the unit table and reports the first
 * difference as text.
 */
#include "world/unit_grid.hpp"

#include <algorithm>

namespace vnta {

std::array<std::vector<tunitgridentry>, unit_grid_outside + 1> unit_grid_cells;
std::array<uint16_t, unit_grid_outside + 1> unit_grid_cell_kinds{};

namespace {

// The cell each number is filed in; -1 when it is in none.
std::array<int16_t, max_units + 1> filed_cell = [] {
    std::array<int16_t, max_units + 1> a{};
    // Zero is a real cell (the one holding hex 0,0), so the table has to start at -1 for "not
    // filed".
    a.fill(-1);
    return a;
}();

// Numbers index arrays of max_units + 1 elements directly, so the public functions that take a
// number test it here first; slot 0 stays unused.
bool valid_number(int32_t id) { return id >= 1 && id <= max_units; }

bool before(const tunitgridentry& e, int32_t id) { return e.id < id; }

// Builds the mask from scratch: a unit of side 3 with a preset gives bit 3 and bit 10, 8 + 1024 =
// 1032. An empty list gives 0, which makes walks pass the cell over.
uint16_t kinds_of(const std::vector<tunitgridentry>& list) {
    uint16_t kinds = 0;
    for (const tunitgridentry& e : list)
        kinds |= static_cast<uint16_t>((e.side <= 8 ? 1u << e.side : unit_grid_other_sides) | (e.preset ? unit_grid_presets : 0));
    return kinds;
}

// Recomputed from the list instead of clearing a bit, since another unit in the cell may still
// need that bit. Has to follow each change of a list, side or preset flag.
void note_kinds(size_t cell) { unit_grid_cell_kinds[cell] = kinds_of(unit_grid_cells[cell]); }

// The entry of the number in its cell's list; nil when it is not filed.
tunitgridentry* entry_of(int32_t id) {
    const int16_t cell = filed_cell[static_cast<size_t>(id)];
    if (cell < 0) return nullptr;
    std::vector<tunitgridentry>& list = unit_grid_cells[static_cast<size_t>(cell)];
    // The binary search relies on ascending ids. The pointer returned goes stale once the list is
    // inserted into or erased from.
    const auto it = std::lower_bound(list.begin(), list.end(), id, before);
    return it != list.end() && it->id == id ? &*it : nullptr;
}

void take_out(int32_t id) {
    // A reference, so that the -1 written at the end lands in filed_cell itself; a number that is
    // not filed is left alone.
    int16_t& cell = filed_cell[static_cast<size_t>(id)];
    if (cell < 0) return;
    std::vector<tunitgridentry>& list = unit_grid_cells[static_cast<size_t>(cell)];
    const auto it = std::lower_bound(list.begin(), list.end(), id, before);
    if (it != list.end() && it->id == id) list.erase(it);
    note_kinds(static_cast<size_t>(cell));
    cell = -1;
}

bool has_preset(const tclovek& u) {
    // A priority of 0 counts as preset; only negative values mean none.
    return std::any_of(u.unsuitable.begin(), u.unsuitable.end(), [](int16_t v) { return v >= 0; });
}

// The entry the unit of number `id` is filed under.
tunitgridentry entry_for(int32_t id, const tclovek& u) {
    return tunitgridentry{static_cast<int16_t>(id), u.side, has_preset(u), u.x, u.y};
}

// Expects the number to be filed nowhere: it overwrites filed_cell without looking at the old
// cell. Inserting at the lower bound keeps the list sorted.
void put_in(int32_t id, int32_t cell, const tclovek& u) {
    std::vector<tunitgridentry>& list = unit_grid_cells[static_cast<size_t>(cell)];
    list.insert(std::lower_bound(list.begin(), list.end(), id, before), entry_for(id, u));
    note_kinds(static_cast<size_t>(cell));
    filed_cell[static_cast<size_t>(id)] = static_cast<int16_t>(cell);
}

void refile_if_listed(pjednotka unit) {
    // Refiles only when the table entry points to this very record. A unit outside the table may
    // carry a number that belongs to another one, and filing goes by the table's record.
    if (valid_number(unit->id) && Jednotky[static_cast<size_t>(unit->id)] == unit) file_unit_number(unit->id);
}

}  // namespace

void set_unit_position(pjednotka unit, int32_t x, int32_t y) {
    if (!unit) return;
    unit->x = x;
    unit->y = y;
    refile_if_listed(unit);
}

void set_unit_side(pjednotka unit, int32_t side) {
    if (!unit) return;
    // Only the low byte is kept, so -1 is stored as 255 and falls under unit_grid_other_sides.
    unit->side = static_cast<uint8_t>(side);
    refile_if_listed(unit);
}

void set_unit_preset(pjednotka unit, int32_t side, int16_t priority) {
    if (!unit || side < 0 || side >= static_cast<int32_t>(unit->unsuitable.size())) return;
    unit->unsuitable[static_cast<size_t>(side)] = priority;
    refile_if_listed(unit);
}

void clear_unit_presets(pjednotka unit) {
    if (!unit) return;
    unit->unsuitable.fill(-1);
    refile_if_listed(unit);
}

void file_unit_number(int32_t id) {
    if (!valid_number(id)) return;
    const pjednotka u = Jednotky[static_cast<size_t>(id)];
    if (!u) {
        take_out(id);
        return;
    }
    const int32_t cell = unit_grid_cell_of(u->x, u->y);
    // Short moves often stay in one cell: from (4, 4) to (7, 7) is cell 1 * 128 + 1 = 129 both
    // times, while (8, 7) is cell 130.
    if (filed_cell[static_cast<size_t>(id)] == cell) {
        if (tunitgridentry* e = entry_of(id)) {
            const tunitgridentry filed = entry_for(id, *u);
            const bool same_kind = e->side == filed.side && e->preset == filed.preset;
            *e = filed;
            // The mask depends on side and preset only, so a mere change of position skips the
            // recount.
            if (!same_kind) note_kinds(static_cast<size_t>(cell));
            return;
        }
    }
    // Has to come before put_in: it finds the old entry through filed_cell, which put_in
    // overwrites, and the old entry would otherwise stay behind in its cell.
    take_out(id);
    put_in(id, cell, *u);
}

void forget_unit_number(int32_t id) {
    if (valid_number(id)) take_out(id);
}

// The three tables are emptied together; a number left in filed_cell would point to a cell that no
// longer lists it.
void clear_unit_grid() {
    for (std::vector<tunitgridentry>& list : unit_grid_cells) list.clear();
    unit_grid_cell_kinds.fill(0);
    filed_cell.fill(-1);
}

std::string unit_grid_mismatch() {
    // First pass, from units to cells: each listed unit needs an entry in the right cell with
    // matching position, side and preset flag.
    for (int32_t id = 1; id <= max_units; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        const int32_t cell = filed_cell[static_cast<size_t>(id)];
        if (!u) continue;
        const int32_t want = unit_grid_cell_of(u->x, u->y);
        const tunitgridentry* e = cell >= 0 ? entry_of(id) : nullptr;
        if (cell != want || !e || e->x != u->x || e->y != u->y) {
            return "unit " + std::to_string(id) + " at (" + std::to_string(u->x) + ", " + std::to_string(u->y) +
                   ") is filed in cell " + std::to_string(cell) + (e ? " at (" + std::to_string(e->x) + ", " + std::to_string(e->y) + ")" : "") +
                   ", not " + std::to_string(want);
        }
        if (e->side != u->side || e->preset != has_preset(*u)) {
            return "unit " + std::to_string(id) + " of side " + std::to_string(u->side) + (has_preset(*u) ? " with" : " without") +
                   " a preset priority is filed as of side " + std::to_string(e->side) + (e->preset ? " with one" : " without one");
        }
    }
    // Second pass, from cells to numbers: it finds wrong order, outdated masks and entries that
    // filed_cell places elsewhere.
    for (int32_t cell = 0; cell <= unit_grid_outside; ++cell) {
        const std::vector<tunitgridentry>& list = unit_grid_cells[static_cast<size_t>(cell)];
        for (size_t i = 1; i < list.size(); ++i) {
            // Equal neighbours fail as well, so a number listed twice in a cell is reported.
            if (list[i - 1].id >= list[i].id) return "cell " + std::to_string(cell) + " is out of order";
        }
        if (unit_grid_cell_kinds[static_cast<size_t>(cell)] != kinds_of(list)) return "cell " + std::to_string(cell) + " holds other kinds than noted";
        for (const tunitgridentry& entry : list) {
            const int32_t id = entry.id;
            // The range test comes first, so a bad id is never used as an index.
            if (!valid_number(id) || filed_cell[static_cast<size_t>(id)] != cell)
                return "cell " + std::to_string(cell) + " holds number " + std::to_string(id) + " filed elsewhere";
        }
    }
    return {};
}

}  // namespace vnta
