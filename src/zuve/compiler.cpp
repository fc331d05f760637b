/*
 * Turns script source into instruction words in a single pass, without building a syntax tree.
 * parse_module runs a recursive-descent Parser over the shared lexer, and each construct appends
 * its words to zuve_code as it is recognised. Jumps to places not yet reached go through labels,
 * and names go through placeholder words with a recorded use, which the link step needs. The order
 * for a script is reset_compiler, parse_module for each source, finish_compile to patch jumps and
 * publish the strings, linking, then free_compile_data. Labels, strings and uses are shared by all
 * modules of one compile.
 */
#include "zuve/compiler.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "zuve/event_table.hpp"
#include "zuve/identifiers.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/interpreter.hpp"
#include "zuve/lexer.hpp"
#include "zuve/name_hooks.hpp"
#include "zuve/script_debug.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {

namespace {

using namespace zuve_op;

// A label is known by its index here, not by a pointer, since the vector moves its elements as it
// grows.
std::vector<tzuvelabel> labels;
// Strings gathered during parsing; finish_compile moves them to zuve_strings in the same order, so
// the numbers in the code stay right.
std::vector<std::string> string_pool;

// The operator tables: priority, token, instruction; a higher priority binds tighter.
struct OperatorEntry {
    int32_t priority;
    int32_t token;
    int32_t instruction;
};

// Entries of equal priority form one level and group from the left: "a - b + c" is (a - b) + c. "a
// + b * c" multiplies first, because 620 is above 600.
constexpr OperatorEntry binary_operators[] = {
    {400, ztok::kw_or, OR},          {400, ztok::kw_xor, XOR},
    {420, ztok::kw_and, AND},        {440, ztok::kw_in, IN},
    {450, ztok::kw_union, UNION},    {450, ztok::kw_diff, DIFF},
    {460, ztok::kw_isect, ISECT},    {500, ztok::op_equal, EQUAL},
    {500, ztok::op_less, LESS},      {500, ztok::op_less_equal, LESSEQUAL},
    {500, ztok::op_greater, GREATER}, {500, ztok::op_greater_equal, GREATEREQUAL},
    {500, ztok::op_not_equal, NONEQUAL}, {550, ztok::op_caret, ADD},
    {600, ztok::op_plus, PLUS},      {600, ztok::op_minus, MINUS},
    {620, ztok::op_star, MUL},       {620, ztok::kw_div, DIV},
    {620, ztok::kw_mod, MOD},        {620, ztok::op_slash, DIVREAL},
    {720, ztok::op_ampersand, STR},
};
// "not" sits at 440, below the comparisons, so "not a = b" negates the whole comparison. The minus
// sign at 800 binds tighter than every binary operator: "-a * b" is (-a) * b.
constexpr OperatorEntry unary_operators[] = {
    {440, ztok::kw_not, NOT},
    {800, ztok::op_minus, NEG},
};

// The expression levels: the distinct priorities of both tables in ascending order.
struct Levels {
    // The two tables give eleven distinct values, 400 to 800, because 440 is shared by "in" and
    // "not". expression_at takes an index into this list, and index 11 is past the end and means a
    // factor.
    std::vector<int32_t> priorities;
    Levels() {
        for (const auto& e : binary_operators) priorities.push_back(e.priority);
        for (const auto& e : unary_operators) priorities.push_back(e.priority);
        std::sort(priorities.begin(), priorities.end());
        priorities.erase(std::unique(priorities.begin(), priorities.end()), priorities.end());
    }
};

// Built on first use and kept, since the tables are constant.
const std::vector<int32_t>& level_priorities() {
    static const Levels levels;
    return levels.priorities;
}

// The instruction of an operator token at a priority; 0 when the token is none there.
template <size_t N>
int32_t find_operator(const OperatorEntry (&table)[N], int32_t priority, int32_t token) {
    // Callers use the result as a condition, so an instruction numbered 0 could not be told from
    // "no operator" and must not be put in these tables.
    for (const auto& e : table)
        if (e.priority == priority && e.token == token) return e.instruction;
    return 0;
}

// Emitters.

void emit_code(int32_t word) {
    // Every word goes through this check, so the parser cannot write past the code array; the
    // error ends the module.
    if (zuve_code_count >= zuve_code_capacity) raise_compile_error("code array full");
    // The editor's build keeps the source position of every word for its debugger.
    if (zuve_debug_enabled) record_code_position(zuve_code_count);
    zuve_code[static_cast<size_t>(zuve_code_count++)] = word;
}
// The operand words follow their opcode directly, and the interpreter's operand counts must agree
// with what is emitted here.
void emit_code2(int32_t op, int32_t a) {
    emit_code(op);
    emit_code(a);
}
void emit_code3(int32_t op, int32_t a, int32_t b) {
    emit_code2(op, a);
    emit_code(b);
}
void emit_code4(int32_t op, int32_t a, int32_t b, int32_t c) {
    emit_code3(op, a, b);
    emit_code(c);
}
// An instruction of three operand words of which only the first is used.
void emit_wide(int32_t op, int32_t a) { emit_code4(op, a, 0, 0); }
// An opcode followed by as many zero words as its format gives (the placeholder NOP4 of a use).
void emit_padded(int32_t op) {
    emit_code(op);
    for (int32_t k = zuve_operand_count(op); k > 0; --k) emit_code(0);
}
// The operand is the number add_pool_string returns, which starts at 1.
void emit_string(std::string_view text) { emit_code2(LD_STRING, add_pool_string(text)); }
// The use is noted after the opcode is out, so it names the operand word. With the count at 10,
// the opcode goes to 10, the use is 11, and the -1 there stands until patch_labels writes the
// target.
void emit_jump(int32_t op, int32_t label) {
    emit_code(op);
    add_label_use(label, zuve_code_count);
    emit_code(-1);
}
// Binds the label to the next word to be emitted, so it must be called before the code it should
// lead to.
void here(int32_t label) { set_label(label, zuve_code_count); }

// The labels a statement passes on: continue and break (-1 outside loops), the exit of the
// enclosing definition, and the values that open for loops hold on the expression stack.
struct Context {
    int32_t continue_label;
    int32_t break_label;
    int32_t exit_label;
    int32_t open_values;
};

class Parser {
public:
    explicit Parser(ZuveLexer& lexer) : lx_(lexer), scope_(module_scope) {}

