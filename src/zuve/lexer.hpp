#pragma once
// The ZUVE lexer: reads a source module of 8-bit characters and delivers one token at a time.
// Besides keywords, operators, numbers and strings it classifies names: named constants, unit
// identifiers and scenario area names become integer constants, engine variables, built-in
// functions and event names tokens of their own carrying their numbers. It keeps the line and
// module number and builds the texts of compile and link errors.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"

namespace vnta {

// A script does not compile: "Compiling error at <module> line <n>: <text>!", with the module
// number and line it names.
class EZuveCompileError : public Exception {
public:
    EZuveCompileError(const std::string& text, int32_t module, int32_t at_line)
        : Exception(text), module_number(module), line(at_line) {}
    int32_t module_number;
    int32_t line;
};

// A script does not link: "Linking error at <module> line <n>: <text>!", with the module number
// and line it names.
class EZuveLinkError : public Exception {
public:
    EZuveLinkError(const std::string& text, int32_t module, int32_t at_line)
        : Exception(text), module_number(module), line(at_line) {}
    int32_t module_number;
    int32_t line;
};

// Token codes, -7 to 74.
namespace ztok {
enum : int32_t {
    end_of_file = -7,
    vt_event = -6,      // carries the event number
    vt_variable = -5,   // carries the engine-variable number
    vt_function = -4,   // carries the built-in number
    identifier = -3,
    integer_constant = -2,
    real_constant = -1,
    string_constant = 0,
    kw_starting = 1, kw_final, kw_campaign, kw_trigger, kw_every, kw_ontime, kw_marked, kw_on,
    kw_function, kw_begin, kw_end, kw_var, kw_export, kw_global, kw_if, kw_then, kw_else, kw_while,
    kw_do, kw_repeat, kw_until, kw_for, kw_to, kw_downto, kw_in, kw_union, kw_isect, kw_diff,
    kw_case, kw_of, kw_next, kw_continue, kw_break, kw_exit, kw_true, kw_false,
    op_assign,         // :=
    op_equal,          // =
    op_less,           // <
    op_less_equal,     // <=
    op_greater,        // >
    op_greater_equal,  // >=
    op_not_equal,      // <>
    op_double_equal,   // ==
    op_slash_equal,    // /=
    op_comma, op_semicolon, op_colon, op_plus, op_minus, op_star,
    kw_div, kw_mod,
    op_slash,
    kw_and, kw_or, kw_not, kw_xor, kw_land, kw_lor, kw_lxor, kw_lnot,  // _and _or _xor _not
    op_range,          // ..
    op_caret, op_ampersand, op_lparen, op_rparen, op_lbracket, op_rbracket,
    kw_sync, kw_async, kw_enable, kw_disable, kw_mark,
};
}  // namespace ztok
static_assert(ztok::kw_false == 36 && ztok::op_assign == 37 && ztok::kw_div == 52 && ztok::op_range == 63 &&
              ztok::kw_mark == 74);

inline constexpr int32_t zuve_first_token = ztok::end_of_file;
inline constexpr int32_t zuve_last_token = ztok::kw_mark;

// The names of the tokens -7 to 74 (entry code + 7): the special tokens by name, keywords and
// operators by their spelling.
extern const std::array<std::string_view, 82> zuve_token_names;
std::string_view zuve_token_name(int32_t code);  // empty outside -7 to 74

// The compiler's module list (entries with their mark character, "+" for a module to compile)
// and library list; module numbers count the modules first, then the libraries.
struct ZuveModuleLists {
    std::vector<std::string> modules;
    std::vector<std::string> libraries;
};
extern ZuveModuleLists zuve_module_lists;
// The name of module number m as the error texts give it.
std::string zuve_module_name(int32_t m);
// The file name of script source i: the mission's modules first (without their mark character),
// then its libraries; ".src" appended.
std::string script_source_file_name(int32_t i);

class ZuveLexer {
public:
    // Opens a source through the data-file layer (a plain relative data name), sets the line to
    // 1, reads the first character and the first token. EInOutError when it cannot be read.
    void open_zuve_source(std::string_view path);
    // The same over a source held in memory.
    void open_zuve_text(std::string text);
    void close_zuve_source();
    void zuve_next_token();

    [[noreturn]] void raise_compile_error(std::string_view message) const;

    // Set by the compile driver before a module is opened.
    int32_t module_number = 0;
    // The editor's compile driver goes on after the three lexical errors ("Time constant error",
    // "unterminated string", "Character ignored '<text>'"): each is reported through
    // zuve_lexical_error_hook and zuve_next_token returns with the token before it still current,
    // the bad characters consumed. Errors of a constant's range stay fatal.
    bool continue_after_lexical_errors = false;
    // The last line reported to zuve_lexer_progress_hook; 0 when a source is opened.
    int32_t progress_line = 0;

    // The current token. For a string constant `text` holds its bytes; for a keyword or operator
    // the table's spelling.
    int32_t token = ztok::end_of_file;
    std::string text;
    std::string previous_text;  // the text of the token before
    int32_t int_value = 0;      // integer constants and the numbers of event, engine-variable and
                                // built-in tokens
    double real_value = 0.0;
    int32_t line = 1;           // each line feed read into the lookahead adds 1
    char lookahead = '\0';      // '\0' at the end of the source
    bool number_ended_with_point = false;

private:
    [[noreturn]] void raise_lexical_error(std::string_view message) const;
    void advance();
    void read_token(bool in_time_constant);
    void read_number(char first, bool in_time_constant);
    void read_string();
    void read_word(char first);
    void classify_word(bool name);

    std::string source_;
    size_t position_ = 0;
    bool reading_first_token_ = false;
};

// The lexer that the compiler uses; one source is open at a time.
extern ZuveLexer zuve_lexer;

// Called when a token is asked for and the lexer's line has come 10 lines past the last line
// reported, with that line grown by 10 (the editor's progress window); empty in the game.
extern std::function<void(int32_t line)> zuve_lexer_progress_hook;
// Where a lexical error goes that the lexer passes over (continue_after_lexical_errors).
extern std::function<void(const EZuveCompileError& error)> zuve_lexical_error_hook;

// Raise the compile error for the current position of `zuve_lexer`, and the link error for a
// use's module and line.
[[noreturn]] void raise_compile_error(std::string_view text);
[[noreturn]] void raise_link_error(int32_t module_number, int32_t line, std::string_view text);

}  // namespace vnta
