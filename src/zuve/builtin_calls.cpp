#include "zuve/builtin_calls.hpp"

#include <algorithm>
#include <cmath>

#include "base/language_state.hpp"
#include "platform/error.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_threads.hpp"
#include "world/multi_def.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

tzuvethread* calling_thread = nullptr;
void (*zuve_builtin_library)(ZuveBuiltinBodies& bodies) = nullptr;

void builtin_not_available(tzuvevalue&, const ZuveArguments& args) {
    report_runtime_error(args.thread, "ZUVE function " + builtin_function_name(args.number) + " not available");
}

namespace {

ZuveBuiltinBodies make_bodies() {
    ZuveBuiltinBodies bodies;
    bodies.fill(nullptr);
    for (int32_t n = 1; n <= zuve_last_builtin; ++n)
        if (builtin_exists(n)) bodies[static_cast<size_t>(n)] = builtin_not_available;
    if (zuve_builtin_library) zuve_builtin_library(bodies);
    return bodies;
}

}  // namespace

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
    if (thread.parameter_depth < n || thread.parameter_depth > zuve_stack_size) return;

    ZuveArguments args;
    args.number = number;
    args.count = n;
    args.thread = &thread;
    for (int32_t k = 1; k <= n; ++k) {
        const auto i = static_cast<size_t>(k - 1);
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
    post_speech_delay = post_speech_delay_for(multiplayer, language_folder, game_speed);
    game_speed = 4;
}


}  // namespace vnta
