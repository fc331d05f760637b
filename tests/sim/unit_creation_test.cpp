// Creation checks and creators of persons, vehicles, buildings, crates and environment elements.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/random_streams.hpp"
#include "world/unit_predicates.hpp"
#include "world/mission_state.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_removal.hpp"
#include "world/def_environment.hpp"
#include "world/def_people.hpp"
#include "world/def_tuning.hpp"
#include "world/hex_geometry.hpp"
#include "support/test_world.hpp"
#include "world/face_fixture.hpp"
#include "world/faces/gallery.hpp"
#include "world/faces/portrait.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::test_btype;

// Environment sets of the fixture: 3 an obstacle of two pictures, 4 a destructible non-obstacle;
// chassis 5 is a ten-hex and chassis 6 a nineteen-hex vehicle.
class Creation : public ::testing::Test {
protected:
    // The environment table is copied in the initialiser list, before the body writes sets 3 and 4
    // into it; the two limits are saved ahead of the lines that change them. fresh_world() does
    // not write the sets again, so a test that makes more worlds relies on the sets outliving a
    // TestWorld.
    Creation() : saved_env_(std::make_unique<tdefenviroments>(def_enviroments)) {
        saved_env_max_ = def_enviroments_max;
        saved_skills_max_ = def_skills_max;
        fresh_world();
        def_skills_max = 4;
        for (uint8_t set : {3, 4}) {
            tdefenviroment& e = def_enviroments.elements[set];
            e = tdefenviroment{};
            e.zbuffer = true;
            // Two pictures make variants 1 and 2 valid. Variant 3 is what the refusal table uses
            // for a number the set does not hold.
            e.count = 2;
            e.type = env_type_single_tree;
            e.obstacle = set == 3;
            e.destroy = set == 4;
        }
        // With the limit at 4, set 9 serves in the tests as an undefined set: the check refuses
        // it, while create_environment turns it into set 1.
        def_enviroments_max = 4;
        mission_number = 0;
        last_placement_error.clear();
    }
    ~Creation() override {
        // The world goes first, so its teardown still runs with the definitions and hooks it was
        // used with; only then are the saved tables put back. unit_hooks is not reset here, which
        // is why the tests that install the real hooks clear its members themselves.
        world_.reset();
        mission_number = 0;
        creation_hooks = {};
        def_enviroments = *saved_env_;
        def_enviroments_max = saved_env_max_;
        def_skills_max = saved_skills_max_;
    }

    // An element of the set at the hex, entered as the map loader would.
    static tenvironment_object* element(int32_t x, int32_t y, uint8_t set = 3) {
        tenvironmentcreate r;
        r.x = x;
        r.y = y;
        r.set = set;
        r.variant = 1;
        r.type = env_type_single_tree;
        r.obstacle = 1;
        return create_environment(r);
    }

    // A request that passes can_create_human as it stands on a free hex of the map; a refusal row
    // then spoils one or two fields. place = 1 asks for the person to be put on the map, and 0
    // makes him without a hex.
    static thumancreate human(int32_t x, int32_t y, uint8_t cls = class_soldier, uint8_t side = 1) {
        thumancreate r;
        r.head.x = x;
        r.head.y = y;
        r.head.side = side;
        r.head.nation = 1;
        r.head.hp = 1000;
        r.head.place = 1;
        r.name = "Kowalski";
        r.sex = 1;
        r.class_ = cls;
        return r;
    }

    // The vehicle belongs to side 2 while human() gives side 1, so a vehicle that takes over its
    // driver's side shows a change. Control is manual by default, because the computer and rider
    // kinds restrict who may drive.
    static tvehiclecreate vehicle(int32_t x, int32_t y, int32_t chassis = 1, int32_t control = control_manual) {
        tvehiclecreate r;
        r.head.x = x;
        r.head.y = y;
        r.head.side = 2;
        r.head.nation = 1;
        r.head.hp = 1000;
        r.head.place = 1;
        r.chassis = chassis;
        r.engine = engine_combustion;
        r.control = control;
        r.fuel = 100;
        return r;
    }

    // The kind goes through test_btype() to become a building type number, since btype and kind
    // are separate numberings. 255 in kind1 and kind2 names no extension type, which matters only
    // for a laboratory.
    static tbuildingcreate building(int32_t x, int32_t y, int32_t kind, uint8_t side = 1) {
        tbuildingcreate r;
        r.head.x = x;
        r.head.y = y;
        r.head.side = side;
        r.head.nation = 1;
        r.head.hp = 1000;
        r.head.place = 1;
        r.btype = test_btype(kind);
        r.level = 1;
        r.kind1 = r.kind2 = 255;
        return r;
    }

    static tcratecreate crate(int32_t x, int32_t y, uint8_t type = 1) {
        tcratecreate r;
        r.head.id = -1;
        r.head.x = x;
        r.head.y = y;
        r.head.place = 1;
        r.amount = 5;
        r.crate_type = type;
        return r;
    }

    // Takes the request by value, so whatever the check writes into it (moved position, footprint,
    // tread) is dropped along with the code. Tests that look at those outputs must call
    // can_create_building on a request of their own.
    static bool check_building(tbuildingcreate r, bool strict = false) {
        int32_t code = 0;
        return can_create_building(r, false, code, strict);
    }

    // A new test world in place of the last one (one exists at a time).
    TestWorld& fresh_world() {
        // Without this reset, make_unique would build the new world while the old one still lives,
        // and the old destructor would then run after the new constructor and could undo its
        // global state.
        world_.reset();
        world_ = std::make_unique<TestWorld>();
        // Written after the world is made, and again for each new one, so that the sizes hold in
        // whichever world a test ends up using. Size 4 stands for ten hexes and 5 for nineteen.
        def_vehicles.chassis[5].unit_size = 4;
        def_vehicles.chassis[6].unit_size = 5;
        return *world_;
    }

    std::unique_ptr<TestWorld> world_;
    TestWorld& world() { return *world_; }

private:
    std::unique_ptr<tdefenviroments> saved_env_;
    int32_t saved_env_max_ = 0;
    int32_t saved_skills_max_ = 0;
};

