// The status bars' rules: which pictures and frames a person, a vehicle and a building get.
#include <gtest/gtest.h>

#include <vector>

#include "render/status_bars.hpp"

namespace vnta {
namespace {

using Items = std::vector<tbaritem>;
constexpr std::string_view hp_lidi = "misc\\selekce\\hp_lidi";
constexpr std::string_view hp_auta = "misc\\selekce\\hp_auta";
constexpr std::string_view hp_budovy = "misc\\selekce\\hp_budovy";
constexpr std::string_view ramecky = "misc\\selekce\\ramecky";

// The fill is health times steps over maximum, rounded up and capped at steps. 501 of 1000 over 20
// steps is 10.02 and gives 11, so the last point of health still shows one step while 0 shows
// none. The frame number is one more than the fill.
TEST(StatusBars, FillSteps) {
    struct Case {
        int32_t health, steps, maximum, fill;
    } cases[] = {
        {1000, 20, 1000, 20}, {1000, 40, 1000, 40}, {1000, 80, 1000, 80},  // full: frames 21, 41, 81
        {1, 20, 1000, 1},     {1, 80, 1000, 1},                            // one step
        {500, 20, 1000, 10},  {501, 20, 1000, 11},  {0, 40, 1000, 0},
        {300, 40, 0, 0},      {300, 40, -5, 0},                            // no maximum: empty (mend)
        {1200, 20, 1000, 20},                                              // above the maximum: full
    };
    for (const Case& c : cases) EXPECT_EQ(bar_fill(c.health, c.steps, c.maximum), c.fill) << c.health << "/" << c.maximum;
}

// The first row passes on its first argument alone: its other four are all the opposite of what
// the second row has. Without that argument, all four conditions must hold together, and each
// refusal below flips exactly one of them.
TEST(StatusBars, ShownRule) {
    EXPECT_TRUE(status_bars_shown(true, false, false, true, false));
    EXPECT_TRUE(status_bars_shown(false, true, true, false, true)) << "an enemy the local side hit";
    EXPECT_FALSE(status_bars_shown(false, true, true, false, false)) << "hit by a neutral side";
    EXPECT_FALSE(status_bars_shown(false, true, false, false, true)) << "not seen";
    EXPECT_FALSE(status_bars_shown(false, true, true, true, true)) << "own";
    EXPECT_FALSE(status_bars_shown(false, false, true, false, true));
}

TEST(StatusBars, Person) {
    tpersonbars p;
    p.v = {1000, 1000, true, true, 0, true, 1};
    Items out;
    person_bars(p, 100, 50, out);
    EXPECT_EQ(out, (Items{{hp_lidi, 21, 100, 50}, {ramecky, 1, 99, 45}}));
    p.stunned = true;
    // Health 1 of 1000 over 20 steps fills one step, which lands on frame 23 here, not on the 2
    // that fill plus 1 would give. The ramecky frame goes from 1 to 2 without info_unit and gains
    // 22 for the enemy. One partner added no item in the first call; two add frame 1.
    p.v.health = 1;
    p.v.info_unit = false;
    p.v.enemy = status_enemy_offset;
    p.speaking = true;
    p.animation_clock = 27;
    p.talk_frames = 3;
    p.v.partners = 2;
    out.clear();
    person_bars(p, 100, 50, out);
    EXPECT_EQ(out, (Items{{hp_lidi, 1 + 22, 100, 50},
                          {ramecky, 2 + 22, 99, 45},
                          {"misc\\talk", 1, 105, 22},
                          {"misc\\selekce\\partner", 1, 100, 40}}));
}

TEST(StatusBars, EnemyTankHitByTheLocalSide) {
    tvehiclebars t;
    // 400 of 1000 over 40 steps fills 16, so hp_auta shows frame 17 without any enemy offset. The
    // offset of 22 goes to the ramecky item alone, which also counts 1 for the missing info_unit.
    t.v = {400, 1000, true, false, status_enemy_offset, false, 0};
    Items out;
    vehicle_bars(t, 10, 20, out);
    EXPECT_EQ(out, (Items{{ramecky, 3 + 1 + 22, 11, 11}, {hp_auta, 17, 10, 20}}));
}

TEST(StatusBars, VehicleFramesEnergyDriverAndCargo) {
    tvehiclebars t;
    t.v = {1000, 1000, true, true, 0, true, 1};
    t.cargo_weapon = true;
    // Energy 100 of 200 over 40 steps fills 20, and the energy frames start at 42 in hp_auta, so
    // frame 62 is due. The driver's 250 of 1000 fills 5 of 20 steps, which is frame 6 of the strip
    // used for people.
    t.maximum_energy = 200;
    t.energy = 100;
    t.engine = 1;
    t.has_driver = true;
    t.driver_health = 250;
    t.driver_maximum = 1000;
    t.cargo = {0, 24, 0, 5, 100};  // 2 of material 1, 1 of 3, 10 of 4: ten in all
    Items out;
    vehicle_bars(t, 0, 0, out);
    ASSERT_EQ(out.size(), 14u);
    EXPECT_EQ(out[0], (tbaritem{ramecky, 9 + 8, 1, -9}));
    EXPECT_EQ(out[1], (tbaritem{hp_auta, 41, 0, 0}));
    EXPECT_EQ(out[2], (tbaritem{hp_lidi, 6, 0, -4}));
    EXPECT_EQ(out[3], (tbaritem{hp_auta, 20 + 42, 0, 3}));
    // The ten marks of material 4 take every place, so the three marks of materials 1 and 3 are
    // dropped. The marks run from x -14 to 13.
    for (size_t i = 4; i < 14; ++i) {
        EXPECT_EQ(out[i].frame, 4) << "material 4 first, ten marks at most";
        EXPECT_EQ(out[i].x, 3 * static_cast<int32_t>(i - 4) - 14);
        EXPECT_EQ(out[i].y, -15);
    }
    // Without material 4 the rest are listed from the low number up: two marks of 1, then one of
    // 3. With ramecky, health and driver that makes six items.
    t.cargo = {0, 24, 0, 5, 0};
    t.maximum_energy = 0;
    t.engine = 2;
    out.clear();
    vehicle_bars(t, 0, 0, out);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0].frame, 5 + 8);
    EXPECT_EQ(out[3], (tbaritem{"misc\\selekce\\naklad", 1, -14, -18})) << "3 pixels higher without an energy bar";
    EXPECT_EQ(out[5], (tbaritem{"misc\\selekce\\naklad", 3, -8, -18}));
}

