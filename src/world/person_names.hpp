#pragma once
// Names of people: a random first name and surname for a person the game creates without a given
// name, drawn from the biography tables (world/def_bio.hpp) with random stream 15, and the short
// form of a name shown in the face panel, the main menu and labels.
#include <cstdint>
#include <string>
#include <string_view>

namespace vnta {

// A random name for weight column `kind` (1..4) and `sex` (1 male, 2 female): the first name of
// the sex, a blank and the surname, trimmed. A nationality of 28 passed in is kept and gives the
// surname alone; any other value is replaced by the drawn nationality. Raises Exception
// "Invalid side " + kind or "Invalid sex " + sex (the sex checked after the nationality is drawn).
//
// The draws, all from stream 15: the nationality (r = Random(total of column kind) + 1, the first
// nationality whose cumulative weight reaches r); then for the first name and then the surname a
// band (repeated while that band of the bucket is empty) and a name of the band. A nationality
// without names of a kind in bands 1..4 takes them from nationality 1; when that has none either,
// the part is left out. Bands without weight are never drawn; when no band with weight holds
// names, the first band that holds some is taken without a draw.
std::string random_person_name(int32_t kind, int32_t sex, int32_t& nationality);

// The short form of a (translated) name: the initials of the first names and the whole surname.
// Blanks round the name are dropped, and each first name gives its first character and ". ";
// a word ending in "." or a double quote right before the words read so far (an initial or a
// nickname) is dropped, and the words before it are kept whole: "Tom Orin Vask" gives
// "T. O. Vask", "Tom O. Vask" gives "Tom Vask", "O. Vask" gives "Vask". A run of blanks counts as
// one. With Japanese texts the name is the part after its last middle dot (U+30FB or U+FF65),
// the whole name when it has none.
std::u16string shorten_person_name(std::u16string_view name);

}  // namespace vnta
