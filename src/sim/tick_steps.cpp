/*
 * Advances all units by one game tick. StepAllUnits first rebuilds the per-side table with a
 * census, then handles arrivals, the movement steps and finally the weapon decisions. The later
 * stages rely on that fresh table: arrivals read the labs it found, and the double laser flag
 * decides whether beams are checked at all. Unit behaviour itself is reached through the
 * all_unit_steps table.
 */
#include "sim/tick_steps.hpp"

#include "zuve/mission_variables.hpp"
#include "world/game_globals.hpp"
#include "sim/game_session.hpp"
#include "sim/grass.hpp"
#include "world/selection_state.hpp"
#include "sim/side_statistics.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "sim/step_setup.hpp"
#include "sim/sight.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_removal.hpp"
#include "sim/unit_step.hpp"
#include "sim/value_previews.hpp"
#include "sim/weapon_links.hpp"
#include "sim/weapon_use.hpp"
#include "world/bases.hpp"
#include "world/def_vehicles.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

constexpr int32_t credits_per_tick = 2000;
// Counted in game ticks before arrival_tick. For an arrival at tick 1000 the window opens at 475,
// the detection sound comes at 480 and the materialization effect at 940.
constexpr int32_t arrival_window = 525;
constexpr int32_t arrival_landing = 60;
constexpr int32_t arrival_detection = 520;
constexpr int32_t hint_turret_without_weapon = 15;
// Bit 14, one below the hint's number 15.
constexpr int16_t hint_15_bit = 0x4000;
constexpr int32_t tech_arrival_sight = 7;
constexpr int32_t tech_arrival_detection = 9;
constexpr int32_t text_arrival = 381;

bool is_specialist_class(int32_t c) { return c == class_sniper || c == class_mortar || c == class_bazooker; }

// Sides above 8 share slot 0, which keeps the index inside the table.
tsidestate& state_of(const tclovek* u) { return side_state[u->side <= 8 ? u->side : 0]; }

void note_selection(const tclovek* u) {
    tsidestate& st = state_of(u);
    (u->unitmode ? st.selected_mode_set : st.selected_mode_clear) = 1;
}

void count_control(tsidestate& st, int32_t control) {
    if (control == control_remote) ++st.remote_vehicles;
    if (control == control_computer) ++st.computer_vehicles;
}

// Labs and factories count only while the building can act; a turret counts as a computer vehicle
// in any state.
void census_building(pjednotka b, bool& hint_shown) {
    tsidestate& st = state_of(b);
    const int32_t k = unit_building_kind(b);
    if (unit_can_act(b)) {
        if (k == b_lab || k == b_lab_half || k == b_lab_full) {
            for (size_t i = 1; i <= 2; ++i) {
                switch (lab_extension_kind(*b, int32_t(i))) {
                    case b_lab_xenorium: st.has_xenorium_lab = 1; break;
                    case b_lab_computer: st.has_computer_lab = 1; break;
                    case b_lab_biological: st.has_biological_lab = 1; break;
                    case b_lab_opto: st.has_opto_lab = 1; break;
                    default: break;
                }
            }
        }
        if (k == b_workshop || k == b_factory) {
            st.has_factory = 1;
            // While action 23 or 24 is still running, construct[3] is counted as a control kind,
            // so such work already weighs in the remote and computer totals.
            if ((b->action == 23 || b->action == 24) && b->action_progress != b->action_duration) count_control(st, b->construct[3]);
        }
    }
    if (k == b_turret) ++st.computer_vehicles;
    // hint_shown is shared across the whole census, so several empty turrets raise the hint once
    // at most.
    if (!hint_shown && b->side == your_side && (k == b_bunker || k == b_turret) && b->turret_weapon == 0 &&
        b->action != 18 && b->action != 29) {
        show_common_hint(hint_turret_without_weapon);
        hint_shown = true;
    }
}

// The per-side table, in id order.
void census() {
    bool hint_shown = (common_hints_shown & hint_15_bit) != 0;
    // Wipes the previous tick's table, including arrival_seen and hit24_pending, which are set
    // again only after the census.
    side_state.fill(tsidestate{});
    any_double_laser = false;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed) continue;
        tsidestate& st = state_of(u);
        switch (u->kind) {
            case kind_person:
                // A person in action 22 with a specialist class in other_value counts as well, but
                // still only once if already a specialist.
                if (is_specialist_class(u->class_) || (u->action == 22 && is_specialist_class(u->other_value))) ++st.specialists;
                if (u->nation <= 3) st.nations_present[u->nation] = 1;
                if (u->selected == 1 && !u->inside) note_selection(u);
                break;
            case kind_vehicle:
                count_control(st, u->control);
                if (u->selected == 1) note_selection(u);
                break;
            case kind_building:
                census_building(u, hint_shown);
                break;
            default:
                break;
        }
        if (has_double_laser(u)) {
            // The increment comes first, so entries start at index 1. Lasers beyond the maximum
            // are not listed, yet any_double_laser is still set for them.
            if (st.double_laser_count < side_double_lasers_max) st.double_lasers[static_cast<size_t>(++st.double_laser_count)] = u;
            any_double_laser = true;
        }
    }
}

