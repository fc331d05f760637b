// Fuzzes the objective-block reader over an arbitrary mission text list (read as 8-bit text):
// every line is tried as a block name, one after another on the same objectives, so adding,
// crossing out, changing and deleting, unknown types, blocks without an end and texts past the
// last line are all reached. The list never grows past its bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/unicode_string_list.hpp"
#include "platform/error.hpp"
#include "platform/text_encoding.hpp"
#include "script/mission_objectives.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    vnta::TUnicodeStringList list;
    try {
        list.LoadFromTextBytes(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const vnta::Exception&) {
        return 0;
    }
    std::vector<vnta::tobjective> objectives;
    size_t errors = 0;
    for (int32_t i = 0; i < list.Count() && i < 256; ++i) {
        std::string name = vnta::platform::wide_to_ansi(list.GetString(i));
        if (name.size() >= 2 && name[0] == '#' && name[1] == ' ') name.erase(0, 2);
        (void)vnta::apply_objective_block(list, name, objectives, [&](const std::string&) { ++errors; });
        if (objectives.size() > static_cast<size_t>(vnta::max_objectives)) __builtin_trap();
    }
    return 0;
}
