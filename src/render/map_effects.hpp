#pragma once
// The small map effects of the view, each a fixed table with a per-tick (the click markers: per
// animation step) step and a drawing step, scheduled by the overlay (render/overlay.hpp) and
// drawn through its register at view coordinates:
//   - birds with their shadows flying over the map (random stream 9);
//   - contamination sparkles on the hexes around pending xenorite hits and time-lapse sparkles
//     on the hexes under time distortion, both only where the local player sees (stream 17);
//   - click markers flying from the pointer to an order's target;
//   - the light pulse running back and forth between two linked double lasers;
//   - the flyers, which move inside their area and are not drawn.
// All of it is display state: streams 9 and 17 are local streams the sync checksum leaves out,
// the flyers draw from a generator of their own, and nothing here writes what the simulation
// reads. Installed beside the overlay (the game and the editor, never the server). Main thread
// only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/picset.hpp"
#include "gfx/rect.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// ---- Birds ----

// The most birds a map's settings may ask for (the settings are outside input).
inline constexpr int32_t max_birds = 1000;

// Manoeuvres: 0 none, 1 glide, 2 flap, 3 turn, their negatives once finished, 99 to be placed anew.
inline constexpr int32_t bird_glide = 1;
inline constexpr int32_t bird_flap = 2;
inline constexpr int32_t bird_turn = 3;
inline constexpr int32_t bird_replace = 99;

struct tbird {
    int32_t x = 0;       // thousandths of a map pixel
    int32_t y = 0;
    int32_t height = 0;  // thousandths of a pixel, 100 000 .. 200 000
    int32_t speed = 0;   // 2000 .. 3500
    int32_t speed_change = 0;
    int32_t height_change = 0;
    int32_t turn_rate = 0;  // degrees a step
    int32_t heading = 0;    // degrees
    int32_t manoeuvre = 0;
    int32_t steps_left = 0;
    int32_t target_heading = 0;
    uint8_t flap_frame = 0;  // 0..23
    int32_t kind = 1;        // 1 or 2
    int32_t mode = 2;        // drawing mode 1 or 2
    int32_t last_seen = 0;   // game tick
};

// Settings: the wanted count and the second kind's share in percent (0 and 50 at clearing).
extern int32_t bird_wanted_count;
extern int32_t bird_second_share;
// birds[1..birds_in_use] (element 0 unused).
extern std::vector<tbird> birds;
extern int32_t birds_in_use;
// The area the birds fly over, in map pixels (the map's pixel bounds from the game start on).
extern trect bird_area;
// sx[h] = rnd(sin(h + 30 deg) * 1000), sy[h] = rnd(cos(h + 30 deg) * 1000 * sin(0.8464...)).
extern const std::array<int32_t, 360>& bird_sx;
extern const std::array<int32_t, 360>& bird_sy;

// Per kind 1, 2: "enviroment\ptak" + k + ".gmx" with its palette ".p16" (registered as "eagle")
// and the shadow set ".gms"; drawing mode 1 for a set of 78 frames or more, else 2.
struct tbirdkind {
    std::unique_ptr<TPicSet> set;
    std::unique_ptr<TPicSet> shadow;
    tpalette16 palette;
    int32_t mode = 2;
};
extern std::array<tbirdkind, 3> bird_kinds;  // element 0 unused

// The pictures of both kinds (once) and no birds.
void init_birds();
void free_bird_pictures();
// No birds, wanted count 0, share 50.
void clear_birds();
void set_bird_area(const trect& area);
void get_bird_params(int32_t& count, int32_t& share);
// Also the map's values the world state writes ("EAGLES"); the count is held to 0..max_birds.
void set_bird_params(int32_t count, int32_t share);
// A new bird at a random edge of the area, heading inwards.
void place_bird(tbird& bird);
// Once per tick (while the birds option is on): new birds up to the wanted count, then each
// bird's manoeuvre, height, speed and move; a bird far outside the area is placed anew.
void birds_step();
// The frame of the bird's picture by its drawing mode and manoeuvre; 0 for none.
int32_t bird_frame(const tbird& bird);
// Every bird over the area that the local player sees (or saw within the last 30 ticks): its
// shadow at the ground point, then the bird raised by its height.
void draw_birds();

// ---- Sparkles ----

inline constexpr int32_t max_sparkles = 300;
inline constexpr int32_t max_contamination_sources = 10;

struct tsparkle {
    int32_t x = 0;  // map pixels: the screen position of the hex centre
    int32_t y = 0;
    int32_t col = -1;  // the hex (not known after a load)
    int32_t row = -1;
    int32_t set = 0;        // picture set number
    int32_t countdown = 0;  // ticks left
};

extern std::vector<tsparkle> contamination_sparkles;
extern std::vector<tsparkle> time_lapse_sparkles;

// A source of contamination: a pending hit of kind 20 (radius 10) or 25 (radius 20).
struct tcontaminationsource {
    int32_t x = 0;
    int32_t y = 0;
    int32_t radius = 0;
};
// The first ten sources in the pending hits' list order; reads the list, changes nothing.
std::vector<tcontaminationsource> contamination_sources();

