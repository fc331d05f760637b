// The interpreter, tested through real scripts run by the headless runner, and through raw code
// words for the instructions that the compiler never emits and for damaged code.
#include "zuve/interpreter.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../fuzz/script_modules.hpp"

#include "base/random_streams.hpp"
#include "zuve/builtin_calls.hpp"
#include "zuve/compiler.hpp"
#include "zuve/identifiers.hpp"
#include "zuve/instruction_set.hpp"
#include "script/script_runner.hpp"
#include "zuve/script_threads.hpp"
#include "support/small_stack.hpp"

namespace vnta {
namespace {

using namespace zuve_op;

// A value with its type: "i:3", "r:3.5", "s:x5", "l:[1,2]", "a:GLOBAL: 1", "e:".
std::string render(const tzuvevalue& v) {
    static const char* const kinds[] = {"e", "i", "r", "a", "s", "l"};
    return std::string(v.type <= zuve_list ? kinds[v.type] : "?") + ":" + var_to_text(v);
}

bool contains(const std::vector<std::string>& errors, const std::string& part) {
    for (const std::string& e : errors)
        if (e.find(part) != std::string::npos) return true;
    return false;
}

std::vector<int32_t> real_words(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return {LD_REAL, static_cast<int32_t>(static_cast<uint32_t>(bits)), static_cast<int32_t>(static_cast<uint32_t>(bits >> 32))};
}

// The opcodes that a compiled script contains.
std::set<int32_t> opcodes_in_code() {
    std::set<int32_t> ops;
    for (int32_t p = 0; p < zuve_code_count; p += 1 + zuve_operand_count(zuve_code[static_cast<size_t>(p)]))
        ops.insert(zuve_code[static_cast<size_t>(p)]);
    return ops;
}

// Every opcode, through the statements that compile to it or through raw code: the value the
// accumulator or the variable x ends with, and the runtime error the instruction reports.
TEST(ScriptInterpreter, EveryOpcode) {
    struct SourceCase {
        const char* statements;  // run in the 'starting' block; the result is module variable x
        const char* x;
        const char* error = "";
    };
    const SourceCase source_cases[] = {
        {"if 0.4 then x := 1 else x := 2;", "i:2"},          // IFFALSE on a real's integer view
        {"if 'a' then x := 1 else x := 2;", "i:1"},
        {"case 2 of 1..3: x := 5; end;", "i:5"},             // IFTRUE, GO, DOUBLE, POP
        {"x := 1 + 2.5;", "r:3.5"},                           // PLUS
        {"x := 'ab' + 'c';", "i:3"},
        {"x := 2147483647 + 1;", "i:-2147483648"},
        {"x := 5 - 7.5;", "r:-2.5"},                          // MINUS
        {"x := -2.5;", "i:-2"},                               // NEG rounds a real, halves to even
        {"x := 2.5 * 2;", "r:5.0"},                           // MUL
        {"x := 65536 * 65536 + 3;", "i:3"},
        {"x := 7 div -2;", "i:-3"},                           // DIV
        {"x := (-2147483647 - 1) div -1;", "i:-2147483648"},
        {"x := 5 div 0;", "i:0", "division by zero (div), result counts as 0"},
        {"x := (7 mod -2) & (-7 mod 2);", "s:1-1"},               // MOD
        {"x := (-2147483647 - 1) mod -1;", "i:0"},
        {"x := 5 mod 0;", "i:0", "division by zero (mod), result counts as 0"},
        {"x := 7 / 2;", "r:3.5"},                             // DIVREAL
        {"x := 6 / 0;", "r:0.0", "division by zero (/), result counts as 0.0"},
        {"for x := 3 to 1 do ;", "i:3"},                      // DEC, ST_TO_ADDR, FOR_TO
        {"for x := 1 downto 3 do ;", "i:1"},                  // INC, FOR_DOWNTO
        {"x := 1 = 1.0;", "i:1"},                             // EQUAL
        {"x := 'abc' = 3;", "i:1"},
        {"x := [1, 2] = [1, 2];", "i:1"},
        {"x := 'abc' < 'abd';", "i:1"},                       // LESS
        {"x := [1, 2] < [1, 3];", "i:1"},
        {"x := 3 <= 3.0;", "i:1"},                            // LESSEQUAL
        {"x := 'b' > 'abc';", "i:1"},                         // GREATER
        {"x := 2 >= 3;", "i:0"},                              // GREATEREQUAL
        {"x := [] <> 0;", "i:0"},                             // NONEQUAL: the empty list's count
        {"x := 2 and 'a';", "i:1"},                           // AND
        {"x := 0 or [];", "i:0"},                             // OR
        {"x := 1 xor 2;", "i:0"},                             // XOR
        {"x := not 0.0;", "i:1"},                             // NOT
        {"x := [1, [2, 'a']];", "l:[1,[2,a]]"},               // EMPTY, LIST
        {"x := [1] ^ [2, 3];", "l:[1,2,3]"},                  // ADD
        {"x := 'x' & 5 & 2.0;", "s:x52.0"},                   // STR
        {"x := [10, 20, 30][0] + [10, 20, 30][2] + [10, 20, 30][4];", "i:30"},  // ARRAY
        {"x := 5[1];", "i:5"},
        {"x := 'abc'[1] & 'abc'[2];", "s:abc0"},
        {"x := (1 in [1.0]) & ('a' in 'abc') & ('abc' in 'abc');", "s:001"},  // IN
        {"x := [1, 2] union [2, 3];", "l:[1,2,3]"},           // UNION
        {"x := [1, 2, 3] isect [3, 2];", "l:[2,3]"},          // ISECT
        {"x := [1, 2, 3] diff [2];", "l:[1,3]"},              // DIFF
        {"for x in [4, 5] do ;", "i:5"},                      // PUSH, FOR_IN, POP
        {"x := 4; mark x; x := 5;", "i:5"},                   // MARK
        {"sync; async; x := 1;", "i:1"},                      // SYNC, ASYNC
        {"enable; disable; enable(3); disable(3); x := 1;", "i:1"},  // ENABLE ... DISABLE_MARKED
        {"x := Rand(4, 4);", "i:4"},                          // PPUSH, CALL_VT, PPOPN
        {"x := tick;", "i:0"},                                // LD_VTVAR
        {"tick := 50; x := tick;", "i:50"},                   // LD_ADDR_VTVAR
        {"x := 'pool';", "s:pool"},                           // LD_STRING
        {"x := 1.25;", "r:1.25"},                             // LD_REAL
    };
    std::set<int32_t> covered;
    for (const SourceCase& c : source_cases) {
        SCOPED_TRACE(c.statements);
        ScriptRunner runner;
        runner.load(std::string("var x; starting begin ") + c.statements + " end;");
        for (int32_t op : opcodes_in_code()) covered.insert(op);
        runner.run_ticks(1);
        EXPECT_EQ(render(runner.variable("x")), c.x);
        if (*c.error) {
            EXPECT_TRUE(contains(runner.errors(), c.error)) << (runner.errors().empty() ? "" : runner.errors()[0]);
        } else {
            EXPECT_TRUE(runner.errors().empty()) << runner.errors()[0];
        }
    }
    // Functions, frames and references (CALL, RET, LD_VAR, LD_FROM_VAR, LD_ADDR_VAR, export and
    // local areas).
    {
        ScriptRunner runner;
        runner.load(
            "export e; var x;\n"
            "function f(var r, v); begin r := v + 1; result := r; end;\n"
            "starting var loc; begin loc := 1; e := f(loc, 41); x := f(e, 1) + loc; end;");
        for (int32_t op : opcodes_in_code()) covered.insert(op);
        runner.run_ticks(1);
        EXPECT_EQ(render(runner.variable("x")), "i:44");  // f(e, 1) sets e to 2, loc is 42
        EXPECT_EQ(render(runner.variable("e")), "i:2");
    }

    // Raw code: the accumulator after the thread ends or is stopped.
    struct RawCase {
        const char* what;
        std::vector<int32_t> code;
        const char* acc;
        const char* error = "";
    };
    std::vector<RawCase> raw_cases = {
        {"LD_GLOB, LD_ADDR_GLOB", {LD_ADDR_GLOB, 1, 0, 0, PUSH, LD_INT, 9, ST_TO_ADDR, LD_GLOB, 1, 0, 0, END}, "i:9"},
        {"LD_EXP", {LD_ADDR_EXP, 2, 0, 0, PUSH, LD_INT, 8, ST_TO_ADDR, LD_EXP, 2, 0, 0, END}, "i:8"},
        {"LD_LOC", {LD_LOC, 1, 0, 0, END}, "e:"},
        {"LD_FROM_GLOB through a reference",
         {LD_ADDR_GLOB, 2, 0, 0, PUSH, LD_ADDR_LOC, 1, 0, 0, ST_TO_ADDR,  // global 2 := ref to local 1
          LD_ADDR_LOC, 1, 0, 0, PUSH, LD_INT, 6, ST_TO_ADDR, LD_FROM_GLOB, 2, 0, 0, END}, "i:6"},
        {"LD_FROM_EXP without a reference", {LD_FROM_EXP, 1, 0, 0, END}, "i:0", "cannot use address, result set to 0"},
        {"LD_FROM_LOC without a reference", {LD_FROM_LOC, 1, 0, 0, END}, "i:0", "cannot use address, result set to 0"},
        {"ST_TO_ADDR without a reference", {LD_INT, 3, PUSH, LD_INT, 4, ST_TO_ADDR, END}, "i:4", "cannot read address, instruction ignored"},
        {"TICKTEST", {TICKTEST, LD_INT, 1, END}, "i:1", "unknown instruction code 4, instruction ignored"},
        {"LAND", {LAND, END}, "e:", "unknown instruction code 31, instruction ignored"},
        {"LOR", {LOR, END}, "e:", "unknown instruction code 32, instruction ignored"},
        {"LXOR", {LXOR, END}, "e:", "unknown instruction code 33, instruction ignored"},
        {"LNOT", {LNOT, END}, "e:", "unknown instruction code 34, instruction ignored"},
        {"TIME", {TIME, END}, "e:", "unknown instruction code 40, instruction ignored"},
        {"opcode 0 passed word by word", {0, 0, LD_INT, 2, END}, "i:2", "unknown instruction code 0, instruction ignored"},
        {"opcode 99", {99, END}, "e:", "unknown instruction code 99, instruction ignored"},
        {"NOP to NOP6", {NOP, NOP2, 1, NOP3, 1, 2, NOP4, 1, 2, 3, NOP5, 1, 2, 3, 4, NOP6, 1, 2, 3, 4, 5, LD_INT, 7, END}, "i:7"},
        {"LIST on a non-list accumulator", {LD_INT, 1, PUSH, LD_INT, 2, LIST, END}, "l:[1,2]"},
    };
    std::vector<int32_t> with_real = real_words(2.5);
    with_real.push_back(END);
    raw_cases.push_back({"LD_REAL", with_real, "r:2.5"});
    for (const RawCase& c : raw_cases) {
        SCOPED_TRACE(c.what);
        ScriptRunner runner;
        runner.load("var a, b; export e1, e2; starting begin end;");
        std::copy(c.code.begin(), c.code.end(), zuve_code.begin());
        zuve_code_count = static_cast<int32_t>(c.code.size());
        allocate_variable_areas(2, 2, 2);
        tzuvethread* t = new_zuve_thread();
        reset_zuve_thread(*t);
        t->active = 1;
        run_thread(*t, 1000);
        for (int32_t p = 0; p < zuve_code_count; p += 1 + zuve_operand_count(zuve_code[static_cast<size_t>(p)]))
            covered.insert(zuve_code[static_cast<size_t>(p)]);
        EXPECT_EQ(render(t->accumulator), c.acc);
        EXPECT_FALSE(t->active);
        if (*c.error) {
            EXPECT_TRUE(contains(runner.errors(), c.error)) << (runner.errors().empty() ? "" : runner.errors()[0]);
        } else {
            EXPECT_TRUE(runner.errors().empty()) << runner.errors()[0];
        }
    }
    // LD_FROM_VTVAR is never emitted: it raises an exception.
    {
        ScriptRunner runner;
        runner.load("starting begin end;");
        zuve_code[0] = LD_FROM_VTVAR;
        zuve_code_count = 4;
        tzuvethread* t = new_zuve_thread();
        reset_zuve_thread(*t);
        t->active = 1;
        EXPECT_THROW(run_thread_step(*t), EZuveRuntimeError);
        covered.insert(LD_FROM_VTVAR);
    }
    for (int32_t op = 1; op <= zuve_opcode_count; ++op) EXPECT_TRUE(covered.count(op)) << zuve_instruction_name(op);
}

// The frame example: a handler with parameter p and local v calls f(7), f having parameter a,
// result and variable w.
TEST(ScriptInterpreter, FrameExample) {
    ScriptRunner runner;
    runner.load(
        "function f(a); var w; begin w := a; result := a + 1; end;\n"
        "on UnitDestroyed(p) do var v; begin v := f(7); end;");
    tzuvethread* t = new_zuve_thread();
    start_zuve_thread(*t, *zuve_triggers[2]);
    set_var_int(t->parameter_stack[0], 11);
    t->parameter_depth = 1;
    // Up to the call: p and v on the parameter stack, then the argument.
    int32_t entry = -1;
    while (t->active) {
        const int32_t op = zuve_code[static_cast<size_t>(t->code_position)];
        if (op == CALL) {
            entry = zuve_code[static_cast<size_t>(t->code_position + 1)];
            EXPECT_EQ(t->parameter_depth, 3);
            run_thread_step(*t);
            break;
        }
        run_thread_step(*t);
    }
    ASSERT_EQ(t->code_position, entry);
    EXPECT_EQ(t->call_depth, 3);
    EXPECT_EQ(t->call_stack[1], 2);  // the frame base
    EXPECT_EQ(t->call_stack[2], 0);  // the level
    run_thread_step(*t);  // LD_INT 0
    run_thread_step(*t);  // PPUSH
    run_thread_step(*t);  // PPUSH
    EXPECT_EQ(t->parameter_depth, 5);  // a, result and w are slots 2, 3 and 4
    EXPECT_EQ(render(t->parameter_stack[2]), "i:7");
    while (zuve_code[static_cast<size_t>(t->code_position)] != RET) run_thread_step(*t);
    EXPECT_EQ(render(t->accumulator), "i:8");  // result, loaded before RET
    run_thread_step(*t);
    EXPECT_EQ(t->parameter_depth, 2);
    EXPECT_EQ(t->call_depth, 0);
    EXPECT_EQ(render(t->parameter_stack[0]), "i:11");
    run_thread(*t, 100);
    EXPECT_FALSE(t->active);
    EXPECT_TRUE(runner.errors().empty());
}

// A by-reference parameter bound to a caller's local writes the caller's slot, however many
// frames lie between; a nested function reaches the locals of its block also when it calls itself.
TEST(ScriptInterpreter, ReferencesAndNestedFrames) {
    ScriptRunner runner;
    runner.load(
        "var x, y, z, w;\n"
        "function setv(var target, value); begin target := value; end;\n"
        "function pass(var target); var pad; begin pad := 0; setv(target, 7); end;\n"
        "function outer; var a, mine; begin a := 1; setv(mine, 5); pass(a); result := [mine, a]; end;\n"
        "function count_up(var n); var i; begin for n in [3, 4] do i := n; end;\n"
        "starting\n"
        "var total, last;\n"
        "  function walk(n);\n"
        "  begin\n"
        "    total := total + n;\n"
        "    if n > 0 then walk(n - 1);\n"
        "  end;\n"
        "  function twin(n); begin last := n; if n > 0 then walk(n); end;\n"
        "begin\n"
        "  total := 0; walk(4); x := total;\n"
        "  total := 0; twin(3); y := [total, last];\n"
        "  z := outer;\n"
        "  count_up(w);\n"
        "end;");
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("x"), 10);
    EXPECT_EQ(runner.text("y"), "[6,3]");
    EXPECT_EQ(runner.text("z"), "[5,7]");
    EXPECT_EQ(runner.integer("w"), 4);
    EXPECT_TRUE(runner.errors().empty()) << runner.errors()[0];
}

// Frames beyond one level: a function nested two deep reads the frames of both enclosing
// functions while it recurses, and calls its own sibling and its parent's sibling.
TEST(ScriptInterpreter, NestedFramesBeyondOneLevel) {
    ScriptRunner runner;
    runner.load(
        "var r1, r2, r3;\n"
        "starting\n"
        "var top;\n"
        "  function side(x); begin result := x + top; end;\n"
        "  function outer(n);\n"
        "  var o;\n"
        "    function helper(k); begin result := k * 10 + o; end;\n"
        "    function inner(m);\n"
        "    var i;\n"
        "    begin\n"
        "      i := m;\n"
        "      if m > 0 then inner(m - 1);\n"
        "      top := top + i + o;\n"
        "      result := helper(m) + side(m);\n"
        "    end;\n"
        "  begin o := n; result := inner(2); r3 := o; end;\n"
        "begin top := 0; r1 := outer(5); r2 := top; end;");
    runner.run_ticks(1);
    EXPECT_TRUE(runner.errors().empty()) << runner.errors()[0];
    // inner(0): top 5, result 5 + 5; inner(1): top 11, 15 + 12; inner(2): top 18, 25 + 20.
    EXPECT_EQ(runner.integer("r1"), 45);
    EXPECT_EQ(runner.integer("r2"), 18);
    EXPECT_EQ(runner.integer("r3"), 5);
    EXPECT_EQ(ScriptRunner::thread_count(), 0);
}

// The run loop hands dead values on and shares list chains where single steps copy them, and it
// runs the frequent integer instructions inline: a table of programs (runtime errors, waits inside
// called functions, lists passed, stored, indexed and iterated, integer edge cases, a thread that
// the step budget ends) gives the same variables, errors and error positions both ways.
TEST(ScriptInterpreter, MovesGiveTheSameResults) {
    const char* const programs[] = {
        // Lists through arguments, results, stores, indexing and for-in.
        "var a, b, c, d, t;\n"
        "function pick(l, i); begin result := l[i]; end;\n"
        "function grow(var l, x); begin l := l ^ [x]; result := l; end;\n"
        "starting var u, e, k; begin\n"
        "  u := [[1, 'one'], [2, 'two'], [3, [4, 5]]];\n"
        "  a := pick(u, 3); b := [];\n"
        "  for e in u do b := grow(b, e[2]);\n"
        "  c := u; c := grow(c, 'x'); d := [u = c, u, a[2][1]];\n"
        "  for k := 1 to 3 do a := [a, k];\n"
        "  t := [[2, 'two'] in u, u[9], u < c, u[0], 'one' = u[1][2]];\n"
        "end;",
        // Runtime errors inside called functions, with lists on the stacks.
        "var a, b;\n"
        "function f(l, n); begin result := [l, n div 0, l[1] mod 0]; end;\n"
        "starting begin a := f(['s', 2], 7); b := a & 'x' & (1 / 0); end;",
        // Waits inside called functions: the thread resumes with its frames and lists.
        "var a, b, t;\n"
        "function slow(l); var k; begin Wait(2); k := l; result := k ^ [tick]; end;\n"
        "function outer(l); begin result := slow(l ^ ['o']); Wait(1); end;\n"
        "starting begin a := outer([1]); b := a; end;\n"
        "every 1 do begin t := t ^ [tick]; if tick < 6 then enable; end;",
        // Shared chains: copies of one list changed, iterated and indexed apart from each other.
        "var a, b, c, d, t;\n"
        "function add(var l, x); begin l := l ^ [x]; end;\n"
        "starting var u, v, w, e; begin\n"
        "  u := [[1, 2], 'x', [3, [4]]]; v := u; w := u;\n"
        "  v := v ^ [5]; add(w, [6]);\n"
        "  for e in w do a := a ^ [e];\n"
        "  c := u; for e in c do c := c ^ [e];\n"
        "  b := [u[3][2], v[1], w[4], a[3][2][1]];\n"
        "  d := [u, v, w, u = w, v = u, c];\n"
        "  t := [[1, 2] in u, [6] in w, u[3], v[4]];\n"
        "end;",
        // Integer work that the run loop does inline, beside the cases it leaves to the checked
        // path: wrapping, division by 0 and -1, mixed types, frames of enclosing functions, loop
        // variables in each kind of slot, and a thread that the step budget ends.
        "var a, b, c, d, t; export x;\n"
        "function fib(n); begin if n < 2 then result := n else result := fib(n - 1) + fib(n - 2); end;\n"
        "function outer(n); var s;\n"
        "  function inner(k); begin s := s + k * n; result := s mod 7; end;\n"
        "begin s := 0; result := 0; for x := n downto 1 do result := result + inner(x); end;\n"
        "starting var i, r; begin\n"
        "  a := [fib(12), outer(9), x];\n"
        "  r := 0; for i := 1 to 50 do r := (r * 31 + i) mod 1000003;\n"
        "  b := [r, 2147483647 + 1, (0 - 2147483647 - 1) div (0 - 1), (0 - 2147483647 - 1) mod (0 - 1),\n"
        "        7 mod (0 - 3), (0 - 7) div 2, -(0 - 2147483647 - 1), 46341 * 46341];\n"
        "  c := [1 < 2.5, 3 = 3.0, 'ab' < 'b', 2 <> 2, i div 0, 5 mod 0, 2.5 + 1, [1] < 2];\n"
        "  d := 0; for i := 10 downto 1 do d := d - i * i; for d := 1.5 to 3 do c := c ^ [d];\n"
        "end;\n"
        "every 1 do begin t := 0; while 1 do t := t + 1; end;",
        // The sequences the run loop does in one go, where one of their values is no integer or
        // the operator cannot take it: strings, reals and lists as operands, results and loop
        // limits, division by 0 and -1 from variables, comparisons feeding both kinds of jump.
        "var a, b, c, d, t;\n"
        "function part(x, y); var q; begin q := x div y; result := [q, x mod y, x - y, y * 2, x < y]; end;\n"
        "function same(v); var r; begin r := v; result := r; end;\n"
        "starting var s, r, i, l, e; begin\n"
        "  s := 'ab'; r := 2.5; i := 3; l := [1, 2];\n"
        "  a := [s + 1, s < 'b', r + i, i + r, i * r, i = r, i - l, l = l, r - 1, s mod 2, i < s];\n"
        "  b := [part(7, 0), part(7, 0 - 1), part(0 - 2147483647 - 1, 0 - 1), part(9, 4), part(r, 2), part(2, r)];\n"
        "  c := [same(l), same(s), same(r), same(i), same(same(l))];\n"
        "  d := 0; for i := 1 to 5 do if i < r then d := d + i else d := d - i;\n"
        "  for e := r to 5 do if not (e >= i) then d := d * 10 + e;\n"
        "  t := [i < 2, 2 < i, i <> 3, i >= i, i <= 2, 0 - i > 0 - 9, d];\n"
        "end;",
        // Loop variables of for-in in each kind of slot (a by-reference parameter, a variable of
        // the enclosing function, an exported one), items of each kind read in place (strings,
        // lists, past the end), and lists compared and searched right after their load.
        "var a, b, c, d, t; export x;\n"
        "function each(l, var into); begin result := 0; for into in l do result := result + 1; end;\n"
        "function outer(l); var s, e;\n"
        "  function inner; begin for e in l do s := s ^ [e[1]]; end;\n"
        "begin s := []; inner; result := [s, e]; end;\n"
        "starting var u, v, e, n; begin\n"
        "  u := ['ab', ['c', 'd'], 3, [[4]]]; v := u;\n"
        "  a := [each(u, n), n, each(v, e), e];\n"
        "  for x in u do b := b ^ [x[1], x[2], x[9]];\n"
        "  c := outer(u);\n"
        "  d := [u[1] in u, 3 in u, e < u, v = u, u[1] & 'x', x];\n"
        "  for e in u do v := v ^ [e]; t := [v, u, u[2][2], u[4][1][1]];\n"
        "end;",
    };
    struct Outcome {
        std::vector<std::string> variables;
        std::vector<std::string> errors;
    };
    const int64_t saved_budget = zuve_thread_step_budget;
    zuve_thread_step_budget = 300'000;
    auto run = [](const char* program, bool moves) {
        zuve_moves_enabled = moves;
        ScriptRunner runner;
        runner.load(program);
        runner.run_ticks(8);
        Outcome out;
        for (const char* name : {"a", "b", "c", "d", "t"}) {
            try {
                out.variables.push_back(render(runner.variable(name)));
            } catch (const Exception&) {
                out.variables.emplace_back("-");
            }
        }
        out.errors = runner.errors();
        zuve_moves_enabled = true;
        return out;
    };
    for (const char* program : programs) {
        SCOPED_TRACE(program);
        const Outcome with = run(program, true);
        const Outcome without = run(program, false);
        EXPECT_EQ(with.variables, without.variables);
        EXPECT_EQ(with.errors, without.errors);
    }
    // The programs above do what they say.
    const Outcome first = run(programs[0], true);
    EXPECT_EQ(first.variables[1], "l:[one,two,[4,5]]");
    EXPECT_EQ(first.variables[3], "l:[0,[[1,one],[2,two],[3,[4,5]]],4]");
    EXPECT_EQ(first.variables[0], "l:[[[[3,[4,5]],1],2],3]");
    EXPECT_EQ(first.variables[4], "l:[1,0,1,[1,one],1]");
    const Outcome waits = run(programs[2], true);
    EXPECT_EQ(waits.variables[0], "l:[1,o,2]");  // Wait(2) from tick 0 resumes at tick 2
    EXPECT_TRUE(waits.errors.empty()) << waits.errors[0];
    EXPECT_EQ(run(programs[1], true).errors.size(), 3u);
    const Outcome shared = run(programs[3], true);
    EXPECT_TRUE(shared.errors.empty()) << shared.errors[0];
    const std::vector<std::string> shared_expected = {
        "l:[[1,2],x,[3,[4]],[6]]",
        "l:[[4],[1,2],[6],4]",
        "l:[[1,2],x,[3,[4]],[1,2],x,[3,[4]]]",
        "l:[[[1,2],x,[3,[4]]],[[1,2],x,[3,[4]],5],[[1,2],x,[3,[4]],[6]],0,0,[[1,2],x,[3,[4]],[1,2],x,[3,[4]]]]",
        "l:[1,1,[3,[4]],5]",
    };
    EXPECT_EQ(shared.variables, shared_expected);
    const Outcome integers = run(programs[4], true);
    const std::vector<std::string> integers_expected = {
        "l:[144,31,0]",
        "l:[347011,-2147483648,-2147483648,0,1,-3,-2147483648,-2147479015]",
        "l:[1,1,1,0,0,0,3.5,1,2,3]",
        "i:4",
        "i:29999",
    };
    EXPECT_EQ(integers.variables, integers_expected);
    ASSERT_EQ(integers.errors.size(), 3u);
    EXPECT_NE(integers.errors[2].find("thread ran too long without waiting, thread ended"), std::string::npos);
    zuve_thread_step_budget = saved_budget;
}

// The run loop does some instruction sequences in one go (a push, a load and an operator, also
// behind a load and its push; a comparison or a for step and its conditional jump; an address and
// its push; a load or a number and its push for a call; a load and the return after it; a store
// and the jump after it; a list appended to the variable it is stored in) only where the step
// budget lets every one of them run: a thread that the budget ends stops at the same instruction
// both ways, whichever step of the loop the budget runs out on.
TEST(ScriptInterpreter, StepBudgetEndsAtTheSameInstruction) {
    const int64_t saved_budget = zuve_thread_step_budget;
    const char* const program =
        "var t, u;\n"
        "function f(a, b); begin result := a - b; end;\n"
        "every 1 do var k, m, j; begin k := 0; m := 3;\n"
        "  while k >= 0 do begin k := k + 1; for j := 1 to 2 do m := f(m, j) + 1;\n"
        "    if m < k then u := k - m; t := k; end; end;";
    // List work counts against the budget too, and copies count more than shared chains, so here
    // the run loop is checked on its own: the list is never found without its last append.
    const char* const appends =
        "var t, g;\n"
        "every 1 do var k; begin k := 0; while k >= 0 do begin k := k + 1; g := g ^ [k]; t := k; end; end;";
    for (int64_t budget = 200; budget < 280; ++budget) {
        std::vector<std::string> outcomes[2];
        for (const bool fast : {false, true}) {
            zuve_moves_enabled = fast;
            zuve_thread_step_budget = budget;
            ScriptRunner runner;
            runner.load(program);
            runner.run_ticks(2);
            std::vector<std::string>& out = outcomes[fast];
            out = runner.errors();
            out.push_back(render(runner.variable("t")));
            out.push_back(render(runner.variable("u")));
        }
        EXPECT_EQ(outcomes[0], outcomes[1]) << "budget " << budget;
        EXPECT_EQ(outcomes[1].size(), 3u) << "budget " << budget;
        zuve_moves_enabled = true;
        ScriptRunner runner;
        runner.load(appends);
        runner.run_ticks(2);
        const int32_t t = runner.integer("t");
        const tzuvevalue& g = runner.variable("g");
        ASSERT_EQ(g.type, zuve_list) << "budget " << budget;
        EXPECT_TRUE(g.word == t || g.word == t + 1) << "budget " << budget << ": " << render(g) << " after " << t;
    }
    zuve_moves_enabled = true;
    zuve_thread_step_budget = saved_budget;
}

// The run loop does the list instructions (an item read in place, for-in, a list built item by
// item, a store or an argument that hands its list on, a return that releases lists) itself, and
// counts steps and value work as the checked path counts them: a thread that a budget ends has
// as many slices (pinned here) whatever part of the loop runs each instruction, and ends with the
// values single steps give.
TEST(ScriptInterpreter, ListWorkCountsTheSameSteps) {
    const char* const program =
        "var checksum, g, a; export x;\n"
        "function first(l); begin result := l[1]; end;\n"
        "function keep(l); var k; begin k := l; result := [k, l[2], l[7]]; end;\n"
        "function grow(var l, v); begin l := l ^ [v]; result := l; end;\n"
        "function walk(l); var e, s; begin s := []; for e in l do s := s ^ [e]; result := s; end;\n"
        "starting var u, v, e, k, s, w; begin\n"
        "  u := [[1, 'one'], [2, 'two'], [3, [4, 5]], 'str', 7];\n"
        "  v := u;\n"
        "  for e in v do v := v ^ [e];\n"
        "  for g in u do w := w ^ [g[2]];\n"
        "  for e in u do a := a ^ [e[1], e];\n"
        "  for x in [] do w := 0;\n"
        "  s := '';\n"
        "  for k := 1 to 10 do begin w := walk(u); s := s & first(w[1 + k mod 5]); e := keep(w); end;\n"
        "  grow(w, [u]);\n"
        "  checksum := [u, v, w, e, s, g, x, a, u[9], u[4] = 'str', [2, 'two'] in u];\n"
        "end;";
    // Runs the starting block in slices of `budget` steps; returns the number of slices.
    auto run = [&](int64_t budget, bool fast, std::string& checksum) {
        zuve_moves_enabled = fast;
        ScriptRunner runner;
        runner.load(program);
        tzuvethread* t = new_zuve_thread();
        start_zuve_thread(*t, *zuve_starting_block);
        int32_t slices = 0;
        while (t->active && t->wait_kind == 0 && slices < 100000) {
            run_thread(*t, budget);
            ++slices;
        }
        free_finished_threads();
        checksum = runner.text("checksum");
        EXPECT_TRUE(runner.errors().empty()) << runner.errors()[0];
        zuve_moves_enabled = true;
        return slices;
    };
    std::string single_steps;
    run(INT64_MAX, false, single_steps);
    EXPECT_EQ(single_steps,
              "[[[1,one],[2,two],[3,[4,5]],str,7],[[1,one],[2,two],[3,[4,5]],str,7,[1,one],[2,two],[3,[4,5]],str,7],"
              "[[1,one],[2,two],[3,[4,5]],str,7,[[[1,one],[2,two],[3,[4,5]],str,7]]],[[[1,one],[2,two],[3,[4,5]],str,7],"
              "[2,two],0],23str7123str71,7,,[1,[1,one],2,[2,two],3,[3,[4,5]],str,str,7,7],0,1,1]");
    const std::pair<int64_t, int32_t> slices[] = {{1, 1913}, {2, 984}, {3, 664}, {5, 399}, {7, 290},
                                                  {13, 160}, {64, 36}, {1000, 3}, {INT64_MAX, 1}};
    for (const auto& [budget, expected] : slices) {
        std::string checksum;
        EXPECT_EQ(run(budget, true, checksum), expected) << "budget " << budget;
        EXPECT_EQ(checksum, single_steps) << "budget " << budget;
    }
}

// The fuzz targets' seed scripts, which reach every part of the interpreter, run as their target
// runs them: the same runtime errors (with their positions), threads and variables whether the
// run loop takes its fast form or not.
TEST(ScriptInterpreter, SeedScriptsGiveTheSameResultsBothWays) {
    const std::filesystem::path corpus =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "fuzz" / "corpus" / "script_run";
    const int64_t saved_budget = zuve_thread_step_budget;
    zuve_thread_step_budget = 5000;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<std::string> outcomes[2];
        for (const bool fast : {false, true}) {
            zuve_moves_enabled = fast;
            init_random_streams(1);  // Rand draws the same numbers both ways
            ScriptRunner runner;
            try {
                runner.compile(fuzz::split_script_modules(source));
                runner.prepare();
            } catch (const Exception& e) {
                outcomes[fast].push_back(e.what());
                continue;
            }
            runner.run_ticks(3);
            raise_event(1 + static_cast<int32_t>(source.size() % 62), {1, -2, 3, 40000});
            runner.run_ticks(3);
            std::vector<std::string>& out = outcomes[fast];
            out = runner.errors();
            out.push_back("threads " + std::to_string(ScriptRunner::thread_count()));
            for (const auto* area : {&zuve_variable_areas.global, &zuve_variable_areas.exported, &zuve_variable_areas.local})
                for (const tzuvevalue& v : *area) out.push_back(render(v));
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
        ++files;
    }
    EXPECT_GT(files, 0);
    zuve_moves_enabled = true;
    zuve_thread_step_budget = saved_budget;
}

// A list nested once more per loop pass: no machine stack per level (the thread runs on a
// 256 KB stack). Copied item by item, the copies count against the step budget, which ends the
// thread; the run loop shares the chains instead and the loop finishes, with the nesting intact.
TEST(ScriptInterpreter, DeeplyNestedListScript) {
    const int64_t saved_budget = zuve_thread_step_budget;
    zuve_thread_step_budget = 8'000'000;
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "shared chains" : "item copies");
        zuve_moves_enabled = fast;
        test::run_on_small_stack([fast] {
            ScriptRunner runner;
            runner.load("var n; starting var l, m, i; begin l := []; for i := 1 to 200000 do l := [l];\n"
                        "  m := l; n := 0; while m <> [] do begin m := m[1]; n := n + 1; end; end;");
            runner.run_ticks(1);
            EXPECT_EQ(contains(runner.errors(), "thread ran too long without waiting, thread ended"), !fast);
            if (fast) {
                EXPECT_EQ(runner.integer("n"), 200000);
            }
            EXPECT_EQ(ScriptRunner::thread_count(), 0);
        });
    }
    zuve_moves_enabled = true;
    zuve_thread_step_budget = saved_budget;
}

