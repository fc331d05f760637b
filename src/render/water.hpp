#pragma once
// The water animation: small waves travelling along the flow lines that come with the map's
// ground image. A fixed number of waves (the map's) run at a time; each follows a stretch of one
// line at the speed its step bytes give, changes its picture variant every 20 to 40 steps with a
// cross-fade and fades out at the end of its stretch, then starts again elsewhere. The waves draw
// random stream 8, a local stream: they run only while the local option "EO_WaterAnimations" is
// on. Main thread only.
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/rect.hpp"

namespace vnta {

struct tlayer;
class TPicSet;

inline constexpr int32_t max_water_flow_lines = 256;
inline constexpr int32_t max_water_waves = 50;
// A line starts within this many pixels of the image's origin and has at most this many steps,
// so a wave walking it never leaves the int32 range.
inline constexpr int32_t water_line_limit = 1 << 24;

// A flow line of the water block. Step bytes: low 4 bits the direction 0..7 ((0, -1), (1, -1),
// (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1)), high 4 bits the speed 0..15.
struct twaterflowline {
    int32_t x = 0;
    int32_t y = 0;
    int32_t set_index = 0;  // the wave picture set, 0..7 ("misc\vlnky\vlnka_" + (index + 2))
    std::vector<uint8_t> steps;
};
// Lines numbered from 1: entry 0 is line 1.
extern std::vector<twaterflowline> water_flow_lines;

struct twaterwave {
    int32_t line = 0;        // 1..
    int32_t start = 0;       // step positions
    int32_t end = 0;
    int32_t position = 0;
    int32_t accumulator = 0;
    int32_t x = 0;           // map pixels
    int32_t y = 0;
    int32_t step_count = 0;  // within the current segment
    int32_t segment_length = 0;
    int32_t previous_variant = 0;  // 0 none, 1..6
    int32_t current_variant = 0;
};
// Slots numbered from 1: entry 0 is slot 1; the running count is water_running_waves.
extern std::vector<twaterwave> water_waves;
extern int32_t water_running_waves;

// The per-map values, taken from the world state's map section at the game's start.
extern int32_t water_wave_count;      // 0..50
extern uint32_t water_wave_colour;    // red in the low byte, then green, blue
extern int32_t water_wave_divisor;    // 3 unless the map sets another; below 1 counts as 1

// Reads the water block (the bytes after the ground image's sectors): int32 count, then count
// records of int32 start x, start y, n, set index and n step bytes. A count above 256 (or below
// 0) leaves no flow lines. Every record is checked against the block's size: a block that ends
// inside a record keeps the lines before it; a line whose set index is outside 0..7, or whose n is
// negative, is dropped. Resets the running waves. Returns the number of lines kept.
int32_t load_water_image(std::span<const uint8_t> block);
// Frees the step copies and empties the flow lines.
void free_water_animation();
// No wave runs.
void reset_water_waves();
// When flow lines exist: step_water_waves.
void water_tick();
// Lowers the running count to water_wave_count, or raises it by starting new waves up to it; then
// every running wave advances. No wave starts while no line is longer than 41 steps.
void step_water_waves();
// The wave of `slot` (1..) gets a fresh stretch: the draws of random stream 8 in this order:
// line, start, end (swapped when start > end), the segment length random(t - 19) + 20 with
// t = min(end - start - 20, 40), the variant random(6) + 1; all drawn again while end - start is
// not above 40.
void start_water_wave(int32_t slot);
// The accumulator grows by 6 * speed + 32; a step per 64 beyond 64, with the variant changes at
// the segment ends; a wave past its end starts again.
void advance_water_wave(int32_t slot);

// The strength of a wave pixel: E = (255 - p)(255 - d) + (255 - q) d, with p the pixel of the
// previous variant's frame and q that of the current one, a term dropped when its variant is 0
// or its pixel 0; H = E div divisor div 255, at most 255.
int32_t wave_pixel_strength(int32_t previous_variant, int32_t p, int32_t current_variant, int32_t q, int32_t d,
                            int32_t divisor);
// A pixel under a wave of strength H (> 0): each channel (colour · H + pixel · (255 (256 - H) div
// 256)) div 256, in 5-6-5 or 5-5-5.
uint16_t blend_wave_pixel(uint16_t pixel, uint32_t colour, int32_t strength, bool format565);

// The wave picture set of a flow line's set index (0..7): "misc\vlnky\vlnka_" + (index + 2)
// + ".gmq", nil when it is not loaded. Its frame v (1..6, one byte a pixel) is variant v.
const TPicSet* water_wave_picture(int32_t set_index);
// The object-layer rectangle a running wave (slot 1..) covers: its frame (the previous
// variant's, else the current one's) centred on its point minus the view origin, clipped to the
// layer. False for no rectangle: no such wave or frame, nothing inside the layer, or, with fog
// (fog_mode 0), the sector at the centre of the visible part holding no hex in sight.
bool water_wave_rect(int32_t slot, const tlayer* layer, trect& rect);
// Blends the wave into the layer over its rectangle: only pixels whose z value has one of its
// two top bits set (water), the strength from both variants' pixels with the cross-fade weight
// d = step count * 255 div segment length (wave_pixel_strength), in the wave colour.
void draw_water_wave(int32_t slot, tlayer* layer);
// When flow lines exist: every running wave with a rectangle registered in the overlay, in
// slot order, as an animation item of its slot number.
void water_draw();

}  // namespace vnta