TEST(StatusBars, DisplayNumbers) {
    constexpr std::string_view sada = "people\\sada";
    Items out;
    // Each digit d is frame d + 1, 8 pixels apart and 10 above the given y. Three digits start 8
    // left of x; one or two start at x itself. Zero draws nothing at all.
    display_number_digits(105, 50, 60, out);
    EXPECT_EQ(out, (Items{{sada, 2, 42, 50, -200}, {sada, 1, 50, 50, -200}, {sada, 6, 58, 50, -200}}));
    out.clear();
    display_number_digits(7, 50, 60, out);
    EXPECT_EQ(out, (Items{{sada, 8, 50, 50, -200}}));
    out.clear();
    display_number_digits(42, 50, 60, out);
    EXPECT_EQ(out, (Items{{sada, 5, 50, 50, -200}, {sada, 3, 58, 50, -200}}));
    out.clear();
    display_number_digits(0, 50, 60, out);
    EXPECT_TRUE(out.empty());
}

TEST(StatusBars, BuildingProgressAndOccupantRows) {
    tbuildingbars b;
    b.v = {1000, 1000, true, false, 0, true, 1};
    b.action = 18;
    // 30 of 60 over 80 steps fills 40, and the large work bar's frames start at 82, so frame 122.
    // With small bars the same progress fills 20 of 40 steps and starts at 42.
    b.progress = 30;
    b.duration = 60;
    b.frame_width = 10;
    for (int32_t i = 0; i < 5; ++i) b.occupants.push_back({500, 1000, true, i == 0, 0, true, 1});
    Items out;
    building_bars(b, 100, 100, out);
    ASSERT_EQ(out.size(), 3u + 10u);
    EXPECT_EQ(out[0], (tbaritem{hp_budovy, 40 + 82, 100, 104}));
    EXPECT_EQ(out[1], (tbaritem{ramecky, 22, 100, 98}));
    EXPECT_EQ(out[2], (tbaritem{hp_budovy, 81, 100, 100}));
    // Rows of 3 and 2, pitch 12, each centred on P.
    const int32_t xs[] = {88, 100, 112, 94, 106};
    const int32_t ys[] = {91, 91, 91, 83, 83};
    // Occupants add a pair each, with the same offsets as a person: the ramecky item stands 1 left
    // of the bar and 5 above it.
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(out[3 + 2 * k], (tbaritem{hp_lidi, 11, xs[k], ys[k]})) << k;
        EXPECT_EQ(out[4 + 2 * k], (tbaritem{ramecky, k == 0 ? 1 : 2, xs[k] - 1, ys[k] - 5})) << k;
    }
    // Small bars; work hidden for actions 23 and 26; a duration of 0 gives an empty bar (mend).
    struct Case {
        bool small, hide;
        int32_t action, duration;
        Items expected;
    } cases[] = {
        {true, false, 37, 60, {{hp_auta, 20 + 42, 99, 110}, {ramecky, 8, 100, 98}, {hp_auta, 41, 99, 107}}},
        {false, true, 23, 60, {{ramecky, 20, 100, 98}, {hp_budovy, 81, 100, 100}}},
        {false, true, 18, 60, {{hp_budovy, 122, 100, 104}, {ramecky, 22, 100, 98}, {hp_budovy, 81, 100, 100}}},
        {false, false, 37, 60, {{ramecky, 20, 100, 98}, {hp_budovy, 81, 100, 100}}},
        {false, false, 26, 0, {{hp_budovy, 82, 100, 104}, {ramecky, 22, 100, 98}, {hp_budovy, 81, 100, 100}}},
        {true, false, 0, 60, {{ramecky, 4, 100, 98}, {hp_auta, 41, 99, 107}}},
    };
    // Progress stays 30 in every case, and the occupants are cleared so that only the building's
    // own items remain. Action 18 keeps its work bar even with hide_work set; action 37 has one
    // only with small bars.
    for (const Case& c : cases) {
        tbuildingbars s = b;
        s.occupants.clear();
        s.small_bars = c.small;
        s.hide_work = c.hide;
        s.action = c.action;
        s.duration = c.duration;
        out.clear();
        building_bars(s, 100, 100, out);
        EXPECT_EQ(out, c.expected) << c.small << c.hide << " action " << c.action;
    }
}

