// Side-coloured palettes: the shade ramps, and the person, vehicle, building, corpse and grass
// palettes made from neutral source palettes.
#include <gtest/gtest.h>

#include <memory>

#include "gfx/colour_packing.hpp"
#include "gfx/palette_register.hpp"
#include "render/graphics_sets.hpp"
#include "render/palettes.hpp"
#include "world/battle_flags.hpp"
#include "world/def_people.hpp"
#include "world/def_sides.hpp"
#include "world/mission_state.hpp"

namespace vnta {
namespace {

using rgb = std::array<uint8_t, 3>;

// A neutral palette: entry i is grey (i & 0xF8).
tpalette16 neutral() {
    // The parentheses zero the block, so the entries from 256 up, which the loop below leaves
    // alone, are 0 and not indeterminate.
    tpalette16 p(new uint16_t[tpalette16_entries]());
    // Masking the low three bits gives eight neighbouring entries one grey: entries 96 to 103 are
    // all grey 96. The packed value depends on display_565 at the time of the call, so that flag
    // has to be set first.
    for (size_t i = 0; i < 256; ++i) p[i] = rgb_to_color16(uint8_t(i & 0xF8), uint8_t(i & 0xF8), uint8_t(i & 0xF8));
    return p;
}

// Whether ramp r of the palette holds the shades of the colour.
bool has_ramp(const uint16_t* p, int32_t r, uint32_t colour) {
    // A missing palette counts as a mismatch, so a test that expects a ramp fails here and does
    // not read through null.
    if (!p) return false;
    for (int32_t k = 0; k < 24; ++k) {
        const rgb c = ramp_shade(colour, k, 24, 1.0);
        // Ramps are numbered from 1 and entry 0 belongs to none of them: ramp 1 is entries 1 to
        // 24, ramp 2 is 25 to 48. The expected value is packed again here, so the check follows
        // the current display format.
        if (p[24 * (r - 1) + 1 + k] != rgb_to_color16(c[0], c[1], c[2])) return false;
    }
    return true;
}

// Compares with a fresh neutral palette. There is no null check, so the palette must exist.
bool untouched_ramp(const uint16_t* p, int32_t r) {
    const auto n = neutral();
    for (int32_t i = 24 * (r - 1) + 1; i <= 24 * r; ++i)
        if (p[i] != n[size_t(i)]) return false;
    return true;
}

// Colours hold red in the low byte and blue in the third: 0x0000C0 is red 192, 0x00A000 is green
// 160, and the skin colour 0x5080B0 is red 176, green 128, blue 80.
constexpr uint32_t side5 = 0x0000C0;
constexpr uint32_t side7 = 0x00A000;
constexpr uint32_t skin = 0x5080B0;
constexpr uint32_t hair = 0x102030;

// Fills the global definition and graphics tables with neutral sources before a test, and builds
// persons and vehicles whose indices hit those sources. The tables are shared by the whole
// program, so what a test changes beyond the reach of SetUp and TearDown it has to put back
// itself.
class SidePalettes : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the neutral() calls below, because they pack their greys in the format this
        // flag selects.
        display_565 = true;
        palette_entries.clear();
        free_color_profiles();
        // Side 0 becomes black and the others rising greys, so a palette coloured for the wrong
        // side does not match side 5 or side 7, which get their own colours next.
        for (int32_t s = 0; s <= 8; ++s) def_sides.sides[size_t(s)].color = 0x101010 * s;
        def_sides.sides[5].color = side5;
        def_sides.sides[7].color = side7;
        mission_campaign = 0;
        mission_number = 0;
        for (int32_t c = 1; c <= 21; ++c) def_human.classes[size_t(c)].class_type = 1;
        // These slots match the defaults of person(): nation 1, class 3, sex 1. The vehicle
        // sources fit chassis 4 and engine 2, with a control source for control 1 alone, so other
        // indices find nothing unless a test adds it.
        person_body_sets[1][3][1].palette = neutral();
        person_fall_sets[1][3][1].palette = neutral();
        person_head_sets[1][3].palette = neutral();
        person_dummy_palette = neutral();
        chassis_sets[4].palette = neutral();
        control_sets[4][1].palette = neutral();
        engine_sets[4][2].palette = neutral();
    }
    void TearDown() override {
        free_game_graphics();
        mission_campaign = 0;
        mission_number = 0;
        for (auto& c : def_human.classes) c.class_type = 0;
    }
    std::unique_ptr<tclovek> person(uint8_t side, uint8_t class_ = 3, const char* code = "3BY") {
        auto p = std::make_unique<tclovek>();
        p->kind = kind_person;
        p->side = side;
        p->nation = 1;
        p->class_ = class_;
        p->sex = 1;
        p->colors = {int32_t(skin), int32_t(hair)};
        p->color_code = code;
        // The first character of the code must be a digit: "3BY" gives 3. An empty code would give
        // a meaningless number.
        p->color_digit = uint8_t(code[0] - '0');
        return p;
    }
    std::unique_ptr<tclovek> vehicle(uint8_t side, uint8_t control) {
        auto v = std::make_unique<tclovek>();
        v->kind = kind_vehicle;
        v->side = side;
        v->chassis = 4;
        v->engine = 2;
        v->control = control;
        v->vehicle_type = 1;
        return v;
    }
};

