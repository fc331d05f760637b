/*
 * Checks the settings store, which keeps each tree, named by a backslash-separated key, in one
 * text file of a single folder. The fixture points that folder at a temporary place and resets the
 * globals that choose a profile. select_profile reads mod_active and mod_name and then sets
 * registry_settings, so a test changes those two first and selects afterwards. Values travel
 * through the file, which is why a second object or another process sees what the first one wrote.
 */
#include "base/settings_tree.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "base/mod_state.hpp"
#include "platform/files.hpp"
#include "support/temp_dir.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// Points the store at a temporary folder, so tests never touch the real configuration.
class SettingsTree : public ::testing::Test {
protected:
    // Besides the folder, the global trees and the mod state are cleared, since a tree left by an
    // earlier test would still belong to that test's folder.
    void SetUp() override {
        const char* old = std::getenv("VNTA_CONFIG_HOME");
        // Copied at once, because the setenv call that follows may invalidate the pointer getenv
        // returned.
        if (old) old_home_ = old;
        ::setenv("VNTA_CONFIG_HOME", dir_.path().c_str(), 1);
        mod_active = false;
        mod_name.clear();
        product_settings.reset();
        registry_settings.reset();
    }
    void TearDown() override {
        product_settings.reset();
        registry_settings.reset();
        mod_active = false;
        mod_name.clear();
        if (old_home_)
            ::setenv("VNTA_CONFIG_HOME", old_home_->c_str(), 1);
        else
            ::unsetenv("VNTA_CONFIG_HOME");
    }
    fs::path store() const { return dir_.path() / "quorvel"; }

    // As a member it outlives TearDown, so the folder still exists while the trees are released.
    test::TempDir dir_;
    // Empty when the variable was not set at all, which differs from set to an empty text:
    // TearDown then removes the variable.
    std::optional<std::string> old_home_;
};

