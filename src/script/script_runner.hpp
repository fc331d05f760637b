#pragma once
// A headless runner for scripts held in memory: compiles and links modules, prepares the run and
// drives the scheduler tick by tick with its own game tick, collecting the runtime errors. Tests,
// benchmarks and a test play of a script use it; it owns the script runtime for its lifetime.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zuve/name_hooks.hpp"
#include "zuve/script_value.hpp"

namespace vnta {

struct ZuveSourceModule {
    std::string name;
    std::string text;
};

class ScriptRunner {
public:
    // Clears the script runtime, sets the game tick to 0 and collects runtime errors; the engine
    // variables are the game's table unless `engine_variables` stands in another.
    explicit ScriptRunner(const ZuveNameHooks* engine_variables = nullptr);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Compiles and links the modules in order (module numbers from 0); compile and link errors
    // propagate as exceptions and leave no script loaded.
    void compile(const std::vector<ZuveSourceModule>& modules);
    void compile(std::string_view text) { compile({{"test", std::string(text)}}); }
    // Allocates the variable areas, enables every trigger and handler, resets the script globals
    // and marks the script loaded.
    void prepare();
    // compile + prepare.
    void load(std::string_view text) {
        compile(text);
        prepare();
    }
    // Runs n game ticks: the scheduler, then the game tick advances by one.
    void run_ticks(int32_t n = 1);
    int32_t game_tick() const;

    // A variable of the loaded script by name: a module variable of the first module, else an
    // exported, else a global one. Throws when there is none.
    tzuvevalue& variable(std::string_view name) const;
    int32_t integer(std::string_view name) const { return get_var_int(variable(name)); }
    std::string text(std::string_view name) const { return var_to_text(variable(name)); }
    void set_integer(std::string_view name, int32_t value) const { set_var_int(variable(name), value); }

    // The runtime errors reported so far, in order.
    const std::vector<std::string>& errors() const { return errors_; }
    void clear_errors() { errors_.clear(); }
    // The number of threads in the thread list.
    static int32_t thread_count();

private:
    std::vector<std::string> errors_;
    std::string first_module_;
    ZuveNameHooks saved_hooks_;
    std::function<void(const std::string&)> saved_error_hook_;
    int32_t saved_game_tick_ = 0;
};

// Releases the whole script runtime: threads, variable areas, definitions, scopes, strings, code.
void clear_script_runtime();

}  // namespace vnta
