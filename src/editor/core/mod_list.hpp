#pragma once
// The mods the editor can work on: the list the mod picker shows, read from the ini files in the
// program folder's "mods\", and the mod creator's rules for a new mod's names and files. No Qt:
// the forms (editor/mod_forms) only show and apply what this decides. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vnta::editor {

// One mod of the picker: the short name is the ini file's name without ".ini", which is also the
// name of the mod's folder below "mods\"; the display name is the ini's value "Mod" of "Main".
struct TModInfo {
    std::string short_name;    // as on disk (bytes of the file name)
    std::string display_name;  // as in the ini file (8-bit text)
};
using TModList = std::vector<TModInfo>;

// The list the picker shows, rebuilt by build_mod_list; its size is the Part's counter.
extern TModList mod_list;

// True when "<program folder>\mods\" holds at least one file named "*.ini" (any case).
bool mods_exist();
// Empties mod_list and fills it from the "*.ini" files of "<program folder>\mods\", in name order:
// a file without a "Mod" value is shown as "MOD " + its index from 0; a file named only ".ini" is
// left out.
void build_mod_list();

// The short name without the characters a short name may not hold: blank, ! " # $ % & ( ) * @ ^ ~
// and the pound sign (U+00A3). Every other character stays, control characters too.
std::u16string remove_bad_name_chars(std::u16string_view text);

// What the creator does with the typed fields.
struct tnewmod {
    std::u16string name;        // "Mod Name"
    std::u16string short_name;  // the folder name, at most 20 characters
    std::u16string version;     // "Version"
    std::u16string menu_music;  // "Menu Music", may be empty
};
enum class mod_creation : uint8_t {
    created,
    bad_characters,      // "Short Name contained bad characters. Bad characters removed."
    invalid_short_name,  // "Invalid Short Name"
};
inline constexpr std::u16string_view bad_characters_text =
    u"Short Name contained bad characters. Bad characters removed.";
inline constexpr std::u16string_view invalid_short_name_text = u"Invalid Short Name";

// A filtered short name the creator accepts: one plain folder name below "mods\" (not empty, not
// "." or "..", no "\", "/", ":" and no control character), so that no mod lands outside "mods\".
bool is_acceptable_short_name(std::u16string_view short_name);

// The text of the new mod's ini file: section "Main" with "Mod", "Mod_Ver", "Mod_Music" (only
// when given), "Req_Ver" (the program's version) and an empty "Multi_Name"; 8-bit text.
std::string new_mod_ini_text(const tnewmod& mod, std::string_view program_version);

// The creator's "Create": filters the short name (bad_characters with the filtered text in
// `filtered`, nothing made), refuses an unacceptable or existing folder (invalid_short_name), else
// makes "mods\<short>\" with "Missions\" and its four groups and writes "mods\<short>.ini" beside
// the folder (atomically).
mod_creation create_mod(const tnewmod& mod, std::u16string& filtered);

}  // namespace vnta::editor
