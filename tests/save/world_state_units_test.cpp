// The units and the effect, memory, statistics and group-command sections of the world-state file.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/random_streams.hpp"
#include "platform/files.hpp"
#include "platform/text_encoding.hpp"
#include "groups/group_commands.hpp"
#include "base/save_stream.hpp"
#include "save/world_state.hpp"
#include "save/world_state_hooks.hpp"
#include "sim/grass_blast.hpp"
#include "sim/hits.hpp"
#include "sim/sight.hpp"
#include "sim/unit_placement.hpp"
#include "world/task_list.hpp"
#include "sim/unit_creation.hpp"
#include "sim/unit_removal.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/corpses.hpp"
#include "world/def_sides.hpp"
#include "world/ground_spots.hpp"
#include "world/local_fog.hpp"
#include "world/unit_grid.hpp"
#include "sim/unit_stats.hpp"

namespace vnta {
namespace {

using test::TempDir;
using test::TestWorld;

// A hex of row y, k columns from the row's first.
int32_t col(int32_t y, int32_t k) { return map_geometry->hex_first_col[static_cast<size_t>(y)] + k; }

// Counts the leading bytes the two strings share and returns that count as the index of the first
// difference. When one string is a prefix of the other the result is the shorter length, so "abc"
// against "abcd" gives 3, and equal strings give their common length.
size_t first_difference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}
// Cuts the differing line out of both texts for a failure message. The line start is searched in
// the first string only and used for both, which works because the strings are identical before
// the difference.
std::string first_difference_line(const std::string& a, const std::string& b) {
    const size_t at = first_difference(a, b);
    // The search goes backwards from the byte before the difference, so that a difference lying on
    // a line end still reports the line it closes. At position 0 there is no earlier byte, and
    // subtracting 1 from an unsigned zero would wrap round.
    const size_t start = a.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    // A last line without a line end makes find return npos; the count then becomes huge and
    // substr cuts it at the end of the string.
    return "\n- " + a.substr(from, a.find('\n', at) - from) + "\n+ " + b.substr(from, b.find('\n', at) - from);
}

// Holds the global save form for one scope: true selects binary, false text. The destructor calls
// load_close and sets the form back to text, also when a read throws. It does not restore an
// earlier value, so scopes must not be nested: the inner one would leave the outer one in text
// form.
struct Mode {
    explicit Mode(bool binary) { save_binary_mode = binary; }
    ~Mode() {
        load_close();
        save_binary_mode = false;
    }
};

// Owners standing in for the modules that keep the effect lists, the group-command pool and the
// statistics: plain vectors behind the hooks.
struct FakeOwners {
    std::vector<tsavedhit> hits;
    std::vector<tsavedprojectile> projectiles;
    std::vector<tsavedexplosion> explosions;
    std::vector<tsavedcrater> craters;
    std::vector<tsavedlapsereffect> lapsers;
    std::vector<tsavedlasereffect> lasers;
    // The building is held by unique_ptr, so a fog object can be moved but not copied, and
    // whatever stands in the fog vector owns its building. An entry without a building, such as a
    // crate, leaves the pointer null.
    struct FogObject {
        int32_t kind = 0;
        int32_t x = 0, y = 0, dir = 0, amount = 0, crate_type = 0;
        std::unique_ptr<tclovek> building;
    };
    std::vector<FogObject> fog;
    // One vector for each side index from 0 to 8, in the order the samples were added.
    std::array<std::vector<tsavedsample>, 9> samples;
    // Keyed by the address of the unit, so the entries mean something only while the world that
    // made those units lives. A test that goes on to another world has to clear the map first.
    std::map<const tclovek*, tunitdrawstate> drawing;
    std::vector<std::u16string> refused;

    // Backs one list hook with a vector: each visits it front to back, clear empties it and add
    // appends, so the order of adding is the order of writing. The lambdas hold a reference to the
    // vector, which must therefore stay in place as long as the hook is installed.
    template <class R>
    static void install(tworldstatelist<R>& list, std::vector<R>& v) {
        list.each = [&v](const std::function<void(const R&)>& visit) {
            for (const R& r : v) visit(r);
        };
        list.clear = [&v] { v.clear(); };
        list.add = [&v](const R& r) { v.push_back(r); };
    }

    // Points the global hooks at this object's members. The lambdas capture this or references to
    // members, so the object has to outlive any use of the hooks. The tests declare it before the
    // TestWorld of the same scope, so the world is destroyed first and can still call them.
    FakeOwners() {
        tworldstatehooks& h = world_state_hooks;
        install(h.hits, hits);
        install(h.projectiles, projectiles);
        install(h.explosions, explosions);
        install(h.craters, craters);
        install(h.lapser_effects, lapsers);
        install(h.laser_effects, lasers);
        h.fog_objects.each = [this](const std::function<void(const tsavedfogobject&)>& visit) {
            for (const FogObject& f : fog) {
                tsavedfogobject s;
                s.kind = f.kind;
                // The record only borrows the building for the duration of the visit; ownership
                // stays with the fog vector.
                s.building = f.building.get();
                s.x = f.x;
                s.y = f.y;
                s.dir = static_cast<uint8_t>(f.dir);
                s.amount = f.amount;
                s.crate_type = static_cast<uint8_t>(f.crate_type);
                visit(s);
            }
        };
        h.fog_objects.clear = [this] { fog.clear(); };
        h.fog_objects.add = [this](const tsavedfogobject& s) {
            FogObject f{s.kind, s.x, s.y, s.dir, s.amount, s.crate_type, nullptr};
            // A read building is handed over by moving it out of the pointer the record refers to.
            // Without a building the record's pointer is null and the fog object keeps its null
            // building.
            if (s.new_building) f.building = std::move(*s.new_building);
            fog.push_back(std::move(f));
        };
        h.samples.each = [this](int32_t side, const std::function<void(const tsavedsample&)>& visit) {
            for (const tsavedsample& s : samples[static_cast<size_t>(side)]) visit(s);
        };
        h.samples.clear = [this] {
            for (auto& v : samples) v.clear();
        };
        h.samples.add = [this](int32_t side, const tsavedsample& s) { samples[static_cast<size_t>(side)].push_back(s); };
        h.unit_drawing.get = [this](const tclovek& u, tunitdrawstate& d) {
            // When nothing is stored for the unit the caller's state is left untouched, so its
            // defaults are what gets used.
            if (auto it = drawing.find(&u); it != drawing.end()) d = it->second;
        };
        h.unit_drawing.set = [this](tclovek& u, const tunitdrawstate& d) { drawing[&u] = d; };
        // Collects the reason for each refused unit instead of showing it, so that a test can
        // compare the text or count the refusals. The caption is the same for each of them and is
        // checked here.
        h.unit_refused = [this](std::u16string_view text, std::u16string_view caption) {
            EXPECT_EQ(caption, u"load_unit");
            refused.emplace_back(text);
        };
    }
    ~FakeOwners() {
        // Clears the hooks first, so that no lambda pointing into this object is left, then puts
        // back the lists that the game's own modules supply for samples, hits, projectiles and
        // craters. Tests that make no FakeOwners, such as the ones for pending hits and ground
        // spots, work on those real lists.
        world_state_hooks = {};
        world_state_hooks.samples = side_statistics_samples();
        world_state_hooks.hits = pending_hit_list();
        world_state_hooks.projectiles = projectile_list();
        world_state_hooks.craters = ground_spot_list();
    }
};

class WorldStateUnitsTest : public ::testing::Test {
protected:
    // The number of sides is a global that other tests share, so its old value is kept for the
    // destructor. Two sides cover the units made here, which belong to side 1 or 2.
    WorldStateUnitsTest() : saved_sides_max_(def_sides_max) { def_sides_max = 2; }
    // Undoes the global state a test may leave behind, also after an ASSERT has ended it early:
    // the world, the sight sources, the corpses, the side count and the new-mission flag that
    // UnitReadingRules switches on.
    ~WorldStateUnitsTest() override {
        free_world();
        clear_sight_sources();
        destroy_all_corpses();
        def_sides_max = saved_sides_max_;
        world_state_new_mission = false;
    }

