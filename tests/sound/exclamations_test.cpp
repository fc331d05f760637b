// Spoken exclamations against the stepped sound system. Definitions 1..53 are named by their
// number ("07"), say the same in every voice and show a title that is their number, so the title
// tells which exclamation was said; a person of the silent voice 101 speaks only when forced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "base/random_streams.hpp"
#include "platform/text_encoding.hpp"
#include "script/script_presentation.hpp"
#include "sound/exclamations.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_fixture.hpp"
#include "support/test_world.hpp"
#include "world/def_sounds.hpp"
#include "world/def_texts.hpp"
#include "world/task_list.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {
namespace {

// Numbers above the 53 plain definitions, each for one special property. The highest, 59, is also
// the definition count that SetUp sets, so a new one has to raise both.
constexpr int32_t two_variants = 54, four_variants = 55, enemy_line = 56, redirecting = 57, redirected = 58,
                  three_variants = 59;

// Replaces the global exclamation, voice and text tables with small ones whose titles identify the
// line, and puts the saved tables back afterwards. said() reads the result of a call from the
// unit's sound slot and the shown title, and resets both so that the next call starts fresh.
class Exclamations : public test::SoundTest {
protected:
    void SetUp() override {
        saved_defs_ = def_exclamations;
        saved_count_ = def_exclamations_count;
        saved_voices_ = def_voices;
        saved_voice_count_ = def_voices_count;
        saved_texts_ = def_exclamation_texts;
        def_voices = {};
        // Entries are used from index 1. The second one has voice number 101, so a voice must be
        // found by its number and not by its position.
        def_voices[1] = {1, "ARM"};
        def_voices[2] = {101, "Mute"};
        def_voices_count = 2;
        def_exclamations = {};
        def_exclamation_texts.clear();
        // Both voices get a text for every number. When the mute voice says nothing, the reason is
        // therefore the voice and not a missing text.
        for (int32_t n = 1; n <= 53; ++n) {
            char code[12];
            std::snprintf(code, sizeof code, "%02d", n);
            define(n, code, 1);
            text("EX_" + std::string(code) + "-ARM-1", code);
            text("EX_" + std::string(code) + "-Mute-1", code);
        }
        define(two_variants, "TW", 2);
        define(four_variants, "PR", 4);
        // define returns a reference to the stored entry, so the one field that makes a definition
        // special can be set on the spot.
        define(enemy_line, "EN", 1).enemy = true;
        // Only the first variant in the first voice is redirected; the other entries keep next at
        // 0, which means no redirect.
        define(redirecting, "RD", 1).groups[1][1].next = redirected;
        define(redirected, "CA", 1);
        define(three_variants, "TH", 3);
        text("EX_EN-ARM-1", "enemy");
        def_exclamations_count = 59;
        // text() only appends, so the table is brought into case-blind key order once, after the
        // last call. A text added later would break that order.
        std::sort(def_exclamation_texts.begin(), def_exclamation_texts.end(), [](const auto& a, const auto& b) {
            return platform::ascii_lower(a.key) < platform::ascii_lower(b.key);
        });
        // This is the only line with a sound file. All others play as timed titles, so a test that
        // looks at a real channel has to use enemy_line.
        start({{"AM\\Exclamations\\EX_EN-ARM-1.wav", test::make_wav(test::test_signal(4410, 5), 1, 44100)}});
        your_side = 1;
        // Past the first ticks of a game, in which exclamations are silent.
        game_tick = 100;
        init_random_streams(11);
    }
    // Resets every switch the tests touch, because a failed ASSERT leaves a test before its own
    // reset lines run. Speech is stopped first, while the sound system still exists; the base
    // class takes that down last.
    void TearDown() override {
        stop_current_speech();
        dialog_speaker = 0;
        world_loading = false;
        editor_edit_mode = false;
        bulk_mute_flag = 0;
        forced_wound_flag = 0;
        exclamation_switches = {};
        ingame_video = false;
        def_exclamations = saved_defs_;
        def_exclamations_count = saved_count_;
        def_voices = saved_voices_;
        def_voices_count = saved_voice_count_;
        def_exclamation_texts = saved_texts_;
        test::SoundTest::TearDown();
    }
    // Fills three variant groups with both voices, whatever the variant count says. For four
    // variants the count is 4 while only three groups hold voices.
    tdefexclamation& define(int32_t n, const std::string& code, uint8_t variants) {
        tdefexclamation& d = def_exclamations[static_cast<size_t>(n)];
        d.code = code;
        d.display = true;
        d.group_count = variants;
        for (size_t g = 1; g <= 3; ++g) {
            d.groups[g][1] = {1, 0};
            d.groups[g][2] = {101, 0};
        }
        return d;
    }
    void text(const std::string& key, const std::string& value) {
        def_exclamation_texts.push_back({key, {platform::ansi_to_wide(value)}});
    }
    // Side 1 equals your_side, so by default this is one of the player's own people.
    pjednotka speaker(uint8_t voice = 1, uint8_t side = 1) {
        pjednotka p = world_.person(5, 5, side, class_soldier, 1, false);
        p->voice = voice;
        return p;
    }
    // What the unit's call said: the title ("" for nothing); clears the speech state.
    std::string said(pjednotka speaking) {
        const bool spoke = speaking->sound_slots[sound_slot_a] != -1;
        std::string title = spoke ? platform::wide_to_ansi(last_title) : std::string();
        // Keeps a line that was spoken without a title apart from silence, which would otherwise
        // both read as "".
        if (spoke && title.empty()) title = "(untitled)";
        // A unit with a line in this slot is kept silent, so without the reset the first call
        // would block all later ones of the same unit.
        speaking->sound_slots[sound_slot_a] = -1;
        last_title_ident = -1;
        last_title.clear();
        return title;
    }

