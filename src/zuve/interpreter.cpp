#include "zuve/interpreter.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "zuve/builtin_calls.hpp"
#include "zuve/builtin_table.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/name_hooks.hpp"
#include "zuve/script_debug.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {

std::vector<std::string> zuve_strings;
tzuvethread* current_thread = nullptr;

namespace {

using namespace zuve_op;

// The code array as the interpreter reads it (reads through a const array count no change).
const ZuveCodeArray& code_words = zuve_code;

// The value an engine-variable reference resolves to (filled by GetSystemVariable).
ZuveValueHolder engine_variable_value;

// Operand words per opcode (as zuve_operand_count gives them), as a table for the dispatch.
constexpr auto make_operand_counts() {
    std::array<int8_t, zuve_opcode_count + 1> counts{};
    for (int32_t op = 1; op <= zuve_opcode_count; ++op) {
        char letter = zuve_instruction_formats[static_cast<size_t>(op - 1)];
        counts[static_cast<size_t>(op)] = letter == 'i' || letter == 's' ? 1
                                          : letter == 'r'                ? 2
                                          : letter == '#' || letter == '$' || letter == '%' ? 3
                                          : letter == '-'                                   ? 0
                                                                                            : letter - '0';
    }
    return counts;
}
constexpr auto operand_counts = make_operand_counts();
// The code words of an instruction, its opcode included.
constexpr int32_t words(int32_t op) { return 1 + operand_counts[static_cast<size_t>(op)]; }

// Fast paths for the values that own no memory (empty, integer, real, reference): they are
// copied and overwritten as plain words.
inline bool owns_memory(const tzuvevalue& v) { return v.type >= zuve_string; }
inline void release(tzuvevalue& v) {
    if (owns_memory(v))
        finalize_var(v);
    else
        clear_var(v);
}
// A value as two machine words, its head (type, scope and word) and its payload. The run loop
// writes and reads values whole word by word, so that a value one instruction writes reaches the
// next through the store buffer instead of waiting for narrower stores to land first.
static_assert(offsetof(tzuvevalue, type) == 0 && offsetof(tzuvevalue, scope) == 1 &&
              offsetof(tzuvevalue, word) == 4 && offsetof(tzuvevalue, payload) == 8);
inline uint64_t head_of(const tzuvevalue& v) {
    uint64_t head;
    std::memcpy(&head, &v, sizeof head);
    return head;
}
inline uint64_t make_head(uint8_t type, int8_t scope, int32_t word) {
    return uint64_t{type} | uint64_t{static_cast<uint8_t>(scope)} << 8 | uint64_t{static_cast<uint32_t>(word)} << 32;
}
inline void set_value(tzuvevalue& v, uint64_t head, uint64_t payload) {
    std::memcpy(&v, &head, sizeof head);
    v.payload.bits = payload;
}
inline void copy_value(tzuvevalue& to, const tzuvevalue& from) { set_value(to, head_of(from), from.payload.bits); }
// A new word for the value, its type, scope and payload kept.
inline void set_word(tzuvevalue& v, int32_t word) {
    set_value(v, (head_of(v) & 0xffffffffu) | uint64_t{static_cast<uint32_t>(word)} << 32, v.payload.bits);
}
inline void move_value(tzuvevalue& to, tzuvevalue& from) {
    copy_value(to, from);
    set_value(from, 0, 0);
}

inline void put_int(tzuvevalue& v, int32_t n) {
    if (owns_memory(v)) finalize_var(v);
    set_value(v, make_head(zuve_integer, 0, n), 0);
}
inline void put_bool(tzuvevalue& v, bool b) { put_int(v, b ? 1 : 0); }
inline int32_t int_view(const tzuvevalue& v) { return v.type == zuve_integer ? v.word : get_var_int(v); }
// The run loop's copies (`share`) share list chains; single steps and the plain form copy them.
template <bool share = false>
inline void copy_into(tzuvevalue& target, const tzuvevalue& source) {
    if (!owns_memory(source) && !owns_memory(target)) {
        target = source;
        return;
    }
    if (!share) return copy_var(target, source);
    tzuvevalue copy;  // made first: the source may live inside what the target holds
    share_var_unfinalized(copy, source);
    release(target);
    target = copy;
}
template <bool share = false>
inline void copy_fresh(tzuvevalue& target, const tzuvevalue& source) {
    if (!owns_memory(source))
        target = source;
    else if (share)
        share_var_unfinalized(target, source);
    else
        copy_var_unfinalized(target, source);
}

int32_t wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
int32_t wrap_neg(int32_t v) { return static_cast<int32_t>(0u - static_cast<uint32_t>(v)); }

// Ends the thread after a violation of the machine's invariants.
void fault(tzuvethread& t, std::string_view message) {
    std::string text(message);
    text += ", thread ended";
    report_runtime_error(&t, text);
    t.active = 0;
}

// A value taken off a stack, released when it goes out of scope.
struct Popped {
    tzuvevalue v;
    explicit Popped(tzuvevalue& slot) : v(slot) { clear_var(slot); }
    ~Popped() {
        if (owns_memory(v)) finalize_var(v);
    }
    Popped(const Popped&) = delete;
    Popped& operator=(const Popped&) = delete;
};

bool need_expression(tzuvethread& t, int32_t n) {
    if (t.expression_depth >= n && t.expression_depth <= zuve_stack_size) return true;
    fault(t, "expression stack underflow");
    return false;
}

bool expression_room(tzuvethread& t) {
    if (t.expression_depth >= 0 && t.expression_depth < zuve_stack_size) return true;
    fault(t, "expression stack overflow");
    return false;
}

tzuvevalue& expression_top(tzuvethread& t, int32_t below = 0) {
    return t.expression_stack[static_cast<size_t>(t.expression_depth - 1 - below)];
}

tzuvevalue& pop_slot(tzuvethread& t) { return t.expression_stack[static_cast<size_t>(--t.expression_depth)]; }

// The parameter-stack base of the frame at distance d; -1 when the call stack holds no such frame.
int32_t frame_base(const tzuvethread& t, int32_t d) {
    const int32_t depth = t.call_depth;
    if (d < 0) return -1;
    if (depth == 0) return 0;  // the top level of a block, trigger or handler
    if (depth < 2 || depth > zuve_stack_size) return -1;
    const int32_t level = t.call_stack[static_cast<size_t>(depth - 1)];
    if (d > level || depth - 2 - d < 0) return -1;
    const int32_t base = t.call_stack[static_cast<size_t>(depth - 2 - d)];
    return base >= 0 && base <= t.parameter_depth ? base : -1;
}

tzuvevalue* frame_slot(tzuvethread& t, int32_t d, int32_t index) {
    const int32_t base = frame_base(t, d);
    if (base < 0 || index < 1 || index > t.parameter_depth - base) return nullptr;
    return &t.parameter_stack[static_cast<size_t>(base + index - 1)];
}

bool compare(const tzuvevalue& left, const tzuvevalue& right, int32_t op);

// The run loop reads a string or list variable in place where the load only feeds the next
// instruction: "load, PUSH, LD_INT k, ARRAY" (indexing), and "load, IN" or "load, comparison"
// (the variable as the right operand). The result, the stacks and the code position are those of
// the instructions it stands for; false (nothing done) for any other sequence or where one of
// them would fail. `read_in_place` tells whether it would read the value loaded before code
// position p (after the load's operands) in place.
bool read_in_place(const tzuvethread& t, const tzuvevalue& value, int64_t p) {
    if (p < 0 || p >= zuve_code_count) return false;
    const int32_t* c = &code_words[static_cast<size_t>(p)];
    switch (c[0]) {
        case PUSH:
            return value.type == zuve_list && p + 3 < zuve_code_count && c[1] == LD_INT && c[3] == ARRAY &&
                   t.expression_depth >= 0 && t.expression_depth < zuve_stack_size;
        case IN:
        case EQUAL:
        case LESS:
        case LESSEQUAL:
        case GREATER:
        case GREATEREQUAL:
        case NONEQUAL: return t.expression_depth >= 1 && t.expression_depth <= zuve_stack_size;
        default: return false;
    }
}

bool use_in_place(tzuvethread& t, const tzuvevalue& value) {
    const int32_t p = t.code_position;  // after the load's operands
    if (!read_in_place(t, value, p)) return false;
    const int32_t* c = &code_words[static_cast<size_t>(p)];
    tzuvevalue& acc = t.accumulator;
    switch (c[0]) {
        case PUSH: {
            const tzuvelistitem* item = value.payload.first;
            for (int32_t k = 1; item && k < c[2]; ++k) item = item->next;
            // A read past the end is asked about where ARRAY runs on its own.
            if (!item && list_read_past_end_hook) return false;
            if (item)
                copy_into<true>(acc, item->value);
            else
                put_int(acc, 0);
            t.code_position = p + 4;
            return true;
        }
        case IN:
        case EQUAL:
        case LESS:
        case LESSEQUAL:
        case GREATER:
        case GREATEREQUAL:
        case NONEQUAL: {
            Popped left(pop_slot(t));
            put_bool(acc, c[0] == IN ? var_member_of(left.v, value) : compare(left.v, value, c[0]));
            t.code_position = p + 1;
            return true;
        }
        default: return false;
    }
}

template <bool moves>
void load_slot(tzuvethread& t, tzuvevalue* slot) {
    if (!slot) return fault(t, "variable index out of range");
    if (moves && owns_memory(*slot) && use_in_place(t, *slot)) return;
    copy_into<moves>(t.accumulator, *slot);
}

// LD_FROM_*: the value that the reference in a slot names.
template <bool moves>
void load_through(tzuvethread& t, tzuvevalue* slot) {
    if (!slot) return fault(t, "variable index out of range");
    if (slot->type != zuve_reference) {
        report_runtime_error(&t, "cannot use address, result set to 0");
        put_int(t.accumulator, 0);
        return;
    }
    tzuvevalue* target = resolve_reference(*slot, t);
    if (!target) return fault(t, "reference out of range");
    copy_into<moves>(t.accumulator, *target);
}

bool compare(const tzuvevalue& left, const tzuvevalue& right, int32_t op) {
    int c;
    if (left.type == zuve_integer && right.type == zuve_integer) {
        c = left.word < right.word ? -1 : left.word > right.word ? 1 : 0;
    } else if (comparable_types(left.type, right.type)) {
        c = compare_vars(left, right);
    } else {
        int32_t a = int_view(left);
        int32_t b = int_view(right);
        c = a < b ? -1 : a > b ? 1 : 0;
    }
    switch (op) {
        case EQUAL: return c == 0;
        case LESS: return c < 0;
        case LESSEQUAL: return c <= 0;
        case GREATER: return c > 0;
        case GREATEREQUAL: return c >= 0;
        default: return c != 0;  // NONEQUAL
    }
}

void arithmetic(tzuvethread& t, int32_t op) {
    if (!need_expression(t, 1)) return;
    Popped left(pop_slot(t));
    tzuvevalue& acc = t.accumulator;
    if (left.v.type == zuve_integer && acc.type == zuve_integer) {
        const int64_t a = left.v.word, b = acc.word;
        acc.word = wrap(op == PLUS ? a + b : op == MINUS ? a - b : a * b);
        return;
    }
    if (left.v.type == zuve_real || acc.type == zuve_real) {
        const double a = var_to_real(left.v);
        const double b = var_to_real(acc);
        set_var_real(acc, op == PLUS ? a + b : op == MINUS ? a - b : a * b);
        return;
    }
    const int64_t a = int_view(left.v);
    const int64_t b = int_view(acc);
    put_int(acc, wrap(op == PLUS ? a + b : op == MINUS ? a - b : a * b));
}

void integer_division(tzuvethread& t, bool remainder) {
    if (!need_expression(t, 1)) return;
    Popped left(pop_slot(t));
    const int32_t r = int_view(t.accumulator);
    if (r == 0) {
        report_runtime_error(&t, remainder ? "division by zero (mod), result counts as 0"
                                           : "division by zero (div), result counts as 0");
        put_int(t.accumulator, 0);
        return;
    }
    const int32_t l = int_view(left.v);
    // -2147483648 div -1 wraps to itself and its remainder is 0, as every other x div -1 is -x.
    if (r == -1) {
        put_int(t.accumulator, remainder ? 0 : wrap_neg(l));
        return;
    }
    put_int(t.accumulator, remainder ? l % r : l / r);
}

void enable_marked(int32_t mark, uint8_t enabled) {
    for (tzuvetrigger* d = zuve_trigger_list; d; d = d->next)
        if (d->mark == mark) d->enabled = enabled;
    for (tzuvetrigger* d : zuve_triggers)
        if (d && d->mark == mark) d->enabled = enabled;
}

// Stores `value` through the reference and leaves `value` empty: a slot takes the value itself,
// an engine variable a copy. False when the reference names no slot.
bool move_through_reference(const tzuvevalue& reference, tzuvevalue& value, tzuvethread& t) {
    if (reference.type != zuve_reference) return false;
    if (reference.scope == zuve_scope_engine) {
        SetSystemVariable(reference.word, value);
        release(value);
        return true;
    }
    tzuvevalue* slot = resolve_reference(reference, t);
    if (!slot) return false;
    if (slot != &value) {
        release(*slot);
        move_var(*slot, value);
    }
    return true;
}

// Whether the instruction at `position` sets the accumulator without reading it first (or ends
// the thread), so that the value the accumulator holds before it is dead. A GO is followed once.
bool accumulator_dies_at(int32_t position, bool follow = true) {
    if (position < 0 || position >= zuve_code_count) return false;
    const int32_t op = code_words[static_cast<size_t>(position)];
    switch (op) {
        case EMPTY:
        case POP:
        case FOR_IN:
        case FOR_TO:
        case FOR_DOWNTO:
        case LD_GLOB:
        case LD_EXP:
        case LD_LOC:
        case LD_VAR:
        case LD_FROM_GLOB:
        case LD_FROM_EXP:
        case LD_FROM_LOC:
        case LD_FROM_VAR:
        case LD_ADDR_GLOB:
        case LD_ADDR_EXP:
        case LD_ADDR_LOC:
        case LD_ADDR_VTVAR:
        case LD_ADDR_VAR:
        case LD_INT:
        case LD_REAL:
        case LD_STRING:
        case CALL_VT:
        case END: return true;
        case GO:
            return follow && position + 1 < zuve_code_count &&
                   accumulator_dies_at(code_words[static_cast<size_t>(position + 1)], false);
        default: return false;
    }
}

void for_in(tzuvethread& t) {
    if (!need_expression(t, 2)) return;
    tzuvevalue& rest = expression_top(t);
    const tzuvevalue& reference = expression_top(t, 1);
    make_var_list(rest);
    tzuvelistitem* item = rest.payload.first;
    if (!item) {
        put_int(t.accumulator, 0);
        return;
    }
    rest.payload.first = item->next;  // the item's link to its successor passes to the rest
    --rest.word;
    tzuvevalue taken;
    if (item->links == 1) {
        move_var(taken, item->value);
        release_list_item(item);
    } else {  // the chain is shared: the item stays for its other links
        --item->links;
        if (item->next) ++item->next->links;
        share_var_unfinalized(taken, item->value);
    }
    Popped value(taken);
    if (reference.type != zuve_reference) {
        report_runtime_error(&t, "cannot read address, instruction ignored");
    } else if (!move_through_reference(reference, value.v, t)) {  // the item dies here
        return fault(t, "reference out of range");
    }
    put_int(t.accumulator, 1);
}

void for_step(tzuvethread& t, bool up) {
    if (!need_expression(t, 2)) return;
    const int32_t limit = int_view(expression_top(t));
    const tzuvevalue& reference = expression_top(t, 1);
    if (reference.type != zuve_reference) {
        report_runtime_error(&t, "cannot read address, instruction ignored");
        put_int(t.accumulator, 0);
        return;
    }
    const tzuvevalue* current = resolve_reference(reference, t);
    if (!current) return fault(t, "reference out of range");
    const int32_t v = wrap(static_cast<int64_t>(int_view(*current)) + (up ? 1 : -1));
    tzuvevalue next;
    clear_var(next);
    put_int(next, v);
    if (!store_through_reference(reference, next, t)) return fault(t, "reference out of range");
    put_bool(t.accumulator, up ? limit >= v : v >= limit);
}

void call_builtin(tzuvethread& t, int32_t number) {
    finalize_var(t.accumulator);
    const int32_t argc = builtin_argument_count(number);
    if (t.parameter_depth < argc || t.parameter_depth > zuve_stack_size)
        return fault(t, "parameter stack underflow");
    try {
        CallBuiltinFunction(number, t.accumulator, t);
    } catch (const Exception& e) {
        throw EZuveFunctionError("ZUVE function \"" + builtin_function_name(number) + "\" : " + e.what());
    }
    current_thread = &t;
    for (int32_t k = std::min(argc, t.parameter_depth); k > 0; --k)
        finalize_var(t.parameter_stack[static_cast<size_t>(--t.parameter_depth)]);
}

void call_function(tzuvethread& t, int32_t target, int32_t level, int32_t count) {
    const int32_t d0 = t.call_depth;
    if (count < 0 || count > t.parameter_depth || t.parameter_depth > zuve_stack_size)
        return fault(t, "parameter stack underflow");
    if (level < 0 || d0 < 0 || level > zuve_stack_size - 3 - d0) return fault(t, "call stack overflow");
    const int32_t first_argument = t.parameter_depth - count;

    // A frame reference among the arguments names a slot of the caller's frames; it becomes the
    // absolute slot now, so that the callee (whose distances count from its own frame) writes the
    // caller's variable.
    for (int32_t s = first_argument; s < t.parameter_depth; ++s) {
        tzuvevalue& argument = t.parameter_stack[static_cast<size_t>(s)];
        if (argument.type != zuve_reference || argument.scope < 0) continue;
        const int32_t base = frame_base(t, argument.scope);
        if (base < 0 || argument.word < 1 || argument.word > t.parameter_depth - base)
            return fault(t, "reference out of range");
        argument.scope = zuve_scope_stack;
        argument.word = base + argument.word;  // slot base + index - 1, counted from 1
    }

    // The callee's display: its frames at distances level down to 1 are the caller's frames at
    // distances caller level - level + m. When the caller is the callee's enclosing function this
    // is the caller's own frame and display; it also holds for recursive calls and calls between
    // functions nested in the same scope.
    const int32_t caller_level = d0 > 0 ? t.call_stack[static_cast<size_t>(d0 - 1)] : 0;
    auto& cs = t.call_stack;
    cs[static_cast<size_t>(d0)] = t.code_position;
    for (int32_t m = level, at = d0 + 1; m >= 1; --m, ++at) {
        const int32_t base = frame_base(t, caller_level - level + m);
        cs[static_cast<size_t>(at)] = base < 0 ? 0 : base;
    }
    cs[static_cast<size_t>(d0 + level + 1)] = first_argument;
    cs[static_cast<size_t>(d0 + level + 2)] = level;
    t.call_depth = d0 + level + 3;
    t.code_position = target;
}

void return_from_function(tzuvethread& t) {
    const int32_t depth = t.call_depth;
    if (depth < 3 || depth > zuve_stack_size) return fault(t, "call stack underflow");
    const int32_t level = t.call_stack[static_cast<size_t>(depth - 1)];
    const int32_t base = t.call_stack[static_cast<size_t>(depth - 2)];
    if (level < 0 || level > depth - 3) return fault(t, "call stack underflow");
    if (base < 0 || base > t.parameter_depth || t.parameter_depth > zuve_stack_size)
        return fault(t, "parameter stack underflow");
    while (t.parameter_depth > base) release(t.parameter_stack[static_cast<size_t>(--t.parameter_depth)]);
    t.call_depth = depth - 3 - level;
    t.code_position = t.call_stack[static_cast<size_t>(t.call_depth)];
}

// Inlined into the run loop: one dispatch per instruction without a call. The run loop's form
// (`moves`) hands the accumulator on instead of copying it where the next instruction overwrites
// it unread; single steps keep it, so that a debugger sees what each instruction leaves.
template <bool moves>
[[gnu::always_inline]] inline void execute(tzuvethread& t) {
    const int32_t position = t.code_position;
    if (position < 0 || position >= zuve_code_count) return fault(t, "code position out of range");
    const int32_t op = code_words[static_cast<size_t>(position)];
    const int32_t operands = op >= 1 && op <= zuve_opcode_count ? operand_counts[static_cast<size_t>(op)] : 0;
    if (operands > zuve_code_count - position - 1) return fault(t, "instruction runs past the end of the code");
    const int32_t* w = &code_words[static_cast<size_t>(position + 1)];
    t.code_position = position + 1 + operands;
    tzuvevalue& acc = t.accumulator;

    switch (op) {
        case IFFALSE:
            if (int_view(acc) == 0) t.code_position = w[0];
            break;
        case IFTRUE:
            if (int_view(acc) != 0) t.code_position = w[0];
            break;
        case GO: t.code_position = w[0]; break;
        case ENABLE:
            if (t.owner) t.owner->enabled = 1;
            break;
        case DISABLE:
            if (t.owner) t.owner->enabled = 0;
            break;
        case ENABLE_MARKED: enable_marked(int_view(acc), 1); break;
        case DISABLE_MARKED: enable_marked(int_view(acc), 0); break;
        case MARK:
            if (t.owner) t.owner->mark = int_view(acc);
            break;
        case SYNC: t.sync = 1; break;
        case ASYNC: t.sync = 0; break;
        case PLUS:
        case MINUS:
        case MUL: arithmetic(t, op); break;
        case NEG: put_int(acc, wrap_neg(int_view(acc))); break;
        case DIV: integer_division(t, false); break;
        case MOD: integer_division(t, true); break;
        case DIVREAL: {
            if (!need_expression(t, 1)) return;
            Popped left(pop_slot(t));
            const double u = var_to_real(acc);
            if (u == 0.0) {
                report_runtime_error(&t, "division by zero (/), result counts as 0.0");
                set_var_real(acc, 0.0);
            } else {
                set_var_real(acc, var_to_real(left.v) / u);
            }
            break;
        }
        case INC: put_int(acc, wrap(static_cast<int64_t>(int_view(acc)) + 1)); break;
        case DEC: put_int(acc, wrap(static_cast<int64_t>(int_view(acc)) - 1)); break;
        case EQUAL:
        case LESS:
        case LESSEQUAL:
        case GREATER:
        case GREATEREQUAL:
        case NONEQUAL: {
            if (!need_expression(t, 1)) return;
            Popped left(pop_slot(t));
            put_bool(acc, compare(left.v, acc, op));
            break;
        }
        case AND:
        case OR:
        case XOR: {
            if (!need_expression(t, 1)) return;
            Popped left(pop_slot(t));
            const bool a = var_truth(left.v);
            const bool b = var_truth(acc);
            put_bool(acc, op == AND ? a && b : op == OR ? a || b : a != b);
            break;
        }
        case NOT: put_bool(acc, !var_truth(acc)); break;
        case EMPTY: set_var_empty_list(acc); break;
        case LIST: {
            if (!need_expression(t, 1)) return;
            make_var_list(acc);
            tzuvelistitem* item = new_list_item();
            move_var(item->value, pop_slot(t));
            item->next = acc.payload.first;
            acc.payload.first = item;
            ++acc.word;
            break;
        }
        case ADD: {
            if (!need_expression(t, 1)) return;
            Popped left(pop_slot(t));
            list_concat_front(acc, left.v);
            break;
        }
        case STR: {
            if (!need_expression(t, 1)) return;
            Popped left(pop_slot(t));
            std::string text = var_to_text(left.v);
            const std::string right = var_to_text(acc);
            if (!zuve_strings_fit(text.size(), right.size())) return fault(t, "string too long");
            text += right;
            set_var_text(acc, text);
            break;
        }
        case ARRAY: {
            if (!need_expression(t, 1)) return;
            const int32_t i = int_view(acc);
            Popped left(pop_slot(t));
            tzuvelistitem* item = make_var_list(left.v);
            for (int32_t k = 1; item && k < i; ++k) item = item->next;
            if (item && list_owned_through(left.v, item)) {
                release(acc);
                move_var(acc, item->value);  // the popped list dies with this instruction
            } else if (item) {
                copy_into<moves>(acc, item->value);
            } else {
                put_int(acc, 0);
                if (list_read_past_end_hook) list_read_past_end_hook(t, i, left.v);
            }
            break;
        }
        case IN: {
            if (!need_expression(t, 1)) return;
            Popped left(pop_slot(t));
            put_bool(acc, var_member_of(left.v, acc));
            break;
        }
        case UNION:
        case ISECT:
        case DIFF: {
            if (!need_expression(t, 1)) return;
            Popped left(pop_slot(t));
            if (op == UNION)
                list_union(left.v, acc);
            else if (op == ISECT)
                list_intersection(left.v, acc);
            else
                list_difference(left.v, acc);
            break;
        }
        case DOUBLE:
            if (!need_expression(t, 1) || !expression_room(t)) return;
            copy_fresh<moves>(t.expression_stack[static_cast<size_t>(t.expression_depth)], expression_top(t));
            ++t.expression_depth;
            break;
        case PUSH:
            if (!expression_room(t)) return;
            move_var(t.expression_stack[static_cast<size_t>(t.expression_depth++)], acc);
            break;
        case POP:
            if (!need_expression(t, 1)) return;
            finalize_var(acc);
            move_var(acc, pop_slot(t));
            break;
        case FOR_IN: for_in(t); break;
        case FOR_TO: for_step(t, true); break;
        case FOR_DOWNTO: for_step(t, false); break;
        case PPUSH:
            if (t.parameter_depth < 0 || t.parameter_depth >= zuve_stack_size) return fault(t, "parameter stack overflow");
            if (moves && owns_memory(acc) && accumulator_dies_at(t.code_position))
                move_var(t.parameter_stack[static_cast<size_t>(t.parameter_depth++)], acc);
            else
                copy_fresh<moves>(t.parameter_stack[static_cast<size_t>(t.parameter_depth++)], acc);
            break;
        case PPOPN:
            if (t.parameter_depth > zuve_stack_size) return fault(t, "parameter stack overflow");
            for (int32_t k = std::min(w[0], t.parameter_depth); k > 0; --k)
                release(t.parameter_stack[static_cast<size_t>(--t.parameter_depth)]);
            break;
        case LD_GLOB: load_slot<moves>(t, variable_area_slot(zuve_scope_global, w[0])); break;
        case LD_EXP: load_slot<moves>(t, variable_area_slot(zuve_scope_export, w[0])); break;
        case LD_LOC: load_slot<moves>(t, variable_area_slot(zuve_scope_local, w[0])); break;
        case LD_VTVAR: GetSystemVariable(w[0], acc); break;
        case LD_VAR: load_slot<moves>(t, frame_slot(t, w[0], w[1])); break;
        case LD_FROM_GLOB: load_through<moves>(t, variable_area_slot(zuve_scope_global, w[0])); break;
        case LD_FROM_EXP: load_through<moves>(t, variable_area_slot(zuve_scope_export, w[0])); break;
        case LD_FROM_LOC: load_through<moves>(t, variable_area_slot(zuve_scope_local, w[0])); break;
        case LD_FROM_VTVAR: throw EZuveRuntimeError("Unexpected instruction LD_FROM_VTVAR");
        case LD_FROM_VAR: load_through<moves>(t, frame_slot(t, w[0], w[1])); break;
        case LD_ADDR_GLOB: set_var_reference(acc, zuve_scope_global, w[0]); break;
        case LD_ADDR_EXP: set_var_reference(acc, zuve_scope_export, w[0]); break;
        case LD_ADDR_LOC: set_var_reference(acc, zuve_scope_local, w[0]); break;
        case LD_ADDR_VTVAR: set_var_reference(acc, zuve_scope_engine, w[0]); break;
        case LD_ADDR_VAR:
            if (w[0] < 0 || w[0] > 127) return fault(t, "frame distance out of range");
            set_var_reference(acc, static_cast<int8_t>(w[0]), w[1]);
            break;
        case ST_TO_ADDR: {
            if (!need_expression(t, 1)) return;
            Popped left(pop_slot(t));
            if (left.v.type != zuve_reference) {
                report_runtime_error(&t, "cannot read address, instruction ignored");
            } else if (moves && owns_memory(acc) && accumulator_dies_at(t.code_position)) {
                if (!move_through_reference(left.v, acc, t)) return fault(t, "reference out of range");
            } else if (!store_through_reference(left.v, acc, t)) {
                return fault(t, "reference out of range");
            }
            break;
        }
        case LD_INT: put_int(acc, w[0]); break;
        case LD_REAL: {
            const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(w[1])) << 32 | static_cast<uint32_t>(w[0]);
            double x;
            std::memcpy(&x, &bits, sizeof x);
            set_var_real(acc, x);
            break;
        }
        case LD_STRING:
            if (w[0] < 1 || static_cast<size_t>(w[0]) > zuve_strings.size()) return fault(t, "string number out of range");
            set_var_string(acc, new_zuve_string(zuve_strings[static_cast<size_t>(w[0] - 1)]));
            break;
        case CALL_VT: call_builtin(t, w[0]); break;
        case CALL: call_function(t, w[0], w[1], w[2]); break;
        case RET: return_from_function(t); break;
        case END: t.active = 0; break;
        case NOP:
        case NOP2:
        case NOP3:
        case NOP4:
        case NOP5:
        case NOP6: break;
        default:  // 0, values above 81, and TICKTEST, LAND to LNOT and TIME, which are never executed
            report_runtime_error(&t, "unknown instruction code " + std::to_string(op) + ", instruction ignored");
            break;
    }
}

