#pragma once
// Loading a mission from its folder "Missions\" + name + "\": the description file
// `description.txt`, the module and library lists it names, the world state of the map, the
// mission's texts and the common hints, and then the mission script, from the compiled-code cache
// or by compiling its modules.
//
// The loaded mission is process-wide state, one at a time; its name (mission_path), texts
// (mission_texts) and campaign and mission numbers (mission_campaign, mission_number) live with
// the running mission's state in world/mission_state.hpp, the module and library lists in the
// compiler (zuve_module_lists). Main thread only.
//
// Every name in a description is outside input: the mission name (at most one sub-folder), the
// map, text and list file names, module and library names and the input/output names must be
// plain relative names, or the load fails with EPathError before the name reaches a file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/error.hpp"

namespace vnta {

// A mission that cannot be loaded: a missing description, a campaign number outside the campaign
// code table, a refused mission name.
class EMissionLoadError : public Exception {
public:
    using Exception::Exception;
};

// The loaded mission's description values besides those in world/mission_state.hpp.
extern std::string mission_pak_name;  // the pak derived from the mission name ("" in multiplayer)
extern bool mission_standalone;       // true unless the description names a campaign
extern std::string mission_author;
// ENABLED_INPUT_OUTPUT (flag set) or DISABLED_INPUT_OUTPUT (flag clear): the names, without folder
// or extension, of the campaign-state files a mission played on its own reads at its start and
// writes when it is won.
extern bool mission_io_enabled;
extern std::string mission_input_name;
extern std::string mission_output_name;
extern std::string mission_texts_word;  // the value of TEXTS, kept only
// The mission script has been loaded or compiled.
extern bool script_ready;

// What the mission load asks of the presentation (sound, colours); each hook may be empty.
struct tmissionloaderhooks {
    // Adds a linked mission pak to the sound pak sets (true) or takes it out again (false).
    std::function<void(std::string_view pak, bool mount)> mount_sound_pak;
    // The environment sounds of a map from the environment-sound table.
    std::function<void(std::string_view map)> load_env_sounds_for_map;
    // The colour profiles with the mission's own ("Missions\" + name + "\colors.txt").
    std::function<void(std::string_view profile)> load_color_profiles;
    // The palettes of all map objects, then of the grass.
    std::function<void()> rebuild_object_palettes;
    std::function<void()> rebuild_grass_palettes;
    // Compiles the mission's script where its cache is not valid, in place of the game's
    // compile_mission_scripts (the editor's compile driver); empty in the game and the server.
    std::function<bool(std::string_view mission)> compile_mission_scripts_hook;
};
extern tmissionloaderhooks mission_loader_hooks;

// The pak name of a mission folder name: lower case, every leading "_" removed, the first "\"
// removed, the first "_cont" removed ("__Am\05_cont" gives "am05").
std::string mission_pak_name_of(std::string_view mission);

// Refuses (EPathError) a mission name that is no plain relative name or has more than one
// sub-folder level.
void require_mission_name(std::string_view mission);

// Reads the mission's description and, with load_map, its world state (the previous world is
// freed first); fills the loaded-mission state. Outside a multiplayer session the mission's pak is
// linked when one exists. Raises EMissionLoadError ("Missions\<name>\description.txt is empty or
// doesn`t exist"), "Missions\<name>\description.txt:<line>: END_OF_MISSION expected but '<word>'
// found" for an unknown keyword, what the list readers (save/mission_sources.hpp) raise, EPathError for a refused name, and what the world-state reader
// raises.
void LoadMission(std::string_view mission, bool load_map);

// The whole load of a mission from its folder: the restart save forgotten, LoadMission, the colour
// profiles, the palettes (loading phases 421 and 422), the script from its cache or compiled, and
// script_ready. The caller has reset the game state.
void load_mission_and_script(std::string_view mission, bool load_map);
// Its steps after the world state, also taken by a saved game: the colour profiles, the palettes
// (loading phases 421 and 422), the script from its cache or compiled, and script_ready.
void prepare_mission_script(std::string_view mission);

// Unlinks the pak that the last load linked (and takes it out of the sound pak sets); nothing
// when none is linked.
void unlink_mission_pak();

}  // namespace vnta
