/*
 * Builds an ADDGAME or DELETEGAME form, posts it to the master server and turns the outcome into a
 * text for the caller. advertise_game gets the form from advert_form, which for an announcement
 * also settles server_name, and sends it under the shared web client's lock.
 */
#include "net/adverts.hpp"

#include <exception>

#include "base/language_texts.hpp"
#include "base/main_ini.hpp"
#include "base/mod_state.hpp"
#include "base/services.hpp"
#include "base/settings_tree.hpp"
#include "net/messages.hpp"
#include "net/web_reply.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

namespace {

uint8_t advert_retries = 0;

// server_name, filled once from the profile when the setting left it empty.
const std::string& advert_server_name() {
    if (server_name.empty()) {
        const std::string profile = platform::wide_to_ansi(current_profile_name());
        // The profile's name is the default for the setting and also the answer when there is no
        // registry_settings. The cut below counts bytes of the ANSI text, not characters on
        // screen.
        std::string name = registry_settings ? registry_settings->ReadString("MultiPlayerName", profile) : profile;
        if (name.size() > server_name_max) name.resize(server_name_max);
        server_name = name;
    }
    return server_name;
}

platform::HttpForm advert_form(bool withdraw, char launch, const tadvertoptions& options) {
    // A server_port of -1 stands for the default, so the form carries "27963"; a port of 5000 goes
    // out as "5000".
    const std::string port = std::to_string(server_port != -1 ? server_port : advert_default_port);
    if (!withdraw) {
        const std::string& name = advert_server_name();
        return {{"ACTION", "ADDGAME"},
                {"USER", name},
                {"USER2", options.user2.value_or(name)},
                {"VER", program_version},
                {"PVER", std::to_string(protocol_number)},
                {"PW", session_password.empty() ? "0" : "1"},
                {"DEDI", options.dedicated},
                {"LANG", platform::ascii_lower(lang_code())},
                {"PORT", port},
                {"3PS", "0"}};
    }
    return {{"ACTION", "DELETEGAME"},
            {"LAUNCH", std::string(1, launch)},
            {"VER", program_version},
            {"MODDIR", mod_active ? mod_folder_name : "<NONE>"},
            {"MODNAME", mod_active ? mod_name : "<NONE>"},
            {"MSNOLISTING", options.no_listing ? "-1" : "0"},
            {"PORT", port},
            {"3PS", "0"}};
}

}  // namespace

std::string session_password;

void advertise_game(bool withdraw, char launch, std::string& result, const tadvertoptions& options) {
    if (options.no_listing && !withdraw) {
        result = "OK";
        return;
    }
    // Set before the URL test, so the early return leaves the caller with an error text and not
    // with what the string held before.
    result = "Unknown Error";
    if (master_server_url.empty()) return;
    try {
        const platform::HttpForm form = advert_form(withdraw, launch, options);
        tpostresult r;
        {
            // The form is built before the lock is taken, so the shared client is held for the
            // request alone, retries included.
            std::lock_guard guard(web_client_lock());
            r = post_with_retries(web_client(), master_server_url, form, advert_retries);
        }
        result = !r.failed && is_ok_reply(r.reply) ? std::string("OK") : quoted_reply_text(r.reply);
    } catch (const std::exception& error) {
        result = error.what();
    }
}

}  // namespace vnta
