// BIOGRAPHIES: nationality weights, name buckets, band weights, and the random name choice.
#include <gtest/gtest.h>

#include "base/random_streams.hpp"
#include "world/person_names.hpp"
#include "more_definition_tables.hpp"

namespace vnta {
namespace {

using test::gameinit;
using test::read_result;

class Biographies : public test::MoreDefinitions {
protected:
    void SetUp() override {
        MoreDefinitions::SetUp();
        saved_seeds_ = random_seeds;
    }
    void TearDown() override {
        random_seeds = saved_seeds_;
        MoreDefinitions::TearDown();
    }
    std::array<uint32_t, random_stream_count + 1> saved_seeds_{};
};

std::vector<std::string> bucket_names(int32_t nationality, int32_t kind, int32_t band) {
    std::vector<std::string> names;
    for (uint16_t n : name_bucket_entries(nationality, kind, band)) names.push_back(def_names[n]);
    return names;
}

using Names = std::vector<std::string>;

TEST_F(Biographies, NationalityWeightsAreCumulative) {
    read_game_definition_text(gameinit(
        "BIOGRAPHIES NATIONALITY AAX 1 0 0 4 BB 2 0 5 0 END_OF_NATIONALITY END_OF_BIOGRAPHIES"));
    EXPECT_EQ(def_nationalities[1].code, "AA");  // cut to two characters
    EXPECT_EQ(def_nationalities[1].weights[1], 1);
    EXPECT_EQ(def_nationalities[2].weights[1], 3);
    EXPECT_EQ(def_nationalities[2].weights[3], 5);
    EXPECT_EQ(def_nationalities[2].weights[4], 4);
    for (size_t i = 3; i <= 28; ++i) {
        EXPECT_TRUE(def_nationalities[i].code.empty()) << i;
        EXPECT_EQ(def_nationalities[i].weights[1], 3) << i;
    }
    EXPECT_EQ(def_nationalities[0].weights[1], 0);

    // A second NATIONALITY subsection starts again at entry 1.
    read_game_definition_text(gameinit("BIOGRAPHIES NATIONALITY CC 7 0 0 0 END_OF_NATIONALITY END_OF_BIOGRAPHIES"));
    EXPECT_EQ(def_nationalities[1].code, "CC");
    EXPECT_EQ(def_nationalities[2].code, "");
    EXPECT_EQ(def_nationalities[28].weights[1], 7);
}

TEST_F(Biographies, NamesFillTheirBuckets) {
    read_game_definition_text(gameinit(
        "BIOGRAPHIES NATIONALITY AA 1 0 0 0 BB 2 0 0 0 END_OF_NATIONALITY "
        "NAMES MALE_SURNAME Smith AA1BB3 Jones BB3x Brown AA1 "
        "FEMALE_FIRST Ann AA2 MALE_FIRST Bob BB1AA5 END_OF_NAMES END_OF_BIOGRAPHIES"));
    EXPECT_EQ(def_names, (Names{"", "Smith", "Jones", "Brown", "Ann", "Bob"}));
    EXPECT_EQ(bucket_names(1, 1, 1), (Names{"Smith", "Brown"}));  // file order within a bucket
    EXPECT_EQ(bucket_names(2, 1, 3), (Names{"Smith", "Jones"}));  // trailing characters ignored
    EXPECT_EQ(bucket_names(1, 3, 2), (Names{"Ann"}));
    EXPECT_EQ(bucket_names(2, 2, 1), (Names{"Bob"}));
    EXPECT_EQ(bucket_names(1, 2, 5), (Names{"Bob"}));
    EXPECT_TRUE(bucket_names(1, 1, 2).empty());
    EXPECT_TRUE(bucket_names(29, 1, 1).empty());

    // The list holds the buckets in the order nationality, kind, band; the starts count the
    // entries before each bucket.
    std::vector<uint16_t> expected;
    for (int32_t n = 1; n <= 28; ++n)
        for (int32_t k = 1; k <= 3; ++k)
            for (int32_t b = 1; b <= 5; ++b) {
                EXPECT_EQ(def_name_bucket_starts[static_cast<size_t>(name_bucket(n, k, b))],
                          static_cast<int32_t>(expected.size()));
                for (uint16_t entry : name_bucket_entries(n, k, b)) expected.push_back(entry);
            }
    EXPECT_EQ(def_name_index, expected);
    EXPECT_EQ(def_name_bucket_starts[name_bucket_count], 7);
}

TEST_F(Biographies, BandWeights) {
    read_game_definition_text(gameinit(
        "BIOGRAPHIES NAMES_PROB Freq_band 1 10 stray words Freq_band 2 20 Freq_band 3 30 Freq_band 4 40 "
        "Freq_band 5 50 END_OF_NAMES_PROB END_OF_BIOGRAPHIES"));
    EXPECT_EQ(def_name_band_weights, (std::array<uint8_t, 6>{0, 10, 30, 60, 100, 50}));
}

TEST_F(Biographies, Refusals) {
    const std::string nationalities = "BIOGRAPHIES NATIONALITY AA 1 0 0 0 END_OF_NATIONALITY ";
    struct Case {
        std::string body;
        const char* message;
    };
    const Case cases[] = {
        {nationalities + "NAMES MALE_SURNAME Smith ZZ1", "Not found nationality ZZ in Names (at line 1)"},
        {nationalities + "NAMES Smith AA1", "Name Smith before its kind in BIO NAMES (at line 1)"},
        {nationalities + "NAMES MALE_SURNAME Smith AA6", "Band 6 out of range in BIO NAMES (at line 1)"},
        {nationalities + "NAMES MALE_SURNAME Smith AA1", "Unexpected identifier <end of file> in BIO NAMES (at line 1)"},
        {"BIOGRAPHIES NAMES_PROB Freq_band 6 1", "Freq_band 6 out of range in BIO NAMES_PROB (at line 1)"},
        {"BIOGRAPHIES NAMES_PROB Freq_band 1 200 Freq_band 2 100 END_OF_NAMES_PROB",
         "Cumulative Freq_band weight 300 out of range in BIO NAMES_PROB (at line 1)"},
        {"BIOGRAPHIES NAMES_PROB Freq_band 1 5", "Unexpected identifier <end of file> in BIO NAMES_PROB (at line 1)"},
        {"BIOGRAPHIES NATIONALITY AA 30000 0 0 0 BB 3000 0 0 0",
         "Cumulative weight 33000 out of range in BIO NATIONALITY (at line 1)"},
        {"BIOGRAPHIES NATIONALITY AA -1 0 0 0", "Weight -1 out of range in BIO NATIONALITY (at line 1)"},
        {"BIOGRAPHIES PEOPLE", "Unexpected identifier PEOPLE in BIO (at line 1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_result(gameinit(c.body)).message, c.message) << c.body;
    // The nationality list ends with the integer reader's error at the end of the file.
    EXPECT_EQ(read_result("GAMEINIT BIOGRAPHIES NATIONALITY AA 1 0 0 0").kind, test::ReadResult::convert);

    std::string many = "BIOGRAPHIES NATIONALITY";
    for (int i = 0; i < 29; ++i) many += " N" + std::to_string(i) + " 1 0 0 0";
    EXPECT_EQ(read_result(gameinit(many)).message, "More than 28 nationalities in BIO NATIONALITY (at line 1)");
}

TEST_F(Biographies, NameListsAreBounded) {
    // 6501 list entries at most: 6502 single-group names overflow the list.
    std::string names = "BIOGRAPHIES NATIONALITY AA 1 1 1 1 END_OF_NATIONALITY NAMES MALE_SURNAME";
    for (int i = 0; i < 3300; ++i) names += " n AA1AA2";
    const std::string message = read_result(gameinit(names + " END_OF_NAMES END_OF_BIOGRAPHIES")).message;
    EXPECT_EQ(message, "More than 6501 name entries in BIO NAMES (at line 1)");
    test::reset_more_definition_tables();
    names = "BIOGRAPHIES NAMES MALE_SURNAME";
    for (int i = 0; i < 4001; ++i) names += " n -";
    EXPECT_EQ(read_result(gameinit(names + " END_OF_NAMES END_OF_BIOGRAPHIES")).message,
              "More than 4000 names in BIO NAMES (at line 1)");
}

constexpr const char* name_data = R"(
BIOGRAPHIES
 NATIONALITY AA 1 0 0 0 BB 3 0 0 0 CC 0 0 0 0 END_OF_NATIONALITY
 NAMES
  MALE_SURNAME Adams AA1 Baker AA1 Clark AA2 Dixon BB1 Evans BB2 Fox BB2BB3
  MALE_FIRST Al AA1 Bo AA2 Cy BB1 Di BB2
  FEMALE_FIRST Eve AA1 Flo BB1 Gia BB1
 END_OF_NAMES
 NAMES_PROB Freq_band 1 60 Freq_band 2 40 Freq_band 3 0 Freq_band 4 0 Freq_band 5 9 END_OF_NAMES_PROB
END_OF_BIOGRAPHIES)";

TEST_F(Biographies, NameChoiceForAFixedStreamState) {
    read_game_definition_text(gameinit(name_data));
    set_random_stream_seed(15, 20240611);
    const uint32_t other_stream = random_seeds[14];

    // Replay the draws of stream 15 in the order the choice makes them: the nationality by the
    // column-1 weights (1, 4), then for a man the first-name band and name, then the surname band
    // and name. Only bands 1 and 2 have weight (60, 100); an empty band is drawn again.
    const std::array<uint32_t, random_stream_count + 1> start = random_seeds;
    auto draw = [](int32_t n) { return random_stream(15, n); };
    const int32_t r = draw(4) + 1;
    const int32_t nationality = r <= 1 ? 1 : 2;
    auto pick = [&](int32_t kind) {
        for (;;) {
            const int32_t band = draw(100) + 1 <= 60 ? 1 : 2;
            const auto entries = name_bucket_entries(nationality, kind, band);
            if (entries.empty()) continue;
            return def_names[entries[static_cast<size_t>(draw(static_cast<int32_t>(entries.size())))]];
        }
    };
    const std::string first = pick(name_kind_male_first);
    const std::string surname = pick(name_kind_male_surname);
    const uint32_t end_state = random_seeds[15];
    random_seeds = start;

    int32_t drawn = 0;
    EXPECT_EQ(random_person_name(1, 1, drawn), first + " " + surname);
    EXPECT_EQ(drawn, nationality);
    EXPECT_EQ(random_seeds[15], end_state);     // exactly those draws
    EXPECT_EQ(random_seeds[14], other_stream);  // and no other stream

    // The same state gives the same name.
    random_seeds = start;
    int32_t again = 5;
    EXPECT_EQ(random_person_name(1, 1, again), first + " " + surname);
    EXPECT_EQ(again, nationality);
}

TEST_F(Biographies, NameChoiceFallbacks) {
    read_game_definition_text(gameinit(name_data));
    set_random_stream_seed(15, 77);
    for (int i = 0; i < 50; ++i) {
        // Nationality 28 is kept and gives the surname alone; it has no names of its own, so they
        // come from nationality 1.
        int32_t nationality = 28;
        const std::string ape = random_person_name(1, 1, nationality);
        EXPECT_EQ(nationality, 28);
        EXPECT_TRUE(ape == "Adams" || ape == "Baker" || ape == "Clark") << ape;

        // A woman of nationality 2 gets a female first name of nationality 2.
        int32_t drawn = 0;
        const std::string woman = random_person_name(1, 2, drawn);
        const std::string first = woman.substr(0, woman.find(' '));
        if (drawn == 2) {
            EXPECT_TRUE(first == "Flo" || first == "Gia") << woman;
        }
        else EXPECT_EQ(first, "Eve") << woman;
    }
    // A column whose weights are all 0 still gives nationality 1; bands without weight are never
    // drawn, and when no weighted band holds names the first band with names is taken.
    int32_t drawn = 0;
    EXPECT_EQ(random_person_name(2, 1, drawn).empty(), false);
    EXPECT_EQ(drawn, 1);
    read_game_definition_text(gameinit("BIOGRAPHIES NAMES_PROB Freq_band 3 10 END_OF_NAMES_PROB END_OF_BIOGRAPHIES"));
    EXPECT_EQ(def_name_band_weights, (std::array<uint8_t, 6>{0, 0, 0, 10, 10, 0}));  // a new list starts from 0
    EXPECT_FALSE(random_person_name(1, 2, drawn).empty());

    EXPECT_THROW(
        {
            int32_t n = 0;
            random_person_name(5, 1, n);
        },
        Exception);
    try {
        int32_t n = 0;
        random_person_name(1, 3, n);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid sex 3");
    }
}

TEST_F(Biographies, NoNamesAtAllGivesAnEmptyName) {
    read_game_definition_text(gameinit("BIOGRAPHIES NATIONALITY AA 1 1 1 1 END_OF_NATIONALITY END_OF_BIOGRAPHIES"));
    int32_t drawn = 0;
    EXPECT_EQ(random_person_name(1, 1, drawn), "");
    EXPECT_EQ(drawn, 1);
}

}  // namespace
}  // namespace vnta
