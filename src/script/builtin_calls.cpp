/*
 * Runs a script's call of a built-in: finds the signature by number, converts the top entries of
 * the thread's parameter stack into an argument record and calls the body held in a shared table.
 * That table is built on first use, with an error-reporting stub under the existing numbers, which
 * the families then overwrite. While a body runs, calling_thread names the script thread, and the
 * battle-flag option parser reports its errors there. The remaining code resets the scripts'
 * global state and derives the delay after speech.
 */
#include "script/builtin_calls.hpp"

#include <algorithm>
#include <cmath>

#include "base/language_state.hpp"
#include "platform/error.hpp"
#include "script/builtin_families.hpp"
#include "script/mission_variables.hpp"
#include "script/script_threads.hpp"
#include "sim/multi_def.hpp"
#include "sim/game_session.hpp"

namespace vnta {

tzuvethread* calling_thread = nullptr;

// One stub can stand under many numbers because it takes the number from the argument record; the
// result stays as the caller passed it.
void builtin_not_available(tzuvevalue&, const ZuveArguments& args) {
    report_runtime_error(args.thread, "ZUVE function " + builtin_function_name(args.number) + " not available");
}

namespace {

// The stubs must go in before the families, or they would overwrite the real bodies. Numbers
// without a built-in stay null, and CallBuiltinFunction returns for them before it reads the
// table.
ZuveBuiltinBodies make_bodies() {
    ZuveBuiltinBodies bodies;
    bodies.fill(nullptr);
    for (int32_t n = 1; n <= zuve_last_builtin; ++n)
        if (builtin_exists(n)) bodies[static_cast<size_t>(n)] = builtin_not_available;
    install_list_wait_random_builtins(bodies);
    install_creation_default_builtins(bodies);
    install_creation_builtins(bodies);
    install_unit_list_builtins(bodies);
    install_unit_tag_builtins(bodies);
    install_group_command_builtins(bodies);
    install_mc_skirmish_builtins(bodies);
    install_mc_defend_repair_withdraw_builtins(bodies);
    install_mc_move_attack_patrol_builtins(bodies);
    install_mc_base_builtins(bodies);
    install_script_order_builtins(bodies);
    install_unit_side_builtins(bodies);
    install_unit_attribute_builtins(bodies);
    install_unit_resource_builtins(bodies);
    install_unit_state_builtins(bodies);
    install_random_hex_builtins(bodies);
    install_session_flow_builtins(bodies);
    install_attitude_camera_builtins(bodies);
    install_speech_builtins(bodies);
    install_display_builtins(bodies);
    install_environment_mine_builtins(bodies);
    install_technology_production_builtins(bodies);
    install_campaign_character_builtins(bodies);
    install_character_prep_builtins(bodies);
    install_tech_fog_mission_builtins(bodies);
    install_flag_area_builtins(bodies);
    return bodies;
}

// Saturates instead of wrapping: 65586 becomes 32767, where a plain cast would give 50 and pass
// for a valid height.
int16_t clamp_int16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// 10000 / (bonus + 100), rounded half to even. A bonus of -100 or below would divide by zero or
// give a negative factor; it counts as -99, the strongest factor.
int16_t defence_factor(int32_t bonus) {
    // Widened before the addition, so a bonus near INT32_MAX cannot overflow. A bonus of 0 gives
    // 100, 25 gives 80, 80 gives 55.56 and so 56, and -68 gives 312.5 and so the even 312.
    const int64_t divisor = std::max<int64_t>(static_cast<int64_t>(bonus) + 100, 1);
    return clamp_int16(static_cast<int64_t>(std::nearbyint(10000.0 / static_cast<double>(divisor))));
}

}  // namespace

// The caller gets the table itself, so a body written through this reference serves the calls that
// follow.
ZuveBuiltinBodies& zuve_builtin_bodies() {
    static ZuveBuiltinBodies bodies = make_bodies();
    return bodies;
}

void CallBuiltinFunction(int32_t number, tzuvevalue& result, tzuvethread& thread) {
    if (!builtin_exists(number)) return;
    const std::string_view signature = zuve_function_signatures[static_cast<size_t>(number)];
    const auto n = static_cast<int32_t>(signature.size());
    // The table's signatures fit the argument record (checked when the table is compiled); a
    // longer signature can only be a stand-in of a test, refused aloud.
    if (n > ZuveArguments::max_count)
        throw Exception("signature of " + builtin_function_name(number) + " longer than " +
                        std::to_string(ZuveArguments::max_count) + " arguments");
    // With too few parameters the first index below would be negative, and a depth beyond the
    // stack would read past its end; the call is dropped with the result untouched.
    if (thread.parameter_depth < n || thread.parameter_depth > zuve_stack_size) return;

    ZuveArguments args;
    args.number = number;
    args.count = n;
    args.thread = &thread;
    for (int32_t k = 1; k <= n; ++k) {
        const auto i = static_cast<size_t>(k - 1);
        // The arguments are the topmost n entries, the first one deepest: with depth 5 and n = 3
        // they are entries 2, 3 and 4. The depth itself is not changed here.
        tzuvevalue& slot = thread.parameter_stack[static_cast<size_t>(thread.parameter_depth - n + k - 1)];
        args.slot[i] = &slot;
        switch (signature[i]) {
            case 'i': args.integer[i] = get_var_int(slot); break;
            case 'b': args.integer[i] = var_truth(slot) ? 1 : 0; break;
            case 's': args.text[i] = var_to_text(slot); break;
            case 'l': args.list[i] = make_var_list(slot); break;
            default: break;  // "-" and "v": the value itself
        }
    }
    // The calling thread is known only during the call (a nested call, through an event that a
    // built-in raises, names its own thread and gives the outer one back).
    struct CallingThread {
        // Reads the outer thread before the assignment below replaces it; as a destructor does the
        // restoring, it also happens when a body throws.
        tzuvethread* outer = calling_thread;
        ~CallingThread() { calling_thread = outer; }
    } restore;
    calling_thread = &thread;
    zuve_builtin_bodies()[static_cast<size_t>(number)](result, args);
}

int16_t post_speech_delay_for(bool multiplayer, std::string_view language, int32_t speed) {
    if (multiplayer || language != "#GER") return 0;
    // The speech rule reads the speed table's entries as the tick's length in milliseconds.
    const int32_t tick_ms = game_speed_tps[static_cast<size_t>(std::clamp(speed, 0, 7))];
    // Integer division, so an entry of 35 gives 17 + 1 = 18; the clamp above keeps a speed outside
    // 0 to 7 from indexing past the table.
    return static_cast<int16_t>(tick_ms / 2 + 1);
}

void reset_script_globals() {
    hint_line_ticks.fill(0);
    end_of_mission = 0;
    multi_scores.fill(0);
    mp_with_score = false;
    stop_action = false;
    ingame_video = false;
    interface_hidden = false;
    arrival_prediction = true;
    enable_human_prediction = false;
    hide_interface_automaticaly = true;
    init_unit_create_defaults();
    init_human_create_defaults();
    init_vehicle_create_defaults();
    init_building_create_defaults();
    bc_request.tread = 1;
    dialogue_skipped = false;
    finalize_var(mission_result.v);
    set_var_empty_list(gained_medals.v);
    set_var_empty_list(missing_medals.v);
    tick_offset = 0;
    clear_unit_tags();
    set_var_empty_list(debug_strings.v);
    set_var_empty_list(display_strings.v);
    // Uses the game speed still in force; the next line sets it to 4, so swapping the two would
    // change the delay.
    post_speech_delay = post_speech_delay_for(multiplayer, language_folder, game_speed);
    game_speed = 4;
}

// Options absent from the list keep the slot's values. For example [[1, 25], [10, 12]] sets
// defend_people to 80 and range to 12, while a flat [1, 25] is two malformed elements and reports
// two errors.
void parse_battle_flag_options(tbattleflag_options& slot, const tzuvevalue& list) {
    const tzuvelistitem* element = list.type == zuve_list ? list.payload.first : nullptr;
    ZuveValueHolder single;
    if (list.type != zuve_list && list.type != zuve_empty) {  // a non-list counts as a one-element list
        // The conversion works on a copy because the caller's value is const; the holder is
        // declared outside this block so that the element outlives it.
        copy_var(single.v, list);
        element = make_var_list(single.v);
    }
    for (; element; element = element->next) {
        const tzuvevalue& pair = element->value;
        const tzuvelistitem* first = pair.type == zuve_list ? pair.payload.first : nullptr;
        // Two elements are required; further ones are ignored.
        if (!first || !first->next) {
            report_runtime_error(calling_thread, "BFoptions list format error.");
            continue;
        }
        const int32_t option = get_var_int(first->value);
        const int32_t value = get_var_int(first->next->value);
        switch (option) {
            case 1: slot.defend_people = defence_factor(value); break;
            case 2: slot.defend_vehicles = defence_factor(value); break;
            case 3: slot.defend_buildings = defence_factor(value); break;
            case 10: slot.range = clamp_int16(value); break;
            case 20: slot.height = clamp_int16(value); break;
            default:
                report_runtime_error(calling_thread, "BFoptions unknown option " + std::to_string(option) + ".");
                break;
        }
    }
    // Applied once after the loop, so it also bounds a height the slot already had when the list
    // is empty.
    slot.height = std::clamp<int16_t>(slot.height, 0, 100);
}

}  // namespace vnta
