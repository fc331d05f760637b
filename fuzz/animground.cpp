// Fuzzes the animated ground items: a frame series of hostile BMP files read through the data
// layer into 8-bit layers. Byte 0: the number of frames written (0..3, the same file each time
// from the second on when bit 2 is set); byte 1: bit 0 a small-version map; the rest is split
// in halves, the first file and the others.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "platform/error.hpp"
#include "platform/program_dir.hpp"
#include "render/terrain_sectors.hpp"
#include "save/world_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    if (size < 2) return 0;
    static const bool ready = [] {
        platform::set_program_dir(fuzz::temp_folder());
        std::filesystem::create_directories(fuzz::temp_folder() / "anim");
        return true;
    }();
    (void)ready;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string_view first = rest.substr(0, rest.size() / 2), other = rest.substr(rest.size() / 2);
    const int frames = data[0] & 3;
    for (int n = 0; n < 4; ++n) {
        const std::string name = "anim/w000" + std::to_string(n) + ".bmp";
        if (n < frames) fuzz::write_temp_file(name, n == 0 ? first : (data[0] & 4) ? other : first);
        else std::filesystem::remove(fuzz::temp_folder() / name);
    }
    map_definitions.small_version = data[1] & 1;
    try {
        load_animground(data[1] >> 4, "anim\\w0000.bmp", 100, 200);
    } catch (const Exception&) {
        // "not 8 bits bmp!": the frames before stay.
    }
    for (const auto& item : animgrounds) {
        if (!item) continue;
        if (item->frame_count < 0 || item->frame_count > animground_max_frames) __builtin_trap();
        for (int32_t f = 0; f < item->frame_count; ++f) {
            const tlayer256& l = *item->frames[size_t(f)];
            volatile uint8_t last = l.pixels[size_t(l.height - 1) * size_t(l.pitch) + size_t(l.width - 1)];
            (void)last;
        }
    }
    free_all_animgrounds();
    return 0;
}
