// vtnet: one peer of a multiplayer game without a window. It runs the game's own session (the
// host in its own program, or a player who joins one), goes through the room by itself (a name,
// a side, ready; the host chooses the map, lobby team t for map team t and random colours; on a
// map without teams each player asks for a position of its own, which counts while random
// positions is off; it starts once the sides can be set up), and plays the mission in lockstep
// as the game screen would: before each tick it waits for the host's tick, after a tick it runs
// further ticks in the same frame while more than 20 are queued.
//
//   vtnet [--program-dir D] host --map FOLDER\TYPE --players N [--port P] [switches]
//   vtnet [--program-dir D] join ADDRESS[:PORT] [switches]
//
// Switches: --ticks N (ticks to run, 600), --random-positions on|off (the host's box; without it
// the map's description decides), --rate R (the host's player steps the game's tick rate
// towards R ticks a second), --orders FILE (lines "tick game-string", each given as an order when
// game_tick reaches the tick; a byte above 0x7F written as \xNN), --faults
// loss=P,dup=P,delay=A-B,reorder=P,seed=S (the socket layer's test faults for every datagram this
// peer sends in the game), --leave-at T (the host leaves after tick T), --leave-as-host T (the
// player who took over as host in the game's first host change leaves after tick T), --desync-at
// T (a test switch: one unit's health changes by 1 before tick T), --name NAME, --master URL (the
// host announces its game to the master server at URL, under its name and port, and takes the
// announcement back when the game starts; the result goes to stderr as "advert TEXT"), --say
// "T TEXT" (this player chats the text when game_tick reaches T), --pause-at T (this player asks
// the host to pause the game at tick T), --attitude-at "T V" (at tick T this player's side takes
// the attitude V, 0 neutral, 1 friend, 2 enemy, to every other side with players, as its
// diplomacy dialog would send it).
//
// Output on stdout: "port P" (the host's port, first), per tick "tick checksum" as vtsim prints
// them, "host" when this peer became the host of the game, and "end state S" at the end (the
// mission's end state, 0 when the ticks ran out). Each order this peer's game ran goes to stderr
// as "order TICK SENDER TEXT", each order of its orders file as "given TICK HELD TEXT" when it is
// given (HELD: the last tick this peer had received then: the host can place the order into the
// tick after it at the earliest), each message of the session as "message TEXT", at the end of
// the game "traffic client|host SENT BYTES RECEIVED BYTES MS" (the datagrams and bytes of the
// player's and of the host's socket over the game's MS milliseconds), and a lost
// synchronisation as "sync lost at tick T". Errors go to stderr as one line with exit code 2.
#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_files.hpp"
#include "backends/curl/curl_http.hpp"
#include "base/language_texts.hpp"
#include "base/main_ini.hpp"
#include "base/thread_error_slots.hpp"
#include "net/adverts.hpp"
#include "net/game_start.hpp"
#include "net/map_description.hpp"
#include "net/session_client.hpp"
#include "net/session_host.hpp"
#include "net/side_setup.hpp"
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/net_socket.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"
#include "sim/game_session.hpp"
#include "sim/mission_end.hpp"
#include "sim/game_strings.hpp"
#include "sim/value_previews.hpp"
#include "sim/sync_check.hpp"
#include "sim/unit_removal.hpp"
#include "save/game_start.hpp"
#include "zuve/code_cache.hpp"
#include "tools/orders_file.hpp"
#include "tools/tool_main.hpp"
#include "game/game_state_start.hpp"
#include "world/definition_loader.hpp"
#include "world/game_globals.hpp"
#include "world/multi_def.hpp"
#include "world/sim_globals.hpp"
#include "world/unit_record.hpp"
#include "zuve/mission_variables.hpp"

