#pragma once
// Games of vtnet peers on 127.0.0.1 for the tests: a host on a port the system chooses and players
// who join it, each a process of its own with its output in files, sharing one copy of the demo
// data. The peers join in the order they are started (the host's port is read from its first
// line), so a peer's index in the game is its place in `peers`.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta::test {

// One order a peer's game ran: "order TICK SENDER TEXT" on its standard error; or one it gave
// from its orders file: "given TICK HELD TEXT", HELD the last tick it had received then (kept in
// `sender`).
struct RanOrder {
    int32_t tick = 0;
    int32_t sender = 0;
    std::string text;
};

// One running vtnet with its output in files.
struct NetPeer {
    pid_t pid = -1;
    std::filesystem::path out, err;
    int exit_code = -1;   // -1 while running, or when it was killed or did not end normally
    long max_rss_kb = 0;  // its peak memory once it has ended

    std::string out_text() const { return platform::read_file(out).value_or(""); }
    std::string err_text() const { return platform::read_file(err).value_or(""); }
    // The tick lines and the end state, without the lines that name the peer's role.
    std::vector<std::string> game_lines() const {
        std::vector<std::string> kept;
        for (const std::string& line : lines_of(out_text()))
            if (line.rfind("port ", 0) != 0 && line != "host") kept.push_back(line);
        return kept;
    }
    bool became_host() const {
        for (const std::string& line : lines_of(out_text()))
            if (line == "host") return true;
        return false;
    }
    std::vector<RanOrder> orders(const std::string& word = "order") const {
        std::vector<RanOrder> ran;
        const std::string head = word + " ";
        for (const std::string& line : lines_of(err_text())) {
            if (line.rfind(head, 0) != 0) continue;
            const size_t sender = line.find(' ', head.size());
            const size_t text = sender == std::string::npos ? sender : line.find(' ', sender + 1);
            if (text == std::string::npos) continue;
            ran.push_back({std::stoi(line.substr(head.size(), sender - head.size())),
                           std::stoi(line.substr(sender + 1, text - sender - 1)), line.substr(text + 1)});
        }
        return ran;
    }
    // The orders of its file it gave: "given" lines.
    std::vector<RanOrder> given() const { return orders("given"); }
    // The texts of the orders this peer's game ran, in order.
    std::vector<std::string> orders_run() const {
        std::vector<std::string> texts;
        for (const RanOrder& o : orders()) texts.push_back(o.text);
        return texts;
    }
    bool lost_sync() const { return err_text().find("sync lost") != std::string::npos; }
};

// Empty when the two peers' lines agree, else where they first differ.
inline std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
        if (x != y) return "line " + std::to_string(i + 1) + ": " + x + " against " + y;
    }
    return {};
}

class NetGame {
public:
    NetGame() { copy_demo_data(dir.path() / "data"); }

    // A file of the game's folder.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        dir.write(name, text);
        return dir.path() / name;
    }
    const std::filesystem::path& folder() const { return dir.path(); }

    // Starts the host with the arguments behind "host" and reads its port; false when it printed
    // none within 30 s.
    bool start_host(const std::vector<std::string>& args) {
        launch_host(args);
        return await_port();
    }
    // The same in two steps, so that several games can start at once.
    void launch_host(const std::vector<std::string>& args) {
        std::vector<std::string> a = {"host", "--port", "0"};
        a.insert(a.end(), args.begin(), args.end());
        start("host", std::move(a));
    }
    bool await_port() {
        for (int tries = 0; tries < 600; ++tries) {
            const std::string text = peers[0].out_text();
            if (text.rfind("port ", 0) == 0 && text.find('\n') != std::string::npos) {
                port = text.substr(5, text.find('\n') - 5);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Starts a player with the arguments behind the host's address. It joins after the players
    // started before it: the call waits a moment for that, unless the caller waits itself (for
    // the players of several games at once).
    void start_join(const std::vector<std::string>& args, bool wait_turn = true) {
        std::vector<std::string> a = {"join", "127.0.0.1:" + port};
        a.insert(a.end(), args.begin(), args.end());
        start("peer" + std::to_string(peers.size()), std::move(a));
        if (wait_turn) std::this_thread::sleep_for(join_turn);
    }
    static constexpr std::chrono::milliseconds join_turn{300};

    // True once the peer has ended (its exit code and peak memory are then set).
    bool ended(NetPeer& p) {
        if (p.pid <= 0) return true;
        int status = 0;
        rusage usage{};
        if (::wait4(p.pid, &status, WNOHANG, &usage) != p.pid) return false;
        p.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        p.max_rss_kb = usage.ru_maxrss;
        p.pid = -1;
        return true;
    }

    // Waits for every peer until the deadline; a peer still running then is killed.
    void finish(std::chrono::seconds limit) { finish_by(std::chrono::steady_clock::now() + limit); }
    void finish_by(std::chrono::steady_clock::time_point deadline) {
        for (NetPeer& p : peers) {
            while (!ended(p)) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ::kill(p.pid, SIGKILL);
                    ::waitpid(p.pid, nullptr, 0);
                    p.pid = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }

    ~NetGame() { finish(std::chrono::seconds(0)); }

    TempDir dir;
    std::vector<NetPeer> peers;
    std::string port;

private:
    void start(const std::string& tag, std::vector<std::string> args) {
        const std::filesystem::path exe = built_program("vtnet");
        NetPeer peer;
        peer.out = dir.path() / (tag + ".out");
        peer.err = dir.path() / (tag + ".err");
        const std::filesystem::path config = dir.path() / ("config_" + tag);
        std::filesystem::create_directories(config);
        args.insert(args.begin(), {exe.string(), "--program-dir", (dir.path() / "data").string()});
        peer.pid = start_program(exe, std::move(args), config, peer.out, peer.err);
        peers.push_back(std::move(peer));
    }
};

}  // namespace vnta::test
