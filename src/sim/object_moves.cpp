#include "sim/object_moves.hpp"

#include <string>

#include "base/log_channels.hpp"
#include "base/random_streams.hpp"
#include "platform/error.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"

namespace vnta {

namespace {

// A step direction 0..5; anything else (6 is "no step", other values come only from damaged
// saves) moves nowhere.
uint8_t step_index(int32_t d) { return (d >= 0 && d < 6) ? static_cast<uint8_t>(d) : uint8_t{6}; }

void set_from_to(tclovek& p, int32_t fx, int32_t fy, int32_t fdir, int32_t tx, int32_t ty, int32_t tdir) {
    p.from_x = static_cast<int16_t>(fx);
    p.from_y = static_cast<int16_t>(fy);
    p.from_dir = static_cast<uint8_t>(fdir);
    p.to_x = static_cast<int16_t>(tx);
    p.to_y = static_cast<int16_t>(ty);
    p.to_dir = static_cast<uint8_t>(tdir);
}

}  // namespace

void start_person_move(pjednotka person) {
    if (!person) return;
    tclovek& p = *person;
    if (p.anim_state < 0) throw Exception("obj_typanim<0!");
    if (p.inside) {
        p.x = p.inside->x;
        p.y = p.inside->y;
    }
    if (!p.action_started) {
        hex_screen_xy_checked(p.x, p.y, p.screen_x, p.screen_y);
        return;
    }
    const int32_t d = p.dir % 6;
    const auto step_to = [&](int32_t dir, int32_t turn_to) {
        const uint8_t k = step_index(dir);
        set_from_to(p, p.x, p.y, d, p.x + hex_dx[k], p.y + hex_dy[k], turn_to);
        p.anim_legs = p.anim_legs ? 0 : 1;
    };
    switch (p.action) {
        case 0: case 9: case 11: case 21: case 22: case 32: case 41: case 54:
            set_from_to(p, p.x, p.y, d, p.x, p.y, d);
            break;
        case 1:
            step_to((d + 5) % 6, (d + 5) % 6);
            break;
        case 2: case 38:
            step_to(d, d);
            break;
        case 3: case 4: case 5: case 6: {
            const int32_t k = p.action - 2;
            step_to((d + k) % 6, (d + k) % 6);
            break;
        }
        case 7: case 33:
            set_from_to(p, p.x, p.y, d, p.x, p.y, (d + 5) % 6);
            break;
        case 8: case 34:
            set_from_to(p, p.x, p.y, d, p.x, p.y, (d + 1) % 6);
            break;
        case 14: case 15: case 19: case 20: case 35: case 36: case 42: case 43: case 44: case 45:
        case 46: case 47: case 50:
            set_from_to(p, p.x, p.y, d, p.x, p.y, d);
            p.anim_state = random_stream_4(4);
            break;
        case 16: {
            const uint8_t k = step_index(p.move_step);
            set_from_to(p, p.x, p.y, d, p.x + hex_dx[k], p.y + hex_dy[k], d);
            break;
        }
        case 17: {
            const uint8_t k = step_index(p.move_step);
            set_from_to(p, p.x - hex_dx[k], p.y - hex_dy[k], d, p.x, p.y, d);
            break;
        }
        default:
            break;
    }
    hex_screen_xy_checked(p.from_x, p.from_y, p.from_screen_x, p.from_screen_y);
    hex_screen_xy_checked(p.to_x, p.to_y, p.to_screen_x, p.to_screen_y);
    p.action_started = 0;
    p.last_action = static_cast<uint8_t>(p.action);
}

void start_object_moves() {
    const int32_t last = jednotky_max_id < max_units ? jednotky_max_id : max_units;
    for (int32_t id = 1; id <= last; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u->kind != kind_person) continue;
        try {
            start_person_move(u);
        } catch (const Exception& e) {
            log_write(log_channel_graphics, std::string("Person ") + std::to_string(id) + ": " + e.what());
        }
    }
}

}  // namespace vnta
