#include "world/person_names.hpp"

#include <array>

#include "base/language_state.hpp"
#include "base/random_streams.hpp"
#include "platform/error.hpp"
#include "world/def_bio.hpp"

namespace vnta {

namespace {

constexpr int name_stream = 15;
constexpr int32_t drawn_bands_last = 4;  // band 5 is never drawn

bool bands_empty(int32_t nationality, int32_t part) {
    for (int32_t band = 1; band <= drawn_bands_last; ++band)
        if (!name_bucket_entries(nationality, part, band).empty()) return false;
    return true;
}

// The band of (nationality, part) to take a name from; 0 when bands 1..4 are all empty.
int32_t choose_band(int32_t nationality, int32_t part) {
    const auto& w = def_name_band_weights;
    bool drawable = false;  // some band with weight holds names
    int32_t first_filled = 0;
    for (int32_t band = 1; band <= drawn_bands_last; ++band) {
        if (name_bucket_entries(nationality, part, band).empty()) continue;
        if (first_filled == 0) first_filled = band;
        const int32_t share = w[static_cast<size_t>(band)] - (band > 1 ? w[static_cast<size_t>(band - 1)] : 0);
        if (share > 0) drawable = true;
    }
    if (first_filled == 0 || !drawable) return first_filled;
    const int32_t total = w[drawn_bands_last];
    for (;;) {
        const int32_t r = random_stream(name_stream, total) + 1;
        int32_t band = 1;
        while (band < drawn_bands_last && w[static_cast<size_t>(band)] < r) ++band;
        if (!name_bucket_entries(nationality, part, band).empty()) return band;
    }
}

}  // namespace

std::string random_person_name(int32_t kind, int32_t sex, int32_t& nationality) {
    if (kind < 1 || kind > name_weight_columns_last) throw Exception("Invalid side " + std::to_string(kind));
    const auto column = static_cast<size_t>(kind);
    const int32_t r = random_stream(name_stream, def_nationalities[def_nationalities_last].weights[column]) + 1;
    int32_t drawn = 1;  // with no weights at all nationality 1 stands in
    for (int32_t n = 1; n <= def_nationalities_last; ++n)
        if (def_nationalities[static_cast<size_t>(n)].weights[column] >= r) {
            drawn = n;
            break;
        }
    if (nationality != def_nationalities_last) nationality = drawn;
    if (sex != 1 && sex != 2) throw Exception("Invalid sex " + std::to_string(sex));

    std::string name;
    bool first_name = false;
    // The first name of the sex (part 2 male, 3 female), then the surname (part 1).
    for (int32_t part = name_kind_female_first; part >= name_kind_male_surname; --part) {
        if (part != name_kind_male_surname && part != sex + 1) continue;
        const int32_t m = bands_empty(nationality, part) ? 1 : nationality;
        const int32_t band = choose_band(m, part);
        if (band == 0) continue;
        const std::span<const uint16_t> entries = name_bucket_entries(m, part, band);
        const int32_t i = random_stream(name_stream, static_cast<int32_t>(entries.size()));
        const uint16_t number = entries[static_cast<size_t>(i)];
        if (number < def_names.size()) name += def_names[number];
        name += ' ';
        first_name = first_name || part != name_kind_male_surname;
    }
    // Nationality 28 keeps the surname alone.
    if (nationality == def_nationalities_last && first_name) {
        const size_t blank = name.find(' ');
        name.erase(0, blank == std::string::npos ? name.size() : blank + 1);
    }
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = name.find_last_not_of(' ');
    return name.substr(first, last - first + 1);
}

std::u16string shorten_person_name(std::u16string_view name) {
    if (japanese_texts) {
        const size_t dot = name.find_last_of(u"\u30FB\uFF65");
        return std::u16string(dot == std::u16string_view::npos ? name : name.substr(dot + 1));
    }
    const size_t first = name.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return {};
    const std::u16string_view n = name.substr(first, name.find_last_not_of(u' ') - first + 1);
    // Read from the end: the last word is the surname. State 1: the word after the next blank
    // gives its initial; state 2: everything before the next word is kept whole.
    size_t i = n.size();
    while (i > 0 && n[i - 1] != u' ') --i;
    std::u16string result(n.substr(i));
    int32_t state = 0;
    while (i > 0) {
        size_t blank = i - 1;  // first blank of the run before the word at i (never 0: trimmed)
        while (blank > 0 && n[blank - 1] == u' ') --blank;
        if (state == 1) {
            result.insert(0, u". ");
            result.insert(result.begin(), n[i]);
        } else if (state == 2) {
            return std::u16string(n.substr(0, i)) + result;
        }
        state = n[blank - 1] == u'.' || n[blank - 1] == u'"' ? 2 : 1;
        i = blank;
        while (i > 0 && n[i - 1] != u' ') --i;
    }
    if (state == 1) {
        result.insert(0, u". ");
        result.insert(result.begin(), n[0]);
    }
    return result;
}

}  // namespace vnta
