/*
 * Collects the map objects of a frame in draw_list and repaints the parts of the object layer that
 * have changed. objects_pass prepares the pictures and lists them in a fixed order, then
 * redraw_object_rects takes the dirty rectangles one by one and lays ground, fog and pictures into
 * them. draw_objects_in_rect finds the pictures of a rectangle through list_bands, an index that
 * is rebuilt once the list's generation or count differs from the one it was made for. The release
 * functions mark the area of a picture before it is freed, so that the next redraw covers it. The
 * install function puts these entries into shared hook tables, and previous holds the former ones
 * for chaining and for restoring.
 */
#include "render/objects_pass.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gfx/effect_options.hpp"
#include "gfx/rect_pools.hpp"
#include "platform/error.hpp"
#include "render/fog_objects.hpp"
#include "render/ground_fog.hpp"
#include "render/map_view.hpp"
#include "render/object_drawing.hpp"
#include "render/palettes.hpp"
#include "render/screen_sectors.hpp"
#include "sim/unit_creation.hpp"
#include "world/game_globals.hpp"
#include "world/ground_spots.hpp"
#include "world/hex_geometry.hpp"
#include "world/local_fog.hpp"
#include "world/map_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

tdrawlist draw_list;

namespace {

// The draw list by bands of rows: for each band of band_rows map rows (from the top of the view
// when the index was made), the entries whose dirty rectangles reach into it, in list order. A
// rectangle visits the entries of its bands only, each once, in list order, so the sweeps draw
// what sweeps over the whole list would draw, in the same order.
struct tdrawlistbands {
    static constexpr int32_t band_shift = 6;  // 64 rows a band
    static constexpr int32_t most_bands = 256;
    bool made = false;
    uint32_t generation = 0;
    int32_t count = 0;
    int32_t base = 0;  // the map row of the first band's top
    int32_t bands = 0;
    // The dirty rectangles as they were when the index was made, under the same numbers as
    // draw_list.entries.
    std::array<trect, draw_list_limit> rects{};
    // Ascending within a band, because the list is indexed from its start. The vectors keep their
    // capacity from one index to the next.
    std::vector<std::vector<uint16_t>> entries;  // by band
    // An entry that lies in several bands gets the current stamp at its first visit and is skipped
    // at the later ones. The array therefore needs no clearing between rectangles.
    std::array<uint32_t, draw_list_limit> visited{};  // the stamp of the last rectangle that took it
    uint32_t stamp = 0;
    std::vector<uint16_t> candidates;

