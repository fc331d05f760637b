// Removal of units step by step (what falls to the ground, links, a unit leaving its place,
// the selection, the error texts), taking units off the map (a builder, a person in a vehicle),
// the record numbers a creation may take, and the dead-unit record.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "world/game_screen_state.hpp"
#include "world/map_marks.hpp"
#include "world/task_list.hpp"
#include "support/test_world.hpp"
#include "sim/unit_removal.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::VehicleMake;

// Records the artefact crates destroy_unit asks for.
struct Drop {
    int32_t x, y, amount;
    friend bool operator==(const Drop&, const Drop&) = default;
};
std::vector<Drop> drops;

class UnitRemoval : public ::testing::Test {
protected:
    void SetUp() override {
        drops.clear();
        unit_hooks.drop_artefact = [](int32_t x, int32_t y, int32_t amount) { drops.push_back({x, y, amount}); };
    }
    void TearDown() override { unit_hooks = tunithooks{}; }
    TestWorld world;
};

TEST_F(UnitRemoval, NumbersBelowTheSixteenBitRangeAreRefused) {
    tunitcreate request;
    request.x = 10;
    request.y = 10;
    for (int32_t id : {-32769, -40000, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(create_unit_structure(request, kind_crate, id), nullptr) << id;
    EXPECT_EQ(unlisted_units, nullptr);
    EXPECT_EQ(jednotky_max_id, 0);
    pjednotka lowest = create_unit_structure(request, kind_crate, -32768);
    ASSERT_NE(lowest, nullptr);
    EXPECT_EQ(lowest->id, -32768);
    ASSERT_NE(unlisted_units, nullptr);
    EXPECT_EQ(unlisted_units->unit, lowest);
    // free_world (the fixture's end) removes it once.
}

// Step 5 remembers what falls to the ground, step 17 drops it at the remembered hex.
TEST_F(UnitRemoval, ArtefactsFallWhereTheUnitStood) {
    pjednotka bearer = world.person(10, 10, 1);
    bearer->cargo_kind = mat_artefact;
    bearer->cargo_amount = 3;
    pjednotka porter = world.person(12, 10, 1);
    porter->cargo_kind = 1;  // cans are no artefact
    porter->cargo_amount = 3;
    pjednotka empty_handed = world.person(14, 10, 1);
    empty_handed->cargo_kind = mat_artefact;
    pjednotka truck = world.vehicle(20, 20, 0, 1);
    truck->cargo[mat_artefact] = 25;
    pjednotka car = world.vehicle(24, 20, 0, 1);
    pjednotka driver = world.driver_for(car);
    driver->cargo_kind = mat_artefact;
    driver->cargo_amount = 1;
    pjednotka loaded = world.vehicle(28, 20, 0, 1);  // its own load wins over its driver's
    loaded->cargo[mat_artefact] = 9;
    pjednotka loaded_driver = world.driver_for(loaded);
    loaded_driver->cargo_kind = mat_artefact;
    loaded_driver->cargo_amount = 1;
    for (pjednotka u : {bearer, porter, empty_handed, truck, car, loaded}) destroy_unit(u, false);
    EXPECT_EQ(drops, (std::vector<Drop>{{10, 10, 1}, {20, 20, 2}, {24, 20, 1}}));
}

TEST_F(UnitRemoval, LinksAreUndone) {
    // A remote vehicle is unlinked from its operator.
    VehicleMake remote;
    remote.control = control_remote;
    pjednotka tower = world.building(10, 10, 0, 1, b_control_tower);
    pjednotka op = world.occupant_for(tower, class_mechanic);
    pjednotka drone = world.vehicle(20, 20, 0, 1, remote);
    pjednotka drone2 = world.vehicle(24, 20, 0, 1, remote);
    ASSERT_TRUE(link_vehicle_to_human(drone, op));
    ASSERT_TRUE(link_vehicle_to_human(drone2, op));
    destroy_unit(drone, false);
    EXPECT_EQ(op->remote_count, 1);
    EXPECT_EQ(drone2->remote_driver, op);

    // A teleport takes its exit mark with it.
    pjednotka teleport = world.building(30, 10, 0, 1, b_teleport);
    teleport->teleport_exit_x = 34;
    teleport->teleport_exit_y = 30;
    ASSERT_TRUE(add_map_mark(34, 30, mark_teleport_exit, -1));
    ASSERT_EQ(map_mark_kind_at(34, 30, -1), mark_teleport_exit);
    destroy_unit(teleport, false);
    EXPECT_EQ(map_mark_kind_at(34, 30, -1), -1);

    // A building recycling a vehicle (action 52, or 29 suspending 52) destroys the vehicle,
    // without a dead-unit record for anyone.
    your_side = 1;
    game_running = true;
    for (const auto& [action, suspend] : {std::pair{52, 0}, std::pair{29, 52}}) {
        pjednotka factory = world.building(20, 30, 0, 1, b_factory);
        pjednotka scrap = world.vehicle(24, 34, 0, 1, {}, false);
        scrap->action = action_off_map;
        factory->action = action;
        factory->suspend = suspend;
        factory->action_ref = scrap;
        const int16_t scrap_id = scrap->id;
        const int32_t before = jednotky_max_id;
        destroy_unit(factory, false);
        EXPECT_EQ(Jednotky[static_cast<size_t>(scrap_id)], nullptr) << action;
        EXPECT_EQ(jednotky_max_id, before);
    }
    // Any other action leaves the unit in action_ref alone.
    pjednotka factory = world.building(20, 30, 0, 1, b_factory);
    pjednotka kept = world.vehicle(24, 34, 0, 1, {}, false);
    factory->action = 29;
    factory->suspend = 18;
    factory->action_ref = kept;
    destroy_unit(factory, false);
    EXPECT_EQ(Jednotky[static_cast<size_t>(kept->id)], kept);
    game_running = false;
    your_side = 0;
}

// Step 8: a unit half-way out of its place (action 45) is vacated from where it started too.
TEST_F(UnitRemoval, UnitLeavingItsPlaceIsVacatedAtItsOrigin) {
    for (const auto& [progress, origin_cleared] : {std::pair{4, true}, std::pair{5, false}}) {
        pjednotka p = world.person(10, 10, 1);
        pjednotka stand_in = nullptr;
        p->x = 12;
        p->y = 10;
        Place_unit(p, false);  // entered at both hexes
        p->action = 45;
        p->action_duration = 10;
        p->action_progress = progress;
        p->action_par = {10, 10, 0};
        if (!origin_cleared) {
            // The origin is another unit's by now, so nothing is left dangling there.
            hex_rows[10][10].occupant = nullptr;
            stand_in = world.person(10, 10, 1);
        }
        destroy_unit(p, false);
        EXPECT_EQ(hex_rows[10][12].occupant, nullptr) << progress;
        EXPECT_EQ(hex_rows[10][10].occupant, stand_in) << progress;
        if (stand_in) destroy_unit(stand_in, false);
    }
}

TEST_F(UnitRemoval, SelectionLetsGoOfTheUnit) {
    pjednotka a = world.person(10, 10, 1);
    pjednotka b = world.person(12, 10, 1);
    pjednotka c = world.person(14, 10, 1);

    info_unit = a;
    main_selected_unit = a;
    selection_count = 3;
    unit_panel_refresh_requested = false;
    destroy_unit(a, false);
    EXPECT_EQ(info_unit, nullptr);
    EXPECT_EQ(main_selected_unit, nullptr);
    EXPECT_EQ(selection_count, 0);
    EXPECT_TRUE(unit_panel_refresh_requested);

    info_unit = c;
    main_selected_unit = b;
    selection_count = 2;
    unit_panel_refresh_requested = false;
    destroy_unit(b, false);
    EXPECT_EQ(info_unit, c);
    EXPECT_EQ(main_selected_unit, nullptr);
    EXPECT_EQ(selection_count, 2);
    EXPECT_TRUE(unit_panel_refresh_requested);

    info_unit = c;
    main_selected_unit = nullptr;
    destroy_unit(c, false);
    EXPECT_EQ(info_unit, nullptr);
    EXPECT_EQ(selection_count, 2);  // the count goes only with the main selected unit
    unit_panel_refresh_requested = false;
    unit_panel_full_refresh_requested = false;
    selection_count = 0;
}

TEST_F(UnitRemoval, ErrorsNameTheRoutine) {
    const std::string destroy_text =
        "procedure destroy_unit(obj:pjednotka; CreateDeadUnit: Boolean = True; Force: Boolean = False); ";
    const std::string structure_text = "procedure destroy_unit_structure(obj:pjednotka); ";

    pjednotka p = world.person(10, 10, 1);
    unit_hooks.cancel_unit_sounds = [](pjednotka) { throw Exception("no sound"); };
    try {
        destroy_unit(p, false);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), destroy_text + "no sound");
    }
    unit_hooks.cancel_unit_sounds = nullptr;
    destroy_unit(p, false);  // the removal can be finished afterwards

    // An error in the release of the record carries both texts.
    pjednotka q = world.person(12, 10, 1);
    static char portrait_stand_in;
    q->portrait = reinterpret_cast<TXichtPortret*>(&portrait_stand_in);
    unit_hooks.free_portrait = [](TXichtPortret*) { throw Exception("portrait kept"); };
    try {
        destroy_unit(q, false);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), destroy_text + structure_text + "portrait kept");
    }
    unit_hooks.free_portrait = nullptr;
    destroy_unit_structure(q);
}

