// The drawing of vehicles: facings across north, the tilt and the bump tip, the parts of an
// ordinary vehicle and where its wheels, head, engine, control and turret sit, a chassis frame
// without anchors, the hover's lift and shadows, the carrier's mounts, the Mastodont, the pinned
// bump table, and a golden frame of vehicles turning, tilting and firing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/random_streams.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/draw_people.hpp"
#include "render/draw_turret.hpp"
#include "render/draw_vehicles.hpp"
#include "render/graphics_sets.hpp"
#include "render/object_drawing.hpp"
#include "sim/object_moves.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "world/def_vehicles.hpp"
#include "world/game_globals.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_constants.hpp"

namespace vnta {
namespace {

constexpr uint8_t plain_chassis = 90;   // four wheels
constexpr uint8_t track_chassis = 91;   // two tracks
constexpr uint8_t bare_chassis = 92;    // frames without anchors
constexpr uint8_t hover_chassis = 93;
constexpr uint8_t carrier_chassis = 94;
constexpr uint8_t animal_chassis = 95;
constexpr uint8_t gun = 21;

// Chassis anchors after the hot spot: head, weapon, wheels 1..6, control.
const std::vector<int16_t> chassis_anchors = {2, -14, 3,  0, -10, 6, -9, 2, 1, 9, 2, 1, -9, -4, 1,
                                              9, -4, 1,  0, 0, 0,  0, 0, 0, 4, -6, 2};
const std::vector<int16_t> wheel_anchor = {1, 2, 1};

tpic_frame_source tiny(const std::vector<int16_t>& anchors, int32_t i, char letter = 'Z', bool block = true) {
    tpic_frame_source f;
    f.width = static_cast<uint16_t>(5 + i % 6);
    f.height = static_cast<uint16_t>(3 + (i / 6) % 5);
    f.hot_x = static_cast<int16_t>(-f.width / 2);
    f.hot_y = static_cast<int16_t>(-f.height);
    for (int k = 0; k < f.width * f.height; ++k) {
        tpic_pixel p;
        p.opaque = letter != 'A' || k % 2 == 0;
        p.index = static_cast<uint8_t>(1 + i % 200);
        p.depth = static_cast<uint8_t>(k % 3);
        p.level = 6;
        p.colour = static_cast<uint16_t>(0x001F + 211 * i);
        f.pixels.push_back(p);
    }
    f.anchor_block = block;
    f.anchors = anchors;
    return f;
}

struct Part {
    std::string set;
    int32_t x, y, depth, frame;
    friend bool operator==(const Part&, const Part&) = default;
};

std::ostream& operator<<(std::ostream& o, const Part& p) {
    return o << "{" << p.set << " " << p.x << "," << p.y << " d" << p.depth << " f" << p.frame << "}";
}

class VehicleDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        display_565 = true;
        init_effect_options();
        effect_options[eo_shadows] = true;
        saved_tick_ = game_tick;
        game_tick = 1000;
        animation_frame_counter = 0;
        saved_vehicles_ = std::make_unique<tdefvehicles>(def_vehicles);
        chassis_weapon_sets.resize(def_weapons_last + 1);
        const char* wheel_names[5] = {"", "wheel", "track", "spec", "hover"};
        for (int w = 1; w <= 4; ++w) {
            def_vehicles.wheels[size_t(w)] = {wheel_names[w], w, 10};
            wheel_sets[size_t(w)] = make_set(wheel_names[w], w == 3 ? 36 : 216, wheel_anchor, false);
        }
        const auto chassis = [&](uint8_t c, uint8_t move_class, std::vector<uint8_t> wheels, bool anchors,
                                 uint8_t type = vehicle_type_combined, int frames = 72) {
            tdefchassis& d = def_vehicles.chassis[c];
            d = tdefchassis{};
            d.symbol = "c" + std::to_string(c);
            d.nation = 1;
            d.movement_type = move_class;
            d.vehicle_type = type;
            d.wheel_count = static_cast<int32_t>(wheels.size());
            for (size_t i = 0; i < wheels.size(); ++i) d.wheels[i + 1] = wheels[i];
            d.anim_engine = {0, 2, 1, 3, 4, 4, 4};        // engine 1: cycles of 2 every 4 ticks
            d.anim_control = {0, 1, 36, 0, 0, 0, 1, 5, 1, 1, 1};  // control 2 turns every 5 ticks
            chassis_sets[c] = make_set(d.symbol, frames, anchors ? chassis_anchors : std::vector<int16_t>{}, true,
                                       anchors);
            engine_sets[c][1] = make_set(d.symbol + "e", 216, {}, false);
            control_sets[c][1] = make_set(d.symbol + "k1", 216, {}, false);
            control_sets[c][2] = make_set(d.symbol + "k2", 216, {}, false);
            label(chassis_sets[c].set.get(), "chassis");
            label(chassis_sets[c].companion.get(), "shadow");
            label(engine_sets[c][1].set.get(), "engine");
            label(control_sets[c][1].set.get(), "control");
            label(control_sets[c][2].set.get(), "remote");
        };
        chassis(plain_chassis, 1, {1, 1, 1, 1}, true);
        chassis(track_chassis, 2, {2, 2}, true);
        chassis(bare_chassis, 1, {1, 1, 1, 1}, false);
        chassis(hover_chassis, 7, {4}, true);
        chassis(carrier_chassis, 3, {}, true, vehicle_type_behemoth);
        chassis(animal_chassis, 4, {}, true, vehicle_type_mastodont, 6 * 89);
        // The Mastodont's control set: the seat frames per facing, then the rider's 72 frames.
        control_sets[animal_chassis][1] = make_set("rider", 6 * 89 + 72, chassis_anchors, false);
        label(control_sets[animal_chassis][1].set.get(), "control");
        for (int w = 1; w <= 4; ++w) label(wheel_sets[size_t(w)].set.get(), wheel_names[w]);
        tdefweapon& w = def_vehicles.weapons[gun];
        w = tdefweapon{};
        w.rotate_type = rotate_free;
        weapon_sets[gun] = make_set("gun", 300, {3, -2, 4}, false);
        label(weapon_sets[gun].set.get(), "turret");
        head_ = &person_head_sets[1][2];
        *head_ = make_set("head", 72, {}, false);
        label(head_->set.get(), "head");
        for (int i = 0; i < 256; ++i) vehicle_bumps[size_t(i)] = 0;
    }
    void TearDown() override {
        for (uint8_t c : {plain_chassis, track_chassis, bare_chassis, hover_chassis, carrier_chassis, animal_chassis}) {
            chassis_sets[c] = {};
            engine_sets[c][1] = {};
            control_sets[c][1] = {};
            control_sets[c][2] = {};
        }
        for (auto& s : wheel_sets) s = {};
        weapon_sets[gun] = {};
        *head_ = {};
        def_vehicles = *saved_vehicles_;
        game_tick = saved_tick_;
        animation_frame_counter = 0;
        vehicle_bumps = {};
    }

