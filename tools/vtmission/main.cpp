// vtmission: makes the generated files of a demo mission folder "Missions\<name>\" below the
// program folder, which holds the demo data as loose files (the staging folder of Data1, with
// the definitions and the mission's own files).
//
//   vtmission [--program-dir D] map NAME       generates the mission's demo map, writes map.txt
//   vtmission [--program-dir D] bin NAME       reads map.txt and writes it as map.bin
//   vtmission [--program-dir D] compile NAME   loads the mission, compiles its modules and
//                                              writes code.bin and crc.bin
//
// The map is made from a fixed seed, so the files are the same on every build. Errors go to
// stderr as one line: exit 2 for a usage error and for a failure.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_order.hpp"
#include "base/data_files.hpp"
#include "base/random_streams.hpp"
#include "platform/files.hpp"
#include "platform/program_dir.hpp"
#include "save/mission_loader.hpp"
#include "base/save_stream.hpp"
#include "save/world_state.hpp"
#include "zuve/code_cache.hpp"
#include "sim/base_rules.hpp"
#include "world/game_globals.hpp"
#include "world/sim_globals.hpp"
#include "world/map_marks.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_removal.hpp"
#include "tools/demo_ground.hpp"
#include "tools/tool_main.hpp"
#include "game/game_state_start.hpp"
#include "game/headless_run.hpp"
#include "world/areas.hpp"
#include "world/bases.hpp"
#include "world/hex_mask.hpp"
#include "world/side_tables.hpp"
#include "world/definition_loader.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_record.hpp"

