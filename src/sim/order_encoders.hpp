#pragma once
// The writers of player orders: each turns an order of the command panel, the map pointer or the
// keyboard into one or more game strings (format: game_strings.hpp) and queues them. Every order
// names its units through a unit-list field built from the player's selection; a selection of
// more than 40 units is sent in chunks of 40 ids by the writers that take all units, while the
// others send only the first 40.
//
// A string is written field by field through `tgamestringwriter`. A value that does not fit its
// fixed-width field (a parameter of 10000, a negative id) is never written wider: the whole order
// is refused, nothing is queued, and the refusal is logged (channel 7 for player orders; the
// script's writers pass the script log).
//
// Writers marked "not during videos" send nothing while the script's `ingame_video` is set.
// Main thread only.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "world/unit_record.hpp"

namespace vnta {

// Ids a chunk of a selection order holds, and the length at which a unit list stops growing.
inline constexpr int32_t order_chunk_ids = 40;
inline constexpr size_t unit_list_text_limit = 220;
// The most ids a script's unit list may hold; more and the order is not sent.
inline constexpr int32_t script_unit_list_max = 42;

// The modifier flags of an input event: Shift appends the order's task, Ctrl orders only the
// info unit.
inline constexpr uint8_t modifier_shift = 1;
inline constexpr uint8_t modifier_ctrl = 4;
constexpr bool modifier_append(uint8_t flags) { return (flags & modifier_shift) != 0; }
constexpr bool modifier_main_only(uint8_t flags) { return (flags & modifier_ctrl) != 0; }


// One game string being written: the tick field, the mode and the letter, then whatever the
// caller appends. A number that does not fit its width spoils the string (fits() turns false and
// the digits are left out).
class tgamestringwriter {
public:
    // A part of a string without the head (an order's fields, to be appended to its strings).
    tgamestringwriter() = default;
    tgamestringwriter(char mode, uint8_t letter);
    tgamestringwriter& text(std::string_view part);
    // Appends a part written on its own; a part that did not fit spoils this string too.
    tgamestringwriter& append(const tgamestringwriter& part);
    tgamestringwriter& digits4(int32_t value);  // int_to_4digits
    // A value of four digits followed by one blank.
    tgamestringwriter& value4(int32_t value) { return digits4(value).text(" "); }
    // A hex: x "," y, followed by one blank.
    tgamestringwriter& pair4(int32_t x, int32_t y) { return digits4(x).text(",").digits4(y).text(" "); }
    bool fits() const { return fits_; }
    const std::string& str() const { return text_; }

private:
    std::string text_;
    bool fits_ = true;
};

// Queues the string when every field fitted; otherwise logs the refusal on the channel and
// queues nothing. True when queued.
bool queue_written_order(const tgamestringwriter& writer, uint8_t log_channel);

// The unit-list field of the player's selection (count, ':' and the ids, ',' between them),
// starting at the unit numbered `start` (the info unit is number 1, then the other selected
// placed units in ascending id). With main_only only the info unit, and start becomes -1.
// Otherwise at most max_count ids and no more once the ids reach 220 characters; start becomes
// the number after the last unit written, or -1 when the selection was written to its end. An
// empty result: nothing (more) to send.
std::string selection_unit_list(bool main_only, int32_t& start, int32_t max_count);
// The first chunk only: start 1, at most 40 ids.
std::string selection_unit_list_first(bool main_only);
// The unit-list field of a script's list of ids: ids outside 0..2000 are left out; more than 42
// remaining give an empty result (the order is not sent).
std::string unit_list_text(std::span<const int32_t> ids);

// ---- The writers of player orders (letters and fields: the interpreter's letter table) ----
// Not during videos. The letter alone; all chunks.
void encode_order(uint8_t letter, bool main_only, bool append);
// " unit:" unit; all chunks.
void encode_order_unit(uint8_t letter, int32_t unit, bool main_only, bool append);
// " unit:" unit, " to:" x "," y; all chunks.
void encode_order_unit_to(uint8_t letter, int32_t unit, int32_t x, bool append, bool main_only, int32_t y);
// " unit:" unit, " par:" par; all chunks.
void encode_order_unit_par(uint8_t letter, int32_t unit, int32_t par, bool append, bool main_only);
// " to:" x "," y; all chunks.
void encode_order_to(uint8_t letter, int32_t x, int32_t y, bool append, bool main_only);
// " to:" x "," y, " par:" par; all chunks.
void encode_order_to_par(uint8_t letter, int32_t x, int32_t y, bool append, bool main_only, int32_t par);
// One unit ("0001:" unit) and " par:" par.
void encode_single_unit_order(uint8_t letter, int32_t unit, int32_t par, bool append);
// 'M' " to:" x "," y; all chunks.
void encode_move_order(int32_t x, int32_t y, bool main_only, bool append);
// 'B' " to:" x "," y " unitcr:" definition "," direction, for the placement in progress (its
// building definition and direction); first chunk.
void encode_build_order(int32_t x, int32_t y, bool main_only, bool append, int32_t building_def, int32_t direction);
// Not during videos. 'b' " unitcr:" kind; first chunk.
void encode_upgrade_order(int32_t kind, bool main_only, bool append);
// Not during videos. 'P' " prof:" class; first chunk.
void encode_profession_order(int32_t person_class, bool main_only, bool append);
// Not during videos. 'j' " comb:" chassis, engine, control, weapon, each with a blank; first
// chunk.
void encode_construct_order(int32_t chassis, int32_t engine, int32_t control, bool append, bool main_only,
                            int32_t weapon);
// Not during videos. 'i' " tech:" technology; first chunk.
void encode_research_order(int32_t technology, bool main_only, bool append);
// 'p' " unit:" unit (0 none), " x:" x, " y:" y, then "1 " for an explosive or "0 " for a
// delayed charge; first chunk.
void encode_place_charge(bool explosive, int32_t unit, int32_t x, bool append, bool main_only, int32_t y);
// 'o' " on:" option "," value; first chunk.
void encode_order_on_target(int32_t option, int32_t value, bool main_only, bool append);
// Not during videos. 'w' " weapon:" weapon; first chunk.
void encode_place_weapon(int32_t weapon, bool main_only, bool append);

// One member of a formation: the unit and its offset from the clicked hex.
struct tformationmember {
    pjednotka unit = nullptr;
    int32_t dx = 0;
    int32_t dy = 0;
};
inline constexpr int32_t formation_members_per_string = 14;
// 'f': the formation moved to (x, y), each member to the hex plus its offset, 14 members a
// string, as many strings as the formation needs; mode '+' while Shift is held.
void encode_formation_move(int32_t x, int32_t y, std::span<const tformationmember> formation, bool shift_held);

// The select message of a unit whose selected flag changed (while mp_selectmsg is set): '1'
// selected or '0' deselected, the unit alone, " par:" your_side.
void send_select_message(pjednotka unit, bool selected);

}  // namespace vnta
