// The game's picture tables: which data names load_game_graphics asks for and in what order (read
// back from the data layer's "Cannot open" lines of an empty data folder), loading once, the
// person set check, the server, and the palette hooks of a mission load.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/data_files.hpp"
#include "base/log_channels.hpp"
#include "gfx/colour_packing.hpp"
#include "gfx/palette_register.hpp"
#include "gfx/picset_encoder.hpp"
#include "platform/error.hpp"
#include "platform/program_dir.hpp"
#include "platform/program_profile.hpp"
#include "render/graphics_sets.hpp"
#include "render/palettes.hpp"
#include "save/mission_loader.hpp"
#include "support/demo_data.hpp"
#include "support/temp_dir.hpp"
#include "world/def_people.hpp"
#include "world/def_sides.hpp"
#include "world/definition_loader.hpp"

namespace vnta {
namespace {

const std::filesystem::path golden_dir = std::filesystem::path(__FILE__).parent_path() / "golden";

// The data names looked up below the folder since the log was opened, in order, each once in a
// row, with backslashes.
std::vector<std::string> asked_names(const std::filesystem::path& folder) {
    const std::string prefix = folder.string() + "/";
    log_flush_all();
    std::ifstream in(log_file_path(log_channel_used_files), std::ios::binary);
    std::vector<std::string> names;
    std::string line;
    const std::string mark = "Cannot open: ";
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t at = line.find(mark);
        if (at == std::string::npos) continue;
        std::string name = line.substr(at + mark.size());
        if (name.rfind(prefix, 0) == 0) name.erase(0, prefix.size());
        std::replace(name.begin(), name.end(), '/', '\\');
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
}

class GraphicsSets : public ::testing::Test {
protected:
    void SetUp() override {
        display_565 = true;
        log_switch = true;
        log_init();
        palette_entries.clear();
        free_game_graphics();
        def_grass_max = 1;
        def_grass.types[1].name = "E(Meadow)";
        def_grass.types[1].untrampled_count = 1;
        def_grass.types[1].trampled_count = 1;
        def_grass.types[1].untrampled[0] = "tuft";
        def_grass.types[1].trampled[0] = "flat";
    }
    void TearDown() override {
        free_game_graphics();
        palette_entries.clear();
        def_grass_max = 0;
        set_program_profile(ProgramProfile::game);
        log_switch = false;
    }
    test::TempDir dir_{true};
};

TEST_F(GraphicsSets, SharedGraphicsAskForThePartsNamesInOrderOnce) {
    load_game_graphics();
    const std::vector<std::string> names = asked_names(dir_.path());
    ASSERT_FALSE(names.empty());
    // A few fixed points of the order; the whole list is pinned below.
    EXPECT_EQ(names.front(), "people\\figurky2.gmz");
    auto position = [&](const std::string& n) {
        return std::find(names.begin(), names.end(), n) - names.begin();
    };
    EXPECT_LT(position("people\\sada.p16"), position("misc\\vlnky\\vlnka_2.gmq"));
    EXPECT_LT(position("efects\\lapser\\time_lapser_0.gma"), position("efects\\sibcont\\sibcont_0.gma"));
    EXPECT_EQ(position("efects\\lapser\\time_lapser_1.gma"), std::ptrdiff_t(names.size()));  // stops at the first empty
    EXPECT_LT(position("efects\\sib\\sib_new_29.gma"), position("cursors\\default.gmx"));
    EXPECT_LT(position("cursors\\Clock.p16"), position("misc\\loga\\logo_sib.gmz"));
    EXPECT_LT(position("misc\\selekce\\partner.gmz"), position("grass\\tuft.gmz"));
    EXPECT_EQ(names.back(), "grass\\flat.p16");
    EXPECT_EQ(time_lapser_frames, 0);
    ASSERT_NE(tmp_veh_layer, nullptr);
    ASSERT_NE(replacement_palette, nullptr);
    EXPECT_TRUE(std::all_of(replacement_palette.get(), replacement_palette.get() + tpalette16_entries,
                            [](uint16_t c) { return c == 0; }));

    std::string text;
    for (const auto& n : names) text += n + "\n";
    const auto golden = golden_dir / "game_graphics_names.txt";
    if (const char* update = std::getenv("VNTA_UPDATE_GOLDEN"); update && *update) {
        std::filesystem::create_directories(golden_dir);
        std::ofstream(golden, std::ios::binary) << text;
    }
    std::ifstream in(golden, std::ios::binary);
    std::stringstream pinned;
    pinned << in.rdbuf();
    EXPECT_EQ(text, pinned.str());

    // A second load asks for nothing.
    const size_t before = names.size();
    load_game_graphics();
    EXPECT_EQ(asked_names(dir_.path()).size(), before);
}

TEST_F(GraphicsSets, LoadedSetsRegisterTheirPalettes) {
    std::vector<uint16_t> colours(256);
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = rgb_to_color16(uint8_t(i), 0, 0);
    dir_.write("grass/tuft.p16", encode_palette16(colours));
    dir_.write("misc/b-enter.p16", encode_palette16(colours));
    dir_.write("misc/box1.p16", encode_palette16(colours));
    dir_.write("cursors/attack.p16", encode_palette16(colours));
    dir_.write("cursors/attack.gmx", encode_picset('X', {}));
    load_game_graphics();
    // The grass base palette is registered as row 4 of its variant.
    const auto it = std::find_if(palette_entries.begin(), palette_entries.end(),
                                 [](const tpaletteentry& e) { return e.name == "Meadow: tuft (4)"; });
    ASSERT_NE(it, palette_entries.end());
    EXPECT_EQ(it->kind, palette_kind_grass);
    EXPECT_EQ(it->index, 4);
    EXPECT_EQ(it->palette, grass_palettes[1][1][0][4][4].get());
    // The entrance palette: red greys in the base half, green greys in the dimmed half.
    const uint16_t* enter = shared_sets.at("misc\\b-enter").palette.get();
    EXPECT_EQ(enter[90], rgb_to_color16(30, 0, 0));
    EXPECT_EQ(enter[256 + 90], rgb_to_color16(0, 30, 0));
    // The cursor's four colour variants.
    ASSERT_NE(cursor_table[2].variants[4], nullptr);
    EXPECT_EQ(cursor_table[1].variants[1], nullptr);
}

TEST_F(GraphicsSets, APersonBodySetMustHoldSixPicturesPerFrame) {
    def_human.classes[3].symbols[1][1] = "u-sol";
    def_human.classes[3].anim_count = 1;
    std::vector<tpic_frame_source> frames(5);
    for (auto& f : frames) {
        f.width = 1;
        f.height = 1;
        f.pixels.resize(1);
    }
    dir_.write("people/u-sol.gmz", encode_picset('Z', frames));
    tclovek p;
    p.kind = kind_person;
    p.id = 7;
    p.nation = 1;
    p.class_ = 3;
    p.sex = 1;
    try {
        load_person_pictures(&p);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "unit:7 narod:1povolani:3pohlaqv:1 u-sol.count=5 != 6*1(6)");
    }
    frames.resize(6);
    frames[5] = frames[0];
    dir_.write("people/u-sol.gmz", encode_picset('Z', frames));
    person_body_sets[1][3][1] = {};
    EXPECT_NO_THROW(load_person_pictures(&p));
    EXPECT_EQ(person_body_sets[1][3][1].set->Count(), 6);
    def_human.classes[3] = {};
}

TEST_F(GraphicsSets, TheServerLoadsNothingButKeepsThePalettesChangedFlag) {
    set_program_profile(ProgramProfile::server);
    load_game_graphics();
    EXPECT_TRUE(asked_names(dir_.path()).empty());
    EXPECT_EQ(tmp_veh_layer, nullptr);
    // No drawing hook is installed in the server; the core's recolouring still sets the flag.
    clear_palette_hooks();
    tclovek u;
    u.kind = kind_vehicle;
    recolor_unit_palettes(&u);
    EXPECT_EQ(u.palettes_changed, 1);
    EXPECT_EQ(u.chassis_palette, nullptr);
    recolor_unit_palettes(nullptr);
}

// Prepares a mission's script from the built demo data with the palette hooks installed: the
// colour profiles come first (the mission's own file), then the object palettes, then the grass,
// as the two loading phases between them show.
TEST_F(GraphicsSets, AMissionLoadRebuildsProfilesObjectPalettesAndGrassInOrder) {
    const auto previous = platform::program_dir();
    platform::set_program_dir(test::demo_data_folder());
    init_data_files();
    install_palette_hooks();
    tpalette16 registered(new uint16_t[tpalette16_entries]());
    register_palette(registered.get(), palette_kind_terrain, 0, "ground", 0);
    registered[0] = 0x1234;  // drawn over: the object rebuild puts back the registered colours
    tpalette16& grass = grass_palettes[1][1][0][4][4];
    grass.reset(new uint16_t[tpalette16_entries]());
    struct Seen {
        bool profile = false;
        bool objects = false;
        bool grass = false;
    };
    static Seen at_421, at_422;
    static const uint16_t* object_palette;
    object_palette = registered.get();
    at_421 = at_422 = {};
    const auto previous_phase = loading_phase_hook;
    loading_phase_hook = [](int32_t n, std::u16string_view) {
        Seen& s = n == 421 ? at_421 : at_422;
        s.profile = mission_color_profile != nullptr && !mission_color_profile->rules.empty();
        s.objects = object_palette[0] == 0;
        s.grass = grass_palettes[1][1][0][1][4] != nullptr;
    };
    prepare_mission_script("Demo1");
    loading_phase_hook = previous_phase;
    clear_palette_hooks();
    free_data_files();
    platform::set_program_dir(previous);
    EXPECT_TRUE(at_421.profile);
    EXPECT_TRUE(at_421.objects);
    EXPECT_FALSE(at_421.grass);
    EXPECT_TRUE(at_422.grass);
    // The demo data's global profile holds its two rules.
    ASSERT_NE(global_color_profile, nullptr);
    EXPECT_EQ(global_color_profile->rules.size(), 2u);
    unregister_palette(registered);
}

// The built demo data holds the shared sets the demo draws: cursors, crates, artefacts, flags,
// craters, selection frames, text boxes, a grass kind with two variants and the trees' shadows.
TEST_F(GraphicsSets, TheDemoDataHoldsTheSharedSetsItDraws) {
    const auto previous = platform::program_dir();
    platform::set_program_dir(test::demo_data_folder());
    init_data_files();
    def_grass.types[1].name = "E(Reeds)";
    def_grass.types[1].untrampled_count = 2;
    def_grass.types[1].trampled_count = 0;
    def_grass.types[1].untrampled[0] = "reeds1";
    def_grass.types[1].untrampled[1] = "reeds2";
    load_game_graphics();
    // Every cursor state has its six animation frames.
    for (int32_t n = 1; n <= cursor_count; ++n) {
        SCOPED_TRACE(cursor_names[size_t(n)]);
        ASSERT_NE(cursor_table[size_t(n)].set, nullptr);
        EXPECT_EQ(cursor_table[size_t(n)].set->Count(), 6);
        EXPECT_NE(cursor_table[size_t(n)].variants[4], nullptr);
    }
    for (const char* name : {"misc\\box1", "misc\\box3", "misc\\art1", "misc\\art5", "misc\\vlajka-vlajka",
                             "misc\\vlajka-zerd", "misc\\vlajka-vuzud", "misc\\vlajka",
                             "efects\\craters\\craters_rocket", "efects\\craters\\craters_building_big",
                             "misc\\selekce\\ramecky", "misc\\textiky"}) {
        SCOPED_TRACE(name);
        const tgraphicset& s = shared_sets.at(name);
        ASSERT_NE(s.set, nullptr);
        EXPECT_GT(s.set->Count(), 0);
        EXPECT_NE(s.palette, nullptr);
    }
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_GT(grass_sets[1][1][k]->Count(), 0);
        EXPECT_NE(grass_palettes[1][1][k][4][4], nullptr);
    }
    ASSERT_NE(battle_flag_palette, nullptr);
    // Both demo trees cast a shadow: a ".gms" companion with a frame for every frame of the tree.
    for (const char* tree : {"enviroment\\trees-P1", "enviroment\\trees-B1"}) {
        SCOPED_TRACE(tree);
        tgraphicset t;
        load_gmz_gms(tree, t, false);
        ASSERT_TRUE(t.set && t.set->loaded);
        ASSERT_TRUE(t.companion && t.companion->loaded);
        EXPECT_EQ(t.companion->Count(), t.set->Count());
    }
    free_game_graphics();
    free_data_files();
    platform::set_program_dir(previous);
}

}  // namespace
}  // namespace vnta
