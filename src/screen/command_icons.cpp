/*
 * Holds the fixed data of the command panel, namely the icons and the tree of groups that offer
 * them, and answers look-ups between icon codes, technologies, building kinds and groups. The
 * constant icon_rows feeds both the writable icon_table and tech_icons, so the two agree;
 * parse_icon_layout later fills in places and pictures by icon name. A unit is turned into a group
 * code by unit_ui_category, and that code is what group_icon_set, group_option_flags and
 * group_is_within take. These three share walk_up, which climbs the parent codes. The searching
 * look-ups return a row position, not a code, with -1 for no match.
 */
#include "screen/command_icons.hpp"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

#include "base/data_files.hpp"
#include "platform/error.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// The fixed columns of a row of icon_table.
struct ticonrow {
    // Identifies the icon independently of its place in the table: code 2 stands in row 0, so a
    // code must go through find_icon before it can index icon_table. Code 0 is a real icon, not a
    // mark for none.
    uint8_t code;
    // Zero on rows that are not research icons; otherwise 1..72, the range that make_tech_icons
    // accepts.
    int32_t technology;
    // A view of a string literal, so it stays valid for the whole run. This is the key by which
    // the layout text refers to the icon.
    std::string_view name;
    // Text number. On a technology row the number after it is taken as well, for the short name,
    // so a new research row needs two consecutive texts.
    int32_t hint;
    // Code of the entry of icon_groups that the icon opens, as 51 for "Build"; 0 when it opens
    // none. Since icon_groups also has an entry with code 0, test for 0 before looking the group
    // up.
    int32_t group;
};