TEST(StatusBars, LogosBlinkWhetherShownOrNot) {
    tlogoframes f{12, 4, 3, 2, 5};  // tick 12: power 12 div 8 = 1; the others (12 + 20) div 4 = 8
    struct Case {
        int32_t out_of_energy;
        bool remote;
        Items expected;
    } cases[] = {
        {2, false, {{"misc\\loga\\logo_power_3", 2, 7, 8}}},
        {1, true, {{"misc\\loga\\logo_benzin", 3, 7, 8}, {"misc\\loga\\logo_remote", 1, 7, 8}}},
        {0, false, {}},
    };
    // The vehicle's status is left at its defaults, so no bars join the logos. A frame is the step
    // modulo the logo's frame count, plus 1: power 1 mod 4 gives 2, benzin 8 mod 3 gives 3, remote
    // 8 mod 2 gives 1, and the building's weapon logo 8 mod 5 gives 4.
    for (const Case& c : cases) {
        tvehiclebars t;
        t.logos = f;
        t.out_of_energy = c.out_of_energy;
        t.remote_lost = c.remote;
        Items out;
        vehicle_bars(t, 7, 8, out);
        EXPECT_EQ(out, c.expected) << c.out_of_energy << c.remote;
    }
    tbuildingbars b;
    b.logos = f;
    b.weapon_logo = true;
    Items out;
    building_bars(b, 7, 8, out);
    EXPECT_EQ(out, (Items{{"misc\\loga\\logo_weapon", 4, 7, 8}}));
}

}  // namespace
}  // namespace vnta
