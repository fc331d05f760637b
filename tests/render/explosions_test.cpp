// The explosions, the laser beams and the warps of the map view, the projectiles' drawing and the
// local player's part of their flight, and the three effect lists of the world state.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "base/random_streams.hpp"
#include "base/save_stream.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/explosions.hpp"
#include "render/graphics_sets.hpp"
#include "render/lasers_warps.hpp"
#include "render/overlay.hpp"
#include "render/projectiles.hpp"
#include "save/world_state.hpp"
#include "save/world_state_hooks.hpp"
#include "sim/hits.hpp"
#include "sim/presentation_hooks.hpp"
#include "sim/projectiles.hpp"
#include "sim/step_setup.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/def_sounds.hpp"
#include "world/game_globals.hpp"
#include "world/ground_spots.hpp"
#include "world/hex_geometry.hpp"
#include "world/local_fog.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

// The smallest useful picture: 2 by 2 opaque pixels. The tests look at frame numbers and
// positions, not at what is painted.
tpic_frame_source dot() {
    tpic_frame_source f;
    f.width = 2;
    f.height = 2;
    for (int i = 0; i < 4; ++i) {
        tpic_pixel p;
        p.opaque = true;
        p.colour = 0xFFFF;
        p.level = 8;
        f.pixels.push_back(p);
    }
    return f;
}

// A world with explosion definitions whose pictures have `frames` frames each: 1 serves kind 1,
// 2 kind 2, 3 kind 3 (a water kind), 4 kind 4 at speed 2, 5 kind 9 at speed 0.
class Effects : public ::testing::Test {
protected:
    // The old definitions are copied in the initialiser list, before the body empties the table,
    // so that the destructor can restore them.
    Effects() : saved_definitions_(def_explosions), saved_count_(def_explosions_count) {
        def_explosions = {};
        // The index is the definition number, each pair is the kind it serves and its speed. Entry
        // 0 is a filler that the loop skips, so {9, 0} makes definition 5 serve kind 9 at speed 0.
        const std::array<std::pair<int32_t, int32_t>, 6> kinds = {{{0, 0}, {1, 3}, {2, 3}, {3, 3}, {4, 2}, {9, 0}}};
        for (size_t d = 1; d < kinds.size(); ++d) {
            def_explosions[d].name = "e" + std::to_string(d);
            def_explosions[d].speed = kinds[d].second;
            def_explosions[d].types[static_cast<size_t>(kinds[d].first)] = true;
        }
        def_explosions_count = 5;
        // Every definition shares one file of four frames, so an ordinary explosion has frame 4 as
        // its last. The timings expected in the speed tests rest on this number.
        std::vector<tpic_frame_source> frames(4, dot());
        dir_.write("four.gma", encode_picset('A', frames));
        for (size_t d = 1; d <= 5; ++d) shared_sets["efects\\explosions\\e" + std::to_string(d)].set = std::make_unique<TPicSet>("four.gma");
        layer_ = create_layer(1200, 900, "effects test");
        overlay_register = std::make_unique<TRegBack>();
        overlay_register->SetLayer(layer_.get());
        clear_explosions();
        clear_laser_beams();
        clear_warp_animations();
        for (auto& list : explosion_sounds) list.clear();
        // A fixed seed makes each test draw the same random numbers.
        init_random_streams(5);
        your_side = 1;
        fog_mode = 2;  // every explosion stays
        view = {};
        // Tests that step time move this global themselves, since the step functions read it
        // instead of taking a tick.
        game_tick = 1;
    }
    ~Effects() override {
        clear_explosion_hooks();
        clear_explosions();
        clear_laser_beams();
        clear_warp_animations();
        clear_projectiles();
        shared_sets.clear();
        // The register was given a raw pointer to the layer, so it goes first and the layer after
        // it.
        overlay_register.reset();
        free_layer(layer_);
        def_explosions = saved_definitions_;
        def_explosions_count = saved_count_;
        for (auto& list : explosion_sounds) list.clear();
    }

    // Counts used slots wherever they lie, so it does not depend on slots being filled from the
    // front.
    static int32_t active() {
        return static_cast<int32_t>(std::count_if(explosion_table.begin(), explosion_table.end(),
                                                  [](const texplosionslot& s) { return s.active != 0; }));
    }
    // Every ground spot counts as a crater, which holds as long as the test world starts without
    // spots.
    static int32_t crater_count() {
        int32_t n = 0;
        for (tgroundspot* s = first_ground_spot(); s; s = next_ground_spot(s)) ++n;
        return n;
    }

