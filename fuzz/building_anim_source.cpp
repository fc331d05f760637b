// Reads the input as the building-animation text source that vtanim compiles. Faults in the
// source must raise vnta::Exception; what the reader accepts is written as the binary file and
// must read back unchanged (or be refused by the writer with an exception).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "world/building_anim_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<vnta::tbuildinganimation> buildings;
    try {
        buildings = vnta::read_building_anim_source(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const vnta::Exception&) {
        return 0;
    }
    std::string file;
    try {
        file = vnta::write_building_anim_file(buildings);
    } catch (const vnta::Exception&) {
        return 0;  // more than the format holds
    }
    const auto again = vnta::read_building_anim_file(file, static_cast<int32_t>(buildings.size()));
    if (again != buildings) std::abort();
    return 0;
}