    tgraphicset make_set(const std::string& name, int frames, const std::vector<int16_t>& anchors, bool shadow,
                         bool block = true) {
        std::vector<tpic_frame_source> f;
        for (int i = 1; i <= frames; ++i) f.push_back(tiny(anchors, i, 'Z', block));
        dir_.write(name + ".gmz", encode_picset('Z', f));
        tgraphicset g;
        g.set = std::make_unique<TPicSet>(name + ".gmz");
        g.palette = std::make_unique<uint16_t[]>(512);
        for (size_t k = 0; k < 512; ++k) g.palette[k] = static_cast<uint16_t>(0x18E3 + 97 * k);
        if (shadow) {
            std::vector<tpic_frame_source> sh;
            for (int i = 1; i <= frames; ++i) sh.push_back(tiny({}, i + 3, 'S'));
            dir_.write(name + ".gms", encode_picset('S', sh));
            g.companion = std::make_unique<TPicSet>(name + ".gms");
        }
        return g;
    }
    void label(const TPicSet* s, const std::string& name) { names_[s] = name; }

    // A vehicle of the chassis at hex (6, 6) facing `dir`, standing.
    void make(tclovek& v, uint8_t chassis, uint8_t dir = 1) {
        const tdefchassis& d = def_vehicles.chassis[chassis];
        v.id = 11;
        v.kind = kind_vehicle;
        v.chassis = chassis;
        v.engine = 1;
        v.control = 3;
        v.weapon = gun;
        v.vehicle_type = d.vehicle_type;
        v.move_class = d.movement_type;
        v.footprint_kind = 3;
        v.x = v.y = 6;
        v.dir = v.from_dir = v.to_dir = dir;
        v.action = 0;
        v.action_duration = 12;
        v.arrival_tick = 0;  // the hover's idle counter, 0 in a created record
        hex_screen_xy_checked(6, 6, v.from_screen_x, v.from_screen_y);
        v.to_screen_x = v.from_screen_x;
        v.to_screen_y = v.from_screen_y;
        uint16_t base = 0x2000;
        for (tpalette16* p : {&v.chassis_palette, &v.engine_palette, &v.control_palette, &v.weapon_palette}) {
            *p = palette(base);
            base = static_cast<uint16_t>(base + 0x0841);
        }
    }
    static tpalette16 palette(uint16_t base) {
        tpalette16 p(new uint16_t[512]);
        for (size_t k = 0; k < 512; ++k) p[k] = static_cast<uint16_t>(base + 97 * k);
        return p;
    }

