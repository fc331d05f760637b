/*
 * Reads the explosions, exclamations, voices and music tracks into fixed tables whose element 0 is
 * unused, and finds a voice's name by its number. Explosions, voices and tracks are appended, each
 * taking the next free element, while an exclamation is placed by the number its EXCL gives. Every
 * reader tests for a full table before it writes and stops at its own END_OF_ word. The counts set
 * here tell how far a table is filled, since entries beyond them are not cleared.
 */
#include "world/def_sounds.hpp"

#include "world/def_data_names.hpp"
#include "world/definition_loader.hpp"

namespace vnta {

std::array<tdefexplosion, def_explosions_last + 1> def_explosions;
int32_t def_explosions_count = 0;
std::array<tdefexclamation, def_exclamations_last + 1> def_exclamations;
int32_t def_exclamations_count = 0;
std::array<tdefvoice, def_voices_last + 1> def_voices;
int32_t def_voices_count = 0;
std::array<tdefmusic, def_music_last + 1> def_music;
int16_t def_music_count = 0;
std::array<std::array<int16_t, music_groups_last + 1>, music_groups_last + 1> def_music_counts{};

// Compares the number stored in each voice, not its position in the table, so of two voices with
// the same number the earlier wins. The view points into def_voices and must not be kept across
// another reading of VOICES.
std::string_view voice_name(int32_t number) {
    for (int32_t i = 1; i <= def_voices_count && i <= def_voices_last; ++i)
        if (def_voices[static_cast<size_t>(i)].number == number) return def_voices[static_cast<size_t>(i)].name;
    return {};
}

void read_explosions_section() {
    constexpr std::string_view section = "EXPLOSIONS";
    def_explosions_count = 0;
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_EXPLOSIONS") return;
        // The keywords other than NAME fill the latest explosion (the unused entry 0 before any).
        tdefexplosion& latest = def_explosions[static_cast<size_t>(def_explosions_count)];
        if (word == "NAME") {
            // The count grows by one at a time from 0, so testing for equality is enough to keep
            // the index inside the table.
            if (def_explosions_count == def_explosions_last)
                definition_error("More than " + std::to_string(def_explosions_last) + " explosions in EXPLOSIONS",
                                 gameinit_file.line);
            ++def_explosions_count;
            // Indexed anew because `latest` was bound before the count rose and still means the
            // previous explosion.
            def_explosions[static_cast<size_t>(def_explosions_count)].name = read_data_name_word("NAME", section);
        } else if (word == "SPEED") {
            latest.speed = gameinit_int();
        } else if (word == "SOUND") {
            latest.sound = read_data_name_word("SOUND", section);
        } else if (word == "TYPE") {
            // A count comes first, then that many type numbers: TYPE 2 1 4 sets flags 1 and 4.
            const int32_t n = read_checked_int("TYPE", section, 0, explosion_types_last);
            // Clearing first makes a repeated TYPE replace the earlier flags instead of adding to
            // them.
            latest.types = {};
            for (int32_t i = 0; i < n; ++i)
                latest.types[static_cast<size_t>(read_checked_int("TYPE", section, 1, explosion_types_last))] = true;
        } else {
            unexpected_identifier(word, section);
        }
    }
}

