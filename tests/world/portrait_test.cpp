// Portraits: the text record, head key, ramps, the drawing rules and golden portraits; the random
// choice of components and colours with its draws.
#include <gtest/gtest.h>

#include <set>

#include "base/random_streams.hpp"
#include "face_fixture.hpp"
#include "gfx/shrink.hpp"
#include "gfx/view_colour_tables.hpp"
#include "support/golden_image.hpp"
#include "world/faces/face_choice.hpp"
#include "world/faces/portrait.hpp"

namespace vnta {
namespace {

// The record's lines as the keyword writer lays them out.
class StringWriter final : public tportretwriter {
public:
    std::string text;
    // A word that opens a line gets the current indentation in front, any other word a single
    // space, so the text matches a record file character for character.
    void word(std::string_view w) override {
        text += start_ ? indent_ : std::string(" ");
        text += quote_word(w);
        start_ = false;
    }
    void eol() override {
        text += "\n";
        start_ = true;
    }
    // The indentation is held as a string of blanks that grows and shrinks with each block. An
    // unindent may not exceed what was added before, because the subtraction is done in size_t and
    // would wrap around.
    void indent(int32_t n) override { indent_.append(static_cast<size_t>(n), ' '); }
    void unindent(int32_t n) override { indent_.resize(indent_.size() - static_cast<size_t>(n)); }

private:
    std::string indent_;
    bool start_ = true;
};

// Serialises through the same write_portret_record that the program's record format rests on, with
// the writer above catching the words in memory.
std::string record_text(const tportretrecord& r) {
    StringWriter w;
    write_portret_record(r, w);
    return w.text;
}

// With header set the text must begin with the word PORTRET; without it reading starts at PAK.
tportretrecord parse(const std::string& text, bool header = true) {
    tsoubor f;
    soubor_open_text(f, text);
    return read_portret_record(f, header);
}

// Base of the portrait tests. The face type from male() is one shared object, so a test that edits
// its containers, colour kinds or draw order changes what every portrait of that type sees.
class Portrait : public test::FaceFixture {
protected:
    TXichtTyp* male() {
        TXichtTyp* t = xicht_face_type("male");
        EXPECT_NE(t, nullptr);
        return t;
    }
    // Fills each slot with component 1 of its kind, which draws no random numbers and so gives the
    // same portrait whatever the stream seeds are. Kinds and components both count from 1.
    std::unique_ptr<TXichtPortret> first_components() {
        auto p = std::make_unique<TXichtPortret>(male());
        for (int32_t k = 1; k <= xicht_kinds; ++k) p->slots[static_cast<size_t>(k)] = p->type->containers[static_cast<size_t>(k)].at(1);
        return p;
    }
};

TEST_F(Portrait, RecordWriteReadWriteIsIdentical) {
    auto p = first_components();
    // The third value, 7, is there to show what the record drops: the BARVY line expected below
    // holds only a colour in hex and a contrast in decimal for each of four entries.
    p->colours[xicht_face][1] = {0xFF8000, 85, 7, 0, {}};
    p->colours[xicht_face][2] = {0x0000FF, 3, 7, 0, {}};
    p->shift[xicht_eyes] = {-3, 4};
    p->spread[xicht_eyes] = {2, 0};
    const std::string plain = record_text(p->ToRecord());
    // Name and voice are still unset here, and the writer leaves out their keywords instead of
    // writing empty values.
    EXPECT_EQ(plain.find("NAZEV"), std::string::npos);
    EXPECT_EQ(plain.find("VOICE"), std::string::npos);
    EXPECT_NE(plain.find("\n    TYP OBLICEJE\n      COMP face1\n      BARVY FF8000 85 0000FF 3 000000 0 000000 0\n"),
              std::string::npos)
        << plain;
    EXPECT_TRUE(plain.starts_with("PORTRET\n  PAK male\n  PORT_COMPONENTS\n    TYP POZADI\n")) << plain;
    EXPECT_TRUE(plain.ends_with("\n    END_OF_TYP\n  END_OF_PORT_COMPONENTS\nEND_OF_PORTRET\n")) << plain;
    p->name = "Old Joe";
    p->voice = 7;
    const std::string full = record_text(p->ToRecord());
    EXPECT_NE(full.find("  PAK male\n  VOICE 7\n  PORT_COMPONENTS\n    NAZEV \"Old Joe\"\n"), std::string::npos) << full;
    // The round trip compares texts, not structures, because fields that the record does not carry
    // could not come back. Both the short form and the one with name and voice must survive it.
    for (const std::string& text : {plain, full}) {
        TXichtPortret back;
        tsoubor f;
        soubor_open_text(f, text);
        back.Read(f, true);
        EXPECT_EQ(record_text(back.ToRecord()), text);
    }
}

TEST_F(Portrait, ReadingFillsMissingSlotsAndKeepsTheRest) {
    auto p = std::make_unique<TXichtPortret>();
    // These two values are set before reading and the text below does not mention them; they must
    // outlive the Read call, which overwrites only what the record names.
    p->colours[xicht_hair][1].colour = 0x123456;
    p->shift[xicht_nose] = {1, 2};
    const std::string text =
        "PAK male PORT_COMPONENTS TYP OCI COMP eyes2 BARVY 10 5 20 5 30 5 40 5 END_OF_TYP "
        "TYP UNKNOWN COMP x BARVY END_OF_TYP TYP SATY COMP doctor1 END_OF_TYP TYP POZADI POSUN 3 4 END_OF_TYP "
        "END_OF_PORT_COMPONENTS END_OF_PORTRET";
    tsoubor f;
    soubor_open_text(f, text);
    p->Read(f, false);
    ASSERT_EQ(p->type, male());
    EXPECT_EQ(p->slots[xicht_eyes]->name, "eyes2");
    EXPECT_EQ(p->slots[xicht_clothing]->name, "doctor1");
    // None of these kinds gets a component from the text, yet each slot must end up filled, here
    // with component 1, so that drawing never meets an empty slot.
    for (int32_t k : {1, 2, 3, 7, 10, 11, 14}) EXPECT_EQ(p->slots[static_cast<size_t>(k)], p->type->containers[static_cast<size_t>(k)].at(1));
    // Colours are read as hex, so the word 20 means 0x20, while the 5 after it is the contrast.
    // The record has no frequency, which therefore reads as 0.
    EXPECT_EQ(p->colours[xicht_eyes][2].colour, 0x20);
    EXPECT_EQ(p->colours[xicht_eyes][2].frequency, 0);
    EXPECT_EQ(p->colours[xicht_hair][1].colour, 0x123456);
    EXPECT_EQ(p->shift[xicht_nose], (std::array<int32_t, 2>{1, 2}));
    EXPECT_EQ(p->shift[xicht_background], (std::array<int32_t, 2>{3, 4}));
}

TEST_F(Portrait, UnknownComponentIsAPlainChoiceAndUnknownTypeStopsAfterPak) {
    set_random_stream_seed(13, 99);
    const int32_t r = random_stream_13(4) + 1;  // clothing frequencies 1, 3, 2 sum to 6
    set_random_stream_seed(13, 99);
    // Predicts the reader's draw: seed, draw once, then seed again so that Read starts from the
    // same state. The range is 6 because the three clothing frequencies add up to 6.
    const int32_t expected_draw = random_stream_13(6) + 1;
    (void)r;
    set_random_stream_seed(13, 99);
    TXichtPortret p;
    tsoubor f;
    soubor_open_text(f, "PORTRET PAK male PORT_COMPONENTS TYP SATY COMP nothing END_OF_TYP END_OF_PORT_COMPONENTS END_OF_PORTRET");
    p.Read(f, true);
    // The walk adds up frequencies 1, 3 and 2 until the draw is reached: 1 gives Soldier1, 2 to 4
    // give soldier2, 5 and 6 give doctor1.
    EXPECT_EQ(p.slots[xicht_clothing]->name, expected_draw == 1 ? "Soldier1" : expected_draw <= 4 ? "soldier2" : "doctor1");
    TXichtPortret q;
    tsoubor g;
    soubor_open_text(g, "PAK robot PORT_COMPONENTS TYP");
    q.Read(g, false);
    EXPECT_EQ(q.type, nullptr);
    // With an unknown type there are no containers to look components up in, so reading ends right
    // after the type's name and the next word in the text is still PORT_COMPONENTS.
    EXPECT_EQ(soubor_read_word(g), "PORT_COMPONENTS");  // left unread
}

TEST_F(Portrait, ReaderMessages) {
    // Each text breaks the grammar at one place. Where the text simply ends, the reader sees an
    // empty word, so the message stops after "instead of ". The comparison is exact, trailing
    // blanks included.
    const std::pair<const char*, const char*> cases[] = {
        {"PORTRAIT", "Xicht ERROR: XichtPortret: PORTRET expected, expect a crash !"},
        {"PORTRET PACK male", "Xicht ERROR: XichtPortret: PAK expected, expect a crash ;) "},
        {"PORTRET PAK male VOICE 3 PORT END", "Xicht ERROR: XichtPortret: PORT_COMPONENTS expected instead of PORT"},
        {"PORTRET PAK male PORT_COMPONENTS TIP", "Xicht ERROR: XichtPortret: END_OF_PORT_COMPONENTS expected instead of TIP"},
        {"PORTRET PAK male PORT_COMPONENTS", "Xicht ERROR: XichtPortret: END_OF_PORT_COMPONENTS expected instead of "},
        {"PORTRET PAK male PORT_COMPONENTS TYP OCI KOMP", "Xicht ERROR: XichtPortret: END_OF_TYP expected instead of KOMP"},
        {"PORTRET PAK male PORT_COMPONENTS TYP EYES COMP x", "Xicht ERROR: XichtPortret: END_OF_TYP expected instead of "},
        {"PORTRET PAK male PORT_COMPONENTS END_OF_PORT_COMPONENTS END", "Xicht ERROR: XichtPortret: END_OF_PORTRET expected, expect a crash !"},
    };
    for (const auto& [text, message] : cases) {
        try {
            parse(text);
            // Reached only if the broken text was accepted. An exception other than EXicht is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << text;
        } catch (const EXicht& e) {
            EXPECT_STREQ(e.what(), message) << text;
        }
    }
}

TEST_F(Portrait, HeadKeyAndSideColour) {
    auto p = first_components();
    p->MakeHeadKey();
    EXPECT_EQ(p->head_key, "3 AB");
    p->SetSideColor(0x00FF00);
    EXPECT_EQ(p->side_colour.colour, 0x00FF00);
    EXPECT_EQ(p->side_colour.contrast, 85);
    // SetSideColor also writes the fourth clothing colour at once, without waiting for the colours
    // to be chosen.
    EXPECT_EQ(p->colours[xicht_clothing][4].colour, 0x00FF00);
    p->SetHairColour(0x111111, 20, 2);
    EXPECT_EQ(p->colours[xicht_hair][2].colour, 0x111111);
    EXPECT_EQ(p->colours[xicht_hair][2].contrast, 20);
    auto c = clone_portret(*p);
    // The slots are pointers, so equality means that the clone refers to the same components as
    // the original and owns no copies of them.
    EXPECT_EQ(c->slots, p->slots);
    EXPECT_EQ(c->head_key, "3 AB");
    EXPECT_EQ(c->side_colour.colour, 0x00FF00);
}

TEST(PortraitRamp, ShadesOfGreyAndZeroContrast) {
    // Shades 0 to 32 run from black to the colour itself: shade 16 is half of 0x80, that is 0x40.
    // Above 32 the contrast is added bit by bit: shade 33 gains 3 (85 / 31 is about 2.7), and
    // shade 63 gains all 85, 128 + 85 = 213 = 0xD5.
    const txichtcolour grey{0x808080, 85, 0, 0, {}};
    EXPECT_EQ(xicht_colour_shade(grey, 0), 0);
    EXPECT_EQ(xicht_colour_shade(grey, 16), 0x404040);
    EXPECT_EQ(xicht_colour_shade(grey, 32), 0x808080);
    EXPECT_EQ(xicht_colour_shade(grey, 33), 0x838383);
    EXPECT_EQ(xicht_colour_shade(grey, 63), 0xD5D5D5);
    // Contrast 0 (and a negative one) brightens by one step over shades 33..63.
    for (int32_t contrast : {0, -40}) {
        const txichtcolour flat{0x808080, contrast, 0, 0, {}};
        EXPECT_EQ(xicht_colour_shade(flat, 33), 0x808080);
        EXPECT_EQ(xicht_colour_shade(flat, 63), 0x818181);
    }
    // White has nothing left to brighten.
    EXPECT_EQ(xicht_colour_shade({0xFFFFFF, 50, 0, 0, {}}, 63), 0xFFFFFF);
}

// Expected layer value for shade k of a colour. It packs the 24-bit shade into 16 bits first,
// since layers hold packed pixels and lose the low bits of each channel.
uint16_t shade_pixel(const txichtcolour& c, int32_t k) {
    uint8_t r, g, b;
    unpack_rgb24(xicht_colour_shade(c, k), r, g, b);
    return pack_rgb16(r, g, b);
}

TEST_F(Portrait, CutAtTheLeftEdgeAndMaskRules) {
    // A background whose columns carry their own ramp index, placed at x = -5.
    std::string bg = test::face_picture(8, 160, 200, 0);
    // The pixels begin after 5 leading bytes. Column x holds index 1 + x % 60, so a pixel's shade
    // tells which picture column was drawn there, and no column holds index 0.
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 160; ++x) bg[5 + size_t(y) * 160 + size_t(x)] = static_cast<char>(1 + x % 60);
    pictures["bg1"] = bg;
    // The reference point has to be in the text before first_components fetches the face type,
    // because the components are built from that text.
    texts["cmp"].replace(texts["cmp"].find("PICFILE 1 bg1"), 13, "PICFILE 1 bg1 REF 1 -5 0");
    auto p = first_components();
    p->colours[xicht_background][1] = {0x306090, 40, 0, 0, {}};
    xicht_load_components(*p);
    // An entry names the kind, the number of its sub-picture and the mode: N draws without the
    // mask, M writes the mask, O draws only where the mask is open.
    p->type->draw_order = {{xicht_background, 1, 'N'}};
    // GenerujPortret is bypassed here to test the drawing step alone, so the test makes the work
    // layer itself and calls Layout before PripravPortret to place the sub-pictures.
    p->work = create_layer(160, 200, "test");
    clear_layer(p->work.get(), 0);
    p->Layout();
    p->PripravPortret(false);
    // Shifted by -5, layer column 0 shows picture column 5, whose index is 1 + 5 = 6. Likewise
    // column 154 shows the last picture column, 159, with index 1 + 39 = 40.
    EXPECT_EQ(layer_get_pixel(p->work.get(), 0, 0), shade_pixel(p->colours[xicht_background][1], 6));
    EXPECT_EQ(layer_get_pixel(p->work.get(), 154, 7), shade_pixel(p->colours[xicht_background][1], 1 + 159 % 60));
    EXPECT_EQ(layer_get_pixel(p->work.get(), 155, 7), 0);  // beyond the picture's right end
    // With the clip flag the clip rectangle cuts.
    clear_layer(p->work.get(), 0);
    // Left and top are inclusive, right and bottom exclusive: column 10 is drawn, with picture
    // column 15 and index 16, while columns 9 and 30 stay empty.
    p->clip = {10, 20, 30, 40};
    p->PripravPortret(true);
    EXPECT_EQ(layer_get_pixel(p->work.get(), 9, 25), 0);
    EXPECT_EQ(layer_get_pixel(p->work.get(), 10, 25), shade_pixel(p->colours[xicht_background][1], 1 + 15 % 60));
    EXPECT_EQ(layer_get_pixel(p->work.get(), 30, 25), 0);
    // An 'M' entry without its sub-picture opens the mask everywhere for the masked entries.
    clear_layer(p->work.get(), 0);
    // The mask is zeroed so that the 255 found afterwards can only come from the M entry.
    std::fill(p->mask.begin(), p->mask.end(), uint8_t{0});
    p->type->draw_order = {{xicht_foreground, 2, 'M'}, {xicht_background, 1, 'O'}};
    p->PripravPortret(false);
    EXPECT_EQ(p->mask[12345], 255);
    EXPECT_NE(layer_get_pixel(p->work.get(), 100, 150), 0);
    // A mask from the neck's picture (160 x 100 of ones at the neck's origin) lets the masked
    // background through only there; sub-picture numbers outside 1..4 are skipped.
    clear_layer(p->work.get(), 0);
    p->type->draw_order = {{xicht_neck, 2, 'M'}, {xicht_background, 9, 'N'}, {xicht_background, 1, 'O'}};
    p->PripravPortret(false);
    EXPECT_EQ(p->mask[99 * 160], 1);
    // The previous pass left the whole mask at 255, so a 0 just below the neck's 100 rows also
    // proves that old mask contents do not leak into a new pass.
    EXPECT_EQ(p->mask[100 * 160], 0);
    EXPECT_NE(layer_get_pixel(p->work.get(), 50, 99), 0);
    EXPECT_EQ(layer_get_pixel(p->work.get(), 50, 100), 0);
    xicht_unload_components(*p);
}

TEST_F(Portrait, GreyFlagLeavesOnlyGreyTableValues) {
    // One entry for each possible 16-bit pixel, all with the same value, so a pixel that went
    // around the table stands out.
    std::vector<uint16_t> table(65536, 0x4208);
    uint16_t* kept = grey_table;
    grey_table = table.data();
    auto p = first_components();
    xicht_load_components(*p);
    p->grey = true;
    p->GenerujPortret();
    // Put back before the first ASSERT, which returns from the test on failure and would otherwise
    // leave the global pointing into the destroyed local table.
    grey_table = kept;
    ASSERT_TRUE(p->picture);
    EXPECT_FALSE(p->work);
    // The finished picture is 80 x 100, half the 160 x 200 work layer in each direction.
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 80; ++x) ASSERT_EQ(layer_get_pixel(p->picture.get(), x, y), 0x4208);
    xicht_unload_components(*p);
}

