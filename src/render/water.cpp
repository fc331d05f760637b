/*
 * Flow lines are parsed from a byte block, waves walk along them tick by tick, and each wave is
 * blended into a 16-bit layer. Waves name their line by number, so replacing the line list must
 * also clear the waves, as the loader does. A tick first matches the running count to the wanted
 * count, then moves each running slot, which restarts itself once its stretch is used up. Drawing
 * is separate: slots are handed to the overlay, while the rectangle query and the blending share
 * one measuring step. The line and wave lists are globals that stepping and drawing both read.
 */
#include "render/water.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "base/random_streams.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset.hpp"
#include "render/graphics_sets.hpp"
#include "render/overlay.hpp"
#include "render/screen_sectors.hpp"
#include "world/game_globals.hpp"
#include "world/sim_globals.hpp"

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

// Little-endian, whatever the machine. The caller must have checked that four bytes remain at
// `at`. Each byte is widened to unsigned first, so the shift by 24 cannot run into a sign bit.
int32_t read_int32(std::span<const uint8_t> block, size_t at) {
    return static_cast<int32_t>(static_cast<uint32_t>(block[at]) | static_cast<uint32_t>(block[at + 1]) << 8 |
                                static_cast<uint32_t>(block[at + 2]) << 16 | static_cast<uint32_t>(block[at + 3]) << 24);
}

// A stretch needs more than 40 steps between its ends.
bool a_line_can_carry_a_wave() {
    // 42 steps have positions 0..41, whose largest distance, 41, is the first that passes the
    // "above 40" test in start_water_wave.
    return std::any_of(water_flow_lines.begin(), water_flow_lines.end(),
                       [](const twaterflowline& l) { return l.steps.size() > 41; });
}

// No range check: the slot must already have an entry. The reference dies when water_waves is
// resized.
twaterwave& wave(int32_t slot) { return water_waves[static_cast<size_t>(slot - 1)]; }
const twaterflowline& line_of(const twaterwave& w) { return water_flow_lines[static_cast<size_t>(w.line - 1)]; }

// Only the low bits count here: step 0x32 moves one pixel right (direction 2), and its speed 3 is
// used in advance_water_wave.
void move(twaterwave& w, uint8_t step) {
    w.x += direction_dx[step & 7];
    w.y += direction_dy[step & 7];
}

}  // namespace

int32_t load_water_image(std::span<const uint8_t> block) {
    free_water_animation();
    reset_water_waves();
    // The old lines and waves are gone by now, so a refused block leaves no water instead of the
    // previous image's.
    if (block.size() < 4) return 0;
    const int32_t count = read_int32(block, 0);
    if (count < 0 || count > max_water_flow_lines) return 0;
    size_t at = 4;
    for (int32_t i = 0; i < count; ++i) {
        // `at` never passes the block's end, since each advance is checked first; the unsigned
        // subtraction therefore cannot wrap.
        if (block.size() - at < 16) break;
        twaterflowline line;
        line.x = read_int32(block, at);
        line.y = read_int32(block, at + 4);
        const int32_t n = read_int32(block, at + 8);
        line.set_index = read_int32(block, at + 12);
        at += 16;
        // Without a usable length the next record cannot be found, so reading ends here with the
        // lines gathered so far.
        if (n < 0 || static_cast<size_t>(n) > block.size() - at) break;
        const auto within = [](int32_t v) { return v >= -water_line_limit && v <= water_line_limit; };
        const bool in_range = within(line.x) && within(line.y) && n <= water_line_limit;
        if (line.set_index >= 0 && line.set_index <= 7 && in_range) {
            line.steps.assign(block.begin() + static_cast<std::ptrdiff_t>(at),
                              block.begin() + static_cast<std::ptrdiff_t>(at) + n);
            water_flow_lines.push_back(std::move(line));
        }
        // The steps of a dropped line are skipped too, or the next record would be read from the
        // wrong place.
        at += static_cast<size_t>(n);
    }
    return static_cast<int32_t>(water_flow_lines.size());
}

void free_water_animation() {
    water_flow_lines.clear();
    water_flow_lines.shrink_to_fit();
}

void reset_water_waves() {
    // water_wave_count stays as it is, so the next step_water_waves starts waves again if a line
    // is long enough.
    water_running_waves = 0;
    water_waves.clear();
}

void water_tick() {
    if (!water_flow_lines.empty()) step_water_waves();
}

void step_water_waves() {
    const int32_t wanted = std::clamp(water_wave_count, 0, max_water_waves);
    if (wanted < water_running_waves) {
        // Only the count drops. The entries above it stay in water_waves unused and are
        // overwritten by start_water_wave when the count rises again.
        water_running_waves = wanted;
    } else if (a_line_can_carry_a_wave()) {
        while (water_running_waves < wanted) {
            ++water_running_waves;
            // The list grows before the start, because start_water_wave takes a reference to the
            // slot's entry.
            if (water_waves.size() < static_cast<size_t>(water_running_waves)) water_waves.resize(static_cast<size_t>(water_running_waves));
            start_water_wave(water_running_waves);
        }
    }
    for (int32_t slot = 1; slot <= water_running_waves; ++slot) advance_water_wave(slot);
}

