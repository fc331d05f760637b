// The Withdraw group command: units withdrawn below their low limit and given back at the high
// one, the keep area, drivers taken with their vehicles, the orders by area, the link to a Repair
// command and the kind block.
#include "groups/group_withdraw.hpp"

#include <gtest/gtest.h>

#include "groups/group_repair.hpp"
#include "support/service_commands.hpp"

namespace vnta {
namespace {

using test::ListValue;
using test::task_letters;

// Fixture for the Withdraw tests. The helpers are static and reach the command through its pool
// slot, so a test can hold several commands at once, such as a Withdraw and the Repair it is
// linked to.
class WithdrawTest : public test::ServiceCommandTest {
protected:
    // A Withdraw of the units (default limits) made as McWithdraw makes it.
    static tmc& withdraw(const std::string& units, int32_t repair_id = 0, int32_t priority = 10) {
        tmc& mc = new_command(mc_kind_withdraw, priority);
        ListValue list(units);
        mc_withdraw_create(slot(mc), list.first(), repair_id);
        return mc;
    }
    // Five steps: the command acts on the fifth.
    static void act(const tmc& mc) {
        // The step counter is back at its start after the fifth step, so each call here gives
        // exactly one action. An odd number of bare steps between two calls would shift the later
        // action to another step.
        for (int i = 0; i < 5; ++i) mc_withdraw_step(slot(mc));
    }
};

TEST_F(WithdrawTest, LimitsDecideWhoIsWithdrawnAndGivenBack) {
    ScriptRunner runner;
    load_event_log(runner);
    rect_area(1, 30, 30, 5, 5);
    // Both sides of the default low limit of 400: 399 is taken, 400 is not, so the comparison is
    // strict.
    pjednotka p = world_.person(5, 5, 1);
    p->hp = 399;
    pjednotka fine = world_.person(6, 5, 1);
    fine->hp = 400;
    tmc& mc = withdraw(test::id_list({p, fine}));
    mc.withdraw->people_area = {place_area, 1, 0, 0, 0};
    // These four steps and the single one below make one full round, which keeps the later act()
    // calls aligned.
    for (int i = 0; i < 4; ++i) mc_withdraw_step(slot(mc));
    EXPECT_EQ(p->mc_id, 0) << "acts on the fifth step only";
    mc_withdraw_step(slot(mc));
    EXPECT_EQ(p->mc_id, mc.id);
    EXPECT_EQ(fine->mc_id, 0);
    ASSERT_TRUE(p->tasks);
    EXPECT_EQ(task_letters(p), "M");
    EXPECT_EQ(p->tasks->param2, 1);
    EXPECT_EQ(take_log(runner), "[[55," + std::to_string(p->id) + "]]");
    struct Case {
        int32_t hp;
        bool kept;
    };
    // The order matters. At 799 the unit is still withdrawn and stays so; at 800 it is given back.
    // With 800 tried first, the unit would be free at 799 and not taken again, since only values
    // below 400 start a withdrawal.
    for (const Case c : {Case{799, true}, Case{800, false}}) {
        p->hp = c.hp;
        act(mc);
        EXPECT_EQ(p->mc_id == mc.id, c.kept) << c.hp;
        EXPECT_EQ(intlist_contains(p->id, mc.withdraw->withdrawn), c.kept) << c.hp;
    }
    // A single entry for two rounds: the one at 799 logs nothing, and the 55 entry was already
    // consumed by the earlier take_log.
    EXPECT_EQ(take_log(runner), "[[56," + std::to_string(p->id) + "]]");
}

TEST_F(WithdrawTest, ADyingUnitStaysOnlyInsideTheKeepArea) {
    rect_area(2, 0, 0, 10, 10);
    pjednotka inside = world_.person(5, 5, 1);
    pjednotka outside = world_.person(20, 20, 1);
    tmc& mc = withdraw(test::id_list({inside, outside}));
    mc.withdraw->keep_area = {place_area, 2, 0, 0, 0};
    // Both must be withdrawn first, so that the next round tests who is kept and not who is taken.
    inside->hp = outside->hp = 300;  // ready: withdrawn
    act(mc);
    ASSERT_EQ(mc.withdraw->withdrawn.count, 2);
    inside->hp = outside->hp = 100;  // dying: no longer ready
    act(mc);
    EXPECT_EQ(inside->mc_id, mc.id);
    EXPECT_EQ(outside->mc_id, 0);
    EXPECT_FALSE(intlist_contains(outside->id, mc.withdraw->withdrawn));
}

TEST_F(WithdrawTest, OrdersByArea) {
    rect_area(1, 0, 0, 15, 15);  // people
    rect_area(2, 0, 0, 15, 15);  // vehicles
    pjednotka walker = world_.person(3, 3, 1);
    pjednotka away = world_.person(30, 30, 1);
    pjednotka depot = world_.building(6, 6, 0, 1, b_depot);
    pjednotka housed = world_.occupant_for(depot);
    pjednotka car = world_.vehicle(10, 10, 0, 1);
    // The driver is left out of the list passed to withdraw, so a command id on it can only come
    // through its vehicle.
    pjednotka driver = world_.driver_for(car);
    pjednotka far_car = world_.vehicle(30, 20, 0, 1);
    world_.driver_for(far_car);
    for (pjednotka u : {walker, away, housed, car, far_car}) u->hp = 300;
    // A task is given beforehand so that an empty task list later proves it was removed, not that
    // none ever existed.
    test::add_task(walker, 'M');
    tmc& mc = withdraw(test::id_list({walker, away, housed, car, far_car}));
    mc.withdraw->people_area = {place_area, 1, 0, 0, 0};
    // The car at (10, 10) is about 7 from the centre (5, 5), inside the radius of 12; far_car at
    // (30, 20) is about 29 away and is sent to the centre.
    mc.withdraw->vehicle_area = {place_circle, 0, 5, 5, 12};
    act(mc);
    EXPECT_EQ(task_letters(walker), "");  // in the area: tasks freed
    EXPECT_EQ(task_letters(away), "M");
    EXPECT_EQ(task_letters(housed), "u");
    EXPECT_EQ(task_letters(car), "U");  // the driver gets out
    EXPECT_EQ(task_letters(far_car), "M");
    EXPECT_EQ(far_car->tasks->x, 5);
    EXPECT_EQ(far_car->tasks->y, 5);
    EXPECT_EQ(driver->mc_id, mc.id);  // taken with its vehicle
    // The withdrawn list names only the vehicle, so its count can be lower than the number of
    // units carrying this command's id.
    EXPECT_FALSE(intlist_contains(driver->id, mc.withdraw->withdrawn));
}

TEST_F(WithdrawTest, ALinkedRepairReceivesAndLosesTheUnit) {
    rect_area(1, 0, 0, 5, 5);
    rect_area(2, 5, 5, 5, 5);
    rect_area(3, 10, 10, 5, 5);
    tmc& repair = new_command(mc_kind_repair, 5);
    mc_repair_create(slot(repair), nullptr, nullptr);
    // The areas must be set before the Withdraw is created, because creation takes its three
    // places from the linked Repair.
    repair.repair->people_area = 1;
    repair.repair->vehicle_area = 2;
    repair.repair->repair_vehicle_area = 3;
    pjednotka p = world_.person(20, 20, 1);
    p->hp = 300;
    tmc& mc = withdraw(test::id_list({p}), repair.id);
    const tmcwithdraw& w = *mc.withdraw;
    EXPECT_EQ(w.repair_id, repair.id);
    EXPECT_EQ(w.people_area.area, 1);
    EXPECT_EQ(w.vehicle_area.area, 2);
    EXPECT_EQ(w.keep_area.area, 3);
    act(mc);
    EXPECT_EQ(mc_unit_ids(slot(repair), 2), (std::vector<int32_t>{p->id}));
    // 900 is above the high limit, so the unit is given back and must leave the Repair's list in
    // the same action.
    p->hp = 900;
    act(mc);
    EXPECT_TRUE(mc_unit_ids(slot(repair), 2).empty());
    // A released Repair unlinks the Withdraw at its next action; the areas stay.
    free_mc(repair.id);
    p->hp = 300;
    act(mc);
    EXPECT_EQ(w.repair_id, 0);
    EXPECT_EQ(w.people_area.area, 1);
    // No Repair: no Repair list changes.
    tmc& other = new_command(mc_kind_repair, 5);
    mc_repair_create(slot(other), nullptr, nullptr);
    // Releases the first Withdraw before the second claims the same unit. The reference w belongs
    // to the freed command and must not be used from here on.
    free_mc(mc.id);
    tmc& alone = withdraw(test::id_list({p}));
    act(alone);
    EXPECT_EQ(p->mc_id, alone.id);
    EXPECT_TRUE(mc_unit_ids(slot(other), 2).empty());
    EXPECT_EQ(alone.withdraw->people_area.kind, place_none);
}

TEST_F(WithdrawTest, RemovingACandidateAlsoEndsItsWithdrawal) {
    pjednotka p = world_.person(5, 5, 1);
    p->hp = 100;
    p->stun_ticks = 0;
    tmc& mc = withdraw(test::id_list({p}));
    // At 100 the unit would not count as ready; standing inside this keep area is what lets it be
    // withdrawn.
    mc.withdraw->keep_area = {place_circle, 0, 5, 5, 2};
    act(mc);
    ASSERT_EQ(p->mc_id, mc.id);
    // List 0 holds the candidates. Removing from it must also clear the unit's entry in the
    // withdrawn list and its command id.
    EXPECT_TRUE(mc_remove_unit(slot(mc), p->id, 0));
    EXPECT_EQ(mc.withdraw->withdrawn.count, 0);
    EXPECT_EQ(p->mc_id, 0);
}

TEST_F(WithdrawTest, KindBlockRoundTrips) {
    pjednotka p = world_.person(5, 5, 1);
    p->hp = 100;
    tmc& repair = new_command(mc_kind_repair, 5);
    mc_repair_create(slot(repair), nullptr, nullptr);
    tmc& mc = withdraw(test::id_list({p}), repair.id);
    tmcwithdraw& w = *mc.withdraw;
    w.people_area = {place_area, 4, 0, 0, 0};
    w.vehicle_area = {place_circle, 0, 7, 8, 3};
    w.keep_area = {place_circle, 0, 5, 5, 2};
    // Changed limits differ from the defaults, so a swapped pair would show in the text. The order
    // written is people high, people low, vehicle high, vehicle low: 800 350 900 400, after the
    // count 4.
    w.people_low = 350;
    w.vehicle_high = 900;
    act(mc);
    mc_withdraw_step(slot(mc));  // the counter stands at 1
    ASSERT_EQ(w.withdrawn.count, 1);
    const std::string text = write_section(false);
    EXPECT_NE(text.find("LIMITS 4 800 350 900 400"), std::string::npos) << text;
    // Place 0 is the keep area: kind 2 is the circle, followed by x 5, y 5 and radius 2.
    EXPECT_NE(text.find("AREA 0 2 5 5 2"), std::string::npos) << text;
    expect_round_trip();
    // Fetched again from the pool, where the slot is the id modulo 256, and not through w.
    const tmcwithdraw& back = *mc_pool[static_cast<size_t>(mc.id % 256)].withdraw;
    EXPECT_EQ(back.repair_id, repair.id);
    EXPECT_EQ(back.step_counter, 1);
    EXPECT_EQ(back.withdrawn.count, 1);
    EXPECT_EQ(back.vehicle_area.radius, 3);
}

TEST_F(WithdrawTest, DamagedKindBlocksAreRefused) {
    const char* bodies[] = {
        "UNITS 2 0",           // no third list
        "AREA 3 0",            // no fourth place
        "AREA 1 5",            // a place kind outside 0..2
        "UNITS 1 201",         // too many withdrawn units
        "SEQ_REC 70000",       // not 16 bits
        "ADVANTAGE 3",         // another kind's keyword
    };
    for (const char* body : bodies) {
        // Each body starts from an empty pool, so the check after the throw sees only what this
        // read left behind.
        init_mc_pool();
        EXPECT_THROW(read_section(false, std::string("MC_COMMANDS IDENT 1 10 SPECS ") + body + " END_OF_SPECS LAST END_OF_MC_COMMANDS"),
                     ESaveStreamError)
            << body;
        // A refused block must leave its slot empty, with no half-read command in it.
        EXPECT_EQ(mc_pool[1].kind, 0);
    }
    // LIMITS with another count reads no values.
    init_mc_pool();
    // The count 2 differs from the expected 4, so the block is accepted and the default high limit
    // of 800 stays.
    read_section(false, "MC_COMMANDS IDENT 1 10 SPECS LIMITS 2 END_OF_SPECS LAST END_OF_MC_COMMANDS");
    ASSERT_NE(mc_pool[1].withdraw, nullptr);
    EXPECT_EQ(mc_pool[1].withdraw->people_high, 800);
}

}  // namespace
}  // namespace vnta
