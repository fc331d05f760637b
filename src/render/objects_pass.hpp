#pragma once
// The objects pass, the map view's second pass: every frame each visible map object prepares its
// registered picture for the local player's view, the pictures go into a draw list, and every
// dirty object rectangle of the view is redrawn: first its ground with the fog of war
// (render/ground_fog.hpp), then the listed pictures that meet it. The result is the object layer
// "obj", which the overlay pass draws over. This unit also owns the object layer and frees the
// pictures of objects that leave the map. Main thread only.
#include <array>
#include <cstdint>

#include "gfx/layer.hpp"
#include "gfx/rect.hpp"
#include "render/registered_pictures.hpp"
#include "world/battle_flags.hpp"
#include "world/corpses.hpp"
#include "world/environment_objects.hpp"
#include "world/unit_record.hpp"

namespace vnta {

inline constexpr int32_t draw_list_limit = 500;

// Kinds of the draw list.
inline constexpr int32_t draw_kind_unit = 1;  // person, vehicle, building, crate, fog object
inline constexpr int32_t draw_kind_environment = 2;
inline constexpr int32_t draw_kind_dead_body = 3;
inline constexpr int32_t draw_kind_battle_flag = 4;
inline constexpr int32_t draw_kind_ground_spot = 5;

// The silhouettes of mostly hidden pictures are drawn at this effect level.
inline constexpr int32_t see_through_level = 130;

struct tdrawlistentry {
    bool unchanged = false;    // the picture equals that of the previous frame
    bool see_through = false;  // drawn as a silhouette where other objects hide it
    int32_t kind = 0;
    int32_t depth_key = 0;     // minus the bottom of the picture's dirty rectangle
    TRegPic* picture = nullptr;
};

struct tdrawlist {
    std::array<tdrawlistentry, draw_list_limit> entries{};
    int32_t count = 0;
    bool sorting = false;  // set while the units are added (from the list's start)
    uint32_t generation = 0;  // counts the additions, so that the rows' index knows it is current
};
extern tdrawlist draw_list;

// One frame of the pass.
void objects_pass();
// Dropped when the picture's dirty rectangle is the null rectangle, misses the view, or the list
// is full; a changed picture's rectangle becomes an object rectangle.
void add_to_draw_list(TRegPic* picture, int32_t kind);
// Ends the sorting: the entries added while it was on (the list's first ones) go in order of
// descending depth key, equal keys in order of addition (one stable sort, the order an insertion
// at every addition would give).
void finish_draw_list_sorting();
// The dirty screen sectors and the scroll, then every object rectangle of the view: its ground
// with the fog and the objects over it.
void redraw_object_rects();
// The listed pictures that meet the map rectangle, in three sweeps: the plain ones, the
// see-through ones (measured), their silhouettes. Each sweep goes through the list in its order;
// an index of the list by bands of rows lets it visit only the entries of the rectangle's bands.
void draw_objects_in_rect(const trect& r);
// The draw mode of a unit under the local player's fog: 0 when it is seen by your_fog_side or
// the fog is off, else 2 (a building out of sight is shown by its fog object).
int32_t fog_draw_mode_of_unit(const tclovek* unit);

// The object layer: 16-bit with a z-buffer cleared to 0, of the view's drawn size.
void recreate_object_layer();
void init_object_layer();
tlayer* get_object_layer();
void free_object_layer();

// The release family: when both pictures of the object exist the union of their dirty
// rectangles becomes an object rectangle (unless null), then both are freed and set nil.
// The left-map release reports a failure with its procedure text in front of the message.
void obj_draw_jednotka_opustila_mapu(pjednotka unit);
void free_unit_pictures_pair(TRegPic*& picture, TRegPic*& old_picture);
void free_battle_flag_pictures(int32_t n);
void free_dead_body_pictures(tcorpse* body);
void obj_draw_environment_removed(tenvironment_object* element);

// The map view's pass entries, the release hooks of the core (chained before the picture and
// palette release already installed) and the fog objects' hooks; and their removal.
void install_objects_pass_hooks();
void clear_objects_pass_hooks();

}  // namespace vnta
