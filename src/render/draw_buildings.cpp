/*
 * Draws a building as a stack of picture parts chosen from its health, action and occupants. The
 * unit is first reduced to a tbuildingstate, which selects an animation frame, the phase; that
 * phase picks both the base pictures and the list of timed layers drawn over them. Extensions take
 * the same path with their own type, facing and hex but the main unit's health and action. Armoury
 * soldiers get muzzle flashes at points from firing_slots, which init_firing_slots must fill
 * beforehand and whose used marks are rebuilt on each draw. Drawing also writes the unit's fire
 * point.
 */
#include "render/draw_buildings.hpp"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/log_channels.hpp"
#include "render/draw_people.hpp"
#include "render/draw_turret.hpp"
#include "render/graphics_sets.hpp"
#include "sim/base_rules.hpp"
#include "sim/unit_stats.hpp"
#include "world/def_buildings.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {

tfiringslottable firing_slots;

namespace {

// Wraps negative values too: -5 gives 31.
int32_t mod36(int64_t v) { return static_cast<int32_t>(((v % 36) + 36) % 36); }
int16_t frame16(int64_t f) { return static_cast<int16_t>(std::clamp<int64_t>(f, 0, 32767)); }

struct tcentre {
    int8_t x, y;
    // Slots in use, 24 to 38 here. A row of the point table needs room for the centre, these slots
    // and at least one (0, 0) entry after them.
    int32_t count;
};
// Centre and slot count of each group and facing.
constexpr tcentre centres[firing_slot_groups][6] = {
    {{0, -23, 30}, {-3, -27, 32}, {2, -30, 31}, {3, -29, 31}, {2, -23, 33}, {4, -27, 33}},
    {{-2, -42, 24}, {-1, -40, 26}, {-1, -36, 27}, {-1, -38, 30}, {-1, -37, 27}, {-1, -36, 28}},
    {{-2, -24, 38}, {-8, -21, 35}, {1, -33, 37}, {2, -31, 33}, {4, -24, 35}, {3, -19, 29}},
    {{-3, -25, 26}, {0, -25, 28}, {-4, -29, 31}, {0, -31, 30}, {-3, -30, 33}, {1, -24, 32}},
    {{-4, -18, 32}, {2, -19, 31}, {0, -20, 32}, {0, -18, 32}, {-2, -15, 35}, {1, -18, 33}},
    {{-2, -20, 30}, {-1, -25, 29}, {-1, -25, 33}, {1, -26, 33}, {-1, -27, 31}, {0, -27, 29}},
};
// Group 0, facing 0, slots 1..30.
constexpr tslotpoint first_row[30] = {
    {11, 7},    {29, -3},   {38, -16},  {38, -31},  {41, -23},  {35, -11},  {21, 4},    {-39, -13},
    {-42, -24}, {-37, -32}, {-32, -38}, {-26, -44}, {-21, -49}, {-11, -52}, {-4, -52},  {-23, -7},
    {-9, 1},    {-21, -3},  {-16, -3},  {-30, -6},  {25, -56},  {34, -52},  {10, -51},  {11, 0},
    {10, 10},   {44, -27},  {-7, -48},  {0, -53},   {-36, -18}, {-44, -19},
};

// Our own data: apart from the centres, the counts and group 0's first row, the slot points are
// not known, so they are placed by this rule: slot i of n lies on the walls' outline round the
// centre, an ellipse of radii 40 and 24 pixels at the angle 360 * (i - 1) / n degrees (every
// second slot on an inner ellipse of 30 and 17 so that neighbours do not stand in one line),
// rounded halves to even and kept within x -59..56 and y -69..31. A point that falls on (0, 0)
// or on the centre moves one pixel up.
tslotpoint authored_point(const tcentre& c, int32_t i) {
    // Screen y grows downwards, so the angle runs clockwise from the right. For centre (-2, -42)
    // with 24 slots, slot 7 is at 90 degrees on the outer ellipse: (-2, -18). Slot 2, at 15
    // degrees on the inner one, is (27, -38).
    const double a = 2 * std::numbers::pi * (i - 1) / c.count;
    const bool inner = i % 2 == 0;
    int32_t x = c.x + static_cast<int32_t>(std::nearbyint((inner ? 30 : 40) * std::cos(a)));
    int32_t y = c.y + static_cast<int32_t>(std::nearbyint((inner ? 17 : 24) * std::sin(a)));
    x = std::clamp(x, -59, 56);
    y = std::clamp(y, -69, 31);
    // (0, 0) would be read as the end of the row by init_firing_slots, and a point on the centre
    // would have no direction.
    if ((x == 0 && y == 0) || (x == c.x && y == c.y)) --y;
    return {static_cast<int8_t>(x), static_cast<int8_t>(y)};
}

// Health at or above max_hp is logged once per unit.
std::bitset<max_units + 1> health_logged;

}  // namespace

