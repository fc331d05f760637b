// A program that links the script runner and nothing else of the script layer (this test program
// names no built-in family, so the linker takes only the objects the runner pulls in) still runs
// scripts with their built-ins: the runner installs the library it needs.
#include <gtest/gtest.h>

#include "script/script_runner.hpp"

namespace vnta {
namespace {

TEST(ScriptRunnerAlone, BuiltinsAreAvailable) {
    ScriptRunner runner;
    runner.load("var a, b; starting begin a := Rand(7, 7); b := Prob(100); end;");
    runner.run_ticks(1);
    EXPECT_TRUE(runner.errors().empty()) << runner.errors().front();
    EXPECT_EQ(runner.integer("a"), 7);
    EXPECT_EQ(runner.integer("b"), 1);
}

}  // namespace
}  // namespace vnta
