#pragma once
// The demo data the build makes (build/gamedata, beside build/bin and build/tests), and running
// the programs built beside the tests.
#include <fcntl.h>
#include <signal.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/files.hpp"

namespace vnta::test {

// The build's demo-data folder, found from the test program's place.
inline std::filesystem::path demo_data_folder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "gamedata";
}

// A copy of the demo data in `folder` (which may exist already).
inline void copy_demo_data(const std::filesystem::path& folder) {
    std::filesystem::copy(demo_data_folder(), folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

struct ProgramRun {
    int exit_code = -1;  // -1 when the program did not end normally
    std::string out;
    std::string err;
};

// A program of build/bin.
inline std::filesystem::path built_program(const char* program) {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / program;
}

// Starts `exe` with the arguments (the first being its name), its settings in `config` and its
// standard output and error written to the two files; the child's pid (-1 when none started).
inline pid_t start_program(const std::filesystem::path& exe, std::vector<std::string> args,
                           const std::filesystem::path& config, const std::filesystem::path& out_file,
                           const std::filesystem::path& err_file) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) ::dup2(out, 1);
        if (err >= 0) ::dup2(err, 2);
        ::setenv("VNTA_CONFIG_HOME", config.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// The lines of a program's output, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Runs a program of build/bin with the arguments, its settings in `config` and its output kept in
// files of `scratch`. With `close_when`, the program (the game with "--headless", whose main loop
// runs until its window is closed) is sent a termination signal once its output holds that text;
// after 120 seconds without it, the program is killed.
inline ProgramRun run_built_program(const char* program, const std::vector<std::string>& arguments,
                                    const std::filesystem::path& config, const std::filesystem::path& scratch,
                                    const std::string& close_when = "") {
    const std::filesystem::path exe = built_program(program);
    const std::filesystem::path out_file = scratch / "stdout.txt", err_file = scratch / "stderr.txt";
    std::vector<std::string> args = arguments;
    args.insert(args.begin(), exe.string());
    // No output of an earlier run may be taken for this one's.
    std::error_code ignored;
    std::filesystem::remove(out_file, ignored);
    std::filesystem::remove(err_file, ignored);
    const pid_t pid = start_program(exe, std::move(args), config, out_file, err_file);
    ProgramRun run;
    int status = 0;
    if (pid > 0 && !close_when.empty()) {
        bool closed = false;
        pid_t ended = 0;
        for (int waited = 0; (ended = ::waitpid(pid, &status, WNOHANG)) == 0; waited += 20) {
            if (!closed && platform::read_file(out_file).value_or("").find(close_when) != std::string::npos) {
                ::kill(pid, SIGTERM);
                closed = true;
            }
            if (waited > 120'000) ::kill(pid, SIGKILL);
            ::usleep(20'000);
        }
        if (ended == pid && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    } else if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.exit_code = WEXITSTATUS(status);
    }
    run.out = platform::read_file(out_file).value_or("");
    run.err = platform::read_file(err_file).value_or("");
    return run;
}

}  // namespace vnta::test
