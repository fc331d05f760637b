#pragma once
// Services several screens and the simulation share: the values a unit would have with a given
// person inside (the team-selection and production screens, the group commands), the strength
// figures of a side (sampled by the side statistics), the one-time hints of a profile, the
// three-number order string of the multiplayer layer, and the translated forms of person names
// and other named texts. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/unicode_string_list.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Speed, armour, sight and weapon range, and the attack values against target kinds 1..3
// (element 0 unused).
struct tunitproperties {
    int32_t speed = 0;
    int32_t armour = 0;
    int32_t sight = 0;
    int32_t range = 0;
    std::array<int32_t, 4> attack{};
    bool operator==(const tunitproperties&) const = default;
};

// The scratch record the current preview works on (one of scratch_person, scratch_vehicle,
// scratch_building; nil before the first preview).
extern pjednotka scratch_unit;

// The unit's derived values; the attack values are its attack strengths, 0 when its weapon range
// is 0. A unit of another kind (or none) gives zeros.
tunitproperties get_unit_properties(pjednotka unit);

// The values `unit` would have with a person of the traits of `traits` inside (driver of a manual
// or ridden vehicle, operator of a remote one, the only occupant of a building), or those of the
// person alone when `unit` is nil. The person takes `class_override` as his class when that is
// not 0. Side, nation, sex, class, attributes, skills and attack mode are read from `traits`.
// Only the scratch records change; the world is left as it is.
tunitproperties imagine_unit_properties(pjednotka unit, const tclovek* traits, int32_t class_override);

// ---- Side strength ----
// Health thresholds by nation 1..3 (element 0 unused), set by every side_strength call.
extern std::array<int16_t, 4> strength_upper_threshold;
extern std::array<int16_t, 4> strength_lower_threshold;

struct tsidestrength {
    int32_t people = 0;
    int32_t vehicles = 0;
    int32_t buildings = 0;
};
// The three strength figures of the side over its placed units, 0..65535; a larger one is -1.
tsidestrength side_strength(int32_t side);

// ---- Orders ----
// Queues the game string: the tick as six digits, ">", "+", then a, b and c as four digits each
// followed by a blank.
void queue_plus_game_string(int32_t a, int32_t b, int32_t c);
// The same text without queueing it.
std::string plus_game_string(int32_t tick, int32_t a, int32_t b, int32_t c);

// ---- Hints ----
inline constexpr int32_t common_hint_count = 15;
// The names of common hints 1..15 (element 0 unused): "+" passes on to the next entry, "-" is
// never shown.
extern const std::array<std::u16string_view, common_hint_count + 1> common_hint_names;
// The most groups of weapon hints (14 weapons each) the profile keeps.
inline constexpr int32_t weapon_hint_group_size = 14;

// Campaigns\hints.wri, loaded with a mission; the hints stay silent while it is not loaded.
extern TUnicodeStringList hints_text;
extern bool hints_text_loaded;
// Loads the hints text (a missing file leaves it unloaded).
void load_hints_text();
// The block of a key in the hints text: the lines after the key line (compared upper-cased and
// trimmed) up to "---", joined as shown on screen. A line starting "//" continues with the block
// of the key it names (at most 16 such hops). Empty when the key is missing.
std::u16string hint_block_text(const TUnicodeStringList& text, std::u16string_view key);

// How a hint reaches the screen; empty until the in-game screen installs it.
extern void (*show_hint_text_hook)(const std::u16string& text);

// Shows common hint n once per profile (its bit in common_hints_shown, written at once to
// "GO_CommonHints"); the text is also logged (kind 1, jump 4).
void show_common_hint(int32_t n);
// The same for weapon w with the mask of its group ("GO_WeaponHints" + group number).
void show_weapon_hint(int32_t w);

// ---- Named texts ----
// Texts\BNames.wri, Texts\CharName.wri, Texts\MultiDesc.wri and, for Japanese texts, the three
// name lists (a key line, then the line of its text). Read on first use and again when the
// language changes; a missing list reads as empty.
struct tnametexts {
    bool loaded = false;
    bool japanese = false;
    TUnicodeStringList bnames, char_names, multi_desc, surnames, male_names, female_names;
};
tnametexts& name_texts();
// Forgets the lists (they are read again on the next use).
void reset_name_texts();
// "@" and a digit: the player names of that side; otherwise the line after the key in the
// building names, its leading blanks, tabs, line breaks and NULs removed; empty when missing.
std::u16string bname_text(std::u16string_view key);
std::u16string localize_person_name(std::u16string_view name);
// The line after the key in Texts\MultiDesc.wri, else the key.
std::u16string lookup_translated_text(std::u16string_view key);

}  // namespace vnta