TEST_F(Portrait, GoldenPortraits) {
    for (bool is565 : {true, false}) {
        display_565 = is565;
        // Dropping the cached face types makes each pass load them again, so nothing prepared
        // under the other pixel format is reused.
        free_face_types();
        for (const char* type : {"male", "female", "ape"}) {
            for (int32_t seed : {1, 2, 3}) {
                // Both streams need a fixed seed: components and colours draw from 13, the
                // clothing by class code from 21.
                set_random_stream_seed(13, static_cast<uint32_t>(seed * 1000 + 7));
                set_random_stream_seed(21, static_cast<uint32_t>(seed));
                auto p = std::make_unique<TXichtPortret>(xicht_face_type(type));
                p->SetNation(seed);
                // The order matters. ChooseAll fills every slot, clothing included, and
                // ChooseClothing then replaces that one; the side colour must be known before
                // ChooseColoursWeighted, which copies it into clothing colours of the side kind.
                p->ChooseAll();
                p->SetSideColor(0x2040E0);
                p->ChooseClothing("sol");
                p->ChooseColoursWeighted();
                xicht_load_components(*p);
                p->GenerujPortret();
                ASSERT_TRUE(p->picture);
                const std::string name = std::string("portrait_") + type + "_" + std::to_string(seed) + (is565 ? "_565" : "_555");
                EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, name, test::golden_image_of(*p->picture, false)));
                xicht_unload_components(*p);
            }
        }
    }
}

