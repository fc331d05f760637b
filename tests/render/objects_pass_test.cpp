// The objects pass and the fog objects: the draw modes of the units under the local player's fog,
// crates, dead bodies and battle flags, the draw list's order and limit, the hidden kinds, the
// release family; and the remembered buildings and crates: revealing, replacing, the limit, the
// whole-fog changes, saving and loading, and the checks of loaded records.
#include "render/objects_pass.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "base/save_stream.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/picset_encoder.hpp"
#include "gfx/rect_pools.hpp"
#include "gfx/view_colour_tables.hpp"
#include "platform/error.hpp"
#include "render/fog_objects.hpp"
#include "render/graphics_sets.hpp"
#include "render/ground_fog.hpp"
#include "render/ground_pass.hpp"
#include "render/map_view.hpp"
#include "render/object_drawing.hpp"
#include "render/screen_sectors.hpp"
#include "sim/unit_creation.hpp"
#include "save/world_state.hpp"
#include "script/builtin_families.hpp"
#include "sim/sight.hpp"
#include "sim/step_setup.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/battle_flags.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"
#include "world/local_fog.hpp"
#include "world/screen_geometry.hpp"
#include "zuve/engine_variables.hpp"

namespace vnta {
namespace {

// Each pixel is opaque and has palette index 5, below 256, so a 512-entry palette whose two halves
// hold one colour each shows by a single pixel which half was used.
tpic_frame_source solid(uint16_t w, uint16_t h) {
    tpic_frame_source f;
    f.width = w;
    f.height = h;
    for (int i = 0; i < w * h; ++i) {
        tpic_pixel p;
        p.opaque = true;
        p.index = 5;
        p.depth = 10;
        f.pixels.push_back(p);
    }
    return f;
}

// Borrowed from the fixture's set_: one_part gets just a unit and a picture, so the set and
// palette have to be reachable at namespace scope. SetUp fills both before the first pass and
// TearDown clears the pointer.
const TPicSet* stand_in_set = nullptr;
uint16_t stand_in_palette[512];

// The stand-in drawing of people, vehicles and buildings: one part at the unit's hex.
void one_part(pjednotka u, TRegPic* pic) {
    // Adds exactly one part per call, which lets the tests use Count() to tell a drawn unit (1)
    // from one whose drawing was skipped (0).
    int32_t x = 0, y = 0;
    hex_screen_xy_checked(u->x, u->y, x, y);
    pic->AddPart(x, y, 32, stand_in_set, 1, stand_in_palette);
}

// A 40 x 30 test world seen by side 1 (the local side) with the fog on, every hex in sight, a
// view over all of it, the objects pass's hooks installed and a small picture set for the
// stand-in drawing and the crates.
class ObjectsPass : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<test::TestWorld>(40, 30);
        fog_mode = 0;
        your_side = 1;
        display_565 = true;
        // The view, the draw hooks and the shared sets are globals, so what is changed here has to
        // be put back in TearDown, or the next test would start from this one's state.
        saved_view_ = view;
        view = tview{};
        // Starting 40 pixels left of the map leaves a strip with no hexes in it. The frame test
        // reads column 5 there and expects it to stay 0.
        view.x = map_geometry->pixel_bounds.left - 40;
        view.y = map_geometry->pixel_bounds.top;
        view.width1 = view.width2 = 640;
        view.height1 = view.height2 = 400;
        init_rect_pools();
        init_effect_options();
        build_view_colour_tables();
        set_all_fog(fog_open);
        saved_draw_hooks_ = object_draw_hooks;
        install_objects_pass_hooks();
        init_object_layer();
        recreate_ground_layer();
        // The file has to exist before the two sets below are opened by its name. Both frames are
        // the same 6 x 4 block, so a part placed at y has its bottom at y + 4, a number the draw
        // list test relies on.
        dir_.write("stand_in.gmz", encode_picset('Z', {solid(6, 4), solid(6, 4)}));
        set_ = std::make_unique<TPicSet>("stand_in.gmz");
        stand_in_set = set_.get();
        // With 565 colours 0xF800 is full red (31 of 31) and 0x7800 about half of it (15), so a
        // seen and a remembered object give different pixels.
        for (size_t i = 0; i < 512; ++i) stand_in_palette[i] = i < 256 ? 0xF800 : 0x7800;  // then the dimmed half
        object_draw_hooks.draw_person = one_part;
        object_draw_hooks.draw_vehicle = one_part;
        object_draw_hooks.draw_building = one_part;
        tgraphicset box;
        box.set = std::make_unique<TPicSet>("stand_in.gmz");
        box.palette = std::make_unique<uint16_t[]>(512);
        for (size_t i = 0; i < 512; ++i) box.palette[i] = i < 256 ? 0x07E0 : 0x03E0;
        // The table owns the set after the move; TearDown erases the entry, so the green crate
        // colours don't reach other tests.
        shared_sets["misc\\box1"] = std::move(box);
    }
    void TearDown() override {
        // The records go while the world and its hexes still exist, since they mark the hexes they
        // cover. The world goes before the pass's hooks are cleared, and the saved draw hooks come
        // back after that.
        clear_fog_objects();
        world_.reset();
        clear_objects_pass_hooks();
        free_screen_sectors();
        free_layer(ground_layer);
        object_draw_hooks = saved_draw_hooks_;
        shared_sets.erase("misc\\box1");
        stand_in_set = nullptr;
        view = saved_view_;
        // A failed ASSERT leaves a test before its own clean-up, so flags may still be counted
        // here.
        battle_flag_count = 0;
        init_rect_pools();
        init_effect_options();
    }
    static void set_all_fog(uint8_t value) {
        for_each_map_hex([&](thex& h) { h.fog = value; });
    }
    // The row index comes first in hex_rows, the reverse of the parameters. There is no bounds
    // check, so callers looping over a rectangle ask hex_in_map first. Only the field is written:
    // no fog record is made or dropped by it.
    static void set_fog(int32_t x, int32_t y, uint8_t value) { hex_rows[y][x].fog = value; }
    // Index 1 is the local side chosen in SetUp. This flag is separate from the fog of the unit's
    // hex, so a test can have a seen building standing in grey fog.
    static void seen(pjednotka u, bool yes) { u->seen_by[1] = yes ? 1 : 0; }
    // Both the picture and the kind must match; a picture listed under another kind counts as not
    // listed. Entries from count on are leftovers and are not looked at.
    static bool listed(const TRegPic* picture, int32_t kind) {
        for (int32_t i = 0; i < draw_list.count; ++i)
            if (draw_list.entries[size_t(i)].picture == picture && draw_list.entries[size_t(i)].kind == kind) return true;
        return false;
    }
    // A frame over a plain grey ground with the screen sectors and fog cells of the fog set, the
    // whole view one object rectangle.
    static void first_frame() {
        clear_layer(ground_layer.get(), 0x4208);
        clear_layer_zbuffer(ground_layer.get(), 32);
        // The sectors and fog cells are built from the hexes' present fog, so a test has to set
        // its fog before calling this.
        build_screen_sectors();
        build_fog_cell_descriptors();
        redraw_whole_view();
    }
    // Leaves the ground, sectors and fog cells as they are, so it fits a change of objects but not
    // a change of fog.
    static void redraw_whole_view() {
        trect v;
        get_view_rect(v);
        add_or_rect(v);
        objects_pass();
    }
    // A picture with one part of the stand-in set at a map point.
    std::unique_ptr<TRegPic> picture_at(int32_t x, int32_t y) {
        // UpdateBounds comes after AddPart because the bounds follow from the parts. With changed
        // cleared, adding the picture to the draw list asks for no redraw. The list keeps a plain
        // pointer, so the caller must hold the result for as long as the list is used.
        auto p = std::make_unique<TRegPic>("test");
        p->AddPart(x, y, 32, stand_in_set, 1, stand_in_palette);
        p->UpdateBounds();
        p->changed = false;
        return p;
    }