void read_exclamations_section() {
    constexpr std::string_view section = "EXCLAMATIONS";
    int32_t current = 1;
    int32_t group = 1;
    int32_t item = 1;
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_EXCLAMATIONS") break;
        tdefexclamation& e = def_exclamations[static_cast<size_t>(current)];
        if (word == "EXCL") {
            // Only the number changes here; `e` is bound to the new record on the next turn of the
            // loop. The record itself is not cleared.
            current = read_checked_int("EXCL", section, 1, def_exclamations_last);
        } else if (word == "NAME") {
            e.code = gameinit_word().substr(0, 2);
        } else if (word == "LOG") {
            e.log = gameinit_int() != 0;
        } else if (word == "DISPLAY") {
            e.display = gameinit_int() != 0;
        } else if (word == "ENEMY") {
            e.enemy = gameinit_int() != 0;
        } else if (word == "FADE") {
            e.fade = gameinit_int() != 0;
        } else if (word == "HINT") {
            e.hint = gameinit_int() != 0;
        } else if (word == "PROB") {
            group = read_checked_int("PROB", section, 1, exclamation_groups_last);
            // Items carry no number in the file: their place follows from their order after PROB.
            item = 1;
            // An exclamation gives its groups from 1: a later section that repeats it starts
            // them again rather than adding to the groups of the first.
            if (group == 1) {
                e.group_count = 0;
                for (auto& g : e.groups) g = {};
            }
            // The count follows the PROB keywords, not their numbers. PROB 1, 2, 3 brings it to 3,
            // and a further PROB is an error unless it is PROB 1, which has just set the count
            // back to 0.
            if (e.group_count >= exclamation_groups_last)
                definition_error("More than " + std::to_string(exclamation_groups_last) + " PROB groups of EXCL " +
                                     std::to_string(current) + " in EXCLAMATIONS",
                                 gameinit_file.line);
            ++e.group_count;
        } else if (word == "ITEM") {
            // Tested before the slot is taken, as `item` already stands one past the last item
            // stored.
            if (item > exclamation_items_last)
                definition_error("More than " + std::to_string(exclamation_items_last) + " items in PROB " +
                                     std::to_string(group) + " of EXCL " + std::to_string(current) +
                                     " in EXCLAMATIONS",
                                 gameinit_file.line);
            texclamationitem& slot = e.groups[static_cast<size_t>(group)][static_cast<size_t>(item)];
            // The voice stands before the following exclamation in the file, so these two reads
            // must keep their order.
            slot.voice = static_cast<uint8_t>(gameinit_int());
            slot.next = static_cast<uint8_t>(gameinit_int());
            ++item;
        } else {
            unexpected_identifier(word, section);
        }
    }
    // Follows the last EXCL, not the highest: ending on EXCL 41 gives 40, and a section without
    // EXCL gives 0.
    def_exclamations_count = current - 1;
}

void read_voices_section() {
    // Counted locally and stored only at END_OF_VOICES, so voice_name goes by the old count until
    // the section is complete.
    int32_t count = 0;
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_VOICES") break;
        if (word != "ITEM") unexpected_identifier(word, "VOICES");
        if (count == def_voices_last)
            definition_error("More than " + std::to_string(def_voices_last) + " voices in VOICES", gameinit_file.line);
        // Raising the count before indexing puts the first voice in element 1.
        tdefvoice& voice = def_voices[static_cast<size_t>(++count)];
        voice.number = static_cast<uint8_t>(gameinit_int());
        voice.name = gameinit_word().substr(0, voice_name_max);
    }
    def_voices_count = count;
}

void read_music_section() {
    constexpr std::string_view section = "MUSIC";
    def_music_count = 0;
    // The tallies are only ever added to below, so a second reading would count on top of the
    // first without this.
    for (auto& row : def_music_counts) row.fill(0);
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_MUSIC") return;
        if (word != "WAV") unexpected_identifier(word, section);
        if (def_music_count == def_music_last)
            definition_error("More than " + std::to_string(def_music_last) + " tracks in MUSIC", gameinit_file.line);
        tdefmusic& track = def_music[static_cast<size_t>(++def_music_count)];
        // Group and kind are limited to 0..5 here because both index def_music_counts below.
        track.group = static_cast<uint8_t>(read_checked_int("WAV group", section, 0, music_groups_last));
        track.kind = static_cast<uint8_t>(read_checked_int("WAV kind", section, 0, music_groups_last));
        track.file_name = read_data_name_word("WAV", section);
        // Counted last, once the whole track is read. Three tracks of group 2 and kind 1 make
        // def_music_counts[2][1] equal to 3.
        ++def_music_counts[track.group][track.kind];
    }
}

}  // namespace vnta
