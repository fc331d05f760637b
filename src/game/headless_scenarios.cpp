// The built-in worlds of the determinism harness. Each makes its map and units after the random
// streams got the run's seed and gives its orders as game strings, as players would; later rules
// add their own scenarios to the table at the end.
#include <array>
#include <charconv>
#include <map>
#include <string>
#include <utility>

#include "base/data_files.hpp"
#include "base/random_streams.hpp"
#include "groups/group_skirmish.hpp"
#include "world/side_tables.hpp"
#include "save/game_start.hpp"
#include "save/mission_loader.hpp"
#include "base/settings_tree.hpp"
#include "platform/paths.hpp"
#include "sim/game_session.hpp"
#include "world/mission_state.hpp"
#include "zuve/code_cache.hpp"
#include "world/definition_loader.hpp"
#include "world/game_globals.hpp"
#include "sim/game_strings.hpp"
#include "sim/base_rules.hpp"
#include "sim/hits.hpp"
#include "world/task_list.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_placement.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_techs.hpp"
#include "world/def_vehicles.hpp"
#include "game/headless_run.hpp"
#include "world/hex_geometry.hpp"
#include "world/def_tuning.hpp"
#include "world/map_geometry.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_predicates.hpp"
#include "world/unit_record.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {

namespace {

// A person of the side (nation 1, full health, the class's skills), not yet placed.
pjednotka new_person(int32_t x, int32_t y, uint8_t side, uint8_t cls) {
    tunitcreate request;
    request.x = x;
    request.y = y;
    request.dir = static_cast<uint8_t>(random_stream_1(6));
    request.side = side;
    request.nation = 1;
    request.hp = 1000;
    pjednotka u = create_unit_structure(request, kind_person, 0);
    if (!u) return nullptr;
    u->max_hp = 1000;
    u->class_ = cls;
    u->sex = 1;
    u->footprint_kind = 1;
    u->limits.fill(-1);
    for (size_t s = 1; s <= 4; ++s) u->skills[s] = static_cast<uint8_t>(1 + random_stream_1(10));
    return u;
}

void put_on_map(pjednotka u) {
    u->placed = 1;
    Place_unit(u, true);
}

// A placed person of the side (nation 1, full health, the class's skills).
pjednotka place_person(int32_t x, int32_t y, uint8_t side, uint8_t cls) {
    pjednotka u = new_person(x, y, side, cls);
    if (u) put_on_map(u);
    return u;
}

// A hex of the map's row y, `k` columns from its first column.
int32_t column_of(int32_t y, int32_t k) { return map_geometry->hex_first_col[static_cast<size_t>(y)] + k; }

// "walk": 200 persons of two sides on a 60 x 60 map, in groups of ten that stand together (two
// rows of five, a free hex between neighbours) and are sent to new places near their home every
// 600 ticks (a move, then an appended waypoint), with the shipped behaviour values. The path search
// serves about two persons a tick (its credits) and a plan holds one or two steps (MIN_PLAN 4), so
// 200 persons walking at once make about two steps a tick between them: short trips and a long
// period let most of them arrive between two orders.
constexpr int32_t walk_size = 60;
constexpr int32_t walk_units = 200;
constexpr int32_t walk_group = 10;
constexpr int32_t walk_period = 600;
constexpr int32_t walk_reach = 3;  // the places lie at most this many columns and rows from home

// The home of a group: the first hex of its block, blocks five across and four down.
int32_t walk_home_column(int32_t group) { return 4 + 11 * (group % 5); }
int32_t walk_home_row(int32_t group) { return 6 + 14 * (group / 5); }

void walk_setup() {
    set_shipped_micrologic();
    make_flat_map(walk_size, walk_size);
    your_side = 1;
    update_side_visibility();
    for (int32_t i = 0; i < walk_units; ++i) {
        const int32_t group = i / walk_group;
        const int32_t member = i % walk_group;
        const int32_t y = walk_home_row(group) + 2 * (member / 5) + static_cast<int32_t>(random_stream_1(2));
        const int32_t k = walk_home_column(group) + 2 * (member % 5);
        pjednotka u = place_person(column_of(y, k), y, static_cast<uint8_t>(1 + i % 2), static_cast<uint8_t>(1 + i % 4));
        if (!u) continue;
        // The walking pace of the other worlds (no class definitions are read, so no class adds
        // to it). Speed, armour and sight follow from the person's record, as a load derives them.
        u->attributes[2] = 10;
        update_unit_stats(u);
    }
}

std::string move_string(int32_t tick, char mode, int32_t first_id, int32_t count, int32_t x, int32_t y) {
    std::string s = int_to_6digits(tick % 1000000) + mode + "M" + int_to_4digits(count);
    for (int32_t i = 0; i < count; ++i) s += (i == 0 ? ":" : ",") + int_to_4digits(first_id + i);
    return s + " to:" + int_to_4digits(x) + "," + int_to_4digits(y);
}

// A place within walk_reach of the middle of the group's home block, drawn from the bits of h.
std::pair<int32_t, int32_t> walk_place(int32_t group, uint32_t h) {
    constexpr uint32_t span = 2 * walk_reach + 1;
    const int32_t y = walk_home_row(group) + 1 - walk_reach + static_cast<int32_t>(h % span);
    const int32_t k = walk_home_column(group) + 4 - walk_reach + static_cast<int32_t>((h / span) % span);
    return {column_of(y, k), y};
}

void walk_orders(int32_t tick) {
    if (tick % walk_period != 0) return;
    // The places follow from the tick and the group, so that each seed and period differs.
    for (int32_t group = 0; group * walk_group < walk_units && group * walk_group < jednotky_max_id; ++group) {
        // The added 1 keeps group 0 of tick 0 from h = 0 (two equal places would close a cycle:
        // a patrol between one place and itself).
        const uint32_t h = static_cast<uint32_t>(tick / walk_period * 7919 + group * 104729 + 1) * 2654435761u;
        const auto [x, y] = walk_place(group, h >> 4);
        auto [x2, y2] = walk_place(group, h >> 16);
        if (x2 == x && y2 == y) x2 += 1;
        queue_game_string(move_string(tick, '>', 1 + group * walk_group, walk_group, x, y));
        queue_game_string(move_string(tick, '+', 1 + group * walk_group, walk_group, x2, y2));
    }
}

// "skirmish": two squads of 20 persons facing each other across a 40 x 40 map shoot at the
// nearest living enemy through perform_attack, with the fire kinds of rifles, guns, mortars,
// volleys and rockets, for 500 ticks.
constexpr int32_t skirmish_size = 40;
constexpr int32_t skirmish_squad = 20;
constexpr int32_t skirmish_ticks = 500;
constexpr std::array<uint8_t, 5> skirmish_fire_kinds = {1, 2, 6, 9, 10};

void skirmish_setup() {
    make_flat_map(skirmish_size, skirmish_size);
    your_side = 1;
    update_side_visibility();
    for (int32_t i = 0; i < 2 * skirmish_squad; ++i) {
        const int32_t side = 1 + i / skirmish_squad;
        const int32_t y = 10 + 2 * (i % 10) + static_cast<int32_t>(random_stream_1(2));
        const int32_t k = (side == 1 ? 6 : 26) + 2 * ((i % skirmish_squad) / 10);
        place_person(column_of(y, k), y, static_cast<uint8_t>(side), class_soldier);
    }
}

pjednotka nearest_enemy(pjednotka u) {
    pjednotka best = nullptr;
    int32_t best_distance = 0;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka t = Jednotky[static_cast<size_t>(id)];
        if (!t || !t->placed || t->side == u->side || t->hp <= 250 || t->dying != 0) continue;
        const int32_t d = hex_distance(u->x, u->y, t->x, t->y);
        if (!best || d < best_distance) {
            best = t;
            best_distance = d;
        }
    }
    return best;
}

