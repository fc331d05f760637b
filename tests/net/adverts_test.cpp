// The game adverts against vtmaster: the announce's and the withdrawal's fields in order, NOLISTING,
// the mod fields, the port, the server name taken from the profile, and the results of the
// replies (an error code is quoted, not mapped).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "backends/curl/curl_http.hpp"
#include "base/main_ini.hpp"
#include "base/mod_state.hpp"
#include "base/services.hpp"
#include "base/settings_tree.hpp"
#include "net/adverts.hpp"
#include "net/web_reply.hpp"
#include "support/temp_dir.hpp"
#include "support/vtmaster.hpp"

namespace vnta {
namespace {

// Saves the globals the adverts read and puts each test on a temporary config directory. TearDown
// restores them, so no test depends on the one before it.
class Adverts : public ::testing::Test {
protected:
    void SetUp() override {
        backends::install_curl_http_backend();
        free_web_client();
        // The value is copied into a string before setenv, which may invalidate the pointer from
        // getenv. An unset variable leaves old_home_ empty, and TearDown then removes the variable
        // instead of setting it to an empty text.
        if (const char* old = std::getenv("VNTA_CONFIG_HOME")) old_home_ = old;
        ::setenv("VNTA_CONFIG_HOME", config_.path().c_str(), 1);
        product_settings.reset();
        registry_settings.reset();
        saved_url_ = master_server_url;
        saved_name_ = server_name;
        saved_port_ = server_port;
        saved_version_ = program_version;
        server_name = "My Server";
        // With -1 here the adverts are expected to carry port 27963; a test that wants another
        // port sets it itself.
        server_port = -1;
        program_version = "1.0.0.0";
        session_password.clear();
        clear_mod_state();
    }
    void TearDown() override {
        // The client goes before the backend is taken away, and the settings are reset while the
        // temporary directory is still the configured one.
        free_web_client();
        platform::set_http_backend({});
        registry_settings.reset();
        product_settings.reset();
        if (old_home_)
            ::setenv("VNTA_CONFIG_HOME", old_home_->c_str(), 1);
        else
            ::unsetenv("VNTA_CONFIG_HOME");
        master_server_url = saved_url_;
        server_name = saved_name_;
        server_port = saved_port_;
        program_version = saved_version_;
        session_password.clear();
        clear_mod_state();
    }

    // The start text matches no expected result, so an advertise_game that never wrote to its
    // output would fail the comparison instead of passing by luck.
    std::string advertise(bool withdraw, char launch, const tadvertoptions& options = {}) {
        std::string result = "untouched";
        advertise_game(withdraw, launch, result, options);
        return result;
    }