namespace {

using namespace vnta;
using tools::parse_int;
using tools::read_orders;

constexpr const char* usage_text =
    "usage: vtnet [--program-dir D] host --map FOLDER\\TYPE --players N [--port P] [switches]\n"
    "       vtnet [--program-dir D] join ADDRESS[:PORT] [switches]\n"
    "       vtnet --help | --version\n"
    "  --ticks N        ticks to run, 1..10000000 (600); the run stops when the mission ends\n"
    "  --rate R         the host's player steps the tick rate towards R ticks a second (10..1000)\n"
    "  --orders F       lines \"tick game-string\" given as orders at their ticks\n"
    "  --faults LIST    loss=P,dup=P,delay=A-B,reorder=P,seed=S for every datagram sent in the game\n"
    "  --random-positions on|off  the host's random positions box (else as the map has it)\n"
    "  --leave-at T     the host leaves the game after tick T\n"
    "  --leave-as-host T  the player who took over in the first host change leaves after tick T\n"
    "  --desync-at T    test switch: one unit's health changes by 1 before tick T\n"
    "  --name NAME      the player's name (at most 20 characters)\n"
    "  --master URL     the host announces its game to the master server at URL\n"
    "  --say \"T TEXT\"   chat the text at tick T\n"
    "  --pause-at T     ask the host to pause the game at tick T\n"
    "  --attitude-at \"T V\"  the own side's attitude V (0, 1, 2) to every other side at tick T\n"
    "Prints \"port P\" (host), \"tick checksum\" per tick, \"host\" and \"end state S\".\n";

// How long the room may take, and how long the game may go without a tick.
constexpr uint64_t lobby_limit_ms = 60000;
constexpr uint64_t stall_limit_ms = 20000;

struct tnetrequest {
    bool host = false;
    std::string map;
    int32_t players = 0;
    int32_t port = 0;
    std::string address;
    int32_t ticks = 600;
    int32_t rate = 0;
    std::string orders_file;
    bool faults_given = false;
    platform::NetFaults faults;
    int32_t leave_at = -1;
    int32_t leave_as_host = -1;
    int32_t random_positions = -1;  // the host's box: 1 on, 0 off, -1 as the map's description has it
    int32_t desync_at = -1;
    std::string name;
    std::string master_url;
    int32_t say_at = -1;
    std::string say;
    int32_t pause_at = -1;
    int32_t attitude_at = -1;
    int32_t attitude = 0;
};

// "T REST": the tick and the rest after one blank; false without both.
bool split_tick(std::string_view text, int32_t& tick, std::string& rest) {
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos || blank + 1 >= text.size()) return false;
    rest = std::string(text.substr(blank + 1));
    return parse_int(text.substr(0, blank), 1, 10000000, tick);
}

int usage(const std::string& message) { return tools::usage_error("vtnet", message); }

int failure(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "vtnet: %s\n", tools::one_line(message).c_str());
    return 2;
}

// A chance given in per cent ("20" or "20%") or as a fraction ("0.2").
bool parse_chance(std::string_view text, double& out) {
    if (!text.empty() && text.back() == '%') text.remove_suffix(1);
    if (text.empty() || text.size() > 12) return false;
    const bool fraction = text.find('.') != std::string_view::npos;
    double value = 0, scale = 1;
    bool dot = false;
    for (char c : text) {
        if (c == '.' && !dot) {
            dot = true;
        } else if (c >= '0' && c <= '9') {
            if (dot) scale /= 10;
            value = value * 10 + (c - '0');
        } else {
            return false;
        }
    }
    value *= scale;
    if (!fraction) value /= 100;
    if (value < 0 || value > 1) return false;
    out = value;
    return true;
}

// "loss=20,dup=5,delay=0-80,reorder=10,seed=7": an empty text, else the error.
std::string parse_faults(std::string_view list, platform::NetFaults& f) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        const size_t eq = item.find('=');
        if (eq == std::string_view::npos) return "--faults: expected key=value, got " + std::string(item);
        const std::string_view key = item.substr(0, eq), value = item.substr(eq + 1);
        bool ok = false;
        if (key == "loss") {
            ok = parse_chance(value, f.loss);
        } else if (key == "dup") {
            ok = parse_chance(value, f.duplicate);
        } else if (key == "reorder") {
            ok = parse_chance(value, f.reorder);
        } else if (key == "delay") {
            const size_t dash = value.find('-');
            int32_t a = 0, b = 0;
            ok = dash != std::string_view::npos && parse_int(value.substr(0, dash), 0, 10000, a) &&
                 parse_int(value.substr(dash + 1), 0, 10000, b) && a <= b;
            f.delay_min_ms = uint32_t(a);
            f.delay_max_ms = uint32_t(b);
        } else if (key == "seed") {
            int32_t seed = 0;
            ok = parse_int(value, 0, INT32_MAX, seed);
            f.seed = uint64_t(seed);
        }
        if (!ok) return "--faults: bad item " + std::string(item);
    }
    return {};
}