// A binary operator on two integers where its result is a plain integer: the arithmetic
// operators, the comparisons, and div and mod by anything but 0 and -1. False for the rest.
template <int32_t op>
[[gnu::always_inline]] inline bool integer_operation(int32_t a, int32_t b, int32_t& r) {
    if constexpr (op == PLUS) {
        r = wrap(static_cast<int64_t>(a) + b);
    } else if constexpr (op == MINUS) {
        r = wrap(static_cast<int64_t>(a) - b);
    } else if constexpr (op == MUL) {
        r = wrap(static_cast<int64_t>(a) * b);
    } else if constexpr (op == DIV || op == MOD) {
        if (b == 0 || b == -1) return false;
        r = op == DIV ? a / b : a % b;
    } else if constexpr (op == EQUAL) {
        r = a == b;
    } else if constexpr (op == LESS) {
        r = a < b;
    } else if constexpr (op == LESSEQUAL) {
        r = a <= b;
    } else if constexpr (op == GREATER) {
        r = a > b;
    } else if constexpr (op == GREATEREQUAL) {
        r = a >= b;
    } else {
        static_assert(op == NONEQUAL);
        r = a != b;
    }
    return true;
}

// The same for an operator read at run time.
inline bool integer_operator(int32_t op, int32_t a, int32_t b, int32_t& r) {
    switch (op) {
        case PLUS: return integer_operation<PLUS>(a, b, r);
        case MINUS: return integer_operation<MINUS>(a, b, r);
        case MUL: return integer_operation<MUL>(a, b, r);
        case DIV: return integer_operation<DIV>(a, b, r);
        case MOD: return integer_operation<MOD>(a, b, r);
        case EQUAL: return integer_operation<EQUAL>(a, b, r);
        case LESS: return integer_operation<LESS>(a, b, r);
        case LESSEQUAL: return integer_operation<LESSEQUAL>(a, b, r);
        case GREATER: return integer_operation<GREATER>(a, b, r);
        case GREATEREQUAL: return integer_operation<GREATEREQUAL>(a, b, r);
        case NONEQUAL: return integer_operation<NONEQUAL>(a, b, r);
        default: return false;
    }
}

