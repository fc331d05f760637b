/*
 * Picks a weapon's turret frame from the unit's aim and the frame it stands on, then adds the
 * turret and its muzzle flashes to the picture. draw_turret takes frame T and direction R from
 * turret_frame, reads that frame's anchors and writes the fire point back into the unit. Frame
 * numbers start at 1, and T below 1 stands for no turret. Weapons 8 and 48 add their anchor to the
 * fire point the unit already holds, which draw_vehicle sets to the weapon anchor before the call;
 * the later path overwrites it.
 */
#include "render/draw_turret.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/draw_people.hpp"
#include "render/graphics_sets.hpp"
#include "world/def_vehicles.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

namespace {

// The remainder of a negative number is negative or zero in C++, so 36 is added and the remainder
// taken again: -1 gives 35.
int32_t mod36(int32_t v) { return ((v % 36) + 36) % 36; }

int16_t frame16(int64_t f) { return static_cast<int16_t>(std::clamp<int64_t>(f, 0, 32767)); }

struct ttriple {
    int32_t x = 0, y = 0, depth = 0;
};

// Triples 1..count of a frame's anchors after the hot spot; zeros past the block or without a frame.
std::array<ttriple, 8> frame_triples(const TPicSet* set, int32_t frame, int32_t count) {
    std::array<ttriple, 8> out{};
    const TPic* pic = set && frame >= 1 && frame <= 65535 ? set->GetPic(static_cast<uint16_t>(frame)) : nullptr;
    if (!pic) return out;
    tanchor_cursor c = pic_anchor_points(*pic);
    pic->SkipAnchor(c);
    for (int32_t i = 1; i <= count && i < int32_t(out.size()); ++i) {
        int16_t a = 0, b = 0, d = 0;
        pic->NextAnchor3(c, a, b, d);
        out[size_t(i)] = {a, b, d};
    }
    return out;
}

const TPicSet* launch_set() {
    const auto it = shared_sets.find("efects\\missiles\\projektil_srock_start");
    return it == shared_sets.end() ? nullptr : it->second.set.get();
}

}  // namespace

const trecoiltable& recoil_offsets() {
    static const trecoiltable table = [] {
        trecoiltable t;
        for (int32_t k = 1; k <= 2; ++k) {
            for (int32_t i = 0; i < 36; ++i) {
                // Directions are 10 degrees apart, starting at 30: i = 6 gives 90 degrees, so for
                // k = 1 dx is -1 and dy is 0. Row 0 of the table stays zero.
                const double a = (2.0 * i + 6) * std::numbers::pi / 36;
                t.dx[size_t(k)][size_t(i)] = static_cast<int8_t>(-std::nearbyint(std::sin(a) * k));
                t.dy[size_t(k)][size_t(i)] = static_cast<int8_t>(std::nearbyint(std::cos(a) * k));
            }
        }
        return t;
    }();
    return table;
}

bool turret_turns(const tclovek& u) {
    if (u.kind == kind_building)
        return !(unit_building_kind(const_cast<pjednotka>(&u)) == b_bunker && u.occupant_count == 0 && !u.driver);
    if (u.kind == kind_vehicle) {
        if (u.control == 1 && !u.driver) return false;
        if (u.control == 2 && !u.remote_driver) return false;
    }
    return true;
}

void turret_frame(const tclovek& u, int32_t weapon, int32_t b, int32_t o, int32_t& T, int32_t& R) {
    // Both are reset first, so a weapon out of range or a rotate type without a case leaves -1: no
    // turret frame and no recoil.
    T = -1;
    R = -1;
    if (weapon < 1 || weapon > def_weapons_last) return;
    const tdefweapon& w = def_vehicles.weapons[size_t(weapon)];
    const int32_t wd = mod36(u.aim_dir);
    switch (w.rotate_type) {
        case rotate_firm:
            T = b;
            R = u.chassis_dir36 % 36;
            break;
        case rotate_limited:
            if (u.kind == kind_building) {
                T = wd + 1;
                R = wd;
            } else {
                R = mod36(u.chassis_dir36 + 36 + wd);
                T = R + 1;
                // On a tilted chassis the turret frames lie five apart for each chassis frame: b =
                // 38 and wd = 1 give 5 + 39 + 1 = 45.
                if (b > 36) T = (b - 37) * 5 + 39 + wd;
            }
            if (u.attack_anim != 0) {
                if (w.discharge_type == discharge_r2 && animation_frame_counter % 2 != 0) T += 216;
                if (w.discharge_type == discharge_r3) {
                    const int32_t k = animation_frame_counter % 3;
                    if (k == 0) T += 216;
                    else if (k == 1) T += 432;
                }
            }
            break;
        case rotate_free:
            R = mod36(wd + o + 36);
            T = R + 1;
            if (b > 36) {
                // Undoes chassis_frame_of: k is the hex facing and j the size of the tilt, 1 to 3.
                // A negative tilt (b > 54) counts as a positive one facing the other way, hence k
                // + 3. Tilt 1 keeps the level frame. b = 63 gives k = 5 and j = 2, so T = R + 253.
                int32_t k = (b - 37) % 6;
                if (b > 54) k = (k + 3) % 6;
                const int32_t j = ((b - 37) % 18) / 6 + 1;
                if (j >= 2) T = R + 73 + 36 * k;
            }
            break;
        case rotate_free_gyro:
            if (o == 0) {
                T = wd + 1;
                R = wd;
            } else {
                R = mod36(wd + o + 36);
                T = R + 1;
            }
            break;
        case rotate_rotate:
            T = turret_turns(u) ? int32_t((game_tick / 2) % 36) + 1 : 1;
            R = wd;
            break;
        default: break;
    }
}