    // Each branch consumes its construct up to and including the final semicolon, so the loop is
    // back at the start of a definition or at the end of the file. The first token picks the rule
    // without looking ahead.
    void module() {
        while (token() != ztok::end_of_file) {
            switch (token()) {
                case ztok::kw_starting:
                case ztok::kw_final: block(); break;
                case ztok::kw_trigger:
                case ztok::kw_every:
                case ztok::kw_do: trigger(); break;
                case ztok::kw_on: handler(); break;
                case ztok::kw_function:
                case ztok::kw_var:
                case ztok::kw_export: definition(module_scope); break;
                case ztok::kw_campaign: raise_compile_error("'campaign' block in mission module");
                case ztok::kw_global: raise_compile_error("'global' definition in mission module");
                default: raise_compile_error("definition or trigger expected but '" + lx_.text + "' found");
            }
        }
    }

private:
    // Counts one level of nesting for the lifetime of the object.
    class Nest {
    public:
        explicit Nest(Parser& p) : p_(p) {
            // The parser recurses once or more for each level of brackets, statements, lists and
            // functions, so this limit turns deeply nested source into a compile error before the
            // native stack runs out.
            if (++p_.nesting_ > zuve_max_nesting) raise_compile_error("nesting too deep");
        }
        ~Nest() { --p_.nesting_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        Parser& p_;
    };

    int32_t token() const { return lx_.token; }
    void next() { lx_.zuve_next_token(); }
    bool accept_token(int32_t t) {
        if (lx_.token != t) return false;
        next();
        return true;
    }
    void expect_token(int32_t t) {
        if (!accept_token(t)) expected({t});
    }
    // Both spellings assign at the start of a statement, but inside an expression "=" compares: "a
    // = b = c" stores the result of b = c in a.
    bool is_assignment() const { return token() == ztok::op_assign || token() == ztok::op_equal; }

    // "'a' expected but 'x' found", "'a' or 'b' ...", "'a', 'b' or 'c' ...", and with a
    // description "'a' or command expected but 'x' found".
    [[noreturn]] void expected(std::initializer_list<int32_t> tokens, const char* description = nullptr) {
        std::vector<std::string> names;
        for (int32_t t : tokens) names.push_back("'" + std::string(zuve_token_name(t)) + "'");
        if (description) names.push_back(description);
        std::string text;
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
            text += names[i];
        }
        raise_compile_error(text + " expected but '" + lx_.text + "' found");
    }

    std::string identifier() {
        expect_token(ztok::identifier);
        // expect_token has already moved on, so the name is now the previous token's text.
        return lx_.previous_text;
    }

    int32_t integer_after(const char* message) {
        if (token() != ztok::integer_constant) raise_compile_error(message);
        // Copied before next(), which may overwrite the lexer's value.
        const int32_t value = lx_.int_value;
        next();
        return value;
    }

    // Records the use first, while the count still points at the placeholder, then reserves four
    // words: NOP4 and three zeros. The link step can then put the real instruction there without
    // moving any code or label.
    tuse* use_here(const std::string& name, int32_t kind, int32_t line) {
        tuse* use = add_ident_use(scope_, name, kind, line);
        emit_padded(NOP4);
        return use;
    }