// Whether an operator gives a truth value that a conditional jump may test at once.
constexpr bool is_comparison(int32_t op) { return op >= EQUAL && op <= NONEQUAL; }
// Whether an operator on two integers keeps its right operand's head and changes only the word
// (the arithmetic operators); the others make an integer of their own.
constexpr bool keeps_head(int32_t op) { return op == PLUS || op == MINUS || op == MUL; }

// The base the run loop holds while the thread has no current frame: every index fails the test
// "index <= parameter depth - base".
constexpr int32_t no_frame = INT32_MAX / 2;

// The parameter-stack base of the thread's current frame (distance 0) as its call stack gives
// it, no_frame when there is none; frame_base also wants it at most the parameter depth, which the
// run loop tests where it uses the base, since pushes and pops move the depth.
inline int32_t current_frame_base(const tzuvethread& t) {
    const int32_t depth = t.call_depth;
    if (depth == 0) return 0;
    if (depth < 2 || depth > zuve_stack_size || t.call_stack[static_cast<size_t>(depth - 1)] < 0) return no_frame;
    const int32_t base = t.call_stack[static_cast<size_t>(depth - 2)];
    return base >= 0 ? base : no_frame;
}

// The operators that the run loop's sequences fuse with a load, in the order of their handlers.
#define VNTA_FUSED_OPERATORS(X) \
    X(PLUS) X(MINUS) X(MUL) X(DIV) X(MOD) X(EQUAL) X(LESS) X(LESSEQUAL) X(GREATER) X(GREATEREQUAL) X(NONEQUAL)
