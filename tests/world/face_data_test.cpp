// Face types: the five readers with their exact messages, capacities, picture loads.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "face_fixture.hpp"
#include "world/faces/face_data.hpp"

namespace vnta {
namespace {

using test::face_picture;

// Builds face types from small in-memory texts, named by short words such as cmp or dro, and
// checks the data they give or the message a broken text raises. A test edits a text with replace
// and then asks for a type by name. A type that has been read is kept and handed out again, so an
// edit must come before the first request or after free_face_types. Calling SetUp again inside a
// test puts the fixture's texts back.
class FaceData : public test::FaceFixture {
public:
    // Returns the text of the exception that reading the male type raises. The returned pointer is
    // not looked at, so a type refused with nullptr would also come out as (no error).
    std::string read_error() {
        try {
            xicht_face_type("male");
        } catch (const Exception& e) {
            return e.what();
        }
        return "(no error)";
    }
    // Changes the first occurrence only, so DRAWORDER with its line break hits the heading and not
    // END_OF_DRAWORDER. When the words are not found, ASSERT leaves just this helper and the test
    // runs on with the text unchanged. It is public because the functions in Capacities call it
    // through a FaceData reference.
    void replace(const std::string& file, const std::string& from, const std::string& to) {
        std::string& t = texts[file];
        const size_t at = t.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        t.replace(at, from.size(), to);
    }
};

TEST_F(FaceData, ReadsTheWholeType) {
    TXichtTyp* t = xicht_face_type("male");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, xicht_face_type("male"));  // one instance per type
    EXPECT_EQ(t->folder, "male\\");
    EXPECT_EQ(t->draw_order.size(), 12u);
    EXPECT_EQ(t->draw_order[1].letter, 'M');
    EXPECT_EQ(t->draw_order[1].kind, xicht_neck);
    const TXichtKompKontejner& eyes = t->containers[xicht_eyes];
    EXPECT_EQ(eyes.parent, xicht_face);
    EXPECT_TRUE(eyes.with_spread);
    EXPECT_EQ(eyes.shadow, 3);
    EXPECT_EQ(eyes.count(), 3);
    EXPECT_EQ(eyes.at(1)->sub[2]->ref_x, 50);
    EXPECT_TRUE(eyes.at(3)->anim_only);
    // Variant 1 of the first eyes is the third component, which exists for animation only. No
    // variant 2 is given, so the component stands in for itself.
    EXPECT_EQ(xicht_variant(eyes.at(1), 1), eyes.at(3));
    EXPECT_EQ(xicht_variant(eyes.at(1), 2), eyes.at(1));
    const TXichtKompKontejner& face = t->containers[xicht_face];
    EXPECT_EQ(face.partner_position[xicht_hair], 3);
    ASSERT_EQ(face.at(1)->snaps.size(), 4u);
    EXPECT_EQ(face.at(1)->snaps[0].s[7], 4);
    EXPECT_TRUE(face.at(1)->sub[1]->crop);
    EXPECT_EQ(t->containers[xicht_hair].at(1)->affinities[1], 0);
    EXPECT_EQ(t->containers[xicht_hair].at(1)->affinities[2], 50);
    // Kinds without components hold the placeholder.
    for (int32_t k : {xicht_cheeks, xicht_nose, xicht_ears, xicht_eyebrows, xicht_glasses}) {
        const TXichtKompKontejner& c = t->containers[static_cast<size_t>(k)];
        ASSERT_EQ(c.count(), 1) << k;
        EXPECT_EQ(c.at(1)->name, "NONE! check color depth");
        EXPECT_EQ(c.at(1)->frequency, 100);
        EXPECT_EQ(c.bits, 16);
        EXPECT_EQ(c.path, xicht_kind_table[static_cast<size_t>(k)].prefix);
    }
    const TDruhBarvy& skin = t->colour_kinds[2];
    EXPECT_EQ(skin.name, "skin");
    ASSERT_EQ(skin.colours.size(), 2u);
    // Blue comes first: 0x80A0D0 is blue 0x80, green 0xA0 and red 0xD0.
    EXPECT_EQ(skin.colours[0].colour, 0x80A0D0);
    EXPECT_EQ(skin.colours[0].affinities[1], 80);
    EXPECT_EQ(skin.colours[0].affinities[3], 50);
    // A colour without KONT keeps contrast 0.
    EXPECT_EQ(t->colour_kinds[4].colours[0].contrast, 0);
    // Type names are case-sensitive. An unknown name gives nullptr and leaves the reason in
    // xicht_face_type_error instead of raising.
    EXPECT_EQ(xicht_face_type("Male"), nullptr);
    EXPECT_EQ(xicht_face_type_error, "XichtPortret: Unavailable facetype Male");
}

TEST_F(FaceData, KindTable) {
    EXPECT_EQ(xicht_kind_index("POZADI"), 1);
    EXPECT_EQ(xicht_kind_index("POPREDI"), 14);
    EXPECT_EQ(xicht_kind_index("pozadi"), -1);
    // The highest ANIM number of each kind; the single 2 is the limit that
    // EyebrowsAllowTwoAnimations runs into. Kinds count from 1 and this array from 0, hence k - 1.
    const int32_t variants[] = {0, 0, 3, 3, 4, 0, 4, 0, 2, 0, 4, 0, 0, 0};
    for (int32_t k = 1; k <= 14; ++k) EXPECT_EQ(xicht_kind_table[static_cast<size_t>(k)].anim_variants, variants[k - 1]);
}

// One deliberate break: in the text named by file, from becomes to, and the error must begin with
// message.
struct ReaderFault {
    const char* file;
    const char* from;
    const char* to;
    const char* message;
};

TEST_F(FaceData, ReaderMessages) {
    // Many rows show an unknown word reported as a missing closing word, since the reader takes it
    // for the end of its list. ANIM 0 and ANIM 5 share one message, as both ends of the range are
    // refused alike. The last row shows that the component name is checked before the number: ANIM
    // 3 is also too high for eyebrows, but the error is about NONE!.
    const ReaderFault faults[] = {
        {"dro", "DRAWORDER\n", "DRAWORDR\n", "TXichtTyp.NactiPoradiKresleni: not draworder male\\dro"},
        {"dro", "  N SATY 1\n", "  X SATY 1\n", "Xicht ERROR: END_OF_DRAWORDER expected instead of X"},
        {"dro", "END_OF_DRAWORDER\n", "", "Xicht ERROR: END_OF_DRAWORDER expected instead of "},
        {"dep", "DEPENDENCIES", "DEPS", "TXichtTyp.NactiZavislosti: not deps male\\dep"},
        {"dep", "OBLICEJE PUSY", "OBLICEJE MOUTH", "Xicht ERROR: Unknown DEPENDENCY OBLICEJE:MOUTH"},
        {"cmp", "COMPONENTS\n", "COMPS\n", "TXichtTyp.NactiKomp: no components in male\\cmp, giving up"},
        {"cmp", "TYP POPREDI", "TYP FRONT", "Xicht ERROR: Unknown TYP FRONT"},
        {"cmp", "TYP POPREDI", "TIP POPREDI", "Xicht ERROR: END_OF_COMPONENTS expected instead of TIP"},
        {"cmp", "BARVY 5 0 0 0\n  COMP hair1", "BARVY 5 0 12 0\n  COMP hair1", "Xicht ERROR: TYP: Unknown COLOR type 12"},
        {"cmp", "BODY 1 OBLICEJE", "BODY 1 FACE", "Xicht ERROR: Unknown component FACE"},
        {"cmp", "TYP POPREDI PATH pop", "TYP POPREDI PAHT pop", "Xicht ERROR: END_OF_TYP expected instead of PAHT"},
        {"cmp", "BODY 1  30 20", "BODY 2  30 20", "Xicht ERROR: Wrong number of snapping points in neck1"},
        {"cmp", "COMP bg1 PICFILE 1 bg1 CETNOST", "COMP bg1 PICFILE 1 bg1 CETNOSTI", "Xicht ERROR: END_OF_COMP expected instead of CETNOSTI"},
        {"col", "COLORS\n", "COLOURS\n", "TXichtTyp.NactiBarvy: not colors male\\col"},
        {"col", "COLOR_TYPE 10", "COLOR_TYPE 12", "Xicht ERROR: COLORS: Unknown COLOR type12"},
        {"col", "COLOR_TYPE 10", "COLOR_TIPE 10", "Xicht ERROR: END_OF_COLORS expected instead of COLOR_TIPE"},
        {"col", "COUNT 2 1 0\n  COLOR 604020", "CONT 2 1 0\n  COLOR 604020", "Xicht ERROR: END_OF_COLOR_TYPE expected instead ofCONT"},
        {"col", "COLOR 604020", "COLUR 604020", "COLOR expected instead of COLUR"},
        {"col", "COLOR 604020 KONT", "COLOR 604020 CONT", "END_OF_COLOR expected instead of CONT"},
        {"ani", "ANIMACE\n", "ANIM\n", "TXichtTyp.NactiAnimace: not animations male\\ani"},
        {"ani", "TYP OCI", "TYP EYES", "Xicht ERROR: NactiAnimace: Unknown TYP EYES"},
        {"ani", "TYP OCI", "TIP OCI", "Xicht ERROR: END_OF_ANIMACE expected instead of TIP"},
        {"ani", "COMP eyes1 ANIM", "KOMP eyes1 ANIM", "Xicht ERROR: END_OF_TYP expected instead of KOMP"},
        {"ani", "ANIM 1 eyes1z", "ANIMA 1 eyes1z", "Xicht ERROR: END_OF_COMP expected instead of ANIMA"},
        {"ani", "COMP eyes1 ANIM", "COMP eyes9 ANIM", "TXichtKompKontejner: NactiAnimace: no kompbyname eyes9"},
        {"ani", "ANIM 1 eyes1z", "ANIM 1 eyes9", "TXichtKompKontejner: NactiAnimace: no kompbyname eyes9"},
        {"ani", "ANIM 2 mouth1a", "ANIM 5 mouth1a", "TXichtKompKontejner: NactiAnimace: too many anims"},
        {"ani", "ANIM 1 eyes1z", "ANIM 0 eyes1z", "TXichtKompKontejner: NactiAnimace: too many anims"},
        {"ani", "TYP OCI COMP eyes1 ANIM 1 eyes1z", "TYP OBOCI COMP NONE! ANIM 3 x", "TXichtKompKontejner: NactiAnimace: no kompbyname NONE!"},
    };
    // Each message names the file it was read from and the place within it.
    for (const ReaderFault& f : faults) {
        // Fresh texts for each row; without this the breaks of earlier rows would pile up and
        // could be reported instead.
        SetUp();
        replace(f.file, f.from, f.to);
        const std::string error = read_error();
        EXPECT_EQ(error.substr(0, std::strlen(f.message)), f.message) << f.file << ": " << f.to;
        EXPECT_NE(error.find(std::string(" of male\\") + f.file + ")"), std::string::npos) << error;
        free_face_types();
    }
    // The place in full: a line, the end of a file cut short, a number missing at the end.
    SetUp();
    replace("dro", "  N SATY 1\n", "  X SATY 1\n");
    EXPECT_EQ(read_error(), "Xicht ERROR: END_OF_DRAWORDER expected instead of X (at line 11 of male\\dro)");
    free_face_types();
    SetUp();
    replace("dro", "END_OF_DRAWORDER\n", "");
    EXPECT_EQ(read_error(), "Xicht ERROR: END_OF_DRAWORDER expected instead of  (at the end of male\\dro)");
    free_face_types();
    SetUp();
    std::string& cmp = texts["cmp"];
    // CETNOST has 7 letters, so the text now ends right after the word and the number it needs is
    // missing.
    cmp.resize(cmp.find("CETNOST") + 7);
    const std::string cut = read_error();
    EXPECT_EQ(cut.substr(0, 40), "end of file is not a valid integer value");
    EXPECT_NE(cut.find(" of male\\cmp)"), std::string::npos) << cut;
    free_face_types();
}

TEST_F(FaceData, DrawOrderWordsAndUnknownKinds) {
    // One entry becomes two, at indices 9 and 10. Of the word Nothing just the first letter is
    // kept.
    replace("dro", "  N SATY 1\n", "  Nothing SATY 1\n  N GLOVES 3\n");
    TXichtTyp* t = xicht_face_type("male");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->draw_order[9].letter, 'N');
    EXPECT_EQ(t->draw_order[9].kind, xicht_clothing);
    EXPECT_EQ(t->draw_order[10].kind, 1);  // an unknown kind draws the background kind
    EXPECT_EQ(t->draw_order[10].sub, 3);
}

