// The map effects: the birds' flight and placing, their frames and their sight rule; the
// sparkles around contamination and over time distortion, only where the local player sees;
// the click markers and their fixed targets; the double-laser link's points and its pulse; the
// saved time-lapse sparkles through the world-state file.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/random_streams.hpp"
#include "base/save_stream.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "platform/files.hpp"
#include "render/graphics_sets.hpp"
#include "render/map_effects.hpp"
#include "render/map_view.hpp"
#include "render/overlay.hpp"
#include "render/screen_sectors.hpp"
#include "save/game_start.hpp"
#include "save/world_state.hpp"
#include "save/world_state_hooks.hpp"
#include "screen/map_pointer.hpp"
#include "sim/hits.hpp"
#include "sim/weapon_links.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/game_globals.hpp"
#include "world/hex_geometry.hpp"
#include "world/local_fog.hpp"
#include "world/screen_geometry.hpp"
#include "world/sight_tables.hpp"
#include "world/shape.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

// The n frames are alike, 2 x 2 opaque pixels of one colour, because the tests look at frame
// numbers and not at pictures. What counts is n itself: it fixes how long an effect runs. Six
// contamination frames of 10 ticks, for example, hold a sparkle's countdown to at most 59.
std::vector<tpic_frame_source> frames(int n) {
    std::vector<tpic_frame_source> out;
    for (int i = 0; i < n; ++i) {
        tpic_frame_source f;
        f.width = 2;
        f.height = 2;
        for (int p = 0; p < 4; ++p) {
            tpic_pixel px;
            px.opaque = true;
            px.index = 3;
            px.colour = 0x0841;
            px.level = 8;
            f.pixels.push_back(px);
        }
        out.push_back(f);
    }
    return out;
}

// A world of 40 x 40 hexes with the effects' picture sets as small fixtures: the click markers of
// 8 frames, "dlaser" of 3, one contamination set of 6 frames and two time-lapse sets of 5 and 3.
class MapEffects : public ::testing::Test {
protected:
    // The picture files are written before the shared entries name them. An entry is keyed by its
    // name, so the backslashes and the odd spellings must stay as they are for the effects to find
    // their sets.
    MapEffects() {
        dir_.write("f8.gmz", encode_picset('Z', frames(8)));
        dir_.write("f6.gma", encode_picset('A', frames(6)));
        dir_.write("f5.gma", encode_picset('A', frames(5)));
        dir_.write("f3.gma", encode_picset('A', frames(3)));
        shared("misc\\kliknahex_g", "f8.gmz");
        shared("misc\\kliknahex_y", "f8.gmz");
        shared("efects\\lasers\\dlaser", "f3.gma");
        shared("efects\\sibcont\\sibcont_0.gma", "f6.gma");
        shared("efects\\lapser\\time_lapser_0.gma", "f5.gma");
        shared("efects\\lapser\\time_lapser_1.gma", "f3.gma");
        // These two count loaded sets, not frames: one contamination set, so its sparkles carry
        // set 0, and two time-lapse sets, numbered 0 and 1. At 0 the time-lapse step does nothing.
        contamination_frames = 1;
        time_lapser_frames = 2;
        layer_ = create_layer(1000, 800, "effects test");
        // Drawing adds items to this register, and the tests read points and frames back from it,
        // so no pixels need comparing. The zeroed view below makes item coordinates equal map
        // pixels until a test moves the view. Seed 11 fixes the random streams on which the pinned
        // bird values rest.
        overlay_register = std::make_unique<TRegBack>();
        overlay_register->SetLayer(layer_.get());
        view = {};
        clear_map_effects();
        init_random_streams(11);
    }
    // The effects live in globals, so whatever a test leaves there would reach the next one. The
    // register holds a plain pointer to the layer and therefore goes first. The map definitions
    // are reset because set_bird_params writes the bird count into them.
    ~MapEffects() override {
        clear_map_effects();
        shared_sets.clear();
        contamination_frames = 0;
        time_lapser_frames = 0;
        free_pending_hits();
        overlay_register.reset();
        free_layer(layer_);
        map_definitions = tmap_definitions{};
    }
    static void shared(const std::string& name, const std::string& file) {
        shared_sets[name].set = std::make_unique<TPicSet>(file);
    }
    // The registered items' points and frames.
    static std::vector<std::array<int32_t, 3>> items() {
        std::vector<std::array<int32_t, 3>> out;
        for (const auto& i : overlay_register->items()) out.push_back({i->x, i->y, i->frame});
        return out;
    }
    // Gives a hex's point in map pixels, before the view is subtracted. A test with view.x = 50
    // therefore expects an item at the returned x minus 50.
    static std::pair<int32_t, int32_t> centre(int32_t x, int32_t y) {
        int32_t sx = 0, sy = 0;
        hex_screen_xy(x, y, sx, sy);
        return {sx, sy};
    }

    // Members are built in this order before the constructor's body runs and destroyed in reverse
    // after the destructor's body. The directory and the world thus exist for the whole of a test,
    // and the directory goes last.
    test::TempDir dir_{true};
    test::TestWorld world_;
    std::unique_ptr<tlayer> layer_;
};

// ---- Birds ----

