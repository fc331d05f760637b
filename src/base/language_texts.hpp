#pragma once
// Numbered language texts. The texts of one language live in "Texts\texts.bin", loaded whole at
// start-up and kept in memory; a UTF-16 file "Texts\Lang" + language code + ".wri" overrides
// single texts by number. Callers ask for a text by number (from 1) and get a UTF-16 string in
// which the file's markers '*' and '~' have become '|' and a line break (CR). Main thread only.
//
// texts.bin (little-endian, offsets from the start of the file):
//   0        2      L: length of the ident-list version text (0 is read as 1)
//   2        L      ident-list version text, 8-bit characters
//   2+L      4      C: number of texts (int32)
//   6+L      4*C    offset table: entry k is the offset of the first byte of text k + 1
//   [6+L+4C  4      optional: the end of the last text]
//   ...             the texts, UTF-16 little-endian, one after another, no terminators
// Text N runs from entry N - 1 to entry N (an odd byte is dropped). Text C ends at the end entry
// when the table holds one (the first text starts at least four bytes behind the C entries), else
// at the end of the file. The reader refuses a file whose offsets leave the file, point into the
// header or the table, or go backwards.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/error.hpp"

namespace vnta {

// The data name of the texts file and the ident-list version the program is built for.
inline constexpr std::string_view texts_bin_name = "Texts\\texts.bin";
inline constexpr std::string_view ident_list_version = "40E2100E8AD3FA87";
// Exit codes: a fatal start-up failure, and a declined question about the ident-list version.
inline constexpr int fatal_error_exit_code = 2;
inline constexpr int version_declined_exit_code = 87;
// The texts whose words are replaced in missions of campaign 3, and the last text dumped.
inline constexpr int32_t variant_word_text_1 = 996;
inline constexpr int32_t variant_word_text_2 = 997;
inline constexpr int32_t dumped_text_count = 1016;

// A texts.bin image that is not a valid texts file; the message says what is wrong.
class ETextsBinError : public Exception {
public:
    using Exception::Exception;
};

// A formatting call whose arguments do not fit the text's placeholders.
class ELangFormatError : public Exception {
public:
    using Exception::Exception;
};

// A checked texts.bin image. Every offset was validated when the image was parsed, so reading a
// text never leaves the image.
class TextsBin {
public:
    TextsBin() = default;
    // Checks the whole image; ETextsBinError when it is damaged.
    explicit TextsBin(std::string image);

    const std::string& version() const { return version_; }
    int32_t count() const { return count_; }
    // Text n (1..count) as stored, without marker replacement; empty outside 1..count.
    std::u16string text(int32_t n) const;

private:
    std::string image_;
    std::string version_;
    int32_t count_ = 0;
    size_t table_pos_ = 0;   // offset of entry 0 of the offset table
    uint32_t last_end_ = 0;  // end of text C
};

// Encodes a texts.bin image: the version text, then the texts as stored (with the '*' and '~'
// markers). With `store_end_entry` the table holds C + 1 entries, the last being the end of the
// data. Exception when the version is longer than 65535 bytes or the image would exceed 2^31 bytes.
std::string build_texts_bin(std::string_view version, std::span<const std::u16string> texts,
                            bool store_end_entry = true);
// The same from texts by number (from 1; the numbers left out are empty texts), with the end entry.
std::string build_numbered_texts_bin(std::string_view version, const std::map<int32_t, std::u16string>& texts);

// One override: a text number and its text.
struct TLangData {
    int32_t number = 0;
    std::u16string text;
};

// The override table, entries in file order.
struct TLang {
    std::vector<TLangData> items;
    int32_t count() const { return static_cast<int32_t>(items.size()); }
};

// The process-wide texts: the loaded texts.bin image and the override table.
extern TextsBin texts_bin;
extern TLang lang_overrides;

// Returns the campaign number of the running mission; the word variant applies when it gives 3.
using campaign_hook_fn = int32_t (*)();
// Installed by the game-state globals; nil means no campaign is known.
extern campaign_hook_fn lang_campaign_hook;

// The campaign codes by campaign number (folder names under "Campaigns\\"); index 0 is the
// multiplayer code.
inline constexpr std::array<const char*, 5> camp_names = {"Mp", "Am", "Ar", "Ru", "Ap"};

// The language code of the override file: language_folder without its first character, "ENG"
// when no language folder is set.
std::string lang_code();

// Loads texts.bin (resolved to its language variant) and then the overrides, and fetches the two
// variant words. A missing or damaged file ends the process through fatal_error_box; a version
// question answered other than Yes ends it with exit code 87.
void load_texts_bin();
// Empties the override table and reads "Texts\Lang" + lang_code() + ".wri" (its language variant);
// a missing file leaves the table empty.
void load_lang_overrides();
// The override entries of a UTF-16 file image (byte-order mark first). Malformed entries are
// skipped.
std::vector<TLangData> parse_lang_overrides(std::string_view bytes);
// Fetches the variant words (texts 996 and 997) from the loaded texts.
void fetch_variant_words();
// Sets the two variant words directly.
void set_variant_words(std::u16string word1, std::u16string word2);

// The first override for n (n >= 0); an override with an empty text yields a single blank.
bool find_lang_override(int32_t n, std::u16string& text);
// Text n with the markers replaced; overrides first when `use_overrides` is set. Texts from
// texts.bin other than 996 and 997 get the word variant. Empty for an unknown number.
std::u16string get_lang_text(int32_t n, bool use_overrides = true);

// A format argument: an integer for %d; an 8-bit or a UTF-16 text for %s. A real fits neither.
using LangFormatArg = std::variant<int32_t, double, std::string, std::u16string>;
// Text n (overrides used) with its %d and %s placeholders filled; any other character after a
// '%' drops both, a '%' at the end is dropped. ELangFormatError "Invalid format parameters" for an
// argument of the wrong kind, "Unexpected %d in "..."" when the arguments run out.
std::u16string format_lang_text(int32_t n, std::span<const LangFormatArg> args);
inline std::u16string format_lang_text(int32_t n, std::initializer_list<LangFormatArg> args) {
    return format_lang_text(n, std::span<const LangFormatArg>(args.begin(), args.size()));
}
// The same over a given text.
std::u16string format_lang_template(std::u16string_view text, std::span<const LangFormatArg> args);

// While the campaign hook gives 3, each occurrence of a variant word (searched in the upper-case
// 8-bit form of the text, word 1 first) becomes "alask" (after a lower-case 's') or "Alask", until
// none is left or one follows a '/'. Empty variant words are never searched.
std::u16string apply_nation_word_variant(std::u16string_view text);

// Writes texts 1 to 1016 of texts.bin as "N=text" lines joined by CR, '|' as '*' and CR as '~',
// to "LangBinTxt" + lang_code() + ".txt" in the program folder (UTF-16 LE with byte-order mark).
void dump_texts_to_txt();

// Shows the text in an error box titled "Fatal error" and ends the process with exit code 2.
[[noreturn]] void fatal_error_box(std::u16string_view text);

}  // namespace vnta
