/*
 * Assembles a vehicle's picture from separate parts, most of them placed by anchors stored in
 * another part's frame. draw_vehicle_picture picks one of three drawing paths by vehicle type. The
 * common path first has vehicle_frame turn the record's action progress into frames, tilt, bumps
 * and track phase, then adds shadow, wheels, chassis, head, engine, control and weapon, and writes
 * the fire point before it calls draw_turret. init_vehicle_bumps must have run before, since the
 * bump table is all zeros until then and no wheel would shake.
 */
#include "render/draw_vehicles.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "base/log_channels.hpp"
#include "base/random_streams.hpp"
#include "render/draw_people.hpp"
#include "render/draw_turret.hpp"
#include "render/graphics_sets.hpp"
#include "render/object_drawing.hpp"
#include "sim/object_moves.hpp"
#include "sim/unit_stats.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

std::array<uint8_t, 256> vehicle_bumps{};

namespace {

int32_t mod36(int64_t v) { return static_cast<int32_t>(((v % 36) + 36) % 36); }
int16_t frame16(int64_t f) { return static_cast<int16_t>(std::clamp<int64_t>(f, 0, 32767)); }
int32_t round_even(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

struct ttriple {
    int32_t x = 0, y = 0, depth = 0;
    bool zero() const { return x == 0 && y == 0 && depth == 0; }
};

const TPic* frame_of(const TPicSet* set, int32_t frame) {
    if (!set || !set->loaded || frame < 1 || frame > 65535) return nullptr;
    return set->GetPic(static_cast<uint16_t>(frame));
}

// Triples 1..N of a frame after its hot spot; false when the frame or its anchor block is missing.
template <size_t N>
bool frame_triples(const TPicSet* set, int32_t frame, std::array<ttriple, N>& out) {
    // Cleared first, so a failed call leaves zeros; draw_mastodont ignores the result and relies
    // on that.
    out = {};
    const TPic* pic = frame_of(set, frame);
    if (!pic || pic->anchor_length <= 0) return false;
    tanchor_cursor c = pic_anchor_points(*pic);
    pic->SkipAnchor(c);
    for (size_t i = 1; i < N; ++i) {
        int16_t a = 0, b = 0, d = 0;
        pic->NextAnchor3(c, a, b, d);
        out[i] = {a, b, d};
    }
    return true;
}

const TPicSet* set_of(const tgraphicset* g) { return g ? g->set.get() : nullptr; }
std::string set_name(const TPicSet* s) { return s ? s->file_name : std::string(); }

void log_anchor(const char* what, const TPicSet* set, int32_t frame) {
    log_write(log_channel_graphics, std::string(what) + set_name(set) + " pic:" + std::to_string(frame - 1));
}

bool attacking(const tclovek& p) {
    return p.aiming != 0 || (p.attack_cooldown > 0 && (p.action == 0 || p.action == 9));
}

// The hover chassis's idle counter, the third value of ANIM_STATES: the record's arrival_tick,
// which the core sets to 1 when a hovercraft comes to rest or rises (action 12), counts up while
// it idles and clears when it lands (action 13). (`amount`, the second value, counts a remote
// vehicle's ticks out of contact.)
int32_t anim_phase(const tclovek& v) { return v.arrival_tick; }

const tdefchassis* chassis_def(const tclovek& v) {
    return v.chassis >= 1 && v.chassis <= def_chassis_last ? &def_vehicles.chassis[v.chassis] : nullptr;
}

const tgraphicset* head_set_of(const tclovek& p) {
    if (p.sex >= person_sexes || p.color_digit >= head_types) return nullptr;
    return &person_head_sets[p.sex][p.color_digit];
}

// Frame of an animated part: kind 1 the chassis frame, 2 and 3 cycling blocks of 72.
int32_t animated_frame(int32_t kind, int32_t C, int64_t u, int32_t q) {
    q = std::max(1, q);  // a period below 1 (a definition fault) counts as 1
    // Callers draw nothing for frame 0, the result for a kind without a case. Kind 3 with C = 10,
    // u = 25 and q = 10 gives 10 + 2 * 72 = 154.
    switch (kind) {
        case 1: return C;
        case 2: return C + int32_t((u / q) % 2) * 72;
        case 3: return C + int32_t((u / q) % 3) * 72;
        default: return 0;
    }
}

}  // namespace

void init_vehicle_bumps() {
    // v carries over from entry to entry, and a pass flips 1.1 bits on average (6 * 0.15 + 2 *
    // 0.1), so neighbouring entries are much alike and a wheel tends to keep its state for several
    // entries. The number of draws and their order fix the table.
    int32_t v = random_stream_17(256);
    for (uint8_t& entry : vehicle_bumps) {
        for (int32_t bit = 0; bit < 8; ++bit)
            if (random_stream_17(100) < (bit < 6 ? 15 : 10)) v ^= 1 << bit;
        entry = static_cast<uint8_t>(v);
    }
}

int32_t chassis_frame_of(int32_t k, int32_t lean) {
    k = mod36(k);
    lean = std::clamp(lean, -3, 3);
    if (k % 6 != 0 || lean == 0) return k + 1;
    // k = 12 with lean -2 gives 55 + 6 + 2 = 63. turret_frame takes the facing and the tilt back
    // out of this number, so the two must change together.
    return lean > 0 ? 37 + (lean - 1) * 6 + k / 6 : 55 + (-lean - 1) * 6 + k / 6;
}

tvehicleframe vehicle_frame(const tclovek& v) {
    tvehicleframe o;
    const int64_t p = v.action_progress;
    const int64_t n = std::max(1, v.action_duration);
    // 1. A turn across north goes the short way.
    int32_t f = (v.from_dir % 6) * 6, t = (v.to_dir % 6) * 6;
    // From 5 to 0 gives 30 to 36, one step of 60 degrees, instead of 30 down to 0. The head facing
    // below goes through mod36, which turns 36 into 0.
    if (v.from_dir % 6 == 5 && v.to_dir % 6 == 0) t += 36;
    if (v.from_dir % 6 == 0 && v.to_dir % 6 == 5) f += 36;
    o.from36 = f;
    o.to36 = t;
    // 2. The point and the chassis facing, as the tick placed them (sim/object_moves).
    vehicle_anchor(v, o.screen_x, o.screen_y, o.chassis_dir36);
    // 3. The tilt between the two ends of the action.
    const int32_t from_lean = v.lean[1], to_lean = v.lean[2];
    // The extra 1 splits a rising tilt into equal stretches, and the wheels take each new step one
    // stretch before the chassis. From 0 to 2, l runs 0, 1, 2 and reaches 3 at the end: the
    // chassis shows 0, 0, 1, 2 and the wheels 0, 1, 2, 2. With equal leans the two corrections
    // below cancel the extra 1 at p = n.
    const int32_t l = v.action == 0 ? from_lean : static_cast<int32_t>((to_lean - from_lean + 1) * p / n + from_lean);
    o.lean = l == from_lean ? l : l - 1;
    o.wheel_lean = l == to_lean + 1 ? l - 1 : l;
    // 4. Bumps: the table entry moves on by one per tenth of a step.
    if (v.move_class >= 1 && v.move_class <= 3) {
        // Actions 1 to 6 walk ten entries along the table from the start in anim_values[0],
        // wrapping at 256: start 250 at seven tenths reads entry 1. Other actions hold the start
        // entry.
        const int64_t N = (v.action >= 1 && v.action <= 6) ? p * 10 / n + v.anim_values[0] : v.anim_values[0];
        o.bumps = vehicle_bumps[size_t(((N % 256) + 256) % 256)];
        // The tip is added after wheel_lean is set, so the wheels keep their own tilt.
        if (v.move_class == 1 && (o.bumps & 0x40) && o.lean < 3) ++o.lean;
    }
    // 5. The driver's head turns twice as fast as the chassis.
    o.driver_dir36 = 2 * p > n ? mod36(t) : mod36((t - f) * 2 * p / n + f);
    // 6. Frames.
    o.chassis_frame = chassis_frame_of(o.chassis_dir36, o.lean);
    o.wheel_frame = chassis_frame_of(o.chassis_dir36, o.wheel_lean);
    o.flag_frame = o.chassis_dir36 + 1;
    // 8. The track phase and the sway of the working actions.
    const double r = double(p) / double(n);
    switch (v.action) {
        // The phase goes through its three values three times per action, and the next case runs
        // them backwards: r = 0.2 rounds to 2, giving 2 here and 0 there.
        case 1: case 2: case 3: case 10: case 39: o.track_phase = round_even(r * 9) % 3; break;
        case 4: case 5: case 6: case 40: o.track_phase = 2 - round_even(r * 9) % 3; break;
        case 25: case 51: o.track_phase = round_even(r * (v.footprint_kind == 3 ? 27 : 36)) % 3; break;
        case 19: case 20: {
            // Both counters are folded into a triangle: a climbs from 0 to 20 and back in 80
            // ticks, and the sway swings between -2 and 2 in 64. At tick 50, a is 40 - 25 = 15 and
            // the sway is 0.
            int32_t a = int32_t((game_tick / 2) % 40);
            if (a >= 20) a = 40 - a;
            int32_t s = int32_t((game_tick / 8) % 8);
            if (s >= 4) s = 8 - s;
            o.lift = a;
            o.sway = s - 2;
            break;
        }
        default: break;
    }
    o.track_phase = ((o.track_phase % 3) + 3) % 3;
    // 9.
    o.moving = v.action != 0 || anim_phase(v) != 0;
    return o;
}

void draw_wheel(TRegPic* picture, int32_t x, int32_t y, int32_t z, int32_t w, const tvehicleframe& o, int32_t S) {
    if (!picture || w < 1 || w > def_wheels_last) return;
    int32_t frame = 0;
    switch (def_vehicles.wheels[size_t(w)].kind) {
        case wheel_kind_wheel: frame = o.flag_frame + o.track_phase * 36; break;
        case wheel_kind_track: frame = o.wheel_frame + o.track_phase * 72; break;
        // draw_vehicle passes 0 here unless the move class is 5 or 6, and frame 0 draws no wheel.
        case wheel_kind_special: frame = S; break;
        case wheel_kind_hover: frame = o.wheel_frame + (o.moving ? (animation_frame_counter % 3) * 72 : 0); break;
        default: frame = 0; break;
    }
    const tgraphicset& g = wheel_sets[size_t(w)];
    std::array<ttriple, 2> t;
    if (!frame_triples(g.set.get(), frame, t)) return;
    if (t[1].zero()) log_anchor("kulicka kolecka: ", g.set.get(), frame);
    picture->AddPart(x - t[1].x, y - t[1].y, z - t[1].depth, g.set.get(), frame16(frame), g.palette.get());
}

void draw_vehicle(pjednotka u, TRegPic* picture) {
    if (!u || !picture) return;
    tclovek& v = *u;
    const tdefchassis* def = chassis_def(v);
    if (!def) return;
    const tvehicleframe o = vehicle_frame(v);
    const int32_t C = o.chassis_frame, W = o.wheel_frame, K = o.flag_frame;
    const int64_t p = v.action_progress, n = std::max(1, v.action_duration);
    const tgraphicset& chassis = chassis_sets[v.chassis];
    const TPicSet* cset = chassis.set.get();
    // 7. Anchors: driver head, weapon, wheels 1..6, control. A frame without them draws nothing.
    std::array<ttriple, 10> a;
    if (!frame_triples(cset, C, a)) return;
    // A reference, so the lift below moves both the fire point and the turret.
    ttriple& weapon_anchor = a[2];
    if (v.action == 19 || v.action == 20) {
        if (v.weapon == 13) {
            weapon_anchor.depth += o.lift;
            weapon_anchor.y -= o.lift;
        }
    }
    // 10. Bumps lift single wheels.
    if (v.move_class >= 1 && v.move_class <= 3)
        for (size_t k = 0; k < 6; ++k)
            if (o.bumps & (1 << k)) a[3 + k].y += 1;
    int32_t x = o.screen_x, y = o.screen_y, z = 34;
    // 11. Special wheels raise or lower the body by the stage of the wheels.
    int32_t S = 0;
    if (v.move_class == 5 || v.move_class == 6) {
        const double r = double(p) / double(n);
        // k is the stage of the wheels: class 5 rests at 6 and class 6 at 1. Action 10 passes
        // through 2 to 5, upwards for class 5 and downwards for class 6, the clamp keeping it off
        // the two rest stages. At r = 0.5 both round 3.5 to stage 4.
        int32_t k = v.move_class == 5 ? 6 : 1;
        if (v.action == 10) k = std::clamp(round_even((v.move_class == 5 ? r : 1 - r) * 7), 2, 5);
        switch (k) {
            case 1: S = o.track_phase * 72 + W; break;
            case 2: S = W; break;
            case 3: S = W + 216; break;
            case 4: S = W + 288; break;
            default: {
                S = o.chassis_dir36 + 361;
                if (k == 6) {
                    const int32_t q = round_even(r * 6) % 6;
                    const int32_t act = v.action;
                    if ((act >= 1 && act <= 3) || act == 39) S += q * 36;
                    else if ((act >= 4 && act <= 6) || act == 40) S += (5 - q) * 36;
                }
                break;
            }
        }
        const int32_t first = def->wheel_count >= 1 ? def->wheels[1] : 0;
        const TPicSet* wset = first >= 1 && first <= def_wheels_last ? wheel_sets[size_t(first)].set.get() : nullptr;
        std::array<ttriple, 2> ts, tw;
        if (!frame_triples(wset, S, ts) || !frame_triples(wset, W, tw)) return;
        // The body moves by as much as the first wheel's anchor differs between frames S and W.
        // draw_wheel subtracts the anchor of S again, so wheels of that type keep their place on
        // the screen while the body rises or sinks.
        x += ts[1].x - tw[1].x;
        y += ts[1].y - tw[1].y;
        z += ts[1].depth - tw[1].depth + 1;
    }
    const TPicSet* shadow = chassis.companion.get();
    // 12. A hovering chassis floats above its ground shadow.
    if (v.move_class == 7) {
        const int32_t ph = anim_phase(v);
        const double r = double(p) / double(n);
        int32_t L = 0;
        // Idle hovering bobs 2 pixels around a height of 16, over a cycle of 80 counts: ph = 20
        // gives 18. Action 12 climbs from 0 to 16 and action 13 sinks back.
        if (ph > 0 && (v.action == 0 || v.action == 9)) L = round_even(std::sin(ph / 40.0 * std::numbers::pi) * 2) + 16;
        else if (v.action == 12) L = round_even(16.0 * r);
        else if (ph > 0 && v.action == 13) L = round_even((1 - r) * 16);
        else L = ph > 0 ? 16 : 0;
        // The ground shadow is placed from the unraised y, so it must be added before L is taken
        // off. At L = 16 it lies 5 pixels right and 2 up, with 24 more depth.
        picture->AddPart(x + round_even(0.3 * L), y + round_even(-0.1 * L), z + 2 + round_even(1.5 * L), shadow,
                         frame16(C), nullptr);
        y -= L;
        z += L / 2;
    }
    // 13. The parts.
    picture->AddPart(x, y, z + 2, shadow, frame16(C), nullptr);
    const int32_t wheels = std::min(def->wheel_count, 6);
    for (int32_t i = 1; i <= wheels; ++i) {
        const ttriple& t = a[size_t(2 + i)];
        if (t.zero()) log_anchor("kulicka pro kolecka: ", cset, C);
        draw_wheel(picture, x + t.x, y + t.y, z + t.depth, def->wheels[size_t(i)], o, S);
    }
    picture->AddPart(x, y, z, cset, frame16(C), v.chassis_palette.get());
    if (v.control == 1 && v.driver) {
        const ttriple& h = a[1];
        if (h.zero()) log_anchor("kulicka pro hlavicku: ", cset, C);
        picture->AddPart(x + h.x, y + h.y, z + h.depth, set_of(head_set_of(*v.driver)), frame16(o.driver_dir36 + 1),
                         v.driver->head_palette.get());
    }
    if (v.engine >= 1 && v.engine <= 3) {
        // anim_engine holds the animation kind at the engine number and its period three slots
        // later. The id shifts the clock, so vehicles with different ids need not animate in step.
        const tgraphicset& e = engine_sets[v.chassis][v.engine];
        int32_t frame = 0;
        if ((v.chassis == 2 || v.chassis == 3) && v.weapon == 12 && v.engine == 2) frame = C + 72;
        else
            frame = animated_frame(def->anim_engine[v.engine], C, int64_t(game_tick) + v.id + v.engine,
                                   def->anim_engine[size_t(v.engine) + 3]);
        if (frame >= 1) picture->AddPart(x, y, z, e.set.get(), frame16(frame), v.engine_palette.get());
    }
    if (v.control >= 1 && v.control <= 5) {
        const tgraphicset& c = control_sets[v.chassis][v.control];
        const int32_t kind = def->anim_control[v.control];
        const int32_t q = std::max(1, def->anim_control[size_t(v.control) + 5]);
        const int64_t uu = int64_t(game_tick) + v.id + v.chassis;
        if (kind == 36) {
            const bool operated = v.remote_driver && is_remote_operator(v.remote_driver);
            // Control 2 stands still on frame 1 unless a remote operator runs it. Otherwise the
            // frame counts down from 36 to 1 as the clock advances: uu / q plus the facing at 40
            // gives 36 - 4 = 32.
            const int32_t frame = v.control == 2 && !operated ? 1 : 36 - mod36(uu / q + o.chassis_dir36);
            const ttriple& t = a[9];
            picture->AddPart(x + t.x, y + t.y, z + t.depth, c.set.get(), frame16(frame), v.control_palette.get());
        } else {
            const int32_t frame = animated_frame(kind, C, uu, q);
            if (frame >= 1) picture->AddPart(x, y, z, c.set.get(), frame16(frame), v.control_palette.get());
        }
        // The second control picture of the remote control of nation 2 sits in the first slot.
        if (v.control == 2 && def->nation == 2)
            picture->AddPart(x, y, z, control_sets[v.chassis][1].set.get(), frame16(C), v.control_palette.get());
    }
    // Set before the returns below, so a vehicle without a turret still has a fire point, and
    // draw_turret has a base to add to for weapons 8 and 48.
    v.fire_x = x + weapon_anchor.x;
    v.fire_y = y + weapon_anchor.y;
    v.fire_depth = z + weapon_anchor.depth;
    if (v.nerla_flag) {
        const auto it = shared_sets.find("misc\\vlajka-nerla");
        if (it != shared_sets.end())
            picture->AddPart(x, y, z + weapon_anchor.depth, it->second.set.get(), frame16(K), it->second.palette.get());
    }
    const bool modify = v.weapon >= 1 && v.weapon <= def_weapons_last && def_vehicles.weapons[v.weapon].modify_chassis;
    // Weapon 0 and weapons that modify the chassis take frame C at the body's own point, and the
    // return keeps them from draw_turret.
    if (v.weapon == 0 || modify) {
        if (size_t(v.weapon) < chassis_weapon_sets.size())
            picture->AddPart(x, y, z, chassis_weapon_sets[v.weapon][v.chassis].set.get(), frame16(C),
                             v.weapon_palette.get());
        return;
    }
    if (weapon_anchor.zero()) log_anchor("kulicka pro zbran: ", cset, C);
    draw_turret(picture, x + weapon_anchor.x, y + weapon_anchor.y, o.sway, v.weapon_palette.get(), C, v.chassis,
                v.weapon, v, z + weapon_anchor.depth);
}

void draw_behemoth(pjednotka u, TRegPic* picture) {
    if (!u || !picture) return;
    tclovek& v = *u;
    if (!chassis_def(v)) return;
    // Its anchor and chassis facing, and its mounts' facings, are the tick's (sim/object_moves).
    const int64_t p = v.action_progress, n = std::max(1, v.action_duration);
    // Action 57 raises the body from 0 to 5 pixels in whole steps; in other actions it stays at 5.
    // The shadow keeps y, while the chassis and the weapons take e off y and add it to their
    // depth.
    const int32_t e = v.action == 57 ? static_cast<int32_t>(p * 5 / n) : 5;
    const int32_t K = v.chassis_dir36 + 1;
    const tgraphicset& chassis = chassis_sets[v.chassis];
    std::array<ttriple, 8> t;  // triple 0 after the skipped pair is t[1]
    if (!frame_triples(chassis.set.get(), K, t)) return;
    const int32_t x = v.screen_x, y = v.screen_y;
    picture->AddPart(x, y, 34, chassis.companion.get(), frame16(K), nullptr);
    picture->AddPart(x, y - e, e + 32, chassis.set.get(), frame16(K), v.chassis_palette.get());
    const ttriple& t0 = t[1];
    v.fire_x = x + t0.x;
    v.fire_y = y - e + t0.y;
    v.fire_depth = t0.depth + e + 32;
    draw_turret(picture, x + t0.x, y - e + t0.y, 0, v.weapon_palette.get(), K, v.chassis, v.weapon, v,
                t0.depth + e + 32);
    for (size_t m = 1; m <= 8 && m < v.parts.size(); ++m) {
        const pjednotka mount = v.parts[m];
        if (!mount || mount == u) continue;
        int32_t mx = x, my = y - e, md = e + 32;
        // The frame has anchors for six mounts, in t[2] to t[7]; mounts 7 and 8 sit at the body's
        // own point.
        if (m <= 6) {
            mx = x + t[m + 1].x;
            my = y - e + t[m + 1].y;
            md = t[m + 1].depth + e + 32;
        }
        // Aim, weapon and palette come from the mount's own record, the base frame and chassis
        // number from the carrier's.
        draw_turret(picture, mx, my, 0, mount->weapon_palette.get(), K, v.chassis, mount->weapon, *mount, md);
    }
}

void draw_mastodont(pjednotka u, TRegPic* picture) {
    if (!u || !picture) return;
    tclovek& v = *u;
    if (!chassis_def(v)) return;
    const tgraphicset& chassis = chassis_sets[v.chassis];
    const int32_t facing = v.dir % 6;
    if (v.dying > 0) {
        const size_t back = v.move_step < 6 ? v.move_step : 6;
        int32_t bx = 0, by = 0;
        hex_screen_xy_checked(v.x - hex_dx[back], v.y - hex_dy[back], bx, by);
        // A facing has 89 frames, and dying uses the last 15, one for every three counts, with the
        // final one held: facing 1 at dying 10 gives 89 + 74 + 4 = 167.
        const int32_t frame = facing * 89 + 74 + std::min(15, (v.dying - 1) / 3 + 1);
        picture->AddPart(bx, by, 32, chassis.companion.get(), frame16(frame), nullptr);
        picture->AddPart(bx, by, 32, chassis.set.get(), frame16(frame), v.chassis_palette.get());
        return;
    }
    const int32_t duration = std::max(1, v.action_duration);
    const int32_t p1 = std::max(1, v.action_progress) - 1;
    int32_t D = v.from_dir % 6, F = 1;
    // D is captured by reference, so action 11 has to set it before it calls seq. The added 1
    // makes the result a frame counted from 1.
    const auto seq = [&](int32_t s) { return sequence_frame(p1, s, duration, D) + 1; };
    switch (v.action) {
        case 0: case 9: D = facing; break;
        case 1: case 2: case 3: case 4: case 5: case 6: F = seq(v.anim_values[1] ? 23 : 24); break;
        case 7: case 33: F = seq(26); break;
        case 8: case 34: F = seq(25); break;
        case 11: {
            D = facing;
            static constexpr int32_t by_state[6] = {38, 37, 40, 42, 41, 39};  // states 9..14
            // Index 0 is state 9, so state 11 plays sequence 40; states outside the range keep
            // frame 1.
            if (v.anim_state >= 9 && v.anim_state <= 14) F = seq(by_state[v.anim_state - 9]);
            break;
        }
        default: break;
    }
    const int32_t x = v.screen_x, y = v.screen_y;
    const int32_t frame = D * 89 + F;
    picture->AddPart(x, y, 32, chassis.companion.get(), frame16(frame), nullptr);
    picture->AddPart(x, y, 32, chassis.set.get(), frame16(frame), v.chassis_palette.get());
    v.fire_x = x;
    v.fire_y = y - 40;
    v.fire_depth = 72;
    tclovek* rider = v.driver;
    if (!rider || v.control < 1 || v.control > 5) return;
    const tgraphicset& c = control_sets[v.chassis][v.control];
    picture->AddPart(x, y, 34, c.set.get(), frame16(frame), v.control_palette.get());
    std::array<ttriple, 2> seat;
    frame_triples(c.set.get(), frame, seat);
    const ttriple& s = seat[1];
    const bool firing = attacking(*rider);
    const int32_t wd = mod36(rider->aim_dir);
    // The six facings take 6 * 89 = 534 frames, so the 36 rider frames start at 535 and the 36
    // firing ones at 571.
    const int32_t Q = wd + (firing ? 571 : 535);
    picture->AddPart(x + s.x, y + s.y, s.depth + 34, c.set.get(), frame16(Q), v.control_palette.get());
    std::array<ttriple, 3> r;
    frame_triples(c.set.get(), Q, r);
    const ttriple &head = r[1], &shot = r[2];
    // The head hangs on the rider's frame and the rider on the seat, so both offsets add up; the
    // muzzle flash does the same with the second anchor.
    picture->AddPart(x + s.x + head.x, y + s.y + head.y, s.depth + head.depth + 34, set_of(head_set_of(*rider)),
                     frame16(wd + 1), rider->head_palette.get());
    if (!firing) return;
    const tdefattack* attack = class_attack(rider);
    draw_muzzle_flash(picture, x + s.x + shot.x, y + s.y + shot.y, attack ? attack->anim[3] : 0, rider->attack_anim, wd,
                      attack ? attack->anim[2] : 0, s.depth + shot.depth + 34);
}

void draw_vehicle_picture(pjednotka u, TRegPic* picture) {
    if (!u || !picture || u->chassis < 1 || u->chassis > def_chassis_last) return;
    switch (u->vehicle_type) {
        case vehicle_type_mastodont: draw_mastodont(u, picture); break;
        case vehicle_type_behemoth: draw_behemoth(u, picture); break;
        default: draw_vehicle(u, picture); break;
    }
}

}  // namespace vnta