// code, technology, name, hint, group; in the order of the command panel's buttons.
constexpr std::array<ticonrow, icon_count> icon_rows{{
    {2, 0, "Move", 1, 0}, {3, 0, "Stop", 302, 0}, {4, 0, "FortStop", 272, 0},
    {5, 0, "Attack", 2, 0}, {6, 0, "AttackGround", 6, 0}, {7, 0, "AttackPrior", 300, 0},
    {8, 0, "AttackNo", 301, 0}, {10, 0, "Free", 4, 0}, {11, 0, "Hold", 3, 0},
    {12, 0, "StandGround", 5, 0}, {13, 0, "SleepOn", 13, 0}, {14, 0, "SleepOff", 14, 0},
    {15, 0, "NormalGrenades", 0, 0}, {16, 0, "SpaceOn", 15, 0}, {17, 0, "TimeOn", 16, 0},
    {18, 0, "Walk", 8, 0}, {19, 0, "Crawl", 9, 0}, {20, 0, "PlaceDelayedCharge", 10, 0},
    {21, 0, "PlaceExp", 11, 0}, {22, 0, "FireExp", 12, 0}, {23, 0, "RepairVehicle", 21, 0},
    {24, 0, "RecycleVehicle", 70, 0}, {25, 0, "DismantleBuilding", 58, 0}, {26, 0, "Heal", 60, 0},
    {27, 0, "Tame", 61, 0}, {28, 0, "TameAr", 20, 0}, {29, 0, "Pacivo", 0, 0},
    {30, 0, "Dumb", 0, 0}, {31, 0, "Harakir", 0, 0}, {32, 0, "Berserk", 0, 0},
    {33, 0, "Hack", 63, 0}, {34, 0, "Infect", 63, 0}, {35, 0, "Contaminate", 62, 0},
    {36, 0, "PlaceTeleportExit", 64, 0}, {37, 0, "PlaceTeleportExit2", 282, 0},
    {40, 0, "PlaceSecurityLaser", 0, 0}, {41, 0, "PlaceHiddenCamera", 59, 0},
    {38, 0, "RepairBuilding", 56, 0}, {39, 0, "CraneRepairBuilding", 72, 0},
    {9, 0, "ExitVehicle", 65, 0}, {42, 0, "Destruct", 0, 0}, {43, 0, "UpgradeBuilding", 82, 0},
    {44, 0, "UpgradeArmory", 257, 0}, {45, 0, "EverybodyExit", 81, 0},
    {46, 0, "ExitBuilding", 80, 0}, {47, 0, "ConstructVehicle", 254, 0},
    {0, 0, "IconGroupCancel", 303, 0}, {1, 0, "IconGroupCancel2", 304, 0},
    {48, 0, "SabreOn", 18, 0}, {49, 0, "CarabineOn", 19, 0}, {50, 0, "SelfDestruction", 69, 0},
    {51, 0, "CargoUnload", 74, 0}, {52, 0, "CargoUnload2", 75, 0}, {53, 0, "PutDown", 280, 0},
    {54, 0, "Speed", 756, 0}, {55, 0, "SelectionUndo", 298, 0}, {56, 0, "SelectionRedo", 299, 0},
    {57, 0, "B_Depot", 24, 0}, {58, 0, "B_WorkShop", 25, 0}, {59, 0, "B_Armoury", 26, 0},
    {60, 0, "B_BasicLab", 27, 0}, {61, 0, "B_RemoteCT", 54, 0}, {62, 0, "B_Teleport", 55, 0},
    {63, 0, "B_PowerPlantSolar", 29, 0}, {64, 0, "B_PowerPlantOil", 30, 0},
    {65, 0, "B_PowerPlantXenorium", 31, 0}, {66, 0, "B_OilDrillingTower", 32, 0},
    {67, 0, "B_XenoriumMine", 33, 0}, {68, 0, "B_BWorks", 35, 0}, {69, 0, "B_Bunker", 36, 0},
    {70, 0, "B_Turret", 37, 0}, {71, 0, "BuildBehemoth", 22, 0}, {72, 0, "RebuildToBunker", 270, 0},
    {73, 0, "RebuildToTurret", 271, 0}, {75, 35, "LR_SolPow", 105, 0},
    {76, 45, "LR_SolEng", 107, 0}, {77, 46, "LR_OilPow", 97, 0}, {78, 47, "LR_OilEng", 99, 0},
    {79, 1, "LR_ApeLang", 103, 0}, {80, 2, "LR_ApePsych", 109, 0}, {81, 11, "LR_ApeAgres", 111, 0},
    {82, 3, "LR_ApeNeural", 121, 0}, {83, 4, "LR_ApeBrain", 123, 0},
    {84, 5, "LR_StimDrugs", 125, 0}, {85, 6, "LR_Radar", 157, 0}, {86, 7, "LR_MatDet", 161, 0},
    {87, 8, "LR_BioDet", 127, 0}, {88, 9, "LR_MatPred", 145, 0}, {89, 12, "LR_LasSight", 163, 0},
    {90, 13, "LR_Soporific", 233, 0}, {91, 10, "LR_Laser", 165, 0},
    {92, 14, "LR_LasDouble", 167, 0}, {93, 15, "LR_RemCont", 159, 0},
    {94, 18, "LR_RemCharge", 169, 0}, {95, 16, "LR_PartInvis", 171, 0},
    {96, 17, "LR_HidCam", 173, 0}, {97, 20, "LR_SibDet", 101, 0}, {98, 19, "LR_SibLoc", 189, 0},
    {99, 21, "LR_SibPow", 183, 0}, {100, 22, "LR_SibEng", 185, 0}, {101, 23, "LR_Behemoth", 237, 0},
    {102, 24, "LR_Artifact", 187, 0}, {103, 25, "LR_SibFiss", 191, 0},
    {104, 72, "LR_SibImpl", 195, 0}, {105, 26, "LR_SibContam", 193, 0},
    {106, 28, "LR_TauRad", 205, 0}, {107, 29, "LR_SpacAnom", 207, 0},
    {108, 30, "LR_TauField", 209, 0}, {109, 31, "LR_Lapser", 211, 0},
    {110, 37, "LR_LimTeleport", 213, 0}, {111, 38, "LR_TargTeleport", 147, 0},
    {112, 32, "LR_AI", 137, 0}, {113, 27, "LR_AdvAI", 139, 0}, {114, 33, "LR_Virus", 143, 0},
    {115, 36, "LR_AdvChassis", 141, 0}, {116, 70, "LR_Flame", 245, 0},
    {117, 69, "LR_Gatling", 223, 0}, {118, 39, "LR_Gun", 225, 0}, {119, 34, "LR_AdvMet", 231, 0},
    {120, 40, "LR_Rocket", 227, 0}, {121, 71, "LR_AdvRocket", 229, 0},
    {122, 41, "LR_Mortar", 241, 0}, {123, 42, "LR_Explos", 239, 0},
    {124, 43, "LR_SelfDest", 243, 0}, {125, 44, "LR_Bazooka", 235, 0},
    {126, 48, "LR_Tech1", 113, 0}, {127, 49, "LR_Tech2", 115, 0}, {128, 50, "LR_Tech3", 117, 0},
    {129, 51, "LR_Weap1", 247, 0}, {130, 52, "LR_Weap2", 249, 0}, {131, 53, "LR_Weap3", 251, 0},
    {132, 54, "LR_Sib1", 197, 0}, {133, 55, "LR_Sib2", 199, 0}, {134, 56, "LR_Sib3", 201, 0},
    {135, 57, "LR_Comp1", 149, 0}, {136, 58, "LR_Comp2", 151, 0}, {137, 59, "LR_Comp3", 153, 0},
    {138, 60, "LR_Opto1", 175, 0}, {139, 61, "LR_Opto2", 177, 0}, {140, 62, "LR_Opto3", 179, 0},
    {141, 63, "LR_ST1", 215, 0}, {142, 64, "LR_ST2", 217, 0}, {143, 65, "LR_ST3", 219, 0},
    {144, 66, "LR_Bio1", 129, 0}, {145, 67, "LR_Bio2", 131, 0}, {146, 68, "LR_Bio3", 133, 0},
    {148, 0, "CP_Soldier", 261, 0}, {149, 0, "CP_Mechanic", 253, 0},
    {150, 0, "CP_Scientist", 87, 0}, {151, 0, "CP_Engineer", 255, 0},
    {152, 0, "CP_AmericanSniper", 262, 0}, {153, 0, "CP_RussianBazooker", 263, 0},
    {154, 0, "CP_ArabianMortarer", 264, 0}, {155, 0, "CP_Kamikaze", 265, 0},
    {156, 0, "CP_SoldierF", 261, 0}, {157, 0, "CP_MechanicF", 253, 0},
    {158, 0, "CP_ScientistF", 87, 0}, {159, 0, "CP_EngineerF", 255, 0}, {166, 0, "FE_Track", 39, 0},
    {167, 0, "FE_Gun", 40, 0}, {168, 0, "FE_Rocket", 41, 0}, {169, 0, "FE_NonCombat", 42, 0},
    {170, 0, "FE_Radar", 43, 0}, {171, 0, "FE_Xenorium", 44, 0}, {172, 0, "FE_Radio", 47, 0},
    {173, 0, "FE_Stitching", 45, 0}, {174, 0, "FE_Computer", 46, 0}, {175, 0, "FE_Laser", 48, 0},
    {160, 0, "LabWeapon", 90, 0}, {161, 0, "LabXenorium", 91, 0}, {162, 0, "LabComputer", 92, 0},
    {163, 0, "LabBio", 93, 0}, {164, 0, "LabSpace", 94, 0}, {165, 0, "LabOpto", 95, 0},
    {196, 0, "Transport", 57, 52}, {197, 0, "VehTransport", 73, 53},
    {198, 0, "DepotTransport", 256, 54}, {199, 0, "Infect", 63, 0}, {200, 0, "Build", 23, 51},
    {201, 0, "VehBuild", 23, 51}, {202, 0, "BuildResources", 28, 63}, {203, 0, "BuildMine", 0, 0},
    {204, 0, "BuildFortification", 34, 64}, {205, 0, "FactoryAddExtension", 38, 65},
    {207, 0, "ReplaceWeapon", 268, 66}, {206, 0, "LabBasicResearch", 96, 56},
    {184, 0, "OptoResearch1", 155, 57}, {185, 0, "OptoResearch2", 156, 57},
    {186, 0, "BioResearch1", 119, 58}, {187, 0, "BioResearch2", 120, 58},
    {188, 0, "WeaponResearch1", 221, 59}, {189, 0, "WeaponResearch2", 222, 59},
    {190, 0, "TimeResearch1", 203, 60}, {191, 0, "TimeResearch2", 204, 60},
    {192, 0, "CompResearch1", 135, 61}, {193, 0, "CompResearch2", 136, 61},
    {194, 0, "SibResearch1", 181, 62}, {195, 0, "SibResearch2", 182, 62},
    {182, 0, "UpgradeLab1", 88, 55}, {183, 0, "UpgradeLab2", 89, 55},
    {208, 0, "ActionPause", 306, 0}, {209, 0, "ActionResume", 307, 0},
    {210, 0, "ActionCancel", 305, 0}, {211, 0, "LinkToCT", 66, 0}, {212, 0, "UnLink", 67, 0},
    {213, 0, "CT_Link", 273, 0}, {214, 0, "CT_UnLink", 274, 0}, {176, 0, "TransportCans", 275, 0},
    {177, 0, "TransportOil", 276, 0}, {178, 0, "TransportSib", 277, 0},
    {179, 0, "Transport1", 278, 0}, {180, 0, "Transport2", 279, 0},
    {181, 0, "TransportStop", 281, 0}, {216, 0, "PlaceWeapon", 266, 0},
    {217, 0, "PlaceWeapon2", 267, 0}, {218, 0, "CancelPlaceWeapon", 269, 0},
    {219, 0, "UseArtefact1", 283, 0}, {220, 0, "UseArtefact2", 284, 0},
    {221, 0, "UseArtefact3", 285, 0}, {222, 0, "UseArtefact4", 286, 0},
    {223, 0, "UseArtefact5", 287, 0}, {224, 0, "UseArtefact6", 288, 0},
    {225, 0, "UseArtefact7", 289, 0}, {226, 0, "UseArtefact8", 290, 0},
    {227, 0, "UseArtefact9", 291, 0}, {228, 0, "UseArtefact10", 292, 0},
    {229, 0, "UseArtefact11", 293, 0}, {230, 0, "UseArtefact12", 294, 0},
    {231, 0, "UseArtefact13", 295, 0}, {232, 0, "UseArtefact14", 296, 0},
    {233, 0, "UseArtefact15", 297, 0}, {215, 0, "MakeInvisible", 7, 0}, {234, 0, "Patrol", 308, 0},
    {235, 0, "Patrol2", 309, 0}, {236, 0, "LinkToBase", 259, 0}, {237, 0, "Bury", 310, 0},
    {238, 0, "Maintenance", 68, 0}, {74, 0, "", 0, 0}, {147, 0, "", 0, 0},
}};

