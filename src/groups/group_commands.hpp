#pragma once
// The pool of group commands ("Mc" in scripts): 128 records, each with a kind, a priority, member
// units and kind-specific state, stepped once per game tick. The pool allocates and frees the
// records, arbitrates the membership of units by priority, steps every live command in its order,
// frees them all when a game closes and writes and reads the group-command section of a saved
// game. Each kind plugs its rules into the kind table (`mc_kinds`); the Registry and Custom kinds
// are registered here, the other kinds register themselves from their own files.
//
// A unit belongs to at most one command: its record's `mc_id`. The low 8 bits of an id are the
// slot; an id whose low byte is 128 or more names no command. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "zuve/script_value.hpp"
#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t mc_pool_size = 128;
inline constexpr int32_t mc_unit_list_size = 200;

// Kinds (0 marks a free record).
inline constexpr uint8_t mc_kind_base = 1;
inline constexpr uint8_t mc_kind_move = 2;
inline constexpr uint8_t mc_kind_registry = 3;
inline constexpr uint8_t mc_kind_defend = 4;
inline constexpr uint8_t mc_kind_attack = 5;
inline constexpr uint8_t mc_kind_patrol = 6;
inline constexpr uint8_t mc_kind_skirmish = 7;
inline constexpr uint8_t mc_kind_custom = 8;
inline constexpr uint8_t mc_kind_repair = 9;
inline constexpr uint8_t mc_kind_withdraw = 10;
inline constexpr uint8_t mc_kind_max = 10;

// The kind records, defined by their kinds.
struct tmcregistry;
struct tmcdefend;
struct tmcattack;
struct tmcpatrol;
struct tmcskirmish;
struct tmcrepair;
struct tmcwithdraw;
struct tmcbasenode;

// A unit-number list: 200 numbers (indexes of Jednotky), positions 1..count stored at 0..count-1.
using tunitidlist = std::array<int16_t, mc_unit_list_size>;

// One per position of a Move command's unit list.
struct tmcmovemember {
    int16_t waypoint = 0;
    uint8_t state = 0;
    int16_t distance = 0;
    bool waiting = false;
};

// One group command.
struct tmc {
    int32_t id = 0;       // kept when the record is freed, so the slot's next id differs
    uint8_t kind = 0;     // 0 free, 1..10
    int8_t priority = 0;  // a Registry stores 128 (reads as -128)
    int16_t unit_count = 0;
    std::unique_ptr<tunitidlist> units;
    int16_t remember_count = 0;
    std::unique_ptr<tunitidlist> remember;
    std::array<int8_t, 11> params{};  // options 1..10 (index 0 unused)
    // Base: building entries of four values and the research bytes.
    std::vector<std::array<int16_t, 4>> base_buildings;
    std::vector<uint8_t> base_bytes;
    // Move: waypoints (x, y), the per-member records and the Move fields.
    std::vector<std::array<int16_t, 2>> waypoints;
    std::unique_ptr<std::array<tmcmovemember, mc_unit_list_size>> move_members;
    int32_t stuck_unit = 0;
    int16_t furthest_waypoint = 0;
    int16_t spread = 0;
    // Base: the head of the building nodes.
    tmcbasenode* base_nodes = nullptr;
    // The kind records (nil when absent); each kind frees its own.
    tmcregistry* registry = nullptr;
    tmcdefend* defend = nullptr;
    tmcattack* attack = nullptr;
    tmcpatrol* patrol = nullptr;
    tmcskirmish* skirmish = nullptr;
    tmcrepair* repair = nullptr;
    tmcwithdraw* withdraw = nullptr;
};

extern std::array<tmc, mc_pool_size> mc_pool;
// One more than the highest slot allocated or loaded since the pool was last cleared.
extern int32_t mc_high_water;
// The slot whose membership is being refreshed (mc_begin_take), -1 when none.
extern int32_t mc_setup_slot;

