// The per-tick weapon use of persons, vehicles, bunkers and turrets and multi-part vehicles.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/random_streams.hpp"
#include "platform/error.hpp"
#include "platform/program_profile.hpp"
#include "zuve/mission_variables.hpp"
#include "sim/base_rules.hpp"
#include "sim/hits.hpp"
#include "sim/presentation_hooks.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "world/task_list.hpp"
#include "sim/unit_creation.hpp"
#include "sim/weapon_use.hpp"
#include "world/bases.hpp"
#include "world/def_vehicles.hpp"
#include "world/environment_objects.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

namespace {

// Actions 32 and 55 as they are tested and set below. The charge lasts 20 steps. The two behemoth
// cooldowns are separate from `volley_cooldown`, which the other steps use.
constexpr int32_t action_attacking = 32;
constexpr int32_t action_charge = 55;
constexpr int32_t charge_duration = 20;
constexpr int32_t behemoth_cooldown = 50;
constexpr int32_t behemoth_part_cooldown = 20;

// ---- The volley counters every weapon step shares ----

void volley_countdown(pjednotka u) {
    // `reload_left` is topped up by each volley step, so it only runs out once firing has paused
    // long enough. Clearing `volley_left` at that moment drops the rest of an interrupted volley;
    // until then the unit may resume it where it stopped.
    u->aiming = 0;
    if (u->reload_left > 0 && --u->reload_left == 0) u->volley_left = 0;
}

// Ready means in the middle of a volley, or fully reloaded. With `volley_left` 0 and `reload_left`
// above 0 the unit is in its pause.
bool volley_ready(const tclovek* u) { return u->volley_left > 0 || u->reload_left == 0; }

// One volley step; true when it started a new volley.
bool volley_step(pjednotka u, const tvolley& v) {
    // The extra 1 makes up for the countdown that runs before the next readiness test. With length
    // 8 and pause 10, steps 1 to 8 fire and leave 11; steps 9 to 18 count down to 1, and step 19
    // reaches 0 and starts a new volley. The cap keeps the value within a byte.
    u->reload_left = static_cast<uint8_t>(std::min(v.pause + 1, 255));
    // Must be read before the refill below, which makes `volley_left` nonzero.
    const bool started = u->volley_left == 0;
    if (started) u->volley_left = static_cast<uint8_t>(v.length);
    if (u->volley_left > 0) --u->volley_left;
    return started;
}

// An attack or a turn to attack that found nothing to shoot ends.
void end_attack_action(pjednotka u) {
    // Action 32 falls back to idle, while the attack turns 33 and 34 become the plain turns 7 and
    // 8, so a turn already under way goes on.
    if (u->action == 32) u->action = 0;
    if (u->action == 33) u->action = 7;
    if (u->action == 34) u->action = 8;
}

void cool_down(pjednotka u) {
    // Runs only on steps without a shot. Each volley step sets the cooldown afresh, and the weapon
    // starts to return to rest when it reaches 0.
    if (u->attack_cooldown > 0) --u->attack_cooldown;
}

void stop_weapon(pjednotka u) {
    // `reload_left` stays untouched, so stopping in the middle of a volley does not skip the
    // pause: with `volley_left` 0 the unit must wait for the countdown.
    u->attack_anim = 0;
    u->volley_left = 0;
    u->attack_target_id = 0;
}

// The hex (0, 0) stands for "no attack hex", so one nonzero coordinate is enough for an aim.
bool has_aim(const tclovek* u) { return u->attack_target || u->attack_x != 0 || u->attack_y != 0; }

void count_anim(pjednotka u) { u->attack_anim = static_cast<int8_t>(u->attack_anim + 1); }

// ---- Angles ----

// One step towards the angle, the shorter way round; exactly opposite turns up.
void turn_toward(int8_t& aim, int32_t angle) {
    // `d` is the way upwards round the 36-step circle. From 34 to 2 it is 4, so the aim goes to
    // 35; from 10 to 5 it is 31, more than half the circle, so the aim goes down to 9.
    const int32_t d = angle36(angle - aim);
    if (d == 0) return;
    aim = static_cast<int8_t>(angle36(aim + (d <= 18 ? 1 : -1)));
}

// One step of a signed offset towards a value.
void step_offset(int8_t& aim, int32_t value) {
    // For offsets measured from the hull, which do not wrap round as the angles of `turn_toward`
    // do. After the first line `aim` is at most `value`, so the second cannot undo its step.
    if (aim < value) ++aim;
    if (aim > value) --aim;
}

// `angle` counts 36 steps to the full circle, 10 degrees each; one of the six hex directions is 6
// steps.
struct taimpoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t angle = 0;
};

