#pragma once
// The start of a multiplayer game and the hooks through which the simulation reaches the session:
// every order the player gives goes to the host (send_game_string), the orders of the current tick
// come from the ticks the host published (fetch_game_string), and the game screen asks before
// each tick whether the host has published it (MultiWaitForTick). The frame hook (multi_frame)
// runs the load phase and shows the session's messages; the end hook (multi_game_ended) leaves
// the session. The room calls start_multiplayer_game once the host starts; the headless runner
// (tools/vtnet) calls it the same way. Main thread only; the session's lists are read under its
// locks.
//
// What belongs to screens not in this layer's reach (the waiting dialog, the statistics window,
// the debriefing, the main menu, hints and frame presentation) comes through multi_game_hooks;
// without them nothing is shown and nothing blocks.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "net/session_containers.hpp"
#include "world/multi_def.hpp"
#include "zuve/engine_variables.hpp"

namespace vnta {

// The first frame of the running game still has to be presented.
extern bool game_start_pending;
// The commands of the tick about to run ("Cmds").
extern TTickList tick_commands;
// Tick records left in the session's Commands list after the last wait.
extern int32_t tick_queue_length;
// " TickQueue: %d, CmdsToSend: %d", filled after each wait (shown with the frame-rate counter).
extern std::string network_debug_text;
// The session client was started for the room (the create and join form's); the end of a game
// stops it. Written on the main thread, read by the client thread's probe answers.
extern std::atomic<bool> multi_client_active;
// The message items of the session already shown as hints (the room shows those of the lobby;
// the start sets it to the items held).
extern int32_t multi_messages_shown;

// A game start's waiting-dialog modes.
inline constexpr int32_t waiting_mode_load = 3;
inline constexpr int32_t waiting_mode_game = 4;
// The game screen's command that ends a game whose connection was lost.
inline constexpr int32_t connection_lost_command = 592;
// How long a session message stays on screen as a hint.
inline constexpr int32_t multi_hint_ms = 60000;
// The wait for a tick: a look every 50 ms, at most 2000 ms in one frame.
inline constexpr uint32_t tick_wait_step_ms = 50;
inline constexpr uint64_t tick_wait_limit_ms = 2000;
// Above this many queued ticks the game screen runs further ticks in the same frame.
inline constexpr int32_t tick_catch_up_queue = 20;

struct tmultigamehooks {
    // Normal start: prepares the game screen for the multiplayer game and shows it. Without it
    // the mission starts headless (start_multiplayer_mission).
    std::function<void()> start_game_screen;
    // Late start: the network statistics window, which then drives the ticks.
    std::function<void()> show_statistics_window;
    // The waiting-for-players dialog: hidden, or set to a mode and shown or hidden.
    std::function<void()> hide_waiting_dialog;
    std::function<void(int32_t mode, bool shown)> waiting_dialog;
    // A command to the game screen (connection_lost_command).
    std::function<void(int32_t command)> screen_command;
    // Presents the current frame (called four times on the first frame of the game).
    std::function<void()> present_frame;
    // An on-screen hint: text, time shown, kind (a side colour + 20 sends chat to the message
    // panel in that colour; 0 otherwise).
    std::function<void(const std::u16string& text, int32_t duration_ms, int32_t kind)> add_hint;
    // The multiplayer debriefing, shown modally; won: the mission result is 11.
    std::function<void(bool won)> show_debriefing;
    // The desktop picture and the main menu.
    std::function<void()> show_main_menu;
    // The pauses of the tick wait and the load phase (platform::sleep_ms without it).
    std::function<void(uint32_t ms)> sleep;
};
extern tmultigamehooks multi_game_hooks;

// The game start of the room (late: the session already runs its game): installs the hooks, sets
// `multiplayer` and game_start_pending, fills the core's session slots, the script set-up and the
// sender rule from MultiDef, and starts the mission (normal) or the statistics window (late).
// `game_type` is the map description's GAMETYPE.
void start_multiplayer_game(bool late, int32_t game_type);

// The hook values.
void send_game_string(std::string_view text);
bool fetch_game_string(std::string& destination, size_t max_length, int32_t& sender);
bool MultiWaitForTick();
void multi_frame();
void multi_game_ended();

// The sender of a command: the top 4 bits of its id minus 1, game_string_sender_unknown for the
// empty tick's id 0 and for bits outside 1..12.
int32_t command_sender(int32_t id);
// The first number of the script's mission result (0 while the mission goes on).
int32_t mission_result_code();
// The text without every "#" and the decimal digits right behind it.
std::u16string strip_colour_codes(std::u16string_view text);

// The host's rule of who orders which side, made from the game definition: player p may order
// side s when s is p's colour or when no human player commands s (the scripts' and the computer
// players' sides).
std::function<bool(int32_t sender_player, int32_t side)> make_sender_side_rule(const tmultidef& def);
// The scripts' multiplayer set-up from the game definition.
ZuveMultiplayerSetup multiplayer_setup_from(const tmultidef& def, int32_t game_type);

}  // namespace vnta
