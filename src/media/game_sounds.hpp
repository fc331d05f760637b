#pragma once
// What the game plays, as far as its start-up, the volume settings and the plain plays go. Every
// sound is a request to sound_system (media/sound_system.hpp). Main thread only.
#include <cstdint>
#include <string_view>

namespace vnta {

// The product setting "DisableSounds": no sound output is created.
extern bool sounds_disabled;
// Volume settings in mB (0 as recorded, -10000 silent), read by start_sound_output.
extern int32_t VolumeMusic;    // "VolumeMusic", -400
extern int32_t VolumeEffects;  // "VolumeEffects", -500
extern int32_t VolumeSpeech;   // "VolumeSpeech", -100

// Reads sounds_disabled from the product settings.
void read_sounds_disabled();
// Unless sounds are disabled: the window into sound_system, then TSoundSystem.Init.
void init_sound_output(int32_t window);
// Starts the mixing thread and reads the three volume settings.
void start_sound_output();
void empty_sound_hook();

// A file played once, not positioned, at its recorded volume; the sound id.
int32_t play_sound(std::string_view name);
int32_t play_dialog_sound(std::string_view name);
void stop_all_game_sounds();

// Fills the hooks through which the core asks for sounds: the mission loader's sound paks, the
// scripts' plays and their waits for speech, the speech subtitle.
void install_sound_hooks();
// Empties them again.
void clear_sound_hooks();

}  // namespace vnta