// Only a remote-controlled vehicle takes its part vehicles with it.
TEST_F(UnitRemoval, PartsGoOnlyWithARemoteControlledVehicle) {
    for (uint8_t control : {control_computer, control_remote}) {
        VehicleMake make;
        make.control = control;
        pjednotka whole = world.vehicle(20, 20, 0, 1, make);
        std::vector<int16_t> part_ids;
        for (size_t i = 1; i <= behemoth_parts; ++i) {
            pjednotka part = world.vehicle(2 + 3 * static_cast<int32_t>(i), 5, 0, 1, {}, false);
            whole->parts[i] = part;
            part_ids.push_back(part->id);
        }
        destroy_unit(whole, false);
        for (int16_t id : part_ids) {
            if (control == control_remote)
                EXPECT_EQ(Jednotky[static_cast<size_t>(id)], nullptr) << id;
            else
                EXPECT_NE(Jednotky[static_cast<size_t>(id)], nullptr) << id;
        }
    }
}

// The dead-unit record starts from the same zero-filled record as any other.
TEST_F(UnitRemoval, DeadUnitRecordIsZeroFilledAndKeepsTheMemorialValues) {
    your_side = 1;
    game_running = true;
    pjednotka p = world.person(10, 10, 1);
    p->name = "Ilse";
    p->spare_longs = {5, 6};
    p->spare_byte_32 = 7;
    p->skills = {0, 3, 4, 5, 6};
    p->importance = 12;
    const int16_t id = p->id;
    destroy_unit(p);
    pjednotka dead = Jednotky[static_cast<size_t>(jednotky_max_id)];
    ASSERT_NE(dead, nullptr);
    EXPECT_TRUE(dead->dead_unit);
    EXPECT_EQ(dead->nostop, id);
    EXPECT_EQ(dead->name, "Ilse");
    EXPECT_EQ(dead->skills, (std::array<uint8_t, 5>{0, 3, 4, 5, 6}));
    EXPECT_EQ(dead->importance, 12);
    EXPECT_EQ(dead->spare_longs, (std::array<int32_t, 2>{5, 6}));
    EXPECT_EQ(dead->spare_byte_32, 7);
    // Zero where create_unit_structure's record is zero before it is filled.
    EXPECT_EQ(dead->footprint_kind, 0);
    EXPECT_EQ(dead->arrival_tick, 0);
    EXPECT_EQ(dead->sight_range, 0);
    EXPECT_EQ(dead->action_allowance, 0.0f);
    EXPECT_EQ(dead->placed, 0);
    EXPECT_EQ(dead->state, 0);
    game_running = false;
    your_side = 0;
}