    std::array<tdefexplosion, def_explosions_last + 1> saved_definitions_;
    int32_t saved_count_;
    test::TempDir dir_{true};
    test::TestWorld world_;
    std::unique_ptr<tlayer> layer_;
};

TEST_F(Effects, AGunHitOnWaterUsesTheWaterKindAndLeavesNoCrater) {
    // hex_rows takes the row first, create_explosion the column: both lines mean column 12, row
    // 10.
    hex_rows[10][12].ground_type = 4;
    create_explosion(12, 10, 3, 2, 1, 0, false);
    ASSERT_EQ(active(), 1);
    EXPECT_EQ(explosion_table[0].definition, 3);
    // The stored depth mode is the reverse of the fifth argument in these cases: 1 is stored as 0
    // here, and 0 as 1 in the land case below.
    EXPECT_EQ(explosion_table[0].depth_mode, 0);
    EXPECT_EQ(explosion_table[0].dir, 3);
    EXPECT_EQ(crater_count(), 0);
    // On land: the gun-hit kind, depth mode 1 and a crater.
    create_explosion(14, 10, 6, 2, 0, 0, false);
    EXPECT_EQ(explosion_table[1].definition, 2);
    EXPECT_EQ(explosion_table[1].depth_mode, 1);
    EXPECT_EQ(crater_count(), 1);
    // No definition serves kind 12: definition 1. Type 6 and unknown types only sound.
    create_explosion(16, 10, 6, 12, 1, 0, false);
    EXPECT_EQ(explosion_table[2].definition, 1);
    EXPECT_EQ(explosion_table[2].depth_mode, 0);
    create_explosion(18, 10, 6, 6, 1, 0, false);
    create_explosion(18, 10, 6, 14, 1, 0, false);
    create_explosion(-40, 10, 6, 2, 1, 0, false);
    // The last three calls, with type 6, type 14 and a column off the map, took no slot, so the
    // count stays at the three made before.
    EXPECT_EQ(active(), 3);
}

TEST_F(Effects, AFoggedHexWithoutASeenUnitPlaysTheSoundOnly) {
    explosion_sounds[1] = {"a.wav", "b.wav", "c.wav"};
    fog_mode = 0;
    // The sound choice draws from stream 19. A changed seed therefore shows that a sound was
    // picked although no slot was taken.
    const uint32_t before = random_seeds[19];
    create_explosion(12, 10, 6, 1, 1, 0, false);
    EXPECT_NE(random_seeds[19], before) << "the sound was chosen";
    EXPECT_EQ(active(), 0);
    // A seen unit on the hex, a hex in sight, a forced one, fog mode 2: shown.
    pjednotka u = world_.person(14, 10, 2);
    // Visibility is kept per fog side, so the mark has to go in the entry of the local player's
    // side.
    u->seen_by[static_cast<size_t>(your_fog_side())] = 1;
    create_explosion(14, 10, 6, 1, 1, 0, false);
    EXPECT_EQ(active(), 1);
    // No step runs in this test, so nothing is freed and the count adds up: one for the seen unit,
    // then the open hex, the forced call and fog mode 2 make four.
    store_hex_fog(16, 10, fog_open);
    create_explosion(16, 10, 6, 1, 1, 0, false);
    create_explosion(18, 10, 6, 1, 1, 0, true);
    fog_mode = 2;
    create_explosion(20, 10, 6, 1, 1, 0, false);
    EXPECT_EQ(active(), 4);
}

TEST_F(Effects, AXenoriteBlastLastsOneHundredTwentyTicks) {
    game_tick = 1;
    create_explosion(12, 10, 6, 7, 0, 0, true);
    ASSERT_EQ(explosion_table[0].definition, xenorite_definition);
    int32_t ticks = 0;
    // The global tick is the loop variable because explosions_step reads it. The limit of 1000
    // ends the loop if the blast is never freed.
    for (game_tick = 1; explosion_table[0].active && game_tick < 1000; ++game_tick) {
        explosions_step();
        // Checked after the step, so the step that frees the blast is not counted: 120 means it
        // goes in the 121st.
        if (explosion_table[0].active) ++ticks;
    }
    EXPECT_EQ(ticks, 120);
}

