/*
 * Turns the source text held in source_ into tokens, one for each call of zuve_next_token. Opening
 * a source resets the state, loads the first character into lookahead and reads the first token,
 * so the caller starts with a current token. read_token skips blanks and comments, then hands the
 * first character to the number, string or word reader; a word ends in classify_word, which picks
 * its token code. The readers consume text through advance alone, which also counts lines. Errors
 * leave as exceptions whose type decides whether zuve_next_token may carry on after them.
 */
#include "zuve/lexer.hpp"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "base/data_files.hpp"
#include "platform/paths.hpp"
#include "platform/text_encoding.hpp"
#include "zuve/event_table.hpp"
#include "zuve/name_hooks.hpp"
#include "zuve/named_constants.hpp"
#include "zuve/unit_identifiers.hpp"

namespace vnta {

// The order must match the ztok enumeration, since an entry is found by code + 7: kw_starting is
// 1, so "starting" is entry 8. KeywordTable takes its spellings from here too, so a shifted entry
// would change what the lexer accepts, not only the names it prints.
const std::array<std::string_view, 82> zuve_token_names = {
    "end_of_file", "vt_event", "vt_variable", "vt_function", "identifier", "integer_constant",
    "real_constant", "string_constant",
    "starting", "final", "campaign", "trigger", "every", "ontime", "marked", "on", "function",
    "begin", "end", "var", "export", "global", "if", "then", "else", "while", "do", "repeat",
    "until", "for", "to", "downto", "in", "union", "isect", "diff", "case", "of", "next",
    "continue", "break", "exit", "true", "false",
    ":=", "=", "<", "<=", ">", ">=", "<>", "==", "/=", ",", ";", ":", "+", "-", "*", "div", "mod",
    "/", "and", "or", "not", "xor", "_and", "_or", "_xor", "_not", "..", "^", "&", "(", ")", "[",
    "]", "sync", "async", "enable", "disable", "mark",
};

ZuveModuleLists zuve_module_lists;
ZuveLexer zuve_lexer;
std::function<void(int32_t)> zuve_lexer_progress_hook;
std::function<void(const EZuveCompileError&)> zuve_lexical_error_hook;

std::string_view zuve_token_name(int32_t code) {
    if (code < zuve_first_token || code > zuve_last_token) return {};
    return zuve_token_names[static_cast<size_t>(code - zuve_first_token)];
}

std::string zuve_module_name(int32_t m) {
    const auto& modules = zuve_module_lists.modules;
    const auto& libraries = zuve_module_lists.libraries;
    if (m >= 0 && static_cast<size_t>(m) < modules.size()) {
        const std::string& entry = modules[static_cast<size_t>(m)];
        // An empty entry has no mark character to drop, and substr(1) on an empty string would
        // throw.
        return entry.empty() ? std::string() : entry.substr(1);
    }
    // The subtraction can't wrap, because numbers below modules.size() have returned already. With
    // 3 modules and 2 libraries, number 4 is libraries[1] and number 5 falls through to "#5".
    if (m >= 0 && static_cast<size_t>(m) - modules.size() < libraries.size())
        return libraries[static_cast<size_t>(m) - modules.size()];
    return "#" + std::to_string(m);  // a number that names no module
}

std::string script_source_file_name(int32_t i) { return zuve_module_name(i) + ".src"; }

namespace {

constexpr int32_t first_keyword = ztok::kw_starting;
// Both read_word and classify_word stop keyword matching beyond this length, so a longer keyword
// added to the table needs a higher value here or it would come out as an identifier.
constexpr size_t longest_keyword = 8;  // "continue"

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_name_start(char c) { return is_letter(c) || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }

// A lexical error: one the editor's driver passes over (ZuveLexer::continue_after_lexical_errors).
class EZuveLexicalError : public EZuveCompileError {
public:
    using EZuveCompileError::EZuveCompileError;
};

// Keywords and operators by their lower-case spelling, and every beginning of one.
struct KeywordTable {
    std::unordered_map<std::string, int32_t> codes;
    std::unordered_set<std::string> prefixes;

