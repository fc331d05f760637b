// The palette register and the colour profiles: the profile grammar, which rules reach which
// palettes and in what order, the colour actions, and the dimmed and entrance palettes.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/colour_packing.hpp"
#include "gfx/palette_register.hpp"
#include "platform/error.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

// A palette of 512 entries, every base entry the colour (r, g, b).
tpalette16 make_palette(uint8_t r, uint8_t g, uint8_t b) {
    // The trailing () zeroes all the entries, so the dimmed half at 256 to 511 starts at 0 and a
    // non-zero value found there was written by the code under test.
    tpalette16 p(new uint16_t[tpalette16_entries]());
    for (size_t i = 0; i < 256; ++i) p[i] = rgb_to_color16(r, g, b);
    return p;
}

// Unpacking gives back what the pixel could hold. With five bits of red, 100 returns as 96, while
// (200, 100, 40) returns unchanged because 200 and 40 are multiples of 8 and 100 is a multiple of
// 4.
std::array<uint8_t, 3> rgb_of(uint16_t pixel) {
    std::array<uint8_t, 3> c{};
    color16_to_rgb(pixel, c[0], c[1], c[2]);
    return c;
}

// palette_entries and both profiles are globals shared by the tests, so they are emptied before
// and after each one. The palettes are locals that are freed when the test body ends, and an entry
// left behind would outlive its palette.
class PaletteRegister : public ::testing::Test {
protected:
    void SetUp() override {
        display_565 = true;
        palette_entries.clear();
        free_color_profiles();
    }
    void TearDown() override {
        palette_entries.clear();
        free_color_profiles();
    }
    // The global profile is replaced on each call, but an empty mission text leaves the present
    // mission profile as it is.
    void profiles(std::string global, std::string mission = {}) {
        global_color_profile = parse_color_profile_text(std::move(global), "global");
        if (!mission.empty()) mission_color_profile = parse_color_profile_text(std::move(mission), "mission");
    }
};

TEST_F(PaletteRegister, MissingProfilesLeaveTheRegisteredColours) {
    // Nothing is written to the folder, so neither profile is found. That must leave both pointers
    // null and still let register_palette work.
    test::TempDir dir(true);
    load_color_profiles("Missions\\None\\colors.txt");
    EXPECT_EQ(global_color_profile, nullptr);
    EXPECT_EQ(mission_color_profile, nullptr);
    auto p = make_palette(200, 100, 40);
    register_palette(p.get(), palette_kind_vehicle, 1, "v", 2);
    EXPECT_EQ(rgb_of(p[7]), (std::array<uint8_t, 3>{200, 100, 40}));
    // The dimmed half is rebuilt: grey = (800 + 500 + 40) div 10 = 134; 134 div 3 + c div 4.
    EXPECT_EQ(p[256 + 7], rgb_to_color16(44 + 50, 44 + 25, 44 + 10));
}

TEST_F(PaletteRegister, ProfilesAreReadFromTheDataFiles) {
    test::TempDir dir(true);
    // The files are written with forward slashes and the mission file is asked for with
    // backslashes, so the loader has to accept both.
    dir.write("data/GlobalColorProfile/colors.txt", "begin ! all 50 end");
    dir.write("Missions/M/colors.txt", "intro words begin ? type vehicle ! contr 0 end ! all 10");
    load_color_profiles("Missions\\M\\colors.txt");
    ASSERT_NE(global_color_profile, nullptr);
    ASSERT_NE(mission_color_profile, nullptr);
    // The words before "begin" are passed over, and "end" closes the profile, which leaves one
    // rule with one action.
    ASSERT_EQ(mission_color_profile->rules.size(), 1u);
    EXPECT_EQ(mission_color_profile->rules[0].actions.size(), 1u);  // nothing after "end"
}

TEST_F(PaletteRegister, NegatedTypeDarkensEveryOtherKind) {
    // "not" turns round the condition after it: the human palette stays as registered, and the
    // others get 80 percent, (160, 80, 32).
    profiles("begin ? not type human ! all 80 end");
    auto human = make_palette(200, 100, 40);
    auto vehicle = make_palette(200, 100, 40);
    auto other = make_palette(200, 100, 40);
    register_palette(human.get(), palette_kind_human, 0, "h", 0);
    register_palette(vehicle.get(), palette_kind_vehicle, 0, "v", 0);
    register_palette(other.get(), palette_kind_other, 0, "o", 0);
    EXPECT_EQ(rgb_of(human[3]), (std::array<uint8_t, 3>{200, 100, 40}));
    EXPECT_EQ(rgb_of(vehicle[3]), (std::array<uint8_t, 3>{160, 80, 32}));
    EXPECT_EQ(rgb_of(other[3]), (std::array<uint8_t, 3>{160, 80, 32}));
}

