// Object drawing: the common frame (pairs, comparison, visibility modes, view boxes, fire points,
// the refresh limit, the person's effect modes and caught failures), the object drawing area, and
// the drawing of environment elements, crates, flags, remains and craters.
#include "render/object_drawing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "platform/error.hpp"
#include "render/frame_road_fixture.hpp"
#include "render/graphics_sets.hpp"
#include "render/objects_misc.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "sim/action_choice.hpp"
#include "sim/hits.hpp"
#include "world/battle_flags.hpp"
#include "world/def_environment.hpp"
#include "world/game_globals.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

tpic_frame_source solid(uint16_t w, uint16_t h, uint8_t depth = 10) {
    tpic_frame_source f;
    f.width = w;
    f.height = h;
    for (int i = 0; i < w * h; ++i) {
        tpic_pixel p;
        p.opaque = true;
        p.index = 5;
        p.colour = 0x0841;
        p.level = 8;
        p.depth = depth;
        f.pixels.push_back(p);
    }
    return f;
}

// A part copied by value, so it can be compared with an expected list. The set is compared by its
// address: it tells which loaded set was used, not what the set holds.
struct Part {
    int32_t x, y, depth, frame;
    const TPicSet* set;
    friend bool operator==(const Part&, const Part&) = default;
};

std::vector<Part> parts_of(const TRegPic* pic) {
    std::vector<Part> out;
    for (const auto& p : pic->parts) out.push_back({p->x, p->y, p->depth, p->frame, p->set});
    return out;
}

struct Scene;

class ObjectDrawing : public ::testing::Test {
protected:
    // The scene state lives in globals, so the values are saved before they are changed and put
    // back in TearDown. The draw hooks are emptied, so a test starts with none installed.
    void SetUp() override {
        init_effect_options();
        saved_view_ = view;
        saved_tick_ = game_tick;
        saved_fog_mode_ = fog_mode;
        saved_side_fog_ = side_fog;
        // One sight group for every side, whatever a game run before left; no battle flags yet.
        side_fog.fill(0);
        saved_flag_ids_ = battle_flag_id_counter;
        battle_flag_id_counter = 0;
        battle_flag_count = 0;
        view = tview{0, 0, 800, 600, 800, 600};
        game_tick = 1000;
        fog_mode = 0;
        object_draw_hooks = {};
        for (const char* name : {"misc\\box1", "misc\\art3", "misc\\vlajka-vlajka", "misc\\vlajka-zerd", "misc\\crew2",
                                 "efects\\craters\\craters_rocket"})
            add_shared(name, 12);
        // The indices are nation, class and sex; the remains in the tests carry 1, 2 and 1 to find
        // this set.
        body_ = &person_fall_sets[1][2][1];
        *body_ = make_set("fall", 80, 'Z');
        env_ = &environment_sets[7];
        *env_ = make_set("tree", 20, 'Z');
        // The companion set has as many frames as the main one, because a tree draws the same
        // frame number from both.
        env_->companion = std::make_unique<TPicSet>(write("tree_s.gms", 'S', 20));
        saved_env_def_ = def_enviroments.elements[7];
    }
    void TearDown() override {
        // Locals of a test body are destroyed before TearDown runs, so pictures held by an Owned
        // or a Scene are freed while the sets their parts point to still exist.
        shared_sets.clear();
        *body_ = {};
        *env_ = {};
        def_enviroments.elements[7] = saved_env_def_;
        view = saved_view_;
        game_tick = saved_tick_;
        fog_mode = saved_fog_mode_;
        side_fog = saved_side_fog_;
        battle_flag_id_counter = saved_flag_ids_;
        battle_flag_count = 0;
        object_draw_hooks = {};
        set_object_draw_area(0, 0);
    }

    std::string write(const std::string& file, char letter, int frames) {
        std::vector<tpic_frame_source> f;
        for (int i = 0; i < frames; ++i) f.push_back(solid(static_cast<uint16_t>(4 + i % 3), 3));
        dir_.write(file, encode_picset(letter, f));
        return file;
    }
    tgraphicset make_set(const std::string& name, int frames, char letter) {
        tgraphicset g;
        g.set = std::make_unique<TPicSet>(write(name + ".gmz", letter, frames));
        g.palette = std::make_unique<uint16_t[]>(512);
        return g;
    }
    void add_shared(const std::string& name, int frames) {
        std::string file = name;
        // The name keeps its backslashes as the key, while the file on disk gets underscores, so
        // misc\box1 is written to misc_box1.gmz without a subdirectory.
        for (char& c : file)
            if (c == '\\') c = '_';
        shared_sets[name] = make_set(file, frames, 'Z');
    }
    const TPicSet* shared(const std::string& name) { return shared_sets[name].set.get(); }
    // Fills the scene of the golden tests and sets the palettes it is drawn with.
    void build_scene(Scene& scene);