// Every refusal text of the checks: the row's set-up builds the situation, the check must refuse
// with exactly that text. The hexes are on the 40 x 40 test map, whose row 20 holds columns
// 10..49.
TEST_F(Creation, EveryRefusalNamesItsReason) {
    // The check both builds its situation and returns the answer of the function under test. It
    // gets the world as an argument and captures nothing, because each row runs in a world made
    // just before it.
    struct Row {
        const char* text;
        std::function<bool(TestWorld&)> check;
    };
    const std::vector<Row> rows = {
        // Persons.
        {"Identifier 'ALPHA' already used",
         [](TestWorld& w) {
             // The two spellings differ only in case, so the row also shows that identifiers are
             // compared without regard to case.
             w.person(25, 25, 1)->ident = "Alpha";
             thumancreate r = human(20, 20);
             r.head.ident = "ALPHA";
             return can_create_human(r);
         }},
        {"Class definition error: class=22",
         [](TestWorld&) {
             thumancreate r = human(20, 20, 22);
             return can_create_human(r);
         }},
        {"Coordinates out of map!",
         [](TestWorld&) {
             // Column 60 lies beyond 49, the last column of row 20.
             thumancreate r = human(60, 20);
             return can_create_human(r);
         }},
        {"Cannot create on another object!",
         [](TestWorld& w) {
             w.person(20, 20, 1);
             thumancreate r = human(20, 20);
             return can_create_human(r);
         }},
        {"Cannot enter this vehicle!",
         [](TestWorld& w) {
             // The vehicle has no driver, so the refusal comes from the class of the person: in
             // PersonOntoAVehicle a mechanic is taken into just such a vehicle.
             w.vehicle(20, 20, 0, 1);
             thumancreate r = human(20, 20, class_apeman);
             return can_create_human(r);
         }},
        {"Only desert warrior can ride mastodont!",
         [](TestWorld& w) {
             test::VehicleMake m;
             m.control = control_rider;
             w.vehicle(20, 20, 0, 1, m);
             thumancreate r = human(20, 20, class_soldier);
             return can_create_human(r);
         }},
        {"Cannot create on another object!",
         [](TestWorld& w) {
             // With the seat filled, the vehicle counts as any other unit on the hex, and the
             // person gets the plain occupied-hex text instead of one about entering.
             w.driver_for(w.vehicle(20, 20, 0, 1));
             thumancreate r = human(20, 20, class_mechanic);
             return can_create_human(r);
         }},
        {"Sex definition error: sex=0",
         [](TestWorld&) {
             thumancreate r = human(20, 20);
             r.name.clear();
             r.sex = 0;
             return can_create_human(r);
         }},
        {"Sex definition error: sex=3",
         [](TestWorld&) {
             thumancreate r = human(20, 20);
             r.name.clear();
             r.sex = 3;
             // The request is not to be placed, yet it is refused all the same, so the sex test
             // does not depend on the person getting a hex.
             r.head.place = 0;
             return can_create_human(r);
         }},
        // Crates.
        {"Coordinates out of map!", [](TestWorld&) { return can_create_crates(crate(5, 20)); }},
        {"Cannot create here!",
         [](TestWorld&) {
             element(20, 20);
             return can_create_crates(crate(20, 20));
         }},
        {"Crate type error: type=5", [](TestWorld&) { return can_create_crates(crate(20, 20, 5)); }},
        // Vehicles.
        {"Vehicle definition error: chassis=101",
         [](TestWorld&) {
             tvehiclecreate r = vehicle(20, 20, 101);
             return can_create_vehicle(r);
         }},
        {"Vehicle definition error: weapon=201",
         [](TestWorld&) {
             tvehiclecreate r = vehicle(20, 20);
             r.weapon = 201;
             return can_create_vehicle(r);
         }},
        {"Vehicle out of map!",
         [](TestWorld&) {
             // The centre (49, 20) is still on the map, but the ring around it reaches column 50.
             // The whole footprint has to fit, not only the centre.
             tvehiclecreate r = vehicle(49, 20);
             return can_create_vehicle(r);
         }},
        {"Vehicle out of map!",  // ring 2 of a nineteen-hex vehicle reaches (50, 20)
         [](TestWorld&) {
             tvehiclecreate r = vehicle(48, 20, 6);
             return can_create_vehicle(r);
         }},
        {"Cannot create on environment!",
         [](TestWorld&) {
             // (21, 20) is next to the centre, so the obstacle is found by the ring test and not
             // by the test of the vehicle's own hex.
             element(21, 20);
             tvehiclecreate r = vehicle(20, 20);
             return can_create_vehicle(r);
         }},
        {"Cannot create on another object!",
         [](TestWorld& w) {
             w.vehicle(21, 21, 0, 1);
             tvehiclecreate r = vehicle(20, 20);
             return can_create_vehicle(r);
         }},
        {"This vehicle cannot be driven by human",
         [](TestWorld& w) {
             // A person next to the centre is not an obstacle to a vehicle but its would-be
             // driver. Here the control kind admits no human, so the same person becomes the
             // reason for the refusal.
             w.person(20, 19, 1);
             tvehiclecreate r = vehicle(20, 20, 1, control_computer);
             return can_create_vehicle(r);
         }},
        {"This animal can be rided only by Desert Warrior",
         [](TestWorld& w) {
             w.person(20, 19, 1, class_soldier);
             tvehiclecreate r = vehicle(20, 20, 1, control_rider);
             return can_create_vehicle(r);
         }},
        {"Only one man can drive a vehicle!",
         [](TestWorld& w) {
             // Both persons stand in the first ring, on opposite sides of the centre, and each
             // alone would be accepted as the driver. The check refuses instead of choosing
             // between them.
             w.person(20, 19, 1);
             w.person(20, 21, 1);
             tvehiclecreate r = vehicle(20, 20);
             return can_create_vehicle(r);
         }},
        // Buildings.
        {"Building definition error: druh=0",
         [](TestWorld&) {
             tbuildingcreate r = building(20, 20, b_armoury);
             // Set after the helper has run, because test_btype() turns a kind into a type number
             // and this row needs a number that names no building.
             r.btype = 0;
             return check_building(std::move(r));
         }},
        {"Building shape error!",
         [](TestWorld&) {
             // This empties the footprint in the shared building table itself. The armoury rows
             // further down need that footprint, so they depend on fresh_world() bringing the
             // definitions back.
             def_buildings.buildings[test_btype(b_armoury)].shape.items.clear();
             return check_building(building(20, 20, b_armoury));
         }},
        {"Cannot link extension to factory", [](TestWorld&) { return check_building(building(20, 20, b_ext_track)); }},
        {"Oil source not found", [](TestWorld&) { return check_building(building(20, 20, b_oil_mine)); }},
        {"Xenorium source not found", [](TestWorld&) { return check_building(building(20, 20, b_xenorite_mine)); }},
        {"Cannot build on map border", [](TestWorld&) { return check_building(building(49, 20, b_armoury)); }},
        {"Cannot build on another unit",  // an artefact crate is no material to build over
         [](TestWorld& w) {
             w.crate(21, 20, crate_artefact);
             return check_building(building(20, 20, b_armoury));
         }},
        {"Cannot build on another unit",  // a unit busy in place
         [](TestWorld& w) {
             // The person is left in the state he is made in, which refuses with a text. With
             // state 1, as in UnitsThatMayMoveAwayOnlyMarkTheSiteOccupied, the same kind of unit
             // only marks the site as occupied.
             w.person(20, 21, 1);
             return check_building(building(20, 20, b_armoury));
         }},
        {"Cannot build on uknown",
         [](TestWorld&) {
             // This is the one row that passes strict, and it comes with fog_mode 0 and side 1 as
             // the local side. The other rows leave strict off and so do not meet this refusal.
             fog_mode = 0;
             your_side = 1;
             return check_building(building(20, 20, b_armoury), true);
         }},
        {"Cannot build on environment",
         [](TestWorld&) {
             element(20, 21);
             return check_building(building(20, 20, b_armoury));
         }},
        {"Cannot build on water",
         [](TestWorld&) {
             // hex_rows takes the row first, so [20][21] is the hex x = 21, y = 20. The armoury at
             // (20, 20) covers (20, 20), (21, 20) and (20, 21), and the ground rows spoil one of
             // these at a time.
             hex_rows[20][21].ground_type = 4;
             return check_building(building(20, 20, b_armoury));
         }},
        {"Cannot build on water",
         [](TestWorld&) {
             hex_rows[21][20].ground_type = 5;
             return check_building(building(20, 20, b_armoury));
         }},
        {"Cannot build on this terrain",
         [](TestWorld&) {
             hex_rows[20][20].ground_type = 3;
             return check_building(building(20, 20, b_armoury));
         }},
        {"Cannot build on this terrain",
         [](TestWorld&) {
             hex_rows[20][21].ground_type = 6;
             return check_building(building(20, 20, b_armoury));
         }},
        {"Cannot build on this terrain",  // slope class 3
         [](TestWorld&) {
             // The slope class sits above the low three bits: 3 * 8 + 2 = 26, and 26 / 8 gives
             // class 3 with 2 left over. The remainder is there to show that the low bits do not
             // hide the class.
             hex_rows[21][20].slope = 3 * 8 + 2;
             return check_building(building(20, 20, b_armoury));
         }},
        {"Cannot build on this terrain",  // a steep hex
         [](TestWorld&) {
             hex_rows[20][20].slope = 0x80;
             return check_building(building(20, 20, b_armoury));
         }},
        {"Entrance cannot be on blocking hex",
         [](TestWorld&) {
             // (21, 21) is the entrance and not one of the three footprint hexes, so the check has
             // to look beyond the footprint to find it blocked.
             hex_rows[21][21].blocking_flags = 10;
             return check_building(building(20, 20, b_armoury));
         }},
        // Environment elements.
        {"Coordinates out of map!",
         [](TestWorld&) {
             // Column 5 lies to the left of row 20, which begins at column 10. A coordinate can be
             // positive and still be off the map, because the rows do not begin at column 0.
             tenvironmentcreate r{.x = 5, .y = 20, .set = 3, .variant = 1, .check_variant = 1};
             return can_create_environment(r);
         }},
        {"No object of this number!",
         [](TestWorld&) {
             tenvironmentcreate r{.x = 20, .y = 20, .set = 0, .variant = 1, .check_variant = 1};
             return can_create_environment(r);
         }},
        {"No object of this number!",  // the set has two pictures
         [](TestWorld&) {
             tenvironmentcreate r{.x = 20, .y = 20, .set = 3, .variant = 3, .check_variant = 3};
             return can_create_environment(r);
         }},
        {"This set of elements is not defined!",
         [](TestWorld&) {
             tenvironmentcreate r{.x = 20, .y = 20, .set = 9, .variant = 0, .check_variant = 0};
             return can_create_environment(r);
         }},
        {"Cannot create on another enviroment element!",
         [](TestWorld&) {
             element(20, 20);
             tenvironmentcreate r{.x = 20, .y = 20, .set = 3, .variant = 1, .check_variant = 1};
             return can_create_environment(r);
         }},
        {"Cannot create on a unit!",
         [](TestWorld& w) {
             w.person(20, 20, 1);
             tenvironmentcreate r{.x = 20, .y = 20, .set = 3, .variant = 1, .check_variant = 1};
             return can_create_environment(r);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // A new world for each row keeps the units, ground changes and emptied definitions of one
        // row from deciding the next.
        TestWorld& w = fresh_world();
        // Several rows expect the same text, so a leftover from the row before could pass for a
        // fresh one. The marker makes sure that the check itself wrote the text.
        last_placement_error = "stale";
        EXPECT_FALSE(row.check(w));
        EXPECT_EQ(last_placement_error, row.text);
    }
}

TEST_F(Creation, PassingChecksEmptyTheErrorAndFillTheOutputs) {
    last_placement_error = "stale";
    thumancreate h = human(20, 20);
    h.head.ident = "Beta";
    EXPECT_TRUE(can_create_human(h));
    EXPECT_EQ(last_placement_error, "");

    last_placement_error = "stale";
    // check_variant is 2, the last picture of set 3, so this is the upper edge of what passes. The
    // type and obstacle fields are left unset here and come back filled from the set's definition.
    tenvironmentcreate e{.x = 20, .y = 20, .set = 3, .variant = 1, .check_variant = 2};
    EXPECT_TRUE(can_create_environment(e));
    EXPECT_EQ(e.type, env_type_single_tree);
    EXPECT_EQ(e.obstacle, 1);
    EXPECT_EQ(last_placement_error, "");

    // Chassis 0 is refused without a text; an unplaced vehicle needs no site.
    last_placement_error = "stale";
    tvehiclecreate v = vehicle(20, 20, 0);
    EXPECT_FALSE(can_create_vehicle(v));
    EXPECT_EQ(last_placement_error, "");
    // The same hex is refused as out of the map while place is 1, so passing here shows that the
    // site test is skipped altogether.
    v = vehicle(49, 20);
    v.head.place = 0;
    EXPECT_TRUE(can_create_vehicle(v));

    // The first person in the rings becomes the driver.
    pjednotka p = world().person(21, 21, 1);
    v = vehicle(20, 20);
    EXPECT_TRUE(can_create_vehicle(v));
    EXPECT_EQ(v.driver, p);
}

// A ten-hex vehicle tests ring 2 only up to direction 1, first hex; a nineteen-hex one all of it.
// For direction 0 at (20, 20) ring 2 begins (21, 22), (20, 22), (19, 21), (18, 20).
TEST_F(Creation, TenHexVehicleStopsEarlyInRingTwo) {
    struct Case {
        int32_t x, y;
        int32_t chassis;
        bool passes;
    };
    // Ten hexes are the centre, the six of ring 1 and the first three of ring 2, so (19, 21) still
    // blocks chassis 5 and (18, 20) no longer does. Nineteen are 1 + 6 + 12, so chassis 6 meets
    // (18, 20) too. Chassis 1 does not reach ring 2, and an obstacle at (21, 22) leaves it alone.
    const Case cases[] = {
        {21, 22, 5, false}, {20, 22, 5, false}, {19, 21, 5, false}, {18, 20, 5, true},
        {18, 20, 6, false}, {21, 22, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " chassis " << c.chassis);
        fresh_world();
        element(c.x, c.y);
        tvehiclecreate r = vehicle(20, 20, c.chassis);
        EXPECT_EQ(can_create_vehicle(r), c.passes);
        EXPECT_EQ(last_placement_error, c.passes ? "" : "Cannot create on environment!");
    }
}

TEST_F(Creation, UnitsThatMayMoveAwayOnlyMarkTheSiteOccupied) {
    pjednotka p = world().person(21, 20, 1);
    // State 1 is what makes the person one who may move away. The check still returns false, but
    // it gives no text and sets tread, so a caller must read tread to tell an occupied site from a
    // forbidden one.
    p->state = 1;
    tbuildingcreate r = building(20, 20, b_armoury);
    // The code starts at -1 so that the 0 expected below proves the check wrote it.
    int32_t code = -1;
    last_placement_error = "stale";
    EXPECT_FALSE(can_create_building(r, false, code, false));
    EXPECT_EQ(last_placement_error, "");
    EXPECT_EQ(r.tread, 1);
    // The footprint is handed out although the check returned false: an occupied site still yields
    // its three hexes.
    ASSERT_TRUE(r.shape);
    EXPECT_EQ(r.shape->count(), 3);
    EXPECT_EQ(code, 0);

    // What the local player has selected does not change the check; only the placement preview
    // leaves its own unit out.
    info_unit = p;
    p->selected = 1;
    EXPECT_FALSE(can_create_building(r, false, code, false));
    EXPECT_EQ(r.tread, 1);
    // The last argument is the unit to leave out. Without it the person counts even though he is
    // selected and is info_unit, so the check does not read the selection globals for this.
    EXPECT_TRUE(can_create_building(r, false, code, false, p));
    EXPECT_FALSE(can_create_building(r, true, code, false, p)) << "keep_shape counts every unit";
    info_unit = nullptr;
    p->selected = 0;

    // With keep_shape an enemy refuses where a friend only occupies.
    side_attitudes[1][1] = 1;
    EXPECT_FALSE(can_create_building(r, true, code, false));
    EXPECT_EQ(last_placement_error, "");
    // Side 2 now builds over a person of side 1 and treats him as an enemy, so the soft "occupied"
    // answer turns into a refusal with a text.
    side_attitudes[2][1] = 2;
    r.head.side = 2;
    EXPECT_FALSE(can_create_building(r, true, code, false));
    EXPECT_EQ(last_placement_error, "Cannot build on another unit");
    // A refusal also wipes what the earlier calls left in the reused request: tread falls back to
    // 0 and the footprint is released.
    EXPECT_EQ(r.tread, 0);
    EXPECT_FALSE(r.shape);

    // A free site passes; keep_shape keeps the footprint.
    p->state = 1;
    destroy_unit(p, false);
    r.head.side = 1;
    // On a free site keep_shape decides whether the footprint survives the check. A caller that
    // goes on to build passes true and keeps it; the call after this one passes false and gets an
    // empty shape back.
    EXPECT_TRUE(can_create_building(r, true, code, false));
    EXPECT_TRUE(r.shape);
    EXPECT_TRUE(can_create_building(r, false, code, false));
    EXPECT_FALSE(r.shape);
}

TEST_F(Creation, SecondExtensionOfAKindReportsCode444) {
    pjednotka factory = world().building(20, 20, 0, 1, b_factory);
    tbuildingcreate r = building(24, 20, b_ext_track);
    int32_t code = 0;
    // The slot search moves the request onto the nearest slot of the factory.
    const bool first = can_create_building(r, false, code, false);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(first) << last_placement_error;
    // The extension is made at the position and direction the check has just written into the
    // request, which is why the request must not be rebuilt before this line.
    pjednotka existing = world().building(r.head.x, r.head.y, r.head.dir, 1, b_ext_track, false);
    // The link is set by hand: the check learns of the extension through the factory's own list,
    // so a unit merely standing at the slot would not stand in for it.
    factory->extensions[2] = existing;
    // The request starts afresh because the first check moved it onto a slot.
    r = building(24, 20, b_ext_track);
    EXPECT_FALSE(can_create_building(r, false, code, false));
    // The code lets a caller tell this refusal apart without comparing texts; the passing checks
    // before and after it report 0.
    EXPECT_EQ(code, 444);
    EXPECT_EQ(last_placement_error, "Extension already exist");
    // Another kind of extension is fine.
    r = building(24, 20, b_ext_track + 1);
    // One extension is already recorded, yet another kind passes, so the refusal depends on the
    // kind and not on the number of extensions.
    EXPECT_TRUE(can_create_building(r, false, code, false)) << last_placement_error;
    EXPECT_EQ(code, 0);
}

TEST_F(Creation, PersonOntoAVehicle) {
    // A driverless vehicle takes the person in; he follows it.
    pjednotka empty = world().vehicle(20, 20, 0, 2);
    thumancreate r = human(20, 20, class_mechanic, 1);
    ASSERT_TRUE(can_create_human(r));
    // The check leaves the vehicle it found in the request, and the same request then goes to
    // create_human. Rebuilding it in between would lose the link.
    EXPECT_EQ(r.vehicle, empty);
    pjednotka driver = create_human(r);
    ASSERT_TRUE(driver);
    EXPECT_EQ(empty->driver, driver);
    EXPECT_EQ(driver->inside, empty);
    // The driver is not on the map himself: the hex goes on holding the vehicle, and the person is
    // reached through it. His mode_x of -1 with the vehicle's id in mode_y stands in place of a
    // position.
    EXPECT_EQ(driver->placed, 0);
    // The vehicle was made for side 2 and goes over to the side of the person who enters.
    EXPECT_EQ(empty->side, 1);
    EXPECT_EQ(driver->mode_x, -1);
    EXPECT_EQ(driver->mode_y, empty->id);
    EXPECT_EQ(unit_on_hex(20, 20), empty);

    // A driven one has no room: the person would share its hex.
    pjednotka driven = world().vehicle(30, 20, 0, 2);
    pjednotka first = world().driver_for(driven);
    r = human(30, 20, class_mechanic, 1);
    EXPECT_FALSE(can_create_human(r));
    EXPECT_EQ(last_placement_error, "Cannot create on another object!");
    // A refusal must not leave a vehicle in the request, or a later creation could seat the person
    // in one that is full.
    EXPECT_EQ(r.vehicle, nullptr);
    EXPECT_EQ(driven->driver, first);
    EXPECT_EQ(unit_on_hex(30, 20), driven);
}

// The real portrait step: a given face seed makes the same portrait and head key every time (with
// stream 21, which gives the clothing's last draw, where it was), and leaves stream 13 where it
// was.
TEST_F(Creation, AGivenFaceSeedMakesTheSamePortraitTwice) {
    test::FaceFiles faces;
    faces.install();
    install_creation_hooks();
    init_random_streams(99);
    const uint32_t stream21 = random_seeds[21];
    std::vector<pjednotka> people;
    // Every person made through this lambda also has to leave stream 13 untouched, so the check
    // holds for all the seeds below and not just the first pair. A failed creation yields null,
    // which the caller's ASSERT then reports.
    auto create = [&](int32_t x, int32_t seed) {
        thumancreate r = human(x, 20);
        r.face_seed = seed;
        random_seeds[21] = stream21;
        const uint32_t stream13 = random_seeds[13];
        people.push_back(create_human(r));
        EXPECT_EQ(random_seeds[13], stream13);
        return people.back() ? people.back()->portrait : nullptr;
    };
    const TXichtPortret* a = create(20, 4242);
    // The second person stands on another hex and is made later, so equal portraits show that
    // neither position nor order of creation enters the choice.
    const TXichtPortret* b = create(22, 4242);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->head_key, b->head_key);
    EXPECT_EQ(a->slots, b->slots);
    EXPECT_EQ(a->colours[xicht_face][1].colour, b->colours[xicht_face][1].colour);
    EXPECT_EQ(people[0]->color_code, people[1]->color_code);
    EXPECT_EQ(people[0]->colors, people[1]->colors);
    EXPECT_EQ(people[0]->face_seed, 4242);
    // Other seeds give other choices of components.
    int32_t other = 0;
    for (int32_t seed = 1; seed <= 10; ++seed) {
        // Seeds 1 to 10 put the persons on columns 26 to 44 of row 20, clear of the first two and
        // each on a hex of its own.
        const TXichtPortret* c = create(24 + 2 * seed, seed);
        ASSERT_TRUE(c);
        // Any single seed might happen to hit the same components, so the test counts the
        // differences and asks only for one among the ten.
        other += c->slots != a->slots ? 1 : 0;
    }
    EXPECT_GT(other, 0);
    // Without a given seed the face takes the person's seed from stream 13 and draws on; without
    // face data nothing is drawn.
    for (bool with_faces : {true, false}) {
        // The run with faces has to come first, since freeing the face types takes the data away
        // for good.
        if (!with_faces) {
            free_face_types();
            faces.texts.clear();
        }
        const uint32_t stream13 = random_seeds[13];
        thumancreate r = human(50, 24);
        people.push_back(create_human(r));
        ASSERT_TRUE(people.back());
        // The state is read before the creation, and the person must carry exactly that number, so
        // his face can be made again later from the stored seed. The cast is there because the
        // stream is unsigned and the stored seed signed.
        EXPECT_EQ(people.back()->face_seed, static_cast<int32_t>(stream13));
        EXPECT_EQ(random_seeds[13] != stream13, with_faces);
        EXPECT_EQ(people.back()->portrait != nullptr, with_faces);
    }
    for (pjednotka u : people) {
        // The portraits are released by hand while the hook is still set; clearing the hook first
        // would leave nothing to free them with. Nulling the pointer keeps later teardown away
        // from freed memory. The last person has no portrait, so the hook is called with null as
        // well.
        unit_hooks.free_portrait(u->portrait);
        u->portrait = nullptr;
    }
    // The fixture resets creation_hooks but not unit_hooks, so these would stay set for the tests
    // that follow.
    unit_hooks.free_portrait = nullptr;
    unit_hooks.copy_dead_portrait = nullptr;
    unit_hooks.drop_artefact = nullptr;
}

// A world being read rebuilds every face without moving a synced stream. A gallery face whose
// face type has no clothing for the person's class (no "mec" component here) falls back to the
// plain choice, which draws stream 13: the draw is given back while the world is read.
TEST_F(Creation, ALoadedGalleryFaceMovesNoStream) {
    test::FaceFiles faces;
    faces.install();
    install_creation_hooks();
    init_random_streams(5);
    auto gallery = std::make_unique<TXichtGallery>("", "loaded");
    auto entry = std::make_unique<TXichtPortret>(xicht_face_type("male"));
    ASSERT_TRUE(entry->type);
    entry->ChooseAllPlain();
    gallery->Add(std::move(entry));
    // The gallery passes into the global register here, as the portrait passed into the gallery a
    // line earlier. It has to be registered before the first person is made, because the request
    // refers to it by name alone.
    register_gallery("loaded", std::move(gallery));
    std::vector<pjednotka> people;
    for (const bool loading : {true, false}) {
        SCOPED_TRACE(loading ? "while a world is read" : "in a running game");
        thumancreate r = human(20 + 2 * int32_t(people.size()), 20, class_mechanic);
        r.gallery_mode = 1;
        r.gallery = "loaded";
        r.face = 1;
        r.face_seed = 77;
        // The flag is up only around the creation and goes down before the assertions, since a
        // failing ASSERT leaves the test at once and would otherwise leave the flag set for later
        // tests.
        world_loading = loading;
        const auto streams = random_seeds;
        people.push_back(create_human(r));
        world_loading = false;
        ASSERT_TRUE(people.back());
        ASSERT_TRUE(people.back()->portrait);
        // One line covers both runs: while loading, stream 13 must be equal to its earlier state,
        // and in a running game it must differ.
        EXPECT_EQ(random_seeds[13] == streams[13], loading);
        EXPECT_EQ(random_seeds[21], streams[21]) << "no class clothing: the weighted draw is not reached";
    }
    for (pjednotka u : people) {
        unit_hooks.free_portrait(u->portrait);
        u->portrait = nullptr;
    }
    // The galleries live in a global register that the fixture does not clear. They go after the
    // portraits made from them.
    free_galleries();
    unit_hooks.free_portrait = nullptr;
    unit_hooks.copy_dead_portrait = nullptr;
    unit_hooks.drop_artefact = nullptr;
}

TEST_F(Creation, PersonDrawsAggressivityFaceAndVoiceFromTheirStreams) {
    init_random_streams(1234);
    // Being static, the vector can be used in the hook's lambda without a capture. It also keeps
    // its contents if the test is repeated in the same process, hence the clear().
    static std::vector<int32_t> faces;
    faces.clear();
    // In place of a portrait, the hook records one draw from stream 13, which reveals how that
    // stream was seeded at the moment the face would be made.
    creation_hooks.init_portrait = [](pjednotka, const tportretrecord*) { faces.push_back(random_stream_13(1000000)); };

    // Expected draws, made on a copy of the streams.
    const auto streams = random_seeds;
    const int32_t aggressivity = random_stream_15(100) - 50;
    const uint32_t stream15_after = random_seeds[15];
    // This is for the sex 2 and nation 3 set in the request below; a draw of 1, for example, gives
    // 2 * 1 + 12 = 14.
    const int32_t voice = 2 * random_stream_7(3) + 1 + 1 + 10;
    set_random_stream_seed(13, 777);
    const int32_t face = random_stream_13(1000000);
    // The expected values were drawn from the real streams, so the streams must be put back before
    // the creation or it would draw the next numbers instead.
    random_seeds = streams;

    // Skills at the top take no draws for their experience.
    thumancreate r = human(20, 20);
    r.base_skills = {10, 10, 10, 10};
    r.sex = 2;
    r.head.nation = 3;
    // -99 asks for a drawn value. Other values are taken as given and held within the limit, as
    // the 80 of the next person, which becomes 50, shows.
    r.aggressivity = -99;
    r.face_seed = 777;
    pjednotka p = create_human(r);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->aggressivity, aggressivity);
    EXPECT_EQ(random_seeds[15], stream15_after);  // one draw
    EXPECT_EQ(random_seeds[13], streams[13]);     // a given seed leaves the stream as it was
    EXPECT_EQ(p->face_seed, 777);
    ASSERT_EQ(faces.size(), 1u);
    // Both halves belong together: the face was drawn from seed 777, yet stream 13 stands where it
    // was. So the creation seeds the stream for the face and then puts the old state back.
    EXPECT_EQ(faces[0], face);
    EXPECT_EQ(p->voice, voice);

    // Seed 0 takes the stream's state and moves the stream on.
    const uint32_t before = random_seeds[13];
    r = human(21, 20);
    r.base_skills = {10, 10, 10, 10};
    r.aggressivity = 80;
    pjednotka q = create_human(r);
    EXPECT_EQ(q->face_seed, static_cast<int32_t>(before));
    EXPECT_NE(random_seeds[13], before);
    EXPECT_EQ(q->aggressivity, 50);
    EXPECT_EQ(random_seeds[15], stream15_after);  // no draw for a given value

    // Apemen always get voice 255.
    r = human(22, 20, class_apeman);
    EXPECT_EQ(create_human(r)->voice, 255);
}

