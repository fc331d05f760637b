/*
 * Turns the command-line words "mod NAME" into the global description of the active mod. The
 * detection checks the name, then the folder, then reads the ini file, and sets mod_active last,
 * so a failed check leaves no half-active mod. The name lists fall back to the folder in
 * mod_folder_name, so they are loaded after the detection. The globals have no lock.
 */
#include "base/mod_state.hpp"

#include "base/data_files.hpp"
#include "base/ini_file.hpp"
#include "base/log_channels.hpp"
#include "base/pak.hpp"
#include "base/text_file.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "platform/program_profile.hpp"

namespace vnta {

bool mod_active = false;
std::string mod_folder_name;
std::string mod_name;
std::string mod_version_text;
double mod_version = 0.0;
float mod_version_single = 0.0f;
std::string mod_video;
std::string mod_music;
int32_t mod_version_align = 0;
int32_t credits_dark1 = 0, credits_dark2 = 0;
int32_t credits_change1 = 0, credits_change2 = 0;
std::string mod_required_version;
uint32_t mod_pak_crc = 0;
uint32_t mod_pak_crc2 = 0;
bool official_mod = false;
std::unique_ptr<NameList> allow_list;
std::unique_ptr<NameList> disallow_list;
std::unique_ptr<NameList> allow_list_cb;
std::unique_ptr<NameList> disallow_list_cb;

namespace {

// The lines of a text: each ended by CR LF, LF or CR; the last may lack its end.
NameList lines_of(std::string_view bytes) {
    // Empty lines are kept: "a", CR LF, CR LF, "b" gives "a", "" and "b". A line end at the very
    // end of the text adds no empty last item.
    NameList lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = bytes.size();
        lines.emplace_back(bytes.substr(pos, end - pos));
        pos = end;
        // CR LF is one line end; stepping over the CR alone would add an empty line at the LF.
        if (pos < bytes.size() && bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ++pos;
        ++pos;
    }
    return lines;
}

}  // namespace

bool is_mod_folder_name(std::string_view name) {
    if (!platform::is_plain_relative_name(name)) return false;
    // The name is put behind "mods\" as a single component, so "a\b" and "c:x" are refused.
    if (name.find_first_of("\\/:") != std::string_view::npos) return false;
    return name != "." && name != "..";
}

void require_mod_folder_name(std::string_view name) {
    if (!is_mod_folder_name(name))
        throw EPathError("Invalid mod name \"" + std::string(name) +
                         "\": the name of a folder in \"mods\" is required");
}

std::filesystem::path mod_folder_path(std::string_view folder_name) {
    return platform::program_path("mods\\" + std::string(folder_name));
}

std::filesystem::path mod_ini_path(std::string_view folder_name) {
    return platform::program_path("mods\\" + std::string(folder_name) + ".ini");
}

// Replaces all values that come from the ini file, with a default for each missing key, so nothing
// of an earlier mod stays. It leaves mod_active, mod_folder_name and the pak checksums alone.
void read_mod_ini(const std::filesystem::path& ini_path) {
    const TIniFile ini(ini_path);
    constexpr std::string_view section = "Main";
    mod_version_text = ini.ReadString(section, "Mod_Ver", default_mod_version_text);
    try {
        // A missing key arrives here as the default text "1" and raises no log line; a value that
        // is there but is no number does.
        mod_version = text_to_real(mod_version_text);
    } catch (const EConvertError&) {
        log_write(log_channel_used_files, "Mod ini " + ini_path.string() + ": Mod_Ver \"" + mod_version_text +
                                              "\" is not a number; taken as " +
                                              std::string(default_mod_version_text));
        // The text is replaced too, so that mod_version_text and mod_version go on naming the same
        // version.
        mod_version_text = default_mod_version_text;
        mod_version = text_to_real(mod_version_text);
    }
    mod_version_single = static_cast<float>(mod_version);
    mod_name = ini.ReadString(section, "Mod", default_mod_name);
    mod_video = ini.ReadString(section, "ModVideo", "");
    mod_music = ini.ReadString(section, "Mod_Music", "");
    mod_version_align = ini.ReadInteger(section, "Mod_Ver_Align", 0);
    credits_dark1 = ini.ReadInteger(section, "CreditsDark1", 0);
    credits_dark2 = ini.ReadInteger(section, "CreditsDark2", 0);
    credits_change1 = ini.ReadInteger(section, "CreditsChange1", 0);
    credits_change2 = ini.ReadInteger(section, "CreditsChange2", 0);
    mod_required_version = ini.ReadString(section, "Req_Ver", default_mod_required_version);
}

void detect_mod_switch() { detect_mod_switch(program_arguments()); }

void detect_mod_switch(const std::vector<std::string>& words) {
    mod_active = false;
    for (size_t i = 0; i < words.size(); ++i) {
        // Case is ignored for the switch word only: "MOD" counts, and the folder name keeps the
        // spelling typed.
        if (platform::ascii_lower(words[i]) != "mod") continue;
        // A "mod" at the very end names nothing and means no mod, without an error. The test also
        // keeps words[i + 1] in range.
        if (i + 1 == words.size()) return;
        require_mod_folder_name(words[i + 1]);
        // "mod NAME" is the user's own typing: a name without its folder is a typing error, not
        // the base game played under an unknown mod's name.
        const std::filesystem::path folder = mod_folder_path(words[i + 1]);
        if (!platform::folder_exists(folder))
            throw EPathError("mod " + words[i + 1] + ": no mod folder " + folder.string());
        mod_folder_name = words[i + 1];
        read_mod_ini(mod_ini_path(mod_folder_name));
        mod_active = true;
        // The first switch decides; a later "mod" word is not looked at.
        return;
    }
}

void load_mod_name_list(std::string_view list_file_name, std::unique_ptr<NameList>& list) {
    // Emptied first, so that each early return below means "no list" and not "the old list".
    list.reset();
    NameList lines;
    if (data_file_exists(list_file_name)) {
        TPakTextFile file;
        assign_data_text_file(file, list_file_name);
        file.Reset();
        // The lines are copied out here because Close frees the bytes.
        lines = lines_of(file.bytes());
        file.Close();
    } else {
        // The list file's name is the program's own; the mod folder name was checked on entry.
        const std::filesystem::path path =
            platform::resolve_path(mod_folder_path(mod_folder_name), list_file_name);
        if (!platform::file_exists(path)) return;
        std::optional<std::string> bytes = platform::read_file(path);
        if (!bytes) return;
        lines = lines_of(*bytes);
    }
    // A file holding just one line end gives a list with one empty item; a file of no bytes gives
    // null.
    if (!lines.empty()) list = std::make_unique<NameList>(std::move(lines));
}

// The texts become empty, not the ini defaults, which read_mod_ini alone fills in.
void clear_mod_state() {
    mod_active = false;
    mod_folder_name.clear();
    mod_name.clear();
    mod_version_text.clear();
    mod_version = 0.0;
    mod_version_single = 0.0f;
    mod_video.clear();
    mod_music.clear();
    mod_version_align = 0;
    credits_dark1 = credits_dark2 = 0;
    credits_change1 = credits_change2 = 0;
    mod_required_version.clear();
    mod_pak_crc = mod_pak_crc2 = 0;
    official_mod = false;
    allow_list.reset();
    disallow_list.reset();
    allow_list_cb.reset();
    disallow_list_cb.reset();
}

}  // namespace vnta