const std::array<std::array<std::array<tslotpoint, firing_slot_points>, 6>, firing_slot_groups>& firing_slot_points_table() {
    // Built once, on the first call. Entries past a row's count keep (0, 0), which marks where the
    // row ends.
    static const auto table = [] {
        std::array<std::array<std::array<tslotpoint, firing_slot_points>, 6>, firing_slot_groups> t{};
        for (int32_t g = 0; g < firing_slot_groups; ++g) {
            for (int32_t f = 0; f < 6; ++f) {
                const tcentre& c = centres[g][f];
                auto& row = t[size_t(g)][size_t(f)];
                row[0] = {c.x, c.y};
                for (int32_t i = 1; i <= c.count; ++i)
                    row[size_t(i)] = g == 0 && f == 0 ? first_row[i - 1] : authored_point(c, i);
            }
        }
        return t;
    }();
    return table;
}

void clear_building_drawing_log() { health_logged.reset(); }

void init_firing_slots() {
    const auto& points = firing_slot_points_table();
    firing_slots = {};
    for (size_t g = 0; g < firing_slot_groups; ++g) {
        for (size_t f = 0; f < 6; ++f) {
            auto& slots = firing_slots.slots[g][f];
            const auto& row = points[g][f];
            const int32_t x0 = row[0].x, y0 = row[0].y;
            // Entry 0 is the centre, not a slot: direction -1 and the used mark keep it from being
            // picked.
            slots[0] = {x0, y0, -1, true};
            bool ended = false;
            for (size_t s = 1; s < firing_slot_points; ++s) {
                const int32_t x = row[s].x, y = row[s].y;
                // The count is stored only when this end mark is met; a row filled to its last
                // entry would keep a count of 0 and offer no slots.
                if (!ended && x == 0 && y == 0) {
                    ended = true;
                    firing_slots.count[g][f] = static_cast<int32_t>(s) - 1;
                }
                if (ended) {
                    slots[s] = {x, y, -1, true};
                    continue;
                }
                // dy is turned round so that up is positive.
                const int32_t dx = x - x0, dy = y0 - y;
                int32_t v = 0;
                // A point on the centre has no direction; it takes 0 (the table has none).
                if (dx != 0 || dy != 0) {
                    // Approximates the angle in 72nds of a turn without trigonometry, dividing the
                    // smaller offset by the larger; halving gives the 36 directions. Right is 4,
                    // down 13, left 22 and up 31. For centre (0, -23) and point (11, 7), dx = 11
                    // and dy = -30, so v = -3 + 27 = 24 and the direction is 12.
                    if (std::abs(dy) < std::abs(dx)) v = (dx < 1 ? 45 : 9) - dy * 9 / dx;
                    else v = dx * 9 / dy + (dy < 1 ? 27 : 63);
                }
                slots[s] = {x, y, mod36(v / 2), false};
            }
        }
    }
}

int32_t pick_firing_slot(int32_t g, int32_t facing, int32_t w) {
    if (g < 0 || g >= firing_slot_groups || facing < 0 || facing > 5) return 0;
    const auto& slots = firing_slots.slots[size_t(g)][size_t(facing)];
    const int32_t count = std::min(firing_slots.count[size_t(g)][size_t(facing)], firing_slot_points - 1);
    // 100 is above the largest gap between two directions in 0..35, so the first free slot is
    // taken at once. The strict comparison below keeps the lowest slot number on a tie, and 0
    // comes back when none is free.
    int32_t best = 100, found = 0;
    for (int32_t s = 1; s <= count; ++s) {
        const tfiringslot& slot = slots[size_t(s)];
        if (slot.used) continue;
        const int32_t d = std::abs(slot.dir - w);
        if (d < best) {
            best = d;
            found = s;
        }
    }
    return found;
}