// Copies the fixed columns row by row, so icon_table keeps the order of icon_rows. The place and
// picture fields stay at their initial values until a layout is parsed.
std::array<ticondef, icon_count> make_icon_table() {
    std::array<ticondef, icon_count> table{};
    for (size_t k = 0; k < table.size(); ++k) {
        const ticonrow& row = icon_rows[k];
        ticondef& icon = table[k];
        icon.code = row.code;
        icon.technology = row.technology;
        icon.name = row.name;
        icon.group = row.group;
        icon.hint = row.hint;
        // Research rows get the text after their hint, so "LR_SolPow" with hint 105 gets 106; all
        // other rows get 0.
        icon.short_name = row.technology != 0 ? row.hint + 1 : 0;
    }
    return table;
}

// Inverts the technology column: the row with technology 35 and code 75 gives icons[35] = 75.
// Entry 0 stays 0, because rows without a technology are passed over. Should two rows ever name
// the same technology, the later one would win.
constexpr std::array<uint8_t, 73> make_tech_icons() {
    std::array<uint8_t, 73> icons{};
    for (const ticonrow& row : icon_rows)
        if (row.technology > 0 && row.technology <= 72) icons[static_cast<size_t>(row.technology)] = row.code;
    return icons;
}

// Compares without regard to case. The sizes must be compared first, since std::equal reads as
// many characters from b as a has. The casts to unsigned char are needed because std::tolower is
// undefined for negative char values other than EOF.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Turns a group code into its entry, or nullptr for an unknown code. The entries are not sorted by
// code (11 stands between 8 and 9), so the code cannot serve as an index.
const ticongroup* group_of(int32_t code) {
    const int32_t k = find_icon_group(code);
    return k < 0 ? nullptr : &icon_groups[static_cast<size_t>(k)];
}

