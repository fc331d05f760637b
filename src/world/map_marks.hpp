#pragma once
// Map marks: deposits, teleport exits, placed charges and building warnings, in a fixed table of
// 400 entries (1..400) of which the first map_mark_count are in use. Order of the list: newly
// planted charges first, then older charges and the permanent marks (deposits and teleport
// exits), building warnings last. A permanent mark's number is also kept in its hex cell
// (`thex::mark_index`, one byte), so a permanent mark never takes a number above 255: an
// insertion that would push one there is refused. Main thread only.
#include <array>
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t max_map_marks = 400;
inline constexpr int32_t max_indexed_mark = 255;  // the largest number a hex cell holds

// Kinds (read as a signed byte by the list rules).
inline constexpr uint8_t mark_oil = 1;
inline constexpr uint8_t mark_xenorium = 2;
inline constexpr uint8_t mark_teleport_exit = 10;
inline constexpr uint8_t mark_remote_charge = 155;
inline constexpr uint8_t mark_timed_charge = 156;  // counts up one a tick, goes off at 0

struct tmapmark {
    int32_t x = 0;  // hex column
    int32_t y = 0;  // hex row
    // 1 oil, 2 xenorium, 10 teleport exit; 3..9 and 11..127 building warnings; 155 a remote
    // charge; 156..255 and 0 a timed charge.
    uint8_t kind = 0;
    std::array<uint8_t, 9> seen_by{};  // 1 where side s may see the mark
    int16_t owner_id = 0;  // the unit that planted a charge; minus the side for a script's mine
    // What sight keeps: the detection a viewer needs (0 none, 1 or 2) and, per side, whether
    // the side has detected the mark. Not saved; recomputed through sight.
    uint8_t detection_level = 0;
    std::array<uint8_t, 9> detected{};
};

// Entries 1..400 (index 0 unused).
extern std::array<tmapmark, max_map_marks + 1> map_marks;
extern int32_t map_mark_count;

// The kind as the list rules read it.
constexpr int8_t signed_mark_kind(uint8_t kind) { return static_cast<int8_t>(kind); }
// Deposits and teleport exits: the marks whose number their hex keeps.
constexpr bool is_permanent_mark(uint8_t kind) {
    return kind == mark_oil || kind == mark_xenorium || kind == mark_teleport_exit;
}

// Charges. A charge goes to the front of the list, visible to side 0 and to the sight group of
// its side; every later permanent mark gets its new number in its hex and every person's charge
// link grows by one. False when 400 marks exist or a permanent mark would pass number 255; the
// timed form also when a charge of the leading run already lies on the hex.
bool add_timed_charge_mark(int32_t col, int32_t row, int32_t side, uint8_t kind);
bool add_remote_charge_mark(int32_t col, int32_t row, int32_t side);
// A person finishes planting: a timed charge (kind 156) owned by him; a remote charge (only
// when he holds none) also links him to it (charge := 1).
void place_timed_charge(pjednotka person);
void place_remote_charge(pjednotka person);
// Removes entry n when it is a charge (kind negative or 0 as a signed byte): later entries move
// down and are renumbered in their hexes, person links to n become 0 and those above n drop by
// one. Nothing otherwise.
void remove_map_mark_entry(int32_t n);

// Permanent marks. add_map_mark: false when the hex has a permanent mark or a unit, or no room
// (after dropping the warnings); else appends the mark, writes its number into the hex, makes it
// visible to every side (side -1) or to the sight group of the side, and refreshes the list.
bool add_map_mark(int32_t col, int32_t row, uint8_t kind, int32_t side);
// Removes the first mark with that hex and kind; the hex forgets its number.
void remove_map_mark(int32_t col, int32_t row, uint8_t kind);
// Cuts the list after the leading marks whose signed kind is below 3 or equals 10.
void drop_transient_map_marks();
// drop_transient_map_marks, then the building warnings are added again
// (refresh_map_marks_hook, installed with the bases; nothing without it).
void refresh_map_marks();
extern void (*refresh_map_marks_hook)();

// The kind of the first mark at the hex; with a side (not -1) only a mark that the side's sight
// group sees. -1 when none.
int32_t map_mark_kind_at(int32_t col, int32_t row, int32_t side);

// map_mark_count := 0 and all 400 map marks zeroed (also the marks' start values).
void clear_marked_hexes();

}  // namespace vnta
