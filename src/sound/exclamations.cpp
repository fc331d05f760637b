/*
 * Turns a situation of a unit into at most one spoken line. play_unit_exclamation filters by game
 * state and the unit's condition and picks a line number; speak_exclamation finds the person who
 * talks, the sound name for the voice and the text; play_exclamation_file starts the sound. The
 * speaker's slot A holds that sound and doubles as the busy mark that holds back further lines.
 * last_title_ident and dialog_speaker are shared with the dialogue code, so exclamations give way
 * to dialogue.
 */
#include "sound/exclamations.hpp"

#include <algorithm>
#include <string>

#include "base/random_streams.hpp"
#include "base/services.hpp"
#include "platform/text_encoding.hpp"
#include "script/script_presentation.hpp"
#include "sim/value_previews.hpp"
#include "sound/game_sounds.hpp"
#include "sound/sound_system.hpp"
#include "world/def_sounds.hpp"
#include "world/def_texts.hpp"
#include "world/game_globals.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "world/unit_predicates.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {

namespace {

bool slot_a_plays(pjednotka u) {
    return u && sound_system && u->sound_slots[sound_slot_a] >= 0 && sound_system->IsPlaying(u->sound_slots[sound_slot_a]);
}

const tdefexclamation* exclamation_def(int32_t number) {
    // Definitions are numbered from 1; callers take a null result as "no line".
    if (number < 1 || number > def_exclamations_last) return nullptr;
    return &def_exclamations[static_cast<size_t>(number)];
}

// A person with health above 250 who is not knocked out, or any other unit.
bool fit(pjednotka u) { return !is_person(u) || (u->hp > 250 && u->stun_ticks == 0); }

size_t task_count_up_to_two(pjednotka u) {
    size_t n = 0;
    // The caller distinguishes none, one and more, so the walk can stop at the second task.
    for (const ttasknode* t = u->tasks; t && n < 2; t = t->next) ++n;
    return n;
}

// Exclamation 0 (none) or the number for a type-0 reaction of a person.
int32_t person_selection_reply(pjednotka p) {
    // The letter of the first task takes precedence over the place where the person sits.
    if (p->tasks) {
        const uint8_t l = p->tasks->letter;
        if (l == '%' || l == '&' || l == 'A' || l == '|') return 2;
    }
    if (p->inside && is_vehicle(p->inside)) return 3;
    if (p->inside && is_building(p->inside)) return 5;
    return 1;
}

void selection_reply(pjednotka u) {
    if (is_person(u)) {
        speak_exclamation(person_selection_reply(u), u, false);
    } else if (is_vehicle(u)) {
        // The answer comes from whoever is in control; other control values, or an empty seat,
        // stay silent.
        if (u->control == 2 && u->remote_driver) {
            speak_exclamation(4, u->remote_driver, false);
        } else if (u->control == 1 && u->driver) {
            speak_exclamation(3, u->driver, false);
        }
    } else if (is_building(u) && u->occupant_count > 0) {
        // Occupants are stored from index 1, and capping the count keeps the pick inside the
        // array: with 3 occupants a draw of 0 to 2 becomes 1 to 3.
        const int32_t count = std::min<int32_t>(u->occupant_count, static_cast<int32_t>(max_occupants));
        const int32_t pick = random_stream_7(count) + 1;
        speak_exclamation(5, u->occupants[static_cast<size_t>(pick)], false);
    }
}

int32_t order_reply(uint8_t letter, bool& force) {
    // `force` is raised for the first group of letters alone; in speak_exclamation it lets voices
    // 101 and 201 speak.
    force = false;
    switch (letter) {
        case '*':
        case 'A':
        case 'p':
        case '|': force = true; return 9;
        case 'B': return 10;
        case 'M':
        case 'a': return 7;
        case 'T': return 13;
        case 'i': return 12;
        case 'l': return 11;
        default: return 6;
    }
}

void work_event(pjednotka u, int32_t detail) {
    switch (detail) {
        case 3:
            // Draws run from 0 to 99, so <= 29 is a chance of 30 percent.
            if (!u->tasks && random_stream_7(100) <= 29) speak_exclamation(16, u, false);
            return;
        case 4: speak_exclamation(24, u, true); return;
        case 5: speak_exclamation(26, u, true); return;
        case 6: speak_exclamation(25, u, true); return;
        case 8: speak_exclamation(28, u, true); return;
        case 9: speak_exclamation(27, u, true); return;
        case 10:
        case 11: speak_exclamation(20, u, true); return;
        case 12: speak_exclamation(23, u, true); return;
        case 13: speak_exclamation(21, u, true); return;
        case 14: speak_exclamation(22, u, true); return;
        case 15: speak_exclamation(18, u, false); return;
        case 16:
            if (random_stream_7(100) <= 29) speak_exclamation(17, u, false);
            return;
        default: return;
    }
}

void periodic_remark(pjednotka u, int32_t detail, bool force) {
    const int64_t tick = game_tick, id = u->id;
    // Adding a multiple of the id spreads the units over different ticks. With 34 * id and a
    // period of 35, unit 1 is due at ticks 1, 36 and 71, unit 2 at ticks 2, 37 and 72.
    const auto every = [&](int64_t offset, int64_t period) { return (tick + offset) % period == 0; };
    switch (detail) {
        case 29:
            // `force` skips both the tick test and the draw. Otherwise a number is drawn on due
            // ticks alone, because && stops at the first false test.
            if (force || (every(34 * id, 35) && random_stream_7(100) <= 9)) speak_exclamation(48, u, true);
            return;
        case 30: speak_exclamation(49, u, true); return;
        case 31:
            if (force || (every(id, 140) && random_stream_7(100) <= 39)) speak_exclamation(50, u, true);
            return;
        case 32:
        case 33:
            if (force || (every(34 * id, 350) && random_stream_7(100) <= 39))
                speak_exclamation(detail == 32 ? 51 : 52, u, true);
            return;
        case 34:
            if (force || (every(34 * id, 525) && random_stream_7(100) <= 1)) speak_exclamation(38, u, false);
            return;
        case 35: speak_exclamation(53, u, true); return;
        default: return;
    }
}

}  // namespace

