// Writing pak files: TPak::Build from a folder or the build lists, and TPak::SaveCopy.
//
// Both write into a temporary file beside the target and rename it over the target only when
// every write succeeded, so a failed build or copy leaves the old file as it was (and a new one
// absent). Folder listings are sorted, so the same folder gives the same pak.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "base/log_channels.hpp"
#include "base/pak.hpp"
#include "base/wav_file.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kLog = log_channel_used_files;
constexpr int kMaxRetries = 10;  // Retry answers in a row before the build is abandoned

// Appends to a new file; remembers any failed write instead of throwing.
class PakWriter {
public:
    // Closes an unfinished file but leaves it on the disk; removing it is the work of discard() or
    // of a TempFile.
    ~PakWriter() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool create(const fs::path& path) {
        // With O_EXCL the call fails when the name already exists, so an existing file is not
        // overwritten or shared. A later attempt under the same name therefore needs discard()
        // first.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        return fd_ >= 0;
    }
    void write(const void* data, size_t count) {
        auto p = static_cast<const char*>(data);
        // One call may take fewer bytes than asked, so the loop goes on with the rest. After a
        // failure all later writes do nothing, which lets a caller write a whole series and look
        // at failed() or finish() once. The offset counts only bytes that really went out.
        while (count > 0 && !failed_) {
            ssize_t n = ::write(fd_, p, count);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed_ = true;
                break;
            }
            p += n;
            count -= static_cast<size_t>(n);
            offset_ += n;
        }
    }
    void write(std::string_view data) { write(data.data(), data.size()); }
    // Copies `count` bytes at `offset` of another file; false when the source falls short.
    bool copy_from(int source, int64_t offset, int64_t count) {
        // The buffer is capped at 1 MiB, so copying a large pak does not load it whole. A count of
        // 2,621,440 goes in pieces of 1,048,576, 1,048,576 and 524,288 bytes when each read is
        // filled.
        std::string buffer(static_cast<size_t>(std::min<int64_t>(count, 1 << 20)), '\0');
        while (count > 0 && !failed_) {
            size_t chunk = static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(buffer.size())));
            ssize_t n = ::pread(source, buffer.data(), chunk, offset);
            if (n < 0 && errno == EINTR) continue;
            // Zero means the source ended before `count` bytes were read, which is as much a
            // failure here as a read error.
            if (n <= 0) return false;
            write(buffer.data(), static_cast<size_t>(n));
            offset += n;
            count -= n;
        }
        // A failed write also ends the loop and arrives here, so callers must look at failed() as
        // well as at this result.
        return true;
    }
    // Closes and removes the file.
    void discard(const fs::path& path) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        ::unlink(path.c_str());
    }
    // Flushes to the disk and closes; false on failure.
    bool finish() {
        // The data must reach the disk before the caller renames the file over the target.
        // Otherwise a crash could leave the target's name on a file whose contents were lost.
        bool ok = !failed_ && ::fdatasync(fd_) == 0;
        // The close stands first in the condition so that it runs even when the flush failed. Its
        // own error counts too, as some file systems report a failed write only here.
        ok = ::close(fd_) == 0 && ok;
        fd_ = -1;
        return ok;
    }
    bool failed() const { return failed_; }
    int64_t offset() const { return offset_; }

private:
    int fd_ = -1;
    bool failed_ = false;
    int64_t offset_ = 0;
};

// Removes a temporary file unless it was kept.
struct TempFile {
    fs::path path;
    bool keep = false;
    ~TempFile() {
        if (!keep && !path.empty()) ::unlink(path.c_str());
    }
};

fs::path temp_path_for(const fs::path& target) {
    // The process id keeps two programs apart and the counter keeps two calls in one program
    // apart. In process 812 the first temporary name for "a.vtp" is "a.vtp.tmp812_0". Staying in
    // the target's folder keeps the rename within one file system, where it replaces the target in
    // one step.
    static std::atomic<unsigned> counter{0};
    fs::path p = target;
    p += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    return p;
}

bool same_path(const std::string& a, const fs::path& b) {
    return platform::iequals_ascii(a, b.string());
}

bool has_wav_extension(std::string_view path) {
    // The length test comes first because size() - 4 would wrap around for a shorter path. Case is
    // ignored, so "A.WAV" passes.
    return path.size() >= 4 && platform::iequals_ascii(path.substr(path.size() - 4), ".wav");
}

