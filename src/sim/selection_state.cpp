/*
 * Defines the two unit pointers and the selection count, which start with nothing selected.
 */
#include "sim/selection_state.hpp"

namespace vnta {

pjednotka info_unit = nullptr;
pjednotka main_selected_unit = nullptr;
int32_t selection_count = 0;

}  // namespace vnta
