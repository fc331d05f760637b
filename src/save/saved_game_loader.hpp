#pragma once
// Loading saved games written by save/saved_game_writer.hpp: first the quick-restart state the
// save carries (its "QuickSave" folder becomes the profile's "___tmp" save again), then the save's
// `description.txt` and what it names: the campaign context, the mission, the unit identifiers,
// the campaign-state files, the world state with the mission's script, the script state and the
// dialog log.
//
// Every file of a save is outside input: the names in the description must be plain relative
// names (the output file becomes a write path), the campaign code one of the campaign table;
// anything else fails the load with an exception for the caller to report. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace vnta {

// A saved game that cannot be loaded: a missing or damaged description, a refused name.
class ESavedGameError : public Exception {
public:
    using Exception::Exception;
};

// The paused state a loaded game starts in (set with game_was_paused by GAMEWASPAUSED).
extern bool saved_game_paused;
// The script runtime came from the save's script state and is not started afresh.
extern bool script_state_loaded;

// What a save's description holds; names are checked, nothing is loaded.
struct tsavedescription {
    int32_t answer = 1;
    bool campaign = false;
    std::string campaign_code;
    std::string campaign_save;  // without ".txt"
    std::string mission;
    std::string unit_identifiers;  // file names; empty when absent
    std::string input_file;
    std::string output_file;
    std::string map;
    std::string zuve;
    std::string dialogs;
    bool saved_and_loaded = false;
    bool paused = false;
};
// Reads a description's words up to END_OF_SAVE (unknown words are passed over). ESavedGameError
// for a description cut short, without MISSION or MAP, with a campaign code outside the table;
// EPathError for a name that is no plain relative name; EConvertError for a number that is none.
tsavedescription parse_save_description(std::string text);

// Loads the save `name`. `packed`: the caller has linked the save's pack into the base game's paks,
// so its files are found by their plain names; otherwise they are read from the folder
// "GameSaves\" + name + "\". The caller has reset the game state and starts the game afterwards.
void load_saved_game(std::string_view name, bool packed);

// Replaces the unit-identifier list with a file's (a data name) or a text's entries; numbers
// outside 1..2000 are passed over. EConvertError for a number that is none.
void read_unit_identifiers(std::string_view name);
void read_unit_identifiers_text(std::string text);

}  // namespace vnta
