// Hits, attacks and explosions: the wound evaluation, the patterns of pending hits, the draws of
// the spreading shots, charges and the xenorite explosion.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "base/random_streams.hpp"
#include "zuve/engine_variables.hpp"
#include "zuve/mission_variables.hpp"
#include "sim/experience.hpp"
#include "sim/hits.hpp"
#include "world/map_marks.hpp"
#include "sim/unit_placement.hpp"
#include "support/test_world.hpp"
#include "game/headless_run.hpp"
#include "sim/side_contacts.hpp"
#include "sim/sight.hpp"
#include "sim/unit_removal.hpp"
#include "world/hex_geometry.hpp"
#include "world/screen_geometry.hpp"
#include "world/battle_flags.hpp"
#include "world/def_techs.hpp"
#include "world/def_tuning.hpp"

namespace vnta {
namespace {

using test::TestWorld;
using test::VehicleMake;

// Level-0 values of upgrades for one test, restored afterwards.
class UpgradeGuard {
public:
    // The whole record is saved before all four levels are overwritten, so the value holds
    // whatever level a side has reached. The initialisers run in the order of the members, n_
    // before saved_.
    UpgradeGuard(int32_t n, int32_t value) : n_(n), saved_(def_upgrades[static_cast<size_t>(n)]) {
        def_upgrades[static_cast<size_t>(n)].levels = {value, value, value, value};
    }
    ~UpgradeGuard() { def_upgrades[static_cast<size_t>(n_)] = saved_; }

private:
    int32_t n_;
    tdefupgrade saved_;
};

// Sets nothing itself and only clears the hooks and god mode at the end of the scope. Declared
// before a test sets them, it also works when a failed ASSERT leaves the test early.
struct HookGuard {
    ~HookGuard() {
        hit_hooks = {};
        godmode = false;
    }
};

// The number of draws a stream made since its state was `before` (-1 beyond `limit`).
int32_t draws_since(int stream, uint32_t before, int32_t limit = 100) {
    const size_t i = static_cast<size_t>(stream);
    const uint32_t after = random_seeds[i];
    // Winds the stream back and draws again until it reaches the state it had on entry. This
    // relies on each draw moving the state by the same step whatever its range, so any range will
    // do here.
    random_seeds[i] = before;
    int32_t n = 0;
    // The limit ends the search if the old state does not lead to the new one: 100 draws are still
    // reported as 100, while a count of 101 becomes -1.
    while (random_seeds[i] != after && n <= limit) {
        random_stream(stream, 2);
        ++n;
    }
    // Puts the stream back where it was, so that counting does not disturb later draws.
    random_seeds[i] = after;
    return n <= limit ? n : -1;
}

// Fills the damage against persons, vehicles and buildings, in this order, at indices 1 to 3;
// crates take the third value too. Index 0 stays 0.
tdamage triple(int32_t a, int32_t b, int32_t c) { return {0, a, b, c}; }

// Returns the unit it was given, so a unit can be created and armoured in one expression. With
// armour 1 a damage of D costs D * 10 health, which keeps the expected numbers simple.
pjednotka armoured(pjednotka u, int32_t armour) {
    u->armour = armour;
    return u;
}

TEST(Wounds, AWedgeCountsAPersonOnceAndAWideUnitByItsHexes) {
    TestWorld w;
    // A person covering seven hexes stands on all three hexes of the wedge.
    pjednotka big = w.person(10, 10, 2, class_soldier, 1, false);
    // The size must be set before the unit is put on the map, or only one hex would know of it.
    // That is why the person was created off the map.
    big->footprint_kind = 3;
    TestWorld::put_on_map(big);
    armoured(big, 1);
    queue_hit(game_tick, 2, nullptr, triple(30, 30, 30), 10, 10, 1);
    process_pending_hits();
    EXPECT_EQ(big->hp, 1000 - 100);  // 30 * 10 / 3

    // A two-hex vehicle covering the impact hex and the wedge's neighbour in direction d.
    pjednotka v = w.vehicle(20, 20, 0, 2, VehicleMake{.size = 2});
    armoured(v, 1);
    const std::vector<thexpos> hexes = footprint_hexes(*v, v->x, v->y, v->dir);
    ASSERT_EQ(hexes.size(), 2u);
    // The wedge covers the impact hex, d and d + 5. Aiming d from the first hex of the vehicle to
    // its second makes sure that both are hit.
    const int32_t d = hex_direction_to(hexes[0].x, hexes[0].y, hexes[1].x, hexes[1].y);
    queue_hit(game_tick, 2, nullptr, triple(0, 30, 0), hexes[0].x, hexes[0].y, d);
    process_pending_hits();
    // The full wound is 30 * 10 / 1 = 300, a third for each hex of the wedge. The vehicle pays for
    // two hexes, while the person above paid for one although he stood on all three.
    EXPECT_EQ(v->hp, 1000 - 200);  // two of three hexes
    EXPECT_EQ(pending_hits, nullptr);
}

TEST(Wounds, PatternsCoverTheirHexes) {
    TestWorld w;
    struct Case {
        int32_t kind;
        int32_t direction;
        std::array<int32_t, 7> loss;  // of a person on each neighbour 0..5 and on the impact hex
    };
    const Case cases[] = {
        {2, 1, {100, 100, 0, 0, 0, 0, 100}},     // the impact hex, d and d + 5
        {8, 6, {0, 0, 0, 0, 0, 100, 100}},       // direction 6: the impact hex and direction 5
        {6, 6, {50, 50, 50, 50, 50, 50, 50}},    // all seven, a sixth each
        {12, 0, {0, 0, 300, 0, 300, 0, 300}},    // the impact hex, d + 2 and d + 4, in full
        {7, 6, {201, 201, 201, 201, 201, 201, 300}},
    };
    for (const Case& c : cases) {
        std::array<pjednotka, 7> people{};
        // Index 6 of the offset tables is the impact hex itself, so seven persons fill the hex and
        // its ring.
        for (size_t d = 0; d <= 6; ++d) people[d] = armoured(w.person(20 + hex_dx[d], 20 + hex_dy[d], 2), 1);
        // The full wound is 300. Kind 2 gives 300 / 3 = 100 on each hex, kind 6 gives 300 / 6 =
        // 50, kind 12 all 300, and kind 7 gives 201 on the ring, 67 hundredths of it.
        queue_hit(game_tick, c.kind, nullptr, triple(30, 0, 0), 20, 20, c.direction);
        process_pending_hits();
        for (size_t d = 0; d <= 6; ++d) {
            EXPECT_EQ(1000 - people[d]->hp, c.loss[d]) << "kind " << c.kind << ", hex " << d;
            // The hexes have to be empty again, since the next case puts its seven persons on the
            // same ones.
            destroy_unit(people[d], false, false);
        }
    }
}

TEST(Wounds, ArmourTheMinimumAndTheLastHit) {
    TestWorld w;
    pjednotka a = w.person(5, 5, 1);
    a->fire_kind = 1;
    struct Case {
        int32_t armour;
        bool crawl;
        int32_t damage;
        int32_t loss;
    };
    const Case cases[] = {
        {0, false, 500, 1},   // armour 0: nothing but the minimum of 1
        {10, false, 3, 3},    // 30 / 10
        {10, false, 0, 1},    // never below 1
        {4, true, 3, 5},      // crawling: 30 / 6
        {3, false, 100, 333}, // 1000 / 3 rounded
    };
    for (const Case& c : cases) {
        pjednotka t = armoured(w.person(8, 8, 2), c.armour);
        // Crawling makes armour 4 count as 6, so 30 / 6 = 5 is lost where a standing person would
        // lose about 30 / 4.
        t->crawl = c.crawl ? 1 : 0;
        game_tick = 77;
        vyhodnot_zraneni(triple(c.damage, 0, 0), t, -1, 1.0, a, 1.0);
        EXPECT_EQ(1000 - t->hp, c.loss) << c.armour << " " << c.damage;
        // The wound leaves behind who struck, when, and for which side. It does so even when only
        // the minimum of 1 was lost.
        EXPECT_EQ(t->hit_info[0], a->id);
        EXPECT_EQ(t->hit_info[1], 77);
        EXPECT_EQ(t->hit_side, 1);
        EXPECT_EQ(t->amount, 250);
        destroy_unit(t, false, false);
    }
}

TEST(Wounds, AWoundOfArmourZeroStillPaysExperience) {
    TestWorld w;
    pjednotka a = w.person(5, 5, 1);
    pjednotka t = armoured(w.person(8, 8, 2), 0);
    const int32_t before = a->experience[1];
    // Experience does not follow the health lost: armour 0 lets through only 1 point, yet the
    // attacker still learns from the hit. Someone who ties experience to the loss would break
    // this.
    vyhodnot_zraneni(triple(100, 0, 0), t, -1, 1.0, a, 1.0);
    EXPECT_GT(a->experience[1], before);
    EXPECT_EQ(t->hp, 999);
}

TEST(Wounds, BigHitsDropCargoAndEmptyDepots) {
    TestWorld w;
    struct Case {
        int32_t damage;  // armour 1: the damage is damage * 10
        bool dropped;
    };
    // The limit is a wound of 1000: 100 * 10 / 1 just reaches it and drops nothing, 101 gives 1010
    // and does.
    for (const Case c : {Case{100, false}, Case{101, true}}) {
        pjednotka p = armoured(w.person(8, 8, 2), 1);
        p->cargo_kind = mat_oil;
        p->cargo_amount = 10;
        vyhodnot_zraneni(triple(c.damage, c.damage, c.damage), p, -1, 1.0, nullptr, 1.0);
        EXPECT_EQ(p->cargo_kind, c.dropped ? mat_none : mat_oil) << c.damage;

        pjednotka artefact = armoured(w.person(12, 8, 2), 1);
        // An artefact stays with its carrier under the same hit that makes him drop oil.
        artefact->cargo_kind = mat_artefact;
        vyhodnot_zraneni(triple(c.damage, 0, 0), artefact, -1, 1.0, nullptr, 1.0);
        EXPECT_EQ(artefact->cargo_kind, mat_artefact);

        pjednotka v = armoured(w.vehicle(16, 8, 0, 2), 1);
        v->cargo = {30, 10, 10, 10, 0};
        vyhodnot_zraneni(triple(0, c.damage, 0), v, -1, 1.0, nullptr, 1.0);
        // Only entries 1 to 3 are added up, 10 each before the hit. A big hit empties all three
        // kinds at once.
        EXPECT_EQ(v->cargo[1] + v->cargo[2] + v->cargo[3], c.dropped ? 0 : 30);

        pjednotka depot = armoured(w.building(20, 20, 0, 2, b_depot), 1);
        // The depot keeps its goods in the pool of its base, so a base must exist before the hit.
        // Here 50 cans and 40 oil make the 90 that a smaller hit leaves alone.
        const int32_t base = w.base(2, 100, 100, depot);
        base_pool(base)->cans = 50;
        base_pool(base)->oil = 40;
        vyhodnot_zraneni(triple(0, 0, c.damage), depot, -1, 1.0, nullptr, 1.0);
        EXPECT_EQ(base_pool(base)->cans + base_pool(base)->oil, c.dropped ? 0 : 90);
        // The second case builds its units on the same hexes, so those of the first must go.
        for (pjednotka u : {p, artefact, v, depot}) destroy_unit(u, false, false);
    }
}

TEST(Wounds, GodModeKeepsHealthAndCratesWhole) {
    TestWorld w;
    HookGuard hooks;
    godmode = true;
    pjednotka p = armoured(w.person(8, 8, 2), 1);
    vyhodnot_zraneni(triple(500, 500, 500), p, -1, 1.0, nullptr, 1.0);
    EXPECT_EQ(p->hp, 1000);
    pjednotka c = armoured(w.crate(12, 12, 1, 5), 1);
    // Without god mode this wound would be 500 * 10 / 1 = 5000, far more than the crate's health
    // of 200, and pieces would be lost.
    vyhodnot_zraneni(triple(500, 500, 500), c, -1, 1.0, nullptr, 1.0);
    EXPECT_EQ(c->hp, 200);
    EXPECT_EQ(c->amount, 5);
}

TEST(Wounds, CratesLosePiecesAndAnOilCrateStartsItsExplosion) {
    TestWorld w;
    pjednotka c = armoured(w.crate(12, 12, 1, 5), 1);
    vyhodnot_zraneni(triple(0, 0, 45), c, -1, 1.0, nullptr, 1.0);  // 450: two more pieces
    EXPECT_EQ(c->amount, 3);
    // Each lost piece lends its 200 health to the next: 200 - 450 is -250, one piece makes it -50,
    // a second 150. So two pieces are gone and the crate stands at 150.
    EXPECT_EQ(c->hp, 200 + 2 * 200 - 450);

    pjednotka oil = armoured(w.crate(20, 12, 2, 3), 1);
    oil->attack = {0, 10, 20, 30};
    pjednotka neighbour = armoured(w.person(21, 12, 2), 1);
    game_tick = 50;
    vyhodnot_zraneni(triple(0, 0, 45), oil, -1, 1.0, nullptr, 1.0);
    EXPECT_EQ(oil->dying, -1);
    // The blast grows with the contents: three pieces multiply the attack of 10, 20 and 30 by 3.
    // The hit is queued for tick 54, four ticks after the wound, and not carried out at once.
    EXPECT_EQ(oil->attack, (tdamage{0, 30, 60, 90}));
    ASSERT_NE(pending_hits, nullptr);
    EXPECT_EQ(pending_hits->kind, 27);
    EXPECT_EQ(pending_hits->due, 54);
    EXPECT_LT(pending_hits->attacker_id, 0);  // an unlisted attacker
    // Further wounds leave the exploding crate alone.
    vyhodnot_zraneni(triple(0, 0, 45), oil, -1, 1.0, nullptr, 1.0);
    EXPECT_EQ(oil->amount, 3);
    // Steps through each tick up to the due one, as the game does. The person beside the crate
    // then loses 30 * 10 / 1 = 300.
    for (game_tick = 51; game_tick <= 54; ++game_tick) process_pending_hits();
    EXPECT_EQ(neighbour->hp, 1000 - 300);
    EXPECT_EQ(pending_hits, nullptr);
}

TEST(Wounds, BattleFlagsProtectWithinTheirRangeAndFadeToTwiceIt) {
    TestWorld w;
    struct Case {
        int16_t range;
        int32_t distance;
        int32_t loss;  // of a wound of 100
    };
    const Case cases[] = {
        {0, 0, 50}, {0, 1, 100},                                  // range 0: only the flag's hex
        {4, 0, 50}, {4, 4, 50}, {4, 6, 75}, {4, 7, 88}, {4, 8, 100}, {4, 9, 100},
    };
    for (const Case& c : cases) {
        // Restarting the count makes the new flag number 1, which the next lines rely on when they
        // set its range and protection.
        battle_flag_count = 0;
        ASSERT_GT(create_battle_flag(2, 10, 10), 0);
        battle_flags[1].range = c.range;
        battle_flags[1].defend_people = 50;
        pjednotka p = armoured(w.person(10 + c.distance, 10, 2), 10);
        vyhodnot_zraneni(triple(100, 0, 0), p, -1, 1.0, nullptr, 1.0);
        // Full protection of 50 percent reaches to the range and then falls evenly to nothing at
        // twice the range. With range 4, distance 6 leaves half of it, 25, so 75 is lost; distance
        // 7 leaves 12.5, and the loss of 87.5 is rounded to 88.
        EXPECT_EQ(1000 - p->hp, c.loss) << c.range << " " << c.distance;
        // Another side's unit takes the full wound.
        pjednotka q = armoured(w.person(10 + c.distance, 12, 3), 10);
        vyhodnot_zraneni(triple(100, 0, 0), q, -1, 1.0, nullptr, 1.0);
        EXPECT_EQ(1000 - q->hp, 100);
        destroy_unit(p, false, false);
        destroy_unit(q, false, false);
    }
}

TEST(Wounds, TheDriverIsWoundedThroughHisVehicle) {
    TestWorld w;
    pjednotka v = armoured(w.vehicle(10, 10, 0, 2), 5);
    pjednotka d = armoured(w.driver_for(v), 2);
    vyhodnot_zraneni(triple(30, 100, 0), v, -1, 1.0, nullptr, 1.0);
    // The vehicle takes the second value, 100 * 10 / 5 = 200. The driver's share comes from the
    // first value, weakened by the armour of the vehicle and then by his own.
    EXPECT_EQ(v->hp, 1000 - 200);
    EXPECT_EQ(d->hp, 1000 - 150);  // 30 / 5 * 150 / 3 / 2
    // A stun attack of a person: D[1] * 10 / driver armour / 4, no health taken.
    pjednotka a = w.person(5, 5, 1);
    a->fire_kind = 3;
    a->active_attack = 2;
    UpgradeGuard stun(47, 2);
    vyhodnot_zraneni(triple(30, 100, 0), v, -1, 1.0, a, 1.0);
    // The driver's health is the same as after the first hit, so the stun attack was not counted
    // as an ordinary wound.
    EXPECT_EQ(d->hp, 1000 - 150);
    // A remote vehicle has no driver to hurt.
    pjednotka r = armoured(w.vehicle(20, 10, 0, 2, VehicleMake{.control = control_remote}), 5);
    vyhodnot_zraneni(triple(30, 100, 0), r, -1, 1.0, nullptr, 1.0);
    EXPECT_EQ(r->hp, 800);
}

// The expected gain is not written as a number. A second person, reference, gets the damage times
// the factor directly, and both must gain the same. They start alike and move together, so the
// comparison holds from case to case.
TEST(Wounds, ExperienceFactorsFollowTheTarget) {
    TestWorld w;
    pjednotka a = w.person(2, 2, 1);
    pjednotka reference = w.person(2, 4, 1);
    const int32_t depot_base = w.base(2);
    struct Case {
        const char* what;
        pjednotka target;
        double factor;
    };
    pjednotka dying = w.person(30, 30, 2);
    // Below the limit of 250 the target counts as dying and pays a third: 110 / 3 is 36.7, rounded
    // to 37.
    dying->hp = 200;
    pjednotka ranged = w.vehicle(12, 20, 0, 2);
    ranged->fire_max_range = 5;
    pjednotka laser = w.vehicle(14, 20, 0, 2, VehicleMake{.weapon = us_double_laser});
    pjednotka lab = w.building(20, 30, 0, 2, b_lab);
    pjednotka plant = w.building(24, 30, 0, 2, b_solar_power);
    // Belonging to a base is the only thing that lifts this power plant from 0.3 to 0.5.
    plant->base = static_cast<int16_t>(depot_base);
    const Case cases[] = {
        {"soldier", w.person(10, 10, 2, class_soldier), 1.1},
        {"apeman", w.person(12, 10, 2, class_apeman), 0.9},
        {"critter", w.person(14, 10, 2, class_baggie), 0.2},
        {"tiger", w.person(16, 10, 2, class_tiger), 1.0},
        {"dying", dying, 1.1 / 3},
        {"ranged vehicle", ranged, 1.0},
        {"double laser", laser, 0.8},
        {"plain vehicle", w.vehicle(16, 20, 0, 2), 0.4},
        {"depot", w.building(10, 30, 0, 2, b_depot), 0.8},
        {"laboratory", lab, 0.6},
        {"teleport", w.building(14, 34, 0, 2, b_teleport), 0.2},
        {"mine", w.building(18, 34, 0, 2, b_oil_mine), 0.3},
        {"plant without base", w.building(22, 34, 0, 2, b_oil_power), 0.3},
        {"plant with base", plant, 0.5},
        {"empty barracks", w.building(26, 34, 0, 2, b_barracks), 0.7},
    };
    for (const Case& c : cases) {
        // Armour 100 keeps the targets alive, as each loses only 100 * 10 / 100 = 10 health. The
        // reference is still fed from 100, so experience is measured before armour.
        armoured(c.target, 100);
        const int32_t before = a->experience[1], ref_before = reference->experience[1];
        vyhodnot_zraneni(triple(100, 100, 100), c.target, -1, 1.0, a, 1.0);
        gain_combat_experience(reference, c.target, static_cast<int32_t>(std::nearbyint(100 * c.factor)));
        EXPECT_EQ(a->experience[1] - before, reference->experience[1] - ref_before) << c.what;
    }
    // Nothing from a target whose balance is positive (its own side healed it), or of a friend.
    pjednotka healed = w.person(40, 10, 2);
    healed->pool = 5;
    pjednotka friendly = w.person(40, 12, 1);
    // Neither a target with a positive balance nor a unit of the attacker's own side may pay, or a
    // player could train by healing and wounding the same unit.
    for (pjednotka t : {healed, friendly}) {
        const int32_t before = a->experience[1];
        vyhodnot_zraneni(triple(100, 100, 100), t, -1, 1.0, a, 1.0);
        EXPECT_EQ(a->experience[1], before);
    }
}

TEST(Damage, TheBalanceAndTheStun) {
    TestWorld w;
    pjednotka p = w.person(8, 8, 2);
    apply_damage(p, 100, 1, false);  // an enemy wound leaves a balance of 0 alone
    EXPECT_EQ(p->pool, 0);
    p->pool = 50;
    // The enemy's wound of 100 uses up the balance of 50 and stops at 0; the remaining 50 does not
    // make it negative. Only a wound from the unit's own side does that, as the next one shows.
    apply_damage(p, 100, 1, false);
    EXPECT_EQ(p->pool, 0);
    apply_damage(p, 30, 2, false);  // a friend's wound goes below 0
    EXPECT_EQ(p->pool, -30);
    // The balance never softens a wound: 100 + 100 + 30 are all taken from the health.
    EXPECT_EQ(p->hp, 1000 - 230);

    UpgradeGuard stun(47, 3);
    pjednotka q = w.person(12, 8, 2);
    q->hp = 400;
    // The margin is 400 - 250 = 150, and a stun of exactly 150 already counts as reaching it.
    apply_damage(q, 150, 1, true);  // at least the margin above 250: always stunned, no loss
    EXPECT_EQ(q->stun_ticks, 105);
    EXPECT_EQ(q->hp, 400);
}

TEST(Damage, ReactionsDrawOnlyFromTheLocalStream) {
    TestWorld w;
    HookGuard hooks;
    static std::vector<std::pair<int32_t, int32_t>> heard;
    heard.clear();
    // A lambda without captures can still use heard because it is static. For the same reason
    // heard outlives the test, so it is cleared first and the hook is removed by HookGuard.
    hit_hooks.reaction = [](pjednotka, int32_t situation, int32_t type, bool) { heard.emplace_back(situation, type); };
    pjednotka p = w.person(8, 8, 2);
    // A copy of all the streams. Reactions such as cries may move stream 7 alone; a draw from
    // another one would change the course of the game with what is merely heard.
    const auto seeds = random_seeds;
    apply_damage(p, 249, 0, false);
    for (int s = 1; s <= random_stream_count; ++s) {
        if (s == 7) continue;
        EXPECT_EQ(random_seeds[static_cast<size_t>(s)], seeds[static_cast<size_t>(s)]) << s;
    }
    EXPECT_NE(random_seeds[7], seeds[7]);
    // Falling below 250 always cries, without a draw.
    heard.clear();
    p->hp = 260;
    const uint32_t s7 = random_seeds[7];
    // 260 - 20 = 240 crosses the limit of 250, so the cry is certain and even stream 7 must stand
    // still.
    apply_damage(p, 20, 0, false);
    EXPECT_EQ(random_seeds[7], s7);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (std::pair<int32_t, int32_t>{7, 18}));
}

TEST(Attacks, TheSpreadOfShotsTakesItsDraws) {
    TestWorld w;
    pjednotka a = w.person(10, 10, 1);
    a->attack = {0, 10, 10, 10};
    struct Case {
        int32_t kind;
        int32_t upgrade19;
        int32_t draws;
    };
    const Case cases[] = {{6, 0, 2}, {6, 1, 1}, {9, 0, 10}, {2, 0, 1}, {8, 0, 0}, {10, 0, 1}};
    for (const Case& c : cases) {
        UpgradeGuard scatter(19, c.upgrade19);
        // Hits left from the case before would be counted below and would have the wrong kind.
        free_pending_hits();
        const uint32_t before = random_seeds[11];
        perform_attack(a, nullptr, 20, 14, 0, c.kind);
        // The number of draws is part of the rules: one draw more or less would shift all later
        // results of stream 11. Upgrade 19 spares one of the two draws of kind 6, and kind 8 takes
        // none.
        EXPECT_EQ(draws_since(11, before), c.draws) << c.kind;
        int32_t queued = 0;
        for_each_pending_hit([&](const thit& h) {
            ++queued;
            EXPECT_EQ(h.kind, c.kind);
        });
        EXPECT_GE(queued, 1);
    }
    // With the upgrade a kind-6 shot lands on the aimed hex.
    UpgradeGuard scatter(19, 1);
    free_pending_hits();
    perform_attack(a, nullptr, 20, 14, 0, 6);
    ASSERT_NE(pending_hits, nullptr);
    EXPECT_EQ(pending_hits->x, 20);
    EXPECT_EQ(pending_hits->y, 14);
    // A shot flies three ticks per hex. From (10, 10) to (20, 14) is 10 steps, so it lands 30
    // ticks later.
    EXPECT_EQ(pending_hits->due, game_tick + 3 * hex_distance(10, 10, 20, 14));
}

TEST(Attacks, FiveShotsFallAroundTheTarget) {
    TestWorld w;
    pjednotka a = w.person(10, 10, 1);
    scatter_five_shots(a, 20, 20);
    // The points are kept at 1 to 5; index 0 is not used. Each must lie on the map, at most 5
    // steps from the target.
    for (size_t i = 1; i <= 5; ++i) {
        const tscatterpoint& p = scatter_points[i];
        ASSERT_GE(p.x, 0);
        EXPECT_LE(hex_distance(p.x, p.y, 20, 20), 5) << i;
        EXPECT_LE(p.sub, 6);
    }
    int32_t col = 0, row = 0, sub = 0;
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{{10, 10}, {20, 7}, {20, 30}}) {
        int32_t sx = 0, sy = 0;
        hex_screen_xy_flat(x, y, sx, sy);
        // Turning a hex into its screen point and back must give the same hex, with sub 6 for its
        // middle. Ten pixels to the side it is still the same hex, but sub names the direction
        // leaned towards.
        screen_point_to_hex(sx, sy, col, row, sub);
        EXPECT_EQ(col, x);
        EXPECT_EQ(row, y);
        EXPECT_EQ(sub, 6);
        screen_point_to_hex(sx + 10, sy, col, row, sub);  // leaning towards direction 1
        EXPECT_EQ(col, x);
        EXPECT_EQ(sub, 1);
    }
    screen_point_to_hex(-5000, -5000, col, row, sub);
    // A point off the map is reported by column -1, so callers have to check the column before
    // using it as an index.
    EXPECT_EQ(col, -1);
}