TEST(BirdTables, SineAndFlattenedCosine) {
    // The index is a heading in degrees that lies 30 behind the compass angle: index 60 is 90
    // degrees, due east, and index 330 is north. The values are thousandths, rounded: 866.03 *
    // 0.74915 = 648.8 gives 649. The cosine is flattened by about a quarter, so birds cross the
    // screen more slowly up and down than sideways.
    EXPECT_EQ(bird_sx[0], 500);    // sin 30
    EXPECT_EQ(bird_sx[60], 1000);  // due east
    EXPECT_EQ(bird_sy[60], 0);
    EXPECT_EQ(bird_sy[330], 749);  // cos 0 times sin(0.8464...) = 0.749
    EXPECT_EQ(bird_sy[150], -749);
    EXPECT_EQ(bird_sx[240], -1000);
    EXPECT_EQ(bird_sy[0], 649);    // 866.03 * 0.74915
}

TEST_F(MapEffects, SeededBirdsAfterAHundredTicks) {
    set_bird_area({0, 0, 1200, 700});
    set_bird_params(3, 50);
    for (game_tick = 1; game_tick <= 100; ++game_tick) birds_step();
    ASSERT_EQ(birds_in_use, 3);
    // Positions and heights are in thousandths of a pixel, so x 831346 is pixel 831. The second
    // bird's y is still the whole pixel 556 it was placed on, because bird_sy[60] is 0 and a
    // flight due east leaves y alone.
    struct Pin {
        int32_t x, y, height, heading, manoeuvre, kind;
    };
    // Stream 9 from seed 11.
    const Pin pins[] = {{831346, 151380, 160202, 180, 2, 1},
                        {334730, 556000, 197620, 60, 1, 2},  // from the left edge, due east all along
                        {1163765, 595488, 189264, 60, 2, 2}};
    for (int32_t i = 1; i <= 3; ++i) {
        const tbird& b = birds[static_cast<size_t>(i)];
        const Pin& p = pins[i - 1];
        SCOPED_TRACE(i);
        EXPECT_EQ(b.x, p.x);
        EXPECT_EQ(b.y, p.y);
        EXPECT_EQ(b.height, p.height);
        EXPECT_EQ(b.heading, p.heading);
        EXPECT_EQ(b.manoeuvre, p.manoeuvre);
        EXPECT_EQ(b.kind, p.kind);
        // Placing gives a speed below 3500, but a manoeuvre may change it in flight, so here the
        // upper bound itself is allowed.
        EXPECT_GE(b.speed, 2000);
        EXPECT_LE(b.speed, 3500);
    }
    // The same seed flies the same way; the birds' stream is the only one drawn.
    const std::vector<tbird> first(birds.begin(), birds.end());
    const auto streams = random_seeds;
    // Both the seed and the birds go back to the start. Without clear_birds the second run would
    // fly the old birds on from where they were instead of placing new ones from the first random
    // numbers.
    init_random_streams(11);
    clear_birds();
    set_bird_params(3, 50);
    for (game_tick = 1; game_tick <= 100; ++game_tick) birds_step();
    for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(birds[static_cast<size_t>(i)].x, first[static_cast<size_t>(i)].x);
    for (int s = 1; s <= random_stream_count; ++s)
        if (s != 9) EXPECT_EQ(random_seeds[static_cast<size_t>(s)], streams[static_cast<size_t>(s)]) << s;
}

TEST_F(MapEffects, PlacedOnAnEdgeHeadingInwards) {
    // The area is 800 by 400 pixels. Birds start on the middle six eighths of an edge: x from 100
    // + 800 / 8 = 200 up to 799, y from 200 + 400 / 8 = 250 up to 549.
    set_bird_area({100, 200, 900, 600});
    bird_second_share = 50;
    std::set<int32_t> edges;
    for (int n = 0; n < 200; ++n) {
        // A loose bird is enough here: place_bird fills in the one it is handed, without the table
        // or a step.
        tbird b;
        place_bird(b);
        const int32_t x = b.x / 1000, y = b.y / 1000;
        EXPECT_EQ(b.x % 1000, 0);
        EXPECT_GE(b.height, 100000);
        EXPECT_LE(b.height, 200000);
        EXPECT_GE(b.speed, 2000);
        EXPECT_LT(b.speed, 3500);
        EXPECT_EQ(b.manoeuvre, 0);
        // On the side edges y stays within 250 to 549, so a y of 600 or 200 can come only from the
        // bottom or the top edge.
        if (y == 600 || y == 200) {
            EXPECT_GE(x, 100 + 800 / 8);
            EXPECT_LT(x, 100 + 800 / 8 + 600);
            // From the bottom or top a bird flies slantwise towards the far half. On the left half
            // of the bottom edge it gets heading 0, where bird_sx is 500 and bird_sy 649, so it
            // goes right and up. On the right half it gets 300, left and up. A positive bird_sy
            // means up the screen, where y falls.
            const bool left = x - 100 < 400;
            EXPECT_EQ(b.heading, y == 600 ? (left ? 0 : 300) : (left ? 120 : 180)) << x;
            edges.insert(y == 600 ? 0 : 1);
        } else {
            ASSERT_TRUE(x == 100 || x == 900) << x << "," << y;
            EXPECT_GE(y, 200 + 50);
            EXPECT_LT(y, 200 + 50 + 300);
            EXPECT_EQ(b.heading, x == 100 ? 60 : 240);
            edges.insert(x == 100 ? 2 : 3);
        }
    }
    // All four edges must turn up in the 200 placings. The seed is fixed, so the outcome is the
    // same on each run.
    EXPECT_EQ(edges.size(), 4u);
}

