// The editor's build of the script runtime: the code position and breakpoint tables, the
// compiler's and the run preparation's checks, the lexer going on after lexical errors and its
// progress, threads named by serial, and the step budget of the editor's runner. The runner's
// breakpoints and the Trace step, which need the built-ins, are tested in tests/script.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/debug_build.hpp"
#include "script/script_runner.hpp"
#include "zuve/code_cache.hpp"
#include "zuve/compiler.hpp"
#include "zuve/event_table.hpp"
#include "zuve/identifiers.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/lexer.hpp"
#include "zuve/script_debug.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {
namespace {

using test::DebugBuild;

// The code index of the operand word of the first "LD_INT value" at or after `from`; -1 when none.
int32_t find_ld_int(int32_t value, int32_t from = 0) {
    for (int32_t p = from; p + 1 < zuve_code_count; ++p)
        if (std::as_const(zuve_code)[static_cast<size_t>(p)] == zuve_op::LD_INT &&
            std::as_const(zuve_code)[static_cast<size_t>(p + 1)] == value)
            return p + 1;
    return -1;
}

int32_t handler_position(int32_t event) { return zuve_triggers[static_cast<size_t>(event)]->code_position; }

TEST(ScriptDebug, EveryEmittedWordKeepsItsModuleAndLine) {
    {
        // The game keeps no positions.
        ScriptRunner runner;
        runner.compile("var a;\nstarting a := 777;\n");
        EXPECT_TRUE(zuve_source_line.empty());
        EXPECT_EQ(source_line_at(find_ld_int(777)), 0);
    }
    DebugBuild debug;
    ScriptRunner runner;
    runner.compile({{"first", "var a;\nstarting begin a := 777; a := 0; end;\n"},
                    {"second", "var b;\n\nevery 1 do begin b := 4242; b := 0; end;\n"}});
    const int32_t in_first = find_ld_int(777);
    const int32_t in_second = find_ld_int(4242);
    ASSERT_GE(in_first, 0);
    ASSERT_GE(in_second, 0);
    EXPECT_EQ(source_index_at(in_first), 0);
    EXPECT_EQ(source_line_at(in_first), 2);
    EXPECT_EQ(source_index_at(in_second), 1);
    EXPECT_EQ(source_line_at(in_second), 3);
    // Every word of the code has a line; none past its end.
    for (int32_t p = 0; p < zuve_code_count; ++p) ASSERT_NE(source_line_at(p), 0) << p;
    EXPECT_EQ(source_line_at(zuve_code_count), 0);

    // A new compile starts from empty tables, breakpoints included.
    zuve_breakpoints[static_cast<size_t>(in_first)] = zuve_mark_breakpoint;
    runner.compile("var c;\n");
    EXPECT_EQ(source_line_at(in_second), 0);
    EXPECT_EQ(breakpoint_at(in_first), 0);
}

// A table written by hand: module 0 lines 3, 3, module 1 line 4, a word never emitted, module 0
// lines 7, 7, 9.
void fake_positions() {
    const struct {
        uint8_t module;
        int32_t line;
    } words[] = {{0, 3}, {0, 3}, {1, 4}, {0, 0}, {0, 7}, {0, 7}, {0, 9}};
    clear_code_positions();
    zuve_code_count = 0;
    for (const auto& w : words) {
        zuve_source_index[static_cast<size_t>(zuve_code_count)] = w.module;
        zuve_source_line[static_cast<size_t>(zuve_code_count)] = w.line;
        ++zuve_code_count;
    }
}

TEST(ScriptDebug, MarkCodeStopFindsTheFirstWordOfALineWithCode) {
    DebugBuild debug;
    const struct {
        int32_t module, line;
        int32_t marked;  // -1 none
    } cases[] = {
        {0, 1, 0},   // before the first line with code: its first word
        {0, 3, 0},
        {0, 4, 4},   // a line without code of module 0: the next line that has code
        {0, 8, 6},
        {0, 10, -1}, // past the last line: nothing
        {1, 1, 2},   // the module must match
        {1, 5, -1},
        {2, 1, -1},
    };
    for (const auto& c : cases) {
        fake_positions();
        mark_code_stop(c.module, c.line, zuve_mark_temporary);
        for (int32_t p = 0; p < zuve_code_count; ++p)
            EXPECT_EQ(breakpoint_at(p), p == c.marked ? zuve_mark_temporary : 0)
                << "module " << c.module << " line " << c.line << " word " << p;
    }
    // Words past the code length are not searched.
    fake_positions();
    zuve_code_count = 4;
    mark_code_stop(0, 5, zuve_mark_breakpoint);
    EXPECT_EQ(breakpoint_at(4), 0);
    zuve_code_count = 0;
}

TEST(ScriptDebug, ALoadedCodeClearsThePositionsAndBreakpoints) {
    std::string other;
    {
        ScriptRunner runner;
        runner.compile("var z;\nstarting z := 5;\n");
        other = code_bin_data();
    }
    DebugBuild debug;
    ScriptRunner runner;
    runner.compile("var a;\n\n\nstarting begin a := 777; a := 1; end;\n");
    const int32_t p = find_ld_int(777);
    zuve_breakpoints[static_cast<size_t>(p)] = zuve_mark_breakpoint;
    load_code_bin_data(other);
    for (int32_t q = 0; q < zuve_code_capacity; ++q) {
        ASSERT_EQ(source_line_at(q), 0) << q;
        ASSERT_EQ(breakpoint_at(q), 0) << q;
        ASSERT_EQ(source_index_at(q), 0) << q;
    }
}

TEST(ScriptDebug, TheEditorsChecksBeforeACompileAndARun) {
    DebugBuild debug;
    ScriptRunner runner;
    const struct {
        const char* what;
        void (*leave)();
    } left_over[] = {
        {"InitCompiler: labels not destroyed!", [] { new_label(); }},
        {"InitCompiler: usings not destroyed!", [] { add_ident_use(module_scope, "x", use_value, 1); }},
        {"InitCompiler: strlst not destroyed!", [] { add_pool_string("s"); }},
    };
    for (const auto& c : left_over) {
        create_fixed_scopes();
        c.leave();
        try {
            reset_compiler();
            ADD_FAILURE() << c.what;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.what);
        }
        free_compile_data();
        reset_compiler();
    }