constexpr int32_t fused_operator_count = 11;
constexpr int32_t fused_index(int32_t op) {
    int32_t k = 0;
#define VNTA_INDEX_OF(name)      \
    if (op == (name)) return k; \
    ++k;
    VNTA_FUSED_OPERATORS(VNTA_INDEX_OF)
#undef VNTA_INDEX_OF
    return -1;
}

// The run loop's handlers. Each code position of the decoded code has the handler that runs the
// instruction starting there: a plain one, or one for a frequent sequence of instructions that
// starts there, which runs them all in one go where the step budget lets all of them run and
// hands over to the plain handler of its first instruction otherwise. Positions that start no
// instruction, jumps and calls whose target starts none, and every instruction without a handler
// of its own take the checked path.
enum Handler : uint8_t {
    h_checked,
    h_iffalse,
    h_iftrue,
    h_go,
    h_binary,
    h_neg,
    h_inc,
    h_push,
    h_pop,
    h_ppush,
    h_ppush_move,       // PPUSH where the next instruction overwrites the accumulator unread
    h_ppopn,
    h_ld_area,
    h_ld_var,
    h_ld_local,         // LD_VAR of the current frame (distance 0, index from 1)
    h_ld_local_ppush,   // ... PPUSH
    h_ld_local_ret,     // ... RET
    h_ld_local_index,   // ... PUSH, LD_INT k, ARRAY (an item of a list read in place)
    h_ld_addr,
    h_ld_addr_var,
    h_ld_addr_var_push, // ... PUSH
    h_ld_int,
    h_ld_int_ppush,     // ... PPUSH
    h_st,
    h_st_go,            // ... GO
    h_st_move,          // ST_TO_ADDR where the next instruction overwrites the accumulator unread
    h_st_go_move,       // ... GO
    h_empty,
    h_list,
    h_for_in,
    h_for_step,
    h_add,              // ADD, ST_TO_ADDR
    h_call,
    h_ret,
    h_end,
    h_nop,
    // One handler per fused operator each: PUSH, LD_INT k, operator; PUSH, LD_VAR of the current
    // frame, operator; and both behind a LD_VAR of the current frame.
    h_push_int,
    h_push_local = h_push_int + fused_operator_count,
    h_local_int = h_push_local + fused_operator_count,
    h_local_local = h_local_int + fused_operator_count,
    h_count = h_local_local + fused_operator_count,
};

// The decoded form of the code array as it stood when `changes` and `count_seen` were read.
struct DecodedCode {
    uint64_t changes = ~uint64_t{0};
    int32_t count_seen = -1;
    int32_t count = 0;            // the code words decoded
    std::vector<uint8_t> kinds;   // count + 1 handlers; the last, for running off the end, h_checked
    std::vector<uint8_t> starts;  // 1 where an instruction starts, walking from position 0
};
DecodedCode decoded;

