/*
 * Builds the registered picture of each map object and works out whether it must be redrawn. The
 * object entries share one path: begin_picture swaps the object's picture pair, the entry sets the
 * modes, a hook or drawing function adds parts, and compare_pictures settles the changed flag. The
 * pictures are then drawn in up to two passes chosen by effect mode. Separately, the rectangles
 * collected in a file-wide list are flushed to the change list, which also empties the list for
 * the next round. The person, vehicle and building hooks must be installed first, or those objects
 * keep empty pictures.
 */
#include "render/object_drawing.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "gfx/change_list.hpp"
#include "platform/error.hpp"
#include "render/draw_buildings.hpp"
#include "render/draw_people.hpp"
#include "render/draw_vehicles.hpp"
#include "render/objects_misc.hpp"
#include "sim/action_choice.hpp"
#include "sim/hits.hpp"
#include "sim/object_moves.hpp"
#include "world/battle_flags.hpp"
#include "world/def_buildings.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

tobjectdrawhooks object_draw_hooks;

namespace {

// Left and top stay 0; only the right and bottom edges follow the view.
trect draw_area{0, 0, 0, 0};
// Rectangles are stored already clipped to the area as it was when they were added.
std::vector<trect> draw_rects;

// Steps 1 and 2 of every entry: the pair is made on the first drawing, then the previous picture
// becomes the new one and is emptied (its parts go back to the pool, it counts as changed).
TRegPic* begin_picture(TRegPic*& picture, TRegPic*& old_picture, std::string_view name) {
    // Both pointers are references to the object's own fields, so the swap takes effect in the
    // object. With A current and B previous, B is emptied and refilled while A stays whole for the
    // comparison; clearing before the swap would destroy the picture to compare with.
    if (!picture) picture = new TRegPic(name);
    if (!old_picture) old_picture = new TRegPic(name);
    std::swap(picture, old_picture);
    picture->Clear();
    return picture;
}

// Step 5: an equal picture needs no redraw; a changed one also redraws where the previous one was.
void compare_pictures(TRegPic* picture, TRegPic* old_picture) {
    // The flag is assigned in both cases, so a reason to redraw that the comparison cannot see has
    // to be set after this call.
    if (picture->SameAs(old_picture)) {
        picture->changed = false;
    } else {
        picture->changed = true;
        // Stale bounds must be recomputed before they are taken over, or the redraw would miss the
        // place the object has left.
        if (old_picture->bounds_stale) old_picture->UpdateBounds();
        picture->KeepPreviousBounds(*old_picture);
    }
}

// The view test: a box of the given reaches round the hex's screen point.
bool near_view(int32_t col, int32_t row, int32_t left, int32_t up, int32_t right, int32_t down) {
    // With reaches 300, 500, 300, 300 and a screen point of (1000, 800), the box tested runs from
    // (700, 300) to (1300, 1100).
    int32_t x = 0, y = 0;
    hex_screen_xy_checked(col, row, x, y);
    return rect_in_view(trect{x - left, y - up, x + right, y + down});
}

bool near_view(int32_t col, int32_t row, int32_t reach) { return near_view(col, row, reach, reach, reach, reach); }

void set_fire_point(tclovek& u, int32_t x, int32_t y, int32_t depth) {
    u.fire_x = x;
    u.fire_y = y;
    u.fire_depth = depth;
}

}  // namespace