// ---- Choice ----

class PortraitChoice : public Portrait {
protected:
    // Inserts a fourth clothing component ahead of doctor1, giving the order Soldier1, soldier2,
    // medic4, doctor1 with frequencies 1, 3, 1, 2. The base SetUp has to run first, as this edits
    // the text it provides.
    void SetUp() override {
        Portrait::SetUp();
        texts["cmp"].replace(texts["cmp"].find("COMP doctor1"), 12, "COMP medic4 CETNOST 1 END_OF_COMP COMP doctor1");
    }
    TXichtKompKontejner& clothing() { return male()->containers[xicht_clothing]; }
};

TEST_F(PortraitChoice, PlainComponentWalk) {
    TXichtKompKontejner& c = clothing();  // Soldier1, soldier2, medic4, doctor1
    // Component 2 has frequency 0 and component 4 is animation-only, so only 1 and 3 remain, with
    // a sum of 4: a draw of 1 gives component 1, draws 2 to 4 give component 3.
    c.at(1)->frequency = 1;
    c.at(2)->frequency = 0;
    c.at(3)->frequency = 3;
    c.at(4)->anim_only = true;
    TXichtPortret p(male());
    std::set<int32_t> seen;
    for (uint32_t seed = 1; seed < 200; ++seed) {
        set_random_stream_seed(13, seed);
        const int32_t r = random_stream_13(4) + 1;
        set_random_stream_seed(13, seed);
        EXPECT_EQ(p.ChooseComponentPlain(xicht_clothing), r == 1 ? 1 : 3) << r;
        seen.insert(r);
    }
    // Guards the loop above against proving too little: the seeds must have produced every
    // possible draw.
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4}));
    // All frequencies 0: R13(count of eligible) + 1.
    c.at(4)->anim_only = false;
    for (int32_t i = 1; i <= 4; ++i) c.at(i)->frequency = 0;
    for (uint32_t seed = 1; seed < 50; ++seed) {
        set_random_stream_seed(13, seed);
        const int32_t r = random_stream_13(4) + 1;
        set_random_stream_seed(13, seed);
        EXPECT_EQ(p.ChooseComponentPlain(xicht_clothing), r);
    }
}