TEST_F(MapEffects, SharesZeroAndHundred) {
    set_bird_area({0, 0, 800, 600});
    for (const auto& [share, kind] : {std::pair{0, 1}, std::pair{100, 2}}) {
        // The kind is chosen when a bird is placed, so the table is emptied before the share
        // changes. One step then fills all 40 places at once.
        clear_birds();
        set_bird_params(40, share);
        birds_step();
        ASSERT_EQ(birds_in_use, 40);
        for (int32_t i = 1; i <= 40; ++i) EXPECT_EQ(birds[static_cast<size_t>(i)].kind, kind) << share;
    }
    // The count is cut down when it is set, before a step could index the table with it. The
    // wanted count, the getter and the map definitions must then agree on the reduced number.
    set_bird_params(5000000, 10);
    EXPECT_EQ(bird_wanted_count, max_birds) << "a map's count is held to the table";
    int32_t count = 0, share = 0;
    get_bird_params(count, share);
    EXPECT_EQ(count, max_birds);
    EXPECT_EQ(share, 10);
    EXPECT_EQ(map_definitions.bird_count, max_birds) << "the world state writes what the birds hold";
}

// A bird up to 384 pixels below the area flies on; one more than 56 pixels left of it is placed
// anew on the next tick.
TEST_F(MapEffects, BirdsLeaveTheAreaOnlyFarOutside) {
    set_bird_area({0, 0, 800, 600});
    set_bird_params(3, 50);
    birds_step();
    // Puts a bird in level, steady flight: 100 steps left, so that the manoeuvre does not end
    // during the test, and no change of speed or height. Each tick then moves it by the speed
    // times the heading's table value over 1000.
    auto flying = [](tbird& b, int32_t x, int32_t y, int32_t heading) {
        b.x = x;
        b.y = y;
        b.heading = heading;
        b.manoeuvre = bird_flap;
        b.steps_left = 100;
        b.speed = 2000;
        b.speed_change = 0;
        b.height_change = 0;
    };
    tbird& below = birds[1];
    tbird& left = birds[2];
    flying(below, 400000, (600 + 384) * 1000, 60);  // due east: y stays
    // One step takes x from -55000 to -57000, since bird_sx[240] is -1000 and the speed 2000. That
    // is 57 pixels outside, past the limit of 56, so this step marks the bird for replacing and
    // the next one places it.
    flying(left, -55000, 300000, 240);             // due west, 2 pixels a tick
    birds_step();
    EXPECT_EQ(below.y, 984000);
    EXPECT_EQ(below.manoeuvre, bird_flap) << "384 pixels below still flies";
    EXPECT_EQ(left.x, -57000);
    EXPECT_EQ(left.manoeuvre, bird_replace);
    birds_step();
    EXPECT_NE(left.manoeuvre, bird_replace);
    const int32_t x = left.x / 1000, y = left.y / 1000;
    // The slack of 3 or 4 pixels allows for one move in the tick of placing. At a speed just under
    // 3500 a bird from the left edge reaches pixel 3 at most, and one from the right edge 796 at
    // least.
    EXPECT_TRUE(x <= 0 + 3 || x >= 800 - 4 || y <= 0 + 3 || y >= 600 - 4) << "placed at an edge: " << x << "," << y;
    // bird_sy[60] is 0, so the bird stands one thousandth of a pixel beyond the limit of 984000,
    // and that is enough to have it replaced.
    below.y = 984001 + bird_sy[60];
    birds_step();
    EXPECT_EQ(below.manoeuvre, bird_replace);
    // Fewer birds wanted: the last one leaving is not placed again.
    set_bird_params(2, 50);
    birds[3].manoeuvre = bird_replace;
    birds_step();
    EXPECT_EQ(birds_in_use, 2);
}

TEST(BirdFrames, TwentyFourFramesAFlapInModeOne) {
    tbird b;
    b.manoeuvre = bird_flap;
    // 130 / 60 = 2, so this heading uses the block of sixth 2, counted from 0. Mode 1 has 24
    // frames a block and shows 85 to 108 here; mode 2 has 6 and shows 49 to 54.
    b.heading = 130;  // the third sixth
    for (int32_t mode : {1, 2}) {
        b.mode = mode;
        std::vector<int32_t> seen;
        for (int32_t f = 0; f < 24; ++f) {
            b.flap_frame = static_cast<uint8_t>(f);
            seen.push_back(bird_frame(b));
        }
        if (mode == 1) {
            for (int32_t f = 0; f < 24; ++f) EXPECT_EQ(seen[static_cast<size_t>(f)], 2 * 24 + f + 37);
        } else {
            for (int32_t f = 0; f < 24; ++f) EXPECT_EQ(seen[static_cast<size_t>(f)], 2 * 6 + f / 4 + 37) << "4 ticks a frame";
        }
    }
    // With manoeuvre 1 or -1 the first frame of the block is shown whatever flap_frame holds,
    // which is 23 by now: 250 / 60 = 4 and 4 * 24 + 37 = 133. The cases for 3 and -3 fit one frame
    // per ten degrees from frame 1: 250 / 10 + 1 = 26. Manoeuvres 0 and 99 give frame 0.
    struct Case {
        int32_t mode, manoeuvre, heading, frame;
    } cases[] = {{1, -1, 250, 4 * 24 + 37}, {2, 1, 359, 5 * 6 + 37}, {1, 3, 250, 26}, {2, -3, 0, 1},
                 {1, 99, 10, 0},         {2, 0, 10, 0}};
    for (const Case& c : cases) {
        b.mode = c.mode;
        b.manoeuvre = c.manoeuvre;
        b.heading = c.heading;
        EXPECT_EQ(bird_frame(b), c.frame) << c.mode << " " << c.manoeuvre;
    }
    // The step turns the flap frame through 0..23 and ends the flap after its steps.
    set_bird_area({0, 0, 100000, 100000});
    // The area is made so wide that the bird cannot leave it in 48 ticks. The first step places
    // the bird; its fields are set afterwards because placing would overwrite them.
    clear_birds();
    set_bird_params(1, 0);
    birds_step();
    tbird& f = birds[1];
    f.mode = 1;
    f.manoeuvre = bird_flap;
    f.flap_frame = 0;
    f.steps_left = 48;
    std::vector<int32_t> frames_shown;
    for (int32_t t = 0; t < 48; ++t) {
        birds_step();
        frames_shown.push_back(f.flap_frame);
    }
    // The flap frame moves on before it is recorded, so entry 22 follows the 23rd step and shows
    // 23, and the next step wraps to 0. The 48 steps are two full flaps, after which the
    // manoeuvre's sign turns negative to mark it as ended.
    EXPECT_EQ(frames_shown[22], 23);
    EXPECT_EQ(frames_shown[23], 0);
    EXPECT_EQ(f.manoeuvre, -bird_flap);
    clear_birds();
}

