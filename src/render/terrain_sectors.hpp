#pragma once
// The map's ground: one pre-rendered 8-bit picture cut into sectors of 56 x 48 pixels, read from a
// terrain sector file ("groundbi\" + the map's ground image name) and drawn rectangle by rectangle
// into the map view's ground layer through one 256-colour terrain palette, with a depth value per
// pixel; and the animated ground items, series of 8-bit BMP frames drawn over it.
//
// Sector file (little-endian): version 1, sector width 56, sector height 48, columns C, rows R
// (int32 each); 256 colours in 5-6-5 packing; C x R sector records row by row, each a kind byte,
// its data and the marker 1234; the end marker 5678; the water flow-line table, handed to the map
// view. Kinds: 1 (56 x 48 indices), 2 (28 x 48, each index two pixels wide), 3 (28 x 24, each
// index two by two pixels), 4 (int16: the sector whose picture this one shows), 129, 130, 131
// (kinds 1, 2, 3 followed by an extra plane of 56 x 48 depth bytes). Only kind 129's extra plane
// is drawn; kinds 130, 131 and any other kind draw nothing.
//
// Terrain files come from missions and mods: a file whose sizes, records or markers do not fit is
// refused whole (nothing changes; channel 13 names it). Sector (c, r) covers the map pixels
// x = c*56 - 56 .. c*56 - 1, y = r*48 - 96 .. r*48 - 49: terrain-picture coordinates are map
// pixels plus (56, 96). Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/layer.hpp"
#include "gfx/picset.hpp"
#include "gfx/rect.hpp"

