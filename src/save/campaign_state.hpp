#pragma once
// The campaign state: what a campaign carries from one mission to the next. Two slots, each with
// named script values (campaign variables) and named groups of stored people (campaign
// characters). Slot 0 is the running state (read from the input file at a game start, written
// into saved games and campaign saves); slot 1 holds the campaign's start definitions
// ("Campaigns\" + code + "\Start.txt"), from which only NewCharacter and PrepareNewCharacter
// take people.
//
// The state file is keyword text (base/text_file.hpp):
//   VARIABLES n            then n lines: name and value
//   CHARACTERS n           then per name: name and entry count, then the entries
//   END
// A value is a type word and its data: "-" (empty), "I" integer, "R" real, "A" scope and index
// (a variable reference), "S" one word (quoted when it holds blanks), "L" n and then n values on
// lines of their own two blanks deeper. An entry is "DEAD" or a block "DEFINE" ... "END_OF_DEFINE"
// (NAME, HUMAN, ATTR, SKILLS, LAST_MISSION, CHAR, RANDSEED, VOICE and the face on the VOICE line:
// RANDFACE, GALLERY name index, or a PORTRET record).
//
// Files come from players' profiles and mods: a reader stops at the end of the file, and a list
// nesting deeper than 256 levels, a count beyond what the file holds or a damaged portrait
// record fails the read (logged) with the slot left empty. Main thread only.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zuve/script_value.hpp"
#include "world/faces/portrait.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// The portrait of a person frozen for storing (a copy of its current portrait, so a random face
// stays as it is). Installed by the portrait composer; without it, or for a person without a
// portrait object, nothing is given and the person is stored with a random face and its seed.
// Set from the start to the portrait's own record (TXichtPortret::ToRecord).
extern std::function<std::shared_ptr<const tportretrecord>(const tclovek& person)> campaign_portrait_of;

// A stored character entry (tcharacterlist).
struct tcharacterlist {
    uint8_t defined = 0;  // 1 a stored person, 0 an entry read as DEAD
    // The person; gallery_mode is the face kind (0 random face, 1 gallery, 2 portrait), face the
    // gallery index, speaker the character letter, importance the character value.
    thumancreate person;
    int32_t last_mission = 0;
    uint8_t voice = 0;
    std::shared_ptr<const tportretrecord> portrait;  // face kind 2
};

struct CampaignNameLess {
    bool operator()(std::string_view a, std::string_view b) const;  // letter case ignored
    using is_transparent = void;
};

struct tcampaignstate {
    std::map<std::string, ZuveValueHolder, CampaignNameLess> variables;
    std::map<std::string, std::vector<tcharacterlist>, CampaignNameLess> characters;
};
extern std::array<tcampaignstate, 2> campaign_state;

// The state file's text for a slot.
std::string campaign_state_text(int32_t slot);
// Reads state text into the slot (emptied first). False, with the slot empty and a line on the
// log, when the text is damaged.
bool read_campaign_state_text(std::string_view text, int32_t slot);

// Writes the slot to `path`. With `pack` and a path inside the profiles folder the text goes into
// a "temp" folder beside the target and is packed into name + ".vtp" (owner "campaignsavepak",
// compressed, not scrambled; one entry name + ".txt"); the temp folder and an old name + ".txt"
// are removed afterwards. The new file replaces the old one only once it is complete, so a
// failed write keeps the previous state. EInOutError on failure.
void write_campaign_state(const std::filesystem::path& path, int32_t slot, bool pack);
// Empties the slot and reads it from name + ".vtp" beside the path when that pak exists (its
// entry name + ".txt"), else from the text file. False, with the slot empty, when the file is
// missing, cannot be opened or is damaged.
bool read_campaign_state(const std::filesystem::path& path, int32_t slot);
// The campaign's start definitions as a data name: "Campaigns\" + code + "\Start.txt", found in
// the game data (the campaign's folder or a pak), never as a loose file path.
std::string campaign_start_file(std::string_view code);
// Reads the campaign's start definitions into slot 1.
bool read_campaign_start(std::string_view code);
void clear_campaign_state(int32_t slot);

// Variables. Each returns whether the name existed before.
bool save_campaign_variable(std::string_view name, const tzuvevalue& value, int32_t slot);
// Whether the state file can hold the value: lists nested at most 256 deep.
bool campaign_value_storable(const tzuvevalue& value);
bool load_campaign_variable(std::string_view name, tzuvevalue& value, int32_t slot);
bool campaign_variable_exists(std::string_view name, int32_t slot);
bool delete_campaign_variable(std::string_view name, int32_t slot);

// Characters. save_campaign_characters replaces the group with one entry per listed unit that
// exists, is a person and has health other than 0, in list order.
bool save_campaign_characters(std::string_view name, const std::vector<int32_t>& units, int32_t slot);
bool delete_campaign_characters(std::string_view name, int32_t slot);
bool campaign_character_exists(std::string_view name, int32_t slot);
// The number of living entries (DEAD ones do not count).
int32_t campaign_character_count(std::string_view name, int32_t slot);
// The n-th living entry (from 1), or nil.
const tcharacterlist* campaign_character_entry(std::string_view name, int32_t n, int32_t slot);
// Fills the request from the n-th living entry (from 1): a direction drawn below 6 from random
// stream 14, the caller's side kept. False when the name or the entry is absent.
bool get_campaign_character(std::string_view name, thumancreate& request, int32_t n, int32_t slot);

}  // namespace vnta
