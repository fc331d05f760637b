// The drawing of people and animals: the frame and facing of every action family, aiming, the
// parts and their anchors (with the log lines of missing anchors), ripples, the dying corpse, the
// muzzle flash and back blast, the animal variants, the placeholder, damaged values from saves, and
// that drawing leaves the saved fields alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/log_channels.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/draw_people.hpp"
#include "render/graphics_sets.hpp"
#include "render/object_drawing.hpp"
#include "render/terrain_sectors.hpp"
#include "sim/object_moves.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "world/def_people.hpp"
#include "world/def_vehicles.hpp"
#include "world/game_globals.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

// A set holds its six facings one after another, counted from frame 1, so frame n of facing f is
// number f * count + n. Frame 13 of facing 2 of the soldier is 2 * 88 + 13 = 189.
constexpr int32_t soldier_frames = 88;  // frames of one facing of the test soldier
constexpr int32_t animal_frames = 100;
// Frame 28 of facing 5, number 5 * 88 + 28 = 468, is the one soldier frame built without anchors.
// It is what a soldier of facing 5 shows when aiming straight on, which the log test relies on.
// The log lines count from 0 and call it 467.
constexpr int32_t anchorless_frame = 28 + 5 * soldier_frames;
// Each anchor is an x, y and depth offset from the point where the body is drawn. With a base
// depth of 32 the head lands at x + 1, y - 20 and depth 37.
constexpr int16_t head_anchor[3] = {1, -20, 5};
constexpr int16_t shot_anchor[3] = {8, -10, 4};
constexpr int16_t flash_anchor[3] = {-6, -8, 3};

// Frame i: a block whose size and colour follow the number, so a golden frame sees which frame
// was drawn.
tpic_frame_source tiny(bool anchors, int32_t i, char letter = 'Z') {
    tpic_frame_source f;
    // Widths run from 3 to 6 and heights from 3 to 7, and the hot point sits at the bottom centre.
    // Frame 6 is 5 wide and 4 high with its hot point at (-2, -4), since the division rounds
    // towards zero.
    f.width = static_cast<uint16_t>(3 + i % 4);
    f.height = static_cast<uint16_t>(3 + (i / 4) % 5);
    f.hot_x = static_cast<int16_t>(-f.width / 2);
    f.hot_y = static_cast<int16_t>(-f.height);
    for (int k = 0; k < f.width * f.height; ++k) {
        tpic_pixel p;
        // Letter 'A' leaves every second pixel transparent, so pictures with see-through parts are
        // drawn as well as solid blocks.
        p.opaque = letter != 'A' || k % 2 == 0;
        // The index runs from 1 to 200 and so stays clear of entry 0. Frames 200 apart share an
        // index but still differ in their direct colour.
        p.index = static_cast<uint8_t>(1 + i % 200);
        p.depth = static_cast<uint8_t>(k % 3);
        p.level = 6;
        p.colour = static_cast<uint16_t>(0x07E0 + 97 * i);
        f.pixels.push_back(p);
    }
    if (anchors) {
        // The order head, shot, flash is part of the format these tests rely on: swapping two of
        // them would move the head or a flash to the wrong point. A frame with anchors carries
        // nine values, one without carries an empty list.
        for (const int16_t* t : {head_anchor, shot_anchor, flash_anchor}) f.anchors.insert(f.anchors.end(), t, t + 3);
    }
    return f;
}

// One drawn part with its picture set replaced by a readable label. The defaulted comparison
// checks all five fields, so a whole drawing can be compared with a list, order included.
struct Part {
    std::string set;
    int32_t x, y, depth, frame;
    friend bool operator==(const Part&, const Part&) = default;
};

// gtest uses this operator to print a part when a comparison fails, for example {head 101,80 d37
// f7}.
std::ostream& operator<<(std::ostream& o, const Part& p) {
    return o << "{" << p.set << " " << p.x << "," << p.y << " d" << p.depth << " f" << p.frame << "}";
}

