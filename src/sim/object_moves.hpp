#pragma once
// The start of a person's move: when an action begins, its two hexes, facings and screen points
// (between which the unit is drawn), the walk-cycle half and the variant of an idle or work
// animation. The animation variant is drawn from random stream 4, which the sync checksum
// covers, and the weapon and animal rules of the next tick read it; so the moves start in the
// tick itself, in every program (game, server, vtsim), not in the drawing. The drawing calls
// start_person_move again only for a unit whose action started after the tick's step.
// Main thread only.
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

// The tick's step: start_person_move for every placed person, by unit id ascending. A person whose move cannot start (negative anim_state) is logged on the graphics
// channel and skipped; the others go on.
void start_object_moves();

}  // namespace vnta
