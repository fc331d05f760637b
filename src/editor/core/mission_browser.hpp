#pragma once
// The model of the two mission dialogs' browsers (open mission, save as): missions live in two
// levels of folders below the on-disk "Missions\", the groups and one folder per mission in a
// group. The model lists the folders, knows the level, the group and the selection, gives the
// buttons' states and does what the buttons do; the forms (editor/open_mission, editor/save_as)
// only show it. The questions it asks go through the platform's query and the editor's input box.
// No Qt. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vnta::editor {

struct tmissionbrowser {
    int32_t level = 0;    // 0: the groups; 1: the missions of `group`
    std::string group;    // the group folder with its backslash ("__AM\"); empty at level 0
    std::vector<std::string> entries;  // level 0: the groups; level 1: ".." and the missions
    int32_t selected = -1;             // the entry chosen, -1 for none
    int32_t restore_index = -1;        // the group's entry to choose again after "Up"

    // The chosen entry, empty for none.
    std::string selected_entry() const;
    // The chosen entry is a mission (level 1, not "..").
    bool mission_selected() const;
};

// Showing: the current mission's group (split at its first backslash) when that folder exists
// (level 1), else the groups (level 0); the list is filled.
void browser_show(tmissionbrowser& b, std::string_view current_mission);
// Lists the folders of the level (sorted by name); at level 1 ".." comes first and nothing is
// chosen.
void browser_fill(tmissionbrowser& b);
// The chosen group becomes the group (level 1).
void browser_enter(tmissionbrowser& b);
// Back to the groups (level 0), the group left chosen.
void browser_up(tmissionbrowser& b);

// TFOpenMission's buttons after every change: "&Remove" and "&Duplicate as" need a mission chosen
// (not "..").
struct topenbuttons {
    std::u16string open_caption;  // "&ChDir" at level 0, "&Open" at level 1
    bool open = false, remove = false, duplicate = false, new_mission = false, up = false;
    std::u16string label;  // "Directory: None Selected" or "Directory: " + the group
};
topenbuttons open_mission_buttons(const tmissionbrowser& b);

// "&ChDir" / "&Open" (also a double click and Enter): at level 0 the chosen group is entered; at
// level 1 ".." goes up and a mission becomes `result` (group + entry): true, the dialog closes.
bool open_mission_open(tmissionbrowser& b, std::string& result);
// "&New": asks for a name ("Creating new mission...", "Mission Name: " + the group) until it is
// cancelled or gives a name that is left after the filter and that no entry has (letter case
// ignored); makes its folder ("new_mission: Can't create " + the path when that fails) and makes
// it the editor's current mission. True when it was made (the dialog closes with 100).
bool open_mission_new(tmissionbrowser& b);
// "&Remove": asks "Really remove misson " + mission + " ?" (No is the default); on Yes the mission
// moves to the removed missions of the backup tree and the browser is shown again.
void open_mission_remove(tmissionbrowser& b, std::string_view current_mission);
// "&Duplicate as": asks for the new name ("Duplicating mission '" + mission + "'...", "New Mission
// Name:", starting with the mission's name), checked as for "&New"; copies the mission's folder to
// it in the same group, shows the browser again and chooses the copy.
void open_mission_duplicate(tmissionbrowser& b, std::string_view current_mission);

// TFSaveAs's buttons after every change.
struct tsaveasbuttons {
    bool up = false, new_directory = false, save = false;
    std::string directory;  // EdDir: the group, empty at level 0
};
tsaveasbuttons save_as_buttons(const tmissionbrowser& b, std::u16string_view name);
// "New directory": asks for a group name ("New directory", "New directory: "); the filtered name
// (nothing when it is left empty) becomes a folder of "Missions\" when it is not there yet, and the
// list is filled again.
void save_as_new_directory(tmissionbrowser& b);
// The mission "&Save" names: the group followed by the typed name. A name that the filter of the
// mission dialogs changes, or an empty one, is refused: nothing, and `name` then holds the
// filtered text for the field.
std::optional<std::string> save_as_target(const tmissionbrowser& b, std::u16string& name);

}  // namespace vnta::editor
