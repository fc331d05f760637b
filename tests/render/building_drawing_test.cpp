// The drawing of buildings: the phase chosen for every action and state, the base and shadow,
// the animated layers (loops, forth and back, turret with the gunner's head, the needs-work rule,
// broken timings), the firing slots of the armouries, the palette mode under the fog, and a
// golden frame of a building in every phase.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/effect_options.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/draw_buildings.hpp"
#include "render/draw_people.hpp"
#include "render/draw_turret.hpp"
#include "render/graphics_sets.hpp"
#include "render/object_drawing.hpp"
#include "render/palettes.hpp"
#include "sim/object_moves.hpp"
#include "sim/unit_creation.hpp"
#include "support/golden_image.hpp"
#include "support/temp_dir.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_vehicles.hpp"
#include "world/game_globals.hpp"
#include "world/screen_geometry.hpp"
#include "world/sim_globals.hpp"

namespace vnta {
namespace {

constexpr int32_t type = 3;        // the test building
constexpr int32_t armoury = 4;     // a kind-4 building of nation 1
constexpr uint8_t gun = 22;
constexpr int32_t phase_count = 9;  // frames 0..8 below

tpic_frame_source tiny(const std::vector<int16_t>& anchors, int32_t i, char letter = 'Z') {
    tpic_frame_source f;
    f.width = static_cast<uint16_t>(6 + i % 5);
    f.height = static_cast<uint16_t>(4 + (i / 5) % 4);
    f.hot_x = static_cast<int16_t>(-f.width / 2);
    f.hot_y = static_cast<int16_t>(-f.height);
    for (int k = 0; k < f.width * f.height; ++k) {
        tpic_pixel p;
        p.opaque = letter != 'A' || k % 2 == 0;
        p.index = static_cast<uint8_t>(1 + i % 200);
        p.depth = static_cast<uint8_t>(k % 4);
        p.level = 6;
        p.colour = static_cast<uint16_t>(0x0400 + 151 * i);
        f.pixels.push_back(p);
    }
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

// One layer of the animation file.
tbuildinganimitem layer(int16_t x, int16_t y, int16_t depth, int16_t picture, int16_t mode, bool works, int16_t rate,
                        int16_t offset, int16_t pause = 0, int16_t second = 0) {
    tbuildinganimitem it;
    it.set_field(tbuildinganimitem::x_offset, x);
    it.set_field(tbuildinganimitem::y_offset, y);
    it.set_field(tbuildinganimitem::depth_offset, depth);
    it.set_field(tbuildinganimitem::picture_offset, picture);
    it.set_field(tbuildinganimitem::play_mode_offset, mode);
    it.bytes[tbuildinganimitem::works_only_offset] = works ? 1 : 0;
    it.set_field(tbuildinganimitem::speed_offset, rate);
    it.set_field(tbuildinganimitem::phase_offset, offset);
    it.set_field(tbuildinganimitem::pause_offset, pause);
    it.set_field(tbuildinganimitem::second_pause_offset, second);
    return it;
}

tbuildinganimframe phase(bool build, int32_t number, const char* letters) {
    tbuildinganimframe f;
    f.build_stage = build;
    f.stage = number;
    for (const char* c = letters; *c; ++c) {
        f.flag_m |= *c == 'M';
        f.flag_w |= *c == 'W';
        f.flag_o |= *c == 'O';
    }
    return f;
}

class BuildingDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        display_565 = true;
        init_effect_options();
        effect_options[eo_shadows] = true;
        saved_tick_ = game_tick;
        saved_fog_ = fog_mode;
        game_tick = 1000;
        animation_frame_counter = 2;
        saved_buildings_ = std::make_unique<tdefbuildings>(def_buildings);
        saved_vehicles_ = std::make_unique<tdefvehicles>(def_vehicles);
        saved_human_ = std::make_unique<tdefhuman>(def_human);
        saved_slots_ = def_building_slots;
        def_building_slots = std::max(def_building_slots, armoury);
        if (def_buildings.buildings.size() <= size_t(armoury)) def_buildings.buildings.resize(size_t(armoury) + 1);
        grow_building_pictures(def_building_slots, true);
        tdefbuilding& d = def_buildings.buildings[type];
        d = tdefbuilding{};
        d.ident = "test";
        d.nation = 1;
        d.kind = 0;
        auto& frames = d.anim.frames;
        frames = {phase(true, 1, ""), phase(true, 2, ""), phase(true, 3, ""), phase(false, 1, "M"),
                  phase(false, 1, "W"), phase(false, 1, "O"), phase(false, 2, "M"), phase(false, 2, "WO"),
                  phase(false, 3, "MWO")};
        d.anim.build_stage_frames = 3;
        d.anim.animated = 1;
        // Effects: 1 'P' smoke, 2 'K' light, 3 'N' hidden, 4 named but never loaded.
        def_buildings.effects[1] = {building_effect_p, "smoke"};
        def_buildings.effects[2] = {building_effect_k, "light"};
        def_buildings.effects[3] = {building_effect_n, "hidden"};
        def_buildings.effects[4] = {building_effect_k, "missing"};
        shared_sets["buildings\\efects\\smoke"] = make_set("smoke", 8, {}, false, 'A');
        shared_sets["buildings\\efects\\light"] = make_set("light", 8, {}, false, 'A');
        shared_sets["buildings\\efects\\hidden"] = make_set("hidden", 8, {}, false, 'A');
        label(shared_sets["buildings\\efects\\smoke"].set.get(), "smoke");
        label(shared_sets["buildings\\efects\\light"].set.get(), "light");
        tbuildingpictures& pics = building_sets[type];
        for (int32_t f = 0; f < 6; ++f) {
            pics.phases[size_t(f)] = make_set("base" + std::to_string(f), phase_count, {}, true);
            label(pics.phases[size_t(f)].set.get(), "base");
            label(pics.phases[size_t(f)].companion.get(), "shadow");
        }
        pics.anims[0][1] = make_set("door", 8, {}, false);
        pics.anims[0][2] = make_set("turret", 36, {2, -20, 5, 1, -25, 6}, false);
        label(pics.anims[0][1].set.get(), "door");
        label(pics.anims[0][2].set.get(), "turret layer");
        tdefweapon& w = def_vehicles.weapons[gun];
        w = tdefweapon{};
        w.rotate_type = rotate_free_gyro;
        weapon_sets[gun] = make_set("gun", 72, {4, -3, 2}, false);
        label(weapon_sets[gun].set.get(), "gun");
        head_ = &person_head_sets[1][2];
        *head_ = make_set("head", 72, {}, false);
        label(head_->set.get(), "head");
        // The armoury and its soldiers' flashes.
        tdefbuilding& a = def_buildings.buildings[armoury];
        a = d;
        a.kind = 4;
        for (int32_t f = 0; f < 6; ++f) building_sets[armoury].phases[size_t(f)] = make_set("arm" + std::to_string(f), 9, {}, false);
        tdefclass& soldier = def_human.classes[1];
        soldier.attack_count = 1;
        soldier.attacks[1].anim = {0, 1, 1, 1};
        def_vehicles.fire_symbols[1] = "bflash";
        shared_sets["efects\\fires\\bflash"] = make_set("bflash", 108, {}, false, 'A');
        label(shared_sets["efects\\fires\\bflash"].set.get(), "flash");
        init_firing_slots();
        building_.id = 40;
        building_.kind = kind_building;
        building_.btype = type;
        building_.nation = 1;
        building_.side = 1;
        building_.x = building_.y = 6;
        building_.hp = 1000;
        building_.max_hp = 1000;
        building_.dismantle_threshold = 1000;
        building_.action_duration = 10;
        building_.building_palette = palette();
        building_.anim_palettes[1] = palette();
        building_.anim_palettes[2] = palette();
        building_.weapon_palette = palette();
    }
    void TearDown() override {
        for (auto& b : building_sets) b = {};
        weapon_sets[gun] = {};
        *head_ = {};
        shared_sets.clear();
        def_buildings = *saved_buildings_;
        def_vehicles = *saved_vehicles_;
        def_human = *saved_human_;
        def_building_slots = saved_slots_;
        grow_building_pictures(def_building_slots, true);
        game_tick = saved_tick_;
        fog_mode = saved_fog_;
        animation_frame_counter = 0;
    }

