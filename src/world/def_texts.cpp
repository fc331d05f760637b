/*
 * Fills the global tables of translated names and the exclamation subtitles from one list at a
 * time, and looks a subtitle up by its key. The text comes from a file or from bytes handed in;
 * both ways lead to read_list_guarded, which picks the reader by list name and closes the text on
 * success and failure alike. The readers pull words from the shared gameinit_texts, so one list
 * must be finished before the next is opened. find_exclamation_text depends on the sorting done
 * when the Exclamations list is read.
 */
#include "world/def_texts.hpp"

#include <algorithm>
#include <span>

#include "base/language_state.hpp"
#include "base/language_texts.hpp"
#include "base/read_exception.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

std::vector<texclamationentry> def_exclamation_texts;
std::array<std::u16string, def_tech_texts_last + 1> def_tech_texts;
std::array<std::u16string, def_building_texts_last + 1> def_building_texts;
std::array<std::u16string, def_class_texts_last + 1> def_class_texts;
std::array<std::u16string, def_bonus_texts_last + 1> def_bonus_texts;
std::array<std::array<std::u16string, def_vehicle_texts_last + 1>, def_vehicle_parts_last + 1>
    def_vehicle_texts;
TUniSoubor gameinit_texts;

namespace {

// Negative, zero or positive as a is below, equal to or above b, ignoring ASCII case.
int compare_keys(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Comparing as unsigned puts bytes above 127 after ASCII, whether plain char is signed or
        // not.
        const auto ca = static_cast<unsigned char>(platform::ascii_lower(a[i]));
        const auto cb = static_cast<unsigned char>(platform::ascii_lower(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one key is the start of the other, the shorter goes first: "ab" against "abc" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The line of the current position: line breaks (CR, CR LF or LF) before it, plus one.
int32_t current_line() {
    int32_t line = 1;
    const std::u16string& text = gameinit_texts.text;
    const auto end = std::min(static_cast<size_t>(std::max(gameinit_texts.position, 0)), text.size());
    for (size_t i = 0; i < end; ++i)
        if (text[i] == u'\r' || (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))) ++line;
    return line;
}

[[noreturn]] void text_list_error(std::string_view list, const std::string& message) {
    // The line is worked out before the close, while the text and position still belong to the
    // failing list.
    const int32_t line = current_line();
    uni_soubor_close(gameinit_texts);
    throw EReadException(message + " in " + std::string(list) + " (at line " + std::to_string(line) + ")");
}

// The next word; false at the end of the text.
bool next_word(std::u16string& word) {
    word = uni_soubor_read_word(gameinit_texts);
    // Both tests must hold: an end word with text still left after it is taken as an ordinary
    // word.
    return !(is_end_word(word) && gameinit_texts.position >= gameinit_texts.length);
}

int32_t to_number(std::u16string_view word, std::string_view list, std::string_view what, int32_t last) {
    const int32_t n = text_to_int(platform::wide_to_ansi(word));
    if (n < 0 || n > last) text_list_error(list, std::string(what) + " " + std::to_string(n) + " out of range");
    return n;
}

void read_exclamations() {
    // The numbered tables keep texts that a new list does not name; this list starts empty at each
    // read.
    def_exclamation_texts.clear();
    std::u16string key;
    std::u16string text;
    while (next_word(key) && next_word(text))
        def_exclamation_texts.push_back({platform::wide_to_ansi(key), {std::move(text)}});
    // find_exclamation_text searches with the same comparison, so the two must change together.
    std::stable_sort(def_exclamation_texts.begin(), def_exclamation_texts.end(),
                     [](const texclamationentry& a, const texclamationentry& b) {
                         return compare_keys(a.key, b.key) < 0;
                     });
}

void read_numbered(std::string_view list, std::span<std::u16string> table) {
    std::u16string number;
    std::u16string text;
    while (next_word(number)) {
        const int32_t n = to_number(number, list, "number", static_cast<int32_t>(table.size()) - 1);
        // A last number without a text ends the list and leaves its table entry as it was. When a
        // number occurs twice, the later text stays.
        if (!next_word(text)) return;
        table[static_cast<size_t>(n)] = std::move(text);
    }
}

void read_vehicle_names() {
    static constexpr std::u16string_view part_words[] = {u"Chassis", u"Engine", u"Control", u"Weapon"};
    size_t part = 0;
    std::u16string word;
    std::u16string text;
    while (next_word(word)) {
        for (size_t k = 0; k < std::size(part_words); ++k)
            if (word == part_words[k]) part = k;
        if (!next_word(word)) return;
        const int32_t n = to_number(word, "VehicleNames", "number", def_vehicle_texts_last);
        if (!next_word(text)) return;
        def_vehicle_texts[part][static_cast<size_t>(n)] = std::move(text);
    }
}

void read_open_list(std::string_view list_name) {
    if (list_name == "Exclamations") read_exclamations();
    else if (list_name == "TechNames") read_numbered(list_name, def_tech_texts);
    else if (list_name == "BuildNames") read_numbered(list_name, def_building_texts);
    else if (list_name == "PeopleNames") read_numbered(list_name, def_class_texts);
    else if (list_name == "BonusNames") read_numbered(list_name, def_bonus_texts);
    else if (list_name == "VehicleNames") {
        read_vehicle_names();
        // This has to follow the reader, which may itself have stored an engine text 0.
        def_vehicle_texts[1][0] = get_lang_text(no_engine_text_number);
    }
}

void read_list_guarded(std::string_view list_name) {
    try {
        read_open_list(list_name);
    } catch (...) {
        // After text_list_error the text is already closed when the exception arrives here, so
        // this path relies on a second close being harmless.
        uni_soubor_close(gameinit_texts);
        throw;
    }
    uni_soubor_close(gameinit_texts);
}

}  // namespace

void read_definition_texts(std::string_view list_name) {
    const std::string name = "data\\gameinit\\" + std::string(list_name) + ".wri";
    uni_soubor_open(gameinit_texts, resolve_data_path(name));
    read_list_guarded(list_name);
}

void read_definition_texts_bytes(std::string_view list_name, std::string_view bytes) {
    uni_soubor_open_bytes(gameinit_texts, bytes);
    read_list_guarded(list_name);
}

const tExclamationsText* find_exclamation_text(std::string_view key) {
    auto it = std::lower_bound(def_exclamation_texts.begin(), def_exclamation_texts.end(), key,
                               [](const texclamationentry& e, std::string_view k) {
                                   return compare_keys(e.key, k) < 0;
                               });
    // lower_bound gives the first key not below the wanted one, which may be a larger key, so
    // equality is checked as well. Of several equal keys the first is found. The returned pointer
    // holds until the Exclamations list is read again.
    if (it == def_exclamation_texts.end() || compare_keys(it->key, key) != 0) return nullptr;
    return &it->text;
}

}  // namespace vnta