namespace {

// Step 3 for a part of type `type`: n 1 the main part, 2 and 3 the extensions.
tbuildingstate phase_state(const tclovek& b, int32_t type, int32_t n) {
    tbuildingstate st;
    const int32_t health = std::min<int32_t>(b.hp, b.max_hp);
    // 501 and more is damage 1, 251 to 500 is 2, and 250 or less is 3.
    st.damage = health > 500 ? 1 : health > 250 ? 2 : 3;
    const tdefbuilding* def = building_def(type);
    const int32_t stages = def ? def->anim.build_stage_frames : 0;
    const int32_t kind = def ? def->kind : 0;
    const tdefbuilding* main_def = building_def(b.btype);
    const int32_t main_kind = main_def ? main_def->kind : -1;
    // Tells whether action 18 is building this very part. The main part counts under any main
    // kind, part 2 only under main kinds 6 and 7, part 3 only under 6 and 8; the other parts just
    // get flag m.
    const bool built_here = n == 1 || (n == 2 && (main_kind == 6 || main_kind == 7)) ||
                            (n == 3 && (main_kind == 6 || main_kind == 8));
    const int32_t a = b.action;
    const bool working = a == 23 || a == 26 || a == 27 || a == 28 || a == 48 || (a == 56 && n == 1);
    if (a == 18 && built_here) {
        const int32_t duration = std::max(1, b.action_duration);
        // Spreads the stages evenly over the duration. With 4 stages and a duration of 100,
        // progress 1 gives stage 1, 26 gives 2 and 100 gives 4. The product is taken in 64 bits so
        // that it cannot overflow.
        st.stage = static_cast<int32_t>(int64_t(stages) * (b.action_progress - 1) / duration + 1);
    } else if (a == 18) {
        st.m = true;
    } else if (working) {
        st.w = building_is_operational(const_cast<pjednotka>(&b));
        st.m = !st.w;
    } else {
        st.m = true;
        // With a threshold above 500, a damaged building shows its construction frames in reverse
        // instead of the damage frames.
        if (b.dismantle_threshold > 500 && kind != 1 && kind != 5 && kind != 32 && kind != 33 && kind != 34 &&
            stages > 0) {
            if (st.damage == 2) {
                st.stage = stages;
                st.m = false;
            } else if (st.damage == 3) {
                // Damage 2 holds the last stage, and from here the stage falls with health. With 6
                // stages, health 250 gives 5, 125 gives 3 and 0 gives 1. Fewer than two stages
                // leave only stage 1.
                st.stage = stages < 2 ? 1 : (stages - 2) * health / 250 + 1;
                st.m = false;
            }
        }
    }
    // Comes last because occupants override flag m whichever branch set it; the stage and flag w
    // stay as they were.
    if (b.occupant_count > 0) {
        st.o = true;
        st.m = false;
    }
    return st;
}

}  // namespace

tbuildingstate building_phase_state(const tclovek& b) { return phase_state(b, b.btype, 1); }

tbuildingstate building_part_phase_state(const tclovek& b, int32_t n, int32_t type) {
    // Any n other than 3 is treated as part 2.
    return phase_state(b, type, n == 3 ? 3 : 2);
}

std::array<std::optional<tbuildingpart>, 2> building_extension_parts(const tclovek& b) {
    std::array<std::optional<tbuildingpart>, 2> parts;
    if (!b.extension_flag) return parts;
    for (size_t i = 1; i <= 2; ++i) {
        const int32_t type = b.extension_kinds[i];
        if (!building_def(type)) continue;
        // Index 0 of the arrays belongs to the main part. Extension 1 has its hex in params 1 and
        // 2, extension 2 in params 3 and 4. The palette pointer is borrowed from the unit and must
        // not outlive it.
        parts[i - 1] = tbuildingpart{type, b.part_dirs[i], b.params[2 * i - 1], b.params[2 * i], b.part_palettes[i].get()};
    }
    return parts;
}

