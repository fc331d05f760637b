#pragma once
// Two small map effects of the overlay: the laser beams of laser shots, which grow from the
// shooter to the target in 8-pixel segments and fade with a glow at the end, and the one-shot
// warp animations of teleports. Fixed tables of 100 each; stepped once per tick by the overlay's
// effects step and drawn by its pass. Display state only: nothing of the world reads them. The
// beams are saved with the world state ("LASER_EFECTS"). Main thread only.
#include <array>
#include <cstdint>

namespace vnta {

inline constexpr int32_t max_laser_beams = 100;
inline constexpr int32_t max_warp_animations = 100;

// A laser beam; the ten saved values in their order.
struct tlaserbeam {
    int32_t start_x = 0;  // the shooter's label point (map pixels) and depth
    int32_t start_y = 0;
    int32_t start_z = 0;
    int32_t end_x = 0;
    int32_t end_y = 0;
    int32_t value77 = 77;  // stored and saved, read by nothing
    int32_t duration = 0;  // ticks
    int32_t shooter_id = 0;
    int32_t age = 0;       // ticks
    int32_t type = 1;      // 1..3: "efects\lasers\lasseg_" + type and "lasseg_end_" + type
};
extern std::array<tlaserbeam, max_laser_beams> laser_beams;
extern int32_t laser_beam_count;

struct twarpanimation {
    int32_t x = 0;  // map pixels
    int32_t y = 0;
    int32_t picture = 0;  // always 0: "efects\warp\warp2.gmt"
    int32_t duration = 0;
    int32_t age = 0;
};
extern std::array<twarpanimation, max_warp_animations> warp_animations;
extern int32_t warp_animation_count;

// ---- Lasers ----
// The six pictures "efects\lasers\lasseg_" + t + ".gma" and "lasseg_end_" + t + ".gma" (t 1..3),
// once (the overlay's set-up; nothing in the server).
void load_laser_pictures();
void free_laser_pictures();
// A beam from the shooter's label point (a shooter that is gone: the end point) to (end x, end
// y); dropped when 100 are in use.
void add_laser_beam(int32_t shooter_id, int32_t end_x, int32_t end_y, int32_t type, int32_t duration, int32_t value77);
// Every beam one tick older; a beam whose age has reached its duration goes, the last taking its
// place.
void lasers_step();
void draw_lasers();
void clear_laser_beams();
int32_t laser_count();
// Beam `index` (0-based) of the table; false past the last.
bool get_laser_beam(int32_t index, tlaserbeam& out);
// A beam from a saved game; dropped at 100 and for a type outside 1..3.
void restore_laser_beam(const tlaserbeam& beam);

// The drawing of one beam as items (for the tests and the benchmark): the segments' frames of
// "lasseg_" + type and the glow's, at map pixels.
struct tlaserpiece {
    int32_t x = 0;
    int32_t y = 0;
    int32_t frame = 0;
    bool glow = false;
};
// With half = duration div 2 and age c: growing while c <= half (length factor c, intensity 4c
// div half), then fading (length factor half, intensity 4 max(0, 2 half - c) div half, and the
// glow at the end point, frame tick mod glow frames + 1); the intensity at least 1, the segments
// drawn with at most 3. A beam shorter than 2 ticks is drawn at full length with intensity 1.
void laser_pieces(const tlaserbeam& beam, int32_t tick, int32_t glow_frames, void (*out)(const tlaserpiece&, void*),
                  void* context);
// The 8-pixel segments from (x, y) along (dx, dy) with the intensity: each its frame of the
// segment set, 136 intensity + (k when the main direction is positive, else k - 17) - 34 (mostly
// horizontal) - 68 (all but the first) - 8.
void laser_segments(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t intensity,
                    void (*out)(const tlaserpiece&, void*), void* context);

// ---- Warps ----
// A one-shot animation at a map pixel (the third value has no effect); dropped when 100 are in use.
void add_warp_animation(int32_t x, int32_t y, int32_t picture, int32_t duration);
void warp_animations_step();
// Frame frames x age div duration + 1 of the warp set.
void draw_warp_animations();
void clear_warp_animations();

}  // namespace vnta
