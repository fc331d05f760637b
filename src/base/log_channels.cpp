#include "base/log_channels.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

std::atomic<bool> log_switch{false};
std::atomic<bool> log_flush_every_line{false};
std::atomic<int32_t> local_player_number{0};

namespace {

enum class Written { with_log, always, never, reserved };

struct ChannelInfo {
    const char* name;     // the part of the file name after "LOG_" + computer name + "_"
    Written written;
    bool at_once;         // every line goes to the file at once
    bool player_suffix;   // "_" + local player number + "_.txt" follows the name
};

constexpr std::array<ChannelInfo, log_channel_count + 1> channel_table{{
    {"", Written::never, false, false},  // no channel 0
    {"UsedFiles.txt", Written::with_log, true, false},
    {"DX.txt", Written::with_log, true, false},
    {"TickStats.txt", Written::never, false, false},
    {"Engine.txt", Written::with_log, false, false},
    {"Multi.txt", Written::never, false, false},
    {"Multi1.txt", Written::never, false, false},
    {"Multi2.txt", Written::with_log, false, true},
    {"Micro.txt", Written::never, false, false},
    {"prmem.txt", Written::with_log, false, false},
    {"", Written::reserved, false, false},
    {"zuve.txt", Written::always, false, true},
    {"times.txt", Written::with_log, false, false},
    {"grerror.txt", Written::with_log, false, false},
    {"", Written::reserved, false, false},
    {"", Written::reserved, false, false},
    {"Crash.txt", Written::always, true, false},
}};

enum class FileState { none, open, failed };

struct Channel {
    FileState state = FileState::none;
    int fd = -1;
    std::string buffer;
};

struct LogState {
    std::mutex mutex;
    bool initialized = false;
    bool exit_flush_registered = false;
    std::filesystem::path folder;
    std::string computer;
    std::array<Channel, log_channel_count + 1> channels;
};

// Never destroyed, so that threads still logging while the process ends find it intact.
LogState& log_state() {
    static LogState* state = new LogState;
    return *state;
}

std::string read_computer_name() {
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) buf[0] = '\0';
    std::string name(buf, ::strnlen(buf, 250));
    // The name becomes part of file names: keep it to one plain file-name component.
    for (char& c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) c = '_';
    if (name.empty() || name == "." || name == "..") name = "unknown";
    return name;
}

std::filesystem::path channel_path(const LogState& s, uint8_t channel) {
    const ChannelInfo& info = channel_table[channel];
    if (info.written == Written::never || info.written == Written::reserved) return {};
    std::string file = "LOG_" + s.computer + "_" + info.name;
    if (info.player_suffix) file += "_" + std::to_string(local_player_number.load()) + "_.txt";
    return s.folder / file;
}

void write_all(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // swallowed: logging never fails its caller
        }
        done += static_cast<size_t>(n);
    }
}

void write_buffer_locked(Channel& ch) {
    if (ch.state == FileState::open && !ch.buffer.empty()) write_all(ch.fd, ch.buffer);
    ch.buffer.clear();
}

void close_all_locked(LogState& s) {
    for (Channel& ch : s.channels) {
        write_buffer_locked(ch);
        if (ch.fd >= 0) ::close(ch.fd);
        ch = Channel{};
    }
}

void init_locked(LogState& s) {
    close_all_locked(s);
    s.computer = read_computer_name();
    s.folder = platform::program_path("debug");
    for (uint8_t c = 1; c <= log_channel_count; ++c) {
        Written w = channel_table[c].written;
        if (w == Written::never || w == Written::reserved) s.channels[c].state = FileState::failed;
    }
    s.initialized = true;
    if (!s.exit_flush_registered) {
        s.exit_flush_registered = true;
        std::atexit(log_flush_all);
    }
}

