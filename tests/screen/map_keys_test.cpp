// The map's keys over a small world: every command key's order or pending command, the general
// keys, the formation, the key log, and the construction panel's lists.
#include "screen/map_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/screen_sectors.hpp"
#include "screen/command_icons.hpp"
#include "screen/map_pointer.hpp"
#include "sim/game_strings.hpp"
#include "sim/selection.hpp"
#include "sim/view_scroll.hpp"
#include "support/fake_clock.hpp"
#include "support/test_world.hpp"
#include "world/game_globals.hpp"
#include "world/input_state.hpp"
#include "world/multi_def.hpp"
#include "world/screen_geometry.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include <filesystem>
#include <fstream>

#include "base/data_files.hpp"
#include "base/text_file.hpp"
#include "gfx/coloured_text.hpp"
#include "platform/program_dir.hpp"
#include "sim/presentation_hooks.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "base/language_texts.hpp"
#include "platform/text_encoding.hpp"
#include "world/def_buildings.hpp"
#include "world/def_vehicles.hpp"
#include "world/unit_constants.hpp"

namespace vnta {
namespace {

using test::TestWorld;

struct World {
    TestWorld world{50, 40};
    pjednotka soldier, other, enemy, factory, bunker;

    World() {
        your_side = 1;
        side_attitudes[1][2] = side_attitudes[2][1] = att_enemy;
        soldier = world.person(10, 10, 1);
        other = world.person(14, 10, 1);
        enemy = world.person(18, 10, 2);
        factory = world.building(30, 20, 0, 1, b_factory);
        bunker = world.building(30, 30, 0, 1, b_bunker);
        for (int32_t id = 1; id <= jednotky_max_id; ++id)
            if (pjednotka u = unit_by_id(id)) hex_screen_xy(u->x, u->y, u->screen_x, u->screen_y);
        rebuild_screen_sectors();
        view = tview{};
        view.width2 = 800;
        view.height2 = 600;
        init_selection_groups();
        init_input_state();
        reset_pointer_state();
        clear_game_strings();
        init_view_scroll();
    }
    ~World() {
        clear_game_strings();
        free_screen_sectors();
        init_input_state();
        init_view_scroll();
    }
    static std::vector<std::string> queued() {
        std::vector<std::string> out;
        for (const tgamestringitem* item = order_queue_head; item; item = item->next) out.push_back(item->text.substr(6));
        return out;
    }
    void select_both() {
        select_unit(soldier, 0, false);
        select_unit(other, input_shift, false);
        ASSERT_EQ(info_unit, soldier);
    }
};

// Every command key of the two tables with its Shift and Ctrl forms: the order queued (mode,
// letter, unit list, fields) or the command kind that waits for a target. The selection is the
// soldier (the info unit) and a second soldier.
TEST(MapKeys, CommandKeysGiveTheirOrders) {
    struct Row {
        int32_t icon;
        const char* order;  // letter and fields after the unit list; nullptr: none
        int32_t kind;       // the command kind waiting in mode 2, 0 none
    };
    std::vector<Row> rows = {
        {2, nullptr, 1},   {3, "S", 0},       {4, "S", 0},       {5, nullptr, 2},    {6, nullptr, 45},
        {9, "U", 0},       {10, "F", 0},      {11, "H", 0},      {12, "H", 0},       {13, nullptr, 34},
        {16, nullptr, 16}, {17, nullptr, 17}, {18, "W", 0},      {19, "C", 0},       {20, nullptr, 7},
        {21, nullptr, 8},  {22, "*", 0},      {23, nullptr, 4},  {24, nullptr, 38},  {25, nullptr, 37},
        {26, nullptr, 3},  {27, nullptr, 11}, {28, nullptr, 25}, {34, nullptr, 29},  {35, nullptr, 33},
        {36, nullptr, 27}, {37, nullptr, 39}, {38, nullptr, 6},  {39, nullptr, 6},   {41, nullptr, 32},
        {45, "\x90", 0},   {46, "u", 0},      {48, "z", 0},      {49, "Z", 0},       {50, "K", 0},
        {51, "J", 0},      {52, "J", 0},      {53, "J", 0},      {57, nullptr, 5},   {70, nullptr, 5},
        {71, nullptr, 41}, {72, "2", 0},      {73, "3", 0},      {75, "i tech:0035 ", 0},
        {104, "i tech:0072 ", 0}, {146, "i tech:0068 ", 0},      {148, "P prof:0001 ", 0},
        {149, "P prof:0003 ", 0}, {150, "P prof:0004 ", 0},      {151, "P prof:0002 ", 0},
        {152, "P prof:0005 ", 0}, {153, "P prof:0009 ", 0},      {154, "P prof:0008 ", 0},
        {155, "P prof:0017 ", 0}, {156, "P prof:0001 ", 0},      {159, "P prof:0002 ", 0},
        {160, "b unitcr:0010 ", 0}, {165, "b unitcr:0015 ", 0},  {166, nullptr, 5}, {175, nullptr, 5},
        {176, nullptr, 12}, {177, nullptr, 13}, {178, nullptr, 14}, {179, nullptr, 15}, {180, nullptr, 15},
        {181, "y", 0},     {210, "x", 0},     {211, nullptr, 9}, {212, "n", 0},      {213, nullptr, 46},
        {214, nullptr, 47}, {215, "I", 0},    {218, "x", 0},     {234, "~", 0},      {235, "~", 0},
        {236, nullptr, 49}, {238, "\x8d", 0}};
    // Keys that do nothing here: no such row, the rows without technology, and the keys whose
    // unit or panel is missing (tested below).
    for (int32_t icon : {0, 1, 7, 8, 14, 15, 29, 33, 40, 42, 43, 44, 47, 54, 74, 147, 182, 199, 216, 217, 219, 233, 237})
        rows.push_back({icon, nullptr, 0});
    for (const Row& row : rows) {
        for (uint32_t mods : {0u, input_shift, input_ctrl}) {
            SCOPED_TRACE(std::to_string(row.icon) + " with " + std::to_string(mods));
            World w;
            w.select_both();
            EXPECT_TRUE(game_screen_key_down(command_key_code(row.icon), mods));
            std::vector<std::string> expected;
            if (row.order) {
                const std::string letter(row.order, 1), fields(row.order + 1);
                expected.push_back(std::string(mods == input_shift ? "+" : ">") + letter +
                                   (mods == input_ctrl ? "0001:0001" : "0002:0001,0002") + fields);
            }
            EXPECT_EQ(World::queued(), expected);
            EXPECT_EQ(input_mode, row.kind ? input_mode_target : input_mode_normal);
            if (row.kind) {
                EXPECT_EQ(pending_target_kind, row.kind);
            }
        }
    }
}

TEST(MapKeys, KeysThatDependOnSideUnitOrPanel) {
    {  // ActionPause and ActionResume: always '>' and the whole selection
        World w;
        w.select_both();
        game_screen_key_down(command_key_code(208), input_shift | input_ctrl);
        game_screen_key_down(command_key_code(209), input_ctrl);
        EXPECT_EQ(World::queued(), (std::vector<std::string>{">_0002:0001,0002", ">_0002:0001,0002"}));
    }
    {  // StandGround with the side's stand-ground option: H after a stop order, else F
        World w;
        w.select_both();
        stand_ground[1] = 1;
        w.soldier->unitmode = 0;
        game_screen_key_down(command_key_code(12), 0);
        w.soldier->unitmode = 1;
        game_screen_key_down(command_key_code(12), 0);
        stand_ground[1] = 0;
        EXPECT_EQ(World::queued(), (std::vector<std::string>{">F0002:0001,0002", ">H0002:0001,0002"}));
    }
    {  // AttackPrior and AttackNo on a selected enemy; nothing with an own info unit
        World w;
        select_unit(w.enemy, 0, false);
        ASSERT_EQ(info_unit, nullptr);
        game_screen_key_down(command_key_code(7), 0);
        game_screen_key_down(command_key_code(8), input_shift);
        EXPECT_EQ(World::queued(), (std::vector<std::string>{">80001:0003 par:0001 ", "+90001:0003 par:0001 "}));
        clear_game_strings();
        w.select_both();
        game_screen_key_down(command_key_code(7), 0);
        EXPECT_TRUE(World::queued().empty());
    }
    {  // UnLink forgets the info unit and the pending command
        World w;
        w.select_both();
        game_screen_key_down(command_key_code(2), 0);
        ASSERT_EQ(input_mode, input_mode_target);
        input_mode = input_mode_normal;
        game_screen_key_down(command_key_code(212), 0);
        EXPECT_EQ(info_unit, nullptr);
    }
    {  // artefacts: type 2 at once, above 1 a target; slot 15 like the others
        World w;
        w.select_both();
        artefact_slots[1][3][0] = 2;
        artefact_slots[1][15][0] = 3;
        game_screen_key_down(command_key_code(221), 0);
        EXPECT_EQ(World::queued(), (std::vector<std::string>{">70002:0001,0002 to:0000,0000  par:0003 "}));
        game_screen_key_down(command_key_code(233), 0);
        EXPECT_EQ(input_mode, input_mode_target);
        EXPECT_EQ(pending_target_kind, 48);
        EXPECT_EQ(pending_command_choice, 15);
    }
    {  // Bury removes the single selected dead body at once, but never in a multiplayer game
        World w;
        const pjednotka body = w.world.person(20, 20, 1);
        const int32_t id = body->id;
        body->dead_unit = 1;
        select_unit(body, 0, false);
        ASSERT_EQ(main_selected_unit, body);
        multiplayer = true;
        EXPECT_TRUE(game_screen_key_down(command_key_code(237), 0));
        multiplayer = false;
        EXPECT_EQ(unit_by_id(id), body);
        EXPECT_EQ(main_selected_unit, body);
        unit_panel_full_refresh_requested = false;
        EXPECT_TRUE(game_screen_key_down(command_key_code(237), 0));
        EXPECT_EQ(unit_by_id(id), nullptr);
        EXPECT_EQ(main_selected_unit, nullptr);
        EXPECT_TRUE(unit_panel_full_refresh_requested);
        game_screen_key_down(command_key_code(237), 0);  // nothing selected: nothing happens
    }
    {  // the teleport exit with the side's only teleport chosen at once
        World w;
        const pjednotka teleport = w.world.building(40, 30, 0, 1, b_teleport);
        w.select_both();
        game_screen_key_down(command_key_code(36), 0);
        EXPECT_EQ(pending_target_kind, 26);
        EXPECT_EQ(pending_command_choice, teleport->id);
    }
}

TEST(MapKeys, UpgradeConstructAndPlaceWeaponActThroughTheBuilding) {
    World w;
    def_buildings.buildings[test::test_btype(b_workshop)].upgraded_to = b_factory;
    const pjednotka shop = w.world.building(20, 30, 0, 1, b_workshop);
    // The workshop has an upgrade, the factory none.
    select_unit(shop, 0, false);
    ASSERT_EQ(info_unit, shop);
    game_screen_key_down(command_key_code(43), 0);
    select_unit(w.factory, 0, false);
    game_screen_key_down(command_key_code(44), 0);
    EXPECT_EQ(World::queued(), (std::vector<std::string>{">b0001:" + std::string("000") + std::to_string(shop->id) + " unitcr:0255 "}));
    clear_game_strings();

    // ConstructVehicle with the panel's design; nothing when the combination is refused.
    factory_choices = tfactorychoices{};
    factory_choices.building_id = w.factory->id;
    factory_choices.design = {0, 0, 0, 0, 0};
    game_screen_key_down(command_key_code(47), 0);
    EXPECT_TRUE(World::queued().empty());
    def_vehicles.chassis[2].nation = 1;
    def_vehicles.chassis[2].weight = 1;
    def_vehicles.engines[1].weight_max = 5;
    def_vehicles.controls[1].weight_max = 5;
    def_vehicles.weapons[3].nation = 1;
    def_vehicles.weapons[3].weight_max = 5;
    factory_choices.design = {0, 2, 1, 1, 3};
    int32_t reason = 0;
    ASSERT_TRUE(vehicle_combination_allowed(2, 1, 1, 3, reason)) << reason;
    game_screen_key_down(command_key_code(47), input_shift);
    ASSERT_EQ(World::queued().size(), 1u);
    EXPECT_EQ(World::queued()[0].substr(0, 2), "+j");
    EXPECT_NE(World::queued()[0].find("comb:0002 0001 0001 0003"), std::string::npos) << World::queued()[0];
    clear_game_strings();

    // PlaceWeapon only while the panel shows the bunker.
    select_unit(w.bunker, 0, false);
    game_screen_key_down(command_key_code(216), 0);
    EXPECT_TRUE(World::queued().empty());
    factory_choices = tfactorychoices{};
    factory_choices.building_id = w.bunker->id;
    factory_choices.design[4] = 7;
    game_screen_key_down(command_key_code(217), 0);
    ASSERT_EQ(World::queued().size(), 1u);
    EXPECT_EQ(World::queued()[0].substr(0, 2), ">w");
}

TEST(MapKeys, ModeTwoSwallowsCommandKeysButStopAndEscapeCancel) {
    World w;
    w.select_both();
    game_screen_key_down(command_key_code(2), 0);
    ASSERT_EQ(pending_target_kind, 1);
    for (int32_t icon : {5, 10, 22, 57, 208}) {
        EXPECT_TRUE(game_screen_key_down(command_key_code(icon), 0));
        EXPECT_EQ(input_mode, input_mode_target);
        EXPECT_EQ(pending_target_kind, 1);
    }
    EXPECT_TRUE(World::queued().empty());
    EXPECT_TRUE(game_screen_key_down(command_key_code(3), 0));
    EXPECT_EQ(input_mode, input_mode_normal);
    EXPECT_TRUE(World::queued().empty());
    game_screen_key_down(command_key_code(5), 0);
    EXPECT_TRUE(game_screen_key_down(27, 0));
    EXPECT_EQ(input_mode, input_mode_normal);
    // The general keys still work while a target is pending.
    game_screen_key_down(command_key_code(5), 0);
    EXPECT_TRUE(game_screen_key_down(39, 0));
    EXPECT_EQ(scroll_keys_x, 1);
    EXPECT_FALSE(game_screen_key_down(65, 0));
}

TEST(MapKeys, APlacementEndsWhenItsBuilderNoLongerCommands) {
    World w;
    select_unit(w.soldier, 0, false);
    game_screen_key_down(command_key_code(58), 0);
    ASSERT_EQ(pending_target_kind, 5);
    EXPECT_EQ(ghost_state.builder, w.soldier);
    game_screen_key_down(65, 0);
    EXPECT_EQ(input_mode, input_mode_target);
    select_unit(w.other, 0, false);
    game_screen_key_down(65, 0);
    EXPECT_EQ(input_mode, input_mode_normal);
}

TEST(MapKeys, GeneralKeys) {
    World w;
    test::FakeClock clock;
    // Arrows, with Shift alike, with Ctrl twice as fast; a release stops one axis.
    struct Arrow {
        uint16_t key;
        uint32_t mods;
        int32_t x, y;
    };
    for (const Arrow& a : std::vector<Arrow>{{37, 0, -1, 0}, {39, input_shift, 1, 0}, {38, 0, 0, -1},
                                             {40, input_ctrl, 0, 2}, {37, input_ctrl, -2, 0}}) {
        init_view_scroll();
        EXPECT_TRUE(game_screen_key_down(a.key, a.mods)) << a.key;
        EXPECT_EQ(scroll_keys_x, a.x) << a.key;
        EXPECT_EQ(scroll_keys_y, a.y) << a.key;
    }
    game_screen_key_down(38, input_ctrl);
    EXPECT_EQ(scroll_keys_x, -2);
    EXPECT_EQ(scroll_keys_y, -2);
    EXPECT_FALSE(game_screen_key_up(39, input_ctrl));
    EXPECT_EQ(scroll_keys_x, 0);
    EXPECT_EQ(scroll_keys_y, -2);
    game_screen_key_up(40, 0);
    EXPECT_EQ(scroll_keys_y, 0);
    EXPECT_FALSE(game_screen_key_down(38, input_alt));

    // Ctrl and a digit makes a group; the digit selects it alone; twice within 500 ms centres.
    w.select_both();
    EXPECT_TRUE(game_screen_key_down(51, input_ctrl));
    deselect_all();
    select_unit(w.enemy, 0, false);
    EXPECT_TRUE(game_screen_key_down(51, 0));
    EXPECT_EQ(selection_count, 2);
    EXPECT_EQ(w.enemy->selected & 1, 0);
    EXPECT_EQ(scroll_to_hex.x, -1);
    clock.advance_ms(600);
    game_screen_key_down(51, 0);
    EXPECT_EQ(scroll_to_hex.x, -1);
    clock.advance_ms(400);
    game_screen_key_down(51, 0);
    EXPECT_EQ(scroll_to_hex.x, 12);
    EXPECT_EQ(scroll_to_hex.y, 10);
    // Shift and the digit of the group selected as a whole removes it; again adds it.
    EXPECT_TRUE(game_screen_key_down(51, input_shift));
    EXPECT_EQ(selection_count, 0);
    game_screen_key_down(51, input_shift);
    EXPECT_EQ(selection_count, 2);
    // Ctrl, Shift and a digit adds the selection to the group.
    deselect_all();
    select_unit(w.soldier, 0, false);
    EXPECT_TRUE(game_screen_key_down(52, input_ctrl));
    select_unit(w.other, 0, false);
    EXPECT_TRUE(game_screen_key_down(52, input_ctrl | input_shift));
    EXPECT_EQ(selection_groups[4].ids.size(), 2u);
    // Page Up and Page Down walk the history.
    EXPECT_TRUE(game_screen_key_down(33, 0));
    EXPECT_TRUE(game_screen_key_down(34, 0));
}

TEST(MapKeys, ThePeriodKeySelectsTheNextIdleOwnUnit) {
    World w;
    stand_ground[1] = 0;  // nobody holds the ground: only the calm are idle
    EXPECT_TRUE(game_screen_key_down(190, 0));
    EXPECT_EQ(info_unit, nullptr);
    EXPECT_EQ(next_unit_cursor, 0);
    EXPECT_EQ(scroll_to_unit, 0);
    w.soldier->idle_ticks = 31;
    w.other->idle_ticks = 31;
    w.enemy->idle_ticks = 31;
    game_screen_key_down(190, 0);
    EXPECT_EQ(info_unit, w.soldier);
    EXPECT_EQ(scroll_to_unit, w.soldier->id);
    game_screen_key_down(190, 0);
    EXPECT_EQ(info_unit, w.other);
    game_screen_key_down(190, 0);
    EXPECT_EQ(info_unit, w.soldier);  // past the enemy, round to the first
}

TEST(MapKeys, AltHoldsTheFormationAndXIsTaken) {
    World w;
    EXPECT_TRUE(game_screen_key_down(18, input_alt));
    EXPECT_EQ(input_mode, input_mode_normal);  // no formation without a selection
    w.select_both();
    EXPECT_TRUE(game_screen_key_down(18, input_alt));
    EXPECT_EQ(input_mode, input_mode_formation);
    EXPECT_EQ(formation.size(), 2u);
    EXPECT_FALSE(game_screen_key_up(65, 0));
    EXPECT_TRUE(game_screen_key_up(18, 0));
    EXPECT_EQ(input_mode, input_mode_normal);
    EXPECT_TRUE(formation.empty());
    EXPECT_FALSE(game_screen_key_up(18, 0));
    EXPECT_TRUE(game_screen_key_down(88, 0));
    EXPECT_TRUE(World::queued().empty());
}

// The construction panel of a factory: parts by nation, research and extensions.
TEST(MapKeys, ConstructionListsFollowResearchAndExtensions) {
    World w;
    auto& v = def_vehicles;
    const int32_t engines = def_engines_max, controls = def_controls_max, weapons = def_weapons_max;
    struct Restore {
        int32_t e, c, w;
        ~Restore() {
            def_engines_max = e;
            def_controls_max = c;
            def_weapons_max = w;
        }
    } restore{engines, controls, weapons};
    def_chassis_max = 3;
    def_engines_max = 2;
    def_controls_max = 2;
    def_weapons_max = 3;
    v.chassis[1] = tdefchassis{};
    v.chassis[1].name = "Light (Li) E(Light)";
    v.chassis[1].nation = 1;
    v.chassis[2] = tdefchassis{};
    v.chassis[2].name = "Heavy (He)";
    v.chassis[2].nation = 1;
    v.chassis[2].technology = 7;
    v.chassis[3] = tdefchassis{};
    v.chassis[3].name = "Foreign";
    v.chassis[3].nation = 2;
    v.engines[1] = tdefengine{};
    v.engines[1].name = "Fuel (Fu)";
    v.engines[1].produced_in = 20;
    v.engines[2] = tdefengine{};
    v.engines[2].name = "Solar (So)";
    v.engines[2].technology = 7;
    v.controls[1] = tdefcontrol{};
    v.controls[1].name = "Manual (Ma)";
    v.controls[2] = tdefcontrol{};
    v.controls[2].name = "Apes (Ap)";
    v.controls[2].technology = 3;
    v.weapons[1] = tdefweapon{};
    v.weapons[1].name = "Gun (Gu)";
    v.weapons[1].nation = 1;
    v.weapons[2] = tdefweapon{};
    v.weapons[2].name = "Rocket (Ro)";
    v.weapons[2].nation = 1;
    v.weapons[3] = tdefweapon{};
    v.weapons[3].name = "Eye (Ey)";
    v.weapons[3].nation = 1;
    v.weapons[3].sight = -1;
    TestWorld::research(1, 3);
    TestWorld::research(1, 25);
    v.weapons[2].technology = 25;
    w.factory->construct = {0, 1, 0, 1, 2};

    auto texts = [](size_t list) {
        std::vector<std::string> out;
        for (const tconstructionentry& e : factory_choices.lists[list]) out.push_back(platform::utf16_to_utf8(e.text));
        return out;
    };
    build_construction_lists(w.factory);
    EXPECT_EQ(factory_choices.building_id, w.factory->id);
    EXPECT_EQ(texts(1), (std::vector<std::string>{"Light"}));
    ASSERT_EQ(factory_choices.lists[2].size(), 1u);  // no engine: one entry without a definition
    EXPECT_EQ(factory_choices.lists[2][0].def, -1);
    EXPECT_EQ(factory_choices.lists[2][0].text, get_lang_text(359));
    EXPECT_EQ(texts(3), (std::vector<std::string>{"Ma"}));  // technology 3 only for nation 2
    EXPECT_EQ(texts(4), (std::vector<std::string>{"Gu", "Ey"}));  // technology 25 wants the rocket extension
    EXPECT_EQ(factory_choices.design, (std::array<int32_t, 5>{0, 1, -1, 1, 1}));

    // With research and the extensions the lists grow; a factory already shown keeps its choice.
    TestWorld::research(1, 7);
    const pjednotka radar = w.world.building(34, 20, 0, 1, 20);
    const pjednotka rocket = w.world.building(34, 24, 0, 1, 18);
    w.factory->extensions[1] = radar;
    w.factory->extensions[2] = rocket;
    build_construction_lists(w.factory);
    EXPECT_EQ(texts(1), (std::vector<std::string>{"Light"}));
    build_construction_lists(nullptr);
    EXPECT_EQ(factory_choices.building_id, 0);
    EXPECT_EQ(factory_choices.design, (std::array<int32_t, 5>{}));
    build_construction_lists(w.factory);
    EXPECT_EQ(texts(1), (std::vector<std::string>{"Light", "He"}));
    EXPECT_EQ(texts(2), (std::vector<std::string>{"Fu", "So"}));
    EXPECT_EQ(texts(4), (std::vector<std::string>{"Gu", "Ro", "Ey"}));
    // The factory's current weapon selects its position.
    EXPECT_EQ(factory_choices.chosen[4], 2);
    EXPECT_EQ(factory_choices.design, (std::array<int32_t, 5>{0, 1, 1, 1, 2}));
    factory_choices.chosen[1] = 2;
    apply_construction_choice();
    EXPECT_EQ(factory_choices.design[1], 2);
    EXPECT_EQ(w.factory->construct[1], 1);  // the building's own record is left alone

    // A bunker's weapons: those that reach beyond one hex or see, made by a factory of its base.
    v.weapons[1].has_attack = true;
    v.weapons[1].attack.max_range = 5;
    v.weapons[2].has_attack = true;
    v.weapons[2].attack.max_range = 1;
    v.weapons[3].produced_in = b_ext_laser;
    build_construction_lists(w.bunker);
    EXPECT_EQ(factory_choices.building_id, w.bunker->id);
    EXPECT_EQ(texts(5), (std::vector<std::string>{"Gu"}));
    EXPECT_EQ(factory_choices.design[4], 1);
}

// The road of a key through the core: game_key_down with Move's command key, then a left click
// on a hex through the map's mouse entry, queues the move; the digit keys select the groups that
// Ctrl and a digit made.
TEST(MapKeys, TheCoresKeyEntryReachesTheKeysAndTheClickGivesTheMove) {
    World w;
    install_map_keys();
    install_map_pointer_hooks();
    w.select_both();
    uint16_t key = command_key_code(2);
    game_key_down(key, 0);
    EXPECT_EQ(key, 0);  // used
    EXPECT_EQ(pending_target_kind, 1);
    int32_t px = 0, py = 0;
    hex_screen_xy(12, 12, px, py);
    nudge_view_by_wheel(input_left, px, py, 0);
    nudge_view_by_wheel(0, px, py, 0);
    EXPECT_EQ(World::queued(), (std::vector<std::string>{">M0002:0001,0002 to:0012,0012 "}));
    EXPECT_EQ(input_mode, input_mode_normal);

    key = 49;
    game_key_down(key, input_ctrl);  // group 1: both soldiers
    deselect_all();
    select_unit(w.enemy, 0, false);
    key = 49;
    game_key_down(key, 0);
    EXPECT_EQ(selection_count, 2);
    EXPECT_EQ(info_unit, w.soldier);
    key = 65;
    game_key_down(key, 0);
    EXPECT_EQ(key, 65);  // not used
    clear_map_pointer_hooks();
    clear_map_keys();
    EXPECT_EQ(presentation_hooks.map_key_down, nullptr);
}

TEST(MapKeys, TheKeyLogRecordsDownAndUpButNotCtrlE) {
    World w;
    test::TempDir dir;
    soubor_create_file(key_log, dir.path() / "keys.txt");
    key_log_on = true;
    game_tick = 42;
    game_screen_key_down(65, input_shift);
    game_screen_key_down(69, input_ctrl);
    game_screen_key_up(37, 0);
    soubor_close(key_log);
    key_log_on = false;
    std::ifstream in(dir.path() / "keys.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"000042 D 65 1", "000042 U 37 0"}));
}

// The demo layout places every icon that a group offers.
TEST(MapKeys, TheDemoLayoutPlacesEveryOfferedIcon) {
    const std::filesystem::path data = test::demo_data_folder();
    ASSERT_TRUE(std::filesystem::exists(data / "Data1.vtp")) << "no demo data at " << data;
    const std::filesystem::path previous = platform::program_dir();
    platform::set_program_dir(data);
    open_data_paks();
    load_icon_layout();
    free_data_files();
    platform::set_program_dir(previous);
    int32_t frames = 0, halves = 0;
    for (const ticongroup& g : icon_groups) {
        const ticonset set = group_icon_set(g.code);
        for (const ticondef& icon : icon_table)
            if (set.has(icon.code)) {
                EXPECT_NE(icon.width, 0) << icon.name << " of " << g.name;
            }
    }
    for (const ticondef& icon : icon_table) {
        frames += icon.width != 0 && icon.picture == -1;
        halves += icon.width == 18;
    }
    EXPECT_GT(frames, 0);
    EXPECT_GT(halves, 0);
}

}  // namespace
}  // namespace vnta
