// The drawing of weapon turrets: the frame by rotate type, discharge and chassis tilt, the turning
// test, recoil and its table, the fire point from the frame's first anchor, and the flashes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/draw_people.hpp"
#include "render/draw_turret.hpp"
#include "render/graphics_sets.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "world/def_vehicles.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

// The fixture overwrites this slot of def_vehicles.weapons and weapon_sets, then restores the
// definition and empties the set.
constexpr int32_t weapon_no = 20;

// Frame i: a block whose size and colour follow the number.
tpic_frame_source tiny(std::vector<int16_t> anchors, int32_t i = 1, char letter = 'Z') {
    // Sizes run from 4 x 3 to 8 x 6 and the hot point is half the size back, so a frame is centred
    // on its position. Frame 7 is 6 x 4 with its hot point at (-3, -2). The index stays within 1
    // to 220, and the colour wraps at 16 bits for the higher numbers.
    tpic_frame_source f;
    f.width = static_cast<uint16_t>(4 + i % 5);
    f.height = static_cast<uint16_t>(3 + (i / 5) % 4);
    f.hot_x = static_cast<int16_t>(-f.width / 2);
    f.hot_y = static_cast<int16_t>(-f.height / 2);
    for (int k = 0; k < f.width * f.height; ++k) {
        tpic_pixel p;
        p.opaque = true;
        p.index = static_cast<uint8_t>(1 + i % 220);
        p.depth = 2;
        p.level = letter == 'A' ? 5 : 8;
        p.colour = static_cast<uint16_t>(0xF800 + 37 * i);
        f.pixels.push_back(p);
    }
    f.anchors = std::move(anchors);
    return f;
}

class TurretDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        display_565 = true;
        init_effect_options();
        // The definitions, the fire symbols and the tick are globals, so they are copied before
        // being changed and put back in TearDown. The vehicle is a member and starts new for each
        // test.
        saved_weapon_ = def_vehicles.weapons[weapon_no];
        saved_symbols_ = def_vehicles.fire_symbols;
        saved_tick_ = game_tick;
        game_tick = 1000;
        animation_frame_counter = 0;
        // 648 frames with two barrel triples each; frame 7 has none.
        std::vector<tpic_frame_source> frames;
        // Anchors come in threes: x, y and depth relative to the turret. The first two triples are
        // the barrels t1 and t2; the spinning weapon picks among the first six. 648 frames are
        // three blocks of 216, the resting one and two that firing can switch to.
        for (int i = 1; i <= 648; ++i)
            frames.push_back(i == 7 ? tiny({}, i) : tiny({10, -4, 6, 14, -2, 8, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8}, i));
        dir_.write("turret.gmz", encode_picset('Z', frames));
        weapon_sets[weapon_no].set = std::make_unique<TPicSet>("turret.gmz");
        std::vector<tpic_frame_source> flashes;
        for (int i = 1; i <= 120; ++i) flashes.push_back(tiny({}, i, 'A'));
        dir_.write("flash.gmz", encode_picset('A', flashes));
        // The attack names a flash set by number, fire_symbols turns the number into a name, and
        // the shared set is found under that name with its folder in front. Both entries are
        // needed for a flash to be drawn.
        def_vehicles.fire_symbols[2] = "flash";
        shared_sets["efects\\fires\\flash"].set = std::make_unique<TPicSet>("flash.gmz");
        tdefweapon& w = def_vehicles.weapons[weapon_no];
        w = tdefweapon{};
        w.rotate_type = rotate_free;
        w.has_attack = true;
        w.attack.anim = {0, 1, 2, 2};  // one flash, kind 2, flash set 2
        vehicle.kind = kind_vehicle;
        // Control 3 lets the turret turn without a driver, so the frame tests need no crew.
        vehicle.control = 3;
        vehicle.chassis_dir36 = 10;
    }
    void TearDown() override {
        weapon_sets[weapon_no] = {};
        shared_sets.clear();
        def_vehicles.weapons[weapon_no] = saved_weapon_;
        def_vehicles.fire_symbols = saved_symbols_;
        game_tick = saved_tick_;
        animation_frame_counter = 0;
    }
    tdefweapon& weapon() { return def_vehicles.weapons[weapon_no]; }
    // turret_frame fills two values; only the frame number is returned here, and -1 means that
    // there is none.
    int32_t frame_of(int32_t base = 1, int32_t offset = 0) {
        int32_t T = 0, R = 0;
        turret_frame(vehicle, weapon_no, base, offset, T, R);
        return T;
    }

    test::TempDir dir_{true};
    tclovek vehicle;
    tdefweapon saved_weapon_;
    std::array<std::string, fire_symbols_last + 1> saved_symbols_;
    int64_t saved_tick_ = 0;
};

