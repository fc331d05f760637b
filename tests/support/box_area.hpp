#pragma once
// A scenario area for tests: area 1 (the only one) is the box of columns left..left + w - 1 and
// rows top..top + h - 1, every hex of it in the area. delete_all_areas removes it.
#include <cstdint>
#include <memory>

#include "world/areas.hpp"
#include "world/hex_mask.hpp"

namespace vnta::test {

inline void make_box_area(int32_t left, int32_t top, int32_t w, int32_t h) {
    auto area = std::make_unique<tarea>();
    area->name = "zone";
    area->bitmap = std::make_unique<thexmask>();
    area->bitmap->left = left;
    area->bitmap->top = top;
    area->bitmap->width = w;
    area->bitmap->height = h;
    area->bitmap->data.assign(static_cast<size_t>(w * h), 1);
    areas[1] = std::move(area);
    area_count = 1;
}

}  // namespace vnta::test