TEST_F(FaceData, EyebrowsAllowTwoAnimations) {
    // The fixture gives the eyebrows no components, so two are added before the animation text can
    // join them by name.
    replace("cmp", "TYP POPREDI", "TYP OBOCI COMP br1 END_OF_COMP COMP br2 END_OF_COMP END_OF_TYP\nTYP POPREDI");
    replace("ani", "END_OF_ANIMACE", "TYP OBOCI COMP br1 ANIM 2 br2 END_OF_COMP END_OF_TYP\nEND_OF_ANIMACE");
    EXPECT_EQ(read_error(), "(no error)");
    free_face_types();
    // The earlier edits are still in the texts, as SetUp is not called again; only the number goes
    // from 2 to 3, one above this kind's limit.
    replace("ani", "ANIM 2 br2", "ANIM 3 br2");
    EXPECT_EQ(read_error(), "TXichtKompKontejner: NactiAnimace: too many anims (at line 4 of male\\ani)");
}

TEST_F(FaceData, TypeWithoutAnimationFile) {
    // The animation text is optional, unlike the colours, whose absence makes load_face_types
    // raise. Variants 0 to 4 then all lead back to the component itself.
    texts.erase("ani");
    TXichtTyp* t = xicht_face_type("female");
    ASSERT_NE(t, nullptr);
    for (int32_t k = 1; k <= xicht_kinds; ++k)
        for (const auto& c : t->containers[static_cast<size_t>(k)].components)
            for (int32_t v = 0; v <= 4; ++v) EXPECT_EQ(xicht_variant(c.get(), v), c.get());
}

