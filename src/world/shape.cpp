/*
 * Builds new hex lists from existing ones and tests membership in them. The operations that make a
 * shape read their inputs and return a fresh allocation, so an input can be used again afterwards.
 * Sums are taken in 32 bits and cut to 16 on storing. Searches are linear, so the cost of a union
 * or border grows with the product of the list lengths.
 */
#include "world/shape.hpp"

#include <algorithm>
#include <array>

#include "platform/error.hpp"

namespace vnta {

namespace {

// Rotation coefficients (a, b, c, e): (x, y) turned to d is (x*a + y*b, x*c + y*e).
constexpr std::array<std::array<int16_t, 4>, 6> rotation{{
    {1, 0, 0, 1},
    {1, -1, 1, 0},
    {0, -1, 1, -1},
    {-1, 0, 0, -1},
    {-1, 1, -1, 0},
    {0, 1, -1, 1},
}};

// Entry d is the offset (0, -1) turned by row d of the rotation table: row 1 gives (1, 0), row 2
// gives (1, 1). The two tables must change together.
constexpr std::array<int16_t, 6> border_dx{0, 1, 1, 0, -1, -1};
constexpr std::array<int16_t, 6> border_dy{-1, 0, 1, 1, 0, -1};

// Keeps the low 16 bits, so 32768 becomes -32768 instead of being clamped.
int16_t wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

bool contains(const std::vector<tshapeitem>& items, tshapeitem item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

}  // namespace

pshape new_shape(int32_t n) {
    auto shape = std::make_unique<tshape>();
    shape->items.resize(static_cast<size_t>(std::max(n, 0)));
    return shape;
}

pshape new_shape_like(const tshape* shape) { return new_shape(shape ? shape->count() : 0); }

void free_shape(pshape& shape) { shape.reset(); }

pshape copy_shape(const tshape* shape) { return shape ? std::make_unique<tshape>(*shape) : nullptr; }

pshape rotate_shape(const tshape& shape, int32_t d) {
    // The remainder of a negative number is negative in C++, hence the added 6: d = -1 gives 5, d
    // = 7 gives 1.
    const auto& r = rotation[static_cast<size_t>(((d % 6) + 6) % 6)];
    pshape out = new_shape_like(&shape);
    for (size_t i = 0; i < shape.items.size(); ++i) {
        const int32_t x = shape.items[i].x;
        const int32_t y = shape.items[i].y;
        out->items[i] = {wrap16(x * r[0] + y * r[1]), wrap16(x * r[2] + y * r[3])};
    }
    return out;
}

pshape translate_shape(const tshape& shape, int32_t x, int32_t y) {
    pshape out = new_shape_like(&shape);
    for (size_t i = 0; i < shape.items.size(); ++i) {
        out->items[i] = {wrap16(shape.items[i].x + x), wrap16(shape.items[i].y + y)};
    }
    return out;
}

pshape shape_union(const tshape& a, const tshape& b) {
    auto out = std::make_unique<tshape>();
    out->items.reserve(a.items.size() + b.items.size());
    out->items = a.items;
    for (const tshapeitem& item : b.items) {
        // The search covers the growing result, so repeats within b collapse too, while repeats
        // within a stay.
        if (!contains(out->items, item)) out->items.push_back(item);
    }
    return out;
}

pshape shape_border(const tshape& shape) {
    auto out = std::make_unique<tshape>();
    out->items.reserve(shape.items.size() * 6);
    for (const tshapeitem& item : shape.items) {
        for (size_t d = 0; d < 6; ++d) {
            const tshapeitem n{wrap16(item.x + border_dx[d]), wrap16(item.y + border_dy[d])};
            if (!contains(shape.items, n) && !contains(out->items, n)) out->items.push_back(n);
        }
    }
    out->items.shrink_to_fit();
    return out;
}

bool in_shape(uint32_t packed_hex, const tshape* shape) {
    if (!shape || shape->count() < 1 || shape->count() > 1000) throw Exception("Shape error (in_shape)");
    for (const tshapeitem& item : shape->items) {
        if (pack_hex(item.x, item.y) == packed_hex) return true;
    }
    return false;
}

}  // namespace vnta