    test::TempDir dir_{true};
    tgraphicset* body_ = nullptr;
    tgraphicset* env_ = nullptr;
    tdefenviroment saved_env_def_;
    tview saved_view_;
    int32_t saved_tick_ = 0;
    uint8_t saved_fog_mode_ = 0;
    std::array<int32_t, 9> saved_side_fog_{};
    int32_t saved_flag_ids_ = 0;
};

// Frees an object's picture pair when the test's object goes.
template <class T>
struct Owned {
    // A reference, so the object has to be declared before its Owned; locals go in reverse order,
    // and the pictures are freed while the object still exists.
    T& object;
    explicit Owned(T& o) : object(o) {}
    ~Owned() { free_object_pictures(object.picture, object.old_picture); }
};

tclovek unit_of(uint8_t kind, int32_t x, int32_t y) {
    tclovek u;
    u.kind = kind;
    u.x = x;
    u.y = y;
    u.action_duration = 10;
    return u;
}

TEST_F(ObjectDrawing, AnUnchangedObjectCostsNoRedraw) {
    tclovek crate = unit_of(kind_crate, 5, 5);
    Owned own_crate(crate);
    crate.crate_type = 1;
    crate.amount = 5;
    crate.arrival_tick = 0;
    draw_crate_object(&crate, object_visible);
    ASSERT_NE(crate.picture, nullptr);
    EXPECT_TRUE(crate.picture->changed) << "the first frame is new";
    EXPECT_EQ(crate.picture->name, "bedna ");
    // The pair is the current picture and the one before it. Drawing swaps them and compares the
    // new parts with the old ones, so an identical second frame leaves changed false in the other
    // picture.
    TRegPic* first = crate.picture;
    draw_crate_object(&crate, object_visible);
    EXPECT_NE(crate.picture, first) << "the pair is swapped";
    EXPECT_FALSE(crate.picture->changed);
    EXPECT_EQ(crate.picture->Count(), 1);
    EXPECT_TRUE(crate.picture->silhouette);

    // Remembered under the fog: another palette mode is a change; hidden: no parts.
    draw_crate_object(&crate, object_remembered);
    EXPECT_TRUE(crate.picture->changed);
    EXPECT_EQ(crate.picture->palette_mode, 1);
    draw_crate_object(&crate, object_hidden);
    EXPECT_EQ(crate.picture->Count(), 0);
    // Far outside the view box of 80 pixels.
    view.x = 70 + 81 + 800;
    draw_crate_object(&crate, object_visible);
    EXPECT_EQ(crate.picture->Count(), 0);
}

// The tests install this as a draw hook: one part at the unit's anchor, so the part count tells
// whether the hook ran.
void add_one_part(pjednotka u, TRegPic* pic) { pic->AddPart(u->screen_x, u->screen_y, 32, shared_sets["misc\\box1"].set.get(), 1, nullptr); }

TEST_F(ObjectDrawing, HiddenVehiclesAndRecolouredPalettes) {
    object_draw_hooks.draw_vehicle = add_one_part;
    tclovek car = unit_of(kind_vehicle, 5, 5);
    Owned own_car(car);
    for (int frame = 0; frame < 3; ++frame) {
        draw_vehicle_object(&car, object_hidden);
        EXPECT_EQ(car.picture->Count(), 0);
        EXPECT_TRUE(car.picture->changed);
        EXPECT_EQ(car.picture->name, "clovek ");
    }
    draw_vehicle_object(&car, object_visible);
    draw_vehicle_object(&car, object_visible);
    EXPECT_EQ(car.picture->Count(), 1);
    EXPECT_FALSE(car.picture->changed);
    EXPECT_TRUE(car.picture->water_see_through_flag);
    car.palettes_changed = 1;
    draw_vehicle_object(&car, object_visible);
    EXPECT_TRUE(car.picture->changed) << "equal parts, recoloured palettes";

    // Out of the box of 400 pixels: no parts, fire point at the (tick's) screen point with depth 52.
    car.screen_x = 3000;
    car.screen_y = 200;
    car.x = 120;
    car.y = 10;
    draw_vehicle_object(&car, object_visible);
    EXPECT_EQ(car.picture->Count(), 0);
    EXPECT_EQ(car.fire_x, 3000);
    EXPECT_EQ(car.fire_y, 200);
    EXPECT_EQ(car.fire_depth, 52);
}

