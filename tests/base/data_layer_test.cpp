/*
 * Builds paks, ini files and loose files in a temporary program folder, then checks which copy of
 * a name the data layer hands back. The layer keeps its state in globals (open paks, mod fields,
 * language folders, program arguments), so a test writes its files first, sets arguments or
 * profile, calls open_data_paks or a narrower step such as detect_mod_switch, and reads the
 * globals back. Lookups go from the mod to the base data, with the program folder between them in
 * the editor. Because the globals outlive a test, the fixture clears them on both sides; the ini
 * parser test works on plain text and needs no fixture.
 */
#include "base/data_files.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/crc32.hpp"
#include "base/file_list.hpp"
#include "base/ini_file.hpp"
#include "base/language_choice.hpp"
#include "base/language_state.hpp"
#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "base/main_ini.hpp"
#include "base/mod_state.hpp"
#include "base/pak.hpp"
#include "base/pak_test_support.hpp"
#include "base/lobby_settings.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "support/temp_dir.hpp"
#include "platform/program_profile.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;
using test::RawEntry;

// Thrown by the exit hook in place of ending the process, so that a fatal exit unwinds back into
// the test with its exit code.
struct Exited {
    int code;
};

// The suffixes go back to a lone backslash, not to an empty string: that is the value
// select_language gives when there is no language, as the first row of the language choice table
// shows.
void reset_language() {
    installed_language.clear();
    chosen_language.clear();
    language_folder.clear();
    fallback_language_folder.clear();
    language_suffix = "\\";
    fallback_language_suffix = "\\";
    japanese_texts = false;
}

// A fresh program folder; the layer's paks, the mod, the language and the command line are reset
// around each test, and boxes are recorded instead of shown.
class DataLayer : public ::testing::Test {
protected:
    // Clearing here as well as in TearDown means a test does not depend on what ran before the
    // fixture was first used. The program profile is put back in TearDown alone.
    void SetUp() override {
        free_data_files();
        clear_mod_state();
        reset_language();
        set_program_arguments({});
        // The hook captures this fixture, so TearDown has to remove it before the object goes
        // away; a later box would otherwise write into a dead boxes_.
        platform::set_message_box_hook([this](std::u16string_view text, std::u16string_view, platform::BoxKind) {
            boxes_.push_back(platform::utf16_to_utf8(text));
        });
    }
    void TearDown() override {
        free_data_files();
        clear_mod_state();
        reset_language();
        set_program_arguments({});
        // Tests that switch to the editor profile do not switch back themselves; without this the
        // next test would run with the editor's layers.
        set_program_profile(ProgramProfile::game);
        platform::set_message_box_hook(nullptr);
        // Removed here and not in the test that sets it, so it also goes when an ASSERT leaves
        // that test early.
        platform::set_exit_hook(nullptr);
    }
    // The official flag travels inside the pak, in its extra info; the layer reads it from there
    // for patch.vtp and for a mod's mod.vtp.
    void write_pak(const std::string& name, const std::vector<RawEntry>& entries, bool official = false) {
        TExtraInfo extra;
        extra.official = official;
        dir_.write(name, test::raw_pak(entries, extra));
    }
    // The mandatory paks with the given base files; data5 holds its own.
    void write_base(const std::vector<RawEntry>& data1, const std::vector<RawEntry>& data5 = {{"d5.txt", "5"}}) {
        write_pak("Data1.vtp", data1);
        write_pak("Data3.vtp", {{"Faces\\face.txt", "base face"}});
        write_pak("data5.vtp", data5);
    }

    test::TempDir dir_{true};
    // Message texts in the order shown, as UTF-8; title and kind are dropped. An empty list at the
    // end of a test means nothing was reported to the user.
    std::vector<std::string> boxes_;
};

// Every entry is followed by a bar, so blank entries stay visible: {"a", "", "b"} gives "a||b|",
// while an empty list gives an empty string.
std::string lines_text(const NameList& list) {
    std::string text;
    for (const auto& l : list) text += l + "|";
    return text;
}

