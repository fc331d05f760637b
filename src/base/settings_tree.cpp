/*
 * Keeps settings as one small text file per key, with names matched without regard to ASCII case.
 * Each read goes through values(), which checks the file's stamp and parses the file again only
 * when the stamp has changed, so writes by other processes are seen. Each write goes through
 * write_value(), which takes the store lock, reads the file afresh, changes one entry and replaces
 * the whole file. Store failures are not reported to callers: reads fall back to defaults and
 * writes are dropped. select_profile() ties the trees together by recording the profile in the
 * product tree and then opening the profile's own tree.
 */
#include "base/settings_tree.hpp"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/mod_state.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

namespace fs = std::filesystem;

std::unique_ptr<TRegTree> product_settings;
std::unique_ptr<TRegTree> registry_settings;
std::unique_ptr<TRegTree> editor_settings;

namespace {

constexpr std::u16string_view key_root = u"Software\\Quorvel\\";
constexpr size_t max_file_name = 200;
constexpr size_t kept_prefix = 150;

// Folds A to Z only, so the result does not depend on the locale; other letters keep their case
// and stay distinct. Value lookup and file names both rest on this, so a change here would make
// stored settings unfindable.
std::u16string fold(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

bool is_high(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// These characters would break the line format: control characters could end a line, '=' splits
// name from value, ';' and '[' mark lines the reader skips, and '%' starts an escape.
bool needs_escape(char16_t c) {
    return c < 32 || c == 127 || c == u'%' || c == u'=' || c == u';' || c == u'[' || c == u']';
}

const char hex_digits[] = "0123456789ABCDEF";

// Names and texts in the file: see the header.
std::string escape(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t run = 0;  // start of the current run of plain code units
    // Plain text is converted a run at a time, so a surrogate pair reaches the UTF-8 conversion
    // whole.
    auto flush = [&](size_t end) {
        if (end > run) out += platform::utf16_to_utf8(text.substr(run, end - run));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (is_high(c) && i + 1 < text.size() && is_low(text[i + 1])) {
            ++i;  // a pair stays plain
            continue;
        }
        // A surrogate without its partner has no UTF-8 form, so it is escaped like a special
        // character and survives the round trip. Each escape is '%' and four hex digits of the
        // code unit: "a=b" becomes "a%003Db".
        if (needs_escape(c) || is_high(c) || is_low(c)) {
            flush(i);
            out += '%';
            for (int shift = 12; shift >= 0; shift -= 4) out += hex_digits[(c >> shift) & 15];
            run = i + 1;
        }
    }
    flush(text.size());
    return out;
}

int hex_value(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

std::u16string unescape(std::string_view utf8) {
    std::u16string text = platform::utf8_to_utf16(utf8);
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Four more characters must follow the '%'. Anything that is not a full escape is kept as
        // it stands, so a hand-typed "50%" reads back as "50%".
        if (text[i] == u'%' && i + 4 < text.size()) {
            int v = 0;
            bool ok = true;
            for (size_t k = 1; ok && k <= 4; ++k) {
                int d = hex_value(text[i + k]);
                ok = d >= 0;
                v = v * 16 + d;
            }
            if (ok) {
                out += static_cast<char16_t>(v);
                i += 4;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The 64-bit FNV-1a hash. Its result becomes part of file names on disk, so it must give the same
// value in every build.
uint64_t fnv1a64(std::string_view data) {
    uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : data) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

std::vector<std::u16string> split_key_name(std::u16string_view name) {
    std::vector<std::u16string> parts;
    size_t start = 0;
    // The loop runs one step past the end so that the last part is stored too. Empty parts are
    // dropped: "a\\b\" with a doubled and a trailing backslash gives "a" and "b".
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == u'\\') {
            if (i > start) parts.emplace_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The first usable source wins: the program's own variable, XDG_CONFIG_HOME if absolute, HOME,
// then the user database. An empty result means there is no store, and the trees then work without
// a file.
std::filesystem::path config_home() {
    const char* own = std::getenv("VNTA_CONFIG_HOME");
    if (own && *own) return own;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".config";
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[4096];
    if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return fs::path(found->pw_dir) / ".config";
    return {};
}

// An exclusive lock on the store shared by every process (and every open in this process).
class StoreLock {
public:
    explicit StoreLock(const fs::path& folder) {
        platform::create_folders(folder);
        // The flag keeps the descriptor out of programs started by exec; an inherited copy would
        // hold the lock after this one is closed.
        fd_ = ::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        // flock belongs to the open file, not to the process, so a second StoreLock in the same
        // thread would wait for the first for ever. A signal only interrupts the wait, which is
        // then resumed.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~StoreLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool locked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool parse_int32(std::u16string_view text, int32_t& value) {
    std::string ascii;
    ascii.reserve(text.size());
    for (char16_t c : text) {
        if (c > 127) return false;
        ascii += static_cast<char>(c);
    }
    std::string_view digits = ascii;
    // from_chars takes no leading '+', so one is removed here. The next test keeps "+-5" from
    // passing as -5.
    if (!digits.empty() && digits[0] == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits[0] == '-') return false;
    }
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // The whole text must be a number within range: "12x", an empty text and 2147483648 all fail.
    return ec == std::errc() && ptr == end;
}

std::u16string cut_at_nul(std::u16string text) {
    size_t nul = text.find(u'\0');
    if (nul != std::u16string::npos) text.resize(nul);
    return text;
}

}  // namespace

std::filesystem::path settings_store_folder() {
    fs::path home = config_home();
    return home.empty() ? home : home / "quorvel";
}

// Builds the file name from folded parts joined by '.'. Other bytes, a '.' within a part included,
// become "%XX", so parts "a.b" and "a", "b" give "a%2Eb.txt" and "a.b.txt". Changing this mapping
// would cut existing files off from their keys.
std::string settings_file_name(const std::vector<std::u16string>& parts) {
    std::string name;
    for (const std::u16string& part : parts) {
        if (part.empty()) continue;
        if (!name.empty()) name += '.';
        for (unsigned char c : platform::utf16_to_utf8(fold(part))) {
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
                name += static_cast<char>(c);
            } else {
                name += '%';
                name += hex_digits[c >> 4];
                name += hex_digits[c & 15];
            }
        }
    }
    if (name.empty()) return "~root.txt";  // the key "Software\Quorvel" itself
    if (name.size() > max_file_name) {
        // The hash covers the full name, before the cut, so long names that share their first 150
        // characters still differ. The result is at most 150 + 1 + 16 + 4 = 171 characters. A '~'
        // in a part is escaped, so a shortened name cannot equal an unshortened one.
        uint64_t h = fnv1a64(name);
        std::string kept = name.substr(0, kept_prefix);
        // Do not leave half of a "%XX" at the cut.
        size_t pct = kept.rfind('%');
        if (pct != std::string::npos && pct + 3 > kept.size()) kept.resize(pct);
        name = kept + '~';
        for (int shift = 60; shift >= 0; shift -= 4) name += hex_digits[(h >> shift) & 15];
    }
    return name + ".txt";
}

RegName::RegName(const char* name) : text_(platform::ansi_to_wide(name ? name : "")) {}
RegName::RegName(std::string_view name) : text_(platform::ansi_to_wide(name)) {}
RegName::RegName(const std::string& name) : text_(platform::ansi_to_wide(name)) {}

TRegTree::TRegTree(std::u16string name, std::vector<std::u16string> parts)
    : name_(std::move(name)), path_(std::u16string(key_root) + name_) {
    try {
        folder_ = settings_store_folder();
        if (!folder_.empty()) file_ = folder_ / settings_file_name(parts);
    } catch (...) {
        file_.clear();  // no store: reads give defaults, writes do nothing
    }
}

namespace {

// Reads and parses a key's file through one descriptor, so the stamp belongs to the text read.
bool read_key_file(const fs::path& file, std::map<std::u16string, std::u16string>& names,
                   std::map<std::u16string, std::u16string>& values, uint64_t stamp[4],
                   bool& exists) {
    exists = false;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // An absent file is a good answer, a key with no values yet; any other failure to open is an
    // error.
    if (fd < 0) return errno == ENOENT;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    exists = true;
    stamp[0] = st.st_dev;
    stamp[1] = st.st_ino;
    stamp[2] = static_cast<uint64_t>(st.st_size);
    stamp[3] = static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000ULL +
               static_cast<uint64_t>(st.st_mtim.tv_nsec);
    size_t pos = 0;
    while (pos < data.size()) {
        size_t eol = data.find('\n', pos);
        if (eol == std::string::npos) eol = data.size();
        std::string_view line(data.data() + pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';' || line[0] == '[') continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::u16string name = unescape(line.substr(0, eq));
        // The folded key is made before the name is moved away. When a name occurs twice, in
        // whatever case, the later line sets both the value and the spelling.
        std::u16string key = fold(name);
        names.insert_or_assign(key, std::move(name));
        values.insert_or_assign(std::move(key), unescape(line.substr(eq + 1)));
    }
    return true;
}

}  // namespace

// Returns a reference to the cache, which the next call may clear or refill, so callers copy what
// they need before calling again.
const TRegTree::Values& TRegTree::values() const {
    if (file_.empty()) {
        cache_.clear();
        return cache_;
    }
    try {
        struct stat st {};
        FileStamp now;
        if (::stat(file_.c_str(), &st) == 0) {
            now.exists = true;
            now.device = st.st_dev;
            now.inode = st.st_ino;
            now.size = static_cast<uint64_t>(st.st_size);
            now.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        }
        if (cache_valid_ && now == stamp_) return cache_;
        std::map<std::u16string, std::u16string> names, texts;
        uint64_t stamp[4] = {};
        bool exists = false;
        // Marked invalid before reading, so a failed read or an exception leaves no half-filled
        // cache in use and the next call tries again.
        cache_valid_ = false;
        cache_.clear();
        if (!read_key_file(file_, names, texts, stamp, exists)) return cache_;
        for (auto& [key, text] : texts) cache_[key] = Entry{std::move(names[key]), std::move(text)};
        // For an absent file the stamp stays at its defaults, so the empty result is cached as
        // well, until the file appears.
        stamp_ = FileStamp{};
        if (exists) {
            stamp_.exists = true;
            stamp_.device = stamp[0];
            stamp_.inode = stamp[1];
            stamp_.size = stamp[2];
            stamp_.mtime_ns = static_cast<int64_t>(stamp[3]);
        }
        cache_valid_ = true;
    } catch (...) {
        cache_.clear();
        cache_valid_ = false;
    }
    return cache_;
}

void TRegTree::write_value(const RegName& name, std::u16string_view value) {
    if (file_.empty()) return;
    try {
        StoreLock lock(folder_);
        if (!lock.locked()) return;
        cache_valid_ = false;  // read afresh under the lock: another process may have written
        Values current = values();
        std::u16string key = fold(name.text());
        auto it = current.find(key);
        if (it == current.end())
            current.emplace(key, Entry{name.text(), std::u16string(value)});
        else
            it->second.value = value;
        // The file is rebuilt from the entries alone, so comments and lines without '=' do not
        // survive a write. An existing entry keeps the spelling it was first stored with.
        std::string text = "; Vantorra settings, format 1\n[" + escape(name_) + "]\n";
        for (const auto& [k, entry] : current) {
            text += escape(entry.name);
            text += '=';
            text += escape(entry.value);
            text += '\n';
        }
        platform::write_file_atomic(file_, text);
        cache_valid_ = false;
    } catch (...) {
        cache_valid_ = false;  // the write had no effect
    }
}

std::string TRegTree::ReadString(const RegName& name, std::string_view default_value) const {
    const Values& v = values();
    auto it = v.find(fold(name.text()));
    if (it == v.end()) return std::string(default_value);
    return platform::wide_to_ansi(cut_at_nul(it->second.value));
}

std::u16string TRegTree::ReadStringW(const RegName& name, std::u16string_view default_value) const {
    const Values& v = values();
    auto it = v.find(fold(name.text()));
    if (it == v.end()) return std::u16string(default_value);
    return cut_at_nul(it->second.value);
}

void TRegTree::WriteString(const RegName& name, std::string_view text) {
    write_value(name, platform::ansi_to_wide(text));
}

void TRegTree::WriteStringW(const RegName& name, std::u16string_view text) { write_value(name, text); }

bool TRegTree::ReadBool(const RegName& name, bool default_value) const {
    // A stored value is true only when it is exactly "1"; "true" or an empty text reads as false
    // even if the default is true.
    return ReadStringW(name, default_value ? u"1" : u"0") == u"1";
}

void TRegTree::WriteBool(const RegName& name, bool value) { write_value(name, value ? u"1" : u"0"); }

int32_t TRegTree::ReadInteger(const RegName& name, int32_t default_value) const {
    // The default takes part twice: as text when the name is absent, and as the result when the
    // stored text is not a valid int32.
    std::u16string text = ReadStringW(name, platform::ansi_to_wide(std::to_string(default_value)));
    int32_t value = 0;
    return parse_int32(text, value) ? value : default_value;
}

void TRegTree::WriteInteger(const RegName& name, int32_t value) {
    write_value(name, platform::ansi_to_wide(std::to_string(value)));
}

std::unique_ptr<TRegTree> open_reg_tree(std::u16string_view name) {
    return std::make_unique<TRegTree>(std::u16string(name), split_key_name(name));
}

namespace {
std::u16string current_profile;
}

void open_product_settings() { product_settings = open_reg_tree(settings_product_key); }
void open_editor_settings() { editor_settings = open_reg_tree(settings_editor_key); }

std::string profile_group_folder() { return mod_active ? mod_name + "\\" : "normal\\"; }

std::u16string current_profile_name() { return current_profile; }

std::u16string current_profile_path() {
    return platform::ansi_to_wide(profile_group_folder()) + current_profile;
}

void select_profile(std::u16string_view name) {
    current_profile = name;
    if (!product_settings) open_product_settings();
    // The name is stored per group, under "normal\profile" or the mod's name in place of "normal",
    // so each mod remembers its own last profile.
    product_settings->WriteStringW(platform::ansi_to_wide(profile_group_folder()) + u"profile", name);
    // The old profile tree is destroyed here; pointers or references to it must not be kept across
    // a profile switch.
    registry_settings.reset();
    std::vector<std::u16string> parts = split_key_name(product_settings->name());
    // The mod and profile names are added as whole parts, not split at backslashes: a profile
    // "a\b" becomes "a%5Cb" in the file name and adds no level.
    parts.push_back(mod_active ? platform::ansi_to_wide(mod_name) : u"normal");
    parts.emplace_back(name);
    registry_settings = std::make_unique<TRegTree>(
        product_settings->name() + u"\\" + current_profile_path(), std::move(parts));
}

}  // namespace vnta
