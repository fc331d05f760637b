/*
 * Reads, writes and lists files on POSIX calls, turning most failures into EInOutError through
 * io_error. The two replacing writers, write_file_atomic and OutFile after open_replacing, follow
 * the same path: a temporary name beside the target, the data, fsync, then a rename over the
 * target. An OutFile must be closed explicitly to keep a replacement, since its destructor goes
 * through discard. Folder listings and the existence checks report trouble by leaving items out or
 * answering false instead of throwing.
 */
#include "platform/files.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error.hpp"
#include "platform/text_encoding.hpp"

namespace vnta::platform {

namespace {
// Takes the error number as an argument because clean-up calls such as close and unlink may change
// errno before the throw; callers save it first.
[[noreturn]] void io_error(const std::string& what, const fs::path& path, int err) {
    throw EInOutError(what + " \"" + path.string() + "\": " + std::strerror(err));
}
}  // namespace

std::optional<std::string> read_file(const fs::path& path) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; only regular files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        io_error("Cannot open", path, errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        io_error("Cannot read", path, err);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EInOutError("Cannot read \"" + path.string() + "\": not a regular file");
    }
    std::string data;
    // The size from fstat is only a first guess, since the file may grow or shrink while it is
    // read; the loop runs to the real end.
    data.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    for (;;) {
        // Growing a full buffer keeps the requested count above zero, so a read of 0 can only mean
        // the end. A 100-byte file fills 100 bytes, grows to 65,636, reads 0 and is cut back to
        // 100.
        if (done == data.size()) data.resize(data.size() + 65536);
        ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            io_error("Cannot read", path, err);
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    data.resize(done);
    return data;
}

namespace {
// A temporary name beside `path` that no other writer of this process or another uses.
fs::path temporary_name(const fs::path& path) {
    // The process id separates processes and the counter separates calls within one, atomically
    // across threads: "a.dat" in process 1234 gives "a.dat.tmp1234_0", then "a.dat.tmp1234_1".
    // Staying in the target's folder keeps the later rename on one file system.
    static std::atomic<unsigned> counter{0};
    fs::path tmp = path;
    tmp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    return tmp;
}
}  // namespace

void write_file_atomic(const fs::path& path, std::string_view data) {
    if (path.has_parent_path()) create_folders(path.parent_path());
    const fs::path tmp = temporary_name(path);
    // O_EXCL makes the call fail if the name already exists, so a leftover file is never
    // overwritten.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) io_error("Cannot create", tmp, errno);
    try {
        write_all_to_fd(fd, data, tmp);
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        io_error("Cannot write", tmp, err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        io_error("Cannot replace", path, err);
    }
}

void write_all_to_fd(int fd, std::string_view data, const fs::path& path) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            io_error("Cannot write", path, errno);
        }
        done += static_cast<size_t>(n);
    }
}

bool file_exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool folder_exists(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

void create_folders(const fs::path& path) {
    if (path.empty()) return;
    std::error_code ec;
    fs::create_directories(path, ec);
    // An error is ignored when the folder is there after all, for instance because another process
    // made it in the meantime.
    if (ec && !folder_exists(path)) io_error("Cannot create folder", path, ec.value());
}

std::vector<DirEntry> list_folder(const fs::path& folder) {
    std::vector<DirEntry> items;
    std::error_code ec;
    // A folder that cannot be opened skips the loop, and an error while advancing ends it with the
    // items gathered so far.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        DirEntry e;
        e.name = it->path().filename().string();
        struct stat st {};
        if (::stat(it->path().c_str(), &st) != 0) continue;  // dangling link or raced delete
        e.is_folder = S_ISDIR(st.st_mode);
        e.size = e.is_folder ? 0 : static_cast<uint64_t>(st.st_size);
        e.mtime = st.st_mtime;
        // Attributes are derived from the Unix entry: a writable folder named ".cfg" gets 0x10 |
        // 0x02 = 0x12.
        e.attributes = e.is_folder ? attr_directory : attr_archive;
        if (!e.name.empty() && e.name[0] == '.') e.attributes |= attr_hidden;
        if (::access(it->path().c_str(), W_OK) != 0) e.attributes |= attr_read_only;
        items.push_back(std::move(e));
    }
    std::sort(items.begin(), items.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return items;
}

uint32_t dos_date_time(std::time_t t) {
    std::tm tm {};
    localtime_r(&t, &tm);
    // The year has seven bits counted from 1980, hence the clamp; month, day and time stay as they
    // are. 2024-03-15 13:45:31 packs to date 0x586F and time 0x6DAF, with 31 seconds stored as 15.
    int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
    uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    uint32_t time = static_cast<uint32_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    return (date << 16) | time;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || pattern == "*") return true;
    // Iterative match with one backtrack point per '*'.
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || ascii_lower(pattern[p]) == ascii_lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for an empty run, and mark remembers where in the name that
            // run ends.
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // For "a*c" and "abcbc" the first "c" matches too early, so the run grows until the
            // final "c" ends both. Earlier stars need no retry.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

OutFile::OutFile(const fs::path& path) { open(path); }

OutFile::~OutFile() { discard(); }

void OutFile::open(const fs::path& path) {
    // A file still open is finished first, which for a replacing file means its rename; if that
    // throws, the new file is not opened.
    if (file_) close();
    path_ = path;
    temporary_.clear();
    file_ = std::fopen(path.c_str(), "wbe");
    if (!file_) io_error("Cannot create", path, errno);
}

// Unlike write_file_atomic, this does not create missing folders.
void OutFile::open_replacing(const fs::path& path) {
    if (file_) close();
    path_ = path;
    temporary_ = temporary_name(path);
    file_ = std::fopen(temporary_.c_str(), "wbxe");  // created new, never an existing file
    if (!file_) {
        const int err = errno;
        temporary_.clear();
        io_error("Cannot create", path, err);
    }
}

size_t OutFile::write_some(const void* data, size_t count) {
    if (!file_) throw EInOutError("File not open for writing");
    return std::fwrite(data, 1, count, file_);
}

// Success means that stdio took the bytes; a full disk may show only when close flushes them.
void OutFile::write(const void* data, size_t count) {
    if (write_some(data, count) != count) io_error("Cannot write", path_, errno ? errno : EIO);
}

void OutFile::close() {
    if (!file_) return;
    std::FILE* f = file_;
    // Cleared before anything can throw, so that the destructor does not close the same stream
    // again.
    file_ = nullptr;
    if (temporary_.empty()) {
        if (std::fclose(f) != 0) io_error("Cannot close", path_, errno);
        return;
    }
    const fs::path tmp = std::exchange(temporary_, fs::path());
    const bool written = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
    // Saved because fclose may overwrite errno. The next condition calls fclose first, so the
    // stream is released even when the flush or fsync failed.
    const int write_error = errno;
    if (std::fclose(f) != 0 || !written) {
        const int err = written ? errno : write_error;
        ::unlink(tmp.c_str());
        io_error("Cannot write", path_, err ? err : EIO);
    }
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        io_error("Cannot replace", path_, err);
    }
}

// Reports no failure, which suits the destructor. For a plain file fclose still flushes the
// buffer, but a caller who must know whether that worked has to call close.
void OutFile::discard() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) ::unlink(std::exchange(temporary_, fs::path()).c_str());
}

}  // namespace vnta::platform
