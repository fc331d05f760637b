#pragma once
// The work steps the actions call once a tick (or once a worker rhythm): producing, researching,
// building, repairing, training and healing, and the queue of pending hits. Until the work
// effects and the damage rules are built, each step adds one unit of progress to what it works
// on, so that whole work cycles run end to end; queue_hit records its hit in queued_hits. The
// owners of those rules replace the bodies here. Main thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "world/unit_record.hpp"

namespace vnta {

// One step of a mechanic on the vehicle the factory builds (or the vehicle being recycled);
// `quiet` keeps the completion reactions silent. The factory's progress + 1, up to its duration.
void produce_step(pjednotka worker, pjednotka factory, bool quiet);
// One step of a scientist: the laboratory's progress + 1, up to its duration.
void research_step(pjednotka scientist, pjednotka laboratory);
// One step of a builder: the building's progress + 1, up to its duration.
void construct_building(pjednotka worker, pjednotka building);
// One repair step: health + 1, up to the maximum.
void repair_vehicle(pjednotka worker, pjednotka vehicle);
void repair_building(pjednotka worker, pjednotka building);
// One training step of a person inside an armoury, barracks, breastwork, bunker or fort: combat
// experience + 1.
void train_in_building(pjednotka person, pjednotka building);
// One healing step: the patient's health + 1, up to 1000 (nothing for a dead patient).
void heal_unit(pjednotka healer, pjednotka patient);

// A pending hit: applied at tick `due`, or, for the lasting kinds, every tick while `due` lasts.
struct tqueuedhit {
    int32_t due = 0;
    int32_t kind = 0;
    int32_t attacker_id = -1;
    int32_t attacker_side = -1;
    std::array<int32_t, 3> damage{};
    int32_t x = 0;
    int32_t y = 0;
    int32_t dir = 0;
};
inline constexpr size_t queued_hits_max = 4096;
// The hits queued so far (at most queued_hits_max; later ones are not kept).
extern std::vector<tqueuedhit> queued_hits;
void queue_hit(int32_t due, int32_t kind, pjednotka attacker, const std::array<int32_t, 3>& damage, int32_t x,
               int32_t y, int32_t dir);

}  // namespace vnta