// The switches after the command word; an empty text, else the usage error.
std::string parse_switches(const std::vector<std::string>& args, size_t first, tnetrequest& r) {
    std::vector<std::string> given;
    for (size_t i = first; i < args.size(); i += 2) {
        const std::string& a = args[i];
        if (std::find(given.begin(), given.end(), a) != given.end()) return a + " is given twice";
        given.push_back(a);
        if (i + 1 >= args.size()) return a + " needs a value";
        const std::string& v = args[i + 1];
        if (a == "--map" && r.host) {
            r.map = v;
        } else if (a == "--players" && r.host) {
            if (!parse_int(v, 2, multi_max_players, r.players)) return "--players needs a number 2..12";
        } else if (a == "--port" && r.host) {
            if (!parse_int(v, 0, 65535, r.port)) return "--port needs a number 0..65535";
        } else if (a == "--ticks") {
            if (!parse_int(v, 1, 10000000, r.ticks)) return "--ticks needs a number 1..10000000";
        } else if (a == "--rate") {
            if (!parse_int(v, 10, 1000, r.rate)) return "--rate needs a number 10..1000";
        } else if (a == "--orders") {
            r.orders_file = v;
        } else if (a == "--faults") {
            r.faults_given = true;
            if (std::string error = parse_faults(v, r.faults); !error.empty()) return error;
        } else if (a == "--leave-at" && r.host) {
            if (!parse_int(v, 1, 10000000, r.leave_at)) return "--leave-at needs a tick 1..10000000";
        } else if (a == "--random-positions" && r.host) {
            if (v != "on" && v != "off") return "--random-positions needs on or off";
            r.random_positions = v == "on" ? 1 : 0;
        } else if (a == "--leave-as-host" && !r.host) {
            if (!parse_int(v, 1, 10000000, r.leave_as_host)) return "--leave-as-host needs a tick 1..10000000";
        } else if (a == "--desync-at") {
            if (!parse_int(v, 1, 10000000, r.desync_at)) return "--desync-at needs a tick 1..10000000";
        } else if (a == "--master" && r.host) {
            r.master_url = v;
        } else if (a == "--name") {
            if (v.empty() || v.size() > 20) return "--name needs 1 to 20 characters";
            r.name = v;
        } else if (a == "--say") {
            if (!split_tick(v, r.say_at, r.say) || r.say.size() > 175) return "--say needs \"T TEXT\"";
        } else if (a == "--pause-at") {
            if (!parse_int(v, 1, 10000000, r.pause_at)) return "--pause-at needs a tick 1..10000000";
        } else if (a == "--attitude-at") {
            std::string value;
            if (!split_tick(v, r.attitude_at, value) || !parse_int(value, 0, 2, r.attitude))
                return "--attitude-at needs \"T V\" with V 0..2";
        } else {
            return "unknown switch " + a;
        }
    }
    if (r.host && (r.map.empty() || r.players == 0)) return "host needs --map and --players";
    return {};
}

// The description of the map the host chose (its folder must be one of the map list's).
bool load_description(tmapdescription& desc, const std::string& map_name, bool send_defaults) {
    const settingsender send = [send_defaults](int32_t index, int32_t value) {
        if (send_defaults) multi.SendLobbyChange(11, index, value, 0, {});
    };
    return load_map_description(desc, map_name, false, build_map_list(false), tsettingslayout{}, send) &&
           desc.error.empty();
}

tsideboxes boxes_of(const tmultidef& def) {
    return {def.settings[27] > 0, def.settings[28] > 0, def.settings[29] > 0};
}

