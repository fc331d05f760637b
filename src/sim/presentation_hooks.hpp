#pragma once
// What the game session asks of the presentation (in-game screen, map view, sound and input):
// hooks that the presentation installs. Each is empty (nil) until installed, so the server and
// the tests run the simulation without them. None of them may change the simulated world.
// Main thread only.
#include <cstdint>

#include "world/unit_record.hpp"

namespace vnta {

struct tpresentationhooks {
    // ---- Sound ----
    // A unit speaks: exclamation `situation` (1 an order with its task letter, 3 a group order).
    void (*play_unit_exclamation)(pjednotka unit, int32_t situation, uint8_t letter) = nullptr;
    // Updates the music; `force` restarts it.
    void (*update_music)(bool force) = nullptr;
    // Plays the environment sounds due in this tick.
    void (*environment_sound_step)() = nullptr;
    // Stops the speech being played, if any.
    void (*stop_current_speech)() = nullptr;

    // ---- Map view and panels ----
    // The teleport animation at a hex: kind 1 where the unit leaves, 2 where it arrives.
    void (*show_teleport_effect)(int32_t x, int32_t y, int32_t kind) = nullptr;
    // A hint (language text) of the given kind shown at a unit for the given time; the unit's
    // refusal mark is shown for the given time too (0: none).
    void (*add_hint_message)(pjednotka unit, int32_t text_number, int32_t kind, int32_t duration_ms,
                             int32_t refusal_mark_ms) = nullptr;
    // The per-tick step of the map view: the pictures of the placed units and the map effects.
    void (*view_tick_step)() = nullptr;
    // The speech subtitle line of the speaking unit (once per frame).
    void (*update_speech_title)() = nullptr;
    // One frame of the map view.
    void (*map_view_frame)() = nullptr;

    // ---- Input ----
    // The input step: the unit or hex under the mouse and the cursor (at most once per 50 ms).
    void (*update_mouse_cursor)() = nullptr;
    // The input side's handlers; the key handlers return whether they used the key.
    bool (*map_key_down)(uint16_t key, uint32_t shift) = nullptr;
    bool (*map_key_up)(uint16_t key, uint32_t shift) = nullptr;
    void (*map_mouse)(int32_t x, int32_t y, uint32_t flags) = nullptr;
    // The mouse position on the screen and the screen's size; false without a display.
    bool (*mouse_screen_position)(int32_t& x, int32_t& y, int32_t& screen_width, int32_t& screen_height) = nullptr;
    // The view moved by (dx, dy) map pixels: the input side moves its mouse position in map
    // pixels and a selection rectangle's starting point along.
    void (*view_scrolled)(int32_t dx, int32_t dy) = nullptr;
};
extern tpresentationhooks presentation_hooks;

}  // namespace vnta
