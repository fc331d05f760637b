// Built-ins SetTag and GetTag: an integer tag per unit number, kept in the unit-tag list.
#include "script/builtin_families.hpp"

namespace vnta {

namespace {

void builtin_set_tag(tzuvevalue& result, const ZuveArguments& args) {
    set_unit_tag(args.i(1), args.i(2));
    set_var_bool(result, true);
}

void builtin_get_tag(tzuvevalue& result, const ZuveArguments& args) { set_var_int(result, get_unit_tag(args.i(1))); }

}  // namespace

void install_unit_tag_builtins(ZuveBuiltinBodies& bodies) {
    bodies[109] = builtin_set_tag;
    bodies[110] = builtin_get_tag;
}

}  // namespace vnta