    std::unique_ptr<test::TestWorld> world_;
    test::TempDir dir_{true};
    // Declared after dir_ and therefore destroyed before it, so the set read from a file there is
    // released first.
    std::unique_ptr<TPicSet> set_;
    tview saved_view_;
    tobjectdrawhooks saved_draw_hooks_;
};

TEST_F(ObjectsPass, PeopleInAVehicleAreHiddenPeopleInABreastworkFollowIt) {
    test::TestWorld& w = *world_;
    pjednotka car = w.vehicle(5, 5, 0, 2);
    seen(car, true);
    pjednotka driver = w.person(5, 5, 2, class_soldier, 1, false);
    driver->placed = 1;  // shown with its vehicle's hex, but inside
    driver->inside = car;
    seen(driver, true);
    pjednotka work = w.building(10, 8, 0, 1, b_breastwork);
    pjednotka guard = w.person(10, 8, 1, class_soldier, 1, false);
    guard->placed = 1;
    guard->inside = work;
    guard->protection = 1;
    // The guard's own flag stays off in all the cases, so its mode 0 in the first one can come
    // only from the breastwork being seen. The driver is the opposite: its flag is on, yet it
    // stays hidden.
    seen(guard, false);
    pjednotka walker = w.person(7, 9, 2);
    const struct {
        bool work_seen, walker_seen;
        uint8_t fog;
        int32_t guard_mode, walker_mode;
    } cases[] = {{true, true, 0, 0, 0}, {false, false, 0, 2, 2}, {false, false, 2, 0, 0}};
    for (const auto& c : cases) {
        seen(work, c.work_seen);
        seen(walker, c.walker_seen);
        fog_mode = c.fog;
        objects_pass();
        EXPECT_EQ(driver->picture->palette_mode, object_hidden) << int(c.fog);
        // one_part would have left a part here, so zero shows that the drawing hook added nothing
        // for a hidden person.
        EXPECT_EQ(driver->picture->Count(), 0);
        EXPECT_EQ(guard->picture->palette_mode, c.guard_mode) << c.work_seen << int(c.fog);
        EXPECT_EQ(walker->picture->palette_mode, c.walker_mode) << c.walker_seen << int(c.fog);
        EXPECT_EQ(listed(car->picture, draw_kind_unit), true);
    }
}

