/*
 * Connects the game to the sound system: it keeps the music going, ties unit sounds to the slots a
 * to d, places the listener, and finds and plays dialogue lines with their titles. Sound ids are
 * kept in globals and unit slots, where a negative slot is empty. Requests are skipped when there
 * is no sound system, so the game can run silent. install_sound_hooks hands these functions to the
 * simulation, the scripts and the loaders as hooks, and clear_sound_hooks takes them back.
 */
#include "sound/game_sounds.hpp"

#include <algorithm>
#include <string>

#include "base/error_report.hpp"
#include "base/language_state.hpp"
#include "base/mod_state.hpp"
#include "base/pak.hpp"
#include "base/random_streams.hpp"
#include "base/settings_tree.hpp"
#include "platform/error.hpp"
#include "save/game_start.hpp"
#include "save/mission_loader.hpp"
#include "script/script_presentation.hpp"
#include "sim/base_rules.hpp"
#include "sim/experience.hpp"
#include "sim/game_session.hpp"
#include "sim/hits.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/side_contacts.hpp"
#include "sim/sight.hpp"
#include "sim/step_setup.hpp"
#include "sim/unit_info_texts.hpp"
#include "sim/weapon_use.hpp"
#include "sound/environment_sounds.hpp"
#include "sound/exclamations.hpp"
#include "sound/sound_system.hpp"
#include "world/areas.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_sounds.hpp"
#include "world/def_techs.hpp"
#include "world/def_vehicles.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/selection_state.hpp"
#include "world/unit_predicates.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {

bool sounds_disabled = false;
int32_t VolumeMusic = -400;
int32_t VolumeEffects = -500;
int32_t VolumeSpeech = -100;

int32_t music_sound = 0;
// Class of the running track, 0 for none; update_music compares it with the wanted class to decide
// on a change.
int16_t music_playing_class = 0;
int16_t music_wanted_class = 0;
// Number of music steps for which wanted and playing class have differed; the largest value asks
// for a change without waiting.
int32_t music_change_counter = 0;
// Remembers that the pause request went out. The request is a toggle, so sending it twice would
// resume the track.
bool music_paused = false;
bool menu_music = false;
// Set by play_music_track and cleared at the end of a full update_music step; in between
// music_is_playing reports true even if the sound has not started.
std::string music_requested_name;
uint32_t last_music_step = 0;

// The action for which a building sound was last chosen; update_sound_listener restarts the sound
// when the shown building's action differs.
int32_t last_building_action = 0;
// Pairs of sound id and area number.
std::vector<std::pair<int32_t, int32_t>> area_sounds;

// The sound that the current title belongs to, -1 while there is no title.
int32_t last_title_ident = -1;
int32_t last_title_unit = 0;
bool last_title_radio = false;
std::u16string last_title;
// Id of the unit whose dialogue line holds back exclamations, 0 for none.
int32_t dialog_speaker = 0;

namespace {

bool sound_is_playing(int32_t id) { return sound_system && sound_system->IsPlaying(id); }

// The sound system's requests, each nothing (id 0) without a sound system.
int32_t sys_play_at(std::string_view name, int32_t x, int32_t y, bool loop, int32_t volume, bool fade_in) {
    return sound_system ? sound_system->PlayAt(name, x, y, loop, volume, fade_in) : 0;
}
int32_t sys_play_sound(std::string_view name, bool loop, int32_t volume, bool fade_in) {
    return sound_system ? sound_system->PlaySound(name, loop, volume, fade_in) : 0;
}
void sys_fade_out(int32_t id) {
    if (sound_system) sound_system->FadeOutSound(id);
}
void sys_stop(int32_t id) {
    if (sound_system) sound_system->StopSound(id, false);
}
void sys_stop_all() {
    if (sound_system) sound_system->StopAll();
}
void sys_toggle_pause(int32_t id) {
    if (sound_system) sound_system->TogglePauseSound(id);
}
int32_t sys_timed(int32_t ms) { return sound_system ? sound_system->AddTimedSound(ms) : 0; }

// "Buildings\..." file of a building definition: its name from the third character on + ".wav".
std::string building_sound_file(int32_t btype) {
    if (btype < 1 || btype >= static_cast<int32_t>(def_buildings.buildings.size())) return ".wav";
    const std::string& name = def_buildings.buildings[static_cast<size_t>(btype)].name;
    // The length test keeps substr from throwing on a name of fewer than two characters. A name
    // such as "xxDepot" gives "Depot.wav".
    return (name.size() > 2 ? name.substr(2) : std::string()) + ".wav";
}

// The building definition of a nation and kind; 0 when none.
int32_t building_of_kind(int32_t nation, int32_t kind) {
    for (int32_t i = 1; i <= def_buildings_max && i < static_cast<int32_t>(def_buildings.buildings.size()); ++i) {
        const tdefbuilding& d = def_buildings.buildings[static_cast<size_t>(i)];
        if (d.nation == nation && d.kind == kind) return i;
    }
    return 0;
}

}  // namespace

// ---- Start-up ----

void read_sounds_disabled() {
    // Without product settings the sound stays enabled.
    sounds_disabled = product_settings && product_settings->ReadBool("DisableSounds", false);
}

