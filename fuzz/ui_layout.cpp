// Fuzzes the reader of the interface layout file (Interface\ui.txt): every entry it accepts has
// a style count of at least 0 and can be looked up by its name in any letter case.
// Expected failures are EUIDefinitionError; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gfx/ui_definitions.hpp"
#include "platform/text_encoding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    layout_table.clear();
    try {
        read_ui_layout(std::string_view(reinterpret_cast<const char*>(data), size), ui_layout_file);
    } catch (const EUIDefinitionError&) {
    }
    for (const auto& item : layout_table.items()) {
        if (item.value.StyleCount < 0) std::abort();
        if (&get_ui_parameter(platform::ascii_lower(item.name)) != &item.value) std::abort();
    }
    return 0;
}
