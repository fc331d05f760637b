// Built-ins of list editing, thread modes, waits and random numbers: Replace, Insert, Delete,
// ExclusiveOn, ExclusiveOff, Randomize, RandomizeAll, Rand, Prob, MultiRand, Wait and DWait. The
// random numbers come from stream 14 (Randomize also seeds stream 12), so a script gives the same
// game on every machine that starts from the same seeds.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/random_streams.hpp"
#include "script/builtin_families.hpp"
#include "script/thread_work.hpp"
#include "zuve/mission_variables.hpp"
#include "zuve/script_threads.hpp"
#include "world/multi_def.hpp"
#include "world/sim_globals.hpp"

namespace vnta {

void (*dialog_log_text_hook)(const std::string& text, int32_t kind, int32_t jump) = nullptr;

namespace {

void append_empty(tzuvevalue& out, tzuvelistitem*& tail) {
    tzuvevalue empty;
    clear_var(empty);
    list_append_copy(out, tail, empty);
}

// The longest list Replace and Insert make: an index of 2^31 would otherwise pad the list with
// gigabytes of empty values.
constexpr int32_t max_edited_list_length = 1000000;

// Replace (1) and Insert (2): a copy of the list with value at position n, in place of element n
// or before it; a list shorter than n is padded with empty values.
void edit_list(tzuvevalue& result, const ZuveArguments& args, bool replace) {
    const int32_t n = args.i(2);
    const tzuvevalue& value = args.value(3);
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    if (n > max_edited_list_length) {
        report_runtime_error(args.thread, "List too long");
        for (const tzuvelistitem* item = args.l(1); item; item = item->next) list_append_copy(result, tail, item->value);
        return;
    }
    int32_t position = 1;
    for (const tzuvelistitem* item = args.l(1); item; item = item->next, ++position) {
        if (position == n) {
            list_append_copy(result, tail, value);
            if (replace) continue;
        }
        list_append_copy(result, tail, item->value);
    }
    if (n >= position) {
        for (; position < n; ++position) append_empty(result, tail);
        list_append_copy(result, tail, value);
    }
}

void builtin_replace(tzuvevalue& result, const ZuveArguments& args) { edit_list(result, args, true); }
void builtin_insert(tzuvevalue& result, const ZuveArguments& args) { edit_list(result, args, false); }

void builtin_delete(tzuvevalue& result, const ZuveArguments& args) {
    set_var_empty_list(result);
    tzuvelistitem* tail = nullptr;
    int32_t position = 1;
    for (const tzuvelistitem* item = args.l(1); item; item = item->next, ++position)
        if (position != args.i(2)) list_append_copy(result, tail, item->value);
}

void builtin_exclusive_on(tzuvevalue&, const ZuveArguments& args) { exclusive_thread = args.thread; }
void builtin_exclusive_off(tzuvevalue&, const ZuveArguments&) { exclusive_thread = nullptr; }

// Dialogues and in-game sequences: the script's tick stands still from the On to the Off (no
// pairing is checked: an Off alone recomputes the offset from the last stored tick).
void log_separator() {
    if (dialog_log_text_hook) dialog_log_text_hook(std::string(46, '-'), 0, 4);
}

void start_sequence(const ZuveArguments& args) {
    log_separator();
    stored_tick = game_tick + tick_offset;
    exclusive_thread = args.thread;
}

void end_sequence() {
    log_separator();
    tick_offset = stored_tick - game_tick;
    exclusive_thread = nullptr;
}

void builtin_dialogue_on(tzuvevalue&, const ZuveArguments& args) {
    start_sequence(args);
    stop_action = true;
}

void builtin_dialogue_off(tzuvevalue&, const ZuveArguments&) {
    end_sequence();
    stop_action = false;
}

void builtin_in_game_on(tzuvevalue&, const ZuveArguments& args) {
    start_sequence(args);
    ingame_video = true;
    if (hide_interface_automaticaly) interface_hidden = true;
}

void builtin_in_game_off(tzuvevalue&, const ZuveArguments&) {
    end_sequence();
    ingame_video = false;
    if (hide_interface_automaticaly) interface_hidden = false;
}

// Seeds the generator for Randomize: from the clock in a game of one player; in a multiplayer
// game from the tick and the session's seed, which every peer shares, so the streams stay equal
// on all machines.
void seed_for_randomize() {
    if (!multiplayer) {
        randomize_from_clock();
        return;
    }
    set_random_state(static_cast<uint32_t>(game_tick) * 2654435761u ^ static_cast<uint32_t>(random_start_seed));
}

void builtin_randomize(tzuvevalue&, const ZuveArguments&) {
    seed_for_randomize();
    random_seeds[14] = random_state();
    random_draw(1000);
    seed_for_randomize();
    random_seeds[12] = random_state();
}

void builtin_randomize_all(tzuvevalue&, const ZuveArguments&) {
    for (int stream = 1; stream <= random_stream_count; ++stream) {
        seed_for_randomize();
        random_draw(1000);
        random_seeds[static_cast<size_t>(stream)] = random_state();
    }
}

// a + a draw below b - a + 1 from stream 14 (b >= a); the span of the whole integer range is
// drawn as the largest span the generator takes.
int32_t draw_between(int32_t a, int32_t b) {
    const int64_t span = std::min<int64_t>(static_cast<int64_t>(b) - a + 1, 0xFFFFFFFF);
    const auto r = static_cast<uint32_t>(random_stream_14(static_cast<int32_t>(static_cast<uint32_t>(span))));
    return static_cast<int32_t>(static_cast<uint32_t>(a) + r);
}

void builtin_rand(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t a = args.i(1), b = args.i(2);
    set_var_int(result, b < a ? 0 : draw_between(a, b));
}

void builtin_prob(tzuvevalue& result, const ZuveArguments& args) { set_var_bool(result, random_stream_14(100) < args.i(1)); }

void builtin_multi_rand(tzuvevalue& result, const ZuveArguments& args) {
    const int32_t a = args.i(1), b = args.i(2), n = args.i(3);
    if (b < a || n <= 0) {
        set_var_int(result, 0);
        return;
    }
    if (!charge_thread_work(n)) {
        set_var_int(result, 0);
        return;
    }
    int64_t sum = 0;
    for (int32_t k = 0; k < n; ++k) sum += draw_between(a, b);
    set_var_int(result, zuve_round(static_cast<double>(sum) / n));
}

void builtin_wait(tzuvevalue& result, const ZuveArguments& args) {
    args.thread->wait_kind = 1;
    args.thread->wait_counter = std::max(args.i(1), 1);  // less than a tick is a tick
    set_var_int(result, 1);
}

void builtin_dwait(tzuvevalue& result, const ZuveArguments& args) {
    if (dialogue_skipped) {
        set_var_int(result, -1);
        return;
    }
    args.thread->wait_kind = 5;
    args.thread->wait_counter = std::max(args.i(1), 1);
    set_var_int(result, 1);
}

}  // namespace

void install_list_wait_random_builtins(ZuveBuiltinBodies& bodies) {
    bodies[1] = builtin_replace;
    bodies[2] = builtin_insert;
    bodies[3] = builtin_delete;
    bodies[4] = builtin_exclusive_on;
    bodies[5] = builtin_exclusive_off;
    bodies[6] = builtin_dialogue_on;
    bodies[7] = builtin_dialogue_off;
    bodies[8] = builtin_in_game_on;
    bodies[9] = builtin_in_game_off;
    bodies[10] = builtin_randomize;
    bodies[11] = builtin_randomize_all;
    bodies[12] = builtin_rand;
    bodies[13] = builtin_prob;
    bodies[14] = builtin_multi_rand;
    bodies[67] = builtin_wait;
    bodies[68] = builtin_dwait;
}

}  // namespace vnta
