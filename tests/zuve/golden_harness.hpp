#pragma once
// Golden files for scripts: each tests/zuve/golden/<case>.src is turned into a text dump by
// the dump mode its directives name, and the dump is compared with <case>.expected beside it.
// Running the tests with VNTA_UPDATE_GOLDEN=1 rewrites the expected files instead.
//
// Directives are "//!" comment lines of the source (so the lexer skips them):
//   //! mode <name>                              the dump mode (default "tokens")
//   //! unit <identifier> <unit number>          a map unit with a script identifier
//   //! area <name>                              the next scenario area (numbered from 1)
//   //! engine_variable <name> <number> [read_only]
//   //! builtin <name> <number> <signature>      a check that the program's built-in table holds
//                                                this entry ("-" alone stands for no arguments)
//   //! library <name>                           a library after the case's own module
// The case's module list holds the case itself ("+<case>", module number 0).
//
// Further dump modes (compiled code, linking) register themselves from their own test files:
//   static const bool registered = vnta::test::register_golden_mode("code", dump_code);
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vnta::test {

struct GoldenCase {
    std::string name;    // file name without ".src"
    std::string source;  // the whole .src file
    std::string mode = "tokens";
    std::vector<std::vector<std::string>> directives;  // the words of every "//!" line
};

using GoldenDumper = std::function<std::string(const GoldenCase&)>;

bool register_golden_mode(const std::string& mode, GoldenDumper dumper);
const std::map<std::string, GoldenDumper>& golden_modes();

// The folder of the golden files in the source tree.
std::filesystem::path golden_folder();

// Installs, for the lifetime of the object, the module lists, units with identifiers, scenario
// areas and engine variables that a case's directives describe; restores the previous state after.
class GoldenEnvironment {
public:
    explicit GoldenEnvironment(const GoldenCase& c);
    ~GoldenEnvironment();
    GoldenEnvironment(const GoldenEnvironment&) = delete;
    GoldenEnvironment& operator=(const GoldenEnvironment&) = delete;

private:
    struct Saved;
    Saved* saved_;
};

// A text with bytes outside printable ASCII, backslashes and double quotes escaped, in quotes.
std::string dump_text(std::string_view text);

}  // namespace vnta::test
