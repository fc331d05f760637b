#pragma once
// The calling convention of built-in functions: the dispatcher that the interpreter's built-in
// call enters, the conversion of the arguments by their signature letters, the table of the
// built-ins' bodies and the reset of the script-visible game state before a run. The bodies
// themselves are the game's library of built-ins (script/), which fills the table through
// zuve_builtin_library.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "zuve/builtin_table.hpp"
#include "zuve/script_records.hpp"

namespace vnta {

// The thread that made the current built-in call (valid during the call).
extern tzuvethread* calling_thread;

// The arguments of one built-in call, converted by their letters; argument k (1-based) is at
// index k - 1. The stack slots stay owned by the thread's parameter stack.
struct ZuveArguments {
    static constexpr int max_count = zuve_max_builtin_arguments;
    int32_t number = 0;
    int32_t count = 0;
    tzuvethread* thread = nullptr;
    std::array<tzuvevalue*, max_count> slot{};          // every letter: the stack slot ("l": made a list)
    std::array<int32_t, max_count> integer{};           // "i": integer view; "b": 1 or 0
    std::array<std::string, max_count> text;            // "s": text view
    std::array<const tzuvelistitem*, max_count> list{};  // "l": the first element, nil for none

    int32_t i(int k) const { return integer[static_cast<size_t>(k - 1)]; }
    bool b(int k) const { return integer[static_cast<size_t>(k - 1)] != 0; }
    const std::string& s(int k) const { return text[static_cast<size_t>(k - 1)]; }
    const tzuvelistitem* l(int k) const { return list[static_cast<size_t>(k - 1)]; }
    tzuvevalue& value(int k) const { return *slot[static_cast<size_t>(k - 1)]; }
};

// A built-in's body: writes its result into `result` (left empty for no result).
using tzuvebuiltin = void (*)(tzuvevalue& result, const ZuveArguments& args);
using ZuveBuiltinBodies = std::array<tzuvebuiltin, zuve_last_builtin + 1>;

// The bodies by number. At first use every built-in of the table gets builtin_not_available, then
// zuve_builtin_library (when installed) puts in the bodies of its families. A built-in whose family
// is not part of this build reports the runtime error "ZUVE function <name> not available" and
// gives an empty result. Tests may stand in a body for the time of a test.
ZuveBuiltinBodies& zuve_builtin_bodies();
// The library of built-ins: installed by the game's built-ins (install_builtin_library) before
// the table's first use; empty leaves every built-in "not available".
extern void (*zuve_builtin_library)(ZuveBuiltinBodies& bodies);
// The body of such a built-in.
void builtin_not_available(tzuvevalue& result, const ZuveArguments& args);

// Runs built-in `number` for `thread`: converts its arguments (the top values of the thread's
// parameter stack, the first deepest) in place and calls its body. A number that names no
// built-in does nothing. The interpreter pops the arguments afterwards.
void CallBuiltinFunction(int32_t number, tzuvevalue& result, tzuvethread& thread);

// Resets the script-visible game state before a run of a mission script.
void reset_script_globals();
// post_speech_delay for a game: 0 in multiplayer or for any language but German; else half the
// tick length of the game speed, plus 1.
int16_t post_speech_delay_for(bool multiplayer, std::string_view language_folder, int32_t speed);


}  // namespace vnta
