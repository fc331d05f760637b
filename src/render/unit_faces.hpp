#pragma once
// Face images of units for the panels of the in-game screen: one image per unit id, made when a
// face or information panel first shows the unit, kept at full size once in 16 bits (widened to
// 32 bits only while a scaled copy is made), with copies scaled to the sizes the panels ask for
// cached by width and height. Presentation only; the server keeps none of this. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/layer.hpp"
#include "world/faces/portrait.hpp"

namespace vnta {

struct tclovek;

inline constexpr int32_t unit_image_max_scaled_width = 100;

// A copy of a face image scaled to one width (the index of its list) and this height.
struct tscaledimage {
    int32_t height = 0;
    std::unique_ptr<uint16_t[]> pixels;  // width x height in the display's format
};

struct tunitimage {
    std::unique_ptr<uint16_t[]> pixels;    // width x height in the display's format
    int32_t width = 0;
    int32_t height = 0;
    // The copies scaled to each width 0..100, one per height asked for at that width: the panels
    // ask for one unit at one width with different heights (the face panel's tile, the info
    // panel's persons and vehicles).
    std::array<std::vector<tscaledimage>, unit_image_max_scaled_width + 1> scaled;
};

// JednotkyFaces: the face image of every unit id 1..2000 (element 0 unused).
std::vector<tunitimage>& unit_faces();

// The interface category of a building and the category's name, from the command icons of the
// in-game screen, which installs them (nil: buildings get no face).
struct tunitfacehooks {
    int32_t (*building_category)(int32_t unit_id) = nullptr;
    // False for a category the table lacks.
    bool (*category_name)(int32_t category, std::string& name) = nullptr;
};
extern tunitfacehooks unit_face_hooks;

// The interface folder of a style: "Alien\", "Amer\", "Rus\" or "Arab\".
std::string interface_side_folder(int32_t style);
// The face picture of a vehicle and of a building under the style; empty when there is none.
std::string vehicle_face_file(int32_t nation, int32_t chassis, int32_t engine, int32_t control, int32_t weapon,
                              int32_t style);
std::string building_face_file(int32_t nation, int32_t category, int32_t style);

// Loads a TGA face picture into the record: the file, else "Interface\\MissingFace.TGA", else
// nothing (the record stays empty).
void load_face_file(tunitimage& image, const std::string& name);
// Builds the face image of unit id when its element is empty: a person's finished portrait
// (80 x 100), a vehicle's or a building's picture file, "Interface\MissingFace.TGA" when that is
// absent, nothing when that is absent too.
void make_unit_image(int32_t id);

// Releases every picture of the record and clears it.
void free_unit_image(tunitimage& image);
// Moves the record of one unit id to another and clears the source; ids outside the table are
// ignored.
void move_unit_image(int32_t from_id, int32_t to_id);
// Fills the record's pixels from 16-bit pixels of the display's format.
void set_unit_image(tunitimage& image, const uint16_t* pixels, int32_t width, int32_t height);

// The image scaled to w x h as a layer record lent from the cache (pitch 2 w) into `result`, a
// fresh record. The record stays zeroed when w or h exceeds the image, w exceeds 100, or the image
// has no pixels. The copy for a width and height is made once and reused.
void get_unit_image_scaled(tunitimage& image, int32_t w, int32_t h, tlayer& result);

struct timagegrid {
    int32_t width = 0;
    int32_t height = 0;
    int32_t columns = 0;
    int32_t rows = 0;
};
// The largest size at which `count` images of at most image_width x image_height fit into the
// area with the gaps, and its columns and rows (among equal widths the larger column count).
timagegrid fit_image_grid(int32_t count, int32_t area_width, int32_t area_height, int32_t image_width,
                          int32_t image_height, int32_t gap_x, int32_t gap_y);

// Composes a new person's portrait picture (its components loaded for the while) and, with
// talking_frames, the patches of its talking face (the animation variants loaded for the while);
// faulty face data is logged on channel 13 and leaves the portrait without a picture.
void compose_portrait_picture(TXichtPortret& portrait, bool talking_frames);
// Draws a speaking person's face into the layer (raw coordinates from its top-left): the layer
// is cleared to black, then the portrait's picture, the upper frame of the eyebrow variant, the
// upper frame of the eye variant and the lower frame of the mouth variant go over it (a frame
// never made pastes nothing). Nothing but the clearing for a unit without a portrait.
void draw_talking_face(const tclovek& person, int32_t eyebrow, int32_t eye, int32_t mouth, tlayer* layer);
// Installs the release and move of unit images into the unit hooks, and the composition of new
// portraits' pictures into the face choice.
void install_unit_face_hooks();
void clear_unit_face_hooks();

}  // namespace vnta
