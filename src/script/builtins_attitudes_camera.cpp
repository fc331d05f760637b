// Built-ins of attitudes and the view: SetAttitude, GetAttitude, SetAlliedVictory,
// GetAlliedVictory and the four centring built-ins. They change the world tables directly: every
// participant of a multiplayer game runs the same script and makes the same change. The view is
// the local player's; the server keeps it and shows nothing.
#include "script/builtin_families.hpp"
#include "world/game_globals.hpp"
#include "world/side_tables.hpp"
#include "sim/view_scroll.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/unit_record.hpp"

namespace vnta {

namespace {

bool valid_side(int32_t s) { return s >= 0 && s <= 8; }

void builtin_set_attitude(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t a = args.i(1), b = args.i(2);
    if (!valid_side(a) || !valid_side(b)) {
        set_var_bool(result, false);
        return;
    }
    const auto v = static_cast<uint8_t>(args.i(3));
    side_attitudes[static_cast<size_t>(a)][static_cast<size_t>(b)] = v;
    if (args.b(4)) side_attitudes[static_cast<size_t>(b)][static_cast<size_t>(a)] = v;
    set_var_bool(result, true);
}

void builtin_get_attitude(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t a = args.i(1), b = args.i(2);
    set_var_int(result, valid_side(a) && valid_side(b) ? side_attitudes[static_cast<size_t>(a)][static_cast<size_t>(b)] : 0);
}

void builtin_set_allied_victory(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t s = args.i(1);
    if (valid_side(s)) allied_victory[static_cast<size_t>(s)] = args.b(2) ? 1 : 0;
    set_var_bool(result, valid_side(s));
}

void builtin_get_allied_victory(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t s = args.i(1);
    set_var_bool(result, valid_side(s) && allied_victory[static_cast<size_t>(s)] != 0);
}

bool centre_on_xy(int32_t x, int32_t y) {
    if (hex_outside_map(x, y)) return false;
    scroll_to_hex = {x, y};
    scroll_travelled = 0;
    return true;
}

// The glide target becomes the mean hex (fractions dropped) of the listed units that exist, are
// placed and are not people inside a vehicle or building.
bool centre_on_units(const tzuvelistitem* units) {
    int64_t sum_x = 0, sum_y = 0, count = 0;
    for (const tzuvelistitem* e = units; e; e = e->next) {
        const pjednotka u = unit_by_id(get_var_int(e->value));
        if (!u || !u->placed || (u->kind == kind_person && u->inside)) continue;
        sum_x += u->x;
        sum_y += u->y;
        ++count;
    }
    if (count == 0) return false;
    return centre_on_xy(static_cast<int32_t>(sum_x / count), static_cast<int32_t>(sum_y / count));
}

bool centre_now_on_xy(int32_t x, int32_t y) {
    if (hex_outside_map(x, y)) return false;
    int32_t sx = 0, sy = 0;
    hex_screen_xy(x, y, sx, sy);
    view.x = sx - view.width2 / 2;
    view.y = sy - view.height2 / 2;
    clamp_view_origin();
    return true;
}

void builtin_centre_on_xy(tzuvevalue& result, const ZuveArguments& args) { set_var_bool(result, centre_on_xy(args.i(1), args.i(2))); }
void builtin_centre_on_units(tzuvevalue& result, const ZuveArguments& args) { set_var_bool(result, centre_on_units(args.l(1))); }
void builtin_centre_now_on_xy(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, centre_now_on_xy(args.i(1), args.i(2)));
}

void builtin_centre_now_on_units(tzuvevalue& result, const ZuveArguments& args) {
    bool done = false;
    if (centre_on_units(args.l(1))) {
        done = centre_now_on_xy(scroll_to_hex.x, scroll_to_hex.y);
        scroll_to_hex = {-1, -1};
    }
    set_var_bool(result, done);
}

}  // namespace

void install_attitude_camera_builtins(ZuveBuiltinBodies& bodies) {
    bodies[80] = builtin_set_attitude;
    bodies[81] = builtin_get_attitude;
    bodies[82] = builtin_set_allied_victory;
    bodies[83] = builtin_get_allied_victory;
    bodies[84] = builtin_centre_on_xy;
    bodies[85] = builtin_centre_on_units;
    bodies[86] = builtin_centre_now_on_xy;
    bodies[87] = builtin_centre_now_on_units;
}

}  // namespace vnta