// The game's set-up reads both human face types at once, so broken face data fails there; the
// types read stay for the run.
TEST_F(FaceData, LoadFaceTypesReadsBothHumanTypesOrRaises) {
    load_face_types();
    TXichtTyp* male = xicht_face_type("male");
    ASSERT_NE(male, nullptr);
    // The second call has to keep the type already read, as callers hold plain pointers such as
    // male.
    load_face_types();
    EXPECT_EQ(xicht_face_type("male"), male) << "read once";

    free_face_types();
    const std::string colours = texts["col"];
    texts.erase("col");
    EXPECT_THROW(load_face_types(), EInOutError);
    free_face_types();
    // The colours go back first, so the unknown dependency is the one fault left and the exception
    // class belongs to it.
    texts["col"] = colours;
    replace("dep", "OBLICEJE PUSY", "OBLICEJE MOUTH");
    EXPECT_THROW(load_face_types(), EXicht);
}

TEST_F(FaceData, OrezatAndRefOutsideTheirSubPicturesAreIgnored) {
    // OREZAT and REF act on a sub-picture only once PICFILE has made it. OREZAT 1 and REF 1 5 5
    // come too early, OREZAT 2 names one that is never made, and 0, 5, 7 and 9 are out of range.
    // Crop therefore stays false, ref_x stays 0 and sub[2] stays empty.
    replace("cmp", "COMP bg1 PICFILE 1 bg1", "COMP bg1 OREZAT 1 REF 1 5 5 PICFILE 1 bg1 OREZAT 0 OREZAT 5 OREZAT 2 REF 9 1 1 PICFILE 7 x");
    TXichtTyp* t = xicht_face_type("male");
    ASSERT_NE(t, nullptr);
    const TXichtKomp* bg = t->containers[xicht_background].at(1);
    EXPECT_FALSE(bg->sub[1]->crop);
    EXPECT_EQ(bg->sub[1]->ref_x, 0);
    EXPECT_FALSE(bg->sub[2]);
}

