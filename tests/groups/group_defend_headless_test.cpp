// A base defence in the "combat" world through the whole game tick: side 1's Registry guards its
// camp against side 2's front soldiers, the wave, and a Defend command made by a mission script
// commits side 1's units until its strength is enough (its gun vehicles, which count nothing here,
// then a soldier for the empty bunker in reach of the wave, then soldiers sent to fight); what it
// no longer needs it gives back, and after the wave has gone home everything. Two runs give the same synchronisation checksum on
// every tick.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/headless_run.hpp"
#include "groups/group_commands.hpp"
#include "groups/group_defend.hpp"
#include "groups/group_registry.hpp"
#include "script/script_runner.hpp"
#include "sim/base_rules.hpp"
#include "sim/game_strings.hpp"
#include "sim/unit_creation.hpp"
#include "sim/value_previews.hpp"
#include "support/event_log.hpp"
#include "support/test_world.hpp"
#include "world/def_tuning.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_predicates.hpp"

namespace vnta {
namespace {

constexpr int32_t defend_ticks = 800;
constexpr int32_t retreat_tick = 300;  // side 2's soldiers go home
constexpr uint8_t gun = 3;             // the combat world's turning gun

test::TestWorld* world = nullptr;

int32_t column_of(int32_t y, int32_t k) { return map_geometry->hex_first_col[static_cast<size_t>(y)] + k; }

int32_t empty_bunker = 0;

// The combat world, and for side 1 an empty bunker facing the wave and a driverless gun vehicle
// beside its camp.
void defend_setup() {
    find_headless_scenario("combat")->setup();
    // The shipped unit behaviour, but plans to the goal in one search.
    def_micrologic.nervousness = {.base = 100, .incr = 40, .koef_moving = 2, .koef_free = 1, .koef_waiting = 3};
    def_micrologic.searching = {.subst_target_count = 3, .subst_target_incr = 6, .min_plan = 65536, .max_job = 500};
    def_micrologic.waiting = {.cannot = 20, .someone = 35, .attack = 15, .follow = 10};
    pjednotka bunker = world->building(column_of(20, 20), 20, 0, 1, b_bunker);
    empty_bunker = bunker->id;
    link_buildings_to_bases();
    set_unit_weapon(bunker, gun, true);
    update_bases(0);
    tvehiclecreate request;
    request.head.x = column_of(12, 20);
    request.head.y = 12;
    request.head.dir = 2;
    request.head.side = 1;
    request.head.nation = 1;
    request.head.hp = 1000;
    request.head.place = 1;
    request.chassis = 1;
    request.engine = engine_combustion;
    request.control = control_manual;
    request.weapon = gun;
    request.fuel = 100;
    if (can_create_vehicle(request)) create_vehicle(request);
    // The world's class table gives persons no walking speed; side 1's soldiers hold no guard post
    // that would call them back from the bunker.
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        if (const pjednotka u = Jednotky[static_cast<size_t>(id)]; u && is_person(u)) {
            u->speed = 10;
            if (u->side == 1) u->unitmode = 0;
        }
    }
}

// Side 2's soldiers on the map, as a move string to the hex.
std::string side2_move(int32_t tick, int32_t x, int32_t y) {
    std::string ids;
    int32_t count = 0;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u->inside || !is_person(u) || u->side != 2) continue;
        ids += (count == 0 ? ":" : ",") + int_to_4digits(id);
        ++count;
    }
    if (count == 0) return {};
    return int_to_6digits(tick) + ">M" + int_to_4digits(count) + ids + " to:" + int_to_4digits(x) + "," + int_to_4digits(y);
}

void defend_orders(int32_t tick) {
    std::string order;
    if (tick == retreat_tick) order = side2_move(tick, column_of(33, 16), 33);
    if (!order.empty()) queue_game_string(order);
}

// Side 1's units the Defend may use: everything of the side on the map or inside.
std::string side1_units() {
    std::string ids;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || u->side != 1) continue;
        ids += (ids.empty() ? "" : ",") + std::to_string(id);
    }
    return "[" + ids + "]";
}

using tevent = test::tloggedevent;

struct DefendRun {
    std::vector<theadlesstick> ticks;
    std::vector<tevent> events;
    int32_t candidates = 0;
    std::vector<int32_t> crewed;  // side 1's computer-driven gun vehicles
    int32_t last_enemy_scan = 0;  // the last scan that reported enemy strength
    int32_t held = -1;            // members at the end
    int32_t bunker_manned = -1;   // the first tick with someone inside the empty bunker
};