    // With base 100, row 300 falls in band 200 >> 6 = 3. Rows above the view go to band 0 and rows
    // below the last band go to that band, so a picture that sticks out of the view is still
    // found.
    int32_t band_of(int32_t y) const { return std::clamp((y - base) >> band_shift, 0, bands - 1); }
    // The bands of a rectangle's rows: those of its top and its last row, in either order, so that
    // a rectangle of no height (which can still overlap) has bands too.
    void band_range(const trect& r, int32_t& first, int32_t& last) const {
        const int32_t a = band_of(r.top), b = band_of(r.bottom - 1);
        first = std::min(a, b);
        last = std::max(a, b);
    }
};
tdrawlistbands list_bands;

void index_draw_list() {
    tdrawlistbands& x = list_bands;
    trect v;
    get_view_rect(v);
    x.base = v.top;
    // A view 768 rows high gets 768 >> 6 = 12 bands and one more for the remainder. Beyond 256
    // bands the last one takes the rest of the rows.
    x.bands = std::clamp(((v.bottom - v.top) >> tdrawlistbands::band_shift) + 1, 1, tdrawlistbands::most_bands);
    // The outer vector is never shrunk here; lists past x.bands may hold old entries, but band_of
    // does not reach them.
    if (x.entries.size() < size_t(x.bands)) x.entries.resize(size_t(x.bands));
    for (int32_t b = 0; b < x.bands; ++b) x.entries[size_t(b)].clear();
    for (int32_t i = 0; i < draw_list.count; ++i) {
        trect& d = x.rects[size_t(i)];
        draw_list.entries[size_t(i)].picture->GetDirtyRect(d);
        int32_t first = 0, last = 0;
        x.band_range(d, first, last);
        for (int32_t b = first; b <= last; ++b) x.entries[size_t(b)].push_back(uint16_t(i));
    }
    x.made = true;
    x.generation = draw_list.generation;
    x.count = draw_list.count;
}

std::unique_ptr<tlayer> object_layer;

// The release hooks installed before this unit's (the picture and palette release): each of
// this unit's members marks the area, then runs them.
struct tpreviousrelease {
    bool installed = false;
    void (*free_unit_pictures)(pjednotka) = nullptr;
    void (*free_battle_flag)(int32_t) = nullptr;
    void (*free_dead_body)(tcorpse*) = nullptr;
    void (*free_environment)(tenvironment_object*) = nullptr;
    tmapviewpasses passes;
};
tpreviousrelease previous;

// A fog_mode other than 0 shows everything. Otherwise the fog side's seen_by counter decides, and
// a fog side outside 0..8 sees nothing.
bool seen_by_local_player(const tclovek& u) {
    if (fog_mode != 0) return true;
    const int32_t fog = your_fog_side();
    return fog >= 0 && fog <= 8 && u.seen_by[size_t(fog)] > 0;
}

// Gives the fog state of the hex itself, which may be other than visible or hidden; callers that
// know just those two compare the result with object_visible.
int32_t hex_mode(int32_t x, int32_t y) { return fog_mode != 0 ? object_visible : hex_fog_state(x, y); }

// The union of both pictures' dirty rectangles becomes an object rectangle, when both exist.
void mark_pair_area(TRegPic* picture, TRegPic* old_picture) {
    if (!picture || !old_picture) return;
    trect a, b, u;
    picture->GetDirtyRect(a);
    old_picture->GetDirtyRect(b);
    rect_union(a, b, u);
    if (!rect_is_null(u)) add_or_rect(u);
}

void add_unit(pjednotka u) {
    refresh_object_screen_pos(u);
    switch (u->kind) {
        case kind_person: {
            int32_t mode = object_hidden;
            // Someone inside a unit is normally hidden. With protection 1 the person instead takes
            // the visibility of the unit around him.
            if (u->protection == 1 && u->inside) mode = fog_draw_mode_of_unit(u->inside);
            else if (seen_by_local_player(*u) && !u->inside) mode = object_visible;
            draw_person_object(u, mode);
            break;
        }
        case kind_vehicle: draw_vehicle_object(u, seen_by_local_player(*u) ? object_visible : object_hidden); break;
        case kind_building: draw_building_object(u, fog_draw_mode_of_unit(u)); break;
        // Crates are left out here and listed by objects_pass after the sorting.
        default: return;
    }
    // A missing picture or a null rectangle is dropped by add_to_draw_list, so the draw mode needs
    // no test here.
    add_to_draw_list(u->picture, draw_kind_unit);
}

// Asked while painting, not while listing: a hidden kind keeps its place in the draw list, and its
// area is repainted without it. Ground spots have no switch.
bool kind_hidden(int32_t kind) {
    switch (kind) {
        case draw_kind_unit:
        case draw_kind_battle_flag: return view_switches.hide_units;
        case draw_kind_environment: return view_switches.hide_environment;
        case draw_kind_dead_body: return !effect_options[eo_cold_meats];
        default: return false;
    }
}

// This entry and the three after it run the formerly installed one first and then do their own
// part.
void init_passes() {
    if (previous.passes.init_passes) previous.passes.init_passes();
    init_object_layer();
    clear_fog_objects();
}

void begin_passes() {
    if (previous.passes.begin_passes) previous.passes.begin_passes();
    build_fog_cell_descriptors();
}

void clear_passes() {
    if (previous.passes.clear_passes) previous.passes.clear_passes();
    clear_fog_objects();
}

void close_passes() {
    if (previous.passes.close_passes) previous.passes.close_passes();
    clear_fog_objects();
    free_fog_cell_descriptors();
}

}  // namespace

int32_t fog_draw_mode_of_unit(const tclovek* u) {
    if (!u) return object_hidden;
    return seen_by_local_player(*u) ? object_visible : object_hidden;
}

void add_to_draw_list(TRegPic* picture, int32_t kind) {
    if (!picture) return;
    trect r;
    picture->GetDirtyRect(r);
    if (rect_is_null(r)) return;
    trect v;
    get_view_rect(v);
    if (!rects_overlap(r, v) || draw_list.count >= draw_list_limit) return;
    // Marked after the tests above, so a picture that is not listed adds no rectangle through this
    // call.
    if (picture->changed) add_or_rect(r);
    // The new generation tells draw_objects_in_rect that its index no longer fits the list.
    ++draw_list.generation;
    // The key is the negated bottom: pictures ending at rows 120 and 300 get -120 and -300. In
    // descending order the one ending at 120 comes first and the one lower on the screen is
    // painted after it.
    draw_list.entries[size_t(draw_list.count++)] = tdrawlistentry{!picture->changed, picture->silhouette, kind, -r.bottom, picture};
}