    // Writes the current world twice into the folder, as map.txt and as map.bin, and returns the
    // text while the binary goes out through the parameter. A file that can't be read back comes
    // out as an empty string, so the failure shows up in the comparison that follows.
    static std::string write_both(const TempDir& dir, const std::string& folder, std::string& binary) {
        for (bool b : {false, true}) {
            Mode mode(b);
            write_world_state(folder + "\\", b ? "map.bin" : "map.txt");
        }
        binary = platform::read_file(dir.path() / folder / "map.bin").value_or("");
        return platform::read_file(dir.path() / folder / "map.txt").value_or("");
    }

    // Every kind of unit with its fields away from what creation gives.
    void fill_units(TestWorld& w, FakeOwners& owners) {
        // A fixed tick makes the derived times predictable: the crate that arrives 100 ticks later
        // is stored with 800, and the round-trip test looks for exactly that number.
        game_tick = 700;
        def_vehicles.chassis[20].vehicle_type = vehicle_type_behemoth;
        // The round-trip test finds the units by id, which follows the order of creation: hero 1,
        // walker 2, car 3 and its driver 4, the remote vehicle 5, the behemoth 6 with parts 7 and
        // 8, the factory 9, its guard 10 and the depot 11. A unit inserted in between shifts the
        // ids after it and breaks those checks.
        pjednotka hero = w.person(col(3, 3), 3, 1);
        hero->ident = "HERO";
        hero->name = "Ada";
        hero->sex = 2;
        hero->attributes = {0, 4, 5};
        hero->importance = 7;
        hero->gallery_mode = 1;
        hero->gallery = "gal";
        hero->face = 12;
        hero->last_mission = 3;
        hero->base_skills = {0, 1, 2, 3, 4};
        hero->experience = {0, 100, 2000, 30000, 0};
        hero->aggressivity = -20;
        hero->speaker = 'K';
        hero->voice = 4;
        hero->face_seed = 99;
        hero->limits = {-1, 5, 6, 7, 8};
        hero->task_delay = 3;
        hero->charge = 2;
        hero->cargo_kind = 2;
        hero->cargo_amount = 30;
        hero->other_value = 9;
        hero->other_flag = 1;
        hero->remember_x = 4;
        hero->remember_y = 5;
        hero->hit_info = {17, 650};
        hero->hit_side = 2;
        // Set through the function and not as a plain field, because the unit grid holds preset
        // priorities as well. After the read the test expects 12 at index 3 of unsuitable and a
        // grid that agrees with the units.
        set_unit_preset(hero, 3, 12);
        hero->sort_num = 44;
        hero->mc_id = 257;
        hero->action = 18;
        hero->action_par = {1, 2, 3};
        hero->state_tick = 31;
        hero->screen_x = 10;
        hero->screen_y = 20;
        hero->chassis_dir36 = 3;
        hero->from_x = 1;
        hero->from_y = 2;
        hero->from_dir = 3;
        hero->to_x = 4;
        hero->to_y = 5;
        hero->from_screen_x = 6;
        hero->from_screen_y = 7;
        hero->to_screen_x = 8;
        hero->to_screen_y = 9;

        pjednotka walker = w.person(col(3, 8), 3, 1);  // a unit in transit
        // The walker stands on column 8 and moves to column 9 of row 3. Creation fills in the hex
        // it stands on, and the target hex is claimed by hand at the end of this block, since a
        // unit in transit holds both and the reader is expected to restore both.
        walker->moving = 1;
        walker->move_x = col(3, 9);
        walker->move_y = 3;
        walker->move_dir = 1;
        walker->move_step = 2;
        hex_rows[3][col(3, 9)].occupant = walker;

        pjednotka car = w.vehicle(col(8, 6), 8, 2, 1, {.chassis = 3, .engine = engine_combustion, .control = control_manual});
        w.driver_for(car);
        car->fuel = 5000;
        // Index 0 is the total and the others are the slots: 0 + 40 + 0 + 0 = 40. The two have to
        // agree, because after a read the total is the sum of the slots.
        car->cargo = {40, 0, 40, 0, 0};
        car->lean = {1, -2, 3};
        car->anim_values = {5, 1, 0, 0};
        car->tree = 1;
        car->screen_x = 1;
        car->screen_y = 2;
        car->nerla_flag = 1;
        // Drawing state is kept outside the unit and reaches the save only through the
        // unit_drawing hook, so it goes into the owner's map under the car's address.
        owners.drawing[car] = tunitdrawstate{{0, 9, 0}, {{3, 2, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0}}};
        pjednotka remote = w.vehicle(col(8, 10), 8, 0, 1, {.chassis = 4, .engine = engine_solar, .control = 2});
        // The link has two sides, the vehicle's pointer to its driver and the driver's count of
        // remote vehicles. Both are set here by hand and must match.
        remote->remote_driver = hero;
        hero->remote_count = 1;

        pjednotka behemoth = w.vehicle(col(10, 14), 10, 0, 2, {.chassis = 20, .engine = engine_xenorite, .control = 3,
                                                      .vehicle_type = vehicle_type_behemoth});
        behemoth->weapon = 59;  // what every behemoth carries
        // The parts are units of their own on the hex of the behemoth. Each points back through
        // its parts[1], while the behemoth holds them at 1 and 2, so the references run in both
        // directions. The first value of specs is 4 for one part and 8 for the other, which would
        // show up a swap in the second writing.
        for (size_t i = 1; i <= 2; ++i) {
            pjednotka part = w.vehicle(col(10, 14), 10, 0, 2, {.chassis = 26, .engine = engine_xenorite, .control = 3}, false);
            part->specs = {static_cast<int8_t>(4 * i), -1, 0};
            part->parts[1] = behemoth;
            behemoth->parts[i] = part;
        }

        pjednotka factory = w.building(col(12, 2), 12, 0, 1, b_factory);
        factory->action = 23;
        factory->construct = {0, 3, 1, 1, 4};
        factory->user_interface = {0, 2, 3, 4, 5};
        factory->advantage = "fast";
        factory->builder = hero;
        // The factory and its occupant refer to different units in different ways: the guard is
        // inside the factory, while the builder and the tamer both name the hero, who was created
        // much earlier.
        pjednotka guard = w.occupant_for(factory);
        guard->tamer = hero;
        pjednotka depot = w.building(col(12, 8), 12, 0, 1, b_depot);
        depot->transport = car;
        depot->depot_materials = {0, 1, 1, 0};
        depot->dismantle = 1;
        depot->dismantle_threshold = 900;

        // Tasks: a target, further parameters and a patrol.
        ttasknode* t1 = append_task(hero, 1);
        t1->letter = 'M';
        t1->x = 5;
        t1->y = 6;
        ttasknode* t2 = append_task(hero, 1);
        t2->letter = 'a';
        // A reference to another unit. It must come back as the car of the new world, so the test
        // compares it with unit 3 there and not with this pointer.
        t2->target = car;
        t2->param1 = 8;
        t2->cycle = 1;
        hero->state = 2;

        // Requests: the hero's record served by the walker; an ownerless one served by the guard.
        tclearwayrequest* r = new_request(hero);
        r->values = {{1, 2}, {3, 4}};
        // The count of units whose serve_for points at the request. It is set by hand to match the
        // single assignment below, here and for the ownerless request. That second one hangs on no
        // unit's own request, so only the guard's serve_for leads to it.
        r->holders = 1;
        walker->serve_for = r;
        tclearwayrequest* lone = new_request(nullptr);
        lone->holders = 1;
        lone->values = {{guard->x, guard->y}};
        guard->serve_for = lone;

        // Crates: a plain unlisted one, then one that lands later.
        pjednotka c1 = w.crate(col(5, 12), 5, 2, 7);
        c1->crate_dx = 3;
        c1->crate_dy = -4;
        pjednotka c2 = w.crate(col(6, 12), 6, 1, 5);
        // This gives 700 + 100 = 800. The crate made last stands first in the unlisted list, so
        // the test expects 800 at the head and the other crate, known by its crate_dx of 3, behind
        // it.
        c2->arrival_tick = game_tick + 100;
        c2->crate_variant = 4;
        c2->unloader_id = 2;
        // Both crates have id -1: the collect task names the one at the head of the list.
        ttasknode* t3 = append_task(hero, 1);
        t3->letter = 's';
        t3->x = c2->x;
        t3->y = c2->y;
        t3->target = c2;

        // The running values the tick reads: targets, volleys, searches, guard and gallop steps, a
        // reserved building number, the marks of an unloader, and an animal's taming progress.
        hero->attack_target_id = car->id;
        hero->attack_x = 4;
        hero->attack_y = 6;
        hero->shot_mode = 2;
        hero->failed_seeks = 7;
        hero->guard_count = 9;
        hero->gallop_state = 2;
        hero->time_frozen = 1;
        hero->reserved_building_id = 12;
        walker->apeman_values = {40, 0, 0};
        car->turret_loading = 1;
        car->self_destructing = 1;
        car->unloader_mark = 1;

        // Effects.
        add_sight_source(1, col(5, 5), 5, false, 30, 3);
        // One hit with an attacker and one without, so that both a reference and its absence pass
        // through the save. Their order matters too, as the test looks for the car in the first.
        tsavedhit hit;
        hit.value1 = 1;
        hit.attacker = car;
        hit.values = {1, 2, 3, 4, 5};
        owners.hits = {hit, tsavedhit{2, 3, nullptr, 4, 5, 6, {}}};
        tcorpserequest meat;
        meat.x = 4;
        meat.y = 7;
        meat.side = 1;
        meat.color_code = "12";
        meat.age = 40;
        meat.kind_value = 12;
        create_corpse_record(meat);
        // The same request is used again with only x changed, which gives two corpses on
        // neighbouring columns and so a list with an order to keep.
        meat.x = 5;
        create_corpse_record(meat);
        tsavedprojectile p;
        p.params[0] = 11;
        p.flag = true;
        p.smoke[9] = {1, 2, 3};
        owners.projectiles = {p};
        owners.explosions = {tsavedexplosion{1, 2, 3, 4, 5, 6}};
        owners.craters = {tsavedcrater{{1, 2, 3, 4, 5, 6, 7}}};
        owners.lapsers = {tsavedlapsereffect{3, 4, 1, 20}};
        owners.lasers = {tsavedlasereffect{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
        // The fog building is made outside the table of units and has no place among the ids; the
        // fog vector owns it. Its position is given twice, in the request and in the fog object,
        // and the two must agree.
        tbuildingcreate fog_request;
        fog_request.head.x = 15;
        fog_request.head.y = 3;
        fog_request.head.side = 2;
        fog_request.head.hp = 700;
        fog_request.btype = test::test_btype(b_bunker);
        FakeOwners::FogObject fog_building{1, 15, 3, 0, 0, 0, create_fog_building(fog_request)};
        fog_building.building->turret_weapon = 0;
        fog_building.building->action = 5;
        owners.fog.push_back(std::move(fog_building));
        owners.fog.push_back({2, 12, 5, 3, 10, 1, nullptr});
        // What a read gives: the units' derived values and their sight.
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            // There is no test for null: the loop counts on the ids from 1 up to the highest being
            // taken without a gap, which holds as long as nothing is removed while the world is
            // filled. The crates have the id -1 and are not reached.
            pjednotka u = unit_by_id(id);
            // A fixed value in place of zero keeps the first writing comparable with the later
            // ones. The walker, unit 2, gets 1002, while the hero keeps the 99 set above.
            if (u->kind == kind_person && u->face_seed == 0) u->face_seed = 1000 + id;  // creation draws one
            // Reading a world derives these values afresh. If they were not brought up to date
            // before the first writing, the second could differ from it although nothing was lost.
            update_unit_stats(u);
        }
        recompute_sight();
        // Two group commands: a custom one with a priority, and a freed slot that keeps its id.
        init_mc_pool();
        // The slot of a group command is its id modulo 256. After the pool has been set up the
        // first command lands in slot 0, where the test looks for it.
        const int32_t custom = alloc_mc();
        mc_pool[static_cast<size_t>(custom % 256)].id = custom;
        mc_pool[static_cast<size_t>(custom % 256)].kind = mc_kind_custom;
        mc_pool[static_cast<size_t>(custom % 256)].priority = 7;
        // 259 modulo 256 is 3, so the id fits the slot it stands in. The kind stays 0, which marks
        // the slot as free, and a high-water mark of 4 takes in slots 0 to 3, this one included.
        mc_pool[3].id = 259;
        mc_high_water = 4;
        tsavedsample a{{1, 2, 3, 4, 5, 6, 7, 8, 9}, true, {{1, 2}, {3, 4}}};
        tsavedsample b{{9, 9, 9, 9, 9, 9, 9, 9, 9}, false, {}};
        // Covers a sample with events, a run of three equal ones and an empty one. The writer
        // shortens runs, so the three go out as one line and a copy count of 2, and reading must
        // give five samples again.
        owners.samples[1] = {a, b, b, b, tsavedsample{}};
    }

    int32_t saved_sides_max_;
};

// write -> read -> write gives the same bytes in both forms, and each form reads into a world
// that writes the same files.
TEST_F(WorldStateUnitsTest, UnitsAndEffectsRoundTrip) {
    TempDir dir(true);
    FakeOwners owners;
    std::string first_text, first_binary;
    {
        // The world lives only in this block. By the time the saves are read its units are gone,
        // so nothing found later can be left over from it.
        TestWorld w(20, 16);
        fill_units(w, owners);
        first_text = write_both(dir, "a", first_binary);
    }
    EXPECT_NE(first_text.find("NEW_UNITS"), std::string::npos);
    for (bool read_binary : {false, true}) {
        SCOPED_TRACE(read_binary ? "read binary" : "read text");
        // The small world only sets up the surroundings; free_world then removes its map and
        // units, so that the size and contents come from the save alone.
        TestWorld w(1, 1);
        // The chassis table needs the same change here as in fill_units, and before the read,
        // because units 6 to 8 are built while reading.
        def_vehicles.chassis[20].vehicle_type = vehicle_type_behemoth;
        free_world();
        // The keys are addresses of units that no longer exist, and a new unit might get one of
        // them. The other lists are left filled on purpose useful to the test: the hits must
        // number two afterwards, and would be four if the clear hook were never called.
        owners.drawing.clear();
        {
            // The scope ends before write_both starts, which sets the form itself and leaves it as
            // text.
            Mode mode(read_binary);
            read_world_state("a\\", read_binary ? "map.bin" : "map.txt");
        }
        for (const std::u16string& r : owners.refused) ADD_FAILURE() << platform::wide_to_ansi(r);
        pjednotka hero = unit_by_id(1);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->ident, "HERO");
        EXPECT_EQ(hero->name, "Ada");
        EXPECT_EQ(hero->experience[3], 30000);
        EXPECT_EQ(hero->speaker, 'K');
        EXPECT_EQ(hero->limits[4], 8);
        EXPECT_EQ(hex_rows[3][col(3, 3)].occupant, hero) << "people enter the map after the file";
        EXPECT_EQ(hero->unsuitable[3], 12);
        EXPECT_EQ(unit_grid_mismatch(), "") << "the grid holds the sides and preset priorities read";
        ASSERT_NE(hero->tasks, nullptr);
        ASSERT_NE(hero->tasks->next, nullptr);
        EXPECT_EQ(hero->tasks->next->target, unit_by_id(3));
        EXPECT_EQ(hero->tasks->next->param1, 8);
        EXPECT_EQ(hero->tasks->next->cycle, 1);
        pjednotka walker = unit_by_id(2);
        EXPECT_EQ(hex_rows[3][col(3, 9)].occupant, walker) << "a unit in transit holds its target hex";
        EXPECT_EQ(hex_rows[3][col(3, 8)].occupant, walker);
        ASSERT_NE(walker->serve_for, nullptr);
        // Compares the pointers, not the contents: both units must share one request, or the
        // holder count checked next would describe a copy.
        EXPECT_EQ(walker->serve_for, hero->request);
        EXPECT_EQ(hero->request->holders, 1);
        pjednotka car = unit_by_id(3);
        EXPECT_EQ(car->driver, unit_by_id(4));
        EXPECT_EQ(car->cargo[0], 40) << "the cargo total is the sum of the slots";
        EXPECT_EQ(unit_by_id(5)->remote_driver, hero);
        pjednotka behemoth = unit_by_id(6);
        EXPECT_EQ(behemoth->parts[2], unit_by_id(8));
        EXPECT_EQ(unit_by_id(8)->parts[1], behemoth);
        pjednotka factory = unit_by_id(9);
        // Occupants are stored from index 1, so a count of 1 means that occupants[1] is filled.
        EXPECT_EQ(factory->occupant_count, 1);
        EXPECT_EQ(factory->occupants[1], unit_by_id(10));
        EXPECT_EQ(unit_by_id(10)->serve_for->owner, nullptr);
        EXPECT_EQ(unit_by_id(11)->depot_materials, (std::array<uint8_t, 4>{0, 1, 1, 0}));
        ASSERT_NE(unlisted_units, nullptr);
        EXPECT_EQ(unlisted_units->unit->arrival_tick, 800);  // the unlisted list keeps its order
        EXPECT_EQ(unlisted_units->next->unit->crate_dx, 3);
        ASSERT_NE(hero->tasks->next->next, nullptr);
        EXPECT_EQ(hero->tasks->next->next->target, unlisted_units->unit)
            << "a reference names its own unlisted unit, not another of the same id";
        ASSERT_EQ(owners.hits.size(), 2u);
        EXPECT_EQ(owners.hits[0].attacker, car) << "hits keep their order and their attacker";
        ASSERT_TRUE(mc_exists(mc_pool[0].id));
        EXPECT_EQ(mc_pool[0].kind, mc_kind_custom);
        EXPECT_EQ(mc_pool[0].priority, 7);
        EXPECT_EQ(mc_pool[3].id, 259);
        EXPECT_EQ(mc_pool[3].kind, 0);
        EXPECT_EQ(owners.samples[1].size(), 5u);
        ASSERT_EQ(owners.fog.size(), 2u);
        ASSERT_NE(owners.fog[0].building, nullptr);
        EXPECT_EQ(owners.fog[0].building->hp, 700);
        std::string text, binary;
        // The results go to folders of their own. Folder a must stay as it is, because the second
        // pass still reads from it.
        text = write_both(dir, read_binary ? "c" : "b", binary);
        // Comparing inside EXPECT_TRUE keeps the two whole saves out of the failure message, which
        // then gives just the place of the first difference.
        EXPECT_TRUE(binary == first_binary) << "the binary forms differ from byte " << first_difference(binary, first_binary);
        EXPECT_TRUE(text == first_text) << "the text forms differ from line " << first_difference_line(text, first_text);
    }
}


// A laboratory's extension parts through the file: the two types are the building's PARAMS,
// and the reader's creation sets the extension flag, the part hexes and facings again, so a
// save read back writes the same file. A file whose PARAMS name no type (as a builder's
// laboratory was saved before) still loads, its parts the basic laboratory.
TEST_F(WorldStateUnitsTest, LaboratoryPartsThroughTheFile) {
    using test::test_btype;
    TempDir dir(true);
    std::string first_text, first_binary;
    // A bare object that carries the expected values out of the block, since the laboratory itself
    // is destroyed together with its world.
    tclovek made;
    {
        TestWorld w(20, 16);
        tbuildingcreate r;
        r.head.x = col(8, 8);
        r.head.y = 8;
        r.head.dir = 2;
        r.head.side = r.head.nation = 1;
        r.head.hp = 1000;
        r.head.place = 1;
        r.btype = test_btype(b_lab_half);
        r.level = 1;
        r.kind1 = test_btype(b_lab_opto);
        // 255 stands for no type. Creation turns it into the basic laboratory, which is why the
        // second part is expected as b_lab_basic below and why PARAMS holds that type and not 255.
        r.kind2 = 255;
        const pjednotka lab = create_building(r);
        ASSERT_NE(lab, nullptr);
        made.extension_kinds = lab->extension_kinds;
        made.params = lab->params;
        made.part_dirs = lab->part_dirs;
        // What a read gives: the derived values.
        update_unit_stats(lab);
        first_text = write_both(dir, "a", first_binary);
    }
    EXPECT_EQ(made.extension_kinds[2], test_btype(b_lab_basic));
    const std::string params = "PARAMS " + std::to_string(test_btype(b_lab_opto)) + " " + std::to_string(test_btype(b_lab_basic));
    const size_t at = first_text.find(params);
    ASSERT_NE(at, std::string::npos) << first_text;
    std::string old_text = first_text;
    // Makes the older kind of save by editing the text of the new one. The replacement need not
    // have the same length, as the text is read word by word.
    old_text.replace(at, params.size(), "PARAMS 255 255");
    std::filesystem::create_directories(dir.path() / "old");
    platform::write_file_atomic(dir.path() / "old" / "map.txt", old_text);
    for (const char* folder : {"a", "old"}) {
        for (bool read_binary : {false, true}) {
            // Only the text form was written to the folder old, so there is no binary save to read
            // there.
            if (read_binary && std::string(folder) == "old") continue;
            SCOPED_TRACE(std::string(folder) + (read_binary ? " binary" : " text"));
            TestWorld w(1, 1);
            free_world();
            {
                Mode mode(read_binary);
                read_world_state(std::string(folder) + "\\", read_binary ? "map.bin" : "map.txt");
            }
            pjednotka lab = unit_by_id(1);
            ASSERT_NE(lab, nullptr);
            EXPECT_EQ(lab->extension_flag, 1);
            // Checked for both folders: these values come from the creation of the building and
            // not from the types named in the save, so they must be right even with 255 in both
            // places.
            EXPECT_EQ(lab->params, made.params);
            EXPECT_EQ(lab->part_dirs, made.part_dirs);
            // With no types given both parts become basic laboratories. The first part was
            // b_lab_opto, so this world differs from the original and the byte comparison below is
            // skipped.
            if (std::string(folder) == "old") {
                EXPECT_EQ(lab->extension_kinds[1], test_btype(b_lab_basic));
                EXPECT_EQ(lab->extension_kinds[2], test_btype(b_lab_basic));
                continue;
            }
            EXPECT_EQ(lab->extension_kinds, made.extension_kinds);
            std::string binary;
            const std::string text = write_both(dir, read_binary ? "c" : "b", binary);
            EXPECT_TRUE(binary == first_binary) << "from byte " << first_difference(binary, first_binary);
            EXPECT_TRUE(text == first_text) << "from line " << first_difference_line(text, first_text);
        }
    }
}

// The longest task list a unit can get (through copies onto itself, as AddCopyTasks(u, u) makes
// them) is written and read back the same in both forms.
TEST_F(WorldStateUnitsTest, FullTaskListsRoundTrip) {
    TempDir dir(true);
    FakeOwners owners;
    std::string first_text, first_binary;
    {
        TestWorld w(20, 16);
        pjednotka a = w.person(col(3, 3), 3, 1);
        pjednotka b = w.person(col(3, 6), 3, 1);
        // Gives three differing tasks. The middle one, for i = 1, has letter A, x 2, y 2, a
        // target, param1 7, param2 -1 and cycle 1; the other two have no target. Zero, positive
        // and negative parameters are therefore all repeated through the copies.
        for (int32_t i = 0; i < 3; ++i) {
            ttasknode* t = append_task(a, 1);
            t->letter = static_cast<uint8_t>("MAa"[i]);
            t->x = i + 1;
            t->y = 2 * i;
            t->target = i == 1 ? b : nullptr;
            t->param1 = 7 * i;
            t->param2 = -i;
            t->cycle = static_cast<uint8_t>(i % 2);
        }
        // Each successful call lengthens the list by copying it onto itself, and the loop ends
        // when copy_tasks returns false. The count checked next shows that it stopped exactly at
        // the limit and not before.
        while (copy_tasks(a, a, false)) {
        }
        ASSERT_EQ(task_count(a, INT32_MAX), unit_task_max);
        // The second person has no tasks yet and takes over the full list, including tasks that
        // target that same person, so its list refers to its own unit.
        copy_tasks(a, b, true);
        // What a read gives: the units' derived values and their sight.
        for (pjednotka u : {a, b}) {
            // Fixed face seeds, 1001 and 1002, for the same reason as in fill_units: the values
            // must be known before the first writing.
            u->face_seed = 1000 + u->id;
            update_unit_stats(u);
        }
        recompute_sight();
        first_text = write_both(dir, "a", first_binary);
    }
    for (bool read_binary : {false, true}) {
        SCOPED_TRACE(read_binary ? "read binary" : "read text");
        TestWorld w(1, 1);
        free_world();
        {
            Mode mode(read_binary);
            read_world_state("a\\", read_binary ? "map.bin" : "map.txt");
        }
        for (const std::u16string& r : owners.refused) ADD_FAILURE() << platform::wide_to_ansi(r);
        ASSERT_NE(unit_by_id(1), nullptr);
        EXPECT_EQ(task_count(unit_by_id(1), INT32_MAX), unit_task_max);
        EXPECT_EQ(task_count(unit_by_id(2), INT32_MAX), unit_task_max);
        std::string text, binary;
        text = write_both(dir, read_binary ? "c" : "b", binary);
        EXPECT_TRUE(binary == first_binary) << "the binary forms differ from byte " << first_difference(binary, first_binary);
        EXPECT_TRUE(text == first_text) << "the text forms differ from line " << first_difference_line(text, first_text);
    }
}

// The shortest start a text save needs, giving only the map size. The default of 10 by 8 has room
// for the positions used in the tests, while the damaged MOVE to 99 99 lies outside it.
std::string map_head(int32_t w = 10, int32_t h = 8) {
    return "MAIN_DEFINITIONS SIZE " + std::to_string(w) + " " + std::to_string(h) + " END_OF_MAIN_DEFINITIONS\n";
}
// The three definitions stand on different hexes, 2 2, 5 5 and 6 2, so they can be used together
// without one taking the place of another.
const std::string person_def = "DEFINITION POS 2 2 0 SIDE 1 HUMAN CLASS 1 END_OF_DEFINITION";
const std::string vehicle_def = "DEFINITION POS 5 5 0 SIDE 1 VEHICLE CHASSIS 3 COMBINATION 1 1 0 END_OF_DEFINITION";
const std::string building_def = "DEFINITION POS 6 2 0 SIDE 1 HP 1000 BUILDING TYPE 1 LEVEL 1 END_OF_DEFINITION";

// Parses a save given as a string. When the parser throws, the error goes on to the caller, but
// the Mode still calls load_close on the way out.
void read_text(const std::string& text) {
    Mode mode(false);
    read_world_state_data("", text);
}

// The cases named for the units: crate lifetimes with and without the placement check, a new
// mission's relative times, the OTHER entry, an empty cargo, and a unit the checks refuse.
TEST_F(WorldStateUnitsTest, UnitReadingRules) {
    FakeOwners owners;
    const struct {
        const char* what;
        std::string units;
        bool new_mission;
        int32_t crates;
        int32_t arrival;  // of the last crate read
    } cases[] = {
        {"no lifetime", "UNIT -1 CRATE DEFINITION POS 3 3 0 CRATE SIZE 5 -1 END_OF_DEFINITION GAME_STATE END_OF_GAME_STATE", false, 1, -1},
        {"lifetime counted from the saved tick",
         "UNIT -1 CRATE DEFINITION POS 3 3 0 CRATE SIZE 5 30 END_OF_DEFINITION GAME_STATE END_OF_GAME_STATE", false, 1, 530},
        {"lifetime of a new mission",
         "UNIT -1 CRATE DEFINITION POS 3 3 0 CRATE SIZE 5 30 END_OF_DEFINITION GAME_STATE END_OF_GAME_STATE", true, 1, 30},
        {"60 skips the check on a taken hex",
         "UNIT -1 CRATE DEFINITION POS 3 3 0 CRATE SIZE 5 -1 END_OF_DEFINITION GAME_STATE END_OF_GAME_STATE "
         "UNIT -2 CRATE DEFINITION POS 3 3 0 CRATE SIZE 5 60 END_OF_DEFINITION GAME_STATE END_OF_GAME_STATE", false, 2, 560},
        {"59 is checked and refused",
         "UNIT -1 CRATE DEFINITION POS 3 3 0 CRATE SIZE 5 -1 END_OF_DEFINITION GAME_STATE END_OF_GAME_STATE "
         "UNIT -2 CRATE DEFINITION POS 3 3 0 CRATE SIZE 5 59 END_OF_DEFINITION GAME_STATE POOL 3 END_OF_GAME_STATE", false, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w(1, 1);
        free_world();
        owners.refused.clear();
        world_state_new_mission = c.new_mission;
        // The saved tick is 500, so a lifetime of 30 ends at 530 and one of 60 at 560. In a new
        // mission the tick is not added and 30 stays 30, while -1 means no lifetime and is kept as
        // it is.
        read_text(map_head() + "MAIN_DEFINITIONS TICK 500 END_OF_MAIN_DEFINITIONS NEW_UNITS " + c.units + " END_OF_NEW_UNITS");
        int32_t crates = 0;
        pjednotka last = nullptr;
        // The reader keeps the order of the save, so the crate read last stands at the end of the
        // list and is the one left in last when the walk is over.
        for (tunlistednode* n = unlisted_units; n; n = n->next, ++crates) last = n->unit;
        EXPECT_EQ(crates, c.crates);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->arrival_tick, c.arrival);
        // The comparison turns into 1 or 0: one refusal is expected only where the text names a
        // second crate and a single one remains, as with the lifetime of 59.
        EXPECT_EQ(owners.refused.size(), static_cast<size_t>(c.crates == 1 && c.units.find("UNIT -2") != std::string::npos));
    }

    TestWorld w(1, 1);
    free_world();
    owners.refused.clear();
    // The second unit is refused for its class, yet its state with a nested task list still
    // follows. The reader has to skip to the end of that state, or the vehicle after it would not
    // be found.
    read_text(map_head() + "NEW_UNITS UNIT 1 HUMAN " + person_def +
              " GAME_STATE HUMAN OTHER 2 5 T END_OF_GAME_STATE"
              " UNIT 2 HUMAN DEFINITION POS 4 4 0 HUMAN CLASS 99 END_OF_DEFINITION GAME_STATE ACTION 1 T 1 1"
              " TASKS TASK M 1 1 1 END_OF_TASKS END_OF_GAME_STATE"
              " UNIT 3 VEHICLE " + vehicle_def + " GAME_STATE END_OF_GAME_STATE END_OF_NEW_UNITS");
    pjednotka p = unit_by_id(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->other_value, 5);
    EXPECT_EQ(p->other_flag, 1);
    // OTHER 2 brings a value and a flag only, so the third field keeps its zero.
    EXPECT_EQ(p->other_third, 0);
    EXPECT_EQ(p->speaker, '@');
    EXPECT_EQ(unit_by_id(2), nullptr);
    ASSERT_EQ(owners.refused.size(), 1u);
    EXPECT_EQ(owners.refused[0], u"Load error! Unit 2: Class definition error: class=99");
    ASSERT_NE(unit_by_id(3), nullptr) << "the refused unit's state is passed over";
    EXPECT_EQ(unit_by_id(3)->cargo[0], 0);
}

// The pending hits are saved from the hit list itself and come back in the order they land in,
// with their attackers.
TEST_F(WorldStateUnitsTest, PendingHitsKeepTheirOrder) {
    TempDir dir(true);
    // A copy of a hit that can be compared across worlds. The pointer to the attacker differs
    // after a read, so the view takes its id and whether it was set.
    struct thitview {
        int32_t due, kind, x, y, direction, id, side;
        tdamage damage;
        bool attacked;
        bool operator==(const thitview&) const = default;
    };
    const auto hit_list = [] {
        std::vector<thitview> v;
        for_each_pending_hit([&](const thit& h) {
            v.push_back({h.due, h.kind, h.x, h.y, h.direction, h.attacker_id, h.attacker_side, h.damage, h.attacker != nullptr});
        });
        return v;
    };
    std::vector<thitview> before;
    {
        TestWorld w(10, 8);
        pjednotka shooter = w.person(col(2, 2), 2, 1);
        // The hits differ in due value, kind and damage, and the middle one has no attacker. The
        // expected order is whatever queue_hit makes of them, taken from the list and not written
        // out here.
        queue_hit(703, 10, shooter, tdamage{0, 50, 20, 10}, 4, 4, 6);
        queue_hit(705, 2, nullptr, tdamage{0, 1, 2, 3}, 5, 5, 3);
        queue_hit(3, 24, shooter, tdamage{}, 6, 6, 100);
        before = hit_list();
        ASSERT_EQ(before.size(), 3u);
        Mode mode(false);
        write_world_state("", "map.txt");
    }
    // The hits outlive the block and still point at the destroyed shooter. Emptying the list also
    // makes sure that what is compared below came from the save.
    free_pending_hits();
    TestWorld w(1, 1);
    free_world();
    {
        Mode mode(false);
        read_world_state("", "map.txt");
    }
    EXPECT_EQ(hit_list(), before);
    ASSERT_NE(pending_hits, nullptr);
    EXPECT_EQ(pending_hits->attacker, unit_by_id(1));
    // The fixture's destructor does not empty this list, so it is done here while the units it
    // points at still exist.
    free_pending_hits();
}

// Nothing is destroyed while a world is read: an unplaced building over a standing vehicle leaves
// it be (the vehicle's reference to the building is resolved into a living unit), and a placed
// building on a held hex is refused as a unit.
TEST_F(WorldStateUnitsTest, NothingIsDestroyedWhileAWorldIsRead) {
    const struct {
        const char* what;
        const char* placement;
        bool building_kept;
    } cases[] = {
        {"unplaced", "UNPLACED POS 5 5 0", true},
        {"placed", "POS 5 5 0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeOwners owners;
        TestWorld w(1, 1);
        free_world();
        // The vehicle names unit 2 before that unit has been read, so the reference can only be
        // resolved later. Both units lie on hex 5 5, which puts the building on a held hex in each
        // of the cases.
        read_text(map_head() + "NEW_UNITS UNIT 1 VEHICLE " + vehicle_def +
                  " GAME_STATE ACTION_PARAMS2 2 END_OF_GAME_STATE"
                  " UNIT 2 BUILDING DEFINITION " + c.placement +
                  " SIDE 1 HP 1000 BUILDING TYPE 1 LEVEL 1 END_OF_DEFINITION GAME_STATE END_OF_GAME_STATE END_OF_NEW_UNITS");
        pjednotka car = unit_by_id(1);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(hex_rows[5][5].occupant, car);
        EXPECT_EQ(unit_by_id(2) != nullptr, c.building_kept);
        // Covers both outcomes: the building when it was kept, and null when it was refused, since
        // unit_by_id then gives null as well.
        EXPECT_EQ(car->action_ref, unit_by_id(2));
        EXPECT_EQ(owners.refused.size(), c.building_kept ? 0u : 1u);
    }
}

// Sight areas come back in reversed order; the older AREA form has no flag.
TEST_F(WorldStateUnitsTest, SightAreasAreReversed) {
    TestWorld w(1, 1);
    free_world();
    // The values are side, x, y, range and duration. The last area is expected at index 0 and the
    // first, with x 2 and duration 40, at index 2. The side -1 is kept as 255 in an unsigned byte.
    read_text(map_head() + "SEE_AREA AREA 1 2 2 3 40 AREA 2 3 3 3 0 AREA -1 4 4 3 9 END_OF_SEE_AREA");
    ASSERT_EQ(sight_sources.size(), 3u);
    EXPECT_EQ(sight_sources[0].x, 4);
    EXPECT_EQ(sight_sources[0].side, 0xFF);
    EXPECT_EQ(sight_sources[2].x, 2);
    EXPECT_EQ(sight_sources[2].duration, 40);
    EXPECT_GT(hex_sight_count(2, 2, 1), 0) << "the sources are applied once the world is built";
}

// The ground spots go through the file with the table itself behind the crater list: written in
// slot order, read back with their serials, frames and fog states, the counter following the
// serials; entries the table refuses are dropped and the rest of the file reads on.
TEST_F(WorldStateUnitsTest, GroundSpotsThroughTheFile) {
    TempDir dir(true);
    std::string text;
    int32_t x1 = 0, x2 = 0;  // the hexes (x1, 2) and (x2, 3)
    {
        TestWorld w(10, 8);
        x1 = col(2, 1);
        x2 = col(3, 2);
        for_each_map_hex([](thex& h) { h.fog = fog_open; });
        // The first value is the serial and the next two are the hex. The serials 5 and 9 leave a
        // gap, so the test can tell that they are restored and not numbered anew.
        ASSERT_TRUE(restore_ground_spot({5, x1, 2, 3, 1, 4, 0}));
        ASSERT_TRUE(restore_ground_spot({9, x2, 3, 6, 2, 2, 2}));
        Mode mode(false);
        write_world_state("", "map.txt");
        text = platform::read_file(dir.path() / "map.txt").value_or("");
    }
    EXPECT_EQ(first_ground_spot(), nullptr) << "free_world empties the table";
    const std::string expected_entries = "PARAMS 5 " + std::to_string(x1) + " 2 3 1 4 0";
    EXPECT_NE(text.find(expected_entries), std::string::npos) << text;
    for (bool hostile : {false, true}) {
        SCOPED_TRACE(hostile ? "with hostile entries" : "as written");
        TestWorld w(1, 1);
        free_world();
        std::string input = text;
        if (hostile) {
            // The additions go in just before the end of the section, after the two good entries,
            // so a reader that gave up at a refused one would still have to get past them to the
            // rest.
            const size_t at = input.find("END_OF_CRATERS_NEW");
            ASSERT_NE(at, std::string::npos);
            // Each entry has one value out of bounds and is otherwise like a good one: x is -4 in
            // entry 50, the fourth value 9 in 51, the fifth 7 in 52, the sixth 0 in 53, the last 5
            // in 54, and the final entry has the serial -7.
            input.insert(at, "PARAMS 50 -4 2 3 1 4 0 PARAMS 51 3 2 9 1 4 0 PARAMS 52 3 2 3 7 4 0 "
                             "PARAMS 53 3 2 3 1 0 0 PARAMS 54 3 2 3 1 4 5 PARAMS -7 3 2 3 1 4 0 ");
        }
        Mode mode(false);
        read_world_state_data("", input);
        std::vector<tgroundspotvalues> read;
        for (const tgroundspot* s = first_ground_spot(); s; s = next_ground_spot(s)) read.push_back(ground_spot_values(*s));
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0], (tgroundspotvalues{5, x1, 2, 3, 1, 4, 0}));
        EXPECT_EQ(read[1], (tgroundspotvalues{9, x2, 3, 6, 2, 2, 2}));
        // One more than the highest serial kept, 9. The refused entries with serials from 50 to 54
        // must not push the counter up.
        EXPECT_EQ(ground_spot_counter, 10);
        EXPECT_EQ(hex_rows[2][x1].spot_count, 1);
    }
}

