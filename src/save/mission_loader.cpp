/*
 * Turns a mission folder into the loaded mission. LoadMission checks the name, links the mission's
 * pak and walks description.txt keyword by keyword, filling the globals below and reading the map
 * and module lists as their keywords turn up. The texts come after that walk, because the campaign
 * numbers that choose their file may stand anywhere in the description. prepare_mission_script
 * then sets up colours and palettes and takes the script from the cache or compiles it. The
 * results are globals that the next load overwrites, and a linked pak stays linked until
 * unlink_mission_pak runs.
 */
#include "save/mission_loader.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "base/language_texts.hpp"
#include "base/pak.hpp"
#include "base/text_file.hpp"
#include "platform/paths.hpp"
#include "save/mission_sources.hpp"
#include "base/save_stream.hpp"
#include "save/world_state.hpp"
#include "zuve/code_cache.hpp"
#include "zuve/lexer.hpp"
#include "world/mission_state.hpp"
#include "world/multi_def.hpp"
#include "sim/value_previews.hpp"
#include "world/definition_loader.hpp"
#include "world/unit_record.hpp"
#include "sim/unit_removal.hpp"

namespace vnta {

std::string mission_pak_name;
bool mission_standalone = true;
std::string mission_author;
bool mission_io_enabled = false;
std::string mission_input_name;
std::string mission_output_name;
std::string mission_texts_word;
bool script_ready = false;
tmissionloaderhooks mission_loader_hooks;

namespace {

// The pak that the last load linked into the base game's paks ("" for none).
std::string linked_mission_pak;

bool is_separator(char c) { return c == '\\' || c == '/'; }

// A file name of the description: a plain relative name.
std::string description_name(tsoubor& f, std::string_view keyword) {
    std::string name = soubor_read_word(f);
    // When the text has run out the reader returns an end word; it becomes an empty name here, so
    // that it is not taken for a file name.
    if (is_end_word(name)) name.clear();
    platform::require_plain_relative_name(name, keyword);
    return name;
}

// An input/output name: a plain file name without a folder (it becomes a write path), or empty
// for none (a mission without working files stores two empty names).
std::string io_name(tsoubor& f) {
    std::string name = soubor_read_word(f);
    if (is_end_word(name)) name.clear();
    // An empty name is legal here and leaves before the path check.
    if (name.empty()) return name;
    platform::require_plain_relative_name(name, "mission input/output name");
    // A plain relative name may still contain a sub-folder, so separators are refused separately:
    // "out" passes, "sub\out" does not.
    if (std::any_of(name.begin(), name.end(), is_separator)) {
        throw EPathError("mission input/output name is no plain file name: " + name);
    }
    return name;
}

void link_mission_pak(const std::string& pak) {
    if (!game_pak || pak.empty() || !platform::is_plain_relative_name(pak)) return;
    // The name is recorded only when AddPakFile reports success, so unlink_mission_pak never
    // undoes a link that was not made.
    if (AddPakFile(*game_pak, pak, true, -1)) {
        linked_mission_pak = pak;
        if (mission_loader_hooks.mount_sound_pak) mission_loader_hooks.mount_sound_pak(pak, true);
    }
}

// The map's world state, from its binary twin when the folder holds one.
void read_mission_map(const std::string& folder, const std::string& file_name) {
    std::string binary = file_name;
    const size_t dot = binary.find('.');
    // Drops four characters from the first dot on, so "map.txt" becomes "map" and then "map.bin";
    // a name without a dot just gains ".bin".
    if (dot != std::string::npos) binary.erase(dot, 4);
    binary += ".bin";
    free_world();
    // Both flags are globals that apply only during this read. They are put back on the normal
    // path and in the handler, since a failed load would otherwise leave the next reader in the
    // wrong mode.
    world_state_new_mission = true;
    try {
        if (data_file_exists(folder + binary)) {
            save_binary_mode = true;
            read_world_state(folder, binary);
        } else {
            save_binary_mode = false;
            read_world_state(folder, file_name);
        }
    } catch (...) {
        save_binary_mode = false;
        world_state_new_mission = false;
        throw;
    }
    save_binary_mode = false;
    world_state_new_mission = false;
}

// Trailing blanks and control characters off every line.
void trim_mission_texts() {
    for (int32_t i = 0; i < mission_texts.Count(); ++i) {
        std::u16string line = mission_texts.GetString(i);
        size_t end = line.size();
        while (end > 0 && line[end - 1] <= u' ') --end;
        // Only a line that really became shorter is written back.
        if (end == line.size()) continue;
        line.resize(end);
        mission_texts.SetString(i, std::move(line));
    }
}

// A campaign mission takes its text from the campaign's folder, any other from its own. When
// neither the chosen file nor the folder's texts.txt exists, mission_texts stays as it is.
void load_mission_texts(const std::string& folder) {
    std::string name;
    if (mission_campaign > 0) {
        const int32_t n = mission_number;
        // Numbers below 10 get a leading zero: mission 7 reads Txt07.wri, mission 12 reads
        // Txt12.wri.
        name = std::string("Campaigns\\") + camp_names[mission_campaign] + "\\Txt" + (n < 10 ? "0" : "") +
               std::to_string(n) + ".wri";
        name = resolve_data_path(name);
    } else {
        name = folder + "Texts.txt";
    }
    if (data_file_exists(name)) {
        mission_texts.LoadFromFile(name);
    } else if (data_file_exists(folder + "texts.txt")) {
        mission_texts.LoadFromFile(folder + "texts.txt");
    } else {
        return;
    }
    trim_mission_texts();
}

}  // namespace

// Lower-casing comes first, so "_CONT" is found too. Only leading underscores go: "_Am\_05" gives
// "am_05". A name made of nothing but underscores gives "", which link_mission_pak ignores.
std::string mission_pak_name_of(std::string_view mission) {
    std::string name(mission);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    const size_t first = name.find_first_not_of('_');
    name.erase(0, first == std::string::npos ? name.size() : first);
    if (const size_t slash = name.find('\\'); slash != std::string::npos) name.erase(slash, 1);
    if (const size_t cont = name.find("_cont"); cont != std::string::npos) name.erase(cont, 5);
    return name;
}

// Beyond the plain-name check, it counts separators and looks for empty parts: "A\B" passes,
// "A\B\C" has two separators, and "A\" ends in an empty part.
void require_mission_name(std::string_view mission) {
    platform::require_plain_relative_name(mission, "mission");
    int32_t separators = 0;
    bool empty_part = mission.empty() || is_separator(mission.front()) || is_separator(mission.back());
    for (size_t i = 0; i < mission.size(); ++i) {
        if (!is_separator(mission[i])) continue;
        ++separators;
        if (i + 1 < mission.size() && is_separator(mission[i + 1])) empty_part = true;
    }
    if (separators > 1 || empty_part) throw EPathError("mission name is no mission folder: " + std::string(mission));
}

void LoadMission(std::string_view mission, bool load_map) {
    require_mission_name(mission);
    const std::string folder = "Missions\\" + std::string(mission) + "\\";
    mission_path = std::string(mission);
    // The pak is linked before the description is opened, so every file lookup below runs with it
    // in place.
    if (!multiplayer) {
        mission_pak_name = mission_pak_name_of(mission);
        link_mission_pak(mission_pak_name);
    }

    tsoubor f;
    soubor_open(f, folder + "description.txt");
    // Everything the description may set goes back to its default first, so a keyword it omits
    // does not keep the previous mission's value.
    zuve_module_lists.modules.clear();
    zuve_module_lists.libraries.clear();
    mission_standalone = true;
    mission_campaign = 0;
    mission_number = 0;
    mission_author.clear();
    mission_input_name.clear();
    mission_output_name.clear();
    mission_io_enabled = false;
    if (f.not_found || f.data.empty()) {
        throw EMissionLoadError(folder + "description.txt is empty or doesn`t exist");
    }

    for (;;) {
        std::string word = soubor_read_word(f);
        if (word == "END_OF_MISSION") break;
        if (word == "MISSION" || word == "UNCOMPILED") continue;
        if (word == "MAP") {
            const std::string map = description_name(f, "mission map");
            // The name is read even without load_map, since it would otherwise be taken as the
            // next keyword.
            if (load_map) read_mission_map(folder, map);
        } else if (word == "TEXTS") {
            mission_texts_word = description_name(f, "mission texts");
            mission_texts.Clear();
        } else if (word == "SOURCES") {
            read_module_list(folder + description_name(f, "module list"));
        } else if (word == "LIBARYSOURCES") {
            read_library_list(folder + description_name(f, "library list"));
        } else if (word == "COMPILED") {
            // The value is unused but must be consumed to keep the keywords in step.
            soubor_read_word(f);
        } else if (word == "SOURCE_CODES") {
            // Entries written inline are appended, while SOURCES clears the module list before
            // filling it.
            read_source_code_entries(f, folder + "description.txt", true, zuve_module_lists.modules);
        } else if (word == "CAMPAIGN") {
            const int32_t campaign = soubor_read_int(f);
            const int32_t number = soubor_read_int(f);
            // The campaign number indexes the campaign code table.
            if (campaign < 0 || campaign >= static_cast<int32_t>(camp_names.size()) || number < 0 || number > 255) {
                throw EMissionLoadError(folder + "description.txt: CAMPAIGN " + std::to_string(campaign) + " " +
                                        std::to_string(number) + " is no campaign mission");
            }
            mission_campaign = static_cast<uint8_t>(campaign);
            mission_number = static_cast<uint8_t>(number);
            if (campaign > 0) mission_standalone = false;
        } else if (word == "AUTOR") {
            mission_author = soubor_read_word(f);
            if (is_end_word(mission_author)) mission_author.clear();
        } else if (word == "ENABLED_INPUT_OUTPUT" || word == "DISABLED_INPUT_OUTPUT") {
            // Both keywords store the two names, input first; they differ only in the flag.
            mission_input_name = io_name(f);
            mission_output_name = io_name(f);
            mission_io_enabled = word == "ENABLED_INPUT_OUTPUT";
        } else {
            // Text that ends without END_OF_MISSION arrives here as an end word and raises the
            // error with an empty word, which also stops the loop.
            if (is_end_word(word)) word.clear();
            throw EMissionLoadError(folder + "description.txt:" + std::to_string(f.word_line) +
                                    ": END_OF_MISSION expected but '" + word + "' found");
        }
    }
    soubor_close(f);

    load_mission_texts(folder);
    load_hints_text();
    if (mission_loader_hooks.load_env_sounds_for_map) mission_loader_hooks.load_env_sounds_for_map("Am05cont");
}

void load_mission_and_script(std::string_view mission, bool load_map) {
    restart_save_available = false;
    LoadMission(mission, load_map);
    prepare_mission_script(mission);
}

void prepare_mission_script(std::string_view mission) {
    if (mission_loader_hooks.load_color_profiles) {
        mission_loader_hooks.load_color_profiles("Missions\\" + std::string(mission) + "\\colors.txt");
    }
    if (mission_loader_hooks.rebuild_object_palettes) mission_loader_hooks.rebuild_object_palettes();
    loading_phase_hook(421, u"");
    if (mission_loader_hooks.rebuild_grass_palettes) mission_loader_hooks.rebuild_grass_palettes();
    loading_phase_hook(422, u"");
    // Compiling happens only when the cache gives no script; an installed hook then replaces the
    // built-in compiler.
    if (!load_compiled_script(mission)) {
        if (mission_loader_hooks.compile_mission_scripts_hook)
            mission_loader_hooks.compile_mission_scripts_hook(mission);
        else
            compile_mission_scripts(mission);
    }
    // Set last, so an exception from any step above does not mark the script ready.
    script_ready = true;
}

void unlink_mission_pak() {
    if (linked_mission_pak.empty()) return;
    // The record is emptied before the calls, so a second call finds nothing to unlink. The steps
    // run in the reverse order of link_mission_pak.
    const std::string pak = std::exchange(linked_mission_pak, std::string());
    if (mission_loader_hooks.mount_sound_pak) mission_loader_hooks.mount_sound_pak(pak, false);
    if (game_pak) UnlinkPakFile(*game_pak, pak);
}

}  // namespace vnta