void skirmish_orders(int32_t tick) {
    if (tick >= skirmish_ticks) return;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u->hp <= 250 || u->dying != 0 || (id + tick) % 8 != 0) continue;
        const pjednotka target = nearest_enemy(u);
        if (!target) continue;
        u->fire_kind = skirmish_fire_kinds[static_cast<size_t>(id) % skirmish_fire_kinds.size()];
        u->attack = {0, 3, 2, 1};
        u->armour = 1;
        perform_attack(u, target, target->x, target->y, 1, 0);
    }
}

// "works": two sides at work on a 60 x 60 map. Each has a depot with an oil mine and an oil power
// plant, a factory whose mechanics build computer-driven vehicles one after the other, a
// laboratory whose scientists research, a barracks whose soldiers train, and 40 persons who walk
// in groups as in "walk". The world's own building, class and vehicle definitions are made here.
constexpr int32_t works_size = 60;
constexpr int32_t works_walkers = 80;
constexpr int32_t works_period = 150;  // the walkers' orders
constexpr int32_t works_technology = 6;

uint8_t works_btype(int32_t kind) { return static_cast<uint8_t>(kind + 1); }

// The class types of the four person classes (soldier, engineer, mechanic, scientist), which the
// worlds here read no data for: a world that needs them sets them itself, never relying on one
// that ran before it in the process (a demo mission's end clears the definitions).
void person_class_definitions() {
    for (int32_t c = 1; c <= 4 && c <= def_classes_last; ++c) def_human.classes[static_cast<size_t>(c)].class_type = c;
    if (def_classes_max < 4) def_classes_max = 4;
}

