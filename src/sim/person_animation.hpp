#pragma once
// The animation of people as the simulation and the drawing both need it: the constant animation
// records of the people's classes and the animation sequences, the choice of a person's record,
// the frame of a running sequence and the progress at which a person whose animation steps in
// whole frames stands. The tick places a person's anchor point by that progress (object_moves);
// the drawing picks its frames from the same tables. Constant data; any thread.
#include <array>
#include <cstdint>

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

#include "sim/person_anim_tables.inc"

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
// The sequence of those whole steps (7, 6, 5, 3, 4), -1 for an action at its plain progress.
int32_t person_stepped_sequence(const tclovek& person);

}  // namespace vnta
