#pragma once
// Campaigns: the mission table of the running campaign (`missions.dat`) and the tree of its
// campaign saves in the current profile's "CampaignSaves" folder.
//
// A campaign is the folder "Campaigns\" + code + "\" of the game data. Its `missions.dat` (UTF-16
// keyword text) fills the process-wide table `campaign`: 31 mission slots, numbered 0 to 30, and
// how each mission leads to the next (one next mission, the end, a question whose answer picks
// it, or candidates the mission script chooses from).
//
// Every won campaign mission leaves a save: name + ".vtp" (or ".txt", unpacked) holds the
// campaign state after the mission (save/campaign_state.hpp), name + ".snm" the forced next
// mission when the script chose one. The names encode the save's place in the tree:
//   code + map name + "-" + each path element + "$" + status letter
// with the letter 'A' + 12 * unbroken + 3 * medals + (difficulty - 1). The saves form a tree
// because any mission may be replayed from an earlier save; siblings are kept in descending
// path order. The folder, the file names and `missions.dat` are outside input: a file that
// does not decode is skipped and logged, a `missions.dat` that does not fit the table is refused.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/language_texts.hpp"  // camp_names
#include "save/campaign_codes.hpp"
#include "zuve/script_value.hpp"

namespace vnta {

inline constexpr int32_t campaign_last_mission = 30;  // slots 0..30
inline constexpr int32_t campaign_max_path = 30;      // elements of a save's path
inline constexpr int32_t campaign_max_answers = 3;    // NEXTQ answers, NEXTM candidates

struct tcampaignmission {
    std::u16string name;           // shown on the campaign screen; "Mission " + n by default
    std::string map;               // folder in "Missions\__" + code + "\", middle of save names
    int32_t subcamp = 0;           // SUBCAMP
    int32_t prev = 0;              // PREV
    int32_t next_count = 0;        // 1 after NEXT and NEXTM, 0 after FINISH, k after NEXTQ
    std::u16string question;       // NEXTQ
    std::array<int32_t, 5> next{};  // next mission by answer index 1..4 (0 unused)
    std::array<std::u16string, 4> answers;  // answer texts 1..3 (0 unused)
    uint8_t video = 0;
    uint8_t email = 0;
    std::string video_name;
    uint8_t question_flag = 0;
};

struct tcampaign {
    std::u16string name;
    std::array<tcampaignmission, campaign_last_mission + 1> missions;
};

// The table of the current campaign and its code ("" before any campaign was loaded).
extern tcampaign campaign;
extern std::string campaign_code;

// A table with every slot at its start values ("Mission " + n, the rest zero).
tcampaign empty_campaign_table();
// Fills `table` from the contents of a `missions.dat` (BOM first). ECampaignError, naming
// `file_name` and the line, for a mission outside 0..30, more than 3 answers or candidates, a
// value that is no number, a map or video name that is no plain name, or an end before
// END_OF_CAMPAIGN; `table` is then unchanged.
void read_campaign_missions(std::string_view bytes, tcampaign& table, std::string_view file_name);
// Loads "Campaigns\" + code + "\missions.dat" (the current language's variant) into `campaign`,
// makes the code current and, when a profile is current, rebuilds the save tree. The code must be
// one of camp_names. ECampaignError (table, code and tree unchanged) when the file is
// missing or refused.
void load_campaign_missions(std::string_view code);

// A node of the campaign-save tree.
struct tcampsave {
    std::string name;              // file name without extension; the root: the campaign code
    int32_t mission = 0;           // the mission won when the save was made (0 for the root)
    int32_t forced_next = 0;       // above 0: the mission that must follow (the ".snm" file)
    std::vector<int32_t> path;     // at most campaign_max_path elements
    uint8_t medals = 0;            // 0..3
    uint8_t unbroken = 0;          // won without loading a saved game
    uint8_t difficulty = 0;        // 1..3
    double position = 0;           // horizontal place on the campaign screen
    int32_t row = 0;               // copy of the mission, for hit tests
    tcampsave* parent = nullptr;
    tcampsave* first_child = nullptr;
    tcampsave* next_sibling = nullptr;
};

// The tree's root (nil before a campaign's saves were listed), the current save and the answer
// index (1 at least) chosen for the mission that follows it.
extern tcampsave* campaign_save_root;
extern tcampsave* current_campaign_save;
extern int32_t campaign_answer;
// Set by the script's SetNextMission (i): the flag and the answer index i + 1 whose next mission
// the save made at the victory must be followed by.
extern bool pending_answer_flag;
extern int32_t pending_answer;

// The current profile's "CampaignSaves" folder: the profiles folder + profile path.
std::filesystem::path campaign_saves_folder();

// The save-name codec.
char campaign_status_letter(uint8_t unbroken, uint8_t medals, uint8_t difficulty);
// The name of a node from its mission's map name, its path and its fields (the root: the code).
std::string compose_campaign_save_name(const tcampsave& save);
struct tcampsavename {
    int32_t mission = 0;
    std::vector<int32_t> path;
    char letter = 'A';
};
// Decodes a file name without the campaign code and the extension ("DEMO" already removed):
// two digits with an optional "a" (+4) or "b" (+8), "-", the path elements each followed by
// "$", the letter A..X. Nothing when the name does not decode (mission outside 0..30,
// non-digits, no or more than 30 path elements, a letter outside A..X).
std::optional<tcampsavename> decode_campaign_save_name(std::string_view rest);

// The tree. list_campaign_saves builds a new root, inserts every save of the current campaign
// found in the folder and returns the save of the most recently written file (or nil).
tcampsave* list_campaign_saves();
// Inserts a node below the root keeping siblings in descending path order; its name is composed
// from the decoded fields.
tcampsave* insert_campaign_save(int32_t mission, const std::vector<int32_t>& path, char letter);
// The node of that name (an extension is dropped), case ignored, depth first; nil when absent.
tcampsave* find_campaign_save(std::string_view name);
// The mission that follows a save: its forced next mission when above 0, else the next mission
// of its mission's slot at the answer index (0 outside 1..4).
int32_t campaign_next_mission(const tcampsave& save, int32_t answer);
// A new first child of `parent` for the mission that follows it; nil when the parent's path is
// full already. The tree is laid out again.
tcampsave* new_campaign_save(tcampsave* parent, int32_t answer, uint8_t difficulty, int32_t forced_next,
                             uint8_t unbroken, uint8_t medals);
// Takes a non-root save out of the tree (its children take its place) and deletes its ".txt"
// and ".vtp" (the ".snm" stays); failures are swallowed.
void remove_campaign_save(tcampsave* save);
// Removes the save and every save below it, deepest first, with their files; for the root only
// the saves below it.
void remove_campaign_save_branch(tcampsave* save);
void layout_campaign_tree();
// The node whose row is the mission and whose position p has p <= x < p + 1; nil when none.
tcampsave* find_campaign_save_at(int32_t mission, double x);
// Frees the tree (current save included).
void free_campaign_saves();

// The ".snm" content: a little-endian int32. read_int_file gives nothing for a missing file or
// one that is not 4 bytes; write_int_file replaces the file (EInOutError on failure).
std::optional<int32_t> read_int_file(const std::filesystem::path& path);
void write_int_file(const std::filesystem::path& path, int32_t value);

// The campaign part of a won mission. With a current save: a new save after it for the answer
// index `campaign_answer`, with the difficulty, unbroken unless `saved_and_loaded`, and medals
// from `gained_medals` (its integer, or its element count for a list) kept to 0..3; slot 0 of
// the campaign state is written packed to the folder + name + ".txt"; the new save becomes
// current; a pending SetNextMission gives it its forced next mission and the ".snm" file (and
// is cleared). Without a current save the state goes to `output_file` when one is set. Returns
// the new save (nil without one). EInOutError when the state cannot be written.
tcampsave* campaign_victory(uint8_t difficulty, const tzuvevalue& gained_medals, bool saved_and_loaded,
                            const std::filesystem::path& output_file);

}  // namespace vnta
