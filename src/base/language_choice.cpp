/*
 * Turns the installed, found, chosen and command-line languages into the folder and suffix strings
 * that the data-file layer reads. select_language resets those shared strings, sets primary and
 * fallback together, then lets the chosen language replace the primary alone.
 * apply_language_switch touches only the primary, so it has to run after select_language, whose
 * reset would undo it.
 */
#include "base/language_choice.hpp"

#include <algorithm>

#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "base/log_channels.hpp"
#include "base/main_ini.hpp"
#include "platform/text_encoding.hpp"
#include "platform/program_profile.hpp"

namespace vnta {

namespace {

void set_primary(std::string_view code) {
    language_folder = "#" + std::string(code);
    language_suffix = "." + std::string(code) + "\\";
    japanese_texts = platform::ascii_upper(code) == "JAP";
}

// Copies the strings set_primary has just built, so the call has to come first.
void set_both(std::string_view code) {
    set_primary(code);
    fallback_language_folder = language_folder;
    fallback_language_suffix = language_suffix;
}

// Clears a code that is no language code, with a log line naming where it came from.
void drop_bad_code(std::string& code, std::string_view what) {
    if (code.empty() || is_language_code(code)) return;
    log_write(log_channel_used_files, std::string(what) + " \"" + code + "\" is no language code; ignored");
    code.clear();
}

}  // namespace

bool is_language_code(std::string_view text) {
    if (text.empty() || text.size() > 8) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

void select_language() {
    language_folder.clear();
    fallback_language_folder.clear();
    language_suffix = "\\";
    fallback_language_suffix = "\\";
    japanese_texts = false;
    drop_bad_code(installed_language, "Installed language");
    drop_bad_code(chosen_language, "Language setting");

    if (!installed_language.empty()) {
        set_both(installed_language);
    } else {
        // The array order decides: with both GER and POL in the data, GER is taken.
        // installed_language stays empty here.
        for (std::string_view code : language_codes) {
            if (data_file_exists("Texts\\#" + std::string(code) + "\\Texts.bin")) {
                set_both(code);
                break;
            }
        }
    }
    // Comes after the folders are set, so the chosen code does not become the fallback in this
    // call; a second call would treat it as installed and use it for both.
    if (installed_language.empty()) installed_language = chosen_language;
    if (!chosen_language.empty()) set_primary(chosen_language);
}

void apply_language_switch() { apply_language_switch(program_arguments()); }

void apply_language_switch(const std::vector<std::string>& words) {
    auto given = [&](std::string_view code) {
        const std::string word = "#" + std::string(code);
        return std::any_of(words.begin(), words.end(),
                           [&](const std::string& w) { return platform::ascii_upper(w) == word; });
    };
    // No break: "#RUS #FRA" ends with RUS, because the array order counts and not the order of the
    // words.
    for (std::string_view code : language_codes)
        if (given(code)) set_primary(code);
    if (given("ENG")) {
        language_suffix = "\\";
        language_folder.clear();
        japanese_texts = false;
    }
}

}  // namespace vnta
