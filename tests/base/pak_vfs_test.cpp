// TPak and TPakVFS: lookups, handles, linking, reference counts and the owner thread.
#include <gtest/gtest.h>

#include <thread>

#include "base/mod_state.hpp"
#include "base/pak.hpp"
#include "base/pak_test_support.hpp"
#include "platform/files.hpp"
#include "support/temp_dir.hpp"
#include "platform/program_profile.hpp"

namespace vnta {
namespace {

using test::RawEntry;

// Writes "<name>.vtp" into a folder of the program folder, holding the given files.
std::filesystem::path write_pak(const test::TempDir& dir, const std::string& relative,
                                const std::vector<RawEntry>& entries) {
    // Entries keep the order of the list, and raw_pak gives each one the stored kind unless the
    // caller sets another, so contents can be passed as plain text.
    return dir.write(relative, test::raw_pak(entries));
}

// Packs one source folder three times, once per flag pair, and expects the same bytes back from
// each pak. Neither the loads nor the refused open may leave a file counted as open.
TEST(PakVfs, EveryKindReadsBackWhateverTheFlags) {
    test::TempDir dir;
    std::string text(20000, '\0');
    // The nine-character pattern repeats, and its characters move up by one every 997 bytes: at i
    // = 997 the index is 997 % 9 = 7, so 'a' + 1 gives 'b'. The text is repetitive without being
    // constant.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>("pak data "[i % 9] + i / 997);
    dir.write("src/Interface/ui.txt", text);
    dir.write("src/empty.bin", "");
    struct Case {
        bool no_compression, no_scramble;
        uint8_t kind;
    };
    // With both flags off the entry ends up compressed, switching compression off leaves it
    // scrambled, and switching both off leaves it stored.
    for (const Case c : {Case{false, false, pak_kind_compressed}, Case{true, false, pak_kind_scrambled},
                         Case{true, true, pak_kind_stored}}) {
        SCOPED_TRACE(int(c.kind));
        auto pak_path = dir.path() / ("k" + std::to_string(c.kind));
        TPak pak("t", (dir.path() / "src").string(), "|" + pak_path.string(), c.no_compression,
                 c.no_scramble);
        tpakentry entry;
        // The name is asked for in upper case, while the returned entry keeps the letter case of
        // the source folder, with a backslash as separator.
        auto data = pak.ReadEntry("INTERFACE\\UI.TXT", entry);
        ASSERT_TRUE(data);
        EXPECT_EQ(*data, text);
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.name, "Interface\\ui.txt");
        EXPECT_EQ(entry.file_size, static_cast<int32_t>(text.size()));
        if (c.kind == pak_kind_stored) {
            EXPECT_EQ(entry.stored_size, entry.file_size);
        }
        // Starts at 99 so that the 0 must come from the call. An empty file gives the same answer
        // as a missing one here: false and size 0.
        int32_t size = 99;
        EXPECT_FALSE(pak.LoadFileWithSize("empty.bin", size));
        EXPECT_EQ(size, 0);
        EXPECT_FALSE(pak.LoadFileWithSize("absent.bin", size));
        EXPECT_EQ(size, 0);
        // A forward slash and lower case must find the same entry as the spelling used above.
        EXPECT_TRUE(pak.LoadFileWithSize("interface/ui.txt", size));
        EXPECT_EQ(size, static_cast<int32_t>(text.size()));
        // Packed kinds cannot be read as plain handles; stored ones can.
        if (c.kind == pak_kind_stored) {
            int32_t h = pak.vfs().FileOpen("Interface\\ui.txt", false);
            ASSERT_GE(h, vfs_first_handle);
            pak.vfs().FileClose(h);
        } else {
            // The open has to throw; reaching ADD_FAILURE means that a packed entry was handed out
            // as a plain handle.
            try {
                pak.vfs().FileOpen("Interface\\ui.txt", false);
                ADD_FAILURE();
            } catch (const EPakError& e) {
                EXPECT_EQ(std::string(e.what()),
                          "VFS.FileOpen not supported on compressed/crypted files (Interface\\ui.txt)");
            }
        }
        EXPECT_EQ(pak.open_file_count(), 0u);
    }
}

TEST(PakVfs, HandlesReadSeekAndClose) {
    test::TempDir dir;
    auto path = write_pak(dir, "h.vtp", {{"a.bin", "0123456789"}, {"b.bin", "abc"}});
    TPak pak("t", "", test::pak_arg(path));
    TPakVFS& vfs = pak.vfs();
    // Handles are numbered upwards from vfs_first_handle, so the second open, of another file,
    // gets the next number.
    const int32_t h = vfs.FileOpen("a.bin", false);
    EXPECT_EQ(h, vfs_first_handle);
    EXPECT_EQ(vfs.FileOpen("b.bin", false), vfs_first_handle + 1);
    EXPECT_EQ(vfs.FileSize(h), 10);
    char buf[16] = {};
    EXPECT_EQ(vfs.FileRead(h, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    struct Seek {
        int32_t offset;
        int origin;
        int32_t result;  // -1: refused, the position stays
        const char* next;
    };
    // The rows depend on their order, because each seek starts where the previous two-byte read
    // ended. The position is 4 at first: 4 + 2 = 6 reads "67" and leaves 8; then 10 - 3 = 7 reads
    // "78" and leaves 9. A seek past the end to 30 is accepted and reads nothing. After the seek
    // to 0, the three refused seeks (before the start twice, then unknown origin 3) let the reads
    // run on through "23", "45" and "67".
    const std::vector<Seek> seeks = {
        {2, 1, 6, "67"},    {-3, 2, 7, "78"},  {20, 2, 30, ""}, {0, 0, 0, "01"},
        {-1, 0, -1, "23"},  {-50, 1, -1, "45"}, {1, 3, -1, "67"},
    };
    for (const auto& s : seeks) {
        SCOPED_TRACE(std::to_string(s.offset) + "/" + std::to_string(s.origin));
        EXPECT_EQ(vfs.FileSeek(h, s.offset, s.origin), s.result);
        int32_t got = vfs.FileRead(h, buf, 2);
        EXPECT_EQ(std::string(buf, static_cast<size_t>(got)), s.next);
    }
    EXPECT_EQ(vfs.FileRead(h, buf, 0), 0);
    vfs.FileClose(h);
    // A closed handle does not throw: reads return 0 bytes and the size becomes -1.
    EXPECT_EQ(vfs.FileRead(h, buf, 2), 0);
    EXPECT_EQ(vfs.FileSize(h), -1);
    vfs.FileClose(h);  // not open: ignored
    // One file is still counted, because b.bin has its own handle; the repeated close of h must
    // not lower the count again.
    EXPECT_EQ(pak.open_file_count(), 1u);
    vfs.FileClose(vfs_first_handle + 1);
    EXPECT_EQ(pak.open_file_count(), 0u);
    EXPECT_GE(vfs.FileAge("a.bin"), 0);
    EXPECT_EQ(vfs.FileAge("zzz"), -1);
    // An entry made by hand was not obtained from a lookup in this pak, so giving it back has to
    // throw.
    tpakentry unknown;
    unknown.name = "never.txt";
    try {
        pak.UnFindFile(&unknown);
        ADD_FAILURE();
    } catch (const EPakError& e) {
        EXPECT_EQ(std::string(e.what()), "TPak.UnFindFile failed. FileName=\"never.txt\"");
    }
}

// Covers the three ways to name a pak: a loose folder, a "|" path, and a bare name looked up below
// the program folder.
TEST(PakVfs, LooseFoldersAbsolutePathsAndMissingPaks) {
    test::TempDir dir(true);
    dir.write("Loose/Sub/File.txt", "loose");
    auto outside = dir.write("outside.txt", "by path");
    TPak folder_pak("t", "loose", "");
    EXPECT_EQ(folder_pak.LoadFile("sub\\file.txt").value_or(""), "loose");
    // RelativeName has to undo LocalPath, including the letter case of the name that went in.
    EXPECT_EQ(folder_pak.RelativeName(folder_pak.LocalPath("Sub\\File.txt").string()), "Sub\\File.txt");
    EXPECT_EQ(folder_pak.LoadFile(outside.string()).value_or(""), "by path");
    EXPECT_FALSE(folder_pak.LoadFile("sub\\none.txt"));
    EXPECT_EQ(folder_pak.open_file_count(), 0u);

    // A pak with a pak file finds relative names in its directory only, absolute paths on disk.
    auto path = write_pak(dir, "p.vtp", {{"x.txt", "x"}});
    TPak pak("t", "", test::pak_arg(path));
    EXPECT_FALSE(pak.LoadFile("Loose\\Sub\\File.txt"));
    EXPECT_EQ(pak.LoadFile(outside.string()).value_or(""), "by path");
    // The second load of the same path must reuse the entry made by the first, which is why the
    // count below is 1 listed file + 1 = 2.
    EXPECT_EQ(pak.LoadFile(outside.string()).value_or(""), "by path");
    EXPECT_EQ(pak.directory_count(), 2u);  // the made-up entry stays, once

    TPak by_name("t", "", "P");  // below the program folder, any case
    EXPECT_EQ(by_name.LoadFile("X.TXT").value_or(""), "x");
    try {
        TPak missing("t", "", "nothing");
        ADD_FAILURE();
    } catch (const EPakError& e) {
        // rfind with start position 0 works as a prefix test, so the path that follows in the
        // message is left open.
        EXPECT_EQ(std::string(e.what()).rfind("File not found: ", 0), 0u);
    }
}

TEST(PakVfs, EditorReadsMissionFilesFromDisk) {
    test::TempDir dir(true);
    auto path = write_pak(dir, "Data1.vtp", {{"x.txt", "x"}});
    dir.write("Missions/m.txt", "base mission");
    dir.write("mods/MyMod/Missions/m.txt", "mod mission");
    dir.write("Textures/t.txt", "texture");
    TPak pak("GamePak", "", "Data1");
    // The file is on disk, but the profile does not redirect yet. The same pak finds it after the
    // switch to the editor, so a failed lookup must not be remembered.
    EXPECT_FALSE(pak.LoadFile("Missions\\m.txt"));
    set_program_profile(ProgramProfile::editor);
    EXPECT_EQ(pak.LoadFile("Missions\\m.txt").value_or(""), "base mission");
    EXPECT_EQ(pak.LoadFile("textures\\t.txt").value_or(""), "texture");
    EXPECT_FALSE(pak.LoadFile("other\\t.txt"));
    mod_active = true;
    mod_folder_name = "MyMod";
    // The base copy was already loaded under this name, yet the mod's copy must win now: the
    // redirect is worked out anew for each lookup.
    EXPECT_EQ(pak.LoadFile("Missions\\m.txt").value_or(""), "mod mission");
    // The mod settings and the profile are global, so they are put back for the tests that run
    // later in this process.
    mod_active = false;
    mod_folder_name.clear();
    set_program_profile(ProgramProfile::game);
    EXPECT_EQ(pak.open_file_count(), 0u);
}

// The redirect's rule: "Missions" in that letter case, "groundbi" and "textures\" in any; only
// for names the pak lacks; the mod's copy first, else the program folder's.
TEST(PakVfs, EditorRedirectRule) {
    test::TempDir dir(true);
    auto path = write_pak(dir, "Data1.vtp", {{"textures\\listed.txt", "from the pak"}});
    dir.write("textures/listed.txt", "from disk");
    dir.write("Missions/a.txt", "mission");
    // This file exists under exactly the name asked for below, so its nullptr result comes from
    // the letter-case rule and not from a missing file.
    dir.write("missions/b.txt", "lower-case folder");
    dir.write("GroundBI/g.gbi", "ground");
    dir.write("Textures/t.txt", "base texture");
    dir.write("mods/MyMod/Textures/t.txt", "mod texture");
    dir.write("other/o.txt", "other");
    TPak pak("GamePak", "", "Data1");
    set_program_profile(ProgramProfile::editor);
    const struct {
        const char* name;
        bool mod;
        const char* expected;  // nullptr: not found
    } cases[] = {
        {"Missions\\a.txt", false, "mission"},
        {"missions\\b.txt", false, nullptr},
        {"GROUNDBI\\g.gbi", false, "ground"},
        {"textures\\listed.txt", false, "from the pak"},
        {"TEXTURES\\t.txt", false, "base texture"},
        {"TEXTURES\\t.txt", true, "mod texture"},
        {"Missions\\a.txt", true, "mission"},  // the mod has no copy
        {"texturesx.txt", false, nullptr},
        {"other\\o.txt", false, nullptr},
    };
    // All cases share one pak, so a result for one mod setting must not leak into the next;
    // TEXTURES\t.txt is asked for under both settings.
    for (const auto& c : cases) {
        mod_active = c.mod;
        mod_folder_name = c.mod ? "MyMod" : "";
        const auto data = pak.LoadFile(c.name);
        if (c.expected) EXPECT_EQ(data.value_or("<none>"), c.expected) << c.name;
        else EXPECT_FALSE(data) << c.name;
    }
    mod_active = false;
    mod_folder_name.clear();
    set_program_profile(ProgramProfile::game);
    EXPECT_EQ(pak.open_file_count(), 0u);
}

TEST(PakVfs, TextFilesAndStrings) {
    test::TempDir dir;
    auto path = write_pak(dir, "t.vtp", {{"lines.txt", "one\r\ntwo\nthree\rfour"}, {"empty.txt", ""}});
    TPak pak("t", "", test::pak_arg(path));
    NameList lines;
    pak.LoadStrings(lines, "LINES.TXT");
    // "\r\n" counts as one line break, while a lone "\n" or "\r" also ends a line, so the mixed
    // text gives four names and no empty one.
    EXPECT_EQ(lines, (NameList{"one", "two", "three", "four"}));
    TPakTextFile file;
    pak.AssignTextFile(file, "empty.txt");
    // Unlike LoadFileWithSize, which returns false for an empty file, a text file can be opened on
    // one and is at its end at once.
    EXPECT_NO_THROW(file.Reset());
    EXPECT_TRUE(file.Eof());
    EXPECT_THROW(file.Rewrite(), EInOutError);
    // Assigning an absent name does not throw; the error comes with Reset.
    pak.AssignTextFile(file, "absent.txt");
    EXPECT_THROW(file.Reset(), EInOutError);
    EXPECT_EQ(pak.open_file_count(), 0u);
}

TEST(PakVfs, ExtractFileWritesTheDataWithTheEntrysDate) {
    test::TempDir dir;
    auto source = dir.write("src/doc.txt", "document");
    // Two days back, so a target stamped with the time of extraction would miss the tolerance
    // below by far.
    const auto when = std::filesystem::last_write_time(source) - std::chrono::hours(48);
    std::filesystem::last_write_time(source, when);
    TPak pak("t", (dir.path() / "src").string(), "|" + (dir.path() / "x").string());
    const auto target = dir.path() / "out" / "doc.txt";
    // The "out" folder does not exist yet, so ExtractFile has to create it.
    ASSERT_TRUE(pak.ExtractFile("DOC.TXT", target));
    EXPECT_EQ(platform::read_file(target).value_or(""), "document");
    const auto drift = std::filesystem::last_write_time(target) - when;
    // The cast to seconds drops fractions, so a drift of 2.9 seconds still passes and one of 3
    // seconds fails.
    EXPECT_LE(std::chrono::abs(std::chrono::duration_cast<std::chrono::seconds>(drift)).count(), 2);
    EXPECT_FALSE(pak.ExtractFile("absent.txt", dir.path() / "none.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.txt"));
}

// Gives each test a fresh program folder with three paks. All three hold a.txt with different
// contents, so loading that name shows which pak is on top.
class PakLinking : public ::testing::Test {
protected:
    void SetUp() override {
        write_pak(dir, "Data1.vtp", {{"a.txt", "base"}, {"only_base.txt", "b"}});
        // "A.TXT" differs from the base pak's "a.txt" in letter case alone, so overriding has to
        // ignore case.
        write_pak(dir, "Disk2/Data5.vtp", {{"A.TXT", "linked"}, {"Missions\\m.txt", "m"},
                                           {"groundbi\\g.bmp", "g"}, {"Dialogs\\x.wav", "w"}});
        write_pak(dir, "patch.vtp", {{"a.txt", "patched"}});
    }
    test::TempDir dir{true};
};

TEST_F(PakLinking, LaterLinksOverrideAndUnlinkingRestores) {
    TPak host("GamePak", "", "Data1");
    EXPECT_TRUE(AddPakFile(host, "data5", false, -1));
    EXPECT_EQ(host.LoadFile("a.txt").value_or(""), "linked");
    // False means that nothing new was linked, but the call still counts: this pak now needs two
    // unlinks.
    EXPECT_FALSE(AddPakFile(host, "DATA5", false, -1));  // a second reference
    EXPECT_EQ(host.linked_names().at(0).second, 2);
    EXPECT_TRUE(AddPakFile(host, "patch", false, -1));
    EXPECT_EQ(host.LoadFile("a.txt").value_or(""), "patched");

    // Removing the top pak must uncover the data5 copy beneath it, not jump back to the base file.
    UnlinkPakFile(host, "patch");
    EXPECT_EQ(host.LoadFile("a.txt").value_or(""), "linked");
    UnlinkPakFile(host, "data5");  // only lowers the count
    EXPECT_EQ(host.LoadFile("a.txt").value_or(""), "linked");
    // The count goes from 1 to 0 here, so the pak really leaves: a.txt falls back to "base" and
    // names that data5 alone supplied disappear.
    UnlinkPakFile(host, "data5");
    EXPECT_EQ(host.LoadFile("a.txt").value_or(""), "base");
    EXPECT_FALSE(host.vfs().FileExists("Missions\\m.txt"));
    EXPECT_TRUE(host.linked_names().empty());
    UnlinkPakFile(host, "data5");  // not linked: ignored
}

TEST_F(PakLinking, UnlinkWhileAFileIsOpenIsRefusedAndChangesNothing) {
    TPak host("GamePak", "", "Data1");
    AddPakFile(host, "data5", false, -1);
    const int32_t h = host.vfs().FileOpen("Missions\\m.txt", false);
    ASSERT_GE(h, 0);
    // Taken before the refused unlink, to show that the open-file check comes before any entry is
    // removed.
    const size_t entries = host.directory_count();
    try {
        UnlinkPakFile(host, "data5");
        ADD_FAILURE();
    } catch (const EPakError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot unlink pak file \"data5\" because one of its files "
                                          "(Missions\\m.txt) is currently in use");
    }
    EXPECT_EQ(host.directory_count(), entries);
    EXPECT_EQ(host.linked_names().size(), 1u);
    char buf[4];
    // The handle survives the refusal. Four bytes are asked for, but the file holds the single
    // byte "m".
    EXPECT_EQ(host.vfs().FileRead(h, buf, 4), 1);
    host.vfs().FileClose(h);
    UnlinkPakFile(host, "data5");
    EXPECT_EQ(host.LoadFile("a.txt").value_or(""), "base");
}

TEST_F(PakLinking, FiltersMissingPaksAndDoNotOpenHosts) {
    struct Case {
        int32_t filter;
        std::vector<std::string> present;
    };
    // Filter -1 links all four entries of data5; 0, 1 and 2 each let through one of them, and
    // a.txt passes none of those three.
    for (const auto& c : std::vector<Case>{{-1, {"a.txt", "Missions\\m.txt", "groundbi\\g.bmp", "Dialogs\\x.wav"}},
                                           {0, {"Missions\\m.txt"}},
                                           {1, {"groundbi\\g.bmp"}},
                                           {2, {"Dialogs\\x.wav"}}}) {
        SCOPED_TRACE(c.filter);
        TPak host("t", "", "", false, false, true);
        AddPakFile(host, "data5", false, c.filter);
        // Comparing the count as well as the names shows that filtered entries are absent from the
        // directory; the host has no entries of its own.
        ASSERT_EQ(host.directory_count(), c.present.size());
        for (const auto& name : c.present) EXPECT_TRUE(host.vfs().FileExists(name)) << name;
    }

    std::vector<std::string> reported;
    // The hook is global and captures a local vector by reference, so it is cleared again before
    // that vector goes out of scope.
    pak_not_found_hook = [&](std::string_view name) { reported.emplace_back(name); };
    TPak host("t", "", "", false, false, true);
    EXPECT_FALSE(AddPakFile(host, "am01", true, -1));
    EXPECT_FALSE(AddPakFile(host, "am01", false, -1));
    pak_not_found_hook = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{"am01"});
    // A name that climbs out of the folder throws, whereas a pak that is merely missing gives
    // false.
    EXPECT_THROW(AddPakFile(host, "..\\outside", true, -1), EPathError);
}

// Links seven cached paks in turn. The list is kept newest first, so the seventh pushes out c1 and
// its file is deleted, as is a file that was not on the list.
TEST_F(PakLinking, PakCacheKeepsTheSixMostRecentlyUsed) {
    dir.write("CDCache/stray.bin", "x");
    TPak host("t", "", "", false, false, true);
    for (int i = 1; i <= 7; ++i) {
        write_pak(dir, "CDCache/c" + std::to_string(i) + ".vtp", {{"f", "x"}});
        EXPECT_TRUE(AddPakFile(host, "c" + std::to_string(i), true, -1));
    }
    auto list = platform::read_file(dir.path() / "CDCache" / "content.txt");
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, "c7.VTP\r\nc6.VTP\r\nc5.VTP\r\nc4.VTP\r\nc3.VTP\r\nc2.VTP\r\n");
    EXPECT_FALSE(platform::file_exists(dir.path() / "CDCache" / "c1.vtp"));
    EXPECT_FALSE(platform::file_exists(dir.path() / "CDCache" / "stray.bin"));
    EXPECT_TRUE(platform::file_exists(dir.path() / "CDCache" / "c2.vtp"));
}

