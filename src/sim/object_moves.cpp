/*
 * Turns each unit's current action into a pair of hexes, facings and screen points, and then into
 * the single point the unit is drawn at. start_object_moves consumes action_started and fills the
 * from/to fields; update_object_anchors later interpolates between them by action_progress over
 * action_duration. The two halves share only the fields of the unit, so an anchor is right only
 * after the move has been started, and a unit whose flag is still set is put on its hex instead.
 * Lean is worked out once per move, at both of its ends.
 */
#include "sim/object_moves.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/log_channels.hpp"
#include "base/random_streams.hpp"
#include "platform/error.hpp"
#include "sim/person_animation.hpp"
#include "sim/weapon_use.hpp"
#include "world/def_vehicles.hpp"
#include "world/map_geometry.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_grid.hpp"

namespace vnta {

namespace {

// A step direction 0..5; anything else (6 is "no step", other values come only from damaged
// saves) moves nowhere.
uint8_t step_index(int32_t d) { return (d >= 0 && d < 6) ? static_cast<uint8_t>(d) : uint8_t{6}; }

// The arguments arrive as copies, so a caller may pass the unit's own from/to fields, as vehicle
// actions 25 and 51 do.
void set_from_to(tclovek& p, int32_t fx, int32_t fy, int32_t fdir, int32_t tx, int32_t ty, int32_t tdir) {
    p.from_x = static_cast<int16_t>(fx);
    p.from_y = static_cast<int16_t>(fy);
    p.from_dir = static_cast<uint8_t>(fdir);
    p.to_x = static_cast<int16_t>(tx);
    p.to_y = static_cast<int16_t>(ty);
    p.to_dir = static_cast<uint8_t>(tdir);
}

}  // namespace

void start_person_move(pjednotka person) {
    if (!person) return;
    tclovek& p = *person;
    // Thrown before anything is changed, so action_started stays set and the next run tries this
    // person again.
    if (p.anim_state < 0) throw Exception("obj_typanim<0!");
    if (p.inside) {
        p.x = p.inside->x;
        p.y = p.inside->y;
    }
    if (!p.action_started) {
        hex_screen_xy_checked(p.x, p.y, p.screen_x, p.screen_y);
        return;
    }
    const int32_t d = p.dir % 6;
    // Sets a one-hex step in direction dir that ends facing turn_to, and swaps the walk-cycle half
    // so that successive steps alternate.
    const auto step_to = [&](int32_t dir, int32_t turn_to) {
        const uint8_t k = step_index(dir);
        set_from_to(p, p.x, p.y, d, p.x + hex_dx[k], p.y + hex_dy[k], turn_to);
        p.anim_legs = p.anim_legs ? 0 : 1;
    };
    switch (p.action) {
        case 0: case 9: case 11: case 21: case 22: case 32: case 41: case 54:
            set_from_to(p, p.x, p.y, d, p.x, p.y, d);
            break;
        case 1:
            step_to((d + 5) % 6, (d + 5) % 6);
            break;
        case 2: case 38:
            step_to(d, d);
            break;
        case 3: case 4: case 5: case 6: {
            // Actions 3..6 step 1..4 directions clockwise of the facing; with action 2 (straight
            // on) and action 1 (one to the left) they cover all six. Facing 4 with action 5 gives
            // k = 3 and direction (4 + 3) % 6 = 1.
            const int32_t k = p.action - 2;
            step_to((d + k) % 6, (d + k) % 6);
            break;
        }
        case 7: case 33:
            set_from_to(p, p.x, p.y, d, p.x, p.y, (d + 5) % 6);
            break;
        case 8: case 34:
            set_from_to(p, p.x, p.y, d, p.x, p.y, (d + 1) % 6);
            break;
        case 14: case 15: case 19: case 20: case 35: case 36: case 42: case 43: case 44: case 45:
        case 46: case 47: case 50:
            set_from_to(p, p.x, p.y, d, p.x, p.y, d);
            // This draw advances stream 4, so adding, dropping or reordering draws changes what
            // every later reader of the stream gets.
            p.anim_state = random_stream_4(4);
            break;
        case 16: {
            const uint8_t k = step_index(p.move_step);
            set_from_to(p, p.x, p.y, d, p.x + hex_dx[k], p.y + hex_dy[k], d);
            break;
        }
        // Here the person's hex is already the end of the step, so the start is found by going
        // back along move_step; action 16 goes forward from the hex instead. Both keep the facing.
        case 17: {
            const uint8_t k = step_index(p.move_step);
            set_from_to(p, p.x - hex_dx[k], p.y - hex_dy[k], d, p.x, p.y, d);
            break;
        }
        default:
            break;
    }
    hex_screen_xy_checked(p.from_x, p.from_y, p.from_screen_x, p.from_screen_y);
    hex_screen_xy_checked(p.to_x, p.to_y, p.to_screen_x, p.to_screen_y);
    // Clearing the flag lets start_object_moves run twice in a tick: the second run leaves this
    // move alone, where it would otherwise toggle anim_legs or draw from the stream again.
    p.action_started = 0;
    p.last_action = static_cast<uint8_t>(p.action);
}

int32_t hex_ground_height(int32_t col, int32_t row) {
    if (hex_outside_map(col, row)) return 0;
    const thex& h = hex_rows[row][col];
    return 2 * h.height + h.slope / 8;
}

// Positive means the ground behind is higher than in front, negative the reverse. For size 3 with
// both back hexes at 4 and both front hexes at 7, the lean is (8 - 14) / 4 = -1.5, rounded to -2.
int32_t vehicle_lean_at(const tclovek& v, int32_t a, int32_t b, int32_t d) {
    if (v.move_class == 4 || v.move_class == 7) return 0;
    if (hex_outside_map(a, b)) return 0;
    d = ((d % 6) + 6) % 6;
    const int32_t own = hex_ground_height(a, b);
    // The height of the hex reached from (a, b) by the given steps; off the map it is the own hex.
    const auto h = [&](int32_t k, int32_t back = 0) {
        // The callers pass up to d + 5, which reaches 10, hence the modulo. With back = 1 the hex
        // is moved one more step against the facing, as the longer size 4 needs.
        const size_t i = size_t(k % 6);
        const int32_t x = a + hex_dx[i] - back * hex_dx[size_t(d)];
        const int32_t y = b + hex_dy[i] - back * hex_dy[size_t(d)];
        return hex_outside_map(x, y) ? own : hex_ground_height(x, y);
    };
    const int32_t wheels = v.chassis <= def_chassis_last ? def_vehicles.chassis[v.chassis].wheel_count : 0;
    // The single hex ahead counts twice, so that both forms of the front weigh as much as the two
    // back hexes. A chassis number past the table has 0 wheels and takes the two-hex form.
    const int32_t front = wheels == 3 ? 2 * h(d) : h(d + 5) + h(d + 1);
    double lean = 0;
    if (v.footprint_kind == 3) lean = (h(d + 2) + h(d + 4) - front) / 4.0;
    else if (v.footprint_kind == 4) lean = (h(d + 2, 1) + h(d + 4, 1) - front) / 8.0;
    else return 0;
    return std::clamp(static_cast<int32_t>(std::nearbyint(lean)), -3, 3);
}

void start_vehicle_move(pjednotka vehicle) {
    if (!vehicle || !vehicle->action_started) return;
    tclovek& v = *vehicle;
    // Through the unit grid's one writer, so the driver is found where it now is.
    if (v.driver) set_unit_position(v.driver, v.x, v.y);
    const int32_t a = v.action;
    const bool moving = (a >= 1 && a <= 8) || a == 10 || a == 39 || a == 40;
    if (moving) {
        if (weapon_sound_hooks.play_vehicle_engine_sound) weapon_sound_hooks.play_vehicle_engine_sound(vehicle);
    } else if (weapon_sound_hooks.stop_unit_sound_slot) {
        weapon_sound_hooks.stop_unit_sound_slot(vehicle);
    }
    const int32_t d = v.dir % 6;
    // Only steps and turns draw this value; a draw for the standing actions too would shift stream
    // 4 for everything after it.
    const auto bump_start = [&] { v.anim_values[0] = random_stream_4(256); };
    switch (a) {
        case 0: case 9: case 10: case 12: case 13: case 19: case 20: case 21: case 32: case 45: case 46: case 55:
        case 57: case 59:
            set_from_to(v, v.x, v.y, d, v.x, v.y, d);
            break;
        case 1: case 2: case 3: case 4: case 5: case 6:
            // The target comes from move_x, move_y and move_dir, so these must be set before the
            // step's action starts.
            set_from_to(v, v.x, v.y, d, v.move_x, v.move_y, v.move_dir % 6);
            bump_start();
            v.anim_values[1] = v.anim_values[1] ? 0 : 1;
            break;
        case 7:
            set_from_to(v, v.x, v.y, d, v.x, v.y, (d + 5) % 6);
            bump_start();
            break;
        case 8:
            set_from_to(v, v.x, v.y, d, v.x, v.y, (d + 1) % 6);
            bump_start();
            break;
        case 11:
            if (v.vehicle_type == vehicle_type_mastodont) set_from_to(v, v.x, v.y, d, v.x, v.y, d);
            else set_from_to(v, v.x, v.y, d, v.move_x, v.move_y, v.move_dir % 6);
            break;
        // The start hex stays as an earlier move left it and only the end becomes the current hex;
        // action 51 does the opposite and keeps the stored target.
        case 25:
            set_from_to(v, v.from_x, v.from_y, d, v.x, v.y, d);
            break;
        // Actions 39 and 40 store the full way to the hex ahead and back; for fire kind 12,
        // vehicle_anchor then uses only half of each.
        case 39:
            set_from_to(v, v.x, v.y, d, v.x + hex_dx[size_t(d)], v.y + hex_dy[size_t(d)], d);
            break;
        case 40:
            set_from_to(v, v.x + hex_dx[size_t(d)], v.y + hex_dy[size_t(d)], d, v.x, v.y, d);
            break;
        case 51:
            set_from_to(v, v.x, v.y, d, v.to_x, v.to_y, d);
            break;
        default:
            break;
    }
    hex_screen_xy_checked(v.from_x, v.from_y, v.from_screen_x, v.from_screen_y);
    hex_screen_xy_checked(v.to_x, v.to_y, v.to_screen_x, v.to_screen_y);
    v.lean[1] = static_cast<int8_t>(vehicle_lean_at(v, v.from_x, v.from_y, v.from_dir));
    v.lean[2] = static_cast<int8_t>(vehicle_lean_at(v, v.to_x, v.to_y, v.to_dir));
    v.action_started = 0;
    v.last_action = static_cast<uint8_t>(v.action);
}

// The product is taken in 64 bits before dividing, which keeps the fraction. From 100 to 60 at
// progress 3 of 7: -120 / 7 truncates to -17, giving 83. Progress is not clamped, so a value above
// the duration lands beyond the end point.
int32_t anchor_between(int32_t from, int32_t to, int64_t progress, int64_t duration) {
    const int64_t d = std::max<int64_t>(1, duration);
    return static_cast<int32_t>(from + (int64_t(to) - from) * progress / d);
}

void vehicle_anchor(const tclovek& v, int32_t& x, int32_t& y, int32_t& dir36) {
    const int64_t p = v.action_progress;
    const int64_t n = std::max(1, v.action_duration);
    // A turn across north goes the short way.
    int32_t f = (v.from_dir % 6) * 6, t = (v.to_dir % 6) * 6;
    // Direction 5 is 30 and direction 0 is 0, so without the extra 36 the turn would sweep back
    // through all the others. From 5 to 0 now runs 30 to 36 and is at 33 halfway; the final modulo
    // turns 36 into 0.
    if (v.from_dir % 6 == 5 && v.to_dir % 6 == 0) t += 36;
    if (v.from_dir % 6 == 0 && v.to_dir % 6 == 5) f += 36;
    if (v.fire_kind == 12 && v.action == 39) {
        // The doubled duration stops action 39 halfway, and the added n starts action 40 there.
        // With points 0 and 40 and n = 10, action 39 ends at 40 * 10 / 20 = 20, and action 40,
        // running from 40 to 0, begins at 40 - 40 * 10 / 20 = 20.
        x = anchor_between(v.from_screen_x, v.to_screen_x, p, 2 * n);
        y = anchor_between(v.from_screen_y, v.to_screen_y, p, 2 * n);
    } else if (v.fire_kind == 12 && v.action == 40) {
        x = anchor_between(v.from_screen_x, v.to_screen_x, p + n, 2 * n);
        y = anchor_between(v.from_screen_y, v.to_screen_y, p + n, 2 * n);
    } else if (v.action == 0) {
        x = v.from_screen_x;
        y = v.from_screen_y;
    } else {
        x = anchor_between(v.from_screen_x, v.to_screen_x, p, n);
        y = anchor_between(v.from_screen_y, v.to_screen_y, p, n);
    }
    const int64_t facing = v.action == 0 ? f : (int64_t(t) - f) * p / n + f;
    dir36 = static_cast<int32_t>(((facing % 36) + 36) % 36);
}

namespace {

bool is_animal_class(int32_t c) { return c == 13 || c == 14 || c == 18 || c == 19 || c == 20 || c == 21; }

void hex_anchor(tclovek& u) { hex_screen_xy_checked(u.x, u.y, u.screen_x, u.screen_y); }

}  // namespace

void update_object_anchor(tclovek& u) {
    // A move not started yet (a world just read, before its first tick) starts from its hex.
    if (u.action_started && (u.kind == kind_person || u.kind == kind_vehicle)) {
        hex_anchor(u);
        return;
    }
    switch (u.kind) {
        case kind_person: {
            if (u.dying != 0) {
                hex_anchor(u);
                break;
            }
            int32_t progress = (u.action_progress < 1 && u.action != 0) ? 1 : u.action_progress;
            const int32_t sequence = person_stepped_sequence(u);
            // stepped_progress gets the progress less one, which is at least 0 while an action
            // runs because of the minimum of 1 above. A negative sequence means smooth movement.
            if (!is_animal_class(u.class_) && sequence >= 0) progress = stepped_progress(progress - 1, u.action_duration, sequence);
            u.screen_x = anchor_between(u.from_screen_x, u.to_screen_x, progress, u.action_duration);
            u.screen_y = anchor_between(u.from_screen_y, u.to_screen_y, progress, u.action_duration);
            break;
        }
        case kind_vehicle: {
            if (u.vehicle_type == vehicle_type_mastodont) {
                if (u.dying > 0) {
                    hex_anchor(u);
                } else {
                    u.screen_x = anchor_between(u.from_screen_x, u.to_screen_x, u.action_progress, u.action_duration);
                    u.screen_y = anchor_between(u.from_screen_y, u.to_screen_y, u.action_progress, u.action_duration);
                }
                break;
            }
            int32_t dir36 = 0;
            // A standing Behemoth takes its point and facing from its current hex and dir, not
            // from the from fields of its last move.
            if (u.vehicle_type == vehicle_type_behemoth && u.action == 0) {
                hex_anchor(u);
                dir36 = (u.dir % 6) * 6;
            } else {
                vehicle_anchor(u, u.screen_x, u.screen_y, dir36);
            }
            u.chassis_dir36 = static_cast<uint8_t>(dir36);
            if (u.vehicle_type != vehicle_type_behemoth) break;
            // Its mounts face with it, each turned by its own offset.
            for (size_t m = 1; m <= 8 && m < u.parts.size(); ++m) {
                const pjednotka mount = u.parts[m];
                // Skipping the vehicle itself keeps its own chassis_dir36 from being turned by an
                // offset.
                if (!mount || mount == &u) continue;
                // Offsets are in the same 36ths of a circle: facing 30 with offset 9 gives 39,
                // stored as 3. Adding 36 before the second modulo brings a negative sum back into
                // 0..35.
                mount->chassis_dir36 = static_cast<uint8_t>(((dir36 + mount->specs[0]) % 36 + 36) % 36);
            }
            break;
        }
        case kind_building:
        case kind_crate:
            hex_anchor(u);
            break;
        default:
            break;
    }
}

void update_object_anchors() {
    // The smaller of the two limits keeps the index within the unit table even if the highest id
    // is larger.
    const int32_t last = jednotky_max_id < max_units ? jednotky_max_id : max_units;
    for (int32_t id = 1; id <= last; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (u && u->placed) update_object_anchor(*u);
    }
}

void start_object_moves() {
    const int32_t last = jednotky_max_id < max_units ? jednotky_max_id : max_units;
    // The order by id is part of the result, since the moves draw from stream 4 one after another.
    for (int32_t id = 1; id <= last; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed) continue;
        if (u->kind == kind_vehicle) {
            start_vehicle_move(u);
            continue;
        }
        if (u->kind != kind_person) continue;
        // Caught per person, so one bad anim_state does not stop the units after it. That person's
        // flag stays set, and update_object_anchor keeps drawing it at its hex.
        try {
            start_person_move(u);
        } catch (const Exception& e) {
            log_write(log_channel_graphics, std::string("Person ") + std::to_string(id) + ": " + e.what());
        }
    }
}

}  // namespace vnta
