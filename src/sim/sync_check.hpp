#pragma once
// The synchronisation check of a multiplayer game. Every participant runs the same simulation
// from the same orders; every 20 ticks each one sends a checksum of its synchronised state as a
// ':' game string, and every participant collects the checksums of all players per tick and
// compares them. A ring of the last 10,000 state lines (the sync log) is written to log channel
// 11 once when a mismatch is found, and a majority vote decides whether the local world goes on
// or its mission ends with end state 10. Outside multiplayer only sync_checksum and
// log_sync_state are used (by the determinism harness). Main thread only.
//
// The ':' string's body, behind the order letter: tick (6 digits), one character, player number
// (4 digits), one character, checksum (10 digits, the 32 bits read as unsigned).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vnta {

inline constexpr int32_t sync_log_size = 10000;
inline constexpr int32_t sync_players = 8;
// Checksums go out on the ticks whose number mod 20 is 5.
inline constexpr int32_t sync_interval = 20;
inline constexpr int32_t sync_phase = 5;
// A player whose checksum is this many ticks late counts as a mismatch.
inline constexpr int32_t sync_overdue_ticks = 2100;
// The vote waits until this many ticks after the lost record's tick.
inline constexpr int32_t sync_vote_delay = 100;

// The ring of state lines and the slot the next line goes to (0..9,999).
extern std::array<std::string, sync_log_size> sync_log;
extern int32_t sync_log_next;
// The ring has been written out for the current mismatch.
extern bool sync_log_dumped;

// The checksums that arrived for one tick, by player number 0..7.
struct tsyncrecord {
    int32_t tick = 0;
    std::array<uint8_t, sync_players> received{};
    std::array<int32_t, sync_players> values{};
    tsyncrecord* next = nullptr;
};

// The open records, newest first.
extern tsyncrecord* sync_records;
// The record of the first detected mismatch (one of sync_records, never a parse buffer); nil
// while the game is in step.
extern tsyncrecord* sync_loss;
// Per player, the last checksum tick accepted from it (-1: none yet); reset with the records.
extern std::array<int32_t, sync_players> sync_last_tick;

// Frees the records, clears sync_loss and the last ticks. Called when a multiplayer mission
// starts (and with the game state's start values).
void clear_sync_records();
// The start values: no records, an empty ring, sync_log_next 0, not dumped (init_game_state).
void init_sync_check();

// End of every tick (GameTick): in multiplayer, send_sync_checksum on ticks with tick mod 20 = 5,
// then log_sync_state on every tick.
void sync_step();
// Queues tick(6) ">:" tick(6) "," player(4) "," checksum(10). Only in multiplayer.
void send_sync_checksum();

// The running sum of a checksum: both 0 at its start.
struct tchecksum {
    uint32_t sum = 0;
    uint32_t weight = 0;
    int32_t result() const { return static_cast<int32_t>(sum); }
};
// Adds one value: the weight runs 1..20 and starts again at 1; sum += value x weight, wrapping
// in 32 bits (unsigned, so that the wrap is defined).
inline void checksum_add(tchecksum& c, int32_t value) {
    c.weight = c.weight >= 20 ? 1 : c.weight + 1;
    c.sum += static_cast<uint32_t>(value) * c.weight;
}

// The checksum of the synchronised state: the random streams that feed the simulation, the
// step's search credits and start unit, the map marks and bases, from tick 100 the shown sides
// and their behaviour options, and every placed unit.
int32_t sync_checksum();
// Appends the current tick's state lines (what the checksum reads) to the ring.
void log_sync_state();
// Stores the line in slot sync_log_next (reusing the slot's storage) and advances it.
void sync_log_add(std::string_view line);
// Writes the ring to log channel 11, oldest first, emptying every slot; sync_log_next := 0,
// sync_log_dumped := true.
void dump_sync_log();

// The interpreter's handler of a ':' string: `record` is the text behind the letter and
// `sender_player` the player the string came from (see execute_game_string). Malformed strings,
// players outside 0..7, a record naming another player than the sender (while the sender rule
// is on), a tick that is not a checksum tick or is not later than the last one that player sent
// are dropped and logged on channel 7. The six tick digits name the latest tick not after
// game_tick that ends in them (the field holds the tick modulo 1,000,000).
void handle_sync_record(std::string_view record, int32_t sender_player);
// Looks at one open record: an active player more than sync_overdue_ticks late, or a mismatch
// with nobody waiting, dumps the log and makes it sync_loss; a record all agree on is freed.
// Called when a string arrives for it and, by sync_step, once a tick for every open record.
void evaluate_sync_record(tsyncrecord* r);
// After sync_step: while sync_loss is set in multiplayer, dumps the log once and, 100 ticks after
// the lost tick, votes; the local world either goes on or mission_result becomes [10].
void check_out_of_sync();

}  // namespace vnta
