// Talking frames of portraits: the two regions and their rounding, the frames' sizes and places,
// the shown variants, the reset by a new picture and a golden portrait with every frame pasted.
#include <gtest/gtest.h>

#include <memory>

#include "face_fixture.hpp"
#include "gfx/layer.hpp"
#include "support/golden_image.hpp"
#include "world/faces/face_choice.hpp"
#include "world/faces/portrait.hpp"

namespace vnta {
namespace {

// Fourteen components of no face type: every origin is 0, so a sub-picture lies at its reference
// point; `place` gives kind k one sub-picture of the given size there.
struct LooseComponents {
    std::array<TXichtKomp, xicht_kinds + 1> comps;
    TXichtPortret portrait;
    LooseComponents() {
        for (int32_t k = 1; k <= xicht_kinds; ++k) {
            comps[static_cast<size_t>(k)].kind = k;
            portrait.slots[static_cast<size_t>(k)] = &comps[static_cast<size_t>(k)];
        }
    }
    void place(int32_t kind, int32_t x, int32_t y, uint16_t w, uint16_t h, size_t n = 1) {
        auto s = std::make_unique<TXichtSubKomp>();
        s->ref_x = x;
        s->ref_y = y;
        s->width = w;
        s->height = h;
        comps[static_cast<size_t>(kind)].sub[n] = std::move(s);
    }
};

TEST(PortraitFrames, RegionsRoundOutwardsToEvenAndFramesHalveThem) {
    LooseComponents c;
    c.place(xicht_mouth, 31, 101, 98, 76);  // (31, 101, 129, 177)
    c.place(xicht_eyes, 41, 45, 20, 7);
    c.place(xicht_eyebrows, 37, 39, 30, 4, 2);
    c.portrait.ComputeRegions();
    EXPECT_EQ(c.portrait.lower_region, (trect{30, 100, 130, 178}));
    EXPECT_EQ(c.portrait.upper_region, (trect{36, 38, 68, 52}));
    c.portrait.PrepareAnimations();
    for (const tportretframe& f : c.portrait.lower_frames) {
        ASSERT_TRUE(f.layer);
        EXPECT_EQ(f.layer->width, 50);
        EXPECT_EQ(f.layer->height, 39);
        EXPECT_EQ(f.x, 15);
        EXPECT_EQ(f.y, 50);
    }
    for (const auto& row : c.portrait.upper_frames)
        for (const tportretframe& f : row) {
            ASSERT_TRUE(f.layer);
            EXPECT_EQ(f.layer->width, 16);
            EXPECT_EQ(f.layer->height, 7);
            EXPECT_EQ(f.x, 18);
            EXPECT_EQ(f.y, 19);
        }
    // The slots are the chosen ones again.
    for (int32_t k = 1; k <= xicht_kinds; ++k) EXPECT_EQ(c.portrait.slots[static_cast<size_t>(k)], &c.comps[static_cast<size_t>(k)]);
}

TEST(PortraitFrames, LowerRegionStartsAtRowHundredAndNegativeEdgesTruncate) {
    LooseComponents c;
    c.place(xicht_mouth, 40, 90, 20, 20);   // up to row 90
    c.place(xicht_eyes, -3, -3, 8, 8);      // -3 div 2 = -1: left and top -2, right 5 -> 6
    c.portrait.ComputeRegions();
    EXPECT_EQ(c.portrait.lower_region, (trect{40, 100, 60, 110}));
    EXPECT_EQ(c.portrait.upper_region, (trect{-2, -2, 6, 6}));
    c.portrait.GenerujSpodek(0);
    ASSERT_TRUE(c.portrait.lower_frames[0].layer);
    EXPECT_EQ(c.portrait.lower_frames[0].y, 50);
    EXPECT_EQ(c.portrait.lower_frames[0].layer->height, 5);
}

TEST(PortraitFrames, RegionNothingReachedGivesNoFrames) {
    LooseComponents c;
    c.place(xicht_mouth, 40, 120, 20, 10);
    c.portrait.ComputeRegions();
    c.portrait.PrepareAnimations();
    for (const auto& row : c.portrait.upper_frames)
        for (const tportretframe& f : row) EXPECT_FALSE(f.layer);
    EXPECT_TRUE(c.portrait.lower_frames[4].layer);
    // A region wider than the picture (far reference points from the face data) has no frames.
    c.place(xicht_face, -100000, 100, 10, 10);
    c.portrait.ComputeRegions();
    c.portrait.PrepareAnimations();
    for (const tportretframe& f : c.portrait.lower_frames) EXPECT_FALSE(f.layer);
}

// Frame (i, j) filled with the colour 100 + 10 i + j, lower frame i with 200 + i, each 2 x 2 at (4, 6).
void fill_frames(TXichtPortret& p) {
    auto frame = [](uint16_t colour) {
        tportretframe f;
        f.layer = create_layer(2, 2, "test");
        clear_layer(f.layer.get(), colour);
        f.x = 4;
        f.y = 6;
        return f;
    };
    for (int32_t i = 0; i <= 2; ++i)
        for (int32_t j = 0; j <= 4; ++j)
            p.upper_frames[static_cast<size_t>(i)][static_cast<size_t>(j)] = frame(static_cast<uint16_t>(100 + 10 * i + j));
    for (int32_t i = 0; i <= 4; ++i) p.lower_frames[static_cast<size_t>(i)] = frame(static_cast<uint16_t>(200 + i));
}

TEST(PortraitFrames, ShowingPastesTheFrameOfTheCurrentVariants) {
    TXichtPortret p;
    fill_frames(p);
    auto target = create_layer(10, 10, "target");
    clear_layer(target.get(), 1);
    p.ShowUpperFrameRow(2, target.get());
    EXPECT_EQ(layer_get_pixel(target.get(), 4, 6), 120);
    p.ShowUpperFrame(3, target.get());
    EXPECT_EQ(layer_get_pixel(target.get(), 5, 7), 123);
    p.ShowUpperFrameRow(1, target.get());
    EXPECT_EQ(layer_get_pixel(target.get(), 4, 7), 113);
    p.ShowLowerFrame(4, target.get());
    EXPECT_EQ(layer_get_pixel(target.get(), 4, 6), 204);
    EXPECT_EQ(layer_get_pixel(target.get(), 6, 6), 1);  // only the frame's 2 x 2
    EXPECT_EQ(p.frame_destination, (trect{4, 6, 6, 8}));
    // A frame never made pastes nothing but still sets its variant; so does an absent target.
    p.lower_frames[2].layer.reset();
    p.ShowLowerFrame(2, target.get());
    EXPECT_EQ(p.mouth_variant, 2);
    EXPECT_EQ(layer_get_pixel(target.get(), 4, 6), 204);
    p.ShowUpperFrame(0, nullptr);
    EXPECT_EQ(p.eye_variant, 0);
    // Variants outside the tables change nothing.
    p.ShowUpperFrameRow(3, target.get());
    p.ShowLowerFrame(-1, target.get());
    EXPECT_EQ(p.eyebrow_variant, 1);
    EXPECT_EQ(p.mouth_variant, 2);
}

class PortraitFramesOfFaceType : public test::FaceFixture {
protected:
    std::unique_ptr<TXichtPortret> portrait() {
        auto p = std::make_unique<TXichtPortret>(xicht_face_type("male"));
        p->SetNation(1);
        p->ChooseAll();
        p->SetSideColor(0x2040E0);
        p->ChooseClothing("sol");
        p->ChooseColoursWeighted();
        // The animated eyes and mouth of the face type, so that the frames differ.
        p->slots[xicht_eyes] = p->type->containers[xicht_eyes].at(1);
        p->slots[xicht_mouth] = p->type->containers[xicht_mouth].at(1);
        xicht_load_components(*p);
        xicht_load_anim_components(*p);
        return p;
    }
};

TEST_F(PortraitFramesOfFaceType, NewPictureResetsVariantsAndFrames) {
    auto p = portrait();
    p->GenerujPortret();
    p->PrepareAnimations();
    auto target = create_layer(portrait_width, portrait_height, "target");
    p->ShowUpperFrameRow(2, target.get());
    p->ShowUpperFrame(3, target.get());
    p->ShowLowerFrame(4, target.get());
    ASSERT_TRUE(p->lower_frames[4].layer);
    p->GenerujPortret();
    EXPECT_EQ(p->eyebrow_variant, 0);
    EXPECT_EQ(p->eye_variant, 0);
    EXPECT_EQ(p->mouth_variant, 0);
    for (const tportretframe& f : p->lower_frames) EXPECT_FALSE(f.layer);
    for (const auto& row : p->upper_frames)
        for (const tportretframe& f : row) EXPECT_FALSE(f.layer);
    xicht_unload_anim_components(*p);
    xicht_unload_components(*p);
}

TEST_F(PortraitFramesOfFaceType, GoldenPortraitWithEveryFramePasted) {
    for (bool is565 : {true, false}) {
        display_565 = is565;
        free_face_types();
        set_random_stream_seed(13, 4242);
        set_random_stream_seed(21, 99);
        auto p = portrait();
        p->GenerujPortret();
        p->PrepareAnimations();
        EXPECT_TRUE(p->work) << "the work layer stays after the frames";
        // Twenty tiles, five per row: the fifteen upper frames, then the five lower ones.
        auto sheet = create_layer(portrait_width * 5, portrait_height * 4, "sheet");
        auto tile = create_layer(portrait_width, portrait_height, "tile");
        const trect whole{0, 0, portrait_width, portrait_height};
        for (int32_t n = 0; n < 20; ++n) {
            p->DrawPortrait(tile.get());
            if (n < 15) {
                p->ShowUpperFrameRow(n / 5, tile.get());
                p->ShowUpperFrame(n % 5, tile.get());
            } else {
                p->ShowLowerFrame(n - 15, tile.get());
            }
            const int32_t x = (n % 5) * portrait_width, y = (n / 5) * portrait_height;
            paste_layer2layer_rect_copy(whole, tile.get(), {x, y, x + portrait_width, y + portrait_height}, sheet.get());
        }
        EXPECT_TRUE(test::matches_golden_image(VNTA_GOLDEN_DIR, is565 ? "portrait_frames_565" : "portrait_frames_555",
                                               test::golden_image_of(*sheet, false)));
        xicht_unload_anim_components(*p);
        xicht_unload_components(*p);
    }
}

}  // namespace
}  // namespace vnta
