// ENVIROMENTS, SHAPES, EXPLOSIONS, EXCLAMATIONS, VOICES and MUSIC.
#include <gtest/gtest.h>

#include "more_definition_tables.hpp"

namespace vnta {
namespace {

using test::gameinit;
using test::read_result;
using test::ReadResult;

class EnvironmentSoundDefinitions : public test::MoreDefinitions {};

TEST_F(EnvironmentSoundDefinitions, EnvironmentElements) {
    // SHAPE takes a count and then that many x y pairs: SHAPE 2 0 0 1 0 is the two hexes (0,0) and
    // (1,0). Words after ENVIROMENT_TYPE 3 go to element 3 until ENVIROMENT_TYPE 4 selects the
    // next one.
    read_game_definition_text(gameinit(
        "ENVIROMENTS ENVIROMENT_LABEL Env ENVIROMENT_SYMBOL Sym ENVIROMENT_SET 1 trees "
        "ENVIROMENT_TYPE 3 NAME pine IDENT p SYMBOL P SET 1 TYPE Single_tree OBSTACLE GROUND DESTROY CAMERA "
        "NOGROUND COUNT 2 ANIM_COUNT 4 FIRMNESS_RANGE 1 2 BRANCH_FIRMNESS_RANGE 3 4 "
        "PIC 1 SHAPE 1 0 0 XY_OFF -5 -6 PIC 2 SHAPE 2 0 0 1 0 "
        "ENVIROMENT_TYPE 4 TYPE Boulder SHAPE 1 7 7 END_OF_ENVIROMENTS"));
    EXPECT_EQ(def_enviroments.captions[0], "Env");
    EXPECT_EQ(def_enviroments.captions[1], "Sym");
    EXPECT_EQ(def_enviroments.set_names[1], "trees");
    EXPECT_EQ(def_enviroments_max, 4);
    // A reference into the table, so the checks on e further down see what the later texts did to
    // element 3.
    const tdefenviroment& e = def_enviroments.elements[3];
    EXPECT_EQ(e.name, "pine");
    EXPECT_EQ(e.set, 1);
    EXPECT_EQ(e.type, env_type_single_tree);
    // No word in the text asks for the z-buffer; starting the element turns it on. GROUND followed
    // by NOGROUND ends as false, as the later word wins.
    EXPECT_TRUE(e.obstacle && e.destroy && e.camera && e.zbuffer);
    EXPECT_FALSE(e.ground);
    EXPECT_EQ(e.count, 2);
    EXPECT_EQ(e.anim_count, 4);
    EXPECT_EQ(e.firmness_max, 2);
    EXPECT_EQ(e.branch_firmness_min, 3);
    EXPECT_EQ(e.pictures[1].shape.count(), 1);
    EXPECT_EQ(e.pictures[1].x_off, -5);
    EXPECT_EQ(e.pictures[2].shape.count(), 2);
    // The picture selection is not reset by ENVIROMENT_TYPE.
    EXPECT_EQ(def_enviroments.elements[4].type, env_type_boulder);
    // PIC 2 was still selected when element 4 began, so its hex (7,7) lands in picture 2 and
    // picture 1 stays empty.
    EXPECT_EQ(def_enviroments.elements[4].pictures[2].shape.items[0].x, 7);
    EXPECT_EQ(def_enviroments.elements[4].pictures[1].shape.count(), 0);

    // Without a second PIC the second shape replaces the first.
    read_game_definition_text(gameinit("ENVIROMENTS ENVIROMENT_TYPE 5 PIC 1 SHAPE 1 0 0 SHAPE 3 0 0 1 0 1 1 "
                                       "END_OF_ENVIROMENTS"));
    EXPECT_EQ(def_enviroments.elements[5].pictures[1].shape.count(), 3);

    // A new section clears the z-buffer flags and the set names; ENVIROMENT_TYPE alone gives
    // z-buffer true, set 0 and an empty name, and keeps the flags.
    EXPECT_FALSE(e.zbuffer);
    // The last text named only element 5 and no set, so the clearing also reaches elements and
    // names that the new section does not mention.
    EXPECT_TRUE(def_enviroments.set_names[1].empty());
    read_game_definition_text(gameinit("ENVIROMENTS ENVIROMENT_TYPE 3 END_OF_ENVIROMENTS"));
    EXPECT_TRUE(e.zbuffer);
    EXPECT_EQ(e.set, 0);
    EXPECT_TRUE(e.name.empty());
    EXPECT_TRUE(e.obstacle && e.camera);
    EXPECT_EQ(e.ident, "p");
    // The maximum starts again with each section: element 5 was read before, yet it is now 3.
    EXPECT_EQ(def_enviroments_max, 3);
}

TEST_F(EnvironmentSoundDefinitions, Shapes) {
    read_game_definition_text(gameinit("SHAPES HEXES 1 0 0 SHAPE_TYPE 10 HEXES 2 0 0 0 -1 END_OF_SHAPES"));
    EXPECT_EQ(def_shapes[1].count(), 1);  // before any SHAPE_TYPE: shape 1
    ASSERT_EQ(def_shapes[10].count(), 2);
    EXPECT_EQ(def_shapes[10].items[1].y, -1);
}

TEST_F(EnvironmentSoundDefinitions, Refusals) {
    // A body that must fail, the kind of its exception and its text. The bodies need no END_OF
    // word because reading stops at the fault.
    struct Case {
        const char* body;
        ReadResult::Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {"ENVIROMENTS ENVIROMENT_SET 0 x", ReadResult::read, "EnvSet out of range 0 in ENVIROMENTS (at line 1)"},
        {"ENVIROMENTS ENVIROMENT_SET 101 x", ReadResult::read, "EnvSet out of range 101 in ENVIROMENTS (at line 1)"},
        {"ENVIROMENTS TYPE Bush", ReadResult::plain, "unknow enviroment type Bush"},
        {"ENVIROMENTS ENVIROMENT_TYPE 101", ReadResult::read,
         "ENVIROMENT_TYPE 101 out of range in ENVIROMENTS (at line 1)"},
        {"ENVIROMENTS PIC 401", ReadResult::read, "PIC 401 out of range in ENVIROMENTS (at line 1)"},
        {"ENVIROMENTS SET 256", ReadResult::read, "SET 256 out of range in ENVIROMENTS (at line 1)"},
        {"ENVIROMENTS ENVIROMENT_SET 1 ..\\x", ReadResult::read,
         "ENVIROMENT_SET ..\\x is no plain data name in ENVIROMENTS (at line 1)"},
        {"ENVIROMENTS TREE", ReadResult::read, "Unexpected identifier TREE in ENVIROMENTS (at line 1)"},
        {"SHAPES SHAPE_TYPE\r\n11", ReadResult::read, "in SHAPES_TYPE (at line 2)"},
        {"SHAPES SHAPE_TYPE 0", ReadResult::read, "in SHAPES_TYPE (at line 1)"},
        {"SHAPES HEX", ReadResult::read, "Unexpected identifier HEX in SHAPES (at line 1)"},
        {"EXPLOSIONS NAME a TYPE 1 14", ReadResult::read, "TYPE 14 out of range in EXPLOSIONS (at line 1)"},
        {"EXPLOSIONS NAME a TYPE 14", ReadResult::read, "TYPE 14 out of range in EXPLOSIONS (at line 1)"},
        {"EXPLOSIONS COLOR", ReadResult::read, "Unexpected identifier COLOR in EXPLOSIONS (at line 1)"},
        {"EXPLOSIONS SPEED x", ReadResult::convert, ""},
        {"EXCLAMATIONS EXCL 61", ReadResult::read, "EXCL 61 out of range in EXCLAMATIONS (at line 1)"},
        {"EXCLAMATIONS PROB 4", ReadResult::read, "PROB 4 out of range in EXCLAMATIONS (at line 1)"},
        {"EXCLAMATIONS PROB 1 PROB 2 PROB 3 PROB 3", ReadResult::read,
         "More than 3 PROB groups of EXCL 1 in EXCLAMATIONS (at line 1)"},
        {"EXCLAMATIONS SAY", ReadResult::read, "Unexpected identifier SAY in EXCLAMATIONS (at line 1)"},
        {"VOICES VOICE 1 a", ReadResult::read, "Unexpected identifier VOICE in VOICES (at line 1)"},
        {"MUSIC WAV 6 0 a", ReadResult::read, "WAV group 6 out of range in MUSIC (at line 1)"},
        {"MUSIC WAV 0 -1 a", ReadResult::read, "WAV kind -1 out of range in MUSIC (at line 1)"},
        {"MUSIC WAV 0 0 \\abs", ReadResult::read, "WAV \\abs is no plain data name in MUSIC (at line 1)"},
        {"MUSIC OGG", ReadResult::read, "Unexpected identifier OGG in MUSIC (at line 1)"},
    };
    for (const Case& c : cases) {
        const ReadResult result = read_result(gameinit(c.body));
        EXPECT_EQ(result.kind, c.kind) << c.body;
        // An empty text in the table means that only the kind is compared, as for SPEED x.
        if (*c.message) {
            EXPECT_EQ(result.message, c.message) << c.body;
        }
    }

    // Reads head followed by count copies of item and returns the error text, empty when nothing
    // was raised. The reset lets each call count from empty tables; the calls below go one past
    // the cap, such as 51 explosions for a cap of 50.
    auto repeated = [](const std::string& head, const std::string& item, int count) {
        test::reset_more_definition_tables();
        std::string text = head;
        for (int i = 0; i < count; ++i) text += " " + item;
        return read_result(gameinit(text)).message;
    };
    EXPECT_EQ(repeated("EXPLOSIONS", "NAME e", 51), "More than 50 explosions in EXPLOSIONS (at line 1)");
    EXPECT_EQ(repeated("EXCLAMATIONS PROB 2", "ITEM 1 0", 36),
              "More than 35 items in PROB 2 of EXCL 1 in EXCLAMATIONS (at line 1)");
    EXPECT_EQ(repeated("VOICES", "ITEM 1 v", 36), "More than 35 voices in VOICES (at line 1)");
    EXPECT_EQ(repeated("MUSIC", "WAV 1 1 m", 61), "More than 60 tracks in MUSIC (at line 1)");
}

TEST_F(EnvironmentSoundDefinitions, Explosions) {
    // TYPE takes a count and then that many flag numbers, so TYPE 3 1 2 13 sets flags 1, 2 and 13.
    read_game_definition_text(gameinit(
        "EXPLOSIONS NAME small SPEED 3 SOUND boom TYPE 3 1 2 13 NAME big TYPE 1 5 TYPE 2 3 7 END_OF_EXPLOSIONS"));
    EXPECT_EQ(def_explosions_count, 2);
    EXPECT_EQ(def_explosions[1].name, "small");
    EXPECT_EQ(def_explosions[1].speed, 3);
    EXPECT_EQ(def_explosions[1].sound, "boom");
    EXPECT_TRUE(def_explosions[1].types[13]);
    // TYPE clears the flags first: exactly 3 and 7 stay.
    std::array<bool, 14> expected{};
    // Comparing the whole array also catches a flag 5 left over from the first TYPE.
    expected[3] = expected[7] = true;
    EXPECT_EQ(def_explosions[2].types, expected);
    // A new section numbers its explosions from 1 again, so it overwrites the first entry instead
    // of adding a third.
    read_game_definition_text(gameinit("EXPLOSIONS NAME again END_OF_EXPLOSIONS"));
    EXPECT_EQ(def_explosions_count, 1);
    EXPECT_EQ(def_explosions[1].name, "again");
}

TEST_F(EnvironmentSoundDefinitions, ExclamationsVoicesMusic) {
    read_game_definition_text(gameinit(
        "EXCLAMATIONS EXCL 2 NAME ATTACK LOG 5 DISPLAY 0 ENEMY 1 FADE 1 HINT 1 "
        "PROB 1 ITEM 1 3 ITEM 258 0 PROB 2 ITEM 4 0 "
        "EXCL 40 LOG 0 END_OF_EXCLAMATIONS "
        "VOICES ITEM 4 First ITEM 2 Other ITEM 4 Second END_OF_VOICES "
        "MUSIC WAV 1 2 a WAV 1 2 b WAV 3 2 c END_OF_MUSIC"));
    const tdefexclamation& e = def_exclamations[2];
    EXPECT_EQ(e.code, "AT");
    EXPECT_TRUE(e.log);
    EXPECT_FALSE(e.display);
    EXPECT_TRUE(e.enemy && e.fade && e.hint);
    EXPECT_EQ(e.group_count, 2);
    EXPECT_EQ(e.groups[1][1].voice, 1);
    EXPECT_EQ(e.groups[1][1].next, 3);
    // 258 is 256 + 2, and just the low byte 2 is stored.
    EXPECT_EQ(e.groups[1][2].voice, 2);  // a byte
    EXPECT_EQ(e.groups[2][1].voice, 4);
    EXPECT_FALSE(def_exclamations[40].log);
    // Two exclamations were given, but the number of the last one decides: 40 - 1 = 39.
    EXPECT_EQ(def_exclamations_count, 39);  // the last EXCL less one

    EXPECT_EQ(def_voices_count, 3);
    // Both entries numbered 4 count towards the 3, yet the look-up by number returns the earlier
    // one. An unused number gives an empty text, not an error.
    EXPECT_EQ(voice_name(4), "First");
    EXPECT_EQ(voice_name(2), "Other");
    EXPECT_EQ(voice_name(9), "");

    EXPECT_EQ(def_music_count, 3);
    EXPECT_EQ(def_music_counts[1][2], 2);
    EXPECT_EQ(def_music_counts[3][2], 1);
    EXPECT_EQ(def_music[3].file_name, "c");
    EXPECT_EQ(def_music[3].group, 3);
    // Group 0 and kind 0 are valid. The section starts the list and the counts again, so cell
    // [1][2] falls from 2 to 0.
    read_game_definition_text(gameinit("MUSIC WAV 0 0 z END_OF_MUSIC"));
    EXPECT_EQ(def_music_count, 1);
    EXPECT_EQ(def_music_counts[1][2], 0);
    EXPECT_EQ(def_music_counts[0][0], 1);
}

// A later EXCLAMATIONS section (or a repeated EXCL) overwrites an exclamation by number: its
// groups start again at PROB 1 instead of adding to those given before.
TEST_F(EnvironmentSoundDefinitions, RepeatedExclamationStartsItsGroupsAgain) {
    // The first section fills three groups and the second only two, so anything kept from the
    // first would show in the checks below.
    read_game_definition_text(gameinit(
        "EXCLAMATIONS EXCL 2 PROB 1 ITEM 1 0 ITEM 2 0 PROB 2 ITEM 3 0 PROB 3 ITEM 4 0 END_OF_EXCLAMATIONS "
        "EXCLAMATIONS EXCL 2 PROB 1 ITEM 5 0 PROB 2 ITEM 6 1 END_OF_EXCLAMATIONS"));
    const tdefexclamation& e = def_exclamations[2];
    EXPECT_EQ(e.group_count, 2);
    EXPECT_EQ(e.groups[1][1].voice, 5);
    EXPECT_EQ(e.groups[1][2].voice, 0);  // the first definition's second item is gone
    EXPECT_EQ(e.groups[2][1].voice, 6);
    EXPECT_EQ(e.groups[2][1].next, 1);
    // Group 3 is not given again and is emptied all the same.
    EXPECT_EQ(e.groups[3][1].voice, 0);
    // The cap holds for the new groups.
    EXPECT_EQ(read_result(gameinit("EXCLAMATIONS EXCL 2 PROB 1 PROB 2 PROB 3 PROB 2")).message,
              "More than 3 PROB groups of EXCL 2 in EXCLAMATIONS (at line 1)");
}

}  // namespace
}  // namespace vnta