TEST_F(DataLayer, ModDataIsSearchedBeforeTheBaseData) {
    write_base({{"Texts\\a.txt", "base a"}, {"Texts\\only.txt", "base only"}, {"Texts\\c.txt", "base c"}},
               {{"Texts\\c.txt", "data5 c"}});
    // The ini sits beside the mod's folder, not in it: mods/m1.ini describes mods/m1.
    dir_.write("mods/m1.ini", "[Main]\r\nMod=Loose Mod\r\n");
    dir_.write("mods/m1/texts/A.TXT", "mod a");  // any case
    dir_.write("mods/m1/texts/new.txt", "mod new");
    dir_.write("mods/m1/Faces/face.txt", "mod face");
    // Upper case on purpose: the switch word is matched without regard to case.
    set_program_arguments({"MOD", "m1"});
    open_data_paks();
    ASSERT_TRUE(mod_active);
    EXPECT_EQ(mod_name, "Loose Mod");
    EXPECT_EQ(mod_pak_crc, 0u);  // no mod.vtp

    EXPECT_EQ(load_data_file("Texts\\a.txt").value_or(""), "mod a");
    EXPECT_EQ(load_data_file("texts/only.txt").value_or(""), "base only");
    EXPECT_EQ(load_data_file("Texts\\c.txt").value_or(""), "data5 c");  // data5 overlays Data1
    EXPECT_TRUE(data_file_exists("TEXTS\\NEW.TXT"));
    // The result carries the spelling found on disk, A.TXT, not the one asked for, so it can be
    // opened on a file system that tells case apart.
    EXPECT_EQ(local_data_path("Texts\\a.txt"), dir_.path() / "mods" / "m1" / "texts" / "A.TXT");
    // Starts at a value that is not 0, so the check below proves that a failed load writes the
    // size itself.
    int32_t size = 7;
    EXPECT_FALSE(load_data_file("Texts\\none.txt", size));
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(load_data_file("Texts\\none.txt"));

    TFileList list;
    list_data_files("Texts", "*.txt", "", list);
    std::vector<std::string> names;
    for (const auto& item : list.items()) names.push_back(item.name);
    // Mod files come first, then data5, then Data1, and a name is listed once, by its highest
    // layer. A.TXT of the mod hides a.txt of Data1 because names are compared without case, and
    // c.txt shows up for data5 but not again for Data1.
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "new.txt", "c.txt", "only.txt"}));

    TPakTextFile face;
    // Face texts have their base copy in Data3, but a loose file of the mod still goes before it.
    assign_face_text_file(face, "Faces\\face.txt");
    face.Reset();
    EXPECT_EQ(face.ReadLine(), "mod face");

    // The preset entry shows that a miss leaves the caller's list as it was instead of emptying
    // it.
    NameList lines{"kept"};
    load_data_strings(lines, "Texts\\none.txt");  // untouched when no layer holds it
    EXPECT_EQ(lines_text(lines), "kept|");
    TPakTextFile record;
    assign_data_text_file(record, "Texts\\none.txt");
    EXPECT_FALSE(record.found());

    // Only the flag changes and the paks stay open, so the lookups must consult mod_active on each
    // call and not just when the paks are opened.
    mod_active = false;  // the mod switched off: the base data again
    EXPECT_EQ(load_data_file("Texts\\a.txt").value_or(""), "base a");
    EXPECT_FALSE(data_file_exists("Texts\\new.txt"));
    assign_face_text_file(face, "Faces\\face.txt");
    face.Reset();
    EXPECT_EQ(face.ReadLine(), "base face");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(DataLayer, NamesThatLeaveTheDataFoldersAreNotFound) {
    write_base({{"a.txt", "base a"}});
    // The files the bad names point at do exist, so a miss below comes from refusing the name and
    // not from a file that is absent.
    dir_.write("secret.txt", "program folder");
    dir_.write("mods/secret.txt", "mods folder");
    dir_.write("mods/m1.ini", "");
    dir_.write("mods/m1/a.txt", "mod a");
    set_program_arguments({"mod", "m1"});
    open_data_paks();
    const std::string absolute = (dir_.path() / "secret.txt").string();
    // Seen from mods/m1, one step up reaches mods/secret.txt and two reach the program folder's
    // secret.txt. The third name goes down into a and up three times, a net two steps up, so
    // looking only at the start of a name would not catch it.
    for (const std::string& name : {std::string("..\\secret.txt"), std::string("..\\..\\secret.txt"),
                                    std::string("a\\..\\..\\..\\secret.txt"), std::string("../../secret.txt"),
                                    absolute}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(data_file_exists(name));
        int32_t size = 7;
        EXPECT_FALSE(load_data_file(name, size));
        EXPECT_EQ(size, 0);
        EXPECT_FALSE(load_data_buffer(name));
        TPakTextFile record;
        assign_data_text_file(record, name);
        EXPECT_FALSE(record.found());
        assign_face_text_file(record, name);
        EXPECT_FALSE(record.found());
        NameList lines;
        load_data_strings(lines, name);
        EXPECT_TRUE(lines.empty());
        // For a refused name the resolver hands back its input unchanged and reports nothing; the
        // refusal shows in the calls that open the file.
        EXPECT_EQ(resolve_data_path(name), name);
        // This one throws because its result may name a file yet to be written, where "not found"
        // would be no answer.
        EXPECT_THROW(local_data_path(name), EPathError);
    }
    TFileList list;
    list_data_files("..\\..", "*.txt", "", list);
    EXPECT_EQ(list.items().size(), 0u);
    // A plain name still loads, which shows that the layers were open during the misses above.
    EXPECT_EQ(load_data_file("a.txt").value_or(""), "mod a");

    // Before the data start-up the base layer is the program folder itself.
    free_data_files();
    mod_active = false;
    EXPECT_THROW(local_data_path("..\\..\\evil.txt"), EPathError);
    // This name climbs out and comes straight back into the same folder, to a file that exists. It
    // is refused for the climb itself, whatever place it ends at.
    EXPECT_FALSE(data_file_exists("..\\" + dir_.path().filename().string() + "\\secret.txt"));
    EXPECT_TRUE(data_file_exists("secret.txt"));
}