// The point a vehicle or turret aims at: the attack hex, or the target's hex led by one hex when
// it walks or drives, with the angle between the two hexes of its move by its progress.
taimpoint aim_point(pjednotka u) {
    taimpoint p;
    const pjednotka t = u->attack_target;
    if (!t) {
        p.x = u->attack_x;
        p.y = u->attack_y;
        p.angle = hex_direction36(u->x, u->y, p.x, p.y);
        return p;
    }
    // (x, y) is where the target is taken to be, (to_x, to_y) where its move leads. Without a move
    // both are the same hex and no blending takes place.
    int32_t x = t->x, y = t->y, to_x = t->moving ? t->move_x : t->x, to_y = t->moving ? t->move_y : t->y;
    // Leads by one hex along the walking direction. The limit of 5 keeps `move_step` within the
    // six hex directions, as it can hold other values too. Both ends shift together, so the blend
    // below still spans the same move.
    if (t->action >= 1 && t->action <= 3 && t->move_step <= 5) {
        x += hex_dx[t->move_step];
        y += hex_dy[t->move_step];
        to_x += hex_dx[t->move_step];
        to_y += hex_dy[t->move_step];
    }
    p.x = x;
    p.y = y;
    p.angle = hex_direction36(u->x, u->y, x, y);
    // A duration of 0 would divide by zero, so such a target gets the plain angle.
    if (t->kind != kind_crate && (to_x != x || to_y != y) && t->action_duration > 0) {
        const int32_t to = hex_direction36(u->x, u->y, to_x, to_y);
        const long double share = static_cast<long double>(t->action_progress) / t->action_duration;
        // The difference is folded to a signed one, so the blend takes the short way over the
        // wrap. From 34 to 2 it is +4; at half progress that adds 2, giving 36, which is angle 0.
        p.angle = angle36(p.angle + static_cast<int32_t>(std::nearbyint(fold36(to - p.angle) * share)));
    }
    return p;
}

void shoot(pjednotka u, int32_t x, int32_t y, bool fresh) {
    // The target goes along with the hex. `fresh` marks the opening shot of a burst, or a single
    // shot.
    perform_attack(u, u->attack_target, x, y, fresh ? 1 : 0, 0);
}

void shout(pjednotka u, int32_t chance, int32_t out_of) {
    // The random draw comes before the hook test, so the stream advances equally whether or not an
    // exclamation hook is installed.
    if (random_stream_7(out_of) < chance && presentation_hooks.play_unit_exclamation) {
        presentation_hooks.play_unit_exclamation(u, shout_situation, 0);
    }
}

void person_sound(pjednotka u) {
    if (weapon_sound_hooks.play_person_weapon_sound) weapon_sound_hooks.play_person_weapon_sound(u);
}
void vehicle_sound(pjednotka u) {
    if (weapon_sound_hooks.play_vehicle_sound) weapon_sound_hooks.play_vehicle_sound(u);
}
void turret_sound(pjednotka u) {
    if (weapon_sound_hooks.play_turret_weapon_sound) weapon_sound_hooks.play_turret_weapon_sound(u);
}

void drop_head_task_if(pjednotka u, uint8_t a, uint8_t b) {
    // Only the head of the task list is looked at; a matching task further back stays.
    if (u->tasks && (u->tasks->letter == a || u->tasks->letter == b)) drop_current_task(u, true);
}

// Kind 23: the charge towards the aim point (action 55).
void start_charge(pjednotka u, int32_t x, int32_t y) {
    // Replaces whatever action the unit had. The destination is kept in `action_par`, and progress
    // starts at 1 of 20.
    u->action = action_charge;
    u->action_par[0] = x;
    u->action_par[1] = y;
    u->action_duration = charge_duration;
    u->action_progress = 1;
}