void init_sound_output(int32_t window) {
    if (sounds_disabled || !sound_system) return;
    sound_system->window = window;
    sound_system->Init();
}

void start_sound_output() {
    if (sound_system) sound_system->SetActive(true);
    // Without registry settings the volumes keep their initial values, which equal the defaults
    // given below.
    if (!registry_settings) return;
    VolumeMusic = registry_settings->ReadInteger("VolumeMusic", -400);
    VolumeEffects = registry_settings->ReadInteger("VolumeEffects", -500);
    VolumeSpeech = registry_settings->ReadInteger("VolumeSpeech", -100);
}

void empty_sound_hook() {}

// The name is used as it stands, with no folder put in front, and the volume is 0, not one of the
// volume settings.
int32_t play_sound(std::string_view name) { return sys_play_sound(name, false, 0, false); }

int32_t play_dialog_sound(std::string_view name) { return sys_play_sound(name, false, 0, false); }

void stop_all_game_sounds() { sys_stop_all(); }

// ---- Music ----

int16_t automatic_music_class() {
    // Contact with another side outranks the distance to a base.
    if (side_has_contact(your_side)) return music_combat;
    // Without an info unit there is no place to measure from; what remains to decide is that
    // wanted combat music gives way to recon once contact has ended.
    if (!info_unit) return music_wanted_class == music_combat ? music_recon : music_auto;
    // 34 means "no depot near": a depot of your side at 33 hexes or less lowers the value and
    // selects the preparation music.
    int32_t nearest = 34;
    for (int32_t b = 1; b <= base_count; ++b) {
        const tbase* base = bases[static_cast<size_t>(b)].get();
        if (!base || base->side != your_side || !base->depot) continue;
        nearest = std::min(nearest, hex_distance(info_unit->x, info_unit->y, base->depot->x, base->depot->y));
    }
    return nearest <= 33 ? music_prep : music_recon;
}

// Draws evenly among the tracks of class `c`, in one set or, with set 0, in all of them. The
// counts give the number of candidates; the table is then walked to the k-th match. With 3
// candidates and a draw of 1, k is 2 and the second match is returned. An empty result means that
// there is no track.
std::string choose_music_track(int32_t c, int32_t set) {
    if (c < 0 || c > music_groups_last || set < 0 || set > music_groups_last) return {};
    int32_t n = 0;
    if (set == 0) {
        for (int32_t s = 0; s <= music_groups_last; ++s) n += def_music_counts[static_cast<size_t>(s)][static_cast<size_t>(c)];
    } else {
        n = def_music_counts[static_cast<size_t>(set)][static_cast<size_t>(c)];
    }
    if (n <= 0) return {};
    int32_t k = random_stream_18(n) + 1;
    for (int32_t i = 1; i <= def_music_count && i <= def_music_last; ++i) {
        const tdefmusic& m = def_music[static_cast<size_t>(i)];
        if (m.kind != c || (set != 0 && m.group != set)) continue;
        if (--k == 0) return m.file_name;
    }
    return {};
}

// `name` carries its own extension, since none is added here. The old track fades while the new
// one starts, and an empty name just ends the music. Marking the track as music_menu keeps
// update_music from cutting it while a world loads or the editor is open.
void play_music_track(std::string_view name) {
    music_requested_name = std::string(name);
    sys_fade_out(music_sound);
    music_sound = 0;
    pause_music = false;
    music_paused = false;
    if (name.empty()) return;
    music_sound = sys_play_sound("hudba\\" + std::string(name), false, VolumeMusic, false);
    music_playing_class = music_menu;
}

void stop_music() {
    sys_fade_out(music_sound);
    music_sound = 0;
    music_playing_class = 0;
    pause_music = false;
    music_paused = false;
}

bool music_is_playing() { return sound_is_playing(music_sound) || !music_requested_name.empty(); }

void apply_music_volume() {
    // A running sound keeps the volume it was started with, so a changed setting has to be sent to
    // it.
    if (sound_system) sound_system->QueueCommand5(music_sound, VolumeMusic);
}

