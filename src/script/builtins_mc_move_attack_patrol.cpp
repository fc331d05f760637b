// The creating built-ins of the Move, Attack and Patrol group commands. The Attack and Patrol
// commands are built on a Registry: an id that names no live Registry gives -1 and creates nothing.
#include "groups/group_attack.hpp"
#include "groups/group_move.hpp"
#include "groups/group_patrol.hpp"
#include "script/builtin_families.hpp"
#include "script/group_command_script.hpp"

namespace vnta {

namespace {

void builtin_mc_move(tzuvevalue& result, const ZuveArguments& args) {
    tmc& mc = new_mc(mc_kind_move, args.i(1));
    mc_move_create(mc.id % 256, args.l(2), args.l(3), args.l(4));
    set_var_int(result, mc.id);
}

// McAttack and McPatrol: priority, registry id, units, options.
template <void (*create)(int32_t, const tzuvelistitem*, int32_t, const tzuvelistitem*)>
void on_registry(tzuvevalue& result, const ZuveArguments& args, uint8_t kind) {
    const int32_t registry_id = args.i(2);
    if (script_mc_slot(registry_id, mc_kind_registry) < 0) {
        set_var_int(result, -1);
        return;
    }
    tmc& mc = new_mc(kind, args.i(1));
    mc_set_units(mc, args.l(3), false);
    create(mc.id % 256, args.l(3), registry_id, args.l(4));
    set_var_int(result, mc.id);
}

void builtin_mc_attack(tzuvevalue& result, const ZuveArguments& args) {
    on_registry<mc_attack_create>(result, args, mc_kind_attack);
}

void builtin_mc_patrol(tzuvevalue& result, const ZuveArguments& args) {
    on_registry<mc_patrol_create>(result, args, mc_kind_patrol);
}

}  // namespace

void install_mc_move_attack_patrol_builtins(ZuveBuiltinBodies& bodies) {
    bodies[398] = builtin_mc_move;
    bodies[402] = builtin_mc_attack;
    bodies[403] = builtin_mc_patrol;
}

}  // namespace vnta
