#pragma once
// The game-string interpreter: turns one game string (format: game_strings.hpp) into changes of
// the world, mostly new tasks of the listed units, and the letter table it reads them by. It runs
// on every participant for the same strings in the same order, so everything it changes depends
// only on the string and the world; the spoken acknowledgements (random stream 7) and the replay
// selection marks depend on the local player and touch nothing that is synchronised.
//
// Malformed strings are harmless: reading stops at the end of the string (a value that does not
// lie wholly inside it reads as 0), at most 1000 ids are read, ids outside 1..2000 and sides
// outside 0..8 name nothing, a numeric field holding anything but digits drops the order (logged
// on channel 7), and every value used as a table index is range-checked where it is used.
//
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "sim/sender_rule.hpp"  // who may order which side
#include "world/unit_record.hpp"

namespace vnta {

struct ttasknode;

inline constexpr int32_t game_string_max_ids = 1000;
// The sender of a string that came through the network without a known sender.
inline constexpr int32_t game_string_sender_unknown = -1;

// How a row of the letter table reads its fields behind the unit list: a sequence of steps, a
// digit n skips n characters (the keyword and the separators), a letter reads one value:
//   'x', 'y'  the hex (4 digits each)     't'  the target unit id (4 digits)
//   'p'       the parameter (4 digits)    'a' 'b' 'c' 'd'  further values (4 digits each)
//   'f'       one flag character, taken unchanged
// e.g. " to:" column "," row is "4x1y"; " unit:" id is "6t".
namespace order_fields {
inline constexpr std::string_view none = "";
inline constexpr std::string_view to = "4x1y";                 // " to:" x "," y
inline constexpr std::string_view unit = "6t";                 // " unit:" t
inline constexpr std::string_view unit_par = "6t6p";           // " unit:" t "  par:" p
inline constexpr std::string_view to_par = "4x1y6p";           // " to:" x "," y " par:" p
inline constexpr std::string_view par = "5p";                  // " par:" p behind the list
inline constexpr std::string_view label6 = "6p";               // " wait:", " zuve:", " prof:", " tech:", " unit:"
inline constexpr std::string_view label8 = "8p";               // " unitcr:", " weapon:", " a_type:"
inline constexpr std::string_view build = "4x1y8a1b";          // " to:" x "," y " unitcr:" type "," dir
inline constexpr std::string_view comb = "6a1b1c1d1";          // " comb:" chassis engine control weapon
inline constexpr std::string_view option = "4a1b1";            // " on:" option "," value
inline constexpr std::string_view charge = "6t4x4y1f";         // " unit:" t " x:" x " y:" y flag
inline constexpr std::string_view tame = "6t5x1y";             // " unit:" t " to:" x "," y
}  // namespace order_fields

// Flags of a row.
namespace order_flags {
inline constexpr uint16_t clears_cycles = 1;      // clear_task_cycles before the node is made
inline constexpr uint16_t needs_target = 2;       // the " unit:" id must name a placed unit, else no effect and no event
inline constexpr uint16_t not_the_target = 4;     // the target unit itself gets nothing
inline constexpr uint16_t no_task = 8;            // changes fields directly, makes no node
inline constexpr uint16_t push_on_replace = 16;   // '>' mode pushes the node in front instead of replacing
inline constexpr uint16_t buildings_only = 32;
inline constexpr uint16_t loop_check = 64;        // '+' mode: close_waypoint_cycle after the node
inline constexpr uint16_t friends_only = 128;     // only units whose side is a friend of the target's side
inline constexpr uint16_t special = 256;          // the interpreter has per-letter code for it
inline constexpr uint16_t keeps_factories = 512;  // workshops, factories and labs stay in the list
}  // namespace order_flags

// Acknowledgement of a row: none, by chance (acknowledge_order), the first person always
// (force until one spoke), or the group form (acknowledge_group_order).
enum class order_ack : uint8_t { none, chance, first, group };

// One row of the letter table: an order letter, its fields, its flags, the task letter it makes
// (0 where the letter's code decides) and its acknowledgement. `builtin` names the script
// built-in that writes the letter, where one does.
struct tgameorder {
    uint8_t letter = 0;
    std::string_view fields;
    uint16_t flags = 0;
    uint8_t task_letter = 0;
    order_ack ack = order_ack::none;
    std::string_view builtin;
};

// The rows of every ordinary order letter, in no particular order.
inline constexpr size_t game_order_count = 89;
extern const std::array<tgameorder, game_order_count> game_order_table;
// The row of an order letter; nil for a letter the table does not list (and for the special
// strings ':', '+' and 0x95, which have no unit list).
const tgameorder* find_game_order(uint8_t letter);

// Option letters of the side-option strings (0x95).
inline constexpr uint8_t side_option_letter = 0x95;
inline constexpr uint8_t side_option_stand_ground = 0x96;
inline constexpr uint8_t side_option_run_away_wounded = 0x98;
inline constexpr uint8_t side_option_run_away_noncombat = 0x99;
inline constexpr uint8_t side_option_run_away_vehicles = 0x9A;

// Executes one game string for the player who sent it (local_player_number in single player,
// game_string_sender_unknown when the network does not say).
void execute_game_string(std::string_view text, int32_t sender_player);

// Spoken acknowledgement of an order: only persons speak. Unless forced, one draw of random
// stream 7 below 100 decides: below 40 with no info_unit, below 80 for the info_unit itself,
// below 10 for the others. The person speaks exclamation type 1 for the node's task letter (the
// group form type 3) and the result is true.
bool acknowledge_order(pjednotka unit, const ttasknode* node, bool force);
bool acknowledge_group_order(pjednotka unit, bool force);

}  // namespace vnta