TEST_F(SettingsTree, StoreFolderFollowsTheEnvironment) {
    // VNTA_CONFIG_HOME wins over XDG_CONFIG_HOME, so it has to be removed before the second one
    // can show an effect. TearDown puts it back.
    EXPECT_EQ(settings_store_folder(), store());
    ::unsetenv("VNTA_CONFIG_HOME");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The text is copied before setenv replaces it; afterwards xdg serves only to tell whether the
    // variable was set.
    std::string saved = xdg ? xdg : "";
    ::setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(settings_store_folder(), fs::path("/somewhere/config/quorvel"));
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
    EXPECT_EQ(settings_store_folder().filename(), "quorvel");
    EXPECT_NE(settings_store_folder(), fs::path("relative/config/quorvel"));
    if (xdg)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsTree, ValuesRoundTripThroughTheFile) {
    auto tree = open_reg_tree(u"Vantorra");
    EXPECT_EQ(tree->path(), u"Software\\Quorvel\\Vantorra");
    // The file name is the key in lower case, without the Software\Quorvel prefix that path()
    // shows.
    EXPECT_EQ(tree->file(), store() / "vantorra.txt");
    EXPECT_FALSE(fs::exists(tree->file()));  // the file comes with the first value

    // Holds the characters with a meaning in the file, line breaks among them, plus a byte above
    // 127. All must come back unchanged.
    const std::string latin1 = "Caf\xE9 = 100% ; [x]\r\nline two\t";
    const std::u16string wide = u"Zo\u00EB \u4E2D\U0001F600 \xD800 end";  // with a lone surrogate
    const std::u16string long_value(5000, u'w');  // longer than the old 250-byte read
    tree->WriteString("Name", latin1);
    tree->WriteStringW(u"Wide=Name;[1]%", wide);
    tree->WriteStringW("Long", long_value);
    tree->WriteBool("On", true);
    tree->WriteBool("Off", false);
    tree->WriteInteger("Min", INT32_MIN);
    tree->WriteString("Yes", "yes");
    tree->WriteString("Bad", "12x");
    tree->WriteString("Neg", "-7");
    tree->WriteString("Plus", "+5");
    // One more than the largest int32, so the integer read below falls back to its default.
    tree->WriteString("Big", "2147483648");
    tree->WriteStringW("Nul", std::u16string(u"before\0after", 12));

    // A second object reads what the first wrote, through the file.
    auto again = open_reg_tree(u"vantorra");  // key names ignore ASCII case
    EXPECT_EQ(again->ReadString("Name", "d"), latin1);
    EXPECT_EQ(again->ReadStringW(u"wide=name;[1]%", u"d"), wide);  // so do value names
    EXPECT_EQ(again->ReadStringW("Long", u"d"), long_value);
    // Each UTF-16 unit above the 8-bit range turns into one question mark: the Chinese character
    // gives one, the emoji two as a surrogate pair, and the lone surrogate one. U+00EB fits and
    // becomes byte EB.
    EXPECT_EQ(again->ReadString("Wide=Name;[1]%", "d"), "Zo\xEB ??? ? end");  // 8-bit read
    EXPECT_EQ(again->ReadStringW("Nul", u"d"), u"before");  // up to the first NUL
    EXPECT_EQ(again->ReadString("Missing", "dflt"), "dflt");

    EXPECT_TRUE(again->ReadBool("On", false));
    EXPECT_FALSE(again->ReadBool("Off", true));
    EXPECT_FALSE(again->ReadBool("Yes", true));  // only "1" is true
    EXPECT_TRUE(again->ReadBool("Missing", true));
    EXPECT_FALSE(again->ReadBool("Missing", false));

    EXPECT_EQ(again->ReadInteger("Min", 1), INT32_MIN);
    EXPECT_EQ(again->ReadInteger("Neg", 1), -7);
    EXPECT_EQ(again->ReadInteger("Plus", 1), 5);
    EXPECT_EQ(again->ReadInteger("Bad", 99), 99);
    EXPECT_EQ(again->ReadInteger("Big", 99), 99);   // beyond int32
    EXPECT_EQ(again->ReadInteger("Name", 99), 99);
    EXPECT_EQ(again->ReadInteger("Missing", 42), 42);
    EXPECT_EQ(again->ReadInteger("On", 0), 1);

    // A value keeps the spelling of its first write; a later write replaces its text.
    tree->WriteInteger("neg", 8);
    // The object that did not write sees the new number without being opened again.
    EXPECT_EQ(again->ReadInteger("NEG", 0), 8);
    std::string text = platform::read_file(tree->file()).value();
    EXPECT_NE(text.find("[Vantorra]\n"), std::string::npos);
    EXPECT_NE(text.find("\nNeg=8\n"), std::string::npos);
    // In a value name, characters that would break the line format are written as '%' and four hex
    // digits, so '=' (U+003D) becomes %003D. Other text is stored as UTF-8, here C3 AB for U+00EB.
    EXPECT_NE(text.find("\nWide%003DName%003B%005B1%005D%0025=Zo\xC3\xAB"), std::string::npos);
}

TEST_F(SettingsTree, HandWrittenFilesAreRead) {
    platform::write_file_atomic(store() / "editor.txt",
                                "; comment\r\n[Editor]\r\nFEdMainLeft=120\r\n\r\nno equals sign\r\n"
                                "Caption=A%000Db\r\n");
    auto tree = open_reg_tree(settings_editor_key);
    EXPECT_EQ(tree->ReadInteger("FEdMainLeft", 0), 120);
    // The escape takes exactly four digits: %000D is a carriage return, and the "b" after it is
    // ordinary text even though it is also a hex digit.
    EXPECT_EQ(tree->ReadStringW("Caption", u""), u"A\rb");
    EXPECT_EQ(tree->ReadString("no equals sign", "none"), "none");
    // A file changed behind the tree's back is read again.
    platform::write_file_atomic(store() / "editor.txt", "FEdMainLeft=7\n");
    // The new text has no section line, so a value is found without one too.
    EXPECT_EQ(tree->ReadInteger("FEdMainLeft", 0), 7);
}