    // Zero-initialised locals of a frame beyond its first `from` slots.
    static void push_locals(const tzuvemodule* scope, int32_t from) {
        // The first slots are already on the stack as arguments. With a count of 5 and from 2, one
        // zero is loaded and pushed three times.
        if (scope->count <= from) return;
        emit_code2(LD_INT, 0);
        for (int32_t k = from; k < scope->count; ++k) emit_code(PPUSH);
    }
    static void pop_locals(const tzuvemodule* scope) {
        // Removes the whole frame, arguments included, unlike push_locals, which leaves out the
        // first slots.
        if (scope->count > 0) emit_code2(PPOPN, scope->count);
    }

    // Definitions.

    void declarations(tzuvemodule* scope) {
        for (;;) {
            switch (token()) {
                case ztok::kw_function:
                case ztok::kw_var:
                case ztok::kw_export:
                case ztok::kw_global: definition(scope); break;
                default: return;
            }
        }
    }

    void definition(tzuvemodule* scope) {
        switch (token()) {
            case ztok::kw_var:
                next();
                variable_list(scope);
                break;
            case ztok::kw_export:
                // Exports are accepted at module level only; blocks, triggers, handlers and
                // functions pass a scope of their own and are refused.
                if (scope != module_scope) raise_compile_error("'export' definition inside program block");
                next();
                if (token() == ztok::kw_function) {
                    function_definition(export_scope);
                } else {
                    variable_list(export_scope);  // "export x, y;": no 'var' here
                }
                break;
            case ztok::kw_function: function_definition(scope); break;
            default: raise_compile_error("'global' definition inside program block");
        }
    }

    void variable_list(tzuvemodule* scope) {
        do declare_ident(identifier(), ident_variable, scope);
        while (accept_token(ztok::op_comma));
        expect_token(ztok::op_semicolon);
    }

    // Compiles a function in place. declare_in only decides where the name is entered; the body's
    // parent is the scope being parsed, so an exported function is still nested in its module. The
    // frame is laid out as parameters, then "result", then other locals, an order the calls rely
    // on.
    void function_definition(tzuvemodule* declare_in) {
        Nest nest(*this);
        next();  // function
        tzuveident* entry = declare_ident(identifier(), ident_function, declare_in);
        tzuvemodule* outer = scope_;
        tzuvemodule* body = new_scope(scope_block, outer);
        if (accept_token(ztok::op_lparen)) {
            do {
                const bool by_reference = accept_token(ztok::kw_var);
                declare_ident(identifier(), by_reference ? ident_var_parameter : ident_variable, body);
                // One flag per parameter in order, and their number becomes parameter_count: "(a,
                // var b)" gives false, true and 2.
                entry->by_reference.push_back(by_reference);
            } while (accept_token(ztok::op_comma));
            expect_token(ztok::op_rparen);
        }
        entry->parameter_count = static_cast<int32_t>(entry->by_reference.size());
        const int32_t result = declare_ident("result", ident_variable, body)->value;
        expect_token(ztok::op_semicolon);

        scope_ = body;
        declarations(body);
        if (token() != ztok::kw_begin) expected({ztok::kw_begin}, "definition");
        // The entry point is taken after the nested definitions, because their code comes first in
        // the array. Taken earlier, a call would start in a nested function.
        entry->value = zuve_code_count;
        // Skipping the parameters leaves "result" and the declared locals to be set to zero, so a
        // function that never assigns "result" returns 0.
        push_locals(body, entry->parameter_count);
        const int32_t exit = new_label();
        statement({-1, -1, exit, 0});
        expect_token(ztok::op_semicolon);
        here(exit);
        // The exit label stands before this load, so "exit" and running off the end both return
        // the current value of "result".
        emit_code4(LD_VAR, 0, result, 0);
        emit_code(RET);
        scope_ = outer;
    }

    // Blocks, triggers and event handlers.

    void block() {
        const bool starting = token() == ztok::kw_starting;
        // A reference to the global slot itself, so a second block of the same kind is found even
        // when it stands in another module.
        tzuvetrigger*& slot = starting ? zuve_starting_block : zuve_final_block;
        if (slot) raise_compile_error(starting ? "'starting' block redefined" : "'final' block redefined");
        auto* d = new tzuvetrigger;
        d->code_position = zuve_code_count;
        d->module_number = lx_.module_number;
        d->line = lx_.line;
        // Stored before the body is parsed, so that the definition remains reachable from its
        // table if the body raises an error.
        slot = d;
        next();
        program_body(open_program_scope(), 0, -1, false);
    }

