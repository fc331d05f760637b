// The bitmap windows' and the layers' routines the editor's views use: sub-windows, window copies,
// the screen-format bitmap, depth reads and depth copies into windows, and the byte plane of the
// water image.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "gfx/pixel_window.hpp"
#include "platform/error.hpp"

namespace vnta {
namespace {

// A window of its own whose pixel (x, y) is y * 100 + x + 1.
std::unique_ptr<twindow> numbered_window(int16_t width, int16_t height) {
    auto w = create_window(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) w->rows[size_t(y)][x] = static_cast<uint16_t>(y * 100 + x + 1);
    return w;
}

void expect_layer_error(const std::function<void()>& call, const char* message) {
    try {
        call();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const ELayerException& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

TEST(EditorWindows, SubWindowsPointIntoTheirSource) {
    auto source = numbered_window(6, 4);
    auto whole = sub_window(*source, 0, 0, 6, 4);
    ASSERT_EQ(whole->rows.size(), 4u);
    EXPECT_EQ(whole->width16, 6);
    EXPECT_EQ(whole->height16, 4);
    for (size_t y = 0; y < 4; ++y) EXPECT_EQ(whole->rows[y], source->rows[y]) << "row " << y;

    auto part = sub_window(*source, 2, 1, 3, 2);
    EXPECT_EQ(part->rows[0][0], 103);
    EXPECT_EQ(part->rows[1][2], 205);
    part->rows[0][0] = 7;  // the pixels are the source's
    EXPECT_EQ(source->rows[1][2], 7);
    EXPECT_EQ(part->row_stride, source->row_stride);
    EXPECT_EQ(sub_window(*source, 6, 4, 0, 0)->rows.size(), 0u);

    for (const auto& [x, y, w, h] : {std::array{-1, 0, 2, 2}, std::array{5, 0, 2, 1}, std::array{0, 3, 1, 2},
                                     std::array{0, 0, -1, 1}})
        EXPECT_THROW(sub_window(*source, x, y, w, h), Exception) << x << "," << y << " " << w << "x" << h;
}

TEST(EditorWindows, CopiesAndRelease) {
    // copy_window takes the destination's size from a larger source ...
    auto source = numbered_window(5, 4);
    auto small = create_window(3, 2);
    copy_window(*small, *source);
    EXPECT_EQ(std::vector<uint16_t>(small->pixels.get(), small->pixels.get() + 6),
              (std::vector<uint16_t>{1, 2, 3, 101, 102, 103}));
    // ... and from a smaller one only what it covers.
    auto large = create_window(4, 3);
    std::fill_n(large->pixels.get(), 12, uint16_t(9));
    copy_window(*large, *small);
    EXPECT_EQ(std::vector<uint16_t>(large->pixels.get(), large->pixels.get() + 12),
              (std::vector<uint16_t>{1, 2, 3, 9, 101, 102, 103, 9, 9, 9, 9, 9}));

    std::vector<uint16_t> words(8);
    std::iota(words.begin(), words.end(), uint16_t(1));
    copy_words(words.data(), words.data() + 2, 5);  // overlapping, forwards
    EXPECT_EQ(words, (std::vector<uint16_t>{1, 2, 1, 2, 3, 4, 5, 8}));
    copy_words(words.data() + 3, words.data(), 4);  // overlapping, backwards
    EXPECT_EQ(words, (std::vector<uint16_t>{2, 3, 4, 5, 3, 4, 5, 8}));

    release_window(small);
    EXPECT_FALSE(small);
    EXPECT_THROW(release_window(small), Exception);
    EXPECT_NO_THROW(free_window(small));
}

TEST(EditorWindows, ScreenBitmapInTheDisplaysFormat) {
    const bool saved = display_565;
    for (const bool is_565 : {true, false}) {
        display_565 = is_565;
        auto bitmap = create_screen_bitmap(3, 2);
        EXPECT_EQ(bitmap->bits_per_pixel(), 16);
        EXPECT_FALSE(bitmap->bottom_up());
        EXPECT_EQ(bitmap->stride(), 8u);
        EXPECT_EQ(bitmap->masks[0], is_565 ? 0xF800u : 0x7C00u);
        EXPECT_EQ(bitmap->masks[1], is_565 ? 0x07E0u : 0x03E0u);
        EXPECT_EQ(bitmap->scan_line(1), bitmap->scan_line(0) + 8) << "top-down rows";
        auto window = bitmap_to_window(*bitmap);
        EXPECT_EQ(window->rows[1], window->rows[0] + 4);
    }
    display_565 = saved;
}

TEST(EditorLayers, DepthReadsAndClip) {
    auto plain = create_layer(4, 3, "plain");
    auto deep = create_layer_zbuffer(4, 3, "deep");
    deep->zplane()[2 * 4 + 3] = 1234;  // raw (3, 2); pitch 8 bytes
    EXPECT_EQ(layer_get_z(deep.get(), 3, 2), 1234);
    const struct {
        const tlayer* layer;
        int32_t x, y;
    } zeros[] = {{nullptr, 0, 0}, {plain.get(), 3, 2}, {deep.get(), 4, 2}, {deep.get(), 3, 3}, {deep.get(), -1, 0}};
    for (const auto& c : zeros) EXPECT_EQ(layer_get_z(c.layer, c.x, c.y), 0) << c.x << "," << c.y;

    set_new_cliper_r(deep.get(), trect{1, 0, 3, 2});
    trect r;
    layer_get_clip_as_rect(deep.get(), r);
    EXPECT_EQ(r, (trect{1, 0, 3, 2}));
    expect_layer_error([&] { layer_get_clip_as_rect(nullptr, r); }, "layer_get_clip_as_rect: layer=nil");
}

TEST(EditorLayers, DepthPlaneIntoWindows) {
    auto layer = create_layer_zbuffer(5, 3, "deep");  // 5 wide: two pairs, the fifth value stays
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) layer->zplane()[y * 6 + x] = static_cast<uint16_t>(y * 10 + x);
    auto window = create_window(6, 2);
    std::fill_n(window->pixels.get(), 12, uint16_t(0xAAAA));
    paste_layer_z_shifted(layer.get(), window.get(), 1);
    EXPECT_EQ(std::vector<uint16_t>(window->pixels.get(), window->pixels.get() + 12),
              (std::vector<uint16_t>{65535, 0, 1, 2, 0xAAAA, 0xAAAA, 9, 10, 11, 12, 0xAAAA, 0xAAAA}));

    std::vector<uint16_t> table(65536);
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint16_t>(i * 3 + 1);
    paste_layer_z_mapped(layer.get(), window.get(), table.data());
    EXPECT_EQ(window->rows[1][3], 13 * 3 + 1);
    EXPECT_EQ(window->rows[0][4], 0xAAAA);

    auto narrow = create_window(1, 2);
    auto plain = create_layer(4, 2, "plain");
    expect_layer_error([&] { paste_layer_z_shifted(layer.get(), narrow.get(), 0); }, "paste_layer2win: len=0");
    expect_layer_error([&] { paste_layer_z_shifted(nullptr, window.get(), 0); }, "paste_layer2win: layer=nil");
    expect_layer_error([&] { paste_layer_z_mapped(layer.get(), nullptr, table.data()); }, "paste_layer2win: win=nil");
    expect_layer_error([&] { paste_layer_z_shifted(plain.get(), window.get(), 0); }, "paste_layer2win: no z-buffer");
    expect_layer_error([&] { paste_layer2win(layer.get(), narrow.get()); }, "paste_layer2win: len=0");

    // The row routines alone: pairs, nothing for 0.
    const uint16_t source[4] = {5, 0, 7, 65535};
    uint16_t out[4] = {1, 1, 1, 1};
    row_shifted(out, source, 0, 2);
    EXPECT_EQ(out[0], 1);
    row_shifted(out, source, 1, 2);
    EXPECT_EQ((std::vector<uint16_t>(out, out + 4)), (std::vector<uint16_t>{3, 65534, 1, 1}));
    row_mapped(out, source, 2, table.data());
    EXPECT_EQ(out[3], uint16_t(65535 * 3 + 1));
}

TEST(EditorLayers, WaterBytesFromAWindow) {
    const struct {
        uint16_t value;
        uint8_t byte;
    } rows[] = {{0x8000, 93}, {0x001F, 160}, {0x0000, 222}, {0x801F, 31}, {0xFFE0, 93}, {0x7FFF, 160}};
    for (const auto& r : rows) {
        uint8_t b = 0;
        row_to_water_bytes(&b, &r.value, 1);
        EXPECT_EQ(b, r.byte) << std::hex << r.value;
    }
    uint8_t untouched = 7;
    row_to_water_bytes(&untouched, &rows[0].value, 0);
    EXPECT_EQ(untouched, 7);

    // One byte per window value, at most twice the layer's width in values, the layer's rows.
    auto layer = create_layer(2, 2, "water");  // 4 bytes a row
    auto window = create_window(6, 3);
    std::fill_n(window->pixels.get(), 18, uint16_t(0x001F));
    window->rows[1][0] = 0x8000;
    paste_win2layer_bytes(window.get(), layer.get());
    const auto* bytes = reinterpret_cast<const uint8_t*>(layer->pixels);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{160, 160, 160, 160, 93, 160, 160, 160}));
    auto narrow = create_window(0, 1);
    expect_layer_error([&] { paste_win2layer_bytes(window.get(), nullptr); }, "paste_winlayer2: layer=nil");
    expect_layer_error([&] { paste_win2layer_bytes(nullptr, layer.get()); }, "paste_win2layer: win=nil");
    expect_layer_error([&] { paste_win2layer_bytes(narrow.get(), layer.get()); }, "paste_win2layer: len=0");
}

TEST(EditorLayers, MemoryOfAllLayers) {
    const int64_t before = all_layers_memory();
    ASSERT_GE(before, 0);
    auto a = create_layer_zbuffer(10, 4, "a");
    auto b = create_layer256(5, 2, "b");
    EXPECT_EQ(all_layers_memory(), before + a->size + b->size);
    b.reset();
    EXPECT_EQ(all_layers_memory(), before + a->size);
    TL256log* saved = layer256_log;
    layer256_log = nullptr;
    EXPECT_EQ(all_layers_memory(), -1);
    layer256_log = saved;
}

}  // namespace
}  // namespace vnta