Handler handler_for(const DecodedCode& d, int32_t p) {
    const ZuveCodeArray& code = zuve_code;
    auto start = [&d](int64_t q) { return q >= 0 && q < d.count && d.starts[static_cast<size_t>(q)]; };
    auto op_at = [&](int64_t q) { return start(q) ? code[static_cast<size_t>(q)] : 0; };
    // LD_VAR of the current frame at q.
    auto local_at = [&](int64_t q) {
        return op_at(q) == LD_VAR && code[static_cast<size_t>(q + 1)] == 0 && code[static_cast<size_t>(q + 2)] >= 1;
    };
    // LD_INT at q that the operator after it may take: div and mod by 0 and -1 report or wrap.
    auto int_operand_at = [&](int64_t q) {
        if (op_at(q) != LD_INT) return false;
        const int32_t op = op_at(q + words(LD_INT));
        const int32_t k = code[static_cast<size_t>(q + 1)];
        return fused_index(op) >= 0 && !((op == DIV || op == MOD) && (k == 0 || k == -1));
    };
    const int32_t op = code[static_cast<size_t>(p)];
    const int64_t next = p + words(op);
    switch (op) {
        case IFFALSE: return start(code[static_cast<size_t>(p + 1)]) ? h_iffalse : h_checked;
        case IFTRUE: return start(code[static_cast<size_t>(p + 1)]) ? h_iftrue : h_checked;
        case GO: return start(code[static_cast<size_t>(p + 1)]) ? h_go : h_checked;
        case CALL: return start(code[static_cast<size_t>(p + 1)]) ? h_call : h_checked;
        case PLUS:
        case MINUS:
        case MUL:
        case DIV:
        case MOD:
        case EQUAL:
        case LESS:
        case LESSEQUAL:
        case GREATER:
        case GREATEREQUAL:
        case NONEQUAL: return h_binary;
        case NEG: return h_neg;
        case INC:
        case DEC: return h_inc;
        case PUSH:
            if (int_operand_at(next))
                return static_cast<Handler>(h_push_int + fused_index(op_at(next + words(LD_INT))));
            if (local_at(next) && fused_index(op_at(next + words(LD_VAR))) >= 0)
                return static_cast<Handler>(h_push_local + fused_index(op_at(next + words(LD_VAR))));
            return h_push;
        case POP: return h_pop;
        case PPUSH: return accumulator_dies_at(static_cast<int32_t>(next)) ? h_ppush_move : h_ppush;
        case PPOPN: return h_ppopn;
        case LD_GLOB:
        case LD_EXP:
        case LD_LOC: return h_ld_area;
        case LD_VAR: {
            if (!local_at(p)) return h_ld_var;
            const int32_t then = op_at(next);
            if (then == PPUSH) return h_ld_local_ppush;
            if (then == RET) return h_ld_local_ret;
            if (then != PUSH) return h_ld_local;
            const int64_t operand = next + words(PUSH);
            if (op_at(operand) == LD_INT && op_at(operand + words(LD_INT)) == ARRAY) return h_ld_local_index;
            if (int_operand_at(operand))
                return static_cast<Handler>(h_local_int + fused_index(op_at(operand + words(LD_INT))));
            if (local_at(operand) && fused_index(op_at(operand + words(LD_VAR))) >= 0)
                return static_cast<Handler>(h_local_local + fused_index(op_at(operand + words(LD_VAR))));
            return h_ld_local;
        }
        case LD_ADDR_GLOB:
        case LD_ADDR_EXP:
        case LD_ADDR_LOC:
        case LD_ADDR_VTVAR: return h_ld_addr;
        case LD_ADDR_VAR: {
            const int32_t distance = code[static_cast<size_t>(p + 1)];
            if (distance < 0 || distance > 127) return h_checked;
            return op_at(next) == PUSH ? h_ld_addr_var_push : h_ld_addr_var;
        }
        case ST_TO_ADDR: {
            const bool dies = accumulator_dies_at(static_cast<int32_t>(next));
            if (op_at(next) == GO && start(code[static_cast<size_t>(next + 1)])) return dies ? h_st_go_move : h_st_go;
            return dies ? h_st_move : h_st;
        }
        case EMPTY: return h_empty;
        case LIST: return h_list;
        case FOR_IN: return h_for_in;
        case LD_INT: return op_at(next) == PPUSH ? h_ld_int_ppush : h_ld_int;
        case FOR_TO:
        case FOR_DOWNTO: return h_for_step;
        case ADD: return op_at(next) == ST_TO_ADDR ? h_add : h_checked;
        case RET: return h_ret;
        case END: return h_end;
        case NOP:
        case NOP2:
        case NOP3:
        case NOP4:
        case NOP5:
        case NOP6: return h_nop;
        default: return h_checked;
    }
}

void decode_code(DecodedCode& d) {
    const ZuveCodeArray& code = zuve_code;
    d.changes = zuve_code.changes();
    d.count_seen = zuve_code_count;
    // A count outside the array decodes nothing: every position takes the checked path.
    d.count = zuve_code_count >= 0 && zuve_code_count <= zuve_code_capacity ? zuve_code_count : 0;
    const auto size = static_cast<size_t>(d.count) + 1;
    d.starts.assign(size, 0);
    d.kinds.assign(size, h_checked);
    for (int32_t p = 0; p < d.count;) {
        const int32_t op = code[static_cast<size_t>(p)];
        if (op < 1 || op > zuve_opcode_count || words(op) > d.count - p) break;
        d.starts[static_cast<size_t>(p)] = 1;
        p += words(op);
    }
    for (int32_t p = 0; p < d.count && d.starts[static_cast<size_t>(p)]; p += words(code[static_cast<size_t>(p)]))
        d.kinds[static_cast<size_t>(p)] = handler_for(d, p);
}

// The decoded form of the code as it stands now.
const DecodedCode& current_decoding() {
    if (decoded.changes != zuve_code.changes() || decoded.count_seen != zuve_code_count) decode_code(decoded);
    return decoded;
}

