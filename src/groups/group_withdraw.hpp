#pragma once
// The Withdraw group command (kind 10): watches a list of candidate units and every fifth step
// takes the badly damaged ones out of whatever command they serve, sends them to a people or a
// vehicle area and gives them back once they have recovered. Linked to a Repair command it hands
// the units it withdraws to that command's list of units sent for repair.
#include <cstdint>

#include "groups/group_command_helpers.hpp"
#include "groups/group_commands.hpp"

namespace vnta {

struct tmcwithdraw {
    int32_t id = 0;
    int32_t repair_id = 0;       // the linked Repair command, 0 none
    int16_t step_counter = 0;
    tzuvelistitem* candidates = nullptr;
    tintlist withdrawn;
    int16_t people_high = 800;   // a withdrawn person at this health goes back
    int16_t people_low = 400;    // a person below this health is withdrawn
    int16_t vehicle_high = 1000;
    int16_t vehicle_low = 400;
    tplace people_area;
    tplace vehicle_area;
    tplace keep_area;            // units inside it stay withdrawn even when they cannot act
};

tmckind mc_withdraw_rules();

// Makes the record with its defaults, copies the candidates and links the Repair command (whose
// areas become the defaults).
void mc_withdraw_create(int32_t slot, const tzuvelistitem* units, int32_t repair_id);
void mc_withdraw_step(int32_t slot);
void mc_withdraw_free(int32_t slot);
void mc_withdraw_save(const tmcwithdraw& withdraw);
// Reads the kind block through "END_OF_SPECS" into a new record.
tmcwithdraw* mc_withdraw_load();

}  // namespace vnta
