// Traffic prices and the step costs of the search families on a small prepared map.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "path/step_costs.hpp"
#include "world/game_globals.hpp"
#include "world/move_costs.hpp"
#include "sim/terrain_data.hpp"
#include "support/test_world.hpp"
#include "world/def_environment.hpp"
#include "world/environment_objects.hpp"
#include "world/hex_geometry.hpp"
#include "world/map_geometry.hpp"

namespace vnta {
namespace {

// A four-state price table in 16-bit arithmetic: states 1 and 3 cost n, state 2 costs 3n, and
// state 4 is refused with -1 unless the group flag is set, when it costs 8n + 3000. Only the low
// 16 bits count: 0x12345 becomes 0x2345 = 9029, so state 2 gives 27087 and state 4 gives 75232 -
// 65536 = 9696. Likewise 3 * 30000 = 90000 wraps to 24464.
TEST(TrafficPrices, PlainFamilyIn16Bits) {
    struct Case {
        int32_t traffic, n;
        bool group;
        int32_t price;
    } cases[] = {
        {0, 7, false, 0},       {1, 7, false, 7},        {3, 7, false, 7},          {2, 7, false, 21},
        {4, 7, false, -1},      {4, 7, true, 3056},      {-1, 7, false, 0},         {1, 0x12345, false, 0x2345},
        {2, 0x12345, false, 27087}, {4, 0x12345, true, 9696}, {2, 30000, false, 24464},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plain_traffic_price(c.traffic, c.n, c.group), c.price) << c.traffic << " " << c.n << " " << c.group;
    }
}

// The same formulas without the 16-bit wrap, so 70000 stays whole and a grouped state 4 costs 8 *
// 70000 + 3000 = 563000. Traffic -1 means several units, priced from the counters, which are
// indexed by state.
TEST(TrafficPrices, OrientedFamiliesWithCounters) {
    const toccupantcounters none{};
    // Two units in state 1, one in state 2 and one in state 3: 10 * (2 + 3 * 1 + 1) = 60.
    const toccupantcounters several{0, 2, 1, 1, 0};
    // One unit in state 4 decides the whole price: -1 without the group flag, 8 * 10 + 3000 = 3080
    // with it. The state 1 unit adds nothing.
    const toccupantcounters with_busy{0, 1, 0, 0, 1};
    struct Case {
        int32_t traffic;
        const toccupantcounters* counters;
        int32_t n;
        bool group;
        int32_t price;
    } cases[] = {
        {0, &none, 70000, false, 0},        {1, &none, 70000, false, 70000},     {3, &none, 70000, false, 70000},
        {2, &none, 70000, false, 210000},   {4, &none, 70000, false, -1},        {4, &none, 70000, true, 563000},
        {-1, &several, 10, false, 60},      {-1, &with_busy, 10, false, -1},     {-1, &with_busy, 10, true, 3080},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(oriented_traffic_price(c.traffic, *c.counters, c.n, c.group), c.price) << c.traffic << " " << c.n;
    }
}

// Shared setup for the step cost tests. Map cells and the environment table are globals, so
// whatever a test puts there through the helpers has to be undone before the next test runs.
class StepCosts : public ::testing::Test {
protected:
    StepCosts() {
        prepare_map_terrain();
        saved_destroy_ = def_enviroments.elements[1].destroy;
        // Makes element 1, the one tree_ refers to through its set, destroyable, which the
        // crushing case needs. The old value is kept for the destructor.
        def_enviroments.elements[1].destroy = true;
        tree_.set = 1;
    }
    ~StepCosts() override {
        // Runs while others_ and tree_ still exist, so no cell is left pointing at a dead unit or
        // object. A hex listed twice is simply cleared twice. Only these three cell fields are
        // reset here.
        for (thexpos p : touched_) {
            hex_rows[p.y][p.x].occupant = nullptr;
            hex_rows[p.y][p.x].occupied_dirs = 0;
            hex_rows[p.y][p.x].env_object = nullptr;
        }
        def_enviroments.elements[1].destroy = saved_destroy_;
    }

