/*
 * Connects the script compiler and runtime to the editor by filling global hook slots with small
 * lambdas, which turn errors into message boxes and line numbers into progress. Installing and
 * clearing are a pair: the first switches debugging on and fills the slots, the second empties
 * them and switches debugging off. The box texts come from separate functions that show nothing
 * themselves.
 */
#include "editor/core/editor_script_build.hpp"

#include <vector>

#include "editor/core/compile_progress_state.hpp"
#include "groups/group_attack.hpp"
#include "groups/group_skirmish.hpp"
#include "platform/dialogs.hpp"
#include "platform/text_encoding.hpp"
#include "save/mission_loader.hpp"
#include "zuve/compile_driver.hpp"
#include "zuve/lexer.hpp"
#include "zuve/script_debug.hpp"

namespace vnta {

// Neither install nor clear touches this hook; whoever sets it must also empty it before its
// target goes away.
std::function<void(const std::string&, int32_t)> compile_goto_hook;

namespace {

// The progress of the compile driver when no window is given.
TFProgressState silent_progress;

void error_box(const std::string& text) {
    platform::show_message_box(platform::ansi_to_wide(text), u"Error", platform::BoxKind::error);
}

}  // namespace

std::string list_read_past_end_text(const tzuvethread& thread, int32_t index, const tzuvevalue& list) {
    return runtime_error_text(&thread, "reading beyond end of list: " + std::to_string(index) + " of " +
                                           var_to_text(list) + ", result set to 0, ignore further errors?");
}

std::string mc_skirmish_error_text(std::string_view message, int32_t entry) {
    return "McSkirmish: " + std::string(message) + "\nError in Mainlist line " + std::to_string(entry) +
           ".\n[Click Ignore to skip all subsequent McSkirmish errors.]";
}

std::string mc_attack_side_warning_text(int32_t side) { return "McAttack gets from McRegistry side " + std::to_string(side); }

// The progress object is kept as a plain pointer and not owned, so it must outlive the installed
// hooks.
void install_editor_script_build(ZuveCompileProgress* progress) {
    set_zuve_debug_enabled(true);
    reset_zuve_debug_state();
    mission_loader_hooks.compile_mission_scripts_hook = [](std::string_view) {
        return editor_compile_mission_scripts();
    };
    // A compile or link error: the script editor goes to the line, then the box.
    zuve_compile_hooks.report_error = [](const std::string& text, const std::string& file, int32_t line) {
        // Calling an empty std::function throws, hence the test. The jump comes first, so the line
        // is already selected when the box opens.
        if (compile_goto_hook) compile_goto_hook(file, line);
        error_box(text);
    };
    zuve_compile_hooks.progress = progress ? progress : &silent_progress;
    // Reads the pointer at each call instead of capturing it, so a progress object exchanged later
    // is picked up.
    zuve_lexer_progress_hook = [](int32_t line) {
        if (zuve_compile_hooks.progress) zuve_compile_hooks.progress->ShowProgress(line);
    };
    runtime_error_hook = [](const std::string& text) { error_box(text); };
    list_read_past_end_hook = [](tzuvethread& thread, int32_t index, const tzuvevalue& list) {
        if (zuve_list_error_ignored) return;
        const int answer = platform::ask_query(platform::ansi_to_wide(list_read_past_end_text(thread, index, list)),
                                               u"Error", {u"Yes", u"No"}, 0);
        // "Yes" is the first button and agrees to ignore, so answer 0 sets the flag and later
        // reads return before any box.
        if (answer == 0) zuve_list_error_ignored = true;
    };
    mc_skirmish_error_hook = [](std::string_view message, int32_t entry) {
        if (mc_error_ignored) return;
        const int answer = platform::ask_query(platform::ansi_to_wide(mc_skirmish_error_text(message, entry)), u"Error",
                                               {u"OK", u"Ignore"}, 0);
        // Here "Ignore" is the second button, so the test is for 1, unlike in the list hook above.
        if (answer == 1) mc_error_ignored = true;
    };
    // There is a single button and no flag, so this box comes up on every call.
    mc_attack_side_warning_hook = [](int32_t side) {
        platform::ask_query(platform::ansi_to_wide(mc_attack_side_warning_text(side)), u"Warning", {u"Ignore"}, 0);
    };
}

void clear_editor_script_build() {
    mission_loader_hooks.compile_mission_scripts_hook = nullptr;
    zuve_compile_hooks = {};
    zuve_lexer_progress_hook = nullptr;
    runtime_error_hook = nullptr;
    list_read_past_end_hook = nullptr;
    mc_skirmish_error_hook = nullptr;
    mc_attack_side_warning_hook = nullptr;
    reset_zuve_debug_state();
    set_zuve_debug_enabled(false);
}

}  // namespace vnta
