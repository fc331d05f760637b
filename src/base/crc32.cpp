/*
 * Runs memory or a file through zlib in pieces, handing the raw running value from one to the
 * next, so the split does not change the checksum.
 */
#include "base/crc32.hpp"

#include <cstdio>

#include <zlib.h>

namespace vnta {

uint32_t crc32_update(uint32_t crc, const void* data, size_t length) {
    // zlib's crc32 inverts before and after; undo both to keep the raw running value.
    auto p = static_cast<const Bytef*>(data);
    uLong value = ~crc & 0xFFFFFFFFu;
    while (length > 0) {
        // zlib's length type can be narrower than size_t, so longer input goes in steps of 1 GiB.
        uInt chunk = length > 0x40000000u ? 0x40000000u : static_cast<uInt>(length);
        value = crc32(value, p, chunk);
        p += chunk;
        length -= chunk;
    }
    return ~static_cast<uint32_t>(value);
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
        // A short read means end or error; a file of exactly 65536 bytes ends on a second, empty
        // read.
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