TEST(ColourRamp, ShadesOfThePartsTable) {
    struct Case {
        uint32_t colour;
        int32_t k;
        rgb shade;
    };
    // The last shade stays just below the colour itself: 253 for 255, 127 for 128. At the dark end
    // weak channels reach 0 first, as the blue 61 of 0x3D8BC8 does at k 0.
    const Case cases[] = {
        {0x0000FF, 0, {11, 0, 0}},   {0x0000FF, 1, {16, 0, 0}},     {0x0000FF, 12, {122, 0, 0}},
        {0x0000FF, 23, {253, 0, 0}}, {0x808080, 0, {5, 5, 5}},      {0x808080, 23, {127, 127, 127}},
        {0x3D8BC8, 0, {8, 3, 0}},    {0x3D8BC8, 12, {95, 45, 8}},   {0x3D8BC8, 23, {198, 137, 59}},
        {0x000000, 5, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour << std::dec << " k " << c.k);
        EXPECT_EQ(ramp_shade(c.colour, c.k, 24, 1.0), c.shade);
    }
    // Equal channels have to stay equal at all 24 steps, or a grey side would pick up a tint.
    for (int32_t k = 0; k < 24; ++k) {
        const rgb g = ramp_shade(0x808080, k, 24, 1.0);
        EXPECT_TRUE(g[0] == g[1] && g[1] == g[2]) << k;
    }
}

TEST(ColourRamp, WritesOnlyItsSlotsAndIgnoresMissingPalettes) {
    display_565 = true;
    tpalette16 p(new uint16_t[tpalette16_entries]());
    ramp(p.get(), 2, 0x0000FF);
    // Ramp 2 covers entries 25 to 48, so 24 and 49 are the neighbours that an index off by one
    // would hit.
    EXPECT_EQ(p[24], 0);
    EXPECT_EQ(p[25], rgb_to_color16(11, 0, 0));
    EXPECT_EQ(p[48], rgb_to_color16(253, 0, 0));
    EXPECT_EQ(p[49], 0);
    // The same colour again after the display turned 5-5-5: packed in the new format.
    display_565 = false;
    // Colour and ramp are the same as before, so a result remembered by colour alone would leave
    // the old 5-6-5 bits in place.
    ramp(p.get(), 2, 0x0000FF);
    EXPECT_EQ(p[48], rgb_to_color16(253, 0, 0));
    EXPECT_NE(p[48], uint16_t(0xF800 | 0));
    display_565 = true;
    ramp(nullptr, 1, 0xFFFFFF);
    color_ramp(p.get(), 500, 24, 0xFF, 1.0);  // would run past the block: nothing
    // Entry 511 lies inside the range that starts at 500, so a write merely cut off at the end of
    // the block would show here.
    EXPECT_EQ(p[511], 0);
}

