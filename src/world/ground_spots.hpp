#pragma once
// The ground spots of the map: the craters that explosions leave on the ground. At most ten exist
// at a time in a fixed table of slots; a new one takes the first free slot or evicts the oldest
// open one, and a hex covered by more than eight spots loses its oldest. Each map hex counts the
// spots covering it (thex::spot_count).
//
// The table is world state: the world-state file saves it ("CRATERS_NEW") and free_world clears
// it, in every program. Spots are only made by the explosion effects of the map view, drawing
// their frame from display stream 17, which the sync checksum leaves out. The drawing keeps its
// two registered pictures per spot here and frees them through ground_spot_hooks. Main thread
// only.
#include <array>
#include <cstdint>

#include "gfx/rect.hpp"
#include "world/shape.hpp"

namespace vnta {

class TRegPic;

inline constexpr int32_t ground_spot_slots = 10;
inline constexpr int32_t ground_spot_kinds = 4;  // 1 rocket, 2 vehicle, 3 small building, 4 big building
// The largest serial a saved spot may carry, far below the counter's limit.
inline constexpr int32_t max_ground_spot_serial = 1000000000;
// A hex covered by more spots than this loses its oldest.
inline constexpr int32_t ground_spot_hex_limit = 8;

// The saved values of a spot, in file order.
struct tgroundspotvalues {
    int32_t serial = 0;
    int32_t hex_x = 0;
    int32_t hex_y = 0;
    int32_t dir = 0;
    int32_t kind = 0;
    int32_t frame = 0;
    int32_t fog = 0;
    friend bool operator==(const tgroundspotvalues&, const tgroundspotvalues&) = default;
};

struct tgroundspot {
    bool used = false;
    int32_t serial = 0;   // creation number from the spot counter
    int32_t hex_x = 0;    // the explosion's hex
    int32_t hex_y = 0;
    uint8_t dir = 0;      // picks the node of the hex at which the spot is drawn (0..6)
    uint8_t kind = 0;     // 1..4
    int32_t frame = 0;    // picture frame, 1-based
    uint8_t fog = 0;      // 0 open, 1 seen before, 2 never seen
    pshape shape;         // the hexes covered (the kind's footprint moved to the hex)
    trect bounds = empty_rect;  // screen rectangle of the frame
    int32_t x = 0;        // screen point of the node
    int32_t y = 0;
    TRegPic* picture = nullptr;  // owned by the drawing ("flek ")
    TRegPic* old_picture = nullptr;
};

extern std::array<tgroundspot, ground_spot_slots> ground_spots;
// The serial of the last spot made (the next serial minus 1).
extern int32_t ground_spot_counter;

// What the drawing supplies; every entry may stay nil (the server, vtsim, tests).
struct tgroundspothooks {
    // Frames of the kind's picture set (nil, or 0: the draw of stream 17 still happens, frame 1).
    int32_t (*frame_count)(int32_t kind) = nullptr;
    // The screen rectangle of the frame placed at (x, y); nil leaves empty_rect.
    void (*frame_bounds)(int32_t kind, int32_t frame, int32_t x, int32_t y, trect& out) = nullptr;
    // Frees the spot's two registered pictures and marks their screen area for redraw.
    void (*free_pictures)(tgroundspot& spot) = nullptr;
};
extern tgroundspothooks ground_spot_hooks;

// The footprints of the four kinds: kind 1 one hex; kinds 2 and 3 the SHAPE of building 26;
// kind 4 that of building 4; a missing or empty definition gives one hex. Called when the map
// view is created; creating or restoring a spot prepares them when that has not happened yet.
void prepare_ground_spot_shapes();

// A new spot of kind 1..4 at the hex, drawn at the node of the hex in direction dir. One draw of
// stream 17 picks the frame. Nothing for another kind or a hex off the map.
void create_ground_spot(int32_t hex_x, int32_t hex_y, int32_t dir, int32_t kind);
// A spot from saved values (outside input), with no random draw; the counter becomes serial + 1
// when serial is not below it. Refused (false, nothing changed) unless serial is
// 0..max_ground_spot_serial, kind 1..4, fog 0..2, direction 0..6, frame 1..32767 and the hex on
// the map.
bool restore_ground_spot(const tgroundspotvalues& values);

// The spots in use in slot order; nil at the end.
tgroundspot* first_ground_spot();
tgroundspot* next_ground_spot(const tgroundspot* spot);
tgroundspotvalues ground_spot_values(const tgroundspot& spot);

// The spot that goes first when a hex is overfull: among the spots covering it (at most its count
// of them, in slot order) the smallest serial whose fog state is not lower; -1 none.
int32_t oldest_spot_at(int32_t col, int32_t row);

// Every spot's fog state from the local fog of its hex.
void refresh_spot_fog_all();
// Each spot covering the hex: fog state = min(its fog state, the local fog of its own hex).
void lower_spot_fog_at(int32_t col, int32_t row);

void free_ground_spot(int32_t slot);
// Frees every spot and resets the counter and the footprints (the whole world is cleared).
void free_all_ground_spots();

}  // namespace vnta