// Guards the tables indexed by your_side; above 8 the local player has no entry.
bool local_side_valid() { return your_side <= 8; }

void trample_under(pjednotka u) { trample_grass_under_unit(u, u->x, u->y, 0); }

void materialise(int32_t col, int32_t row, bool visible) {
    if (unit_step_hooks.materialization_effect) unit_step_hooks.materialization_effect(col, row, visible);
}

// Crates and other unlisted units landing within the window.
void unlisted_arrivals() {
    if (!local_side_valid()) return;
    tsidestate& local = side_state[your_side];
    const bool opto = side_has_tech(your_side, tech_arrival_sight) && local.has_opto_lab;
    // Falls back to the player's own side when the fog side is outside 0..8, so the seen_by index
    // below stays in range.
    const int32_t fog_side = side_fog[your_side] >= 0 && side_fog[your_side] <= 8 ? side_fog[your_side] : your_side;
    tunlistednode* node = unlisted_units;
    while (node) {
        const pjednotka u = node->unit;
        node = node->next;  // the unit may be destroyed below
        if (!u) continue;
        const int32_t at = u->arrival_tick;
        bool destroyed = false;
        if (at >= game_tick && at <= game_tick + arrival_window) {
            if (at <= game_tick + arrival_landing) {
                local.arrival_seen = (opto || u->seen_by[static_cast<size_t>(fog_side)] != 0 || fog_mode != 0) ? 1 : 0;
                // A unit already placed skips the search. This runs on every tick of the landing
                // window, so the grass is trampled repeatedly while the effect fires on one exact
                // tick. A unit that finds no place is destroyed.
                if (u->placed || place_unit_near(u, 3)) {
                    trample_under(u);
                    if (at == game_tick + arrival_landing) materialise(u->x, u->y, local.arrival_seen != 0);
                } else {
                    destroy_unit(u, true, false);
                    destroyed = true;
                }
            }
            // With this tech and a computer lab, every arrival in the window counts as seen,
            // whatever the fog says. Testing one exact tick keeps the sound to once per unit.
            if (!destroyed && side_has_tech(your_side, tech_arrival_detection) && local.has_computer_lab) {
                local.arrival_seen = 1;
                if (at == game_tick + arrival_detection && unit_step_hooks.detection_sound) unit_step_hooks.detection_sound();
            }
        }
        // A unit arriving this very tick is also inside the landing window, so arrival_seen was
        // just set for it and does not stem from an earlier node.
        if (destroyed || !local.arrival_seen || at != game_tick) continue;
        if (pjednotka speaker = nearest_speaker(u->x, u->y, your_side); speaker && unit_step_hooks.exclamation) {
            unit_step_hooks.exclamation(6, speaker, 26, 0, 0);
        }
        if (unit_step_hooks.dialog_log_line) unit_step_hooks.dialog_log_line(text_arrival, 2, 2, u->x, u->y);
        // Only for units noticed through the opto lab alone; one already in sight needs no fog
        // object.
        if (opto && u->seen_by[static_cast<size_t>(fog_side)] == 0 && fog_mode == 0 && unit_step_hooks.fog_object) {
            unit_step_hooks.fog_object(u);
        }
    }
}

// Listed persons waiting off the map for their arrival.
void person_arrivals() {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || u->kind != kind_person || u->placed) continue;
        const int32_t at = u->arrival_tick;
        if (at < game_tick || at > game_tick + arrival_window) continue;
        // Unlike the unlisted units, which are placed up to 60 ticks early, a person enters the
        // map on the arrival tick itself.
        if (at == game_tick && place_unit_near(u, 3)) {
            trample_under(u);
            set_unit_timestamp(u);
        }
        if (local_side_valid() && side_has_tech(your_side, tech_arrival_detection) && side_state[your_side].has_computer_lab) {
            side_state[your_side].arrival_seen = 1;
        }
        if (at == game_tick + arrival_landing) materialise(u->x, u->y, true);
    }
}

void unit_steps() {
    // Cleared first, so a value above 0 after the loop must come from this tick's steps. That unit
    // then opens the next tick's round, so the same low ids are not favoured every time.
    credits_out_unit = 0;
    const int32_t n = jednotky_max_id;
    const int32_t first = first_stepped_unit_checked();
    // Every number 1..n once, from the first stepped one (taken modulo n) round to the one
    // before it; counted on rather than divided for each unit.
    int32_t id = n > 0 ? (first - 1) % n + 1 : 1;
    for (int32_t i = 1; i <= n; ++i, id = id == n ? 1 : id + 1) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        // The table is read afresh for each id, so a unit removed or taken off the map by an
        // earlier step is passed over.
        if (u && u->placed) all_unit_steps.step_unit(u);
    }
    if (credits_out_unit > 0) first_stepped_unit = credits_out_unit;
}