// Walks from the group up to the one under the root, calling visit on each; false when the
// group is unknown or the root. The walk ends after as many steps as there are groups.
template <typename Visit>
bool walk_up(int32_t code, Visit visit) {
    // The root is refused here because it is its own parent and has nothing below it to visit on
    // the way up. For "Factory" (15) the visits are 15, 14 and 10, the last being directly under
    // the root.
    const ticongroup* g = group_of(code);
    if (!g || g->code == icon_group_root) return false;
    // The step limit ends the walk even if edited parent codes were to form a circle; an unknown
    // parent ends it through g becoming null. Both endings still return true, as at least the
    // starting group was visited.
    for (int32_t steps = 0; g && steps < icon_group_count; ++steps) {
        visit(*g);
        if (g->parent == icon_group_root) return true;
        g = group_of(g->parent);
    }
    return true;
}

}  // namespace

// Writable, unlike the groups: parse_icon_layout changes the place, picture and state fields.
// Built from the constexpr icon_rows, so it does not depend on the initialization of tech_icons or
// icon_groups.
std::array<ticondef, icon_count> icon_table = make_icon_table();
const std::array<uint8_t, 73> tech_icons = make_tech_icons();
// Starts as 0, the code of the "None" group directly under the root and also the answer of
// unit_ui_category for no unit.
uint8_t command_category = 0;

