#pragma once
// Two records of a running game that the player reads after the fact: the side statistics (for
// each side 0..8 a time series of samples, one per 350 ticks, each with the events of its period)
// and the dialog log (the lines the game told the player). Both are emptied when a game starts,
// kept after it ends for the debriefing, and saved with a game. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/unit_record.hpp"

namespace vnta {

// ---- Side statistics ----

// Event kinds (the value is a side number or 0, kept as its low byte).
enum : uint8_t {
    stat_vehicle_produced = 0,
    stat_building_finished = 1,
    stat_unit_lost_to = 2,          // taken over by the side in value
    stat_building_lost_to = 3,      // captured by the side in value
    stat_unit_taken_from = 4,       // taken over from the side in value
    stat_building_taken_from = 5,   // captured from the side in value
    stat_person_lost = 6,
    stat_vehicle_lost = 7,
    stat_building_lost = 8,
    stat_person_destroyed = 9,
    stat_vehicle_destroyed = 10,
    stat_building_destroyed = 11,
    stat_creature_tamed = 12,
    stat_research_finished = 13,
};

struct tstatevent {
    uint8_t kind = 0;
    uint8_t value = 0;
    bool operator==(const tstatevent&) const = default;
};

// What a side had at the end of one period, and the events of the period. All figures 0 when
// the sample is appended; it receives them at the next sampling.
struct tstatsample {
    int16_t persons = 0;
    int16_t vehicles = 0;
    int16_t buildings = 0;
    int16_t strength_people = 0;
    int16_t strength_vehicles = 0;
    int16_t strength_buildings = 0;
    int16_t cans = 0;
    int16_t oil = 0;
    int16_t xenorium = 0;
    std::vector<tstatevent> events;  // empty until the first event
};

inline constexpr int32_t statistics_period = 350;

// Sides 0..8, samples in time order; the last sample is the current one.
extern std::array<std::vector<tstatsample>, 9> side_statistics;
// Persons destroyed by each side.
extern std::array<int32_t, 9> persons_killed_by;

// Empties every side's list (the events with their samples) and the kill counts.
void clear_side_statistics();
// Appends a sample to the side's list as it stands (a loaded game restoring its statistics);
// nothing for a side outside 0..8.
void append_stat_sample(int32_t side, tstatsample sample);
// Recomputes the shown sides, appends the samples of the new period and, unless `first` or
// your_side is above 8, fills the samples that were current with the figures of this moment.
void sample_side_statistics(bool first);
// Appends the event to the side's current sample; nothing for a side outside 0..8 or one
// without a sample.
void add_statistics_event(uint8_t kind, int32_t side, int32_t value);
// Counts the loss of the unit (events 6..8 for its side, 9..11 for the killer, a killed person
// for the killer's kill count); killer -1 counts as side 0; wild nature (nation 0, side 0)
// records nothing.
void record_unit_loss(pjednotka unit, int32_t killer);

// ---- Dialog log ----

struct TDialogLog {
    std::u16string text;
    uint8_t kind = 0;  // what the line is (the log screen filters by it)
    uint8_t jump = 0;  // 0 nothing, 1 centre on the unit, 2 centre on the hex, 3 centre on and
                       // select the unit, 4 nothing
    int32_t x = 0;     // hex column; -1 when the line names a unit
    int32_t y = 0;     // hex row; the unit's id when x is -1
};

extern std::vector<TDialogLog> dialog_log;

void clear_dialog_log();
// Appends a line. A line about a unit of another side than your_side is dropped unless its kind
// is 0; with a unit the line names it (x -1, y its id), else the hex (x, y).
void add_dialog_log_line(pjednotka unit, const std::u16string& text, uint8_t kind, uint8_t jump, int32_t x, int32_t y);
// Language text `text`, ": " and the person's localised name, about the person, with the jump
// of the kind (3 for kinds 6, 7 and 12, 2 for kind 11).
void add_person_dialog_line(pjednotka person, int32_t text, uint8_t kind);
// Shows line `index` again: a hint (kind 1) through the query dialog, and for a line about a
// unit or hex the view centred on it (jump 3 also selects the unit). Nothing for an index
// outside the log.
void show_dialog_log_entry(int32_t index);

// What the log asks of the in-game screen; empty until it installs them.
struct tdialogloghooks {
    // The modal question with its answers; returns the index chosen.
    int32_t (*show_query)(const std::u16string& text, const std::vector<std::u16string>& answers) = nullptr;
    // The selection is cleared and the unit selected as a click would (deselect_all, then
    // select_unit(unit, 0, 1)).
    void (*select_only)(pjednotka unit) = nullptr;
};
extern tdialogloghooks dialog_log_hooks;

// Connects the dialog-log lines that the skills, the unit table and the unit step write to this
// log (init_game_state).
void install_dialog_log_hooks();

}  // namespace vnta
