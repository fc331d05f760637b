/*
 * Turns mission names into folders and saves, backs up, removes and copies missions there. The
 * helpers treat a mission as a flat folder of files and do not descend into sub-folders. The
 * backup tree repeats the mission names; inside a mission's backup folder BACKUP and REMOVED are
 * emptied before they are filled again, while numbered versions pile up. File errors are raised as
 * exceptions, so a step that deletes is reached only when the copy before it succeeded. What
 * save_mission writes comes from global mission and world state, not from its arguments, which
 * give just the place and whether the map is included.
 */
#include "editor/core/mission_folder.hpp"

#include <cstdio>
#include <system_error>
#include <vector>

#include "base/data_files.hpp"
#include "base/save_stream.hpp"
#include "base/text_file.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/core/mission_names.hpp"
#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "save/mission_loader.hpp"
#include "save/mission_sources.hpp"
#include "save/world_state.hpp"
#include "world/mission_state.hpp"
#include "world/sim_globals.hpp"
#include "zuve/lexer.hpp"

namespace vnta::editor {

namespace fs = std::filesystem;

namespace {

// The save stream in binary form for one write, back to text whatever happens.
struct tbinarymode {
    // Copying is deleted below because a second guard's destructor would switch the mode back to
    // text while the first is still in use.
    tbinarymode() { save_binary_mode = true; }
    ~tbinarymode() { save_binary_mode = false; }
    tbinarymode(const tbinarymode&) = delete;
    tbinarymode& operator=(const tbinarymode&) = delete;
};

// Builds messages such as: Cannot delete "path": reason. It never returns, so callers need no
// return after it.
[[noreturn]] void file_error(const std::string& what, const fs::path& path, const std::error_code& error) {
    throw EInOutError(what + " \"" + path.string() + "\": " + error.message());
}

// The files (not the folders) of a folder, by name.
std::vector<std::string> files_of(const fs::path& folder) {
    std::vector<std::string> names;
    for (const platform::DirEntry& entry : platform::list_folder(folder))
        if (!entry.is_folder) names.push_back(entry.name);
    return names;
}

// The sub-folder of `folder` named like `name`, letter case ignored; empty when there is none.
fs::path sub_folder(const fs::path& folder, std::string_view name) {
    // The result carries the spelling found on disk, so "BACKUP" finds a folder called "Backup"
    // even where the file system tells letter case apart.
    for (const platform::DirEntry& entry : platform::list_folder(folder))
        if (entry.is_folder && platform::iequals_ascii(entry.name, name)) return folder / entry.name;
    return {};
}

// A copy of the file that keeps its modification date.
void copy_file_keeping_date(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error) file_error("Cannot copy to", to, error);
    // When the date cannot be read, the write is skipped and `error` still holds the reason, so
    // the one test below covers both calls. The copied file stays in place in that case.
    const fs::file_time_type date = fs::last_write_time(from, error);
    if (!error) fs::last_write_time(to, date, error);
    if (error) file_error("Cannot keep the date of", to, error);
}

void copy_files(const fs::path& from, const fs::path& to) {
    for (const std::string& name : files_of(from)) copy_file_keeping_date(from / name, to / name);
}

void delete_files(const fs::path& folder) {
    for (const std::string& name : files_of(folder)) {
        std::error_code error;
        fs::remove(folder / name, error);
        if (error) file_error("Cannot delete", folder / name, error);
    }
}

// The mission's folder in the backup tree, made when it is not there yet.
fs::path backup_folder_of(std::string_view mission) {
    const fs::path root = backup_missions_folder();
    const fs::path folder = platform::resolve_path(root, mission);
    if (!mission_folder_exists(root, mission)) platform::create_folders(folder);
    return folder;
}

// A folder of the backup folder that is emptied of its files when it exists (found without
// regard to case), else made.
fs::path emptied_backup(const fs::path& backup, std::string_view name) {
    // The files of the former backup are gone once this returns, so a copy that fails afterwards
    // leaves the folder partly filled. Sub-folders in it are kept.
    fs::path target = sub_folder(backup, name);
    if (!target.empty()) {
        delete_files(target);
        return target;
    }
    target = backup / std::string(name);
    platform::create_folders(target);
    return target;
}

// The number after "VERSION " (upper-cased) of a folder name, or nothing.
bool version_number(std::string_view name, int32_t& number) {
    static constexpr std::string_view head = "VERSION ";
    // A name that is only the head, with nothing after it, is refused before the conversion.
    // "Version 07" gives 7; "Version x" makes text_to_int raise and counts as no version.
    if (name.size() <= head.size() || platform::ascii_upper(name.substr(0, head.size())) != head) return false;
    try {
        number = text_to_int(name.substr(head.size()));
    } catch (const EConvertError&) {
        return false;
    }
    return true;
}

// Compares the path texts without touching the disk. The folder itself counts as within, its
// relative path being "."; a sibling gives a path starting with "..", and paths with different
// roots give an empty one, so both are refused.
bool within(const fs::path& path, const fs::path& folder) {
    const fs::path rest = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !rest.empty() && *rest.begin() != "..";
}

}  // namespace