TEST_F(MapEffects, BirdsOutOfSightVanishAfterThirtyTicks) {
    // The frame counts fit the two modes: 36 frames before the flapping ones, then six headings of
    // 6 frames make 72 for mode 2, and six of 24 make 180 for mode 1.
    dir_.write("enviroment/ptak1.gmx", encode_picset('X', frames(72)));
    dir_.write("enviroment/ptak1.gms", encode_picset('S', frames(72)));
    dir_.write("enviroment/ptak1.p16", encode_palette16(std::vector<uint16_t>(256, 0x1234)));
    dir_.write("enviroment/ptak2.gmx", encode_picset('X', frames(180)));
    free_screen_sectors();
    free_bird_pictures();  // loaded afresh from these files
    init_birds();
    EXPECT_EQ(bird_kinds[1].mode, 2);
    EXPECT_EQ(bird_kinds[2].mode, 1) << "78 frames or more";
    set_bird_area({0, 0, 1000, 700});
    set_bird_params(1, 0);
    birds_step();
    tbird& b = birds[1];
    b.x = 300000;
    b.y = 250000;
    b.height = 150000;
    b.manoeuvre = -bird_glide;
    b.heading = 60;
    // At tick 30 the difference to last_seen is 30 and the bird is still drawn; at tick 31 it is
    // gone. Drawing out of sight must not renew last_seen, or the bird would never vanish.
    b.last_seen = 0;
    fog_mode = 0;  // no screen sectors: nothing is in sight
    game_tick = 30;
    // The view starts at (100, 50), so the ground point (300, 250) lands on (200, 200). The height
    // of 150000 is 150 pixels and lifts the bird to y 50. Heading 60 in mode 2 gives frame 1 * 6 +
    // 37 = 43 for both items.
    view = {100, 50, 0, 0, 800, 600};
    draw_birds();
    ASSERT_EQ(overlay_item_count(), 2) << "seen 30 ticks ago";
    EXPECT_EQ(items()[0], (std::array<int32_t, 3>{200, 200, 43})) << "the shadow at the ground point";
    EXPECT_EQ(items()[1], (std::array<int32_t, 3>{200, 50, 43})) << "the bird raised by its height";
    EXPECT_EQ(overlay_register->items()[0]->palette, nullptr);
    ASSERT_NE(bird_kinds[1].palette, nullptr);
    EXPECT_EQ(overlay_register->items()[1]->palette, bird_kinds[1].palette.get());
    overlay_register->Clear();
    game_tick = 31;
    draw_birds();
    EXPECT_EQ(overlay_item_count(), 0);
    fog_mode = 2;
    draw_birds();
    EXPECT_EQ(overlay_item_count(), 2);
    EXPECT_EQ(b.last_seen, 31);
    overlay_register->Clear();
    b.x = 1000000;  // the right edge is outside
    draw_birds();
    EXPECT_EQ(overlay_item_count(), 0);
    free_bird_pictures();
}

// ---- Sparkles ----

