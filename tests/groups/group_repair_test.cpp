// The Repair group command: who works, who is served first, how many workers the need is worth,
// retraining at a workplace, area finds, the safety test and the kind block.
#include "groups/group_repair.hpp"

#include <gtest/gtest.h>

#include "support/service_commands.hpp"

namespace vnta {
namespace {

using test::ListValue;
using test::task_letters;

class RepairTest : public test::ServiceCommandTest {
protected:
    static tmc& repair(const std::string& workers, const std::string& patients, int32_t priority = 10) {
        tmc& mc = new_command(mc_kind_repair, priority);
        ListValue w(workers);
        ListValue p(patients);
        mc_repair_create(slot(mc), w.first(), p.first());
        return mc;
    }
    // Nine steps: the command acts on the ninth.
    static void act(const tmc& mc) {
        for (int i = 0; i < 9; ++i) mc_repair_step(slot(mc));
    }
    pjednotka person(int32_t x, int32_t y, uint8_t cls, int32_t hp = 1000) {
        pjednotka p = world_.person(x, y, 1, cls);
        p->hp = hp;
        return p;
    }
};

TEST_F(RepairTest, NeedsOfPatients) {
    tmcrepair r;
    r.side = 1;
    struct Case {
        uint8_t kind;
        int32_t hp;
        int32_t need;
    };
    const Case cases[] = {
        {kind_person, 1001, 0},   {kind_person, 1000, 1},   {kind_person, 571, 287},  {kind_person, 501, 333},  {kind_person, 500, 550},
        {kind_person, 251, 799},  {kind_person, 250, 1000}, {kind_vehicle, 1000, 0},  {kind_vehicle, 251, 749},
        {kind_vehicle, 250, 900}, {kind_building, 999, 1},  {kind_building, 250, 1000},
    };
    int32_t x = 0;
    for (const Case& c : cases) {
        x += 3;
        pjednotka u = c.kind == kind_person    ? world_.person(x, 5, 1)
                      : c.kind == kind_vehicle ? world_.vehicle(x, 8, 0, 1)
                                               : world_.building(x, 12, 0, 1, b_armoury);
        u->hp = c.hp;
        const int32_t need = c.kind == kind_person    ? repair_person_need(r, u)
                             : c.kind == kind_vehicle ? repair_vehicle_need(r, u)
                                                      : repair_building_need(r, u);
        EXPECT_EQ(need, c.need) << int(c.kind) << " at " << c.hp;
    }
    // Depots count double; a stranger's person counts nothing, its driverless vehicle 500.
    pjednotka depot = world_.building(20, 20, 0, 1, b_depot);
    depot->hp = 900;
    EXPECT_EQ(repair_building_need(r, depot), 200);
    pjednotka stranger = world_.person(30, 30, 2);
    stranger->hp = 100;
    EXPECT_EQ(repair_person_need(r, stranger), 0);
    pjednotka empty_car = world_.vehicle(30, 25, 0, 2);
    EXPECT_EQ(repair_vehicle_need(r, empty_car), 500);
    world_.driver_for(empty_car);
    EXPECT_EQ(repair_vehicle_need(r, empty_car), 0);
    // Area only: a dying person counts only inside the people area.
    rect_area(1, 0, 0, 3, 3);
    r.area_only = true;
    r.people_area = 1;
    pjednotka dying = world_.person(1, 1, 1);
    dying->hp = 100;
    EXPECT_EQ(repair_person_need(r, dying), 1300);
    dying->x = 10;
    EXPECT_EQ(repair_person_need(r, dying), 0);
}

TEST_F(RepairTest, OneHealerServesTheWorstFirstAndDropsTheOther) {
    ScriptRunner runner;
    load_event_log(runner);
    pjednotka healer = person(10, 10, 4);
    pjednotka a = person(12, 10, 1, 200);
    pjednotka b = person(14, 10, 1, 100);
    tmc& mc = repair(test::id_list({healer}), test::id_list({a, b}));
    act(mc);
    ASSERT_EQ(task_letters(healer), "l");
    EXPECT_EQ(healer->tasks->target, b);
    EXPECT_EQ(healer->mc_id, mc.id);
    // Both patients of the own side are held while they are looked after.
    EXPECT_EQ(a->mc_id, mc.id);
    EXPECT_EQ(b->mc_id, mc.id);
    EXPECT_EQ(take_log(runner), "[[51," + std::to_string(healer->id) + "],[51," + std::to_string(a->id) + "],[51," +
                                    std::to_string(b->id) + "]]");
    // The healer drops out (stunned): nothing is assigned and the earlier units are given back.
    healer->stun_ticks = 50;
    act(mc);
    EXPECT_EQ(healer->mc_id, 0);
    EXPECT_EQ(a->mc_id, 0);
    EXPECT_EQ(take_log(runner), "[[52," + std::to_string(healer->id) + "],[52," + std::to_string(a->id) + "],[52," +
                                    std::to_string(b->id) + "]]");
}

TEST_F(RepairTest, NoPersonAmongTheWorkersAssignsNothing) {
    pjednotka crane = world_.vehicle(10, 10, 0, 1, {.weapon = us_crane});
    world_.driver_for(crane);
    pjednotka depot = world_.building(14, 10, 0, 1, b_depot);
    depot->hp = 400;
    tmc& mc = repair(test::id_list({crane}), test::id_list({depot}));
    act(mc);
    EXPECT_EQ(task_letters(crane), "");
    EXPECT_EQ(crane->mc_id, 0);
    EXPECT_EQ(depot->mc_id, 0);
}

// The weighted people sum is need x 140 / 80: per(sum, healers) not below 200 is worth one more
// healer, so a sum of 502 with one healer takes the second, a sum of 117 does not.
TEST_F(RepairTest, TheWeightedSumDecidesHowManyHealers) {
    struct Case {
        int32_t hp;       // need 287 weighs 502, need 67 weighs 117
        int32_t healing;  // healers given 'l'
    };
    int32_t y = 0;
    for (const Case c : {Case{571, 2}, Case{900, 1}}) {
        init_mc_pool();
        y += 10;
        pjednotka h1 = person(10, y, 4);
        pjednotka h2 = person(11, y, 4);
        pjednotka patient = person(13, y, 1, c.hp);
        tmc& mc = repair(test::id_list({h1, h2}), test::id_list({patient}));
        mc.repair->people_limit = 1000;
        act(mc);
        int32_t healing = 0;
        for (pjednotka h : {h1, h2})
            if (h->tasks && h->tasks->letter == 'l' && h->tasks->target == patient) ++healing;
        EXPECT_EQ(healing, c.healing) << c.hp;
        for (pjednotka u : {h1, h2, patient}) u->placed = 0;  // out of the next case
    }
}

TEST_F(RepairTest, ALaboratoryTurnsASoldierIntoAHealer) {
    pjednotka soldier = person(10, 10, 1);
    pjednotka lab = world_.building(16, 10, 0, 1, b_lab);
    pjednotka patient = person(12, 12, 1, 100);
    tmc& mc = repair(test::id_list({soldier, lab}), test::id_list({patient}));
    act(mc);
    ASSERT_EQ(task_letters(soldier), "e!");
    EXPECT_EQ(soldier->tasks->target, lab);
    EXPECT_EQ(soldier->tasks->next->param1, 4);
    // Inside the laboratory he changes class at once.
    free_unit_tasks(soldier);
    soldier->placed = 0;
    soldier->inside = lab;
    add_occupant(lab, soldier);
    act(mc);
    EXPECT_EQ(task_letters(soldier), "!");
}

TEST_F(RepairTest, ADyingVehicleInTheRepairAreaBecomesAPatient) {
    rect_area(3, 0, 0, 10, 10);
    pjednotka mechanic = person(15, 15, 3);
    pjednotka wreck = world_.vehicle(5, 5, 0, 1);
    wreck->hp = 200;
    pjednotka outside = world_.vehicle(20, 5, 0, 1);
    outside->hp = 200;
    tmc& mc = repair(test::id_list({mechanic}), "[]");
    mc.repair->repair_vehicle_area = 3;
    act(mc);
    EXPECT_EQ(wreck->mc_id, mc.id);
    EXPECT_EQ(outside->mc_id, 0);
    ASSERT_EQ(task_letters(mechanic), "r");
    EXPECT_EQ(mechanic->tasks->target, wreck);
    // An area number that names no scenario area selects nothing.
    free_unit_tasks(mechanic);
    mc.repair->repair_vehicle_area = 9;
    act(mc);
    EXPECT_EQ(wreck->mc_id, 0);
    EXPECT_EQ(task_letters(mechanic), "");
}

TEST_F(RepairTest, SafetyHoldsBackAPatientNearAnArmedEnemy) {
    struct Case {
        uint8_t safety;
        bool served;
    };
    int32_t y = 0;
    for (const Case c : {Case{7, false}, Case{3, true}}) {
        init_mc_pool();
        y += 10;
        pjednotka healer = person(10, y, 4);
        pjednotka patient = person(12, y, 1, 100);
        pjednotka enemy = world_.person(20, y, 2);
        tmc& mc = repair(test::id_list({healer}), test::id_list({patient}));
        mc.repair->safety = c.safety;
        act(mc);
        EXPECT_EQ(task_letters(healer) == "l", c.served) << int(c.safety);
        for (pjednotka u : {healer, patient, enemy}) u->placed = 0;  // out of the next case
    }
}

TEST_F(RepairTest, KindBlockRoundTrips) {
    pjednotka healer = person(10, 10, 4);
    tmc& mc = repair(test::id_list({healer}), "[3, 4]");
    tmcrepair& r = *mc.repair;
    list_push_int(9, r.sent);
    r.people_area = 2;
    r.area_only = true;
    r.safety = 5;
    r.people_limit = 700;
    r.capture_building_area = 6;
    mc_repair_step(slot(mc));
    const std::string text = write_section(false);
    EXPECT_NE(text.find("UNITS 1 2"), std::string::npos) << text;
    EXPECT_NE(text.find("ONLY_IMPORTANT"), std::string::npos);
    EXPECT_NE(text.find("LIMITS 3 700 1000 1000"), std::string::npos);
    EXPECT_NE(text.find("AREA 6 6"), std::string::npos);
    expect_round_trip();
    const tmcrepair& back = *mc_pool[static_cast<size_t>(mc.id % 256)].repair;
    EXPECT_EQ(back.step_counter, 1);
    EXPECT_EQ(back.safety, 5);
    EXPECT_TRUE(back.area_only);
    EXPECT_EQ(list_length(back.sent), 1);
    // A block without ONLY_IMPORTANT reads area only as clear; LIMITS of another count reads none;
    // a list or area number outside the kind's is refused.
    init_mc_pool();
    read_section(false, "MC_COMMANDS IDENT 1 9 SPECS LIMITS 2 FLAG 1 END_OF_SPECS LAST END_OF_MC_COMMANDS");
    ASSERT_NE(mc_pool[1].repair, nullptr);
    EXPECT_FALSE(mc_pool[1].repair->area_only);
    EXPECT_EQ(mc_pool[1].repair->people_limit, 600);
    EXPECT_EQ(mc_pool[1].repair->safety, 1);
    for (const char* body : {"UNITS 3 0", "AREA 7 1", "AREA 0 1", "REGID 1"}) {
        init_mc_pool();
        EXPECT_THROW(read_section(false, std::string("MC_COMMANDS IDENT 1 9 SPECS ") + body +
                                             " END_OF_SPECS LAST END_OF_MC_COMMANDS"),
                     ESaveStreamError)
            << body;
    }
}

}  // namespace
}  // namespace vnta