    // Compiles the optional parts in a fixed order: "every", "trigger", "marked", "do". "every 50
    // + 10 trigger x > 3 marked 2 do" gives period 50, offset 10 and mark 2. The code position is
    // taken before the condition, so every run of the trigger evaluates it again.
    void trigger() {
        tzuvetrigger* d = add_trigger(zuve_code_count);
        d->module_number = lx_.module_number;
        d->line = lx_.line;
        const int32_t exit = new_label();
        if (accept_token(ztok::kw_every)) {
            d->period = integer_after("integer constant expected after EVERY");
            if (accept_token(ztok::op_plus)) d->offset = integer_after("integer constant expected in offset after EVERY");
        }
        if (accept_token(ztok::kw_trigger)) {
            // The condition is parsed before the body's scope is opened and therefore sees module
            // names, not the trigger's own locals.
            scope_ = module_scope;
            expression();
            emit_jump(IFFALSE, exit);
        }
        if (accept_token(ztok::kw_marked)) d->mark = integer_after("integer constant expected after MARKED");
        if (token() != ztok::kw_do) expected({ztok::kw_do}, "command");
        next();
        program_body(open_program_scope(), 0, exit, true);
    }

    void handler() {
        const int32_t line = lx_.line;
        next();  // on
        if (token() != ztok::vt_event) expected({ztok::vt_event});
        const int32_t event = lx_.int_value;
        // Checked before the number is used as an index. Events count from 1: event 1 has its
        // handler in zuve_triggers[1] but its name and parameter count at index 0.
        if (event < 1 || event > zuve_event_count) expected({ztok::vt_event});
        if (zuve_triggers[static_cast<size_t>(event)])
            raise_compile_error("Event '" + std::string(zuve_event_names[static_cast<size_t>(event - 1)]) + "' redeclared");
        auto* d = new tzuvetrigger;
        d->code_position = zuve_code_count;
        d->module_number = lx_.module_number;
        d->line = line;
        zuve_triggers[static_cast<size_t>(event)] = d;
        next();
        tzuvemodule* scope = open_program_scope();
        const int32_t parameters = zuve_event_param_counts[static_cast<size_t>(event - 1)];
        if (parameters > 0) {
            expect_token(ztok::op_lparen);
            for (int32_t k = 0; k < parameters; ++k) {
                if (k > 0) expect_token(ztok::op_comma);
                // Parameters are declared before any local, so they take the first slots, where
                // the event's arguments lie.
                declare_ident(identifier(), ident_variable, scope);
            }
            expect_token(ztok::op_rparen);
        }
        if (accept_token(ztok::kw_marked)) d->mark = integer_after("integer constant expected after MARKED");
        expect_token(ztok::kw_do);
        program_body(scope, parameters, -1, false);
    }

    // The body of a block, trigger or handler: its declarations jumped over, then (for a trigger)
    // DISABLE, its locals, one statement, and END. `exit` is the label the statement's EXIT and a
    // failed trigger condition go to; -1 makes a new one.
    void program_body(tzuvemodule* scope, int32_t parameters, int32_t exit, bool disable) {
        const int32_t skip = new_label();
        // Functions declared inside the body are compiled right here, in the path of control, so a
        // jump leads around them. It is emitted even without declarations, as that is not yet
        // known.
        emit_jump(GO, skip);
        declarations(scope);
        here(skip);
        // A trigger switches itself off as its body begins, so it does not fire again unless the
        // script enables it.
        if (disable) emit_code(DISABLE);
        // Must follow the declarations, which settle how many slots the scope has. A handler with
        // 2 parameters and 3 locals pushes 3 here and pops 5 at the end.
        push_locals(scope, parameters);
        if (exit < 0) exit = new_label();
        statement({-1, -1, exit, 0});
        expect_token(ztok::op_semicolon);
        here(exit);
        pop_locals(scope);
        emit_code(END);
        scope_ = module_scope;
    }

    tzuvemodule* open_program_scope() {
        scope_ = new_scope(scope_block, module_scope);
        return scope_;
    }

    // Statements.