fs::path missions_disk_folder() { return local_data_path("Missions"); }

fs::path mission_disk_folder(std::string_view mission) {
    require_mission_name(mission);
    return local_data_path("Missions\\" + std::string(mission));
}

// The tree lies beside the data's write folder as long as that place is still within the program
// folder. A write root of program/Data gives program/BackupData/Missions. With no write root, or
// one outside the program folder, the parent falls outside too and the program folder is used
// instead.
fs::path backup_missions_folder() {
    const fs::path program = platform::program_dir().lexically_normal();
    fs::path root = data_write_root().empty() ? program : data_write_root().lexically_normal();
    // Without this, parent_path of "Data/" would only drop the separator and give "Data" itself
    // instead of the folder above.
    if (!root.has_filename()) root = root.parent_path();  // a folder given with its separator
    fs::path up = root.parent_path();
    if (!within(up, program)) up = program;
    return platform::resolve_path(up, "BackupData\\Missions");
}

bool mission_folder_exists(const fs::path& root, std::string_view mission) {
    if (mission.empty()) return false;
    const tmodpath parts = split_mod_path(mission);
    if (parts.name.empty()) return false;
    // Only the last part is searched for among the folder's entries, letter case ignored; a file
    // of that name does not count.
    return !sub_folder(platform::resolve_path(root, parts.folder), parts.name).empty();
}

void save_mission(std::string_view mission, bool leave_map_out) {
    const fs::path disk = mission_disk_folder(mission);
    try {
        platform::create_folders(disk);
    } catch (const EInOutError&) {
        // Joining an empty name makes the path in the message end with a separator.
        throw Exception("save_mission: Can't create " + (disk / "").string());
    }
    const std::string folder = "Missions\\" + std::string(mission) + "\\";
    // Read once, so that the description's library line and the library list written at the end
    // agree.
    const bool libraries = !zuve_module_lists.libraries.empty();
    // The description stays a temporary file until its last line: a save that fails on the way
    // keeps the description that was there.
    tsoubor f;
    soubor_create(f, folder + "description.txt");
    soubor_write_line(f, "MISSION");
    soubor_indent(f, 2);
    soubor_write_word(f, "MAP");
    soubor_write_line(f, "map.txt");
    if (!leave_map_out) {
        // The world is written twice, as text and then in binary. The guard lives to the end of
        // this block, so the mode is text again before the description's remaining lines are
        // written, even when the binary write raises.
        save_binary_mode = false;
        write_world_state(folder, "map.txt");
        tbinarymode binary;
        write_world_state(folder, "map.bin");
    }
    soubor_write_word(f, "TEXTS");
    soubor_write_line(f, "texts.txt");
    soubor_write_word(f, "SOURCES");
    soubor_write_line(f, "sources.txt");
    if (libraries) {
        soubor_write_word(f, "LIBARYSOURCES");
        soubor_write_line(f, "libarysources.txt");
    }
    soubor_write_word(f, "CAMPAIGN");
    soubor_write_int(f, mission_campaign);
    soubor_write_int(f, mission_number);
    soubor_write_eol(f);
    soubor_write_word(f, "AUTOR");
    soubor_write_word(f, mission_author);
    soubor_write_eol(f);
    soubor_write_word(f, mission_io_enabled ? "ENABLED_INPUT_OUTPUT" : "DISABLED_INPUT_OUTPUT");
    soubor_write_word(f, mission_input_name);
    soubor_write_line(f, mission_output_name);
    soubor_unindent(f, 2);
    soubor_write_line(f, "END_OF_MISSION");
    soubor_close(f);
    write_sources_list(folder);
    if (libraries) write_library_list(folder);
    // Shown after the files are written, so it informs and does not stop the save. Without the map
    // there is no fog state to warn of.
    if (!leave_map_out && fog_mode != 0)
        platform::show_message_box(u"Warning! Saved with open fog!", u"Vantorra Ed", platform::BoxKind::warning);
}

