#pragma once
// Biographies (the BIOGRAPHIES section): the nationalities with their weights, the names tagged
// with the nationalities they belong to and a frequency band, and the weights of the bands. People
// that the game creates without a given name get a random first name and surname from these
// tables (random_person_name, world/person_names.hpp). Read-only after the loader.
//
// A name bucket is a triple (nationality 1..28, kind 1..3, band 1..5); the kinds are 1 male
// surname, 2 male first name, 3 female first name. The names of all buckets stand in one list,
// `def_name_index`, bucket after bucket in the order nationality, kind, band (the band varying
// fastest), and in file order within a bucket; `def_name_bucket_starts` gives the number of list
// entries before each bucket, with one more element holding the list's length.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vnta {

inline constexpr int32_t def_nationalities_last = 28;  // nationalities 1..28
inline constexpr int32_t def_names_last = 4000;        // names 1..4000
inline constexpr int32_t def_name_index_size = 6501;   // entries of the name list
inline constexpr int32_t name_kinds_last = 3;
inline constexpr int32_t name_bands_last = 5;
inline constexpr int32_t name_weight_columns_last = 4;
inline constexpr int32_t name_bucket_count = def_nationalities_last * name_kinds_last * name_bands_last;

inline constexpr int32_t name_kind_male_surname = 1;
inline constexpr int32_t name_kind_male_first = 2;
inline constexpr int32_t name_kind_female_first = 3;

struct tnationality {
    std::string code;  // at most 2 characters
    // Cumulative weights of columns 1..4: the sum of the weights given for entries 1 to this one.
    std::array<int16_t, name_weight_columns_last + 1> weights{};  // element 0 unused
};

// Entries 0..28; entry 0 is all zero. Entries after the last one given have an empty code and the
// last cumulative weights.
extern std::array<tnationality, def_nationalities_last + 1> def_nationalities;
// Names 1..n in file order (element 0 is empty).
extern std::vector<std::string> def_names;
extern std::vector<uint16_t> def_name_index;
extern std::array<int32_t, name_bucket_count + 1> def_name_bucket_starts;
// Bands 1..5: bands 1..4 cumulative (band k the sum of the weights of bands 1..k), band 5 its own
// weight. Element 0 unused.
extern std::array<uint8_t, name_bands_last + 1> def_name_band_weights;

// The position of bucket (nationality, kind, band) in the bucket order, from 0.
constexpr int32_t name_bucket(int32_t nationality, int32_t kind, int32_t band) {
    return ((nationality - 1) * name_kinds_last + (kind - 1)) * name_bands_last + (band - 1);
}
// The name numbers of a bucket, in file order; empty for numbers outside the table.
std::span<const uint16_t> name_bucket_entries(int32_t nationality, int32_t kind, int32_t band);

// Section reader, called after "BIOGRAPHIES".
void read_biographies_section();

}  // namespace vnta
