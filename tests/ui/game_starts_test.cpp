// The parts of the game starts that need no running game: the campaign header look-up, the
// loading keys and styles, the save description as the loading form reads it, and the interface
// style of a start.
#include <gtest/gtest.h>

#include "platform/error.hpp"
#include "screen/game_starts.hpp"

namespace vnta {
namespace {

TEST(GameStarts, CampaignHeaderLinesOneFiveAndThreeAfterTheKey) {
    TUnicodeStringList lines;
    for (const char16_t* line : {u"__Am\\01", u"Landing", u"x", u"Hold the beach.", u"y", u"Sector 7", u"__Am\\02",
                                 u"Short"})
        lines.Add(line);
    tcampaignheader h = find_campaign_header(lines, u"__AM\\01");  // case ignored
    EXPECT_EQ(h.name, u"Landing");
    EXPECT_EQ(h.briefing, u"Hold the beach.");
    EXPECT_EQ(h.coordinate, u"Sector 7");
    h = find_campaign_header(lines, u"__Am\\02");  // lines past the end are empty
    EXPECT_EQ(h.name, u"Short");
    EXPECT_EQ(h.briefing, u"");
    EXPECT_EQ(h.coordinate, u"");
    h = find_campaign_header(lines, u"__Am\\03");
    EXPECT_TRUE(h.name.empty() && h.briefing.empty() && h.coordinate.empty());
}

TEST(GameStarts, LoadingKeysAndTheirStyles) {
    tcampaignloadingkeys k = campaign_loading_keys("Am", "01", false);
    EXPECT_EQ(k.picture_key, "Am01");
    EXPECT_EQ(k.header_key, "__Am\\01");
    k = campaign_loading_keys("Ru", "05", true);
    EXPECT_EQ(k.picture_key, "Ru05_cont");
    EXPECT_EQ(k.header_key, "__Ru\\05_cont");
    EXPECT_EQ(picture_key_style("am01"), 1);
    EXPECT_EQ(picture_key_style("RU05_cont"), 2);
    EXPECT_EQ(picture_key_style("Ar"), 3);
    EXPECT_EQ(picture_key_style("Xy01"), 0);  // another campaign leaves the style as it is
    EXPECT_EQ(picture_key_style("A"), 0);
    EXPECT_EQ(campaign_mission_code(nullptr, 0), "01");
}

TEST(GameStarts, InterfaceStyleByWidthAndNation) {
    struct Case {
        int32_t width, nation, style;
    };
    const Case cases[] = {
        {640, 1, 7}, {640, 2, 9}, {640, 3, 8}, {800, 1, 4}, {800, 2, 6}, {800, 3, 5},
        {1024, 1, 1}, {1024, 2, 3}, {1024, 3, 2}, {1280, 0, 1}, {1280, 4, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(start_interface_style(c.width, c.nation), c.style) << c.width << " x " << c.nation;
}

TEST(GameStarts, SaveDescriptionsAsTheLoadingFormReadsThem) {
    tsavedgameloading l = read_saved_game_loading(
        "CAMPAIGN Am 01-1$A\nANSWER 2\nMISSION __Am\\01_cont\nMAP map.bin\nSAVE x\nEND_OF_SAVE\n");
    EXPECT_TRUE(l.campaign);
    EXPECT_EQ(l.campaign_code, "Am");
    EXPECT_EQ(l.campaign_save, "01-1$A");
    EXPECT_EQ(l.answer, 2);
    EXPECT_TRUE(l.continued);
    l = read_saved_game_loading("MISSION Demo1\nMAP map.bin\nEND_OF_SAVE\n");
    EXPECT_FALSE(l.campaign);
    EXPECT_EQ(l.answer, 1);
    EXPECT_FALSE(l.continued);
    for (const char* broken : {"MISSION Demo1\nMAP map.bin\n",                  // cut short
                               "CAMPAIGN Zz a\nMISSION Demo1\nMAP m\nEND_OF_SAVE",  // unknown campaign
                               "MISSION ..\\x\nMAP m\nEND_OF_SAVE", ""}) {
        SCOPED_TRACE(broken);
        try {
            read_saved_game_loading(broken);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Save corrupted!");
        }
    }
}

}  // namespace
}  // namespace vnta