TEST_F(Creation, PersonSkillsLimitsAndFootprint) {
    struct Case {
        uint8_t cls;
        uint8_t crawl;
        int32_t bonus;
        uint8_t unlimited;
        uint8_t skill;
        uint8_t footprint;
    };
    // The bonus is added to the base: 3 + 5 = 8. The sum stops at 10, so 3 + 9 gives 10, unless
    // unlimited_skills is set, when it stays 12. The last two rows concern the footprint: kind 2
    // comes from crawling, and for a tiger without it.
    const Case cases[] = {
        {class_soldier, 0, 5, 0, 8, 1},
        {class_soldier, 0, 9, 0, 10, 1},
        {class_soldier, 0, 9, 1, 12, 1},
        {class_soldier, 1, 0, 0, 3, 2},
        {class_tiger, 0, 0, 0, 3, 2},
    };
    int32_t x = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << int(c.cls) << " bonus " << c.bonus);
        thumancreate r = human(x++, 20, c.cls);
        r.base_skills = {3, 1, 1, 1};
        r.skill_extra = {c.bonus, 0, 0, 0};
        r.unlimited_skills = c.unlimited;
        r.crawl = c.crawl;
        pjednotka p = create_human(r);
        ASSERT_TRUE(p);
        // The request counts its skills from 0 and the unit from 1, so skills[1] belongs to the
        // first entry of base_skills.
        EXPECT_EQ(p->skills[1], c.skill);
        // The bonus goes into the working value only; the base stays at 3, so the two can be told
        // apart afterwards.
        EXPECT_EQ(p->base_skills[1], 3);
        EXPECT_EQ(p->footprint_kind, c.footprint);
        EXPECT_EQ(p->limits[1], -1);
        EXPECT_EQ(p->max_hp, 1000);
    }

    // In a campaign mission the limits follow the mission's table entry.
    mission_number = 3;
    thumancreate r = human(30, 20);
    r.last_mission = 2;
    pjednotka p = create_human(r);
    // create_human writes to the request as well: last_mission falls from 2 to 0 there, while the
    // unit is stamped with the running mission, 3.
    EXPECT_EQ(r.last_mission, 0);
    EXPECT_EQ(p->last_mission, 3);
    for (size_t s = 1; s <= 4; ++s) EXPECT_EQ(p->limits[s], 30 * def_game.mission_exp_limits[3]);
}

