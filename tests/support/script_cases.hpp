#pragma once
// Runs a table of script expressions in order, in one script step, and compares the text of
// each result with the expected text. Setters and the getters that read them back can be mixed
// in one table; each row is reported by its expression.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_runner.hpp"

namespace vnta::test {

struct ScriptCase {
    std::string expression;
    std::string expected;
};

// Runs the cases in order after `prelude` (statements ending in ";") and checks every result;
// no runtime error may be reported.
inline void expect_script_cases(const std::vector<ScriptCase>& cases, const std::string& prelude = "") {
    std::string vars;
    std::string body = prelude + "\n";
    for (size_t i = 0; i < cases.size(); ++i) {
        vars += (i == 0 ? "v" : ", v") + std::to_string(i);
        body += "  v" + std::to_string(i) + " := " + cases[i].expression + ";\n";
    }
    ScriptRunner runner;
    runner.load("var " + vars + ";\nstarting\nbegin\n" + body + "end;\n");
    runner.run_ticks(1);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(runner.text("v" + std::to_string(i)), cases[i].expected) << cases[i].expression;
    EXPECT_TRUE(runner.errors().empty()) << (runner.errors().empty() ? "" : runner.errors()[0]);
}

}  // namespace vnta::test
