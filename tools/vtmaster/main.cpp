// vtmaster: our stand-in for the master server and the league service, for tests and developers
// (point vnta.ini's "MasterServerURL" and "ClanbaseURL" at http://127.0.0.1:PORT/). It serves
// HTTP/1.1 multipart POSTs on 127.0.0.1, one connection at a time, and closes each connection
// after its reply.
//
//   vtmaster [--port P] [--script FILE]
//
// The master actions: ADDGAME registers the sender's address with its PORT (27963 without one)
// and USER as a game, numbered from 1; DELETEGAME removes the sender's game on PORT; GETLIST with
// GETTYPE LIST answers the games as "address;name;..." (the address without its port for 27963),
// with GETTYPE IP the address and port of game GID (or "ERROR"), both scrambled with the request's
// SEED; GETMYIP answers the sender's address; MAPS the league's map list ("LeagueHill"). The league
// actions answer plainly: STATUS "up", LINUN a session id, the scramble number 7 and a user id,
// LINPW, SGI and EGWL nothing. Every answer begins "OK:"; a request without an action, or with
// another, is answered "ERR400".
//
// The script gives canned answers, one line each ("#" begins a comment); KEY is an action, or an
// action, "/" and its GETTYPE ("GETLIST/IP"), which goes first:
//   KEY reply TEXT    answers TEXT as it is (may be empty)
//   KEY list TEXT     answers "OK:" and TEXT scrambled with the request's SEED
//   KEY close N       closes the next N connections of KEY after reading them, without a reply
//   KEY delay MS      waits MS milliseconds before answering (0..60000)
// In TEXT "\\" stands for a backslash and "\xNN" for a byte.
//
// Output on stdout, a line each, flushed: "port P" first; per request "request N from ADDRESS",
// one "field NAME VALUE" per form field in order (bytes below 0x20 or above 0x7E and "\" written
// as \xNN), then "reply TEXT" or "closed"; "game ID ADDRESS:PORT NAME" when ADDGAME registers a
// game. Errors go to stderr with exit code 2. It runs until it is killed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/web_reply.hpp"
#include "platform/files.hpp"
#include "platform/net_socket.hpp"
#include "tools/orders_file.hpp"
#include "tools/tool_main.hpp"
#include "tools/vtmaster/http_request.hpp"

