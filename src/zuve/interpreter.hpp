#pragma once
// The interpreter of compiled scripts: an accumulator machine that executes one instruction of a
// script thread per step. The expression stack holds left operands and loop state, the parameter
// stack the frames of the thread (arguments and locals) and the arguments of built-in calls, the
// call stack return positions and frame bookkeeping.
//
// Compiled code may come from files, so every stack depth, code position, operand index and
// reference is checked: a violation reports a runtime error and ends the thread.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/error.hpp"
#include "zuve/script_records.hpp"

namespace vnta {

// An instruction that must not occur ("Unexpected instruction LD_FROM_VTVAR").
class EZuveRuntimeError : public Exception {
public:
    using Exception::Exception;
};

// A built-in failed: "ZUVE function \"<name>\" : <message>".
class EZuveFunctionError : public Exception {
public:
    using Exception::Exception;
};

// The string constants of the compiled script; pool number k is entry k - 1.
extern std::vector<std::string> zuve_strings;

// The thread whose instruction runs (read by the runtime-error texts).
extern tzuvethread* current_thread;

// Executes the instruction at the thread's code position.
void run_thread_step(tzuvethread& t);
// Whether run_thread hands dead values on instead of copying them (the pushed or stored
// accumulator that the next instruction overwrites unread); scripts see no difference, tests
// compare both ways.
extern bool zuve_moves_enabled;
// Runs the thread until it waits, ends or has used `budget` steps (each instruction one, plus the
// work its value operations did, zuve_value_work); returns the number of instructions run.
int64_t run_thread(tzuvethread& t, int64_t budget);

// The slot a reference names in the thread's context; for an engine variable (scope -4) a value
// filled with the variable's current value. Nil when the reference names no slot.
tzuvevalue* resolve_reference(const tzuvevalue& reference, tzuvethread& t);
// Stores a copy of the value through the reference (an engine variable through
// SetSystemVariable); false when it names no slot.
bool store_through_reference(const tzuvevalue& reference, const tzuvevalue& value, tzuvethread& t);

// The fingerprint of the code array that the script state file stores.
enum class ZuveFingerprintMode { instructions, words };
struct ZuveFingerprint {
    int32_t count = 0;
    int32_t sum = 0;
    int32_t weighted = 0;
};
ZuveFingerprint code_fingerprint(ZuveFingerprintMode mode);

}  // namespace vnta