TEST_F(MapEffects, ContaminationSparklesOnlyInSightWithinTheRadius) {
    fog_mode = 0;
    your_side = 1;
    // The local player sees the columns left of 22.
    for_each_map_hex([](thex& h) { h.fog = fog_black; });
    // A row's columns start at (y + 1) / 2 because the hex columns are slanted: row 20 runs from
    // 10 to 49. Of that row the player sees columns 10 to 21.
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = (y + 1) / 2; x < (y + 1) / 2 + 40; ++x)
            if (x < 22) hex_rows[y][x].fog = fog_open;
    contamination_step();
    EXPECT_TRUE(contamination_sparkles.empty()) << "no source";
    // The source at column 24 is itself in the dark. Sparkles must still come left of column 22,
    // because sight is asked for the sparkle's own hex and not for the source.
    queue_hit(100, 20, nullptr, {}, 24, 20, 6);
    queue_hit(100, 7, nullptr, {}, 5, 5, 6);  // no contamination
    ASSERT_EQ(contamination_sources().size(), 1u);
    std::set<std::pair<int32_t, int32_t>> hexes;
    size_t most = 0;
    for (game_tick = 1; game_tick <= 1000; ++game_tick) {
        contamination_step();
        most = std::max(most, contamination_sparkles.size());
        for (const tsparkle& s : contamination_sparkles) {
            EXPECT_LT(s.col, 22);
            // The whole-number division drops parts of a step, so the bound is ten full sight
            // steps from the source.
            EXPECT_LE(sight_distance(s.col - 24, s.row - 20) / sight_step, 10);
            EXPECT_EQ(centre(s.col, s.row), std::make_pair(s.x, s.y));
            EXPECT_EQ(s.set, 0);
            EXPECT_GE(s.countdown, 1);
            // Six frames of 10 ticks bound the countdown to 59. A sparkle that reaches 0 is taken
            // off the list in the same step, so the list holds nothing below 1.
            EXPECT_LE(s.countdown, 6 * 10 - 1);
            hexes.insert({s.col, s.row});
        }
    }
    EXPECT_GT(hexes.size(), 20u);
    EXPECT_LE(most, static_cast<size_t>(max_sparkles));
    bool far_side = false;
    for (const auto& [x, y] : hexes) far_side = far_side || x < 17;
    EXPECT_TRUE(far_side) << "the whole radius, not only the nearest hexes";
    // Without fog every hex of the radius may sparkle; drawn from the last frame to the first.
    fog_mode = 2;
    bool right_half = false;
    for (int32_t t = 0; t < 300; ++t) {
        contamination_step();
        for (const tsparkle& s : contamination_sparkles) right_half = right_half || s.col > 24;
    }
    EXPECT_TRUE(right_half);
    ASSERT_FALSE(contamination_sparkles.empty());
    overlay_register->Clear();
    draw_contamination();
    ASSERT_EQ(overlay_item_count(), static_cast<int32_t>(contamination_sparkles.size()));
    const tsparkle& s = contamination_sparkles[0];
    // The frame follows from the countdown: 59 / 10 + 1 = 6 at the start and 9 / 10 + 1 = 1 at the
    // end, so a sparkle plays its set backwards.
    EXPECT_EQ(items()[0], (std::array<int32_t, 3>{s.x, s.y, s.countdown / 10 + 1}));
    // The source gone, no new ones come and each goes when its countdown runs out.
    free_pending_hits();
    int32_t longest = 0;
    for (const tsparkle& k : contamination_sparkles) longest = std::max(longest, k.countdown);
    // One step fewer than the longest countdown leaves that sparkle at 1 and the shorter ones
    // gone. Finding exactly one also shows that no two shared the longest countdown. The next step
    // empties the list.
    for (int32_t t = 1; t < longest; ++t) contamination_step();
    EXPECT_EQ(contamination_sparkles.size(), 1u);
    contamination_step();
    EXPECT_TRUE(contamination_sparkles.empty());
}

TEST_F(MapEffects, TimeLapseSparklesOverDistortedHexesInSight) {
    fog_mode = 0;
    for_each_map_hex([](thex& h) { h.fog = fog_open; });
    for (int32_t x = 12; x < 22; ++x) {
        // The values 150 and 149 stand on either side of the limit, so columns 12 to 16 of row 20
        // count as distorted and 17 to 21 do not. In row 21 a time shift of 1 is enough by itself.
        hex_rows[20][x].lapser_value = x < 17 ? 150 : 149;
        hex_rows[21][x].time_shift = 1;
    }
    // Grey fog does not count as sight, so this hex is left out although it is distorted.
    hex_rows[21][14].fog = fog_grey;
    std::set<std::pair<int32_t, int32_t>> hexes;
    for (game_tick = 1; game_tick <= 3000; ++game_tick) {
        time_lapse_step();
        for (const tsparkle& s : time_lapse_sparkles) {
            hexes.insert({s.col, s.row});
            // Each frame lasts 4 ticks, so set 0 with 5 frames starts at 19 at most and set 1 with
            // 3 frames at 11.
            EXPECT_LE(s.countdown, (s.set == 0 ? 5 : 3) * 4 - 1);
        }
    }
    std::set<std::pair<int32_t, int32_t>> expected;
    for (int32_t x = 12; x < 17; ++x) expected.insert({x, 20});
    for (int32_t x = 12; x < 22; ++x)
        if (x != 14) expected.insert({x, 21});
    // Equality checks both directions: no sparkle outside these 14 hexes, and none of the 14 left
    // out over the 3000 ticks.
    EXPECT_EQ(hexes, expected);
    overlay_register->Clear();
    draw_time_lapse();
    for (size_t i = 0; i < time_lapse_sparkles.size(); ++i)
        EXPECT_EQ(items()[i][2], time_lapse_sparkles[i].countdown / 4 + 1);
    // Without a loaded set nothing steps.
    time_lapser_frames = 0;
    const auto before = time_lapse_sparkles.size();
    time_lapse_step();
    EXPECT_EQ(time_lapse_sparkles.size(), before);
}