// The lowest-numbered placed unit's health moves by one point: the checksum differs from here on.
void desync_one_unit() {
    for (int32_t id = 1; id <= max_units; ++id) {
        pjednotka u = Jednotky[size_t(id)];
        if (!u || !u->placed) continue;
        u->hp += u->hp < 1000 ? 1 : -1;
        return;
    }
}

class trunner {
public:
    explicit trunner(tnetrequest request) : r_(std::move(request)) {}

    int run() {
        if (!r_.orders_file.empty())
            if (std::string error = read_orders(r_.orders_file, orders_); !error.empty()) return failure(error);
        init_game_state();
        load_game_options();
        open_data_paks();
        load_texts_bin();
        load_game_definitions();
        multi_game_hooks.add_hint = [](const std::u16string& text, int32_t, int32_t) {
            std::fprintf(stderr, "message %s\n", platform::utf16_to_utf8(text).c_str());
        };
        multi.player_name = !r_.name.empty() ? r_.name : r_.host ? "host" : "player";
        multi_client_active = true;
        multi.StartClient();
        if (r_.host) {
            if (!create_server_on_port(uint16_t(r_.port))) return failure("cannot open the host's port");
            multi.Host = true;
            multi.Join(server_loopback_address);
            if (!multi.Joined) return failure("the own host did not take the join");
            std::printf("port %u\n", unsigned(server_local_port.load()));
            std::fflush(stdout);
            if (!r_.master_url.empty()) advertise(false);
        } else {
            const auto target = parse_address(r_.address);
            if (!target) return failure("cannot resolve " + r_.address);
            // The join waits up to its time-out for an answer: said at once.
            std::fprintf(stderr, "waiting for the host at %s\n", r_.address.c_str());
            multi.Join(make_ipv4_address(*target), true);
            if (!multi.Joined) return failure("the host at " + r_.address + " did not take the join");
        }
        if (int code = lobby(); code != 0) return code;
        if (!r_.master_url.empty()) advertise(true);
        const int code = play();
        // The mission's script, world and definitions go, whichever way the game ended.
        close_game();
        free_script_runtime();
        clear_game_definitions();
        free_world();
        free_data_files();
        return code;
    }

private:
    static std::optional<platform::Ipv4Endpoint> parse_address(const std::string& text) {
        std::string name = text;
        int32_t port = default_game_port;
        if (const size_t colon = text.rfind(':'); colon != std::string::npos) {
            if (!parse_int(std::string_view(text).substr(colon + 1), 1, 65535, port)) return std::nullopt;
            name = text.substr(0, colon);
        }
        if (name.empty() || name.size() > 255) return std::nullopt;
        return platform::resolve_ipv4(name, uint16_t(port));
    }

    // The announcement of the game, or its withdrawal at the start, as the game's room sends them.
    void advertise(bool withdraw) {
        backends::install_curl_http_backend();
        master_server_url = r_.master_url;
        server_port = server_local_port.load();
        server_name = multi.player_name.substr(0, server_name_max);
        std::string result;
        advertise_game(withdraw, '1', result);
        std::fprintf(stderr, "advert %s\n", result.c_str());
    }