TEST_F(ObjectsPass, ACrateInFogIsNotListedARememberedOneIsDrawnDimmed) {
    pjednotka crate = world_->crate(6, 4);
    set_fog(6, 4, fog_grey);
    objects_pass();
    EXPECT_EQ(crate->picture, nullptr) << "never prepared";
    // Copies the crate into a record of its own. The record gets its picture in the next pass,
    // while the live crate in the grey still has none.
    remember_crate(crate);
    ASSERT_EQ(fog_object_count(), 1);
    objects_pass();
    const fog_object& o = fog_objects()[0];
    ASSERT_NE(o.picture, nullptr);
    EXPECT_EQ(o.picture->name, "fogobj - bedna");
    EXPECT_EQ(o.picture->palette_mode, object_remembered);
    EXPECT_EQ(o.picture->Count(), 1);
    EXPECT_TRUE(listed(o.picture, draw_kind_unit));
    EXPECT_EQ(scratch_crate().picture, nullptr) << "the scratch crate keeps no picture";
    // In sight the crate itself is drawn.
    set_fog(6, 4, fog_open);
    objects_pass();
    ASSERT_NE(crate->picture, nullptr);
    EXPECT_EQ(crate->picture->palette_mode, object_visible);
    EXPECT_TRUE(listed(crate->picture, draw_kind_unit));
}

TEST_F(ObjectsPass, WithColdMeatsOffDeadBodiesAreListedButNotDrawn) {
    int32_t x = 0, y = 0;
    hex_screen_xy(8, 8, x, y);
    auto body = picture_at(x, y);
    // Placed 20 pixels to the right, so the two pictures, each 6 wide, don't overlap and a pixel
    // of one says nothing about the other.
    auto tree = picture_at(x + 20, y);
    draw_list.count = 0;
    // Without sorting the entries are simply appended. Both must be counted whatever the option
    // says, since the option is applied when drawing, not when listing.
    draw_list.sorting = false;
    add_to_draw_list(body.get(), draw_kind_dead_body);
    add_to_draw_list(tree.get(), draw_kind_environment);
    ASSERT_EQ(draw_list.count, 2);
    tlayer* layer = get_object_layer();
    const trect r{x - 10, y - 10, x + 40, y + 10};
    for (bool on : {false, true}) {
        effect_options[eo_cold_meats] = on;
        // Both the colours and the depths are wiped in each round, so a pixel or depth left from
        // the round before can't decide the result.
        clear_layer(layer, 0);
        clear_layer_zbuffer(layer, 0);
        draw_objects_in_rect(r);
        trect b, t;
        body->GetDirtyRect(b);
        tree->GetDirtyRect(t);
        // The dirty rectangle is in map pixels and the layer starts at the view's corner, hence
        // the subtraction. The picture is opaque throughout, so its top left pixel is enough to
        // tell whether it was drawn.
        EXPECT_EQ(layer_get_pixel(layer, b.left - view.x, b.top - view.y) != 0, on) << on;
        EXPECT_NE(layer_get_pixel(layer, t.left - view.x, t.top - view.y), 0) << on;
    }
    // A body out of sight is prepared hidden.
    tcorpserequest request;
    request.x = 9;
    request.y = 9;
    tcorpse* dead = create_corpse_record(request);
    set_fog(9, 9, fog_grey);
    objects_pass();
    // Unlike a crate in the grey, which gets no picture at all, a body there does get one and is
    // marked hidden.
    ASSERT_NE(dead->picture, nullptr);
    EXPECT_EQ(dead->picture->palette_mode, object_hidden);
}

