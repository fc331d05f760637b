/*
 * Connects the multiplayer session to the simulation for the length of one game.
 * start_multiplayer_game installs the hooks and fixes sides and rules from MultiDef, then starts
 * the mission or, for a late start, only opens the statistics window. MultiWaitForTick moves the
 * current tick's records from the session's queue to tick_commands, and fetch_game_string must
 * empty that list before the next wait. multi_frame follows the session's state from loading to
 * play and passes on new messages, and multi_game_ended leaves the session. Data shared with the
 * session is read under its own locks.
 */
#include "net/game_start.hpp"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "base/language_texts.hpp"
#include "base/log_channels.hpp"
#include "net/host_change.hpp"
#include "net/session_client.hpp"
#include "platform/clock.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "save/game_start.hpp"
#include "sim/game_session.hpp"
#include "sim/game_string_interpreter.hpp"
#include "sim/game_strings.hpp"
#include "world/sim_globals.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_value.hpp"

namespace vnta {

// True from the start until the first frame in the Game state, which does its one-time work and
// lowers it.
bool game_start_pending = false;
// Holds the records of a single tick: filled by MultiWaitForTick, taken from the front by
// fetch_game_string.
TTickList tick_commands{std::string(start_commands_list_name)};
int32_t tick_queue_length = 0;
std::string network_debug_text;
std::atomic<bool> multi_client_active{false};
// How many of multi.message_items have been dealt with, and so the index at which multi_frame goes
// on.
int32_t multi_messages_shown = 0;
tmultigamehooks multi_game_hooks;

namespace {

void pause_ms(uint32_t ms) {
    if (multi_game_hooks.sleep)
        multi_game_hooks.sleep(ms);
    else
        platform::sleep_ms(ms);
}

void hide_waiting_dialog() {
    if (multi_game_hooks.hide_waiting_dialog) multi_game_hooks.hide_waiting_dialog();
}

void waiting_dialog(int32_t mode, bool shown) {
    if (multi_game_hooks.waiting_dialog) multi_game_hooks.waiting_dialog(mode, shown);
}

// The on-screen text of a message item, by kind: the chat text, or the text of a player's
// leaving, time-out, drop or becoming the host with the player's name; nothing for the lobby's
// kinds 1 and 3.
std::u16string message_text(const tmessageitem& item, const std::u16string& text) {
    int32_t number = 0;
    switch (item.kind) {
        case message_chat: return text;
        case message_left: number = 886; break;
        case message_timed_out: number = 889; break;
        case message_dropped: number = 890; break;
        case message_new_host: number = 891; break;
        default: return {};
    }
    try {
        return format_lang_text(number, {text});
    } catch (const Exception&) {
        return get_lang_text(number) + u" " + text;  // a translation whose placeholders do not fit
    }
}

// The player p's colour from the sides chosen: each player names the side it commands.
void colours_from_sides(tmultidef& def) {
    // The sides run upwards, so a player listed under two of them ends with the higher number.
    // Player indices out of range are skipped.
    for (int32_t c = 1; c <= 8; ++c) {
        const tmulticolour& colour = def.Colors[size_t(c)];
        const int32_t n = std::clamp(colour.player_count, 0, multi_max_players);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t p = colour.players[size_t(k)];
            if (p >= 0 && p < multi_max_players) def.players[size_t(p)].colour = c;
        }
    }
}

// The session's presence flags into MultiDef (the sync check reads who is still in the game).
// The rest of MultiDef stays as the start made it.
void take_presence() {
    std::lock_guard guard(multi.PlayerLock);
    for (size_t i = 0; i < size_t(multi_max_players); ++i) MultiDef.players[i].present = multi.def.players[i].present;
}

}  // namespace

// The top four bits of an id hold the player's index plus one: 0x10000005 gives 1 and so player 0.
// The cast to unsigned keeps a set top bit from spreading in the shift.
int32_t command_sender(int32_t id) {
    const uint32_t bits = uint32_t(id) >> 28;
    if (id == 0 || bits < 1 || bits > uint32_t(multi_max_players)) return game_string_sender_unknown;
    return int32_t(bits) - 1;
}