void play_unit_exclamation(int32_t type, pjednotka unit, int32_t detail, bool force, uint8_t letter) {
    // Gates: loading, the mute switches and the first ticks; a blocking dialog line; speakers;
    // one line at a time.
    if (world_loading) return;
    // forced_wound_flag lifts the bulk mute and none of the other switches.
    if (editor_edit_mode || (bulk_mute_flag && !forced_wound_flag) || exclamation_switches.exclamations_off ||
        (!exclamation_switches.video_exclamations_on && (stop_talking || ingame_video)) || game_tick < 10) {
        return;
    }
    if (dialog_speaker != 0) {
        // The block ends by itself: a speaker who is gone or whose slot A has fallen silent holds
        // nobody back.
        if (pjednotka blocker = unit_by_id(dialog_speaker); blocker && slot_a_plays(blocker)) return;
    }
    if (!unit) return;
    if (is_person(unit)) {
        const uint8_t t = human_class_type(unit);
        if (t < 1 || t > 6) return;
    }
    // A person who is still talking may finish, except for type 8, whose line replaces the running
    // one in play_exclamation_file. Vehicles and buildings pass this test even if their speaker is
    // talking.
    if (type != 8 && is_person(unit) && slot_a_plays(unit)) return;

    const bool ok = fit(unit);
    switch (type) {
        case 0:
            if (ok) selection_reply(unit);
            return;
        case 1: {
            if (!unit->plan_flag) return;
            const size_t tasks = task_count_up_to_two(unit);
            // An unfit person can still acknowledge an order when exactly one task is queued;
            // detail 2 passes whatever the queue holds.
            if (!((ok && tasks == 0) || tasks == 1 || detail == 2)) return;
            bool forced = false;
            const int32_t number = order_reply(letter, forced);
            speak_exclamation(number, unit, forced);
            return;
        }
        case 2:
            if (ok) work_event(unit, detail);
            return;
        case 3:
            if (ok) speak_exclamation(8, unit, false);
            return;
        case 4:
            if (ok && is_person(unit)) {
                const int32_t number = unit->class_ == 1   ? 30
                                       : unit->class_ == 5 ? 31
                                       : unit->class_ == 8 ? 33
                                       : unit->class_ == 9 ? 32
                                                           : 29;
                speak_exclamation(number, unit, true);
            }
            return;
        case 5:
            if (ok && is_person(unit) && detail >= 20 && detail <= 23) {
                // Indexed by detail - 20, and the numbers are not in rising order: detail 21 gives
                // 46 and detail 22 gives 45.
                static constexpr int32_t skill_lines[4] = {44, 46, 45, 47};
                speak_exclamation(skill_lines[detail - 20], unit, true);
            }
            return;
        case 6:
            if (ok && detail >= 24 && detail <= 28) {
                static constexpr int32_t sight_lines[5] = {41, 40, 39, 43, 42};
                speak_exclamation(sight_lines[detail - 24], unit, true);
            }
            return;
        case 7:
            // Here `force` lets an unfit person speak; for type 9 it does not, since fitness is
            // tested first there.
            if (!ok && !force) return;
            if (detail == 3) {
                speak_exclamation(34, unit, true);
            } else if (is_person(unit) && detail >= 17 && detail <= 19) {
                speak_exclamation(35 + (detail - 17), unit, true);
            }
            return;
        case 8:
            // The id shifts the phase, so a unit gets one chance in every 30 ticks, and then
            // speaks in half of the cases.
            if (ok && unit->plan_flag && (int64_t(game_tick) + unit->id) % 30 == 0 && random_stream_7(100) < 50)
                speak_exclamation(15, unit, false);
            return;
        case 9:
            if (ok) periodic_remark(unit, detail, force);
            return;
        default: return;
    }
}

