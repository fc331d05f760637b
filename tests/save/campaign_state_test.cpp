// The campaign state: its file, packing into the profile folder, variables and characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/random_streams.hpp"
#include "platform/files.hpp"
#include "save/campaign.hpp"
#include "save/campaign_fixture.hpp"
#include "save/campaign_state.hpp"
#include "sim/unit_creation.hpp"
#include "support/test_world.hpp"
#include "world/face_fixture.hpp"
#include "world/faces/face_choice.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;
using test::CampaignFolder;

// A state with every value type, nested lists and characters with each face kind.
constexpr std::string_view kFullState =
    "VARIABLES 7\r\n"
    "  count I -7\r\n"
    "  empty -\r\n"
    "  nested L 3\r\n"
    "    I 1\r\n"
    "    L 2\r\n"
    "      S x\r\n"
    "      L 0\r\n"
    "    L 1\r\n"
    "      -\r\n"
    "  \"quoted name\" S \"two words\"\r\n"
    "  ratio R 2.5\r\n"
    "  ref A -3 4\r\n"
    "  text S \"\"\r\n"
    "CHARACTERS 2\r\n"
    "  Heroes 4\r\n"
    "    DEAD\r\n"
    "    DEFINE\r\n"
    "      NAME \"Jan Novak\"\r\n"
    "      HUMAN 1 2 1\r\n"
    "      ATTR 10 12\r\n"
    "      SKILLS 3 100 2 50 1 0 0 0\r\n"
    "      LAST_MISSION 2\r\n"
    "      CHAR J 5 -3\r\n"
    "      RANDSEED 777\r\n"
    "      VOICE 4 RANDFACE\r\n"
    "    END_OF_DEFINE\r\n"
    "    DEFINE\r\n"
    "      NAME Eva\r\n"
    "      HUMAN 2 4 2\r\n"
    "      ATTR 9 11\r\n"
    "      SKILLS 1 0 4 900 2 10 3 20\r\n"
    "      LAST_MISSION 1\r\n"
    "      CHAR \"\" 0 0\r\n"
    "      RANDSEED 0\r\n"
    "      VOICE 0 GALLERY heroes 3\r\n"
    "    END_OF_DEFINE\r\n"
    "    DEFINE\r\n"
    "      NAME Old\r\n"
    "      HUMAN 1 1 3\r\n"
    "      ATTR 8 8\r\n"
    "      SKILLS 0 0 0 0 0 0 0 0\r\n"
    "      LAST_MISSION 0\r\n"
    "      CHAR K 1 50\r\n"
    "      RANDSEED 12\r\n"
    "      VOICE 2 PORTRET\r\n"
    "        PAK male\r\n"
    "        VOICE 2\r\n"
    "        PORT_COMPONENTS\r\n"
    "          NAZEV \"Old Face\"\r\n"
    "          TYP VLASY\r\n"
    "            COMP hair3\r\n"
    "            BARVY 0080FF 50 000000 0 FFFFFF 100 00FF00 20\r\n"
    "            POSUN 1 -2\r\n"
    "            ROZESUN 0 3\r\n"
    "          END_OF_TYP\r\n"
    "          TYP OBLICEJE\r\n"
    "            COMP \"\"\r\n"
    "            BARVY 000000 0 000000 0 000000 0 000000 0\r\n"
    "            POSUN 0 0\r\n"
    "            ROZESUN 0 0\r\n"
    "          END_OF_TYP\r\n"
    "        END_OF_PORT_COMPONENTS\r\n"
    "      END_OF_PORTRET\r\n"
    "    END_OF_DEFINE\r\n"
    "  Solo 1\r\n"
    "    DEAD\r\n"
    "END\r\n";

// Adds nothing to the folder fixture. Each test gets a fresh profile folder and both state slots
// empty, so a test may fill slot 0 and read back into slot 1 without clearing either first.
class CampaignState : public CampaignFolder {};

