// Reads arbitrary bytes as a world state in its keyword text form (first byte 1) or its binary
// form (first byte 0) with the map view's fog objects behind the "FOGOBJ" section, so that every
// remembered building and crate the file holds reaches add_fog_object: a damaged file must end
// in ESaveStreamError with the world cleared, and a record off the map or of an unknown kind is
// skipped, never marked outside the map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/save_stream.hpp"
#include "render/fog_objects.hpp"
#include "save/world_state.hpp"
#include "sim/sight.hpp"
#include "sim/unit_removal.hpp"
#include "world/corpses.hpp"
#include "world/def_buildings.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"

namespace {

using namespace vnta;

void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    def_building_slots = 60;
    def_buildings.buildings.assign(61, tdefbuilding{});
    for (int32_t kind = 0; kind <= b_alien_tower; ++kind) {
        tdefbuilding& def = def_buildings.buildings[static_cast<size_t>(kind + 1)];
        def.kind = kind;
        def.nation = 1;
        def.shape.items = {{0, 0}, {1, 0}, {0, 1}};
        def.entrances.items = {{1, 1}};
    }
    def_buildings_max = b_alien_tower + 1;
    install_fog_object_hooks();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    setup();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    save_binary_mode = data[0] % 2 == 0;
    try {
        read_world_state_data("", bytes);
    } catch (const ESaveStreamError&) {
        if (map_geometry || unlisted_units || unit_by_id(1)) std::abort();
    }
    save_binary_mode = false;
    if (fog_object_count() > fog_object_limit) std::abort();
    for (int32_t i = 0; i < fog_object_count(); ++i) {
        const fog_object& o = fog_objects()[size_t(i)];
        if (o.kind == fog_object_crate && (o.crate_kind < 1 || o.crate_kind > 4)) std::abort();
        if (o.kind == fog_object_building && !o.building) std::abort();
    }
    clear_fog_objects();
    free_world();
    clear_sight_sources();
    destroy_all_corpses();
    return 0;
}