TEST_F(PaletteRegister, RulesApplyInFileOrderGlobalFirst) {
    // all 50 then add 50 % red: (100, 50, 20) -> (177.5, 25, 10); the other order would give
    // (113.75, 25, 10).
    profiles("begin ! all 50", "begin ! add 50 0000FF");
    auto p = make_palette(200, 100, 40);
    register_palette(p.get(), palette_kind_terrain, 0, "t", 0);
    // The text colour 0000FF has red in its lowest byte. Half of (100, 50, 20) plus half of (255,
    // 0, 0) is (177.5, 25, 10).
    EXPECT_EQ(p[0], rgb_to_color16_real(177.5, 25, 10));
    // The entry keeps its results as unrounded doubles; rounding happens when they are packed into
    // the palette.
    EXPECT_DOUBLE_EQ(palette_entries[0].vectors[0][0], 177.5);
}

TEST_F(PaletteRegister, ConditionsSelectByKindNumbersAndName) {
    // "new" starts the next rule. The conditions of one rule must all hold: index 7 with the name
    // "big car" fails on inident, so that rule is passed over.
    profiles(
        "begin ? subtype 3 ! all 50 "
        "new ? index 7 ? inident tank ! all 50 "
        "new ? ident exact ! all 50 "
        "new ? mystery 5 ! all 50 "       // an unknown condition never changes the result
        "new ? type building "            // a rule without actions does nothing
        "end");
    struct Case {
        int32_t subtype, index;
        const char* name;
        uint8_t red;  // 200 halved by each rule that holds (the unknown one always), packed to 5 bits
    };
    // "inident" looks for its word inside the name and "ident" compares the whole name, so
    // "tankexact" meets the first and not the second. It is halved by the subtype, index and
    // unknown rules: 200, 100, 50, 25, which packs to 24.
    const Case cases[] = {
        {0, 0, "x", 96},           // 100
        {3, 0, "x", 48},           // 50
        {0, 7, "big tank", 48},
        {0, 7, "big car", 96},
        {0, 0, "exact", 48},
        {0, 0, "exactly", 96},
        {3, 7, "tankexact", 24},   // 25
    };
    // The entries are not cleared between cases, so the palettes must stay alive for the whole
    // loop. A freed one could give its address to the next, which would then look like a palette
    // already registered.
    std::vector<tpalette16> keep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keep.push_back(make_palette(200, 0, 0));
        // The subtype comes before the name and the index after it, which is not the order of the
        // fields in Case.
        register_palette(keep.back().get(), palette_kind_vehicle, c.subtype, c.name, c.index);
        EXPECT_EQ(rgb_of(keep.back()[1])[0], c.red);
    }
}