// One run of TPak::Build.
struct BuildRun {
    TPak& pak;
    PakWriter& out;
    const fs::path& temp;
    std::string& loose_folder;  // the pak's loose folder, switched per build list item
    // The pointers lead into the entry list of the old directory held by Build, which must stay
    // alive and unchanged during the run. Where two old names differ only in case, the later one
    // wins.
    std::map<std::string, const tpakentry*> old_by_name;  // lower-cased name -> old entry
    // In the order the sources were visited, which becomes the order of the written directory.
    std::vector<tpakentry> entries;
    // Ends the run early: after a failed write, or in a dry run once the answer is known.
    bool abandoned = false;
    // A check before an update: nothing is written; `needs_write` tells whether a file must be
    // packed anew (the run stops at the first).
    bool dry_run = false;
    bool needs_write = false;

    void skip(const std::string& path, std::string_view why) {
        pak.build_skipped.push_back(path + ": " + std::string(why));
    }

    void add_folder(const fs::path& folder);
    void add_file(const fs::path& path, uint64_t size, std::time_t mtime);
};

void BuildRun::add_folder(const fs::path& folder) {
    if (abandoned) return;
    if (folder.string().find('^') != std::string::npos) {
        skip(folder.string(), "folder path holds \"^\"");
        return;
    }
    // Sub folders are put aside until the files of this folder are done. A listing of a, b/, c
    // gives a, c and then the contents of b/. same_entries compares by position, so changing this
    // order would make an unchanged pak look changed.
    std::vector<fs::path> sub_folders;
    for (const auto& item : platform::list_folder(folder)) {
        fs::path path = folder / item.name;
        if (item.is_folder) {
            std::error_code ec;
            // A linked folder could lead back up the tree: never followed.
            if (fs::is_symlink(fs::symlink_status(path, ec)))
                skip(path.string(), "linked folder");
            else
                sub_folders.push_back(std::move(path));
        } else {
            add_file(path, item.size, item.mtime);
        }
        if (abandoned) return;
    }
    for (const auto& sub : sub_folders) add_folder(sub);
}

void BuildRun::add_file(const fs::path& path, uint64_t size, std::time_t mtime) {
    const std::string path_text = path.string();
    // The pak being built and its temporary file may lie inside the folder being packed; without
    // this the pak would take itself in.
    if (same_path(path_text, pak.pak_path()) || path == temp) return;
    const std::string name = pak.RelativeName(path_text);
    const uint32_t date_time = platform::dos_date_time(mtime);

    auto old = old_by_name.find(platform::ascii_lower(name));
    // Same size and same DOS time count as unchanged; the contents are not compared. An edit that
    // keeps both therefore keeps the old data.
    if (old != old_by_name.end() && static_cast<uint64_t>(old->second->file_size) == size &&
        old->second->date_time == date_time) {
        // The old entry is taken whole, with its old offset and the old spelling of its name. The
        // offset stays right because Build copies the old data area to the same place in the new
        // file.
        entries.push_back(*old->second);
        return;
    }
    if (abandoned) return;
    if (path_text.find('^') != std::string::npos) return skip(path_text, "path holds \"^\"");
    if (name.size() > pak_name_max) return skip(path_text, "name longer than 127 bytes");
    if (size > static_cast<uint64_t>(pak_size_limit)) return skip(path_text, "file too large");
    if (dry_run) {
        // One file that needs packing settles the question, so `abandoned` is set merely to stop
        // the walk. The file has not been opened yet, so one that later turns out unreadable also
        // leads to a real run.
        needs_write = true;
        abandoned = true;
        return;
    }

    // O_NONBLOCK keeps the open from hanging if the path has become a pipe since it was listed.
    // The fstat below then turns away whatever is not a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return skip(path_text, std::string("cannot open: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return skip(path_text, "not a regular file");
    }
    // Exactly the listed size is read. A file that grew meanwhile is packed up to that size, and
    // one that shrank ends the build with an exception.
    std::string source(static_cast<size_t>(size), '\0');
    size_t done = 0;
    while (done < source.size()) {
        ssize_t n = ::read(fd, source.data() + done, source.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done < source.size())
        throw EPakError("Assertion failed: " + path_text + " is shorter than listed");

    uint8_t kind;
    std::string stored;
    // A .wav that cannot be converted is stored as it is, neither compressed nor scrambled. A
    // converted one has a stored_size of its own, while file_size stays the size of the source,
    // which the next update compares.
    if (has_wav_extension(path_text) && pak_convert_wav(source, path_text, stored)) {
        kind = pak_kind_sound;
    } else if (has_wav_extension(path_text)) {
        kind = pak_kind_stored;
        stored = std::move(source);
    } else {
        kind = !pak.no_compression ? pak_kind_compressed
               : !pak.no_scramble  ? pak_kind_scrambled
                                   : pak_kind_stored;
        stored = pak_encode_entry_data(kind, source);
    }
    // Tested before anything is written, in 64 bits, so that the offset and size narrowed to 32
    // bits below stay within pak_size_limit.
    if (out.offset() + static_cast<int64_t>(stored.size()) > pak_size_limit)
        throw EPakError("Pak file too large: " + pak.pak_path().string());

    const int64_t offset = out.offset();
    out.write(stored);
    if (out.failed()) {
        show_warning(true, "Disk full, cannot add " + path_text + " to " + pak.pak_path().string() +
                               "\r\n" + "The VTP file has been left unchanged. ");
        abandoned = true;
        return;
    }
    tpakentry e;
    e.marker = pak_entry_marker;
    e.kind = kind;
    e.name = name;
    e.date_time = date_time;
    e.stored_size = static_cast<int32_t>(stored.size());
    e.file_size = static_cast<int32_t>(size);
    e.data_offset = static_cast<int32_t>(offset);
    entries.push_back(std::move(e));
}