TEST(Attacks, AFreshAttackRevealsAndNotesTheContact) {
    TestWorld w;
    pjednotka a = w.person(10, 10, 1);
    a->fire_kind = 1;
    a->attack = {0, 5, 5, 5};
    pjednotka t = armoured(w.person(12, 10, 2), 1);
    game_tick = 100;
    // The argument 1 marks the attack as fresh. Besides the wound of 5 * 10 / 1 = 50 it notes the
    // contact of side 1 with side 2 and reveals the place of the attacker, not of the target.
    perform_attack(a, t, t->x, t->y, 1, 0);
    EXPECT_EQ(t->hp, 1000 - 50);
    EXPECT_EQ(side_contact_tick[1][2], 100);
    EXPECT_EQ(side_contact_level[1][2], 2);
    ASSERT_FALSE(sight_sources.empty());
    EXPECT_EQ(sight_sources.front().x, 10);
    EXPECT_EQ(sight_sources.front().duration, 50);
    // Not fresh: the wound only.
    clear_side_contacts();
    perform_attack(a, t, t->x, t->y, 0, 0);
    EXPECT_EQ(side_contact_tick[1][2], 0);
    EXPECT_EQ(t->hp, 1000 - 100);
}

TEST(Attacks, TheSkirmishWorldFights) {
    const theadlessscenario* skirmish = find_headless_scenario("skirmish");
    ASSERT_NE(skirmish, nullptr);
    theadlessoptions options;
    options.seed = 5;
    options.ticks = 300;
    std::array<int32_t, 3> wounded{};
    run_headless(*skirmish, options, [&](int32_t tick, int32_t, const std::vector<std::string>&) {
        // The callback is handed each tick, but the wounded are counted only once, at the last
        // one.
        if (tick != options.ticks) return;
        for (int32_t id = 1; id <= jednotky_max_id; ++id) {
            const pjednotka u = Jednotky[static_cast<size_t>(id)];
            // Ids may have no unit, so the pointer is tested first. The test of the side keeps the
            // index inside the three counters.
            if (u && u->hp < 1000 && u->side <= 2) ++wounded[u->side];
        }
    });
    EXPECT_GT(wounded[1], 5);
    EXPECT_GT(wounded[2], 5);
}