// The string operator ends the thread when the text would pass the longest string.
TEST(ScriptInterpreter, StringOperatorLengthLimit) {
    const size_t saved = zuve_string_limit;
    zuve_string_limit = 6;
    ScriptRunner runner;
    runner.load("var x, y; starting begin x := 'abc' & 'def'; y := 1; x := x & 'g'; y := 2; end;");
    runner.run_ticks(1);
    zuve_string_limit = saved;
    EXPECT_EQ(runner.text("x"), "abcdef");
    EXPECT_EQ(runner.integer("y"), 1);
    ASSERT_EQ(runner.errors().size(), 1u);
    EXPECT_NE(runner.errors()[0].find(": string too long, thread ended!"), std::string::npos) << runner.errors()[0];
}

TEST(ScriptInterpreter, ProgramsComputeKnownResults) {
    ScriptRunner runner;
    runner.load(R"(
var fib20, fact10, primes, sorted, joined, gcd, collatz, ackermann;

function fib(n);
begin
  if n < 2 then result := n else result := fib(n - 1) + fib(n - 2);
end;

function fact(n);
begin
  result := 1;
  while n > 1 do begin result := result * n; n := n - 1; end;
end;

function sieve(limit);
var flags, i, j, sum;
begin
  flags := [];
  for i := 1 to limit do flags := flags ^ [1];
  sum := 0;
  for i := 2 to limit do
    if flags[i] then
    begin
      sum := sum + i;
      j := i * i;
      while j <= limit do begin flags := Replace(flags, j, 0); j := j + i; end;
    end;
  result := sum;
end;

function qsort(l);
var pivot, less, more, e, first;
begin
  if l = 0 then begin result := []; exit; end;
  pivot := l[1];
  less := []; more := [];
  first := true;
  for e in l do
  begin
    if first then first := false
    else if e < pivot then less := less ^ [e] else more := more ^ [e];
  end;
  result := qsort(less) ^ [pivot] ^ qsort(more);
end;

function euclid(a, b);
begin
  repeat result := a; a := b; b := result mod b; until b = 0;
  result := a;
end;

function steps(n);
begin
  result := 0;
  while n <> 1 do
  begin
    case n mod 2 of
      0: n := n div 2;
    else n := 3 * n + 1;
    end;
    result := result + 1;
  end;
end;

function ack(m, n);
begin
  if m = 0 then result := n + 1
  else if n = 0 then result := ack(m - 1, 1)
  else result := ack(m - 1, ack(m, n - 1));
end;

starting
var i;
begin
  fib20 := fib(20);
  fact10 := fact(10);
  primes := sieve(500);
  sorted := qsort([5, 3, 9, 1, 5, 0, -2, 8]);
  joined := '';
  for i := 1 to 5 do joined := joined & i & ',';
  gcd := euclid(1071, 462);
  collatz := steps(27);
  ackermann := ack(2, 3);
end;
)");
    runner.run_ticks(1);
    EXPECT_TRUE(runner.errors().empty()) << runner.errors()[0];
    EXPECT_EQ(runner.integer("fib20"), 6765);
    EXPECT_EQ(runner.integer("fact10"), 3628800);
    EXPECT_EQ(runner.integer("primes"), 21536);
    EXPECT_EQ(runner.text("sorted"), "[-2,0,1,3,5,5,8,9]");
    EXPECT_EQ(runner.text("joined"), "1,2,3,4,5,");
    EXPECT_EQ(runner.integer("gcd"), 21);
    EXPECT_EQ(runner.integer("collatz"), 111);
    EXPECT_EQ(runner.integer("ackermann"), 9);
}

