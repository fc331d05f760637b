#include "render/water.hpp"

#include <algorithm>

#include "base/random_streams.hpp"

namespace vnta {

std::vector<twaterflowline> water_flow_lines;
std::vector<twaterwave> water_waves;
int32_t water_running_waves = 0;
int32_t water_wave_count = 0;
uint32_t water_wave_colour = 0;
int32_t water_wave_divisor = 3;

namespace {

constexpr int32_t direction_dx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t direction_dy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

int32_t read_int32(std::span<const uint8_t> block, size_t at) {
    return static_cast<int32_t>(static_cast<uint32_t>(block[at]) | static_cast<uint32_t>(block[at + 1]) << 8 |
                                static_cast<uint32_t>(block[at + 2]) << 16 | static_cast<uint32_t>(block[at + 3]) << 24);
}

// A stretch needs more than 40 steps between its ends.
bool a_line_can_carry_a_wave() {
    return std::any_of(water_flow_lines.begin(), water_flow_lines.end(),
                       [](const twaterflowline& l) { return l.steps.size() > 41; });
}

twaterwave& wave(int32_t slot) { return water_waves[static_cast<size_t>(slot - 1)]; }
const twaterflowline& line_of(const twaterwave& w) { return water_flow_lines[static_cast<size_t>(w.line - 1)]; }

void move(twaterwave& w, uint8_t step) {
    w.x += direction_dx[step & 7];
    w.y += direction_dy[step & 7];
}

}  // namespace

int32_t load_water_image(std::span<const uint8_t> block) {
    free_water_animation();
    reset_water_waves();
    if (block.size() < 4) return 0;
    const int32_t count = read_int32(block, 0);
    if (count < 0 || count > max_water_flow_lines) return 0;
    size_t at = 4;
    for (int32_t i = 0; i < count; ++i) {
        if (block.size() - at < 16) break;
        twaterflowline line;
        line.x = read_int32(block, at);
        line.y = read_int32(block, at + 4);
        const int32_t n = read_int32(block, at + 8);
        line.set_index = read_int32(block, at + 12);
        at += 16;
        if (n < 0 || static_cast<size_t>(n) > block.size() - at) break;
        const auto within = [](int32_t v) { return v >= -water_line_limit && v <= water_line_limit; };
        const bool in_range = within(line.x) && within(line.y) && n <= water_line_limit;
        if (line.set_index >= 0 && line.set_index <= 7 && in_range) {
            line.steps.assign(block.begin() + static_cast<std::ptrdiff_t>(at),
                              block.begin() + static_cast<std::ptrdiff_t>(at) + n);
            water_flow_lines.push_back(std::move(line));
        }
        at += static_cast<size_t>(n);
    }
    return static_cast<int32_t>(water_flow_lines.size());
}

void free_water_animation() {
    water_flow_lines.clear();
    water_flow_lines.shrink_to_fit();
}

void reset_water_waves() {
    water_running_waves = 0;
    water_waves.clear();
}

void water_tick() {
    if (!water_flow_lines.empty()) step_water_waves();
}

void step_water_waves() {
    const int32_t wanted = std::clamp(water_wave_count, 0, max_water_waves);
    if (wanted < water_running_waves) {
        water_running_waves = wanted;
    } else if (a_line_can_carry_a_wave()) {
        while (water_running_waves < wanted) {
            ++water_running_waves;
            if (water_waves.size() < static_cast<size_t>(water_running_waves)) water_waves.resize(static_cast<size_t>(water_running_waves));
            start_water_wave(water_running_waves);
        }
    }
    for (int32_t slot = 1; slot <= water_running_waves; ++slot) advance_water_wave(slot);
}

void start_water_wave(int32_t slot) {
    twaterwave& w = wave(slot);
    if (!a_line_can_carry_a_wave()) {  // no stretch could be found: the wave stays where it is
        w = {};
        return;
    }
    for (;;) {
        w.line = random_stream_8(static_cast<int32_t>(water_flow_lines.size())) + 1;
        const twaterflowline& line = line_of(w);
        const int32_t n = static_cast<int32_t>(line.steps.size());
        w.start = random_stream_8(n);
        w.end = random_stream_8(n);
        if (w.start > w.end) std::swap(w.start, w.end);
        w.x = line.x;
        w.y = line.y;
        for (int32_t i = 0; i < w.start; ++i) move(w, line.steps[static_cast<size_t>(i)]);
        const int32_t t = std::min(w.end - w.start - 20, 40);
        w.segment_length = random_stream_8(t - 19) + 20;
        w.step_count = 0;
        w.previous_variant = 0;
        w.current_variant = random_stream_8(6) + 1;
        if (w.end - w.start > 40) break;
    }
    w.position = w.start;
    w.accumulator = 0;
}

void advance_water_wave(int32_t slot) {
    twaterwave& w = wave(slot);
    if (w.line < 1) return;  // never started (no line long enough)
    const twaterflowline& line = line_of(w);
    const int32_t n = static_cast<int32_t>(line.steps.size());
    if (w.position < n) w.accumulator += 6 * (line.steps[static_cast<size_t>(w.position)] >> 4) + 32;
    while (w.accumulator > 64 && w.position <= w.end) {
        if (w.position < n) move(w, line.steps[static_cast<size_t>(w.position)]);
        ++w.position;
        w.accumulator -= 64;
        ++w.step_count;
        if (w.step_count == w.segment_length && w.position < w.end) {
            w.previous_variant = w.current_variant;
            const int32_t remaining = w.end - w.position;
            if (remaining < 40) {
                w.current_variant = 0;
                w.segment_length = remaining;
            } else {
                w.current_variant = random_stream_8(5) + 1;
                if (w.current_variant == w.previous_variant) w.current_variant = 6;
                w.segment_length = random_stream_8(21) + 20;
            }
            w.step_count = 0;
        }
    }
    if (w.position > w.end) start_water_wave(slot);
}

int32_t wave_pixel_strength(int32_t previous_variant, int32_t p, int32_t current_variant, int32_t q, int32_t d,
                            int32_t divisor) {
    int32_t e = 0;
    if (previous_variant != 0 && p != 0) e += (255 - p) * (255 - d);
    if (current_variant != 0 && q != 0) e += (255 - q) * d;
    return std::min(e / std::max(divisor, 1) / 255, 255);
}

uint16_t blend_wave_pixel(uint16_t pixel, uint32_t colour, int32_t strength, bool format565) {
    const int32_t h = strength;
    const int32_t keep = 255 * (256 - h) / 256;
    const int32_t red = static_cast<int32_t>(colour & 0xFF);
    const int32_t green = static_cast<int32_t>((colour >> 8) & 0xFF);
    const int32_t blue = static_cast<int32_t>((colour >> 16) & 0xFF);
    int32_t r = 0, g = 0, b = 0;
    if (format565) {
        r = ((pixel >> 11) & 31) << 3;
        g = ((pixel >> 5) & 63) << 2;
        b = (pixel & 31) << 3;
    } else {
        r = ((pixel >> 10) & 31) << 3;
        g = ((pixel >> 5) & 31) << 3;
        b = (pixel & 31) << 3;
    }
    r = (red * h + r * keep) / 256;
    g = (green * h + g * keep) / 256;
    b = (blue * h + b * keep) / 256;
    if (format565) return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

}  // namespace vnta