int32_t choose_building_phase(int32_t type, const tbuildingstate& st) {
    const tdefbuilding* def = building_def(type);
    if (!def) return -1;
    const auto& frames = def->anim.frames;
    for (size_t i = 0; i < frames.size(); ++i) {
        const tbuildinganimframe& f = frames[i];
        // A stage above 0 accepts only the construction frame with exactly that number; damage and
        // flags are then ignored.
        if (st.stage > 0) {
            if (f.build_stage && f.stage == st.stage) return static_cast<int32_t>(i);
            continue;
        }
        if (f.build_stage || f.stage != st.damage) continue;
        // A flag set in the state must also be set on the frame, while a flag only the frame has
        // does no harm. The first match wins, so the order of the frames in the definition
        // matters.
        if ((!st.m || f.flag_m) && (!st.w || f.flag_w) && (!st.o || f.flag_o)) return static_cast<int32_t>(i);
    }
    // No match gives one past the last frame, not -1. Callers stop only on a negative phase, so
    // they still draw base picture frames.size() + 1.
    return static_cast<int32_t>(frames.size());
}

void draw_building_layers(pjednotka u, TRegPic* picture, int32_t type, int32_t facing, int32_t phase,
                          const tbuildingstate& st, int32_t bx, int32_t by) {
    if (!u || !picture || facing < 0 || facing > 5) return;
    const tdefbuilding* def = building_def(type);
    if (!def || phase < 0 || phase >= def->anim.frame_count() || size_t(type) >= building_sets.size()) return;
    tclovek& b = *u;
    const tbuildingpictures& pics = building_sets[size_t(type)];
    for (const tbuildinganimitem& item : def->anim.frames[size_t(phase)].items[size_t(facing)]) {
        const int32_t ref = item.picture();
        const TPicSet* set = nullptr;
        const uint16_t* palette = nullptr;
        int32_t depth = 0;
        // A negative reference names one of the building type's own animations, drawn with the
        // unit's palette; the others index the shared effects and use no palette. In both branches
        // break ends the whole list, while continue skips just this item.
        if (ref < 0) {
            const int32_t k = -ref;
            if (k >= building_anim_palettes) break;
            const tgraphicset& g = pics.anims[size_t(facing)][size_t(k)];
            set = g.set.get();
            palette = b.anim_palettes[size_t(k)].get();
            if (!set || !set->loaded || !palette) break;
            if (set->type_letter != 'Z') continue;
            depth = 32;
        } else {
            if (ref > building_effects_last) break;
            const tbuildingeffect& effect = def_buildings.effects[size_t(ref)];
            if (effect.picture.empty()) break;
            const auto it = shared_sets.find("buildings\\efects\\" + effect.picture);
            set = it == shared_sets.end() ? nullptr : it->second.set.get();
            if (!set || !set->loaded) break;
            if (set->type_letter == 'Z') depth = 32;
            else if (effect.kind == building_effect_p) depth = -(item.depth() + 32);
            else if (effect.kind == building_effect_k) depth = item.depth() + 32;
            else continue;
        }
        // A needs-work effect ends the list while the building does not work, whatever its timing.
        const bool idle = item.works_only() && !st.w;
        if (idle && ref >= 0) break;
        const int64_t c = set->Count(), r = item.speed();
        // A rate of 0 or less, a set of no frames or a run of no ticks cannot be timed: skipped.
        if (r <= 0 || c <= 0) continue;
        // The speed is in frames per 350 ticks, and m is the length of one run. 10 frames at speed
        // 35 take 100 ticks; at v = 25 the frame is 25 * 35 / 350 + 1 = 3.
        const int64_t m = c * 350 / r;
        const int32_t x = bx + item.x(), y = by + item.y();
        const int64_t t = game_tick + item.phase_shift();
        switch (item.play_mode()) {
            case 0: {
                const int64_t period = m + item.pause();
                if (period <= 0 || m <= 0) continue;
                // The double remainder keeps v in 0..period - 1 even when the phase shift makes t
                // negative. From m on, the pause draws nothing.
                const int64_t v = idle ? 0 : ((t % period) + period) % period;
                if (v < m) picture->AddPart(x, y, depth, set, frame16(v * r / 350 + 1), palette);
                break;
            }
            case 1: {
                // Forward run, pause, backward run, second pause. With m = 100, pauses of 20 and
                // 30, 10 frames and speed 35, the period is 250; v = 120 shows frame 10 again and
                // v = 219 shows frame 1.
                const int64_t period = 2 * m + item.pause() + item.second_pause();
                if (period <= 0 || m <= 0) continue;
                const int64_t v = idle ? 0 : ((t % period) + period) % period;
                if (v < m) picture->AddPart(x, y, depth, set, frame16(v * r / 350 + 1), palette);
                else if (v >= m + item.pause() && v < 2 * m + item.pause())
                    picture->AddPart(x, y, depth, set, frame16(c - r * (v - m - item.pause()) / 350), palette);
                break;
            }
            case 2: {
                // The set holds one picture per aim direction, so direction 0..35 is frame 1..36.
                const int32_t f = idle ? 0 : mod36(b.aim_dir);
                const int32_t turret_depth = set->type_letter == 'Z' ? 32 : -1;
                picture->AddPart(x, y, turret_depth, set, frame16(f + 1), palette);
                if (b.turret_weapon == 0) break;
                const TPic* pic = set->GetPic(static_cast<uint16_t>(f + 1));
                int16_t ax = 0, ay = 0, ad = 0, hx = 0, hy = 0, hd = 0;
                if (pic) {
                    tanchor_cursor cur = pic_anchor_points(*pic);
                    // The first anchor is passed over; the second places the turret and the third
                    // the gunner's head. Without a picture the offsets stay 0 and both sit at the
                    // item's own point.
                    pic->SkipAnchor(cur);
                    pic->NextAnchor3(cur, ax, ay, ad);
                    pic->NextAnchor3(cur, hx, hy, hd);
                }
                // Replaces the fire point draw_building set earlier, so that default must be
                // written before the layers are drawn. An extension's turret item moves it too,
                // since it draws with the same unit.
                b.fire_x = x + ax;
                b.fire_y = y + ay;
                b.fire_depth = ad + 32;
                draw_turret(picture, x + ax, y + ay, 0, b.weapon_palette.get(), f + 1, 0, b.turret_weapon, b, ad + 32);
                // Occupants are counted from index 1, so this is the first one. The head is drawn
                // only if sex and colour digit lie inside the head table.
                const tclovek* gunner = b.occupant_count > 0 ? b.occupants[1] : nullptr;
                if (gunner && gunner->sex < person_sexes && gunner->color_digit < head_types)
                    picture->AddPart(x + hx, y + hy, hd + 32, person_head_sets[gunner->sex][gunner->color_digit].set.get(),
                                     frame16(f + 1), gunner->head_palette.get());
                break;
            }
            default: break;
        }
    }
}