TEST(PendingHits, LateHitsLandAndDestroyedAttackersAreDropped) {
    TestWorld w;
    pjednotka t = armoured(w.person(10, 10, 2), 1);
    pjednotka a = w.person(5, 5, 1);
    game_tick = 200;
    // Processing takes every hit whose tick has come or passed, not only those due exactly now;
    // otherwise this one would wait forever.
    queue_hit(150, 10, a, triple(10, 0, 0), 10, 10, 0);  // due long ago (a loaded game)
    thit* future = queue_hit(201, 10, a, triple(10, 0, 0), 10, 10, 0);
    // The id is copied while the attacker still exists, since he must not be read after
    // destroy_unit.
    const int32_t id = a->id;
    destroy_unit(a, false, false);
    process_pending_hits();
    EXPECT_EQ(t->hp, 900);
    EXPECT_EQ(pending_hits, future);
    // The waiting hit keeps the old id; that its owner is gone is noticed only when the hit lands,
    // which then names -1 as attacker.
    EXPECT_EQ(future->attacker_id, id);
    game_tick = 201;
    process_pending_hits();
    EXPECT_EQ(t->hp, 800);
    EXPECT_EQ(t->hit_info[0], -1);  // the hit went on without its attacker
    EXPECT_EQ(pending_hits, nullptr);
}