// The fallback word "none" tells a missing file from an empty one. All three loaders must treat
// the mod's empty copy as absent and go on to the base.
TEST_F(DataLayer, AnEmptyModFileFallsThroughToTheBaseData) {
    write_base({{"e.txt", "base e"}});
    dir_.write("mods/m1.ini", "");
    dir_.write("mods/m1/e.txt", "");
    set_program_arguments({"mod", "m1"});
    open_data_paks();
    EXPECT_EQ(load_data_buffer("e.txt").value_or("none"), "base e");
    EXPECT_EQ(load_data_buffer2("e.txt").value_or("none"), "base e");
    EXPECT_EQ(load_data_file("e.txt").value_or("none"), "base e");
}

TEST_F(DataLayer, ModPakGivesItsCrcAndOfficialFlagAndPatchNeedsTheFlag) {
    // Both passes write the same file names, so the flag stored in the paks is the only difference
    // between them.
    for (bool official : {false, true}) {
        SCOPED_TRACE(official);
        write_base({{"a.txt", "base"}});
        write_pak("patch.vtp", {{"a.txt", "patched"}}, official);
        write_pak("mods/pm/mod.vtp", {{"b.txt", "from mod pak"}}, official);
        dir_.write("mods/pm/b.txt", "loose file beside the pak");  // not used
        set_program_arguments({"mod", "pm"});
        open_data_paks();
        uint32_t crc = 0;
        ASSERT_TRUE(file_crc32(dir_.path() / "mods" / "pm" / "mod.vtp", crc));
        EXPECT_EQ(mod_pak_crc, crc);
        // The second checksum stays 0 even with a mod pak open.
        EXPECT_EQ(mod_pak_crc2, 0u);
        EXPECT_EQ(official_mod, official);
        EXPECT_EQ(load_data_file("b.txt").value_or(""), "from mod pak");
        // patch.vtp carries the same a.txt as Data1 and is laid over it only when its own flag is
        // set: false gives "base", true gives "patched".
        EXPECT_EQ(load_data_file("a.txt").value_or(""), official ? "patched" : "base");
        // Closes the paks before the next pass writes new ones under the same names.
        free_data_files();
    }
}

// open_data_paks reports a missing Data1 by throwing, and init_data_files turns that same error
// into a message box and an exit. data5 is different: its absence gives a box and the opening
// carries on.
TEST_F(DataLayer, MissingMandatoryPaksEndTheStartUp) {
    write_pak("Data3.vtp", {});
    std::string message;
    try {
        open_data_paks();
    } catch (const EPakError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "File not found: " + (dir_.path() / "Data1.vtp").string());
    // Through the data start-up: the fatal exit with the message and exit code 2.
    platform::set_exit_hook([](int code) { throw Exited{code}; });
    // Stays at -1 if init_data_files returns without reaching the exit hook, which then fails the
    // comparison below.
    int code = -1;
    try {
        init_data_files();
    } catch (const Exited& e) {
        code = e.code;
    }
    EXPECT_EQ(code, fatal_exit_code);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "File not found: " + (dir_.path() / "Data1.vtp").string());

    // A missing data5 is reported and the base data goes on without it.
    boxes_.clear();
    write_pak("Data1.vtp", {{"a.txt", "a"}});
    open_data_paks();
    EXPECT_EQ(boxes_, std::vector<std::string>{"Error: Unable to find VTP <data5>"});
    EXPECT_TRUE(data_file_exists("a.txt"));
}

TEST_F(DataLayer, EditorReadsTheProgramFolderBetweenModAndBase) {
    set_program_profile(ProgramProfile::editor);
    write_base({{"a.txt", "base a"}, {"b.txt", "base b"}, {"c.txt", "base c"}});
    dir_.write("b.txt", "loose b");
    dir_.write("mods/em/c.txt", "mod c");
    write_pak("mods/em/mod.vtp", {{"c.txt", "mod pak c"}});  // the editor uses the folder
    dir_.write("mods/em.ini", "");
    open_data_paks();  // no mod: the program folder is the mod layer
    EXPECT_TRUE(mod_active);
    EXPECT_EQ(load_data_file("b.txt").value_or(""), "loose b");
    EXPECT_EQ(load_data_file("a.txt").value_or(""), "base a");
    set_program_arguments({"mod", "em"});
    // Opened again without free_data_files in between: the second call has to replace the layers
    // of the first, where the program folder stood in for the mod.
    open_data_paks();
    EXPECT_EQ(load_data_file("c.txt").value_or(""), "mod c");
    EXPECT_EQ(load_data_file("b.txt").value_or(""), "loose b");
    // A checksum of 0 confirms that mod.vtp was not opened, although it lies in the mod's folder.
    EXPECT_EQ(mod_pak_crc, 0u);
}

