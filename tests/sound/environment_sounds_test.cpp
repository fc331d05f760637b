// Environment sounds: the table reader's grammar and limits, the number of sounds per tick, the
// kind of a hex, and the step end to end against the stepped sound system.
#include <gtest/gtest.h>

#include "base/random_streams.hpp"
#include "platform/error.hpp"
#include "sound/environment_sounds.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_fixture.hpp"
#include "support/test_world.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"

namespace vnta {
namespace {

// A kind is followed by one number, then by pairs of weight and name up to -1. The 7 after TREE is
// not a weight, so the total is 30 + 10 + 1 = 41. Section names match in any case, but the
// lower-case "water" is no keyword, and its list is passed over without disturbing the GRASS and
// second TREE lists behind it.
TEST(EnvironmentSoundTable, ReadsItsSectionByNameInAnyCase) {
    const std::string text =
        "MAP Other PER_10_SEC 5 WATER 0 10 Sea -1\n"
        "MAP am05CONT { comment } PER_10_SEC 35\n"
        "  TREE 7 30 Bird1 10 Bird2 -1 water 0 1 Lower -1 GRASS 0 5 Cricket -1 TREE 0 1 Bird3 -1\n"
        "MAP Third PER_10_SEC 9\n";
    load_environment_sounds_text(text, "Am05cont");
    EXPECT_EQ(env_sounds.per_10_sec, 35);
    const tesoundkind& tree = env_sounds.kinds[env_kind_tree];
    ASSERT_EQ(tree.count, 3);  // a repeated kind appends
    EXPECT_EQ(tree.total, 41);
    EXPECT_EQ(tree.names[0], "Bird1");
    EXPECT_EQ(tree.names[2], "Bird3");
    EXPECT_EQ(env_sounds.kinds[env_kind_water].count, 0);  // keywords are compared exactly
    EXPECT_EQ(env_sounds.kinds[env_kind_grass].count, 1);

    // A map without a section must also clear what the previous load left, or one map would play
    // the sounds of another.
    load_environment_sounds_text(text, "Missing");
    EXPECT_EQ(env_sounds.per_10_sec, 0);
    for (const tesoundkind& k : env_sounds.kinds) EXPECT_EQ(k.count, 0);
    load_environment_sounds_text(text, "");
    EXPECT_EQ(env_sounds.per_10_sec, 0);
}

// The first 20 weights are kept, 1 + 2 + ... + 20 = 210. The other five pairs are still read up to
// the -1, so the reader is in step again when it meets PER_10_SEC.
TEST(EnvironmentSoundTable, KeepsTwentyPairsAndReadsOnAfterTheList) {
    std::string text = "MAP Am05cont GRASS 0";
    for (int i = 1; i <= 25; ++i) text += " " + std::to_string(i) + " s" + std::to_string(i);
    text += " -1 PER_10_SEC 70";
    load_environment_sounds_text(text, "Am05cont");
    const tesoundkind& grass = env_sounds.kinds[env_kind_grass];
    EXPECT_EQ(grass.count, 20);
    EXPECT_EQ(grass.total, 210);
    EXPECT_EQ(grass.names[19], "s20");
    EXPECT_EQ(env_sounds.per_10_sec, 70);
}

// Three ways to put something else where a weight belongs: a word instead of a number, a second
// name after "Frog", and a list that ends with the text before its closing -1.
TEST(EnvironmentSoundTable, AWeightThatIsNoIntegerRaises) {
    for (const char* text : {"MAP Am05cont TREE 0 ten Bird -1", "MAP Am05cont SWAMP 0 3 Frog Toad -1",
                             "MAP Am05cont WATER 0 3 Sea"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(load_environment_sounds_text(text, "Am05cont"), EConvertError);
    }
}

// The expected count is the step between two whole divisions, (tick + 1) x rate div 350 minus tick
// x rate div 350. With rate 35, tick 9 gives 350 div 350 - 315 div 350 = 1, and ticks 0 to 8 give
// 0.
TEST(EnvironmentSoundTable, SoundsFallEvenlyOverEvery350Ticks) {
    for (int64_t tick = 0; tick < 700; ++tick) {
        EXPECT_EQ(environment_sounds_due(tick, 35), tick % 10 == 9 ? 1 : 0) << tick;
        EXPECT_EQ(environment_sounds_due(tick, 700), 2) << tick;
    }
    // Past tick 2^31 / 700 the product no longer fits 32 bits; the count stays right.
    for (int64_t tick = 3067833; tick < 3067833 + 400; ++tick) {
        // The range starts right at the edge: 3067833 x 700 is 2147483100 and still fits, while
        // the next tick gives 2147483800 and does not.
        EXPECT_EQ(environment_sounds_due(tick, 700), 2) << tick;
        EXPECT_EQ(environment_sounds_due(tick, 35), tick % 10 == 9 ? 1 : 0) << tick;
    }
    int64_t sum = 0;
    // 123 does not divide 350, so the gaps between sounds are uneven, yet a full period must lose
    // none to rounding.
    for (int64_t tick = 0; tick < 350; ++tick) sum += environment_sounds_due(tick, 123);
    EXPECT_EQ(sum, 123);
}

class EnvironmentSounds : public test::SoundTest {
protected:
    void TearDown() override {
        // The table is global; loading nothing empties it before the sound system of the base
        // class goes down.
        load_environment_sounds_text("", "");
        test::SoundTest::TearDown();
    }
    test::TestWorld world_;
};

// The same hex is asked again as its reasons are taken away one by one: the tree wins over the
// swamp ground below it, then the ground type alone decides. Coordinates off the map give 0.
TEST_F(EnvironmentSounds, ATreeOnSwampIsTreeThenWaterSwampAndGrass) {
    const uint8_t element = 7;
    // The element definitions outlive the test, so the borrowed entry is put back at the end.
    auto saved = def_enviroments.elements[element].type;
    def_enviroments.elements[element].type = env_type_single_tree;
    tenvironment_object tree;
    tree.set = element;
    thex& h = hex_rows[10][10];
    h.ground_type = 8;
    h.env_object = &tree;
    EXPECT_EQ(environment_sound_kind(10, 10), env_kind_tree);
    // Besides uncovering the ground, this stops the hex from pointing at a local object that is
    // gone once the test returns.
    h.env_object = nullptr;
    EXPECT_EQ(environment_sound_kind(10, 10), env_kind_swamp);
    h.ground_type = 5;
    EXPECT_EQ(environment_sound_kind(10, 10), env_kind_water);
    h.ground_type = 1;
    EXPECT_EQ(environment_sound_kind(10, 10), 0);  // no grass on the test map
    EXPECT_EQ(environment_sound_kind(-5, 10), 0);
    def_enviroments.elements[element].type = saved;
}

// A rate of 700 makes 2 sounds in every tick, so ten ticks give 20. Sound ids are handed out in
// sequence, so the difference of last_sound_id counts the sounds and also lists their ids.
TEST_F(EnvironmentSounds, TheStepPlaysItsSoundsAtHexesAndDrawsOnlyFromStream18) {
    start({{"Effects\\Environment\\Wave.wav", test::make_wav(test::test_signal(441, 3), 1, 44100)}});
    for (int32_t row = 0; row < 40; ++row)
        for (int32_t col = map_geometry->hex_first_col[row]; col <= map_geometry->hex_last_col[row]; ++col)
            hex_rows[row][col].ground_type = 4;
    load_environment_sounds_text("MAP Am05cont PER_10_SEC 700 WATER 0 1 Wave -1", "Am05cont");
    init_random_streams(3);
    view = {280, 180, 400, 300, 400, 300};
    // Copied after the seeding; a copy made earlier would differ in every stream.
    const auto streams = random_seeds;
    int32_t heard = 0;
    for (game_tick = 100; game_tick < 110; ++game_tick) {
        const int32_t before = last_sound_id;
        environment_sound_step();
        heard += last_sound_id - before;
        // The sound system is stepped by the test, so the channels of the new ids can only be
        // looked up after this pass.
        pass();
        for (int32_t id = before + 1; id <= last_sound_id; ++id) {
            ASSERT_NE(channel(id), nullptr);
            EXPECT_TRUE(channel(id)->positional);
        }
    }
    EXPECT_EQ(heard, 20);  // every candidate hex lies on the water
    for (int s = 1; s <= random_stream_count; ++s)
        if (s != 18) {
            EXPECT_EQ(random_seeds[static_cast<size_t>(s)], streams[static_cast<size_t>(s)]) << s;
        }
    EXPECT_NE(random_seeds[18], streams[18]);
    // Rate 0: nothing.
    load_environment_sounds_text("MAP Am05cont WATER 0 1 Wave -1", "Am05cont");
    // The section gives no PER_10_SEC, which leaves the rate at 0 although WATER has a sound; not
    // even an id is handed out.
    const int32_t before = last_sound_id;
    environment_sound_step();
    EXPECT_EQ(last_sound_id, before);
}

}  // namespace
}  // namespace vnta