namespace vnta {

inline constexpr int32_t sector_width = 56;
inline constexpr int32_t sector_height = 48;
inline constexpr int32_t sector_pixels = sector_width * sector_height;  // 2688
// Map pixel (0, 0) lies at this point of the terrain picture.
inline constexpr int32_t terrain_origin_x = 56;
inline constexpr int32_t terrain_origin_y = 96;
inline constexpr int64_t max_grsec_sectors = 65536;

inline constexpr uint8_t grsec_kind_full = 1;
inline constexpr uint8_t grsec_kind_half = 2;
inline constexpr uint8_t grsec_kind_quarter = 3;
inline constexpr uint8_t grsec_kind_reference = 4;
inline constexpr uint8_t grsec_kind_extra = 0x80;  // an extra plane follows the indices
inline constexpr int32_t grsec_record_marker = 1234;
inline constexpr int32_t grsec_end_marker = 5678;

// Data bytes of a sector kind; -1 for a kind the file cannot hold.
int32_t grsec_kind_size(uint8_t kind);

// One grid entry: the kind (0 while empty) and the sector's own copy of its data, or for kind 4
// the number of the sector shown.
struct tgrsec_entry {
    uint8_t kind = 0;
    int16_t reference = 0;
    std::unique_ptr<uint8_t[]> data;
};

// The loaded terrain.
struct tgrsec {
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<tgrsec_entry> grid;  // row * columns + column
    tpalette16 palette;              // 512 entries; 0..255 from the file, registered as "Terrain"
};
extern tgrsec grsec;

// What the map view installs for the water flow lines that follow the sectors: the table as the
// bytes from after the end marker to the end of the file, and the release of the flow lines.
struct tground_water_hooks {
    std::function<void(std::span<const uint8_t> table)> load_water_image;
    std::function<void()> free_water_animation;
};
extern tground_water_hooks ground_water_hooks;

// One sector as a writer gives it: the kind and its data bytes (kind 4: the int16 number, which
// `reference` gives when `data` is empty).
struct tgrsec_source_sector {
    uint8_t kind = grsec_kind_full;
    std::string data;
    int16_t reference = 0;
};
// A terrain sector file of columns x rows sectors (row by row), 256 colours in 5-6-5 packing and
// the water flow-line table. Raises vnta::Exception when the counts do not fit or a sector's data
// is not the size of its kind.
std::string encode_grsec_file(int32_t columns, int32_t rows, std::span<const uint16_t> palette565,
                              std::span<const tgrsec_source_sector> sectors, std::string_view water_table = {});

// Reads "groundbi\" + name. True when it loaded; a missing file, a header other than version 1
// with 56 x 48 sectors, or a refused file leave the current terrain as it is.
bool load_grsec(std::string_view name);
// The file held in memory; `name` is used in the refusal line.
bool load_grsec_data(std::string_view file, std::string_view name);
// Frees the sectors, the grid and the terrain palette (unregistered) and the map view's water
// flow lines.
void free_grsec();
// Forgets the grid, palette and sizes for the map view's ground code; the flow lines are left to
// it. The palette is unregistered as it goes, so no registration outlives it.
void reset_grsec();
bool grsec_ready();
uint16_t* terrain_palette();

// Columns Left div 56 .. Right div 56 rounded up and rows Top div 48 .. Bottom div 48 rounded up,
// ends exclusive; r in terrain-picture coordinates.
void sector_range_of_rect(const trect& r, trect& b);
// (column*56, row*48, column*56 + 56, row*48 + 48) in terrain-picture coordinates.
void sector_rect(int32_t column, int32_t row, trect& r);

// Draws the ground under the view rectangle r (view coordinates: map pixel view.x + X, view.y + Y)
// into the layer at the same view coordinates.
void draw_ground_rect(tlayer* layer, trect r);
// Draws the source rectangle of one sector (0..55 x 0..47) into the same-sized target rectangle of
// the layer, with z values: from the extra plane of a kind-129 sector, else 32. A wrapping (float)
// layer takes the target in logical coordinates and wraps it across both edges; another layer
// draws only the part of the target that lies in it. Kind 4 shows the sector it names, one level
// deep: a number outside the grid or naming another kind-4 sector draws nothing.
void draw_sector_part(tlayer* layer, int32_t column, int32_t row, const trect& target, const trect& source);

// The extra-plane byte at map pixel (x, y) when the sector there (or the one a kind-4 sector
// shows) is of kind 129; 0 otherwise, when the terrain is not ready, or before the picture's
// top-left corner (-56, -96).
uint8_t terrain_extra_at(int32_t x, int32_t y);

// Loads the map's ground image (plain name below "groundbi") unless it is the one loaded already;
// a different name frees the current terrain first.
void select_ground_image(std::string_view name);
// Set by select_ground_image: the world being read named its ground image (the map view's game
// start frees an image no world chose); cleared by the map view's game clearing.
extern bool ground_image_chosen;
// The name select_ground_image loaded last (empty after free_ground_image).
const std::string& ground_image_name();
// free_grsec and forgets the name.
void free_ground_image();

// Animated ground items.
inline constexpr int32_t animground_slots = 9;
inline constexpr int32_t animground_max_frames = 17;  // frames 0000 .. 0016

struct tanimground {
    int32_t frame_count = 0;
    int32_t current_frame = 0;  // set by the map view
    std::string file_name;
    int32_t x = 0;  // map pixel of the top-left corner
    int32_t y = 0;
    int32_t width = 0;  // of frame 0
    int32_t height = 0;
    std::array<std::unique_ptr<tlayer256>, animground_max_frames> frames;
    // A 16-bit copy of a frame for the map view's own use; released with the item.
    std::array<std::unique_ptr<tlayer>, animground_max_frames> frame_layers;
};
extern std::array<std::unique_ptr<tanimground>, animground_slots> animgrounds;

// Creates the item of slot 0..8 (others are ignored) from the frame series of `name`: the prefix
// is the name without its extension and the four digits before the dot, the frames are prefix +
// NNNN + "." + extension for NNNN = 0000 .. 0016 while the file exists. Positions are given on the
// small grid when the map is a small version. A name that is no plain relative name or has no dot
// gives an item without frames. A frame that is not 8 bits per pixel raises vnta::Exception
// "not 8 bits bmp!", keeping the frames loaded before it.
void load_animground(int32_t slot, std::string_view name, int32_t x, int32_t y);
void free_animground(int32_t slot);
void free_all_animgrounds();

// The world-state reader's hooks: the ground image of "MAP_GBI" (linking the pak of its data
// unless the game is a multiplayer game) and the animated-ground items of the map's definitions.
// The game and the editor install them; the server does not.
void install_terrain_hooks();
void clear_terrain_hooks();

}  // namespace vnta