// resolve_data_path over a mod folder and the base data (the loose files of the program folder).
TEST_F(DataLayer, LanguageVariantsAreResolvedLayerByLayer) {
    // The expected value is a data name with backslashes, not a disk path, so it tells which
    // language variant was picked but not which layer holds it.
    struct Case {
        const char* primary;
        const char* fallback;
        std::vector<const char*> mod_files;
        std::vector<const char*> base_files;
        const char* expected;
    };
    // In each layer the primary folder is tried before the fallback, and a variant goes before the
    // plain name: with #ENG and #GER set, #GER/texts.bin wins over texts.bin. When nothing exists
    // the plain name comes back, so the caller gets a usable name and meets the miss on loading.
    const Case cases[] = {
        {"#GER", "#FRA", {}, {"Texts/#GER/texts.bin", "Texts/#FRA/texts.bin"}, "Texts\\#GER\\texts.bin"},
        {"#GER", "#FRA", {}, {"Texts/#FRA/texts.bin", "Texts/texts.bin"}, "Texts\\#FRA\\texts.bin"},
        {"#GER", "#FRA", {}, {"Texts/texts.bin"}, "Texts\\texts.bin"},
        {"#GER", "#FRA", {}, {}, "Texts\\texts.bin"},
        {"", "", {}, {"Texts/#GER/texts.bin"}, "Texts\\texts.bin"},
        {"#ENG", "#GER", {}, {"Texts/#GER/texts.bin"}, "Texts\\#GER\\texts.bin"},
        {"#ENG", "#GER", {}, {"Texts/texts.bin", "Texts/#GER/texts.bin"}, "Texts\\#GER\\texts.bin"},
        {"", "#GER", {}, {"Texts/texts.bin"}, "Texts\\texts.bin"},
        // The mod layer decides when it holds a variant, even the fallback one.
        {"#GER", "#FRA", {"Texts/#FRA/texts.bin"}, {"Texts/#GER/texts.bin"}, "Texts\\#FRA\\texts.bin"},
        // A mod holding only the plain name is passed over for a language variant of the base.
        {"#GER", "", {"Texts/texts.bin"}, {"Texts/#GER/texts.bin"}, "Texts\\#GER\\texts.bin"},
        {"", "", {"Texts/texts.bin"}, {"Texts/#GER/texts.bin"}, "Texts\\texts.bin"},
    };
    for (const Case& c : cases) {
        test::TempDir dir(true);
        for (const char* f : c.mod_files) dir.write(std::string("mods/lm/") + f, "m");
        for (const char* f : c.base_files) dir.write(f, "b");
        language_folder = c.primary;
        fallback_language_folder = c.fallback;
        // Sets up the mod layer by hand over a plain folder, without open_data_paks; the base is
        // then the loose files of this row's program folder.
        mod_pak = std::make_unique<TPak>("GamePak", (dir.path() / "mods" / "lm").string(), "");
        mod_active = true;
        EXPECT_EQ(resolve_data_path("Texts\\texts.bin"), c.expected)
            << c.primary << " / " << c.fallback << " mod " << c.mod_files.size() << " base "
            << c.base_files.size();
        // mod_pak is global and would outlive the folder it reads from, so it is dropped before
        // dir goes at the end of the pass.
        mod_pak.reset();
        mod_active = false;
    }
}

// select_language settles both folders first, and apply_language_switch then changes the primary
// one, leaving the fallback alone. With GER installed and the words "#pol #Ger" the outcome is
// #GER, then #POL, with #GER still as the fallback.
TEST_F(DataLayer, LanguageChoiceAndSwitches) {
    struct Case {
        const char* installed;
        const char* chosen;
        std::vector<const char*> data;  // Texts\#<code>\Texts.bin present for these codes
        std::vector<std::string> words;
        const char* folder;
        const char* fallback;
        const char* suffix;
        bool japanese;
        const char* installed_after;
    };
    // The data is searched only when no language is set: with GER installed, a present POL is not
    // taken. A chosen code keeps its spelling (#fra), while a switch word gives the code in
    // capitals (#POL). #ENG means no language folder at all, and words without the hash sign or
    // with an unknown code are skipped.
    const Case cases[] = {
        {"", "", {}, {}, "", "", "\\", false, ""},
        {"", "", {"RUS", "POL"}, {}, "#POL", "#POL", ".POL\\", false, ""},  // the first in code order
        {"GER", "", {"POL"}, {}, "#GER", "#GER", ".GER\\", false, "GER"},
        {"GER", "fra", {}, {}, "#fra", "#GER", ".fra\\", false, "GER"},
        {"", "jap", {}, {}, "#jap", "", ".jap\\", true, "jap"},
        {"", "../x", {}, {}, "", "", "\\", false, ""},  // no language code: ignored
        {"GER", "", {}, {"#pol", "#Ger"}, "#POL", "#GER", ".POL\\", false, "GER"},  // later code wins
        {"GER", "", {}, {"#JAP"}, "#JAP", "#GER", ".JAP\\", true, "GER"},
        {"GER", "", {}, {"#pol", "#eng"}, "", "#GER", "\\", false, "GER"},
        {"GER", "", {}, {"GER", "#XYZ"}, "#GER", "#GER", ".GER\\", false, "GER"},
    };
    for (const Case& c : cases) {
        // Each row needs its own program folder, or the language folders written for one row would
        // be found by the next.
        test::TempDir dir(true);
        for (const char* code : c.data) dir.write(std::string("Texts/#") + code + "/texts.bin", "x");
        installed_language = c.installed;
        chosen_language = c.chosen;
        select_language();
        apply_language_switch(c.words);
        SCOPED_TRACE(std::string(c.installed) + " / " + c.chosen);
        EXPECT_EQ(language_folder, c.folder);
        EXPECT_EQ(fallback_language_folder, c.fallback);
        EXPECT_EQ(language_suffix, c.suffix);
        // Derives the expected suffix from the fallback folder: "#GER" loses its hash sign and
        // becomes ".GER\", and an empty folder gives a lone backslash.
        EXPECT_EQ(fallback_language_suffix, std::string(c.fallback).empty()
                                                ? std::string("\\")
                                                : "." + std::string(c.fallback).substr(1) + "\\");
        EXPECT_EQ(japanese_texts, c.japanese);
        // Choosing a language with none installed also records it as installed (the jap row), but
        // one found by searching the data is not recorded (the RUS and POL row).
        EXPECT_EQ(installed_language, c.installed_after);
    }
}

