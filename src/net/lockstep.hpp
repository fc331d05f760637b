#pragma once
// The lockstep exchange's pure parts, used by the session client (TMulti's senders, the tick batch
// handler and the chat are in lockstep.cpp).
//
// A tick's entry joins the tick's commands: the first command's text, then for every further
// command the byte 1, its id and time (4 bytes each, little-endian) and its text. The first
// command's id and time travel beside the entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

struct tlockstepcommand {
    int32_t id = 0;
    int32_t time = 0;
    std::string text;
    bool operator==(const tlockstepcommand&) const = default;
};

// The commands of one tick's entry. An empty entry is the empty tick: one command with id 0.
// False when a byte 1 is not followed by the 8 bytes of an id and a time.
bool split_tick_entry(std::string_view text, int32_t id, int32_t time, std::vector<tlockstepcommand>& out);

// Chat pieces: a text longer than `limit` characters is cut, piece by piece, at the last space of
// the next `limit` characters (or after `limit` characters when there is none); pieces are trimmed
// of spaces at the cut, and the first piece of a cut text gets "..." appended. `limit` counts the
// characters of a piece without that mark.
std::vector<std::string> chat_pieces(std::string_view text, size_t limit);

}  // namespace vnta