TEST_F(PaletteRegister, RegisteringTwiceKeepsOneEntry) {
    profiles("begin ! all 50");
    auto p = make_palette(200, 104, 40);
    register_palette(p.get(), palette_kind_human, 1, "first", 1);
    // restore_palette writes the registered colours back over the halved ones; the entry itself
    // stays.
    restore_palette(p.get());
    EXPECT_EQ(rgb_of(p[0]), (std::array<uint8_t, 3>{200, 104, 40}));
    // The palette's address decides whether it is known: another kind, subtype, name and index
    // update the one entry, and the name is cut to 40 characters.
    register_palette(p.get(), palette_kind_vehicle, 2, "second name that is much longer than forty characters", 3);
    ASSERT_EQ(palette_entries.size(), 1u);
    EXPECT_EQ(palette_entries[0].kind, palette_kind_vehicle);
    EXPECT_EQ(palette_entries[0].name.size(), 40u);
    EXPECT_EQ(rgb_of(p[0]), (std::array<uint8_t, 3>{96, 52, 16}));  // 100, 52, 20 packed
    // reapply_profiles starts again from the registered colours: no compounding.
    reapply_profiles(0);
    reapply_profiles(0);
    EXPECT_EQ(rgb_of(p[0]), (std::array<uint8_t, 3>{96, 52, 16}));
    reapply_profiles(5);  // no such entry
    // The palette is passed by reference, since the call both drops the entry and leaves the
    // owner's pointer null.
    unregister_palette(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_TRUE(palette_entries.empty());
}

TEST_F(PaletteRegister, RegisteringAgainReappliesFromTheRegisteredColours) {
    profiles("begin ? not type human ! all 80 end");
    auto p = make_palette(200, 100, 40);
    // Registered twice and three times as it stands: 200 -> 160 each time, never 128.
    for (int32_t n = 1; n <= 3; ++n) {
        register_palette(p.get(), palette_kind_vehicle, 0, "v", 0);
        EXPECT_EQ(rgb_of(p[3]), (std::array<uint8_t, 3>{160, 80, 32})) << n;
    }
    ASSERT_EQ(palette_entries.size(), 1u);
    EXPECT_EQ(rgb_of(palette_entries[0].registered[3]), (std::array<uint8_t, 3>{200, 100, 40}));
    // A palette its owner gave new colours takes them as the registered ones.
    for (size_t i = 0; i < 256; ++i) p[i] = rgb_to_color16(104, 200, 40);
    // register_palette has to tell its own earlier output, here (160, 80, 32), from colours the
    // owner has written since. The first starts again from the stored colours, the second replaces
    // them.
    register_palette(p.get(), palette_kind_vehicle, 0, "v", 0);
    EXPECT_EQ(rgb_of(palette_entries[0].registered[3]), (std::array<uint8_t, 3>{104, 200, 40}));
    EXPECT_EQ(p[3], rgb_to_color16_real(104 * 0.8, 200 * 0.8, 40 * 0.8));
}

TEST_F(PaletteRegister, ColourActions) {
    struct Case {
        const char* rule;
        std::array<uint8_t, 3> in;
        std::array<double, 3> out;
    };
    // Contrast moves a channel away from 128: at 200 percent, 200 gives 272, held at 255, and 40
    // gives -48, held at 0. Hue wraps by whole turns, so -240 and -960 both equal 120. Saturation
    // 0 gives the middle of the largest and smallest channel, (200 + 40) / 2 = 120, and a negative
    // value counts as 0.
    const Case cases[] = {
        {"! contr 0", {200, 100, 40}, {128, 128, 128}},
        {"! contr 200", {200, 100, 40}, {255, 72, 0}},
        {"! rgb 100 50 0", {200, 100, 40}, {200, 50, 0}},
        {"! hue 120", {248, 0, 0}, {0, 248, 0}},
        {"! hue -240", {248, 0, 0}, {0, 248, 0}},
        {"! hue -960", {248, 0, 0}, {0, 248, 0}},  // far below -360: still a hue in 0..359
        {"! hue 1080", {248, 0, 0}, {248, 0, 0}},
        {"! sat 0", {200, 100, 40}, {120, 120, 120}},
        {"! sat -10", {200, 100, 40}, {120, 120, 120}},
        {"! add 100 FF0000", {200, 100, 40}, {0, 0, 255}},
        {"! add 0 FF0000", {200, 100, 40}, {200, 100, 40}},
        {"! shout 5", {200, 100, 40}, {200, 100, 40}},  // an unknown action does nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        palette_entries.clear();
        // There is no "end" here; the end of the text closes the rule as well.
        profiles(std::string("begin ") + c.rule);
        auto p = make_palette(c.in[0], c.in[1], c.in[2]);
        register_palette(p.get(), palette_kind_other, 0, "p", 0);
        EXPECT_EQ(p[9], rgb_to_color16_real(c.out[0], c.out[1], c.out[2]));
    }
}

TEST_F(PaletteRegister, HugeFactorsStayFinite) {
    std::string text = "begin";
    // Each step multiplies by 20,000,000. Unchecked, forty of them take 200 to about 2.2e294, near
    // the top of a double's range. An infinity times the 0 of "rgb 0 0 0" would be NaN, which the
    // later actions would carry on.
    for (int i = 0; i < 40; ++i) text += " ! all 2000000000";
    text += " ! rgb 0 0 0 ! hue 5 ! sat 50 ! contr 100";
    profiles(text);
    auto p = make_palette(200, 100, 40);
    register_palette(p.get(), palette_kind_other, 0, "p", 0);
    for (const auto& v : palette_entries[0].vectors)
        for (double ch : v) EXPECT_TRUE(std::isfinite(ch));
}

TEST_F(PaletteRegister, BadNumbersAreReportedWithTheirLine) {
    try {
        parse_color_profile_text("begin\r\n? index\r\nseven", "Missions\\X\\colors.txt");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("Missions\\X\\colors.txt line 3"), std::string::npos) << e.what();
    }
    EXPECT_THROW(parse_color_profile_text("begin ! rgb 1 2", "p"), EConvertError);  // the end is no number
    // Without "begin" there are no rules at all.
    EXPECT_TRUE(parse_color_profile_text("! all 50", "p")->rules.empty());
    // A trailing "?" or "!" is an unknown item, nothing worse.
    EXPECT_EQ(parse_color_profile_text("begin ? not", "p")->rules.size(), 1u);
}

TEST_F(PaletteRegister, DimmedAndEntrancePalettes) {
    tpalette16 p(new uint16_t[tpalette16_entries]());
    p[0] = rgb_to_color16(248, 252, 248);
    p[1] = rgb_to_color16(80, 40, 16);
    build_dimmed_palette(p.get());
    // white: grey = (992 + 1260 + 248) div 10 = 250 -> 83 + 62, 83 + 63, 83 + 62
    EXPECT_EQ(p[256], rgb_to_color16(145, 146, 145));
    // grey = (320 + 200 + 16) div 10 = 53 -> 17 + 20, 17 + 10, 17 + 4
    EXPECT_EQ(p[257], rgb_to_color16(37, 27, 21));
    build_entrance_palette(p.get());
    // grey = (80 + 40 + 16) div 3 = 45
    EXPECT_EQ(p[1], rgb_to_color16(45, 0, 0));
    // Both halves use the grey of the base colour (80, 40, 16). Had it been taken from the base
    // entry after that became (45, 0, 0), it would be 15.
    EXPECT_EQ(p[257], rgb_to_color16(0, 45, 0));
    // A null palette is accepted by both builders and does nothing.
    build_dimmed_palette(nullptr);
    build_entrance_palette(nullptr);
}

}  // namespace
}  // namespace vnta
