// Fuzzes the game-string interpreter: each input runs as a game string (as it stands, and behind
// a tick and each of the modes '>' and '+', so that short inputs reach every order letter) over a
// small world with persons, a vehicle with its driver, buildings and a crate. Anything the
// interpreter does must stay inside the world: a crash, a sanitizer report or an exception is a
// finding. The tasks the strings give are freed after each input, so memory stays bounded.
//
// An input holding line breaks also runs line by line, so that one input can carry the
// checksums of several players. Checksum records (':') meet a three-player session at tick 2110
// (a record of tick 5 with a player missing is overdue there); the records are cleared after
// each input, and the sync log a mismatch writes goes to a private program folder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "../tests/support/test_world.hpp"
#include "base/log_channels.hpp"
#include "fuzz_support.hpp"
#include "platform/program_dir.hpp"
#include "sim/game_string_interpreter.hpp"
#include "world/side_tables.hpp"
#include "sim/sync_check.hpp"
#include "world/task_list.hpp"

namespace {

struct FuzzWorld {
    vnta::test::TestWorld world;
    FuzzWorld() {
        world.person(10, 10, 1);
        world.person(12, 10, 1);
        world.person(15, 15, 2);
        world.building(20, 20, 0, 1, vnta::b_depot);
        world.building(25, 25, 0, 1, vnta::b_workshop);
        vnta::pjednotka car = world.vehicle(30, 10, 0, 2);
        world.driver_for(car);
        world.crate(8, 8, 2, 30);
        world.base(1);
        vnta::platform::set_program_dir(vnta::fuzz::temp_folder());
        vnta::log_init();
        vnta::MultiDef.player_count = 3;
        for (size_t p = 0; p < 3; ++p) vnta::MultiDef.players[p].present = 1;
        vnta::multiplayer = true;
        vnta::game_tick = 2110;  // a record of tick 5 with a player missing is overdue
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzWorld* fuzz_world = new FuzzWorld;  // lives for the process
    (void)fuzz_world;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    vnta::execute_game_string(bytes, 0);
    vnta::execute_game_string("000000>" + bytes, 0);
    vnta::execute_game_string("000000+" + bytes, 0);
    // An input of several lines also runs line by line, each from the player its position gives.
    if (bytes.find('\n') != std::string::npos) {
        int32_t player = 0;
        for (size_t at = 0; at <= bytes.size();) {
            size_t end = bytes.find('\n', at);
            if (end == std::string::npos) end = bytes.size();
            vnta::execute_game_string(bytes.substr(at, end - at), player++ % 3);
            at = end + 1;
        }
    }
    for (int32_t id = 1; id <= vnta::jednotky_max_id; ++id) vnta::free_unit_tasks(vnta::Jednotky[static_cast<size_t>(id)]);
    vnta::init_side_tables();
    vnta::clear_sync_records();
    vnta::sync_log_dumped = false;
    return 0;
}