// code, name, parent, offered, own, option flags; in table order.
const std::array<ticongroup, icon_group_count> icon_groups{{
    {69, "Root", 69, {}, {}, 0x0},
    {0, "None", 69, {237}, {}, 0x0},
    {1, "Human", 69, {2, 3, 5, 6, 7, 8, 10, 11, 12, 46, 215, 234}, {}, 0x0},
    {2, "Soldier", 1, {18, 19, 20, 21, 22}, {}, 0x1},
    {3, "Sniper", 1, {13, 14}, {}, 0x1},
    {4, "zzz", 1, {16, 17}, {}, 0x0},
    {5, "Mechanic", 1, {23, 71}, {}, 0x108},
    {6, "Scientist", 1, {26, 27, 34, 35, 36}, {}, 0x402},
    {7, "Engineer", 1, {25, 38, 41, 196, 200}, {}, 0x204},
    {8, "Apeman Engineer", 1, {38, 196}, {}, 0x204},
    {11, "Noble", 1, {28, 48, 49}, {}, 0x2},
    {9, "Vehicle", 69, {2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 24, 39, 50, 52, 197, 201, 211, 212, 213, 214, 234, 238}, {}, 0x810},
    {10, "Building", 69, {7, 8, 42, 45, 46, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 208, 209, 210, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235}, {}, 0x0},
    {12, "Depot", 10, {3, 181, 198, 236}, {43}, 0x0},
    {13, "Warehouse", 12, {}, {}, 0x0},
    {14, "Workshop", 10, {45, 47}, {43}, 0x0},
    {15, "Factory", 14, {}, {}, 0x0},
    {16, "Armoury", 10, {3, 5, 6, 13, 16, 17, 22}, {44}, 0x0},
    {17, "Barracks", 16, {}, {}, 0x0},
    {18, "BasicLab", 10, {3, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 206}, {}, 0x0},
    {19, "BasicLab", 18, {}, {}, 0x0},
    {20, "BasicLab", 18, {}, {}, 0x0},
    {21, "PowerPlant", 10, {}, {}, 0x0},
    {22, "PowerPlantSolar", 21, {}, {}, 0x0},
    {23, "PowerPlantOil", 21, {}, {}, 0x0},
    {24, "PowerPlantXenorium", 21, {}, {}, 0x0},
    {25, "Mine", 10, {}, {}, 0x0},
    {26, "OilDrillingTower", 25, {}, {}, 0x0},
    {27, "XenoriumMine", 25, {}, {}, 0x0},
    {28, "Fortification", 10, {5}, {}, 0x0},
    {29, "BWorks", 28, {4, 6, 13, 16, 17, 22, 72, 73}, {}, 0x0},
    {30, "Bunker", 28, {4, 6, 73, 207, 216, 218}, {}, 0x0},
    {31, "Turret", 28, {4, 6, 72, 207, 216, 218}, {}, 0x0},
    {32, "RemoteControlTower", 10, {3, 213, 214}, {}, 0x0},
    {33, "Radar", 10, {}, {}, 0x0},
    {34, "Teleport", 10, {3, 37}, {}, 0x0},
    {35, "SecurityLaser", 69, {}, {}, 0x0},
    {38, "AlienBuilding", 10, {}, {}, 0x0},
    {39, "Eon", 10, {}, {}, 0x0},
    {40, "Behemoth", 69, {}, {}, 0x0},
    {36, "Fort", 10, {}, {}, 0x0},
    {37, "None", 10, {}, {}, 0x0},
    {41, "FE_Track", 37, {}, {}, 0x0},
    {42, "FE_Gun", 37, {}, {}, 0x0},
    {43, "FE_Rocket", 37, {}, {}, 0x0},
    {44, "FE_NonCombat", 37, {}, {}, 0x0},
    {45, "FE_Radar", 37, {}, {}, 0x0},
    {46, "FE_Xenorium", 37, {}, {}, 0x0},
    {47, "FE_Radio", 37, {}, {}, 0x0},
    {48, "FE_Solar", 37, {}, {}, 0x0},
    {49, "FE_Computer", 37, {}, {}, 0x0},
    {50, "FE_Laser", 37, {}, {}, 0x0},
    {51, "IG_Build", 69, {0, 57, 58, 59, 60, 61, 62, 202, 204, 205}, {}, 0x0},
    {52, "IG_Transport", 69, {0, 53, 176, 177, 178, 179}, {}, 0x0},
    {53, "IG_VehTransport", 69, {0, 51, 176, 177, 178, 179}, {}, 0x0},
    {54, "IG_DepotTransport", 69, {0, 176, 177, 178, 180}, {}, 0x0},
    {66, "IG_ReplaceWeapon", 69, {1, 217}, {}, 0x0},
    {56, "IG_BasicResearch", 69, {0, 75, 76, 77, 78, 79, 80, 81, 97, 126, 127, 128}, {}, 0x0},
    {57, "IG_OptoResearch", 69, {0, 85, 86, 89, 91, 92, 93, 94, 95, 96, 138, 139, 140}, {}, 0x0},
    {58, "IG_BioResearch", 69, {0, 82, 83, 84, 87, 144, 145, 146}, {}, 0x0},
    {59, "IG_WeaponResearch", 69, {0, 90, 101, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 129, 130, 131}, {}, 0x0},
    {60, "IG_TimeResearch", 69, {0, 106, 107, 108, 109, 110, 141, 142, 143}, {}, 0x0},
    {61, "IG_CompResearch", 69, {0, 88, 111, 112, 113, 114, 115, 135, 136, 137}, {}, 0x0},
    {62, "IG_SibResearch", 69, {0, 98, 99, 100, 102, 103, 104, 105, 132, 133, 134}, {}, 0x0},
    {64, "IG_BuildFort", 69, {0, 68, 69, 70}, {}, 0x0},
    {63, "IG_BuildPowerPlant", 69, {0, 63, 64, 65, 66, 67}, {}, 0x0},
    {55, "IG_UpgradeLab", 69, {0, 160, 161, 162, 163, 164, 165}, {}, 0x0},
    {65, "IG_FactoryAddExt", 69, {0, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175}, {}, 0x0},
}};

