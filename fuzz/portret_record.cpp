// Fuzzes the portrait record reader (galleries and stored campaign characters hold such records):
// the input is read with and without the "PORTRET" header against a small face type, applied to a
// portrait, written again and read back. Faults raise vnta::Exception; a record that reads must
// write a record that reads to the same slots, name and voice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/random_streams.hpp"
#include "platform/error.hpp"
#include "world/faces/face_data.hpp"
#include "world/faces/portrait.hpp"

namespace {

const char* const type_texts[] = {
    "DRAWORDER N POZADI 1 N OCI 1 END_OF_DRAWORDER",
    "DEPENDENCIES OBLICEJE OCI END_OF_DEPENDENCIES",
    "COMPONENTS TYP POZADI COMP bg1 CETNOST 1 END_OF_COMP COMP bg2 CETNOST 2 END_OF_COMP END_OF_TYP "
    "TYP OBLICEJE BODY 1 OCI COMP f1 CETNOST 1 BODY 1 1 2 3 4 5 6 7 8 9 10 END_OF_COMP END_OF_TYP "
    "TYP OCI SROZESUNEM COMP e1 CETNOST 1 END_OF_COMP END_OF_TYP END_OF_COMPONENTS",
    "COLORS COLOR_TYPE 1 a COUNT 1 1 0 COLOR 102030 KONT 5 CETN 1 END_OF_COLOR END_OF_COLOR_TYPE END_OF_COLORS",
};

class StringWriter final : public vnta::tportretwriter {
public:
    std::string text;
    void word(std::string_view w) override {
        text += ' ';
        text += vnta::quote_word(w);
    }
    void eol() override { text += '\n'; }
    void indent(int32_t) override {}
    void unindent(int32_t) override {}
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
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (bool header : {true, false}) {
        set_random_stream_seed(13, 5);
        TXichtPortret p;
        try {
            tsoubor f;
            soubor_open_text(f, input);
            p.Read(f, header);
        } catch (const Exception&) {
            continue;
        }
        if (!p.type) continue;
        // A written record reads back to the same portrait (a name with control characters
        // cannot be written as one word and is left out of the check).
        bool plain_name = true;
        for (unsigned char c : p.name) plain_name = plain_name && c >= 0x20;
        if (plain_name) {
            StringWriter w;
            write_portret_record(p.ToRecord(), w);
            TXichtPortret q;
            tsoubor g;
            soubor_open_text(g, w.text);
            try {
                q.Read(g, true);
            } catch (const Exception&) {
                std::abort();
            }
            if (q.slots != p.slots || q.name != p.name || q.voice != p.voice) std::abort();
        }
        try {
            p.Layout();
            p.PripravPortret(false);
        } catch (const Exception&) {
        }
    }
    free_face_types();
    face_file_source = {};
    return 0;
}
