#pragma once
// The Repair group command (kind 9): the medical and repair service of one side. Every ninth step
// it looks at the wounded people, damaged vehicles and damaged buildings it answers for, decides
// how many healers, mechanics, engineers and cranes the need is worth, ranks the patients by need
// and gives each chosen worker one order (heal, repair, go to the patient's area, or change class
// at a workplace first). It holds the units it uses only for the step in which it uses them.
#include <cstdint>

#include "groups/group_command_helpers.hpp"
#include "groups/group_commands.hpp"

namespace vnta {

struct tmcrepair {
    int32_t id = 0;
    uint8_t side = 0;            // the side of the people among the workers, set on each action
    int16_t step_counter = 0;
    tzuvelistitem* workers = nullptr;   // persons, cranes and workplace buildings it may use
    tzuvelistitem* patients = nullptr;  // units it looks after
    tzuvelistitem* sent = nullptr;      // units Withdraw commands handed over
    int16_t people_area = -1;
    int16_t vehicle_area = -1;
    bool area_only = false;      // dying patients count only inside their area
    uint8_t safety = 7;          // bits 1 recently hit, 2 friends hit nearby, 4 armed enemy nearby
    int16_t people_limit = 600;
    int16_t vehicle_limit = 1000;
    int16_t building_limit = 1000;
    int16_t repair_vehicle_area = -1;
    int16_t capture_vehicle_area = -1;
    int16_t repair_building_area = -1;
    int16_t capture_building_area = -1;  // kept and saved; selects nothing
};

tmckind mc_repair_rules();

// Makes the record with its defaults and copies both lists as integer lists.
void mc_repair_create(int32_t slot, const tzuvelistitem* workers, const tzuvelistitem* patients);
void mc_repair_step(int32_t slot);
void mc_repair_free(int32_t slot);
void mc_repair_save(const tmcrepair& repair);
// Reads the kind block through "END_OF_SPECS" into a new record.
tmcrepair* mc_repair_load();

// The record of a live Repair command with this id, nil for none.
tmcrepair* live_repair(int32_t id);

// The needs of a patient as the command judges them (0: no need).
int32_t repair_person_need(const tmcrepair& repair, pjednotka unit);
int32_t repair_vehicle_need(const tmcrepair& repair, pjednotka unit);
int32_t repair_building_need(const tmcrepair& repair, pjednotka unit);

}  // namespace vnta
