/*
 * Keeps two fixed stacks of rectangles, one for ground and one for objects, behind thin wrappers
 * over the same add, get, optimise and clear helpers. Rectangles are added, optionally clipped out
 * and merged by an optimise call, then taken one by one until a get returns false. The ground pool
 * also has a whole-view flag that turns further adds and scrolls into no-ops until reset_gr_rects
 * clears it.
 */
#include "gfx/rect_pools.hpp"

#include "gfx/draw_errors.hpp"

namespace vnta {

tground_rect_pool gr_rect_pool;
trect_pool or_rect_pool;

namespace {

// The live entries are slots 0 to count - 1. The full test comes before any write, so a throw
// leaves the pool as it was.
void pool_add(trect_pool& pool, const trect& r, const char* full_message) {
    if (pool.count >= rect_pool_slots) throw ERectException(full_message);
    pool.slots[pool.count] = trect_slot{true, r};
    ++pool.count;
}

// out is left untouched when the pool is empty.
bool pool_get(trect_pool& pool, trect& out) {
    if (pool.count <= 0) return false;
    trect_slot& s = pool.slots[pool.count - 1];
    out = s.rect;
    s.used = false;
    --pool.count;
    return true;
}

void pool_optimize(trect_pool& pool, const trect& clip) {
    bool changed = false;
    for (int32_t i = 0; i < pool.count; ++i) {
        trect_slot& s = pool.slots[i];
        // This drops whole rectangles only; one that reaches partly outside clip keeps its full
        // size.
        if (s.used && !rects_overlap(s.rect, clip)) {
            s.used = false;
            changed = true;
        }
    }
    // Whole passes until one merges nothing; entry i keeps growing within a pass.
    for (bool merged = true; merged;) {
        // Each merge retires one slot, so the passes must come to an end.
        merged = false;
        for (int32_t i = 0; i < pool.count; ++i) {
            trect_slot& a = pool.slots[i];
            if (!a.used) continue;
            for (int32_t j = i + 1; j < pool.count; ++j) {
                trect_slot& b = pool.slots[j];
                if (!b.used) continue;
                trect u;
                // Two 10 x 10 squares side by side have areas 100 + 100 against a union of 200 and
                // merge. With a gap of 10 between them the union is 300, and they stay apart.
                if (rect_union_is_economical(a.rect, b.rect, u)) {
                    a.rect = u;
                    b.used = false;
                    merged = true;
                    changed = true;
                }
            }
        }
    }
    if (!changed) return;
    int32_t n = 0;
    for (int32_t i = 0; i < pool.count; ++i) {
        // n never passes i, so closing the gaps overwrites no entry still to be read, and the
        // order is kept. pool_get relies on this, as it takes the last slot without testing used.
        if (pool.slots[i].used) pool.slots[n++] = pool.slots[i];
    }
    for (int32_t i = n; i < pool.count; ++i) pool.slots[i].used = false;
    pool.count = n;
}

void pool_clear(trect_pool& pool) {
    for (int32_t i = 0; i < pool.count; ++i) pool.slots[i].used = false;
    pool.count = 0;
}

}  // namespace

void init_rect_pools() {
    pool_clear(gr_rect_pool);
    pool_clear(or_rect_pool);
    reset_gr_rects();
}

void reset_gr_rects() {
    gr_rect_pool.whole_view = false;
    gr_rect_pool.scroll_dx = 0;
    gr_rect_pool.scroll_dy = 0;
}

void add_gr_rect(const trect& r) {
    if (gr_rect_pool.whole_view) return;
    pool_add(gr_rect_pool, r, "out of free gr_rect!");
}

void add_full_gr_rect(const trect& r) {
    // The order matters: with the flag set first, add_gr_rect would drop this rectangle.
    add_gr_rect(r);
    gr_rect_pool.whole_view = true;
}

bool gr_rects_full() { return gr_rect_pool.whole_view; }
bool has_gr_rects() { return gr_rect_pool.count > 0; }
bool get_gr_rect(trect& out) { return pool_get(gr_rect_pool, out); }
void optimize_gr_rects(const trect& clip) { pool_optimize(gr_rect_pool, clip); }

void scroll_gr_rects(int32_t dx, int32_t dy, int32_t view_x, int32_t view_y, int32_t view_width,
                     int32_t view_height) {
    if (gr_rect_pool.whole_view) return;
    gr_rect_pool.scroll_dx = dx;
    gr_rect_pool.scroll_dy = dy;
    const int32_t w = view_width;
    const int32_t h = view_height;
    auto add_strip = [&](trect r) {
        rect_offset(r, view_x, view_y);
        add_gr_rect(r);
    };
    // With dx = 5 the strip covers columns 0 to 5, six in all; with dx = -5 and w = 640 it covers
    // 634 to 639. A diagonal scroll adds two strips that share a corner.
    if (dx > 0) add_strip(trect{0, 0, dx + 1, h});
    if (dx < 0) add_strip(trect{w + dx - 1, 0, w, h});
    if (dy > 0) add_strip(trect{0, 0, w, dy + 1});
    if (dy < 0) add_strip(trect{0, h + dy - 1, w, h});
}

bool get_scroll_delta(int32_t& dx, int32_t& dy) {
    dx = gr_rect_pool.scroll_dx;
    dy = gr_rect_pool.scroll_dy;
    return dx != 0 || dy != 0;
}

void add_or_rect(const trect& r) { pool_add(or_rect_pool, r, "out of free or_rect!"); }
bool get_or_rect(trect& out) { return pool_get(or_rect_pool, out); }
void optimize_or_rects(const trect& clip) { pool_optimize(or_rect_pool, clip); }

}  // namespace vnta