// One step of the music control, at most every 100 ms unless forced. The order matters: menu, then
// loading, then pause, and after these the wanted class is settled, an outdated or finished track
// is dropped, and a new one starts if none is left.
void update_music(bool force) {
    const uint32_t now = sound_tick_count();
    // Unsigned subtraction stays right when the tick count wraps: 50 - 4294967246 gives 100, so
    // the step runs.
    if (!force && now - last_music_step < 100u) return;
    last_music_step = now;

    if (menu_music) {
        if (sound_is_playing(music_sound)) return;
        play_music_track(mod_active && !mod_music.empty() ? mod_music + ".wav" : std::string("Menu.wav"));
    }
    if (world_loading || editor_edit_mode || music_restart_countdown > 0) {
        // No track is chosen in these states. A running track other than the menu's is cut
        // together with all other sounds, and the class state is cleared so that the choice later
        // starts afresh.
        if (sound_is_playing(music_sound) && music_playing_class != music_menu) {
            sys_stop_all();
            music_sound = 0;
            music_playing_class = 0;
            music_wanted_class = 0;
            pause_music = false;
        }
        return;
    }
    // A pause also freezes the change counter, because the step ends here.
    if (pause_music) {
        if (!music_paused && sound_is_playing(music_sound)) {
            sys_toggle_pause(music_sound);
            music_paused = true;
        }
        return;
    }
    if (music_paused) {
        music_paused = false;
        sys_toggle_pause(music_sound);
    }

    // A class that was set explicitly skips the waiting: the counter jumps to its largest value.
    // The automatic class has to stay wanted for a number of steps first, so a brief contact need
    // not change the music.
    if (music_class != 0) {
        music_wanted_class = music_class;
        music_change_counter = music_wanted_class == music_playing_class ? 0 : 2147483647;
    } else {
        // An automatic class of 0 leaves the wanted class as it was.
        if (const int16_t automatic = automatic_music_class(); automatic != 0) music_wanted_class = automatic;
        if (music_wanted_class == music_playing_class) {
            // The counter stops at its largest value and so cannot overflow.
            music_change_counter = 0;
        } else if (music_change_counter < 2147483647) {
            ++music_change_counter;
        }
    }
    const auto table_index = [](int32_t c) { return static_cast<size_t>(std::clamp(c, 0, 5)); };
    // Two limits apply: how long the new class must have been wanted, and how long the playing
    // class may hold on after it is no longer wanted. Passing either one ends the track.
    if (music_change_counter > music_change_delay[table_index(music_wanted_class)] ||
        music_change_counter > music_keep_time[table_index(music_playing_class)]) {
        sys_fade_out(music_sound);
        music_playing_class = 0;
        music_sound = 0;
    }
    // The track has run out; class 0 makes the block below choose the next one in this same step.
    // After a victory track the music goes over to preparation, so the victory track is not
    // repeated.
    if (music_playing_class > 0 && !sound_is_playing(music_sound)) {
        music_playing_class = 0;
        music_sound = 0;
        if (music_class == music_victory) {
            music_class = music_prep;
            music_wanted_class = music_prep;
        }
    }
    if (music_playing_class == 0) {
        if (music_wanted_class == 0) music_wanted_class = music_recon;
        const std::string name = choose_music_track(music_wanted_class, music_nat);
        // Apart from the menu class, tracks do not loop: each ends and a new draw follows.
        const int32_t id = sys_play_sound("hudba\\" + name + ".wav", music_class == music_menu, VolumeMusic, false);
        if (sound_system) sound_system->SetFadeStep(id, 200);
        music_sound = id;
        // If the sound did not start, the next step finds it not playing and chooses again.
        music_playing_class = music_wanted_class;
        music_change_counter = 0;
    }
    music_requested_name.clear();
}

void reset_game_music() {
    music_nat = 0;
    music_class = 0;
    music_wanted_class = 0;
    music_change_counter = 0;
    if (music_sound != 0) stop_music();
    music_playing_class = 0;
    sys_stop_all();
    music_requested_name.clear();
}

void close_game_sounds() {
    // The list of area sounds has to be emptied too; otherwise update_sound_listener would keep
    // sending volumes for ids that have been stopped.
    stop_area_sounds();
    sys_stop_all();
    music_sound = 0;
    music_playing_class = 0;
}

// ---- Unit sounds ----

void unit_sound_position(pjednotka unit, int32_t& x, int32_t& y) {
    x = 0;
    y = 0;
    if (!unit) return;
    // Where the unit is drawn (between two hexes while it moves), in tens of map pixels.
    x = unit->screen_x / 10;
    y = unit->screen_y / 10;
}

// Keeps one sound per slot: one still held there is faded out first, and the new id is both stored
// and returned. A null unit or a slot out of range gives 0 and changes nothing. `name` is relative
// to the Effects folder.
int32_t play_unit_sound(pjednotka unit, int32_t slot, std::string_view name, bool loop, bool fade_in) {
    if (!unit || slot < 0 || slot > sound_slot_d) return 0;
    int32_t& held = unit->sound_slots[static_cast<size_t>(slot)];
    if (held >= 0) stop_unit_sound(held, false);
    int32_t x = 0, y = 0;
    unit_sound_position(unit, x, y);
    held = sys_play_at("Effects\\" + std::string(name), x, y, loop, VolumeEffects, fade_in);
    return held;
}

// The slot comes by reference, so it is emptied together with the stop and cannot keep an old id.
// An empty slot is left alone, which makes repeated calls harmless.
void stop_unit_sound(int32_t& slot, bool immediately) {
    if (slot >= 0) {
        if (immediately) {
            sys_stop(slot);
        } else {
            sys_fade_out(slot);
        }
    }
    slot = -1;
}

// Cuts the sounds in all slots without a fade. An exception is thrown on with the procedure's name
// in front, so the message tells where it arose.
void zrus_zvuky_jednotky(pjednotka unit) {
    try {
        if (!unit) return;
        for (int32_t& slot : unit->sound_slots) stop_unit_sound(slot, true);
    } catch (const std::exception& e) {
        throw Exception(std::string("procedure zrus_zvuky_jednotky(obj:pjednotka); ") + e.what());
    }
}