TEST_F(ObjectsPass, TheDrawListKeepsAscendingBottomsEqualOnesInOrderAndFiveHundredAtMost) {
    int32_t x = 0, y = 0;
    hex_screen_xy(8, 8, x, y);
    std::vector<std::unique_ptr<TRegPic>> pictures;
    draw_list.count = 0;
    draw_list.sorting = true;
    // Bottoms y+4, y+14, y+4 (the second of the equal pair added later), y-6.
    for (int32_t dy : {0, 10, 0, -10}) {
        // The pictures are held by pointer so that their addresses stay the same when the vector
        // grows; the draw list and the checks below compare those addresses.
        pictures.push_back(picture_at(x, y + dy));
        add_to_draw_list(pictures.back().get(), draw_kind_unit);
    }
    ASSERT_EQ(draw_list.count, 4);
    finish_draw_list_sorting();
    EXPECT_FALSE(draw_list.sorting);
    // By index in pictures the list grows as 0; then 0 1; then 0 2 1, as the second y+4 goes
    // behind the first; then 3 0 2 1, as y-6 is the smallest bottom.
    const TRegPic* order[] = {pictures[3].get(), pictures[0].get(), pictures[2].get(), pictures[1].get()};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(draw_list.entries[size_t(i)].picture, order[i]) << i;
    // After the units the entries keep their order; a changed picture asks for its redraw.
    pictures.push_back(picture_at(x, y - 30));
    // Its bottom, y-26, is the smallest of all, so with sorting still on it would go to the front.
    // Landing at index 4 proves that it was appended.
    pictures.back()->changed = true;
    // Empties the pools, so the rectangle read below can come only from adding the changed
    // picture.
    init_rect_pools();
    add_to_draw_list(pictures.back().get(), draw_kind_environment);
    EXPECT_EQ(draw_list.entries[4].picture, pictures.back().get());
    trect r;
    ASSERT_TRUE(get_or_rect(r));
    EXPECT_EQ(r.bottom, y - 30 + 4);
    // Nothing for an empty picture or one outside the view.
    TRegPic empty("empty");
    add_to_draw_list(&empty, draw_kind_unit);
    auto far = picture_at(view.x - 500, y);
    add_to_draw_list(far.get(), draw_kind_unit);
    EXPECT_EQ(draw_list.count, 5);
    while (draw_list.count < draw_list_limit) {
        pictures.push_back(picture_at(x, y));
        add_to_draw_list(pictures.back().get(), draw_kind_unit);
    }
    // One more than the limit: the count must stay and the last slot must keep its earlier
    // picture, so the newcomer is dropped rather than written over an entry.
    auto last = picture_at(x, y);
    add_to_draw_list(last.get(), draw_kind_unit);
    EXPECT_EQ(draw_list.count, draw_list_limit);
    EXPECT_NE(draw_list.entries[size_t(draw_list_limit - 1)].picture, last.get());
}

TEST_F(ObjectsPass, BattleFlagsOfTheOwnSideOrOnASeenBuildingShowInFog) {
    pjednotka hq = world_->building(12, 6, 0, 1, b_warehouse);
    seen(hq, true);
    const int32_t own = create_battle_flag(1, 4, 4);
    const int32_t enemy = create_battle_flag(2, 5, 4);
    // An enemy flag like the one before it, so the building under it is the only reason for it to
    // show. Clearing the building's seen flag further down must hide it again.
    const int32_t on_building = create_battle_flag(2, 12, 6);
    ASSERT_EQ(battle_flag_count, 3);
    set_all_fog(fog_grey);
    objects_pass();
    // Flags are found by id because a slot number is not an id. The slots count from 1, and an
    // unknown id gives -1.
    const auto mode = [](int32_t id) {
        for (int32_t n = 1; n <= battle_flag_count; ++n)
            if (battle_flags[size_t(n)].id == id) return int32_t(battle_flags[size_t(n)].picture->palette_mode);
        return -1;
    };
    EXPECT_EQ(mode(own), object_visible);
    EXPECT_EQ(mode(enemy), object_hidden);
    EXPECT_EQ(mode(on_building), object_visible);
    seen(hq, false);
    objects_pass();
    EXPECT_EQ(mode(on_building), object_hidden);
    // Goes from the last slot down, so a removal can't shift a flag that is still to be visited.
    for (int32_t n = battle_flag_count; n >= 1; --n) remove_battle_flag(n);
}

void failing_release(pjednotka) { throw Exception("no memory"); }

TEST_F(ObjectsPass, TheLeftMapReleaseMarksTheAreaAndReportsFailuresWithItsProcedure) {
    pjednotka car = world_->vehicle(5, 5, 0, 1);
    seen(car, true);
    objects_pass();
    // The second pass leaves the car with an old picture beside the current one, so the release
    // below has two to free.
    objects_pass();
    ASSERT_NE(car->old_picture, nullptr);
    trect a, b;
    // Copied now because the release frees the picture. The pools are emptied next, so the
    // rectangle found afterwards must come from the release.
    car->picture->GetDirtyRect(a);
    init_rect_pools();
    obj_draw_jednotka_opustila_mapu(car);
    EXPECT_EQ(car->picture, nullptr);
    EXPECT_EQ(car->old_picture, nullptr);
    ASSERT_TRUE(get_or_rect(b));
    EXPECT_EQ(b, a);

    // The failing release is put in while the pass's hooks are out, and is taken out the same way.
    // Reinstalling at the end leaves the hooks as TearDown expects them.
    clear_objects_pass_hooks();
    const auto before = unit_hooks.free_unit_pictures;
    unit_hooks.free_unit_pictures = failing_release;
    install_objects_pass_hooks();
    try {
        obj_draw_jednotka_opustila_mapu(car);
        // Records the failure without leaving the test, so the hooks below are still restored.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // The error keeps the first text, and the procedure's signature and a semicolon are put
        // before it, so the message names both the place and the cause.
        EXPECT_EQ(std::string(e.what()), "procedure obj_draw_jednotka_opustila_mapu(obj:pjednotka); no memory");
    }
    clear_objects_pass_hooks();
    unit_hooks.free_unit_pictures = before;
    install_objects_pass_hooks();
}

