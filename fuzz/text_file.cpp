// Fuzzes both keyword readers: the 8-bit tokenizer with its number readers, and the UTF-16 reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/text_file.hpp"
#include "platform/error.hpp"

// The same bytes feed both readers in turn, each with its own state, so where the first stops does
// not affect the second.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    vnta::tsoubor f;
    vnta::soubor_open_text(f, bytes);
    for (int i = 0; i < 100000; ++i) {
        try {
            switch (i % 4) {
                // A break would leave only the switch, so the end word pushes i to the bound to
                // end the loop.
                case 0: if (vnta::is_end_word(vnta::soubor_read_word(f))) i = 100000; break;
                case 1: vnta::soubor_read_int(f); break;
                case 2: vnta::soubor_read_real(f); break;
                case 3: vnta::soubor_read_hex(f); break;
            }
        } catch (const vnta::EConvertError&) {
        }
    }
    vnta::TUniSoubor u;
    vnta::uni_soubor_open_bytes(u, bytes);
    for (int i = 0; i < 100000; ++i) {
        try {
            if (i % 3 == 1) vnta::uni_soubor_read_int(u);
            else if (i % 3 == 2) vnta::uni_soubor_read_bool(u);
            else if (vnta::is_end_word(vnta::uni_soubor_read_word(u))) break;
        } catch (const vnta::Exception&) {
        }
        // Placed after the catch, this also runs when a read threw, and on the number and bool
        // turns, which never look for the end word.
        if (u.position >= u.length) break;
    }
    return 0;
}
