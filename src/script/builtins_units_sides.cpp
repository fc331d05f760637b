// Built-ins on units' task lists, target priorities, the shots a unit took and the multiplayer
// scores. Numbers outside their tables give the failure result (0, -1 or false) and change
// nothing.
#include <string>

#include "script/builtin_families.hpp"
#include "script/engine_variables.hpp"
#include "script/mission_variables.hpp"
#include "script/script_orders.hpp"
#include "sim/task_list.hpp"

namespace vnta {

namespace {

pjednotka named_unit(int32_t n) { return n >= 1 && n <= max_units ? Jednotky[static_cast<size_t>(n)] : nullptr; }

void builtin_get_unit_activity(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    set_var_int(result, u && u->placed ? u->action : 0);
}

// [letter, x, y, target, parameter 1, parameter 2, repeat mark] for each task in order.
void builtin_get_task_list(tzuvevalue& result, const ZuveArguments& args) {
    set_var_empty_list(result);
    const pjednotka u = named_unit(args.i(1));
    if (!u) return;
    tzuvelistitem* tail = nullptr;
    for (const ttasknode* node = u->tasks; node; node = node->next) {
        tzuvevalue task;
        clear_var(task);
        set_var_empty_list(task);
        tzuvelistitem* fields = nullptr;
        tzuvevalue letter;
        clear_var(letter);
        set_var_text(letter, std::string(1, static_cast<char>(node->letter)));
        list_append_copy(task, fields, letter);
        finalize_var(letter);
        for (const int32_t v : {node->x, node->y, node->target ? static_cast<int32_t>(node->target->id) : 0,
                                node->param1, node->param2, node->cycle ? 1 : 0})
            list_append_int(task, fields, v);
        list_append_copy(result, tail, task);
        finalize_var(task);
    }
}

void builtin_set_task_list(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    if (u) free_unit_tasks(u);
    set_var_bool(result, set_tasks_from_list(args.i(1), args.l(2)));
}

void builtin_add_task_list(tzuvevalue& result, const ZuveArguments& args) {
    set_var_bool(result, set_tasks_from_list(args.i(1), args.l(2)));
}

void copy_unit_tasks(tzuvevalue& result, const ZuveArguments& args, bool clear) {
    const pjednotka target = named_unit(args.i(1));
    const pjednotka source = named_unit(args.i(2));
    const bool copied = target && source && source->tasks;
    if (copied) copy_tasks(source, target, clear);
    set_var_bool(result, copied);
}

void builtin_copy_tasks(tzuvevalue& result, const ZuveArguments& args) { copy_unit_tasks(result, args, true); }
void builtin_add_copy_tasks(tzuvevalue& result, const ZuveArguments& args) { copy_unit_tasks(result, args, false); }

void builtin_remove_tasks(tzuvevalue& result, const ZuveArguments& args) {
    bool all = true;
    for (const tzuvelistitem* item = args.l(1); item; item = item->next) {
        if (const pjednotka u = named_unit(get_var_int(item->value)))
            free_unit_tasks(u);
        else
            all = false;
    }
    set_var_bool(result, all);
}

// The letter of the order that makes a unit invisible whatever it does.
constexpr uint8_t force_invisible_letter = 0x8E;

void builtin_com_force_invisible(tzuvevalue&, const ZuveArguments& args) {
    encode_script_order(args.l(1), force_invisible_letter);
}

void builtin_add_com_force_invisible(tzuvevalue&, const ZuveArguments& args) {
    const bool saved = com_queue;
    com_queue = true;
    encode_script_order(args.l(1), force_invisible_letter);
    com_queue = saved;
}

// Target priorities a side gives a unit: 0 preferred, -1 normal, -2 never attacked.
void set_target_priority(tzuvevalue& result, const ZuveArguments& args, int16_t priority) {
    const int32_t side = args.i(1);
    const pjednotka u = named_unit(args.i(2));
    const bool done = side >= 0 && side <= 8 && u;
    if (done) u->unsuitable[static_cast<size_t>(side)] = priority;
    set_var_int(result, done ? 1 : 0);
}

void builtin_priority_attack(tzuvevalue& r, const ZuveArguments& a) { set_target_priority(r, a, 0); }
void builtin_do_not_attack(tzuvevalue& r, const ZuveArguments& a) { set_target_priority(r, a, -2); }
void builtin_normal_attack(tzuvevalue& r, const ZuveArguments& a) { set_target_priority(r, a, -1); }

void builtin_side_shoot(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    set_var_int(result, u ? u->hit_side : -1);
}

void builtin_unit_shoot(tzuvevalue& result, const ZuveArguments& args) {
    const pjednotka u = named_unit(args.i(1));
    set_var_int(result, u ? u->hit_info[0] : -1);
}

bool score_side(int32_t side) { return side >= 1 && side <= 8; }

void builtin_set_multi_score(tzuvevalue&, const ZuveArguments& args) {
    if (score_side(args.i(1))) multi_scores[static_cast<size_t>(args.i(1))] = args.i(2);
}

void builtin_get_multi_score(tzuvevalue& result, const ZuveArguments& args) {
    set_var_int(result, score_side(args.i(1)) ? multi_scores[static_cast<size_t>(args.i(1))] : 0);
}

void builtin_reset_multi_score(tzuvevalue&, const ZuveArguments&) {
    for (int32_t side = 1; side <= 8; ++side) multi_scores[static_cast<size_t>(side)] = 0;
}

}  // namespace

void install_unit_side_builtins(ZuveBuiltinBodies& bodies) {
    bodies[436] = builtin_get_unit_activity;
    bodies[437] = builtin_get_task_list;
    bodies[444] = builtin_copy_tasks;
    bodies[445] = builtin_add_copy_tasks;
    bodies[446] = builtin_set_task_list;
    bodies[447] = builtin_add_task_list;
    bodies[470] = builtin_priority_attack;
    bodies[471] = builtin_do_not_attack;
    bodies[472] = builtin_normal_attack;
    bodies[493] = builtin_remove_tasks;
    bodies[496] = builtin_com_force_invisible;
    bodies[497] = builtin_add_com_force_invisible;
    bodies[503] = builtin_side_shoot;
    bodies[504] = builtin_unit_shoot;
    bodies[506] = builtin_set_multi_score;
    bodies[507] = builtin_get_multi_score;
    bodies[508] = builtin_reset_multi_score;
}

}  // namespace vnta