// The byte comparison works because kFullState is already in the writer's own layout: CRLF line
// ends, two spaces per level, quotes where a word needs them. The reader is looser and also takes
// text on a single line, as the later tests do.
TEST_F(CampaignState, FileRoundTripsByteForByte) {
    ASSERT_TRUE(read_campaign_state_text(kFullState, 0));
    EXPECT_EQ(campaign_state_text(0), kFullState);

    // What was read.
    ZuveValueHolder v;
    ASSERT_TRUE(load_campaign_variable("NESTED", v.v, 0)) << "names ignore letter case";
    EXPECT_EQ(v.v.type, zuve_list);
    // For a list the word field holds the number of elements: "nested L 3" gives 3, whatever the
    // inner lists hold.
    EXPECT_EQ(v.v.word, 3);
    ASSERT_TRUE(load_campaign_variable("ref", v.v, 0));
    EXPECT_EQ(v.v.type, zuve_reference);
    // A reference is written as scope, then word, so "ref A -3 4" must come back as -3 and 4.
    EXPECT_EQ(v.v.scope, -3);
    EXPECT_EQ(v.v.word, 4);
    // Heroes has four records, but the first is DEAD and does not count. Entry numbers run from 1
    // over the living ones, so entry 3 is the fourth record, the one named Old.
    EXPECT_EQ(campaign_character_count("Heroes", 0), 3);
    const tcharacterlist* old = campaign_character_entry("Heroes", 3, 0);
    ASSERT_TRUE(old && old->portrait);
    // The face kinds map to gallery_mode: RANDFACE is 0, GALLERY is 1 and PORTRET is 2. Only the
    // last carries a portrait record.
    EXPECT_EQ(old->person.gallery_mode, 2);
    EXPECT_EQ(old->portrait->name, "Old Face");
    // The first TYP block becomes kinds[0], and the first colour of its BARVY line, hexadecimal
    // 0080FF, becomes colours[0].
    EXPECT_EQ(old->portrait->kinds[0].colours[0], 0x0080FF);
    EXPECT_EQ(campaign_character_entry("Heroes", 2, 0)->person.gallery, "heroes");

    // Values stored by a script come out in the same layout.
    clear_campaign_state(1);
    // Going through save_campaign_variable instead of copying the map shows that stored values,
    // nested lists included, are written just like values that came from a file.
    for (const auto& [name, value] : campaign_state[0].variables) save_campaign_variable(name, value.v, 1);
    campaign_state[1].characters = campaign_state[0].characters;
    EXPECT_EQ(campaign_state_text(1), kFullState);
}

TEST_F(CampaignState, DamagedFilesLeaveTheSlotEmpty) {
    // Builds n one-element lists inside each other around a single integer: for n = 2 the text is
    // "VARIABLES 1 deep L 1 L 1 I 0 END". It serves to probe the nesting limit from both sides.
    auto lists = [](int n) {
        std::string s = "VARIABLES 1 deep ";
        for (int i = 0; i < n; ++i) s += "L 1 ";
        return s + "I 0 END";
    };
    // Each text breaks one rule: a count that is negative, not a number or larger than what
    // follows, a value that does not parse, a block left open, or a word not allowed inside a
    // portrait. A pak named ..\x and a gallery named /etc/x are refused as well.
    const std::string bad[] = {
        "VARIABLES 2 a I 1",                        // a count beyond the file
        "VARIABLES 1 a L 5 I 1 I 2",
        "VARIABLES 1 a L -1",
        "VARIABLES x",
        "VARIABLES 1 a I one",
        lists(257),
        "CHARACTERS 1 Team 3 DEAD DEAD",
        "CHARACTERS 1 Team 1 DEFINE NAME a",        // no END_OF_DEFINE
        "CHARACTERS 1 T 1 DEFINE VOICE 1 PORTRET NAZEV x END_OF_PORTRET END_OF_DEFINE END",
        "CHARACTERS 1 T 1 DEFINE PORTRET PAK ..\\x PORT_COMPONENTS END_OF_PORT_COMPONENTS END_OF_PORTRET "
        "END_OF_DEFINE END",
        "CHARACTERS 1 T 1 DEFINE PORTRET PAK male PORT_COMPONENTS TYP VLASY WHAT END_OF_TYP "
        "END_OF_PORT_COMPONENTS END_OF_PORTRET END_OF_DEFINE END",
        "CHARACTERS 1 T 1 DEFINE PORTRET PAK male PORT_COMPONENTS END_OF_PORT_COMPONENTS END_OF_DEFINE END",
        "CHARACTERS 1 T 1 DEFINE PORTRET PAK male PORT_COMPONENTS TYP VLASY COMP",
        "CHARACTERS 1 T 1 DEFINE GALLERY /etc/x 1 END_OF_DEFINE END",
    };
    for (const auto& text : bad) {
        // The slot is filled again before each case. Otherwise the emptiness checked below could
        // be left over from the case before, and would not show that a failed read clears the old
        // state.
        ASSERT_TRUE(read_campaign_state_text(kFullState, 0));
        EXPECT_FALSE(read_campaign_state_text(text, 0)) << text;
        EXPECT_TRUE(campaign_state[0].variables.empty() && campaign_state[0].characters.empty()) << text;
    }
    // With the 257 lists refused above, this pins the limit exactly: 256 levels are read, one more
    // fails the whole file.
    EXPECT_TRUE(read_campaign_state_text(lists(256), 0)) << "256 nested lists are fine";
}

