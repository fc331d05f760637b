// The built-in table, the calling convention, the built-ins of this build, the reset before a
// run and the battle-flag options.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/language_state.hpp"
#include "base/random_streams.hpp"
#include "platform/text_encoding.hpp"
#include "script/builtin_families.hpp"
#include "zuve/builtin_calls.hpp"
#include "zuve/builtin_table.hpp"
#include "zuve/mission_variables.hpp"
#include "script/script_runner.hpp"
#include "zuve/script_threads.hpp"
#include "world/multi_def.hpp"

namespace vnta {
namespace {

// Table numbers index names and signatures alike, so each number is checked three ways: by its
// name, by its argument letters, and by looking the name up again to get the number back.
TEST(ScriptBuiltinTable, Integrity) {
    int32_t count = 0;
    std::set<std::string> lower_names;
    for (int32_t n = 0; n <= zuve_last_builtin; ++n) {
        const std::string_view name = zuve_function_names[static_cast<size_t>(n)];
        if (name.empty()) {
            // Only 0 and 514 may be nameless. A nameless number must also have no argument
            // letters, and it stays out of the count compared with zuve_builtin_count.
            EXPECT_TRUE(n == 0 || n == 514) << n;
            EXPECT_TRUE(zuve_function_signatures[static_cast<size_t>(n)].empty());
            continue;
        }
        ++count;
        // Lookup ignores case, so two names that differ only in case would hide one another.
        // Lowering each name before the insert turns such a pair into a failed insert.
        EXPECT_TRUE(lower_names.insert(platform::ascii_lower(name)).second) << name;
        // One letter stands for one argument, and a letter outside these five would have no agreed
        // conversion.
        for (char letter : zuve_function_signatures[static_cast<size_t>(n)])
            EXPECT_NE(std::string_view("ibsl-").find(letter), std::string_view::npos) << name;
        int32_t found = 0;
        // The round trip from number to name and back fails if the lookup finds the name at
        // another number.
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
    // Each pair pins an edge of a group, so an entry added or dropped inside a group moves the
    // later edges and shows up here. The pairs go from 513 to 515 because 514 has no name.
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
    // The signature iilllli has seven letters. A built-in with eight arguments would trip this
    // check and needs a deliberate change here.
    EXPECT_EQ(longest, 7u);  // McSChangeVehicles
    for (const auto& [name, signature] : signatures) {
        int32_t n = 0;
        // ASSERT stops the test on an unknown name; otherwise n would not belong to the name and
        // the signature compared next would be that of some other number.
        ASSERT_TRUE(FindBuiltinFunction(name, n)) << name;
        EXPECT_EQ(builtin_function_signature(n), signature) << name;
    }
    // Every AddCom order is its Com order 60 numbers earlier with the same arguments, a unit list first.
    for (int32_t n = 111; n <= 170; ++n) {
        const std::string_view com = zuve_function_names[static_cast<size_t>(n)];
        // For example 111 ComMoveXY pairs with 171 AddComMoveXY, and 170 ComBuildBehemoth with 230
        // AddComBuildBehemoth. Adding an order to one block therefore means adding it to the other
        // at the same place.
        EXPECT_EQ("Add" + std::string(com), zuve_function_names[static_cast<size_t>(n + 60)]);
        EXPECT_EQ(zuve_function_signatures[static_cast<size_t>(n)], zuve_function_signatures[static_cast<size_t>(n + 60)]);
        // substr(0, 1) gives an empty text for an empty signature, so an order without arguments
        // fails the comparison instead of being read past its end.
        EXPECT_EQ(zuve_function_signatures[static_cast<size_t>(n)].substr(0, 1), "l") << com;
    }
    int32_t n = 0;
    // Any mix of upper and lower case finds number 12, but the whole name has to match: Rand2 is
    // not taken for Rand.
    EXPECT_TRUE(FindBuiltinFunction("rand", n));
    EXPECT_EQ(n, 12);
    EXPECT_TRUE(FindBuiltinFunction("RAND", n));
    EXPECT_FALSE(FindBuiltinFunction("Rand2", n));
    // A nameless number still gets a printable name, made of @ and the number.
    EXPECT_EQ(builtin_function_name(514), "@514");
    EXPECT_EQ(builtin_argument_count(407), 7);
    // Number 0 has an empty signature and so counts no arguments.
    EXPECT_EQ(builtin_argument_count(0), 0);
}

// The script passes arguments of the wrong type or out of range on purpose. Apart from the one
// built-in that is swapped out, none of these calls may raise an error; each has a defined result.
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
  missing := SaveForQuickRestart;
  tag := SetTag(5, 3) + SetTag(5, 8) + GetTag(5);
  untagged := GetTag(6) + Rand(6, 5) + MultiRand(0, 10, 0);
end;
)");
    // A built-in whose family is not part of a build reports it; SaveForQuickRestart stands in.
    ZuveBuiltinBodies& bodies = zuve_builtin_bodies();
    // The table of bodies is shared by the whole process, so the real entry is kept here and put
    // back straight after the run, before any check. The swap comes after load and still takes
    // effect, so the body is not bound when the script is loaded.
    const tzuvebuiltin quick_restart = bodies[22];
    bodies[22] = builtin_not_available;
    runner.run_ticks(1);
    bodies[22] = quick_restart;
    // Replacing position 4 of a list of two fills position 3 with an empty value, which prints as
    // nothing between the commas.
    EXPECT_EQ(runner.text("replaced"), "[1,2,,9]");
    // The three parts are [1,2,9] for an insert just past the end, [0,1,2] for one at the front,
    // and [1] because position 0 inserts nothing.
    EXPECT_EQ(runner.text("inserted"), "[1,2,9,0,1,2,1]");
    // Deleting position 3 of a list of two leaves it as it was, and deleting position 2 of [1,2,3]
    // gives [1,3].
    EXPECT_EQ(runner.text("deleted"), "[1,2,1,3]");
    // The number 5 becomes the list [5] because the signature asks for a list, and its only item
    // is then replaced by the list [6].
    EXPECT_EQ(runner.text("one"), "[[6]]");
    EXPECT_EQ(runner.text("padded"), "[s,t]");
    // The value -1 lies outside the range 3 to 10 and marks a failed draw. The text 'abc' as lower
    // bound must therefore never let a draw fall below 3 in fifty tries.
    EXPECT_NE(runner.integer("r"), -1);
    // The call that reports the error yields an empty value and the script carries on, since tag
    // and untagged below are computed after it.
    EXPECT_EQ(runner.variable("missing").type, zuve_empty);
    // The sum is 1 + 1 + 8: each SetTag gives 1, and the second tag has replaced the first by the
    // time GetTag reads it.
    EXPECT_EQ(runner.integer("tag"), 10);
    // A unit without a tag, a range whose upper bound is below the lower one, and a mean of no
    // draws add up to 0.
    EXPECT_EQ(runner.integer("untagged"), 0);
    // ASSERT is needed here because the next two checks index the first error.
    ASSERT_EQ(runner.errors().size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(runner.errors()[0].rfind("Runtime error at ", 0), 0u);
    EXPECT_NE(runner.errors()[0].find(": ZUVE function SaveForQuickRestart not available!"), std::string::npos);
}

// Rand draws from stream 14 only; MultiRand rounds the mean half to even.
TEST(ScriptBuiltinCalls, RandomNumbersUseStream14) {
    ScriptRunner runner;
    runner.load("var a, b, c; starting begin a := Rand(5, 5); b := Prob(100); c := Prob(0); end;");
    // This is a copy of all seeds, taken after load, so only what the run itself draws can make a
    // difference.
    const auto seeds = random_seeds;
    runner.run_ticks(1);
    // The arguments make each result independent of the seed: 5 to 5 leaves one number, a chance
    // of 100 succeeds and a chance of 0 fails. The test can then look at the seeds alone.
    EXPECT_EQ(runner.integer("a"), 5);
    EXPECT_EQ(runner.integer("b"), 1);
    EXPECT_EQ(runner.integer("c"), 0);
    for (int s = 1; s <= random_stream_count; ++s)
        if (s != 14) {
            EXPECT_EQ(random_seeds[static_cast<size_t>(s)], seeds[static_cast<size_t>(s)]) << s;
        }
    EXPECT_NE(random_seeds[14], seeds[14]);  // Rand(5, 5) draws once, each Prob once
}

// Every step of the reset, each from a value that differs from what the step sets.
TEST(ScriptBuiltinCalls, ResetBeforeARun) {
    // The reset does not restore these two settings, so the test keeps them and puts them back at
    // its end.
    const bool saved_multiplayer = multiplayer;
    const std::string saved_language = language_folder;
    // The numbers on the right count the steps of the reset in their order.
    hint_line_ticks = {5, 6, 7, 8};                                     // 1
    end_of_mission = 3;                                                 // 2
    multi_scores.fill(9);                                               // 3
    mp_with_score = true;
    stop_action = ingame_video = interface_hidden = true;               // 4
    arrival_prediction = false;                                         // 5
    enable_human_prediction = true;
    hide_interface_automaticaly = false;
    uc_request = tunitcreate{7, 1, "keep", 4, 5, 3, 6, 2, 80};          // 6
    hc_request.name = "Ann";
    hc_request.sex = 2;
    hc_request.class_ = 4;
    hc_request.attributes = {3, 4};
    hc_request.base_skills = {1, 2, 3, 4};
    hc_request.skill_extra = {5, 6, 7, 8};
    hc_request.experience = 1;
    hc_request.last_mission = 9;
    hc_request.gallery = "g";
    hc_request.crawl = 1;
    hc_request.speaker = 'x';
    hc_request.face_seed = 77;
    // These last three fields are set in order to be found unchanged, unlike the rest of the
    // request, which goes back to its defaults.
    hc_request.importance = 5;
    hc_request.face = 12;
    hc_request.aggressivity = -20;
    vc_request.chassis = vc_request.engine = vc_request.control = vc_request.weapon = 3;
    vc_request.fuel = 40;
    bc_request.btype = 6;
    bc_request.level = 2;
    bc_request.base = 4;
    bc_request.kind1 = bc_request.kind2 = 9;
    bc_request.tread = 0;
    dialogue_skipped = true;                                            // 7
    set_var_int(mission_result.v, 1);
    set_var_int(gained_medals.v, 2);
    set_var_text(missing_medals.v, "m");
    tick_offset = -300;                                                 // 8
    set_unit_tag(4, 2);                                                 // 9
    set_var_int(debug_strings.v, 1);                                    // 10
    set_var_int(display_strings.v, 1);
    multiplayer = false;                                                // 11 reads the speed before 12
    language_folder = "#GER";
    // The speed differs from the default 4 so that the order of the last two steps can be seen in
    // post_speech_delay.
    game_speed = 7;

    reset_script_globals();

    EXPECT_EQ(hint_line_ticks, (std::array<int32_t, 4>{}));
    EXPECT_EQ(end_of_mission, 0);
    EXPECT_EQ(multi_scores, (std::array<int32_t, 9>{}));
    EXPECT_FALSE(mp_with_score);
    EXPECT_FALSE(stop_action);
    EXPECT_FALSE(ingame_video);
    EXPECT_FALSE(interface_hidden);
    EXPECT_TRUE(arrival_prediction);
    EXPECT_FALSE(enable_human_prediction);
    EXPECT_TRUE(hide_interface_automaticaly);
    EXPECT_EQ(uc_request.id, 0);
    EXPECT_EQ(uc_request.place, 0);
    EXPECT_EQ(uc_request.x, -1);
    EXPECT_EQ(uc_request.y, -1);
    EXPECT_EQ(uc_request.dir, 0);
    EXPECT_EQ(uc_request.side, 1);
    EXPECT_EQ(uc_request.nation, 1);
    EXPECT_EQ(uc_request.hp, 1000);
    EXPECT_EQ(hc_request.name, "");
    EXPECT_EQ(hc_request.sex, 1);
    EXPECT_EQ(hc_request.class_, 1);
    EXPECT_EQ(hc_request.attributes, (std::array<int32_t, 2>{10, 10}));
    EXPECT_EQ(hc_request.base_skills, (std::array<int32_t, 4>{}));
    EXPECT_EQ(hc_request.skill_extra, (std::array<int32_t, 4>{}));
    EXPECT_EQ(hc_request.experience, 0);
    EXPECT_EQ(hc_request.last_mission, 0);
    EXPECT_EQ(hc_request.gallery, "");
    EXPECT_EQ(hc_request.crawl, 0);
    // 64 is the character code of @.
    EXPECT_EQ(hc_request.speaker, 64);
    EXPECT_EQ(hc_request.face_seed, 0);
    EXPECT_EQ(hc_request.importance, 5);  // kept
    EXPECT_EQ(hc_request.face, 12);
    EXPECT_EQ(hc_request.aggressivity, -20);
    EXPECT_EQ(vc_request.chassis, 1);
    EXPECT_EQ(vc_request.engine, 1);
    EXPECT_EQ(vc_request.control, 1);
    EXPECT_EQ(vc_request.weapon, 1);
    EXPECT_EQ(vc_request.fuel, 100);
    EXPECT_EQ(bc_request.btype, 1);
    EXPECT_EQ(bc_request.level, 0);
    EXPECT_EQ(bc_request.base, -1);
    EXPECT_EQ(bc_request.kind1, 1);
    EXPECT_EQ(bc_request.kind2, 1);
    // The reset sets this flag itself, in addition to what InitBc does, as the script further down
    // shows.
    EXPECT_EQ(bc_request.tread, 1);
    EXPECT_FALSE(dialogue_skipped);
    // The result becomes an empty value while the medals become empty lists. The two are different
    // types, so the type is checked as well as the text.
    EXPECT_EQ(mission_result.v.type, zuve_empty);
    EXPECT_EQ(gained_medals.v.type, zuve_list);
    EXPECT_EQ(var_to_text(gained_medals.v), "[]");
    EXPECT_EQ(var_to_text(missing_medals.v), "[]");
    EXPECT_EQ(tick_offset, 0);
    EXPECT_EQ(get_unit_tag(4), 0);
    // GetTag-style reading gives 0 for an untagged unit too, so only the empty container proves
    // that the tag was removed and not just set to 0.
    EXPECT_TRUE(unit_tags.empty());
    EXPECT_EQ(var_to_text(debug_strings.v), "[]");
    EXPECT_EQ(var_to_text(display_strings.v), "[]");
    // Were the speed set back to 4 first, the delay would come out as 18, the value checked for
    // speed 4 below.
    EXPECT_EQ(post_speech_delay, 49);  // speed 7: 96 / 2 + 1
    EXPECT_EQ(game_speed, 4);

    // The creation defaults are the bodies of InitUc to InitBc; InitBc leaves the tread flag.
    {
        ScriptRunner runner;
        runner.load("starting begin InitUc; InitHc; InitVc; InitBc; end;");
        // The fields are spoilt after load and before the run, so only the four calls in the
        // script can bring the defaults back.
        uc_request.hp = 5;
        hc_request.sex = 2;
        vc_request.fuel = 7;
        bc_request.btype = 9;
        bc_request.tread = 0;
        runner.run_ticks(1);
        // The text after << is evaluated only when the check fails, so errors()[0] is not read
        // from an empty list.
        EXPECT_TRUE(runner.errors().empty()) << runner.errors()[0];
        EXPECT_EQ(uc_request.hp, 1000);
        EXPECT_EQ(hc_request.sex, 1);
        EXPECT_EQ(vc_request.fuel, 100);
        EXPECT_EQ(bc_request.btype, 1);
        // Still 0, which also shows that running a script does not repeat the whole reset, since
        // that would have set the flag to 1.
        EXPECT_EQ(bc_request.tread, 0);
    }

    // At the same speed, multiplayer or the #FRA folder turns the delay off.
    EXPECT_EQ(post_speech_delay_for(false, "#GER", 4), 18);
    EXPECT_EQ(post_speech_delay_for(true, "#GER", 4), 0);
    EXPECT_EQ(post_speech_delay_for(false, "#FRA", 4), 0);
    // Both settings go back before the last reset because that reset derives post_speech_delay
    // from them.
    multiplayer = saved_multiplayer;
    language_folder = saved_language;
    reset_script_globals();
}

TEST(ScriptBuiltinCalls, BattleFlagOptions) {
    // Runs a small script to build the option list as a real script value and applies it to the
    // slot. The runner must still exist while its variable is read, and the errors are returned as
    // a copy because the runner ends with the lambda.
    auto parse = [](const char* source, tbattleflag_options& slot) {
        ScriptRunner inner;
        inner.load(std::string("var o; starting begin o := ") + source + "; end;");
        inner.run_ticks(1);
        parse_battle_flag_options(slot, inner.variable("o"));
        return inner.errors();
    };
    tbattleflag_options slot;
    std::vector<std::string> errors = parse("[[1, 0], [20, 150], [7, 1]]", slot);
    // A bonus b gives 10000 / (100 + b), so a bonus of 0 gives 100.
    EXPECT_EQ(slot.defend_people, 100);
    // Height stays within 0 to 100: 150 ends as 100 here, and -5 ends as 0 in the second list.
    EXPECT_EQ(slot.height, 100);
    // No pair in this list names option 2, so 71 is the value the slot has without one.
    EXPECT_EQ(slot.defend_vehicles, 71);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("BFoptions unknown option 7."), std::string::npos);

    tbattleflag_options other;
    errors = parse("[[2, 100], [3, -100], [10, 25], [5], 4, [20, -5]]", other);
    // With a bonus of 100 the formula gives 10000 / 200 = 50; with -99 it gives 10000 / 1, the
    // largest result.
    EXPECT_EQ(other.defend_vehicles, 50);
    EXPECT_EQ(other.defend_buildings, 10000);  // a bonus of -100 or below counts as -99
    EXPECT_EQ(other.range, 25);
    EXPECT_EQ(other.height, 0);
    // The one-item list [5] and the bare number 4 each report one error, and neither stops the
    // valid pairs around them from being applied.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("BFoptions list format error."), std::string::npos);
}

}  // namespace
}  // namespace vnta