TEST_F(ObjectsPass, AFrameRedrawsTheGroundWithFogAndTheObjectsOverIt) {
    pjednotka car = world_->vehicle(6, 6, 0, 1);
    seen(car, true);
    pjednotka depot = world_->building(12, 8, 0, 2, b_warehouse);
    seen(depot, false);
    remember_building(depot);
    for_each_map_hex([](thex& h) { h.fog = fog_open; });
    // The grey block covers the depot at (12, 8), the ground probe at (14, 9) and the later crate
    // at (15, 10), but not the vehicle at (6, 6).
    for (int32_t y = 7; y <= 10; ++y)
        for (int32_t x = 10; x <= 16; ++x)
            if (hex_in_map(x, y)) set_fog(x, y, fog_grey);
    first_frame();
    tlayer* layer = get_object_layer();
    int32_t cx = 0, cy = 0, dx = 0, dy = 0, gx = 0, gy = 0;
    hex_screen_xy(6, 6, cx, cy);
    hex_screen_xy(12, 8, dx, dy);
    hex_screen_xy(14, 9, gx, gy);
    // Each probe lies one pixel inside from the hex's point, which is within the 6 x 4 picture
    // drawn from that point.
    EXPECT_EQ(layer_get_pixel(layer, cx - view.x + 1, cy - view.y + 1), 0xF800) << "the vehicle in its colour";
    EXPECT_EQ(layer_get_pixel(layer, dx - view.x + 1, dy - view.y + 1), 0x7800) << "the remembered building, dimmed";
    EXPECT_EQ(layer_get_pixel(layer, gx - view.x + 1, gy - view.y + 1), dim_table[0x4208]) << "grey ground";
    EXPECT_EQ(layer_get_pixel(layer, 5, 100), 0) << "off the map";
    EXPECT_FALSE(listed(depot->picture, draw_kind_unit)) << "the live building out of sight is hidden";
    // The whole frame, a remembered crate in the grey added.
    pjednotka crate = world_->crate(15, 10);
    remember_crate(crate);
    redraw_whole_view();
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "objects_pass_frame", test::golden_image_of(*layer, true)));
}

