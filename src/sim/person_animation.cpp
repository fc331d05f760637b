/*
 * Picks animation records and sequence steps for people from constant tables. sequence_step maps
 * progress to a step, and both sequence_frame and stepped_progress use it, so the frame and the
 * stepped progress agree when given the same progress, duration and sequence. Nothing here keeps
 * state.
 */
#include "sim/person_animation.hpp"

#include <algorithm>

namespace vnta {

namespace {

const tanimsequence* sequence_at(int32_t sequence) {
    if (sequence < 0 || sequence >= anim_sequence_count) return nullptr;
    return &anim_sequences[static_cast<size_t>(sequence)];
}

// The sequence step of a running action, clamped to the sequence (progress and duration come
// from saves).
int32_t sequence_step(int32_t progress_1, int32_t duration, const tanimsequence& s) {
    // A duration of 0 would divide by zero, and the 64-bit product cannot overflow. Progress 5 of
    // 10 with 4 steps gives 20 / 10 = step 2.
    const int64_t d = std::max(1, duration);
    const int64_t k = int64_t(progress_1) * s.count / d;
    return static_cast<int32_t>(std::clamp<int64_t>(k, 0, s.count - 1));
}

}  // namespace

const tanimrecord* person_anim_record(int32_t class_, int32_t nation, int32_t sex, int32_t class_type,
                                      int32_t active_attack) {
    // Checked before the range test, which would reject 15 to 17.
    static constexpr int32_t ape_classes[4] = {12, 15, 16, 17};
    for (int32_t i = 0; i < 4; ++i) {
        if (class_ == ape_classes[i]) return &person_anim_table[12][static_cast<size_t>(i)];
    }
    if (class_ < 1 || class_ > 12 || nation < 0 || nation > 3) return nullptr;
    const int32_t column = class_type == 5 ? active_attack : sex;
    if (column < 1 || column > 2) return nullptr;
    // Nation 3 with column 2 gives 2 * 2 + 1 = 5, the last record.
    const int32_t index = (std::max(nation, 1) - 1) * 2 + column - 1;
    return &person_anim_table[static_cast<size_t>(class_)][static_cast<size_t>(index)];
}

int32_t sequence_frame(int32_t progress_1, int32_t sequence, int32_t duration, int32_t& facing) {
    const tanimsequence* s = sequence_at(sequence);
    if (!s) return 0;
    const tanimstep& step = s->steps[static_cast<size_t>(sequence_step(progress_1, duration, *s))];
    // The second modulo handles negative turns: facing 0 turned by -1 becomes 5.
    facing = ((facing + step.turn) % 6 + 6) % 6;
    return step.frame;
}

int32_t stepped_progress(int32_t progress_1, int32_t duration, int32_t sequence) {
    const tanimsequence* s = sequence_at(sequence);
    if (!s) return progress_1;
    const int64_t d = std::max(1, duration);
    return static_cast<int32_t>(d * sequence_step(progress_1, duration, *s) / s->count);
}

int32_t person_stepped_sequence(const tclovek& p) {
    const bool lying = p.crawl && !p.inside;
    if (p.action == 16) return 7;
    if (p.action == 17) return 6;
    if (lying && p.action == 4) return 5;
    if (lying && p.action == 5) return 3;
    if (lying && p.action == 6) return 4;
    return -1;
}

int32_t person_stepped_progress(const tclovek& p) {
    const int32_t sequence = person_stepped_sequence(p);
    if (sequence < 0) return p.action_progress;
    // Steps count from progress 0, hence the minus one; a progress of 0 is clamped to the first
    // step.
    return stepped_progress(p.action_progress - 1, p.action_duration, sequence);
}

}  // namespace vnta