// The saved list "LAPSER_EFECTS": written through the hooks and read back; entries of a set that
// is not loaded or with no time left are dropped, a countdown longer than its set is shortened,
// and a file of more than 300 keeps the first 300.
TEST_F(MapEffects, TimeLapseSparklesThroughTheWorldState) {
    install_map_effects_hooks();
    // The arguments are x, y, set and countdown, the same order as in the file's PARAMS entries,
    // while get_time_lapse hands back the countdown before the set. The negative x of the next
    // entry is kept as it is.
    restore_time_lapse(300, 400, 0, 19);
    restore_time_lapse(-5, 70, 1, 1);
    restore_time_lapse(8, 9, 1, 50);
    ASSERT_EQ(time_lapse_count(), 3);
    int32_t x = 0, y = 0, countdown = 0, set = 0;
    ASSERT_TRUE(get_time_lapse(2, x, y, countdown, set));
    EXPECT_EQ(countdown, 11) << "three frames, four ticks each";
    EXPECT_FALSE(get_time_lapse(3, x, y, countdown, set));
    // The text form is chosen so that the test can search the file and insert entries by hand.
    save_binary_mode = false;
    write_world_state("", "map.txt");
    load_close();
    std::string text = platform::read_file(dir_.path() / "map.txt").value_or("");
    EXPECT_NE(text.find("PARAMS 300 400 0 19"), std::string::npos);
    clear_map_effects();
    const size_t end = text.find("END_OF_LAPSER_EFECTS");
    ASSERT_NE(end, std::string::npos);
    // The three bad entries name set 5, which is not loaded, a countdown of 0, and set -1. With
    // the 3 saved entries before them and 310 after, the list has 316; the reader takes 300, and
    // 300 - 3 = 297 remain. Index 3 is then the first of the inserted good ones, (0, 0).
    std::string hostile = "PARAMS 1 2 5 10 PARAMS 1 2 0 0 PARAMS 1 2 -1 4 ";
    for (int i = 0; i < 310; ++i) hostile += "PARAMS " + std::to_string(i) + " 0 0 3 ";
    text.insert(end, hostile);
    free_world();
    read_world_state_data("", text);
    load_close();
    ASSERT_EQ(time_lapse_count(), 297) << "the reader keeps the file's first 300, of which three are refused";
    ASSERT_TRUE(get_time_lapse(0, x, y, countdown, set));
    EXPECT_EQ((std::array<int32_t, 4>{x, y, countdown, set}), (std::array<int32_t, 4>{300, 400, 19, 0}));
    ASSERT_TRUE(get_time_lapse(1, x, y, countdown, set));
    EXPECT_EQ((std::array<int32_t, 4>{x, y, countdown, set}), (std::array<int32_t, 4>{-5, 70, 1, 1}));
    ASSERT_TRUE(get_time_lapse(3, x, y, countdown, set));
    EXPECT_EQ((std::array<int32_t, 4>{x, y, countdown, set}), (std::array<int32_t, 4>{0, 0, 3, 0})) << "hostile ones dropped";
    clear_map_effects_hooks();
    EXPECT_FALSE(world_state_hooks.lapser_effects.installed());
}

// ---- Click markers ----

TEST_F(MapEffects, AUnitsClickMarkerKeepsItsPoint) {
    // A marker for a unit aims at the unit's screen point, here (500, 300), taken when the order
    // is given. Without a unit it aims at the centre of the hex.
    pjednotka u = world_.person(12, 10, 1);
    u->screen_x = 500;
    u->screen_y = 300;
    add_click_marker(100, 140, u->x, u->y, u, 3);
    add_click_marker(100, 140, 20, 20, nullptr, 1);
    add_click_marker(100, 140, 200, 20, nullptr, 1);  // off the map
    add_click_marker(100, 140, 20, 20, nullptr, 2);   // a kind without a picture: it ends at once
    // The marker off the map took no slot, so the one of kind 2 sits at index 2. It holds that
    // slot until the first step ends it.
    ASSERT_EQ(click_markers_in_use, 3);
    u->screen_x = 900;  // the unit walks on; its marker does not follow
    draw_click_markers();
    EXPECT_EQ(overlay_item_count(), 0) << "nothing at frame 0";
    view = {50, 40, 0, 0, 800, 600};
    click_markers_step();
    EXPECT_FALSE(click_markers[2].active);
    EXPECT_EQ(click_markers_in_use, 2);
    // With the step above this makes eight, so both markers stand at frame 8 of 8 and have reached
    // their targets.
    for (int32_t i = 2; i <= 8; ++i) click_markers_step();
    draw_click_markers();
    const auto [hx, hy] = centre(20, 20);
    ASSERT_EQ(overlay_item_count(), 2);
    EXPECT_EQ(items()[0], (std::array<int32_t, 3>{500 - 50, 300 - 40, 8})) << "at the anchor point of the order";
    EXPECT_EQ(items()[1], (std::array<int32_t, 3>{hx - 50, hy - 40, 8}));
    overlay_register->Clear();
    // Frame 3 puts this marker at x 100 + 150 = 250 and y 140 + 160 * 3 / 8 = 200 on the map. The
    // other one stays at frame 8, so the next step ends it alone.
    click_markers[0].frame = 3;
    draw_click_markers();
    EXPECT_EQ(items()[0][0], 100 + 150 - 50) << "three eighths of the way: 100 + 400 * 3 / 8";
    EXPECT_EQ(items()[0][1], 140 + 60 - 40);
    click_markers_step();
    EXPECT_FALSE(click_markers[1].active);
    EXPECT_EQ(click_markers_in_use, 1) << "the last one ended";
    // From frame 4 these steps bring the marker to 8, its last picture, where it still counts as
    // in use. One more step ends it.
    for (int32_t i = 0; i < 4; ++i) click_markers_step();
    EXPECT_EQ(click_markers_in_use, 1);
    click_markers_step();
    EXPECT_EQ(click_markers_in_use, 0) << "past its frames the marker ends";
    for (int32_t i = 0; i < 101; ++i) add_click_marker(0, 0, 20, 20, nullptr, 1);
    EXPECT_EQ(click_markers_in_use, max_click_markers) << "the 101st is dropped";
}