    void statement(const Context& c) {
        Nest nest(*this);
        switch (token()) {
            case ztok::kw_begin:
                next();
                // A semicolon may stand before "end": the statement after it is then the empty
                // one, which emits nothing.
                for (;;) {
                    statement(c);
                    if (accept_token(ztok::op_semicolon)) continue;
                    if (accept_token(ztok::kw_end)) break;
                    expected({ztok::kw_end}, "command");
                }
                break;
            case ztok::kw_if: if_statement(c); break;
            case ztok::kw_while: while_statement(c); break;
            case ztok::kw_repeat: repeat_statement(c); break;
            case ztok::kw_for: for_statement(c); break;
            case ztok::kw_case: case_statement(c); break;
            case ztok::kw_exit:
                next();
                // Leaving from inside for loops skips their own POPs, so the values are dropped
                // here: two nested loops give four POPs. "break" and "continue" need none, as they
                // stay within reach of their loop's clean-up.
                for (int32_t k = 0; k < c.open_values; ++k) emit_code(POP);
                emit_jump(GO, c.exit_label);
                break;
            case ztok::kw_break:
                if (c.break_label < 0) raise_compile_error("command 'break' outside of loop");
                next();
                emit_jump(GO, c.break_label);
                break;
            case ztok::kw_continue:
                if (c.continue_label < 0) raise_compile_error("command 'continue' outside of loop");
                next();
                emit_jump(GO, c.continue_label);
                break;
            case ztok::kw_sync:
                next();
                emit_code(SYNC);
                break;
            case ztok::kw_async:
                next();
                emit_code(ASYNC);
                break;
            case ztok::kw_enable:
            case ztok::kw_disable: {
                const bool enable = token() == ztok::kw_enable;
                next();
                // With parentheses the operand is a mark and the instruction acts on what carries
                // it; without them it is the plain form with no operand.
                if (accept_token(ztok::op_lparen)) {
                    expression();
                    expect_token(ztok::op_rparen);
                    emit_code(enable ? ENABLE_MARKED : DISABLE_MARKED);
                } else {
                    emit_code(enable ? ENABLE : DISABLE);
                }
                break;
            }
            case ztok::kw_mark:
                next();
                expression();
                emit_code(MARK);
                break;
            case ztok::vt_variable: {
                const int32_t number = lx_.int_value;
                next();
                if (!is_assignment()) expected({ztok::op_equal, ztok::op_assign});
                // The variable's number is known already, so the address is emitted directly, with
                // no use for the link step.
                emit_wide(LD_ADDR_VTVAR, number);
                emit_code(PUSH);
                next();
                expression();
                emit_code(ST_TO_ADDR);
                break;
            }
            case ztok::vt_function: builtin_call(); break;
            case ztok::identifier: {
                // Line and name are copied first, because next() moves the lexer past them and the
                // decision between assignment and call needs the following token.
                const int32_t line = lx_.line;
                const std::string name = lx_.text;
                next();
                if (is_assignment()) {
                    // The address is pushed before the right side is evaluated. "x := 5" becomes a
                    // four-word placeholder, PUSH, LD_INT 5 and ST_TO_ADDR, eight words in all.
                    use_here(name, use_address, line);
                    emit_code(PUSH);
                    next();
                    expression();
                    emit_code(ST_TO_ADDR);
                } else {
                    function_call(name, line);
                }
                break;
            }
            default: break;  // the empty statement
        }
    }

    void if_statement(const Context& c) {
        next();
        expression();
        expect_token(ztok::kw_then);
        const int32_t otherwise = new_label();
        emit_jump(IFFALSE, otherwise);
        // The inner statement takes an "else" first, so in "if a then if b then x else y" the
        // "else" belongs to "if b".
        statement(c);
        if (accept_token(ztok::kw_else)) {
            const int32_t end = new_label();
            emit_jump(GO, end);
            here(otherwise);
            statement(c);
            here(end);
        } else {
            here(otherwise);
        }
    }

    void while_statement(const Context& c) {
        next();
        const int32_t again = new_label();
        const int32_t done = new_label();
        here(again);
        expression();
        expect_token(ztok::kw_do);
        emit_jump(IFFALSE, done);
        // A while loop keeps nothing on the expression stack, so the count of open values is
        // passed on unchanged.
        statement({again, done, c.exit_label, c.open_values});
        emit_jump(GO, again);
        here(done);
    }

    void repeat_statement(const Context& c) {
        next();
        const int32_t start = new_label();
        const int32_t done = new_label();
        here(start);
        for (;;) {
            statement({start, done, c.exit_label, c.open_values});
            if (accept_token(ztok::op_semicolon)) continue;
            if (token() == ztok::kw_until) break;
            expected({ztok::kw_until}, "command");
        }
        next();
        // The condition is compiled after all the statements, and a false result jumps back to the
        // start.
        expression();
        emit_jump(IFFALSE, start);
        here(done);
    }

    // Both forms keep exactly two values on the expression stack while looping: the variable's
    // address, and the list or the limit. The loop instruction works on these, and the two POPs at
    // the end remove them.
    void for_statement(const Context& c) {
        next();
        const int32_t line = lx_.line;
        const std::string name = identifier();
        const int32_t again = new_label();
        const int32_t done = new_label();
        if (token() == ztok::kw_in) {
            use_here(name, use_address, line);
            emit_code(PUSH);
            next();
            expression();
            emit_code(PUSH);
            here(again);
            emit_code(FOR_IN);
        } else if (is_assignment()) {
            use_here(name, use_address, line);
            emit_code(PUSH);
            // The address is needed twice: one copy is used up by storing the start value, the
            // other stays for the loop instruction.
            emit_code(DOUBLE);
            next();
            expression();
            const bool up = token() == ztok::kw_to;
            if (!up && token() != ztok::kw_downto) expected({ztok::kw_to, ztok::kw_downto});
            next();
            // The variable starts one step outside the range, since the loop instruction steps it
            // before each pass: "for i = 1 to 3" stores 0 first. The limit is evaluated once,
            // after this store.
            emit_code(up ? DEC : INC);
            emit_code(ST_TO_ADDR);
            expression();
            emit_code(PUSH);
            here(again);
            emit_code(up ? FOR_TO : FOR_DOWNTO);
        } else {
            expected({ztok::kw_in, ztok::op_equal, ztok::op_assign});
        }
        emit_jump(IFFALSE, done);
        expect_token(ztok::kw_do);
        // The two loop values are added for "exit" inside the body. Changing how many values a
        // loop holds means changing this sum and the POPs together.
        statement({again, done, c.exit_label, c.open_values + 2});
        emit_jump(GO, again);
        here(done);
        emit_code(POP);
        emit_code(POP);
    }