TEST_F(FaceData, Capacities) {
    auto times = [](int32_t n, const std::string& item) {
        std::string s;
        for (int32_t i = 0; i < n; ++i) s += item;
        return s;
    };
    struct Case {
        int32_t capacity;
        std::function<void(FaceData&, int32_t)> make;  // a type holding n entries of the list
        const char* message;
    };
    // Each make fills one list to exactly n entries, counting what the fixture already holds. The
    // draw order starts with 12, so n = 201 adds 189 lines; the dependents start with 2.
    const Case cases[] = {
        {200, [&](FaceData& f, int32_t n) {
             std::string comps;
             // Starts at 1 because POPREDI already has one component: 199 more make 200.
             for (int32_t i = 1; i < n; ++i) comps += "COMP c" + std::to_string(i) + " END_OF_COMP\n";
             f.replace("cmp", "TYP POPREDI PATH pop\n", "TYP POPREDI PATH pop\n" + comps);
         },
         "Xicht ERROR: The component list of POPREDI holds more than its capacity in male\\cmp"},
        {200, [&](FaceData& f, int32_t n) {
             f.replace("col", "COLOR_TYPE 6 cloth COUNT 1 1 0 COLOR 306030 KONT 70 CETN 1 END_OF_COLOR END_OF_COLOR_TYPE",
                       "COLOR_TYPE 6 cloth COUNT " + std::to_string(n) + " 1 0 " + times(n, "COLOR 10 CETN 1 END_OF_COLOR ") +
                           "END_OF_COLOR_TYPE");
         },
         "Xicht ERROR: The colours of cloth holds more than its capacity in male\\col"},
        {200, [&](FaceData& f, int32_t n) { f.replace("dro", "DRAWORDER\n", "DRAWORDER\n" + times(n - 12, "N POZADI 1\n")); },
         "Xicht ERROR: The draw order holds more than its capacity in male\\dro"},
        {50, [&](FaceData& f, int32_t n) { f.replace("dep", "DEPENDENCIES\n", "DEPENDENCIES\n" + times(n - 2, "OBLICEJE OCI\n")); },
         "Xicht ERROR: The dependents of OBLICEJE holds more than its capacity in male\\dep"},
        {10, [&](FaceData& f, int32_t n) {
             f.replace("cmp", "TYP POPREDI PATH pop\n", "TYP POPREDI PATH pop BODY " + std::to_string(n) + " " + times(n, "OCI ") + "\n");
         },
         "Xicht ERROR: The snapping partners of POPREDI holds more than its capacity in male\\cmp"},
    };
    for (const Case& c : cases) {
        // The full list must read and one entry more must raise, which pins the limit from both
        // sides.
        for (int32_t n : {c.capacity, c.capacity + 1}) {
            SetUp();
            c.make(*this, n);
            EXPECT_EQ(read_error(), n == c.capacity ? "(no error)" : c.message) << c.message << " " << n;
            free_face_types();
        }
    }
}

