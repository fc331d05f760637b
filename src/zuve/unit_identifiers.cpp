/*
 * Fills one global optional list from the unit table and answers lookups from it; while the list
 * is absent, every lookup returns false.
 */
#include "zuve/unit_identifiers.hpp"

#include <algorithm>

#include "world/unit_record.hpp"

namespace vnta {

std::optional<SortedNameList> unit_identifiers;

void build_unit_identifiers() {
    SortedNameList list;
    for (int32_t unit = 1, last = std::min(jednotky_max_id, max_units); unit <= last; ++unit) {
        const tclovek* record = Jednotky[static_cast<size_t>(unit)];
        if (record && !record->ident.empty()) list.add(record->ident, unit);
    }
    // Replaces any earlier list whole, so a rebuild keeps none of its names.
    unit_identifiers = std::move(list);
}

void free_unit_identifiers() { unit_identifiers.reset(); }

bool find_unit_identifier(std::string_view name, int32_t& unit) {
    return unit_identifiers && unit_identifiers->find(name, unit);
}

}  // namespace vnta
