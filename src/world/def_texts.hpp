#pragma once
// Translated definition texts: the names players read (technologies, buildings, person classes,
// class bonuses, vehicle parts) and the subtitles of spoken exclamations, from six UTF-16 lists
// "data\gameinit\" + name + ".wri" in the language variant of the data. Each list is a sequence
// of groups of words (blanks separate words, double quotes hold blanks, braces hold comments):
//
//   Exclamations   key text              the pair is added; the list is kept sorted by key
//   TechNames      number text           def_tech_texts[number]
//   BuildNames     number text           def_building_texts[number]
//   PeopleNames    number text           def_class_texts[number]
//   BonusNames     number text           def_bonus_texts[number]
//   VehicleNames   part number text      def_vehicle_texts[part][number]; the part word is
//                                        Chassis 0, Engine 1, Control 2 or Weapon 3 (another word
//                                        keeps the part of the group before, Chassis at first)
//
// A missing list reads as empty. A number that is no integer fails with EConvertError, one
// outside its table with EReadException naming the list and the line.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_file.hpp"

namespace vnta {

// The lists in the order the loader reads them.
inline constexpr std::array<std::string_view, 6> definition_text_list_names = {
    "Exclamations", "TechNames", "BuildNames", "PeopleNames", "BonusNames", "VehicleNames"};

inline constexpr int32_t def_tech_texts_last = 72;      // by technology number
inline constexpr int32_t def_building_texts_last = 50;  // by building kind
inline constexpr int32_t def_class_texts_last = 30;     // by person class number
inline constexpr int32_t def_bonus_texts_last = 10;     // by the bonus text numbers of classes
inline constexpr int32_t def_vehicle_parts_last = 4;    // 0 chassis, 1 engine, 2 control, 3 weapon
inline constexpr int32_t def_vehicle_texts_last = 100;  // by part number
// The language text that replaces engine text 0 after VehicleNames is read.
inline constexpr int32_t no_engine_text_number = 472;

// The subtitle of one exclamation.
struct tExclamationsText {
    std::u16string text;
};
struct texclamationentry {
    std::string key;  // 8-bit
    tExclamationsText text;
};

// The subtitles, sorted by key without regard to ASCII case (keys that differ only in case are
// all kept, in file order).
extern std::vector<texclamationentry> def_exclamation_texts;
extern std::array<std::u16string, def_tech_texts_last + 1> def_tech_texts;
extern std::array<std::u16string, def_building_texts_last + 1> def_building_texts;
extern std::array<std::u16string, def_class_texts_last + 1> def_class_texts;
extern std::array<std::u16string, def_bonus_texts_last + 1> def_bonus_texts;
extern std::array<std::array<std::u16string, def_vehicle_texts_last + 1>, def_vehicle_parts_last + 1>
    def_vehicle_texts;

// The list being read.
extern TUniSoubor gameinit_texts;

// Reads one of the six lists by name (other names load and release the file and change nothing).
void read_definition_texts(std::string_view list_name);
// The same over the contents of a ".wri" file (byte-order mark first).
void read_definition_texts_bytes(std::string_view list_name, std::string_view bytes);

// The subtitle of a key, compared without regard to ASCII case; nullptr when none.
const tExclamationsText* find_exclamation_text(std::string_view key);

}  // namespace vnta
