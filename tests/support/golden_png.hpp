#pragma once
// Golden pictures: a CRC-32 of a layer's pixels pinned by a test; on a mismatch the layer is
// written as a PNG beside the test's temporary files so the difference can be looked at.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/layer.hpp"
#include "platform/files.hpp"

namespace vnta::test {

// CRC-32 of the rows (width pixels each, little-endian), the padding of the pitch left out.
inline uint32_t layer_crc(const tlayer& layer) {
    uLong crc = crc32(0, nullptr, 0);
    for (int32_t y = 0; y < layer.height; ++y) {
        const auto* row = reinterpret_cast<const Bytef*>(reinterpret_cast<const uint8_t*>(layer.pixels) + int64_t(y) * layer.pitch);
        crc = crc32(crc, row, static_cast<uInt>(layer.width * 2));
    }
    return static_cast<uint32_t>(crc);
}

inline std::string png_of_layer(const tlayer& layer) {
    auto be32 = [](std::string& out, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(v >> s);
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<uint32_t>(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    std::string raw;
    for (int32_t y = 0; y < layer.height; ++y) {
        raw += '\0';
        const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(layer.pixels) + int64_t(y) * layer.pitch);
        for (int32_t x = 0; x < layer.width; ++x) {
            const uint16_t p = row[x];
            if (layer.is_565) {
                raw += static_cast<char>((p >> 11 & 31) << 3);
                raw += static_cast<char>((p >> 5 & 63) << 2);
            } else {
                raw += static_cast<char>((p >> 10 & 31) << 3);
                raw += static_cast<char>((p >> 5 & 31) << 3);
            }
            raw += static_cast<char>((p & 31) << 3);
        }
    }
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packed_size = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    be32(header, static_cast<uint32_t>(layer.width));
    be32(header, static_cast<uint32_t>(layer.height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packed_size));
    chunk(png, "IEND", "");
    return png;
}

// True when the layer's CRC is the expected one; else writes <name>.png into $VNTA_TEST_TMP (or
// the temporary folder) and returns false.
inline bool layer_matches_golden(const tlayer& layer, uint32_t expected, const std::string& name,
                                 std::string* written = nullptr) {
    if (layer_crc(layer) == expected) return true;
    const char* base = std::getenv("VNTA_TEST_TMP");
    const std::filesystem::path folder = base && *base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(folder);
    const auto path = folder / (name + ".png");
    platform::write_file_atomic(path, png_of_layer(layer));
    if (written) *written = path.string();
    return false;
}

}  // namespace vnta::test
