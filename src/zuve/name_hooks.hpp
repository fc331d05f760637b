#pragma once
// Lookups of the lexer, the linker and the interpreter in tables held elsewhere: the engine
// variables (zuve/engine_variables.hpp, which a test may stand in through the hooks below), the
// built-in table, the scenario areas and the unit table.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "zuve/builtin_table.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/script_value.hpp"

namespace vnta {

// A stand-in engine-variable table for tests: each installed hook replaces the game's table for
// its lookup; none is installed in the programs.
struct ZuveNameHooks {
    // The number 1 to 77 of a name (any letter case); whether a number is read-only; reading a
    // variable's current value into `result` and writing one.
    std::function<bool(std::string_view name, int32_t& number)> find_engine_variable;
    std::function<bool(int32_t number)> engine_variable_read_only;
    std::function<void(int32_t number, tzuvevalue& result)> get_system_variable;
    std::function<void(int32_t number, const tzuvevalue& value)> set_system_variable;
};

extern ZuveNameHooks zuve_name_hooks;

// The 1-based number of the first scenario area whose name equals `name` without regard to case.
bool find_area_by_name(std::string_view name, int32_t& number);

}  // namespace vnta