// The small test world at fixed fog states: everything in sight but a grey band across the map
// and a black corner below it; a building seen and one remembered in the grey, crates in sight,
// remembered and unseen in the grey, dead bodies in sight and in the grey, the own and an enemy
// battle flag in the grey and trees in sight, in the grey and in the black (drawn by their fog
// state), all through the whole pass over the ground with the fog, pinned as a golden frame.
TEST_F(ObjectsPass, TheTestWorldAtFixedFogStatesIsOneGoldenFrame) {
    test::TestWorld& w = *world_;
    const auto palette_of = [](uint16_t seen, uint16_t dimmed) {
        tpalette16 p = std::make_unique<uint16_t[]>(512);
        for (size_t i = 0; i < 512; ++i) p[i] = i < 256 ? seen : dimmed;
        return p;
    };
    std::vector<tpic_frame_source> falls(12, solid(8, 3));
    dir_.write("fall.gmz", encode_picset('Z', falls));
    dir_.write("tree.gmz", encode_picset('Z', {solid(4, 12)}));
    dir_.write("tree_s.gms", encode_picset('S', {solid(9, 3)}));
    // The indices have to agree with nation 1, class_ 2 and sex 1 of the bodies requested below,
    // or the bodies would look for another set.
    tgraphicset& fall = person_fall_sets[1][2][1];
    fall.set = std::make_unique<TPicSet>("fall.gmz");
    fall.palette = palette_of(0xFFE0, 0x7BE0);
    tgraphicset pole;
    pole.set = std::make_unique<TPicSet>("stand_in.gmz");
    pole.palette = palette_of(0xFFFF, 0x8410);
    shared_sets["misc\\vlajka-zerd"] = std::move(pole);
    // The definition table is global, so entry 7 is copied before it is changed and put back at
    // the end of the test.
    const tdefenviroment saved_tree = def_enviroments.elements[7];
    def_enviroments.elements[7].type = env_type_single_tree;
    def_enviroments.elements[7].anim_count = 1;
    environment_sets[7].set = std::make_unique<TPicSet>("tree.gmz");
    environment_sets[7].companion = std::make_unique<TPicSet>("tree_s.gms");
    environment_sets[7].palette = palette_of(0x07FF, 0x03EF);

    for_each_map_hex([](thex& h) { h.fog = fog_open; });
    // Rows 7 to 9 turn grey over the whole width and rows 11 to 14 turn black from column 12 on;
    // row 10 stays open between them.
    for (int32_t y = 7; y <= 9; ++y)
        for (int32_t x = 0; x < 40; ++x)
            if (hex_in_map(x, y)) set_fog(x, y, fog_grey);
    for (int32_t y = 11; y <= 14; ++y)
        for (int32_t x = 12; x < 40; ++x)
            if (hex_in_map(x, y)) set_fog(x, y, fog_black);

    pjednotka hq = w.building(6, 4, 0, 1, b_warehouse);
    seen(hq, true);
    pjednotka depot = w.building(12, 8, 0, 2, b_warehouse);
    seen(depot, true);
    // Remembered while seen and then put out of sight, so the live depot must be hidden and its
    // record drawn in its place.
    remember_building(depot);
    seen(depot, false);
    pjednotka open_crate = w.crate(9, 4);
    pjednotka kept_crate = w.crate(8, 8);
    remember_crate(kept_crate);
    pjednotka unseen_crate = w.crate(6, 8);
    tcorpserequest body;
    body.nation = 1;
    body.class_ = 2;
    body.sex = 1;
    body.x = 10;
    body.y = 5;
    tcorpse* open_body = create_corpse_record(body);
    // The request is used again with another row: the first body lies in the open row 5, this one
    // in the grey row 8.
    body.y = 8;
    body.x = 10;
    tcorpse* grey_body = create_corpse_record(body);
    for (tcorpse* b : {open_body, grey_body}) b->palette = palette_of(0xF81F, 0x780F);
    const int32_t own_flag = create_battle_flag(1, 16, 8);
    const int32_t enemy_flag = create_battle_flag(2, 4, 8);
    // The trees live on the stack and the global table holds plain pointers to them, so the slots
    // must be cleared before the test returns. Slot 0 is left alone: the trees take slots 1 to 3,
    // matching their index.
    std::array<tenvironment_object, 3> trees{};
    // Rows 4, 8 and 12 put one tree in the open, one in the grey and one in the black.
    const int32_t tree_hexes[3][2] = {{14, 4}, {18, 8}, {15, 12}};
    const int32_t saved_count = environment_count;
    for (size_t i = 0; i < 3; ++i) {
        trees[i].index = int32_t(i + 1);
        trees[i].x = tree_hexes[i][0];
        trees[i].y = tree_hexes[i][1];
        trees[i].set = 7;
        trees[i].variant = 1;
        environment_objects[i + 1] = &trees[i];
    }
    environment_count = 3;

    first_frame();

    const auto mode = [](const TRegPic* p) { return p ? int32_t(p->palette_mode) : -1; };
    const auto flag_mode = [&](int32_t id) {
        for (int32_t n = 1; n <= battle_flag_count; ++n)
            if (battle_flags[size_t(n)].id == id) return mode(battle_flags[size_t(n)].picture);
        return -1;
    };
    EXPECT_EQ(fog_object_count(), 2);
    EXPECT_FALSE(listed(depot->picture, draw_kind_unit)) << "the live building in the grey is hidden";
    // Record 0 is the depot because it was remembered before the crate.
    EXPECT_EQ(mode(fog_objects()[0].building->picture), object_remembered);
    EXPECT_TRUE(listed(fog_objects()[0].building->picture, draw_kind_unit));
    EXPECT_EQ(unseen_crate->picture, nullptr) << "a crate in the grey not remembered is not prepared";
    EXPECT_EQ(mode(open_crate->picture), object_visible);
    EXPECT_EQ(mode(open_body->picture), object_visible);
    EXPECT_EQ(mode(grey_body->picture), object_hidden);
    EXPECT_EQ(flag_mode(own_flag), object_visible);
    EXPECT_EQ(flag_mode(enemy_flag), object_hidden);
    EXPECT_EQ(mode(trees[0].picture), object_visible);
    EXPECT_EQ(mode(trees[1].picture), object_remembered);
    EXPECT_EQ(mode(trees[2].picture), 2) << "a tree never seen: the fog state itself";
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "objects_pass_test_world",
                                           test::golden_image_of(*get_object_layer(), true)));

    // The trees were not made by the world, so their pictures are freed by hand while the objects
    // are still reachable. The checks above are EXPECTs, which don't leave the test, so a failed
    // one doesn't skip this clean-up.
    for (auto& t : trees) free_object_pictures(t.picture, t.old_picture);
    for (size_t i = 1; i <= 3; ++i) environment_objects[i] = nullptr;
    environment_count = saved_count;
    for (int32_t n = battle_flag_count; n >= 1; --n) remove_battle_flag(n);
    environment_sets[7] = {};
    def_enviroments.elements[7] = saved_tree;
    shared_sets.erase("misc\\vlajka-zerd");
    fall = {};
}

// ---- fog objects ----

using FogObjects = ObjectsPass;

