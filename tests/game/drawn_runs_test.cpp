// Drawing changes nothing of the world: every built-in scenario and every demo mission, run as
// the server and vtsim run it (no presentation) and as the game draws it (the palettes, the
// ground and the map view installed as the game's start-up installs them, the demo pictures
// loaded, and after every tick one frame of the map view copied to a memory window through the
// change list), gives the same checksum on every tick, and after the last tick the same world
// state file byte for byte: the world state the simulation keeps, which the server would save.
// The drawing keeps lists of its own in that file (explosions, laser beams, craters, remembered
// buildings, the time lapser's sparkles, smoke); those are written empty in both runs.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/memory_window.hpp"
#include "base/data_files.hpp"
#include "base/random_streams.hpp"
#include "base/save_stream.hpp"
#include "game/headless_run.hpp"
#include "gfx/change_list.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "render/graphics_sets.hpp"
#include "render/map_view.hpp"
#include "render/palettes.hpp"
#include "render/terrain_sectors.hpp"
#include "save/game_start.hpp"
#include "save/world_state.hpp"
#include "save/world_state_hooks.hpp"
#include "screen/game_window.hpp"
#include "sim/presentation_hooks.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "world/definition_loader.hpp"
#include "world/game_globals.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

namespace fs = std::filesystem;

// Ticks of each run: long enough for the scenarios' orders, fights and deaths to start.
constexpr int32_t run_ticks = 1000;

struct tdrawncase {
    const char* name;
    bool mission;  // a mission folder of the data, else a built-in scenario
};

// The world state after the last tick, as the server writes it: the drawing's own lists are left
// out (the server has none), and so is the crater list, which only the drawing's explosions fill;
// the program's own random streams (which the checksum leaves out too) are written as 0, and of
// the projectiles in flight only what the simulation keeps of them: where they are drawn on the
// way (their point, direction and trail, and the drift drawn from the program's own stream 17)
// and whether the local player saw them are the program's own as well.
std::string world_state_bytes(const tworldstatehooks& server_hooks) {
    const tworldstatehooks drawing_hooks = world_state_hooks;
    world_state_hooks = server_hooks;
    world_state_hooks.craters = {};
    world_state_hooks.projectiles.each = [each = server_hooks.projectiles.each](
                                             const std::function<void(const tsavedprojectile&)>& visit) {
        if (!each) return;
        each([&](const tsavedprojectile& p) {
            tsavedprojectile kept = p;
            kept.flag = false;
            for (const size_t i : {0, 1, 2, 5, 7, 8}) kept.draw[i] = 0;  // x, y, z, direction, drift
            kept.smoke = {};
            visit(kept);
        });
    };
    const auto seeds = random_seeds;
    for (int s = 1; s <= random_stream_count; ++s)
        if (random_stream_is_local(s)) random_seeds[static_cast<size_t>(s)] = 0;
    const bool binary = save_binary_mode;
    save_binary_mode = true;
    test::TempDir dir;
    const fs::path data = platform::program_dir();
    platform::set_program_dir(dir.path());
    std::string bytes;
    try {
        write_world_state("", "world.bin");
        bytes = platform::read_file(dir.path() / "world.bin").value_or(std::string());
    } catch (...) {
        platform::set_program_dir(data);
        world_state_hooks = drawing_hooks;
        save_binary_mode = binary;
        random_seeds = seeds;
        throw;
    }
    platform::set_program_dir(data);
    world_state_hooks = drawing_hooks;
    save_binary_mode = binary;
    random_seeds = seeds;
    return bytes;
}

// The index of the first byte in which two files differ (or the shorter length), for the report.
size_t first_difference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

class DrawnRuns : public ::testing::TestWithParam<tdrawncase> {
protected:
    void SetUp() override {
        previous_ = platform::program_dir();
        platform::set_program_dir(test::demo_data_folder());
        ASSERT_TRUE(fs::exists(test::demo_data_folder() / "Data1.vtp")) << "build the demo data first";
    }
    void TearDown() override { platform::set_program_dir(previous_); }
    const theadlessscenario& scenario() const {
        const tdrawncase& c = GetParam();
        if (c.mission) return mission_scenario(c.name);
        return *find_headless_scenario(c.name);
    }
    fs::path previous_;
};

// The game's view: a window of 640 x 480 (the server's view has the same size, so that both keep
// one view origin).
void set_view_size() {
    view = tview{};
    view.width1 = view.width2 = 640;
    view.height1 = view.height2 = 480;
}

