#pragma once
// The editor's build of the script runtime: the source position of every code word, the
// breakpoint table, the debug state that the debugger and test play share, the thread runner that
// stops at breakpoints and the Trace step. Everything here acts only while `zuve_debug_enabled` is
// set, which only the editor does (install_editor_script_build); the game and the server leave it
// off, so the compiler, the interpreter and the scheduler run exactly as without this unit.
// Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "zuve/script_records.hpp"

namespace vnta {

// The editor's build is on. Set through set_zuve_debug_enabled, which makes or frees the tables.
extern bool zuve_debug_enabled;
void set_zuve_debug_enabled(bool on);

// One entry per word of the code array (262,144 each) while the editor's build is on, empty
// otherwise: the low 8 bits of the module number and the lexer's line (0: never emitted) at the
// moment the word was emitted, and the breakpoint mark (0 none, 1 breakpoint, 2 temporary stop).
extern std::vector<uint8_t> zuve_source_index;
extern std::vector<int32_t> zuve_source_line;
extern std::vector<uint8_t> zuve_breakpoints;
inline constexpr uint8_t zuve_mark_breakpoint = 1;
inline constexpr uint8_t zuve_mark_temporary = 2;

// Called by the compiler's emitter before it stores the word at `index`: the lexer's module
// number and line go into the position tables.
void record_code_position(int32_t index);
// The editor's code reset: code length 0, the whole code array, both position tables and the
// breakpoint table cleared.
void reset_code_buffer();
// The position tables and the breakpoint table cleared (a loaded `code.bin` has no positions).
void clear_code_positions();
void clear_breakpoint_table();
// Marks the first code word (below the code length) of source index `module` whose line is not 0
// and at least `line`; nothing when there is none. A mark on a line without code so lands on the
// next line that has code.
void mark_code_stop(int32_t module, int32_t line, uint8_t mark);
// The mark at a code position, the source index and the line of a position; 0 outside the tables.
uint8_t breakpoint_at(int32_t position);
int32_t source_index_at(int32_t position);
int32_t source_line_at(int32_t position);

// The debug state. Threads are named by their serial: an ended thread's record is freed or given
// to a new thread, so a pointer kept would name another thread.
extern uint32_t zuve_break_serial;      // the thread stopped at a breakpoint; 0 none
extern uint32_t zuve_displayed_serial;  // the thread the debugger shows; 0 none
extern bool zuve_trace_source;          // a Trace step runs to the next source line (else one instruction)
extern bool zuve_list_error_ignored;    // reads past a list's end are no longer reported (until a game starts)
extern bool mc_error_ignored;           // the skirmish command's main-list errors are no longer reported

// The thread of a serial in the thread list; nil when none has it.
tzuvethread* zuve_thread_by_serial(uint32_t serial);
tzuvethread* zuve_break_thread();
tzuvethread* zuve_displayed_thread();
// A break thread exists, is active and does not wait: test play stops and the debugger takes over.
bool script_stopped_at_break();
// Program start: no break or displayed thread, Trace by source lines, both error flags clear.
void reset_zuve_debug_state();

// The editor's form of run_script_threads (run_script_threads takes it while the editor's build is
// on): from `first` to the end of the list, each active thread that may run (no exclusive thread,
// or this one) and does not wait runs single steps while it neither waits nor ends nor stands on a
// marked word; the break thread may leave the mark it stands on. A temporary mark where a thread
// stands is cleared. The first thread that is then still ready to run becomes the break thread and
// the walk ends. The game's step budget still ends a thread that never waits.
void editor_run_script_threads(tzuvethread* first);

// One Trace step of the break thread: one instruction, or with zuve_trace_source up to the next
// source line, a marked word, a wait or the thread's end; a temporary mark where it stops is
// cleared. True when the thread is still active and does not wait. Nothing (false) without a break
// thread or while it waits. A line that loops without end stops after the game's step budget.
bool trace_step();

// Asked by the interpreter where a list read goes past the list's end (the result is 0 either
// way); empty in the game. The editor asks whether further such errors are to be ignored.
extern std::function<void(tzuvethread& thread, int32_t index, const tzuvevalue& list)> list_read_past_end_hook;

}  // namespace vnta