std::string read_graphics_log() {
    // Lines may still sit in the log's buffer, so they are flushed before the file is opened;
    // otherwise a search could miss a line that was just written.
    log_flush_all();
    std::ifstream in(log_file_path(log_channel_graphics), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fixture with one soldier class, six animal classes and the shared effect pictures, all built
// from tiny frames in a temporary directory. The picture sets and class definitions are globals,
// so SetUp fills them and TearDown empties or restores them. Tests prepare a person with
// soldier(), change a few fields, and compare the parts that draw() returns.
class PersonDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        log_switch = true;
        log_init();
        display_565 = true;
        init_effect_options();
        effect_options[eo_shadows] = true;
        saved_tick_ = game_tick;
        game_tick = 1000;
        animation_frame_counter = 0;
        // The definitions are copied before the first class is changed, since TearDown puts this
        // copy back whole. Moving the copy below the next lines would leak the test classes into
        // later tests.
        saved_human_ = std::make_unique<tdefhuman>(def_human);
        saved_symbols_ = def_vehicles.fire_symbols;
        tdefclass& soldier = def_human.classes[1];
        soldier.class_type = 1;
        soldier.anim_count = soldier_frames;
        soldier.attack_count = 1;
        // The third value is the weapon kind and the fourth the number of the flash set. Tests
        // overwrite them: {0, 1, 4, 2} gives a kind 4 weapon that fires with flash set 2.
        soldier.attacks[1].anim = {0, 1, 1, 1};
        for (int c : {13, 14, 18, 19, 20, 21}) {
            def_human.classes[size_t(c)].class_type = 8;
            def_human.classes[size_t(c)].anim_count = animal_frames;
            def_human.classes[size_t(c)].attack_count = 0;
            // Body sets are indexed by nation, class and sex. Animals live under nation 0 and sex
            // 1, which is why the animal tests change the nation of the prepared person to 0.
            person_body_sets[0][size_t(c)][1] = make_set("animal" + std::to_string(c), 6 * animal_frames, false, true);
            // The label is keyed by the address of the TPicSet. That object is on the heap and
            // owned by a unique_ptr, so its address stays the same when the tgraphicset around it
            // is moved into the global array.
            names_[person_body_sets[0][size_t(c)][1].set.get()] = "animal";
            names_[person_body_sets[0][size_t(c)][1].companion.get()] = "animal shadow";
        }
        body_ = &person_body_sets[1][1][1];
        *body_ = make_set("soldier", 6 * soldier_frames, true, true);
        names_[body_->set.get()] = "body";
        names_[body_->companion.get()] = "body shadow";
        fall_ = &person_fall_sets[1][1][1];
        *fall_ = make_set("soldier-fal", 72, false, true);
        // The fall set has 72 frames: six facings of twelve frames, so the last frame of facing 3
        // is 3 * 12 + 12 = 48.
        names_[fall_->set.get()] = "corpse";
        names_[fall_->companion.get()] = "corpse shadow";
        head_ = &person_head_sets[1][3];
        *head_ = make_set("m-3head", 72, false, false);
        // Of the 72 head frames the upright ones are taken at facing * 6 + 1 and the flipped ones
        // for a lying person 36 further on.
        names_[head_->set.get()] = "head";
        for (int n = 1; n <= 4; ++n) {
            def_vehicles.fire_symbols[size_t(n)] = "f" + std::to_string(n);
            // The 108 frames are three blocks of 36 aim directions. Aim direction 10 is frame 11
            // in the first block, 47 in the second and 83 in the third.
            add_shared("efects\\fires\\f" + std::to_string(n), 108, "flash" + std::to_string(n), 'A');
        }
        add_shared("misc\\vlnky_clovicka.gma", 4, "ripple", 'A');
        add_shared("people\\figurky2", 9, "figure");
        add_shared("people\\sada", 26, "glyph");
        add_shared("people\\u-m-eng-box1", 120, "box");
    }
    void TearDown() override {
        // Releases the ground that the ripple test loads, so that no later test finds its ripple
        // sector under a person.
        free_ground_image();
        shared_sets.clear();
        for (int c : {13, 14, 18, 19, 20, 21}) person_body_sets[0][size_t(c)][1] = {};
        *body_ = {};
        *fall_ = {};
        *head_ = {};
        // This also undoes what single tests did to the definitions, such as the weapon kinds of
        // class 1 and the class 2 that has no pictures.
        def_human = *saved_human_;
        def_vehicles.fire_symbols = saved_symbols_;
        game_tick = saved_tick_;
        animation_frame_counter = 0;
        log_switch = false;
    }

    // Writes numbered frames to the temporary directory, loads them back through TPicSet and adds
    // a palette of 512 entries. With `shadow` it also builds a companion set of the same length,
    // because body and shadow are drawn with the same frame number.
    tgraphicset make_set(const std::string& name, int frames, bool anchors, bool shadow, char letter = 'Z') {
        std::vector<tpic_frame_source> f;
        // One frame has no anchors (the log lines of missing anchors).
        for (int i = 1; i <= frames; ++i) f.push_back(tiny(anchors && i != anchorless_frame, i, letter));
        dir_.write(name + ".gmz", encode_picset(letter, f));
        tgraphicset g;
        g.set = std::make_unique<TPicSet>(name + ".gmz");
        g.palette = std::make_unique<uint16_t[]>(512);
        // The sum passes 65535 for the highest entries and the cast keeps the low 16 bits. Only a
        // fixed, varied palette is needed, so the wrap does no harm.
        for (size_t k = 0; k < 512; ++k) g.palette[k] = static_cast<uint16_t>(0x1863 + 131 * k);
        if (shadow) {
            std::vector<tpic_frame_source> sh;
            // The shadow of frame i is built as number i + 1, which gives it another size or
            // colour than the body frame it belongs to.
            for (int i = 1; i <= frames; ++i) sh.push_back(tiny(false, i + 1, 'S'));
            dir_.write(name + ".gms", encode_picset('S', sh));
            g.companion = std::make_unique<TPicSet>(name + ".gms");
        }
        return g;
    }
    void add_shared(const std::string& name, int frames, const std::string& label, char letter = 'Z') {
        std::string file = name;
        // The drawing looks a shared set up by its full name with backslashes, so that stays the
        // key. The file on disk gets underscores instead and needs no subdirectories.
        for (char& c : file)
            if (c == '\\' || c == '.') c = '_';
        shared_sets[name] = make_set(file, frames, false, false, letter);
        names_[shared_sets[name].set.get()] = label;
    }

    // A soldier of nation 1, sex 1, head 3 at hex (5, 5) in action `action`.
    static void soldier(tclovek& p, int32_t action, uint8_t dir = 2) {
        p.id = 7;
        p.kind = kind_person;
        p.class_ = 1;
        p.nation = 1;
        p.sex = 1;
        p.color_digit = 3;
        p.active_attack = 1;
        p.x = 5;
        p.y = 5;
        // All three directions start out equal. A case that changes just one of them shows which
        // one its action takes the facing from: action 14 with from_dir 3 faces 3 although dir
        // stays 2.
        p.dir = dir;
        p.from_dir = dir;
        p.to_dir = dir;
        p.action = action;
        p.action_duration = 10;
        // Progress counts from 1, so step 6 of 10 means five tenths are done. An eight-frame walk
        // is then 8 * 5 / 10 = 4 frames in.
        p.action_progress = 6;
        hex_screen_xy_checked(5, 5, p.from_screen_x, p.from_screen_y);
        // Start and end point are the same, so a walking person stays in place and the expected
        // positions need no interpolation.
        p.to_screen_x = p.from_screen_x;
        p.to_screen_y = p.from_screen_y;
    }

    // Returns the parts in the order in which they were added, since that order is checked too. A
    // part whose set has no label comes back as "?", which makes a comparison fail readably
    // instead of crashing.
    std::vector<Part> draw(tclovek& p) {
        TRegPic pic("clovek ");
        update_object_anchor(p);  // the tick places the anchor the drawing draws at
        draw_person_picture(&p, &pic);
        std::vector<Part> out;
        for (const auto& part : pic.parts)
            out.push_back({names_.count(part->set) ? names_[part->set] : "?", part->x, part->y, part->depth, part->frame});
        return out;
    }

    test::TempDir dir_{true};
    std::map<const TPicSet*, std::string> names_;
    tgraphicset* body_ = nullptr;
    tgraphicset* fall_ = nullptr;
    tgraphicset* head_ = nullptr;
    std::unique_ptr<tdefhuman> saved_human_;
    std::array<std::string, fire_symbols_last + 1> saved_symbols_;
    int64_t saved_tick_ = 0;
};

