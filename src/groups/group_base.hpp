#pragma once
// The Base group command (kind 1): builds up and keeps a base with its members. It holds a list of
// buildings to stand at given hexes ([kind, x, y, direction]) and a list of technologies to
// research. Each tick it turns what is missing into work nodes, gives free members to them and
// hands out build, help, repair, enter and research tasks; complete buildings are upgraded to the
// wanted kind. With nothing left to do it ends, unless option 1 keeps the base. Main thread only.
#include <array>
#include <cstdint>

#include "groups/group_commands.hpp"
#include "zuve/script_value.hpp"
#include "world/unit_record.hpp"

namespace vnta {

inline constexpr uint8_t mc_base_node_build = 0;
inline constexpr uint8_t mc_base_node_research = 1;

// One work node of a Base command.
struct tmcbasenode {
    uint8_t kind = mc_base_node_build;
    std::array<int16_t, 9> workers{};  // slots 1..8 hold unit numbers (0 empty); index 0 unused
    int32_t target = 0;     // build: the building kind; research: the lab's unit number (0 none)
    int32_t x = 0;          // build: the hex column; research: the technology
    int32_t y = 0;
    int32_t direction = 0;  // 0..5, or -1 for any
    tmcbasenode* next = nullptr;
};

// The kind's rules for the pool's kind table.
tmckind mc_base_rules();

// The building list from a script list of [building kind, x, y, direction] lists; an element that
// is not a list is passed over, missing values read as 0.
void mc_set_base_buildings(tmc& mc, const tzuvelistitem* list);
// The research list: the integer view of each element, taken as a byte.
void mc_set_base_bytes(tmc& mc, const tzuvelistitem* list);

void mc_base_step(int32_t slot);
// Clears the unit number from every worker slot of the chain.
void mc_base_forget_unit(int32_t unit_number, tmcbasenode* nodes);
// The first building on the hex of a laboratory entry (kinds 6..15, list order) that is an idle
// laboratory fit for research of lab kind k: with a powered base unless k is 9 (basic research)
// and with an extension of kind k unless k is 9. Nil when none.
pjednotka mc_base_find_lab(const tmc& mc, int32_t lab_kind);
// Frees the node chain of the command.
void mc_base_free_nodes(tmc& mc);

// The kind block inside SPECS: BUILDING and RESEARCH when not empty; the reader takes them in any
// order through END_OF_SPECS. The node chain is not saved: the first step after a load plans anew.
void mc_base_save(int32_t slot);
void mc_base_load(int32_t slot);

}  // namespace vnta