// The run loop's fast form. The code position stays in a local, each instruction costs one
// indirect jump through the handler its position was decoded to, and the frequent instructions on
// values that own no memory (integers, references, the empty value) run inline, without the
// checks that cannot fail for them. All else (values that own memory, the rare instructions and
// every case that reports an error) goes through `execute` from the same position, the path
// single steps take, so that results, errors and their positions stay the same. The thread's
// status is tested only after the instructions that can change it.
#if defined(__GNUC__) && !defined(__clang__)
// Keeps the copies of the dispatch apart. Common subexpressions stay eliminated: without that the
// handlers load the thread's depths and the code again and again, and the copies of the
// dispatch stay apart all the same.
[[gnu::optimize("no-crossjumping")]]
#endif
int64_t run_fast(tzuvethread& t, int64_t budget) {
#define VNTA_LABEL(name) &&name,
#define VNTA_PUSH_INT_LABEL(op) &&push_int_##op,
#define VNTA_PUSH_LOCAL_LABEL(op) &&push_local_##op,
#define VNTA_LOCAL_INT_LABEL(op) &&local_int_##op,
#define VNTA_LOCAL_LOCAL_LABEL(op) &&local_local_##op,
    static const void* const labels[] = {
        &&checked, &&iffalse, &&iftrue, &&go, &&binary, &&neg, &&inc, &&push, &&pop, &&ppush, &&ppush_move,
        &&ppopn, &&ld_area, &&ld_var, &&ld_local, &&ld_local_ppush, &&ld_local_ret, &&ld_local_index,
        &&ld_addr, &&ld_addr_var, &&ld_addr_var_push, &&ld_int, &&ld_int_ppush, &&st, &&st_go, &&st_move,
        &&st_go_move, &&empty, &&list, &&for_in, &&for_step, &&add, &&call, &&ret, &&end, &&nop,
        VNTA_FUSED_OPERATORS(VNTA_PUSH_INT_LABEL)
        VNTA_FUSED_OPERATORS(VNTA_PUSH_LOCAL_LABEL)
        VNTA_FUSED_OPERATORS(VNTA_LOCAL_INT_LABEL)
        VNTA_FUSED_OPERATORS(VNTA_LOCAL_LOCAL_LABEL)
    };
    static_assert(std::size(labels) == h_count);
#undef VNTA_LABEL
#undef VNTA_PUSH_INT_LABEL
#undef VNTA_PUSH_LOCAL_LABEL
#undef VNTA_LOCAL_INT_LABEL
#undef VNTA_LOCAL_LOCAL_LABEL
    if (!t.active || t.wait_kind != 0) return 0;
    // An instruction may run while steps + (work - work before) < budget. The fuel is what is
    // left of that: limit - steps - work, with the work as last read; it is read again after
    // every instruction that can do work on values (release one, or run through `execute`).
    const int64_t work_before = zuve_value_work;
    const int64_t limit = budget > INT64_MAX - work_before ? INT64_MAX : budget + work_before;
    int64_t work_seen = work_before;
    int64_t fuel = limit - work_before;
#define VNTA_READ_WORK()                        \
    do {                                        \
        fuel -= zuve_value_work - work_seen;    \
        work_seen = zuve_value_work;            \
    } while (0)
    const int32_t* const code = std::as_const(zuve_code).data();
    const uint8_t* kinds = current_decoding().kinds.data();
    int64_t count = decoded.count;
    tzuvevalue& acc = t.accumulator;
    auto& es = t.expression_stack;
    auto& ps = t.parameter_stack;
    // The code position as a full machine word, so that indexing with it needs no widening; it
    // holds a 32-bit value.
    int64_t pc = t.code_position;
    // The current frame's base, renewed after the instructions that change the call stack.
    int32_t base = current_frame_base(t);
    // Whether index i, at least 1, names a slot of the current frame, and that slot.
#define VNTA_IN_FRAME(i) ((i) <= t.parameter_depth - base)
#define VNTA_FRAME_SLOT(i) ps[static_cast<size_t>(base + (i) - 1)]
    // frame_slot(t, d, index) with the current frame's base at hand for distance 0.
    auto slot_of = [&t, &base, &ps](int32_t d, int32_t i) -> tzuvevalue* {
        if (d != 0) return frame_slot(t, d, i);
        return i >= 1 && VNTA_IN_FRAME(i) ? &VNTA_FRAME_SLOT(i) : nullptr;
    };

    // Each handler ends with its own copy of the dispatch, so that the processor learns which
    // handler tends to follow which. A position reached through the code's own words (the next
    // instruction, a jump or call target) has been decoded; one from elsewhere (a return
    // position, the checked path) is tested against the decoded code first.
#define VNTA_DISPATCH()                \
    do {                               \
        if (fuel <= 0) goto stop;      \
        goto* labels[kinds[pc]];       \
    } while (0)
#define VNTA_DISPATCH_FROM_OUTSIDE()                                                     \
    do {                                                                                 \
        if (fuel <= 0) goto stop;                                                        \
        if (static_cast<uint64_t>(pc) > static_cast<uint64_t>(count)) goto checked;     \
        goto* labels[kinds[pc]];                                                         \
    } while (0)
#define VNTA_NEXT(n)     \
    do {                 \
        --fuel;          \
        pc += (n);       \
        VNTA_DISPATCH(); \
    } while (0)
// The conditional jump right after a comparison, on its truth value, where the step budget lets
// it run.
#define VNTA_TEST_AT_ONCE(truth)                                  \
    do {                                                          \
        if (fuel > 0) {                                           \
            const uint8_t then = kinds[pc];                       \
            if (then == h_iffalse) {                              \
                --fuel;                                           \
                pc = (truth) == 0 ? code[pc + 1] : pc + 2;        \
            } else if (then == h_iftrue) {                        \
                --fuel;                                           \
                pc = (truth) != 0 ? code[pc + 1] : pc + 2;        \
            }                                                     \
        }                                                         \
    } while (0)
    VNTA_DISPATCH_FROM_OUTSIDE();

checked:  // the instruction at pc through the checked path
    t.code_position = static_cast<int32_t>(pc);
    execute<true>(t);
    --fuel;
    VNTA_READ_WORK();
    pc = t.code_position;
    {  // a built-in may have changed the code, or decoded it again in a nested run
        const DecodedCode& now = current_decoding();
        kinds = now.kinds.data();
        count = now.count;
    }
    base = current_frame_base(t);
    if (!t.active || t.wait_kind != 0) goto stop;
    VNTA_DISPATCH_FROM_OUTSIDE();

iffalse:
    --fuel;
    pc = int_view(acc) == 0 ? code[pc + 1] : pc + words(IFFALSE);
    VNTA_DISPATCH();
iftrue:
    --fuel;
    pc = int_view(acc) != 0 ? code[pc + 1] : pc + words(IFTRUE);
    VNTA_DISPATCH();
go:
    --fuel;
    pc = code[pc + 1];
    VNTA_DISPATCH();
binary: {
    const int32_t d = t.expression_depth;
    if (d < 1 || d > zuve_stack_size) goto checked;
    tzuvevalue& left = es[static_cast<size_t>(d - 1)];
    const int32_t op = code[pc];
    int32_t r;
    if (left.type != zuve_integer || acc.type != zuve_integer || !integer_operator(op, left.word, acc.word, r)) goto checked;
    if (keeps_head(op))
        set_word(acc, r);
    else
        put_int(acc, r);
    set_value(left, 0, 0);
    t.expression_depth = d - 1;
    --fuel;
    ++pc;
    if (is_comparison(op)) VNTA_TEST_AT_ONCE(r);
    VNTA_DISPATCH();
}
neg:
    if (acc.type != zuve_integer) goto checked;
    put_int(acc, wrap_neg(acc.word));
    VNTA_NEXT(1);
inc:
    if (acc.type != zuve_integer) goto checked;
    put_int(acc, wrap(static_cast<int64_t>(acc.word) + (code[pc] == INC ? 1 : -1)));
    VNTA_NEXT(1);
push: {
    const int32_t d = t.expression_depth;
    if (d < 0 || d >= zuve_stack_size) goto checked;
    move_value(es[static_cast<size_t>(d)], acc);
    t.expression_depth = d + 1;
    VNTA_NEXT(1);
}
pop: {
    const int32_t d = t.expression_depth;
    if (d < 1 || d > zuve_stack_size || owns_memory(acc)) goto checked;
    move_value(acc, es[static_cast<size_t>(d - 1)]);
    t.expression_depth = d - 1;
    VNTA_NEXT(1);
}
ppush: {
    const int32_t d = t.parameter_depth;
    if (d < 0 || d >= zuve_stack_size || owns_memory(acc)) goto checked;
    copy_value(ps[static_cast<size_t>(d)], acc);
    t.parameter_depth = d + 1;
    VNTA_NEXT(1);
}
ppush_move: {  // a value that owns memory moves to the stack, as the checked path hands it on
    const int32_t d = t.parameter_depth;
    if (d < 0 || d >= zuve_stack_size) goto checked;
    copy_value(ps[static_cast<size_t>(d)], acc);
    if (owns_memory(acc)) set_value(acc, 0, 0);
    t.parameter_depth = d + 1;
    VNTA_NEXT(1);
}
ppopn: {
    if (t.parameter_depth > zuve_stack_size) goto checked;
    for (int32_t k = std::min(code[pc + 1], t.parameter_depth); k > 0; --k)
        release(ps[static_cast<size_t>(--t.parameter_depth)]);
    VNTA_READ_WORK();
    VNTA_NEXT(words(PPOPN));
}
ld_area: {
    const tzuvevalue* slot = variable_area_slot(static_cast<int8_t>(zuve_scope_global + (code[pc] - LD_GLOB)), code[pc + 1]);
    if (!slot || owns_memory(*slot) || owns_memory(acc)) goto checked;
    copy_value(acc, *slot);
    VNTA_NEXT(words(LD_GLOB));
}
ld_var: {
    const tzuvevalue* slot = frame_slot(t, code[pc + 1], code[pc + 2]);
    if (!slot || owns_memory(*slot) || owns_memory(acc)) goto checked;
    copy_value(acc, *slot);
    VNTA_NEXT(words(LD_VAR));
}
ld_local: {  // the index is at least 1
    const int32_t i = code[pc + 2];
    if (!VNTA_IN_FRAME(i) || owns_memory(acc)) goto checked;
    const tzuvevalue& slot = VNTA_FRAME_SLOT(i);
    if (owns_memory(slot)) {
        // A list shares its chain with the accumulator, where the instructions after the load do
        // not read it in place.
        if (slot.type != zuve_list || read_in_place(t, slot, pc + words(LD_VAR))) goto checked;
        if (tzuvelistitem* first = slot.payload.first) ++first->links;
    }
    copy_value(acc, slot);
    VNTA_NEXT(words(LD_VAR));
}
ld_local_index: {  // a list's item read in place, one step as the checked path counts it
    const int32_t i = code[pc + 2];
    if (!VNTA_IN_FRAME(i) || VNTA_FRAME_SLOT(i).type != zuve_list || owns_memory(acc) ||
        static_cast<uint32_t>(t.expression_depth) >= zuve_stack_size)
        goto ld_local;
    const tzuvelistitem* item = VNTA_FRAME_SLOT(i).payload.first;
    for (int32_t k = 1, n = code[pc + 6]; item && k < n; ++k) item = item->next;
    // A read past the end is asked about where ARRAY runs on its own.
    if (!item && list_read_past_end_hook) goto ld_local;
    if (!item)
        set_value(acc, make_head(zuve_integer, 0, 0), 0);
    else if (!owns_memory(item->value))
        copy_value(acc, item->value);
    else
        share_var_unfinalized(acc, item->value);
    --fuel;
    pc += words(LD_VAR) + words(PUSH) + words(LD_INT) + words(ARRAY);
    VNTA_DISPATCH();
}
ld_local_ppush: {  // an argument loaded and pushed for a call
    const int32_t i = code[pc + 2];
    const int32_t d = t.parameter_depth;
    if (fuel <= 1 || !VNTA_IN_FRAME(i) || owns_memory(VNTA_FRAME_SLOT(i)) || owns_memory(acc) ||
        static_cast<uint32_t>(d) >= zuve_stack_size)
        goto ld_local;
    copy_value(acc, VNTA_FRAME_SLOT(i));
    copy_value(ps[static_cast<size_t>(d)], acc);
    t.parameter_depth = d + 1;
    fuel -= 2;
    pc += words(LD_VAR) + words(PPUSH);
    VNTA_DISPATCH();
}
ld_local_ret: {  // a function's result loaded for the return
    const int32_t i = code[pc + 2];
    if (fuel <= 1 || !VNTA_IN_FRAME(i) || owns_memory(VNTA_FRAME_SLOT(i)) || owns_memory(acc)) goto ld_local;
    copy_value(acc, VNTA_FRAME_SLOT(i));
    --fuel;
    pc += words(LD_VAR);
    goto ret;
}
ld_addr: {
    if (owns_memory(acc)) goto checked;
    const int32_t op = code[pc];
    set_value(acc,
              make_head(zuve_reference,
                        static_cast<int8_t>(op == LD_ADDR_VTVAR ? int32_t{zuve_scope_engine} : zuve_scope_global + (op - LD_ADDR_GLOB)),
                        code[pc + 1]),
              0);
    VNTA_NEXT(words(LD_ADDR_GLOB));
}
ld_addr_var:  // the distance lies within 0 to 127
    if (owns_memory(acc)) goto checked;
    set_value(acc, make_head(zuve_reference, static_cast<int8_t>(code[pc + 1]), code[pc + 2]), 0);
    VNTA_NEXT(words(LD_ADDR_VAR));
ld_addr_var_push: {  // the address of the variable an assignment stores into; the accumulator ends empty, as PUSH leaves it
    const int32_t d = t.expression_depth;
    if (fuel <= 1 || owns_memory(acc) || d < 0 || d >= zuve_stack_size) goto ld_addr_var;
    set_value(es[static_cast<size_t>(d)], make_head(zuve_reference, static_cast<int8_t>(code[pc + 1]), code[pc + 2]), 0);
    t.expression_depth = d + 1;
    set_value(acc, 0, 0);
    fuel -= 2;
    pc += words(LD_ADDR_VAR) + words(PUSH);
    VNTA_DISPATCH();
}
ld_int:
    if (owns_memory(acc)) goto checked;
    set_value(acc, make_head(zuve_integer, 0, code[pc + 1]), 0);
    VNTA_NEXT(words(LD_INT));
ld_int_ppush: {  // a number pushed for a call, or as a function's first slot
    const int32_t d = t.parameter_depth;
    if (fuel <= 1 || owns_memory(acc) || d < 0 || d >= zuve_stack_size) goto ld_int;
    set_value(acc, make_head(zuve_integer, 0, code[pc + 1]), 0);
    copy_value(ps[static_cast<size_t>(d)], acc);
    t.parameter_depth = d + 1;
    fuel -= 2;
    pc += words(LD_INT) + words(PPUSH);
    VNTA_DISPATCH();
}
// ST_TO_ADDR into a slot of a value that owns no memory, or (`move`, where the next instruction
// overwrites the accumulator unread) of any value, which then leaves the accumulator as the
// checked path hands it on; else the checked path. A reference to the current frame (scope 0) is
// resolved inline.
#define VNTA_STORE(move)                                                                                  \
    do {                                                                                                  \
        const int32_t d = t.expression_depth;                                                             \
        if (static_cast<uint32_t>(d - 1) >= zuve_stack_size || (!(move) && owns_memory(acc))) goto checked; \
        tzuvevalue& left = es[static_cast<size_t>(d - 1)];                                                \
        const uint64_t reference = head_of(left);                                                         \
        const int32_t i = static_cast<int32_t>(reference >> 32);                                          \
        tzuvevalue* slot;                                                                                 \
        if ((reference & 0xffff) == zuve_reference && i >= 1 && VNTA_IN_FRAME(i)) {                       \
            slot = &VNTA_FRAME_SLOT(i);                                                                   \
        } else {                                                                                          \
            if (left.type != zuve_reference || left.scope == zuve_scope_engine) goto checked;             \
            slot = left.scope >= 0 ? slot_of(left.scope, left.word) : resolve_reference(left, t);         \
            if (!slot) goto checked;                                                                      \
        }                                                                                                 \
        set_value(left, 0, 0);                                                                            \
        t.expression_depth = d - 1;                                                                       \
        if (owns_memory(*slot)) {                                                                         \
            finalize_var(*slot);                                                                          \
            VNTA_READ_WORK();                                                                             \
        }                                                                                                 \
        copy_value(*slot, acc);                                                                           \
        if ((move) && owns_memory(acc)) set_value(acc, 0, 0);                                             \
    } while (0)
st:
    VNTA_STORE(false);
    VNTA_NEXT(1);
st_go_move:  // a value that owns memory is stored alone, as the checked path stores it
    if (owns_memory(acc)) goto st_move;
st_go:  // the jump back of a loop whose body ends with the store
    if (fuel <= 1) goto st;
    VNTA_STORE(false);
    fuel -= 2;
    pc = code[pc + 2];
    VNTA_DISPATCH();
st_move:
    VNTA_STORE(true);
    VNTA_NEXT(1);
#undef VNTA_STORE
empty:
    if (owns_memory(acc)) goto checked;
    set_value(acc, make_head(zuve_list, 0, 0), 0);
    VNTA_NEXT(1);
list: {  // the item popped goes in front of the accumulator's list
    const int32_t d = t.expression_depth;
    if (d < 1 || d > zuve_stack_size || acc.type != zuve_list) goto checked;
    tzuvelistitem* item = new_list_item();
    move_value(item->value, es[static_cast<size_t>(d - 1)]);
    t.expression_depth = d - 1;
    item->next = acc.payload.first;
    acc.payload.first = item;
    ++acc.word;
    VNTA_NEXT(1);
}
for_in: {
    // The next item of the rest (on top of the stack) goes to the loop variable (the reference
    // below it) where the reference names a slot; else the checked path. The slot is resolved
    // before anything changes.
    const int32_t d = t.expression_depth;
    if (d < 2 || d > zuve_stack_size || owns_memory(acc)) goto checked;
    tzuvevalue& rest = es[static_cast<size_t>(d - 1)];
    const tzuvevalue& reference = es[static_cast<size_t>(d - 2)];
    if (rest.type != zuve_list || reference.type != zuve_reference || reference.scope == zuve_scope_engine) goto checked;
    tzuvevalue* variable = reference.scope >= 0 ? slot_of(reference.scope, reference.word) : resolve_reference(reference, t);
    if (!variable) goto checked;
    int32_t more = 0;
    if (tzuvelistitem* item = rest.payload.first) {
        rest.payload.first = item->next;  // the item's link to its successor passes to the rest
        --rest.word;
        tzuvevalue taken;
        if (item->links == 1) {
            move_value(taken, item->value);
            release_list_item(item);
        } else {  // the chain is shared: the item stays for its other links
            --item->links;
            if (item->next) ++item->next->links;
            share_var_unfinalized(taken, item->value);
        }
        if (owns_memory(*variable)) finalize_var(*variable);
        copy_value(*variable, taken);
        more = 1;
    }
    set_value(acc, make_head(zuve_integer, 0, more), 0);
    --fuel;
    VNTA_READ_WORK();
    ++pc;
    VNTA_TEST_AT_ONCE(more);
    VNTA_DISPATCH();
}
for_step: {
    const int32_t d = t.expression_depth;
    if (d < 2 || d > zuve_stack_size || owns_memory(acc)) goto checked;
    const tzuvevalue& reference = es[static_cast<size_t>(d - 2)];
    if (reference.type != zuve_reference || reference.scope == zuve_scope_engine) goto checked;
    tzuvevalue* current = reference.scope >= 0 ? slot_of(reference.scope, reference.word) : resolve_reference(reference, t);
    if (!current || owns_memory(*current)) goto checked;
    const int32_t limit_value = int_view(es[static_cast<size_t>(d - 1)]);
    const bool up = code[pc] == FOR_TO;
    const int32_t v = wrap(static_cast<int64_t>(int_view(*current)) + (up ? 1 : -1));
    put_int(*current, v);
    const int32_t more = (up ? limit_value >= v : v >= limit_value) ? 1 : 0;
    put_int(acc, more);
    --fuel;
    ++pc;
    VNTA_TEST_AT_ONCE(more);
    VNTA_DISPATCH();
}
add: {
    // "x := x ^ y": where the left operand shares its chain only with the variable that the store
    // right after replaces, the variable's link passes to the operand, so that the items are
    // linked on instead of copied and then released. The store must be sure to run: the budget
    // lets both steps run, and the concatenation charges no work, since every item after the
    // first is linked once.
    const int32_t d = t.expression_depth;
    if (d < 2 || d > zuve_stack_size || fuel <= 1) goto checked;
    tzuvevalue& left = es[static_cast<size_t>(d - 1)];
    const tzuvevalue& reference = es[static_cast<size_t>(d - 2)];
    if (left.type != zuve_list || !left.payload.first || left.payload.first->links != 2 ||
        reference.type != zuve_reference || reference.scope == zuve_scope_engine)
        goto checked;
    tzuvevalue* target = reference.scope >= 0 ? slot_of(reference.scope, reference.word) : resolve_reference(reference, t);
    if (!target || target->type != zuve_list || target->payload.first != left.payload.first) goto checked;
    tzuvelistitem* last = left.payload.first;
    for (; last->next; last = last->next)
        if (last->next->links != 1) goto checked;
    target->payload.first = nullptr;
    target->word = 0;
    --left.payload.first->links;
    if (acc.type != zuve_list) goto checked;  // the concatenation as always, which makes it a list
    // The left operand's items in front of the accumulator's; the operand leaves the stack empty.
    last->next = acc.payload.first;
    acc.payload.first = left.payload.first;
    acc.word += left.word;
    set_value(left, 0, 0);
    t.expression_depth = d - 1;
    VNTA_NEXT(1);
}
call: {
    --fuel;
    // A function of the outermost level whose arguments hold no frame reference (which the
    // call would turn into an absolute slot): its frame is the arguments, and the call stack
    // takes the return position, the frame's base and level 0. The rest through call_function.
    const int32_t target = code[pc + 1], level = code[pc + 2], arguments = code[pc + 3];
    const int32_t d0 = t.call_depth;
    const int32_t depth = t.parameter_depth;
    if (level == 0 && arguments >= 0 && arguments <= depth && depth <= zuve_stack_size && d0 >= 0 &&
        d0 <= zuve_stack_size - 3) {
        const int32_t first_argument = depth - arguments;
        for (int32_t s = first_argument; s < depth; ++s) {
            const tzuvevalue& argument = ps[static_cast<size_t>(s)];
            if (argument.type == zuve_reference && argument.scope >= 0) goto full_call;
        }
        auto& cs = t.call_stack;
        cs[static_cast<size_t>(d0)] = static_cast<int32_t>(pc) + words(CALL);
        cs[static_cast<size_t>(d0 + 1)] = first_argument;
        cs[static_cast<size_t>(d0 + 2)] = 0;
        t.call_depth = d0 + 3;
        base = first_argument;
        pc = target;
        VNTA_DISPATCH();
    }
full_call:
    t.code_position = static_cast<int32_t>(pc) + words(CALL);
    call_function(t, target, level, arguments);
    pc = t.code_position;  // the target, or the position after the call when it failed
    base = current_frame_base(t);
    if (!t.active) goto stop;
    VNTA_DISPATCH();
}
ret: {  // as CALL, with the released frame's work read again
    --fuel;
    // The return from a frame of level 0, where the released slots hold no memory, inline.
    const int32_t depth = t.call_depth;
    if (depth >= 3 && depth <= zuve_stack_size && t.call_stack[static_cast<size_t>(depth - 1)] == 0) {
        const int32_t frame = t.call_stack[static_cast<size_t>(depth - 2)];
        int32_t top = t.parameter_depth;
        if (frame >= 0 && frame <= top && top <= zuve_stack_size) {
            for (; top > frame; --top) {
                tzuvevalue& v = ps[static_cast<size_t>(top - 1)];
                if (owns_memory(v)) goto full_return;
                set_value(v, 0, 0);
            }
            t.parameter_depth = top;
            t.call_depth = depth - 3;
            pc = t.call_stack[static_cast<size_t>(depth - 3)];
            base = current_frame_base(t);
            VNTA_DISPATCH_FROM_OUTSIDE();
        }
    }
full_return:
    t.code_position = static_cast<int32_t>(pc) + 1;
    return_from_function(t);
    VNTA_READ_WORK();
    pc = t.code_position;
    base = current_frame_base(t);
    if (!t.active) goto stop;
    VNTA_DISPATCH_FROM_OUTSIDE();
}
end:
    --fuel;
    t.active = 0;
    t.code_position = static_cast<int32_t>(pc) + 1;
    VNTA_READ_WORK();
    return limit - work_seen - fuel;
nop:
    VNTA_NEXT(words(code[pc]));

// The end of a sequence of `steps` instructions over `length` code words that an operator on two
// integers ends with its result r: an arithmetic operator keeps its right operand's head (the
// loaded variable's, or an integer's for a number) and changes the word; the others make an
// integer. A comparison's conditional jump follows in the same go.
#define VNTA_END_SEQUENCE(op, right_head, right_payload, steps, length)                                        \
    do {                                                                                                       \
        if (keeps_head(op))                                                                                    \
            set_value(acc, ((right_head) & 0xffffffffu) | uint64_t{static_cast<uint32_t>(r)} << 32, right_payload); \
        else                                                                                                   \
            set_value(acc, make_head(zuve_integer, 0, r), 0);                                                  \
        fuel -= (steps);                                                                                       \
        pc += (length);                                                                                        \
        if (is_comparison(op)) VNTA_TEST_AT_ONCE(r);                                                           \
        VNTA_DISPATCH();                                                                                       \
    } while (0)
// PUSH, LD_INT k and an operator in one go: the left operand never reaches the stack, which ends
// as it was.
#define VNTA_PUSH_INT(op)                                                                              \
    push_int_##op : {                                                                                  \
        const int32_t d = t.expression_depth;                                                          \
        int32_t r;                                                                                     \
        if (fuel <= 2 || acc.type != zuve_integer || static_cast<uint32_t>(d) >= zuve_stack_size ||    \
            !integer_operation<op>(acc.word, code[pc + 2], r))                                         \
            goto push;                                                                                 \
        VNTA_END_SEQUENCE(op, make_head(zuve_integer, 0, 0), 0, 3, words(PUSH) + words(LD_INT) + 1);   \
    }
