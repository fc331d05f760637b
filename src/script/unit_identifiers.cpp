/*
 * Keeps a list that maps script unit identifiers to unit numbers, filled in one pass from the name
 * hooks and searched by name until it is freed.
 */
#include "script/unit_identifiers.hpp"

#include "script/name_hooks.hpp"

namespace vnta {

std::optional<SortedNameList> unit_identifiers;

void build_unit_identifiers() {
    SortedNameList list;
    if (zuve_name_hooks.max_unit_number && zuve_name_hooks.unit_identifier) {
        for (int32_t unit = 1, last = zuve_name_hooks.max_unit_number(); unit <= last; ++unit) {
            std::string identifier = zuve_name_hooks.unit_identifier(unit);
            if (!identifier.empty()) list.add(identifier, unit);
        }
    }
    // Replaces an earlier list; if either hook is unset, the new list is empty.
    unit_identifiers = std::move(list);
}

void free_unit_identifiers() { unit_identifiers.reset(); }

bool find_unit_identifier(std::string_view name, int32_t& unit) {
    return unit_identifiers && unit_identifiers->find(name, unit);
}

}  // namespace vnta
