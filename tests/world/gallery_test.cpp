// Galleries and the portraits of new people: the gallery reader and list, the random and gallery
// portraits with their backgrounds and animal foregrounds.
#include <gtest/gtest.h>

#include <fstream>

#include "base/random_streams.hpp"
#include "platform/program_profile.hpp"
#include "platform/text_encoding.hpp"
#include "support/temp_dir.hpp"
#include "world/def_people.hpp"
#include "world/faces/face_choice.hpp"
#include "world/faces/gallery.hpp"
#include "world/faces/portrait.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"
#include "world/face_fixture.hpp"

namespace vnta {
namespace {

// Backgrounds of the interface styles and two animal foregrounds join the small face type.
const char* const extra_backgrounds =
    "  COMP bg1 PICFILE 1 bg1 CETNOST 1 END_OF_COMP\n"
    "  COMP us-pozadi PICFILE 1 bg1 CETNOST 1 END_OF_COMP\n"
    "  COMP pokus2-3br PICFILE 1 bg1 CETNOST 1 END_OF_COMP\n";
// The fg1 line is repeated because this text takes the place of that line; without it the plain
// foreground would be lost.
const char* const extra_foregrounds =
    "  COMP fg1 PICFILE 1 fg CETNOST 1 END_OF_COMP\n"
    "  COMP tygr-ar PICFILE 1 fg CETNOST 1 END_OF_COMP\n"
    "  COMP vakm- PICFILE 1 fg CETNOST 1 END_OF_COMP\n";

// Swaps the first occurrence only. The function returns void because ASSERT_NE leaves it with a
// plain return.
void replace(std::string& text, std::string_view from, std::string_view to) {
    const size_t at = text.find(from);
    // Stops here when the fixture text has changed; text.replace at npos would throw
    // std::out_of_range instead of naming the failed check. The caller still runs on.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), to);
}

// The name and voice are what the tests look for afterwards. The hair is not named, so a test that
// needs it must ask the portrait after reading.
const char* const portret_a = "PORTRET PAK male VOICE 7 PORT_COMPONENTS NAZEV first END_OF_PORT_COMPONENTS END_OF_PORTRET\n";
const char* const portret_b = "PORTRET PAK female PORT_COMPONENTS NAZEV second END_OF_PORT_COMPONENTS END_OF_PORTRET\n";

// Runs the gallery and portrait code on the in-memory face type, with gallery files written to a
// temporary folder and five person classes set to known class types.
class GalleryTest : public test::FaceFixture {
protected:
    void SetUp() override {
        // Must come first, since it fills `texts`, which the two replacements then edit before a
        // face type is read.
        FaceFixture::SetUp();
        replace(texts["cmp"], "  COMP bg1 PICFILE 1 bg1 CETNOST 1 END_OF_COMP\n", extra_backgrounds);
        replace(texts["cmp"], "  COMP fg1 PICFILE 1 fg CETNOST 1 END_OF_COMP\n", extra_foregrounds);
        // The class table is global, so it is saved before the entries are overwritten. The
        // indices 1 and 11 to 14 are the person classes the tests pass in.
        saved_classes = def_human.classes;
        def_human.classes[1].class_type = classtype_soldier;
        def_human.classes[11].class_type = classtype_noble;
        def_human.classes[12].class_type = classtype_apeman;
        def_human.classes[13].class_type = classtype_critter;
        def_human.classes[14].class_type = classtype_tiger;
        // Drops galleries registered by earlier tests, as names like "mem" are used again and a
        // taken name keeps its first gallery.
        free_galleries();
    }
    void TearDown() override {
        // Galleries go before the face types, because their portraits hold pointers to a type and
        // its components, which FaceFixture::TearDown releases.
        free_galleries();
        def_human.classes = saved_classes;
        FaceFixture::TearDown();
    }
    void write_gallery(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir.path() / "Gallery");
        // Binary mode keeps the line ends as given. The stream is a temporary, so the file is
        // flushed and closed at the end of this statement, before a reader opens it.
        std::ofstream(dir.path() / "Gallery" / (name + ".xgl"), std::ios::binary) << text;
    }
    static std::string component(const TXichtPortret& p, int32_t kind) {
        const TXichtKomp* k = p.slots[static_cast<size_t>(kind)];
        // An empty slot gives a text that is no component name, so a failed comparison prints
        // something readable instead of reading through a null pointer.
        return k ? k->name : std::string("<none>");
    }