// PUSH, LD_VAR of an integer of the current frame and an operator, likewise.
#define VNTA_PUSH_LOCAL(op)                                                                            \
    push_local_##op : {                                                                                \
        const int32_t d = t.expression_depth;                                                          \
        const int32_t i = code[pc + 3];                                                                \
        int32_t r;                                                                                     \
        if (fuel <= 2 || acc.type != zuve_integer || static_cast<uint32_t>(d) >= zuve_stack_size ||    \
            !VNTA_IN_FRAME(i) || VNTA_FRAME_SLOT(i).type != zuve_integer ||                            \
            !integer_operation<op>(acc.word, VNTA_FRAME_SLOT(i).word, r))                              \
            goto push;                                                                                 \
        const tzuvevalue& right = VNTA_FRAME_SLOT(i);                                                  \
        VNTA_END_SEQUENCE(op, head_of(right), right.payload.bits, 3, words(PUSH) + words(LD_VAR) + 1); \
    }
// LD_VAR of an integer of the current frame, PUSH, LD_INT k and an operator in one go.
#define VNTA_LOCAL_INT(op)                                                                             \
    local_int_##op : {                                                                                 \
        const int32_t d = t.expression_depth;                                                          \
        const int32_t i = code[pc + 2];                                                                \
        int32_t r;                                                                                     \
        if (fuel <= 3 || owns_memory(acc) || static_cast<uint32_t>(d) >= zuve_stack_size ||            \
            !VNTA_IN_FRAME(i) || VNTA_FRAME_SLOT(i).type != zuve_integer ||                            \
            !integer_operation<op>(VNTA_FRAME_SLOT(i).word, code[pc + 6], r))                          \
            goto ld_local;                                                                             \
        VNTA_END_SEQUENCE(op, make_head(zuve_integer, 0, 0), 0, 4,                                     \
                          words(LD_VAR) + words(PUSH) + words(LD_INT) + 1);                            \
    }
