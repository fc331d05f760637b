// The editor's compile driver on a mission folder of its own: the "+" modules and the libraries
// compiled in order, errors reported with their source file and line, lexical errors passed over,
// Cancel, the progress calls, `code.bin` written only on success, and both lists kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.hpp"
#include "platform/files.hpp"
#include "script/script_runner.hpp"
#include "support/debug_build.hpp"
#include "support/temp_dir.hpp"
#include "world/mission_state.hpp"
#include "zuve/code_cache.hpp"
#include "zuve/compile_driver.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/lexer.hpp"
#include "zuve/script_debug.hpp"
#include "zuve/script_threads.hpp"

namespace vnta {
namespace {

// The progress window as calls, one text each; Cancel can be clicked at the first ShowProgress.
class RecordingProgress : public ZuveCompileProgress {
public:
    std::vector<std::string> calls;
    // Kept apart from cancelled_ because Start clears that flag: a test sets this one before the
    // compile, and the first ShowProgress after Start turns it into a cancel.
    bool cancel_at_first_show = false;

    // Resets the cancel state but leaves the log alone, so a second compile on the same object
    // adds to the earlier calls unless the test clears them.
    void Start() override {
        calls.push_back("Start");
        cancelled_ = false;
    }
    void AddModule(const std::string& name, const std::filesystem::path& file) override {
        calls.push_back("AddModule " + name + " " + file.filename().string());
    }
    // Goes on to ShowProgress(0) itself, so the log has a "ShowProgress 0" right after each
    // "BeginModule", and a requested cancel takes effect as early as the first module.
    void BeginModule(const std::string& name) override {
        calls.push_back("BeginModule " + name);
        ShowProgress(0);
    }
    void ShowProgress(int32_t lines) override {
        calls.push_back("ShowProgress " + std::to_string(lines));
        if (cancel_at_first_show) cancelled_ = true;
    }
    void EndModule() override { calls.push_back("EndModule"); }
    void BeginLinking() override { calls.push_back("BeginLinking"); }
    void Finish() override { calls.push_back("Finish"); }
    bool cancelled() const override { return cancelled_; }

    // Picks the module names out of the log in the order they were begun. The prefix "BeginModule
    // " is 12 characters long, so "BeginModule A" yields "A".
    std::vector<std::string> begun() const {
        std::vector<std::string> names;
        for (const std::string& c : calls)
            if (c.rfind("BeginModule ", 0) == 0) names.push_back(c.substr(12));
        return names;
    }

private:
    bool cancelled_ = false;
};

// The arguments of one report_error call; the case table uses the same type for the reports it
// expects.
struct Report {
    std::string text, file;
    int32_t line = 0;
};

// Calls lib_twice, which the library exports. The library is compiled after the modules, so the
// name can't be resolved before linking.
const char* const module_a = "var a;\nstarting\nbegin\n  a := 1; a := lib_twice(21);\nend;\n";
const char* const module_b = "var b;\n\nevery 1 do\nbegin\n  b := 4242; b := 0;\n  enable;\nend;\n";
const char* const library_l = "export function lib_twice(n);\nbegin\n  result := n + n;\nend;\n";

class CompileDriver : public ::testing::Test {
protected:
    CompileDriver() : dir_(true) {}
    // Also called by hand for each row of the case table, so it assigns whole values instead of
    // adding to them; files_ thereby loses the replacements of the row before. It leaves the
    // progress log and the reports as they are.
    void SetUp() override {
        // C.src holds text that can't compile. Its list entry is "-C", so a driver that overlooked
        // the sign would report an error and fail the tests.
        files_ = {{"Missions/Fix/A.src", module_a},
                  {"Missions/Fix/B.src", module_b},
                  {"Missions/Fix/C.src", "this does not compile"},
                  {"ZUVE/Libraries/L.src", library_l}};
        mission_path = "Fix";
        zuve_module_lists.modules = {"+A", "+B", "-C"};
        zuve_module_lists.libraries = {"L"};
        // The hooks are globals that refer to this fixture, by pointer here and by captured this
        // below, so TearDown has to clear them before the object is destroyed.
        zuve_compile_hooks.progress = &progress_;
        zuve_compile_hooks.report_error = [this](const std::string& text, const std::string& file, int32_t line) {
            reports_.push_back({text, file, line});
        };
        zuve_lexer_progress_hook = [this](int32_t line) { progress_.ShowProgress(line); };
    }
    void TearDown() override {
        zuve_compile_hooks = {};
        zuve_lexer_progress_hook = nullptr;
        zuve_module_lists = {};
        mission_path.clear();
    }
    // Writes what files_ holds at the time of the call. Erasing an entry afterwards doesn't remove
    // the file from disk, so tests change the map first.
    void write_files() {
        for (const auto& [name, text] : files_) dir_.write(name, text);
    }
    std::optional<std::string> code_bin() const { return platform::read_file(dir_.path() / "Missions/Fix/code.bin"); }

