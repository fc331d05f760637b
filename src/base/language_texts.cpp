/*
 * Loads the numbered texts of the current language into memory and answers lookups from there.
 * load_texts_bin checks the image, stores it, reads the override file and fetches the variant
 * words last, because those are looked up through the other two. get_lang_text asks the overrides
 * first and then the image, replaces the markers and gives image texts the word variant; the
 * format functions fill placeholders on top of that. The language folders must be set before
 * loading, since they decide which files are read.
 */
#include "base/language_texts.hpp"

#include <optional>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "base/language_state.hpp"
#include "base/log_channels.hpp"
#include "base/text_file.hpp"
#include "base/wide_text.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/paths.hpp"
#include "platform/program_dir.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

// Until load_texts_bin has run, the image has a count of 0, so a lookup without an override gives
// an empty text.
TextsBin texts_bin;
TLang lang_overrides;
campaign_hook_fn lang_campaign_hook = nullptr;

namespace {

// Kept between lookups: a change to texts_bin or lang_overrides does not reach these words until
// fetch_variant_words runs again.
std::u16string variant_word_1;
std::u16string variant_word_2;

std::string error_text(std::string_view what, int64_t value) {
    return std::string(what) + " (" + std::to_string(value) + ")";
}

// Swaps one character for one, so the length stays the same. dump_texts_to_txt maps the same pairs
// back.
void replace_markers(std::u16string& text) {
    for (char16_t& c : text) {
        if (c == u'*')
            c = u'|';
        else if (c == u'~')
            c = u'\r';
    }
}

std::u16string quoted_name(std::string_view name) { return u"\"" + platform::ansi_to_wide(name) + u"\""; }

std::u16string decimal_text(int64_t value) { return platform::ansi_to_wide(std::to_string(value)); }

// A whole file of the data, or nothing when it is missing or cannot be read.
std::optional<std::string> load_data_or_nothing(std::string_view name) {
    // Only EInOutError counts as "no file"; any other exception passes through to the caller.
    try {
        return load_data_file(name);
    } catch (const EInOutError&) {
        return std::nullopt;
    }
}

void check_ident_list_version(std::string_view version) {
    // The order is that of the characters: against "40E2100E8AD3FA87" a version starting with '3'
    // counts as older, one starting with '5' as newer.
    const int order = version.compare(ident_list_version);
    if (order == 0) return;
    const std::u16string question =
        order < 0 ? u"Ident list contained in TEXTS.BIN is OLDER than ident list contained in your EXE. "
                    u"\rPlease rebuild TEXTS.BIN. \r\rContinue running ?"
                  : u"Ident list contained in TEXTS.BIN is newer than ident list contained in your EXE. "
                    u"Please recompile your EXE. Continue running ?";
    // Index 0 is "Yes". Any other result ends the process, and load_texts_bin has not yet stored
    // the new texts at this point.
    if (platform::ask_query(question, u"Warning", {u"Yes", u"No"}, 0) != 0)
        platform::exit_process(version_declined_exit_code);
}

// A decimal int32 with an optional sign, nothing else.
bool parse_decimal(std::u16string_view text, int32_t& value) {
    size_t i = 0;
    bool negative = false;
    // A '+' is stepped over too and leaves negative false. A sign with nothing behind it is
    // refused by the next check.
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        v = v * 10 + (text[i] - u'0');
        // The bound is one past INT32_MAX because the sign is applied later: 2147483648 becomes
        // INT32_MIN with a '-', and is refused below without one. Leaving here also keeps a long
        // run of digits from overflowing v.
        if (v > int64_t{INT32_MAX} + 1) return false;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Splits at the first '=', so the text may hold more of them: "12=a=b" gives number 12 and text
// "a=b". An entry without '=' or without a valid number adds nothing.
void add_override_entry(std::u16string_view entry, std::vector<TLangData>& out) {
    const size_t equals = entry.find(u'=');
    if (equals == std::u16string_view::npos) return;
    int32_t number = 0;
    if (!parse_decimal(wide_trim_right(entry.substr(0, equals)), number)) return;
    out.push_back(TLangData{number, wide_trim(entry.substr(equals + 1))});
}

}  // namespace

// ---- texts.bin ----

TextsBin::TextsBin(std::string image) : image_(std::move(image)) {
    const uint64_t size = image_.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(image_.data());
    if (size < 2) throw ETextsBinError(error_text("File shorter than its header", size));
    uint64_t length = load_u16le(bytes);
    if (length == 0) length = 1;  // an empty version is read as one character
    // The count field must be inside the image before it is read. length is at most 65535, so this
    // sum cannot wrap.
    if (size < 2 + length + 4) throw ETextsBinError(error_text("File shorter than its header", size));
    version_.assign(image_, 2, static_cast<size_t>(length));
    const int32_t count = load_i32le(bytes + 2 + length);
    if (count < 0) throw ETextsBinError(error_text("Negative number of texts", count));
    table_pos_ = static_cast<size_t>(2 + length + 4);
    // Computed in 64 bits: a count near INT32_MAX needs almost 8 GiB of table, which would wrap in
    // 32 bits and could slip past the size check.
    const uint64_t table_end = table_pos_ + 4 * uint64_t(count);
    if (table_end > size)
        throw ETextsBinError(error_text("Offset table runs past the end of the file, texts", count));
    // Each text starts after the table, no earlier than the text before it, inside the file.
    uint64_t previous = table_end;
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t offset = load_u32le(bytes + table_pos_ + 4 * size_t(k));
        // Equal offsets are allowed and make the earlier text empty. For text 1 the message
        // carries the offset itself, for later texts the text number.
        if (offset < previous)
            throw ETextsBinError(error_text(k == 0 ? "Text 1 starts inside the header or the offset table"
                                                   : "Text offset goes backwards at text",
                                            k == 0 ? int64_t{offset} : int64_t{k} + 1));
        if (offset > size)
            throw ETextsBinError(error_text("Text starts past the end of the file, text", int64_t{k} + 1));
        previous = offset;
    }
    // The end of the last text: the entry after the table when the table holds one (the first text
    // starts behind it), else the end of the file.
    uint64_t last_end = size;
    // With a 16-character version and 3 texts the entries end at byte 34. A first offset of 34
    // leaves no room for an end entry; 38 or more means bytes 34 to 37 hold it. As that first
    // offset was checked against the size, reading those four bytes stays inside the image.
    if (count > 0 && load_u32le(bytes + table_pos_) >= table_end + 4) {
        last_end = load_u32le(bytes + table_end);
        if (last_end < previous || last_end > size)
            throw ETextsBinError(error_text("End of the last text lies outside its data", int64_t(last_end)));
    }
    count_ = count;
    last_end_ = static_cast<uint32_t>(last_end);
}

