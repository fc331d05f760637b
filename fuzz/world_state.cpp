// Reads arbitrary bytes as a world state and as a `nodes.bin`; the first byte chooses: 0 the
// binary form, 1 the keyword text form, 2 a `nodes.bin` applied to a small map. Every damaged
// file must end in ESaveStreamError with the world cleared, never in a read past the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "save/bin_files.hpp"
#include "save/save_stream.hpp"
#include "save/world_state.hpp"
#include "world/environment_objects.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_record.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
        case 1:
            save_binary_mode = data[0] % 3 == 0;
            try {
                read_world_state_data("", bytes);
            } catch (const ESaveStreamError&) {
                if (map_geometry || environment_count != 0) std::abort();  // a failed read leaves nothing
            }
            save_binary_mode = false;
            break;
        default:
            create_map(9, 7);
            apply_nodes_bin(bytes);
            break;
    }
    free_world();
    return 0;
}