    static tpalette16 palette() {
        tpalette16 p(new uint16_t[512]);
        for (size_t k = 0; k < 512; ++k) p[k] = static_cast<uint16_t>(0x2945 + 89 * k);
        return p;
    }
    tgraphicset make_set(const std::string& name, int frames, const std::vector<int16_t>& anchors, bool shadow,
                         char letter = 'Z') {
        std::vector<tpic_frame_source> f;
        for (int i = 1; i <= frames; ++i) f.push_back(tiny(anchors, i, letter));
        dir_.write(name + ".gmz", encode_picset(letter, f));
        tgraphicset g;
        g.set = std::make_unique<TPicSet>(name + ".gmz");
        g.palette = palette();
        if (shadow) {
            std::vector<tpic_frame_source> sh;
            for (int i = 1; i <= frames; ++i) sh.push_back(tiny({}, i + 2, 'S'));
            dir_.write(name + ".gms", encode_picset('S', sh));
            g.companion = std::make_unique<TPicSet>(name + ".gms");
        }
        return g;
    }
    void label(const TPicSet* s, const std::string& name) { names_[s] = name; }
    std::vector<tbuildinganimitem>& items(int32_t ph, int32_t facing = 0) {
        return def_buildings.buildings[type].anim.frames[size_t(ph)].items[size_t(facing)];
    }
    std::vector<Part> draw(tclovek& b) {
        TRegPic pic("budova ");
        update_object_anchor(b);  // the tick places the anchor the drawing draws at
        draw_building(&b, &pic);
        std::vector<Part> out;
        for (const auto& part : pic.parts)
            out.push_back({names_.count(part->set) ? names_[part->set] : "?", part->x, part->y, part->depth, part->frame});
        return out;
    }
    int32_t phase_of(const tclovek& b) { return choose_building_phase(b.btype, building_phase_state(b)); }

