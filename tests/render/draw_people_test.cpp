// The people's animation records and sequences: typing slips in the two constant tables (pinned
// by CRC over their text form, with spot checks that name the values), the record choice and the
// frame and progress of a running sequence.
#include <gtest/gtest.h>

#include <string>

#include "base/crc32.hpp"
#include "render/draw_people.hpp"

namespace vnta {
namespace {

std::string table_text() {
    std::string t;
    for (size_t c = 1; c <= 12; ++c) {
        for (const tanimrecord& r : person_anim_table[c]) {
            for (const tanimpair& p : r) t += std::to_string(p.first) + "," + std::to_string(p.count) + " ";
            t += "\n";
        }
    }
    for (const tanimsequence& s : anim_sequences) {
        t += std::to_string(s.count) + ":";
        for (int32_t i = 0; i < s.count; ++i) {
            t += " " + std::to_string(s.steps[static_cast<size_t>(i)].frame) + "/" +
                 std::to_string(s.steps[static_cast<size_t>(i)].turn);
        }
        for (size_t i = static_cast<size_t>(s.count); i < s.steps.size(); ++i) {
            EXPECT_EQ(s.steps[i].frame, 0);
            EXPECT_EQ(s.steps[i].turn, 0);
        }
        t += "\n";
    }
    return t;
}

TEST(PersonAnimTables, PinnedAndSpotChecked) {
    EXPECT_EQ(crc32_of(table_text()), 1564601712u);
    // A few values read off the tables by hand.
    EXPECT_EQ(person_anim_table[1][0][anim_pair_crawl_aim].first, 76);
    EXPECT_EQ(person_anim_table[11][2][anim_pair_aim].first, 110);
    EXPECT_EQ(person_anim_table[11][3][anim_pair_stand].first, 51);
    EXPECT_EQ(person_anim_table[12][1][anim_pair_cargo_walk].first, 102);
    EXPECT_EQ(person_anim_table[7][0][anim_pair_walk].count, 1);  // class 7 only for nation 2
    EXPECT_EQ(person_anim_table[7][2][anim_pair_walk].count, 16);
    EXPECT_EQ(anim_sequences[26].steps[7].frame, 73);
    EXPECT_EQ(anim_sequences[26].steps[7].turn, 5);
    EXPECT_EQ(anim_sequences[42].count, 1);
    EXPECT_EQ(anim_sequences[80].steps[9].frame, 8);
    for (const tanimsequence& s : anim_sequences) {
        EXPECT_GE(s.count, 1);
        EXPECT_LE(s.count, 10);
    }
}

TEST(PersonAnimRecord, Choice) {
    struct Case {
        int32_t class_, nation, sex, class_type, active_attack;
        const tanimrecord* expected;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 1, &person_anim_table[1][0]},
        {1, 0, 2, 0, 1, &person_anim_table[1][1]},   // nation 0 counts as 1
        {11, 2, 2, 0, 1, &person_anim_table[11][3]},
        {10, 3, 1, 0, 2, &person_anim_table[10][4]},
        {5, 2, 1, 5, 2, &person_anim_table[5][3]},   // a noble follows its active attack
        {5, 2, 2, 5, 1, &person_anim_table[5][2]},
        {12, 3, 2, 6, 1, &person_anim_table[12][0]}, // ape-men by class
        {15, 1, 1, 6, 1, &person_anim_table[12][1]},
        {16, 0, 2, 6, 1, &person_anim_table[12][2]},
        {17, 2, 1, 6, 1, &person_anim_table[12][3]},
        {13, 1, 1, 0, 1, nullptr},                   // animals have no record
        {0, 1, 1, 0, 1, nullptr},
        {1, 4, 1, 0, 1, nullptr},
        {1, 1, 3, 0, 1, nullptr},
        {5, 1, 1, 5, 0, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(person_anim_record(c.class_, c.nation, c.sex, c.class_type, c.active_attack), c.expected)
            << c.class_ << " " << c.nation << " " << c.sex;
    }
}

TEST(PersonSequences, FrameFacingAndSteppedProgress) {
    struct Case {
        int32_t progress_1, sequence, duration, facing_in;
        int32_t frame, facing_out, stepped;
    };
    const Case cases[] = {
        {0, 3, 60, 2, 52, 2, 0},
        {29, 3, 60, 2, 50, 2, 20},    // k = 29 * 6 div 60 = 2
        {30, 3, 60, 2, 50, 5, 30},    // k = 3: turned by 3
        {79, 26, 80, 0, 73, 5, 70},   // k = 7 of 8
        {500, 3, 60, 4, 52, 1, 50},   // beyond the duration: the last step
        {-5, 3, 60, 4, 52, 4, 0},     // before the start: the first step
        {5, 3, 0, 1, 52, 4, 0},       // duration 0 counts as 1; k clamped to 5
        {0, 81, 60, 1, 0, 1, 0},      // no such sequence
    };
    for (const Case& c : cases) {
        int32_t facing = c.facing_in;
        EXPECT_EQ(sequence_frame(c.progress_1, c.sequence, c.duration, facing), c.frame) << c.progress_1 << " " << c.sequence;
        EXPECT_EQ(facing, c.facing_out) << c.progress_1 << " " << c.sequence;
        EXPECT_EQ(stepped_progress(c.progress_1, c.duration, c.sequence), c.stepped) << c.progress_1 << " " << c.sequence;
    }
}

TEST(PersonSequences, SteppedActions) {
    tclovek p;
    p.action_duration = 30;
    p.action_progress = 16;  // progress - 1 = 15
    p.action = 16;           // sequence 7, three steps: 15 * 3 div 30 = 1 -> 10
    EXPECT_EQ(person_stepped_progress(p), 10);
    p.action = 17;
    EXPECT_EQ(person_stepped_progress(p), 10);
    p.action = 4;            // walking upright: plain progress
    EXPECT_EQ(person_stepped_progress(p), 16);
    p.crawl = 1;             // lying: sequence 5, six steps: 15 * 6 div 30 = 3 -> 15
    EXPECT_EQ(person_stepped_progress(p), 15);
    p.action = 1;            // lying steps 1..3 are not stepped
    EXPECT_EQ(person_stepped_progress(p), 16);
}

}  // namespace
}  // namespace vnta