TEST_F(Effects, SpeedTwoInSlotZeroAdvancesOnMultiplesOfSix) {
    create_explosion(12, 10, 6, 4, 0, 0, true);  // kind 6: no definition serves it, so 1 ...
    // Replacing the definition after creation gives speed 2 in slot 0 without needing a kind that
    // leads there.
    explosion_table[0].definition = 4;         // ... the one of speed 2
    std::vector<int32_t> grew;
    for (game_tick = 1; game_tick <= 40 && explosion_table[0].active; ++game_tick) {
        // Remembered before the step, so each entry in grew is a tick on which the frame really
        // changed. Four changes lead from frame 0 to frame 4, the last.
        const uint8_t frame = explosion_table[0].frame;
        explosions_step();
        if (explosion_table[0].frame != frame) grew.push_back(game_tick);
    }
    EXPECT_EQ(grew, (std::vector<int32_t>{6, 12, 18, 24}));
    EXPECT_FALSE(explosion_table[0].active) << "freed at its next turn once at the last frame";
    // The loop adds one more after the freeing step, so 28 means the slot was freed at tick 27,
    // three ticks after the last frame was reached.
    EXPECT_EQ(game_tick, 28);
}

TEST_F(Effects, TheHundredAndFirstIsDroppedAndSpeedZeroSteps) {
    // One call more than there are slots, all on the same hex: explosions there do not merge, and
    // the surplus one finds no room.
    for (int32_t i = 0; i < explosion_slots + 1; ++i) create_explosion(12, 10, 6, 9, 0, 0, true);
    EXPECT_EQ(active(), explosion_slots);
    // Kind 9 is served by definition 5, of speed 0: it steps as speed 1.
    EXPECT_EQ(explosion_table[0].definition, 5);
    // A speed of 0 taken literally would leave the explosions standing or divide by zero. These 28
    // ticks are enough for every slot to finish.
    for (game_tick = 3; game_tick <= 30; ++game_tick) explosions_step();
    EXPECT_EQ(active(), 0);
}

TEST_F(Effects, DrawingRegistersEachShownFrameAtItsNode) {
    create_explosion(12, 10, 2, 2, 1, 0, true);
    draw_explosions();
    EXPECT_EQ(overlay_item_count(), 0) << "frame 0 is not drawn";
    // Set by hand, so the drawing is tested apart from the stepping. The first draw registered
    // nothing, so the register needs no clearing before the second.
    explosion_table[0].frame = 2;
    view.x = 10;
    view.y = 20;
    draw_explosions();
    ASSERT_EQ(overlay_item_count(), 1);
    int32_t nx = 0, ny = 0, x = 0, y = 0;
    // The expected point is built the same way: direction 2 of the hex picks a node, its map
    // position is taken, and the view corner (10, 20) is subtracted.
    hex_to_node_with_dir(12, 10, 2, nx, ny);
    node_screen_xy(nx, ny, x, y);
    EXPECT_EQ(overlay_register->items()[0]->x, x - 10);
    EXPECT_EQ(overlay_register->items()[0]->y, y - 20);
}

TEST_F(Effects, MaterialisationAndTeleport) {
    // The effects are reached through the hooks the simulation calls, so this also checks that
    // installing fills them.
    install_explosion_hooks();
    ASSERT_TRUE(unit_step_hooks.materialization_effect);
    unit_step_hooks.materialization_effect(12, 10, true);
    EXPECT_EQ(explosion_table[0].definition, 1) << "type 4 wants kind 6, which none serves";
    EXPECT_EQ(explosion_table[0].depth_mode, 0);
    EXPECT_EQ(explosion_table[0].dir, 6);
    presentation_hooks.show_teleport_effect(12, 10, 0);
    ASSERT_EQ(warp_animation_count, 1);
    int32_t x = 0, y = 0;
    hex_screen_xy(12, 10, x, y);
    EXPECT_EQ(warp_animations[0].x, x);
    // The warp is centred 30 pixels above the point of its hex.
    EXPECT_EQ(warp_animations[0].y, y - 30);
    EXPECT_EQ(warp_animations[0].duration, 50);
    fog_mode = 0;
    presentation_hooks.show_teleport_effect(14, 10, 0);  // a hex out of sight
    // Still the one from before: with fog mode 0 the second teleport, on a hex out of sight, adds
    // nothing.
    EXPECT_EQ(warp_animation_count, 1);
}