TEST(PalettePrimitives, ArithmeticOnFixedColours) {
    display_565 = true;
    EXPECT_EQ(dark_colour(0x0A64C8), 0x031E3Cu);  // 200, 100, 10 -> 60, 30, 3
    EXPECT_EQ(clamp_to_byte(255.6), 255);
    EXPECT_EQ(clamp_to_byte(-3), 0);
    EXPECT_EQ(clamp_to_byte(2.5), 2);
    tpalette16 a(new uint16_t[tpalette16_entries]());
    tpalette16 b(new uint16_t[tpalette16_entries]());
    a[1] = rgb_to_color16(200, 100, 40);
    b[1] = rgb_to_color16(40, 20, 8);
    tpalette16 t = copy_palette(a.get(), "x");
    brighten_palette(t.get(), 0.7);
    // Brightening by 0.7 multiplies by 1.7: 200 becomes 340 and is clipped to 255, 100 becomes
    // 170, 40 becomes 68.
    EXPECT_EQ(t[1], rgb_to_color16(255, 170, 68));
    // The source is a, not the brightened t, so the earlier result is overwritten: 124 percent of
    // 200, 100 and 40 is 248, 124 and 49.6.
    scale_palette(t.get(), a.get(), 124);
    EXPECT_EQ(t[1], rgb_to_color16(248, 124, 50));
    // The factor is the weight of the first source: 200 * 0.25 + 40 * 0.75 = 80, and likewise 40
    // and 16.
    blend_palettes(t.get(), a.get(), b.get(), 0.25);
    EXPECT_EQ(t[1], rgb_to_color16(80, 40, 16));
    desaturate_palette(t.get(), 0.1, 0.3);  // g = (320 + 200 + 16) div 10 = 53
    // The first factor weighs the colour and the second the grey: 80 * 0.1 + 53 * 0.3 = 23.9,
    // which gives 24.
    EXPECT_EQ(t[1], rgb_to_color16(24, 20, 17));
    EXPECT_EQ(copy_palette(nullptr, "none"), nullptr);
    // The calls from here on have no expectation of their own; they pass if a null target or
    // source is tolerated without a crash.
    copy_palette_into(nullptr, a.get());
    brighten_palette(nullptr, 0.7);
    scale_palette(nullptr, a.get(), 50);
    blend_palettes(t.get(), nullptr, b.get(), 0.5);
    desaturate_palette(nullptr, 0.1, 0.3);
}

TEST_F(SidePalettes, HeadLettersAndTheFallPaletteOfHeadType3) {
    auto p = person(5);
    priprav_paletu_pro_cloveka(p.get());
    ASSERT_TRUE(p->head_palette && p->fall_palette && p->body_palette && p->dummy_palette);
    EXPECT_TRUE(has_ramp(p->head_palette.get(), 1, dark_head_colour));
    EXPECT_TRUE(has_ramp(p->head_palette.get(), 2, skin));
    EXPECT_TRUE(has_ramp(p->head_palette.get(), 3, hair));
    EXPECT_TRUE(has_ramp(p->head_palette.get(), 4, hair));
    EXPECT_TRUE(has_ramp(p->head_palette.get(), 5, skin));
    // The dark colour sits in ramp 3 of the fall palette but in ramp 1 of the head palette, so the
    // two need separate ramp assignments.
    EXPECT_TRUE(has_ramp(p->fall_palette.get(), 3, dark_head_colour));
    EXPECT_TRUE(has_ramp(p->fall_palette.get(), 4, hair));
    EXPECT_TRUE(has_ramp(p->body_palette.get(), 1, side5));
    EXPECT_TRUE(has_ramp(p->body_palette.get(), 2, skin));
    EXPECT_TRUE(has_ramp(p->dummy_palette.get(), 3, hair));
}

