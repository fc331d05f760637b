// Fuzzes the face type readers ("dro", "dep", "cmp", "col" and the optional "ani" of the face data
// or a mod) and the composer over what they read. The input holds the five texts and one picture
// file, separated by the byte 0x01 (a missing part is an absent file; the picture serves every
// picture name). A type that reads is chosen from, loaded and composed in both pixel formats.
// Reader faults raise vnta::Exception; nothing may crash, loop or break a capacity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/random_streams.hpp"
#include "gfx/colour_packing.hpp"
#include "platform/error.hpp"
#include "world/faces/face_choice.hpp"
#include "world/faces/face_data.hpp"
#include "world/faces/portrait.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0x01 && parts.size() < 6) {
            parts.emplace_back();
            continue;
        }
        parts.back() += static_cast<char>(data[i]);
    }
    const char* names[] = {"dro", "dep", "cmp", "col", "ani"};
    face_file_source.text = [&](std::string_view name) -> std::optional<std::string> {
        for (size_t i = 0; i < 5; ++i)
            if (name == std::string("male\\") + names[i]) {
                if (i >= parts.size()) return std::nullopt;
                return parts[i];
            }
        return std::nullopt;
    };
    face_file_source.picture = [&](std::string_view) -> std::optional<std::string> {
        if (parts.size() < 6) return std::nullopt;
        return parts[5];
    };
    for (bool is565 : {true, false}) {
        display_565 = is565;
        free_face_types();
        TXichtTyp* type = nullptr;
        try {
            type = xicht_face_type("male");
        } catch (const Exception&) {
            break;
        }
        if (!type) std::abort();
        if (type->draw_order.size() > xicht_max_draw_order) std::abort();
        for (int32_t k = 1; k <= xicht_kinds; ++k) {
            const TXichtKompKontejner& c = type->containers[static_cast<size_t>(k)];
            if (c.count() < 1 || c.count() > xicht_max_components || c.partners.size() > xicht_max_partners ||
                c.dependents.size() > xicht_max_dependents)
                std::abort();
        }
        set_random_stream_seed(13, 77);
        set_random_stream_seed(21, 78);
        TXichtPortret p(type);
        p.SetNation(2);
        p.ChooseAll();
        p.SetSideColor(0x4080C0);
        p.ChooseClothing("sol");
        p.ChooseColoursWeighted();
        p.ChooseColoursPlain();
        try {
            xicht_load_components(p);
            xicht_load_anim_components(p);
            p.GenerujPortret();
        } catch (const Exception&) {
            // an oversized picture, or a spread kind outside its parent's partners
        }
        xicht_unload_anim_components(p);
        xicht_unload_components(p);
        if (p.work) std::abort();
    }
    free_face_types();
    face_file_source = {};
    display_565 = true;
    return 0;
}
