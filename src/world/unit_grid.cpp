#include "world/unit_grid.hpp"

#include <algorithm>

namespace vnta {

std::array<std::vector<tunitgridentry>, unit_grid_outside + 1> unit_grid_cells;

namespace {

// The cell each number is filed in; -1 when it is in none.
std::array<int16_t, max_units + 1> filed_cell = [] {
    std::array<int16_t, max_units + 1> a{};
    a.fill(-1);
    return a;
}();

bool valid_number(int32_t id) { return id >= 1 && id <= max_units; }

bool before(const tunitgridentry& e, int32_t id) { return e.id < id; }

// The entry of the number in its cell's list; nil when it is not filed.
tunitgridentry* entry_of(int32_t id) {
    const int16_t cell = filed_cell[static_cast<size_t>(id)];
    if (cell < 0) return nullptr;
    std::vector<tunitgridentry>& list = unit_grid_cells[static_cast<size_t>(cell)];
    const auto it = std::lower_bound(list.begin(), list.end(), id, before);
    return it != list.end() && it->id == id ? &*it : nullptr;
}

void take_out(int32_t id) {
    int16_t& cell = filed_cell[static_cast<size_t>(id)];
    if (cell < 0) return;
    std::vector<tunitgridentry>& list = unit_grid_cells[static_cast<size_t>(cell)];
    const auto it = std::lower_bound(list.begin(), list.end(), id, before);
    if (it != list.end() && it->id == id) list.erase(it);
    cell = -1;
}

void put_in(int32_t id, int32_t cell, int32_t x, int32_t y) {
    std::vector<tunitgridentry>& list = unit_grid_cells[static_cast<size_t>(cell)];
    list.insert(std::lower_bound(list.begin(), list.end(), id, before), tunitgridentry{static_cast<int16_t>(id), x, y});
    filed_cell[static_cast<size_t>(id)] = static_cast<int16_t>(cell);
}

}  // namespace

void set_unit_position(pjednotka unit, int32_t x, int32_t y) {
    if (!unit) return;
    unit->x = x;
    unit->y = y;
    if (valid_number(unit->id) && Jednotky[static_cast<size_t>(unit->id)] == unit) file_unit_number(unit->id);
}

void file_unit_number(int32_t id) {
    if (!valid_number(id)) return;
    const pjednotka u = Jednotky[static_cast<size_t>(id)];
    if (!u) {
        take_out(id);
        return;
    }
    const int32_t cell = unit_grid_cell_of(u->x, u->y);
    if (filed_cell[static_cast<size_t>(id)] == cell) {
        if (tunitgridentry* e = entry_of(id)) {
            e->x = u->x;
            e->y = u->y;
            return;
        }
    }
    take_out(id);
    put_in(id, cell, u->x, u->y);
}

void forget_unit_number(int32_t id) {
    if (valid_number(id)) take_out(id);
}

void clear_unit_grid() {
    for (std::vector<tunitgridentry>& list : unit_grid_cells) list.clear();
    filed_cell.fill(-1);
}

std::string unit_grid_mismatch() {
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
    }
    for (int32_t cell = 0; cell <= unit_grid_outside; ++cell) {
        const std::vector<tunitgridentry>& list = unit_grid_cells[static_cast<size_t>(cell)];
        for (size_t i = 1; i < list.size(); ++i) {
            if (list[i - 1].id >= list[i].id) return "cell " + std::to_string(cell) + " is out of order";
        }
        for (const tunitgridentry& entry : list) {
            const int32_t id = entry.id;
            if (!valid_number(id) || filed_cell[static_cast<size_t>(id)] != cell)
                return "cell " + std::to_string(cell) + " holds number " + std::to_string(id) + " filed elsewhere";
        }
    }
    return {};
}

}  // namespace vnta
