// The game's switch table, the /J address and the choice of the game's screen size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/startup.hpp"
#include "net/sock_thread.hpp"
#include "platform/net_socket.hpp"

namespace vnta {
namespace {

using words = std::vector<std::string>;

TEST(StartupSwitches, TheSwitchTable) {
    // The address is the second word after /j: "x" is passed over, and the switch is known in
    // lower case too.
    tstartup_switches s = parse_startup_switches({"/j", "x", "10.0.0.5:3000"});
    EXPECT_TRUE(s.join_at_start);
    EXPECT_EQ(s.join_text, "10.0.0.5:3000");
    EXPECT_EQ(address_endpoint(ParseServerAddress(s.join_text)).port, 3000);
    s = parse_startup_switches({"/J", "skip", "10.0.0.5"});  // the word after /J is never examined
    EXPECT_FALSE(s.skip_intro);
    const platform::Ipv4Endpoint end = address_endpoint(ParseServerAddress(s.join_text));
    // Without a colon and number the default port is filled in; the address above gave 3000
    // itself.
    EXPECT_EQ(end.port, default_join_port);
    EXPECT_EQ(end.address, platform::make_ipv4(10, 0, 0, 5));

    // Unlike the word after /J, the one after TIMEDEMO is used twice, as file name and as switch.
    s = parse_startup_switches({"TIMEDEMO", "SKIP"});
    EXPECT_TRUE(s.timedemo_mode);
    EXPECT_EQ(s.timedemo_file, "SKIP");
    EXPECT_TRUE(s.skip_intro);  // the file name is examined as a switch too

    // A depth of 24 falls back to 16, while 32 is kept.
    EXPECT_EQ(parse_startup_switches({"CUSTOMBPP", "24"}).colour_depth, 16);
    EXPECT_EQ(parse_startup_switches({"custombpp", "32"}).colour_depth, 32);
    // Both size switches may be set together; parsing records each and does not choose between
    // them.
    s = parse_startup_switches({"DEMO800", "CUSTOMRES", "1280", "1024"});
    EXPECT_TRUE(s.demo800);
    EXPECT_TRUE(s.custom_res);
    EXPECT_EQ(s.custom_mode.width, 1280);
    EXPECT_EQ(s.custom_mode.height, 1024);

    s = parse_startup_switches({"VTLINK", "#12a3"});
    EXPECT_TRUE(s.link_at_start);
    // Only the digits count: "#12a3" loses "#" and "a" and gives 123. With no digit at all, as in
    // "abc" below, the switch is refused.
    EXPECT_EQ(s.link_game_id, 123);
    s = parse_startup_switches({"windowex", "enablefpscounter", "DEVMODE", "disablevsync"});
    // The one word windowex sets both the window and its border.
    EXPECT_TRUE(s.windowed);
    EXPECT_TRUE(s.window_border);
    EXPECT_EQ(s.fps_counter, 1);
    EXPECT_EQ(s.vsync_off, 1);
    EXPECT_TRUE(s.dev_mode);
}

TEST(StartupSwitches, BadNumbersNameTheSwitchAndTheArgument) {
    // The four rows are a word in place of a number, a missing second number, a letter before the
    // digits, and an id without digits.
    for (const words& bad : {words{"CUSTOMRES", "abc", "768"}, words{"CUSTOMRES", "1024"}, words{"CUSTOMBPP", "x16"},
                             words{"VTLINK", "abc"}}) {
        try {
            parse_startup_switches(bad);
            // Reached only when nothing was thrown; without it an accepted bad value would pass
            // unnoticed.
            ADD_FAILURE() << bad[0] << " accepted";
        } catch (const EStartupSwitchError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(bad[0]), std::string::npos) << text;
        }
    }
    // The loop above has already shown that these words throw, so only the text is checked here:
    // it must name the argument as well.
    try {
        parse_startup_switches({"CUSTOMRES", "abc", "768"});
    } catch (const EStartupSwitchError& error) {
        EXPECT_NE(std::string(error.what()).find("abc"), std::string::npos);
    }
}

TEST(StartupSwitches, AddressesThatDoNotReadBackAreRefused) {
    // In turn: three parts instead of four, a colon without a port, letters, a part above 255, and
    // nothing at all. For the empty text the message begins with the space before "is".
    for (const char* bad : {"10.0.0", "10.0.0.5:", "a.b.c.d", "300.0.0.1", ""}) {
        try {
            ParseServerAddress(bad);
            ADD_FAILURE() << bad << " accepted";
        } catch (const EStartupSwitchError& error) {
            EXPECT_EQ(std::string(error.what()), std::string(bad) + " is not valid IP address");
        }
    }
}

TEST(StartupSwitches, ChooseGameMode) {
    const std::vector<platform::DisplayMode> modes = {
        {800, 600, 16}, {1024, 768, 32}, {1280, 1024, 16}, {1280, 1024, 32}, {1280, 1024, 24}, {1600, 1200, 32}};
    struct Case {
        int32_t res_det;
        tscreen_mode expected;
    };
    // ResDet values outside 1 to 3, here -1, 0 and 4, give 800 x 600. 1280 x 1024 is listed in
    // three depths but takes only one step, so 3 gives 1600 x 1200.
    for (const Case c : {Case{-1, {800, 600}}, Case{0, {800, 600}}, Case{1, {1024, 768}}, Case{2, {1280, 1024}},
                         Case{3, {1600, 1200}}, Case{4, {800, 600}}}) {
        const tscreen_mode got = choose_game_mode(c.res_det, modes);
        EXPECT_EQ(got.width, c.expected.width) << c.res_det;
        EXPECT_EQ(got.height, c.expected.height) << c.res_det;
    }
    // Only 1280 x 1024 above 1024 x 768: ResDet 3 keeps 800 x 600.
    const std::vector<platform::DisplayMode> few = {{1280, 1024, 16}, {1280, 1024, 32}, {1024, 768, 16}};
    // ResDet is no index into the list: entry 2 here is 1024 x 768, yet 2 gives 1280 x 1024. The
    // fallback of 800 x 600 is returned even though this list lacks it.
    EXPECT_EQ(choose_game_mode(2, few).width, 1280);
    EXPECT_EQ(choose_game_mode(3, few).width, 800);
}

}  // namespace
}  // namespace vnta
