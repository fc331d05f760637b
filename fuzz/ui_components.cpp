// Fuzzes the reader of the skin pieces (Interface\UIComp<side>.txt) together with the reader of
// the picture sizes (Interface\<side>\edit\sizes.txt): the input is split at its first NUL byte
// into the pieces and the sizes. Every dialog read is then measured with its own first piece's
// numbers as repeat counts, with and without the slice kinds: the measuring must stay defined
// for any counts and sizes.
// Expected failures are EUIDefinitionError; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gfx/ui_definitions.hpp"
#include "ui/ui_templates.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    ui_components.clear();
    image_sizes.clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t split = text.find('\0');
    try {
        read_ui_components(text.substr(0, split), "UICompAmer.txt");
        if (split != std::string_view::npos) read_image_sizes(text.substr(split + 1), "sizes.txt");
    } catch (const EUIDefinitionError&) {
    }
    for (const auto& [name, pieces] : ui_components.items) {
        if (!ui_components.find(name)) std::abort();
        for (bool slices : {true, false}) {
            OElement e;
            e.ImageName = name;
            e.Kind = pieces.empty() ? "" : pieces.front().Kind;
            e.Columns = pieces.empty() ? 3 : pieces.front().X;
            e.Rows = pieces.empty() ? 2 : pieces.front().Y;
            measure_template_element(e, slices);
            // The middle sizes are running maxima from 0; an empty dialog measures nothing.
            if (e.MiddleWidth < 0 || e.MiddleHeight < 0) std::abort();
            if (pieces.empty() && (e.Width != 0 || e.Height != 0)) std::abort();
        }
    }
    return 0;
}