// Unlike a damaged count or value, a stray word between sections or entries is no error, and
// neither is a missing END. The read succeeds and keeps what it understood.
TEST_F(CampaignState, ReaderSkipsUnknownWordsAndStopsAtTheEnd) {
    struct Case {
        const char* text;
        const char* variable;
        uint8_t type;
    };
    // In the first case JUNK and MORE are skipped, the lower-case type word i still means integer,
    // and the second VARIABLES section lies behind END, so b must not appear.
    const Case cases[] = {
        {"JUNK VARIABLES 1 a i 5 MORE CHARACTERS 0 END VARIABLES 1 b I 1", "a", zuve_integer},
        {"VARIABLES 1 a I 5", "a", zuve_integer},  // no END
        {"VARIABLES 1 a Q", "a", zuve_empty},       // unknown type word: empty
        {"VARIABLES 1 a Real 1,5", "a", zuve_real},
        {"", nullptr, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(read_campaign_state_text(c.text, 0)) << c.text;
        // A null name marks the empty text: reading it succeeds and leaves no variables, whereas a
        // damaged file returns false.
        if (!c.variable) {
            EXPECT_TRUE(campaign_state[0].variables.empty());
            continue;
        }
        // Exactly one variable is what proves that nothing after END was taken in the first case.
        EXPECT_EQ(campaign_state[0].variables.size(), 1u) << c.text;
        ZuveValueHolder v;
        ASSERT_TRUE(load_campaign_variable(c.variable, v.v, 0)) << c.text;
        EXPECT_EQ(v.v.type, c.type) << c.text;
    }
    // The same tolerance inside a group: x and y between the entries and UNKNOWN 5 inside DEFINE
    // are passed over without using up the group's count of 2. One of the two entries is DEAD,
    // which leaves a count of 1.
    ASSERT_TRUE(read_campaign_state_text(
        "CHARACTERS 1 Team 2 x DEAD y DEFINE NAME Ann UNKNOWN 5 HUMAN 2 1 1 END_OF_DEFINE END", 0));
    EXPECT_EQ(campaign_character_count("Team", 0), 1);
}

TEST_F(CampaignState, DeadEntriesDoNotCount) {
    ASSERT_TRUE(read_campaign_state_text(
        "CHARACTERS 1 Team 3 DEAD DEFINE NAME Ann HUMAN 2 3 1 VOICE 6 END_OF_DEFINE DEAD END", 0));
    EXPECT_TRUE(campaign_character_exists("team", 0));
    EXPECT_EQ(campaign_character_count("Team", 0), 1);

    // The person's direction is drawn at random. Seeding with 99, taking the draw here and seeding
    // again puts the stream back, so get_campaign_character must draw the very same value below.
    init_random_streams(99);
    const int32_t dir = random_stream_14(6);
    init_random_streams(99);
    thumancreate request;
    // Two fields are set beforehand to tell apart what the call keeps and what it overwrites: the
    // side must survive, while the old gallery name must be cleared, as Ann has none.
    request.head.side = 5;
    request.gallery = "stale";
    ASSERT_TRUE(get_campaign_character("Team", request, 1, 0));
    EXPECT_EQ(request.name, "Ann");
    // The class is the second number of HUMAN 2 3 1.
    EXPECT_EQ(request.class_, 3);
    EXPECT_EQ(request.head.side, 5) << "the caller's side stays";
    EXPECT_EQ(request.head.dir, dir);
    // The record text holds no hit points; a person taken from the state gets 1000.
    EXPECT_EQ(request.head.hp, 1000);
    EXPECT_EQ(request.experience, 1);
    EXPECT_EQ(request.gallery, "");
    EXPECT_EQ(campaign_character_entry("Team", 1, 0)->voice, 6);
    // Three records are stored but only one is living, so 2 is already past the end. 0 fails
    // because numbering starts at 1, and an unknown group fails too.
    EXPECT_FALSE(get_campaign_character("Team", request, 2, 0));
    EXPECT_FALSE(get_campaign_character("Team", request, 0, 0));
    EXPECT_FALSE(get_campaign_character("Nobody", request, 1, 0));
}

// The name is changed while the file is read, not when a group is looked up: asking for Vella
// afterwards finds nothing.
TEST_F(CampaignState, VellaIsFiledAsCorrington) {
    ASSERT_TRUE(read_campaign_state_text("CHARACTERS 1 Vella 1 DEFINE NAME V END_OF_DEFINE END", 0));
    EXPECT_TRUE(campaign_character_exists("Corrington", 0));
    EXPECT_FALSE(campaign_character_exists("Vella", 0));
}

TEST_F(CampaignState, VariablesStoreCopies) {
    ZuveValueHolder v;
    set_var_text(v.v, "first");
    // The result tells whether a value was replaced, not whether the store worked: false for a new
    // name, true for the second store under the same name in other letter case.
    EXPECT_FALSE(save_campaign_variable("Gold", v.v, 0));
    set_var_int(v.v, 3);
    EXPECT_TRUE(save_campaign_variable("GOLD", v.v, 0)) << "a second store replaces";
    set_var_int(v.v, 4);  // the stored value is a copy
    ZuveValueHolder out;
    EXPECT_TRUE(load_campaign_variable("gold", out.v, 0));
    EXPECT_EQ(out.v.type, zuve_integer);
    EXPECT_EQ(out.v.word, 3);
    EXPECT_FALSE(campaign_variable_exists("gold", 1)) << "the slots are apart";
    // Deleting reports whether there was anything to delete, so the second call on the same name
    // returns false.
    EXPECT_TRUE(delete_campaign_variable("gold", 0));
    EXPECT_FALSE(delete_campaign_variable("gold", 0));
    EXPECT_FALSE(load_campaign_variable("gold", out.v, 0));
    EXPECT_EQ(out.v.word, 3) << "a failed load leaves the value";
}

// A string comes back as it was stored: one with a tab, a line break, NUL, byte 26 or an ampersand
// goes in the escaped form; other strings keep the plain form, which reads as before.
TEST_F(CampaignState, StringsKeepEveryByte) {
    using namespace std::string_literals;
    // The s suffix on the text with a NUL keeps the bytes after it; a plain literal would be cut
    // to "nul". The text with a backslash before an r has to stay in the plain form, where a
    // backslash is an ordinary character.
    const std::string texts[] = {"tab\there", "cr\rlf\nend", "ends&", "nul\0mid"s, "\x1A", "back\\slash \\r",
                                 "\"quoted&\" & \\", "", "plain words"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        clear_campaign_state(0);
        ZuveValueHolder v;
        set_var_text(v.v, text);
        save_campaign_variable("s", v.v, 0);
        const std::string file = campaign_state_text(0);
        // Reading into the other slot makes sure the string compared below comes from the text and
        // not from the value stored in slot 0.
        ASSERT_TRUE(read_campaign_state_text(file, 1)) << file;
        ZuveValueHolder out;
        ASSERT_TRUE(load_campaign_variable("s", out.v, 1));
        ASSERT_EQ(out.v.type, zuve_string);
        // The string pointer may be null for an empty text, so null is compared as an empty
        // string.
        EXPECT_EQ(out.v.payload.string ? std::string(out.v.payload.string->bytes()) : std::string(), text);
        // Both sides are booleans: the file uses type word E exactly when the text holds one of
        // the six special bytes. For "tab\there" both are true, for "plain words" both false. None
        // of the texts contains " E " itself, which would upset the search.
        EXPECT_EQ(file.find(" E ") != std::string::npos, text.find_first_of("\t\r\n\x1A&"s + '\0') != std::string::npos);
    }
    // The older plain form and a damaged escape.
    ASSERT_TRUE(read_campaign_state_text("VARIABLES 1 a S \"x y\" END", 0));
    ZuveValueHolder out;
    ASSERT_TRUE(load_campaign_variable("a", out.v, 0));
    EXPECT_EQ(std::string(out.v.payload.string->bytes()), "x y");
    // An unknown escape, and a backslash directly before the closing quote, fail the read instead
    // of being taken literally.
    EXPECT_FALSE(read_campaign_state_text("VARIABLES 1 a E \"x\\q\" END", 0));
    EXPECT_FALSE(read_campaign_state_text("VARIABLES 1 a E \"x\\\" END", 0));
}

TEST_F(CampaignState, PackingLeavesOnlyThePak) {
    ASSERT_TRUE(read_campaign_state_text(kFullState, 0));
    // A text file from an earlier save lies under the target name. Packing must remove it as well
    // as add the pak, which the folder listing below checks along with any leftover temporary
    // files.
    save_file("Am01-0$A.txt", "old text");
    const fs::path target = saves() / "Am01-0$A.txt";
    write_campaign_state(target, 0, true);
    std::vector<std::string> names;
    for (const auto& e : platform::list_folder(saves())) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Am01-0$A.vtp"}));

    clear_campaign_state(0);
    // The caller keeps using the .txt name although only the .vtp exists now; the reader finds the
    // pak by itself.
    ASSERT_TRUE(read_campaign_state(target, 0));
    EXPECT_EQ(campaign_state_text(0), kFullState);

    // A pack that cannot be made keeps the previous state: a name so long that the builder's
    // temporary file beside the pak cannot be made.
    const std::string long_name(248, 'n');
    // Renaming the good pak makes it the previous state under the long name. That name has 248 + 4
    // = 252 characters, which still fits the usual limit of 255, while a longer temporary name
    // beside it does not.
    fs::rename(saves() / "Am01-0$A.vtp", saves() / (long_name + ".vtp"));
    const auto old_pak = platform::read_file(saves() / (long_name + ".vtp"));
    // With the slot emptied, a write that went through would give a pak with other contents, so
    // equal bytes at the end prove the old one was not touched.
    clear_campaign_state(0);
    EXPECT_THROW(write_campaign_state(saves() / (long_name + ".txt"), 0, true), EInOutError);
    names.clear();
    for (const auto& e : platform::list_folder(saves())) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{long_name + ".vtp"})) << "no temp folder is left";
    EXPECT_EQ(platform::read_file(saves() / (long_name + ".vtp")), old_pak);
}