void works_definitions() {
    person_class_definitions();
    if (def_building_slots < b_alien_tower + 1) def_building_slots = b_alien_tower + 1;
    if (def_buildings.buildings.size() < static_cast<size_t>(def_building_slots) + 1) {
        def_buildings.buildings.resize(static_cast<size_t>(def_building_slots) + 1);
    }
    for (int32_t kind = 0; kind <= b_alien_tower; ++kind) {
        tdefbuilding& def = def_buildings.buildings[works_btype(kind)];
        def = tdefbuilding{};
        def.kind = kind;
        def.nation = 1;
        def.shape.items = {{0, 0}, {1, 0}, {0, 1}};
        def.entrances.items = {{1, 1}};
        def.persons = 6;
    }
    if (def_buildings_max < b_alien_tower + 1) def_buildings_max = b_alien_tower + 1;
    tdefchassis& chassis = def_vehicles.chassis[1];
    chassis.unit_size = 1;
    chassis.movement_type = 1;
    chassis.vehicle_type = vehicle_type_combined;
    chassis.build_time = 20;
    chassis.costs = {0, 10, 0, 0};
    def_vehicles.weapons[2].build_time = 0;
    if (def_chassis_max < 1) def_chassis_max = 1;
    if (def_engines_max < 1) def_engines_max = 1;
    if (def_controls_max < control_computer) def_controls_max = control_computer;
    if (def_weapons_max < 2) def_weapons_max = 2;
    def_upgrades[8].levels[0] = 2000;  // production: 21 ticks of work a vehicle
    tdeftech& tech = def_techs[works_technology];
    tech = tdeftech{};
    tech.lab = 9;
    tech.time = 4;
}

pjednotka place_building(int32_t x, int32_t y, uint8_t side, int32_t kind) {
    tunitcreate request;
    request.x = x;
    request.y = y;
    request.side = side;
    request.nation = 1;
    request.hp = 1000;
    pjednotka b = create_unit_structure(request, kind_building, 0);
    if (!b) return nullptr;
    const tdefbuilding& def = def_buildings.buildings[works_btype(kind)];
    b->max_hp = 1000;
    b->btype = works_btype(kind);
    b->level = 1;
    b->footprint_kind = 0;
    b->shape = rotate_shape(def.shape, 0);
    b->entrances = rotate_shape(def.entrances, 0);
    b->surroundings = shape_border(*b->shape);
    b->placed = 1;
    Place_unit(b, true);
    return b;
}