// Returns the position in icon_table, or -1. Row 0 is a valid answer, so callers must test for a
// negative value and not for zero.
int32_t find_icon(int32_t code) {
    for (size_t k = 0; k < icon_table.size(); ++k)
        if (icon_table[k].code == code) return static_cast<int32_t>(k);
    return -1;
}

// When several rows carry the name, the first wins: "Infect" belongs to codes 34 and 199 and
// resolves to the row of 34.
int32_t find_icon_by_name(std::string_view name) {
    for (size_t k = 0; k < icon_table.size(); ++k)
        if (same_name(icon_table[k].name, name)) return static_cast<int32_t>(k);
    return -1;
}

// An unknown code and an icon without a technology both give 0, so the result does not tell them
// apart.
int32_t icon_technology(int32_t code) {
    const int32_t k = find_icon(code);
    return k < 0 ? 0 : icon_table[static_cast<size_t>(k)].technology;
}

// Out-of-range technologies give 0 instead of reading past the array. Code 0 is also the
// "IconGroupCancel" icon, so passing this result to find_icon without a check finds that row
// rather than -1.
int32_t technology_icon(int32_t technology) {
    return technology >= 0 && technology <= 72 ? tech_icons[static_cast<size_t>(technology)] : 0;
}

// Clears the check mark as well, so a mark left from an earlier state cannot survive. Use
// set_icon_state_checked to set one.
void set_icon_state(bool show, TIconState& state) {
    state.state = show ? 1 : 0;
    state.checked = 0;
}

void set_icon_state_checked(bool show, uint8_t checked, TIconState& state) {
    state.state = show ? 1 : 0;
    state.checked = checked;
}

// Leaves checked as it was, unlike the two setters above; a caller that reuses a state must clear
// the mark itself.
void set_icon_state_both(bool a, bool b, TIconState& state) { state.state = a && b ? 1 : 0; }

// Maps the icons that place a building, an upgrade or an extension to the building kind. Kind 0 is
// a valid result (icon 57), so without strict the test for no building is -1. With strict an
// unmapped code throws instead, which suits callers that cannot go on without a kind.
int32_t icon_building_kind(int32_t code, bool strict) {
    static constexpr std::array<std::pair<uint8_t, int8_t>, 31> kinds{{
        {57, 0},   {58, 2},   {59, 4},   {60, 6},   {61, 36},  {62, 34},  {63, 27},  {64, 26},  {65, 28},
        {66, 29},  {67, 30},  {68, 31},  {69, 32},  {70, 33},  {71, 37},  {160, 10}, {161, 11}, {162, 12},
        {163, 13}, {164, 14}, {165, 15}, {166, 16}, {167, 17}, {168, 18}, {169, 19}, {170, 20}, {171, 21},
        {172, 22}, {173, 23}, {174, 24}, {175, 25}}};
    for (const auto& [icon, kind] : kinds)
        if (icon == code) return kind;
    if (!strict) return -1;
    const int32_t row = find_icon(code);
    // The message must not fail in its turn: a code that has no row either is reported by its
    // number instead of its name.
    const std::string name = row < 0 ? std::to_string(code) : std::string(icon_table[static_cast<size_t>(row)].name);
    throw Exception("Icon IT_" + name + " is not building");
}