TEST_F(Effects, WarpsAgeAndTheLastTakesTheFreedPlace) {
    // The first argument is x, used here as a name tag to tell which entry survives; the last is
    // the duration in steps.
    add_warp_animation(1, 0, 0, 2);
    add_warp_animation(2, 0, 0, 5);
    add_warp_animation(3, 0, 0, 1);
    warp_animations_step();  // ages 1: the third goes
    ASSERT_EQ(warp_animation_count, 2);
    warp_animations_step();  // ages 2: the first goes, the second takes its place
    ASSERT_EQ(warp_animation_count, 1);
    EXPECT_EQ(warp_animations[0].x, 2);
    // One warp is left, so this asks for more than the table holds. The surplus is dropped and the
    // count stops at the maximum.
    for (int32_t i = 0; i < max_warp_animations + 3; ++i) add_warp_animation(0, 0, 0, 9);
    EXPECT_EQ(warp_animation_count, max_warp_animations);
}

struct tpieces {
    std::vector<tlaserpiece> list;
    // The piece functions take a plain function and a void pointer, so the collector passes itself
    // as the context and casts it back here.
    static void add(const tlaserpiece& p, void* c) { static_cast<tpieces*>(c)->list.push_back(p); }
    int32_t segments() const {
        return static_cast<int32_t>(std::count_if(list.begin(), list.end(), [](const tlaserpiece& p) { return !p.glow; }));
    }
    bool glow() const { return std::any_of(list.begin(), list.end(), [](const tlaserpiece& p) { return p.glow; }); }
    // Undoes the frame formula for the first segment: 8 and 34 are the offsets taken off, and 17
    // keeps a negative cross step from falling into the next lower intensity. Frame 232 gives (232
    // + 59) / 136 = 2. It does not suit later segments, which can have 68 more taken off: 163
    // would give 1 instead of 2.
    int32_t intensity() const { return list.empty() ? 0 : (list.front().frame + 8 + 34 + 17) / 136; }
};

TEST_F(Effects, ALaserOfTwentyGrowsTenTicksThenFadesWithItsGlow) {
    tlaserbeam b;
    b.start_x = 0;
    b.start_y = 0;
    b.end_x = 160;  // mostly horizontal, 20 segments at full length
    b.end_y = 40;
    b.duration = 20;
    b.type = 1;
    struct row {
        int32_t age, segments, intensity;
        bool glow;
    };
    // half 10: length age * 16 pixels (2 segments a tick), intensity 4c div 10 (at least 1, at most
    // 3), then the full length fading 4 (20 - c) div 10 with the glow.
    const std::vector<row> rows = {{0, 0, 0, false},  {1, 2, 1, false},  {3, 6, 1, false},  {5, 10, 2, false},
                                   {8, 16, 3, false}, {10, 20, 3, false}, {11, 20, 3, true}, {15, 20, 2, true},
                                   {18, 20, 1, true}, {19, 20, 1, true}};
    // Ages are set directly, so each row stands alone. At age 8 the beam is 8 * 16 = 128 pixels or
    // 16 segments long, with intensity 32 div 10 = 3; at age 18 the fading gives 8 div 10 = 0,
    // raised to 1.
    for (const row& r : rows) {
        b.age = r.age;
        tpieces p;
        laser_pieces(b, 7, 4, &tpieces::add, &p);
        EXPECT_EQ(p.segments(), r.segments) << r.age;
        EXPECT_EQ(p.glow(), r.glow) << r.age;
        // Without segments there is no frame to read an intensity from, so the row of age 0 skips
        // this check.
        if (r.segments > 0) EXPECT_EQ(p.intensity(), r.intensity) << r.age;
        // The glow comes after the segments, hence back(). With tick 7 and 4 glow frames it shows
        // frame 4.
        if (r.glow) EXPECT_EQ(p.list.back().frame, 7 % 4 + 1);
    }
    // The step ages the beam and it goes at its duration.
    add_laser_beam(0, 160, 40, 1, 20, 77);
    // 19 steps leave a beam of duration 20 in place, and the twentieth removes it.
    for (int32_t t = 0; t < 19; ++t) lasers_step();
    EXPECT_EQ(laser_count(), 1);
    lasers_step();
    EXPECT_EQ(laser_count(), 0);
}

