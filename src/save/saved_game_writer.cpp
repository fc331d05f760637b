#include "save/saved_game_writer.hpp"

#include <algorithm>
#include <atomic>
#include <optional>
#include <unistd.h>
#include <system_error>

#include "base/data_files.hpp"
#include "base/file_list.hpp"
#include "base/log_channels.hpp"
#include "base/pak.hpp"
#include "base/settings_tree.hpp"
#include "base/text_file.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "save/campaign.hpp"
#include "save/campaign_state.hpp"
#include "save/dialog_log_file.hpp"
#include "save/game_start.hpp"
#include "base/save_stream.hpp"
#include "save/script_state.hpp"
#include "save/world_state.hpp"
#include "zuve/unit_identifiers.hpp"
#include "world/mission_state.hpp"

namespace vnta {

namespace fs = std::filesystem;

bool game_was_paused = false;

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// A save name is joined into a path: it must be one plain file name.
void require_save_name(std::string_view name) {
    platform::require_plain_relative_name(name, "save name");
    if (name.empty() || name == "." || std::any_of(name.begin(), name.end(), is_separator) ||
        name.find(':') != std::string_view::npos) {
        throw EPathError("save name is no plain file name: " + std::string(name));
    }
}

// The campaign output file as a data name below the program folder (it is stored as a native
// path); empty when it lies elsewhere.
std::string output_file_data_name() {
    const fs::path stored(campaign_output_file);
    if (!stored.is_absolute()) return campaign_output_file;
    const fs::path relative = stored.lexically_normal().lexically_relative(platform::program_dir().lexically_normal());
    std::string name;
    for (const fs::path& part : relative) {
        if (part == "..") return {};
        if (!name.empty()) name += '\\';
        name += part.string();
    }
    return platform::is_plain_relative_name(name) ? name : std::string();
}

// The preview picture moved into the working folder; a copy and a delete where a rename cannot
// cross file systems.
void move_preview(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove(to, ec);
    fs::rename(from, to, ec);
    if (!ec) return;
    if (ec != std::errc::cross_device_link) throw fs::filesystem_error("Cannot move the preview", from, to, ec);
    fs::copy_file(from, to);
    fs::remove(from);
}

// input.txt and unit_idents.txt exist only when a save has them; the other files always.
bool optional_save_file(std::string_view file) { return file == "input.txt" || file == "unit_idents.txt"; }

// Whether `saves` (a native folder) holds a quick-restart state "___tmp", packed or as a folder.
bool quick_restart_state_exists(const fs::path& saves) {
    return platform::file_exists(saves / "___tmp.vtp") || platform::file_exists(saves / "___tmp" / "description.txt");
}

// The quick-restart state "___tmp" of `saves` (a native folder) copied into `target`.
void copy_quick_restart_state(const fs::path& saves, const fs::path& target) {
    if (!force_directories(target)) throw EInOutError("Cannot create " + target.string());
    const fs::path pack = saves / "___tmp.vtp";
    if (platform::file_exists(pack)) {
        TPak pak("savepak", "", "|" + (saves / "___tmp").string());
        for (std::string_view file : quick_save_files) {
            if (!pak.ExtractFile(file, target / std::string(file)) && !optional_save_file(file)) {
                throw EInOutError("Quick-restart save lacks " + std::string(file));
            }
        }
        return;
    }
    const fs::path folder = saves / "___tmp";
    for (std::string_view file : quick_save_files) {
        const fs::path from = folder / std::string(file);
        if (optional_save_file(file) && !platform::file_exists(from)) continue;
        fs::copy_file(from, target / std::string(file), fs::copy_options::overwrite_existing);
    }
}

// description.txt and the files it names, in the order named.
void write_save_files(const std::string& data_folder, const fs::path& folder) {
    tsoubor f;
    soubor_create_file(f, folder / "description.txt");
    soubor_write_line(f, "SAVE");
    soubor_indent(f, 2);
    if (current_campaign_save) {
        if (campaign_answer > 1) {
            soubor_write_word(f, "ANSWER");
            soubor_write_int(f, campaign_answer);
        }
        soubor_write_word(f, "CAMPAIGN");
        soubor_write_word(f, campaign_code);
        soubor_write_word(f, current_campaign_save->name);
        soubor_write_eol(f);
    }
    soubor_write_word(f, "MISSION");
    soubor_write_word(f, mission_path);
    soubor_write_eol(f);
    if (unit_identifiers) {
        write_unit_identifiers(folder / "unit_idents.txt");
        soubor_write_word(f, "UNIT_IDENTIFIERS");
        soubor_write_word(f, "unit_idents.txt");
        soubor_write_eol(f);
    }
    if (!campaign_state_file.empty()) {
        write_campaign_state(folder / "input.txt", 0, false);
        soubor_write_word(f, "INPUT_FILE");
        soubor_write_word(f, "input.txt");
    }
    if (const std::string output = output_file_data_name(); !output.empty()) {
        soubor_write_word(f, "OUTPUT_FILE");
        soubor_write_word(f, output);
    }
    soubor_write_word(f, "MAP");
    soubor_write_word(f, "map.txt");
    soubor_write_eol(f);
    save_binary_mode = true;
    try {
        write_world_state(data_folder, "map.bin");
    } catch (...) {
        save_binary_mode = false;
        throw;
    }
    save_binary_mode = false;
    soubor_write_word(f, "ZUVE");
    soubor_write_word(f, "zuve.txt");
    soubor_write_eol(f);
    save_zuve_state(folder / "zuve.txt");
    if (saved_and_loaded) soubor_write_word(f, "SAVED_AND_LOADED");
    soubor_write_word(f, "DIALOGS");
    soubor_write_word(f, "dialogs.bin");
    soubor_write_eol(f);
    write_dialog_log(folder / "dialogs.bin");
    if (game_was_paused) soubor_write_line(f, "GAMEWASPAUSED");
    soubor_unindent(f, 2);
    soubor_write_line(f, "END_OF_SAVE");
    soubor_close(f);
}

}  // namespace

