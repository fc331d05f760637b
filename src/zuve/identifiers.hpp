#pragma once
// The identifier tables of the script compiler: a tree of scopes, the identifiers declared in
// each, and the list of identifier uses that the parser met. The three fixed scopes (global,
// export, module) also define the variable areas: their variable counts are the areas' sizes and
// their identifier chains name the variables.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vnta {

// Scope kinds.
enum : int32_t {
    scope_global = 1,
    scope_export = 2,
    scope_module = 3,
    scope_block = 4,  // a program block, trigger, event handler or function
};

// Identifier kinds.
enum : int32_t {
    ident_function = 1,
    ident_variable = 2,
    ident_var_parameter = 3,  // a parameter passed by reference
};

// Use kinds.
enum : int32_t {
    use_call = 1,     // a call of a script function with arguments
    use_address = 2,  // an assignment target or a for-loop variable
    use_value = 3,    // a bare name: a variable, an engine variable or a function without arguments
    use_builtin = 5,  // a built-in call
};

// Names are cut to this many characters.
inline constexpr size_t zuve_max_name_length = 100;

struct tzuveident;

struct tzuvemodule {
    int32_t kind = 0;
    int32_t count = 0;  // variables declared in it (identifier kinds 2 and 3)
    int32_t depth = 0;  // 0 for the root
    tzuvemodule* parent = nullptr;
    tzuvemodule* first_child = nullptr;   // the most recently created child
    tzuveident* identifiers = nullptr;    // chain in declaration order
    tzuvemodule* next_sibling = nullptr;  // the child created before this one
    // Lookup aids: the chain's last entry and the entries by lower-case name.
    tzuveident* last_identifier = nullptr;
    std::unordered_map<std::string, tzuveident*> index;
};

struct tzuveident {
    std::string name;  // in a module scope with its module prefix
    int32_t kind = 0;
    int32_t value = 0;  // function: entry position; variable or parameter: 1-based index
    int32_t parameter_count = 0;
    std::vector<bool> by_reference;  // functions: one flag per parameter
    tzuvemodule* owner = nullptr;
    tzuveident* next = nullptr;
};

struct tuse {
    tuse* next = nullptr;
    std::string name;  // as written, or "@" + the number of an engine variable or built-in
    tzuveident* entry = nullptr;  // set by the linker
    int32_t use_kind = 0;
    int32_t argument_count = 0;          // calls
    tuse* enclosing_call = nullptr;      // for an argument: the call it belongs to
    int32_t argument_position = 0;       // ... and its position, 1-based
    int32_t line = 0;
    int32_t module_number = 0;
    int32_t code_position = 0;           // where its four-word placeholder starts
    tzuvemodule* scope = nullptr;
    std::string module_prefix;
    std::vector<bool> addressable;       // calls: per argument, a bare variable or writable engine variable
};

// The fixed scopes, shared by all modules of the script.
extern tzuvemodule* global_scope;
extern tzuvemodule* export_scope;
extern tzuvemodule* module_scope;

// The prefix "$" + module name + ":" of the module being compiled, put in front of the names
// declared in or looked up in the module scope.
extern std::string zuve_module_prefix;
std::string module_prefix_for(std::string_view module_name);

// The identifier uses in the order the parser met them.
extern tuse* zuve_ident_uses;

tzuvemodule* new_scope(int32_t kind, tzuvemodule* parent);
// Frees the old scope tree and creates the global scope, the export scope under it and the
// module scope under that.
void create_fixed_scopes();
// Declares a name; the compile error "identifier redefined '<stored name>'" when the scope holds
// it already. A function's value is the current code position, a variable's its new index.
tzuveident* declare_ident(std::string_view name, int32_t kind, tzuvemodule* scope);
// The entry of a stored name in one scope, compared without regard to case; nil when absent.
tzuveident* find_scope_ident(const tzuvemodule* scope, std::string_view stored_name);
// Records a use with the current module number, module prefix and code position, appended to
// the use list.
tuse* add_ident_use(tzuvemodule* scope, std::string_view name, int32_t use_kind, int32_t line);
// From the use's scope upwards, the first entry of its name (a module scope is searched for the
// use's module prefix + name); nil when none.
tzuveident* resolve_ident_use(const tuse& use);
void free_ident_uses();
// Frees a scope with its entries, children and siblings, and sets the pointer to nil. The fixed
// scope pointers are cleared when the tree that holds them is freed from its root.
void free_scope_tree(tzuvemodule*& scope);

}  // namespace vnta