// Slot b, which holds weapon sounds, is left running; slot c fades while a and d are cut.
void reset_unit_sound_slots(pjednotka unit) {
    if (!unit) return;
    stop_unit_sound(unit->sound_slots[sound_slot_a], true);
    stop_unit_sound(unit->sound_slots[sound_slot_c], false);
    stop_unit_sound(unit->sound_slots[sound_slot_d], true);
}

void stop_select_sounds(pjednotka unit) {
    if (!unit) return;
    stop_unit_sound(unit->sound_slots[sound_slot_c], false);
    stop_unit_sound(unit->sound_slots[sound_slot_d], true);
}

// Fades slot a, where play_vehicle_engine_sound puts the engine.
void stop_unit_sound_slot(pjednotka unit) {
    if (unit) stop_unit_sound(unit->sound_slots[sound_slot_a], false);
}

void stop_vehicle_weapon_sound(pjednotka unit) {
    if (unit) stop_unit_sound(unit->sound_slots[sound_slot_b], false);
}

std::string nation_sound_folder(int32_t nation) {
    switch (nation) {
        case 1: return "am\\";
        case 2: return "ar\\";
        case 3: return "ru\\";
        // Other nations get no subfolder, so their file is looked for in the parent folder.
        default: return {};
    }
}

void play_vehicle_engine_sound(pjednotka v) {
    // A filled slot a counts as a running engine, so repeated calls do not restart it.
    if (!v || v->out_of_fuel || v->sound_slots[sound_slot_a] >= 0) return;
    // Both numbers index definition tables that are used from 1 on, so they are checked first.
    if (v->chassis < 1 || v->chassis > def_chassis_last || v->engine < 1 || v->engine > def_engines_last) return;
    const tdefchassis& chassis = def_vehicles.chassis[v->chassis];
    const tdefengine& engine = def_vehicles.engines[v->engine];
    play_unit_sound(v, sound_slot_a,
                    "Vehicles\\" + nation_sound_folder(v->nation) + chassis.sound_name + engine.sound_name + ".wav",
                    engine.sound_cycles, false);
}

namespace {

// `need_name` skips weapons whose sound is empty or "none"; turrets ask for that, vehicles do not.
void play_weapon_sound(pjednotka unit, int32_t weapon, bool need_name) {
    if (weapon < 1 || weapon > def_weapons_last) return;
    const tdefweapon& w = def_vehicles.weapons[static_cast<size_t>(weapon)];
    if (need_name && (w.sound_name.empty() || w.sound_name == "none")) return;
    // A looping sound that is already held goes on undisturbed, while a single shot replaces the
    // one before it.
    if (w.sound_cycles && unit->sound_slots[sound_slot_b] >= 0) return;
    play_unit_sound(unit, sound_slot_b, "Vehicles\\" + nation_sound_folder(unit->nation) + w.sound_name + ".wav",
                    w.sound_cycles, false);
}

}  // namespace

void play_vehicle_sound(pjednotka v) {
    if (v) play_weapon_sound(v, v->weapon, false);
}

void play_building_weapon_sound(pjednotka b) {
    if (b) play_weapon_sound(b, b->turret_weapon, true);
}

void play_person_weapon_sound(pjednotka p) {
    if (!p || p->class_ < 1 || p->class_ > def_classes_last) return;
    const tdefclass& c = def_human.classes[p->class_];
    if (c.sound_name.empty()) return;
    if (c.sound_cycle && p->sound_slots[sound_slot_b] >= 0) return;
    // Class 11 in shot mode 2 uses another file, but looping still follows the class definition.
    const std::string name = p->class_ == 11 && p->shot_mode == 2 ? std::string("carabine") : c.sound_name;
    play_unit_sound(p, sound_slot_b, "People\\Weapons\\" + nation_sound_folder(p->nation) + name + ".wav",
                    c.sound_cycle, false);
}

void play_vehicle_select_sound(pjednotka v) {
    if (!v) return;
    const char* file = v->control == control_remote     ? "RemoteControl.wav"
                       : v->control == control_computer ? "ComputerControl.wav"
                       : v->control == control_apeman   ? "Ape.wav"
                                                        : nullptr;
    if (file) play_unit_sound(v, sound_slot_c, std::string("Vehicles\\Select\\") + file, false, false);
    // The weapon loop goes to slot d, so it can sound together with the announcement in slot c.
    play_weapon_select_loop(v, nullptr);
}

void play_weapon_select_loop(pjednotka vehicle, pjednotka building) {
    // Callers pass one of the two and null for the other; if both are given, the vehicle counts.
    pjednotka unit = vehicle ? vehicle : building;
    if (!unit) return;
    const int32_t weapon = vehicle ? vehicle->weapon : building->turret_weapon;
    const char* file = nullptr;
    if (weapon == 8 || weapon == 48) {
        file = vehicle ? "XenoriumRocket.wav" : "XenoriumRocket1.wav";
    } else if (weapon == 49) {
        file = "TimeLapser.wav";
    } else if (weapon == 10) {
        file = "DoubleLaser.wav";
    }
    // This sound loops and does not end by itself; stop_select_sounds, for example, has to stop
    // it.
    if (file) play_unit_sound(unit, sound_slot_d, std::string("Vehicles\\Select\\") + file, true, false);
}

