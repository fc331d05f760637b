#pragma once
// The Defend group command (kind 4): defends a base with a pool of units of one side when its
// Registry reports enemies. On each finished Registry scan with enemy strength it builds up just
// enough strength to beat the reported enemies by the chosen advantage: positions already manned
// first, then crewed combat vehicles, people for empty bunkers, breastworks and armouries, drivers
// for empty combat vehicles and finally the remaining people sent at the nearest enemy (retrained
// on the way where that pays). Units it does not need on a pass are given back.
#include <cstdint>

#include "groups/group_command_helpers.hpp"
#include "groups/group_commands.hpp"

namespace vnta {

struct tmcregistry;

struct tmcdefend {
    int32_t id = 0;
    int32_t side = 0;                  // the Registry's side
    int32_t registry_id = 0;
    tmcregistry* registry = nullptr;   // counted in its defend_users
    tzuvelistitem* units = nullptr;    // the units the command may use
    tstrength strength;                // committed on the current pass
    bool enough = false;
    tplace area;                       // kept and saved; the pass does not read it
    int32_t advantage = 200;
    bool change_to_soldiers = true;
    bool change_to_mechanics = true;
    int32_t people_retreat_health = 250;
    int32_t vehicle_retreat_health = 250;
    tplace people_retreat_area;
    tplace vehicle_retreat_area;
};

tmckind mc_defend_rules();

// The registry id must name a live Registry (McDefend checks it).
void mc_defend_create(int32_t slot, const tzuvelistitem* units, int32_t registry_id, const tzuvelistitem* options);
void mc_defend_step(int32_t slot);
void mc_defend_free(int32_t slot);
void mc_defend_save(const tmcdefend& defend);
// Reads the kind block through "END_OF_SPECS" into a new record; "REGID" links the Registry of
// that id when its record is loaded already.
tmcdefend* mc_defend_load();

}  // namespace vnta
