#pragma once
// Drawing of people and animals: the constant animation records of the people's classes and the
// animation sequences, the choice of a person's record, the frame of a running sequence and the
// progress at which a person whose animation steps in whole frames is drawn; the parts of a
// person's registered picture (shadow, body, head placed by the body frame's anchors, carried box,
// ripples, muzzle flash and back blast), the animals' own variants and the placeholder of a class
// without pictures, and the person's fire point.
//
// The drawing only reads the unit record: the progress raised to 1 and the weapon direction kept
// near the facing are worked out in locals, never written back, so a program that draws keeps the
// same world as one that does not. It writes only the drawing's own fields (the screen point and
// the fire point). Main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "render/registered_pictures.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// (first frame - 1, frame count) of one part of a person's animation.
struct tanimpair {
    int32_t first = 0;
    int32_t count = 1;
};
inline constexpr int32_t anim_pair_stand = 0;
inline constexpr int32_t anim_pair_walk = 1;
inline constexpr int32_t anim_pair_aim = 3;
inline constexpr int32_t anim_pair_cargo_stand = 4;
inline constexpr int32_t anim_pair_cargo_walk = 5;
inline constexpr int32_t anim_pair_crawl_stand = 6;
inline constexpr int32_t anim_pair_work = 7;
inline constexpr int32_t anim_pair_crawl_aim = 8;
using tanimrecord = std::array<tanimpair, 9>;
// Per class 1..12 (index 0 unused) six records: nation 1..3 by sex 1..2, nation-major.
using tpersonanimtable = std::array<std::array<tanimrecord, 6>, 13>;

// One step of an animation sequence: a frame within the facing (before the + 1) and a change of
// the drawn facing.
struct tanimstep {
    int32_t frame = 0;
    int32_t turn = 0;
};
struct tanimsequence {
    int32_t count = 1;  // 1..10
    std::array<tanimstep, 10> steps{};
};
inline constexpr int32_t anim_sequence_count = 81;

#include "render/person_anim_tables.inc"

// The record of a person: the ape-man classes 12, 15, 16 and 17 take class 12's first four
// records in that order; a noble (class type 5) chooses by its active attack (1 or 2) in place
// of its sex; the others by max(nation, 1) and sex. Nil when a value lies outside the table
// (a damaged save): the person is then drawn without parts.
const tanimrecord* person_anim_record(int32_t class_, int32_t nation, int32_t sex, int32_t class_type,
                                      int32_t active_attack);

// The step k = progress_1 * n div duration of the sequence (clamped to 0..n - 1; a duration
// below 1 counts as 1): its frame, and `facing` turned by its change (mod 6). Sequence numbers
// outside 0..80 give frame 0 and keep the facing.
int32_t sequence_frame(int32_t progress_1, int32_t sequence, int32_t duration, int32_t& facing);
// The progress rounded down to the start of the current sequence step:
// duration * (progress_1 * n div duration) div n, with the step clamped as above.
int32_t stepped_progress(int32_t progress_1, int32_t duration, int32_t sequence);
// The progress a person is drawn at: actions 16 and 17 (sequences 7 and 6) and, lying (crawling
// and not inside a unit), the steps 4, 5 and 6 (sequences 5, 3 and 4) advance in whole sequence
// steps; any other action moves at its plain progress.
int32_t person_stepped_progress(const tclovek& person);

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
