#pragma once
// Whole-file reads, atomic writes, buffered output files and sorted folder listings.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vnta::platform {

namespace fs = std::filesystem;

// The whole file, or nothing when it does not exist (or is a folder). Other failures, and a path
// that is no regular file (a device, a FIFO, a socket), throw EInOutError.
std::optional<std::string> read_file(const fs::path& path);

// Writes the file through a temporary file in the same folder and a rename, so readers see the old
// or the new contents, never a part. Creates missing folders. Throws EInOutError.
void write_file_atomic(const fs::path& path, std::string_view data);

// Writes all bytes to an open descriptor (retrying short writes); EInOutError names `path`.
void write_all_to_fd(int fd, std::string_view data, const fs::path& path);

bool file_exists(const fs::path& path);     // a regular file
bool folder_exists(const fs::path& path);   // a directory
void create_folders(const fs::path& path);  // throws EInOutError

// File attributes as the game's data speaks of them.
enum : uint32_t {
    attr_read_only = 0x01,
    attr_hidden = 0x02,
    attr_system = 0x04,
    attr_volume_id = 0x08,
    attr_directory = 0x10,
    attr_archive = 0x20,
};

struct DirEntry {
    std::string name;      // file name as on disk
    bool is_folder = false;
    uint64_t size = 0;
    std::time_t mtime = 0;  // seconds since the epoch
    uint32_t attributes = 0;
};

// The items of a folder ("." and ".." left out), sorted by name in byte order. A folder that does
// not exist gives an empty list.
std::vector<DirEntry> list_folder(const fs::path& folder);

// Local time packed as a DOS date-time: date in the high word, time (2-second steps) in the low.
uint32_t dos_date_time(std::time_t t);

// Windows-style wildcard match without regard to ASCII case: '*' any run, '?' one character,
// and "*.*" matches every name.
bool wildcard_match(std::string_view pattern, std::string_view name);

// A buffered binary output file. Every failure throws EInOutError naming the file.
class OutFile {
public:
    OutFile() = default;
    explicit OutFile(const fs::path& path);  // creates or truncates
    ~OutFile();
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    void open(const fs::path& path);
    // Writes into a new temporary file beside `path`; close() puts it in the place of `path` by a
    // rename, so that readers see the old or the whole new file. A file that is discarded, or
    // destroyed while still open (an error left the writer), leaves the old file as it was.
    void open_replacing(const fs::path& path);
    bool is_open() const { return file_ != nullptr; }
    // Writes up to `count` bytes and returns how many were written.
    size_t write_some(const void* data, size_t count);
    void write(const void* data, size_t count);  // all or EInOutError
    void write(std::string_view text) { write(text.data(), text.size()); }
    void close();
    // Closes without keeping what was written: a replacing file's temporary file is removed (the
    // old file stays); a plain file keeps what reached it.
    void discard();
    const fs::path& path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    fs::path path_;
    fs::path temporary_;  // the replacing file's temporary name; empty for a plain file
};

}  // namespace vnta::platform