namespace {

using namespace vnta;

constexpr const char* usage_text =
    "usage: vtmission [--program-dir D] map|bin|compile NAME\n"
    "       vtmission --help | --version\n";

int usage(const std::string& message) { return tools::usage_error("vtmission", message); }

void fail(const std::string& message) { throw Exception(message); }

// Demo1's map (also the ground of the campaign missions): tools/demo_ground.hpp.

int32_t column_of(int32_t y, int32_t k) { return tools::demo_column_of(y, k); }

void make_ground() { tools::make_demo_ground(); }

// Demo1 names its terrain picture (made by vtground), the pond's ripples and its waves: four on
// the flow lines of the terrain picture, in a pale blue (0x00BBGGRR), strength divided by 3.
void name_demo_ground() {
    map_definitions.ground_image = tools::demo_ground_image;
    map_definitions.wave_count = 4;
    map_definitions.water_colour2 = 0xF0D8B0;
    map_definitions.water_number1 = 3;
    tanimground_item& ripples = map_definitions.animground[0];
    ripples.present = true;
    ripples.picture = tools::demo_ripple_frame;
    tools::demo_ripple_position(ripples.value1, ripples.value2);
}

pjednotka person(int32_t k, int32_t y, uint8_t side, uint8_t cls, const std::string& ident, uint8_t nation = 1,
                 bool placed = true, uint8_t skill = 3) {
    thumancreate r;
    r.head.place = placed ? 1 : 0;
    r.head.ident = ident;
    r.head.x = column_of(y, k);
    r.head.y = y;
    r.head.dir = static_cast<uint8_t>(side == 1 ? 1 : 4);
    r.head.side = side;
    r.head.nation = nation;
    r.head.hp = 1000;
    r.name = ident;
    r.sex = 1;
    r.class_ = cls;
    r.attributes = {10, 10};
    r.base_skills = {skill, skill, skill, skill};
    if (!can_create_human(r)) fail("cannot place " + ident);
    pjednotka u = create_human(r);
    if (!u) fail("cannot create " + ident);
    return u;
}

// A creature of nature (side 0, nation 0).
pjednotka creature(int32_t k, int32_t y, uint8_t cls, const std::string& ident) {
    return person(k, y, 0, cls, ident, 0);
}

pjednotka building(int32_t k, int32_t y, uint8_t side, int32_t btype, int16_t base, const std::string& ident) {
    tbuildingcreate r;
    r.head.place = 1;
    r.head.ident = ident;
    r.head.x = column_of(y, k);
    r.head.y = y;
    r.head.side = side;
    r.head.nation = 1;
    r.head.hp = 1000;
    r.btype = btype;
    r.level = 1;
    r.base = base;
    r.kind1 = r.kind2 = 255;
    int32_t code = 0;
    if (!can_create_building(r, false, code, true)) {
        fail("cannot place " + ident + " (" + std::to_string(code) + " " + last_placement_error + ")");
    }
    pjednotka b = create_building(r);
    if (!b) fail("cannot create " + ident);
    return b;
}

pjednotka vehicle(int32_t k, int32_t y, uint8_t side, uint8_t chassis, uint8_t engine, uint8_t control,
                  uint8_t weapon, const std::string& ident, uint8_t nation = 1) {
    tvehiclecreate v;
    v.head.place = 1;
    v.head.ident = ident;
    v.head.x = column_of(y, k);
    v.head.y = y;
    v.head.dir = static_cast<uint8_t>(side == 2 ? 4 : 1);
    v.head.side = side;
    v.head.nation = nation;
    v.head.hp = 1000;
    v.chassis = chassis;
    v.engine = engine;
    v.control = control;
    v.weapon = weapon;
    v.fuel = 100;
    if (!can_create_vehicle(v)) fail("cannot place " + ident);
    pjednotka u = create_vehicle(v);
    if (!u) fail("cannot create " + ident);
    return u;
}

// A person of the side sitting in the building.
void crew(pjednotka building, uint8_t cls, const std::string& ident) {
    pjednotka p = person(0, building->y, building->side, cls, ident, 1, false);
    p->x = building->x;
    p->inside = building;
    if (!add_occupant(building, p)) fail("cannot put " + ident + " into its building");
}

void make_units() {
    // Side 1: a base with a depot and a factory, workers, soldiers and a vehicle.
    pjednotka depot = building(8, 8, 1, 1, -1, "depot");
    if (tpool* pool = base_pool(depot->base)) {
        pool->cans = 300;
        pool->oil = 50;
    }
    building(16, 8, 1, 4, depot->base, "factory");
    const char* workers[] = {"eng1", "eng2", "mech1"};
    for (int32_t i = 0; i < 3; ++i) person(6 + 2 * i, 14, 1, static_cast<uint8_t>(i < 2 ? 2 : 3), workers[i]);
    for (int32_t i = 0; i < 4; ++i) person(6 + 2 * i, 17, 1, 1, "sold" + std::to_string(i + 1));
    vehicle(14, 20, 1, 1, 1, 1, 0, "truck");

    // Side 2: a patrol across the pond.
    for (int32_t i = 0; i < 4; ++i) person(38 + (i % 2) * 2, 30 + i, 2, 1, "enemy" + std::to_string(i + 1));

    // Crates near the depot; trees along the north and east edges.
    for (int32_t i = 0; i < 4; ++i) {
        tcratecreate c;
        c.head.id = -1;
        c.head.place = 1;
        c.head.x = column_of(11, 10 + 2 * i);
        c.head.y = 11;
        c.head.hp = 200;
        c.amount = 2 + i;
        c.crate_type = static_cast<uint8_t>(1 + i % 3);
        if (can_create_crates(c)) create_crates(c);
    }
    for (int32_t i = 0; i < 12; ++i) {
        tenvironmentcreate e;
        e.y = 2 + (i % 2);
        e.x = column_of(e.y, 24 + 2 * i - (i % 2));
        e.set = static_cast<uint8_t>(1 + i % 3);
        e.variant = static_cast<uint8_t>(i % 2);
        if (can_create_environment(e)) create_environment(e);
    }
    for (int32_t i = 0; i < 8; ++i) {
        tenvironmentcreate e;
        e.y = 24 + 2 * i;
        e.x = column_of(e.y, 44);
        e.set = static_cast<uint8_t>(1 + i % 3);
        if (can_create_environment(e)) create_environment(e);
    }
    // Nature, far from the valley's fighting: apemen, a tiger and a riderless mastodont in the
    // north-east, baggies on the western meadow, fish in the pond.
    for (int32_t i = 0; i < 3; ++i) creature(38 + 2 * i, 8 + (i % 2), 12, "apeman" + std::to_string(i + 1));
    creature(45, 12, 14, "tiger");
    vehicle(40, 13, 0, 31, 0, 4, 0, "mastodont", 0);
    for (int32_t i = 0; i < 3; ++i) creature(2 + 2 * i, 36, 13, "baggie" + std::to_string(i + 1));
    creature(30, 20, 20, "fish1");
    creature(31, 19, 20, "fish2");
    link_buildings_to_bases();
    update_bases(0);
}

// Battle: two bases face each other across a 40 x 32 plain. Each side has a depot with an oil
// power plant that powers a manned bunker and a turret with a machine gun at its front, six
// soldiers and two computer-driven vehicles (a machine gun and a light gun). Played in the fog of
// war.
void make_battle() {
    make_flat_map(40, 32);
    for (uint8_t side = 1; side <= 2; ++side) {
        const bool north = side == 1;
        const auto row = [north](int32_t r) { return north ? r : 31 - r; };
        const std::string tag = side == 1 ? "a" : "b";
        pjednotka depot = building(8, row(4), side, 1, -1, "depot_" + tag);
        if (tpool* pool = base_pool(depot->base)) {
            pool->cans = 200;
            pool->oil = 200;
        }
        building(16, row(4), side, 11, depot->base, "power_" + tag);
        pjednotka bunker = building(18, row(11), side, 14, depot->base, "bunker_" + tag);
        crew(bunker, 1, "gunner_" + tag);
        pjednotka turret = building(24, row(11), side, 17, depot->base, "turret_" + tag);
        set_unit_weapon(turret, 2, true);
        for (int32_t i = 0; i < 6; ++i) person(8 + 3 * i, row(13), side, 1, "sold_" + tag + std::to_string(i + 1));
        vehicle(10, row(9), side, 1, 1, 3, 2, "mg_" + tag);
        vehicle(28, row(9), side, 3, 1, 3, 3, "gun_" + tag);
    }
    link_buildings_to_bases();
    update_bases(0);
}

// The crowd of the benchmarks: Battle's map and units with 600 soldiers of a third side, neutral
// to both bases and they to it, on the free hexes from the top row down, seen by everybody (no
// fog). The benchmarks make this mission in their copy of the demo data; the demo data has none.
void make_crowd() {
    make_battle();
    for (size_t side : {1, 2}) {
        side_attitudes[3][side] = att_neutral;
        side_attitudes[side][3] = att_neutral;
    }
    int32_t placed = 0;
    for (int32_t y = 0; y < 32 && placed < 600; ++y)
        for (int32_t k = 0; k < 40 && placed < 600; ++k) {
            thumancreate r;
            r.head.place = 1;
            r.head.x = column_of(y, k);
            r.head.y = y;
            r.head.dir = 1;
            r.head.side = 3;
            r.head.nation = 1;
            r.head.hp = 1000;
            r.sex = 1;
            r.class_ = 1;
            r.attributes = {10, 10};
            r.base_skills = {3, 3, 3, 3};
            if (!can_create_human(r)) continue;
            r.head.ident = r.name = "crowd" + std::to_string(placed + 1);
            if (!create_human(r)) fail("cannot create " + r.name);
            ++placed;
        }
    if (placed < 600) fail("the crowd has room for " + std::to_string(placed) + " soldiers only");
}

// Skirmish: a 48 x 40 plain with two start areas, the player's in the west ("player_start") and
// the computer's in the east ("computer_start"), and a parking ground ("parking") south of the
// computer's base. The computer side (2) starts with a depot and its stock, an oil power plant,
// engineers, mechanics, scientists, a crane and a cargo bay; crates lie around its base, with oil deposits at its mine
// sites and a xenorite deposit further south. The player's side (1) is a passive squad far away.
constexpr int32_t skirmish_width = 48;
constexpr int32_t skirmish_height = 40;

std::unique_ptr<tarea> box_area(const std::string& name, int32_t k0, int32_t k1, int32_t y0, int32_t y1) {
    auto a = std::make_unique<tarea>();
    a->name = name;
    a->bitmap = std::make_unique<thexmask>();
    thexmask& m = *a->bitmap;
    int32_t left = INT32_MAX, right = INT32_MIN;
    for (int32_t y = y0; y <= y1; ++y) {
        left = std::min(left, column_of(y, k0));
        right = std::max(right, column_of(y, k1));
    }
    m.left = left;
    m.top = y0;
    m.width = right - left + 1;
    m.height = y1 - y0 + 1;
    m.data.assign(static_cast<size_t>(m.width * m.height), 0);
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t k = k0; k <= k1; ++k) m.data[static_cast<size_t>((y - y0) * m.width + column_of(y, k) - left)] = 1;
    return a;
}

