#include "base/crc32.hpp"

#include <array>
#include <cstdio>

namespace vnta {

namespace {
constexpr std::array<uint32_t, 256> make_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kTable = make_table();
}  // namespace

uint32_t crc32_update(uint32_t crc, const void* data, size_t length) {
    auto p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < length; ++i) crc = kTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

bool file_crc32(const std::filesystem::path& path, uint32_t& value) {
    std::FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return false;
    uint32_t crc = 0xFFFFFFFFu;
    unsigned char buf[65536];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof buf, f);
        crc = crc32_update(crc, buf, n);
        if (n < sizeof buf) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (ok) value = ~crc;
    return ok;
}

}  // namespace vnta