TEST_F(FogObjects, RevealingAHexRemovesARememberedBuildingEvenWhileItStands) {
    pjednotka b = world_->building(8, 6, 0, 2, b_warehouse);
    sight_hooks.building_fog_image(b, true);
    ASSERT_EQ(fog_object_count(), 1);
    const fog_object& o = fog_objects()[0];
    ASSERT_NE(o.building, nullptr);
    // With id 0 the copy can't be taken for the live building, which keeps its own id and is still
    // found by it below.
    EXPECT_EQ(o.building->id, 0);
    EXPECT_EQ(o.building->shape->items, o.hexes->items) << "the copy's footprint is the hex list";
    EXPECT_EQ(o.building->picture->name, "fogobj - budova");
    // A live building's shape holds offsets from its position, so each is added to x and y to
    // reach the hex.
    for (const tshapeitem& h : b->shape->items) EXPECT_EQ(hex_rows[b->y + h.y][b->x + h.x].fog_object, 1);
    ASSERT_EQ(fog_objects_hook().size(), 1u);
    EXPECT_EQ(fog_objects_hook()[0].building, o.building.get());
    EXPECT_EQ(fog_objects_hook()[0].kind, fog_object_building);

    // A hex other than the first one is revealed on purpose: any covered hex must drop the whole
    // record and clear the marks of the full footprint.
    const tshapeitem second = b->shape->items[1];
    EXPECT_FALSE(sight_hooks.drop_fog_images(3, 3)) << "a hex without a mark";
    EXPECT_TRUE(sight_hooks.drop_fog_images(b->x + second.x, b->y + second.y));
    EXPECT_EQ(fog_object_count(), 0);
    EXPECT_TRUE(fog_objects_hook().empty());
    for (const tshapeitem& h : b->shape->items) EXPECT_EQ(hex_rows[b->y + h.y][b->x + h.x].fog_object, 0);
    EXPECT_EQ(unit_by_id(b->id), b) << "the building itself stands";
    // Seen again: its footprint is revealed.
    remember_building(b);
    sight_hooks.building_fog_image(b, false);
    EXPECT_EQ(fog_object_count(), 0);
}