TEST_F(ObjectDrawing, BuildingsOutOfTheBoxKeepTheirPoints) {
    int32_t drawn = 0;
    // The hook is a lambda without captures, which can reach a static but not the local count. The
    // pointer is set again on each run, so it does not keep the address of an earlier one.
    static int32_t* counter = nullptr;
    counter = &drawn;
    object_draw_hooks.draw_building = [](pjednotka, TRegPic*) { ++*counter; };
    tclovek b = unit_of(kind_building, 200, 100);
    Owned own_b(b);
    // Hex (200, 100) lies at (4200, 1800), outside the 800 by 600 view, so in none of these modes
    // does the hook run. The depth is cleared on each pass to see that 52 is written again.
    for (int32_t mode : {object_visible, object_remembered, object_hidden}) {
        b.screen_x = 200 * 28 - 100 * 14;  // the tick's anchor
        b.screen_y = 100 * 18;
        b.fire_depth = 0;
        draw_building_object(&b, mode);
        EXPECT_EQ(b.screen_x, 200 * 28 - 100 * 14) << "the drawing leaves the anchor alone";
        EXPECT_EQ(b.fire_x, b.screen_x);
        EXPECT_EQ(b.fire_y, b.screen_y);
        EXPECT_EQ(b.fire_depth, 52);
        EXPECT_TRUE(b.picture->leave_out_alpha);
    }
    EXPECT_EQ(drawn, 0);
    b.x = 5;
    b.y = 5;
    draw_building_object(&b, object_hidden);
    EXPECT_EQ(b.fire_x, b.screen_x) << "hidden in the view: the fire point alone";
    EXPECT_EQ(drawn, 0);
    fog_mode = 1;
    draw_building_object(&b, object_remembered);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(b.picture->palette_mode, 0) << "with fog of war buildings keep their palette";
}

// The anchor is the tick's: the refresh and the drawing follow it with the fire point and never
// move it (its rules are sim/object_moves', tested there).
TEST_F(ObjectDrawing, TheFirePointFollowsTheTicksAnchor) {
    tclovek p = unit_of(kind_person, 5, 5);
    Owned own_p(p);
    // Progress 3 of 10 between 100 and 128 gives 100 + 28 * 3 / 10 = 108, the value the anchor is
    // given below. The refresh has to use the stored anchor and leave it as it is.
    p.from_screen_x = 100;
    p.to_screen_x = 128;
    p.action_progress = 3;
    p.screen_x = 108;
    p.screen_y = 85;
    p.screen_pos_tick = 0;
    refresh_object_screen_pos(&p);
    EXPECT_EQ(p.screen_x, 108);
    EXPECT_EQ(p.fire_x, 108);
    // A person's fire point is 40 pixels above the anchor and its depth grows by the same amount,
    // 32 + 40 = 72; a building uses 30 and gets 62.
    EXPECT_EQ(p.fire_y, 85 - 40);
    EXPECT_EQ(p.fire_depth, 72);
    EXPECT_EQ(p.screen_pos_tick, 1000);
    p.screen_x = 128;
    // The last refresh was at tick 1000. At 1014 the difference of 14 is still within the limit
    // and the stale 108 stays; at 1015 it is 15 and the new anchor is taken over.
    game_tick = 1014;
    refresh_object_screen_pos(&p);
    EXPECT_EQ(p.fire_x, 108) << "a second refresh within 14 ticks changes nothing";
    game_tick = 1015;
    refresh_object_screen_pos(&p);
    EXPECT_EQ(p.fire_x, 128);
    draw_person_object(&p, object_visible);
    EXPECT_EQ(p.screen_x, 128) << "the drawing reads the anchor";
    EXPECT_EQ(p.screen_y, 85);

    tclovek b = unit_of(kind_building, 5, 5);
    b.screen_x = 70;
    b.screen_y = 90;
    refresh_object_screen_pos(&b);
    EXPECT_EQ(b.fire_x, 70);
    EXPECT_EQ(b.fire_y, 90 - 30);
    EXPECT_EQ(b.fire_depth, 62);
    tclovek c = unit_of(kind_crate, 6, 5);
    c.fire_depth = 9;
    refresh_object_screen_pos(&c);
    EXPECT_EQ(c.fire_depth, 9);
}

TEST_F(ObjectDrawing, PersonEffectModesAndFailures) {
    tclovek p = unit_of(kind_person, 5, 5);
    Owned own_p(p);
    p.action = 42;
    const int32_t expected[4] = {3, 2, 1, 2};
    // The effect steps every 5 ticks through a cycle of four. Tick 2000 / 5 = 400 is a multiple of
    // 4, so k = 0 falls on the first entry, and eight steps pass through the cycle twice.
    for (int32_t k = 0; k < 8; ++k) {
        game_tick = 2000 + 5 * k;
        draw_person_object(&p, object_visible);
        EXPECT_EQ(p.picture->effect_mode, expected[k % 4]) << k;
        EXPECT_TRUE(p.picture->silhouette);
    }
    p.action = 43;
    fog_mode = 0;
    draw_person_object(&p, object_visible);
    EXPECT_EQ(p.picture->effect_mode, 2) << "without fog every side shares the sight";

    // The part is added before the throw, so a failed drawing leaves a picture with one part,
    // equal to that of the frame before.
    object_draw_hooks.draw_person = [](pjednotka u, TRegPic* pic) {
        add_one_part(u, pic);
        if (u->hp < 0) throw Exception("broken person");
    };
    p.action = 0;
    draw_person_object(&p, object_visible);
    draw_person_object(&p, object_visible);
    EXPECT_FALSE(p.picture->changed);
    p.hp = -1;
    // With the palette flag cleared and the parts equal, the failure alone can account for the
    // change.
    p.palettes_changed = 0;
    draw_person_object(&p, object_visible);
    EXPECT_TRUE(p.picture->changed) << "a failure leaves the picture changed";
    EXPECT_EQ(p.picture->Count(), 1) << "the parts added before it stay";
    draw_person_object(&p, object_hidden);
    EXPECT_EQ(p.picture->Count(), 0);
}

