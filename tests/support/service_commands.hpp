#pragma once
// What the tests of the Defend, Repair and Withdraw group commands share: a pool reset around
// each test, commands made as their built-ins make them, rectangular scenario areas, a script
// that logs the commands' take and return events, and the section round trip in both forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "groups/group_command_helpers.hpp"
#include "groups/group_commands.hpp"
#include "platform/files.hpp"
#include "base/save_stream.hpp"
#include "script/script_runner.hpp"
#include "support/mc_section.hpp"
#include "support/script_lists.hpp"
#include "support/task_helpers.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/areas.hpp"

namespace vnta::test {

// A script value built from list text, finalized with the holder.
struct ListValue {
    explicit ListValue(std::string_view text) : v(script_list(text)) {}
    ~ListValue() { finalize_var(v); }
    ListValue(const ListValue&) = delete;
    ListValue& operator=(const ListValue&) = delete;
    const tzuvelistitem* first() const { return v.type == zuve_list ? v.payload.first : nullptr; }
    tzuvevalue v;
};

// "[a, b, c]" of the unit numbers.
inline std::string id_list(std::initializer_list<pjednotka> units) {
    std::string s = "[";
    for (pjednotka u : units) s += (s.size() > 1 ? "," : "") + std::to_string(u->id);
    return s + "]";
}

// Every unit counts 10 against each target class at full health.
inline tunitproperties ten_against_all(pjednotka) { return {20, 10, 10, 10, {0, 1, 1, 1}}; }

class ServiceCommandTest : public ::testing::Test {
protected:
    ServiceCommandTest() { init_mc_pool(); }
    ~ServiceCommandTest() override {
        init_mc_pool();
        for (int32_t n = 1; n <= area_count; ++n) areas[static_cast<size_t>(n)].reset();
        area_count = 0;
        unit_properties_hook = get_unit_properties;
    }

    // A new record of the kind with an empty unit list, as the creating built-ins leave it.
    static tmc& new_command(uint8_t kind, int32_t priority) {
        const int32_t id = alloc_mc();
        tmc& mc = mc_pool[static_cast<size_t>(id % 256)];
        mc.id = id;
        mc.kind = kind;
        mc.priority = static_cast<int8_t>(priority);
        if (kind != mc_kind_registry) alloc_unit_id_list(mc.units);
        return mc;
    }
    static int32_t slot(const tmc& mc) { return static_cast<int32_t>(&mc - mc_pool.data()); }

    // Area n: every hex of the rectangle.
    static void rect_area(int32_t n, int32_t left, int32_t top, int32_t width, int32_t height) {
        areas[static_cast<size_t>(n)] = std::make_unique<tarea>();
        areas[static_cast<size_t>(n)]->bitmap = std::make_unique<thexmask>();
        thexmask& m = *areas[static_cast<size_t>(n)]->bitmap;
        m.left = left;
        m.top = top;
        m.width = width;
        m.height = height;
        m.data.assign(static_cast<size_t>(width * height), 1);
        area_count = std::max(area_count, n);
    }

    // A script that logs [event, command, unit] for the take and return events of the kinds.
    static void load_event_log(ScriptRunner& runner) {
        runner.load(R"(
var log;
on McDefendTakesUnit(mc, u) do log := log ^ [[33, u]];
on McDefendReturnsUnit(mc, u) do log := log ^ [[34, u]];
on McRepairTakesUnit(mc, u) do log := log ^ [[51, u]];
on McRepairReturnsUnit(mc, u) do log := log ^ [[52, u]];
on McWithdrawTakesUnit(mc, u) do log := log ^ [[55, u]];
on McWithdrawReturnsUnit(mc, u) do log := log ^ [[56, u]];
on McDone(mc, how) do log := log ^ [[24, mc, how]];
)");
        runner.run_ticks(1);
    }
    // The log so far, then cleared.
    static std::string take_log(ScriptRunner& runner) {
        const std::string s = runner.variable("log").type == zuve_empty ? "" : runner.text("log");
        finalize_var(runner.variable("log"));
        clear_var(runner.variable("log"));
        return s;
    }

    // The group-command section written in the form and its bytes, and read back.
    static std::string write_section(bool binary) { return write_mc_section(binary); }
    static void read_section(bool binary, const std::string& bytes) { read_mc_section(binary, bytes); }
    // Writes, clears, reads back and expects the same bytes in both forms.
    static void expect_round_trip() {
        for (bool binary : {false, true}) {
            const std::string first = write_section(binary);
            init_mc_pool();
            read_section(binary, first);
            EXPECT_EQ(write_section(binary), first) << (binary ? "binary" : "text");
        }
    }

    TestWorld world_;
};

}  // namespace vnta::test