// Packing is asked for here too, but Missions lies beside UserProfiles and not in it, so the flag
// has no effect: the plain text is written and no pak appears.
TEST_F(CampaignState, OutsideTheProfilesTheTextIsWrittenInPlace) {
    ASSERT_TRUE(read_campaign_state_text("VARIABLES 1 a I 5 END", 0));
    const fs::path target = dir_.path() / "Missions" / "next.txt";
    write_campaign_state(target, 0, true);
    EXPECT_EQ(platform::read_file(target), campaign_state_text(0));
    EXPECT_FALSE(fs::exists(dir_.path() / "Missions" / "next.vtp"));
    clear_campaign_state(1);
    EXPECT_TRUE(read_campaign_state(target, 1));
    EXPECT_TRUE(campaign_variable_exists("a", 1));
}

TEST_F(CampaignState, UnreadableFilesLeaveTheSlotEmpty) {
    ASSERT_TRUE(read_campaign_state_text(kFullState, 0));
    EXPECT_FALSE(read_campaign_state(saves() / "missing.txt", 0));
    EXPECT_TRUE(campaign_state[0].variables.empty());

    save_file("broken.vtp", "not a pak at all");
    // The failed read above emptied the slot, so it is filled again to show that an unreadable pak
    // clears it as well as a missing file does.
    ASSERT_TRUE(read_campaign_state_text(kFullState, 0));
    EXPECT_FALSE(read_campaign_state(saves() / "broken.txt", 0));
    EXPECT_TRUE(campaign_state[0].characters.empty());
}