TEST_F(PakLinking, FullInstallNeedsEveryCampaignPak) {
    detect_full_install();
    EXPECT_FALSE(full_install);
    // Empty files are enough, so detection goes by presence and does not open the paks. Before
    // this loop the fixture's Disk2 folder holds just Data5.vtp.
    for (const char* name : campaign_pak_names) dir.write(std::string("Disk2/") + name + ".vtp", "");
    detect_full_install();
    EXPECT_TRUE(full_install);
    full_install = false;
}

TEST_F(PakLinking, AnotherThreadIsRefusedUntilItAdoptsThePak) {
    TPak host("GamePak", "", "Data1");
    AddPakFile(host, "data5", false, -1);
    std::string error;
    bool read_after_adopt = false;
    // The worker catches the error itself, since an exception leaving a thread function would end
    // the whole program.
    std::thread worker([&] {
        try {
            host.FindFile("a.txt");
        } catch (const EPakError& e) {
            error = e.what();
        }
        pak_adopt_current_thread(host);
        read_after_adopt = host.LoadFile("Missions\\m.txt").has_value();
    });
    // error and read_after_adopt are written by the worker without a lock; they may be read once
    // join has returned.
    worker.join();
    EXPECT_EQ(error, "Invalid attempt to use GamePak from different thread. \r\n(File: a.txt)");
    EXPECT_TRUE(read_after_adopt);
    // Adopting moves the pak instead of sharing it: the thread that created it is now refused, and
    // the linked pak has moved along with its host.
    EXPECT_THROW(host.LoadFile("a.txt"), EPakError);
    EXPECT_THROW(host.linked_pak(0).LoadFile("a.txt"), EPakError);
    pak_adopt_current_thread(host);
    EXPECT_EQ(host.LoadFile("a.txt").value_or(""), "linked");
}

TEST_F(PakLinking, OpenPaksAreListedWhileTheyLive) {
    auto count = [] {
        std::lock_guard lock(open_paks_mutex);
        return open_paks.size();
    };
    // Paks may already be open, so the test compares against this count. The host and its linked
    // pak are listed separately, which makes + 2.
    const size_t before = count();
    {
        TPak host("GamePak", "", "Data1");
        AddPakFile(host, "data5", false, -1);
        EXPECT_EQ(count(), before + 2);
        // count() takes the same mutex, so it is called before this lock. Being declared after
        // host, the lock is released before the host is destroyed.
        std::lock_guard lock(open_paks_mutex);
        EXPECT_EQ(open_paks[before].text, "Data1 | ");
    }
    EXPECT_EQ(count(), before);
}

}  // namespace
}  // namespace vnta