TEST_F(Creation, CrateDrawsTwiceAndLandsByItsFlags) {
    struct Case {
        uint8_t delayed, long_delay;
        int32_t arrival;
        uint8_t placed;
    };
    // The third number is the wait in ticks, or -1 for none: from tick 100 the waits of 65 and 525
    // give 165 and 625. long_delay counts only together with delayed, and only that pair keeps the
    // crate off the map at first.
    const Case cases[] = {{0, 0, -1, 1}, {1, 0, 65, 1}, {1, 1, 525, 0}, {0, 1, -1, 1}};
    int32_t x = 26;  // far enough from the map's edges for any offset
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.delayed) << int(c.long_delay));
        game_tick = 100;
        init_random_streams(99);
        const auto streams = random_seeds;
        const int32_t dx = random_stream_15(11) - 10;
        const int32_t dy = random_stream_15(11) - 10;
        const uint32_t after = random_seeds[15];
        // Rewinding lets create_crates repeat the two draws just made. Comparing the stream with
        // `after` then shows that it drew exactly as often, in the same order.
        random_seeds = streams;

        tcratecreate r = crate(x, 20);
        r.delayed = c.delayed;
        r.long_delay = c.long_delay;
        pjednotka k = create_crates(r);
        ASSERT_TRUE(k);
        EXPECT_EQ(random_seeds[15], after);
        EXPECT_EQ(k->crate_dx, dx);
        EXPECT_EQ(k->crate_dy, dy);
        EXPECT_LT(k->id, 0);
        EXPECT_EQ(k->side, 0);
        EXPECT_EQ(k->hp, 200);
        EXPECT_EQ(k->arrival_tick, c.arrival < 0 ? -1 : 100 + c.arrival);
        EXPECT_EQ(k->placed, c.placed);
        EXPECT_EQ(unit_on_hex(x, 20) == k, c.placed == 1);
        x += 2;
    }
    // The tick is a global that the fixture does not restore.
    game_tick = 0;
}