void finish_draw_list_sorting() {
    if (!draw_list.sorting) return;
    draw_list.sorting = false;
    // Equal keys keep the order of addition: the units of one bottom edge stay in id order.
    std::stable_sort(draw_list.entries.begin(), draw_list.entries.begin() + draw_list.count,
                     [](const tdrawlistentry& a, const tdrawlistentry& b) { return a.depth_key > b.depth_key; });
    // The sort moves entries to other numbers, and the band index refers to entries by number.
    ++draw_list.generation;
}

void objects_pass() {
    // 1, 2: the units, sorted by the bottom of their pictures.
    draw_list.count = 0;
    // Sorting is on just while the units are added. Whatever is listed after
    // finish_draw_list_sorting stays in the order of its steps, behind the units.
    draw_list.sorting = true;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[size_t(id)];
        if (u && u->placed) add_unit(u);
    }
    // 3.
    finish_draw_list_sorting();
    // 4. Ground spots with the fog they were last seen in.
    for (tgroundspot* s = first_ground_spot(); s; s = next_ground_spot(s)) {
        draw_ground_spot(*s, s->fog);
        add_to_draw_list(s->picture, draw_kind_ground_spot);
    }
    // 5. Environment elements.
    for (int32_t i = 1; i <= std::min(environment_count, max_environment_objects); ++i) {
        tenvironment_object* e = environment_objects[size_t(i)];
        if (!e || hex_outside_map(e->x, e->y)) continue;
        draw_environment_object(e, hex_mode(e->x, e->y));
        add_to_draw_list(e->picture, draw_kind_environment);
    }
    // 6. Crates only in sight: what is remembered of the others is their fog object.
    for (tunlistednode* n = unlisted_units; n; n = n->next) {
        const pjednotka c = n->unit;
        if (!c || c->kind != kind_crate || hex_outside_map(c->x, c->y)) continue;
        if (hex_mode(c->x, c->y) != object_visible) continue;
        draw_crate_object(c, object_visible);
        add_to_draw_list(c->picture, draw_kind_unit);
    }
    // 7. Dead bodies.
    for (tcorpse* b = corpses; b; b = b->next) {
        if (hex_outside_map(b->x, b->y)) continue;
        // Remains have no remembered look: a hex state other than visible hides them.
        draw_remains_object(b, hex_mode(b->x, b->y) == object_visible ? object_visible : object_hidden);
        add_to_draw_list(b->picture, draw_kind_dead_body);
    }
    // 8. Battle flags: the own side's, and one on a seen building, are always shown.
    for (int32_t n = 1; n <= std::min(battle_flag_count, max_battle_flags); ++n) {
        const tbattleflag& f = battle_flags[size_t(n)];
        if (hex_outside_map(f.x, f.y)) continue;
        bool shown = hex_mode(f.x, f.y) == object_visible || f.side == your_side;
        if (!shown) {
            // The flag stands on the hex of its building, so the occupant of that hex tells
            // whether the building is seen even when the hex is not.
            const pjednotka b = hex_rows[f.y][f.x].occupant;
            shown = b && b->kind == kind_building && seen_by_local_player(*b);
        }
        draw_battle_flag(n, shown ? object_visible : object_hidden);
        add_to_draw_list(f.picture, draw_kind_battle_flag);
    }
    // 9. Fog objects, dimmed.
    for (int32_t i = 0; i < fog_object_count(); ++i) {
        const fog_object& o = fog_objects()[size_t(i)];
        if (o.kind == fog_object_building && o.building) {
            draw_building_object(o.building.get(), object_remembered);
            add_to_draw_list(o.building->picture, draw_kind_unit);
        } else if (o.kind == fog_object_crate) {
            // One scratch crate serves the remembered crates in turn. Its pictures have to be
            // stored back under number i before the next crate takes the record over, while the
            // draw list goes on pointing to the picture until the redraw below.
            crate_view_of_fog_object(i);
            draw_crate_object(&scratch_crate(), object_remembered);
            add_to_draw_list(scratch_crate().picture, draw_kind_unit);
            store_crate_view_pictures(i);
        }
    }
    // 10, 11.
    clear_palettes_changed_flags();
    redraw_object_rects();
}

