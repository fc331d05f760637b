#pragma once
// The lockstep exchange's pure parts, used by the session client (TMulti's senders, the tick batch
// handler and the chat are in lockstep.cpp).
//
// A tick's entry joins the tick's commands: the first command's text, then for every further
// command the byte 1, its id and time (4 bytes each, little-endian) and its text. The first
// command's id and time travel beside the entry.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages.hpp"

namespace vnta {

struct tlockstepcommand {
    int32_t id = 0;
    int32_t time = 0;
    std::string text;
    bool operator==(const tlockstepcommand&) const = default;
};

// A command's text the host places into a tick: not empty, and without a byte below 32 (the
// joins of a record are made of such bytes; no order of the game holds one).
bool command_text_allowed(std::string_view text);

// The commands of one tick's entry. An empty entry is the empty tick: one command with id 0.
// False when a byte 1 is not followed by the 8 bytes of an id and a time; `out` then holds the
// commands before it.
bool split_tick_entry(std::string_view text, int32_t id, int32_t time, std::vector<tlockstepcommand>& out);

// The commands of a received tick as every peer takes them. A command counts only when its id
// names a player 1..12 whose sequence it continues (`sequences`, per player the last one taken,
// which it advances) and its text is one the host places: the host takes each player's commands
// once and in order, so any other id was not joined there by the host. A tail that is no whole
// join is not read. The empty tick, and a tick of which nothing counts, give one command with
// id 0 and an empty text. False when anything of the entry was left out.
bool read_tick_entry(const ttickentry& entry, std::array<int32_t, 12>& sequences,
                     std::vector<tlockstepcommand>& out);

// Chat pieces: a text longer than `limit` characters is cut, piece by piece, at the last space of
// the next `limit` characters (or after `limit` characters when there is none); pieces are trimmed
// of spaces at the cut, and the first piece of a cut text gets "..." appended. `limit` counts the
// characters of a piece without that mark.
std::vector<std::string> chat_pieces(std::string_view text, size_t limit);

}  // namespace vnta
