// Unit face images: the scaled-copy cache and the grid layout of the face panels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "render/unit_faces.hpp"
#include "support/temp_dir.hpp"
#include "support/tga_fixtures.hpp"

namespace vnta {
namespace {

void make_image(tunitimage& image, int32_t w, int32_t h, uint16_t fill) {
    std::vector<uint16_t> pixels(static_cast<size_t>(w * h), fill);
    set_unit_image(image, pixels.data(), w, h);
}

TEST(UnitFaces, ScaledCopiesAreCachedByWidthAndHeight) {
    display_565 = true;
    tunitimage image;
    make_image(image, 80, 100, 0xF800);
    ASSERT_TRUE(image.pixels);

    tlayer a;
    get_unit_image_scaled(image, 52, 65, a);
    ASSERT_EQ(a.width, 52);
    EXPECT_EQ(a.height, 65);
    EXPECT_EQ(a.pitch, 104);
    EXPECT_TRUE(a.is_565);
    ASSERT_TRUE(a.pixels);
    EXPECT_EQ(a.pixels[0], 0xF800);       // a plain red stays red through the 32-bit reduction
    EXPECT_EQ(a.pixels[52 * 65 - 1], 0xF800);
    tlayer b;
    get_unit_image_scaled(image, 52, 65, b);
    EXPECT_EQ(b.pixels, a.pixels);  // the same copy

    // One width at two heights (the face panel's tile and the info panel's picture of one unit):
    // each height has a copy of its own, whole, and the first one stays as it was.
    std::vector<uint16_t> ramp(80 * 100);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint16_t>(i / 80 / 4 * 0x0841);  // grey rows, darkest at the top
    tunitimage tall;
    set_unit_image(tall, ramp.data(), 80, 100);
    tlayer low, high, low_again;
    get_unit_image_scaled(tall, 40, 10, low);
    get_unit_image_scaled(tall, 40, 50, high);
    get_unit_image_scaled(tall, 40, 10, low_again);
    ASSERT_TRUE(low.pixels && high.pixels);
    EXPECT_NE(high.pixels, low.pixels);
    EXPECT_EQ(low_again.pixels, low.pixels);
    EXPECT_EQ(high.height, 50);
    uint32_t sum = 0;
    for (int32_t i = 0; i < 40 * 50; ++i) sum += high.pixels[i];  // every pixel of the copy readable
    EXPECT_GT(sum, 0u);
    EXPECT_GT(high.pixels[40 * 49], high.pixels[0]);  // the ramp runs down the whole copy
    EXPECT_EQ(tall.scaled[40].size(), 2u);

    // Requests the image or the cache cannot serve leave the record zeroed and make no copy.
    struct Case {
        int32_t w, h;
    };
    for (const Case c : {Case{81, 50}, Case{40, 101}, Case{-1, 10}}) {
        tlayer r;
        get_unit_image_scaled(image, c.w, c.h, r);
        EXPECT_EQ(r.width, 0) << c.w << "x" << c.h;
        EXPECT_EQ(r.pixels, nullptr);
    }
    tunitimage big;
    make_image(big, 200, 250, 0x001F);
    tlayer wide;
    get_unit_image_scaled(big, 101, 126, wide);
    EXPECT_EQ(wide.width, 0);
    EXPECT_EQ(wide.pixels, nullptr);
    get_unit_image_scaled(big, 100, 125, wide);
    EXPECT_EQ(wide.width, 100);

    // An image without pictures gives width 0.
    tunitimage empty;
    tlayer none;
    get_unit_image_scaled(empty, 0, 0, none);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.pixels, nullptr);