TEST_F(SidePalettes, Mission15OfCampaign1ColoursOnlyPersonsInSide7) {
    mission_campaign = 1;
    mission_number = 15;
    auto p = person(5);
    auto v = vehicle(5, 3);
    priprav_paletu_pro_cloveka(p.get());
    priprav_paletu_pro_vozidlo(v.get());
    EXPECT_TRUE(has_ramp(p->body_palette.get(), 1, side7));
    EXPECT_TRUE(has_ramp(v->chassis_palette.get(), 1, side5));
    // The mission condition looks at the kind of object: the vehicle keeps its own side's colour
    // while the person of the same side is shown in side 7.
    EXPECT_EQ(side_color_of(v.get()), side5);
    // The colour is worked out from the mission globals at each call, so changing the number takes
    // effect at once, without preparing the palettes again.
    mission_number = 14;
    EXPECT_EQ(side_color_of(p.get()), side5);
}

TEST_F(SidePalettes, ClassType7ColoursOnlyTheDummy) {
    def_human.classes[3].class_type = 7;
    auto p = person(5);
    priprav_paletu_pro_cloveka(p.get());
    // Body and fall palettes are still made for this type, but ramp 1 keeps its neutral greys; the
    // head gets no palette at all.
    EXPECT_TRUE(untouched_ramp(p->body_palette.get(), 1));
    EXPECT_TRUE(untouched_ramp(p->fall_palette.get(), 1));
    EXPECT_EQ(p->head_palette, nullptr);
    EXPECT_TRUE(has_ramp(p->dummy_palette.get(), 1, side5));
}

TEST_F(SidePalettes, ClassType8TakesItsTamersSide) {
    def_human.classes[3].class_type = 8;
    auto tiger = person(0);
    // Without a tamer, the animal of side 0 gets the natural colour and not the black of side 0.
    priprav_paletu_pro_cloveka(tiger.get());
    EXPECT_TRUE(has_ramp(tiger->body_palette.get(), 1, type8_natural_colour));
    auto tamer = person(7);
    tiger->tamer = tamer.get();
    // Reset so that the 1 expected below can only come from the recolouring and not from the first
    // preparation.
    tiger->palettes_changed = 0;
    recolor_object_palettes(tiger.get());
    EXPECT_TRUE(has_ramp(tiger->body_palette.get(), 1, side7));
    EXPECT_EQ(tiger->palettes_changed, 1);
}

TEST_F(SidePalettes, DriverlessManualVehiclesAreDarkAndImportantDriversBright) {
    auto v = vehicle(5, 1);
    // Control 1 with no driver selects the dark variant, in which the side colour is reduced to 30
    // percent before the ramp is made.
    priprav_paletu_pro_vozidlo(v.get());
    EXPECT_TRUE(has_ramp(v->chassis_palette.get(), 1, dark_colour(side5)));
    EXPECT_TRUE(has_ramp(v->engine_palette.get(), 1, dark_colour(side5)));
    auto driver = person(5);
    // 100 is the lowest importance that brightens the vehicle; 99 further down checks the other
    // side of the limit.
    driver->importance = 100;
    v->driver = driver.get();
    recolor_vehicle_palettes(v.get());
    // Ramp 1 of side 5 brightened by 1.7 and clipped; entries outside the ramps brightened too.
    const rgb top = ramp_shade(side5, 23, 24, 1.0);
    EXPECT_EQ(top, (rgb{190, 0, 0}));
    // Entry 24 is the last shade of ramp 1: 190 * 1.7 = 323, clipped to 255.
    EXPECT_EQ(v->chassis_palette[24], rgb_to_color16(255, 0, 0));
    EXPECT_EQ(v->control_palette[200], rgb_to_color16(255, 255, 255));
    EXPECT_EQ(v->chassis_palette[100], rgb_to_color16(163, 163, 163));  // 96 * 1.7
    driver->importance = 99;
    // Recolouring has to start from the neutral source again. Working on the brightened palette
    // would leave entry 100 at 163 instead of 96.
    recolor_vehicle_palettes(v.get());
    EXPECT_TRUE(has_ramp(v->chassis_palette.get(), 1, side5));
    EXPECT_EQ(v->chassis_palette[100], rgb_to_color16(96, 96, 96));
}

