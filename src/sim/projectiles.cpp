/*
 * Flies shots through a fixed array of slots. launch_projectile fills a free slot,
 * projectiles_step advances the active ones against game_tick, and a shot past its end tick
 * triggers projectile_impact and gives its slot back. Positions are worked out from the start,
 * target and tick values on each step instead of being accumulated. Drawing beams, testing
 * visibility and creating explosions go through hooks that may be unset.
 */
#include "sim/projectiles.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/random_streams.hpp"
#include "sim/grass_blast.hpp"
#include "sim/hits.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_constants.hpp"

namespace vnta {

std::array<TStrela, projectile_slots> projectiles;
tprojectilehooks projectile_hooks;

namespace {

constexpr long double pi = 3.14159265358979323846264338327950288L;

int32_t rnd(long double v) { return round_clamped(v); }
int32_t clamp32(int64_t v) { return clamp_to_int32(v); }

// The screen point of a ground node; a node off the map lies at height 0.
void node_point(int32_t nx, int32_t ny, int32_t& x, int32_t& y) {
    if (node_in_map(nx, ny)) {
        node_screen_xy(nx, ny, x, y);
    } else {
        // Computed in 64 bits and then clamped, so extreme node numbers cannot overflow. Node (3,
        // 2) gives x = 42 - 14 = 28 and y = 24 - 18 - 6 = 0.
        x = clamp32(int64_t(nx) * 14 - 14);
        y = clamp32(int64_t(ny) * 12 - int64_t(nx) * 6 - 6);
    }
}

// How a shot kind flies: arc is the peak height of its curve, an impact of -1 means nothing
// happens at the end, and side_variant stores the shooter's side in the record.
struct tshotrow {
    int32_t kind;
    int32_t type;  // 0: by nation
    int32_t impact;
    int32_t arc;
    bool side_variant;
};
constexpr std::array<tshotrow, 8> shot_table = {{{4, 1, 1, 10, false},
                                                  {6, 2, 2, 85, false},
                                                  {7, 0, 4, 10, true},
                                                  {9, 3, -1, 10, false},
                                                  {10, 5, -1, 10, false},
                                                  {15, 1, -1, 10, false},
                                                  {16, 1, 3, 10, false},
                                                  {23, 0, -1, 85, true}}};

// For kind 7 a nation outside 1 to 3 gives 0, which makes launch_projectile drop the shot; kind 23
// has a type for any nation.
int32_t type_by_nation(int32_t kind, int32_t nation) {
    if (kind == 7) return nation == 1 ? 7 : nation == 2 ? 9 : nation == 3 ? 8 : 0;
    return nation == 1 ? 4 : 6;  // kind 23
}

int32_t degrees(long double q) { return rnd(std::atan(q) * 180 / pi); }

}  // namespace

// NaN and out-of-range values are dealt with before the cast, which would be undefined for them.
// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t round_clamped(long double v) {
    if (std::isnan(v)) return 0;
    v = std::nearbyint(v);
    if (v >= static_cast<long double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<long double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int32_t clamp_to_int32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A pure function of point and tick, so it draws nothing from the random streams. The arithmetic
// is unsigned because it may wrap. The signed remainder lies in -4..4, which keeps the result
// between -3i and i, so points further back can stray more.
int32_t trail_jitter(int32_t i, int32_t tick) {
    const uint32_t u = static_cast<uint32_t>(i) - static_cast<uint32_t>(tick);
    const uint32_t w = u ^ (u * (u & (u * u * 34421231u)));
    const int32_t k = static_cast<int32_t>(w) % 5;
    return (i * (k - 2)) / 2;
}

void launch_projectile(pjednotka shooter, int32_t flight_ticks, int32_t col, int32_t row, int32_t node_dir,
                       int32_t shot_kind) {
    if (!shooter) return;
    const int32_t kind = shot_kind == -1 ? shooter->fire_kind : shot_kind;
    const int32_t dir = node_dir >= 0 && node_dir <= 6 ? node_dir : 6;
    int32_t nx = 0, ny = 0;
    hex_to_node_with_dir(col, row, dir, nx, ny);
    int32_t tx = 0, ty = 0;
    node_point(nx, ny, tx, ty);
    // These kinds are beams: they take no slot, so they work even when the array is full, and they
    // return before any random number is drawn.
    if (kind == 8 || kind == 17 || kind == 28) {
        const int32_t type = kind == 8 ? 1 : kind == 17 ? 3 : 2;
        if (projectile_hooks.laser_beam) projectile_hooks.laser_beam(shooter, tx, ty - 45, type, clamp32(2 * int64_t(flight_ticks)));
        return;
    }
    // Finding a slot does not reserve it. It is taken only by the assignment at the end, so the
    // returns in between leave it free.
    TStrela* p = free_projectile_record();
    if (!p) return;
    const tshotrow* row_of = nullptr;
    for (const tshotrow& r : shot_table)
        if (r.kind == kind) row_of = &r;
    if (!row_of) return;
    const int32_t type = row_of->type != 0 ? row_of->type : type_by_nation(kind, shooter->nation);
    if (type == 0) return;
    // A person inside a building shoots from the building's anchor.
    pjednotka from = shooter->inside && shooter->inside->kind == kind_building ? shooter->inside : shooter;
    // Has to run before screen_x and screen_y are read below, as they become the starting point.
    if (projectile_hooks.refresh_anchor) projectile_hooks.refresh_anchor(from);
    const bool building = from->kind == kind_building;
    TStrela s;
    s.visible = projectile_hooks.unit_seen && projectile_hooks.unit_seen(from) ? 1 : 0;
    s.start_x = from->screen_x;
    s.start_y = clamp32(int64_t(from->screen_y) - (building ? 30 : 40));
    s.start_z = building ? 62 : 72;
    s.x = s.start_x;
    s.y = s.start_y;
    s.z = s.start_z;
    s.target_x = tx;
    s.target_y = ty;
    s.target_z = s.start_z;
    s.arc = row_of->arc;
    s.variant = row_of->side_variant ? shooter->side : 0;
    s.type = type;
    s.shooter_id = shooter->id;
    s.start_tick = game_tick;
    s.end_tick = clamp32(int64_t(game_tick) + flight_ticks);
    s.remaining = s.end_tick - s.start_tick;
    // Each draw has its own statement because C++ does not fix the order of two calls within one
    // subtraction.
    s.drift_x = random_stream_17(100);
    s.drift_x -= random_stream_17(100);
    s.drift_y = random_stream_17(100);
    s.drift_y -= random_stream_17(100);
    for (auto& point : s.trail) point = {trail_point_absent, 0, 0};
    s.impact_kind = -1;
    s.impact_col = -1;
    s.impact_row = -1;
    s.impact_dir = 0;
    // A target off the map keeps impact_kind at -1, so the shot flies its course and ends without
    // an impact.
    if (row_of->impact != -1 && hex_in_map(col, row)) {
        s.impact_kind = row_of->impact;
        s.impact_col = col;
        s.impact_row = row;
        s.impact_dir = static_cast<uint8_t>(dir);
    }
    s.active = 1;
    *p = s;
}

void projectile_impact(const TStrela& p) {
    // Also guards the hex_rows lookup below.
    if (!hex_in_map(p.impact_col, p.impact_row)) return;
    const int32_t dir = p.impact_dir <= 6 ? p.impact_dir : 6;
    int32_t nx = 0, ny = 0;
    hex_to_node_with_dir(p.impact_col, p.impact_row, dir, nx, ny);
    // Happens before the kind is looked at, so an unknown kind still blasts the grass.
    blast_grass(nx, ny);
    int32_t type = 0;
    switch (p.impact_kind) {
        case 1: type = 2; break;
        case 2: type = 3; break;
        case 3: type = 9; break;
        case 4: type = 11; break;
        default: return;
    }
    // Looks at who stands on the hex now, not at launch: a vehicle or building changes explosion
    // type 2 or 3 to 13.
    if (p.impact_kind <= 2) {
        const pjednotka u = hex_rows[p.impact_row][p.impact_col].occupant;
        if (u && (u->kind == kind_vehicle || u->kind == kind_building)) type = 13;
    }
    if (hit_hooks.create_explosion) hit_hooks.create_explosion(p.impact_col, p.impact_row, dir, type, 1, false);
}

void step_projectile(TStrela& p) {
    const int64_t r = int64_t(p.end_tick) - game_tick;
    p.remaining = clamp32(r);
    // At r = 0 the shot is still drawn at its target; with end tick 100 the impact comes at tick
    // 101. The rest of the function still runs once for the ended record.
    if (r < 0) {
        if (p.impact_kind != -1) projectile_impact(p);
        p.active = 0;
    }
    // At least 1, since v divides everywhere below.
    const int64_t v = std::max<int64_t>(1, int64_t(p.end_tick) - p.start_tick);
    const int64_t dx = int64_t(p.target_x) - p.start_x;
    const int64_t dy = int64_t(p.target_y) - p.start_y;
    const int64_t dz = int64_t(p.target_z) - p.start_z;
    // Runs from 0 at launch to pi at the end tick, so its sine lifts the shot from 0 to the full
    // arc halfway and back to 0.
    const long double phase = pi * static_cast<long double>(v - r) / static_cast<long double>(v);
    // The products stay inside int64 for any saved values: coordinates and ticks are int32.
    auto along = [&](int32_t t, int64_t d) {
        // Interpolates backwards from the target: start 100, target 200, 10 ticks in all and 4
        // left give 200 - 100 * 4 / 10 = 160.
        int64_t product = 0;
        if (__builtin_mul_overflow(d, r, &product)) return rnd(std::trunc(t - static_cast<long double>(d) * r / v));
        const int64_t q = product / v;
        if (q > (int64_t(1) << 40) || q < -(int64_t(1) << 40)) return clamp32(q > 0 ? INT64_MIN : INT64_MAX);
        return clamp32(t - q);
    };
    if (p.type == 5) {
        if (r >= 0) {
            // f reaches 1 at the end tick, when drift and lift act in full; g is 1 at launch,
            // where target minus g * dx is the start.
            const long double f = float_power(2, static_cast<long double>(v - r)) / float_power(2, static_cast<long double>(v));
            const int32_t lift = rnd(60 * f);
            const long double g = float_power(1.7L, static_cast<long double>(r)) / float_power(1.7L, static_cast<long double>(v));
            p.x = rnd(p.target_x - g * dx + p.drift_x * f * 0.5L);
            p.y = rnd(p.target_y - g * dy + p.drift_y * f * 0.25L - lift);
            p.z = rnd(p.target_z - g * dz + p.drift_y * f * 0.25L - lift);
        }
    } else {
        p.x = along(p.target_x, dx);
        p.y = along(p.target_y, dy);
        p.z = along(p.target_z, dz);
        // The same lift is taken from y and added to z.
        const int32_t e = rnd(std::sin(phase) * p.arc);
        p.y = clamp32(int64_t(p.y) - e);
        p.z = clamp32(int64_t(p.z) + e);
    }
    long double a = -static_cast<long double>(dx) / v;
    long double b = p.arc * std::cos(phase) / (10 * pi) - static_cast<long double>(dy) / v;
    // Keeps the divisions finite and makes sure one of the four sign cases applies. A level shot
    // to the right has a < 0 and b near 0, giving 90; one to the left gives 270.
    if (std::fabs(a) < 0.0001L) a = 0.0001L;
    if (std::fabs(b) < 0.0001L) b = 0.0001L;
    if (a > 0 && b > 0) p.direction = 270 + degrees(b / a);
    else if (a > 0 && b < 0) p.direction = 270 - degrees(-b / a);
    else if (a < 0 && b > 0) p.direction = 90 - degrees(-b / a);
    else if (a < 0 && b < 0) p.direction = 90 + degrees(b / a);
    if (p.type == 1 || p.type == 7 || p.type == 8 || p.type == 9) {
        const long double h = p.arc * std::sin(phase);
        for (int32_t i = 1; i <= projectile_trail_points; ++i) {
            auto& point = p.trail[static_cast<size_t>(i - 1)];
            // Point i needs i ticks of flight: three ticks after launch points 1 to 3 exist and
            // the others are absent.
            if (v < r + i) {
                point = {trail_point_absent, 0, 0};
                continue;
            }
            // Places the point where the straight path was i ticks ago; the height h is that of
            // the present tick for all points.
            const long double back = static_cast<long double>(r + i) / v;
            point[0] = clamp32(int64_t(rnd(p.target_x - dx * back)) + trail_jitter(i, game_tick));
            point[1] = rnd(p.target_y - dy * back - h);
            point[2] = rnd(h + p.target_z - dz * back);
        }
    }
    // Visibility is only ever switched on here, so a shot once seen stays visible until it ends.
    if (!p.visible && projectile_hooks.pixel_seen && projectile_hooks.pixel_seen(p.x, p.y)) p.visible = 1;
}

// Slots are stepped in array order, which is also the order of impacts falling in the same tick.
void projectiles_step() {
    for (TStrela& p : projectiles)
        if (p.active) step_projectile(p);
}

// Drops the shots without their impacts; the stale fields are overwritten at the next launch.
void clear_projectiles() {
    for (TStrela& p : projectiles) p.active = 0;
}

TStrela* first_projectile(int32_t& index) {
    index = 0;
    return next_projectile(index);
}

// index is the slot to look at next. With slots 2 and 5 active, the walk returns 2 (index 3), then
// 5 (index 6), then null with index 0, so a call after null starts over.
TStrela* next_projectile(int32_t& index) {
    for (int32_t i = std::max(index, 0); i < projectile_slots; ++i) {
        if (projectiles[static_cast<size_t>(i)].active) {
            index = i + 1;
            return &projectiles[static_cast<size_t>(i)];
        }
    }
    index = 0;
    return nullptr;
}

TStrela* free_projectile_record() {
    for (TStrela& p : projectiles)
        if (!p.active) return &p;
    return nullptr;
}

}  // namespace vnta
