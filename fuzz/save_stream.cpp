// Reads arbitrary bytes as a save stream, in the binary form and then in the keyword text form.
// The value kind read after each keyword is chosen by the keyword's number, so the input steers
// every reader; damaged streams must end in ESaveStreamError, never in a read past the data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/bin_files.hpp"
#include "base/save_stream.hpp"

namespace {

void read_stream(const std::string& bytes, bool binary) {
    using namespace vnta;
    save_binary_mode = binary;
    try {
        load_open_data(bytes);
        for (int steps = 0; steps < 100000; ++steps) {
            const uint8_t k = load_keyword();
            if (k == keyword_end) break;
            switch (k % 8) {
                case 0: load_int(); break;
                case 1: load_hex(); break;
                case 2: load_real(); break;
                case 3: load_bool(); break;
                case 4: load_char(); break;
                case 5: load_string(); break;
                case 6:
                    load_packed_text();
                    while (!packed_text_at_end()) {
                        packed_text_next_char();
                        packed_text_next_value();
                    }
                    break;
                default: load_expect_keyword(k); break;
            }
        }
    } catch (const ESaveStreamError&) {
    }
    load_close();
    save_binary_mode = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    read_stream(bytes, true);
    read_stream(bytes, false);
    vnta::BinReader reader(bytes);
    try {
        while (!reader.at_end()) vnta::bin_read_wide_string(reader);
    } catch (const vnta::ESaveStreamError&) {
    }
    return 0;
}