    std::vector<Part> draw(tclovek& v, TRegPic* into = nullptr) {
        TRegPic pic("clovek ");
        TRegPic* p = into ? into : &pic;
        update_object_anchor(v);  // the tick places the anchor and chassis facing the drawing reads
        draw_vehicle_picture(&v, p);
        std::vector<Part> out;
        for (const auto& part : p->parts)
            out.push_back({names_.count(part->set) ? names_[part->set] : "?", part->x, part->y, part->depth, part->frame});
        return out;
    }
    static size_t count_of(const std::vector<Part>& parts, const std::string& set) {
        size_t n = 0;
        for (const Part& p : parts) n += p.set == set;
        return n;
    }

    test::TempDir dir_{true};
    std::map<const TPicSet*, std::string> names_;
    std::unique_ptr<tdefvehicles> saved_vehicles_;
    tgraphicset* head_ = nullptr;
    int64_t saved_tick_ = 0;
};

// A turn from facing 5 to 0 goes 30, 31, ..., 35, 0, and back from 0 to 5 the other way; the
// driver's head is there at half time.
TEST_F(VehicleDrawing, TurnsAcrossNorthTheShortWay) {
    tclovek v;
    make(v, plain_chassis, 5);
    v.action = 8;
    v.action_duration = 6;
    v.to_dir = 0;
    std::vector<int32_t> seen, heads;
    for (int32_t p = 0; p <= 6; ++p) {
        v.action_progress = p;
        seen.push_back(vehicle_frame(v).chassis_dir36);
        heads.push_back(vehicle_frame(v).driver_dir36);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{30, 31, 32, 33, 34, 35, 0}));
    EXPECT_EQ(heads, (std::vector<int32_t>{30, 32, 34, 0, 0, 0, 0}));
    v.action = 7;
    v.from_dir = 0;
    v.to_dir = 5;
    seen.clear();
    for (int32_t p = 0; p <= 6; ++p) {
        v.action_progress = p;
        seen.push_back(vehicle_frame(v).chassis_dir36);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 35, 34, 33, 32, 31, 30}));
    // Standing, the facing is the from facing; the picture also writes it into the record.
    v.action = 0;
    v.from_dir = 4;
    draw(v);
    EXPECT_EQ(v.chassis_dir36, 24);
}

