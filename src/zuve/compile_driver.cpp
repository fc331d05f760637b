/*
 * Compiles the current mission's scripts for the editor in one pass that reads, parses, links and
 * saves. editor_compile_mission_scripts first resolves the source paths, then feeds the files one
 * by one through compile_source into the shared lexer and parser, and links when all of them
 * succeeded. DriverScope holds the running flag and the lexical error hook for that stretch and
 * gives them up before the script is prepared and code.bin is written. Compile and link errors end
 * in report() and a false result, while file errors leave as exceptions after the working tables
 * are freed.
 */
#include "zuve/compile_driver.hpp"

#include <optional>
#include <vector>

#include "base/data_files.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "world/mission_state.hpp"
#include "zuve/code_cache.hpp"
#include "zuve/compiler.hpp"
#include "zuve/lexer.hpp"
#include "zuve/linker.hpp"
#include "zuve/script_threads.hpp"
#include "zuve/unit_identifiers.hpp"

namespace vnta {

tzuvecompilehooks zuve_compile_hooks;

namespace {

// Guards against re-entry: the progress window handles pending events during a compile, and one of
// them could start another compile over the same lexer and tables.
bool driver_running = false;

// A module or library name from the mission's lists must be a plain file name.
void require_source_name(std::string_view name) {
    // The separators and the colon are refused as well, so a name such as "sub\a" or "c:a" cannot
    // lead out of the folder it is joined to.
    if (!platform::is_plain_relative_name(name) || name.find_first_of("\\/:") != std::string_view::npos)
        throw EInOutError("Bad script module name '" + std::string(name) + "'");
}

// The module number is turned into a file name through script_source_file_name, so it must follow
// the numbering the driver gives the lexer. Without a hook the error text is dropped, and only the
// false result tells of the failure.
void report(const std::string& text, int32_t module_number, int32_t line) {
    if (zuve_compile_hooks.report_error) zuve_compile_hooks.report_error(text, script_source_file_name(module_number), line);
}

// For the time of one compile: the lexer goes on after lexical errors, reporting them, and the
// running flag is set; all restored afterwards, whatever happens.
class DriverScope {
public:
    DriverScope() : saved_hook_(zuve_lexical_error_hook) {
        driver_running = true;
        zuve_lexer.continue_after_lexical_errors = true;
        zuve_lexical_error_hook = [](const EZuveCompileError& e) { report(e.what(), e.module_number, e.line); };
    }
    ~DriverScope() {
        zuve_lexer.continue_after_lexical_errors = false;
        zuve_lexical_error_hook = std::move(saved_hook_);
        driver_running = false;
    }
    DriverScope(const DriverScope&) = delete;
    DriverScope& operator=(const DriverScope&) = delete;

private:
    std::function<void(const EZuveCompileError&)> saved_hook_;
};

// Compiles one source file as a mission module; false after a reported compile error.
bool compile_source(const std::filesystem::path& file, const std::string& name) {
    // The whole file is read before the lexer is opened. A file that cannot be read is no compile
    // error: the exception passes the handler below and ends the whole run.
    std::optional<std::string> text = platform::read_file(file);
    if (!text) throw EInOutError("Cannot open script source \"" + file.string() + "\"");
    try {
        zuve_lexer.open_zuve_text(std::move(*text));
        parse_module(name);
        zuve_lexer.close_zuve_source();
        return true;
    } catch (const EZuveCompileError& e) {
        // The source is closed before the report, because the hook may open a box or move the
        // script editor. The exception carries its own module number and line, so nothing is
        // needed from the lexer any more.
        zuve_lexer.close_zuve_source();
        report(e.what(), e.module_number, e.line);
        return false;
    }
}

}  // namespace

std::filesystem::path editor_module_file(std::string_view mission, std::string_view module) {
    require_source_name(module);
    return local_data_path(mission_folder(mission) + "\\" + std::string(module) + ".src");
}

std::filesystem::path editor_library_file(std::string_view library) {
    require_source_name(library);
    return platform::resolve_path(platform::program_dir(), "ZUVE\\Libraries\\" + std::string(library) + ".src");
}

bool editor_compile_mission_scripts() {
    // This test comes before any change of state, so a nested call leaves script_loaded and the
    // compile in progress as they are.
    if (driver_running) return false;
    // Copies: the lists stay as the mission loader set them.
    const std::vector<std::string> modules = zuve_module_lists.modules;
    const std::vector<std::string> libraries = zuve_module_lists.libraries;
    if (modules.empty()) {
        script_loaded = false;
        return false;
    }
    const std::string mission = mission_path;
    const std::string folder = mission_folder(mission);
    reset_compiler();
    // The unit identifiers are built on the first compile and kept for later ones.
    if (!unit_identifiers) build_unit_identifiers();
    ZuveCompileProgress* const progress = zuve_compile_hooks.progress;
    bool compiled = true;
    bool linked = false;
    {
        DriverScope scope;
        try {
            if (progress) progress->Start();
            // One entry per list position, so that an index fits both lists. With "+a", "b", "+c"
            // the entry 1 stays empty and is never opened. Resolving every path before compiling
            // makes a bad name fail before any code is emitted.
            std::vector<std::filesystem::path> module_files(modules.size());
            for (size_t i = 0; i < modules.size(); ++i) {
                if (modules[i].empty() || modules[i][0] != '+') continue;
                const std::string name = modules[i].substr(1);
                module_files[i] = editor_module_file(mission, name);
                if (progress) progress->AddModule(name, module_files[i]);
            }
            std::vector<std::filesystem::path> library_files;
            for (const std::string& name : libraries) {
                library_files.push_back(editor_library_file(name));
                if (progress) progress->AddModule(name, library_files.back());
            }
            for (size_t i = 0; compiled && i < modules.size(); ++i) {
                // The number is the position in the list, counted over entries without "+" too:
                // "+a", "b", "+c" compile as 0 and 2.
                zuve_lexer.module_number = static_cast<int32_t>(i);
                if (modules[i].empty() || modules[i][0] != '+') continue;
                const std::string name = modules[i].substr(1);
                if (progress) progress->BeginModule(name);
                compiled = compile_source(module_files[i], name);
                if (compiled && progress) progress->EndModule();
            }
            for (size_t j = 0; compiled && j < libraries.size(); ++j) {
                // Libraries are numbered on from the modules: after three modules the first
                // library is 3.
                zuve_lexer.module_number = static_cast<int32_t>(modules.size() + j);
                if (progress) progress->BeginModule(libraries[j]);
                compiled = compile_source(library_files[j], libraries[j]);
                if (compiled && progress) progress->EndModule();
            }
            finish_compile();
            // Cancel does not raise an error, so it is asked for after compiling and once more
            // after linking; either way the result is dropped.
            if (progress && progress->cancelled()) compiled = false;
            if (compiled) {
                if (progress) progress->BeginLinking();
                try {
                    linked = link_script();
                } catch (const EZuveLinkError& e) {
                    report(e.what(), e.module_number, e.line);
                }
                if (progress && progress->cancelled()) linked = false;
            }
            if (progress) progress->Finish();
        } catch (...) {
            // Runs for file errors and other exceptions that are not handled as compile or link
            // errors. The lexer may still hold a source here, and tables left filled would make
            // the next reset_compiler throw in the editor's build.
            zuve_lexer.close_zuve_source();
            free_compile_data();
            script_loaded = false;
            if (progress) progress->Finish();
            throw;
        }
    }
    // The working tables are freed only after linking. This is done after a reported error too,
    // since reset_compiler expects them empty.
    free_compile_data();
    script_loaded = compiled && linked;
    if (!script_loaded) return false;
    prepare_script_run();
    // script_loaded is already true here, so a failed write raises an error but keeps the compiled
    // script usable in memory.
    write_code_bin(folder + "\\code.bin");
    return true;
}

}  // namespace vnta