std::u16string TextsBin::text(int32_t n) const {
    if (n < 1 || n > count_) return {};
    const auto* table = reinterpret_cast<const unsigned char*>(image_.data()) + table_pos_;
    const uint32_t begin = load_u32le(table + 4 * size_t(n - 1));
    // Entry n, counted from 0, is the start of text n + 1 and so the end of text n. With offsets
    // 38 and 44, text 1 has 6 bytes, which is 3 characters. The last text has no such neighbour
    // and takes last_end_.
    const uint32_t end = n < count_ ? load_u32le(table + 4 * size_t(n)) : last_end_;
    const size_t chars = (end - begin) / 2;  // an odd byte is dropped
    std::u16string text(chars, u'\0');
    const auto* data = reinterpret_cast<const unsigned char*>(image_.data()) + begin;
    for (size_t i = 0; i < chars; ++i) text[i] = static_cast<char16_t>(load_u16le(data + 2 * i));
    return text;
}

namespace {

// The image of `count` texts, text n (from 1) given by text_at(n) (nullptr for an empty one).
template <class TextAt>
std::string texts_bin_image(std::string_view version, uint64_t count, TextAt text_at, bool store_end_entry) {
    // TextsBin reads a stored length of 0 as 1, so an empty version would make it take the first
    // byte of the count for the version.
    if (version.empty()) throw Exception("The ident-list version of a texts file must not be empty");
    if (version.size() > 0xFFFF) throw Exception("The ident-list version of a texts file is too long");
    constexpr uint64_t limit = uint64_t{1} << 31;
    const uint64_t entries = count + (store_end_entry ? 1 : 0);
    // Offset of the first text. A 16-character version, 2 texts and an end entry give 2 + 16 + 4 +
    // 12 = 34, four bytes behind the plain table, and that gap is how TextsBin recognises the end
    // entry.
    uint64_t position = 2 + version.size() + 4 + 4 * entries;
    // The sizes are added up before anything is built. The loop stops as soon as the limit is
    // reached, so total cannot overflow however many texts follow.
    uint64_t total = position;
    if (count <= uint64_t{INT32_MAX})
        for (uint64_t n = 1; n <= count && total < limit; ++n)
            if (const std::u16string* t = text_at(n)) total += 2 * uint64_t(t->size());
    if (count > uint64_t{INT32_MAX} || total >= limit)
        throw Exception("A texts file of " + std::to_string(total) + " bytes is too large");

    std::string out;
    out.reserve(static_cast<size_t>(total));
    append_u16le(out, static_cast<uint16_t>(version.size()));
    out += version;
    append_u32le(out, static_cast<uint32_t>(count));
    for (uint64_t n = 1; n <= count; ++n) {
        // The offset is written before position moves on. A missing text therefore shares its
        // offset with the next one and reads back as empty.
        append_u32le(out, static_cast<uint32_t>(position));
        if (const std::u16string* t = text_at(n)) position += 2 * uint64_t(t->size());
    }
    if (store_end_entry) append_u32le(out, static_cast<uint32_t>(position));
    // Third pass over text_at, after the size and offset passes. Each pass must ask from 1
    // upwards, because build_numbered_texts_bin follows its map that way.
    for (uint64_t n = 1; n <= count; ++n)
        if (const std::u16string* t = text_at(n))
            for (char16_t c : *t) append_u16le(out, static_cast<uint16_t>(c));
    return out;
}

}  // namespace