void put_inside(pjednotka building, uint8_t cls, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        pjednotka p = place_person(building->x, building->y, building->side, cls);
        if (!p) return;
        vacate_hexes_at_position(p, true);
        p->inside = building;
        add_occupant(building, p);
    }
}

void works_side(uint8_t side, int32_t y) {
    const int32_t c = column_of(y, 10);
    pjednotka depot = place_building(c, y, side, b_depot);
    if (!depot) return;
    create_base(depot);
    if (tpool* pool = base_pool(depot->base)) {
        pool->cans = 1000;
        pool->oil = 50;
    }
    pjednotka mine = place_building(c + 4, y, side, b_oil_mine);
    pjednotka plant = place_building(c + 8, y, side, b_oil_power);
    pjednotka factory = place_building(c + 12, y + 6, side, b_factory);
    pjednotka lab = place_building(c + 20, y, side, b_lab);
    pjednotka barracks = place_building(c + 24, y, side, b_barracks);
    link_buildings_to_bases();
    if (!mine || !plant || !factory || !lab || !barracks) return;
    plant->action = 28;
    plant->action_progress = 1;
    plant->action_duration = 40;
    put_inside(factory, class_mechanic, 3);
    put_inside(lab, class_scientistic, 3);
    put_inside(barracks, class_soldier, 4);
    ttasknode* order = append_task(factory, 0);
    order->letter = 'j';
    order->param1 = 1 + engine_combustion * 256;
    order->param2 = control_computer + 2 * 256;
    order->cycle = 1;
    ttasknode* research = append_task(lab, 0);
    research->letter = 'i';
    research->param1 = works_technology;
    update_bases(0);
}

void works_setup() {
    make_flat_map(works_size, works_size);
    your_side = 1;
    update_side_visibility();
    works_definitions();
    for (int32_t i = 0; i < works_walkers; ++i) {
        const int32_t y = 30 + 2 * (i / 20) + static_cast<int32_t>(random_stream_1(2));
        const int32_t k = 5 + 2 * (i % 20);
        place_person(column_of(y, k), y, static_cast<uint8_t>(1 + i % 2), static_cast<uint8_t>(1 + i % 4));
    }
    works_side(1, 6);
    works_side(2, 18);
}

void works_orders(int32_t tick) {
    if (tick % works_period != 0) return;
    for (int32_t group = 0; group * walk_group < works_walkers; ++group) {
        const uint32_t h = static_cast<uint32_t>(tick / works_period * 6151 + group * 92821) * 2654435761u;
        const int32_t y = 30 + static_cast<int32_t>(h % (works_size - 34));
        const int32_t k = 2 + static_cast<int32_t>((h >> 12) % (works_size - 4));
        queue_game_string(move_string(tick, '>', 1 + group * walk_group, walk_group, column_of(y, k), y));
    }
}

// "jobs": 100 persons of two sides that look for work by themselves: soldiers seek enemies,
// engineers carry the crates lying between the camps, scientists heal the wounded; every 300
// ticks the soldiers of one side are sent across the map.
constexpr int32_t jobs_size = 50;
constexpr int32_t jobs_units = 100;
constexpr int32_t jobs_period = 300;

