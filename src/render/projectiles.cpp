/*
 * Splits each flying projectile into pictures and registers them in the overlay at their depth.
 * projectile_pieces does the splitting and knows nothing of the overlay: it passes each piece to a
 * callback, and draw_projectiles supplies register_with_side, which finds the shared set and the
 * side's palette. Apart from that, install_projectile_hooks puts the local player's view tests and
 * laser beams into projectile_hooks, and clear_projectile_hooks puts the former entries back.
 */
#include "render/projectiles.hpp"

#include <algorithm>
#include <array>

#include "render/graphics_sets.hpp"
#include "render/lasers_warps.hpp"
#include "render/object_drawing.hpp"
#include "render/overlay.hpp"
#include "render/screen_sectors.hpp"
#include "world/game_globals.hpp"
#include "world/local_fog.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_record.hpp"

namespace vnta {

namespace {

// One row for each projectile type, indexed by the type itself; row 0 is a filler, as types begin
// at 1.
struct ttyperow {
    const char* picture;
    int32_t palette_kind;  // index of projectile_palettes, -1 the set's own
};
// Types 1..9; projectile_palettes: 0 "w-r-srock", 1 "w-u-srock", 2 "w-u-rocket", 3 "w-r-rocket",
// 4 "w-a-rocket".
constexpr std::array<ttyperow, 10> types = {{{nullptr, -1},
                                             {"efects\\missiles\\projektil_bazooka_us", -1},
                                             {"efects\\missiles\\projektil_mortar", -1},
                                             {"efects\\missiles\\projektil_balista", -1},
                                             {"efects\\missiles\\projektil_w-u-srock", 1},
                                             {"efects\\missiles\\plamenomet.gma", -1},
                                             {"efects\\missiles\\projektil_w-r-srock", 0},
                                             {"efects\\missiles\\projektil_w-u-rocket", 2},
                                             {"efects\\missiles\\projektil_w-r-rocket", 3},
                                             {"efects\\missiles\\projektil_w-a-rocket", 4}}};
constexpr const char* flame_set = "efects\\missiles\\projektil_end.gma";
constexpr const char* rocket_flame_set = "efects\\missiles\\projektil_srock_end";
constexpr const char* puff_set = "efects\\missiles\\oblacky.gma";

// Looked up by name on each call, so a set that is missing or not loaded just leaves its piece
// undrawn.
const tgraphicset* shared(const char* name) {
    const auto it = shared_sets.find(std::string_view(name));
    return it != shared_sets.end() && it->second.loaded() && it->second.set->loaded ? &it->second : nullptr;
}

bool has_trail(int32_t type) { return type == 1 || type == 7 || type == 8 || type == 9; }

// The second (x, y, z) triple after the frame's first pair.
bool second_triple(const char* set_name, int32_t frame, int32_t& x, int32_t& y, int32_t& z) {
    // On failure the outputs are left untouched, so the caller must set them beforehand.
    const tgraphicset* s = shared(set_name);
    if (!s || frame < 1 || frame > 65535) return false;
    const TPic* pic = s->set->GetPic(static_cast<uint16_t>(frame));
    if (!pic) return false;
    tanchor_cursor c = pic_anchor_points(*pic);
    int16_t a = 0, b = 0, d = 0;
    pic->NextAnchor(c, a, b);
    // The first triple is read only to move the cursor on; the next call overwrites it with the
    // second.
    pic->NextAnchor3(c, a, b, d);
    pic->NextAnchor3(c, a, b, d);
    x = a;
    y = b;
    z = d;
    return true;
}

struct tdrawcontext {
    int32_t variant = 0;
};

void register_with_side(const tprojectilepiece& piece, void* context) {
    const tgraphicset* s = shared(piece.set);
    if (!s) return;
    const uint16_t* palette = s->palette.get();
    if (piece.palette_kind >= 0 && piece.palette_kind < projectile_kinds) {
        // The context must be a tdrawcontext. The clamp keeps an odd variant inside the nine side
        // palettes, and a side palette that is missing leaves the set's own in use.
        const auto side = static_cast<size_t>(std::clamp(static_cast<const tdrawcontext*>(context)->variant, 0, 8));
        const auto& p = projectile_palettes[static_cast<size_t>(piece.palette_kind)][side];
        if (p) palette = p.get();
    }
    overlay_picture_at_depth(piece.x, piece.y, piece.depth, palette, piece.frame, s->set.get());
}

bool unit_seen(pjednotka u) {
    const int32_t side = your_fog_side();
    return fog_mode != 0 || (u && side >= 0 && side <= 8 && u->seen_by[static_cast<size_t>(side)] > 0);
}

bool pixel_seen(int32_t x, int32_t y) {
    // The grid test comes first so that the fog is read only for pixels inside the grid; fog_mode
    // 2 shows those whatever their fog bit.
    return pixel_in_sector_grid(x, y) && ((sector_fog_at_pixel(x, y) & 1) != 0 || fog_mode == 2);
}

void laser_beam(pjednotka shooter, int32_t end_x, int32_t end_y, int32_t type, int32_t duration) {
    if (unit_seen(shooter)) add_laser_beam(shooter->id, end_x, end_y, type, duration, 77);
}

void refresh_anchor(pjednotka u) { refresh_object_screen_pos(u); }

bool installed = false;
tprojectilehooks saved;

}  // namespace

int32_t projectile_frame(const TStrela& p, int32_t tick) {
    if (p.type == 5) {
        // The span is at least 1, which rules out a division by zero, and the 64-bit sums cannot
        // overflow. With start 100 and end 107 the span is 8, so tick 103 gives 3 x 16 / 8 + 1 =
        // frame 7.
        const int64_t span = std::max<int64_t>(1, int64_t(p.end_tick) - p.start_tick + 1);
        return static_cast<int32_t>(std::clamp<int64_t>((int64_t(tick) - p.start_tick) * 16 / span + 1, 1, 16));
    }
    // Negative directions are brought into 0..359 first. Direction -90 becomes 270, step 54 of 72:
    // type 1 gets (54 + 72) mod 72 + 1 = 55, type 7 gets (54 + 138) mod 72 + 1 = 49.
    const int32_t dir = ((p.direction % 360) + 360) % 360;
    const int32_t offset = p.type >= 1 && p.type <= 3 ? 72 : 138;
    return (dir * 72 / 360 + offset) % 72 + 1;
}

void projectile_pieces(const TStrela& p, int32_t tick, int32_t view_x, int32_t view_y,
                       void (*out)(const tprojectilepiece&, void*), void* context) {
    // The type range must be checked before the table is indexed.
    if (!p.active || !p.visible || p.type < 1 || p.type > 9) return;
    const ttyperow& row = types[static_cast<size_t>(p.type)];
    const int32_t x = p.x - view_x, y = p.y - view_y, depth = -p.z;
    const int32_t frame = projectile_frame(p, tick);
    out({row.picture, x, y, depth, frame, row.palette_kind}, context);
    // The double remainder keeps the result 0 or 1 for a negative tick too; frame 10 alternates
    // between 10 and 82.
    if (p.type == 1) out({flame_set, x, y, depth, frame + 72 * (((tick % 2) + 2) % 2), -1}, context);
    if (p.type == 4 || p.type == 6) {
        int32_t ax = 0, ay = 0, az = 0;
        // The result can be ignored: without an anchor the offsets stay 0 and the flame sits on
        // the rocket itself.
        second_triple(row.picture, frame, ax, ay, az);
        out({rocket_flame_set, x + ax, y + ay, depth - az, frame, -1}, context);
    }
    if (!has_trail(p.type)) return;
    for (int32_t i = 1; i <= projectile_trail_points; ++i) {
        const auto& point = p.trail[static_cast<size_t>(i - 1)];
        // The x coordinate alone marks an absent point; later points are still tried.
        if (point[0] == trail_point_absent) continue;
        // Two neighbouring points share a frame: points 1 and 2 use frame 1, points 3 and 4 frame
        // 2.
        out({puff_set, point[0] - view_x, point[1] - view_y, -point[2], (i - 1) / 2 + 1, -1}, context);
    }
}

void draw_projectiles() {
    for (const TStrela& p : projectiles) {
        if (!p.active || !p.visible) continue;
        tdrawcontext context{p.variant};
        projectile_pieces(p, game_tick, view.x, view.y, register_with_side, &context);
    }
}

void install_projectile_hooks() {
    // A second install would save our own entries as the former ones, and clearing could then no
    // longer restore those.
    if (installed) return;
    installed = true;
    saved = projectile_hooks;
    projectile_hooks = {&refresh_anchor, &unit_seen, &pixel_seen, &laser_beam};
}

void clear_projectile_hooks() {
    if (!installed) return;
    projectile_hooks = saved;
    installed = false;
}

}  // namespace vnta
