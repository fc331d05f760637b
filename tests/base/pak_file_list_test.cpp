// Name masks, folder and pak listings, and deleting folder contents.
#include <gtest/gtest.h>

#include "base/file_list.hpp"
#include "base/pak.hpp"
#include "base/pak_test_support.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// Runs the name masks, listings and folder deletion against small pak files and temporary folder
// trees made for each test. names() turns a listing into a plain vector, so one comparison checks
// the content, the order and the absence of duplicates. Pak and disk listings share TFileList but
// order it differently: a pak puts its files first, a disk folder its subfolders. The flag after
// the list decides whether a call clears earlier records or appends to them.
std::vector<std::string> names(const TFileList& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list.GetItem(i).name);
    return out;
}

TEST(PakFileList, MaskMatch) {
    struct Case {
        const char* name;
        const char* mask;
        // The 1-based position where the fixed text after a leading star was found, 1 for masks
        // without a leading star, or -1 for no match.
        int32_t result;
    };
    // "A.TXT" against "*.TXT" gives 2, the place of the dot. "A.TXT.TXT" fails because the star
    // stops at the first ".TXT" and the rest of the name is left over; there is no second try
    // further on.
    const std::vector<Case> cases = {
        {"ABC", "A?C", 1},      {"ABCD", "A?C", -1},      {"A", "AB", -1},
        {"ANYTHING", "*", 1},   {"", "*", 1},             {"X", "", -1},
        {"A.TXT", "*.TXT", 2},  {"A.TXT.TXT", "*.TXT", -1}, {"README.", "*.*", 7},
        {"AB.WAV", "A*.WAV", 1}, {"XAB", "*AB*", 2},      {"ABC", "ABC*", 1},
        {"SAVE12.SAV", "SAVE??.*", 1}, {"SAVE1.SAV", "SAVE??.*", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mask_match(c.name, c.mask), c.result) << c.name << " ~ " << c.mask;
}

TEST(PakFileList, MaskListsAndFilters) {
    TMaska masks("*.WAV;*.txt");
    EXPECT_TRUE(masks.Matches("a.wav"));
    EXPECT_TRUE(masks.Matches("B.Txt"));
    EXPECT_FALSE(masks.Matches("c.bmp"));
    // A name without a dot still matches "*.*" here, while the mask_match row for that mask has a
    // dot in its name.
    EXPECT_TRUE(TMaska("*.*").Matches("README"));
    // The empty mask before the semicolon stays in the list. It matches neither name below and
    // does not stop the next mask from being tried.
    TMaska with_empty(";*.TXT");
    EXPECT_EQ(with_empty.masks(), (std::vector<std::string>{"", "*.TXT"}));
    EXPECT_FALSE(with_empty.Matches("x.bmp"));
    EXPECT_TRUE(with_empty.Matches("x.txt"));

    const std::vector<std::string> keep = {"Map1"}, leave = {"map2"};
    EXPECT_FALSE(is_name_filtered_out("MAP1", &keep, &leave));
    EXPECT_TRUE(is_name_filtered_out("map2", &keep, &leave));  // the keep-only list decides alone
    EXPECT_TRUE(is_name_filtered_out("MAP2", nullptr, &leave));
    EXPECT_FALSE(is_name_filtered_out("map3", nullptr, &leave));
    EXPECT_FALSE(is_name_filtered_out("map3", nullptr, nullptr));
}

TEST(PakFileList, PakListingsGiveFilesThenFoldersOnce) {
    test::TempDir dir;
    auto path = dir.write("m.vtp", test::raw_pak({{"Missions\\a\\x.txt", "1"}, {"Missions\\a\\y.txt", "2"},
                                                  {"missions\\b.txt", "333"}, {"Missions\\c.bmp", "4"},
                                                  {"MISSIONS\\X.TXT", "55"}, {"Other\\z.txt", "6"}}));
    TPak pak("t", "", test::pak_arg(path));
    TFileList list;
    pak.ListFiles("Missions", "*", "*", list, true);
    // Files come in directory order. Folder "a" holds two entries but is listed once, after the
    // files, with size 0.
    EXPECT_EQ(names(list), (std::vector<std::string>{"b.txt", "c.bmp", "X.TXT", "a"}));
    EXPECT_EQ(list.GetItem(0).size, 3);
    EXPECT_EQ(list.GetItem(3).size, 0);

    // Case and a trailing backslash in the folder name make no difference, and an empty folder
    // mask leaves the folders out.
    pak.ListFiles("missions\\", "*.txt", "", list, true, nullptr, nullptr);
    EXPECT_EQ(names(list), (std::vector<std::string>{"b.txt", "X.TXT"}));

    // Appending keeps the record already there, whatever its case.
    TFileList appended;
    appended.Add({"x.txt", 7, 1});
    pak.ListFiles("Missions", "*.TXT", "", appended, false);
    EXPECT_EQ(names(appended), (std::vector<std::string>{"x.txt", "b.txt"}));
    EXPECT_EQ(appended.GetItem(0).date_time, 7);

    const std::vector<std::string> leave = {"B.TXT"};
    pak.ListFiles("Missions", "*", "*", list, true, nullptr, &leave);
    EXPECT_EQ(names(list), (std::vector<std::string>{"c.bmp", "X.TXT", "a"}));
    // An empty folder name lists nothing, even though the pak has top folders.
    pak.ListFiles("", "*", "*", list, true);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(pak.open_file_count(), 0u);
}

TEST(PakFileList, DiskListingsGiveFoldersThenFiles) {
    test::TempDir dir(true);
    dir.write("Maps/b.map", "bb");
    dir.write("Maps/a.map", "a");
    dir.write("Maps/notes.txt", "n");
    dir.write("Maps/Zone/x.map", "x");
    dir.write("Maps/Area/y.map", "y");
    TFileList list;
    // The lower-case name must find "Maps" on disk. The file mask drops notes.txt but does not
    // touch the folders, which have a mask of their own.
    list_directory("maps", "*.map", "*", list, true);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Area", "Zone", "a.map", "b.map"}));
    EXPECT_EQ(list.GetItem(3).size, 2);
    EXPECT_NE(list.GetItem(3).date_time, 0);
    list_directory((dir.path() / "Maps").string(), "*.txt", "", list, false);
    // The four records from before stay and notes.txt is appended.
    EXPECT_EQ(list.Count(), 5);
    const std::vector<std::string> keep = {"a.map"};
    list_directory("Maps", "*", "", list, true, &keep);
    EXPECT_EQ(names(list), std::vector<std::string>{"a.map"});

    // A pak without a pak file lists its loose folder.
    TPak loose("t", "Maps", "");
    loose.ListFiles("Zone", "*", "*", list, true);
    EXPECT_EQ(names(list), std::vector<std::string>{"x.map"});

    TFileListW wide;
    list_directory_w(u"Maps", u"*.map", u"", wide, true);
    ASSERT_EQ(wide.Count(), 2);
    EXPECT_EQ(wide.GetItem(0).name, u"a.map");
    EXPECT_EQ(wide.String(1), "b.map");
}

TEST(PakFileList, DeletingNeverFollowsLinks) {
    test::TempDir dir;
    dir.write("keep/precious.txt", "keep me");
    dir.write("tree/a.txt", "a");
    dir.write("tree/sub/b.txt", "b");
    dir.write("tree/sub/deeper/c.txt", "c");
    // Both links lead into "keep", so a deletion that followed either of them would destroy
    // precious.txt.
    fs::create_directory_symlink(dir.path() / "keep", dir.path() / "tree" / "sub" / "link_dir");
    fs::create_symlink(dir.path() / "keep" / "precious.txt", dir.path() / "tree" / "link_file");

    // This removes the files and links directly in the folder; the subfolder and its content stay.
    delete_folder_files((dir.path() / "tree").string());
    EXPECT_FALSE(fs::exists(dir.path() / "tree" / "a.txt"));
    EXPECT_FALSE(fs::is_symlink(dir.path() / "tree" / "link_file"));
    EXPECT_TRUE(fs::exists(dir.path() / "tree" / "sub" / "b.txt"));

    delete_directory_tree((dir.path() / "tree").string());
    EXPECT_FALSE(fs::exists(dir.path() / "tree"));
    EXPECT_TRUE(fs::exists(dir.path() / "keep" / "precious.txt"));

    // Here the folder to delete is itself a link: the link must go and its target must stay.
    fs::create_directory_symlink(dir.path() / "keep", dir.path() / "alias");
    delete_directory_tree((dir.path() / "alias").string());
    EXPECT_FALSE(fs::is_symlink(dir.path() / "alias"));
    EXPECT_TRUE(fs::exists(dir.path() / "keep" / "precious.txt"));
}

}  // namespace
}  // namespace vnta