TEST_F(Effects, ALaserOfOneTickIsDrawnAtFullLength) {
    tlaserbeam b;
    b.end_x = 0;
    b.end_y = 64;  // mostly vertical: 8 segments
    // Half of 1 is 0 in whole numbers, so there is no growing phase to divide by. The beam has to
    // appear complete on its single tick, or it would never be seen.
    b.duration = 1;
    tpieces p;
    laser_pieces(b, 0, 4, &tpieces::add, &p);
    EXPECT_EQ(p.segments(), 8);
    EXPECT_FALSE(p.glow());
    // One intensity step is 136 frames. A mostly vertical beam does not have the 34 taken off that
    // a mostly horizontal one has.
    EXPECT_EQ(p.list.front().frame, 136 + 0 - 8) << "intensity 1, first segment, straight down";
}

TEST_F(Effects, LaserSegmentFrames) {
    // 20 pixels right, 4 down: L = 17, dy' = rnd(4 * 17 / 20) = 3 (3.4), two segments with cross
    // steps rnd(1.5) - 0 = 2 and 3 - 2 = 1.
    tpieces p;
    laser_segments(10, 20, 20, 4, 2, &tpieces::add, &p);
    ASSERT_EQ(p.list.size(), 2u);
    // Two intensity steps make 272, the cross step 2 is added, 34 goes off for the horizontal run
    // and 8 for both segments: 232. The second segment has 68 less and a cross step of 1: 163.
    EXPECT_EQ(p.list[0].frame, 272 + 2 - 34 - 8);
    EXPECT_EQ(p.list[1].frame, 272 + 1 - 34 - 68 - 8);
    // The second piece starts 8 pixels further along the main direction and 2 across, the cross
    // step of the first: (10 + 8, 20 + 2).
    EXPECT_EQ(p.list[1].x, 18);
    EXPECT_EQ(p.list[1].y, 22);
    // Up and to the left: the negative main direction takes k - 17.
    tpieces q;
    laser_segments(0, 0, -3, -16, 1, &tpieces::add, &q);
    ASSERT_EQ(q.list.size(), 2u);  // L = -(8 + 8)
    // The steps across add up to the whole offset: -2 and then -1 make -3. Rounding the running
    // total, not each step, keeps the end point exact.
    EXPECT_EQ(q.list[0].frame, 136 + (-2 - 17) - 8);  // dx' = -3: rnd(-1.5) = -2
    EXPECT_EQ(q.list[1].frame, 136 + (-1 - 17) - 68 - 8);
    EXPECT_EQ(q.list[1].y, -8);
    // A wild saved end point is cut, not walked to its end.
    tpieces r;
    // At 8 pixels a segment this length would mean 250 million pieces; the cut keeps the list
    // within 1024.
    laser_segments(0, 0, 2000000000, 5, 1, &tpieces::add, &r);
    EXPECT_LE(r.list.size(), 1024u);
}

TEST_F(Effects, LaserShotsStartBeamsOnlyWhenTheShooterIsSeen) {
    install_explosion_hooks();
    fog_mode = 0;
    pjednotka seen = world_.person(10, 10, 2);
    pjednotka hidden = world_.person(12, 12, 2);
    // One shooter is marked as seen by the local fog side, the other keeps no mark, so visibility
    // decides between the two launches below.
    seen->seen_by[static_cast<size_t>(your_fog_side())] = 1;
    launch_projectile(hidden, 5, 14, 10, 6, 8);
    EXPECT_EQ(laser_count(), 0);
    launch_projectile(seen, 5, 14, 10, 6, 28);
    ASSERT_EQ(laser_count(), 1);
    tlaserbeam b;
    ASSERT_TRUE(get_laser_beam(0, b));
    EXPECT_EQ(b.type, 2);
    EXPECT_EQ(b.duration, 10);
    EXPECT_EQ(b.value77, 77);
    // The beam keeps the shooter's id, not a pointer, which is also what the saved state can hold.
    EXPECT_EQ(b.shooter_id, seen->id);
    EXPECT_EQ(b.start_x, seen->fire_x) << "from the shooter's label point";
    EXPECT_EQ(b.start_y, seen->fire_y);
    // Without fog every shooter is seen.
    fog_mode = 1;
    launch_projectile(hidden, 5, 14, 10, 6, 17);
    EXPECT_EQ(laser_count(), 2);
}