void deposit(int32_t k, int32_t y, uint8_t kind) {
    if (!add_map_mark(column_of(y, k), y, kind, -1)) fail("cannot mark a deposit at " + std::to_string(k) + "," + std::to_string(y));
}

void make_skirmish() {
    make_flat_map(skirmish_width, skirmish_height);
    areas[1] = box_area("player_start", 2, 9, 14, 26);
    areas[2] = box_area("computer_start", 26, 46, 3, 20);
    areas[3] = box_area("parking", 34, 44, 29, 35);
    area_count = 3;
    // The computer's mine sites (oil) and a xenorite field; the script's position lists name them.
    deposit(34, 14, mark_oil);
    deposit(44, 22, mark_oil);
    deposit(30, 26, mark_xenorium);

    pjednotka depot = building(34, 8, 2, 1, -1, "cpu_depot");
    if (tpool* pool = base_pool(depot->base)) {
        pool->cans = 150;
        pool->oil = 100;
    }
    building(28, 16, 2, 11, depot->base, "cpu_power");
    // A seasoned crew: every skill at 10.
    const auto crew_member = [](int32_t k, int32_t y, uint8_t cls, const std::string& ident) {
        person(k, y, 2, cls, ident, 1, true, 10);
    };
    const char* engineers[] = {"cpu_eng1", "cpu_eng2", "cpu_eng3", "cpu_eng4"};
    for (int32_t i = 0; i < 4; ++i) crew_member(30 + 2 * i, 12, 2, engineers[i]);
    crew_member(30, 14, 3, "cpu_mech1");
    crew_member(32, 14, 3, "cpu_mech2");
    crew_member(36, 14, 4, "cpu_sci1");
    crew_member(38, 14, 4, "cpu_sci2");
    vehicle(40, 12, 2, 3, 1, 3, 13, "cpu_crane");
    vehicle(42, 16, 2, 3, 1, 3, 12, "cpu_cargo");

    for (int32_t i = 0; i < 6; ++i) person(4 + (i % 3) * 2, 18 + (i / 3) * 3, 1, 1, "player" + std::to_string(i + 1));

    // Crates around the computer's base, inside its people's sight.
    const int32_t crates[][3] = {{28, 4, 3}, {40, 4, 5}, {26, 14, 2}, {44, 10, 4}, {38, 20, 5}, {30, 20, 3},
                                 {46, 16, 1}, {36, 24, 4}};
    for (const auto& c : crates) {
        tcratecreate r;
        r.head.id = -1;
        r.head.place = 1;
        r.head.x = column_of(c[1], c[0]);
        r.head.y = c[1];
        r.head.hp = 200;
        r.amount = c[2];
        r.crate_type = 1;
        if (!can_create_crates(r) || !create_crates(r)) fail("cannot place a crate");
    }
    link_buildings_to_bases();
    update_bases(0);
}