void jobs_setup() {
    person_class_definitions();
    make_flat_map(jobs_size, jobs_size);
    your_side = 1;
    update_side_visibility();
    tmicrologic& m = def_micrologic;
    m.searching.subst_target_count = 3;
    m.searching.subst_target_incr = 6;
    m.searching.min_plan = 65536;
    m.searching.max_job = 250;
    m.waiting.cannot = 20;
    m.waiting.attack = 15;
    m.waiting.follow = 30;
    static constexpr uint8_t classes[5] = {class_soldier, class_soldier, class_engineer, class_scientistic, class_soldier};
    for (int32_t i = 0; i < jobs_units; ++i) {
        const auto side = static_cast<uint8_t>(1 + i % 2);
        const int32_t y = side == 1 ? 4 + (i / 20) * 2 : jobs_size - 6 - (i / 20) * 2;
        const int32_t k = 4 + (i % 20) * 2;
        pjednotka u = place_person(column_of(y, k), y, side, classes[(i / 2) % 5]);
        if (!u) continue;
        u->speed = 10;
        if (u->class_ == class_soldier) {
            u->fire_max_range = 4;
            u->attack = {0, 60, 20, 10};
            if (i % 7 == 0) u->hp = 400;
        }
        ttasknode* t = append_task(u, 1);
        t->letter = u->class_ == class_soldier ? 'a' : '~';
        t->y = jobs_size / 2;
        t->x = column_of(t->y, 4 + random_stream_1(jobs_size - 8));
    }
    for (int32_t i = 0; i < 20; ++i) {
        tcratecreate crate;
        crate.head.id = -1;
        crate.head.place = 1;
        crate.head.hp = 200;
        crate.head.y = jobs_size / 2 - 6 + random_stream_1(12);
        crate.head.x = column_of(crate.head.y, 2 + random_stream_1(jobs_size - 4));
        crate.amount = 1 + random_stream_1(5);
        crate.crate_type = static_cast<uint8_t>(1 + random_stream_1(3));
        if (can_create_crates(crate)) create_crates(crate);
    }
}

void jobs_orders(int32_t tick) {
    if (tick == 0 || tick % jobs_period != 0) return;
    const int32_t side = 1 + (tick / jobs_period) % 2;
    const int32_t y = side == 1 ? jobs_size - 8 : 8;
    for (int32_t i = side - 1; i < jobs_units; i += 10) {
        const pjednotka u = unit_by_id(1 + i);
        if (!u || u->class_ != class_soldier) continue;
        queue_game_string(move_string(tick, '>', u->id, 1, column_of(y, 4 + i % 40), y));
    }
}

// "demo1" and "battle": the demo missions Demo1 and Battle from the program folder's demo data,
// started as a player starts a mission (its map, texts and script), with the orders of the
// mission's "orders.txt": lines "tick game-string".
std::multimap<int32_t, std::string> mission_order_list;

bool mission_opened_paks = false;

// The definitions are loaded anew for every run, the paks opened when nothing opened them.
void open_mission_data() {
    mission_opened_paks = !game_pak;
    if (mission_opened_paks) open_data_paks();
    clear_game_definitions();
    load_game_definitions();
}

// The mission's "orders.txt", when it has one: lines "tick game-string"; other lines are skipped.
void read_mission_orders(const std::string& name) {
    mission_order_list.clear();
    if (const auto text = load_data_file("Missions\\" + name + "\\orders.txt")) {
        size_t at = 0;
        while (at < text->size()) {
            size_t end = text->find('\n', at);
            if (end == std::string::npos) end = text->size();
            std::string line = text->substr(at, end - at);
            at = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t blank = line.find(' ');
            if (blank == std::string::npos || blank == 0 || blank > 7) continue;
            int32_t tick = 0;
            const auto [end_of_number, ec] = std::from_chars(line.data(), line.data() + blank, tick);
            if (ec != std::errc() || end_of_number != line.data() + blank) continue;
            mission_order_list.emplace(tick, line.substr(blank + 1));
        }
    }
}

void demo_mission_setup(const std::string& name) {
    open_mission_data();
    read_mission_orders(name);
    start_mission(name);
}

void demo1_setup() { demo_mission_setup("Demo1"); }
void battle_setup() { demo_mission_setup("Battle"); }
void skirmish_demo_setup() { demo_mission_setup("Skirmish"); }

// The mission's script, definitions and paks go again, so that later runs start clean.
void demo_mission_teardown() {
    close_game();
    free_script_runtime();
    clear_game_definitions();
    if (mission_opened_paks) free_data_files();
    mission_opened_paks = false;
}

void demo_mission_orders(int32_t tick) {
    const auto [first, last] = mission_order_list.equal_range(tick);
    for (auto it = first; it != last; ++it) queue_game_string(it->second);
}

// Any mission folder of the data, by name (mission_scenario), and a saved game (saved_game_scenario).
std::string chosen_mission;
std::string chosen_save;
std::u16string chosen_profile;
bool loaded_game_started = false;

