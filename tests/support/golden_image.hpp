#pragma once
// Golden images for drawing tests: a picture is pinned by the CRC-32 of its 16-bit pixels (and of
// its z-plane where it matters), kept in <golden folder>/<name>.crc as eight hex digits. On a
// mismatch the picture is written as <name>.png (RGB) into the folder golden_failures below the
// test's temporary root, so it can be looked at. Running with VNTA_UPDATE_GOLDEN=1 rewrites the
// .crc file (and writes <name>.png beside it) instead of comparing.
//
// The folder of the calling test's goldens: VNTA_GOLDEN_DIR (tests/<module>/golden beside the
// test source).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_order.hpp"
#include "base/crc32.hpp"
#include "gfx/layer.hpp"

#define VNTA_GOLDEN_DIR (std::filesystem::path(__FILE__).parent_path() / "golden")

namespace vnta::test {

// An image to pin: rows of 16-bit pixels `pitch` bytes apart, and optionally the z-plane in the
// same layout.
struct tgolden_image {
    const uint16_t* pixels = nullptr;
    const uint16_t* zplane = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;  // bytes
    bool is_565 = true;
};

inline tgolden_image golden_image_of(const tlayer& layer, bool with_z) {
    return {layer.pixels, with_z ? layer.zplane() : nullptr, layer.width, layer.height, layer.pitch, layer.is_565};
}

// CRC-32 of the pixel words (little-endian, row by row, the pitch's padding left out), then of the
// z words when there is a z-plane.
inline uint32_t golden_crc(const tgolden_image& image) {
    uint32_t crc = 0xFFFFFFFFu;
    std::string row;
    for (const uint16_t* plane : {image.pixels, image.zplane}) {
        if (!plane) continue;
        for (int32_t y = 0; y < image.height; ++y) {
            const auto* r = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(plane) +
                                                              int64_t(image.pitch) * y);
            row.clear();
            for (int32_t x = 0; x < image.width; ++x) append_u16le(row, r[x]);
            crc = crc32_update(crc, row.data(), row.size());
        }
    }
    return ~crc;
}

// An RGB PNG of the pixels (the z-plane, when there is one, as a grey picture below them).
inline bool write_golden_png(const std::filesystem::path& file, const tgolden_image& image) {
    const int32_t rows = image.height * (image.zplane ? 2 : 1);
    std::string raw;
    raw.reserve(size_t(rows) * (1 + 3 * size_t(image.width)));
    for (int32_t y = 0; y < rows; ++y) {
        const bool z = y >= image.height;
        const uint16_t* plane = z ? image.zplane : image.pixels;
        const auto* r = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(plane) +
                                                          int64_t(image.pitch) * (z ? y - image.height : y));
        raw.push_back(0);  // no filter
        for (int32_t x = 0; x < image.width; ++x) {
            const uint16_t p = r[x];
            uint8_t red, green, blue;
            if (z) {
                red = green = blue = static_cast<uint8_t>(p);
            } else if (image.is_565) {
                red = static_cast<uint8_t>((p >> 11) << 3);
                green = static_cast<uint8_t>(((p >> 5) & 0x3F) << 2);
                blue = static_cast<uint8_t>((p & 0x1F) << 3);
            } else {
                red = static_cast<uint8_t>(((p >> 10) & 0x1F) << 3);
                green = static_cast<uint8_t>(((p >> 5) & 0x1F) << 3);
                blue = static_cast<uint8_t>((p & 0x1F) << 3);
            }
            raw.push_back(static_cast<char>(red));
            raw.push_back(static_cast<char>(green));
            raw.push_back(static_cast<char>(blue));
        }
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK)
        return false;
    packed.resize(packed_size);
    auto be32 = [](std::string& out, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>(v >> s));
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& body) {
        be32(out, static_cast<uint32_t>(body.size()));
        const std::string typed = std::string(type, 4) + body;
        out += typed;
        be32(out, crc32_of(typed));
    };
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    be32(header, static_cast<uint32_t>(image.width));
    be32(header, static_cast<uint32_t>(rows));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out << png;
    return static_cast<bool>(out);
}

// Compares the image's CRC with the pinned one (see the header comment).
inline ::testing::AssertionResult matches_golden_image(const std::filesystem::path& golden_dir, const std::string& name,
                                                       const tgolden_image& image) {
    const uint32_t crc = golden_crc(image);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", crc);
    const std::filesystem::path crc_file = golden_dir / (name + ".crc");
    if (const char* update = std::getenv("VNTA_UPDATE_GOLDEN"); update && *update) {
        std::filesystem::create_directories(golden_dir);
        std::ofstream(crc_file, std::ios::binary) << hex << "\n";
        write_golden_png(golden_dir / (name + ".png"), image);
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(crc_file, std::ios::binary);
    std::string expected;
    in >> expected;
    if (expected == hex) return ::testing::AssertionSuccess();
    const char* base = std::getenv("VNTA_TEST_TMP");
    const std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path();
    const std::filesystem::path png = root / "golden_failures" / (name + ".png");
    write_golden_png(png, image);
    return ::testing::AssertionFailure() << "golden image " << name << ": CRC " << hex << ", pinned "
                                         << (expected.empty() ? "(none)" : expected) << " in " << crc_file
                                         << "; picture written to " << png;
}

}  // namespace vnta::test