// Every action family of a soldier: the frame within the facing, the facing drawn and the box.
TEST_F(PersonDrawing, FrameAndFacingByAction) {
    // `setup` changes the prepared soldier and may be empty. `frame` counts within the facing from
    // 1, and a `box` of -1 means that the box is not checked.
    struct Case {
        const char* what;
        int32_t action;
        std::function<void(tclovek&)> setup;
        int32_t frame, facing;
        int32_t box = -1;  // box frame within the facing's 18, when a box is drawn
    };
    // The walking rows share one formula: 8 * (progress - 1) / duration + 9, with 8 more for the
    // second half. Progress 6 gives 13 and 21. Progress 0 counts as 1 and gives 9, while progress
    // 40 of 10 is held at the last frame, 24. The lying row inside a unit uses the person itself
    // as that unit, which is enough to make it stand.
    const Case cases[] = {
        {"standing", 0, {}, 1, 2},
        {"standing, progress 0 stays 0", 0, [](tclovek& p) { p.action_progress = 0; }, 1, 2},
        {"lying", 9, [](tclovek& p) { p.crawl = 1; }, 53, 2},
        {"inside a unit nobody lies", 9, [](tclovek& p) { p.crawl = 1; p.inside = &p; }, 1, 2},
        {"standing with a box", 0, [](tclovek& p) { p.cargo_kind = 1; }, 1, 2, 2},
        {"walking, first half", 2, [](tclovek& p) { p.to_dir = 4; }, 8 * 5 / 10 + 9, 4},
        {"walking, second half", 2, [](tclovek& p) { p.anim_legs = 1; }, 8 * 5 / 10 + 9 + 8, 2},
        {"walking, progress 0 raised to 1", 2, [](tclovek& p) { p.action_progress = 0; }, 9, 2},
        {"walking, end clamped", 2, [](tclovek& p) { p.action_progress = 40; p.anim_legs = 1; }, 24, 2},
        {"walking with a box", 3, [](tclovek& p) { p.cargo_kind = 1; }, 37, 2, 7},
        {"walking while aiming a kind-1 weapon", 1, [](tclovek& p) { p.aiming = 1; }, 37, 2},
        {"crawling step 4, sequence 5 step 2", 4,
         [](tclovek& p) { p.crawl = 1; p.from_dir = 1; p.to_dir = 3; p.action_progress = 5; }, 51, 1},
        {"crawling step 4, sequence 5 step 3 turns", 4,
         [](tclovek& p) { p.crawl = 1; p.from_dir = 5; p.action_progress = 7; }, 51, 1},
        {"idle 2: sequence 21", 11, [](tclovek& p) { p.anim_state = 2; p.action_duration = 7; p.action_progress = 3; }, 29, 2},
        {"idle 15: sequence 43", 11, [](tclovek& p) { p.anim_state = 15; }, 37, 2},
        {"idle state not listed", 11, [](tclovek& p) { p.anim_state = 5; }, 1, 2},
        {"idle 22: frame beyond the facing falls back to 1", 11, [](tclovek& p) { p.anim_state = 22; }, 1, 2},
        {"action 14, state 1", 14, [](tclovek& p) { p.anim_state = 1; p.from_dir = 3; }, 42, 3},
        {"action 47 with the other flag", 47, [](tclovek& p) { p.other_flag = 1; p.from_dir = 0; }, 37, 0},
        {"action 15, state 4: sequence 10", 15, [](tclovek& p) { p.anim_state = 4; }, 35, 2},
        {"action 16: sequence 7", 16, [](tclovek& p) { p.from_dir = 5; }, 52, 5},
        {"action 17: sequence 6", 17, {}, 52, 2},
        {"working: work offset + sequence 19", 19, [](tclovek& p) { p.anim_state = 1; p.action_progress = 8; }, 84, 2},
        {"action 35: sequence 33", 35, {}, 44, 2},
        {"action 38: the crawl-aim half cycle", 38, [](tclovek& p) { p.to_dir = 1; }, 3 * 5 / 10 + 77, 1},
        {"action 41", 41, [](tclovek& p) { p.from_dir = 4; }, 51, 4},
        {"an action without a frame shows frame 1", 12, {}, 1, 2},
    };
    for (const Case& c : cases) {
        tclovek p;
        soldier(p, c.action);
        if (c.setup) c.setup(p);
        tpersonframe f;
        // person_frame works out the picture without drawing. The same answer is then compared
        // with the parts, so the calculation and the drawing cannot drift apart.
        ASSERT_TRUE(person_frame(p, f)) << c.what;
        EXPECT_EQ(f.frame - f.facing * soldier_frames, c.frame) << c.what;
        EXPECT_EQ(f.facing, c.facing) << c.what;
        const std::vector<Part> parts = draw(p);
        // Shadow and body come first, in that order and with one frame number. The third part is
        // the head or, for a carrier, the box, and it has to exist before parts[2] is read.
        ASSERT_GE(parts.size(), 3u) << c.what;
        EXPECT_EQ(parts[0], (Part{"body shadow", p.screen_x, p.screen_y, 32, f.frame})) << c.what;
        EXPECT_EQ(parts[1], (Part{"body", p.screen_x, p.screen_y, 32, f.frame})) << c.what;
        if (c.box >= 0) {
            // The box set has 18 frames for each facing. Standing with facing 2 gives 2 + 2 * 18 =
            // 38.
            EXPECT_EQ(f.box, c.box + c.facing * 18) << c.what;
            EXPECT_EQ(parts[2], (Part{"box", p.screen_x, p.screen_y, 32, f.box})) << c.what;
        }
    }
}