void redraw_object_rects() {
    // The pictures' rectangles are read anew for this redraw's rectangles.
    list_bands.made = false;
    trect v;
    get_view_rect(v);
    trect r;
    // The loop empties the store of dirty sectors; those that miss the view are dropped.
    while (pop_dirty_sector(r))
        if (rects_overlap(r, v)) add_or_rect(r);
    tlayer* layer = object_layer.get();
    int32_t dx = 0, dy = 0;
    // The pixels already in the layer are moved before anything is painted. A scroll after the
    // painting would shift the fresh rectangles out of place.
    if (layer && get_scroll_delta(dx, dy)) layer_scroll(layer, dx, dy);
    optimize_or_rects(v);
    while (get_or_rect(r)) {
        // The rectangle has already been taken from the store, so skipping it also discards it,
        // and the loop still ends when there is no layer.
        if (!layer || rect_out_of_range(r)) continue;
        // From map to layer coordinates: with view.x = 1000 a left edge of 1040 becomes 40.
        set_new_cliper_r(layer, trect{r.left - view.x, r.top - view.y, r.right - view.x, r.bottom - view.y});
        if (layer_cliper_is_valid(layer)) {
            // The ground covers what was in the rectangle before, so it has to come ahead of the
            // objects.
            copy_ground_with_fog(r, layer);
            draw_objects_in_rect(r);
        }
        // Runs whether or not the clip was valid, so each clip set above is taken away before the
        // next rectangle.
        kill_old_cliper(layer);
    }
}

void draw_objects_in_rect(const trect& r) {
    // Noted in view coordinates; overlay_pass later passes these rectangles on through
    // flush_object_draw_rects.
    add_object_draw_rect(trect{r.left - view.x, r.top - view.y, r.right - view.x, r.bottom - view.y});
    tlayer* layer = object_layer.get();
    tdrawlistbands& x = list_bands;
    if (!x.made || x.generation != draw_list.generation || x.count != draw_list.count) index_draw_list();
    // The entries of the rectangle's bands, each once, in list order.
    if (++x.stamp == 0) {
        x.visited.fill(0);
        x.stamp = 1;
    }
    x.candidates.clear();
    int32_t first = 0, last = 0;
    x.band_range(r, first, last);
    for (int32_t b = first; b <= last; ++b)
        for (const uint16_t i : x.entries[size_t(b)]) {
            if (x.visited[i] == x.stamp) continue;
            x.visited[i] = x.stamp;
            if (rects_overlap(x.rects[i], r) && !kind_hidden(draw_list.entries[i].kind)) x.candidates.push_back(i);
        }
    // Bands are read one after another, so entries 2 and 7 of one band and 3 of the next arrive as
    // 2, 7, 3. A single band is already in list order and needs no sort.
    if (first != last) std::sort(x.candidates.begin(), x.candidates.end());
    for (const uint16_t i : x.candidates) {
        const tdrawlistentry& e = draw_list.entries[i];
        if (!e.see_through) draw_object_picture(layer, e.picture);
    }
    // The see-through pictures wait until the plain ones are in the layer, because they are
    // measured against what may hide them. Their silhouettes follow in a sweep of their own, after
    // the last of these measurements.
    for (const uint16_t i : x.candidates) {
        const tdrawlistentry& e = draw_list.entries[i];
        if (e.see_through) draw_object_picture(layer, e.picture);
    }
    for (const uint16_t i : x.candidates) {
        const tdrawlistentry& e = draw_list.entries[i];
        if (e.see_through) draw_object_picture_effect(layer, e.picture);
    }
}

// ---- the object layer ----

void recreate_object_layer() {
    free_layer(object_layer);
    // A view of size 0 still gets a layer of at least one pixel each way.
    const int32_t w = std::max<int32_t>(1, view.width2), h = std::max<int32_t>(1, view.height2);
    object_layer = create_layer_zbuffer(w, h, "obj");
    kill_old_cliper(object_layer.get());
    clear_layer_zbuffer(object_layer.get(), 0);
    set_object_draw_area(w, h);
}

// Unlike recreate_object_layer this keeps an existing layer with its contents, and so reports that
// layer's own size as the draw area rather than the view's.
void init_object_layer() {
    prepare_grass_palettes();
    if (!object_layer) {
        object_layer = create_layer_zbuffer(std::max<int32_t>(1, view.width2), std::max<int32_t>(1, view.height2), "obj");
        kill_old_cliper(object_layer.get());
        clear_layer_zbuffer(object_layer.get(), 0);
    }
    set_object_draw_area(object_layer->width, object_layer->height);
}

tlayer* get_object_layer() { return object_layer.get(); }

void free_object_layer() { free_layer(object_layer); }

// ---- the release family ----

void free_unit_pictures_pair(TRegPic*& picture, TRegPic*& old_picture) {
    // The rectangles are read from the pictures, so the area has to be marked while both still
    // exist. The other release functions keep the same order.
    mark_pair_area(picture, old_picture);
    free_object_pictures(picture, old_picture);
}