    test::TestWorld world_;
    decltype(def_exclamations) saved_defs_;
    int32_t saved_count_ = 0;
    decltype(def_voices) saved_voices_;
    int32_t saved_voice_count_ = 0;
    std::vector<texclamationentry> saved_texts_;
};

// Each gate is closed alone and opened again, with the same call that speaks when all are open.
TEST_F(Exclamations, EveryGateSilencesTheLine) {
    pjednotka p = speaker();
    play_unit_exclamation(3, p, 0, false, 0);
    // The gates only mean something if the line is heard without them, hence ASSERT.
    ASSERT_EQ(said(p), "08");
    const struct {
        const char* gate;
        std::function<void()> set, unset;
    } gates[] = {
        {"world loading", [] { world_loading = true; }, [] { world_loading = false; }},
        {"edit mode", [] { editor_edit_mode = true; }, [] { editor_edit_mode = false; }},
        {"bulk mute", [] { bulk_mute_flag = 1; }, [] { bulk_mute_flag = 0; }},
        {"exclamations off", [] { exclamation_switches.exclamations_off = true; },
         [] { exclamation_switches.exclamations_off = false; }},
        {"in-game video", [] { ingame_video = true; }, [] { ingame_video = false; }},
        {"first ticks", [] { game_tick = 9; }, [] { game_tick = 100; }},
        {"unfit", [p] { p->hp = 250; }, [p] { p->hp = 1000; }},
        {"knocked out", [p] { p->stun_ticks = 3; }, [p] { p->stun_ticks = 0; }},
        {"a tiger", [p] { p->class_ = class_tiger; }, [p] { p->class_ = class_soldier; }},
    };
    for (const auto& g : gates) {
        g.set();
        play_unit_exclamation(3, p, 0, false, 0);
        EXPECT_EQ(said(p), "") << g.gate;
        g.unset();
    }
    // The forced wound line passes the bulk mute; video exclamations pass the video.
    bulk_mute_flag = 1;
    // Bulk mute alone silences the line, as the table above shows; with this flag set too, the
    // same call speaks.
    forced_wound_flag = 1;
    play_unit_exclamation(3, p, 0, false, 0);
    EXPECT_EQ(said(p), "08");
    bulk_mute_flag = forced_wound_flag = 0;
    ingame_video = true;
    exclamation_switches.video_exclamations_on = true;
    play_unit_exclamation(3, p, 0, false, 0);
    EXPECT_EQ(said(p), "08");
    ingame_video = false;

    // A blocking dialog line of another unit, and the speaker's own line, keep him silent, except
    // for type 8.
    pjednotka other = speaker();
    // The last argument makes the line a blocking one, which silences other units as well as its
    // own speaker.
    play_unit_dialog(other, "?", u"a long line", true);
    play_unit_exclamation(3, p, 0, false, 0);
    EXPECT_EQ(said(p), "");
    stop_unit_sound(other->sound_slots[sound_slot_a], true);
    last_title_ident = -1;  // its title ended with it
    play_unit_exclamation(3, p, 0, false, 0);
    EXPECT_EQ(said(p), "08");
    // Puts a 10 second sound into the speaker's own slot to stand for a line still being said.
    p->sound_slots[sound_slot_a] = sound_system->AddTimedSound(10000);
    play_unit_exclamation(3, p, 0, false, 0);
    // said() would take the timed sound in the slot for speech, so only the title is compared
    // here.
    EXPECT_NE(last_title, u"08");
    p->plan_flag = 1;
    // Makes tick plus unit id a multiple of 30. For id 7 the tick is 120 - 7 + 30 = 143, and 143 +
    // 7 = 150.
    game_tick = 120 - p->id % 30 + 30;
    int32_t spoken = 0;
    // An idle moment speaks by an even chance, so the call is repeated; forty misses in a row
    // would have a chance of about 1 in 10^12.
    for (int i = 0; i < 40 && spoken == 0; ++i) {
        play_unit_exclamation(8, p, 0, false, 0);
        if (last_title == u"15") spoken = 1;
    }
    EXPECT_EQ(spoken, 1);  // half the idle moments speak, even over the own line
}

// Each row runs once in each voice. The plain voice says the number, and the mute voice says it
// only if the situation forces speech, which is how the force column is tested. The detail is read
// per type: 4 gives "24" for type 2 and nothing for type 7.
TEST_F(Exclamations, EachSituationRowSaysItsNumberWithItsForce) {
    const struct Row {
        int32_t type, detail;
        uint8_t letter;
        const char* number;  // "" nothing
        bool force;
    } rows[] = {
        {1, 0, '*', "09", true},  {1, 0, 'A', "09", true},  {1, 0, 'p', "09", true},  {1, 0, '|', "09", true},
        {1, 0, 'B', "10", false}, {1, 0, 'M', "07", false}, {1, 0, 'a', "07", false}, {1, 0, 'T', "13", false},
        {1, 0, 'i', "12", false}, {1, 0, 'l', "11", false}, {1, 0, 'x', "06", false}, {2, 4, 0, "24", true},
        {2, 5, 0, "26", true},    {2, 6, 0, "25", true},    {2, 8, 0, "28", true},    {2, 9, 0, "27", true},
        {2, 10, 0, "20", true},   {2, 11, 0, "20", true},   {2, 12, 0, "23", true},   {2, 13, 0, "21", true},
        {2, 14, 0, "22", true},   {2, 15, 0, "18", false},  {2, 7, 0, "", false},     {3, 0, 0, "08", false},
        {4, 0, 0, "30", true},    {5, 20, 0, "44", true},   {5, 21, 0, "46", true},   {5, 22, 0, "45", true},
        {5, 23, 0, "47", true},   {5, 24, 0, "", false},    {6, 24, 0, "41", true},   {6, 25, 0, "40", true},
        {6, 26, 0, "39", true},   {6, 27, 0, "43", true},   {6, 28, 0, "42", true},   {7, 3, 0, "34", true},
        {7, 17, 0, "35", true},   {7, 18, 0, "36", true},   {7, 19, 0, "37", true},   {7, 4, 0, "", false},
        {9, 30, 0, "49", true},   {9, 35, 0, "53", true},   {10, 0, 0, "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << " detail " << r.detail << " letter " << r.letter);
        for (uint8_t voice : {uint8_t{1}, uint8_t{101}}) {
            pjednotka p = speaker(voice);
            p->plan_flag = 1;
            play_unit_exclamation(r.type, p, r.detail, false, r.letter);
            // An empty number expects silence from both voices; otherwise voice 101 needs the
            // force.
            const bool expect = *r.number && (voice == 1 || r.force);
            EXPECT_EQ(said(p), expect ? r.number : "") << "voice " << int(voice);
            // Removes the speaker, so the units of earlier rows do not gather in the world and
            // affect later ones.
            free_world();
        }
    }
    // Attack shouts by class; periodic remarks when forced.
    for (const auto& [cls, number] : {std::pair{class_sniper, "31"}, {class_mortar, "33"}, {class_bazooker, "32"},
                                      {class_engineer, "29"}}) {
        // The person starts as a soldier, who would say "30" for type 4 according to the rows
        // above; the class alone changes the number.
        pjednotka p = speaker();
        p->class_ = cls;
        play_unit_exclamation(4, p, 0, false, 0);
        EXPECT_EQ(said(p), number) << int(cls);
    }
    for (const auto& [detail, number] :
         {std::pair{29, "48"}, {31, "50"}, {32, "51"}, {33, "52"}, {34, "38"}}) {
        pjednotka p = speaker();
        // These details are passed with the force argument set, unlike the two type 9 rows in the
        // table, which speak without it.
        play_unit_exclamation(9, p, detail, true, 0);
        EXPECT_EQ(said(p), number) << detail;
    }
    // An order reaches a unit with several tasks only as the second detail.
    pjednotka p = speaker();
    p->plan_flag = 1;
    // With two tasks waiting, detail 0 stays silent, while detail 2 gives the same "07" that
    // letter M gives in the table.
    append_task(p, 1)->letter = 'M';
    append_task(p, 1)->letter = 'M';
    play_unit_exclamation(1, p, 0, false, 'M');
    EXPECT_EQ(said(p), "");
    play_unit_exclamation(1, p, 2, false, 'M');
    EXPECT_EQ(said(p), "07");
}

// Two variants split 67 to 33 and three split 50, 33 and 17 in a hundred. Over 10000 draws the
// standard deviation is at most 50, so the margin of 200 is four of them or more, and the fixed
// seed makes the result repeatable.
TEST_F(Exclamations, VariantsFollowTheirCountsOnStream7) {
    const auto streams = random_seeds;
    int32_t first = 0, counts3[4] = {};
    for (int i = 0; i < 10000; ++i) {
        if (pick_exclamation_variant(two_variants) == 1) ++first;
        // Variants count from 1, so element 0 stays unused.
        ++counts3[pick_exclamation_variant(three_variants)];
    }
    EXPECT_NEAR(first, 6700, 200);
    EXPECT_NEAR(counts3[1], 5000, 200);
    EXPECT_NEAR(counts3[2], 3300, 200);
    EXPECT_NEAR(counts3[3], 1700, 200);
    EXPECT_EQ(pick_exclamation_variant(1), 1);
    // The result 0 means that there is no variant to say.
    EXPECT_EQ(pick_exclamation_variant(four_variants), 0);
    for (int s = 1; s <= random_stream_count; ++s)
        if (s != 7) {
            EXPECT_EQ(random_seeds[static_cast<size_t>(s)], streams[static_cast<size_t>(s)]) << s;
        }
    // Four variant blocks never speak.
    pjednotka p = speaker();
    // Force gets past a silent voice but not past a missing variant; twenty tries rule out a lucky
    // draw.
    for (int i = 0; i < 20; ++i) speak_exclamation(four_variants, p, true);
    EXPECT_EQ(said(p), "");
}

// A sound name is the definition's code, the voice's folder name and the variant. The number is
// passed by reference and follows the redirect, so the caller ends up with the definition that is
// really spoken.
TEST_F(Exclamations, SoundNamesFollowOneRedirect) {
    int32_t n = 3;
    EXPECT_EQ(exclamation_sound_name(n, 1), "03-ARM-1");
    n = redirecting;
    EXPECT_EQ(exclamation_sound_name(n, 1), "CA-ARM-1");
    EXPECT_EQ(n, redirected);
    // A redirect to a redirect, or beyond the definitions, says nothing; nor does an unknown voice.
    def_exclamations[redirected].groups[1][1].next = 2;
    // n is set again before each call, because an earlier call may have moved it to the redirect's
    // target.
    n = redirecting;
    EXPECT_EQ(exclamation_sound_name(n, 1), "");
    // One past the definition count of 59.
    def_exclamations[redirecting].groups[1][1].next = 60;
    n = redirecting;
    EXPECT_EQ(exclamation_sound_name(n, 1), "");
    n = 3;
    EXPECT_EQ(exclamation_sound_name(n, 7), "");
    EXPECT_EQ(voice_folder_name(101), "Mute");
    EXPECT_EQ(voice_folder_name(5), "");
}

// A unit of the player's side speaks at speech volume without a place on the map. One of another
// side is heard from its position at effects volume, and only with definitions marked as enemy
// lines, so the plain definition 3 stays silent.
TEST_F(Exclamations, OtherSidesSpeakOnlyEnemyLinesAndThenPositionally) {
    pjednotka own = speaker(1, 1);
    speak_exclamation(enemy_line, own, false);
    // Read before said(), which sets the slot back to -1.
    const int32_t own_id = own->sound_slots[sound_slot_a];
    pass();
    ASSERT_NE(channel(own_id), nullptr);
    EXPECT_FALSE(channel(own_id)->positional);
    EXPECT_EQ(channel(own_id)->volume_offset, VolumeSpeech);
    EXPECT_EQ(said(own), "enemy");

    pjednotka enemy = speaker(1, 2);
    speak_exclamation(3, enemy, false);
    EXPECT_EQ(said(enemy), "");
    speak_exclamation(enemy_line, enemy, false);
    const int32_t enemy_id = enemy->sound_slots[sound_slot_a];
    pass();
    ASSERT_NE(channel(enemy_id), nullptr);
    EXPECT_TRUE(channel(enemy_id)->positional);
    EXPECT_EQ(channel(enemy_id)->volume_offset, VolumeEffects);
}

// The call names the vehicle or building, but the line lands in the sound slot of the person
// inside, so that is where the test looks. The mute driver says nothing because a selection does
// not force speech.
TEST_F(Exclamations, ASelectedVehicleAnswersInItsDriversVoice) {
    test::VehicleMake manual;
    manual.control = control_manual;
    pjednotka v = world_.vehicle(8, 8, 0, 1, manual);
    play_unit_exclamation(0, v, 0, false, 0);
    EXPECT_EQ(v->sound_slots[sound_slot_a], -1);  // empty: nothing
    pjednotka driver = world_.driver_for(v);
    driver->voice = 1;
    play_unit_exclamation(0, v, 0, false, 0);
    EXPECT_EQ(said(driver), "03");
    driver->voice = 101;
    play_unit_exclamation(0, v, 0, false, 0);
    EXPECT_EQ(said(driver), "");
    // A building answers through one of its people.
    pjednotka b = world_.building(20, 20, 0, 1, b_barracks);
    pjednotka inside = world_.occupant_for(b);
    inside->voice = 1;
    play_unit_exclamation(0, b, 0, false, 0);
    EXPECT_EQ(said(inside), "05");
}

// The title "12" has 2 characters, so its time is 70 x 2 + 1000 = 1140 ms. The sound still counts
// as playing at exactly 1140 and has ended at 1141.
TEST_F(Exclamations, AMissingWavShowsItsTitleForItsReadingTimeButNeverOverAnother) {
    pjednotka p = speaker();
    speak_exclamation(12, p, false);
    const int32_t id = p->sound_slots[sound_slot_a];
    EXPECT_EQ(last_title_ident, id);
    EXPECT_EQ(last_title, u"12");
    test::fake_tick() += 70 * 2 + 1000;
    EXPECT_TRUE(sound_system->IsPlaying(id));
    test::fake_tick() += 1;
    EXPECT_FALSE(sound_system->IsPlaying(id));
    // Another title shows: the line is spoken without one.
    pjednotka q = speaker();
    // The first title is still the recorded one, although its sound has ended. The second speaker
    // gets a sound id all the same, while title and owner stay those of the first.
    speak_exclamation(13, q, false);
    EXPECT_NE(q->sound_slots[sound_slot_a], -1);
    EXPECT_EQ(last_title, u"12");
    EXPECT_EQ(last_title_ident, id);
}

}  // namespace
}  // namespace vnta