TEST_P(DrawnRuns, TheWorldIsTheSameDrawnAndUndrawn) {
    const tworldstatehooks server_hooks = world_state_hooks;
    set_view_size();
    theadlessoptions options;
    options.ticks = run_ticks;
    options.state_lines = true;
    options.stop_at_mission_end = true;
    // The last tick the world moves on (a mission may end before the run does).
    const auto first = record_headless(scenario(), options);
    ASSERT_FALSE(first.empty());
    const int32_t last = first.back().tick;
    set_view_size();
    std::string undrawn_state;
    std::vector<theadlesstick> undrawn;
    run_headless(scenario(), options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>& lines) {
        undrawn.push_back({tick, checksum, lines});
        if (tick == last) undrawn_state = world_state_bytes(server_hooks);
    });

    // The game's presentation, as its start-up installs it; the pictures loaded with the demo
    // definitions, as the game loads them before any mission.
    backends::MemoryWindow window;
    std::string error;
    ASSERT_TRUE(window.open(platform::DisplayRequest{}, error)) << error;
    open_data_paks();
    // A mission reads the demo definitions, which the game holds before any mission; a built-in
    // world makes its own and runs without any read.
    const bool demo_definitions = GetParam().mission || scenario().teardown;
    if (demo_definitions) load_game_definitions();
    install_palette_hooks();
    install_terrain_hooks();
    install_map_view_hooks();
    set_view_size();
    if (game_start_hooks.init_presentation) game_start_hooks.init_presentation();
    options.keep_presentation = true;
    int32_t frames = 0, placed_units = 0, drawn_units = 0;
    std::string drawn_state;
    std::vector<theadlesstick> drawn;
    run_headless(scenario(), options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>& lines) {
        drawn.push_back({tick, checksum, lines});
        // A built-in world begins no game: its view begins with its first frame.
        if (frames == 0 && game_start_hooks.begin_presentation) game_start_hooks.begin_presentation();
        ASSERT_TRUE(presentation_hooks.map_view_frame);
        presentation_hooks.map_view_frame();
        // The game window's copy of the changed rectangles to the screen.
        const platform::WindowSurface s = window.back_surface();
        tlayer screen;
        screen.pixels = s.pixels;
        screen.pitch = s.pitch;
        screen.width = s.width;
        screen.height = s.height;
        screen.clip = {0, 0, s.width, s.height};
        screen.is_565 = s.is_565;
        chlist_prepare();
        std::vector<platform::PresentRect> copied;
        trect r;
        while (chlist_get(r)) {
            draw_view_layer_rect(map_window_view_layer(), &screen, r.left, r.top, r.right - r.left, r.bottom - r.top);
            copied.push_back({r.left, r.top, r.right, r.bottom});
        }
        window.present(copied);
        ++frames;
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka u = unit_by_id(id);
            if (!u || !u->placed) continue;
            ++placed_units;
            if (u->picture && u->picture->Count() > 0) ++drawn_units;
        }
        if (tick == last) drawn_state = world_state_bytes(server_hooks);
    });
    clear_map_view_hooks();
    clear_terrain_hooks();
    clear_palette_hooks();
    free_game_graphics();
    free_all_animgrounds();
    free_ground_image();
    clear_game_definitions();
    free_data_files();
    window.close();

    EXPECT_EQ(frames, static_cast<int32_t>(drawn.size()));
    EXPECT_GT(window.present_count(), 0u);
    // (The campaign's second mission has no squad without the first one's save: nothing to draw.)
    EXPECT_EQ(drawn_units > 0, placed_units > 0) << "the placed units were drawn";
    EXPECT_EQ(compare_headless_runs(undrawn, drawn), "");
    ASSERT_FALSE(undrawn_state.empty());
    const size_t at = first_difference(undrawn_state, drawn_state);
    EXPECT_TRUE(undrawn_state == drawn_state)
        << "the world state files differ from byte " << at << " on (" << undrawn_state.size() << " and "
        << drawn_state.size() << " bytes)";
}

std::vector<tdrawncase> drawn_cases() {
    std::vector<tdrawncase> cases;
    for (const theadlessscenario& s : headless_scenarios()) cases.push_back({s.name.data(), false});
    cases.push_back({"__Am\\01", true});
    cases.push_back({"__Am\\02", true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryScenarioAndMission, DrawnRuns, ::testing::ValuesIn(drawn_cases()),
                         [](const ::testing::TestParamInfo<tdrawncase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace vnta