TEST_F(TurretDrawing, RecoilTable) {
    const trecoiltable& r = recoil_offsets();
    // i = 0: a = 30 degrees; sin 0.5 rounds to even 0, cos 0.87 to 1. i = 9: a = 120 degrees.
    EXPECT_EQ(r.dx[1][0], 0);
    EXPECT_EQ(r.dy[1][0], 1);
    EXPECT_EQ(r.dx[1][9], -1);
    EXPECT_EQ(r.dy[1][9], 0);  // cos -0.5 rounds to even 0
    // The angle is 30 degrees plus 10 per index. The scaling comes before the rounding: 2 * 0.5 is
    // exactly 1 and gives -1, while 1 * 0.5 gave 0, and 2 * 0.87 = 1.73 gives 2. At index 27 the
    // angle is 300 degrees, where the sine is negative and turns dx positive.
    EXPECT_EQ(r.dx[2][0], -1);
    EXPECT_EQ(r.dy[2][0], 2);
    EXPECT_EQ(r.dx[1][27], 1);
    EXPECT_EQ(r.dy[1][27], 0);
}

TEST_F(TurretDrawing, FrameByRotateType) {
    struct Case {
        const char* what;
        uint8_t rotate, discharge;
        int32_t base, offset, aim, firing, counter;
        uint8_t kind = kind_vehicle;
        int32_t frame;
    };
    const Case cases[] = {
        {"firm takes the chassis frame", rotate_firm, 0, 17, 0, 5, 0, 0, kind_vehicle, 17},
        {"limited, facing 10 with wd 30", rotate_limited, 0, 1, 0, 30, 0, 0, kind_vehicle, 5},
        {"limited on a building", rotate_limited, 0, 1, 0, 30, 0, 0, kind_building, 31},
        {"limited on a tilted chassis", rotate_limited, 0, 40, 0, 3, 0, 0, kind_vehicle, 3 * 5 + 39 + 3},
        {"R2 firing, odd counter", rotate_limited, discharge_r2, 1, 0, 30, 3, 1, kind_vehicle, 5 + 216},
        {"R2 firing, even counter", rotate_limited, discharge_r2, 1, 0, 30, 3, 2, kind_vehicle, 5},
        {"R3 firing, counter mod 3 = 0", rotate_limited, discharge_r3, 1, 0, 30, 3, 3, kind_vehicle, 5 + 216},
        {"R3 firing, counter mod 3 = 1", rotate_limited, discharge_r3, 1, 0, 30, 3, 4, kind_vehicle, 5 + 432},
        {"R3 firing, counter mod 3 = 2", rotate_limited, discharge_r3, 1, 0, 30, 3, 5, kind_vehicle, 5},
        {"free", rotate_free, 0, 1, 2, 30, 0, 0, kind_vehicle, 33},
        {"free, offset wraps", rotate_free, 0, 1, -3, 1, 0, 0, kind_vehicle, 35},
        {"free on a tilt of j 1 stays level", rotate_free, 0, 38, 0, 4, 0, 0, kind_vehicle, 5},
        {"free on a tilt block: k 1, j 2", rotate_free, 0, 44, 0, 4, 0, 0, kind_vehicle, 4 + 73 + 36},
        {"free beyond 54: k + 3", rotate_free, 0, 62, 0, 4, 0, 0, kind_vehicle, 4 + 73 + 36 * 4},
        {"free beyond 54, j 1 stays level", rotate_free, 0, 56, 0, 4, 0, 0, kind_vehicle, 5},
        {"free gyro, no offset", rotate_free_gyro, 0, 1, 0, 7, 0, 0, kind_vehicle, 8},
        {"free gyro, offset", rotate_free_gyro, 0, 1, 35, 7, 0, 0, kind_vehicle, 7},
        {"rotate turns by the tick", rotate_rotate, 0, 1, 0, 0, 0, 0, kind_vehicle, (1000 / 2) % 36 + 1},
        {"bulldozer has no turret frame", rotate_bulldozer, 0, 1, 0, 0, 0, 0, kind_vehicle, -1},
        {"head", rotate_head, 0, 1, 0, 0, 0, 0, kind_vehicle, -1},
    };
    // The chassis faces 10 throughout. A limited turret on a vehicle adds that to its aim: 30 + 10
    // wraps to 4, frame 5, while on a building 30 alone gives 31. Free turrets ignore the chassis
    // and add the offset modulo 36: 1 - 3 wraps to 34, frame 35.
    for (const Case& c : cases) {
        weapon().rotate_type = c.rotate;
        weapon().discharge_type = c.discharge;
        vehicle.kind = c.kind;
        vehicle.aim_dir = static_cast<int8_t>(c.aim);
        vehicle.attack_anim = static_cast<int8_t>(c.firing);
        // The firing block follows the global counter and not the shot's own progress: R2 adds 216
        // on odd counts; R3 goes through 216, 432 and 0.
        animation_frame_counter = c.counter;
        EXPECT_EQ(frame_of(c.base, c.offset), c.frame) << c.what;
    }
    // An R3 weapon that does not fire never shows its firing frames.
    weapon().rotate_type = rotate_limited;
    weapon().discharge_type = discharge_r3;
    vehicle.kind = kind_vehicle;
    vehicle.attack_anim = 0;
    // Six counts pass twice through the cycle of three, for every aim. Any block added would push
    // the frame above 36.
    for (int32_t counter = 0; counter < 6; ++counter) {
        animation_frame_counter = counter;
        for (int32_t aim = 0; aim < 36; ++aim) {
            vehicle.aim_dir = static_cast<int8_t>(aim);
            EXPECT_LE(frame_of(), 36);
        }
    }
}