    test::TempDir dir{true};
    decltype(def_human.classes) saved_classes{};
};

TEST_F(GalleryTest, RandomFaceFollowsNationClassAndStyle) {
    // A Russian soldier under style 5 with the variant.
    auto p = random_face(1, 0, 3, 1, 0x0000FF, true, 5);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->type->type_name, "male");
    EXPECT_EQ(p->properties[1], 0);
    EXPECT_EQ(p->properties[2], 0);
    EXPECT_EQ(p->properties[3], 100);
    // Soldier1 and soldier2 both pass once lowered; doctor1, the third clothing in the text, does
    // not.
    EXPECT_NE(platform::ascii_lower(component(*p, xicht_clothing)).find("sol"), std::string::npos);
    EXPECT_EQ(component(*p, xicht_background), "pokus2-3br");
    // The tygr- foreground belongs to the tiger class and must not turn up for a soldier.
    EXPECT_NE(component(*p, xicht_foreground).substr(0, 5), "tygr-");

    // A noble: the hair "noble1", black and side-coloured hair with contrast 85.
    auto n = random_face(2, 0, 1, 11, 0x123456, false, 1);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->type->type_name, "female");
    // hair1 is the other hair in the text, so the name shows that the class decided.
    EXPECT_EQ(component(*n, xicht_hair), "noble1");
    // Neither 0 nor 0x123456 is among the hair colours of face_col, so these values cannot come
    // from the text. Entry 4 takes the side colour passed to random_face.
    EXPECT_EQ(n->colours[xicht_hair][1].colour, 0);
    EXPECT_EQ(n->colours[xicht_hair][1].contrast, 85);
    EXPECT_EQ(n->colours[xicht_hair][4].colour, 0x123456);
    EXPECT_EQ(n->colours[xicht_hair][4].contrast, 85);
    EXPECT_EQ(component(*n, xicht_background), "us-pozadi");
}

TEST_F(GalleryTest, EditorRefusesAnInvalidSex) {
    set_program_profile(ProgramProfile::editor);
    for (int32_t sex : {0, 4, -1}) {
        // Stream 13 is noted before the call. An equal state afterwards shows that a refused call
        // does not shift the faces made later.
        const uint32_t state = random_seeds[13];
        try {
            (void)random_face(sex, 0, 1, 1, 0xFF, false, 1);
            // Reached only when nothing was thrown; unlike an ASSERT it lets the other values be
            // tried.
            ADD_FAILURE() << sex;
        } catch (const EXicht& e) {
            EXPECT_STREQ(e.what(), "UXichty.random_face: invalid sex");
        }
        EXPECT_EQ(random_seeds[13], state) << "refused before any draw";
    }
    EXPECT_TRUE(random_face(2, 0, 1, 1, 0xFF, false, 1));
    // The profile is global, so it goes back to the game here, which the last check needs as well.
    set_program_profile(ProgramProfile::game);
    EXPECT_NO_THROW((void)random_face(0, 0, 1, 1, 0xFF, false, 1)) << "the game has no check";
}

