/*
 * Runs scripts from memory by taking over the process-wide script state. The constructor saves the
 * name hooks, the error hook and the game tick, then starts from an empty runtime; the destructor
 * empties it again and puts those three back. In between, the order is compile, prepare,
 * run_ticks, with variable() giving access to the results. Because the state is global, two
 * runners must not be alive at once.
 */
#include "script/script_runner.hpp"

#include "platform/error.hpp"
#include "script/builtin_families.hpp"
#include "platform/text_encoding.hpp"
#include "zuve/builtin_calls.hpp"
#include "zuve/code_cache.hpp"
#include "zuve/compiler.hpp"
#include "zuve/identifiers.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/interpreter.hpp"
#include "zuve/lexer.hpp"
#include "zuve/linker.hpp"
#include "zuve/script_threads.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

void clear_script_runtime() {
    reset_compiler();
    free_compile_data();
    free_scope_tree(global_scope);
    zuve_module_prefix.clear();
}

ScriptRunner::ScriptRunner(const ZuveNameHooks* engine_variables)
    : saved_hooks_(zuve_name_hooks), saved_error_hook_(runtime_error_hook), saved_game_tick_(vnta::game_tick) {
    // The built-ins the scripts call: a program that links the runner alone has no other object
    // that would install them.
    if (!zuve_builtin_library) install_builtin_library();
    clear_script_runtime();
    vnta::game_tick = 0;
    // The hook captures this, so it must not outlive the runner; the destructor puts the old one
    // back.
    runtime_error_hook = [this](const std::string& text) { errors_.push_back(text); };
    // The game's engine-variable table answers unless the caller stands in its own.
    zuve_name_hooks = ZuveNameHooks{};
    if (engine_variables) zuve_name_hooks = *engine_variables;
}

ScriptRunner::~ScriptRunner() {
    clear_script_runtime();
    zuve_module_lists = {};
    zuve_lexer.module_number = 0;
    zuve_name_hooks = saved_hooks_;
    runtime_error_hook = saved_error_hook_;
    vnta::game_tick = saved_game_tick_;
}

void ScriptRunner::compile(const std::vector<ZuveSourceModule>& modules) {
    reset_compiler();
    ZuveModuleLists lists;
    for (const ZuveSourceModule& m : modules) lists.modules.push_back("+" + m.name);
    zuve_module_lists = std::move(lists);
    // variable() needs this name later to build the prefix of a module variable.
    first_module_ = modules.empty() ? std::string() : modules.front().name;
    try {
        for (size_t i = 0; i < modules.size(); ++i) {
            zuve_lexer.module_number = static_cast<int32_t>(i);
            zuve_lexer.open_zuve_text(modules[i].text);
            parse_module(modules[i].name);
            zuve_lexer.close_zuve_source();
        }
        finish_compile();
        link_script();
    } catch (...) {
        // The failure may come in the middle of a module or after the last close, so the source is
        // closed here in either case.
        zuve_lexer.close_zuve_source();
        free_compile_data();
        throw;
    }
    free_compile_data();
}

void ScriptRunner::prepare() {
    script_loaded = true;
    script_started = false;
    prepare_script_run();
}

// The scheduler runs before the tick advances: from tick 0, run_ticks(3) runs it at ticks 0, 1 and
// 2 and leaves the tick at 3. Zero or a negative n does nothing.
void ScriptRunner::run_ticks(int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        script_tick();
        ++vnta::game_tick;
    }
}

int32_t ScriptRunner::game_tick() const { return vnta::game_tick; }

tzuvevalue& ScriptRunner::variable(std::string_view name) const {
    struct Place {
        tzuvemodule* scope;
        int8_t area;
        std::string stored;
    };
    const Place places[] = {
        {module_scope, zuve_scope_local, module_prefix_for(first_module_) + std::string(name)},
        {export_scope, zuve_scope_export, std::string(name)},
        {global_scope, zuve_scope_global, std::string(name)},
    };
    // The first scope with a usable slot wins, so a module variable hides an exported or global
    // one of the same name. An entry of another kind, or one without a slot, does not end the
    // search.
    for (const Place& p : places) {
        const tzuveident* entry = find_scope_ident(p.scope, p.stored);
        if (!entry || entry->kind != ident_variable) continue;
        if (tzuvevalue* slot = variable_area_slot(p.area, entry->value)) return *slot;
    }
    throw Exception("No script variable '" + std::string(name) + "'");
}

int32_t ScriptRunner::thread_count() {
    int32_t n = 0;
    for (const tzuvethread* t = zuve_threads; t; t = t->next) ++n;
    return n;
}

}  // namespace vnta
