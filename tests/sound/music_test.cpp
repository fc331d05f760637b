// The music: one step per 100 ms of a driven clock against the stepped sound system; the class
// rules (script class, automatic class, change delays and keep times), the victory track, the
// hold after a game, menu and mod tracks, pause and resume, and the track choice on stream 18.
#include <gtest/gtest.h>

#include <set>

#include "base/mod_state.hpp"
#include "base/random_streams.hpp"
#include "sim/game_session.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_fixture.hpp"
#include "support/test_world.hpp"
#include "world/def_sounds.hpp"
#include "zuve/engine_variables.hpp"

namespace vnta {
namespace {

using test::make_wav;

class Music : public test::SoundTest {
protected:
    void SetUp() override {
        saved_music_ = def_music;
        saved_counts_ = def_music_counts;
        saved_count_ = def_music_count;
        // One track per class 1..5 in set 1, a second recon track in set 2.
        def_music = {};
        def_music_counts = {};
        def_music_count = 0;
        add_track(1, music_combat, "combat");
        add_track(1, music_prep, "prep");
        add_track(1, music_recon, "recon");
        add_track(1, music_victory, "victory");
        add_track(1, music_menu, "theme");
        add_track(2, music_recon, "recon2");
        const std::string track = make_wav(test::test_signal(2205, 4), 1, 22050);
        start({{"hudba\\combat.wav", track},
               {"hudba\\prep.wav", track},
               {"hudba\\recon.wav", track},
               {"hudba\\recon2.wav", track},
               {"hudba\\victory.wav", track},
               {"hudba\\theme.wav", track},
               {"hudba\\Menu.wav", track},
               {"hudba\\ModTrack.wav", track}});
        init_random_streams(5);
        reset_game_music();
        menu_music = false;
        music_restart_countdown = 0;
        pause_music = false;
        last_music_step = test::fake_tick();
    }
    void TearDown() override {
        reset_game_music();
        menu_music = false;
        mod_active = false;
        mod_music.clear();
        def_music = saved_music_;
        def_music_counts = saved_counts_;
        def_music_count = saved_count_;
        test::SoundTest::TearDown();
    }
    void add_track(uint8_t set, uint8_t cls, const std::string& name) {
        def_music[static_cast<size_t>(++def_music_count)] = {set, cls, name};
        ++def_music_counts[set][cls];
    }
    // One music step 100 ms after the last, and a pass of the mixing thread.
    void step() {
        test::fake_tick() += 100;
        update_music(false);
        pass();
    }
    bool fading(int32_t id) {
        TKanal* ch = channel(id);
        return ch && ch->fading_out;
    }