TEST_F(ObjectDrawing, TheDrawingAreaKeepsAtMost500Rectangles) {
    set_object_draw_area(640, 480);
    add_object_draw_rect(trect{640, 0, 700, 10});  // touches only the edge
    add_object_draw_rect(trect{-50, -50, 0, 0});
    EXPECT_TRUE(object_draw_rects().empty());
    add_object_draw_rect(trect{-10, 470, 20, 500});
    ASSERT_EQ(object_draw_rects().size(), 1u);
    EXPECT_EQ(object_draw_rects()[0], (trect{0, 470, 20, 480}));
    for (int i = 1; i < 500; ++i) add_object_draw_rect(trect{i % 600, 0, i % 600 + 5, 5});
    EXPECT_EQ(object_draw_rects().size(), 500u);
    add_object_draw_rect(trect{1, 1, 2, 2});
    EXPECT_EQ(object_draw_rects().size(), 500u) << "the 501st is dropped";

    // Flushing empties the list and sets the area for the next frame from the second view size,
    // 300 by 200, not from the 100 by 100 layer.
    view.width2 = 300;
    view.height2 = 200;
    auto layer = create_layer(100, 100, "screen");
    flush_object_draw_rects(layer.get());
    EXPECT_TRUE(object_draw_rects().empty());
    EXPECT_EQ(object_draw_area(), (trect{0, 0, 300, 200}));
}

TEST_F(ObjectDrawing, EnvironmentElements) {
    tdefenviroment& def = def_enviroments.elements[7];
    def.type = env_type_single_tree;
    def.anim_count = 4;
    // Hex (5, 5) lies at (70, 90), and the offset of picture 3 moves the part to (75, 83). Frame 9
    // is the first of the third picture when each has four frames: (3 - 1) * 4 + 1. The tree adds
    // the same frame from the companion set before its own, at depth 82; the boulder does without
    // it, although the set is loaded.
    def.pictures[3].x_off = 5;
    def.pictures[3].y_off = -7;
    tenvironment_object tree;
    Owned own_tree(tree);
    tree.set = 7;
    tree.variant = 3;
    tree.x = 5;
    tree.y = 5;
    draw_environment_object(&tree, 0);
    EXPECT_EQ(parts_of(tree.picture),
              (std::vector<Part>{{75, 83, 82, 9, env_->companion.get()}, {75, 83, 32, 9, env_->set.get()}}));
    def.type = env_type_boulder;
    draw_environment_object(&tree, 1);
    EXPECT_EQ(parts_of(tree.picture), (std::vector<Part>{{75, 83, 32, 9, env_->set.get()}}));
    EXPECT_EQ(tree.picture->palette_mode, 1);
    def.type = 0;
    draw_environment_object(&tree, 0);
    EXPECT_EQ(tree.picture->Count(), 0);
    // The box reaches 500 pixels up but only 300 down.
    def.type = env_type_boulder;
    view.y = 90 + 301;
    draw_environment_object(&tree, 0);
    EXPECT_EQ(tree.picture->Count(), 0);
    // The view ends at -1009 + 600 = -409, which is 499 pixels above the element at y = 90 and so
    // still inside the box.
    view.y = 90 - 600 - 499;
    draw_environment_object(&tree, 0);
    EXPECT_EQ(tree.picture->Count(), 1);
}

TEST_F(ObjectDrawing, CratesAndArtefacts) {
    tclovek c = unit_of(kind_crate, 5, 5);
    Owned own_c(c);
    // The box frames agree with 5 * dir + 6 - amount: 5 pieces in direction 0 give 1, a single
    // piece gives 5, and 3 pieces in direction 2 give 10 + 3 = 13. For type 4 the amount picks the
    // artefact instead: 3 is drawn from misc\art3, and 6 gives nothing here.
    const struct {
        uint8_t type;
        int32_t amount;
        uint8_t dir;
        int32_t frame;  // 0: nothing
        const char* set;
    } cases[] = {
        {1, 5, 0, 1, "misc\\box1"}, {1, 1, 0, 5, "misc\\box1"}, {1, 3, 2, 13, "misc\\box1"},
        {2, 3, 0, 0, nullptr},  // its set is not loaded
        {4, 3, 0, 1, "misc\\art3"}, {4, 6, 0, 0, nullptr}, {5, 1, 0, 0, nullptr},
    };
    for (const auto& k : cases) {
        c.crate_type = k.type;
        c.amount = k.amount;
        c.dir = k.dir;
        c.arrival_tick = 0;
        draw_crate_object(&c, object_visible);
        if (k.frame == 0) {
            EXPECT_EQ(c.picture->Count(), 0);
            continue;
        }
        EXPECT_EQ(parts_of(c.picture), (std::vector<Part>{{70, 90, 32, k.frame, shared(k.set)}})) << int(k.type);
    }
    c.crate_type = 1;
    c.arrival_tick = game_tick + 1;
    draw_crate_object(&c, object_visible);
    EXPECT_EQ(c.picture->Count(), 0) << "not yet arrived";
}

