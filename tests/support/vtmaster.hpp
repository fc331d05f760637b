/*
 * The constructor starts the program on port 0 and waits until the output file names the port it
 * got; the destructor kills and reaps it. Between the two, that file is what the readers work
 * from: output() rereads it whole, requests() parses it from the top and wait_requests() repeats
 * that until enough has arrived. No parsed request is kept, so each call gives an independent
 * snapshot.
 */
#pragma once
// A running vtmaster (the master-server and league stand-in of build/bin) on a free port of
// 127.0.0.1, with an optional script, and its output read back as requests: each with its sender,
// its fields in order and its reply ("closed" when it was closed without one). Killed at the end.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"

namespace vnta::test {

struct MasterRequest {
    std::string peer;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string reply;
    // Tells a dropped connection from an empty answer: a bare reply line also leaves `reply`
    // empty, but with this false.
    bool closed = false;

    // The first match wins when a name is repeated; the marker keeps a missing field apart from
    // one sent empty.
    std::string field(const std::string& name) const {
        for (const auto& [n, v] : fields)
            if (n == name) return v;
        return "<absent>";
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& f : fields) out.push_back(f.first);
        return out;
    }
};

class VtMaster {
public:
    explicit VtMaster(const std::string& script = "") {
        std::vector<std::string> args = {built_program("vtmaster").string(), "--port", "0"};
        if (!script.empty()) args.push_back("--script"), args.push_back(dir_.write("script.txt", script).string());
        out_ = dir_.path() / "out.txt";
        pid_ = start_program(built_program("vtmaster"), std::move(args), dir_.path(), out_, dir_.path() / "err.txt");
        // Up to 1000 tries with 10 ms sleeps, so about ten seconds; after that port_ stays 0 and
        // nothing is thrown here.
        for (int i = 0; i < 1000 && port_ == 0; ++i) {
            const std::string text = output();
            // The line feed must be there before the number is read, or a half-written 40123 could
            // be taken for 40.
            if (text.rfind("port ", 0) == 0 && text.find('\n') != std::string::npos)
                port_ = std::stoi(text.substr(5, text.find('\n') - 5));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The body runs before dir_ is destroyed, so the process has ended by then; waitpid keeps it
    // from staying a zombie.
    ~VtMaster() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    VtMaster(const VtMaster&) = delete;
    VtMaster& operator=(const VtMaster&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string output() const { return platform::read_file(out_).value_or(""); }

    // Every request printed so far whose reply line has been printed too.
    std::vector<MasterRequest> requests() const {
        std::vector<MasterRequest> out;
        MasterRequest current;
        bool open = false;
        for (const std::string& line : lines_of(output())) {
            if (line.rfind("request ", 0) == 0) {
                current = {};
                current.peer = line.substr(line.rfind(' ') + 1);
                open = true;
            } else if (open && line.rfind("field ", 0) == 0) {
                // Position 6 is just past "field ". Only the next space splits, so "field a b c"
                // gives the name a and the value "b c"; with no further space the value is empty.
                const size_t space = line.find(' ', 6);
                current.fields.emplace_back(line.substr(6, space - 6),
                                            space == std::string::npos ? "" : line.substr(space + 1));
            } else if (open && line.rfind("reply ", 0) == 0) {
                current.reply = line.substr(6);
                out.push_back(current);
                open = false;
            } else if (open && line == "reply") {
                out.push_back(current);
                open = false;
            } else if (open && line == "closed") {
                current.closed = true;
                out.push_back(current);
                open = false;
            }
        }
        return out;
    }
    // Waits up to the time for at least `count` requests.
    std::vector<MasterRequest> wait_requests(size_t count, int timeout_ms = 10000) const {
        std::vector<MasterRequest> got = requests();
        // At the timeout whatever has arrived is returned, so callers must check the size; it can
        // also exceed `count`.
        for (int waited = 0; got.size() < count && waited < timeout_ms; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            got = requests();
        }
        return got;
    }

private:
    TempDir dir_;
    std::filesystem::path out_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace vnta::test
