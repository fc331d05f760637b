#pragma once
// Drawing of weapon turrets: the weapon of a vehicle or a building, drawn as its own part at the
// weapon anchor of the chassis or building frame. Its frame follows how the weapon turns, the
// aiming direction and the tilt of the chassis; a firing weapon recoils and shows muzzle flashes
// at the barrel anchors of its frame, and the frame's first anchor becomes the unit's fire point.
// Called by the vehicle and building drawing. Main thread only.
#include <array>
#include <cstdint>

#include "render/registered_pictures.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// How a weapon turns (ROTATE_TYPE) and fires in bursts (DISCHARGE).
inline constexpr uint8_t rotate_firm = 1;
inline constexpr uint8_t rotate_limited = 2;
inline constexpr uint8_t rotate_free = 3;
inline constexpr uint8_t rotate_free_gyro = 4;
inline constexpr uint8_t rotate_bulldozer = 5;
inline constexpr uint8_t rotate_head = 6;
inline constexpr uint8_t rotate_rotate = 7;
inline constexpr uint8_t discharge_r2 = 1;
inline constexpr uint8_t discharge_r3 = 2;
inline constexpr uint8_t discharge_k6 = 3;

// The recoil of a turret turned to direction i (0..35) by k pixels (1, 2): with
// a = (2i + 6) * pi / 36, dx = -round(sin a * k), dy = round(cos a * k), halves to even.
struct trecoiltable {
    std::array<std::array<int8_t, 36>, 3> dx{};
    std::array<std::array<int8_t, 36>, 3> dy{};
};
// Built on first use (the start-up asks for it once).
const trecoiltable& recoil_offsets();

// Whether a Rotate weapon turns: not on a bunker (building kind 32) with nobody inside, nor on a
// vehicle with manual control and no driver or remote control and no remote driver.
bool turret_turns(const tclovek& unit);

// The turret frame and its direction (0..35, or -1) by the weapon's ROTATE_TYPE and DISCHARGE,
// before the weapon's own changes (weapon 49's block); T < 1 draws no turret.
void turret_frame(const tclovek& unit, int32_t weapon, int32_t base_frame, int32_t offset, int32_t& frame,
                  int32_t& dir36);

// Adds the turret of `weapon` at (x, y), the weapon anchor: `offset` an extra turn in 10-degree
// steps, `base_frame` the chassis or building frame it sits on. Sets the unit's fire point (and
// screen_pos_tick, so the refresh keeps it). Weapons below 2 add nothing.
void draw_turret(TRegPic* picture, int32_t x, int32_t y, int32_t offset, const uint16_t* palette, int32_t base_frame,
                 int32_t chassis, int32_t weapon, tclovek& unit, int32_t depth);

}  // namespace vnta