// The shots vehicles, turrets and multi-part vehicles share: kinds 1 and 11 on every fourth step
// of the volley, the single shots of kinds 2, 4, 7, 8 and 9, kind 10 on even counts. False for
// the other kinds.
bool shared_shot(pjednotka u, bool first, int32_t x, int32_t y, void (*sound)(pjednotka)) {
    switch (u->fire_kind) {
        case 1:
        case 11:
            if (first) sound(u);
            count_anim(u);
            // The count starts from 0, so a 12-step volley shoots at counts 1, 5 and 9, and only
            // the first is marked fresh. The end-of-step functions put the count back to 0 between
            // volleys.
            if (u->attack_anim % 4 == 1) shoot(u, x, y, u->attack_anim == 1);
            return true;
        case 2: case 4: case 7: case 8: case 9:
            // Setting 1 starts the firing animation. For kinds 2 and 4 the steps without a shot
            // then count it on to 13 and clear it.
            u->attack_anim = 1;
            shoot(u, x, y, true);
            sound(u);
            return true;
        case 10:
            if (first) sound(u);
            count_anim(u);
            // Shoots at counts 2, 4, 6 and so on, so the first step of the volley only plays the
            // sound.
            if (u->attack_anim % 2 == 0) shoot(u, x, y, u->attack_anim == 2);
            return true;
        default:
            return false;
    }
}

// ---- Persons ----

bool asleep(pjednotka t) {
    if (is_person(t)) return t->stun_ticks > 0;
    // A vehicle counts as asleep through its driver; one without a driver does not.
    return is_vehicle(t) && t->driver && t->driver->stun_ticks > 0;
}

// The shot of a person's volley step by fire kind.
void person_shot(pjednotka p, const tvolley& v, bool first, int32_t x, int32_t y) {
    switch (p->fire_kind) {
        case 1:
        case 11:
            if (first) person_sound(p);
            if (p->fire_kind == 1)
                shout(p, 1, 300);
            else
                shout(p, 20, 100);
            count_anim(p);
            if (p->attack_anim % 4 == 1) shoot(p, x, y, p->attack_anim == 1);
            break;
        case 3:
            count_anim(p);
            // One shot per volley, 30 steps before its end. With length 50 the count rises to 20,
            // fires and jumps to -30; the remaining 30 steps bring it back to 0, so the next
            // volley starts at 1 again.
            if (p->attack_anim == v.length - 30) {
                const bool special = p->shot_mode == 2;
                // Mode 2 is set again just before the shot and goes back to 1 after it, so a
                // special shot is used once per order.
                if (special) set_human_attack_mode_quiet(p, 2);
                shoot(p, x, y, true);
                person_sound(p);
                p->attack_anim = -30;
                if (special) {
                    // The task is read after the shot so that the test sees its result: task 'n'
                    // ends only when its target is now asleep, otherwise it stays and the person
                    // can try again.
                    const ttasknode* t = p->tasks;
                    if (t && t->letter == 'n' && t->target && asleep(t->target)) drop_current_task(p, true);
                    set_human_attack_mode_quiet(p, 1);
                }
            }
            if (p->attack_anim == 1) shout(p, 20, 100);
            break;
        case 4: {
            p->attack_anim = 1;
            const bool special = p->shot_mode == 2 || p->shot_mode == 3;
            if (special) set_human_attack_mode_quiet(p, p->shot_mode);
            shoot(p, x, y, true);
            person_sound(p);
            shout(p, 20, 100);
            if (special) {
                // Unlike task 'n' above, these tasks end with the shot itself, whatever it did to
                // the target.
                drop_head_task_if(p, '%', '&');
                set_human_attack_mode_quiet(p, 1);
            }
            break;
        }
        case 5:
            count_anim(p);
            // The same scheme as kind 3 with a tail of 10: at length 25 the shot falls on count
            // 15, and the last 10 steps count from -10 to 0.
            if (p->attack_anim == v.length - 10) {
                shoot(p, x, y, true);
                person_sound(p);
                p->attack_anim = -10;
            }
            if (p->attack_anim == 1) shout(p, 20, 100);
            break;
        case 6:
            p->attack_anim = 1;
            shoot(p, x, y, true);
            person_sound(p);
            shout(p, 20, 100);
            break;
        case 19:
            person_sound(p);
            count_anim(p);
            shout(p, 100, 100);
            // Shoots on every step of the volley; only the first shot is fresh.
            shoot(p, x, y, p->attack_anim == 1);
            break;
        case 26:
            p->attack_anim = 1;
            shoot(p, x, y, true);
            break;
        default:
            shout(p, 100, 100);
            break;
    }
}

bool person_may_fire_in_action(const tclovek* p) {
    // Kind 1 may fire during any action, for instance while walking. The other kinds need one of
    // the actions below, and action 11 only within certain animation states.
    if (p->fire_kind == 1) return true;
    switch (p->action) {
        case 0: case 9: case 32: case 50: return true;
        case 11: return (p->anim_state >= 14 && p->anim_state <= 16) || (p->anim_state >= 22 && p->anim_state <= 26);
        default: return false;
    }
}

