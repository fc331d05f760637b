#include "world/areas.hpp"

#include <gtest/gtest.h>

#include "world/screen_geometry.hpp"
#include "map_test_support.hpp"

namespace vnta {
namespace {

using test::ScopedMap;

class Areas : public ::testing::Test {
protected:
    ScopedMap map{8, 8};

    // Appends an area whose bitmap is given as rows of '+' (member, byte 1), '2' (byte 2: counts
    // for the bounds only) and '-' (byte 0).
    int32_t add(const std::string& name, int32_t left, int32_t top, std::initializer_list<const char*> rows,
                uint8_t minimap = 0, char shortcut = ' ') {
        auto a = std::make_unique<tarea>();
        a->name = name;
        a->minimap = minimap;
        a->shortcut = shortcut;
        a->bitmap = std::make_unique<thexmask>();
        a->bitmap->left = left;
        a->bitmap->top = top;
        a->bitmap->height = static_cast<int32_t>(rows.size());
        for (const char* row : rows) {
            a->bitmap->width = static_cast<int32_t>(std::string(row).size());
            for (const char* p = row; *p; ++p) a->bitmap->data.push_back(*p == '+' ? 1 : *p == '2' ? 2 : 0);
        }
        areas[++area_count] = std::move(a);
        rebuild_area_shortcuts();
        return area_count;
    }
    void TearDown() override {
        delete_all_areas();
        active_area = 0;
        last_area = 0;
    }
};

TEST_F(Areas, StampSkipsZeroValuesUnlessForced) {
    const int32_t a = add("a", 2, 2, {"++", "-+"}, 0);
    const int32_t b = add("b", 3, 2, {"+"}, 7);
    update_all_areas();
    EXPECT_EQ(hex_rows[2][2].area_display, 0);
    EXPECT_EQ(hex_rows[2][3].area_display, 7);  // area a's 0 did not wipe b's value
    stamp_area(a, true);
    EXPECT_EQ(hex_rows[2][2].area_display, 0);
    EXPECT_EQ(hex_rows[2][3].area_display, 0);
    EXPECT_EQ(hex_rows[3][3].area_display, 0);
    areas[a]->minimap = 4;
    stamp_area(a, false);
    EXPECT_EQ(hex_rows[2][2].area_display, 4);
    EXPECT_EQ(hex_rows[3][2].area_display, 0);  // '-' is not part of the area
    EXPECT_EQ(hex_rows[3][3].area_display, 4);
    stamp_area(b, false);
    EXPECT_EQ(hex_rows[2][3].area_display, 7);
    stamp_area(0, true);   // unknown numbers do nothing
    stamp_area(99, true);
}

TEST_F(Areas, BoundsCountOnlyHexesOnTheMap) {
    // Row 0 holds columns 0..7; the area reaches one column to the left of it and one row above.
    const int32_t a = add("edge", -1, -1, {"+++", "++2"});
    update_area_bounds(a);
    trect expected = null_rect, r;
    hex2rect(0, 0, r);
    rect_union(expected, r, expected);
    hex2rect(1, 0, r);  // byte 2 counts for the bounds
    rect_union(expected, r, expected);
    EXPECT_EQ(areas[a]->bounds, expected);
    areas[a]->minimap = 3;
    stamp_area(a, false);
    EXPECT_EQ(hex_rows[0][0].area_display, 3);
    EXPECT_EQ(hex_rows[0][1].area_display, 0);
    EXPECT_EQ(areas[a]->bitmap->width, 3);  // the bitmap is kept whole

    // Moving the bitmap fully off the map leaves the null bounds; so does an area without hexes.
    areas[a]->bitmap->left = 100;
    update_area_bounds(a);
    EXPECT_TRUE(rect_is_null(areas[a]->bounds));
    const int32_t e = add("empty", 1, 1, {"--", "--"});
    update_area_bounds(e);
    EXPECT_TRUE(rect_is_null(areas[e]->bounds));
    areas[e]->bitmap.reset();
    update_area_bounds(e);
    EXPECT_TRUE(rect_is_null(areas[e]->bounds));
}

TEST_F(Areas, DeleteRenumbersAndShortcutsFollow) {
    add("one", 0, 0, {"+"}, 0, '1');
    add("two", 0, 0, {"+"}, 0, ' ');
    add("three", 0, 0, {"+"}, 0, '3');
    add("four", 0, 0, {"+"}, 0, '7');
    add("five", 0, 0, {"+"}, 0, '0');
    EXPECT_EQ(area_shortcuts[7], 4);
    delete_area(3);
    EXPECT_EQ(area_count, 4);
    EXPECT_EQ(areas[3]->name, "four");
    EXPECT_EQ(areas[4]->name, "five");
    EXPECT_EQ(areas[5], nullptr);
    EXPECT_EQ(area_shortcuts[3], 0);
    EXPECT_EQ(area_shortcuts[7], 3);
    EXPECT_EQ(area_shortcuts[0], 4);
    EXPECT_EQ(area_shortcuts[1], 1);
    delete_area(9);  // unknown: nothing
    delete_area(0);
    EXPECT_EQ(area_count, 4);
    delete_all_areas();
    EXPECT_EQ(area_count, 0);
    EXPECT_EQ(area_shortcuts, (std::array<int32_t, 10>{}));
}

TEST_F(Areas, HexMembership) {
    const int32_t a = add("a", 4, 3, {"+-", "2+"});
    EXPECT_TRUE(hex_in_area(a, 4, 3));
    EXPECT_FALSE(hex_in_area(a, 5, 3));
    EXPECT_FALSE(hex_in_area(a, 4, 4));  // byte 2 is not a member
    EXPECT_TRUE(hex_in_area(a, 5, 4));
    EXPECT_FALSE(hex_in_area(a, 6, 4));
    EXPECT_FALSE(hex_in_area(a, 3, 3));
    EXPECT_FALSE(hex_in_area(a + 1, 4, 3));
    // A bitmap whose data is shorter than its header says is read as empty beyond the data.
    areas[a]->bitmap->data.resize(1);
    EXPECT_TRUE(hex_in_area(a, 4, 3));
    EXPECT_FALSE(hex_in_area(a, 5, 4));
    update_area_bounds(a);
    stamp_area(a, true);
}

}  // namespace
}  // namespace vnta