TEST_F(SettingsTree, ProfilesOfEachModStayApart) {
    // With no mod active the group is "normal".
    select_profile(u"Player");
    EXPECT_EQ(current_profile_name(), u"Player");
    EXPECT_EQ(current_profile_path(), u"normal\\Player");
    EXPECT_EQ(registry_settings->name(), u"Vantorra\\normal\\Player");
    registry_settings->WriteInteger("Gamma", 1);

    mod_active = true;
    for (const char* mod : {"ModA", "ModB"}) {
        mod_name = mod;
        EXPECT_EQ(profile_group_folder(), std::string(mod) + "\\");
        select_profile(u"Player");
        EXPECT_EQ(registry_settings->path(),
                  u"Software\\Quorvel\\Vantorra\\" + std::u16string(mod, mod + 4) + u"\\Player");
        // The default -1 shows that a mod starts with no value: neither the 1 of the normal group
        // nor, for ModB, the 2 just written for ModA is visible.
        EXPECT_EQ(registry_settings->ReadInteger("Gamma", -1), -1);
        registry_settings->WriteInteger("Gamma", mod[3] == 'A' ? 2 : 3);
    }
    mod_name = "ModA";
    select_profile(u"Player");
    EXPECT_EQ(registry_settings->ReadInteger("Gamma", -1), 2);
    mod_active = false;
    select_profile(u"Player");
    EXPECT_EQ(registry_settings->ReadInteger("Gamma", -1), 1);

    // Each group remembers its own current profile in the product tree.
    EXPECT_EQ(product_settings->ReadStringW(u"normal\\profile", u""), u"Player");
    EXPECT_EQ(product_settings->ReadStringW(u"ModB\\profile", u""), u"Player");

    // A mod name holding a backslash stays one part of the key: no clash with another group.
    mod_active = true;
    mod_name = "normal\\Player";
    select_profile(u"x");
    // Had the mod name been split, its first two parts would lead to the normal profile "Player",
    // where Gamma is 1.
    EXPECT_EQ(registry_settings->ReadInteger("Gamma", -1), -1);
}

TEST_F(SettingsTree, NoNameLeavesTheStore) {
    // Names that would mean something as a path: steps to the parent, absolute paths, drives,
    // shares, separators, an empty name, an escape already in the text and one that is far too
    // long.
    const std::string hostile[] = {"..",           "../..",        "..\\..\\escaped", "../../escaped",
                                   "/tmp/escaped", "a/b",          "C:\\escaped",     "\\\\host\\share",
                                   ".",            "",             "..%2F..",         std::string(400, '/')};
    constexpr size_t n = std::size(hostile);
    mod_active = true;
    for (size_t i = 0; i < n; ++i) {
        const std::string& mod = hostile[i];
        mod_name = mod;
        // Pairs each mod name with the profile at the same index and with the one five further on,
        // wrapping at the end: with 12 names, index 10 pairs with 10 and 3. That makes 24
        // selections.
        for (size_t k : {i, (i + 5) % n}) {
            const std::string& profile = hostile[k];
            select_profile(std::u16string(profile.begin(), profile.end()));
            registry_settings->WriteString("Probe", mod + "|" + profile);
            ASSERT_EQ(registry_settings->ReadString("Probe", ""), mod + "|" + profile);
        }
        // Opens the same text as a complete key, where backslashes do separate parts.
        open_reg_tree(std::u16string(mod.begin(), mod.end()))->WriteBool("Probe", true);
    }
    // Every file lies directly in the store folder; nothing else was made.
    size_t count = 0;
    // The walk starts one level above the store, so a file that climbed out by one step would be
    // seen as well.
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
        if (entry.is_directory()) {
            EXPECT_EQ(entry.path(), store());
            continue;
        }
        EXPECT_EQ(entry.path().parent_path(), store()) << entry.path();
        ++count;
    }
    // A lower bound only: an empty part adds nothing to a file name, so some pairs may share a
    // file, and the store's other files count too.
    EXPECT_GT(count, 20u);
    // The walk cannot see this far, so the absolute target is checked by itself.
    EXPECT_FALSE(fs::exists("/tmp/escaped"));
}