// The moves start and the anchor points (screen_x, screen_y) are placed in the tick
// (sim/object_moves): the entries draw at them and write nothing of the unit but its fire point.
void draw_person_object(pjednotka u, int32_t mode) {
    if (!u) return;
    TRegPic* pic = begin_picture(u->picture, u->old_picture, "clovek ");
    pic->palette_mode = static_cast<uint8_t>(mode);
    pic->water_see_through_flag = true;
    pic->effect_mode = 0;
    // Mode 4 makes draw_object_picture skip the person entirely, so only players sharing the
    // person's sight get the effect picture of mode 2.
    if (u->action == 43) {
        pic->effect_mode = shares_your_sight(u->side) ? 2 : 4;
    } else if (u->action == 42) {
        static constexpr int32_t phases[4] = {3, 2, 1, 2};
        // Each phase lasts 5 ticks and the cycle 20: ticks 0 to 4 give 3, 5 to 9 give 2, 10 to 14
        // give 1, 15 to 19 give 2. Tick 12 gives 12 / 5 = 2, so mode 1.
        pic->effect_mode = phases[(game_tick / 5) % 4];
    }
    pic->silhouette = true;
    // A hidden person gets no parts but still goes through the comparison, so the frame of
    // vanishing counts as a change and the old place is drawn over.
    if (mode != object_hidden && object_draw_hooks.draw_person) {
        try {
            object_draw_hooks.draw_person(u, pic);
        } catch (const Exception&) {
            // A person that cannot be drawn keeps the parts so far and stays changed.
            pic->changed = true;
            return;
        }
    }
    compare_pictures(pic, u->old_picture);
    // Must follow the comparison, which would otherwise overwrite the flag when the parts are
    // equal.
    if (u->palettes_changed) pic->changed = true;
}

void draw_vehicle_object(pjednotka u, int32_t mode) {
    if (!u) return;
    TRegPic* pic = begin_picture(u->picture, u->old_picture, "clovek ");
    pic->palette_mode = static_cast<uint8_t>(mode);
    pic->water_see_through_flag = true;
    if (near_view(u->x, u->y, 400)) {
        if (object_draw_hooks.draw_vehicle) object_draw_hooks.draw_vehicle(u, pic);
    } else {
        // No drawing runs this far from the view, so the fire point falls back to the anchor
        // itself.
        set_fire_point(*u, u->screen_x, u->screen_y, 52);
    }
    compare_pictures(pic, u->old_picture);
    if (u->palettes_changed) pic->changed = true;
    // Unlike a person, a hidden vehicle still passes through the drawing hook; its parts are
    // dropped only here.
    if (mode == object_hidden) pic->Clear();
}

void draw_building_object(pjednotka u, int32_t mode) {
    if (!u) return;
    const tdefbuilding* def = building_def(u->btype);
    TRegPic* pic = begin_picture(u->picture, u->old_picture, "budova " + (def ? def->ident : std::string()));
    // Any nonzero fog_mode forces palette mode 0, so a remembered building is not dimmed then. The
    // visibility test below still uses the caller's mode.
    pic->palette_mode = static_cast<uint8_t>(fog_mode != 0 ? 0 : mode);
    pic->leave_out_alpha = true;
    if ((mode == object_visible || mode == object_remembered) && near_view(u->x, u->y, 500)) {
        if (object_draw_hooks.draw_building) object_draw_hooks.draw_building(u, pic);
    } else {
        set_fire_point(*u, u->screen_x, u->screen_y, 52);
    }
    compare_pictures(pic, u->old_picture);
    if (u->palettes_changed) pic->changed = true;
}

void draw_crate_object(pjednotka u, int32_t mode) {
    if (!u) return;
    TRegPic* pic = begin_picture(u->picture, u->old_picture, "bedna ");
    pic->palette_mode = static_cast<uint8_t>(mode);
    pic->silhouette = true;
    pic->water_see_through_flag = true;
    if ((mode == object_visible || mode == object_remembered) && near_view(u->x, u->y, 80)) draw_crate(*u, pic);
    compare_pictures(pic, u->old_picture);
}

void draw_battle_flag(int32_t n, int32_t mode) {
    // Flags are numbered from 1, so entry 0 of the table is never drawn here.
    if (n < 1 || n > battle_flag_count) return;
    tbattleflag& f = battle_flags[static_cast<size_t>(n)];
    TRegPic* pic = begin_picture(f.picture, f.old_picture, "battleflag");
    pic->palette_mode = static_cast<uint8_t>(mode);
    pic->water_see_through_flag = true;
    if (mode == object_visible || mode == object_remembered) draw_flag(f, n, pic);
    compare_pictures(pic, f.old_picture);
}

