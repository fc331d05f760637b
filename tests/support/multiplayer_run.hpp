#pragma once
// A multiplayer game of the game program against a tools/vtnet host on 127.0.0.1, for the tests
// that play one: the host on a port the system chooses (TwoRivers for two players; it chats at
// tick 60, takes the attitude Friend to every other side at tick 300 and pauses the game at tick
// 400), and the game program run in a child process of the test (its start-up and main loop as
// the game's own, the window the caller's front end gives) with the /J switch to the host and the
// test room standing in for the create-and-join form; the multiplayer script plays it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/program_start.hpp"
#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/multiplayer_script.hpp"
#include "support/temp_dir.hpp"
#include "support/test_room.hpp"

namespace vnta::test {

class MultiplayerRun {
public:
    MultiplayerRun() { copy_demo_data(data()); }
    ~MultiplayerRun() {
        end(host_);
        end(game_);
    }
    MultiplayerRun(const MultiplayerRun&) = delete;
    MultiplayerRun& operator=(const MultiplayerRun&) = delete;

    std::filesystem::path data() const { return dir_.path() / "data"; }
    const std::filesystem::path& folder() const { return dir_.path(); }

    // Starts the host and waits for its port; false with the host's errors in `error`.
    bool start_host(std::string& error) {
        const std::filesystem::path exe = built_program("vtnet");
        std::filesystem::create_directories(dir_.path() / "host_config");
        host_ = start_program(exe,
                              {exe.string(), "--program-dir", data().string(), "host", "--map", "TwoRivers\\Duel",
                               "--players", "2", "--port", "0", "--ticks", "100000", "--name", "host", "--say",
                               std::string("60 ") + host_chat_text, "--attitude-at", "300 1", "--pause-at", "400"},
                              dir_.path() / "host_config", host_out(), host_err());
        for (int k = 0; k < 600 && port_.empty(); ++k) {
            const std::string out = platform::read_file(host_out()).value_or("");
            if (out.rfind("port ", 0) == 0 && out.find('\n') != std::string::npos)
                port_ = out.substr(5, out.find('\n') - 5);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (port_.empty()) error = platform::read_file(host_err()).value_or("");
        return !port_.empty();
    }

    // Runs the game program in a child: `front_end` installs its window, `switches` come before
    // the join, `environment` is set in the child. The script drives the input itself when `drive`.
    void start_game(const tfront_end& front_end, std::vector<std::string> switches, bool drive,
                    const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        std::filesystem::create_directories(dir_.path() / "game_config");
        std::vector<std::string> args = {"VntaFull", "--program-dir", data().string()};
        args.insert(args.end(), switches.begin(), switches.end());
        for (const char* word : {"SKIP", "/J", "x"}) args.push_back(word);
        args.push_back("127.0.0.1:" + port_);
        game_ = ::fork();
        if (game_ != 0) return;
        const int out = ::open(game_out().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::setenv("VNTA_CONFIG_HOME", (dir_.path() / "game_config").c_str(), 1);
        for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        install_test_room();
        static MultiplayerScript script(drive);
        TestRoomForm::observer = [] { script.step(); };
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int code = run_program(ProgramProfile::game, int(argv.size()) - 1, argv.data(), front_end);
        std::fflush(stdout);
        ::_exit(code);
    }

    // Waits until the game's output holds the text, or it ended, or `ms` passed.
    bool wait_for(const std::string& text, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (game_output().find(text) != std::string::npos) return true;
            if (game_ended()) return game_output().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Waits for the game's end (killed after `ms`); its exit code, -1 when it did not end itself.
    int finish_game(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!game_ended() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!game_ended()) {
            ::kill(game_, SIGKILL);
            ::waitpid(game_, &status_, 0);
            game_ = -1;
            return -1;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    void stop_host() { end(host_); }

    pid_t game_pid() const { return game_; }
    std::string game_output() const { return platform::read_file(game_out()).value_or(""); }
    std::string host_errors() const { return platform::read_file(host_err()).value_or(""); }
    // The script's lines ("script: " left out).
    std::vector<std::string> script_lines() const {
        std::vector<std::string> lines;
        for (const std::string& line : lines_of(game_output()))
            if (line.rfind("script: ", 0) == 0) lines.push_back(line.substr(8));
        return lines;
    }
    // The first script line that starts with the text, empty when none.
    std::string script_line(const std::string& start) const {
        for (const std::string& line : script_lines())
            if (line.rfind(start, 0) == 0) return line;
        return {};
    }
    // The lines of the game's script log (the mission script's DebugLog) holding the text.
    std::vector<std::string> script_log_lines(const std::string& text) const {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(data() / "debug", ec))
            for (const std::string& line : lines_of(platform::read_file(entry.path()).value_or("")))
                if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }

private:
    bool game_ended() {
        if (game_ <= 0) return true;
        if (::waitpid(game_, &status_, WNOHANG) == game_) {
            game_ = -1;
            return true;
        }
        return false;
    }
    static void end(pid_t& pid) {
        if (pid <= 0) return;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != pid) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        pid = -1;
    }
    std::filesystem::path host_out() const { return dir_.path() / "host.out"; }
    std::filesystem::path host_err() const { return dir_.path() / "host.err"; }
    std::filesystem::path game_out() const { return dir_.path() / "game.out"; }

    TempDir dir_;
    std::string port_;
    pid_t host_ = -1, game_ = -1;
    int status_ = 0;
};

}  // namespace vnta::test