    // The selector stays on the expression stack while the labels are tested and is popped once
    // on every path: by the matching branch, the else branch, or at the end.
    void case_statement(const Context& c) {
        next();
        expression();
        emit_code(PUSH);
        expect_token(ztok::kw_of);
        const int32_t end = new_label();
        // Where the test of the current branch goes when no label matches; -1 until there is a
        // branch, so a case with only "else" binds nothing.
        int32_t next_branch = -1;
        bool has_else = false;
        while (!accept_token(ztok::kw_end)) {
            if (token() == ztok::kw_else) {
                // The else branch comes last: after it only "end" may follow.
                has_else = true;
                next();
                if (next_branch >= 0) here(next_branch);
                emit_code(POP);
                statement(c);
                expect_token(ztok::op_semicolon);
                if (token() == ztok::kw_else) raise_compile_error("'else' used twice in case command");
                expect_token(ztok::kw_end);
                break;
            }
            if (next_branch >= 0) here(next_branch);
            const int32_t match = new_label();
            next_branch = new_label();
            do case_label(match);
            while (accept_token(ztok::op_comma));
            // Reached when no label of this branch matched; a match has already jumped past it.
            emit_jump(GO, next_branch);
            here(match);
            expect_token(ztok::op_colon);
            // The selector is dropped before the branch's statement, which is why a case adds
            // nothing to the open values that "exit" has to remove.
            emit_code(POP);
            statement(c);
            expect_token(ztok::op_semicolon);
            // Branches do not fall through: after its statement each one jumps over the remaining
            // tests.
            emit_jump(GO, end);
        }
        if (!has_else) {
            if (next_branch >= 0) here(next_branch);
            // Without an "else" an unmatched selector arrives here still on the stack.
            emit_code(POP);
        }
        here(end);
    }

    // Tests a copy of the selector, leaving the selector itself for the next label. For "2..5" and
    // selector 4, 4 >= 2 holds, so 4 <= 5 is tested and jumps to the match; selector 1 fails the
    // lower bound and never evaluates the upper one.
    void case_label(int32_t match) {
        emit_code(DOUBLE);
        expression();
        if (accept_token(ztok::op_range)) {
            emit_code(GREATEREQUAL);
            const int32_t past = new_label();
            emit_jump(IFFALSE, past);
            expression();
            emit_code(DOUBLE);
            emit_code(LESSEQUAL);
            emit_jump(IFTRUE, match);
            here(past);
        } else {
            emit_code(EQUAL);
            emit_jump(IFTRUE, match);
        }
    }

    // Calls.

    struct Arguments {
        int32_t count = 0;
        std::vector<bool> addressable;
        std::vector<tuse*> bare;  // per argument, the use of a bare name, else nil
    };

    // `(` [expression {`,` expression}] `)`, each argument followed by PPUSH; the current token is
    // the opening parenthesis. A comma before the closing parenthesis ends the list.
    Arguments arguments() {
        Arguments a;
        Nest nest(*this);
        next();
        if (accept_token(ztok::op_rparen)) return a;
        for (;;) {
            const int32_t start = zuve_code_count;
            bare_use_ = nullptr;
            expression();
            // An argument counts as a bare name only if its whole code is that name's placeholder:
            // with start 20 the use must lie at 20 and the count be 24. "x + 1" or "(x)" has
            // cleared bare_use_ by then.
            tuse* bare = bare_use_ && bare_use_->code_position == start && zuve_code_count == start + 4 ? bare_use_ : nullptr;
            bool addressable = bare != nullptr;
            // Engine variables are named "@" and their number, so the number is read from the
            // second character. A read-only one stays recorded as bare but may not be passed by
            // address.
            if (bare && bare->name[0] == '@' && engine_variable_read_only(std::atoi(bare->name.c_str() + 1)))
                addressable = false;
            a.bare.push_back(bare);
            a.addressable.push_back(addressable);
            ++a.count;
            emit_code(PPUSH);
            if (accept_token(ztok::op_comma)) {
                // A trailing comma adds no argument: "f(a,)" passes one.
                if (accept_token(ztok::op_rparen)) break;
                continue;
            }
            if (accept_token(ztok::op_rparen)) break;
            expected({ztok::op_comma, ztok::op_rparen});
        }
        return a;
    }