// The code is the first element of the mission_result list; 0 stands for no result yet, whether
// the value is not a list or the list is empty.
int32_t mission_result_code() {
    const tzuvevalue& result = mission_result.v;
    if (result.type != zuve_list || result.word <= 0 || !result.payload.first) return 0;
    return get_var_int(result.payload.first->value);
}

// Drops each '#' with the digits straight after it: "#12Hello" becomes "Hello". A lone '#' goes
// too, and so do digits meant as text, as "#1234 men" leaves " men".
std::u16string strip_colour_codes(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == u'#') {
            ++i;
            while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
            continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

// The returned rule owns copies of its two tables, so later changes to def do not reach it. With
// human players 0 on side 3 and 1 on side 5, sender 1 is refused for side 3 but accepted for side
// 7, which has no human. Players who share a side may both order it.
std::function<bool(int32_t, int32_t)> make_sender_side_rule(const tmultidef& def) {
    std::array<int32_t, multi_max_players> colour_of{};
    std::array<bool, 9> human_side{};
    const int32_t count = std::clamp(def.player_count, 0, multi_max_players);
    for (int32_t p = 0; p < multi_max_players; ++p) {
        const tmultiplayer& player = def.players[size_t(p)];
        const bool human = p < count && !player.computer;
        colour_of[size_t(p)] = human ? player.colour : -1;
        // Only human players mark a side as guarded; sides without one, and numbers outside 1..8,
        // accept orders from any sender.
        if (human && player.colour >= 1 && player.colour <= 8) human_side[size_t(player.colour)] = true;
    }
    return [colour_of, human_side](int32_t sender, int32_t side) {
        if (side < 1 || side > 8 || !human_side[size_t(side)]) return true;
        return sender >= 0 && sender < multi_max_players && colour_of[size_t(sender)] == side;
    };
}

ZuveMultiplayerSetup multiplayer_setup_from(const tmultidef& def, int32_t game_type) {
    ZuveMultiplayerSetup s;
    s.game_type = game_type;
    const int32_t own = def.own_player;
    if (own >= 0 && own < multi_max_players) {
        const int32_t colour = def.players[size_t(own)].colour;
        s.player_side = std::max(colour, 0);
        // The team of the chosen side takes precedence; the player's own team field counts only
        // when no side in 1..8 is set.
        s.player_team = colour >= 1 && colour <= 8 ? def.Colors[size_t(colour)].team : def.players[size_t(own)].team;
    }
    for (size_t side = 1; side <= 8; ++side) {
        const tmulticolour& c = def.Colors[side];
        s.side_teams[side - 1] = c.team;
        s.side_nations[side - 1] = c.nation;
        s.side_positions[side - 1] = c.position;
        s.side_player_counts[side - 1] = c.player_count;
        s.side_player_names[side - 1] = c.names;
    }
    for (size_t team = 1; team <= 8; ++team) {
        const auto& counts = def.SideCount[team];
        // Element 0 holds the number of sides in the team and their numbers start at element 9, so
        // a count of 2 reads elements 9 and 10. Teams without sides are left out, so a position in
        // s.teams is not a team number.
        const int32_t n = std::clamp(counts[0], 0, 8);
        if (n == 0) continue;
        std::vector<int32_t> sides;
        for (int32_t k = 1; k <= n; ++k) sides.push_back(counts[size_t(8 + k)]);
        s.teams.push_back(std::move(sides));
    }
    return s;
}

// ---- the start -----------------------------------------------------------------------------------

void start_multiplayer_game(bool late, int32_t game_type) {
    after_game_hook = multi_game_ended;
    send_game_string_hook = send_game_string;
    fetch_game_string_hook = fetch_game_string;
    wait_for_tick_hook = MultiWaitForTick;
    multi_frame_hook = multi_frame;
    multiplayer = true;
    game_start_pending = true;
    tick_commands.Clear();
    multi_key_hook = [](uint16_t) {};
    install_host_change();
    {
        std::lock_guard guard(multi.MessageLock);
        // Messages already in the list count as shown, so multi_frame brings up only those that
        // arrive after the start.
        multi_messages_shown = int32_t(multi.message_items.size());
    }
    // Has to run before the setup and the sender rule are made below, since both read the players'
    // colours. A late start keeps the colours MultiDef already has.
    if (!late) colours_from_sides(MultiDef);

    // What the core asks of the session.
    session_hooks.is_host = [] { return multi.IsHost(); };
    session_hooks.send_chat_to_all = [](const std::string& text) { multi.SendChatToAll(text); };
    const ZuveMultiplayerSetup setup = multiplayer_setup_from(MultiDef, game_type);
    // The hook hands out the copy made here, so each query during the game gets the same setup
    // even if MultiDef changes.
    zuve_engine_variable_hooks.multiplayer_setup = [setup] { return setup; };
    local_player_number = MultiDef.own_player;
    // Every peer checks each order against the host's rule: nobody orders another player's side.
    sender_side_rule = make_sender_side_rule(MultiDef);

    // A late start ends here: no start hook is set and no mission is started by this function.
    if (late) {
        game_tick = 0;
        if (multi_game_hooks.show_statistics_window) multi_game_hooks.show_statistics_window();
        return;
    }
    // Captures nothing, so the map, seed and side are read from MultiDef when the hook is called,
    // not when it is installed.
    multiplayer_start_hook = [] {
        tmultistart start;
        start.map_path = MultiDef.MapName;
        start.seed = int32_t(uint32_t(uint64_t(MultiDef.seed)));
        const int32_t own = MultiDef.own_player;
        const int32_t colour = own >= 0 && own < multi_max_players ? MultiDef.players[size_t(own)].colour : 0;
        start.side = uint8_t(std::clamp(colour, 0, 8));
        return start;
    };
    if (multi_game_hooks.start_game_screen)
        multi_game_hooks.start_game_screen();
    else
        start_multiplayer_mission();
    // Comes after the start, since multi_frame uses a game_tick of 0 in the Load state as its sign
    // to run the first tick.
    game_tick = 0;
}

// ---- the hooks -----------------------------------------------------------------------------------

void send_game_string(std::string_view text) {
    // The tick digits in front: the host decides the tick.
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') text.remove_prefix(1);
    multi.SendGameString(text);
}

bool fetch_game_string(std::string& destination, size_t max_length, int32_t& sender) {
    if (tick_commands.Count() == 0) return false;
    const ttickrecord& r = tick_commands.Get(0);
    if (r.text_length > 0) {
        // Six zeros take the place of the tick digits that send_game_string removed, and they
        // count towards max_length: with a limit of 10, a text of 8 characters keeps its first 4.
        destination = "000000";
        destination += r.text();
        if (destination.size() > max_length) destination.resize(max_length);
    } else {
        destination.clear();
    }
    // r is bound to the front record, so its text and id must be read before the Delete. A record
    // with empty text is still used up and returns true with its sender.
    sender = command_sender(r.id);
    tick_commands.Delete(0);
    return true;
}

// Waits until at least one record for game_tick has arrived and returns true then. It returns
// false when the session is lost or not responding, the mission has a result, the game is paused
// or tick_wait_limit_ms has passed. Records left over from the previous tick are an error, because
// they would be carried out in the wrong tick.
bool MultiWaitForTick() {
    if (multi.WaitNoResponse || multi.ServerLost || mission_result_code() != 0) return false;
    if (tick_commands.Count() > 0) throw Exception("Multiplayer: CmdsCount>0 in MultiWaitForTick");
    const uint64_t start = net_clock_ms();
    bool result = false;
    while (!multi_paused) {
        int32_t wrong_tick = 0;
        bool wrong = false;
        {
            std::lock_guard guard(multi.CommandLock);
            while (multi.Commands.Count() > 0) {
                const ttickrecord& r = multi.Commands.Get(0);
                // With game_tick 50 and queued ticks 50, 50, 51, two records are moved and 51
                // stays for the next wait. A 49 or 52 at the front means the queue is out of step
                // and raises the exception. Tick 0 is accepted during tick 1 as well.
                if (r.tick == game_tick + 1) break;
                if (r.tick != game_tick && !(r.tick == 0 && game_tick == 1)) {
                    wrong = true;
                    wrong_tick = r.tick;
                    break;
                }
                // Added before the Delete, because r is bound to the entry being removed.
                tick_commands.Add(r);
                multi.Commands.Delete(0);
            }
        }
        if (wrong)
            throw Exception("Multiplayer: Expected tick " + std::to_string(game_tick) + ", queue contains tick " +
                            std::to_string(wrong_tick));
        if (tick_commands.Count() > 0) {
            result = true;
            break;
        }
        if (net_clock_ms() - start > tick_wait_limit_ms) break;
        // Sleeps with CommandLock released, so that new records can be queued meanwhile.
        pause_ms(tick_wait_step_ms);
    }
    hide_waiting_dialog();
    int32_t to_send;
    {
        std::lock_guard guard(multi.CommandLock);
        // Counted after the move, so this is the number of records waiting for later ticks.
        tick_queue_length = multi.Commands.Count();
        to_send = multi.MyCommands.Count();
    }
    network_debug_text = " TickQueue: " + std::to_string(tick_queue_length) + ", CmdsToSend: " + std::to_string(to_send);
    return result;
}

// Runs once per frame and acts by session state: a lost connection during Load or Game issues
// connection_lost_command, Load prepares the first tick and waits, Game shows messages. Other
// states do nothing beyond taking the presence flags.
void multi_frame() {
    const multi_state state = multi.GameState;
    const bool in_game = state == multi_state::Load || state == multi_state::Game;
    if (!multi.Joined) {
        if (in_game) {
            game_start_pending = true;
            hide_waiting_dialog();
            if (multi_game_hooks.screen_command) multi_game_hooks.screen_command(connection_lost_command);
        }
        return;
    }
    take_presence();
    if (state == multi_state::Load) {
        // The first tick and frame are run before Loaded is set, so this player reports as loaded
        // only once that work is done.
        if (game_tick == 0) {
            GameTick();
            game_frame();
        }
        multi.Loaded = 1;
        waiting_dialog(waiting_mode_load, true);
        pause_ms(100);
        return;
    }
    if (state != multi_state::Game) return;
    if (game_start_pending) {
        hide_waiting_dialog();
        if (multi_game_hooks.present_frame)
            for (int i = 0; i < 4; ++i) multi_game_hooks.present_frame();
        game_start_pending = false;
    }
    // Called on each Game frame with the current flag, so the dialog also closes by itself once
    // WaitNoResponse is false again.
    waiting_dialog(waiting_mode_game, multi.WaitNoResponse);
    struct tshown {
        std::u16string text;
        int32_t kind;
    };
    // Texts are gathered under MessageLock and handed to add_hint after its release, so the hook
    // never runs with the lock held.
    std::vector<tshown> shown;
    {
        std::lock_guard guard(multi.MessageLock);
        const int32_t count = int32_t(multi.message_items.size());
        for (int32_t i = std::max(multi_messages_shown, 0); i < count; ++i) {
            tmessageitem& item = multi.message_items[size_t(i)];
            const std::u16string text = strip_colour_codes(platform::ansi_to_wide(item.text)).substr(0, 127);
            // The stripped text, cut to 127 UTF-16 units, is written back, so the session's list
            // holds the same wording as the screen.
            item.text = platform::wide_to_ansi(text);
            std::u16string on_screen = message_text(item, text);
            if (on_screen.empty()) continue;
            int32_t kind = 0;
            // Chat from a valid player gets that player's colour plus 20, so colour 3 gives 23;
            // other messages use 0.
            if (item.kind == message_chat && item.value >= 0 && item.value < multi_max_players)
                kind = MultiDef.players[size_t(item.value)].colour + 20;
            shown.push_back({std::move(on_screen), kind});
        }
        // Moves past skipped lobby kinds too, and does so even without an add_hint hook, so no
        // message is handled twice.
        multi_messages_shown = count;
    }
    if (multi_game_hooks.add_hint)
        for (const tshown& s : shown) multi_game_hooks.add_hint(s.text, multi_hint_ms, s.kind);
}

// Takes the result before leaving the session; code 11 counts as won and anything else as not won.
// The client is stopped only after Leave and only if it was active, and the debriefing comes
// before the main menu.
void multi_game_ended() {
    const bool won = mission_result_code() == 11;
    multi_key_hook = nullptr;
    sender_side_rule = nullptr;
    multi.Leave();
    if (multi_client_active) {
        multi_client_active = false;
        multi.StopClient();
    }
    if (multi_game_hooks.show_debriefing) multi_game_hooks.show_debriefing(won);
    if (multi_game_hooks.show_main_menu) multi_game_hooks.show_main_menu();
}

}  // namespace vnta