    test::TempDir dir_{true};
    std::map<const TPicSet*, std::string> names_;
    std::unique_ptr<tdefbuildings> saved_buildings_;
    std::unique_ptr<tdefvehicles> saved_vehicles_;
    std::unique_ptr<tdefhuman> saved_human_;
    int32_t saved_slots_ = 0;
    int64_t saved_tick_ = 0;
    uint8_t saved_fog_ = 0;
    tgraphicset* head_ = nullptr;
    tclovek building_;
};

// The phase by action, health, reference health, kind and the people inside. Phases: 0..2 the
// construction stages 1..3; 3 (1, M), 4 (1, W), 5 (1, O), 6 (2, M), 7 (2, WO), 8 (3, MWO).
TEST_F(BuildingDrawing, PhaseChoiceTable) {
    tclovek soldier;
    struct Case {
        const char* what;
        int32_t action, progress, hp, reference, kind;
        bool people;
        int32_t phase;
    };
    const Case cases[] = {
        {"whole, standing", 0, 0, 1000, 1000, 0, false, 3},
        {"300 health, construction phases, reference above 500: last stage", 0, 0, 300, 1000, 0, false, 2},
        {"300 health, reference 500: damage class 2", 0, 0, 300, 500, 0, false, 6},
        {"200 health: stage (3 - 2) * 200 div 250 + 1", 0, 0, 200, 1000, 0, false, 0},
        {"100 health, reference low: class 3 needs O and W letters it has", 0, 0, 100, 400, 0, false, 8},
        {"kind 5 keeps its damage phases", 0, 0, 300, 1000, 5, false, 6},
        {"kind 32 too", 0, 0, 300, 1000, 32, false, 6},
        {"building, first tick", 18, 1, 1000, 1000, 0, false, 0},
        {"building, halfway", 18, 5, 1000, 1000, 0, false, 1},
        {"building, last tick", 18, 10, 1000, 1000, 0, false, 2},
        {"working", 23, 3, 1000, 1000, 0, false, 4},
        {"researching", 26, 3, 1000, 1000, 0, false, 4},
        {"27", 27, 3, 1000, 1000, 0, false, 4},
        {"28", 28, 3, 1000, 1000, 0, false, 4},
        {"48", 48, 3, 1000, 1000, 0, false, 4},
        {"56", 56, 3, 1000, 1000, 0, false, 4},
        {"a turret without a weapon does not work: M", 23, 3, 1000, 1000, 33, false, 3},
        {"soldiers inside: O, not M", 0, 0, 1000, 1000, 0, true, 5},
        {"working with people: no phase has W and O at class 1", 23, 3, 1000, 1000, 0, true, phase_count},
        {"working with people at class 2", 48, 3, 400, 400, 0, true, 7},
        {"health above the maximum counts as the maximum", 0, 0, 5000, 1000, 0, false, 3},
    };
    for (const Case& c : cases) {
        def_buildings.buildings[type].kind = c.kind;
        tclovek b;
        b.kind = kind_building;
        b.btype = type;
        b.max_hp = 1000;
        b.hp = c.hp;
        b.dismantle_threshold = c.reference;
        b.action = c.action;
        b.action_progress = c.progress;
        b.action_duration = 10;
        b.occupant_count = c.people ? 1 : 0;
        b.occupants[1] = c.people ? &soldier : nullptr;
        EXPECT_EQ(phase_of(b), c.phase) << c.what;
    }
    // Every non-building action takes the plain rule (M, class 1).
    def_buildings.buildings[type].kind = 0;
    for (int32_t action = 0; action < 64; ++action) {
        if (action == 18 || action == 23 || action == 26 || action == 27 || action == 28 || action == 48 || action == 56)
            continue;
        building_.action = action;
        EXPECT_EQ(phase_of(building_), 3) << action;
    }
    EXPECT_EQ(choose_building_phase(0, tbuildingstate{}), -1);
    EXPECT_EQ(choose_building_phase(type, tbuildingstate{1, 7, false, false, false}), phase_count);
}

// An extension part: drawn at its own hex with its own type, facing and palette; under
// construction only while the main building's kind says that part is being built (6 or 7 for
// part 2, 6 or 8 for part 3), else M; action 56 is no working action for it; the building's
// screen point stays the main part's.
TEST_F(BuildingDrawing, ExtensionPartsByTheirOwnRules) {
    tdefbuilding& main = def_buildings.buildings[armoury];  // the main building's definition
    building_.btype = armoury;
    building_.action = 18;
    building_.action_progress = 6;  // stage 3 * 5 div 10 + 1 = 2 where the part is built
    struct Case {
        int32_t main_kind, n, phase;
    };
    for (const Case& c : {Case{6, 2, 1}, Case{7, 2, 1}, Case{8, 2, 3}, Case{6, 3, 1}, Case{8, 3, 1}, Case{7, 3, 3}}) {
        main.kind = c.main_kind;
        EXPECT_EQ(choose_building_phase(type, building_part_phase_state(building_, c.n, type)), c.phase)
            << "main kind " << c.main_kind << ", part " << c.n;
    }
    main.kind = 7;
    building_.action = 56;
    EXPECT_EQ(choose_building_phase(type, building_part_phase_state(building_, 2, type)), 3);  // M, not W
    // Drawn at the part's hex and facing, with its palette; layers of its type and facing.
    building_.action = 0;
    items(3, 2) = {layer(1, 2, 0, -1, 0, false, 700, 3, 2)};
    building_sets[type].anims[2][1] = make_set("door2", 8, {}, false);
    label(building_sets[type].anims[2][1].set.get(), "door");
    const tpalette16 own = palette();
    const tbuildingpart part{type, 2, 9, 4, own.get()};
    TRegPic pic("budova ");
    building_.screen_x = 77;
    building_.screen_y = 88;
    draw_building_part(&building_, &pic, 2, part);
    int32_t x = 0, y = 0;
    hex_screen_xy_checked(9, 4, x, y);
    ASSERT_EQ(pic.Count(), 3);
    EXPECT_EQ(pic.parts[0]->x, x);
    EXPECT_EQ(pic.parts[1]->y, y);
    EXPECT_EQ(pic.parts[1]->frame, 4);  // phase 3 (M) + 1
    EXPECT_EQ(pic.parts[1]->palette, own.get());
    EXPECT_EQ(pic.parts[2]->x, x + 1);
    EXPECT_EQ(building_.screen_x, 77);
    EXPECT_EQ(building_.screen_y, 88);
    // A bad facing or type draws nothing.
    TRegPic none("budova ");
    draw_building_part(&building_, &none, 3, tbuildingpart{type, 6, 9, 4, nullptr});
    draw_building_part(&building_, &none, 3, tbuildingpart{250, 0, 9, 4, nullptr});
    EXPECT_EQ(none.Count(), 0);
    // Without the extension flag a building has no parts, whatever its extension fields hold.
    building_.extension_kinds = {0, uint8_t(type), uint8_t(type)};
    const auto none_parts = building_extension_parts(building_);
    EXPECT_FALSE(none_parts[0] || none_parts[1]);
}

// A laboratory holds its two extension parts in its record (types, hexes and facings set as its
// creation sets them, palettes made with the building's): they come out of the record, each with
// a copy of its own type's palette at its facing, and are drawn at their hexes by their own
// construction rule beside the main part: a new laboratory builds both, a half laboratory its
// first, a full one its second; a part whose type names no building is left out.
TEST_F(BuildingDrawing, LaboratoryDrawsTheExtensionPartsOfItsRecord) {
    constexpr int32_t part_type = armoury;  // the extension's own definition and sets
    def_buildings.buildings[part_type].kind = 9;
    def_buildings.buildings[type].kind = 6;
    for (int32_t ph = 0; ph < phase_count; ++ph)
        for (int32_t f = 0; f < 6; ++f) items(ph, f) = {layer(-4, -6, 0, -1, 0, false, 700, int16_t(2 + ph % 3), 2)};
    def_buildings.buildings[part_type].anim = def_buildings.buildings[type].anim;
    for (int32_t f : {1, 4}) {
        tbuildingpictures& pics = building_sets[part_type];
        pics.phases[size_t(f)] = make_set("ext" + std::to_string(f), phase_count, {}, true);
        label(pics.phases[size_t(f)].set.get(), "extension");
        pics.anims[size_t(f)][1] = make_set("ext door" + std::to_string(f), 8, {}, false);
        building_sets[type].anims[size_t(f)][1] = make_set("door" + std::to_string(f), 8, {}, false);
    }
    tclovek lab;
    lab.id = 41;
    lab.kind = kind_building;
    lab.btype = type;
    lab.nation = lab.side = 1;
    lab.x = 8;
    lab.y = 6;
    lab.dir = 1;
    lab.hp = lab.max_hp = lab.dismantle_threshold = 1000;
    lab.action_duration = 10;
    lab.extension_flag = 1;
    lab.extension_kinds = {0, uint8_t(part_type), uint8_t(part_type)};
    set_building_part_hexes(&lab);
    priprav_paletu_pro_budovu(&lab);
    auto parts = building_extension_parts(lab);
    ASSERT_TRUE(parts[0] && parts[1]);
    EXPECT_EQ(parts[0]->type, part_type);
    EXPECT_EQ(parts[0]->facing, 4);  // dir + 3
    EXPECT_EQ(parts[1]->facing, 1);  // dir
    EXPECT_EQ(parts[0]->x, lab.params[1]);
    EXPECT_EQ(parts[1]->y, lab.params[4]);
    ASSERT_TRUE(parts[0]->palette && parts[1]->palette);
    EXPECT_EQ(parts[0]->palette, lab.part_palettes[1].get());
    EXPECT_NE(parts[0]->palette, building_sets[part_type].phases[4].palette.get()) << "a copy";
    EXPECT_EQ(parts[1]->palette[200], building_sets[part_type].phases[1].palette[200]) << "beyond the side ramp";
    // The first part's type gone: only the second is left.
    lab.extension_kinds[1] = 250;
    parts = building_extension_parts(lab);
    EXPECT_FALSE(parts[0]);
    EXPECT_TRUE(parts[1]);
    lab.extension_kinds[1] = uint8_t(part_type);

    auto layer_ = create_layer_zbuffer(480, 170, "laboratories");
    clear_layer(layer_.get(), 0x18C3);
    clear_layer_zbuffer(layer_.get(), 0);
    view = tview{0, 0, 480, 170, 480, 170};
    struct Pose {
        int32_t main_kind, action, progress;
        std::array<int32_t, 3> frames;  // the base frames of the main part, part 2 and part 3
    };
    const Pose poses[] = {{6, 18, 1, {1, 1, 1}}, {7, 18, 6, {2, 2, 4}}, {8, 18, 10, {3, 4, 3}}, {6, 0, 0, {4, 4, 4}}};
    int32_t n = 0;
    for (const Pose& p : poses) {
        def_buildings.buildings[type].kind = p.main_kind;
        lab.action = p.action;
        lab.action_progress = p.progress;
        TRegPic pic("budova ");
        update_object_anchor(lab);
        draw_building(&lab, &pic);
        // Each part: shadow, base and its side-coloured layer.
        ASSERT_EQ(pic.Count(), 9) << n;
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(pic.parts[1 + 3 * k]->frame, p.frames[k]) << n << " part " << k + 1;
        EXPECT_EQ(pic.parts[4]->palette, lab.part_palettes[1].get());
        EXPECT_EQ(pic.parts[8]->palette, lab.anim_palettes[1].get()) << "the building's layer palette";
        int32_t x = 0, y = 0;
        hex_screen_xy_checked(lab.x, lab.y, x, y);
        EXPECT_EQ(lab.screen_x, x) << "the main part's point stays";
        for (auto& part : pic.parts) {
            part->x += 60 + n * 120 - lab.screen_x;
            part->y += 95 - lab.screen_y;
        }
        pic.DrawTo(layer_.get(), view.x, view.y);
        ++n;
    }
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "buildings_lab_parts", test::golden_image_of(*layer_, true)));
    free_building_palettes(&lab);
}