TEST_F(PersonDrawing, AimingByWeaponKind) {
    // `aim_dir` is the direction that person_frame reports, which may be turned back towards the
    // facing. It is not the value stored in the person.
    struct Case {
        const char* what;
        int32_t kind;
        int32_t action;
        std::function<void(tclovek&)> setup;
        int32_t frame, facing, aim_dir;
    };
    // Facing 0 unless said; aim first 25, count 6.
    const Case cases[] = {
        {"kind 1 opposite the facing: sub-step 1", 1, 9, [](tclovek& p) { p.aim_dir = 30; }, 26, 0, 34},
        {"kind 1 opposite, facing 3", 1, 9, [](tclovek& p) { p.dir = 3; p.aim_dir = 12; }, 26, 3, 16},
        {"kind 1 two steps right", 1, 0, [](tclovek& p) { p.aim_dir = 2; }, 30, 0, 2},
        {"kind 1 straight on", 1, 0, [](tclovek& p) { p.aim_dir = 0; }, 28, 0, 0},
        {"kind 1 lying turns with the weapon", 1, 9, [](tclovek& p) { p.crawl = 1; p.aim_dir = 13; }, 80, 2, 13},
        {"kind 1 lying, sub-step 0 becomes 1", 1, 9, [](tclovek& p) { p.crawl = 1; p.aim_dir = 3; }, 77, 1, 4},
        {"kind 3 firing", 3, 9, [](tclovek& p) { p.attack_anim = -14; }, 32, 0, 2},
        {"kind 3 after the shot: kept two steps off", 3, 9, [](tclovek& p) { p.attack_anim = -15; }, 30, 0, 2},
        {"kind 4", 4, 9, [](tclovek& p) { p.aim_dir = 35; }, 27, 0, 35},
        {"kind 5 up to 6", 5, 9, [](tclovek& p) { p.aim_dir = 3; }, 31, 0, 3},
        {"kind 5 firing", 5, 9, [](tclovek& p) { p.attack_anim = -6; }, 32, 0, 3},
        {"kind 6 striking", 6, 9, [](tclovek& p) { p.attack_anim = 11; p.dir = 4; }, 27, 4, 24},
        {"kind 6 between strikes", 6, 9, [](tclovek& p) { p.attack_anim = 20; p.dir = 4; }, 26, 4, 24},
        {"waiting to attack aims too", 1, 0, [](tclovek& p) { p.aiming = 0; p.attack_cooldown = 1; }, 30, 0, 2},
        {"no aiming during a step", 3, 2, {}, 13, 0, 3},
    };
    for (const Case& c : cases) {
        // The kind belongs to the class, not to the person, so it is set again for each case
        // before the frame is worked out.
        def_human.classes[1].attacks[1].anim[2] = static_cast<uint8_t>(c.kind);
        tclovek p;
        soldier(p, c.action, 0);
        p.aiming = 1;
        p.aim_dir = 3;
        if (c.setup) c.setup(p);
        // The limited direction must stay in the frame result. In the first case the result says
        // 34 while the person has to keep 30; writing it back would let drawing change the saved
        // game.
        const int8_t aim_before = p.aim_dir;
        tpersonframe f;
        ASSERT_TRUE(person_frame(p, f)) << c.what;
        EXPECT_EQ(f.frame - f.facing * soldier_frames, c.frame) << c.what;
        EXPECT_EQ(f.facing, c.facing) << c.what;
        EXPECT_EQ(f.aim_dir, c.aim_dir) << c.what;
        draw(p);
        EXPECT_EQ(p.aim_dir, aim_before) << c.what << ": the drawing writes no saved field";
    }
}