    test::TestWorld world_;
    decltype(def_music) saved_music_;
    decltype(def_music_counts) saved_counts_;
    int16_t saved_count_ = 0;
};

TEST_F(Music, AStepRunsOncePer100MillisecondsUnlessForced) {
    music_class = music_recon;
    test::fake_tick() += 99;
    update_music(false);
    EXPECT_EQ(music_sound, 0);
    update_music(true);
    EXPECT_EQ(music_playing_class, music_recon);
    // The clock wraps: the difference is taken unsigned.
    music_class = music_combat;
    last_music_step = 0xFFFFFFC0u;
    test::fake_tick() = 0x10u;  // 80 ms later
    update_music(false);
    EXPECT_EQ(music_playing_class, music_recon);
}

TEST_F(Music, AScriptClassFadesTheTrackAtOnceAndStartsItsOwn) {
    music_class = music_recon;
    step();
    const int32_t recon = music_sound;
    ASSERT_TRUE(sound_system->IsPlaying(recon));
    step();
    EXPECT_EQ(music_sound, recon);  // the class plays: kept
    music_class = music_combat;
    step();
    EXPECT_TRUE(fading(recon));
    EXPECT_NE(music_sound, recon);
    EXPECT_EQ(music_playing_class, music_combat);
    EXPECT_EQ(music_change_counter, 0);
    EXPECT_TRUE(sound_system->IsPlaying(music_sound));
}

TEST_F(Music, AutomaticPrepReplacesCombatAfter46StepsAndReconAfter1001) {
    your_side = 1;
    pjednotka depot = world_.building(10, 10, 0, 1, b_depot);
    world_.base(1, 100, 100, depot);
    info_unit = world_.person(14, 12, 1);  // 4 hexes from the depot: prep
    ASSERT_EQ(automatic_music_class(), music_prep);
    const struct {
        int16_t playing;
        int32_t steps;
    } cases[] = {{music_combat, 46}, {music_recon, 1001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playing);
        music_class = c.playing;
        step();
        ASSERT_EQ(music_playing_class, c.playing);
        const int32_t first = music_sound;
        music_class = music_auto;
        for (int32_t i = 1; i < c.steps; ++i) step();
        EXPECT_EQ(music_sound, first);
        step();
        EXPECT_TRUE(fading(first));
        EXPECT_EQ(music_playing_class, music_prep);
    }
    // Far from every depot the shown unit asks for recon; without a shown unit the class stays.
    bases[1]->depot = nullptr;
    EXPECT_EQ(automatic_music_class(), music_recon);
    info_unit = nullptr;
    music_wanted_class = music_prep;
    EXPECT_EQ(automatic_music_class(), music_auto);
    music_wanted_class = music_combat;
    EXPECT_EQ(automatic_music_class(), music_recon);
}

TEST_F(Music, ClassFiveLoopsAndANamedTrackFadesAfter101StepsOfAnotherClass) {
    music_class = music_menu;
    step();
    const int32_t theme = music_sound;
    run(22050);  // ten times the track's length
    EXPECT_TRUE(sound_system->IsPlaying(theme));
    for (int i = 0; i < 200; ++i) step();
    EXPECT_EQ(music_sound, theme);

    music_class = music_auto;
    play_music_track("prep.wav");
    EXPECT_TRUE(music_is_playing());
    music_wanted_class = music_recon;  // what the automatic class asked for last
    const int32_t named = music_sound;
    EXPECT_EQ(music_playing_class, music_menu);
    pass();
    EXPECT_TRUE(fading(theme));
    for (int i = 0; i < 100; ++i) step();
    EXPECT_EQ(music_sound, named);
    EXPECT_TRUE(music_requested_name.empty());
    step();
    EXPECT_NE(music_sound, named);
    EXPECT_EQ(music_playing_class, music_recon);  // the wanted class 0 becomes recon
}

TEST_F(Music, AfterTheVictoryTrackTheMusicGoesOnWithPrep) {
    music_class = music_victory;
    step();
    ASSERT_EQ(music_playing_class, music_victory);
    sound_system->StopSound(music_sound, false);
    pass();
    step();
    EXPECT_EQ(music_class, music_prep);
    EXPECT_EQ(music_playing_class, music_prep);
    EXPECT_TRUE(sound_system->IsPlaying(music_sound));
}

TEST_F(Music, TheHoldAfterAGameStopsEverySoundUntilTheForcedStep) {
    music_class = music_recon;
    step();
    const int32_t effect = sound_system->PlaySound("hudba\\prep.wav", false, 0, false);
    pass();
    close_game_sounds();
    music_restart_countdown = 1;
    pass();
    EXPECT_FALSE(sound_system->IsPlaying(effect));
    step();
    EXPECT_EQ(music_sound, 0);
    // The tick counts the hold down and forces a step at 0.
    music_restart_countdown = 0;
    update_music(true);
    pass();
    EXPECT_EQ(music_playing_class, music_recon);
    EXPECT_TRUE(sound_system->IsPlaying(music_sound));
    // A playing track during the hold is stopped with every other sound, unless it is class 5.
    music_restart_countdown = 3;
    step();
    EXPECT_EQ(music_sound, 0);
    EXPECT_EQ(music_wanted_class, 0);
}

TEST_F(Music, MenuMusicPlaysTheModTrackOrMenuAndRestartsWhenItEnds) {
    menu_music = true;
    step();
    const int32_t menu = music_sound;
    EXPECT_TRUE(sound_system->IsPlaying(menu));
    step();
    EXPECT_EQ(music_sound, menu);
    sound_system->StopSound(menu, false);
    pass();
    mod_active = true;
    mod_music = "ModTrack";
    step();
    EXPECT_NE(music_sound, menu);
    EXPECT_TRUE(sound_system->IsPlaying(music_sound));  // hudba\ModTrack.wav exists, and plays
}

TEST_F(Music, PauseAndResumeToggleTheTrackOnceEach) {
    music_class = music_recon;
    step();
    const int32_t id = music_sound;
    pause_music = true;
    step();
    step();
    ASSERT_NE(channel(id), nullptr);
    EXPECT_TRUE(channel(id)->paused);
    EXPECT_TRUE(music_paused);
    pause_music = false;
    step();
    step();
    EXPECT_FALSE(channel(id)->paused);
    EXPECT_FALSE(music_paused);
    EXPECT_EQ(music_sound, id);
}

TEST_F(Music, EachTrackChoiceDrawsOnceFromStream18) {
    const auto one_draw_after = [](uint32_t state) {
        const uint32_t saved = random_seeds[18];
        random_seeds[18] = state;
        random_stream_18(1);
        const uint32_t next = random_seeds[18];
        random_seeds[18] = saved;
        return next;
    };
    const auto others = random_seeds;
    uint32_t before = random_seeds[18];
    EXPECT_EQ(choose_music_track(music_recon, 1), "recon");
    EXPECT_EQ(random_seeds[18], one_draw_after(before));
    // Set 0 takes every set: two recon tracks; the k-th in table order.
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        before = random_seeds[18];
        seen.insert(choose_music_track(music_recon, 0));
        EXPECT_EQ(random_seeds[18], one_draw_after(before));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"recon", "recon2"}));
    // No track of the class: no name and no draw.
    before = random_seeds[18];
    EXPECT_EQ(choose_music_track(music_combat, 3), "");
    EXPECT_EQ(random_seeds[18], before);
    for (int s = 1; s <= random_stream_count; ++s) {
        if (s != 18) {
            EXPECT_EQ(random_seeds[static_cast<size_t>(s)], others[static_cast<size_t>(s)]) << s;
        }
    }
}

}  // namespace
}  // namespace vnta