void obj_draw_jednotka_opustila_mapu(pjednotka unit) {
    try {
        if (!unit) return;
        mark_pair_area(unit->picture, unit->old_picture);
        // One of the two branches does the freeing: the former hook when there is one, otherwise
        // this unit.
        if (previous.free_unit_pictures) previous.free_unit_pictures(unit);
        else free_object_pictures(unit->picture, unit->old_picture);
    } catch (const std::exception& e) {
        throw Exception(std::string("procedure obj_draw_jednotka_opustila_mapu(obj:pjednotka); ") + e.what());
    }
}

void free_battle_flag_pictures(int32_t n) {
    // The area is marked for flags in use, whereas the freeing below accepts any number up to
    // max_battle_flags.
    if (n >= 1 && n <= battle_flag_count && n <= max_battle_flags) {
        tbattleflag& f = battle_flags[size_t(n)];
        mark_pair_area(f.picture, f.old_picture);
    }
    if (previous.free_battle_flag) {
        previous.free_battle_flag(n);
    } else if (n >= 1 && n <= max_battle_flags) {
        tbattleflag& f = battle_flags[size_t(n)];
        free_object_pictures(f.picture, f.old_picture);
    }
}

void free_dead_body_pictures(tcorpse* body) {
    if (!body) return;
    mark_pair_area(body->picture, body->old_picture);
    if (previous.free_dead_body) previous.free_dead_body(body);
    else free_object_pictures(body->picture, body->old_picture);
}

void obj_draw_environment_removed(tenvironment_object* element) {
    if (!element) return;
    mark_pair_area(element->picture, element->old_picture);
    if (previous.free_environment) previous.free_environment(element);
    else free_object_pictures(element->picture, element->old_picture);
}

// ---- hooks ----

void install_objects_pass_hooks() {
    // A second run would save this unit's own functions as the former ones, and the chained calls
    // would then call themselves without end.
    if (previous.installed) return;
    previous.installed = true;
    previous.free_unit_pictures = unit_hooks.free_unit_pictures;
    previous.free_battle_flag = battle_flag_hooks.free_pictures;
    previous.free_dead_body = corpse_hooks.free_pictures;
    previous.free_environment = creation_hooks.free_environment_pictures;
    unit_hooks.free_unit_pictures = obj_draw_jednotka_opustila_mapu;
    battle_flag_hooks.free_pictures = free_battle_flag_pictures;
    corpse_hooks.free_pictures = free_dead_body_pictures;
    creation_hooks.free_environment_pictures = obj_draw_environment_removed;
    object_draw_hooks.redraw_map_area = [](const trect& area) { add_or_rect(area); };
    previous.passes = map_view_passes;
    map_view_passes.objects_pass = objects_pass;
    map_view_passes.recreate_object_layer = recreate_object_layer;
    map_view_passes.object_layer = get_object_layer;
    map_view_passes.init_passes = init_passes;
    map_view_passes.begin_passes = begin_passes;
    map_view_passes.clear_passes = clear_passes;
    map_view_passes.close_passes = close_passes;
    install_fog_object_hooks();
}

void clear_objects_pass_hooks() {
    if (!previous.installed) return;
    clear_fog_object_hooks();
    unit_hooks.free_unit_pictures = previous.free_unit_pictures;
    battle_flag_hooks.free_pictures = previous.free_battle_flag;
    corpse_hooks.free_pictures = previous.free_dead_body;
    creation_hooks.free_environment_pictures = previous.free_environment;
    object_draw_hooks.redraw_map_area = nullptr;
    // The entries set by the install are put back one by one rather than the whole table, so slots
    // that another unit has filled stay as they are.
    map_view_passes.objects_pass = previous.passes.objects_pass;
    map_view_passes.recreate_object_layer = previous.passes.recreate_object_layer;
    map_view_passes.object_layer = previous.passes.object_layer;
    map_view_passes.init_passes = previous.passes.init_passes;
    map_view_passes.begin_passes = previous.passes.begin_passes;
    map_view_passes.clear_passes = previous.passes.clear_passes;
    map_view_passes.close_passes = previous.passes.close_passes;
    free_object_layer();
    free_fog_cell_descriptors();
    // The entries point to pictures they do not own; an empty list keeps them from being followed
    // after the removal.
    draw_list.count = 0;
    list_bands = tdrawlistbands{};
    // Also clears the installed flag, which allows a new install.
    previous = tpreviousrelease{};
}

}  // namespace vnta