    // The room: every player takes a side and is ready; the host sets the map and the random
    // boxes and starts once the sides can be set up. Ends when the game loads. On a map with
    // teams, player p takes a side of team 1 + p % 2 and the host lets lobby team t play map team
    // t; on a map without teams every player keeps the side of its own it has in team 0 and asks
    // for start position p + 1, which counts while random positions is off.
    int lobby() {
        const uint64_t start = net_clock_ms();
        bool sent_side = false, sent_ready = false, sent_map = false, requested = false;
        tmapdescription desc;
        std::string desc_for;
        for (;;) {
            if (auto error = thread_error_texts.first_error()) return failure(*error);
            if (!multi.Joined) return failure("the connection to the host was lost in the room");
            if (net_clock_ms() - start > lobby_limit_ms) return failure("the game did not start within 60 s");
            const multi_state state = multi.GameState;
            if (state == multi_state::Load || state == multi_state::Game) return 0;
            multi.TakeDefinition();
            multi.shown_version = multi.PlayersVersion.load();
            const int32_t own = MultiDef.own_player;
            const bool listed = MultiDef.player_count > own && own >= 0;
            if (r_.host && listed && !sent_map) {
                sent_map = true;
                multi.SendLobbyChange(10, 0, 0, 0, r_.map);
            }
            // Every player reads the description of the map the host chose: its teams decide how
            // the player takes a side.
            if (!MultiDef.MapName.empty() && desc_for != MultiDef.MapName) {
                desc_for = MultiDef.MapName;
                if (!load_description(desc, desc_for, r_.host)) return failure("no description of the map " + desc_for);
                // More players than the map takes would never all be placed: the room would wait.
                int32_t limit = desc.players_max > 0 ? desc.players_max : multi_max_players;
                if (desc.team_count > 0 && desc.total_players > 0) limit = std::min(limit, desc.total_players);
                if (r_.host && r_.players > limit)
                    return failure("the map " + desc_for + " takes at most " + std::to_string(limit) + " players, not " +
                                   std::to_string(r_.players));
                if (r_.host) {
                    for (int32_t t = 1; t <= std::min(desc.team_count, 8); ++t) multi.SendLobbyChange(9, t, t, 0, {});
                    multi.SendLobbyChange(11, 28, 1, 0, {});
                    if (r_.random_positions >= 0) multi.SendLobbyChange(11, 27, r_.random_positions, 0, {});
                }
            }
            if (listed && !desc_for.empty()) {
                if (!sent_side) {
                    sent_side = true;
                    if (desc.team_count > 0)
                        multi.SendLobbyChange(3, 1 + own % 2, 255, 0, {});
                    else if (own < desc.position_count)
                        multi.SendLobbyChange(2, own + 1, 0, 0, {});
                }
                const bool placed = desc.team_count == 0 || MultiDef.players[size_t(own)].team != 0;
                if (!sent_ready && placed) {
                    sent_ready = true;
                    multi.SendLobbyChange(8, 1, 0, 0, {});
                }
            }
            const bool boxes_set = MultiDef.settings[28] > 0 &&
                                   (r_.random_positions < 0 || (MultiDef.settings[27] > 0) == (r_.random_positions > 0));
            if (r_.host && !requested && !desc_for.empty() && MultiDef.player_count == r_.players && boxes_set) {
                tmultidef trial = MultiDef;
                if (build_sides(trial, desc, boxes_of(trial), own).ok) {
                    requested = true;
                    multi.RequestStart(0);
                }
            }
            if (requested) multi.RequestStart(0);  // again until the host has taken it
            platform::sleep_ms(50);
        }
    }

