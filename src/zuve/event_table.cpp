/*
 * Keeps the script events' names and parameter counts in two parallel tables and finds an event's
 * number by its name. The order of the names alone fixes the numbers, because the lookup list is
 * filled by walking that table.
 */
#include "zuve/event_table.hpp"

#include "zuve/sorted_name_list.hpp"

namespace vnta {

// The order must match the zuve_event enumerators: "UnitDestroyed" at index 1 is event 2. An array
// with too few entries still compiles and ends in empty names.
const std::array<std::string_view, zuve_event_count> zuve_event_names = {
    "UnitGoesToRed", "UnitDestroyed", "UnitKamikazed", "UnitGoesToSleep", "VehicleConstructed",
    "VehicleConstructionStarted", "WeaponPlaced", "BuildingComplete", "UpgradeComplete",
    "ResearchComplete", "SibDepositContaminated", "XenoriteRocketExploded", "VehicleCaptured",
    "BuildingCaptured", "UnitTeleported", "DestinationUnreachable", "ApemanTamed", "MastodonTamed",
    "TigerTamed", "XenoriteDepositDestroyed", "EndTheMissionRaised", "DialogueSkipped", "ZuveEvent",
    "McDone", "Deinvisibled", "HumanDestroyed", "VehicleDestroyed", "EnterBuilding",
    "LeaveBuilding", "Contact", "ActiveUnitChanged", "McRegistryResultChanges", "McDefendTakesUnit",
    "McDefendReturnsUnit", "McAttackOutOfFuel", "McAttackDone", "McPatrolOutOfFuel",
    "McPatrolSeesEnemy", "BuildingStarted", "ArtifactResearchComplete", "ArtifactUsed",
    "ArtifactLoaded", "ArtifactUnloaded", "BehemothConstructed", "SpontaneousTeleported",
    "SpecResearchComplete", "SpecResearchCancel", "Command", "McSVehicleAdded", "McSNeedCrates",
    "McRepairTakesUnit", "McRepairReturnsUnit", "McRepairCapturedVehicle", "McRepairSavedVehicle",
    "McWithdrawTakesUnit", "McWithdrawReturnsUnit", "ResearchStarted", "ResearchCancel",
    "UnitGoesFromRed", "StartHeal", "EvacuateVehicle", "DiplomacyChanged",
};

// Parallel to the names: index 25 holds 8 for HumanDestroyed, event 26, and index 26 holds 10 for
// VehicleDestroyed.
const std::array<int32_t, zuve_event_count> zuve_event_param_counts = {
    1, 1, 1, 1, 2, 5, 2, 1, 1, 2, 3, 3, 4, 3, 2, 1, 2, 2, 2, 2, 1, 1, 1, 2, 1, 8, 10, 2, 2, 2, 1, 3,
    2, 2, 2, 2, 2, 2, 2, 1, 4, 2, 2, 1, 1, 1, 2, 1, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 4, 3,
};

bool find_event_name(std::string_view name, int32_t& number) {
    // Built once, on the first lookup, and kept for the rest of the run.
    static const SortedNameList list = [] {
        SortedNameList l;
        for (int32_t n = 1; n <= zuve_event_count; ++n) l.add(zuve_event_names[static_cast<size_t>(n - 1)], n);
        return l;
    }();
    return list.find(name, number);
}

}  // namespace vnta
