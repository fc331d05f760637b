#pragma once
// Hint messages: what the player should notice during a game (a unit under attack, a finished
// building, a script's message), each an animated 20 x 20 icon in the hint panel that slides
// into place and opens its text when clicked. Kinds 20 to 28 are no hints: they go to the
// in-game message log. Also the hint definitions (the icon animation of each kind) read from
// "Interface\HintDef" + the interface side + ".txt".
//
// Nothing here is read by tick code. Main thread only. Every time is a tick_count, compared by
// unsigned difference.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/surface.hpp"
#include "platform/error.hpp"

namespace vnta {

struct THint {
    std::u16string Text;
    uint32_t StartTick = 0;
    uint32_t Life = 0;  // ms until it expires; 0 until cleared
    int32_t Kind = 0;   // also the index of its definition
    int32_t Position = 10000;
    int32_t TargetX = -1;  // a hex column, or -1 when TargetY holds a unit id
    int32_t TargetY = -1;  // a hex row, or a unit id (-1 none)
    bool Opened = false;
};

extern std::vector<THint> hint_messages;
// The most hints the list holds; a hint added to a full list is dropped, as the tables of the
// screen drop new entries when full (the panel shows far fewer).
inline constexpr size_t hint_message_limit = 100;
extern bool hint_messages_changed;
// Where a new icon starts sliding from; the in-game screen's skin sets it.
extern int32_t hint_icon_start;

struct thintdefinition {
    std::string Picture;  // relative to "Interface\"; empty: the default icon
    int32_t AnimCount = 0;
    std::unique_ptr<TSurf> Surface;  // made by the hint panel on first use
    int32_t Speed = 0;  // frames per second, 0 still
    int32_t Loop = 0;   // non-zero repeats, 0 forward and back
};
inline constexpr int32_t hint_definition_count = 256;
extern std::array<thintdefinition, hint_definition_count> hint_definitions;

class EHintDefError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr std::string_view hint_sound = "effects\\interface\\hint.wav";

// Plays the hint sound; kinds 20..28 go to the message log, the others become hints (unless the
// list is full).
void add_hint_message(std::u16string_view text, int32_t life_ms, int32_t kind, int32_t target_x, int32_t target_y);
// Once a frame: expired hints go (in one pass), the others slide towards their places.
void update_hint_messages();
void clear_hint_messages();
// The lives of the timed hints grow by the milliseconds the game stood still.
void shift_hint_lives(uint32_t ms);

// "Interface\HintDef" + side name + ".txt" for the current interface style.
std::string hint_definition_file();
// The side-and-resolution folder of the current style, such as "Amer\1024\".
std::string hint_picture_folder();
// Clears the 256 definitions, then reads the file through the data files. A malformed file (a
// missing one too) raises EHintDefError naming what was expected, what was found and the line;
// an id outside 0..255 raises it as well.
void load_hint_definitions();
// The same from a text (the fuzz target and the tests).
void read_hint_definitions(std::string text);
void free_hint_definitions();

// The refusal mark of a unit: shown until this tick_count (0 none); indexed by unit id.
uint32_t refusal_mark_until(int32_t unit_id);

// The core's five ways to a hint (the unit's hint with its refusal mark, a detected deposit, the
// common and weapon hints, the scripts' HintSpec) and the in-game screen's hint entries.
void install_hint_message_hooks();
void clear_hint_message_hooks();

}  // namespace vnta
