// Reads arbitrary bytes as a world state in its keyword text form (first byte odd) or its binary
// form (first byte even) with the map effects' time-lapse sparkles behind the "LAPSER_EFECTS"
// section: every sparkle the file holds reaches restore_time_lapse, which must keep at most 300,
// each of a loaded set with a countdown within that set's length, so that the sparkles then
// step and draw without reaching past their pictures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/save_stream.hpp"
#include "fuzz_support.hpp"
#include "gfx/picset.hpp"
#include "gfx/picset_encoder.hpp"
#include "platform/program_dir.hpp"
#include "render/graphics_sets.hpp"
#include "render/map_effects.hpp"
#include "render/overlay.hpp"
#include "save/world_state.hpp"
#include "sim/sight.hpp"
#include "sim/unit_removal.hpp"
#include "world/corpses.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_record.hpp"

namespace {

using namespace vnta;

// Two time-lapse sets of 5 and 2 frames.
void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    for (const auto& [name, count] : {std::pair{"lapse5.gma", 5}, std::pair{"lapse2.gma", 2}}) {
        std::vector<tpic_frame_source> frames(static_cast<size_t>(count));
        for (tpic_frame_source& f : frames) {
            f.width = 1;
            f.height = 1;
            f.pixels.resize(1);
            f.pixels[0].opaque = true;
            f.pixels[0].level = 8;
        }
        fuzz::write_temp_file(name, encode_picset('A', frames));
    }
    platform::set_program_dir(fuzz::temp_folder());
    shared_sets["efects\\lapser\\time_lapser_0.gma"].set = std::make_unique<TPicSet>("lapse5.gma");
    shared_sets["efects\\lapser\\time_lapser_1.gma"].set = std::make_unique<TPicSet>("lapse2.gma");
    time_lapser_frames = 2;
    install_map_effects_hooks();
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
    if (time_lapse_count() > max_sparkles) std::abort();
    for (int32_t i = 0; i < time_lapse_count(); ++i) {
        int32_t x = 0, y = 0, countdown = 0, set = 0;
        if (!get_time_lapse(i, x, y, countdown, set)) std::abort();
        if (set < 0 || set > 1 || countdown < 1 || countdown > (set == 0 ? 5 : 2) * 4 - 1) std::abort();
    }
    for (int32_t t = 0; t < 3; ++t) time_lapse_step();
    draw_time_lapse();
    clear_map_effects();
    free_world();
    clear_sight_sources();
    destroy_all_corpses();
    return 0;
}
