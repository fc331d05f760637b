// Fuzzes the gallery reader: the input is a gallery file read against a small face type. Faults
// raise vnta::Exception; a gallery that reads holds at most its capacity, every entry has a face
// type, and a copy of every entry can be laid out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/random_streams.hpp"
#include "platform/error.hpp"
#include "world/faces/face_data.hpp"
#include "world/faces/gallery.hpp"
#include "world/faces/portrait.hpp"

namespace {

const char* const type_texts[] = {
    "DRAWORDER N POZADI 1 N OCI 1 END_OF_DRAWORDER",
    "DEPENDENCIES OBLICEJE OCI END_OF_DEPENDENCIES",
    "COMPONENTS TYP POZADI COMP bg1 CETNOST 1 END_OF_COMP COMP us-pozadi CETNOST 2 END_OF_COMP END_OF_TYP "
    "TYP OBLICEJE BODY 1 OCI COMP f1 CETNOST 1 BODY 1 1 2 3 4 5 6 7 8 9 10 END_OF_COMP END_OF_TYP "
    "TYP OCI SROZESUNEM COMP e1 CETNOST 1 END_OF_COMP END_OF_TYP END_OF_COMPONENTS",
    "COLORS COLOR_TYPE 1 a COUNT 1 1 0 COLOR 102030 KONT 5 CETN 1 END_OF_COLOR END_OF_COLOR_TYPE END_OF_COLORS",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    face_file_source.text = [](std::string_view name) -> std::optional<std::string> {
        const std::string_view file = name.substr(name.find('\\') + 1);
        const char* files[] = {"dro", "dep", "cmp", "col"};
        for (size_t i = 0; i < 4; ++i)
            if (file == files[i]) return std::string(type_texts[i]);
        return std::nullopt;
    };
    set_random_stream_seed(13, 5);
    set_random_stream_seed(21, 5);
    {
        TXichtGallery g("", "fuzz");
        bool threw = false;
        try {
            g.LoadText(std::string(reinterpret_cast<const char*>(data), size));
        } catch (const Exception&) {
            threw = true;
        }
        if (g.reader_open) std::abort();
        if (g.count() > xicht_gallery_capacity) std::abort();
        if (!threw && g.loaded == g.error) std::abort();
        for (int32_t i = 0; i <= g.count() + 1; ++i) {
            auto p = g.GetCopy(i);
            if ((i < 1 || i > g.count()) && p) std::abort();
            if (!p) continue;
            if (!p->type) std::abort();
            set_portrait_background(p.get(), true, 1, false);
            try {
                p->Layout();
            } catch (const Exception&) {
            }
        }
    }
    free_face_types();
    face_file_source = {};
    return 0;
}