// Violations of the machine's limits end the thread with a runtime error; other threads go on.
TEST(ScriptInterpreter, LimitViolationsEndTheThread) {
    {
        ScriptRunner runner;
        runner.load(
            "var after;\n"
            "function deep(n); begin result := deep(n + 1); end;\n"
            "starting begin deep(1); after := 1; end;\n"
            "every 1 do after := 2;");
        runner.run_ticks(2);
        EXPECT_TRUE(contains(runner.errors(), "call stack overflow, thread ended"));
        EXPECT_EQ(runner.integer("after"), 2);  // the trigger of tick 1 ran
        EXPECT_EQ(ScriptRunner::thread_count(), 0);
    }
    {
        ScriptRunner runner;
        std::string big = "var x; starting begin x := [";
        for (int k = 0; k < 3000; ++k) big += "1,";
        runner.load(big + "]; end;");
        runner.run_ticks(1);
        EXPECT_TRUE(contains(runner.errors(), "expression stack overflow, thread ended"));
    }
    struct RawCase {
        const char* what;
        std::vector<int32_t> code;
        const char* error;
    };
    const RawCase cases[] = {
        {"jump outside the code", {GO, 99999}, "code position out of range, thread ended"},
        {"running off the end", {LD_INT, 1}, "code position out of range, thread ended"},
        {"operands past the end", {LD_INT}, "instruction runs past the end of the code, thread ended"},
        {"global slot out of range", {LD_GLOB, 3, 0, 0, END}, "variable index out of range, thread ended"},
        {"frame slot out of range", {LD_VAR, 0, 1, 0, END}, "variable index out of range, thread ended"},
        {"frame distance of a reference", {LD_ADDR_VAR, 200, 1, 0, END}, "frame distance out of range, thread ended"},
        {"string number", {LD_STRING, 5, END}, "string number out of range, thread ended"},
        {"pop of an empty stack", {POP, END}, "expression stack underflow, thread ended"},
        {"built-in without its arguments", {CALL_VT, 12, 0, 0, END}, "parameter stack underflow, thread ended"},
        {"return without a call", {RET}, "call stack underflow, thread ended"},
        {"call with more arguments than pushed", {CALL, 0, 0, 3}, "parameter stack underflow, thread ended"},
        {"store through a dead frame slot", {LD_ADDR_VAR, 0, 4, 0, PUSH, LD_INT, 1, ST_TO_ADDR, END}, "reference out of range, thread ended"},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptRunner runner;
        runner.load("var a, b; starting begin end;");
        std::copy(c.code.begin(), c.code.end(), zuve_code.begin());
        zuve_code_count = static_cast<int32_t>(c.code.size());
        tzuvethread* t = new_zuve_thread();
        reset_zuve_thread(*t);
        t->active = 1;
        run_thread(*t, 100);
        EXPECT_FALSE(t->active);
        EXPECT_TRUE(contains(runner.errors(), c.error)) << (runner.errors().empty() ? "" : runner.errors()[0]);
    }
}