    // The call's use is recorded after its arguments, at the position of its placeholder.
    void record_call(const std::string& name, int32_t kind, int32_t line, const Arguments& a) {
        // The arguments' code comes before the call, so for "f(g(x))" the use of g is recorded
        // before that of f.
        tuse* call = use_here(name, kind, line);
        call->argument_count = a.count;
        call->addressable = a.addressable;
        for (size_t i = 0; i < a.bare.size(); ++i) {
            if (!a.bare[i]) continue;
            // Ties a bare argument to its call, with positions counted from 1, so that the link
            // step can tell which parameter the name is passed to.
            a.bare[i]->enclosing_call = call;
            a.bare[i]->argument_position = static_cast<int32_t>(i) + 1;
        }
    }

    void function_call(const std::string& name, int32_t line) {
        Arguments a;
        // As a statement, a name without parentheses is a call with no arguments. In an
        // expression, factor() records the same form as a value use instead.
        if (token() == ztok::op_lparen) a = arguments();
        record_call(name, use_call, line, a);
        // Arguments have left bare_use_ pointing at an inner name; without clearing it, the call's
        // result could be taken for that variable.
        bare_use_ = nullptr;
    }

    void builtin_call() {
        const int32_t line = lx_.line;
        const std::string name = "@" + std::to_string(lx_.int_value);
        next();
        Arguments a;
        if (token() == ztok::op_lparen) a = arguments();
        record_call(name, use_builtin, line, a);
        bare_use_ = nullptr;
    }

    // Expressions.

    void expression() { expression_at(0); }

    // Climbs from the loosest level to the factor. A binary operator pushes the left value, parses
    // the right side one level tighter, then emits its instruction, so "a - b - c" subtracts b
    // first.
    void expression_at(size_t level) {
        const std::vector<int32_t>& priorities = level_priorities();
        if (level >= priorities.size()) {
            factor();
            // Indexing is tighter than any operator and repeats, so "a[1][2]" indexes the result
            // of the first index, and "-a[1]" negates the element.
            while (token() == ztok::op_lbracket) {
                Nest nest(*this);
                next();
                emit_code(PUSH);
                expression();
                expect_token(ztok::op_rbracket);
                emit_code(ARRAY);
                bare_use_ = nullptr;
            }
            return;
        }
        const int32_t priority = priorities[level];
        if (const int32_t unary = find_operator(unary_operators, priority, token())) {
            Nest nest(*this);
            next();
            // Stays on the same level, so that "not not a" is accepted and "not a in b" negates
            // the whole test.
            expression_at(level);
            emit_code(unary);
            bare_use_ = nullptr;
            return;
        }
        expression_at(level + 1);
        while (const int32_t binary = find_operator(binary_operators, priority, token())) {
            emit_code(PUSH);
            next();
            expression_at(level + 1);
            emit_code(binary);
            bare_use_ = nullptr;
        }
    }