TEST_F(GalleryTest, ApeAndAnimalFaces) {
    struct Case {
        int32_t person_class, style;
        const char* foreground;  // nullptr: the random choice stays
        const char* background;  // nullptr: the random choice stays
    };
    // All three classes must give the face type "ape". They differ in the foreground: none for
    // class 12, a full name for 14, and for 13 with style 0 the bare prefix "vakm-".
    const Case cases[] = {
        {12, 3, nullptr, "pokus2-3"},  // class type 6: ape face, no foreground ("pokus2-3" absent: kept)
        {14, 6, "tygr-ar", "pokus2-3"},
        {13, 0, "vakm-", nullptr},     // style 0: prefix alone, background unchanged
    };
    for (const Case& c : cases) {
        // Both streams restart from the same seeds before each of the two calls, so the random
        // choices of the pair can be compared.
        set_random_stream_seed(13, 99);
        set_random_stream_seed(21, 99);
        auto p = random_face(1, 0, 0, c.person_class, 0xFF, false, c.style);
        ASSERT_TRUE(p) << c.person_class;
        EXPECT_EQ(p->type->type_name, "ape") << c.person_class;
        // The same draws without the style and foreground steps show what was chosen at random.
        set_random_stream_seed(13, 99);
        set_random_stream_seed(21, 99);
        // Class 1 gives the type "male", not "ape". The comparison still holds because the types
        // read the same texts, so equal draws lead to equal component names; the component
        // pointers would differ.
        auto plain = random_face(1, 0, 0, 1, 0xFF, false, 0);
        if (c.foreground) {
            EXPECT_EQ(component(*p, xicht_foreground), c.foreground) << c.person_class;
        } else {
            EXPECT_EQ(component(*p, xicht_foreground), component(*plain, xicht_foreground)) << c.person_class;
        }
        // "pokus2-3" without the variant is not a component here: the random background stays.
        EXPECT_EQ(component(*p, xicht_background), component(*plain, xicht_background)) << c.person_class;
    }
}

TEST_F(GalleryTest, GalleryIsReadOnceAndRegisteredByName) {
    // Two GALLERY groups stand in one file, and the count of 2 below shows that their portraits
    // join in a single gallery.
    write_gallery("demo", std::string("GALLERY\n") + portret_a + "END_OF_GALLERY\nGALLERY\n" + portret_b +
                              "END_OF_GALLERY\nEND\n");
    TXichtGallery* g = get_gallery("demo");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->count(), 2);
    EXPECT_TRUE(g->loaded);
    EXPECT_FALSE(g->error);
    // A second request does not read the file again.
    std::filesystem::remove(dir.path() / "Gallery" / "demo.xgl");
    // With the file gone, only the registered gallery can answer, and the same pointer proves it.
    // The lookup also minds case, as "Demo" is not found.
    EXPECT_EQ(get_gallery("demo"), g);
    EXPECT_EQ(find_gallery("demo"), g);
    EXPECT_EQ(find_gallery("Demo"), nullptr);

    auto other = std::make_unique<TXichtGallery>("", "demo");
    // The name is taken, so the caller gets the gallery already listed and not the one it passed
    // in.
    EXPECT_EQ(register_gallery("demo", std::move(other)), g);
    auto avatars = std::make_unique<TXichtGallery>("", "MULTIAVATARS");
    avatars->AddEmpty();
    // Taken before the move, after which `avatars` is null. A new name must return this very
    // object.
    TXichtGallery* listed = avatars.get();
    EXPECT_EQ(register_gallery("MULTIAVATARS", std::move(avatars)), listed);
    EXPECT_EQ(find_gallery("MULTIAVATARS"), listed);

    // Only plain names become file names.
    for (const char* bad : {"", "..\\demo", "/etc/passwd", "a\\..\\..\\b"}) EXPECT_EQ(get_gallery(bad), nullptr) << bad;
    EXPECT_EQ(gallery_portret("..\\demo", 1, 1, 1, 0xFF, false, 1), nullptr);
}