TEST_F(Creation, CrateOffsetTurnsBackIntoTheMap) {
    // At the first hex of the first row most shifts leave the map and are turned round.
    const int32_t x = map_geometry->hex_first_col[0];
    int32_t turned = 0;
    for (int32_t seed = 1; seed <= 20; ++seed) {
        init_random_streams(seed);
        const auto streams = random_seeds;
        int32_t dx = random_stream_15(11) - 10;
        int32_t dy = random_stream_15(11) - 10;
        // The start row is 0, so dy alone is the target row. A shift of (-4, -3) would land on row
        // -3 and becomes (4, 3): both parts change sign, even when only one of them left the map.
        if (hex_outside_map(x + dx, dy)) {
            dx = -dx;
            dy = -dy;
            ++turned;
        }
        random_seeds = streams;
        tcratecreate r = crate(x, 0);
        r.head.place = 0;
        pjednotka k = create_crates(r);
        ASSERT_TRUE(k);
        EXPECT_EQ(k->crate_dx, dx) << seed;
        EXPECT_EQ(k->crate_dy, dy) << seed;
        // The crates are made unplaced and removed at once, so twenty rounds on the same hex do
        // not get in each other's way.
        destroy_unit(k);
    }
    // Guards the test itself: without one turned shift, the loop would pass and prove nothing
    // about the turning.
    EXPECT_GT(turned, 0);
}