TEST_F(TurretDrawing, RotateTurnsOnlyWithItsCrew) {
    weapon().rotate_type = rotate_rotate;
    tclovek driver;
    struct Case {
        uint8_t control;
        bool driver, remote;
        bool turns;
    };
    // Control 1 needs the driver and control 2 the remote driver, where an ordinary driver does
    // not help; control 3 needs neither.
    for (const Case c : {Case{1, false, false, false}, Case{1, true, false, true}, Case{2, true, false, false},
                         Case{2, false, true, true}, Case{3, false, false, true}}) {
        vehicle.control = c.control;
        vehicle.driver = c.driver ? &driver : nullptr;
        vehicle.remote_driver = c.remote ? &driver : nullptr;
        EXPECT_EQ(turret_turns(vehicle), c.turns) << int(c.control);
        // At tick 1000 a turning turret shows 500 mod 36 + 1 = 33. One that stands still falls
        // back to frame 1.
        EXPECT_EQ(frame_of(), c.turns ? (1000 / 2) % 36 + 1 : 1) << int(c.control);
    }
}

TEST_F(TurretDrawing, PartsFirePointRecoilAndFlashes) {
    vehicle.aim_dir = 8;
    vehicle.chassis_dir36 = 0;
    vehicle.attack_anim = 1;
    // Recoil (kind 2, firing 1): the turret moves by the table at R = 8; one flash at t1.
    {
        TRegPic pic("t");
        draw_turret(&pic, 100, 50, 0, nullptr, 1, 1, weapon_no, vehicle, 40);
        ASSERT_EQ(pic.Count(), 2);
        // Index 8 is 110 degrees, where the table has -1 and 0, so the turret is drawn at (99, 50)
        // in place of (100, 50).
        EXPECT_EQ(pic.parts[0]->x, 100 + recoil_offsets().dx[1][8]);
        EXPECT_EQ(pic.parts[0]->y, 50 + recoil_offsets().dy[1][8]);
        EXPECT_EQ(pic.parts[0]->frame, 9);
        // The first triple (10, -4, 6) is added to the point and depth passed in: 110, 46 and 6 +
        // 40 = 46. The flash uses the same point but holds its depth negated.
        EXPECT_EQ(vehicle.fire_x, 110);  // from the unrecoiled point
        EXPECT_EQ(vehicle.fire_y, 46);
        EXPECT_EQ(vehicle.fire_depth, 46);
        EXPECT_EQ(vehicle.screen_pos_tick, 1000);
        EXPECT_EQ(pic.parts[1]->x, 110);
        EXPECT_EQ(pic.parts[1]->depth, -46);
        EXPECT_EQ(pic.parts[1]->frame, 8 + 37);
    }
    // Three flashes: t1, the truncated midpoint, t2.
    weapon().attack.anim[1] = 3;
    {
        TRegPic pic("t");
        draw_turret(&pic, 100, 50, 0, nullptr, 1, 1, weapon_no, vehicle, 40);
        ASSERT_EQ(pic.Count(), 4);
        EXPECT_EQ(pic.parts[2]->x, 100 + (10 + 14) / 2);
        EXPECT_EQ(pic.parts[2]->y, 50 + (-4 - 2) / 2);
        EXPECT_EQ(pic.parts[2]->depth, -((6 + 8) / 2 + 40));
        EXPECT_EQ(pic.parts[3]->x, 114);
    }
    // Spinning barrels: triple (tick div 2) mod 6 + 1 is t1; no recoil for kind 3.
    weapon().discharge_type = discharge_k6;
    // The second number is again one flash and the third now selects kind 6. The shot is still at
    // 1, as before, but the turret stays at x 100.
    weapon().attack.anim = {0, 1, 6, 2};
    game_tick = 2 * 3;  // triple 4: (5, 5, 5)
    {
        TRegPic pic("t");
        draw_turret(&pic, 100, 50, 0, nullptr, 1, 1, weapon_no, vehicle, 40);
        ASSERT_EQ(pic.Count(), 2);
        EXPECT_EQ(pic.parts[0]->x, 100);
        EXPECT_EQ(pic.parts[1]->x, 105);
        EXPECT_EQ(pic.parts[1]->frame, 1);  // kind 6, counter 1
    }
    // A frame without anchors: the fire point is the turret's own point and depth.
    vehicle.aim_dir = 6;
    vehicle.attack_anim = 0;
    {
        TRegPic pic("t");
        draw_turret(&pic, 100, 50, 0, nullptr, 1, 1, weapon_no, vehicle, 40);
        ASSERT_EQ(pic.Count(), 1);
        EXPECT_EQ(pic.parts[0]->frame, 7);
        EXPECT_EQ(vehicle.fire_x, 100);
        EXPECT_EQ(vehicle.fire_y, 50);
        EXPECT_EQ(vehicle.fire_depth, 40);
    }
}