TEST_F(ObjectDrawing, FlagsWaveAboveTheirPole) {
    battle_flag_count = 0;
    const int32_t n = create_battle_flag(1, 5, 5);
    ASSERT_EQ(n, 1);
    tbattleflag& f = battle_flags[1];
    f.height = 50;
    game_tick = 6 * 14;  // cloth frame 14 mod 12 + 1 = 3
    draw_battle_flag(n, object_visible);
    // The cloth comes first, raised by 40, and its depth is raised alike to 32 + 40 = 72; the pole
    // stands at the anchor with depth 32. At height 0 the cloth is still raised by 20, with depth
    // 52.
    EXPECT_EQ(parts_of(f.picture), (std::vector<Part>{{70, 90 - 40, 72, 3, shared("misc\\vlajka-vlajka")},
                                                      {70, 90, 32, 1, shared("misc\\vlajka-zerd")}}));
    f.height = 0;
    draw_battle_flag(n, object_visible);
    EXPECT_EQ(f.picture->parts[0]->y, 90 - 20);
    EXPECT_EQ(f.picture->parts[0]->depth, 52);
    // A cloth set without frames adds only the pole.
    shared_sets["misc\\vlajka-vlajka"] = make_set("empty", 0, 'Z');
    draw_battle_flag(n, object_visible);
    EXPECT_EQ(f.picture->Count(), 1);
    draw_battle_flag(n, object_hidden);
    EXPECT_EQ(f.picture->Count(), 0);
    // The flag lives in a global slot, not in a local with an Owned, so its pictures are freed by
    // hand before the slot is reset; resetting first would lose the pointers.
    free_object_pictures(f.picture, f.old_picture);
    battle_flag_count = 0;
    battle_flags[1] = tbattleflag{};
}

TEST_F(ObjectDrawing, RemainsSinkAsTheyAge) {
    // From age 1000 to 10000 the pool shrinks from frame 13 to 1 while the body sinks from 0 to
    // 14; at 5500, half way, that gives 7 and 7. At 11000 the pool is gone, which frame 0 stands
    // for, and the sink has reached 16.
    const struct {
        int32_t age, pool_frame, sink;
    } stages[] = {
        {0, 1, 0}, {49, 13, 0}, {50, 13, 0}, {999, 13, 0}, {1000, 13, 0},
        {5500, 7, 7}, {10000, 1, 14}, {11000, 0, 16}, {11001, 0, 16},
    };
    for (const auto& s : stages) {
        int32_t frame = -1, sink = -1;
        remains_stage(s.age, 12, frame, sink);
        EXPECT_EQ(frame, s.pool_frame) << s.age;
        EXPECT_EQ(sink, s.sink) << s.age;
    }
    tcorpse r;
    Owned own_r(r);
    r.nation = 1;
    r.class_ = 2;
    r.sex = 1;
    r.x = r.y = 5;
    r.screen_x = 70;
    r.screen_y = 90;
    r.from_screen_x = 60;
    r.from_screen_y = 80;
    r.dir = 2;
    r.variant = 2;
    // At 11000 the body lies 16 pixels lower, 90 + 16 = 106, and its depth drops to 32 - 16 = 16.
    // At age 20 there is no sink, and the pool part is added first, at the from point (60, 80) and
    // not at the body's own point.
    r.age = 11000;
    draw_remains_object(&r, object_visible);
    EXPECT_EQ(parts_of(r.picture), (std::vector<Part>{{70, 106, 16, 36, body_->set.get()}}));
    r.age = 20;
    draw_remains_object(&r, object_remembered);
    EXPECT_EQ(parts_of(r.picture),
              (std::vector<Part>{{60, 80, 32, 6, shared("misc\\crew2")}, {70, 90, 32, 36, body_->set.get()}}));
    r.class_ = 3;  // no corpse set
    draw_remains_object(&r, object_visible);
    EXPECT_EQ(r.picture->Count(), 0);
}

