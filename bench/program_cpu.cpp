// The game program itself under a virtual X server at 1024 x 768 (started here), as a player runs
// it: its share of a processor core, read from its CPU time over 10 seconds, and its peak memory
// headless. Reports only; each figure against the share or peer the program should stay within.
// - BM_Demo1AtSpeed4: Demo1 in the window at the game speed it starts with (4: one frame a
//   tick); "core_share" against 0.12 ("of_limit").
// - BM_NoGame: the program with no mission (its window, the cursor, nothing to draw); against 0.05.
// - BM_QuestionOverTheGame: Demo1 under the modal question of Ctrl+F3; against 0.05.
// - BM_CrowdFramesInTheWindow: the crowd mission (bench/crowd_mod.hpp) in the window in the
//   time-demo mode (a tick a frame, no wait): the whole frame in milliseconds of the wall clock
//   and of the program's CPU time, against the 16.7 ms of a 60 Hz frame ("of_60hz_frame", at most
//   0.3 asked).
// - BM_CrowdPeakMemory and BM_Demo1PeakMemory: the program's peak resident memory (VmHWM) after
//   300 frames of the mission headless, in MB.
// The program is the one built beside this benchmark (build/bin/VntaFull) with its demo data; the
// renderer is the one SDL picks (no override).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crowd_mod.hpp"
#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "support/xvfb.hpp"

// Last: the X headers define macros (None, Bool, True, ...) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using bench_clock = std::chrono::steady_clock;

constexpr auto measured = 10s;

// The program's CPU time (user and system) in seconds, from /proc; negative once it has ended.
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // Fields 3.. after the name; utime and stime are fields 14 and 15.
    for (int k = 3; k <= 15 && fields >> field; ++k) {
        if (k == 14) utime = std::stod(field);
        if (k == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A line of /proc/PID/status in kB (VmHWM, VmRSS); 0 when missing.
double status_kb(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
    return 0;
}

// The game on a copy of the demo data (with the crowd mod when asked), in the X server or
// headless; ended by a termination signal with the object.
class tgame {
public:
    tgame(const vnta::test::Xvfb* xvfb, std::vector<std::string> words, bool crowd) {
        vnta::test::copy_demo_data(game_);
        if (crowd) error = vnta::bench::make_crowd_mod(game_);
        if (!error.empty()) return;
        const fs::path exe = vnta::test::built_program("VntaFull");
        std::vector<std::string> args{exe.string(), "--program-dir", game_.string()};
        args.insert(args.end(), words.begin(), words.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(out_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            if (xvfb) ::setenv("DISPLAY", xvfb->display().c_str(), 1);
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("VNTA_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        if (pid_ < 0) error = "cannot start the game";
    }
    ~tgame() { stop(); }
    tgame(const tgame&) = delete;
    tgame& operator=(const tgame&) = delete;

    std::string output() const { return vnta::platform::read_file(out_file_).value_or(""); }
    bool running() {
        if (pid_ <= 0 || ended_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) ended_ = true;
        return !ended_;
    }
    // Until the output holds the text (true), the program ends or two minutes pass.
    bool wait_for_output(const std::string& text) {
        const auto end = bench_clock::now() + 120s;
        while (bench_clock::now() < end && running()) {
            if (output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // The termination signal, and the output the program leaves on its way out.
    std::string stop() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            for (int k = 0; k < 300 && ::waitpid(pid_, &status, WNOHANG) == 0; ++k) std::this_thread::sleep_for(50ms);
            if (::waitpid(pid_, &status, WNOHANG) == 0) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            }
            ended_ = true;
        }
        return output();
    }
    pid_t pid() const { return pid_; }

    std::string error;

private:
    vnta::test::TempDir dir_;
    fs::path game_ = dir_.path() / "game";
    fs::path out_file_ = dir_.path() / "stdout.txt";
    pid_t pid_ = -1;
    bool ended_ = false;
};

const vnta::test::Xvfb* x_server(std::string& error) {
    static vnta::test::Xvfb xvfb("1024x768x24");
    if (xvfb.display().empty()) {
        error = "no X server: " + xvfb.reason();
        return nullptr;
    }
    return &xvfb;
}

// Some viewable top-level window of the X server.
bool window_shown(Display* x) {
    Window root_return, parent, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (!XQueryTree(x, DefaultRootWindow(x), &root_return, &parent, &children, &count)) return false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        found = XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable && a.width >= 640;
    }
    if (children) XFree(children);
    return found;
}

// The program's share of a core over the measured time, after `settle` more.
double core_share(tgame& game, std::chrono::milliseconds settle = 2000ms) {
    std::this_thread::sleep_for(settle);
    const double cpu0 = cpu_seconds(game.pid());
    const auto t0 = bench_clock::now();
    std::this_thread::sleep_for(measured);
    const double cpu1 = cpu_seconds(game.pid());
    const double wall = std::chrono::duration<double>(bench_clock::now() - t0).count();
    return cpu0 < 0 || cpu1 < 0 ? -1 : (cpu1 - cpu0) / wall;
}

void report_share(benchmark::State& state, double share, double limit) {
    state.counters["core_share"] = share;
    state.counters["of_limit"] = share / limit;
}

// Demo1 in the window, once its screen runs; with `question`, Ctrl+F3 asks the restart question.
void demo1_share(benchmark::State& state, bool question) {
    std::string error;
    const vnta::test::Xvfb* xvfb = x_server(error);
    if (!xvfb) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        tgame game(xvfb, {"SKIP", "--start-mission", "Demo1"}, false);
        if (!game.error.empty() || !game.wait_for_output("started in the in-game screen")) {
            state.SkipWithError(("the game did not start Demo1: " + game.error + game.output()).c_str());
            return;
        }
        if (question) {
            std::this_thread::sleep_for(2s);
            Display* x = XOpenDisplay(xvfb->display().c_str());
            if (!x) {
                state.SkipWithError("cannot connect to Xvfb");
                return;
            }
            XTestFakeMotionEvent(x, -1, 512, 300, 0);
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Control_L), True, 0);
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_F3), True, 0);
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_F3), False, 0);
            XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_Control_L), False, 0);
            XFlush(x);
            XCloseDisplay(x);
        }
        const double share = core_share(game);
        state.SetIterationTime(std::chrono::duration<double>(measured).count());
        report_share(state, share, question ? 0.05 : 0.12);
        game.stop();
    }
}