TEST(IniFile, SectionsKeysQuotesAndNumbers) {
    // Opens with a byte order mark and mixes both kinds of line end. The key before the first
    // section belongs to no section, not even to one with an empty name.
    const TIniFile ini = TIniFile::from_text(
        "\xEF\xBB\xBF"
        "top=outside any section\r\n"
        "[Main]\r\n"
        "; a comment=no\r\n"
        "  Name  =  spaced value  \r\n"
        "Quoted=\"  kept blanks  \"\n"
        "Single='x'\n"
        "Half=\"open\n"
        "First=1\n"
        "first=2\n"
        "Dec=-42\nHex=$1F\nHex2=0xffffffff\nBad=12a\nBig=2147483648\nEmpty=\n"
        "line without equals\n"
        "[other]\nName=other\n"
        "[MAIN]\nLater=ignored: the first section of a name counts\n");
    EXPECT_TRUE(ini.SectionExists("main"));
    EXPECT_FALSE(ini.ValueExists("", "top"));
    EXPECT_EQ(ini.ReadString("main", "NAME", "d"), "spaced value");
    EXPECT_EQ(ini.ReadString("Main", "Quoted", "d"), "  kept blanks  ");
    EXPECT_EQ(ini.ReadString("Main", "Single", "d"), "x");
    // Quotes are removed only as a pair; a lone opening quote stays part of the value.
    EXPECT_EQ(ini.ReadString("Main", "Half", "d"), "\"open");
    // Of two keys that differ only in case the first one counts, the same rule as for repeated
    // sections.
    EXPECT_EQ(ini.ReadString("Main", "First", "d"), "1");
    EXPECT_EQ(ini.ReadString("Main", "Later", "d"), "d");
    EXPECT_EQ(ini.ReadString("Main", "a comment", "d"), "d");
    EXPECT_EQ(ini.ReadString("Other", "Name", "d"), "other");
    // A key that is present but empty gives the empty string, not the default. Read as a number it
    // gives the default.
    EXPECT_EQ(ini.ReadString("Main", "Empty", "d"), "");
    EXPECT_EQ(ini.ReadInteger("Main", "Dec", 0), -42);
    EXPECT_EQ(ini.ReadInteger("Main", "Hex", 0), 31);
    // Hexadecimal input may fill all 32 bits and wraps into the signed range, so 0xffffffff reads
    // as -1. Decimal input may not: 2147483648 is one past the largest value and gives the
    // default.
    EXPECT_EQ(ini.ReadInteger("Main", "Hex2", 0), -1);
    EXPECT_EQ(ini.ReadInteger("Main", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Main", "Big", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Main", "Empty", 7), 7);
    // Any number other than 0 counts as true, here -42.
    EXPECT_TRUE(ini.ReadBool("Main", "Dec", false));
    EXPECT_FALSE(ini.ReadBool("Main", "Missing", false));
    EXPECT_TRUE(ini.ReadBool("Main", "Bad", true));  // no number: the default
    EXPECT_FALSE(TIniFile("/nonexistent/vnta.ini").loaded());
}