// The writer's forms: runs of equal samples, an empty group-command pool, and the older sections
// the reader still takes.
TEST_F(WorldStateUnitsTest, SectionForms) {
    TempDir dir(true);
    std::string text;
    {
        FakeOwners owners;
        TestWorld w(6, 4);
        owners.samples[0] = {tsavedsample{{1, 0, 0, 0, 0, 0, 0, 0, 0}, false, {}}};
        // Ten equal samples after a different one. The writer puts out the first of them as a line
        // and the other nine as COPY 9, which is the text expected below.
        for (int i = 0; i < 10; ++i) owners.samples[0].push_back(tsavedsample{{2, 2, 0, 0, 0, 0, 0, 0, 0}, false, {}});
        init_mc_pool();
        Mode mode(false);
        write_world_state("", "map.txt");
        text = platform::read_file(dir.path() / "map.txt").value_or("");
        // The expected strings have plain line feeds, so carriage returns are removed before
        // comparing.
        std::erase(text, '\r');
    }
    // Returns a section from its name up to its end word, without the end word. An empty pool
    // therefore gives just the name and a line end.
    const auto section = [&](const std::string& name) {
        const size_t a = text.find(name + "\n");
        const size_t b = text.find("END_OF_" + name, a);
        EXPECT_NE(a, std::string::npos) << name;
        return text.substr(a, b - a);
    };
    EXPECT_EQ(section("MC_COMMANDS"), "MC_COMMANDS\n");
    const std::string debriefing = section("DEBRIEFING");
    EXPECT_NE(debriefing.find("SIDE 0 10\n    LINE 1 0 0 0 0 0 0 0 0 0\n    LINE 2 2 0 0 0 0 0 0 0 0\n    COPY 9\n"),
              std::string::npos)
        << debriefing;

    FakeOwners owners;
    TestWorld w(1, 1);
    free_world();
    // Side 1 uses the older width of 14 and must leave no samples. For side 2, LINES gives one
    // sample, COPY 2 repeats it twice and LINE adds another, 1 + 2 + 1 = 4. In that line nine
    // values are followed by the event count 1 and the pair 7 8.
    read_text(map_head() + "CRATERS PARAMS 1 2 3 4 PARAMS 5 6 7 8 END_OF_CRATERS "
                           "DEBRIEFING SIDE 1 14 LINE 1 2 3 4 5 6 7 8 9 10 11 12 13 14 LINES COPY 3 "
                           "SIDE 2 10 LINES COPY 2 LINE 1 2 3 4 5 6 7 8 9 1 7 8 END_OF_DEBRIEFING");
    EXPECT_TRUE(owners.craters.empty());
    EXPECT_TRUE(owners.samples[1].empty()) << "older samples are read and dropped";
    ASSERT_EQ(owners.samples[2].size(), 4u);
    EXPECT_EQ(owners.samples[2][3].events, (std::vector<std::pair<uint8_t, uint8_t>>{{7, 8}}));
}