// The parts of a firing soldier: head at its anchor, fire point at the shot anchor, flash; the
// back blast of kind 4; and a frame without anchors logs its lines.
TEST_F(PersonDrawing, PartsAnchorsFlashesAndLogLines) {
    tclovek p;
    soldier(p, 9, 1);
    p.aiming = 1;
    p.aim_dir = 6;
    p.attack_anim = 5;
    def_human.classes[1].attacks[1].anim = {0, 1, 4, 2};
    const int32_t x = p.from_screen_x, y = p.from_screen_y;
    // Aim 6 is straight on for facing 1, so the sub-step is 3 and the frame 25 + 3 + 88 = 116.
    const int32_t F = 25 + 3 + soldier_frames;  // aim first + 3 in facing 1
    const std::vector<Part> parts = draw(p);
    // Both flashes have negative depths, while body and head have positive ones. The back blast
    // sits at the flash anchor and points the opposite way: 18 directions on from 6 is 24, frame
    // 25. The flash of the weapon sits at the shot anchor and uses set 2 from the attack
    // definition.
    const std::vector<Part> expected = {
        {"body shadow", x, y, 32, F},
        {"body", x, y, 32, F},
        {"head", x + 1, y - 20, 5 + 32, 1 * 6 + 1},
        {"flash4", x - 6, y - 8, -(3 + 32), (6 + 18) % 36 + 1},   // back blast
        {"flash2", x + 8, y - 10, -(4 + 32), 6 + 1},              // kind 4, counter 4..6
    };
    EXPECT_EQ(parts, expected);
    // Drawing also leaves the fire point in the person, taken from the shot anchor. Its depth
    // keeps the positive sign, unlike the flash drawn there.
    EXPECT_EQ(p.fire_x, x + 8);
    EXPECT_EQ(p.fire_y, y - 10);
    EXPECT_EQ(p.fire_depth, 4 + 32);

    // In a breastwork: lowered by 10, base depth 22; a lying head is the flipped one.
    tclovek q;
    soldier(q, 0, 0);
    q.protection = 1;
    q.crawl = 1;
    const std::vector<Part> low = draw(q);
    ASSERT_GE(low.size(), 3u);
    EXPECT_EQ(low[1], (Part{"body", q.screen_x, q.screen_y + 10, 22, 53}));
    // The lower base moves the head with the body: y is 10 down and 20 up, and depth is 5 + 22 =
    // 27. Lying adds 36 to the head frame, so facing 0 shows frame 37.
    EXPECT_EQ(low[2], (Part{"head", q.screen_x + 1, q.screen_y + 10 - 20, 5 + 22, 1 + 36}));

    // The kind-4 aiming frame 28 of facing 5 carries no anchors: the three lines name set and frame.
    tclovek r;
    soldier(r, 0, 5);
    r.aiming = 1;
    r.aim_dir = 30;  // sub-step 3
    r.attack_anim = 7;
    const std::vector<Part> bare = draw(r);
    // Missing anchors drop no part: shadow, body, head, back blast and flash are still there. Each
    // missing offset counts as zero, so head and fire point fall on the body's own point at depth
    // 32.
    ASSERT_EQ(bare.size(), 5u);
    EXPECT_EQ(bare[1].frame, anchorless_frame);
    EXPECT_EQ(bare[2], (Part{"head", r.screen_x, r.screen_y, 32, 5 * 6 + 1}));
    EXPECT_EQ(r.fire_x, r.screen_x);
    EXPECT_EQ(r.fire_depth, 32);
    const std::string log = read_graphics_log();
    // The head drawn is frame 5 * 6 + 1 = 31, logged as 30. The other two lines name the body set,
    // whose frame 468 is logged as 467.
    EXPECT_NE(log.find("kulicka hlavy: m-3head.gmz pic:30"), std::string::npos) << log;
    EXPECT_NE(log.find("kulicka strelby: soldier.gmz pic:" + std::to_string(anchorless_frame - 1)), std::string::npos);
    EXPECT_NE(log.find("kulicka zaslehu: soldier.gmz pic:" + std::to_string(anchorless_frame - 1)), std::string::npos);
}

TEST_F(PersonDrawing, Ripples) {
    // One sector of kind 129 whose extra plane is 200 everywhere: map pixels (-56..0, -96..-48).
    std::vector<uint16_t> pal(256, 0x1234);
    // The sector data is two planes of equal size, the ground pixels followed by the extra plane.
    // Both have to be filled before the file is encoded.
    tgrsec_source_sector sector;
    sector.kind = 129;
    sector.data.assign(size_t(sector_pixels), '\x01');
    sector.data.append(size_t(sector_pixels), char(200));
    ASSERT_TRUE(load_grsec_data(encode_grsec_file(1, 1, pal, std::vector{sector}, {}), "test"));
    tclovek p;
    soldier(p, 0, 0);
    // Start and end point are both moved into the sector, so the anchor falls inside it wherever
    // the step stands.
    p.from_screen_x = p.to_screen_x = -30;
    p.from_screen_y = p.to_screen_y = -70;
    game_tick = 5 * 7;  // (tick div 5) mod 4 + 1 = 4
    const std::vector<Part> parts = draw(p);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[3], (Part{"ripple", -30, -70 - 72, -107, 4}));
    // A ripple set without frames adds no ripple.
    shared_sets["misc\\vlnky_clovicka.gma"].set->frames.resize(1);
    EXPECT_EQ(draw(p).size(), 3u);
}