TEST_F(ObjectDrawing, CratersAreDrawnOnlyInTheOpen) {
    tgroundspot s;
    Owned own_s(s);
    s.used = true;
    s.kind = 1;
    s.frame = 4;
    s.x = 100;
    s.y = 100;
    // These bounds, not the crater's own point, are tested against the view. Moving them to x =
    // 900 later drops the part, although x stays 100.
    s.bounds = trect{96, 97, 104, 100};
    draw_ground_spot(s, 0);
    EXPECT_EQ(parts_of(s.picture), (std::vector<Part>{{100, 100, -34, 4, shared("efects\\craters\\craters_rocket")}}));
    EXPECT_EQ(s.picture->name, "flek ");
    for (int32_t fog : {1, 2}) {
        draw_ground_spot(s, fog);
        EXPECT_EQ(s.picture->Count(), 0);
        EXPECT_EQ(s.picture->palette_mode, fog);
    }
    s.bounds = trect{900, 97, 904, 100};
    draw_ground_spot(s, 0);
    EXPECT_EQ(s.picture->Count(), 0) << "its own bounds are the view box";
}

// A scene of every kind drawn here: two trees, a boulder, two crates, an artefact, a flag, remains
// at three ages and two craters, on the sets of the fixture. The definitions and sets it changes
// are put back, and its pictures freed, when it goes.
struct Scene {
    tenvironment_object trees[3];
    tclovek crates[3];
    tcorpse remains[3];
    tgroundspot spots[2];
    // Taken when the Scene is constructed, so the Scene has to exist before build_scene overwrites
    // element 8. Element 7 is put back by the fixture.
    tdefenviroment saved_rock = def_enviroments.elements[8];

    Scene() = default;
    // A copy would free the same pictures a second time.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() {
        for (auto& t : trees) free_object_pictures(t.picture, t.old_picture);
        for (auto& c : crates) free_object_pictures(c.picture, c.old_picture);
        for (auto& r : remains) free_object_pictures(r.picture, r.old_picture);
        for (auto& sp : spots) free_object_pictures(sp.picture, sp.old_picture);
        free_object_pictures(battle_flags[1].picture, battle_flags[1].old_picture);
        battle_flags[1] = tbattleflag{};
        battle_flag_count = 0;
        environment_sets[8] = {};
        def_enviroments.elements[8] = saved_rock;
    }

    // The object pass of every object in the mode.
    void draw(int32_t mode) {
        // Each call swaps the picture pairs, so pointers collected by painter_order are current
        // only until the next draw.
        for (auto& t : trees) draw_environment_object(&t, mode);
        for (auto& c : crates) draw_crate_object(&c, mode);
        draw_battle_flag(1, mode);
        for (auto& r : remains) draw_remains_object(&r, mode);
        for (auto& sp : spots) draw_ground_spot(sp, mode);
    }
    // The current pictures in the map view's order: the craters, then the rest by screen row.
    void painter_order(std::vector<TRegPic*>& pictures) const {
        std::vector<std::pair<int32_t, TRegPic*>> order;
        // The low key puts the craters before all rows. Rows use 18 pixels each, and the stable
        // sort keeps the order of insertion within a row: in row 6 the flag comes before the
        // remains.
        for (auto& sp : spots) order.emplace_back(-100000, sp.picture);
        for (auto& t : trees) order.emplace_back(t.y * 18, t.picture);
        for (auto& c : crates) order.emplace_back(c.y * 18, c.picture);
        order.emplace_back(battle_flags[1].y * 18, battle_flags[1].picture);
        for (auto& r : remains) order.emplace_back(r.y * 18, r.picture);
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : order) pictures.push_back(entry.second);
    }
};

