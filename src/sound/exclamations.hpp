#pragma once
// Spoken exclamations: people answer when selected, acknowledge orders and comment on what happens
// to them. A situation type and its detail become one line: an exclamation definition, a variant
// and the speaker's voice give the WAV played in the speaker's speech slot and, when wanted, its
// translated text as the speech title. Random numbers come from stream 7 only, which the sync
// checksum leaves out. Main thread only.
#include <cstdint>
#include <string>

#include "world/unit_record.hpp"

namespace vnta {

// The single entry point: situation type 0..9 of the unit, with the caller's detail, force flag
// and task letter; decides whether anything is said and what.
void play_unit_exclamation(int32_t type, pjednotka unit, int32_t detail, bool force, uint8_t letter);
// Exclamation `number` said by the unit (a vehicle's driver or remote controller).
void speak_exclamation(int32_t number, pjednotka unit, bool force);
// The variant of the definition: 1..3 by its count of variant blocks, 0 for nothing (stream 7).
int32_t pick_exclamation_variant(int32_t number);
// The sound name of the exclamation in the voice ("CA-ARM-2"), following one redirect (number
// then names the final definition); empty when there is none.
std::string exclamation_sound_name(int32_t& number, int32_t voice);
// The name of the voice; empty when it is not listed.
std::string voice_folder_name(int32_t voice);
// Plays the line's file (or a silent timed line as long as the text) in the speaker's slot A.
void play_exclamation_file(pjednotka speaker, const std::string& key, const std::u16string& text, bool show_title);

}  // namespace vnta
