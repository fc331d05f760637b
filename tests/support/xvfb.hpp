#pragma once
// A virtual X server for one test program: Xvfb started on a display number it picks itself, ended
// with the object. When it cannot start (not installed, no free display), `display()` is empty and
// `reason()` says why, so that the test can skip.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace vnta::test {

class Xvfb {
public:
    explicit Xvfb(const char* screen = "1024x768x24") {
        int fds[2];
        if (::pipe(fds) != 0) {
            reason_ = "no pipe for Xvfb";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
            }
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                     "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            reason_ = "cannot start Xvfb";
            return;
        }
        // Xvfb writes its display number and a line feed once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, 15000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            reason_ = "Xvfb did not start (is the package xvfb installed?)";
            stop();
            return;
        }
        display_ = ":" + number;
    }
    ~Xvfb() { stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display() const { return display_; }
    const std::string& reason() const { return reason_; }

private:
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    std::string display_;
    std::string reason_;
};

// Starts the built game program (bin/VntaFull beside the test's folder) in the virtual server's
// display with SDL's software renderer and no sound device, its settings in `config_home`, its
// standard output and errors in `out_file`, on the program folder `program_dir` with the switches.
// Returns the child's process id (the caller waits for it), or -1.
inline pid_t start_game_under_xvfb(const Xvfb& xvfb, const std::filesystem::path& program_dir,
                                   const std::filesystem::path& config_home, const std::filesystem::path& out_file,
                                   std::initializer_list<const char*> switches) {
    const std::filesystem::path exe =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "VntaFull";
    std::vector<const char*> argv{exe.c_str(), "--program-dir", program_dir.c_str()};
    argv.insert(argv.end(), switches.begin(), switches.end());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    ::setenv("DISPLAY", xvfb.display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The X and SDL libraries keep allocations for the life of the process.
    ::setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
    ::setenv("VNTA_CONFIG_HOME", config_home.c_str(), 1);
    ::execv(exe.c_str(), const_cast<char* const*>(argv.data()));
    ::_exit(127);
}

}  // namespace vnta::test