TEST_F(FogObjects, ACrateSeenAgainReplacesItsRecord) {
    pjednotka crate = world_->crate(6, 4, 2, 5);
    sight_hooks.crate_fog_image(crate);
    crate->amount = 3;
    // Another hook than the first report's, but it must reach the same records: the crate's hex
    // already has one, so the amount becomes 3 and the count stays 1.
    unit_step_hooks.fog_object(crate);
    ASSERT_EQ(fog_object_count(), 1);
    EXPECT_EQ(fog_objects()[0].amount, 3);
    EXPECT_EQ(fog_objects()[0].crate_kind, 2);
    int32_t index = -1;
    EXPECT_TRUE(find_remembered_crate(6, 4, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(find_remembered_crate(6, 5, index));
    // With a single record only index 0 is valid. An index at or past the count must answer false
    // even for a hex that is covered.
    EXPECT_FALSE(fog_object_covers_hex(1000, 6, 4));
    EXPECT_FALSE(fog_object_covers_hex(1, 6, 4));
}

TEST_F(FogObjects, OneThousandRecordsThenTheNextReportIsIgnored) {
    // Not a unit of the world: remember_crate needs just its fields, so one object can be moved
    // from hex to hex to make all the reports.
    tclovek crate;
    crate.kind = kind_crate;
    crate.crate_type = 1;
    int32_t n = 0;
    for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row && n < 1001; ++y)
        for (int32_t x = map_geometry->hex_first_col[size_t(y)]; x <= map_geometry->hex_last_col[size_t(y)] && n < 1001; ++x) {
            crate.x = x;
            crate.y = y;
            remember_crate(&crate);
            ++n;
        }
    ASSERT_EQ(n, 1001) << "the map holds enough hexes";
    EXPECT_EQ(fog_object_count(), fog_object_limit);
    EXPECT_EQ(hex_rows[crate.y][crate.x].fog_object, 0) << "the last report left no mark";
    // A removal moves the last record into the freed slot.
    const int32_t last_x = fog_objects()[999].x, last_y = fog_objects()[999].y;
    remove_fog_object(10);
    EXPECT_EQ(fog_objects()[10].x, last_x);
    EXPECT_EQ(fog_objects()[10].y, last_y);
}

int32_t selection_calls = 0;

TEST_F(FogObjects, SwitchingTheFogOrTheLocalSideDropsThemAll) {
    pjednotka crate = world_->crate(6, 4);
    const auto refill = [&] {
        remember_crate(crate);
        // An ASSERT in a lambda returns from the lambda only, so the test itself would go on after
        // a failure here.
        ASSERT_EQ(fog_object_count(), 1);
    };
    refill();
    clear_fog_objects_hook();  // the scripts' fog switches
    EXPECT_EQ(fog_object_count(), 0);
    EXPECT_EQ(hex_rows[4][6].fog_object, 0);
    refill();
    sight_hooks.drop_all_fog_images();
    EXPECT_EQ(fog_object_count(), 0);
    // The local side's change runs what was installed before (the selection) as well.
    clear_objects_pass_hooks();
    const auto before = zuve_engine_variable_hooks.local_side_changed;
    selection_calls = 0;
    zuve_engine_variable_hooks.local_side_changed = [] { ++selection_calls; };
    install_objects_pass_hooks();
    refill();
    zuve_engine_variable_hooks.local_side_changed();
    EXPECT_EQ(fog_object_count(), 0);
    EXPECT_EQ(selection_calls, 1);
    clear_objects_pass_hooks();
    // Clearing must put the earlier hook back, not leave the slot empty.
    EXPECT_TRUE(zuve_engine_variable_hooks.local_side_changed);
    zuve_engine_variable_hooks.local_side_changed = before;
    install_objects_pass_hooks();
}

TEST_F(FogObjects, SaveAndLoadKeepsAllOneThousand) {
    pjednotka b = world_->building(8, 6, 1, 2, b_warehouse);
    remember_building(b);
    const int32_t footprint = b->shape->count();
    tclovek crate;
    crate.kind = kind_crate;
    for (int32_t y = map_geometry->first_hex_row; y <= map_geometry->last_hex_row; ++y)
        for (int32_t x = map_geometry->hex_first_col[size_t(y)]; x <= map_geometry->hex_last_col[size_t(y)]; ++x) {
            // Skips the building's footprint, so no crate shares a hex with it. The building and
            // 999 crates fill the limit; the hexes visited after that are reported too but
            // ignored.
            if (hex_rows[y][x].fog_object) continue;
            crate.x = x;
            crate.y = y;
            // The fields depend on the hex, so mixed up records would be noticed: (7, 3) gives dir
            // 4, amount 703 and type 2. The types stay within 1 to 4, as a record with 0 or 5 is
            // refused when loaded.
            crate.dir = uint8_t((x + y) % 6);
            crate.amount = x * 100 + y;
            crate.crate_type = uint8_t(1 + (x + 2 * y) % 4);
            remember_crate(&crate);
        }
    ASSERT_EQ(fog_object_count(), fog_object_limit);
    // A plain copy of a record that outlives the world. Sorting by place and kind makes the
    // comparison independent of the order in which the records are loaded; equality still compares
    // each field.
    struct Seen {
        int32_t kind, x, y, dir, amount, crate_kind;
        std::vector<tshapeitem> hexes;
        bool operator<(const Seen& o) const { return std::tie(x, y, kind) < std::tie(o.x, o.y, o.kind); }
        bool operator==(const Seen&) const = default;
    };
    const auto snapshot = [] {
        std::vector<Seen> out;
        for (const fog_object& o : fog_objects()) {
            // The direction is compared for crates alone; for a building it is set to 0 on both
            // sides.
            Seen s{o.kind, o.x, o.y, o.kind == fog_object_crate ? o.dir : 0, o.amount, o.crate_kind, {}};
            if (o.hexes) s.hexes = o.hexes->items;
            out.push_back(s);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<Seen> before = snapshot();
    save_binary_mode = false;
    write_world_state("", "map.txt");
    world_.reset();
    // A 1 x 1 world stands in for the 40 x 30 one and is freed too, so the hexes and marks checked
    // below must come from the saved state.
    world_ = std::make_unique<test::TestWorld>(1, 1);
    free_world();
    read_world_state("", "map.txt");
    load_close();
    EXPECT_EQ(snapshot(), before);
    int32_t marked = 0;
    for_each_map_hex([&](thex& h) { marked += h.fog_object; });
    // Each of the 999 crates marks one hex and the building marks its whole footprint.
    EXPECT_EQ(marked, 999 + footprint);
    for (const fog_object& o : fog_objects()) {
        if (o.kind == fog_object_building) {
            EXPECT_NE(o.building->picture, nullptr);
        }
    }
}

TEST_F(FogObjects, ALoadedRecordOffTheMapOrOfAnUnknownCrateKindIsSkipped) {
    const struct {
        int32_t kind, x, y, crate_type;
        int32_t added;
    } cases[] = {{2, 5, 5, 3, 1}, {2, -3, 2, 1, 0}, {2, 5, 99, 1, 0}, {2, 5, 6, 0, 0}, {2, 5, 7, 5, 0}, {3, 5, 5, 1, 0}};
    for (const auto& c : cases) {
        // Starts each case from no records, so the count afterwards is the number this one record
        // added.
        clear_fog_objects();
        tsavedfogobject f;
        f.kind = c.kind;
        f.x = c.x;
        f.y = c.y;
        f.crate_type = uint8_t(c.crate_type);
        world_state_hooks.fog_objects.add(f);
        EXPECT_EQ(fog_object_count(), c.added) << c.x << " " << c.y << " " << c.crate_type;
    }
    // A loaded building copy off the map is dropped with its record.
    for (const int32_t x : {-40, 8}) {
        clear_fog_objects();
        tbuildingcreate r;
        r.head.x = x;
        r.head.y = 6;
        r.btype = test::test_btype(b_warehouse);
        std::unique_ptr<tclovek> copy = create_fog_building(r);
        ASSERT_NE(copy, nullptr);
        // Moves the footprint from offsets to map hexes, the form a remembered copy keeps: at x 8
        // it covers (8, 6), at x -40 it lies off the map.
        copy->shape = translate_shape(*copy->shape, x, 6);
        tsavedfogobject f;
        f.kind = fog_object_building;
        f.building = copy.get();
        // The address of the owning pointer is passed so that add_fog_object can take the copy
        // over. It does so even when it refuses the record, which is why the pointer is null in
        // both rounds.
        f.new_building = &copy;
        add_fog_object(f);
        EXPECT_EQ(copy, nullptr) << "taken over";
        EXPECT_EQ(fog_object_count(), x < 0 ? 0 : 1);
    }
    // Left by the second round, the one at x 8, whose record was accepted.
    EXPECT_EQ(hex_rows[6][8].fog_object, 1);
}

}  // namespace
}  // namespace vnta
