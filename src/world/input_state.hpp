#pragma once
// The map pointer's state that the core and the drawing read: the interface mode, the pending
// command, the building being placed, where the pointer is and what it shows. Written by the map
// pointer (screen/map_pointer), read by the selection, the key handlers and the map view. Local
// to this machine; the simulation never reads it in a tick. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/game_screen_state.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Interface modes: the rest state, waiting for a command's target, a formation held with Alt.
inline constexpr uint8_t input_mode_normal = 1;
inline constexpr uint8_t input_mode_target = 2;
inline constexpr uint8_t input_mode_formation = 3;

// The input event's modifier and button bits.
inline constexpr uint32_t input_shift = 1;
inline constexpr uint32_t input_alt = 2;
inline constexpr uint32_t input_ctrl = 4;
inline constexpr uint32_t input_left = 8;
inline constexpr uint32_t input_right = 16;
inline constexpr uint32_t input_double = 64;

extern uint8_t input_mode;
// The command kind waiting for its target while input_mode is 2.
extern uint8_t pending_target_kind;

// A factory-extension slot of the building being placed.
struct tghostslot {
    int32_t x = 0;
    int32_t y = 0;
    bool noted = false;  // inside the map
    bool usable = false;
};

// The building being placed. Its hex, direction and shown flag are placement_cursor's
// (world/game_screen_state.hpp); this holds the rest of the record.
struct tghoststate {
    int32_t def = 0;         // building definition index
    int32_t nation = 0;
    int32_t side = 0;
    int32_t state = 0;       // 0 none, 1 allowed, 2 refused
    pjednotka builder = nullptr;
    std::array<tghostslot, 5> slots{};
    tplacementcursor& place() const { return placement_cursor; }
};
extern tghoststate ghost_state;

// The two laboratory extensions drawn beside a laboratory being placed.
struct tghostlabextra {
    int32_t def = 0;  // the extension's definition, 0 none
    int32_t x = 0;
    int32_t y = 0;
    uint8_t dir = 0;
};
extern std::array<tghostlabextra, 2> ghost_lab_extras;
// Whether the exit site ahead of the building being placed is usable.
extern bool ghost_exit_free;

// The unit of the face under the pointer in the face panel, -1 none.
extern int32_t face_pointer_unit;
// The pointer is outside the map window.
extern bool mouse_off_map;

// The pointer over the map: its map position, the last event's flags and their edges, the drag
// box and the cursor chosen for it.
struct tpointerstate {
    int32_t map_x = 0;  // view origin plus the pointer's position in the map window
    int32_t map_y = 0;
    uint32_t flags = 0;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    bool left_pressed = false;
    bool left_released = false;
    bool right_pressed = false;
    bool right_released = false;
    bool pressed_in_map = false;
    bool consumed = false;
    bool dragging = false;
    int32_t box_x1 = 0;  // the press position
    int32_t box_y1 = 0;
    int32_t box_x2 = 0;  // the current position
    int32_t box_y2 = 0;
    int32_t default_kind = 0;  // the default command under the pointer, kept by the cursor update
    int32_t cursor = 1;        // cursor picture state
    int32_t colour = 1;        // 0 none, 1 invalid, 2 friend, 3 enemy, 4 neutral or special
    bool animate = false;
    int32_t frame = 1;
    int32_t refusal_text = 0;      // the language text of a placement refusal (458, 459), 0 none
};
extern tpointerstate pointer_state;

// One member of the formation held in mode 3: the unit and its offset from the info unit's hex.
struct tformationentry {
    pjednotka unit = nullptr;
    int32_t dx = 0;
    int32_t dy = 0;
};
inline constexpr size_t formation_marker_max = 100;
extern std::vector<tformationentry> formation;
// Where the formation's markers were last drawn (map pixels), for the click markers.
extern std::vector<std::array<int32_t, 2>> formation_markers;

// The construction panel: the building it shows and its choice lists, for a workshop or factory
// lists 1..4 (chassis, engines, controls, weapons), for a bunker or turret list 5 (weapons).
// Each entry is a text and a definition index; `chosen` holds the 1-based position in each list
// and `design` the definitions at those positions (1..4: chassis, engine, control, weapon), which
// the construct and place-weapon commands send. Kept here rather than in the building, whose
// fields the production reads in the tick.
struct tconstructionentry {
    std::u16string text;
    int32_t def = 0;
};
struct tfactorychoices {
    int32_t building_id = 0;  // 0: the panel shows no building
    std::array<std::vector<tconstructionentry>, 6> lists{};
    std::array<int32_t, 6> chosen{};
    std::array<int32_t, 5> design{};
};
extern tfactorychoices factory_choices;

// The task path of the command icons' pass: item 0 is (-1, id of command_unit); items
// 1..task_path_count are (-1, unit id) a unit's position, (-2, id) / (-3, id) the start of another
// selected / unselected unit's run, or (x, y) a hex. Items 1..task_path_own_count belong to
// command_unit. At most 100 items after item 0.
inline constexpr int32_t task_path_max = 100;
struct ttaskpathitem {
    int32_t a = 0;
    int32_t b = 0;
    int32_t spare = 0;
};
extern std::array<ttaskpathitem, task_path_max + 1> task_path;
extern int32_t task_path_count;
extern int32_t task_path_own_count;

// What the map pointer (screen/map_pointer) asks of the map view's overlay and effects, which
// install these; each is optional.
struct tmappointerhooks {
    // A click marker of the kind (1 move, 2 place or attack, 3 a unit) flying from a map pixel to
    // the order's hex, or to the unit when one is given.
    void (*add_click_marker)(int32_t x, int32_t y, int32_t col, int32_t row, pjednotka unit, int32_t kind) = nullptr;
    // One side of the drag box (map pixels), drawn by the overlay this frame.
    void (*overlay_line)(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = nullptr;
    // The cursor picture of a state and colour drawn on the map at a map pixel (the formation's
    // targets in mode 3).
    void (*draw_map_cursor)(int32_t state, int32_t colour, int32_t frame, int32_t x, int32_t y) = nullptr;
    // The debug text for a number of frames.
    void (*show_debug_text)(const std::string& text, int32_t frames) = nullptr;
};
extern tmappointerhooks map_pointer_hooks;

// The map pointer's overlay (the drag box, the formation's targets and the cursor picture into the
// overlay's layer), which the overlay pass draws last among its items every frame; installed by
// the map pointer, nothing without it.
extern void (*pointer_overlay_hook)();

// Back to mode 1: the pending command and any placement end.
void cancel_command();

// Mode 1, no pending command, no placement, nothing under the pointer, no construction panel.
void init_input_state();

}  // namespace vnta
