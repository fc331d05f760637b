#pragma once
// The two rectangle pools of the map view. The ground pool collects the map rectangles (in map
// pixels) whose ground is redrawn in this frame: scrolled-in strips, the whole view after a jump,
// and the surroundings of changed hexes. The object pool collects the map rectangles whose
// objects are redrawn over fresh ground. Both are fixed global tables (10,001 slots each) that
// never allocate; main thread only.
//
// The view record is core state that this layer may not see, so the operations that need it
// take the view origin and size from their caller.
#include "gfx/rect.hpp"

#include <cstdint>

namespace vnta {

inline constexpr int32_t rect_pool_slots = 10001;

struct trect_slot {
    bool used = false;
    trect rect;
};

struct trect_pool {
    trect_slot slots[rect_pool_slots];
    int32_t count = 0;
};

struct tground_rect_pool : trect_pool {
    bool whole_view = false;  // the whole view is already marked for a ground redraw this frame
    int32_t scroll_dx = 0;    // how far the view content moved this frame (+dx: content moved right)
    int32_t scroll_dy = 0;
};

extern tground_rect_pool gr_rect_pool;
extern trect_pool or_rect_pool;

// Unit start: both pools empty, no whole-view mark, no scroll.
void init_rect_pools();

// Ground pool.
// Clears the whole-view flag and the scroll delta; the pool itself is emptied by its consumer.
void reset_gr_rects();
// Dropped while the whole-view flag is set; raises ERectException "out of free gr_rect!" when
// all 10,001 slots are in use (the pool is then unchanged).
void add_gr_rect(const trect& r);
// add_gr_rect with the view rectangle, then marks the whole view.
void add_full_gr_rect(const trect& r);
bool gr_rects_full();
bool has_gr_rects();
// Takes the most recently added rectangle; false when the pool is empty.
bool get_gr_rect(trect& out);
// Drops the rectangles that do not overlap clip and merges those whose union is economical.
void optimize_gr_rects(const trect& clip);
// Records a scroll of the view by (dx, dy) and adds the uncovered strips, one pixel wider than
// the scroll, moved into map pixels by the view origin. Nothing while the whole view is marked.
void scroll_gr_rects(int32_t dx, int32_t dy, int32_t view_x, int32_t view_y, int32_t view_width,
                     int32_t view_height);
// The scroll delta of this frame; true when it is not (0, 0).
bool get_scroll_delta(int32_t& dx, int32_t& dy);

// Object pool: the same without the whole-view flag; "out of free or_rect!" when full.
void add_or_rect(const trect& r);
bool get_or_rect(trect& out);
void optimize_or_rects(const trect& clip);

}  // namespace vnta
