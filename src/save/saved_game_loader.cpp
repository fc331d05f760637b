/*
 * Rebuilds a game from a save: parse_save_description turns description.txt into a plain record
 * without loading anything, and load_saved_game then applies that record step by step. The results
 * go into globals shared with the writer and the mission code, such as campaign_state_file,
 * restart_save_available and script_started. Refused names and damaged content surface as
 * exceptions, and steps already applied are not rolled back. The helpers in the unnamed namespace
 * check names, bring back the quick-restart state and read the world.
 */
#include "save/saved_game_loader.hpp"

#include <system_error>

#include "base/data_files.hpp"
#include "base/file_list.hpp"
#include "base/pak.hpp"
#include "base/text_file.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "save/campaign.hpp"
#include "save/dialog_log_file.hpp"
#include "save/game_start.hpp"
#include "save/mission_loader.hpp"
#include "base/save_stream.hpp"
#include "save/saved_game_writer.hpp"
#include "save/script_state.hpp"
#include "save/world_state.hpp"
#include "zuve/script_threads.hpp"
#include "zuve/unit_identifiers.hpp"
#include "world/mission_state.hpp"
#include "world/unit_record.hpp"
#include "sim/unit_removal.hpp"

namespace vnta {

namespace fs = std::filesystem;

bool saved_game_paused = false;
bool script_state_loaded = false;

namespace {

// Takes the value that follows a keyword. Running out of text here is an error, so that a
// description cut off right after "MAP" does not pass the end marker on as a name.
std::string read_word(tsoubor& f, std::string_view keyword) {
    std::string word = soubor_read_word(f);
    if (is_end_word(word)) throw ESavedGameError("Saved game description ends after " + std::string(keyword));
    return word;
}

// A file name of the description: a plain relative name.
std::string read_name(tsoubor& f, std::string_view keyword) {
    std::string name = read_word(f, keyword);
    platform::require_plain_relative_name(name, "saved game " + std::string(keyword));
    return name;
}

// The only output file the starter itself names: "Missions\" + the mission's folder + a plain
// name + ".txt" (written as the data name or as the file's place below the program folder).
// Anything else would let a won mission overwrite another file of the program. Empty when the
// name is not of that form.
std::string mission_output_path(std::string_view name, std::string_view mission) {
    // The folder comes from the mission, only the last part from `name`. With mission "Alps\one"
    // and name "Missions\Alps\end.txt" the file part is "end.txt" and `expected` becomes
    // "Missions\Alps\end.txt", which matches. The name "Missions\Other\end.txt" leads to the same
    // `expected`, differs from it and gives an empty result.
    const size_t cut = name.find_last_of("\\/");
    const std::string_view file = cut == std::string_view::npos ? name : name.substr(cut + 1);
    if (file.size() <= 4 || !platform::iequals_ascii(file.substr(file.size() - 4), ".txt")) return {};
    const size_t slash = mission.find_last_of('\\');
    const std::string expected = "Missions\\" +
                                 (slash == std::string_view::npos ? std::string() : std::string(mission.substr(0, slash + 1))) +
                                 std::string(file);
    const fs::path path = local_data_path(expected);
    if (!platform::iequals_ascii(name, expected) &&
        platform::program_path(name).lexically_normal() != path.lexically_normal())
        return {};
    return path.string();
}

// The quick-restart state the save carries becomes the profile's "___tmp" again.
void restore_quick_restart_state(const std::string& base, bool packed) {
    const fs::path saves = platform::program_path(profile_save_folder("GameSaves"));
    const fs::path folder = saves / "___tmp";
    if (packed) {
        if (!game_pak) throw ESavedGameError("Saved game pack is not linked");
        // Leftovers in the folder would otherwise be packed into the new state.
        delete_directory_tree(folder.string());
        if (!force_directories(folder)) throw EInOutError("Cannot create " + folder.string());
        try {
            for (std::string_view file : quick_save_files) {
                const std::string name = base + "QuickSave\\" + std::string(file);
                // A quick-restart state may lack files, such as input.txt, so an absent one is
                // skipped; one that exists but cannot be extracted fails the load.
                if (!data_file_exists(name)) continue;
                if (!game_pak->ExtractFile(name, folder / std::string(file))) {
                    throw EInOutError("Cannot extract " + name);
                }
            }
            if (!pack_save_folder(folder, saves / "___tmp")) throw EInOutError("Cannot pack the quick-restart save");
        } catch (...) {
            // A half-filled folder left behind could be taken by the writer for a quick-restart
            // state, since a description.txt in it is enough for that.
            delete_directory_tree(folder.string());
            throw;
        }
        delete_directory_tree(folder.string());
    } else {
        if (!force_directories(folder)) throw EInOutError("Cannot create " + folder.string());
        const fs::path from = platform::program_path(base + "QuickSave");
        for (std::string_view file : quick_save_files) {
            if (!platform::file_exists(from / std::string(file))) continue;
            fs::copy_file(from / std::string(file), folder / std::string(file), fs::copy_options::overwrite_existing);
        }
    }
    restart_save_available = true;
}

// The world state of the save: the binary twin of the named file when the save holds it.
void read_saved_world(const std::string& base, const std::string& map) {
    // "map.txt" loses the four characters from its dot on and becomes "map.bin"; a name without a
    // dot just gets ".bin" added.
    std::string binary = map;
    if (const size_t dot = binary.find('.'); dot != std::string::npos) binary.erase(dot, 4);
    binary += ".bin";
    platform::require_plain_relative_name(binary, "saved game map");
    free_world();
    // The flag is shared with the writer, so it must be false again on either way out, also when
    // reading the world raises.
    save_binary_mode = data_file_exists(base + binary);
    try {
        read_world_state(base, save_binary_mode ? binary : map);
    } catch (...) {
        save_binary_mode = false;
        throw;
    }
    save_binary_mode = false;
}

}  // namespace

tsavedescription parse_save_description(std::string text) {
    tsavedescription d;
    tsoubor f;
    soubor_open_text(f, std::move(text));
    // END_OF_SAVE is the one regular way out of the loop; running out of words raises, so a
    // truncated description is not accepted. A keyword that comes twice overwrites the earlier
    // value.
    for (;;) {
        const std::string word = soubor_read_word(f);
        if (is_end_word(word)) throw ESavedGameError("Saved game description ends before END_OF_SAVE");
        if (word == "END_OF_SAVE") break;
        if (word == "ANSWER") {
            d.answer = soubor_read_int(f);
        } else if (word == "CAMPAIGN") {
            d.campaign_code = read_word(f, word);
            if (campaign_number(d.campaign_code) < 0) {
                throw ESavedGameError("Saved game names no campaign: " + d.campaign_code);
            }
            d.campaign_save = read_word(f, word);
            d.campaign = true;
        } else if (word == "MISSION") {
            d.mission = read_word(f, word);
            require_mission_name(d.mission);
        } else if (word == "INPUT_FILE") {
            d.input_file = read_name(f, word);
        } else if (word == "OUTPUT_FILE") {
            d.output_file = read_name(f, word);
        } else if (word == "MAP") {
            d.map = read_name(f, word);
        } else if (word == "UNIT_IDENTIFIERS") {
            d.unit_identifiers = read_name(f, word);
        } else if (word == "ZUVE") {
            d.zuve = read_name(f, word);
        } else if (word == "DIALOGS") {
            d.dialogs = read_name(f, word);
        } else if (word == "SAVED_AND_LOADED") {
            d.saved_and_loaded = true;
        } else if (word == "GAMEWASPAUSED") {
            d.paused = true;
        }
        // SAVE and words of newer writers are passed over.
    }
    if (d.mission.empty() || d.map.empty()) throw ESavedGameError("Saved game description names no mission or map");
    return d;
}

void load_saved_game(std::string_view name, bool packed) {
    platform::require_plain_relative_name(name, "save name");
    // Cleared before the description is read, so that nothing of the previous game shows through
    // where the save does not mention it.
    restart_save_available = false;
    current_campaign_save = nullptr;
    campaign_answer = 1;
    saved_game_paused = false;
    game_was_paused = false;
    script_state_loaded = false;
    // The files of a packed save are found by their plain names, so nothing goes in front of them.
    const std::string base = packed ? std::string() : profile_save_folder("GameSaves") + std::string(name) + "\\";

    // For "___tmp" itself the state is already in place. Any other save is asked whether it
    // carries one, with map.bin as the sign.
    if (name == "___tmp") {
        restart_save_available = true;
    } else if (data_file_exists(base + "QuickSave\\map.bin")) {
        restore_quick_restart_state(base, packed);
    }

    campaign_state_file.clear();
    campaign_output_file.clear();
    const std::optional<std::string> text = load_data_file(base + "description.txt");
    if (!text) throw ESavedGameError("Saved game " + std::string(name) + " not found");
    const tsavedescription d = parse_save_description(*text);

    // The writer's order: the campaign before the mission, the unit identifiers before the script
    // is compiled, the script before its state.
    campaign_answer = d.answer;
    if (d.campaign) {
        if (!platform::iequals_ascii(d.campaign_code, campaign_code)) load_campaign_missions(d.campaign_code);
        current_campaign_save = find_campaign_save(d.campaign_save + ".txt");
    }
    LoadMission(d.mission, false);
    if (!d.unit_identifiers.empty()) read_unit_identifiers(base + d.unit_identifiers);
    // The state file is read from the save itself, whereas the output file keeps its place in the
    // mission's folder and is refused anywhere else.
    if (!d.input_file.empty()) campaign_state_file = base + d.input_file;
    if (!d.output_file.empty()) {
        campaign_output_file = mission_output_path(d.output_file, mission_path);
        if (campaign_output_file.empty())
            throw ESavedGameError("Saved game names no output file of its mission: " + d.output_file);
    }
    read_saved_world(base, d.map);
    prepare_mission_script(mission_path);
    if (!d.zuve.empty()) {
        load_zuve_state(base + d.zuve);
        script_state_loaded = true;
        // The restored threads go on; the starting block does not run again.
        script_started = true;
    }
    if (d.saved_and_loaded) saved_and_loaded = true;
    if (d.paused) saved_game_paused = game_was_paused = true;
    if (!d.dialogs.empty()) read_dialog_log(base + d.dialogs);
}

// Entries are pairs of a name and a unit number. The old list is dropped first and a fresh one
// made, so a list exists afterwards even when there are no entries.
void read_unit_identifiers_text(std::string text) {
    free_unit_identifiers();
    unit_identifiers.emplace();
    tsoubor f;
    soubor_open_text(f, std::move(text));
    soubor_read_word(f);  // the header
    for (;;) {
        const std::string word = soubor_read_word(f);
        // The end of the text closes the list just as the closing word does, so an empty text
        // gives an empty list.
        if (is_end_word(word) || word == "END_OF_UNIT_IDENTIFIERS") break;
        // The number is read before its range is checked, so a refused entry is consumed whole and
        // the next word is again a name.
        const int32_t unit = soubor_read_int(f);
        if (unit >= 1 && unit <= max_units) unit_identifiers->add(word, unit);
    }
}

void read_unit_identifiers(std::string_view name) {
    const std::optional<std::string> text = load_data_file(name);
    // A file that cannot be loaded counts as an empty one here and raises nothing.
    read_unit_identifiers_text(text.value_or(std::string()));
}

}  // namespace vnta
