/*
 * Moves the wind between random targets, one step per call, and strips grass around an impact.
 * wind_step keeps its state in wind_state and publishes the rounded result in wind; blast_grass
 * works on the node bytes shared with the trampling code.
 */
#include "sim/grass_blast.hpp"

#include <cmath>

#include "base/random_streams.hpp"
#include "sim/grass.hpp"
#include "world/hex_geometry.hpp"

namespace vnta {

twindstate wind_state;
int32_t wind = 0;

void init_wind() {
    wind_state = {};
    wind = 0;
}

void wind_step() {
    int32_t& s = wind_state.wind_time[0];
    int32_t& t = wind_state.wind_time[1];
    int32_t& e = wind_state.wind_time[2];
    double& previous = wind_state.wind_strength[0];
    double& current = wind_state.wind_strength[1];
    double& next = wind_state.wind_strength[2];
    ++t;
    // After init_wind this holds at the first step, since T becomes 1 while E is 0.
    if (e < t) {
        s = e;
        previous = next;
        int32_t c = 100;
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t r = random_stream_5(100);
            if (r < c) c = r;
        }
        next = (c + previous) / 2;
        const int32_t length = random_stream_5(90) + 10;
        e = static_cast<int32_t>(std::nearbyint(length * (1 - next / 100) + s));
        // A segment of length 0 would divide by 0 below. With N = 50 and a drawn length of 40 it
        // lasts 20 ticks.
        if (e == s) e = s + 1;
    }
    const double span = e - s;
    const double a = (e - t) / span;
    const double b = (t - s) / span;
    const double ta = a * a;
    const double ub = b * b;
    // a and b add up to 1, so the sum of their squares stays above 0.
    current = std::nearbyint((previous * ta + next * ub) / (ta + ub));
    wind = static_cast<int32_t>(current);
}

namespace {

void refresh(tnode& n, int32_t nx, int32_t ny) {
    mark_node_dirty(n);
    if (grass_display_hooks.refresh_node_cell) grass_display_hooks.refresh_node_cell(nx, ny);
}

}  // namespace

void blast_grass(int32_t nx, int32_t ny) {
    if (node_outside_map(nx, ny)) return;
    if (tnode* n = ground_node(nx, ny)) {
        n->grass1 = static_cast<uint8_t>(n->grass1 & 0xF0);
        n->grass2 = static_cast<uint8_t>(n->grass2 & 0x3F);
        refresh(*n, nx, ny);
    }
    for (size_t k = 0; k < 6; ++k) {
        const int32_t x = nx + hex_dx[k];
        const int32_t y = ny + hex_dy[k];
        if (node_outside_map(x, y)) continue;
        tnode* n = ground_node(x, y);
        if (!n) continue;
        n->grass1 = static_cast<uint8_t>((n->grass1 & 0xF0) | ((n->grass1 & 15) / 2));
        // Levels 3 and 2 become 1, level 1 becomes 0; uprightness 31 turns into 15.
        n->grass2 = static_cast<uint8_t>((n->grass2 & 0x3F) | ((n->grass2 & 0x80) >> 1));
        refresh(*n, x, y);
    }
}

}  // namespace vnta
