/*
 * Loads the biography definitions into global tables. Names are sorted into buckets by
 * nationality, kind and band: def_name_index holds the name numbers of the buckets back to back,
 * and def_name_bucket_starts[b] and [b + 1] bound bucket b. A name's nationality codes are looked
 * up as soon as they are read, so the nationalities must be loaded before the names. Nationality
 * and band weights are kept as running sums.
 */
#include "world/def_bio.hpp"

#include <cstddef>
#include <string_view>

#include "world/definition_loader.hpp"

namespace vnta {

std::array<tnationality, def_nationalities_last + 1> def_nationalities;
// Element 0 is a filler, so real names are numbered from 1.
std::vector<std::string> def_names(1);
std::vector<uint16_t> def_name_index;
std::array<int32_t, name_bucket_count + 1> def_name_bucket_starts{};
std::array<uint8_t, name_bands_last + 1> def_name_band_weights{};

namespace {

// Fills the entries from 1 upwards and replaces those of an earlier load. Each weight is added to
// the same column of the entry before, so 5, 3, 0 down a column become 5, 8, 8 when entry 0 holds
// zero.
void read_nationality_subsection() {
    constexpr std::string_view section = "BIO NATIONALITY";
    size_t last = 0;
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_NATIONALITY") break;
        if (last == def_nationalities_last)
            definition_error("More than " + std::to_string(def_nationalities_last) + " nationalities in " +
                                 std::string(section),
                             gameinit_file.line);
        const tnationality& before = def_nationalities[last];
        tnationality& entry = def_nationalities[++last];
        entry.code = word.substr(0, 2);
        for (size_t k = 1; k <= name_weight_columns_last; ++k) {
            // Weights are non-negative and their running sums fit the 16-bit column.
            const int32_t weight = read_checked_int("Weight", section, 0, INT16_MAX);
            const int32_t sum = before.weights[k] + weight;
            check_def_range(sum, "Cumulative weight", section, 0, INT16_MAX);
            entry.weights[k] = static_cast<int16_t>(sum);
        }
    }
    // Unused entries repeat the last sums, which gives them a weight of zero, and lose their codes
    // so that find_nationality cannot return one left from an earlier load.
    for (size_t i = last + 1; i <= def_nationalities_last; ++i) {
        def_nationalities[i].code.clear();
        def_nationalities[i].weights = def_nationalities[last].weights;
    }
}

// The first nationality of 1..28 with the code, 0 when none.
int32_t find_nationality(std::string_view code) {
    for (int32_t n = 1; n <= def_nationalities_last; ++n)
        if (def_nationalities[static_cast<size_t>(n)].code == code) return n;
    return 0;
}

// Inserts at the end of the bucket, so its names keep their file order. Everything behind moves up
// by one, hence the raised starts of all later buckets: with starts 0, 2, 3, adding to bucket 0
// inserts at 2 and leaves 0, 3, 4.
void add_to_bucket(int32_t bucket, uint16_t name) {
    if (def_name_index.size() >= static_cast<size_t>(def_name_index_size))
        definition_error("More than " + std::to_string(def_name_index_size) + " name entries in BIO NAMES",
                         gameinit_file.line);
    const auto end = static_cast<size_t>(def_name_bucket_starts[static_cast<size_t>(bucket) + 1]);
    def_name_index.insert(def_name_index.begin() + static_cast<std::ptrdiff_t>(end), name);
    for (size_t b = static_cast<size_t>(bucket) + 1; b <= name_bucket_count; ++b) ++def_name_bucket_starts[b];
}

// Names continue the numbering of earlier NAMES subsections, so the list stays consistent.
void read_names_subsection() {
    constexpr std::string_view section = "BIO NAMES";
    // 0 until the first kind word; a kind then holds for all names up to the next kind word.
    int32_t kind = 0;
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_NAMES") return;
        if (is_end_word(word)) unexpected_identifier(word, section);
        if (word == "MALE_SURNAME") {
            kind = name_kind_male_surname;
            continue;
        }
        if (word == "MALE_FIRST") {
            kind = name_kind_male_first;
            continue;
        }
        if (word == "FEMALE_FIRST") {
            kind = name_kind_female_first;
            continue;
        }
        if (kind == 0)
            definition_error("Name " + word + " before its kind in " + std::string(section), gameinit_file.line);
        // The size is also the number the new name will get, so def_names_last itself can still be
        // given.
        if (def_names.size() > static_cast<size_t>(def_names_last))
            definition_error("More than " + std::to_string(def_names_last) + " names in " + std::string(section),
                             gameinit_file.line);
        const auto number = static_cast<uint16_t>(def_names.size());
        def_names.push_back(std::move(word));
        // Groups of three characters: a nationality code and a band digit; trailing characters
        // are ignored.
        const std::string code = gameinit_word();
        // "AB1CD3" enters the name in band 1 of AB and band 3 of CD. A code shorter than three
        // characters leaves the name in the list but in no bucket.
        for (size_t g = 0; g + 3 <= code.size(); g += 3) {
            const std::string_view group(code.data() + g, 3);
            const int32_t nationality = find_nationality(group.substr(0, 2));
            if (nationality == 0)
                definition_error("Not found nationality " + std::string(group.substr(0, 2)) + " in Names",
                                 gameinit_file.line);
            const int32_t band = group[2] - '0';
            if (band < 1 || band > name_bands_last)
                definition_error("Band " + std::string(group.substr(2, 1)) + " out of range in " + std::string(section),
                                 gameinit_file.line);
            add_to_bucket(name_bucket(nationality, kind, band), number);
        }
    }
}