std::string profile_save_folder(std::string_view sub) {
    const std::string profile = platform::utf16_to_utf8(current_profile_path());
    if (profile.empty()) throw EPathError("No current profile");
    platform::require_plain_relative_name(profile, "profile");
    return "UserProfiles\\" + profile + "\\" + std::string(sub) + "\\";
}

bool directory_exists(const fs::path& path) { return platform::folder_exists(path); }

bool force_directories(const fs::path& path) {
    const std::string text = path.string();
    if (text.empty() || text.size() < 3 || directory_exists(path)) return true;
    std::error_code ec;
    fs::create_directories(path, ec);
    return directory_exists(path);
}

namespace {

// A suffix no other save of this or another program on the same folder uses at the same time.
std::string unique_suffix() {
    static std::atomic<unsigned> counter{0};
    return std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

// Whether every file below `folder` is in `pak` under `prefix` + its name, with the same bytes.
bool pak_holds_folder(TPak& pak, const fs::path& folder, const std::string& prefix) {
    for (const platform::DirEntry& entry : platform::list_folder(folder)) {
        if (entry.is_folder) {
            if (!pak_holds_folder(pak, folder / entry.name, prefix + entry.name + "\\")) return false;
            continue;
        }
        const std::optional<std::string> packed = pak.LoadFile(prefix + entry.name);
        if (!packed || packed != platform::read_file(folder / entry.name)) return false;
    }
    return true;
}

// Whether the pack `pak_path` (without ".vtp") reads back with every file of `folder`.
bool pack_matches_folder(const fs::path& folder, const fs::path& pak_path) {
    try {
        TPak pak("savepak", "", "|" + pak_path.string());
        return pak_holds_folder(pak, folder, "");
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool pack_save_folder(const fs::path& folder, const fs::path& pak_path) {
    // Built under a name of its own beside the old pack, which it replaces only when every file
    // went in; a second program saving to the same folder builds under another name. Both paths
    // are made absolute: the pak layer reads a relative folder below the program folder, and a
    // program folder given as a relative path would then name a folder that is not there.
    std::error_code absolute_error;
    const fs::path source = fs::absolute(folder, absolute_error);
    if (absolute_error) return false;
    const fs::path pak = fs::absolute(pak_path, absolute_error);
    if (absolute_error) return false;
    fs::path building = pak;
    building += ".new" + unique_suffix();
    fs::path built_file = building;
    built_file += ".vtp";
    fs::path target = pak;
    target += ".vtp";
    bool built = false;
    {
        TPak pak("savepak", source.string(), "|" + building.string(), true, false, true);
        built = pak.Build(false) && pak.build_skipped.empty();
    }
    // Reported built only when the new pack reads back with every file of the folder.
    built = built && pack_matches_folder(source, building);
    std::error_code ec;
    if (built) fs::rename(built_file, target, ec);
    if (!built || ec) {
        fs::remove(built_file, ec);
        return false;
    }
    return true;
}

bool WriteSaveGame(std::string_view given_name, std::string_view preview) {
    fs::path work;
    try {
        std::string name(given_name);
        const std::string game_saves = profile_save_folder("GameSaves");
        const bool temp_save = !name.empty() && name[0] == '@';
        if (temp_save) name.erase(0, 1);
        require_save_name(name);
        if (name == "AutoSave" && !temp_save) delete_directory_tree(platform::program_path(game_saves + "AutoSave").string());
        const std::string data_folder = temp_save ? profile_save_folder("TempSaves") : game_saves;
        if (temp_save) restart_save_available = true;
        // An "@" save raises the flag without making a "___tmp": only a state that exists is copied.
        const bool quick_copy =
            !temp_save && restart_save_available && quick_restart_state_exists(platform::program_path(game_saves));
        // Absolute, as the folder and pak routines read a relative path below the program folder.
        const fs::path folder = fs::absolute(platform::program_path(data_folder));
        // A work folder of this save's own: another program saving into the same folder at the
        // same time neither empties it nor packs it.
        const std::string work_name = "temp" + unique_suffix();
        work = folder / work_name;
        // Files of an earlier failed write never enter this save.
        delete_directory_tree(work.string());
        if (!force_directories(work)) throw EInOutError("Cannot create " + work.string());
        write_save_files(data_folder + work_name + "\\", work);
        if (!preview.empty()) move_preview(fs::path(preview), work / "Preview.tga");
        if (quick_copy) copy_quick_restart_state(platform::program_path(game_saves), work / "QuickSave");
        if (!pack_save_folder(work, folder / name)) throw EInOutError("Cannot pack the save " + name);
        delete_directory_tree(work.string());
        return true;
    } catch (const std::exception& e) {
        save_binary_mode = false;
        log_write(1, std::string("Game not saved: ") + e.what());
        if (!work.empty()) delete_directory_tree(work.string());
        return false;
    }
}

void write_unit_identifiers(const fs::path& path) {
    tsoubor f;
    soubor_create_file(f, path);
    soubor_write_line(f, "UNIT_IDENTIFIERS");
    soubor_indent(f, 2);
    if (unit_identifiers) {
        for (const SortedNameList::Entry& e : unit_identifiers->entries()) {
            soubor_write_word(f, e.name);
            soubor_write_int(f, e.value);
            soubor_write_eol(f);
        }
    }
    soubor_unindent(f, 2);
    soubor_write_line(f, "END_OF_UNIT_IDENTIFIERS");
    soubor_close(f);
}

}  // namespace vnta
