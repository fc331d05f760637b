#pragma once
// The runtime records that the script compiler, interpreter and built-ins share: the thread
// record with its three stacks, the definition record of triggers, event handlers and blocks, the
// three variable areas, the unit-tag list and the runtime-error report.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zuve/script_value.hpp"

namespace vnta {

inline constexpr int32_t zuve_stack_size = 2048;

// A trigger, event handler or block of the compiled script.
struct tzuvetrigger {
    int32_t code_position = 0;  // where a thread started for it begins
    int32_t mark = 0;           // 0 none
    int32_t period = 0;         // triggers: ticks between tests
    int32_t offset = 0;         // triggers: the script tick after which it may fire
    uint8_t enabled = 0;
    int32_t module_number = 0;
    int32_t line = 0;
    tzuvetrigger* next = nullptr;  // the trigger list (handlers and blocks are not in it)
};

// The compiled-code file stores the first 25 bytes of a definition: code position, mark, period,
// offset (int32 each), enabled, three filler bytes, module number (int32) and the lowest byte of
// the line, little-endian.
inline constexpr size_t zuve_trigger_record_size = 25;
void write_trigger_record(std::string& out, const tzuvetrigger& t);
// Reads one record at `pos` and advances it; false (nothing read) when fewer than 25 bytes remain.
bool read_trigger_record(std::string_view data, size_t& pos, tzuvetrigger& t);

// One script thread.
struct tzuvethread {
    uint8_t active;          // set while it runs or waits
    int32_t code_position;   // the next code word to fetch
    uint8_t wait_kind;       // 0 running, 1 to 5 the wait kinds
    int32_t wait_counter;
    int32_t wait_object;
    tzuvevalue accumulator;
    int32_t expression_depth;
    int32_t parameter_depth;
    int32_t call_depth;
    tzuvetrigger* owner;     // the definition that started it, or none
    uint8_t sync;
    std::array<tzuvevalue, zuve_stack_size> expression_stack;
    std::array<tzuvevalue, zuve_stack_size> parameter_stack;
    std::array<int32_t, zuve_stack_size> call_stack;
    tzuvethread* next;       // the thread list
    // Given by new_zuve_thread, never 0 and never the same twice in a run of the program, so that
    // the debugger names a thread by it (a record is reused by new threads); never saved.
    uint32_t serial;
};

// The thread list in creation order.
extern tzuvethread* zuve_threads;

// A new, zeroed thread appended at the end of the thread list (a record of an ended thread is
// reused when one is kept; only its call-stack words may differ from a new record's), with a
// serial of its own.
tzuvethread* new_zuve_thread();
// Depths, code position and wait kind 0; accumulator and the stack slots below the old depths
// empty (nothing released: for fresh records only; the slots above a depth hold nothing, since
// every slot popped is emptied); inactive; no owner; sync 1.
void reset_zuve_thread(tzuvethread& t);
void start_zuve_thread(tzuvethread& t, tzuvetrigger& d);
// Frees every inactive thread, keeping the others in order (a few records are kept for reuse).
void free_finished_threads();
// Frees every thread and the records kept for reuse.
void free_all_threads();

// The variable areas; slots are numbered from 1.
struct ZuveVariableAreas {
    std::vector<tzuvevalue> global;
    std::vector<tzuvevalue> exported;
    std::vector<tzuvevalue> local;
};
extern ZuveVariableAreas zuve_variable_areas;

// Releases the old areas and makes new ones of these sizes with every value empty.
void allocate_variable_areas(int32_t global_size, int32_t export_size, int32_t local_size);
void free_variable_areas();
// The slot `index` (1-based) of the area of scope -3, -2 or -1; nil outside the area.
tzuvevalue* variable_area_slot(int8_t scope, int32_t index);

// The unit-tag list, ascending by unit number, at most one pair per unit.
struct tzuvetag {
    int32_t unit;
    int32_t tag;
};
extern std::vector<tzuvetag> unit_tags;

void set_unit_tag(int32_t unit, int32_t tag);
int32_t get_unit_tag(int32_t unit);  // 0 when the unit has no pair
void clear_unit_tags();
// For each pair with a tag other than 0: a tag line, then a unit line; then the line "0".
void save_unit_tags(const std::function<void(std::string_view line)>& write_line);
// The debugger's listing of the list: per pair "Tag " + unit + " ", dots up to 12 characters, " " +
// tag; the separator " - " before every pair whose unit number does not follow the previous one
// (the first pair counts as following 1,938,493) and after the last pair (alone for an empty list).
std::vector<std::string> list_unit_tags();
// Clears the list and reads (tag, unit) line pairs until a tag line 0, in any order; a unit tagged
// twice keeps the later tag, a unit number outside 1 to max_units is passed over. A line that is
// no number raises EInOutError; so does the end of input, which `read_line` reports by throwing.
void load_unit_tags(const std::function<std::string()>& read_line);

// "Runtime error at " + the thread's code position + ": " + message + "!".
std::string runtime_error_text(const tzuvethread* t, std::string_view message);
// Where runtime errors go: the game installs nothing (they are silent), the editor shows them.
extern std::function<void(const std::string& text)> runtime_error_hook;
void report_runtime_error(const tzuvethread* t, std::string_view message);

}  // namespace vnta