TEST_F(DataLayer, MainIniSettings) {
    // Preset so that the first read shows what happens to a value the ini does not give: the
    // lobby's own default must survive.
    irc_channel_name = "lobby default";
    irc_host_name = "";
    read_main_ini();  // no file: the defaults
    EXPECT_EQ(chosen_language, "");
    // The variable is the reverse of the ini key: with no key it is true, and EnableVSync=1 makes
    // it false.
    EXPECT_TRUE(vsync_off);
    EXPECT_FALSE(windowed);
    EXPECT_EQ(league_url, "");
    EXPECT_EQ(master_server_url, "");
    // -1 stands for no port given.
    EXPECT_EQ(server_port, -1);
    EXPECT_EQ(irc_channel_name, "lobby default");

    dir_.write("vnta.ini",
               "[Main]\nLanguage=GER\nForceFullDraw=1\nEnableVSync=1\nEnableFPSCounter=yes\n"
               "DisableMaster=1\nDisableTickers=0\nDisableClanbase=5\nClanbaseURL=http://league.example\n"
               "MasterServerURL=master.example:80\nWindowed=1\nIRCChannelName=#vnta\nIRCHostName=irc.example\n"
               "ServerName=A server name of 25 chars\nServerPort=2300\n");
    read_main_ini();
    EXPECT_EQ(chosen_language, "GER");
    EXPECT_TRUE(force_full_draw);
    EXPECT_FALSE(vsync_off);
    EXPECT_FALSE(fps_counter_on);  // no number: the default
    EXPECT_TRUE(master_disabled);
    EXPECT_FALSE(tickers_disabled);
    EXPECT_TRUE(league_disabled);
    EXPECT_EQ(league_url, "http://league.example");
    EXPECT_EQ(master_server_url, "master.example:80");
    EXPECT_TRUE(windowed);
    EXPECT_EQ(irc_channel_name, "#vnta");
    EXPECT_EQ(irc_host_name, "irc.example");
    // The name is cut at 20 characters, which here falls just after "25", so the blank at the end
    // is kept.
    EXPECT_EQ(server_name, "A server name of 25 ");
    EXPECT_EQ(server_name.size(), server_name_max);
    EXPECT_EQ(server_port, 2300);

    // The editor leaves the lobby's values alone.
    irc_channel_name = "lobby default";
    set_program_profile(ProgramProfile::editor);
    read_main_ini();
    EXPECT_EQ(irc_channel_name, "lobby default");
    // The fixture does not reset the lobby values, so they are cleared here for the tests that
    // follow.
    irc_channel_name.clear();
    irc_host_name.clear();
    chosen_language.clear();
}

TEST_F(DataLayer, ModIniKeysDefaultsAndABadVersion) {
    struct Case {
        const char* ini;  // nullptr: no ini file
        const char* version_text;
        double version;
    };
    // The version is kept as text and as a number. A decimal comma is accepted, so "1,25" keeps
    // its text and counts as 1.25. When the text is no finite number, both fall back to 1 together
    // and never disagree.
    const Case cases[] = {
        {nullptr, "1", 1.0},
        {"[Main]\nMod_Ver=2.5\n", "2.5", 2.5},
        {"[Main]\nMod_Ver=1,25\n", "1,25", 1.25},
        {"[Main]\nMod_Ver=1.x\n", "1", 1.0},  // refused: taken as 1, logged
        {"[Main]\nMod_Ver=\n", "1", 1.0},
        {"[Main]\nMod_Ver=nan\n", "1", 1.0},
    };
    // Logging must be on before the loop, since the refused version is seen only in the log.
    log_switch = true;
    log_init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no ini");
        // All rows share one file name, so the ini of the row before must go, or the row without
        // an ini would read it.
        fs::remove(dir_.path() / "mods" / "vm.ini");
        if (c.ini) dir_.write("mods/vm.ini", c.ini);
        dir_.write("mods/vm/x.txt", "x");
        detect_mod_switch({"mod", "vm"});
        EXPECT_TRUE(mod_active);
        EXPECT_EQ(mod_folder_name, "vm");
        EXPECT_EQ(mod_version_text, c.version_text);
        EXPECT_DOUBLE_EQ(mod_version, c.version);
        EXPECT_FLOAT_EQ(mod_version_single, static_cast<float>(c.version));
    }
    // Writes out what the channels still hold before the file is read back.
    log_flush_all();
    const std::string log = platform::read_file(log_file_path(log_channel_used_files)).value_or("");
    EXPECT_NE(log.find("Mod_Ver \"1.x\" is not a number; taken as 1"), std::string::npos) << log;
    log_switch = false;

    // Left from the last row, whose ini has neither key, so these are the defaults.
    EXPECT_EQ(mod_name, "Unknown Name");
    EXPECT_EQ(mod_required_version, "1.09");
    dir_.write("mods/vm.ini",
               "[Main]\nMod=Full Mod\nModVideo=intro.bik\nMod_Music=theme\nMod_Ver_Align=3\n"
               "CreditsDark1=1\nCreditsDark2=2\nCreditsChange1=3\nCreditsChange2=4\nReq_Ver=1.11\n");
    detect_mod_switch({"x", "Mod", "vm", "mod", "other"});  // the first "mod" counts
    EXPECT_EQ(mod_name, "Full Mod");
    EXPECT_EQ(mod_video, "intro.bik");
    EXPECT_EQ(mod_music, "theme");
    EXPECT_EQ(mod_version_align, 3);
    // Gives each value its own decimal place: 1 + 20 + 300 + 4000 = 4321. Two values swapped would
    // change the sum.
    EXPECT_EQ(credits_dark1 + credits_dark2 * 10 + credits_change1 * 100 + credits_change2 * 1000, 4321);
    EXPECT_EQ(mod_required_version, "1.11");

    detect_mod_switch({"x", "mod"});  // "mod" as the last word: no mod
    EXPECT_FALSE(mod_active);
}

