// The editor's build of the script compiler and runtime as the editor installs it: the progress
// window's state, the compile driver behind the mission loader with its boxes and the script
// editor's jump, the runtime error boxes with their "ignore further" answers, and nothing of it
// in the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "editor/core/compile_progress_state.hpp"
#include "editor/core/editor_script_build.hpp"
#include "groups/group_attack.hpp"
#include "groups/group_skirmish.hpp"
#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "save/game_start.hpp"
#include "save/mission_loader.hpp"
#include "script/script_runner.hpp"
#include "base/data_files.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "world/mission_state.hpp"
#include "zuve/code_cache.hpp"
#include "zuve/compile_driver.hpp"
#include "zuve/lexer.hpp"
#include "zuve/script_debug.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {
namespace {

// Every box and query shown, as "caption|text|answers", with the answers the test gives.
class Boxes {
public:
    // Both hooks capture this, so the object has to stay where it is until its destructor takes
    // them out. Every box a test causes then lands in shown in the order it came up.
    Boxes() {
        platform::set_message_box_hook([this](std::u16string_view text, std::u16string_view caption, platform::BoxKind kind) {
            shown.push_back(utf8(caption) + "|" + utf8(text) + (kind == platform::BoxKind::error ? "|error" : "|other"));
        });
        // The default answer the caller passes is ignored. A test that queues nothing gets index
        // 0, the first answer.
        platform::set_query_hook([this](std::u16string_view text, std::u16string_view caption,
                                        const std::vector<std::u16string>& answers, int) {
            std::string line = utf8(caption) + "|" + utf8(text) + "|";
            for (size_t k = 0; k < answers.size(); ++k) line += (k ? "," : "") + utf8(answers[k]);
            shown.push_back(line);
            // Answers are used up from the front. After answer({1, 0}) the first query gets 1, the
            // second 0, and any later one 0 again because the queue is empty.
            const int answer = answers_.empty() ? 0 : answers_.front();
            if (!answers_.empty()) answers_.erase(answers_.begin());
            return answer;
        });
    }
    // The hooks are set to null, not back to what was there before, so two Boxes must not be alive
    // at the same time.
    ~Boxes() {
        platform::set_message_box_hook(nullptr);
        platform::set_query_hook(nullptr);
    }
    // Replaces the whole queue, so answers left over from an earlier step are dropped.
    void answer(std::vector<int> answers) { answers_ = std::move(answers); }
    std::vector<std::string> shown;

private:
    static std::string utf8(std::u16string_view s) { return platform::utf16_to_utf8(s); }
    std::vector<int> answers_;
};

// The editor's build for one test.
class EditorBuild {
public:
    // Installing and clearing are tied to the scope, so a failed ASSERT that leaves the test early
    // still clears the build. A progress object passed in is declared before the build in these
    // tests and so outlives it.
    explicit EditorBuild(ZuveCompileProgress* progress = nullptr) { install_editor_script_build(progress); }
    ~EditorBuild() { clear_editor_script_build(); }
    EditorBuild(const EditorBuild&) = delete;
    EditorBuild& operator=(const EditorBuild&) = delete;
};

TEST(CompileProgressState, CountersBarPagesAndCancel) {
    // Each number is padded on the left to five places: 10 becomes three blanks and "10". A longer
    // number such as 123456 is not cut, it only widens the text.
    EXPECT_EQ(progress_counter_text(10, 120), "   10/  120");
    EXPECT_EQ(progress_counter_text(0, 5), "    0/    5");
    EXPECT_EQ(progress_counter_text(123456, 7), "123456/    7");
    // Lines are counted by line feeds, as the lexer counts them: a carriage return alone is none.
    EXPECT_EQ(count_source_lines("a\nb\n"), 2);
    EXPECT_EQ(count_source_lines("a\r\nb\r\n"), 2);
    EXPECT_EQ(count_source_lines("a\rb\r"), 0);
    EXPECT_EQ(count_source_lines(""), 0);

    test::TempDir dir;
    // Only line feeds, so the files have exactly 10 and 110 lines and the bar's maximum becomes
    // their sum, 120.
    const auto ten = dir.write("ten.src", std::string(10, '\n'));
    const auto hundred = dir.write("hundred.src", std::string(110, '\n'));
    TFProgressState p;
    p.Start();
    EXPECT_TRUE(p.visible());
    EXPECT_EQ(p.page(), TFProgressState::Page::compile);
    p.AddModule("first", ten);
    p.AddModule("second", hundred);
    EXPECT_EQ(p.module_names(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(p.bar_maximum(), 120);
    // A source that can't be read throws, and the total is still 120 afterwards, as the counters
    // below show.
    EXPECT_THROW(p.AddModule("none", dir.path() / "none.src"), EInOutError);
    p.BeginModule("first");
    EXPECT_EQ(p.selected_module(), 0);
    EXPECT_EQ(p.module_lines_text(), "    0/   10");
    EXPECT_EQ(p.total_lines_text(), "    0/  120");
    // Ending a module counts it as complete even though no ShowProgress came before: its counter
    // jumps from 0 to 10, and the total with it.
    p.EndModule();
    EXPECT_EQ(p.module_lines_text(), "   10/   10");
    EXPECT_EQ(p.total_lines_text(), "   10/  120");
    p.BeginModule("second");
    EXPECT_EQ(p.selected_module(), 1);
    // ShowProgress takes the line within the current module. The total adds the modules already
    // ended: 10 from the first plus 40 gives 50, which is also the bar's position.
    p.ShowProgress(40);
    EXPECT_EQ(p.module_lines_text(), "   40/  110");
    EXPECT_EQ(p.total_lines_text(), "   50/  120");
    EXPECT_EQ(p.bar_position(), 50);
    p.BeginLinking();
    EXPECT_EQ(p.page(), TFProgressState::Page::linker);
    p.Finish();
    EXPECT_FALSE(p.visible());
    // A new start forgets the last compile; Cancel hides the window at once.
    p.Start();
    EXPECT_TRUE(p.module_names().empty());
    EXPECT_EQ(p.bar_maximum(), 0);
    EXPECT_FALSE(p.cancelled());
    p.ButCancelClick();
    EXPECT_TRUE(p.cancelled());
    EXPECT_FALSE(p.visible());
}

// A window state that remembers what each ShowProgress showed and can click Cancel in the first.
class WatchedProgress : public TFProgressState {
public:
    bool cancel_in_first_events = false;
    std::vector<std::string> shown;  // LabModLines at each handling of events

protected:
    // Records the counter before any cancel, so shown also holds the handling in which Cancel was
    // clicked.
    void process_events() override {
        shown.push_back(module_lines_text());
        // The push above has already happened, so a size of 1 means the first handling; the click
        // can't come a second time.
        if (cancel_in_first_events && shown.size() == 1) ButCancelClick();
    }
};

// A mission with one module and one library. The module's starting line calls lib_one, which only
// the library exports, so the compile succeeds only if both sources are found and compiled.
class EditorCompile : public ::testing::Test {
protected:
    EditorCompile() : dir_(true) {}
    void SetUp() override {
        dir_.write("Missions/Fix/A.src", "var a;\nstarting a := lib_one;\n");
        dir_.write("ZUVE/Libraries/L.src", "export function lib_one;\nbegin\n  result := 1;\nend;\n");
        mission_path = "Fix";
        // The list entry has a plus in front of the name, while the source file is plain A.src.
        zuve_module_lists.modules = {"+A"};
        zuve_module_lists.libraries = {"L"};
    }
    // The lists, the mission path and the goto hook are globals that would carry over into the
    // next test. The hook may also hold a reference to a local of the test body that has just
    // ended.
    void TearDown() override {
        zuve_module_lists = {};
        mission_path.clear();
        compile_goto_hook = nullptr;
    }
    // Empty when there is no code.bin, which is how the tests see that a failed or cancelled
    // compile wrote nothing.
    std::optional<std::string> code_bin() const { return platform::read_file(dir_.path() / "Missions/Fix/code.bin"); }

    test::TempDir dir_;
    ScriptRunner runner_;
    Boxes boxes_;
};

TEST_F(EditorCompile, TheMissionLoaderCompilesThroughTheEditorsDriver) {
    // Checked before the build goes in, so the hook found afterwards must come from the build.
    EXPECT_FALSE(mission_loader_hooks.compile_mission_scripts_hook);  // the game installs none
    EditorBuild build;
    ASSERT_TRUE(mission_loader_hooks.compile_mission_scripts_hook);
    // No valid cache (no crc.bin): the mission's script is compiled by the editor's driver, which
    // also compiles the library and keeps the lists.
    prepare_mission_script("Fix");
    EXPECT_TRUE(script_loaded);
    EXPECT_EQ(zuve_module_lists.libraries, std::vector<std::string>{"L"});
    const std::optional<std::string> written = code_bin();
    ASSERT_TRUE(written);
    // A round trip: the file just written is loaded, and code_bin_data must then give the same
    // bytes.
    load_code_bin("Missions\\Fix\\code.bin");
    EXPECT_EQ(*written, code_bin_data());
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(EditorCompile, AnErrorMovesTheScriptEditorAndShowsABox) {
    std::vector<std::string> log;
    compile_goto_hook = [&log](const std::string& file, int32_t line) {
        log.push_back("goto " + file + " " + std::to_string(line));
    };
    dir_.write("Missions/Fix/A.src", "var a;\nstarting\nbegin\n  a := ; a := 1;\nend;\n");
    EditorBuild build;
    EXPECT_FALSE(mission_loader_hooks.compile_mission_scripts_hook("Fix"));
    EXPECT_EQ(log, std::vector<std::string>{"goto A.src 4"});
    ASSERT_EQ(boxes_.shown.size(), 1u);
    // The wording of the compiler's message is left open; module, line, the closing exclamation
    // mark and the error kind are fixed.
    EXPECT_TRUE(std::regex_match(boxes_.shown[0], std::regex(R"(Error\|Compiling error at A line 4: .*!\|error)")))
        << boxes_.shown[0];
    EXPECT_FALSE(code_bin());
}

TEST_F(EditorCompile, CancelAtTheFirstProgressGivesNoCode) {
    WatchedProgress progress;
    progress.cancel_in_first_events = true;
    EditorBuild build(&progress);
    EXPECT_FALSE(editor_compile_mission_scripts());
    EXPECT_FALSE(script_loaded);
    EXPECT_FALSE(progress.visible());
    EXPECT_FALSE(code_bin());
}

TEST_F(EditorCompile, AModuleOfTwentyFiveLinesShowsTenTwentyAndItsEnd) {
    std::string text = "var a;\nstarting\nbegin\n";
    for (int line = 4; line < 25; ++line) text += "  a := " + std::to_string(line) + ";\n";
    text += "end;\n";
    dir_.write("Missions/Fix/A.src", text);
    // This text no longer calls lib_one, so the library can go. Left in the list, its four lines
    // would add to the total of 25.
    zuve_module_lists.libraries = {};
    WatchedProgress progress;
    EditorBuild build(&progress);
    ASSERT_TRUE(editor_compile_mission_scripts());
    // Events are handled at 0, 10 and 20 only. The last five lines reach the counter without
    // another handling, so 25 shows up in the final state but not in this list.
    EXPECT_EQ(progress.shown, (std::vector<std::string>{"    0/   25", "   10/   25", "   20/   25"}));
    EXPECT_EQ(progress.module_lines_text(), "   25/   25");
    EXPECT_EQ(progress.total_lines_text(), "   25/   25");
    EXPECT_FALSE(progress.visible());
}

// Demo1 as the editor holds it: its sources loose in its mission folder, its library in the
// program folder's ZUVE\Libraries\, where the demo data puts it.
TEST(EditorDemoData, DemoOneCompilesWithItsLibraryFromTheProgramFolder) {
    test::TempDir dir(true);
    test::copy_demo_data(dir.path());
    ASSERT_TRUE(platform::file_exists(dir.path() / "ZUVE/Libraries/demolib.src"));
    // Remembers whether this test opened the paks, so that it frees them at the end only in that
    // case.
    const bool opened = !game_pak;
    if (opened) open_data_paks();
    {
        // The inner scope destroys the build, the boxes and the runner before the data files are
        // freed.
        ScriptRunner runner;
        LoadMission("Demo1", false);
        EXPECT_EQ(zuve_module_lists.libraries, std::vector<std::string>{"demolib"});
        // Copies each source from the game's data into the mission folder as a loose file, where
        // the editor's compile is to find it.
        for (const std::string name : {"main", "debug"}) {
            const std::optional<std::string> text = load_data_file("Missions\\Demo1\\" + name + ".src");
            ASSERT_TRUE(text) << name;
            dir.write("Missions/Demo1/" + name + ".src", *text);
        }
        Boxes boxes;
        EditorBuild build;
        EXPECT_TRUE(editor_compile_mission_scripts());
        EXPECT_TRUE(boxes.shown.empty());
        const std::optional<std::string> written = platform::read_file(dir.path() / "Missions/Demo1/code.bin");
        ASSERT_TRUE(written);
        load_code_bin_data(*written);
        EXPECT_EQ(*written, code_bin_data());
        zuve_module_lists = {};
        mission_path.clear();
    }
    if (opened) free_data_files();
}

TEST(EditorScriptBuild, RuntimeErrorBoxesAndTheirIgnoreAnswers) {
    Boxes boxes;
    // The starting point: none of the editor's hooks is set, so the same checks at the end prove
    // that clearing brings this state back.
    EXPECT_FALSE(runtime_error_hook);
    EXPECT_FALSE(list_read_past_end_hook);
    EXPECT_FALSE(mc_skirmish_error_hook);
    EXPECT_FALSE(mc_attack_side_warning_hook);
    EXPECT_FALSE(zuve_debug_enabled);
    {
        EditorBuild build;
        EXPECT_TRUE(zuve_debug_enabled);
        // Without a thread there is no code position to report, and the box says 0.
        report_runtime_error(nullptr, "division by zero (div), result counts as 0");
        EXPECT_EQ(boxes.shown, std::vector<std::string>{"Error|Runtime error at 0: division by zero (div), result counts as 0!|error"});

        // The list question: No asks again, Yes holds until the next game starts.
        boxes.shown.clear();
        {
            ScriptRunner runner;
            // The list has two elements, the second a list itself, so the indices 4 to 7 raised
            // below all lie past its end.
            runner.load("var l, x;\non UnitDestroyed(u) do x := l[u];\nstarting l := [1, [2]];\n");
            // The starting block has to run first, so that l holds the list when the events read
            // it.
            runner.run_ticks(1);
            // No for index 4 and Yes for index 5. Index 6 then gives no box, which leaves two
            // boxes for three bad reads.
            boxes.answer({1, 0});
            for (int32_t index : {4, 5, 6}) raise_event_1(zuve_event::UnitDestroyed, index);
            ASSERT_EQ(boxes.shown.size(), 2u);
            const std::regex question(
                R"(Error\|Runtime error at \d+: reading beyond end of list: (\d) of \[1,\[2\]\], result set to 0, ignore further errors\?!\|Yes,No)");
            std::smatch m;
            ASSERT_TRUE(std::regex_match(boxes.shown[0], m, question)) << boxes.shown[0];
            EXPECT_EQ(m[1], "4");
            ASSERT_TRUE(std::regex_match(boxes.shown[1], m, question)) << boxes.shown[1];
            EXPECT_EQ(m[1], "5");
            EXPECT_TRUE(zuve_list_error_ignored);
            EXPECT_EQ(runner.integer("x"), 0);
            // A new game forgets the Yes, so the read at index 7 asks again and makes the third
            // box.
            begin_game();
            EXPECT_FALSE(zuve_list_error_ignored);
            raise_event_1(zuve_event::UnitDestroyed, 7);
            EXPECT_EQ(boxes.shown.size(), 3u);
        }

        // McSkirmish: OK shows the next one, Ignore silences all later ones.
        boxes.shown.clear();
        // OK for entry 3 and Ignore for entry 4, so entry 5 shows nothing.
        boxes.answer({0, 1});
        for (int32_t entry : {3, 4, 5}) mc_skirmish_error_hook("Out of building position list.", entry);
        EXPECT_EQ(boxes.shown,
                  (std::vector<std::string>{
                      "Error|McSkirmish: Out of building position list.\nError in Mainlist line 3.\n[Click Ignore to skip all subsequent McSkirmish errors.]|OK,Ignore",
                      "Error|McSkirmish: Out of building position list.\nError in Mainlist line 4.\n[Click Ignore to skip all subsequent McSkirmish errors.]|OK,Ignore"}));
        EXPECT_TRUE(mc_error_ignored);
        begin_game();
        EXPECT_TRUE(mc_error_ignored);  // kept while the editor runs

        boxes.shown.clear();
        mc_attack_side_warning_hook(12);
        EXPECT_EQ(boxes.shown, std::vector<std::string>{"Warning|McAttack gets from McRegistry side 12|Ignore"});
    }
    // Taken out again: nothing of it is left for the game.
    EXPECT_FALSE(zuve_debug_enabled);
    // Starting a game left this flag set; clearing the build is what resets it.
    EXPECT_FALSE(mc_error_ignored);
    EXPECT_TRUE(zuve_breakpoints.empty());
    EXPECT_FALSE(runtime_error_hook);
    EXPECT_FALSE(list_read_past_end_hook);
    EXPECT_FALSE(mc_skirmish_error_hook);
    EXPECT_FALSE(mc_attack_side_warning_hook);
    EXPECT_FALSE(zuve_lexer_progress_hook);
    EXPECT_FALSE(mission_loader_hooks.compile_mission_scripts_hook);
}

}  // namespace
}  // namespace vnta
