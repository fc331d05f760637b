/*
 * Finds the mods by their ini files and makes new ones. build_mod_list refills the shared mod_list
 * from the folder, while create_mod checks the typed short name, makes the mod's folders and
 * writes its ini file. Creating a mod does not touch mod_list, so a new mod shows up there only
 * after the next build_mod_list.
 */
#include "editor/core/mod_list.hpp"

#include <filesystem>
#include <system_error>

#include "base/ini_file.hpp"
#include "base/mod_state.hpp"
#include "base/services.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"

namespace vnta::editor {

namespace fs = std::filesystem;

TModList mod_list;

namespace {

fs::path mods_folder() { return platform::program_path("mods"); }

bool is_ini_name(std::string_view name) {
    // The length check comes first because the subtraction would wrap around for a name of fewer
    // than four characters.
    return name.size() >= 4 && platform::ascii_lower(name.substr(name.size() - 4)) == ".ini";
}

}  // namespace

bool mods_exist() {
    for (const platform::DirEntry& entry : platform::list_folder(mods_folder()))
        if (is_ini_name(entry.name)) return true;
    return false;
}

void build_mod_list() {
    mod_list.clear();
    const fs::path folder = mods_folder();
    for (const platform::DirEntry& entry : platform::list_folder(folder)) {
        if (!is_ini_name(entry.name)) continue;
        TModInfo info;
        info.display_name = TIniFile(folder / entry.name).ReadString("main", "mod", "");
        info.short_name = entry.name.substr(0, entry.name.size() - 4);
        // The size counts the entries taken so far, so the number equals the index this entry
        // gets. A file that is left out below uses up no number.
        if (info.display_name.empty()) info.display_name = "MOD " + std::to_string(mod_list.size());
        if (!info.short_name.empty()) mod_list.push_back(std::move(info));
    }
}

std::u16string remove_bad_name_chars(std::u16string_view text) {
    static constexpr std::u16string_view bad = u" !\"#$%&()*@^~\u00A3";
    std::u16string kept;
    for (char16_t c : text)
        if (bad.find(c) == std::u16string_view::npos) kept += c;
    return kept;
}

bool is_acceptable_short_name(std::u16string_view short_name) {
    // Control characters are checked here because the filter lets them through; 127 is the delete
    // character.
    for (char16_t c : short_name)
        if (c < 32 || c == 127) return false;
    return is_mod_folder_name(platform::utf16_to_utf8(short_name));
}

std::string new_mod_ini_text(const tnewmod& mod, std::string_view program_version) {
    std::string text = "[Main]\n";
    text += "Mod=" + platform::wide_to_ansi(mod.name) + "\n";
    text += "Mod_Ver=" + platform::wide_to_ansi(mod.version) + "\n";
    if (!mod.menu_music.empty()) text += "Mod_Music=" + platform::wide_to_ansi(mod.menu_music) + "\n";
    text += "Req_Ver=" + std::string(program_version) + "\n";
    text += "Multi_Name=\n";
    return text;
}

mod_creation create_mod(const tnewmod& mod, std::u16string& filtered) {
    filtered = remove_bad_name_chars(mod.short_name);
    // A changed name is handed back instead of being used: "my mod" returns with "mymod" in
    // `filtered`, and a second call with that text passes this test.
    if (filtered != mod.short_name) return mod_creation::bad_characters;
    if (!is_acceptable_short_name(filtered)) return mod_creation::invalid_short_name;
    const std::string short_name = platform::utf16_to_utf8(filtered);
    const fs::path folder = mods_folder() / short_name;
    std::error_code error;
    // The result is not looked at here: when "mods\" cannot be made, making the mod's folder
    // inside it fails next and is reported.
    fs::create_directories(mods_folder(), error);
    // A folder that is there already belongs to another mod: its ini is not overwritten.
    if (!fs::create_directory(folder, error) || error) return mod_creation::invalid_short_name;
    try {
        for (const char* group : {"__AM", "__AR", "__RU", "_Multiplayer"})
            fs::create_directories(folder / "Missions" / group, error);
        // The ini file comes last, since it is what puts a mod into the list: the mod is not
        // listed before its folder exists.
        platform::write_file_atomic(mods_folder() / (short_name + ".ini"), new_mod_ini_text(mod, program_version));
    } catch (const std::exception&) {
        return mod_creation::invalid_short_name;
    }
    return mod_creation::created;
}

}  // namespace vnta::editor
