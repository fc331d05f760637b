/*
 * Searches camp_names from the front, ignoring ASCII case, so a code in any case gives one number.
 */
#include "save/campaign_codes.hpp"

#include "base/language_texts.hpp"
#include "platform/text_encoding.hpp"

namespace vnta {

int32_t campaign_number(std::string_view code) {
    for (size_t i = 0; i < camp_names.size(); ++i)
        if (platform::iequals_ascii(code, camp_names[i])) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace vnta
