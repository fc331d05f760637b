// vtground: renders the terrain picture of the demo map (Demo1's ground, tools/demo_ground.hpp)
// and writes it as a terrain sector file, with the pond's animated ripples.
//
//   vtground <output folder>
//
// Writes <output folder>/groundbi/demo1.gbi and groundbi/demo1_ripple0000.bmp .. 0003.bmp. Every
// map pixel takes the ground kind of the hex whose centre lies nearest: grass, dirt or water, each
// a generated texture shaded by the hex's height. Sectors of plain grass are stored at half
// resolution (kind 2) or at half resolution both ways (kind 3) where the sector's place picks it,
// sectors equal to an earlier one refer to it (kind 4), sectors with water carry an extra plane
// of depth bytes (kind 129: 128 + depth in pixels over water, 0 on land), the rest are full
// sectors (kind 1). The water flow-line table holds the pond's two lines. The output is the same
// on every run; errors end with one line and exit code 2.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/byte_order.hpp"
#include "game/game_state_start.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "render/terrain_sectors.hpp"
#include "tools/demo_ground.hpp"
#include "tools/tool_main.hpp"
#include "world/map_geometry.hpp"

namespace {

using namespace vnta;

constexpr const char* usage_text =
    "usage: vtground <output folder>\n"
    "       vtground --help | --version\n";

// The pond's two flow lines: one of 60 steps eastward through its middle (speed 5), one of 30
// steps north-east below it (speed 3), wave sets 0 and 1.
std::string demo_flow_lines() {
    int32_t cx = 0, cy = 0;
    hex_screen_xy_flat(tools::demo_column_of(tools::demo_pond_y, tools::demo_pond_k), tools::demo_pond_y, cx, cy);
    std::string t;
    auto put = [&](int32_t v) {
        for (int i = 0; i < 4; ++i) t += char(uint32_t(v) >> (8 * i) & 0xFF);
    };
    put(2);
    put(cx - 30);
    put(cy);
    put(60);
    put(0);
    t += std::string(60, char(0x52));
    put(cx - 15);
    put(cy + 14);
    put(30);
    put(1);
    t += std::string(30, char(0x31));
    return t;
}

// Palette groups of 64 entries: grass, dirt, water, ripples.
constexpr int32_t grass_base = 0, dirt_base = 64, water_base = 128, ripple_base = 192;

uint16_t rgb565(int32_t r, int32_t g, int32_t b) {
    auto c = [](int32_t v) { return std::clamp(v, 0, 255); };
    return uint16_t(((c(r) >> 3) << 11) | ((c(g) >> 2) << 5) | (c(b) >> 3));
}

std::vector<uint16_t> terrain_palette565() {
    std::vector<uint16_t> p(256);
    for (int32_t i = 0; i < 64; ++i) {
        p[size_t(grass_base + i)] = rgb565(40 + i, 90 + i * 2, 30 + i / 2);
        p[size_t(dirt_base + i)] = rgb565(100 + i * 2, 70 + i * 3 / 2, 40 + i);
        p[size_t(water_base + i)] = rgb565(20 + i / 2, 60 + i, 120 + i * 2);
        p[size_t(ripple_base + i)] = rgb565(120 + i * 2, 170 + i, 220 + i / 2);
    }
    return p;
}

// A repeatable texture value 0..255 of a pixel inside a sector.
int32_t grain(int32_t x, int32_t y, int32_t salt) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return int32_t((h ^ (h >> 16)) & 0xFF);
}

// The hex whose centre lies nearest to the map pixel; false off the map.
bool hex_at_pixel(int32_t mx, int32_t my, int32_t& col, int32_t& row) {
    const int32_t r0 = (my + 9) / 18;
    int64_t best = INT64_MAX;
    bool found = false;
    for (int32_t r = r0 - 1; r <= r0 + 1; ++r) {
        const int32_t c0 = (mx + r * 14 + 14) / 28;
        for (int32_t c = c0 - 1; c <= c0 + 1; ++c) {
            if (!hex_in_map(c, r)) continue;
            int32_t hx, hy;
            hex_screen_xy_flat(c, r, hx, hy);
            const int64_t d = int64_t(hx - mx) * (hx - mx) + int64_t(hy - my) * (hy - my);
            if (d < best) {
                best = d;
                col = c;
                row = r;
                found = true;
            }
        }
    }
    return found;
}

struct tsector_pixels {
    std::vector<uint8_t> index = std::vector<uint8_t>(sector_pixels);
    std::vector<uint8_t> extra = std::vector<uint8_t>(sector_pixels);
    bool water = false;
    bool plain_grass = true;
};

tsector_pixels render_sector(int32_t column, int32_t row) {
    tsector_pixels s;
    for (int32_t py = 0; py < sector_height; ++py)
        for (int32_t px = 0; px < sector_width; ++px) {
            const int32_t mx = column * sector_width + px - terrain_origin_x;
            const int32_t my = row * sector_height + py - terrain_origin_y;
            int32_t c = 0, r = 0;
            uint8_t kind = 1, height = 0;
            if (hex_at_pixel(mx, my, c, r)) {
                kind = hex_rows[r][c].ground_type;
                height = hex_rows[r][c].height;
            }
            const int32_t shade = std::min<int32_t>(height, 15);  // higher ground is lighter
            const size_t i = size_t(py) * sector_width + size_t(px);
            if (kind == 4) {
                int32_t cx, cy;
                hex_screen_xy_flat(c, r, cx, cy);
                const int32_t depth = std::max(0, 12 - (std::abs(mx - cx) + std::abs(my - cy)) / 2);
                s.index[i] = uint8_t(water_base + 8 + depth + grain(px, py, 3) % 12);
                s.extra[i] = uint8_t(128 + std::min(depth, 63));
                s.water = true;
                s.plain_grass = false;
            } else if (kind == 2) {
                s.index[i] = uint8_t(dirt_base + 10 + shade + grain(px, py, 2) % 30);
                s.plain_grass = false;
            } else {
                s.index[i] = uint8_t(grass_base + 10 + shade + grain(px, py, 1) % 30);
                if (height) s.plain_grass = false;
            }
        }
    return s;
}

