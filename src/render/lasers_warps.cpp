/*
 * Keeps two fixed tables of short-lived effects, laser beams and warps, each packed at the front
 * with a count. Both are aged by the same helper, which fills a gap with the last record, so an
 * index does not identify a record across steps. Drawing a beam first moves its start to the
 * shooter's present position, then laser_pieces works out length and intensity from the age, and
 * laser_segments cuts the line into pictures. The pieces go out through a callback with a context
 * pointer, which keeps the geometry apart from the overlay calls.
 */
#include "render/lasers_warps.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/program_profile.hpp"
#include "render/graphics_sets.hpp"
#include "render/object_drawing.hpp"
#include "render/overlay.hpp"
#include "sim/projectiles.hpp"
#include "world/game_globals.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_record.hpp"

namespace vnta {

std::array<tlaserbeam, max_laser_beams> laser_beams;
int32_t laser_beam_count = 0;
std::array<twarpanimation, max_warp_animations> warp_animations;
int32_t warp_animation_count = 0;

namespace {

// The segment and glow sets of the three laser types (index 1..3).
std::array<tgraphicset, 4> segment_sets;
std::array<tgraphicset, 4> glow_sets;

// A beam longer than this many segments (a saved game's wild end point) is cut there.
constexpr int32_t max_laser_segments = 1024;

int32_t rnd(long double v) { return round_clamped(v); }
int32_t clamp32(int64_t v) { return clamp_to_int32(v); }

int32_t sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The shooter's label point, when the shooter exists.
bool label_point(int32_t shooter_id, int32_t& x, int32_t& y, int32_t& z) {
    const pjednotka u = unit_by_id(shooter_id);
    if (!u) return false;
    // The fire point is read only after this refresh. When the unit is gone the outputs stay
    // untouched, and draw_lasers relies on that to keep the last known start.
    refresh_object_screen_pos(u);
    x = u->fire_x;
    y = u->fire_y;
    z = u->fire_depth;
    return true;
}

// Removes every record whose age has reached its duration; the last record takes its place.
template <class Table>
void age_and_remove(Table& table, int32_t& count) {
    // Ageing comes first, so a record with duration 1 or less is removed by its first step.
    for (int32_t i = 0; i < count; ++i) ++table[static_cast<size_t>(i)].age;
    int32_t i = 0;
    while (i < count) {
        if (table[static_cast<size_t>(i)].age >= table[static_cast<size_t>(i)].duration) {
            // The index stays where it is, because the record moved in from the end has not been
            // tested yet.
            table[static_cast<size_t>(i)] = table[static_cast<size_t>(count - 1)];
            --count;
        } else {
            ++i;
        }
    }
}

// Null stands for a set that is not loaded; draw_lasers then asks for no glow frames.
const TPicSet* set_of(const tgraphicset& s) { return s.set && s.set->loaded ? s.set.get() : nullptr; }

// Carries what register_piece needs for one beam through the untyped context pointer; it lives
// only for the duration of the laser_pieces call.
struct tdrawcontext {
    const TPicSet* segments;
    const TPicSet* glow;
    int32_t depth;
};

void register_piece(const tlaserpiece& p, void* context) {
    const auto& c = *static_cast<const tdrawcontext*>(context);
    overlay_picture_at_depth(p.x - view.x, p.y - view.y, c.depth, nullptr, p.frame, p.glow ? c.glow : c.segments);
}

}  // namespace

// ---- Lasers ----

void load_laser_pictures() {
    if (program_profile() == ProgramProfile::server) return;
    for (size_t t = 1; t <= 3; ++t) {
        // Sets already loaded are skipped, so repeated calls load just what is still absent.
        if (!segment_sets[t].loaded()) load_gma("efects\\lasers\\lasseg_" + std::to_string(t) + ".gma", segment_sets[t], false);
        if (!glow_sets[t].loaded()) load_gma("efects\\lasers\\lasseg_end_" + std::to_string(t) + ".gma", glow_sets[t], false);
    }
}

void free_laser_pictures() {
    for (auto& s : segment_sets) s = tgraphicset{};
    for (auto& s : glow_sets) s = tgraphicset{};
}

void add_laser_beam(int32_t shooter_id, int32_t end_x, int32_t end_y, int32_t type, int32_t duration, int32_t value77) {
    if (laser_beam_count >= max_laser_beams || type < 1 || type > 3) return;
    tlaserbeam b;
    b.end_x = end_x;
    b.end_y = end_y;
    // With no shooter the beam has zero length and start_z stays 0. Such a beam draws no segments,
    // only its glow once it fades.
    if (!label_point(shooter_id, b.start_x, b.start_y, b.start_z)) {
        b.start_x = end_x;
        b.start_y = end_y;
    }
    b.value77 = value77;
    b.duration = duration;
    b.shooter_id = shooter_id;
    b.age = 0;
    b.type = type;
    laser_beams[static_cast<size_t>(laser_beam_count++)] = b;
}

void lasers_step() { age_and_remove(laser_beams, laser_beam_count); }

void laser_segments(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t intensity,
                    void (*out)(const tlaserpiece&, void*), void* context) {
    if (dx == 0 && dy == 0) return;
    const int64_t ax = std::llabs(int64_t(dx)), ay = std::llabs(int64_t(dy));
    // Exact diagonals count as vertical. Since both deltas cannot be zero here, the main delta is
    // never zero and may be divided by.
    const bool horizontal = ay < ax;
    const int64_t main = horizontal ? dx : dy;
    const int64_t a = horizontal ? ax : ay;
    // The largest multiple of 8 below the main extent. For dx = 20, dy = 5 it is 16, the length is
    // 17, the sideways shift is 4.25 rounded to 4, and 20 / 8 gives 2 segments. A horizontal beam
    // under 8 pixels gets none, while a vertical one gets at least one.
    const int64_t base = (a - 1) - (a - 1) % 8;
    const int64_t length = (base + (horizontal ? 1 : 8)) * sign(main);
    const int32_t cross = rnd(static_cast<long double>(horizontal ? dy : dx) * length / main);
    const int64_t m = std::min<int64_t>(horizontal ? a / 8 : std::llabs(length) / 8, max_laser_segments);
    const int32_t step = 8 * sign(main);
    int64_t px = x, py = y;
    for (int64_t i = 1; i <= m; ++i) {
        // Taking the difference of two rounded totals keeps rounding errors from adding up: the
        // shifts sum to exactly cross. A shift of 4 over 2 segments gives 2 and 2.
        const int32_t k = rnd(static_cast<long double>(i) / m * cross) - rnd(static_cast<long double>(i - 1) / m * cross);
        tlaserpiece p;
        p.x = clamp32(px);
        p.y = clamp32(py);
        // In that example at intensity 1 the first segment has frame 136 + 2 - 34 - 8 = 96 and the
        // second 96 - 68 = 28.
        p.frame = clamp32(136 * int64_t(intensity) + (main > 0 ? k : k - 17) - (horizontal ? 34 : 0) - (i > 1 ? 68 : 0) - 8);
        out(p, context);
        if (horizontal) {
            px += step;
            py += k;
        } else {
            py += step;
            px += k;
        }
    }
}

void laser_pieces(const tlaserbeam& b, int32_t tick, int32_t glow_frames, void (*out)(const tlaserpiece&, void*),
                  void* context) {
    const int32_t half = b.duration / 2;
    const int64_t ex = int64_t(b.end_x) - b.start_x, ey = int64_t(b.end_y) - b.start_y;
    if (half < 1) {
        // Too short to grow: at full length, intensity 1.
        laser_segments(b.start_x, b.start_y, clamp32(ex), clamp32(ey), 1, out, context);
        return;
    }
    const int32_t c = b.age;
    const bool growing = c <= half;
    const int64_t factor = growing ? c : half;
    // With duration 10, half is 5: age 3 gives 12 / 5 = 2, age 5 gives 4, clamped to 3, and age 8
    // gives 4 * 2 / 5 = 1. The inner max matters for odd durations, where the age can pass 2 *
    // half.
    const int64_t i = growing ? int64_t(4) * c / half : int64_t(4) * std::max<int64_t>(0, int64_t(2) * half - c) / half;
    const int32_t intensity = static_cast<int32_t>(std::clamp<int64_t>(i, 1, 3));
    // The products are formed in 64 bits, since far end points times the factor can exceed 32.
    laser_segments(b.start_x, b.start_y, clamp32(factor * ex / half), clamp32(factor * ey / half), intensity, out, context);
    if (!growing && glow_frames > 0) {
        tlaserpiece g;
        g.x = b.end_x;
        g.y = b.end_y;
        // The second modulo keeps the frame in 1..glow_frames even for a negative tick.
        g.frame = static_cast<int32_t>(((tick % glow_frames) + glow_frames) % glow_frames) + 1;
        g.glow = true;
        out(g, context);
    }
}

void draw_lasers() {
    for (int32_t n = 0; n < laser_beam_count; ++n) {
        tlaserbeam& b = laser_beams[static_cast<size_t>(n)];
        // The result is ignored on purpose of the table: a living shooter drags the start along,
        // and a vanished one leaves the beam where it was.
        label_point(b.shooter_id, b.start_x, b.start_y, b.start_z);
        const size_t t = static_cast<size_t>(std::clamp(b.type, 1, 3));
        tdrawcontext context{set_of(segment_sets[t]), set_of(glow_sets[t]), -b.start_z};
        laser_pieces(b, game_tick, context.glow ? context.glow->Count() : 0, register_piece, &context);
    }
}

void clear_laser_beams() { laser_beam_count = 0; }

int32_t laser_count() { return laser_beam_count; }

bool get_laser_beam(int32_t index, tlaserbeam& out) {
    if (index < 0 || index >= laser_beam_count) return false;
    out = laser_beams[static_cast<size_t>(index)];
    return true;
}

// Keeps the saved age, so a restored beam carries on in the middle of its growth or fade.
void restore_laser_beam(const tlaserbeam& beam) {
    if (laser_beam_count >= max_laser_beams || beam.type < 1 || beam.type > 3) return;
    laser_beams[static_cast<size_t>(laser_beam_count++)] = beam;
}

// ---- Warps ----

void add_warp_animation(int32_t x, int32_t y, int32_t /*picture*/, int32_t duration) {
    if (warp_animation_count >= max_warp_animations) return;
    warp_animations[static_cast<size_t>(warp_animation_count++)] = twarpanimation{x, y, 0, duration, 0};
}

void warp_animations_step() { age_and_remove(warp_animations, warp_animation_count); }

void draw_warp_animations() {
    // Uses find, so a set that was never loaded does not gain an empty entry in the shared table.
    const auto it = shared_sets.find("efects\\warp\\warp2.gmt");
    if (it == shared_sets.end() || !it->second.loaded()) return;
    const int32_t frames = it->second.set->Count();
    for (int32_t n = 0; n < warp_animation_count; ++n) {
        const twarpanimation& w = warp_animations[static_cast<size_t>(n)];
        // Guards the division below against records that have not been stepped out yet.
        if (w.duration < 1) continue;
        // After a step the age of a surviving record is below its duration, so the frame stays
        // within the set: 12 frames at age 29 of 30 give 348 / 30 + 1 = 12.
        const int32_t frame = static_cast<int32_t>(int64_t(frames) * w.age / w.duration) + 1;
        overlay_set_frame(w.x - view.x, w.y - view.y, &it->second, frame);
    }
}

void clear_warp_animations() { warp_animation_count = 0; }

}  // namespace vnta
