#pragma once
// The start of a unit's move: when an action begins, its two hexes, facings and screen points
// (between which the unit is drawn), the walk-cycle half and the variant of an idle or work
// animation; and the anchor point every unit is drawn at. The animation variant is drawn from
// random stream 4, which the sync checksum covers, and the weapon and animal rules of the next
// tick read it; the anchor is saved with the world ("DRAW") and the projectiles start from it. So
// all of it happens in the tick itself, in every program (game, server, vtsim); the drawing only
// reads it. Main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

// Prepares the from/to values of a person whose action has started (action_started set):
//  - a person inside a vehicle or building takes that unit's hex;
//  - with no started action, the screen point becomes the hex's point, nothing else;
//  - else by the action: steps (1..6, 2 and 38 straight on, 16 and 17 along move_step) set the
//    target hex and toggle anim_legs; turns (7/33 left, 8/34 right) set the facing to turn to;
//    idle and work animations draw anim_state = Random(4) on stream 4; standing actions keep hex
//    and facing; other codes leave the from/to values as they are;
//  - then the screen points of both hexes, action_started cleared, last_action set.
// Throws Exception("obj_typanim<0!") when anim_state is negative.
void start_person_move(pjednotka person);

// The ground height a vehicle leans by at a hex: 2 * height byte + slope byte div 8. A hex off
// the map counts as height 0.
int32_t hex_ground_height(int32_t col, int32_t row);

// The tilt -3..3 of a vehicle standing on hex (col, row) facing d: 0 for the movement types
// Foot (4) and Hover (7) and for sizes other than 3 and 4. The front is twice the hex ahead for a
// chassis of exactly three wheels, else the two front neighbours; size 3 compares it with the two
// back neighbours (divided by 4), size 4 with the two back hexes one further step back (divided
// by 8); rounded halves to even. A neighbour off the map counts as the vehicle's own hex.
int32_t vehicle_lean_at(const tclovek& vehicle, int32_t col, int32_t row, int32_t d);

// Prepares the from/to values of a vehicle whose action has started (nothing otherwise): the
// driver takes the vehicle's hex; the engine sound starts for the moving actions (1..8, 10, 39,
// 40) and the first sound slot stops for any other; by the action: steps 1..6 go to the step
// target (move_x, move_y) facing move_dir, draw a new bump start anim_values[0] = Random(256) on
// stream 4 and toggle anim_values[1]; turns 7 and 8 draw the bump start too; 11 steps (the
// Mastodont stays), 25, 39, 40 and 51 as their rows, the standing actions keep hex and facing;
// then the screen points of both hexes, lean[1] and lean[2] at them, action_started cleared and
// last_action set.
void start_vehicle_move(pjednotka vehicle);

// The tick's step: start_person_move for every placed person and start_vehicle_move for every
// placed vehicle, by unit id ascending. A person whose move cannot start (negative anim_state)
// is logged on the graphics channel and skipped; the others go on. The tick runs it at the
// effects step and once more at its end, for the actions that started after the first run (a
// hit's reaction, an occupant let out of a destroyed building), so that every move starts in the
// tick its action started in.
void start_object_moves();

// The anchor of a unit between the two screen points of its action: from + (to - from) *
// progress / duration, the product first and the division truncating to zero (a duration below 1
// counts as 1).
int32_t anchor_between(int32_t from, int32_t to, int64_t progress, int64_t duration);
// A vehicle's anchor point and chassis facing (0..35) at its progress: standing (action 0) at the
// start point and facing; a vehicle of fire kind 12 in its half steps 39 and 40 over the first or
// second half of the way; else along the way, the facing turning from its start facing to its end
// facing (the short way across north).
void vehicle_anchor(const tclovek& vehicle, int32_t& x, int32_t& y, int32_t& dir36);
// Sets the point a unit is drawn at (screen_x, screen_y; a vehicle's chassis_dir36 too) from its
// move and its hex: a person or vehicle whose move has not started yet (a world just read) at its
// hex's point, its facing kept; a dying person or Mastodont, a standing Behemoth, a building and a crate at
// their hex's point (hex_screen_xy_checked); a person between the points of its action at its
// progress (at least 1 while an action runs), a person whose animation steps in whole frames at
// the start of its step (person_stepped_progress's sequences; not the animals); a Mastodont at its
// plain progress; a vehicle by vehicle_anchor. A Behemoth's mounts take its chassis facing turned
// by their own offset.
void update_object_anchor(tclovek& unit);
// The tick's last step: the anchors of every placed unit, by unit id. The game start runs it too,
// so that a world is drawn where it stands before its first tick.
void update_object_anchors();

}  // namespace vnta