TEST_F(CampaignState, StoringPeopleKeepsLivingPersonsInListOrder) {
    test::TestWorld world;
    pjednotka gallery = world.person(2, 2, 3);
    gallery->name = "Gallery Guy";
    gallery->gallery_mode = 1;
    gallery->gallery = "heroes";
    gallery->face = 7;
    // Skills, experience and attributes of a unit are counted from 1 and element 0 is unused. The
    // stored person counts from 0, so {0, 5, 4, 3, 2} is expected back as {5, 4, 3, 2}.
    gallery->skills = {0, 5, 4, 3, 2};
    gallery->experience = {0, 500, 400, 300, 200};
    gallery->attributes = {0, 11, 12};
    gallery->speaker = 'G';
    gallery->voice = 9;
    gallery->last_mission = 3;
    pjednotka random_face = world.person(3, 3, 3);
    random_face->name = "Random";
    random_face->face_seed = 4242;
    pjednotka dead = world.person(4, 4, 3);
    dead->hp = 0;
    pjednotka car = world.vehicle(6, 6, 0, 3);
    pjednotka portrait = world.person(5, 5, 3);
    portrait->name = "Drawn";
    portrait->portrait = reinterpret_cast<TXichtPortret*>(portrait);  // only its presence counts here

    auto record = std::make_shared<tportretrecord>();
    record->face_type = "male";
    int frozen = 0;
    const auto kept_freezer = campaign_portrait_of;
    campaign_portrait_of = [&](const tclovek& p) {
        ++frozen;
        EXPECT_EQ(&p, portrait);
        return std::shared_ptr<const tportretrecord>(record);
    };
    // The order differs from the order of creation on purpose. The dead person, the vehicle and
    // 1999, which yields no person, drop out, and the other three must be stored as portrait,
    // random face, gallery.
    const std::vector<int32_t> ids = {portrait->id, dead->id, car->id, 1999, random_face->id, gallery->id};
    EXPECT_FALSE(save_campaign_characters("Squad", ids, 0));
    campaign_portrait_of = kept_freezer;
    // The pointer set above is no real portrait, so it is taken away again before the world and
    // its units are torn down.
    portrait->portrait = nullptr;

    EXPECT_EQ(frozen, 1);
    EXPECT_EQ(campaign_character_count("Squad", 0), 3);
    const tcharacterlist* first = campaign_character_entry("Squad", 1, 0);
    EXPECT_EQ(first->person.name, "Drawn");
    EXPECT_EQ(first->person.gallery_mode, 2);
    // Pointer equality: the entry shares the record the hook returned and makes no copy of it.
    EXPECT_EQ(first->portrait, record);
    const tcharacterlist* second = campaign_character_entry("Squad", 2, 0);
    EXPECT_EQ(second->person.gallery_mode, 0) << "no portrait object: a random face with its seed";
    EXPECT_EQ(second->person.face_seed, 4242);
    const tcharacterlist* third = campaign_character_entry("Squad", 3, 0);
    EXPECT_EQ(third->person.gallery_mode, 1);
    EXPECT_EQ(third->person.face, 7);
    EXPECT_EQ(third->person.base_skills, (std::array<int32_t, 4>{5, 4, 3, 2}));
    EXPECT_EQ(third->person.skill_extra, (std::array<int32_t, 4>{500, 400, 300, 200}));
    EXPECT_EQ(third->person.attributes, (std::array<int32_t, 2>{11, 12}));
    EXPECT_EQ(third->person.head.side, 3);
    EXPECT_EQ(third->voice, 9);
    EXPECT_EQ(third->last_mission, 3);

    // Written and read back, the people stay as stored.
    const std::string text = campaign_state_text(0);
    ASSERT_TRUE(read_campaign_state_text(text, 1));
    // Texts are compared, not entries, since the portrait read back is a record of its own and its
    // pointer would differ.
    EXPECT_EQ(campaign_state_text(1), text);
    thumancreate request;
    ASSERT_TRUE(get_campaign_character("Squad", request, 3, 1));
    EXPECT_EQ(request.name, "Gallery Guy");
    EXPECT_EQ(request.gallery, "heroes");
    EXPECT_EQ(request.speaker, 'G');

    EXPECT_TRUE(save_campaign_characters("squad", {random_face->id}, 0)) << "a second store replaces";
    EXPECT_EQ(campaign_character_count("Squad", 0), 1);
    EXPECT_TRUE(delete_campaign_characters("Squad", 0));
    EXPECT_FALSE(campaign_character_exists("Squad", 0));
}

}  // namespace
}  // namespace vnta