TEST(PendingHits, ChargesCountUpAndGoOff) {
    TestWorld w;
    pjednotka p = w.person(5, 5, 1);
    ASSERT_TRUE(add_remote_charge_mark(10, 10, 1));
    ASSERT_TRUE(add_timed_charge_mark(20, 20, 1, static_cast<uint8_t>(256 - 100)));
    map_marks[1].owner_id = p->id;
    // The timer is one byte that starts at 156. A hundred steps bring it to 256, which is 0 in a
    // byte, and the charge goes off on the step after that.
    for (int32_t step = 1; step <= 100; ++step) update_charges();
    EXPECT_EQ(pending_hits, nullptr);
    EXPECT_EQ(map_mark_count, 2);
    update_charges();  // the 101st step
    ASSERT_NE(pending_hits, nullptr);
    EXPECT_EQ(pending_hits->kind, 13);
    EXPECT_EQ(pending_hits->x, 20);
    EXPECT_EQ(pending_hits->attacker, p);
    // The charge does not explode inside update_charges. It becomes a pending hit for the next
    // tick and its mark is removed.
    EXPECT_EQ(pending_hits->due, game_tick + 1);
    ASSERT_EQ(map_mark_count, 1);
    EXPECT_EQ(map_marks[1].kind, mark_remote_charge);
    // 300 steps are more than a byte can count, so a remote charge that was counted like a timed
    // one would have gone off by now.
    for (int32_t step = 1; step <= 300; ++step) update_charges();
    EXPECT_EQ(map_marks[1].kind, mark_remote_charge);  // waits for its trigger
}

