// The mods on a temporary program folder: a packed mod "packed" (mod.vtp) and a loose one "loose"
// with its own name lists, and a third ini carrying the loose mod's name again. The list with
// "Default" first and the later of two equal names selected; the list leaving every mod value as
// it was; the switches there and back (a file only in the mod found, then not; the pak's CRC; the
// lists; league_allowed and the start-up's flag agreeing); and the refusals: a folder that is no
// plain name, an unknown one, a damaged mod.vtp (the previous mod stays).
#include "menus/mods.hpp"

#include <gtest/gtest.h>

#include "base/crc32.hpp"
#include "base/data_files.hpp"
#include "base/language_texts.hpp"
#include "base/mod_state.hpp"
#include "base/pak_test_support.hpp"
#include "base/services.hpp"
#include "menu_fixture.hpp"
#include "platform/text_encoding.hpp"
#include "ui/form_registry.hpp"
#include "ui/program_control.hpp"
#include "ui/skinned_lists.hpp"

namespace vnta::test {
namespace {

class Mods : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        dir_.write("mods/packed.ini", "[Main]\nMod=Packed Mod\nMod_Ver=2.5\nReq_Ver=1.10\nModVideo=p.avi\n");
        dir_.write("mods/packed/mod.vtp", raw_pak({{"only_in_packed.txt", "packed"}}));
        dir_.write("mods/loose.ini", "[Main]\nMod=Loose Mod\nMod_Ver=1.5\n");
        dir_.write("mods/loose/only_in_loose.txt", "loose");
        dir_.write("mods/loose/allowlist.txt", "Duel\n");
        dir_.write("mods/loose/disallowlist.txt", "Draft\n");
        dir_.write("mods/zecond.ini", "[Main]\nMod=Loose Mod\nMod_Ver=9\n");
        dir_.write("mods/zecond/x.txt", "x");
        dir_.write("allowlist_CB.txt", "League\n");
        // The texts the switch loads again.
        const std::vector<std::u16string> texts(1100, u"text");
        dir_.write("Texts/texts.bin", build_texts_bin(ident_list_version, texts, true));
        open_mod_data();
        update_league_allowed();
    }
    void TearDown() override {
        clear_mod_state();
        open_mod_data();
        league_allowed = true;
        league_mode_allowed = false;
        MenuTest::TearDown();
    }
};

TEST_F(Mods, TheListShowsDefaultFirstAndTheActiveModsLastRow) {
    auto* mods = dynamic_cast<TMods*>(create_registered_form("TMods", desktop, 0, 0, 0, 0, u"Mods"));
    ASSERT_NE(mods, nullptr);
    EXPECT_EQ(mod_ini_folders(), (std::vector<std::string>{"loose", "packed", "zecond"}));
    mods->Refresh();
    ASSERT_EQ(mods->List->Items.Count(), 4);
    EXPECT_EQ(mods->List->Items.GetString(0), u"Default");
    EXPECT_EQ(mods->List->Items.GetString(1), u"Loose Mod");
    EXPECT_EQ(mods->List->Items.GetString(2), u"Packed Mod");
    EXPECT_EQ(mods->SelectedMod, "Default");
    // Two inis of one name: the first is activated, the later row is selected.
    ASSERT_TRUE(select_mod_by_name("Loose Mod"));
    EXPECT_EQ(mod_folder_name, "loose");
    EXPECT_EQ(mod_version_text, "1.5");
    mods->Refresh();
    EXPECT_EQ(mods->List->ItemIndex, 3);
    EXPECT_EQ(mods->SelectedMod, "Loose Mod");
    // The list leaves every mod value as it was.
    EXPECT_EQ(mod_folder_name, "loose");
    EXPECT_EQ(mod_version_text, "1.5");
    EXPECT_EQ(mod_name, "Loose Mod");
    EXPECT_EQ(mod_required_version, "1.09");
    EXPECT_TRUE(mod_active);
    mods->Destroy();
}

TEST_F(Mods, SwitchingToAModAndBack) {
    uint32_t packed_crc = 0;
    ASSERT_TRUE(file_crc32(dir_.path() / "mods/packed/mod.vtp", packed_crc));
    struct Case {
        const char* what;
        std::function<bool()> select;
        bool active;
        const char* folder;
        bool packed_file, loose_file;
        uint32_t crc;
        bool plain_lists;
    };
    const Case cases[] = {
        {"the packed mod by name", [] { return select_mod_by_name("Packed Mod"); }, true, "packed", true, false,
         packed_crc, false},
        {"the loose mod by folder", [] { return select_mod_by_folder("loose"); }, true, "loose", false, true, 0, true},
        {"back to no mod", [] { return select_mod_by_name("Default"); }, false, "", false, false, 0, false},
        {"the packed mod by folder", [] { return select_mod_by_folder("packed"); }, true, "packed", true, false,
         packed_crc, false},
        {"no mod by the empty folder", [] { return select_mod_by_folder(""); }, false, "", false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.select());
        EXPECT_EQ(mod_active, c.active);
        EXPECT_EQ(mod_folder_name, c.folder);
        EXPECT_EQ(data_file_exists("only_in_packed.txt"), c.packed_file);
        EXPECT_EQ(data_file_exists("only_in_loose.txt"), c.loose_file);
        EXPECT_EQ(mod_pak_crc, c.crc);
        EXPECT_EQ(allow_list != nullptr, c.plain_lists);
        EXPECT_EQ(disallow_list != nullptr, c.plain_lists);
        ASSERT_NE(allow_list_cb, nullptr) << "the _CB list of the base data stays";
        EXPECT_EQ(*allow_list_cb, (NameList{"League"}));
        EXPECT_EQ(league_allowed, !c.active);
        EXPECT_EQ(league_mode_allowed, league_allowed);
    }
}

TEST_F(Mods, RefusedFoldersAndADamagedPakChangeNothing) {
    ASSERT_TRUE(select_mod_by_folder("loose"));
    dir_.write("mods/broken.ini", "[Main]\nMod=Broken Mod\n");
    dir_.write("mods/broken/mod.vtp", "not a pak at all");
    for (const char* folder : {"../loose", "..", "loose/..", "unknown", "broken"}) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(select_mod_by_folder(folder));
        EXPECT_TRUE(mod_active);
        EXPECT_EQ(mod_folder_name, "loose");
        EXPECT_EQ(mod_name, "Loose Mod");
        EXPECT_TRUE(data_file_exists("only_in_loose.txt"));
        EXPECT_EQ(league_mode_allowed, league_allowed);
    }
    EXPECT_FALSE(select_mod_by_name("Broken Mod"));
    EXPECT_EQ(mod_folder_name, "loose");
    EXPECT_FALSE(select_mod_by_name("No Such Mod"));
    EXPECT_EQ(mod_folder_name, "loose");
    EXPECT_TRUE(data_file_exists("only_in_loose.txt"));
}

}  // namespace
}  // namespace vnta::test
