#pragma once
// A per-pixel reference of the span decoders for the tests: expands coded frame data to one
// record per pixel and composes it pixel by pixel with per-channel arithmetic, written apart from
// the decoders so that the two can be compared.
#include <cstdint>
#include <vector>

#include "base/byte_order.hpp"

namespace vnta::ref {

struct tpx {
    bool opaque = false;
    uint16_t colour = 0;  // 'A' colour word, 'T' table index
    uint8_t level = 0;    // 'A'
    uint8_t index = 0;    // 'E', 'X', 'Z'
    uint8_t depth = 0;    // 'Z'
};

// width * height records, top row first.
inline std::vector<tpx> expand(char letter, const uint8_t* d, uint16_t w, uint16_t h) {
    const size_t n = size_t(w) * h;
    std::vector<tpx> out;
    if (!n) return out;
    size_t p = 0;
    auto emit = [&](tpx px) {
        if (out.size() < n) out.push_back(px);
    };
    switch (letter) {
        case 'A':
            while (out.size() < n) {
                const uint8_t b = d[p++];
                if (b >= 0x80) {
                    emit({true, load_u16le(d + p), static_cast<uint8_t>(b & 15), 0, 0});
                    p += 2;
                } else {
                    for (int i = 0; i < (b == 0 ? 128 : b); ++i) emit({});
                }
            }
            break;
        case 'E':
            for (size_t i = 0; i < n; ++i) emit({d[i] != 0, 0, 0, d[i], 0});
            break;
        case 'S':
            while (out.size() < n) {
                const uint8_t b = d[p++];
                for (int i = 0; i < (b & 127); ++i) emit({(b & 128) != 0});
            }
            break;
        case 'X':
            while (out.size() < n) {
                const uint8_t b = d[p++];
                if (b < 128) {
                    for (int i = 0; i < b; ++i) emit({});
                } else if (b < 192) {
                    const uint8_t k = d[p++];
                    for (int i = 0; i < (b & 63); ++i) emit({true, 0, 0, k, 0});
                } else {
                    for (int i = 0; i < (b & 63); ++i) emit({true, 0, 0, d[p++], 0});
                }
            }
            break;
        case 'Z':
        case 'T':
            for (uint32_t r = 0; r < h; ++r) {
                size_t q = (letter == 'Z' ? 4 * size_t(h) : 0) + load_u32le(d + 4 * r);
                std::vector<tpx> row;
                while (row.size() < w) {
                    const uint16_t word = load_u16le(d + q);
                    q += 2;
                    if (letter == 'Z') {
                        if (word & 255)
                            row.push_back({true, 0, 0, static_cast<uint8_t>(word & 255), static_cast<uint8_t>(word >> 8)});
                        else
                            row.resize(row.size() + (word >> 8));
                    } else {
                        if (word >= 0xFF00)
                            row.resize(row.size() + (word & 255));
                        else
                            row.push_back({true, word});
                    }
                }
                row.resize(w);
                out.insert(out.end(), row.begin(), row.end());
            }
            break;
    }
    return out;
}

// Per-channel pixel arithmetic.
struct tchannels {
    int r, g, b;
};
inline tchannels split(uint16_t p, bool is565) {
    return is565 ? tchannels{p >> 11, (p >> 5) & 63, p & 31} : tchannels{(p >> 10) & 31, (p >> 5) & 31, p & 31};
}
inline uint16_t join(tchannels c, bool is565) {
    return static_cast<uint16_t>(is565 ? (c.r << 11) | (c.g << 5) | c.b : (c.r << 10) | (c.g << 5) | c.b);
}
// k eighths of each channel, as the sum of the truncated halves, quarters and eighths.
inline uint16_t eighths(uint16_t d, int k, bool is565) {
    if (k == 8) return d;
    k &= 7;
    // Seven eighths is d less an eighth, taken from the whole word (a 5-5-5 pixel keeps bit 15).
    if (k == 7) return static_cast<uint16_t>(d - eighths(d, 1, is565));
    auto part = [&](int v) {
        switch (k) {
            case 0: return 0;
            case 1: return v / 8;
            case 2: return v / 4;
            case 3: return v / 8 + v / 4;
            case 4: return v / 2;
            case 5: return v / 8 + v / 2;
            case 6: return v / 4 + v / 2;
            default: return v - v / 8;
        }
    };
    const tchannels c = split(d, is565);
    return join({part(c.r), part(c.g), part(c.b)}, is565);
}
inline uint16_t half(uint16_t d, bool is565) { return eighths(d, 4, is565); }
inline uint16_t mix(uint16_t a, uint16_t b, bool is565) {
    return static_cast<uint16_t>(half(a, is565) + half(b, is565));
}

}  // namespace vnta::ref
