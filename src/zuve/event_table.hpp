#pragma once
// The 62 script events: their names, which the lexer turns into event tokens, and the number of
// parameters that a handler of each declares. Both are part of the compiled language.
#include <array>
#include <cstdint>
#include <string_view>

namespace vnta {

inline constexpr int32_t zuve_event_count = 62;

// The event numbers, for the engine's raisers.
namespace zuve_event {
enum : int32_t {
    UnitGoesToRed = 1, UnitDestroyed, UnitKamikazed, UnitGoesToSleep, VehicleConstructed,
    VehicleConstructionStarted, WeaponPlaced, BuildingComplete, UpgradeComplete, ResearchComplete,
    SibDepositContaminated, XenoriteRocketExploded, VehicleCaptured, BuildingCaptured,
    UnitTeleported, DestinationUnreachable, ApemanTamed, MastodonTamed, TigerTamed,
    XenoriteDepositDestroyed, EndTheMissionRaised, DialogueSkipped, ZuveEvent, McDone,
    Deinvisibled, HumanDestroyed, VehicleDestroyed, EnterBuilding, LeaveBuilding, Contact,
    ActiveUnitChanged, McRegistryResultChanges, McDefendTakesUnit, McDefendReturnsUnit,
    McAttackOutOfFuel, McAttackDone, McPatrolOutOfFuel, McPatrolSeesEnemy, BuildingStarted,
    ArtifactResearchComplete, ArtifactUsed, ArtifactLoaded, ArtifactUnloaded, BehemothConstructed,
    SpontaneousTeleported, SpecResearchComplete, SpecResearchCancel, Command, McSVehicleAdded,
    McSNeedCrates, McRepairTakesUnit, McRepairReturnsUnit, McRepairCapturedVehicle,
    McRepairSavedVehicle, McWithdrawTakesUnit, McWithdrawReturnsUnit, ResearchStarted,
    ResearchCancel, UnitGoesFromRed, StartHeal, EvacuateVehicle, DiplomacyChanged,
};
}  // namespace zuve_event
static_assert(zuve_event::DiplomacyChanged == zuve_event_count);

// Entry n - 1 belongs to event n.
extern const std::array<std::string_view, zuve_event_count> zuve_event_names;
extern const std::array<int32_t, zuve_event_count> zuve_event_param_counts;

// The number 1 to 62 of the event with this name (any letter case).
bool find_event_name(std::string_view name, int32_t& number);

}  // namespace vnta
