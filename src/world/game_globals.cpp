/*
 * Defines the shared game-state variables and the small functions that read or reset them. The
 * view functions work on one global window: clamp_view_origin repairs it, and get_view_rect reads
 * it as it stands. Messages and panel refreshes are passed on only as a hook call or raised flags,
 * so the screen decides when to act. The player lookups scan the multiplayer list in order,
 * limited to its valid length, and fall back to a fixed answer when no game or no player matches.
 */
#include "world/game_globals.hpp"

#include <algorithm>

#include "base/language_texts.hpp"
#include "gfx/rect.hpp"
#include "world/multi_def.hpp"
#include "platform/clock.hpp"
#include "world/game_screen_state.hpp"
#include "world/map_geometry.hpp"
#include "world/selection_state.hpp"

namespace vnta {

tview view;
uint8_t your_side = 0;
std::array<int32_t, 9> side_fog{0, 1, 2, 3, 4, 5, 6, 7, 8};
std::array<uint8_t, 9> side_shown{};
bool editor_edit_mode = false;
uint8_t bulk_mute_flag = 0;
uint8_t forced_wound_flag = 0;
int32_t paused_game_speed = 4;
bool game_paused = false;
bool user_pause = false;
bool mp_paused = false;

namespace {

// The sum is made in int, so 32767 cannot overflow before the cap. Odd sizes go up (5 gives 6),
// even ones stay, and 32766 is the largest even int16_t.
int16_t even_up(int16_t size) { return static_cast<int16_t>(std::min((size + 1) & ~1, 32766)); }

// The players in use, clamped to the table.
int32_t multi_player_count() { return std::clamp(MultiDef.player_count, 0, multi_max_players); }

// The first player commanding the side, with its 0-based position; nil when none.
const tmultiplayer* first_player_of_side(int32_t side, int32_t& position) {
    const int32_t count = multi_player_count();
    for (int32_t i = 0; i < count; ++i) {
        if (MultiDef.players[static_cast<size_t>(i)].colour == side) {
            position = i;
            return &MultiDef.players[static_cast<size_t>(i)];
        }
    }
    return nullptr;
}

// For callers that need the player but not its place in the list.
const tmultiplayer* first_player_of_side(int32_t side) {
    int32_t position = 0;
    return first_player_of_side(side, position);
}

}  // namespace

void init_side_fog() {
    for (int32_t s = 0; s < 9; ++s) side_fog[static_cast<size_t>(s)] = s;
}

// Clears all three pause flags together, so no pause from an earlier game carries over into the
// new one.
void init_paused_game_speed(int32_t current_game_speed) {
    paused_game_speed = current_game_speed;
    game_paused = false;
    user_pause = false;
    mp_paused = false;
}

void get_view_rect(trect& out) {
    out = trect{view.x, view.y, view.x + view.width2, view.y + view.height2};
}

void clamp_view_origin() {
    if (!map_geometry) return;
    // Clearing the lowest bit rounds towards minus infinity, also for negative origins: 7 becomes
    // 6 and -3 becomes -4.
    view.x &= ~int32_t{1};
    view.y &= ~int32_t{1};
    view.width1 = even_up(view.width1);
    view.height1 = even_up(view.height1);
    view.width2 = even_up(view.width2);
    view.height2 = even_up(view.height2);
    // Bounds and sizes must be chosen by the same flag, since each layout is fitted to its own
    // rectangle.
    const trect& bounds = editor_edit_mode ? map_geometry->pixel_bounds : map_geometry->scroll_bounds;
    const int32_t width = editor_edit_mode ? view.width1 : view.width2;
    const int32_t height = editor_edit_mode ? view.height1 : view.height2;
    if (view.x < bounds.left) view.x = bounds.left;
    if (view.y < bounds.top) view.y = bounds.top;
    // The sum is widened to 64 bits so that an origin near the int32_t limit still compares
    // correctly. With right edge 1000 and width 400, an origin of 700 moves back to 600.
    if (int64_t{view.x} + width > bounds.right) view.x = bounds.right - width;
    if (int64_t{view.y} + height > bounds.bottom) view.y = bounds.bottom - height;
}

void show_side_message(int32_t side, std::u16string_view text, int32_t value1, int32_t value2) {
    if (your_side != 0 && your_side != side) return;
    if (game_message_hook) game_message_hook(text, value1, value2);
}

// The text is looked up before the side is tested, so the lookup runs even when the message is
// then dropped.
void show_side_text_message(int32_t side, int32_t text_number, int32_t value1, int32_t value2) {
    show_side_message(side, get_lang_text(text_number, true), value1, value2);
}

void request_panel_refresh(tclovek* unit, bool full) {
    if (!unit || (unit != info_unit && unit != main_selected_unit)) return;
    // Leaves early when the pending request already covers this one. A full request after a
    // partial one still gets through and raises the second flag; a partial one after a full one
    // changes nothing.
    if (unit_panel_refresh_requested && (unit_panel_full_refresh_requested || !full)) return;
    unit_panel_refresh_requested = true;
    if (full) unit_panel_full_refresh_requested = true;
}

void update_side_visibility() {
    for (int32_t s = 0; s < 9; ++s) {
        // Side 0 never counts as having a player, so it is shown only when your_side is 0.
        const bool has_player = multiplayer && s > 0 && MultiDef.Colors[static_cast<size_t>(s)].players[0] >= 0;
        side_shown[static_cast<size_t>(s)] = (s == your_side || has_player) ? 1 : 0;
    }
}

std::string side_player_names(int32_t side) {
    if (!multiplayer) return std::to_string(side);
    std::string names;
    const int32_t count = multi_player_count();
    for (int32_t i = 0; i < count; ++i) {
        const tmultiplayer& player = MultiDef.players[static_cast<size_t>(i)];
        if (player.colour != side) continue;
        if (!names.empty()) names += " + ";
        names += player.name;
    }
    return names.empty() ? std::string("-") : names;
}

int32_t player_number_of_side(int32_t side) {
    if (!multiplayer) return side;
    int32_t position = 0;
    // A side whose first player stands at index 2 gives 3.
    return first_player_of_side(side, position) ? position + 1 : 1;
}

int32_t player_slot_value_of_side(int32_t side) {
    if (!multiplayer) return side;
    const tmultiplayer* player = first_player_of_side(side);
    // The added 1 keeps 0 free to mean that the side has no player.
    return player ? player->avatar_sex + 1 : 0;
}

uint8_t player_value_for_id(int32_t side) {
    if (!multiplayer) return 0;
    const tmultiplayer* player = first_player_of_side(side);
    return player ? player->spectator : 0;
}

uint8_t player_code_of_side(int32_t side) {
    if (!multiplayer) return 0;
    const tmultiplayer* player = first_player_of_side(side);
    // The empty test comes first because the first character is read directly.
    return player && !player->league_session_id.empty() ? static_cast<uint8_t>(player->league_session_id[0]) : 0;
}

bool player_is_computer_for_id(int32_t side) {
    if (!multiplayer) return false;
    const tmultiplayer* player = first_player_of_side(side);
    return player && player->computer != 0;
}

void sleep_tick() { platform::sleep_ms(1); }

}  // namespace vnta
