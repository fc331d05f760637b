#include "sim/hits.hpp"
#include "sim/instant_tasks.hpp"

#include <algorithm>
#include <initializer_list>

#include "zuve/event_table.hpp"
#include "zuve/script_threads.hpp"
#include "sim/action_choice.hpp"
#include "sim/base_rules.hpp"
#include "world/game_globals.hpp"
#include "world/map_marks.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "sim/tick_steps.hpp"
#include "sim/unit_actions.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_removal.hpp"
#include "sim/unit_tasks.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_techs.hpp"
#include "world/def_tuning.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_grid.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

namespace {

constexpr int32_t upgrade_building_time = 6;
constexpr int32_t upgrade_production = 8;
constexpr int32_t upgrade_weapon_time = 24;
constexpr int32_t script_command_count = 15;

void drop(pjednotka u) { drop_current_task(u, false); }

bool in_range(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool person_of_class(pjednotka u, std::initializer_list<int32_t> classes) {
    return is_person(u) && std::find(classes.begin(), classes.end(), u->class_) != classes.end();
}

void refresh_marks() {
    if (refresh_map_marks_hook) refresh_map_marks_hook();
}

// An upgrade value that divides a time counts as at least 1 (a side without the upgrade's
// technologies reads level value 0).
int64_t divisor_upgrade(int32_t n, int32_t side) { return std::max<int32_t>(1, upgrade_value(n, side)); }

// "Cannot pay": a hint for the local side and the side message.
void cannot_pay(pjednotka u, int32_t hint_ms) {
    if (hint_ms > 0 && u->side == your_side && presentation_hooks.add_hint_message)
        presentation_hooks.add_hint_message(u, text_cannot_pay, 0, hint_ms, 0);
    show_side_text_message(u->side, text_cannot_pay, 3000, 0);
}

// Over the multiplayer limit of remote (2) or computer (3) vehicles: the local side is told the
// limit, as a hint and as a side message.
void over_vehicle_limit(pjednotka u, int32_t control) {
    if (u->side != your_side) return;
    const int32_t limit = action_choice_hooks.vehicle_limit ? action_choice_hooks.vehicle_limit(u->side, control) : 0;
    const bool remote = control == control_remote;
    const int32_t text = limit < 0 ? (remote ? text_remote_limit_top : text_computer_limit_top)
                                   : (remote ? text_remote_limit : text_computer_limit);
    if (presentation_hooks.add_hint_message) presentation_hooks.add_hint_message(u, text, 0, 10000, 0);
    show_side_text_message(u->side, text, 5000, limit < 0 ? -limit : limit);
}

bool vehicle_limit_allows(int32_t side, int32_t control) {
    return !vehicle_limit_allows_hook || vehicle_limit_allows_hook(side, control);
}

// ---- Small tasks ----

void start_animation(pjednotka u, ttasknode* t) {
    const int32_t anim = t->param1;
    if (anim < 1 || anim > 30) {  // from a peer or a script: not an animation
        drop(u);
        return;
    }
    u->action = 11;
    u->anim_state = anim;
    u->action_progress = 0;
    u->action_duration = anim_11_durations[static_cast<size_t>(anim)];
    u->action_started = 1;
    drop(u);
}

void set_free_mode(pjednotka u, bool free) {
    u->unitmode = free ? 1 : 0;
    if (free) {
        if (unit_can_act(u)) u->state = 3;
    } else {
        u->state = 4;
        u->mode_x = u->x;
        u->mode_y = u->y;
    }
    drop(u);
    request_panel_refresh(u, false);
    if (info_unit && u->side <= 8) {
        side_state[u->side].selected_mode_set = free ? 1 : 0;
        side_state[u->side].selected_mode_clear = free ? 0 : 1;
    }
}

void stand_up(pjednotka u) {
    if (person_of_class(u, {1, 7}) && unit_can_act(u) && u->crawl) {
        u->action = 16;
        u->action_started = 1;
        u->action_duration = 15;
        u->action_progress = 0;
        u->move_step = static_cast<uint8_t>((u->dir + 3) % 6);
    }
    drop(u);
}

// Lying down: the person turns towards a free neighbouring hex and stretches onto it (a
// crawling person covers its hex and the one behind it). When that hex lies ahead (at most one
// step off the facing) the person moves onto it, its feet on the old hex; otherwise it turns its
// back to it and stays. Without a free hex it waits and tries again.
void lie_down(pjednotka u) {
    if (!person_of_class(u, {1, 7}) || !unit_can_act(u) || u->crawl || !u->placed) {
        drop(u);
        return;
    }
    const int32_t d = find_free_direction(u);
    if (d < 0) {
        u->action = 9;
        u->action_progress = 0;
        u->action_duration = 6;
        return;
    }
    vacate_unit_hexes(u, true);
    u->action = 17;
    u->action_started = 1;
    u->action_duration = 10;
    u->action_progress = 0;
    const int32_t off = (d - u->dir + 6) % 6;
    if (off <= 1 || off == 5) {
        u->dir = static_cast<uint8_t>(d);
        set_unit_position(u, u->x + hex_dx[static_cast<size_t>(d)], u->y + hex_dy[static_cast<size_t>(d)]);
        if (u->plan_flag) {
            u->mode_x = u->x;
            u->mode_y = u->y;
        }
    } else {
        u->dir = static_cast<uint8_t>((d + 3) % 6);
    }
    u->footprint_kind = 2;
    u->crawl = 1;
    update_human_stats(u);
    occupy_unit_hexes(u, true);
    drop(u);
}

// Turning in place towards the task's target unit or hex; the old facing stays when the unit
// does not fit the new one. The task stays while it is the last one.
void turn_in_place(pjednotka u, ttasknode* t) {
    const int32_t tx = t->target ? t->target->x : t->x;
    const int32_t ty = t->target ? t->target->y : t->y;
    if (u->placed && (tx != u->x || ty != u->y)) {
        vacate_unit_hexes(u, true);
        const uint8_t old = u->dir;
        u->dir = static_cast<uint8_t>(hex_direction_to(u->x, u->y, tx, ty));
        if (!can_place_unit(u)) u->dir = old;
        occupy_unit_hexes(u, true);
    }
    if (t->next) drop(u);
}

// A kneeling mastodont (animation 12) lets its rider down; one that can act kneels first.
bool mastodont_must_kneel(pjednotka v) {
    return is_mastodont(v) && unit_can_act(v) && !(v->action == 11 && v->anim_state == 12);
}

void get_out_of_vehicle_task(pjednotka u) {
    if (u->action == 45) return;  // teleporting
    if (is_vehicle(u)) {
        int32_t x = 0;
        int32_t y = 0;
        if (!u->driver || !find_exit_hex(u, x, y)) {
            drop(u);
            return;
        }
        if (mastodont_must_kneel(u)) {
            start_anim_11(u);
            return;
        }
        eject_driver(u);  // the vehicle's head task goes with the getting out
        return;
    }
    pjednotka v = is_person(u) ? u->inside : nullptr;
    if (!is_vehicle(v)) {
        drop(u);
        return;
    }
    if (mastodont_must_kneel(v)) {
        start_anim_11(v);
        return;
    }
    if (v->tasks && (u->hp > 249 || stim_keeps_up(u))) {
        drop(u);
        return;
    }
    drop(u);
    if (v->driver == u) eject_driver(v);
}

// ---- Links ----

// Links the vehicle to the person when the person has room for one more; true when linked.
bool link_remote(pjednotka vehicle, pjednotka person) {
    if (!is_vehicle(vehicle) || !is_person(person) || !is_remote_operator_with_room(person)) return false;
    if (!link_vehicle_to_human(vehicle, person)) return false;
    refresh_marks();
    return true;
}

void unlink_self(pjednotka u) {
    unlink_remote_vehicle(u);
    drop(u);
    if (info_unit == u && !unit_obeys_player(u)) {
        info_unit = nullptr;
        pick_main_selected_unit();
    }
    refresh_marks();
}

// A script-defined command of the side (entries 1..15 with a kind of 2..15) reported to the
// scripts with the hex it aims at.
void report_script_command(pjednotka u, ttasknode* t) {
    const int32_t n = t->param1;
    const int32_t side = u->side;
    const int32_t x = t->x;
    const int32_t y = t->y;
    drop(u);
    if (!in_range(n, 1, script_command_count) || side > 8) return;
    const int32_t kind = artefact_slots[static_cast<size_t>(side)][static_cast<size_t>(n)][0];
    if (in_range(kind, 2, 15)) raise_event_4(zuve_event::ArtifactUsed, side, n, x, y);
}

void make_invisible(pjednotka u, ttasknode* t) {
    if (is_invisible_person(u)) {
        play_special_sound(u, 0);
        u->action = 42;
        u->action_par[0] = t->param1;
        u->action_progress = 0;
        u->action_duration = def_game.invisibledelay;
    }
    drop(u);
}

void self_destruct(pjednotka u) {
    if (is_vehicle(u) && !u->self_destructing) {
        const tdamage damage{0, self_destruction_damage[0], self_destruction_damage[1], self_destruction_damage[2]};
        queue_hit(game_tick + 1, hit_kind_self_destruction, u, damage, u->x, u->y, self_destruction_dir);
        u->self_destructing = 1;
    }
    drop(u);
}

// ---- Buildings ----

void send_occupants_out(pjednotka u) {
    if (is_building(u)) {
        for (int32_t i = 1; i <= u->occupant_count; ++i) {
            pjednotka p = u->occupants[static_cast<size_t>(i)];
            if (p && !(p->tasks && p->tasks->letter == 'u')) push_task(p, 0)->letter = 'u';
        }
    }
    drop(u);
}

void clear_route(pjednotka u) {
    if (is_building(u) && u->transport) {
        u->transport = nullptr;
        u->cargo_kind = 0;
    }
    drop(u);
}

void attach_to_base(pjednotka u, ttasknode* t) {
    pjednotka b = t->target;
    tbase* base = base_by_number(u->base);
    if (is_building(b) && base && base->depot == u && can_attach_building_to_base(b, u->base)) {
        const int32_t old = b->base;
        b->base = u->base;
        const int32_t k = unit_building_kind(b);
        if (k == b_workshop || k == b_factory)
            for (size_t slot = 1; slot <= 5; ++slot)
                if (pjednotka ext = b->extensions[slot]) ext->base = u->base;
        update_bases(u->base);
        if (old > 0 && old != u->base) update_bases(old);
    }
    drop(u);
}

// A building that cannot be rebuilt while people are inside sends the first one out and keeps
// the task. The 'u' is pushed once: while the exit stays blocked the building asks every tick.
bool send_first_occupant_out(pjednotka u) {
    if (!is_building(u) || u->occupant_count == 0 || !u->occupants[1]) return false;
    pjednotka first = u->occupants[1];
    if (!first->tasks || first->tasks->letter != 'u') push_task(first, 0)->letter = 'u';
    return true;
}

// The building is under construction again as the new type: one hit point, the time of the
// type.
void start_rebuild(pjednotka u, int32_t duration, int32_t progress) {
    u->action_started = 1;
    u->state = 4;
    u->action_duration = duration;
    u->action_progress = progress;
}

// A breastwork is rebuilt as a bunker or turret; half of what it cost is credited.
void rebuild_breastwork(pjednotka u, ttasknode* t) {
    if (send_first_occupant_out(u)) return;
    const int32_t kind = t->letter == '2' ? b_bunker : b_turret;
    const int32_t btype = find_building_def(kind, u->nation);
    if (btype <= 0) {
        drop(u);
        return;
    }
    if (kind == b_turret && !vehicle_limit_allows(u->side, control_computer)) {
        over_vehicle_limit(u, control_computer);
        drop(u);
        return;
    }
    const tmaterials5 refund = building_refund_value(u, 0.5);
    tmaterials site{0, refund[1], refund[2], refund[3]};
    if (pay_building(btype, u->base, site)) {
        convert_building(u, btype);
        const int64_t time = def_buildings.buildings[static_cast<size_t>(u->btype)].build_time;
        start_rebuild(u, static_cast<int32_t>(time * 20 * 100 / divisor_upgrade(upgrade_building_time, u->side)), 1);
        u->hp = 1;
        u->max_hp = 1;
        if (u->base > 0) update_bases(u->base);
    } else {
        cannot_pay(u, 0);
    }
    drop(u);
}

// A building is upgraded to its next type (a laboratory to the kind param1; 255 none).
void upgrade(pjednotka u, ttasknode* t) {
    const tdefbuilding* def = in_range(u->btype, 1, def_building_slots) ? &def_buildings.buildings[u->btype] : nullptr;
    if (!is_building(u) || !def || def->upgraded_to == -1) {
        drop(u);
        return;
    }
    const bool lab = in_range(def->kind, b_lab, b_lab_full);
    const int32_t kind = lab ? t->param1 : def->upgraded_to;
    // From a peer or a script: the kind must name a building of the nation.
    const int32_t btype = in_range(kind, 0, building_kind_last) ? find_building_def(kind, u->nation) : 0;
    if (btype <= 0) {
        drop(u);
        return;
    }
    tmaterials site{};
    if (pay_building(btype, u->base, site)) {
        upgrade_building(u, lab ? kind : -1);
        if (action_choice_hooks.redraw_building) action_choice_hooks.redraw_building(u);
        u->action_par[2] = 0;
        const int32_t time = def_buildings.buildings[static_cast<size_t>(u->btype)].build_time;
        start_rebuild(u, time * 20, 0);
        units_changed = true;
    } else {
        cannot_pay(u, 10000);
    }
    drop(u);
}

// A laboratory starts researching technology param1 when its kinds allow it and the side owns
// the prerequisites; the task goes in any case.
void start_research(pjednotka u, ttasknode* t) {
    const int32_t tech = t->param1;
    if (!is_building(u) || u->action == 18 || tech < 1 || tech > def_techs_last || u->side > 8) {
        drop(u);
        return;
    }
    const tdeftech& def = def_techs[static_cast<size_t>(tech)];
    const bool lab_fits = def.lab == 9 || (def.lab != 0 && (def.lab == lab_extension_kind(*u, 1) || def.lab == lab_extension_kind(*u, 2)));
    const bool prerequisites = (def.required[1] == 0 || side_has_tech(u->side, def.required[1])) &&
                               (def.required[2] == 0 || side_has_tech(u->side, def.required[2]));
    if (lab_fits && prerequisites) {
        if (action_choice_hooks.redraw_building) action_choice_hooks.redraw_building(u);
        tsidetech& stored = side_techs[static_cast<size_t>(tech)][u->side];
        if (stored.progress == 0) stored.progress = 1;
        u->action = 26;
        u->action_started = 1;
        u->research = tech;
        u->action_duration = def.time * 50;
        u->action_progress = stored.progress;
        if (u->base > 0) update_bases(u->base);
        raise_event_2(zuve_event::ResearchStarted, tech, u->id);
    }
    drop(u);
}

// The time of a production run: the parts' times by the building's speed and the side's
// production upgrade.
int32_t production_duration(pjednotka factory, int32_t parts_time) {
    const int64_t speed = unit_building_kind(factory) == b_workshop ? 30 : 20;
    return static_cast<int32_t>(static_cast<int64_t>(parts_time) * speed * 100 / divisor_upgrade(upgrade_production, factory->side) + 1);
}

// A workshop or factory starts building the vehicle (or, without a chassis, the weapon of the
// turret the task aims at) when its side can pay; otherwise it says so once and tries again.
void construct(pjednotka u, ttasknode* t) {
    const int32_t k = unit_building_kind(u);
    if (!is_building(u) || (k != b_workshop && k != b_factory)) {
        drop_current_task(u, true);
        return;
    }
    const int32_t chassis = t->param1 & 0xFF;
    const int32_t engine = t->param1 >> 8;
    const int32_t control = t->param2 & 0xFF;
    const int32_t weapon = t->param2 >> 8;
    // From a peer or a script: every part must name a definition.
    const bool parts_ok = t->param1 >= 0 && t->param2 >= 0 && in_range(weapon, 0, def_weapons_max) &&
                          (chassis == 0 ? (engine == 0 && control == 0 && weapon >= 1 && is_building(t->target))
                                        : in_range(chassis, 1, def_chassis_max) && in_range(engine, 1, def_engines_max) &&
                                              in_range(control, 1, def_controls_max));
    if (!parts_ok) {
        drop_current_task(u, true);
        return;
    }
    u->construct = {0, chassis, engine, control, weapon};
    if (!vehicle_limit_allows(u->side, control)) {
        over_vehicle_limit(u, control);
        drop_current_task(u, true);
        return;
    }
    const tdefvehicles& d = def_vehicles;
    const int32_t weapon_time = d.weapons[static_cast<size_t>(weapon)].build_time;
    if (chassis == 0) {
        if (pay_weapon(weapon, u->base)) {
            u->action = 23;
            u->action_ref = t->target;
            u->action_progress = 1;
            u->action_duration = production_duration(u, weapon_time);
            u->action_started = 1;
            raise_event(zuve_event::VehicleConstructionStarted, {u->id, 0, 0, 0, weapon});
        } else {
            cannot_pay(u, 10000);
        }
        drop_current_task(u, true);
        return;
    }
    if (pay_vehicle(chassis, engine, control, u->base, weapon)) {
        int32_t wt = weapon_time;
        if (weapon == 8 || weapon == 48) wt = wt * upgrade_value(upgrade_weapon_time, u->side) / 100;
        const int32_t parts = wt + d.chassis[static_cast<size_t>(chassis)].build_time +
                              d.engines[static_cast<size_t>(engine)].build_time + d.controls[static_cast<size_t>(control)].build_time;
        u->action = 23;
        u->action_ref = nullptr;
        u->action_progress = 1;
        u->action_duration = production_duration(u, parts);
        u->action_started = 1;
        t->x = 0;
        drop(u);
        if (u->base > 0) update_bases(u->base);
        raise_event(zuve_event::VehicleConstructionStarted, {u->id, chassis, engine, control, weapon});
        if (u->side <= 8) {
            if (control == control_remote) ++side_state[u->side].remote_vehicles;
            if (control == control_computer) ++side_state[u->side].computer_vehicles;
        }
        return;
    }
    if (t->x == 0) cannot_pay(u, (t->cycle || t->next) ? 20000 : 10000);
    t->x = 1;
    u->action = 60;
    u->action_duration = 35;
    u->action_progress = 1;
    u->action_started = 1;
}

// A turret orders its weapon from a factory: the factory gets the construct order aimed at the
// turret, which waits for it.
void place_weapon(pjednotka u, ttasknode* t) {
    const int32_t weapon = t->param2 >> 8;
    if (t->param2 < 0 || !in_range(weapon, 1, def_weapons_max)) {  // from a peer or a script
        drop(u);
        return;
    }
    pjednotka factory = is_building(t->target) ? t->target : find_weapon_factory(u, weapon);
    if (factory) {
        ttasknode* order = append_task(factory, factory->plan_flag);
        order->letter = 'j';
        order->param1 = t->param1;
        order->param2 = t->param2;
        order->target = u;
        u->action = 37;
        u->action_ref = factory;
        u->action_started = 1;
        u->action_duration = 35;
        u->action_progress = 1;
    } else {
        show_side_text_message(u->side, text_cannot_pay, 3000, 0);
    }
    drop(u);
}

void drop_material(pjednotka u) {
    if (action_choice_hooks.drop_carried_material) action_choice_hooks.drop_carried_material(u);
    drop(u);
}

}  // namespace

void fire_charge(pjednotka u) {
    const int32_t n = u->charge;
    if (n >= 1 && n <= map_mark_count && map_marks[static_cast<size_t>(n)].kind >= 128)
        map_marks[static_cast<size_t>(n)].kind = 0;
    drop(u);
    u->charge = 0;
}

bool run_instant_task(pjednotka u) {
    ttasknode* t = u->tasks;
    switch (t->letter) {
    case '*': fire_charge(u); return true;
    case '-': start_animation(u, t); return true;
    case '2':
    case '3': rebuild_breastwork(u, t); return true;
    case '7':
        link_remote(t->target, unit_by_id(t->param1));
        drop(u);
        return true;
    case '8':
        if (is_vehicle(t->target)) unlink_remote_vehicle(t->target);
        drop(u);
        refresh_marks();
        return true;
    case '9': report_script_command(u, t); return true;
    case ';': {
        const int32_t value = t->param1;
        drop(u);
        raise_event_1(zuve_event::ZuveEvent, value);
        return true;
    }
    case 'D': unlink_self(u); return true;
    case 'F': set_free_mode(u, true); return true;
    case 'H': set_free_mode(u, false); return true;
    case 'I': make_invisible(u, t); return true;
    case 'K': self_destruct(u); return true;
    case 'R': turn_in_place(u, t); return true;
    case 'S':
        u->action = 9;
        u->action_progress = 0;
        u->action_duration = t->param1 < 1 ? 35 : t->param1;
        drop(u);
        return true;
    case 'U': get_out_of_vehicle_task(u); return true;
    case 'W': place_weapon(u, t); return true;
    case 'Z':
    case 'z':
        set_human_attack_mode(u, t->letter == 'Z' ? 2 : 1);
        drop(u);
        return true;
    case ']': attach_to_base(u, t); return true;
    case '_':
    case 'x': drop(u); return true;
    case 'b': upgrade(u, t); return true;
    case 'c': lie_down(u); return true;
    case 'd':
        link_remote(u, t->target);
        drop(u);
        return true;
    case 'i': start_research(u, t); return true;
    case 'j': construct(u, t); return true;
    case 'm': drop_material(u); return true;
    case 'u': send_occupants_out(u); return true;
    case 'w': stand_up(u); return true;
    case 'y': clear_route(u); return true;
    default: return false;
    }
}

}  // namespace vnta