TEST_F(Creation, VehiclePartsFuelAndTurret) {
    struct Case {
        int32_t chassis;
        uint8_t vehicle_type;
        int32_t engine, control, weapon, fuel;
        uint8_t want_chassis, want_engine, want_control, want_weapon, want_nation, want_speed;
        int32_t want_fuel, want_capacity;
    };
    // Combustion fuel counts in thousands, so 50 gives 50000 of 100000, and solar 100 gives 10000.
    // A negative amount is taken as the raw value: -777 becomes 777. With engine 3 the fuel is 1
    // and the capacity 0. The behemoth and mastodont rows show engine, control and weapon replaced
    // whatever the request says.
    const Case cases[] = {
        {1, vehicle_type_combined, engine_combustion, control_manual, 0, 50, 1, 1, 1, 0, 1, 16, 50000, 100000},
        {1, vehicle_type_combined, engine_solar, control_manual, 0, 100, 1, 2, 1, 0, 1, 16, 10000, 10000},
        {1, vehicle_type_combined, engine_combustion, control_manual, 0, -777, 1, 1, 1, 0, 1, 16, 777, 100000},
        {1, vehicle_type_combined, engine_xenorite, control_manual, 0, 50, 1, 3, 1, 0, 1, 16, 1, 0},
        {2, vehicle_type_behemoth, engine_combustion, control_manual, 7, 50, 2, 3, 3, 59, 1, 36, 1, 0},
        {15, vehicle_type_mastodont, engine_combustion, control_manual, 7, 50, 31, 3, 4, 61, 0, 16, 1, 0},
    };
    int32_t x = 14;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chassis " << c.chassis << " engine " << c.engine << " fuel " << c.fuel);
        // A request for chassis 15 ends up as chassis 31, so the vehicle type has to be set on
        // entry 31 to be the one the creation finds.
        def_vehicles.chassis[static_cast<size_t>(c.chassis == 15 ? 31 : c.chassis)].vehicle_type = c.vehicle_type;
        tvehiclecreate r = vehicle(x, 20, c.chassis);
        x += 3;
        r.head.dir = 2;
        r.engine = c.engine;
        r.control = c.control;
        r.weapon = c.weapon;
        r.fuel = c.fuel;
        pjednotka v = create_vehicle(r);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->chassis, c.want_chassis);
        EXPECT_EQ(v->engine, c.want_engine);
        EXPECT_EQ(v->control, c.want_control);
        EXPECT_EQ(v->weapon, c.want_weapon);
        EXPECT_EQ(v->nation, c.want_nation);
        EXPECT_EQ(v->speed_constant, c.want_speed);
        EXPECT_EQ(v->fuel, c.want_fuel);
        EXPECT_EQ(v->fuel_capacity, c.want_capacity);
        EXPECT_EQ(v->out_of_fuel, 0);
        EXPECT_EQ(v->max_hp, 1000);
        // The vehicles face direction 2, and the behemoth's weapon follows at 2 * 6 = 12, as
        // directions come in sixes and aims in thirty-sixths. The others start at 0 although they
        // face the same way.
        EXPECT_EQ(v->weapon_dest_dir, c.vehicle_type == vehicle_type_behemoth ? 12 : 0);
        EXPECT_FALSE(creating_unit);
        if (c.vehicle_type == vehicle_type_behemoth) {
            // The table counts from 0 and the parts from 1, hence the i - 1. Each part is a unit
            // of chassis 26 whose own parts[1] points back to the behemoth, so either can be
            // reached from the other.
            const int8_t want[9][2] = {{4, -1}, {14, 2}, {22, 1}, {32, -2}, {8, 1}, {26, -1}, {0, 0}, {12, 0}, {24, 0}};
            for (size_t i = 1; i <= 9; ++i) {
                pjednotka part = v->parts[i];
                ASSERT_TRUE(part) << i;
                EXPECT_EQ(part->chassis, 26);
                EXPECT_EQ(part->parts[1], v);
                EXPECT_EQ(part->specs[0], want[i - 1][0]);
                EXPECT_EQ(part->specs[1], want[i - 1][1]);
                EXPECT_EQ(part->weapon_dest_dir, 12);
            }
        }
    }

    // No fuel at all; a turning weapon faces the vehicle's way.
    def_vehicles.weapons[7].rotate_type = 3;
    tvehiclecreate r = vehicle(34, 20);
    r.fuel = 0;
    r.weapon = 7;
    r.head.dir = 4;
    pjednotka v = create_vehicle(r);
    // Fuel 0 on a combustion engine raises the flag. The engines without capacity avoid it by
    // holding 1.
    EXPECT_EQ(v->out_of_fuel, 1);
    EXPECT_EQ(v->weapon_dest_dir, 24);
    EXPECT_EQ(v->aim_dir, 24);
}