    // The game: the sides as every peer sets them up, the start, then the game screen's gate.
    int play() {
        multi.TakeDefinition();
        tmapdescription desc;
        if (!load_description(desc, MultiDef.MapName, false)) return failure("no description of the map " + MultiDef.MapName);
        const tsidesetup sides = build_sides(MultiDef, desc, boxes_of(MultiDef), MultiDef.own_player);
        if (!sides.ok) return failure("the sides cannot be set up");
        start_multiplayer_game(false, desc.game_type);
        // The faults from here on: the room's time-outs (a player not heard for 5 s leaves it) are
        // not what they test.
        if (r_.faults_given) platform::set_net_faults(r_.faults);
        const auto fetch = fetch_game_string_hook;
        fetch_game_string_hook = [fetch](std::string& text, size_t max_length, int32_t& sender) {
            if (!fetch(text, max_length, sender)) return false;
            if (text.size() > 7 && text[7] != ':')
                std::fprintf(stderr, "order %06d %d %s\n", game_tick, sender, text.substr(6).c_str());
            return true;
        };
        auto queued = orders_.begin();
        const uint64_t game_start = net_clock_ms();
        const tsocktraffic client_start = multi.ClientTraffic();
        const tsocktraffic host_start = multi_server ? multi_server->traffic() : tsocktraffic{};
        uint64_t last_progress = net_clock_ms();
        uint64_t next_rate_step = 0;
        int32_t ticks_run = 0;
        bool announced_host = false, lost_before = false;
        while (ticks_run < r_.ticks && end_of_mission == 0) {
            if (leaving()) break;
            multi_frame();
            if (auto error = thread_error_texts.first_error()) return failure(*error);
            const uint64_t now = net_clock_ms();
            if (!multi.Joined) return failure("the connection to the host was lost at tick " + std::to_string(game_tick));
            if (now - last_progress > stall_limit_ms) return failure("no tick for 20 s at tick " + std::to_string(game_tick));
            if (multi.ServerLost && !lost_before) ++host_changes_;
            lost_before = multi.ServerLost;
            if (!announced_host && !r_.host && !multi.ServerLost && multi.ServerPlayer == MultiDef.own_player) {
                announced_host = true;
                hosting_from_change_ = host_changes_;
                std::printf("host\n");
            }
            if (multi.GameState != multi_state::Game) continue;
            if (r_.host && r_.rate > 0 && now >= next_rate_step) step_rate(now, next_rate_step);
            for (; queued != orders_.end() && queued->first <= game_tick; ++queued) give_order(queued->second);
            player_actions();
            if (!wait_for_tick_hook()) {
                if (multi_paused) platform::sleep_ms(10);  // the host holds the game: no tick to wait for
                // A result set outside a tick (the vote of the synchronisation check) ends the
                // game here, as the game screen's frame does: the wait gives no tick any more.
                if (end_of_mission == 0 && mission_result_code() != 0) end_of_mission = check_mission_end();
                continue;
            }
            if (!run_tick(ticks_run)) break;
            last_progress = now;
            while (tick_queue_length > tick_catch_up_queue && end_of_mission == 0 && mission_result_code() == 0 &&
                   ticks_run < r_.ticks && !leaving()) {
                if (!wait_for_tick_hook()) break;
                if (!run_tick(ticks_run)) break;
            }
        }
        const bool left_early = leaving();
        std::printf("end state %d\n", end_of_mission);
        std::fflush(stdout);
        const uint64_t game_ms = net_clock_ms() - game_start;
        report_traffic("client", client_start, multi.ClientTraffic(), game_ms);
        if (multi_server && r_.host) report_traffic("host", host_start, multi_server->traffic(), game_ms);
        // The program that hosts the game (from the start or after a host change) stays until the
        // others have left: they may still need ticks from it. Its own player goes on taking the
        // ticks without running them, or its full queue would stop the host for the others.
        if (multi_server && !left_early) {
            uint64_t last = net_clock_ms();
            while (net_clock_ms() - last < stall_limit_ms && others_in_game()) {
                if (drop_received_ticks()) last = net_clock_ms();
                platform::sleep_ms(50);
            }
        }
        after_game_hook();
        return 0;
    }

    // What this player does at its ticks: a chat line, a pause, its attitudes.
    void player_actions() {
        if (r_.say_at >= 0 && game_tick >= r_.say_at) {
            r_.say_at = -1;
            multi.SendChat(r_.say);
        }
        if (r_.pause_at >= 0 && game_tick >= r_.pause_at) {
            r_.pause_at = -1;
            multi.Pause();
        }
        if (r_.attitude_at >= 0 && game_tick >= r_.attitude_at) {
            r_.attitude_at = -1;
            for (int32_t s = 1; s <= 8; ++s)
                if (s != your_side && MultiDef.Colors[size_t(s)].player_count > 0)
                    queue_plus_game_string(your_side, s, r_.attitude);
        }
    }

    // An order of the orders file, given now. The line "given" names the tick and the last tick
    // this peer holds: the host can place the order into the tick after that at the earliest.
    static void give_order(const std::string& text) {
        int32_t held;
        {
            std::lock_guard guard(multi.CommandLock);
            held = multi.LastAddedTick;
        }
        const size_t order = text.find_first_not_of("0123456789");
        std::fprintf(stderr, "given %06d %d %s\n", game_tick, held, text.substr(order == std::string::npos ? text.size() : order).c_str());
        queue_game_string(text);
    }

