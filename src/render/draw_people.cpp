/*
 * Turns one unit record into the parts of a registered picture. draw_person_picture checks the
 * record's table values, then hands the unit to the animal, human or placeholder routine. For a
 * human, person_frame first works out frame, facing, box frame and weapon direction from the
 * record alone; draw_person then adds the body and reads that body frame's anchors to place head,
 * shot and flash. A dying human or animal leaves this path early and gets only its fall picture.
 * The muzzle flash of weapon kind 1 also depends on animation_frame_counter, so it can change
 * while the record stays the same.
 */
#include "render/draw_people.hpp"

#include <algorithm>
#include <bitset>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/log_channels.hpp"
#include "render/graphics_sets.hpp"
#include "render/object_drawing.hpp"
#include "render/terrain_sectors.hpp"
#include "sim/unit_stats.hpp"
#include "world/def_people.hpp"
#include "world/def_vehicles.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_constants.hpp"

namespace vnta {

int32_t animation_frame_counter = 0;

// ---- drawing ----

namespace {

// The depth of a body on open ground; draw_person lowers it to 22 for protection 1, and anchor
// depths are added to whichever applies.
constexpr int32_t base_depth = 32;
// Cargo kinds run 1..4 and 0 means nothing is carried, so 0 passes values_in_tables but has no box
// set.
constexpr int32_t cargo_kinds_last = 4;

// Brings a direction into 0..35 even when it is negative, where % alone would keep the sign: -1
// gives 35.
int32_t mod36(int32_t v) { return ((v % 36) + 36) % 36; }
int32_t mod6(int32_t v) { return ((v % 6) + 6) % 6; }

// Part frames are 16 bit, so a larger number is held at 32767 instead of wrapping to a negative
// one.
int16_t frame16(int64_t f) { return static_cast<int16_t>(std::clamp<int64_t>(f, 0, 32767)); }

// Must list the same classes as the switch in draw_animal: a class named here without a case there
// would draw nothing.
bool is_animal_class(int32_t c) { return c == 13 || c == 14 || c == 18 || c == 19 || c == 20 || c == 21; }

// The body set of a person with checked table values; nil outside the tables.
tgraphicset* body_set_of(const tclovek& p) {
    // Class and sex count from 1, so 0 is refused as well as values past the end.
    if (p.nation >= person_nations || p.class_ < 1 || p.class_ >= person_classes || p.sex < 1 || p.sex >= person_sexes)
        return nullptr;
    // A non-null result only says that the indices fit; whether the set holds pictures is
    // has_frames' question.
    return &person_body_sets[p.nation][p.class_][p.sex];
}

// Decides between draw_person and the placeholder; a set that is absent, not loaded or empty
// counts as having no frames.
bool has_frames(const tgraphicset* g) { return g && g->set && g->set->loaded && g->set->Count() > 0; }

// Frames in one facing's block; an unknown class gives 0, which makes the callers fall back to
// frame 1.
int32_t frames_per_dir(const tclovek& p) {
    const tdefclass* c = class_def(p.class_);
    return c ? c->anim_count : 0;
}

// The weapon kind and flash set of the person's active attack (0 without one).
void attack_kind(const tclovek& p, int32_t& kind, int32_t& flash) {
    const tdefattack* a = class_attack(&p);
    kind = a ? a->anim[2] : 0;
    flash = a ? a->anim[3] : 0;
}

// The cooldown counts as attacking too, so the weapon stays raised between shots after aiming has
// ended.
bool attacking(const tclovek& p) { return p.aiming || p.attack_cooldown > 0; }

// The box set and its palette by nation, sex and cargo kind 1..4.
const tgraphicset* box_set(const tclovek& p) {
    static constexpr std::string_view stems[4][3] = {{"", "people\\opicak-box", "people\\opicak-box"},
                                                     {"", "people\\u-m-eng-box", "people\\u-f-eng-box"},
                                                     {"", "people\\a-m-eng-box", "people\\a-f-eng-box"},
                                                     {"", "people\\r-m-eng-box", "people\\r-f-eng-box"}};
    if (p.cargo_kind < 1 || p.cargo_kind > cargo_kinds_last || p.nation > 3 || p.sex < 1 || p.sex > 2) return nullptr;
    const auto it = shared_sets.find(std::string(stems[p.nation][p.sex]) + std::to_string(p.cargo_kind));
    return it == shared_sets.end() || !it->second.loaded() ? nullptr : &it->second;
}

// A missing set and one not yet loaded both give null, so callers need a single test.
const tgraphicset* shared_loaded(std::string_view name) {
    const auto it = shared_sets.find(name);
    return it == shared_sets.end() || !it->second.loaded() ? nullptr : &it->second;
}

// These three accept null, so a box, head or body set that was not found can be passed straight
// through.
const TPicSet* companion_of(const tgraphicset* g) { return g ? g->companion.get() : nullptr; }
const TPicSet* set_of(const tgraphicset* g) { return g ? g->set.get() : nullptr; }
std::string set_name(const TPicSet* s) { return s ? s->file_name : std::string(); }

// The first value of a unit that lies outside its table is logged once per unit.
std::bitset<max_units + 1> bad_value_logged;

bool values_in_tables(const tclovek& p) {
    const bool ok = body_set_of(p) && p.color_digit < head_types && p.cargo_kind >= 0 && p.cargo_kind <= cargo_kinds_last;
    // An id outside 1..max_units has no bit to remember it by, so such a unit is left undrawn
    // without a log line.
    if (!ok && p.id >= 1 && p.id <= max_units && !bad_value_logged[size_t(p.id)]) {
        bad_value_logged[size_t(p.id)] = true;
        log_write(log_channel_graphics, "Person " + std::to_string(p.id) + " not drawn: class " + std::to_string(p.class_) +
                                            " nation " + std::to_string(p.nation) + " sex " + std::to_string(p.sex) +
                                            " head " + std::to_string(p.color_digit) + " cargo " +
                                            std::to_string(p.cargo_kind));
    }
    return ok;
}

// The corpse of a dying person: frame facing * 12 + min(12, (dying - 1) div 3 + 1), one hex back
// along the step, at depth 32.
void draw_dying(tclovek& p, TRegPic* picture) {
    if (p.dying <= 0 || p.nation >= person_nations || p.class_ < 1 || p.class_ >= person_classes || p.sex < 1 ||
        p.sex >= person_sexes)
        return;
    const tgraphicset& fall = person_fall_sets[p.nation][p.class_][p.sex];
    if (!fall.loaded()) return;
    // Each facing has 12 fall frames, and each frame lasts three counts of dying. Facing 2 with
    // dying 7 gives 24 + 3 = 27; from dying 34 on the last frame stays.
    const int32_t f = mod6(p.dir) * 12 + std::min(12, (p.dying - 1) / 3 + 1);
    // A move_step of 6 or more is not one of the six directions and uses entry 6 of the offset
    // tables.
    const size_t k = p.move_step < 6 ? p.move_step : 6;
    int32_t x = 0, y = 0;
    hex_screen_xy_checked(p.x - hex_dx[k], p.y - hex_dy[k], x, y);
    picture->AddPart(x, y, base_depth, fall.companion.get(), frame16(f), nullptr);
    picture->AddPart(x, y, base_depth, fall.set.get(), frame16(f), p.fall_palette.get());
}

// The walk formula of a half cycle: (count div 2) * progress_1 div duration + first + 1, the second
// half with anim_legs, at most first + count.
int32_t walk_frame(const tanimpair& w, int32_t progress_1, int32_t duration, bool legs) {
    const int32_t half = w.count / 2;
    // The product is taken in 64 bits so that a large progress cannot overflow, and a duration of
    // 0 counts as 1.
    int64_t f = int64_t(half) * progress_1 / std::max(1, duration) + w.first + 1;
    if (legs) f += half;
    // At progress_1 equal to duration the second half would reach first + count + 1, one past the
    // pair, so it is cut back.
    return static_cast<int32_t>(std::min<int64_t>(f, int64_t(w.first) + w.count));
}

// The triple of anchors i (1-based, after the hot spot) of a frame; zeros past the block.
struct ttriple {
    int32_t x = 0, y = 0, depth = 0;
    // All zeros is what a missing picture yields, so draw_person takes it as a missing anchor and
    // logs it.
    bool zero() const { return x == 0 && y == 0 && depth == 0; }
};

// Without a picture every triple comes out zero, so the caller can use the offsets unchecked.
void frame_triples(const TPic* pic, ttriple* out, int32_t count) {
    tanchor_cursor c = pic ? pic_anchor_points(*pic) : tanchor_cursor{};
    // The hot spot comes first in the block and has to be stepped over, or every triple would be
    // read from the wrong place.
    if (pic) pic->SkipAnchor(c);
    for (int32_t i = 0; i < count; ++i) {
        int16_t a = 0, b = 0, d = 0;
        if (pic) pic->NextAnchor3(c, a, b, d);
        out[i] = {a, b, d};
    }
}

}  // namespace

// Works in three steps: the action picks frame and facing, aiming may replace them, and the last
// lines check the frame and add the facing's block. The out record is reset first, so a false
// return leaves it at its defaults.
bool person_frame(const tclovek& p, tpersonframe& out) {
    out = {};
    const tdefclass* cls = class_def(p.class_);
    const tanimrecord* rec =
        cls ? person_anim_record(p.class_, p.nation, p.sex, cls->class_type, p.active_attack) : nullptr;
    if (!rec) return false;
    const tanimrecord& r = *rec;
    const int32_t duration = std::max(1, p.action_duration);
    // A running action not yet advanced is drawn as its first count, which keeps p1 at 0 or more.
    // Action 0 may give p1 -1, but its standing frame does not use p1.
    const int32_t progress = (p.action_progress < 1 && p.action != 0) ? 1 : p.action_progress;
    const int32_t p1 = progress - 1;
    // A crawling person inside something is drawn upright.
    const bool lying = p.crawl && !p.inside;
    int32_t weapon_kind = 0, flash = 0;
    attack_kind(p, weapon_kind, flash);
    // F is the frame within one facing, counted from 1, D the facing and C the box frame within
    // its facing. F 0 means that no frame was chosen.
    int32_t F = 0, D = p.dir, C = 2;
    bool flipped = false, stepped = false;
    // Reads D at the moment of the call, so a case that changes the facing must set D before
    // calling seq.
    const auto seq = [&](int32_t sequence) { return sequence_frame(p1, sequence, duration, D) + 1; };
    switch (p.action) {
        case 0: case 7: case 8: case 9: case 32: case 33: case 34: case 42: case 43: case 45: case 46: case 54:
            if (lying) {
                F = r[anim_pair_crawl_stand].first + 1;
                flipped = true;
            } else if (p.cargo_kind != 0) {
                F = r[anim_pair_cargo_stand].first + 1;
            } else {
                F = r[anim_pair_stand].first + 1;
            }
            break;
        case 1: case 2: case 3: case 4: case 5: case 6:
            D = p.to_dir;
            if (lying) {
                // Indexed by action - 1: action 4 takes sequence 5 and is also marked as stepped.
                static constexpr int32_t crawl_sequences[6] = {1, 0, 2, 5, 3, 4};
                D = p.from_dir;
                flipped = true;
                F = seq(crawl_sequences[p.action - 1]);
                stepped = p.action >= 4;
            } else {
                const bool box = p.cargo_kind != 0;
                // An attacker with weapon kind 1 walks with the cargo frames even with empty
                // hands; only a real box changes C.
                const bool loaded_walk = box || (attacking(p) && weapon_kind == 1);
                const tanimpair& w = r[loaded_walk ? anim_pair_cargo_walk : anim_pair_walk];
                F = walk_frame(w, p1, duration, p.anim_legs != 0);
                // The box moves in step with the walk: walk frame first + 1 takes box frame 3,
                // after the frames 1 and 2 that the other actions use.
                if (box) C = F - r[anim_pair_cargo_walk].first + 2;
            }
            break;
        case 11:
            switch (p.anim_state) {
                case 2: F = seq(21); break;
                case 6: F = seq(22); break;
                case 15: F = seq(43); C = 1; break;
                case 22: F = seq(70); break;
                case 23: F = seq(71); break;
                case 24: F = seq(72); break;
                case 25: F = seq(73); break;
                default: F = 1; break;
            }
            break;
        case 14: case 44: case 47:
            D = p.from_dir;
            // The parity of anim_state picks one of two sequences: 13 or 14 with other_flag set,
            // 15 or 16 without.
            F = seq((p.other_flag ? 13 : 15) + p.anim_state % 2);
            break;
        case 15:
            D = p.from_dir;
            F = seq(9 + p.anim_state % 3);
            C = 1;
            break;
        case 16:
        case 17:
            D = p.from_dir;
            F = seq(p.action == 16 ? 7 : 6);
            stepped = true;
            break;
        case 19: case 20: case 36: case 50:
            D = p.from_dir;
            // The sequence frame is an offset into the work pair here, not a frame of the facing
            // as in the other cases.
            F = r[anim_pair_work].first + seq(18 + p.anim_state % 3);
            C = 1;
            break;
        case 35:
            D = p.from_dir;
            F = seq(cls->class_type == classtype_noble ? 51 : 33 + p.anim_state % 3);
            break;
        case 38:
            D = p.to_dir;
            F = walk_frame(r[anim_pair_crawl_aim], p1, duration, p.anim_legs != 0);
            break;
        case 41:
            D = p.from_dir;
            F = 51;
            break;
        // F stays 0; aiming below may still supply a frame, otherwise the final check turns it
        // into 1.
        default:
            break;
    }
    // Aiming: the weapon is kept within two 10-degree steps of the facing.
    int32_t wd = mod36(p.aim_dir);
    // Steps and action 38 keep their moving frames; for them the weapon direction is passed on
    // without being limited.
    const bool step = (p.action >= 1 && p.action <= 6) || p.action == 38;
    if (!step && attacking(p)) {
        // Adding 39 puts a weapon pointing straight ahead at 3. Facing 2 is direction 12, so a
        // weapon at 20 gives 47 mod 36 = 11, held to 5. Differences that wrap to 0 or above 30 lie
        // on the other side and become 1. Weapon kind 5 may go one step further, to 6.
        const int32_t rr = mod36(wd - mod6(D) * 6 + 39);
        int32_t a = (rr < 1 || rr > 30) ? 1 : std::min(rr, weapon_kind == 5 ? 6 : 5);
        const tanimpair& aim = r[anim_pair_aim];
        const int32_t firing = p.attack_anim;
        switch (weapon_kind) {
            case 1:
                if (lying) {
                    // A prone soldier turns with his weapon: facing and sub-step from its direction.
                    D = ((wd + 39) / 6) % 6;
                    // Direction 13 gives 52: facing 8 mod 6 = 2, sub-step 4. Sub-step 0, as for
                    // direction 9, has no frame of its own and takes the first.
                    a = (wd + 39) % 6;
                    if (a == 0) a = 1;
                    F = r[anim_pair_crawl_aim].first + a;
                } else {
                    F = aim.first + a;
                }
                break;
            // While the attack counter runs from -14 to -1 the frame just after the aiming pair is
            // shown; kind 5 does the same from -6 to -1.
            case 3: F = (firing >= -14 && firing < 0) ? aim.first + aim.count + 1 : aim.first + a; break;
            case 4: F = aim.first + a; break;
            case 5:
                F = (firing >= -6 && firing < 0) ? aim.first + aim.count + 1 : aim.first + a;
                C = 1;
                break;
            case 6:
                F = aim.first + ((firing >= 11 && firing <= 19) ? 2 : 1);
                break;
            default: break;
        }
        // Turns the sub-step back into a direction, so the flash follows the weapon as drawn:
        // facing 2 with a = 5 gives 50 mod 36 = 14. Weapon kind 6 points straight along the
        // facing.
        wd = weapon_kind == 6 ? mod6(D) * 6 : mod36(mod6(D) * 6 + a + 33);
    }
    D = mod6(D);
    const int32_t fpd = frames_per_dir(p);
    // Beyond the frames of a facing (or before them, for actions without a frame) frame 1.
    if (F > fpd || F < 1) F = 1;
    // The facings lie one after another: frame 7 of facing 2 with 60 frames per facing is 127.
    out.frame = F + fpd * D;
    out.facing = D;
    // Box pictures have 18 frames per facing, whatever the class.
    out.box = C + D * 18;
    out.flipped_head = flipped;
    out.stepped = stepped;
    out.aim_dir = wd;
    return true;
}

// Needs person_frame to succeed before any part is added; a unit in action 21 is not drawn, not
// even when dying.
void draw_person(pjednotka u, TRegPic* picture) {
    if (!u || !picture || u->action == 21) return;
    tclovek& p = *u;
    if (p.dying != 0) {
        draw_dying(p, picture);
        return;
    }
    tpersonframe pf;
    tgraphicset* body = body_set_of(p);
    if (!body || !person_frame(p, pf)) return;
    int32_t x = p.screen_x, y = p.screen_y, b = base_depth;
    // Shifts the point and depth that all later parts and the fire point are built on, so it must
    // come before the first part.
    if (p.protection == 1) {
        y += 10;
        b = 22;
    }
    const int16_t F = frame16(pf.frame);
    // The shadow takes the same frame number and depth as the body, so the two sets must be laid
    // out alike.
    picture->AddPart(x, y, b, body->companion.get(), F, nullptr);
    picture->AddPart(x, y, b, body->set.get(), F, p.body_palette.get());
    if (p.cargo_kind != 0) {
        const tgraphicset* box = box_set(p);
        picture->AddPart(x, y, b, companion_of(box), frame16(pf.box), nullptr);
        picture->AddPart(x, y, b, set_of(box), frame16(pf.box), box ? box->palette.get() : nullptr);
    }
    // Anchors: the head, the shot and the flash.
    ttriple t[3];
    // The anchors belong to this very body frame, so the head and weapon points follow each pose.
    frame_triples(body->set ? body->set->GetPic(uint16_t(F)) : nullptr, t, 3);
    const ttriple &head = t[0], &shot = t[1], &flash_point = t[2];
    // Six head frames per facing, the first one used, with the flipped heads 36 further on: facing
    // 2 gives 13, or 49 flipped.
    const int32_t H = pf.facing * 6 + 1 + (pf.flipped_head ? 36 : 0);
    const tgraphicset* head_set = p.color_digit < head_types ? &person_head_sets[p.sex][p.color_digit] : nullptr;
    // A missing anchor is only logged; the head is still added, at the body's own point. The
    // logged picture number counts from 0, one below the frame.
    if (head.zero()) log_write(log_channel_graphics, "kulicka hlavy: " + set_name(set_of(head_set)) + " pic:" + std::to_string(H - 1));
    picture->AddPart(x + head.x, y + head.y, head.depth + b, set_of(head_set), frame16(H), p.head_palette.get());
    // Ripples round a person in water.
    const int32_t m = terrain_extra_at(x, y);
    if (m >= 128) {
        // Values from 128 up carry a height of m - 128 by which the ripples are raised: 140 draws
        // them 12 higher, at depth -(12 + 32 + 3) = -47.
        const int32_t w = m - 128;
        const tgraphicset* ripples = shared_loaded("misc\\vlnky_clovicka.gma");
        const int32_t n = ripples ? ripples->set->Count() : 0;
        // Each ripple frame lasts five ticks; the test on n also keeps the modulo from dividing by
        // zero.
        if (n > 0) picture->AddPart(x, y - w, -(w + b + 3), ripples->set.get(), frame16((game_tick / 5) % n + 1), nullptr);
    }
    // Set before the early return below, so a person who is not shooting has a current fire point
    // too.
    p.fire_x = x + shot.x;
    p.fire_y = y + shot.y;
    p.fire_depth = shot.depth + b;
    // Narrower than attacking(): during the cooldown alone a flash needs action 0 or 9, so a
    // person who walks off after a shot shows none.
    if (!(p.aiming || (p.attack_cooldown > 0 && (p.action == 0 || p.action == 9)))) return;
    const std::string body_name = set_name(body->set.get());
    if (shot.zero()) log_write(log_channel_graphics, "kulicka strelby: " + body_name + " pic:" + std::to_string(F - 1));
    int32_t kind = 0, flash = 0;
    attack_kind(p, kind, flash);
    if (kind == 4) {
        if (flash_point.zero())
            log_write(log_channel_graphics, "kulicka zaslehu: " + body_name + " pic:" + std::to_string(F - 1));
        // The blast has an anchor of its own, the third, apart from the shot point that the muzzle
        // flash uses.
        draw_back_blast(picture, x + flash_point.x, y + flash_point.y, pf.aim_dir, p.attack_anim, flash_point.depth + b);
    }
    draw_muzzle_flash(picture, x + shot.x, y + shot.y, flash, p.attack_anim, pf.aim_dir, kind, shot.depth + b);
}

// Each class maps its actions to sequences of its own, and a pair it does not list leaves F at 0
// for the fallbacks at the end. Neither head nor anchors are used, and the fire point is not
// touched.
void draw_animal(pjednotka u, TRegPic* picture) {
    if (!u || !picture || u->action == 21) return;
    tclovek& p = *u;
    if (p.dying != 0) {
        draw_dying(p, picture);
        return;
    }
    tgraphicset* body = body_set_of(p);
    if (!body) return;
    const int32_t duration = std::max(1, p.action_duration);
    const int32_t progress = (p.action_progress < 1 && p.action != 0) ? 1 : p.action_progress;
    const int32_t p1 = progress - 1;
    int32_t F = 0, D = p.dir;
    // Sets D as a side effect, so the facing the sequence was read for is also the one whose
    // frames are drawn.
    const auto seq = [&](int32_t sequence, int32_t facing) {
        D = facing;
        return sequence_frame(p1, sequence, duration, D) + 1;
    };
    const int32_t a = p.action, st = p.anim_state, sub = p.anim_state2;
    const bool step = a >= 1 && a <= 6;
    const auto standing = [&](std::initializer_list<int32_t> codes) {
        return std::find(codes.begin(), codes.end(), a) != codes.end();
    };
    switch (p.class_) {
        case 13:
            if (standing({0, 7, 8, 9, 33, 34})) F = 1;
            else if (step) F = seq(55, p.move_step);
            break;
        case 14:
            if (a == 1) F = seq(30, p.from_dir);
            else if (a == 2) F = seq(sub == 1 ? 52 : sub == 2 ? 53 : 29, p.dir);
            else if (a >= 3 && a <= 6) F = seq(std::array<int32_t, 4>{31, 32, 27, 28}[size_t(a - 3)], p.from_dir);
            else if (a == 11 && st == 19) {
                // Here aim_dir selects a sequence instead of pointing a weapon. The cast reduces
                // it to one byte, so -2 and -1 arrive as 254 and 255.
                switch (uint8_t(p.aim_dir)) {
                    case 254: F = seq(54, p.dir); break;
                    case 255: F = seq(49, p.dir); break;
                    case 0: F = seq(48, p.dir); break;
                    case 1: F = seq(50, p.dir); break;
                    default: break;
                }
            } else if (a != 11) {
                F = 1;
            }
            break;
        case 18:
            if (standing({0, 7, 8, 9, 33, 34})) F = 1;
            else if (step) F = seq(p.anim_legs ? 44 : 45, p.move_step);
            else if (a == 11 && (st == 17 || st == 18)) F = seq(st == 17 ? 46 : 47, p.dir);
            break;
        case 19:
            if (standing({0, 7, 8, 9, 33, 34, 45, 46})) F = 1;
            else if (step) F = seq(61, p.move_step);
            else if (a == 11 && (st == 20 || st == 21)) F = seq(st == 20 ? 62 : 63, p.dir);
            break;
        case 20:
            if (step) F = seq(std::array<int32_t, 6>{66, 64, 65, 69, 67, 68}[size_t(a - 1)], p.move_step);
            else if (a != 11) F = 1;
            break;
        case 21:
            if (standing({0, 7, 8, 9, 33, 34, 45, 46})) F = 1;
            else if (a == 1) F = seq(75, p.from_dir);
            else if (a == 2) F = seq(sub == 1 ? 77 : sub == 2 ? 78 : 74, p.dir);
            else if (a == 3) F = seq(76, p.from_dir);
            else if (a >= 4 && a <= 6) {
                // No sequence for these steps: the first frame is held, already turned to the new
                // facing.
                F = 1;
                D = p.to_dir;
            } else if (a == 11 && (st == 26 || st == 27)) {
                F = seq(st == 26 ? 79 : 80, p.dir);
            }
            break;
        default: return;
    }
    // An idle animation the table does not list shows frame 2.
    if (a == 11 && F == 0) F = 2;
    D = mod6(D);
    const int32_t fpd = frames_per_dir(p);
    if (F > fpd || F < 1) F = 1;
    const int16_t frame = frame16(F + fpd * D);
    picture->AddPart(p.screen_x, p.screen_y, base_depth, body->companion.get(), frame, nullptr);
    picture->AddPart(p.screen_x, p.screen_y, base_depth, body->set.get(), frame, p.body_palette.get());
}

void draw_person_placeholder(pjednotka u, TRegPic* picture) {
    if (!u || !picture) return;
    const tclovek& p = *u;
    const int32_t x = p.screen_x, y = p.screen_y;
    if (const tgraphicset* figures = shared_loaded("people\\figurky2")) {
        const uint16_t* palette = p.dummy_palette.get();
        // Frame 7 marks an attacker, frames 1 to 6 the facing, and 8 and 9 the sex.
        if (attacking(p)) picture->AddPart(x, y, base_depth, figures->set.get(), 7, palette);
        picture->AddPart(x, y, base_depth, figures->set.get(), frame16(mod6(p.dir) + 1), palette);
        picture->AddPart(x, y, base_depth, figures->set.get(), frame16(p.sex + 7), palette);
    }
    const tgraphicset* glyphs = shared_loaded("people\\sada");
    if (!glyphs) return;
    const uint16_t* palette = size_t(p.nation) < sada_palettes.size() ? sada_palettes[p.nation].get() : nullptr;
    const auto line = [&](const std::string& text, int32_t line_y) {
        // Higher lines get more depth: 35 for the lowest, 40 for the middle one and 45 for the top
        // one.
        const int32_t depth = base_depth + (y - line_y) / 2 + 3;
        // Centres the text: glyphs are 8 wide, so a text of five characters starts 20 to the left.
        int32_t gx = x - 4 * static_cast<int32_t>(text.size());
        for (const char ch : text) {
            const int32_t code = static_cast<uint8_t>(ch);
            int32_t glyph = 0;
            if (ch == '/') glyph = 11;
            else if (ch >= '0' && ch <= '9') glyph = ch - '0' + 1;
            else if (code >= 240) glyph = code - 227;
            if (glyph >= 1 && glyph <= 26) picture->AddPart(gx, line_y, depth, glyphs->set.get(), frame16(glyph), palette);
            // Advances for a character without a glyph too, which keeps the rest of the text in
            // its place.
            gx += 8;
        }
    };
    line(std::string(1, static_cast<char>(std::min(255, p.class_ + 240))), y - 20);
    line(std::to_string(p.action), y - 10);
    line(std::to_string(p.action_progress) + "/" + std::to_string(p.action_duration), y);
}

void draw_person_picture(pjednotka u, TRegPic* picture) {
    if (!u || !picture) return;
    // Must stay first: the choices below look up the body set with these values.
    if (!values_in_tables(*u)) return;
    if (is_animal_class(u->class_)) draw_animal(u, picture);
    else if (has_frames(body_set_of(*u))) draw_person(u, picture);
    else draw_person_placeholder(u, picture);
}

int32_t muzzle_flash_frame(int32_t c, int32_t w, int32_t kind) {
    switch (kind) {
        // Blinks for as long as the counter is positive: two drawn frames without the flash, then
        // two with it.
        case 1: return c >= 1 && (animation_frame_counter / 2) % 2 != 0 ? w + 1 : 0;
        case 2:
        case 4:
            // The set holds three blocks of 36 directions, shown in the order second, first,
            // second, third, for three counts each. Direction 10 gives 47, 11, 47 and 83.
            if ((c >= 1 && c <= 3) || (c >= 7 && c <= 9)) return w + 37;
            if (c >= 4 && c <= 6) return w + 1;
            if (c >= 10 && c <= 12) return w + 73;
            return 0;
        case 3: return c >= -30 && c <= -28 ? w + 1 : 0;
        case 5: return c >= -10 && c <= -8 ? w + 1 : 0;
        // The one kind whose flash ignores the direction: the counter itself is the frame.
        case 6: return c >= 1 && c <= 6 ? c : 0;
        default: return 0;
    }
}

const TPicSet* flash_set(int32_t n) {
    if (n < 1 || n > fire_symbols_last) return nullptr;
    const std::string& symbol = def_vehicles.fire_symbols[size_t(n)];
    // A number within range may still have no symbol, and then there is no set to look for.
    if (symbol.empty()) return nullptr;
    const tgraphicset* g = shared_loaded("efects\\fires\\" + symbol);
    return g ? g->set.get() : nullptr;
}

void draw_muzzle_flash(TRegPic* picture, int32_t x, int32_t y, int32_t s, int32_t c, int32_t w, int32_t kind, int32_t z) {
    const int32_t n = muzzle_flash_frame(c, w, kind);
    // Frame 0 means no flash at this count, so no part is added.
    if (picture && n >= 1) picture->AddPart(x, y, -z, flash_set(s), frame16(n), nullptr);
}

void draw_back_blast(TRegPic* picture, int32_t x, int32_t y, int32_t w, int32_t c, int32_t z) {
    // Half a turn is added so that the blast leaves opposite to the shot: direction 30 gives 48
    // mod 36 + 1 = 13.
    if (picture && c >= 5 && c <= 10) picture->AddPart(x, y, -z, flash_set(4), frame16(mod36(w + 18) + 1), nullptr);
}

}  // namespace vnta
