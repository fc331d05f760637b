// VEHICLES: the parts, their enumeration words and masks, and the combination rule with its
// reasons.
#include <gtest/gtest.h>

#include "more_definition_tables.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

using test::gameinit;
using test::read_result;
using test::ReadResult;

class VehicleDefinitions : public test::MoreDefinitions {};

TEST_F(VehicleDefinitions, ChassisFields) {
    read_game_definition_text(gameinit(
        "VEHICLES VEHICLES_LABEL Veh SPEED_LABEL Spd "
        "WHEELS_AND_TRACKS WHEEL 1 10 Wheels TRACK 2 14 Tracks HOVER 7 3 Air END_OF_WHEELS_AND_TRACKS "
        "CHASSIS CHASSIS_LABEL Ch CHASSIS_TYPE 100 NAME \"Big one\" SYMBOL p1 NATION Russian "
        "MOVEMENT_TYPE Behemoth VEHICLE_TYPE Mastodont UNIT_SIZE 19 WHEELS 3 1 2 1 TRAMPLE Big 1 2 3 4 "
        "WEIGHT 258 CANS 1 OIL 2 XENORIUM 3 TIME 4 SPEED 5 DEFEND 6 PROTECTION 7 PRODUCED_IN 3 TECHNOLOGY 9 "
        "SOUND_NAME s SOUND_TYPE 1 SEL_XY 8 -9 ANIM_ENGINE 1 2 3 4 5 6 ANIM_CONTROL 1 2 3 4 5 6 7 8 9 10 "
        "END_OF_CHASSIS END_OF_VEHICLES"));
    EXPECT_EQ(def_vehicles.vehicles_caption, "Veh");
    EXPECT_EQ(def_vehicles.speed_caption, "Spd");
    EXPECT_EQ(def_wheels_max, 7);
    EXPECT_EQ(def_vehicles.wheels[7].kind, 4);
    EXPECT_EQ(def_vehicles.wheels[2].value, 14);
    EXPECT_EQ(def_vehicles.wheels[2].name, "Tracks");
    EXPECT_EQ(def_chassis_max, 100);
    const tdefchassis& c = def_vehicles.chassis[100];
    EXPECT_EQ(c.name, "Big one");
    EXPECT_EQ(c.nation, 3);
    EXPECT_EQ(c.movement_type, 3);  // Behemoth moves like Halftracked
    EXPECT_EQ(c.vehicle_type, 3);
    EXPECT_EQ(c.unit_size, 5);
    EXPECT_EQ(c.wheel_count, 3);
    EXPECT_EQ(c.wheels[2], 2);
    EXPECT_EQ(c.trample_type, 3);
    EXPECT_EQ(c.trample, (std::array<int32_t, 4>{1, 3, 2, 4}));  // kept in the order a, c, b, d
    EXPECT_EQ(c.weight, 2);                                       // a byte
    EXPECT_EQ(c.costs, (std::array<int32_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(c.speed, 5);
    EXPECT_EQ(c.defence, 6);
    EXPECT_EQ(c.protection, 7);
    EXPECT_EQ(c.produced_in, 3);
    EXPECT_EQ(c.technology, 9);
    EXPECT_TRUE(c.sound_cycles);
    EXPECT_EQ(c.anim_engine[6], 6);
    EXPECT_EQ(c.anim_control[10], 10);

    // CHASSIS_TYPE puts its defaults in place and keeps the rest; a new CHASSIS subsection clears
    // the names only.
    read_game_definition_text(gameinit("VEHICLES CHASSIS CHASSIS_TYPE 100 END_OF_CHASSIS END_OF_VEHICLES"));
    EXPECT_EQ(c.nation, 255);
    EXPECT_EQ(c.vehicle_type, 1);
    EXPECT_EQ(c.sound_name, "none");
    EXPECT_EQ(c.produced_in, -1);
    EXPECT_EQ(c.weight, 0);
    EXPECT_EQ(c.speed, 5);
    EXPECT_EQ(c.trample[1], 3);
    EXPECT_TRUE(c.symbol.empty());
    read_game_definition_text(gameinit("VEHICLES CHASSIS END_OF_CHASSIS END_OF_VEHICLES"));
    EXPECT_EQ(def_chassis_max, 0);
    EXPECT_EQ(c.vehicle_type, 1);
}

TEST_F(VehicleDefinitions, EnginesControlsWeapons) {
    read_game_definition_text(gameinit(
        "VEHICLES ENGINES ENGINES_LABEL E ENGINE_TYPE 2 NAME Solar SYMBOL e2 CHASSIS +-+ WEIGHT 1 3 "
        "SOUND_NAME hum SOUND_TYPE 1 CANS 4 TIME 5 PRODUCED_IN 3 TECHNOLOGY 45 END_OF_ENGINES "
        "CONTROLS CONTROLS_LABEL C CONTROL_TYPE 5 CHASSIS ++ WEIGHT 2 2 END_OF_CONTROLS "
        "WEAPONS WEAPON_LABEL W FIRE_SYMBOL 10 f10 WEAPON_TYPE 200 NAME Gun NATION American ROTATE_TYPE Free_gyro "
        "DISCHARGE K6 SIGHT 11 MODIFY_CHASSIS 1 WEIGHT 1 2 "
        "ATTACK MINMAX_RANGE 1 8 DAMAGE 10 20 30 EFF 4 5 6 FREQUENCY 3 5 END_OF_ATTACK "
        "WEAPON_TYPE 12 NAME Cargo END_OF_WEAPONS END_OF_VEHICLES"));
    const tdefengine& e = def_vehicles.engines[2];
    EXPECT_EQ(def_engines_max, 2);
    EXPECT_EQ(e.name, "Solar");
    EXPECT_TRUE(e.chassis[1]);
    EXPECT_FALSE(e.chassis[2]);
    EXPECT_TRUE(e.chassis[3]);
    EXPECT_FALSE(e.chassis[4]);  // beyond the word
    EXPECT_EQ(e.weight_max, 3);
    EXPECT_EQ(e.sound_name, "hum");
    EXPECT_TRUE(e.sound_cycles);
    EXPECT_EQ(e.technology, 45);
    EXPECT_EQ(def_controls_max, 5);
    EXPECT_TRUE(def_vehicles.controls[5].chassis[2]);
    EXPECT_EQ(def_vehicles.fire_symbols[10], "f10");
    EXPECT_EQ(def_weapons_max, 200);
    const tdefweapon& w = def_vehicles.weapons[200];
    EXPECT_EQ(w.nation, 1);
    EXPECT_EQ(w.rotate_type, 4);
    EXPECT_EQ(w.discharge_type, 3);
    EXPECT_TRUE(w.modify_chassis);
    EXPECT_TRUE(w.has_attack);
    EXPECT_EQ(w.attack.min_range, 1);

    // The attack value of a weapon is its EFF value per target kind; 0 without a weapon.
    EXPECT_EQ(vehicle_attack_value(200, 1), 4);
    EXPECT_EQ(vehicle_attack_value(200, 3), 6);
    EXPECT_EQ(vehicle_attack_value(200, 4), 0);
    EXPECT_EQ(vehicle_attack_value(12, 1), 0);  // no attack row
    EXPECT_EQ(vehicle_attack_value(0, 1), 0);
    EXPECT_EQ(vehicle_attack_value(201, 1), 0);
    tclovek vehicle;
    vehicle.kind = kind_vehicle;
    vehicle.weapon = 200;
    EXPECT_EQ(vehicle_attack_value(vehicle, 2), 5);
    vehicle.kind = kind_building;
    EXPECT_EQ(vehicle_attack_value(vehicle, 2), 0);
}

TEST_F(VehicleDefinitions, Refusals) {
    struct Case {
        const char* body;
        const char* message;
    };
    const Case cases[] = {
        {"CHASSIS CHASSIS_TYPE\r\n101", "cislo>maxchassis! (at line 2)"},
        {"CHASSIS CHASSIS_TYPE 0", "CHASSIS_TYPE 0 out of range in VEHICLES CHASSIS (at line 1)"},
        {"CHASSIS MOVEMENT_TYPE Flying", "unknow movement type! Flying (at line 1)"},
        {"CHASSIS VEHICLE_TYPE Tank", "unknow vehicle type! Tank (at line 1)"},
        {"CHASSIS UNIT_SIZE 3", "unknow unit size! 3 (at line 1)"},
        {"CHASSIS TRAMPLE Huge 1 2 3 4", "unknow trample type! Huge (at line 1)"},
        {"CHASSIS WHEELS 9", "WHEELS 9 out of range in VEHICLES CHASSIS (at line 1)"},
        {"CHASSIS SYMBOL ..\\up", "SYMBOL ..\\up is no plain data name in VEHICLES CHASSIS (at line 1)"},
        {"CHASSIS COLOUR", "Unexpected identifier COLOUR in VEHICLES CHASSIS (at line 1)"},
        {"WHEELS_AND_TRACKS WHEEL 51 1 x", "WHEEL 51 out of range in VEHICLES WHEELS AND TRACKS (at line 1)"},
        {"WHEELS_AND_TRACKS SKI 1 1 x", "Unexpected identifier SKI in VEHICLES WHEELS AND TRACKS (at line 1)"},
        {"ENGINES ENGINE_TYPE 6", "ENGINE_TYPE 6 out of range in VEHICLES ENGINES (at line 1)"},
        {"CONTROLS CONTROL_TYPE 0", "CONTROL_TYPE 0 out of range in VEHICLES CONTROLS (at line 1)"},
        {"CONTROLS SOUND_NAME x", "Unexpected identifier SOUND_NAME in VEHICLES CONTROLS (at line 1)"},
        {"WEAPONS WEAPON_TYPE 201", "WEAPON_TYPE 201 out of range in VEHICLES WEAPONS (at line 1)"},
        {"WEAPONS FIRE_SYMBOL 11 x", "FIRE_SYMBOL 11 out of range in VEHICLES WEAPONS (at line 1)"},
        {"WEAPONS ROTATE_TYPE Spin", "unknow rotate type! Spin (at line 1)"},
        {"WEAPONS DISCHARGE R4", "unknow discharge type! R4 (at line 1)"},
        {"WEAPONS ATTACK RANGE 1 FOO", "Unexpected identifier FOO in VEHICLES WEAPONS ATTACK (at line 1)"},
        {"WEAPONS PRODUCED_IN 51", "PRODUCED_IN 51 out of range in VEHICLES WEAPONS (at line 1)"},
        {"TURRETS", "Unexpected identifier TURRETS in VEHICLES (at line 1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_result(gameinit(std::string("VEHICLES ") + c.body)).message, c.message) << c.body;
    // A mask word of more than 100 characters.
    EXPECT_EQ(read_result(gameinit("VEHICLES ENGINES CHASSIS " + std::string(101, '+'))).message,
              "CHASSIS mask of 101 characters in VEHICLES ENGINES (at line 1)");
    EXPECT_EQ(read_result(gameinit("VEHICLES CHASSIS CHASSIS_TYPE 100 END_OF_CHASSIS END_OF_VEHICLES")).kind,
              ReadResult::none);
    // Before any nation is defined only the four words name nations.
    EXPECT_EQ(read_result(gameinit("VEHICLES CHASSIS NATION Martian")).message, "unknown nation Martian");
}

// Parts for the combination table: chassis 1 (weight 2, nation 1), 2 (weight 2, nation 2),
// 3 (weight 2, nation 3); engine 1 weights 1..3, engine 2 1..3, engine 3 3..4 (too heavy), engine 4
// 1..1 (too light); control 1 1..3, control 2 1..3, control 3 3..4, control 4 1..1; weapon 1 of
// nation 1 weights 1..3, weapon 2 3..3, weapon 3 1..1, weapon 31 of nation 2 1..3, weapon 4 of
// nation 2 1..3.
constexpr const char* parts = R"(
VEHICLES
 CHASSIS
  CHASSIS_TYPE 1 WEIGHT 2 NATION American
  CHASSIS_TYPE 2 WEIGHT 2 NATION Arabian
  CHASSIS_TYPE 3 WEIGHT 2 NATION Russian
 END_OF_CHASSIS
 ENGINES
  ENGINE_TYPE 1 WEIGHT 1 3 ENGINE_TYPE 2 WEIGHT 1 3 ENGINE_TYPE 3 WEIGHT 3 4 ENGINE_TYPE 4 WEIGHT 1 1
 END_OF_ENGINES
 CONTROLS
  CONTROL_TYPE 1 WEIGHT 1 3 CONTROL_TYPE 2 WEIGHT 1 3 CONTROL_TYPE 3 WEIGHT 3 4 CONTROL_TYPE 4 WEIGHT 1 1
 END_OF_CONTROLS
 WEAPONS
  WEAPON_TYPE 1 NATION American WEIGHT 1 3
  WEAPON_TYPE 2 NATION American WEIGHT 3 3
  WEAPON_TYPE 3 NATION American WEIGHT 1 1
  WEAPON_TYPE 31 NATION Arabian WEIGHT 1 3
  WEAPON_TYPE 4 NATION Arabian WEIGHT 1 3
 END_OF_WEAPONS
END_OF_VEHICLES)";

TEST_F(VehicleDefinitions, CombinationTableWithReasons) {
    read_game_definition_text(gameinit(parts));
    struct Case {
        int32_t chassis, engine, control, weapon;
        bool allowed;
        int32_t reason;
    };
    const Case cases[] = {
        {1, 1, 1, 1, true, 471},
        {1, 1, 1, -1, true, 471},    // a weapon below 0 skips the weapon checks
        {1, 1, 1, -4, true, 471},
        {0, 1, 1, 1, false, 0},      // any number 0
        {1, 0, 1, 1, false, 0},
        {1, 1, 0, 1, false, 0},
        {1, 1, 1, 0, false, 0},
        {1, -1, 1, 1, false, 472},   // engine below 0
        {1, 3, 1, 1, false, 473},    // engine minimum above the chassis weight
        {1, 4, 1, 1, false, 474},    // engine maximum below it
        {1, 1, 3, 1, false, 475},    // control minimum above
        {1, 1, 4, 1, false, 476},    // control maximum below
        {1, 3, 3, 1, false, 473},    // the engine is checked first
        {1, 1, 1, 2, false, 477},    // weapon minimum above
        {1, 1, 1, 3, false, 478},    // weapon maximum below
        {2, 1, 2, 31, false, 479},   // nation 2 with weapon 31 needs control 1
        {2, 1, 1, 31, true, 471},
        {2, 1, 2, 4, true, 471},
        {3, 1, 2, 1, false, 480},    // nation 3: no control 2 ...
        {3, 2, 1, 1, false, 481},    // ... nor engine 2
        {3, 2, 2, 1, false, 480},    // both: the control decides
        {3, 1, 1, 1, false, 482},    // a weapon of another nation
        {1, 1, 1, 4, false, 482},
        {3, 1, 1, -1, true, 471},    // without a weapon the nations are not compared
        // Numbers beyond the tables name no part.
        {101, 1, 1, 1, false, 0},
        {-1, 1, 1, 1, false, 0},
        {1, 6, 1, 1, false, 0},
        {1, 1, 6, 1, false, 0},
        {1, 1, -2, 1, false, 0},
        {1, 1, 1, 201, false, 0},
    };
    for (const Case& c : cases) {
        int32_t reason = -7;
        EXPECT_EQ(vehicle_combination_allowed(c.chassis, c.engine, c.control, c.weapon, reason), c.allowed)
            << c.chassis << " " << c.engine << " " << c.control << " " << c.weapon;
        EXPECT_EQ(reason, c.reason) << c.chassis << " " << c.engine << " " << c.control << " " << c.weapon;
    }
}

TEST_F(VehicleDefinitions, CombinationRuleIgnoresMasksAndProduction) {
    // The example of the rule: chassis weight 2, an engine of 1..3 and a control of 3..4 fail
    // with 475, whatever the masks say.
    read_game_definition_text(gameinit(
        "VEHICLES CHASSIS CHASSIS_TYPE 1 WEIGHT 2 NATION American END_OF_CHASSIS "
        "ENGINES ENGINE_TYPE 1 WEIGHT 1 3 CHASSIS - PRODUCED_IN 40 END_OF_ENGINES "
        "CONTROLS CONTROL_TYPE 1 WEIGHT 3 4 CONTROL_TYPE 2 WEIGHT 2 2 CHASSIS - END_OF_CONTROLS "
        "WEAPONS WEAPON_TYPE 1 NATION American WEIGHT 2 2 TECHNOLOGY 72 END_OF_WEAPONS END_OF_VEHICLES"));
    int32_t reason = 0;
    EXPECT_FALSE(vehicle_combination_allowed(1, 1, 1, 1, reason));
    EXPECT_EQ(reason, 475);
    EXPECT_TRUE(vehicle_combination_allowed(1, 1, 2, 1, reason));
    EXPECT_EQ(reason, 471);
}

}  // namespace
}  // namespace vnta