    const struct {
        const char* what;
        void (*leave)();
    } run_left_over[] = {
        {"PrepareToRun: threads not destroyed", [] { new_zuve_thread(); }},
        {"PrepareToRun: global variables not destroyed", [] { allocate_variable_areas(1, 0, 0); }},
        {"PrepareToRun: export variables not destroyed", [] { allocate_variable_areas(0, 1, 0); }},
        {"PrepareToRun: local variables not destroyed", [] { allocate_variable_areas(0, 0, 1); }},
    };
    for (const auto& c : run_left_over) {
        runner.compile("var a;\n");
        c.leave();
        script_loaded = true;
        try {
            prepare_script_run();
            ADD_FAILURE() << c.what;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), c.what);
        }
        free_all_threads();
        free_variable_areas();
    }
    // Nothing left: the run is prepared.
    runner.compile("var a;\n");
    script_loaded = true;
    EXPECT_NO_THROW(prepare_script_run());
}

// The tokens the lexer gives for a text with lexical errors passed over, and the errors.
struct LexedText {
    std::vector<std::string> tokens;
    std::vector<std::string> errors;
    std::vector<int32_t> error_lines;
};

LexedText lex_going_on(const std::string& text) {
    LexedText out;
    zuve_lexer.module_number = 0;
    zuve_lexer.continue_after_lexical_errors = true;
    zuve_lexical_error_hook = [&out](const EZuveCompileError& e) {
        out.errors.push_back(e.what());
        out.error_lines.push_back(e.line);
    };
    zuve_lexer.open_zuve_text(text);
    for (int n = 0; n < 100 && zuve_lexer.token != ztok::end_of_file; ++n) {
        out.tokens.push_back(zuve_lexer.text);
        zuve_lexer.zuve_next_token();
    }
    zuve_lexer.close_zuve_source();
    zuve_lexer.continue_after_lexical_errors = false;
    zuve_lexical_error_hook = nullptr;
    return out;
}