void chosen_mission_setup() { demo_mission_setup(chosen_mission); }

// A loaded game goes on with the orders of its mission's file that are due from its tick on.
void saved_game_setup() {
    open_mission_data();
    select_profile(chosen_profile);
    install_game_start_hooks();
    start_saved_game(chosen_save);
    read_mission_orders(mission_path);
    loaded_game_started = false;
}

void saved_game_orders(int32_t tick) {
    // The start of a loaded game: the player's options, which a new game takes at its first tick.
    if (!loaded_game_started) first_tick_setup();
    loaded_game_started = true;
    demo_mission_orders(tick);
}

// "combat": two sides fight on a 40 x 40 map. Each has 16 soldiers with rifles and four
// computer-driven vehicles (machine guns and turning guns, whose shells fly as projectiles and
// blow the grass away where they land) facing the other side's across the middle, on grass, and a depot whose base a power plant powers, with a manned bunker and a turret near the
// front; every 250 ticks the soldiers and vehicles of both sides are sent somewhere else. The weapons choose their own
// targets. The world's own class, weapon and building definitions are made here.
constexpr int32_t combat_size = 40;
constexpr int32_t combat_soldiers = 16;
constexpr int32_t combat_vehicles = 4;
constexpr int32_t combat_period = 250;
constexpr uint8_t combat_machine_gun = 2;
constexpr uint8_t combat_gun = 3;

void combat_weapon(uint8_t w, int32_t range, std::array<int32_t, 4> damage, int32_t volley, int32_t pause,
                   uint8_t fire_kind, uint8_t rotate_type) {
    tdefweapon& def = def_vehicles.weapons[w];
    def.has_attack = true;
    def.attack = tdefattack{};
    def.attack.max_range = range;
    def.attack.damage = damage;
    def.attack.frequency = {0, volley, pause};
    def.attack.anim[2] = fire_kind;
    def.rotate_type = rotate_type;
    def.sight = range + 1;
}

void combat_definitions() {
    works_definitions();
    tdefclass& soldier = def_human.classes[class_soldier];
    soldier.attack_count = 1;
    soldier.attacks[1] = tdefattack{};
    soldier.attacks[1].max_range = 6;
    soldier.attacks[1].damage = {0, 40, 10, 5};
    soldier.attacks[1].frequency = {0, 9, 6};
    soldier.attacks[1].anim[2] = 1;
    combat_weapon(combat_machine_gun, 7, {0, 30, 15, 10}, 5, 8, 1, 1);
    combat_weapon(combat_gun, 8, {0, 80, 120, 90}, 1, 15, 4, 3);
    if (def_weapons_max < combat_gun) def_weapons_max = combat_gun;
    def_upgrades[30].levels[0] = 8;    // the persons' sight
    def_upgrades[23].levels[0] = 100;  // the output of a xenorite power plant
    def_buildings.buildings[works_btype(b_xenorite_power)].power = -1;
}

void combat_vehicle(int32_t x, int32_t y, uint8_t side, uint8_t weapon) {
    tvehiclecreate request;
    request.head.x = x;
    request.head.y = y;
    request.head.dir = side == 1 ? 2 : 5;
    request.head.side = side;
    request.head.nation = 1;
    request.head.hp = 1000;
    request.head.place = 1;
    request.chassis = 1;
    request.engine = engine_combustion;
    request.control = control_computer;
    request.weapon = weapon;
    request.fuel = 100;
    if (can_create_vehicle(request)) create_vehicle(request);
}