    test::DebugBuild debug_;
    test::TempDir dir_;
    ScriptRunner runner_;
    RecordingProgress progress_;
    std::vector<Report> reports_;
    std::map<std::string, std::string> files_;
};

TEST_F(CompileDriver, CompilesModulesThenLibrariesAndWritesTheCode) {
    write_files();
    ASSERT_TRUE(editor_compile_mission_scripts());
    EXPECT_TRUE(script_loaded);
    EXPECT_TRUE(reports_.empty());
    // The whole log is compared, order included: the entries are announced before the first one
    // begins, C is absent, and these short sources show no line count beyond the initial 0.
    EXPECT_EQ(progress_.calls,
              (std::vector<std::string>{"Start", "AddModule A A.src", "AddModule B B.src", "AddModule L L.src",
                                        "BeginModule A", "ShowProgress 0", "EndModule", "BeginModule B",
                                        "ShowProgress 0", "EndModule", "BeginModule L", "ShowProgress 0", "EndModule",
                                        "BeginLinking", "Finish"}));
    // Both lists stay as they were.
    EXPECT_EQ(zuve_module_lists.modules, (std::vector<std::string>{"+A", "+B", "-C"}));
    EXPECT_EQ(zuve_module_lists.libraries, (std::vector<std::string>{"L"}));
    // A word of B's fifth line, module 1.
    int32_t word = -1;
    // Looks at each pair of neighbouring words, not just at instruction starts, and stops one word
    // early because it reads p + 1.
    for (int32_t p = 0; p + 1 < zuve_code_count; ++p)
        if (std::as_const(zuve_code)[static_cast<size_t>(p)] == zuve_op::LD_INT && std::as_const(zuve_code)[static_cast<size_t>(p + 1)] == 4242)
            word = p;
    // Stops here if the pair wasn't found, so the lookups below aren't asked about position -1.
    ASSERT_GE(word, 0);
    // Source indexes count from 0 in compile order: A is 0 and B is 1.
    EXPECT_EQ(source_index_at(word), 1);
    EXPECT_EQ(source_line_at(word), 5);
    // The file holds what was compiled: loaded again it gives the same bytes; no crc.bin.
    const std::optional<std::string> written = code_bin();
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, code_bin_data());
    // Loading replaces the compiled state, so the second comparison tests the reader, while the
    // one above tests the writer.
    load_code_bin("Missions\\Fix\\code.bin");
    EXPECT_EQ(*written, code_bin_data());
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "Missions/Fix/crc.bin"));
}