// The chassis frame: k + 1, the tilt blocks only for the six hex facings.
TEST_F(VehicleDrawing, ChassisFrames) {
    EXPECT_EQ(chassis_frame_of(7, 2), 8);
    EXPECT_EQ(chassis_frame_of(12, 0), 13);
    EXPECT_EQ(chassis_frame_of(12, 1), 37 + 2);
    EXPECT_EQ(chassis_frame_of(30, 3), 37 + 12 + 5);
    EXPECT_EQ(chassis_frame_of(6, -1), 55 + 1);
    EXPECT_EQ(chassis_frame_of(0, -3), 55 + 12);
    EXPECT_EQ(chassis_frame_of(0, 9), 37 + 12);  // a damaged tilt counts as 3
}

// The tilt runs from lean_from to lean_to; on flat ground a wheeled chassis tips one step
// whenever bit 6 of its bump entry is set and the lean is below 3; tracks never tip.
TEST_F(VehicleDrawing, WheeledTipsOnBumpBitSix) {
    set_random_stream_seed(17, 31337);
    init_vehicle_bumps();
    tclovek v;
    make(v, plain_chassis, 0);
    for (int32_t base = 0; base < 256; ++base) {
        v.anim_values[0] = base;
        v.lean = {0, 0, 0};
        const bool bit6 = (vehicle_bumps[size_t(base)] & 0x40) != 0;
        const tvehicleframe f = vehicle_frame(v);
        EXPECT_EQ(f.lean, bit6 ? 1 : 0) << base;
        EXPECT_EQ(f.chassis_frame, bit6 ? 37 : 1) << base;
        EXPECT_EQ(f.wheel_frame, 1) << base;
        v.lean = {0, 3, 3};
        EXPECT_EQ(vehicle_frame(v).lean, 3) << base;
        v.move_class = 2;
        v.lean = {0, 0, 0};
        EXPECT_EQ(vehicle_frame(v).lean, 0) << base;
        v.move_class = 1;
    }
    // Driving from lean 0 to lean 2 in 12 ticks: l = 3p div 12; the chassis lags one step once l
    // leaves 0, the wheels reach the end one step early.
    vehicle_bumps = {};
    v.action = 2;
    v.lean = {0, 0, 2};
    const int32_t expected_lean[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2};
    const int32_t expected_wheels[] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2};
    for (int32_t p = 0; p <= 12; ++p) {
        v.action_progress = p;
        EXPECT_EQ(vehicle_frame(v).lean, expected_lean[p]) << p;
        EXPECT_EQ(vehicle_frame(v).wheel_lean, expected_wheels[p]) << p;
    }
}

// The table a given stream-17 state makes, pinned; and the rule's rates: bits 0..5 flip at
// about 15 %, bits 6 and 7 at about 10 % from one entry to the next.
TEST_F(VehicleDrawing, BumpTableIsPinnedForASeed) {
    set_random_stream_seed(17, 2026);
    init_vehicle_bumps();
    const std::vector<uint8_t> first(vehicle_bumps.begin(), vehicle_bumps.begin() + 8);
    EXPECT_EQ(first, (std::vector<uint8_t>{155, 155, 155, 137, 137, 136, 168, 168}));
    uint32_t sum = 0;
    for (uint8_t b : vehicle_bumps) sum = sum * 31 + b;
    EXPECT_EQ(sum, 2737922589u);
    std::array<int32_t, 8> flips{};
    for (size_t i = 1; i < 256; ++i)
        for (int bit = 0; bit < 8; ++bit) flips[size_t(bit)] += ((vehicle_bumps[i] ^ vehicle_bumps[i - 1]) >> bit) & 1;
    for (int bit = 0; bit < 8; ++bit) {
        EXPECT_GT(flips[size_t(bit)], bit < 6 ? 20 : 10) << bit;
        EXPECT_LT(flips[size_t(bit)], bit < 6 ? 60 : 45) << bit;
    }
    // Stream 17 only: the synced streams are left alone.
    set_random_stream_seed(4, 5);
    const int32_t next4 = random_stream_4(1000);
    set_random_stream_seed(4, 5);
    init_vehicle_bumps();
    EXPECT_EQ(random_stream_4(1000), next4);
}

