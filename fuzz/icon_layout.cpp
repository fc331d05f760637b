// Fuzzes the reader of the command icons' layout (Interface\Buttons.txt, which mods may replace):
// the input is read as the layout text. Only the reader's input error may be raised, and every
// icon placed must have one of the two widths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/error.hpp"
#include "screen/command_icons.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    try {
        parse_icon_layout(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const EInOutError&) {
        return 0;
    }
    for (const ticondef& icon : icon_table)
        if (icon.width != 0 && icon.width != 18 && icon.width != 36) std::abort();
    return 0;
}
