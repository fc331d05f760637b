#pragma once
// Names that the lexer and the linker look up in tables held elsewhere: the engine variables,
// the built-in function table, the scenario areas of the loaded map and the units of the world.
// Their owners install the lookups at start-up; a lookup that is not installed finds nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vnta {

struct ZuveNameHooks {
    // Engine variables: the number 1 to 77 of a name (any letter case); whether a number is
    // read-only.
    std::function<bool(std::string_view name, int32_t& number)> find_engine_variable;
    std::function<bool(int32_t number)> engine_variable_read_only;
    // Built-in functions: the number 1 to 543 of a name (any letter case); the table's name and
    // the argument letters of a number.
    std::function<bool(std::string_view name, int32_t& number)> find_builtin_function;
    std::function<std::string(int32_t number)> builtin_function_name;
    std::function<std::string(int32_t number)> builtin_function_signature;
    // Scenario areas of the loaded map, numbered from 1.
    std::function<int32_t()> area_count;
    std::function<std::string(int32_t number)> area_name;
    // Units of the world: the highest unit number in use and a unit's script identifier (empty
    // for a free number or a unit without one).
    std::function<int32_t()> max_unit_number;
    std::function<std::string(int32_t unit)> unit_identifier;
};

extern ZuveNameHooks zuve_name_hooks;

// The lookups as the lexer and linker use them.
bool find_engine_variable(std::string_view name, int32_t& number);
bool engine_variable_read_only(int32_t number);
bool FindBuiltinFunction(std::string_view name, int32_t& number);
std::string builtin_function_name(int32_t number);       // "@" + number when unknown
std::string builtin_function_signature(int32_t number);  // empty when unknown
// The 1-based number of the first area whose name equals `name` without regard to case.
bool find_area_by_name(std::string_view name, int32_t& number);

}  // namespace vnta
