// Fuzz target: the lookups of the mission's text list that the dialogue built-ins make. The first
// three bytes set the campaign, the mission number and switches (saved and loaded, dialogue
// skipped, thread sync, the answer the player picks); the rest is UTF-16 text, one line per LF.
// Each line's text after its first two characters, and a few fixed names, serve as identifiers
// for Say, ForceSay, SayRadio, SayEffect, Query, SelectiveQuery, AddMedal and GiveMedals.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dialogs.hpp"
#include "platform/text_encoding.hpp"
#include "zuve/builtin_calls.hpp"
#include "zuve/mission_variables.hpp"
#include "script/script_presentation.hpp"
#include "script/script_runner.hpp"
#include "world/mission_state.hpp"
#include "sim/side_statistics.hpp"
#include "support/test_world.hpp"

namespace {

int query_answer = 0;

struct Setup {
    vnta::test::TestWorld world;
    Setup() {
        world.person(5, 5, 1)->name = "Speaker";
        vnta::platform::set_query_hook([](std::u16string_view, std::u16string_view,
                                          const std::vector<std::u16string>& answers, int) {
            if (answers.empty()) std::abort();  // the built-ins never ask without answers
            return query_answer;
        });
        vnta::zuve_presentation_hooks.show_victory_screen = [](const vnta::TMissionResult& r) {
            if (r.count != 4) std::abort();
        };
    }
};

// Calls built-in `number` with the arguments, as the interpreter would.
void call(vnta::tzuvethread& thread, int32_t number, const std::vector<vnta::ZuveValueHolder>& arguments) {
    for (const vnta::ZuveValueHolder& a : arguments)
        vnta::copy_var(thread.parameter_stack[static_cast<size_t>(thread.parameter_depth++)], a.v);
    vnta::ZuveValueHolder result;
    vnta::CallBuiltinFunction(number, result.v, thread);
    while (thread.parameter_depth > 0) vnta::finalize_var(thread.parameter_stack[static_cast<size_t>(--thread.parameter_depth)]);
    thread.wait_kind = 0;
}

vnta::ZuveValueHolder integer(int32_t n) {
    vnta::ZuveValueHolder h;
    vnta::set_var_int(h.v, n);
    return h;
}

vnta::ZuveValueHolder text(const std::string& s) {
    vnta::ZuveValueHolder h;
    vnta::set_var_text(h.v, s);
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    if (size < 3) return 0;
    vnta::mission_campaign = data[0];
    vnta::mission_number = data[1];
    vnta::saved_and_loaded = (data[2] & 1) != 0;
    query_answer = static_cast<int>((data[2] >> 4) & 7) - 2;

    vnta::mission_texts.Clear();
    std::u16string line;
    std::vector<std::string> identifiers = {"a", "Q", "M", ""};
    for (size_t i = 3; i + 1 < size; i += 2) {
        const auto c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c != u'\n') {
            line += c;
            continue;
        }
        if (line.size() > 2 && identifiers.size() < 24) identifiers.push_back(vnta::platform::wide_to_ansi(line.substr(2)));
        vnta::mission_texts.Add(std::move(line));
        line.clear();
    }
    vnta::mission_texts.Add(std::move(line));

    vnta::ScriptRunner runner;
    runner.load("starting begin end;");
    vnta::dialogue_skipped = (data[2] & 2) != 0;
    vnta::tzuvethread& thread = *vnta::new_zuve_thread();
    vnta::reset_zuve_thread(thread);
    thread.sync = (data[2] & 4) != 0 ? 1 : 0;
    int32_t variant = static_cast<int32_t>(data[2] >> 3) - 8;
    for (const std::string& id : identifiers) {
        call(thread, 88, {integer(1), text(id)});   // Say
        call(thread, 91, {integer(1), text(id)});   // ForceSay
        call(thread, 94, {integer(1), text(id)});   // SayRadio
        call(thread, 96, {text(id)});               // SayEffect
        call(thread, 97, {text(id)});               // Query
        vnta::ZuveValueHolder listed;
        vnta::set_var_empty_list(listed.v);
        vnta::tzuvelistitem* tail = nullptr;
        for (int32_t n : {1, 3, variant}) vnta::list_append_int(listed.v, tail, n);
        call(thread, 98, {text(id), listed});       // SelectiveQuery
        call(thread, 101, {text(id), integer(variant++)});  // AddMedal
    }
    for (const std::string& id : identifiers) call(thread, 102, {text(id)});  // GiveMedals
    vnta::clear_dialog_log();
    return 0;
}
