// Reads arbitrary bytes as the group-command section of a saved game (after its MC_COMMANDS
// keyword); the first byte chooses: even the binary form, odd the keyword text form. A damaged
// section must end in ESaveStreamError with the pool empty; a section that is taken is stepped a
// few times and freed, with a few units on the map for the Registries to scan.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "groups/group_commands.hpp"
#include "base/save_stream.hpp"
#include "support/test_world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    if (size == 0) return 0;
    test::TestWorld world(20, 20);
    world.person(3, 3, 1);
    world.person(5, 5, 2)->seen_by.fill(1);
    world.building(9, 9, 0, 2, b_depot);
    save_binary_mode = data[0] % 2 == 0;
    bool taken = false;
    try {
        load_open_data(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
        read_mc_commands();
        taken = true;
    } catch (const ESaveStreamError&) {
        for (const tmc& mc : mc_pool)
            if (mc.kind != 0 || mc.id != 0) std::abort();  // a failed read leaves nothing
        if (mc_high_water != 0) std::abort();
    }
    load_close();
    save_binary_mode = false;
    if (taken) {
        for (int i = 0; i < 3; ++i) mc_step_all();
        free_all_mc();
    }
    clear_mc_pool();
    return 0;
}
