#pragma once
// Numbered log channels 1..16 in the folder "debug" of the program folder, the registry of live
// objects that can be dumped to a log (TObjLog), and the two last-resort messages (fatal exit and
// warning box).
//
// Each channel is a text file named "LOG_" + computer name + "_" + the channel's name. The script
// log (11) and the crash log (16) are always written; the others only with the command-line word
// "LOG" (log_switch); channels 3, 5, 6 and 8 are switched off and 10, 14 and 15 are reserved (no
// file is ever made for them). Lines are buffered per channel and written once the buffer holds
// more than 3900 characters; channels 1, 2 and 16 are written line by line so that their content
// survives a crash. A file is created by the first line written to it.
//
// Logging never fails its caller: a file that cannot be created silences its channel for the rest
// of the run, and write failures are swallowed. One mutex guards all channels, so any thread may
// write.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"

namespace vnta {

inline constexpr uint8_t log_channel_count = 16;
inline constexpr uint8_t log_channel_used_files = 1;
inline constexpr uint8_t log_channel_dx = 2;
inline constexpr uint8_t log_channel_engine = 4;
inline constexpr uint8_t log_channel_multi = 7;
inline constexpr uint8_t log_channel_objects = 9;
inline constexpr uint8_t log_channel_script = 11;
inline constexpr uint8_t log_channel_times = 12;
inline constexpr uint8_t log_channel_graphics = 13;
inline constexpr uint8_t log_channel_crash = 16;

// A channel's buffer is written out once it holds more than this many characters.
inline constexpr size_t log_buffer_limit = 3900;

// The exit code of a fatal start-up failure.
inline constexpr int fatal_exit_code = 2;

// Set by the command-line word "LOG": switches on the channels that are written only with it.
extern std::atomic<bool> log_switch;
// While set, every line goes to its file at once (the sync-state dump after a mismatch sets it).
extern std::atomic<bool> log_flush_every_line;
// The local player's number in a multiplayer game (0 before one starts); part of the file names
// of channels 7 and 11, which are fixed when their file is created.
extern std::atomic<int32_t> local_player_number;

// Reads the computer name, chooses the folder "debug" in the program folder (made when the first
// channel file is opened) and fixes the channel file names. Runs by itself before the first line is written; calling it again (after the program
// folder changed) writes out the pending lines, closes every channel file and starts afresh.
void log_init();

// Appends the text and CR LF to the channel (see the header comment). Never fails its caller.
void log_write(uint8_t channel, std::string_view text, bool flush_now = false);

// Channel 2: the text + " OK." for code 0, the text alone for -1, else the text, the code as eight
// upper-case hexadecimal digits, a blank and the code minus 0x88760000 in decimal.
void log_dx_result(int32_t code, std::string_view text);

// Writes out every channel whose buffer holds text (through log_write with an empty line).
void log_flush_all();

// The folder of the log files (program folder + "debug") and the computer name in the file names.
std::filesystem::path log_folder();
std::string log_computer_name();
// The file a channel writes to, or an empty path for a switched-off or reserved channel. For
// channels 7 and 11 the current local player number is part of the name.
std::filesystem::path log_file_path(uint8_t channel);

// Shows the text in the fatal-exit box and ends the process at once with the exit code (the
// pending log lines are written out first).
[[noreturn]] void fatal_exit(std::string_view text, int exit_code = fatal_exit_code);

// With `show` set, shows "WARNING: " + text in a box titled "Warning" and returns after it was
// dismissed. Returns `show`.
bool show_warning(bool show, std::string_view text);

// Memory tracking is not active: these do nothing (dump_memory_allocations would write the
// tracked allocations to channel 10, and none is ever tracked).
void memory_tracking_pause();
void memory_tracking_resume();
void dump_memory_allocations();

// A list index that does not exist (removing an object that is not registered).
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A named registry of live objects that can be dumped to channel 9. Subclasses override LogObject
// to describe one object in a line. Used from the main thread only.
class TObjLog {
public:
    explicit TObjLog(std::string name) : name_(std::move(name)) {}
    virtual ~TObjLog() = default;
    TObjLog(const TObjLog&) = delete;
    TObjLog& operator=(const TObjLog&) = delete;

    // Appends the object; EListError when it is registered already.
    void Add(const void* object);
    // Removes the object; EListError when it is not registered.
    void Remove(const void* object);
    // "start of " + name, one LogObject per object in registration order, "end of " + name.
    void LogAll();
    // Writes name + " unknow object" to channel 9.
    virtual void LogObject(const void* object);

    const std::string& name() const { return name_; }
    const std::vector<const void*>& objects() const { return objects_; }

private:
    std::string name_;
    std::vector<const void*> objects_;
};

}  // namespace vnta