void speak_exclamation(int32_t number, pjednotka unit, bool force) {
    pjednotka speaker = unit;
    if (speaker && is_vehicle(speaker)) {
        if (speaker->driver) {
            speaker = speaker->driver;
        } else if (speaker->remote_driver) {
            speaker = speaker->remote_driver;
        }
    }
    // A vehicle with neither driver nor remote driver is still its own speaker here and is dropped
    // by this test.
    if (!speaker || !is_person(speaker)) return;
    if (!force && (speaker->voice == 101 || speaker->voice == 201)) return;
    // This call can change `number` to that of a redirect's target, so it must run before the
    // definition is looked up: enemy, display and log are then those of the target.
    const std::string name = exclamation_sound_name(number, speaker->voice);
    const tdefexclamation* def = exclamation_def(number);
    if (!def) return;
    // Side 0 does not count as your own, even when your_side is 0; its people need a line marked
    // `enemy`.
    if (!((speaker->side != 0 && speaker->side == your_side) || def->enemy)) return;
    // An exclamation takes the title only while no other title is running, so it cannot replace
    // the text of a dialogue line.
    const bool show_title = def->display && last_title_ident == -1;
    if (name.empty()) return;
    const std::string key = "EX_" + name;
    // Without a text the sound still plays, but nothing goes to the console.
    const tExclamationsText* found = find_exclamation_text(key);
    const std::u16string text = found ? found->text : std::u16string();
    play_exclamation_file(speaker, key, text, show_title);
    if (!text.empty() && def->log) {
        post_console_message(platform::wide_to_ansi(localize_person_name(platform::ansi_to_wide(speaker->name))) +
                             ": " + platform::wide_to_ansi(text));
    }
}

