#pragma once
// The drawing of the map objects that are not people, vehicles or buildings: trees and boulders,
// crates and artefacts, battle flags, the remains of the dead, and the craters of the ground-spot
// table. Each adds its parts to the registered picture the object drawing frame hands it
// (render/object_drawing.hpp). Main thread only.
#include <cstdint>

#include "render/registered_pictures.hpp"
#include "world/battle_flags.hpp"
#include "world/corpses.hpp"
#include "world/environment_objects.hpp"
#include "world/ground_spots.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Remains are removed at this age; older ones (one more tick at most) draw as at this age.
inline constexpr int32_t remains_last_age = 11000;

// A tree: its shadow at depth 82, then its frame at depth 32; a boulder only the frame; frame
// ANIM_COUNT * (element - 1) + 1 at the hex's screen point moved by the element's XY_OFF.
void draw_environment_element(const tenvironment_object& object, TRegPic* picture);
// Nothing before the crate's arrival tick. Boxes (types 1..3): frame dir * 5 - amount + 6 of
// "misc\box<type>"; artefacts (type 4): frame 1 of "misc\art<amount>" (amount 1..5). Depth 32.
// Sets the crate's screen point.
void draw_crate(tclovek& crate, TRegPic* picture);
// The cloth, raised by d = round(0.4 * height) (halves to even), at (x, y - d - 20), depth
// d + 52, waving one frame every 6 ticks (a cloth set without frames adds no cloth); the pole at
// the hex, depth 32.
void draw_flag(const tbattleflag& flag, int32_t n, TRegPic* picture);
// The pool of the crew set and the body sinking into the ground as the remains age.
void draw_remains(const tcorpse& remains, TRegPic* picture);
// The pool frame and the sink in pixels of remains of age `age` with `pool_frames` pool frames.
void remains_stage(int32_t age, int32_t pool_frames, int32_t& pool_frame, int32_t& sink);
// The spot's frame of its kind's crater set at its screen point, depth -34.
void draw_spot_part(const tgroundspot& spot, TRegPic* picture);
// The crater set of kind 1..4 (nil for another kind or before the graphics are loaded).
const TPicSet* crater_set(int32_t kind);

}  // namespace vnta