std::string build_texts_bin(std::string_view version, std::span<const std::u16string> texts,
                            bool store_end_entry) {
    return texts_bin_image(
        version, texts.size(), [&](uint64_t n) { return &texts[static_cast<size_t>(n - 1)]; }, store_end_entry);
}

std::string build_numbered_texts_bin(std::string_view version, const std::map<int32_t, std::u16string>& texts) {
    // The map is sorted, so checking its smallest key covers them all.
    if (!texts.empty() && texts.begin()->first < 1) throw Exception("Text numbers of a texts file start at 1");
    // Shared by the calls of a pass and moved on only at a match. The keys 2 and 5 give five
    // entries, with nullptr for 1, 3 and 4.
    auto next = texts.begin();
    return texts_bin_image(
        version, texts.empty() ? 0 : static_cast<uint64_t>(texts.rbegin()->first),
        [&](uint64_t n) -> const std::u16string* {
            // Asked in rising order from 1 in each pass: follow the map alongside.
            if (n == 1) next = texts.begin();
            if (next == texts.end() || static_cast<uint64_t>(next->first) != n) return nullptr;
            return &(next++)->second;
        },
        true);
}

// ---- loading ----

std::string lang_code() { return language_folder.empty() ? std::string("ENG") : language_folder.substr(1); }