// Base and shadow at the hex, the fixed fire point, and the layers: a side-coloured loop, a
// forth-and-back effect, a hidden 'N' effect and a turret with the gunner's head.
TEST_F(BuildingDrawing, BaseAndLayers) {
    items(3) = {layer(1, 2, 0, -1, 0, false, 700, 3, 2),      // c 8, m 4: (1003 mod 6) = 1 -> frame 3
                layer(3, 4, 10, 1, 1, false, 700, 6, 1, 1),   // (1006 mod 10) = 6 -> 8 - 2 = 6
                layer(0, 0, 5, 3, 0, false, 350, 0),          // 'N': not drawn
                layer(-2, -6, 7, 2, 1, false, 700, 2, 1, 1),  // 1002 mod 10 = 2 -> frame 5, depth 39
                layer(5, -8, 0, -2, 2, false, 350, 0)};
    building_.aim_dir = 9;
    building_.turret_weapon = gun;
    tclovek gunner;
    gunner.sex = 1;
    gunner.color_digit = 2;
    building_.occupant_count = 1;
    building_.occupants[1] = &gunner;
    building_.occupant_count = 0;  // nobody inside for the phase: M
    building_.occupants[1] = &gunner;
    int32_t x = 0, y = 0;
    hex_screen_xy_checked(6, 6, x, y);
    std::vector<Part> parts = draw(building_);
    const std::vector<Part> expected = {
        {"shadow", x, y, 32, 4},
        {"base", x, y, 32, 4},
        {"door", x + 1, y + 2, 32, 3},
        {"smoke", x + 3, y + 4, -(10 + 32), 6},
        {"light", x - 2, y - 6, 7 + 32, 5},
        {"turret layer", x + 5, y - 8, 32, 10},
        {"gun", x + 5 + 2, y - 8 - 20, 37, 10},  // free gyro, no offset: frame wd + 1
    };
    EXPECT_EQ(parts, expected);
    EXPECT_EQ(building_.fire_x, x + 5 + 2 + 4);  // the gun's own anchor
    EXPECT_EQ(building_.fire_depth, 37 + 2);
    // With a gunner inside the phase is O (5); give it the turret layer: the head follows.
    building_.occupant_count = 1;
    items(5) = {layer(5, -8, 0, -2, 2, false, 350, 0)};
    parts = draw(building_);
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[4], (Part{"head", x + 5 + 1, y - 8 - 25, 38, 10}));
}

