// Runs every golden case of tests/zuve/golden (see golden_harness.hpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "base/text_file.hpp"
#include "golden_harness.hpp"
#include "platform/files.hpp"
#include "zuve/lexer.hpp"

namespace vnta::test {
namespace {

// One line per token: the lexer's line after reading it, the token's name, its text (for
// tokens whose text is not their name) and its value; a compile error ends the dump.
std::string dump_tokens(const GoldenCase& c) {
    // Works on the global lexer, whose module number GoldenEnvironment has set to 0, so error
    // texts name the case.
    std::ostringstream out;
    ZuveLexer& lexer = zuve_lexer;
    try {
        // Opening already reads the first token, so the loop writes before it advances, and an
        // error in that token is caught as well.
        lexer.open_zuve_text(c.source);
        for (;;) {
            std::string_view name = zuve_token_name(lexer.token);
            out << lexer.line << ": " << name;
            switch (lexer.token) {
                case ztok::identifier:
                case ztok::string_constant: out << ' ' << dump_text(lexer.text); break;
                case ztok::integer_constant:
                case ztok::vt_event:
                case ztok::vt_variable:
                case ztok::vt_function: out << ' ' << dump_text(lexer.text) << " = " << lexer.int_value; break;
                case ztok::real_constant: out << ' ' << dump_text(lexer.text) << " = " << real_to_text(lexer.real_value); break;
                default:
                    if (lexer.text != name) out << ' ' << dump_text(lexer.text);
                    break;
            }
            out << '\n';
            // Checked after the line is written, so a dump without an error ends with the
            // end_of_file token.
            if (lexer.token == ztok::end_of_file) break;
            lexer.zuve_next_token();
        }
    } catch (const EZuveCompileError& e) {
        out << "error: " << e.what() << '\n';
    }
    lexer.close_zuve_source();
    return out.str();
}

// Registration happens during static initialization; the test asserts the result, so a second mode
// called "tokens" would be noticed.
const bool tokens_registered = register_golden_mode("tokens", dump_tokens);

GoldenCase read_case(const std::filesystem::path& path) {
    GoldenCase c;
    c.name = path.stem().string();
    // A source that cannot be read counts as empty text and has no directives.
    c.source = platform::read_file(path).value_or("");
    std::istringstream lines(c.source);
    for (std::string line; std::getline(lines, line);) {
        // Only a match at position 0 counts, so an indented "//!" is an ordinary comment.
        if (line.rfind("//!", 0) != 0) continue;
        std::istringstream words(line.substr(3));
        std::vector<std::string> directive;
        // Splitting at white space makes "//!unit a 5" and "//! unit a 5" equal and drops the
        // carriage return of a CRLF line.
        for (std::string w; words >> w;) directive.push_back(w);
        if (directive.empty()) continue;
        // With several mode lines the last one wins.
        if (directive[0] == "mode" && directive.size() >= 2) c.mode = directive[1];
        c.directives.push_back(std::move(directive));
    }
    return c;
}

TEST(ScriptGolden, AllCases) {
    ASSERT_TRUE(tokens_registered);
    const char* update_env = std::getenv("VNTA_UPDATE_GOLDEN");
    const bool update = update_env && std::string(update_env) == "1";

    std::vector<std::filesystem::path> sources;
    for (const auto& item : std::filesystem::directory_iterator(golden_folder()))
        if (item.path().extension() == ".src") sources.push_back(item.path());
    // Directory iteration has no specified order; sorting makes failures appear in the same order
    // on each run.
    std::sort(sources.begin(), sources.end());
    // Without this a wrong folder path would let the test pass with nothing compared.
    ASSERT_FALSE(sources.empty()) << "no golden cases in " << golden_folder();

    for (const auto& path : sources) {
        GoldenCase c = read_case(path);
        auto mode = golden_modes().find(c.mode);
        if (mode == golden_modes().end()) {
            ADD_FAILURE() << c.name << ": unknown dump mode '" << c.mode << "'";
            continue;
        }
        std::string dump;
        {
            // The inner block ends the environment right after the dump, so the globals are
            // restored before files are written or compared and before the next case saves them.
            GoldenEnvironment environment(c);
            dump = mode->second(c);
        }
        std::filesystem::path expected_path = path;
        expected_path.replace_extension(".expected");
        if (update) {
            platform::write_file_atomic(expected_path, dump);
            continue;
        }
        std::optional<std::string> expected = platform::read_file(expected_path);
        if (!expected) {
            ADD_FAILURE() << c.name << ": " << expected_path << " is missing (run with VNTA_UPDATE_GOLDEN=1)";
            continue;
        }
        EXPECT_EQ(*expected, dump) << "golden case " << c.name << " differs from " << expected_path;
    }
}

}  // namespace
}  // namespace vnta::test