// A built-in that fails raises its message again with its name; other exceptions pass unchanged.
TEST(ScriptInterpreter, FailingBuiltinsAreNamed) {
    ScriptRunner runner;
    runner.load("var x; starting begin x := Rand(1, 2); end;");
    tzuvebuiltin saved = zuve_builtin_bodies()[12];
    zuve_builtin_bodies()[12] = [](tzuvevalue&, const ZuveArguments&) { throw Exception("Mc error!"); };
    try {
        runner.run_ticks(1);
        ADD_FAILURE() << "no exception";
    } catch (const EZuveFunctionError& e) {
        EXPECT_STREQ(e.what(), "ZUVE function \"Rand\" : Mc error!");
    }
    zuve_builtin_bodies()[12] = saved;
}

// The run loop decodes the code array once and runs from what it decoded: words changed in place
// afterwards, with the count the same and without a new check of the code, are run as they now
// stand, both ways alike, whether they change an operator, an operand that a sequence done in one
// go depends on, or a jump target into the middle of an instruction.
TEST(ScriptInterpreter, CodeChangedInPlaceRunsAsItNowStands) {
    struct Step {
        const char* what;
        int32_t position;
        int32_t word;
        const char* acc;
        const char* error;
    };
    const int32_t code[] = {LD_INT, 7, PUSH, LD_INT, 3, PLUS, GO, 9, NOP, END};
    const Step steps[] = {
        {"as loaded", -1, 0, "i:10", ""},
        {"another operator", 5, MUL, "i:21", ""},
        {"division by the number loaded", 5, DIV, "i:2", ""},
        {"the number loaded made 0", 4, 0, "i:0", "division by zero (div), result counts as 0"},
        {"a jump into an operand", 7, 4, "i:0", "unknown instruction code 0, instruction ignored"},
        {"no jump any more", 6, NOP2, "i:0", "division by zero (div), result counts as 0"},
    };
    std::vector<int32_t> current(std::begin(code), std::end(code));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.position >= 0) current[static_cast<size_t>(step.position)] = step.word;
        std::string outcomes[2];
        for (const bool fast : {true, false}) {
            zuve_moves_enabled = fast;
            ScriptRunner runner;
            runner.load("var a; starting begin end;");
            std::copy(std::begin(code), std::end(code), zuve_code.begin());
            zuve_code_count = static_cast<int32_t>(std::size(code));
            // A first run decodes the code as loaded, then the words change in place.
            tzuvethread* first = new_zuve_thread();
            reset_zuve_thread(*first);
            first->active = 1;
            run_thread(*first, 1000);
            std::copy(current.begin(), current.end(), zuve_code.begin());
            runner.clear_errors();
            tzuvethread* t = new_zuve_thread();
            reset_zuve_thread(*t);
            t->active = 1;
            run_thread(*t, 1000);
            EXPECT_FALSE(t->active);
            outcomes[fast] = render(t->accumulator);
            for (const std::string& e : runner.errors()) outcomes[fast] += "; " + e;
            if (fast) {
                EXPECT_EQ(render(t->accumulator), step.acc);
                if (*step.error)
                    EXPECT_TRUE(contains(runner.errors(), step.error)) << outcomes[fast];
                else
                    EXPECT_TRUE(runner.errors().empty()) << outcomes[fast];
            }
        }
        EXPECT_EQ(outcomes[true], outcomes[false]);
    }
    zuve_moves_enabled = true;
    zuve_code_count = 0;
}