fs::path folder_path(std::string_view folder) {
    // Normalizing works on the text alone: "/a/../b" becomes "/b" without a look at the disk or at
    // links.
    return fs::absolute(pak_native_path(folder)).lexically_normal();
}

std::string folder_text(std::string_view folder) {
    std::string text = folder_path(folder).string();
    if (text.empty() || text.back() != '/') text.push_back('/');
    return text;
}

// Adds the pak's sources: its loose folder, or the build lists (each item relative to its base).
void add_sources(BuildRun& run, bool build_lists, std::string& loose_folder) {
    if (build_lists) {
        // The destructor runs on every way out, exceptions included, so the base of the last list
        // item does not stay behind in the pak.
        struct Restore {
            std::string& folder;
            ~Restore() { folder = "A:\\"; }
        } restore{loose_folder};
        for (size_t i = 0; i < build_folder_list.size() && !run.abandoned; ++i) {
            // The base must be set before the item is added, because names are made while the
            // files are visited. An item without a matching base gets an empty one.
            loose_folder = i < build_folder_base_list.size() ? folder_text(build_folder_base_list[i])
                                                             : std::string();
            run.add_folder(folder_path(build_folder_list[i]));
        }
        for (size_t j = 0; j < build_file_list.size() && !run.abandoned; ++j) {
            loose_folder = j < build_file_base_list.size() ? folder_text(build_file_base_list[j])
                                                           : std::string();
            fs::path file = folder_path(build_file_list[j]);
            struct stat st {};
            // A listed file that is missing or is not a regular file is passed over without a line
            // in build_skipped.
            if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                run.add_file(file, static_cast<uint64_t>(st.st_size), st.st_mtime);
        }
    } else if (!loose_folder.empty()) {
        run.add_folder(fs::path(loose_folder));
    }
}

bool same_entries(const std::vector<tpakentry>& a, const std::vector<tpakentry>& b) {
    // The form with both end iterators also gives false for lists of different length. That is how
    // a deleted file is noticed: nothing needs packing, yet the check holds one entry less than
    // the old directory.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const tpakentry& x, const tpakentry& y) {
        return x.name == y.name && x.kind == y.kind && x.date_time == y.date_time &&
               x.stored_size == y.stored_size && x.file_size == y.file_size &&
               x.data_offset == y.data_offset;
    });
}

}  // namespace