    KeywordTable() {
        for (int32_t code = first_keyword; code <= zuve_last_token; ++code) {
            std::string spelling(zuve_token_name(code));
            codes.emplace(spelling, code);
            // Every beginning is needed because read_word grows a word by one character at a time:
            // ":" has to be known for ":=" to be reached, and "_a" for "_and".
            for (size_t n = 1; n <= spelling.size(); ++n) prefixes.insert(spelling.substr(0, n));
        }
    }
};

const KeywordTable& keyword_table() {
    static const KeywordTable table;
    return table;
}

}  // namespace

void ZuveLexer::advance() {
    if (position_ >= source_.size()) {
        lookahead = '\0';
        return;
    }
    char c = source_[position_++];
    // Moving position_ to the end makes the stop permanent: later calls take the branch above and
    // keep returning '\0', whatever follows the mark.
    if (c == '\0' || c == '\x1a') {  // a NUL or an end-of-file mark ends the text
        position_ = source_.size();
        lookahead = '\0';
        return;
    }
    lookahead = c;
    // The count follows the lookahead, not the token: when a line feed directly follows a token,
    // line has already moved on while that token is current.
    if (c == '\n') ++line;
}

void ZuveLexer::open_zuve_source(std::string_view path) {
    platform::require_plain_relative_name(path, "script source");
    std::optional<std::string> data = load_data_file(path);
    if (!data) throw EInOutError("Cannot open script source \"" + std::string(path) + "\"");
    open_zuve_text(std::move(*data));
}

void ZuveLexer::open_zuve_text(std::string text) {
    source_ = std::move(text);
    position_ = 0;
    // Set before advance(), which already adds 1 when the source begins with a line feed.
    line = 1;
    progress_line = 0;
    token = ztok::end_of_file;
    this->text.clear();
    previous_text.clear();
    int_value = 0;
    real_value = 0.0;
    number_ended_with_point = false;
    advance();
    // Makes zuve_next_token read on past lexical errors, as there is no earlier token to keep. It
    // is cleared on the throwing path too, or later tokens of this lexer would be treated as first
    // ones.
    reading_first_token_ = true;
    try {
        zuve_next_token();
    } catch (...) {
        reading_first_token_ = false;
        throw;
    }
    reading_first_token_ = false;
}

void ZuveLexer::close_zuve_source() {
    source_.clear();
    source_.shrink_to_fit();
    position_ = 0;
    lookahead = '\0';
}

namespace {

std::string compile_error_text(int32_t module_number, int32_t line, std::string_view message) {
    return "Compiling error at " + zuve_module_name(module_number) + " line " + std::to_string(line) + ": " +
           std::string(message) + "!";
}

}  // namespace

void ZuveLexer::raise_compile_error(std::string_view message) const {
    throw EZuveCompileError(compile_error_text(module_number, line, message), module_number, line);
}

// Differs from raise_compile_error only in the exception type, which is what the catch in
// zuve_next_token selects on.
void ZuveLexer::raise_lexical_error(std::string_view message) const {
    throw EZuveLexicalError(compile_error_text(module_number, line, message), module_number, line);
}

void ZuveLexer::zuve_next_token() {
    // At most one report is made per call. If a long comment takes line from 1 to 34, the next
    // three calls report 10, 20 and 30.
    if (zuve_lexer_progress_hook && line >= progress_line + 10) {
        progress_line += 10;
        zuve_lexer_progress_hook(progress_line);
    }
    if (!continue_after_lexical_errors) {
        previous_text = std::move(text);
        text.clear();
        read_token(false);
        return;
    }
    // The token before stays current after a lexical error; what was read of the bad characters
    // stays consumed, so every error moves on through the source. A source's first token has no
    // token before it: the lexer reads on to the next one.
    const int32_t old_token = token;
    // A full copy of the token state is taken because read_token clears the values and overwrites
    // the text before it can fail.
    const std::string old_previous = previous_text;
    const int32_t old_int = int_value;
    const double old_real = real_value;
    const std::string old_text = text;
    for (;;) {
        previous_text = std::move(text);
        text.clear();
        try {
            read_token(false);
            return;
        } catch (const EZuveLexicalError& e) {
            token = old_token;
            text = old_text;
            previous_text = old_previous;
            int_value = old_int;
            real_value = old_real;
            number_ended_with_point = false;
            if (zuve_lexical_error_hook) zuve_lexical_error_hook(e);
        }
        if (!reading_first_token_) return;
    }
}

// in_time_constant is true only for the nested read of the seconds after "$"; it makes a second
// "$" an error.
void ZuveLexer::read_token(bool in_time_constant) {
    int_value = 0;
    real_value = 0.0;
    // After a number whose point was dropped, a second point makes the range token (1..5).
    if (number_ended_with_point && lookahead == '.') {
        number_ended_with_point = false;
        advance();
        token = ztok::op_range;
        text = "..";
        return;
    }
    number_ended_with_point = false;
    char c;
    // Loops because blanks and comments may alternate. A lone "/" leaves the loop as an ordinary
    // character, so read_word can still form "/=". Brace comments don't nest, and an unclosed one
    // runs to the end of the source, giving end_of_file.
    for (;;) {
        while (is_blank(lookahead)) advance();
        c = lookahead;
        if (c == '\0') {
            token = ztok::end_of_file;
            text = "end_of_file";
            return;
        }
        advance();
        if (c == '/' && lookahead == '/') {
            while (lookahead != '\n' && lookahead != '\0') advance();
        } else if (c == '{') {
            while (lookahead != '}' && lookahead != '\0') advance();
            if (lookahead == '}') advance();
        } else {
            break;
        }
    }
    if (is_digit(c))
        read_number(c, in_time_constant);
    else if (c == '\'')
        read_string();
    else
        read_word(c);
}

void ZuveLexer::read_number(char first, bool in_time_constant) {
    text.assign(1, first);
    while (is_digit(lookahead)) {
        text += lookahead;
        advance();
    }
    bool is_real = false;
    if (lookahead == '.') {
        // One character of lookahead can't tell "1.5" from "1..5", so the point is consumed first.
        // If no digit follows, the flag lets the next read_token turn the second point into "..":
        // "1..5" gives 1, ".." and 5.
        advance();
        if (is_digit(lookahead)) {
            is_real = true;
            text += '.';
            while (is_digit(lookahead)) {
                text += lookahead;
                advance();
            }
        } else {
            number_ended_with_point = true;  // "1." is the integer 1; "1.." a range after it
        }
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (is_real) {
        auto [ptr, ec] = std::from_chars(begin, end, real_value, std::chars_format::fixed);
        if (ec != std::errc() || ptr != end || !std::isfinite(real_value)) raise_compile_error("Real constant out of range");
        token = ztok::real_constant;
        return;
    }
    // A sign is a token of its own, so the digits are never negative and the largest constant is
    // 2147483647.
    auto [ptr, ec] = std::from_chars(begin, end, int_value);
    if (ec != std::errc() || ptr != end) raise_compile_error("Integer constant out of range");
    token = ztok::integer_constant;
    if (lookahead != '$') return;

    // A time constant: minutes "$" seconds, counted in ticks of which 35 make a second.
    if (in_time_constant) raise_lexical_error("Time constant error");
    advance();
    // Saved before the nested read_token, which resets int_value and text. That read also skips
    // blanks and comments and accepts a named constant, since classify_word delivers one as an
    // integer.
    const int64_t minutes = int_value;
    std::string minutes_text = std::move(text);
    text.clear();
    read_token(true);
    double ticks = 0.0;
    // "1$30" is (60 + 30) * 35 = 3150 ticks. Seconds aren't limited to 59, so "0$90" gives the
    // same. Real seconds are rounded to whole ticks: "1$30.5" is 3167.5, which becomes 3168 in the
    // default rounding mode.
    if (token == ztok::integer_constant && text.find('$') == std::string::npos)
        ticks = (static_cast<double>(minutes) * 60.0 + static_cast<double>(int_value)) * 35.0;  // exact below 2^53
    else if (token == ztok::real_constant)
        ticks = std::nearbyint((static_cast<double>(minutes) * 60.0 + real_value) * 35.0);
    else
        raise_lexical_error("Time constant error");
    // Checked before the cast, as converting a double outside the int32_t range is undefined.
    // "1022611$15" is 2147483625 and fits; one second more does not.
    if (!(ticks >= -2147483648.0 && ticks <= 2147483647.0)) raise_lexical_error("Time constant error");
    token = ztok::integer_constant;
    int_value = static_cast<int32_t>(ticks);
    real_value = 0.0;
    text = minutes_text + "$" + text;
}

// The opening quote is already consumed. There is no escape: a doubled quote ends one string and
// starts another. Line feeds are kept as part of the text.
void ZuveLexer::read_string() {
    text.clear();
    for (;;) {
        if (lookahead == '\0') raise_lexical_error("unterminated string");
        char c = lookahead;
        advance();
        if (c == '\'') break;
        text += c;
    }
    token = ztok::string_constant;
}

// Takes the longest run that qualifies: "while1" stops being a keyword beginning at the "1" but
// goes on as a name, while ":=5" stops after ":=". The first character is taken even if it fits
// neither, so an unknown one is consumed and reported by classify_word.
void ZuveLexer::read_word(char first) {
    const KeywordTable& keywords = keyword_table();
    text.assign(1, first);
    // The word grows while it is still an identifier text or still the beginning of a keyword or
    // operator; neither property comes back once lost.
    bool name = is_name_start(first);
    std::string lower(1, platform::ascii_lower(first));
    bool keyword_prefix = keywords.prefixes.count(lower) != 0;
    for (;;) {
        char c = lookahead;
        if (c == '\0') break;
        bool still_name = name && is_name_char(c);
        bool still_keyword = false;
        if (keyword_prefix) {
            // lower is extended only while keyword_prefix holds; after that it lags behind text
            // and is no longer read.
            lower += platform::ascii_lower(c);
            still_keyword = lower.size() <= longest_keyword && keywords.prefixes.count(lower) != 0;
        }
        if (!still_name && !still_keyword) break;
        text += c;
        name = still_name;
        keyword_prefix = still_keyword;
        advance();
    }
    classify_word(name);
}

// The first lookup that knows the word decides, so a named constant hides an engine variable of
// the same spelling, and all these tables come before keywords and identifiers. Changing the order
// changes the meaning of scripts.
void ZuveLexer::classify_word(bool name) {
    int32_t number = 0;
    if (find_named_constant(text, number)) {
        token = ztok::integer_constant;
    } else if (find_engine_variable(text, number)) {
        token = ztok::vt_variable;
    } else if (FindBuiltinFunction(text, number)) {
        token = ztok::vt_function;
    } else if (find_event_name(text, number)) {
        token = ztok::vt_event;
    } else if (find_unit_identifier(text, number) || find_area_by_name(text, number)) {
        token = ztok::integer_constant;
    } else {
        const KeywordTable& keywords = keyword_table();
        auto keyword = text.size() <= longest_keyword ? keywords.codes.find(platform::ascii_lower(text))
                                                      : keywords.codes.end();
        if (keyword != keywords.codes.end()) {
            token = keyword->second;
            // Replaces the script's spelling by the table's, so "BEGIN" is delivered as "begin".
            text = keyword->first;
        } else if (name) {
            token = ztok::identifier;
        } else {
            raise_lexical_error("Character ignored '" + text + "'");
        }
        // Leaves int_value at the 0 that read_token set; only words found in the number tables
        // carry a number.
        return;
    }
    int_value = number;
}

[[noreturn]] void raise_compile_error(std::string_view text) { zuve_lexer.raise_compile_error(text); }

[[noreturn]] void raise_link_error(int32_t module_number, int32_t line, std::string_view text) {
    throw EZuveLinkError("Linking error at " + zuve_module_name(module_number) + " line " + std::to_string(line) + ": " +
                             std::string(text) + "!",
                         module_number, line);
}

}  // namespace vnta