void start_water_wave(int32_t slot) {
    twaterwave& w = wave(slot);
    if (!a_line_can_carry_a_wave()) {  // no stretch could be found: the wave stays where it is
        // This sets line to 0, the mark by which advance_water_wave and measure_wave pass the slot
        // over.
        w = {};
        return;
    }
    // Whole attempts are repeated until one gives a long enough stretch; the test above ensures
    // that such a stretch exists. Segment length and variant are drawn before the length is
    // tested, so rejected attempts use up draws as well, and testing earlier would change the
    // random sequence.
    for (;;) {
        w.line = random_stream_8(static_cast<int32_t>(water_flow_lines.size())) + 1;
        const twaterflowline& line = line_of(w);
        const int32_t n = static_cast<int32_t>(line.steps.size());
        w.start = random_stream_8(n);
        w.end = random_stream_8(n);
        if (w.start > w.end) std::swap(w.start, w.end);
        w.x = line.x;
        w.y = line.y;
        // Steps are relative moves, so the point is found by walking from the line's origin up to
        // the start position.
        for (int32_t i = 0; i < w.start; ++i) move(w, line.steps[static_cast<size_t>(i)]);
        // A stretch of 50 gives t = 30 and a first segment of 20..30 steps; from 60 upwards t
        // stays 40 and the segment is 20..40. At least 20 steps thus remain after the first
        // segment.
        const int32_t t = std::min(w.end - w.start - 20, 40);
        w.segment_length = random_stream_8(t - 19) + 20;
        w.step_count = 0;
        // With no previous variant the first segment fades in from nothing.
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
    // Speed 0 adds 32 a tick: 32, 64, 96, and only 96 exceeds 64, giving one step and leaving 32.
    // Speed 15 adds 122, enough for one or two steps a tick.
    if (w.position < n) w.accumulator += 6 * (line.steps[static_cast<size_t>(w.position)] >> 4) + 32;
    while (w.accumulator > 64 && w.position <= w.end) {
        if (w.position < n) move(w, line.steps[static_cast<size_t>(w.position)]);
        ++w.position;
        w.accumulator -= 64;
        ++w.step_count;
        if (w.step_count == w.segment_length && w.position < w.end) {
            w.previous_variant = w.current_variant;
            const int32_t remaining = w.end - w.position;
            // The last segment takes exactly the steps left and has no picture of its own, so the
            // wave fades out: with end 100 and position 70 it lasts 30 steps.
            if (remaining < 40) {
                w.current_variant = 0;
                w.segment_length = remaining;
            } else {
                w.current_variant = random_stream_8(5) + 1;
                // The draw gives 1..5, and 6 stands in for a repeat, so neighbouring segments
                // never show the same variant.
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
    // Lower frame bytes mean a stronger wave, with 0 reserved for "no wave here". With p = 155, d
    // = 0, divisor 3 and no current variant, e is 100 * 255 = 25500, then 8500, then strength 33.
    int32_t e = 0;
    if (previous_variant != 0 && p != 0) e += (255 - p) * (255 - d);
    if (current_variant != 0 && q != 0) e += (255 - q) * d;
    return std::min(e / std::max(divisor, 1) / 255, 255);
}

uint16_t blend_wave_pixel(uint16_t pixel, uint32_t colour, int32_t strength, bool format565) {
    const int32_t h = strength;
    // The two weights never add up to more than 256, so no channel can overflow its bits. With h =
    // 128, keep is 127; colour 200 over pixel 128 gives (25600 + 16256) / 256 = 163.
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

const TPicSet* water_wave_picture(int32_t set_index) {
    // The names are built on the first call and kept for later lookups. Nothing is loaded here;
    // the set must already be in shared_sets.
    static const std::array<std::string, 8> names = [] {
        std::array<std::string, 8> n;
        for (size_t i = 0; i < n.size(); ++i) n[i] = "misc\\vlnky\\vlnka_" + std::to_string(i + 2) + ".gmq";
        return n;
    }();
    if (set_index < 0 || set_index > 7) return nullptr;
    const auto it = shared_sets.find(names[static_cast<size_t>(set_index)]);
    return it != shared_sets.end() && it->second.set && it->second.set->loaded ? it->second.set.get() : nullptr;
}

namespace {

// Filled by measure_wave, and meaningful only when that returned true.
struct twavedrawing {
    const TPic* previous = nullptr;  // nil for variant 0
    const TPic* current = nullptr;
    int32_t left = 0;  // the frame's top left in the layer
    int32_t top = 0;
    trect visible;
};

// A frame of one byte a pixel, nil for variant 0 or another kind of frame.
const TPic* wave_frame(const TPicSet* set, int32_t variant) {
    if (!set || variant < 1 || variant > 6 || variant > set->Count()) return nullptr;
    const TPic* pic = set->GetPic(static_cast<uint16_t>(variant));
    if (!pic || !pic->loaded || !pic->data || set->type_letter != 'E') return nullptr;
    // This check, done in 64 bits, is what lets wave_byte index the data with no more than a test
    // against width and height.
    if (static_cast<int64_t>(pic->data_size) < static_cast<int64_t>(pic->width) * pic->height) return nullptr;
    return pic;
}

bool measure_wave(int32_t slot, const tlayer* layer, twavedrawing& d) {
    // draw_water_wave indexes water_waves without a check of its own and relies on this one.
    if (!layer || slot < 1 || slot > water_running_waves || static_cast<size_t>(slot) > water_waves.size()) return false;
    const twaterwave& w = water_waves[static_cast<size_t>(slot - 1)];
    if (w.line < 1 || static_cast<size_t>(w.line) > water_flow_lines.size()) return false;
    const TPicSet* set = water_wave_picture(water_flow_lines[static_cast<size_t>(w.line - 1)].set_index);
    d.previous = wave_frame(set, w.previous_variant);
    d.current = wave_frame(set, w.current_variant);
    // When the previous variant is set but its frame is missing, the wave has no size and is not
    // drawn, even if the current frame exists.
    const TPic* size = w.previous_variant != 0 ? d.previous : d.current;
    if (!size) return false;
    // Map pixels become layer pixels: x 500, view 300 and width 40 give left 180 and right 220.
    d.left = w.x - view.x - size->width / 2;
    d.top = w.y - view.y - size->height / 2;
    const trect frame{d.left, d.top, d.left + size->width, d.top + size->height};
    const trect all{0, 0, layer->width, layer->height};
    d.visible = {std::max(frame.left, all.left), std::max(frame.top, all.top), std::min(frame.right, all.right),
                 std::min(frame.bottom, all.bottom)};
    if (d.visible.left >= d.visible.right || d.visible.top >= d.visible.bottom) return false;
    if (fog_mode == 0) {
        // The view origin is added back because the fog lookup takes map pixels.
        const int32_t cx = (d.visible.left + d.visible.right) / 2 + view.x;
        const int32_t cy = (d.visible.top + d.visible.bottom) / 2 + view.y;
        if ((sector_fog_at_pixel(cx, cy) & 1) == 0) return false;
    }
    return true;
}

// The frame's byte at a layer point; 0 outside it or for no frame.
int32_t wave_byte(const TPic* pic, int32_t left, int32_t top, int32_t x, int32_t y) {
    if (!pic) return 0;
    const int32_t fx = x - left, fy = y - top;
    if (fx < 0 || fy < 0 || fx >= pic->width || fy >= pic->height) return 0;
    return pic->data[static_cast<size_t>(fy) * pic->width + static_cast<size_t>(fx)];
}

}  // namespace

bool water_wave_rect(int32_t slot, const tlayer* layer, trect& rect) {
    twavedrawing d;
    if (!measure_wave(slot, layer, d)) return false;
    rect = d.visible;
    return true;
}

void draw_water_wave(int32_t slot, tlayer* layer) {
    twavedrawing d;
    if (!measure_wave(slot, layer, d) || !layer->zbuffer_offset) return;
    const twaterwave& w = water_waves[static_cast<size_t>(slot - 1)];
    // Step 10 of a 25-step segment gives 10 * 255 / 25 = 102, so the current frame has about two
    // fifths of the weight.
    const int32_t weight = w.segment_length > 0 ? std::clamp(w.step_count * 255 / w.segment_length, 0, 255) : 0;
    const TPic* size = w.previous_variant != 0 ? d.previous : d.current;
    // Both frames are centred on the wave; the smaller one sits inside the size frame's centre.
    auto origin = [&](const TPic* pic, int32_t& left, int32_t& top) {
        left = pic ? d.left + size->width / 2 - pic->width / 2 : 0;
        top = pic ? d.top + size->height / 2 - pic->height / 2 : 0;
    };
    int32_t pl = 0, pt = 0, cl = 0, ct = 0;
    origin(d.previous, pl, pt);
    origin(d.current, cl, ct);
    for (int32_t y = d.visible.top; y < d.visible.bottom; ++y) {
        uint16_t* row = layer_row(layer, y);
        const uint16_t* z = layer_zrow(layer, y);
        if (!row || !z) continue;
        for (int32_t x = d.visible.left; x < d.visible.right; ++x) {
            if ((z[x] & 0xC000) == 0) continue;
            // Outside a smaller frame wave_byte gives 0, which drops that frame's term and leaves
            // the other one to count alone.
            const int32_t h = wave_pixel_strength(w.previous_variant, wave_byte(d.previous, pl, pt, x, y), w.current_variant,
                                                  wave_byte(d.current, cl, ct, x, y), weight, water_wave_divisor);
            if (h > 0) row[x] = blend_wave_pixel(row[x], water_wave_colour, h, layer->is_565);
        }
    }
}

void water_draw() {
    // Only slot numbers go to the overlay here; no rectangle is tested at this point.
    if (water_flow_lines.empty() || !overlay_register || !overlay_layer) return;
    for (int32_t slot = 1; slot <= water_running_waves; ++slot) overlay_water_item(slot);
}

}  // namespace vnta