namespace vnta {
namespace {

// A stored person's portrait comes back as it was, whatever the face data's weights say now.
TEST_F(CampaignState, StoredPortraitComesBackWhole) {
    test::FaceFiles faces;
    faces.install();
    test::TestWorld world;
    install_creation_hooks();
    pjednotka stored = world.person(5, 5, 3, class_soldier, 2);
    // Fixed seeds make the generated portrait the same on each run.
    set_random_stream_seed(13, 31337);
    set_random_stream_seed(21, 4);
    init_person_portrait(stored, nullptr);
    ASSERT_TRUE(stored->portrait);
    // A shift set by hand, so that finding {2, -1} on the recreated person shows it came through
    // the saved record.
    stored->portrait->shift[xicht_eyes] = {2, -1};
    EXPECT_FALSE(save_campaign_characters("Squad", {stored->id}, 0));  // a first store
    ASSERT_EQ(campaign_character_entry("Squad", 1, 0)->person.gallery_mode, 2);
    // The detour through the text into slot 1 means the person below is built only from what the
    // file format carries.
    ASSERT_TRUE(read_campaign_state_text(campaign_state_text(0), 1));

    // Other weights: the plain and weighted choices would now pick other parts and colours.
    TXichtTyp* type = stored->portrait->type;
    // Kinds and the parts in a container are counted from 1. Every part gets weight 0 except the
    // last, which gets 100, so a fresh weighted choice would land on the last part of each kind.
    for (int32_t k = 1; k <= xicht_kinds; ++k) {
        TXichtKompKontejner& c = type->containers[static_cast<size_t>(k)];
        for (int32_t i = 1; i <= c.count(); ++i) c.at(i)->frequency = i == c.count() ? 100 : 0;
    }
    for (TDruhBarvy& d : type->colour_kinds)
        for (txichtcolour& colour : d.colours) colour.frequency = 0;

    thumancreate request;
    ASSERT_TRUE(get_campaign_character("Squad", request, 1, 1));
    EXPECT_EQ(request.gallery_mode, 2);
    ASSERT_TRUE(request.portrait);
    // The place and side are the caller's to fill in. The stored person still stands at 5, 5, so
    // the copy goes to a different hex.
    request.head.x = 12;
    request.head.y = 12;
    request.head.side = 3;
    ASSERT_TRUE(can_create_human(request)) << last_placement_error;
    pjednotka back = create_human(request);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->portrait);
    EXPECT_EQ(back->portrait->slots, stored->portrait->slots);
    // Kinds and colours count from 1 here as well; the four colours match the four pairs of colour
    // and contrast on a BARVY line.
    for (size_t k = 1; k <= xicht_kinds; ++k)
        for (size_t j = 1; j <= 4; ++j) {
            EXPECT_EQ(back->portrait->colours[k][j].colour, stored->portrait->colours[k][j].colour) << k << " " << j;
            EXPECT_EQ(back->portrait->colours[k][j].contrast, stored->portrait->colours[k][j].contrast) << k << " " << j;
        }
    EXPECT_EQ(back->portrait->shift[xicht_eyes], (std::array<int32_t, 2>{2, -1}));
    EXPECT_EQ(back->colors, stored->colors);
    EXPECT_EQ(back->color_code, stored->color_code);
    // The hooks and the installed face files outlive the test's own objects, so both are undone
    // here for the tests that follow.
    creation_hooks = {};
    faces.uninstall();
}

}  // namespace
}  // namespace vnta