// "mod NAME" without the folder mods/NAME is refused, not played as the base game under an unknown
// mod's name.
TEST_F(DataLayer, AMissingModFolderIsRefused) {
    write_base({{"a.txt", "base a"}});
    dir_.write("mods/nosuchmod.ini", "[Main]\nMod=Only an ini\n");
    set_program_arguments({"mod", "nosuchmod"});
    try {
        open_data_paks();
        ADD_FAILURE() << "no error";
    } catch (const EPathError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "mod nosuchmod: no mod folder " + (dir_.path() / "mods" / "nosuchmod").string());
    }
    EXPECT_FALSE(mod_active);
    // The folder is checked before the ini's name is taken over, so a refused mod leaves no trace
    // of its title.
    EXPECT_NE(mod_name, "Only an ini");
    // The reverse case: a folder without an ini is a valid mod, and files it lacks come from the
    // base data.
    dir_.write("mods/there/x.txt", "x");
    set_program_arguments({"mod", "there"});
    open_data_paks();
    EXPECT_TRUE(mod_active);
    EXPECT_EQ(load_data_file("a.txt").value_or(""), "base a");
    set_program_arguments({});
}

TEST_F(DataLayer, ModNamesMustBePlainFolderNames) {
    // This is the file that "../x" would reach from the mods folder, so accepting that name would
    // show up as the title "outside".
    dir_.write("x.ini", "[Main]\nMod=outside\n");
    for (const char* name : {"../x", "..", ".", "a/b", "a\\b", "/tmp", "C:x", "\\\\host\\x", ""}) {
        SCOPED_TRACE(name);
        // Set before each call so that the check after it proves the refusal itself switches the
        // mod off.
        mod_active = true;
        EXPECT_THROW(detect_mod_switch({"mod", name}), EPathError);
        EXPECT_FALSE(mod_active);
        EXPECT_EQ(mod_name, "");
    }
    // The name rule and the folder check are separate: blanks and digits are fine in a name, yet
    // the switch still throws until mods/My Mod 2 exists.
    EXPECT_TRUE(is_mod_folder_name("My Mod 2"));
    EXPECT_THROW(detect_mod_switch({"mod", "My Mod 2"}), EPathError);  // no such folder
    dir_.write("mods/My Mod 2/x.txt", "x");
    EXPECT_NO_THROW(detect_mod_switch({"mod", "My Mod 2"}));
}

TEST_F(DataLayer, NameListsFromTheDataOrTheModFolder) {
    write_base({{"allowlist_CB.txt", "one\r\ntwo\nthree"}, {"disallowlist_CB.txt", ""}});
    dir_.write("mods/nl.ini", "");
    dir_.write("mods/nl/allowlist.txt", "");           // empty: no list
    dir_.write("mods/nl/disallowlist.txt", "a\r\n\r\nb");
    set_program_arguments({"mod", "nl"});
    open_data_paks();
    // A null pointer stands for "no list", and an empty file counts as none. Callers therefore
    // test the pointer, not the length.
    EXPECT_EQ(allow_list, nullptr);
    ASSERT_NE(disallow_list, nullptr);
    // The blank line in the middle is kept as an entry, whereas an empty file gives no list at
    // all.
    EXPECT_EQ(lines_text(*disallow_list), "a||b|");
    ASSERT_NE(allow_list_cb, nullptr);
    EXPECT_EQ(lines_text(*allow_list_cb), "one|two|three|");
    EXPECT_EQ(disallow_list_cb, nullptr);

    // A list the data lacks is read from the mod's folder on disk.
    free_data_files();
    // With the mod layer gone only mod_folder_name is left to lead to mods/nl, so what is read
    // below comes from the disk.
    mod_pak = nullptr;
    mod_active = false;
    mod_folder_name = "nl";
    dir_.write("mods/nl/extra.txt", "disk line");
    // Starts with an old entry to show that a load replaces the list and does not add to it, and
    // that a miss resets the pointer.
    std::unique_ptr<NameList> list = std::make_unique<NameList>(NameList{"old"});
    load_mod_name_list("extra.txt", list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(lines_text(*list), "disk line|");
    load_mod_name_list("absent.txt", list);
    EXPECT_EQ(list, nullptr);
}

}  // namespace
}  // namespace vnta

