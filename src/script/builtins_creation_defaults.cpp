// Built-ins InitUc, InitHc, InitVc and InitBc: the defaults of the creation parameters that a
// script sets through the uc_, hc_, vc_ and bc_ engine variables before it creates a unit.
#include "zuve/builtin_calls.hpp"
#include "script/builtin_families.hpp"
#include "zuve/mission_variables.hpp"

namespace vnta {

void install_creation_default_builtins(ZuveBuiltinBodies& bodies) {
    bodies[18] = [](tzuvevalue&, const ZuveArguments&) { init_unit_create_defaults(); };
    bodies[19] = [](tzuvevalue&, const ZuveArguments&) { init_human_create_defaults(); };
    bodies[20] = [](tzuvevalue&, const ZuveArguments&) { init_vehicle_create_defaults(); };
    bodies[21] = [](tzuvevalue&, const ZuveArguments&) { init_building_create_defaults(); };
}

}  // namespace vnta