// The check of linked code: instruction codes, operands inside the code, jump and call targets
// at instruction starts; the starts found answer for restored code positions.
TEST(ScriptInterpreter, CodeVerification) {
    struct Case {
        const char* what;
        std::vector<int32_t> code;
        std::string problem;
    };
    const Case cases[] = {
        {"sound", {LD_INT, 1, IFFALSE, 8, CALL, 9, 0, 0, NOP, GO, 0}, ""},
        {"empty code", {}, ""},
        {"no instruction code", {LD_INT, 1, 0, END}, "no instruction code 0 at 2"},
        {"code 82", {82}, "no instruction code 82 at 0"},
        {"operands past the end", {END, LD_VAR, 0, 1}, "LD_VAR at 1 runs past the end of the code"},
        {"jump inside an instruction", {GO, 3, LD_INT, 5, END}, "GO at 0 to 3, which starts no instruction"},
        {"jump past the end", {IFTRUE, 3, END}, "IFTRUE at 0 to 3, which starts no instruction"},
        {"negative jump", {IFFALSE, -2, END}, "IFFALSE at 0 to -2, which starts no instruction"},
        {"call into operands", {CALL, 2, 0, 0, END}, "CALL at 0 to 2, which starts no instruction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::copy(c.code.begin(), c.code.end(), zuve_code.begin());
        zuve_code_count = static_cast<int32_t>(c.code.size());
        EXPECT_EQ(verify_zuve_code(), c.problem);
        EXPECT_EQ(zuve_code_problem(), c.problem);
    }
    const int32_t code[] = {LD_INT, 1, PUSH, LD_VAR, 0, 1, 0, END};
    std::copy(std::begin(code), std::end(code), zuve_code.begin());
    zuve_code_count = 8;
    ASSERT_EQ(verify_zuve_code(), "");
    std::vector<int32_t> starts;
    for (int32_t p = -1; p <= 9; ++p)
        if (zuve_instruction_start(p)) starts.push_back(p);
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 2, 3, 7}));
    zuve_code_count = 0;
    verify_zuve_code();
}

TEST(ScriptInterpreter, CodeFingerprint) {
    ScriptRunner runner;
    const int32_t code[] = {LD_INT, 5, PUSH, END};
    std::copy(std::begin(code), std::end(code), zuve_code.begin());
    zuve_code_count = 4;
    const ZuveFingerprint words = code_fingerprint(ZuveFingerprintMode::words);
    EXPECT_EQ(words.count, 4);
    EXPECT_EQ(words.sum, LD_INT + 5 + PUSH + END);
    EXPECT_EQ(words.weighted, LD_INT * 1 + 5 * 2 + PUSH * 3 + END * 4);
    const ZuveFingerprint instructions = code_fingerprint(ZuveFingerprintMode::instructions);
    EXPECT_EQ(instructions.count, 3);
    EXPECT_EQ(instructions.sum, LD_INT + PUSH + END);
    EXPECT_EQ(instructions.weighted, LD_INT * 1 + PUSH * 3 + END * 4);
    zuve_code_count = 0;
}

}  // namespace
}  // namespace vnta