void BM_Demo1AtSpeed4(benchmark::State& state) { demo1_share(state, false); }
BENCHMARK(BM_Demo1AtSpeed4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_QuestionOverTheGame(benchmark::State& state) { demo1_share(state, true); }
BENCHMARK(BM_QuestionOverTheGame)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_NoGame(benchmark::State& state) {
    std::string error;
    const vnta::test::Xvfb* xvfb = x_server(error);
    if (!xvfb) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        tgame game(xvfb, {"SKIP"}, false);
        Display* x = XOpenDisplay(xvfb->display().c_str());
        bool shown = false;
        for (int k = 0; k < 600 && x && game.running() && !(shown = window_shown(x)); ++k)
            std::this_thread::sleep_for(100ms);
        if (x) XCloseDisplay(x);
        if (!shown) {
            state.SkipWithError(("the game showed no window: " + game.output()).c_str());
            return;
        }
        const double share = core_share(game);
        state.SetIterationTime(std::chrono::duration<double>(measured).count());
        report_share(state, share, 0.05);
        game.stop();
    }
}
BENCHMARK(BM_NoGame)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_CrowdFramesInTheWindow(benchmark::State& state) {
    std::string error;
    const vnta::test::Xvfb* xvfb = x_server(error);
    if (!xvfb) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        tgame game(xvfb, {"SKIP", "mod", "crowd", "--start-mission", "Crowd", "TIMEDEMO"}, true);
        if (!game.error.empty() || !game.wait_for_output("started in the in-game screen")) {
            state.SkipWithError(("the game did not start the crowd: " + game.error + game.output()).c_str());
            return;
        }
        const double cpu0 = cpu_seconds(game.pid());
        const auto t0 = bench_clock::now();
        std::this_thread::sleep_for(measured);
        const double cpu1 = cpu_seconds(game.pid());
        const double wall = std::chrono::duration<double>(bench_clock::now() - t0).count();
        const std::string out = game.stop();
        // "In-game screen: N ticks in F frames, ..." on closing: the frames since the start.
        long ticks = 0, frames = 0;
        const size_t at = out.find("In-game screen: ");
        if (at == std::string::npos || std::sscanf(out.c_str() + at, "In-game screen: %ld ticks in %ld frames", &ticks, &frames) != 2 ||
            frames <= 0) {
            state.SkipWithError(("no frame count: " + out).c_str());
            return;
        }
        // The frames of the start (before the measured span) are a few: counted in.
        state.SetIterationTime(wall);
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["wall_ms_per_frame"] = 1000.0 * wall / static_cast<double>(frames);
        state.counters["cpu_ms_per_frame"] = 1000.0 * (cpu1 - cpu0) / static_cast<double>(frames);
        state.counters["of_60hz_frame"] = (wall / static_cast<double>(frames)) / (1.0 / 60.0);
    }
}
BENCHMARK(BM_CrowdFramesInTheWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void peak_memory(benchmark::State& state, std::vector<std::string> words, bool crowd) {
    for (auto _ : state) {
        words.insert(words.begin(), "--headless");
        tgame game(nullptr, words, crowd);
        if (!game.error.empty() || !game.wait_for_output("started in the in-game screen")) {
            state.SkipWithError(("the game did not start: " + game.error + game.output()).c_str());
            return;
        }
        std::this_thread::sleep_for(5s);
        const double peak_kb = status_kb(game.pid(), "VmHWM");
        state.SetIterationTime(5);
        state.counters["peak_MB"] = peak_kb / 1024.0;
        game.stop();
    }
}

void BM_CrowdPeakMemory(benchmark::State& state) {
    peak_memory(state, {"SKIP", "mod", "crowd", "--start-mission", "Crowd"}, true);
}
BENCHMARK(BM_CrowdPeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_Demo1PeakMemory(benchmark::State& state) { peak_memory(state, {"SKIP", "--start-mission", "Demo1"}, false); }
BENCHMARK(BM_Demo1PeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