    // A unit record standing on the hex (only the hex cell knows it).
    tclovek& stand(int32_t x, int32_t y, uint8_t state, uint8_t side = 2) {
        tclovek& u = others_.emplace_back();
        u.kind = kind_person;
        u.state = state;
        u.side = side;
        hex_rows[y][x].occupant = &u;
        touched_.push_back({x, y});
        return u;
    }
    // Bit d marks a unit across the edge in direction d. The call overwrites all the bits of the
    // cell instead of adding to them.
    void edge_bits(int32_t x, int32_t y, uint8_t bits) {
        hex_rows[y][x].occupied_dirs = bits;
        touched_.push_back({x, y});
    }
    // state_tick serves as the price n per blocking unit, so the default makes a unit in state 1
    // or 3 cost 10 and one in state 2 cost 30.
    static tclovek& vehicle(tclovek& v, uint8_t move_class, uint8_t size, int32_t nervousness = 10) {
        v.kind = kind_vehicle;
        v.move_class = move_class;
        v.footprint_kind = size;
        v.vehicle_type = vehicle_type_combined;
        v.state_tick = nervousness;
        v.side = 1;
        return v;
    }

    test::TestWorld world_;
    std::vector<tclovek> others_ = std::vector<tclovek>();
    std::vector<thexpos> touched_;
    tenvironment_object tree_;
    bool saved_destroy_ = false;

public:
    // Cells and returned references point straight into others_, so the vector must not
    // reallocate. A test may place at most 64 units before that stops holding.
    void SetUp() override { others_.reserve(64); }
};

// The hex passed in is the one being entered. Its ground costs 25 and the occupant's price is
// added: 25 + 10 = 35 for state 1, 25 + 30 = 55 for state 2, 25 + 3080 = 3105 for a grouped state
// 4. This family reports every refusal as 0, both off the map and for traffic priced -1.
TEST_F(StepCosts, PlainStepPricesTheOccupant) {
    tclovek searcher;
    searcher.kind = kind_person;
    searcher.side = 1;
    searcher.state_tick = 10;
    const tstepnotes plain{};
    const tstepnotes group{true, false};
    EXPECT_EQ(plain_step_cost(&searcher, 20, 20, 1, plain), 25);
    EXPECT_EQ(plain_step_cost(&searcher, -4, 20, 1, plain), 0);
    struct Case {
        uint8_t state;
        bool group;
        int32_t cost;
    } cases[] = {{1, false, 35}, {3, false, 35}, {2, false, 55}, {4, false, 0}, {4, true, 3105}, {0, false, 25}};
    for (const Case& c : cases) {
        tclovek& o = stand(20, 20, c.state);
        EXPECT_EQ(plain_step_cost(&searcher, 20, 20, 1, c.group ? group : plain), c.cost) << int{c.state};
        EXPECT_EQ(hex_traffic_plain(&searcher, 20, 20), c.state);
        (void)o;
    }
    // A hiding occupant is absent for another sight group only.
    tclovek& hiding = stand(20, 20, 4);
    hiding.action = 43;
    EXPECT_EQ(plain_step_cost(&searcher, 20, 20, 1, plain), 25);
    // Puts the occupant's side into the searcher's sight group, so the hiding unit is seen again
    // and its state 4 blocks. The value is set back by hand because the fixture does not restore
    // side_fog.
    side_fog[2] = 1;
    EXPECT_EQ(plain_step_cost(&searcher, 20, 20, 1, plain), 0);
    side_fog[2] = 2;
    // 16 bits: a very nervous unit's cost wraps around, and a wrap to 0 is impassable.
    stand(20, 20, 1);
    searcher.state_tick = 65530;
    // 65530 + 25 = 65555, which leaves 19 after taking off 65536; with 65511 the sum is exactly
    // 65536 and leaves 0. In the last case the price itself is cut to its low 16 bits, 10, before
    // the ground cost is added.
    EXPECT_EQ(plain_step_cost(&searcher, 20, 20, 1, plain), 19);
    searcher.state_tick = 65511;
    EXPECT_EQ(plain_step_cost(&searcher, 20, 20, 1, plain), 0);
    searcher.state_tick = 0x10000 + 10;
    EXPECT_EQ(plain_step_cost(&searcher, 20, 20, 1, plain), 35);
}

TEST_F(StepCosts, OrientedTrafficCountsSeveralUnits) {
    toccupantcounters counters{};
    EXPECT_EQ(hex_traffic_oriented(20, 20, counters), 0);
    // No occupant, one unit across an edge.
    edge_bits(20, 20, 1u << 0);
    stand(20, 19, 2);
    // A single unit is reported by its own state, wherever it stands; the counters matter only
    // when the result is traffic_several.
    EXPECT_EQ(hex_traffic_oriented(20, 20, counters), 2);
    // An occupant and two units across edges: several, counted by state.
    stand(20, 20, 1);
    edge_bits(20, 20, (1u << 0) | (1u << 2));
    stand(21, 21, 3);
    // Filled with 9 to show which slots are written: slots 1 to 4 are reset and recounted, slot 0
    // keeps its old value.
    counters = {9, 9, 9, 9, 9};
    EXPECT_EQ(hex_traffic_oriented(20, 20, counters), traffic_several);
    EXPECT_EQ(counters, (toccupantcounters{9, 1, 1, 1, 0}));
    // The occupant alone while the edge bits are clear.
    edge_bits(20, 20, 0);
    EXPECT_EQ(hex_traffic_oriented(20, 20, counters), 1);
    // A busy unit among several blocks; an edge bit without a unit counts nothing.
    hex_rows[20][20].occupant = nullptr;
    // Directions 1, 3, 4 and 5 lead to (21, 20), (20, 21), (19, 20) and (19, 19). Nobody stands on
    // (19, 20), and the state 0 unit on (20, 21) is not counted, so only states 3 and 4 appear in
    // the counters.
    edge_bits(20, 20, (1u << 1) | (1u << 3) | (1u << 4) | (1u << 5));
    stand(21, 20, 3);
    stand(20, 21, 0);
    stand(19, 19, 4);
    EXPECT_EQ(hex_traffic_oriented(20, 20, counters), traffic_several);
    EXPECT_EQ(counters, (toccupantcounters{9, 0, 0, 1, 1}));
    tclovek car;
    vehicle(car, move_wheeled, 3);
    // Moving from (19, 20) east into (20, 20).
    EXPECT_EQ(vehicle_step_cost(&car, 19, 20, 1, 1, tstepnotes{}), -1);
    EXPECT_EQ(vehicle_step_cost(&car, 19, 20, 1, 1, tstepnotes{true, false}), 25 + 3080);
    // With the state 4 unit changed to state 2, the counters hold one unit in state 3 and one in
    // state 2, and the step can be priced again: 25 + 40 = 65.
    hex_rows[19][19].occupant->state = 2;
    EXPECT_EQ(vehicle_step_cost(&car, 19, 20, 1, 1, tstepnotes{}), 25 + 10 * (1 + 3 * 1));
}

// Here the hex passed in is the one being left, unlike in the plain family. A result of 0 means
// the terrain or map edge forbids the move, while -1 means traffic does.
TEST_F(StepCosts, VehicleStepCosts) {
    tclovek car;
    vehicle(car, move_wheeled, 3);
    const tstepnotes notes{};
    EXPECT_EQ(vehicle_step_cost(&car, 20, 20, 1, 1, notes), 25);
    // Layer 6, used by searches without a facing, costs the same on open ground.
    EXPECT_EQ(vehicle_step_cost(&car, 20, 20, 6, 1, notes), 25);
    EXPECT_EQ(vehicle_step_cost(&car, -3, 20, 1, 1, notes), 0);
    stand(21, 20, 1);
    EXPECT_EQ(vehicle_step_cost(&car, 20, 20, 1, 1, notes), 35);
    hex_rows[20][21].occupant->state = 4;
    EXPECT_EQ(vehicle_step_cost(&car, 20, 20, 1, 1, notes), -1);
    EXPECT_EQ(vehicle_step_cost(&car, 20, 20, 1, 1, tstepnotes{true, false}), 25 + 3080);
    // The state 4 unit is still on the hex, yet the result turns from -1 to 0: impassable terrain
    // takes precedence over traffic.
    hex_rows[20][21].closed = 1;
    EXPECT_EQ(vehicle_step_cost(&car, 20, 20, 1, 1, notes), 0);
    hex_rows[20][21].closed = 0;
    // Beside a tree: blocked, unless the vehicle crushes (35 ahead, 50 turning).
    hex_rows[23][24].env_object = &tree_;
    touched_.push_back({24, 23});
    // Passability around the tree is computed again after placing it, so that the step costs take
    // it into account.
    compute_square_hex_passability(24, 23, 1);
    EXPECT_EQ(vehicle_step_cost(&car, 23, 24, 0, 0, notes), 0);
    EXPECT_EQ(vehicle_step_cost(&car, 23, 24, 0, 0, tstepnotes{false, true}), 35);
    EXPECT_EQ(vehicle_step_cost(&car, 23, 24, 0, 1, tstepnotes{false, true}), 50);
}

// The seven destinations are those of the centre hex and its six neighbours. The dearest terrain
// cost among them is charged, and the traffic on them is added to it.
TEST_F(StepCosts, BehemothTakesTheLargestOfSevenAndPaysItsFootprint) {
    tclovek walker;
    vehicle(walker, move_tracked, 3);
    walker.vehicle_type = vehicle_type_behemoth;
    const tstepnotes notes{};
    EXPECT_EQ(vehicle_step_cost(&walker, 20, 20, 1, 1, notes), 25);
    // Richer ground near one of the seven destinations: 100 * 5 / 16 rounds to 31.
    hex_rows[20][23].ground_type = 8;
    compute_all_hex_ground();
    // The centre's own move still costs 25, so the 31 below must come from another hex of the
    // footprint.
    EXPECT_EQ(walker_terrain_cost(&walker, 20, 20, move_tracked, 1), 25);
    EXPECT_EQ(vehicle_step_cost(&walker, 20, 20, 1, 1, notes), 31);
    // One impassable move among the seven stops it.
    hex_rows[19][21].closed = 1;
    EXPECT_EQ(vehicle_step_cost(&walker, 20, 20, 1, 1, notes), 0);
    hex_rows[19][21].closed = 0;
    // Traffic on the destination's footprint, not beyond it.
    stand(22, 21, 1);
    // 31 for the ground plus 10 for the state 1 unit on (22, 21), a neighbour of the destination
    // (21, 20). The state 4 unit placed next on (23, 22) is outside the footprint and changes
    // nothing.
    EXPECT_EQ(vehicle_step_cost(&walker, 20, 20, 1, 1, notes), 41);
    stand(23, 22, 4);
    EXPECT_EQ(vehicle_step_cost(&walker, 20, 20, 1, 1, notes), 41);
    hex_rows[21][22].occupant->state = 4;
    EXPECT_EQ(vehicle_step_cost(&walker, 20, 20, 1, 1, notes), -1);
}

// Backing up averages two moves, the vehicle's own hex and the hex behind it each going one step
// back. Richer ground affects just the rear one, giving (31 + 25) / 2 = 28. As with single steps,
// traffic gives -1 and a closed hex gives 0 even while that traffic is present.
TEST_F(StepCosts, LongVehicleReverse) {
    tclovek truck;
    vehicle(truck, move_wheeled, 4);
    const tstepnotes notes{};
    // Facing 1 at (20, 20): the hex behind is (19, 20); straight back is direction 4.
    EXPECT_EQ(long_vehicle_reverse_cost(&truck, 20, 20, 5, 4, 1, notes), 25);
    hex_rows[20][17].ground_type = 8;  // (18, 20), r1's destination, gets ground factor 5
    compute_all_hex_ground();
    EXPECT_EQ(long_vehicle_reverse_cost(&truck, 20, 20, 5, 4, 1, notes), (31 + 25) / 2);
    stand(19, 20, 4);
    EXPECT_EQ(long_vehicle_reverse_cost(&truck, 20, 20, 5, 4, 1, notes), -1);
    hex_rows[20][18].closed = 1;
    EXPECT_EQ(long_vehicle_reverse_cost(&truck, 20, 20, 5, 4, 1, notes), 0);
}

// One expected move. digit is the kind of move: 1 to 6 are steps, 7 and 8 turns on the spot, 10 a
// change of mode. layer is the facing after the move, or 6 when the search has none.
struct Expected {
    int32_t digit, x, y, layer, mode, cost;
};

void expect_moves(const tfamilymove* moves, int32_t count, const std::vector<Expected>& expected) {
    // A wrong count leaves this helper at once, so the loop never reads moves that were not
    // produced. The order of the moves is checked too.
    ASSERT_EQ(count, static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const tfamilymove& m = moves[i];
        const Expected& e = expected[i];
        EXPECT_EQ(m.digit, e.digit) << i;
        EXPECT_EQ(m.x, e.x) << i;
        EXPECT_EQ(m.y, e.y) << i;
        EXPECT_EQ(m.layer, e.layer) << i;
        EXPECT_EQ(m.mode, e.mode) << i;
        EXPECT_EQ(m.cost, e.cost) << i;
    }
}

TEST_F(StepCosts, OrientedFamilyMoves) {
    EXPECT_EQ(move_kind_direction(2, 3, true), 3);
    EXPECT_EQ(move_kind_direction(1, 0, true), 5);
    EXPECT_EQ(move_kind_direction(1, 0, false), 5);
    // Without orientation the facing is ignored and kind 6 is always direction 4; counted from
    // facing 2 it would be direction 0.
    EXPECT_EQ(move_kind_direction(6, 2, false), 4);
    tclovek car;
    vehicle(car, move_wheeled, 3);
    tfamilymove moves[family_moves_max];
    const tstepnotes notes{};
    // Facing 0 at (20, 20): kinds 2, 1, 3, 5, 4, 6 go to directions 0, 5, 1, 3, 2, 4; backing up
    // doubles and faces the other way, kinds other than 2 and 5 add 10.
    int32_t n = oriented_family_moves(&car, {20, 20, 0, 1, true}, notes, {}, moves);
    expect_moves(moves, n, {{2, 20, 19, 0, 0, 25}, {1, 19, 19, 5, 0, 35}, {3, 21, 20, 1, 0, 35},
                            {5, 20, 21, 0, 0, 50}, {4, 21, 21, 5, 0, 60}, {6, 19, 20, 1, 0, 60}});
    // Without fuel the three backing kinds 5, 4 and 6 disappear, and the forward ones keep their
    // costs.
    car.out_of_fuel = 1;
    n = oriented_family_moves(&car, {20, 20, 0, 1, true}, notes, {}, moves);
    expect_moves(moves, n, {{2, 20, 19, 0, 0, 25}, {1, 19, 19, 5, 0, 35}, {3, 21, 20, 1, 0, 35}});
    // Not oriented: absolute directions into layer 6, plain costs; fuel does not matter.
    n = oriented_family_moves(&car, {20, 20, 6, 1, false}, notes, {}, moves);
    expect_moves(moves, n, {{2, 20, 19, 6, 0, 25}, {1, 19, 19, 6, 0, 25}, {3, 21, 20, 6, 0, 25},
                            {5, 20, 21, 6, 0, 25}, {4, 21, 21, 6, 0, 25}, {6, 19, 20, 6, 0, 25}});
    car.out_of_fuel = 0;
    // The mixed search's skip is asked with the layer of the move's direction.
    tskiptest skip{[](const void*, int32_t, int32_t, int32_t layer, int32_t) { return layer == 3 || layer == 5; }, nullptr};
    n = oriented_family_moves(&car, {20, 20, 0, 1, true}, notes, skip, moves);
    expect_moves(moves, n, {{2, 20, 19, 0, 0, 25}, {3, 21, 20, 1, 0, 35}, {4, 21, 21, 5, 0, 60}, {6, 19, 20, 1, 0, 60}});
    // An occupied destination is left out.
    stand(20, 19, 4);
    n = oriented_family_moves(&car, {20, 20, 0, 1, true}, notes, {}, moves);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(moves[0].digit, 1);
}

// A restricted vehicle with a facing may only go straight ahead or turn on the spot by one
// direction either way, so facing 2 offers layers 1 and 3.
TEST_F(StepCosts, RestrictedAndLongVehicles) {
    tclovek foot;
    vehicle(foot, move_foot, 3);
    tfamilymove moves[family_moves_max];
    const tstepnotes notes{};
    int32_t n = oriented_family_moves(&foot, {20, 20, 2, 1, true}, notes, {}, moves);
    expect_moves(moves, n, {{2, 21, 21, 2, 0, 25}, {7, 20, 20, 1, 0, 25}, {8, 20, 20, 3, 0, 25}});
    // Not oriented: all six, no turns.
    n = oriented_family_moves(&foot, {20, 20, 6, 1, false}, notes, {}, moves);
    EXPECT_EQ(n, 6);
    tclovek walker;
    vehicle(walker, move_tracked, 3);
    walker.vehicle_type = vehicle_type_behemoth;
    EXPECT_TRUE(restricted_vehicle(walker));
    n = oriented_family_moves(&walker, {20, 20, 0, 1, true}, notes, {}, moves);
    EXPECT_EQ(n, 3);
    // A ten-hex vehicle backs up one hex straight behind whatever the kind.
    tclovek truck;
    vehicle(truck, move_wheeled, 4);
    n = oriented_family_moves(&truck, {20, 20, 0, 1, true}, notes, {}, moves);
    // Kinds 5, 4 and 6 all end on (20, 21) but keep their different final facings and the extra 10
    // for turning.
    expect_moves(moves, n, {{2, 20, 19, 0, 0, 25}, {1, 19, 19, 5, 0, 35}, {3, 21, 20, 1, 0, 35},
                            {5, 20, 21, 0, 0, 50}, {4, 20, 21, 5, 0, 60}, {6, 20, 21, 1, 0, 60}});
}

// The mode selects the movement costs: 1 for wheels at 25, 2 for tracks at 32. Turning adds 10 and
// backing up doubles, so tracks give 42, 64 and 74. Kind 10 stays in place and switches to the
// other mode.
TEST_F(StepCosts, TwoModeFamilyMoves) {
    tclovek special;
    vehicle(special, move_special_wheel, 3);
    tfamilymove moves[family_moves_max];
    const tstepnotes notes{};
    // Mode 2 (tracks): 130 / 4 rounds to 32; then the change to wheels for 30.
    int32_t n = two_mode_family_moves(&special, {20, 20, 0, 2, true}, notes, {}, moves);
    expect_moves(moves, n, {{2, 20, 19, 0, 2, 32}, {1, 19, 19, 5, 2, 42}, {3, 21, 20, 1, 2, 42},
                            {5, 20, 21, 0, 2, 64}, {4, 21, 21, 5, 2, 74}, {6, 19, 20, 1, 2, 74},
                            {10, 20, 20, 0, 1, 30}});
    // Costing a mode must leave the unit's own move class as it was, in this search and in the
    // unoriented one at the end.
    EXPECT_EQ(special.move_class, move_special_wheel);
    n = two_mode_family_moves(&special, {20, 20, 0, 1, true}, notes, {}, moves);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(moves[0].cost, 25);
    EXPECT_EQ(moves[6].mode, 2);
    // Not oriented: costed as tracks, the mode kept, no change of mode.
    n = two_mode_family_moves(&special, {20, 20, 6, 1, false}, notes, {}, moves);
    ASSERT_EQ(n, 6);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(moves[i].cost, 32);
        EXPECT_EQ(moves[i].mode, 1);
        EXPECT_EQ(moves[i].layer, 6);
    }
    EXPECT_EQ(special.move_class, move_special_wheel);
}

}  // namespace
}  // namespace vnta