void play_unit_special_sound(pjednotka unit, int32_t number) {
    // `number` is the index into this list, counted from 0, and hit_hooks.special_sound passes it
    // straight on. Entries must therefore keep their places: 3 is the ape's attack, 10 the last
    // file.
    static constexpr std::array<const char*, 11> files{
        "People\\Weapons\\MakeInvisible.wav", "People\\Weapons\\Teleportation.wav",
        "People\\Weapons\\Teleportation2.wav", "Nature\\ApeAttack.wav",
        "Nature\\tiger\\selekce.wav", "Nature\\TigerAttack.wav",
        "Nature\\Vakomys\\selekce.wav", "Nature\\Vakomys\\death.wav",
        "Nature\\MastodontAttack.wav", "Buildings\\select\\EON.wav",
        "Buildings\\work\\EON.wav"};
    if (!unit || number < 0 || number >= static_cast<int32_t>(files.size())) return;
    play_unit_sound(unit, sound_slot_c, files[static_cast<size_t>(number)], false, false);
}

void play_building_sound(pjednotka b) {
    if (!b) return;
    // Started before the test of slot a, so the weapon loop is heard even if the building already
    // has a sound.
    play_weapon_select_loop(nullptr, b);
    // Must be noted before the returns below. Otherwise update_sound_listener would see a changed
    // action on every call and restart the sound again and again.
    last_building_action = b->action;
    if (b->sound_slots[sound_slot_a] >= 0) return;
    const std::string file = building_sound_file(b->btype);
    switch (b->action) {
        case 18: play_unit_sound(b, sound_slot_a, "Buildings\\build.wav", false, false); return;
        case 29: play_unit_sound(b, sound_slot_a, "Buildings\\fire.wav", true, false); return;
        case 27:
        case 28: play_unit_sound(b, sound_slot_a, "Buildings\\work\\" + file, false, false); return;
        case 23:
            // A building that is not operational stays silent here; the return keeps it from
            // getting the selection sound instead.
            if (building_is_operational(b)) play_unit_sound(b, sound_slot_a, "Buildings\\work\\" + file, false, false);
            return;
        case 26:
            if (building_is_operational(b)) {
                // Research sounds like the laboratory the tech belongs to: the tech gives the lab
                // kind, and the nation's building of that kind gives the file. Without a valid
                // research number, kind 39 of nation 1 is used.
                int32_t nation = b->nation, kind = 39;
                if (b->research >= 1 && b->research <= def_techs_last && b->research <= def_techs_max) {
                    kind = def_techs[static_cast<size_t>(b->research)].lab;
                } else {
                    nation = 1;
                }
                play_unit_sound(b, sound_slot_a, "Buildings\\work\\" + building_sound_file(building_of_kind(nation, kind)),
                                true, false);
            }
            return;
        default: break;
    }
    if (b->occupant_count > 0) {
        // With a person in the first place the building makes no sound of its own; exclamation
        // type 0 lets an occupant answer.
        if (!is_person(b->occupants[1])) play_unit_sound(b, sound_slot_a, "Buildings\\select\\select12.wav", false, false);
        return;
    }
    play_unit_sound(b, sound_slot_a, "Buildings\\select\\" + file, false, false);
}

void restart_building_sound(pjednotka b) {
    if (!b) return;
    // Slot a has to be emptied first, because play_building_sound does not replace a sound held
    // there.
    if (b->sound_slots[sound_slot_a] >= 0) reset_unit_sound_slots(b);
    play_building_sound(b);
}

void play_nature_sound(pjednotka unit, int32_t kind) {
    if (!unit || kind != 1) return;
    int32_t x = 0, y = 0;
    unit_sound_position(unit, x, y);
    // The id is not kept in a slot, so this sound neither follows the unit nor ends with it.
    sys_play_at("Effects\\Nature\\ApemanYell.wav", x, y, false, VolumeEffects, false);
}

void play_detection_sound(int32_t kind) {
    if (kind == 0) sys_play_sound("Effects\\Explosions\\Detection\\Detection.wav", false, VolumeSpeech, false);
}

int32_t play_explosion_sound(std::string_view file, int32_t x, int32_t y, bool positional) {
    const std::string name = "Effects\\Explosions\\" + std::string(file);
    if (!sound_system) return 0;
    // Map pixels are reduced to the scale of the listener and the unit sounds: x = 1250 becomes
    // 125.
    return sound_system->Play(name, positional, x / 10, y / 10, false, VolumeEffects, false);
}

int32_t play_sound_at(int32_t x, int32_t y, std::string_view name) {
    return sys_play_at(name, x / 10, y / 10, false, VolumeEffects, false);
}

// ---- Area sounds ----

void start_area_sound(int32_t area, std::string_view sound) {
    if (area_sounds.size() >= area_sounds_max) return;
    // Starts looping at the lowest volume; from then on update_sound_listener sets the volume by
    // distance.
    const int32_t id = sys_play_sound(sound, true, -10000, true);
    area_sounds.emplace_back(id, area);
}

void stop_area_sounds() {
    for (const auto& [id, area] : area_sounds) sys_stop(id);
    area_sounds.clear();
}