// While the building does not work, a needs-work side-coloured layer stands at its first frame
// and a needs-work effect ends the list; working, all run. Broken timings and a missing set are
// skipped or end the list without a fault.
TEST_F(BuildingDrawing, NeedsWorkAndBrokenLayers) {
    const std::vector<tbuildinganimitem> list = {layer(0, 0, 0, -1, 0, true, 700, 3, 2),
                                                 layer(0, 0, 0, 1, 0, true, 700, 3, 2),
                                                 layer(0, 0, 0, 2, 0, false, 700, 3, 2)};
    items(3) = list;
    items(4) = list;
    std::vector<Part> parts = draw(building_);  // phase 3: M, not working
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[2], (Part{"door", parts[1].x, parts[1].y, 32, 1}));
    building_.action = 23;  // phase 4: working
    parts = draw(building_);
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[2].frame, 3);
    EXPECT_EQ(parts[3].set, "smoke");
    EXPECT_EQ(parts[4].set, "light");
    // A needs-work effect ends the list even when its rate could not time it.
    building_.action = 0;
    items(3) = {layer(0, 0, 0, 1, 0, true, 0, 0), layer(0, 0, 0, 2, 0, false, 700, 3, 2)};
    EXPECT_EQ(draw(building_).size(), 2u);
    building_.action = 23;
    // A rate of 0 or below is skipped; an effect never loaded ends the list.
    items(4) = {layer(0, 0, 0, 2, 0, false, 0, 0), layer(0, 0, 0, 2, 1, false, -5, 0),
                layer(0, 0, 0, 1, 0, false, 350, 0), layer(0, 0, 0, 4, 0, false, 350, 0),
                layer(0, 0, 0, 1, 0, false, 350, 0)};
    parts = draw(building_);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[2].set, "smoke");
    // A layer palette the building lacks ends the list too; so does a facing without a set.
    building_.anim_palettes[1].reset();
    items(4) = {layer(0, 0, 0, -1, 0, false, 350, 0), layer(0, 0, 0, 1, 0, false, 350, 0)};
    EXPECT_EQ(draw(building_).size(), 2u);
    building_.action = 0;
    building_.dir = 1;
    items(3, 1) = {layer(0, 0, 0, -3, 0, false, 350, 0), layer(0, 0, 0, 1, 0, false, 350, 0)};
    EXPECT_EQ(draw(building_).size(), 2u);
}

