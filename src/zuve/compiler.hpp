#pragma once
// The single-pass recursive-descent compiler of script modules. It reads tokens from the lexer
// and appends code words to the code array as it recognises each construct; every name of a
// variable, function, engine variable or built-in becomes a four-word placeholder recorded as an
// identifier use, which the linker overwrites once all modules are parsed. Jumps are emitted with
// the target -1 and recorded in their label; `finish_compile` patches them.
//
// Besides the code it makes the definitions of the blocks, triggers and event handlers, the
// string pool and the identifier tables.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vnta {

// A jump target: set once, with the code words (operands) that must receive its position.
struct tzuvelabel {
    bool set = false;
    int32_t position = 0;
    std::vector<int32_t> uses;
};

// Prepares a compile: releases a loaded script's variable areas, creates the three fixed scopes,
// frees the string pool, the definitions, the labels and the uses, clears the code array, and
// marks no script loaded or started. The editor's build (zuve_debug_enabled) first checks that no
// label, use or pool string is left ("InitCompiler: labels not destroyed!", "InitCompiler: usings
// not destroyed!", "InitCompiler: strlst not destroyed!") and clears the code array through
// reset_code_buffer, with its position and breakpoint tables.
void reset_compiler();
// Parses one mission module from the open source of `zuve_lexer` (whose module number the caller
// sets) to its end; raises EZuveCompileError at the first fault.
void parse_module(std::string_view module_name);
// After the last module: patches the labels and makes the string pool the numbered `zuve_strings`.
void finish_compile();
// Frees the labels, the identifier uses and the string pool under construction.
void free_compile_data();

// The pieces the parser uses, open for tests.
int32_t new_label();
void add_label_use(int32_t label, int32_t code_index);
void set_label(int32_t label, int32_t position);
void patch_labels();
void free_labels();
// Appends a string constant to the pool; its number, counted from 1.
int32_t add_pool_string(std::string_view text);

// Expressions and statements may nest this deep (parentheses, list brackets, unary operators,
// statements, nested function definitions); deeper nesting is a compile error, not a stack
// overflow of the compiler.
inline constexpr int32_t zuve_max_nesting = 256;

}  // namespace vnta
