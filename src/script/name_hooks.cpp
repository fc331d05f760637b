/*
 * Passes engine-variable lookups to whichever hooks are installed and searches the scenario areas
 * by name itself.
 */
#include "script/name_hooks.hpp"

#include "platform/text_encoding.hpp"
#include "world/areas.hpp"

namespace vnta {

ZuveNameHooks zuve_name_hooks;

bool find_engine_variable(std::string_view name, int32_t& number) {
    // The test comes first because calling an empty std::function throws.
    return zuve_name_hooks.find_engine_variable && zuve_name_hooks.find_engine_variable(name, number);
}

bool engine_variable_read_only(int32_t number) {
    return zuve_name_hooks.engine_variable_read_only && zuve_name_hooks.engine_variable_read_only(number);
}

void GetSystemVariable(int32_t number, tzuvevalue& result) {
    // Released before the hook test, so result is empty even when no hook is installed.
    finalize_var(result);
    if (zuve_name_hooks.get_system_variable) zuve_name_hooks.get_system_variable(number, result);
}

void SetSystemVariable(int32_t number, const tzuvevalue& value) {
    if (zuve_name_hooks.set_system_variable) zuve_name_hooks.set_system_variable(number, value);
}

bool find_area_by_name(std::string_view name, int32_t& number) {
    // Slot 0 is not searched; number is left untouched when nothing matches.
    for (int32_t n = 1; n <= area_count && n <= max_areas; ++n) {
        const tarea* area = areas[static_cast<size_t>(n)].get();
        if (area && platform::iequals_ascii(area->name, name)) {
            number = n;
            return true;
        }
    }
    return false;
}

}  // namespace vnta