// The records of a torn-down world give their storage to the next world's records: those start as
// any new record does, whatever the old ones held.
TEST_F(UnitRemoval, RecordsAfterAWorldTeardownStartAsNewOnes) {
    for (int32_t i = 0; i < 6; ++i) {
        pjednotka p = world.person(5 + i, 8, 1);
        p->name = std::string(40, static_cast<char>('a' + i));
        p->ident = "old";
        p->hp = 77;
        p->seen_by.fill(9);
        p->experience = {1, 2, 3, 4, 5};
        p->unsuitable.fill(3);
        p->importance = 12;
        p->state = 7;
        p->moving = 1;
        append_task(p, 1);
    }
    free_world();
    const tclovek fresh{};
    std::vector<pjednotka> made;
    for (int32_t i = 0; i < 6; ++i) {
        tunitcreate r;
        r.x = 3;
        r.y = 4;
        r.hp = 500;
        pjednotka u = create_unit_structure(r, kind_person, 0);
        ASSERT_NE(u, nullptr);
        made.push_back(u);
        EXPECT_EQ(u->name, "");
        EXPECT_EQ(u->ident, "");
        EXPECT_EQ(u->hp, 500);
        EXPECT_EQ(u->x, 3);
        EXPECT_EQ(u->seen_by, fresh.seen_by);
        EXPECT_EQ(u->experience, fresh.experience);
        EXPECT_EQ(u->unsuitable, (std::array<int16_t, 9>{-1, -1, -1, -1, -1, -1, -1, -1, -1}));
        EXPECT_EQ(u->importance, fresh.importance);
        EXPECT_EQ(u->state, 4);
        EXPECT_EQ(u->moving, 0);
        EXPECT_EQ(u->tasks, nullptr);
        EXPECT_EQ(u->footprint_kind, 0);
        EXPECT_EQ(u->arrival_tick, 0);
    }
    for (size_t i = 0; i < made.size(); ++i) {
        for (size_t j = 0; j < i; ++j) EXPECT_NE(made[i], made[j]);
    }
}