bool TPak::Build(bool update) {
    build_skipped.clear();
    // Logs from its destructor, so the skipped files are reported whichever return or exception
    // ends the build.
    struct LogSkipped {
        const NameList& items;
        ~LogSkipped() {
            for (const auto& item : items) log_write(kLog, "Not packed: " + item);
        }
    } log_skipped{build_skipped};
    if (!has_pak_file_) return false;
    // The old directory: its entries keep their data when their file is unchanged.
    PakDirectory old;
    bool have_old = false;
    if (update) {
        int fd = ::open(pak_path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // A damaged directory leaves have_old false, and the update goes on as a full build
            // from the sources.
            try {
                old = read_pak_directory(fd, pak_path_.string());
                have_old = true;
                extra = old.extra;
            } catch (const EPakError& e) {
                log_write(kLog, std::string("Rebuilding damaged pak: ") + e.what());
            }
            ::close(fd);
        }
    }

    const fs::path temp = temp_path_for(pak_path_);
    PakWriter out;

    // An update that would keep every entry as it is writes nothing.
    if (have_old) {
        // The dry run gets `out` before any file is created; add_file returns ahead of the first
        // write in that mode.
        BuildRun check{*this, out, temp, loose_folder_, {}, {}, false, true, false};
        for (const auto& e : old.entries) check.old_by_name[platform::ascii_lower(e.name)] = &e;
        add_sources(check, build_lists_, loose_folder_);
        if (!check.needs_write && same_entries(check.entries, old.entries)) return true;
        // The real run visits the sources again and would list each skipped file a second time.
        build_skipped.clear();
    }

    int source = -1;
    for (int retries = 0;;) {
        if (pak_path_.has_parent_path()) {
            // A failure here is not reported by itself; create() below then fails too and the
            // question is asked.
            try {
                platform::create_folders(pak_path_.parent_path());
            } catch (const EInOutError&) {
            }
        }
        if (out.create(temp)) {
            if (!have_old) break;
            source = ::open(pak_path_.c_str(), O_RDONLY | O_CLOEXEC);
            if (source >= 0) break;
            // The temporary file must go before the next attempt, as create() refuses an existing
            // name.
            out.discard(temp);
        }
        int answer = platform::ask_query(
            platform::ansi_to_wide("Unable to create file:\"" + pak_path_.string() +
                                   "\", file may be in use or drive is write protected..."),
            u"Problem", {u"Abort", u"Retry", u"Ignore"}, 1);
        if (answer == 0) platform::exit_process(0);  // Abort: the user ends the program
        // The count rises with each Retry, so the tenth one returns false after ten attempts.
        // Ignore returns at once.
        if (answer != 1 || ++retries >= kMaxRetries) return false;
    }
    // Declared only now that the file is ours; every return or exception from here on removes it.
    TempFile temp_file{temp};

    BuildRun run{*this, out, temp, loose_folder_, {}, {}, false};
    if (have_old) {
        // Copies everything before the old directory, so each old offset stays valid and new data
        // starts where that directory began. Data of replaced or deleted files stays in the pak as
        // unused bytes.
        bool copied = out.copy_from(source, 0, old.directory_offset);
        ::close(source);
        if (!copied || out.failed()) return false;
        for (const auto& e : old.entries) run.old_by_name[platform::ascii_lower(e.name)] = &e;
    }

    add_sources(run, build_lists_, loose_folder_);
    if (run.abandoned || out.failed()) return false;

    std::vector<const tpakentry*> pointers;
    pointers.reserve(run.entries.size());
    // Pointers are taken only after the list is complete, since a growing vector would move its
    // entries.
    for (const auto& e : run.entries) pointers.push_back(&e);
    out.write(pak_directory_bytes(pointers, extra));
    if (!out.finish()) return false;
    if (::rename(temp.c_str(), pak_path_.c_str()) != 0) return false;
    // Set after the rename, when the temporary name no longer exists and there is nothing to
    // remove.
    temp_file.keep = true;
    return true;
}

bool TPak::SaveCopy(const fs::path& target) {
    const fs::path temp = temp_path_for(target);
    PakWriter out;
    if (!out.create(temp)) return false;
    TempFile temp_file{temp};

    // One descriptor for each pak the entries come from, opened on first use and shared by all its
    // entries.
    std::map<const TPak*, int> sources;
    struct CloseSources {
        std::map<const TPak*, int>& fds;
        ~CloseSources() {
            for (auto& [pak, fd] : fds)
                if (fd >= 0) ::close(fd);
        }
    } closer{sources};

    std::vector<tpakentry> entries;
    entries.reserve(directory_.size());
    // Only the data of listed entries is copied, one after another, so a copy drops the unused
    // bytes that updates leave behind.
    for (const auto& slot : directory_) {
        tpakentry e = slot.entry;
        const int64_t offset = out.offset();
        if (offset + e.stored_size > pak_size_limit) return false;
        if (e.marker == 0) {
            // A loose file looked up by path: stored as it is.
            auto data = platform::read_file(LocalPath(e.name));
            // The entry was made when the file was looked up; if the size has changed since, the
            // copy fails instead of storing sizes that disagree.
            if (!data || data->size() != static_cast<size_t>(e.stored_size)) return false;
            out.write(*data);
            e.marker = pak_entry_marker;
            e.kind = pak_kind_stored;
        } else {
            const TPak* holder = e.link ? e.link : this;
            // The -1 goes into the map before the open, so the closing destructor finds a valid
            // value even when the open fails.
            auto [it, inserted] = sources.emplace(holder, -1);
            if (inserted) it->second = ::open(holder->pak_path_.c_str(), O_RDONLY | O_CLOEXEC);
            if (it->second < 0 || !out.copy_from(it->second, e.data_offset, e.stored_size))
                return false;
        }
        if (out.failed()) return false;
        // The entry now describes the new file: its own offset, and no link, since the data no
        // longer lives in another pak.
        e.data_offset = static_cast<int32_t>(offset);
        e.link = nullptr;
        entries.push_back(std::move(e));
    }
    std::vector<const tpakentry*> pointers;
    pointers.reserve(entries.size());
    for (const auto& e : entries) pointers.push_back(&e);
    out.write(pak_directory_bytes(pointers, extra));
    if (!out.finish()) return false;
    if (::rename(temp.c_str(), target.c_str()) != 0) return false;
    temp_file.keep = true;
    return true;
}

}  // namespace vnta