TEST_F(Effects, ProjectileDrawingAndTheRocketsOfNationFourAreNotShown) {
    // Each set name that the rocket, its flame, its trail and its end ask for gets the four-frame
    // picture, so that drawing finds a set under it.
    for (const char* name : {"efects\\missiles\\projektil_bazooka_us", "efects\\missiles\\projektil_end.gma",
                             "efects\\missiles\\oblacky.gma", "efects\\missiles\\projektil_w-u-srock",
                             "efects\\missiles\\projektil_srock_end"})
        shared_sets[name].set = std::make_unique<TPicSet>("four.gma");
    install_explosion_hooks();
    pjednotka shooter = world_.person(10, 10, 1);
    shooter->screen_x = 400;  // on the layer, with the whole trail
    shooter->screen_y = 300;
    shooter->nation = 4;
    launch_projectile(shooter, 5, 14, 10, 6, 7);
    int32_t index = 0;
    // For this shooter the rocket is not merely left undrawn: no projectile is created at all.
    EXPECT_EQ(first_projectile(index), nullptr);
    shooter->nation = 1;
    launch_projectile(shooter, 5, 14, 10, 6, 4);
    ASSERT_NE(first_projectile(index), nullptr);
    TStrela& p = projectiles[0];
    EXPECT_EQ(p.visible, 1) << "fog off: seen from the start";
    // Time moves on before the step, so the rocket has left its start and the trail has points to
    // show.
    game_tick += 2;
    projectiles_step();
    struct tcollect {
        std::vector<tprojectilepiece> list;
        static void add(const tprojectilepiece& q, void* c) { static_cast<tcollect*>(c)->list.push_back(q); }
    } pieces;
    projectile_pieces(p, game_tick, 0, 0, &tcollect::add, &pieces);
    // The rocket, its flame (the direction frame + 72 on odd ticks), the trail points that exist.
    ASSERT_GE(pieces.list.size(), 3u);
    const int32_t frame = projectile_frame(p, game_tick);
    EXPECT_EQ(pieces.list[0].frame, frame);
    // Depth is the negated height, so a higher rocket gets a smaller value.
    EXPECT_EQ(pieces.list[0].depth, -p.z);
    // The flame alternates between two sets of directions by the parity of the tick. The fixture
    // starts at tick 1, so the tick is 3 here and 72 is added.
    EXPECT_EQ(pieces.list[1].frame, frame + 72 * (game_tick % 2));
    EXPECT_EQ(std::string(pieces.list[2].set), "efects\\missiles\\oblacky.gma");
    EXPECT_EQ(pieces.list[2].frame, 1);
    draw_projectiles();
    // Each piece becomes one registered item, which ties the drawing to the list checked above.
    EXPECT_EQ(overlay_item_count(), static_cast<int32_t>(pieces.list.size()));
    // An invisible projectile yields no pieces, but it keeps its slot and goes on flying in the
    // simulation.
    p.visible = 0;
    pieces.list.clear();
    projectile_pieces(p, game_tick, 0, 0, &tcollect::add, &pieces);
    EXPECT_TRUE(pieces.list.empty());
}

TEST(ProjectileFrames, ByType) {
    TStrela p;
    struct row {
        int32_t type, direction, frame;
    };
    // (dir * 72 div 360 + 72) mod 72 + 1; the rockets + 138.
    const std::vector<row> rows = {{1, 0, 1}, {1, 359, 72}, {2, 90, 19}, {3, 180, 37}, {4, 0, 67},
                                   {6, 90, 13}, {7, 270, 49}, {9, 355, 66}};
    // Direction 90 gives 18, so type 2 shows 18 + 1 = 19. A type 4 rocket at 0 has (0 + 138) mod
    // 72 + 1 = 67. Division rounds down, so 359 gives 71 and frame 72, not a wrap to 1.
    for (const row& r : rows) {
        p.type = r.type;
        p.direction = r.direction;
        EXPECT_EQ(projectile_frame(p, 0), r.frame) << r.type << " " << r.direction;
    }
    // The flame: ((tick - start) * 16) div (end - start + 1) + 1.
    p.type = 5;
    // The span is 17 - 10 + 1 = 8 ticks, so each tick moves two frames: tick 13 gives 48 div 8 + 1
    // = 7, tick 17 gives 15. The 1 in the divisor keeps it above zero when start and end are
    // equal.
    p.start_tick = 10;
    p.end_tick = 17;
    EXPECT_EQ(projectile_frame(p, 10), 1);
    EXPECT_EQ(projectile_frame(p, 13), 7);
    EXPECT_EQ(projectile_frame(p, 17), 15);
}

