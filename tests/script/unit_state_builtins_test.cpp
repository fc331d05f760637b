// Built-ins that answer questions about the state of units, run through the interpreter on a
// small world, and a determinism check of the attribute built-ins over many units.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/script_cases.hpp"
#include "../support/test_world.hpp"
#include "base/random_streams.hpp"
#include "script/script_runner.hpp"
#include "sim/experience.hpp"
#include "sim/sync_check.hpp"
#include "world/task_list.hpp"
#include "world/areas.hpp"

namespace vnta {
namespace {

using test::expect_script_cases;

// Runs script expressions about units through the interpreter and compares the printed results
// with expected text. The fixture tests build a world by hand, setting unit fields directly, and
// then query it by unit number; numbers follow the order of creation, so inserting a unit shifts
// the later ones. Areas are global and are deleted after each test. The determinism test stands
// outside the fixture because it builds a world of its own for each of two runs, then replays the
// expected random draws to find out how far the script advanced the streams.
class UnitStateBuiltinsTest : public ::testing::Test {
protected:
    void TearDown() override { delete_all_areas(); }
    test::TestWorld world;
};

TEST_F(UnitStateBuiltinsTest, LifeAndFitness) {
    // The drugs help only a person of nation 2 whose side has this technology. At 100 hp, unit 4
    // meets both conditions and is fit, while unit 7 has the nation but not the side and is dying.
    world.research(1, tech_StimDrugs);
    const pjednotka fit = world.person(5, 5, 1);                                     // 1
    const pjednotka loose = world.person(6, 6, 1, class_soldier, 1, false);          // 2
    loose->hp = 600;
    // At 0 hp a placed unit is dead and dying at the same time, and it still counts as placed.
    world.person(7, 7, 1)->hp = 0;                                                   // 3
    world.person(8, 8, 1, class_soldier, 2)->hp = 100;                              // 4: held up by drugs
    // Without drugs the limit lies between 250, which is dying, and 251 on the next unit, which is
    // fit.
    world.person(9, 9, 1)->hp = 250;                                                 // 5: no drugs for nation 1
    world.person(10, 10, 1)->hp = 251;                                               // 6
    world.person(11, 11, 2, class_soldier, 2)->hp = 100;                            // 7: side 2 has no drugs
    const pjednotka site = world.building(14, 14, 0, 1, b_lab);                      // 8
    site->action = 18;
    const pjednotka loose_site = world.building(20, 20, 0, 1, b_lab, false);         // 9
    // Same activity as unit 8; the missing placement alone turns IsConstructed to 0.
    loose_site->action = 18;
    (void)fit;
    // A number without a unit, such as 2001, 0 or -5, counts as dead and gets 0 from the other
    // questions.
    expect_script_cases({
        {"[IsLive(1), IsDead(1), IsOK(1), IsDying(1), IsPlaced(1)]", "[1,0,1,0,1]"},
        // A unit off the map is neither live nor dead, neither fit nor dying.
        {"[IsLive(2), IsDead(2), IsOK(2), IsDying(2), IsPlaced(2)]", "[0,0,0,0,0]"},
        {"[IsLive(3), IsDead(3), IsOK(3), IsDying(3), IsPlaced(3)]", "[0,1,0,1,1]"},
        {"[IsOK(4), IsDying(4), IsOK(5), IsDying(5), IsOK(6), IsDying(6), IsOK(7), IsDying(7)]", "[1,0,0,1,1,0,0,1]"},
        {"[IsLive(2001), IsDead(2001), IsDead(0), IsDead(-5), IsOK(2001), IsDying(2001), IsPlaced(0)]",
         "[0,1,1,1,0,0,0]"},
        {"[IsConstructed(8), IsConstructed(9), IsConstructed(1), IsConstructed(2001)]", "[1,0,0,0]"},
    });
}

TEST_F(UnitStateBuiltinsTest, WhereUnitsStandAndWhatHoldsThem) {
    auto area = std::make_unique<tarea>();
    area->bitmap = std::make_unique<thexmask>();
    *area->bitmap = thexmask{10, 10, 4, 4, std::vector<uint8_t>(16, 1)};
    // Bytes run row by row in a box 4 wide, so index 5 is row 1, column 1 counted from (10, 10).
    area->bitmap->data[5] = 2;  // (11, 11): the low bit is clear
    areas[1] = std::move(area);
    area_count = 1;
    const pjednotka walker = world.person(5, 5, 1);                                          // 1
    const pjednotka car = world.vehicle(12, 12, 0, 1);                                       // 2
    const pjednotka driver = world.driver_for(car);                                          // 3
    // Moves the driver's own coordinates away from the car to tell the two apart: IsInArea still
    // finds him in area 1 through the car at (12, 12), while IsAt is 0 at both hexes.
    driver->x = 30;
    driver->y = 30;
    const pjednotka drone = world.vehicle(20, 20, 0, 1, {.control = control_remote});       // 4
    // A remote driver counts for IsControledBy but not for IsDrivenBy, and he is not listed by
    // UnitsInside.
    drone->remote_driver = walker;
    const pjednotka hall = world.building(25, 25, 0, 1, b_barracks);                        // 5
    const pjednotka first = world.occupant_for(hall);                                        // 6
    const pjednotka second = world.occupant_for(hall);                                       // 7
    const pjednotka tiger = world.person(30, 5, 0, class_tiger);                             // 8
    tiger->tamer = walker;
    walker->selected = 1;
    const pjednotka loose = world.person(13, 13, 1, class_soldier, 1, false);                // 9
    // Selected but off the map, so [9, 2001] gives 0; one selected unit on the map is enough, as
    // [9, 1] shows.
    loose->selected = 1;
    const pjednotka workshop = world.building(30, 20, 0, 1, b_workshop);                     // 10
    const pjednotka keeper = world.person(30, 20, 1, class_mechanic, 1, false);              // 11
    keeper->inside = workshop;
    // The keeper is attached as the driver and never passed to add_occupant, yet UnitsInside(10)
    // lists him, ahead of the occupant added next.
    workshop->driver = keeper;
    add_occupant(workshop, world.person(30, 20, 1, class_mechanic, 1, false));               // 12
    (void)first;
    (void)second;
    expect_script_cases({
        {"[IsSelected([9, 2001]), IsSelected([9, 1]), IsSelected([]), IsSelected([0, -1])]", "[0,1,0,0]"},
        // A person inside is checked at his own stored hex, and he is not on the map.
        {"[IsAt(1, 5, 5), IsAt(1, 5, 6), IsAt(3, 12, 12), IsAt(3, 30, 30), IsAt(9, 13, 13), IsAt(2001, 0, 0)]",
         "[1,0,0,0,0,0]"},
        {"[IsInArea(2, 1), IsInArea(3, 1), IsInArea(1, 1), IsInArea(2, 2), IsInArea(2001, 1)]", "[1,1,0,0,0]"},
        {"[InArea(12, 12, 1), InArea(11, 11, 1), InArea(14, 12, 1), InArea(12, 12, 0), InArea(12, 12, 2)]",
         "[1,0,0,0,0]"},
        {"[IsInUnit(3), IsInUnit(6), IsInUnit(1), IsInUnit(2), IsInUnit(2001)]", "[2,5,0,0,0]"},
        {"[IsDrivenBy(2), IsDrivenBy(4), IsDrivenBy(3), IsControledBy(4), IsControledBy(2), IsControledBy(2001)]",
         "[3,0,0,1,0,0]"},
        {"[IsTamedBy(8), IsTamedBy(1), IsTamedBy(2), IsTamedBy(2001)]", "[1,0,0,0]"},
        {"[UnitsInside(2), UnitsInside(5), UnitsInside(10), UnitsInside(4), UnitsInside(1), UnitsInside(2001)]",
         "[[3],[6,7],[11,12],[],[],[]]"},
    });
}

TEST_F(UnitStateBuiltinsTest, TasksActivitiesAndAttacks) {
    const pjednotka scripted = world.person(5, 5, 1);                           // 1: a task from a script
    // The second argument tells a script's task from the unit's own. HasTask sees only the former,
    // whereas IsBusy is 1 for both.
    append_task(scripted, 1)->letter = 'M';
    const pjednotka ordered = world.person(7, 7, 1);                            // 2: a task of its own
    append_task(ordered, 0)->letter = 'M';
    const pjednotka lab = world.building(10, 10, 0, 1, b_lab);                  // 3
    // No task here: the activity alone makes the lab busy.
    lab->action = 22;
    const pjednotka idle = world.person(14, 14, 1);                             // 4
    const pjednotka walking = world.person(16, 16, 1);                          // 5
    // Neither busy nor idle: this activity does not count as work, but it is enough to deny
    // IsIdle.
    walking->action = 2;
    const pjednotka target = world.person(20, 20, 2);                           // 6
    const pjednotka hunter = world.person(22, 22, 1);                           // 7
    ttasknode* attack = append_task(hunter, 1);
    attack->letter = 'A';
    attack->target = target;
    // The target is set in the task and on the unit, so WantsToAttack and Attacks both answer 6.
    // Unit 8 has the same setup off the map and gets 0 from both.
    hunter->attack_target = target;
    const pjednotka loose = world.person(24, 24, 1, class_soldier, 1, false);   // 8
    ttasknode* loose_attack = append_task(loose, 1);
    loose_attack->letter = 'A';
    loose_attack->target = target;
    loose->attack_target = target;
    const pjednotka crawler = world.person(26, 26, 1);                          // 9
    // Crawls counts list entries, not distinct units: 9 appears twice in the list and gives 2,
    // while the crawling vehicle adds nothing.
    crawler->crawl = 1;
    world.vehicle(28, 28, 0, 1)->crawl = 1;                                      // 10: not a person
    (void)idle;
    expect_script_cases({
        {"[HasTask(1), HasTask(2), HasTask(4), HasTask(2001)]", "[1,0,0,0]"},
        {"[IsBusy(1), IsBusy(2), IsBusy(3), IsBusy(4), IsBusy(5), IsBusy(2001)]", "[1,1,1,0,0,0]"},
        {"[IsIdle(1), IsIdle(3), IsIdle(4), IsIdle(5), IsIdle(2001)]", "[0,0,1,0,0]"},
        {"[WantsToAttack(7), WantsToAttack(8), WantsToAttack(1), WantsToAttack(2001)]", "[6,0,0,0]"},
        {"[Attacks(7), Attacks(8), Attacks(1), Attacks(2001)]", "[6,0,0,0]"},
        {"[Crawls([9, 10, 1, 2001, 9]), Crawls([])]", "[2,0]"},
    });
    // Every activity that keeps a unit busy without a task, and some that do not.
    for (const int32_t action : {18, 22, 23, 26, 27, 28, 48, 52, 1, 17, 24, 49}) {
        // Unit 5 has no task, so the activity alone decides. The idle values 17, 24 and 49 lie
        // right beside busy ones, which a check by ranges would get wrong.
        walking->action = action;
        const bool busy = action == 18 || action == 22 || action == 23 || action == 26 || action == 27 ||
                          action == 28 || action == 48 || action == 52;
        expect_script_cases({{"IsBusy(5)", busy ? "1" : "0"}});
    }
    // Frees the tasks appended by hand; this list has to match the units given to append_task
    // above.
    for (const pjednotka u : {scripted, ordered, hunter, loose}) free_unit_tasks(u);
}

// Two runs of a script that changes many units leave the same world; stream 15 gives one draw
// per person to the level experience and four to the choice of the main skill, in list order,
// and stream 12 is not touched.
TEST(UnitBuiltinDeterminism, ChangingManyUnitsTwiceGivesTheSameWorld) {
    // Has to agree with the 200 written in the script's loop.
    constexpr int32_t count = 200;
    const std::string script = R"(
var all, i;
starting
begin
  all := [];
  for i := 1 to 200 do all := all ^ [i];
  SetSkill(all, 1, 4);
  GiveMissionExperience(all, 3);
  SetLives(all, 700);
  SetSide(all, 2);
  SetCargo(all, 1, 7);
  SetMark(all, 5);
  SetAttr(all, 1, 12);
  GiveSkillBonus(all, 2, 1);
end;
)";
    // What one run leaves behind. The next draw of a stream shows its position: one draw more or
    // less during the script would shift it.
    struct Outcome {
        int32_t checksum = 0;
        int32_t next15 = 0;
        int32_t next12 = 0;
        std::vector<int32_t> experience;
    };
    auto run = [&] {
        Outcome out;
        init_random_streams(1234);  // the map is made with draws of its own
        test::TestWorld w;
        // Thirty people per row, on every second row: k = 31 stands at (3, 4) and the last, k =
        // 199, at (21, 14). No two share a hex, and the classes alternate.
        for (int32_t k = 0; k < count; ++k)
            w.person(2 + (k % 30), 2 + (k / 30) * 2, 1, k % 2 == 0 ? class_engineer : class_soldier);
        // Seeded after the people exist, so that the streams' positions at the end reflect the
        // script run and not the building of the world.
        set_random_stream_seed(15, 777);
        set_random_stream_seed(12, 555);
        ScriptRunner runner;
        runner.load(script);
        runner.run_ticks(1);
        EXPECT_TRUE(runner.errors().empty());
        // Taken before the two draws below, which themselves advance the streams.
        out.checksum = sync_checksum();
        out.next15 = random_stream(15, 1000000);
        out.next12 = random_stream(12, 1000000);
        for (int32_t n = 1; n <= count; ++n) {
            const pjednotka p = Jednotky[static_cast<size_t>(n)];
            EXPECT_EQ(p->side, 2);
            EXPECT_EQ(p->hp, 700);
            EXPECT_EQ(p->mark, 5);
            // Element 0 is left out; the values from index 1 on are compared between the runs.
            out.experience.insert(out.experience.end(), p->experience.begin() + 1, p->experience.end());
        }
        return out;
    };
    const Outcome first = run();
    const Outcome second = run();
    EXPECT_EQ(first.checksum, second.checksum);
    EXPECT_EQ(first.experience, second.experience);
    EXPECT_EQ(first.next15, second.next15);

    const auto& t = experience_thresholds[0];
    // Replays the draws from the same seed, without a script: five per person, 1000 in all. A
    // built-in that gains or loses a draw on this stream breaks the comparison below, even if both
    // runs still agree with each other.
    set_random_stream_seed(15, 777);
    for (int32_t k = 0; k < count; ++k) {
        // The bound is nine tenths of the gap between two neighbouring thresholds, multiplied
        // before dividing: a gap of 1000 gives 900.
        random_stream(15, (t[5] - t[4]) * 9 / 10);
        for (int32_t s = 1; s <= 4; ++s) random_stream(15, 150);
    }
    EXPECT_EQ(random_stream(15, 1000000), first.next15);
    // A freshly seeded stream must give the same first value as after the script, which shows that
    // the script drew nothing from it.
    set_random_stream_seed(12, 555);
    EXPECT_EQ(random_stream(12, 1000000), first.next12);
}

}  // namespace
}  // namespace vnta
