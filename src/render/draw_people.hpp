#pragma once
// Drawing of people and animals: the parts of a person's registered picture (shadow, body, head
// placed by the body frame's anchors, carried box, ripples, muzzle flash and back blast), the
// animals' own variants and the placeholder of a class without pictures, and the person's fire
// point. The animation records and sequences they pick frames from are sim/person_animation's.
//
// The drawing only reads the unit record: the progress raised to 1 and the weapon direction kept
// near the facing are worked out in locals, never written back, so a program that draws keeps the
// same world as one that does not. It writes only the drawing's own field, the fire point; the
// point a unit is drawn at (screen_x, screen_y) is the tick's (sim/object_moves). Main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "render/registered_pictures.hpp"
#include "sim/person_animation.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// The map view's count of drawn frames; it stands still while the game is paused. The muzzle
// flashes and the firing turrets blink by it. The map view advances it.
extern int32_t animation_frame_counter;

// The person drawing of the object pass (object_draw_hooks.draw_person): the animal classes 13,
// 14, 18, 19, 20 and 21 by their own variants, a class whose body pictures for the person's
// nation and sex are loaded by draw_person, any other by draw_person_placeholder. A class,
// nation, sex, head or cargo value outside its table (a damaged save) draws nothing; the first
// such value of each unit is logged on the graphics channel.
void draw_person_picture(pjednotka person, TRegPic* picture);

// The human drawing: frame choice by action, aiming, shadow, body, head, box, ripples, muzzle
// flash and back blast, and the fire point.
void draw_person(pjednotka person, TRegPic* picture);
// The variants of the animal classes 13, 14, 18, 19, 20 and 21 (shadow and body only).
void draw_animal(pjednotka person, TRegPic* picture);
// Three figures of "people\figurky2" and three lines of "people\sada" glyphs (class, action,
// progress/duration).
void draw_person_placeholder(pjednotka person, TRegPic* picture);

// The flash of a firing weapon: the frame the weapon kind and the counter choose from flash set
// `flash_set` ("efects\fires\" + its fire symbol), at depth -depth; nothing when no case applies.
void draw_muzzle_flash(TRegPic* picture, int32_t x, int32_t y, int32_t flash_set, int32_t counter, int32_t dir36,
                       int32_t weapon_kind, int32_t depth);
// The back blast of weapon kind 4 while 5 <= counter <= 10: frame (dir36 + 18) mod 36 + 1 of flash
// set 4 at depth -depth.
void draw_back_blast(TRegPic* picture, int32_t x, int32_t y, int32_t dir36, int32_t counter, int32_t depth);
// The frame of a muzzle flash (0 none), the rule of draw_muzzle_flash.
int32_t muzzle_flash_frame(int32_t counter, int32_t dir36, int32_t weapon_kind);
// The loaded flash set 1..10 (nil for another number or before the graphics are loaded).
const TPicSet* flash_set(int32_t n);

// The frame a person is drawn with, worked out by draw_person (exposed for tests and tools).
struct tpersonframe {
    int32_t frame = 0;   // within the body set, facing included (0: nothing drawn)
    int32_t facing = 0;  // 0..5
    int32_t box = 0;     // box frame, facing included
    bool flipped_head = false;
    bool stepped = false;
    int32_t aim_dir = 0;  // the weapon direction as drawn
};
// False when the record, class or body set is missing.
bool person_frame(const tclovek& person, tpersonframe& out);

}  // namespace vnta