void draw_remains_object(tcorpse* r, int32_t mode) {
    if (!r) return;
    TRegPic* pic = begin_picture(r->picture, r->old_picture, "mrtvola ");
    pic->palette_mode = static_cast<uint8_t>(mode);
    pic->water_see_through_flag = true;
    if ((mode == object_visible || mode == object_remembered) && near_view(r->x, r->y, 200)) draw_remains(*r, pic);
    compare_pictures(pic, r->old_picture);
}

void draw_environment_object(tenvironment_object* e, int32_t fog) {
    if (!e) return;
    TRegPic* pic = begin_picture(e->picture, e->old_picture, "prostredi ");
    pic->palette_mode = static_cast<uint8_t>(fog);
    // The reach upwards is larger, so an element whose hex lies up to about 500 pixels below the
    // view's lower edge still gets its parts. The fog value does not hold the drawing back.
    if (near_view(e->x, e->y, 300, 500, 300, 300)) draw_environment_element(*e, pic);
    compare_pictures(pic, e->old_picture);
}

void draw_ground_spot(tgroundspot& s, int32_t fog) {
    if (!s.used) return;
    TRegPic* pic = begin_picture(s.picture, s.old_picture, "flek ");
    pic->palette_mode = static_cast<uint8_t>(fog);
    // Under any fog the spot's picture stays empty, and the comparison then reports the change
    // once. The test uses the spot's own bounds instead of a hex.
    if (fog == 0 && rect_in_view(s.bounds)) draw_spot_part(s, pic);
    compare_pictures(pic, s.old_picture);
}

void refresh_object_screen_pos(pjednotka u) {
    // The sum is made in 64 bits so that it cannot overflow. A point refreshed at tick 100 is left
    // alone up to tick 114 and refreshed again from 115.
    if (!u || game_tick < int64_t(u->screen_pos_tick) + screen_pos_refresh_ticks) return;
    u->screen_pos_tick = game_tick;
    // The anchor is the tick's, current after every tick: only the fire point follows it here.
    switch (u->kind) {
        case kind_person:
        case kind_vehicle: set_fire_point(*u, u->screen_x, u->screen_y - 40, 72); break;
        case kind_building: set_fire_point(*u, u->screen_x, u->screen_y - 30, 62); break;
        default: break;
    }
}

void draw_object_picture(tlayer* layer, TRegPic* picture) {
    if (!layer || !picture || picture->effect_mode == 4) return;
    if (picture->effect_mode <= 0) picture->DrawTo(layer, view.x, view.y);
    else picture->DrawEffects(layer, view.x, view.y, object_effect_depth);
}

void draw_object_picture_effect(tlayer* layer, TRegPic* picture) {
    // Pictures with modes 1 to 3 already got their effects from draw_object_picture; letting them
    // through would draw the effects twice.
    if (!layer || !picture || picture->effect_mode != 0) return;
    picture->DrawEffects(layer, view.x, view.y, object_effect_depth);
}

void set_object_draw_area(int32_t width, int32_t height) {
    draw_area = trect{0, 0, width, height};
    draw_rects.clear();
    // Room for the full limit is reserved at once, and clearing keeps it, so adding rectangles
    // does not reallocate.
    draw_rects.reserve(object_draw_rect_limit);
}

void sync_object_draw_area() {
    draw_area.right = view.width2;
    draw_area.bottom = view.height2;
}

void add_object_draw_rect(const trect& rect) {
    const trect& a = draw_area;
    // The comparisons are strict: in an area 800 wide, a rectangle starting at x = 800 only
    // touches the edge and is dropped.
    if (!(rect.top < a.bottom && rect.left < a.right && a.left < rect.right && a.top < rect.bottom)) return;
    if (draw_rects.size() >= static_cast<size_t>(object_draw_rect_limit)) return;
    trect r = rect;
    // In an area of 800 x 600, (-20, 10, 50, 700) becomes (0, 10, 50, 600). The caller's rectangle
    // is untouched.
    rect_clip_to(r, a);
    draw_rects.push_back(r);
}