void load_texts_bin() {
    const std::string name = resolve_data_path(texts_bin_name);
    std::optional<std::string> image = load_data_or_nothing(name);
    // fatal_error_box does not return, so image holds a value from here on.
    if (!image) fatal_error_box(u"Cannot open " + quoted_name(name));
    // Parsed into a local, so texts_bin keeps its former contents until both the image and its
    // version are accepted.
    TextsBin loaded;
    try {
        loaded = TextsBin(std::move(*image));
    } catch (const ETextsBinError& e) {
        // The exact reason goes only to the log; the box just names the file. It must be written
        // first, since fatal_error_box flushes the logs and ends the process.
        log_write(log_channel_crash, name + ": " + e.what());
        fatal_error_box(u"File " + quoted_name(name) + u" is corrupted.");
    }
    check_ident_list_version(loaded.version());
    texts_bin = std::move(loaded);
    load_lang_overrides();
    fetch_variant_words();
}

void load_lang_overrides() {
    // Cleared before the early exits, so a refused name or a missing file cannot leave entries of
    // an earlier language behind.
    lang_overrides.items.clear();
    const std::string file = "Texts\\Lang" + lang_code() + ".wri";
    // The code comes from the language setting: a name that would leave the data is no file.
    if (!platform::is_plain_relative_name(file)) return;
    std::optional<std::string> bytes = load_data_or_nothing(resolve_data_path(file));
    if (bytes) lang_overrides.items = parse_lang_overrides(*bytes);
}

std::vector<TLangData> parse_lang_overrides(std::string_view bytes) {
    TUniSoubor f;
    uni_soubor_open_bytes(f, bytes);
    std::vector<TLangData> entries;
    std::u16string pending;
    bool has_pending = false;
    for (;;) {
        std::u16string word = uni_soubor_read_word(f);
        // Both conditions are needed: an end word with data still left behind it is handled like
        // any other word.
        if (is_end_word(word) && f.position >= f.length) break;
        // A word without '=' continues the entry before it, joined by one blank: the words
        // "5=Good", "day", "6=Bye" give text 5 "Good day" and text 6 "Bye". A later word that
        // holds '=' always opens a new entry.
        if (has_pending && word.find(u'=') == std::u16string::npos) {
            pending += u' ';
            pending += word;
            continue;
        }
        if (has_pending) add_override_entry(pending, entries);
        pending = std::move(word);
        has_pending = true;
    }
    // An entry is stored only when the next one begins, so the last one has to be added here.
    if (has_pending) add_override_entry(pending, entries);
    return entries;
}

void fetch_variant_words() {
    variant_word_1 = get_lang_text(variant_word_text_1, true);
    variant_word_2 = get_lang_text(variant_word_text_2, true);
}

void set_variant_words(std::u16string word1, std::u16string word2) {
    variant_word_1 = std::move(word1);
    variant_word_2 = std::move(word2);
}

// ---- lookups ----

bool find_lang_override(int32_t n, std::u16string& text) {
    if (n < 0) return false;
    for (const TLangData& entry : lang_overrides.items) {
        if (entry.number != n) continue;
        text = entry.text.empty() ? std::u16string(u" ") : entry.text;
        return true;
    }
    return false;
}

std::u16string get_lang_text(int32_t n, bool use_overrides) {
    std::u16string text;
    // An override returns without the word variant. format_lang_template still applies the variant
    // to its finished text.
    if (use_overrides && find_lang_override(n, text)) {
        replace_markers(text);
        return text;
    }
    text = texts_bin.text(n);
    replace_markers(text);
    // The variant words themselves are left out, so fetching them does not depend on the words
    // stored before.
    if (!text.empty() && n != variant_word_text_1 && n != variant_word_text_2)
        return apply_nation_word_variant(text);
    return text;
}

std::u16string format_lang_text(int32_t n, std::span<const LangFormatArg> args) {
    return format_lang_template(get_lang_text(n, true), args);
}

