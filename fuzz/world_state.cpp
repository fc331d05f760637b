// Reads arbitrary bytes as a world state and as a `nodes.bin`; the first byte chooses: 0 the
// binary form, 1 the keyword text form, 2 a `nodes.bin` applied to a small map. Every damaged
// file must end in ESaveStreamError with the world cleared, never in a read past the data.
//
// A few definitions exist (person classes, chassis, one building type per kind) so that units
// are created, and plain lists stand behind the world state's hooks so that every effect, the
// group commands and the statistics are handed over. The craters go to the ground-spot table
// itself (restore_ground_spot), which free_world empties after each input.
#include <cstddef>
#include <cstdint>
#include <array>
#include <cstdlib>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "groups/group_commands.hpp"
#include "base/bin_files.hpp"
#include "base/save_stream.hpp"
#include "save/world_state.hpp"
#include "save/world_state_hooks.hpp"
#include "sim/sight.hpp"
#include "sim/unit_removal.hpp"
#include "world/corpses.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_vehicles.hpp"
#include "world/environment_objects.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"

namespace {

using namespace vnta;

struct Lists {
    std::vector<tsavedhit> hits;
    std::vector<tsavedprojectile> projectiles;
    std::vector<tsavedexplosion> explosions;
    std::vector<tsavedlapsereffect> lapsers;
    std::vector<tsavedlasereffect> lasers;
    std::vector<std::unique_ptr<tclovek>> fog_buildings;
    std::vector<tsavedfogobject> fog_crates;
    std::vector<std::pair<int32_t, tsavedsample>> samples;
};

template <class R>
void install(tworldstatelist<R>& list, std::vector<R>& v) {
    list.each = [&v](const std::function<void(const R&)>& visit) {
        for (const R& r : v) visit(r);
    };
    list.clear = [&v] { v.clear(); };
    list.add = [&v](const R& r) {
        if (v.size() < 100000) v.push_back(r);
    };
}

Lists& setup() {
    static Lists lists;
    static bool done = false;
    if (done) return lists;
    done = true;
    def_classes_max = def_classes_last;
    for (int32_t c = 1; c <= def_classes_last; ++c) def_human.classes[static_cast<size_t>(c)].class_type = static_cast<uint8_t>(1 + c % 8);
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
    def_chassis_max = 40;
    for (int32_t c = 1; c <= 40; ++c) {
        tdefchassis& ch = def_vehicles.chassis[static_cast<size_t>(c)];
        ch.unit_size = static_cast<uint8_t>(1 + c % 5);
        ch.movement_type = 1;
        ch.vehicle_type = c == 20 ? vehicle_type_behemoth : vehicle_type_combined;
    }
    tworldstatehooks& h = world_state_hooks;
    install(h.hits, lists.hits);
    install(h.projectiles, lists.projectiles);
    install(h.explosions, lists.explosions);
    install(h.lapser_effects, lists.lapsers);
    install(h.laser_effects, lists.lasers);
    h.fog_objects.each = [](const std::function<void(const tsavedfogobject&)>& visit) {
        for (const auto& b : lists.fog_buildings) {
            tsavedfogobject f;
            f.kind = 1;
            f.building = b.get();
            visit(f);
        }
        for (const tsavedfogobject& f : lists.fog_crates) visit(f);
    };
    h.fog_objects.clear = [] {
        lists.fog_buildings.clear();
        lists.fog_crates.clear();
    };
    h.fog_objects.add = [](const tsavedfogobject& f) {
        if (f.kind == 1 && f.new_building && *f.new_building) lists.fog_buildings.push_back(std::move(*f.new_building));
        if (f.kind == 2) lists.fog_crates.push_back(tsavedfogobject{2, nullptr, nullptr, f.x, f.y, f.dir, f.amount, f.crate_type});
    };
    h.samples.each = [](int32_t side, const std::function<void(const tsavedsample&)>& visit) {
        for (const auto& [s, sample] : lists.samples)
            if (s == side) visit(sample);
    };
    h.samples.clear = [] { lists.samples.clear(); };
    h.samples.add = [](int32_t side, const tsavedsample& s) {
        if (lists.samples.size() < 100000) lists.samples.emplace_back(side, s);
    };
    return lists;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    if (size == 0) return 0;
    Lists& lists = setup();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
        case 1:
            save_binary_mode = data[0] % 3 == 0;
            try {
                read_world_state_data("", bytes);
            } catch (const ESaveStreamError&) {
                // A failed read leaves nothing.
                if (map_geometry || environment_count != 0 || unlisted_units || unit_by_id(1) || corpses ||
                    !sight_sources.empty())
                    std::abort();
            }
            save_binary_mode = false;
            break;
        default:
            create_map(9, 7);
            apply_nodes_bin(bytes);
            break;
    }
    free_world();
    clear_sight_sources();
    destroy_all_corpses();
    lists = Lists{};
    return 0;
}