// Damaged unit and effect sections: a clear error and a cleared world.
TEST_F(WorldStateUnitsTest, DamagedSectionsFailCleanly) {
    // These prefixes stop just inside the state of a valid unit, so a case only has to add the
    // damaged words and the error can't come from the definition.
    const std::string person = "NEW_UNITS UNIT 1 HUMAN " + person_def + " GAME_STATE ";
    const std::string vehicle = "NEW_UNITS UNIT 1 VEHICLE " + vehicle_def + " GAME_STATE ";
    const std::string building = "NEW_UNITS UNIT 1 BUILDING " + building_def + " GAME_STATE ";
    std::string many_missiles = "MISSILES ";
    for (int i = 0; i < 301; ++i) many_missiles += "ONE_MISSILE END_OF_ONE_MISSILE ";
    std::string many_fog = "FOGOBJ ";
    // One more than the limit of 1000 named in the error, and likewise 101 laser beams against a
    // limit of 100.
    for (int i = 0; i < 1001; ++i) many_fog += "FOG_CRATE END_OF_FOG_CRATE ";
    std::string many_lasers = "LASER_EFECTS ";
    for (int i = 0; i < 101; ++i) many_lasers += "PARAMS 1 2 3 4 5 6 7 8 9 10 ";
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"NEW_UNITS UNIT 2001 HUMAN", "out of range"},
        {"NEW_UNITS UNIT 0 HUMAN", "out of range"},
        {"NEW_UNITS UNIT 1 HUMAN GAME_STATE", "DEFINITION"},
        {"NEW_UNITS UNIT 1 HUMAN " + person_def + " ACTION", "GAME_STATE"},
        {"NEW_UNITS UNIT 1 HUMAN DEFINITION SIDE 9", "out of range"},
        {"NEW_UNITS UNIT 1 HUMAN DEFINITION NOT_A_WORD", "Unknown keyword found"},
        {"NEW_UNITS UNIT 1 HUMAN DEFINITION HEXES", "Unexpected keyword"},
        // A person without a sex is refused by the check (not thrown out of the creator); the
        // cut section then ends where the unit's state should follow.
        {"NEW_UNITS UNIT 1 HUMAN DEFINITION POS 2 2 0 NATION 1 HUMAN CLASS 1 END_OF_DEFINITION", "Keyword 'GAME_STATE' expected"},
        {person + "HIT 4 1 1 1", "Load hits error."},
        {person + "CRATERS 3 1 1", "Load crate(rs) error."},
        {person + "OTHER 5 1 T 1 1 1", "Load \"other\" error."},
        {person + "INSIDE 2001", "out of range"},
        // A place in the list of unlisted units that the file does not hold.
        {person + "TRANSPORT -32769 END_OF_GAME_STATE END_OF_NEW_UNITS", "names unlisted unit 0 of 0"},
        {person + "TRANSPORT 2001 END_OF_GAME_STATE END_OF_NEW_UNITS", "out of range"},
        {person + "TASKS PARAMS 1 1", "before TASK"},
        {person + "MOVE 99 99 0 0 T", "outside the map"},
        {person + "END_OF_GAME_STATE UNIT 2", "cut short"},
        {vehicle + "OTHER 1 1", "Load \"other\" type error."},
        {vehicle + "SPECS 2 1 1", "Load behemoth weapon error."},
        {vehicle + "CARGO 5 10", "out of range"},
        {vehicle + "SMOKE_ELEMENTS 15", "out of range"},
        {vehicle + "SMOKE_ELEMENTS 1 3 4 100 100 1 1", "SMOKE_ELEMENTS picture 4 out of range"},
        {building + "DISMANTLE F 1 1", "Load dismantle error."},
        {building + "IS_INSIDE 33", "out of range"},
        {many_missiles, "No free projectile slot"},
        {many_fog, "More than 1000 fog objects"},
        {many_lasers, "More than 100 laser beams"},
        {"MC_COMMANDS IDENT 200 1", "names no slot"},
        {"MC_COMMANDS IDENT 5 11", "kind 11 unknown"},
        {"DEBRIEFING SIDE 0 12", "Load debriefing error."},
        {"DEBRIEFING LINE 1", "Load debriefing error."},
        {"DEBRIEFING SIDE 0 10 COPY 1", "COPY before a sample"},
        {"DEBRIEFING SIDE 0 10 COPY 32768", "out of range"},
        {"DEBRIEFING SIDE 0 10 LINE 1 2 3 4 5 6 7 8 9 256", "out of range"},
        {"FOGOBJ FOG_BUILDING DEFINITION POS 1 1 0 TYPE 1 END_OF_DEFINITION GAME_STATE END_OF_GAME_STATE END_OF_FOGOBJ",
         "END_OF_FOG_BUILDING"},
        {"COLDMEAT MEAT_DEF SIDE 9", "out of range"},
        {"ATTACKS ATTACK 1 1 2001", "out of range"},
        {"ATTACKS ATTACK 700 10 0 4 4 7 1 2 3 -1 -1 END_OF_ATTACKS", "ATTACK direction 7"},
        {"ATTACKS ATTACK 700 10 0 4 4000 6 1 2 3 -1 -1 END_OF_ATTACKS", "out of range"},
        {"SEE_AREA AREA 1 1 1 1001 1", "out of range"},
        // A second section would free what the first one's references point into.
        {"BASES BASE 1 UNIT 5 END_OF_BASES BASES END_OF_BASES", "Section BASES repeated"},
        {"ATTACKS ATTACK 700 10 0 4 4 6 1 2 3 -1 -1 END_OF_ATTACKS ATTACKS END_OF_ATTACKS", "Section ATTACKS repeated"},
        {"MISSION_OBJECTIVES_FULL 0 MISSION_OBJECTIVES_FULL 0", "Section MISSION_OBJECTIVES_FULL repeated"},
        // Bases: each with a pool; a building's base among those read.
        {"BASES POOL 1 BASE 1 END_OF_BASES", "Base 1 without a pool"},
        {"BASES POOL 1 BASE 1 POOL_NUM 0 END_OF_BASES", "Base 1 without a pool"},
        {"BASES BASE 2 END_OF_BASES", "Base 1 without a pool"},
        {"NEW_UNITS UNIT 1 BUILDING DEFINITION POS 6 2 0 SIDE 1 HP 1000 BUILDING TYPE 1 LEVEL 1 BASE 3 END_OF_DEFINITION "
         "GAME_STATE END_OF_GAME_STATE END_OF_NEW_UNITS",
         "names base 3, not among the bases read"},
        // The samples of a side are bounded, COPY included.
        {"DEBRIEFING SIDE 0 10 LINE 1 2 3 4 5 6 7 8 9 0 COPY 32767 COPY 32767 COPY 32767 COPY 32767", "debriefing samples"},
        // Pending hits hold what the game makes.
        {"ATTACKS ATTACK 5 21 0 4 4 6 8000 0 0 -1 -1 END_OF_ATTACKS", "radius 8000"},
        {"ATTACKS ATTACK 5 16 0 4 4 6 -1 0 0 -1 -1 END_OF_ATTACKS", "radius -1"},
        {"ATTACKS ATTACK -5 24 0 4 4 6 0 0 0 -1 -1 END_OF_ATTACKS", "counter -5"},
        {"ATTACKS ATTACK 100000 24 0 4 4 6 0 0 0 -1 -1 END_OF_ATTACKS", "counter 100000"},
        {"ATTACKS ATTACK -2147483648 21 0 4 4 6 1 0 0 -1 -1 END_OF_ATTACKS", "counter"},
        {"ATTACKS ATTACK 5 10 0 4 4 6 2000000000 0 0 -1 -1 END_OF_ATTACKS", "damage"},
        {"ATTACKS ATTACK 5 10 0 4 4 6 1 1 1 -1 9 END_OF_ATTACKS", "side 9"},
        {"ATTACKS ATTACK 5 10 0 4 4 6 1 1 1 2001 1 END_OF_ATTACKS", "attacker 2001"},
    };
    for (const auto& c : cases) {
        // Some of the texts repeat an entry hundreds of times, so the trace shows only the
        // beginning.
        SCOPED_TRACE(c.text.substr(0, 120));
        FakeOwners owners;
        TestWorld w(1, 1);
        free_world();
        // Added after free_world, so that there is a source left to lose: the check that none
        // remain would otherwise say nothing in cases without sight areas.
        add_sight_source(1, 0, 0, false, 5, 1);
        try {
            read_text(map_head() + c.text);
            ADD_FAILURE() << "no error";
        } catch (const ESaveStreamError& e) {
            // Looks for a part of the message, which leaves the rest of its wording open.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        // The map size at the head of each text is valid, so the failure comes after reading has
        // begun. Nothing of the half-read world may stay behind, and the loading flag must be off
        // again.
        EXPECT_EQ(map_geometry, nullptr);
        EXPECT_EQ(unit_by_id(1), nullptr);
        EXPECT_EQ(unlisted_units, nullptr);
        EXPECT_TRUE(sight_sources.empty());
        EXPECT_EQ(corpses, nullptr);
        EXPECT_FALSE(world_loading);
    }
}

}  // namespace
}  // namespace vnta