DefendRun run_defence() {
    DefendRun run;
    ScriptRunner runner;
    test::TestWorld w(40, 40);
    world = &w;
    // Every unit that can fire counts against each class at full health; the computer-driven
    // vehicles count nothing, so that people must man the positions.
    unit_properties_hook = [](pjednotka u) {
        if (is_vehicle(u) && u->control == control_computer) return tunitproperties{};
        return u->fire_max_range > 0 ? tunitproperties{20, 10, 10, 10, {0, 1, 1, 1}} : tunitproperties{};
    };
    theadlessoptions options;
    options.seed = 5;
    options.ticks = defend_ticks;
    options.before_tick = [&runner](int32_t tick) {
        if (tick != 0) return;
        runner.load("var reg, def, log;\n"
                    "starting begin\n"
                    "  reg := McRegistry(1, [[mc_reg_refresh_time, 10], [mc_reg_area_to_guard, [" +
                    std::to_string(column_of(11, 18)) + ", 11, 12]], [mc_reg_expire_leaves_area, 20]]);\n"
                    "  def := McDefend(20, reg, " + side1_units() + ", [[mc_def_advantage, 100]]);\n"
                    "end;\n"
                    "on McDefendTakesUnit(mc, u) do log := log ^ [[33, u, tick]];\n"
                    "on McDefendReturnsUnit(mc, u) do log := log ^ [[34, u, tick]];\n");
    };
    const theadlessscenario scenario{"defend", &defend_setup, &defend_orders, nullptr};
    run_headless(scenario, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>&) {
        run.ticks.push_back({tick, checksum, {}});
        const int32_t reg_slot = mc_slot_of(runner.integer("reg"));
        const int32_t def_slot = mc_slot_of(runner.integer("def"));
        if (reg_slot < 0 || def_slot < 0) return;
        const tmcregistry& reg = *mc_pool[static_cast<size_t>(reg_slot)].registry;
        const tmc& mc = mc_pool[static_cast<size_t>(def_slot)];
        if (reg.refresh_counter == 1 && reg.strength.sum > 0) run.last_enemy_scan = tick;
        const pjednotka bunker = unit_by_id(empty_bunker);
        if (run.bunker_manned < 0 && bunker && bunker->occupant_count > 0) run.bunker_manned = tick;
        if (tick == 1) {
            for (const tzuvelistitem* e = mc.defend->units; e; e = e->next) ++run.candidates;
            for (int32_t id = 1; id <= jednotky_max_id; ++id)
                if (const pjednotka u = Jednotky[static_cast<size_t>(id)]; is_vehicle(u) && u->side == 1 && u->control == control_computer)
                    run.crewed.push_back(id);
        }
        if (tick == defend_ticks) {
            run.events = test::parse_event_log(runner.text("log"));
            run.held = mc.unit_count;
        }
    });
    unit_properties_hook = get_unit_properties;
    world = nullptr;
    return run;
}

TEST(DefendHeadless, AWaveIsMetUntilEnoughAndEverythingIsGivenBackAfterIt) {
    const DefendRun first = run_defence();
    const DefendRun second = run_defence();
    ASSERT_EQ(first.ticks.size(), static_cast<size_t>(defend_ticks));
    EXPECT_TRUE(compare_headless_runs(first.ticks, second.ticks).empty()) << compare_headless_runs(first.ticks, second.ticks);
    EXPECT_EQ(first.events, second.events);

    // The Registry reports the wave until it has gone home, not after.
    EXPECT_GT(first.last_enemy_scan, retreat_tick);
    EXPECT_LT(first.last_enemy_scan, defend_ticks - 100);
    // The first pass sends the crewed gun vehicles, strongest first, and takes only what is
    // enough: not every candidate is taken.
    std::map<int32_t, std::vector<tevent>> by_unit;
    for (const tevent& e : first.events) by_unit[e.unit].push_back(e);
    std::set<int32_t> first_pass;
    for (const tevent& e : first.events)
        if (e.tick == 0 && e.event == 33) first_pass.insert(e.unit);
    ASSERT_EQ(first.crewed.size(), 4u);
    for (int32_t id : first.crewed) EXPECT_EQ(first_pass.count(id), 1u) << id;
    // A soldier walks into the empty bunker in reach of the wave, and the bunker is taken.
    EXPECT_GT(first.bunker_manned, 0);
    EXPECT_LT(first.bunker_manned, retreat_tick);
    EXPECT_TRUE(by_unit.count(empty_bunker)) << empty_bunker;
    EXPECT_GT(first.candidates, static_cast<int32_t>(by_unit.size()));
    // What a later pass no longer needs is given back while the wave is still there.
    int32_t early_returns = 0;
    for (const tevent& e : first.events)
        if (e.event == 34 && e.tick < first.last_enemy_scan) ++early_returns;
    EXPECT_GT(early_returns, 0);
    // After the wave everything is given back: every take is matched by a return, the last
    // event of each unit is its return, and the command holds nothing.
    for (const auto& [unit, events] : by_unit) {
        int32_t balance = 0;
        for (const tevent& e : events) {
            balance += e.event == 33 ? 1 : -1;
            EXPECT_TRUE(balance == 0 || balance == 1) << unit;
        }
        EXPECT_EQ(balance, 0) << unit;
        EXPECT_EQ(events.back().event, 34) << unit;
    }
    EXPECT_EQ(first.held, 0);
}

}  // namespace
}  // namespace vnta