std::u16string format_lang_template(std::u16string_view text, std::span<const LangFormatArg> args) {
    std::u16string out;
    out.reserve(text.size());
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the '%', so "%%" yields nothing at all, not a percent
        // sign.
        if (++i == text.size()) break;  // a '%' at the end is dropped
        const char16_t letter = text[i];
        const bool is_d = letter == u'd' || letter == u'D';
        const bool is_s = letter == u's' || letter == u'S';
        if (!is_d && !is_s) continue;  // the '%' and the letter are both dropped
        // Arguments are used strictly in order: "%d of %s" with 3 and "x" gives "3 of x".
        // Arguments left over at the end are ignored.
        if (next == args.size())
            throw ELangFormatError(std::string("Unexpected %") + static_cast<char>(letter) + " in \"" +
                                   platform::utf16_to_utf8(text) + "\"");
        const LangFormatArg& arg = args[next++];
        if (is_d) {
            if (const auto* v = std::get_if<int32_t>(&arg))
                out += decimal_text(*v);
            else
                throw ELangFormatError("Invalid format parameters");
        } else if (const auto* s = std::get_if<std::string>(&arg)) {
            out += platform::ansi_to_wide(*s);
        } else if (const auto* w = std::get_if<std::u16string>(&arg)) {
            out += *w;
        } else {
            throw ELangFormatError("Invalid format parameters");
        }
    }
    // Needed even though get_lang_text may have done it already, because an inserted argument can
    // bring in a variant word.
    if (!out.empty()) out = apply_nation_word_variant(out);
    return out;
}

std::u16string apply_nation_word_variant(std::u16string_view text) {
    if (!lang_campaign_hook || lang_campaign_hook() != 3) return std::u16string(text);
    const std::string word1 = platform::wide_to_ansi(variant_word_1);  // as stored
    const std::string word2 = platform::ascii_upper(platform::wide_to_ansi(variant_word_2));
    std::u16string result(text);
    // Positions found in upper are used as indexes into result, which requires one byte per UTF-16
    // unit in the 8-bit form. Both strings get the same replacement below to stay in step.
    std::string upper = platform::ascii_upper(platform::wide_to_ansi(result));
    // Each round replaces one occurrence. A replacement that would leave the upper-case text as it
    // is (a variant word inside "ALASK") would be found again forever, so it ends the search; the
    // rounds are bounded by the text's length in any case.
    for (size_t round = 0; round <= text.size(); ++round) {
        size_t at = word1.empty() ? std::string::npos : upper.find(word1);
        if (at == std::string::npos && !word2.empty()) at = upper.find(word2);
        if (at == std::string::npos) break;
        // Ends the whole search, so later occurrences of either word stay unchanged too.
        if (at > 0 && upper[at - 1] == '/') break;
        if (upper.compare(at, 5, "ALASK") == 0) break;
        // Five characters are replaced whatever the length of the word found, so a seven-letter
        // word keeps its last two letters.
        result.replace(at, 5, result[at] == u's' ? u"alask" : u"Alask");
        upper.replace(at, 5, "ALASK");
    }
    return result;
}

// ---- dump and fatal box ----

void dump_texts_to_txt() {
    std::u16string all;
    // A number without a text still gets its "N=" line.
    for (int32_t n = 1; n <= dumped_text_count; ++n) {
        if (n > 1) all += u'\r';
        all += decimal_text(n);
        all += u'=';
        // Undoes replace_markers, so a text with line breaks stays on one line: text 7 "A", CR,
        // "B" becomes "7=A~B". Overrides are left out, but the word variant applies while the
        // campaign hook gives 3.
        for (char16_t c : get_lang_text(n, false)) all += c == u'|' ? u'*' : c == u'\r' ? u'~' : c;
    }
    std::string bytes("\xFF\xFE", 2);
    bytes.reserve(2 + 2 * all.size());
    for (char16_t c : all) append_u16le(bytes, static_cast<uint16_t>(c));
    platform::write_file_atomic(platform::program_path("LangBinTxt" + lang_code() + ".txt"), bytes);
}

void fatal_error_box(std::u16string_view text) {
    // Flushed before the box opens, so the log does not depend on how the process ends while the
    // box is showing.
    log_flush_all();
    platform::show_message_box(text, u"Fatal error", platform::BoxKind::error);
    platform::exit_process(fatal_error_exit_code);
}

}  // namespace vnta
