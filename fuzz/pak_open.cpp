// Opens the input as a pak file and reads every entry: as data, as a sound and through handles.
// Damaged input must raise vnta::Exception (never crash, hang or leak a lookup).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto pak = vnta::fuzz::open_pak_image(std::string_view(reinterpret_cast<const char*>(data), size));
        vnta::fuzz::read_pak_entries(*pak);
    } catch (const vnta::Exception&) {
    }
    return 0;
}
