/*
 * Defines the single shared hook table, whose hooks all start null.
 */
#include "sim/presentation_hooks.hpp"

namespace vnta {

tpresentationhooks presentation_hooks;

}  // namespace vnta