// Aiming and the volley step; true when a volley step ran.
bool person_fire(pjednotka p) {
    if (p->fire_kind == 0 || !has_aim(p)) return false;
    // A crawling person fires only when idle or attacking, and this holds for kind 1 as well, as
    // it comes before the action test.
    if (p->crawl && p->action != 0 && p->action != action_attacking) return false;
    const pjednotka t = p->attack_target;
    const int32_t x = t ? t->x : p->attack_x, y = t ? t->y : p->attack_y;
    if (const pjednotka mount = rider_mount(p); mount && p->class_ == class_desert_warior) {
        // A mounted desert warior aims from the hex of the mount and only within 90 degrees of its
        // heading. With the mount at direction 1 (angle 6), angle 15 is 9 steps off and allowed,
        // 16 is not. The aim turns one step per call and the shot waits until it matches.
        const int32_t a = hex_direction36(mount->x, mount->y, x, y);
        if (std::abs(fold36(a - mount->dir * 6)) > 9) return false;
        turn_toward(p->aim_dir, a);
        if (p->aim_dir != a) return false;
    } else if (p->class_ != class_tiger) {
        const bool own_hex = x == p->x && y == p->y;
        p->aim_dir = static_cast<int8_t>(hex_direction36(p->x, p->y, x, y));
        // The body must face the target's hex direction, except when the target is on the person's
        // own hex, where there is no direction, or when a crawling person attacks a unit. A tiger
        // skips aiming and facing altogether.
        const bool need_facing = !own_hex && !(p->crawl && t);
        if (need_facing && hex_direction_to(p->x, p->y, x, y) != p->dir) return false;
    }
    if (!person_may_fire_in_action(p)) return false;
    // Set before the readiness test, so a person also counts as aiming during the pause between
    // volleys. `volley_countdown` clears it at the start of each step.
    p->aiming = 1;
    if (!volley_ready(p)) return false;
    const tvolley v = weapon_volley(p);
    const bool first = volley_step(p, v);
    person_shot(p, v, first, x, y);
    p->attack_cooldown = volley_cooldown;
    return true;
}

void person_end_step(pjednotka p) {
    end_attack_action(p);
    cool_down(p);
    // A mounted desert warior with nothing to aim at lets the weapon swing back to the mount's
    // heading, one step at a time. While the mount itself turns (7, 8, 33, 34) the aim is left
    // alone.
    if (const pjednotka mount = rider_mount(p); mount && p->class_ == class_desert_warior && !has_aim(p) &&
                                                 p->attack_cooldown == 0) {
        const int32_t a = mount->action;
        if (a != 7 && a != 8 && a != 33 && a != 34) turn_toward(p->aim_dir, mount->dir * 6);
    }
    switch (p->fire_kind) {
        case 4:
        case 6:
            if (p->attack_anim > 0) {
                count_anim(p);
                // The shot set the count to 1, so the animation clears after 12 steps without a
                // shot for kind 4 and after 20 for kind 6.
                if (p->attack_anim >= (p->fire_kind == 4 ? 13 : 21)) p->attack_anim = 0;
            }
            break;
        case 5:
            if (p->attack_anim == 1) p->attack_anim = 2;
            break;
        case 1:
        case 3:
        case 11:
            p->attack_anim = 0;
            break;
        default:
            break;
    }
}

// ---- Vehicles ----

void pay_fuel(pjednotka v, const tvolley& volley) {
    if (v->fuel_capacity <= 0) return;
    // The whole volley, pause included, is paid at its start: length 8 and pause 9 cost 18 / 3 =
    // 6. A resumed volley is not paid again, because `volley_step` does not report it as new.
    const int32_t cost = (static_cast<uint8_t>(volley.length) + static_cast<uint8_t>(volley.pause) + 1) / 3;
    int32_t extra = 0;
    if (v->engine == engine_solar) extra = upgrade_value(2, v->side) * cost;
    if (v->engine == engine_combustion) extra = upgrade_value(3, v->side) * cost;
    // Fuel stops at 0. Running dry does not cancel the volley just begun, but the stats are worked
    // out again with `out_of_fuel` set.
    v->fuel = std::max(0, v->fuel - cost - extra);
    if (v->fuel == 0) {
        v->out_of_fuel = 1;
        update_vehicle_stats(v);
    }
}

tenvironment_object* object_at(int32_t x, int32_t y) {
    // Must come before the lookup, since the hex indexes `hex_rows` directly, row first.
    if (hex_outside_map(x, y)) return nullptr;
    return hex_rows[y][x].env_object;
}