TEST_F(PersonDrawing, DyingShowsTheCorpseOneHexBack) {
    struct Case {
        int32_t dying;
        int32_t frame;  // within the facing
    };
    // Each corpse frame lasts three counts: (dying - 1) / 3 + 1. Count 4 gives 2, 33 gives 11 and
    // 36 gives 12. Count 37 would give 13, so it stays at 12, as does 500; otherwise the number
    // would run into the next facing.
    for (const Case c : {Case{1, 1}, Case{4, 2}, Case{33, 11}, Case{36, 12}, Case{37, 12}, Case{500, 12}}) {
        tclovek p;
        soldier(p, 0, 3);
        p.dying = c.dying;
        p.move_step = 1;  // stepping towards column + 1: the corpse lies at (4, 5)
        int32_t x = 0, y = 0;
        hex_screen_xy_checked(4, 5, x, y);
        // The list is complete: a corpse has a shadow and a body but no head part.
        const std::vector<Part> expected = {{"corpse shadow", x, y, 32, 3 * 12 + c.frame}, {"corpse", x, y, 32, 3 * 12 + c.frame}};
        EXPECT_EQ(draw(p), expected) << c.dying;
    }
    tclovek q;
    soldier(q, 0, 3);
    q.dying = -1;  // dying but not yet falling: nothing
    EXPECT_TRUE(draw(q).empty());
}

