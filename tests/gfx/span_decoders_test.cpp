// Every span decoder against the per-pixel reference, over one table of frames, positions, clips,
// depths and wrap origins, in both pixel formats; then the worked examples of the rules.
#include "gfx/span_decoders.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/colour_packing.hpp"
#include "gfx/layer.hpp"
#include "gfx/picset_encoder.hpp"
#include "gfx/span_decoders_z.hpp"
#include "gfx/span_reference.hpp"

namespace vnta {
namespace {

// PITCH and ZOFF are in bytes. A row is 64 pixels plus 8 bytes of padding, 136 in all, so a
// decoder that steps by the width instead of the pitch goes wrong at once. The depth word of a
// pixel lies ZOFF = 6528 bytes after it.
constexpr int32_t W = 64, H = 48, PITCH = W * 2 + 8, ZOFF = PITCH * H;

// The sequence depends on the seed alone, so a failing case can be repeated. The lowest 8 bits are
// dropped because in a generator of this kind they repeat after very few steps.
uint32_t next_random(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

// A frame of the letter: runs of transparent and opaque pixels, a long transparent start on the
// wide frames (an 'A' run of 128 in the clipped-off part), repeated indexes for 'X' fill runs.
tpic_frame_source make_frame(char letter, uint16_t w, uint16_t h, uint32_t seed) {
    tpic_frame_source f;
    f.width = w;
    f.height = h;
    f.hot_x = -3;
    f.hot_y = -5;
    uint32_t s = seed;
    bool opaque = false;
    uint8_t index = 1;
    for (int i = 0; i < w * h; ++i) {
        // The state flips for about one pixel in four, which gives short runs of both kinds.
        if (next_random(s) % 4 == 0) opaque = !opaque;
        // Only the 37 x 5 frame of the table is wide enough for this. Its first 140 pixels are
        // three whole rows and 29 pixels of the fourth, so its opaque pixels all come near the
        // end.
        if (w >= 30 && i < 140) opaque = false;
        // The index changes about every third pixel and lies between 1 and 255; this generator
        // does not produce 0.
        if (next_random(s) % 3 == 0) index = static_cast<uint8_t>(1 + next_random(s) % 255);
        tpic_pixel p;
        p.opaque = opaque;
        p.index = index;
        p.level = static_cast<uint8_t>(next_random(s) % 9);
        // For 'T' the value is a position in a table with one entry per frame pixel, so it must
        // stay below w * h. An empty frame does not enter the loop, so there is no division by
        // zero.
        p.colour = letter == 'T' ? static_cast<uint16_t>(next_random(s) % (w * h)) : static_cast<uint16_t>(next_random(s));
        p.depth = static_cast<uint8_t>(next_random(s));
        f.pixels.push_back(p);
    }
    return f;
}

// The arguments of one decoder call, shared by the decoder and the reference so that both see the
// same input. hx and hy are added to x and y to find the top left corner; cl, ct, cw and ch are
// the clip's left, top, width and height. data and palette are borrowed and must outlive the case.
struct tcase {
    const uint8_t* data;
    uint16_t w, h;
    int16_t hx, hy;
    int32_t x, y;
    uint16_t cl, ct, cw, ch;
    uint16_t z, extra;
    int32_t sx, sy;
    bool is565;
    const uint16_t* palette;
};

struct tbuffer {
    // PITCH * H counts bytes for one plane but is used here as a number of 16-bit words, which
    // makes room for both planes.
    std::vector<uint16_t> mem = std::vector<uint16_t>(size_t(PITCH) * H);  // pixels, then z
    uint16_t* pixels() { return mem.data(); }
    // PITCH / 2 turns the row step from bytes into words. Column and row are not checked, so
    // callers clip or wrap them first.
    uint16_t& px(int32_t c, int32_t r) { return mem[size_t(r) * (PITCH / 2) + c]; }
    uint16_t& zw(int32_t c, int32_t r) { return mem[size_t(ZOFF / 2) + size_t(r) * (PITCH / 2) + c]; }
};

struct tcounts {
    // The odd start value tells an untouched count from a count of 0. Members that do not count
    // must leave both at -7.
    int32_t drawn = -7, hidden = -7;
};

using tproduction = std::function<void(const tcase&, tbuffer&, tcounts&)>;
// The reference rule of one pixel: frame pixel, frame row, layer column and row, pixel, z word.
using trule = std::function<void(const tcase&, const ref::tpx&, uint32_t, int64_t, int64_t, uint16_t&, uint16_t&,
                                 tcounts&)>;

// One decoder under test: run calls the real function, rule states what should happen to a single
// pixel. wrap says that the layer position is shifted by the origin and taken modulo the layer's
// size; counts says that the drawn and hidden totals are reported.
struct tmember {
    std::string name;
    char letter;
    bool wrap;
    bool counts;
    tproduction run;
    trule rule;
};

// Expands the frame to one record per pixel and visits every pixel in turn, applying the rule to
// those inside the clip. It is slow and has no run handling, so a mistake in a decoder's skipping
// or clipping is unlikely to be repeated here.
void reference(const tmember& m, const tcase& c, tbuffer& b, tcounts& counts) {
    const std::vector<ref::tpx> frame = ref::expand(m.letter, c.data, c.w, c.h);
    // The sums are made in 64 bits so that far-off positions such as 40000 stay far off and do not
    // wrap back into the layer.
    const int64_t X = int64_t(c.x) + c.hx, Y = int64_t(c.y) + c.hy;
    bool visible = false;
    tcounts local{0, 0};
    for (uint32_t r = 0; r < c.h; ++r)
        for (uint32_t col = 0; col < c.w; ++col) {
            const int64_t px = X + col, py = Y + r;
            // The clip applies to the position before wrapping, and its right and bottom edges are
            // exclusive.
            if (px < c.cl || px >= c.cl + c.cw || py < c.ct || py >= c.ct + c.ch) continue;
            // A transparent pixel inside the clip also counts as visible, so a frame that is
            // reached but draws nothing reports 0 and 0, not -7.
            visible = true;
            // With origin 40, column 30 goes to 70 % 64 = 6. The clip has already excluded
            // negative positions, so the remainder cannot be negative.
            const int64_t rx = m.wrap ? (px + c.sx) % W : px, ry = m.wrap ? (py + c.sy) % H : py;
            m.rule(c, frame[size_t(r) * c.w + col], r, px, py, b.px(int32_t(rx), int32_t(ry)),
                   b.zw(int32_t(rx), int32_t(ry)), local);
        }
    if (m.counts && visible) counts = local;
}

// The background keeps 8 - level eighths and the colour word is added to it. The sum is made on
// the whole 16-bit word, without clamping per channel, and wraps when it overflows.
uint16_t a_pixel(const tcase& c, const ref::tpx& p, uint16_t d) {
    return static_cast<uint16_t>(p.colour + ref::eighths(d, static_cast<uint8_t>(8 - p.level), c.is565));
}

// The depth falls by one per row for the whole frame and stops at 0. With hot y -5 and z 10 the
// base is 15, so row 0 has 14, row 4 has 10 and row 5 has 9.
uint16_t a_depth(const tcase& c, uint32_t r) {
    const int32_t base = static_cast<uint16_t>(c.z - c.hy);
    return base - int32_t(r + 1) < 0 ? 0 : static_cast<uint16_t>(base - int32_t(r + 1));
}

// The depth falls as for 'A' down to the anchor row and then stays at z: with hot y -5 and z 10,
// rows 0 to 4 have 14 to 10 and the rows below keep 10. The sum wraps at 16 bits instead of
// stopping at 0.
uint16_t s_depth(const tcase& c, uint32_t r) {
    const uint16_t above = static_cast<uint16_t>(-c.hy);
    return r + 1 <= above ? static_cast<uint16_t>(c.z + above - r - 1) : c.z;
}

// The 'Z' rule: test the low bytes of v and the word; write or not; water and counting.
void z_rule(const tcase& c, const ref::tpx& p, uint16_t& d, uint16_t& zw, bool write, bool water, uint16_t extra,
            tcounts& k) {
    if (!p.opaque) return;
    // v wraps at 16 bits, and only the low bytes are compared, equality being enough to draw. So
    // 0x0100 loses against 0x00FF although it is the larger number, while 0x0110 wins against
    // 0x0310 and replaces the whole word.
    const uint16_t v = static_cast<uint16_t>(p.depth + c.z + extra);
    if ((v & 255) >= (zw & 255)) {
        if (write) zw = v;
        d = c.palette[p.index];
        ++k.drawn;
    } else if (water && (zw & 0xC000)) {
        // A pixel that lost the test still shows, tinted, where either of the top two bits is set
        // in the depth word. It counts as drawn, and the word is left as it was.
        d = ref::mix(c.palette[p.index], water_colour, c.is565);
        ++k.drawn;
    } else {
        ++k.hidden;
    }
}

// Both macros use the names c and b, so they work only where the case and the buffer are called
// that. GEOMETRY fixes the order shared by the decoders: position, size, hot spot, clip.
#define PLAIN_ARGS c.data, b.pixels(), PITCH
#define GEOMETRY c.x, c.y, c.w, c.h, c.hx, c.hy, c.cl, c.ct, c.cw, c.ch

// F and is565 must name the same format, since F picks the decoder's code and c.is565 the
// reference's arithmetic. The last three members have no template argument, so display_565 must
// agree as well before they run.
template <class F> std::vector<tmember> format_members(bool is565) {
    const std::string f = is565 ? "565" : "555";
    std::vector<tmember> m;
    m.push_back({"span_a" + f, 'A', false, false, [](const tcase& c, tbuffer& b, tcounts&) { span_a<F>(PLAIN_ARGS, GEOMETRY); },
                 [](const tcase& c, const ref::tpx& p, uint32_t, int64_t, int64_t, uint16_t& d, uint16_t&, tcounts&) {
                     // Level and colour come from the frame itself, so this decoder takes no
                     // palette.
                     if (p.opaque) d = a_pixel(c, p, d);
                 }});
    m.push_back({"span_e" + f, 'E', false, false,
                 [](const tcase& c, tbuffer& b, tcounts&) { span_e<F>(PLAIN_ARGS, c.palette, GEOMETRY); },
                 [](const tcase& c, const ref::tpx& p, uint32_t, int64_t, int64_t, uint16_t& d, uint16_t&, tcounts&) {
                     // The index serves twice, as the palette entry and, through its upper three
                     // bits, as the strength. Index 200 gives 200 / 32 = 6, so one eighth of the
                     // background stays; indexes below 32 leave seven eighths.
                     if (p.opaque)
                         d = static_cast<uint16_t>(c.palette[p.index] + ref::eighths(d, 7 - p.index / 32, c.is565));
                 }});
    m.push_back({"span_s" + f, 'S', false, false, [](const tcase& c, tbuffer& b, tcounts&) { span_s<F>(PLAIN_ARGS, GEOMETRY); },
                 [](const tcase& c, const ref::tpx& p, uint32_t, int64_t, int64_t, uint16_t& d, uint16_t&, tcounts&) {
                     // The frame only says where to darken; no colour is read from it.
                     if (p.opaque) d = ref::half(d, c.is565);
                 }});
    m.push_back({"span_x_half" + f, 'X', false, false,
                 [](const tcase& c, tbuffer& b, tcounts&) { span_x_half<F>(PLAIN_ARGS, c.palette, GEOMETRY); },
                 [](const tcase& c, const ref::tpx& p, uint32_t, int64_t, int64_t, uint16_t& d, uint16_t&, tcounts&) {
                     if (p.opaque) d = ref::mix(c.palette[p.index], d, c.is565);
                 }});
    m.push_back({"span_a_z" + f, 'A', false, false,
                 [](const tcase& c, tbuffer& b, tcounts&) { span_a_z<F>(PLAIN_ARGS, ZOFF, GEOMETRY, c.z); },
                 [](const tcase& c, const ref::tpx& p, uint32_t r, int64_t, int64_t, uint16_t& d, uint16_t& zw, tcounts&) {
                     // The row's depth is compared with the whole 16-bit word, top bits included,
                     // and the word is not changed by drawing.
                     if (p.opaque && a_depth(c, r) >= zw) d = a_pixel(c, p, d);
                 }});
    m.push_back({"span_a_z_behind" + f, 'A', false, false,
                 [](const tcase& c, tbuffer& b, tcounts&) { span_a_z_behind<F>(PLAIN_ARGS, ZOFF, GEOMETRY, c.z); },
                 [](const tcase& c, const ref::tpx& p, uint32_t, int64_t, int64_t, uint16_t& d, uint16_t& zw, tcounts&) {
                     // Here one depth serves all rows and only the low bytes are compared, so the
                     // hot spot's height has no effect on the test.
                     if (p.opaque && (c.z & 255) >= (zw & 255)) d = a_pixel(c, p, d);
                 }});
    m.push_back({"span_s_z" + f, 'S', false, false,
                 [](const tcase& c, tbuffer& b, tcounts&) { span_s_z<F>(PLAIN_ARGS, ZOFF, GEOMETRY, c.z); },
                 [](const tcase& c, const ref::tpx& p, uint32_t r, int64_t, int64_t, uint16_t& d, uint16_t& zw, tcounts&) {
                     // Clearing the high byte happens only where the pixel is darkened; a pixel
                     // that fails the test keeps its whole word.
                     if (p.opaque && s_depth(c, r) >= zw) {
                         d = ref::half(d, c.is565);
                         zw &= 0xFF;
                     }
                 }});
    // The members that take the format from display_565.
    m.push_back({"span_s_wrap" + f, 'S', true, false,
                 [](const tcase& c, tbuffer& b, tcounts&) {
                     // W and H are passed as the layer's size, the same values the reference wraps
                     // by. The depth still follows the frame's own row, not the row reached after
                     // wrapping.
                     span_s_wrap(PLAIN_ARGS, ZOFF, GEOMETRY, c.z, c.sx, c.sy, W, H);
                 },
                 [](const tcase& c, const ref::tpx& p, uint32_t r, int64_t, int64_t, uint16_t& d, uint16_t& zw, tcounts&) {
                     if (p.opaque && s_depth(c, r) >= zw) {
                         d = ref::half(d, c.is565);
                         zw &= 0xFF;
                     }
                 }});
    m.push_back({"span_z_water" + f, 'Z', false, false,
                 [](const tcase& c, tbuffer& b, tcounts&) { span_z_water(PLAIN_ARGS, ZOFF, c.palette, GEOMETRY, c.z); },
                 [](const tcase& c, const ref::tpx& p, uint32_t, int64_t, int64_t, uint16_t& d, uint16_t& zw, tcounts& k) {
                     z_rule(c, p, d, zw, true, true, 0, k);
                 }});
    m.push_back({"span_z_measure" + f, 'Z', false, true,
                 [](const tcase& c, tbuffer& b, tcounts& k) {
                     // The drawing rule is the same as for span_z_water; what this member adds is
                     // the two totals, which the decoder writes through its last arguments.
                     span_z_measure(PLAIN_ARGS, ZOFF, c.palette, GEOMETRY, c.z, k.drawn, k.hidden);
                 },
                 [](const tcase& c, const ref::tpx& p, uint32_t, int64_t, int64_t, uint16_t& d, uint16_t& zw, tcounts& k) {
                     z_rule(c, p, d, zw, true, true, 0, k);
                 }});
    return m;
}

// These copy palette words without taking them apart, so the pixel format makes no difference and
// the table runs them in the 5-6-5 pass alone.
std::vector<tmember> single_members() {
    std::vector<tmember> m;
    m.push_back({"span_x", 'X', false, false,
                 [](const tcase& c, tbuffer& b, tcounts&) { span_x(PLAIN_ARGS, c.palette, GEOMETRY); },
                 [](const tcase& c, const ref::tpx& p, uint32_t, int64_t, int64_t, uint16_t& d, uint16_t&, tcounts&) {
                     if (p.opaque) d = c.palette[p.index];
                 }});
    m.push_back({"span_z", 'Z', false, false,
                 [](const tcase& c, tbuffer& b, tcounts&) { span_z(PLAIN_ARGS, ZOFF, c.palette, GEOMETRY, c.z); },
                 [](const tcase& c, const ref::tpx& p, uint32_t, int64_t, int64_t, uint16_t& d, uint16_t& zw, tcounts& k) {
                     z_rule(c, p, d, zw, true, false, 0, k);
                 }});
    m.push_back({"span_z_behind", 'Z', false, false,
                 [](const tcase& c, tbuffer& b, tcounts&) { span_z_behind(PLAIN_ARGS, ZOFF, c.palette, GEOMETRY, c.z); },
                 [](const tcase& c, const ref::tpx& p, uint32_t, int64_t, int64_t, uint16_t& d, uint16_t& zw, tcounts& k) {
                     // The test is the same as for span_z, but a drawn pixel leaves the depth word
                     // alone.
                     z_rule(c, p, d, zw, false, false, 0, k);
                 }});
    m.push_back({"span_z_wrap", 'Z', true, false,
                 [](const tcase& c, tbuffer& b, tcounts&) {
                     span_z_wrap(PLAIN_ARGS, ZOFF, c.palette, GEOMETRY, c.z, c.sx, c.sy, W, H);
                 },
                 [](const tcase& c, const ref::tpx& p, uint32_t, int64_t, int64_t, uint16_t& d, uint16_t& zw, tcounts& k) {
                     z_rule(c, p, d, zw, true, false, 0, k);
                 }});
    // Mode 1 leaves out the even columns of odd rows and keeps three pixels in four. Mode 2 keeps
    // those where row and column are both even or both odd, half of them. Mode 3 keeps even
    // columns of even rows, a quarter. The parity is that of the layer position, not of the frame,
    // so the pattern stays still when a frame moves. A pixel left out changes neither colour nor
    // depth, and extra is added to the depth of the rest.
    auto dither = [](int mode) {
        return [mode](const tcase& c, const ref::tpx& p, uint32_t, int64_t col, int64_t row, uint16_t& d, uint16_t& zw,
                      tcounts& k) {
            const bool r_odd = row & 1, c_odd = col & 1;
            if (mode == 1 && r_odd && !c_odd) return;
            if (mode == 2 && (r_odd != c_odd)) return;
            if (mode == 3 && (r_odd || c_odd)) return;
            z_rule(c, p, d, zw, true, false, c.extra, k);
        };
    };
    m.push_back({"span_z_dither1", 'Z', false, false,
                 [](const tcase& c, tbuffer& b, tcounts&) {
                     span_z_dither<1>(PLAIN_ARGS, ZOFF, c.palette, GEOMETRY, c.z, c.extra);
                 },
                 dither(1)});
    m.push_back({"span_z_dither2", 'Z', false, false,
                 [](const tcase& c, tbuffer& b, tcounts&) {
                     span_z_dither<2>(PLAIN_ARGS, ZOFF, c.palette, GEOMETRY, c.z, c.extra);
                 },
                 dither(2)});
    m.push_back({"span_z_dither3", 'Z', false, false,
                 [](const tcase& c, tbuffer& b, tcounts&) {
                     span_z_dither<3>(PLAIN_ARGS, ZOFF, c.palette, GEOMETRY, c.z, c.extra);
                 },
                 dither(3)});
    return m;
}

void fill_buffer(tbuffer& b, uint32_t seed) {
    // Two depth words in three come from this list, so that the interesting cases turn up often:
    // low bytes of 0 and 255, each of the top bits set or clear, and values on both sides of the
    // tested depths.
    static const uint16_t words[] = {0xC0FF, 0x00FF, 0x8005, 0x0000, 0x0010, 0x4020, 0x0123, 0xFFFF};
    uint32_t s = seed;
    for (int32_t r = 0; r < H; ++r)
        for (int32_t c = 0; c < W; ++c) {
            // The padding at the end of each row stays zero in both buffers, so a write into it
            // makes the comparison fail.
            b.px(c, r) = static_cast<uint16_t>(next_random(s));
            b.zw(c, r) = next_random(s) % 3 ? words[next_random(s) % 8] : static_cast<uint16_t>(next_random(s));
        }
}

// Each decoder runs on a buffer of noise and must leave it exactly as the reference does, over all
// combinations of size, clip, position and depth, plus the wrap origins where they apply.
TEST(SpanDecoders, MatchTheReferenceOverTheTable) {
    std::vector<uint16_t> palette(256);
    uint32_t s = 99;
    for (auto& p : palette) p = static_cast<uint16_t>(next_random(s));
    water_colour = 0x4A69;
    struct tsize {
        // The first two sizes have no pixels at all, one by width and one by height. 37 is wide
        // enough for the long transparent start in make_frame.
        uint16_t w, h;
    } sizes[] = {{0, 4}, {4, 0}, {1, 1}, {7, 3}, {37, 5}, {20, 9}};
    struct tclip {
        // The second clip lies inside the layer, so drawing past any of its edges lands on pixels
        // that are compared, not beyond the buffer.
        uint16_t l, t, w, h;
    } clips[] = {{0, 0, W, H}, {5, 7, 50, 33}};
    // 0x1F0 has a low byte near the top, so adding a pixel's depth often carries into the high
    // byte and leaves a small low byte. 0x8005 sets the top bit.
    const uint16_t zs[] = {0, 10, 0x1F0, 0x8005};
    // The last origin puts the clip's first columns and rows at the layer's far corner, so that a
    // frame is split in both directions.
    const int32_t origins[][2] = {{0, 0}, {40, 30}, {63, 47}};
    int checked = 0;
    for (bool is565 : {true, false}) {
        display_565 = is565;
        std::vector<tmember> members = is565 ? format_members<pix565>(true) : format_members<pix555>(false);
        if (is565)
            for (auto& m : single_members()) members.push_back(m);
        for (const tmember& m : members)
            for (const tsize& sz : sizes) {
                const tpic_frame_source src = make_frame(m.letter, sz.w, sz.h, sz.w * 31u + sz.h);
                const std::string coded = encode_pic_data(m.letter, src);
                // The reference reads the coded data back as the source.
                const std::vector<ref::tpx> back = ref::expand(m.letter, reinterpret_cast<const uint8_t*>(coded.data()),
                                                              sz.w, sz.h);
                ASSERT_EQ(back.size(), src.pixels.size());
                for (size_t i = 0; i < back.size(); ++i) ASSERT_EQ(back[i].opaque, src.pixels[i].opaque) << m.name;
                std::vector<uint8_t> data(coded.begin(), coded.end());
                // An empty vector may have a null data(), so one byte is added to give the decoder
                // a real pointer even for an empty frame.
                if (data.empty()) data.push_back(0);
                for (const tclip& cl : clips) {
                    // Inside, across each edge, touching from outside (left, top, right, bottom),
                    // and far beyond 32768.
                    const int32_t l = cl.l + 3, t = cl.t + 5, r = l + cl.w, bt = t + cl.h;
                    const int32_t positions[][2] = {{l + 10, t + 8},      {l - sz.w / 2, t + 4}, {r - sz.w / 2, t + 2},
                                                    {l + 4, t - sz.h / 2}, {l + 2, bt - sz.h / 2}, {l - sz.w, t + 3},
                                                    {l + 1, t - sz.h},     {r, t + 1},            {l, bt},
                                                    {40000, 20},           {20, 40000},           {-40000, -40000}};
                    for (const auto& pos : positions)
                        for (uint16_t z : zs)
                            for (const auto& o : origins) {
                                // Members without wrapping ignore the origin, so they run only
                                // with the first one.
                                if (!m.wrap && o[0] != 0) continue;
                                const tcase c{data.data(), sz.w, sz.h, src.hot_x, src.hot_y, pos[0], pos[1], cl.l,
                                              cl.t, cl.w, cl.h, z, static_cast<uint16_t>(z * 3), o[0], o[1], is565,
                                              palette.data()};
                                tbuffer got, want;
                                fill_buffer(got, z + pos[0] * 7u);
                                // Both buffers begin with the same noise, so pixels and depth
                                // words that should stay untouched are checked too.
                                want = got;
                                tcounts kg, kw;
                                m.run(c, got, kg);
                                reference(m, c, want, kw);
                                // The whole memory is compared, pixels, depth words and row
                                // padding together.
                                ASSERT_EQ(got.mem, want.mem) << m.name << " " << sz.w << "x" << sz.h << " at " << pos[0]
                                                             << "," << pos[1] << " clip " << cl.l << " z " << z
                                                             << " origin " << o[0];
                                ASSERT_EQ(kg.drawn, kw.drawn) << m.name;
                                ASSERT_EQ(kg.hidden, kw.hidden) << m.name;
                                ++checked;
                            }
                }
            }
    }
    display_565 = true;
    // Guards against a table that shrinks without notice. As it stands, 24 plain members run 576
    // cases each and 3 wrapping ones run 1728, 19008 in all.
    EXPECT_GT(checked, 5000);
}

TEST(SpanDecoders, FramesOutsideTheClipReadNoData) {
    // No data at all: a read would fault.
    tbuffer b;
    const uint16_t palette[256] = {};
    int32_t drawn = -1, hidden = -1;
    // The corner is at 10 - 14 = -4, and a width of 4 ends at column 0, the first one inside the
    // clip. Touching an edge therefore counts as outside.
    span_a<pix565>(nullptr, b.pixels(), PITCH, 10, 10, 4, 4, -14, 0, 0, 0, W, H);  // X + width = clip left
    span_s<pix565>(nullptr, b.pixels(), PITCH, W, 0, 4, 4, 0, 0, 0, 0, W, H);
    span_x(nullptr, b.pixels(), PITCH, palette, 0, -4, 4, 4, 0, 0, 0, 0, W, H);
    span_e<pix555>(nullptr, b.pixels(), PITCH, palette, 0, 0, 0, 4, 0, 0, 0, 0, W, H);
    span_z(nullptr, b.pixels(), PITCH, ZOFF, palette, 0, H, 4, 4, 0, 0, 0, 0, W, H, 0);
    // A frame that is not visible must leave the caller's totals as they were, not set them to 0.
    span_z_measure(nullptr, b.pixels(), PITCH, ZOFF, palette, -4, 0, 4, 4, 0, 0, 0, 0, W, H, 0, drawn, hidden);
    EXPECT_EQ(drawn, -1);
    EXPECT_EQ(hidden, -1);
    EXPECT_EQ(b.mem, tbuffer().mem);
}

TEST(SpanDecoders, BlendRules) {
    EXPECT_EQ(pixel_half<pix565>(0xFFFF), 0x7BEF);
    EXPECT_EQ(pixel_half<pix555>(0x7FFF), 0x3DEF);
    // Mixing halves each side before adding, so white over black gives the same value as halving
    // white.
    EXPECT_EQ(mix_half<pix565>(0xFFFF, 0x0000), 0x7BEF);
    EXPECT_EQ(keep_eighths<pix565>(0xFFFF, 8), 0xFFFF);
    EXPECT_EQ(keep_eighths<pix565>(0xFFFF, 0), 0);
    EXPECT_EQ(keep_eighths<pix565>(0xFFFF, 16), 0);  // taken modulo 8
    // The loop goes one past the highest level, 8, to cover the wrap of the count as well. The
    // 5-5-5 calls drop the top bit of d, which is no colour there.
    for (uint32_t k = 0; k <= 9; ++k)
        for (uint16_t d : {0xFFFF, 0x1234, 0x8410, 0x0821}) {
            EXPECT_EQ(keep_eighths<pix565>(d, k), ref::eighths(d, int(k), true)) << k;
            EXPECT_EQ(keep_eighths<pix555>(d & 0x7FFF, k), ref::eighths(d & 0x7FFF, int(k), false)) << k;
        }
    // 'A' level 8 sets the colour word, level 0 adds it.
    tbuffer b;
    b.px(0, 0) = 0x1111;
    b.px(1, 0) = 0x1111;
    const uint8_t a[] = {0x88, 0x34, 0x12, 0x80, 0x01, 0x01};
    span_a<pix565>(a, b.pixels(), PITCH, 0, 0, 2, 1, 0, 0, 0, 0, W, H);
    EXPECT_EQ(b.px(0, 0), 0x1234);
    // Level 0 keeps the whole background and adds the word to it: 0x1111 + 0x0101 = 0x1212.
    EXPECT_EQ(b.px(1, 0), 0x1212);
}

TEST(SpanDecoders, DepthExamples) {
    display_565 = true;
    // 'A' with hot y -40 at z 10: row 39 has depth 10 and row 0 depth 49; one below a row's depth
    // is drawn, one above is not.
    tpic_frame_source f;
    f.width = 1;
    f.height = 40;
    f.hot_y = -40;
    // Level 8 keeps nothing of the background, so a drawn pixel reads back as exactly 0x0021.
    for (int i = 0; i < 40; ++i) f.pixels.push_back(tpic_pixel{true, 0x0021, 8});
    const std::string a = encode_pic_data('A', f);
    tbuffer b;
    b.zw(5, 0) = 49;   // row 0: depth 49 >= 49
    b.zw(5, 39) = 11;  // row 39: depth 10 < 11
    b.zw(5, 38) = 11;  // row 38: depth 11
    // Position 40 and hot y -40 put the frame's first row on layer row 0, so frame rows and layer
    // rows have the same numbers.
    span_a_z<pix565>(reinterpret_cast<const uint8_t*>(a.data()), b.pixels(), PITCH, ZOFF, 5, 40, 1, 40, 0, -40, 0, 0,
                     W, H, 10);
    EXPECT_EQ(b.px(5, 0), 0x0021);
    EXPECT_EQ(b.px(5, 39), 0);
    EXPECT_EQ(b.px(5, 38), 0x0021);
    EXPECT_EQ(b.zw(5, 0), 49);  // the word is left alone
    // 'S' over 0x8005 with depth 0x8005: darkened, the word keeps its low byte.
    const uint8_t s[] = {0x81};
    tbuffer c;
    c.px(2, 2) = 0xFFFF;
    c.zw(2, 2) = 0x8005;
    // With a hot y of 0 no row lies above the anchor, so the depth is z itself, and equality is
    // enough to darken.
    span_s_z<pix565>(s, c.pixels(), PITCH, ZOFF, 2, 2, 1, 1, 0, 0, 0, 0, W, H, 0x8005);
    EXPECT_EQ(c.px(2, 2), 0x7BEF);
    EXPECT_EQ(c.zw(2, 2), 0x0005);
    // 'Z' with water see-through: v = 0x0010 over 0xC0FF mixes with the water colour and keeps the
    // word; over 0x00FF nothing is drawn; an equal low byte draws and stores all 16 bits.
    water_colour = 0x0000;
    const uint16_t palette[256] = {0, 0xFFFF};
    const uint8_t z[] = {0, 0, 0, 0, 0x01, 0x10};
    tbuffer w;
    w.zw(0, 0) = 0xC0FF;
    w.zw(1, 0) = 0x00FF;
    w.zw(2, 0) = 0x0310;
    w.px(1, 0) = 0x1234;
    span_z_water(z, w.pixels(), PITCH, ZOFF, palette, 0, 0, 1, 1, 0, 0, 0, 0, W, H, 0);
    span_z_water(z, w.pixels(), PITCH, ZOFF, palette, 1, 0, 1, 1, 0, 0, 0, 0, W, H, 0);
    // v is 0x10 + 0x0100 = 0x0110. Its low byte equals that of 0x0310, so it draws and stores
    // 0x0110, although the word as a whole gets smaller.
    span_z(z, w.pixels(), PITCH, ZOFF, palette, 2, 0, 1, 1, 0, 0, 0, 0, W, H, 0x0100);
    EXPECT_EQ(w.px(0, 0), 0x7BEF);
    EXPECT_EQ(w.zw(0, 0), 0xC0FF);
    EXPECT_EQ(w.px(1, 0), 0x1234);
    EXPECT_EQ(w.px(2, 0), 0xFFFF);
    EXPECT_EQ(w.zw(2, 0), 0x0110);
    // Mode 2: of two neighbours in a row exactly one is drawn.
    tpic_frame_source sq;
    sq.width = 8;
    sq.height = 4;
    // All pixels are opaque, white in this palette and of depth 0. Over depth words of 0 they pass
    // the test, so the dither pattern alone decides which of them appear.
    for (int i = 0; i < 32; ++i) sq.pixels.push_back(tpic_pixel{true, 0, 8, 1, 0});
    const std::string zd = encode_pic_data('Z', sq);
    tbuffer d;
    span_z_dither<2>(reinterpret_cast<const uint8_t*>(zd.data()), d.pixels(), PITCH, ZOFF, palette, 3, 5, 8, 4, 0, 0, 0,
                     0, W, H, 0, 0);
    // A drawn pixel is 0xFFFF and one left out stays 0, so neighbours that differ prove the
    // alternation. The loop stops at column 9 because it compares with the column to the right.
    for (int r = 5; r < 9; ++r)
        for (int c = 3; c < 10; ++c) EXPECT_NE(d.px(c, r), d.px(c + 1, r)) << c << "," << r;
    // Counting over a fully hidden frame: nothing drawn, every opaque pixel hidden.
    tbuffer h;
    // A low byte of 0xFF beats the frame's depth of 0, and the clear top bits rule out the tint
    // that would otherwise count as drawn.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) h.zw(c, r) = 0x00FF;
    int32_t drawn = -1, hidden = -1;
    span_z_measure(reinterpret_cast<const uint8_t*>(zd.data()), h.pixels(), PITCH, ZOFF, palette, 0, 0, 8, 4, 0, 0, 0,
                   0, W, H, 0, drawn, hidden);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(hidden, 32);
}

TEST(SpanDecoders, BackgroundDistortion) {
    tpic_frame_source f = make_frame('T', 9, 6, 5);
    const std::string coded = encode_pic_data('T', f);
    // The 9 x 6 frame needs 54 entries, one for each value that make_frame can give a 'T' pixel.
    // They start at 0x100 and so cannot be mistaken for the 0xAAAA of the cleared layer.
    std::vector<uint16_t> table(54);
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint16_t>(0x100 + i);
    auto layer = create_layer(32, 32, "t");
    // With the hot spot the frame covers columns 9 to 17 and rows 7 to 12. The first rectangle
    // holds all of it and the second cuts out a part, while the last two miss it, so the layer
    // must stay as it was cleared.
    const trect rects[] = {{0, 0, 32, 32}, {10, 8, 14, 11}, {0, 0, 5, 5}, {20, 20, 32, 32}};
    for (const trect& rect : rects) {
        // The layer is shared by the four rectangles, so it is cleared before each to remove what
        // the previous one drew.
        clear_layer(layer.get(), 0xAAAA);
        span_t(reinterpret_cast<const uint8_t*>(coded.data()), 9, 6, -3, -5, 12, 12, rect, layer.get(), table.data());
        for (int32_t y = 0; y < 32; ++y)
            for (int32_t x = 0; x < 32; ++x) {
                // 12 - 3 = 9 and 12 - 5 = 7 are the frame's corner, so fc and fr are the position
                // within the frame, negative to the left of it or above it.
                const int32_t fc = x - 9, fr = y - 7;
                uint16_t want = 0xAAAA;
                if (fc >= 0 && fc < 9 && fr >= 0 && fr < 6 && point_in_rect(x, y, rect) && f.pixels[fr * 9 + fc].opaque)
                    want = table[f.pixels[fr * 9 + fc].colour];
                ASSERT_EQ(layer_get_pixel(layer.get(), x, y), want) << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace vnta
