/*
 * Maps code words to source lines and runs script threads one instruction at a time so that they
 * can stop on marks. The emitter fills the position tables, mark_code_stop turns a line into a
 * marked word, and the runner halts the first thread that is ready on such a word and keeps its
 * serial. From there trace_step moves that thread on, or the next run lets it leave its mark. The
 * tables exist only while the editor's build is on; otherwise they are empty and position queries
 * give 0.
 */
#include "zuve/script_debug.hpp"

#include <algorithm>

#include "zuve/instruction_set.hpp"
#include "zuve/interpreter.hpp"
#include "zuve/lexer.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {

bool zuve_debug_enabled = false;
std::vector<uint8_t> zuve_source_index;
std::vector<int32_t> zuve_source_line;
std::vector<uint8_t> zuve_breakpoints;
uint32_t zuve_break_serial = 0;
uint32_t zuve_displayed_serial = 0;
bool zuve_trace_source = true;
bool zuve_list_error_ignored = false;
bool mc_error_ignored = false;
std::function<void(tzuvethread&, int32_t, const tzuvevalue&)> list_read_past_end_hook;

namespace {

constexpr size_t table_size = static_cast<size_t>(zuve_code_capacity);

bool in_tables(int32_t position) {
    // One size stands for all three tables, since they are always sized and emptied together.
    return position >= 0 && static_cast<size_t>(position) < zuve_breakpoints.size();
}

// Whether the thread may go on running: still active, not waiting, within the budget.
bool may_step(const tzuvethread& t, int64_t steps, int64_t work_before) {
    // The budget counts instructions plus the growth of zuve_value_work since the run began, so a
    // few costly instructions can use it up as well.
    return t.active && t.wait_kind == 0 && steps + (zuve_value_work - work_before) < zuve_thread_step_budget;
}

}  // namespace

void set_zuve_debug_enabled(bool on) {
    zuve_debug_enabled = on;
    if (on) {
        zuve_source_index.assign(table_size, 0);
        zuve_source_line.assign(table_size, 0);
        zuve_breakpoints.assign(table_size, 0);
    } else {
        zuve_source_index = {};
        zuve_source_line = {};
        zuve_breakpoints = {};
    }
}

void record_code_position(int32_t index) {
    if (!in_tables(index)) return;
    zuve_source_index[static_cast<size_t>(index)] = static_cast<uint8_t>(zuve_lexer.module_number & 0xFF);
    zuve_source_line[static_cast<size_t>(index)] = zuve_lexer.line;
}

void reset_code_buffer() {
    std::fill(zuve_code.begin(), zuve_code.end(), 0);
    zuve_code_count = 0;
    clear_code_positions();
}

void clear_code_positions() {
    std::fill(zuve_source_index.begin(), zuve_source_index.end(), 0);
    std::fill(zuve_source_line.begin(), zuve_source_line.end(), 0);
    clear_breakpoint_table();
}

void clear_breakpoint_table() { std::fill(zuve_breakpoints.begin(), zuve_breakpoints.end(), 0); }

void mark_code_stop(int32_t module, int32_t line, uint8_t mark) {
    const int32_t count = std::min<int64_t>(zuve_code_count, static_cast<int64_t>(zuve_breakpoints.size()));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t l = zuve_source_line[static_cast<size_t>(i)];
        if (l != 0 && zuve_source_index[static_cast<size_t>(i)] == module && l >= line) {
            zuve_breakpoints[static_cast<size_t>(i)] = mark;
            return;
        }
    }
}

uint8_t breakpoint_at(int32_t position) {
    return in_tables(position) ? zuve_breakpoints[static_cast<size_t>(position)] : 0;
}
int32_t source_index_at(int32_t position) {
    return in_tables(position) ? zuve_source_index[static_cast<size_t>(position)] : 0;
}
int32_t source_line_at(int32_t position) {
    return in_tables(position) ? zuve_source_line[static_cast<size_t>(position)] : 0;
}

tzuvethread* zuve_thread_by_serial(uint32_t serial) {
    // 0 means "no thread" in both serial variables, so it must never match a record.
    if (serial == 0) return nullptr;
    for (tzuvethread* t = zuve_threads; t; t = t->next)
        if (t->serial == serial) return t;
    return nullptr;
}

tzuvethread* zuve_break_thread() { return zuve_thread_by_serial(zuve_break_serial); }
tzuvethread* zuve_displayed_thread() { return zuve_thread_by_serial(zuve_displayed_serial); }

bool script_stopped_at_break() {
    const tzuvethread* t = zuve_break_thread();
    return t && t->active && t->wait_kind == 0;
}

void reset_zuve_debug_state() {
    zuve_break_serial = 0;
    zuve_displayed_serial = 0;
    zuve_trace_source = true;
    zuve_list_error_ignored = false;
    mc_error_ignored = false;
}

void editor_run_script_threads(tzuvethread* first) {
    for (tzuvethread* t = first; t; t = t->next) {
        if (!t->active || (exclusive_thread && exclusive_thread != t)) continue;
        // A thread standing on a mark is not run, unless it is the one already stopped there;
        // otherwise it could never get past its breakpoint.
        if (t->wait_kind == 0 && (t->serial == zuve_break_serial || breakpoint_at(t->code_position) == 0)) {
            const int64_t work_before = zuve_value_work;
            int64_t steps = 0;
            do {
                // Cleared before the step, so that the right to leave a mark is used up by the
                // first instruction.
                zuve_break_serial = 0;
                run_thread_step(*t);
                ++steps;
            } while (may_step(*t, steps, work_before) && breakpoint_at(t->code_position) == 0);
            // Still ready and not on a mark means that the loop ended on the budget alone.
            if (t->active && t->wait_kind == 0 && breakpoint_at(t->code_position) == 0) {
                report_runtime_error(t, "thread ran too long without waiting, thread ended");
                t->active = 0;
            }
        }
        // A temporary mark is taken away where the thread stops on it; a waiting thread keeps the
        // mark where it stands, so that it stops there once its wait has ended.
        if (t->active && t->wait_kind == 0 && breakpoint_at(t->code_position) == zuve_mark_temporary)
            zuve_breakpoints[static_cast<size_t>(t->code_position)] = 0;
        // Reached also by a thread that was not run because it stood on a mark: it becomes the
        // break thread, and the threads after it wait for a later call.
        if (t->active && t->wait_kind == 0) {
            zuve_break_serial = t->serial;
            return;
        }
    }
}

bool trace_step() {
    tzuvethread* t = zuve_break_thread();
    if (!t || !t->active || t->wait_kind != 0) return false;
    const int32_t index = source_index_at(t->code_position);
    const int32_t line = source_line_at(t->code_position);
    const int64_t work_before = zuve_value_work;
    int64_t steps = 0;
    // The first step is taken without looking at the mark under the thread, so tracing can leave a
    // breakpoint.
    for (;;) {
        run_thread_step(*t);
        ++steps;
        if (!zuve_trace_source || !may_step(*t, steps, work_before)) break;
        const int32_t p = t->code_position;
        // Compares both module and line, since a call may lead to the same line number in another
        // module.
        if (source_index_at(p) != index || source_line_at(p) != line || breakpoint_at(p) != 0) break;
    }
    if (breakpoint_at(t->code_position) == zuve_mark_temporary)
        zuve_breakpoints[static_cast<size_t>(t->code_position)] = 0;
    // On an exhausted budget the thread is only paused, not ended as in the runner, so this can
    // still be true.
    return t->active && t->wait_kind == 0;
}

}  // namespace vnta
