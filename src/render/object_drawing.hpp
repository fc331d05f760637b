#pragma once
// Object drawing: every frame the map view's object pass turns each map object into a registered
// picture (render/registered_pictures.hpp). Each object keeps two: the one built this frame and
// the one of the frame before. The entries below swap them, empty the new one, set its drawing
// modes, let the drawing of the object's kind add the parts (only when the object lies near the
// view and its visibility allows) and compare it with the previous one, so an object whose parts
// and modes did not change costs no redraw.
//
// Also the screen point of a unit (interpolated between the two hexes of its action) and its fire
// point, the two drawing passes of a registered picture, and the object drawing area: the list of
// view rectangles the object pass drew, handed to the change list once per frame. Nothing here
// draws pixels except draw_object_picture and draw_object_picture_effect. Main thread only.
#include <cstdint>
#include <string_view>
#include <vector>

#include "gfx/layer.hpp"
#include "gfx/rect.hpp"
#include "render/registered_pictures.hpp"
#include "world/corpses.hpp"
#include "world/environment_objects.hpp"
#include "world/ground_spots.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Visibility modes chosen by the map view: visible, remembered under the fog (drawn dimmed) and
// hidden.
inline constexpr int32_t object_visible = 0;
inline constexpr int32_t object_remembered = 1;
inline constexpr int32_t object_hidden = 2;

inline constexpr int32_t object_draw_rect_limit = 500;
inline constexpr int32_t screen_pos_refresh_ticks = 15;
// The extra depth of the effect pass.
inline constexpr int32_t object_effect_depth = 130;

// The drawing of people, vehicles and buildings, installed by their own modules; while an entry is
// nil its part is left out (no parts).
struct tobjectdrawhooks {
    void (*draw_person)(pjednotka person, TRegPic* picture) = nullptr;
    void (*draw_vehicle)(pjednotka vehicle, TRegPic* picture) = nullptr;
    void (*draw_building)(pjednotka building, TRegPic* picture) = nullptr;
    // A map-pixel area the view must draw again (a ground spot's pictures were freed).
    void (*redraw_map_area)(const trect& area) = nullptr;
};
extern tobjectdrawhooks object_draw_hooks;

// The entry points of the object pass, once per frame and object.
void draw_person_object(pjednotka person, int32_t mode);
void draw_vehicle_object(pjednotka vehicle, int32_t mode);
void draw_building_object(pjednotka building, int32_t mode);
void draw_crate_object(pjednotka crate, int32_t mode);
void draw_battle_flag(int32_t n, int32_t mode);  // battle_flags[n], 1..battle_flag_count
void draw_remains_object(tcorpse* remains, int32_t mode);
void draw_environment_object(tenvironment_object* object, int32_t fog);
void draw_ground_spot(tgroundspot& spot, int32_t fog);

// The fire point of a unit from its anchor (placed by the tick), at most once per 15 ticks:
// people and vehicles (x, y - 40, 72), buildings (x, y - 30, 62); other kinds nothing.
void refresh_object_screen_pos(pjednotka unit);

// The map view's passes: the whole picture (effect mode 4 nothing, 0 or below the parts, else
// only the effect pass), and the second, effect-only pass of pictures without an effect mode.
void draw_object_picture(tlayer* layer, TRegPic* picture);
void draw_object_picture_effect(tlayer* layer, TRegPic* picture);

// The object drawing area: (0, 0, width, height) of the map view and at most 500 rectangles.
void set_object_draw_area(int32_t width, int32_t height);
// The area's right and bottom follow the view's size in use.
void sync_object_draw_area();
// Dropped unless it overlaps the area and the list has room; clipped to the area.
void add_object_draw_rect(const trect& rect);
// Each rectangle clipped to the layer, made the layer's clip and reported to the change list;
// then the clip is reset and the list emptied.
void flush_object_draw_rects(tlayer* layer);
const trect& object_draw_area();
const std::vector<trect>& object_draw_rects();

// The object's current picture counts as changed, so the view draws it again before the next
// object pass compares it (nil: nothing). The environment element of a map hex likewise.
void mark_picture_changed(TRegPic* picture);
void mark_environment_element_changed(int32_t x, int32_t y);

// Frees an object's picture pair (nil pointers are left alone).
void free_object_pictures(TRegPic*& picture, TRegPic*& old_picture);
// Fills the ground-spot table's drawing hooks (frame counts and bounds of the crater sets, freeing
// a spot's pictures), the people's move start, stepped progress and drawing, the vehicle and
// building drawing (and, the first time, their bump table and firing slots), and the redraw of a
// rebuilt building and of a scorched environment element; and empties them again.
void install_object_drawing_hooks();
void clear_object_drawing_hooks();

}  // namespace vnta