// Health above the maximum and a broken record draw without a fault; bad type or facing: no parts.
TEST_F(BuildingDrawing, DamagedRecordsDrawSafely) {
    building_.hp = 30000;
    items(3) = {layer(0, 0, 0, 1, 0, false, 0, 0)};
    EXPECT_EQ(draw(building_).size(), 2u);
    EXPECT_EQ(draw(building_).size(), 2u);
    building_.hp = 1000;
    building_.dir = 9;
    EXPECT_TRUE(draw(building_).empty());
    building_.dir = 0;
    building_.btype = 250;
    EXPECT_TRUE(draw(building_).empty());
    int32_t x = 0, y = 0;
    hex_screen_xy_checked(6, 6, x, y);
    EXPECT_EQ(building_.fire_y, y - 30);
    EXPECT_EQ(building_.fire_depth, 62);
}

// The firing-slot table: counts from the first (0, 0) point, the given first row's directions,
// every point inside the table's bounds, and the rule that picks a slot.
TEST_F(BuildingDrawing, FiringSlotTable) {
    const int32_t counts[6][6] = {{30, 32, 31, 31, 33, 33}, {24, 26, 27, 30, 27, 28}, {38, 35, 37, 33, 35, 29},
                                  {26, 28, 31, 30, 33, 32}, {32, 31, 32, 32, 35, 33}, {30, 29, 33, 33, 31, 29}};
    const auto& points = firing_slot_points_table();
    for (size_t g = 0; g < 6; ++g) {
        for (size_t f = 0; f < 6; ++f) {
            EXPECT_EQ(firing_slots.count[g][f], counts[g][f]) << g << " " << f;
            for (int32_t s = 1; s <= counts[g][f]; ++s) {
                const tslotpoint p = points[g][f][size_t(s)];
                EXPECT_TRUE(p.x >= -59 && p.x <= 56 && p.y >= -69 && p.y <= 31) << g << f << s;
                EXPECT_FALSE(p.x == 0 && p.y == 0);
                EXPECT_GE(firing_slots.slots[g][f][size_t(s)].dir, 0);
                EXPECT_LT(firing_slots.slots[g][f][size_t(s)].dir, 36);
            }
            EXPECT_EQ(firing_slots.slots[g][f][size_t(counts[g][f] + 1)].dir, -1);
            EXPECT_TRUE(firing_slots.slots[g][f][size_t(counts[g][f] + 1)].used);
        }
    }
    // Group 0 facing 0, centre (0, -23): slot 1 (11, 7): dx 11, dy -30 -> 99 div -30 + 27 = 24
    // -> 12; slot 2 (29, -3): dy -20, |dy| < |dx| -> 9 - (-180 div 29) = 15 -> 7; slot 8
    // (-39, -13): dy -10 -> 45 - (-90 div -39) = 43 -> 21.
    EXPECT_EQ(firing_slots.slots[0][0][1].dir, 12);
    EXPECT_EQ(firing_slots.slots[0][0][2].dir, 7);
    EXPECT_EQ(firing_slots.slots[0][0][8].dir, 21);
    EXPECT_EQ(points[0][0][30].x, -44);
    // The nearest direction, no wrap, ties to the lower slot; used slots are passed over.
    for (auto& s : firing_slots.slots[0][0]) s.used = s.dir < 0;
    const int32_t first = pick_firing_slot(0, 0, 12);
    EXPECT_EQ(first, 1);
    firing_slots.slots[0][0][1].used = true;
    const int32_t second = pick_firing_slot(0, 0, 12);
    EXPECT_NE(second, 1);
    const int32_t best = std::abs(firing_slots.slots[0][0][size_t(second)].dir - 12);
    for (int32_t s = 2; s < second; ++s) EXPECT_GT(std::abs(firing_slots.slots[0][0][size_t(s)].dir - 12), best) << s;
    for (int32_t s = second + 1; s <= 30; ++s) EXPECT_GE(std::abs(firing_slots.slots[0][0][size_t(s)].dir - 12), best) << s;
    EXPECT_EQ(pick_firing_slot(0, 0, 35) == 0, false);
    EXPECT_EQ(pick_firing_slot(6, 0, 12), 0);
    EXPECT_EQ(pick_firing_slot(0, 6, 12), 0);
    for (auto& s : firing_slots.slots[0][0]) s.used = true;
    EXPECT_EQ(pick_firing_slot(0, 0, 12), 0);
    init_firing_slots();
}