// An ordinary vehicle: shadow, wheels at their anchors (the wheel's own anchor meeting the
// chassis's), chassis, the driver's head, engine, control and turret, in that order.
TEST_F(VehicleDrawing, PartsOfAnOrdinaryVehicle) {
    tclovek v, driver;
    make(v, plain_chassis, 1);
    driver.sex = 1;
    driver.color_digit = 2;
    v.driver = &driver;
    v.control = 1;
    const int32_t x = v.from_screen_x, y = v.from_screen_y, C = 7;
    const std::vector<Part> parts = draw(v);
    const std::vector<Part> expected = {
        {"shadow", x, y, 36, C},
        {"wheel", x - 9 - 1, y + 2 - 2, 34 + 1 - 1, C},
        {"wheel", x + 9 - 1, y + 2 - 2, 34, C},
        {"wheel", x - 9 - 1, y - 4 - 2, 34, C},
        {"wheel", x + 9 - 1, y - 4 - 2, 34, C},
        {"chassis", x, y, 34, C},
        {"head", x + 2, y - 14, 37, C},
        {"engine", x, y, 34, C + int32_t(((1000 + 11 + 1) / 4) % 2) * 72},
        {"control", x, y, 34, C},
        {"turret", x, y - 10, 40, 1},  // free: the aim 0 + 1
    };
    EXPECT_EQ(parts, expected);
    EXPECT_EQ(v.screen_x, x);
    EXPECT_EQ(v.fire_x, x + 3);  // the turret's first anchor
    EXPECT_EQ(v.fire_y, y - 10 - 2);
    EXPECT_EQ(v.fire_depth, 40 + 4);
    // Tracks run through three phases of 72 frames while driving.
    tclovek t;
    make(t, track_chassis, 0);
    t.action = 2;
    t.action_progress = 5;  // round(5 / 12 * 9) = 4 -> phase 1
    t.lean = {0, 0, 0};
    const std::vector<Part> tp = draw(t);
    ASSERT_EQ(count_of(tp, "track"), 2u);
    EXPECT_EQ(tp[1].frame, 1 + 72);
    // A bump bit lifts its wheel by a pixel.
    vehicle_bumps[0] = 0b10;
    t.action = 0;
    const std::vector<Part> bumped = draw(t);
    EXPECT_EQ(bumped[2].y, tp[2].y + 1);
}

// The remote control's turning part sits at the control anchor and stands at frame 1 without a
// remote driver.
TEST_F(VehicleDrawing, RemoteControlTurnsOnlyWhenOperated) {
    tclovek v;
    make(v, plain_chassis, 0);
    v.control = 2;
    const std::vector<Part> parts = draw(v);
    bool found = false;
    for (const Part& p : parts)
        if (p.set == "remote") {
            found = true;
            EXPECT_EQ(p.frame, 1);
            EXPECT_EQ(p.x, v.from_screen_x + 4);
            EXPECT_EQ(p.depth, 36);
        }
    EXPECT_TRUE(found);
}

// A chassis frame without an anchor table: the picture stays empty but is still swapped and
// compared by the object pass.
TEST_F(VehicleDrawing, AnchorlessChassisGivesAnEmptyPicture) {
    install_object_drawing_hooks();
    view = tview{0, 0, 640, 480, 640, 480};
    tclovek v;
    make(v, bare_chassis, 0);
    draw_vehicle_object(&v, object_visible);
    TRegPic* first = v.picture;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Count(), 0);
    draw_vehicle_object(&v, object_visible);
    EXPECT_EQ(v.old_picture, first);
    EXPECT_EQ(v.picture->Count(), 0);
    EXPECT_FALSE(v.picture->changed);  // equal to the one before
    free_object_pictures(v.picture, v.old_picture);
    clear_object_drawing_hooks();
}

