#pragma once
// Drawing of vehicles: a vehicle's registered picture assembled each frame from its parts: the
// chassis turned in 36 steps and tilted by the ground, its shadow, the wheels or tracks at the
// chassis frame's anchors, the driver's head, the engine and control animations, the story flag
// and the weapon turret (render/draw_turret.hpp). The carrier (Behemoth) draws the weapons of the
// vehicles mounted on it; the Mastodont is an animal with a rider. Also the table of random bumps
// that shake wheels and chassis while a vehicle drives.
//
// The moves themselves (from/to hexes, lean at both ends, the bump start) are started by the tick
// (sim/object_moves.hpp), in every program. The drawing reads the record and writes only its own
// fields: the screen point, the chassis facing and the fire point. The current tilt is worked out
// here and not written back, so a program that draws keeps the same world as one that does not.
// Main thread only.
#include <array>
#include <cstdint>

#include "render/registered_pictures.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// The wheel kinds of WHEELS_AND_TRACKS.
inline constexpr int32_t wheel_kind_wheel = 1;
inline constexpr int32_t wheel_kind_track = 2;
inline constexpr int32_t wheel_kind_special = 3;
inline constexpr int32_t wheel_kind_hover = 4;

// The bump table: 256 entries, bits 0..5 lift wheels 1..6 by a pixel, bit 6 tips a wheeled
// chassis by one lean step.
extern std::array<uint8_t, 256> vehicle_bumps;
// Builds the table from random stream 17 (a display stream): v = Random(256), then for each entry
// bits 0..5 flip when Random(100) < 15 and bits 6 and 7 when Random(100) < 10, bit 0 first; the
// entry takes v. Run once at start-up.
void init_vehicle_bumps();

// What draw_vehicle works out before it adds parts (exposed for tests and tools).
struct tvehicleframe {
    int32_t from36 = 0;      // f and t: the facings of the action in 36 steps, wrapped
    int32_t to36 = 0;
    int32_t chassis_dir36 = 0;
    int32_t lean = 0;        // the chassis tilt as drawn (after the bump tip)
    int32_t wheel_lean = 0;  // l2
    int32_t bumps = 0;       // B
    int32_t driver_dir36 = 0;
    int32_t chassis_frame = 0;  // C
    int32_t wheel_frame = 0;    // W
    int32_t flag_frame = 0;     // K
    int32_t track_phase = 0;    // P
    int32_t sway = 0;           // s, the turret's extra turn while working
    int32_t lift = 0;           // a, the crane's lift while working
    bool moving = false;
    int32_t screen_x = 0;
    int32_t screen_y = 0;
};
// Steps 1 to 9 of draw_vehicle for the record as it stands.
tvehicleframe vehicle_frame(const tclovek& vehicle);

// The chassis frame of a facing in 36 steps and a tilt: k + 1, or for the six hex facings on a
// tilted chassis 37 + (lean - 1) * 6 + k div 6 (lean 1..3) and 55 + (-lean - 1) * 6 + k div 6
// (lean -1..-3). A tilt beyond 3 counts as 3.
int32_t chassis_frame_of(int32_t dir36, int32_t lean);

// The vehicle drawing of the object pass (object_draw_hooks.draw_vehicle): draw_mastodont for
// vehicle type 3, draw_behemoth for 2, draw_vehicle otherwise. A chassis number outside the table
// draws nothing.
void draw_vehicle_picture(pjednotka vehicle, TRegPic* picture);
void draw_vehicle(pjednotka vehicle, TRegPic* picture);
void draw_behemoth(pjednotka vehicle, TRegPic* picture);
void draw_mastodont(pjednotka vehicle, TRegPic* picture);

// One wheel of kind `wheel_type` (an entry of WHEELS_AND_TRACKS) at the chassis anchor (x, y, z):
// WHEEL frame K + P * 36, TRACK W + P * 72, SPEC S, HOVER W + (view counter mod 3) * 72 while
// moving; the wheel frame's own anchor meets the chassis anchor.
void draw_wheel(TRegPic* picture, int32_t x, int32_t y, int32_t z, int32_t wheel_type, const tvehicleframe& frame,
                int32_t special_frame);

}  // namespace vnta