// ---- Listener ----

namespace {

// The smallest hex distance from (x, y) to a hex of the area on the map, from 9999.
int32_t distance_to_area(int32_t area, int32_t x, int32_t y) {
    int32_t best = 9999;
    // An unknown area, or one without a bitmap, stays at 9999, which makes its sound silent in
    // update_sound_listener.
    const tarea* a = area_by_number(area);
    if (!a || !a->bitmap) return best;
    const thexmask& m = *a->bitmap;
    for (int32_t row = m.top; row < m.top + m.height; ++row) {
        for (int32_t col = m.left; col < m.left + m.width; ++col) {
            // Bit 0 of the mask marks a hex of the area. The mask may reach beyond the map, so
            // such hexes are left out.
            if ((m.at(col, row) & 1) == 0 || hex_outside_map(col, row)) continue;
            best = std::min(best, hex_distance(x, y, col, row));
        }
    }
    return best;
}

}  // namespace

void update_sound_listener(bool paused) {
    // While the game stands still the listener is put far off the map; the sounds themselves are
    // left running and need no restart afterwards.
    if (paused || stop_action) {
        sound_listener_x = -9999;
        sound_listener_y = -9999;
    } else {
        // The middle of the view, in the scale of the unit sounds: view.x = 3000 and width1 = 800
        // give (3000 + 400) / 10 = 340.
        sound_listener_x = (view.x + view.width1 / 2) / 10;
        sound_listener_y = (view.y + view.height1 / 2) / 10;
    }
    if (!area_sounds.empty()) {
        int32_t col = 0, row = 0, sub = 0;
        screen_point_to_hex(view.x + view.width1 / 2, view.y + view.height1 / 2, col, row, sub);
        // A view centre beside the map is replaced by column 0 just below the last row, so that a
        // distance can still be computed.
        if (col < 0 || hex_outside_map(col, row)) {
            col = 0;
            row = map_geometry ? map_geometry->last_hex_row + 1 : 0;
        }
        for (const auto& [id, area] : area_sounds) {
            // Each hex of distance takes 100 off the volume. At VolumeEffects = -500, 12 hexes
            // give -1700, and from 95 hexes on the floor of -10000 is reached.
            const int64_t volume = int64_t(VolumeEffects) - 100 * int64_t(distance_to_area(area, col, row));
            if (sound_system) sound_system->QueueCommand5(id, static_cast<int32_t>(std::max<int64_t>(volume, -10000)));
        }
    }
    for (int32_t i = 1; i <= jednotky_max_id; ++i) {
        pjednotka u = unit_by_id(i);
        if (!u || !u->placed) continue;
        // Has to come before the slots are read, because a restart puts a new id into them.
        if (is_building(u) && u == info_unit && u->action != last_building_action) restart_building_sound(u);
        const int32_t a = u->sound_slots[sound_slot_a], b = u->sound_slots[sound_slot_b];
        if ((a < 0 && b < 0) || !sound_system) continue;
        int32_t x = 0, y = 0;
        unit_sound_position(u, x, y);
        // Slots a and b follow the unit; sounds in c and d stay where they were started.
        if (a >= 0) sound_system->MoveSound(a, x, y);
        if (b >= 0) sound_system->MoveSound(b, x, y);
    }
}

// ---- Dialog lines ----

bool find_dialog_file_in(TPak* pak, std::string& name, std::string_view folder) {
    if (!pak) return false;
    const std::string f(folder);
    // The order is current language, fallback language, then the folder without a language. The
    // suffix is joined directly to the folder and the name, so any separator must be part of it.
    for (const std::string& candidate :
         {f + language_suffix + name, f + fallback_language_suffix + name, f + "\\" + name}) {
        if (pak->vfs().FileExists(candidate + ".wav")) {
            // `name` changes on success alone and gets no extension; callers add ".wav"
            // themselves.
            name = candidate;
            return true;
        }
    }
    return false;
}

bool resolve_dialog_file(std::string& name) {
    TPak* mod = mod_active ? sound_mod_pak.get() : nullptr;
    // The mod's archive is searched in both folders before the game's own, and the first hit ends
    // the search. On failure `name` is unchanged.
    return find_dialog_file_in(mod, name, "Dialogs") || find_dialog_file_in(mod, name, "Sound\\Dialogs") ||
           find_dialog_file_in(sound_pak.get(), name, "Dialogs") ||
           find_dialog_file_in(sound_pak.get(), name, "Sound\\Dialogs");
}

bool dialog_sound_exists(const std::string& name) {
    // "?" is what the speak_line hook passes for a line without a recording.
    if (name == "?") return false;
    const std::string file = name + ".wav";
    return (sound_pak && sound_pak->vfs().FileExists(file)) || (mod_active && sound_mod_pak && sound_mod_pak->vfs().FileExists(file));
}

// Writes the title state twice, to the last_title group and to the speech variables, so both must
// be set here together. A line without a speaker gets unit id 0.
void set_speech_title(int32_t id, pjednotka speaker, const std::u16string& text, bool radio) {
    last_title_ident = id;
    last_title_unit = speaker ? speaker->id : 0;
    last_title_radio = radio;
    last_title = clean_title_text(text);
    speech_sound = id;
    speech_speaker = last_title_unit;
    speech_text = last_title;
}

