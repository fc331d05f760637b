#include "script/name_hooks.hpp"

#include "platform/text_encoding.hpp"

namespace vnta {

ZuveNameHooks zuve_name_hooks;

bool find_engine_variable(std::string_view name, int32_t& number) {
    return zuve_name_hooks.find_engine_variable && zuve_name_hooks.find_engine_variable(name, number);
}

bool engine_variable_read_only(int32_t number) {
    return zuve_name_hooks.engine_variable_read_only && zuve_name_hooks.engine_variable_read_only(number);
}

bool FindBuiltinFunction(std::string_view name, int32_t& number) {
    return zuve_name_hooks.find_builtin_function && zuve_name_hooks.find_builtin_function(name, number);
}

std::string builtin_function_name(int32_t number) {
    std::string name;
    if (zuve_name_hooks.builtin_function_name) name = zuve_name_hooks.builtin_function_name(number);
    return name.empty() ? "@" + std::to_string(number) : name;
}

std::string builtin_function_signature(int32_t number) {
    return zuve_name_hooks.builtin_function_signature ? zuve_name_hooks.builtin_function_signature(number) : std::string();
}

bool find_area_by_name(std::string_view name, int32_t& number) {
    if (!zuve_name_hooks.area_count || !zuve_name_hooks.area_name) return false;
    for (int32_t n = 1, count = zuve_name_hooks.area_count(); n <= count; ++n) {
        if (platform::iequals_ascii(zuve_name_hooks.area_name(n), name)) {
            number = n;
            return true;
        }
    }
    return false;
}

}  // namespace vnta
