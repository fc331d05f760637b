/*
 * Builds the building ghost as a flat list of pictures and hands that list to the overlay.
 * placement_ghost_items only reads the pointer's state (placement_cursor, ghost_state,
 * ghost_lab_extras, ghost_exit_free) and appends items back to front; draw_placement_ghost then
 * registers them in the same order. Ghost pictures are loaded on first use and cached by
 * definition until free_ghost_pictures. Items hold plain pointers into that cache and into
 * shared_sets, so a list must be used up before either is emptied.
 */
#include "render/placement_ghost.hpp"

#include <array>
#include <map>
#include <memory>

#include "gfx/palette_register.hpp"
#include "render/graphics_sets.hpp"
#include "render/overlay.hpp"
#include "world/def_buildings.hpp"
#include "world/game_globals.hpp"
#include "world/game_screen_state.hpp"
#include "world/hex_geometry.hpp"
#include "world/input_state.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/shape.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_record.hpp"

namespace vnta {

namespace {

// Map nodes do not move on insertion, so a pointer from ghost_picture stays good while further
// definitions are loaded; only free_ghost_pictures ends it.
std::map<int32_t, tgraphicset> ghost_sets;  // by definition
tgraphicset tinted_dummy;

// The palette is demanded along with the pictures because draw_placement_ghost adds an offset to
// it without a further test.
const tgraphicset* usable(const tgraphicset& s) { return s.set && s.set->loaded && s.palette ? &s : nullptr; }

const tgraphicset* dummy() {
    // While the load leaves set empty, each call tries again, unlike ghost_picture, which also
    // remembers a failure.
    if (!tinted_dummy.set) {
        load_gmz("misc\\b-dummy", tinted_dummy, false);
        if (usable(tinted_dummy)) build_entrance_palette(tinted_dummy.palette.get());
    }
    return usable(tinted_dummy);
}

const tgraphicset* marker_set() {
    const auto it = shared_sets.find(std::string_view("misc\\b-enter"));
    return it != shared_sets.end() ? usable(it->second) : nullptr;
}

bool occupied(int32_t x, int32_t y) {
    // The callers ask before marker has tested the hex, so this guard must come ahead of the
    // hex_rows access. The answer for a hex off the map is not shown, since marker drops it.
    if (hex_outside_map(x, y)) return false;
    const thex* h = &hex_rows[y][x];
    if (h->env_object) return true;
    return h->occupant && h->occupant->kind == kind_building;
}

}  // namespace

std::string ghost_picture_name(int32_t def) {
    const tdefbuilding* b = building_def(def);
    return b ? "buildings\\place\\" + def_buildings.symbol_caption + "-" + b->name : std::string();
}

const tgraphicset* ghost_picture(int32_t def) {
    auto it = ghost_sets.find(def);
    if (it == ghost_sets.end()) {
        tgraphicset s;
        const std::string name = ghost_picture_name(def);
        if (!name.empty()) load_gmz(name, s, false);
        if (usable(s)) build_entrance_palette(s.palette.get());
        // The entry is stored even when the load failed, so a missing picture is looked for once
        // and later calls go straight to the dummy.
        it = ghost_sets.emplace(def, std::move(s)).first;
    }
    if (const tgraphicset* s = usable(it->second)) return s;
    return dummy();
}

void free_ghost_pictures() {
    ghost_sets.clear();
    tinted_dummy = {};
}

void placement_ghost_items(std::vector<tghostitem>& out) {
    const tplacementcursor& p = placement_cursor;
    if (ghost_state.state == 0 || hex_outside_map(p.column, p.row)) return;
    const bool green = ghost_state.state == 1;
    const tdefbuilding* def = building_def(ghost_state.def);
    const int32_t kind = building_kind(ghost_state.def);
    const bool lab = kind >= b_lab && kind <= b_lab_full;
    if (lab) {
        for (const tghostlabextra& e : ghost_lab_extras)
            if (hex_outside_map(e.x, e.y)) return;
    }
    auto ghost = [&](int32_t d, int32_t x, int32_t y, int32_t dir) {
        int32_t sx = 0, sy = 0;
        hex_screen_xy(x, y, sx, sy);
        // The set may be null here; the item stays in the list and is passed over when drawing.
        out.push_back({ghost_picture(d), dir + 1, sx - view.x, sy - view.y, green, false, x, y});
    };
    auto marker = [&](int32_t x, int32_t y, bool ok) {
        if (hex_outside_map(x, y)) return;
        int32_t sx = 0, sy = 0;
        hex_screen_xy(x, y, sx, sy);
        out.push_back({marker_set(), 1, sx - view.x, sy - view.y, ok, true, x, y});
    };
    const tghostlabextra& behind = ghost_lab_extras[p.dir < 3 ? 1 : 0];
    const tghostlabextra& front = ghost_lab_extras[p.dir < 3 ? 0 : 1];
    if (lab && behind.def > 0) ghost(behind.def, behind.x, behind.y, behind.dir);
    ghost(ghost_state.def, p.column, p.row, p.dir);
    if (lab && front.def > 0) ghost(front.def, front.x, front.y, front.dir);
    if (def) {
        const pshape footprint = rotate_shape(def->shape, p.dir);
        for (const tshapeitem& s : footprint->items)
            marker(p.column + s.x, p.row + s.y, !occupied(p.column + s.x, p.row + s.y));
    }
    if (kind == b_factory) {
        // The exit area: the centre C ahead, its six neighbours and the two hexes beside the way
        // out.
        tshape exit;
        // The order counts: after the turn, item 0 is read back as the centre and items 1 and 2 as
        // the hexes beside the way out.
        exit.items = {{0, -5}, {1, -3}, {-1, -4}};
        const pshape turned = rotate_shape(exit, p.dir);
        const int32_t cx = p.column + turned->items[0].x, cy = p.row + turned->items[0].y;
        marker(cx, cy, ghost_exit_free);
        for (size_t k = 0; k < 6; ++k) marker(cx + hex_dx[k], cy + hex_dy[k], ghost_exit_free);
        for (size_t i = 1; i < 3; ++i) marker(p.column + turned->items[i].x, p.row + turned->items[i].y, ghost_exit_free);
        // A slot with x 0 counts as not set and gets no marker.
        for (const tghostslot& slot : ghost_state.slots)
            if (slot.x != 0) marker(slot.x, slot.y, slot.usable);
    }
}

void draw_placement_ghost() {
    std::vector<tghostitem> items;
    placement_ghost_items(items);
    for (const tghostitem& g : items) {
        if (!g.set) continue;
        // The palette is a pair of 256 entries each, red first, so green starts at entry 256.
        overlay_set_frame_palette(g.x, g.y, g.set, g.set->palette.get() + (g.green ? 256 : 0), g.frame);
    }
}

}  // namespace vnta
