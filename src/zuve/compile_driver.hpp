#pragma once
// The editor's compile driver, beside the game's compile_mission_scripts (zuve/code_cache.hpp):
// it compiles the current mission's "+" modules and then its libraries while a progress window
// shows the lines done, reports each compile or link error (a box in the editor, and the script
// editor moved to the line) and goes on after lexical errors, links, prepares the run and writes
// `code.bin`. Unlike the game's driver it keeps both lists. The progress window and the reports
// are the editor's: they come in through zuve_compile_hooks. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vnta {

// The progress window's operations, as the driver calls them.
class ZuveCompileProgress {
public:
    virtual ~ZuveCompileProgress() = default;
    // Shows the window on its compile page with no module and nothing done; not cancelled.
    virtual void Start() = 0;
    // Adds a source with the lines its file holds; EInOutError when the file cannot be read.
    virtual void AddModule(const std::string& name, const std::filesystem::path& file) = 0;
    virtual void BeginModule(const std::string& name) = 0;
    // Lines done in the current source; pending window events are handled here (Cancel).
    virtual void ShowProgress(int32_t lines) = 0;
    virtual void EndModule() = 0;
    virtual void BeginLinking() = 0;
    // Hides the window.
    virtual void Finish() = 0;
    // Cancel was clicked since Start.
    virtual bool cancelled() const = 0;
};

// What the editor gives the driver: where a compile or link error goes (its text, the file name
// of its source as script_source_file_name gives it, and the line) and the progress window. Both
// may be empty: nothing is reported, no progress shown.
struct tzuvecompilehooks {
    std::function<void(const std::string& text, const std::string& file, int32_t line)> report_error;
    ZuveCompileProgress* progress = nullptr;
};
extern tzuvecompilehooks zuve_compile_hooks;

// The file of a mission module: local_data_path of "Missions\" + mission + "\" + module + ".src".
// The file of a library: "ZUVE\Libraries\" + library + ".src" below the program folder. Names
// that are no plain file names are refused (EInOutError).
std::filesystem::path editor_module_file(std::string_view mission, std::string_view module);
std::filesystem::path editor_library_file(std::string_view library);

// Compiles the mission of `mission_path` from `zuve_module_lists`: false at once when the module
// list is empty; else every "+" module, then (when all compiled) every library, the link, and on
// success the run prepared and "Missions\" + mission + "\code.bin" written (no `crc.bin`). Compile
// and link errors are reported and give false; so does Cancel in the progress window. The result
// is also `script_loaded`. Errors reading a source or writing `code.bin` pass up (a source's error
// with the window hidden and the compile's working tables freed). A call made while the driver
// runs (from the window's events) does nothing and gives false.
bool editor_compile_mission_scripts();

}  // namespace vnta