// The rules of one kind. Every hook may be nil.
struct tmckind {
    // The per-tick step; nil: never stepped.
    void (*step)(int32_t slot) = nullptr;
    // The kind's own release when the command is freed (its side effects, then discard).
    void (*release)(int32_t slot) = nullptr;
    // Frees the kind's own state without side effects (the pool is cleared or a load failed).
    void (*discard)(tmc& mc) = nullptr;
    // Whether the command block holds SPECS, its writer (the kind's own block, indented) and its
    // reader (through "END_OF_SPECS").
    bool (*has_specs)(const tmc& mc) = nullptr;
    void (*save_specs)(int32_t slot) = nullptr;
    void (*load_specs)(int32_t slot) = nullptr;
    // Defend, Repair, Withdraw: the kind record's candidate list named by `which`; nil for none.
    tzuvelistitem** (*candidates)(tmc& mc, int32_t which) = nullptr;
    // Withdraw: called before a number is taken out of the candidate list.
    void (*candidate_removing)(tmc& mc, int32_t unit_number) = nullptr;
    // A unit joined at a position of the unit list through an add or a release (Move: the
    // per-member record; Attack, Patrol: the number in front of their kind list).
    void (*member_joined)(int32_t slot, int32_t unit_number, int32_t position) = nullptr;
    // A unit left the unit list through a detach or a remove (Base: its nodes; Attack, Patrol:
    // their kind list).
    void (*member_left)(int32_t slot, int32_t unit_number) = nullptr;
    // A member started a task (Skirmish: its position release).
    void (*unit_task_started)(int32_t slot, pjednotka unit) = nullptr;
    // Defend, Attack, Patrol: the link to the Registry they are built on.
    tmcregistry** (*registry_link)(tmc& mc) = nullptr;
    // The events of the membership refresh (mc_take_unit, mc_drop_released_units).
    int32_t take_event = 0;
    int32_t return_event = 0;
    bool has_unit_list = true;   // Registry: none
    bool has_remember = true;    // Registry, Defend, Repair, Withdraw: none
    bool blanks_members = false; // Move: a leaving member's entry becomes 0
};
// Indexed by kind 1..10; an entry without `registered` names a kind not built into this program.
struct tmckindentry {
    bool registered = false;
    tmckind rules;
};
extern std::array<tmckindentry, mc_kind_max + 1> mc_kinds;
void register_mc_kind(uint8_t kind, const tmckind& rules);

// ---- Pool ----
// Frees every kind's state without side effects, zeroes all records (ids too), mc_high_water 0.
void clear_mc_pool();
// clear_mc_pool and mc_setup_slot -1 (game state start values); installs the pool's hooks.
void init_mc_pool();
// The rules' and the script threads' ways into the pool (group_command_hooks,
// zuve_group_command_exists). In place from program start wherever the pool is linked.
void install_group_command_hooks();
// The id for the first free slot (record cleared but its old id), or -1 when the pool is full.
// The caller writes id, kind and priority.
int32_t alloc_mc();
bool mc_exists(int32_t id);
// The slot of a live command with this id, -1 for none.
int32_t mc_slot_of(int32_t id);
// The live command of a unit (its mc_id), nil for none.
tmc* mc_of_unit(const tclovek* unit);
// False when the id names no live command; otherwise frees it.
bool free_mc(int32_t id);
// Frees every live command below mc_high_water in slot order (game close).
void free_all_mc();
// The per-tick step of all live commands: Registries first (higher slot first), then the others
// by descending priority, the higher slot first among equals; Custom never.
void mc_step_all();

// ---- Lists ----
void alloc_unit_id_list(std::unique_ptr<tunitidlist>& list);
void free_unit_id_list(std::unique_ptr<tunitidlist>& list);
// Sets the members from a script list of unit numbers (with_crews: the Move kind's rule).
void mc_set_units(tmc& mc, const tzuvelistitem* list, bool with_crews);
// Clears the option bytes, then applies [option, value] pairs (value 1 when missing).
void mc_set_flags(tmc& mc, const tzuvelistitem* list);
bool mc_has_unit(int32_t id, int32_t unit_number);
bool mc_holds_unit(const tmc& mc, const tclovek* unit);
// The unit numbers of a command (see the kinds); empty for a free slot.
std::vector<int32_t> mc_unit_ids(int32_t slot, int32_t which);

// ---- Membership ----
bool mc_can_take_unit(int32_t id, const tclovek* unit);
// The new member count, or 0 when the unit was only remembered or the unit list is full.
int32_t mc_claim_unit(pjednotka unit, tmc& mc);
void mc_detach_unit(pjednotka unit, tmc& mc);
void mc_release_unit(pjednotka unit);
void mc_purge_units(tmc& mc);
bool mc_add_unit(int32_t slot, int32_t unit_number, int32_t which);
bool mc_remove_unit(int32_t slot, int32_t unit_number, int32_t which);
// The membership refresh of the Defend, Repair and Withdraw steps.
void mc_begin_take(int32_t slot);
void mc_take_unit(pjednotka unit);
void mc_drop_released_units(int32_t slot);

// ---- Hooks called from unit code ----
void mc_unit_task_check(pjednotka unit);
void mc_repair_unit_done(pjednotka unit, pjednotka other);
void mc_repair_check_unit(pjednotka unit, pjednotka other);

// ---- The group-command section of a saved game ----
void save_mc(int32_t slot);
void load_mc(int32_t slot);
// The whole section, "MC_COMMANDS" to "END_OF_MC_COMMANDS".
void write_mc_commands();
// Reads the section after its "MC_COMMANDS" keyword into the cleared pool; on a load error the
// pool is cleared again and the error passed on.
void read_mc_commands();

}  // namespace vnta
