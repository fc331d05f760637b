// The start-up of sound output, the volume settings and the hooks through which the core plays.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/settings_tree.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_fixture.hpp"
#include "save/mission_loader.hpp"
#include "script/script_presentation.hpp"
#include "zuve/script_threads.hpp"
#include "sim/unit_info_texts.hpp"
#include "save/game_start.hpp"
#include "sim/experience.hpp"
#include "sim/hits.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/sight.hpp"
#include "sim/step_setup.hpp"
#include "sim/weapon_use.hpp"

namespace vnta {
namespace {

using test::make_wav;

// Gives the sound hook and start-up tests a clean end. The hooks, the settings tree and the
// disabled flag are globals, so a value left by one test would reach the next one in the same
// process.
class GameSounds : public test::SoundTest {
protected:
    void TearDown() override {
        // The hooks go first, while the sound system still exists; the base TearDown frees it, and
        // a hook called after that would have nothing to play through.
        clear_sound_hooks();
        registry_settings.reset();
        sounds_disabled = false;
        SoundTest::TearDown();
    }
};

TEST_F(GameSounds, HooksPlayStopAndAskThroughTheSoundSystem) {
    const std::string tone = make_wav(test::test_signal(22050, 3), 1, 22050);
    // Only entries listed here can be found until another pak is mounted. The mission pak of the
    // next line is written after the start and stays unknown until the loader hook mounts it
    // below.
    start({{"Effects\\Tone.wav", tone}, {"Dialogs\\Demo\\Hello.wav", tone}, {"Sound\\Dialogs\\Demo\\Only.wav", tone}});
    dir_.write("mission1.vtp", test::raw_pak({{"Effects\\Mission.wav", tone}}));
    install_sound_hooks();

    // A dialogue sound without a speaker is looked up as every dialogue line is: this one lies in
    // "Sound\Dialogs"; one that is nowhere plays nothing.
    const int32_t before = last_sound_id;
    zuve_presentation_hooks.play_dialog_sound("Demo\\Only");
    // A sound that is found takes the next id, and a failed lookup takes none, so the id tells the
    // two cases apart without listening to the output.
    EXPECT_EQ(last_sound_id, before + 1);
    // The mixing thread is stepped by hand in these tests, so the channel is looked up only after
    // a pass.
    pass();
    EXPECT_NE(channel(last_sound_id), nullptr);
    zuve_presentation_hooks.play_dialog_sound("Demo\\Nowhere");
    EXPECT_EQ(last_sound_id, before + 1);
    // A script's line keeps the exclamations silent while it plays, as its caller asks.
    tclovek speaker;
    speaker.id = 5;
    speaker.kind = kind_person;
    dialog_speaker = 0;
    const int32_t line = zuve_presentation_hooks.speak_line(&speaker, "Demo\\Hello", u"Hello", false, true);
    EXPECT_GT(line, 0);
    EXPECT_EQ(dialog_speaker, 5);
    // Cleared again because the first call left 5 here; otherwise the second call, which differs
    // only in its last argument, could not show that it leaves the speaker alone.
    dialog_speaker = 0;
    zuve_presentation_hooks.speak_line(&speaker, "Demo\\Hello", u"Hello", false, false);
    EXPECT_EQ(dialog_speaker, 0);
    zuve_presentation_hooks.stop_all_sounds();
    pass();

    zuve_presentation_hooks.play_sound("Effects\\Tone.wav");
    zuve_presentation_hooks.play_dialog_sound("Demo\\Hello");
    // Relies on both sounds being found and numbered in call order: if the last id was 7, the tone
    // is 8 and the dialogue 9.
    const int32_t tone_id = last_sound_id - 1, dialog_id = last_sound_id;
    pass();
    // Stops the test on a missing channel, since the tone's is dereferenced below.
    ASSERT_NE(channel(tone_id), nullptr);
    ASSERT_NE(channel(dialog_id), nullptr);
    EXPECT_FALSE(channel(tone_id)->positional);
    EXPECT_TRUE(zuve_wait_hooks.sound_playing(dialog_id));
    EXPECT_TRUE(speech_playing_hook(dialog_id));
    // An id not handed out yet must count as silent.
    EXPECT_FALSE(speech_playing_hook(dialog_id + 1));

    zuve_presentation_hooks.stop_all_sounds();
    pass();
    EXPECT_FALSE(zuve_wait_hooks.sound_playing(tone_id));
    EXPECT_FALSE(speech_playing_hook(dialog_id));

    mission_loader_hooks.mount_sound_pak("mission1", true);
    // This entry exists only in the mission pak, so playing it proves the mount.
    EXPECT_EQ(play_sound("Effects\\Mission.wav"), last_sound_id);
    sound_system->signal_command();
    pass();
    EXPECT_NE(channel(last_sound_id), nullptr);
    mission_loader_hooks.mount_sound_pak("mission1", false);
    EXPECT_TRUE(sound_pak->linked_names().size() == 1);  // data5 stays
}

// Sets up by hand instead of calling start(), because the settings must be written before the
// sound system is initialized and the device opened.
TEST_F(GameSounds, StartUpReadsTheSettingsAndDisabledSoundsOpenNoDevice) {
    test::TempDir config;
    ::setenv("VNTA_CONFIG_HOME", config.path().c_str(), 1);
    registry_settings = open_reg_tree(u"Test\\Profile");
    registry_settings->WriteInteger("VolumeMusic", -1200);
    registry_settings->WriteInteger("SoundQuality", 9);  // clamped to 4
    dir_.write("Data2.vtp", test::raw_pak({}));
    dir_.write("data5.vtp", test::raw_pak({}));
    platform::HeadlessAudio* opened = nullptr;
    platform::install_headless_audio(&opened);
    sfx_thread_stepped = true;
    init_sound_system();

    sounds_disabled = true;
    // The same call succeeds below once the flag is cleared, so the flag alone decides, and a
    // refused attempt does not block a later one.
    init_sound_output(7);
    EXPECT_FALSE(sound_system->initialized());
    sounds_disabled = false;
    init_sound_output(7);
    // Must stop the test on failure: the device pointer starts as null and is dereferenced below.
    ASSERT_TRUE(sound_system->initialized());
    EXPECT_EQ(sound_system->window, 7);
    EXPECT_EQ(sound_system->device_rate, 11025u);
    EXPECT_EQ(opened->device_rate(), 11025u);
    start_sound_output();
    EXPECT_TRUE(sound_system->thread_running.load());
    EXPECT_EQ(VolumeMusic, -1200);
    // Unlike the music volume, this and the speech volume were never written above, so the
    // expected values are the defaults.
    EXPECT_EQ(VolumeEffects, -500);
    EXPECT_EQ(VolumeSpeech, -100);
    ::unsetenv("VNTA_CONFIG_HOME");
}

// Every entry through which the core asks for a sound is filled by install_sound_hooks and
// emptied again by clear_sound_hooks, so the server and vtsim, which never install them, stay
// soundless.
TEST_F(GameSounds, InstallFillsEveryCoreSoundHookAndClearEmptiesThem) {
    // Reads the hooks anew at each call, so one list serves both before and after clearing. A hook
    // missing from the list goes unchecked; add new ones here.
    const auto filled = [] {
        return std::vector<bool>{
            bool(presentation_hooks.play_unit_exclamation), bool(presentation_hooks.update_music),
            bool(presentation_hooks.environment_sound_step), bool(presentation_hooks.stop_current_speech),
            bool(presentation_hooks.update_speech_title), bool(weapon_sound_hooks.play_person_weapon_sound),
            bool(weapon_sound_hooks.play_vehicle_sound), bool(weapon_sound_hooks.play_vehicle_engine_sound),
            bool(weapon_sound_hooks.stop_vehicle_weapon_sound), bool(weapon_sound_hooks.play_turret_weapon_sound),
            bool(weapon_sound_hooks.stop_unit_sound_slot),
            bool(hit_hooks.reaction), bool(hit_hooks.special_sound), bool(hit_hooks.voice_playing),
            bool(hit_hooks.building_sounds), bool(sight_hooks.exclamation), bool(unit_step_hooks.exclamation),
            bool(unit_step_hooks.detection_sound), bool(person_reaction_hook), bool(unit_hooks.cancel_unit_sounds),
            bool(game_start_hooks.area_sound), bool(game_start_hooks.close_presentation),
            bool(mission_loader_hooks.load_env_sounds_for_map), bool(zuve_presentation_hooks.speak_line),
            bool(zuve_presentation_hooks.play_radio_click), bool(zuve_presentation_hooks.music_is_playing)};
    };
    // No sound system has been started in this test, so installing must work without one.
    install_sound_hooks();
    for (bool b : filled()) EXPECT_TRUE(b);
    // TearDown clears once more, so clearing hooks that are already empty has to be harmless.
    clear_sound_hooks();
    for (bool b : filled()) EXPECT_FALSE(b);
}

}  // namespace
}  // namespace vnta