TEST_F(PersonDrawing, NothingInAction21AndNothingForDamagedValues) {
    tclovek p;
    soldier(p, 21);
    EXPECT_TRUE(draw(p).empty());
    // Class, nation and sex select an entry of the set arrays, and the values here lie outside
    // what the drawing accepts. A person with one of them has to be skipped whole, with no shadow
    // or head left behind.
    const std::function<void(tclovek&)> damaged[] = {
        [](tclovek& u) { u.class_ = 22; }, [](tclovek& u) { u.nation = 4; }, [](tclovek& u) { u.sex = 3; },
        [](tclovek& u) { u.color_digit = 10; }, [](tclovek& u) { u.cargo_kind = 5; }, [](tclovek& u) { u.cargo_kind = -1; },
    };
    int32_t id = 100;
    for (const auto& d : damaged) {
        tclovek u;
        soldier(u, 0);
        // Each case gets its own id, from 101 to 106, because the message is written once per
        // unit. With a shared id the later cases would leave no line.
        u.id = static_cast<int16_t>(++id);
        d(u);
        EXPECT_TRUE(draw(u).empty()) << id;
        // The second drawing is there for the count below, which must still find one line for unit
        // 106.
        draw(u);
    }
    const std::string log = read_graphics_log();
    EXPECT_NE(log.find("Person 101 not drawn: class 22 nation 1 sex 1 head 3 cargo 0"), std::string::npos);
    size_t count = 0;
    for (size_t at = log.find("Person 106 not drawn"); at != std::string::npos; at = log.find("Person 106 not drawn", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << "logged once per unit";
}

TEST_F(PersonDrawing, MuzzleFlashFrames) {
    // `counter` is the attack counter, `frame_counter` the global animation counter, and a `frame`
    // of 0 means no flash.
    struct Case {
        int32_t kind, counter, frame_counter, frame;
    };
    // Aim direction 10 is used throughout, so 11, 47 and 83 are the same direction in the three
    // blocks. Kind 1 also depends on the animation counter: it shows at 2 and not at 1. Kind 6
    // ignores the direction and uses counters 1 to 6 as the frame itself.
    const Case cases[] = {
        {1, 1, 2, 11}, {1, 1, 1, 0}, {1, 0, 2, 0},
        {2, 1, 0, 47}, {2, 9, 0, 47}, {4, 4, 0, 11}, {4, 12, 0, 83}, {2, 13, 0, 0}, {4, 0, 0, 0},
        {3, -30, 0, 11}, {3, -28, 0, 11}, {3, -27, 0, 0},
        {5, -10, 0, 11}, {5, -7, 0, 0},
        {6, 1, 0, 1}, {6, 6, 0, 6}, {6, 7, 0, 0},
        {7, 1, 0, 0},
    };
    for (const Case& c : cases) {
        animation_frame_counter = c.frame_counter;
        EXPECT_EQ(muzzle_flash_frame(c.counter, 10, c.kind), c.frame) << c.kind << " " << c.counter;
    }
    TRegPic pic("flash");
    // The last case leaves the counter at 0. It must be 2 here, or the kind 1 flash below would
    // not be drawn.
    animation_frame_counter = 2;
    draw_muzzle_flash(&pic, 3, 4, 1, 1, 10, 1, 50);
    draw_muzzle_flash(&pic, 3, 4, 9, 1, 10, 1, 50);  // flash set without a symbol: nothing
    draw_back_blast(&pic, 5, 6, 30, 5, 20);
    // With counter 11 the back blast is over and adds nothing, so the four calls leave two parts.
    // The one drawn with counter 5 points from 30 to 48 % 36 = 12, which is frame 13.
    draw_back_blast(&pic, 5, 6, 30, 11, 20);
    ASSERT_EQ(pic.Count(), 2);
    EXPECT_EQ(pic.parts[0]->depth, -50);
    EXPECT_EQ(pic.parts[0]->frame, 11);
    EXPECT_EQ(pic.parts[1]->frame, (30 + 18) % 36 + 1);
    EXPECT_EQ(pic.parts[1]->set, flash_set(4));
}

// Every animal class: the frame within the facing and the facing.
TEST_F(PersonDrawing, AnimalVariants) {
    struct Case {
        int32_t class_, action;
        std::function<void(tclovek&)> setup;
        int32_t frame, facing;
    };
    // Progress 6 of 10: step k = 5 * n div 10.
    const Case cases[] = {
        {13, 0, {}, 1, 2},
        {13, 3, [](tclovek& p) { p.move_step = 4; }, 16, 4},        // seq 55 (n 5): k 2 -> 15
        {13, 11, {}, 2, 2},
        {14, 40, {}, 1, 2},                                         // any action not listed stands
        {14, 1, [](tclovek& p) { p.from_dir = 1; }, 25, 1},         // seq 30: k 5 -> 24
        {14, 2, {}, 12, 2},                                         // seq 29: 6..15, k 5 -> 11
        {14, 2, [](tclovek& p) { p.anim_state2 = 1; }, 60, 2},      // seq 52: 58 58 59 60, k 2 -> 59
        {14, 2, [](tclovek& p) { p.anim_state2 = 2; }, 61, 2},      // seq 53: k 1 -> 60
        {14, 5, [](tclovek& p) { p.from_dir = 0; }, 51, 0},         // seq 27: 45 + 5
        {14, 11, [](tclovek& p) { p.anim_state = 19; p.aim_dir = -2; }, 85, 2},  // 254: seq 54
        {14, 11, [](tclovek& p) { p.anim_state = 19; p.aim_dir = -1; }, 73, 2},  // 255: seq 49
        {14, 11, [](tclovek& p) { p.anim_state = 19; p.aim_dir = 0; }, 66, 2},   // seq 48: k 3 -> 65
        {14, 11, [](tclovek& p) { p.anim_state = 19; p.aim_dir = 1; }, 79, 2},   // seq 50
        {14, 11, [](tclovek& p) { p.anim_state = 3; }, 2, 2},
        {18, 1, [](tclovek& p) { p.anim_legs = 1; p.move_step = 5; }, 13, 5},   // seq 44: 9..14, k 3
        {18, 1, [](tclovek& p) { p.move_step = 5; }, 19, 5},                    // seq 45: 15..20
        {18, 11, [](tclovek& p) { p.anim_state = 17; }, 4, 2},                  // seq 46: k 5 -> 3
        {18, 11, [](tclovek& p) { p.anim_state = 18; }, 29, 2},                 // seq 47: k 5 -> 28
        {19, 45, {}, 1, 2},
        {19, 6, [](tclovek& p) { p.move_step = 0; }, 15, 0},                    // seq 61: k 4 -> 14
        {19, 11, [](tclovek& p) { p.anim_state = 20; }, 6, 2},                  // seq 62: k 4 -> 5
        {20, 4, [](tclovek& p) { p.move_step = 3; }, 23, 1},                    // seq 69: k 3 -> 22/4
        {20, 30, {}, 1, 2},
        {20, 11, {}, 2, 2},
        {21, 1, [](tclovek& p) { p.from_dir = 3; }, 48, 3},                     // seq 75: k 5 -> 47
        {21, 2, [](tclovek& p) { p.anim_state2 = 2; }, 78, 2},                  // seq 78: k 5 -> 77
        {21, 5, [](tclovek& p) { p.to_dir = 4; }, 1, 4},
        {21, 11, [](tclovek& p) { p.anim_state = 27; }, 13, 2},                 // seq 80: k 5 -> 12
    };
    for (const Case& c : cases) {
        tclovek p;
        soldier(p, c.action);
        p.class_ = static_cast<uint8_t>(c.class_);
        p.nation = 0;
        // The setup runs after class and nation are set, so a case could still change them.
        if (c.setup) c.setup(p);
        const std::vector<Part> parts = draw(p);
        // Animals have just shadow and body; a head part here would mean they were drawn as
        // people.
        ASSERT_EQ(parts.size(), 2u) << c.class_ << " " << c.action;
        EXPECT_EQ(parts[0].set, "animal shadow");
        EXPECT_EQ(parts[1].frame, c.frame + c.facing * animal_frames) << c.class_ << " action " << c.action;
        EXPECT_EQ(parts[1].depth, 32);
    }
}

TEST_F(PersonDrawing, PlaceholderOfAClassWithoutPictures) {
    def_human.classes[2].class_type = 2;
    def_human.classes[2].anim_count = 10;
    tclovek p;
    soldier(p, 35, 4);
    p.class_ = 2;  // no body set loaded
    p.sex = 2;
    p.action_progress = 12;
    p.action_duration = 40;
    p.aiming = 1;
    // The anchor is needed before the expected list is built. draw() places it again at the same
    // point.
    update_object_anchor(p);
    const int32_t x = p.screen_x, y = p.screen_y;
    const std::vector<Part> parts = draw(p);
    std::vector<Part> expected = {{"figure", x, y, 32, 7}, {"figure", x, y, 32, 5}, {"figure", x, y, 32, 9},
                                  {"glyph", x - 4, y - 20, 45, 2 + 240 - 227}};
    // "35" at y - 10, then "12/40" at y.
    expected.push_back({"glyph", x - 8, y - 10, 40, 4});
    expected.push_back({"glyph", x, y - 10, 40, 6});
    // A digit is drawn with the frame one above its value and the slash with frame 11, so "12/40"
    // becomes 2, 3, 11, 5, 1. Characters are 8 pixels apart and a line is centred: five start at x
    // - 20, two at x - 8.
    const int32_t digits[5] = {2, 3, 11, 5, 1};
    for (int i = 0; i < 5; ++i) expected.push_back({"glyph", x - 20 + 8 * i, y, 35, digits[i]});
    EXPECT_EQ(parts, expected);
}

// A person drawn in the object pass: no saved field changes, whatever it shows.
TEST_F(PersonDrawing, TheObjectPassWritesNoSavedField) {
    install_object_drawing_hooks();
    tclovek p;
    soldier(p, 2);
    // Progress 0 is a value the frame calculation raises to 1 for a walking person. Neither that
    // nor any change to the aim may show up in the person afterwards.
    p.action_progress = 0;
    p.aiming = 1;
    p.aim_dir = 20;
    view = tview{0, 0, 800, 600, 800, 600};
    draw_person_object(&p, object_visible);
    EXPECT_EQ(p.action_progress, 0);
    EXPECT_EQ(p.aim_dir, 20);
    EXPECT_GE(p.picture->Count(), 3);
    // The object pass stores its pictures in the person, so they are freed here before it goes out
    // of scope. The hooks are global and are removed for the tests that follow.
    free_object_pictures(p.picture, p.old_picture);
    clear_object_drawing_hooks();
}

// The poses of a soldier (standing, walking, lying, aiming, firing with a back blast, working,
// dying), of the tiger (standing, leaping, idle) and the placeholder, drawn through the registered
// pictures into a layer with its depth plane.
TEST_F(PersonDrawing, GoldenPoses) {
    def_human.classes[1].attacks[1].anim = {0, 1, 4, 2};
    def_human.classes[2].class_type = 2;
    std::vector<std::function<void(tclovek&)>> poses = {
        [](tclovek& p) { p.action = 0; },
        [](tclovek& p) { p.action = 2; p.to_dir = 1; p.anim_legs = 1; },
        [](tclovek& p) { p.action = 9; p.crawl = 1; },
        [](tclovek& p) { p.action = 9; p.aiming = 1; p.aim_dir = 16; },
        [](tclovek& p) { p.action = 9; p.aiming = 1; p.aim_dir = 14; p.attack_anim = 6; },
        [](tclovek& p) { p.action = 19; p.anim_state = 2; p.action_progress = 4; },
        [](tclovek& p) { p.dying = 20; p.move_step = 6; },
        [](tclovek& p) { p.class_ = 14; p.nation = 0; p.action = 0; },
        [](tclovek& p) { p.class_ = 14; p.nation = 0; p.action = 1; p.from_dir = 4; },
        [](tclovek& p) { p.class_ = 14; p.nation = 0; p.action = 11; p.anim_state = 19; p.aim_dir = -1; },
        [](tclovek& p) { p.class_ = 2; p.action = 20; },
    };
    auto layer = create_layer_zbuffer(300, 90, "people");
    clear_layer(layer.get(), 0x2104);
    clear_layer_zbuffer(layer.get(), 0);
    view = tview{0, 0, 300, 90, 300, 90};
    tpalette16 colours = std::make_unique<uint16_t[]>(512);
    for (size_t k = 0; k < 512; ++k) colours[k] = static_cast<uint16_t>(0x4010 + 211 * k);
    for (size_t i = 0; i < poses.size(); ++i) {
        tclovek p;
        soldier(p, 0, static_cast<uint8_t>(i % 6));
        // The poses stand 26 pixels apart, the last of the eleven at 14 + 260 = 274, inside the
        // 300-pixel layer.
        p.from_screen_x = p.to_screen_x = 14 + 26 * static_cast<int32_t>(i);
        p.from_screen_y = p.to_screen_y = 60;
        p.screen_x = p.from_screen_x;
        p.screen_y = p.from_screen_y;
        // Each palette pointer owns its memory, so every one gets its own copy of the colours.
        // Sharing one block would free it several times.
        for (tpalette16* pal : {&p.body_palette, &p.head_palette, &p.fall_palette, &p.dummy_palette}) {
            *pal = std::make_unique<uint16_t[]>(512);
            std::copy(colours.get(), colours.get() + 512, pal->get());
        }
        poses[i](p);
        // The corpse is placed from the map hex, not from the strip, so the person goes back to
        // its hex first. After drawing, the parts are shifted by the distance between anchor and
        // strip place.
        if (p.dying != 0) hex_screen_xy_checked(p.x, p.y, p.from_screen_x, p.from_screen_y);
        TRegPic pic("clovek ");
        update_object_anchor(p);
        draw_person_picture(&p, &pic);
        if (p.dying != 0) {
            // The corpse lies at its hex; move it into the strip.
            for (auto& part : pic.parts) {
                part->x += 14 + 26 * static_cast<int32_t>(i) - p.screen_x;
                part->y += 60 - p.screen_y;
            }
        }
        // Checked for each pose, so that an empty drawing is reported with its number and not just
        // as a differing image.
        EXPECT_GT(pic.Count(), 0) << i;
        pic.DrawTo(layer.get(), view.x, view.y);
    }
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "people_poses", test::golden_image_of(*layer, true)));
}

}  // namespace
}  // namespace vnta
