// Fuzzes the ground boundary masks with the values a map's nodes give them: a curve's ends and
// type, and a tile's kind, side flags, rectangle and reference values over a grid of any size.
// Bytes: a, b (int32 each), type; then the tile: kind, flags, fill, inside, outside, rectangle
// (four int16), C, N1, N2, N3 (int32 each), grid size (uint16).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/boundary_masks.hpp"

namespace {

template <typename T>
T take(const uint8_t*& p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vnta;
    if (size < 9 + 5 + 8 + 16 + 2) return 0;
    const uint8_t* p = data;
    const int32_t a = take<int32_t>(p), b = take<int32_t>(p);
    build_boundary_mask(a, b, int32_t(take<uint8_t>(p) % 8));
    tground_tile tile;
    tile.kind = take<uint8_t>(p);
    const uint8_t flags = take<uint8_t>(p);
    for (size_t i = 0; i < 6; ++i) tile.sides[i] = (flags >> i) & 1;
    const bool fill = take<uint8_t>(p) & 1;
    const uint8_t inside = take<uint8_t>(p), outside = take<uint8_t>(p);
    tile.rect.left = take<int16_t>(p);
    tile.rect.top = take<int16_t>(p);
    tile.rect.right = take<int16_t>(p);
    tile.rect.bottom = take<int16_t>(p);
    tile.c = take<int32_t>(p);
    tile.n1 = take<int32_t>(p);
    tile.n2 = take<int32_t>(p);
    tile.n3 = take<int32_t>(p);
    std::vector<uint8_t> grid(take<uint16_t>(p) % 2048);
    tile.grid = grid;
    apply_boundary_masks(tile, inside, outside, fill);
    return 0;
}