TEST_F(Creation, VehicleTakesTheDriverFromTheRing) {
    pjednotka p = world().person(21, 20, 3, class_mechanic);
    tvehiclecreate r = vehicle(20, 20);
    // The check comes first because it finds the person in the ring and stores him in the request
    // that create_vehicle then uses.
    ASSERT_TRUE(can_create_vehicle(r));
    pjednotka v = create_vehicle(r);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->driver, p);
    EXPECT_EQ(p->inside, v);
    EXPECT_EQ(p->placed, 0);
    // The request said side 2; the driver is of side 3 and the vehicle takes his.
    EXPECT_EQ(v->side, 3);
    EXPECT_EQ(unit_on_hex(20, 20), v);
    // The driver has left his hex as well as the map, so the ring hex is free again.
    EXPECT_EQ(unit_on_hex(21, 20), nullptr);
}

TEST_F(Creation, BuildingOverACrateDestroysIt) {
    world().crate(21, 20, 1, 7);
    world().crate(20, 21, 2, 3);
    tbuildingcreate r = building(20, 20, b_armoury);
    std::array<int32_t, 5> site{};
    crates_on_site(r, site);
    // Each unit in a crate counts 10: seven of type 1 give 70 and three of type 2 give 30. A
    // type's figure stands at its number plus one, and entry 0 holds the sum, 100.
    EXPECT_EQ(site, (std::array<int32_t, 5>{100, 0, 70, 30, 0}));
    int32_t code = 0;
    // keep_shape is true so that the footprint stays in the request for create_building. Ordinary
    // crates do not make the site occupied, while an artefact crate refuses it.
    ASSERT_TRUE(can_create_building(r, true, code, false)) << last_placement_error;
    pjednotka b = create_building(r);
    ASSERT_TRUE(b);
    EXPECT_EQ(unlisted_units, nullptr);
    EXPECT_EQ(unit_on_hex(21, 20), b);
    EXPECT_EQ(unit_on_hex(20, 21), b);
    EXPECT_FALSE(creating_unit);

    // A building made off the map crushes nothing where its footprint would be.
    pjednotka crate = world().crate(31, 20, 1, 7);
    pjednotka soldier = world().person(30, 21, 1);
    // The id is copied beforehand: were the soldier removed by mistake, reading it through the
    // pointer afterwards would touch freed memory.
    const int32_t soldier_id = soldier->id;
    r = building(30, 20, b_armoury);
    r.head.place = 0;
    pjednotka unplaced = create_building(r);
    ASSERT_TRUE(unplaced);
    EXPECT_EQ(unplaced->placed, 0);
    // The crate must still head the list of unlisted units, where the first part of the test
    // expected an empty list once its crates were built over.
    EXPECT_EQ(unlisted_units && unlisted_units->unit == crate, true);
    EXPECT_EQ(Jednotky[static_cast<size_t>(soldier_id)], soldier);
    EXPECT_EQ(unit_on_hex(31, 20), crate);
    EXPECT_EQ(unit_on_hex(30, 21), soldier);
}

TEST_F(Creation, BuildingValues) {
    struct Case {
        uint8_t dir;
        int8_t aim;
    };
    // A building aims opposite to its direction, at six steps a direction: (dir + 3) % 6 * 6. So 0
    // gives 18, 2 gives 30, 3 gives 0, and 5 gives 2 * 6 = 12.
    const Case cases[] = {{0, 18}, {2, 30}, {3, 0}, {5, 12}};
    int32_t x = 12;
    for (const Case& c : cases) {
        tbuildingcreate r = building(x, 20, b_armoury);
        x += 4;
        r.head.dir = c.dir;
        pjednotka b = create_building(r);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->aim_dir, c.aim) << int(c.dir);
        EXPECT_EQ(b->footprint_kind, 0);
        EXPECT_EQ(b->shape->count(), 3);
        EXPECT_EQ(b->entrances->count(), 1);
        EXPECT_EQ(b->dismantle_threshold, 1000);
        EXPECT_EQ(b->unitmode, 0);
    }
    // A negative base makes the depot's own base; an unplaced building has none.
    tbuildingcreate r = building(30, 24, b_depot);
    r.base = -1;
    pjednotka depot = create_building(r);
    EXPECT_EQ(base_count, 1);
    EXPECT_EQ(depot->base, 1);
    r = building(34, 28, b_armoury);
    r.base = 5;
    r.head.place = 0;
    // The request names base 5, but without a place on the map the building belongs to none.
    EXPECT_EQ(create_building(r)->base, 0);
    // A bad building number makes nothing, and says why.
    r.btype = 200;
    EXPECT_EQ(create_building(r), nullptr);
    EXPECT_EQ(last_placement_error, "Building definition error: druh=200");
    EXPECT_EQ(create_fog_building(r), nullptr);
    // A laboratory keeps its extension kinds and the two places two steps off its sides.
    r.btype = test_btype(b_lab);
    r.kind1 = 11;
    r.kind2 = 255;
    r.head.x = 30;
    r.head.y = 30;
    r.head.dir = 0;
    // The caller owns the fog building: it comes back as a unique_ptr with id 0 instead of
    // entering the unit list with an id of its own.
    std::unique_ptr<tclovek> fog = create_fog_building(r);
    ASSERT_TRUE(fog);
    EXPECT_EQ(fog->id, 0);
    EXPECT_EQ(fog->btype, test_btype(b_lab));
    EXPECT_EQ(fog->extension_kinds[1], 11);
    EXPECT_EQ(fog->extension_kinds[2], test_btype(b_lab_basic));  // 255 names no type
    EXPECT_EQ(fog->extension_flag, 1);
    EXPECT_EQ(fog->params[1], 32);  // along 1 then 2: (1, 0) + (1, 1)
    EXPECT_EQ(fog->params[2], 31);
    EXPECT_EQ(fog->params[3], 28);  // along 4 then 5: (-1, 0) + (-1, -1)
    EXPECT_EQ(fog->params[4], 29);
}

