// Fuzzes the colour-profile reader: the input is parsed as a profile, made the global and the
// mission profile, and a palette is registered under every kind so every rule is evaluated and
// applied. Expected failures are EConvertError (a number that is none, too many rules or items);
// anything else is a finding, and so is a colour vector that is not finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gfx/colour_packing.hpp"
#include "gfx/palette_register.hpp"
#include "platform/error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    const std::string text(reinterpret_cast<const char*>(data), size);
    palette_entries.clear();
    free_color_profiles();
    try {
        global_color_profile = parse_color_profile_text(text, "fuzz");
        mission_color_profile = parse_color_profile_text(text, "fuzz");
    } catch (const EConvertError&) {
        free_color_profiles();
        return 0;
    }
    tpalette16 palette(new uint16_t[tpalette16_entries]);
    for (int32_t i = 0; i < tpalette16_entries; ++i) palette[size_t(i)] = static_cast<uint16_t>(i * 2654435761u >> 16);
    for (int32_t kind = palette_kind_other; kind <= palette_kind_building; ++kind) {
        register_palette(palette.get(), kind, kind, "fuzz palette " + std::to_string(kind), kind);
        for (const auto& v : palette_entries.front().vectors)
            for (double ch : v)
                if (!std::isfinite(ch)) std::abort();
    }
    reapply_profiles(0);
    unregister_palette(palette);
    if (!palette_entries.empty()) std::abort();
    free_color_profiles();
    return 0;
}