TEST_F(TurretDrawing, WeaponsBelowTwoAddNothing) {
    // Numbers below 2 and 201 above the range are turned away before anything is written. The
    // vehicle's tick and fire point start from marker values to show that they stay untouched.
    for (int32_t w : {0, 1, -3, 201}) {
        TRegPic pic("t");
        vehicle.screen_pos_tick = 5;
        vehicle.fire_x = 77;
        draw_turret(&pic, 100, 50, 0, nullptr, 1, 1, w, vehicle, 40);
        EXPECT_EQ(pic.Count(), 0) << w;
        EXPECT_EQ(vehicle.screen_pos_tick, 5) << w;
        EXPECT_EQ(vehicle.fire_x, 77) << w;
    }
    // A weapon without its turret set sets the tick but adds nothing.
    weapon_sets[weapon_no] = {};
    TRegPic pic("t");
    draw_turret(&pic, 100, 50, 0, nullptr, 1, 1, weapon_no, vehicle, 40);
    EXPECT_EQ(pic.Count(), 0);
    EXPECT_EQ(vehicle.screen_pos_tick, 1000);
}

// A firing turret of each rotate type, drawn through a registered picture into a layer.
TEST_F(TurretDrawing, GoldenFiringTurrets) {
    auto layer = create_layer_zbuffer(220, 50, "turrets");
    clear_layer(layer.get(), 0x2104);
    clear_layer_zbuffer(layer.get(), 0);
    std::vector<uint16_t> palette(512);
    for (size_t k = 0; k < 512; ++k) palette[k] = static_cast<uint16_t>(0x0410 + 173 * k);
    struct Case {
        uint8_t rotate, discharge, a0, a1;
        int32_t firing;
    };
    const Case cases[] = {
        {rotate_firm, 0, 1, 2, 1},          {rotate_limited, discharge_r2, 2, 2, 2},
        {rotate_limited, discharge_r3, 3, 2, 8}, {rotate_free, 0, 1, 1, 3},
        {rotate_free, discharge_k6, 1, 6, 4},   {rotate_free_gyro, 0, 2, 4, 11},
        {rotate_rotate, 0, 1, 2, 1},
    };
    // Count 3 is odd and divisible by three, so the R2 and the R3 turret both show their first
    // firing block.
    animation_frame_counter = 3;
    int32_t x = 16;
    for (const Case& c : cases) {
        weapon().rotate_type = c.rotate;
        weapon().discharge_type = c.discharge;
        // The numbers are the count of flashes, their kind and the flash set, which stays 2 for
        // all. The one weapon slot is redefined for each turret, so each must be built and drawn
        // before the next.
        weapon().attack.anim = {0, c.a0, c.a1, 2};
        // The aim follows from the position, which gives every turret another direction: 16, 9, 2,
        // 31, 24, 17 and 10.
        vehicle.aim_dir = static_cast<int8_t>(x % 36);
        vehicle.attack_anim = static_cast<int8_t>(c.firing);
        TRegPic pic("t");
        draw_turret(&pic, x, 25, 1, palette.data(), 12, 1, weapon_no, vehicle, 40);
        // Every row is firing, so at least the turret and one flash must be there; otherwise the
        // image would pin an incomplete picture.
        EXPECT_GE(pic.Count(), 2) << int(c.rotate);
        // The parts already hold layer positions, so the picture is drawn at offset zero. Seven
        // turrets 29 apart reach x 190 of the 220.
        pic.DrawTo(layer.get(), 0, 0);
        x += 29;
    }
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "turrets_firing", test::golden_image_of(*layer, true)));
}

}  // namespace
}  // namespace vnta
