// The mod picker's list and the mod creator's rules on a temporary "mods\" folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/services.hpp"
#include "editor/core/mod_list.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "support/temp_dir.hpp"

namespace vnta::editor {
namespace {

namespace fs = std::filesystem;

// Flattens the global mod_list into "short=display" rows, so one comparison checks the number of
// entries, their order and both names.
std::vector<std::string> listed() {
    std::vector<std::string> rows;
    for (const TModInfo& mod : mod_list) rows.push_back(mod.short_name + "=" + mod.display_name);
    return rows;
}

TEST(ModList, ListsTheIniFilesAndNamesThoseWithoutAModValue) {
    test::TempDir dir{true};
    EXPECT_FALSE(mods_exist());  // no "mods" folder at all
    // Neither a file with another extension nor an ini in a subfolder counts; an ini directly in
    // "mods" is needed.
    dir.write("mods/readme.txt", "not a mod");
    dir.write("mods/x/x.ini", "[Main]\nMod=In a folder\n");
    EXPECT_FALSE(mods_exist());
    dir.write("mods/.ini", "[Main]\nMod=Only the extension\n");
    dir.write("mods/a.ini", "[main]\nmod=Alpha\n");
    // The extension is in capitals and the section has no Mod key, so the file must still be found
    // and gets a name made from its index.
    dir.write("mods/b.INI", "[Main]\nMod_Ver=2\n");
    EXPECT_TRUE(mods_exist());
    // An entry left from an earlier build must be gone afterwards: build_mod_list() replaces the
    // list and does not append to it.
    mod_list.push_back({"stale", "Stale"});
    build_mod_list();
    // ".ini" takes index 0 and is dropped again; "b" is the second entry, shown by its index.
    EXPECT_EQ(listed(), (std::vector<std::string>{"a=Alpha", "b=MOD 1"}));
}

TEST(ModList, TheCreatorFiltersRefusesAndCreates) {
    test::TempDir dir{true};
    program_version = "1.0.0.0";
    struct Case {
        std::u16string typed;
        mod_creation result;
        std::u16string filtered;  // the field's text after "Create"
        const char* folder;       // the folder that must exist afterwards, or nullptr
    };
    // The rows run in order on one folder: the second "My_Mod" is refused because the row before
    // it made that folder.
    const Case cases[] = {
        {u"a b!", mod_creation::bad_characters, u"ab", nullptr},
        {u"\u00A3x", mod_creation::bad_characters, u"x", nullptr},
        {u"(My)#$%&*@^~\"Mod", mod_creation::bad_characters, u"MyMod", nullptr},
        {u"My_Mod", mod_creation::created, u"My_Mod", "My_Mod"},
        {u"My_Mod", mod_creation::invalid_short_name, u"My_Mod", "My_Mod"},  // another mod's folder
        {u"it's", mod_creation::created, u"it's", "it's"},                    // kept, as the filter keeps it
        // Names that would put the mod outside "mods\" or are no folder name are refused.
        {u"..\\x", mod_creation::invalid_short_name, u"..\\x", nullptr},
        {u"x/y", mod_creation::invalid_short_name, u"x/y", nullptr},
        {u"c:z", mod_creation::invalid_short_name, u"c:z", nullptr},
        {u"..", mod_creation::invalid_short_name, u"..", nullptr},
        {u".", mod_creation::invalid_short_name, u".", nullptr},
        {u"", mod_creation::invalid_short_name, u"", nullptr},
        {u"a\tb", mod_creation::invalid_short_name, u"a\tb", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::utf16_to_utf8(c.typed));
        tnewmod mod{u"My Mod", c.typed, u"1.0", u""};
        std::u16string filtered;
        // Counted anew for each row, since the folders and ini files of earlier successful rows
        // stay in place.
        const size_t before = platform::list_folder(dir.path() / "mods").size();
        EXPECT_EQ(create_mod(mod, filtered), c.result);
        EXPECT_EQ(filtered, c.filtered);
        if (c.result != mod_creation::created) {
            EXPECT_EQ(platform::list_folder(dir.path() / "mods").size(), before) << "nothing is made";
        }
        if (c.folder) EXPECT_TRUE(fs::is_directory(dir.path() / "mods" / c.folder));
    }
    // The places where "..\x" and "x/y" would have landed, had the typed name been used as a path.
    EXPECT_FALSE(fs::exists(dir.path() / "x"));
    EXPECT_FALSE(fs::exists(dir.path() / "mods" / "x"));
    for (const char* folder : {"Missions/__AM", "Missions/__AR", "Missions/__RU", "Missions/_Multiplayer"})
        EXPECT_TRUE(fs::is_directory(dir.path() / "mods" / "My_Mod" / folder)) << folder;
    // The ini lies beside the mod's folder, not in it. The empty fourth field gives no Mod_Music
    // line, and Req_Ver takes the program_version set above.
    EXPECT_EQ(platform::read_file(dir.path() / "mods" / "My_Mod.ini").value_or(""),
              "[Main]\nMod=My Mod\nMod_Ver=1.0\nReq_Ver=1.0.0.0\nMulti_Name=\n");
}

TEST(ModList, TheIniHoldsTheMusicOnlyWhenGivenAndEightBitText) {
    // U+00E9 becomes the single byte E9, not a UTF-8 pair, and the short name does not appear in
    // the text.
    EXPECT_EQ(new_mod_ini_text({u"Caf\u00E9", u"cafe", u"2.5b", u"menu.ogg"}, "1.09"),
              "[Main]\nMod=Caf\xE9\nMod_Ver=2.5b\nMod_Music=menu.ogg\nReq_Ver=1.09\nMulti_Name=\n");
    // Control code 1 passes this filter; control characters are left to the name check, as the
    // "a\tb" row above shows.
    EXPECT_EQ(remove_bad_name_chars(u" !\"#$%&()*@^~\u00A3'-_\x01"), u"'-_\x01");
    EXPECT_TRUE(is_acceptable_short_name(u"Mod_2.b"));
}

}  // namespace
}  // namespace vnta::editor