// The side's depot and power plant in row `camp`; its soldiers, vehicles and posts stand in rows
// towards the middle (`toward` +1 or -1), the front rows in reach of the other side's.
void combat_side(uint8_t side, int32_t camp, int32_t toward) {
    pjednotka depot = place_building(column_of(camp, 26), camp, side, b_depot);
    if (!depot) return;
    create_base(depot);
    pjednotka plant = place_building(column_of(camp, 32), camp, side, b_xenorite_power);
    const int32_t post_row = combat_size / 2 - 5 * toward;
    pjednotka bunker = place_building(column_of(post_row, 30), post_row, side, b_bunker);
    pjednotka turret = place_building(column_of(post_row, 34), post_row, side, b_turret);
    link_buildings_to_bases();
    if (!plant || !bunker || !turret) return;
    set_unit_weapon(bunker, combat_gun, true);
    set_unit_weapon(turret, combat_machine_gun, true);
    put_inside(bunker, class_soldier, 1);
    for (int32_t i = 0; i < combat_soldiers; ++i) {
        const int32_t row = combat_size / 2 - toward * (3 + 2 * (i / 8));
        pjednotka u = new_person(column_of(row, 4 + 3 * (i % 8)), row, side, class_soldier);
        if (!u) continue;
        u->dir = side == 1 ? 2 : 5;  // towards the other side
        u->active_attack = 1;
        update_unit_stats(u);
        put_on_map(u);
    }
    for (int32_t i = 0; i < combat_vehicles; ++i) {
        const int32_t row = combat_size / 2 - toward * 8;
        combat_vehicle(column_of(row, 2 + 4 * i), row, side, i % 2 == 0 ? combat_machine_gun : combat_gun);
    }
    update_bases(0);
    update_all_unit_stats(false, false, true, side);
}

void combat_setup() {
    make_flat_map(combat_size, combat_size);
    const tmapgeometry* m = map_geometry;
    for (int32_t r = m->first_node_row; r <= m->last_node_row; ++r) {
        for (int32_t c = m->node_first_col[static_cast<size_t>(r)]; c <= m->node_last_col[static_cast<size_t>(r)]; ++c) {
            node_rows[r][c].grass1 = 9;     // grass level 9
            node_rows[r][c].grass2 = 0xC0;  // standing upright
        }
    }
    your_side = 1;
    update_side_visibility();
    combat_definitions();
    combat_side(1, combat_size / 2 - 9, 1);
    combat_side(2, combat_size / 2 + 8, -1);
}

void combat_orders(int32_t tick) {
    if (tick % combat_period != 0) return;
    std::array<std::string, 3> group;
    std::array<int32_t, 3> count{};
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (!u || !u->placed || u->inside || u->kind == kind_building || u->side < 1 || u->side > 2) continue;
        const auto side = static_cast<size_t>(u->side);
        group[side] += (count[side] == 0 ? ":" : ",") + int_to_4digits(id);
        ++count[side];
    }
    for (size_t side = 1; side <= 2; ++side) {
        if (count[side] == 0) continue;
        // Towards the middle, then a little into the other half, turn by turn.
        const int32_t step = (tick / combat_period) % 4;
        const int32_t y = combat_size / 2 + (side == 1 ? step : -step);
        const int32_t x = column_of(y, 6 + static_cast<int32_t>((tick / combat_period * 7 + side * 11) % 24));
        queue_game_string(int_to_6digits(tick % 1000000) + ">M" + int_to_4digits(count[side]) + group[side] +
                          " to:" + int_to_4digits(x) + "," + int_to_4digits(y));
    }
}

constexpr std::array<theadlessscenario, 8> scenarios = {{
    {"walk", &walk_setup, &walk_orders, nullptr},
    {"skirmish", &skirmish_setup, &skirmish_orders, nullptr},
    {"works", &works_setup, &works_orders, nullptr},
    {"jobs", &jobs_setup, &jobs_orders, nullptr},
    {"combat", &combat_setup, &combat_orders, nullptr},
    {"demo1", &demo1_setup, &demo_mission_orders, &demo_mission_teardown},
    {"battle", &battle_setup, &demo_mission_orders, &demo_mission_teardown},
    {"skirmish_demo", &skirmish_demo_setup, &demo_mission_orders, &demo_mission_teardown},
}};

}  // namespace