int32_t play_unit_dialog(pjednotka unit, std::string name, const std::u16string& text, bool block_exclamations) {
    resolve_dialog_file(name);
    // The unit's running line is cut before the new id overwrites the slot; after that the old
    // sound could no longer be reached through it.
    if (unit && sound_is_playing(unit->sound_slots[sound_slot_a])) stop_unit_sound(unit->sound_slots[sound_slot_a], true);
    const int32_t id = dialog_sound_exists(name)
                           ? sys_play_sound(name + ".wav", false, VolumeSpeech, false)
                           : sys_timed(static_cast<int32_t>(70 * std::min<size_t>(text.size(), 10000000) + 1000));
    if (unit) unit->sound_slots[sound_slot_a] = id;
    set_speech_title(id, unit, text, false);
    // play_unit_exclamation honours this for as long as the sound in the unit's slot a is playing.
    if (block_exclamations && unit) dialog_speaker = unit->id;
    return id;
}

void play_radio_click(std::string name) {
    resolve_dialog_file(name);
    // `name` serves just to ask whether the line has a recording; the click itself is a fixed
    // file, and a line of text alone gets none.
    if (dialog_sound_exists(name)) sys_play_sound("Effects\\People\\Radio.wav", false, VolumeSpeech, false);
}

std::u16string clean_title_text(std::u16string_view in) {
    std::u16string s(in);
    // Removes the first bracketed part (either kind, nested) while one is closed.
    for (;;) {
        const size_t open = s.find_first_of(u"([");
        if (open == std::u16string::npos) break;
        // The closing brackets still awaited, innermost last. A closer of the other kind is
        // ignored: in "(a [b) c]" the ")" is skipped while "]" is awaited, the outer part stays
        // open and the text is kept whole.
        std::u16string stack;
        size_t close = std::u16string::npos;
        for (size_t i = open; i < s.size(); ++i) {
            const char16_t c = s[i];
            if (c == u'(' || c == u'[') {
                stack.push_back(c == u'(' ? u')' : u']');
            } else if ((c == u')' || c == u']') && !stack.empty() && c == stack.back()) {
                stack.pop_back();
                if (stack.empty()) {
                    close = i;
                    break;
                }
            }
        }
        if (close == std::u16string::npos) break;
        // The space keeps the words on both sides apart; surplus spaces go in the last step. "Go
        // (softly) now" becomes "Go now".
        s.replace(open, close - open + 1, u" ");
    }
    for (size_t p = s.find(u"***"); p != std::u16string::npos; p = s.find(u"***", p + 1)) s.replace(p, 3, u" ");
    std::u16string out;
    for (char16_t c : s) {
        // Drops leading spaces and all but the first of a run; a trailing one is removed
        // afterwards.
        if (c == u' ' && (out.empty() || out.back() == u' ')) continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == u' ') out.pop_back();
    return out;
}

// Cuts the line that owns the title and also resets speech_sound, which update_speech_title leaves
// alone when a line ends by itself.
void stop_current_speech() {
    if (last_title_ident >= 0 && sound_system) sound_system->StopSound(last_title_ident, false);
    last_title_ident = -1;
    last_title_unit = 0;
    last_title.clear();
    speech_sound = -1;
}

void update_speech_title() {
    if (last_title_ident >= 0 && !sound_is_playing(last_title_ident)) {
        // Back to -1, so speak_exclamation may show a title again.
        last_title_ident = -1;
        last_title_unit = 0;
        last_title.clear();
    }
}

// ---- Hooks ----

