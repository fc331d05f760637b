#pragma once
// The names of missions as the editor speaks of them: a mission is its group folder (a category
// such as "_default", "__AM" or "_Multiplayer"), a backslash and its own folder, relative to the
// mission folder "Missions\". Names a designer types become folder names: they pass the filter of
// the mission dialogs, which keeps them plain names of one folder. No Qt. Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace vnta::editor {

// The filter of typed mission and group names: leading blanks go, then every character other
// than the blank, "!", "-", the digits, the letters A to Z and a to z and "_" is dropped. What
// is left is a plain name of one folder (never "." or "..", no separator), or empty.
std::u16string filter_mission_name(std::u16string_view typed);
// The same as 8-bit text (the filter keeps ASCII characters only).
std::string filtered_mission_name(std::u16string_view typed);

// A mission name split at its first backslash: the group with its backslash ("_default\") and
// the mission folder; without a backslash the group is "default" (no backslash) and the name is
// the whole text.
struct tmodpath {
    std::string folder;
    std::string name;
    bool operator==(const tmodpath&) const = default;
};
tmodpath split_mod_path(std::string_view path);

// True when the list holds the name, letter case ignored (ASCII).
bool list_holds_name(const std::vector<std::string>& names, std::string_view name);

}  // namespace vnta::editor
