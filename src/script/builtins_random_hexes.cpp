// Built-ins that draw a random hex (RandHex, RandHexArea, RandHexXYR) from random stream 12: up to
// 100 draws, the first acceptable hex is the result [x, y], else 0. With `any` a hex only has to
// lie on the map; without it, it must not be blocked either.
#include <utility>

#include "script/builtin_families.hpp"
#include "sim/side_contacts.hpp"
#include "world/areas.hpp"
#include "world/hex_geometry.hpp"

namespace vnta {

namespace {

constexpr int32_t random_hex_draws = 100;

template <typename Draw>
void draw_hex(tzuvevalue& result, bool any, Draw draw) {
    for (int32_t k = 0; k < random_hex_draws; ++k) {
        const auto [x, y] = draw();
        if (any ? hex_outside_map(x, y) : hex_blocked(x, y)) continue;
        set_var_empty_list(result);
        tzuvelistitem* tail = nullptr;
        list_append_int(result, tail, x);
        list_append_int(result, tail, y);
        return;
    }
    set_var_int(result, 0);
}

void builtin_rand_hex(tzuvevalue& result, const ZuveArguments& args) {
    draw_hex(result, args.b(1), [] { return random_map_hex(); });
}

void builtin_rand_hex_area(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t area = args.i(1);
    const tarea* a = area_by_number(area);
    if (!a || !a->bitmap) {
        set_var_int(result, 0);
        return;
    }
    draw_hex(result, args.b(2), [area] { return random_hex_in_area(area); });
}

void builtin_rand_hex_xyr(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t x = args.i(1), y = args.i(2), radius = args.i(3);
    draw_hex(result, args.b(4), [x, y, radius] { return random_hex_near(x, y, radius); });
}

}  // namespace

void install_random_hex_builtins(ZuveBuiltinBodies& bodies) {
    bodies[15] = builtin_rand_hex;
    bodies[16] = builtin_rand_hex_area;
    bodies[17] = builtin_rand_hex_xyr;
}

}  // namespace vnta