// A campaign mission's map ("__" + code + "\\" + number): the ground and two areas, "landing"
// on the west side and "ridge" on the east side; its people come from the mission's script.
void make_campaign_areas() {
    areas[1] = box_area("landing", 2, 7, 16, 24);
    areas[2] = box_area("ridge", 40, 46, 14, 26);
    area_count = 2;
}

void make_campaign_mission() {
    make_ground();
    make_campaign_areas();
}

// A multiplayer map: a plain of width x height with a camp for each of the first four sides in
// the corners (north-west, south-east, north-east, south-west): per side four soldiers, an
// engineer and a vehicle, created side by side, so that side s's units have the ids 6s-5..6s.
// Which player commands which side is the game room's choice; the script ends the game.
// A flat map with a camp for each side: the four corners, and with eight camps also the middles
// of the four edges (sides 5 to 8).
void make_multiplayer(int32_t width, int32_t height, uint8_t camps = 4) {
    make_flat_map(width, height);
    const int32_t places[8][2] = {{4, 4},
                                  {width - 10, height - 8},
                                  {width - 10, 4},
                                  {4, height - 8},
                                  {width / 2 - 3, 4},
                                  {width / 2 - 3, height - 8},
                                  {4, height / 2 - 2},
                                  {width - 10, height / 2 - 2}};
    for (uint8_t side = 1; side <= camps; ++side) {
        const int32_t k = places[side - 1][0], y = places[side - 1][1];
        const std::string tag = "s" + std::to_string(side) + "_";
        for (int32_t i = 0; i < 4; ++i) person(k + 2 * i, y, side, 1, tag + "soldier" + std::to_string(i + 1));
        person(k, y + 2, side, 2, tag + "engineer");
        vehicle(k + 4, y + 3, side, 1, 1, 3, 2, tag + "vehicle");
    }
}