int32_t find_icon_group(int32_t code) {
    for (size_t k = 0; k < icon_groups.size(); ++k)
        if (icon_groups[k].code == code) return static_cast<int32_t>(k);
    return -1;
}

// A group counts as within itself. "Factory" (15) is within 14 and 10, but asking for the root
// gives false for every group, since walk_up never visits it. An unknown group is within nothing.
bool group_is_within(int32_t group, int32_t ancestor) {
    bool within = false;
    walk_up(group, [&](const ticongroup& g) { within = within || g.code == ancestor; });
    return within;
}

// Collects what a group shows: its own icons, its offered icons and those offered by each group
// above it. "Factory" (15) inherits 45 and 47 from "Workshop" (14) and the icons of "Building"
// (10). An unknown group gives an empty set.
ticonset group_icon_set(int32_t group) {
    ticonset set;
    bool first = true;
    walk_up(group, [&](const ticongroup& g) {
        // Own icons are not inherited, so they are taken on the first visit only. Icon 43 is thus
        // part of the set of group 14 but not of its child 15.
        if (first) set |= g.own;
        first = false;
        set |= g.offered;
    });
    // walk_up stops below the root, so the root's icons are added here. The second condition keeps
    // the set empty for an unknown group, while the root itself still gets its own offered icons.
    if (const ticongroup* root = group_of(icon_group_root); root && group_of(group)) set |= root->offered;
    return set;
}

// Packs two values: the code of the topmost group below the root in the upper bits, and the flags
// of all visited groups joined in the lower 16. "Mechanic" (5) has 0x108 under "Human" (1), which
// gives 65536 + 264 = 65800.
int32_t group_option_flags(int32_t group) {
    int32_t top = 0, flags = 0;
    if (!walk_up(group, [&](const ticongroup& g) {
            flags |= g.option_flags;
            // Overwritten at every visit, so after the walk it holds the last group, the one
            // directly under the root.
            top = g.code;
        }))
        return 0;
    // The flags must stay below 65536 or they would run into the group code; the largest in the
    // table is 0x810. Group 0 has no flags, so it yields 0 just as an unknown group does.
    return top * 65536 + flags;
}

// Returns a code of icon_groups, not a position. The tests run in the order vehicle, person,
// building, so the first true flag decides and the arguments of the other sorts are ignored.
int32_t ui_category_for(bool is_vehicle, bool is_person, bool is_building, int32_t building_kind, int32_t person_key) {
    if (is_vehicle) return 9;
    if (is_person) {
        switch (person_key) {
            case 1: return 2;
            case 2: return 7;
            case 3: return 5;
            case 4: return 6;
            case 5: return 3;
            case 9: return 4;
            case 11: return 11;
            case 16: return 8;
            // A person key without a group of its own falls back to the general "Human" group, so
            // a person never ends up without a category.
            default: return 1;
        }
    }
    if (is_building) {
        // Kinds 0..8 and 16..25 run parallel to the group codes and are converted by an offset:
        // kind 2 gives 14, and kind 17 gives 42. Reordering those groups' codes would break this
        // arithmetic.
        if (building_kind >= 0 && building_kind <= 8) return 12 + building_kind;
        if (building_kind >= 16 && building_kind <= 25) return 41 + building_kind - 16;
        // From kind 26 on the order differs from that of the groups (26 gives 23 but 27 gives 22),
        // so each is named. Kinds 9..15 fit neither range and end in the default, 0.
        switch (building_kind) {
            case 26: return 23;
            case 27: return 22;
            case 28: return 24;
            case 29: return 26;
            case 30: return 27;
            case 31: return 29;
            case 32: return 30;
            case 33: return 31;
            case 34: return 34;
            case 35: return 36;
            case 36: return 32;
            case 37: return 40;
            case 38: return 39;
            case 39: return 38;
            default: return 0;
        }
    }
    return 0;
}

// Reads only the property that matters for the kind of unit and passes zeros for the rest. A null
// unit and any other kind give 0.
int32_t unit_ui_category(pjednotka unit) {
    if (!unit) return 0;
    switch (unit->kind) {
        case kind_person: return ui_category_for(false, true, false, 0, human_class_type(unit));
        case kind_vehicle: return 9;
        case kind_building: return ui_category_for(false, false, true, unit_building_kind(unit), 0);
        default: return 0;
    }
}

// ---- Buttons.txt ----

