// The compiler: golden code-word dumps (mode "code" of tests/zuve/golden), every compile error
// text with its line, and the code of the constructs whose words the language fixes.
#include "zuve/compiler.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_file.hpp"
#include "golden_harness.hpp"
#include "zuve/event_table.hpp"
#include "zuve/identifiers.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/interpreter.hpp"
#include "zuve/lexer.hpp"
#include "zuve/linker.hpp"
#include "script/script_runner.hpp"
#include "zuve/script_threads.hpp"

namespace vnta::test {
namespace {

// Text of one instruction's operands, each after a space; w points at the word behind the opcode.
// An instruction without operands gives an empty string.
std::string operands_text(int32_t op, const int32_t* w) {
    std::ostringstream out;
    const int32_t n = zuve_operand_count(op);
    if (op == zuve_op::LD_REAL) {
        // The low half comes first. For 1.5 the words are 0 and 1073217536 (hex 3FF80000), which
        // join to hex 3FF8000000000000. Going through uint32_t keeps a negative low word from
        // being sign-extended over the high half.
        const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(w[1])) << 32 | static_cast<uint32_t>(w[0]);
        double x;
        // Copying the bytes reinterprets the bit pattern as a double without breaking the aliasing
        // rules, which a pointer cast would do.
        std::memcpy(&x, &bits, sizeof x);
        out << ' ' << real_to_text(x);
        return out.str();
    }
    for (int32_t k = 0; k < n; ++k) out << ' ' << w[k];
    return out.str();
}

void dump_definition(std::ostream& out, const std::string& what, const tzuvetrigger& d) {
    out << what << ": at " << d.code_position << ", period " << d.period << ", offset " << d.offset << ", mark "
        << d.mark << ", line " << d.line << '\n';
}

// Compiles and links the case; dumps the definitions, the variable counts, the string pool and
// the code one instruction per line; a compile or link error ends the dump.
std::string dump_code(const GoldenCase& c) {
    std::ostringstream out;
    // The compiler works on globals, so whatever an earlier case left there has to go before this
    // one starts, or it would turn up in the dump.
    clear_script_runtime();
    try {
        // The order is fixed: the lexer is given its module number and source, parse_module reads
        // from it, and linking comes last, when the definitions are complete.
        zuve_lexer.module_number = 0;
        zuve_lexer.open_zuve_text(c.source);
        parse_module(c.name);
        finish_compile();
        link_script();
        // Every golden program that links is sound code for the run loop.
        if (!zuve_code_problem().empty()) ADD_FAILURE() << c.name << ": " << zuve_code_problem();
    } catch (const EZuveCompileError& e) {
        out << "error: " << e.what() << '\n';
    } catch (const EZuveLinkError& e) {
        out << "error: " << e.what() << '\n';
    }
    // Nothing written so far means neither handler ran. After an error the dump is that single
    // line, and the half-built tables are not printed.
    if (out.tellp() == 0) {
        if (zuve_starting_block) dump_definition(out, "starting", *zuve_starting_block);
        if (zuve_final_block) dump_definition(out, "final", *zuve_final_block);
        int n = 0;
        // Triggers are numbered from 1 in list order, so a change in the order of the list changes
        // the golden text too.
        for (const tzuvetrigger* d = zuve_trigger_list; d; d = d->next) dump_definition(out, "trigger " + std::to_string(++n), *d);
        // Event numbers start at 1 and index zuve_triggers directly, while the name table starts
        // at 0, hence e - 1 below. Events without a trigger are left out.
        for (int32_t e = 1; e <= zuve_event_count; ++e)
            if (const tzuvetrigger* d = zuve_triggers[static_cast<size_t>(e)])
                dump_definition(out, "on " + std::string(zuve_event_names[static_cast<size_t>(e - 1)]), *d);
        out << "variables: global " << global_scope->count << ", export " << export_scope->count << ", local "
            << module_scope->count << '\n';
        // Strings are shown with numbers from 1, although the vector starts at 0: zuve_strings[0]
        // is printed as "string 1".
        for (size_t k = 0; k < zuve_strings.size(); ++k)
            out << "string " << k + 1 << ": " << dump_text(zuve_strings[k]) << '\n';
        // Has no step of its own, because instructions differ in length; the body moves p on by
        // the opcode and its operands.
        for (int32_t p = 0; p < zuve_code_count;) {
            const int32_t op = zuve_code[static_cast<size_t>(p)];
            // An opcode without a name is printed as "?" and its number, so the dump goes on and
            // shows the odd word.
            std::string_view name = zuve_instruction_name(op);
            out << p << ": " << (name.empty() ? "?" + std::to_string(op) : std::string(name))
                << operands_text(op, &zuve_code[static_cast<size_t>(p + 1)]) << '\n';
            // An instruction with two operands at 10 is followed by the next one at 13. A wrong
            // operand count would make the rest of the dump read operands as opcodes.
            p += 1 + zuve_operand_count(op);
        }
    }
    // Runs after the dump, which still reads the scopes and definitions, and is reached after a
    // compile or link error as well, since both are caught above.
    free_compile_data();
    clear_script_runtime();
    return out.str();
}

// The registration happens as the initializer of this constant, during static initialization and
// so before the tests run; the value itself matters just to the test below.
const bool code_registered = register_golden_mode("code", dump_code);

TEST(ScriptCompiler, GoldenModeRegistered) { EXPECT_TRUE(code_registered); }

// The text of the compile or link error of a module, or "" when it compiles and links.
std::string compile_error(const std::string& source) {
    // A new runner for each call, so one source's result doesn't rest on a runner used before.
    // Exceptions of other types pass through and fail the calling test.
    ScriptRunner runner;
    try {
        runner.compile(source);
    } catch (const EZuveCompileError& e) {
        return e.what();
    } catch (const EZuveLinkError& e) {
        return e.what();
    }
    return "";
}

TEST(ScriptCompiler, CompileErrorTexts) {
    struct Case {
        const char* source;
        const char* message;
    };
    // Each source is a whole module with one fault. The message omits the position in front and
    // the "!" behind, which the loop adds.
    const Case cases[] = {
        {"campaign", "'campaign' block in mission module"},
        {"global x;", "'global' definition in mission module"},
        {"starting begin end;\n\nx := 1;", "definition or trigger expected but 'x' found"},
        {"starting begin end;\nstarting begin end;", "'starting' block redefined"},
        {"final begin end;\nfinal begin end;", "'final' block redefined"},
        {"every x do ;", "integer constant expected after EVERY"},
        {"every 5 + y do ;", "integer constant expected in offset after EVERY"},
        {"every 5 marked z do ;", "integer constant expected after MARKED"},
        {"every 5 begin end;", "'do' or command expected but 'begin' found"},
        {"on UnitDestroyed(u) do ;\non UnitDestroyed(v) do ;", "Event 'UnitDestroyed' redeclared"},
        {"on VehicleConstructed(a) do ;", "',' expected but ')' found"},
        {"on UnitDestroyed(u) marked q do ;", "integer constant expected after MARKED"},
        {"on x do ;", "'vt_event' expected but 'x' found"},
        {"on UnitDestroyed(u) begin end;", "'do' expected but 'begin' found"},
        {"starting export y; begin end;", "'export' definition inside program block"},
        {"export var x;", "'identifier' expected but 'var' found"},
        {"starting global y; begin end;", "'global' definition inside program block"},
        {"function f; var x; x := 1;", "'begin' or definition expected but 'x' found"},
        {"function f(var var a); begin end;", "'identifier' expected but 'var' found"},
        {"starting begin x := 1 end", "';' expected but 'end_of_file' found"},
        {"starting begin if 1 then x := 2 y := 3 end;", "'end' or command expected but 'y' found"},
        {"starting begin repeat x := 1 x := 2 until 1 end;", "'until' or command expected but 'x' found"},
        {"starting begin for i := 1 up 3 do ; end;", "'to' or 'downto' expected but 'up' found"},
        {"starting begin for i of [1] do ; end;", "'in', '=' or ':=' expected but 'of' found"},
        {"starting begin case 1 of 1: ; else ; else ; end; end;", "'else' used twice in case command"},
        {"starting begin break; end;", "command 'break' outside of loop"},
        {"starting begin continue; end;", "command 'continue' outside of loop"},
        {"starting begin x := ; end;", "Expression expected"},
        {"starting begin x := 1 = not 2; end;", "Expression expected"},
        {"starting begin x := [1 2]; end;", "',' or ']' expected but '2' found"},
        {"starting begin f(1 2); end;", "',' or ')' expected but '2' found"},
        {"starting begin x := (1; end;", "')' expected but ';' found"},
        {"starting begin if 1 x := 1; end;", "'then' expected but 'x' found"},
        {"starting begin while 1 x := 1; end;", "'do' expected but 'x' found"},
        {"starting begin case 1 2: ; end; end;", "'of' expected but '2' found"},
        {"starting begin case 1 of 1 ; end; end;", "':' expected but ';' found"},
        {"var a, a;", "identifier redefined '$test:a'"},
        {"starting begin tick x; end;", "'=' or ':=' expected but 'x' found"},
        {"starting var s; begin s := 'open; end;", "unterminated string"},
    };
    for (const Case& c : cases) {
        // Adds the source to a failure message, since the rows share the same checks and would
        // otherwise be hard to tell apart.
        SCOPED_TRACE(c.source);
        const std::string error = compile_error(c.source);
        // rfind with position 0 can match just at the start, so this is a prefix test. The line
        // number after it isn't compared for the rows.
        ASSERT_EQ(error.rfind("Compiling error at test line ", 0), 0u) << error;
        // The ": " and "!" around the message tie down both its ends, so a longer or shorter text
        // doesn't pass as a match.
        EXPECT_NE(error.find(std::string(": ") + c.message + "!"), std::string::npos) << error;
    }
    // The line is the lexer's line when the fault is found.
    EXPECT_EQ(compile_error("starting begin end;\n\nx := 1;"), "Compiling error at test line 3: definition or trigger expected but 'x' found!");
}

TEST(ScriptCompiler, LinkErrorsNameTheUse) {
    EXPECT_EQ(compile_error("starting begin\n  x := 1;\nend;"), "Linking error at test line 2: undefined identifier 'x'!");
    EXPECT_EQ(compile_error("starting begin\n  Rand(1);\nend;"), "Linking error at test line 2: type of vt function 'Rand' don't match!");
    // The second parameter is declared var, so it needs a variable: x + 0 is an expression and is
    // refused.
    EXPECT_EQ(compile_error("function f(a, var b); begin end;\nstarting var x; begin f(1, x + 0); end;"),
              "Linking error at test line 2: type of function 'f' don't match!");
    // Parentheses alone turn x into an expression. The first call on the line is valid, as the
    // check below shows, so the error belongs to the second.
    EXPECT_EQ(compile_error("function f(a, var b); begin end;\nstarting var x; begin f(1, x); f(1, (x)); end;"),
              "Linking error at test line 2: type of function 'f' don't match!");
    // The counterpart that must link: without it, a linker refusing each call of f would still
    // pass the two checks above.
    EXPECT_EQ(compile_error("function f(a, var b); begin end;\nstarting var x; begin f(1, x); end;"), "");
}

// Nesting beyond the compiler's limit is a compile error, however deep the source goes.
TEST(ScriptCompiler, DeepNestingIsACompileError) {
    // Four ways to nest an expression, each tried with a source of its own so that one limit check
    // can't stand in for another.
    for (const std::string& open : {std::string("("), std::string("["), std::string("-"), std::string("not ")}) {
        std::string source = "starting begin x := ";
        // Nothing is ever closed, so the limit has to be hit on the way in, before the parser can
        // complain about a missing operand or bracket.
        for (int k = 0; k < 5000; ++k) source += open;
        EXPECT_NE(compile_error(source).find("nesting too deep"), std::string::npos) << open;
    }
    std::string statements = "starting ";
    for (int k = 0; k < 5000; ++k) statements += "begin ";
    EXPECT_NE(compile_error(statements).find("nesting too deep"), std::string::npos);
    std::string functions;
    // No function gets a body, so each header opens inside the one before it: f1 is a definition
    // within f0, f2 within f1, and so on.
    for (int k = 0; k < 5000; ++k) functions += "function f" + std::to_string(k) + "; ";
    EXPECT_NE(compile_error(functions).find("nesting too deep"), std::string::npos);
}

// A full code array is a compile error, not an overrun.
TEST(ScriptCompiler, FullCodeArrayIsACompileError) {
    std::string source = "starting var x; begin\n";
    // 30000 lines of 14 words ask for 420000 words, and the test relies on the code array being
    // smaller than that.
    for (int k = 0; k < 30000; ++k) source += "x := 1 + 2 + 3;\n";  // 14 words per line
    source += "end;\n";
    const std::string error = compile_error(source);
    EXPECT_NE(error.find("code array full"), std::string::npos) << error;
}

TEST(ScriptCompiler, StringPoolAndLabels) {
    ScriptRunner runner;
    runner.compile("starting var s; begin s := 'a'; s := 'a'; s := ''; end;");
    // Ends the test on a wrong size, because the lines below index entries 0 and 2. The empty
    // string takes an entry like any other.
    ASSERT_EQ(zuve_strings.size(), 3u);  // equal strings are not merged
    EXPECT_EQ(zuve_strings[0], "a");
    EXPECT_EQ(zuve_strings[2], "");
    // No jump is left unpatched.
    for (int32_t p = 0; p < zuve_code_count; p += 1 + zuve_operand_count(zuve_code[static_cast<size_t>(p)])) {
        const int32_t op = zuve_code[static_cast<size_t>(p)];
        if (op == zuve_op::GO || op == zuve_op::IFFALSE || op == zuve_op::IFTRUE) {
            // The word after a jump opcode is its target; a negative one would mean that the label
            // was never filled in.
            EXPECT_GE(zuve_code[static_cast<size_t>(p + 1)], 0) << p;
        }
    }
}

}  // namespace
}  // namespace vnta::test