void draw_turret(TRegPic* picture, int32_t x, int32_t y, int32_t offset, const uint16_t* palette, int32_t base_frame,
                 int32_t chassis, int32_t weapon, tclovek& u, int32_t depth) {
    if (!picture || weapon < 2 || weapon > def_weapons_last) return;
    const tdefweapon& w = def_vehicles.weapons[size_t(weapon)];
    u.screen_pos_tick = static_cast<int32_t>(game_tick);
    int32_t T = -1, R = -1;
    turret_frame(u, weapon, base_frame, offset, T, R);
    if (w.modify_chassis) {
        // These sets are indexed by weapon and chassis, so both are checked first. The fire point
        // stays as the caller left it.
        if (chassis < 0 || chassis > 100 || size_t(weapon) >= chassis_weapon_sets.size()) return;
        const tgraphicset& g = chassis_weapon_sets[size_t(weapon)][size_t(chassis)];
        if (g.loaded() && T >= 1) picture->AddPart(x, y, depth, g.set.get(), frame16(T), palette);
        return;
    }
    const tgraphicset& g = weapon_sets[size_t(weapon)];
    if (!g.loaded()) return;
    const TPicSet* set = g.set.get();
    if (weapon == 13) {
        depth -= 40;
        y += 40;
    }
    if (weapon == 49) T += int32_t((game_tick / 8) % 3) * 72;
    // A frame below 1 (the turrets that do not turn) draws no turret; its fire point is the anchor.
    const bool shown = T >= 1;
    if (weapon == 8 || weapon == 48) {
        const auto t = frame_triples(shown ? set : nullptr, T, 2);
        u.fire_x += t[1].x;
        u.fire_y += t[1].y;
        u.fire_depth += t[1].depth;
        if (shown) picture->AddPart(x, y, depth, set, frame16(T), palette);
        if (u.action == 55) {
            // The first fifth of the action keeps to the first six launch frames; after it the two
            // groups of six alternate every four ticks. F = 13 with q = 1 gives 2 + 6 + 1 = 9.
            const int32_t q = u.action_progress > u.action_duration / 5 ? int32_t((game_tick / 4) % 2) : 0;
            const int32_t F = u.kind == kind_building ? mod36(u.aim_dir) : u.chassis_dir36 % 36;
            picture->AddPart(x + t[2].x, y + t[2].y, -(t[2].depth + depth), launch_set(), frame16(F / 6 + q * 6 + 1),
                             nullptr);
        }
        return;
    }
    const tdefattack& attack = w.attack;
    const int32_t a0 = attack.anim[1], a1 = attack.anim[2], a2 = attack.anim[3];
    const int32_t firing = u.attack_anim;
    // Recoil shows at firing step 1 only, and the test on R keeps -1 from indexing the table.
    const bool recoil = w.has_attack && a0 != 0 && a1 == 2 && firing == 1 && R >= 0 && R < 36;
    if (shown) {
        const trecoiltable& r = recoil_offsets();
        picture->AddPart(recoil ? x + r.dx[1][size_t(R)] : x, recoil ? y + r.dy[1][size_t(R)] : y, depth, set,
                         frame16(T), palette);
    }
    const bool k6 = w.discharge_type == discharge_k6;
    const auto t = frame_triples(shown ? set : nullptr, T, 7);
    u.fire_x = x + t[1].x;
    u.fire_y = y + t[1].y;
    u.fire_depth = depth + t[1].depth;
    if (!w.has_attack || a0 == 0 || firing == 0) return;
    // Spinning barrels fire from each of the six in turn.
    const size_t first = k6 ? size_t((game_tick / 2) % 6 + 1) : 1;
    const ttriple t1 = t[first], t2 = t[first + 1];
    draw_muzzle_flash(picture, x + t1.x, y + t1.y, a2, firing, R, a1, t1.depth + depth);
    // a0 sets the number of flashes: 1 at t1, 2 adds t2, and 3 adds one midway between them as
    // well.
    if (a0 == 3) {
        draw_muzzle_flash(picture, x + (t1.x + t2.x) / 2, y + (t1.y + t2.y) / 2, a2, firing, R, a1,
                          (t1.depth + t2.depth) / 2 + depth);
    }
    if (a0 >= 2) draw_muzzle_flash(picture, x + t2.x, y + t2.y, a2, firing, R, a1, t2.depth + depth);
}

}  // namespace vnta
