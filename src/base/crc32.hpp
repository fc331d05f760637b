#pragma once
// CRC-32 (ISO-HDLC, reflected polynomial 0xEDB88320), the checksum zlib computes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace vnta {

// Runs the CRC over the bytes from `crc`, with no inversion of its own: the full checksum is
// ~crc32_update(0xFFFFFFFF, ...).
uint32_t crc32_update(uint32_t crc, const void* data, size_t length);
inline uint32_t crc32_of(std::string_view bytes) {
    return ~crc32_update(0xFFFFFFFFu, bytes.data(), bytes.size());
}

// The checksum of a whole file. False on any input/output error. An empty file gives true and
// sets 0 (the checksum of no bytes).
bool file_crc32(const std::filesystem::path& path, uint32_t& value);

}  // namespace vnta