TEST(ScriptDebug, TheLexerGoesOnAfterLexicalErrors) {
    zuve_module_lists.modules = {"+Main"};
    // After an error the token before is current again: a parser that asked for the next token
    // sees it twice.
    const struct {
        const char* text;
        std::vector<std::string> tokens;
        std::vector<std::string> errors;
    } cases[] = {
        {"a @ b", {"a", "a", "b"}, {"Compiling error at Main line 1: Character ignored '@'!"}},
        {"a\n\n#b", {"a", "a", "b"}, {"Compiling error at Main line 3: Character ignored '#'!"}},
        {"a 1$2$3", {"a", "a", "a", "3"}, {"Compiling error at Main line 1: Time constant error!", "Compiling error at Main line 1: Character ignored '$'!"}},
        {"a 'abc", {"a", "a"}, {"Compiling error at Main line 1: unterminated string!"}},
        // The first token has none before it: the lexer reads on.
        {"@@ x", {"x"}, {"Compiling error at Main line 1: Character ignored '@'!", "Compiling error at Main line 1: Character ignored '@'!"}},
    };
    for (const auto& c : cases) {
        const LexedText got = lex_going_on(c.text);
        EXPECT_EQ(got.tokens, c.tokens) << c.text;
        EXPECT_EQ(got.errors, c.errors) << c.text;
    }
    // A constant out of range stays fatal.
    zuve_lexer.continue_after_lexical_errors = true;
    zuve_lexer.open_zuve_text("a 99999999999");
    EXPECT_THROW(zuve_lexer.zuve_next_token(), EZuveCompileError);
    zuve_lexer.continue_after_lexical_errors = false;
    // Without the flag a lexical error ends the compile, naming its module and line.
    try {
        zuve_lexer.open_zuve_text("a\n@");
        zuve_lexer.zuve_next_token();
        ADD_FAILURE();
    } catch (const EZuveCompileError& e) {
        EXPECT_STREQ(e.what(), "Compiling error at Main line 2: Character ignored '@'!");
        EXPECT_EQ(e.module_number, 0);
        EXPECT_EQ(e.line, 2);
    }
    try {
        raise_link_error(0, 9, "undefined identifier 'q'");
        ADD_FAILURE();
    } catch (const EZuveLinkError& e) {
        EXPECT_EQ(e.module_number, 0);
        EXPECT_EQ(e.line, 9);
    }
    zuve_lexer.close_zuve_source();
    zuve_module_lists = {};
}

TEST(ScriptDebug, TheLexerReportsProgressEveryTenLines) {
    std::vector<int32_t> reported;
    zuve_lexer_progress_hook = [&reported](int32_t line) { reported.push_back(line); };
    std::string text;
    for (int i = 1; i <= 25; ++i) text += "x" + std::to_string(i) + "\n";
    for (int round = 0; round < 2; ++round) {  // opening a source starts again at line 0
        reported.clear();
        zuve_lexer.open_zuve_text(text);
        while (zuve_lexer.token != ztok::end_of_file) zuve_lexer.zuve_next_token();
        EXPECT_EQ(reported, (std::vector<int32_t>{10, 20}));
    }
    // A jump of many lines (a long comment) reports 10 lines a token.
    reported.clear();
    zuve_lexer.open_zuve_text("a\n{" + std::string(35, '\n') + "} b c d e");
    while (zuve_lexer.token != ztok::end_of_file) zuve_lexer.zuve_next_token();
    EXPECT_EQ(reported, (std::vector<int32_t>{10, 20, 30}));
    zuve_lexer.close_zuve_source();
    zuve_lexer_progress_hook = nullptr;
}

TEST(ScriptDebug, AReusedThreadRecordIsNoLongerTheBreakThread) {
    DebugBuild debug;
    ScriptRunner runner;
    runner.load("var a;\non UnitDestroyed(u) do a := u;\n");
    runner.run_ticks(1);
    zuve_breakpoints[static_cast<size_t>(handler_position(zuve_event::UnitDestroyed))] = zuve_mark_breakpoint;
    raise_event_1(zuve_event::UnitDestroyed, 1);
    tzuvethread* stopped = zuve_break_thread();
    ASSERT_NE(stopped, nullptr);
    zuve_displayed_serial = stopped->serial;
    // The thread ends without the runner (the script state is dropped); its record goes to a new
    // thread.
    stopped->active = 0;
    free_finished_threads();
    tzuvethread* reused = new_zuve_thread();
    ASSERT_EQ(reused, stopped);
    EXPECT_EQ(zuve_break_thread(), nullptr);
    EXPECT_EQ(zuve_displayed_thread(), nullptr);
    EXPECT_FALSE(script_stopped_at_break());
    EXPECT_NE(reused->serial, 0u);
}

TEST(ScriptDebug, ARunawayThreadStillEnds) {
    DebugBuild debug;
    ScriptRunner runner;
    const int64_t saved = zuve_thread_step_budget;
    zuve_thread_step_budget = 1000;
    runner.load("var a;\nstarting while true do a := a + 1;\n");
    runner.run_ticks(1);
    EXPECT_EQ(ScriptRunner::thread_count(), 0);
    ASSERT_EQ(runner.errors().size(), 1u);
    EXPECT_NE(runner.errors()[0].find("thread ran too long without waiting, thread ended!"), std::string::npos);
    zuve_thread_step_budget = saved;
}

}  // namespace
}  // namespace vnta
