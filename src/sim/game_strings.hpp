#pragma once
// Game strings and the command queue. Every order that changes the world (from the command
// panel, a mission script, the side options, the diplomacy or the synchronisation check) is
// first written as a game string, a text of at most 255 bytes in a fixed-position format:
//
//   positions 1-6  the tick at which it was written, exactly six digits (game_tick mod 1,000,000;
//                  not read back: the queue keeps its own due tick, and in multiplayer the
//                  network replaces the digits by "000000")
//   position 7     the mode: '+' append the order's task, '>' replace the tasks by it, '&' a
//                  string without effect
//   position 8     the order letter (letters and the bytes 0x82 to 0x95)
//   then           the body: for ordinary orders the unit count (4 digits), each id behind one
//                  separator (':' first, ',' after) as 4 digits, then the order's fields; the
//                  reader skips each field's keyword by its length (game_string_interpreter.hpp
//                  holds the letter table). Special bodies: ':' the checksum record, '+' the side
//                  attitudes, 0x95 a side option, 'f' the formation move.
//
// In single player the queue is local: queued strings wait until their due tick and are drained
// into the interpreter by the game tick and the game frame. In multiplayer the session installs
// the hooks below and strings travel through the host instead. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vnta {

inline constexpr size_t game_string_max = 255;

// One queued string of the local queue.
struct tgamestringitem {
    std::string text;          // at most 255 bytes
    int32_t due_tick = 0;      // game_tick when it was queued
    tgamestringitem* next = nullptr;
};

// The local FIFO; both nil when empty.
extern tgamestringitem* order_queue_head;
extern tgamestringitem* order_queue_tail;

// The multiplayer session's hooks, empty until the session installs them at the start of a
// multiplayer game:
// - takes every string this participant queues while `multiplayer` is set;
extern std::function<void(std::string_view text)> send_game_string_hook;
// - hands over the next string of the current tick (cut to the maximum length; an empty
//   destination is skipped) and the participant index of the player who sent it
//   (game_string_sender_unknown when the network does not say); false when none is left;
extern std::function<bool(std::string& destination, size_t max_length, int32_t& sender)> fetch_game_string_hook;
// - the tick gate the frame hook asks before each tick of a multiplayer game; false: no tick now;
extern std::function<bool()> wait_for_tick_hook;
// - the game screen's key handler passes every key to it while set;
extern std::function<void(uint16_t key)> multi_key_hook;
// - the game screen calls it on every frame while set;
extern std::function<void()> multi_frame_hook;
// - the game screen calls it when the game ends.
extern std::function<void()> after_game_hook;

// Queues one game string (cut to 255 bytes). In multiplayer with a sender installed the string
// goes to the sender and nothing is kept; otherwise it is appended to the local queue with
// due_tick := game_tick (in multiplayer without a sender a warning is logged, so the order is
// not lost silently).
void queue_game_string(std::string_view text);
// False when the queue is empty or its head is due after game_tick; otherwise moves the head's
// text (at most max_length bytes) into the destination, frees the head and returns true.
bool next_game_string(std::string& destination, size_t max_length);
// Frees every queued item.
void clear_game_strings();
// Executes every due string in queue order: from the local queue outside multiplayer, from the
// session's fetch hook in multiplayer. Called by GameTick (also while stop_action is set) and by
// game_frame.
void execute_queued_game_strings();

// The tick field of a new string: game_tick mod 1,000,000 as exactly six digits.
std::string game_string_tick_field();

// The number writers of the fixed-width fields. A field is never written wider than its width:
// a value that does not fit gives an empty text, and the writer of the string refuses the order
// (a wider field would shift every later field on every peer).
// - the value read as unsigned 16-bit, as exactly four digits (0..9999 fit);
std::string int_to_4digits(int32_t value);
// - as exactly six digits (0..999,999 fit);
std::string int_to_6digits(int32_t value);
// - the 32 bits read as unsigned, as exactly ten digits (always fits).
std::string int_to_10digits(int32_t value);
// The mode character: '+' appends the order's task, '>' replaces the tasks.
char order_mode_char(bool append);

}  // namespace vnta