// A hover vehicle at rest has no lift: its ground shadow and its shadow lie at its point; while
// rising (action 12) it lifts by 16p/n and its ground shadow slides.
TEST_F(VehicleDrawing, HoverLiftAndShadows) {
    tclovek v;
    make(v, hover_chassis, 0);
    const int32_t x = v.from_screen_x, y = v.from_screen_y;
    std::vector<Part> parts = draw(v);
    ASSERT_GE(parts.size(), 4u);
    EXPECT_EQ(parts[0], (Part{"shadow", x, y, 36, 1}));
    EXPECT_EQ(parts[1], (Part{"shadow", x, y, 36, 1}));
    EXPECT_EQ(parts[2], (Part{"hover", x - 9 - 1, y + 2 - 2, 34, 1}));  // not moving: frame W
    // The remote-contact counter (`amount`) is no idle counter: still at rest.
    v.amount = 20;
    EXPECT_EQ(draw(v)[0], (Part{"shadow", x, y, 36, 1}));
    // Hovering idle (the third ANIM_STATES value 20): L = round(sin(pi / 2) * 2) + 16 = 18, R = 9.
    v.arrival_tick = 20;
    parts = draw(v);
    EXPECT_EQ(parts[0], (Part{"shadow", x + 5, y - 2, 36 + 27, 1}));
    EXPECT_EQ(parts[1], (Part{"shadow", x, y - 18, 34 + 9 + 2, 1}));
    v.arrival_tick = 0;
    v.action = 12;
    v.action_progress = 6;  // L = 8, R = 4
    parts = draw(v);
    EXPECT_EQ(parts[0], (Part{"shadow", x + 2, y - 1, 36 + 12, 1}));
    EXPECT_EQ(parts[1], (Part{"shadow", x, y - 8, 40, 1}));
    animation_frame_counter = 2;
    EXPECT_EQ(draw(v)[2].frame, 1 + 2 * 72);  // moving: the blades run
}

// The carrier: an empty mount slot is skipped, the others get their weapon's turret at their
// triple, turned with the carrier.
TEST_F(VehicleDrawing, CarrierWithAnEmptyMountDrawsTheOthers) {
    tclovek b;
    make(b, carrier_chassis, 2);
    b.weapon = 0;
    std::vector<std::unique_ptr<tclovek>> mounts;
    for (size_t m = 1; m <= 8; ++m) {
        if (m == 3) continue;
        auto u = std::make_unique<tclovek>();
        u->kind = kind_vehicle;
        u->weapon = gun;
        u->specs[0] = static_cast<int8_t>(m);
        b.parts[m] = u.get();
        mounts.push_back(std::move(u));
    }
    const std::vector<Part> parts = draw(b);
    EXPECT_EQ(count_of(parts, "turret"), 7u);
    EXPECT_EQ(parts[0], (Part{"shadow", b.from_screen_x, b.from_screen_y, 34, 13}));
    EXPECT_EQ(parts[1], (Part{"chassis", b.from_screen_x, b.from_screen_y - 5, 37, 13}));
    EXPECT_EQ(b.parts[1]->chassis_dir36, 12 + 1);
    EXPECT_EQ(b.parts[8]->chassis_dir36, 12 + 8);
    // Slot 1 at triple 1 (the weapon anchor of an ordinary chassis), slot 8 at the lifted point.
    EXPECT_EQ(parts[2], (Part{"turret", b.from_screen_x, b.from_screen_y - 5 - 10, 6 + 37, parts[2].frame}));
    EXPECT_EQ(parts.back().x, b.from_screen_x);
    EXPECT_EQ(parts.back().y, b.from_screen_y - 5);
}