// The shot of a vehicle's volley step by fire kind.
void vehicle_shot(pjednotka v, const tvolley& volley, bool first, const taimpoint& aim) {
    // The lead of `aim_point` only steers the weapon; a shot at a unit goes to the hex it stands
    // on now. The charge of kind 23 uses the led point instead.
    const int32_t x = v->attack_target ? v->attack_target->x : aim.x;
    const int32_t y = v->attack_target ? v->attack_target->y : aim.y;
    switch (v->fire_kind) {
        case 0:
            count_anim(v);
            // One blow at seven tenths of the volley: with length 10 on step 7, with length 12 on
            // step 8, as the division rounds down.
            if (v->attack_anim == volley.length * 7 / 10) shoot(v, x, y, true);
            break;
        case 12: {
            if (first && weapon_sound_hooks.play_vehicle_engine_sound) weapon_sound_hooks.play_vehicle_engine_sound(v);
            count_anim(v);
            const int32_t hx = v->attack_x, hy = v->attack_y;
            // (0, 0) is "no attack hex" (the dozer attacks a unit), not a map hex to crush.
            const tenvironment_object* o = hx == 0 && hy == 0 ? nullptr : object_at(hx, hy);
            if (v->attack_anim % 4 == 1 && (v->attack_target || o)) shoot(v, x, y, v->attack_anim == 1);
            // `volley_left` was already lowered for this step, so with length 40 the object is
            // crushed on step 30. Task '|' for this hex ends at the same time, even if no object
            // stands there.
            if (v->volley_left == volley.length / 4) {
                if (o) crush_environment_at(hx, hy);
                if (v->tasks && v->tasks->letter == '|' && v->tasks->x == hx && v->tasks->y == hy) {
                    drop_current_task(v, true);
                }
            }
            break;
        }
        case 19:
            shoot(v, x, y, true);
            break;
        case 23:
            start_charge(v, aim.x, aim.y);
            vehicle_sound(v);
            drop_head_task_if(v, 'A', '|');
            break;
        default:
            // Kinds that `shared_shot` does not know use up the volley step without a shot.
            shared_shot(v, first, x, y, vehicle_sound);
            break;
    }
}

bool straight_ahead_two(pjednotka v, int32_t x, int32_t y) {
    return x == v->x + 2 * hex_dx[v->dir % 6] && y == v->y + 2 * hex_dy[v->dir % 6];
}

// Aiming by turret kind; true when the weapon may fire.
bool vehicle_aims(pjednotka v, const taimpoint& aim) {
    // Signed angle from the hull's heading to the target. Rotations 2 and 6 keep `aim_dir` as such
    // an offset, while 1, 3, 4 and 7 keep it as an absolute map angle; mixing the two would point
    // the weapon wrongly.
    const int32_t offset = fold36(aim.angle - v->dir * 6);
    const int32_t a = v->action;
    switch (v->weapon_rotation) {
        case 1:
            v->aim_dir = static_cast<int8_t>(aim.angle);
            if ((v->fire_kind == 7 || v->fire_kind == 23) && hex_direction_to(v->x, v->y, aim.x, aim.y) != v->dir) return false;
            return a == 0 || a == 9 || a == action_attacking;
        case 2:
            // The hull does the coarse aiming; the weapon itself swings at most 2 steps (20
            // degrees) to either side, and firing does not wait for it to arrive.
            if (hex_direction_to(v->x, v->y, aim.x, aim.y) != v->dir) return false;
            step_offset(v->aim_dir, offset);
            v->aim_dir = static_cast<int8_t>(std::clamp<int32_t>(v->aim_dir, -2, 2));
            return true;
        case 3: case 4: case 7:
            // A free turret moves one step per call whatever the vehicle is doing, and fires only
            // when exactly on the angle.
            turn_toward(v->aim_dir, aim.angle);
            return v->aim_dir == aim.angle;
        case 5:
            return a == 0 || a == 9 || a == action_attacking || a == 39 || a == 40;
        case 6:
            // A target exactly two hexes ahead needs no swing. Any other must lie within 5 steps
            // (50 degrees) of the heading.
            if (!straight_ahead_two(v, aim.x, aim.y)) {
                if (std::abs(offset) > 5) return false;
                step_offset(v->aim_dir, offset);
            }
            return a == 0 || a == 9 || a == 11 || a == action_attacking;
        default:
            return true;
    }
}

