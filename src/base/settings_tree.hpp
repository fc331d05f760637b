#pragma once
// User settings: a small tree of keys below "Software\Quorvel\" (the product "Vantorra", one key
// per user profile below it, and "Editor"), each value stored as text. TRegTree wraps one key.
//
// The settings store
// ------------------
// The keys live in a folder of our own, the store folder:
//   $VNTA_CONFIG_HOME/quorvel/    when VNTA_CONFIG_HOME is set (tests point it at a temporary
//                                 folder),
//   else $XDG_CONFIG_HOME/quorvel/ when that is an absolute path,
//   else $HOME/.config/quorvel/.
//
// One key is one text file in that folder, never in a subfolder. The file name is made of the key's
// name below "Software\Quorvel\": split at backslashes (empty parts dropped), each part lower-cased
// (ASCII letters) and written as UTF-8 with every byte other than a-z, 0-9, '_' and '-' as '%'
// and two upper-case hexadecimal digits; the parts joined by '.', then ".txt". So
// "Vantorra\normal\Player 1" is the file "vantorra.normal.player%201.txt", and no name, whatever it
// holds ("..", "/", "\"), can leave the folder. A file name that would exceed 200 bytes keeps its
// first 150 bytes, then '~' and the 16 hexadecimal digits of the 64-bit FNV-1a hash of the whole
// name. Key names are compared without regard to ASCII case, as the registry compares them.
//
// The file is UTF-8 text, lines ended by LF (a CR before it is ignored):
//   ; Vantorra settings, format 1          comment lines start with ';'
//   [Vantorra\normal\Player 1]             the key's name, for the reader; the file name decides
//   Gamma=0                                one value per line: name '=' text
//   MultiPlayerName=Zoë
// Every value is a string of UTF-16 code units (the registry's REG_SZ). In names and texts the code
// units '%', '=', ';', '[', ']', those below 32, 127 and unpaired surrogates are written as '%'
// followed by four upper-case hexadecimal digits; everything else is plain UTF-8. Value names are
// compared without regard to ASCII case; a value keeps the spelling of its first write. Lines are
// sorted by the lower-cased name. Empty lines, unknown lines and lines without '=' are skipped.
//
// Encodings: an 8-bit string is stored character by character (Latin-1); a UTF-16 string as it
// is; a boolean as "1" or "0"; an integer as its decimal text.
//
// Writing: a writer takes an exclusive lock (flock) on the file ".lock" in the store folder, reads
// the key's file afresh, changes the one value and replaces the file atomically (a temporary file
// and a rename), so several processes may share the store and a reader sees the old or the new
// file, never a part of one. Readers take no lock; a tree re-reads its file when the file changed.
// A key's file appears with its first value. Failures are never reported: reads give their
// defaults and writes have no effect.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

// The name of the product's key below "Software\Quorvel\".
inline constexpr std::u16string_view settings_product_key = u"Vantorra";
// The editor's key below "Software\Quorvel\".
inline constexpr std::u16string_view settings_editor_key = u"Editor";

// The store folder for the current environment (see above).
std::filesystem::path settings_store_folder();

// A value name given as 8-bit text (Latin-1) or as UTF-16 text.
class RegName {
public:
    RegName(const char* name);  // NOLINT: implicit on purpose
    RegName(std::string_view name);
    RegName(const std::string& name);
    RegName(const char16_t* name) : text_(name) {}
    RegName(std::u16string_view name) : text_(name) {}
    RegName(const std::u16string& name) : text_(name) {}
    const std::u16string& text() const { return text_; }

private:
    std::u16string text_;
};

// One key of the settings tree. One thread at a time uses a tree object.
class TRegTree {
public:
    // The key's name below "Software\Quorvel\", split into its parts (see open_reg_tree).
    TRegTree(std::u16string name, std::vector<std::u16string> parts);

    const std::u16string& path() const { return path_; }  // "Software\Quorvel\" + name
    const std::u16string& name() const { return name_; }
    const std::filesystem::path& file() const { return file_; }

    // The stored text, or the default when the value is missing or cannot be read. Texts are read
    // whole, up to the first NUL they hold. ReadString gives '?' for characters above 255.
    std::string ReadString(const RegName& name, std::string_view default_value) const;
    std::u16string ReadStringW(const RegName& name, std::u16string_view default_value) const;
    void WriteString(const RegName& name, std::string_view text);
    void WriteStringW(const RegName& name, std::u16string_view text);
    // True exactly when the text is "1".
    bool ReadBool(const RegName& name, bool default_value) const;
    void WriteBool(const RegName& name, bool value);
    // The default when the text is no decimal int32 (an optional sign, then digits only).
    int32_t ReadInteger(const RegName& name, int32_t default_value) const;
    void WriteInteger(const RegName& name, int32_t value);

private:
    struct FileStamp {
        uint64_t device = 0, inode = 0, size = 0;
        int64_t mtime_ns = 0;
        bool exists = false;
        bool operator==(const FileStamp&) const = default;
    };
    struct Entry {
        std::u16string name;   // as first written
        std::u16string value;
    };
    using Values = std::map<std::u16string, Entry>;  // by lower-cased name

    const Values& values() const;  // the file's values, re-read when the file changed
    void write_value(const RegName& name, std::u16string_view value);

    std::u16string name_;
    std::u16string path_;
    std::filesystem::path folder_;
    std::filesystem::path file_;
    mutable Values cache_;
    mutable bool cache_valid_ = false;
    mutable FileStamp stamp_;
};

// Opens the key "Software\Quorvel\" + name (parts split at backslashes).
std::unique_ptr<TRegTree> open_reg_tree(std::u16string_view name);

// The product tree, opened when the settings start (open_product_settings), for the process.
extern std::unique_ptr<TRegTree> product_settings;
// The current profile's tree (select_profile).
extern std::unique_ptr<TRegTree> registry_settings;
// The editor's tree, opened at data start-up.
extern std::unique_ptr<TRegTree> editor_settings;

void open_product_settings();
void open_editor_settings();

// "normal\" without a mod, else the active mod's name + "\".
std::string profile_group_folder();
std::u16string current_profile_name();
// profile_group_folder() + current_profile_name().
std::u16string current_profile_path();

// Makes the name current, stores it in the product tree's value profile_group_folder() +
// "profile" and opens registry_settings on the product key + "\" + current_profile_path(). The
// group and the profile name each stay one part of the key, whatever they hold, so the profiles
// of different mods never share a key.
void select_profile(std::u16string_view name);

// The file name of a key in the store (see above), from the key's parts.
std::string settings_file_name(const std::vector<std::u16string>& parts);

}  // namespace vnta
