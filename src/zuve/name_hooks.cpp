/*
 * Holds the hook set and searches the areas upward from 1, skipping empty slots; the lowest match
 * wins, and a miss leaves `number` untouched.
 */
#include "zuve/name_hooks.hpp"

#include "platform/text_encoding.hpp"
#include "world/areas.hpp"

namespace vnta {

ZuveNameHooks zuve_name_hooks;

bool find_area_by_name(std::string_view name, int32_t& number) {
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