namespace {

// Reads the layout text from front to back without copying it. It holds only a view, so the text
// must outlive the reader and every view returned by rest_of_line.
struct tlayoutreader {
    std::string_view text;
    size_t pos = 0;
    // Counted from 1 for the error messages. skip_blanks and rest_of_line are the places that pass
    // a line end, so both must keep it in step.
    int32_t line = 1;

    bool at_end() const { return pos >= text.size(); }
    // Skips blanks and line ends; false when only they remain.
    bool skip_blanks() {
        // Every character up to the space counts as blank, including tabs and carriage returns.
        // The cast keeps bytes above 127 from turning negative and being skipped as blanks.
        while (pos < text.size() && static_cast<unsigned char>(text[pos]) <= ' ') {
            if (text[pos] == '\n') ++line;
            ++pos;
        }
        return pos < text.size();
    }
    // Reads one signed decimal field, which must end at a blank or at the end of the text: "12"
    // passes, "12a" and a lone "-" fail. Blanks before it may include line ends, so the numbers of
    // one entry may stand on several lines.
    int32_t read_int() {
        if (!skip_blanks()) fail("a number is missing");
        const size_t start = pos;
        if (text[pos] == '+' || text[pos] == '-') ++pos;
        int64_t value = 0;
        const size_t digits = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + (text[pos] - '0');
            // Checked after every digit, so the 64-bit value cannot overflow however long the
            // number is. The limit applies before the sign, so the smallest accepted value is
            // -2147483647.
            if (value > std::numeric_limits<int32_t>::max()) fail("a number is too large");
            ++pos;
        }
        if (pos == digits || (pos < text.size() && static_cast<unsigned char>(text[pos]) > ' ')) fail("a field is no number");
        return static_cast<int32_t>(text[start] == '-' ? -value : value);
    }
    // The rest of the current line, and the position moved to the next line.
    std::string_view rest_of_line() {
        const size_t start = pos;
        while (pos < text.size() && text[pos] != '\n') ++pos;
        // The view leaves out the line feed, but a carriage return before it remains and is
        // removed by trimmed.
        std::string_view rest = text.substr(start, pos - start);
        if (pos < text.size()) {
            ++pos;
            ++line;
        }
        return rest;
    }
    [[noreturn]] void fail(const char* what) const {
        throw EInOutError("Interface\\Buttons.txt, line " + std::to_string(line) + ": " + what);
    }
};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// Clamps instead of wrapping, so a huge cell number yields an extreme position and not one that
// has wrapped round into the panel.
int32_t saturated(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Each entry is a cell, a half, a picture and then the icon name up to the line end. When a name
// comes twice, the later entry replaces the earlier one. A malformed number throws midway, leaving
// the table cleared and filled only as far as the entries before it.
void parse_icon_layout(std::string_view text) {
    // Everything is reset first, so a second layout leaves nothing behind from the first: an icon
    // that the new text does not list has no size, no picture and the default state.
    for (ticondef& icon : icon_table) {
        icon.left = icon.top = icon.width = icon.height = icon.picture = 0;
        icon.state = TIconState{};
    }
    tlayoutreader r{text};
    while (r.skip_blanks()) {
        // Kept in 64 bits because the row arithmetic multiplies by 36 before the result is
        // clamped.
        const int64_t cell = r.read_int();
        const int32_t half = r.read_int();
        const int32_t picture = r.read_int();
        const int32_t row = find_icon_by_name(trimmed(r.rest_of_line()));
        // Unknown names are skipped without an error. Their line is already consumed, so reading
        // goes on with the next entry, but their three numbers must still be valid.
        if (row < 0) continue;
        ticondef& icon = icon_table[static_cast<size_t>(row)];
        // Cells count from 1, three to a row, each 36 wide. Cell 5 with half 2 gives left 4 % 3 *
        // 36 + 18 = 54 and top 4 / 3 * 36 = 36.
        icon.left = saturated((cell - 1) % 3 * 36 + (half == 2 ? 18 : 0));
        icon.top = saturated((cell - 1) / 3 * 36);
        // Half 0 takes the full cell; any other value makes the icon 18 wide, on the right side
        // for 2 and on the left otherwise.
        icon.width = half != 0 ? 18 : 36;
        icon.height = 36;
        icon.picture = picture;
        icon.state.state = 1;
    }
}

// A missing file throws before parse_icon_layout runs, so the table keeps its former layout in
// that case. The text lives until parsing ends, and the table keeps no views into it.
void load_icon_layout() {
    const std::optional<std::string> text = load_data_file("Interface\\Buttons.txt");
    if (!text) throw EInOutError("Interface\\Buttons.txt is missing");
    parse_icon_layout(*text);
}

}  // namespace vnta
