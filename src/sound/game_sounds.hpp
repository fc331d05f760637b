#pragma once
// What the game plays: the start-up of sound output and the volume settings, the menu and in-game
// music with its automatic choice of mood, the sounds of units on the map (engines, weapons,
// selection replies, building work) in their four slots, the looping nature sounds of marked
// areas, the listener of positional sounds, and the spoken dialog lines with their titles. Every
// sound is a request to sound_system (media/sound_system.hpp). Main thread only.
//
// Positions handed to the sound system are map pixels div 10, so that a whole map fits in its
// range -1000..1000. Random numbers come only from stream 18 (music) here, which the sync
// checksum leaves out; nothing here changes the simulated world.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "world/unit_record.hpp"

namespace vnta {

class TPak;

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

// ---- Music ----
// Music classes (the scripts' music_auto .. music_menu).
enum : int16_t { music_auto = 0, music_combat = 1, music_prep = 2, music_recon = 3, music_victory = 4, music_menu = 5 };
// Music steps for which another wanted class is borne before the track changes, and music steps a
// track of the class is kept at most while another class is wanted; by class 0..5.
inline constexpr std::array<int32_t, 6> music_change_delay{100, 15, 1000, 1000, 0, 100};
inline constexpr std::array<int32_t, 6> music_keep_time{50, 45, 2000, 2000, 10000, 100};

extern int32_t music_sound;             // the playing track's id, 0 none
extern int16_t music_playing_class;     // 0 none, 1..5
extern int16_t music_wanted_class;
extern int32_t music_change_counter;    // steps the wanted class has differed from the playing one
extern bool music_paused;               // paused through PauseMusic
extern bool menu_music;                 // a menu screen is the last shown top-level screen
extern std::string music_requested_name;
extern uint32_t last_music_step;        // sound_tick_count of the last step
// (The hold after a closed game is the tick's music_restart_countdown, sim/game_session.hpp.)

// One music step; without force at most one per 100 ms.
void update_music(bool force);
// The automatic class: 1 on recent contact of the local side, else by the shown unit's distance to
// the local side's depots (2 within 33 hexes, else 3); 0 keeps the wanted class.
int16_t automatic_music_class();
// The name of a track of class c in set s (any set for 0), drawn from stream 18; empty when the
// music table has none.
std::string choose_music_track(int32_t music_class_, int32_t set);
// Plays "hudba\" + name once as a track of class 5 (empty: only stops the music).
void play_music_track(std::string_view name);
void stop_music();
bool music_is_playing();
void apply_music_volume();
// The game reset: music variables to 0, the track and every sound stopped.
void reset_game_music();
// close_game: every sound stops and the area sounds end (the tick holds the music off).
void close_game_sounds();

// ---- Unit sounds ----
enum : int32_t { sound_slot_a = 0, sound_slot_b = 1, sound_slot_c = 2, sound_slot_d = 3 };
// The unit's sound position: the anchor it is drawn at (screen_x, screen_y), in map pixels div 10.
void unit_sound_position(pjednotka unit, int32_t& x, int32_t& y);
// Fades out what the slot holds, plays "Effects\" + name at the unit and keeps the id there.
int32_t play_unit_sound(pjednotka unit, int32_t slot, std::string_view name, bool loop, bool fade_in);
// Stops (at once or fading out) the sound of one slot id and empties it.
void stop_unit_sound(int32_t& slot, bool immediately);
// Stops all four slots at once. An error inside is raised again naming this procedure.
void zrus_zvuky_jednotky(pjednotka unit);
void reset_unit_sound_slots(pjednotka unit);
void stop_select_sounds(pjednotka unit);
void stop_unit_sound_slot(pjednotka unit);
void stop_vehicle_weapon_sound(pjednotka unit);
// "am\", "ar\", "ru\" for nations 1..3, else empty.
std::string nation_sound_folder(int32_t nation);
void play_vehicle_engine_sound(pjednotka vehicle);
void play_vehicle_sound(pjednotka vehicle);
void play_building_weapon_sound(pjednotka building);
void play_person_weapon_sound(pjednotka person);
void play_vehicle_select_sound(pjednotka vehicle);
void play_weapon_select_loop(pjednotka vehicle, pjednotka building);
void play_unit_special_sound(pjednotka unit, int32_t number);
// The building's selection or work sound by its action code.
void play_building_sound(pjednotka building);
void restart_building_sound(pjednotka building);
extern int32_t last_building_action;
void play_nature_sound(pjednotka unit, int32_t kind);
void play_detection_sound(int32_t kind);
int32_t play_explosion_sound(std::string_view file, int32_t x, int32_t y, bool positional);
// Plays `name` once at map pixel (x, y), effects volume.
int32_t play_sound_at(int32_t x, int32_t y, std::string_view name);

// ---- Area sounds ----
inline constexpr size_t area_sounds_max = 256;
// (sound id, area number) of the looping nature sounds of this game.
extern std::vector<std::pair<int32_t, int32_t>> area_sounds;
// One area's sound (begin_game calls it for each "#SND#" area): looping, fading in, silent until
// the listener sets its loudness.
void start_area_sound(int32_t area, std::string_view sound);
void stop_area_sounds();

// ---- Listener ----
// The listener at the view centre (-9999 while `paused` or stop_action), the area sounds' loudness
// by their hex distance from the view centre, the shown building's sound and the moving sounds of
// slots A and B. `paused` is the in-game screen's pause.
void update_sound_listener(bool paused);

// ---- Dialog lines and titles ----
// The speech title: the id of the line shown (-1 none), its speaker, the radio flag, the text,
// and the unit whose blocking line keeps exclamations silent (0 none).
extern int32_t last_title_ident;
extern int32_t last_title_unit;
extern bool last_title_radio;
extern std::u16string last_title;
extern int32_t dialog_speaker;

// The lookup of one folder of one pak: folder + each language suffix + name, then folder + "\" +
// name (".wav" added); the first that exists replaces name (without ".wav").
bool find_dialog_file_in(TPak* pak, std::string& name, std::string_view folder);
// The mod's "Dialogs" and "Sound\Dialogs", then the base game's.
bool resolve_dialog_file(std::string& name);
// name + ".wav" exists in the sound paks (never for "?").
bool dialog_sound_exists(const std::string& name);
int32_t play_unit_dialog(pjednotka unit, std::string name, const std::u16string& text, bool block_exclamations);
void play_radio_click(std::string name);
std::u16string clean_title_text(std::u16string_view text);
// Shows a line as the current title (and the speech subtitle the in-game screen reads).
void set_speech_title(int32_t id, pjednotka speaker, const std::u16string& text, bool radio);
// Stops the speech playing and clears the title.
void stop_current_speech();
// The title ends with its sound.
void update_speech_title();

// Fills the hooks through which the core asks for sounds: the mission loader's sound paks, the
// scripts' plays and their waits for speech, the speech subtitle, music, unit and area sounds,
// environment sounds and exclamations.
void install_sound_hooks();
// Empties them again.
void clear_sound_hooks();

}  // namespace vnta
