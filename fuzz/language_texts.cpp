// Fuzzes the language-text readers: texts.bin images, override files and ".wri" lists, and the
// formatting and word variant over whatever texts they give.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/language_texts.hpp"
#include "base/unicode_string_list.hpp"

namespace {
int32_t campaign_3() { return 3; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    vnta::lang_campaign_hook = &campaign_3;

    std::vector<std::u16string> texts;
    try {
        vnta::TextsBin bin(bytes);
        // With a count of 2 this asks for texts 0 to 3, so at least one number lies out of range;
        // texts read before an error stay in the list for the steps below.
        for (int32_t n = 0; n <= bin.count() + 1 && n < 64; ++n) texts.push_back(bin.text(n));
    } catch (const vnta::ETextsBinError&) {
    }
    // The same bytes go to each reader in turn, and from here on no handler surrounds the readers,
    // so an exception from them ends the run.
    for (const vnta::TLangData& entry : vnta::parse_lang_overrides(bytes)) texts.push_back(entry.text);

    vnta::TUnicodeStringList list;
    list.LoadFromWriBytes(bytes);
    for (int32_t i = 0; i < list.Count() && i < 64; ++i) texts.push_back(list.GetString(i));
    list.LoadFromTextBytes(bytes);

    if (texts.size() >= 2) vnta::set_variant_words(texts[0], texts[1]);
    const std::vector<vnta::LangFormatArg> args{int32_t{-12}, std::string("x"), std::u16string(u"y"), 1.5};
    for (const std::u16string& text : texts) {
        vnta::apply_nation_word_variant(text);
        // The handler sits inside the loop so that one malformed template does not keep the
        // remaining texts from being formatted.
        try {
            vnta::format_lang_template(text, args);
        } catch (const vnta::ELangFormatError&) {
        }
    }
    return 0;
}
