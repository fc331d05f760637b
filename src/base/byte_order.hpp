/*
 * Builds integers from bytes and splits them again by shifts; the signed loads reuse the unsigned
 * ones, and the appends go through the stores into a small local array. The loads and stores know
 * no buffer length, so the caller must provide 2 or 4 accessible bytes at p.
 */
#pragma once
// Little-endian loads and stores of binary fields, byte by byte (no alignment or host order
// assumed).
#include <cstdint>
#include <string>

namespace vnta {

inline uint16_t load_u16le(const void* p) {
    auto b = static_cast<const uint8_t*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t load_u32le(const void* p) {
    auto b = static_cast<const uint8_t*>(p);
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would
    // reach the sign bit.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}
// The bytes FE FF load as 0xFFFE, which becomes -2.
inline int16_t load_i16le(const void* p) { return static_cast<int16_t>(load_u16le(p)); }
inline int32_t load_i32le(const void* p) { return static_cast<int32_t>(load_u32le(p)); }

inline void store_u16le(void* p, uint16_t v) {
    auto b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}
inline void store_u32le(void* p, uint32_t v) {
    auto b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    b[2] = static_cast<uint8_t>(v >> 16);
    b[3] = static_cast<uint8_t>(v >> 24);
}

inline void append_u8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
inline void append_u16le(std::string& out, uint16_t v) {
    char b[2];
    store_u16le(b, v);
    out.append(b, 2);
}
inline void append_u32le(std::string& out, uint32_t v) {
    char b[4];
    store_u32le(b, v);
    out.append(b, 4);
}

}  // namespace vnta