void install_sound_hooks() {
    mission_loader_hooks.mount_sound_pak = [](std::string_view pak, bool mount) { mount_sound_pak(pak, mount); };
    mission_loader_hooks.load_env_sounds_for_map = [](std::string_view section) { load_environment_sounds(section); };
    zuve_presentation_hooks.play_sound = [](const std::string& file) { play_sound(file); };
    // A dialogue sound without a speaker is looked up like every dialogue line: the language
    // folders, "Dialogs" and "Sound\Dialogs", the mod's sounds first.
    zuve_presentation_hooks.play_dialog_sound = [](const std::string& sound) {
        std::string name = sound;
        // If no file is found nothing plays, not even a timed silence, since this sound has no
        // title to keep up.
        if (resolve_dialog_file(name)) play_dialog_sound(name + ".wav");
    };
    zuve_presentation_hooks.stop_all_sounds = [] { stop_all_game_sounds(); };
    zuve_presentation_hooks.speak_line = [](pjednotka person, const std::string& sound, const std::u16string& text,
                                            bool radio, bool block_exclamations) {
        const int32_t id =
            play_unit_dialog(person, sound.empty() ? std::string("?") : sound, text, block_exclamations);
        // Must follow the call: play_unit_dialog sets the title with the radio flag false and
        // would overwrite it.
        last_title_radio = radio;
        // Scripts get 0 instead of a negative id.
        return id < 0 ? 0 : id;
    };
    zuve_presentation_hooks.play_radio_click = [](const std::string& sound) { play_radio_click(sound); };
    zuve_presentation_hooks.music_is_playing = [] { return music_is_playing(); };
    zuve_wait_hooks.sound_playing = sound_is_playing;
    speech_playing_hook = sound_is_playing;

    presentation_hooks.update_music = update_music;
    presentation_hooks.environment_sound_step = environment_sound_step;
    presentation_hooks.stop_current_speech = stop_current_speech;
    presentation_hooks.update_speech_title = update_speech_title;
    // The hooks hand over their values in different orders, and these wrappers put them into that
    // of play_unit_exclamation. Here the letter matters, while detail is 0 and nothing is forced.
    presentation_hooks.play_unit_exclamation = [](pjednotka unit, int32_t situation, uint8_t letter) {
        play_unit_exclamation(situation, unit, 0, false, letter);
    };
    hit_hooks.reaction = [](pjednotka unit, int32_t situation, int32_t type, bool forced) {
        play_unit_exclamation(situation, unit, type, forced, 0);
    };
    hit_hooks.special_sound = play_unit_special_sound;
    hit_hooks.voice_playing = [](pjednotka unit) {
        return unit && sound_is_playing(unit->sound_slots[sound_slot_a]);
    };
    hit_hooks.building_sounds = restart_building_sound;
    sight_hooks.exclamation = [](pjednotka speaker, int32_t situation) {
        // Sightings are type 6, and the hook's situation becomes the detail, of which 24 to 28
        // have lines.
        play_unit_exclamation(6, speaker, situation, false, 0);
    };
    unit_step_hooks.exclamation = [](int32_t situation, pjednotka unit, int32_t number, int32_t value1, int32_t value2) {
        // value1 serves as the force flag and value2 as the task letter.
        play_unit_exclamation(situation, unit, number, value1 != 0, static_cast<uint8_t>(value2));
    };
    unit_step_hooks.detection_sound = [] { play_detection_sound(0); };
    person_reaction_hook = [](pjednotka person, int32_t situation, int32_t type) {
        play_unit_exclamation(situation, person, type, false, 0);
    };
    unit_hooks.cancel_unit_sounds = zrus_zvuky_jednotky;
    weapon_sound_hooks.play_person_weapon_sound = play_person_weapon_sound;
    weapon_sound_hooks.play_vehicle_sound = play_vehicle_sound;
    weapon_sound_hooks.play_vehicle_engine_sound = play_vehicle_engine_sound;
    weapon_sound_hooks.stop_vehicle_weapon_sound = stop_vehicle_weapon_sound;
    weapon_sound_hooks.play_turret_weapon_sound = play_building_weapon_sound;
    weapon_sound_hooks.stop_unit_sound_slot = stop_unit_sound_slot;
    game_start_hooks.area_sound = [](int32_t area, const std::string& sound) { start_area_sound(area, sound); };
    game_start_hooks.close_presentation = [] { close_game_sounds(); };
    // The error report names the speech title (once per program).
    static bool title_facts_added = false;
    // Report sources are added, not assigned, and clear_sound_hooks removes none, so installing
    // the hooks again must not add a second one.
    if (!title_facts_added) {
        title_facts_added = true;
        add_error_report_source([](ErrorReportFacts& facts) {
            facts.last_title_ident = last_title_ident;
            facts.last_title_unit = last_title_unit;
            facts.last_title_radio = last_title_radio;
            facts.last_title = last_title;
        });
    }
}

// Undoes the assignments of install_sound_hooks, so a hook added there needs its counterpart here.
// weapon_sound_hooks is emptied as a whole, and the error report source stays registered.
void clear_sound_hooks() {
    mission_loader_hooks.mount_sound_pak = nullptr;
    mission_loader_hooks.load_env_sounds_for_map = nullptr;
    zuve_presentation_hooks.play_sound = nullptr;
    zuve_presentation_hooks.play_dialog_sound = nullptr;
    zuve_presentation_hooks.stop_all_sounds = nullptr;
    zuve_presentation_hooks.speak_line = nullptr;
    zuve_presentation_hooks.play_radio_click = nullptr;
    zuve_presentation_hooks.music_is_playing = nullptr;
    zuve_wait_hooks.sound_playing = nullptr;
    speech_playing_hook = nullptr;
    presentation_hooks.update_music = nullptr;
    presentation_hooks.environment_sound_step = nullptr;
    presentation_hooks.stop_current_speech = nullptr;
    presentation_hooks.update_speech_title = nullptr;
    presentation_hooks.play_unit_exclamation = nullptr;
    hit_hooks.reaction = nullptr;
    hit_hooks.special_sound = nullptr;
    hit_hooks.voice_playing = nullptr;
    hit_hooks.building_sounds = nullptr;
    sight_hooks.exclamation = nullptr;
    unit_step_hooks.exclamation = nullptr;
    unit_step_hooks.detection_sound = nullptr;
    person_reaction_hook = nullptr;
    unit_hooks.cancel_unit_sounds = nullptr;
    weapon_sound_hooks = {};
    game_start_hooks.area_sound = nullptr;
    game_start_hooks.close_presentation = nullptr;
}

}  // namespace vnta