int32_t pick_exclamation_variant(int32_t number) {
    const tdefexclamation* def = exclamation_def(number);
    if (!def) return 0;
    // Draws are 0 to 99. Two blocks share them as 0..66 and 67..99, that is 67 and 33 percent;
    // three blocks as 0..49, 50..82 and 83..99, that is 50, 33 and 17 percent.
    switch (def->group_count) {
        case 1: return 1;
        case 2: return random_stream_7(100) <= 66 ? 1 : 2;
        case 3: {
            const int32_t r = random_stream_7(100);
            return r < 50 ? 1 : r <= 82 ? 2 : 3;
        }
        default: return 0;
    }
}

std::string voice_folder_name(int32_t voice) { return std::string(voice_name(voice)); }

std::string exclamation_sound_name(int32_t& number, int32_t voice) {
    const std::string vname = voice_folder_name(voice);
    if (vname.empty()) return {};
    int32_t v = pick_exclamation_variant(number);
    if (v == 0) return {};
    // Not null here, because an unknown number has already given variant 0 above.
    const tdefexclamation* def = exclamation_def(number);
    const auto& block = def->groups[static_cast<size_t>(v)];
    size_t position = 0;
    for (size_t i = 1; i <= exclamation_items_last; ++i) {
        if (block[i].voice == voice) {
            position = i;
            break;
        }
    }
    if (position == 0) return {};
    std::string name;
    // `next` is 0 when the definition has its own recording; otherwise it is the number of the
    // definition to use instead.
    if (const int32_t r = block[position].next; r == 0) {
        name = def->code;
    } else {
        if (r > def_exclamations_count || r > def_exclamations_last) return {};
        number = r;
        // The target may have another count of variant blocks, so the variant is drawn again.
        v = pick_exclamation_variant(r);
        if (v == 0) return {};
        const tdefexclamation& target = def_exclamations[static_cast<size_t>(r)];
        // The target is read at the position found in the first definition, without a new search
        // for the voice. A target that redirects again gives no name, so a chain cannot run in
        // circles.
        if (target.groups[static_cast<size_t>(v)][position].next != 0) return {};
        name = target.code;
    }
    if (name.empty()) return {};
    return name + "-" + vname + "-" + std::to_string(v);
}

void play_exclamation_file(pjednotka speaker, const std::string& key, const std::u16string& text, bool show_title) {
    if (stop_talking || !speaker || !is_person(speaker)) return;
    int32_t& slot = speaker->sound_slots[sound_slot_a];
    // The old line is cut, not faded, so one person's lines do not overlap.
    if (slot_a_plays(speaker)) stop_unit_sound(slot, true);
    const char* folder = speaker->nation == 1 || speaker->nation == 2 ? "AM\\Exclamations\\"
                         : speaker->nation == 3                       ? "RU\\Exclamations\\"
                                                                      : "Nature\\";
    std::string name = folder + key;
    resolve_dialog_file(name);
    int32_t id = 0;
    if (!dialog_sound_exists(name)) {
        // A timed silence stands in for the recording and keeps slot and title busy. Thirty
        // characters last 70 * 30 + 1000 = 3100 ms; the length cap keeps the product within 32
        // bits.
        id = sound_system ? sound_system->AddTimedSound(static_cast<int32_t>(70 * std::min<size_t>(text.size(), 10000000) + 1000)) : 0;
    } else if (speaker->side == your_side) {
        id = sound_system ? sound_system->PlaySound(name + ".wav", false, VolumeSpeech, false) : 0;
    } else {
        // People of other sides are heard from their place on the map and at the effects volume,
        // unlike your own, who are equally loud everywhere.
        int32_t x = 0, y = 0;
        unit_sound_position(speaker, x, y);
        id = sound_system ? sound_system->PlayAt(name + ".wav", x, y, false, VolumeEffects, false) : 0;
    }
    slot = id;
    if (show_title) set_speech_title(id, speaker, text, false);
    // A line that got this far ends the block left by an earlier dialogue line.
    dialog_speaker = 0;
}

}  // namespace vnta