// Without these values (MIN_PLAN 0 above all) nobody plans a walk.
void set_shipped_micrologic() {
    tmicrologic& m = def_micrologic;
    m = tmicrologic{};
    m.nervousness = {100, 40, 2, 1, 3};
    m.homesickness = {12, 350};
    m.searching = {3, 6, 4, 60};
    m.waiting = {20, 35, 15, 10};
    m.jobs_registring = {10, 10, 2, 50, 5, 10, 20, 100, 5, 10, 20, 100, 5, 10, 20, 100};
}

void make_flat_map(int32_t width, int32_t height) {
    const tmapgeometry* m = create_map(width, height);
    for (int32_t y = m->first_hex_row; y <= m->last_hex_row; ++y) {
        for (int32_t x = m->hex_first_col[static_cast<size_t>(y)]; x <= m->hex_last_col[static_cast<size_t>(y)]; ++x) {
            thex& h = hex_rows[y][x];
            h.ground_type = 1;
            h.ground_mix = 0;
            h.blocking_flags = 0;
            h.slope = 0;
            h.vehicle_terrain.fill(4);
        }
    }
}

std::span<const theadlessscenario> headless_scenarios() { return scenarios; }

int32_t tskirmishsummary::vehicle_count() const {
    int32_t n = 0;
    for (const auto& [slot, count] : vehicles) n += count;
    return n;
}

std::string tskirmishsummary::text() const {
    if (!found) return "no computer player";
    std::string out = "side " + std::to_string(side) + ": buildings";
    for (const auto& [kind, count] : buildings) out += " " + std::to_string(count) + "x kind " + std::to_string(kind);
    out += "; technologies";
    for (const int32_t t : technologies) out += " " + std::to_string(t);
    if (technologies.empty()) out += " none";
    out += "; vehicles";
    for (const auto& [slot, count] : vehicles) out += " " + std::to_string(count) + " of template " + std::to_string(slot);
    return out + "; parked " + std::to_string(parked) + " of " + std::to_string(vehicle_count());
}

tskirmishsummary skirmish_summary() {
    tskirmishsummary out;
    const tmcskirmish* s = nullptr;
    for (int32_t slot = 0; slot < mc_high_water && slot < mc_pool_size && !s; ++slot) s = skirmish_of(slot);
    if (!s) return out;
    out.found = true;
    out.side = s->side;
    for (int32_t id = 1; id <= jednotky_max_id; ++id) {
        const pjednotka u = Jednotky[static_cast<size_t>(id)];
        if (u && u->kind == kind_building && u->placed && u->side == s->side && u->action != 18)
            ++out.buildings[unit_building_kind(u)];
    }
    for (int32_t t = 1; t <= def_techs_last; ++t)
        if (side_has_tech(s->side, t)) out.technologies.push_back(t);
    for (int32_t t = 1; t <= mcs_vehicle_templates; ++t) {
        const tmcsvehicletemplate& tp = s->vehicle_slots[static_cast<size_t>(t)];
        if (tp.used) out.vehicles.emplace_back(t, tp.built.count);
    }
    for (int32_t i = 1; i <= s->parked.count; ++i) {
        const pjednotka v = unit_by_id(s->parked.values[static_cast<size_t>(i)]);
        if (!v || v->kind != kind_vehicle || !v->placed) continue;
        const tplace* area = mc_skirmish_parking_area(*s, v);
        if (area && unit_in_place(v, *area)) ++out.parked;
    }
    return out;
}

const theadlessscenario& mission_scenario(std::string_view mission) {
    require_mission_name(mission);
    chosen_mission = std::string(mission);
    static const theadlessscenario scenario{"mission", &chosen_mission_setup, &demo_mission_orders,
                                            &demo_mission_teardown};
    return scenario;
}

const theadlessscenario& saved_game_scenario(std::string_view save, std::u16string_view profile) {
    platform::require_plain_relative_name(save, "save name");
    chosen_save = std::string(save);
    chosen_profile = std::u16string(profile);
    static const theadlessscenario scenario{"saved game", &saved_game_setup, &saved_game_orders,
                                            &demo_mission_teardown};
    return scenario;
}

const theadlessscenario* find_headless_scenario(std::string_view name) {
    for (const theadlessscenario& s : scenarios) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

}  // namespace vnta