// Two soldiers of an armoury firing the same way take the two slots nearest to it, the lower
// unit id the nearer one, whatever their order inside.
TEST_F(BuildingDrawing, SoldiersFireFromTheNearestSlots) {
    building_.btype = armoury;
    building_.dir = 0;
    tclovek a, b;
    for (tclovek* p : {&a, &b}) {
        p->kind = kind_person;
        p->class_ = 1;
        p->active_attack = 1;
        p->inside = &building_;
        p->aiming = 1;
        p->attack_anim = 1;
        p->aim_dir = 12;
    }
    a.id = 9;
    b.id = 5;
    building_.occupant_count = 2;
    building_.occupants[1] = &a;
    building_.occupants[2] = &b;
    for (auto& s : firing_slots.slots[0][0]) s.used = s.dir < 0;
    const int32_t near = pick_firing_slot(0, 0, 12);
    firing_slots.slots[0][0][size_t(near)].used = true;
    const int32_t next = pick_firing_slot(0, 0, 12);
    const std::vector<Part> parts = draw(building_);
    std::vector<Part> flashes;
    for (const Part& p : parts)
        if (p.set == "flash") flashes.push_back(p);
    ASSERT_EQ(flashes.size(), 2u);
    int32_t x = 0, y = 0;
    hex_screen_xy_checked(6, 6, x, y);
    const auto& slots = firing_slots.slots[0][0];
    EXPECT_EQ(flashes[0].x, x + slots[size_t(near)].x);
    EXPECT_EQ(flashes[0].y, y + slots[size_t(near)].y);
    EXPECT_EQ(flashes[1].x, x + slots[size_t(next)].x);
    EXPECT_EQ(flashes[0].depth, 112);  // the flash routine's depth -112, negated as for every flash
    EXPECT_EQ(flashes[0].frame, 13);
    // A soldier who neither aims nor waits to fire takes no slot.
    a.aiming = 0;
    b.aiming = 0;
    b.attack_cooldown = 3;
    b.action = 9;
    size_t n = 0;
    for (const Part& p : draw(building_)) n += p.set == "flash";
    EXPECT_EQ(n, 1u);
}