TEST_F(SidePalettes, MissingSourcesAndIndicesOutsideTheTablesGiveNoPalette) {
    auto p = person(5);
    p->nation = 200;
    p->class_ = 99;
    p->color_digit = 77;
    priprav_paletu_pro_cloveka(p.get());
    EXPECT_EQ(p->body_palette, nullptr);
    EXPECT_EQ(p->head_palette, nullptr);
    auto v = vehicle(5, 9);
    v->chassis = 250;
    v->engine = 40;
    v->weapon = 255;
    priprav_paletu_pro_vozidlo(v.get());
    EXPECT_EQ(v->chassis_palette, nullptr);
    EXPECT_EQ(v->control_palette, nullptr);
    EXPECT_EQ(v->weapon_palette, nullptr);
    auto b = std::make_unique<tclovek>();
    b->kind = kind_building;
    b->btype = 250;
    b->dir = 9;
    b->turret_weapon = 201;
    priprav_paletu_pro_budovu(b.get());
    priprav_paletu_pro_zbran_budovy(b.get());
    EXPECT_EQ(b->building_palette, nullptr);
    EXPECT_EQ(b->weapon_palette, nullptr);
    recolor_object_palettes(b.get());
    // The flag is set even though no palette could be made, so it reports that recolouring ran,
    // not that a palette exists.
    EXPECT_EQ(b->palettes_changed, 1);
    recolor_object_palettes(nullptr);
}

TEST_F(SidePalettes, CorpsesAreScaledTo70Percent) {
    tcorpse wreck;
    wreck.chassis = 4;
    wreck.side = 0;
    priprav_paletu_pro_mrtvolu(&wreck);
    ASSERT_TRUE(wreck.palette);
    tpalette16 expect = neutral();
    ramp(expect.get(), 1, animal_natural_colour);
    ramp(expect.get(), 2, animal_natural_colour);
    // Scaling comes after the ramps, so the coloured entries are darkened together with the rest.
    // Swapping the steps would leave the ramps at full brightness.
    scale_palette(expect.get(), expect.get(), 70);
    EXPECT_TRUE(std::equal(expect.get(), expect.get() + 256, wreck.palette.get()));
    tcorpse body;
    body.nation = 1;
    body.class_ = 3;
    body.sex = 1;
    body.color1 = int32_t(skin);
    body.color2 = int32_t(hair);
    body.color_code = "2M";
    body.color_digit = 2;
    priprav_paletu_pro_mrtvolu(&body);
    expect = neutral();
    // Element 0 is a filler, because ramps count from 1 and the loop uses the ramp number as the
    // index.
    const uint32_t c[8] = {0, hair, skin, hair, skin, hair, skin, skin};  // c3 = c1 for head type 2
    for (int32_t r = 1; r <= 7; ++r) ramp(expect.get(), r, c[r]);
    scale_palette(expect.get(), expect.get(), 70);
    EXPECT_TRUE(std::equal(expect.get(), expect.get() + 256, body.palette.get()));
    tcorpse none;
    // Nation 2 has no body source in this fixture, so the corpse is left without a palette.
    none.nation = 2;
    priprav_paletu_pro_mrtvolu(&none);
    EXPECT_EQ(none.palette, nullptr);
}