uint8_t double_laser_reload() {
    return static_cast<uint8_t>(def_vehicles.weapons[us_double_laser].attack.frequency[2] & 0xFF);
}

void double_laser_decision(pjednotka u) {
    // Adding the id spreads the choice over 25 ticks: unit 30 chooses at tick 20, unit 31 at tick
    // 19. On all other ticks the target is cleared, so no shot follows.
    if (!stop_action && unit_can_attack(u) && u->reload_left == 0 && (u->id + game_tick) % 25 == 0) {
        all_unit_steps.choose_attack(u, 1);
    } else {
        u->attack_target = nullptr;
    }
    if (pjednotka target = u->attack_target; target && all_unit_steps.can_attack_target(u, target)) {
        all_unit_steps.perform_attack(u, target, target->x, target->y, 1, 28);
    }
    // Cleared again so that the weapon step for the unit's kind, which runs next, finds no target
    // left over.
    u->attack_target = nullptr;
}

void beam_hits(pjednotka u) {
    const tbeamunits beam = enemy_beam_on_unit(u);
    const pjednotka a = beam.laser, b = beam.partner;
    // Both ends must be ready and powered, or neither fires. The reload set below makes this test
    // fail for further units in the beam until it has run down.
    if (!a || !b || a->reload_left != 0 || b->reload_left != 0) return;
    if (!unit_has_power(a) || !unit_has_power(b) || stop_action) return;
    all_unit_steps.perform_attack(a, u, u->x, u->y, 1, 0);
    all_unit_steps.perform_attack(b, u, u->x, u->y, 1, 0);
    a->reload_left = double_laser_reload();
    b->reload_left = double_laser_reload();
}

// Goes in plain id order, without the rotation of unit_steps.
void weapon_decisions() {
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u->time_frozen) continue;
        if (is_behemoth(u)) {
            all_unit_steps.behemoth_step(u, 0);
            // Leaves out everything below, the beam check included.
            continue;
        }
        if (has_double_laser(u)) {
            double_laser_decision(u);
        } else if (stop_action || !unit_can_attack(u)) {
            // The weapon steps still run while actions are stopped; clearing the target is what
            // leaves them nothing to attack.
            u->attack_target = nullptr;
        } else {
            all_unit_steps.choose_attack(u, 0);
        }
        // The chosen target may have left the map, for example by entering something, so it is
        // dropped before the weapon steps use it.
        if (u->attack_target && !u->attack_target->placed) u->attack_target = nullptr;
        switch (u->kind) {
            case kind_person:
                all_unit_steps.person_weapon_step(u);
                break;
            case kind_vehicle:
                all_unit_steps.vehicle_weapon_step(u);
                if (!stop_action) vehicle_fuel_step(u);
                break;
            case kind_building:
                all_unit_steps.building_weapon_step(u);
                break;
            default:
                break;
        }
        if (any_double_laser) beam_hits(u);
    }
}

}  // namespace

void StepAllUnits() {
    // Capping before adding lets at most one tick's unused credits carry over: 5000 left becomes
    // 2000 + 2000 = 4000.
    if (search_credits > credits_per_tick) search_credits = credits_per_tick;
    search_credits += credits_per_tick;
    if (game_tick % 350 == 0) sample_side_statistics(false);
    // Must precede the arrivals, which read the lab flags, and the pending hit below, whose flag
    // the census would erase.
    census();
    unlisted_arrivals();
    person_arrivals();
    if (pending_hit_of_kind(24) && local_side_valid()) side_state[your_side].hit24_pending = 1;
    if (!info_unit && main_selected_unit && unit_obeys_player(main_selected_unit)) info_unit = main_selected_unit;
    if (!stop_action) unit_steps();
    // Checked after the unit steps, so it sees the hit points they left, and before this tick's
    // weapon decisions.
    if (info_unit && info_unit->action != 18 && info_unit->hp <= hranice_umirani && !stim_keeps_up(info_unit)) {
        pick_main_selected_unit();
    }
    weapon_decisions();
}


tallunitsteps default_all_unit_steps() {
    // Filled by position, so the order must match the members of tallunitsteps.
    return tallunitsteps{&step_unit,          &choose_attack,       &can_attack_target,    &perform_attack,
                         &person_weapon_step, &vehicle_weapon_step, &building_weapon_step, &behemoth_step};
}
tallunitsteps all_unit_steps = default_all_unit_steps();

}  // namespace vnta