void save_mission_folder(std::string_view mission) {
    require_mission_name(mission);
    if (mission_folder_exists(missions_disk_folder(), mission)) backup_mission(false);
    save_mission(mission, false);
}

void backup_mission(bool numbered) {
    const std::string mission = editor_state.current_mission;
    if (mission.empty()) return;
    const fs::path source = mission_disk_folder(mission);
    const fs::path backup = backup_folder_of(mission);
    fs::path target;
    if (numbered) {
        // Starting at -1 makes the first version "Version 00". With versions 0, 1 and 4 present
        // the next is 5: gaps are not filled, so a higher number is always the later one made
        // here.
        int32_t highest = -1;
        for (const platform::DirEntry& entry : platform::list_folder(backup)) {
            int32_t number = 0;
            if (entry.is_folder && version_number(entry.name, number) && number > highest) highest = number;
        }
        // Keeps highest + 1 below from overflowing.
        if (highest == INT32_MAX) throw Exception("backup_mission: no version number is left in " + backup.string());
        // Room enough: "Version " takes 8 characters, the largest number 10 and the end mark 1.
        // The width of two is a minimum, so 100 is written in full.
        char name[24];
        std::snprintf(name, sizeof name, "Version %02d", static_cast<int>(highest + 1));
        target = backup / name;
        platform::create_folders(target);
    } else {
        target = emptied_backup(backup, "BACKUP");
    }
    copy_files(source, target);
}

void move_mission_to_removed(std::string_view mission) {
    const fs::path source = mission_disk_folder(mission);
    // REMOVED holds one removal per mission name: the files of an earlier one are deleted here
    // before the new ones arrive.
    const fs::path target = emptied_backup(backup_folder_of(mission), "REMOVED");
    for (const std::string& name : files_of(source)) {
        std::error_code error;
        fs::rename(source / name, target / name, error);
        if (!error) continue;
        // Another file system: copied, then deleted.
        copy_file_keeping_date(source / name, target / name);
        fs::remove(source / name, error);
        if (error) file_error("Cannot delete", source / name, error);
    }
    std::error_code error;
    // fs::remove takes only an empty folder, which is why the files are moved out first. It
    // returns false without an error when nothing was there, and that is raised as well.
    const bool removed = fs::remove(source, error);
    if (error) file_error("Cannot remove the mission folder", source, error);
    if (!removed) file_error("Cannot remove the mission folder", source, std::make_error_code(std::errc::no_such_file_or_directory));
}

void copy_mission_folder(std::string_view from, std::string_view to) {
    const fs::path source = mission_disk_folder(from);
    const fs::path target = mission_disk_folder(to);
    // Made before the comparison, because fs::equivalent needs both folders to exist.
    platform::create_folders(target);
    std::error_code error;
    // Two spellings can name one folder where letter case is ignored; copying would then put each
    // file onto itself, which fs::copy_file reports as an error.
    if (platform::folder_exists(source) && fs::equivalent(source, target, error)) return;
    copy_files(source, target);
}

}  // namespace vnta::editor