TEST_F(MapEffects, ThePointersMarkerHookReachesTheMarkers) {
    install_map_effects_hooks();
    ASSERT_EQ(map_pointer_hooks.add_click_marker, &add_click_marker);
    ASSERT_EQ(map_view_passes.click_marker_step, &click_markers_step);
    map_pointer_hooks.add_click_marker(10, 20, 20, 20, nullptr, 1);
    EXPECT_EQ(click_markers_in_use, 1);
    clear_map_effects_hooks();
    EXPECT_EQ(map_pointer_hooks.add_click_marker, nullptr);
    EXPECT_EQ(click_markers_in_use, 0);
}

// ---- Double-laser links ----

TEST_F(MapEffects, ALinkPulsesBetweenItsEnds) {
    your_side = 1;
    pjednotka a = world_.vehicle(10, 10, 0, 1);
    pjednotka b = world_.vehicle(20, 10, 0, 1);
    a->fire_x = 100;
    a->fire_y = 100;
    b->fire_x = 190;
    b->fire_y = 220;  // 150 pixels away: ten steps
    install_map_effects_hooks();
    laser_link_hooks.show(a, b);
    ASSERT_EQ(laser_link_effects.size(), 1u);
    // The reference stays good while the list is not changed, so it is used for the pulse checks
    // and no longer after the link is shown again.
    const tlaserlinkeffect& l = laser_link_effects[0];
    ASSERT_EQ(l.points.size(), 2u);
    EXPECT_EQ(l.points[1].distance, 150);
    EXPECT_EQ(l.points[1].length, 150);
    // A step is 15 pixels: 150 / 15 = 10. The pulse moves over the positions 0 to 9.
    EXPECT_EQ(l.total_steps, 10);
    std::vector<int32_t> positions;
    for (int32_t t = 0; t < 24; ++t) {
        links_step();
        positions.push_back(l.position);
    }
    // At either end the pulse rests for one tick while it turns round, hence 9, 9 and 0, 0. A full
    // round takes 20 ticks, so after 24 it stands at 4.
    EXPECT_EQ(positions, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 1, 2, 3, 4}));
    // The pulse at step 4 of 10 and two steps either side, brightest in the middle.
    overlay_register->Clear();
    draw_links();
    int32_t x = 0, y = 0;
    link_point_at(l, 4, x, y);
    // Step 4 lies 4 * 15 = 60 pixels along the 150, which gives (136, 148).
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(100 + 90 * 60 / 150, 100 + 120 * 60 / 150));
    ASSERT_EQ(overlay_item_count(), 5);
    std::vector<int32_t> frames_drawn;
    for (const auto& i : items()) frames_drawn.push_back(i[2]);
    // The middle is added first, then the neighbours one step away, then those two steps away, so
    // the order of the items matters here as well as their frames.
    EXPECT_EQ(frames_drawn, (std::vector<int32_t>{3, 2, 2, 1, 1}));
    EXPECT_EQ(items()[0][0], x);
    link_point_at(l, -3, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(100, 100)) << "clamped to the first step";
    link_point_at(l, 40, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(100 + 90 * 135 / 150, 100 + 120 * 135 / 150)) << "and the last";
    // Shown again: the same link, new points; a unit without a fire point from its hex.
    b->fire_x = b->fire_y = 0;
    show_double_laser_link(a, b);
    ASSERT_EQ(laser_link_effects.size(), 1u);
    const auto [bx, by] = centre(20, 10);
    EXPECT_EQ(laser_link_effects[0].points[1].x, bx);
    // A fire point of (0, 0) counts as none. The link's end is then the hex centre raised by 20
    // pixels.
    EXPECT_EQ(laser_link_effects[0].points[1].y, by - 20);
    // Another fog side's link is not shown, and goes when it was.
    your_side = 2;
    show_double_laser_link(a, b);
    EXPECT_TRUE(laser_link_effects.empty());
    your_side = 1;
    show_double_laser_link(a, b);
    ASSERT_EQ(laser_link_effects.size(), 1u);
    // Hiding goes by the units' ids, not by their pointers as showing does.
    laser_link_hooks.hide(a->id, b->id);
    EXPECT_TRUE(laser_link_effects.empty());
    for (int32_t i = 0; i < max_laser_links + 5; ++i) {
        show_double_laser_link(a, b);
        laser_link_effects.back().unit_a = 1000 + i;  // as if each were another pair
    }
    EXPECT_EQ(laser_link_effects.size(), static_cast<size_t>(max_laser_links));
    clear_map_effects_hooks();
}