bool vehicle_fire(pjednotka v) {
    if (!has_aim(v)) return false;
    const taimpoint aim = aim_point(v);
    if (!vehicle_aims(v, aim)) return false;
    v->aiming = 1;
    if (!volley_ready(v)) return false;
    const tvolley volley = weapon_volley(v);
    const bool first = volley_step(v, volley);
    if (first) pay_fuel(v, volley);
    // With only a hex to attack, a unit standing there becomes the target. This follows the
    // aiming, so this step still uses the angle to the hex, while the shot already gets the unit.
    if (!v->attack_target && !hex_outside_map(v->attack_x, v->attack_y)) v->attack_target = unit_on_hex(v->attack_x, v->attack_y);
    vehicle_shot(v, volley, first, aim);
    v->attack_cooldown = volley_cooldown;
    return true;
}

bool in_move_action(const tclovek* u) { return u->moving || (u->action >= 1 && u->action <= 3); }

void vehicle_anim_end(pjednotka v) {
    switch (v->fire_kind) {
        case 2:
        case 4:
            if (v->attack_anim > 0) {
                count_anim(v);
                if (v->attack_anim >= 13) v->attack_anim = 0;
            }
            break;
        case 11:
        case 12:
            // The positive count shows that the weapon was running, so the sound is stopped once
            // and not on every idle step.
            if (v->attack_anim > 0) {
                if (weapon_sound_hooks.stop_vehicle_weapon_sound) weapon_sound_hooks.stop_vehicle_weapon_sound(v);
                v->attack_anim = 0;
            }
            break;
        case 0: case 1: case 7: case 9: case 10: case 23:
            v->attack_anim = 0;
            break;
        default:
            break;
    }
}

void vehicle_end_step(pjednotka v, bool can) {
    end_attack_action(v);
    cool_down(v);
    // A vehicle able to attack lowers its weapon on one tick in 12, shifted by its id: id 5 gets
    // ticks 8, 20, 32. One that cannot attack, or has kind 14, does so on every tick.
    const bool rest = !can || (game_tick + v->id) % 12 == 1 || v->fire_kind == 14;
    if (rest && v->attack_cooldown == 0) {
        const uint8_t k = v->weapon_rotation;
        // An offset rests at 0, an absolute angle at the hull's heading, hence the two ways back.
        // The latter waits until the vehicle has stopped moving.
        if (k == 2 || k == 6) step_offset(v->aim_dir, 0);
        if ((k == 3 || k == 4) && !in_move_action(v)) turn_toward(v->aim_dir, v->dir * 6);
        v->aiming = 0;
    }
    vehicle_anim_end(v);
}

// ---- Bunkers and turrets ----

int32_t weapon_rotate_type(int32_t weapon) {
    // Weapon 0 and numbers outside the table give type 0, for which `turret_may_turn` refuses
    // every turn.
    if (weapon < 1 || weapon > def_weapons_last) return 0;
    return def_vehicles.weapons[static_cast<size_t>(weapon)].rotate_type;
}

bool turret_may_turn(pjednotka b, int32_t rotate_type, bool powered) {
    // Below 250 hp or without power the turret is stuck. Otherwise types 1 and 2 may turn on every
    // eighth tick and types 3 and 4 on every second; the base's power roll is asked only on those
    // ticks.
    if (b->hp < 250 || !powered) return false;
    bool tick_ok = false;
    if (rotate_type == 1 || rotate_type == 2) tick_ok = game_tick % 8 == 0;
    if (rotate_type == 3 || rotate_type == 4) tick_ok = game_tick % 2 == 0;
    return tick_ok && base_power_roll(b->base);
}

void turret_shot(pjednotka b, bool first, const taimpoint& aim) {
    const int32_t x = b->attack_target ? b->attack_target->x : aim.x;
    const int32_t y = b->attack_target ? b->attack_target->y : aim.y;
    if (b->fire_kind == 23) {
        start_charge(b, aim.x, aim.y);
        turret_sound(b);
        drop_head_task_if(b, 'A', '|');
    } else if (b->fire_kind != 11) {
        shared_shot(b, first, x, y, turret_sound);
    }
}

