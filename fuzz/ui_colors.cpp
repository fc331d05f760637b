// Fuzzes the reader of the interface colour file (Interface\UIColors.txt). What it accepts is
// written out as the colour dialog saves it and must read back equal.
// Expected failures are EUIDefinitionError; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/ui_definitions.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    colour_table.clear();
    palette_table = {};
    try {
        read_ui_colors(std::string_view(reinterpret_cast<const char*>(data), size), ui_colors_file);
    } catch (const EUIDefinitionError&) {
        return 0;
    }
    for (const auto& item : colour_table.items()) (void)get_ui_color(item.name);
    const auto palette = palette_table;
    const std::vector<tnamed_table<TColorParam>::Item> items(colour_table.items().begin(), colour_table.items().end());
    const std::string saved = ui_colors_text();
    colour_table.clear();
    palette_table = {};
    read_ui_colors(saved, "saved");
    if (palette_table != palette || colour_table.items().size() != items.size()) std::abort();
    for (size_t i = 0; i < items.size(); ++i)
        if (colour_table.items()[i].name != items[i].name || !(colour_table.items()[i].value == items[i].value))
            std::abort();
    return 0;
}
