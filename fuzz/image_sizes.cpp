// Fuzzes the reader of the picture sizes (Interface\<side>\edit\sizes.txt): every name it
// accepts is found in any letter case, with the sizes of its first entry.
// Expected failures are EUIDefinitionError; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gfx/ui_definitions.hpp"
#include "platform/text_encoding.hpp"
#include "ui/ui_templates.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    image_sizes.clear();
    try {
        read_image_sizes(std::string_view(reinterpret_cast<const char*>(data), size), "sizes.txt");
    } catch (const EUIDefinitionError&) {
    }
    for (const auto& [name, s] : image_sizes.items) {
        // The first entry of the name, in any letter case, is the one found.
        const timage_size* first = nullptr;
        for (const auto& [other, t] : image_sizes.items)
            if (platform::ascii_lower(other) == platform::ascii_lower(name)) {
                first = &t;
                break;
            }
        if (image_sizes.find(platform::ascii_upper(name)) != first) std::abort();
    }
    return 0;
}