// Editor1, the map the editor's tests open: a 40 x 60 meadow with a river across its middle
// (water two deep), a hill in the north-east whose slopes rise to 24, a scout of side 1 south of
// the river and one of side 2 north of it, a tree, an oil deposit and two areas ("ford" over the
// crossing, "hill" over the hilltop). Played in the fog, as the editor saves a mission.
void make_editor_mission() {
    constexpr int32_t width = 40, height = 60;
    make_flat_map(width, height);
    for (int32_t y = 28; y <= 31; ++y)
        for (int32_t k = 0; k < width; ++k) {
            thex& h = hex_rows[y][column_of(y, k)];
            h.ground_type = 4;  // water
            h.water_level = 2;
        }
    // The hill: node heights falling by 2 per node from its top, a sixth of the rows down and
    // three quarters of the way across.
    const tmapgeometry& g = *map_geometry;
    const int32_t top_row = g.first_node_row + (g.last_node_row - g.first_node_row) / 6;
    const int32_t top_col = g.node_first_col[static_cast<size_t>(top_row)] +
                            3 * (g.node_last_col[static_cast<size_t>(top_row)] - g.node_first_col[static_cast<size_t>(top_row)]) / 4;
    for (int32_t r = g.first_node_row; r <= g.last_node_row; ++r)
        for (int32_t c = g.node_first_col[static_cast<size_t>(r)]; c <= g.node_last_col[static_cast<size_t>(r)]; ++c) {
            const int32_t distance = std::max(std::abs(c - top_col), std::abs(r - top_row));
            if (distance < 12) node_rows[r][c].height = static_cast<uint8_t>(2 * (12 - distance));
        }
    person(10, 44, 1, 1, "scout_south");
    person(12, 16, 2, 1, "scout_north", 1);
    tenvironmentcreate tree;
    tree.y = 40;
    tree.x = column_of(tree.y, 24);
    tree.set = 1;
    if (!can_create_environment(tree)) fail("cannot place the tree");
    create_environment(tree);
    deposit(20, 50, mark_oil);
    areas[1] = box_area("ford", 16, 22, 27, 32);
    areas[2] = box_area("hill", 26, 34, 6, 14);
    area_count = 2;
}

// The missions whose maps this tool makes, each with its fog of war (the map's FOG_TYPE: 0 the
// player sees only what the side's units see, 2 no fog): Demo1 and Battle are played in the fog;
// in Skirmish the player watches the computer build its base, the multiplayer maps and the
// campaign's missions leave the fog to their scripts.
struct tmissionmap {
    std::string_view name;
    void (*make)();
    uint8_t fog;
};

constexpr uint8_t with_fog = 0, without_fog = 2;

constexpr tmissionmap mission_maps[] = {
    {"Demo1",
     [] {
         make_ground();
         name_demo_ground();
         make_units();
         // The pond's looping water sound: an area whose name carries the area-sound marker.
         areas[1] = box_area("#SND#water.wav", 27, 33, 17, 23);
         area_count = 1;
     },
     with_fog},
    {"Battle", &make_battle, with_fog},
    {"Crowd", &make_crowd, without_fog},
    {"Skirmish", &make_skirmish, without_fog},
    {"_Multiplayer/TwoRivers", [] { make_multiplayer(40, 32); }, without_fog},
    {"_Multiplayer/OpenField", [] { make_multiplayer(48, 40, 8); }, without_fog},
    {"_Multiplayer/LeagueHill", [] { make_multiplayer(36, 30); }, without_fog},
    {"_skirmish/Duel", &make_skirmish, without_fog},
    {"_skirmish/^Draft", &make_campaign_mission, without_fog},
    {"__Am/01", &make_campaign_mission, without_fog},
    {"__Am/02", &make_campaign_mission, without_fog},
    {"_default/Editor1", &make_editor_mission, with_fog},
};

void start() {
    init_game_state();
    init_random_streams(1);
    load_game_definitions();
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = tools::help_or_version("vtmission", args, usage_text)) return *code;
    std::string error;
    if (!platform::take_program_dir_switch(args, error)) return usage(error);
    if (args.size() != 2) return usage("a command and a mission name are required");
    if (const std::string problem = platform::program_dir_problem(); !problem.empty()) fail(problem);
    const std::string& command = args[0];
    const std::string& name = args[1];
    require_mission_name(name);
    const std::string folder = "Missions\\" + name + "\\";
    if (command == "map") {
        const tmissionmap* map = nullptr;
        for (const tmissionmap& m : mission_maps) {
            if (m.name == name) map = &m;
        }
        if (!map) fail("no map is made for the mission " + name);
        start();
        map->make();
        your_side = 1;
        fog_mode = map->fog;
        save_binary_mode = false;
        write_world_state(folder, "map.txt");
    } else if (command == "bin") {
        start();
        save_binary_mode = false;
        read_world_state(folder, "map.txt");
        save_binary_mode = true;
        write_world_state(folder, "map.bin");
        save_binary_mode = false;
    } else if (command == "compile") {
        start();
        LoadMission(name, true);
        if (!compile_mission_scripts(name)) fail("the mission's modules did not compile");
        write_code_bin(folder + "code.bin");
        std::string marker(4, '\0');
        store_u32le(marker.data(), zuve_cache_marker);
        platform::write_file_atomic(local_data_path(folder + "crc.bin"), marker);
    } else {
        return usage("unknown command " + command);
    }
    free_world();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return vnta::tools::run_tool("vtmission", [&] { return run(argc, argv); });
}