// The idle scan of a turret without a target: move_step 6 stopped, 1 turning up, else down.
void turret_scan(pjednotka b, bool may_turn) {
    // A sight range of -1 turns on every call, regardless of `may_turn`.
    if (b->sight_range == -1) {
        b->aim_dir = static_cast<int8_t>(angle36(b->aim_dir + 1));
        return;
    }
    // Six of the hundred values stop a moving scan and two start a stopped one, so pauses tend to
    // last longer than sweeps. The draw is made even when the turret may not turn.
    const int32_t r = random_stream_6(100);
    if (b->move_step != 6 && r >= 10 && r <= 15) {
        b->move_step = 6;
    } else if (b->move_step == 6 && (r == 50 || r == 51)) {
        b->move_step = static_cast<uint8_t>(random_stream_6(2) + 1);
    }
    if (b->move_step != 6 && may_turn) b->aim_dir = static_cast<int8_t>(angle36(b->aim_dir + (b->move_step == 1 ? 1 : -1)));
}

void turret_anim_end(pjednotka b) {
    switch (b->fire_kind) {
        case 2:
        case 4:
            if (b->attack_anim > 0) {
                count_anim(b);
                if (b->attack_anim >= 13) b->attack_anim = 0;
            }
            break;
        case 1: case 7: case 8: case 9: case 10: case 23:
            b->attack_anim = 0;
            break;
        default:
            break;
    }
}

// ---- Multi-part vehicles ----

bool behemoth_aims(pjednotka u, int32_t angle) {
    switch (u->weapon_rotation) {
        case 2: {
            // Here `aim_dir` is an offset from the mounting direction of the weapon, not from the
            // hull. With base 6 and angle 10 the offset needed is 4, which takes four even ticks
            // from rest.
            const int32_t base = angle36(u->weapon_dest_dir + u->specs[0]);
            const int32_t c = fold36(angle - base);
            if (game_tick % 2 == 0 && angle != angle36(base + u->aim_dir)) {
                // The arc is split evenly to both sides of the mounting direction; a target beyond
                // it leaves the weapon where it is.
                if (std::abs(c) > firing_arc(u->weapon) / 2) return false;
                step_offset(u->aim_dir, c);
            }
            return angle == angle36(base + u->aim_dir);
        }
        case 3: case 4: case 7:
            if (game_tick % 3 == 0) turn_toward(u->aim_dir, angle);
            return u->aim_dir == angle;
        default:
            return true;
    }
}

bool behemoth_shot(pjednotka u, bool as_part) {
    if (!has_aim(u)) return false;
    const taimpoint aim = aim_point(u);
    if (!behemoth_aims(u, aim.angle)) return false;
    if (!volley_ready(u)) return false;
    // Tested only when the weapon is aimed and loaded, but before `volley_step`, so a target that
    // cannot be attacked costs no part of the volley.
    if (u->attack_target && !can_attack_target(u, u->attack_target)) return false;
    const tvolley volley = weapon_volley(u);
    const bool first = volley_step(u, volley);
    const int32_t x = u->attack_target ? u->attack_target->x : aim.x;
    const int32_t y = u->attack_target ? u->attack_target->y : aim.y;
    switch (u->fire_kind) {
        case 1: case 2: case 4: case 7: case 10: shared_shot(u, first, x, y, vehicle_sound); break;
        default: break;
    }
    // Used instead of `volley_cooldown`; it sets how long the weapon holds its aim after the last
    // step before it swings back.
    u->attack_cooldown = as_part ? behemoth_part_cooldown : behemoth_cooldown;
    return true;
}

void behemoth_unit_step(pjednotka u, pjednotka whole, bool as_part) {
    volley_countdown(u);
    bool stepped = false;
    // The hp of the whole decides for each part: once it is down to `hranice_umirani`, targets are
    // dropped and no new ones chosen.
    const bool weak = whole->hp <= hranice_umirani;
    if (weak) {
        u->attack_target = nullptr;
        u->attack_target_id = 0;
    }
    if (!stop_action && !weak) {
        // Each part chooses its own target just before its shot, so the weapons of one vehicle can
        // fire at different units.
        choose_attack(u, 0);
        stepped = behemoth_shot(u, as_part);
    }
    if (!stepped) {
        const uint8_t k = u->weapon_rotation;
        if (k == 2 && game_tick % 2 == 0 && u->attack_cooldown == 0) step_offset(u->aim_dir, 0);
        // Taken from the whole, as it is the whole that turns; while it does, the weapon is not
        // drawn back to the heading.
        const int32_t a = whole->action;
        const bool turning = a == 7 || a == 8 || a == 33 || a == 34;
        if ((k == 3 || k == 4) && game_tick % 3 == 0 && !turning) turn_toward(u->aim_dir, u->dir * 6);
        end_attack_action(u);
        cool_down(u);
        vehicle_anim_end(u);
    }
}

}  // namespace