TEST_F(FaceData, LoadCountsKeepPixelsUntilTheLastUnload) {
    TXichtTyp* t = xicht_face_type("male");
    ASSERT_NE(t, nullptr);
    TXichtKomp* neck = t->containers[xicht_neck].at(1);
    // Two loads need two unloads: the first takes the count to 1 and the pixels stay, the second
    // takes it to 0 and drops them.
    xicht_load_component(neck);
    xicht_load_component(neck);
    EXPECT_EQ(neck->load_count, 2);
    EXPECT_EQ(neck->sub[1]->width, 60);
    xicht_unload_component(neck);
    EXPECT_EQ(neck->sub[1]->pixels.size(), 60u * 80u);
    xicht_unload_component(neck);
    EXPECT_EQ(neck->load_count, 0);
    EXPECT_TRUE(neck->sub[1]->pixels.empty());
    xicht_unload_component(neck);  // nothing below 0
    EXPECT_EQ(neck->load_count, 0);
}

TEST_F(FaceData, PictureLimitsAndUnusablePictures) {
    TXichtSubKomp s;
    // 400 x 320 still loads, while 401 x 320 raises. At 16 bits it takes two bytes a pixel, 256000
    // in all, low byte first, so 0x1234 begins with 0x34.
    pictures["big"] = face_picture(16, 400, 320, 0x1234);
    xicht_load_picture(s, "male\\x\\big");
    EXPECT_EQ(s.pixels.size(), 400u * 320u * 2u);
    EXPECT_EQ(s.pixels[0], 0x34);
    pictures["big"] = face_picture(16, 401, 320, 0x1234);
    try {
        xicht_load_picture(s, "male\\x\\big");
        ADD_FAILURE() << "401 x 320 loaded";
    } catch (const EXicht& e) {
        EXPECT_STREQ(e.what(), "Picture 4x bigger than size of the window: male\\x\\big");
    }
    // Bits other than 8 or 16, a short file and a missing file leave no pixels.
    pictures["odd"] = face_picture(8, 4, 4, 1);
    pictures["odd"][0] = 24;
    pictures["short"] = face_picture(8, 4, 4, 1).substr(0, 20);
    for (const char* name : {"odd", "short", "missing"}) {
        TXichtSubKomp u;
        xicht_load_picture(u, name);
        EXPECT_TRUE(u.pixels.empty()) << name;
        EXPECT_EQ(u.width, 0) << name;
    }
    // 16-bit pixels become 5-5-5 on a 5-5-5 display.
    display_565 = false;
    pictures["p"] = face_picture(16, 1, 1, 0x07E0);
    TXichtSubKomp g;
    xicht_load_picture(g, "p");
    // 0x07E0 is all six green bits of 5-6-5. In 5-5-5 green has five bits, which gives 0x03E0; the
    // two bytes are joined low byte first.
    EXPECT_EQ(g.pixels[0] | (g.pixels[1] << 8), 0x03E0);
}

