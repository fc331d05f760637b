// Faces are chosen by the simulation and drawn by the presentation: a headless run of the demo
// mission with the presentation installed (pictures, palettes, portrait pictures, unit images made
// of the real units) gives the same checksum on every tick as the run without it, which chose the
// same faces.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/data_files.hpp"
#include "game/headless_run.hpp"
#include "platform/program_dir.hpp"
#include "render/graphics_sets.hpp"
#include "render/palettes.hpp"
#include "render/unit_faces.hpp"
#include "support/demo_data.hpp"
#include "world/definition_loader.hpp"
#include "world/faces/face_data.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_record.hpp"

namespace vnta {
namespace {

TEST(FaceDeterminism, TheDemoMissionRunsAlikeWithAndWithoutThePresentation) {
    const auto previous = platform::program_dir();
    platform::set_program_dir(test::demo_data_folder());
    const theadlessscenario* demo = find_headless_scenario("demo1");
    ASSERT_TRUE(demo);
    theadlessoptions options;
    options.ticks = 300;
    options.state_lines = true;
    free_face_types();
    const auto without = record_headless(*demo, options);

    install_palette_hooks();
    open_data_paks();
    load_game_definitions();
    load_game_graphics();
    // The command icons' categories, faked: depots are category 12, "Depot".
    unit_face_hooks.building_category = [](int32_t id) {
        const pjednotka b = unit_by_id(id);
        return b && building_kind(b->btype) == 0 ? 12 : 0;
    };
    unit_face_hooks.category_name = [](int32_t category, std::string& name) {
        name = "Depot";
        return category == 12;
    };
    int32_t people = 0, portraits = 0, person_images = 0, other_images = 0, depots = 0, talking = 0;
    std::vector<theadlesstick> with;
    run_headless(*demo, options, [&](int32_t tick, int32_t checksum, const std::vector<std::string>& lines) {
        with.push_back({tick, checksum, lines});
        if (tick != 40) return;
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka u = unit_by_id(id);
            if (!u) continue;
            if (u->kind == kind_person) {
                ++people;
                portraits += u->portrait && u->portrait->picture ? 1 : 0;
                // The talking frames were made with the picture: an open mouth changes the face.
                if (u->portrait && u->portrait->picture) {
                    auto closed = create_layer(80, 100, "closed"), open = create_layer(80, 100, "open");
                    draw_talking_face(*u, 0, 0, 0, closed.get());
                    draw_talking_face(*u, 0, 0, 1, open.get());
                    bool differ = false;
                    for (int32_t y = 0; y < 100 && !differ; ++y)
                        for (int32_t x = 0; x < 80 && !differ; ++x)
                            differ = layer_get_pixel(closed.get(), x, y) != layer_get_pixel(open.get(), x, y);
                    talking += differ ? 1 : 0;
                }
            }
            make_unit_image(id);
            const tunitimage& image = unit_faces()[static_cast<size_t>(id)];
            if (image.width == 0) continue;
            if (u->kind == kind_person) {
                ++person_images;
                EXPECT_EQ(image.width, 80);
                EXPECT_EQ(image.height, 100);
            } else {
                ++other_images;
                // The demo data holds a face for each of its vehicles and for the depot (the
                // missing face is 40 wide); crates and the other buildings have none.
                depots += u->kind == kind_building ? 1 : 0;
                EXPECT_EQ(image.width, 80) << u->ident;
            }
            tlayer scaled{};
            get_unit_image_scaled(unit_faces()[static_cast<size_t>(id)], 40, image.height * 40 / image.width, scaled);
            EXPECT_EQ(scaled.width, 40);
        }
    });
    for (tunitimage& image : unit_faces()) free_unit_image(image);
    unit_face_hooks = {};
    clear_palette_hooks();
    free_game_graphics();
    EXPECT_EQ(compare_headless_runs(without, with), "");
    EXPECT_GT(people, 0);
    EXPECT_GT(portraits, 0) << "the people's portraits were composed";
    EXPECT_GT(talking, 0) << "with their talking frames";
    EXPECT_EQ(person_images, people);
    EXPECT_GT(other_images, depots) << "the vehicles' faces";
    EXPECT_GT(depots, 0) << "the depot's face";

    // Demo1's people come from its map with their stored face seeds, and a world being read gives
    // streams 13 and 21 back after each face: the run without face data has the same checksums.
    // Its people have no portraits, where the server's run (no presentation) chose them all.
    auto portraits_at_tick_40 = [&] {
        int32_t n = 0;
        run_headless(*demo, options, [&](int32_t tick, int32_t, const std::vector<std::string>&) {
            if (tick != 40) return;
            for (int32_t id = 1; id <= jednotky_max_id; ++id)
                if (const pjednotka u = unit_by_id(id); u && u->portrait) ++n;
        });
        return n;
    };
    const int32_t server_portraits = portraits_at_tick_40();
    EXPECT_GE(server_portraits, portraits);
    free_face_types();
    face_file_source.text = [](std::string_view) { return std::optional<std::string>(); };
    const auto faceless = record_headless(*demo, options);
    EXPECT_EQ(portraits_at_tick_40(), 0);
    face_file_source = {};
    free_face_types();
    EXPECT_EQ(compare_headless_runs(without, faceless), "");
    free_data_files();
    platform::set_program_dir(previous);
}

}  // namespace
}  // namespace vnta
