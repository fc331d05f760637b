// The shared helpers of the group commands: list chains, fixed lists, places, strength records,
// the strength comparison and their save forms.
#include "groups/group_command_helpers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.hpp"
#include "base/save_stream.hpp"
#include "platform/program_profile.hpp"
#include "support/temp_dir.hpp"
#include "support/test_world.hpp"
#include "world/areas.hpp"

namespace vnta {
namespace {

using test::TempDir;
using test::TestWorld;

std::vector<int32_t> chain_values(const tzuvelistitem* head) {
    std::vector<int32_t> out;
    for (; head; head = head->next) out.push_back(get_var_int(head->value));
    return out;
}

// Writes with `write` in the text form and returns the file's bytes.
template <typename Write>
std::string text_of(Write write) {
    TempDir dir(true);
    save_binary_mode = false;
    save_open("out.txt");
    write();
    save_close();
    return platform::read_file(dir.path() / "out.txt").value_or("<missing>");
}

TEST(GroupCommandHelpers, ListChains) {
    tzuvelistitem* head = nullptr;
    for (int32_t v : {3, 2, 1, 2}) list_push_int(v, head);
    EXPECT_EQ(chain_values(head), (std::vector<int32_t>{2, 1, 2, 3}));
    EXPECT_EQ(list_length(head), 4);
    EXPECT_TRUE(list_contains_int(3, head));
    EXPECT_FALSE(list_contains_int(7, head));
    EXPECT_TRUE(list_remove_int_found(2, head));  // the first 2 only
    EXPECT_EQ(chain_values(head), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(list_remove_int_found(9, head));
    list_remove_int(3, head);
    EXPECT_EQ(chain_values(head), (std::vector<int32_t>{1, 2}));

    // Copies hold the integer views; the target's old chain goes.
    ZuveValueHolder source;
    set_var_empty_list(source.v);
    tzuvelistitem* tail = nullptr;
    ZuveValueHolder real;
    set_var_real(real.v, 2.5);
    list_append_int(source.v, tail, 7);
    list_append_copy(source.v, tail, real.v);
    copy_list_as_ints(source.v.payload.first, head);
    EXPECT_EQ(chain_values(head), (std::vector<int32_t>{7, 2}));  // 2.5 rounds to even
    free_list_elements(head);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(list_length(head), 0);
}

TEST(GroupCommandHelpers, FixedListsAtTheirEdges) {
    tintlist list;
    for (int32_t i = 1; i <= intlist_capacity; ++i) intlist_add(list, i);
    EXPECT_EQ(list.count, 200);
    intlist_add(list, 999);  // full: unchanged
    EXPECT_EQ(list.count, 200);
    EXPECT_FALSE(intlist_contains(999, list));
    EXPECT_FALSE(intlist_add_unique(999, list));  // absent, no room: false, nothing added
    EXPECT_EQ(list.count, 200);
    EXPECT_TRUE(intlist_add_unique(200, list));
    EXPECT_TRUE(intlist_add_unique_bounded(5, list));
    EXPECT_FALSE(intlist_delete_at(0, list));
    EXPECT_FALSE(intlist_delete_at(201, list));
    EXPECT_TRUE(intlist_delete_at(1, list));
    EXPECT_EQ(list.values[1], 2);
    EXPECT_TRUE(intlist_remove(200, list));
    EXPECT_FALSE(intlist_remove(200, list));
    EXPECT_EQ(list.count, 198);
    EXPECT_EQ(list.values[198], 199);
    list.count = 201;  // damaged: the bounded form refuses at once
    EXPECT_FALSE(intlist_add_unique_bounded(5, list));
    intlist_clear(list);
    EXPECT_EQ(list.count, 0);
}

TEST(GroupCommandHelpers, PlacesFromScriptValues) {
    struct Case {
        std::vector<int32_t> list;  // empty: the integer 7
        bool is_list;
        uint8_t kind;
    };
    const Case cases[] = {
        {{}, false, place_area}, {{3, 4}, true, place_none}, {{3, 4, 2}, true, place_circle}, {{3, 4, 2, 9}, true, place_circle}};
    for (const Case& c : cases) {
        ZuveValueHolder v;
        if (c.is_list) {
            set_var_empty_list(v.v);
            tzuvelistitem* tail = nullptr;
            for (int32_t n : c.list) list_append_int(v.v, tail, n);
        } else {
            set_var_int(v.v, 7);
        }
        tplace p;
        p.kind = 9;
        place_from_var(p, v.v);
        EXPECT_EQ(p.kind, c.kind) << c.list.size();
        if (c.kind == place_area) {
            EXPECT_EQ(p.area, 7);
        } else if (c.kind == place_circle) {
            EXPECT_EQ((std::vector<int32_t>{p.x, p.y, p.radius}), (std::vector<int32_t>{3, 4, 2}));
        }
    }
}

TEST(GroupCommandHelpers, UnitInPlace) {
    TestWorld world;
    pjednotka soldier = world.person(10, 10, 1);
    pjednotka vehicle = world.vehicle(20, 10, 0, 1);
    pjednotka driver = world.driver_for(vehicle);
    driver->x = 0;  // a person inside counts at the container's hex
    driver->y = 0;
    const tplace circle{place_circle, 0, 20, 12, 2};
    EXPECT_TRUE(unit_in_place(driver, circle));
    EXPECT_TRUE(unit_in_place(vehicle, circle));
    EXPECT_FALSE(unit_in_place(soldier, circle));
    EXPECT_FALSE(unit_in_place(soldier, tplace{}));
    EXPECT_FALSE(unit_in_place(soldier, tplace{place_area, 3, 0, 0, 0}));  // no such area
}

TEST(GroupCommandHelpers, StrengthComponents) {
    struct Case {
        int32_t health;
        tunitproperties p;
        std::array<int32_t, 3> expected;
    };
    // p = 20, 10, 10, 10: base = sqrt(sqrt(1) * (1 * 1)) * 10 = 10.
    const Case cases[] = {
        {1000, {20, 10, 10, 10, {0, 1, 2, 3}}, {10, 20, 30}},  // weight = base * 820 div 820
        {250, {20, 10, 10, 10, {0, 1, 2, 3}}, {0, 0, 0}},      // not above 250: nothing
        {251, {20, 10, 10, 10, {0, 1, 2, 3}}, {0, 0, 0}},      // 71 * 10 div 820 = 0
        {590, {20, 10, 10, 10, {0, 1, 2, 3}}, {5, 10, 15}},    // 410 * 10 div 820 = 5
        {1000, {20, 0, 10, 10, {0, 4, 4, 4}}, {0, 0, 0}},      // property 2 of 0
        // Values below 5 count as 5: sqrt(sqrt(0.5) * (0.25 * 0.5)) * 40 = 11.89 -> 12.
        {1000, {0, 40, 0, 1, {0, 1, 0, 0}}, {12, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(strength_components(c.health, c.p), c.expected) << c.health << " " << c.p.speed;
}

TEST(GroupCommandHelpers, StrengthRatio) {
    tstrength empty, a, b;
    add_strength(a, 1, {10, 0, 0});
    add_strength(a, 4, {99, 99, 99});  // classes 1 to 3 only
    EXPECT_EQ(a.sum, 10);
    EXPECT_EQ(a.ceff[0], 10);
    add_strength(b, 2, {0, 0, 6});
    reset_strength_weights();
    strength_w2 = {0.5, 0.25, 0.25};
    EXPECT_EQ(strength_ratio(empty, empty), 1.0);
    EXPECT_EQ(strength_ratio(empty, b), 0.0);
    EXPECT_EQ(strength_ratio(a, empty), 99999.0);
    // Early results leave the starting weights, never those of an earlier comparison (which a
    // saved game does not keep, nor a new game wants).
    EXPECT_EQ(strength_w2, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(strength_w1, (std::array<double, 3>{1.0 / 3, 1.0 / 3, 1.0 / 3}));

    // A = persons attacking persons, B = vehicles attacking buildings: B's strength lies in class 2,
    // which A cannot hit, so A counts for nothing against it.
    EXPECT_EQ(strength_ratio(a, b), 0.0);
    // Two mixed records: the weights settle on the classes that each can hit.
    tstrength c, d;
    add_strength(c, 1, {4, 4, 0});
    add_strength(c, 2, {0, 8, 0});
    add_strength(d, 1, {6, 0, 0});
    add_strength(d, 2, {2, 2, 0});
    // Six passes from W1 = 1/3: W2 = (12/19, 7/19, 0), W1 = (19/33, 14/33, 0);
    // VA = 4 * 12/19 + 12 * 7/19 = 132/19, VB = 8 * 19/33 + 2 * 14/33 = 180/33.
    strength_w1 = {0, 0, 1};  // a full comparison starts W1 afresh
    EXPECT_NEAR(strength_ratio(c, d), (132.0 / 19) / (180.0 / 33), 1e-12);
    EXPECT_NEAR(strength_w2[0], 12.0 / 19, 1e-12);
    EXPECT_NEAR(strength_w1[1], 14.0 / 33, 1e-12);
    reset_strength_weights();
}

TEST(GroupCommandHelpers, ListSaveFormsInText) {
    tintlist three, twenty_five;
    for (int32_t v : {4, 5, 6}) intlist_add(three, v);
    for (int32_t v = 1; v <= 25; ++v) intlist_add(twenty_five, v);
    EXPECT_EQ(text_of([&] { save_intlist(three); }), "3 4 5 6\r\n");
    std::string expected = "25\r\n1";
    for (int32_t v = 2; v <= 19; ++v) expected += " " + std::to_string(v);
    expected += "\r\n20 21 22 23 24 25\r\n";
    EXPECT_EQ(text_of([&] { save_intlist(twenty_five); }), expected);
    tzuvelistitem* head = nullptr;
    for (int32_t v = 25; v >= 1; --v) list_push_int(v, head);
    EXPECT_EQ(text_of([&] { save_list(head); }), expected);
    free_list_elements(head);
    EXPECT_EQ(text_of([] { save_intlist(tintlist{}); }), "0\r\n");
    save_binary_mode = false;
}

TEST(GroupCommandHelpers, SaveFormsReadBack) {
    for (bool binary : {false, true}) {
        TempDir dir(true);
        save_binary_mode = binary;
        tstrength s;
        add_strength(s, 1, {1, 2, 3});
        add_strength(s, 3, {-4, 5, 60});
        tintlist list;
        for (int32_t v = 1; v <= 30; ++v) intlist_add(list, v * 3);
        save_open("helpers.dat");
        save_strength(s);
        save_intlist(list);
        save_place_kw(kw("AREA_TO_GUARD"), tplace{place_circle, 0, 4, 5, 6});
        save_place(tplace{place_area, 3, 0, 0, 0});
        save_opt_value(-5);
        save_opt_value(8);
        save_close();
        load_open("helpers.dat");
        ASSERT_EQ(load_keyword(), kw("STRENGTH"));
        tstrength s2;
        load_strength(s2);
        EXPECT_EQ(s2.reff, s.reff);
        EXPECT_EQ(s2.ceff, s.ceff);
        EXPECT_EQ(s2.sum, s.sum);
        tintlist list2;
        load_intlist(list2);
        EXPECT_EQ(list2.count, 30);
        EXPECT_EQ(list2.values[30], 90);
        EXPECT_EQ(load_keyword(), kw("AREA_TO_GUARD"));
        tplace p;
        load_place(p);
        EXPECT_EQ((std::vector<int32_t>{p.kind, p.x, p.y, p.radius}), (std::vector<int32_t>{2, 4, 5, 6}));
        load_place(p);
        EXPECT_EQ((std::vector<int32_t>{p.kind, p.area}), (std::vector<int32_t>{1, 3}));
        int32_t a = 7, b = 0;
        load_opt_value(a);
        load_opt_value(b);
        EXPECT_EQ(a, -1);
        EXPECT_EQ(b, 8);
        load_close();
    }
    save_binary_mode = false;
}

TEST(GroupCommandHelpers, DamagedSaveFormsAreRefused) {
    struct Case {
        const char* text;
        void (*read)();
    };
    const Case cases[] = {
        {"201 1 2", [] { tintlist l; load_intlist(l); }},
        {"-1", [] { tintlist l; load_intlist(l); }},
        {"201", [] { tzuvelistitem* h = nullptr; load_list(h); }},
        {"3", [] { tplace p; load_place(p); }},
        {"SUM 4", [] { tstrength s; load_strength(s); }},  // no END_OF_DEFINITION
    };
    for (const Case& c : cases) {
        load_open_data(c.text);
        EXPECT_THROW(c.read(), ESaveStreamError) << c.text;
        load_close();
    }
    // Unknown keywords inside a strength record are passed over; a flag other than 0 and 1 leaves
    // the optional value.
    load_open_data("BOGUS SIDE SUM 12 END_OF_DEFINITION 5 99");
    tstrength s;
    load_strength(s);
    EXPECT_EQ(s.sum, 12);
    int32_t v = 3;
    load_opt_value(v);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(load_int(), 99);
    load_close();
}

// The editor stops on such a flag; flags 0 and 1 read as in the game.
TEST(GroupCommandHelpers, EditorRefusesABadOptionalFlag) {
    set_program_profile(ProgramProfile::editor);
    load_open_data("2 99 0 1 6");
    int32_t v = 3;
    try {
        load_opt_value(v);
        ADD_FAILURE() << "no load error";
    } catch (const ESaveStreamError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Load error.", 0), 0u) << e.what();
    }
    EXPECT_EQ(v, 3);
    load_close();
    load_open_data("0 1 6");
    load_opt_value(v);
    EXPECT_EQ(v, -1);
    load_opt_value(v);
    EXPECT_EQ(v, 6);
    load_close();
    set_program_profile(ProgramProfile::game);
}

}  // namespace
}  // namespace vnta