// A laboratory records its two extension parts: the types of the request (one naming no building
// type becomes the nation's basic laboratory), the extension flag, and the places two steps off
// its sides facing dir + 3 and dir; other buildings have none. Placing it again moves them.
TEST_F(Creation, LaboratoryRecordsItsExtensionParts) {
    struct Case {
        uint8_t dir;
        uint8_t kind1, kind2;
        uint8_t type1, type2;
        int32_t x1, y1, x2, y2;
        uint8_t dir1, dir2;
    };
    const uint8_t weapon_lab = test_btype(b_lab_weapon), basic = test_btype(b_lab_basic);
    // The first part lies along dir + 1 and dir + 2, the second along dir + 4 and dir + 5. For
    // direction 2 that is (0, 1) + (-1, 0), so (29, 31), and (0, -1) + (1, 0), so (31, 29). The
    // numbers 255, 0 and 250 all name no type and become the basic laboratory.
    const Case cases[] = {
        {0, weapon_lab, 255, weapon_lab, basic, 32, 31, 28, 29, 3, 0},
        {3, 255, 0, basic, basic, 28, 29, 32, 31, 0, 3},
        {2, 250, test_btype(b_lab_opto), basic, test_btype(b_lab_opto), 29, 31, 31, 29, 5, 2},
    };
    int32_t n = 0;
    for (const Case& c : cases) {
        tbuildingcreate r = building(30, 30, b_lab);
        r.head.dir = c.dir;
        // Unplaced laboratories hold no hexes, so all the cases can use (30, 30).
        r.head.place = 0;
        r.kind1 = c.kind1;
        r.kind2 = c.kind2;
        pjednotka b = create_building(r);
        ASSERT_TRUE(b) << n;
        EXPECT_EQ(b->extension_flag, 1) << n;
        EXPECT_EQ(b->extension_kinds[1], c.type1) << n;
        EXPECT_EQ(b->extension_kinds[2], c.type2) << n;
        EXPECT_EQ(b->params[1], c.x1) << n;
        EXPECT_EQ(b->params[2], c.y1) << n;
        EXPECT_EQ(b->params[3], c.x2) << n;
        EXPECT_EQ(b->params[4], c.y2) << n;
        EXPECT_EQ(b->part_dirs[1], c.dir1) << n;
        EXPECT_EQ(b->part_dirs[2], c.dir2) << n;
        EXPECT_EQ(lab_extension_kind(*b, 1), building_kind(c.type1)) << n;
        ++n;
    }
    tbuildingcreate moved = building(30, 30, b_lab);
    moved.head.place = 0;
    pjednotka lab = create_building(moved);
    ASSERT_TRUE(lab);
    lab->x = 40;
    lab->y = 40;
    lab->dir = 1;
    // Changing the unit's position and direction does not move its parts; this call works them out
    // again from the current x, y and dir, and has to follow any such change.
    set_building_part_hexes(lab);
    EXPECT_EQ(lab->part_dirs[1], 4);
    EXPECT_EQ(lab->part_dirs[2], 1);
    int32_t x = 40, y = 40;
    // For direction 1 the two steps go along 2 and 3, that is (1, 1) + (0, 1), which puts the
    // first part at (41, 42).
    x += hex_dx[2] + hex_dx[3];
    y += hex_dy[2] + hex_dy[3];
    EXPECT_EQ(lab->params[1], x);
    EXPECT_EQ(lab->params[2], y);
    tbuildingcreate r = building(12, 12, b_armoury);
    // The armoury gets valid extension types on purpose, so the zeros below show that its kind,
    // and not an empty request, keeps them out.
    r.kind1 = r.kind2 = weapon_lab;
    pjednotka armoury = create_building(r);
    ASSERT_TRUE(armoury);
    EXPECT_EQ(armoury->extension_flag, 0);
    EXPECT_EQ(armoury->extension_kinds[1], 0);
    EXPECT_EQ(lab_extension_kind(*armoury, 1), -1);
}

TEST_F(Creation, UpgradeDrawsItsPhaseFromStream15) {
    def_buildings.buildings[test_btype(b_armoury)].upgraded_to = b_barracks;
    for (const uint8_t level : {uint8_t{0}, uint8_t{1}, uint8_t{3}}) {
        pjednotka b = world().building(12 + 4 * level, 20, 0, 1, b_armoury);
        b->level = level;
        init_random_streams(5);
        const auto streams = random_seeds;
        // The range is level - 1 from level 2 up, so 2 for level 3, and 0 below that. Even the
        // draw over 0 is made, because the stream comparison below holds for every level.
        const int32_t phase = random_stream_15(level >= 2 ? level - 1 : 0);
        const uint32_t after = random_seeds[15];
        random_seeds = streams;
        upgrade_building(b);
        EXPECT_EQ(b->btype, test_btype(b_barracks));
        EXPECT_EQ(b->anim_state, phase);
        EXPECT_EQ(random_seeds[15], after);
        EXPECT_EQ(b->action, 18);
        EXPECT_EQ(b->placed, 1);
        // The upgrade changes the type of the existing unit in place, so pointers to it stay good
        // and its hex still holds it.
        EXPECT_EQ(unit_on_hex(b->x, b->y), b);
    }
    // No next kind: nothing changes.
    pjednotka c = world().building(30, 24, 0, 1, b_barracks);
    upgrade_building(c);
    EXPECT_EQ(c->btype, test_btype(b_barracks));
    // A turret conversion keeps the weapon as an action parameter.
    pjednotka t = world().building(34, 24, 0, 1, b_bunker);
    t->turret_weapon = 44;
    convert_building(t, test_btype(b_turret));
    EXPECT_EQ(t->btype, test_btype(b_turret));
    EXPECT_EQ(t->action_par[0], 44);
}

TEST_F(Creation, EnvironmentElementsComeAndGo) {
    // can_create_environment refuses set 9, but creation without the check repairs the numbers
    // instead: both the set and the variant 7 fall back to 1.
    tenvironmentcreate r{.x = 20, .y = 20, .set = 9, .variant = 7, .type = 1, .obstacle = 0};
    tenvironment_object* e = create_environment(r);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->set, 1);      // an undefined set becomes 1
    EXPECT_EQ(e->variant, 1);  // beyond the picture count
    EXPECT_EQ(e->type, 2);
    EXPECT_EQ(hex_rows[20][20].env_object, e);
    destroy_environment(e);
    EXPECT_EQ(hex_rows[20][20].env_object, nullptr);
    EXPECT_EQ(environment_count, 0);
    destroy_environment(nullptr);

    // Full list: nil, nothing entered.
    environment_count = max_environment_objects;
    EXPECT_EQ(create_environment(r), nullptr);
    EXPECT_EQ(hex_rows[20][20].env_object, nullptr);
    environment_count = 0;

    // Crushing takes only destructible elements, within two rings.
    element(21, 21, 4);
    element(22, 20, 4);
    element(23, 20, 4);
    element(20, 19, 3);
    pjednotka v = world().vehicle(20, 20, 0, 1);
    crush_environment_around(v);
    EXPECT_EQ(hex_rows[21][21].env_object, nullptr);
    EXPECT_EQ(hex_rows[20][22].env_object, nullptr);
    EXPECT_NE(hex_rows[20][23].env_object, nullptr);  // three hexes away
    EXPECT_NE(hex_rows[19][20].env_object, nullptr);  // not destructible
    EXPECT_EQ(environment_count, 2);
}

TEST_F(Creation, RemovedCarrierLeavesAnArtefactCrate) {
    pjednotka p = world().person(20, 20, 1);
    p->cargo_kind = mat_artefact;
    p->cargo_amount = 10;
    destroy_unit(p, false);
    const pjednotka crate = unit_on_hex(20, 20);
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->kind, kind_crate);
    EXPECT_EQ(crate->crate_type, crate_artefact);
    // The cargo amount of 10 does not carry over: an artefact leaves a crate of amount 1.
    EXPECT_EQ(crate->amount, 1);
    EXPECT_EQ(crate->placed, 1);
}

TEST_F(Creation, RiderlessAnimalAndWeaponChange) {
    def_vehicles.chassis[25].vehicle_type = vehicle_type_mastodont;
    pjednotka a = create_riderless_animal(20, 20, 8, 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->chassis, 25);
    // The direction wraps round at six: 8 becomes 2.
    EXPECT_EQ(a->dir, 2);
    EXPECT_EQ(a->control, control_rider);
    EXPECT_EQ(a->placed, 1);
    EXPECT_EQ(create_riderless_animal(20, 20, 0, 0), nullptr);  // the hex is taken

    pjednotka v = world().vehicle(30, 20, 0, 1);
    def_vehicles.weapons[12].rotate_type = 4;
    set_unit_weapon(v, 12, false);
    EXPECT_EQ(v->weapon, 12);
    // The rotation type is copied from the weapon table into the unit, so it has to change along
    // with the weapon, or the unit would go on turning like the old one.
    EXPECT_EQ(v->weapon_rotation, 4);
    EXPECT_EQ(unit_on_hex(30, 20), v);
    pjednotka b = world().building(34, 24, 0, 1, b_bunker);
    set_unit_weapon(b, 44, true);
    // For a building the same call stores the weapon in turret_weapon, where convert_building also
    // looks for it, and not in the field a vehicle uses.
    EXPECT_EQ(b->turret_weapon, 44);
}

}  // namespace
}  // namespace vnta
