/*
 * Keeps the fixed table of ground spots and, in step with it, the count of covering spots on each
 * map hex. Creating and restoring share one path: take a slot, fill it, set frame and fog, then
 * count the footprint and trim an overfull hex. Every removal goes through free_ground_spot, which
 * takes back those counts and releases pictures and shape. A slot must therefore be freed before
 * it is filled again.
 */
#include "world/ground_spots.hpp"

#include <algorithm>

#include "base/random_streams.hpp"
#include "world/def_buildings.hpp"
#include "world/hex_geometry.hpp"
#include "world/local_fog.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"

namespace vnta {

std::array<tgroundspot, ground_spot_slots> ground_spots;
int32_t ground_spot_counter = 0;
tgroundspothooks ground_spot_hooks;

namespace {

// The footprints of kinds 1..4 (index 0 unused); empty until prepared.
std::array<tshape, ground_spot_kinds + 1> spot_footprints;
// Cleared by free_all_ground_spots, so the next create or restore builds the footprints again.
bool footprints_ready = false;

// Gives nil off the map, which lets footprints hang over the border: their outside hexes are
// simply not counted. The table is indexed by row first.
thex* map_hex(int32_t col, int32_t row) {
    return hex_in_map(col, row) ? &hex_rows[row][col] : nullptr;
}

bool covers(const tgroundspot& s, int32_t col, int32_t row) {
    if (!s.used || !s.shape) return false;
    return std::any_of(s.shape->items.begin(), s.shape->items.end(),
                       [&](const tshapeitem& i) { return i.x == col && i.y == row; });
}

// The screen point of the node of the hex in direction dir; a node off the map (a hex at the
// border) is placed as on flat ground.
void spot_point(int32_t hex_x, int32_t hex_y, int32_t dir, int32_t& x, int32_t& y) {
    int32_t c = 0, r = 0;
    hex_to_node_with_dir(hex_x, hex_y, dir, c, r);
    if (node_in_map(c, r)) {
        x = node_screen_x(c, r);
        y = node_screen_y(c, r);
    } else {
        // Flat-ground projection: 14 pixels per column, 12 per row, and 6 upwards for each column.
        // Node column 3, row 5 gives x = 28 and y = 60 - 18 - 6 = 36.
        x = c * 14 - 14;
        y = r * 12 - c * 6 - 6;
    }
}

// The first free slot, else the open spot with the smallest serial is evicted: a slot replaces
// the choice when its serial is smaller and its fog state is at least the choice's.
int32_t take_slot() {
    for (int32_t i = 0; i < ground_spot_slots; ++i)
        if (!ground_spots[static_cast<size_t>(i)].used) return i;
    int32_t best = 0;
    int32_t best_fog = 0;
    // One above the counter, which no stored serial exceeds, so the first slot is always accepted
    // as the starting choice.
    int32_t best_serial = ground_spot_counter + 1;
    for (int32_t i = 0; i < ground_spot_slots; ++i) {
        const tgroundspot& s = ground_spots[static_cast<size_t>(i)];
        // The result depends on slot order. With serial 5 fog 0, serial 3 fog 1, serial 1 fog 0,
        // the choice moves from the first to the second and stays there, because the third has a
        // lower fog state.
        if (s.serial < best_serial && s.fog >= best_fog) {
            best = i;
            best_serial = s.serial;
            best_fog = s.fog;
        }
    }
    free_ground_spot(best);
    return best;
}

// Fills the slot and counts it on the map; an overfull hex loses its oldest spot.
void place_spot(int32_t slot, int32_t serial, int32_t hex_x, int32_t hex_y, int32_t dir, int32_t kind) {
    tgroundspot& s = ground_spots[static_cast<size_t>(slot)];
    // Wipes picture pointers and shape as well, so the slot must already have been released;
    // take_slot sees to that.
    s = tgroundspot{};
    s.used = true;
    s.serial = serial;
    s.hex_x = hex_x;
    s.hex_y = hex_y;
    s.dir = static_cast<uint8_t>(dir);
    s.kind = static_cast<uint8_t>(kind);
    spot_point(hex_x, hex_y, dir, s.x, s.y);
    s.shape = translate_shape(spot_footprints[static_cast<size_t>(kind)], hex_x, hex_y);
}

// Needs frame, position and shape already set, because the bounds hook reads the frame; that is
// why it runs apart from place_spot.
void count_and_limit(tgroundspot& s) {
    if (ground_spot_hooks.frame_bounds) ground_spot_hooks.frame_bounds(s.kind, s.frame, s.x, s.y, s.bounds);
    for (const tshapeitem& i : s.shape->items) {
        if (thex* h = map_hex(i.x, i.y)) {
            if (h->spot_count < 255) ++h->spot_count;
        }
    }
    // Only the spot's own hex is tested, not the others it covers. A ninth spot brings the count
    // to 9, and one is freed to return to 8. That one can be the spot just placed, so callers must
    // not rely on the slot still being in use afterwards.
    const thex* h = map_hex(s.hex_x, s.hex_y);
    if (h && h->spot_count > ground_spot_hex_limit) {
        const int32_t oldest = oldest_spot_at(s.hex_x, s.hex_y);
        if (oldest >= 0) free_ground_spot(oldest);
    }
}

}  // namespace

void prepare_ground_spot_shapes() {
    const auto footprint = [](int32_t building) {
        const tdefbuilding* def = building_def(building);
        tshape shape;
        if (def && !def->shape.items.empty()) shape = def->shape;
        else shape.items = {{0, 0}};
        return shape;
    };
    spot_footprints[1].items = {{0, 0}};
    spot_footprints[2] = footprint(26);
    spot_footprints[3] = footprint(26);
    spot_footprints[4] = footprint(4);
    footprints_ready = true;
}

void create_ground_spot(int32_t hex_x, int32_t hex_y, int32_t dir, int32_t kind) {
    if (kind < 1 || kind > ground_spot_kinds || !hex_in_map(hex_x, hex_y)) return;
    if (!footprints_ready) prepare_ground_spot_shapes();
    const int32_t slot = take_slot();
    ++ground_spot_counter;
    place_spot(slot, ground_spot_counter, hex_x, hex_y, dir, kind);
    tgroundspot& s = ground_spots[static_cast<size_t>(slot)];
    // A missing hook or a negative count becomes 0, and the draw below is made all the same.
    const int32_t frames = ground_spot_hooks.frame_count ? std::max(0, ground_spot_hooks.frame_count(kind)) : 0;
    s.frame = random_stream_17(frames) + 1;
    s.fog = static_cast<uint8_t>(hex_fog_state(hex_x, hex_y));
    count_and_limit(s);
}

bool restore_ground_spot(const tgroundspotvalues& v) {
    // Everything is checked before take_slot, which may evict a spot: a refused record must not
    // cost an existing one its place. The ranges also make the later narrowing to uint8_t
    // lossless.
    if (v.serial < 0 || v.serial > max_ground_spot_serial || v.kind < 1 || v.kind > ground_spot_kinds || v.fog < 0 || v.fog > 2 || v.dir < 0 || v.dir > 6 ||
        v.frame < 1 || v.frame > 32767 || !hex_in_map(v.hex_x, v.hex_y))
        return false;
    if (!footprints_ready) prepare_ground_spot_shapes();
    const int32_t slot = take_slot();
    // With the counter at 5, a restored serial 7 sets it to 8, and the next created spot gets 9.
    if (v.serial >= ground_spot_counter) ground_spot_counter = v.serial + 1;
    place_spot(slot, v.serial, v.hex_x, v.hex_y, v.dir, v.kind);
    tgroundspot& s = ground_spots[static_cast<size_t>(slot)];
    s.frame = v.frame;
    s.fog = static_cast<uint8_t>(v.fog);
    count_and_limit(s);
    return true;
}

tgroundspot* first_ground_spot() {
    for (tgroundspot& s : ground_spots)
        if (s.used) return &s;
    return nullptr;
}

tgroundspot* next_ground_spot(const tgroundspot* spot) {
    if (!spot) return nullptr;
    // The index comes from the pointer's distance to the table start, so the spot must be an
    // element of ground_spots. Its contents are not read, so a loop may free the current spot
    // before asking for the next.
    for (size_t i = static_cast<size_t>(spot - ground_spots.data()) + 1; i < ground_spots.size(); ++i)
        if (ground_spots[i].used) return &ground_spots[i];
    return nullptr;
}

tgroundspotvalues ground_spot_values(const tgroundspot& s) {
    return {s.serial, s.hex_x, s.hex_y, s.dir, s.kind, s.frame, s.fog};
}

int32_t oldest_spot_at(int32_t col, int32_t row) {
    const thex* h = map_hex(col, row);
    // The hex's own count ends the scan as soon as that many covering spots have been found.
    int32_t left = h ? h->spot_count : 0;
    int32_t choice = -1;
    for (int32_t i = 0; i < ground_spot_slots && left > 0; ++i) {
        const tgroundspot& s = ground_spots[static_cast<size_t>(i)];
        if (!covers(s, col, row)) continue;
        --left;
        if (choice < 0) {
            choice = i;
            continue;
        }
        const tgroundspot& c = ground_spots[static_cast<size_t>(choice)];
        if (s.fog >= c.fog && s.serial < c.serial) choice = i;
    }
    return choice;
}

// Can raise a state as well as lower it, unlike lower_spot_fog_at.
void refresh_spot_fog_all() {
    for (tgroundspot& s : ground_spots)
        if (s.used) s.fog = static_cast<uint8_t>(hex_fog_state(s.hex_x, s.hex_y));
}

void lower_spot_fog_at(int32_t col, int32_t row) {
    for (tgroundspot& s : ground_spots) {
        if (!covers(s, col, row)) continue;
        // State 2 over a hex now at 1 becomes 1, while a spot already at 0 stays 0.
        s.fog = static_cast<uint8_t>(std::min<int32_t>(s.fog, hex_fog_state(s.hex_x, s.hex_y)));
    }
}

void free_ground_spot(int32_t slot) {
    if (slot < 0 || slot >= ground_spot_slots) return;
    tgroundspot& s = ground_spots[static_cast<size_t>(slot)];
    // Makes a second call harmless; without it the hex counts would be taken down twice.
    if (!s.used) return;
    if (s.shape) {
        // Walks the same footprint that count_and_limit added, so the shape has to live until this
        // loop is done and is released last.
        for (const tshapeitem& i : s.shape->items) {
            if (thex* h = map_hex(i.x, i.y)) {
                if (h->spot_count > 0) --h->spot_count;
            }
        }
    }
    s.used = false;
    if ((s.picture || s.old_picture) && ground_spot_hooks.free_pictures) ground_spot_hooks.free_pictures(s);
    free_shape(s.shape);
}

void free_all_ground_spots() {
    // Slots are freed one by one so that hex counts and pictures are given back too.
    for (int32_t i = 0; i < ground_spot_slots; ++i) free_ground_spot(i);
    ground_spot_counter = 0;
    footprints_ready = false;  // the next world prepares them from its own definitions
}

}  // namespace vnta
