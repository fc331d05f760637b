/*
 * Forwards the game's sound requests to sound_system and gives the core its way to them through
 * hooks. Start-up calls read_sounds_disabled first, since init_sound_output obeys the flag it
 * sets, and start_sound_output then reads the volumes. The functions test sound_system before
 * using it, so without one a play returns 0, a stop does nothing and no sound counts as playing.
 */
#include "media/game_sounds.hpp"

#include <string>

#include "base/settings_tree.hpp"
#include "media/sound_system.hpp"
#include "save/mission_loader.hpp"
#include "script/script_presentation.hpp"
#include "zuve/script_threads.hpp"
#include "sim/unit_info_texts.hpp"

namespace vnta {

bool sounds_disabled = false;
int32_t VolumeMusic = -400;
int32_t VolumeEffects = -500;
int32_t VolumeSpeech = -100;

namespace {

bool sound_is_playing(int32_t id) { return sound_system && sound_system->IsPlaying(id); }

}  // namespace

void read_sounds_disabled() {
    // Without product_settings the result is false, so sounds stay enabled.
    sounds_disabled = product_settings && product_settings->ReadBool("DisableSounds", false);
}

void init_sound_output(int32_t window) {
    if (sounds_disabled || !sound_system) return;
    sound_system->window = window;
    sound_system->Init();
}

void start_sound_output() {
    if (sound_system) sound_system->SetActive(true);
    // Without registry_settings the three volumes keep the values they had, which at start are the
    // same defaults as in the reads below.
    if (!registry_settings) return;
    VolumeMusic = registry_settings->ReadInteger("VolumeMusic", -400);
    VolumeEffects = registry_settings->ReadInteger("VolumeEffects", -500);
    VolumeSpeech = registry_settings->ReadInteger("VolumeSpeech", -100);
}

void empty_sound_hook() {}

int32_t play_sound(std::string_view name) {
    return sound_system ? sound_system->PlaySound(name, false, 0, false) : 0;
}

int32_t play_dialog_sound(std::string_view name) {
    return sound_system ? sound_system->PlaySound(name, false, 0, false) : 0;
}

void stop_all_game_sounds() {
    if (sound_system) sound_system->StopAll();
}

void install_sound_hooks() {
    mission_loader_hooks.mount_sound_pak = [](std::string_view pak, bool mount) { mount_sound_pak(pak, mount); };
    zuve_presentation_hooks.play_sound = [](const std::string& file) { play_sound(file); };
    // A dialogue sound without a speaker lies among the dialogue sounds.
    zuve_presentation_hooks.play_dialog_sound = [](const std::string& sound) {
        // The scripts give a bare name: "intro" becomes "Dialogs\intro.wav". play_sound above
        // takes its file name unchanged.
        play_dialog_sound("Dialogs\\" + sound + ".wav");
    };
    zuve_presentation_hooks.stop_all_sounds = [] { stop_all_game_sounds(); };
    // The scripts' waits and the speech subtitle use the same test, so both see a sound end by the
    // same rule.
    zuve_wait_hooks.sound_playing = sound_is_playing;
    speech_playing_hook = sound_is_playing;
}

void clear_sound_hooks() {
    mission_loader_hooks.mount_sound_pak = nullptr;
    zuve_presentation_hooks.play_sound = nullptr;
    zuve_presentation_hooks.play_dialog_sound = nullptr;
    zuve_presentation_hooks.stop_all_sounds = nullptr;
    zuve_wait_hooks.sound_playing = nullptr;
    speech_playing_hook = nullptr;
}

}  // namespace vnta