    free_unit_image(image);
    EXPECT_EQ(image.width, 0);
    EXPECT_FALSE(image.pixels);
    EXPECT_TRUE(image.scaled[52].empty());
}

TEST(UnitFaces, MoveTakesTheRecordToTheNewId) {
    make_image(unit_faces()[5], 4, 5, 1);
    move_unit_image(5, 1999);
    EXPECT_EQ(unit_faces()[1999].width, 4);
    EXPECT_EQ(unit_faces()[5].width, 0);
    EXPECT_FALSE(unit_faces()[5].pixels);
    move_unit_image(1999, 2001);  // outside the table: nothing happens
    EXPECT_EQ(unit_faces()[1999].width, 4);
    free_unit_image(unit_faces()[1999]);
}

TEST(UnitFaces, FaceFileNames) {
    EXPECT_EQ(vehicle_face_file(2, 1, 12, 3, 45, 1), "interface\\Amer\\Faces\\vehimg-a-01-12-03-45.TGA");
    EXPECT_EQ(vehicle_face_file(0, 1, 1, 1, 1, 0), "interface\\Alien\\Faces\\vehimg-n-01-01-01-01.TGA");
    EXPECT_EQ(vehicle_face_file(5, 10, 2, 3, 4, 9), "interface\\Arab\\Faces\\10-02-03-04.TGA");
    unit_face_hooks.category_name = [](int32_t c, std::string& name) {
        if (c != 5) return false;
        name = "Depot";
        return true;
    };
    EXPECT_EQ(building_face_file(1, 5, 5), "Interface\\Rus\\Faces\\1Depot.tga");
    EXPECT_EQ(building_face_file(1, 0, 5), "");
    EXPECT_EQ(building_face_file(1, 37, 5), "");
    EXPECT_EQ(building_face_file(1, 6, 5), "");
    unit_face_hooks = {};
}

TEST(UnitFaces, MissingPicturesFallBackToTheMissingFace) {
    test::TempDir dir(true);
    display_565 = true;
    tunitimage image;
    load_face_file(image, "interface\\Amer\\Faces\\vehimg-a-01-12-03-45.TGA");
    EXPECT_EQ(image.width, 0);
    tlayer none;
    get_unit_image_scaled(image, 10, 10, none);
    EXPECT_EQ(none.width, 0);

    std::filesystem::create_directories(dir.path() / "Interface");
    const std::vector<uint32_t> red(6 * 4, 0xFFFF0000u);
    std::ofstream(dir.path() / "Interface" / "MissingFace.TGA", std::ios::binary) << test::tga_true_colour(6, 4, red, 32);
    load_face_file(image, "interface\\Amer\\Faces\\vehimg-a-01-12-03-45.TGA");
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, 4);
    ASSERT_TRUE(image.pixels);
    free_unit_image(image);
}

TEST(UnitFaces, GridFitsTheLargestImages) {
    // 5 images of at most 52 x 65 in 400 x 200 with gaps 42 and 22: 3 and 4 columns allow the
    // full size and the larger column count wins.
    const timagegrid g = fit_image_grid(5, 400, 200, 52, 65, 42, 22);
    EXPECT_EQ(g.width, 52);
    EXPECT_EQ(g.height, 65);
    EXPECT_EQ(g.columns, 4);
    EXPECT_EQ(g.rows, 2);
    // One row per count.
    struct Row {
        int32_t count, width, height, columns, rows;
    };
    const Row rows[] = {
        {1, 52, 65, 1, 1},   {2, 52, 65, 2, 1},   {3, 52, 65, 3, 1},   {4, 52, 65, 4, 1},
        {5, 52, 65, 4, 2},   {6, 52, 65, 4, 2},   {7, 52, 65, 4, 2},   {8, 52, 65, 4, 2},
        {9, 38, 48, 5, 2},   {10, 38, 48, 5, 2},  {11, 35, 44, 5, 3},  {12, 35, 44, 5, 3},
    };
    for (const Row& r : rows) {
        const timagegrid f = fit_image_grid(r.count, 400, 200, 52, 65, 42, 22);
        EXPECT_EQ(f.width, r.width) << r.count;
        EXPECT_EQ(f.height, r.height) << r.count;
        EXPECT_EQ(f.columns, r.columns) << r.count;
        EXPECT_EQ(f.rows, r.rows) << r.count;
    }
    EXPECT_EQ(fit_image_grid(0, 400, 200, 52, 65, 42, 22).width, 0);
}

}  // namespace
}  // namespace vnta