void read_names_prob_subsection() {
    constexpr std::string_view section = "BIO NAMES_PROB";
    // Each list gives all its weights: read again, it must not add to sums already made.
    def_name_band_weights = {};
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_NAMES_PROB") break;
        if (is_end_word(word)) unexpected_identifier(word, section);
        if (word != "Freq_band") continue;  // other words are skipped
        const int32_t band = read_checked_int("Freq_band", section, 1, name_bands_last);
        def_name_band_weights[static_cast<size_t>(band)] =
            static_cast<uint8_t>(read_checked_int("Freq_band weight", section, 0, UINT8_MAX));
    }
    // Summed only after the loop, because the bands may come in any order and a repeated band
    // replaces its weight. 10, 20, 30, 40 become 10, 30, 60, 100; the total must fit uint8.
    for (size_t band = 2; band <= 4; ++band) {
        const int32_t sum = def_name_band_weights[band] + def_name_band_weights[band - 1];
        check_def_range(sum, "Cumulative Freq_band weight", section, 0, UINT8_MAX);
        def_name_band_weights[band] = static_cast<uint8_t>(sum);
    }
}

}  // namespace

// Arguments out of range give an empty span. The result is a view into def_name_index, so it must
// not be kept while more names are loaded.
std::span<const uint16_t> name_bucket_entries(int32_t nationality, int32_t kind, int32_t band) {
    if (nationality < 1 || nationality > def_nationalities_last || kind < 1 || kind > name_kinds_last || band < 1 ||
        band > name_bands_last)
        return {};
    const auto b = static_cast<size_t>(name_bucket(nationality, kind, band));
    const auto begin = static_cast<size_t>(def_name_bucket_starts[b]);
    const auto end = static_cast<size_t>(def_name_bucket_starts[b + 1]);
    return std::span<const uint16_t>(def_name_index).subspan(begin, end - begin);
}

// Subsections may repeat: NATIONALITY overwrites its table, NAMES appends, and NAMES_PROB starts
// afresh.
void read_biographies_section() {
    for (;;) {
        std::string word = gameinit_word();
        if (word == "END_OF_BIOGRAPHIES") return;
        if (word == "NATIONALITY") read_nationality_subsection();
        else if (word == "NAMES") read_names_subsection();
        else if (word == "NAMES_PROB") read_names_prob_subsection();
        else unexpected_identifier(word, "BIO");
    }
}

}  // namespace vnta
