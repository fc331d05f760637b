// Fuzz target: reads the input as a script state file into a loaded script that has blocks,
// triggers, handlers, functions and variables of every area; a file that is taken is written
// again and the restored threads run a few ticks.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <string>
#include <vector>

#include "platform/dialogs.hpp"
#include "platform/error.hpp"
#include "save/script_state.hpp"
#include "script/script_runner.hpp"
#include "zuve/script_threads.hpp"

namespace {

constexpr std::string_view script = R"(
var a, b, c;
export shared;
function f(k, var r);
var inner;
begin
  inner := k; r := r + [k];
  if k > 0 then f(k - 1, r) else Wait(50);
end;
starting begin a := [1, 'x', 2.5]; f(2, a); end;
final begin b := 0; end;
every 0$1 + 3 marked 2 do begin b := b + 1; enable; DWait(20); end;
every 2 trigger c < 5 do begin c := c + 1; enable; end;
on ZuveEvent(v) do begin shared := v; WaitForMc(v); end;
on Contact(s, t) do a := s + t;
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vnta::zuve_thread_step_budget = 5000;
    // The message of a saved script that differs from the loaded one is answered quietly.
    static const bool quiet = [] {
        vnta::platform::set_query_hook([](std::u16string_view, std::u16string_view, const std::vector<std::u16string>&,
                                          int answer) { return answer; });
        return true;
    }();
    (void)quiet;
    vnta::ScriptRunner runner;
    runner.load(script);
    vnta::script_started = true;
    try {
        vnta::load_zuve_state_text(text);
    } catch (const vnta::EInOutError&) {
        return 0;
    }
    (void)vnta::zuve_state_text();
    runner.run_ticks(3);
    vnta::clear_unit_tags();
    return 0;
}
