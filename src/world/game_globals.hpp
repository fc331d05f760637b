#pragma once
// Game-state globals shared by the world, the simulation and the drawing, their start values, and
// small services many parts share: the map-view window, messages addressed to a side, the unit
// panel's refresh request, the shown sides, lookups in the multiplayer player list, a one-
// millisecond sleep and a division that tolerates a zero divisor. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vnta {

struct trect;
struct tclovek;

// The map-view window: the map pixel shown at its top-left corner and two width/height pairs,
// one per screen layout; the second pair is the size in use.
struct tview {
    int32_t x = 0;
    int32_t y = 0;
    int16_t width1 = 0;
    int16_t height1 = 0;
    int16_t width2 = 0;
    int16_t height2 = 0;
};

extern tview view;
// The side of the local player.
extern uint8_t your_side;
// For each side 0..8, the side whose sight it uses (each its own at the start).
extern std::array<int32_t, 9> side_fog;
// For each side 0..8, 1 when its figures are shown (update_side_visibility).
extern std::array<uint8_t, 9> side_shown;
// Set by the editor while it is in its edit mode (not while a mission is test-played); the view
// then uses the first width/height pair and the map's full pixel rectangle.
extern bool editor_edit_mode;
// The two mute gates of spoken exclamations: set while many units are made, loaded, hurt or
// selected at once (nobody speaks), and around a forced wound line (said even then).
extern uint8_t bulk_mute_flag;
extern uint8_t forced_wound_flag;

// side_fog's start values: each side uses its own sight (init_game_state).
void init_side_fog();

// The game speed kept while the game is paused, given back when it resumes.
extern int32_t paused_game_speed;
// The game is paused: set by the in-game screen's pause, and by a modal dialog in single player
// (which gives the former value back when it closes).
extern bool game_paused;
// The pause the player asked for, and the pause a multiplayer session holds for its peers.
extern bool user_pause;
extern bool mp_paused;

// paused_game_speed's start value: the current game speed (init_game_state); no pause. The game
// options themselves are the session's (sim/game_session.hpp).
void init_paused_game_speed(int32_t current_game_speed);

// (view.x, view.y, view.x + width2, view.y + height2).
void get_view_rect(trect& out);
// With a map loaded: rounds the view origin down and both view sizes up to even numbers, then
// moves the origin so the view fits the map's pixel rectangle (left and top first, so a view
// larger than the map is aligned to the right and bottom).
void clamp_view_origin();


// When your_side is 0 or the side, passes the text and the two values to the in-game screen's
// message hook (when one is installed).
void show_side_message(int32_t side, std::u16string_view text, int32_t value1, int32_t value2);
// show_side_message with language text n (overrides used).
void show_side_text_message(int32_t side, int32_t text_number, int32_t value1, int32_t value2);

// When the unit is info_unit or main_selected_unit (never for nil): raises the unit panel's
// refresh request, and with `full` its full-refresh request.
void request_panel_refresh(tclovek* unit, bool full);

// side_shown[s] := s is your_side, or a multiplayer game runs, s > 0 and the side's player slot
// holds a player.
void update_side_visibility();

// Lookups in the multiplayer player list by game side (the side a player commands). Outside a
// multiplayer game the side stands for itself.
// The side's number as text; in multiplayer the names of its players in list order joined by
// " + ", "-" when it has none.
std::string side_player_names(int32_t side);
// The side; in multiplayer the 1-based position of the side's first player, 1 when none.
int32_t player_number_of_side(int32_t side);
// The side; in multiplayer the avatar sex of the side's first player + 1, 0 when none.
int32_t player_slot_value_of_side(int32_t side);
// 0; in multiplayer the spectator mark of the side's first player, 0 when none.
uint8_t player_value_for_id(int32_t side);
// 0; in multiplayer the first character of the league session id of the side's first player, 0
// when none.
uint8_t player_code_of_side(int32_t side);
// false; in multiplayer whether the side's first player is a computer player, false when none.
bool player_is_computer_for_id(int32_t side);

// One sleep of one millisecond (waiting loops of the main thread).
void sleep_tick();

// 0.0 when b is 0, else a / b.
inline double safe_divide(int32_t a, int32_t b) { return b == 0 ? 0.0 : static_cast<double>(a) / b; }

}  // namespace vnta
