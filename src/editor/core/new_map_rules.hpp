#pragma once
// The new-map dialog's rules: the size limits of a new map, even sizes only, the 160 x 160 size
// preview (a green rectangle on black, rows three quarters as tall as columns are wide) and the
// size a press on the preview picks. No Qt.
#include <algorithm>
#include <cstdint>

namespace vnta::editor {

inline constexpr int32_t new_map_min_width = 40, new_map_max_width = 160, new_map_default_width = 60;
inline constexpr int32_t new_map_min_height = 60, new_map_max_height = 200, new_map_default_height = 80;
inline constexpr int32_t new_map_step = 2;
inline constexpr int32_t new_map_preview_size = 160;

// An odd size is raised by 1.
inline int32_t even_map_size(int32_t value) { return value % 2 != 0 ? value + 1 : value; }
inline int32_t clamp_map_width(int32_t value) { return std::clamp(value, new_map_min_width, new_map_max_width); }
inline int32_t clamp_map_height(int32_t value) { return std::clamp(value, new_map_min_height, new_map_max_height); }

// The preview's green rectangle from (0, 0): the width and the height x 3 div 4.
struct tpreviewrect {
    int32_t width = 0;
    int32_t height = 0;
};
inline tpreviewrect size_preview_rect(int32_t width, int32_t height) { return {width, height * 3 / 4}; }

// A press at pixel (x, y) of the preview: with Shift both become the smaller; the width is x + 1
// and the height y x 4 div 3 + 1, before the spin edits make them even and hold them in their
// limits.
struct tpickedsize {
    int32_t width = 0;
    int32_t height = 0;
};
inline tpickedsize picked_map_size(int32_t x, int32_t y, bool shift) {
    if (shift) x = y = std::min(x, y);
    return {x + 1, y * 4 / 3 + 1};
}

}  // namespace vnta::editor