void flush_object_draw_rects(tlayer* layer) {
    // Done even without a layer, so the rectangles added next are tested against the current view
    // size.
    sync_object_draw_area();
    if (layer) {
        for (trect r : draw_rects) {
            r.right = std::min(r.right, layer->width);
            r.bottom = std::min(r.bottom, layer->height);
            r.left = std::max(r.left, 0);
            r.top = std::max(r.top, 0);
            // The layer can be smaller than the area. With a layer 640 wide, a rectangle from 700
            // to 760 gets right = 640, left of its own left edge, and is skipped.
            if (r.right <= r.left || r.bottom <= r.top) continue;
            set_new_cliper_r(layer, r);
            chlist_add(r);
        }
        // The loop leaves the last rectangle as the clip, which would cut off later drawing on
        // this layer.
        kill_old_cliper(layer);
    }
    draw_rects.clear();
}

const trect& object_draw_area() { return draw_area; }
const std::vector<trect>& object_draw_rects() { return draw_rects; }

void free_object_pictures(TRegPic*& picture, TRegPic*& old_picture) {
    delete picture;
    delete old_picture;
    // With both pointers nil, begin_picture makes a new pair if the object is drawn again, and a
    // repeated call deletes nothing.
    picture = nullptr;
    old_picture = nullptr;
}

void mark_picture_changed(TRegPic* picture) {
    if (picture) picture->changed = true;
}

void mark_environment_element_changed(int32_t x, int32_t y) {
    // The test must come before the lookup, since hex_rows is indexed directly by row and then
    // column.
    if (hex_outside_map(x, y)) return;
    if (tenvironment_object* e = hex_rows[y][x].env_object) mark_picture_changed(e->picture);
}

void install_object_drawing_hooks() {
    action_choice_hooks.redraw_building = [](pjednotka building) {
        if (building) mark_picture_changed(building->picture);
    };
    hit_hooks.redraw_element = &mark_environment_element_changed;
    // The moves start in the tick, never here: a start from the drawing would draw stream 4 and
    // write the unit's move outside the tick, which a program without drawing would not.
    object_draw_hooks.draw_person = &draw_person_picture;
    object_draw_hooks.draw_vehicle = &draw_vehicle_picture;
    object_draw_hooks.draw_building = &draw_building;
    // The bump table and the firing slots are built once per program.
    static bool tables_built = false;
    // Installing again, even after clearing, sets the hooks anew but does not rebuild the tables.
    if (!tables_built) {
        tables_built = true;
        init_vehicle_bumps();
        init_firing_slots();
    }
    ground_spot_hooks.frame_count = [](int32_t kind) {
        const TPicSet* set = crater_set(kind);
        return set ? set->Count() : 0;
    };
    ground_spot_hooks.frame_bounds = [](int32_t kind, int32_t frame, int32_t x, int32_t y, trect& out) {
        const TPicSet* set = crater_set(kind);
        // Frames count from 1 up to and including Count(); another number, or a kind without a
        // set, yields empty_rect.
        const TPic* pic = set && frame >= 1 && frame <= set->Count() ? set->GetPic(static_cast<uint16_t>(frame)) : nullptr;
        if (pic) pic->GetRect(x, y, out);
        else out = empty_rect;
    };
    ground_spot_hooks.free_pictures = [](tgroundspot& s) {
        trect area = null_rect;
        for (TRegPic* p : {s.picture, s.old_picture}) {
            if (!p) continue;
            trect r;
            p->GetDirtyRect(r);
            // The result is written into area, so the input is passed as a copy to keep the two
            // apart. The dirty areas have to be collected before the pictures are freed below.
            rect_union(trect(area), r, area);
        }
        free_object_pictures(s.picture, s.old_picture);
        // The area is still null when the spot had no pictures, and then no redraw is asked for.
        if (object_draw_hooks.redraw_map_area && !rect_is_null(area)) object_draw_hooks.redraw_map_area(area);
    };
}

void clear_object_drawing_hooks() {
    ground_spot_hooks = {};
    // The entries are emptied one by one because redraw_map_area is not set by
    // install_object_drawing_hooks and must survive.
    object_draw_hooks.draw_person = nullptr;
    object_draw_hooks.draw_vehicle = nullptr;
    object_draw_hooks.draw_building = nullptr;
    action_choice_hooks.redraw_building = nullptr;
    hit_hooks.redraw_element = nullptr;
}

}  // namespace vnta
