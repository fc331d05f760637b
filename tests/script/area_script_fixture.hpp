#pragma once
// A small world for the tests of the area built-ins: scenario areas drawn as rows of characters
// and scripts run one tick, giving the text of their variable r and their runtime errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../support/test_world.hpp"
#include "script/script_runner.hpp"
#include "world/areas.hpp"
#include "world/hex_mask.hpp"

namespace vnta::test {

class AreaScriptTest : public ::testing::Test {
protected:
    void TearDown() override { delete_all_areas(); }

    // Area n from rows of '#' (in the area), '+' (a box byte without the area bit) and any other
    // character (0), top left at (left, top).
    static thexmask& make_area(int32_t n, int32_t left, int32_t top, const std::vector<std::string>& rows) {
        auto area = std::make_unique<tarea>();
        area->bitmap = std::make_unique<thexmask>(
            thexmask{left, top, static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), {}});
        for (const std::string& row : rows)
            for (char c : row) area->bitmap->data.push_back(c == '#' ? 1 : c == '+' ? 2 : 0);
        areas[static_cast<size_t>(n)] = std::move(area);
        area_count = std::max(area_count, n);
        return *areas[static_cast<size_t>(n)]->bitmap;
    }

    // Runs the statements (variables r, a, m and i) and gives the text of r.
    std::string run(const std::string& statements) {
        ScriptRunner runner;
        runner.load("var r, a, m, i;\nstarting\nbegin\n" + statements + "\nend;\n");
        runner.run_ticks(1);
        errors = runner.errors();
        return runner.text("r");
    }
    // The value of the expression, with no runtime error.
    std::string value(const std::string& expression) {
        const std::string r = run("r := " + expression + ";");
        EXPECT_TRUE(errors.empty()) << expression;
        return r;
    }

    TestWorld world;
    std::vector<std::string> errors;
};

}  // namespace vnta::test
