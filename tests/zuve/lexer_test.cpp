/*
 * Checks the script lexer and the name tables it consults, from single tokens and error texts to
 * named constants, events and unit identifiers. TestWorld swaps units and areas in and out, while
 * the ScriptLexer fixture restores module lists and hooks and offers helpers that run a local
 * lexer over a text. Opening a source already reads its first token, which is why many checks
 * follow directly after the open call. The unit identifier list is separate global state: it is
 * built from the current unit table, so a test creates its TestWorld first, then builds the list
 * and frees it in the end.
 */
#include "zuve/lexer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "zuve/event_table.hpp"
#include "zuve/name_hooks.hpp"
#include "zuve/named_constants.hpp"
#include "zuve/unit_identifiers.hpp"
#include "world/areas.hpp"
#include "support/temp_dir.hpp"
#include "world/unit_record.hpp"

namespace vnta {

// Units with script identifiers and named scenario areas for the time of a test; the previous
// unit table and areas come back afterwards.
class TestWorld {
public:
    // The unit table holds raw pointers and is copied; the areas are owned by unique_ptr and have
    // to be moved, which also leaves all global slots empty.
    TestWorld(const std::vector<std::pair<int32_t, std::string>>& units, const std::vector<std::string>& area_names)
        : saved_units_(Jednotky), saved_max_(jednotky_max_id), saved_area_count_(area_count) {
        for (size_t n = 0; n < areas.size(); ++n) saved_areas_[n] = std::move(areas[n]);
        Jednotky.fill(nullptr);
        jednotky_max_id = 0;
        for (const auto& [number, identifier] : units) {
            records_.push_back(std::make_unique<tclovek>());
            Jednotky[static_cast<size_t>(number)] = records_.back().get();
            records_.back()->ident = identifier;
            // The highest number is tracked whatever order the units come in: units 2 and 6 give
            // 6, with null slots between them.
            jednotky_max_id = std::max(jednotky_max_id, number);
        }
        area_count = 0;
        for (const std::string& name : area_names) {
            auto area = std::make_unique<tarea>();
            area->name = name;
            // Slot 0 stays empty, so the first name becomes area 1.
            areas[static_cast<size_t>(++area_count)] = std::move(area);
        }
    }
    ~TestWorld() {
        // Runs before the members are destroyed, so the global table stops pointing at records_
        // before those units are freed.
        Jednotky = saved_units_;
        jednotky_max_id = saved_max_;
        for (size_t n = 0; n < areas.size(); ++n) areas[n] = std::move(saved_areas_[n]);
        area_count = saved_area_count_;
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

private:
    std::array<pjednotka, max_units + 1> saved_units_;
    int32_t saved_max_;
    std::array<std::unique_ptr<tarea>, max_areas + 1> saved_areas_;
    int32_t saved_area_count_;
    std::vector<std::unique_ptr<tclovek>> records_;
};
namespace {

std::filesystem::path repo_root() {
    // Three steps up from tests/zuve/lexer_test.cpp: the folder zuve, then tests, then the root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

// Restores the compiler's module lists and the name hooks after a test.
class ScriptLexer : public ::testing::Test {
protected:
    void SetUp() override {
        saved_lists_ = zuve_module_lists;
        saved_hooks_ = zuve_name_hooks;
        // As module 0 this gives the name "mission" that the expected error texts contain.
        zuve_module_lists = ZuveModuleLists{{"+mission"}, {}};
    }
    void TearDown() override {
        zuve_module_lists = saved_lists_;
        zuve_name_hooks = saved_hooks_;
        // Done here as well as in the tests, because a failed ASSERT leaves a test before its own
        // cleanup.
        free_unit_identifiers();
    }

    // The tokens of a text as (code, text) pairs up to the end of the source.
    static std::vector<std::pair<int32_t, std::string>> tokens(const std::string& source) {
        ZuveLexer lexer;
        lexer.open_zuve_text(source);
        std::vector<std::pair<int32_t, std::string>> out;
        // The end token is not collected, so a source without tokens gives an empty vector.
        while (lexer.token != ztok::end_of_file) {
            out.emplace_back(lexer.token, lexer.text);
            lexer.zuve_next_token();
        }
        return out;
    }

    // An empty result means that the whole text was read without a compile error; exceptions of
    // other types pass through to the test.
    static std::string error_of(const std::string& source) {
        try {
            tokens(source);
        } catch (const EZuveCompileError& e) {
            return e.what();
        }
        return "";
    }

private:
    ZuveModuleLists saved_lists_;
    ZuveNameHooks saved_hooks_;
};

TEST_F(ScriptLexer, TokenTable) {
    EXPECT_EQ(zuve_token_names.size(), 82u);
    EXPECT_EQ(zuve_token_name(ztok::end_of_file), "end_of_file");
    EXPECT_EQ(zuve_token_name(ztok::string_constant), "string_constant");
    EXPECT_EQ(zuve_token_name(ztok::kw_starting), "starting");
    EXPECT_EQ(zuve_token_name(ztok::op_assign), ":=");
    EXPECT_EQ(zuve_token_name(ztok::kw_land), "_and");
    EXPECT_EQ(zuve_token_name(ztok::op_range), "..");
    EXPECT_EQ(zuve_token_name(ztok::kw_mark), "mark");
    // Codes that have no entry are expected to give an empty name.
    EXPECT_EQ(zuve_token_name(75), "");
    EXPECT_EQ(zuve_token_name(-8), "");
    // Every keyword and operator reads back as its own token.
    for (int32_t code = ztok::kw_starting; code <= ztok::kw_mark; ++code) {
        auto t = tokens(std::string(zuve_token_name(code)));
        ASSERT_EQ(t.size(), 1u) << zuve_token_name(code);
        EXPECT_EQ(t[0].first, code);
    }
}

TEST_F(ScriptLexer, NumbersAndRanges) {
    using T = std::vector<std::pair<int32_t, std::string>>;
    EXPECT_EQ(tokens("1..5"), (T{{ztok::integer_constant, "1"}, {ztok::op_range, ".."}, {ztok::integer_constant, "5"}}));
    // A dot after digits is swallowed when neither a digit nor a second dot follows, so the
    // integer keeps the text "1" and no token stands for the dot.
    EXPECT_EQ(tokens("1. x"), (T{{ztok::integer_constant, "1"}, {ztok::identifier, "x"}}));
    EXPECT_EQ(tokens("1.5"), (T{{ztok::real_constant, "1.5"}}));
    EXPECT_EQ(tokens("a..b"), (T{{ztok::identifier, "a"}, {ztok::op_range, ".."}, {ztok::identifier, "b"}}));
    EXPECT_EQ(tokens("12ab"), (T{{ztok::integer_constant, "12"}, {ztok::identifier, "ab"}}));
    // 1.5 is read as a real; the dot left over starts no token, since only ".." is a range.
    EXPECT_EQ(error_of("1.5.2"), "Compiling error at mission line 1: Character ignored '.'!");
    // One more than 2147483647, the largest 32-bit signed value.
    EXPECT_EQ(error_of("2147483648"), "Compiling error at mission line 1: Integer constant out of range!");
}

TEST_F(ScriptLexer, TimeConstants) {
    struct Case {
        const char* source;
        int32_t ticks;
        const char* text;
    };
    // Minutes and seconds at 35 ticks a second: 2$30 is 150 seconds, so 150 * 35 = 5250. Halves go
    // to the even neighbour: 0$0.5 is 17.5 and gives 18, 0$1.5 is 52.5 and gives 52. A blank after
    // the dollar sign is not kept in the text, and b_lab has the value 6, so 6 * 35 = 210.
    const Case cases[] = {
        {"2$30", 5250, "2$30"}, {"0$1", 35, "0$1"},       {"1$0", 2100, "1$0"},
        {"0$0.5", 18, "0$0.5"}, {"0$1.5", 52, "0$1.5"},   {"1$ 5", 2275, "1$5"},
        {"0$b_lab", 210, "0$b_lab"},  // a named constant is an integer too
    };
    for (const Case& c : cases) {
        ZuveLexer lexer;
        lexer.open_zuve_text(c.source);
        EXPECT_EQ(lexer.token, ztok::integer_constant) << c.source;
        EXPECT_EQ(lexer.int_value, c.ticks) << c.source;
        EXPECT_EQ(lexer.text, c.text) << c.source;
    }
    // In turn: a second dollar sign, a string as seconds, no seconds, a name that is no constant,
    // and 60000000 minutes, whose 126000000000 ticks do not fit into 32 bits.
    for (const char* bad : {"1$2$3", "1$'a'", "1$", "1$x", "60000000$0"})
        EXPECT_EQ(error_of(bad), "Compiling error at mission line 1: Time constant error!") << bad;
    using T = std::vector<std::pair<int32_t, std::string>>;
    // The seconds stop before "..", just as the integer does in "1..5".
    EXPECT_EQ(tokens("1$1..2"), (T{{ztok::integer_constant, "1$1"}, {ztok::op_range, ".."}, {ztok::integer_constant, "2"}}));
}

TEST_F(ScriptLexer, LinesAndPreviousText) {
    ZuveLexer lexer;
    lexer.open_zuve_text("\nfirst 'a\nb'\r\n{\n}\nlast");
    EXPECT_EQ(lexer.text, "first");
    EXPECT_EQ(lexer.line, 2);  // the leading line feed was read into the lookahead
    lexer.zuve_next_token();
    EXPECT_EQ(lexer.text, "a\nb");
    EXPECT_EQ(lexer.previous_text, "first");
    EXPECT_EQ(lexer.line, 3);  // the string's line feed counts
    lexer.zuve_next_token();
    EXPECT_EQ(lexer.text, "last");
    EXPECT_EQ(lexer.line, 6);
    lexer.zuve_next_token();
    EXPECT_EQ(lexer.token, ztok::end_of_file);
    EXPECT_EQ(lexer.text, "end_of_file");
    EXPECT_EQ(lexer.previous_text, "last");
    lexer.zuve_next_token();  // the end repeats
    EXPECT_EQ(lexer.token, ztok::end_of_file);
    lexer.close_zuve_source();

    // A NUL or an end-of-file mark ends the source.
    EXPECT_EQ(tokens(std::string("a\0b", 3)).size(), 1u);
    // The blank belongs to the test: without it the b would be read as another hex digit of the \x
    // escape.
    EXPECT_EQ(tokens("a\x1a b").size(), 1u);
}

TEST_F(ScriptLexer, KeywordsIgnoreCaseAndTakeTheTableSpelling) {
    auto t = tokens("BEGIN Begin begin EnD");
    ASSERT_EQ(t.size(), 4u);
    // The text comes from the token table, not from the source, so all three spellings give
    // "begin".
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t[static_cast<size_t>(i)], std::make_pair(int32_t(ztok::kw_begin), std::string("begin")));
    EXPECT_EQ(t[3].second, "end");
}

TEST_F(ScriptLexer, ErrorTextsNameTheModule) {
    // Numbers run through the modules and then the libraries: 0 is first, 1 is second, 2 is
    // Library1. The leading sign is not part of the name, and 3 has no entry and reads "#3".
    zuve_module_lists = ZuveModuleLists{{"+first", "-second"}, {"Library1"}};
    ZuveLexer lexer;
    lexer.module_number = 1;
    try {
        lexer.open_zuve_text("x\n\n #");
        lexer.zuve_next_token();
        FAIL();
    } catch (const EZuveCompileError& e) {
        EXPECT_STREQ(e.what(), "Compiling error at second line 3: Character ignored '#'!");
    }
    try {
        // Module and line are passed in, since linking errors do not concern the place the lexer
        // has reached.
        raise_link_error(2, 14, "undefined identifier 'x'");
    } catch (const EZuveLinkError& e) {
        EXPECT_STREQ(e.what(), "Linking error at Library1 line 14: undefined identifier 'x'!");
    }
    EXPECT_EQ(zuve_module_name(0), "first");
    EXPECT_EQ(zuve_module_name(3), "#3");
    // The call below gets only a text, so the place of the error is set in the global lexer
    // beforehand.
    zuve_lexer.module_number = 0;
    zuve_lexer.line = 7;
    EXPECT_THROW(raise_compile_error("x"), EZuveCompileError);
}

TEST_F(ScriptLexer, OpensSourcesThroughTheDataLayer) {
    test::TempDir dir(true);
    dir.write("Missions/MyMission/Main.src", "starting begin end;");
    ZuveLexer lexer;
    // Letter case and the kind of slash both differ from the file written above, and it still has
    // to be found.
    lexer.open_zuve_source("missions\\mymission\\MAIN.src");
    EXPECT_EQ(lexer.token, ztok::kw_starting);
    lexer.close_zuve_source();
    EXPECT_THROW(lexer.open_zuve_source("Missions\\MyMission\\absent.src"), EInOutError);
    // A path that climbs out with ".." is refused with its own error type, unlike a file that is
    // merely absent.
    EXPECT_THROW(lexer.open_zuve_source("..\\outside.src"), EPathError);
}

TEST_F(ScriptLexer, ClassificationOrder) {
    // Both names exist in a second table too: Rand is a built-in and b_lab a named constant. The
    // value 1 shows when the engine variable was chosen.
    zuve_name_hooks.find_engine_variable = [](std::string_view name, int32_t& n) {
        if (!platform::iequals_ascii(name, "rand") && !platform::iequals_ascii(name, "b_lab")) return false;
        n = 1;
        return true;
    };
    // Each name here clashes with another table: Wait with a built-in, McDone with an event, base
    // with an area, and the area Then with a keyword.
    TestWorld world({{2, "base"}, {3, "McDone"}, {4, "Wait"}}, {"Base", "Then"});
    build_unit_identifiers();

    ZuveLexer lexer;
    auto check = [&](const char* word, int32_t token, int32_t value) {
        lexer.open_zuve_text(word);
        EXPECT_EQ(lexer.token, token) << word;
        EXPECT_EQ(lexer.int_value, value) << word;
    };
    check("b_lab", ztok::integer_constant, 6);  // constants before engine variables
    check("RAND", ztok::vt_variable, 1);        // engine variables before built-ins
    check("wait", ztok::vt_function, 67);       // built-ins before unit identifiers
    check("mcdone", ztok::vt_event, 24);        // events before unit identifiers
    check("BASE", ztok::integer_constant, 2);   // unit identifiers before areas
    check("then", ztok::integer_constant, 2);   // an area name hides the keyword
    // The same lexer has just given the value 2, so the expected 0 also shows that a keyword does
    // not keep an older value.
    check("else", ztok::kw_else, 0);

    free_unit_identifiers();
    check("base", ztok::integer_constant, 1);  // now the area
}

TEST(ScriptNames, NamedConstants) {
    const auto& table = named_constant_table();
    ASSERT_EQ(table.size(), static_cast<size_t>(zuve_named_constant_count));
    ASSERT_EQ(zuve_named_constants().size(), table.size());  // no two names alike
    const auto& entries = zuve_named_constants().entries();
    // Strictly less, so the entries are sorted and no two neighbours compare as equal.
    for (size_t i = 1; i < entries.size(); ++i) EXPECT_LT(compare_names(entries[i - 1].name, entries[i].name), 0);

    struct Case {
        const char* name;
        int32_t value;
    };
    for (const Case& c : {Case{"b_depot", 0}, Case{"B_ALIEN_TOWER", 39}, Case{"b_behemoth", 37},
                          Case{"sel_dont_ignore_class_nation", -8}, Case{"mc_done_killed_by_reg", -2},
                          Case{"f_see", 101}, Case{"Tech_SolPow", 35}, Case{"music_menu", 5},
                          Case{"hranice_zdravi", 1000}, Case{"us_xenorium_rocket_remainder", 15}}) {
        // A start value that none of the cases expects; with 0, an untouched result would look
        // right for b_depot.
        int32_t value = 12345;
        EXPECT_TRUE(find_named_constant(c.name, value)) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    int32_t value = 0;
    // One letter longer than the existing b_depot: a name must match as a whole, not by its
    // beginning.
    EXPECT_FALSE(find_named_constant("b_depots", value));
}

TEST(ScriptNames, ConstantsFileMatchesTheBuiltInTable) {
    auto checked_in = platform::read_file(repo_root() / "data" / "Data1" / "ZUVE" / "Constants.dat");
    ASSERT_TRUE(checked_in.has_value());
    test::TempDir dir(true);
    dir.write("zuve/constants.DAT", *checked_in);  // found through the data layer in any case
    auto pairs = load_named_constants_file(zuve_constants_file_name);
    const auto& table = named_constant_table();
    // Also protects the loop, which uses one index for both lists and so requires the same order
    // in the file and the table.
    ASSERT_EQ(pairs.size(), table.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(pairs[i].first, table[i].first);
        EXPECT_EQ(pairs[i].second, table[i].second) << pairs[i].first;
    }
}

TEST(ScriptNames, ConstantsFileErrors) {
    test::TempDir dir(true);
    // Braces enclose a comment, and a pair may follow it on the same line; names keep their
    // spelling and values may be negative.
    dir.write("good.dat", "{ comment } a 1\r\nB_2 -3\r\n");
    auto pairs = load_named_constants_file("good.dat");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1], std::make_pair(std::string("B_2"), -3));

    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"a 1\r\n2x 3", "Constants file \"bad.dat\" line 2: '2x' is no constant name"},
        {"a one", "Constants file \"bad.dat\" line 1: 'one' is no integer value"},
        {"a 1 A 2", "Constants file \"bad.dat\" line 1: constant 'A' listed twice"},
        {"a", "Constants file \"bad.dat\" line 1: value of 'a' missing"},
    };
    for (const Case& c : cases) {
        dir.write("bad.dat", c.text);
        try {
            load_named_constants_file("bad.dat");
            ADD_FAILURE() << c.text;
        } catch (const EInOutError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_THROW(load_named_constants_file("absent.dat"), EInOutError);
}

TEST(ScriptNames, Events) {
    EXPECT_EQ(zuve_event_names.size(), 62u);
    std::set<std::string> lower;
    // Names that differ only in case would fall together in the set and make it smaller than 62.
    for (auto name : zuve_event_names) lower.insert(platform::ascii_lower(name));
    EXPECT_EQ(lower.size(), 62u);
    int32_t n = 0;
    EXPECT_TRUE(find_event_name("unitgoestored", n));
    // Event numbers start at 1 and end at 62, so the parameter table is indexed with n - 1; index
    // 20 below is event 21.
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(find_event_name("DIPLOMACYCHANGED", n));
    EXPECT_EQ(n, 62);
    EXPECT_TRUE(find_event_name("VehicleDestroyed", n));
    EXPECT_EQ(zuve_event_param_counts[static_cast<size_t>(n - 1)], 10);
    EXPECT_TRUE(find_event_name("HumanDestroyed", n));
    EXPECT_EQ(zuve_event_param_counts[static_cast<size_t>(n - 1)], 8);
    EXPECT_EQ(zuve_event_param_counts[20], 1);  // EndTheMissionRaised
    EXPECT_FALSE(find_event_name("NoSuchEvent", n));
}

TEST(ScriptNames, UnitIdentifiersKeepTheLowestNumber) {
    // Held by pointer so that it can be destroyed in the middle of the test, before the second
    // world saves the globals.
    auto world = std::make_unique<TestWorld>(
        std::vector<std::pair<int32_t, std::string>>{{2, "Hero"}, {3, ""}, {4, "HERO"}, {6, "Other"}},
        std::vector<std::string>{});
    EXPECT_FALSE(unit_identifiers.has_value());
    build_unit_identifiers();
    int32_t unit = 0;
    EXPECT_TRUE(find_unit_identifier("hero", unit));
    EXPECT_EQ(unit, 2);
    // Four units give two entries: unit 3 has no identifier, and HERO of unit 4 equals Hero of
    // unit 2.
    EXPECT_EQ(unit_identifiers->size(), 2u);
    free_unit_identifiers();
    // Searching without a list is allowed and finds nothing.
    EXPECT_FALSE(find_unit_identifier("hero", unit));
    world.reset();
    TestWorld empty({}, {});
    build_unit_identifiers();  // without units the list exists and is empty
    EXPECT_TRUE(unit_identifiers.has_value());
    EXPECT_EQ(unit_identifiers->size(), 0u);
    free_unit_identifiers();
}

}  // namespace
}  // namespace vnta
