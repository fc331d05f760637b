// The built-in table, the calling convention, the built-ins of this build, the reset before a
// run and the battle-flag options.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/random_streams.hpp"
#include "platform/text_encoding.hpp"
#include "script/builtin_calls.hpp"
#include "script/builtin_table.hpp"
#include "script/mission_variables.hpp"
#include "script/script_runner.hpp"
#include "script/script_threads.hpp"

namespace vnta {
namespace {

TEST(ScriptBuiltinTable, Integrity) {
    int32_t count = 0;
    std::set<std::string> lower_names;
    for (int32_t n = 0; n <= zuve_last_builtin; ++n) {
        const std::string_view name = zuve_function_names[static_cast<size_t>(n)];
        if (name.empty()) {
            EXPECT_TRUE(n == 0 || n == 514) << n;
            EXPECT_TRUE(zuve_function_signatures[static_cast<size_t>(n)].empty());
            continue;
        }
        ++count;
        EXPECT_TRUE(lower_names.insert(platform::ascii_lower(name)).second) << name;
        for (char letter : zuve_function_signatures[static_cast<size_t>(n)])
            EXPECT_NE(std::string_view("ibsl-").find(letter), std::string_view::npos) << name;
        int32_t found = 0;
        EXPECT_TRUE(FindBuiltinFunction(name, found));
        EXPECT_EQ(found, n);
    }
    EXPECT_EQ(count, zuve_builtin_count);

    // The first and last built-in of every family group sit at their numbers.
    const std::pair<int32_t, const char*> bounds[] = {
        {1, "Replace"}, {3, "Delete"}, {4, "ExclusiveOn"}, {9, "InGameOff"}, {10, "Randomize"}, {17, "RandHexXYR"},
        {18, "InitUc"}, {21, "InitBc"}, {22, "SaveForQuickRestart"}, {43, "RewardPeople"}, {44, "CreateHuman"},
        {66, "KillUnit"}, {67, "Wait"}, {68, "DWait"}, {69, "FilterAllUnits"}, {79, "BestFromListByList"},
        {80, "SetAttitude"}, {87, "CenterNowOnUnits"}, {88, "Say"}, {108, "MultiplayerSideAlive"}, {109, "SetTag"},
        {110, "GetTag"}, {111, "ComMoveXY"}, {170, "ComBuildBehemoth"}, {171, "AddComMoveXY"},
        {230, "AddComBuildBehemoth"}, {231, "SetRememberedX"}, {246, "GiveMissionExperience"}, {247, "GetType"},
        {299, "GetDistUnitArea"}, {300, "IsLive"}, {320, "Attacks"}, {321, "GetTech"}, {345, "BuildingsInProgress"},
        {346, "ReplaceEnvironment"}, {372, "MusicIsPlaying"}, {373, "PrepareAttr"}, {384, "PrepareScientist"},
        {385, "WaitForMc"}, {417, "GetBuildList"}, {418, "SetBattleFlag"}, {423, "ChangeBattleFlagOptions"},
        {424, "SetAreaMapShow"}, {500, "SetBName"}, {501, "AreaToMatrix"}, {502, "WaypointsFromMatrix"},
        {503, "SideShoot"}, {513, "CheckBuildUpArea"}, {515, "GetHumansKilled"}, {520, "ClearAllFogForSide"},
        {543, "SetAchievement"},
    };
    for (const auto& [number, name] : bounds) EXPECT_EQ(zuve_function_names[static_cast<size_t>(number)], name) << number;

    // Signatures that the families state letter by letter.
    const std::pair<const char*, const char*> signatures[] = {
        {"Replace", "li-"}, {"Insert", "li-"}, {"Delete", "li"}, {"Rand", "ii"}, {"RandHex", "b"},
        {"LoadVariable", "s-"}, {"SaveCharacters", "ls"}, {"SaveVariable", "-s"}, {"CharacterSelection", "siill"},
        {"PlaceUnitXY", "iiib"}, {"CreateResourcesXYR", "iiiiib"}, {"SortListByListAsc", "--"},
        {"WorstFromListByList", "--"}, {"SetAttitude", "iiib"}, {"SetAlliedVictory", "ib"}, {"Say", "is"},
        {"ComMoveXY", "lii"}, {"ComExitVehicle", "l"}, {"ComConstruct", "liiii"}, {"AddComTransport", "lii"},
        {"SetLives", "li"}, {"GetLives", "l"}, {"XenoriteRocket", "iii-"}, {"DebugLog", "-"}, {"DebugLogAll", ""},
        {"McBase", "illlll"}, {"McSAddVehicles", "illlli"}, {"McSChangeVehicles", "iilllli"}, {"GetBuildList", "-"},
        {"McSParking", "ilb"}, {"ContactTime", "l"}, {"RemoveBuildingShapeFromArea", "iiiii-"},
        {"GetUnitsNearUnit", "-ii"}, {"LoadCharacter", "sii"}, {"TeleportUnit", "iiiib"}, {"SetBName", "ls"},
    };
    size_t longest = 0;
    for (const auto& sig : zuve_function_signatures) longest = std::max(longest, sig.size());
    EXPECT_EQ(longest, 7u);  // McSChangeVehicles
    for (const auto& [name, signature] : signatures) {
        int32_t n = 0;
        ASSERT_TRUE(FindBuiltinFunction(name, n)) << name;
        EXPECT_EQ(builtin_function_signature(n), signature) << name;
    }
    // Every AddCom order is its Com order 60 numbers earlier with the same arguments, a unit list first.
    for (int32_t n = 111; n <= 170; ++n) {
        const std::string_view com = zuve_function_names[static_cast<size_t>(n)];
        EXPECT_EQ("Add" + std::string(com), zuve_function_names[static_cast<size_t>(n + 60)]);
        EXPECT_EQ(zuve_function_signatures[static_cast<size_t>(n)], zuve_function_signatures[static_cast<size_t>(n + 60)]);
        EXPECT_EQ(zuve_function_signatures[static_cast<size_t>(n)].substr(0, 1), "l") << com;
    }
    int32_t n = 0;
    EXPECT_TRUE(FindBuiltinFunction("rand", n));
    EXPECT_EQ(n, 12);
    EXPECT_TRUE(FindBuiltinFunction("RAND", n));
    EXPECT_FALSE(FindBuiltinFunction("Rand2", n));
    EXPECT_EQ(builtin_function_name(514), "@514");
    EXPECT_EQ(builtin_argument_count(407), 7);
    EXPECT_EQ(builtin_argument_count(0), 0);
}

TEST(ScriptBuiltinCalls, ArgumentConversionAndResults) {
    ScriptRunner runner;
    runner.load(R"(
var replaced, inserted, deleted, one, padded, r, missing, tag, untagged, number514;
starting
var i, ok;
begin
  replaced := Replace([1, 2], 4, 9);
  inserted := Insert([1, 2], 3, 9) ^ Insert([1, 2], 1, 0) ^ Insert([1], 0, 7);
  deleted := Delete([1, 2], 3) ^ Delete([1, 2, 3], 2);
  one := Replace(5, 1, [6]);
  padded := Replace('s', 2, 't');
  ok := true;
  for i := 1 to 50 do
  begin
    r := Rand('abc', 10);
    if (r < 3) or (r > 10) then ok := false;
  end;
  if not ok then r := -1;
  missing := GetX(1);
  tag := SetTag(5, 3) + SetTag(5, 8) + GetTag(5);
  untagged := GetTag(6) + Rand(6, 5) + MultiRand(0, 10, 0);
end;
)");
    runner.run_ticks(1);
    EXPECT_EQ(runner.text("replaced"), "[1,2,,9]");
    EXPECT_EQ(runner.text("inserted"), "[1,2,9,0,1,2,1]");
    EXPECT_EQ(runner.text("deleted"), "[1,2,1,3]");
    EXPECT_EQ(runner.text("one"), "[[6]]");
    EXPECT_EQ(runner.text("padded"), "[s,t]");
    EXPECT_NE(runner.integer("r"), -1);
    EXPECT_EQ(runner.variable("missing").type, zuve_empty);
    EXPECT_EQ(runner.integer("tag"), 10);
    EXPECT_EQ(runner.integer("untagged"), 0);
    ASSERT_EQ(runner.errors().size(), 1u);
    EXPECT_EQ(runner.errors()[0].rfind("Runtime error at ", 0), 0u);
    EXPECT_NE(runner.errors()[0].find(": ZUVE function GetX not available!"), std::string::npos);
}

// Rand draws from stream 14 only; MultiRand rounds the mean half to even.
TEST(ScriptBuiltinCalls, RandomNumbersUseStream14) {
    ScriptRunner runner;
    runner.load("var a, b, c; starting begin a := Rand(5, 5); b := Prob(100); c := Prob(0); end;");
    const auto seeds = random_seeds;
    runner.run_ticks(1);
    EXPECT_EQ(runner.integer("a"), 5);
    EXPECT_EQ(runner.integer("b"), 1);
    EXPECT_EQ(runner.integer("c"), 0);
    for (int s = 1; s <= random_stream_count; ++s)
        if (s != 14) {
            EXPECT_EQ(random_seeds[static_cast<size_t>(s)], seeds[static_cast<size_t>(s)]) << s;
        }
    EXPECT_NE(random_seeds[14], seeds[14]);  // Rand(5, 5) draws once, each Prob once
}

TEST(ScriptBuiltinCalls, ResetBeforeARun) {
    set_unit_tag(4, 2);
    tick_offset = -300;
    dialogue_skipped = true;
    game_speed = 7;
    set_var_int(mission_result.v, 1);
    end_of_mission = 3;
    multi_scores[2] = 9;
    reset_script_globals();
    EXPECT_EQ(get_unit_tag(4), 0);
    EXPECT_EQ(tick_offset, 0);
    EXPECT_FALSE(dialogue_skipped);
    EXPECT_EQ(game_speed, 4);
    EXPECT_EQ(mission_result.v.type, zuve_empty);
    EXPECT_EQ(var_to_text(gained_medals.v), "[]");
    EXPECT_EQ(end_of_mission, 0);
    EXPECT_EQ(multi_scores[2], 0);
    EXPECT_TRUE(hide_interface_automaticaly);
    EXPECT_EQ(post_speech_delay, 0);
    EXPECT_EQ(post_speech_delay_for(false, "#GER", 7), 49);  // 96 / 2 + 1
    EXPECT_EQ(post_speech_delay_for(false, "#GER", 4), 18);
    EXPECT_EQ(post_speech_delay_for(true, "#GER", 4), 0);
    EXPECT_EQ(post_speech_delay_for(false, "#FRA", 4), 0);
}

TEST(ScriptBuiltinCalls, BattleFlagOptions) {
    auto parse = [](const char* source, tbattleflag_options& slot) {
        ScriptRunner inner;
        inner.load(std::string("var o; starting begin o := ") + source + "; end;");
        inner.run_ticks(1);
        parse_battle_flag_options(slot, inner.variable("o"));
        return inner.errors();
    };
    tbattleflag_options slot;
    std::vector<std::string> errors = parse("[[1, 0], [20, 150], [7, 1]]", slot);
    EXPECT_EQ(slot.defend_people, 100);
    EXPECT_EQ(slot.height, 100);
    EXPECT_EQ(slot.defend_vehicles, 71);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("BFoptions unknown option 7."), std::string::npos);

    tbattleflag_options other;
    errors = parse("[[2, 100], [3, -100], [10, 25], [5], 4, [20, -5]]", other);
    EXPECT_EQ(other.defend_vehicles, 50);
    EXPECT_EQ(other.defend_buildings, 10000);  // a bonus of -100 or below counts as -99
    EXPECT_EQ(other.range, 25);
    EXPECT_EQ(other.height, 0);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("BFoptions list format error."), std::string::npos);
}

}  // namespace
}  // namespace vnta
