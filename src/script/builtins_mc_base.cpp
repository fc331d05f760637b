// McBase: creates a Base group command from the script's members, building list, research list
// and options (the fifth list is not read).
#include "groups/group_base.hpp"
#include "script/builtin_families.hpp"
#include "script/group_command_script.hpp"

namespace vnta {

namespace {

void builtin_mc_base(tzuvevalue& result, const ZuveArguments& args) {
    tmc& mc = new_mc(mc_kind_base, args.i(1));
    mc_set_units(mc, args.l(2), false);
    mc_set_base_buildings(mc, args.l(3));
    mc_set_base_bytes(mc, args.l(4));
    mc_set_flags(mc, args.l(6));
    set_var_int(result, mc.id);
}

}  // namespace

void install_mc_base_builtins(ZuveBuiltinBodies& bodies) { bodies[397] = builtin_mc_base; }

}  // namespace vnta