// LD_VAR, PUSH, LD_VAR, both integers of the current frame, and an operator in one go.
#define VNTA_LOCAL_LOCAL(op)                                                                           \
    local_local_##op : {                                                                               \
        const int32_t d = t.expression_depth;                                                          \
        const int32_t i = code[pc + 2], j = code[pc + 7];                                              \
        int32_t r;                                                                                     \
        if (fuel <= 3 || owns_memory(acc) || static_cast<uint32_t>(d) >= zuve_stack_size ||            \
            !VNTA_IN_FRAME(i) || !VNTA_IN_FRAME(j) || VNTA_FRAME_SLOT(i).type != zuve_integer ||       \
            VNTA_FRAME_SLOT(j).type != zuve_integer ||                                                 \
            !integer_operation<op>(VNTA_FRAME_SLOT(i).word, VNTA_FRAME_SLOT(j).word, r))               \
            goto ld_local;                                                                             \
        const tzuvevalue& right = VNTA_FRAME_SLOT(j);                                                  \
        VNTA_END_SEQUENCE(op, head_of(right), right.payload.bits, 4,                                   \
                          words(LD_VAR) + words(PUSH) + words(LD_VAR) + 1);                            \
    }
    VNTA_FUSED_OPERATORS(VNTA_PUSH_INT)
    VNTA_FUSED_OPERATORS(VNTA_PUSH_LOCAL)
    VNTA_FUSED_OPERATORS(VNTA_LOCAL_INT)
    VNTA_FUSED_OPERATORS(VNTA_LOCAL_LOCAL)
#undef VNTA_PUSH_INT
#undef VNTA_PUSH_LOCAL
#undef VNTA_LOCAL_INT
#undef VNTA_LOCAL_LOCAL
#undef VNTA_END_SEQUENCE
#undef VNTA_NEXT
#undef VNTA_TEST_AT_ONCE
#undef VNTA_DISPATCH
#undef VNTA_DISPATCH_FROM_OUTSIDE
#undef VNTA_IN_FRAME
#undef VNTA_FRAME_SLOT

stop:
    t.code_position = static_cast<int32_t>(pc);
    VNTA_READ_WORK();
    return limit - work_seen - fuel;  // the steps run
#undef VNTA_READ_WORK
}

#undef VNTA_FUSED_OPERATORS

}  // namespace

bool zuve_moves_enabled = true;

void run_thread_step(tzuvethread& t) {
    current_thread = &t;
    execute<false>(t);
}

int64_t run_thread(tzuvethread& t, int64_t budget) {
    int64_t steps = 0;
    current_thread = &t;  // a built-in call that runs other threads sets it back (call_builtin)
    // Work done on values inside an instruction counts against the budget as well.
    const int64_t work_before = zuve_value_work;
    if (!zuve_moves_enabled) {
        while (t.active && t.wait_kind == 0 && steps + (zuve_value_work - work_before) < budget) {
            execute<false>(t);
            ++steps;
        }
        return steps;
    }
    return run_fast(t, budget);
}

tzuvevalue* resolve_reference(const tzuvevalue& reference, tzuvethread& t) {
    if (reference.type != zuve_reference) return nullptr;
    const int32_t index = reference.word;
    switch (reference.scope) {
        case zuve_scope_stack:
            return index >= 1 && index <= t.parameter_depth && t.parameter_depth <= zuve_stack_size
                       ? &t.parameter_stack[static_cast<size_t>(index - 1)]
                       : nullptr;
        case zuve_scope_engine: GetSystemVariable(index, engine_variable_value.v); return &engine_variable_value.v;
        case zuve_scope_global:
        case zuve_scope_export:
        case zuve_scope_local: return variable_area_slot(reference.scope, index);
        default: return reference.scope >= 0 ? frame_slot(t, reference.scope, index) : nullptr;
    }
}

bool store_through_reference(const tzuvevalue& reference, const tzuvevalue& value, tzuvethread& t) {
    if (reference.type != zuve_reference) return false;
    if (reference.scope == zuve_scope_engine) {
        SetSystemVariable(reference.word, value);
        return true;
    }
    tzuvevalue* slot = resolve_reference(reference, t);
    if (!slot) return false;
    if (slot != &value) copy_into(*slot, value);
    return true;
}

ZuveFingerprint code_fingerprint(ZuveFingerprintMode mode) {
    uint32_t count = 0, sum = 0, weighted = 0;
    for (int32_t p = 0; p < zuve_code_count;) {
        const int32_t word = code_words[static_cast<size_t>(p)];
        sum += static_cast<uint32_t>(word);
        weighted += static_cast<uint32_t>(word) * static_cast<uint32_t>(p + 1);
        ++count;
        ++p;
        if (mode == ZuveFingerprintMode::instructions) p += zuve_operand_count(word);
    }
    return {static_cast<int32_t>(count), static_cast<int32_t>(sum), static_cast<int32_t>(weighted)};
}

}  // namespace vnta
