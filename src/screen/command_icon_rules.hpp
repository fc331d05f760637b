#pragma once
// The availability rules of the command icons: once a frame, for the unit the information panel
// shows, which icons are hidden, enabled, disabled with a reason, done or checked. The pass works
// on an imagined copy of that unit in the scratch records; while Shift is held the copy first
// receives the expected effect of every task already queued, and the same walk fills the task
// path list (world/input_state.hpp) that the map view draws. The pass reads the world and never
// changes it; it runs between ticks on the main thread.
#include <cstdint>

#include "screen/command_icons.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Whether Shift is held now; nil reads the platform's key state (VK_SHIFT). Tests replace it.
extern bool (*command_icons_shift_held)();
bool command_shift_held();

// The records the imagined unit is copied into, one of each kind: a small graph of at most a
// person, a vehicle and a building pointing at each other. They are the pass's own rather than the
// core's scratch records, whose leftover fields the value previews of the group AI read in the
// tick: a copy made by this machine's view would change what the tick computes here alone.
extern tclovek icon_scratch_person;
extern tclovek icon_scratch_vehicle;
extern tclovek icon_scratch_building;

// The imagined technology table of the command unit's side: researched and state bytes of the
// technologies 1..72 (index 0 unused).
struct timaginedtech {
    uint8_t researched = 0;
    uint8_t state = 0;
};
extern std::array<timaginedtech, 73> imagined_techs;

// The whole pass: the scratch copies, the queued tasks while Shift is held, the normal rules in
// input mode 1 or the target-mode rule in mode 2, and the common rules. Writes the states of
// icon_table, command_unit, command_category, imagined_techs and the task path.
void update_command_icons();
// The queued-task part of the pass (run by update_command_icons while Shift is held).
void apply_queued_tasks();

// Adds an item to the task path; nothing when 100 items are held after item 0.
void add_task_path_item(int32_t a, int32_t b);

// T(t, c): hidden unless c; 1 when the side has researched t; 2 with the short name of t's
// research icon when t's state byte is set; else hidden.
void tech_icon_state(int32_t t, bool c, int32_t side, TIconState& s);
// TR(t, c, k): T(t, c), then hidden when c holds and the side may not have building kind k.
void tech_icon_state_restricted(int32_t t, bool c, int32_t k, int32_t side, TIconState& s);
// Both technologies a and b: 1 when both are researched, 2 when both are offered (the reason
// names the one still missing), else hidden.
void two_tech_icon_state(int32_t a, int32_t b, bool c, int32_t side, TIconState& s);
// F(show, enable, n): hidden unless show; 1 when enable; else 2 with language text n (empty for
// n <= 0).
void flag_icon_state(bool show, bool enable, int32_t n, TIconState& s);
// The research icon of technology t for side and nation, from imagined_techs.
void research_icon_state(int32_t t, int32_t side, int32_t nation, TIconState& s);
// ConstructVehicle: the current factory choices through vehicle_combination_allowed.
void construct_vehicle_state(bool show, TIconState& s);
// LinkToCT: whether a control tower of the player's side has a remote operator with room.
void link_to_tower_state(bool show, TIconState& s);
// UseArtefact slot j (1..15) of your_side for the building `unit`.
void artefact_icon_state(int32_t j, pjednotka unit, TIconState& s);
// Whether the group the icon opens offers, among its icons 2..238, one whose state is in lo..hi.
bool group_has_icon_in_states(int32_t icon, int32_t lo, int32_t hi);

// Installs unit_hooks.clear_order_targets (drops the task path) / removes it.
void install_command_icon_rules();
void clear_command_icon_rules();

}  // namespace vnta