TEST_F(PortraitChoice, WeightsOfPropertiesAndAnimationOnlyComponents) {
    EXPECT_DOUBLE_EQ(xicht_weight_factor(0.25, 0), 1);
    // The values fit a power for a positive second argument, 0.25 to the power 0.5 being 0.5, and
    // one minus the power for a negative one, 1 - 0.25 = 0.75. A zero leaves the weight alone with
    // factor 1.
    EXPECT_DOUBLE_EQ(xicht_weight_factor(0.25, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(xicht_weight_factor(0.25, -1), 0.75);
    TXichtPortret p(male());
    p.SetNation(4);
    EXPECT_EQ(p.properties, (std::array<int32_t, 6>{50, 50, 50, 50, 50, 50}));
    p.SetNation(1);  // American 100 against the hair "hair1" of American affinity 0
    EXPECT_EQ(p.properties, (std::array<int32_t, 6>{50, 100, 0, 0, 50, 50}));
    for (uint32_t seed = 1; seed < 100; ++seed) {
        set_random_stream_seed(13, seed);
        // The property of 100 meets an affinity of 0 in hair 1, whose weight drops to 0, so hair 2
        // must come out for every seed.
        EXPECT_EQ(p.ChooseComponent(xicht_hair), 2);
        EXPECT_NE(p.ChooseComponentPlain(xicht_eyes), 3);  // eyes1z is animation-only
        EXPECT_NE(p.ChooseComponent(xicht_eyes), 3);
    }
    // The weight stays stored in the component of the shared face type after the choice.
    EXPECT_EQ(male()->containers[xicht_hair].at(1)->weight, 0);
}

// Affinities of damaged or modded data (below 0, past 100) are held to 0..100 when read: the
// weighted choices then stay finite numbers (a negative affinity made them not-a-number).
TEST_F(PortraitChoice, AffinitiesOutOfRangeAreHeldWhenRead) {
    std::string& hair = texts["cmp"];
    const size_t at = hair.find("VL 1 0");
    ASSERT_NE(at, std::string::npos);
    // One affinity becomes three: one below the range, one far above it and the smallest 32-bit
    // number. They must read as 0, 100 and 0.
    hair.replace(at, 6, "VL 1 -70 VL 2 2000000000 VL 3 -2147483648");
    std::string& colours = texts["col"];
    const size_t c = colours.find("VL 1 80");
    ASSERT_NE(c, std::string::npos);
    colours.replace(c, 7, "VL 1 -5 VL 4 1000");
    // The face type is fetched only here, after both texts were changed; the limits are applied on
    // reading, so a later edit would not be seen.
    TXichtPortret p(male());
    const TXichtKomp& first = *male()->containers[xicht_hair].at(1);
    EXPECT_EQ(first.affinities[1], 0);
    EXPECT_EQ(first.affinities[2], 100);
    EXPECT_EQ(first.affinities[3], 0);
    EXPECT_EQ(male()->colour_kinds[2].colours[0].affinities[1], 0);
    EXPECT_EQ(male()->colour_kinds[2].colours[0].affinities[4], 100);
    for (int32_t nation : {1, 2, 4}) {
        p.SetNation(nation);
        set_random_stream_seed(13, 7);
        const int32_t chosen = p.ChooseComponent(xicht_hair);
        EXPECT_GE(chosen, 1);
        EXPECT_LE(chosen, male()->containers[xicht_hair].count());
        // Runs the weighted choice over all the other kinds too; its results are not checked, it
        // only has to finish.
        p.ChooseAll();
    }
}

TEST_F(PortraitChoice, ClothingByClassCodeAndItsFallback) {
    TXichtPortret p(male());
    for (uint32_t seed = 1; seed < 60; ++seed) {
        set_random_stream_seed(21, seed);
        const int32_t i = p.ChooseComponentByClass(xicht_clothing, "sol");
        EXPECT_TRUE(i == 1 || i == 2) << i;  // "Soldier1" counts once lower-cased
    }
    // No name carries the code: a plain choice over all clothing, drawn from stream 13.
    const uint32_t s21 = random_seeds[21];
    set_random_stream_seed(13, 5);
    const int32_t r = random_stream_13(7) + 1;  // frequencies 1, 3, 1, 2
    set_random_stream_seed(13, 5);
    // Frequencies 1, 3, 1 and 2 sum to 7: a draw of 1 gives component 1, 2 to 4 give 2, 5 gives 3,
    // and 6 or 7 give 4.
    const int32_t expected = r == 1 ? 1 : r <= 4 ? 2 : r == 5 ? 3 : 4;
    EXPECT_EQ(p.ChooseComponentByClass(xicht_clothing, "xyz"), expected);
    EXPECT_EQ(random_seeds[21], s21);
}

TEST_F(PortraitChoice, ClothingColourOfSideKind) {
    TXichtPortret p(male());
    p.SetSideColor(0x00AA00);
    p.ChooseColoursWeighted();
    EXPECT_EQ(p.colours[xicht_clothing][2].colour, 0x00AA00);
    EXPECT_EQ(p.colours[xicht_clothing][4].colour, 0x00AA00);
    EXPECT_EQ(p.colours[xicht_clothing][1].colour, 0x306030);
    EXPECT_EQ(p.colours[xicht_clothing][3].colour, 0x808080);  // colour kind 0: the default
    EXPECT_EQ(p.colours[xicht_clothing][3].contrast, 85);
    p.TakeColours();
    // Unlike ChooseColoursWeighted, TakeColours does not put the side colour into this entry.
    EXPECT_EQ(p.colours[xicht_clothing][2].colour, 0x0000FF);
    // A colour kind without colours leaves the colour.
    p.colours[xicht_clothing][1].colour = 0x123;
    // The first clothing colour uses colour kind 6; emptying that kind leaves nothing to pick, and
    // the colour set just before must remain.
    male()->colour_kinds[6].colours.clear();
    p.TakeColours();
    EXPECT_EQ(p.colours[xicht_clothing][1].colour, 0x123);
}

// Each choice draws one number of its stream.
TEST_F(PortraitChoice, OneDrawPerChoice) {
    TXichtPortret p(male());
    p.SetNation(2);
    struct Op {
        const char* name;
        std::function<void()> run;
        int stream;
    };
    const Op ops[] = {
        {"plain", [&] { p.ChooseComponentPlain(xicht_eyes); }, 13},
        {"weighted", [&] { p.ChooseComponent(xicht_eyes); }, 13},
        {"class", [&] { p.ChooseComponentByClass(xicht_clothing, "sol"); }, 21},
        {"colour plain", [&] { p.ChooseColourPlain(2); }, 13},
        {"colour", [&] { p.ChooseColour(2); }, 13},
    };
    for (const Op& op : ops) {
        for (int stream : {13, 21}) set_random_stream_seed(stream, 4242);
        // One reference draw gives the seed that the operation must leave behind. The range 2 is
        // arbitrary, since only the advance of the stream is compared, not the number drawn.
        random_stream(op.stream, 2);
        const uint32_t after = random_seeds[static_cast<size_t>(op.stream)];
        for (int stream : {13, 21}) set_random_stream_seed(stream, 4242);
        op.run();
        EXPECT_EQ(random_seeds[static_cast<size_t>(op.stream)], after) << op.name;
        // The other stream must still hold its starting seed, which catches a choice that draws
        // from the wrong one.
        EXPECT_EQ(random_seeds[static_cast<size_t>(op.stream == 13 ? 21 : 13)], 4242u) << op.name;
    }
    // A whole random face: 14 components, the clothing and 11 colours.
    set_random_stream_seed(13, 4242);
    set_random_stream_seed(21, 4242);
    // The streams keep separate seeds, so the reference draws may be made in one block each,
    // however random_face interleaves them: 25 from stream 13 and one from stream 21.
    for (int i = 0; i < 14 + 11; ++i) random_stream(13, 2);
    random_stream(21, 2);
    const uint32_t s13 = random_seeds[13], s21 = random_seeds[21];
    set_random_stream_seed(13, 4242);
    set_random_stream_seed(21, 4242);
    ASSERT_TRUE(random_face(1, 0, 3, 1, 0xFF, false, 0));
    EXPECT_EQ(random_seeds[13], s13);
    EXPECT_EQ(random_seeds[21], s21);
}

}  // namespace
}  // namespace vnta