TEST_F(SettingsTree, FileNames) {
    EXPECT_EQ(settings_file_name({u"Vantorra", u"normal", u"Player 1"}),
              "vantorra.normal.player%201.txt");
    // Dots join the parts, so a part of dots is escaped; separators are escaped as well, and the
    // result is always one plain file name.
    EXPECT_EQ(settings_file_name({u"Vantorra", u"..", u"a/b\\c"}), "vantorra.%2E%2E.a%2Fb%5Cc.txt");
    EXPECT_EQ(settings_file_name({u"Vantorra", u"", u"Zo\u00EB"}), "vantorra.zo%C3%AB.txt");
    EXPECT_EQ(settings_file_name({}), "~root.txt");
    // Long names are cut and told apart by a hash of the whole name.
    std::u16string a(300, u'a'), b = a;
    // The two names differ only in their last character, far behind the cut, so the kept
    // beginnings are equal and only the hash can separate them.
    b.back() = u'b';
    std::string fa = settings_file_name({u"Vantorra", a});
    std::string fb = settings_file_name({u"Vantorra", b});
    EXPECT_LE(fa.size(), 200u);
    EXPECT_NE(fa, fb);
    std::string pct = settings_file_name({u"Vantorra", std::u16string(100, u' ')});
    // Each blank becomes "%20", 300 characters in all, so the cut falls among escapes. The '~'
    // opens the hash. A complete escape has its '%' three places before it; one found within the
    // last two places would lack a digit.
    EXPECT_EQ(pct.find('%', pct.find('~') - 2), std::string::npos);  // no "%X" left at the cut
}

TEST_F(SettingsTree, SeveralProcessesWriteOneTreeWithoutLosingValues) {
    constexpr int writers = 4;
    constexpr int values = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto tree = open_reg_tree(u"Vantorra\\normal\\Shared");
            // Each writer has its own value names and numbers, such as W2_5 = 2005, so a missing
            // or mixed-up value can be traced to its writer. All of them rewrite the same file,
            // and a write based on an outdated copy would drop the others' values. The child then
            // leaves through _exit, so it never reaches TearDown or the remaining tests.
            for (int i = 0; i < values; ++i)
                tree->WriteInteger("W" + std::to_string(w) + "_" + std::to_string(i), w * 1000 + i);
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The status only tells that the child ran to its end; whether its values arrived is
        // checked by the reads below.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto tree = open_reg_tree(u"Vantorra\\normal\\Shared");
    for (int w = 0; w < writers; ++w)
        for (int i = 0; i < values; ++i)
            EXPECT_EQ(tree->ReadInteger("W" + std::to_string(w) + "_" + std::to_string(i), -1),
                      w * 1000 + i);
    // No temporary file is left behind.
    for (const auto& e : platform::list_folder(store()))
        EXPECT_TRUE(e.name == ".lock" || e.name.ends_with(".txt")) << e.name;
}

TEST_F(SettingsTree, AStoreThatCannotBeWrittenGivesDefaults) {
    // A plain file takes the place of the store folder, so the folder cannot be made. Unlike
    // missing permissions, this also stops a privileged user.
    platform::write_file_atomic(dir_.path() / "quorvel", "a file, not a folder");
    auto tree = open_reg_tree(u"Vantorra");
    tree->WriteInteger("Gamma", 5);  // no effect, no error
    // The default and not 5: the failed write is not kept in memory either.
    EXPECT_EQ(tree->ReadInteger("Gamma", 9), 9);
}

}  // namespace
}  // namespace vnta