TEST_F(SidePalettes, GrassRowsAndColumns) {
    def_grass_max = 1;
    def_grass.types[1].name = "E(Meadow)";
    def_grass.types[1].untrampled_count = 1;
    def_grass.types[1].trampled_count = 0;
    def_grass.types[1].untrampled[0] = "tuft";
    tpalette16 base(new uint16_t[tpalette16_entries]());
    // The three channels differ in most entries, so a mistake in the desaturation or a swapped
    // channel changes the result.
    for (size_t i = 0; i < 256; ++i) base[i] = rgb_to_color16(uint8_t(i), uint8_t(255 - i), uint8_t(i / 2));
    auto& m = grass_palettes[1][1][0];
    // The middle cell is the one given; the other 48 cells of rows and columns 1 to 7 are derived
    // from it.
    m[4][4] = copy_palette(base.get(), "grass");
    register_palette(m[4][4].get(), palette_kind_grass, 0, "Meadow: tuft (4)", 4);
    prepare_grass_palettes();
    prepare_grass_palettes();  // again: the cells are reused, nothing compounds
    for (size_t row = 1; row <= 7; ++row)
        for (size_t col = 1; col <= 7; ++col) ASSERT_TRUE(m[row][col]) << row << col;
    EXPECT_TRUE(std::equal(m[4][4].get(), m[4][4].get() + 256, m[7][4].get()));
    EXPECT_TRUE(std::equal(base.get(), base.get() + 256, m[4][4].get()));
    tpalette16 expect = copy_palette(base.get(), "x");
    // The corner cell is desaturated first and then scaled to 76 percent, starting from the base
    // colours; the comparison covers all 256 entries.
    desaturate_palette(expect.get(), 0.1, 0.3);
    scale_palette(expect.get(), expect.get(), 76);
    EXPECT_TRUE(std::equal(expect.get(), expect.get() + 256, m[1][1].get()));
    // Seven registrations: row 4 and the six other rows of column 4, named after the grass.
    ASSERT_EQ(palette_entries.size(), 7u);
    EXPECT_EQ(palette_entries[0].name, "Meadow: tuft (4)");
    EXPECT_EQ(palette_entries[1].name, "Meadow: tuft (1)");
    EXPECT_EQ(palette_entries[1].index, 1);
    def_grass_max = 0;
}

TEST_F(SidePalettes, CursorProjectileAndFlagPalettes) {
    cursor_table[3].palette = neutral();
    prepare_cursor_palettes(3);
    for (int32_t i = 1; i <= 4; ++i) EXPECT_TRUE(has_ramp(cursor_table[3].variants[size_t(i)].get(), 1, cursor_colours[size_t(i)]));
    prepare_cursor_palettes(4);  // no base palette: nothing
    EXPECT_EQ(cursor_table[4].variants[1], nullptr);
    projectile_palettes[2][0] = neutral();
    prepare_projectile_palettes();
    EXPECT_TRUE(has_ramp(projectile_palettes[2][5].get(), 1, side5));
    // Slot 0 is both the neutral source and the palette of side 0, so it ends up with a black ramp
    // 1 of its own.
    EXPECT_TRUE(has_ramp(projectile_palettes[2][0].get(), 1, 0));
    EXPECT_EQ(projectile_palettes[1][5], nullptr);
    battle_flag_palette = neutral();
    battle_flags[2].side = 7;
    prepare_battle_flag_palette(2);
    EXPECT_TRUE(has_ramp(battle_flag_palettes[2].get(), 1, side7));
    // An index far outside the flag table has to be ignored.
    prepare_battle_flag_palette(1000);
    battle_flags[2].side = 0;
}

TEST_F(SidePalettes, RemovedFlagsTakeTheirPalettesAlong) {
    battle_flag_palette = neutral();
    // The hooks go in before the flags are created and removed, so that the flag code can keep the
    // palettes in step.
    install_palette_hooks();
    init_battle_flags();
    create_battle_flag(5, 1, 1);
    create_battle_flag(7, 2, 2);
    init_battle_flag(1);
    init_battle_flag(2);
    EXPECT_TRUE(has_ramp(battle_flag_palettes[1].get(), 1, side5));
    remove_battle_flag(1);
    // Removing flag 1 moves flag 2 into its slot. Its palette has to move along, or the remaining
    // flag would show side 5, and slot 2 must end up empty.
    EXPECT_TRUE(has_ramp(battle_flag_palettes[1].get(), 1, side7));
    EXPECT_EQ(battle_flag_palettes[2], nullptr);
    // The hooks are global and would stay active for later tests.
    clear_palette_hooks();
    init_battle_flags();
}

}  // namespace
}  // namespace vnta
