#pragma once
// The synchronisation check of a multiplayer game: the checksum the participants exchange as
// ':' game strings, the sync log, and the record of the first mismatch. Not built yet: the
// entry points below have empty bodies until the check is filled in here. Main thread only.
#include <string_view>

namespace vnta {

struct tsyncrecord;

// The checksum record of the first detected mismatch; nil while the game is in step.
extern tsyncrecord* sync_loss;

// End of every tick: in multiplayer the checksum string (tick mod 20 = 5) and the sync log.
void sync_step();
// After sync_step: acts on a detected mismatch.
void check_out_of_sync();
// The interpreter's handler of a ':' string; `record` is the text behind the letter.
void handle_sync_record(std::string_view record);

}  // namespace vnta