TEST(LaserLinkPoints, AtMostAHundredTheLastReplaced) {
    tlaserlinkeffect l;
    // The points stand 30 pixels apart. The hundredth lies at 2970, and the 101st, at 3000,
    // overwrites it. Its length is then measured from the 99th at 2940, which gives 60.
    for (int32_t i = 0; i <= max_link_points; ++i) add_link_point(l, i * 30, 0);
    ASSERT_EQ(l.points.size(), static_cast<size_t>(max_link_points));
    EXPECT_EQ(l.points.back().x, 3000) << "the 101st took the last one's place";
    EXPECT_EQ(l.points.back().length, 3000 - 98 * 30);
    EXPECT_EQ(l.points.back().distance, 3000);
    EXPECT_EQ(l.total_steps, 200);
    add_link_point(l, 3000, 40);
    // The step from (2940, 0) to (3000, 40) is the root of 3600 + 1600, about 72.1, cut to 72.
    // Adding it to the replaced point's distance instead would count the last stretch twice.
    EXPECT_EQ(l.points.back().distance, 2940 + 72) << "from the point before the replaced one";
    // A short link has no steps and no pulse.
    tlaserlinkeffect s;
    add_link_point(s, 0, 0);
    add_link_point(s, 10, 0);
    // 10 / 15 gives 0 steps, and asking for step 0 must still yield the first point.
    EXPECT_EQ(s.total_steps, 0);
    int32_t x = -1, y = -1;
    link_point_at(s, 0, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
}

// ---- Flyers and the schedule ----

TEST_F(MapEffects, FlyersStayInTheirAreaAndLeaveStreamTenAlone) {
    const auto streams = random_seeds;
    set_flyer_area({100, 100, 300, 200}, true);
    for (game_tick = 1; game_tick <= 2000; ++game_tick) {
        // A copy is taken before each step, since the step changes the flyers in place. Flyer i
        // may move when game_tick + i is even, so neighbours take turns.
        const auto before = flyers;
        flyers_step();
        for (int32_t i = 0; i < flyer_count; ++i) {
            const tflyer& f = flyers[static_cast<size_t>(i)];
            EXPECT_GE(f.x, 100);
            EXPECT_LT(f.x, 300);
            EXPECT_GE(f.y, 100);
            EXPECT_LT(f.y, 200);
            if ((game_tick + i) % 2 != 0) EXPECT_EQ(f.x, before[static_cast<size_t>(i)].x) << "every second tick";
        }
    }
    // The birds' test pins values drawn from the streams; flyers must draw from none of them, so
    // that decoration cannot shift another part's random numbers.
    EXPECT_EQ(random_seeds, streams);
    set_flyer_area({0, 0, 2000, 2000}, false);
    const auto still = flyers;
    flyers_step();
    EXPECT_EQ(flyers[0].x, still[0].x) << "no stored area, no flight";
}

TEST_F(MapEffects, AGameStartTakesTheMapsValues) {
    map_definitions.bird_count = 7;
    map_definitions.bird_second_kind_percent = 30;
    map_definitions.muchy_rect = {10, 20, 300, 400};
    map_definitions.muchy_rect_on = true;
    pjednotka a = world_.vehicle(10, 10, 0, 1);
    pjednotka b = world_.vehicle(14, 10, 0, 1);
    // The link is set by hand on one unit, with a partner id and a beam, as a loaded world would
    // hold it. begin_map_effects has to find it there, because no show call is made for it.
    a->laser_links[0].partner = b->id;
    a->laser_links[0].beam = new_shape(1);
    your_side = 1;
    begin_map_effects();
    EXPECT_EQ(bird_wanted_count, 7);
    EXPECT_EQ(bird_second_share, 30);
    EXPECT_EQ(birds_in_use, 0);
    EXPECT_EQ(bird_area.right, map_geometry->pixel_bounds.right);
    EXPECT_TRUE(flyer_area_stored);
    EXPECT_EQ(flyer_area.bottom, 400);
    ASSERT_EQ(laser_link_effects.size(), 1u) << "the links the world was read with";
    EXPECT_EQ(laser_link_effects[0].unit_b, b->id);
    // A marker and a sparkle are added so that the clearing has something to remove. It also puts
    // the wanted birds back to 0 and the second kind's share to 50.
    add_click_marker(0, 0, 20, 20, nullptr, 1);
    restore_time_lapse(1, 1, 0, 5);
    clear_map_effects();
    EXPECT_EQ(bird_wanted_count, 0);
    EXPECT_EQ(bird_second_share, 50);
    EXPECT_TRUE(laser_link_effects.empty());
    EXPECT_EQ(click_markers_in_use, 0);
    EXPECT_EQ(time_lapse_count(), 0);
}

// The overlay steps the effects once a tick and draws them in its pass.
TEST_F(MapEffects, TheOverlayStepsAndClearsThem) {
    install_overlay_hooks();
    set_bird_area({0, 0, 800, 600});
    set_bird_params(4, 50);
    overlay_effects_step();
    EXPECT_EQ(birds_in_use, 4);
    add_click_marker(0, 0, 20, 20, nullptr, 1);
    game_start_hooks.close_presentation();
    EXPECT_EQ(birds_in_use, 0);
    EXPECT_EQ(click_markers_in_use, 0);
    // The wanted count is set again so that the zero below comes from the switched-off option and
    // not from a count the closing may have cleared.
    set_bird_params(4, 50);
    effect_options[eo_birds] = false;
    overlay_effects_step();
    EXPECT_EQ(birds_in_use, 0) << "the birds option is off";
    init_effect_options();
    clear_overlay_hooks();
    overlay_register = std::make_unique<TRegBack>();
}

}  // namespace
}  // namespace vnta
