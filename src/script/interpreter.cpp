#include "script/interpreter.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "script/builtin_calls.hpp"
#include "script/builtin_table.hpp"
#include "script/instruction_set.hpp"
#include "script/name_hooks.hpp"
#include "script/script_threads.hpp"

namespace vnta {

std::vector<std::string> zuve_strings;
tzuvethread* current_thread = nullptr;

namespace {

using namespace zuve_op;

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
// them would fail.
bool use_in_place(tzuvethread& t, const tzuvevalue& value) {
    const int32_t p = t.code_position;  // after the load's operands
    if (p < 0 || p >= zuve_code_count) return false;
    const int32_t* c = &zuve_code[static_cast<size_t>(p)];
    tzuvevalue& acc = t.accumulator;
    switch (c[0]) {
        case PUSH: {
            if (value.type != zuve_list || p + 3 >= zuve_code_count || c[1] != LD_INT || c[3] != ARRAY) return false;
            if (t.expression_depth < 0 || t.expression_depth >= zuve_stack_size) return false;
            const tzuvelistitem* item = value.payload.first;
            for (int32_t k = 1; item && k < c[2]; ++k) item = item->next;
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
            if (t.expression_depth < 1 || t.expression_depth > zuve_stack_size) return false;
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
    const int32_t op = zuve_code[static_cast<size_t>(position)];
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
                   accumulator_dies_at(zuve_code[static_cast<size_t>(position + 1)], false);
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
    const int32_t op = zuve_code[static_cast<size_t>(position)];
    const int32_t operands = op >= 1 && op <= zuve_opcode_count ? operand_counts[static_cast<size_t>(op)] : 0;
    if (operands > zuve_code_count - position - 1) return fault(t, "instruction runs past the end of the code");
    const int32_t* w = &zuve_code[static_cast<size_t>(position + 1)];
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
inline bool integer_operator(int32_t op, int32_t a, int32_t b, int32_t& r) {
    switch (op) {
        case PLUS: r = wrap(static_cast<int64_t>(a) + b); return true;
        case MINUS: r = wrap(static_cast<int64_t>(a) - b); return true;
        case MUL: r = wrap(static_cast<int64_t>(a) * b); return true;
        case DIV:
            if (b == 0 || b == -1) return false;
            r = a / b;
            return true;
        case MOD:
            if (b == 0 || b == -1) return false;
            r = a % b;
            return true;
        case EQUAL: r = a == b; return true;
        case LESS: r = a < b; return true;
        case LESSEQUAL: r = a <= b; return true;
        case GREATER: r = a > b; return true;
        case GREATEREQUAL: r = a >= b; return true;
        case NONEQUAL: r = a != b; return true;
        default: return false;
    }
}

// Whether an operator gives a truth value that a conditional jump may test at once.
inline bool is_comparison(int32_t op) { return op >= EQUAL && op <= NONEQUAL; }

// The parameter-stack base of the thread's current frame (distance 0) as its call stack gives
// it, -1 when there is none; frame_base also wants it at most the parameter depth, which the
// run loop tests where it uses the base, since pushes and pops move the depth.
inline int32_t current_frame_base(const tzuvethread& t) {
    const int32_t depth = t.call_depth;
    if (depth == 0) return 0;
    if (depth < 2 || depth > zuve_stack_size || t.call_stack[static_cast<size_t>(depth - 1)] < 0) return -1;
    return std::max(t.call_stack[static_cast<size_t>(depth - 2)], -1);
}

// The run loop's fast form. The code position stays in a local, each instruction costs one
// indirect jump, and the frequent instructions on values that own no memory (integers,
// references, the empty value) run inline, without the checks that cannot fail for them. All else
// (values that own memory, the rare instructions, every case that reports an error, and the last
// words of the code, where operands could run past its end) goes through `execute` from the same
// position, the path single steps take, so that results, errors and their positions stay the
// same. The thread's status is tested only after the instructions that can change it.
#if defined(__GNUC__) && !defined(__clang__)
// Keeps the copies of the dispatch apart. Common subexpressions stay eliminated: without that the
// handlers load the thread's depths and the code again and again, and the copies of the
// dispatch stay apart all the same.
[[gnu::optimize("no-crossjumping")]]
#endif
int64_t run_fast(tzuvethread& t, int64_t budget) {
    static const void* const labels[zuve_opcode_count + 1] = {
        &&op_other, &&op_iffalse, &&op_iftrue, &&op_go, &&op_other, &&op_other, &&op_other, &&op_other,
        &&op_other, &&op_other, &&op_other, &&op_other, &&op_binary, &&op_binary, &&op_neg, &&op_binary,
        &&op_binary, &&op_binary, &&op_other, &&op_inc, &&op_inc, &&op_binary, &&op_binary, &&op_binary,
        &&op_binary, &&op_binary, &&op_binary, &&op_other, &&op_other, &&op_other, &&op_other, &&op_other,
        &&op_other, &&op_other, &&op_other, &&op_other, &&op_other, &&op_add, &&op_other, &&op_other,
        &&op_other, &&op_other, &&op_other, &&op_other, &&op_other, &&op_other, &&op_push, &&op_pop,
        &&op_other, &&op_for_step, &&op_for_step, &&op_ppush, &&op_ppopn, &&op_ld_area, &&op_ld_area,
        &&op_ld_area, &&op_other, &&op_ld_var, &&op_other, &&op_other, &&op_other, &&op_other, &&op_other,
        &&op_ld_addr, &&op_ld_addr, &&op_ld_addr, &&op_ld_addr, &&op_ld_addr_var, &&op_st, &&op_ld_int,
        &&op_other, &&op_other, &&op_other, &&op_call, &&op_ret, &&op_end, &&op_nop, &&op_nop, &&op_nop,
        &&op_nop, &&op_nop, &&op_nop
    };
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
    const int32_t* const code = zuve_code.data();
    // Positions below quick_end have all their operand words (5 at most) inside the code.
    constexpr int32_t longest = 5;
    int32_t quick_end = std::max(zuve_code_count - longest, 0);
    tzuvevalue& acc = t.accumulator;
    auto& es = t.expression_stack;
    auto& ps = t.parameter_stack;
    // The code position and the opcode as full machine words, so that indexing with them needs no
    // widening; both hold 32-bit values.
    int64_t pc = t.code_position;
    int64_t op;
    const int32_t* w;
    // The current frame's base, renewed after the instructions that change the call stack.
    int32_t base = current_frame_base(t);
    // frame_slot(t, d, index) with the current frame's base at hand for distance 0.
    auto slot_of = [&t, &base, &ps](int32_t d, int32_t index) -> tzuvevalue* {
        if (d != 0) return frame_slot(t, d, index);
        return base >= 0 && index >= 1 && index <= t.parameter_depth - base ? &ps[static_cast<size_t>(base + index - 1)]
                                                                             : nullptr;
    };

    // Each instruction ends with its own copy of the dispatch, so that the processor learns
    // which instruction tends to follow which.
#define VNTA_DISPATCH()                                                                        \
    do {                                                                                       \
        if (fuel <= 0) goto stop;                                       \
        if (static_cast<uint64_t>(pc) >= static_cast<uint64_t>(quick_end)) goto slow;         \
        op = code[pc];                                                                         \
        if (static_cast<uint64_t>(op) > static_cast<uint64_t>(zuve_opcode_count)) goto slow;  \
        w = code + pc + 1;                                                                     \
        goto* labels[op];                                                                      \
    } while (0)
    VNTA_DISPATCH();

op_other:
slow:  // the instruction at pc through the checked path
    t.code_position = static_cast<int32_t>(pc);
    execute<true>(t);
    --fuel;
    VNTA_READ_WORK();
    pc = t.code_position;
    quick_end = std::max(zuve_code_count - longest, 0);
    base = current_frame_base(t);
    if (!t.active || t.wait_kind != 0) goto stop;
    VNTA_DISPATCH();

// The conditional jump right after a comparison, on its truth value, where the step budget lets
// it run.
#define VNTA_TEST_AT_ONCE(truth)                                       \
    do {                                                               \
        if (fuel > 0 && code[pc] == IFFALSE) {                         \
            --fuel;                                                    \
            pc = (truth) == 0 ? code[pc + 1] : pc + words(IFFALSE);    \
        } else if (fuel > 0 && code[pc] == IFTRUE) {                   \
            --fuel;                                                    \
            pc = (truth) != 0 ? code[pc + 1] : pc + words(IFTRUE);     \
        }                                                              \
    } while (0)

#define VNTA_NEXT(words) \
    do {                 \
        --fuel;         \
        pc += (words);   \
        VNTA_DISPATCH(); \
    } while (0)

op_iffalse:
    --fuel;
    pc = int_view(acc) == 0 ? w[0] : pc + words(IFFALSE);
    VNTA_DISPATCH();
op_iftrue:
    --fuel;
    pc = int_view(acc) != 0 ? w[0] : pc + words(IFTRUE);
    VNTA_DISPATCH();
op_go:
    --fuel;
    pc = w[0];
    VNTA_DISPATCH();
op_binary: {
    const int32_t d = t.expression_depth;
    if (d < 1 || d > zuve_stack_size) goto slow;
    tzuvevalue& left = es[static_cast<size_t>(d - 1)];
    int32_t r;
    if (left.type != zuve_integer || acc.type != zuve_integer || !integer_operator(static_cast<int32_t>(op), left.word, acc.word, r)) goto slow;
    // The arithmetic operators change only the accumulator's word; the others make an integer.
    if (op == PLUS || op == MINUS || op == MUL)
        set_word(acc, r);
    else
        put_int(acc, r);
    set_value(left, 0, 0);
    t.expression_depth = d - 1;
    --fuel;
    ++pc;
    if (is_comparison(static_cast<int32_t>(op))) VNTA_TEST_AT_ONCE(r);  // pc + 1 lies inside the code below quick_end
    VNTA_DISPATCH();
}
op_neg:
    if (acc.type != zuve_integer) goto slow;
    put_int(acc, wrap_neg(acc.word));
    VNTA_NEXT(1);
op_inc:
    if (acc.type != zuve_integer) goto slow;
    put_int(acc, wrap(static_cast<int64_t>(acc.word) + (op == INC ? 1 : -1)));
    VNTA_NEXT(1);
op_push: {
    const int32_t d = t.expression_depth;
    if (d < 0 || d >= zuve_stack_size) goto slow;
    // PUSH, a load of an integer (LD_INT or LD_VAR) and an operator on two integers in one go:
    // the left operand never reaches the stack, which ends as it was. A comparison's conditional
    // jump follows in the same go. Only where the step budget would let all of them run.
    if (acc.type == zuve_integer && fuel > 2) {
        int32_t b, at;
        const tzuvevalue* operand = nullptr;  // the variable loaded, when it is one
        if (w[0] == LD_INT) {
            b = w[1];
            at = static_cast<int32_t>(pc) + 1 + words(LD_INT);
        } else if (w[0] == LD_VAR) {
            const tzuvevalue* slot = slot_of(w[1], w[2]);
            if (!slot || slot->type != zuve_integer) goto plain_push;
            operand = slot;
            b = slot->word;
            at = static_cast<int32_t>(pc) + 1 + words(LD_VAR);
        } else {
            goto plain_push;
        }
        const int32_t fused_op = code[at];  // at most pc + 5: inside the code below quick_end
        int32_t r;
        if (!integer_operator(fused_op, acc.word, b, r)) goto plain_push;
        // The arithmetic operators change only the word of the loaded value; the others make an
        // integer of their own.
        if (operand && (fused_op == PLUS || fused_op == MINUS || fused_op == MUL)) {
            copy_value(acc, *operand);
            set_word(acc, r);
        } else {
            put_int(acc, r);
        }
        fuel -= 3;
        pc = at + 1;
        if (is_comparison(fused_op) && pc + 1 < zuve_code_count) VNTA_TEST_AT_ONCE(r);
        VNTA_DISPATCH();
    }
plain_push:
    move_value(es[static_cast<size_t>(d)], acc);
    t.expression_depth = d + 1;
    VNTA_NEXT(1);
}
op_pop: {
    const int32_t d = t.expression_depth;
    if (d < 1 || d > zuve_stack_size || owns_memory(acc)) goto slow;
    move_value(acc, es[static_cast<size_t>(d - 1)]);
    t.expression_depth = d - 1;
    VNTA_NEXT(1);
}
op_ppush: {
    const int32_t d = t.parameter_depth;
    if (d < 0 || d >= zuve_stack_size || owns_memory(acc)) goto slow;
    copy_value(ps[static_cast<size_t>(d)], acc);
    t.parameter_depth = d + 1;
    VNTA_NEXT(1);
}
op_ppopn: {
    if (t.parameter_depth > zuve_stack_size) goto slow;
    for (int32_t k = std::min(w[0], t.parameter_depth); k > 0; --k)
        release(ps[static_cast<size_t>(--t.parameter_depth)]);
    VNTA_READ_WORK();
    VNTA_NEXT(words(PPOPN));
}
op_ld_area: {
    const tzuvevalue* slot = variable_area_slot(static_cast<int8_t>(zuve_scope_global + (op - LD_GLOB)), w[0]);
    if (!slot || owns_memory(*slot) || owns_memory(acc)) goto slow;
    copy_value(acc, *slot);
    VNTA_NEXT(words(LD_GLOB));
}
op_ld_var: {
    const tzuvevalue* slot = slot_of(w[0], w[1]);
    if (!slot || owns_memory(*slot) || owns_memory(acc)) goto slow;
    copy_value(acc, *slot);
    // An argument loaded and pushed for a call in one go (the next word lies inside the code
    // below quick_end).
    const int32_t d = t.parameter_depth;
    if (w[3] == PPUSH && fuel > 1 && d >= 0 && d < zuve_stack_size) {
        copy_value(ps[static_cast<size_t>(d)], acc);
        t.parameter_depth = d + 1;
        fuel -= 2;
        pc += words(LD_VAR) + words(PPUSH);
        VNTA_DISPATCH();
    }
    VNTA_NEXT(words(LD_VAR));
}
op_ld_addr:
    if (owns_memory(acc)) goto slow;
    set_value(acc,
              make_head(zuve_reference,
                        static_cast<int8_t>(op == LD_ADDR_VTVAR ? int32_t{zuve_scope_engine} : zuve_scope_global + (op - LD_ADDR_GLOB)),
                        w[0]),
              0);
    VNTA_NEXT(words(LD_ADDR_GLOB));
op_ld_int: {
    if (owns_memory(acc)) goto slow;
    put_int(acc, w[0]);
    // A number pushed for a call, or as a function's first slot, in one go.
    const int32_t d = t.parameter_depth;
    if (w[1] == PPUSH && fuel > 1 && d >= 0 && d < zuve_stack_size) {
        copy_value(ps[static_cast<size_t>(d)], acc);
        t.parameter_depth = d + 1;
        fuel -= 2;
        pc += words(LD_INT) + words(PPUSH);
        VNTA_DISPATCH();
    }
    VNTA_NEXT(words(LD_INT));
}
op_ld_addr_var: {
    if (owns_memory(acc) || w[0] < 0 || w[0] > 127) goto slow;
    const uint64_t reference = make_head(zuve_reference, static_cast<int8_t>(w[0]), w[1]);
    // The address of the variable an assignment stores into, pushed at once (the next word lies
    // inside the code below quick_end); the accumulator ends empty, as PUSH leaves it.
    const int32_t d = t.expression_depth;
    if (w[3] == PUSH && fuel > 1 && d >= 0 && d < zuve_stack_size) {
        set_value(es[static_cast<size_t>(d)], reference, 0);
        t.expression_depth = d + 1;
        set_value(acc, 0, 0);
        fuel -= 2;
        pc += words(LD_ADDR_VAR) + words(PUSH);
        VNTA_DISPATCH();
    }
    set_value(acc, reference, 0);
    VNTA_NEXT(words(LD_ADDR_VAR));
}
op_st: {
    const int32_t d = t.expression_depth;
    if (d < 1 || d > zuve_stack_size || owns_memory(acc)) goto slow;
    tzuvevalue& left = es[static_cast<size_t>(d - 1)];
    if (left.type != zuve_reference || left.scope == zuve_scope_engine) goto slow;
    tzuvevalue* slot = left.scope >= 0 ? slot_of(left.scope, left.word) : resolve_reference(left, t);
    if (!slot) goto slow;
    set_value(left, 0, 0);
    t.expression_depth = d - 1;
    if (owns_memory(*slot)) {
        finalize_var(*slot);
        VNTA_READ_WORK();
    }
    copy_value(*slot, acc);
    // The jump back of a loop whose body ends with the store, in the same go.
    if (code[pc + 1] == GO && fuel > 1) {
        fuel -= 2;
        pc = code[pc + 2];
        VNTA_DISPATCH();
    }
    VNTA_NEXT(1);
}
op_for_step: {
    const int32_t d = t.expression_depth;
    if (d < 2 || d > zuve_stack_size || owns_memory(acc)) goto slow;
    const tzuvevalue& reference = es[static_cast<size_t>(d - 2)];
    if (reference.type != zuve_reference || reference.scope == zuve_scope_engine) goto slow;
    tzuvevalue* current = reference.scope >= 0 ? slot_of(reference.scope, reference.word) : resolve_reference(reference, t);
    if (!current || owns_memory(*current)) goto slow;
    const int32_t limit_value = int_view(es[static_cast<size_t>(d - 1)]);
    const bool up = op == FOR_TO;
    const int32_t v = wrap(static_cast<int64_t>(int_view(*current)) + (up ? 1 : -1));
    put_int(*current, v);
    const int32_t more = (up ? limit_value >= v : v >= limit_value) ? 1 : 0;
    put_int(acc, more);
    --fuel;
    ++pc;
    VNTA_TEST_AT_ONCE(more);  // pc + 1 lies inside the code below quick_end
    VNTA_DISPATCH();
}
op_add: {
    // "x := x ^ y": where the left operand shares its chain only with the variable that the store
    // right after replaces, the variable's link passes to the operand, so that the items are
    // linked on instead of copied and then released. The store must be sure to run: the budget
    // lets both steps run, and the concatenation charges no work, since every item after the
    // first is linked once.
    const int32_t d = t.expression_depth;
    if (d < 2 || d > zuve_stack_size || w[0] != ST_TO_ADDR || fuel <= 1) goto slow;
    tzuvevalue& left = es[static_cast<size_t>(d - 1)];
    const tzuvevalue& reference = es[static_cast<size_t>(d - 2)];
    if (left.type != zuve_list || !left.payload.first || left.payload.first->links != 2 ||
        reference.type != zuve_reference || reference.scope == zuve_scope_engine)
        goto slow;
    tzuvevalue* target = reference.scope >= 0 ? slot_of(reference.scope, reference.word) : resolve_reference(reference, t);
    if (!target || target->type != zuve_list || target->payload.first != left.payload.first) goto slow;
    tzuvelistitem* last = left.payload.first;
    for (; last->next; last = last->next)
        if (last->next->links != 1) goto slow;
    target->payload.first = nullptr;
    target->word = 0;
    --left.payload.first->links;
    if (acc.type != zuve_list) goto slow;  // the concatenation as always, which makes it a list
    // The left operand's items in front of the accumulator's; the operand leaves the stack empty.
    last->next = acc.payload.first;
    acc.payload.first = left.payload.first;
    acc.word += left.word;
    set_value(left, 0, 0);
    t.expression_depth = d - 1;
    VNTA_NEXT(1);
}
op_call: {
    --fuel;
    // A function of the outermost level whose arguments hold no frame reference (which the
    // call would turn into an absolute slot): its frame is the arguments, and the call stack
    // takes the return position, the frame's base and level 0. The rest through call_function.
    const int32_t d0 = t.call_depth;
    const int32_t count = w[2];
    const int32_t depth = t.parameter_depth;
    if (w[1] == 0 && count >= 0 && count <= depth && depth <= zuve_stack_size && d0 >= 0 &&
        d0 <= zuve_stack_size - 3) {
        const int32_t first_argument = depth - count;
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
        pc = w[0];
        VNTA_DISPATCH();
    }
full_call:
    t.code_position = static_cast<int32_t>(pc) + words(CALL);
    call_function(t, w[0], w[1], w[2]);
    pc = t.code_position;
    base = current_frame_base(t);
    if (!t.active) goto stop;
    VNTA_DISPATCH();
}
op_ret: {  // as CALL, with the released frame's work read again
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
            VNTA_DISPATCH();
        }
    }
full_return:
    t.code_position = static_cast<int32_t>(pc) + 1;
    return_from_function(t);
    VNTA_READ_WORK();
    pc = t.code_position;
    base = current_frame_base(t);
    if (!t.active) goto stop;
    VNTA_DISPATCH();
}
op_end:
    --fuel;
    t.active = 0;
    t.code_position = static_cast<int32_t>(pc) + 1;
    VNTA_READ_WORK();
    return limit - work_seen - fuel;
op_nop:
    VNTA_NEXT(words(static_cast<int32_t>(op)));
#undef VNTA_NEXT
#undef VNTA_TEST_AT_ONCE
#undef VNTA_DISPATCH

stop:
    t.code_position = static_cast<int32_t>(pc);
    VNTA_READ_WORK();
    return limit - work_seen - fuel;  // the steps run
#undef VNTA_READ_WORK
}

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
        const int32_t word = zuve_code[static_cast<size_t>(p)];
        sum += static_cast<uint32_t>(word);
        weighted += static_cast<uint32_t>(word) * static_cast<uint32_t>(p + 1);
        ++count;
        ++p;
        if (mode == ZuveFingerprintMode::instructions) p += zuve_operand_count(word);
    }
    return {static_cast<int32_t>(count), static_cast<int32_t>(sum), static_cast<int32_t>(weighted)};
}

}  // namespace vnta
