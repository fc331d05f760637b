#pragma once
// The lists of the world-state file whose owners live elsewhere: each section is written and read
// through a small hook table that the owning module installs (the writer asks for the elements
// in list order, the reader empties the list and adds the elements again one by one). While a
// table is empty the writer writes the section with no elements and the reader checks the
// entries and drops them, so a file always reads whole.
//
// Also the per-unit values that only the drawing keeps (the smoke trail of a vehicle), and the
// hook through which a refused unit is shown.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "world/unit_record.hpp"

namespace vnta {

// A list the world state carries but does not own.
template <class Record>
struct tworldstatelist {
    // Writer: every element in list order.
    std::function<void(const std::function<void(const Record&)>& visit)> each;
    // Reader: the list is emptied, then each element read is added in file order.
    std::function<void()> clear;
    std::function<void(const Record&)> add;

    bool installed() const { return each && clear && add; }
};

// "ATTACKS": a pending hit. The attacker is resolved before the hit is added.
struct tsavedhit {
    int32_t value1 = 0;
    uint8_t byte1 = 0;
    pjednotka attacker = nullptr;
    int32_t value2 = 0;
    int32_t value3 = 0;
    uint8_t byte2 = 0;
    std::array<int32_t, 5> values{};
    friend bool operator==(const tsavedhit&, const tsavedhit&) = default;
};

// "MISSILES": a projectile in flight (at most 300 in use).
inline constexpr int32_t max_saved_projectiles = 300;
struct tsavedprojectile {
    std::array<int32_t, 9> params{};
    uint8_t byte = 0;
    std::array<int32_t, 3> params2{};
    bool flag = false;
    std::array<int32_t, 9> draw{};
    std::array<std::array<int32_t, 3>, 10> smoke{};
    friend bool operator==(const tsavedprojectile&, const tsavedprojectile&) = default;
};

// "EXPLOSIONS".
struct tsavedexplosion {
    int32_t value1 = 0;
    int32_t value2 = 0;
    uint8_t byte1 = 0;
    int32_t value3 = 0;
    uint8_t byte2 = 0;
    uint8_t byte3 = 0;
    friend bool operator==(const tsavedexplosion&, const tsavedexplosion&) = default;
};

// "CRATERS_NEW": a crater on the ground: serial, hex x, hex y, direction, kind, frame, fog state
// (first_ground_spot / restore_ground_spot).
struct tsavedcrater {
    std::array<int32_t, 7> values{};
    friend bool operator==(const tsavedcrater&, const tsavedcrater&) = default;
};

// "LAPSER_EFECTS": an animation over a hex of a strong slowing field (at most 300).
inline constexpr int32_t max_saved_lapser_effects = 300;
struct tsavedlapsereffect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t picture_kind = 0;
    int32_t time_left = 0;
    friend bool operator==(const tsavedlapsereffect&, const tsavedlapsereffect&) = default;
};

// "LASER_EFECTS": a laser beam (at most 100).
inline constexpr int32_t max_saved_laser_effects = 100;
struct tsavedlasereffect {
    std::array<int32_t, 10> values{};
    friend bool operator==(const tsavedlasereffect&, const tsavedlasereffect&) = default;
};

// "FOGOBJ": what the local side remembers under the fog (at most 1000 objects). A building keeps
// its own record (id 0, never in the unit table), with its footprint in `shape`.
inline constexpr int32_t max_saved_fog_objects = 1000;
struct tsavedfogobject {
    int32_t kind = 0;  // 1 building, 2 crate
    const tclovek* building = nullptr;          // writer: the remembered building
    std::unique_ptr<tclovek>* new_building = nullptr;  // reader: taken over by `add`
    int32_t x = 0;     // a crate's position, direction, amount and type
    int32_t y = 0;
    uint8_t dir = 0;
    int32_t amount = 0;
    uint8_t crate_type = 0;
};

// "DEBRIEFING": one statistics sample of a side: nine figures and the events of the tick.
struct tsavedsample {
    std::array<uint16_t, 9> figures{};
    bool has_events = false;  // an event list exists (it may be empty)
    std::vector<std::pair<uint8_t, uint8_t>> events;  // (kind, value), at most 255
    friend bool operator==(const tsavedsample&, const tsavedsample&) = default;
};
inline constexpr size_t max_sample_events = 255;
// The samples a file may hold for one side (one per 350 ticks: a game of 35 million ticks).
inline constexpr int32_t max_debriefing_samples = 100000;

struct tsamplehooks {
    // Writer: the samples of the side in order.
    std::function<void(int32_t side, const std::function<void(const tsavedsample&)>& visit)> each;
    std::function<void()> clear;
    std::function<void(int32_t side, const tsavedsample&)> add;
    bool installed() const { return each && clear && add; }
};

// The smoke trail of a vehicle, which only the drawing keeps. Start values are zero, no smoke.
struct tsavedsmoke {
    int8_t size = 0;
    uint8_t byte = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int16_t value3 = 0;
    int16_t value4 = 0;
    friend bool operator==(const tsavedsmoke&, const tsavedsmoke&) = default;
};
inline constexpr size_t max_smoke_elements = 14;  // a ring of 15
struct tunitdrawstate {
    std::array<uint8_t, 3> smoke_intensity{};
    std::vector<tsavedsmoke> smoke;
    friend bool operator==(const tunitdrawstate&, const tunitdrawstate&) = default;
};
struct tunitdrawhooks {
    std::function<void(const tclovek& unit, tunitdrawstate& state)> get;
    std::function<void(tclovek& unit, const tunitdrawstate& state)> set;
};

struct tworldstatehooks {
    tworldstatelist<tsavedhit> hits;
    tworldstatelist<tsavedfogobject> fog_objects;
    tworldstatelist<tsavedprojectile> projectiles;
    tworldstatelist<tsavedexplosion> explosions;
    tworldstatelist<tsavedcrater> craters;
    tworldstatelist<tsavedlapsereffect> lapser_effects;
    tworldstatelist<tsavedlasereffect> laser_effects;
    tsamplehooks samples;
    tunitdrawhooks unit_drawing;
    // A unit the file holds could not be created: the text "Load error! Unit <id>: <reason>" and
    // the caption "load_unit", for a box that does not wait. Also written to the engine log.
    std::function<void(std::u16string_view text, std::u16string_view caption)> unit_refused;
};
extern tworldstatehooks world_state_hooks;
// The samples hooks bound to the side statistics, which world_state_hooks holds from the start.
tsamplehooks side_statistics_samples();
// The pending-hit list of the hits (sim/hits.hpp), which world_state_hooks holds from the start.
tworldstatelist<tsavedhit> pending_hit_list();
// The projectiles of the core (sim/projectiles.hpp), which world_state_hooks holds from the start:
// they fly and land on every peer.
tworldstatelist<tsavedprojectile> projectile_list();
// The ground spots (world/ground_spots.hpp), which world_state_hooks holds from the start: the
// writer gives the spots in slot order, the reader frees them all and restores each entry read
// (restore_ground_spot drops the ones it refuses).
tworldstatelist<tsavedcrater> ground_spot_list();

}  // namespace vnta
