#pragma once
// Lookups of the lexer, the linker and the interpreter in tables held elsewhere. The engine
// variables are reached through hooks that their owner installs (a lookup that is not installed
// finds nothing, reads an empty value and ignores writes); the built-in table, the scenario areas
// and the unit table are read directly.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "script/builtin_table.hpp"
#include "script/script_value.hpp"

namespace vnta {

struct ZuveNameHooks {
    // Engine variables: the number 1 to 77 of a name (any letter case); whether a number is
    // read-only; reading a variable's current value into `result` and writing one.
    std::function<bool(std::string_view name, int32_t& number)> find_engine_variable;
    std::function<bool(int32_t number)> engine_variable_read_only;
    std::function<void(int32_t number, tzuvevalue& result)> get_system_variable;
    std::function<void(int32_t number, const tzuvevalue& value)> set_system_variable;
};

extern ZuveNameHooks zuve_name_hooks;

// The lookups as the lexer, linker and interpreter use them.
bool find_engine_variable(std::string_view name, int32_t& number);
bool engine_variable_read_only(int32_t number);
// `result` is released first and receives a copy of the variable's value.
void GetSystemVariable(int32_t number, tzuvevalue& result);
void SetSystemVariable(int32_t number, const tzuvevalue& value);
// The 1-based number of the first scenario area whose name equals `name` without regard to case.
bool find_area_by_name(std::string_view name, int32_t& number);

}  // namespace vnta