// Once per tick: the sources, every sparkle one tick older, then a sample of the map's hexes in
// sight near a source gets new sparkles ("efects\sibcont\sibcont_" n, 10 ticks a frame).
void contamination_step();
void draw_contamination();
// Once per tick while a set is loaded: the same for the hexes whose time-distortion level is at
// least 150 or whose time-shift flag is set ("efects\lapser\time_lapser_" n, 4 ticks a frame).
void time_lapse_step();
void draw_time_lapse();
void clear_sparkles();

// The saved list "LAPSER_EFECTS" (world_state_hooks.lapser_effects).
int32_t time_lapse_count();
// Element `index` (0-based); false outside the list.
bool get_time_lapse(int32_t index, int32_t& x, int32_t& y, int32_t& countdown, int32_t& set);
// Dropped at 300, for a set that is not loaded and for a countdown below 1; a countdown beyond its
// set's length is shortened to it.
void restore_time_lapse(int32_t x, int32_t y, int32_t set, int32_t countdown);

// ---- Click markers ----

inline constexpr int32_t max_click_markers = 100;

struct tclickmarker {
    bool active = false;
    int32_t start_x = 0;  // map pixels
    int32_t start_y = 0;
    int32_t target_x = 0;
    int32_t target_y = 0;
    int32_t kind = 1;  // 1 "misc\kliknahex_g", 2 "_r", 3 "_y"
    int32_t frames = 0;
    int32_t frame = 0;
};
extern std::array<tclickmarker, max_click_markers> click_markers;
extern int32_t click_markers_in_use;

// A marker from (start x, start y) to the unit's anchor point, or without a unit to the hex
// centre, fixed now; nothing for a hex off the map, a kind other than 1..3 or when all 100 fly.
void add_click_marker(int32_t start_x, int32_t start_y, int32_t col, int32_t row, pjednotka unit, int32_t kind);
// Once per animation step: every marker one frame on; past its frame count it ends.
void click_markers_step();
// Each marker at start + (target - start) * frame / frames, with picture frame `frame`.
void draw_click_markers();
void clear_click_markers();

// ---- Double-laser links ----

inline constexpr int32_t max_laser_links = 250;
inline constexpr int32_t max_link_points = 100;
inline constexpr int32_t link_step_length = 15;

struct tlinkpoint {
    int32_t x = 0;  // map pixels
    int32_t y = 0;
    int32_t distance = 0;  // from the first point along the line
    int32_t length = 0;    // of the segment that ends here
};
struct tlaserlinkeffect {
    int32_t unit_a = 0;  // ids, a the lower
    int32_t unit_b = 0;
    std::vector<tlinkpoint> points;
    int32_t total_steps = 0;
    int32_t position = 0;
    int32_t direction = 1;
};
extern std::vector<tlaserlinkeffect> laser_link_effects;

// A link between the two units shown while A's side shares the local player's fog side (else an
// existing one goes): A's fire point, then B's (a hex centre raised by 20 for a unit that has
// none); nothing when 250 links are shown.
void show_double_laser_link(pjednotka a, pjednotka b);
void remove_double_laser_link(int32_t a_id, int32_t b_id);
// A point at the end of the link; at 100 points it replaces the last.
void add_link_point(tlaserlinkeffect& link, int32_t x, int32_t y);
// The point at step q of the link (clamped to its steps), in map pixels.
void link_point_at(const tlaserlinkeffect& link, int32_t q, int32_t& x, int32_t& y);
// Once per tick: every pulse one step on, turning at either end.
void links_step();
// The pulse at its position and two steps either side, "efects\lasers\dlaser" frames 3, 2, 2, 1, 1.
void draw_links();
void clear_links();

// ---- Flyers ----

inline constexpr int32_t flyer_count = 10;
struct tflyer {
    int32_t x = 0;  // map pixels
    int32_t y = 0;
    int32_t heading = 0;  // degrees
};
extern std::array<tflyer, flyer_count> flyers;
extern trect flyer_area;
extern bool flyer_area_stored;

// The area (stored or not) and the ten flyers spread over it, their generator started from
// stream 10's state.
void set_flyer_area(const trect& area, bool stored);
// Once per tick while the flies option is on and an area is stored: each flyer on every second
// tick turns by up to 30 degrees either way and moves 2 pixels, turning back at the area's edge.
void flyers_step();

// ---- Schedule ----

// Program set-up (the overlay's): the birds' pictures and tables, every list empty.
void init_map_effects();
// Game start: the flyer area (the world's stored one, else 0, 0, 2000, 2000), the bird area
// (the map's pixel bounds), the map's bird settings, no birds, and the links the core keeps
// shown again.
void begin_map_effects();
// Game clearing and close: every list empty, the birds cleared.
void clear_map_effects();

// Into the map pointer's click marker, the map view's marker step, the double-laser link hooks,
// the saved time-lapse list and the game start's preparation and close (install_overlay_hooks
// calls it).
void install_map_effects_hooks();
void clear_map_effects_hooks();

}  // namespace vnta
