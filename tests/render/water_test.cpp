// The water animation: the flow-line block, the waves' steps from stream 8, the wave pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/random_streams.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset.hpp"
#include "gfx/picset_encoder.hpp"
#include "render/graphics_sets.hpp"
#include "render/overlay.hpp"
#include "render/registered_pictures.hpp"
#include "render/water.hpp"
#include "support/temp_dir.hpp"
#include "world/game_globals.hpp"
#include "world/sim_globals.hpp"
#include "sim/sync_check.hpp"

namespace vnta {
namespace {

void put32(std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// A line record: start, set index and the steps (direction 2 = right, speed s).
void put_line(std::vector<uint8_t>& b, int32_t x, int32_t y, int32_t set, int32_t n, uint8_t step = 0x52) {
    put32(b, x);
    put32(b, y);
    put32(b, n);
    put32(b, set);
    for (int32_t i = 0; i < n; ++i) b.push_back(step);
}

std::vector<uint8_t> block(std::initializer_list<int32_t> lengths, int32_t count = -1) {
    std::vector<uint8_t> b;
    put32(b, count >= 0 ? count : static_cast<int32_t>(lengths.size()));
    int32_t i = 0;
    for (int32_t n : lengths) {
        ++i;
        put_line(b, 100 * i, 50, i % 8, n);
    }
    return b;
}

class Water : public ::testing::Test {
protected:
    Water() {
        init_random_streams(5);
        water_wave_count = 0;
        water_wave_divisor = 3;
    }
    ~Water() override {
        free_water_animation();
        reset_water_waves();
        water_wave_count = 0;
    }
};

TEST_F(Water, TheBlockIsCheckedRecordByRecord) {
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        int32_t lines;
    };
    std::vector<uint8_t> truncated = block({60, 10});
    truncated.resize(truncated.size() - 3);
    std::vector<uint8_t> bad_set = block({60});
    put_line(bad_set, 5, 5, 8, 12);
    put_line(bad_set, 5, 5, 7, 12);
    bad_set[0] = 3;
    std::vector<uint8_t> negative = block({60});
    put_line(negative, 5, 5, 0, 0);
    negative[negative.size() - 8] = 0xFF;  // n = -1 (little-endian 0xFFFFFFFF)
    negative[negative.size() - 7] = 0xFF;
    negative[negative.size() - 6] = 0xFF;
    negative[negative.size() - 5] = 0xFF;
    negative[0] = 2;
    // A start far outside any ground image: a wave walking from it would leave the int32 range.
    std::vector<uint8_t> far_away = block({60});
    put_line(far_away, INT32_MAX - 10, 5, 1, 60);
    put_line(far_away, 5, INT32_MIN, 1, 60);
    far_away[0] = 3;
    const Case cases[] = {
        {"two lines", block({60, 10}), 2},
        {"no lines", block(std::initializer_list<int32_t>{}, 0), 0},
        {"count above 256", block({60}, 257), 0},
        {"count beyond the data", block({60}, 5), 1},
        {"a record cut short", truncated, 1},
        {"set index 8 dropped", bad_set, 2},
        {"negative step count", negative, 1},
        {"starts far outside the image dropped", far_away, 1},
        {"three bytes", {1, 0, 0}, 0},
        {"empty line kept", block({0}), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load_water_image(c.data), c.lines) << c.what;
        EXPECT_EQ(static_cast<int32_t>(water_flow_lines.size()), c.lines) << c.what;
    }
    load_water_image(block({60, 10}));
    EXPECT_EQ(water_flow_lines[0].x, 100);
    EXPECT_EQ(water_flow_lines[0].steps.size(), 60u);
    EXPECT_EQ(water_flow_lines[1].set_index, 2);
}

TEST_F(Water, WavesStepFromStreamEight) {
    load_water_image(block({60, 10}));
    water_wave_count = 2;
    water_tick();
    ASSERT_EQ(water_running_waves, 2);
    for (const twaterwave& w : water_waves) {
        EXPECT_EQ(w.line, 1) << "only the 60-step line carries a stretch";
        EXPECT_GT(w.end - w.start, 40);
        EXPECT_GE(w.segment_length, 20);
        EXPECT_LE(w.segment_length, 40);
        EXPECT_GE(w.current_variant, 1);
        EXPECT_LE(w.current_variant, 6);
    }
    // Speed 5: 62 a tick, so the first step comes on the second tick and one a tick from then on
    // but for every 32nd.
    const twaterwave first = water_waves[0];
    EXPECT_EQ(first.accumulator, 62);
    EXPECT_EQ(first.position, first.start);
    water_tick();
    EXPECT_EQ(water_waves[0].position, first.start + 1);
    EXPECT_EQ(water_waves[0].x, first.x + 1);
    EXPECT_EQ(water_waves[0].accumulator, 60);
    // A wave runs to its end and starts again elsewhere.
    std::vector<int32_t> starts;
    for (int32_t tick = 0; tick < 400; ++tick) {
        const int32_t before = water_waves[0].start;
        water_tick();
        if (water_waves[0].start != before || water_waves[0].position == water_waves[0].start) starts.push_back(tick);
        EXPECT_LE(water_waves[0].position, water_waves[0].end + 1);
    }
    EXPECT_GE(starts.size(), 2u);
    // The same seed, the same waves.
    const std::vector<twaterwave> waves = water_waves;
    init_random_streams(5);
    reset_water_waves();
    for (int32_t tick = 0; tick < 402; ++tick) water_tick();
    for (size_t i = 0; i < waves.size(); ++i) {
        EXPECT_EQ(water_waves[i].x, waves[i].x);
        EXPECT_EQ(water_waves[i].position, waves[i].position);
        EXPECT_EQ(water_waves[i].current_variant, waves[i].current_variant);
    }
}

TEST_F(Water, LoweringTheCountRemovesWavesAtTheNextTick) {
    load_water_image(block({60}));
    water_wave_count = 5;
    water_tick();
    EXPECT_EQ(water_running_waves, 5);
    water_wave_count = 2;
    water_tick();
    EXPECT_EQ(water_running_waves, 2);
    water_wave_count = 80;  // the map's at most 50
    water_tick();
    EXPECT_EQ(water_running_waves, max_water_waves);
}

TEST_F(Water, NoLineLongEnoughStartsNoWaveAndDoesNotHang) {
    for (auto lengths : {std::vector<int32_t>{10}, std::vector<int32_t>{41, 41}, std::vector<int32_t>{0}}) {
        std::vector<uint8_t> b;
        put32(b, static_cast<int32_t>(lengths.size()));
        for (int32_t n : lengths) put_line(b, 0, 0, 1, n);
        load_water_image(b);
        water_wave_count = 3;
        const uint32_t before = random_seeds[8];
        water_tick();
        water_tick();
        EXPECT_EQ(water_running_waves, 0);
        EXPECT_EQ(random_seeds[8], before);
    }
}

TEST_F(Water, WavesDrawAStreamTheChecksumLeavesOut) {
    // Two peers, one with the water option on: the waves' draws must not split them.
    const int32_t off = sync_checksum();
    load_water_image(block({60, 80}));
    water_wave_count = 10;
    for (int32_t i = 0; i < 200; ++i) water_tick();
    EXPECT_NE(random_seeds[8], 0u);
    EXPECT_EQ(sync_checksum(), off);
}

TEST(WaterPixels, StrengthAndCrossFade) {
    struct Case {
        int32_t previous, p, current, q, d, divisor, strength;
    } cases[] = {
        {3, 55, 0, 0, 0, 1, 200},       // previous alone: weight 255 - d
        {3, 55, 0, 0, 128, 1, 99},      // (200 * 127) div 255
        {3, 55, 0, 0, 255, 1, 0},       // faded out
        {0, 55, 4, 55, 255, 1, 200},    // current alone at full weight
        {2, 0, 4, 155, 100, 1, 39},     // p = 0 drops the first term: 100 * 100 div 255
        {2, 5, 4, 5, 100, 3, 83},       // 250 * 155 + 250 * 100 = 63750; div 3 div 255
        {1, 0, 1, 0, 50, 3, 0},         // transparent in both
        {1, 1, 1, 1, 0, 0, 254},        // a divisor of 0 counts as 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(wave_pixel_strength(c.previous, c.p, c.current, c.q, c.d, c.divisor), c.strength)
            << c.previous << "/" << c.p << " " << c.current << "/" << c.q << " d " << c.d;
}

TEST(WaterPixels, BlendIn565And555) {
    const uint32_t white = 0xFFFFFF;
    // Black under full strength becomes almost the wave colour; strength 1 leaves it black.
    EXPECT_EQ(blend_wave_pixel(0, white, 255, true), static_cast<uint16_t>((31 << 11) | (63 << 5) | 31));
    EXPECT_EQ(blend_wave_pixel(0, white, 1, true), 0);
    // Half strength of red over blue, 5-5-5: red (255 * 128) div 256 = 127, blue 248 * 127 div 256 = 123.
    const uint16_t blue555 = 31;
    EXPECT_EQ(blend_wave_pixel(blue555, 0x0000FF, 128, false), static_cast<uint16_t>((127 >> 3) << 10 | (123 >> 3)));
}

// One wave of set index 1 ("misc\\vlnky\\vlnka_3.gmq": six 4 x 4 frames of byte 55) over a
// 20 x 10 layer whose left half is water.
class WaterDrawing : public Water {
protected:
    WaterDrawing() {
        std::vector<tpic_frame_source> frames;
        for (int f = 0; f < 6; ++f) {
            tpic_frame_source src;
            src.width = src.height = 4;
            for (int i = 0; i < 16; ++i) {
                tpic_pixel p;
                p.opaque = true;
                p.index = 55;
                src.pixels.push_back(p);
            }
            frames.push_back(src);
        }
        dir_.write("wave.gmq", encode_picset('E', frames));
        shared_sets["misc\\vlnky\\vlnka_3.gmq"].set = std::make_unique<TPicSet>("wave.gmq");
        std::vector<uint8_t> b;
        put32(b, 1);
        put_line(b, 0, 0, 1, 60);
        load_water_image(b);
        water_waves.assign(1, {});
        water_running_waves = 1;
        twaterwave& w = water_waves[0];
        w.line = 1;
        w.x = 10;
        w.y = 5;
        w.previous_variant = 3;
        w.current_variant = 0;
        w.step_count = 0;
        w.segment_length = 20;
        water_wave_colour = 0xFFFFFF;
        water_wave_divisor = 1;
        layer_ = create_layer_zbuffer(20, 10, "water test");
        for (int32_t y = 0; y < 10; ++y) {
            uint16_t* z = layer_zrow(layer_.get(), y);
            for (int32_t x = 0; x < 10; ++x) z[x] = 0x8000 | 100;  // water
            for (int32_t x = 10; x < 20; ++x) z[x] = 100;
        }
        view = {};
        fog_mode = 1;
    }
    ~WaterDrawing() override {
        shared_sets.clear();
        free_layer(layer_);
        fog_mode = 0;
    }
    test::TempDir dir_{true};
    std::unique_ptr<tlayer> layer_;
};

TEST_F(WaterDrawing, AWaveBlendsIntoTheWaterPixelsOfItsRectangle) {
    trect r;
    ASSERT_TRUE(water_wave_rect(1, layer_.get(), r));
    EXPECT_EQ(r, (trect{8, 3, 12, 7})) << "the frame centred on the wave";
    // Previous 3, current 0 at d = 0: strength 255 - 55 = 200 of white over black.
    draw_water_wave(1, layer_.get());
    const uint16_t lit = blend_wave_pixel(0, 0xFFFFFF, 200, layer_->is_565);
    EXPECT_EQ(layer_get_pixel(layer_.get(), 8, 3), lit);
    EXPECT_EQ(layer_get_pixel(layer_.get(), 9, 6), lit);
    EXPECT_EQ(layer_get_pixel(layer_.get(), 10, 4), 0) << "no water under it";
    EXPECT_EQ(layer_get_pixel(layer_.get(), 7, 4), 0) << "outside the frame";
    // Fading out: the weight 255 - d falls with the steps of the segment.
    clear_layer(layer_.get(), 0);
    water_waves[0].step_count = 10;  // d = 127
    draw_water_wave(1, layer_.get());
    EXPECT_EQ(layer_get_pixel(layer_.get(), 8, 3), blend_wave_pixel(0, 0xFFFFFF, 200 * 128 / 255, layer_->is_565));
    // Clipped at the layer's edge; none when it lies outside.
    water_waves[0].x = 19;
    ASSERT_TRUE(water_wave_rect(1, layer_.get(), r));
    EXPECT_EQ(r, (trect{17, 3, 20, 7}));
    water_waves[0].x = 40;
    EXPECT_FALSE(water_wave_rect(1, layer_.get(), r));
    EXPECT_FALSE(water_wave_rect(2, layer_.get(), r)) << "no such wave";
}

TEST_F(WaterDrawing, AWaveOutOfSightIsNeitherMeasuredNorDrawn) {
    fog_mode = 0;  // no sector grid: no hex in sight anywhere
    trect r;
    EXPECT_FALSE(water_wave_rect(1, layer_.get(), r));
    draw_water_wave(1, layer_.get());
    EXPECT_EQ(layer_get_pixel(layer_.get(), 8, 3), 0);
}

TEST_F(WaterDrawing, TheOverlayRegistersEachRunningWave) {
    overlay_register = std::make_unique<TRegBack>();
    overlay_register->SetLayer(layer_.get());
    overlay_layer = layer_.get();
    water_draw();
    ASSERT_EQ(overlay_item_count(), 1);
    EXPECT_EQ(overlay_register->items()[0]->kind, rb_animation);
    EXPECT_EQ(overlay_register->items()[0]->x, 1) << "the item's number is the wave's slot";
    EXPECT_EQ(overlay_register->items()[0]->bounds, (trect{8, 3, 12, 7}));
    overlay_register.reset();
    overlay_layer = nullptr;
}

}  // namespace
}  // namespace vnta