    void factor() {
        // Cleared on entry, so that a constant or a list never inherits the name of an earlier
        // factor.
        bare_use_ = nullptr;
        switch (token()) {
            case ztok::string_constant:
                emit_string(lx_.text);
                next();
                break;
            case ztok::integer_constant:
                emit_code2(LD_INT, lx_.int_value);
                next();
                break;
            case ztok::real_constant: {
                uint64_t bits;
                // The bits are copied unchanged, as a code word holds only 32 of them. The low
                // half goes first: 1.0 becomes the words 0 and 0x3FF00000.
                std::memcpy(&bits, &lx_.real_value, sizeof bits);
                emit_code(LD_REAL);
                emit_code(static_cast<int32_t>(static_cast<uint32_t>(bits)));
                emit_code(static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
                next();
                break;
            }
            case ztok::kw_true:
            case ztok::kw_false:
                emit_code2(LD_INT, token() == ztok::kw_true ? 1 : 0);
                next();
                break;
            case ztok::op_lparen: {
                Nest nest(*this);
                next();
                expression();
                expect_token(ztok::op_rparen);
                bare_use_ = nullptr;  // a parenthesised name is no longer addressable
                break;
            }
            case ztok::op_lbracket: list();  break;
            case ztok::vt_variable: {
                const int32_t line = lx_.line;
                const std::string name = "@" + std::to_string(lx_.int_value);
                next();
                // Goes through a use, unlike an assignment to such a variable, because as an
                // argument it may have to be passed by address.
                bare_use_ = use_here(name, use_value, line);
                break;
            }
            case ztok::vt_function: builtin_call(); break;
            case ztok::identifier: {
                const int32_t line = lx_.line;
                const std::string name = lx_.text;
                next();
                if (token() == ztok::op_lparen) {
                    function_call(name, line);
                } else {
                    bare_use_ = use_here(name, use_value, line);
                }
                break;
            }
            default: raise_compile_error("Expression expected");
        }
    }

    // Pushes the elements in order, then starts from an empty list and emits one LIST for each:
    // "[1, 2, 3]" gives three PUSHes, EMPTY and three LISTs. "[]" is just EMPTY, and a trailing
    // comma is allowed.
    void list() {
        Nest nest(*this);
        next();
        int32_t count = 0;
        if (!accept_token(ztok::op_rbracket)) {
            for (;;) {
                expression();
                emit_code(PUSH);
                ++count;
                if (accept_token(ztok::op_comma)) {
                    if (accept_token(ztok::op_rbracket)) break;
                    continue;
                }
                if (accept_token(ztok::op_rbracket)) break;
                expected({ztok::op_comma, ztok::op_rbracket});
            }
        }
        emit_code(EMPTY);
        for (int32_t k = 0; k < count; ++k) emit_code(LIST);
        bare_use_ = nullptr;
    }

    ZuveLexer& lx_;
    tzuvemodule* scope_;
    int32_t nesting_ = 0;
    // The use made by the latest factor while it is still a plain name, else null. Any rule that
    // builds a larger value must clear it, or arguments() could treat a computed value as a
    // variable.
    tuse* bare_use_ = nullptr;
};

}  // namespace

int32_t new_label() {
    labels.emplace_back();
    return static_cast<int32_t>(labels.size() - 1);
}

void add_label_use(int32_t label, int32_t code_index) { labels[static_cast<size_t>(label)].uses.push_back(code_index); }

void set_label(int32_t label, int32_t position) {
    tzuvelabel& l = labels[static_cast<size_t>(label)];
    l.set = true;
    l.position = position;
}

void patch_labels() {
    for (const tzuvelabel& l : labels) {
        // A label that was never set has no target, so its uses keep the -1 that emit_jump wrote.
        if (!l.set) continue;
        for (int32_t at : l.uses)
            if (at >= 0 && at < zuve_code_capacity) zuve_code[static_cast<size_t>(at)] = l.position;
    }
}

void free_labels() {
    labels.clear();
    labels.shrink_to_fit();
}

// Returns the count after adding, so the first string is number 1 and ends up at index 0 of
// zuve_strings. Equal texts are not merged; each gets its own number.
int32_t add_pool_string(std::string_view text) {
    string_pool.emplace_back(text);
    return static_cast<int32_t>(string_pool.size());
}

// Drops the running script and everything compiled before. The checks come first, so when one
// throws, the script held is still untouched.
void reset_compiler() {
    // The editor's build checks that the last compile left nothing of its working tables behind.
    if (zuve_debug_enabled) {
        if (!labels.empty()) throw Exception("InitCompiler: labels not destroyed!");
        if (zuve_ident_uses) throw Exception("InitCompiler: usings not destroyed!");
        if (!string_pool.empty()) throw Exception("InitCompiler: strlst not destroyed!");
    }
    // The thread pointers are cleared along with the threads, so none is left pointing at a freed
    // one.
    current_thread = nullptr;
    free_all_threads();
    exclusive_thread = nullptr;
    stopped_thread = nullptr;
    free_variable_areas();
    create_fixed_scopes();
    string_pool.clear();
    zuve_strings.clear();
    free_definitions();
    free_labels();
    free_ident_uses();
    if (zuve_debug_enabled) {
        reset_code_buffer();
    } else {
        // Only the words in use are zeroed, not the whole array; the max keeps a negative count
        // from giving a range that ends before it begins.
        std::fill(zuve_code.begin(), zuve_code.begin() + std::max(zuve_code_count, 0), 0);
        zuve_code_count = 0;
    }
    script_loaded = false;
    script_started = false;
}

void parse_module(std::string_view module_name) {
    // The Parser copies module_scope when it is built, so the fixed scopes must exist before that.
    if (!module_scope) create_fixed_scopes();
    // Set for each module before its first declaration, since one compile runs several modules
    // through the same tables.
    zuve_module_prefix = module_prefix_for(module_name);
    Parser parser(zuve_lexer);
    parser.module();
}

// Called once, after the last module: patching needs all labels set, and clearing the pool
// restarts the string numbers at 1.
void finish_compile() {
    patch_labels();
    zuve_strings.clear();
    zuve_strings.reserve(string_pool.size());
    for (std::string& s : string_pool) zuve_strings.push_back(std::move(s));
    string_pool.clear();
}

// May be called after success or failure, and on empty tables. The published strings and the code
// are not touched, so a linked script goes on working.
void free_compile_data() {
    free_labels();
    free_ident_uses();
    string_pool.clear();
    string_pool.shrink_to_fit();
}

}  // namespace vnta
