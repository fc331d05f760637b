#pragma once
// The table of built-in functions: 542 named operations numbered 1 to 543 (514 is unused), each
// with a signature of one argument letter per argument. The compiler finds built-ins by name and
// checks the argument count against the signature; compiled code calls them by number, so the
// numbering is part of the compiled-code format.
//
// Argument letters: "i" integer view, "b" truth view, "s" text view, "l" the value turned into a
// list in its stack slot, "-" the value itself. The compiler also accepts "v" (a variable passed by
// reference), which no built-in of the table uses.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vnta {

inline constexpr int32_t zuve_builtin_count = 542;
inline constexpr int32_t zuve_last_builtin = 543;
// The most arguments a built-in takes; the table is checked against it when it is compiled.
inline constexpr int32_t zuve_max_builtin_arguments = 8;

// Entry n belongs to built-in n; entries 0 and 514 are empty. The editor shows them read-only;
// tests may stand in a signature for the time of a test.
extern std::array<std::string_view, zuve_last_builtin + 1> zuve_function_names;
extern std::array<std::string_view, zuve_last_builtin + 1> zuve_function_signatures;

// Whether n names a built-in.
inline bool builtin_exists(int32_t n) {
    return n >= 1 && n <= zuve_last_builtin && !zuve_function_names[static_cast<size_t>(n)].empty();
}
// The argument count of built-in n; 0 for a number that names none.
inline int32_t builtin_argument_count(int32_t n) {
    return n >= 1 && n <= zuve_last_builtin ? static_cast<int32_t>(zuve_function_signatures[static_cast<size_t>(n)].size())
                                            : 0;
}

// The number of the built-in with this name (any letter case), searched by halving.
bool FindBuiltinFunction(std::string_view name, int32_t& number);
std::string builtin_function_name(int32_t number);       // "@" + number when unknown
std::string builtin_function_signature(int32_t number);  // empty when unknown

}  // namespace vnta