std::string bmp8(int32_t width, int32_t height, const std::vector<uint8_t>& top_down) {
    const uint32_t stride = (uint32_t(width) + 3) / 4 * 4;
    const uint32_t offset = 14 + 40 + 1024;
    std::string f = "BM";
    append_u32le(f, offset + stride * uint32_t(height));
    append_u32le(f, 0);
    append_u32le(f, offset);
    append_u32le(f, 40);
    append_u32le(f, uint32_t(width));
    append_u32le(f, uint32_t(height));
    append_u16le(f, 1);
    append_u16le(f, 8);
    append_u32le(f, 0);
    append_u32le(f, stride * uint32_t(height));
    append_u32le(f, 2835);
    append_u32le(f, 2835);
    append_u32le(f, 256);
    append_u32le(f, 0);
    for (uint32_t i = 0; i < 256; ++i) append_u32le(f, i * 0x010101u);  // not used: drawn through the terrain palette
    for (int32_t y = height - 1; y >= 0; --y) {
        std::string row(reinterpret_cast<const char*>(top_down.data()) + size_t(y) * size_t(width), size_t(width));
        row.resize(stride, '\0');
        f += row;
    }
    return f;
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = tools::help_or_version("vtground", args, usage_text)) return *code;
    if (args.size() != 1) return tools::usage_error("vtground", "an output folder is required");
    // A mistyped switch is no folder name.
    if (args[0].starts_with("-")) return tools::usage_error("vtground", "unknown switch " + args[0]);
    const std::filesystem::path out = std::filesystem::path(args[0]) / "groundbi";

    init_game_state();
    tools::make_demo_ground();
    const trect& bounds = map_geometry->pixel_bounds;
    const int32_t columns = (bounds.right + terrain_origin_x + sector_width - 1) / sector_width;
    const int32_t rows = (bounds.bottom + terrain_origin_y + sector_height - 1) / sector_height;
    std::vector<tgrsec_source_sector> sectors;
    std::map<std::pair<uint8_t, std::string>, int32_t> first_of;  // kind and data -> sector number
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const tsector_pixels s = render_sector(c, r);
            tgrsec_source_sector out_sector;
            const std::string full(s.index.begin(), s.index.end());
            if (s.water) {
                out_sector.kind = grsec_kind_full | grsec_kind_extra;
                out_sector.data = full + std::string(s.extra.begin(), s.extra.end());
            } else if (s.plain_grass && (c + 2 * r) % 3 != 0) {
                // Plain grass: every second pixel of a row (kind 2), or of every second row too (3).
                const bool quarter = (c + 2 * r) % 3 == 2;
                out_sector.kind = quarter ? grsec_kind_quarter : grsec_kind_half;
                for (int32_t y = 0; y < sector_height; y += quarter ? 2 : 1)
                    for (int32_t x = 0; x < sector_width; x += 2) out_sector.data += char(s.index[size_t(y) * sector_width + size_t(x)]);
            } else {
                out_sector.kind = grsec_kind_full;
                out_sector.data = full;
            }
            const auto key = std::make_pair(out_sector.kind, out_sector.data);
            const int32_t number = r * columns + c;
            if (auto it = first_of.find(key); it != first_of.end() && out_sector.kind != (grsec_kind_full | grsec_kind_extra)) {
                out_sector = tgrsec_source_sector{grsec_kind_reference, {}, int16_t(it->second)};
            } else {
                first_of.emplace(key, number);
            }
            sectors.push_back(std::move(out_sector));
        }
    const std::vector<uint16_t> palette = terrain_palette565();
    platform::write_file_atomic(out / tools::demo_ground_image,
                                encode_grsec_file(columns, rows, palette, sectors, demo_flow_lines()));

    // The ripples: bands of the ripple colours moving two pixels a frame.
    std::string frame_name = tools::demo_ripple_frame;
    frame_name = frame_name.substr(frame_name.find('\\') + 1);
    for (int32_t n = 0; n < tools::demo_ripple_frames; ++n) {
        std::vector<uint8_t> pixels(size_t(tools::demo_ripple_width) * tools::demo_ripple_height);
        for (int32_t y = 0; y < tools::demo_ripple_height; ++y)
            for (int32_t x = 0; x < tools::demo_ripple_width; ++x)
                pixels[size_t(y) * tools::demo_ripple_width + size_t(x)] =
                    uint8_t(ripple_base + ((x + 2 * y + 2 * n) % 8) * 6 + grain(x, y, n) % 4);
        char digits[12];  // room for any int
        std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(n));
        const std::string name = frame_name.substr(0, frame_name.size() - 8) + digits + ".bmp";
        platform::write_file_atomic(out / name, bmp8(tools::demo_ripple_width, tools::demo_ripple_height, pixels));
    }
    std::printf("vtground: %d x %d sectors\n", columns, rows);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return vnta::tools::run_tool("vtground", [&] { return run(argc, argv); });
}