    // The host's --leave-at tick has run, or the --leave-as-host tick on a player who took over as
    // host in the game's first host change and hosts it still.
    bool leaving() const {
        if (r_.host) return r_.leave_at >= 0 && game_tick > r_.leave_at;
        return r_.leave_as_host >= 0 && game_tick > r_.leave_as_host && hosting_from_change_ == 1 && multi_server &&
               !multi.ServerLost && multi.ServerPlayer == MultiDef.own_player;
    }

    // "traffic WHAT SENT BYTES RECEIVED BYTES MS": datagrams and bytes of a socket over the game.
    static void report_traffic(const char* what, const tsocktraffic& from, const tsocktraffic& to, uint64_t ms) {
        std::fprintf(stderr, "traffic %s %d %d %d %d %llu\n", what, to.packets_sent - from.packets_sent,
                     to.bytes_sent - from.bytes_sent, to.packets_received - from.packets_received,
                     to.bytes_received - from.bytes_received, static_cast<unsigned long long>(ms));
    }

    // The ticks received and not run; true when there were any.
    static bool drop_received_ticks() {
        std::lock_guard guard(multi.CommandLock);
        const bool any = multi.Commands.Count() > 0;
        multi.Commands.Clear();
        return any;
    }

    static bool others_in_game() {
        if (!multi_server) return false;
        std::lock_guard guard(multi_server->lock);
        for (size_t i = 0; i < multi_server->participants.size(); ++i)
            if (int32_t(i) != multi_server->own_index && !multi_server->participants[i].left) return true;
        return false;
    }

    // One tick; false when it was the mission's end (that tick is not reported: the world did not
    // move on it).
    bool run_tick(int32_t& ticks_run) {
        if (game_tick == r_.desync_at) desync_one_unit();
        GameTick();
        if (end_of_mission != 0) return false;
        ++ticks_run;
        std::printf("%06d %010u\n", game_tick, uint32_t(sync_checksum()));
        if (sync_loss && !sync_loss_reported) {
            sync_loss_reported = true;
            std::fprintf(stderr, "sync lost at tick %d\n", sync_loss->tick);
        }
        return true;
    }

    // The host's player steps the rate towards the one asked for: the host announces its tick time
    // (ms per tick) in the status answer.
    void step_rate(uint64_t now, uint64_t& next) {
        const int32_t target_ms = int32_t(TServer::interval_for_rate(r_.rate) / 5);
        const int32_t ms = multi_tick_ms;
        if (ms <= 0 || ms == target_ms) return;
        const int32_t current = 1000 / ms;
        const int32_t step = std::clamp((r_.rate - current) / 10, -128, 127);
        if (step == 0) return;
        tmultidatagram record;
        encode_u8_body(msg::speed_step, uint8_t(int8_t(step)), record);
        multi.Send(multi.ServerAddress(), record);
        next = now + 1500;
    }

    tnetrequest r_;
    std::multimap<int32_t, std::string> orders_;
    bool sync_loss_reported = false;
    int32_t host_changes_ = 0;         // the host changes this peer went through
    int32_t hosting_from_change_ = 0;  // the change after which it became the host (0: it did not)
};

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = tools::help_or_version("vtnet", args, usage_text)) return *code;
    std::string error;
    if (!platform::take_program_dir_switch(args, error)) return usage(error);
    if (args.empty()) return usage("host or join is required");
    tnetrequest request;
    size_t first = 1;
    if (args[0] == "host") {
        request.host = true;
    } else if (args[0] == "join") {
        if (args.size() < 2 || args[1].rfind("--", 0) == 0) return usage("join needs an address");
        request.address = args[1];
        first = 2;
    } else {
        return usage("unknown command " + args[0]);
    }
    error = parse_switches(args, first, request);
    if (!error.empty()) return usage(error);
    if (const std::string problem = platform::program_dir_problem(); !problem.empty()) return failure(problem);
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    trunner runner(std::move(request));
    return runner.run();
}

}  // namespace

int main(int argc, char** argv) {
    return vnta::tools::run_tool("vtnet", [&] { return run(argc, argv); });
}
