// Side statistics (samples, events, losses) and the dialog log (filter, choosing a line).
#include <gtest/gtest.h>

#include <tuple>

#include "base/language_texts.hpp"
#include "world/game_globals.hpp"
#include "sim/side_statistics.hpp"
#include "sim/unit_removal.hpp"
#include "sim/value_previews.hpp"
#include "support/test_world.hpp"
#include "game/headless_run.hpp"
#include "world/screen_geometry.hpp"

namespace vnta {
namespace {

using test::TestWorld;

// The statistics and the log outlive a game; each test starts them empty.
void clear_records() {
    clear_side_statistics();
    clear_dialog_log();
}

// Multiplayer with players on the given sides (restored afterwards).
struct Players {
    // The whole table is copied in the initializer list, before the body changes it, so the
    // destructor also undoes sides joined later through add.
    explicit Players(std::initializer_list<int32_t> sides) : saved(MultiDef) {
        multiplayer = true;
        for (int32_t s : sides) MultiDef.Colors[static_cast<size_t>(s)].players[0] = 0;
    }
    void add(int32_t side) { MultiDef.Colors[static_cast<size_t>(side)].players[0] = 0; }
    ~Players() {
        MultiDef = saved;
        // Set to false outright; the earlier value is not kept.
        multiplayer = false;
    }
    tmultidef saved;
};

TEST(SideStatistics, EventsGoToTheCurrentSampleOfValidSides) {
    TestWorld w;
    clear_records();
    add_statistics_event(stat_vehicle_produced, 1, 0);  // no sample yet: ignored
    EXPECT_TRUE(side_statistics[1].empty());
    sample_side_statistics(true);
    // The forced sampling opens a sample for every side, shown or not, which gives the events
    // below somewhere to go.
    for (const auto& list : side_statistics) ASSERT_EQ(list.size(), 1u);
    add_statistics_event(stat_vehicle_produced, 9, 0);
    add_statistics_event(stat_vehicle_produced, -1, 0);
    // Only the low byte of the value is stored: 0x1203 becomes 3.
    add_statistics_event(stat_unit_lost_to, 4, 0x1203);
    for (size_t s = 0; s < 9; ++s) EXPECT_EQ(side_statistics[s][0].events.size(), s == 4 ? 1u : 0u);
    EXPECT_EQ(side_statistics[4][0].events[0], (tstatevent{stat_unit_lost_to, 3}));
}

TEST(SideStatistics, LossesAreCountedForBothSides) {
    TestWorld w;
    clear_records();
    sample_side_statistics(true);
    struct Case {
        uint8_t kind;
        uint8_t side;
        uint8_t nation;
        int32_t killer;
        std::vector<tstatevent> own;     // in the unit's side's list
        std::vector<tstatevent> killer_events;  // in the killer's list
        int32_t kills;                   // persons_killed_by of the killer afterwards
    } cases[] = {
        {kind_vehicle, 1, 1, 3, {{stat_vehicle_lost, 3}}, {{stat_vehicle_destroyed, 1}}, 0},
        {kind_person, 2, 1, 3, {{stat_person_lost, 3}}, {{stat_person_destroyed, 2}}, 1},
        {kind_building, 5, 2, -1, {{stat_building_lost, 0}}, {{stat_building_destroyed, 5}}, 0},
        {kind_person, 0, 0, 4, {}, {}, 0},  // wild nature
        {kind_crate, 6, 1, 7, {}, {}, 0},
    };
    for (const Case& c : cases) {
        clear_side_statistics();
        sample_side_statistics(true);
        // One unit type stands in for all kinds, since the loss is told apart by its kind, side
        // and nation fields. The unit is never placed in the world.
        tclovek unit;
        unit.kind = c.kind;
        unit.side = c.side;
        unit.nation = c.nation;
        record_unit_loss(&unit, c.killer);
        const int32_t k = c.killer < 0 ? 0 : c.killer;
        EXPECT_EQ(side_statistics[c.side][0].events, c.own) << int(c.kind) << " of side " << int(c.side);
        // With equal sides a single list would hold both events, so the killer's list is compared
        // on its own only when they differ.
        if (k != c.side) {
            EXPECT_EQ(side_statistics[static_cast<size_t>(k)][0].events, c.killer_events);
        }
        EXPECT_EQ(persons_killed_by[static_cast<size_t>(k)], c.kills);
    }
    // A null unit has to be tolerated; the call merely has to return.
    record_unit_loss(nullptr, 1);
}

TEST(SideStatistics, RegularSamplingFillsThePreviousSample) {
    TestWorld w;
    clear_records();
    your_side = 1;
    sample_side_statistics(true);
    w.person(5, 5, 1);
    w.person(7, 5, 1);
    w.person(9, 9, 1, class_soldier, 1, false);  // not placed
    w.vehicle(12, 5, 0, 1);
    pjednotka depot = w.building(20, 20, 0, 1, b_depot);
    w.person(5, 15, 2);
    const int32_t first = w.base(1, 100, 100, depot);
    // 70000 & 0xFFFF is 4464, and two bases make 8928, which fits the 16-bit field.
    base_pool(first)->cans = 70000;  // counted as its low 16 bits
    base_pool(first)->oil = 5;
    base_pool(first)->xenorium = -1;
    // A second base sharing the first one's pool counts it again.
    ++base_count;
    bases[static_cast<size_t>(base_count)] = std::make_unique<tbase>();
    bases[static_cast<size_t>(base_count)]->side = 1;
    bases[static_cast<size_t>(base_count)]->pool = base_pool(first);
    // Added before the sampling, so it belongs to the sample that is about to be closed and must
    // not show up in the new one.
    add_statistics_event(stat_building_finished, 1, 0);

    // A regular sampling writes the figures into the last sample and then appends an empty one.
    // Index 0 is therefore the finished sample and index 1 the current one.
    sample_side_statistics(false);
    ASSERT_EQ(side_statistics[1].size(), 2u);
    EXPECT_EQ(side_statistics[2].size(), 1u) << "side 2 is not shown";
    const tstatsample& s = side_statistics[1][0];
    EXPECT_EQ(s.persons, 2);
    EXPECT_EQ(s.vehicles, 1);
    EXPECT_EQ(s.buildings, 1);
    EXPECT_EQ(s.cans, static_cast<int16_t>((70000 & 0xFFFF) * 2));
    EXPECT_EQ(s.oil, 10);
    EXPECT_EQ(s.xenorium, -2);
    const tsidestrength st = side_strength(1);
    // Both values are cut to 16 bits, so a strength too large for the field still matches by its
    // low bits.
    EXPECT_EQ(static_cast<uint16_t>(s.strength_people), static_cast<uint16_t>(st.people));
    EXPECT_EQ(s.events.size(), 1u);
    const tstatsample& current = side_statistics[1][1];
    EXPECT_EQ(current.persons, 0);
    EXPECT_TRUE(current.events.empty());
    // Side 2 does have a person on the map; the zero shows that its sample was left unfilled.
    EXPECT_EQ(side_statistics[2][0].persons, 0);
}

TEST(SideStatistics, ASideOutsideTheTableAppendsButNeverFills) {
    TestWorld w;
    clear_records();
    Players players{1, 2};
    // Side 9 has no list, and the position to fill comes from your side's list. Sides with players
    // still grow from one sample to four, but nothing is written, even though side 1 has a person.
    your_side = 9;
    sample_side_statistics(true);
    w.person(5, 5, 1);
    for (int32_t i = 0; i < 3; ++i) sample_side_statistics(false);
    EXPECT_EQ(side_statistics[1].size(), 4u);
    EXPECT_EQ(side_statistics[2].size(), 4u);
    EXPECT_EQ(side_statistics[3].size(), 1u);
    for (const tstatsample& s : side_statistics[1]) EXPECT_EQ(s.persons, 0);
}

TEST(SideStatistics, ASideShownLateIsFilledOnlyWithinItsOwnList) {
    TestWorld w;
    clear_records();
    Players players{1};
    your_side = 1;
    sample_side_statistics(true);
    w.person(5, 5, 1);
    // Side 3 owns a person from the start, so zeros in its samples mean they were not filled, not
    // that there was nothing to count.
    w.person(8, 5, 3);
    sample_side_statistics(false);
    sample_side_statistics(false);
    players.add(3);
    sample_side_statistics(false);  // side 3: two samples, your side four; position 2 is past side 3's list
    ASSERT_EQ(side_statistics[1].size(), 4u);
    ASSERT_EQ(side_statistics[3].size(), 2u);
    EXPECT_EQ(side_statistics[3][0].persons, 0);
    EXPECT_EQ(side_statistics[3][1].persons, 0);
    // Your side now fills position 3 and grows to five samples, while side 3 only grows to three.
    // Its list keeps trailing by two, so that position stays out of its reach.
    sample_side_statistics(false);
    EXPECT_EQ(side_statistics[1][3].persons, 1);
    EXPECT_EQ(side_statistics[3].size(), 3u);
    EXPECT_EQ(side_statistics[3][2].persons, 0) << "position 3 lies past side 3's list: nothing is filled there";
}

// The statistics of a run, side by side, as comparable numbers.
std::vector<std::vector<int32_t>> statistics_figures() {
    std::vector<std::vector<int32_t>> out;
    for (const auto& list : side_statistics) {
        out.emplace_back();
        for (const tstatsample& s : list) {
            // Each sample gives nine figures followed by two numbers per event, so a missing,
            // extra or reordered event also breaks the equality of two runs.
            out.back().insert(out.back().end(), {s.persons, s.vehicles, s.buildings, s.strength_people, s.strength_vehicles,
                                                 s.strength_buildings, s.cans, s.oil, s.xenorium});
            for (const tstatevent& e : s.events) out.back().insert(out.back().end(), {1000 + e.kind, e.value});
        }
    }
    return out;
}

TEST(SideStatistics, ARunOf1050TicksSamplesThreeTimesAndRepeatsExactly) {
    const theadlessscenario& walk = *find_headless_scenario("walk");
    theadlessoptions options;
    options.seed = 99;
    options.ticks = 1050;
    // Events arrive between the samplings as the rules would count them.
    options.before_tick = [](int32_t tick) {
        if (tick == 100) add_statistics_event(stat_vehicle_produced, 1, 0);
        if (tick == 500) add_statistics_event(stat_unit_lost_to, 1, 2);
    };
    // The statistics as they stand after the last tick (the run frees the world afterwards).
    auto run = [&] {
        std::vector<std::vector<int32_t>> figures;
        std::vector<tstatsample> own;
        std::vector<int32_t> checksums;
        // The checksum is stored on every call, but the statistics are copied only at the last
        // tick, while they still exist.
        run_headless(walk, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>&) {
            checksums.push_back(checksum);
            if (tick != options.ticks) return;
            figures = statistics_figures();
            own = side_statistics[1];
            EXPECT_EQ(side_statistics[2].size(), 1u) << "side 2 is not shown in a game of side 1";
        });
        return std::tuple{figures, own, checksums};
    };
    const auto [figures, own, checksums] = run();
    const auto [figures2, own2, checksums2] = run();
    // Both runs share the seed and the injected events. The checksums compare the simulation tick
    // by tick, the figures compare the statistics at the end.
    EXPECT_EQ(checksums, checksums2);
    EXPECT_EQ(figures, figures2);
    const std::vector<tstatsample>& s = own;
    // One sample from the start plus three samplings make four. It is an ASSERT because the lines
    // below index up to s[3].
    ASSERT_EQ(s.size(), 4u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(s[i].persons, 100) << "sample " << i;
    EXPECT_EQ(s[3].persons, 0) << "the current sample waits for the next sampling";
    // The event of tick 100 falls before the first regular sampling and the one of tick 500 after
    // it, so they land in neighbouring samples.
    EXPECT_EQ(s[0].events, (std::vector<tstatevent>{{stat_vehicle_produced, 0}}));
    EXPECT_EQ(s[1].events, (std::vector<tstatevent>{{stat_unit_lost_to, 2}}));
}

// ---- Dialog log ----

TEST(DialogLog, LinesAboutOtherSidesAreKeptOnlyAsSpeech) {
    TestWorld w;
    clear_records();
    your_side = 1;
    pjednotka own = w.person(5, 5, 1);
    pjednotka other = w.person(7, 5, 2);
    struct Case {
        pjednotka unit;
        uint8_t kind;
        bool kept;
    } cases[] = {{other, 7, false}, {other, 0, true}, {own, 7, true}, {nullptr, 2, true}};
    for (const Case& c : cases) {
        clear_dialog_log();
        add_dialog_log_line(c.unit, u"line", c.kind, 3, 11, 12);
        ASSERT_EQ(dialog_log.size(), c.kept ? 1u : 0u) << "kind " << int(c.kind);
        if (!c.kept) continue;
        // An x of -1 marks a line about a unit, and y then holds its id. Without a unit the two
        // are the hex passed in, here (11, 12).
        EXPECT_EQ(dialog_log[0].x, c.unit ? -1 : 11);
        EXPECT_EQ(dialog_log[0].y, c.unit ? c.unit->id : 12);
    }
}

// The hook is given only the address of show, with no object, so what it receives is kept in
// static members for the test to read.
struct Query {
    static inline std::u16string text;
    static inline std::vector<std::u16string> answers;
    static int32_t show(const std::u16string& t, const std::vector<std::u16string>& a) {
        text = t;
        answers = a;
        return 0;
    }
};

TEST(DialogLog, ChoosingALineMovesTheViewOnlyToWhatStillExists) {
    TestWorld w;
    clear_records();
    your_side = 1;
    view.width2 = 200;
    view.height2 = 100;
    pjednotka u = w.person(20, 20, 1);
    pjednotka gone = w.person(22, 20, 1);
    add_dialog_log_line(u, u"here", 0, 1, 0, 0);
    add_dialog_log_line(gone, u"gone", 0, 1, 0, 0);
    // With x at -1 the 5000 is taken as a unit id, and no such unit exists.
    add_dialog_log_line(nullptr, u"far", 0, 1, -1, 5000);  // an id read from a save
    add_dialog_log_line(nullptr, u"off map", 2, 2, -5, 3);
    add_dialog_log_line(nullptr, u"hex", 2, 2, 10, 12);
    // Destroyed after its line was logged, so the log still holds an id that no longer leads to a
    // unit.
    destroy_unit(gone, false);

    auto view_after = [](int32_t index) {
        // Starting from the origin makes any move visible as a view other than (0, 0).
        view.x = 0;
        view.y = 0;
        show_dialog_log_entry(index);
        return std::pair{view.x, view.y};
    };
    for (int32_t index : {-1, 1, 2, 3, 5}) EXPECT_EQ(view_after(index), (std::pair{0, 0})) << "line " << index;
    int32_t sx = 0, sy = 0;
    hex_screen_xy(20, 20, sx, sy);
    // Half of the 200 by 100 view is taken off to centre the hex, and the result is clamped to the
    // map like any view origin. It is saved because view_after overwrites the view.
    view.x = sx - 100;
    view.y = sy - 50;
    clamp_view_origin();
    const std::pair<int32_t, int32_t> centred{view.x, view.y};
    EXPECT_EQ(view_after(0), centred);
    EXPECT_NE(view_after(4), (std::pair{0, 0}));
}

TEST(DialogLog, AHintLineIsShownAgainFromItsColon) {
    TestWorld w;
    clear_records();
    lang_overrides.items = {{485, u"OK"}};
    dialog_log_hooks.show_query = &Query::show;
    add_dialog_log_line(nullptr, u"Hint: keep the oil", 1, 4, 0, 0);
    add_dialog_log_line(nullptr, u"no colon", 1, 4, 0, 0);
    show_dialog_log_entry(0);
    // The text restarts just after the colon, so the space that follows it is kept.
    EXPECT_EQ(Query::text, u"\r keep the oil");
    EXPECT_EQ(Query::answers, std::vector<std::u16string>{u"OK"});
    show_dialog_log_entry(1);
    // Without a colon the whole line is shown.
    EXPECT_EQ(Query::text, u"\rno colon");
    // The hook and the text override are globals and would otherwise carry over into later tests.
    dialog_log_hooks = {};
    lang_overrides.items.clear();
}

}  // namespace
}  // namespace vnta