TEST_F(GalleryTest, GalleryPortraitsAndMissingEntries) {
    auto g = std::make_unique<TXichtGallery>("", "mem");
    auto a = std::make_unique<TXichtPortret>();
    tsoubor f;
    // The reader works on a file object, here opened on a string, so the portrait needs no file on
    // disk.
    soubor_open_text(f, portret_a);
    a->Read(f, true);
    ASSERT_TRUE(a->type);
    // Copied as a string while `a` still owns the portrait; the move below leaves `a` null.
    const std::string hair = component(*a, xicht_hair);
    g->Add(std::move(a));
    // Entry 2 exists but holds no portrait, which gives the next check a case other than a number
    // out of range.
    g->AddEmpty();
    register_gallery("mem", std::move(g));

    // Entries count from 1: 0 and -1 lie below the range, 2 is the empty entry and 3 is past the
    // end.
    for (int32_t face : {0, -1, 2, 3}) EXPECT_EQ(gallery_portret("mem", face, 1, 1, 0xFF, false, 1), nullptr) << face;
    auto p = gallery_portret("mem", 1, 3, 1, 0x00FF00, true, 5);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "first");
    EXPECT_EQ(p->voice, 7);
    // The hair stays as the gallery has it, while the background, the soldier's clothing and the
    // side colour in entry 4 follow the arguments of the call.
    EXPECT_EQ(component(*p, xicht_hair), hair);
    EXPECT_EQ(p->properties[3], 100);
    EXPECT_EQ(component(*p, xicht_background), "pokus2-3br");
    EXPECT_NE(platform::ascii_lower(component(*p, xicht_clothing)).find("sol"), std::string::npos);
    EXPECT_EQ(p->colours[xicht_clothing][4].colour, 0x00FF00);
    // Every use takes a copy.
    EXPECT_NE(find_gallery("mem")->GetCopy(1).get(), find_gallery("mem")->GetCopy(1).get());
}

TEST_F(GalleryTest, GalleryPicturesLoadForEveryPortrait) {
    TXichtGallery none("", "none");
    EXPECT_NO_THROW(load_gallery_pictures(none));

    TXichtGallery g("", "mem");
    auto a = std::make_unique<TXichtPortret>();
    tsoubor f;
    soubor_open_text(f, portret_a);
    a->Read(f, true);
    // Moving the unique_ptr hands over the same object, so this reference stays good for as long
    // as `g` lives.
    TXichtPortret& portrait = *a;
    // The empty entry comes first, so loading has to pass over it to reach the portrait.
    g.AddEmpty();
    g.Add(std::move(a));
    // The components are counted loads: the gallery's load adds what loading the portrait's
    // components and animated components once adds.
    auto counts = [&portrait] {
        std::vector<int32_t> c;
        for (int32_t k = 1; k <= xicht_kinds; ++k) {
            const TXichtKomp* comp = portrait.slots[size_t(k)];
            // An empty slot adds -1, which keeps the positions in the snapshots aligned. A null
            // `comp` gives an array of five nulls below, so nothing more is added.
            c.push_back(comp ? comp->load_count : -1);
            for (const TXichtKomp* v : comp ? comp->variants : std::array<TXichtKomp*, 5>{})
                if (v) c.push_back(v->load_count);
        }
        return c;
    };
    const std::vector<int32_t> before = counts();
    load_gallery_pictures(g);
    const std::vector<int32_t> after = counts();
    xicht_load_components(portrait);
    xicht_load_anim_components(portrait);
    const std::vector<int32_t> again = counts();
    // The loop indexes both lists by the size of `before`, so a difference in length must end the
    // test here.
    ASSERT_EQ(before.size(), after.size());
    int32_t loaded = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        // The step from before to after is the gallery's work, the step from after to again the
        // direct loading. Comparing the two steps also holds for a component that counts more than
        // once.
        EXPECT_EQ(after[i] - before[i], again[i] - after[i]) << i;
        loaded += after[i] - before[i];
    }
    // Without this the test would also pass if nothing had been loaded, as 0 equals 0 throughout.
    EXPECT_GT(loaded, 0);
    // The components were loaded twice, once by the gallery and once directly, so two rounds of
    // unloading follow, animated components first.
    xicht_unload_anim_components(portrait);
    xicht_unload_components(portrait);
    xicht_unload_anim_components(portrait);
    xicht_unload_components(portrait);
}