namespace {

using namespace vnta;
using tools::HttpRequest;
using tools::RequestStatus;

constexpr const char* usage_text =
    "usage: vtmaster [--port P] [--script FILE]\n"
    "       vtmaster --help | --version\n"
    "Serves the master-server and league actions over HTTP on 127.0.0.1:P (0: a free port).\n"
    "Script lines: KEY reply TEXT | KEY list TEXT | KEY close N | KEY delay MS\n"
    "Prints \"port P\", and per request its fields in order and the reply.\n";

constexpr uint32_t io_timeout_ms = 5000;

struct tcanned {
    bool has_reply = false;
    bool scrambled = false;  // "list": the text goes out scrambled with SEED
    std::string text;
    int32_t close_count = 0;
    int32_t delay_ms = 0;
};

struct tgame {
    int32_t id = 0;
    std::string address;  // dotted
    int32_t port = 0;
    std::string name;
};

std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto b = uint8_t(c);
        if (b < 0x20 || b > 0x7E || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// "\\" and "\xNN" in a script's text; false for another backslash.
bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            out.push_back('\\');
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && tools::hex_value(text[i + 2]) >= 0 &&
                   tools::hex_value(text[i + 3]) >= 0) {
            out.push_back(char(tools::hex_value(text[i + 2]) * 16 + tools::hex_value(text[i + 3])));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// The script's lines into the canned answers; an empty text, else the fault with its line.
std::string read_script(const std::string& path, std::map<std::string, tcanned>& canned) {
    const std::optional<std::string> text = platform::read_file(path);
    if (!text) return "cannot read the script " + path;
    int32_t number = 0;
    for (size_t at = 0; at < text->size();) {
        size_t end = text->find('\n', at);
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t s1 = line.find(' ');
        const size_t s2 = s1 == std::string::npos ? std::string::npos : line.find(' ', s1 + 1);
        const std::string key = line.substr(0, s1);
        const std::string word = s1 == std::string::npos ? "" : line.substr(s1 + 1, s2 - s1 - 1);
        const std::string rest = s2 == std::string::npos ? "" : line.substr(s2 + 1);
        const std::string where = path + ":" + std::to_string(number) + ": ";
        tcanned& c = canned[key];
        if (word == "reply" || word == "list") {
            if (!unescape(rest, c.text)) return where + "bad escape in " + rest;
            c.has_reply = true;
            c.scrambled = word == "list";
        } else if (word == "close") {
            if (!tools::parse_int(rest, 0, 1000000, c.close_count)) return where + "close needs a count";
        } else if (word == "delay") {
            if (!tools::parse_int(rest, 0, 60000, c.delay_ms)) return where + "delay needs 0..60000 ms";
        } else {
            return where + "expected KEY reply|list|close|delay VALUE";
        }
    }
    return {};
}

class tmaster {
public:
    explicit tmaster(std::map<std::string, tcanned> canned) : canned_(std::move(canned)) {}

    void serve(platform::TcpSocket& listener) {
        for (;;) {
            std::optional<platform::TcpSocket> connection = listener.accept(1000);
            if (connection) handle(*connection);
        }
    }

private:
    static std::string field(const HttpRequest& r, std::string_view name) {
        for (const auto& f : r.fields)
            if (f.name == name) return f.value;
        return {};
    }
    static bool has_field(const HttpRequest& r, std::string_view name) {
        for (const auto& f : r.fields)
            if (f.name == name) return true;
        return false;
    }

    static void send_reply(platform::TcpSocket& s, int status, const std::string& body) {
        const char* reason = status == 200 ? "OK" : status == 400 ? "Bad Request" : "Method Not Allowed";
        const std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                                 "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
        const std::string all = head + body;
        s.send(all.data(), all.size(), io_timeout_ms);
    }

    // Reads one request; false (with a 400 or 405 sent) when it is bad or incomplete.
    static bool read_request(platform::TcpSocket& s, HttpRequest& request) {
        std::string data;
        char buffer[16384];
        bool continued = false;
        for (;;) {
            const platform::TcpRead got = s.read(buffer, sizeof buffer, io_timeout_ms);
            if (got.status != platform::TcpReadStatus::data) return false;
            data.append(buffer, got.size);
            if (request.header_size == 0) {
                const tools::RequestRead head = tools::read_request_head(data, request);
                if (head.status == RequestStatus::bad) {
                    send_reply(s, 400, head.problem);
                    return false;
                }
                if (head.status == RequestStatus::incomplete) continue;
                if (request.method != "POST") {
                    send_reply(s, 405, "only POST is served");
                    return false;
                }
            }
            if (request.expect_continue && !continued) {
                continued = true;
                const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
                s.send(go.data(), go.size(), io_timeout_ms);
            }
            if (data.size() < request.header_size + request.content_length) continue;
            const tools::RequestRead body =
                tools::read_request_body(std::string_view(data).substr(request.header_size, request.content_length), request);
            if (body.status != RequestStatus::complete) {
                send_reply(s, 400, body.problem);
                return false;
            }
            return true;
        }
    }

    void handle(platform::TcpSocket& s) {
        HttpRequest request;
        const std::string peer = platform::ipv4_text(s.peer().address);
        if (!read_request(s, request)) return;
        say("request " + std::to_string(++requests_) + " from " + peer);
        for (const auto& f : request.fields) say("field " + printable(f.name) + " " + printable(f.value));
        const std::string action = field(request, "ACTION");
        const std::string full_key = action + "/" + field(request, "GETTYPE");
        tcanned* c = nullptr;
        if (auto it = canned_.find(full_key); it != canned_.end()) c = &it->second;
        else if (auto it2 = canned_.find(action); it2 != canned_.end()) c = &it2->second;
        if (c && c->close_count > 0) {
            --c->close_count;
            say("closed");
            s.close();
            return;
        }
        if (c && c->delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(c->delay_ms));
        std::string reply;
        if (c && c->has_reply) {
            reply = c->scrambled ? scrambled_ok(request, c->text) : c->text;
        } else {
            reply = answer(request, action, peer);
        }
        say("reply " + printable(reply));
        send_reply(s, 200, reply);
    }

    // "OK:" and the text scrambled with SEED, or "ERR400" without a usable SEED.
    static std::string scrambled_ok(const HttpRequest& r, const std::string& text) {
        int32_t seed = 0;
        if (!tools::parse_int(field(r, "SEED"), INT32_MIN, INT32_MAX, seed)) return "ERR400";
        try {
            return "OK:" + digit_scramble(text, seed, false);
        } catch (const Exception&) {
            return "ERR400";
        }
    }

    int32_t port_of(const HttpRequest& r) const {
        int32_t port = 27963;
        if (has_field(r, "PORT") && !tools::parse_int(field(r, "PORT"), 0, 65535, port)) return -1;
        return port;
    }

    std::string answer(const HttpRequest& r, const std::string& action, const std::string& peer) {
        if (action == "ADDGAME") {
            const int32_t port = port_of(r);
            if (port < 0) return "ERR400";
            tgame& g = games_[peer + ":" + std::to_string(port)];
            if (g.id == 0) g.id = ++last_game_id_;
            g.address = peer;
            g.port = port;
            g.name = field(r, "USER");
            say("game " + std::to_string(g.id) + " " + peer + ":" + std::to_string(port) + " " + printable(g.name));
            return "OK:";
        }
        if (action == "DELETEGAME") {
            const int32_t port = port_of(r);
            if (port < 0) return "ERR400";
            games_.erase(peer + ":" + std::to_string(port));
            return "OK:";
        }
        if (action == "GETLIST" && field(r, "GETTYPE") == "LIST") {
            std::vector<const tgame*> listed;
            for (const auto& [key, g] : games_) listed.push_back(&g);
            std::sort(listed.begin(), listed.end(), [](const tgame* a, const tgame* b) { return a->id < b->id; });
            std::string list;
            for (const tgame* g : listed) {
                if (!list.empty()) list += ";";
                list += g->port == 27963 ? g->address : g->address + ":" + std::to_string(g->port);
                list += ";" + g->name;
            }
            return scrambled_ok(r, list);
        }
        if (action == "GETLIST" && field(r, "GETTYPE") == "IP") {
            uint32_t id = 0;
            int32_t gid = 0;
            if (tools::parse_int(field(r, "GID"), 0, UINT32_MAX, gid)) id = uint32_t(gid);
            for (const auto& [key, g] : games_)
                if (uint32_t(g.id) == id) return scrambled_ok(r, g.address + ":" + std::to_string(g.port));
            return scrambled_ok(r, "ERROR");
        }
        if (action == "GETMYIP") return "OK:" + peer;
        if (action == "MAPS") return "OK:LeagueHill";
        if (action == "STATUS") return "OK:up";
        if (action == "LINUN") {
            ++logins_;
            return "OK:S" + std::to_string(logins_) + ";7;" + std::to_string(1000 + logins_);
        }
        if (action == "LINPW" || action == "SGI" || action == "EGWL") return "OK:";
        return "ERR400";
    }

    std::map<std::string, tcanned> canned_;
    std::map<std::string, tgame> games_;
    int32_t last_game_id_ = 0;
    int32_t logins_ = 0;
    int64_t requests_ = 0;
};

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = tools::help_or_version("vtmaster", args, usage_text)) return *code;
    int32_t port = 0;
    std::string script;
    for (size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return tools::usage_error("vtmaster", args[i] + " needs a value");
        if (args[i] == "--port") {
            if (!tools::parse_int(args[i + 1], 0, 65535, port)) return tools::usage_error("vtmaster", "--port needs 0..65535");
        } else if (args[i] == "--script") {
            script = args[i + 1];
        } else {
            return tools::usage_error("vtmaster", "unknown switch " + args[i]);
        }
    }
    std::map<std::string, tcanned> canned;
    if (!script.empty())
        if (std::string error = read_script(script, canned); !error.empty()) return tools::usage_error("vtmaster", error);
    platform::TcpSocket listener;
    if (!listener.listen({platform::ipv4_loopback, uint16_t(port)}))
        throw Exception("cannot listen on 127.0.0.1:" + std::to_string(port));
    say("port " + std::to_string(listener.local_port()));
    tmaster master(std::move(canned));
    master.serve(listener);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return vnta::tools::run_tool("vtmaster", [&] { return run(argc, argv); });
}