// Opens a log file emptied for this program. The file stays locked while the program runs; a
// second program on the same program folder finds it locked and writes its own file, named with
// its process number, so neither empties nor mixes the other's log.
int open_own_log(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return ::ftruncate(fd, 0) == 0 ? fd : (::close(fd), -1);
    const bool held_by_another = errno == EWOULDBLOCK;
    ::close(fd);
    if (!held_by_another) return -1;
    std::filesystem::path own = path;
    own.replace_extension();
    own += "_" + std::to_string(::getpid()) + ".txt";
    fd = ::open(own.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

void open_locked(LogState& s, uint8_t channel) {
    Channel& ch = s.channels[channel];
    std::filesystem::path path = channel_path(s, channel);
    // The folder is made with the first file written into it: a run that logs nothing leaves
    // no empty "debug" behind.
    if (!path.empty()) {
        try {
            platform::create_folders(s.folder);
        } catch (...) {
            // A folder that cannot be made leaves the channel to fail below.
        }
    }
    int fd = path.empty() ? -1 : open_own_log(path);
    if (fd < 0) {
        ch.state = FileState::failed;
        return;
    }
    ch.fd = fd;
    ch.state = FileState::open;
}

}  // namespace

void log_init() {
    LogState& s = log_state();
    std::lock_guard lock(s.mutex);
    try {
        init_locked(s);
    } catch (...) {
    }
}

void log_write(uint8_t channel, std::string_view text, bool flush_now) {
    if (channel == 0 || channel > log_channel_count) return;
    const ChannelInfo& info = channel_table[channel];
    if (info.written == Written::never) return;
    if (info.written != Written::always && !log_switch.load(std::memory_order_relaxed)) return;
    LogState& s = log_state();
    std::lock_guard lock(s.mutex);
    try {
        if (!s.initialized) init_locked(s);
        Channel& ch = s.channels[channel];
        if (ch.state == FileState::none) open_locked(s, channel);
        if (ch.state != FileState::open) return;
        ch.buffer.append(text);
        ch.buffer.append("\r\n");
        if (info.at_once || ch.buffer.size() > log_buffer_limit || flush_now ||
            log_flush_every_line.load(std::memory_order_relaxed))
            write_buffer_locked(ch);
    } catch (...) {
        // Out of memory while buffering: the line is lost, the caller goes on.
    }
}

void log_dx_result(int32_t code, std::string_view text) {
    std::string line(text);
    if (code == 0) {
        line += " OK.";
    } else if (code != -1) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X", static_cast<uint32_t>(code));
        // The number of the error within the display facility (0x8876xxxx).
        int64_t within = static_cast<int64_t>(static_cast<uint32_t>(code)) - 0x88760000LL;
        line += hex;
        line += ' ';
        line += std::to_string(within);
    }
    log_write(log_channel_dx, line);
}

void log_flush_all() {
    LogState& s = log_state();
    std::lock_guard lock(s.mutex);
    // As a flush-now write of an empty line on every channel with pending text: the empty line
    // follows the pending text in the file.
    for (Channel& ch : s.channels) {
        if (ch.buffer.empty()) continue;
        try {
            ch.buffer.append("\r\n");
        } catch (...) {
        }
        write_buffer_locked(ch);
    }
}

std::filesystem::path log_folder() {
    LogState& s = log_state();
    std::lock_guard lock(s.mutex);
    if (!s.initialized) init_locked(s);
    return s.folder;
}

std::string log_computer_name() {
    LogState& s = log_state();
    std::lock_guard lock(s.mutex);
    if (!s.initialized) init_locked(s);
    return s.computer;
}

std::filesystem::path log_file_path(uint8_t channel) {
    if (channel == 0 || channel > log_channel_count) return {};
    LogState& s = log_state();
    std::lock_guard lock(s.mutex);
    if (!s.initialized) init_locked(s);
    return channel_path(s, channel);
}

void fatal_exit(std::string_view text, int exit_code) {
    log_flush_all();
    platform::show_message_box(platform::ansi_to_wide(text), u"Fatal Application Exit",
                               platform::BoxKind::error);
    platform::exit_process(exit_code);
}

bool show_warning(bool show, std::string_view text) {
    if (show) {
        std::string message = "WARNING: ";
        message += text;
        platform::show_message_box(platform::ansi_to_wide(message), u"Warning",
                                   platform::BoxKind::warning);
    }
    return show;
}

void memory_tracking_pause() {}
void memory_tracking_resume() {}
void dump_memory_allocations() {}

void TObjLog::Add(const void* object) {
    if (std::find(objects_.begin(), objects_.end(), object) != objects_.end())
        throw EListError("Object registered twice in " + name_);
    objects_.push_back(object);
}

void TObjLog::Remove(const void* object) {
    // Objects tend to go in the reverse order of their coming: search from the end.
    auto it = std::find(objects_.rbegin(), objects_.rend(), object);
    if (it == objects_.rend()) throw EListError("List index out of bounds (-1) in " + name_);
    objects_.erase(std::next(it).base());
}

void TObjLog::LogAll() {
    log_write(log_channel_objects, "start of " + name_);
    for (const void* object : objects_) LogObject(object);
    log_write(log_channel_objects, "end of " + name_);
}

void TObjLog::LogObject(const void*) { log_write(log_channel_objects, name_ + " unknow object"); }

}  // namespace vnta