TEST(PendingHits, AXenoriteExplosionRunsItsCourse) {
    TestWorld w(60, 60);
    // The whole record is saved, because the test shortens and shrinks the explosion to get small,
    // known numbers.
    const tgamevalues saved = def_game;
    def_game.xenoriteexplosion_duration = 20;
    def_game.xenoriterocket_range = 5;
    def_game.xenoriteexplosion_totaldestroyrange = 1;
    multiplayer = false;
    game_speed = 4;
    pjednotka centre = w.person(30, 30, 2);
    pjednotka near = w.person(31, 30, 2);
    pjednotka far = armoured(w.person(33, 30, 2), 10);
    game_tick = 10;
    queue_hit(10, 23, nullptr, triple(0, 0, 0), 30, 30, 6);
    process_pending_hits();
    // During the explosion the game speed is set to 0 and the video flag is up; the old speed of 4
    // has to come back when hit 24 has run out.
    EXPECT_EQ(game_speed, 0);
    EXPECT_TRUE(ingame_video);
    EXPECT_TRUE(pending_hit_of_kind(24));
    int32_t ticks = 0;
    // The bound of 100 ends the loop if hit 24 should never finish; the count of 20 below would
    // then fail instead of the test hanging.
    while (pending_hit_of_kind(24) && ticks < 100) {
        ++game_tick;
        ++ticks;
        process_pending_hits();
    }
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(game_speed, 4);
    EXPECT_FALSE(ingame_video);
    EXPECT_TRUE(pending_hit_of_kind(25));  // the contamination stays
    // The two units are looked up by id, as the first ones made in this world, because their
    // pointers may no longer be used once they are destroyed.
    EXPECT_EQ(unit_by_id(1), nullptr);     // the centre and ring 1 are destroyed
    EXPECT_EQ(unit_by_id(2), nullptr);
    // Three steps away is outside the destroyed ring of 1 but inside the range of 5, so this
    // person is wounded and still there to be read.
    EXPECT_LT(far->hp, 1000);
    (void)centre;
    (void)near;
    // The contamination would otherwise stay queued after the test. The checks above are all
    // EXPECTs, which let the test run on to this clean-up even when one fails.
    free_pending_hits();
    def_game = saved;
}

}  // namespace
}  // namespace vnta