    test::TempDir config_;
    // Empty means the variable was not set at all, which differs from being set to an empty text.
    std::optional<std::string> old_home_;
    std::string saved_url_, saved_name_, saved_version_;
    int32_t saved_port_ = -1;
};

TEST_F(Adverts, TheAnnounceSendsItsFieldsInOrder) {
    test::VtMaster master;
    master_server_url = master.url();
    // The first announce runs on the fixture's values: no password, port -1 and default options.
    // USER2 then repeats the server name.
    EXPECT_EQ(advertise(false, '0'), "OK");
    session_password = "secret";
    server_port = 28000;
    tadvertoptions dedicated;
    dedicated.dedicated = "1";
    dedicated.user2 = "scrambled name";
    EXPECT_EQ(advertise(false, '0', dedicated), "OK");
    const auto requests = master.wait_requests(2);
    // An assertion, not an expectation, because the lines below index the requests.
    ASSERT_EQ(requests.size(), 2u);
    const std::vector<std::string> names = {"ACTION", "USER", "USER2", "VER", "PVER", "PW", "DEDI", "LANG", "PORT", "3PS"};
    EXPECT_EQ(requests[0].names(), names);
    // The fields are compared as a list of pairs, so a swapped order fails as well as a wrong
    // value.
    EXPECT_EQ(requests[0].fields, (std::vector<std::pair<std::string, std::string>>{
                                      {"ACTION", "ADDGAME"}, {"USER", "My Server"}, {"USER2", "My Server"},
                                      {"VER", "1.0.0.0"}, {"PVER", "65"}, {"PW", "0"}, {"DEDI", "0"},
                                      {"LANG", "eng"}, {"PORT", "27963"}, {"3PS", "0"}}));
    EXPECT_EQ(requests[1].names(), names);
    EXPECT_EQ(requests[1].field("USER2"), "scrambled name");
    // PW is a flag: setting the password to "secret" changes it from 0 to 1, and the text itself
    // is not the field's value.
    EXPECT_EQ(requests[1].field("PW"), "1");
    EXPECT_EQ(requests[1].field("DEDI"), "1");
    EXPECT_EQ(requests[1].field("PORT"), "28000");
}

TEST_F(Adverts, TheWithdrawalNamesTheModOrNone) {
    test::VtMaster master;
    master_server_url = master.url();
    EXPECT_EQ(advertise(true, '0'), "OK");
    // The first withdrawal ran with the mod state cleared by SetUp and so names <NONE> twice. From
    // here the folder and the name must both show up.
    mod_active = true;
    mod_folder_name = "mymod";
    mod_name = "My Mod";
    EXPECT_EQ(advertise(true, '1'), "OK");
    const auto requests = master.wait_requests(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].fields, (std::vector<std::pair<std::string, std::string>>{
                                      {"ACTION", "DELETEGAME"}, {"LAUNCH", "0"}, {"VER", "1.0.0.0"},
                                      {"MODDIR", "<NONE>"}, {"MODNAME", "<NONE>"}, {"MSNOLISTING", "0"},
                                      {"PORT", "27963"}, {"3PS", "0"}}));
    EXPECT_EQ(requests[1].field("LAUNCH"), "1");
    EXPECT_EQ(requests[1].field("MODDIR"), "mymod");
    EXPECT_EQ(requests[1].field("MODNAME"), "My Mod");
}

TEST_F(Adverts, NoListingSendsNoAnnounceButTheWithdrawal) {
    test::VtMaster master;
    master_server_url = master.url();
    tadvertoptions unlisted;
    unlisted.no_listing = true;
    EXPECT_EQ(advertise(false, '0', unlisted), "OK");
    EXPECT_EQ(advertise(true, '1', unlisted), "OK");
    // The announce reports OK without being sent. Had it gone out, it would have arrived first and
    // requests[0] would read ADDGAME.
    const auto requests = master.wait_requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].field("ACTION"), "DELETEGAME");
    // A set flag goes out as -1, where the ordinary withdrawal sends 0.
    EXPECT_EQ(requests[0].field("MSNOLISTING"), "-1");
}

TEST_F(Adverts, TheServerNameComesFromTheProfileCutTo20) {
    test::VtMaster master;
    master_server_url = master.url();
    server_name.clear();
    select_profile(u"A profile name of thirty chars");
    EXPECT_EQ(advertise(false, '0'), "OK");
    // The profile name has 30 characters. The first 20 end after "th", and the cut name is also
    // written back to server_name.
    EXPECT_EQ(server_name, "A profile name of th");  // kept for the rest of the run
    // Must be emptied again, or the name kept from the first announce would be used and the
    // setting never read.
    server_name.clear();
    // The setting wins over the profile's own name. It is exactly 20 characters long, so it also
    // shows that a name at the limit passes uncut.
    registry_settings->WriteString("MultiPlayerName", "Named in the profile");
    EXPECT_EQ(advertise(false, '0'), "OK");
    const auto requests = master.wait_requests(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].field("USER"), "A profile name of th");
    EXPECT_EQ(requests[0].field("USER2"), "A profile name of th");
    EXPECT_EQ(requests[1].field("USER"), "Named in the profile");
}

TEST_F(Adverts, RepliesOtherThanOkAreQuotedNotMapped) {
    // The script gives each action its own reply, so one server covers both a plain error code and
    // an HTML page.
    test::VtMaster master("ADDGAME reply ERR403\nDELETEGAME reply <html><b>Gone</b></html>\n");
    master_server_url = master.url();
    EXPECT_EQ(advertise(false, '0'), "Error \"ERR403\"");
    // Only the text between the tags is quoted.
    EXPECT_EQ(advertise(true, '0'), "Error \"Gone\"");
    test::VtMaster closing("ADDGAME close 11\n");
    master_server_url = closing.url();
    // The script closes the first 11 announces without a reply. A twelfth try would be answered
    // normally and give OK, so the error shows that the advert gives up after 11.
    EXPECT_EQ(advertise(false, '0'), "Error \"POST - Out of Retry`s\"");
    EXPECT_EQ(closing.wait_requests(11).size(), 11u);
    // Without an endpoint nothing is sent: the result stays at its start.
    master_server_url.clear();
    EXPECT_EQ(advertise(false, '0'), "Unknown Error");
}

}  // namespace
}  // namespace vnta
