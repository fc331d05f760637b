#pragma once
// A small world for scenario tests: a flat map that every unit can cross, definitions made in
// code (person classes with their class types, one building type per building kind, a few
// chassis), and helpers that make and place persons, vehicles, buildings and crates. The world
// tables are cleared when it is made and freed (free_world) when it goes; the definition tables
// it changes are restored. One TestWorld at a time.
//
// Units are made with create_unit_structure and filled here, with what the creators of the
// world model would give them for the fields the simulation reads (footprint, maximum health,
// shapes, driver and occupant links).
#include <cstdint>
#include <memory>

#include "world/game_globals.hpp"
#include "game/game_state_start.hpp"
#include "game/headless_run.hpp"
#include "world/multi_def.hpp"
#include "world/map_geometry.hpp"
#include "world/map_marks.hpp"
#include "world/selection_state.hpp"
#include "world/side_tables.hpp"
#include "world/sim_globals.hpp"
#include "sim/unit_placement.hpp"
#include "sim/unit_removal.hpp"
#include "world/bases.hpp"
#include "world/def_buildings.hpp"
#include "world/def_people.hpp"
#include "world/def_vehicles.hpp"
#include "world/unit_constants.hpp"
#include "world/unit_record.hpp"

namespace vnta::test {

// The class type the test world gives each class 1..21 (index 0 unused).
inline constexpr uint8_t test_class_types[22] = {0, 1, 2, 3, 4, 1, 5, 1, 1, 1, 5, 1, 6, 7, 8, 6, 6, 6, 7, 7, 7, 7};

// Building type of kind k in the test world: btype = k + 1, nation 1.
constexpr uint8_t test_btype(int32_t kind) { return static_cast<uint8_t>(kind + 1); }

struct VehicleMake {
    uint8_t chassis = 1;
    uint8_t engine = engine_combustion;
    uint8_t control = control_manual;
    uint8_t weapon = 0;
    uint8_t size = 1;          // footprint kind 1..5
    uint8_t vehicle_type = vehicle_type_combined;
    uint8_t move_class = 1;    // wheeled
};

class TestWorld {
public:
    explicit TestWorld(int32_t width = 40, int32_t height = 40)
        : saved_human_(std::make_unique<tdefhuman>(def_human)),
          saved_buildings_(std::make_unique<tdefbuildings>(def_buildings)),
          saved_vehicles_(std::make_unique<tdefvehicles>(def_vehicles)),
          saved_slots_(def_building_slots),
          saved_buildings_max_(def_buildings_max),
          saved_classes_max_(def_classes_max),
          saved_chassis_max_(def_chassis_max) {
        init_game_state();
        game_tick = 0;
        fog_mode = 2;
        your_side = 0;
        multiplayer = false;
        game_running = false;
        info_unit = nullptr;
        main_selected_unit = nullptr;
        clear_marked_hexes();
        make_definitions();
        make_flat_map(width, height);  // persons pay 25 a step, wheeled vehicles 25
    }
    ~TestWorld() {
        free_world();
        clear_marked_hexes();
        def_human = *saved_human_;
        def_buildings = *saved_buildings_;
        def_vehicles = *saved_vehicles_;
        def_building_slots = saved_slots_;
        def_buildings_max = saved_buildings_max_;
        def_classes_max = saved_classes_max_;
        def_chassis_max = saved_chassis_max_;
        init_game_state();
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // A person of the class (nation 1 unless given), health 1000; placed with its sight when
    // `place` is set. id 0 takes the next number.
    pjednotka person(int32_t x, int32_t y, uint8_t side, uint8_t cls = class_soldier, uint8_t nation = 1,
                     bool place = true, int16_t id = 0) {
        pjednotka u = make(kind_person, x, y, 0, side, nation, id);
        u->class_ = cls;
        u->sex = 1;
        u->footprint_kind = cls == class_tiger || cls == 21 ? 2 : 1;
        u->limits.fill(-1);
        u->active_attack = 1;
        u->anim_legs = 1;
        if (place) put_on_map(u);
        return u;
    }

    // A vehicle; placed when `place` is set.
    pjednotka vehicle(int32_t x, int32_t y, uint8_t dir, uint8_t side, const VehicleMake& parts = {}, bool place = true) {
        pjednotka v = make(kind_vehicle, x, y, dir, side, 1, 0);
        v->chassis = parts.chassis;
        v->shown_chassis = parts.chassis;
        v->engine = parts.engine;
        v->control = parts.control;
        v->weapon = parts.weapon;
        v->vehicle_type = parts.vehicle_type;
        v->move_class = parts.move_class;
        v->footprint_kind = parts.size;
        v->fuel_capacity = parts.engine == engine_combustion ? 100000 : parts.engine == engine_solar ? 10000 : 0;
        v->fuel = parts.engine == engine_xenorite ? 1 : v->fuel_capacity;
        v->weapon_dest_dir = static_cast<int16_t>(dir * 6);
        if (place) put_on_map(v);
        return v;
    }

    // A person put into the vehicle as its driver (unplaced, inside the vehicle).
    pjednotka driver_for(pjednotka vehicle, uint8_t cls = class_mechanic) {
        pjednotka p = person(vehicle->x, vehicle->y, vehicle->side, cls, vehicle->nation, false);
        p->inside = vehicle;
        vehicle->driver = p;
        return p;
    }

    // A finished building of the kind (its test type): footprint {(0,0), (1,0), (0,1)} and the
    // entrance (1,1), both turned to dir; the surroundings are the footprint's border.
    pjednotka building(int32_t x, int32_t y, uint8_t dir, uint8_t side, int32_t kind, bool place = true) {
        pjednotka b = make(kind_building, x, y, dir, side, 1, 0);
        const tdefbuilding& def = def_buildings.buildings[test_btype(kind)];
        b->btype = test_btype(kind);
        b->level = 1;
        b->unitmode = 0;
        b->footprint_kind = 0;
        b->shape = rotate_shape(def.shape, dir);
        b->entrances = rotate_shape(def.entrances, dir);
        b->surroundings = shape_border(*b->shape);
        b->user_interface = {0, 1, 1, 1, 1};
        b->dismantle_threshold = b->hp;
        if (place) put_on_map(b);
        return b;
    }

    // A person put inside the building as an occupant (unplaced).
    pjednotka occupant_for(pjednotka building, uint8_t cls = class_soldier) {
        pjednotka p = person(building->x, building->y, building->side, cls, building->nation, false);
        p->inside = building;
        add_occupant(building, p);
        return p;
    }

    // A crate (an unlisted unit, id -1) of the type holding `amount`, placed at once.
    pjednotka crate(int32_t x, int32_t y, uint8_t type = 1, int32_t amount = 5) {
        tunitcreate request;
        request.x = x;
        request.y = y;
        request.place = 1;
        request.hp = 200;
        pjednotka c = create_unit_structure(request, kind_crate, -1);
        c->state = 4;
        c->footprint_kind = 1;
        c->amount = amount;
        c->max_hp = 200;
        c->crate_type = type;
        c->arrival_tick = -1;
        Place_unit(c, false);
        return c;
    }

    // A base of the side whose pool has the given power percentage and capacity; returns its
    // number.
    int32_t base(uint8_t side, uint8_t power_percent = 100, int32_t power_capacity = 100, pjednotka depot = nullptr) {
        const int32_t n = ++pool_count;
        pools[static_cast<size_t>(n)] = std::make_unique<tpool>();
        pools[static_cast<size_t>(n)]->side = side;
        pools[static_cast<size_t>(n)]->power_percent = power_percent;
        pools[static_cast<size_t>(n)]->power_capacity = power_capacity;
        ++base_count;
        bases[static_cast<size_t>(base_count)] = std::make_unique<tbase>();
        bases[static_cast<size_t>(base_count)]->side = side;
        bases[static_cast<size_t>(base_count)]->pool = pools[static_cast<size_t>(n)].get();
        bases[static_cast<size_t>(base_count)]->depot = depot;
        if (depot) depot->base = static_cast<int16_t>(base_count);
        return base_count;
    }

    static void research(int32_t side, int32_t tech) {
        side_techs[static_cast<size_t>(tech)][static_cast<size_t>(side)].researched = 1;
    }

    static void put_on_map(pjednotka u) {
        u->placed = 1;
        Place_unit(u, true);
    }

private:
    static pjednotka make(uint8_t kind, int32_t x, int32_t y, uint8_t dir, uint8_t side, uint8_t nation, int16_t id) {
        tunitcreate request;
        request.x = x;
        request.y = y;
        request.dir = dir;
        request.side = side;
        request.nation = nation;
        request.hp = 1000;
        pjednotka u = create_unit_structure(request, kind, id);
        if (u) u->max_hp = 1000;
        return u;
    }

    static void make_definitions() {
        def_classes_max = def_classes_last;
        for (int32_t c = 1; c <= def_classes_last; ++c) def_human.classes[static_cast<size_t>(c)].class_type = test_class_types[c];
        def_building_slots = 100;
        def_buildings.buildings.assign(static_cast<size_t>(def_building_slots) + 1, tdefbuilding{});
        for (int32_t kind = 0; kind <= b_alien_tower; ++kind) {
            tdefbuilding& def = def_buildings.buildings[test_btype(kind)];
            def.kind = kind;
            def.nation = 1;
            def.shape.items = {{0, 0}, {1, 0}, {0, 1}};
            def.entrances.items = {{1, 1}};
            def.persons = (kind == b_armoury || kind == b_barracks || kind == b_bunker) ? 6 : 0;
        }
        def_buildings_max = b_alien_tower + 1;
        def_chassis_max = 40;
        for (int32_t c = 1; c <= 40; ++c) {
            tdefchassis& ch = def_vehicles.chassis[static_cast<size_t>(c)];
            ch.unit_size = 1;
            ch.movement_type = 1;
            ch.vehicle_type = c == chassis_mastodont ? vehicle_type_mastodont : vehicle_type_combined;
        }
    }

    std::unique_ptr<tdefhuman> saved_human_;
    std::unique_ptr<tdefbuildings> saved_buildings_;
    std::unique_ptr<tdefvehicles> saved_vehicles_;
    int32_t saved_slots_;
    int32_t saved_buildings_max_;
    int32_t saved_classes_max_;
    int32_t saved_chassis_max_;
};

}  // namespace vnta::test