// A builder inside a building that goes is put on the first passable entrance hex, else on the
// first passable border hex, else destroyed.
TEST_F(UnitRemoval, BuilderLeavesByTheEntranceOrDies) {
    pjednotka site = world.building(10, 10, 0, 1, b_depot);  // entrance (11, 11)
    pjednotka builder = world.person(10, 10, 1, class_engineer, 1, false);
    builder->inside = site;
    builder->plan_flag = 1;
    builder->action_started = 0;
    site->builder = builder;
    destroy_unit(site, false);
    EXPECT_EQ(builder->x, 11);
    EXPECT_EQ(builder->y, 11);
    EXPECT_EQ(builder->mode_x, 11);
    EXPECT_EQ(builder->mode_y, 11);
    EXPECT_EQ(builder->inside, nullptr);
    EXPECT_TRUE(builder->placed);
    EXPECT_TRUE(builder->action_started);
    EXPECT_EQ(hex_rows[11][11].occupant, builder);

    // The entrance is taken: the first free hex of the border is used.
    pjednotka site2 = world.building(20, 10, 0, 1, b_depot);
    world.person(21, 11, 2);
    pjednotka builder2 = world.person(20, 10, 1, class_engineer, 1, false);
    builder2->plan_flag = 0;
    builder2->mode_x = 99;
    site2->builder = builder2;
    const std::vector<tshapeitem> border = site2->surroundings->items;
    destroy_unit(site2, false);
    EXPECT_TRUE(builder2->placed);
    EXPECT_NE(hex_rows[builder2->y][builder2->x].occupant, nullptr);
    EXPECT_EQ(hex_rows[builder2->y][builder2->x].occupant, builder2);
    EXPECT_EQ(builder2->mode_x, 99);  // kept without the plan flag
    bool on_border = false;
    for (const tshapeitem& item : border)
        on_border |= builder2->x == 20 + item.x && builder2->y == 10 + item.y;
    EXPECT_TRUE(on_border);

    // No passable hex around: the builder is destroyed.
    pjednotka site3 = world.building(30, 20, 0, 1, b_depot);
    pjednotka builder3 = world.person(30, 20, 1, class_engineer, 1, false);
    site3->builder = builder3;
    for (const tshape* list : {site3->entrances.get(), site3->surroundings.get()})
        for (const tshapeitem& item : list->items) hex_rows[20 + item.y][30 + item.x].blocking_flags = 12;
    const int16_t id3 = builder3->id;
    destroy_unit(site3, false);
    EXPECT_EQ(Jednotky[static_cast<size_t>(id3)], nullptr);
}

// A driver taken off the map leaves the vehicle standing; the vehicle loses its driver and the
// references to it, and its dying counter goes when it is healthy.
TEST_F(UnitRemoval, DriverTakenOffLeavesTheVehicleStanding) {
    for (const auto& [hp, dying_after] : {std::pair{1000, 0}, std::pair{250, 7}}) {
        pjednotka car = world.vehicle(20, 20, 0, 1);
        pjednotka driver = world.driver_for(car);
        driver->placed = 1;
        car->hp = hp;
        car->dying = 7;
        pjednotka watcher = world.person(24, 20, 2);
        watcher->attack_target = car;
        take_off_map(driver);
        EXPECT_EQ(car->driver, nullptr);
        EXPECT_EQ(car->dying, dying_after) << hp;
        EXPECT_EQ(watcher->attack_target, nullptr);
        EXPECT_EQ(hex_rows[20][20].occupant, car);
        destroy_unit(watcher, false);
        destroy_unit(car, false);
        driver->placed = 0;
        driver->inside = nullptr;
        destroy_unit(driver, false);
    }
    // A person in a building leaves its occupants and loses the link.
    pjednotka depot = world.building(10, 10, 0, 1, b_depot);
    pjednotka clerk = world.occupant_for(depot);
    pjednotka other = world.occupant_for(depot);
    clerk->placed = 1;
    pjednotka watcher = world.person(24, 20, 2);
    watcher->action_ref = depot;
    take_off_map(clerk);
    EXPECT_EQ(clerk->inside, nullptr);
    EXPECT_EQ(depot->occupant_count, 1);
    EXPECT_EQ(depot->occupants[1], other);
    EXPECT_EQ(watcher->action_ref, nullptr);
    EXPECT_EQ(hex_rows[10][10].occupant, depot);
}

}  // namespace
}  // namespace vnta