void draw_building(pjednotka u, TRegPic* picture) {
    if (!u || !picture) return;
    tclovek& b = *u;
    if (fog_mode != 0) picture->palette_mode = 0;
    // The id test guards the bitset, which has bits 0..max_units only.
    if (b.hp > b.max_hp && b.id >= 0 && b.id <= max_units && !health_logged[size_t(b.id)]) {
        // A save or a script can leave more health than the maximum; the phase takes the maximum.
        health_logged[size_t(b.id)] = true;
        log_write(log_channel_graphics, "Building " + std::to_string(b.id) + ": health " + std::to_string(b.hp) +
                                            " above its maximum " + std::to_string(b.max_hp));
    }
    // The anchor is the tick's (the hex's point, sim/object_moves).
    b.fire_x = b.screen_x;
    b.fire_y = b.screen_y - 30;
    b.fire_depth = 62;
    const tdefbuilding* def = building_def(b.btype);
    const int32_t facing = b.dir;
    if (!def || facing > 5 || size_t(b.btype) >= building_sets.size()) return;
    const tbuildingstate st = building_phase_state(b);
    const int32_t phase = choose_building_phase(b.btype, st);
    if (phase < 0) return;
    const tgraphicset& base = building_sets[b.btype].phases[facing];
    const int32_t x = b.screen_x, y = b.screen_y;
    // The companion goes in first, at the same depth and with the same frame number as the body.
    // Frames count from 1, phases from 0.
    picture->AddPart(x, y, 32, base.companion.get(), frame16(phase + 1), nullptr);
    picture->AddPart(x, y, 32, base.set.get(), frame16(phase + 1), b.building_palette.get());
    draw_building_layers(u, picture, b.btype, facing, phase, st, x, y);
    // Soldiers in an armoury fire from the slots nearest to their aim.
    const int32_t kind = def->kind;
    if ((kind == 4 || kind == 5) && b.occupant_count > 0 && b.nation >= 1 && b.nation <= 3) {
        // Two groups per nation: kind 4 of nation 2 is group 2, kind 5 of nation 3 is group 5.
        const int32_t g = (kind == 4 ? 0 : 1) + (b.nation - 1) * 2;
        auto& slots = firing_slots.slots[size_t(g)][size_t(facing)];
        // Frees the real slots for this draw; the centre and the entries past the count have
        // direction -1 and stay taken.
        for (size_t s = 1; s < slots.size(); ++s) slots[s].used = slots[s].dir < 0;
        std::vector<tclovek*> inside;
        for (size_t i = 1; i <= std::min<size_t>(b.occupant_count, max_occupants); ++i)
            if (b.occupants[i]) inside.push_back(b.occupants[i]);
        // Soldiers claim slots in turn, so a fixed order by id makes the result independent of
        // their order in the occupant list.
        std::sort(inside.begin(), inside.end(), [](const tclovek* a, const tclovek* c) { return a->id < c->id; });
        for (tclovek* p : inside) {
            if (p->inside != u) continue;
            // Flashes are for soldiers who are aiming, or whose attack is still cooling down while
            // their action is 0 or 9.
            if (!(p->aiming != 0 || (p->attack_cooldown > 0 && (p->action == 0 || p->action == 9)))) continue;
            const int32_t wd = mod36(p->aim_dir);
            const int32_t s = pick_firing_slot(g, facing, wd);
            // When the slots run out, the remaining soldiers get no flash.
            if (s < 1) continue;
            slots[size_t(s)].used = true;
            const tdefattack* attack = class_attack(p);
            draw_muzzle_flash(picture, x + slots[size_t(s)].x, y + slots[size_t(s)].y, attack ? attack->anim[3] : 0,
                              p->attack_anim, wd, attack ? attack->anim[2] : 0, -112);
        }
    }
    // The extensions at their own hexes; the screen point stays the main part's.
    const auto parts = building_extension_parts(b);
    // Array index 0 is part number 2, since number 1 is the main part.
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i]) draw_building_part(u, picture, int32_t(i) + 2, *parts[i]);
}

void draw_building_part(pjednotka u, TRegPic* picture, int32_t n, const tbuildingpart& part) {
    if (!u || !picture || part.facing < 0 || part.facing > 5 || size_t(part.type) >= building_sets.size()) return;
    if (!building_def(part.type)) return;
    const tbuildingstate st = building_part_phase_state(*u, n, part.type);
    const int32_t phase = choose_building_phase(part.type, st);
    if (phase < 0) return;
    int32_t x = 0, y = 0;
    // The part's hex is turned into a local screen point, so the unit's own screen_x and screen_y
    // are left as they are.
    hex_screen_xy_checked(part.x, part.y, x, y);
    const tgraphicset& base = building_sets[size_t(part.type)].phases[size_t(part.facing)];
    picture->AddPart(x, y, 32, base.companion.get(), frame16(phase + 1), nullptr);
    picture->AddPart(x, y, 32, base.set.get(), frame16(phase + 1), part.palette);
    draw_building_layers(u, picture, part.type, part.facing, phase, st, x, y);
}

}  // namespace vnta
