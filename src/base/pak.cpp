/*
 * Serves files by data name from a pak, from other paks linked into it and from loose files on
 * disk. TPak keeps a sorted directory; FindFile looks a name up and notes the file as in use,
 * TPakVFS turns the result into a numbered handle, and closing the handle calls UnFindFile, so
 * each successful lookup needs its counterpart. The whole-file readers are built on these handles.
 * AddPakFile copies another pak's entries into a host, each with a link back to its pak, and
 * UnlinkPakFile takes them out again. A pak belongs to one thread; the process-wide list of open
 * paks has a mutex.
 */
#include "base/pak.hpp"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/language_state.hpp"
#include "base/log_channels.hpp"
#include "base/mod_state.hpp"
#include "base/services.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/clock.hpp"
#include "platform/text_encoding.hpp"
#include "platform/threads.hpp"
#include "platform/program_profile.hpp"

namespace vnta {

namespace fs = std::filesystem;

// Never destroyed, so that a pak closed while the process ends still finds the list and its mutex,
// whatever the order in which static objects go.
std::mutex& open_paks_mutex = *new std::mutex;
std::vector<OpenPakItem>& open_paks = *new std::vector<OpenPakItem>;
// Atomic because paks owned by different threads add to this one total.
std::atomic<int64_t> pak_bytes_read{0};
// When set, it takes the place of the message box for a pak that AddPakFile cannot find.
std::function<void(std::string_view)> pak_not_found_hook;
bool full_install = false;
NameList build_folder_list;
NameList build_folder_base_list;
NameList build_file_list;
NameList build_file_base_list;

// detect_full_install wants each of these in "Disk2" with ".vtp" appended. The size must match the
// number of names: unfilled places would be null pointers, from which that function would try to
// make strings.
const std::array<const char*, 81> campaign_pak_names = {
    "am01", "am01_cont_data", "am01_data", "am02", "am02_data", "am03", "am03_data", "am04",
    "am04_data", "am05", "am05_cont_data", "am06", "am06_cont_data", "am07", "am07_data", "am08",
    "am09", "am09_cont_data", "am10", "am10_cont_data", "am10_data", "am11", "am11_cont_data",
    "am11_data", "am12", "am12_data", "am12a", "am12a_cont_data", "am12a_data", "am13",
    "am13_cont_data", "am13_data", "am13a", "am13a_data", "am14", "am14_data", "am14a",
    "am14a_cont_data", "am14a_data", "am15", "am15_data", "am15a", "Data5", "ru01",
    "ru01_cont_data", "ru01_data", "ru02", "ru02_data", "ru03", "ru03_data", "ru04", "ru04_data",
    "ru05", "ru05_cont_data", "ru06", "ru06_data", "ru07", "ru07_data", "ru08", "ru08_data", "ru09",
    "ru10", "ru10_cont_data", "ru11", "ru11_cont_data", "ru12", "ru12_data", "ru12a",
    "ru12a_cont_data", "ru12a_data", "ru12b", "ru13", "ru13_cont_data", "ru13_data", "ru13a",
    "ru14", "ru14_cont_data", "ru14a", "ru15", "ru15_data", "ru15a",
};

namespace {

constexpr uint8_t kLog = log_channel_used_files;
// A loose folder of this name, in any case, is not turned into a native path: the constructor
// marks the pak as building lists, and LocalPath joins names to it as they are.
const std::string kBuildListsFolder = "A:\\";
const std::string kCrLf = "\r\n";

// Ordering of data names: ASCII case ignored, a slash taken as a backslash.
unsigned char name_key(char c) {
    // Unsigned, so that bytes above 127 sort behind the ASCII characters whatever the sign of
    // char.
    return static_cast<unsigned char>(c == '/' ? '\\' : platform::ascii_lower(c));
}

// The one ordering behind the sorting, inserting and searching of the directory; a second,
// different one would make the binary search miss entries. "Data/X" equals "data\x", and a name
// comes before a longer one that begins with it.
int compare_names(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = name_key(a[i]);
        unsigned char cb = name_key(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Returns false only on a read error. The end of the file is a success with done below count, so
// callers that need every byte compare the two.
bool read_fully(int fd, void* buffer, size_t count, size_t& done) {
    auto p = static_cast<char*>(buffer);
    done = 0;
    while (done < count) {
        ssize_t n = ::read(fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::string with_trailing_slash(std::string path) {
    // RelativeName strips this folder as a plain prefix; the ending slash keeps "/data" from
    // matching "/database/x".
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

// Unpacks a DOS date and time, taken as local time: 7 bits of year, 4 of month and 5 of day above
// 5 bits of hour, 6 of minute and 5 of half the seconds. A low word of 0x63C5 gives 12:30:10.
std::time_t dos_to_time(uint32_t dos) {
    std::tm tm {};
    // DOS counts years from 1980 and tm from 1900, hence the 80; months go from 1..12 to 0..11.
    tm.tm_year = static_cast<int>((dos >> 25) & 0x7F) + 80;
    tm.tm_mon = static_cast<int>((dos >> 21) & 0x0F) - 1;
    tm.tm_mday = static_cast<int>((dos >> 16) & 0x1F);
    tm.tm_hour = static_cast<int>((dos >> 11) & 0x1F);
    tm.tm_min = static_cast<int>((dos >> 5) & 0x3F);
    tm.tm_sec = static_cast<int>((dos & 0x1F) * 2);
    // Lets mktime work out whether daylight saving time applies.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

int32_t elapsed_ms(uint64_t since) {
    return static_cast<int32_t>(platform::monotonic_ms() - since);
}

// Keeps "CDCache\content.txt" (most recently used first, at most 6 names) and deletes the files
// of the folder that are not in it.
void update_cd_cache(std::string_view name) {
    const fs::path folder = platform::program_path("CDCache");
    const fs::path list_path = platform::resolve_path(folder, "content.txt");
    NameList lines;
    try {
        if (auto text = platform::read_file(list_path)) {
            std::string line;
            for (char c : *text) {
                if (c == '\r' || c == '\n') {
                    if (!line.empty()) lines.push_back(line);
                    line.clear();
                } else {
                    line.push_back(c);
                }
            }
            if (!line.empty()) lines.push_back(line);
        }
    } catch (const Exception&) {
        // A list that cannot be read counts as empty, and the folder is then trimmed to the pak
        // now in use.
        lines.clear();
    }
    // Names whose file has gone would take up some of the 6 places, so they are dropped before the
    // list is cut.
    std::erase_if(lines, [&](const std::string& l) {
        return !platform::is_plain_relative_name(l) ||
               !platform::file_exists(platform::resolve_path(folder, l));
    });
    const std::string entry = std::string(name) + ".VTP";
    // Taken out before it is put in front, so that a pak used again moves up instead of standing
    // twice: A, B, C becomes C, A, B after a use of C.
    std::erase_if(lines, [&](const std::string& l) { return platform::iequals_ascii(l, entry); });
    lines.insert(lines.begin(), entry);
    if (lines.size() > 6) lines.resize(6);
    std::error_code ec;
    // "content.txt" is no entry of the list either, so this loop may delete it; the list therefore
    // has to be written afterwards.
    for (const auto& item : platform::list_folder(folder)) {
        bool keep = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return platform::iequals_ascii(l, item.name);
        });
        if (keep) continue;
        fs::path p = folder / item.name;
        // symlink_status does not follow links: a link to a folder is removed as a link, while
        // real folders stay.
        if (!fs::is_directory(fs::symlink_status(p, ec))) fs::remove(p, ec);
    }
    std::string text;
    for (const auto& l : lines) text += l + kCrLf;
    try {
        platform::write_file_atomic(list_path, text);
    } catch (const Exception&) {
    }
}

}  // namespace

// ---- TPakTextFile --------------------------------------------------------------------------

void TPakTextFile::Reset() {
    // Also rewinds, so a text can be read again from its start. After Close it still succeeds, but
    // on an empty text.
    if (!found_) throw EInOutError("I/O error 5");
    pos_ = 0;
    open_ = true;
}

void TPakTextFile::Rewrite() { throw EInOutError("I/O error 5"); }

// A text that is not open counts as being at its end, which stops a reading loop before ReadLine
// would throw.
bool TPakTextFile::Eof() const { return !open_ || pos_ >= bytes_.size(); }

std::string TPakTextFile::ReadLine() {
    if (!open_) throw EInOutError("I/O error 103");
    size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n') ++pos_;
    std::string line = bytes_.substr(start, pos_ - start);
    // Steps past the line end, with CR LF as one. At the end of the text there is none, and
    // further calls return empty strings.
    if (pos_ < bytes_.size()) {
        if (bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
    }
    return line;
}

std::string TPakTextFile::TakeBytes() {
    // Hands the bytes over without a copy; Close then resets the position and the open flag to
    // match.
    std::string bytes = std::move(bytes_);
    Close();
    return bytes;
}

void TPakTextFile::Close() {
    open_ = false;
    bytes_.clear();
    bytes_.shrink_to_fit();
    pos_ = 0;
}

// ---- TPak: creation ------------------------------------------------------------------------

TPak::TPak(std::string_view label, std::string_view loose_folder, std::string_view pak_name,
           bool no_compression_flag, bool no_scramble_flag, bool do_not_open)
    : no_compression(no_compression_flag), no_scramble(no_scramble_flag), label_(label),
      pak_name_arg_(pak_name), folder_arg_(loose_folder) {
    // The creating thread becomes the owner, and check_thread refuses lookups from another one
    // until pak_set_owner_thread hands the pak over.
    owner_thread = platform::current_thread_id();
    log_write(kLog, "Opening: " + pak_name_arg_ + " | " + folder_arg_);

    if (!loose_folder.empty()) {
        if (platform::iequals_ascii(loose_folder, kBuildListsFolder)) {
            loose_folder_ = kBuildListsFolder;
            build_lists_ = true;
        } else {
            fs::path folder = pak_native_path(loose_folder);
            loose_folder_ = with_trailing_slash(fs::absolute(folder).lexically_normal().string());
        }
    }
    if (!pak_name.empty()) {
        // Says that a pak name was given, not that the file exists. FindFile turns to the loose
        // folder by itself only while this is false.
        has_pak_file_ = true;
        // Always a full path: the builder compares it with the paths of the files it packs.
        if (pak_name[0] == '|') {
            // A leading bar marks a path that is not below the program folder: "|/x/y" opens
            // "/x/y.vtp". AddPakFile uses this form.
            fs::path rest = fs::absolute(std::string(pak_name.substr(1)) + ".vtp").lexically_normal();
            pak_path_ = platform::resolve_path("/", rest.string());
        } else {
            pak_path_ = fs::absolute(platform::resolve_path(platform::program_dir(),
                                                            std::string(pak_name) + ".vtp"))
                            .lexically_normal();
        }
    }

    try {
        if (!do_not_open && has_pak_file_) {
            const bool exists = platform::file_exists(pak_path_);
            // With a loose folder a missing pak is no error: Build is told whether the file
            // exists, and the directory is read after it.
            if (!exists && loose_folder_.empty())
                throw EPakError("File not found: " + pak_path_.string());
            if (!loose_folder_.empty()) Build(exists);
            ReadDirectory();
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the descriptor is
        // closed here.
        close_file();
        throw;
    }
    // Listed as the last step, so that a failed constructor leaves no pointer to a dead pak
    // behind.
    std::lock_guard lock(open_paks_mutex);
    open_paks.push_back({pak_name_arg_ + " | " + folder_arg_, this});
}

TPak::~TPak() {
    // What is still noted here was found but not given back through UnFindFile.
    for (const auto& f : open_files_) log_write(kLog, "NOT CLOSED: " + f.name);
    log_write(kLog, "Closing: " + pak_path_.string() + " | " + loose_folder_ +
                        " : TotalOpenTime:" + std::to_string(total_open_time) +
                        " TotalReadTime:" + std::to_string(total_read_time));
    close_file();
    {
        std::lock_guard lock(open_paks_mutex);
        std::erase_if(open_paks, [this](const OpenPakItem& item) { return item.pak == this; });
    }
}

void TPak::close_file() {
    if (file_handle_ >= 0) ::close(file_handle_);
    file_handle_ = -1;
}

void TPak::ReadDirectory() {
    // Entries linked from other paks survive a reread; this pak's own ones, loose files included,
    // are dropped.
    std::erase_if(directory_, [](const DirSlot& s) { return s.entry.link == nullptr; });
    close_file();
    directory_offset_ = 0;
    int fd = ::open(pak_path_.c_str(), O_RDONLY | O_CLOEXEC);
    // No error here: the pak is left without entries of its own, and its handle stays negative.
    if (fd < 0) return;
    // Stored before the directory is read, so that the descriptor already belongs to the pak if
    // the reading throws.
    file_handle_ = fd;
    PakDirectory dir = read_pak_directory(fd, pak_path_.string());
    directory_offset_ = dir.directory_offset;
    extra = std::move(dir.extra);
    add_entries(std::move(dir.entries));
}

void TPak::OpenExactPath(const fs::path& path) {
    // Takes the path whole, without appending ".vtp" as the constructor does.
    pak_path_ = fs::absolute(path).lexically_normal();
    has_pak_file_ = true;
    if (!platform::file_exists(pak_path_)) throw EPakError("File not found: " + pak_path_.string());
    ReadDirectory();
}

// ---- TPak: the directory -------------------------------------------------------------------

const TPak::DirSlot* TPak::find_slot(std::string_view name) const {
    // The last slot of the name: the one added most recently.
    auto it = std::upper_bound(directory_.begin(), directory_.end(), name,
                               [](std::string_view n, const DirSlot& s) {
                                   return compare_names(n, s.entry.name) < 0;
                               });
    // The search stops behind the last name that is not greater. Looking for "c" in a, b, d it
    // stops at d; the slot before it is b, which is not equal, so the result is null.
    if (it == directory_.begin()) return nullptr;
    --it;
    return compare_names(it->entry.name, name) == 0 ? &*it : nullptr;
}

void TPak::add_entry(tpakentry entry) {
    // The number grows with each entry added and keeps equal names in the order of their coming,
    // the newest last, where find_slot looks.
    DirSlot slot{std::move(entry), next_order_++};
    auto it = std::upper_bound(directory_.begin(), directory_.end(), slot.entry.name,
                               [](std::string_view n, const DirSlot& s) {
                                   return compare_names(n, s.entry.name) < 0;
                               });
    directory_.insert(it, std::move(slot));
}

void TPak::add_entries(std::vector<tpakentry> entries) {
    // The directory is already sorted, so just the new tail is sorted and then merged in.
    // Inserting a whole pak entry by entry would shift the vector's tail each time.
    const size_t old_size = directory_.size();
    directory_.reserve(old_size + entries.size());
    for (auto& e : entries) directory_.push_back({std::move(e), next_order_++});
    auto less = [](const DirSlot& a, const DirSlot& b) {
        int c = compare_names(a.entry.name, b.entry.name);
        // std::sort may swap entries that compare equal, so the order number has to decide between
        // them.
        return c != 0 ? c < 0 : a.order < b.order;
    };
    auto mid = directory_.begin() + static_cast<std::ptrdiff_t>(old_size);
    std::sort(mid, directory_.end(), less);
    std::inplace_merge(directory_.begin(), mid, directory_.end(), less);
}

void TPak::check_thread(std::string_view name) const {
    if (platform::current_thread_id() != owner_thread)
        throw EPakError("Invalid attempt to use " + label_ + " from different thread. " + kCrLf +
                        "(File: " + std::string(name) + ")");
}

// ---- TPak: lookup --------------------------------------------------------------------------

std::optional<tpakentry> TPak::FindFile(std::string_view name) {
    // A name may pass through up to three steps: the editor's way to the disk, the loose folder
    // when no pak file was given, and the directory. The first two can turn it into an absolute
    // path. Each result is noted in open_files_, so the caller owes one UnFindFile for it.
    check_thread(name);
    std::string lookup(name);

    // The editor reads mission, ground and texture files from disk when the paks lack them.
    if (program_profile() == ProgramProfile::editor && !find_slot(lookup)) {
        const std::string lower = platform::ascii_lower(lookup);
        if (lookup.find("Missions") != std::string::npos ||
            lower.find("groundbi") != std::string::npos ||
            lower.find("textures\\") != std::string::npos) {
            fs::path path;
            if (mod_active)
                path = platform::program_path("mods\\" + mod_folder_name + "\\" + lookup);
            // The mod's copy wins. Without one the path in the program folder is taken, whether or
            // not a file is there; the test further down decides.
            if (!mod_active || !platform::file_exists(path)) path = platform::program_path(lookup);
            lookup = fs::absolute(path).string();
        }
    }
    if (!has_pak_file_ && !find_slot(lookup)) lookup = LocalPath(lookup).string();

    if (is_absolute_path(lookup)) {
        struct stat st {};
        // The size is checked against the limit before it is narrowed to int32_t.
        if (::stat(lookup.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= pak_size_limit) {
            tpakentry e;
            // Marker 0 says that the data lie in a disk file named by the entry and not in the
            // pak; TPakVFS::open goes by it.
            e.marker = 0;
            e.kind = pak_kind_stored;
            e.date_time = platform::dos_date_time(st.st_mtime);
            e.stored_size = e.file_size = static_cast<int32_t>(st.st_size);
            e.name = lookup;
            // Without a pak file the entry is not kept in the directory but made afresh at each
            // lookup, so a changed size or date is seen.
            if (!has_pak_file_) {
                open_files_.push_back({lookup, nullptr});
                return e;
            }
            // Kept in the directory; a second lookup of the path refreshes its entry.
            std::erase_if(directory_, [&](const DirSlot& s) {
                // Compared exactly, unlike directory names: on disk, paths that differ only in
                // case can be two files.
                return s.entry.marker == 0 && s.entry.name == lookup;
            });
            add_entry(std::move(e));
        }
    }

    const DirSlot* slot = find_slot(lookup);
    if (!slot) {
        log_write(kLog, quiet_lookup ? "NEGATIVE result for FileExists: " + lookup
                                     : "*********** WARNING *********: Cannot open: " + lookup);
        return std::nullopt;
    }
    open_files_.push_back({slot->entry.name, slot->entry.link});
    return slot->entry;
}

void TPak::UnFindFile(const tpakentry* entry) {
    if (!entry) return;
    auto same_name = [&](const OpenFile& f) { return compare_names(f.name, entry->name) == 0; };
    // The same name can be in use from several paks. Matching the link first gives back the right
    // use, on which the in-use test of UnlinkPakFile depends; the name alone is the second choice.
    auto it = std::find_if(open_files_.begin(), open_files_.end(), [&](const OpenFile& f) {
        return same_name(f) && f.link == entry->link;
    });
    if (it == open_files_.end()) it = std::find_if(open_files_.begin(), open_files_.end(), same_name);
    if (it == open_files_.end())
        throw EPakError("TPak.UnFindFile failed. FileName=\"" + entry->name + "\"");
    // Removes a single use: a file found twice needs two calls.
    open_files_.erase(it);
}

fs::path TPak::LocalPath(std::string_view name) const {
    if (!loose_folder_.empty() && !is_absolute_path(name)) {
        if (build_lists_) return fs::path(loose_folder_ + std::string(name));
        return platform::resolve_path(loose_folder_, name);
    }
    return fs::path(std::string(name));
}

// Strips the loose folder, ignoring case and the kind of slash: with "/data/" the path
// "/Data/a/b.txt" gives "a\b.txt". A path outside that folder comes back unchanged.
std::string TPak::RelativeName(std::string_view path) const {
    const std::string& base = loose_folder_;
    if (base.empty() || path.size() < base.size()) return std::string(path);
    for (size_t i = 0; i < base.size(); ++i) {
        char a = path[i], b = base[i];
        if (is_separator(a) && is_separator(b)) continue;
        if (platform::ascii_lower(a) != platform::ascii_lower(b)) return std::string(path);
    }
    std::string rest(path.substr(base.size()));
    std::replace(rest.begin(), rest.end(), '/', '\\');
    return rest;
}

// ---- TPak: reading -------------------------------------------------------------------------

int TPak::read_entry(std::string_view name, tpakentry& entry, std::string& data) {
    // Returns 1 with the decoded data, 0 for a name that was not found and -1 for a file that was
    // found but could not be opened or read in full. The entry is reset first, so a caller's old
    // values do not survive a failure.
    entry = tpakentry{};
    entry.marker = 0;
    bool found = false;
    const int32_t handle = vfs_.open(name, true, found);
    if (handle < 0) return found ? -1 : 0;
    const tvfsfile* file = vfs_.find(handle);
    // Copied now, because FileClose removes the record that file points to.
    entry = file->entry;
    std::string stored(static_cast<size_t>(entry.stored_size), '\0');
    int32_t got = 0;
    try {
        got = vfs_.FileRead(handle, stored.data(), entry.stored_size);
    } catch (...) {
        // Otherwise the handle would stay open and its use would stay noted, which blocks
        // unlinking the pak it came from.
        vfs_.FileClose(handle);
        throw;
    }
    vfs_.FileClose(handle);
    // A short read is a failure, so that no cut-off data reach the decoder.
    if (got != entry.stored_size) return -1;
    data = pak_decode_entry_data(entry, std::move(stored));
    return 1;
}

std::optional<std::string> TPak::ReadEntry(std::string_view name, tpakentry& entry) {
    std::string data;
    if (read_entry(name, entry, data) != 1) return std::nullopt;
    return data;
}

std::optional<std::string> TPak::LoadFile(std::string_view name) {
    tpakentry entry;
    return ReadEntry(name, entry);
}

std::optional<std::string> TPak::LoadFileWithSize(std::string_view name, int32_t& size) {
    tpakentry entry;
    std::string data;
    int result = read_entry(name, entry, data);
    // The size tells the cases without data apart: -1 after a failed read, 0 for a missing or an
    // empty file.
    if (result < 0) {
        size = -1;
        return std::nullopt;
    }
    size = static_cast<int32_t>(data.size());
    if (result == 0 || data.empty()) return std::nullopt;
    return data;
}

bool TPak::ExtractFile(std::string_view name, const fs::path& target) {
    tpakentry entry;
    auto data = ReadEntry(name, entry);
    if (!data) return false;
    try {
        platform::write_file_atomic(target, *data);
    } catch (const EInOutError&) {
        return false;
    }
    // Gives the target the entry's own date instead of the time of writing, in steps of two
    // seconds.
    std::time_t t = dos_to_time(entry.date_time);
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, target.c_str(), times, 0);
    return true;
}

void TPak::AssignTextFile(TPakTextFile& file, std::string_view name) {
    tpakentry entry;
    std::string data;
    int result = read_entry(name, entry, data);
    // A missing file is no error yet: the text is marked as not found, and Reset throws for it.
    if (result < 0) throw EInOutError("Cannot open " + std::string(name));
    file.name_ = std::string(name);
    file.bytes_ = std::move(data);
    file.found_ = result > 0;
    file.pos_ = 0;
    file.open_ = false;
}

void TPak::LoadStrings(NameList& list, std::string_view name) {
    list.clear();
    TPakTextFile file;
    AssignTextFile(file, name);
    // Throws for a missing file; the list has been emptied by then.
    file.Reset();
    while (!file.Eof()) list.push_back(file.ReadLine());
    file.Close();
}

// ---- TPakVFS -------------------------------------------------------------------------------

TPakVFS::~TPakVFS() {
    // Closes loose files only. Packed ones share the pak's descriptor, which TPak closes.
    for (auto& f : files_)
        if (f.os_handle >= 0) ::close(f.os_handle);
}

// The pointer holds until the next open or close, which may move the records.
tvfsfile* TPakVFS::find(int32_t handle) {
    for (auto& f : files_)
        if (f.handle == handle) return &f;
    return nullptr;
}

std::optional<tpakentry> TPakVFS::quiet_find(std::string_view name) {
    // A lookup that logs no "File not found" line, whatever the outcome.
    struct QuietScope {
        TPak& pak;
        explicit QuietScope(TPak& p) : pak(p) { pak.quiet_lookup = true; }
        // Runs on an exception too, such as the one from check_thread, so that the flag does not
        // stay set.
        ~QuietScope() { pak.quiet_lookup = false; }
    } quiet(pak_);
    return pak_.FindFile(name);
}

bool TPakVFS::FileExists(std::string_view name) {
    std::optional<tpakentry> e = quiet_find(name);
    if (!e) return false;
    // Gives back the use that the lookup noted; otherwise asking about a file would mark it as in
    // use for good.
    pak_.UnFindFile(&*e);
    return true;
}

int32_t TPakVFS::FileAge(std::string_view name) {
    std::optional<tpakentry> e = quiet_find(name);
    if (!e) return -1;
    pak_.UnFindFile(&*e);
    return static_cast<int32_t>(e->date_time);
}

int32_t TPakVFS::FileOpen(std::string_view name, bool allow_packed) {
    bool found = false;
    return open(name, allow_packed, found);
}

// Returns -1 on failure, with found telling a missing file from one that would not open. After the
// lookup each way out without a handle has to call UnFindFile, since no FileClose will follow.
int32_t TPakVFS::open(std::string_view name, bool allow_packed, bool& found) {
    std::optional<tpakentry> e = pak_.FindFile(name);
    found = e.has_value();
    if (!e) return -1;
    tvfsfile f;
    if (e->link) {
        int32_t nested;
        try {
            bool nested_found = false;
            // The linked pak does its own lookup and keeps its own use and position; this record
            // just carries the nested handle.
            nested = e->link->vfs().open(name, allow_packed, nested_found);
        } catch (...) {
            pak_.UnFindFile(&*e);
            throw;
        }
        if (nested < 0) {
            pak_.UnFindFile(&*e);
            return -1;
        }
        f.nested_handle = nested;
    } else {
        log_write(log_channel_used_files, "FileOpen: " + pak_.RelativeName(name));
        // Reads deliver stored bytes, so packed kinds are open only to a caller that allows them
        // and decodes the bytes, as read_entry does.
        if (!allow_packed && (e->kind == pak_kind_compressed || e->kind == pak_kind_scrambled)) {
            pak_.UnFindFile(&*e);
            throw EPakError("VFS.FileOpen not supported on compressed/crypted files (" +
                            std::string(name) + ")");
        }
        // A loose file gets its own descriptor; a packed one reads through the pak's and needs
        // that to be open.
        if (e->marker == 0) {
            const uint64_t start = platform::monotonic_ms();
            int fd = ::open(pak_.LocalPath(e->name).c_str(), O_RDONLY | O_CLOEXEC);
            pak_.total_open_time += elapsed_ms(start);
            if (fd < 0) {
                pak_.UnFindFile(&*e);
                return -1;
            }
            f.os_handle = fd;
        } else if (pak_.file_handle_ < 0) {
            pak_.UnFindFile(&*e);
            return -1;
        }
    }
    f.entry = std::move(*e);
    f.handle = next_handle_++;
    files_.push_back(std::move(f));
    return files_.back().handle;
}

// Returns the number of bytes read. 0 also stands for an unknown handle, a count of zero or less
// and a read that fails at once. With raw_handles set the handle is a system descriptor and files_
// is not consulted.
int32_t TPakVFS::FileRead(int32_t handle, void* buffer, int32_t count) {
    if (raw_handles) {
        size_t done = 0;
        if (count <= 0 || !read_fully(handle, buffer, static_cast<size_t>(count), done)) return 0;
        return static_cast<int32_t>(done);
    }
    if (count <= 0) return 0;
    tvfsfile* f = find(handle);
    if (!f) return 0;
    // The linked pak adds the time and bytes to the totals itself, so returning here keeps them
    // from being counted twice.
    if (f->entry.link) return f->entry.link->vfs().FileRead(f->nested_handle, buffer, count);

    const uint64_t start = platform::monotonic_ms();
    size_t done = 0;
    if (f->os_handle >= 0) {
        read_fully(f->os_handle, buffer, static_cast<size_t>(count), done);
    } else if (f->position >= 0 && f->position < f->entry.stored_size) {
        // Stops at the end of the entry: at position 90 of 100 stored bytes a request for 40 gets
        // 10 and not the bytes that follow in the pak.
        const size_t wanted =
            static_cast<size_t>(std::min(count, f->entry.stored_size - f->position));
        auto p = static_cast<char*>(buffer);
        const int64_t base = static_cast<int64_t>(f->entry.data_offset) + f->position;
        while (done < wanted) {
            // pread takes the offset with the call, so files open at the same time share one
            // descriptor without disturbing each other's position.
            ssize_t n = ::pread(pak_.file_handle_, p + done, wanted - done,
                                base + static_cast<int64_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        f->position += static_cast<int32_t>(done);
    }
    pak_.total_read_time += elapsed_ms(start);
    pak_bytes_read.fetch_add(static_cast<int64_t>(done), std::memory_order_relaxed);
    return static_cast<int32_t>(done);
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end. Returns the new
// position or -1.
int32_t TPakVFS::FileSeek(int32_t handle, int32_t offset, int origin) {
    if (raw_handles) {
        if (origin < 0 || origin > 2) return -1;
        off_t r = ::lseek(handle, offset, origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
        return r < 0 || r > pak_size_limit ? -1 : static_cast<int32_t>(r);
    }
    tvfsfile* f = find(handle);
    if (!f) return -1;
    if (f->entry.link) return f->entry.link->vfs().FileSeek(f->nested_handle, offset, origin);
    if (origin < 0 || origin > 2) return -1;
    if (f->os_handle >= 0) {
        off_t r = ::lseek(f->os_handle, offset,
                          origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END);
        return r < 0 || r > pak_size_limit ? -1 : static_cast<int32_t>(r);
    }
    // Summed in 64 bits, so that base plus offset cannot overflow. With 100 stored bytes, -10 from
    // the end gives 90. A target past the end is accepted and reads nothing there; a refused one
    // leaves the position alone.
    int64_t base = origin == 0 ? 0 : origin == 1 ? f->position : f->entry.stored_size;
    int64_t target = base + offset;
    if (target < 0 || target > pak_size_limit) return -1;
    f->position = static_cast<int32_t>(target);
    return f->position;
}

int32_t TPakVFS::FileSize(int32_t handle) {
    if (raw_handles) {
        struct stat st {};
        if (::fstat(handle, &st) != 0 || st.st_size > pak_size_limit) return -1;
        return static_cast<int32_t>(st.st_size);
    }
    tvfsfile* f = find(handle);
    // The stored size and not file_size, because FileRead hands out the stored bytes.
    return f ? f->entry.stored_size : -1;
}

void TPakVFS::FileClose(int32_t handle) {
    if (raw_handles) {
        ::close(handle);
        return;
    }
    auto it = std::find_if(files_.begin(), files_.end(),
                           [handle](const tvfsfile& f) { return f.handle == handle; });
    if (it == files_.end()) return;
    // Moved out first, as erasing destroys the record while its entry and handles are still needed
    // below.
    tvfsfile f = std::move(*it);
    files_.erase(it);
    // Ends the use in the linked pak; UnFindFile below ends the one in this pak.
    if (f.entry.link) f.entry.link->vfs().FileClose(f.nested_handle);
    if (f.os_handle >= 0) ::close(f.os_handle);
    pak_.UnFindFile(&f.entry);
}

// ---- Linking -------------------------------------------------------------------------------

bool AddPakFile(TPak& host, std::string_view name, bool quiet, int32_t filter) {
    // Returns true only when this call linked the pak. A pak linked before just has its count
    // raised, and that gives false, as does one that is not found.
    host.check_thread(name);
    platform::require_plain_relative_name(name, "pak name");
    for (auto& [linked, count] : host.linked_names_) {
        if (!platform::iequals_ascii(linked, name)) continue;
        ++count;
        if (count > 0)
            log_write(kLog, kCrLf + host.label_ + "Link: Increasing reference counter for " +
                                std::string(name) + kCrLf);
        return false;
    }
    log_write(kLog, kCrLf + host.label_ + "Link: Opening " + std::string(name) + kCrLf);

    const std::string file_name = std::string(name) + ".vtp";
    const fs::path& base = platform::program_dir();
    // The order is the priority of the search. "CDCache" must stay at index 2, which is tested
    // below before the cache list is updated.
    std::vector<fs::path> places = {platform::resolve_path(base, "Disk2"), base,
                                    platform::resolve_path(base, "CDCache")};
    if (!full_install) {
        std::string cd = find_cd_root();
        if (!cd.empty()) places.emplace_back(cd);
    }
    fs::path found;
    size_t place = 0;
    for (; place < places.size(); ++place) {
        fs::path candidate = platform::resolve_path(places[place], file_name);
        if (platform::file_exists(candidate)) {
            found = candidate;
            break;
        }
    }
    if (found.empty()) {
        if (!quiet) {
            if (pak_not_found_hook)
                pak_not_found_hook(name);
            else
                platform::show_message_box(
                    platform::ansi_to_wide("Error: Unable to find VTP <" + std::string(name) + ">"),
                    u"VTP Error", platform::BoxKind::error);
        }
        return false;
    }
    if (place == 2) update_cd_cache(name);

    std::string path = found.string();
    path.resize(path.size() - 4);  // the extension; TPak appends it again
    auto pak = std::make_unique<TPak>("newpak in AddPakFile", "", "|" + path);
    std::vector<tpakentry> entries;
    for (const auto& slot : pak->directory_) {
        const std::string& n = slot.entry.name;
        bool take = true;
        // Filters 0, 1 and 2 take a part of the pak: names matched with "missions", names matched
        // with "groundbi", or ".wav" files with "dialogs" or "videos" in their name. Another value
        // takes every entry.
        if (filter == 0) {
            take = text_starts_with("missions", n);
        } else if (filter == 1) {
            take = text_starts_with("groundbi", n);
        } else if (filter == 2) {
            std::string lower = platform::ascii_lower(n);
            take = (lower.find("dialogs") != std::string::npos ||
                    lower.find("videos") != std::string::npos) &&
                   lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".wav") == 0;
        }
        if (!take) continue;
        tpakentry copy = slot.entry;
        // A plain pointer is enough: the host holds the pak in linked_paks_ until UnlinkPakFile
        // has removed these entries.
        copy.link = pak.get();
        entries.push_back(std::move(copy));
    }
    // Being the newest, these entries hide host files of the same name until the pak is unlinked.
    host.add_entries(std::move(entries));
    // linked_names_ and linked_paks_ run in parallel, one index for one pak; UnlinkPakFile and
    // pak_set_owner_thread rely on it, so both must grow together.
    host.linked_names_.emplace_back(std::string(name), 1);
    host.linked_paks_.push_back(std::move(pak));
    return true;
}

void UnlinkPakFile(TPak& host, std::string_view name) {
    host.check_thread(name);
    auto it = std::find_if(host.linked_names_.begin(), host.linked_names_.end(),
                           [&](const auto& item) { return platform::iequals_ascii(item.first, name); });
    if (it == host.linked_names_.end()) return;
    const size_t index = static_cast<size_t>(it - host.linked_names_.begin());
    if (it->second - 1 < 0) throw EPakError("Invalid reference counter for " + std::string(name));
    // A pak linked twice needs two calls: the first takes the count from 2 to 1, the second closes
    // the pak.
    if (it->second - 1 > 0) {
        --it->second;
        log_write(kLog, kCrLf + host.label_ + "Unlink: Decreasing reference counter for " +
                            std::string(name) + kCrLf);
        return;
    }
    TPak* linked = host.linked_paks_[index].get();
    // Refused while a file of the pak is in use; nothing is changed then.
    for (const auto& f : host.open_files_) {
        if (f.link == linked)
            throw EPakError("Cannot unlink pak file \"" + std::string(name) +
                            "\" because one of its files (" + f.name + ") is currently in use");
    }
    log_write(kLog, kCrLf + host.label_ + "Unlink: Closing " + std::string(name) + kCrLf);
    // The entries go before their pak, since their links point to it and erasing it from
    // linked_paks_ destroys it.
    std::erase_if(host.directory_, [linked](const TPak::DirSlot& s) { return s.entry.link == linked; });
    host.linked_names_.erase(it);
    host.linked_paks_.erase(host.linked_paks_.begin() + static_cast<std::ptrdiff_t>(index));
}

void pak_adopt_current_thread(TPak& pak) {
    pak_set_owner_thread(pak, platform::current_thread_id());
}

void pak_set_owner_thread(TPak& pak, uint32_t thread_id) {
    pak.owner_thread = thread_id;
    // Linked paks check the thread in their own lookups, so they have to change hands together
    // with the host.
    for (size_t i = 0; i < pak.linked_names().size(); ++i) pak.linked_pak(i).owner_thread = thread_id;
}

// ---- Process-wide --------------------------------------------------------------------------

void init_pak_module() {
    pak_keystream();
    detect_full_install();
}

void detect_full_install() {
    const fs::path disk2 = platform::program_path("Disk2");
    full_install = std::all_of(campaign_pak_names.begin(), campaign_pak_names.end(),
                               [&](const char* name) {
                                   return platform::file_exists(
                                       platform::resolve_path(disk2, std::string(name) + ".vtp"));
                               });
}

std::string find_cd_root() { return {}; }

void log_pak_shutdown() {
    log_write(kLog, "Total: " + std::to_string(pak_bytes_read.load()) + " bytes read.");
    {
        // Paks on other threads may still come and go. Just the stored text is used, not the
        // pointer to the pak.
        std::lock_guard lock(open_paks_mutex);
        for (const auto& item : open_paks) log_write(kLog, "WARNING: PAK file not closed:" + item.text);
    }
    log_write(kLog, "PPAK shutdown.");
}

// Three forms count: "C:\x", "\\host\x" and "/x". "C:x" and "\x" are taken as relative.
bool is_absolute_path(std::string_view path) {
    if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') return true;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return true;
    return !path.empty() && path[0] == '/';
}

std::string include_trailing_backslash(std::string_view text) {
    std::string out(text);
    // Only a backslash counts as the ending: "a/" becomes "a/\".
    if (out.empty() || out.back() != '\\') out.push_back('\\');
    return out;
}

void pak_force_directories(std::string_view path) {
    if (path.empty()) throw EInOutError("ForceDirectories failed");
    // One or two characters, such as "C:", are accepted without making a folder.
    if (path.size() < 3) return;
    platform::create_folders(pak_native_path(path));
}

fs::path pak_native_path(std::string_view path) {
    // Only a leading slash marks a full native path; other forms, a drive letter included, go to
    // program_path.
    if (!path.empty() && path[0] == '/') return platform::resolve_path("/", path);
    return platform::program_path(path);
}

std::string resolve_pak_language_path(TPak& pak, std::string_view name,
                                      std::string_view language_folder,
                                      std::string_view fallback_language_folder) {
    // Looks for a copy in a language folder beside the file: folder "text\", language "de" and
    // file "a.txt" give "text\de\a.txt". The fallback language is tried next, then the plain name
    // is taken.
    const std::string folder(platform::data_name_folder(name));
    const std::string file(platform::data_name_file(name));
    if (!language_folder.empty()) {
        std::string candidate = folder + std::string(language_folder) + "\\" + file;
        if (pak.vfs().FileExists(candidate)) return candidate;
    }
    // Equal languages would ask for the same name twice.
    if (!fallback_language_folder.empty() && fallback_language_folder != language_folder) {
        std::string candidate = folder + std::string(fallback_language_folder) + "\\" + file;
        if (pak.vfs().FileExists(candidate)) return candidate;
    }
    // Not checked for existence; a missing file shows when the caller opens it.
    return std::string(name);
}

std::string resolve_pak_language_path(TPak& pak, std::string_view name) {
    return resolve_pak_language_path(pak, name, language_folder, fallback_language_folder);
}

}  // namespace vnta