namespace vnta {
namespace {

// The editor's choice of a mod after the data start-up: the mod's folder becomes the mod layer and
// the root of new files, the program folder the editor layer; open_data_file tells the layer.
TEST_F(DataLayer, TheEditorsModChoiceOpensItsLayersAndWriteRoot) {
    set_program_profile(ProgramProfile::editor);
    write_base({{"Texts\\texts.bin", build_texts_bin(ident_list_version, std::vector<std::u16string>(997, u"t"))},
                {"b.txt", "base b"},
                {"tex.dat", "base tex"},
                {"only.dat", "pak only"}});
    dir_.write("b.txt", "loose b");
    dir_.write("loose.dat", "loose only");
    dir_.write("mods/em.ini", "[Main]\nMod=Editor Mod\nMod_Ver=3\n");
    dir_.write("mods/em/b.txt", "mod b");
    dir_.write("mods/em/tex.dat", "mod tex");
    dir_.write("mods/other/x.txt", "x");
    open_data_paks();  // no mod yet: the program folder is the mod layer, new files go below it
    EXPECT_EQ(load_data_file("b.txt").value_or(""), "loose b");
    EXPECT_EQ(local_data_path("Missions\\new.txt"), dir_.path() / "Missions" / "new.txt");
    // The mod's own tex.dat lies under mods/em and is not seen yet, so the game pak answers. The
    // layer must be kept with the handle, as reading and closing need both.
    tdatafilehandle file = open_data_file("tex.dat");
    EXPECT_EQ(file.layer, 0);
    close_data_file(file.handle, file.layer);

    // No program argument names the mod; this call alone reads the ini, swaps the layers and moves
    // the root for new files from the program folder to mods/em.
    select_editor_mod("em");
    EXPECT_TRUE(mod_active);
    EXPECT_EQ(mod_folder_name, "em");
    EXPECT_EQ(mod_name, "Editor Mod");
    EXPECT_EQ(mod_version_text, "3");
    EXPECT_EQ(get_lang_text(1), u"t");  // the texts are loaded anew
    EXPECT_EQ(load_data_file("b.txt").value_or(""), "mod b");  // the mod before the program folder
    EXPECT_EQ(load_data_file("loose.dat").value_or(""), "loose only");
    EXPECT_EQ(data_write_root(), dir_.path() / "mods" / "em");
    EXPECT_EQ(local_data_path("Missions\\_Multiplayer\\new.txt"),
              dir_.path() / "mods" / "em" / "Missions" / "_Multiplayer" / "new.txt");
    EXPECT_EQ(local_data_path("b.txt"), dir_.path() / "mods" / "em" / "b.txt");

    // One open, read and close per layer: 1 the mod, 2 the program folder, 0 the game pak.
    struct Case {
        const char* name;
        int32_t layer;
        const char* bytes;
    };
    for (const Case& c : {Case{"tex.dat", 1, "mod tex"}, Case{"LOOSE.DAT", 2, "loose only"}, Case{"only.dat", 0, "pak only"}}) {
        SCOPED_TRACE(c.name);
        file = open_data_file(c.name);
        EXPECT_EQ(file.layer, c.layer);
        ASSERT_GT(file.handle, 0);
        // Zeroed and longer than the longest content, so the bytes read end in a zero and can be
        // compared as a string.
        char buffer[32] = {};
        EXPECT_EQ(read_data_file(file.handle, buffer, sizeof buffer, file.layer), static_cast<int32_t>(std::strlen(c.bytes)));
        EXPECT_EQ(std::string(buffer), c.bytes);
        // The first read took the whole file, so a further one reports 0 bytes at the end.
        EXPECT_EQ(read_data_file(file.handle, buffer, sizeof buffer, file.layer), 0);
        close_data_file(file.handle, file.layer);
        EXPECT_EQ(read_data_file(file.handle, buffer, sizeof buffer, file.layer), 0);  // closed
    }
    // A handle of 0 or less means not found, and names that climb or are absolute get the same
    // answer.
    for (const char* absent : {"none.dat", "../b.txt", "/etc/passwd"}) EXPECT_LE(open_data_file(absent).handle, 0) << absent;
    char byte = 0;
    // An unknown layer gives 0 bytes on reading, and closing with it must simply return.
    EXPECT_EQ(read_data_file(1000000, &byte, 1, 7), 0);  // no such layer
    close_data_file(1000000, 7);

    // A mod whose folder is missing, or a name that is no folder name: refused, nothing changes.
    dir_.write("mods/gone.ini", "[Main]\nMod=Gone\n");
    // The checks after each throw show that the name and folder are tested before anything is torn
    // down: the earlier mod stays open and keeps its title and write root.
    for (const char* name : {"gone", "..", "../em", "x/y", ""}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(select_editor_mod(name), EPathError);
        EXPECT_EQ(mod_folder_name, "em");
        EXPECT_EQ(mod_name, "Editor Mod");
        EXPECT_EQ(load_data_file("b.txt").value_or(""), "mod b");
        EXPECT_EQ(data_write_root(), dir_.path() / "mods" / "em");
    }
    // The loop has already shown that this name throws, so only the wording is compared here.
    try {
        select_editor_mod("gone");
    } catch (const EPathError& e) {
        EXPECT_EQ(std::string(e.what()), "mod gone: no mod folder " + (dir_.path() / "mods" / "gone").string());
    }
    free_data_files();
    EXPECT_TRUE(data_write_root().empty());
}

}  // namespace
}  // namespace vnta
