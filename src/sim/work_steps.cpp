/*
 * Moves work on by one unit per call: producing, researching and constructing share one capped
 * counter, both repairs share one capped health increment, and the worker and quiet arguments have
 * no influence. Hits are appended to a bounded list, which nothing here empties.
 */
#include "sim/work_steps.hpp"

#include <algorithm>

namespace vnta {

std::vector<tqueuedhit> queued_hits;

namespace {

void advance(pjednotka unit) {
    if (unit && unit->action_progress < unit->action_duration) ++unit->action_progress;
}

void mend(pjednotka unit) {
    // A target at 0 health or below stays there, so a repair step cannot bring it back.
    if (unit && unit->hp > 0 && unit->hp < unit->max_hp) ++unit->hp;
}

}  // namespace

void produce_step(pjednotka /*worker*/, pjednotka factory, bool /*quiet*/) { advance(factory); }
void research_step(pjednotka /*scientist*/, pjednotka laboratory) { advance(laboratory); }
void construct_building(pjednotka /*worker*/, pjednotka building) { advance(building); }
void repair_vehicle(pjednotka /*worker*/, pjednotka vehicle) { mend(vehicle); }
void repair_building(pjednotka /*worker*/, pjednotka building) { mend(building); }

void train_in_building(pjednotka person, pjednotka /*building*/) {
    if (person) ++person->experience[1];
}

void heal_unit(pjednotka /*healer*/, pjednotka patient) {
    if (!patient || patient->dying < 0 || patient->hp <= 0 || patient->hp >= hranice_zdravi) return;
    ++patient->hp;
}

void queue_hit(int32_t due, int32_t kind, pjednotka attacker, const std::array<int32_t, 3>& damage, int32_t x,
               int32_t y, int32_t dir) {
    if (queued_hits.size() >= queued_hits_max) return;
    tqueuedhit h;
    h.due = due;
    h.kind = kind;
    // Id and side are copied instead of keeping the pointer, so the entry does not depend on the
    // attacker still existing at `due`.
    h.attacker_id = attacker ? attacker->id : -1;
    h.attacker_side = attacker ? attacker->side : -1;
    h.damage = damage;
    h.x = x;
    h.y = y;
    h.dir = dir;
    queued_hits.push_back(h);
}

}  // namespace vnta