// Within a look-up scope a type's files are looked for once; the next scope looks again, so
// files that came or went between two world reads are seen.
TEST_F(FaceData, LookupScopeAsksOncePerTypeAndForgetsAtItsEnd) {
    int asked = 0;
    auto served = face_file_source.text;
    // Counts each request and hands it on to the fixture's source, so asked shows when an answer
    // came from the scope instead.
    face_file_source.text = [&](std::string_view name) {
        ++asked;
        return served(name);
    };
    const std::string dro = texts["dro"];
    texts.erase("dro");
    {
        tfacelookupscope scope;
        EXPECT_FALSE(xicht_face_type_available("male"));
        texts["dro"] = dro;
        EXPECT_FALSE(xicht_face_type_available("male"));  // the answer of this scope
        EXPECT_TRUE(xicht_face_type_available("female"));
        EXPECT_TRUE(xicht_face_type_available("female"));
        EXPECT_EQ(asked, 2);
        {
            // A nested scope uses the answers of the outer one: male stays unavailable and nothing
            // more is asked.
            tfacelookupscope inner;
            EXPECT_FALSE(xicht_face_type_available("male"));
            EXPECT_EQ(asked, 2);
        }
    }
    // Both scopes have ended, so this looks again and finds the restored text, the third request.
    EXPECT_TRUE(xicht_face_type_available("male"));
    EXPECT_EQ(asked, 3);
    tfacelookupscope next;
    texts.erase("dro");
    EXPECT_FALSE(xicht_face_type_available("male"));
    EXPECT_FALSE(xicht_face_type_available("nobody"));
    // Male was looked up again in the new scope, the fourth request. The unknown type nobody was
    // refused without one.
    EXPECT_EQ(asked, 4);
}

}  // namespace
}  // namespace vnta
