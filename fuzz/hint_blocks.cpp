// Fuzzes the hint block reader over an arbitrary UTF-16 list: the list is read as a ".wri" file,
// and every line of it is tried as a key (so redirect chains, cycles, skipped and empty lines and
// blocks without an end line are all reached).
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/unicode_string_list.hpp"
#include "platform/error.hpp"
#include "sim/value_previews.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    vnta::TUnicodeStringList list;
    try {
        list.LoadFromWriBytes(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const vnta::Exception&) {
        return 0;
    }
    for (int32_t i = 0; i < list.Count() && i < 256; ++i) {
        (void)vnta::hint_block_text(list, list.GetString(i));
        (void)vnta::hint_block_text(list, u"COMMON HINT X " + list.GetString(i));
    }
    return 0;
}