void person_weapon_step(pjednotka p) {
    if (!p) return;
    // Comes before the attack test, so reloading goes on while the person cannot attack. After it
    // either `person_fire` completes a volley step or `person_end_step` runs, not both.
    volley_countdown(p);
    if (!unit_can_attack(p)) {
        stop_weapon(p);
        person_end_step(p);
        return;
    }
    if (!person_fire(p)) person_end_step(p);
}

void vehicle_weapon_step(pjednotka v) {
    if (!v) return;
    volley_countdown(v);
    // For kind 14 in actions 19 and 20 the unit the action refers to serves as the target when no
    // other is set.
    if (v->fire_kind == 14 && !v->attack_target && (v->action == 19 || v->action == 20)) v->attack_target = v->action_ref;
    const bool can = unit_can_attack(v);
    if (!can) stop_weapon(v);
    if (!can || !vehicle_fire(v)) vehicle_end_step(v, can);
}

void turret_weapon_step(pjednotka b) {
    if (!b) return;
    const int32_t weapon = b->turret_weapon;
    const int32_t rotate_type = weapon_rotate_type(weapon);
    const bool powered = b->base != 0 && !base_without_power(b->base);
    const bool may_turn = turret_may_turn(b, rotate_type, powered);
    b->aiming = 0;
    // The turret's own form of `volley_countdown`: the reload moves on only when the base's power
    // roll succeeds, so poor power stretches the pause.
    if (b->reload_left > 0 && base_power_roll(b->base) && --b->reload_left == 0) b->volley_left = 0;
    const bool can = unit_can_attack(b);
    if (!can) stop_weapon(b);
    bool stepped = false;
    if (can && has_aim(b) && weapon != 0) {
        const taimpoint aim = aim_point(b);
        // Turning depends on `may_turn`, but the comparison below runs on every step, so a turret
        // already on the angle can fire on ticks when it may not turn.
        if (may_turn) turn_toward(b->aim_dir, aim.angle);
        b->aiming = b->aim_dir == aim.angle ? 1 : 0;
        if (b->aiming && powered && volley_ready(b) && can_fire_at_hex(b, aim.x, aim.y)) {
            const bool first = volley_step(b, weapon_volley(b));
            if (!b->attack_target && !hex_outside_map(b->attack_x, b->attack_y)) {
                b->attack_target = unit_on_hex(b->attack_x, b->attack_y);
            }
            turret_shot(b, first, aim);
            b->attack_cooldown = volley_cooldown;
            stepped = true;
        }
    } else if (!has_aim(b) && rotate_type != 1) {
        turret_scan(b, may_turn);
    }
    if (!stepped) {
        end_attack_action(b);
        cool_down(b);
        turret_anim_end(b);
    }
    // Compared after the shot and the countdown, so the bases are updated only when loading starts
    // or ends, not on each tick of it.
    const uint8_t loading = b->volley_left != 0 || b->reload_left != 0 ? 1 : 0;
    if (loading != b->turret_loading) {
        b->turret_loading = loading;
        update_bases(b->base);
    }
}

void building_weapon_step(pjednotka b) {
    if (!b) return;
    const int32_t k = unit_building_kind(b);
    if (k == b_bunker || k == b_turret) {
        turret_weapon_step(b);
        return;
    }
    // Outside the editor profile other buildings do nothing here; in the editor an armed one
    // raises an error.
    if (program_profile() != ProgramProfile::editor) return;
    if ((k == b_armoury || k == b_barracks || k == b_breastwork || k == b_fort) && unit_can_attack(b)) {
        throw Exception("Rampart obsolete error!");
    }
    if (b->fire_max_range > 0) throw Exception("Fort is not supported!");
}

void behemoth_step(pjednotka v, int32_t as_part) {
    if (!v) return;
    if (as_part) {
        // A part finds its whole in its own `parts[1]`; if that is empty it stands for the whole
        // itself.
        behemoth_unit_step(v, v->parts[1] ? v->parts[1] : v, true);
        return;
    }
    behemoth_unit_step(v, v, false);
    for (size_t i = 1; i <= behemoth_parts; ++i) {
        const pjednotka part = v->parts[i];
        if (!part) continue;
        // An attack order on the whole is copied to the part before its step, so that
        // `choose_attack` can see it. The action is read after the whole's own step, which may
        // already have ended the attack; then nothing is copied.
        if (v->action == action_attacking && v->action_ref) {
            part->action = v->action;
            part->action_ref = v->action_ref;
        }
        behemoth_unit_step(part, v, true);
    }
}

}  // namespace vnta
