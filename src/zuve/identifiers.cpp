/*
 * Builds the compiler's scope tree, declares names in it and keeps a list of the places where
 * names are used. Declarations and uses are recorded separately, so a use can be resolved after
 * the name it refers to has been declared further on. All modules share the one module scope, and
 * the current module prefix keeps their names apart there. The scopes must outlive the uses,
 * because each use points to the scope it was met in.
 */
#include "zuve/identifiers.hpp"

#include <algorithm>

#include "platform/text_encoding.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/lexer.hpp"

namespace vnta {

tzuvemodule* global_scope = nullptr;
tzuvemodule* export_scope = nullptr;
tzuvemodule* module_scope = nullptr;
std::string zuve_module_prefix;
tuse* zuve_ident_uses = nullptr;

namespace {

// The tail of the use list, for appending without a walk. It must be nil whenever zuve_ident_uses
// is nil.
tuse* last_use = nullptr;

// Declarations and uses are cut alike, so two names that agree in their first 100 characters are
// the same name.
std::string_view cut_name(std::string_view name) { return name.substr(0, std::min(name.size(), zuve_max_name_length)); }

// Leaves the scope's index and last_identifier pointing at freed entries, so it suits only a scope
// that is deleted next.
void free_entries(tzuvemodule* scope) {
    while (tzuveident* entry = scope->identifiers) {
        scope->identifiers = entry->next;
        delete entry;
    }
}

// Without this a fixed scope pointer would outlive its scope, and the next create_fixed_scopes
// would free the global tree twice.
void forget_fixed(const tzuvemodule* scope) {
    if (scope == global_scope) global_scope = nullptr;
    if (scope == export_scope) export_scope = nullptr;
    if (scope == module_scope) module_scope = nullptr;
}

}  // namespace

std::string module_prefix_for(std::string_view module_name) {
    std::string prefix = "$";
    prefix += module_name;
    prefix += ':';
    return prefix;
}

tzuvemodule* new_scope(int32_t kind, tzuvemodule* parent) {
    auto* scope = new tzuvemodule;
    scope->kind = kind;
    scope->parent = parent;
    if (parent) {
        scope->depth = parent->depth + 1;
        scope->next_sibling = parent->first_child;
        parent->first_child = scope;
    }
    return scope;
}

void free_scope_tree(tzuvemodule*& scope) {
    tzuvemodule* at = scope;
    // Cleared through the reference first; the walk goes on from the local copy. Siblings are
    // freed too, so passing a parent's first_child empties the parent.
    scope = nullptr;
    while (at) {  // siblings in a loop, children by recursion (as deep as the nesting)
        tzuvemodule* next = at->next_sibling;
        free_scope_tree(at->first_child);
        free_entries(at);
        forget_fixed(at);
        delete at;
        at = next;
    }
}

void create_fixed_scopes() {
    // Uses recorded against the old scopes must not be resolved after this.
    free_scope_tree(global_scope);
    global_scope = new_scope(scope_global, nullptr);
    export_scope = new_scope(scope_export, global_scope);
    module_scope = new_scope(scope_module, export_scope);
}

tzuveident* find_scope_ident(const tzuvemodule* scope, std::string_view stored_name) {
    if (!scope) return nullptr;
    auto at = scope->index.find(platform::ascii_lower(stored_name));
    return at == scope->index.end() ? nullptr : at->second;
}

tzuveident* declare_ident(std::string_view name, int32_t kind, tzuvemodule* scope) {
    std::string stored;
    // The prefix goes on after the cut, so it takes nothing from the 100 characters. With it, "x"
    // of two modules a and b becomes "$a:x" and "$b:x", which do not clash.
    if (scope->kind == scope_module) stored = zuve_module_prefix;
    stored += cut_name(name);
    std::string key = platform::ascii_lower(stored);
    // Tested before anything is allocated or counted.
    if (scope->index.count(key)) raise_compile_error("identifier redefined '" + stored + "'");

    auto* entry = new tzuveident;
    entry->name = std::move(stored);
    entry->kind = kind;
    entry->owner = scope;
    if (kind == ident_function) {
        // A function must therefore be declared before its first instruction is emitted.
        entry->value = zuve_code_count;
    } else {
        // Functions take no index: a variable, a function and another variable get 1, the code
        // position and 2.
        entry->value = ++scope->count;
    }
    if (scope->last_identifier)
        scope->last_identifier->next = entry;
    else
        scope->identifiers = entry;
    scope->last_identifier = entry;
    scope->index.emplace(std::move(key), entry);
    return entry;
}

tuse* add_ident_use(tzuvemodule* scope, std::string_view name, int32_t use_kind, int32_t line) {
    auto* use = new tuse;
    use->name = std::string(cut_name(name));
    use->use_kind = use_kind;
    use->line = line;
    use->scope = scope;
    // Module number, prefix and code position are copied now, because these globals move on as
    // compiling continues.
    use->module_number = zuve_lexer.module_number;
    use->module_prefix = zuve_module_prefix;
    use->code_position = zuve_code_count;
    if (last_use)
        last_use->next = use;
    else
        zuve_ident_uses = use;
    last_use = use;
    return use;
}

tzuveident* resolve_ident_use(const tuse& use) {
    // Going outwards makes an inner declaration hide an outer one of the same name.
    for (const tzuvemodule* scope = use.scope; scope; scope = scope->parent) {
        tzuveident* entry = scope->kind == scope_module ? find_scope_ident(scope, use.module_prefix + use.name)
                                                        : find_scope_ident(scope, use.name);
        if (entry) return entry;
    }
    return nullptr;
}

void free_ident_uses() {
    while (tuse* use = zuve_ident_uses) {
        zuve_ident_uses = use->next;
        delete use;
    }
    last_use = nullptr;
}

}  // namespace vnta