TEST_F(GalleryTest, PersonTakesTheGalleryFaceAndItsVoice) {
    auto g = std::make_unique<TXichtGallery>("", "mem");
    auto a = std::make_unique<TXichtPortret>();
    tsoubor f;
    soubor_open_text(f, portret_a);
    a->Read(f, true);
    g->Add(std::move(a));
    register_gallery("mem", std::move(g));

    tclovek person;
    person.kind = kind_person;
    person.sex = 1;
    person.class_ = 1;
    person.gallery_mode = 1;
    person.gallery = "mem";
    person.face = 1;
    init_person_portrait(&person, nullptr);
    ASSERT_TRUE(person.portrait);
    EXPECT_EQ(person.portrait->name, "first");
    EXPECT_EQ(person.voice, 7);
    EXPECT_FALSE(person.color_code.empty());
    // The person holds a raw pointer, so the test deletes the portrait itself. Setting it to null
    // lets the checks below tell that no new one was made.
    delete person.portrait;
    person.portrait = nullptr;

    // A missing entry, or a name that is no plain name, leaves the person without a portrait.
    for (const char* name : {"mem", "..\\mem"}) {
        person.gallery = name;
        // "mem" has one entry, so face 2 is missing. The bad name asks for face 1, so there only
        // the name can be the cause.
        person.face = std::string(name) == "mem" ? 2 : 1;
        // Clears the 7 left by the first portrait; otherwise an untouched voice could not be told
        // from a newly set one.
        person.voice = 0;
        init_person_portrait(&person, nullptr);
        EXPECT_FALSE(person.portrait) << name;
        EXPECT_EQ(person.voice, 0) << name;
    }
}

TEST_F(GalleryTest, ReaderFaults) {
    // An unavailable face type as the second entry keeps the first and ends the reading quietly.
    write_gallery("bad_type", std::string("GALLERY\n") + portret_a +
                                  "PORTRET PAK robot END_OF_PORTRET\n" + portret_b + "END_OF_GALLERY\nEND\n");
    TXichtGallery* g = get_gallery("bad_type");
    ASSERT_TRUE(g);
    // portret_b stands after the faulty entry and is not read, so only the first portrait counts.
    EXPECT_EQ(g->count(), 1);
    // This fault is reported through the gallery's fields and not by an exception, unlike the
    // cases below.
    EXPECT_TRUE(g->error);
    EXPECT_FALSE(g->loaded);
    EXPECT_EQ(g->error_text.substr(g->error_text.size() - 5), "robot");

    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // The text after "instead of" is the word that was found, and it is empty when the input has
    // ended. A missing file therefore gives the same message as a text without END.
    const Case cases[] = {
        {"missing", "", "Xicht ERROR: END expected instead of "},
        {"no_end", "GALLERY END_OF_GALLERY", "Xicht ERROR: END expected instead of "},
        {"stray", "GALLERY END_OF_GALLERY STRAY", "Xicht ERROR: END expected instead of STRAY"},
        {"in_group", "GALLERY FOO", "Xicht ERROR: END_OF_GALLERY expected instead of FOO"},
        {"open_group", std::string("GALLERY ") + portret_a, "Xicht ERROR: END_OF_GALLERY expected instead of "},
    };
    for (const Case& c : cases) {
        if (std::string(c.name) != "missing") write_gallery(c.name, c.text);
        try {
            get_gallery(c.name);
            ADD_FAILURE() << c.name << " read";
        } catch (const EXicht& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        // A gallery whose reading threw must not stay in the list, or a later request would be
        // handed a broken one.
        EXPECT_EQ(find_gallery(c.name), nullptr) << c.name;
    }

    // More than the capacity of portraits is refused.
    std::string many = "GALLERY\n";
    // The <= writes one portrait more than the capacity, the smallest number that is refused.
    for (int i = 0; i <= xicht_gallery_capacity; ++i) many += portret_a;
    write_gallery("many", many + "END_OF_GALLERY END\n");
    EXPECT_THROW(get_gallery("many"), EXicht);
    EXPECT_EQ(find_gallery("many"), nullptr);
}

}  // namespace
}  // namespace vnta