void ObjectDrawing::build_scene(Scene& scene) {
    display_565 = true;
    // The colours depend on the set's name and the index alone, not on the order of the loop, so
    // the golden images stay the same. The base is 0x2104 times 1 + length mod 5: misc\box1 has
    // nine characters and gets a factor of 5.
    for (auto& [name, set] : shared_sets)
        for (int i = 0; i < 512; ++i) set.palette[static_cast<size_t>(i)] = static_cast<uint16_t>(0x2104 * (1 + name.size() % 5) + i * 37);
    for (int i = 0; i < 512; ++i) env_->palette[static_cast<size_t>(i)] = static_cast<uint16_t>(0x07E0 + i * 11);
    tdefenviroment& def = def_enviroments.elements[7];
    def.type = env_type_single_tree;
    def.anim_count = 2;
    def.pictures[1].x_off = 3;
    def.pictures[2].x_off = -4;
    tdefenviroment& rock = def_enviroments.elements[8];
    // The rock takes over the frame count and offsets, so the copy has to follow the lines that
    // set them; only the type differs.
    rock = def;
    rock.type = env_type_boulder;
    environment_sets[8] = make_set("rock", 6, 'Z');
    for (int i = 0; i < 512; ++i) environment_sets[8].palette[static_cast<size_t>(i)] = static_cast<uint16_t>(0xF800 + i);
    tpalette16 body_palette = std::make_unique<uint16_t[]>(512);
    for (int i = 0; i < 512; ++i) body_palette[static_cast<size_t>(i)] = static_cast<uint16_t>(0x001F + i * 64);

    const int32_t tree_hexes[3][3] = {{7, 3, 1}, {8, 4, 1}, {7, 5, 2}};  // element, column, picture (row 2)
    for (int i = 0; i < 3; ++i) {
        scene.trees[i].set = static_cast<uint8_t>(tree_hexes[i][0]);
        scene.trees[i].x = tree_hexes[i][1];
        scene.trees[i].y = 2;
        scene.trees[i].variant = static_cast<uint8_t>(tree_hexes[i][2]);
    }
    for (int i = 0; i < 3; ++i) {
        tclovek& c = scene.crates[i];
        c.kind = kind_crate;
        c.x = 3 + i;
        c.y = 4;
        c.crate_type = i < 2 ? 1 : 4;
        c.amount = i < 2 ? 2 + 2 * i : 3;
        c.dir = static_cast<uint8_t>(i);
        c.arrival_tick = 0;
    }
    battle_flag_count = 0;
    create_battle_flag(2, 6, 6);
    battle_flags[1].height = 60;
    const int32_t ages[3] = {20, 5000, 11000};
    for (int i = 0; i < 3; ++i) {
        tcorpse& r = scene.remains[i];
        r.nation = 1;
        r.class_ = 2;
        r.sex = 1;
        r.x = 2 + i;
        r.y = 6;
        r.dir = static_cast<uint8_t>(i);
        r.variant = 2;
        r.age = ages[i];
        hex_screen_xy_flat(r.x, r.y, r.screen_x, r.screen_y);
        r.from_screen_x = r.screen_x - 6;
        r.from_screen_y = r.screen_y + 2;
        r.palette = std::make_unique<uint16_t[]>(512);
        std::copy(body_palette.get(), body_palette.get() + 512, r.palette.get());
    }
    for (int i = 0; i < 2; ++i) {
        tgroundspot& sp = scene.spots[i];
        sp.used = true;
        sp.kind = 1;
        sp.frame = 2 + i;
        hex_screen_xy_flat(4 + 3 * i, 7, sp.x, sp.y);
        // The bounds come from the real frame at the crater's point, so the point has to be set
        // first; draw_ground_spot uses them as the view box.
        crater_set(1)->GetPic(static_cast<uint16_t>(sp.frame))->GetRect(sp.x, sp.y, sp.bounds);
    }
}

// The scene seen and remembered under the fog, each object's picture drawn onto a 240 x 160 layer
// with a z-plane in the map view's order, pinned by CRC.
TEST_F(ObjectDrawing, GoldenScene) {
    Scene scene;
    build_scene(scene);
    auto layer = create_layer_zbuffer(240, 160, "objects");
    view = tview{0, 0, 240, 160, 240, 160};
    // Both modes draw the same objects onto one layer, which is cleared in colour and depth each
    // time, so the second image does not build on the first.
    for (int32_t mode : {object_visible, object_remembered}) {
        SCOPED_TRACE(mode);
        scene.draw(mode);
        std::vector<TRegPic*> order;
        scene.painter_order(order);
        clear_layer(layer.get(), 0x4208);
        clear_layer_zbuffer(layer.get(), 0);
        for (TRegPic* pic : order) {
            draw_object_picture(layer.get(), pic);
            draw_object_picture_effect(layer.get(), pic);
        }
        EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, mode == 0 ? "objects_seen" : "objects_remembered",
                                               test::golden_image_of(*layer, true)));
    }
}

