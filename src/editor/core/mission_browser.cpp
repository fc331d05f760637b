/*
 * Keeps one tmissionbrowser in step with the folders on disk. A change of level sets `level` and
 * `group` first and then calls browser_fill, which reads the disk again and resets the selection,
 * so a choice that must outlive the change is made after the fill. The button functions work out
 * their state from the model and change nothing. The open dialog's actions test the level or the
 * selection themselves and return without effect when it does not fit. open_mission_open hands the
 * mission back through `result`, while open_mission_new writes it to editor_state.
 */
#include "editor/core/mission_browser.hpp"

#include "editor/core/editor_dialogs.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/core/mission_folder.hpp"
#include "editor/core/mission_names.hpp"
#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "save/mission_loader.hpp"

namespace vnta::editor {

namespace fs = std::filesystem;

namespace {

std::u16string wide(std::string_view text) { return platform::ansi_to_wide(text); }

// `group` may come with its closing backslash, as the model keeps it, or bare, as
// save_as_new_directory passes it.
fs::path group_folder(std::string_view group) { return platform::resolve_path(missions_disk_folder(), group); }

std::vector<std::string> folders_of(const fs::path& folder) {
    std::vector<std::string> names;
    for (const platform::DirEntry& entry : platform::list_folder(folder))
        if (entry.is_folder) names.push_back(entry.name);
    return names;
}

// The names of the level's missions without "..".
std::vector<std::string> mission_entries(const tmissionbrowser& b) {
    std::vector<std::string> names;
    for (const std::string& entry : b.entries)
        if (entry != "..") names.push_back(entry);
    return names;
}

// Asks for a mission name until one is given that the filter leaves and no listed mission has;
// nothing on cancel.
std::optional<std::string> ask_mission_name(const tmissionbrowser& b, const std::u16string& caption,
                                            const std::u16string& prompt, const std::u16string& start) {
    // The names are gathered once, before the loop, since the entries do not change while the box
    // is open. A refused answer brings the box back with `start`, not with what was typed.
    const std::vector<std::string> taken = mission_entries(b);
    for (;;) {
        const std::optional<std::u16string> typed = input_box(caption, prompt, start);
        if (!typed) return std::nullopt;
        const std::string name = filtered_mission_name(*typed);
        if (!name.empty() && !list_holds_name(taken, name)) return name;
    }
}

}  // namespace

// Also empty for an index past the end, so callers test the returned text and need no range check
// of their own.
std::string tmissionbrowser::selected_entry() const {
    if (selected < 0 || static_cast<size_t>(selected) >= entries.size()) return {};
    return entries[static_cast<size_t>(selected)];
}

bool tmissionbrowser::mission_selected() const {
    const std::string entry = selected_entry();
    return level == 1 && !entry.empty() && entry != "..";
}

void browser_show(tmissionbrowser& b, std::string_view current_mission) {
    // The groups are the fallback: the fields are set for level 0 first, and only a group that is
    // found on disk turns them to level 1.
    b.level = 0;
    b.group.clear();
    b.restore_index = -1;
    const tmodpath parts = split_mod_path(current_mission);
    std::string group = parts.folder;
    if (!group.empty() && group.back() != '\\') group += '\\';
    // The name is tested before the disk is asked, so a group that is not a plain relative name is
    // never looked up.
    if (!current_mission.empty() && platform::is_plain_relative_name(group) &&
        platform::folder_exists(group_folder(group))) {
        b.level = 1;
        b.group = group;
    }
    browser_fill(b);
}

void browser_fill(tmissionbrowser& b) {
    b.entries.clear();
    b.selected = -1;
    if (b.level == 0) {
        b.entries = folders_of(missions_disk_folder());
        // The folders may have changed since the index was kept, so it is checked against the new
        // list. After browser_show it is -1 and nothing is chosen.
        if (b.restore_index >= 0 && static_cast<size_t>(b.restore_index) < b.entries.size()) b.selected = b.restore_index;
        return;
    }
    b.entries.push_back("..");
    for (std::string& name : folders_of(group_folder(b.group))) b.entries.push_back(std::move(name));
}

void browser_enter(tmissionbrowser& b) {
    if (b.level != 0) return;
    const std::string entry = b.selected_entry();
    if (entry.empty()) return;
    // Kept before browser_fill resets `selected` to -1. With entry 2, "__AM", chosen,
    // restore_index becomes 2 and the group "__AM\".
    b.restore_index = b.selected;
    b.level = 1;
    b.group = entry + "\\";
    browser_fill(b);
}

void browser_up(tmissionbrowser& b) {
    if (b.level != 1) return;
    // The bare name, "__AM" for "__AM\", has to be taken before the group is cleared.
    const std::string left = b.group.substr(0, b.group.size() - 1);
    b.level = 0;
    b.group.clear();
    browser_fill(b);
    // The match by name overrides the restored index, which is -1 when browser_show opened the
    // group directly and may point at another group when folders came or went meanwhile.
    for (size_t k = 0; k < b.entries.size(); ++k)
        if (platform::iequals_ascii(b.entries[k], left)) b.selected = static_cast<int32_t>(k);
}

topenbuttons open_mission_buttons(const tmissionbrowser& b) {
    topenbuttons buttons;
    const bool chosen = !b.selected_entry().empty();
    // True for ".." as well, because opening that entry is how the list goes up.
    buttons.open = chosen;
    if (b.level == 0) {
        buttons.open_caption = u"&ChDir";
        buttons.label = u"Directory: None Selected";
        return buttons;
    }
    buttons.open_caption = u"&Open";
    // ".." (Up) is no mission: nothing to remove or duplicate.
    buttons.remove = buttons.duplicate = b.mission_selected();
    buttons.new_mission = buttons.up = true;
    buttons.label = u"Directory: " + wide(b.group);
    return buttons;
}

bool open_mission_open(tmissionbrowser& b, std::string& result) {
    const std::string entry = b.selected_entry();
    if (entry.empty()) return false;
    if (b.level == 0) {
        browser_enter(b);
        return false;
    }
    if (entry == "..") {
        browser_up(b);
        return false;
    }
    result = b.group + entry;
    return true;
}

bool open_mission_new(tmissionbrowser& b) {
    if (b.level != 1) return false;
    const std::optional<std::string> name =
        ask_mission_name(b, u"Creating new mission...", u"Mission Name: " + wide(b.group), u"");
    if (!name) return false;
    const std::string mission = b.group + *name;
    require_mission_name(mission);
    const fs::path folder = mission_disk_folder(mission);
    try {
        platform::create_folders(folder);
    } catch (const EInOutError&) {
        throw Exception("new_mission: Can't create " + folder.string());
    }
    // Set only once the folder exists, so a cancel or a failure leaves the editor's current
    // mission as it was.
    editor_state.current_mission = mission;
    return true;
}

void open_mission_remove(tmissionbrowser& b, std::string_view current_mission) {
    if (!b.mission_selected()) return;
    const std::string mission = b.group + b.selected_entry();
    const int answer = platform::ask_query(u"Really remove misson " + wide(mission) + u" ?", u"Question",
                                           {u"&Yes", u"&No"}, 1);
    // The answer is the button's index: 0 is "&Yes", and any other value keeps the mission.
    if (answer != 0) return;
    move_mission_to_removed(mission);
    browser_show(b, current_mission);
}

void open_mission_duplicate(tmissionbrowser& b, std::string_view current_mission) {
    if (!b.mission_selected()) return;
    // Entry and group are copied out because browser_show below rewrites both the selection and
    // the group.
    const std::string entry = b.selected_entry();
    const std::string group = b.group;
    const std::optional<std::string> name =
        ask_mission_name(b, u"Duplicating mission '" + wide(group + entry) + u"'...", u"New Mission Name:", wide(entry));
    if (!name) return;
    copy_mission_folder(group + entry, group + *name);
    browser_show(b, current_mission);
    if (b.level != 1 || !platform::iequals_ascii(b.group, group)) {
        // Shown at another group: the copy's group is entered so that the copy can be chosen.
        b.level = 1;
        b.group = group;
        browser_fill(b);
    }
    // The name was checked against this group's entries before the copy, so a match now is the new
    // folder.
    for (size_t k = 0; k < b.entries.size(); ++k)
        if (platform::iequals_ascii(b.entries[k], *name)) b.selected = static_cast<int32_t>(k);
}

tsaveasbuttons save_as_buttons(const tmissionbrowser& b, std::u16string_view name) {
    tsaveasbuttons buttons;
    buttons.up = b.level == 1;
    buttons.new_directory = b.level == 0;
    buttons.directory = b.level == 1 ? b.group : std::string();
    // Only asks that some text is there; whether the filter accepts it is decided in
    // save_as_target.
    buttons.save = b.level == 1 && !b.group.empty() && !name.empty();
    return buttons;
}

void save_as_new_directory(tmissionbrowser& b) {
    const std::optional<std::u16string> typed = input_box(u"New directory", u"New directory: ", u"");
    if (!typed) return;
    // The answer becomes a folder of "Missions\": it passes the mission names' filter.
    const std::string name = filtered_mission_name(*typed);
    if (name.empty()) return;
    const fs::path folder = group_folder(name);
    if (platform::folder_exists(folder)) return;
    platform::create_folders(folder);
    browser_fill(b);
}

std::optional<std::string> save_as_target(const tmissionbrowser& b, std::u16string& name) {
    if (b.level != 1 || b.group.empty()) return std::nullopt;
    const std::u16string filtered = filter_mission_name(name);
    // The first press with a name the filter changes only corrects the field. A second press with
    // the corrected text passes, so the user sees the name before it is used.
    if (filtered != name || filtered.empty()) {
        name = filtered;
        return std::nullopt;
    }
    return b.group + filtered_mission_name(name);
}

}  // namespace vnta::editor
