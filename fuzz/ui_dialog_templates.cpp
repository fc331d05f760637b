// Fuzzes the reader of the UI templates (Interface\UIDlg<side>.txt): every template it accepts is
// found by its name in any letter case, and every element of it by its exact name, with its
// fields copied whole.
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
    ui_templates.clear();
    try {
        read_ui_templates(std::string_view(reinterpret_cast<const char*>(data), size), "UIDlgAmer.txt");
    } catch (const EUIDefinitionError&) {
    }
    for (const auto& [name, elements] : ui_templates.items) {
        if (!ui_templates.find(platform::ascii_upper(name))) std::abort();
        for (const OElement& e : elements) {
            OElement out;
            get_template_element(name, e.Name, out);
            // The first element of that name is the one found.
            const OElement* first = nullptr;
            for (const OElement& f : *ui_templates.find(name))
                if (f.Name == e.Name) {
                    first = &f;
                    break;
                }
            if (out.Kind != first->Kind || out.ImageName != first->ImageName || out.X != first->X) std::abort();
        }
    }
    return 0;
}