// The same scene through the road of map-view frames: the first frame draws it whole, a still
// frame copies nothing, a waving flag redraws only its own rectangle, the fog's dimming redraws
// the changed objects, a moved crate redraws its old place, and a scrolled frame moves the layer.
// After each the layer (pixels and z-plane) is what a view made afresh draws; the seen and
// remembered frames are pinned.
TEST_F(ObjectDrawing, SceneThroughTheFrameRoad) {
    Scene scene;
    build_scene(scene);
    test::FrameRoadHarness road(240, 160);
    // A checkerboard of 16-pixel squares that depends on map coordinates alone, so a scrolled
    // layer and a fresh one see the same ground.
    road.ground = [](int32_t mx, int32_t my) -> uint16_t { return ((mx >> 4) ^ (my >> 4)) & 1 ? 0x4208 : 0x3186; };
    int32_t mode = object_visible;
    // The mode is captured by reference: changing the variable later affects the road and the
    // fresh harness, which copies this function.
    road.object_pass = [&](std::vector<TRegPic*>& pictures) {
        scene.draw(mode);
        scene.painter_order(pictures);
    };
    const auto image_crc = [](const test::FrameRoadHarness& r) {
        return test::golden_crc(test::golden_image_of(*r.layer, true));
    };
    // Whether the layer is what a view made afresh at (vx, vy) draws in its first frame.
    const auto as_drawn_afresh = [&](int32_t vx, int32_t vy) {
        test::FrameRoadHarness fresh(240, 160);
        fresh.ground = road.ground;
        fresh.object_pass = road.object_pass;
        // The fresh frame runs the object pass on the same scene, so the picture pairs are swapped
        // by this check as well.
        fresh.frame(vx, vy);
        return image_crc(fresh) == image_crc(road);
    };
    using Rects = std::vector<trect>;

    EXPECT_EQ(road.frame(0, 0), (Rects{{0, 0, 240, 160}}));
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "road_scene_seen", test::golden_image_of(*road.layer, true)));
    EXPECT_EQ(layer_get_pixel(road.layer.get(), 239, 0), road.ground(239, 0)) << "the ground is copied in";
    EXPECT_EQ(road.frame(0, 0), (Rects{{0, 0, 240, 160}}));  // the first frame's copy, carried
    const uint32_t seen = image_crc(road);
    EXPECT_EQ(road.frame(0, 0), (Rects{})) << "nothing in the scene changed";
    EXPECT_EQ(image_crc(road), seen);

    // The cloth changes every 6 ticks: 1000 / 6 = 166 gives frame 166 mod 12 + 1 = 11, and 1006 /
    // 6 = 167 gives 12.
    game_tick += 6;  // the cloth's next frame
    const Rects flag_frame = road.frame(0, 0);
    trect flag_rect;
    // Read before as_drawn_afresh, whose extra object pass would replace the flag's current
    // picture.
    battle_flags[1].picture->GetDirtyRect(flag_rect);
    EXPECT_EQ(flag_frame, (Rects{flag_rect}));
    EXPECT_TRUE(as_drawn_afresh(0, 0));

    mode = object_remembered;
    const Rects dimmed = road.frame(0, 0);
    EXPECT_FALSE(dimmed.empty());
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "road_scene_remembered",
                                           test::golden_image_of(*road.layer, true)));
    EXPECT_TRUE(as_drawn_afresh(0, 0));

    scene.crates[0].x = 6;  // a crate put down on another hex: its old place gets the ground's depth back
    road.frame(0, 0);
    EXPECT_TRUE(as_drawn_afresh(0, 0));

    // With the origin at (-20, -12) the old content moves 20 pixels right and 12 down, so the new
    // strips lie along the left and the top.
    road.frame(-20, -12);  // a small scroll: the layer moves, the strips come new
    EXPECT_TRUE(as_drawn_afresh(-20, -12));
}

// The core's redraw calls (a rebuilt or researching building, a scorched environment element)
// mark the object's current picture changed; the next comparison is the usual one.
TEST_F(ObjectDrawing, RedrawHooksMarkTheCurrentPicture) {
    test::TestWorld world(20, 20);
    install_object_drawing_hooks();
    ASSERT_NE(action_choice_hooks.redraw_building, nullptr);
    ASSERT_NE(hit_hooks.redraw_element, nullptr);
    object_draw_hooks.draw_building = add_one_part;
    tclovek b = unit_of(kind_building, 5, 5);
    Owned own_b(b);
    draw_building_object(&b, object_visible);
    draw_building_object(&b, object_visible);
    ASSERT_FALSE(b.picture->changed);
    action_choice_hooks.redraw_building(&b);
    EXPECT_TRUE(b.picture->changed);
    draw_building_object(&b, object_visible);
    EXPECT_FALSE(b.picture->changed) << "equal parts again";

    tdefenviroment& def = def_enviroments.elements[7];
    def.type = env_type_boulder;
    def.anim_count = 1;
    tenvironment_object rock;
    Owned own_rock(rock);
    rock.set = 7;
    rock.variant = 1;
    const int32_t row = map_geometry->first_hex_row + 3;
    rock.x = map_geometry->hex_first_col[static_cast<size_t>(row)] + 2;
    rock.y = row;
    hex_rows[row][rock.x].env_object = &rock;
    draw_environment_object(&rock, 0);
    draw_environment_object(&rock, 0);
    ASSERT_FALSE(rock.picture->changed);
    // The neighbouring hex holds no element, and (-3, 900) is off the map; both calls have to
    // return without touching a picture or reading outside the rows.
    hit_hooks.redraw_element(rock.x + 1, row);  // no element there
    EXPECT_FALSE(rock.picture->changed);
    hit_hooks.redraw_element(-3, 900);        // off the map
    hit_hooks.redraw_element(rock.x, row);
    EXPECT_TRUE(rock.picture->changed);
    // The rock is destroyed before the world, so the map must not keep a pointer to it.
    hex_rows[row][rock.x].env_object = nullptr;
    // Nil units and pictures not yet made are left alone.
    action_choice_hooks.redraw_building(nullptr);
    tclovek fresh = unit_of(kind_building, 5, 5);
    action_choice_hooks.redraw_building(&fresh);
    clear_object_drawing_hooks();
    EXPECT_EQ(action_choice_hooks.redraw_building, nullptr);
    EXPECT_EQ(hit_hooks.redraw_element, nullptr);
}

}  // namespace
}  // namespace vnta