TEST_F(Effects, ProjectilesExplosionsAndLasersRoundTripThroughTheWorldState) {
    install_explosion_hooks();
    pjednotka shooter = world_.person(10, 10, 1);
    launch_projectile(shooter, 7, 14, 10, 2, 4);
    launch_projectile(shooter, 9, 16, 12, 6, 23);
    // Flying a little first makes the current positions differ from the starting ones, so mixed-up
    // fields would show in the comparison.
    game_tick += 3;
    projectiles_step();
    create_explosion(12, 10, 3, 2, 1, 0, true);
    create_explosion(14, 12, 6, 7, 0, 0, true);
    // Different frames in the two slots reveal swapped slots as well as a lost frame.
    explosion_table[0].frame = 3;
    explosion_table[1].frame = 11;
    add_laser_beam(shooter->id, 300, 200, 3, 12, 77);
    lasers_step();
    // Real copies, because the loop below clears the live tables on each pass.
    std::vector<TStrela> missiles(projectiles.begin(), projectiles.begin() + 2);
    const auto slots = explosion_table;
    const auto beams = laser_beams;
    // The second pass writes what the first has read back, and is still compared with the copies
    // from before either save.
    for (bool binary : {false, true}) {
        save_binary_mode = binary;
        write_world_state("", binary ? "state.bin" : "state.txt");
        // Everything is emptied before reading, so values left in memory cannot pass for loaded
        // ones.
        clear_projectiles();
        clear_explosions();
        clear_laser_beams();
        free_world();
        read_world_state("", binary ? "state.bin" : "state.txt");
        load_close();
        // The mode has to stay set through the read as well as the write, and it is reset here so
        // that it does not leak into other tests.
        save_binary_mode = false;
        for (size_t i = 0; i < 2; ++i) {
            const TStrela& a = missiles[i];
            const TStrela& b = projectiles[i];
            EXPECT_EQ(b.active, 1);
            EXPECT_EQ(std::tie(a.type, a.start_tick, a.end_tick, a.remaining, a.x, a.y, a.z, a.start_x, a.start_y, a.start_z,
                               a.target_x, a.target_y, a.target_z, a.arc, a.variant),
                      std::tie(b.type, b.start_tick, b.end_tick, b.remaining, b.x, b.y, b.z, b.start_x, b.start_y, b.start_z,
                               b.target_x, b.target_y, b.target_z, b.arc, b.variant));
            EXPECT_EQ(std::tie(a.impact_kind, a.impact_col, a.impact_row, a.impact_dir, a.visible, a.direction, a.shooter_id,
                               a.drift_x, a.drift_y, a.trail),
                      std::tie(b.impact_kind, b.impact_col, b.impact_row, b.impact_dir, b.visible, b.direction, b.shooter_id,
                               b.drift_x, b.drift_y, b.trail));
        }
        // The slot after the two saved projectiles must be empty: loading may not bring in an
        // extra one.
        EXPECT_EQ(projectiles[2].active, 0);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(std::tie(slots[i].active, slots[i].col, slots[i].row, slots[i].dir, slots[i].definition, slots[i].frame,
                               slots[i].depth_mode),
                      std::tie(explosion_table[i].active, explosion_table[i].col, explosion_table[i].row, explosion_table[i].dir,
                               explosion_table[i].definition, explosion_table[i].frame, explosion_table[i].depth_mode));
        }
        // Asserted before the comparison, since the first beam means nothing if none was loaded.
        ASSERT_EQ(laser_count(), 1);
        EXPECT_EQ(std::tie(beams[0].start_x, beams[0].start_y, beams[0].start_z, beams[0].end_x, beams[0].end_y, beams[0].value77,
                           beams[0].duration, beams[0].shooter_id, beams[0].age, beams[0].type),
                  std::tie(laser_beams[0].start_x, laser_beams[0].start_y, laser_beams[0].start_z, laser_beams[0].end_x,
                           laser_beams[0].end_y, laser_beams[0].value77, laser_beams[0].duration, laser_beams[0].shooter_id,
                           laser_beams[0].age, laser_beams[0].type));
    }
}

}  // namespace
}  // namespace vnta
