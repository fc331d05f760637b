#pragma once
// Hex lists: footprints, entrances and surroundings of units, as (x, y) offsets or positions,
// and the operations on them. A shape made by an operation belongs to the caller and is freed
// with free_shape (or by letting its pointer go). Shapes held by definitions are copied, never
// changed, by the operations. Item arithmetic is 16-bit, as the lists store it.
#include <cstdint>
#include <memory>
#include <vector>

namespace vnta {

struct tshapeitem {
    int16_t x = 0;
    int16_t y = 0;

    friend bool operator==(const tshapeitem&, const tshapeitem&) = default;
};

struct tshape {
    std::vector<tshapeitem> items;

    int32_t count() const { return static_cast<int32_t>(items.size()); }
};

using pshape = std::unique_ptr<tshape>;

// A hex packed into one 32-bit value: x in the low half, y in the high half.
constexpr uint32_t pack_hex(int32_t x, int32_t y) {
    return static_cast<uint32_t>(static_cast<uint16_t>(x)) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

// A shape of n items, all (0, 0); n below 0 gives an empty one.
pshape new_shape(int32_t n);
// A shape of the same count as `shape` (nil: 0), items (0, 0), for the caller to fill.
pshape new_shape_like(const tshape* shape);
// Frees the shape and clears the pointer.
void free_shape(pshape& shape);
// A copy of the shape; nil gives nil.
pshape copy_shape(const tshape* shape);

// Every item turned to direction d (0..5; other values are taken modulo 6) by the rotation
// table, so that the direction-0 neighbour (0, -1) becomes the direction-d neighbour.
pshape rotate_shape(const tshape& shape, int32_t d);
// Every item moved by (x, y).
pshape translate_shape(const tshape& shape, int32_t x, int32_t y);
// The items of a in order, then each item of b not yet in the result, in order.
pshape shape_union(const tshape& a, const tshape& b);
// Every hex next to an item that is neither an item nor already collected; items in order and,
// for each, directions 0..5 in order.
pshape shape_border(const tshape& shape);
// Whether the packed hex is an item. A nil shape or one whose count is not 1..1000 raises
// Exception("Shape error (in_shape)").
bool in_shape(uint32_t packed_hex, const tshape* shape);

}  // namespace vnta