// The Mastodont: 89 frames a facing, its sequences by action, the rider's seat and head, and the
// dying frames at the hex behind.
TEST_F(VehicleDrawing, MastodontFramesAndRider) {
    tclovek m, rider;
    make(m, animal_chassis, 2);
    m.control = 1;
    rider.sex = 1;
    rider.color_digit = 2;
    rider.aim_dir = 7;
    m.driver = &rider;
    std::vector<Part> parts = draw(m);
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[1], (Part{"chassis", m.from_screen_x, m.from_screen_y, 32, 2 * 89 + 1}));
    EXPECT_EQ(parts[2], (Part{"control", m.from_screen_x, m.from_screen_y, 34, 2 * 89 + 1}));
    // The seat is the control frame's first triple (2, -14, 3); the rider frame 7 + 535.
    EXPECT_EQ(parts[3], (Part{"control", m.from_screen_x + 2, m.from_screen_y - 14, 37, 7 + 535}));
    EXPECT_EQ(parts[4].set, "head");
    EXPECT_EQ(parts[4].frame, 8);
    m.dying = 10;  // 74 + min(15, 9 div 3 + 1)
    m.move_step = 1;
    parts = draw(m);
    int32_t bx = 0, by = 0;
    hex_screen_xy_checked(5, 6, bx, by);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1], (Part{"chassis", bx, by, 32, 2 * 89 + 78}));
}

// Vehicles turning, tilting, driving, firing and hovering, drawn into one layer.
TEST_F(VehicleDrawing, GoldenFrame) {
    def_vehicles.weapons[gun].has_attack = true;
    def_vehicles.weapons[gun].attack.anim = {0, 1, 2, 1};
    def_vehicles.fire_symbols[1] = "vflash";
    {
        std::vector<tpic_frame_source> flashes;
        for (int i = 1; i <= 120; ++i) flashes.push_back(tiny({}, i, 'A'));
        dir_.write("vflash.gmz", encode_picset('A', flashes));
        shared_sets["efects\\fires\\vflash"].set = std::make_unique<TPicSet>("vflash.gmz");
    }
    auto layer = create_layer_zbuffer(360, 160, "vehicles");
    clear_layer(layer.get(), 0x2104);
    clear_layer_zbuffer(layer.get(), 0);
    view = tview{0, 0, 360, 160, 360, 160};
    struct Pose {
        uint8_t chassis;
        int32_t action, progress;
        uint8_t from, to;
        int8_t lean_from, lean_to;
        int8_t firing;
    };
    const Pose poses[] = {
        {plain_chassis, 8, 3, 5, 0, 0, 0, 0},   {plain_chassis, 2, 6, 1, 1, 0, 2, 0},
        {track_chassis, 5, 9, 3, 3, -2, 0, 0},  {track_chassis, 0, 0, 4, 4, 0, 0, 1},
        {plain_chassis, 0, 0, 2, 2, 3, 3, 2},   {hover_chassis, 12, 8, 0, 0, 0, 0, 0},
        {hover_chassis, 0, 0, 1, 1, 0, 0, 0},   {carrier_chassis, 0, 0, 3, 3, 0, 0, 0},
    };
    std::vector<std::unique_ptr<tclovek>> keep;
    int32_t n = 0;
    for (const Pose& p : poses) {
        auto v = std::make_unique<tclovek>();
        make(*v, p.chassis, p.from);
        v->to_dir = p.to;
        v->action = p.action;
        v->action_progress = p.progress;
        v->lean = {0, p.lean_from, p.lean_to};
        v->attack_anim = p.firing;
        v->aim_dir = static_cast<int8_t>(5 * n);
        const int32_t px = 30 + (n % 4) * 85, py = 60 + (n / 4) * 70;
        v->from_screen_x = v->to_screen_x = px;
        v->from_screen_y = v->to_screen_y = py;
        TRegPic pic("clovek ");
        update_object_anchor(*v);
        draw_vehicle_picture(v.get(), &pic);
        EXPECT_GT(pic.Count(), 0) << n;
        pic.DrawTo(layer.get(), view.x, view.y);
        keep.push_back(std::move(v));
        ++n;
    }
    shared_sets.clear();
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "vehicles_posed", test::golden_image_of(*layer, true)));
}

}  // namespace
}  // namespace vnta