// The palette mode of a remembered building: 0 with the fog of war off, else the remembered mode.
TEST_F(BuildingDrawing, RememberedBuildingsWithoutFogUseTheirOwnPalette) {
    install_object_drawing_hooks();
    view = tview{0, 0, 640, 480, 640, 480};
    for (uint8_t fog : {uint8_t{2}, uint8_t{0}}) {
        fog_mode = fog;
        draw_building_object(&building_, object_remembered);
        ASSERT_NE(building_.picture, nullptr);
        EXPECT_EQ(building_.picture->palette_mode, fog != 0 ? 0 : object_remembered);
        EXPECT_GT(building_.picture->Count(), 0);
    }
    free_object_pictures(building_.picture, building_.old_picture);
    clear_object_drawing_hooks();
}

// A building in every phase with running layers, and an armoury with soldiers firing.
TEST_F(BuildingDrawing, GoldenFrame) {
    for (int32_t ph = 0; ph < phase_count; ++ph)
        items(ph) = {layer(-4, -6, 0, -1, 0, false, 700, int16_t(ph), 2), layer(6, -3, 4, 1, 1, false, 700, int16_t(3 * ph), 1, 1),
                     layer(0, -12, 0, -2, 2, false, 350, 0)};
    building_.turret_weapon = gun;
    auto layer_ = create_layer_zbuffer(400, 150, "buildings");
    clear_layer(layer_.get(), 0x18C3);
    clear_layer_zbuffer(layer_.get(), 0);
    view = tview{0, 0, 400, 150, 400, 150};
    struct Pose {
        int32_t action, progress, hp, reference, people;
    };
    const Pose poses[] = {{18, 1, 1000, 1000, 0}, {18, 5, 1000, 1000, 0}, {18, 10, 1000, 1000, 0},
                          {0, 0, 1000, 1000, 0},  {23, 2, 1000, 1000, 0}, {0, 0, 1000, 1000, 1},
                          {0, 0, 400, 400, 0},    {48, 2, 400, 400, 1},   {0, 0, 100, 100, 1}};
    tclovek gunner;
    gunner.sex = 1;
    gunner.color_digit = 2;
    gunner.head_palette = palette();
    int32_t n = 0;
    const auto put = [&](tclovek& b, int32_t px, int32_t py) {
        TRegPic pic("budova ");
        update_object_anchor(b);
        draw_building(&b, &pic);
        EXPECT_GT(pic.Count(), 0) << n;
        for (auto& part : pic.parts) {
            part->x += px - b.screen_x;
            part->y += py - b.screen_y;
        }
        pic.DrawTo(layer_.get(), view.x, view.y);
    };
    for (const Pose& p : poses) {
        building_.action = p.action;
        building_.action_progress = p.progress;
        building_.hp = p.hp;
        building_.dismantle_threshold = p.reference;
        building_.occupant_count = static_cast<uint8_t>(p.people);
        building_.occupants[1] = p.people ? &gunner : nullptr;
        building_.aim_dir = static_cast<int8_t>(4 * n);
        put(building_, 25 + (n % 5) * 75, 55 + (n / 5) * 75);
        ++n;
    }
    tclovek a, b;
    for (tclovek* s : {&a, &b}) {
        s->kind = kind_person;
        s->class_ = 1;
        s->active_attack = 1;
        s->inside = &building_;
        s->aiming = 1;
        s->attack_anim = 1;
        s->aim_dir = 20;
    }
    a.id = 3;
    b.id = 4;
    building_.btype = armoury;
    building_.action = 0;
    building_.hp = 1000;
    building_.occupant_count = 2;
    building_.occupants[1] = &a;
    building_.occupants[2] = &b;
    put(building_, 25 + 4 * 75, 55 + 75);
    EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, "buildings_phases", test::golden_image_of(*layer_, true)));
}

}  // namespace
}  // namespace vnta