TEST_F(CompileDriver, ReportsStopsAndKeepsTheOldCode) {
    // The content needn't be valid code, since it is just compared with what the file holds after
    // the compile.
    const std::string old_code = "old code";
    // A row's result and reports are independent: a stray character inside a block is reported,
    // yet that compile succeeds. The begun list shows how far a row got: a parse error stops at
    // its module, while a link error or Cancel comes with A, B and L begun.
    const struct {
        const char* what;
        std::vector<std::string> modules;
        std::map<std::string, std::string> files;  // replaced sources
        bool cancel = false;
        bool result = false;
        std::vector<Report> reports;  // a text ending in "…" is compared up to it
        std::vector<std::string> begun;
    } cases[] = {
        {"an error in B line 7",
         {"+A", "+B", "-C"},
         {{"Missions/Fix/B.src", "var b;\n\nevery 1 do\nbegin\n  b := 4242; b := 0;\n  enable;\n  b := ; b := 1;\nend;\n"}},
         false,
         false,
         {{"Compiling error at B line 7: …", "B.src", 7}},
         {"A", "B"}},
        {"an error in a library",
         {"+A", "+B", "-C"},
         {{"ZUVE/Libraries/L.src", "export function lib_twice(n);\nbegin\n  result := ; result := 1;\nend;\n"}},
         false,
         false,
         {{"Compiling error at L line 3: …", "L.src", 3}},
         {"A", "B", "L"}},
        {"a link error",
         {"+A", "+B", "-C"},
         {{"Missions/Fix/A.src", "var a;\nstarting\nbegin\n  a := nothere;\nend;\n"}},
         false,
         false,
         {{"Linking error at A line 4: undefined identifier 'nothere'!", "A.src", 4}},
         {"A", "B", "L"}},
        {"only modules left out: the libraries compile", {"-A", "-B"}, {}, false, true, {}, {"L"}},
        {"a stray character inside a block",
         {"+A", "+B", "-C"},
         {{"Missions/Fix/A.src", "var a;\nstarting\nbegin\n  a := 1;@ a := lib_twice(21);\nend;\n"}},
         false,
         true,
         {{"Compiling error at A line 4: Character ignored '@'!", "A.src", 4}},
         {"A", "B", "L"}},
        {"a stray character where the parser then fails",
         {"+A", "+B", "-C"},
         {{"Missions/Fix/A.src", "var a;@ starting a := 1;\n"}},
         false,
         false,
         {{"Compiling error at A line 1: Character ignored '@'!", "A.src", 1}, {"Compiling error at A line 1: …", "A.src", 1}},
         {"A"}},
        {"Cancel", {"+A", "+B", "-C"}, {}, true, false, {}, {"A", "B", "L"}},
        {"no module", {}, {}, false, false, {}, {}},
    };
    for (const auto& c : cases) {
        // The test framework has already run SetUp once and will run TearDown once more at the
        // end; both bear repeating because they just assign.
        SetUp();
        for (const auto& [name, text] : c.files) files_[name] = text;
        write_files();
        // Put back for each row, since a successful row before it has replaced the file.
        dir_.write("Missions/Fix/code.bin", old_code);
        zuve_module_lists.modules = c.modules;
        progress_.calls.clear();
        progress_.cancel_at_first_show = c.cancel;
        reports_.clear();

        EXPECT_EQ(editor_compile_mission_scripts(), c.result) << c.what;
        EXPECT_EQ(script_loaded, c.result) << c.what;
        // The loop below indexes both lists by the same k, so a differing count has to end the
        // test first.
        ASSERT_EQ(reports_.size(), c.reports.size()) << c.what;
        for (size_t k = 0; k < c.reports.size(); ++k) {
            const std::string& want = c.reports[k].text;
            const size_t cut = want.find("…");
            if (cut == std::string::npos) {
                EXPECT_EQ(reports_[k].text, want) << c.what;
            } else {
                EXPECT_EQ(reports_[k].text.substr(0, cut), want.substr(0, cut)) << c.what;
                EXPECT_EQ(reports_[k].text.back(), '!') << c.what;
            }
            EXPECT_EQ(reports_[k].file, c.reports[k].file) << c.what;
            EXPECT_EQ(reports_[k].line, c.reports[k].line) << c.what;
        }
        EXPECT_EQ(progress_.begun(), c.begun) << c.what;
        // The row without modules may leave the log empty, and back() on an empty vector is
        // undefined.
        if (!c.modules.empty()) EXPECT_EQ(progress_.calls.back(), "Finish") << c.what;  // the window is hidden
        // Both directions in one check: a failed compile must leave the old bytes, a successful
        // one must change them. A missing file reads as "", which counts as changed.
        EXPECT_EQ(code_bin().value_or("") == old_code, !c.result) << c.what;
        EXPECT_EQ(zuve_module_lists.modules, c.modules) << c.what;
        TearDown();
    }
}

TEST_F(CompileDriver, ProgressEveryTenLinesOfAModule) {
    std::string text = "var a;\nstarting\nbegin\n";
    for (int line = 4; line < 25; ++line) text += "  a := " + std::to_string(line) + ";\n";
    text += "end;\n";
    files_["Missions/Fix/A.src"] = text;
    files_["Missions/Fix/B.src"] = "var b;\n";
    zuve_module_lists.libraries = {};
    write_files();
    ASSERT_TRUE(editor_compile_mission_scripts());
    std::vector<std::string> shown;
    for (const std::string& call : progress_.calls)
        if (call.rfind("ShowProgress", 0) == 0 || call.rfind("BeginModule", 0) == 0) shown.push_back(call);
    EXPECT_EQ(shown, (std::vector<std::string>{"BeginModule A", "ShowProgress 0", "ShowProgress 10", "ShowProgress 20",
                                               "BeginModule B", "ShowProgress 0"}));
}

TEST_F(CompileDriver, AnUnreadableSourcePassesUpAndLeavesNothingBehind) {
    // Erased before writing, so B.src never exists on disk although "+B" is still listed.
    files_.erase("Missions/Fix/B.src");
    write_files();
    EXPECT_THROW(editor_compile_mission_scripts(), EInOutError);
    EXPECT_EQ(progress_.calls.back(), "Finish");
    EXPECT_FALSE(script_loaded);
    // The flag lives in the global lexer, so it must be off again even when the compile ends by an
    // exception.
    EXPECT_FALSE(zuve_lexer.continue_after_lexical_errors);
    // The next compile finds no working table left.
    dir_.write("Missions/Fix/B.src", module_b);
    EXPECT_TRUE(editor_compile_mission_scripts());
    // Names from the lists must be plain file names.
    zuve_module_lists.modules = {"+..\\A"};
    EXPECT_THROW(editor_compile_mission_scripts(), EInOutError);
    zuve_module_lists.modules = {"+A"};
    // The module list is valid again at this point, so the exception must come from the library
    // name.
    zuve_module_lists.libraries = {"sub\\L"};
    EXPECT_THROW(editor_compile_mission_scripts(), EInOutError);
}

}  // namespace
}  // namespace vnta
