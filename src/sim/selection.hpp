#pragma once
// The player's selection: which units carry the selected flag, the info unit that leads every
// player order, the ten numbered groups, the history of the last ten selections and the rules by
// which clicks, double clicks, boxes and group keys change them. The selection is local to this
// machine; the simulation sees it only through the orders it produces and, while mp_selectmsg is
// set, through the select strings. The state itself is world/selection_state.hpp. Main thread
// only.
#include <array>
#include <cstdint>
#include <vector>

#include "world/input_state.hpp"
#include "world/selection_state.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// A numbered group: its member ids and whether it was last selected as a whole. The world-state
// file saves them under "USER_INTERFACE".
struct tselectiongroup {
    bool active = false;
    std::vector<uint16_t> ids;
};
inline constexpr int32_t selection_group_count = 10;
extern std::array<tselectiongroup, selection_group_count> selection_groups;

// One selection of the history: up to 255 units with their records, and the info unit.
struct tselectionentry {
    std::vector<std::pair<int32_t, pjednotka>> units;
    int32_t info_id = 0;
    pjednotka info = nullptr;
};
inline constexpr int32_t selection_history_size = 10;
inline constexpr size_t selection_entry_max = 255;
struct tselectionhistory {
    std::array<tselectionentry, selection_history_size + 1> entries{};  // 1..10
    int32_t current = 0;  // 0: empty
    int32_t top = 0;
};
extern tselectionhistory selection_history;

// The info unit at the last history record (to raise ActiveUnitChanged on a change).
extern pjednotka last_info_unit;
// The selected state last shown for each unit 1..2000.
extern std::array<uint8_t, max_units + 1> shown_selection;
// The unit whose selection sound played last (0 none).
extern int16_t selection_spoken_unit;
// The last group key with the time it was pressed (ms), for the double press that centres.
extern int32_t last_group_key;
extern uint64_t last_group_key_ms;
// The id after which the next-unit key searches.
extern int32_t next_unit_cursor;

// What the selection asks of the sound and the panels; each is optional.
struct tselectionhooks {
    // The selection sound of a vehicle or building, and its end.
    void (*play_selection_sound)(pjednotka unit) = nullptr;
    void (*stop_selection_sound)(pjednotka unit) = nullptr;
    // A deselected building's sound slots go back to their rest state.
    void (*reset_sound_slots)(pjednotka unit) = nullptr;
    // The construction panel's lists for the unit (nil: none).
    void (*build_construction_lists)(pjednotka unit) = nullptr;
};
extern tselectionhooks selection_hooks;

// The unit's selected flag; no effect when it already has that value. Keeps main_selected_unit
// and selection_count, and sends the select string while mp_selectmsg is set.
void set_unit_selected(pjednotka unit, bool value);
// Cancels a pending command and clears every selection, the info unit and the groups' marks.
void deselect_all();
// The unit becomes the info unit when the player may command it; otherwise a new one is picked.
void set_info_unit(pjednotka unit);
// The info unit chosen among the selected commandable units that can act: the highest command
// priority, then the latest info tick.
void pick_main_selected_unit();
// -10 none, buildings and crates; a person its importance (an apeman's 0 gives -1); a vehicle
// -2 for a non-combat weapon, else 10000.
int32_t command_priority(pjednotka unit);

// A click on a unit with the event's modifier flags (bit 0 Shift, bit 2 Ctrl, bit 6 double);
// all_of_map for clicks from panels.
void select_unit(pjednotka unit, uint32_t flags, bool all_of_map);
// The double click: every similar commandable unit of your_side on screen (or on the map).
void select_similar_on_screen(pjednotka unit, bool all_of_map);
bool units_similar(pjednotka clicked, pjednotka candidate);
// The drag box (pointer_state's box) toggles the units strictly inside it.
void box_select();
bool foreign_side_selected(int32_t side);
bool mixed_sides_selected();
// A unit's flag passed to its container, driver, occupants or linked buildings.
void propagate_selection(pjednotka unit, bool selecting, bool append);
void propagate_building_selection(pjednotka building);

// Groups 0..9; numbers outside do nothing.
void assign_group(int32_t n);
void add_selection_to_group(int32_t n);
void select_group(int32_t n);
void deselect_group(int32_t n);
void centre_on_group(int32_t n);
// The group key: the group is selected; a second press within 500 ms also centres the view.
void group_key(int32_t n);

// The history of selections.
void record_selection();
void restore_selection(int32_t entry);
void selection_undo();
void selection_redo();

// What follows every change of the selection: flags passed on, exclamations and selection
// sounds, panel refresh and the construction lists. The in-game screen calls it when it finds
// the core's selection_changed flag raised (and clears that flag itself).
void selection_has_changed();

// The formation of mode 3: the info unit first with (0, 0), then every other selected placed
// unit not inside anything with its offset from the info unit's hex.
void build_formation();
// Turns every offset but the first by a sixth: +1 gives (dx - dy, dx), -1 (dy, dy - dx).
void rotate_formation(int32_t steps);

// A unit leaving the game: deselected and the info unit re-picked (unit_removed_hook).
void forget_info_unit(pjednotka unit);
// The groups' start values (game set-up) and their release when a game closes.
void init_selection_groups();
void free_selection_groups();

}  // namespace vnta
