/*
 * Supplies plain compile-time numbers under readable names; nothing here computes or holds state.
 * Each group has its own numbering, so one value means different things from group to group: 31 is
 * a chassis, a building kind, a weapon and a technology. The constants are bare integers, so the
 * compiler accepts one from the wrong group without complaint. Being inline constexpr, they can be
 * included in many source files and used in case labels.
 */
#pragma once
// Numbers the world model gives person classes, class types, building kinds, vehicle parts,
// materials, weapons and technologies, as the script constants name them.
#include <cstdint>

namespace vnta {

// Person classes (classes 6, 7 and 21 have no constant).
inline constexpr uint8_t class_soldier = 1;
inline constexpr uint8_t class_engineer = 2;
inline constexpr uint8_t class_mechanic = 3;
// Class and class type agree for 1 to 4 only: 4 is the scientist in both, but 5 is class_sniper
// here and classtype_noble below.
inline constexpr uint8_t class_scientistic = 4;
inline constexpr uint8_t class_sniper = 5;
inline constexpr uint8_t class_mortar = 8;
inline constexpr uint8_t class_bazooker = 9;
inline constexpr uint8_t class_desert_warior = 11;
inline constexpr uint8_t class_apeman = 12;
inline constexpr uint8_t class_baggie = 13;
inline constexpr uint8_t class_tiger = 14;
// The apeman classes are not one run: they are 12 and 15 to 17, so a range test from 12 to 17
// would also take in the baggie (13) and the tiger (14).
inline constexpr uint8_t class_apeman_soldier = 15;
inline constexpr uint8_t class_apeman_engineer = 16;
inline constexpr uint8_t class_apeman_kamikaze = 17;
inline constexpr uint8_t class_phororhacos = 18;
inline constexpr uint8_t class_frog = 19;
inline constexpr uint8_t class_fish = 20;

// Class types of the person classes.
inline constexpr uint8_t classtype_soldier = 1;
inline constexpr uint8_t classtype_engineer = 2;
inline constexpr uint8_t classtype_mechanic = 3;
inline constexpr uint8_t classtype_scientist = 4;
inline constexpr uint8_t classtype_noble = 5;
inline constexpr uint8_t classtype_apeman = 6;
inline constexpr uint8_t classtype_critter = 7;
inline constexpr uint8_t classtype_tiger = 8;

// Building kinds (the KIND of a building definition).
inline constexpr int32_t b_depot = 0;
// Kinds start at 0 with the depot, so a zeroed kind reads as a depot and cannot stand for "no
// building".
inline constexpr int32_t b_warehouse = 1;
inline constexpr int32_t b_workshop = 2;
inline constexpr int32_t b_factory = 3;
inline constexpr int32_t b_armoury = 4;
inline constexpr int32_t b_barracks = 5;
// The lab kinds run without a gap from 6 to 15, so a range test covers them; the extension kinds
// begin right after, at 16.
inline constexpr int32_t b_lab = 6;
inline constexpr int32_t b_lab_half = 7;
inline constexpr int32_t b_lab_full = 8;
inline constexpr int32_t b_lab_basic = 9;
inline constexpr int32_t b_lab_weapon = 10;
inline constexpr int32_t b_lab_xenorium = 11;
inline constexpr int32_t b_lab_computer = 12;
inline constexpr int32_t b_lab_biological = 13;
inline constexpr int32_t b_lab_spacetime = 14;
inline constexpr int32_t b_lab_opto = 15;
inline constexpr int32_t b_ext_track = 16;
// The extension kinds are spaced out (16, 21, 25), and the numbers between them have no name here.
inline constexpr int32_t b_ext_xenorium = 21;
inline constexpr int32_t b_ext_laser = 25;
inline constexpr int32_t b_oil_power = 26;
inline constexpr int32_t b_solar_power = 27;
inline constexpr int32_t b_xenorite_power = 28;
inline constexpr int32_t b_oil_mine = 29;
inline constexpr int32_t b_xenorite_mine = 30;
inline constexpr int32_t b_breastwork = 31;
inline constexpr int32_t b_bunker = 32;
inline constexpr int32_t b_turret = 33;
inline constexpr int32_t b_teleport = 34;
inline constexpr int32_t b_fort = 35;
inline constexpr int32_t b_control_tower = 36;
inline constexpr int32_t b_behemoth = 37;
inline constexpr int32_t b_eon = 38;
inline constexpr int32_t b_alien_tower = 39;

// Vehicle engines and controls.
inline constexpr uint8_t engine_combustion = 1;
inline constexpr uint8_t engine_solar = 2;
inline constexpr uint8_t engine_xenorite = 3;
// Control numbers overlap engine numbers: control_remote and engine_solar are both 2, so comparing
// a field with the wrong group can still match.
inline constexpr uint8_t control_manual = 1;
inline constexpr uint8_t control_remote = 2;
inline constexpr uint8_t control_computer = 3;
inline constexpr uint8_t control_rider = 4;
inline constexpr uint8_t control_apeman = 5;

// Vehicle types of the chassis definitions.
inline constexpr uint8_t vehicle_type_combined = 1;
inline constexpr uint8_t vehicle_type_behemoth = 2;
inline constexpr uint8_t vehicle_type_mastodont = 3;

// A chassis number, not a vehicle type: the mastodont is 31 here and 3 as a vehicle type.
inline constexpr uint8_t chassis_mastodont = 31;

// Materials a carrier holds.
inline constexpr int32_t mat_none = 0;
// Real materials start at 1, which leaves 0 free to mean no material.
inline constexpr int32_t mat_cans = 1;
inline constexpr int32_t mat_oil = 2;
inline constexpr int32_t mat_xenorit = 3;
inline constexpr int32_t mat_artefact = 4;
inline constexpr int32_t cargo_unit = 10;       // a person's load
// In the same units as cargo_unit, so a full vehicle equals 100 / 10 = 10 person loads.
inline constexpr int32_t vehicle_cargo_max = 100;

// Weapons named by the rules.
inline constexpr uint8_t us_double_laser = 10;
inline constexpr uint8_t us_radar = 11;
// The us_, ar_ and ru_ weapons share one numbering without repeats, so a test for a cargo bay has
// to name 12, 32 and 51.
inline constexpr uint8_t us_cargo_bay = 12;
inline constexpr uint8_t us_crane = 13;
inline constexpr uint8_t us_xenorium_rocket_remainder = 15;
inline constexpr uint8_t ar_radar = 30;
inline constexpr uint8_t ar_control_tower = 31;
inline constexpr uint8_t ar_cargo_bay = 32;
inline constexpr uint8_t ru_time_lapser = 49;
inline constexpr uint8_t ru_cargo_bay = 51;
inline constexpr uint8_t ru_crane = 52;
inline constexpr uint8_t ru_xenorium_rocket_remainder = 55;

// Technologies named by the rules.
inline constexpr int32_t tech_ApeLang = 1;
inline constexpr int32_t tech_ApePsych = 2;
inline constexpr int32_t tech_ApeBrain = 4;
inline constexpr int32_t tech_StimDrugs = 5;
inline constexpr int32_t tech_ApeAgres = 11;
inline constexpr int32_t tech_LasSight = 12;
inline constexpr int32_t tech_PartInvis = 16;
inline constexpr int32_t tech_HidCam = 17;
inline constexpr int32_t tech_SibDet = 20;   // xenorite (deposit) detection
inline constexpr int32_t tech_TauRad = 28;
// The technologies are not listed in strict numeric order: 31 stands before 30.
inline constexpr int32_t tech_Lapser = 31;
inline constexpr int32_t tech_TauField = 30;
inline constexpr int32_t tech_Virus = 33;
inline constexpr int32_t tech_LimTeleport = 37;
inline constexpr int32_t tech_Mortar = 41;
inline constexpr int32_t tech_Bazooka = 44;

}  // namespace vnta
