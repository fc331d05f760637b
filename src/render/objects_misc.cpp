/*
 * Turns the records of trees, boulders, crates, flags, remains and ground spots into parts of a
 * picture that the caller passes in. The drawing functions work out a graphics set, a frame number
 * counted from 1, a screen point and a depth, and hand them to AddPart; no pixels are painted
 * here. Table numbers are checked before they index a table, and a set found by name comes through
 * shared_set, which gives null for one that is absent or not loaded.
 */
#include "render/objects_misc.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "render/graphics_sets.hpp"
#include "world/def_environment.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

namespace {

const tgraphicset* shared_set(const std::string& name) {
    const auto it = shared_sets.find(name);
    return it == shared_sets.end() || !it->second.loaded() ? nullptr : &it->second;
}

// Slot 0 is a filler that lets kinds 1..4 index the table directly; crater_set turns kind 0 away
// before the lookup.
constexpr std::array<const char*, ground_spot_kinds + 1> crater_set_names = {
    "", "efects\\craters\\craters_rocket", "efects\\craters\\craters_car", "efects\\craters\\craters_building_small",
    "efects\\craters\\craters_building_big"};

}  // namespace

const TPicSet* crater_set(int32_t kind) {
    if (kind < 1 || kind > ground_spot_kinds) return nullptr;
    const tgraphicset* g = shared_set(crater_set_names[static_cast<size_t>(kind)]);
    return g ? g->set.get() : nullptr;
}

void draw_environment_element(const tenvironment_object& e, TRegPic* picture) {
    if (e.set < 1 || e.set > def_enviroments_last) return;
    const tdefenviroment& def = def_enviroments.elements[e.set];
    if (def.type != env_type_single_tree && def.type != env_type_boulder) return;
    const tgraphicset& g = environment_sets[e.set];
    int32_t sx = 0, sy = 0;
    hex_screen_xy_checked(e.x, e.y, sx, sy);
    const int32_t element = std::clamp<int32_t>(e.variant, 1, env_pictures_last);
    const tenvpicture& pic = def.pictures[static_cast<size_t>(element)];
    // With anim_count 4 and element 3 the frame is 4 * 2 + 1 = 9. The 64-bit product cannot
    // overflow before the clamp, and the clamp keeps the result within the 16 bits of the cast
    // below.
    const int32_t frame = std::clamp<int64_t>(int64_t(def.anim_count) * (element - 1) + 1, 1, 32767);
    const int32_t x = sx + pic.x_off, y = sy + pic.y_off;
    if (def.type == env_type_single_tree) picture->AddPart(x, y, 82, g.companion.get(), static_cast<int16_t>(frame), nullptr);
    picture->AddPart(x, y, 32, g.set.get(), static_cast<int16_t>(frame), g.palette.get());
}

void draw_crate(tclovek& c, TRegPic* picture) {
    if (game_tick < c.arrival_tick) return;
    // At its hex's point (the tick's anchor of a crate; a remembered crate is a copy of its own).
    int32_t sx = 0, sy = 0;
    hex_screen_xy_checked(c.x, c.y, sx, sy);
    const tgraphicset* g = nullptr;
    int32_t frame = 1;
    if (c.crate_type >= 1 && c.crate_type <= 3) {
        g = shared_set("misc\\box" + std::to_string(c.crate_type));
        // Five frames a direction, the largest amount first: direction 0 gives frame 1 for amount
        // 5 and frame 5 for amount 1, and direction 1 starts at 6. An amount that leads below
        // frame 1 is dropped by the test further down.
        frame = c.dir * 5 - c.amount + 6;
    } else if (c.crate_type == 4 && c.amount >= 1 && c.amount <= 5) {
        g = shared_set("misc\\art" + std::to_string(c.amount));
    }
    if (!g || frame < 1 || frame > 32767) return;
    picture->AddPart(sx, sy, 32, g->set.get(), static_cast<int16_t>(frame), g->palette.get());
}

void draw_flag(const tbattleflag& flag, int32_t n, TRegPic* picture) {
    int32_t sx = 0, sy = 0;
    hex_screen_xy_checked(flag.x, flag.y, sx, sy);
    const int32_t d = static_cast<int32_t>(std::nearbyint(0.4 * flag.height));
    if (const tgraphicset* cloth = shared_set("misc\\vlajka-vlajka")) {
        const int32_t frames = cloth->set->Count();
        const uint16_t* palette =
            n >= 1 && n <= battle_flag_palette_slots ? battle_flag_palettes[static_cast<size_t>(n)].get() : nullptr;
        if (frames > 0) {
            const int32_t frame = (game_tick / 6) % frames + 1;
            // The depth grows by as much as the cloth is raised, so y plus depth stays sy + 32,
            // the same sum as for the pole.
            picture->AddPart(sx, sy - d - 20, d + 52, cloth->set.get(), static_cast<int16_t>(frame), palette);
        }
    }
    if (const tgraphicset* pole = shared_set("misc\\vlajka-zerd"))
        picture->AddPart(sx, sy, 32, pole->set.get(), 1, pole->palette.get());
}

// The pool grows until age 50, holds until 1000, then shrinks while the body sinks. With c = 10,
// age 0 gives pool frame 1, age 5500 gives 4500 * 10 / 9000 + 1 = 6 with a sink of 7, and age
// 11000 gives frame 0, which draw_remains leaves out.
void remains_stage(int32_t age, int32_t c, int32_t& pool_frame, int32_t& sink) {
    const int32_t a = std::clamp(age, 0, remains_last_age);
    sink = 0;
    if (a < 50) {
        pool_frame = (a + 1) * c / 50 + 1;
    } else if (a < 1000) {
        pool_frame = c + 1;
    } else {
        pool_frame = std::max(0, (10000 - a) * c / 9000 + 1);
        sink = (a - 1000) * 16 / 10000;
    }
}

void draw_remains(const tcorpse& r, TRegPic* picture) {
    const tgraphicset* body = nullptr;
    int32_t frame = 0;
    if (r.chassis != 0) {
        if (r.chassis > 100) return;
        body = &chassis_sets[r.chassis];
        frame = (r.dir + 1) * 89;
    } else {
        if (r.nation >= person_nations || r.class_ < 1 || r.class_ >= person_classes || r.sex < 1 || r.sex >= person_sexes)
            return;
        body = &person_fall_sets[r.nation][r.class_][r.sex];
        frame = (r.dir + 1) * 12;
    }
    if (!body->loaded() || frame > 32767) return;
    const tgraphicset* pool = r.variant >= 1 && r.variant <= 4 ? shared_set("misc\\crew" + std::to_string(r.variant)) : nullptr;
    int32_t pool_frame = 0, sink = 0;
    remains_stage(r.age, pool ? std::min(pool->set->Count(), 10000) : 0, pool_frame, sink);
    if (pool && pool_frame > 0)
        picture->AddPart(r.from_screen_x, r.from_screen_y, 32, pool->set.get(), static_cast<int16_t>(pool_frame),
                         pool->palette.get());
    // The depth loses what y gains, so the sinking body keeps the same sum of y and depth.
    picture->AddPart(r.screen_x, r.screen_y + sink, 32 - sink, body->set.get(), static_cast<int16_t>(frame), r.palette.get());
}

void draw_spot_part(const tgroundspot& spot, TRegPic* picture) {
    picture->AddPart(spot.x, spot.y, -34, crater_set(spot.kind), static_cast<int16_t>(spot.frame), nullptr);
}

}  // namespace vnta
