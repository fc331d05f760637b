// Reads the input as a building-animation file. Damaged input must raise vnta::Exception (never
// crash, hang or allocate without bound); what the reader accepts must survive our writer and the
// reader again unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/error.hpp"
#include "world/building_anim_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto buildings = vnta::read_building_anim_file(bytes, 1000);
        const auto again = vnta::read_building_anim_file(vnta::write_building_anim_file(buildings), 1000);
        if (again != buildings) std::abort();
    } catch (const vnta::Exception&) {
    }
    return 0;
}
