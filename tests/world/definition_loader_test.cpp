/*
 * Feeds short definition texts to the loader and checks what lands in the global def_ tables or
 * which exception comes out. Some tests pass a whole text to read_game_definition_text or
 * read_result; others open a text in the shared gameinit_file and call a single row, list or word
 * reader, so the reading position carries on from one call to the next until the text is replaced
 * or closed. The last two work with loose files and paks in a temporary directory, where the
 * reading order and the source named in an error matter. Tables and gameinit_file are globals, so
 * what one read leaves behind is there for the next read of the same test.
 */
#include "world/definition_loader.hpp"

#include <gtest/gtest.h>

#include "base/data_files.hpp"
#include "base/pak_test_support.hpp"
#include "definition_test_support.hpp"
#include "support/temp_dir.hpp"
#include "platform/program_profile.hpp"

namespace vnta {
namespace {

using test::gameinit;
using test::read_result;
using test::ReadResult;

// Adds nothing to test::Definitions and only gives these tests their own suite name. gtest builds
// a fresh fixture object for each TEST_F, but not for each pass of a loop inside one, so loops
// that need clean tables must reset them themselves.
class DefinitionGrammar : public test::Definitions {};

TEST_F(DefinitionGrammar, SectionsSkippingAndTheEndWord) {
    // Text before GAMEINIT is dropped; an unknown section is skipped with all it holds (even words
    // that would be errors elsewhere); several sections share a file; nothing after
    // END_OF_GAMEINIT is read, not even malformed text.
    read_game_definition_text(
        "any { comment } text SIDE 5 before\r\n"
        "GAMEINIT\r\n"
        "  WHATEVER SIDES SIDE 99 GAME END_OF_WHATEVER\r\n"
        "  SIDES SIDE 2 NAME \"Blue side\" END_OF_SIDES\r\n"
        "  NATIONS NATION 1 NAME E(Americans) END_OF_NATIONS\r\n"
        "END_OF_GAMEINIT\r\n"
        "SIDES SIDE 77 END_OF_SIDES FOO \"unterminated");
    EXPECT_EQ(def_sides.sides[2].name, "Blue side");  // a quoted word holds blanks
    // The maximum follows the highest SIDE number accepted. The 5 before GAMEINIT, the 99 inside
    // WHATEVER and the 77 after END_OF_GAMEINIT leave no trace; had 99 reached the SIDES reader,
    // it would have been an out of range error.
    EXPECT_EQ(def_sides_max, 2);
    EXPECT_EQ(def_nations.nations[1].name, "E(Americans)");
    // 175 is the default. The word GAME inside WHATEVER must not open a GAME section, because
    // skipping looks for END_OF_WHATEVER alone.
    EXPECT_EQ(def_game.hackdelay, 175);
}

TEST_F(DefinitionGrammar, FilesWithoutGameinitAndMissingFilesAddNothing) {
    // Three ways to have no GAMEINIT: no text at all, a section without the opening word, and the
    // opening word in lower case, which does not count because its case must match too.
    for (const char* text : {"", "SIDES SIDE 3 NAME X END_OF_SIDES", "gameinit SIDES SIDE 3 END_OF_SIDES"}) {
        EXPECT_EQ(read_result(text).kind, ReadResult::none) << text;
        EXPECT_EQ(def_sides_max, 0) << text;
        EXPECT_TRUE(gameinit_file.data.empty());  // closed
    }
    // The new directory holds no files, so the read below finds no sides file. That is no error:
    // the call returns normally, and not_found is false afterwards, so the flag cannot be used to
    // tell a missing file from an empty one.
    test::TempDir dir(true);
    read_game_definition_file("sides");
    EXPECT_FALSE(gameinit_file.not_found);
    EXPECT_EQ(def_sides_max, 0);
}

TEST_F(DefinitionGrammar, SectionReadAgainRunsItsResets) {
    // Opening SIDES a second time starts the maximum afresh: 6 after the first section, then 2,
    // not the larger of both. The maximum therefore describes the last section read, not all of
    // them together.
    read_game_definition_text(gameinit("SIDES SIDE 6 END_OF_SIDES SIDES SIDE 2 END_OF_SIDES"));
    EXPECT_EQ(def_sides_max, 2);
}

TEST_F(DefinitionGrammar, KeywordsHaveExactCase) {
    EXPECT_EQ(read_result(gameinit("sides SIDE 1 END_OF_sides")).kind, ReadResult::none);  // skipped to END_OF_ + word
    EXPECT_EQ(def_sides_max, 0);
    // Inside a known section a word that does not match is an error, unlike at the top level,
    // where an unknown word starts a skipped section.
    EXPECT_EQ(read_result(gameinit("SIDES side 1 END_OF_SIDES")).message,
              "Unexpected identifier side in SIDES (at line 1)");
}

TEST_F(DefinitionGrammar, MalformedInputs) {
    struct Case {
        std::string text;
        ReadResult::Kind kind;
        // Compared in full, so a changed wording, section path or line number fails the row.
        std::string message;
    };
    const Case cases[] = {
        // The grammar. An unknown section's line is the one just after its word was read: a word
        // that ends its line reports the next line, whatever the line ends (CR LF, LF, CR).
        {"GAMEINIT\r\nFOO\r\nbar", ReadResult::read, "Unknown identifier FOO (at line 3)"},
        {"GAMEINIT\nFOO\nbar", ReadResult::read, "Unknown identifier FOO (at line 3)"},
        {"GAMEINIT\n\n\rFOO\rbar", ReadResult::read, "Unknown identifier FOO (at line 5)"},
        {"GAMEINIT FOO\r\n\r\nbar", ReadResult::read, "Unknown identifier FOO (at line 2)"},
        {"GAMEINIT FOO\n\nbar", ReadResult::read, "Unknown identifier FOO (at line 2)"},
        {"GAMEINIT\r\nSIDES END_OF_SIDES\r\n", ReadResult::read, "Unknown identifier <end of file> (at line 3)"},
        {"GAMEINIT\r\nSIDES\r\n SIDE 1\r\n WHAT\r\nEND_OF_SIDES", ReadResult::read,
         "Unexpected identifier WHAT in SIDES (at line 5)"},
        {"GAMEINIT SIDES SIDE 1", ReadResult::read, "Unexpected identifier <end of file> in SIDES (at line 1)"},
        {gameinit("OBJECTS SIDE_LABEL x END_OF_OBJECTS"), ReadResult::read,
         "Unexpected identifier SIDE_LABEL in OBJECTS (at line 1)"},
        {gameinit("GROUNDS GROUND 1 ACTIONS a b"), ReadResult::read,
         "Unexpected identifier <end of file> in GROUNDS ACTIONS (at line 1)"},
        {gameinit("GRASS NAME x LABEL END_OF_GRASS"), ReadResult::read,
         "Unexpected identifier LABEL in GRASS (at line 1)"},
        {gameinit("NATIONS SIDE 1 END_OF_NATIONS"), ReadResult::read,
         "Unexpected identifier SIDE in NATIONS (at line 1)"},
        {gameinit("PEOPLE SIDE END_OF_PEOPLE"), ReadResult::read,
         "Unexpected identifier SIDE in PEOPLE (at line 1)"},
        {gameinit("PEOPLE COLORS COLOR 1 SYMBOL x"), ReadResult::read,
         "Unexpected identifier SYMBOL in PEOPLE COLORS (at line 1)"},
        {gameinit("PEOPLE GENDERS GENDER 1 X"), ReadResult::read,
         "Unexpected identifier X in PEOPLE GENDERS (at line 1)"},
        {gameinit("PEOPLE ATTRIBUTES X"), ReadResult::read, "Unexpected identifier X in PEOPLE ATTRIBUTES (at line 1)"},
        {gameinit("PEOPLE SKILLS X"), ReadResult::read, "Unexpected identifier X in PEOPLE SKILLS (at line 1)"},
        {gameinit("PEOPLE CLASSES CLASS 1 X"), ReadResult::read, "Unexpected identifier X in PEOPLE CLASSES (at line 1)"},
        {gameinit("PEOPLE CLASSES CLASS 1 ATTACK 1 DAMAGE 1 2 3 SPEED 4"), ReadResult::read,
         "Unexpected identifier SPEED in PEOPLE CLASSES ATTACK (at line 1)"},
        {gameinit("MICROLOGIC BASE 4"), ReadResult::read, "Unexpected identifier BASE in MICROLOGIC (at line 1)"},
        {gameinit("MICROLOGIC HOMESICKNESS BASE 4"), ReadResult::read,
         "Unexpected identifier BASE in MICROLOGIC HOMESICKNESS (at line 1)"},
        {gameinit("GAME HackDelay 1 Speed 3"), ReadResult::read, "Unexpected identifier speed in GAME (at line 1)"},
        // Entry numbers and counts outside their tables.
        {gameinit("SIDES SIDE 9"), ReadResult::read, "SIDE 9 out of range in SIDES (at line 1)"},
        {gameinit("SIDES SIDE -1"), ReadResult::read, "SIDE -1 out of range in SIDES (at line 1)"},
        {gameinit("SIDES SIDE 1 DEFAULT_NATION 4"), ReadResult::read,
         "DEFAULT_NATION 4 out of range in SIDES (at line 1)"},
        {"GAMEINIT\r\nGROUNDS\r\nGROUND 0\r\n", ReadResult::read, "GROUND 0 out of range in GROUNDS (at line 4)"},
        {"GAMEINIT\nGROUNDS\nGROUND 0\n", ReadResult::read, "GROUND 0 out of range in GROUNDS (at line 4)"},
        {gameinit("GROUNDS GROUND 21"), ReadResult::read, "GROUND 21 out of range in GROUNDS (at line 1)"},
        {gameinit("GRASS GRASS_TYPE 11"), ReadResult::read, "GRASS_TYPE 11 out of range in GRASS (at line 1)"},
        {gameinit("GRASS GRASS_TYPE 1 UNTRAMPLED 17"), ReadResult::read,
         "UNTRAMPLED 17 out of range in GRASS (at line 1)"},
        {gameinit("GRASS GRASS_TYPE 1 TRAMPLED -1"), ReadResult::read, "TRAMPLED -1 out of range in GRASS (at line 1)"},
        {gameinit("NATIONS NATION 4"), ReadResult::read, "NATION 4 out of range in NATIONS (at line 1)"},
        {gameinit("PEOPLE COLORS COLOR 3"), ReadResult::read, "COLOR 3 out of range in PEOPLE COLORS (at line 1)"},
        {gameinit("PEOPLE GENDERS GENDER 0"), ReadResult::read, "GENDER 0 out of range in PEOPLE GENDERS (at line 1)"},
        {gameinit("PEOPLE ATTRIBUTES ATTRIBUTE 3"), ReadResult::read,
         "ATTRIBUTE 3 out of range in PEOPLE ATTRIBUTES (at line 1)"},
        {gameinit("PEOPLE SKILLS SKILL 5"), ReadResult::read, "SKILL 5 out of range in PEOPLE SKILLS (at line 1)"},
        {gameinit("PEOPLE CLASSES CLASS 22"), ReadResult::read, "CLASS 22 out of range in PEOPLE CLASSES (at line 1)"},
        {gameinit("PEOPLE CLASSES CLASS 1 ATTACK 4"), ReadResult::read,
         "ATTACK 4 out of range in PEOPLE CLASSES (at line 1)"},
        {gameinit("PEOPLE CLASSES CLASS 1 ATTACKS 4"), ReadResult::read,
         "ATTACKS 4 out of range in PEOPLE CLASSES (at line 1)"},
        {gameinit("PEOPLE CLASSES CLASS 1 SPEED_BONUS 11 5"), ReadResult::read,
         "SPEED_BONUS 11 out of range in PEOPLE CLASSES (at line 1)"},
        {gameinit("NATIONS NATION 1 NAME E(Americans) END_OF_NATIONS PEOPLE CLASSES CLASS 1 NATION 4"),
         ReadResult::read, "nation 4 out of range (at line 1)"},
        {gameinit("NATIONS NATION 1 NAME E(Americans) END_OF_NATIONS PEOPLE CLASSES CLASS 1 NATION 11"),
         ReadResult::read, "nation 11 out of range (at line 1)"},
        // Names that would leave the data.
        {gameinit("GRASS GRASS_TYPE 1 UNTRAMPLED 1 ..\\..\\etc"), ReadResult::read,
         "Grass picture ..\\..\\etc is no plain data name in GRASS (at line 1)"},
        {gameinit("PEOPLE CLASSES CLASS 1 NATION Nature SYMBOLS /abs x"), ReadResult::read,
         "Symbol /abs is no plain data name in PEOPLE CLASSES (at line 1)"},
        // Plain errors and the integer reader's conversion errors carry no line.
        {gameinit("PEOPLE CLASSES CLASS 1 NATION american"), ReadResult::plain, "unknown nation american"},
        {gameinit("SIDES SIDE x"), ReadResult::convert, "'x' is not a valid integer value"},
        {gameinit("GAME contamination_damage 1 2 hackdelay 5"), ReadResult::convert,
         "'hackdelay' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        // Needed because earlier rows fill tables before they fail. With E(Americans) still loaded
        // from the nation rows, the word american would be recognised and the row expecting an
        // unknown nation would see no error.
        test::reset_definition_tables();
        ReadResult got = read_result(c.text);
        EXPECT_EQ(got.kind, c.kind) << c.text;
        EXPECT_EQ(got.message, c.message) << c.text;
        // Holds when an exception ends the read as well, so the shared gameinit_file does not
        // carry a half-read text into the next row.
        EXPECT_TRUE(gameinit_file.data.empty()) << "the file is closed after: " << c.text;
    }
}

// The same row is read three times on purpose: what a read resets and what it keeps shows only
// when older values are present. The arrays are filled from index 1, and element 0 stays 0.
TEST_F(DefinitionGrammar, AttackRows) {
    tdefattack row;
    // Values other than zero, so that a range cleared on entry can be told from one that was left
    // alone.
    row.min_range = 4;
    row.max_range = 9;
    row.damage = {0, 1, 2, 3};
    row.anim = {0, 7, 8, 9};
    soubor_open_text(gameinit_file, "ANIM 1 2 259 END_OF_ATTACK");
    read_attack_row(row, "PEOPLE CLASSES");
    EXPECT_EQ(row.min_range, 0);
    EXPECT_EQ(row.max_range, 0);
    // 259 does not fit uint8_t: 259 - 256 = 3 is stored and no error is raised.
    EXPECT_EQ(row.anim, (std::array<uint8_t, 4>{0, 1, 2, 3}));  // the low byte
    EXPECT_EQ(row.damage, (std::array<int32_t, 4>{0, 1, 2, 3}));  // kept

    soubor_open_text(gameinit_file, "RANGE 12 FREQUENCY 5 6 EFF 7 8 9 END_OF_ATTACK");
    read_attack_row(row, "X");
    // RANGE takes one number and sets only the maximum; the minimum is the 0 set on entry.
    // MINMAX_RANGE, used further down, gives both.
    EXPECT_EQ(row.min_range, 0);
    EXPECT_EQ(row.max_range, 12);
    EXPECT_EQ(row.frequency, (std::array<int32_t, 3>{0, 5, 6}));
    EXPECT_EQ(row.eff, (std::array<int32_t, 4>{0, 7, 8, 9}));
    EXPECT_EQ(row.anim[3], 3);  // animation 3 is not reset on entry

    soubor_open_text(gameinit_file, "MINMAX_RANGE 2 10 DAMAGE 4 5 6 END_OF_ATTACK");
    read_attack_row(row, "X");
    EXPECT_EQ(row.min_range, 2);
    EXPECT_EQ(row.max_range, 10);
    EXPECT_EQ(row.damage, (std::array<int32_t, 4>{0, 4, 5, 6}));
    // read_attack_row stops after END_OF_ATTACK and leaves the text open, so a test that opens
    // gameinit_file itself also has to close it.
    soubor_close(gameinit_file);
}

TEST_F(DefinitionGrammar, HexLists) {
    tshape list;
    // Three lists in a row, each a count followed by that many x y pairs: 3 with (0, 0), (1, -1),
    // (70000, -2); then 0; then 2 with (5, 5), (6, 6). If a read took one number too many or too
    // few, the lists after it would come out wrong.
    soubor_open_text(gameinit_file, "3 0 0 1 -1 70000 -2 0 2 5 5 6 6");
    read_hex_list(list);
    // An assertion that ends the test, because the lines below index items and would run past the
    // end of a shorter list.
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.items[1].x, 1);
    EXPECT_EQ(list.items[1].y, -1);
    // 70000 - 65536 = 4464, which fits int16_t; the value wraps instead of raising an error.
    EXPECT_EQ(list.items[2].x, static_cast<int16_t>(70000 & 0xFFFF));  // kept as 16 bits
    read_hex_list(list);  // count 0: replaced by an empty list, no pairs read
    EXPECT_EQ(list.count(), 0);
    read_hex_list(list);
    EXPECT_EQ(list.count(), 2);
    // A count beyond the file's pairs stops at its end with the integer reader's error.
    soubor_open_text(gameinit_file, "2000000000 1 2");
    // Only the pair 1 2 follows the count, so the read for the second pair meets the end of the
    // text and throws there, long before the announced count is reached.
    EXPECT_THROW(read_hex_list(list), EConvertError);
    soubor_close(gameinit_file);
}

TEST_F(DefinitionGrammar, NationWords) {
    // Opens the word as a whole text of its own, so a call does not depend on where the previous
    // one stopped. The cast gives gtest a plain int to compare and print.
    auto nation_of = [](const std::string& word) {
        soubor_open_text(gameinit_file, word);
        return static_cast<int>(read_nation_word());
    };
    // Before NATIONS only the four fixed words, with exact case.
    EXPECT_EQ(nation_of("Nature"), 0);
    EXPECT_EQ(nation_of("American"), 1);
    EXPECT_EQ(nation_of("Arabian"), 2);
    EXPECT_EQ(nation_of("Russian"), 3);
    EXPECT_THROW(nation_of("american"), Exception);
    // Numbers are not accepted either while no nation is loaded; the same word 3 gives nation 3
    // once NATIONS has been read.
    EXPECT_THROW(nation_of("3"), Exception);

    read_game_definition_text(gameinit(
        "NATIONS NATION 0 NAME N(Nature) NATION 1 NAME E(Americans) NATION 2 NAME A(Arabians) "
        "NATION 3 NAME R(Russians) END_OF_NATIONS"));
    // With names loaded, the bracketed part of the name is matched without regard to case, and the
    // form without the final s is accepted too: american and AMERICANS both find E(Americans).
    EXPECT_EQ(nation_of("american"), 1);
    EXPECT_EQ(nation_of("Americans"), 1);
    EXPECT_EQ(nation_of("AMERICANS"), 1);
    EXPECT_EQ(nation_of("nature"), 0);
    EXPECT_EQ(nation_of("3"), 3);
    // Written out instead of EXPECT_THROW, which would also accept a derived exception type. The
    // handler for EReadException stands first so that a read error fails here before the text is
    // compared. In the table of malformed inputs, nation 4 and nation 11 do give such a read
    // error, while 9 counts as an unknown word.
    try {
        nation_of("9");  // 9 is no digit of a nation number
        FAIL();
    } catch (const EReadException&) {
        FAIL() << "a plain error was expected";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "unknown nation 9");
    }
    soubor_close(gameinit_file);
}

// The rule behind the five results: take what follows the first E( if there is one, otherwise what
// follows the first plain bracket, up to the closing bracket or the end of the text. Without a
// bracket the whole name comes back. No tables are involved, so the fixture is not used.
TEST(DefinitionNames, BracketedDefName) {
    EXPECT_EQ(bracketed_def_name("Depot E(depot) X(store)"), "depot");
    EXPECT_EQ(bracketed_def_name("Depot (store)"), "store");
    EXPECT_EQ(bracketed_def_name("Depot"), "Depot");
    EXPECT_EQ(bracketed_def_name("Lab E(lab"), "lab");
    EXPECT_EQ(bracketed_def_name("(x) E(y)"), "y");
}

TEST_F(DefinitionGrammar, FilesAreReadInTheirOrder) {
    // The order is part of the behaviour, since a later file can overwrite what an earlier one
    // set. The array type fixes the count too: adding or removing a name means changing the 22
    // here.
    const std::array<std::string_view, 22> order = {
        "objects", "sides", "grounds", "grass", "nations", "buildings", "people", "vehicles",
        "env_shapes", "environments", "micrologic", "technologies", "buildings_anim",
        "buildings_efects", "shapes", "bio", "upgrades", "explosions", "exclamations", "voices",
        "music", "game"};
    EXPECT_EQ(definition_file_names, order);

    // Any file may hold any section: the last file read decides. A file of another name is never
    // read.
    test::TempDir dir(true);
    // objects is first in the order and game is last, so side 1 must end up with the name from
    // game.txt, although neither file is the one named after sides.
    dir.write("data/gameinit/objects.txt", gameinit("SIDES SIDE 1 NAME first END_OF_SIDES"));
    dir.write("data/gameinit/game.txt", gameinit("SIDES SIDE 1 NAME last END_OF_SIDES"));
    // The closing word may be in lower case here because GAME ignores case, unlike the other
    // sections tested above.
    dir.write("data/gameinit/people.txt", gameinit("GAME hackdelay 9 end_of_game"));
    dir.write("data/gameinit/extra.txt", gameinit("GAME hackdelay 1 end_of_game"));
    // load_game_definitions reads the translated text lists as well. The other lists and
    // definition files are absent from this directory, and the load still succeeds.
    dir.write("data/gameinit/TechNames.wri", test::wri_bytes(u"7 Radar"));
    load_game_definitions();
    EXPECT_EQ(def_sides.sides[1].name, "last");
    EXPECT_EQ(def_game.hackdelay, 9);
    EXPECT_EQ(def_tech_texts[7], u"Radar");
}

TEST_F(DefinitionGrammar, ErrorsFromTheDataNameTheFileThePakAndTheLine) {
    namespace fs = std::filesystem;
    test::TempDir dir(true);
    struct Case {
        std::string text;
        ReadResult::Kind kind;
        std::string message;  // before " in " + the file
    };
    // 99999999999 is above the 32-bit limit of 2147483647, so it fails to convert. Read from a
    // file, a conversion error also gets a line and a source, which it lacks when the same reader
    // works on a bare text.
    const Case cases[] = {
        {"GAMEINIT\r\nSIDES SIDE\r\n99999999999 END_OF_SIDES END_OF_GAMEINIT", ReadResult::convert,
         "'99999999999' is not a valid integer value (at line 3)"},
        {"GAMEINIT\r\n\r\nSIDES side 1 END_OF_SIDES END_OF_GAMEINIT", ReadResult::read,
         "Unexpected identifier side in SIDES (at line 3)"},
    };
    // Reads by file name, because the source in the message depends on where the file was found.
    // An exception of another type passes through and fails the test.
    auto result = [] {
        try {
            read_game_definition_file("sides");
        } catch (const EReadException& e) {
            return ReadResult{ReadResult::read, e.what()};
        } catch (const EConvertError& e) {
            return ReadResult{ReadResult::convert, e.what()};
        }
        return ReadResult{ReadResult::none, ""};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A loose file of the program folder: named by its path.
        const auto path = dir.write("data/gameinit/sides.txt", c.text);
        ReadResult loose = result();
        EXPECT_EQ(loose.kind, c.kind);
        EXPECT_EQ(loose.message, c.message + " in " + path.string());
        // Removed so that the packed copy is the only sides file left for the second read.
        fs::remove(path);

        // A file of the base data's pak: named with the pak.
        free_data_files();
        // The text sits in Data1 alone and the other two paks are empty, so the pak named in the
        // message can only be the one that held the file.
        dir.write("Data1.vtp", test::raw_pak({{"data\\gameinit\\sides.txt", c.text}}));
        dir.write("Data3.vtp", test::raw_pak({}));
        dir.write("data5.vtp", test::raw_pak({}));
        set_program_arguments({});
        open_data_paks();
        ReadResult packed = result();
        // Done before the next pass, which first reads a loose file with no paks open and then
        // writes the three paks anew.
        free_data_files();
        EXPECT_EQ(packed.kind, c.kind);
        // The entry keeps its backslashes as spelled in the pak, followed by the full path of the
        // pak. The line number is the same as for the loose file.
        EXPECT_EQ(packed.message,
                  c.message + " in data\\gameinit\\sides.txt of " + (dir.path() / "Data1.vtp").string());
    }
}

}  // namespace
}  // namespace vnta
